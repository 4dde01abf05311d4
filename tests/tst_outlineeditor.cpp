// The table-of-contents editor: the outline read into rows, the check of the rows, the
// Topics pages written back from them (made first and swapped in at once), and the window
// driven through its buttons and keys.
#include "book/BookManager.h"
#include "book/BookManagerOps.h"
#include "book/BookManagerOutline.h"
#include "book/BookManagerOutlineVersion1.h"
#include "book/BookManagerPage.h"
#include "book/TreeNodeUtils.h"
#include "checks/SearchAndSpellModule.h"
#include "editors/NextPagePicker.h"
#include "editors/PageFrameEditors.h"
#include "editors/TopicsEditorPopupForm.h"
#include "editors/TopicsOutline.h"
#include "editors/w_FeedbackChoice.h"
#include "foundation/PrefsModule.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "shell/A_Utils.h"
#include "shell/UC_Navigator.h"
#include "tests/EditingShell.h"
#include "tests/ModalDialogs.h"
#include "tests/TestProgramFolder.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using TopicsOutline::Row;

namespace {

// Each pair is (caption, target), while the tag names the target first, so the two are swapped on
// the way in. {"Questions", "Quiz"} becomes <SUBTOPIC HREF="Quiz">Questions</SUBTOPIC>. Spacing
// counts, down to the blank after each closing tag, because tests compare this line with what
// WriteOutline stores.
QString topics(const QString& id, const QVector<QPair<QString, QString>>& subtopics,
               const QString& extra = QString()) {
    QString body = extra;
    for (const auto& s : subtopics)
        body += QStringLiteral("<SUBTOPIC HREF=\"%1\">%2</SUBTOPIC> ").arg(s.second, s.first);
    return QStringLiteral(
               "<PAGE ID=\"%1\" TYPE=\"Topics\" STYLE=\"0\" NEXTPAGEDISABLED=\"True\">%2</PAGE> ")
        .arg(id, body);
}

// The text goes in unescaped, so a test can pass link markup in it and later look for that link in
// the stored page.
QString page(const QString& id, const QString& next, const QString& text = QStringLiteral("x")) {
    return QStringLiteral("<PAGE ID=\"%1\" TYPE=\"Book Page\" NEXTPAGE=\"%2\" "
                          "NEXTPAGEDISABLED=\"False\"><TEXT>%3</TEXT> </PAGE>")
        .arg(id, next, text);
}

// Rows follow the order of the lines, counted from 1. The outline is built after the last page is
// in, so that it covers the whole book. A QVERIFY that fails here leaves this helper, not the test
// that called it; the failure is still recorded.
void openBook(const QStringList& lines) {
    EditingShell::openBook({});
    for (const QString& line : lines)
        QVERIFY(BookManager::AddPageFromText(gBook, line));
    BookManagerOutlineVersion1::BuildOutline(gBook);
}

// FindPage counts rows from 1 and gives 0 for a name it does not find. A missing page therefore
// reads as an empty string, and a comparison with real markup fails without touching a row that is
// not there.
QString textOf(const QString& name) {
    const int row = BookManager::FindPage(gBook, name);
    return row > 0 ? gBook.Page(row).Text : QString();
}

QStringList pageNames() {
    QStringList names;
    for (const PageEntry& entry : gBook.Pages)
        names << entry.Name;
    return names;
}

// Puts the whole outline into one string, so that a single comparison covers levels, captions,
// targets and order. A heading has no target and ends in a bare arrow, as in "1 Part one> | 2
// Intro>Intro".
QString describe(const QVector<Row>& rows) {
    QStringList parts;
    for (const Row& row : rows)
        parts << QStringLiteral("%1 %2>%3").arg(row.Level).arg(row.Caption, row.Target);
    return parts.join(QStringLiteral(" | "));
}

// The chapters of the starter book's shape.
QStringList threeChapters() {
    // Captions and page names differ throughout ("Questions" leads to "Quiz"), so a mix-up of the
    // two shows in the comparisons. The pages all name Contents as their next page.
    return {topics("Contents",
                   {{"Introduction", "Intro"}, {"Questions", "Quiz"}, {"Conclusion", "End"}}),
            page("Intro", "Contents"), page("Quiz", "Contents"), page("End", "Contents")};
}

} // namespace

