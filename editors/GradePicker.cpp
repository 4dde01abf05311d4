// The grade picker.
#include "editors/GradePicker.h"

#include "foundation/Colors.h"
#include "foundation/Strings.h"
#include "shell/PopupMenus.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

#include <memory>

// Shows a grade as a small square picture and lets the author change it by mouse or keyboard. Both
// routes end in SetGrade followed by GradeChanged, while a grade set from code raises no signal.
// The picker starts out as RIGHT and locked, so its owner must call SetEnabled(true) before the
// author can change anything. Menu positions, shortcut letters and GradeList share one order,
// which has to stay in step.
GradePicker::GradePicker(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("GradePicker"));
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    setLineWidth(1);
    m_picture = new QLabel(this);
    m_picture->setAlignment(Qt::AlignCenter);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_picture);
    setFixedSize(Side, Side);
    SetGrade(QStringLiteral("RIGHT"));
    SetEnabled(false);
}

const QStringList& GradePicker::GradeList() {
    static const QStringList grades = {QStringLiteral("RIGHT"), QStringLiteral("WRONG"),
                                       QStringLiteral("MAYBE"), QStringLiteral("INFO")};
    return grades;
}

// The picture lookup gets its own copy of the word, so m_grade keeps what the caller gave whatever
// the lookup does to that copy. The tooltip shows the copy as the lookup leaves it.
void GradePicker::SetGrade(const QString& grade) {
    m_grade = grade;
    QString shown = grade;
    m_picture->setPixmap(Colors::GradePicture(shown));
    setToolTip(shown);
}

void GradePicker::SetEnabled(bool enabled) {
    m_enabled = enabled;
    setFrameShape(enabled ? QFrame::Box : QFrame::NoFrame);
    setBackColor(enabled ? QPalette::HighlightedText : QPalette::Button);
}

// Only the Window colour is replaced. The roles passed in are other ones, so they still hold their
// own colours at the next call.
void GradePicker::setBackColor(QPalette::ColorRole role) {
    QPalette look = palette();
    look.setColor(QPalette::Window, palette().color(role));
    setPalette(look);
}

void GradePicker::chooseFromMenu(const QPoint& globalPosition) {
    if (!m_enabled) return;
    setBackColor(QPalette::Highlight);
    int position = 0;
    for (int i = 0; i < GradeList().size(); ++i)
        if (GradeList().at(i).compare(m_grade, Qt::CaseInsensitive) == 0) position = i + 1;
    // The current grade is preset as the choice, counted from 1, so "info" gives 4 and a word
    // outside the list gives 0.
    PopupMenuChoice = position;
    const PopupMenus::Menu menu = PopupMenus::GradeMenu(this, position);
    PopupMenus::Show(menu.get(), globalPosition, position);
    // A menu dismissed on a word that is no grade leaves no choice: the word stays.
    if (PopupMenuChoice >= 1 && PopupMenuChoice <= GradeList().size()) {
        const QString chosen = GradeList().at(PopupMenuChoice - 1);
        if (chosen != m_grade) {
            SetGrade(chosen);
            emit GradeChanged();
        }
    }
    setBackColor(QPalette::HighlightedText);
}

void GradePicker::mousePressEvent(QMouseEvent* event) {
    chooseFromMenu(event->globalPosition().toPoint());
}

void GradePicker::keyPressEvent(QKeyEvent* event) {
    static const QString keys = QStringLiteral("RWMI");
    // The letter's place is the index in GradeList: M is at 2, which is MAYBE. Keys without text,
    // such as Shift, give -1.
    const int at = event->text().isEmpty() ? -1 : keys.indexOf(event->text().toUpper().at(0));
    if (at >= 0) {
        // A fixed grade is not changed from the keyboard either. A grade the author keys
        // in is a change like one chosen from the menu: the editors store it and refresh.
        const QString chosen = GradeList().at(at);
        if (m_enabled && chosen != m_grade) {
            SetGrade(chosen);
            emit GradeChanged();
        }
        // A grade letter is used up here even when the picker is locked or already shows that
        // grade.
        return;
    }
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        chooseFromMenu(mapToGlobal(rect().bottomLeft()));
        return;
    }
    QFrame::keyPressEvent(event);
}

void GradePicker::focusInEvent(QFocusEvent* event) {
    QFrame::focusInEvent(event);
    setLineWidth(2);
}

void GradePicker::focusOutEvent(QFocusEvent* event) {
    QFrame::focusOutEvent(event);
    setLineWidth(1);
}
