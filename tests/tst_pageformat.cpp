// The PAGE element: every page type written byte for byte, read back into the same record,
// the reader's tolerance of damaged and older pages, and the upgrades of older forms.
#include "book/BookManagerPage.h"
#include "book/TypeDefsModule.h"
#include "foundation/OADataClass.h"
#include "uitext/LanguageOA.h"

#include <QFile>
#include <QRandomGenerator>
#include <QtTest>

// Builds page records by hand, checks that BookManager writes them as the exact text of fixture
// files, and checks that the text reads back into an equal record. The builder functions supply
// the records, the data slots put them into table rows, and the metatype declaration here lets a
// row carry a whole record. Reader tests go the other way: they wrap a fragment in a PAGE start
// tag, parse it and compare the result with a record built through newPage. PageToText takes its
// record by reference and gives an unnamed page a name, so writing can change the record it is
// given. The language variables from initTestCase, player mode and the image size hook are shared
// between tests, so a test that switches one of the last two on has to see it switched off again.
Q_DECLARE_METATYPE(PageRecord)

namespace {

// Loads the expected text of one page. A missing file is not an error here: the returned message
// is compared with the written page, so the failed comparison itself names the absent fixture.
QString readFixture(const QString& name) {
    QFile file(QStringLiteral(ORVA_FIXTURES "/pages/") + name + QStringLiteral(".txt"));
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("(fixture %1 is missing)").arg(name);
    QString text = QString::fromUtf8(file.readAll());
    // Removes a single line end, the one a text editor puts at the end of a file. The blank that
    // PageToText writes after the closing PAGE tag has to stay, or no fixture would compare equal.
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    return text;
}

// A record as the reader leaves it before any element: the reader turns Shuffle on.
PageRecord newPage(const QString& name, const QString& type, const QString& style) {
    // Fields not set here keep the defaults of PageRecord, so a builder names just what differs.
    // Shuffle is the exception because the reader's starting value differs from the one a plain
    // PageRecord has to be given.
    PageRecord p;
    p.Name = name;
    p.Type = type;
    p.Style = style;
    p.Shuffle = true;
    return p;
}

// Fills one feedback cell, with b as the button and d as the detail. The cells lie in one flat
// list at 8 * b + d, so button 2 with detail 3 is slot 19. Leaving out nextPage stores an empty
// one, which also wipes a branch set earlier.
void setCell(PageRecord& p, int b, int d, const QString& text, const QString& grade,
             const QString& nextPage = QString()) {
    p.Cell(b, d).Text = text;
    p.Cell(b, d).Grade = grade;
    p.Cell(b, d).NextPage = nextPage;
}

// Stores values from slot 1 upwards, since slot 0 is not part of the counted list, and sets the
// count to match. It is a template because the slot lists have different lengths. Slots above the
// new count are not cleared, so filling a record with fewer values than before would leave old
// texts behind and make it differ from a freshly read one.
template <typename Slots> void fill(Slots& list, int& count, const QStringList& values) {
    count = values.size();
    for (int i = 0; i < values.size(); ++i)
        list[i + 1] = values.at(i);
}

// The texts are chosen for the trouble they can cause: quotes, ampersands and angle brackets that
// need escaping, a file name with a blank, backslashes in paths, and markup that has to stay
// markup. The two hot spots cover one with an alignment and one without.
PageRecord bookPage() {
    PageRecord p = newPage("Intro", "Book Page", "");
    p.NextPage = "Quiz";
    p.Scoring = "Totals";
    p.Text = "<P>Hello &amp; welcome</P>";
    p.Align = "LEFT";
    p.SoundFile = "media\\hello.mp3";
    p.SoundTranscript = "Say \"hi\" & <wave>";
    p.VideoFile = "clip.mp4";
    fill(p.Slides, p.SlideCount, {"s1.jpg", "s 2.jpg"});
    p.Toolbar.Mode = "CLEAR";
    p.Toolbar.Buttons.append({"Home", "jump://Contents", "_self"});
    p.Notes = "<P>note</P>";
    p.ReviewerNotes = "check";
    p.Script = "x = 1<BR />y = 2";
    p.PictureFile = "pics\\tree.gif";
    p.PictureDescription = "A tree & a \"house\"";
    p.ImageMap.AreaCount = 2;
    p.ImageMap.Areas[1] = {1, 2, 30, 40, "RIGHT", "jump://Quiz", "Door"};
    p.ImageMap.Areas[2] = {5, 6, 7, 8, "", "popup://Def", "NOADA"};
    return p;
}

PageRecord popupPage() {
    PageRecord p = newPage("Def", "Pop-up page", "INFO");
    p.Text = "<B>Definition</B>";
    return p;
}

// Sets the next page and its disabled flag together, which shows that disabling the jump does not
// lose the name of the target.
PageRecord realPlayerPage() {
    PageRecord p = newPage("Movie", "RealPlayer", "");
    p.NextPage = "Intro";
    p.NextPageDisabled = true;
    p.Text = "Watch";
    p.Align = "TOP";
    p.VideoFile = "m.rm";
    p.VideoEmbed = "<embed src=\"x\">";
    p.VideoAutoStart = true;
    return p;
}

// Style 0 and the disabled next page are what the writer puts on a topics page whatever the record
// says, so the record must hold these values to equal what is read back. The second subtopic has
// no caption and must still keep its target.
PageRecord topicsPage() {
    PageRecord p = newPage("Contents", "Topics", "0");
    p.NextPageDisabled = true;
    p.Text = "Sample";
    p.TopicsText = "<P>Pick one</P>";
    p.SubtopicCount = 2;
    p.Subtopics[1] = {"Fish & Chips", "Intro"};
    p.Subtopics[2] = {"", "Quiz"};
    return p;
}

// The first detail is empty on purpose while its feedback cell is filled. Cells are tied to
// details by number, so the empty entry has to survive a save for the feedback of Paris in cell
// 1,2 to stay with Paris.
PageRecord chooseListPage() {
    PageRecord p = newPage("Q1", "Multiple Choice", "Choose List");
    p.NextPage = "Q2";
    p.Scoring = "Totals;Unit 1";
    p.Text = "Capital?";
    fill(p.Buttons, p.ButtonCount, {"Choose"});
    fill(p.Details, p.DetailCount, {"", "Paris", "<I>Rome</I>"});
    p.Feedback = "General";
    setCell(p, 1, 1, "Empty?", "WRONG");
    setCell(p, 1, 2, "Yes", "RIGHT", "Q2");
    return p;
}

// Here the buttons are the choices, so the feedback varies by button and uses detail 1 throughout:
// cells 1,1 and 2,1.
PageRecord chooseButtonsPage() {
    PageRecord p = newPage("Q2", "Multiple Choice", "Choose Buttons");
    p.NextPage = "Contents";
    p.Scoring = "Totals";
    p.Text = "Is it?";
    p.Align = "AUTO";
    fill(p.Buttons, p.ButtonCount, {"Yes", "No & maybe"});
    setCell(p, 1, 1, "Good", "RIGHT");
    setCell(p, 2, 1, "Look again", "WRONG", "Intro");
    return p;
}

// Fills cells along both axes, three buttons for detail 1 and a second detail for button 1,
// including cells that hold a grade but no text. A grade alone is enough for a cell to be kept.
PageRecord multiButtonsPage() {
    PageRecord p = newPage("Q3", "Multiple Choice", "Choose MultiButtons");
    p.Text = "Rate";
    // A fourth button has no feedback cells of its own.
    fill(p.Buttons, p.ButtonCount, {"A", "B", "C", "D"});
    fill(p.Details, p.DetailCount, {"one", "two"});
    setCell(p, 1, 1, "r11", "RIGHT");
    setCell(p, 2, 1, "", "WRONG");
    setCell(p, 3, 1, "", "MAYBE");
    setCell(p, 1, 2, "", "INFO");
    return p;
}

// Checks are addressed as button, then detail. The empty hint between h1 and h3 must keep its
// place, or h3 would come back as the second hint.
PageRecord radioButtonsPage() {
    PageRecord p = newPage("Q4", "Multiple Choice", "Radio Buttons");
    p.Text = "Opinion";
    fill(p.Buttons, p.ButtonCount, {"Agree", "Neutral", "Disagree"});
    fill(p.Details, p.DetailCount, {"a", "b"});
    p.SetCheck(1, 1, true);
    p.SetCheck(3, 2, true);
    p.Right = {"Well done", "Next", ""};
    p.Wrong = {"No", "", ""};
    fill(p.Hints, p.HintCount, {"h1", "", "h3"});
    return p;
}

// Uses all 4 buttons and all 7 details, so the check at 4,7 falls in the last slot, 8 * 4 + 7 =
// 39. The checks are set from the highest to the lowest; as they are flags in fixed slots, the
// order of the calls leaves no trace in the record.
PageRecord checkBoxesPage() {
    PageRecord p = newPage("Q5", "Multiple Choice", "Check Boxes");
    p.NextPage = "Q6";
    p.NextPageDisabled = true;
    p.Text = "Tick";
    fill(p.Buttons, p.ButtonCount, {"1", "2", "3", "4"});
    fill(p.Details, p.DetailCount, {"c1", "c2", "c3", "c4", "c5", "c6", "c7"});
    p.SetCheck(4, 7, true);
    p.SetCheck(2, 3, true);
    p.SetCheck(1, 1, true);
    return p;
}

// Holds no button captions, yet uses the cells of buttons 1 and 2. Of the two details only p is
// graded RIGHT for button 1, so only 1,1 is checked.
PageRecord checkBoxesSetPage() {
    PageRecord p = newPage("Q6", "Multiple Choice", "Check Boxes Set");
    p.Text = "Which?";
    fill(p.Details, p.DetailCount, {"p", "q"});
    p.Right = {"All right", "Q7", ""};
    setCell(p, 1, 1, "yes p", "RIGHT");
    setCell(p, 2, 1, "no p", "WRONG");
    setCell(p, 1, 2, "yes q", "WRONG");
    // The reader sets each check from its cell's grade.
    p.SetCheck(1, 1, true);
    return p;
}

// Each item carries the number of its category: Dog & cat goes to 2, Land, and Bird to 1, Air,
// while Fish has 0 and belongs to none. Slot 0 of the categories holds the label of the item list
// and is not counted in CategoryCount.
PageRecord matchPage() {
    PageRecord p = newPage("Match", "Prioritize", "PMatch");
    p.Text = "Match them";
    p.ItemCount = 3;
    p.Items[1] = {"Dog & cat", 2};
    p.Items[2] = {"Bird", 1};
    p.Items[3] = {"Fish", 0};
    p.Categories[0] = "Animals";
    p.CategoryCount = 2;
    p.Categories[1] = "Air";
    p.Categories[2] = "Land";
    p.Right = {"Right!", "", ""};
    p.Wrong = {"Wrong", "Help", ""};
    fill(p.Hints, p.HintCount, {"Think"});
    return p;
}

// Counts two categories but names only the second, so the empty first one has to be written for
// Done to stay number 2. It is also the one builder that turns Shuffle off, which shows that the
// reader's starting value can be overridden by the text.
PageRecord dragPage() {
    PageRecord p = newPage("Drag", "Prioritize", "PDrag");
    p.Text = "Order";
    p.ItemCount = 2;
    p.Items[1] = {"First", 1};
    p.Items[2] = {"Second", 1};
    p.Categories[0] = "Steps";
    p.CategoryCount = 2;
    p.Categories[2] = "Done";
    p.Ordered = true;
    p.Shuffle = false;
    return p;
}

// An older style that the reader converts. It has no categories and no label for the items, so
// reading it triggers both the added category and the added label.
PageRecord orderPage() {
    PageRecord p = newPage("Steps", "Prioritize", "POrder");
    p.Text = "Sort";
    p.ItemCount = 3;
    p.Items[1] = {"a", 1};
    p.Items[2] = {"b", 0};
    p.Items[3] = {"c", 1};
    return p;
}

// What the reader makes of orderPage. The items keep their numbers: a and c with category 1 now
// belong to the new category Correct, and b with 0 to none. The log has one line for each change,
// joined by a carriage return and line feed, in the order in which the upgrades run.
PageRecord orderPageAfterUpgrade() {
    PageRecord p = orderPage();
    p.Style = "PDrag";
    p.Ordered = true;
    p.CategoryCount = 1;
    p.Categories[1] = "Correct";
    p.Categories[0] = "Items";
    p.ConversionLog = "Info: Converting Order style to Drag Drop with Order flag\r\n"
                      "Info: Defining Items category name for older Prioritize version";
    return p;
}

// The phrases an answer accepts are separated by line breaks in the record, though the written
// text has no line breaks at all; there the separator is {TAB}. The two answers differ in match
// style, 0 and 3, so both the default and a named style are covered.
PageRecord shortAnswerPage() {
    PageRecord p = newPage("Ask", "Text Entry", "Text Short Answer");
    p.Text = "Capital of France?";
    p.Align = "BOTTOM";
    p.AnswerCount = 2;
    p.Answers[1] = {{"Yes!", "RIGHT", "Next", ""}, 0, "Paris\r\nparis & co", "exact"};
    p.Answers[2] = {{"<B>Close</B>", "MAYBE", "", ""}, 3, "Par", ""};
    p.Wrong = {"Try again", "Help", ""};
    fill(p.Hints, p.HintCount, {"Eiffel"});
    return p;
}

// Sets slack words before the match but none after, so a mix-up of the two counts would show in
// the comparison.
PageRecord textSelectPage() {
    PageRecord p = newPage("Select", "Text Entry", "Text Select");
    p.Text = "Find the animal";
    p.InitialText = "<P>The cat sat.</P>";
    p.CorrectText = "cat";
    p.SlackWordsBefore = 1;
    p.Right = {"Found it", "", ""};
    p.Wrong = {"No", "", ""};
    return p;
}

PageRecord essayPage() {
    PageRecord p = newPage("Essay", "Text Entry", "Text Essay");
    p.Text = "Write";
    p.InitialText = "Start here";
    p.CorrectText = "<P>Model</P>";
    p.Feedback = "Thanks";
    fill(p.Hints, p.HintCount, {"a", "b"});
    return p;
}

// A negative lower bound checks that the sign survives, and the unnamed second slider checks that
// an empty entry still counts.
PageRecord numberSliderPage() {
    PageRecord p = newPage("Slide", "Slider", "Number");
    p.Text = "How fast?";
    p.Min = -5;
    p.Max = 100;
    fill(p.Sliders, p.SliderCount, {"Speed", ""});
    p.Feedback = "Thanks";
    return p;
}

// The phrases and the divisions have separate counts, 3 and 2 here, and the empty middle phrase
// must not pull the last one forward.
PageRecord textSliderPage() {
    PageRecord p = newPage("Mood", "Slider", "Text");
    p.Text = "Feeling?";
    fill(p.Phrases, p.PhraseCount, {"Low", "", "High & mighty"});
    fill(p.Sliders, p.SliderCount, {"Mood"});
    p.DivisionCount = 2;
    p.Divisions[1] = {"Sad", "WRONG", "Help", ""};
    p.Divisions[2] = {"Happy", "RIGHT", "", ""};
    return p;
}

// The phrases and pictures are growing lists, without the fixed slots and separate counts of the
// other page types, and their order is part of the record.
PageRecord hangmanPage() {
    PageRecord p = newPage("Hang", "GAME", "HANGMAN");
    p.Text = "Guess";
    p.Hangman.Topic = "Animals";
    p.Hangman.Phrases = {{"ELEPHANT", "Big"}, {"CAT", ""}};
    p.Hangman.Pictures = {{"hang0.gif", "Start"}, {"hang1.gif", ""}};
    return p;
}

// Has no page text. The second card has an empty question with an answer, which the reader must
// not take for an answer without a card.
PageRecord flashCardPage() {
    PageRecord p = newPage("Cards", "GAME", "FLASHCARD");
    p.FlashCards = {{"2 < 3?", "Yes & true"}, {"", "Empty question"}};
    return p;
}

// A game style without lists of its own writes its text only.
PageRecord otherGamePage() {
    PageRecord p = newPage("Play", "GAME", "MEMORY");
    p.Text = "Play";
    return p;
}

// Carries hangman and flash card data that its style does not use. The writer picks the lists by
// style, so reading the text back gives otherGamePage without them.
PageRecord otherGamePageWithLeftovers() {
    PageRecord p = otherGamePage();
    p.Hangman.Topic = "left from a hangman";
    p.FlashCards = {{"q", "a"}};
    return p;
}

PageRecord urlPage() {
    PageRecord p = newPage("Web", "URL", "");
    p.NextPage = "Intro";
    p.URL = "http://example.org/a?b=1&c=2";
    return p;
}

// Takes a copy because PageToText may write a name into the record, and a failure message must not
// change what is being compared. The log is added separately so that a difference in it can be
// seen.
QString describe(PageRecord page) {
    return BookManager::PageToText(page) + QStringLiteral("\nlog: ") + page.ConversionLog;
}

// Compares whole records, including the conversion log. QVERIFY2 returns from this helper and not
// from the calling test, so the caller goes on after a mismatch while the test counts as failed.
void verifySameRecord(const PageRecord& actual, const PageRecord& expected) {
    QVERIFY2(actual == expected,
             qPrintable(QStringLiteral("records differ\nactual:   %1\nexpected: %2")
                            .arg(describe(actual), describe(expected))));
}

// Wraps body elements in a PAGE start tag for reader tests.
QString pageText(const QString& type, const QString& style, const QString& body) {
    // The page ID is fixed to P, so expected records in these tests are built with that name. An
    // empty style still gives a STYLE attribute. The body goes in unescaped, as it is meant to
    // hold elements.
    return QStringLiteral("<PAGE ID=\"P\" TYPE=\"%1\" STYLE=\"%2\">%3</PAGE>")
        .arg(type, style, body);
}

// The rule that the reader has to keep for arbitrary input: a count stays between 0 and the number
// of slots of its list. Later code loops from 1 to the count, so a larger one would run past the
// slots. A new counted list needs a line here to be covered by the random test.
bool countsWithinSlots(const PageRecord& p) {
    const auto within = [](int count, int limit) { return count >= 0 && count <= limit; };
    return within(p.HintCount, PageRecord::MaxHints) &&
           within(p.ImageMap.AreaCount, ImageMapRecord::MaxAreas) &&
           within(p.SlideCount, PageRecord::MaxSlides) &&
           within(p.SubtopicCount, PageRecord::MaxSubtopics) &&
           within(p.SliderCount, PageRecord::MaxSliders) &&
           within(p.PhraseCount, PageRecord::MaxPhrases) &&
           within(p.DivisionCount, PageRecord::MaxDivisions) &&
           within(p.ItemCount, PageRecord::MaxItems) &&
           within(p.CategoryCount, PageRecord::MaxCategories) &&
           within(p.ButtonCount, PageRecord::MaxButtons) &&
           within(p.DetailCount, PageRecord::MaxDetails) &&
           within(p.AnswerCount, PageRecord::MaxAnswers);
}

} // namespace

