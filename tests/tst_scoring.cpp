// Scoring summaries and counts, the lesson list read from lessoninfo.txt, and the sample
// game pages.
#include "book/BookManager.h"
#include "book/LessonInfoModule.h"
#include "book/SamplePageTypes.h"
#include "book/ScoringModule.h"
#include "uitext/LanguageOA.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The record is cleared first, so what a case leaves unset (button count, grades, image map areas)
// starts from the module's own cleared values. Cases such as "book page without spots" rest on
// that.
PageRecord pageOf(const QString& type, const QString& style, const QString& scoring) {
    PageRecord page;
    TypeDefsModule::ClearPageRecord(page);
    page.Type = type;
    page.Style = style;
    page.Scoring = scoring;
    return page;
}

} // namespace

// The cases share the global book, the global lesson list and the language texts set in
// initTestCase, so each one that works on gBook clears it before filling it.
class TestScoring : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void summaryOfPage_data();
    void summaryOfPage();
    void categoriesAndCountsOverTheBook();
    void statusTextFollowsTheBook();
    void lessonLinesFollowTheCSVRules();
    void csvFields_data();
    void csvFields();
    void samplePagesSurviveTheBookFormat();
    void hangmanPicturesShipInTheDataFolder();
};

// Fixed texts are put in place of a language file, so that the cases can compare whole strings.
void TestScoring::initTestCase() {
    // {1} takes the percentage and the other two take counts: one right answer out of one gives
    // "Score: 100% (1 of 1)" in statusTextFollowsTheBook.
    LanguageOA::SetLanguageVariable("ScoreCurrent", "Score: {1} ({2} of {3})");
    LanguageOA::SetLanguageVariable("ScoreInactive", "No score");
    LanguageOA::SetLanguageVariable("HangManQ", "Guess");
    // This text returns as the caption of the first hangman picture, hang0.gif: captions count
    // from 1, picture files from 0.
    LanguageOA::SetLanguageVariable("HangMan1", "Won");
    LanguageOA::SetLanguageVariable("HangMan8", "Lost");
    LanguageOA::SetLanguageVariable("HangManPhrase1", "Look before you leap");
    LanguageOA::SetLanguageVariable("FlashCardPrompt", "Cards");
    LanguageOA::SetLanguageVariable("FlashCardQ", "Q?");
    LanguageOA::SetLanguageVariable("FlashCardA", "A!");
}

void TestScoring::summaryOfPage_data() {
    QTest::addColumn<PageRecord>("page");
    // In these rows 0 goes with empty labels, 1 with "Scoring Disabled" and 2 with "Scored in" and
    // the category.
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("mixed");
    QTest::addColumn<QString>("textLabel");
    QTest::addColumn<QString>("htmlLabel");

    PageRecord buttons = pageOf("Multiple Choice", "Choose Buttons", "Totals");
    buttons.ButtonCount = 2;
    // The first index of Cell is the button, the second the detail. RIGHT beside WRONG is not
    // mixed.
    buttons.Cell(1, 1).Grade = "RIGHT";
    buttons.Cell(2, 1).Grade = "WRONG";
    buttons.Cell(1, 2).Grade = "INFO"; // a second detail does not count for this style
    QTest::newRow("choose buttons") << buttons << 2 << false << "Scored in Totals"
                                    << "Scored in Totals";

    PageRecord list = pageOf("Multiple Choice", "Choose List", "A<B");
    list.DetailCount = 2;
    list.ButtonCount = 3;
    list.Cell(1, 1).Grade = "RIGHT";
    list.Cell(1, 2).Grade = "MAYBE";
    list.Cell(2, 1).Grade = "WRONG"; // only one button counts for a list
    // Button 1 gives RIGHT and MAYBE over its two details, which makes the page mixed. The text
    // label keeps "A<B" and joins with " - "; the HTML label escapes it to "A&lt;B" and joins with
    // a line break tag.
    QTest::newRow("choose list mixed") << list << 2 << true << "Scored in A<B - Mixed"
                                       << "Scored in A&lt;B<BR>Mixed";

    // A category alone does not make a book page scored: without an area in its image map the
    // status stays 0.
    QTest::newRow("book page without spots")
        << pageOf("Book Page", "", "Totals") << 0 << false << ""
        << "";
    PageRecord spot = pageOf("Book Page", "", "");
    // Areas count from 1. The page now has a graded spot but an empty category, which gives status
    // 1 and not 0.
    spot.ImageMap.AreaCount = 1;
    spot.ImageMap.Areas[1].Grade = "INFO";
    QTest::newRow("book page with a spot") << spot << 1 << false << "Scoring Disabled"
                                           << "Scoring Disabled";
    // No cell has a grade here, and the page still counts as scored.
    QTest::newRow("check boxes set judged whole")
        << pageOf("Multiple Choice", "Check Boxes Set", "Quiz") << 2 << false << "Scored in Quiz"
        << "Scored in Quiz";
    PageRecord lower = pageOf("Text Entry", "Text Short Answer", "Totals");
    lower.AnswerCount = 2;
    lower.Answers[1].Feedback.Grade = "right"; // grades count with case
    lower.Answers[2].Feedback.Grade = "INFO";
    QTest::newRow("grades compared with case") << lower << 2 << false << "Scored in Totals"
                                               << "Scored in Totals";
    QTest::newRow("essay") << pageOf("Text Entry", "Text Essay", "Totals") << 0 << false << ""
                           << "";
    // The style holds a grade word, yet a pop-up page has no scoring.
    QTest::newRow("pop-up") << pageOf("Pop-up page", "RIGHT", "Totals") << 0 << false << ""
                            << "";
}

