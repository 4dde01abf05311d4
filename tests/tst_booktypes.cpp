// The book and page records' vocabularies, link addresses and value routines, and the
// bounds that keep numbers from a book file inside the page record's slots.
#include "book/BookManagerPage.h"
#include "book/TypeDefsModule.h"
#include "uitext/LanguageOA.h"

#include <QtTest>

namespace {

// Runs the call and answers the error number it raised, or 0.
template <typename Call> int errorNumberOf(Call call) {
    // Only OrvaError is caught, so any other exception leaves the helper and fails the running
    // test. The call's own result is dropped, since the callers care only about whether it raised.
    try {
        call();
    } catch (const OrvaError& error) {
        return error.number();
    }
    // An error numbered 0 would look the same as success here, so the helper suits only nonzero
    // numbers such as the 9 expected below.
    return 0;
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in declaration order. A
// slot whose name ends in _data is not a test of its own: it fills the table for the slot of the
// same name without the suffix, which then runs once per row.
class TestBookTypes : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this slot by its reserved name, once, before the first test.
    void initTestCase();

    void parsesLinkTargets_data();
    void parsesLinkTargets();
    void makesLinkTargetsAndKinds();
    void popsChecks_data();
    void popsChecks();
    void checkListsRoundTrip();
    void parsesBool_data();
    void parsesBool();
    void writesBool();
    void choiceLetters();
    void describesHotSpots_data();
    void describesHotSpots();
    void mapsAlignCodesAndLabels();
    void canDisableNextPage_data();
    void canDisableNextPage();
    void vocabulariesKeepTheirOrder();
    void listLookupComparesWithCase();
    void knownTagNames();
    void nowStampFollowsTheLanguagePattern();
    void sortNamePutsPage9BeforePage10();

    void cellsExistForThreeButtonsAndSevenDetails();
    void checksExistForFourColumns();
    void slotListsRefuseIndicesOutsideThem();
    void pageRowsCountFromOne();
    void clearingResetsRecords();
};

// The hot spot descriptions and the align labels are looked up as language variables, so these
// texts must be set before those tests run. The expected strings further down repeat them word for
// word, so change both together.
void TestBookTypes::initTestCase() {
    LanguageOA::SetLanguageVariable("ADADescriptionMissing", "no description");
    LanguageOA::SetLanguageVariable("AlignTextAutomatic", "Automatic");
    LanguageOA::SetLanguageVariable("AlignTextAbove", "Above the picture");
    LanguageOA::SetLanguageVariable("AlignTextBelow", "Below the picture");
    LanguageOA::SetLanguageVariable("AlignTextLeft", "Left of the picture");
    LanguageOA::SetLanguageVariable("AlignTextRight", "Right of the picture");
}

void TestBookTypes::parsesLinkTargets_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("target");

    // An address with a separator but nothing in front of it still gets a kind, so the parser
    // never has to hand back an empty one.
    QTest::newRow("empty kind means jump") << "://Page 3"
                                           << "jump"
                                           << "Page 3";
    QTest::newRow("kind ends at the first separator") << "lesson://X://Y"
                                                      << "lesson"
                                                      << "X://Y";
    QTest::newRow("popup") << "popup://Definition"
                           << "popup"
                           << "Definition";
    QTest::newRow("bare html file") << "notes.htm"
                                    << "file"
                                    << "notes.htm";
    // The upper-case ending is not taken as a file, so the address falls through to jump, just as
    // a plain page name does.
    QTest::newRow("bare html test is with case") << "NOTES.HTM"
                                                 << "jump"
                                                 << "NOTES.HTM";
    QTest::newRow("bare .html file") << "dir/page.html"
                                     << "file"
                                     << "dir/page.html";
    QTest::newRow("bare page name") << "Chapter 2"
                                    << "jump"
                                    << "Chapter 2";
    // Empty input is not an error: it gives a jump with an empty target.
    QTest::newRow("empty") << ""
                           << "jump"
                           << "";
}