// Qt Test calls the private slots by name: initTestCase runs first, and a slot ending in _data
// supplies the rows for the test of the same name, which then runs once for each row. A new test
// must be declared in this section to be run.
class TestPageFormat : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void writesEveryPageTypeAsGoldenText_data();
    void writesEveryPageTypeAsGoldenText();
    void emptyFirstChoiceKeepsItsFeedbackAfterReload();
    void emptyListItemsKeepTheirPlaces_data();
    void emptyListItemsKeepTheirPlaces();
    void topicsPageIgnoresItsNextPage();
    void fixedTypesAreWrittenFromTheirOwnName();
    void bookPageWithoutContentStillHasText();
    void hotSpotsWithoutPictureAreWritten();
    void buttonLoopStopsAtLastButtonWithCells();
    void unnamedPageIsNamedOnceAndKeepsTheName();
    void unknownTypeWritesNothing();
    void everyLineBreakBecomesABlank();
    void playerModeAddsSortNameAndPictureSize();
    void playerModeEndsWithItsScopeEvenOnError();

    void readsFeedbackCells_data();
    void readsFeedbackCells();
    void readsChecksInsideTheirSlots_data();
    void readsChecksInsideTheirSlots();
    void listsStopAtTheirLimits_data();
    void listsStopAtTheirLimits();
    void readsAnswerMatches_data();
    void readsAnswerMatches();
    void readsDamagedNumbersAsZero();
    void flashCardAnswerBeforeQuestionIsIgnored();
    void elementWithoutEndTagEndsReading();
    void textWithoutElementsGivesEmptyRecord();
    void elementNamesAreReadInAnyCase_data();
    void elementNamesAreReadInAnyCase();
    void toolbarButtonsAreNotAnswerButtons();
    void subtopicCaptionsSurviveRepeatedSaves();
    void legacyUrlPageKeepsItsAddress();

    void upgradesOlderPages_data();
    void upgradesOlderPages();

    void parsePageHeaderTakesFirstElement();
    void readPageHeaderSkipsToPageElement();
    void recordSlotsReadEmptyUntilWritten();

    void randomAndTruncatedLinesNeverFail();
};

