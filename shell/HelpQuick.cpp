// The directions window, modeless, at the bottom-right corner of the main window.
#include "shell/HelpQuick.h"

#include "foundation/PrefsModule.h"
#include "foundation/WinAPI.h"
#include "shell/HelpModule.h"
#include "shell/ShellHooks.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>

#include <algorithm>

namespace {

// Shows one reusable, modeless directions window and stores the check box choice when OK is
// pressed. Instance builds the window on demand and keeps it in a QPointer, which turns null once
// the window is deleted, so the next call builds a fresh one. The constructor creates the controls
// first, because translation and layout both use them. ShowDirections may then be called
// repeatedly to replace the heading and body of the same window.
QPointer<HelpQuick>& instanceSlot() {
    static QPointer<HelpQuick> form;
    return form;
}

constexpr int kMargin = 8;    // the text field's left and top, in pixels
constexpr int kButtonGap = 4; // between the OK button and the bottom edge
constexpr int kCheckGapTwips = 150;

} // namespace

HelpQuick* HelpQuick::Instance() {
    QPointer<HelpQuick>& form = instanceSlot();
    if (!form) form = new HelpQuick(HelpModule::MainWindow()); // released by OK
    return form;
}

HelpQuick* HelpQuick::Loaded() {
    return instanceSlot().data();
}

HelpQuick::HelpQuick(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName(QStringLiteral("HelpQuick"));
    // Closing deletes the window instead of hiding it, which is what empties the slot behind
    // Instance and Loaded. Pointers to the window must not be kept past a close.
    setAttribute(Qt::WA_DeleteOnClose);
    buildUi();
    resize(380, 260);
    LanguageModule::TranslateForm(this);
    placeAtMainWindowCorner();
}

void HelpQuick::buildUi() {
    htmlhelp = ShellHooks::CreateRichTextField(this);
    htmlhelp->setObjectName(QStringLiteral("htmlhelp"));
    chkShowDirections = new QCheckBox(this);
    chkShowDirections->setObjectName(QStringLiteral("chkShowDirections"));
    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &HelpQuick::cmdOK_Click);
}

void HelpQuick::TranslateSelf() {
    // Once ShowDirections has put a heading in the title, a later translation leaves that title
    // alone and renews only the check box and button.
    if (!m_captionSet) LanguageModule::SetCaption(this, LanguageOA::Text(TextKey::HelpCaption));
    LanguageModule::SetCaption(chkShowDirections, LanguageOA::Text(TextKey::HelpShowDirections));
    LanguageModule::SetButtonCaption(cmdOK, LanguageOA::Text(TextKey::ButtonOK));
    chkShowDirections->adjustSize();
    cmdOK->adjustSize();
    // The captions may have changed width, so the positions derived from their size hints are
    // worked out again.
    layoutControls();
}

void HelpQuick::ShowDirections(const QString& heading, const QString& body) {
    m_heading = heading;
    m_captionSet = true;
    setWindowTitle(QStringLiteral("Help :") + heading);
    // A rich text field takes its text through its own reader; a plain stand-in as HTML.
    if (!htmlhelp->setProperty("HTML", body)) htmlhelp->setHtml(body);
    // Set from the preference on each call, so a tick changed but not confirmed with OK is dropped
    // when the window is reused.
    chkShowDirections->setChecked(gPrefs.ShowQuickHelp);
    show();
    raise();
}

void HelpQuick::placeAtMainWindowCorner() {
    QWidget* main = HelpModule::MainWindow();
    if (!main) return;
    const QRect frame = main->frameGeometry();
    const QSize outer = frameGeometry().size();
    // QRect::right() is left + width - 1, hence the + 1. A main frame at left 100 and 800 wide has
    // right() 899, so a window 380 wide goes to x = 520.
    move(frame.right() + 1 - outer.width(), frame.bottom() + 1 - outer.height());
}

void HelpQuick::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutControls();
}

void HelpQuick::layoutControls() {
    const QSize button = cmdOK->sizeHint();
    const QSize check = chkShowDirections->sizeHint();
    const int buttonTop = height() - kButtonGap - button.height();
    const int checkRight = kMargin + check.width();
    // The button is centred unless that would bring it too near the check box. With a width of 380
    // and an 80-pixel button the centre gives 150; a 200-pixel check box ends at 208, and its gap
    // pushes the button further right, so the larger value wins.
    const int buttonLeft = std::max((width() - button.width()) / 2,
                                    checkRight + WinAPI::TwipsToPixels(kCheckGapTwips));
    cmdOK->setGeometry(buttonLeft, buttonTop, button.width(), button.height());
    chkShowDirections->setGeometry(kMargin, buttonTop, check.width(), check.height());
    // The text field takes the space above the button row; the clamps keep its size from going
    // negative in a very small window.
    htmlhelp->setGeometry(kMargin, kMargin, std::max(0, width() - 2 * kMargin),
                          std::max(0, buttonTop - kMargin));
}

void HelpQuick::cmdOK_Click() {
    gQuickHelpAuto = chkShowDirections->isChecked();
    close();
}