void TestBookTypes::parsesLinkTargets() {
    QFETCH(QString, address);
    QFETCH(QString, kind);
    QFETCH(QString, target);
    const TypeDefsModule::LinkTarget link = TypeDefsModule::ParseLinkTarget(address);
    QCOMPARE(link.Kind, kind);
    QCOMPARE(link.Target, target);
}

// Making an address is the reverse of parsing it: popup and Def are joined by the separator. The
// kind of a page type is found without regard to case, since the oddly cased pop-up PAGE still
// gives popup.
void TestBookTypes::makesLinkTargetsAndKinds() {
    QCOMPARE(TypeDefsModule::MakeLinkTarget("popup", "Def"), QStringLiteral("popup://Def"));
    QCOMPARE(TypeDefsModule::LinkKindOfPageType("pop-up PAGE"), QStringLiteral("popup"));
    QCOMPARE(TypeDefsModule::LinkKindOfPageType("Book Page"), QStringLiteral("jump"));
}

void TestBookTypes::popsChecks_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("detail");
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("rest");

    QTest::newRow("last pair") << "4-2" << 4 << 2 << "";
    QTest::newRow("first of two") << "12-3,1-1" << 12 << 3 << "1-1";
    // Without a dash the whole entry is the detail and the button is 0. The entry is still taken
    // off, leaving 1-1.
    QTest::newRow("no dash") << "5,1-1" << 5 << 0 << "1-1";
    // A leading comma means an empty first entry. It gives 0 and 0 and is consumed, so a loop that
    // pops until the list is empty still moves forward.
    QTest::newRow("empty pair") << ",1-1" << 0 << 0 << "1-1";
    // Text that is not a number reads as 0 instead of raising an error.
    QTest::newRow("garbage") << "x-y" << 0 << 0 << "";
}

void TestBookTypes::popsChecks() {
    QFETCH(QString, list);
    QFETCH(int, detail);
    QFETCH(int, button);
    QFETCH(QString, rest);
    // Starting at -1 proves that the call writes both outputs, because several rows expect 0 and a
    // start value of 0 would hide an output left untouched.
    int d = -1;
    int b = -1;
    TypeDefsModule::PopCheck(list, d, b);
    QCOMPARE(d, detail);
    QCOMPARE(b, button);
    // The call shortens the list it is given, so the same variable now holds what remains.
    QCOMPARE(list, rest);
}

// Pairs are appended at the end and popped from the front, so they come back in the order they
// were added. The detail comes first in each pair and the button second, as in 3-1 for detail 3
// under button 1.
void TestBookTypes::checkListsRoundTrip() {
    QString list;
    TypeDefsModule::AddCheck(list, 1, 1);
    TypeDefsModule::AddCheck(list, 3, 1);
    TypeDefsModule::AddCheck(list, 2, 2);
    QCOMPARE(list, QStringLiteral("1-1,3-1,2-2"));
    QList<int> popped;
    // The loop ends only because each pop removes an entry; a pop that left the list unchanged
    // would hang the test.
    while (!list.isEmpty()) {
        int d = 0;
        int b = 0;
        TypeDefsModule::PopCheck(list, d, b);
        popped << d << b;
    }
    QCOMPARE(popped, (QList<int>{1, 1, 3, 1, 2, 2}));
}

void TestBookTypes::parsesBool_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("value");

    QTest::newRow("True") << "True" << true;
    QTest::newRow("TRUE") << "TRUE" << true;
    QTest::newRow("yes") << "yes" << true;
    // The digit 1 counts as false, so numeric flags are not accepted as true.
    QTest::newRow("1") << "1" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("False") << "False" << false;
    // Spaces are not trimmed before the comparison, so a padded word is false.
    QTest::newRow("padded") << " True" << false;
}

void TestBookTypes::parsesBool() {
    QFETCH(QString, text);
    QFETCH(bool, value);
    QCOMPARE(BookManager::ParseBool(text), value);
}

