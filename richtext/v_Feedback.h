// The feedback window: a small window, one per caption, coloured by a grade, that shows
// formatted text and a Continue (or OK) button. The shell opens and places it
// (A_Utils::ShowFeedback); the window remembers where the author last put one.
#pragma once

#include "uitext/TranslateSelf.h"

#include <QDialog>
#include <QPixmap>
#include <QRect>

class PrettyText;
class QPushButton;
class QStatusBar;

// The outer rectangle, in twips, that the author last gave a feedback window; set when a
// window the author moved or resized is closed with its button. Lost at exit.
extern bool gFeedbackPlaced;
extern int gFeedbackLeft;
extern int gFeedbackTop;
extern int gFeedbackWidth;
extern int gFeedbackHeight;

class v_Feedback : public QDialog, public ITranslatable {
    Q_OBJECT

public:
    explicit v_Feedback(QWidget* parent = nullptr);
    ~v_Feedback() override;

    // The feedback windows open now, oldest first.
    static QList<v_Feedback*> OpenWindows();

    // Remembers the window's outer rectangle, sets the button's caption (FBContinue with a
    // destination, else FBOK) and shows the window, not modal.
    void ShowMe();
    // The grade's colour as the window's background and its picture at the top left.
    void SetGrade(const QString& grade);
    // Places the window's outer rectangle (its frame included), in pixels.
    void SetOuterGeometry(const QRect& outer);
    // The frame the window manager puts around the window (or will, once shown).
    QMargins FrameMargins() const;
    // What the window needs beyond its text: its inner height less the text field's.
    int ChromeHeight() const;
    // The height in pixels of the text laid out in a window of that outer width.
    int DocHeightForWidth(int outerWidth) const;
    // Closes the window with its button: remembers a changed place, unloads the window
    // and goes to URLDest (with history) when it is set.
    void Continue();
    // Hides the window and releases it once the running event is done.
    void Unload();

    void TranslateSelf() override {}

    // The page to go to on Continue; "" for none.
    QString URLDest;
    PrettyText* txt = nullptr;
    QPushButton* cmdContinue = nullptr; // the window's "continue" button
    QStatusBar* sbStatusBar = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void txt_LinkClick(const QString& link, bool& cancel);
    void layoutControls();
    int textLeft() const;

    QPoint m_shownPos; // the outer top left asked for when shown, in pixels
    QSize m_shownSize; // the inner size then
    QPixmap m_picture;
    bool m_unloaded = false;
};
