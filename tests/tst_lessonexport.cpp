// The interactive HTML lesson export without a browser: each page writer's script block as
// the lesson's templates read it, the outline, and the lesson folder the export fills (what
// goes in, what stays behind, what a second export leaves alone, and how missing or broken
// templates and failed writes are told).
#include "FileSizeLimit.h"
#include "LessonFixture.h"
#include "StatusLogLines.h"

#include "foundation/Colors.h"
#include "foundation/OrvaError.h"
#include "foundation/StatusLogForm.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"

#include <QDirIterator>
#include <QScopeGuard>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

using namespace BookManagerExportHTML;

namespace {

// A script block as the writers make it: each variable followed by an empty line.
QString block(const QStringList& variables) {
    // The last variable also gets its empty line, so an expected block ends with two line breaks,
    // just as the writers' text does.
    QString text;
    for (const QString& v : variables)
        text += v + QStringLiteral("\r\n\r\n");
    return text;
}

// The page is registered by name and type, with no text. Pages get their numbers in the order they
// are added, and the expected links depend on that order.
void addPage(BookRecord& book, const QString& name, const QString& type) {
    BookManager::PageAddToBook(book, 0, name, type, QString(), QString(), false, QString(),
                               QString());
}

// A shorthand for the fixture's page maker; callers then set the fields that matter to their case
// on the returned copy.
PageRecord record(const QString& name, const QString& type, const QString& style,
                  const QString& text) {
    return LessonFixture::page(name, type, style, text);
}

// Every file under folder with its modification time.
QMap<QString, QByteArray> filesWithBytes(const QString& folder) {
    // The map is sorted by path, so two snapshots of one folder can be compared directly, and
    // their key lists tell added or lost files from changed ones.
    QMap<QString, QByteArray> files;
    for (const QString& file : TestFiles::filesUnder(folder))
        files.insert(file, TestFiles::readBytes(file));
    return files;
}

// Times are compared where a file must not even be rewritten: rewriting it with the same bytes
// would go unnoticed in filesWithBytes().
QMap<QString, QDateTime> filesWithTimes(const QString& folder) {
    QMap<QString, QDateTime> files;
    for (const QString& file : TestFiles::filesUnder(folder))
        files.insert(file, QFileInfo(file).lastModified());
    return files;
}

// The sample page of each writer; the book holds the pages they link to.
PageRecord samplePage(const QString& writer) {
    // The parameter is a name used in writerBlocks_data(), and each branch pairs with the expected
    // block of that row, so a change here needs the same change there.
    if (writer == QLatin1String("BookPage")) {
        PageRecord p = record("Intro", "Book Page", "", "<P>Hi</P>");
        p.NextPage = "Next one";
        p.PictureFile = "pic.png";
        p.PictureDescription = "Blue";
        p.VideoFile = "my clip.mp4";
        // Areas count from 1. The second one has no target, and the expected block therefore holds
        // a single hot spot.
        p.ImageMap.AreaCount = 2;
        p.ImageMap.Areas[1] = {1, 2, 3, 4, "RIGHT", "popup://Tip", "x"};
        p.ImageMap.Areas[2] = {5, 6, 7, 8, "WRONG", "", "no target"};
        p.Align = "LEFT";
        p.Toolbar.Mode = "CLEAR";
        // The link is stored with an HTML entity. It has to be decoded to "Q&A" before the page
        // can be found, which gives p_006.htm.
        p.Toolbar.Buttons.append({"Go", "jump://Q&amp;A", QString()});
        p.Toolbar.Buttons.append({"Tip", "popup://Tip", QString()});
        // This target names no page of the book; the expected toolbar has p_000.htm for it.
        p.Toolbar.Buttons.append({"Web", "http://example.org", QString()});
        return p;
    }
    if (writer == QLatin1String("popup")) return record("Tip", "Pop-up page", "", "<P>A tip.</P>");
    if (writer == QLatin1String("topics")) return record("Contents", "Topics", "0", "<P>C</P>");
    if (writer == QLatin1String("mc")) {
        PageRecord p = record("Choose", "Multiple Choice", "Choose List", "<P>Q</P>");
        // The first index of a cell is the button and the second the detail. With one button, the
        // cells of row 1 are written and the one at (2, 1) is left over from a larger page, so its
        // text must not appear.
        p.ButtonCount = 1;
        p.Buttons[1] = "Answer";
        p.DetailCount = 3;
        p.Details[1] = "A";
        p.Details[2] = "B";
        p.Details[3] = "C";
        p.Cell(1, 1) = {"<P>no</P>", "WRONG", "", ""};
        p.Cell(1, 2) = {"<P>yes</P>", "RIGHT", "Next one", ""};
        // The grade is left empty on purpose: the expected block has INFO in its place.
        p.Cell(1, 3) = {"<P>hmm</P>", "", "", ""};
        p.Cell(2, 1) = {"<P>never written</P>", "RIGHT", "", ""};
        // The general feedback is appended to the text of each written cell, as in
        // "<p>no<\\/P><p>G<\\/P>".
        p.Feedback = "<P>G</P>";
        return p;
    }
    if (writer == QLatin1String("cb")) {
        PageRecord p = record("Checks", "Multiple Choice", "Check Boxes", "<P>T</P>");
        p.NextPage = "Next one";
        // A disabled next page is written as an empty string although NextPage is set.
        p.NextPageDisabled = true;
        p.ButtonCount = 2;
        p.Buttons[1] = "Wet";
        p.Buttons[2] = "Cold";
        p.DetailCount = 2;
        p.Details[1] = "Rain";
        p.Details[2] = "Snow";
        // Checks are given as (button, detail) and written detail by detail. Rain needs Wet alone,
        // giving 1,0, and Snow needs both, giving 1,1, so the block has 1,0,1,1. Written button by
        // button it would be 1,1,0,1, which is how the test tells the two orders apart.
        p.SetCheck(1, 1, true);
        p.SetCheck(1, 2, true);
        p.SetCheck(2, 2, true);
        p.Right = {"<P>R</P>", "Next one", ""};
        p.Wrong = {"<P>W</P>", "", ""};
        p.HintCount = 1;
        p.Hints[1] = "<P>H</P>";
        return p;
    }
    if (writer == QLatin1String("cbset")) {
        PageRecord p = record("Set", "Multiple Choice", "Check Boxes Set", "<P>T</P>");
        p.ButtonCount = 2;
        p.DetailCount = 1;
        p.Details[1] = "Fish";
        // In this style the first index is no caption but a state: cell (1, 1) is the feedback for
        // a checked box and cell (2, 1) the one for the same box left unchecked.
        p.Cell(1, 1) = {"<P>c</P>", "RIGHT", "", ""};
        p.Cell(2, 1) = {"<P>u</P>", "WRONG", "", ""};
        p.SetCheck(1, 1, true);
        p.Right = {"<P>R</P>", "", ""};
        return p;
    }
    if (writer == QLatin1String("mp")) {
        PageRecord p = record("Match", "Prioritize", "PMatch", "<P>M</P>");
        p.CategoryCount = 2;
        p.Categories[1] = "Africa";
        p.Categories[2] = "Europe";
        p.ItemCount = 2;
        // An item names its category counting from 1, with 0 for none. The script counts from 0,
        // so Nile's 1 becomes 0 and Amazon's 0 becomes -1.
        p.Items[1] = {"Nile", 1};
        p.Items[2] = {"Amazon", 0};
        p.Shuffle = true;
        p.Right = {"<P>R</P>", "", ""};
        p.Wrong = {"<P>W</P>", "", ""};
        return p;
    }
    // Three rows of the test share this branch. The word after "drag" picks the variant, and the
    // first word alone is the template's name.
    if (writer.startsWith(QLatin1String("drag"))) {
        const bool order = writer == QLatin1String("drag POrder");
        PageRecord p =
            record(order ? "Order" : "Drag", "Prioritize", order ? "POrder" : "PDrag", "<P>D</P>");
        // Entry 0 is not a category but the caption of the box where the items wait; the
        // categories proper start at 1.
        p.Categories[0] = "Rivers";
        // No category is set for this variant, which makes the writer supply a single box named
        // "Items in order".
        if (order) {
            p.ItemCount = 2;
            p.Items[1] = {"Rain", 0};
            p.Items[2] = {"Sea", 0};
            return p;
        }
        p.CategoryCount = 2;
        p.Categories[1] = "Africa";
        p.Categories[2] = "Europe";
        p.ItemCount = 3;
        p.Items[1] = {"Nile", 1};
        // Congo belongs to no category. It sits between the two that do, so the ordered variant
        // shows that it is not counted when places are numbered.
        p.Items[2] = {"Congo", 0};
        p.Items[3] = {"Rhine", 2};
        p.Ordered = writer == QLatin1String("drag ordered");
        return p;
    }
    if (writer == QLatin1String("sa")) {
        PageRecord p = record("Short", "Text Entry", "Text Short Answer", "<P>S</P>");
        p.AnswerCount = 2;
        p.Answers[1].MatchStyle = 1;
        // The words to match come one to a line with stray spaces. They are trimmed and joined by
        // a tab in the script.
        p.Answers[1].Matches = " delta \r\nsea";
        p.Answers[1].Feedback = {"<P>F</P>", "RIGHT", "Next one", ""};
        // Style 9 is not a known rule and falls back to the exact match, just as the unknown grade
        // of this answer becomes INFO.
        p.Answers[2].MatchStyle = 9;
        p.Answers[2].Matches = "x";
        p.Answers[2].Feedback = {"", "bogus", "", ""};
        p.Wrong = {"<P>W</P>", "", ""};
        return p;
    }
    if (writer == QLatin1String("essay")) {
        PageRecord p = record("Essay", "Text Entry", "Text Essay", "<P>E</P>");
        // The quotes here and the backslash in the model answer would end or alter a script
        // string, so both must come out escaped.
        p.InitialText = "Rivers \"flow\"";
        p.CorrectText = "Down\\Up";
        p.Feedback = "<P>C</P>";
        return p;
    }
    if (writer == QLatin1String("teselect")) {
        PageRecord p = record("Select", "Text Entry", "Text Select", "<P>F</P>");
        p.InitialText = "The sea";
        p.CorrectText = "sea";
        // The two numbers differ so that swapping them in the script would show.
        p.SlackWordsBefore = 1;
        p.SlackWordsAfter = 2;
        p.Right = {"<P>R</P>", "", ""};
        p.Wrong = {"<P>W</P>", "", ""};
        return p;
    }
    if (writer == QLatin1String("sliders")) {
        PageRecord p = record("Slider", "Slider", "Percent", "<P>S</P>");
        p.SliderCount = 1;
        p.Sliders[1] = "Depth";
        p.DivisionCount = 2;
        p.Divisions[1] = {"<P>a</P>", "WRONG", "", ""};
        p.Divisions[2] = {"<P>b</P>", "RIGHT", "Next one", ""};
        p.Feedback = "<P>G</P>";
        p.Min = 0;
        p.Max = 50;
        return p;
    }
    if (writer == QLatin1String("rp")) {
        PageRecord p = record("Q&A", "RealPlayer", "", "<P>R</P>");
        p.VideoFile = "my clip.mp4";
        p.Align = "TOP";
        return p;
    }
    if (writer == QLatin1String("flashcrd")) {
        PageRecord p = record("Cards", "GAME", "FLASHCARD", "<P>C</P>");
        p.FlashCards.append(FlashCardRecord{"Q1", "A1"});
        p.FlashCards.append(FlashCardRecord{"Q2", "A2"});
        return p;
    }
    if (writer == QLatin1String("hangman")) {
        PageRecord p = record("Hang", "GAME", "HANGMAN", "<P>H</P>");
        p.Hangman.Topic = "Rivers";
        p.Hangman.Phrases.append(HangmanPhraseRecord{"NILE", "In Africa"});
        // The second phrase and its clue carry '<' and '&', which have to be escaped as HTML
        // because the phrases go into a table.
        p.Hangman.Phrases.append(HangmanPhraseRecord{"x < y", "a & b"});
        return p;
    }
    // Any other name yields a page with an unknown style. Its text holds a closing script tag,
    // which would end the script block early if it were written unchanged.
    return record("Odd", "GAME", "Puzzle", "<P>x</script></P>");
}

} // namespace

