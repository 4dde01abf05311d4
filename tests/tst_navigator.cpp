// The navigator pane in the main window: what each node of the page tree stands for, the
// section buttons, adding, deleting with link repair, renaming in place, the Cut and Copy
// keys in the tree, the search with its whole-word rule and Stop, and the link check's
// progress, also on a book of 5,000 pages.
#include "EditingShell.h"
#include "ModalDialogs.h"
#include "TestPages.h"
#include "bench/BookGenerator.cpp"

#include "book/BookManagerOutline.h"
#include "book/TreeNodeUtils.h"
#include "checks/LinkCheckerClass.h"
#include "foundation/WinAPI.h"
#include "shell/BookInfoForm.h"
#include "shell/ORVAAuthorForm.h"
#include "shell/UC_Navigator.h"
#include "uitext/LanguageOA.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidgetItemIterator>
#include <QtTest>

using TestPages::bookPage;
using TestPages::page;
using TestPages::row;
using TestPages::topicsPage;

namespace {

// Contents {Intro -> I1, Quiz}, I1 -> I2 -> Contents, the pop-up P and the Topics page Sub
// that no walk reaches.
QVector<PageEntry> fixtureRows() {
    // Tests lean on the bodies and on the order of the rows. "The cat sat." in I1 holds "cat" as a
    // word and "category" in I2 holds it only as a part, so a search finds one page or two
    // depending on the whole-word box.
    PageRecord quiz = page("Quiz", "Multiple Choice", "Choose List", "<p>Which?</p>");
    PageRecord popup = page("P", "Pop-up page", "INFO", "<p>Note</p>");
    // Contents has to stay first: tests read it as gBook.Page(1), and row numbers start at 1
    // because FindPage answers 0 for a name it does not find.
    return {row(topicsPage("Contents", {{"Intro", "I1"}, {"Quiz", "Quiz"}}, "<p><b>Intro</b></p>")),
            row(bookPage("I1", "<p>The cat sat.</p>", "I2")),
            row(bookPage("I2", "<p>A category of its own</p>", "Contents")),
            row(quiz),
            row(popup),
            row(topicsPage("Sub", {{"Deep", "I2"}}))};
}

// Every node of the tree in order, as "depth caption #row icon", and the marks of the node.
QStringList treeRows(QTreeWidget* tree) {
    QStringList rows;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        // The depth is counted by climbing the parents, so a top-level node gets 0 and its child
        // 1. Two trees with equal captions but different nesting therefore give different rows.
        int depth = 0;
        for (QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent())
            ++depth;
        rows << QStringLiteral("%1 %2 #%3 i%4")
                    .arg(depth)
                    .arg((*it)->text(0))
                    .arg(TreeNodeUtils::NodeTag(*it))
                    .arg((*it)->data(0, TreeNodeUtils::IconRole).toInt());
    }
    return rows;
}

// The rows a tree of the open book must show: its node, its outline, all pages by name,
// the pop-up pages.
QStringList expectedTreeCaptions() {
    // The list is worked out from gBook alone and never from the tree, so comparing it with
    // captionsOf() is a real check. It describes the book open at the time of the call.
    QStringList rows{LanguageOA::Text(TextKey::TreeAboutBook)};
    for (const OutlineEntry& entry : gBook.Outline)
        if (entry.Level < TreeNodeUtils::MaxLevels) rows << entry.Caption;
    rows << LanguageOA::Text(TextKey::TreeAlpha);
    QStringList popups;
    // Pop-up pages are gathered in the same pass as the list of all pages, which keeps them in
    // name order too. Each of them appears twice in the result, once in either list.
    for (int row : BookManager::PagesSortedByName(gBook)) {
        rows << gBook.Page(row).Name;
        if (gBook.Page(row).Type == PageTypes::PopupPage) popups << gBook.Page(row).Name;
    }
    return rows << LanguageOA::Text(TextKey::TreePopups) << popups;
}

// The iterator visits a node before its children and does not skip collapsed branches, so the
// captions come in tree order whether or not the branches are open.
QStringList captionsOf(QTreeWidget* tree) {
    QStringList captions;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        captions << (*it)->text(0);
    return captions;
}

// Searches depth first and returns the first match, looking at a child before that child's own
// children. The starting node itself is not compared, and it must not be null. With equal captions
// the one nearer the front of this walk wins.
QTreeWidgetItem* findNode(QTreeWidgetItem* under, const QString& caption) {
    for (int i = 0; i < under->childCount(); ++i) {
        QTreeWidgetItem* child = under->child(i);
        if (child->text(0) == caption) return child;
        if (QTreeWidgetItem* deeper = findNode(child, caption)) return deeper;
    }
    return nullptr;
}

} // namespace

// Each test drives the real navigator with clicks and keys, then compares the tree, gBook and the
// message boxes. Qt Test runs initTestCase() once, and init() and cleanup() around each test and
// each data row, so a test opens its own book and can count on nothing left by the one before.
class TestNavigator : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void classifiesEveryNodeKind();
    void popupsSectionSelectsHeaderAndAddProposesInfoPopup();
    void addOnTopicEntryOnlyShowsTheNote();
    void bookNodeOpensBookInformationOnlyForAuthors();
    void deleteListsSixSourcesAndRepairsEveryLink();
    void deleteWithoutLinksAsksAndNoKeepsThePage();
    void contentsIsNeitherDeletedNorRenamed();
    void renameInPlace_data();
    void renameInPlace();
    void topicEntryRenameChangesOnlyItsCaption();
    void cutAndCopyKeysInTheTreeAreThePageCommands();
    void wholeWordRule_data();
    void wholeWordRule();
    void findButtonListsPagesAndNextWalksTheHits();
    void emptySearchTextIsRefused();
    void progressIsThrottledAndRoundedHalfToEven();
    void largeBookSearchAndLinkCheckStopWhenAsked();
    void mapperTabHostsTheLessonMapOnceItExists();
    void arrowKeysInTheTreeGoToPages();
    void largeBookTreeFillsInSlicesAsAWholeFillWould();
    void aSectionAskedForMidFillIsThereAtOnce();
    void aBookLeftMidFillLeavesNothingBehind_data();
    void aBookLeftMidFillLeavesNothingBehind();

