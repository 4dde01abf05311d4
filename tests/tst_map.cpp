// The lesson map: its diagram, the branches built from a book, the spanning tree, the
// layout with fixed text metrics, and the map in the main window (navigation, updates,
// rename, zoom and keys).
#include "EditingShell.h"
#include "TestPages.h"

#include "book/BookManager.h"
#include "book/BookManagerOutline.h"
#include "book/TreeNodeUtils.h"
#include "editors/ChoicesEditor.h"
#include "editors/GradePicker.h"
#include "editors/PropertyTabForm.h"
#include "editors/TopicsOutline.h"
#include "editors/w_MultipleChoice.h"
#include "foundation/PrefsModule.h"
#include "foundation/WinAPI.h"
#include "map/FlowDiagram.h"
#include "map/UC_Mapper.h"
#include "shell/A_UtilsNav.h"
#include "shell/A_UtilsPages.h"
#include "shell/PopupMenus.h"
#include "shell/UC_Navigator.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <QTreeWidget>

using TestPages::page;
using TestPages::row;

namespace {

// Diagram nodes and points are measured in twips, the expected rectangles in pixels, and this
// constant converts between the two. A node added at 1500, 0 with size 300, 300 thus stands 100 px
// to the right and is 20 px square.
constexpr int T = 15; // twips a pixel

// One argument fills both places of %1, so the link's text and its target are the same name. The
// name goes in as it stands: one holding "&" would have to be passed as "&amp;", as the Intro page
// of the fixture writes it by hand.
QString jump(const QString& name) {
    return QStringLiteral("<p><a href=\"jump://%1\">%1</a></p>").arg(name);
}

PageRecord topics(const QString& name, const QList<QPair<QString, QString>>& entries) {
    PageRecord p = page(name, PageTypes::Topics, PageStyles::TopicsStyle);
    p.SubtopicCount = int(entries.size());
    for (int i = 0; i < entries.size(); ++i) {
        p.Subtopics[i + 1].Caption = entries.at(i).first;
        p.Subtopics[i + 1].Link = entries.at(i).second;
    }
    return p;
}

// An empty next page does not mean that there is no Next box: the map then draws one leading back
// to the page itself, as the "orphan" row of branchLists expects. To have no Next box,
// NextPageDisabled must be set.
PageRecord bookPage(const QString& name, const QString& next, const QString& text = QString()) {
    PageRecord p = page(name, PageTypes::BookPage, QString(), text);
    p.NextPage = next;
    return p;
}

// Puts a book straight into the global gBook without a file. The order of the pages is their row
// number, counted from 1, which outline entries refer to. Set gBook.Outline and the like after
// this call, because the record is cleared here first.
void openRows(const QVector<PageRecord>& pages) {
    QVector<PageEntry> rows;
    for (const PageRecord& p : pages) {
        PageEntry entry = row(p);
        // The flag is set on the entry itself; the pages Stop and E count on it to be drawn
        // without a Next box.
        entry.NextPageDisabled = p.NextPageDisabled;
        rows.append(entry);
    }
    TypeDefsModule::ClearBookRecord(gBook);
    // The program's own commands look at these flags, so a book built in memory has to say that it
    // is loaded and may be edited before pages are shown or changed.
    gBook.Loaded = true;
    gBook.EditAllowed = true;
    gBook.Info.Title = QStringLiteral("Map book");
    gBook.Pages = rows;
}

// One book with a page of every kind the branch table treats apart.
QVector<PageRecord> fixtureBook() {
    // The rows are Contents 1, Intro 2, List 3, Set 4, Short 5, Slide 6, Stop 7, Pop 8, Orphan 9
    // and Q&A 10. Tests depend on this order and on the chain of next pages from Intro to Stop, so
    // add new pages at the end.
    QVector<PageRecord> pages;
    pages << topics(QStringLiteral("Contents"), {{QStringLiteral("Start"), QStringLiteral("jump://Intro")},
                                                {QStringLiteral("Choices"), QStringLiteral("List")}});
    pages << bookPage(QStringLiteral("Intro"), QStringLiteral("List"),
                      QStringLiteral("<p>See <a href=\"jump://List\">list</a> and "
                                     "<a href=\"jump://Q&amp;A\">questions</a></p>"));
    // Both choices have a grade but no next page of their own, so their boxes A and B lead back to
    // List, while the Next box leads on to Set.
    PageRecord list = page(QStringLiteral("List"), PageTypes::MultipleChoice, PageStyles::ChooseList);
    list.DetailCount = 2;
    list.Details[1] = QStringLiteral("one");
    list.Details[2] = QStringLiteral("two");
    list.Cell(1, 1).Grade = Grades::Right;
    list.Cell(1, 2).Grade = Grades::Wrong;
    list.NextPage = QStringLiteral("Set");
    pages << list;
    // Orphan is named here as the page after a wrong answer, yet a Check Boxes Set gets only a
    // Correct and a Next box. That is why no branch reaches Orphan and it stays outside the tree.
    PageRecord set = page(QStringLiteral("Set"), PageTypes::MultipleChoice, PageStyles::CheckBoxesSet);
    set.DetailCount = 1;
    set.Details[1] = QStringLiteral("item");
    set.Right.NextPage = QStringLiteral("Short");
    set.Wrong.NextPage = QStringLiteral("Orphan");
    set.NextPage = QStringLiteral("Short");
    pages << set;
    PageRecord shortAnswer =
        page(QStringLiteral("Short"), PageTypes::TextEntry, PageStyles::TextShortAnswer);
    // The three grades give the three kinds of answer box: RIGHT is 14, WRONG is 15 and an empty
    // grade is 13. The plain arrays count from 0 and Answers from 1, hence the i - 1 below.
    shortAnswer.AnswerCount = 3;
    const char* grades[] = {"RIGHT", "WRONG", ""};
    const char* matches[] = {"one", "two", "three"};
    for (int i = 1; i <= 3; ++i) {
        shortAnswer.Answers[i].Matches = QLatin1String(matches[i - 1]);
        shortAnswer.Answers[i].Feedback.Grade = QLatin1String(grades[i - 1]);
    }
    // Only the first answer has a page to go to. Boxes two and three therefore lead back to Short,
    // which tells a missing destination apart from one that was set.
    shortAnswer.Answers[1].Feedback.NextPage = QStringLiteral("Slide");
    // For a short answer the Wrong response stands for what matched no answer. It becomes the box
    // "Other" with the id UNRECOGNIZED and leads to Slide.
    shortAnswer.Wrong.NextPage = QStringLiteral("Slide");
    shortAnswer.NextPage = QStringLiteral("Slide");
    pages << shortAnswer;
    PageRecord slider = page(QStringLiteral("Slide"), PageTypes::Slider, PageStyles::Number);
    slider.SliderCount = 1;
    slider.Sliders[1] = QStringLiteral("How many?");
    slider.Min = 0;
    slider.Max = 10;
    // Without divisions the slider has no answers to branch on, so its page is left with the Next
    // box alone.
    slider.DivisionCount = 0;
    slider.NextPage = QStringLiteral("Stop");
    pages << slider;
    // This page gathers the remaining cases: links in the page text, which go into a Links box, a
    // link inside the right response, which stays with the "If right" box, a hint, and a next page
    // that is switched off.
    PageRecord stop = page(QStringLiteral("Stop"), PageTypes::MultipleChoice, PageStyles::RadioButtons,
                           jump(QStringLiteral("Intro")) + jump(QStringLiteral("Short")));
    stop.DetailCount = 2;
    stop.Details[1] = QStringLiteral("x");
    stop.Details[2] = QStringLiteral("y");
    stop.Right.Text = jump(QStringLiteral("Intro"));
    stop.Right.NextPage = QStringLiteral("Pop");
    stop.NextPageDisabled = true;
    stop.HintCount = 1;
    stop.Hints[1] = QStringLiteral("<p>a hint</p>");
    pages << stop;
    pages << page(QStringLiteral("Pop"), PageTypes::PopupPage, Grades::Info, QStringLiteral("<p>Aha</p>"));
    pages << bookPage(QStringLiteral("Orphan"), QString());
    pages << bookPage(QStringLiteral("Q&A"), QString());
    return pages;
}

// Writes a branch as caption|id|kind|destination|links, with the tab inside the id shown as a
// slash. Choice A of List, graded right and leading back to its page, reads "A|6/1|14|List|". A
// branch without a single destination shows "-".
QString describe(const FlowChartBranch& b) {
    QString id = b.ID;
    id.replace(QLatin1Char('\t'), QLatin1Char('/'));
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(b.Caption, id, QString::number(b.kind), b.DstPage ? b.DstPage->Name : QStringLiteral("-"),
             b.Hyperlinks ? b.Hyperlinks->join(QLatin1Char(',')) : QString());
}

// Looks the page up without creating it. A page missing from the map gives a list with one telling
// entry, so the comparison fails with a readable text instead of a null pointer.
QStringList branchesOf(UC_Mapper& map, const QString& name) {
    QStringList out;
    FlowChartPage* p = map.FindNewPage(name, false);
    if (!p) return {QStringLiteral("no map page")};
    for (const auto& b : p->Branches) out << describe(*b);
    return out;
}

// Each of the four values is divided on its own and loses its remainder, so a node that is not on
// a whole pixel is reported at the pixel before it.
QRect pixels(const DiagramNode* node) {
    return QRect(node->Left() / T, node->Top() / T, node->Width() / T, node->Height() / T);
}

// Gives only the routing points between the two ends, so a straight link gives an empty list.
// Polyline has the two ends as well.
QList<QPoint> pointsOf(const DiagramLink* link) {
    QList<QPoint> out;
    for (const QPoint& p : link->Points()) out << QPoint(p.x() / T, p.y() / T);
    return out;
}

// Compares with the text drawn on the node, where "&" is doubled: the page Q&A must be asked for
// as "Q&&A". The first link that fits is returned, or null when none does.
DiagramLink* linkTo(DiagramNode* box, const QString& pageName) {
    for (DiagramLink* link : box->OutLinks())
        if (link->Destination()->Text() == pageName) return link;
    return nullptr;
}

// The page must already be on the map, since the result of the lookup is used unchecked. The
// caption is the branch's own, in the loaded language, and a caption that is not found gives null.
DiagramNode* boxOf(UC_Mapper& map, const QString& pageName, const QString& caption) {
    FlowChartPage* p = map.FindNewPage(pageName, false);
    for (const auto& b : p->Branches)
        if (b->Caption == caption) return b->ChartNode;
    return nullptr;
}

// Delivers the event at once, without the real pointer. button is the one that changed and buttons
// are those held afterwards: a press passes the left button twice, a move passes NoButton with the
// left one held, and a release passes NoButton as the second.
void sendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

// Where a link can be taken hold of: halfway along its first stretch, in the viewport.
QPoint grip(UC_Mapper& map, const DiagramLink* link) {
    // For a straight link the first stretch is the whole link, so the grip is its middle. For a
    // routed one it lies between the origin and the first routing point.
    const QPolygonF line = link->Polyline();
    return map.FC->mapFromScene((line.at(0) + line.at(1)) / 2);
}

QPoint centreOf(UC_Mapper& map, const DiagramNode* node) {
    return map.FC->mapFromScene(node->SceneRect().center());
}

// Every page leads only to its own boxes: the drawing is the tree the layout made.
bool pagesLeadOnlyToTheirBoxes(UC_Mapper& map) {
    // Updating a page replaces its boxes, which are found as what the page's node leads to, so a
    // link from a page node to anything else would put a foreign node at risk. Pages without a
    // node are skipped because they draw nothing.
    for (FlowChartPage* page : map.MapPages()) {
        if (!page->ChartNode) continue;
        for (const DiagramLink* link : page->ChartNode->OutLinks())
            if (!map.IsBoxOf(page, link->Destination())) return false;
    }
    return true;
}

// The editor of a tab that keeps the ids the map hands it.
class FocusRecorder : public PropertyTabForm {
public:
    // Shared by all recorders, because the editors are made by a factory inside the program and
    // the test holds no pointer to them. It outlives a test and is therefore emptied in init.
    static inline QStringList focused;
    using PropertyTabForm::PropertyTabForm;
    // Does nothing on purpose, so showing the tab leaves the current page as it was.
    void Handle(bool) override {}
    // The id is the last part of the branch's id: the box with "6/2" hands over "2".
    void PropertyFocus(const QString& id) override { focused << id; }
};

} // namespace