// The tests share one fixture book but change the global book and export settings, so each loads
// the book it needs first. Those that alter templates work on a copy and clear the setting at the
// end; exports that must not mix go into folders of their own under m_dir.
class TestLessonExport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void writerBlocks_data();
    void writerBlocks();
    void bareNamesPassAllowLists_data();
    void bareNamesPassAllowLists();
    void pageFillsItsTemplateAndKeepsCharacters();
    void topicsPagesOtherThanContentsHaveNoFile();
    void outlineAndTree();
    void lessonFolderAndSharedFiles();
    void mediaByAllowList_data();
    void mediaByAllowList();
    void reExportWritesNothing();
    void namePatternWritesOnlyItsPagesButEveryFrameAndMedium();
    void missingTypeTemplateFallsBackToUnsup();
    void templateWithoutBlockLogsRedLineAndGoesOn();
    void missingOutlineTemplateStopsTheExport();
    void failedWriteLeavesTheWholeOldLesson_data();
    void failedWriteLeavesTheWholeOldLesson();
    void stopLeavesOutThePagesMadeAhead();
    void plainFieldsAreWrittenAsTheirExactText();
    void linkedFilesTravelWithTheLesson_data();
    void linkedFilesTravelWithTheLesson();
    void sameNamesInTwoFoldersBothArriveWhereTheirPagesReferToThem();

private:
    // The sample book the writers' links point into, with its folder.
    void useSampleBook();
    // The book of the linked-file cases, with the files its links name, exported once.
    void exportLinkingBook();
    // A copy of the lesson templates to break, used by the next exports.
    QString copyTemplates();
    // Exports the fixture book with the parameters of aim() into root (exportRoot by default).
    void exportLesson(CStatusLog& log, const QString& root = QString(), bool pages = true);

    QTemporaryDir m_dir;
    LessonFixture m_fixture;
    QString m_linkingBook; // its folder, once exported
    QString m_linkingLesson;
    QStringList m_linkingLog; // the red lines of its export
};

// The book is built once on disk; a test that needs it calls load() to bring it back into memory
// without the changes of an earlier test.
void TestLessonExport::initTestCase() {
    LessonFixture::setUpProgram();
    QVERIFY(m_fixture.build());
}

void TestLessonExport::useSampleBook() {
    TypeDefsModule::ClearBookRecord(gBook);
    gBook.Path = m_dir.filePath(QStringLiteral("sample.ovx"));
    // The order fixes the file names: Contents is page 1, Intro 2, Next one 3, Tip 4, Chapter 5
    // and Q&A 6. Links in the expected blocks, such as p_003.htm for "Next one", rest on it.
    for (const auto& [name, type] : {std::pair{"Contents", "Topics"},
                                     {"Intro", "Book Page"},
                                     {"Next one", "Book Page"},
                                     {"Tip", "Pop-up page"},
                                     {"Chapter", "Topics"},
                                     {"Q&A", "Book Page"}})
        addPage(gBook, QLatin1String(name), QLatin1String(type));
    // Only the size matters: the writer reads it from the file to produce "width=20 height=10".
    // The pixels are left unset.
    QImage(20, 10, QImage::Format_RGB32).save(m_dir.filePath(QStringLiteral("pic.png")));
    gBook.Loaded = true;
}

QString TestLessonExport::copyTemplates() {
    // The counter outlives the call, so each copy gets a folder of its own and one broken set does
    // not spoil the next.
    static int copies = 0;
    const QString folder = m_dir.filePath(QStringLiteral("templates%1/").arg(++copies));
    TestFiles::copyTree(TemplateFolder(), folder);
    // The setting stays in force for later exports. A test that uses a copy clears it again when
    // it is done.
    gExport.TemplateFolder = folder;
    return folder;
}