// Sets the texts that the tests rely on: the word and date format that make up the name of an
// unnamed page, and the name of the category that the order upgrade adds. Without them those
// results would depend on whatever language happened to be loaded.
void TestPageFormat::initTestCase() {
    LanguageOA::SetLanguageVariable("Page", "Page");
    LanguageOA::SetLanguageVariable("DefaultCorrect", "Correct");
    LanguageOA::SetLanguageVariable("DateFormatNormalTime", "yyyy-mm-dd hh:nn:ss");
}

// Keeps the record to write apart from the record expected after reading, because they differ in
// two cases: a page that the reader upgrades, and a page with data that its style does not write.
void TestPageFormat::writesEveryPageTypeAsGoldenText_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<PageRecord>("page");
    QTest::addColumn<PageRecord>("expectedRead");

    // For the usual case, where reading has to give back exactly what was written. The fixture
    // name doubles as the row name, so a failure points to the file.
    const auto row = [](const char* fixture, const PageRecord& page) {
        QTest::newRow(fixture) << QString::fromLatin1(fixture) << page << page;
    };
    row("bookpage", bookPage());
    row("popup", popupPage());
    row("realplayer", realPlayerPage());
    row("topics", topicsPage());
    row("mc-choose-list", chooseListPage());
    row("mc-choose-buttons", chooseButtonsPage());
    row("mc-choose-multibuttons", multiButtonsPage());
    row("mc-radio-buttons", radioButtonsPage());
    row("mc-check-boxes", checkBoxesPage());
    row("mc-check-boxes-set", checkBoxesSetPage());
    row("prioritize-pmatch", matchPage());
    row("prioritize-pdrag", dragPage());
    QTest::newRow("prioritize-porder")
        << QStringLiteral("prioritize-porder") << orderPage() << orderPageAfterUpgrade();
    row("textentry-short-answer", shortAnswerPage());
    row("textentry-select", textSelectPage());
    row("textentry-essay", essayPage());
    row("slider-number", numberSliderPage());
    row("slider-text", textSliderPage());
    row("game-hangman", hangmanPage());
    row("game-flashcard", flashCardPage());
    QTest::newRow("game-other") << QStringLiteral("game-other") << otherGamePageWithLeftovers()
                                << otherGamePage();
    row("url-legacy", urlPage());
}

// Goes round twice. The first pass compares the text with the fixture and the record with the
// expected one; the second writes the record that was read and reads it again, which finds changes
// that would build up over repeated saves.
void TestPageFormat::writesEveryPageTypeAsGoldenText() {
    QFETCH(QString, fixture);
    QFETCH(PageRecord, page);
    QFETCH(PageRecord, expectedRead);

    const QString written = BookManager::PageToText(page);
    QCOMPARE(written, readFixture(fixture));

    const PageRecord read = BookManager::ParsePage(QString(), written);
    verifySameRecord(read, expectedRead);

    // The canonical form is stable: what was read writes the same text again (an upgraded
    // page writes its new form, which reads back unchanged).
    PageRecord again = read;
    const QString rewritten = BookManager::PageToText(again);
    if (expectedRead == page) QCOMPARE(rewritten, written);
    PageRecord reread = BookManager::ParsePage(QString(), rewritten);
    // The log describes a single reading, not the page. After the first pass an order page has
    // been turned into a drag page, so the second reading has nothing to report and the logs would
    // differ.
    reread.ConversionLog.clear();
    again.ConversionLog.clear();
    verifySameRecord(reread, again);
}