// Qt Test runs the private slots in the order they stand here and feeds a test from the slot of
// the same name ending in _data. The tests share gBook, gPrefs, the navigation state and the
// language texts, so each fills the book it needs and puts back what a later one relies on.
class TestMap : public QObject {
    Q_OBJECT

private slots:
    // Captions such as "Next", "Correct" and "If right" come from this file, so the expected
    // branch lists hold only with the English texts loaded. toolbarTipsFollowTheLanguage calls
    // this again to undo its change.
    void initTestCase() {
        QVERIFY(LanguageOA::LoadLanguageFile(QStringLiteral(ORVA_SOURCE_DIR) +
                                             QStringLiteral("/OADATA/Language-EnglishUS.txt")));
    }

    // ---- the diagram ----

    void removingANodeRemovesItsLinks() {
        // The three nodes form a ring, so each has one link in and one out. Taking b away must
        // remove a to b and b to c from both of their ends, and leave only c to a.
        FlowDiagram fc;
        DiagramNode* a = fc.AddNode(0, 0, 300, 300);
        DiagramNode* b = fc.AddNode(1500, 0, 300, 300);
        DiagramNode* c = fc.AddNode(3000, 0, 300, 300);
        a->AddLinkTo(b);
        b->AddLinkTo(c);
        c->AddLinkTo(a);
        QCOMPARE(fc.Links().size(), 3);
        // A link to no node is refused with null, and nothing is added to the diagram.
        QVERIFY(!a->AddLinkTo(nullptr));
        fc.RemoveNode(b);
        QCOMPARE(fc.Nodes(), (QList<DiagramNode*>{a, c}));
        QCOMPARE(fc.Links().size(), 1);
        QVERIFY(a->OutLinks().isEmpty());
        QVERIFY(c->InLinks().isEmpty());
        QCOMPARE(a->InLinks().first()->Origin(), c);
    }

    void deleteSelectedRemovesExactlyTheListedItems() {
        FlowDiagram fc;
        DiagramNode* a = fc.AddNode(0, 0, 300, 300);
        DiagramNode* b = fc.AddNode(1500, 0, 300, 300);
        DiagramNode* c = fc.AddNode(3000, 0, 300, 300);
        DiagramLink* ab = a->AddLinkTo(b);
        DiagramLink* bc = b->AddLinkTo(c);
        DiagramLink* ac = a->AddLinkTo(c);
        a->Tag = QStringLiteral("3");
        a->UserNumber = 7;
        a->Key = QStringLiteral("KeyNameA");

        // Only the link is listed, so both of its nodes stay, and the two other links keep their
        // order.
        fc.SelectedLinks() << ac;
        fc.DeleteSelection();
        QCOMPARE(fc.Links(), (QList<DiagramLink*>{ab, bc}));
        QCOMPARE(fc.Nodes().size(), 3);

        // A listed link of a listed node goes once; the node's other links go with it.
        fc.SelectedNodes() << c;
        // bc is listed itself and also hangs on the listed node c, so it could be deleted twice.
        // ab touches no listed node and goes only because it is listed.
        fc.SelectedLinks() << bc << ab;
        fc.DeleteSelection();
        QCOMPARE(fc.Nodes(), (QList<DiagramNode*>{a, b}));
        QVERIFY(fc.Links().isEmpty());
        QVERIFY(fc.SelectedNodes().isEmpty() && fc.SelectedLinks().isEmpty());
        // The data that the map keeps on a node must survive the deletion of its neighbours.
        QCOMPARE(a->Tag, QStringLiteral("3"));
        QCOMPARE(a->UserNumber, 7);
        QCOMPARE(a->Key, QStringLiteral("KeyNameA"));
    }