void TestLessonExport::exportLesson(CStatusLog& log, const QString& root, bool pages) {
    // The folder is noted before aim() sets the parameters and put back afterwards, so a broken
    // copy stays in use. An empty one is not put back, which leaves whatever aim() chose.
    const QString templates = gExport.TemplateFolder;
    m_fixture.aim(root);
    if (!templates.isEmpty()) gExport.TemplateFolder = templates;
    log.Start(false, false);
    ExportInteractiveLesson(&log, pages, true);
}

void TestLessonExport::writerBlocks_data() {
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("expected");
    // The first word of the writer column names the template and the rest picks a variant. In the
    // expected text the opening P tag is in lower case while the closing one keeps its case and
    // gets a backslash before the slash, so that the script block cannot be ended by page text.
    QTest::newRow("BookPage")
        << "BookPage"
        << block({"var toolbar=new Array(\"CLEAR\",\"Go\",'javascript:jumphtml("
                  "\"p_006.htm\")',\"Tip\",'javascript:pophtml(\"p_004.htm\")',"
                  "\"Web\",\"p_000.htm\")",
                  "var next=\"p_003.htm\"", "var text=\"<p>Hi<\\/P>\"",
                  "var picture=\"pic.png width=20 height=10\"", "var adadescription=\"Blue\"",
                  "var video=\"my%20clip.mp4\"", "var sound=\"\"", "var transcript=\"\"",
                  "var hotspots=new Array(new hotspot(1,2,3,4,\"p_004.htm\",true,"
                  "\"RIGHT\"))",
                  "var slides=\"\"", "var orientation=\"LEFT\""});
    // A pop-up keeps its grade in the style field. It is empty here, and INFO is written as a bare
    // name, without quotes.
    QTest::newRow("popup, empty grade")
        << "popup" << block({"var text=\"<p>A tip.<\\/P>\"", "var style=INFO"});
    QTest::newRow("topics") << "topics"
                            << block({"var toolbar=new Array(\"\")", "var caption=\"\"",
                                      "var topics=new Array()"});
    // There is one feedback for each detail, in the order of the details. The right one alone has
    // a target, which becomes the file name of "Next one".
    QTest::newRow("mc, Choose List with three details")
        << "mc"
        << block({"var toolbar=new Array(\"\")", "var justbuttons=false",
                  "var multiplebuttons=false", "var next=\"\"", "var ques=\"<p>Q<\\/P>\"",
                  "var buttons=new Array(\"Answer\")", "var details=new Array(\"A\",\"B\",\"C\")",
                  "var feedback=new Array(new FEEDBACK(\"<p>no<\\/P><p>G<\\/P>\",WRONG,\"\"),"
                  "new FEEDBACK(\"<p>yes<\\/P><p>G<\\/P>\",RIGHT,\"p_003.htm\"),"
                  "new FEEDBACK(\"<p>hmm<\\/P><p>G<\\/P>\",INFO,\"\"))"});
    // The right and wrong feedback carry fixed grades that go with their role; the record itself
    // stores none for them.
    QTest::newRow("cb") << "cb"
                        << block({"var toolbar=new Array(\"\")", "var next=\"\"",
                                  "var text=\"<p>T<\\/P>\"", "var radiostyle=false",
                                  "var caption=new Array(\"Wet\",\"Cold\")",
                                  "var question=new Array(\"Rain\",\"Snow\")",
                                  "var right=new FEEDBACK(\"<p>R<\\/P>\",RIGHT,\"p_003.htm\")",
                                  "var wrong=new FEEDBACK(\"<p>W<\\/P>\",WRONG,\"\")",
                                  "var hints=new Array(\"<p>H<\\/P>\")",
                                  "var grade=new Array(1,0,1,1)"});
    // The cells' own grades are not written for this style: which boxes must be checked comes from
    // the checks, in mustcheck.
    QTest::newRow("cbset") << "cbset"
                           << block({"var toolbar=new Array(\"\")", "var next=\"\"",
                                     "var text=\"<p>T<\\/P>\"", "var question=new Array(\"Fish\")",
                                     "var right=\"<p>R<\\/P>\"",
                                     "var feedbackIfChecked=new Array(\"<p>c<\\/P>\")",
                                     "var feedbackIfUnchecked=new Array(\"<p>u<\\/P>\")",
                                     "var mustcheck=new Array(1)"});
    QTest::newRow("mp")
        << "mp"
        << block({"var toolbar=new Array(\"\")", "var next=\"\"", "var ques=\"<p>M<\\/P>\"",
                  "var right=new FEEDBACK(\"<p>R<\\/P>\",RIGHT,\"\")",
                  "var wrong=new FEEDBACK(\"<p>W<\\/P>\",WRONG,\"\")", "var hints=new Array()",
                  "var lefts=new Array(new Item(\"Nile\",0),new Item(\"Amazon\",-1))",
                  "var rights=new Array(\"Africa\",\"Europe\")", "var shuffleleft=true"});
    // The three drag rows begin alike, since their samples have no next page, feedback or hints.
    // An empty feedback is still written as an object with its grade.
    const QStringList dragHead = {"var toolbar=new Array(\"\")",
                                  "var next=\"\"",
                                  "var ques=\"<p>D<\\/P>\"",
                                  "var right=new FEEDBACK(\"\",RIGHT,\"\")",
                                  "var wrong=new FEEDBACK(\"\",WRONG,\"\")",
                                  "var hints=new Array()"};
    // An item is written as text, place and category. Places are -1 here because the order does
    // not matter, and the categories keep their numbers because box 0 is the waiting box.
    QTest::newRow("drag, PDrag with two categories, unordered")
        << "drag"
        << block(dragHead +
                 QStringList{"var items=new Array(new Item(\"Nile\",-1,1),"
                             "new Item(\"Congo\",-1,0),new Item(\"Rhine\",-1,2))",
                             "var boxes=new Array(new Box(\"Rivers\"),new Box(\"Africa\"),"
                             "new Box(\"Europe\"))"});
    // Places count the items that belong to a category: Nile gets 0, Congo is skipped with -1 and
    // Rhine gets 1.
    QTest::newRow("drag, PDrag ordered")
        << "drag ordered"
        << block(dragHead + QStringList{"var items=new Array(new Item(\"Nile\",0,1),"
                                        "new Item(\"Congo\",-1,0),new Item(\"Rhine\",1,2))",
                                        "var boxes=new Array(new Box(\"Rivers\"),"
                                        "new Box(\"Africa\"),new Box(\"Europe\"))"});
    // Without categories the items carry place -1 and category 0, so the sequence of the array is
    // what holds the right order.
    QTest::newRow("drag, POrder without categories")
        << "drag POrder"
        << block(dragHead + QStringList{"var items=new Array(new Item(\"Rain\",-1,0),"
                                        "new Item(\"Sea\",-1,0))",
                                        "var boxes=new Array(new Box(\"Rivers\"),"
                                        "new Box(\"Items in order\"))"});
    // An answer is written as one object: rule, words, feedback, grade and target. The second one
    // shows both fallbacks, MatchExact and INFO.
    QTest::newRow("sa")
        << "sa"
        << block({"var toolbar=new Array(\"\")", "var next=\"\"", "var ques=\"<p>S<\\/P>\"",
                  "var response=new Array(new MATCH(\"MatchContainsAny\",\"delta\\tsea\","
                  "\"<p>F<\\/P>\",RIGHT,\"p_003.htm\"),new "
                  "MATCH(\"MatchExact\",\"x\",\"\",INFO,\"\"))",
                  "var wrong=new FEEDBACK(\"<p>W<\\/P>\",WRONG,\"\")", "var hints=new Array()"});
    // Each quote in the text is preceded by a backslash in the script, and a single backslash is
    // doubled.
    QTest::newRow("essay") << "essay"
                           << block({"var toolbar=new Array(\"\")", "var next=\"\"",
                                     "var initialtext=\"Rivers \\\"flow\\\"\"",
                                     "var correcttext=\"Down\\\\Up\"",
                                     "var feedback=\"<p>C<\\/P>\"", "var ques=\"<p>E<\\/P>\""});
    QTest::newRow("teselect") << "teselect"
                              << block({"var toolbar=new Array(\"\")", "var next=\"\"",
                                        "var initialtext=\"The sea\"", "var correcttext=\"sea\"",
                                        "var right=new FEEDBACK(\"<p>R<\\/P>\",RIGHT,\"\")",
                                        "var wrong=new FEEDBACK(\"<p>W<\\/P>\",WRONG,\"\")",
                                        "var hints=new Array()", "var ques=\"<p>F<\\/P>\"",
                                        "var slackafter=2", "var slackbefore=1"});
    // The style becomes a constant of the templates by way of its name, Percent giving
    // STYLE_PERCENT. The general feedback has no grade of its own and is written as INFO.
    QTest::newRow("sliders")
        << "sliders"
        << block({"var toolbar=new Array(\"\")", "var captions=new Array(\"Depth\")",
                  "var feedback=new Array(new FEEDBACK(\"<p>a<\\/P>\",WRONG,\"\"),"
                  "new FEEDBACK(\"<p>b<\\/P>\",RIGHT,\"p_003.htm\"))",
                  "var next=\"\"", "var ques=\"<p>S<\\/P>\"", "var style=STYLE_PERCENT",
                  "var defaultfeedback=new FEEDBACK(\"<p>G<\\/P>\",INFO,\"\")",
                  "var hints=new Array()", "var phrases=new Array()", "var MIN=0", "var MAX=50"});
    QTest::newRow("rp") << "rp"
                        << block({"var toolbar=new Array(\"\")", "var next=\"\"",
                                  "var text=\"<p>R<\\/P>\"", "var video=\"my%20clip.mp4\"",
                                  "var orientation=\"TOP\""});
    QTest::newRow("flashcrd") << "flashcrd"
                              << block({"var toolbar=new Array(\"\")", "var next=\"\"",
                                        "var text=\"<p>C<\\/P>\"",
                                        "var questions=new Array(\"Q1\",\"Q2\")",
                                        "var answers=new Array(\"A1\",\"A2\")"});
    // Topic and phrases are turned into one HTML table, clue to the left and phrase to the right.
    // This replaces the page's own text, "H", which does not appear.
    QTest::newRow("hangman")
        << "hangman"
        << block({"var toolbar=new Array(\"\")", "var next=\"\"",
                  "var text=\"<table border=1><tr><td colspan=2>Rivers<\\/td><\\/tr><tr><td>In "
                  "Africa<\\/td>"
                  "<td>NILE<\\/td><\\/tr><tr><td>a &amp; b<\\/td><td>x &lt; "
                  "y<\\/td><\\/tr><\\/table>\""});
    // The type and style are joined as "GAME/Puzzle", so the page can say what it could not show.
    QTest::newRow("unsup, text with <\\/script>")
        << "unsup"
        << block({"var toolbar=new Array(\"\")", "var ques=\"<p>x<\\/script><\\/P>\"",
                  "var next=\"\"", "var pagetype=\"GAME/Puzzle\""});
}