private:
    // Asked for at each call instead of being kept, because init() starts the shell again for
    // every test and a stored pointer could outlive its navigator.
    UC_Navigator* navigator() const { return UC_Navigator::Loaded(); }
    void openFixture(const QVector<PageEntry>& rows = fixtureRows());
    // Looks only below the header of all pages. A page can also have nodes in the outline or among
    // the pop-ups, and this picks the one in the alphabetical list. The header must exist, which
    // in a large book is not so until the fill has come that far.
    QTreeWidgetItem* alphaNode(const QString& name) const {
        return findNode(gNavAllPagesNode, name);
    }
    void select(QTreeWidgetItem* node);
    // The result says only whether an editor opened on the node, not whether the new name was
    // accepted. Callers check the book for that.
    bool renameNode(QTreeWidgetItem* node, const QString& text);
    QString status() const { return A_GlobalVars::StatusPanel()->text(); }

    EditingShell m_shell;
};

// The texts must be loaded before any test, since expected captions, boxes and status lines are
// all looked up through LanguageOA::Text. If this check fails, Qt Test runs none of the test
// functions.
void TestNavigator::initTestCase() {
    QVERIFY(LanguageOA::LoadLanguageFile(QStringLiteral(ORVA_SOURCE_DIR) +
                                         QStringLiteral("/OADATA/Language-EnglishUS.txt")));
}

void TestNavigator::init() {
    m_shell.start();
    QVERIFY(navigator());
    // The window has to be shown before any test clicks: the clicks are aimed at item rectangles
    // in the tree, and the label editor is tested for being visible.
    QVERIFY(m_shell.showMainWindow());
    A_Utils::ShowTree(true);
    // The current hooks are copied and a single one is replaced, so the others set up by the shell
    // stay in force.
    A_Utils::PageCommandHooks hooks = A_Utils::CurrentPageCommandHooks();
    // Stands in for the choice of a page type when a page is added. Both strings are left as the
    // caller passed them, and cancel and changed are set to false, so the command goes on with the
    // proposed type and no dialog waits for an answer.
    hooks.GetPageType = [](QString&, QString&, bool& cancel, bool& changed) {
        cancel = false;
        changed = false;
    };
    A_Utils::SetPageCommandHooks(hooks);
}

void TestNavigator::cleanup() {
    // Qt Test calls this after a failed test as well, so every start() in init() is matched by a
    // stop().
    m_shell.stop();
}

// Puts a book in memory, rebuilds the tree from it and goes to Contents, which the rows must
// therefore contain. With a small book the tree can be used at once; with thousands of pages it is
// still filling on return, and some tests depend on exactly that.
void TestNavigator::openFixture(const QVector<PageEntry>& rows) {
    EditingShell::openBook(rows);
    gBook.Path = QString();
    // The main window's caption names the book and the page shown.
    gBook.Info.Title = QStringLiteral("Fixture");
    // The tree is rebuilt after the book's rows and title are set and before the first page is
    // shown, so that going to Contents finds a tree that belongs to this book.
    BookManager::RebuildNavigatorTrees(true);
    A_Utils::GotoPage(QStringLiteral("Contents"), false);
    QCOMPARE(gCurrentPage.Name, QStringLiteral("Contents"));
}

void TestNavigator::select(QTreeWidgetItem* node) {
    // Returns before a missing node is used. A findNode() or alphaNode() that found nothing is
    // thus reported here as a failed check and not as a crash.
    QVERIFY(node);
    UC_Navigator* nav = navigator();
    // A node inside a closed branch or outside the visible part has no usable rectangle. Scrolling
    // to it opens its parents and brings it into view, so this must come before the rectangle is
    // read.
    nav->PagesOutline->scrollToItem(node);
    const QRect rect = nav->PagesOutline->visualItemRect(node);
    // The rectangle is in viewport coordinates, hence the click goes to the viewport and not to
    // the tree. A real click is used so that the navigator's own reaction runs, such as going to
    // the page.
    QTest::mouseClick(nav->PagesOutline->viewport(), Qt::LeftButton, {}, rect.center());
}

// Edits the node's label as the author does: F2, the new text, Enter.
bool TestNavigator::renameNode(QTreeWidgetItem* node, const QString& text) {
    NavigatorTree* tree = navigator()->PagesOutline;
    tree->setCurrentItem(node);
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_F2);
    auto* editor = tree->findChild<QLineEdit*>();
    // No visible line edit means that the node does not take part in editing. For the book node
    // and the headers this is the expected outcome.
    if (!editor || !editor->isVisible()) return false;
    // The old caption is selected so that typing replaces it. Without this the keys could be added
    // to the old text.
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // Gives work that was posted by the commit a turn of the event loop before the caller looks at
    // the result. Callers still use QTRY_COMPARE where the change may take longer.
    QCoreApplication::processEvents();
    return true;
}

