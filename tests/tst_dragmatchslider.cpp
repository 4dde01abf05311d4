// The Choices tab of "Prioritize" and "Slider" pages as the property tabs show them: the
// drag board (dragging with the mouse, deleting, writing back in board order), the
// matching editor (pairing by double-click, count changes) and the slider settings.
#include "bench/BookGenerator.cpp"
#include "book/BookManagerPage.h"
#include "book/TypeDefsModule.h"
#include "editors/ChoicesTabEditors.h"
#include "editors/PropertyManager.h"
#include "editors/PropertyTabForm.h"
#include "editors/UC_Drag.h"
#include "editors/UC_Sliders.h"
#include "editors/w_Matches.h"
#include "editors/w_PrioritizeCategory.h"
#include "editors/w_Sliders.h"
#include "foundation/PrefsModule.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "shell/A_GlobalVars.h"
#include "shell/A_Utils.h"
#include "tests/ChoicesTabPages.h"
#include "tests/EditingShell.h"
#include "tests/TestFiles.h"
#include "tests/TestPages.h"
#include "tests/TestProgramFolder.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using ChoicesTabPages::fixture;
using ChoicesTabPages::leaveTab;
using ChoicesTabPages::showChoices;

// A drag page: items as (text, category), then the category captions from 0.
QString dragPage(const QVector<QPair<QString, int>>& items, const QStringList& categories) {
    // The items go in first and in list order, because a slot number on the board is the item's
    // place in this list: the fourth pair becomes fItem[4]. Texts are inserted raw, so callers
    // pass plain words without markup characters.
    QString body;
    for (const auto& item : items)
        body += QStringLiteral("<ITEM CATEGORY=\"%1\">%2</ITEM> ").arg(item.second).arg(item.first);
    // value(0) gives an empty caption for an empty list instead of reading past its end. Caption 0
    // belongs to the items box and has its own tag; the loop below therefore starts at 1, and a
    // list of one caption yields no category at all.
    body += QStringLiteral("<ITEMS>%1</ITEMS> ").arg(categories.value(0));
    for (int c = 1; c < categories.size(); ++c)
        body += QStringLiteral("<CATEGORY>%1</CATEGORY> ").arg(categories[c]);
    // Ordered and unshuffled are fixed here, so a test that calls this varies only the items,
    // their categories and the captions.
    return QStringLiteral("<PAGE ID=\"Q\" TYPE=\"Prioritize\" STYLE=\"PDrag\" "
                          "NEXTPAGEDISABLED=\"False\"><QUESTION>Sort</QUESTION> %1"
                          "<RIGHT></RIGHT> <WRONG></WRONG> <ORDERED>True</ORDERED> "
                          "<SHUFFLE>False</SHUFFLE> </PAGE>")
        .arg(body);
}

QString sliderPage(const QString& style, const QString& body) {
    // Style and body are filled in by one arg call, so a percent sign followed by a digit inside
    // the body isn't taken for a place marker.
    return QStringLiteral("<PAGE ID=\"Q\" TYPE=\"Slider\" STYLE=\"%1\" "
                          "NEXTPAGEDISABLED=\"False\"><QUESTION>How?</QUESTION> %2</PAGE>")
        .arg(style, body);
}

// The stored items as "text/category" in stored order.
QStringList storedItems(const PageRecord& page) {
    // Items is filled from 1, and ItemCount is the last valid index. An item "a" in category 1
    // comes out as "a/1", and an emptied one in the items box as "/0".
    QStringList items;
    for (int i = 1; i <= page.ItemCount; ++i)
        items << QStringLiteral("%1/%2").arg(page.Items[i].Text).arg(page.Items[i].Category);
    return items;
}

// The centre of a widget of the board, in the coordinates of the widget given.
QPoint centreIn(QWidget* target, QWidget* within) {
    // geometry() is given in the coordinates of the target's parent, so the mapping starts from
    // that parent and not from the target. Qt requires the parent to be the given widget itself or
    // one of its ancestors.
    return within->mapFrom(target->parentWidget(), target->geometry().center());
}

} // namespace

// Most tests here follow one path: a page text is shown on its Choices tab, the widgets are worked
// as a user would, and leaveTab() makes the editor write back and returns the page record to
// compare. The book and the shown form are globals, so each test has to start from the state that
// init() sets up.
class TestDragMatchSlider : public QObject {
    Q_OBJECT

    QTemporaryDir m_program;
    // Started by init() and stopped by cleanup(), which QtTest runs around each test function and,
    // for tests with a data table, around each row of it.
    EditingShell m_shell;