void TestLessonExport::writerBlocks() {
    QFETCH(QString, writer);
    QFETCH(QString, expected);
    // The book is rebuilt for every row, so links resolve to the same numbers whatever an earlier
    // test left in memory.
    useSampleBook();
    const PageRecord page = samplePage(writer);
    bool hasFile = false;
    const PageScript script = PageScriptOf(page, hasFile);
    // PageScriptOf() reports through this flag whether the page gets a file. It starts as false,
    // so a writer that leaves it alone fails here.
    QVERIFY(hasFile);
    QCOMPARE(script.Template, writer.section(QLatin1Char(' '), 0, 0));
    // The block is compared whole, so the order of the variables and the line breaks count as well
    // as their values.
    QCOMPARE(script.Text, expected);
}

// Bare names go into the page as code: only the names the templates define get there.
void TestLessonExport::bareNamesPassAllowLists_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("written");
    QTest::newRow("pop-up, grade in lower case") << "Pop-up page"
                                                 << "right"
                                                 << "var style=RIGHT";
    QTest::newRow("pop-up, unknown grade") << "Pop-up page"
                                           << "BOGUS"
                                           << "var style=INFO";
    // The value begins with a known grade but is not equal to one. It must be refused as a whole,
    // not cut at the semicolon.
    QTest::newRow("pop-up, grade with code") << "Pop-up page"
                                             << "RIGHT;alert(1)"
                                             << "var style=INFO";
    QTest::newRow("slider, text") << "Slider"
                                  << "Text"
                                  << "var style=STYLE_TEXT";
    QTest::newRow("slider, number") << "Slider"
                                    << "number"
                                    << "var style=STYLE_NUMBER";
    // An unknown slider style and an empty one both give STYLE_DOLLAR, whereas an unknown grade
    // gives INFO.
    QTest::newRow("slider, unknown style") << "Slider"
                                           << "Fancy"
                                           << "var style=STYLE_DOLLAR";
    QTest::newRow("slider, empty style") << "Slider"
                                         << ""
                                         << "var style=STYLE_DOLLAR";
}

void TestLessonExport::bareNamesPassAllowLists() {
    QFETCH(QString, type);
    QFETCH(QString, style);
    QFETCH(QString, written);
    useSampleBook();
    PageRecord page = record("P", type, style, QString());
    page.DivisionCount = 1;
    // The grade of a division is also written without quotes. This one would close the call and
    // add code of its own, so none of it may reach the text.
    page.Divisions[1] = {"", "MAYBE); alert(1", "", ""};
    bool hasFile = false;
    const QString text = PageScriptOf(page, hasFile).Text;
    // The line break is part of the match. Without it, a name followed by something more would
    // still be found.
    QVERIFY2(text.contains(written + QStringLiteral("\r\n")), qPrintable(text));
    QVERIFY(!text.contains(QLatin1String("alert")));
}

void TestLessonExport::pageFillsItsTemplateAndKeepsCharacters() {
    useSampleBook();
    gExport.TemplateFolder.clear();
    PageRecord page = record("Q&A", "Book Page", "", QString::fromUtf8("<P>α and € and “q”</P>"));
    // This is the full path from record to finished file: the template is read and the script
    // block put between its markers.
    const QString html = PageHTML(page);
    QVERIFY(html.contains(QLatin1String("var title=\"Q&A\"\r\n")));
    // The closing marker contains the opening one, so this single check shows that both are gone.
    QVERIFY(!html.contains(QLatin1String("//VAR")));
    QVERIFY(html.contains(QLatin1String("ORVA.show(\"bookpage\")")));
    // What the code page lacks is escaped in the script; the rest is written as it is.
    QVERIFY(html.contains(QString::fromUtf8("\\u03b1 and € and “q”")));
    // Encoding to the code page and back gives the same text only if no character outside that
    // code page is left in it.
    QCOMPARE(Strings::DecodeAnsi(Strings::EncodeAnsi(html)), html);
}

// A chapter has no page of its own; a link to it leads to the contents page with the chapter's ID
// as its query.
void TestLessonExport::topicsPagesOtherThanContentsHaveNoFile() {
    useSampleBook();
    const PageRecord chapter = record("Chapter", "Topics", "0", "<P>C</P>");
    QCOMPARE(PageHTML(chapter), QString());
    QCOMPARE(PageURL("Chapter"), QStringLiteral("contents.htm?p_005"));
    // The name and the type are both recognised whatever their case.
    QVERIFY(!PageHTML(record("CONTENTS", "topics", "0", QString())).isEmpty());
}

