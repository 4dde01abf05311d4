// The shared visual routines of the page and viewer windows.
#include "richtext/FormShared.h"

#include "foundation/Colors.h"
#include "foundation/WinAPI.h"

#include <QLinearGradient>
#include <QPainter>
#include <cmath>

namespace {

// Supplies a gradient label, a line widget and helpers that place window borders, colour drag
// items and join matched boxes. Border placement works in twips and converts to pixels just before
// a geometry is set, while match lines start from widget geometries already in pixels.
// DrawMatchLine picks the two boxes, MatchLine computes the ends, and the LineControl stretches
// itself over them and paints. The border strips are found by object name, so a window without
// them is simply left alone.
constexpr int kStubTwips = 150;
// The border strips start this far above the window and run as far past its bottom, which keeps
// their ends out of view.
constexpr int kOverhangTwips = 500;

int px(int twips) {
    return WinAPI::TwipsToPixels(twips);
}

QWidget* border(QWidget* window, int index) {
    return window ? window->findChild<QWidget*>(QStringLiteral("fxBorder%1").arg(index)) : nullptr;
}

void setBackground(QWidget* control, int bgr) {
    QPalette colours = control->palette();
    // Both roles are set because item and text controls paint their background with Base, while
    // plain widgets use their own background role.
    colours.setColor(control->backgroundRole(), Colors::ToQColor(bgr));
    colours.setColor(QPalette::Base, Colors::ToQColor(bgr));
    control->setPalette(colours);
    control->setAutoFillBackground(true);
}

} // namespace

FXLabel::FXLabel(QWidget* parent) : QLabel(parent) {}

void FXLabel::SetColor1(int bgr) {
    m_color1 = bgr;
    update();
}

void FXLabel::SetColor2(int bgr) {
    m_color2 = bgr;
    update();
}

void FXLabel::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    QLinearGradient gradient(0, 0, width(), 0);
    gradient.setColorAt(0, Colors::ToQColor(m_color1));
    gradient.setColorAt(1, Colors::ToQColor(m_color2));
    painter.fillRect(rect(), gradient);
    // The label paints after the gradient, so its text lies on top of it.
    QLabel::paintEvent(event);
}

LineControl::LineControl(QWidget* parent) : QWidget(parent) {
    // Clicks and drags pass through to the controls under the line, whose rectangle can cover much
    // more than the line itself.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void LineControl::SetEnds(const QPoint& from, const QPoint& to) {
    m_from = from;
    m_to = to;
    // The widget covers the line with a pixel to spare on each side.
    setGeometry(QRect(from, to).normalized().adjusted(-1, -1, 1, 1));
    update();
}

void LineControl::SetBorderColor(int bgr) {
    m_color = bgr;
    update();
}

void LineControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(Colors::ToQColor(m_color));
    // The ends are kept in the parent's coordinates and have to be mapped into the widget, whose
    // origin moves with each SetEnds.
    painter.drawLine(mapFromParent(m_from), mapFromParent(m_to));
}

namespace FormShared {

void ShowBorders(QWidget* window) {
    for (int i : {0, 1})
        if (QWidget* margin = border(window, i)) margin->show();
}

void PlaceBorders(QWidget* window, double margin, int* leftMargin, int* rightMarginLeft,
                  int* innerWidth) {
    if (!window) return;
    const int inner = WinAPI::PixelsToTwips(window->width());
    const int height = WinAPI::PixelsToTwips(window->height());
    const bool whole = std::floor(margin) == margin;
    // A margin without a fraction is a width in twips; one with a fraction is a share of the
    // window's width. With 9000 twips inside, 600 stays 600 and 0.1 becomes 900.
    const int full = int(std::lrint(whole ? margin : margin * inner));
    // At 8 bits of colour or fewer the strips are drawn at half width, but the margins reported
    // below stay full. For 900 of 9000 twips the strips are 450 wide, while the answers are 900,
    // 8100 and 7200.
    const int drawn = WinAPI::ColorDepth(window) <= 8 ? full / 2 : full;
    if (QWidget* left = border(window, 0))
        MoveIfChanged(left, 0, -kOverhangTwips, drawn, height + 2 * kOverhangTwips);
    if (QWidget* right = border(window, 1))
        MoveIfChanged(right, inner - drawn, -kOverhangTwips, drawn, height + 2 * kOverhangTwips);
    if (leftMargin) *leftMargin = full;
    if (rightMarginLeft) *rightMarginLeft = inner - full;
    if (innerWidth) *innerWidth = inner - 2 * full;
}

void MoveIfChanged(QWidget* control, int left, int top, int width, int height) {
    if (!control) return;
    const QRect wanted(px(left), px(top), px(width), px(height));
    if (control->geometry() != wanted) control->setGeometry(wanted);
}

void MarkDragItem(QWidget* control, bool flag, bool selected) {
    if (!control) return;
    // Selection wins over the flag when both are set.
    setBackground(control, selected ? 0xFFFFFF : flag ? 0xFF00FF : 0xC0E0FF);
}

QLine MatchLine(const QRect& leftBox, const QRect* rightBox) {
    // QRect::right() is the last column inside the box, hence the added 1. A box at 10,20 sized
    // 100 by 30 starts the line at 110,35.
    const QPoint from(leftBox.right() + 1, leftBox.top() + leftBox.height() / 2);
    if (!rightBox) return QLine(from, from + QPoint(px(kStubTwips), 0));
    return QLine(from, QPoint(rightBox->left(), rightBox->top() + rightBox->height() / 2));
}

void DrawMatchLine(const QVector<LineControl*>& lines, const QVector<QWidget*>& leftBoxes,
                   const QVector<QWidget*>& rightBoxes, int i, int match, int colour) {
    if (i < 0 || i >= lines.size() || i >= leftBoxes.size()) return;
    LineControl* line = lines.at(i);
    const QWidget* left = leftBoxes.at(i);
    if (!line || !left) return;
    // Matches count from 1: a match of 0, or one past the list, has no partner and gives the short
    // stub.
    const QWidget* right = match > 0 && match < rightBoxes.size() ? rightBoxes.at(match) : nullptr;
    const QRect rightBox = right ? right->geometry() : QRect();
    const QLine ends = MatchLine(left->geometry(), right ? &rightBox : nullptr);
    line->SetEnds(ends.p1(), ends.p2());
    line->SetBorderColor(colour);
    // Raised above its siblings, so that the boxes do not cover the line.
    line->raise();
    line->show();
}

} // namespace FormShared
