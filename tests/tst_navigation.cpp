// Moving between pages: resolving names, addresses and rows, the Back history, author
// access to the book, the custom page buttons, the caption and the navigation buttons.
#include "book/BookManager.h"
#include "book/BookManagerOps.h"
#include "foundation/PrefsModule.h"
#include "foundation/ProgressModule.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "shell/A_GlobalVars.h"
#include "shell/A_Utils.h"
#include "shell/MainModule.h"
#include "shell/ORVAAuthorForm.h"
#include "shell/PasswordAuthenticateForm.h"
#include "shell/ShellHooks.h"
#include "uitext/LanguageOA.h"

#include "ModalDialogs.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

using WinAPI::BoxAnswer;

namespace {

// The no-break space as a QString rather than a QChar, so that it can be joined to the
// QStringLiteral pieces of page names and link targets with +.
const QString kNbsp = QString(QChar(0xA0));

// Short form of a page, which openFixtureBook turns into both a PageRecord and a PageEntry. An
// empty next means the page leads nowhere, and a default toolbar neither sets nor clears custom
// buttons.
struct FixturePage {
    QString name;
    QString type;
    QString next;
    ToolbarRecord toolbar;
};

// Contents (topics) -> A -> B -> C, a pop-up, a page named "2", a page whose name holds
// a space and one whose name holds a non-breaking space, and pages with custom buttons.
QVector<FixturePage> fixturePages() {
    ToolbarRecord clear;
    // This record has a mode and no buttons. Arriving at its page empties gCustomButtons, whereas
    // a page with a default toolbar leaves the buttons of the earlier page in place.
    clear.Mode = QStringLiteral("CLEAR");
    ToolbarRecord buttons;
    buttons.Buttons = {{QStringLiteral("Q&A"), QStringLiteral("jump://A"), QString()},
                       {QStringLiteral("Help"), QStringLiteral("popup://P"), QString()}};
    // The order is part of the fixture, because several tests use literal row numbers. Rows count
    // from 1: Contents is 1, A is 2, B is 3, C is 4, P is 5 and the page named "2" is row 6. Add
    // new pages at the end, or those tests will look at the wrong page.
    return {
        {QStringLiteral("Contents"), QStringLiteral("Topics"), QString(), {}},
        {QStringLiteral("A"), QStringLiteral("Book Page"), QStringLiteral("B"), {}},
        {QStringLiteral("B"), QStringLiteral("Book Page"), QStringLiteral("C"), {}},
        {QStringLiteral("C"), QStringLiteral("Book Page"), QString(), {}},
        {QStringLiteral("P"), QStringLiteral("Pop-up page"), QString(), {}},
        {QStringLiteral("2"), QStringLiteral("Book Page"), QString(), {}},
        {QStringLiteral("Two Words"), QStringLiteral("Book Page"), QString(), {}},
        {QStringLiteral("Hard") + kNbsp + QStringLiteral("Space"),
         QStringLiteral("Book Page"),
         QString(),
         {}},
        {QStringLiteral("Buttons"), QStringLiteral("Book Page"), QString(), buttons},
        {QStringLiteral("Clear"), QStringLiteral("Book Page"), QString(), clear},
    };
}

// Builds the book straight in the globals, without a file. An empty password means authoring is
// open to everyone. Tests that need a password call this again after init has already run it.
void openFixtureBook(const QString& password = QString()) {
    // The pages are appended below, so a second call has to start from an emptied book or the rows
    // would pile up.
    TypeDefsModule::ClearBookRecord(gBook);
    gBook.Loaded = true;
    gBook.Info.Title = QStringLiteral("Birds");
    gBook.Info.Password = password;
    for (const FixturePage& fixture : fixturePages()) {
        PageRecord page;
        page.Name = fixture.name;
        page.Type = fixture.type;
        page.NextPage = fixture.next;
        page.Scoring = QStringLiteral("Totals");
        page.Toolbar = fixture.toolbar;
        PageEntry row;
        row.Name = fixture.name;
        row.Type = fixture.type;
        row.NextPage = fixture.next;
        // The toolbar and scoring reach the book through this text alone; the row has separate
        // copies of just the name, type and next page, which must agree with it.
        row.Text = BookManager::PageToText(page);
        gBook.Pages.append(row);
    }
    TypeDefsModule::ClearPageRecord(gCurrentPage);
    // Index 0 stands for no page shown. The first page a test visits therefore has no predecessor
    // to put in the history.
    gCurrentPageIndex = 0;
    A_Utils::ResetNavigationState();
    gCustomButtons.clear();
    // Tests begin in the student view, so that SetStudentMode(false) is a real switch into
    // authoring.
    StudentMode = true;
}

// Searches the live book on each call, so the result follows renames and deletions made during a
// test.
int rowOf(const QString& name) {
    return BookManager::FindPage(gBook, name);
}

// Collects the texts of the message boxes shown so far, in order, so a test can compare the whole
// list at once. An empty list then proves that nothing was reported.
QStringList boxTexts() {
    QStringList texts;
    for (const WinAPI::BoxRequest& box : WinAPI::ShownBoxes())
        texts << box.text;
    return texts;
}

} // namespace

