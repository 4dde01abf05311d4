// The drawn check box.
#include "editors/CheckBoxer.h"

#include "foundation/Colors.h"
#include "shell/HiddenHelperImageBank.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

// Draws a check box or radio button as a picture with an optional caption, and toggles it by left
// click or the space bar. State changes go through SetCheck, which stores the three flags and
// calls redraw; that picks the picture by ImageNumber and has place arrange the two labels. Only
// toggle emits CheckBoxerClicked, so a state set from code stays silent. The labels let mouse
// events through, so a click on them reaches the frame.
CheckBoxer::CheckBoxer(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("CheckBoxer"));
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    m_image = new QLabel(this);
    m_image->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_caption = new QLabel(this);
    m_caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_caption->hide();
    resize(21, 21);
    redraw();
}

int CheckBoxer::ImageNumber() const {
    int state = 0;
    // The grade shows only on a checked box. A radio button checked and graded wrong has state 3,
    // which gives picture 1 + 3 + 4 = 8.
    if (m_checked) state = !m_graded ? 1 : (m_correct ? 2 : 3);
    return 1 + state + (m_radio ? 4 : 0);
}

void CheckBoxer::SetCheck(bool checked, std::optional<bool> correct) {
    m_checked = checked;
    m_graded = correct.has_value();
    // Without a grade this falls back to false, so an earlier "correct" does not outlast an
    // ungraded check.
    m_correct = correct.value_or(false);
    redraw();
}

void CheckBoxer::SetGraded(bool graded) {
    if (graded)
        SetCheck(true, m_correct);
    else
        SetCheck(false);
}

void CheckBoxer::SetRadioButton(bool radio) {
    m_radio = radio;
    SetCheck(m_checked);
}

QString CheckBoxer::Caption() const {
    return m_caption->text();
}

void CheckBoxer::SetCaption(const QString& caption) {
    m_caption->setText(caption);
    m_caption->setVisible(!caption.isEmpty());
    place();
}

void CheckBoxer::SetBG(qint32 color) {
    QPalette look = palette();
    // The frame fills its own background from the Window colour, which is why changing the palette
    // is enough.
    look.setColor(QPalette::Window, Colors::ToQColor(color));
    setPalette(look);
}

void CheckBoxer::redraw() {
    const HiddenHelperImageBank* bank = HiddenHelperImageBank::Load();
    const int k = ImageNumber();
    // Picture numbers start at 1, list positions at 0. Without the bank or the picture, the label
    // keeps what it had.
    if (bank && k <= bank->CheckBoxAndRadioButtonImages.size())
        m_image->setPixmap(bank->CheckBoxAndRadioButtonImages.at(k - 1));
    m_image->adjustSize();
    place();
}

// An image alone is centred; beside a caption it sits at the top left.
void CheckBoxer::place() {
    const QSize image = m_image->sizeHint();
    if (m_caption->text().isEmpty()) {
        m_image->move((width() - image.width()) / 2, (height() - image.height()) / 2);
        return;
    }
    m_image->move(2, 2);
    // The caption starts 6 pixels after the image's width; in a frame narrower than that its width
    // is held at 0.
    m_caption->setGeometry(image.width() + 6, 0, qMax(0, width() - image.width() - 6), height());
}

void CheckBoxer::toggle() {
    // The state changes before the signal, so a receiver reads the new value from checked(). The
    // call passes no grade, so a user's click also ends the graded display.
    SetCheck(!m_checked);
    emit CheckBoxerClicked();
}

void CheckBoxer::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) toggle();
}

void CheckBoxer::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space) {
        toggle();
        return;
    }
    // Other keys go on to the base class, so keys the box does not use can still reach its parent.
    QFrame::keyPressEvent(event);
}

void CheckBoxer::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    place();
}

void CheckBoxer::focusInEvent(QFocusEvent* event) {
    QFrame::focusInEvent(event);
    setFrameShape(QFrame::Box);
}

void CheckBoxer::focusOutEvent(QFocusEvent* event) {
    QFrame::focusOutEvent(event);
    setFrameShape(QFrame::NoFrame);
}
