// The "?" help button.
#include "shell/UC_HelpContextButton.h"

#include "shell/HelpModule.h"
#include "uitext/LanguageOA.h"

#include <QEvent>
#include <QPainter>
#include <QPixmap>

namespace {

// Paints and runs a small round question-mark button. A number of 0 in m_helpId means that the
// button has no context of its own; HelpID and ContextToOpen then ask HelpModule about the
// surrounding window at the moment of the call, so nothing is cached. A click hands the result of
// ContextToOpen to the help module.
constexpr int kSide = 15; // pixels

QPixmap questionMark() {
    QPixmap picture(kSide, kSide);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1F, 0x5F, 0xBF));
    // The circle runs from 0.5 to 14.5, which keeps its smoothed edge inside the 15 pixel picture.
    painter.drawEllipse(QRectF(0.5, 0.5, kSide - 1, kSide - 1));
    QFont font = painter.font();
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, kSide, kSide), Qt::AlignCenter, QStringLiteral("?"));
    return picture;
}

} // namespace

UC_HelpContextButton::UC_HelpContextButton(QWidget* parent, int helpId, const QString& helpTip)
    : QToolButton(parent), m_helpId(helpId), m_helpTip(helpTip) {
    setObjectName(QStringLiteral("UC_HelpContextButton"));
    setFixedSize(kSide, kSide);
    setIcon(QIcon(questionMark()));
    setIconSize(QSize(kSide, kSide));
    setAutoRaise(true);
    // A click must not take the keyboard focus from the field being edited.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
    connect(this, &QToolButton::clicked, this, &UC_HelpContextButton::button_Click);
}

QString UC_HelpContextButton::HelpID() const {
    if (m_helpId != 0) return QString::number(m_helpId);
    // A button that is itself a window has no parent, so window() would return the button and
    // there is no holder to ask.
    if (isWindow()) return QStringLiteral("Unavailable");
    return QStringLiteral("Use Parent: ") + QString::number(HelpModule::HelpContextID(window()));
}

void UC_HelpContextButton::SetHelpID(const QString& id) {
    // " 1500 " is trimmed and gives 1500; "abc" or an empty text gives 0, which hands the choice
    // back to the holding window.
    bool ok = false;
    const int number = id.trimmed().toInt(&ok);
    m_helpId = ok ? number : 0;
}

int UC_HelpContextButton::ContextToOpen() const {
    if (m_helpId != 0) return m_helpId;
    return isWindow() ? 0 : HelpModule::HelpContextID(window());
}

bool UC_HelpContextButton::event(QEvent* event) {
    // The tip follows the interface language at the moment it is shown.
    if (event->type() == QEvent::ToolTip) setToolTip(LanguageOA::Text(TextKey::ClickForHelp));
    return QToolButton::event(event);
}

void UC_HelpContextButton::button_Click() {
    try {
        HelpModule::ShowHelpContextID(ContextToOpen());
    } catch (const std::exception&) {
        // The help window reports its own trouble; a click must not end the program.
    }
}
