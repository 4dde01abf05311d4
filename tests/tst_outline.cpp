// The navigator outline built from Topics pages and next-page chains, its compact and
// HTML forms, and the page tree filled from it.
#include "book/BookManager.h"
#include "book/BookManagerOutline.h"
#include "book/BookManagerOutlineVersion1.h"
#include "book/TreeNodeUtils.h"
#include "foundation/OrvaError.h"
#include "uitext/LanguageOA.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

namespace {

using Row = std::tuple<int, QString, int>; // level, caption, page row

// Makes the text of one Topics page. Each subtopic pair holds the caption first and the target
// second, so the arguments are swapped to put the target in HREF: {"Introduction", "Intro"}
// becomes a link to Intro captioned Introduction.
QString topics(const QString& id, const QVector<QPair<QString, QString>>& subtopics) {
    QString body = QStringLiteral("<TOPIC>%1</TOPIC> ").arg(id);
    for (const auto& s : subtopics)
        body += QStringLiteral("<SUBTOPIC HREF=\"%1\">%2</SUBTOPIC> ").arg(s.second, s.first);
    // Giving both values to one arg call fills the placeholders in a single pass, so a percent
    // sign followed by a digit inside the body is not taken for another placeholder.
    return QStringLiteral(
               "<PAGE ID=\"%1\" TYPE=\"Topics\" STYLE=\"0\" NEXTPAGEDISABLED=\"True\">%2</PAGE> ")
        .arg(id, body);
}

// Makes one page that is not a Topics page. An empty style or next page leaves its attribute out
// of the tag altogether, so page("A", "") has no NEXTPAGE rather than an empty one.
QString page(const QString& id, const QString& next, const QString& type = "Book Page",
             const QString& style = QString()) {
    QString attrs = QStringLiteral("ID=\"%1\" TYPE=\"%2\"").arg(id, type);
    if (!style.isEmpty()) attrs += QStringLiteral(" STYLE=\"%1\"").arg(style);
    if (!next.isEmpty()) attrs += QStringLiteral(" NEXTPAGE=\"%1\"").arg(next);
    return QStringLiteral("<PAGE %1 NEXTPAGEDISABLED=\"False\"><TEXT>x</TEXT> </PAGE> ").arg(attrs);
}

// Builds a book from one line of text per page. Page rows count from 1 in the order of the lines,
// and 0 in an expected row means no page, so reordering a test's lines changes the numbers it must
// expect.
BookRecord bookOf(const QStringList& lines) {
    BookRecord book;
    TypeDefsModule::ClearBookRecord(book);
    for (const QString& line : lines)
        BookManager::AddPageFromText(book, line);
    book.Loaded = true;
    return book;
}

// Reduces outline entries to tuples, which QCOMPARE can compare as whole vectors against the
// literal rows in the tests.
QVector<Row> rowsOf(const QVector<OutlineEntry>& outline) {
    QVector<Row> rows;
    for (const OutlineEntry& e : outline)
        rows.append({e.Level, e.Caption, e.PageIndex});
    return rows;
}

// The starter book's shape: a contents page with three chapters that lead back to it.
BookRecord starterBook() {
    // The tests depend on this order: Contents is row 1, Intro 2, Quiz 3 and End 4.
    return bookOf(
        {topics("Contents",
                {{"Introduction", "Intro"}, {"Questions", "Quiz"}, {"Conclusion", "End"}}),
         page("Intro", "Contents"), page("Quiz", "Contents", "Multiple Choice", "Choose Buttons"),
         page("End", "Contents")});
}

// Searching for an opening tag does not also count the closing one, because the slash in "</UL>"
// breaks the match with "<UL>".
int countOf(const QString& text, const QString& what) {
    return int(text.count(what));
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data is not a test itself:
// it fills the table from which the slot of the same name without the suffix is run once per row.
class TestOutline : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void chaptersFollowTheirNextPages();
    void chainEndings_data();
    void chainEndings();
    void stepLimitCountsPerChain();
    void unreachedTopicsPagesAreListedAsOrphans();
    void topicsPageExpandsOnceByExactName();
    void deeplyNestedTopicsPagesBuildWithoutExhaustingTheStack();
    void compactPointsChaptersAtTheirFirstPage();
    void compactKeepsOrDropsHeadingTargets_data();
    void compactKeepsOrDropsHeadingTargets();
    void outlineHTMLNestsAndEscapes();
    void outlineHTMLBalancesLevelJumps_data();
    void outlineHTMLBalancesLevelJumps();

    void addNodeAttachesToNearestAncestor();
    void addNodeForgetsNodesWhenTheTreeIsCleared();
    void pageIconComparesWithCase_data();
    void pageIconComparesWithCase();
    void navigatorTreeHasOutlineAlphabeticalAndPopups();
    void selectPageMarksPathBoldAndTellsTheMap();
    void highlightsAreSetAndCleared();

private:
    // Replaced by init() before each test function and each data row, so no test sees nodes left
    // by another.
    QTreeWidget* m_tree = nullptr;
};

// Runs once before the tests. The expected captions are made from these texts, with {1} replaced
// by a name: "Missing: {1}" and the page Gone give "Missing: Gone". Changing a text here means
// changing the rows that expect it.
void TestOutline::initTestCase() {
    LanguageOA::SetLanguageVariable("PageMissingShort", "Missing: {1}");
    LanguageOA::SetLanguageVariable("OutlineCircular", "(circular)");
    LanguageOA::SetLanguageVariable("OrphanMenuTopic", "Orphans");
    LanguageOA::SetLanguageVariable("OrphanMenuTopicName", "Topic {1}");
    LanguageOA::SetLanguageVariable("TreeAboutBook", "About");
    LanguageOA::SetLanguageVariable("TreeAlpha", "A-Z");
    LanguageOA::SetLanguageVariable("TreePopups", "Popups");
    LanguageOA::SetLanguageVariable("WaitOutline", "Wait");
}

void TestOutline::init() {
    // The hooks set by the tests capture local variables by reference, so they must be dropped
    // before another test can call them after those variables are gone.
    BookManager::SetNavigatorHooks({});
    delete m_tree;
    m_tree = new QTreeWidget;
    // Tests that rebuild or select in the navigator tree must register m_tree themselves; the
    // AddNode tests pass the tree as an argument instead.
    TreeNodeUtils::SetPagesTree(nullptr);
}

void TestOutline::chaptersFollowTheirNextPages() {
    BookRecord book = starterBook();
    BookManagerOutlineVersion1::BuildOutline(book);
    // A chapter heading at level 1 carries the row of the Topics page that holds it, here 1, and
    // the pages of its chain follow at level 2. Returning to Contents ends a chain without adding
    // a row.
    const QVector<Row> expected{{0, "Contents", 1},  {1, "Introduction", 1}, {2, "Intro", 2},
                                {1, "Questions", 1}, {2, "Quiz", 3},         {1, "Conclusion", 1},
                                {2, "End", 4}};
    QCOMPARE(rowsOf(book.Outline), expected);
    for (const PageEntry& p : book.Pages)
        QVERIFY2(p.InOutline, qPrintable(p.Name));
}

void TestOutline::chainEndings_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QVector<Row>>("expected");