void TestNavigator::classifiesEveryNodeKind() {
    openFixture();
    QTreeWidget* tree = navigator()->PagesOutline;
    QTreeWidgetItem* contents = tree->topLevelItem(1);
    QTreeWidgetItem* intro = findNode(contents, "Intro");
    // The last child below Contents is neither a page nor an entry: the table expects KindNone and
    // row 0 for it.
    QTreeWidgetItem* orphans =
        tree->topLevelItem(1)->child(tree->topLevelItem(1)->childCount() - 1);
    struct Case {
        QTreeWidgetItem* node;
        UC_Navigator::NodeKind kind;
        QString page;
    };
    const Case cases[] = {
        {tree->topLevelItem(0), UC_Navigator::KindBook, ""},
        {contents, UC_Navigator::KindTopLevelPage, "Contents"},
        {intro, UC_Navigator::KindTopicEntry, "Contents"},
        {findNode(intro, "I1"), UC_Navigator::KindPage, "I1"},
        {gNavAllPagesNode, UC_Navigator::KindAlphaHeader, ""},
        {gNavPopupsNode, UC_Navigator::KindPopupsHeader, ""},
        {alphaNode("P"), UC_Navigator::KindPopup, "P"},
        {alphaNode("Sub"), UC_Navigator::KindTopicsPage, "Sub"},
        {alphaNode("Quiz"), UC_Navigator::KindPage, "Quiz"},
        {orphans, UC_Navigator::KindNone, ""},
    };
    for (const Case& c : cases) {
        QVERIFY(c.node);
        // Starting from -1 shows that ClassifyNode really writes the row. Nodes without a page
        // must give 0, which an untouched variable would not.
        int row = -1;
        QCOMPARE(UC_Navigator::ClassifyNode(c.node, &row), c.kind);
        QCOMPARE(row, c.page.isEmpty() ? 0 : BookManager::FindPage(gBook, c.page));
    }

    // A click on a page goes there; the buttons follow the node's kind.
    select(findNode(intro, "I1"));
    QCOMPARE(gCurrentPage.Name, QStringLiteral("I1"));
    QVERIFY(navigator()->DeleteButton->isEnabled());
    QCOMPARE(navigator()->NewButton->text(), LanguageOA::Text(TextKey::PageAddPage));
    // Clicking an entry shows its Topics page, so the page goes from I1 back to Contents. An entry
    // is no page of its own, hence Delete is off and the add button offers a topic.
    select(intro);
    QCOMPARE(gCurrentPage.Name, QStringLiteral("Contents"));
    QVERIFY(!navigator()->DeleteButton->isEnabled());
    QCOMPARE(navigator()->NewButton->text(), LanguageOA::Text(TextKey::PageAddTopic));
}

void TestNavigator::popupsSectionSelectsHeaderAndAddProposesInfoPopup() {
    openFixture();
    // Starts away from Contents, so the check below can tell that selecting the header leaves the
    // shown page alone.
    A_Utils::GotoPage(QStringLiteral("I1"), false);
    QTest::mouseClick(navigator()->PageList[2], Qt::LeftButton);
    QCOMPARE(navigator()->PagesOutline->currentItem(), gNavPopupsNode);
    QCOMPARE(gCurrentPage.Name, QStringLiteral("I1"));
    QCOMPARE(navigator()->NewButton->text(), LanguageOA::Text(TextKey::PageAddPopup));

    QString proposed;
    A_Utils::PageCommandHooks hooks = A_Utils::CurrentPageCommandHooks();
    // Answers the question for the page name: it records the text proposed to the author and gives
    // "Hint" in its place. Returning true stands for OK.
    hooks.InputString = [&proposed](const QString&, const QString&, const QString& defaultText,
                                    QString& result, bool) {
        proposed = defaultText;
        result = QStringLiteral("Hint");
        return true;
    };
    A_Utils::SetPageCommandHooks(hooks);
    navigator()->NewButton->trigger();
    QCOMPARE(proposed, LanguageOA::Text(TextKey::PagePopupUntitled));
    const int added = BookManager::FindPage(gBook, "Hint");
    QVERIFY(added > 0);
    QCOMPARE(gBook.Page(added).Type, QStringLiteral("Pop-up page"));
    QCOMPARE(gBook.Page(added).Style, QStringLiteral("INFO"));
    // The new page is selected, and the buttons are those of a pop-up page.
    QCOMPARE(TreeNodeUtils::NodeTag(navigator()->PagesOutline->currentItem()), added);
    QVERIFY(navigator()->DeleteButton->isEnabled());
}

void TestNavigator::addOnTopicEntryOnlyShowsTheNote() {
    openFixture();
    // The entry and the page it links to are both called "Quiz". findNode() looks at a node before
    // its children, so it returns the entry and not the page node below it.
    select(findNode(navigator()->PagesOutline->topLevelItem(1), "Quiz"));
    const int pages = gBook.PageCount();
    // Must exist before the command runs, since it catches the message boxes the command shows and
    // records them for the checks.
    WinAPI::ScriptedBoxes boxes;
    UC_Navigator::DoPAGEADD();
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().first().kind, WinAPI::BoxKind::Plain);
    QCOMPARE(boxes.shown().first().text, LanguageOA::Text(TextKey::PageAddTopicNote));
    QCOMPARE(gBook.PageCount(), pages);
}