// Qt Test runs init and cleanup around each test function, and around each row of a function that
// has a matching _data slot. The hooks set in init write to the members below, which is how a test
// sees what navigation asked of the rest of the program.
class TestNavigation : public QObject {
    Q_OBJECT

    int m_commits = 0;
    // Counts the calls of the ReadPassword hook, which answers with m_passwordAnswer. An empty
    // answer plays the part of a cancelled password window.
    int m_passwordAsked = 0;
    QString m_passwordAnswer;
    // Links handed to the FollowLink hook, in order. They are recorded and not followed, so
    // clicking a custom button does not change the page in these tests.
    QStringList m_followed;

private slots:
    void initTestCase() {
        PrefsModule::SetKeyringEnabled(false);
        // The tests compare complete message texts, so the wording is fixed here. The {1} is
        // filled with the quoted page name: a jump to Nowhere gives: There is no page named
        // "Nowhere".
        const std::pair<const char*, const char*> texts[] = {
            {"PageMissing", "There is no page named {1}."},
            {"WaitGetting", "Getting {1}..."},
            {"PasswordEnter", "Enter the author password:"},
            {"PasswordBad", "That password is not right."},
            {"RevealAnswer", "&Answer"},
            {"TryAgain", "Try again"},
        };
        for (const auto& [key, text] : texts)
            LanguageOA::SetLanguageVariable(QLatin1String(key), QLatin1String(text));
    }

    void init() {
        // The order matters: old hooks go first, then the navigation hooks come in, and the
        // recording hooks are set last so that nothing installed before them takes their place.
        ShellHooks::ResetAll();
        A_Utils::InstallNavigationHooks();
        m_commits = 0;
        m_passwordAsked = 0;
        m_passwordAnswer.clear();
        m_followed.clear();
        ShellHooks::CommitCurrentPage = [this] { ++m_commits; };
        ShellHooks::ReadPassword = [this](const QString&, const QString&) {
            ++m_passwordAsked;
            return m_passwordAnswer;
        };
        ShellHooks::FollowLink = [this](const QString& link) { m_followed << link; };
        gBatchRunning = false;
        // The remembered-password test leaves a value here. If it stayed, later tests could be let
        // in without the password being asked for.
        gPrefs.Password.clear();
        DisplayMode = 0;
        openFixtureBook();
    }

    void cleanup() {
        // Tests create the form with new and leave its deletion to this line, which also runs
        // after a test has failed part way. If no form is loaded and the pointer is null, delete
        // does nothing.
        delete ORVAAuthorForm::Loaded();
        TypeDefsModule::ClearBookRecord(gBook);
        A_Utils::ResetNavigationState();
        gCurrentPageIndex = 0;
        DisplayMode = 0;
    }

