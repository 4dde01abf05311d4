// The menu bar as the author meets it: every item captioned in each language, the rules
// each menu applies when it opens, the hidden popup menus and their answer, the commands
// of the menu bar that are its own (moving unused media, the ePub command, the display
// modes, the language list, the version page, the logo) and a file dropped on the window.
#include "book/BookManagerOps.h"
#include "book/BookManagerPage.h"
#include "book/TypeDefsModule.h"
#include "checks/LinkCheckerClass.h"
#include "editors/PropertyManager.h"
#include "export/BookFileReferences.h"
#include "foundation/CStatusLog.h"
#include "foundation/PrefsModule.h"
#include "foundation/StatusLogForm.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "richtext/HTMLEditModule.h"
#include "shell/A_Utils.h"
#include "shell/InputStringForm.h"
#include "shell/MainModule.h"
#include "shell/ORVAAuthorForm.h"
#include "shell/PopupMenus.h"
#include "shell/ShellHooks.h"
#include "shell/UC_Navigator.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include "InstalledProgram.h"
#include "ModalDialogs.h"

#include <QAction>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QToolBar>
#include <QtTest>

using TestSupport::FlushDeletes;
using TestSupport::WhenModalShows;
using WinAPI::BoxAnswer;
using WinAPI::BoxKind;