void TestNavigator::bookNodeOpensBookInformationOnlyForAuthors() {
    openFixture();
    gBook.EditAllowed = false;
    select(navigator()->PagesOutline->topLevelItem(0));
    QVERIFY(!BookInfoForm::Loaded());

    gBook.EditAllowed = true;
    bool shown = false;
    // Registered before the click, because the form is modal and the click does not return until
    // the form is closed. The callback closes it with reject().
    TestSupport::WhenModalShows<BookInfoForm>([&shown](BookInfoForm* form) {
        shown = true;
        form->reject();
    });
    // The book node is still current from the first click. Clearing the current node makes the
    // second click a change of node again.
    navigator()->PagesOutline->setCurrentItem(nullptr);
    select(navigator()->PagesOutline->topLevelItem(0));
    QVERIFY(shown);
}

void TestNavigator::deleteListsSixSourcesAndRepairsEveryLink() {
    // T has eight links leading to it, one from the entry Target in Contents and one from each of
    // L1 to L7. Its own next page is After, and this is where the links must point once T is gone.
    QVector<PageEntry> rows = {row(topicsPage("Contents", {{"Target", "T"}, {"Other", "L1"}})),
                               row(bookPage("T", "", "After")), row(bookPage("After", "", ""))};
    for (int i = 1; i <= 7; ++i)
        rows << row(bookPage(QStringLiteral("L%1").arg(i), "", "T"));
    openFixture(rows);
    A_Utils::GotoPage(QStringLiteral("L7"), false);
    select(alphaNode("T"));

    WinAPI::ScriptedBoxes boxes;
    // One answer is queued for the question. The second box is the report that follows the
    // deletion.
    boxes.queue(WinAPI::BoxAnswer::Yes);
    // Clicks the toolbar's own button and not the action, so the test also covers that the button
    // is there and enabled for a page node.
    QTest::mouseClick(navigator()->PageAddDeleteToolbar->widgetForAction(navigator()->DeleteButton),
                      Qt::LeftButton);
    QCOMPARE(boxes.shown().size(), 2);
    const QString question = boxes.shown().at(0).text;
    QCOMPARE(boxes.shown().at(0).defaultAnswer, WinAPI::BoxAnswer::No);
    QVERIFY2(question.startsWith(QStringLiteral("8 ")), qPrintable(question));
    for (int i = 1; i <= 5; ++i)
        QVERIFY2(question.contains(QStringLiteral("\"L%1\"").arg(i)), qPrintable(question));
    QVERIFY(question.contains(LanguageOA::Text(TextKey::PageLinksMore)));
    // Six names in quotes make twelve quote marks: Contents and L1 to L5. L6 and L7 are covered by
    // the text for further links, and T itself is not quoted in the question.
    QCOMPARE(question.count(QLatin1Char('"')), 12);

    QCOMPARE(BookManager::FindPage(gBook, "T"), 0);
    for (int i = 1; i <= 7; ++i) {
        const PageEntry& linking =
            gBook.Page(BookManager::FindPage(gBook, QStringLiteral("L%1").arg(i)));
        // The next page is kept twice, in the row and in the page's text. Both are checked, since
        // a repair of just one would leave the book contradicting itself.
        QCOMPARE(linking.NextPage, QStringLiteral("After"));
        QCOMPARE(BookManager::ParsePage(linking.Name, linking.Text).NextPage,
                 QStringLiteral("After"));
    }
    const PageRecord contents = BookManager::ParsePage("Contents", gBook.Page(1).Text);
    // Subtopics are counted from 1 here: [1] is Target, now leading to After, and [2] is Other,
    // whose link to L1 must be untouched.
    QCOMPARE(contents.Subtopics[1].Link, QStringLiteral("After"));
    QCOMPARE(contents.Subtopics[2].Link, QStringLiteral("L1"));
    const QString report = boxes.shown().at(1).text;
    QVERIFY2(report.startsWith(QStringLiteral("8 ")), qPrintable(report));
    QVERIFY(report.contains(QStringLiteral("\"T\"")));
    QVERIFY(report.contains(QStringLiteral("\"Contents\", \"L1\"")));
}

void TestNavigator::deleteWithoutLinksAsksAndNoKeepsThePage() {
    openFixture();
    select(alphaNode("Sub"));
    WinAPI::ScriptedBoxes boxes;
    // No page of the fixture links to Sub, so the plain question is expected and not the one that
    // lists linking pages.
    boxes.queue(WinAPI::BoxAnswer::No);
    UC_Navigator::DoPAGEDELETE();
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().first().text,
             Strings::PrintF(LanguageOA::Text(TextKey::PageDeleteConfirm), "\"Sub\""));
    QVERIFY(BookManager::FindPage(gBook, "Sub") > 0);

    boxes.queue(WinAPI::BoxAnswer::Yes);
    select(alphaNode("Sub"));
    UC_Navigator::DoPAGEDELETE();
    QCOMPARE(BookManager::FindPage(gBook, "Sub"), 0);
}

void TestNavigator::contentsIsNeitherDeletedNorRenamed() {
    openFixture();
    QTreeWidgetItem* contents = alphaNode("Contents");
    select(contents);
    WinAPI::ScriptedBoxes boxes;
    UC_Navigator::DoPAGEDELETE();
    // One box, and it is the refusal: the author is not first asked whether to delete. No answer
    // is queued for that reason.
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().first().text, LanguageOA::Text(TextKey::PageContentsNoDelete));
    QVERIFY(BookManager::FindPage(gBook, "Contents") > 0);

    // The editor does open on Contents, so renameNode() gives true. The refusal comes when the
    // text is committed, and the checks below see the old name in the book and the same node under
    // its old caption.
    QVERIFY(renameNode(contents, "Start"));
    QCOMPARE(gBook.Page(1).Name, QStringLiteral("Contents"));
    QCOMPARE(alphaNode("Contents"), contents);
    // The book and the headers cannot be edited at all.
    QVERIFY(!renameNode(navigator()->PagesOutline->topLevelItem(0), "Book"));
    QVERIFY(!renameNode(gNavPopupsNode, "Notes"));
}