    // The test starts on page A, so "A" in the shown column means that the target did not move the
    // page.
    void resolvesNamesAndAddresses_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("reported");
        QTest::newRow("name") << "B"
                              << "B" << false;
        QTest::newRow("other case") << "b"
                                    << "B" << false;
        QTest::newRow("jump address") << "jump://C"
                                      << "C" << false;
        QTest::newRow("popup address") << "popup://P"
                                       << "P" << false;
        // Page A is in row 2 and is the starting page. If "2" were read as a row number, A would
        // stay on screen and this case would fail.
        QTest::newRow("name of digits is a name, not a row") << "2"
                                                             << "2" << false;
        // Here the stored name has a plain space and the target a non-breaking one. The next case
        // has the non-breaking space in the stored name too, so a lookup that merely replaced it
        // in the target would miss that page.
        QTest::newRow("non-breaking space matches a space")
            << QStringLiteral("Two") + kNbsp + QStringLiteral("Words") << "Two Words" << false;
        QTest::newRow("page whose name holds a non-breaking space")
            << QStringLiteral("jump://Hard") + kNbsp + QStringLiteral("Space")
            << QStringLiteral("Hard") + kNbsp + QStringLiteral("Space") << false;
        QTest::newRow("missing page leaves the page") << "Nowhere"
                                                      << "A" << true;
        QTest::newRow("empty target does nothing") << ""
                                                   << "A" << false;
    }

    void resolvesNamesAndAddresses() {
        QFETCH(QString, target);
        QFETCH(QString, shown);
        QFETCH(bool, reported);
        A_Utils::GotoPage(QStringLiteral("A"), true);
        WinAPI::ScriptedBoxes boxes;
        A_Utils::GotoPage(target, true);
        QCOMPARE(gCurrentPageName, shown);
        // Name, index and loaded record are separate globals, and a page change has to leave all
        // three on the same page.
        QCOMPARE(gCurrentPageIndex, rowOf(shown));
        QCOMPARE(gCurrentPage.Name, shown);
        QCOMPARE(boxTexts(),
                 reported ? QStringList{QStringLiteral("There is no page named \"Nowhere\".")}
                          : QStringList());
    }

    void resolvesRows_data() {
        QTest::addColumn<int>("from"); // 0 = no page shown
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("shown"); // "" = none
        QTest::newRow("a row") << 1 << 3 << "B";
        // The book has 10 rows. A row beyond them leads to the first page, not to the last one,
        // and does not stay on A.
        QTest::newRow("past the last row") << 2 << 999 << "Contents";
        QTest::newRow("row 0 with no page shown") << 0 << 0 << "Contents";
        QTest::newRow("negative row with no page shown") << 0 << -4 << "Contents";
        // Zero and negative rows depend on the state: with B shown (row 3) they change nothing,
        // while with no page shown they open the first page.
        QTest::newRow("row 0 keeps the shown page") << 3 << 0 << "B";
        QTest::newRow("negative row keeps the shown page") << 3 << -1 << "B";
        QTest::newRow("row of the page named 2") << 1 << 6 << "2";
    }

    void resolvesRows() {
        QFETCH(int, from);
        QFETCH(int, row);
        QFETCH(QString, shown);
        // With from at 0 this step is skipped, and the state left by init, with no page shown, is
        // what gets tested.
        if (from > 0) A_Utils::GotoPageRow(from, true);
        A_Utils::GotoPageRow(row, true);
        QCOMPARE(gCurrentPageName, shown);
        QCOMPARE(gCurrentPageIndex, rowOf(shown));
    }

    // Going to the page already shown must do nothing, whether it is named by an address in other
    // letters or by its row. A reload would lose edits that are not stored yet.
    void samePageIsNotReloaded() {
        A_Utils::GotoPage(QStringLiteral("A"), true);
        A_Utils::GotoPage(QStringLiteral("B"), true);
        const int commits = m_commits;
        // The note is put in the loaded record and not in the row's text, so loading the page
        // again would wipe it out.
        gCurrentPage.Notes = QStringLiteral("edited, not yet stored");
        A_Utils::GotoPage(QStringLiteral("jump://b"), true);
        A_Utils::GotoPageRow(rowOf(QStringLiteral("B")), true);
        QCOMPARE(gCurrentPage.Notes, QStringLiteral("edited, not yet stored"));
        QCOMPARE(m_commits, commits);
        // One entry for leaving A. A second jump to B that counted as a move would have put B in
        // front of it.
        QCOMPARE(A_Utils::History(), QStringList{QStringLiteral("A")});
    }

    void pageChangeCommitsAndSetsNextPage() {
        A_Utils::GotoPage(QStringLiteral("A"), true);
        // The commit hook runs on the very first move too, although no page was shown before it.
        QCOMPARE(m_commits, 1);
        QCOMPARE(gNextPageIndex, rowOf(QStringLiteral("B")));
        A_Utils::GotoPage(QStringLiteral("C"), true);
        // C has no next page, and 0 stands for that.
        QCOMPARE(gNextPageIndex, 0);
        // The flag has to be down again after a move, because navigation ignores requests while it
        // is set.
        QVERIFY(!gSelectingPage);
    }

    void inertDuringBatchRunsAndTreeSelection() {
        A_Utils::GotoPage(QStringLiteral("A"), true);
        gBatchRunning = true;
        A_Utils::GotoPage(QStringLiteral("B"), true);
        A_Utils::GotoPageRow(3, true);
        // The flag is lowered before the compare, since a failed QCOMPARE returns from the
        // function at once and would skip a reset placed after it. The same holds for
        // gSelectingPage below.
        gBatchRunning = false;
        QCOMPARE(gCurrentPageName, QStringLiteral("A"));
        gSelectingPage = true;
        A_Utils::GotoPage(QStringLiteral("B"), true);
        gSelectingPage = false;
        QCOMPARE(gCurrentPageName, QStringLiteral("A"));
    }

    void historyFollowsLinksAndBack() {
        // As after opening: the first page recorded is the one shown at the next change.
        A_Utils::GotoPage(QStringLiteral("A"), true);
        QVERIFY(A_Utils::History().isEmpty());
        A_Utils::GotoPage(QStringLiteral("B"), true);
        A_Utils::GotoPage(QStringLiteral("C"), true);
        // The newest entry comes first, and the page on screen is not in the list.
        QCOMPARE(A_Utils::History(), (QStringList{QStringLiteral("B"), QStringLiteral("A")}));

        A_Utils::GoBack();
        QCOMPARE(gCurrentPageName, QStringLiteral("B"));
        // Going back takes B off the history and does not add C, the page just left. Otherwise a
        // second step back would return to C.
        QCOMPARE(A_Utils::History(), QStringList{QStringLiteral("A")});

        // Pages reached without recording leave the history alone.
        A_Utils::GotoPage(QStringLiteral("P"), false);
        QCOMPARE(A_Utils::History(), QStringList{QStringLiteral("A")});
        A_Utils::GoNext(); // P has no next page
        QCOMPARE(gCurrentPageName, QStringLiteral("P"));
        A_Utils::GotoPage(QStringLiteral("A"), false);
        A_Utils::GoNext();
        QCOMPARE(gCurrentPageName, QStringLiteral("B"));
        // GoNext records the page it leaves, so A goes in front of the A that was already there.
        // Repeated names are kept as separate entries.
        QCOMPARE(A_Utils::History(), (QStringList{QStringLiteral("A"), QStringLiteral("A")}));
        A_Utils::GoContents();
        QCOMPARE(gCurrentPageName, QStringLiteral("Contents"));
        QCOMPARE(A_Utils::History().first(), QStringLiteral("B"));
    }

    void historyKeepsFifteenAndTrimsOnChoice() {
        // Sixteen names go in, one more than fit, so the oldest, p1, falls out and p16 down to p2
        // remain. The names need not exist in the book, as PushHistory does not check them here.
        for (int i = 1; i <= 16; ++i)
            A_Utils::PushHistory(QStringLiteral("p%1").arg(i));
        QStringList history = A_Utils::History();
        QCOMPARE(history.size(), A_Utils::MaxHistory);
        QCOMPARE(history.first(), QStringLiteral("p16"));
        QCOMPARE(history.last(), QStringLiteral("p2"));

        A_Utils::ClearHistory();
        // No page is shown yet, so this move records nothing. The four moves after it record
        // Contents, A, B and C, while P stays on screen.
        A_Utils::GotoPage(QStringLiteral("Contents"), true);
        for (const char* name : {"A", "B", "C", "P"})
            A_Utils::GotoPage(QLatin1String(name), true);
        QCOMPARE(A_Utils::History(), (QStringList{"C", "B", "A", "Contents"}));
        // Items count from 1, newest first, so item 2 of C, B, A, Contents is B. The chosen entry
        // and the newer ones are dropped, and P is not recorded.
        A_Utils::ChooseHistoryItem(2);
        QCOMPARE(gCurrentPageName, QStringLiteral("B"));
        QCOMPARE(A_Utils::History(), (QStringList{"A", "Contents"}));
        A_Utils::ChooseHistoryItem(9); // no such item
        QCOMPARE(gCurrentPageName, QStringLiteral("B"));
        QCOMPARE(A_Utils::PopHistory(), QStringLiteral("A"));
        QCOMPARE(A_Utils::PopHistory(), QStringLiteral("Contents"));
        // Popping an empty history gives an empty string, with no error.
        QCOMPARE(A_Utils::PopHistory(), QString());
    }

    void renamedAndDeletedPagesFollowInHistory() {
        for (const char* name : {"A", "B", "C", "P"})
            A_Utils::GotoPage(QLatin1String(name), true);
        // Renaming goes through the page commands, which tell the history.
        gBook.Page(rowOf(QStringLiteral("B"))).Name = QStringLiteral("Bee");
        // The line above changes the name in the row alone. This call carries the new name into
        // the history, where entries are kept by name.
        A_Utils::RenamePageReferences(QStringLiteral("B"), QStringLiteral("Bee"), false);
        QCOMPARE(A_Utils::History(), (QStringList{"C", "Bee", "A"}));

        // Deleting C (shown before P) drops it; the rows after it move up.
        A_Utils::DeletePage(rowOf(QStringLiteral("C")), false);
        QCOMPARE(A_Utils::History(), (QStringList{"Bee", "A"}));
        // P moves from row 5 to row 4 when C goes. An index left at 5 would now mean the page
        // named "2", and the next recorded move would store the wrong name.
        QCOMPARE(gHistoryPageIndex, rowOf(QStringLiteral("P")));
        A_Utils::GoBack();
        QCOMPARE(gCurrentPageName, QStringLiteral("Bee"));
        // Going back found the renamed page, so no message about a missing page appeared.
        QVERIFY(WinAPI::ShownBoxes().isEmpty());
    }

    void authorAccess_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("granted");
        QTest::addColumn<int>("asked");
        QTest::addColumn<bool>("reported");
        QTest::newRow("no password") << ""
                                     << "" << true << 0 << false;
        QTest::newRow("right password in another case") << "Secret"
                                                        << "sECRET" << true << 1 << false;
        // An empty answer is a cancel: access is refused without a message, unlike a wrong
        // password, which is reported.
        QTest::newRow("cancel") << "Secret"
                                << "" << false << 1 << false;
        // The whole password has to match. This case and the next rule out a comparison that
        // accepts a prefix in either direction.
        QTest::newRow("wrong password") << "Secret"
                                        << "Secre" << false << 1 << true;
        QTest::newRow("longer answer") << "Secret"
                                       << "Secrets" << false << 1 << true;
    }

    void authorAccess() {
        QFETCH(QString, password);
        QFETCH(QString, answer);
        QFETCH(bool, granted);
        QFETCH(int, asked);
        QFETCH(bool, reported);
        // Replaces the open book from init with one that has the password of this case.
        openFixtureBook(password);
        A_Utils::GotoPage(QStringLiteral("A"), true);
        m_passwordAnswer = answer;
        WinAPI::ScriptedBoxes boxes;
        A_Utils::SetStudentMode(false);
        QCOMPARE(StudentMode, !granted);
        QCOMPARE(gBook.EditAllowed, granted);
        QCOMPARE(m_passwordAsked, asked);
        QCOMPARE(boxTexts(), reported ? QStringList{QStringLiteral("That password is not right.")}
                                      : QStringList());

        // Access lasts: back to the student view and into authoring again asks nothing.
        if (granted) {
            A_Utils::SetStudentMode(true);
            A_Utils::SetStudentMode(false);
            QVERIFY(!StudentMode);
            QCOMPARE(m_passwordAsked, asked);
        }
    }

    void tipsShowOnceWhenAuthoringStarts_data() {
        QTest::addColumn<bool>("tipsOn");
        QTest::addColumn<int>("shown");
        QTest::newRow("tips on") << true << 1;
        QTest::newRow("tips off") << false << 0;
    }

    void tipsShowOnceWhenAuthoringStarts() {
        QFETCH(bool, tipsOn);
        QFETCH(int, shown);
        int tips = 0;
        PrefsModule::SetTipsWindowHook([&] {
            ++tips;
            gPrefs.TipsShown = true; // as the tips window does
        });
        gPrefs.ShowTipsAtStartup = tipsOn;
        gPrefs.TipsShown = false;
        A_Utils::GotoPage(QStringLiteral("A"), true);
        A_Utils::SetStudentMode(true);
        QCOMPARE(tips, 0);
        // Authoring is entered twice, but the hook sets TipsShown on the first entry, so the
        // second one shows no tips.
        A_Utils::SetStudentMode(false);
        A_Utils::SetStudentMode(true);
        A_Utils::SetStudentMode(false);
        // The hook refers to local variables of this function, so it has to be gone before they
        // are.
        PrefsModule::SetTipsWindowHook({});
        QCOMPARE(tips, shown);
    }

    // The remembered password is the book's in other letters: authoring opens without the
    // author typing anything, through the real password window.
    void rememberedPasswordNeedsNoTyping() {
        // Drops the recording hooks from init, among them the ReadPassword that answers at once,
        // so that InstallDialogHooks can bring in the real password window.
        ShellHooks::ResetAll();
        A_Utils::InstallNavigationHooks();
        A_Utils::InstallDialogHooks();
        openFixtureBook(QStringLiteral("Owl"));
        gPrefs.Password = QStringLiteral("oWL");
        WinAPI::ScriptedBoxes boxes;
        QVERIFY(A_Utils::AuthenticateBook(gBook));
        QVERIFY(gBook.EditAllowed);
        QVERIFY(boxes.shown().isEmpty());
    }

    // Nothing remembered: the password window asks; a wrong answer is told, a cancel not.
    void passwordWindowAsksWhenNothingIsRemembered_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<bool>("granted");
        QTest::newRow("right, other letters") << "OWL" << true << true;
        QTest::newRow("wrong") << "hawk" << true << false;
        // The right password is typed and then cancelled, which shows that the button decides and
        // not the text in the field.
        QTest::newRow("cancel") << "owl" << false << false;
    }

    void passwordWindowAsksWhenNothingIsRemembered() {
        QFETCH(QString, typed);
        QFETCH(bool, accept);
        QFETCH(bool, granted);
        ShellHooks::ResetAll();
        A_Utils::InstallNavigationHooks();
        A_Utils::InstallDialogHooks();
        openFixtureBook(QStringLiteral("Owl"));
        QString prompt;
        bool masked = false;
        // This must be set up before AuthenticateBook is called, because that call does not return
        // until the modal window is closed. The values are copied out and compared afterwards,
        // since a failed QCOMPARE inside the lambda would leave just the lambda.
        TestSupport::WhenModalShows<PasswordAuthenticateForm>([&](PasswordAuthenticateForm* form) {
            prompt = form->lblPrompt->text();
            masked = form->txtPassword->echoMode() == QLineEdit::Password;
            QTest::keyClicks(form->txtPassword, typed);
            QTest::mouseClick(accept ? form->cmdOK : form->cmdCancel, Qt::LeftButton);
        });
        WinAPI::ScriptedBoxes boxes;
        QCOMPARE(A_Utils::AuthenticateBook(gBook), granted);
        QCOMPARE(gBook.EditAllowed, granted);
        QCOMPARE(prompt, QStringLiteral("Enter the author password:"));
        QVERIFY(masked);
        // One box is expected when a wrong password is confirmed. Success and cancel both stay
        // silent.
        QCOMPARE(boxes.shown().size(), (!granted && accept) ? 1 : 0);
    }

    void customButtonsFollowThePages() {
        A_Utils::GotoPage(QStringLiteral("Buttons"), true);
        QCOMPARE(gCustomButtons.size(), 2);
        QCOMPARE(gCustomButtons.at(0).Name, QStringLiteral("Q&A"));
        A_Utils::GotoPage(QStringLiteral("A"), true); // no toolbar: the buttons stay
        QCOMPARE(gCustomButtons.size(), 2);
        // Custom buttons are numbered from 1, so 2 is the Help button, at index 1 of
        // gCustomButtons. Its link goes to FollowLink unchanged.
        A_Utils::CustomButtonClick(2);
        QCOMPARE(m_followed, QStringList{QStringLiteral("popup://P")});
        A_Utils::GotoPage(QStringLiteral("Clear"), true);
        QVERIFY(gCustomButtons.isEmpty());
    }

    void customButtonsOnTheToolbar() {
        auto* main = new ORVAAuthorForm();
        A_Utils::GotoPage(QStringLiteral("Buttons"), true);
        // Two buttons give three entries, because the numbered buttons begin at index 1 and there
        // is an entry at 0 as well.
        QCOMPARE(main->CustomButton.size(), 3);
        // Qt reads a single & in button text as the mark of a shortcut key, so the one in Q&A has
        // to be doubled to be seen.
        QCOMPARE(main->CustomButton[1]->text(), QStringLiteral("Q&&A"));
        // The form itself is never shown, so isVisible would be false for its children in any
        // case. isHidden tells whether the button was hidden explicitly.
        QVERIFY(!main->CustomButton[2]->isHidden());
        main->CustomButton[1]->click();
        QCOMPARE(m_followed, QStringList{QStringLiteral("jump://A")});

        A_Utils::GotoPage(QStringLiteral("Clear"), true);
        // Objects released with deleteLater go away when their DeferredDelete event is handled. No
        // event loop is running here, so those events are sent by hand before the entries are
        // counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(main->CustomButton.size(), 2);
        QVERIFY(main->CustomButton[1]->isHidden());
    }

    void captionShowsBookAndPage_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("tail");
        const QString longTitle = QString(60, QLatin1Char('t'));
        // Without a book title the caption is the bare program title; the page and suffix are left
        // out even when they are given.
        QTest::newRow("no title") << ""
                                  << "A"
                                  << "x"
                                  << "";
        QTest::newRow("title only") << "Birds"
                                    << ""
                                    << ""
                                    << ":Birds";
        QTest::newRow("title, page and suffix") << "Birds"
                                                << "A"
                                                << "Info"
                                                << ":Birds:A:Info";
        // A title of 60 letters is cut by Ellipsize with a limit of 50. The expected text uses the
        // same function, so the case pins down the limit and that just the title is shortened, not
        // the exact form of the cut.
        QTest::newRow("long title")
            << longTitle << "A"
            << "" << QStringLiteral(":") + Strings::Ellipsize(longTitle, 50) + QStringLiteral(":A");
    }

    void captionShowsBookAndPage() {
        QFETCH(QString, title);
        QFETCH(QString, page);
        QFETCH(QString, suffix);
        QFETCH(QString, tail);
        gBook.Info.Title = title;
        QCOMPARE(A_Utils::MainCaption(page, suffix), WinAPI::ProgramTitle() + tail);
    }

    void navigationButtonsAndBackMenu() {
        auto* main = new ORVAAuthorForm();
        QAction* contents = main->ToolbarButton(QStringLiteral("ContentsButton"));
        QAction* back = main->ToolbarButton(QStringLiteral("PriorButton"));
        QAction* next = main->ToolbarButton(QStringLiteral("NextButton"));
        A_Utils::GotoPage(QStringLiteral("Contents"), true);
        QVERIFY(!contents->isEnabled()); // a topics page
        QVERIFY(!back->isEnabled());
        A_Utils::GotoPage(QStringLiteral("A"), true);
        QVERIFY(contents->isEnabled());
        QVERIFY(next->isEnabled());
        QVERIFY(back->isEnabled());

        // The toolbar drives the same routines.
        next->trigger();
        QCOMPARE(gCurrentPageName, QStringLiteral("B"));
        QCOMPARE(A_Utils::History(), (QStringList{"A", "Contents"}));

        // The drop-down lists the history; choosing item 2 trims both entries.
        QMenu* menu = back->menu<QMenu*>();
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 2);
        QCOMPARE(menu->actions().at(1)->data().toString(), QStringLiteral("Contents"));
        menu->actions().at(1)->trigger();
        // QTRY_COMPARE handles events while it waits, so the page change may arrive after trigger
        // has returned.
        QTRY_COMPARE(gCurrentPageName, QStringLiteral("Contents"));
        QVERIFY(A_Utils::History().isEmpty());
        QVERIFY(menu->actions().isEmpty());
        QVERIFY(!back->isEnabled());

        // A page whose next page is switched off.
        gBook.Page(rowOf(QStringLiteral("A"))).NextPageDisabled = true;
        // Page A still names B as its next page. The switch on its row is enough to disable the
        // button, and GoNext refuses as well, so a call that does not come from the button cannot
        // get past it.
        A_Utils::GotoPage(QStringLiteral("A"), true);
        QVERIFY(!next->isEnabled());
        A_Utils::GoNext();
        QCOMPARE(gCurrentPageName, QStringLiteral("A"));

        // Outside the "Original" display mode the toolbar does not navigate.
        gBook.Page(rowOf(QStringLiteral("A"))).NextPageDisabled = false;
        DisplayMode = 3;
        // Assigning DisplayMode does not refresh the buttons by itself, so they are updated by
        // hand.
        A_Utils::UpdateNavButtons();
        QVERIFY(!contents->isEnabled() && !next->isEnabled() && !back->isEnabled());
        // A was reached from Contents with recording on, so GoBack is tried with a page to return
        // to, and it is the display mode that holds it on A.
        A_Utils::GoBack();
        QCOMPARE(gCurrentPageName, QStringLiteral("A"));
    }

    void viewMenuSwitchesToAuthoring() {
        auto* main = new ORVAAuthorForm();
        openFixtureBook(QStringLiteral("Secret"));
        A_Utils::GotoPage(QStringLiteral("A"), true);
        WinAPI::ScriptedBoxes boxes;

        // The answer is still empty from init, which counts as a cancel. A checkable QAction flips
        // its own check mark when triggered, so the mark has to be put back to match the refused
        // switch.
        main->mnuViewMode->trigger(); // cancelled
        QVERIFY(StudentMode);
        QVERIFY(!main->mnuViewMode->isChecked());
        QVERIFY(!A_Utils::IsTreeVisible());

        m_passwordAnswer = QStringLiteral("secret");
        // The stale flag, the counter and the timer value are set to known states first, so that
        // the checks below can pass only if entering authoring clears the link cache and sets the
        // timer.
        gLinkCacheStale = true;
        int linkCacheCleared = 0;
        ShellHooks::ClearLinkCache = [&] { ++linkCacheCleared; };
        gTimerBuildMapper = 0;
        main->mnuViewMode->trigger();
        QVERIFY(!StudentMode);
        QVERIFY(main->mnuViewMode->isChecked());
        QVERIFY(A_Utils::IsTreeVisible());
        QVERIFY(main->mnuViewTree->isChecked());
        QVERIFY(!main->Navigator->isHidden());
        QCOMPARE(linkCacheCleared, 1);
        QVERIFY(!gLinkCacheStale);
        QCOMPARE(gTimerBuildMapper, 1000);

        // The tree can be hidden without leaving authoring, so its visibility is separate from the
        // mode.
        main->mnuViewTree->trigger();
        QVERIFY(!A_Utils::IsTreeVisible());
        QVERIFY(main->Navigator->isHidden());

        main->mnuViewMode->trigger();
        QVERIFY(StudentMode);
        QVERIFY(!main->mnuViewMode->isChecked());
        QVERIFY(main->Navigator->isHidden());
        // Covers the whole test, including the cancelled attempt at the start: none of the
        // switches reported anything.
        QVERIFY(boxes.shown().isEmpty());
    }
};

// Supplies main with a QApplication, which the widgets in these tests need. The include after it
// brings in the moc output, required because a class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