// The written words are ones the parser reads back to the same value, so a flag survives being
// written and read again.
void TestBookTypes::writesBool() {
    QCOMPARE(BookManager::BoolText(true), QStringLiteral("True"));
    QCOMPARE(BookManager::BoolText(false), QStringLiteral("False"));
}

// Choices count from 1, so 1 gives A and 7 gives G.
void TestBookTypes::choiceLetters() {
    QCOMPARE(TypeDefsModule::ChoiceLetter(1), QStringLiteral("A"));
    QCOMPARE(TypeDefsModule::ChoiceLetter(7), QStringLiteral("G"));
}

void TestBookTypes::describesHotSpots_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("adaText");
    QTest::addColumn<QString>("description");

    QTest::newRow("missing description") << "jump://Intro"
                                         << ""
                                         << "jump Intro; no description";
    // The marker NOADA drops the whole second part, including the semicolon, whereas an empty text
    // is reported as missing.
    QTest::newRow("needs none") << "jump://Intro"
                                << "NOADA"
                                << "jump Intro";
    QTest::newRow("short text") << "popup://Def"
                                << "The door"
                                << "popup Def; The door";
    QTest::newRow("long text is shortened") << "lesson://a://b"
                                            << "The quick brown fox jumps over the lazy dog"
                                            << "lesson a b; The quick brown fox jumps...";
}

void TestBookTypes::describesHotSpots() {
    QFETCH(QString, link);
    QFETCH(QString, adaText);
    QFETCH(QString, description);
    HotSpotRecord spot;
    spot.Link = link;
    spot.AdaText = adaText;
    QCOMPARE(TypeDefsModule::HotSpotDescription(spot), description);
}

// An unknown code falls back to the automatic label and an unknown label to AUTO, so neither
// direction fails on unexpected text. Labels are matched against the current language's texts,
// which initTestCase sets.
void TestBookTypes::mapsAlignCodesAndLabels() {
    QCOMPARE(TypeDefsModule::AlignLabel("TOP"), QStringLiteral("Above the picture"));
    QCOMPARE(TypeDefsModule::AlignLabel("RIGHT"), QStringLiteral("Right of the picture"));
    QCOMPARE(TypeDefsModule::AlignLabel("sideways"), QStringLiteral("Automatic"));
    QCOMPARE(TypeDefsModule::AlignCode("Below the picture"), QStringLiteral("BOTTOM"));
    QCOMPARE(TypeDefsModule::AlignCode("Left of the picture"), QStringLiteral("LEFT"));
    QCOMPARE(TypeDefsModule::AlignCode("anything"), QStringLiteral("AUTO"));
}

void TestBookTypes::canDisableNextPage_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("allowed");

    // The type is written in lower case here, while the vocabulary has Book Page, so the refusal
    // must hold for this spelling too.
    QTest::newRow("book page") << "book page"
                               << "" << false;
    // Multiple Choice is decided by its style: check boxes and MultiButtons are refused, while
    // Choose List is allowed.
    QTest::newRow("check boxes set") << "Multiple Choice"
                                     << "check boxes set" << false;
    QTest::newRow("multi buttons") << "Multiple Choice"
                                   << "Choose MultiButtons" << false;
    QTest::newRow("choose list") << "Multiple Choice"
                                 << "Choose List" << true;
    QTest::newRow("pop-up") << "Pop-up page"
                            << "RIGHT" << true;
    QTest::newRow("slider") << "Slider"
                            << "Text" << true;
}

void TestBookTypes::canDisableNextPage() {
    QFETCH(QString, type);
    QFETCH(QString, style);
    QFETCH(bool, allowed);
    QCOMPARE(TypeDefsModule::CanDisableNextPage(type, style), allowed);
}