    void followDragMovesTheSubtreeOnceByOneDistance() {
        // Follow is off unless set, so of the nodes around c only d stays behind. c can be reached
        // through a and through b, and d's link back to a closes a ring: a walk without a memory
        // of the visited nodes would move c twice or not end.
        FlowDiagram fc;
        fc.resize(600, 400);
        fc.show();
        DiagramNode* a = fc.AddNode(150, 150, 600, 300);
        DiagramNode* b = fc.AddNode(150, 1500, 600, 300);
        DiagramNode* c = fc.AddNode(1500, 1500, 600, 300);
        DiagramNode* d = fc.AddNode(3000, 3000, 600, 300);
        a->AddLinkTo(b)->Follow = true;
        a->AddLinkTo(c)->Follow = true;
        b->AddLinkTo(c)->Follow = true; // c is reached twice
        c->AddLinkTo(d);                 // not followed
        d->AddLinkTo(a)->Follow = true;  // back to the start: no second move
        DiagramLink* routed = b->AddLinkTo(c);
        routed->AddPoint(3000, 1650);

        // Dragged with the mouse: press on a, move 20 px right and 10 down, release.
        QWidget* port = fc.viewport();
        // The node covers 10 to 50 px across and 10 to 30 px down, so this point is inside it.
        const QPoint start(20, 15);
        sendMouse(port, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        sendMouse(port, QEvent::MouseMove, start + QPoint(8, 4), Qt::NoButton, Qt::LeftButton);
        // The offset counts from the press, not from the last move: the node ends 20 px to the
        // right, which is 300 twips, and not 8 + 20 px.
        sendMouse(port, QEvent::MouseMove, start + QPoint(20, 10), Qt::NoButton, Qt::LeftButton);
        sendMouse(port, QEvent::MouseButtonRelease, start + QPoint(20, 10), Qt::LeftButton,
                  Qt::NoButton);
        QCOMPARE(fc.LastAction(), int(FlowDiagram::ActionNode));
        QCOMPARE(QPoint(a->Left(), a->Top()), QPoint(150 + 300, 150 + 150));
        QCOMPARE(QPoint(b->Left(), b->Top()), QPoint(150 + 300, 1500 + 150));
        QCOMPARE(QPoint(c->Left(), c->Top()), QPoint(1500 + 300, 1500 + 150));
        QCOMPARE(QPoint(d->Left(), d->Top()), QPoint(3000, 3000));
        // The routing point moves with the nodes at its two ends, from 3000, 1650 by 300 and 150
        // twips to 3300, 1800, and also only once.
        QCOMPARE(routed->Points().first(), QPoint(3300, 1800));
    }

    void routingPointsAreDrawnInOrder() {
        FlowDiagram fc;
        DiagramNode* a = fc.AddNode(0, 0, 300, 300);
        DiagramNode* b = fc.AddNode(0, 3000, 300, 300);
        DiagramLink* link = a->AddLinkTo(b);
        link->AddPoint(1500, 150);
        link->AddPoint(1500, 3000);
        const QPolygonF line = link->Polyline();
        // Two routing points and the two ends make four. The polyline is in scene units, which are
        // pixels: 1500 / 15 is 100, 150 / 15 is 10 and 3000 / 15 is 200.
        QCOMPARE(line.size(), 4);
        QCOMPARE(line.at(1), QPointF(100, 10));
        QCOMPARE(line.at(2), QPointF(100, 200));
    }

    void hiddenLinksAreNeitherDrawnNorHit() {
        FlowDiagram fc;
        DiagramNode* a = fc.AddNode(0, 0, 300, 300);
        DiagramNode* b = fc.AddNode(3000, 0, 300, 300);
        DiagramLink* link = a->AddLinkTo(b);
        // The nodes are centred at 150 and 3150 twips, so the middle of the link is at 1650. The
        // point is outside both nodes, so only the link can be hit there.
        const QPoint middle(1650, 150);
        QCOMPARE(fc.LinkAt(middle), link);
        link->SetHidden(true);
        QVERIFY(!fc.LinkAt(middle));
        QVERIFY(!link->isVisible());
        link->SetHidden(false);
        QCOMPARE(fc.LinkAt(middle), link);
        QCOMPARE(fc.NodeAt(QPoint(3100, 100)), b);
        QVERIFY(!fc.NodeAt(middle));
    }

    void diagramPointFollowsZoomAndScroll() {
        FlowDiagram fc;
        fc.resize(300, 200);
        fc.show();
        // The node stands 2000 px out. Without something that far away the scroll bars would have
        // no range and the scroll values set below could not be reached.
        fc.AddNode(30000, 30000, 300, 300); // room to scroll
        fc.SetZoom(200, 200);
        fc.SetXScroll(1500);
        fc.SetYScroll(3000);
        QCOMPARE(fc.XScroll(), 1500);
        QCOMPARE(fc.YScroll(), 3000);
        // pointer / (zoom / 100) + scroll
        QCOMPARE(fc.DiagramPoint(QPoint(40, 20)), QPoint(40 / 2 * T + 1500, 20 / 2 * T + 3000));
    }

    // ---- the model ----

    void kindsAndColours_data() {
        // Types and grades are matched with their letter case: "Topics" is kind 4 but "topics" is
        // an ordinary page of kind 3, and a pop-up graded "info" has no grade and is kind 0.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("style");
        QTest::addColumn<int>("kind");
        QTest::addColumn<qint32>("fill");
        QTest::newRow("topics") << "Topics" << "0" << 4 << qint32(0xF0F0F0);
        QTest::newRow("topics in other case") << "topics" << "0" << 3 << qint32(0xF0F0F0);
        QTest::newRow("question") << "Multiple Choice" << "Choose List" << 3 << qint32(0xF0F0F0);
        QTest::newRow("pop-up info") << "Pop-up page" << "INFO" << 5 << qint32(0xF0BBBB);
        QTest::newRow("pop-up right") << "Pop-up page" << "RIGHT" << 6 << qint32(0x88F088);
        QTest::newRow("pop-up maybe") << "Pop-up page" << "MAYBE" << 8 << qint32(0x88F0F0);
        QTest::newRow("pop-up no grade") << "Pop-up page" << "" << 0 << qint32(0xF0F0F0);
        QTest::newRow("pop-up lower case") << "Pop-up page" << "info" << 0 << qint32(0xF0F0F0);
    }
    void kindsAndColours() {
        QFETCH(QString, type);
        QFETCH(QString, style);
        QFETCH(int, kind);
        QFETCH(qint32, fill);
        // For a pop-up page the second argument is not a style but its grade, which the page
        // record keeps in the same place.
        QCOMPARE(MapperModule::PageKindFromType(type, style), kind);
        FlowChartPage p(QStringLiteral("x"));
        p.kind = kind;
        QCOMPARE(p.BackgroundColor(), fill);
        // Kinds 5 to 8 count as pop-ups. A pop-up page whose grade is not recognised has kind 0
        // and so does not.
        QCOMPARE(p.IsPopup(), kind >= 5 && kind <= 8);
    }

    void branchKindsColoursAndTags() {
        // Only the exact upper-case grade gives the kind of a right answer. Another spelling, or a
        // grade that does not judge the answer such as INFO, falls back to 13.
        QCOMPARE(MapperModule::BranchKindFromGrade(QStringLiteral("RIGHT")), 14);
        QCOMPARE(MapperModule::BranchKindFromGrade(QStringLiteral("right")), 13);
        QCOMPARE(MapperModule::BranchKindFromGrade(QStringLiteral("INFO")), 13);
        QCOMPARE(MapperModule::Color(MapperModule::KindLinkColor(15)), QColor(240, 68, 68));
        QCOMPARE(MapperModule::Color(MapperModule::KindBackColor(13)), QColor(136, 136, 240));
        QCOMPARE(MapperModule::Color(MapperModule::KindLinkColor(18)), QColor(0, 240, 240));
        QCOMPARE(MapperModule::Color(MapperModule::KindLinkColor(12)), QColor(64, 64, 64));
        FlowDiagram fc;
        DiagramNode* node = fc.AddNode(0, 0, 15, 15);
        // A node carries its kind as text in Tag. Text that is not a number reads as 0, which is
        // neither a page nor a branch, so a foreign node is not taken for one of the map's.
        node->Tag = QStringLiteral("x7");
        QCOMPARE(MapperModule::NodeKind(node), 0);
        QVERIFY(!MapperModule::IsPageNode(node) && !MapperModule::IsBranchNode(node));
        node->Tag = QStringLiteral("14");
        QVERIFY(MapperModule::IsBranchNode(node));
    }

    void linkAndNameInOtherCaseShareAMapPage() {
        // The link's scheme is cut off and letter case is ignored, so the three spellings find one
        // page, which keeps the name it was first given. The second argument says whether a
        // missing page is created; with false the list does not grow.
        UC_Mapper map;
        FlowChartPage* a = map.FindNewPage(QStringLiteral("jump://Intro"), true);
        QCOMPARE(a->Name, QStringLiteral("Intro"));
        QCOMPARE(map.FindNewPage(QStringLiteral("INTRO"), true), a);
        QCOMPARE(map.FindNewPage(QStringLiteral("popup://intro"), false), a);
        QVERIFY(!map.FindNewPage(QStringLiteral("Other"), false));
        QCOMPARE(map.MapPages().size(), 1);
    }

    // ---- building ----

    void branchLists_data() {
        // Each branch is written as describe gives it: caption|id|kind|destination|links. The
        // order counts too, because the boxes are laid out in it: answers first, then Next, then
        // Links.
        QTest::addColumn<QString>("pageName");
        QTest::addColumn<QStringList>("branches");
        QTest::newRow("Topics") << "Contents"
                                << QStringList{"Start|5/|12|Intro|", "Choices|5/|12|List|"};
        // The Links box collects all links of the text. It has no single destination, hence "-",
        // and its link keeps the entity just as the text spells it.
        QTest::newRow("text links, one with an entity")
            << "Intro" << QStringList{"Next|3/|11|List|", "Links||18|-|jump://List,jump://Q&amp;A"};
        // A choice without a next page leads back to its own page, so A and B point at List
        // although nothing there names it.
        QTest::newRow("Choose List without next pages")
            << "List" << QStringList{"A|6/1|14|List|", "B|6/2|15|List|", "Next|3/|11|Set|"};
        QTest::newRow("Check Boxes Set") << "Set"
                                         << QStringList{"Correct|6/RIGHT|14|Short|", "Next|3/|11|Short|"};
        // Three answers, then "Other" for what matched none of them, then Next. The third answer
        // has no grade and is therefore kind 13.
        QTest::newRow("Short Answer") << "Short"
                                      << QStringList{"one|6/1|14|Slide|", "two|6/2|15|Short|",
                                                     "three|6/3|13|Short|",
                                                     "Other|6/UNRECOGNIZED|13|Slide|",
                                                     "Next|3/|11|Slide|"};
        QTest::newRow("Slider without divisions") << "Slide" << QStringList{"Next|3/|11|Stop|"};
        // Only the right response has text with a link, so that link stays with its box. Wrong and
        // Hints lead back to the page, and no Next box appears because the next page is switched
        // off.
        QTest::newRow("next page disabled, text and right response linking")
            << "Stop" << QStringList{"If right|6/RIGHT|14|Pop|jump://Intro", "If wrong|6/WRONG|15|Stop|",
                                     "Hints|7/|17|Stop|", "Links||18|-|jump://Intro,jump://Short"};
        // A pop-up has no boxes at all, not even a Next box leading back to itself.
        QTest::newRow("pop-up") << "Pop" << QStringList{};
        QTest::newRow("orphan") << "Orphan" << QStringList{"Next|3/|11|Orphan|"};
    }
    void branchLists() {
        QFETCH(QString, pageName);
        QFETCH(QStringList, branches);
        openRows(fixtureBook());
        UC_Mapper map;
        map.BuildMap(QStringLiteral("Contents"), QString());
        // Compared as one text, so that a failure prints both lists and not just the first entry
        // that differs.
        QCOMPARE(branchesOf(map, pageName).join(QLatin1Char('\n')), branches.join(QLatin1Char('\n')));
        // The build must mark the pages it has read, those that nothing leads to included.
        QVERIFY(gBook.Page(BookManager::FindPage(gBook, pageName)).Processed);
    }

    void mapOrderFollowsFirstMentionAndLinksReachTheirPages() {
        openRows(fixtureBook());
        UC_Mapper map;
        map.BuildMap(QStringLiteral("Contents"), QString());
        QStringList order;
        for (FlowChartPage* p : map.MapPages()) order << p->Name;
        // Pages come in the order in which branches lead to them. Intro's text names Q&A early,
        // yet the page stands last: links inside a text do not count here, and Orphan and Q&A
        // follow in the order of their rows.
        QCOMPARE(order, (QStringList{"Contents", "Intro", "List", "Set", "Short", "Slide", "Stop",
                                     "Pop", "Orphan", "Q&A"}));
        // "Q&amp;A" in the text reaches the page "Q&A".
        DiagramNode* links = boxOf(map, QStringLiteral("Intro"), QStringLiteral("Links"));
        QVERIFY(links);
        // The drawn text doubles "&" because a single one would mark a shortcut letter. The page's
        // name in the model keeps the single one, as the lookup below shows.
        QVERIFY(linkTo(links, QStringLiteral("Q&&A")));
        QVERIFY(linkTo(links, QStringLiteral("List")));
        QCOMPARE(map.FindNewPage(QStringLiteral("Q&A"), false)->ChartNode->Text(), QStringLiteral("Q&&A"));
    }

    void bookWithoutContentsStartsAtAnEmptyPage() {
        // The start page is asked for although the book lacks it. The map then makes one of kind 0
        // without branches, draws and selects it, and still draws the page the book does have.
        openRows({bookPage(QStringLiteral("Alone"), QString())});
        UC_Mapper map;
        map.BuildMap(QStringLiteral("Contents"), QString());
        FlowChartPage* start = map.FindNewPage(QStringLiteral("Contents"), false);
        QVERIFY(start && start->ChartNode);
        QCOMPARE(start->kind, 0);
        QVERIFY(start->Branches.isEmpty());
        QCOMPARE(map.Selection(), start->ChartNode.data());
        QVERIFY(map.FindNewPage(QStringLiteral("Alone"), false)->ChartNode);
    }

    void spanningTree() {
        // Boss is the page under which a page hangs in the tree, and WidthInNodes is the number of
        // columns its subtree takes. Pages are claimed level by level, so the page nearest to the
        // start wins.
        openRows(fixtureBook());
        UC_Mapper map;
        map.BuildMap(QStringLiteral("Contents"), QString());
        const auto boss = [&](const char* name) {
            FlowChartPage* b = map.FindNewPage(QLatin1String(name), false)->Boss;
            return b ? b->Name : QStringLiteral("-");
        };
        const auto width = [&](const char* name) {
            return map.FindNewPage(QLatin1String(name), false)->WidthInNodes;
        };
        QCOMPARE(boss("Contents"), QStringLiteral("-"));
        QCOMPARE(boss("Intro"), QStringLiteral("Contents"));
        QCOMPARE(boss("List"), QStringLiteral("Contents")); // claimed before Intro's next page
        QCOMPARE(boss("Set"), QStringLiteral("List"));
        QCOMPARE(boss("Stop"), QStringLiteral("Slide"));
        QCOMPARE(boss("Pop"), QStringLiteral("-")); // pop-ups never join the tree
        QCOMPARE(boss("Orphan"), QStringLiteral("-"));
        // Intro takes one column, and List with the whole chain below it takes another, which
        // makes two. List is not counted again under Intro, though Intro leads there as well.
        QCOMPARE(width("Contents"), 2);
        QCOMPARE(width("Intro"), 1);
        QCOMPARE(width("Stop"), 1);

        // X as a topic of Contents twice and as a later page's next page: under Contents once.
        openRows({topics(QStringLiteral("Contents"), {{QStringLiteral("X"), QStringLiteral("X")},
                                                      {QStringLiteral("Y"), QStringLiteral("Y")},
                                                      {QStringLiteral("X again"), QStringLiteral("jump://X")}}),
                  bookPage(QStringLiteral("Y"), QStringLiteral("X")),
                  bookPage(QStringLiteral("X"), QString())});
        // The same map is built a second time, so nothing of the first book's pages may be left in
        // it.
        map.BuildMap(QStringLiteral("Contents"), QString());
        QCOMPARE(boss("X"), QStringLiteral("Contents"));
        QCOMPARE(boss("Y"), QStringLiteral("Contents"));
        // X and Y are two columns. Counting the topic that names X again would give three.
        QCOMPARE(width("Contents"), 2);
        int xNodes = 0;
        // Only page nodes are counted, because the boxes of Contents also stand for X.
        for (DiagramNode* n : map.FC->Nodes())
            xNodes += MapperModule::IsPageNode(n) && n->Text() == QLatin1String("X");
        QCOMPARE(xNodes, 1);
    }

    // ---- layout ----

    void layoutWithFixedMetrics() {
        // Contents lists A, B, C; A leads down to D and E; B links to E and to the pop-up P;
        // C leads back to Contents; nothing reaches Orphan.
        PageRecord b = bookPage(QStringLiteral("B"), QString(),
                                jump(QStringLiteral("E")) +
                                    QStringLiteral("<a href=\"popup://P\">p</a>"));
        // E gets no boxes at all, so the tree ends here. B, by contrast, has an empty next page
        // and therefore a Next box that leads to itself.
        PageRecord e = bookPage(QStringLiteral("E"), QString());
        e.NextPageDisabled = true;
        openRows({topics(QStringLiteral("Contents"), {{QStringLiteral("A"), QStringLiteral("A")},
                                                      {QStringLiteral("B"), QStringLiteral("B")},
                                                      {QStringLiteral("C"), QStringLiteral("C")}}),
                  bookPage(QStringLiteral("A"), QStringLiteral("D")), b,
                  bookPage(QStringLiteral("C"), QStringLiteral("Contents")),
                  bookPage(QStringLiteral("D"), QStringLiteral("E")), e,
                  page(QStringLiteral("P"), PageTypes::PopupPage, Grades::Right),
                  bookPage(QStringLiteral("Orphan"), QStringLiteral("Orphan"))});
        UC_Mapper map;
        map.resize(500, 700);
        map.show();
        // A line height of 13 px and 6 px a character replace the real font. All pixel numbers
        // below follow from these two, whatever fonts the computer has.
        map.SetMetricsSource([] { return 13; }, [](const QString& s) { return 6 * int(s.size()); });
        gPrefs.MapperShowAllLinks = false;
        map.BuildMap(QStringLiteral("Contents"), QString());
        const UC_Mapper::Metrics m = map.CurrentMetrics();
        QCOMPARE(m.cellH, 28);
        QCOMPARE(m.boxH, 15);
        // The gap between two rows of pages holds the boxes: 20 px free, a box of 15 px and 20 px
        // free again. A page of 28 px and this gap make a step of 83 px from row to row.
        QCOMPARE(m.gapH, 55);
        QCOMPARE(m.cellW, 16 * 6 + 6); // "Sample page name"
        QCOMPARE(m.x3, 51 + 2 * 102 + 2 * 102);
        // The grid is half a cell wide and one cell high: 102 / 2 is 51 px.
        QCOMPARE(map.FC->GridSpacingX(), 51 * T);
        QCOMPARE(map.FC->GridSpacingY(), 28 * T);

        const auto rectOf = [&](const char* name) {
            return pixels(map.FindNewPage(QLatin1String(name), false)->ChartNode);
        };
        // The start page moved right of the tree's origin in a narrow view.
        QCOMPARE(rectOf("Contents"), QRect(459 + 204, 28, 102, 28));
        // A, B and C take one column each, and a column is two cells or 204 px wide: 510, 714,
        // 918. Their row starts at 28 + 83 = 111.
        QCOMPARE(rectOf("A"), QRect(510, 111, 102, 28));
        QCOMPARE(rectOf("B"), QRect(714, 111, 102, 28));
        QCOMPARE(rectOf("C"), QRect(918, 111, 102, 28));
        QCOMPARE(rectOf("D"), QRect(510, 194, 102, 28));
        // E hangs under D at 111 + 2 * 83 = 277. B is nearer to the start and links to E in its
        // text, but links in a text claim no page for the tree.
        QCOMPARE(rectOf("E"), QRect(510, 277, 102, 28));
        // Pop-ups are kept out of the tree, in a column of their own at the left edge.
        QCOMPARE(rectOf("P"), QRect(51, 56, 102, 28));
        // Pages that nothing reaches stand in a row near the bottom of the view, one cell and one
        // gap above its edge, but not higher than the first row of the tree.
        const int unreachedTop = std::max(28, map.FC->viewport()->height() - 28 - 55);
        QCOMPARE(rectOf("Orphan"), QRect(255, unreachedTop, 102, 28));
        QCOMPARE(pixels(map.TitleNode()).topLeft(), QPoint(255, 2));

        // Three topic boxes centred under Contents, 10 px apart, straight links.
        DiagramNode* boxA = boxOf(map, QStringLiteral("Contents"), QStringLiteral("A"));
        // The boxes take 3 * 16 + 2 * 10 = 68 px. The middle of Contents is 663 + 51 = 714, so the
        // first box starts at 714 - 34 = 680 and the third at 680 + 2 * 26 = 732. Their top is 28
        // + 28 + 20 = 76.
        QCOMPARE(pixels(boxA), QRect(680, 76, 16, 15));
        QCOMPARE(pixels(boxOf(map, QStringLiteral("Contents"), QStringLiteral("C"))), QRect(732, 76, 16, 15));
        QVERIFY(linkTo(boxA, QStringLiteral("A"))->Points().isEmpty());
        // A self link goes straight.
        DiagramNode* bNext = boxOf(map, QStringLiteral("B"), QStringLiteral("Next"));
        // B's two boxes take 32 + 10 + 38 = 80 px around the middle of B at 765, so Next starts at
        // 725 and Links at 767.
        QCOMPARE(pixels(bNext), QRect(725, 159, 32, 15));
        QVERIFY(linkTo(bNext, QStringLiteral("B"))->Points().isEmpty());
        // More than 100 px down: two routing points right of the next box position.
        DiagramNode* bLinks = boxOf(map, QStringLiteral("B"), QStringLiteral("Links"));
        QCOMPARE(pixels(bLinks), QRect(767, 159, 38, 15));
        // A third box would start at 767 + 38 + 10 = 815, and the link turns 100 px right of that,
        // at 915. It goes down from the box's top at 159 to the top of E at 277, a way of 118 px.
        QCOMPARE(pointsOf(linkTo(bLinks, QStringLiteral("E"))),
                 (QList<QPoint>{{915, 159}, {915, 277}}));
        // Less than 100 px down: straight.
        QVERIFY(linkTo(boxOf(map, QStringLiteral("A"), QStringLiteral("Next")), QStringLiteral("D"))
                    ->Points()
                    .isEmpty());
        // Up to Contents: routed, and hidden (a Topics page) until all links are shown.
        DiagramLink* back = linkTo(boxOf(map, QStringLiteral("C"), QStringLiteral("Next")),
                                   QStringLiteral("Contents"));
        // C's only box ends at 985, the next one would start at 995, and the link turns at 1095.
        // It leads up to the top of Contents at 28.
        QCOMPARE(pointsOf(back), (QList<QPoint>{{1095, 159}, {1095, 28}}));
        DiagramLink* toPopup = linkTo(bLinks, QStringLiteral("P"));
        QVERIFY(back->Hidden() && toPopup->Hidden());
        QVERIFY(!linkTo(boxA, QStringLiteral("A"))->Hidden());
        // The option changes only what is visible. The same link objects are asked before and
        // after it, so no new layout is needed.
        map.SetShowAllLinks(true);
        QVERIFY(!back->Hidden() && !toPopup->Hidden());
        map.SetShowAllLinks(false);
        QVERIFY(back->Hidden());

        // In a wide view the start page sits one column from the right edge.
        map.resize(1600, 700);
        // Lets the new size reach the viewport, whose width the build reads.
        QCoreApplication::processEvents();
        map.BuildMap(QStringLiteral("Contents"), QString());
        QCOMPARE(rectOf("Contents").left(), map.FC->viewport()->width() - 204);
    }

    void twentyBoxesWrapWithinTheirColumn() {
        PageRecord p = page(QStringLiteral("Contents"), PageTypes::TextEntry, PageStyles::TextShortAnswer);
        // Eighteen answers, the Other box and the Next box make the twenty boxes expected below.
        p.AnswerCount = 18;
        for (int i = 1; i <= 18; ++i) p.Answers[i].Matches = QStringLiteral("answer %1").arg(i);
        openRows({p});
        UC_Mapper map;
        map.resize(500, 500);
        map.show();
        map.SetMetricsSource([] { return 13; }, [](const QString& s) { return 6 * int(s.size()); });
        map.BuildMap(QStringLiteral("Contents"), QString());
        FlowChartPage* page0 = map.FindNewPage(QStringLiteral("Contents"), false);
        QCOMPARE(page0->Branches.size(), 20);
        const QRect pageRect = pixels(page0->ChartNode);
        // Wrapped rows start one cell left of the page's middle, which keeps them in their column
        // of two cells, but not left of 0. QRect's centre is rounded down for an even width, hence
        // the + 1.
        const int wrapStart = std::max(0, pageRect.center().x() + 1 - 102);
        int rows = 1;
        QRect previous;
        for (const auto& b : page0->Branches) {
            const QRect r = pixels(b->ChartNode);
            // A default QRect is null, which marks the first box: it sets the start of the rows
            // and stands 20 px under the page.
            if (previous.isNull()) {
                QCOMPARE(r.topLeft(), QPoint(wrapStart, pageRect.bottom() + 1 + 20));
            } else if (r.top() == previous.top()) {
                // right() is the last pixel inside the rectangle. The first + 1 gives the box's
                // edge and the second is the gap, which shrinks from 10 px to 1 px when boxes
                // wrap.
                QCOMPARE(r.left(), previous.right() + 1 + 1); // 1 px apart
            } else {
                ++rows;
                // Rows are a box height of 15 px and 1 px apart.
                QCOMPARE(r.top(), previous.top() + 15 + 1);
                QCOMPARE(r.left(), wrapStart);
            }
            QVERIFY(r.left() <= wrapStart + 204);
            previous = r;
        }
        QVERIFY(rows > 2);
    }

    // The spanning tree of a long chain is built and taken apart without a stack frame
    // per page: here on a thread with a small stack.
    void spanningTreeOfALongChainNeedsLittleStack() {
        // With 256 KiB of stack, 20000 pages leave about 13 bytes a page, far less than one call
        // needs. A recursive walk along the chain would end the program here.
        constexpr int kPages = 20000;
        // The vector owns the pages, and the branches hold only plain pointers to them. It must
        // therefore outlive the worker, which is waited for below.
        std::vector<std::shared_ptr<FlowChartPage>> pages;
        for (int i = 0; i < kPages; ++i)
            pages.push_back(std::make_shared<FlowChartPage>(QString::number(i)));
        for (int i = 0; i + 1 < kPages; ++i)
            pages[i]->AddBranch(QStringLiteral("id"), QStringLiteral("Next"), QString(),
                                pages[i + 1].get(), MapKind::NextPage, std::nullopt);
        bool built = false;
        QThread* worker = QThread::create([&] {
            // The graph lives on the worker's stack, so taking it apart happens there too and is
            // held to the same limit as building it.
            FlowChartPageGraph root(pages.front().get());
            root.DirectedGraphBuild();
            built = pages.back()->Boss == pages[kPages - 2].get() &&
                    pages.front()->WidthInNodes == 1 && pages.back()->WidthInNodes == 1;
        });
        // The size counts only when it is set before the thread starts.
        worker->setStackSize(256 * 1024);
        worker->start();
        // The wait also makes the worker's result visible to this thread, so "built" may be read
        // without a lock afterwards.
        QVERIFY(worker->wait(20000));
        delete worker;
        QVERIFY(built);
    }

    // A book that chains thousands of pages, each leading to the next, is one deep tree:
    // it builds, lays out (each page a row below the one before) and goes away again
    // without running out of stack.
    void aLongChainLaysOut() {
        constexpr int kPages = 20000;
        // The first page must bear the start page's name; the others are P2 to P20000.
        const auto name = [](int i) {
            return i == 1 ? QStringLiteral("Contents") : QStringLiteral("P%1").arg(i);
        };
        QVector<PageRecord> pages;
        pages.reserve(kPages);
        for (int i = 1; i <= kPages; ++i)
            pages << bookPage(name(i), i < kPages ? name(i + 1) : QString());
        openRows(pages);
        {
            // The inner block ends the map's life inside the test, before the book is cleared, so
            // a stack overflow while the long tree is destroyed would show up here as well.
            UC_Mapper map;
            map.resize(500, 700);
            map.SetMetricsSource([] { return 13; }, [](const QString& s) { return 6 * int(s.size()); });
            map.BuildMap(QStringLiteral("Contents"), QString());
            FlowChartPage* last = map.FindNewPage(name(kPages), false);
            FlowChartPage* before = map.FindNewPage(name(kPages - 1), false);
            QCOMPARE(last->Boss, before);
            QCOMPARE(map.FindNewPage(name(2), false)->Boss, map.FindNewPage(name(1), false));
            QCOMPARE(before->WidthInNodes, 1);
            const UC_Mapper::Metrics m = map.CurrentMetrics();
            // One row is 28 + 55 = 83 px. The last page then lies about 1.66 million pixels or 25
            // million twips down, which still fits an int.
            QCOMPARE(pixels(last->ChartNode).top() - pixels(before->ChartNode).top(), m.cellH + m.gapH);
            QCOMPARE(pixels(last->ChartNode).left(), pixels(before->ChartNode).left());
        }
        // The 20000 pages should not stay in the global book for the tests that follow.
        TypeDefsModule::ClearBookRecord(gBook);
    }

    // ---- in the main window ----

    void init() {
        // Qt Test calls this before each test and each data row, also before those that stand
        // above it in the class. Without it the recorder would still hold the ids of an earlier
        // test.
        FocusRecorder::focused.clear();
    }

    void f3BuildsTheMapAndBoxesMoveTheEditor() {
        EditingShell shell;
        shell.startWithPageEditors();
        Mapper::InstallHooks();
        registerResponseRecorder();
        QVERIFY(shell.showMainWindow());
        openRows(fixtureBook());
        A_Utils::ResetNavigationState();
        // The map must count as not built and the program must be in the student view, because F3
        // switches between the views and building starts on the way into authoring.
        ShellHooks::SetMapperBuilt(false);
        StudentMode = true;
        A_Utils::GotoPage(QStringLiteral("Contents"), false);
        UC_Mapper* map = Mapper::Instance();
        QVERIFY(!map->Built());

        QTest::keyClick(ORVAAuthorForm::Loaded(), Qt::Key_F3);
        QVERIFY(!StudentMode);
        // F3 only starts a countdown of 1000 ms. The map is still unbuilt right after the key and
        // needs the event loop of the wait below to be built.
        QCOMPARE(gTimerBuildMapper, 1000);
        QVERIFY(!map->Built());
        QTRY_VERIFY_WITH_TIMEOUT(map->Built(), 5000);
        // The author opens the navigator's Mapper tab, where the map lives.
        UC_Navigator* navigator = UC_Navigator::Loaded();
        QVERIFY(navigator);
        QTabBar* tabBar = navigator->tabs->tabBar();
        QTest::mouseClick(tabBar, Qt::LeftButton, {}, tabBar->tabRect(1).center());
        QTRY_VERIFY(map->isVisible());
        QCOMPARE(map->PageOfNode(map->Selection())->Name, QStringLiteral("Contents"));

        // The box of choice 2 opens its page on the Response tab at choice 2.
        DiagramNode* choiceB = boxOf(*map, QStringLiteral("List"), QStringLiteral("B"));
        // Selecting a node from code navigates as a click does. The box belongs to List, so the
        // editor goes to that page, to the Response tab and to the choice with the box's id.
        map->SelectNode(choiceB, false);
        QCOMPARE(gCurrentPageName, QStringLiteral("List"));
        QCOMPARE(gCurrentTab, int(PropertyTab::Response));
        QCOMPARE(FocusRecorder::focused.last(), QStringLiteral("2"));
        // Its page node from there shows the Question tab.
        map->SelectNode(map->FindNewPage(QStringLiteral("List"), false)->ChartNode, false);
        QCOMPARE(gCurrentTab, int(PropertyTab::Question));

        // Moving through the outline on the Response tab stays there.
        map->SelectNode(choiceB, false);
        QCOMPARE(gCurrentTab, int(PropertyTab::Response));
        // Stop is a Radio Buttons page, so its Response tab uses another editor than List; this is
        // why the recorder is registered for both styles. The map has to follow the move without
        // being asked.
        A_Utils::GotoPage(QStringLiteral("Stop"), false);
        QCOMPARE(gCurrentPageName, QStringLiteral("Stop"));
        QCOMPARE(gCurrentTab, int(PropertyTab::Response));
        QCOMPARE(map->PageOfNode(map->Selection())->Name, QStringLiteral("Stop"));

        // A click on a page node opens it.
        DiagramNode* intro = map->FindNewPage(QStringLiteral("Intro"), false)->ChartNode;
        map->SelectNode(intro, true);
        QCOMPARE(gCurrentPageName, QStringLiteral("Intro"));
        shell.stop();
    }

    void editsRenamesZoomAndKeys() {
        EditingShell shell;
        shell.startWithPageEditors();
        Mapper::InstallHooks();
        QVERIFY(shell.showMainWindow());
        openRows(fixtureBook());
        A_Utils::ResetNavigationState();
        A_Utils::GotoPage(QStringLiteral("List"), false);
        UC_Mapper* map = Mapper::Instance();
        // Here the chart is built directly through its hook, without the countdown that F3 starts.
        map->Initialize();
        ShellHooks::BuildChart();
        QVERIFY(map->Built());

        // A grade edit redraws the page's boxes half a second later.
        gCurrentPage.Cell(1, 2).Grade = Grades::Maybe;
        gCurrentPage.Cell(1, 2).NextPage = QStringLiteral("Orphan");
        // The grade is changed in gCurrentPage only, not in the book, and this flag tells the
        // program so. The update must draw the edited page and not the stored one.
        gPageChanged = true;
        BookManager::ScheduleMapperRefresh();
        QCOMPARE(gTimerUpdateMapper, 500);
        // The countdown reaching 0 is the sign that the update ran. The box is looked up again
        // afterwards, because the update replaces the page's boxes.
        QTRY_COMPARE_WITH_TIMEOUT(gTimerUpdateMapper, 0, 3000);
        DiagramNode* choiceB = boxOf(*map, QStringLiteral("List"), QStringLiteral("B"));
        // The box was kind 15 for WRONG and is 16 for MAYBE.
        QCOMPARE(MapperModule::NodeKind(choiceB), 16);
        QVERIFY(linkTo(choiceB, QStringLiteral("Orphan")));
        QCOMPARE(map->PageOfNode(map->Selection())->Name, QStringLiteral("List"));

        // Renaming a page renames its node at once.
        A_Utils::CurrentPageCommandHooks().MapperRenamePage(QStringLiteral("orphan"),
                                                            QStringLiteral("Lost & found"));
        // Only the node's text changes, with "&" doubled. The map still knows the page under its
        // old name, which is why it is looked up as Orphan.
        QCOMPARE(map->FindNewPage(QStringLiteral("Orphan"), false)->ChartNode->Text(),
                 QStringLiteral("Lost && found"));

        // Zoom by keys on the diagram: 125, 156, 195 %.
        map->FC->setFocus();
        QStringList shown;
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(map->FC, '[');
            shown << map->tbZoom->currentText();
        }
        // Each key multiplies the zoom by 1.25: 125, 156.25, 195.3. The box shows whole numbers,
        // and the key below divides by 1.25 to get back to 156.
        QCOMPARE(shown, (QStringList{"125%", "156%", "195%"}));
        QTest::keyClick(map->FC, ']');
        QCOMPARE(map->tbZoom->currentText(), QStringLiteral("156%"));
        // 20 % hides the grid; switching the option off and on shows it again.
        map->tbZoom->setEditText(QStringLiteral("20 %"));
        // The event is sent to the line edit directly, so the typed "20 %", space included, is
        // taken without moving the real focus.
        QFocusEvent leaving(QEvent::FocusOut, Qt::TabFocusReason); // leaving the box takes its number
        QCoreApplication::sendEvent(map->tbZoom->lineEdit(), &leaving);
        QCOMPARE(map->FC->XZoom(), 20.0);
        // The author's wish for a grid stays on; it is only not drawn at so small a zoom.
        QVERIFY(gPrefs.MapperShowGrid && !map->FC->GridShown());
        map->Button(QStringLiteral("gridButton"))->click();
        map->Button(QStringLiteral("gridButton"))->click();
        QVERIFY(map->FC->GridShown());
        QVERIFY(map->Button(QStringLiteral("gridButton"))->isChecked());
        map->SetZoom(100000);
        // Zoom is held between 10 and 400 percent, so a number beyond either end gives that end.
        QCOMPARE(map->FC->XZoom(), 400.0);
        map->SetZoom(1);
        QCOMPARE(map->FC->XZoom(), 10.0);
        map->SetZoom(100);

        // Space on a page node selects its next-page box; Backspace goes back up the link.
        DiagramNode* list = map->FindNewPage(QStringLiteral("List"), false)->ChartNode;
        // Keys move along the links: Space from a page to its Next box, Backspace from a box to
        // the node that leads to it, and a letter to the box with that caption, in either case.
        map->SelectNode(list, true);
        QTest::keyClick(map->FC, Qt::Key_Space);
        QCOMPARE(map->Selection(), boxOf(*map, QStringLiteral("List"), QStringLiteral("Next")));
        QTest::keyClick(map->FC, Qt::Key_Backspace);
        QCOMPARE(map->Selection(), list);
        QTest::keyClick(map->FC, 'b');
        QCOMPARE(map->Selection(), boxOf(*map, QStringLiteral("List"), QStringLiteral("B")));
        // Backspace on the start page, which nothing links to, changes nothing.
        DiagramNode* contents = map->FindNewPage(QStringLiteral("Contents"), false)->ChartNode;
        map->SelectNode(contents, true);
        QTest::keyClick(map->FC, Qt::Key_Backspace);
        QCOMPARE(map->Selection(), contents);
        QCOMPARE(MapperModule::Color(MapperModule::SelectedColor), contents->FillColor());
        // A node that loses the selection must get back the fill of its kind, here that of an
        // ordinary page.
        QCOMPARE(list->FillColor(), MapperModule::Color(0xF0F0F0));

        // The rebuild mark and the topic menu.
        BookManager::CurrentNavigatorHooks().ShowMapRebuildFlag(true);
        // The mark says that the map is behind the book. Rebuilding takes it away and leaves the
        // map built.
        QVERIFY(map->RebuildFlagShown());
        map->Button(QStringLiteral("buildchartButton"))->click();
        QVERIFY(!map->RebuildFlagShown());
        QVERIFY(map->Built());
        shell.stop();
    }

