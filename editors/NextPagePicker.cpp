// The link field.
#include "editors/NextPagePicker.h"

#include "book/BookManager.h"
#include "editors/PickURL.h"
#include "editors/PropertyManager.h"
#include "foundation/Strings.h"
#include "shell/A_Utils.h"
#include "shell/PopupMenus.h"
#include "uitext/LanguageOA.h"

#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QToolButton>
#include <memory>

namespace {
// Shows a link's target in a read-only box and lets the author replace or follow it. SetURL splits
// an address into kind and target, and URLFull puts them together again for the link picker and
// for following. Mouse events on the box and the button pass through eventFilter, which turns them
// into PickLink, the link menu or a status text. PageChanged is raised only from PickLink, so an
// address set from code stays silent.
const QColor kHighlight(255, 255, 192);
constexpr int kButtonWidth = 24;
} // namespace

NextPagePicker::NextPagePicker(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("NextPagePicker"));
    txtURL = new QLineEdit(this);
    txtURL->setObjectName(QStringLiteral("txtURL"));
    txtURL->setReadOnly(true);
    // Without tracking, move events would arrive only while a button is held, and the status text
    // would not follow a plain hover.
    txtURL->setMouseTracking(true);
    txtURL->installEventFilter(this);
    cmdPick = new QToolButton(this);
    cmdPick->setObjectName(QStringLiteral("cmdPick"));
    cmdPick->setText(QStringLiteral("..."));
    cmdPick->installEventFilter(this);
    connect(cmdPick, &QToolButton::clicked, this, &NextPagePicker::PickLink);
    m_back = txtURL->palette().color(QPalette::Base);
    setFocusProxy(cmdPick);
    resize(200, 22);
}

QString NextPagePicker::URL() const {
    return txtURL->text();
}

// m_assigned keeps the address exactly as given, because the kind and target alone cannot tell how
// it was written.
void NextPagePicker::SetURL(const QString& address) {
    const TypeDefsModule::LinkTarget link = TypeDefsModule::ParseLinkTarget(address);
    m_kind = link.Kind;
    m_assigned = address;
    txtURL->setText(link.Target);
    // A long address is shown from its beginning.
    txtURL->setCursorPosition(0);
}

QString NextPagePicker::URLFull() const {
    // A stored address without its kind stays as it was written until another is chosen.
    if (TypeDefsModule::ParseLinkTarget(m_assigned).Target == URL()) return m_assigned;
    return TypeDefsModule::MakeLinkTarget(m_kind, URL());
}

void NextPagePicker::SetBackColor(const QColor& color) {
    m_back = color;
    QPalette palette = txtURL->palette();
    palette.setColor(QPalette::Base, color);
    txtURL->setPalette(palette);
}

void NextPagePicker::PickLink() {
    // SetBackColor overwrites m_back, so the former colour is saved before the highlight replaces
    // it and is put back even when the author cancels.
    const QColor back = m_back;
    SetBackColor(kHighlight);
    // A page is offered by its name; any other link whole, so that the picker keeps its kind.
    QString address = PropertyManager::SameName(m_kind, QLatin1String("jump")) ? URL() : URLFull();
    // The field may be destroyed while the link picker is open. The guarded pointer then reads
    // null, and no member may be touched after that.
    QPointer<NextPagePicker> self(this);
    const bool changed = PickURL::GetURL(address, URLFilter, false);
    if (!self) return;
    SetBackColor(back);
    if (!changed) return;
    // The new address is in place before the signal, so listeners that read URL or URLFull get the
    // new one.
    SetURL(address);
    emit PageChanged();
}

void NextPagePicker::FollowLink() {
    // The whole address: a web or book link shown without its kind would read as a page.
    A_Utils::FollowLink(URLFull());
}

void NextPagePicker::showLinkMenu(const QPoint& globalPosition) {
    enum { ItemEdit = 1, ItemFollow = 2 };
    // Cleared first, so a menu closed without a choice runs neither command.
    PopupMenuChoice = 0;
    {
        const PopupMenus::Menu menu = PopupMenus::URLPickerMenu(this);
        PopupMenus::Show(menu.get(), globalPosition);
    }
    if (PopupMenuChoice == ItemEdit)
        PickLink();
    else if (PopupMenuChoice == ItemFollow)
        FollowLink();
}

bool NextPagePicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtURL && event->type() == QEvent::MouseButtonPress) {
        PickLink();
        // The press is consumed here, so the line edit does not also act on it.
        return true;
    }
    if (watched == txtURL && event->type() == QEvent::MouseMove) {
        A_Utils::SetStatusText(Strings::PrintF(LanguageOA::Text(TextKey::PageDestPick),
                                               BookManager::QuotedPageName(URL())));
        // The move is only watched, and the box still receives it.
        return false;
    }
    if (watched == cmdPick && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Other buttons go on to the tool button, whose normal click opens the link picker.
        if (mouse->button() == Qt::RightButton) {
            showLinkMenu(mouse->globalPosition().toPoint());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void NextPagePicker::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    cmdPick->setGeometry(width() - kButtonWidth, 0, kButtonWidth, height());
    // At a width of 200 the button starts at 176 and the field is 174 wide, leaving a gap of 2.
    // The field never gets narrower than 10.
    txtURL->setGeometry(0, 0, std::max(10, width() - kButtonWidth - 2), height());
}