    const QString contents = topics("Contents", {{"Chapter", "A"}});
    // The chain still ends in a row of its own when no next page is named: the caption has nothing
    // after the colon and the page row is 0.
    QTest::newRow("empty next page")
        << QStringList{contents, page("A", "")}
        << QVector<Row>{{0, "Contents", 1}, {1, "Chapter", 1}, {2, "A", 2}, {2, "Missing: ", 0}};
    QTest::newRow("missing page") << QStringList{contents, page("A", "Gone")}
                                  << QVector<Row>{{0, "Contents", 1},
                                                  {1, "Chapter", 1},
                                                  {2, "A", 2},
                                                  {2, "Missing: Gone", 0}};
    // A is listed a second time before the chain is cut off, so the rows are A, B, A and then the
    // circular mark, which belongs to no page.
    QTest::newRow("loop without a Topics page")
        << QStringList{contents, page("A", "B"), page("B", "A")}
        << QVector<Row>{{0, "Contents", 1}, {1, "Chapter", 1}, {2, "A", 2},
                        {2, "B", 3},        {2, "A", 2},       {2, "(circular)", 0}};
    QTest::newRow("links with their kind")
        << QStringList{topics("Contents", {{"Chapter", "jump://A"}}), page("A", "popup://B"),
                       page("B", "jump://Contents")}
        << QVector<Row>{{0, "Contents", 1}, {1, "Chapter", 1}, {2, "A", 2}, {2, "B", 3}};
    // Without a Contents page the root row is still made, with page row 0, and the missing page is
    // reported one level below it.
    QTest::newRow("no Contents page")
        << QStringList{page("A", "")}
        << QVector<Row>{{0, "Contents", 0}, {1, "Missing: Contents", 0}};
}