void TestScoring::summaryOfPage() {
    QFETCH(PageRecord, page);
    QFETCH(int, status);
    QFETCH(bool, mixed);
    QFETCH(QString, textLabel);
    QFETCH(QString, htmlLabel);
    const ScoringSummaryRecord summary = ScoringModule::PageScoringSummary(page);
    QCOMPARE(summary.Status, status);
    QCOMPARE(summary.Mixed, mixed);
    QCOMPARE(summary.TextLabel, textLabel);
    QCOMPARE(summary.HtmlLabel, htmlLabel);
}

// The five pages and their grades are paired by index. "Totals" stands on the first three, with
// RIGHT, MAYBE and RIGHT: 2 right of 3 answered, and 200 / 3 cut down to 66%. The last page has a
// grade but no category, so it shows in none of the counts checked.
void TestScoring::categoriesAndCountsOverTheBook() {
    TypeDefsModule::ClearBookRecord(gBook);
    const QStringList scorings{"Totals;Quiz", "totals;quiz;Extra", "Totals", "Extra", ""};
    const QStringList grades{"RIGHT", "MAYBE", "RIGHT", "", "WRONG"};
    for (int i = 0; i < scorings.size(); ++i) {
        BookManager::PageAddToBook(gBook, 0, QString::number(i), "Book Page", "", "", false,
                                   scorings[i], "");
        // Pages count from 1, so the page just added for index i is Page(i + 1).
        gBook.Page(i + 1).AnswerGrade = grades[i];
    }
    // "Quiz" and "quiz" merge into one entry, "Totals" is left out, and the list is sorted: Extra
    // comes first although Quiz appears earlier in the book.
    QCOMPARE(ScoringModule::ScoreCategories(), QStringList({"Extra", "Quiz"}));
    const ScoringModule::CategoryScore totals = ScoringModule::ScoreCategory("Totals");
    QCOMPARE(totals.Right, 2);
    QCOMPARE(totals.Wrong, 1); // MAYBE counts as not right
    QCOMPARE(totals.Answered, 3);
    QCOMPARE(totals.Percent, QStringLiteral("66%")); // truncated, not rounded
    // Two pages name Extra, but the fourth page has an empty grade and so is not answered. The one
    // counted is the MAYBE page.
    QCOMPARE(ScoringModule::ScoreCategory("Extra").Answered, 1);
    // With nothing answered the percentage is an empty string, not "0%".
    QCOMPARE(ScoringModule::ScoreCategory("Nothing").Percent, QString());
}

void TestScoring::statusTextFollowsTheBook() {
    TypeDefsModule::ClearBookRecord(gBook);
    QString shown;
    ScoringModule::SetScorePanelHook([&](const QString& t) { shown = t; });
    // The book has just been cleared and is not loaded, so the panel gets the inactive text.
    ScoringModule::RefreshScore();
    QCOMPARE(shown, QStringLiteral("No score"));
    gBook.Loaded = true;
    BookManager::PageAddToBook(gBook, 0, "P", "Book Page", "", "", false, "Totals", "");
    gBook.Page(1).AnswerGrade = "RIGHT";
    ScoringModule::UpdateScoreStatus();
    QCOMPARE(shown, QStringLiteral("Score: 100% (1 of 1)"));
    // The hook holds a reference to the local variable; left in place, a later refresh would write
    // to a string that is gone.
    ScoringModule::SetScorePanelHook({});
}