// Tests the link between details and cells by itself. If the empty first detail were dropped,
// Paris would move to slot 1 while its feedback stayed in cell 1,2, and the right answer would
// show the wrong reply.
void TestPageFormat::emptyFirstChoiceKeepsItsFeedbackAfterReload() {
    PageRecord page = chooseListPage();
    const PageRecord read = BookManager::ParsePage(QString(), BookManager::PageToText(page));
    QCOMPARE(read.DetailCount, 3);
    QCOMPARE(read.Details[1], QString());
    QCOMPARE(read.Details[2], QStringLiteral("Paris"));
    QCOMPARE(read.Cell(1, 2).Grade, QStringLiteral("RIGHT"));
    QCOMPARE(read.Cell(1, 2).Text, QStringLiteral("Yes"));
    QCOMPARE(read.Cell(1, 1).Text, QStringLiteral("Empty?"));
}

// Each row puts empty entries at the start, in the middle or at the end of a list. The last
// position matters too: an empty final entry can be recognised only by its element, as no later
// entry shows that it is missing.
void TestPageFormat::emptyListItemsKeepTheirPlaces_data() {
    QTest::addColumn<PageRecord>("page");

    PageRecord buttons = chooseButtonsPage();
    fill(buttons.Buttons, buttons.ButtonCount, {"", "No"});
    QTest::newRow("button caption") << buttons;

    PageRecord hints = essayPage();
    fill(hints.Hints, hints.HintCount, {"", "", "last"});
    QTest::newRow("hint") << hints;

    PageRecord categories = matchPage();
    // Clears the text but leaves CategoryCount at 2, so the category is empty and not removed.
    // Items that point to category 2 still mean Land.
    categories.Categories[1].clear();
    QTest::newRow("category") << categories;

    PageRecord phrases = textSliderPage();
    fill(phrases.Phrases, phrases.PhraseCount, {"", "Mid", ""});
    QTest::newRow("phrase") << phrases;

    PageRecord sliders = numberSliderPage();
    fill(sliders.Sliders, sliders.SliderCount, {"", "", "", "Fourth"});
    QTest::newRow("slider") << sliders;

    PageRecord cards = flashCardPage();
    // The middle card is empty on both sides and must still come back as a card, or Q3 would
    // become the second one.
    cards.FlashCards = {{"Q1", ""}, {"", ""}, {"Q3", "A3"}};
    QTest::newRow("flash card") << cards;
}

void TestPageFormat::emptyListItemsKeepTheirPlaces() {
    QFETCH(PageRecord, page);
    const PageRecord read = BookManager::ParsePage(QString(), BookManager::PageToText(page));
    verifySameRecord(read, page);
}

// Changes the three fields that a topics page does not take from the record. The result must equal
// the fixture made from the unchanged record, so the writer supplies these values itself.
void TestPageFormat::topicsPageIgnoresItsNextPage() {
    PageRecord page = topicsPage();
    page.Style = "whatever";
    page.NextPage = "Intro";
    page.NextPageDisabled = false;
    QCOMPARE(BookManager::PageToText(page), readFixture("topics"));
}

// A type in another spelling is still recognised, and the text gets the fixed spelling of the type
// instead of the one in the record.
void TestPageFormat::fixedTypesAreWrittenFromTheirOwnName() {
    PageRecord popup = popupPage();
    popup.Type = "POP-UP PAGE";
    QCOMPARE(BookManager::PageToText(popup), readFixture("popup"));

    // GAME and RealPlayer pages keep the type as the record spells it.
    PageRecord game = hangmanPage();
    game.Type = "Game";
    QVERIFY(BookManager::PageToText(game).startsWith(
        "<PAGE ID=\"Hang\" TYPE=\"Game\" STYLE=\"HANGMAN\" NEXTPAGEDISABLED=\"False\">"));
}

// The TEXT element is written even when it is empty, while the other empty fields and the empty
// style leave nothing. NEXTPAGEDISABLED appears in both states, so False is written out as well.
void TestPageFormat::bookPageWithoutContentStillHasText() {
    PageRecord page = newPage("Empty", "Book Page", "");
    QCOMPARE(BookManager::PageToText(page),
             QStringLiteral(
                 "<PAGE ID=\"Empty\" TYPE=\"Book Page\" NEXTPAGEDISABLED=\"False\"><TEXT></TEXT> "
                 "</PAGE> "));
}

// A map does not depend on a picture. Without one the PICTURE element is left out and the MAP
// element still follows, and reading it has to restore the same areas.
void TestPageFormat::hotSpotsWithoutPictureAreWritten() {
    PageRecord page = newPage("Map", "Book Page", "");
    page.ImageMap.AreaCount = 3;
    // Gives each area its own numbers, 1,1,11,11 for the first and 3,3,13,13 for the third, so a
    // swapped or repeated area would show.
    for (int i = 1; i <= 3; ++i)
        page.ImageMap.Areas[i] = {i, i, i + 10, i + 10, "", QStringLiteral("jump://P%1").arg(i),
                                  ""};
    const QString text = BookManager::PageToText(page);
    QVERIFY(!text.contains("<PICTURE"));
    QVERIFY(
        text.contains("<MAP><AREA TYPE=\"RECT\" BOUNDS=\"1,1,11,11\" HREF=\"jump://P1\"></AREA> "
                      "<AREA TYPE=\"RECT\" BOUNDS=\"2,2,12,12\" HREF=\"jump://P2\"></AREA> "
                      "<AREA TYPE=\"RECT\" BOUNDS=\"3,3,13,13\" HREF=\"jump://P3\"></AREA> "
                      "</MAP> "));
    QCOMPARE(BookManager::ParsePage(QString(), text).ImageMap, page.ImageMap);
}

// Cells exist for three buttons and seven details, so the writer must stop at button 3 although
// the count says 4. That gives 3 * 7 = 21 feedback elements, the empty ones included.
void TestPageFormat::buttonLoopStopsAtLastButtonWithCells() {
    // A Check Boxes page with four columns turned into a Choose List keeps four buttons.
    PageRecord page = checkBoxesPage();
    page.Style = "Choose List";
    page.DetailCount = 7;
    QString text;
    text = BookManager::PageToText(page);
    QVERIFY(text.contains("<FEEDBACK BUTTON=\"3\" DETAIL=\"7\"></FEEDBACK>"));
    QVERIFY(!text.contains("BUTTON=\"4\""));
    QCOMPARE(text.count("<FEEDBACK BUTTON="), 21);
}

// The name is made from the word Page and the current time, so it starts with "Page 2" from the
// year. PageToText stores it in the record, which is why the record is passed by reference and why
// a second save finds the page already named.
void TestPageFormat::unnamedPageIsNamedOnceAndKeepsTheName() {
    PageRecord page = newPage("", "Book Page", "");
    const QString first = BookManager::PageToText(page);
    QVERIFY2(page.Name.startsWith("Page 2"), qPrintable(page.Name));
    QVERIFY(first.startsWith(QStringLiteral("<PAGE ID=\"%1\"").arg(page.Name)));
    const QString name = page.Name;
    // The generated name is exact to the second. Waiting longer than one second makes sure that a
    // name made anew would differ from the first, so the comparison below cannot succeed by
    // chance.
    QTest::qSleep(1100);
    QCOMPARE(BookManager::PageToText(page), first);
    QCOMPARE(page.Name, name);
}

// The result is an empty text, not an exception and not a PAGE element without content, so a
// caller can recognise an unknown type by it.
void TestPageFormat::unknownTypeWritesNothing() {
    PageRecord page = newPage("X", "Crossword", "");
    QCOMPARE(BookManager::PageToText(page), QString());
}

// A page is written as one line. A carriage return with a line feed counts as one break and gives
// one blank, as does either character alone, so the four paragraphs end up with a single blank
// between them.
void TestPageFormat::everyLineBreakBecomesABlank() {
    PageRecord page = newPage("Lines", "Book Page", "");
    page.Text = "<P>a</P>\r\n<P>b</P>\n<P>c</P>\r<P>d</P>";
    const QString text = BookManager::PageToText(page);
    QVERIFY(!text.contains('\r'));
    QVERIFY(!text.contains('\n'));
    QVERIFY(text.contains("<TEXT><P>a</P> <P>b</P> <P>c</P> <P>d</P></TEXT> "));
}