    // A link's end dragged with the mouse lands only where a branch may lead: on a page,
    // never back on the box or page it leaves, on the title, on a box or on nothing; a
    // refused drop puts the link back. A grade edit and a rebuild afterwards find every
    // page in its place.
    void dragALinkThenEditAGrade_data() {
        QTest::addColumn<bool>("fromBox"); // the Next box's link to Set, else List's link to it
        QTest::addColumn<QString>("drop");
        QTest::addColumn<bool>("attached");
        // A box may lead to the page it belongs to, since a page can repeat itself. The link from
        // a page to its box may not be moved at all, because the drawing would no longer be a
        // tree.
        QTest::newRow("box link onto its own page") << true << "own page" << true;
        QTest::newRow("box link onto another page") << true << "other page" << true;
        QTest::newRow("box link onto the title") << true << "title" << false;
        QTest::newRow("box link onto a box") << true << "box" << false;
        QTest::newRow("box link onto empty space") << true << "empty" << false;
        QTest::newRow("page link onto its own page") << false << "own page" << false;
        QTest::newRow("page link onto another page") << false << "other page" << false;
        QTest::newRow("page link onto a box") << false << "box" << false;
    }

    void dragALinkThenEditAGrade() {
        QFETCH(bool, fromBox);
        QFETCH(QString, drop);
        QFETCH(bool, attached);
        EditingShell shell;
        // A failed QVERIFY leaves the function at once, so the shell is stopped by the guard and
        // not by a last line that might not be reached.
        const auto stop = qScopeGuard([&shell] { shell.stop(); });
        UC_Mapper* map = openTheMapTab(shell);
        QVERIFY(map);
        FlowChartPage* list = map->FindNewPage(QStringLiteral("List"), false);
        DiagramNode* origin = fromBox ? boxOf(*map, QStringLiteral("List"), QStringLiteral("Next"))
                                      : list->ChartNode.data();
        // The two links form one path, List to its Next box to Set. fromBox picks the second half,
        // otherwise the first half is dragged.
        DiagramNode* before = fromBox
                                  ? map->FindNewPage(QStringLiteral("Set"), false)->ChartNode.data()
                                  : boxOf(*map, QStringLiteral("List"), QStringLiteral("Next"));
        DiagramLink* link = nullptr;
        for (DiagramLink* out : origin->OutLinks())
            if (out->Destination() == before) link = out;
        QVERIFY(link);
        const QPolygonF lineBefore = link->Polyline();
        const QPoint from = grip(*map, link);
        // A node under the grip would take the press instead of the link, so the test first makes
        // sure that only the link is there.
        QVERIFY(!map->FC->NodeAt(map->FC->DiagramPoint(from)));
        QCOMPARE(map->FC->LinkAt(map->FC->DiagramPoint(from)), link);

        const QHash<QString, DiagramNode*> targets = {
            {QStringLiteral("own page"), list->ChartNode},
            {QStringLiteral("other page"),
             map->FindNewPage(QStringLiteral("Orphan"), false)->ChartNode},
            {QStringLiteral("title"), map->TitleNode()},
            {QStringLiteral("box"), boxOf(*map, QStringLiteral("Set"), QStringLiteral("Correct"))},
        };
        // "empty" has no entry, so the lookup gives null. The drop then goes 40 px beyond the
        // lower right corner of all that is drawn.
        DiagramNode* target = targets.value(drop);
        const QRectF drawing = map->FC->scene()->itemsBoundingRect();
        const QPoint to = target ? centreOf(*map, target)
                                 : map->FC->mapFromScene(drawing.bottomRight() + QPointF(40, 40));
        QCOMPARE(map->FC->NodeAt(map->FC->DiagramPoint(to)), target);

        QWidget* port = map->FC->viewport();
        sendMouse(port, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        sendMouse(port, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        // While dragged, the end follows the pointer.
        QCOMPARE(map->FC->mapFromScene(link->Polyline().last()), to);
        sendMouse(port, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(link->Destination(), attached ? target : before);
        if (!attached) QCOMPARE(link->Polyline(), lineBefore);
        // Dragging a link must not count as choosing a node, which would have opened another page.
        QCOMPARE(gCurrentPageName, QStringLiteral("List"));

        // The author changes the grade of choice B on the Choices tab.
        PropertyManager::ShowTab(PropertyTab::Choices);
        auto* choices = qobject_cast<w_MultipleChoice*>(gShownTabForm.data());
        // The message names the editor that is shown instead, in case the tab opened a different
        // one.
        QVERIFY2(choices, gShownTabForm ? gShownTabForm->metaObject()->className() : "none");
        {
            PopupMenus::ScriptedMenus menus;
            // The grade button opens a pop-up menu that would wait for the author. The queued
            // answer chooses MAYBE, and fGrade counts from 0, so 1 is choice B.
            menus.queue(3);
            QTest::mouseClick(choices->fGrade[1], Qt::LeftButton);
        }
        QCOMPARE(gTimerUpdateMapper, 500);
        QTRY_COMPARE_WITH_TIMEOUT(gTimerUpdateMapper, 0, 3000);
        // The update replaces the boxes but keeps the page object, so "list" can still be used
        // here. After the full rebuild below it is fetched again.
        QVERIFY(list->ChartNode);
        QVERIFY(map->FC->Nodes().contains(list->ChartNode.data()));
        QCOMPARE(MapperModule::NodeKind(boxOf(*map, QStringLiteral("List"), QStringLiteral("B"))),
                 int(MapKind::AnswerMaybe));
        QVERIFY(pagesLeadOnlyToTheirBoxes(*map));

        map->Button(QStringLiteral("buildchartButton"))->click();
        QVERIFY(map->Built());
        list = map->FindNewPage(QStringLiteral("List"), false);
        QVERIFY(list->ChartNode);
        QCOMPARE(MapperModule::NodeKind(boxOf(*map, QStringLiteral("List"), QStringLiteral("B"))),
                 int(MapKind::AnswerMaybe));
        // The drag changed only the drawing and not the book, so a fresh build leads Next to Set
        // again wherever the link had been dropped.
        QVERIFY(linkTo(boxOf(*map, QStringLiteral("List"), QStringLiteral("Next")),
                       QStringLiteral("Set")));
        QVERIFY(pagesLeadOnlyToTheirBoxes(*map));
    }

    // An update that finds a page leading elsewhere than to its own boxes builds the map
    // afresh rather than deleting what the page leads to.
    void anUpdateOfADrawingThatIsNoTreeRebuildsIt() {
        EditingShell shell;
        const auto stop = qScopeGuard([&shell] { shell.stop(); });
        UC_Mapper* map = openTheMapTab(shell);
        QVERIFY(map);
        DiagramNode* listNode = map->FindNewPage(QStringLiteral("List"), false)->ChartNode;
        DiagramNode* orphan = map->FindNewPage(QStringLiteral("Orphan"), false)->ChartNode;
        // Breaks the tree from code, as the mouse is not allowed to: one link of List now leads to
        // itself and one to the page Orphan.
        listNode->OutLinks().first()->SetDestination(listNode);
        listNode->OutLinks().last()->SetDestination(orphan);
        ShellHooks::UpdateMapperPage();
        FlowChartPage* list = map->FindNewPage(QStringLiteral("List"), false);
        QVERIFY(list->ChartNode);
        // An update that removed whatever List leads to would have taken the node of Orphan, or
        // that of List itself.
        QVERIFY(map->FindNewPage(QStringLiteral("Orphan"), false)->ChartNode);
        QVERIFY(pagesLeadOnlyToTheirBoxes(*map));
        QCOMPARE(map->PageOfNode(map->Selection()), list);
    }

    // With "show all links" off, a page's update hides its boxes' links to pop-up pages as
    // the build did.
    void showAllLinksOffHoldsAfterAnUpdate() {
        EditingShell shell;
        const auto stop = qScopeGuard([&shell] { shell.stop(); });
        UC_Mapper* map = openTheMapTab(shell);
        QVERIFY(map);
        QVERIFY(!map->Button(QStringLiteral("linksButton"))->isChecked());
        // Looks the link up afresh at each call, because the update replaces the box and with it
        // the link.
        const auto linkToPop = [map] {
            return linkTo(boxOf(*map, QStringLiteral("Stop"), LanguageOA::Text(TextKey::IfRight)),
                          QStringLiteral("Pop"));
        };
        QVERIFY(linkToPop() && linkToPop()->Hidden());
        A_Utils::GotoPage(QStringLiteral("Stop"), false);
        BookManager::ScheduleMapperRefresh();
        QTRY_COMPARE_WITH_TIMEOUT(gTimerUpdateMapper, 0, 3000);
        QVERIFY(linkToPop() && linkToPop()->Hidden());
        map->Button(QStringLiteral("linksButton"))->click();
        QVERIFY(!linkToPop()->Hidden());
        // The second click switches the option off again, as it was when the test began.
        map->Button(QStringLiteral("linksButton"))->click();
    }

    // Browsing the zoom list changes nothing; a level counts once it is chosen.
    void theZoomListAppliesALevelOnlyWhenChosen() {
        UC_Mapper map;
        map.resize(500, 400);
        map.show();
        QVERIFY(QTest::qWaitForWindowExposed(&map));
        map.tbZoom->setFocus();
        map.tbZoom->showPopup();
        QAbstractItemView* list = map.tbZoom->view();
        QTRY_VERIFY(list->isVisible());
        QTest::keyClick(list, Qt::Key_Up);
        QTest::keyClick(list, Qt::Key_Up);
        // The arrow keys have moved the mark in the open list by two levels, and the zoom must not
        // have followed.
        QCOMPARE(map.FC->XZoom(), 100.0);
        QTest::keyClick(list, Qt::Key_Escape);
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(map.FC->XZoom(), 100.0);

        map.tbZoom->showPopup();
        QTRY_VERIFY(list->isVisible());
        // One step up from 100 % is 50 %. This also shows that the cancelled browsing left no
        // trace: the list opens at the level in use and not where the mark had been.
        QTest::keyClick(list, Qt::Key_Up);
        QTest::keyClick(list, Qt::Key_Return);
        // Waits, since the choice may take effect only after the list has closed.
        QTRY_COMPARE(map.FC->XZoom(), 50.0);
        QCOMPARE(map.tbZoom->currentText(), QStringLiteral("50%"));
    }

    // The map the author looks at follows the book: a page added, deleted or renamed, or an
    // outline written, shows on it shortly after, without Rebuild Map.
    void theMapFollowsTheBooksPages_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("gone");
        QTest::newRow("page added") << "add" << QStringList{"Added"} << QStringList{};
        QTest::newRow("page deleted") << "delete" << QStringList{} << QStringList{"Q&A"};
        QTest::newRow("page renamed") << "rename" << QStringList{"Listing"} << QStringList{"List"};
        QTest::newRow("outline written")
            << "outline" << QStringList{"First", "Second"} << QStringList{"Start", "Choices"};
    }

    void theMapFollowsTheBooksPages() {
        QFETCH(QString, edit);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, gone);
        EditingShell shell;
        const auto stop = qScopeGuard([&shell] { shell.stop(); });
        UC_Mapper* map = openTheMapTab(shell);
        QVERIFY(map);
        UC_Navigator* navigator = UC_Navigator::Loaded();
        WinAPI::ScriptedBoxes boxes;
        A_Utils::PageCommandHooks hooks = A_Utils::CurrentPageCommandHooks();
        // The two questions asked for a new page are answered here: its name is "Added", and its
        // type is accepted as proposed. Real dialogs would hold the test up.
        hooks.InputString = [](const QString&, const QString&, const QString&, QString& result,
                               bool) {
            result = QStringLiteral("Added");
            return true;
        };
        hooks.GetPageType = [](QString&, QString&, bool& cancel, bool& changed) {
            cancel = false;
            changed = false;
        };
        A_Utils::SetPageCommandHooks(hooks);

        // The page edits are made on the Pages tab, where the map is hidden; it catches up
        // when the author comes back to it. The outline is written with the map in view.
        if (edit != QLatin1String("outline")) {
            QVERIFY(showTab(navigator, 0));
            // New, Delete and Rename work on the page chosen in the tree, so the right one is
            // clicked first: Q&A to be deleted, List for the other two.
            QVERIFY(clickPage(navigator, edit == QLatin1String("delete") ? QStringLiteral("Q&A")
                                                                         : QStringLiteral("List")));
        }
        if (edit == QLatin1String("add")) {
            navigator->NewButton->trigger();
            QVERIFY(BookManager::FindPage(gBook, QStringLiteral("Added")) > 0);
        } else if (edit == QLatin1String("delete")) {
            // The answer must be queued before the command, which asks its question while it runs.
            boxes.queue(WinAPI::BoxAnswer::Yes);
            navigator->DeleteButton->trigger();
            QCOMPARE(BookManager::FindPage(gBook, QStringLiteral("Q&A")), 0);
        } else if (edit == QLatin1String("rename")) {
            QTreeWidget* tree = navigator->PagesOutline;
            QTest::keyClick(tree, Qt::Key_F2);
            QLineEdit* editor = tree->findChild<QLineEdit*>();
            // The tree creates the line edit when F2 starts the renaming, so the test waits until
            // it shows before typing.
            QTRY_VERIFY(editor && editor->isVisible());
            editor->selectAll();
            QTest::keyClicks(editor, QStringLiteral("Listing"));
            QTest::keyClick(editor, Qt::Key_Return);
            QTRY_VERIFY(BookManager::FindPage(gBook, QStringLiteral("Listing")) > 0);
        } else {
            QString error;
            QVERIFY(
                TopicsOutline::WriteOutline({{1, QStringLiteral("First"), QStringLiteral("Orphan")},
                                             {1, QStringLiteral("Second"), QStringLiteral("List")}},
                                            error));
        }
        // The mark appears at once for each kind of edit, whether the map is in view or not. The
        // map itself follows later.
        QVERIFY(map->RebuildFlagShown());
        if (edit != QLatin1String("outline")) QVERIFY(showTab(navigator, 1));
        // The mark going away is the sign that the map was built afresh; reading the nodes earlier
        // would find the old drawing.
        QTRY_VERIFY_WITH_TIMEOUT(!map->RebuildFlagShown(), 5000);
        QVERIFY(map->Built());
        // A page found by its name has a node, or a box carries the text.
        const auto drawn = [map](const QString& text) {
            const FlowChartPage* page = map->FindNewPage(text, false);
            if (page && page->ChartNode) return true;
            const QList<DiagramNode*>& nodes = map->FC->Nodes();
            return std::any_of(nodes.cbegin(), nodes.cend(), [&](const DiagramNode* node) {
                return map->BranchOfNode(node) && map->BranchOfNode(node)->Caption == text;
            });
        };
        for (const QString& text : shown)
            QVERIFY2(drawn(text), qPrintable(text));
        for (const QString& text : gone)
            QVERIFY2(!drawn(text), qPrintable(text));
    }

    void relayoutKeepsTheUsersSelectionAndDropsThePressedBox() {
        openRows(fixtureBook());
        UC_Mapper map;
        map.resize(600, 500);
        map.show();
        map.BuildMap(QStringLiteral("Contents"), QString());
        FlowChartPage* list = map.FindNewPage(QStringLiteral("List"), false);
        // The author had the page and another page's box selected in the diagram.
        DiagramNode* other = boxOf(map, QStringLiteral("Set"), QStringLiteral("Correct"));
        // This is the diagram's own selection list, apart from the map's selected node. A new
        // layout that removes the old boxes by deleting the selection must first set these two
        // aside, or they would go as well.
        map.FC->SelectedNodes() << list->ChartNode << other;
        QWidget* port = map.FC->viewport();
        DiagramNode* boxA = boxOf(map, QStringLiteral("List"), QStringLiteral("A"));
        map.SelectNode(boxA, true);
        const QPoint at = port->mapFromGlobal(
            map.FC->mapToGlobal(map.FC->mapFromScene(boxA->SceneRect().center())));
        // The box is destroyed while the button is held down on it. The release below must not
        // reach for the node that was pressed.
        sendMouse(port, QEvent::MouseButtonPress, at, Qt::MiddleButton, Qt::MiddleButton);
        const int nodesBefore = map.FC->Nodes().size();
        map.LayoutBranchBoxes(list);
        // The new row has as many boxes as the old one, so an equal count shows that nothing else
        // was removed and no old box was left behind.
        QCOMPARE(map.FC->Nodes().size(), nodesBefore);
        QVERIFY(map.FC->Nodes().contains(list->ChartNode.data()));
        QVERIFY(map.FC->Nodes().contains(other));
        QVERIFY(!map.Selection()); // the selected box went with the old row
        sendMouse(port, QEvent::MouseButtonRelease, at, Qt::MiddleButton, Qt::NoButton);
        QVERIFY(boxOf(map, QStringLiteral("List"), QStringLiteral("A")));
    }

    void rightButtonMenuAndPanning() {
        openRows(fixtureBook());
        UC_Mapper map;
        map.resize(500, 400);
        map.show();
        map.BuildMap(QStringLiteral("Contents"), QStringLiteral("List"));
        QWidget* port = map.FC->viewport();
        DiagramNode* list = map.FindNewPage(QStringLiteral("List"), false)->ChartNode;
        const QPoint onList = map.FC->mapFromScene(list->SceneRect().center());
        // Clears the selection first, so that the check below shows that the right click itself
        // selects the node.
        map.SelectNode(nullptr, false);
        sendMouse(port, QEvent::MouseButtonPress, onList, Qt::RightButton, Qt::RightButton);
        sendMouse(port, QEvent::MouseButtonRelease, onList, Qt::RightButton, Qt::NoButton);
        QCOMPARE(map.Selection(), list);
        QMenu* menu = map.NodeMenu();
        QVERIFY(menu);
        QStringList items;
        for (QAction* item : menu->actions())
            items << (item->isEnabled() ? QString() : QStringLiteral("(off) ")) + item->text();
        // The page's name heads the menu as a disabled line, and the branches follow with an
        // indent. Disabled items are marked "(off)" so that one comparison covers both text and
        // state.
        QCOMPARE(items, (QStringList{"(off) List", "(off) " + LanguageOA::Text(TextKey::MenuRenamePage),
                                     LanguageOA::Text(TextKey::MenuFollowBranchTop), "  A", "  B",
                                     "  Next"}));
        QCOMPARE(menu->defaultAction(), menu->actions().at(2));
        menu->hide();

        // A right drag on empty space pans: the drawing follows the pointer.
        map.FC->SetXScroll(3000);
        map.FC->SetYScroll(1500);
        const QPoint empty(5, map.FC->viewport()->height() - 5);
        QVERIFY(!map.FC->NodeAt(map.FC->DiagramPoint(empty)));
        sendMouse(port, QEvent::MouseButtonPress, empty, Qt::RightButton, Qt::RightButton);
        QCOMPARE(map.FC->MousePointer(), 99);
        // Subtracting -20, 10 moves the pointer 20 px right and 10 px up. The scroll goes the
        // other way: 3000 - 300 = 2700 across and 1500 + 150 = 1650 down.
        sendMouse(port, QEvent::MouseMove, empty - QPoint(-20, 10), Qt::NoButton, Qt::RightButton);
        QCOMPARE(map.FC->XScroll(), 3000 - 20 * T);
        QCOMPARE(map.FC->YScroll(), 1500 + 10 * T);
        sendMouse(port, QEvent::MouseButtonRelease, empty, Qt::RightButton, Qt::NoButton);
        QCOMPARE(map.FC->MousePointer(), 0);
    }

    void topicMenuAndOutlineButton() {
        openRows(fixtureBook());
        // An outline entry is its level, its text and the row of its page, with 0 for none. Rows 2
        // and 3 are Intro and List in the fixture book.
        gBook.Outline = {{1, QStringLiteral("Start & go"), 2},
                         {2, QStringLiteral("The list"), 3},
                         {1, QStringLiteral("A heading"), 0}};
        UC_Mapper map;
        map.resize(600, 500);
        map.show();
        map.BuildMap(QStringLiteral("Contents"), QStringLiteral("Stop"));
        map.BuildTopicMenu();
        QStringList items;
        for (QAction* item : map.TopicMenu()->actions())
            items << item->text() + QLatin1Char('>') + item->data().toString();
        // A chapter of pages points at its first page; a heading without a page has none.
        QCOMPARE(items, (QStringList{"  Start & go>List", "  A heading>"}));

        WinAPI::ScriptedBoxes boxes;
        // Choosing the heading without a page shows one message, which the scripted boxes take
        // instead of stopping the test.
        map.TopicMenu()->actions().at(1)->trigger();
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown().first().text, LanguageOA::Text(TextKey::MapperTopicNoLink));
        map.TopicMenu()->actions().at(0)->trigger();
        QCOMPARE(map.PageOfNode(map.Selection())->Name, QStringLiteral("List"));
        map.Button(QStringLiteral("outlineButton"))->click();
        QCOMPARE(map.PageOfNode(map.Selection())->Name, QStringLiteral("Contents"));
    }