// Of the five lines in the first file two are kept. L1 stays because its fifth and ninth fields,
// Math and math, agree without regard to case; L4 has both empty. The starred line, the line
// without a code and L3, whose two fields differ, are dropped. With M1 from the second file that
// makes three lessons.
void TestScoring::lessonLinesFollowTheCSVRules() {
    QTemporaryDir temp;
    const QString first = temp.filePath("lessoninfo.txt");
    const QString second = temp.filePath("more.txt");
    QFile file(first);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
        "L1,\"The \"\"Best\"\", lesson\",/les/l1,ORVA Author,Math,6,7,8,math,TRUE,11,no,c13,c14\r\n"
        "*L2,Hidden,/les/l2,ORVA Author,Math,,,,Math\r\n"
        ",No code,/les/x,ORVA Author,Math,,,,Math\r\n"
        "L3,Other category,/les/l3,Tool,Math,,,,Science\r\n"
        "L4, Padded ,/les/l4,Tool,,,,,,false,,True\n");
    // Closing writes out what is buffered, so the loader, which opens the file by its path, finds
    // the whole text.
    file.close();
    QFile more(second);
    QVERIFY(more.open(QIODevice::WriteOnly));
    // These are single-byte codes for the accented letters and not valid UTF-8, so the loader has
    // to decode them as such to give "Été".
    more.write("M1,\xC9t\xE9,/m1,Tool,Art,,,,art\r\n");
    more.close();

    gLessons.append(LessonInfoRecord{}); // a previous load is replaced
    LessonInfoModule::LoadLessonLists(first + ";" + second, ";");
    QCOMPARE(LessonInfoModule::LessonCount(), 3);
    const LessonInfoRecord& l1 = gLessons.at(0);
    QCOMPARE(l1.Title, QStringLiteral("The \"Best\", lesson"));
    QCOMPARE(l1.Folder, QStringLiteral("/les/l1"));
    QCOMPARE(l1.AuthoringTool, QStringLiteral("ORVA Author"));
    QVERIFY(l1.Flag10);
    QVERIFY(!l1.Flag12);
    QCOMPARE(l1.Column13, QStringLiteral("c13"));
    QCOMPARE(l1.Column14, QStringLiteral("c14"));
    QCOMPARE(gLessons.at(1).Title, QStringLiteral("Padded"));
    QVERIFY(gLessons.at(1).Flag12);
    QCOMPARE(gLessons.at(2).Title, QString::fromUtf8("Été"));
    // FindLesson ignores case and counts from 1, with 0 for not found, while gLessons.at counts
    // from 0: M1 is at(2) and lesson 3.
    QCOMPARE(LessonInfoModule::FindLesson("m1"), 3);
    QCOMPARE(LessonInfoModule::FindLesson("L2"), 0);
}

void TestScoring::csvFields_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields");
    // Blanks around an unquoted field are trimmed, and an empty field keeps its place.
    QTest::newRow("plain") << " a ,,c" << QStringList{"a", "", "c"};
    QTest::newRow("quoted comma") << "\"a,b\",c" << QStringList{"a,b", "c"};
    QTest::newRow("doubled quote") << "\"say \"\"hi\"\"\"" << QStringList{"say \"hi\""};
    // Without a closing quote the field runs to the end of the line, commas included.
    QTest::newRow("unterminated quote") << "\"open,rest" << QStringList{"open,rest"};
    QTest::newRow("trailing comma") << "a," << QStringList{"a", ""};
    // The test passes a limit of 3: the fourth field is dropped, not joined to the third.
    QTest::newRow("capped") << "1,2,3,4" << QStringList{"1", "2", "3"};
}

void TestScoring::csvFields() {
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    QCOMPARE(LessonInfoModule::SplitCSVLine(line, 3), fields);
}

// Each sample page is written to book text and parsed again, so a field that the format loses or
// changes shows as a difference.
void TestScoring::samplePagesSurviveTheBookFormat() {
    PageRecord hangman = pageOf("GAME", "HANGMAN", "");
    hangman.Name = "H";
    SamplePageTypes::FillSampleHangman(hangman);
    QCOMPARE(hangman.Hangman.Pictures.size(), 8);
    // The path is kept with backslashes, as the book stores it.
    QCOMPARE(hangman.Hangman.Pictures.first().File, QStringLiteral("OADATA\\hang\\hang0.gif"));
    QCOMPARE(hangman.Hangman.Pictures.first().Caption, QStringLiteral("Won"));
    QCOMPARE(hangman.Hangman.Pictures.last().File, QStringLiteral("OADATA\\hang\\hang7.gif"));
    QCOMPARE(hangman.Hangman.Phrases.size(), 3);
    QCOMPARE(hangman.Hangman.Topic, QStringLiteral("Sayings"));
    // ParsePage gets the page name as an argument of its own, next to the page's text.
    const PageRecord back = BookManager::ParsePage("H", BookManager::PageToText(hangman));
    QCOMPARE(back.Hangman, hangman.Hangman);

    PageRecord cards = pageOf("GAME", "FLASHCARD", "");
    cards.Name = "F";
    SamplePageTypes::FillSampleFlashCard(cards);
    const PageRecord cardsBack = BookManager::ParsePage("F", BookManager::PageToText(cards));
    QCOMPARE(cardsBack.Text, QStringLiteral("Cards"));
    QCOMPARE(cardsBack.FlashCards.size(), 1);
    QCOMPARE(cardsBack.FlashCards.first().Answer, QStringLiteral("A!"));
}

void TestScoring::hangmanPicturesShipInTheDataFolder() {
    for (int i = 0; i < 8; ++i) {
        // The pictures are read from the source tree, under the names FillSampleHangman gives out:
        // hang0.gif to hang7.gif. An image is null when the file is absent or cannot be decoded,
        // and the message then gives its number.
        const QImage picture(QStringLiteral(ORVA_SOURCE_DIR "/OADATA/hang/hang%1.gif").arg(i));
        QVERIFY2(!picture.isNull(), qPrintable(QString::number(i)));
        QCOMPARE(picture.size(), QSize(120, 150));
    }
}

// The moc file is included below because the class with Q_OBJECT is declared in this source file
// and not in a header.
QTEST_MAIN(TestScoring)
#include "tst_scoring.moc"