    // The drag board of a page, shown in the main window so that the mouse reaches it.
    UC_Drag* showBoard(const QString& pageText) {
        // A page that opens some other editor gives a null form. The null is passed on, so the
        // caller's QVERIFY fails where reading fDrag would crash.
        auto* form = showChoices<w_PrioritizeCategory>(pageText);
        return form ? form->fDrag : nullptr;
    }

    // Drags item x by its handle and lets it go at a point of the board.
    static void dragByHandle(UC_Drag* board, int x, const QPoint& drop) {
        // The press goes to the handle and is given in the handle's own coordinates, while the
        // move and the release go to the board and are given in the board's. The drop point must
        // therefore be a board point, as centreIn() returns it.
        QLabel* handle = board->fLabel[x];
        QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(4, 4));
        QTest::mouseMove(board, drop);
        QTest::mouseRelease(board, Qt::LeftButton, {}, drop);
    }

private slots:
    // Runs once ahead of the first init(). If the program folder can't be set up, QtTest runs none
    // of the tests. The language has to be loaded because an expected caption is built from
    // LanguageOA further down.
    void initTestCase() {
        QVERIFY(UseProgramFolder(m_program));
        PrefsModule::SetKeyringEnabled(false);
        LanguageModule::InitLanguageModule();
    }

    void init() {
        // The editors are registered before any tab is shown, and the main window must really be
        // up: isVisible() is true only when all the parents of a widget are shown as well, and
        // many checks rely on it. A failure here skips the test itself.
        m_shell.start();
        ChoicesTabEditors::RegisterEditors();
        QVERIFY(m_shell.showMainWindow());
    }

    // QtTest calls this after a failed check too, so a test that returns early still leaves
    // nothing running for the next one.
    void cleanup() { m_shell.stop(); }

    // ---- a page looked at stays as stored ----

    void aPageLookedAtStaysAsStored_data() {
        // The second column is the object name of the form expected. Drag and order pages share
        // one editor while matching has its own, and both slider styles share one, so the table
        // also pins down which editor a style opens.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("editor");
        QTest::newRow("drag") << "prioritize-pdrag.txt"
                              << "w_PrioritizeCategory";
        QTest::newRow("order") << "prioritize-porder.txt"
                               << "w_PrioritizeCategory";
        QTest::newRow("match") << "prioritize-pmatch.txt"
                               << "w_Matches";
        QTest::newRow("number slider") << "slider-number.txt"
                                       << "w_Sliders";
        QTest::newRow("text slider") << "slider-text.txt"
                                     << "w_Sliders";
    }

    // Each page holds what the editor would write otherwise: an empty category caption,
    // an empty slider caption, a range the editor would widen.
    void aPageLookedAtStaysAsStored() {
        // The form is asked for by its base class, which lets one body serve all three editors;
        // the object name then tells which one came up.
        QFETCH(QString, file);
        QFETCH(QString, editor);
        const QString stored = fixture(file);
        auto* form = showChoices<PropertyTabForm>(stored);
        QVERIFY(form);
        QCOMPARE(form->objectName(), editor);
        leaveTab();
        // The raw page text is compared and not a parsed record, since parsing could hide a
        // difference in spelling. The two flags are checked as well, because a page written back
        // with identical text would still be marked as changed.
        QCOMPARE(gBook.Page(2).Text, stored);
        QVERIFY(!gBook.Page(2).Modified);
        QVERIFY(!gBook.Dirty);
    }

    // Every page of a generated book (each type and style, three rounds) whose Choices tab
    // is one of these editors, or a text-entry or game editor, is shown and left unedited.
    void generatedPagesLookedAtStayAsStored() {
        // openBook() is handed the pages alone, so the book's info and outline are copied into
        // gBook separately afterwards.
        BookRecord generated;
        BookGenerator::Generate(generated, 3 * int(BookGenerator::Kinds().size()));
        EditingShell::openBook(generated.Pages);
        gBook.Info = generated.Info;
        gBook.Outline = generated.Outline;
        const QStringList editors{
            "w_PrioritizeCategory", "w_Matches",        "w_Sliders", "w_TextEntryMatches",
            "w_TextEntrySelect",    "w_TextEntryEssay", "w_HangMan", "w_FlashCard"};
        // No answers are queued. The boxes are only recorded, and the last check of the test
        // requires that none came up.
        WinAPI::ScriptedBoxes boxes;
        QSet<QString> seen;
        for (int row = 1; row <= gBook.PageCount(); ++row) {
            // A copy and not a reference: the row in gBook may be rewritten while the tab is shown
            // and left, and there would be nothing to compare with.
            const PageEntry before = gBook.Page(row);
            const QString editor =
                PropertyManager::EditorNameFor(PropertyTab::Choices, before.Type, before.Style);
            if (!editors.contains(editor)) continue;
            // Going to Choices fills the editor, and going on to Info is what makes it leave and
            // gives it its chance to write. The form's name is checked in between, so that a form
            // left over from another page can't pass for the right one.
            A_Utils::GotoPageRow(row, false);
            PropertyManager::ShowTab(PropertyTab::Choices);
            QVERIFY2(gShownTabForm && gShownTabForm->objectName() == editor, qPrintable(editor));
            PropertyManager::ShowTab(PropertyTab::Info);
            QVERIFY2(gBook.Page(row).Text == before.Text, qPrintable(before.Name));
            QVERIFY(!gBook.Page(row).Modified);
            seen << editor;
        }
        // Without this the loop would also pass if a kind of page were never generated. The set
        // counts a name once however often it comes up, so equal sizes mean that each of the eight
        // editors was shown.
        QCOMPARE(seen.size(), editors.size());
        QVERIFY(!gBook.Dirty);
        QVERIFY(boxes.shown().isEmpty());
    }

    // ---- the drag board ----

    void aBoardShowsOneToTwelveItemsAndCategories_data() {
        // The first two columns describe the page, the last two what the board makes of it.
        // Fifteen items are cut to twelve and eight categories to six, while a page without a
        // category still gets one.
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("categories");
        QTest::addColumn<int>("shownItems");
        QTest::addColumn<int>("shownCategories");
        QTest::newRow("fifteen items, no category") << 15 << 0 << 12 << 1;
        QTest::newRow("one item, eight categories") << 1 << 8 << 1 << 6;
    }

    void aBoardShowsOneToTwelveItemsAndCategories() {
        QFETCH(int, items);
        QFETCH(int, categories);
        QFETCH(int, shownItems);
        QFETCH(int, shownCategories);
        QVector<QPair<QString, int>> list;
        // All the items lie in category 0, the items box, which every page has. The row without
        // categories thus stays a valid page, and "Box" is the caption of that box and isn't
        // counted among the categories.
        for (int i = 1; i <= items; ++i)
            list.append({QStringLiteral("i%1").arg(i), 0});
        QStringList captions{QStringLiteral("Box")};
        for (int c = 1; c <= categories; ++c)
            captions << QStringLiteral("c%1").arg(c);
        UC_Drag* board = showBoard(dragPage(list, captions));
        QVERIFY(board);
        // The counts, the two lists and the boxes themselves are checked separately, since each
        // could go wrong alone. fItem runs from 1 and fCategory from 0, the items box, so the
        // shown count is also the index of the last visible box.
        QCOMPARE(board->ItemCount(), shownItems);
        QCOMPARE(board->CategoryCount(), shownCategories);
        QCOMPARE(board->lstItems->currentText(), QString::number(shownItems));
        QCOMPARE(board->lstCategories->currentText(), QString::number(shownCategories));
        QCOMPARE(board->lstItems->itemText(0), QStringLiteral("1"));
        QVERIFY(board->fItem[shownItems]->isVisible());
        QVERIFY(board->fCategory[shownCategories]->isVisible());
        // With all six categories shown there is no further box, and the index after the last one
        // must not be read.
        if (shownCategories < UC_Drag::MaxCategories)
            QVERIFY(!board->fCategory[shownCategories + 1]->isVisible());
        // Once edited, the shown counts are stored; an empty caption gets its sample text.
        board->fOrder->click();
        // Fifteen stored items are twelve after this: once the board writes, whatever it didn't
        // show is gone from the page.
        const PageRecord page = leaveTab();
        QCOMPARE(page.ItemCount, shownItems);
        QCOMPARE(page.CategoryCount, shownCategories);
        // In the first row no category was given and one is shown, so 0 is below 1 and the sample
        // caption with the number 1 is expected. In the second, 8 reaches 6 and the page's own
        // "c6" must have stayed.
        QCOMPARE(page.Categories[shownCategories],
                 categories >= shownCategories
                     ? QStringLiteral("c%1").arg(shownCategories)
                     : Strings::PrintF(LanguageOA::Text(TextKey::CategoryNum), shownCategories));
    }

    void droppingOnTheLowerHalfOfARowInsertsThere() {
        // Category 1 starts with a, b and c in rows 1 to 3, and "loose" is slot 4 in the items
        // box.
        UC_Drag* board = showBoard(
            dragPage({{"a", 1}, {"b", 1}, {"c", 1}, {"loose", 0}}, {"Box", "One", "Two"}));
        QVERIFY(board);
        // The left edge of category 1, three quarters down its second row.
        const QRect second = board->fItem[2]->geometry();
        // Two pixels inside the category's edge is left of the item boxes, so the point lies on
        // the category and not on item 2; the check below makes sure of that. The height alone
        // then decides the row.
        const QPoint drop(board->fCategory[1]->geometry().left() + 2,
                          second.top() + second.height() * 3 / 4);
        QVERIFY(board->fItem[2]->geometry().left() > drop.x());
        // The steps of dragByHandle() are written out here because the board's state is checked
        // between press, move and release.
        QTest::mousePress(board->fLabel[4], Qt::LeftButton, {}, QPoint(4, 4));
        QVERIFY(board->Dragging());
        QTest::mouseMove(board, drop);
        QCOMPARE(board->HoverCategory(), 1);
        QCOMPARE(board->fCategory[1]->palette().color(QPalette::Base), QColor(Qt::white));
        QTest::mouseRelease(board, Qt::LeftButton, {}, drop);
        QVERIFY(!board->Dragging());
        // No category is -1, since 0 already stands for the items box.
        QCOMPARE(board->HoverCategory(), -1);
        QCOMPARE(board->ItemCategory(4), 1);
        // Slot and row are two things: the dropped item stays slot 4 but takes row 2, and b and c
        // move down to rows 3 and 4. Its box now stands where b's stood.
        QCOMPARE(board->ItemPosition(4), 2);
        QCOMPARE(board->ItemPosition(2), 3);
        QCOMPARE(board->ItemPosition(3), 4);
        QCOMPARE(board->fItem[4]->geometry().top(), second.top());
        QCOMPARE(storedItems(leaveTab()), QStringList({"a/1", "loose/1", "b/1", "c/1"}));
    }

    void movingDownInACategoryAndAcrossByDoubleClick() {
        UC_Drag* board =
            showBoard(dragPage({{"a", 1}, {"b", 1}, {"c", 1}, {"d", 2}}, {"Box", "One", "Two"}));
        QVERIFY(board);
        // Onto the box of the third item: it takes that row, the others close up.
        dragByHandle(board, 1, centreIn(board->fItem[3], board));
        // Dropping on the centre of c's box counts as row 3. Item a leaves row 1, so b moves up to
        // 1, c to 2, and a takes the freed third row.
        QCOMPARE(board->ItemPosition(2), 1);
        QCOMPARE(board->ItemPosition(3), 2);
        QCOMPARE(board->ItemPosition(1), 3);
        // A double-click picks an item up; the next click puts it down.
        QTest::mouseDClick(board->fItem[4]->viewport(), Qt::LeftButton);
        // The double-click ends with the button up, so the board is carrying the item with no
        // button held. That is why a press, and no release, ends it below.
        QVERIFY(board->Dragging());
        // A point near the lower edge of the items box. The box is empty at this time, so the item
        // gets row 1 however low it is dropped; rows have no gaps.
        const QPoint intoBox(board->fCategory[0]->geometry().left() + 2,
                             board->fCategory[0]->geometry().bottom() - 4);
        QTest::mousePress(board, Qt::LeftButton, {}, intoBox);
        QVERIFY(!board->Dragging());
        QCOMPARE(board->ItemCategory(4), 0);
        QCOMPARE(board->ItemPosition(4), 1);
        QCOMPARE(storedItems(leaveTab()), QStringList({"d/0", "b/1", "c/1", "a/1"}));
    }

    // Whatever the slots, the page stores the items box first, then each category in row
    // order; filling again shows the same board.
    void writeBackIsGroupedByCategoryAndOrderedByRow() {
        UC_Drag* board = showBoard(
            dragPage({{"x", 2}, {"y", 0}, {"z", 1}, {"w", 2}, {"v", 0}}, {"Box", "One", "Two"}));
        QVERIFY(board);
        // Item 4 goes to category 2, row 1, which pushes x to row 2 although x has the lower slot.
        // Row order and slot order now differ, and only one of them can come out in the page.
        board->MoveItem(4, 2, 1);
        board->fItem[2]->moveCursor(QTextCursor::End);
        QTest::keyClicks(board->fItem[2], QStringLiteral(" more"));
        const PageRecord page = leaveTab();
        // The items box comes first with y and v, then z of category 1, then w before x by their
        // rows. The typed words went along with y.
        QCOMPARE(storedItems(page), QStringList({"y more/0", "v/0", "z/1", "w/2", "x/2"}));
        PropertyManager::ShowTab(PropertyTab::Choices);
        auto* again = qobject_cast<w_PrioritizeCategory*>(gShownTabForm.data());
        QVERIFY(again);
        QCOMPARE(again->fDrag->ItemPosition(4), 1); // "w", now slot 4, stays first of its column
    }

    void anItemOfAMissingCategoryLandsInTheItemsBox() {
        UC_Drag* board = showBoard(dragPage({{"a", 1}, {"lost", 5}}, {"Box", "One", "Two"}));
        QVERIFY(board);
        // The page has two categories, so the 5 points nowhere and the item falls back to 0. Its
        // box stands 25 pixels in from the edge of the items box.
        QCOMPARE(board->ItemCategory(2), 0);
        QCOMPARE(board->fItem[2]->geometry().left(), board->fCategory[0]->geometry().left() + 25);
        // Lowering the category count sends the items of the dropped category back too.
        board->MoveItem(1, 2, 1);
        board->lstCategories->setCurrentIndex(0);
        // The new count needn't take effect inside setCurrentIndex(), so QTRY_COMPARE keeps the
        // event loop running until it does. The checks after it depend on that wait.
        QTRY_COMPARE(board->CategoryCount(), 1);
        QCOMPARE(board->ItemCategory(1), 0);
        QVERIFY(!board->fCategory[2]->isVisible());
        // Item a comes back into the box after "lost" was already there, and is still stored ahead
        // of it.
        QCOMPARE(storedItems(leaveTab()), QStringList({"a/0", "lost/0"}));
    }

    void clearingAnItemDeletesItButNeverTheLast() {
        UC_Drag* board = showBoard(dragPage({{"a", 1}, {"b", 0}}, {"Box", "One"}));
        QVERIFY(board);
        // Emptying the text is only half of the deletion: the item goes when the focus moves on,
        // which the call on fOrder brings about.
        board->fItem[1]->setFocus();
        board->fItem[1]->selectAll();
        QTest::keyClick(board->fItem[1], Qt::Key_Delete);
        board->fOrder->setFocus();
        // Item b has moved down into slot 1 with its text and category, and slot 2 is hidden. Code
        // that keeps a slot number across a deletion would now mean another item.
        QCOMPARE(board->ItemCount(), 1);
        QCOMPARE(board->fItem[1]->toPlainText(), QStringLiteral("b"));
        QCOMPARE(board->ItemCategory(1), 0);
        QCOMPARE(board->lstItems->currentText(), QStringLiteral("1"));
        QVERIFY(!board->fItem[2]->isVisible());
        board->fItem[1]->setFocus();
        board->fItem[1]->selectAll();
        QTest::keyClick(board->fItem[1], Qt::Key_Delete);
        board->fOrder->setFocus();
        // The same steps on the only item leave it in place with an empty text, so the board keeps
        // at least one item and the page stores it as "/0".
        QCOMPARE(board->ItemCount(), 1);
        QCOMPARE(storedItems(leaveTab()), QStringList({"/0"}));
    }

    // A tab chosen with the mouse need not take the focus: the emptied item still goes.
    void anItemEmptiedGoesWhenTheTabIsLeft() {
        UC_Drag* board = showBoard(dragPage({{"a", 1}, {"b", 0}, {"c", 1}}, {"Box", "One"}));
        QVERIFY(board);
        // clear() changes the text without any change of focus, so only leaving the tab can remove
        // the item. Of the other two, b is stored first because the items box precedes category 1.
        board->fItem[3]->clear();
        QCOMPARE(storedItems(leaveTab()), QStringList({"b/0", "a/1"}));
    }

    // ---- matching ----

    void doubleClicksPairAndUnpairBoxes() {
        auto* form = showChoices<w_Matches>(fixture("prioritize-pmatch.txt"));
        QVERIFY(form);
        form->resize(800, 600);
        // Match(n) is the number of the right box that left box n is tied to, or 0 for none.
        QCOMPARE(form->LeftCount(), 3);
        QCOMPARE(form->Match(1), 2);
        QCOMPARE(form->fMatchLeft[1]->text(), QStringLiteral("Dog & cat"));
        // Left first, then right.
        QTest::mouseDClick(form->fMatchLeft[3], Qt::LeftButton);
        // The first double-click only picks a box and colours it. The pair is made by the second
        // one on the other side, which must also clear both picks and the colour.
        QCOMPARE(form->SelectedLeft(), 3);
        QCOMPARE(form->fMatchLeft[3]->palette().color(QPalette::Base), QColor(200, 200, 255));
        QTest::mouseDClick(form->fMatchRight[1], Qt::LeftButton);
        QCOMPARE(form->Match(3), 1);
        QCOMPARE(form->SelectedLeft(), 0);
        QCOMPARE(form->SelectedRight(), 0);
        QVERIFY(form->fMatchLeft[3]->palette().color(QPalette::Base) != QColor(200, 200, 255));
        const QRect right = form->fMatchRight[1]->geometry();
        // The line ends halfway down the left edge of the right box: with a top of 100 and a
        // height of 24 that is a y of 112.
        QCOMPARE(form->MatchLine(3).p2(), QPoint(right.left(), right.top() + right.height() / 2));
        // Right first, then left.
        QTest::mouseDClick(form->fMatchRight[2], Qt::LeftButton);
        QCOMPARE(form->SelectedRight(), 2);
        QTest::mouseDClick(form->fMatchLeft[2], Qt::LeftButton);
        QCOMPARE(form->Match(2), 2);
        // A right box double-clicked twice is let go.
        QTest::mouseDClick(form->fMatchRight[1], Qt::LeftButton);
        QTest::mouseDClick(form->fMatchRight[1], Qt::LeftButton);
        // Only the pick is undone. Left box 3 stays tied to right box 1, as the stored category of
        // item 3 shows at the end.
        QCOMPARE(form->SelectedRight(), 0);
        // A left box double-clicked twice loses its match: its line is a stub.
        QTest::mouseDClick(form->fMatchLeft[1], Qt::LeftButton);
        QTest::mouseDClick(form->fMatchLeft[1], Qt::LeftButton);
        // Match 0 still has a line, ten pixels long and level, so that an unmatched box can be
        // drawn like the others.
        QCOMPARE(form->Match(1), 0);
        QCOMPARE(form->MatchLine(1).dx(), 10);
        QCOMPARE(form->MatchLine(1).dy(), 0);
        // A match is stored as the category of the left item. Items 1 to 3 end as 0, 2 and 1, just
        // as the boxes were left.
        const PageRecord page = leaveTab();
        QCOMPARE(page.Items[1].Category, 0);
        QCOMPARE(page.Items[2].Category, 2);
        QCOMPARE(page.Items[3].Category, 1);
        QCOMPARE(page.Categories[0], QStringLiteral("Animals"));
    }

    void loweringTheRightCountClearsMatchesAboveIt() {
        auto* form = showChoices<w_Matches>(QStringLiteral(
            "<PAGE ID=\"Q\" TYPE=\"Prioritize\" STYLE=\"PMatch\" NEXTPAGEDISABLED=\"False\">"
            "<ITEM CATEGORY=\"3\">a</ITEM> <ITEM CATEGORY=\"1\">b</ITEM> <ITEMS></ITEMS> "
            "<CATEGORY>x</CATEGORY> <CATEGORY>y</CATEGORY> <CATEGORY>z</CATEGORY> "
            "<RIGHT></RIGHT> <WRONG></WRONG> <ORDERED>False</ORDERED> "
            "<SHUFFLE>False</SHUFFLE> </PAGE>"));
        QVERIFY(form);
        QCOMPARE(form->Match(1), 3);
        form->lstRight->setCurrentIndex(0); // "2"
        // The count may follow later through the event loop, so the checks below wait for it.
        // Match 3 then lies above the new count of 2 and drops to 0, while match 1 stays.
        QTRY_COMPARE(form->RightCount(), 2);
        QCOMPARE(form->Match(1), 0);
        QCOMPARE(form->Match(2), 1);
        QVERIFY(!form->fMatchRight[3]->isVisible());
        // Paints at once, so that the line drawing really runs with a left box that has just lost
        // its match.
        form->fLines->repaint();
        const PageRecord page = leaveTab();
        QCOMPARE(page.CategoryCount, 2);
        QCOMPARE(page.Items[1].Category, 0);
        QCOMPARE(page.Items[2].Category, 1);
    }

    // ---- sliders ----

    void applySettingsTiesTheSettingsTogether_data() {
        // The first five columns are what ApplySettings() is given, the last three what it must
        // leave. Divisions count only with multiple feedback and are 0 without it.
        QTest::addColumn<int>("sliders");
        QTest::addColumn<bool>("multiple");
        QTest::addColumn<int>("divisions");
        QTest::addColumn<int>("labels");
        QTest::addColumn<QString>("style");
        QTest::addColumn<int>("divisionsAfter");
        QTest::addColumn<bool>("multipleAfter");
        QTest::addColumn<bool>("multipleOffered");
        QTest::newRow("two sliders have one feedback")
            << 2 << true << 4 << 2 << "Number" << 0 << false << false;
        // A style other than "Text" takes the divisions as given, here 4; the 3 labels have no
        // part in it.
        QTest::newRow("one slider, ranges") << 1 << true << 4 << 3 << "Dollar" << 4 << true << true;
        QTest::newRow("text, several: one per label")
            << 1 << true << 2 << 5 << "Text" << 5 << true << true;
        // With "Text" and multiple feedback the divisions follow the labels, 5 in the row above.
        // Single feedback sets them to 0, whatever was asked for.
        QTest::newRow("text, single") << 1 << false << 3 << 5 << "Text" << 0 << false << true;
        QTest::newRow("counts brought into range")
            << 0 << true << 9 << 9 << "Percent" << 0 << false << false;
        QTest::newRow("divisions at most six")
            << 1 << true << 9 << 1 << "Percent" << 6 << true << true;
    }

    void applySettingsTiesTheSettingsTogether() {
        QFETCH(int, sliders);
        QFETCH(bool, multiple);
        QFETCH(int, divisions);
        QFETCH(int, labels);
        QFETCH(QString, style);
        QFETCH(int, divisionsAfter);
        QFETCH(bool, multipleAfter);
        QFETCH(bool, multipleOffered);
        auto* form = showChoices<w_Sliders>(fixture("slider-number.txt"));
        QVERIFY(form);
        UC_Sliders* control = form->fSliders;
        control->ApplySettings(sliders, multiple, divisions, labels, style);
        QCOMPARE(control->Divisions(), divisionsAfter);
        QCOMPARE(control->Multiple(), multipleAfter);
        QCOMPARE(control->OptionMultiple->isEnabled(), multipleOffered);
        QCOMPARE(control->OptionMultiple->isChecked(), multipleAfter);
        // Labels are kept from 2 to 6 and sliders from 1 to 4: 9 labels become 6, 1 becomes 2, and
        // 0 sliders become 1.
        QCOMPARE(control->Labels(), qBound(2, labels, 6));
        QCOMPARE(control->fSliders->currentText(), QString::number(qBound(1, sliders, 4)));
        // isHidden() asks for the frame's own state. isVisible() would also be false whenever the
        // tab holding the frame isn't in front.
        QCOMPARE(!control->FrameLabels->isHidden(), style == QLatin1String("Text"));
        // The division count goes to the page as the settings leave it.
        control->OptionMultiple->isChecked() ? control->OptionMultiple->click()
                                             : control->OptionSingle->click();
        // Clicking the option that is already chosen alters no setting but counts as an edit, and
        // an editor writes only after an edit.
        const PageRecord page = leaveTab();
        QCOMPARE(page.DivisionCount, divisionsAfter);
        QCOMPARE(page.SliderCount, qBound(1, sliders, 4));
    }

    void theRangeKeepsItsHighestAboveItsLowest() {
        auto* form = showChoices<w_Sliders>(sliderPage(
            "Number",
            "<MIN>50</MIN> <MAX>20</MAX> <SLIDER>Speed</SLIDER> <FEEDBACK>ok</FEEDBACK> "));
        QVERIFY(form);
        UC_Sliders* control = form->fSliders;
        // A highest value of 20 below a lowest of 50 is shown as 51, the lowest plus one.
        QCOMPARE(control->fMin->text(), QStringLiteral("50"));
        QCOMPARE(control->fMax->text(), QStringLiteral("51"));
        control->ShowTabFrame(2);
        // Selecting all first makes the typed digits replace the old value instead of joining it.
        control->fMax->selectAll();
        QTest::keyClicks(control->fMax, QStringLiteral("10"));
        control->fMin->selectAll();
        QTest::keyClicks(control->fMin, QStringLiteral("49.5"));
        // What the author typed gives the range shown: the page keeps its own until
        // something else changes.
        PropertyManager::ShowTab(PropertyTab::Info);
        // Leaving the tab after typing a range alone leaves the stored 20 as it was.
        QCOMPARE(BookManager::ParsePage(QString(), gBook.Page(2).Text).Max, 20);
        PropertyManager::ShowTab(PropertyTab::Choices);
        // The changed caption is the edit that makes the page take the range as well. 49.5 lies
        // between 49 and 50 and goes to the even 50; the typed 10 is below that and becomes 51.
        control->fSlider[0]->setText(QStringLiteral("Pace"));
        const PageRecord page = leaveTab();
        QCOMPARE(page.Min, 50); // halves go to the even number
        QCOMPARE(page.Max, 51);
        QCOMPARE(page.Sliders[1], QStringLiteral("Pace"));
    }

    void captionsAreStoredForTheSlidersShown() {
        auto* form = showChoices<w_Sliders>(sliderPage(
            "Percent", "<MIN>0</MIN> <MAX>100</MAX> <SLIDER>First</SLIDER> "
                       "<SLIDER>Second</SLIDER> <SLIDER>Third</SLIDER> <FEEDBACK>ok</FEEDBACK> "));
        QVERIFY(form);
        UC_Sliders* control = form->fSliders;
        control->TabSliders->setCurrentIndex(1);
        QVERIFY(control->Frames[1]->isVisible());
        QVERIFY(!control->Frames[0]->isVisible());
        // The list starts at one slider, so index 1 means two. The fields count from 0 and the
        // stored captions from 1: fSlider[2] is the third slider, stored as Sliders[3].
        control->fSliders->setCurrentIndex(1); // two sliders
        QVERIFY(!control->fSlider[2]->isVisible());
        control->fSlider[0]->selectAll();
        QTest::keyClick(control->fSlider[0], Qt::Key_Delete);
        const PageRecord page = leaveTab();
        QCOMPARE(page.SliderCount, 2);
        // An emptied caption of a shown slider is stored as a full stop, while that of a slider no
        // longer shown is dropped altogether.
        QCOMPARE(page.Sliders[1], QStringLiteral("."));
        QCOMPARE(page.Sliders[2], QStringLiteral("Second"));
        QCOMPARE(page.Sliders[3], QString());
        QCOMPARE(page.Style, QStringLiteral("Percent"));
    }

    void aStyleChosenChangesTheValuesAndTheResponseTab() {
        auto* form = showChoices<w_Sliders>(fixture("slider-number.txt"));
        QVERIFY(form);
        UC_Sliders* control = form->fSliders;
        PropertyManager::ShowTab(PropertyTab::Response);
        PropertyManager::ShowTab(PropertyTab::Choices);
        // Visiting the Response tab sets the flag, and coming back leaves it set. Without the
        // visit the check after the change of style would prove nothing.
        QVERIFY(gPageResponseCurrent);
        control->lstStyle->setCurrentIndex(3); // "Text"
        QVERIFY(!gPageResponseCurrent);
        QVERIFY(!control->FrameLabels->isHidden());
        QCOMPARE(control->lstStyle->currentIndex(), 3);
        // Multiple feedback is offered for one slider only, so the count is lowered before the
        // option is clicked; a click on a disabled button does nothing.
        control->fSliders->setCurrentIndex(0);
        control->OptionMultiple->click();
        control->fPhrases->setCurrentIndex(1); // three labels
        control->fPhrase[2]->selectAll();
        QTest::keyClicks(control->fPhrase[2], QStringLiteral(" Top "));
        const PageRecord page = leaveTab();
        QCOMPARE(page.Style, QStringLiteral("Text"));
        QCOMPARE(page.PhraseCount, 3);
        // Three divisions come from the three labels and were set nowhere else. The label was
        // typed with blanks around it and is stored without them.
        QCOMPARE(page.DivisionCount, 3);
        QCOMPARE(page.Phrases[3], QStringLiteral("Top"));
    }

    void theFindReachesCaptionsAndBoxes() {
        auto* form = showChoices<w_Sliders>(fixture("slider-number.txt"));
        QVERIFY(form);
        // The second number counts from 1 while fSlider counts from 0. Asking for the field also
        // brings its frame to the front, since a hit on a hidden frame couldn't be seen.
        QCOMPARE(form->GetSearchControl(4, 1), form->fSliders->fSlider[0]);
        QVERIFY(form->fSliders->Frames[1]->isVisible());
        QCOMPARE(form->GetSearchControl(4, 3), nullptr);
        auto* board = showChoices<w_PrioritizeCategory>(fixture("prioritize-pdrag.txt"));
        QVERIFY(board);
        // On the board the numbers match the box indexes, with 0 for the items box. A number past
        // the last shown box gives null, not a hidden box.
        QCOMPARE(board->GetSearchControl(5, 0), board->fDrag->fCategory[0]);
        QCOMPARE(board->GetSearchControl(4, 2), board->fDrag->fItem[2]);
        QCOMPARE(board->GetSearchControl(4, 3), nullptr);
    }
};

// Supplies main() with a widget application. The class with Q_OBJECT is declared in this source
// file, so the generated moc code has to be included after it.
QTEST_MAIN(TestDragMatchSlider)
#include "tst_dragmatchslider.moc"