// The tests work on the global book, the current page and the one loaded editor window, so each
// must start from a fresh shell and leave no window behind. The temporary program folder lasts as
// long as this object.
class TestOutlineEditor : public QObject {
    Q_OBJECT

    QTemporaryDir m_program;
    EditingShell m_shell;

private slots:
    void initTestCase() {
        // If this fails, QtTest runs none of the test functions, so no test meets a half-prepared
        // program folder.
        QVERIFY(UseProgramFolder(m_program));
        PrefsModule::SetKeyringEnabled(false);
        LanguageModule::InitLanguageModule();
    }

    void init() { m_shell.startWithPageEditors(); }

    void cleanup() {
        // Some tests end with the editor still loaded, for example the dragging one. It is
        // unloaded before the shell stops, so that its rows do not outlive the book they came
        // from.
        TopicsEditorPopupForm::Unload();
        m_shell.stop();
    }

    // ---- the check ----

    void theCheckFindsEachProblem_data() {
        QTest::addColumn<QString>("rows"); // level caption>target, rows split by "|"
        QTest::addColumn<QString>("problems");
        // The expected messages are built from the same language texts the check uses, so a
        // reworded text does not break the test. What is pinned down is the row numbers, the
        // separators and which problem is named.
        const QString bad = LanguageOA::Text(TextKey::TOCIndentBad);
        const QString text = LanguageOA::Text(TextKey::TOCNeedsText);
        const QString branch = LanguageOA::Text(TextKey::TOCNeedsBranch);
        // B has no target and is still in order, because the deeper row after it makes it a
        // heading.
        QTest::newRow("good") << "1 A>a|1 B|2 C>c|2 D>d|1 E>e"
                              << "";
        // A row may be at most one level deeper than the row before it. Going from 1 to 3 skips a
        // level, and the problem is put down to the deeper row, number 2.
        QTest::newRow("indented two levels") << "1 A|3 B>b"
                                             << "2) " + bad;
        QTest::newRow("first row indented") << "2 A>a"
                                            << "1) " + bad;
        QTest::newRow("empty caption") << "1 A>a|1 >b"
                                       << "2) " + text;
        // Nothing deeper follows B, so it is a leaf and needs a page to lead to.
        QTest::newRow("leaf without target") << "1 A>a|1 B"
                                             << "2) " + branch;
        // The first caption is a single blank, which counts as empty. Problems of one row are
        // joined by "; " and rows by ", ", in row order.
        QTest::newRow("several in one row and two rows")
            << "1  |1 B"
            << "1) " + text + "; " + branch + ", 2) " + branch;
        // One row more than the 18 a group may hold. The message is about the group and carries no
        // row number.
        QString nineteen;
        for (int i = 1; i <= 19; ++i)
            nineteen += QStringLiteral("1 T%1>p|").arg(i);
        // Without this the trailing bar would split off an empty last part, which would be read as
        // a twentieth row with level 0.
        nineteen.chop(1);
        QTest::newRow("nineteen rows in a group")
            << nineteen << Strings::PrintF(LanguageOA::Text(TextKey::TOCLengthExceeded), "18");
        // There are 36 rows at level 2, but 18 under A and 18 under B. A count that ran on from A
        // to B would refuse this outline.
        QString eighteenTwice = "1 A";
        for (int i = 1; i <= 18; ++i)
            eighteenTwice += QStringLiteral("|2 T%1>p").arg(i);
        eighteenTwice += "|1 B";
        for (int i = 1; i <= 18; ++i)
            eighteenTwice += QStringLiteral("|2 U%1>p").arg(i);
        QTest::newRow("counts restart under each parent") << eighteenTwice << "";
        // G is a leaf without a target, yet the depth message is all that comes back: an outline
        // that is too deep is reported as such, without the list of row problems.
        QTest::newRow("six levels")
            << "1 A|2 B|3 C|4 D|5 E|6 F>f|1 G" << LanguageOA::Text(TextKey::TOCDepthExceeded);
        QTest::newRow("five levels") << "1 A|2 B|3 C|4 D|5 E>e"
                                     << "";
    }