void TestOutline::chainEndings() {
    QFETCH(QStringList, lines);
    QFETCH(QVector<Row>, expected);
    BookRecord book = bookOf(lines);
    BookManagerOutlineVersion1::BuildOutline(book);
    QCOMPARE(rowsOf(book.Outline), expected);
}

void TestOutline::stepLimitCountsPerChain() {
    // Two chapters lead into the same long chain: neither is a loop.
    BookRecord book = bookOf({topics("Contents", {{"One", "A"}, {"Two", "B"}}), page("A", "B"),
                              page("B", "C"), page("C", "D"), page("D", "Contents")});
    BookManagerOutlineVersion1::BuildOutline(book);
    for (const OutlineEntry& e : book.Outline)
        QVERIFY(e.Caption != "(circular)");
    // The root, then One with A, B, C and D, then Two with B, C and D: ten rows. The seven chain
    // rows outnumber the book's five pages, so a step count carried over from One to Two could
    // wrongly mark the second chain as circular.
    QCOMPARE(book.Outline.size(), 1 + 1 + 4 + 1 + 3);
}

void TestOutline::unreachedTopicsPagesAreListedAsOrphans() {
    BookRecord book = bookOf({topics("Contents", {{"Chapter", "A"}}), page("A", "Contents"),
                              topics("Lost", {{"Lost one", "A"}, {"Lost two", "Nowhere"}})});
    BookManagerOutlineVersion1::BuildOutline(book);
    // The first three rows are Contents, Chapter and A, so the tail starts at row 3. Under an
    // orphan the subtopics point straight at their targets, A being page 2, and no chain is
    // followed. A target that does not exist gets 0.
    const QVector<Row> tail{
        {1, "Orphans", 0}, {2, "Topic Lost", 0}, {3, "Lost one", 2}, {3, "Lost two", 0}};
    QCOMPARE(rowsOf(book.Outline).mid(3), tail);
    // Being listed among the orphans does not count as being in the outline, so Lost keeps its
    // flag unset.
    QVERIFY(!book.Page(3).InOutline);
}

void TestOutline::topicsPageExpandsOnceByExactName() {
    // "Sub Chapter 1" contains the text "Chapter 1" and is expanded first. If expanded pages were
    // remembered by a partial match, Main would wrongly be taken as already done and lose its
    // children.
    BookRecord book =
        bookOf({topics("Contents",
                       {{"Sub", "Sub Chapter 1"}, {"Main", "Chapter 1"}, {"Again", "Chapter 1"}}),
                topics("Sub Chapter 1", {{"S", "P1"}}), topics("Chapter 1", {{"C", "P2"}}),
                page("P1", "Contents"), page("P2", "Contents")});
    BookManagerOutlineVersion1::BuildOutline(book);
    // A heading that opens another Topics page carries that page's row, so Sub has 2 and Main 3.
    // Again points at Chapter 1 as well but gets no children, since that page was already expanded
    // under Main.
    const QVector<Row> expected{{0, "Contents", 1}, {1, "Sub", 2}, {2, "S", 2},  {3, "P1", 4},
                                {1, "Main", 3},     {2, "C", 3},   {3, "P2", 5}, {1, "Again", 3}};
    QCOMPARE(rowsOf(book.Outline), expected);
}