void TestBookTypes::vocabulariesKeepTheirOrder() {
    TypeDefsModule::InitGlobalArrays();
    QCOMPARE(TypeDefsModule::PageTypeNames(),
             QStringList({"Topics", "Book Page", "Multiple Choice", "Prioritize", "Slider",
                          "Text Entry", "Pop-up page", "GAME", "RealPlayer"}));
    QCOMPARE(TypeDefsModule::TextEntryStyles(),
             QStringList({"Text Short Answer", "Text Select", "Text Essay"}));
    QCOMPARE(TypeDefsModule::SliderFormats(), QStringList({"Dollar", "Percent", "Number", "Text"}));
    QCOMPARE(TypeDefsModule::PrioritizeStyles(), QStringList({"PMatch", "PDrag", "POrder"}));
    QCOMPARE(TypeDefsModule::GradeNames(), QStringList({"RIGHT", "WRONG", "MAYBE", "INFO"}));
    QCOMPARE(TypeDefsModule::MatchStyleNames(),
             QStringList({"MatchExact", "MatchContainsAny", "MatchContainsAll",
                          "MatchContainsAllInOrder", "MatchContainsNone"}));
    // The enum values serve as positions in the name lists. PopupPage must be 6, because Pop-up
    // page is the seventh name; inserting a name earlier without moving the enum would pair values
    // with the wrong names.
    QCOMPARE(TypeDefsModule::PageTypeNames().at(int(PageType::PopupPage)),
             QString(PageTypes::PopupPage));
    QCOMPARE(TypeDefsModule::MatchStyleNames().at(int(MatchStyle::MatchContainsNone)),
             QStringLiteral("MatchContainsNone"));
}

void TestBookTypes::listLookupComparesWithCase() {
    QCOMPARE(TypeDefsModule::IndexInList(TypeDefsModule::PageTypeNames(), "Slider"), 4);
    // A name that is not found gives -1, and a difference in case alone is enough for that.
    QCOMPARE(TypeDefsModule::IndexInList(TypeDefsModule::PageTypeNames(), "slider"), -1);
}

void TestBookTypes::knownTagNames() {
    const QStringList& names = BookManager::KnownTagNames();
    QCOMPARE(names.size(), 62);
    QCOMPARE(names.first(), QStringLiteral("BR"));
    QCOMPARE(names.at(21), QStringLiteral("PAGE"));
    QCOMPARE(names.last(), QStringLiteral("SUBTOPIC"));
    // A set drops duplicates, so equal sizes prove that each tag name occurs once.
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
}

void TestBookTypes::nowStampFollowsTheLanguagePattern() {
    // A pattern of only the year keeps the expected value simple, with no seconds that could
    // change between the two calls.
    LanguageOA::SetLanguageVariable("DateFormatNormalTime", "yyyy");
    QCOMPARE(TypeDefsModule::NowStamp(), QString::number(QDate::currentDate().year()));
}

void TestBookTypes::sortNamePutsPage9BeforePage10() {
    // The number is padded on the left with spaces to four places. Plain text order would put Page
    // 10 first, because 1 sorts before 9; after padding, a space meets the 1 and Page 9 comes
    // first.
    QCOMPARE(BookManager::SortName("Page 9"), QStringLiteral("Page    9"));
    QVERIFY(BookManager::SortName("Page 9") < BookManager::SortName("Page 10"));
}

// The cells lie in one flat list at button times 8 plus detail: button 1, detail 1 is slot 9, and
// button 3, detail 7 is slot 31, the last one.
void TestBookTypes::cellsExistForThreeButtonsAndSevenDetails() {
    PageRecord page;
    page.Cell(1, 1).Text = "first";
    page.Cell(3, 7).Text = "last";
    QCOMPARE(page.FeedbackCells[9].Text, QStringLiteral("first"));
    QCOMPARE(page.FeedbackCells[31].Text, QStringLiteral("last"));

    QCOMPARE(errorNumberOf([&] { page.Cell(4, 1); }), 9);
    // Detail 8 of button 1 would work out as slot 16, inside the flat list, so the arguments
    // themselves must be checked and not just the resulting slot.
    QCOMPARE(errorNumberOf([&] { page.Cell(1, 8); }), 9);
    QCOMPARE(errorNumberOf([&] { page.Cell(0, 1); }), 9);
    QCOMPARE(errorNumberOf([&] { page.FeedbackCells[32]; }), 9);

    // The record may hold more buttons than there are feedback columns. The count is capped at 3,
    // so a loop up to it stays within the cells, and smaller counts pass unchanged.
    page.ButtonCount = 4;
    QCOMPARE(page.FeedbackButtonCount(), 3);
    page.ButtonCount = 2;
    QCOMPARE(page.FeedbackButtonCount(), 2);
}