void TestNavigator::renameInPlace_data() {
    // The column box holds the name of the text key for the message expected, or nothing when no
    // box may appear. A refused name can be silent, as the row with only blanks shows.
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("newName");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("box");
    // "quiz" collides with the page Quiz, so names are compared without regard to letter case. The
    // next row shows that a page does not collide with itself: I1 may become "i1".
    QTest::newRow("other page in other case") << "I1"
                                              << "quiz" << false << "PageNameUsed";
    QTest::newRow("own name in other case") << "I1"
                                            << "i1" << true << "";
    QTest::newRow("new name") << "I2"
                              << "Second" << true << "";
    QTest::newRow("pop-up") << "P"
                            << "Popup note" << true << "";
    QTest::newRow("topics page") << "Sub"
                                 << "Chapter" << true << "";
    QTest::newRow("name read as a link") << "I2"
                                         << "x://y" << false << "ErrBadChars";
    QTest::newRow("blanks only") << "I2"
                                 << "   " << false << "";
    QTest::newRow("cleaned name") << "I2"
                                  << " Say \"hi\" " << true << "";
}

void TestNavigator::renameInPlace() {
    QFETCH(QString, node);
    QFETCH(QString, newName);
    QFETCH(bool, accepted);
    QFETCH(QString, box);
    openFixture();
    select(alphaNode(node));
    // The row is noted before the rename, because afterwards the page can no longer be found under
    // its old name. Renaming does not move a page to another row.
    const int renamedRow = BookManager::FindPage(gBook, node);
    WinAPI::ScriptedBoxes boxes;
    QVERIFY(renameNode(alphaNode(node), newName));
    // The expected name goes through the same cleaning as the typed one, so the row with blanks
    // and quotes does not have to spell out the cleaned form.
    QString cleaned = newName;
    BookManager::CleanPageName(cleaned);
    QTRY_COMPARE(gBook.Page(renamedRow).Name, accepted ? cleaned : node);
    // The page renamed is the page shown: the caption names it as it is called now.
    QCOMPARE(gCurrentPageIndex, renamedRow);
    // Takes the third part of the window title when split at colons: from "a:b:c" it gives "c".
    // The fixture's title has no colon, which would shift the parts.
    QTRY_COMPARE(ORVAAuthorForm::Loaded()->windowTitle().section(QLatin1Char(':'), 2, 2),
                 accepted ? cleaned : node);
    if (box.isEmpty()) {
        QCOMPARE(boxes.shown().size(), 0);
    } else {
        QCOMPARE(boxes.shown().size(), 1);
        // Only the first 20 characters are compared, so whatever is filled in later in the message
        // does not matter. The key name must exist, since the result of KeyFromName is used
        // without a check.
        QVERIFY(boxes.shown().first().text.startsWith(
            LanguageOA::Text(*LanguageOA::KeyFromName(box)).left(20)));
    }
    if (!accepted) {
        QVERIFY(alphaNode(node));
        return;
    }
    newName = cleaned;
    // ParsePage gets an empty name here, so the name it returns can only come from the page's
    // text. This shows that the text was rewritten along with the row.
    QVERIFY(BookManager::ParsePage(QString(), gBook.Page(renamedRow).Text).Name == newName);
    // Every node of the page shows the new name, the Topics page's included.
    for (QTreeWidgetItemIterator it(navigator()->PagesOutline); *it; ++it) {
        int nodeRow = 0;
        const auto kind = UC_Navigator::ClassifyNode(*it, &nodeRow);
        // Entries are left out because they report the row of their Topics page while showing a
        // caption of their own. When Sub is renamed, its entry Deep must keep its caption.
        if (nodeRow == renamedRow && kind != UC_Navigator::KindTopicEntry)
            QCOMPARE((*it)->text(0), newName);
    }
    // The links that led to it follow.
    if (node == QLatin1String("I2"))
        QCOMPARE(gBook.Page(BookManager::FindPage(gBook, "I1")).NextPage, newName);
    QTRY_COMPARE(gCurrentPage.Name, newName);
}

void TestNavigator::topicEntryRenameChangesOnlyItsCaption() {
    openFixture();
    QTreeWidgetItem* intro = findNode(navigator()->PagesOutline->topLevelItem(1), "Intro");
    select(intro);
    QVERIFY(renameNode(intro, "Beginning"));
    // Contents is parsed again from the stored text, so the check covers what is in the book and
    // not just the caption in the tree.
    const PageRecord contents = BookManager::ParsePage("Contents", gBook.Page(1).Text);
    QCOMPARE(contents.Subtopics[1].Caption, QStringLiteral("Beginning"));
    QCOMPARE(contents.Subtopics[1].Link, QStringLiteral("I1"));
    QCOMPARE(contents.Subtopics[2].Caption, QStringLiteral("Quiz"));
    // The topics text that happens to hold the old caption in markup is left alone.
    QVERIFY(contents.TopicsText.contains("<b>Intro</b>") || contents.Text.contains("<b>Intro</b>"));
    QVERIFY(gBook.Dirty);
    QCOMPARE(intro->text(0), QStringLiteral("Beginning"));
    QTRY_COMPARE(gCurrentPage.Subtopics[1].Caption, QStringLiteral("Beginning"));
}

