// The visual routines shared by the page and viewer windows: the two gradient margins of a
// window, moving a control only when its place changes, the drag board's category marks and
// the match editor's connecting lines. Places and sizes are in twips, as the windows keep
// them.
#pragma once

#include <QColor>
#include <QLabel>
#include <QLine>
#include <QRect>
#include <QVector>

class QWidget;

// A label that paints a horizontal gradient from Color1 to Color2 (a window's margin).
// The colours are colour longs (red + green*256 + blue*65536).
class FXLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(int Color1 READ Color1 WRITE SetColor1)
    Q_PROPERTY(int Color2 READ Color2 WRITE SetColor2)

public:
    explicit FXLabel(QWidget* parent = nullptr);
    int Color1() const { return m_color1; }
    int Color2() const { return m_color2; }
    void SetColor1(int bgr);
    void SetColor2(int bgr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_color1 = 0xFFFFFF;
    int m_color2 = 0xE0C0A0;
};

// A straight line over its parent window between two points of the parent (in pixels).
class LineControl : public QWidget {
    Q_OBJECT

public:
    explicit LineControl(QWidget* parent = nullptr);
    void SetEnds(const QPoint& from, const QPoint& to);
    QPoint From() const { return m_from; }
    QPoint To() const { return m_to; }
    // A colour long.
    void SetBorderColor(int bgr);
    int BorderColor() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPoint m_from;
    QPoint m_to;
    int m_color = 0;
};

namespace FormShared {

// Makes the window's two margin labels (children "fxBorder0" and "fxBorder1") visible.
void ShowBorders(QWidget* window);

// Places the two margins of the window: a whole-number margin is in twips, any other a
// fraction of the window's inner width; on displays of 8 bits per pixel or fewer the drawn
// margins are half as wide. Gives, in twips, the full margin, the right margin's left and
// the inner width between them, for each pointer that is not null.
void PlaceBorders(QWidget* window, double margin, int* leftMargin = nullptr,
                  int* rightMarginLeft = nullptr, int* innerWidth = nullptr);

// Moves the control (left, top, width and height in twips) only when one of them differs.
void MoveIfChanged(QWidget* control, int left, int top, int width, int height);

// The drag board's category box: white when selected, else magenta when flagged, else
// light orange.
void MarkDragItem(QWidget* control, bool flag, bool selected);

// The match line from the middle of the right edge of a left box to the middle of the
// left edge of its right box, or a 150-twip stub when there is none.
QLine MatchLine(const QRect& leftBox, const QRect* rightBox);

// Line i of the match editor from the middle of the right edge of left box i to the middle
// of the left edge of right box match, or a 150-twip stub when match names no right box;
// it takes the colour (a colour long) and is shown.
void DrawMatchLine(const QVector<LineControl*>& lines, const QVector<QWidget*>& leftBoxes,
                   const QVector<QWidget*>& rightBoxes, int i, int match, int colour);

} // namespace FormShared