    void toolbarTipsFollowTheLanguage() {
        UC_Mapper map;
        QCOMPARE(map.Button(QStringLiteral("gridButton"))->toolTip(),
                 LanguageOA::Text(TextKey::gridButtonTip));
        QVERIFY(!map.tbZoom->toolTip().isEmpty());
        // Changes the shared text table. The map that already exists shows the new tip only once
        // it is translated again.
        LanguageOA::SetLanguageVariable(QStringLiteral("gridButtonTip"), QStringLiteral("Raster"));
        LanguageModule::TranslateObject(&map);
        QCOMPARE(map.Button(QStringLiteral("gridButton"))->toolTip(), QStringLiteral("Raster"));
        // Loads the English texts again, so "Raster" does not stay in the table that the whole
        // program uses.
        initTestCase();
    }

    void cleanupTestCase() { TypeDefsModule::ClearBookRecord(gBook); }

private:
    // The main window in authoring with the map built for the fixture book, on the
    // navigator's Mapper tab; List is the page shown.
    static UC_Mapper* openTheMapTab(EditingShell& shell) {
        // The editors and the map's hooks have to be in place before the main window is shown. A
        // step that fails gives null, and the caller still has to stop the shell, which is why the
        // tests set their guard before this call.
        shell.startWithPageEditors();
        ChoicesEditors::RegisterEditors();
        Mapper::InstallHooks();
        if (!shell.showMainWindow()) return nullptr;
        openRows(fixtureBook());
        // openRows writes to gBook behind the program's back, so the navigator's trees are filled
        // by hand; clickPage looks for its pages there.
        BookManager::RebuildNavigatorTrees(false);
        A_Utils::ResetNavigationState();
        ShellHooks::SetMapperBuilt(false);
        // A preference left on by an earlier test would change which links are hidden, so it is
        // set here.
        gPrefs.MapperShowAllLinks = false;
        StudentMode = true;
        A_Utils::GotoPage(QStringLiteral("List"), false);
        UC_Mapper* map = Mapper::Instance();
        QTest::keyClick(ORVAAuthorForm::Loaded(), Qt::Key_F3);
        UC_Navigator* navigator = UC_Navigator::Loaded();
        if (!navigator) return nullptr;
        QTabBar* tabBar = navigator->tabs->tabBar();
        QTest::mouseClick(tabBar, Qt::LeftButton, {}, tabBar->tabRect(1).center());
        // The build begins only after the countdown that F3 started, so the test waits for the map
        // to be both built and visible.
        if (!QTest::qWaitFor([map] { return map->Built() && map->isVisible(); }, 5000))
            return nullptr;
        return map;
    }