void TestNavigator::cutAndCopyKeysInTheTreeAreThePageCommands() {
    openFixture();
    select(alphaNode("I2"));
    QVERIFY(UC_Navigator::PageTreeFocused());
    WinAPI::ScriptedBoxes boxes;
    boxes.queue(WinAPI::BoxAnswer::No);
    // Ctrl+X is expected to put the same yes-or-no question as Delete. The queued No keeps I2,
    // which the copy below still needs.
    QTest::keyClick(navigator()->PagesOutline, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().first().kind, WinAPI::BoxKind::YesNo);

    QString copied;
    ShellHooks::CopyPageDialog = [&copied](const QString& name) { copied = name; };
    QTest::keyClick(navigator()->PagesOutline, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(copied, QStringLiteral("I2"));
    const int pages = gBook.PageCount();
    // Pasting in the tree does nothing: the number of pages stays, and the count of boxes is still
    // the one from Ctrl+X.
    QTest::keyClick(navigator()->PagesOutline, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(gBook.PageCount(), pages);
    QCOMPARE(boxes.shown().size(), 1);
}

void TestNavigator::wholeWordRule_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<bool>("hit");
    QTest::newRow("inside a longer word") << "a category here" << true << false;
    QTest::newRow("before a full stop") << "the cat." << true << true;
    QTest::newRow("in parentheses") << "a (cat) sat" << true << true;
    QTest::newRow("first word") << "cat sat" << true << true;
    QTest::newRow("last word") << "sat cat" << true << true;
    QTest::newRow("other letter case") << "The CAT" << true << true;
    // The first "cat" is followed by "e" and does not count, so the search has to go on to the
    // second one instead of giving up.
    QTest::newRow("after a non-hit") << "category, cat" << true << true;
    QTest::newRow("part of a word without the option") << "category" << false << true;
    QTest::newRow("digits join a word") << "cat5" << true << false;
}

void TestNavigator::wholeWordRule() {
    QFETCH(QString, text);
    QFETCH(bool, wholeWord);
    QFETCH(bool, hit);
    // The text gets a blank at both ends, so that a word at the very start or end has a neighbour
    // on either side: "cat sat" is searched as " cat sat ".
    QCOMPARE(UC_Navigator::TextHasWord(" " + text + " ", "cat", wholeWord), hit);
}

void TestNavigator::findButtonListsPagesAndNextWalksTheHits() {
    openFixture();
    UC_Navigator* nav = navigator();
    nav->ShowFind();
    QCOMPARE(nav->tabs->currentIndex(), 2);
    nav->fFindText->setText("cat");
    // With whole words only I1 is listed. Without the option below, "category" brings in I2 as the
    // second page.
    nav->cbWholeWord->setChecked(true);
    QTest::mouseClick(nav->fFindCmd, Qt::LeftButton);
    QCOMPARE(nav->fFindList->topLevelItemCount(), 1);
    QCOMPARE(nav->fFindList->topLevelItem(0)->text(0), QStringLiteral("I1"));
    QCOMPARE(nav->fFindCmd->text(), LanguageOA::Text(TextKey::ButtonfFindCmd));

    nav->cbWholeWord->setChecked(false);
    QTest::mouseClick(nav->fFindCmd, Qt::LeftButton);
    QCOMPARE(nav->fFindList->topLevelItemCount(), 2);

    // The page's editors are searched from the first tab; the box tells when they hold
    // no further hit.
    WinAPI::ScriptedBoxes boxes;
    const QRect first = nav->fFindList->visualItemRect(nav->fFindList->topLevelItem(0));
    QTest::mouseClick(nav->fFindList->viewport(), Qt::LeftButton, {}, first.center());
    QCOMPARE(gCurrentPage.Name, QStringLiteral("I1"));
    QCOMPARE(gFindText, QStringLiteral("cat"));

    nav->fFindText->setText("zebra");
    QTest::mouseClick(nav->fFindCmd, Qt::LeftButton);
    // The two pages found for "cat" must be gone: a new search empties the list even when it finds
    // nothing.
    QCOMPARE(nav->fFindList->topLevelItemCount(), 0);
    QCOMPARE(status(), LanguageOA::Text(TextKey::SearchNoneFound));
}

void TestNavigator::emptySearchTextIsRefused() {
    openFixture();
    WinAPI::ScriptedBoxes boxes;
    navigator()->fFindText->clear();
    QTest::mouseClick(navigator()->fFindCmd, Qt::LeftButton);
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().first().text, LanguageOA::Text(TextKey::SearchTerm));
    QVERIFY(!navigator()->SearchRunning());
}

void TestNavigator::progressIsThrottledAndRoundedHalfToEven() {
    // 0.125 is 12.5 percent and goes down to the even 12, whereas 13.5 goes up to 14 and 3 of 8,
    // which is 37.5, up to 38. Ordinary rounding would give 13 in the first case. A total of 0
    // leaves the percentage out.
    QCOMPARE(UC_Navigator::ProgressText("Checking", 0.125, 1), QStringLiteral("Checking 12%"));
    QCOMPARE(UC_Navigator::ProgressText("Checking", 0.135, 1), QStringLiteral("Checking 14%"));
    QCOMPARE(UC_Navigator::ProgressText("Checking", 3, 8), QStringLiteral("Checking 38%"));
    QCOMPARE(UC_Navigator::ProgressText("Done.", 1, 0), QStringLiteral("Done."));
    // Halfway through, with true as the last argument, 50 is too soon and 100 is enough; with
    // false, 50 will do. The start and the end are due even at 0, so the first and the last state
    // are not swallowed.
    QVERIFY(!UC_Navigator::ProgressDue(0.5, 50, true));
    QVERIFY(UC_Navigator::ProgressDue(0.5, 100, true));
    QVERIFY(UC_Navigator::ProgressDue(0.5, 50, false));
    QVERIFY(UC_Navigator::ProgressDue(0.0, 0, true));
    QVERIFY(UC_Navigator::ProgressDue(1.0, 0, true));
}