namespace {

// Opens the menu as the author does (which sets what its items allow).
void open(QMenu* menu) {
    // Emitting the signal runs the menu's opening rules without putting a popup on the screen, so
    // nothing blocks and no window system is needed for it.
    emit menu->aboutToShow();
}

// The order is that of a real choice: the opening rules run, then the command, then the hiding.
// The enabled check matters because trigger() on a disabled action silently does nothing. A failed
// QVERIFY leaves this helper only; the calling test goes on, marked as failed.
void choose(QMenu* menu, QAction* item) {
    open(menu);
    QVERIFY2(item->isEnabled(), qPrintable(item->objectName()));
    item->trigger();
    emit menu->aboutToHide();
}

// Every action of the window that takes its caption from a key, with that key.
QList<QPair<QAction*, QString>> keyedItems(ORVAAuthorForm* main) {
    QList<QPair<QAction*, QString>> items;
    // findChildren searches the whole tree below the window, so items of submenus and of menus
    // outside the menu bar are found too.
    for (QAction* action : main->findChildren<QAction*>()) {
        const QVariant key = action->property("captionKey");
        if (key.isValid()) items.append({action, key.toString()});
    }
    return items;
}

// QVERIFY returns without a value, so a helper that uses it has to be void. The file is closed
// when the function ends, so its contents are on disk for the test.
void writeFile(const QString& path, const QByteArray& bytes = "x") {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// Every test runs the program against its own installation with its own copy of the sample book.
// Program state such as gBook, DisplayMode, LanguageName and StudentMode is global, so init() and
// cleanup() have to put it back, and a test must start the program before it uses main().
class TestMenus : public QObject {
    Q_OBJECT

private:
    // Made new in init() for each test and data row, and released in cleanup() after the program
    // has ended.
    std::unique_ptr<TestSupport::InstalledProgram> m_installed;
    // Answers and records the message boxes. Replacing it starts the record again, so boxesOf()
    // counts from the latest one.
    std::unique_ptr<WinAPI::ScriptedBoxes> m_boxes;
    QString m_book;
    // Addresses the program asked to open. The opener is installed once for the whole run, while
    // init() empties this list for each test.
    QList<QUrl> m_opened;

    // Asks for the loaded window at each call instead of keeping a pointer, since the window
    // belongs to one start of the program.
    ORVAAuthorForm* main() const { return ORVAAuthorForm::Loaded(); }

    // The book goes in as a start argument. The second check guards the tests that follow: they
    // use main() and gBook without looking again.
    void startWithBook() {
        QVERIFY(m_installed->Start({m_book}));
        QVERIFY(main() && gBook.Loaded);
    }

    // The book open in authoring, as View > Authoring opens it (the sample book has no
    // author password).
    void startAuthoring() {
        startWithBook();
        // The same command switches both ways. Here the start is in reading, so one choice leads
        // to authoring, and without a password no dialog comes between.
        choose(main()->mnuView, main()->mnuViewMode);
        QVERIFY(!StudentMode && gBook.EditAllowed);
    }

    int boxesOf(BoxKind kind) const {
        int n = 0;
        for (const WinAPI::BoxRequest& box : m_boxes->shown())
            if (box.kind == kind) ++n;
        return n;
    }

private slots:
    void initTestCase() {
        // Switched off before the first start, so no test reads or changes the keyring of the
        // person running it.
        PrefsModule::SetKeyringEnabled(false);
        // Links are recorded and reported as opened, so no browser starts. The captured object
        // outlives the run of its own tests.
        WinAPI::SetUrlOpener([this](const QUrl& url) {
            m_opened << url;
            return true;
        });
    }

    void init() {
        // The reset comes first, so what is set below it is what the test starts with.
        TestSupport::InstalledProgram::ResetState();
        // Mode 3 is the start for every test. The navigation toolbar is hidden in it, and tests
        // that need the toolbar choose mode 0 first.
        DisplayMode = 3;
        m_opened.clear();
        m_installed = std::make_unique<TestSupport::InstalledProgram>();
        // Tests edit the book, clear its path and move files beside it, so they work on a copy.
        m_book = m_installed->CopySampleBook(QStringLiteral("sample.ovx"));
        QVERIFY(m_installed->WritePrefs(m_book, m_book));
        WinAPI::WriteIni(m_installed->Ini(), QStringLiteral("Prefs"), QStringLiteral("BookToOpen"),
                         QStringLiteral("False"));
        m_boxes = std::make_unique<WinAPI::ScriptedBoxes>();
    }

    void cleanup() {
        m_boxes.reset();
        // The program is ended before its installation is released, so it does not lose its files
        // while it still runs.
        TestSupport::InstalledProgram::End();
        m_installed.reset();
        // The language is global and outlives the window. Without this, the tests after a Dutch
        // one would start in Dutch.
        LanguageName = QStringLiteral("EnglishUS");
    }

    // ------------------------------------------------------------------ the tree

    void everyItemIsCaptionedInEachLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << QStringLiteral("EnglishUS");
        QTest::newRow("Dutch") << QStringLiteral("Nederlands");
    }

    void everyItemIsCaptionedInEachLanguage() {
        QFETCH(QString, language);
        startWithBook();
        // The language is changed after the start, so the test covers translating a window that
        // already has its captions.
        LanguageModule::SetLanguage(language, nullptr);
        QCOMPARE(LanguageName, language);

        const auto items = keyedItems(main());
        // An empty list would let the loop below pass without checking anything. The limit makes
        // sure the keys are really found on the actions.
        QVERIFY(items.size() > 100);
        for (const auto& [action, keyName] : items) {
            const auto key = LanguageOA::KeyFromName(keyName);
            // The lookup can fail for a name that is no text key, so it is checked before the key
            // is used.
            QVERIFY2(key, qPrintable(keyName));
            QVERIFY2(!LanguageOA::Text(*key).isEmpty(), qPrintable(keyName));
            QCOMPARE(action->text(), LanguageOA::Text(*key));
        }
        // The hidden menus and never-shown items are translated too.
        QCOMPARE(main()->mnuGrade->actions().at(1)->text(),
                 LanguageOA::Text(TextKey::MenuGradeChoice2));
        // findChild compares names exactly, so the spelling here has to be the one the window
        // gives the action.
        QCOMPARE(main()->findChild<QAction*>(QStringLiteral("mnuParagrahBlockquote"))->text(),
                 LanguageOA::Text(TextKey::MenuParagrahBlockquote));
        // Items without a key keep their design captions in every language.
        QCOMPARE(main()->mnuFileAutoPublish->text(), QStringLiteral("Auto Publish..."));
        QCOMPARE(main()->mnuFileExport2jQuery->text(), QStringLiteral("Export to ORVA5..."));
        QCOMPARE(main()->mnuFlashMode[3]->text(), QStringLiteral("HTML (beta)"));
        QCOMPARE(main()->mnuView1024x768->text(), QStringLiteral("1024 x 768"));
        // The map's keys: "[" zooms in, "]" out.
        QVERIFY(main()->mnuMapperZoomIn->text().contains(QLatin1String("'&['")));
        // In both captions the & makes the bracket the item's mnemonic. A translation has to keep
        // the two together.
        QVERIFY(main()->mnuMapperZoomOut->text().contains(QLatin1String("'&]'")));
        QVERIFY(main()->mnuHelpAbout->text().endsWith(QLatin1String("...")));
        // The language items are the language list, the current one ticked.
        QStringList languages;
        // The order counts as well as the names: choosing a language takes its position in
        // gLanguageList as the position of its item.
        for (QAction* item : main()->mnuViewLanguageID)
            languages << item->text();
        QCOMPARE(languages, gLanguageList);
        // The tick is set when the menu opens, so it is opened again after the change of language.
        open(main()->mnuViewLanguage);
        for (QAction* item : main()->mnuViewLanguageID)
            QCOMPARE(item->isChecked(), item->text() == language);

        // Translating again changes nothing.
        QStringList before;
        for (QAction* action : main()->findChildren<QAction*>())
            before << action->text();
        // Captions must be built from the texts, not from the caption already there. A step that
        // added "..." to the present caption, for instance, would lengthen it at every call and
        // fail here.
        main()->TranslateSelf();
        QStringList after;
        for (QAction* action : main()->findChildren<QAction*>())
            after << action->text();
        QCOMPARE(after, before);
    }

    void theMenuBarHoldsTheMenusInOrderWithTheirKeys() {
        startWithBook();
        QStringList menus;
        // Each entry of the bar has to carry a menu, since its name is read through menu(). The
        // names are compared in order, so a moved or added menu shows as well.
        for (QAction* action : main()->menuBar()->actions())
            menus << action->menu()->objectName();
        QCOMPARE(menus, (QStringList{"mnuFile", "mnuEdit", "mnuView", "mnuMapper", "mnuInsert",
                                     "mnuStyle", "mnuParagraph", "mnuTable", "mnuHelp"}));
        const std::pair<QAction*, QKeySequence> shortcuts[] = {
            {main()->mnuFileSave, QKeySequence(Qt::CTRL | Qt::Key_S)},
            {main()->mnuEditUndo, QKeySequence(Qt::CTRL | Qt::Key_Z)},
            {main()->mnuEditPasteUnformatted, QKeySequence(Qt::CTRL | Qt::Key_T)},
            {main()->mnuViewMode, QKeySequence(Qt::Key_F3)},
            {main()->mnuMapperShowGrid, QKeySequence(Qt::CTRL | Qt::Key_G)},
            {main()->mnuInsertLink, QKeySequence(Qt::CTRL | Qt::Key_L)},
            {main()->mnuStyleBold, QKeySequence(Qt::CTRL | Qt::Key_B)},
        };
        for (const auto& [item, keys] : shortcuts)
            QCOMPARE(item->shortcut(), keys);
        // The existing text commands are the same actions in the menus.
        QVERIFY(main()->mnuEdit->actions().contains(main()->mnuEditCut));
        QVERIFY(main()->mnuTable->actions().contains(main()->mnuTableCreate));
        // Items always disabled.
        QVERIFY(!main()->mnuStyleStrike->isEnabled());
        open(main()->mnuView);
        // The View menu is opened first because its opening rules could enable the item; it must
        // still be disabled after them.
        QVERIFY(!main()->mnuViewWebBrowser->isEnabled());
    }

    // --------------------------------------------------------------- the openers

    void openersFollowTheBookAccessAndMode_data() {
        // The state is set by the test through gBook after the start, except for 0, where the
        // program starts without a book.
        QTest::addColumn<int>("state"); // 0 no book, 1 no access, 2 access without path, 3 with
        // Per display mode 0 ("Original"), 2 ("Flash") and 3 ("HTML (beta)"): Close, About
        // this book (File), Save, Move Unused, Export to HTML, Flash, ePub, Batch Export, Add
        // Page, Find, Scratch Pad, Tree, Authoring, Score, Font, About this book (Help).
        QTest::addColumn<QStringList>("enabled");
        // Read each string from the left in the order above. Without a book Batch Export (the 8th
        // digit) is available in every mode, and mode 2 adds Font (the 15th).
        QTest::newRow("no book") << 0
                                 << QStringList{"0000000100000000", "0000000100000010",
                                                "0000000100000000"};
        // A book open for reading allows closing, both About items and Authoring. Mode 2 adds
        // Score and Font, which gives the last four digits 1111 there and 1001 elsewhere.
        QTest::newRow("no access")
            << 1 << QStringList{"1100000000001001", "1100000000001111", "1100000000001001"};
        // Author access adds Save, Add Page, Find, Scratch Pad and Tree. Moving unused files and
        // the three exports stay off, as the book has no path yet.
        QTest::newRow("never saved")
            << 2 << QStringList{"1110000011111001", "1110000011111111", "1110000011111001"};
        // The path adds digits 4 to 7. Digit 8, Batch Export, is on only when no book is open, so
        // it is 0 here.
        QTest::newRow("saved") << 3
                               << QStringList{"1111111011111001", "1111111011111111",
                                              "1111111011111001"};
    }

    void openersFollowTheBookAccessAndMode() {
        QFETCH(int, state);
        QFETCH(QStringList, enabled);
        if (state == 0) {
            QVERIFY(m_installed->Start());
        } else {
            startWithBook();
            // Access and path are changed directly in the open book. That is enough because the
            // menus read them when they open, not when the book is loaded.
            gBook.EditAllowed = state >= 2;
            if (state == 2) gBook.Path.clear();
        }
        ORVAAuthorForm* m = main();
        // Before the File menu first opens, its exports wait.
        QVERIFY(!m->mnuFileExport2ePub->isEnabled());
        const int modes[] = {0, 2, 3};
        for (int i = 0; i < 3; ++i) {
            // The mode changes before the menus open, as the rules run at opening. One start of
            // the program thus serves all three modes, which also shows that an opener can switch
            // an item off again.
            DisplayMode = modes[i];
            for (QMenu* menu : {m->mnuFile, m->mnuEdit, m->mnuView, m->mnuHelp})
                open(menu);
            // The order of this list is the order of the digits in the data rows. Both have to
            // change together.
            const QAction* items[] = {
                m->mnuFileClose,       m->mnuFileProperties,  m->mnuFileSave,
                m->mnuFileMoveUnused,  m->mnuFileExport2HTML, m->mnuFileExport2Flash,
                m->mnuFileExport2ePub, m->mnuFileExportBatch, m->mnuEditPageAdd,
                m->mnuEditFind,        m->mnuViewScratchPad,  m->mnuViewTree,
                m->mnuViewMode,        m->mnuViewScore,       m->mnuViewfont,
                m->mnuAboutBook,
            };
            QString actual;
            for (const QAction* item : items)
                actual += item->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
            // The mode is added to both sides so that a failure names the mode in which the digits
            // differ.
            QCOMPARE(actual + QStringLiteral(" in mode ") + QString::number(modes[i]),
                     enabled.at(i) + QStringLiteral(" in mode ") + QString::number(modes[i]));
            // The items that follow Export to HTML, and those that follow author access.
            for (const QAction* item : {m->mnuFileAutoPublish, m->mnuFileHTMLReport,
                                        m->mnuFileReviewTemplate, m->mnuFileExport2jQuery})
                QCOMPARE(item->isEnabled(), m->mnuFileExport2HTML->isEnabled());
            // These items are compared with Save rather than given digits of their own. Save
            // itself is checked by the digits above, so the comparison rests on a known value.
            for (const QAction* item :
                 {m->mnuFileSaveAs, m->mnuFileSaveCopy, m->mnuEditPageCopy, m->mnuEditPageDelete,
                  m->mnuEditPageRevert, m->mnuEditPageImport, m->mnuEditFix, m->mnuViewXML})
                QCOMPARE(item->isEnabled(), m->mnuFileSave->isEnabled());
        }
    }

    void theAuthoringMenusComeWithAuthoring() {
        startWithBook();
        // The menus' own actions are asked, because a menu that is not popped up is invisible in
        // any case. The action tells whether it has a place in the menu bar.
        for (QMenu* menu : {main()->mnuInsert, main()->mnuStyle, main()->mnuParagraph,
                            main()->mnuTable, main()->mnuMapper})
            QVERIFY(!menu->menuAction()->isVisible());
        choose(main()->mnuView, main()->mnuViewMode);
        QVERIFY(!StudentMode);
        for (QMenu* menu : {main()->mnuInsert, main()->mnuStyle, main()->mnuParagraph,
                            main()->mnuTable, main()->mnuMapper})
            QVERIFY(menu->menuAction()->isVisible());
        choose(main()->mnuView, main()->mnuViewMode);
        // The second choice goes back to reading, and the map menu, taken as the example, leaves
        // the bar again.
        QVERIFY(!main()->mnuMapper->menuAction()->isVisible());
    }

    void mapperItemsReachTheMap() {
        startWithBook();
        QStringList commands;
        // The map gets the name of the action and its ticked state. The list adds "+" for ticked,
        // so both arguments can be checked in one string.
        ShellHooks::MapperCommand = [&commands](const QString& command, bool checked) {
            commands << command + (checked ? QStringLiteral("+") : QString());
        };
        main()->mnuMapperRebuild->trigger();
        // The item switches over at each trigger: the first reports ticked, the second not ticked.
        // Rebuild carries no tick, so it has no "+".
        main()->mnuMapperBWMode->trigger();
        main()->mnuMapperBWMode->trigger();
        QCOMPARE(commands,
                 (QStringList{"mnuMapperRebuild", "mnuMapperBWMode+", "mnuMapperBWMode"}));
    }

    // ----------------------------------------------------------- the popup menus

    void hiddenMenusAnswerThroughPopupMenuChoice_data() {
        // The answer belongs to the item and not to its place among these rows: Follow answers 2
        // and Edit answers 1.
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("choice");
        QTest::newRow("grade, Maybe") << "mnuGrade"
                                      << "mnuGradeChoice3" << 3;
        QTest::newRow("hot spot, Delete") << "popChoiceMenu"
                                          << "popChoice12" << 12;
        QTest::newRow("link, Follow") << "mnuURLPicker"
                                      << "mnuURLPickerFollow" << 2;
        QTest::newRow("link, Edit") << "mnuURLPicker"
                                    << "mnuURLPickerEdit" << 1;
    }

    // Each menu is shown twice as a control shows it: dismissed, then with the item chosen.
    void hiddenMenusAnswerThroughPopupMenuChoice() {
        QFETCH(QString, menu);
        QFETCH(QString, item);
        QFETCH(int, choice);
        startWithBook();
        // The empty string is the round in which the menu is dismissed. It comes first, so the
        // second round also shows that the menu can be used again afterwards.
        for (const QString& chosen : {QString(), item}) {
            // The controls show the main window's own hidden menus.
            auto shown = menu == QLatin1String("mnuGrade") ? PopupMenus::GradeMenu(main(), 0)
                         : menu == QLatin1String("popChoiceMenu")
                             ? PopupMenus::ChoiceMenu(main(), "\"Target\"", 6)
                             : PopupMenus::URLPickerMenu(main());
            // The holder must give out the window's own menu and not a copy. That menu also has to
            // survive its holder, because the next round looks it up again.
            QCOMPARE(shown.get(), main()->findChild<QMenu*>(menu));
            // Set to 0 before the menu shows, so an answer left from an earlier menu cannot pass
            // for this one. Escape has to leave it at 0.
            PopupMenuChoice = 0;
            // Show() is answered from inside, since it comes back only when the menu has closed.
            // The keys are therefore sent by a timer started beforehand, and the captured locals
            // are still alive when it fires.
            QTimer::singleShot(100, shown.get(), [&] {
                QMenu* up = shown.get();
                if (chosen.isEmpty()) {
                    QTest::keyClick(up, Qt::Key_Escape);
                } else {
                    // Making the item active first lets Return choose it wherever it stands in the
                    // menu, so the test needs no count of arrow keys.
                    up->setActiveAction(up->findChild<QAction*>(chosen));
                    QTest::keyClick(up, Qt::Key_Return);
                }
            });
            PopupMenus::Show(shown.get(), main()->mapToGlobal(QPoint(20, 20)));
            QCOMPARE(PopupMenuChoice, chosen.isEmpty() ? 0 : choice);
        }
    }

    void theNodeMenuListsTheBranches() {
        startWithBook();
        const PopupMenus::Menu menu =
            PopupMenus::NodeMenu(main(), QStringLiteral("Quiz"), {"Follow A", "Follow B"});
        QCOMPARE(menu.get(), main()->mnuNodeRightClick);
        auto* title = menu->findChild<QAction*>(QStringLiteral("mnuNodeTitle"));
        QCOMPARE(title->text(), QStringLiteral("Quiz"));
        // The title is there to be read, so it must not be possible to choose it.
        QVERIFY(!title->isEnabled());
        QMenu* branches = menu->findChild<QMenu*>(QStringLiteral("mnuFollowBranchTop"));
        QCOMPARE(branches->actions().size(), 2);
        QCOMPARE(branches->actions().at(1)->text(), QStringLiteral("Follow B"));
        // The number kept with a branch counts from 1: the second branch, at index 1, carries 2.
        QCOMPARE(branches->actions().at(1)->data().toInt(), 2);
        // Shown again for another node, the menu holds that node's branches only.
        const PopupMenus::Menu again = PopupMenus::NodeMenu(main(), QStringLiteral("End"), {});
        // The submenu found before is still the one in use, with its two old entries gone. Without
        // branches it holds one item and cannot be opened.
        QCOMPARE(branches->actions().size(), 1);
        QVERIFY(!branches->menuAction()->isEnabled());
    }

    // ------------------------------------------------------------ the toolbar

    void gradeAndAnswerWithoutAViewDoNothing() {
        // Grading and revealing need a page view. This test takes the view away but leaves the
        // buttons working, to show that the commands cope without one.
        startWithBook();
        DisplayMode = 0;
        // Without the factory, and with the existing views forgotten, PreviewForm() has nothing to
        // give. Both steps are needed, or a view would still be found or made.
        PropertyManager::SetPreviewFactory({}); // the next start installs it again
        PropertyManager::ForgetViews();
        gCanGrade = true;
        gCanReveal = true;
        // Carries the two flags over to the buttons. On disabled buttons trigger() would do
        // nothing, and the checks below would pass for the wrong reason.
        A_Utils::UpdateNavButtons();
        QVERIFY(!PropertyManager::PreviewForm());
        // A value other than 0, so both a further attempt (3) and a reset (0) would show in the
        // check.
        A_Utils::SetGradeAttempts(2);
        main()->ToolbarButton(QStringLiteral("GradeButton"))->trigger();
        main()->ToolbarButton(QStringLiteral("RevealButton"))->trigger();
        QCOMPARE(gGradeAttempts, 2);
        QVERIFY(!gAnswerRevealed);
        // The editors start grading afresh through the installed hook.
        gGraded = true;
        // Going through the hook has to reach the same counter that A_Utils reads, and it clears
        // gGraded along with it.
        PropertyManager::Hooks().SetGradeAttempts(0);
        QCOMPARE(A_Utils::GradeAttempts(), 0);
        QVERIFY(!gGraded);
    }

    void theBackDropDownGoesBackSeveralPagesAtOnce() {
        startWithBook();
        // Mode 0 is the one with the navigation toolbar; the start in mode 3 hides it.
        choose(main()->mnuView, main()->mnuFlashMode[0]);
        // The book starts on Contents, so four more pages give four entries to go back to.
        // Contents and Quiz come twice, to show that repeated pages are kept as separate entries.
        for (const char* page : {"Intro", "Quiz", "Contents", "Quiz"})
            A_Utils::GotoPage(QLatin1String(page), true);
        // The newest entry comes first and the page on show, Quiz, is not in the list.
        QCOMPARE(A_Utils::History(), (QStringList{"Contents", "Quiz", "Intro", "Contents"}));
        QAction* back = main()->ToolbarButton(QStringLiteral("PriorButton"));
        QVERIFY(back->isEnabled());
        QMenu* pages = back->menu<QMenu*>();
        QVERIFY(pages);
        QStringList listed;
        for (QAction* item : pages->actions())
            listed << item->text();
        // The items stand in the order of the history, so an item's position tells how many
        // entries to drop.
        QCOMPARE(listed, A_Utils::History());
        // The third item: the three newest entries go, and its page shows.
        pages->actions().at(2)->trigger();
        // Lets work that the item has posted run before the page is looked at.
        QCoreApplication::processEvents();
        QCOMPARE(gCurrentPageName, QStringLiteral("Intro"));
        // Of Contents, Quiz, Intro, Contents the first three are gone: the two that were skipped
        // and Intro itself, which is now the current page.
        QCOMPARE(A_Utils::History(), QStringList{"Contents"});
        // Back on the toolbar takes the last one.
        back->trigger();
        QCOMPARE(gCurrentPageName, QStringLiteral("Contents"));
        // The history is empty now, so there is nowhere left to go back to.
        QVERIFY(!back->isEnabled());
    }

    void displayModeHoldsForThisRunAndTheToolbarFollowsAtOnce() {
        startWithBook();
        QVERIFY(!main()->NavToolBar->isVisible());
        choose(main()->mnuView, main()->mnuFlashMode[0]);
        QCOMPARE(DisplayMode, 0);
        QCOMPARE(m_boxes->shown().last().text, LanguageOA::Text(TextKey::DisplayModeThisRun));
        QVERIFY(main()->NavToolBar->isVisible());
        // The position in mnuFlashMode is the mode number itself, so index 2 gives DisplayMode 2.
        choose(main()->mnuView, main()->mnuFlashMode[2]);
        QCOMPARE(DisplayMode, 2);
        QVERIFY(!main()->NavToolBar->isVisible());
        // Hiding the toolbar is not enough: its buttons are disabled too.
        QVERIFY(!main()->ToolbarButton(QStringLiteral("ContentsButton"))->isEnabled());
        open(main()->mnuView);
        QVERIFY(main()->mnuFlashMode[2]->isChecked());
        // Score goes with mode 2, as in the table of the openers above.
        QVERIFY(main()->mnuViewScore->isEnabled());
    }

    void choosingALanguageTranslatesTheMenus() {
        startWithBook();
        const int dutch = int(gLanguageList.indexOf(QStringLiteral("Nederlands")));
        // indexOf gives -1 for a missing language, so this has to be checked before the value
        // serves as an index.
        QVERIFY(dutch >= 0);
        choose(main()->mnuViewLanguage, main()->mnuViewLanguageID[dutch]);
        QCOMPARE(LanguageName, QStringLiteral("Nederlands"));
        // Text() answers in the current language, so these comparisons hold only if the menus were
        // translated when the language changed.
        QCOMPARE(main()->mnuFile->title(), LanguageOA::Text(TextKey::MenuFile));
        QCOMPARE(main()->mnuEditPageAdd->text(), LanguageOA::Text(TextKey::MenuEditPageAdd));
        open(main()->mnuViewLanguage);
        QVERIFY(main()->mnuViewLanguageID[dutch]->isChecked());
    }

    // ---------------------------------------------------------------- commands

    void moveUnusedFilesMovesOnlyTheListedFiles_data() {
        // The two columns are independent in the test, though no row combines a missing folder
        // with the answer No.
        QTest::addColumn<bool>("firstFolderMissing");
        QTest::addColumn<bool>("confirm");
        QTest::newRow("moved") << false << true;
        QTest::newRow("a missing folder is asked again") << true << true;
        QTest::newRow("No moves nothing") << false << false;
    }

    void moveUnusedFilesMovesOnlyTheListedFiles() {
        QFETCH(bool, firstFolderMissing);
        QFETCH(bool, confirm);
        startAuthoring();
        const QString folder = m_installed->Books();
        // Three files lie beside the book. The page changed below uses a.gif, so b.gif and c.wav
        // are the two unused ones.
        for (const char* name : {"a.gif", "b.gif", "c.wav"})
            writeFile(folder + QLatin1Char('/') + QLatin1String(name));
        const QString target = m_installed->Root() + QStringLiteral("/unused");
        QVERIFY(QDir().mkpath(target));
        // A page other than the one being edited shows a.gif; the link checker finds it in use.
        const int other = gCurrentPageIndex == 1 ? 2 : 1;
        // The page is read into a record, given its picture and written back as text, so the link
        // checker meets it in the form the book itself holds.
        PageRecord shows = BookManager::ParsePage(gBook.Page(other).Name, gBook.Page(other).Text);
        shows.PictureFile = QStringLiteral("a.gif");
        gBook.Page(other).Text = BookManager::PageToText(shows);
        const QString missing = m_installed->Root() + QStringLiteral("/nowhere");
        // The answer is arranged before the command runs, because the dialog holds up the command
        // until it is closed.
        WhenModalShows<InputStringForm>([=](InputStringForm* ask) {
            QCOMPARE(ask->Text1->text(), BookFileReferences::UnusedFilesFolder(gBook));
            if (firstFolderMissing) {
                // Arranged before OK is pressed below: that press is what brings the second
                // question, and it has to find its answer waiting.
                WhenModalShows<InputStringForm>([=](InputStringForm* again) {
                    // The folder that was refused is offered again, now with a slash at its end,
                    // so it can be corrected instead of typed anew.
                    QCOMPARE(again->Text1->text(), missing + QLatin1Char('/'));
                    again->Text1->setText(target);
                    TestSupport::Press(again->cmdOK);
                });
            }
            ask->Text1->setText(firstFolderMissing ? missing : target);
            TestSupport::Press(ask->cmdOK);
        });
        // The old boxes are released first. Assigning directly would build the new ones while the
        // old still exist, and the old ones' destructor would then run last.
        m_boxes.reset();
        m_boxes = std::make_unique<WinAPI::ScriptedBoxes>([confirm](const WinAPI::BoxRequest& box) {
            if (box.kind == BoxKind::YesNo) return confirm ? BoxAnswer::Yes : BoxAnswer::No;
            return BoxAnswer::Ok;
        });
        choose(main()->mnuFile, main()->mnuFileMoveUnused);

        // A missing folder is told, and so is what moved.
        QCOMPARE(boxesOf(BoxKind::Info), (firstFolderMissing ? 1 : 0) + (confirm ? 1 : 0));
        // The boxes are recorded in order, so a missing folder puts its message at 0 and moves the
        // question to 1.
        const WinAPI::BoxRequest& ask = m_boxes->shown().at(firstFolderMissing ? 1 : 0);
        QCOMPARE(ask.kind, BoxKind::YesNo);
        QVERIFY(ask.text.contains(QLatin1String("b.gif")));
        // The word shows that both unused files are named in the question, joined as in a
        // sentence.
        QVERIFY(ask.text.contains(LanguageOA::Text(TextKey::And)));
        QVERIFY(ask.text.contains(target + QLatin1Char('/')));
        QVERIFY(QFile::exists(folder + QStringLiteral("/a.gif")));
        for (const char* name : {"b.gif", "c.wav"}) {
            // A move has to take the file from one folder and bring it to the other. Checking both
            // places tells it from a copy and from a loss.
            QCOMPARE(QFile::exists(folder + QLatin1Char('/') + QLatin1String(name)), !confirm);
            QCOMPARE(QFile::exists(target + QLatin1Char('/') + QLatin1String(name)), confirm);
        }
        // The check runs again after a move: nothing is left unused.
        UC_Navigator* navigator = UC_Navigator::Loaded();
        QVERIFY(navigator && navigator->LinkChecker());
        // After No the two files are still listed as unused. Had a.gif not been found in use, this
        // would be 3.
        QCOMPARE(navigator->LinkChecker()->UnusedMediaFiles().size(), confirm ? 0 : 2);
    }

    void moveUnusedFilesNeedsASavedBook() {
        startAuthoring();
        const QString folder = m_installed->Books();
        writeFile(folder + QStringLiteral("/b.gif"));
        gBook.Path.clear();
        // Triggered without opening the File menu, since its opening rules would disable the item
        // for a book without a path.
        main()->mnuFileMoveUnused->trigger();
        // Nothing is asked and nothing moves.
        QVERIFY(m_boxes->shown().isEmpty());
        QVERIFY(QFile::exists(folder + QStringLiteral("/b.gif")));
    }

    void theEPubCommandOpensOnlyAWrittenBook_data() {
        QTest::addColumn<bool>("written");
        QTest::newRow("written") << true;
        QTest::newRow("nothing written") << false;
    }

    void theEPubCommandOpensOnlyAWrittenBook() {
        QFETCH(bool, written);
        startAuthoring();
        const QString epub = m_installed->Book(QStringLiteral("sample.epub"));
        QString baseName;
        QString contact;
        // The hook gives back the path whether or not it wrote the file, so the command has to
        // look for the file itself before opening it.
        ShellHooks::ExportEPub = [&](CStatusLog& log, const QString& base, const QString& email) {
            baseName = base;
            contact = email;
            log.Message(QStringLiteral("writing"));
            if (written) writeFile(epub);
            return epub;
        };
        WinAPI::WriteIni(m_installed->Ini(), QStringLiteral("Links"), QStringLiteral("EPubContact"),
                         QStringLiteral("desk@school.example"));
        // The File menu is opened before its submenu because its opening rules are what enables
        // the exports; until then they are off.
        open(main()->mnuFile);
        choose(main()->mnuFileExport, main()->mnuFileExport2ePub);
        // The exporter gets the book's name without folder and extension, so it can add its own.
        QCOMPARE(baseName, QStringLiteral("sample"));
        QCOMPARE(contact, QStringLiteral("desk@school.example"));
        QCOMPARE(m_opened.size(), written ? 1 : 0);
        // A book that was not written is told in the log, which stays for the author.
        StatusLogForm* window = StatusLogForm::Instance();
        // The log is visible in both cases. What differs is the closing line, which appears only
        // when no file was found.
        QVERIFY(window && window->isVisible());
        const QString told = Strings::PrintF(LanguageOA::Text(TextKey::EPubNotWritten), gBook.Path);
        QVERIFY(window->LogText().contains(QLatin1String("writing")));
        QCOMPARE(window->LogText().contains(told), !written);
        if (written) QCOMPARE(m_opened.first(), QUrl::fromLocalFile(epub));
    }

    void exportWizardsDisableTheWindowWhileTheyShow() {
        startAuthoring();
        // Enables the exports, which the direct triggers below depend on.
        open(main()->mnuFile);
        // When no wizard window comes back the window stays usable.
        ShellHooks::ShowExportWizard = [](ShellHooks::ExportWizard) -> QWidget* { return nullptr; };
        main()->mnuFileExport2HTML->trigger();
        QVERIFY(main()->isEnabled());
        QList<ShellHooks::ExportWizard> asked;
        QWidget wizard;
        ShellHooks::ShowExportWizard = [&](ShellHooks::ExportWizard kind) -> QWidget* {
            // The kind is recorded because several export items share this one hook; the value is
            // what tells them apart.
            asked << kind;
            return &wizard;
        };
        main()->mnuFileExport2jQuery->trigger();
        QCOMPARE(asked, QList<ShellHooks::ExportWizard>{ShellHooks::ExportWizard::JQuery});
        QVERIFY(!main()->isEnabled());
        // No wizard closes here to give the window back, so the test enables it itself and leaves
        // it usable for cleanup().
        main()->setEnabled(true);
    }

    void versionPageAndLogoOpenTheirSettings() {
        startWithBook();
        main()->mnuHelpVersion->trigger();
        QCOMPARE(m_opened.size(), 1);
        QCOMPARE(m_opened.first().path(), QStringLiteral("/content/orva-author-download"));
        // The running version goes along in the address, so the expected value comes from the
        // program and not from a fixed text.
        QCOMPARE(QUrlQuery(m_opened.first()).queryItemValue(QStringLiteral("userversion")),
                 WinAPI::VersionString());
        // The settings are written while the program runs and count at the next command, so they
        // have to be read at each use and not kept from the start.
        WinAPI::WriteIni(m_installed->Ini(), QStringLiteral("Links"),
                         QStringLiteral("VersionPageHost"), QStringLiteral("https://host.example"));
        WinAPI::WriteIni(m_installed->Ini(), QStringLiteral("Links"), QStringLiteral("LogoAddress"),
                         QStringLiteral("https://logo.example/"));
        main()->mnuHelpVersion->trigger();
        QCOMPARE(m_opened.last().host(), QStringLiteral("host.example"));
        QTest::mouseClick(main()->cmdORVALogo, Qt::LeftButton);
        QCOMPARE(m_opened.last(), QUrl(QStringLiteral("https://logo.example/")));
    }

    void cutAndCopyServeThePageTreeWhenNoFieldHasTheFocus() {
        PropertyManager::InstallHooks(); // the editing commands, as the program's entry does
        startAuthoring();
        QStringList run;
        // The page tree is said to have the focus. Together with NoEditorFocused() below, this
        // leaves it as the one place where Cut and Copy can go.
        ShellHooks::NavigatorTreeFocused = [] { return true; };
        ShellHooks::NavigatorPageDelete = [&run] { run << QStringLiteral("delete"); };
        ShellHooks::NavigatorPageCopy = [&run] { run << QStringLiteral("copy"); };
        HTMLEditModule::NoEditorFocused();
        open(main()->mnuEdit);
        QVERIFY(main()->mnuEditCut->isEnabled());
        // Paste stays off: with the tree in focus the menu offers Cut and Copy.
        QVERIFY(!main()->mnuEditPaste->isEnabled());
        main()->mnuEditCut->trigger();
        main()->mnuEditCopy->trigger();
        // For the tree, Cut means deleting the page and Copy means copying it, each called once
        // and in the order of the two commands.
        QCOMPARE(run, (QStringList{"delete", "copy"}));
    }

    // -------------------------------------------------------------- file drop

    void aDroppedFileOpensOnlyWhenItIsABook_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("openAfter");
        // The name expected afterwards is also what tells the test whether an error box is due:
        // the old book stays only when the drop was refused.
        QTest::newRow("a text file keeps the book") << QStringList{"notes.txt"} << "sample.ovx";
        QTest::newRow("only the first of several opens")
            << QStringList{"other.ovx", "third.ovx"} << "other.ovx";
    }