    void theCheckFindsEachProblem() {
        QFETCH(QString, rows);
        QFETCH(QString, problems);
        QVector<Row> parsed;
        // Each part is cut at its first blank and then at the first arrow. "2 C>c" gives level 2,
        // caption "C" and target "c"; "1 B" has no arrow, so all of "B" is the caption and the
        // target stays empty.
        for (const QString& part : rows.split(QLatin1Char('|'))) {
            const int space = int(part.indexOf(QLatin1Char(' ')));
            const QString rest = part.mid(space + 1);
            const int arrow = int(rest.indexOf(QLatin1Char('>')));
            parsed.append({part.left(space).toInt(), arrow < 0 ? rest : rest.left(arrow),
                           arrow < 0 ? QString() : rest.mid(arrow + 1)});
        }
        QCOMPARE(TopicsOutline::ValidateOutline(parsed), problems);
    }

    // ---- reading the outline ----

    void theStarterBookOpensWithItsThreeChapters() {
        BookManager::NewBookTemplate(gBook);
        BookManagerOutlineVersion1::BuildOutline(gBook);
        const QVector<Row> rows = TopicsOutline::LoadOutline();
        QCOMPARE(rows.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(rows.at(i).Level, 1);
            // Contents is row 1 of the new book and its chapters follow in rows 2 to 4, so outline
            // row i, counted from 0, leads to page row i + 2.
            QCOMPARE(rows.at(i).Target, gBook.Page(i + 2).Name);
        }
        QCOMPARE(TopicsOutline::ValidateOutline(rows), QString());
    }

    // A Topics page no chapter reaches keeps a row for every one of its subtopics.
    void anOrphanTopicsPageKeepsEverySubtopic() {
        // Contents has no link to "Extra", so its three subtopics can get into the outline only by
        // way of the orphan heading.
        openBook(
            threeChapters() +
            QStringList{topics("Extra", {{"One", "Intro"}, {"Two", "Quiz"}, {"Three", "End"}})});
        const QVector<Row> rows = TopicsOutline::LoadOutline();
        // The first three rows are the ordinary chapters and are skipped. After them come a level
        // 1 heading for all orphans, a level 2 heading for the page itself and its subtopics at
        // level 3.
        QCOMPARE(
            describe(rows.mid(3)),
            QStringLiteral("1 %1> | 2 %2> | 3 One>Intro | 3 Two>Quiz | 3 Three>End")
                .arg(LanguageOA::Text(TextKey::OrphanMenuTopic),
                     Strings::PrintF(LanguageOA::Text(TextKey::OrphanMenuTopicName), "Extra")));
        QString error;
        QVERIFY(TopicsOutline::WriteOutline(rows, error));
        // The number counts the sub-pages made in this write, not the chapters. The heading for
        // the orphans takes #1, so the page made for "Extra" is #2.
        const QString name =
            QStringLiteral("Contents #2 ") +
            Strings::PrintF(LanguageOA::Text(TextKey::OrphanMenuTopicName), "Extra");
        const PageRecord orphan = BookManager::ParsePage(QString(), textOf(name));
        QCOMPARE(orphan.SubtopicCount, 3);
        // Subtopics are counted from 1, so this is the last of the three.
        QCOMPARE(orphan.Subtopics[3].Link, QStringLiteral("End"));
        // The old page is gone under its former name; the Topics page made from its heading has
        // taken its place.
        QCOMPARE(BookManager::FindPage(gBook, QStringLiteral("Extra")), 0);
    }

    // ---- writing the outline ----