// Player mode changes the text in two ways: a sort name with more blanks in front of the number,
// four instead of one for Page 7, and a picture with its size and a replacement file. The
// replacement is written with its blank as %20, while an ordinary save leaves the reference as it
// is.
void TestPageFormat::playerModeAddsSortNameAndPictureSize() {
    // Stands in for the code that measures real picture files. It reports a fixed size and
    // replaces a .swf file by a .gif, so both results can be told apart from the reference in the
    // record.
    BookManagerFormat2::SetImageSizeHook(
        [](const QString& reference, int& width, int& height, QString& substitute) {
            width = 120;
            height = 80;
            substitute = reference.endsWith(".swf") ? QStringLiteral("my anim.gif") : reference;
        });
    PageRecord page = newPage("Page 7", "Book Page", "");
    page.PictureFile = "my anim.swf";
    page.ImageMap.AreaCount = 1;
    page.ImageMap.Areas[1] = {0, 0, 5, 5, "", "jump://X", "spot"};

    QString player;
    {
        // The mode lasts as long as this object, so the inner block is needed for the ordinary
        // save below to run outside it.
        PlayerXMLModeScope scope;
        player = BookManager::PageToText(page);
    }
    QVERIFY(player.startsWith("<PAGE ID=\"Page 7\" TYPE=\"Book Page\" NEXTPAGEDISABLED=\"False\" "
                              "SORTNAME=\"Page    7\">"));
    QVERIFY(
        player.contains("<PICTURE SRC=\"my%20anim.gif\" WIDTH=\"120\" HEIGHT=\"80\"></PICTURE>"));

    // Outside the scope an ordinary save writes the reference as stored.
    const QString ordinary = BookManager::PageToText(page);
    QVERIFY(!ordinary.contains("SORTNAME"));
    QVERIFY(ordinary.contains("<PICTURE SRC=\"my anim.swf\"></PICTURE>"));

    // Without hot spots the player gets the plain picture too.
    page.ImageMap.AreaCount = 0;
    {
        PlayerXMLModeScope scope;
        QVERIFY(BookManager::PageToText(page).contains("<PICTURE SRC=\"my anim.swf\"></PICTURE>"));
    }
    // The hook belongs to the class and not to this test, so it is taken out again before other
    // tests write pictures.
    BookManagerFormat2::SetImageSizeHook(nullptr);
}

// Scopes can be nested: the end of the inner one must bring back the state it found, which is on,
// and not simply switch the mode off. The exception then leaves the outer scope early, and its
// destructor has to end the mode all the same.
void TestPageFormat::playerModeEndsWithItsScopeEvenOnError() {
    try {
        PlayerXMLModeScope outer;
        {
            PlayerXMLModeScope inner;
            QVERIFY(gPlayerXMLMode);
        }
        QVERIFY(gPlayerXMLMode);
        throw OrvaError(5, "export failed");
    } catch (const OrvaError&) {
    }
    QVERIFY(!gPlayerXMLMode);
}

// A missing or zero number counts as 1 if the other one is given, so DETAIL 3 alone is slot 8 * 1
// + 3 = 11 and BUTTON 3 alone is 8 * 3 + 1 = 25. If both are zero the text is the general
// feedback. A number outside the cells drops the feedback.
void TestPageFormat::readsFeedbackCells_data() {
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<int>("cell"); // 0 = the general feedback, -1 = nowhere

    QTest::newRow("button and detail") << " BUTTON=\"2\" DETAIL=\"3\"" << 19;
    QTest::newRow("detail alone means button 1") << " DETAIL=\"3\"" << 11;
    QTest::newRow("button alone means detail 1") << " BUTTON=\"3\"" << 25;
    QTest::newRow("neither is the general feedback") << "" << 0;
    QTest::newRow("zeros are the general feedback") << " BUTTON=\"0\" DETAIL=\"0\"" << 0;
    QTest::newRow("not numbers count as 0") << " BUTTON=\"x\" DETAIL=\"2\"" << 10;
    QTest::newRow("fourth button has no cells") << " BUTTON=\"4\" DETAIL=\"1\"" << -1;
    // Without a check of the detail on its own, button 1 with detail 9 would give 8 + 9 = 17, a
    // valid slot that belongs to button 2 with detail 1. A check of the final slot number alone
    // would not notice this.
    QTest::newRow("eighth detail would overwrite a neighbour")
        << " BUTTON=\"1\" DETAIL=\"9\"" << -1;
    QTest::newRow("negative detail") << " BUTTON=\"1\" DETAIL=\"-1\"" << -1;
    QTest::newRow("huge button is not button 1") << " BUTTON=\"99999999999\" DETAIL=\"1\"" << -1;
    // Cut down to 16 bits, 65537 would become 1 and the feedback would land in the first button's
    // cell. The range must therefore be checked before the number is narrowed.
    QTest::newRow("button beyond 16 bits") << " BUTTON=\"65537\" DETAIL=\"1\"" << -1;
    // Text that is not a number counts as 0 and falls back to 1, but a number that is too large is
    // out of range. The two cases must stay apart, or this feedback would go to detail 1.
    QTest::newRow("detail beyond 64 bits") << " DETAIL=\"1e30\"" << -1;
}

// The expected record is a new page with at most one field changed, so feedback stored in a second
// place fails as well. For the general feedback only the text is kept; the grade and next page
// have no field there.
void TestPageFormat::readsFeedbackCells() {
    QFETCH(QString, attributes);
    QFETCH(int, cell);
    const QString body =
        QStringLiteral("<FEEDBACK%1 GRADE=\"RIGHT\" NEXTPAGE=\"N\">fb</FEEDBACK>").arg(attributes);
    const PageRecord page =
        BookManager::ParsePage(QString(), pageText("Multiple Choice", "Choose List", body));
    PageRecord expected = newPage("P", "Multiple Choice", "Choose List");
    if (cell == 0)
        expected.Feedback = "fb";
    else if (cell > 0)
        expected.FeedbackCells[cell] = {"fb", "RIGHT", "N", ""};
    verifySameRecord(page, expected);
}

// A pair is written as detail, then button, the reverse of the arguments of SetCheck. So 3-2 means
// button 2 with detail 3, slot 8 * 2 + 3 = 19, and 7-4 is the last slot, 39.
void TestPageFormat::readsChecksInsideTheirSlots_data() {
    QTest::addColumn<QString>("checks");
    QTest::addColumn<QList<int>>("setCells");

    QTest::newRow("pairs") << "1-1,3-2,7-4" << QList<int>{9, 19, 39};
    // Only 2-1 is inside the ranges and gives slot 10. The pair 8-1 shows why each number is
    // checked by itself: 8 * 1 + 8 = 16 is inside the list but belongs to the row of button 2.
    QTest::newRow("out of range pairs ignored") << "99-9,1-5,8-1,0-1,-1-1,2-1" << QList<int>{10};
    // A part that cannot be read is skipped and does not end the list, so the valid pair at the
    // end still counts.
    QTest::newRow("garbage") << "x,,-,1-,-2,1-1" << QList<int>{9};
    QTest::newRow("empty") << "" << QList<int>{};
}

void TestPageFormat::readsChecksInsideTheirSlots() {
    QFETCH(QString, checks);
    QFETCH(QList<int>, setCells);
    const QString body =
        QStringLiteral("<BUTTON>a</BUTTON> <DETAIL>d</DETAIL> <CHECKS>%1</CHECKS>").arg(checks);
    const PageRecord page =
        BookManager::ParsePage(QString(), pageText("Multiple Choice", "Check Boxes", body));
    // Looks at all 40 slots, also those that belong to no button or detail, so a check stored in a
    // wrong place is found.
    for (int i = 0; i <= 39; ++i)
        QVERIFY2(page.Checks[i] == setCells.contains(i), qPrintable(QString::number(i)));
}

// The at sign marks where the repeated element goes for lists that sit inside another element. The
// others stand directly in the page body and are repeated as they are.
void TestPageFormat::listsStopAtTheirLimits_data() {
    QTest::addColumn<QString>("element");
    QTest::addColumn<int>("limit");

    QTest::newRow("hints") << "<HINT>h</HINT>" << 3;
    QTest::newRow("hot spots") << "<MAP>@</MAP>" << 25;
    QTest::newRow("answers") << "<ANSWER GRADE=\"RIGHT\">a</ANSWER>" << 18;
    QTest::newRow("buttons") << "<BUTTON>b</BUTTON>" << 4;
    QTest::newRow("details") << "<DETAIL>d</DETAIL>" << 7;
    QTest::newRow("items") << "<ITEM CATEGORY=\"1\">i</ITEM>" << 12;
    QTest::newRow("categories") << "<CATEGORY>c</CATEGORY>" << 12;
    QTest::newRow("subtopics") << "<SUBTOPIC HREF=\"x\">s</SUBTOPIC>" << 18;
    QTest::newRow("sliders") << "<SLIDER>s</SLIDER>" << 4;
    QTest::newRow("phrases") << "<PHRASE>p</PHRASE>" << 6;
    QTest::newRow("divisions") << "<DIVISION>d</DIVISION>" << 6;
    QTest::newRow("slides") << "<ANIMATIONS>@</ANIMATIONS>" << 6;
}

