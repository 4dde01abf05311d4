// Navigation and views: the one way every view changes the shown page, the Back history,
// the switch between the student view and authoring, and the custom page buttons.
#include "shell/A_UtilsNav.h"

#include "book/BookManager.h"
#include "book/BookManagerOps.h"
#include "book/BookManagerOutline.h"
#include "book/BookManagerPage.h"
#include "book/TreeNodeUtils.h"
#include "foundation/PrefsModule.h"
#include "foundation/ProgressModule.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "shell/A_GlobalVars.h"
#include "shell/A_UtilsMain.h"
#include "shell/A_UtilsPages.h"
#include "shell/HelpModule.h"
#include "shell/MainModule.h"
#include "shell/ORVAAuthorForm.h"
#include "shell/ShellHooks.h"
#include "uitext/LanguageOA.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

// Page changes meet in gotoResolvedRow, whether they start from a name (GotoPage) or a row
// (GotoPageRow); showRow then commits the old page, replaces the shared page variables and
// refreshes tab, buttons and tree. The Back history is a list of names, and each change to it ends
// in historyChanged, which brings the drop-down and the button into line. SetStudentMode switches
// between the student view and authoring, asking for the book's password where one is needed.
// Custom buttons come from the shown page and carry over to pages that define none.
// InstallNavigationHooks gives other modules access to all this.
QString gCurrentPageName;
// Row of the page that follows the shown one, set by showRow; 0 when there is none or its name is
// not found.
int gNextPageIndex = 0;
// The row whose name the next page change puts into the history; 0 means there is nothing to put
// there.
int gHistoryPageIndex = 0;
// While this is true GotoPage and GotoPageRow return at once, so a view that reports its own new
// selection cannot start a second page change.
bool gSelectingPage = false;
// When set, the link cache is cleared the next time ShowAuthoringTools shows the tools.
bool gLinkCacheStale = false;
// Setting this, or either of the two flags below, does not touch the toolbar; UpdateNavButtons
// carries them over.
bool gCanGrade = false;
bool gCanReveal = false;
bool gAnswerRevealed = false;