    void theStarterBookWritesItsContentsAgain() {
        BookManager::NewBookTemplate(gBook);
        BookManagerOutlineVersion1::BuildOutline(gBook);
        const QStringList names = pageNames();
        QString error;
        // The rows go back just as they were read, so whatever differs afterwards is the work of
        // the writer and not of an edit.
        QVERIFY(TopicsOutline::WriteOutline(TopicsOutline::LoadOutline(), error));
        QVERIFY(error.isEmpty());
        // The old Contents row is taken out and the new one goes to the end, which moves the other
        // pages up by one. Row numbers held from before the write are no longer valid, so pages
        // are looked up by name.
        QCOMPARE(pageNames(), QStringList(names.mid(1)) << QStringLiteral("Contents"));
        QCOMPARE(textOf("Contents"),
                 QStringLiteral("<PAGE ID=\"Contents\" TYPE=\"Topics\" STYLE=\"0\" "
                                "NEXTPAGEDISABLED=\"True\"><SUBTOPIC HREF=\"Introduction\">"
                                "Introduction</SUBTOPIC> <SUBTOPIC HREF=\"Question 1\">Questions"
                                "</SUBTOPIC> <SUBTOPIC HREF=\"Conclusion\">Conclusion</SUBTOPIC> "
                                "</PAGE> "));
        // The row keeps its own copy of type and next-page state beside the stored text, and both
        // must agree with the page just written.
        const PageEntry& row = gBook.Page(BookManager::FindPage(gBook, QStringLiteral("Contents")));
        QCOMPARE(row.Type, QStringLiteral("Topics"));
        QVERIFY(row.NextPageDisabled);
        QVERIFY(gBook.Dirty);
        QCOMPARE(gCurrentPage.Name, QStringLiteral("Contents"));
    }

    // Indenting the second of three chapters under the first makes the first a heading.
    void anIndentedRowMakesItsParentATopicsPage() {
        openBook(threeChapters());
        QVector<Row> rows = TopicsOutline::LoadOutline();
        // The level is all that changes. The first row still carries its target "Intro", but with
        // a deeper row below it the writer links its caption to a new sub-page and leaves that
        // target out.
        rows[1].Level = 2;
        QString error;
        QVERIFY(TopicsOutline::WriteOutline(rows, error));
        QCOMPARE(textOf("Contents"),
                 topics("Contents",
                        {{"Introduction", "Contents #1 Introduction"}, {"Conclusion", "End"}}));
        QCOMPARE(textOf("Contents #1 Introduction"),
                 topics("Contents #1 Introduction", {{"Questions", "Quiz"}}));
        // The pages of the chapters stay in front, then come the sub-page and, last of all,
        // Contents. Intro is still in the book although no Topics page links to it now.
        QCOMPARE(pageNames(),
                 (QStringList{"Intro", "Quiz", "End", "Contents #1 Introduction", "Contents"}));
    }

    void theContentsPageKeepsWhatTheAuthorGaveIt() {
        QStringList lines = threeChapters();
        PageRecord contents = BookManager::ParsePage(QString(), lines[0]);
        // The body text is filled in so that its loss can be seen: a written Contents page
        // consists of its subtopics, while notes, script, toolbar and picture are carried over
        // from the old page.
        contents.Text = QStringLiteral("Old text");
        contents.Notes = QStringLiteral("my notes");
        contents.ReviewerNotes = QStringLiteral("review");
        contents.Script = QStringLiteral("go()");
        contents.Toolbar.Buttons.append(
            {QStringLiteral("Home"), QStringLiteral("jump://Intro"), {}});
        contents.PictureFile = QStringLiteral("map.gif");
        contents.PictureDescription = QStringLiteral("a map");
        lines[0] = BookManager::PageToText(contents);
        openBook(lines);
        QString error;
        QVERIFY(TopicsOutline::WriteOutline(TopicsOutline::LoadOutline(), error));
        const PageRecord written = BookManager::ParsePage(QString(), textOf("Contents"));
        QCOMPARE(written.Text, QString());
        QCOMPARE(written.Notes, contents.Notes);
        QCOMPARE(written.ReviewerNotes, contents.ReviewerNotes);
        QCOMPARE(written.Script, contents.Script);
        QCOMPARE(written.Toolbar, contents.Toolbar);
        QCOMPARE(written.PictureFile, contents.PictureFile);
        QCOMPARE(written.PictureDescription, contents.PictureDescription);
        QCOMPARE(written.SubtopicCount, 3);
    }