// Writes three elements more than the list can hold and expects the count to stop at the limit.
// The page type has no influence: the reader accepts these elements on a PMatch page even where
// such a page does not use them.
void TestPageFormat::listsStopAtTheirLimits() {
    QFETCH(QString, element);
    QFETCH(int, limit);
    QString body;
    const int written = limit + 3;
    if (element.contains('@')) {
        const QString inner = element.startsWith("<MAP>")
                                  ? QStringLiteral("<AREA BOUNDS=\"1,2,3,4\">a</AREA>")
                                  : QStringLiteral("<SLIDE SRC=\"s.gif\"></SLIDE>");
        body = QString(element).replace('@', inner.repeated(written));
    } else {
        body = element.repeated(written);
    }
    const PageRecord p = BookManager::ParsePage(QString(), pageText("Prioritize", "PMatch", body));
    const QList<int> counts{p.HintCount,   p.ImageMap.AreaCount, p.AnswerCount,   p.ButtonCount,
                            p.DetailCount, p.ItemCount,          p.CategoryCount, p.SubtopicCount,
                            p.SliderCount, p.PhraseCount,        p.DivisionCount, p.SlideCount};
    // One count must equal the limit and the other eleven must be 0. This shows that the surplus
    // elements were dropped without spilling into a neighbouring list, and it works for each row
    // without naming the count that the row is about.
    QCOMPARE(counts.count(limit), 1);
    QVERIFY(counts.count(0) == counts.size() - 1);
}

// The separator {TAB} is accepted in either case and becomes a line break in the record. The older
// form repeats the MATCH attribute, and its values are collected in order. Names of match styles,
// in contrast, must agree in case, and an unknown name gives style 0.
void TestPageFormat::readsAnswerMatches_data() {
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<QString>("matches");
    QTest::addColumn<int>("matchStyle");

    QTest::newRow("MATCHES with {TAB}")
        << " MATCHSTYLE=\"MatchContainsAll\" MATCHES=\"one{TAB}two\""
        << "one\r\ntwo" << 2;
    QTest::newRow("{tab} in lower case") << " MATCHES=\"one{tab}two\""
                                         << "one\r\ntwo" << 0;
    QTest::newRow("older MATCH attributes")
        << " MATCH=\"one\" MATCHSTYLE=\"MatchContainsNone\" MATCH=\"two\""
        << "one\r\ntwo" << 4;
    QTest::newRow("empty MATCHES falls back to MATCH") << " MATCHES=\"\" MATCH=\"only\""
                                                       << "only" << 0;
    QTest::newRow("unknown match style") << " MATCHSTYLE=\"MatchFuzzy\" MATCHES=\"x\""
                                         << "x" << 0;
    QTest::newRow("match style compared with case")
        << " MATCHSTYLE=\"matchcontainsany\" MATCHES=\"x\""
        << "x" << 0;
    QTest::newRow("escaped phrase") << " MATCHES=\"Fish &amp; Chips\""
                                    << "Fish & Chips" << 0;
}

void TestPageFormat::readsAnswerMatches() {
    QFETCH(QString, attributes);
    QFETCH(QString, matches);
    QFETCH(int, matchStyle);
    const QString body = QStringLiteral("<ANSWER%1>r</ANSWER>").arg(attributes);
    const PageRecord p =
        BookManager::ParsePage(QString(), pageText("Text Entry", "Text Short Answer", body));
    QCOMPARE(p.AnswerCount, 1);
    QCOMPARE(p.Answers[1].Matches, matches);
    QCOMPARE(p.Answers[1].MatchStyle, matchStyle);
}

// One damaged value must not affect its neighbours. The parts of BOUNDS are taken by position, so
// "a,5,,9" gives 0, 5, 0 and 9, and missing parts at the end count as 0. Blanks around a number
// are ignored.
void TestPageFormat::readsDamagedNumbersAsZero() {
    const QString body =
        "<MIN>abc</MIN> <MAX> 42 </MAX> <SLACKWORDSBEFORE>70000</SLACKWORDSBEFORE> "
        "<SLACKWORDSAFTER>2.5</SLACKWORDSAFTER> "
        "<MAP><AREA BOUNDS=\"1,2\">x</AREA> <AREA BOUNDS=\"a,5,,9\">y</AREA> </MAP> "
        "<ITEM CATEGORY=\"two\">i</ITEM>";
    const PageRecord p = BookManager::ParsePage(QString(), pageText("Slider", "Number", body));
    QCOMPARE(p.Min, 0);
    QCOMPARE(p.Max, 42);
    QCOMPARE(p.SlackWordsBefore, 0); // beyond a 16-bit count
    QCOMPARE(p.SlackWordsAfter, 2);  // halves round to even
    QCOMPARE(p.ImageMap.AreaCount, 2);
    QCOMPARE(p.ImageMap.Areas[1], (HotSpotRecord{1, 2, 0, 0, "", "", "x"}));
    QCOMPARE(p.ImageMap.Areas[2], (HotSpotRecord{0, 5, 0, 9, "", "", "y"}));
    QCOMPARE(p.Items[1].Category, 0);
}

// A question opens a card and an answer belongs to the card opened last. The first answer has no
// card yet and is dropped; the later two belong to the same card, and the second replaces the
// first.
void TestPageFormat::flashCardAnswerBeforeQuestionIsIgnored() {
    const QString body = "<FLASHCARD><ANSWER>orphan</ANSWER> <QUESTION>Q &amp; A</QUESTION> "
                         "<ANSWER>first</ANSWER> <ANSWER>second</ANSWER> </FLASHCARD>";
    const PageRecord p = BookManager::ParsePage(QString(), pageText("GAME", "FLASHCARD", body));
    QCOMPARE(p.FlashCards.size(), 1);
    QCOMPARE(p.FlashCards[0], (FlashCardRecord{"Q & A", "second"}));
}

// Without its end tag an element has no known end, so the reader stops there and keeps what it has
// read so far. The hint inside the open NOTES is therefore lost, while the question and hint
// before it remain.
void TestPageFormat::elementWithoutEndTagEndsReading() {
    const QString text =
        "<PAGE ID=\"Cut\" TYPE=\"Prioritize\" STYLE=\"POrder\"><QUESTION>q</QUESTION> "
        "<HINT>kept</HINT> <NOTES>never closed <HINT>lost</HINT></PAGE>";
    const PageRecord p = BookManager::ParsePage(QString(), text);
    QCOMPARE(p.Text, QStringLiteral("q"));
    QCOMPARE(p.HintCount, 1);
    QCOMPARE(p.Hints[1], QStringLiteral("kept"));
    QVERIFY(p.Notes.isEmpty());
    // The upgrades still run.
    QCOMPARE(p.Style, QStringLiteral("PDrag"));

    // When the PAGE element itself is not closed, its attributes are still read but its body is
    // not, which leaves the name and an empty text.
    const PageRecord unclosedPage =
        BookManager::ParsePage(QString(), "<PAGE ID=\"Open\" TYPE=\"Book Page\"><TEXT>t</TEXT>");
    QCOMPARE(unclosedPage.Name, QStringLiteral("Open"));
    QCOMPARE(unclosedPage.Text, QString());

    // Here the start tag of NOTES is broken, as it runs into the end of the page. The text before
    // it is kept.
    const PageRecord damaged =
        BookManager::ParsePage(QString(), pageText("Book Page", "", "<TEXT>t</TEXT> <NOTES"));
    QCOMPARE(damaged.Text, QStringLiteral("t"));
}

// The expected record has Shuffle on, so it equals what newPage gives for empty names and not a
// plain PageRecord.
void TestPageFormat::textWithoutElementsGivesEmptyRecord() {
    const QStringList texts{"", "just words", "< not a tag", "<!-- comment -->"};
    for (const QString& text : texts) {
        const PageRecord p = BookManager::ParsePage(QString(), text);
        verifySameRecord(p, newPage("", "", ""));
    }
}