namespace A_Utils {

namespace {

constexpr int kCaptionTitleLength = 50;
const QLatin1String kContents("Contents");

// The Back history, newest first. The toolbar's drop-down mirrors it.
QStringList& history() {
    static QStringList names;
    return names;
}

// The check mark of View > Tree, kept here too so that it holds without a main window.
bool& treeVisible() {
    static bool visible = false;
    return visible;
}

bool backEnabled();

QAction* toolbarButton(const char* key) {
    ORVAAuthorForm* main = ORVAAuthorForm::Loaded();
    return main ? main->ToolbarButton(QLatin1String(key)) : nullptr;
}

void setButtonEnabled(const char* key, bool enabled) {
    if (QAction* button = toolbarButton(key)) button->setEnabled(enabled);
}

// Rebuilds the Back button's drop-down from the history.
void syncHistoryMenu() {
    QAction* back = toolbarButton("PriorButton");
    if (!back) return;
    QMenu* menu = back->menu<QMenu*>();
    if (!menu) {
        // An action does not own its menu, so the main window is made the parent and the menu is
        // reused on later calls.
        menu = new QMenu(ORVAAuthorForm::Loaded());
        menu->setObjectName(QStringLiteral("PriorButtonMenu"));
        back->setMenu(menu);
        // Splits the button: a plain click still goes back, and only the arrow opens the list.
        if (auto* button = qobject_cast<QToolButton*>(
                ORVAAuthorForm::Loaded()->NavToolBar->widgetForAction(back)))
            button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    menu->clear();
    const QStringList& names = history();
    for (int i = 0; i < names.size(); ++i) {
        // The text is shown as it stands; the name itself is kept in the item's data.
        QAction* item = menu->addAction(Strings::EscapeAmpersands(names.at(i)));
        item->setData(names.at(i));
        // The item carries its position, 1 for the newest. This fits the list only because the
        // menu is rebuilt after each change to it.
        const int k = i + 1;
        QObject::connect(item, &QAction::triggered, menu, [k] {
            // The menu is rebuilt by the choice; leave its own signal first.
            QMetaObject::invokeMethod(
                ORVAAuthorForm::Loaded(), [k] { ChooseHistoryItem(k); }, Qt::QueuedConnection);
        });
    }
}

// Call this after each change to the list; otherwise the items would hold positions that no longer
// match, and the Back button could stay enabled on an empty list.
void historyChanged() {
    syncHistoryMenu();
    setButtonEnabled("PriorButton", backEnabled());
}

// The row a text target names: its link address's target looked up by name; a name no
// page has is reported and gives 0.
int rowOfTarget(const QString& target) {
    const QString name = TypeDefsModule::ParseLinkTarget(target).Target;
    int row = BookManager::FindPage(gBook, name);
    // The target's non-breaking spaces became spaces; a page whose own name holds one is
    // still the page meant.
    for (int i = 1; row == 0 && i <= gBook.PageCount(); ++i) {
        // GotoPage has already turned the target's non-breaking spaces into plain ones, so the
        // page name gets the same treatment here. The loop ends at the first match.
        const QString& pageName = gBook.Page(i).Name;
        if (pageName.contains(QChar(0xA0)) && QString(pageName)
                                                      .replace(QChar(0xA0), QLatin1Char(' '))
                                                      .compare(name, Qt::CaseInsensitive) == 0)
            row = i;
    }
    if (row == 0)
        WinAPI::ErrorBox(Strings::PrintF(LanguageOA::Text(TextKey::PageMissing),
                                         BookManager::QuotedPageName(name)));
    return row;
}

bool nextEnabled() {
    const bool nextDisabled =
        gBook.HasPage(gCurrentPageIndex) && gBook.Page(gCurrentPageIndex).NextPageDisabled;
    return DisplayMode == 0 && gNextPageIndex != 0 && !nextDisabled;
}

bool backEnabled() {
    return DisplayMode == 0 && !history().isEmpty();
}

// Leaves the busy state and the tree selection flag however the page change ends.
struct PageChangeScope {
    ~PageChangeScope() {
        gSelectingPage = false;
        EndBusy(QString());
    }
};

void selectInViews(int row, const QString& name) {
    gSelectingPage = true;
    try {
        TreeNodeUtils::SelectPageInTree(row);
        if (const auto& select = BookManager::CurrentNavigatorHooks().SelectPageInMap) select(name);
    } catch (...) {
        // A view that cannot select the page leaves it unselected.
    }
    gSelectingPage = false;
}

// Steps 6 to 17 of a page change, for a row that differs from the shown one.
void showRow(int row, bool addToHistory) {
    const QString name = gBook.Page(row).Name;
    {
        // Created before BeginBusy, so that the early return below also ends the busy section.
        PageChangeScope scope;
        BeginBusy(Strings::PrintF(LanguageOA::Text(TextKey::WaitGetting), name));

        ShellHooks::ResetFind();
        ShellHooks::ResetSpell();
        ShellHooks::NoEditorFocused();
        // Must run while the editors are still loaded and gCurrentPageIndex and gCurrentPage still
        // describe the page being left.
        ShellHooks::CommitCurrentPage();
        ShellHooks::UnloadEditors();
        ShellHooks::ForgetPreviewWindows();
        // The commit may have changed the book; the row must still be there.
        if (!gBook.HasPage(row)) return;

        // Going from row 3 to row 5 pushes the name of row 3 and remembers 5. Going back then
        // comes with addToHistory false, so nothing is pushed and 3 is remembered again.
        if (gHistoryPageIndex != 0 && gHistoryPageIndex != row && addToHistory &&
            gBook.HasPage(gHistoryPageIndex))
            PushHistory(gBook.Page(gHistoryPageIndex).Name);
        gHistoryPageIndex = row;

        const PageEntry& entry = gBook.Page(row);
        gCurrentPageName = entry.Name;
        ShellHooks::CloseFeedbackWindows();

        gNextPageIndex =
            entry.NextPage.isEmpty() ? 0 : BookManager::FindPage(gBook, entry.NextPage);
        // The row, the parsed page and gNextPageIndex must be in place before the calls below,
        // since LoadCustomButtons and UpdateNavButtons read them.
        gCurrentPageIndex = row;
        gCurrentPage = BookManager::ParsePage(entry.Name, entry.Text);

        LoadCustomButtons();
        ShellHooks::ShowTab(StudentMode ? 1 : gLastAuthoringTab);
        UpdateNavButtons();
        selectInViews(row, gCurrentPageName);
    }
    // Directions show once per visit of a page, not once per run.
    HelpModule::ClearDirectionsShownOnVisit();
    // Runs after the scope above has closed, so the directions do not appear under the hourglass.
    HelpModule::AutoShowDirections();
}

// What GotoPage does with a resolved row (0 = none).
void gotoResolvedRow(int row, bool addToHistory) {
    // With no page shown yet, an unknown target opens the contents page, so that the window does
    // not stay empty.
    if (row == 0 && gCurrentPageIndex == 0) row = BookManager::FindPage(gBook, kContents);
    // Asking for the page already shown does nothing: no commit, no reload and no history entry.
    if (row == 0 || row == gCurrentPageIndex || !gBook.HasPage(row)) return;
    showRow(row, addToHistory);
}

} // namespace

// --------------------------------------------------------------------------- navigation

void GotoPage(const QString& target, bool addToHistory) {
    if (gBatchRunning) return;
    QString text = target;
    text.replace(QChar(0xA0), QLatin1Char(' '));
    if (gSelectingPage) return;
    if (text.isEmpty()) return;
    // An unknown name first brings the error box from rowOfTarget; the fallback to the contents
    // page comes after it.
    gotoResolvedRow(rowOfTarget(text), addToHistory);
}

void GotoPageRow(int row, bool addToHistory) {
    if (gBatchRunning || gSelectingPage) return;
    // In a book of 12 pages, row 13 leads to the contents page, while row -1 becomes 0 and changes
    // nothing once a page is shown.
    if (row > gBook.PageCount())
        row = BookManager::FindPage(gBook, kContents);
    else if (row < 0)
        row = 0;
    gotoResolvedRow(row, addToHistory);
}

void GoContents() {
    GotoPage(kContents, true);
}

void GoNext() {
    // The test is repeated here because callers other than the toolbar button may arrive while
    // Next is not available.
    if (nextEnabled()) GotoPageRow(gNextPageIndex, true);
}

void GoBack() {
    // The entry is taken off before the jump and the page being left is not pushed, so repeated
    // calls walk steadily towards older pages.
    if (backEnabled()) GotoPage(PopHistory(), false);
}

// ------------------------------------------------------------------------------ history

void PushHistory(const QString& pageName) {
    QStringList& names = history();
    // Repeated names are kept: visiting a page twice gives two entries. Beyond MaxHistory the
    // oldest fall out.
    names.prepend(pageName);
    while (names.size() > MaxHistory)
        names.removeLast();
    historyChanged();
}

QString PopHistory() {
    QStringList& names = history();
    // The empty name returned here is ignored by GotoPage.
    if (names.isEmpty()) return QString();
    const QString name = names.takeFirst();
    historyChanged();
    return name;
}

QStringList History() {
    return history();
}

void ClearHistory() {
    history().clear();
    historyChanged();
}

void ChooseHistoryItem(int k) {
    QStringList& names = history();
    // The choice arrives through the event queue, so the list may have become shorter since the
    // click.
    if (k < 1 || k > names.size()) return;
    // A copy is needed, as the next line erases the entry.
    const QString name = names.at(k - 1);
    // Drops the chosen entry and all newer ones: from D, C, B, A the choice k = 2 goes to C and
    // leaves B, A.
    names.erase(names.begin(), names.begin() + k);
    historyChanged();
    GotoPage(name, false);
}

void RenameInHistory(const QString& oldName, const QString& newName) {
    bool changed = false;
    for (QString& name : history()) {
        // Goes through the whole list, since a page can stand in it several times.
        if (name.compare(oldName, Qt::CaseInsensitive) == 0) {
            name = newName;
            changed = true;
        }
    }
    if (changed) historyChanged();
}

void DropFromHistory(const QString& pageName, int deletedRow) {
    QStringList& names = history();
    const qsizetype before = names.size();
    names.removeIf(
        [&](const QString& name) { return name.compare(pageName, Qt::CaseInsensitive) == 0; });
    if (names.size() != before) historyChanged();
    // The row shown last moves up with the rows after the deleted one.
    if (deletedRow > 0) {
        // With 7 remembered, deleting row 4 makes it 6. Deleting row 7 makes it 0, so the next
        // page change pushes nothing for the lost page.
        if (gHistoryPageIndex == deletedRow)
            gHistoryPageIndex = 0;
        else if (gHistoryPageIndex > deletedRow)
            --gHistoryPageIndex;
    }
}

// -------------------------------------------------------------------------------- views

void SetStudentMode(bool on) {
    // A refused password returns before anything has changed, so the student view stays as it was.
    if (!on && !gBook.EditAllowed && !AuthenticateBook(gBook)) return;
    StudentMode = on;
    if (ORVAAuthorForm* main = ORVAAuthorForm::Loaded()) main->mnuViewMode->setChecked(!on);
    ShowAuthoringTools(!StudentMode);
    ShellHooks::ShowTab(StudentMode ? 1 : gLastAuthoringTab);
    if (!on) PrefsModule::MaybeShowTips(true, false);
}

bool AuthenticateBook(BookRecord& book) {
    // One success is remembered in the record, so later calls do not ask again.
    if (book.EditAllowed) return true;
    const QString& password = book.Info.Password;
    if (!password.isEmpty()) {
        const QString answer =
            ShellHooks::ReadPassword(LanguageOA::Text(TextKey::PasswordEnter), password);
        if (!SamePassword(answer, password)) {
            // An empty answer is refused without a message, so that cancelling the question brings
            // no error box.
            if (!answer.isEmpty()) WinAPI::ErrorBox(LanguageOA::Text(TextKey::PasswordBad));
            book.EditAllowed = false;
            return false;
        }
    }
    book.EditAllowed = true;
    return true;
}

bool SamePassword(const QString& a, const QString& b) {
    // Upper-cased first, so that the walk below sees only the letters that count.
    const QString x = a.toUpper();
    const QString y = b.toUpper();
    // Walks to the end of the longer text, with 0 standing in for missing characters, and does not
    // stop at the first difference.
    const qsizetype n = std::max(x.size(), y.size());
    // Different lengths count as a difference from the start. The walk alone would miss one case:
    // an extra character with code 0 compares equal to the missing one.
    unsigned difference = x.size() == y.size() ? 0u : 1u;
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned p = i < x.size() ? x.at(i).unicode() : 0u;
        const unsigned q = i < y.size() ? y.at(i).unicode() : 0u;
        // Bits are only ever added, so one differing character keeps the result non-zero: "Abc"
        // and "aBC" end at 0, "abc" and "abd" do not.
        difference |= p ^ q;
    }
    return difference == 0;
}

void ShowAuthoringTools(bool visible) {
    if (gBatchRunning) return;
    ShellHooks::ShowPropertyStrip(visible);
    ShellHooks::ShowAuthoringMenus(visible);
    ShellHooks::NoEditorFocused();
    ShowTree(visible);
    // Hiding ends here; the map and the link cache are looked after only when the tools are shown.
    if (!visible) return;
    ShellHooks::MapperInitialize();
    // This only sets the countdown; the map is not built during this call.
    if (!ShellHooks::MapperBuilt()) gTimerBuildMapper = 1000;
    if (gLinkCacheStale) {
        ShellHooks::ClearLinkCache();
        gLinkCacheStale = false;
    }
}

void ShowTree(bool visible) {
    treeVisible() = visible;
    if (ORVAAuthorForm* main = ORVAAuthorForm::Loaded()) {
        main->mnuViewTree->setChecked(visible);
        // The toolbar depends on the display mode alone, not on whether the tree is shown.
        main->NavToolBar->setVisible(DisplayMode == 0);
        main->ShowTreePanes(visible);
        // The panes change the size of the editing area, so the window is laid out again before
        // LayoutAllForms measures that area.
        main->RelayoutNow();
    }
    LayoutAllForms();
}

bool IsTreeVisible() {
    return treeVisible();
}

QString MainCaption(const QString& pageName, const QString& suffix) {
    QString caption = WinAPI::ProgramTitle();
    // Without a book title the page name and suffix are left out too. With program title P, the
    // title "Biology", page "Cells" and suffix "Edit" give "P:Biology:Cells:Edit".
    if (gBook.Info.Title.isEmpty()) return caption;
    caption += QLatin1Char(':') + Strings::Ellipsize(gBook.Info.Title, kCaptionTitleLength);
    if (!pageName.isEmpty()) caption += QLatin1Char(':') + pageName;
    if (!suffix.isEmpty()) caption += QLatin1Char(':') + suffix;
    return caption;
}

void UpdateMainCaption(const QString& pageName, const QString& suffix) {
    if (ORVAAuthorForm* main = ORVAAuthorForm::Loaded())
        main->setWindowTitle(MainCaption(pageName, suffix));
}

// ----------------------------------------------------------------------- custom buttons

void LoadCustomButtons() {
    const ToolbarRecord& toolbar = gCurrentPage.Toolbar;
    bool changed = false;
    // A page with neither "CLEAR" nor buttons of its own keeps the buttons of the page before it.
    // "CLEAR" with an empty list removes them.
    if (toolbar.Mode.compare(QLatin1String("CLEAR"), Qt::CaseInsensitive) == 0) {
        gCustomButtons.clear();
        changed = true;
    }
    if (!toolbar.Buttons.isEmpty()) {
        // The page's list replaces the old one; it is not added to it.
        gCustomButtons = toolbar.Buttons;
        changed = true;
    }
    if (changed) RebuildCustomButtons();
}

void ClearCustomButtons() {
    gCustomButtons.clear();
    RebuildCustomButtons();
}

void RebuildCustomButtons() {
    ORVAAuthorForm* main = ORVAAuthorForm::Loaded();
    if (!main) return;
    // Element k of this vector shows entry k - 1 of gCustomButtons; element 0 is not used here.
    QVector<QPushButton*>& buttons = main->CustomButton;
    const int count = static_cast<int>(gCustomButtons.size());
    // Element 1 is the designed button and stays; the others past the list go.
    for (int k = static_cast<int>(buttons.size()) - 1; k > count; --k) {
        if (k == 1) {
            if (buttons[1]) buttons[1]->hide();
            break;
        }
        // Deletion is put off because a rebuild can start from the click of this very button,
        // whose link may change the page.
        if (buttons[k]) buttons[k]->deleteLater();
        buttons.removeLast();
    }
    // Added buttons get the same parent as the designed one, so that they appear beside it.
    QWidget* holder = buttons.size() > 1 && buttons[1] ? buttons[1]->parentWidget() : nullptr;
    for (int k = 1; k <= count; ++k) {
        if (k >= buttons.size()) {
            auto* button = new QPushButton(holder);
            button->setObjectName(QStringLiteral("CustomButton"));
            buttons.append(button);
        }
        QPushButton* button = buttons[k];
        if (!button) continue;
        // Buttons are reused, so the earlier connection must go first; otherwise one click would
        // follow the link once for every rebuild so far.
        QObject::disconnect(button, &QPushButton::clicked, nullptr, nullptr);
        QObject::connect(button, &QPushButton::clicked, button, [k] { CustomButtonClick(k); });
        // A push button takes "&" as a mnemonic mark.
        button->setText(Strings::EscapeAmpersands(gCustomButtons[k - 1].Name));
        button->adjustSize();
        button->show();
        button->raise();
    }
    // Comes last, when all buttons have their final text and size.
    main->CustomButtonResize();
}

void CustomButtonClick(int k) {
    // The number was fixed when the button was connected, so it is checked against the list as it
    // is now.
    if (k < 1 || k > gCustomButtons.size()) return;
    ShellHooks::FollowLink(gCustomButtons[k - 1].Href);
}

// ------------------------------------------------------------------------------ toolbar

void UpdateNavButtons() {
    const bool original = DisplayMode == 0;
    const bool topics = gCurrentPage.Type.compare(PageTypes::Topics, Qt::CaseInsensitive) == 0;
    // On a page of the topics type the Contents button is switched off.
    setButtonEnabled("ContentsButton", original && !topics);
    setButtonEnabled("NextButton", nextEnabled());
    setButtonEnabled("PriorButton", backEnabled());
    setButtonEnabled("GradeButton", gCanGrade);
    setButtonEnabled("ScoreButton", true);
    if (QAction* answer = toolbarButton("RevealButton")) {
        answer->setEnabled(gCanReveal);
        answer->setText(
            LanguageOA::Text(gAnswerRevealed ? TextKey::TryAgain : TextKey::RevealAnswer));
    }
}

bool StubFalse() {
    return false;
}

void InstallNavigationHooks() {
    ShellHooks::ShowAuthoringTools = ShowAuthoringTools;

    BookManager::BookOpsHooks bookHooks = BookManager::CurrentBookOpsHooks();
    bookHooks.ShowAuthoringTools = ShowAuthoringTools;
    // Jumps asked for by the book operations leave no history entry.
    bookHooks.GotoPage = [](const QString& pageName) { GotoPage(pageName, false); };
    BookManager::SetBookOpsHooks(bookHooks);

    PageCommandHooks pageHooks = CurrentPageCommandHooks();
    pageHooks.GotoPage = GotoPage;
    pageHooks.RenamePageInHistory = RenameInHistory;
    pageHooks.DropPageFromHistory = DropFromHistory;
    SetPageCommandHooks(pageHooks);

    // The lambda reads StudentMode on each call, so the help module sees the current mode.
    HelpModule::SetStudentModeHook([] { return StudentMode; });
}

void ResetNavigationState() {
    history().clear();
    treeVisible() = false;
    gCurrentPageName.clear();
    gNextPageIndex = 0;
    gHistoryPageIndex = 0;
    gSelectingPage = false;
    gLinkCacheStale = false;
    gCanGrade = false;
    gCanReveal = false;
    gAnswerRevealed = false;
    // Called last, so that the drop-down and the Back button are refreshed from the emptied list.
    historyChanged();
}

} // namespace A_Utils