// An outline row holds its level, caption and page number, with 0 for no page. "Intro & more" and
// "Chapter" have plain pages below them, so those rows vanish and each chapter takes the address
// of its first one: p_003.htm for "Deeper" and p_004.htm for "Tip", rather than its own page.
void TestLessonExport::outlineAndTree() {
    useSampleBook();
    // Contents heads a chapter with a deeper row: it keeps its own page in the tree.
    gBook.Outline = {{1, QStringLiteral("Home"), 1},   {2, QStringLiteral("Intro & more"), 2},
                     {3, QStringLiteral("Deeper"), 3}, {1, QStringLiteral("Chapter"), 5},
                     {2, QStringLiteral("Tip"), 4},    {1, QStringLiteral("Heading"), 0}};
    // A chapter of pages only is one row pointing at its first page.
    QCOMPARE(OutlineTreeScript(),
             QStringLiteral("tree=new Array(\tnew Node(1,\"Home\",\"contents.htm?1\"),\r\n"
                            "\tnew Node(2,\"Intro & more\",\"p_003.htm\"),\r\n"
                            "\tnew Node(1,\"Chapter\",\"p_004.htm\"),\r\n"
                            "\tnew Node(1,\"Heading\",\"\"))"));
    // The HTML form repeats the space once per level and ends with an extra break. Headings that
    // still have rows below, or no page, stand there without a link. The ampersand is escaped
    // here, but not in the tree script above.
    QCOMPARE(OutlineHTML(),
             QStringLiteral(
                 "&nbsp; Home<BR />\r\n"
                 "&nbsp;&nbsp; <a target=body HREF=\"p_003.htm\">Intro &amp; more</a><BR />\r\n"
                 "&nbsp; <a target=body HREF=\"p_004.htm\">Chapter</a><BR />\r\n"
                 "&nbsp; Heading<BR />\r\n"
                 "<BR />\r\n"));
}

void TestLessonExport::lessonFolderAndSharedFiles() {
    // The fixture's book is loaded again, since other tests put the sample book in its place.
    QVERIFY(m_fixture.load());
    gExport.TemplateFolder.clear();
    CStatusLog log;
    exportLesson(log);
    QCOMPARE(log.LogErrCnt, 0);
    LessonFixture::keepOutput(m_fixture.exportRoot, QStringLiteral("lessonexport"));
    const QString lesson = m_fixture.lessonFolder();
    for (const char* file :
         {"index.html", "outline.htm", "exit.htm", "f-body.htm", "f-nav.htm", "contents.htm"})
        QVERIFY2(QFileInfo::exists(lesson + QLatin1String(file)), file);
    // The loop checks both ways: pages with a file must have it, and Topics pages other than
    // Contents must not leave one.
    for (const PageEntry& entry : gBook.Pages) {
        const bool ownFile =
            entry.Type != QLatin1String("Topics") || entry.Name == QLatin1String("Contents");
        QCOMPARE(QFileInfo::exists(lesson + LessonFixture::fileOf(entry.Name)), ownFile);
    }
    // The shared files go beside the lesson folder, not into it, so several lessons can use one
    // copy.
    const QString share = m_fixture.exportRoot + QStringLiteral("/share/");
    for (const char* file : {"orva-lesson.js", "orva-lesson.css", "version.htm", "grade-right.svg"})
        QVERIFY2(QFileInfo::exists(share + QLatin1String(file)), file);

    const QString index = Strings::ReadTextFile(lesson + QStringLiteral("index.html"));
    // The title keeps every character: the code page's own, and an escape for the rest.
    QVERIFY(index.contains(QString::fromUtf8("title: \"Rivers & Deltas – Été \\u03b1\"")));
    QVERIFY(index.contains(QLatin1String("lessonId: \"LESSON\"")));
    QVERIFY(index.contains(QLatin1String("contact: \"teacher@example.org\"")));
    QVERIFY(index.contains(QLatin1String("report: \"\"")));
    // The marker stays in index.html and the tree follows it; the page templates, in contrast,
    // lose theirs when they are filled.
    QVERIFY(index.contains(QLatin1String("//VAR\r\ntree=new Array(\tnew Node(1,\"Start\",")));
    const QString body = Strings::ReadTextFile(lesson + QStringLiteral("f-body.htm"));
    QVERIFY(body.contains(QLatin1String("Rivers &amp; Deltas")));
    // The same alpha is written as a numeric entity in HTML and as a backslash escape in script,
    // because each is read by a different parser.
    QVERIFY(body.contains(QLatin1String("&#945;")));
    QVERIFY(body.contains(QLatin1String("Ann Author, Teacher, School &amp; Co<BR />")));
    QVERIFY(body.contains(QLatin1String("<i>") + LanguageOA::Text(TextKey::ORVALicense)));
    QVERIFY(body.contains(QLatin1String("href=\"contents.htm\"")));
    // No link may lead to topics.htm: the body page has to point at contents.htm instead.
    QVERIFY(!body.contains(QLatin1String("topics.htm")));
    const QString exit = Strings::ReadTextFile(lesson + QStringLiteral("exit.htm"));
    QVERIFY(exit.contains(QLatin1String("mailto:teacher@example.org")));
    QVERIFY(exit.contains(QLatin1String(">LESSON<")));
    const QString outline = Strings::ReadTextFile(lesson + QStringLiteral("outline.htm"));
    QVERIFY(outline.contains(QLatin1String("Geography:Rivers &amp; Deltas")));
    QVERIFY(outline.contains(QLatin1String("<a target=body HREF=\"p_005.htm\">Choose</a>")));
}

void TestLessonExport::mediaByAllowList_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("copied");
    // These belong to the lesson, among them a name with its extension in capitals and a file in a
    // subfolder.
    for (const char* file : {"pic.png", "pic.GIF", "sound.wav", "clip.webm", "slide1.png",
                             "extra.html", "media/a.png"})
        QTest::newRow(file) << QString::fromLatin1(file) << true;
    // These stay behind. The extension alone does not decide: extra.html travels while report.html
    // does not.
    for (const char* file : {"x.BAK", "notes.wbk", "Backup of lesson.ovx", "lesson.ovx",
                             "report.html", "Thumbs.db", "private.txt", "bookdata.xml"})
        QTest::newRow(file) << QString::fromLatin1(file) << false;
}

void TestLessonExport::mediaByAllowList() {
    QFETCH(QString, file);
    QFETCH(bool, copied);
    // The rows share one export. It is made by the first row that finds no lesson, or left over
    // from an earlier test, which also lets a single row be run by itself.
    if (!QFileInfo::exists(m_fixture.lessonFolder() + QStringLiteral("index.html"))) {
        QVERIFY(m_fixture.load());
        CStatusLog log;
        exportLesson(log);
    }
    QCOMPARE(QFileInfo::exists(m_fixture.lessonFolder() + file), copied);
    // Presence is not enough: the copy must hold the same bytes as the file in the book's folder.
    if (copied)
        QCOMPARE(TestFiles::readBytes(m_fixture.lessonFolder() + file),
                 TestFiles::readBytes(m_fixture.bookFolder + QLatin1Char('/') + file));
}

void TestLessonExport::reExportWritesNothing() {
    QVERIFY(m_fixture.load());
    gExport.TemplateFolder.clear();
    // A folder of its own keeps the exports of other tests out of the comparison.
    const QString root = m_dir.filePath(QStringLiteral("again"));
    CStatusLog first;
    exportLesson(first, root);
    const QMap<QString, QDateTime> before = filesWithTimes(root);
    // Without this, a first export that wrote almost nothing would make the comparison below pass
    // for the wrong reason.
    QVERIFY(before.size() > 30);
    CStatusLog second;
    exportLesson(second, root);
    QCOMPARE(second.LogErrCnt, 0);
    // Written files are told in purple, so an empty list says that the second run reported none.
    // The unchanged times then confirm it on disk.
    QCOMPARE(linesIn(second, CStatusLog::ColorPurple), QStringList());
    QCOMPARE(filesWithTimes(root), before);
}