// Each Topics page opens the next one: the walk goes 30,000 levels deep, far past what a
// walk that calls itself for each level could hold on the stack.
void TestOutline::deeplyNestedTopicsPagesBuildWithoutExhaustingTheStack() {
    constexpr int depth = 30000;
    QStringList lines;
    for (int i = 0; i < depth; ++i) {
        const QString name = i == 0 ? QStringLiteral("Contents") : QStringLiteral("T%1").arg(i);
        lines << topics(name,
                        {{QStringLiteral("Part %1").arg(i + 1), QStringLiteral("T%1").arg(i + 1)}});
    }
    // The last target is an ordinary page, so the descent ends in a chain of one page that leads
    // back to Contents.
    lines << page(QStringLiteral("T%1").arg(depth), QStringLiteral("Contents"));
    BookRecord book = bookOf(lines);

    BookManagerOutlineVersion1::BuildOutline(book);

    const QVector<OutlineEntry>& outline = book.Outline;
    // One row for Contents, one for each of the 30,000 parts and one for the final page: 30,002.
    QCOMPARE(outline.size(), depth + 2);
    QCOMPARE(rowsOf(outline.mid(0, 3)),
             (QVector<Row>{{0, "Contents", 1}, {1, "Part 1", 2}, {2, "Part 2", 3}}));
    // The last two parts share a page row. Part 29999 opens T29999, which is row 30000, while Part
    // 30000 leads to an ordinary page and so carries the row of the Topics page holding it, again
    // 30000.
    QCOMPARE(rowsOf(outline.mid(depth - 1)),
             (QVector<Row>{{depth - 1, QStringLiteral("Part %1").arg(depth - 1), depth},
                           {depth, QStringLiteral("Part %1").arg(depth), depth},
                           {depth + 1, QStringLiteral("T%1").arg(depth), depth + 1}}));
    for (const PageEntry& entry : book.Pages)
        QVERIFY(entry.InOutline);
    // The forms made from it cope with the depth too.
    QCOMPARE(BookManagerOutlineVersion1::CompactOutline(book, outline, true).size(), depth);
    const QString html = BookManagerOutlineVersion1::OutlineHTML(book, outline, QString());
    QCOMPARE(countOf(html, QStringLiteral("<UL>")), countOf(html, QStringLiteral("</UL>")));
}

void TestOutline::compactPointsChaptersAtTheirFirstPage() {
    BookRecord book = starterBook();
    BookManagerOutlineVersion1::BuildOutline(book);
    // The compact form drops the Contents root and folds each chapter's single page into its
    // heading: Introduction moves from row 1 to 2, Questions to 3 and Conclusion to 4.
    const QVector<Row> expected{{1, "Introduction", 2}, {1, "Questions", 3}, {1, "Conclusion", 4}};
    QCOMPARE(rowsOf(BookManagerOutlineVersion1::CompactOutline(book, book.Outline, true)),
             expected);
}

void TestOutline::compactKeepsOrDropsHeadingTargets_data() {
    QTest::addColumn<bool>("keepTopicTarget");
    QTest::addColumn<QVector<Row>>("expected");
    // Part's children lie on two levels, so they are examined one by one: Sub points at
    // its only page, and Empty, a Topics page without children, is dropped.
    QTest::newRow("keep") << true << QVector<Row>{{1, "Part", 1}, {2, "Sub", 3}, {1, "Leaf", 0}};
    // Only Part differs between the two cases: its own target is a Topics page, so it becomes 0
    // when such targets are not kept. Sub is unaffected because it has taken over the row of P.
    QTest::newRow("drop") << false << QVector<Row>{{1, "Part", 0}, {2, "Sub", 3}, {1, "Leaf", 0}};
}

void TestOutline::compactKeepsOrDropsHeadingTargets() {
    QFETCH(bool, keepTopicTarget);
    QFETCH(QVector<Row>, expected);
    BookRecord book = bookOf({topics("Contents", {}), topics("T", {}), page("P", "")});
    // Written by hand instead of built from the book, to combine cases in one outline. Leaf has
    // neither children nor a page and yet survives, unlike Empty, which points at the Topics page
    // T.
    const QVector<OutlineEntry> outline{{0, "Contents", 1}, {1, "Part", 1},  {2, "Sub", 2},
                                        {3, "P", 3},        {2, "Empty", 2}, {1, "Leaf", 0}};
    QCOMPARE(rowsOf(BookManagerOutlineVersion1::CompactOutline(book, outline, keepTopicTarget)),
             expected);
}