// Checks use the same layout as the cells but with a fourth column: column 4, detail 7 is 4 times
// 8 plus 7, slot 39.
void TestBookTypes::checksExistForFourColumns() {
    PageRecord page;
    page.SetCheck(4, 7, true);
    page.SetCheck(1, 1, true);
    QVERIFY(page.Checks[39]);
    QVERIFY(page.Checks[9]);
    QVERIFY(page.Check(4, 7));
    // Same detail, different column: setting one check must not show up in another.
    QVERIFY(!page.Check(2, 7));
    QCOMPARE(errorNumberOf([&] { page.SetCheck(5, 1, true); }), 9);
    QCOMPARE(errorNumberOf([&] { page.Check(1, 0); }), 9);
}

void TestBookTypes::slotListsRefuseIndicesOutsideThem() {
    PageRecord page;
    // Hints start at slot 1, unlike the categories, so 0 is refused just as 4 is.
    QCOMPARE(errorNumberOf([&] { page.Hints[0]; }), 9);
    QCOMPARE(errorNumberOf([&] { page.Hints[4]; }), 9);
    QCOMPARE(errorNumberOf([&] { page.Answers[19]; }), 9);
    QCOMPARE(errorNumberOf([&] { page.ImageMap.Areas[26]; }), 9);
    // Slot 0 of the categories is the items label.
    page.Categories[0] = "Items";
    QCOMPARE(errorNumberOf([&] { page.Categories[13]; }), 9);
}

// Page numbers start at 1 while the underlying list starts at 0, so Page(2) is Pages[1]. It
// returns a reference, which is why the name set through it appears in the list.
void TestBookTypes::pageRowsCountFromOne() {
    BookRecord book;
    book.Pages.append(PageEntry{});
    book.Pages.append(PageEntry{});
    book.Page(2).Name = "Second";
    QCOMPARE(book.PageCount(), 2);
    QCOMPARE(book.Pages[1].Name, QStringLiteral("Second"));
    QCOMPARE(errorNumberOf([&] { book.Page(0); }), 9);
    QCOMPARE(errorNumberOf([&] { book.Page(3); }), 9);
}

void TestBookTypes::clearingResetsRecords() {
    PageRecord page;
    page.Shuffle = true;
    page.HintCount = 2;
    page.Hints[1] = "h";
    page.FlashCards.append(FlashCardRecord{"q", "a"});
    TypeDefsModule::ClearPageRecord(page);
    QVERIFY(page == PageRecord());
    // Checked on its own as well, so a flag left set is noticed even if the record comparison were
    // to skip that field.
    QVERIFY(!page.Shuffle);

    BookRecord book;
    book.Loaded = true;
    book.Dirty = true;
    book.Info.Title = "T";
    book.Pages.append(PageEntry{});
    const QDateTime before = QDateTime::currentDateTime();
    TypeDefsModule::ClearBookRecord(book);
    QVERIFY(!book.Loaded && !book.Dirty);
    QVERIFY(book.Info == BookInfoRecord());
    QCOMPARE(book.PageCount(), 0);
    // Clearing stamps the save time with the current moment. The earlier time is taken just before
    // the call, and equality is allowed because both may fall within the same millisecond.
    QVERIFY(book.SaveTime >= before);
}

// The generated main creates a core application without a GUI, so no display is needed. The moc
// output is included after it because the Q_OBJECT class is defined in this source file and not in
// a header.
QTEST_GUILESS_MAIN(TestBookTypes)
#include "tst_booktypes.moc"