void TestLessonExport::namePatternWritesOnlyItsPagesButEveryFrameAndMedium() {
    QVERIFY(m_fixture.load());
    gExport.TemplateFolder.clear();
    const QString root = m_dir.filePath(QStringLiteral("pattern"));
    m_fixture.aim(root);
    // The pattern is set after aim(), which sets up the parameters. exportLesson() calls aim()
    // itself, so the steps are spelled out here instead.
    gExport.PageNamePattern = QStringLiteral("C*");
    CStatusLog log;
    log.Start(false, false);
    ExportInteractiveLesson(&log, true, true);
    QStringList pages;
    for (const QString& file :
         QDir(root + QStringLiteral("/lesson")).entryList({"p_*.htm", "contents.htm"}))
        pages << file;
    // The contents page belongs in the list along with the three question pages whose names begin
    // with C.
    QStringList expected{QStringLiteral("contents.htm")};
    for (const char* name : {"Choose", "Checks", "Cards"})
        expected << LessonFixture::fileOf(QLatin1String(name));
    // The folder listing and the list of names come in different orders, so both are sorted before
    // they are compared.
    expected.sort();
    pages.sort();
    QCOMPARE(pages, expected);
    // The pattern restricts pages alone. Frames and media are still needed for a lesson exported
    // in parts.
    for (const char* file : {"index.html", "outline.htm", "exit.htm", "f-body.htm", "f-nav.htm",
                             "pic.png", "sound.wav"})
        QVERIFY2(QFileInfo::exists(root + QStringLiteral("/lesson/") + QLatin1String(file)), file);
}

void TestLessonExport::missingTypeTemplateFallsBackToUnsup() {
    QVERIFY(m_fixture.load());
    const QString templates = copyTemplates();
    QVERIFY(QFile::remove(templates + QStringLiteral("mc.htm")));
    const QString root = m_dir.filePath(QStringLiteral("nomc"));
    CStatusLog log;
    exportLesson(log, root);
    const QString choose =
        Strings::ReadTextFile(root + QStringLiteral("/lesson/") + LessonFixture::fileOf("Choose"));
    // The fallback swaps the template but keeps the page's own variables: the block still has
    // those of a multiple-choice page.
    QVERIFY(choose.contains(QLatin1String("ORVA.show(\"unsup\")")));
    QVERIFY(choose.contains(QLatin1String("var justbuttons=false")));

    // Without unsup.htm too, the page is left out and the log says which and why.
    QVERIFY(QFile::remove(templates + QStringLiteral("unsup.htm")));
    // A new folder is used, because the first export already left a file for this page in the
    // other one.
    const QString bare = m_dir.filePath(QStringLiteral("nounsup"));
    CStatusLog second;
    exportLesson(second, bare);
    QVERIFY(
        !QFileInfo::exists(bare + QStringLiteral("/lesson/") + LessonFixture::fileOf("Choose")));
    // Checks uses another template and is still written, so the missing one costs just the pages
    // that need it.
    QVERIFY(QFileInfo::exists(bare + QStringLiteral("/lesson/") + LessonFixture::fileOf("Checks")));
    const QStringList warnings =
        linesIn(second, CStatusLog::ColorBlue).filter(QStringLiteral("mc.htm"));
    QCOMPARE(warnings.size(), 3); // Choose, Buttons and Multi
    QVERIFY(warnings.first().contains(QLatin1String("Choose")));
    // A left-out page is told in blue as a warning and does not count as an error.
    QCOMPARE(second.LogErrCnt, 0);
    gExport.TemplateFolder.clear();
}

void TestLessonExport::templateWithoutBlockLogsRedLineAndGoesOn() {
    QVERIFY(m_fixture.load());
    const QString templates = copyTemplates();
    QString cb = Strings::ReadTextFile(templates + QStringLiteral("cb.htm"));
    // The closing marker alone is removed. The opening one is still there, so this is the case of
    // a block that begins and never ends.
    cb.replace(QLatin1String("///VAR"), QLatin1String("// end"));
    QVERIFY(Strings::WriteTextFile(templates + QStringLiteral("cb.htm"), cb));
    // The broken folder is handed over directly here, to see the error itself; the export further
    // down catches it and turns it into a log line.
    LessonTemplates broken(templates);
    try {
        PageHTML(BookManager::ParsePage(QStringLiteral("Checks"),
                                        gBook.Page(BookManager::FindPage(gBook, "Checks")).Text),
                 broken);
        // Reaching this line means that nothing was thrown. QFAIL ends the test function at once,
        // so the checks after the handler do not run.
        QFAIL("a template without its block was filled");
    } catch (const OrvaError& e) {
        QCOMPARE(e.number(), 1);
        QCOMPARE(e.description(), QStringLiteral("Couldn't find //VAR  - ///VAR markers in file."));
    }
    const QString root = m_dir.filePath(QStringLiteral("noblock"));
    CStatusLog log;
    exportLesson(log, root);
    // Each page that needs the broken template counts as an error of its own, and the export goes
    // on to the next page.
    QCOMPARE(log.LogErrCnt, 2); // Checks and Radio use cb.htm
    const QStringList red = linesIn(log, CStatusLog::ColorRed);
    QVERIFY(red.first().contains(QLatin1String("Checks")));
    QVERIFY(red.first().contains(QLatin1String("//VAR")));
    QVERIFY(
        !QFileInfo::exists(root + QStringLiteral("/lesson/") + LessonFixture::fileOf("Checks")));
    // A page with another template is still written after the failures.
    QVERIFY(QFileInfo::exists(root + QStringLiteral("/lesson/") + LessonFixture::fileOf("Done")));
    gExport.TemplateFolder.clear();
}

void TestLessonExport::missingOutlineTemplateStopsTheExport() {
    QVERIFY(m_fixture.load());
    const QString templates = copyTemplates();
    QVERIFY(QFile::remove(templates + QStringLiteral("outline.htm")));
    QStringList boxes;
    // The export would open a message box and wait for a user. This object answers it for as long
    // as it lives, and the list of texts is declared first so that it outlives the callback.
    WinAPI::ScriptedBoxes scripted([&](const WinAPI::BoxRequest& box) {
        boxes << box.text;
        return WinAPI::BoxAnswer::Ok;
    });
    const QString root = m_dir.filePath(QStringLiteral("nooutline"));
    CStatusLog log;
    exportLesson(log, root);
    QCOMPARE(boxes.size(), 1);
    // The message names the folder that was searched and then says what is wrong, so both ends of
    // the text are checked.
    QVERIFY(boxes.first().startsWith(templates));
    QVERIFY(boxes.first().endsWith(LanguageOA::Text(TextKey::HTMLFilesMissing)));
    QCOMPARE(log.LogErrCnt, 1);
    // Abort is set so that nothing further is exported. Unlike a missing page template, a missing
    // frame template stops the run before any page is written.
    QVERIFY(log.Abort);
    QVERIFY(!QFileInfo::exists(root + QStringLiteral("/lesson/index.html")));
    QVERIFY(!QFileInfo::exists(root + QStringLiteral("/lesson/") + LessonFixture::fileOf("Intro")));
    gExport.TemplateFolder.clear();
}

void TestLessonExport::failedWriteLeavesTheWholeOldLesson_data() {
    QTest::addColumn<int>("pageThreads");
    QTest::addColumn<int>("limit");      // the largest file the disk takes, in bytes
    QTest::addColumn<int>("introBytes"); // what the first page gains, in bytes
    QTest::addColumn<bool>("fresh");     // into a folder without a lesson
    // With a limit of 200 bytes the changed pages are refused while the small late.htm fits, so
    // some files of the run succeed and others fail.
    QTest::newRow("pages written by the export's thread") << 0 << 200 << 0 << false;
    QTest::newRow("pages written by the threads that make them") << 3 << 200 << 0 << false;
    // Only the first page is refused: the pages after it would fit.
    QTest::newRow("one large page, by the export's thread") << 0 << 20000 << 40000 << false;
    // The limit is 20000 bytes and the Intro page grows by 40000, so this one page is refused and
    // the rest would fit. The whole run must be dropped all the same.
    QTest::newRow("one large page, by the threads") << 3 << 20000 << 40000 << false;
    // The first file refused is a shared one, copied before any page is made.
    QTest::newRow("into a new folder") << 0 << 20000 << 0 << true;
}