    // Links to a Topics page written again keep their target; links to one now gone lead to
    // the start page.
    void linksFollowTheTopicsPagesThatStay() {
        // Two sub-pages with different fates. The first already has the name the writer gives to
        // heading number 1, so it is written again under that name; "Old part" fits no such name.
        // Intro links to the first, End to the second.
        openBook({topics("Contents", {{"Part one", "Contents #1 Part one"}, {"Old", "Old part"}}),
                  topics("Contents #1 Part one", {{"Intro", "Intro"}}),
                  topics("Old part", {{"End", "End"}}),
                  page("Intro", "Contents", "<A HREF=\"jump://Contents #1 Part one\">back</A>"),
                  page("End", "Old part", "<A HREF=\"Old part\">old</A>")});
        QVector<Row> rows = TopicsOutline::LoadOutline();
        QCOMPARE(describe(rows),
                 QStringLiteral("1 Part one> | 2 Intro>Intro | 1 Old> | 2 End>End"));
        // The heading "Old" turns into a leaf that leads straight to End. Its former child must go
        // as well, since a deeper row below would make it a heading again.
        rows[2] = {1, QStringLiteral("Ending"), QStringLiteral("End")};
        rows.remove(3);
        QString error;
        QVERIFY(TopicsOutline::WriteOutline(rows, error));
        // Heading number 1 has kept its caption, so its page gets the same name and the link still
        // holds. The old Topics page does not block that name, because it is being replaced.
        QVERIFY(textOf("Intro").contains(QLatin1String("jump://Contents #1 Part one")));
        QCOMPARE(BookManager::FindPage(gBook, QStringLiteral("Old part")), 0);
        // Both kinds of reference to the vanished page are turned to Contents: the link in the
        // text here and the next-page field below.
        QVERIFY(textOf("End").contains(QLatin1String("HREF=\"Contents\"")));
        QCOMPARE(gBook.Page(BookManager::FindPage(gBook, QStringLiteral("End"))).NextPage,
                 QStringLiteral("Contents"));
    }

    void subPageNamesAreCleanAndUnique() {
        // The extra page is an ordinary Book Page and already has the name the first heading would
        // get.
        openBook(threeChapters() << page("Contents #1 Say 'hi'", "Contents"));
        // Outer blanks are cut off and double quotes become single ones, so this caption gives
        // "Contents #1 Say 'hi'". That name is taken by the page above, and the sub-page gets " 2"
        // added.
        const QVector<Row> rows{{1, QStringLiteral("  Say \"hi\"  "), {}},
                                {2, QStringLiteral("a"), QStringLiteral("Intro")},
                                {1, QStringLiteral("\u4e2d"), {}},
                                {2, QStringLiteral("b"), QStringLiteral("End")}};
        QString error;
        QVERIFY(TopicsOutline::WriteOutline(rows, error));
        QVERIFY(BookManager::FindPage(gBook, QStringLiteral("Contents #1 Say 'hi' 2")) > 0);
        // The page that had the name first is neither replaced nor turned into a Topics page.
        QVERIFY(textOf("Contents #1 Say 'hi'").contains(QLatin1String("Book Page")));
        // A caption the page list cannot hold gives the number alone.
        QVERIFY(BookManager::FindPage(gBook, QStringLiteral("Contents #2")) > 0);
    }

    // No free name for the second sub-page: nothing of the book has changed, and the author
    // is told why.
    void aFailureHalfwayLeavesTheBookAsItWas() {
        // These lines use up the whole series of names tried for the second heading: the name
        // itself, then with " 2", with "-1", and with "-1-1" up to "-1-99".
        QStringList lines = threeChapters();
        const QString blocked = QStringLiteral("Contents #2 Questions");
        lines << page(blocked, "Contents") << page(blocked + " 2", "Contents")
              << page(blocked + "-1", "Contents");
        for (int i = 1; i <= 99; ++i)
            lines << page(blocked + QStringLiteral("-1-%1").arg(i), "Contents");
        openBook(lines);
        const QVector<PageEntry> before = gBook.Pages;
        // Cleared after the book is built, so that the check at the end speaks for the write
        // alone.
        gBook.Dirty = false;
        // The first heading gets its name without trouble and the second finds none. The failure
        // thus comes when one sub-page has already been worked out, and nothing of that one may
        // show in the book.
        const QVector<Row> rows{{1, QStringLiteral("Introduction"), {}},
                                {2, QStringLiteral("a"), QStringLiteral("Intro")},
                                {1, QStringLiteral("Questions"), {}},
                                {2, QStringLiteral("b"), QStringLiteral("Quiz")}};
        QString error;
        QVERIFY(!TopicsOutline::WriteOutline(rows, error));
        QCOMPARE(error, Strings::PrintF(LanguageOA::Text(TextKey::TOCNoPageName), blocked));
        QCOMPARE(gBook.Pages.size(), before.size());
        for (int i = 0; i < before.size(); ++i) {
            QCOMPARE(gBook.Pages.at(i).Name, before.at(i).Name);
            QCOMPARE(gBook.Pages.at(i).Text, before.at(i).Text);
        }
        QVERIFY(!gBook.Dirty);
    }

