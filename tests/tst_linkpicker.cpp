// The link picker as its callers open it (the link field of a next page, a rich text link,
// a hot spot): the trees a caller may use, typed completion, pages made on the spot, web
// and book addresses, Remove, and the addresses given back exactly as chosen; the link
// field with its link menu; the lesson picker.
#include "book/BookManager.h"
#include "book/LessonInfoModule.h"
#include "editors/LessonPickerForm.h"
#include "editors/NextPagePicker.h"
#include "editors/PageEditors.h"
#include "editors/PageTypePicker.h"
#include "editors/PickURL.h"
#include "foundation/PrefsModule.h"
#include "foundation/WinAPI.h"
#include "richtext/PrettyText.h"
#include "richtext/RichTextHooks.h"
#include "shell/A_Utils.h"
#include "shell/InputStringForm.h"
#include "shell/PopupMenus.h"
#include "shell/ShellHooks.h"
#include "tests/EditingShell.h"
#include "tests/LinkBook.h"
#include "tests/ModalDialogs.h"
#include "tests/TestFiles.h"
#include "tests/TestProgramFolder.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using TestSupport::WhenModalShows;

namespace {

// Two lessons share the category Math, so three lines give two groups. The first column is the
// lesson's address, the second its title, the third its folder and the fifth its category, as the
// tests below look them up.
const char kLessonList[] = "ABC101,Algebra,algebra,Other Tool,Math,,,,Math\r\n"
                           "BOOK1,A book lesson,books,ORVA Author,Math,,,,Math\r\n"
                           "GEO1,Maps,geo,Other Tool,Geography,,,,Geography\r\n";

// The iterator goes depth first and includes closed branches, so a category comes right before its
// lessons and the list can be compared in one go.
QStringList nodeTexts(QTreeWidget* tree) {
    QStringList texts;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        texts << (*it)->text(0);
    return texts;
}

// Takes the first node with exactly this text, letter case included, and returns null if there is
// none. Several tests rely on the null to show that a name is not in the tree.
QTreeWidgetItem* nodeOf(QTreeWidget* tree, const QString& text) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0) == text) return *it;
    return nullptr;
}

// Clicks a node as the author does: its tab first, then the node.
void clickNode(PickURL* form, int tree, QTreeWidgetItem* node) {
    // A missing node ends this helper alone; the caller's action goes on after it.
    QVERIFY(node);
    // Trees are numbered from 1 and tab pages from 0. The tab has to be in front before the click,
    // as an item in a hidden tree has no place on the screen.
    form->URLTab->setCurrentIndex(tree - 1);
    QTreeWidget* widget = form->URLTree(tree);
    widget->scrollToItem(node);
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {},
                      widget->visualItemRect(node).center());
}