void TestNavigator::largeBookSearchAndLinkCheckStopWhenAsked() {
    BookRecord generated;
    BookGenerator::Generate(generated, 5000);
    openFixture(generated.Pages);
    UC_Navigator* nav = navigator();

    // A timer keeps ticking while the work runs; after a few ticks the author stops it.
    int ticks = 0;
    QPushButton* stopButton = nullptr;
    QTimer ticker;
    // An interval of 0 fires whenever the event loop gets a turn. The ticks therefore count how
    // often the running work lets the window answer.
    ticker.setInterval(0);
    connect(&ticker, &QTimer::timeout, [&] {
        // Comparing with exactly 20 clicks once per run. A second click on the same button could
        // start the work again, since it serves both to start and to stop.
        if (++ticks == 20 && stopButton) QTest::mouseClick(stopButton, Qt::LeftButton);
    });

    nav->ShowFind();
    nav->fFindText->setText("the");
    nav->cbWholeWord->setChecked(true);
    stopButton = nav->fFindCmd;
    ticker.start();
    // This click returns only when the search has ended, so the stop comes from the ticker while
    // the call is still running. More than 0 but fewer than 5000 pages found shows that it really
    // broke off midway.
    QTest::mouseClick(nav->fFindCmd, Qt::LeftButton);
    ticker.stop();
    QVERIFY(ticks >= 20);
    QVERIFY(!nav->SearchRunning());
    QCOMPARE(status(), LanguageOA::Text(TextKey::SearchCanceled));
    QCOMPARE(nav->fFindCmd->text(), LanguageOA::Text(TextKey::ButtonfFindCmd));
    const int found = nav->fFindList->topLevelItemCount();
    QVERIFY2(found > 0 && found < 5000, qPrintable(QString::number(found)));

    // Opening the Link Checker tab with an empty tree checks the whole book, listing every
    // page under its page type.
    ticks = 0;
    // Without a button the ticker only counts, and this check runs to its end.
    stopButton = nullptr;
    ticker.start();
    nav->tabs->setCurrentIndex(3);
    ticker.stop();
    QVERIFY(ticks > 0);
    QVERIFY(!nav->LinkCheckRunning());
    // The last of the 15 top-level nodes groups pages by type: its children are the types and
    // their children the pages. Adding up the grandchildren counts the pages checked, all 5000
    // after a full run.
    QTreeWidgetItem* types = nav->fReviewTree->topLevelItem(14);
    int typed = 0;
    for (int i = 0; i < types->childCount(); ++i)
        typed += types->child(i)->childCount();
    QCOMPARE(typed, 5000);

    // Update checks again; Stop keeps what was checked until then.
    ticks = 0;
    stopButton = nav->cmdLinkCheck;
    ticker.start();
    QTest::mouseClick(nav->cmdLinkCheck, Qt::LeftButton);
    ticker.stop();
    QVERIFY(ticks >= 20);
    QVERIFY(!nav->LinkCheckRunning());
    QCOMPARE(status(), LanguageOA::Text(TextKey::LinkCheckCanceled));
    QCOMPARE(nav->cmdLinkCheck->text(), LanguageOA::Text(TextKey::ButtonLinkCheck));
    QCOMPARE(nav->fReviewTree->topLevelItemCount(), 15);
    // The node is fetched again because the second check may have built the tree anew, and the old
    // pointer would then be stale.
    types = nav->fReviewTree->topLevelItem(14);
    typed = 0;
    for (int i = 0; i < types->childCount(); ++i)
        typed += types->child(i)->childCount();
    QVERIFY2(typed > 0 && typed < 5000, qPrintable(QString::number(typed)));
}

void TestNavigator::mapperTabHostsTheLessonMapOnceItExists() {
    UC_Navigator* nav = navigator();
    nav->tabs->setCurrentIndex(1);
    QVERIFY(!nav->GetMapper());
    // A QPointer turns null when the widget is deleted. Once the map sits in a frame of the
    // navigator it is deleted with that frame, and the copy held by the hook then gives null and
    // not a dangling pointer.
    QPointer<QWidget> map = new QWidget();
    ShellHooks::GetMapper = [map]() -> QWidget* { return map; };
    // The map is looked for when the tab is entered, so the test leaves the tab and comes back
    // after the hook is set.
    nav->tabs->setCurrentIndex(0);
    nav->tabs->setCurrentIndex(1);
    QCOMPARE(nav->GetMapper(), map.data());
    QCOMPARE(map->parentWidget(), nav->Frames[2]);
    QVERIFY(map->isVisible());
    QCOMPARE(nav->GetHelpID(), 1510);
}

void TestNavigator::arrowKeysInTheTreeGoToPages() {
    openFixture();
    select(alphaNode("I1"));
    QCOMPARE(gCurrentPage.Name, QStringLiteral("I1"));
    // I2 follows I1 in the list of all pages, so one press of Down must both move the current node
    // and show the page.
    QTest::keyClick(navigator()->PagesOutline, Qt::Key_Down);
    QCOMPARE(gCurrentPage.Name, QStringLiteral("I2"));
    QCOMPARE(navigator()->PagesOutline->currentItem(), alphaNode("I2"));
}