// A lesson is whole or stays as it was: when the disk refuses some of its files, the ones it
// took do not join the old lesson either, whichever thread wrote them.
void TestLessonExport::failedWriteLeavesTheWholeOldLesson() {
    QFETCH(int, pageThreads);
    QFETCH(int, limit);
    QFETCH(int, introBytes);
    QFETCH(bool, fresh);
    SetLessonPageThreads(pageThreads);
    // The guard restores the default number of threads even when a failed check leaves the
    // function early; otherwise later tests would run with this row's setting.
    const auto threads = qScopeGuard([] { SetLessonPageThreads(-1); });
    QVERIFY(m_fixture.load());
    gExport.TemplateFolder.clear();
    // The rows with an old lesson share one folder. Each exports the unchanged book into it first,
    // so they all start from the same files.
    const QString root = m_dir.filePath(fresh ? QStringLiteral("fresh") : QStringLiteral("full"));
    if (!fresh) {
        CStatusLog first;
        exportLesson(first, root);
    }
    // For the fresh row nothing has been exported yet, so the map is empty and the folder must
    // still hold no file at the end.
    const QMap<QString, QByteArray> before = filesWithBytes(root);
    // The author changes every page and adds a small page of their own beside the book; the
    // disk takes files of up to 200 bytes, the small page, and refuses the larger pages.
    for (PageEntry& entry : gBook.Pages) {
        // Changed text forces the export to write these pages; an unchanged page would be left
        // alone and never meet the limit.
        entry.Text.replace(QLatin1String("</P>"), QLatin1String(" changed</P>"));
        if (entry.Name == QLatin1String("Intro"))
            entry.Text.replace(QLatin1String("Rivers run"),
                               QStringLiteral("Rivers run ") +
                                   QString(introBytes, QLatin1Char('x')));
    }
    const QString late = m_fixture.bookFolder + QStringLiteral("/late.htm");
    // The new file would be a valid addition to the lesson. If it were found there afterwards, old
    // and new files would have been mixed.
    TestFiles::writeBytes(late, "<p>late</p>");
    CStatusLog second;
    {
        // The limit holds for this block alone. It is lifted before the test goes on to write or
        // remove files of its own.
        const FileSizeLimit refusing{rlim_t(limit)};
        exportLesson(second, root);
    }
    // The file is removed before the checks, since a failing check returns at once and would leave
    // it for the next row.
    QFile::remove(late);
    // The names are compared first, because their failure message tells which file is extra or
    // lost. The contents follow as a plain true or false.
    QCOMPARE(filesWithBytes(root).keys(), before.keys());
    QVERIFY(filesWithBytes(root) == before);
    const QStringList red = linesIn(second, CStatusLog::ColorRed);
    // In a new folder a shared file is refused first, so the Intro page need not be named there.
    if (!fresh) QVERIFY(!red.filter(LessonFixture::fileOf("Intro")).isEmpty());
    // Once the disk has refused a file the log tells no other as written, and it ends saying
    // that nothing of the run was saved.
    QCOMPARE(linesAfterFirst(second, CStatusLog::ColorRed, CStatusLog::ColorPurple), QStringList());
    // Asking an empty list for its last entry is not allowed, so this check has to come before the
    // next one.
    QVERIFY(!red.isEmpty());
    QCOMPARE(red.last(), Strings::PrintF(LanguageOA::Text(TextKey::ExportNothingSaved),
                                         root + QStringLiteral("/lesson/")));
    // Temporary files may be hidden, so hidden ones are listed too. None may remain after the
    // failure.
    const QStringList leftovers =
        QDir(root + QStringLiteral("/lesson")).entryList({"*.tmp"}, QDir::Hidden | QDir::Files);
    QCOMPARE(leftovers, QStringList());
}

// Stop pressed at the first page: the lesson holds the pages the log told, whether the pages
// were made one by one or written ahead by the threads that make them.
void TestLessonExport::stopLeavesOutThePagesMadeAhead() {
    QVERIFY(m_fixture.load());
    gExport.TemplateFolder.clear();
    const auto stoppedExport = [&](int threads, const QString& name) {
        SetLessonPageThreads(threads);
        CStatusLog log;
        // The timer can fire once the export lets the event loop run, which is how a press of Stop
        // reaches it. The log must still exist then, and it does, because the export runs within
        // this same function.
        QTimer::singleShot(0, [&log] { log.Abort = true; });
        const QString root = m_dir.filePath(name);
        exportLesson(log, root);
        // The default is restored right after the export, so the whole export below runs with it.
        SetLessonPageThreads(-1);
        return filesWithBytes(root);
    };
    const QMap<QString, QByteArray> oneByOne = stoppedExport(0, QStringLiteral("stopped"));
    const QMap<QString, QByteArray> ahead = stoppedExport(3, QStringLiteral("stopped ahead"));
    // The keys are full paths and differ by the folder's name, so that name is replaced before
    // they are compared.
    QCOMPARE(
        ahead.keys().replaceInStrings(QStringLiteral("stopped ahead"), QStringLiteral("stopped")),
        oneByOne.keys());
    // Values come in the order of their keys, which the comparison above has shown to match, so
    // this compares file with file.
    QCOMPARE(ahead.values(), oneByOne.values());
    CStatusLog whole;
    exportLesson(whole, m_dir.filePath(QStringLiteral("whole")));
    // A complete export has more files. Without this check, a Stop that had no effect would give
    // two equal full lessons and pass.
    QVERIFY(filesWithBytes(m_dir.filePath(QStringLiteral("whole"))).size() > oneByOne.size());
}

// Plain fields are text: none of the page HTML's rewriting touches them, and a line feed
// read from the book stays inside its script string.
void TestLessonExport::plainFieldsAreWrittenAsTheirExactText() {
    useSampleBook();
    // The text holds what the rewriting of page HTML would touch: a block quote, a picture without
    // a size, a link to a page and a bare line feed.
    const QString field =
        QStringLiteral("<BLOCKQUOTE><IMG SRC=\"my pic.png\"> <A HREF=\"jump://Intro\">x</A>\nend");
    // What remains is the escaping a script string needs: quotes, the slash of a closing tag and
    // the line feed. The picture gets no size and the link keeps its jump address.
    const QString written =
        QStringLiteral("\"<BLOCKQUOTE><IMG SRC=\\\"my pic.png\\\"> <A HREF=\\\"jump://Intro\\\">"
                       "x<\\/A>\\nend\"");
    PageRecord page = record("Intro", "Book Page", "", "<P>Hi</P>");
    page.PictureDescription = field;
    page.SoundTranscript = field;
    page.Toolbar.Buttons.append({field, "jump://Intro", QString()});
    bool hasFile = false;
    const QString book = PageScriptOf(page, hasFile).Text;
    QVERIFY2(book.contains("var adadescription=" + written + "\r\n"), qPrintable(book));
    QVERIFY(book.contains("var transcript=" + written + "\r\n"));
    // The first entry of the toolbar is its mode, empty here, and the field follows as the caption
    // of the first button.
    QVERIFY(book.contains("new Array(\"\"," + written + ","));
    PageRecord drag = samplePage("drag");
    drag.Items[1].Text = field;
    drag.Categories[1] = field;
    const QString board = PageScriptOf(drag, hasFile).Text;
    // The numbers after the text are those of an unordered item in category 1, so the field
    // changed nothing else in the entry.
    QVERIFY2(board.contains("new Item(" + written + ",-1,1)"), qPrintable(board));
    QVERIFY(board.contains("new Box(" + written + ")"));
    gBook.Outline = {{1, field, 2}};
    // Captions of the outline follow the same rule, here in a tree of a single row.
    QCOMPARE(OutlineTreeScript(), "tree=new Array(\tnew Node(1," + written + ",\"p_002.htm\"))");
}