    void aDroppedFileOpensOnlyWhenItIsABook() {
        QFETCH(QStringList, files);
        QFETCH(QString, openAfter);
        startWithBook();
        QList<QUrl> urls;
        for (const QString& name : files) {
            const QString path = m_installed->Book(name);
            // Both dropped books really exist, so the second is passed over for its place in the
            // list and not because it is missing.
            if (name.endsWith(QLatin1String(".ovx")))
                m_installed->CopySampleBook(name);
            else
                writeFile(path, "plain text");
            urls << QUrl::fromLocalFile(path);
        }
        QMimeData data;
        data.setUrls(urls);
        // As the window system brings a drag: it enters, then the files are dropped.
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(main(), &enter);
        // A window that does not accept the drag gets no drop from the window system, so this is
        // checked before the drop is sent.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(main(), &drop);
        // Lets the opening finish and then clears objects waiting for deletion, so the checks see
        // the final book and not a change still under way.
        QCoreApplication::processEvents();
        FlushDeletes();
        QVERIFY(gBook.Loaded);
        QCOMPARE(QFileInfo(gBook.Path).fileName(), openAfter);
        // The refused text file is told in one error box; opening a book by dropping it shows
        // none.
        QCOMPARE(boxesOf(BoxKind::Error), openAfter == QLatin1String("sample.ovx") ? 1 : 0);
    }
};

// Creates the QApplication that the menus, dialogs and events need, and runs the tests in the
// order of their declaration.
QTEST_MAIN(TestMenus)
#include "tst_menus.moc"