    // ---- the window ----

    void theWindowEditsAndWritesTheOutline() {
        openBook(threeChapters());
        A_Utils::GotoPage(QStringLiteral("Contents"), false);
        WinAPI::ScriptedBoxes boxes;
        bool written = false;
        // Set up before the editor opens, because EditOutline does not return until the window
        // closes. The steps run inside its modal loop, and the last one has to close the window.
        TestSupport::WhenModalShows<TopicsEditorPopupForm>([](TopicsEditorPopupForm* form) {
            QCOMPARE(form->RowCount(), 3);
            // The close box does not close it.
            form->close();
            QVERIFY(form->isVisible());
            // Focus follows only in the active window, which a loaded machine makes late.
            form->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(form));
            form->txtTopicName[1]->setFocus();
            // The arrays of fields count from 0 and CurrentRow from 1, so field 1 belongs to row
            // 2.
            QCOMPARE(form->CurrentRow(), 2);
            TestSupport::Press(form->cmdRight);
            QCOMPARE(form->Rows().at(1).Level, 2);
            // Row 1 now has a deeper row under it and is a heading, so its field for a target page
            // is hidden.
            QVERIFY(!form->txtTopicDest[0]->isVisibleTo(form));
            // Enter adds a row after the current one, with its level and caption.
            QTest::keyClick(form->txtTopicName[1], Qt::Key_Return);
            QCOMPARE(form->RowCount(), 4);
            // The copy gets a number added to its caption but no target, which is the problem
            // reported next.
            QCOMPARE(form->Rows().at(2).Caption, QStringLiteral("Questions 2"));
            QCOMPARE(form->Rows().at(2).Level, 2);
            QVERIFY(!form->Problems().isEmpty());
            // OK refuses an outline with problems.
            TestSupport::Press(form->cmdUpdate);
            QVERIFY(form->isVisible());
            // Backspace in an emptied caption removes the row.
            form->txtTopicName[2]->clear();
            // The caption is emptied beforehand, as the key removes the row when there is no text
            // left to delete. The row above becomes the current one.
            QTest::keyClick(form->txtTopicName[2], Qt::Key_Backspace);
            QCOMPARE(form->RowCount(), 3);
            QCOMPARE(form->CurrentRow(), 2);
            QCOMPARE(form->Problems(), QString());
            QCOMPARE(form->StatusBar->currentMessage(), QString());
            TestSupport::Press(form->cmdUpdate);
        });
        written = TopicsEditorPopupForm::EditOutline(nullptr);
        QVERIFY(written);
        // The one box is the refusal of the first OK; the second OK wrote the outline without a
        // message. The refusal names row 3, the copy without a target.
        QCOMPARE(WinAPI::ShownBoxes().size(), 1);
        QCOMPARE(WinAPI::ShownBoxes().first().text,
                 Strings::PrintF(LanguageOA::Text(TextKey::TOCHasProblems),
                                 "3) " + LanguageOA::Text(TextKey::TOCNeedsBranch)));
        QVERIFY(BookManager::FindPage(gBook, QStringLiteral("Contents #1 Introduction")) > 0);
        QCOMPARE(gCurrentPage.Name, QStringLiteral("Contents"));
        QVERIFY(!TopicsEditorPopupForm::Loaded());
    }

    void cancelLeavesTheBookAlone() {
        openBook(threeChapters());
        const QVector<PageEntry> before = gBook.Pages;
        TestSupport::WhenModalShows<TopicsEditorPopupForm>([](TopicsEditorPopupForm* form) {
            form->txtTopicName[0]->setFocus();
            TestSupport::Press(form->cmdDown);
            // The row has changed places with the one below, and the current row has gone along
            // with it to number 2. Escape then has a real change to drop.
            QCOMPARE(form->Rows().at(1).Caption, QStringLiteral("Introduction"));
            QCOMPARE(form->CurrentRow(), 2);
            QTest::keyClick(form->txtTopicName[1], Qt::Key_Escape);
        });
        QVERIFY(!TopicsEditorPopupForm::EditOutline(nullptr));
        QCOMPARE(gBook.Pages, before);
    }

    void draggingAHandleMovesAndIndentsTheRow() {
        openBook(threeChapters());
        TopicsEditorPopupForm* form = TopicsEditorPopupForm::Load();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        // The distance from one row to the next: the height of a caption field and a gap of 6. The
        // pointer positions below are worked out from it.
        const int pitch = form->txtTopicName[0]->height() + 6;
        // Row 3 dragged onto row 2, pointed two indent steps in: it takes level 2 (one below
        // the row it lands on) and changes places with row 2.
        form->BeginDrag(3);
        // Across, 33 lies past two indent steps of 15. Down, one and a half rows is the middle of
        // row 2.
        form->DragTo(QPoint(2 * 15 + 3, pitch + pitch / 2));
        // The level changes while the row is still being dragged, and the row itself stays in
        // third place until Drop.
        QCOMPARE(form->Rows().at(2).Level, 2);
        form->Drop();
        QCOMPARE(describe(form->Rows()),
                 QStringLiteral("1 Introduction>Intro | 2 Conclusion>End | 1 Questions>Quiz"));
        // The first row never leaves the top level.
        form->BeginDrag(2);
        // Conclusion, at level 2, is dragged onto the first row with the pointer four indent steps
        // in. Neither its old level nor the pointer counts there.
        form->DragTo(QPoint(4 * 15, 2));
        form->Drop();
        QCOMPARE(form->Rows().at(0).Level, 1);
    }

    // Opened by the find, the editor has no modal loop, so the book stays open to the
    // author. Rows loaded before a page was renamed would link to a page that is gone:
    // OK refuses them and says why, and the book keeps the rename.
    void anOutlineOlderThanTheBookIsNotWritten() {
        PageFrameEditors::RegisterEditors();
        FeedbackEditors::RegisterEditors();
        openBook(threeChapters());
        QVERIFY(m_shell.showMainWindow());
        A_Utils::ShowTree(true);
        BookManager::RebuildNavigatorTrees(true);
        A_Utils::GotoPage(QStringLiteral("Contents"), false);
        WinAPI::ScriptedBoxes boxes;
        // The text occurs as a caption on the Contents page, so the find shows its hit in the
        // outline editor.
        gFindText = QStringLiteral("Questions");
        SearchAndSpellModule::FindFirst();
        QPointer<TopicsEditorPopupForm> form = TopicsEditorPopupForm::Loaded();
        QVERIFY(form && form->isVisible() && !form->isModal());
        // The rows are a copy taken when the editor was loaded. The rename below changes the book
        // but not this target.
        QCOMPARE(form->Rows().at(1).Target, QStringLiteral("Quiz"));

        // F2 on the page in the navigator while the editor is up.
        NavigatorTree* tree = UC_Navigator::Loaded()->PagesOutline;
        QTreeWidgetItem* quiz = nullptr;
        // The text alone does not settle it, since a node of another kind may show the same words.
        // The search stops at the first node that is a page.
        for (QTreeWidgetItemIterator it(tree); *it && !quiz; ++it)
            if ((*it)->text(0) == QLatin1String("Quiz") &&
                UC_Navigator::ClassifyNode(*it) == UC_Navigator::KindPage)
                quiz = *it;
        QVERIFY(quiz);
        tree->setCurrentItem(quiz);
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_F2);
        // F2 puts a line edit into the tree for the new name. Its text is selected first, so that
        // typing replaces "Quiz" and does not add to it.
        auto* label = tree->findChild<QLineEdit*>();
        QVERIFY(label && label->isVisible());
        label->selectAll();
        QTest::keyClicks(label, QStringLiteral("Exam"));
        QTest::keyClick(label, Qt::Key_Return);
        QTRY_VERIFY(BookManager::FindPage(gBook, QStringLiteral("Exam")) > 0);
        // The rename has also changed the link in Contents, and from here on the rows in the
        // editor are older than the book.
        QVERIFY(textOf("Contents").contains(QLatin1String("HREF=\"Exam\"")));

        QVERIFY(form && form->isVisible());
        TestSupport::Press(form->cmdUpdate);
        QVERIFY(form->isVisible());
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown().first().text, LanguageOA::Text(TextKey::TOCBookChanged));
        QVERIFY(textOf("Contents").contains(QLatin1String("HREF=\"Exam\"")));
        QVERIFY(!textOf("Contents").contains(QLatin1String("HREF=\"Quiz\"")));
        TestSupport::Press(form->cmdCancel);
        QVERIFY(!TopicsEditorPopupForm::Loaded());
    }

    // The editor the find opens stands over the main window, and goes when its book does:
    // the next find in another book shows that book's outline.
    void theOutlineTheFindOpensBelongsToItsBook() {
        openBook(threeChapters());
        gBook.Path = m_program.filePath(QStringLiteral("first.ovx"));
        // The book counts as unchanged, so closing it further down meets no unsaved work.
        gBook.Dirty = false;
        QVERIFY(m_shell.showMainWindow());
        A_Utils::GotoPage(QStringLiteral("Contents"), false);
        gFindText = QStringLiteral("Questions");
        SearchAndSpellModule::FindFirst();
        QPointer<TopicsEditorPopupForm> form = TopicsEditorPopupForm::Loaded();
        QVERIFY(form && form->isVisible() && !form->isModal());
        QVERIFY(form->parentWidget() && form->parentWidget()->inherits("QMainWindow"));

        QVERIFY(BookManager::CloseBook());
        QVERIFY(!TopicsEditorPopupForm::Loaded());
        // The window is given up at once, but the object itself may be deleted a little later from
        // the event loop, hence the wait.
        QTRY_VERIFY(!form);

        // One loaded for another book is not handed out for this one.
        openBook(threeChapters());
        gBook.Path = m_program.filePath(QStringLiteral("first.ovx"));
        form = TopicsEditorPopupForm::Load();
        // The book is replaced without being closed, so the editor loaded for the first one is
        // still there when Load is called again. Its three rows must not come back for a book with
        // one chapter.
        openBook({topics("Contents", {{"Only", "One"}}), page("One", "Contents")});
        gBook.Path = m_program.filePath(QStringLiteral("second.ovx"));
        TopicsEditorPopupForm* fresh = TopicsEditorPopupForm::Load();
        QCOMPARE(fresh->Rows().size(), 1);
        QCOMPARE(fresh->Rows().at(0).Target, QStringLiteral("One"));
    }

    void theFindReachesEveryCaption() {
        openBook(threeChapters());
        TopicsEditorPopupForm* form = TopicsEditorPopupForm::Load();
        QVERIFY(!form->isVisible());
        // Asking for a control also brings up the window, without a modal loop. Rows count from 1
        // here, so 2 is field 1; a row past the end, or a first argument of 6, gives null.
        QCOMPARE(form->GetSearchControl(7, 2), form->txtTopicName[1]);
        QVERIFY(form->isVisible());
        QVERIFY(!form->isModal());
        QVERIFY(!form->GetSearchControl(7, 4));
        QVERIFY(!form->GetSearchControl(6, 1));
        // A corrected caption is applied by OK, without a modal loop.
        form->txtTopicName[1]->setText(QStringLiteral("Quiz time"));
        form->cmdUpdate_Click();
        QVERIFY(!TopicsEditorPopupForm::Loaded());
        QVERIFY(textOf("Contents").contains(QLatin1String(">Quiz time</SUBTOPIC>")));
    }
};

QTEST_MAIN(TestOutlineEditor)
#include "tst_outlineeditor.moc"