// A name must match from its first to its last character, so both TEX and TEXTS are unknown. The
// rows for the longest, the alphabetically last and an overlong name lie at the edges of a lookup,
// where a wrong bound would show first.
void TestPageFormat::elementNamesAreReadInAnyCase_data() {
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QString>("wrong");
    QTest::newRow("upper case") << "TEXT"
                                << "body"
                                << ""
                                << "";
    QTest::newRow("lower case") << "text"
                                << "body"
                                << ""
                                << "";
    QTest::newRow("mixed case, second name") << "QuEsTiOn"
                                             << "body"
                                             << ""
                                             << "";
    QTest::newRow("longest name") << "notesReviewer"
                                  << ""
                                  << "body"
                                  << "";
    QTest::newRow("last name in order") << "wrong"
                                        << ""
                                        << ""
                                        << "body";
    QTest::newRow("a known name and more") << "TEXTS"
                                           << ""
                                           << ""
                                           << "";
    QTest::newRow("the front of a known name") << "TEX"
                                               << ""
                                               << ""
                                               << "";
    QTest::newRow("longer than any name") << "TEXTTEXTTEXTTEXTTEXTTEXTTEXT"
                                          << ""
                                          << ""
                                          << "";
    // Ignoring case must not go as far as ignoring accents, so this name stays unknown.
    QTest::newRow("accented look-alike") << QString::fromUtf8("T\u00c9XT") << ""
                                         << ""
                                         << "";
}

// The same body goes into each tag, and three fields are compared, so a row shows both that the
// right field was filled and that the other two stayed empty. The notes column stands for the
// reviewer's notes.
void TestPageFormat::elementNamesAreReadInAnyCase() {
    QFETCH(QString, tag);
    QFETCH(QString, text);
    QFETCH(QString, notes);
    QFETCH(QString, wrong);
    const QString body = QStringLiteral("<%1>body</%1>").arg(tag);
    const PageRecord p =
        BookManager::ParsePage(QString(), pageText("Multiple Choice", "Radio Buttons", body));
    QCOMPARE(p.Text, text);
    QCOMPARE(p.ReviewerNotes, notes);
    QCOMPARE(p.Wrong.Text, wrong);
}

// BUTTON has two meanings, depending on where it stands. Those inside TOOLBAR go to the toolbar's
// own list and must not raise ButtonCount, or the page would gain two answers without a caption.
void TestPageFormat::toolbarButtonsAreNotAnswerButtons() {
    const QString body = "<BUTTON>Yes</BUTTON> <TOOLBAR MODE=\"CLEAR\"><BUTTON NAME=\"Home\" "
                         "HREF=\"jump://Contents\"></BUTTON> <BUTTON NAME=\"Help\"></BUTTON> "
                         "</TOOLBAR>";
    const PageRecord p =
        BookManager::ParsePage(QString(), pageText("Multiple Choice", "Choose Buttons", body));
    QCOMPARE(p.ButtonCount, 1);
    QCOMPARE(p.Toolbar.Mode, QStringLiteral("CLEAR"));
    QCOMPARE(p.Toolbar.Buttons.size(), 2);
    QCOMPARE(p.Toolbar.Buttons[0], (ToolbarButtonRecord{"Home", "jump://Contents", ""}));
}

// The caption mixes an escaped ampersand, a tag and a bare ampersand. If saving escaped once more
// than loading undoes, &amp; would grow with each round, so three rounds make even a small
// imbalance visible.
void TestPageFormat::subtopicCaptionsSurviveRepeatedSaves() {
    PageRecord page = topicsPage();
    page.Subtopics[1].Caption = "Salt &amp; Pepper <b>&</b>";
    const QString caption = page.Subtopics[1].Caption;
    for (int round = 0; round < 3; ++round)
        page = BookManager::ParsePage(QString(), BookManager::PageToText(page));
    QCOMPARE(page.Subtopics[1].Caption, caption);
}

// The address is unescaped when read and escaped again when written. The text comes back as
// stored, apart from the blank that follows a written page, and the page gains neither a STYLE nor
// a NEXTPAGEDISABLED attribute.
void TestPageFormat::legacyUrlPageKeepsItsAddress() {
    const QString stored =
        "<PAGE TYPE=\"URL\" ID=\"Web\" HREF=\"http://x.org/?a=1&amp;b=2\"></PAGE>";
    PageRecord p = BookManager::ParsePage(QString(), stored);
    QCOMPARE(p.URL, QStringLiteral("http://x.org/?a=1&b=2"));
    QCOMPARE(BookManager::PageToText(p), stored + QLatin1Char(' '));
}

void TestPageFormat::upgradesOlderPages_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<PageRecord>("expected");

    {
        PageRecord e = newPage("P", "Prioritize", "PDrag");
        e.Ordered = true;
        e.CategoryCount = 1;
        e.Categories[1] = "Correct";
        e.Categories[0] = "Things";
        e.ConversionLog = "Info: Converting Order style to Drag Drop with Order flag";
        QTest::newRow("order style becomes drag with order flag")
            << pageText("Prioritize", "porder", "<ITEMS>Things</ITEMS>") << e;
    }
    {
        PageRecord e = newPage("P", "Prioritize", "PDrag");
        e.Ordered = true;
        e.CategoryCount = 1;
        e.Categories[1] = "Mine";
        e.Categories[0] = "Things";
        e.ConversionLog = "Info: Converting Order style to Drag Drop with Order flag";
        QTest::newRow("order style keeps its categories")
            << pageText("Prioritize", "POrder", "<ITEMS>Things</ITEMS> <CATEGORY>Mine</CATEGORY>")
            << e;
    }
    {
        PageRecord e = newPage("P", "Multiple Choice", "Check Boxes Set");
        e.DetailCount = 3;
        e.Details[1] = "a";
        e.Details[2] = "b";
        e.Details[3] = "c";
        e.Cell(1, 1).Grade = "WRONG";
        e.Cell(1, 2).Grade = "right";
        e.SetCheck(1, 2, true);
        QTest::newRow("check boxes set takes its checks from the grades")
            << pageText("Multiple Choice", "Check Boxes Set",
                        "<DETAIL>a</DETAIL> <DETAIL>b</DETAIL> <DETAIL>c</DETAIL> "
                        "<CHECKS>1-1,3-1</CHECKS> <FEEDBACK BUTTON=\"1\" DETAIL=\"1\" "
                        "GRADE=\"WRONG\"></FEEDBACK> <FEEDBACK BUTTON=\"1\" DETAIL=\"2\" "
                        "GRADE=\"right\"></FEEDBACK>")
            << e;
    }
    {
        PageRecord e = newPage("P", "Multiple Choice", "Choose MultiButtons");
        e.ButtonCount = 2;
        e.DetailCount = 1;
        e.Details[1] = "d";
        e.Cell(1, 1).Grade = "RIGHT";
        e.ConversionLog = "Warning: Cruft from MC to MCSet Branch\r\n"
                          "Warning: Cruft from MC to MCSet Branch";
        QTest::newRow("multi buttons lose their branches")
            << pageText(
                   "Multiple Choice", "Choose MultiButtons",
                   "<BUTTON></BUTTON> <BUTTON></BUTTON> <DETAIL>d</DETAIL> "
                   "<FEEDBACK BUTTON=\"1\" DETAIL=\"1\" GRADE=\"RIGHT\" NEXTPAGE=\"A\">"
                   "</FEEDBACK> <FEEDBACK BUTTON=\"2\" DETAIL=\"1\" NEXTPAGE=\"B\"></FEEDBACK>")
            << e;
    }
    {
        PageRecord e = newPage("P", "Prioritize", "PMatch");
        e.Categories[0] = "Items";
        e.ConversionLog = "Info: Defining Items category name for older Prioritize version";
        QTest::newRow("prioritize gets an items label")
            << pageText("Prioritize", "PMatch", "") << e;
    }
    {
        PageRecord e = newPage("P", "Slider", "choose buttons");
        e.Details[1] = "<B>left over</B>";
        e.Details[2] = "x";
        e.ConversionLog = "Info: Button type has >0 details, probably from page type conversion. "
                          "Info: Detail(1)=<B>left over</B>";
        QTest::newRow("choose buttons drops its details, whatever the type")
            << pageText("Slider", "choose buttons",
                        "<DETAIL><B>left over</B></DETAIL> <DETAIL>x</DETAIL>")
            << e;
    }
    {
        PageRecord e = newPage("P", "Multiple Choice", "Check Boxes Set");
        e.ConversionLog = "Warning: Next page was disabled for Check Boxes Set. This is not "
                          "allowed.";
        QTest::newRow("check boxes set may not disable its next page")
            << QStringLiteral("<PAGE ID=\"P\" TYPE=\"Multiple Choice\" STYLE=\"Check Boxes Set\" "
                              "NEXTPAGEDISABLED=\"yes\"></PAGE>")
            << e;
    }
}