void TestLessonExport::exportLinkingBook() {
    // Building and exporting this book is done once. The results are kept in members, so the rows
    // can be run in any order or alone.
    if (!m_linkingLesson.isEmpty()) return;
    m_linkingBook = m_dir.filePath(QStringLiteral("linking/book"));
    // This file lies one level above the book's folder, so reaching it takes a step out with "..".
    const QString outside = m_dir.filePath(QStringLiteral("linking/secret.txt"));
    for (const char* folder : {"/docs", "/vids", "/auds", "/srcs", "/posters", "/subs"})
        QVERIFY(QDir().mkpath(m_linkingBook + QLatin1String(folder)));
    // Each file holds its own name, so a copy that arrived under another name or in another folder
    // would be noticed by its bytes.
    for (const char* file :
         {"notes.doc", "docs/notes.doc", "style.css", "sheet.txt", "map.txt", "plan.txt", "old.wbk",
          "Backup of notes.doc", "bookdata.xml", "docs/jq.php", "index.html", "p_001.htm",
          "vids/clip.webm", "auds/tune.mp3", "srcs/tune.ogg", "posters/still.png", "subs/en.vtt"})
        TestFiles::writeBytes(m_linkingBook + QLatin1Char('/') + QLatin1String(file),
                              QByteArray("the file ") + file);
    TestFiles::writeBytes(outside, "not for students");
    // Both links lie inside the book's folder but lead to the file outside it. One has a text
    // extension and the other a picture's, to try linked files and plain media alike.
    QVERIFY(QFile::link(outside, m_linkingBook + QStringLiteral("/leak.txt")));
    QVERIFY(QFile::link(outside, m_linkingBook + QStringLiteral("/leak.png")));
    // Two pictures of one name, told apart by their sizes.
    for (const auto& [folder, width] : {std::pair{"a", 20}, {"b", 30}}) {
        QVERIFY(QDir().mkpath(m_linkingBook + '/' + QLatin1String(folder)));
        QImage picture(width, width / 2, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(m_linkingBook + '/' + QLatin1String(folder) + "/photo.png"));
    }

    TypeDefsModule::ClearBookRecord(gBook);
    gBook.Path = m_linkingBook + QStringLiteral("/linking.ovx");
    // The list mixes quote styles, a part after '#', a page name, and files that must stay behind.
    // "Second" is a page, so it has to become a page link and not be looked for as a file.
    const QString links = "<P><A HREF=\"notes.doc\">notes</A> <A HREF='plan.txt#part'>plan</A> "
                          "<A HREF=\"Second\">a page</A> <A HREF=\"../secret.txt\">secret</A> "
                          "<A HREF=\"leak.txt\">leak</A> <A HREF=\"old.wbk\">w</A> "
                          "<A HREF=\"Backup of notes.doc\">b</A> <A HREF=\"bookdata.xml\">x</A> "
                          "<A HREF=\"docs/jq.php\">j</A> <A HREF=\"index.html\">i</A> "
                          "<A HREF=\"p_001.htm\">p</A> <A HREF=\"linking.ovx\">o</A></P>";
    PageRecord first = record("First", "Multiple Choice", "Check Boxes", links);
    first.PictureFile = QStringLiteral("a/photo.png");
    first.ButtonCount = 1;
    first.DetailCount = 1;
    // The link stands in feedback, and the next ones in a hint and a toolbar button, so the search
    // for linked files must cover more than the page text. The name notes.doc occurs in two
    // folders, which must be kept apart.
    first.Wrong = {"<P><A HREF=\"docs/notes.doc\">more</A></P>", QString(), QString()};
    first.HintCount = 1;
    first.Hints[1] = QStringLiteral("<P><A HREF=\"style.css\">style</A></P>");
    first.Toolbar.Buttons.append({"Sheet", "sheet.txt", QString()});
    PageRecord second = record(
        "Second", "Book Page", "",
        "<P><IMG SRC=\"b/photo.png\"></P><VIDEO SRC=\"vids/clip.webm\" POSTER='posters/still.png'>"
        "<TRACK SRC=subs/en.vtt></VIDEO><AUDIO SRC=\"auds/tune.mp3\"><SOURCE "
        "SRC=\"srcs/tune.ogg\"></AUDIO>");
    // This page shows a/photo.png as its picture and b/photo.png in its text, so a mix-up of the
    // two would show within one file.
    second.PictureFile = QStringLiteral("a/photo.png");
    second.ImageMap.AreaCount = 1;
    second.ImageMap.Areas[1] = {1, 1, 5, 5, "INFO", "map.txt", "map"};
    for (PageRecord* page : {&first, &second}) {
        page->Align = QStringLiteral("AUTO");
        // The pages go through PageToText(), so the export reads them from stored text as it does
        // for a real book.
        BookManager::PageAddToBook(gBook, 0, page->Name, page->Type, page->Style, QString(), false,
                                   QString(), BookManager::PageToText(*page));
    }
    gBook.Loaded = true;
    gExport.TemplateFolder.clear();
    CStatusLog log;
    exportLesson(log, m_dir.filePath(QStringLiteral("linking/web")));
    // The destination is read after the export, because exportLesson() sets it on the way.
    m_linkingLesson = gExport.DestinationFolder;
    m_linkingLog = linesIn(log, CStatusLog::ColorRed);
}

void TestLessonExport::linkedFilesTravelWithTheLesson_data() {
    // The file column is relative both to the book's folder and to the lesson, since a copied file
    // keeps its subfolder.
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("copied");
    // Linked from the page text, feedback, a hint, a toolbar button and a hot spot.
    for (const char* file :
         {"notes.doc", "plan.txt", "docs/notes.doc", "style.css", "sheet.txt", "map.txt"})
        QTest::newRow(file) << QString::fromLatin1(file) << true;
    // Played by the page text itself: movie, sound, their sources, still and captions.
    for (const char* file :
         {"vids/clip.webm", "auds/tune.mp3", "srcs/tune.ogg", "posters/still.png", "subs/en.vtt"})
        QTest::newRow(file) << QString::fromLatin1(file) << true;
    // Book files, backups, workbooks, other exports' outputs and what leads outside.
    for (const char* file : {"old.wbk", "Backup of notes.doc", "bookdata.xml", "docs/jq.php",
                             "linking.ovx", "leak.txt", "leak.png", "Second", "../secret.txt"})
        QTest::newRow(file) << QString::fromLatin1(file) << false;
}

void TestLessonExport::linkedFilesTravelWithTheLesson() {
    QFETCH(QString, file);
    QFETCH(bool, copied);
    exportLinkingBook();
    // The path is tidied so that "../secret.txt" points beside the lesson folder, where a copy
    // made by following the reference would end up.
    const QString copy = QDir::cleanPath(m_linkingLesson + file);
    QCOMPARE(QFileInfo::exists(copy), copied);
    // The bytes tell docs/notes.doc from notes.doc, which a check for existence could not.
    if (copied)
        QCOMPARE(TestFiles::readBytes(copy), TestFiles::readBytes(m_linkingBook + '/' + file));
    // A reference that leads outside is said so, once.
    if (file == QLatin1String("../secret.txt") || file.startsWith(QLatin1String("leak")))
        QCOMPARE(m_linkingLog.filter(file).size(), 1);
}

void TestLessonExport::sameNamesInTwoFoldersBothArriveWhereTheirPagesReferToThem() {
    exportLinkingBook();
    // Flattening the folders would leave one photo.png for both; comparing the bytes shows that
    // each picture arrived under its own path.
    for (const char* file : {"a/photo.png", "b/photo.png"})
        QCOMPARE(TestFiles::readBytes(m_linkingLesson + QLatin1String(file)),
                 TestFiles::readBytes(m_linkingBook + '/' + QLatin1String(file)));
    const QString second = Strings::ReadTextFile(m_linkingLesson + PageFileName("Second"));
    // The size is that of the picture in folder a, 20 by 10. The one from folder b is written as
    // 30 by 15 in the check below, so each size comes from the file its reference names.
    QVERIFY(second.contains("var picture=\"a/photo.png width=20 height=10\""));
    QVERIFY2(second.contains("<IMG SRC=\\\"b/photo.png\\\" WIDTH=30 HEIGHT=15>"),
             qPrintable(second));
    // The lesson's own pages are not replaced by the book's files of those names.
    QVERIFY(Strings::ReadTextFile(m_linkingLesson + "index.html").contains("ORVA.lessonFrames"));
    // The book's folder has files named index.html and p_001.htm holding plain text. Finding the
    // lesson's own script in both shows that the exported pages won.
    QVERIFY(Strings::ReadTextFile(m_linkingLesson + "p_001.htm").contains("var title=\"First\""));
}

QTEST_MAIN(TestLessonExport)
#include "tst_lessonexport.moc"