void TestOutline::outlineHTMLNestsAndEscapes() {
    BookRecord book = bookOf({topics("Contents", {}), page("Fish & Chips", "")});
    const QVector<OutlineEntry> outline{
        {0, "Contents", 1}, {1, "Food <1>", 0}, {2, "Fish & Chips", 2}, {1, "End", 0}};
    // The prefix goes before the page name in HREF, and the name is escaped there as well as in
    // the caption. Rows without a page get no link. A nested list follows the closed item instead
    // of lying inside it, and the top level has no list around it.
    QCOMPARE(BookManagerOutlineVersion1::OutlineHTML(book, outline, "#"),
             QStringLiteral("<LI><A HREF=\"#Contents\">Contents</A></LI><UL><LI>Food &lt;1&gt;</LI>"
                            "<UL><LI><A HREF=\"#Fish &amp; Chips\">Fish &amp; Chips</A></LI></UL>"
                            "<LI>End</LI></UL>"));
}

void TestOutline::outlineHTMLBalancesLevelJumps_data() {
    QTest::addColumn<QVector<int>>("levels");
    // Levels may rise by more than one and may fall to a level that no earlier row used, as 1, 3,
    // 2 does. The lists opened must still all be closed, also when the outline ends deep or starts
    // above level 0.
    QTest::newRow("rise of three") << QVector<int>{0, 1, 4, 1};
    QTest::newRow("fall between opened levels") << QVector<int>{1, 3, 2, 5, 0, 2};
    QTest::newRow("ends deep") << QVector<int>{0, 2, 6};
    QTest::newRow("starts deep") << QVector<int>{3, 1};
}

void TestOutline::outlineHTMLBalancesLevelJumps() {
    QFETCH(QVector<int>, levels);
    // An empty book is enough, because the rows all have page row 0 and no page name is needed.
    BookRecord book = bookOf({});
    QVector<OutlineEntry> outline;
    for (int level : levels)
        outline.append({level, "x", 0});
    const QString html = BookManagerOutlineVersion1::OutlineHTML(book, outline, "#");
    QCOMPARE(countOf(html, "<UL>"), countOf(html, "</UL>"));
    // Equal counts alone would accept a closing tag that comes before its opening one, so the text
    // is walked and the depth may not fall below zero at any point.
    int depth = 0;
    for (qsizetype at = 0; at < html.size(); ++at) {
        if (html.mid(at, 4) == "<UL>") ++depth;
        if (html.mid(at, 5) == "</UL>") --depth;
        QVERIFY(depth >= 0);
    }
    // One item per row: skipped levels are not filled with empty items.
    QCOMPARE(countOf(html, "<LI>"), levels.size());
}

void TestOutline::addNodeAttachesToNearestAncestor() {
    QTreeWidget& tree = *m_tree;
    TreeNodeUtils::ClearTree(&tree);
    QTreeWidgetItem* root = TreeNodeUtils::AddNode(&tree, 0, "root", 0);
    QTreeWidgetItem* a = TreeNodeUtils::AddNode(&tree, 1, "a", 1);
    QTreeWidgetItem* deep = TreeNodeUtils::AddNode(&tree, 4, "deep", 2); // jump of three
    QTreeWidgetItem* b = TreeNodeUtils::AddNode(&tree, 1, "b", 3);
    // The nearest ancestor is b at level 1, although deep, at level 4, was added more recently
    // than a.
    QTreeWidgetItem* c = TreeNodeUtils::AddNode(&tree, 3, "c", 4);
    // Level 2 under b: the level-2 node remembered from a's branch must not be used.
    QTreeWidgetItem* d = TreeNodeUtils::AddNode(&tree, 2, "d", 5);
    QCOMPARE(a->parent(), root);
    QCOMPARE(deep->parent(), a);
    QCOMPARE(b->parent(), root);
    QCOMPARE(root->indexOfChild(b), 1);
    QCOMPARE(c->parent(), b);
    QCOMPARE(d->parent(), b);
    // c, at level 3, and d, at level 2, both end up directly under b. The depth of a node in the
    // tree can therefore be less than the level it was added with.
    QCOMPARE(b->indexOfChild(d), 1);
    // A level beyond what is remembered gives null and adds no node, so callers with deep outlines
    // must expect null.
    QCOMPARE(TreeNodeUtils::AddNode(&tree, 12, "too deep", 6), nullptr);
    QCOMPARE(TreeNodeUtils::NodeTag(d), 5);
}