void TestPageFormat::upgradesOlderPages() {
    QFETCH(QString, text);
    QFETCH(PageRecord, expected);
    const PageRecord page = BookManager::ParsePage(QString(), text);
    verifySameRecord(page, expected);
}

// Takes the first element whatever its name is, so INFO is used and the later PAGE is not. The
// text in front of it is skipped.
void TestPageFormat::parsePageHeaderTakesFirstElement() {
    OADataClass scanner("x <INFO ID=\"A &amp; B\" TYPE=\"T\" STYLE=\"S\" NEXTPAGE=\"N\" "
                        "NEXTPAGEDISABLED=\"TRUE\" SCORING=\"Totals\"><HINT>h</HINT></INFO> "
                        "<PAGE ID=\"Later\"></PAGE>");
    QString name, type, style, nextPage, scoring;
    bool disabled = false;
    BookManagerFormat2::ParsePageHeader(scanner, name, type, style, nextPage, disabled, scoring);
    QCOMPARE(QStringList({name, type, style, nextPage, scoring}),
             QStringList({"A & B", "T", "S", "N", "Totals"}));
    QVERIFY(disabled);
    // Afterwards the scanner holds just the content of that element, which lets a caller go on to
    // read the body from the same scanner.
    QCOMPARE(scanner.Data(), QStringLiteral("<HINT>h</HINT>"));
}

// Unlike ParsePageHeader it passes over other elements until it finds a PAGE, in any case, and it
// does not report the disabled flag.
void TestPageFormat::readPageHeaderSkipsToPageElement() {
    OADataClass scanner("<NOTE ID=\"no\"></NOTE> <page ID=\"Yes\" TYPE=\"Book Page\" STYLE=\"s\" "
                        "NEXTPAGE=\"n\" SCORING=\"c\"></page>");
    QString name, type, style, nextPage, scoring;
    BookManagerFormat2::ReadPageHeader(scanner, name, type, style, nextPage, scoring);
    QCOMPARE(QStringList({name, type, style, nextPage, scoring}),
             QStringList({"Yes", "Book Page", "s", "n", "c"}));

    OADataClass none("<NOTE ID=\"no\"></NOTE>");
    // The variables still hold the values of the first call. The name must come back empty, or a
    // caller would take the old page for the one it looked for.
    BookManagerFormat2::ReadPageHeader(none, name, type, style, nextPage, scoring);
    QCOMPARE(name, QString());
}

// Checks no particular result, only that reading keeps its counts within the slots and that
// reading and writing return without an exception, which would fail the test.
void TestPageFormat::randomAndTruncatedLinesNeverFail() {
    QStringList samples;
    const char* fixtures[] = {"bookpage",          "mc-choose-list",         "mc-check-boxes",
                              "prioritize-porder", "textentry-short-answer", "slider-text",
                              "game-hangman",      "game-flashcard"};
    for (const char* name : fixtures)
        samples << readFixture(name);

    // The fixed seed makes each run use the same edits, so a failure can be repeated.
    QRandomGenerator random(20261216);
    const QString alphabet = "<>/=\" &;ABCDEFGHIKLMNOPQRSTUVWXY0123456789,-{}\r\n";
    for (const QString& sample : samples) {
        // Every truncation of a real page.
        for (int cut = 0; cut <= sample.size(); ++cut) {
            QVERIFY(countsWithinSlots(BookManager::ParsePage(QString(), sample.left(cut))));
        }
        // Random edits of a real page: characters dropped, doubled or replaced.
        for (int round = 0; round < 300; ++round) {
            QString text = sample;
            // Gives 1 to 8 edits. The loop also stops once the text is empty, because there is
            // then no position left to choose.
            const int edits = 1 + random.bounded(8);
            for (int e = 0; e < edits && !text.isEmpty(); ++e) {
                const int at = random.bounded(text.size());
                switch (random.bounded(3)) {
                case 0:
                    text.remove(at, 1 + random.bounded(10));
                    break;
                case 1:
                    text.insert(at, text.mid(at, 1 + random.bounded(20)));
                    break;
                default:
                    text[at] = alphabet.at(random.bounded(alphabet.size()));
                }
            }
            PageRecord page = BookManager::ParsePage(QString(), text);
            QVERIFY(countsWithinSlots(page));
            // The result is not looked at. The call matters because the writer loops over the
            // counts and lists that the damaged text produced.
            BookManager::PageToText(page);
        }
    }
    // Pure noise.
    for (int round = 0; round < 500; ++round) {
        QString text;
        const int length = random.bounded(200);
        for (int i = 0; i < length; ++i)
            text += alphabet.at(random.bounded(alphabet.size()));
        PageRecord page =
            BookManager::ParsePage(QString(), "<PAGE TYPE=\"Multiple Choice\">" + text);
        QVERIFY(countsWithinSlots(page));
        BookManager::PageToText(page);
    }
}

// Unwritten slots read as empty, slot numbers outside a list raise error 9 for reading and writing
// alike, and two records are equal if their values are, no matter which slots were ever written.
void TestPageFormat::recordSlotsReadEmptyUntilWritten() {
    PageRecord fresh;
    // Reads through a const reference, which selects the access that cannot change the record, so
    // the comparison with a new record further down is not affected by these reads.
    const PageRecord& unwritten = fresh;
    QCOMPARE(unwritten.Hints[1], QString());
    QCOMPARE(unwritten.ImageMap.Areas[25].Left, 0);
    QVERIFY(!unwritten.Check(4, 7));
    // Hints has slots 1 to 3, so 0 and 4 are the nearest numbers on either side.
    for (int outside : {0, 4}) {
        try {
            (void)unwritten.Hints[outside];
            QFAIL("a slot outside the list was read");
        } catch (const OrvaError& e) {
            QCOMPARE(e.number(), 9);
        }
        try {
            fresh.Hints[outside] = QStringLiteral("x");
            QFAIL("a slot outside the list was written");
        } catch (const OrvaError& e) {
            QCOMPARE(e.number(), 9);
        }
    }
    // The refused writes must leave no trace, so the record still equals a new one.
    QVERIFY(fresh == PageRecord());

    // Slots written and set back to their empty values equal slots never written.
    PageRecord cleared;
    cleared.Cell(2, 3).Grade = QStringLiteral("Right");
    cleared.SetCheck(1, 1, true);
    QVERIFY(cleared != PageRecord());
    cleared.Cell(2, 3).Grade.clear();
    cleared.SetCheck(1, 1, false);
    QVERIFY(cleared == PageRecord());
    // Compared in both directions because only one side has had slots written. An equality that
    // went through the slots of its left side alone could pass one way and fail the other.
    QVERIFY(PageRecord() == cleared);

    // Copies own their slots; a moved record keeps them.
    PageRecord original;
    original.Answers[18].Comment = QStringLiteral("last");
    PageRecord copy = original;
    copy.Answers[18].Comment = QStringLiteral("changed");
    // This item was never written in the original, so the test covers a slot that is new in the
    // copy as well as one that both records have.
    copy.Items[1].Text = QStringLiteral("only in the copy");
    QCOMPARE(original.Answers[18].Comment, QStringLiteral("last"));
    // Reads through const access for the same reason as above: looking at the slot should not
    // count as writing it.
    QCOMPARE(std::as_const(original).Items[1].Text, QString());
    original = copy;
    QCOMPARE(original.Items[1].Text, QStringLiteral("only in the copy"));
    const PageRecord moved = std::move(copy);
    // The moved record is compared with original, which was assigned from the same copy before the
    // move. The emptied source is not used again.
    QCOMPARE(moved.Answers[18].Comment, QStringLiteral("changed"));
    QVERIFY(moved == original);
    TypeDefsModule::ClearPageRecord(original);
    QVERIFY(original == PageRecord());
}

// Runs the tests with a core application only, so no display is needed. The moc file is included
// below because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestPageFormat)
#include "tst_pageformat.moc"