    // Clicks the navigator's tab and waits until its frame shows.
    static bool showTab(UC_Navigator* navigator, int index) {
        QTabBar* tabBar = navigator->tabs->tabBar();
        QTest::mouseClick(tabBar, Qt::LeftButton, {}, tabBar->tabRect(index).center());
        // The index changes first and the frame may show a little later, so both are awaited. Tab
        // 0 is Pages and tab 1 the map.
        return QTest::qWaitFor([navigator, index] {
            return navigator->tabs->currentIndex() == index &&
                   navigator->tabs->currentWidget()->isVisible();
        });
    }

    // Clicks the page's node in the navigator's list of all pages, which goes to the page.
    static bool clickPage(UC_Navigator* navigator, const QString& name) {
        QTreeWidget* tree = navigator->PagesOutline;
        QTreeWidgetItem* node = nullptr;
        // The condition also covers a tree that has not been built, where the node is null; the
        // function then returns false.
        for (int i = 0; gNavAllPagesNode && i < gNavAllPagesNode->childCount(); ++i)
            if (gNavAllPagesNode->child(i)->text(0) == name) node = gNavAllPagesNode->child(i);
        if (!node) return false;
        // An item outside the visible part has no place in the viewport to click on, so it is
        // scrolled into view first.
        tree->scrollToItem(node);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(node).center());
        tree->setFocus();
        // Both have to hold: the program went to the page, and the tree's current item is the node
        // that Delete or F2 will work on.
        return gCurrentPageName == name && tree->currentItem() == node;
    }

    static void registerResponseRecorder() {
        // The name under which the program looks for this tab's editor is asked for and not
        // written out, so the recorder takes exactly the place of the editor for Choose List.
        const QString name = PropertyManager::EditorNameFor(
            PropertyTab::Response, QString(PageTypes::MultipleChoice), QString(PageStyles::ChooseList));
        // The name is copied into the function, because editors are made long after this method
        // has returned.
        PropertyManager::RegisterEditor(name, [name](QWidget* parent) {
            return new FocusRecorder(name, parent);
        });
        // Stop has this style. Without a recorder for it, moving from List to Stop on the Response
        // tab would need a real editor.
        for (const char* radio : {"Radio Buttons"}) {
            const QString other = PropertyManager::EditorNameFor(
                PropertyTab::Response, QString(PageTypes::MultipleChoice), QLatin1String(radio));
            PropertyManager::RegisterEditor(other, [other](QWidget* parent) {
                return new FocusRecorder(other, parent);
            });
        }
    }
};

// Creates the application that the widgets need and runs the slots of the class. The include below
// it brings in the code that moc makes for a Q_OBJECT class declared in a .cpp file.
QTEST_MAIN(TestMap)
#include "tst_map.moc"