// A book of thousands of pages goes into the tree a slice at a time while the window keeps
// answering, and the tree ends as one filled at once: the same rows in the same order with
// their icons, the first page selected and bold, and a page gone to before its node came
// marked as the author sees a selected page.
void TestNavigator::largeBookTreeFillsInSlicesAsAWholeFillWould() {
    BookRecord generated;
    BookGenerator::Generate(generated, 5000);
    openFixture(generated.Pages);
    QTreeWidget* tree = navigator()->PagesOutline;
    // The fill must still be going on here, otherwise the rest would not test slices at all. The
    // first page already has its node, selected and bold.
    QVERIFY(TreeNodeUtils::Filling());
    QCOMPARE(TreeNodeUtils::NodeTag(tree->currentItem()), 1);
    QVERIFY(tree->currentItem()->font(0).bold());

    // The turns of the event loop while the tree fills, however quick the machine: a fill in
    // one go leaves none.
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&] {
        // Only turns during the fill are counted, since the ticker would also run on while the
        // test waits for other things.
        if (TreeNodeUtils::Filling()) ++ticks;
    });
    ticker.start(0);
    // The page last by name: its node in the list of all pages comes last.
    const int last = BookManager::PagesSortedByName(gBook).last();
    // Goes to the page while its node in that list is still to come, so the mark has to be applied
    // when the node is made.
    A_Utils::GotoPage(gBook.Page(last).Name, false);
    QTRY_VERIFY_WITH_TIMEOUT(!TreeNodeUtils::Filling(), 20000);
    QVERIFY2(ticks > 0, "the tree was filled in one go");

    QCOMPARE(captionsOf(tree), expectedTreeCaptions());
    const QStringList rows = treeRows(tree);
    // Sets all icons afresh. If the rows are the same before and after, the slices had already
    // given each node its right icon.
    TreeNodeUtils::SetIcons();
    QCOMPARE(treeRows(tree), rows);

    const QColor purple(0x80, 0x00, 0x80);
    QTreeWidgetItem* firstTagged = nullptr;
    int tagged = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const int tag = TreeNodeUtils::NodeTag(*it);
        // Bold belongs to the page shown now, so the first page must have lost it when the last
        // one was gone to.
        QCOMPARE((*it)->font(0).bold(), tag == last);
        // Page 1 was shown on opening, so it stays purple though no longer bold. The nodes above
        // the current page's nodes must be purple as well.
        if (tag != last && tag != 1) continue;
        QCOMPARE((*it)->foreground(0).color(), purple);
        if (tag != last) continue;
        ++tagged;
        if (!firstTagged) firstTagged = *it;
        for (QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent())
            QCOMPARE(up->foreground(0).color(), purple);
    }
    QVERIFY(tagged >= 1);
    // A page can have several nodes. The one selected is the first in tree order, even if another
    // was made earlier or later in the fill.
    QCOMPARE(tree->currentItem(), firstTagged);
}

// The section buttons need the lists that come last: pressed while the tree fills, the
// section is there and selected at once.
void TestNavigator::aSectionAskedForMidFillIsThereAtOnce() {
    BookRecord generated;
    BookGenerator::Generate(generated, 3000);
    openFixture(generated.Pages);
    QVERIFY(TreeNodeUtils::Filling());
    QTest::mouseClick(navigator()->PageList[2], Qt::LeftButton);
    // No event loop wait stands between the click and this check: the button itself has to finish
    // the rest of the fill before it selects the header.
    QVERIFY(!TreeNodeUtils::Filling());
    QVERIFY(gNavPopupsNode);
    QCOMPARE(navigator()->PagesOutline->currentItem(), gNavPopupsNode);
    QCOMPARE(captionsOf(navigator()->PagesOutline), expectedTreeCaptions());
}

void TestNavigator::aBookLeftMidFillLeavesNothingBehind_data() {
    QTest::addColumn<bool>("another");
    QTest::newRow("closed") << false;
    QTest::newRow("another book opened") << true;
}

// Closing the book, or opening another, while its tree is being filled leaves no row of it.
void TestNavigator::aBookLeftMidFillLeavesNothingBehind() {
    QFETCH(bool, another);
    // Records any box shown on closing, so that none can hold up the test.
    WinAPI::ScriptedBoxes boxes;
    BookRecord generated;
    BookGenerator::Generate(generated, 3000);
    openFixture(generated.Pages);
    QVERIFY(TreeNodeUtils::Filling());
    // Cleared so that leaving the book raises no question about unsaved changes.
    gBook.Dirty = false;
    if (another) {
        openFixture();
    } else {
        ORVAAuthorForm::Loaded()->mnuFileClose->trigger();
    }
    // Gives slices of the old book that might still be pending time to run. Checked at once, the
    // tree could look right and be spoilt a moment later.
    QTest::qWait(200);
    QVERIFY(!TreeNodeUtils::Filling());
    QTreeWidget* tree = navigator()->PagesOutline;
    if (another)
        QCOMPARE(captionsOf(tree), expectedTreeCaptions());
    else
        QCOMPARE(tree->topLevelItemCount(), 0);
}

// Supplies main() with the application object that the widgets need. The .moc file is included
// below because the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_MAIN(TestNavigator)
#include "tst_navigator.moc"