void press(QPushButton* button) {
    // A click on a hidden or disabled button would do nothing and leave the dialog waiting. The
    // two checks name that cause, and they also let tests use press as proof that a button is
    // ready.
    QVERIFY(button->isVisible());
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

// Runs the modal picker by arming an action first and then making the call that blocks. The
// program folder and the recorder for started programs are set up once; before each test the shell
// starts afresh with the small book opened at Intro. Actions often arm further actions for the
// questions that their own clicks bring up, so the code of a test does not run from top to bottom.
class TestLinkPicker : public QObject {
    Q_OBJECT

    QTemporaryDir m_program;
    EditingShell m_shell;
    // Each started program is one entry, its name and arguments joined with bars. A test can thus
    // check how many programs started and how the arguments were split.
    QStringList m_started;

    // Opens the picker as a caller does; the action runs while it shows and must close it.
    bool pick(QString& url, int filter, bool canRemove, std::function<void(PickURL*)> action) {
        // The action has to be armed before the call, since GetURL returns only once the dialog
        // has closed. The result is true if the address was changed, which is not the same as OK
        // having been pressed.
        WhenModalShows<PickURL>(std::move(action));
        return PickURL::GetURL(url, filter, canRemove);
    }

    // Answers the one-line question that opens next with the text.
    static void answerNextQuestion(const QString& text) {
        // The text is captured by value because the action runs after this function has returned.
        // Call it just before the click that brings up the question.
        WhenModalShows<InputStringForm>([text](InputStringForm* ask) {
            ask->Text1->setText(text);
            press(ask->cmdOK);
        });
    }

private slots:
    void initTestCase() {
        QVERIFY(UseProgramFolder(m_program));
        PrefsModule::SetKeyringEnabled(false);
        LanguageModule::InitLanguageModule();
        // The lesson list and the runner must lie in the program folder: the Lessons tree is read
        // from the first, and the lesson picker starts the second.
        TestFiles::writeBytes(m_program.filePath(QStringLiteral("lessoninfo.txt")), kLessonList);
        TestFiles::writeBytes(m_program.filePath(QStringLiteral("orvarun")), "runner");
        // Records the call and reports success, so following a link or starting a lesson launches
        // nothing during the run.
        WinAPI::SetProgramStarter([this](const QString& name, const QStringList& arguments) {
            m_started << (QStringList{name} + arguments).join(QLatin1Char('|'));
            return true;
        });
    }

    void init() {
        // This runs before each data row too, so pages made or renamed by one test are gone in the
        // next, and m_started holds just the current test's starts.
        m_shell.startWithPageEditors();
        EditingShell::openBook(LinkBook::rows());
        A_Utils::GotoPageRow(LinkBook::Intro, false);
        m_started.clear();
    }

    void cleanup() { m_shell.stop(); }

    // ---- what a caller may pick ----

    void theFilterDecidesTheTreesAndTheTabShown_data() {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QVector<bool>>("enabled"); // trees 1 to 5
        QTest::addColumn<int>("tab");               // shown, from 1; 0 = not checked
        QTest::addColumn<QString>("selected");      // the bold node
        QTest::addColumn<QString>("box");
        // Filter 3 opens all five trees. The rows show the other steps: 1 leaves the pages alone,
        // and 2 adds the pop-ups.
        const QVector<bool> all{true, true, true, true, true};
        QTest::newRow("pages only")
            << 1 << QString() << QVector<bool>{true, false, false, false, false} << 0 << QString()
            << QString();
        QTest::newRow("pages and pop-ups, no address, open on the pop-ups")
            << 2 << QString() << QVector<bool>{true, true, false, false, false} << 2 << QString()
            << QString();
        QTest::newRow("a page keeps its case and blank")
            << 3 << "jump://Intro 2" << all << 1 << "Intro 2"
            << "Intro 2";
        QTest::newRow("a pop-up page") << 3 << "popup://Tip" << all << 2 << "Tip"
                                       << "Tip";
        // The tree leaves the scheme out while the box shows the address in full; capitals in host
        // and path stay as they are.
        QTest::newRow("a web address from the book")
            << 3 << "http://www.Example.org/Path" << all << 3 << "www.Example.org/Path"
            << "http://www.Example.org/Path";
        // A lesson's node shows its title, "Maps", which the list gives for the address GEO1.
        QTest::newRow("an installed lesson") << 3 << "lesson://GEO1" << all << 5 << "Maps"
                                             << "lesson://GEO1";
    }

    void theFilterDecidesTheTreesAndTheTabShown() {
        QFETCH(int, filter);
        QFETCH(QString, url);
        QFETCH(QVector<bool>, enabled);
        QFETCH(int, tab);
        QFETCH(QString, selected);
        QFETCH(QString, box);
        // GetURL works on the string it is given, so a copy goes in and the row's own address
        // stays for the comparison at the end.
        QString address = url;
        const bool changed = pick(address, filter, false, [&](PickURL* form) {
            for (int tree = 1; tree <= 5; ++tree)
                QCOMPARE(form->URLTree(tree)->isEnabled(), enabled[tree - 1]);
            if (tab) QCOMPARE(form->URLTab->currentIndex() + 1, tab);
            QCOMPARE(form->SelectedNode() ? form->SelectedNode()->text(0) : QString(), selected);
            // Rows without an address select no node, hence the test for null before reading the
            // font.
            if (form->SelectedNode()) QVERIFY(form->SelectedNode()->font(0).bold());
            QCOMPARE(form->txtURL->text(), box);
            // Without an address there is nothing to accept and OK is disabled, which is why those
            // rows have to leave through Cancel.
            QCOMPARE(form->cmdOK->isEnabled(), !url.isEmpty());
            QVERIFY(!form->cmdRemove->isVisible());
            press(url.isEmpty() ? form->cmdCancel : form->cmdOK);
        });
        // OK on the address given changes nothing.
        QVERIFY(!changed);
        QCOMPARE(address, url);
    }

    void theTreesHoldTheBooksPagesAndLinks() {
        QString address;
        pick(address, 3, false, [](PickURL* form) {
            // The action node comes first in each tree that has one. Pop-up pages such as Tip are
            // kept out of the pages tree and appear in their own.
            QCOMPARE(nodeTexts(form->URLTree(PickURL::Pages)),
                     QStringList({"<New page...>", "Contents", "Intro", "Intro 2", "Quiz"}));
            QCOMPARE(nodeTexts(form->URLTree(PickURL::Popups)),
                     QStringList({"<New popup page...>", "Tip"}));
            QCOMPARE(nodeTexts(form->URLTree(PickURL::Web)),
                     QStringList({"<New web address...>", "www.Example.org/Path"}));
            // Lessons keep the order of the list: "Algebra" stands before "A book lesson", and
            // Math before Geography, which sorting by name would turn round.
            QCOMPARE(nodeTexts(form->URLTree(PickURL::Lessons)),
                     QStringList({"Math", "Algebra", "A book lesson", "Geography", "Maps"}));
            QCOMPARE(form->ActionNode(PickURL::Pages)->foreground(0).color(), QColor(Qt::blue));
            press(form->cmdCancel);
        });
    }

    // No list of installed lessons comes with the program: then the Lessons tab is empty
    // and nothing is said. Only a list that is there and cannot be read is told.
    void theLessonListIsOptional_data() {
        QTest::addColumn<bool>("unreadable");
        QTest::addColumn<int>("boxes");
        QTest::newRow("a fresh installation") << false << 0;
        QTest::newRow("a list that cannot be read") << true << 1;
    }

    void theLessonListIsOptional() {
        QFETCH(bool, unreadable);
        QFETCH(int, boxes);
        const QString list = m_program.filePath(QStringLiteral("lessoninfo.txt"));
        // The list is shared by all tests, so a destructor puts it back even when a QVERIFY leaves
        // the function early. The path may be a folder by then, and it has to be removed before a
        // file of that name can be written.
        struct PutBack {
            QString list;
            ~PutBack() {
                QDir(list).removeRecursively();
                TestFiles::writeBytes(list, kLessonList);
            }
        } putBack{list};
        QVERIFY(QFile::remove(list));
        // A folder where the file belongs cannot be read, whoever runs the test.
        if (unreadable) QVERIFY(QDir().mkpath(list + QStringLiteral("/sub")));
        // Collects the boxes of both openings, since it lives outside the loop.
        WinAPI::ScriptedBoxes shown;
        // The picker opens twice, yet the unreadable list expects one box in total: the message
        // must not come back with the second opening.
        for (int opening = 1; opening <= 2; ++opening) {
            QString address;
            pick(address, 3, false, [](PickURL* form) {
                QCOMPARE(form->URLTree(PickURL::Lessons)->topLevelItemCount(), 0);
                press(form->cmdCancel);
            });
        }
        QCOMPARE(shown.shown().size(), boxes);
        if (boxes)
            QCOMPARE(shown.shown().first().text, LanguageOA::Text(TextKey::ErrMissingLessonInfo));
    }

    // ---- typing ----

    void typingCompletesAPageNameAndSelectsTheTail() {
        QString address;
        const bool changed = pick(address, 1, false, [](PickURL* form) {
            // Typing starts a timer, and the lookup happens when it runs out. Until then OK is
            // disabled, so a half-typed "Qu" cannot be taken.
            QTest::keyClicks(form->txtURL, QStringLiteral("Qu"));
            QVERIFY(form->LookupTimer->isActive());
            QCOMPARE(form->LookupTimer->interval(), PickURL::LookupMilliseconds);
            QVERIFY(!form->cmdOK->isEnabled());
            QTRY_VERIFY(!form->LookupTimer->isActive());
            QCOMPARE(form->txtURL->text(), QStringLiteral("Quiz"));
            // The two letters the author typed stay unselected and the added "iz" is selected, so
            // that further typing overwrites the guess.
            QCOMPARE(form->txtURL->selectedText(), QStringLiteral("iz"));
            QCOMPARE(form->SelectedNode()->text(0), QStringLiteral("Quiz"));
            QVERIFY(form->cmdOK->isEnabled());
            // The next key replaces the completed tail.
            QTest::keyClicks(form->txtURL, QStringLiteral("e"));
            // "Quiz" with "iz" selected becomes "Que" on the key e.
            QCOMPARE(form->txtURL->text(), QStringLiteral("Que"));
            QTRY_VERIFY(!form->LookupTimer->isActive());
            QVERIFY(!form->cmdOK->isEnabled()); // nothing completes "Que"
            // Backspace turns "Que" into "Qu", and the i then makes "Qui", which the lookup
            // completes to "Quiz" again. A failed lookup must not stop later ones.
            QTest::keyClick(form->txtURL, Qt::Key_Backspace);
            QTest::keyClicks(form->txtURL, QStringLiteral("i"));
            QTRY_COMPARE(form->txtURL->text(), QStringLiteral("Quiz"));
            press(form->cmdOK);
        });
        QVERIFY(changed);
        QCOMPARE(address, QStringLiteral("jump://Quiz"));
    }

    void aTypedPopupNameGivesAPopupAddress() {
        QString address = QStringLiteral("jump://Quiz");
        const bool changed = pick(address, 3, false, [](PickURL* form) {
            // Selecting the old name first lets the typed one replace it instead of being inserted
            // into it.
            form->txtURL->selectAll();
            QTest::keyClicks(form->txtURL, QStringLiteral("Tip"));
            QTRY_VERIFY(form->cmdOK->isEnabled());
            press(form->cmdOK);
        });
        QVERIFY(changed);
        // The address began as a page link. The kind follows the tree in which the typed name was
        // found, not the address the picker was opened with.
        QCOMPARE(address, QStringLiteral("popup://Tip"));
    }

    // ---- the result ----

    void removeGivesAnEmptyAddress() {
        QString address = QStringLiteral("jump://Quiz");
        // Remove counts as a change, so the caller gets true together with an empty string; a
        // cancelled picker gives false and leaves the string alone.
        QVERIFY(pick(address, 3, true, [](PickURL* form) { press(form->cmdRemove); }));
        QCOMPARE(address, QString());
    }

    // Only OK changes the link: every other way out leaves it as it was, even after the
    // author chose another page.
    void everyWayOutButOKKeepsTheAddress_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("Escape in the address box") << "escape";
        QTest::newRow("Escape in a tree") << "escape in tree";
        QTest::newRow("the close box") << "close box";
    }

    void everyWayOutButOKKeepsTheAddress() {
        QFETCH(QString, way);
        QString address = QStringLiteral("jump://Quiz");
        QVERIFY(!pick(address, 3, true, [&](PickURL* form) {
            // Another page is chosen first, so there is a pending choice that a wrong way out
            // could write back.
            clickNode(form, PickURL::Pages, nodeOf(form->URLTree(PickURL::Pages), "Intro 2"));
            QCOMPARE(form->txtURL->text(), QStringLiteral("Intro 2"));
            if (way == QLatin1String("cancel"))
                press(form->cmdCancel);
            else if (way == QLatin1String("escape"))
                QTest::keyClick(form->txtURL, Qt::Key_Escape);
            else if (way == QLatin1String("escape in tree"))
                QTest::keyClick(form->URLTree(PickURL::Pages), Qt::Key_Escape);
            else
                form->close();
            // Checked inside the action, while the dialog object still exists: each of the four
            // ways must have closed it by itself.
            QVERIFY(!form->isVisible());
        }));
        QCOMPARE(address, QStringLiteral("jump://Quiz"));
    }

    // Enter on a node takes its address as OK would; Enter on an action node only acts.
    void enterOnANodeTakesIt() {
        QString address = QStringLiteral("jump://Quiz");
        QVERIFY(pick(address, 3, false, [](PickURL* form) {
            // The constants for the trees count from 1, so one is taken off for the tab index.
            form->URLTab->setCurrentIndex(PickURL::Popups - 1);
            QTreeWidget* tree = form->URLTree(PickURL::Popups);
            tree->setFocus();
            // A tree with no current node takes any movement key to its first node, and only a
            // focused active window gets one on focus; Home makes the start the same everywhere.
            QTest::keyClick(tree, Qt::Key_Home);
            // Home reaches the action node at the top; End then moves to Tip, the last node, so
            // that Enter falls on a page and not on the action.
            QTest::keyClick(tree, Qt::Key_End);
            QCOMPARE(tree->currentItem()->text(0), QStringLiteral("Tip"));
            QTest::keyClick(tree, Qt::Key_Return);
            // Left open, the picker would wait for ever.
            if (form->isVisible()) press(form->cmdCancel);
        }));
        QCOMPARE(address, QStringLiteral("popup://Tip"));
    }

    void aNodeChosenGivesItsAddressAsWritten() {
        QString address = QStringLiteral("jump://Quiz");
        QVERIFY(pick(address, 3, false, [](PickURL* form) {
            clickNode(form, PickURL::Pages, nodeOf(form->URLTree(PickURL::Pages), "Intro 2"));
            QCOMPARE(form->SelectedNode()->text(0), QStringLiteral("Intro 2"));
            // The bold mark must move with the choice; the node of the old address loses it.
            QVERIFY(!nodeOf(form->URLTree(PickURL::Pages), "Quiz")->font(0).bold());
            press(form->cmdOK);
        }));
        QCOMPARE(address, QStringLiteral("jump://Intro 2"));
    }

    void aWebAddressChangedInLetterCaseCounts() {
        QString address = QStringLiteral("http://www.Example.org/Path");
        QVERIFY(pick(address, 3, true, [](PickURL* form) {
            // The new text differs from the old one in a single letter's case. The path of a web
            // address can depend on case, so the picker has to report a change where a comparison
            // without case would see none.
            form->txtURL->setText(QStringLiteral("http://www.Example.org/path"));
            press(form->cmdOK);
        }));
        QCOMPARE(address, QStringLiteral("http://www.Example.org/path"));
    }

    void aNewWebAddressTakesHttpWithoutAScheme_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("address");
        QTest::newRow("no scheme") << "www.x.org"
                                   << "http://www.x.org";
        // An address with a scheme is left as typed, including the capital and the blank, which is
        // not turned into an escape.
        QTest::newRow("its own scheme") << "https://a.example/B c"
                                        << "https://a.example/B c";
    }

    void aNewWebAddressTakesHttpWithoutAScheme() {
        QFETCH(QString, typed);
        QFETCH(QString, address);
        QString url;
        QVERIFY(pick(url, 3, false, [&](PickURL* form) {
            // The answer is armed before the click, because the click on the action node opens the
            // question and does not return until it is closed.
            answerNextQuestion(typed);
            clickNode(form, PickURL::Web, form->ActionNode(PickURL::Web));
            QCOMPARE(form->txtURL->text(), address);
            QVERIFY(form->SelectedNode());
            // The node's text lacks the scheme, so the full address is read from the data it
            // carries.
            QCOMPARE(form->SelectedNode()->data(0, PickURL::KeyRole).toString(), address);
            QCOMPARE(form->SelectedNode()->treeWidget(), form->URLTree(PickURL::Web));
            press(form->cmdOK);
        }));
        QCOMPARE(url, address);
        // The web tree keeps the address for the next use.
        QString next;
        pick(next, 3, false, [&](PickURL* form) {
            QVERIFY(nodeOf(form->URLTree(PickURL::Web),
                           TypeDefsModule::ParseLinkTarget(address).Target));
            press(form->cmdCancel);
        });
    }

    void aBookLinkIsStoredAsChosenAndStartsWithAnArgumentList() {
        QTemporaryDir folder;
        // Blanks and double quotes in the name would break a command line put together as one
        // string.
        const QString path = folder.filePath(QStringLiteral("My \"odd\" book.ovx"));
        TestFiles::writeBytes(path, "ORVA Author\r\n");
        A_Utils::ScriptedFileDialogs dialogs;
        // The file choice is queued before the click that opens the file dialog.
        dialogs.queue(path);
        QString url;
        QVERIFY(pick(url, 3, false, [&](PickURL* form) {
            clickNode(form, PickURL::Books, form->ActionNode(PickURL::Books));
            QCOMPARE(form->SelectedNode()->treeWidget(), form->URLTree(PickURL::Books));
            press(form->cmdOK);
        }));
        QCOMPARE(url, QStringLiteral("lesson://") + path);
        QCOMPARE(dialogs.shown().size(), 1);
        A_Utils::FollowLink(url);
        // The program starts itself with two arguments: "--", by custom the end of the options,
        // and the path in one piece with its quotes. One entry in the list also means that it
        // started once.
        QCOMPARE(m_started, QStringList(QCoreApplication::applicationFilePath() + "|--|" + path));
    }

    // ---- pages made in the picker ----

    void aNewPageIsMadeWithATypeChoice() {
        const int pages = gBook.PageCount();
        QString url;
        QVERIFY(pick(url, 1, false, [&](PickURL* form) {
            // The name of an existing page goes in, so the proposal has to step aside to "Quiz 2".
            form->txtURL->setText(QStringLiteral("Quiz"));
            // The name proposed is free; the author takes it and keeps the type offered.
            WhenModalShows<InputStringForm>([](InputStringForm* ask) {
                QCOMPARE(ask->Text1->text(), QStringLiteral("Quiz 2"));
                // Armed inside the answer to the first question, because the type is asked for
                // after that question's OK.
                WhenModalShows<PageTypePicker>([](PageTypePicker* types) {
                    QCOMPARE(types->fType->currentRow(), int(PageTypeChoice::BookPage));
                    press(types->cmdOK);
                });
                press(ask->cmdOK);
            });
            press(form->cmdNewPage);
            QCOMPARE(form->txtURL->text(), QStringLiteral("Quiz 2"));
            QCOMPARE(form->SelectedNode()->text(0), QStringLiteral("Quiz 2"));
            press(form->cmdOK);
        }));
        QCOMPARE(url, QStringLiteral("jump://Quiz 2"));
        // The page is in the book as soon as it is made in the picker, and its row is appended at
        // the end; rows count from 1, so its number is the old count plus one.
        QCOMPARE(gBook.PageCount(), pages + 1);
        const PageEntry& row = gBook.Page(pages + 1);
        QCOMPARE(row.Name, QStringLiteral("Quiz 2"));
        QCOMPARE(row.Type, QStringLiteral("Book Page"));
        QCOMPARE(row.NextPage, QStringLiteral("Contents"));
        QCOMPARE(row.Scoring, QStringLiteral("Totals"));
        // Parsing with an empty name shows that the stored text carries the page's name itself,
        // not just the row.
        QCOMPARE(BookManager::ParsePage(QString(), row.Text).Name, QStringLiteral("Quiz 2"));
    }

    void aNewPopupPageAsksNoType() {
        QString url;
        QVERIFY(pick(url, 2, false, [&](PickURL* form) {
            // One answer is armed and no type picker. If a type were asked for, nothing would
            // close that dialog and the test would hang.
            answerNextQuestion(QStringLiteral("Hint one"));
            clickNode(form, PickURL::Popups, form->ActionNode(PickURL::Popups));
            QCOMPARE(form->txtURL->text(), QStringLiteral("Hint one"));
            press(form->cmdOK);
        }));
        QCOMPARE(url, QStringLiteral("popup://Hint one"));
        const PageEntry& row = gBook.Page(gBook.PageCount());
        // Type, style and next page differ from a page made through the pages tree: the pop-up
        // gets its type without a question and has no page to go on to.
        QCOMPARE(row.Type, QStringLiteral("Pop-up page"));
        QCOMPARE(row.Style, QStringLiteral("INFO"));
        QCOMPARE(row.NextPage, QString());
    }

    void cancellingTheTypeMakesNoPage() {
        const int pages = gBook.PageCount();
        QString url;
        QVERIFY(!pick(url, 1, false, [&](PickURL* form) {
            WhenModalShows<InputStringForm>([](InputStringForm* ask) {
                WhenModalShows<PageTypePicker>(
                    [](PageTypePicker* types) { press(types->cmdCancel); });
                press(ask->cmdOK);
            });
            // After the type is cancelled, the picker itself stays open and is closed by a second
            // Cancel.
            press(form->cmdNewPage);
            press(form->cmdCancel);
        }));
        QCOMPARE(gBook.PageCount(), pages);
    }

    void aClearedCacheShowsRenamedPages() {
        QString url;
        // A first opening lets the picker build its lists from the old names, so the second one
        // has something out of date to get rid of.
        pick(url, 1, false, [](PickURL* form) { press(form->cmdCancel); });
        // The name is changed straight in the row, which tells the picker nothing; the call that
        // clears the cache is what makes it read the book again.
        gBook.Page(LinkBook::Quiz).Name = QStringLiteral("Test");
        ShellHooks::ClearLinkCache();
        pick(url, 1, false, [](PickURL* form) {
            QVERIFY(nodeOf(form->URLTree(PickURL::Pages), "Test"));
            QVERIFY(!nodeOf(form->URLTree(PickURL::Pages), "Quiz"));
            press(form->cmdCancel);
        });
    }

    // ---- the callers ----

    void aRichTextLinkIsEditedWithRemoveOffered() {
        PrettyText field;
        field.SetReadOnly(false);
        field.SetHTML(QStringLiteral("<A HREF=\"jump://Quiz\">go</A>"));
        field.resize(300, 100);
        field.show();
        // The click below is aimed by coordinates, so the field has to be on the screen with its
        // text laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        WhenModalShows<PickURL>([](PickURL* form) {
            QVERIFY(form->cmdRemove->isVisible());
            QCOMPARE(form->txtURL->text(), QStringLiteral("Quiz"));
            press(form->cmdRemove);
        });
        // A cursor made on the document stands before its first character, which is the start of
        // the link. Four pixels to the right of it lie within "go".
        const QRect link = field.cursorRect(QTextCursor(field.document()));
        QTest::mouseClick(field.viewport(), Qt::LeftButton, {}, link.center() + QPoint(4, 0));
        // Removing the link takes the anchor away but keeps the words it enclosed.
        QVERIFY(!field.HTML().contains(QLatin1String("HREF"), Qt::CaseInsensitive));
        QVERIFY(field.HTML().contains(QLatin1String("go")));
    }

    void theLinkFieldPicksPagesAndFollowsFromItsMenu() {
        NextPagePicker picker;
        picker.resize(200, 22);
        picker.SetURL(QStringLiteral("Quiz"));
        QSignalSpy changed(&picker, &NextPagePicker::PageChanged);
        // Any mouse button on the field opens the picker on the address shown.
        WhenModalShows<PickURL>([](PickURL* form) {
            QCOMPARE(form->txtURL->text(), QStringLiteral("Quiz"));
            // A link field leads to a next page, so it opens the picker without the pop-ups.
            QVERIFY(!form->URLTree(PickURL::Popups)->isEnabled());
            clickNode(form, PickURL::Pages, nodeOf(form->URLTree(PickURL::Pages), "Intro 2"));
            press(form->cmdOK);
        });
        QTest::mouseClick(picker.txtURL, Qt::RightButton);
        // Choosing a page signals once, although box, address and shown name are all set anew.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(picker.URL(), QStringLiteral("Intro 2"));
        QCOMPARE(picker.URLFull(), QStringLiteral("jump://Intro 2"));
        // OK on the same page is no change.
        WhenModalShows<PickURL>([](PickURL* form) { press(form->cmdOK); });
        QTest::mouseClick(picker.cmdPick, Qt::LeftButton);
        // The count stays at 1 because the picker reports no change when OK confirms the address
        // it was opened with.
        QCOMPARE(changed.count(), 1);
        // The link menu of "...": Follow (item 2) goes to the page.
        {
            PopupMenus::ScriptedMenus menus;
            // The choice is queued before the press, since the menu opens from the press and waits
            // for an answer. The object lives just as long as this block, so menus elsewhere are
            // not answered from it.
            menus.queue(2);
            QTest::mousePress(picker.cmdPick, Qt::RightButton);
            QCOMPARE(menus.shown().size(), 1);
        }
        // The test begins on Intro, so this page can be current only because Follow went there.
        QCOMPARE(gCurrentPage.Name, QStringLiteral("Intro 2"));
    }

    void theLinkFieldKeepsAnAddressAsWritten() {
        NextPagePicker picker;
        picker.SetURL(QStringLiteral("Contents"));
        QCOMPARE(picker.URLFull(), QStringLiteral("Contents"));
        picker.SetURL(QStringLiteral("popup://Tip"));
        // URL gives the name to show and URLFull the address to store; a caller that stored the
        // first would lose that Tip is a pop-up.
        QCOMPARE(picker.URL(), QStringLiteral("Tip"));
        QCOMPARE(picker.URLFull(), QStringLiteral("popup://Tip"));
    }

    // ---- the lesson picker ----

    void theLessonPickerStartsTheLessonChosen() {
        // Armed here but run inside StartLesson near the end, after the compiled lesson has been
        // written.
        WhenModalShows<LessonPickerForm>([](LessonPickerForm* form) {
            QCOMPARE(form->tvLessons->topLevelItemCount(), 2);
            QVERIFY(!form->cmdOK->isEnabled());
            QTreeWidgetItem* category = form->tvLessons->topLevelItem(0);
            // A category groups lessons and cannot be started, so it shows the "not applicable"
            // text and leaves OK disabled.
            form->tvLessons->setCurrentItem(category);
            QCOMPARE(form->txtInfo->toPlainText(), LanguageOA::Text(TextKey::NotApplicable));
            QVERIFY(!form->cmdOK->isEnabled());
            form->tvLessons->setCurrentItem(category->child(0));
            // The info names the lesson as folder and address, columns three and one of the list.
            QVERIFY(form->txtInfo->toPlainText().contains(QLatin1String("algebra/ABC101")));
            QVERIFY(form->cmdOK->isEnabled());
            press(form->cmdOK);
        });
        // The compiled file is sought under folder, address and address again with its extension.
        // It must exist before StartLesson is called, and its folders are made first because
        // writing a file does not create them.
        const QString compiled = m_program.filePath(QStringLiteral("algebra/ABC101/ABC101.clz"));
        QDir().mkpath(QFileInfo(compiled).path());
        TestFiles::writeBytes(compiled, "lesson");
        LessonPickerForm::StartLesson();
        QCOMPARE(m_started,
                 QStringList(m_program.filePath(QStringLiteral("orvarun")) + "|" + compiled));
    }
};

QTEST_MAIN(TestLinkPicker)
#include "tst_linkpicker.moc"