void TestOutline::addNodeForgetsNodesWhenTheTreeIsCleared() {
    QTreeWidget& tree = *m_tree;
    TreeNodeUtils::AddNode(&tree, 0, "root", 0);
    TreeNodeUtils::AddNode(&tree, 1, "a", 0);
    TreeNodeUtils::ClearTree(&tree);
    // Nothing remembered from before: a level-1 node with no root hangs at the top.
    QTreeWidgetItem* orphan = TreeNodeUtils::AddNode(&tree, 1, "b", 0);
    // Stops the test here if no node was made, before the next line uses the pointer.
    QVERIFY(orphan);
    QCOMPARE(orphan->parent(), nullptr);
    QCOMPARE(tree.topLevelItemCount(), 1);
}

// Each row gives a page type, a style and the picture number expected for the pair. Picture 4 is
// the general fallback, but a pop-up page with an unlisted style gets 1 instead.
void TestOutline::pageIconComparesWithCase_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("style");
    QTest::addColumn<int>("picture");
    QTest::newRow("pop-up right") << "Pop-up page"
                                  << "RIGHT" << 25;
    QTest::newRow("pop-up other") << "Pop-up page"
                                  << "" << 1;
    QTest::newRow("topics") << "Topics"
                            << "0" << 2;
    QTest::newRow("check boxes set") << "Multiple Choice"
                                     << "Check Boxes Set" << 16;
    QTest::newRow("mc other") << "Multiple Choice"
                              << "Something" << 4;
    QTest::newRow("pdrag") << "Prioritize"
                           << "PDrag" << 12;
    QTest::newRow("short answer") << "Text Entry"
                                  << "Text Short Answer" << 13;
    // Type and style must match letter for letter. A spelling in lower case falls back to 4, just
    // like an unknown page.
    QTest::newRow("lower-case style") << "Text Entry"
                                      << "text essay" << 4;
    QTest::newRow("lower-case type") << "slider"
                                     << "Number" << 4;
    QTest::newRow("unknown") << "GAME"
                             << "HANGMAN" << 4;
}

void TestOutline::pageIconComparesWithCase() {
    QFETCH(QString, type);
    QFETCH(QString, style);
    QFETCH(int, picture);
    QCOMPARE(TreeNodeUtils::PageIcon(type, style), picture);
}

void TestOutline::navigatorTreeHasOutlineAlphabeticalAndPopups() {
    // The rebuild takes its book from the global gBook, so the book is assigned there instead of
    // being passed. The rows are Contents 1, Zed 2, Note 3, Sub 4 and Alpha 5.
    gBook = bookOf({topics("Contents", {{"Chapter", "Zed"}, {"Part", "Sub"}}),
                    page("Zed", "Contents"), page("Note", "", "Pop-up page", "INFO"),
                    topics("Sub", {{"Inner", "Alpha"}}), page("Alpha", "Contents")});
    TreeNodeUtils::SetPagesTree(m_tree);
    QStringList calls;
    BookManager::NavigatorHooks hooks;
    // All three hooks write to one list, so the comparison at the end checks their order relative
    // to each other as well as the calls themselves.
    hooks.SetStatusText = [&](const QString& t) { calls << "status:" + t; };
    hooks.MarkBookXMLStale = [&] { calls << "stale"; };
    hooks.BuildMapTopicMenu = [&] { calls << "topics"; };
    BookManager::SetNavigatorHooks(hooks);
    BookManager::RebuildNavigatorTrees(true);

    QCOMPARE(m_tree->topLevelItemCount(), 4);
    QCOMPARE(m_tree->topLevelItem(0)->text(0), "About");
    QTreeWidgetItem* outlineRoot = m_tree->topLevelItem(1);
    QCOMPARE(outlineRoot->text(0), "Contents");
    QVERIFY(outlineRoot->isExpanded());
    QCOMPARE(gNavAllPagesNode, m_tree->topLevelItem(2));
    QCOMPARE(gNavPopupsNode, m_tree->topLevelItem(3));
    QStringList alpha;
    for (int i = 0; i < gNavAllPagesNode->childCount(); ++i)
        alpha << gNavAllPagesNode->child(i)->text(0);
    // The list is sorted by name, not by book order, and includes the Topics pages and the pop-up
    // page, which also appears under its own node.
    QCOMPARE(alpha, QStringList({"Alpha", "Contents", "Note", "Sub", "Zed"}));
    QCOMPARE(gNavPopupsNode->childCount(), 1);
    QCOMPARE(gNavPopupsNode->child(0)->text(0), "Note");

    const auto picture = [](QTreeWidgetItem* n) {
        return n->data(0, TreeNodeUtils::IconRole).toInt();
    };
    QCOMPARE(picture(m_tree->topLevelItem(0)), 10);
    QCOMPARE(picture(gNavAllPagesNode), 5);
    QCOMPARE(picture(gNavPopupsNode->child(0)), 24);
    // "Part" points at the Topics page Sub; the Sub row under it would repeat it.
    QTreeWidgetItem* part = outlineRoot->child(1);
    // The pointer is tested first, so a missing second chapter fails the test instead of crashing
    // it.
    QVERIFY(part && part->childCount() == 1);
    QCOMPARE(part->text(0), "Part");
    QCOMPARE(picture(part), 2);
    QCOMPARE(picture(part->child(0)), 11);
    // The wait text is set first and cleared last, with the other two hooks called in between.
    QCOMPARE(calls, QStringList({"status:Wait", "stale", "topics", "status:"}));
}

void TestOutline::selectPageMarksPathBoldAndTellsTheMap() {
    gBook = starterBook();
    TreeNodeUtils::SetPagesTree(m_tree);
    QStringList mapped;
    BookManager::NavigatorHooks hooks;
    hooks.SelectPageInMap = [&](const QString& name) {
        mapped << name;
        // The name is recorded before the throw. The test can only go on if the selection absorbs
        // this error, so a map that is not ready must not stop the tree from being updated.
        throw OrvaError(5, "map not ready");
    };
    BookManager::SetNavigatorHooks(hooks);
    BookManager::RebuildNavigatorTrees(true);
    gCurrentPage.Name = "Quiz";

    // Selecting Intro first gives the second call something to undo: the loop below fails if row 2
    // is still bold.
    TreeNodeUtils::SelectPageInTree(2);
    TreeNodeUtils::SelectPageInTree(3); // Quiz: once in the outline, once in the A-Z list
    QVERIFY(gBook.Page(3).Visited);
    QCOMPARE(TreeNodeUtils::NodeTag(m_tree->currentItem()), 3);
    // The map is given the name in gCurrentPage, not that of the selected row, so choosing Intro
    // also sends Quiz.
    QCOMPARE(mapped, QStringList({"Quiz", "Quiz"}));
    const QColor purple(0x80, 0x00, 0x80);
    int bold = 0;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        QTreeWidgetItem* node = *it;
        QCOMPARE(node->font(0).bold(), TreeNodeUtils::NodeTag(node) == 3);
        bold += node->font(0).bold() ? 1 : 0;
        // The walk starts at the node itself and goes up to the top, so the page and each of its
        // ancestors must be purple, in the outline and in the A-Z list alike.
        if (TreeNodeUtils::NodeTag(node) == 3)
            for (QTreeWidgetItem* up = node; up; up = up->parent())
                QCOMPARE(up->foreground(0).color(), purple);
    }
    QCOMPARE(bold, 2);
    // The About node is not an ancestor of the page and must keep another colour.
    QCOMPARE(m_tree->topLevelItem(0)->foreground(0).color() == purple, false);
}

void TestOutline::highlightsAreSetAndCleared() {
    gBook = starterBook();
    TreeNodeUtils::SetPagesTree(m_tree);
    BookManager::RebuildNavigatorTrees(true);
    TreeNodeUtils::HighlightPage(2);
    int highlighted = 0;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if ((*it)->data(0, Qt::BackgroundRole).isValid()) {
            QCOMPARE(TreeNodeUtils::NodeTag(*it), 2);
            ++highlighted;
        }
    // Page 2 has one node in the outline and one in the A-Z list. The count also keeps the loop
    // above from passing when nothing was highlighted.
    QCOMPARE(highlighted, 2);
    // Clearing has to remove the background value, not paint over it: a node set to a plain colour
    // would still hold valid data and fail the check.
    TreeNodeUtils::ClearHighlights();
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        QVERIFY(!(*it)->data(0, Qt::BackgroundRole).isValid());
}

// Provides main() with the application object that widgets need. The moc output is included after
// it because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestOutline)
#include "tst_outline.moc"
