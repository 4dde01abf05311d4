// The search over a folder of books without its window: the excerpt and its highlight,
// what each report style lists and in which order, escaping of everything a book brings,
// the row links, the row limit, and what a page is counted as using.
#include "CrossBookFixtures.h"

#include "checks/CrossBookSearch.h"
#include "checks/PageAnalysis.h"
#include "foundation/CDirScan.h"
#include "foundation/FileNameModule.h"
#include "foundation/WinAPI.h"
#include "uitext/LanguageModule.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using namespace TestSupport;

namespace {

// The mark is compared character for character, so the two blanks after "span" belong to the
// expected output.
const QString kSpan = QStringLiteral("<span  style=\"background-color:#FFFF00\">");

// " w00 w01 ... w99 " with KEY after word `after`.
QString numberedWords(int after) {
    // With the leading blank and four characters a word, KEY begins at 1 + 4 * (after + 1); for
    // after = 49 that is 201.
    QString text = QStringLiteral(" ");
    for (int i = 0; i < 100; ++i) {
        // Padding to two digits gives each word the same width, on which the positions in the
        // excerpt rows rest.
        text += QStringLiteral("w%1 ").arg(i, 2, 10, QLatin1Char('0'));
        if (i == after) text += QStringLiteral("KEY ");
    }
    return text;
}

QString wordsFromTo(int first, int last) {
    QStringList words;
    // Both ends are included and no blank is added outside, so callers write the outer blanks
    // themselves.
    for (int i = first; i <= last; ++i)
        words << QStringLiteral("w%1").arg(i, 2, 10, QLatin1Char('0'));
    return words.join(QLatin1Char(' '));
}

// The page of the analysis fixture: a to-do item, a table with a picture, a font, a list,
// a span and a rule.
const QString kAnalysisText = QStringLiteral(
    "TODO: fix intro. <TABLE><TR><TD><IMG SRC=\"a.gif\"></TD></TR></TABLE><FONT>x</FONT>"
    "<OL><LI>y</LI></OL><SPAN>z</SPAN><HR>");

// Builds the request the tests share: books of the .ovx type in all folders, without backups,
// copies and the "versions" folder. A test that needs another filter changes the returned record
// before passing it to Run.
CrossBookSearch::Request requestFor(const QString& folder, const QString& text,
                                    int style = CrossBookSearch::SearchAll) {
    CrossBookSearch::Request r;
    r.FileInclude = QStringLiteral("*.ovx");
    r.SearchText = text;
    r.Location = folder;
    r.FolderInclude = QStringLiteral("*");
    r.FileExclude = QStringLiteral("backup*;copy of *");
    r.FolderExclude = QStringLiteral("versions");
    r.Style = style;
    return r;
}

QStringList pageNames(const CrossBookSearch::Search& search) {
    QStringList names;
    // Keeps the order of the rows and the names as stored, so an information row reads "<INFO>"
    // here while the HTML shows it escaped.
    for (const SearchResultRecord& row : search.Rows())
        names << row.PageName;
    return names;
}

} // namespace

// Runs the search on real book files in temporary folders and the page analysis on pages built in
// memory. The two books that initTestCase writes serve several tests, which read them and do not
// change them; their words, notes, grades and version texts are picked so that each report has
// known rows. Changing a fixture page therefore shifts the expected rows, counts and excerpts of
// tests further down. Tests with special needs write their own books into a folder of their own.
class TestCrossBookSearch : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Lies inside m_dir, so QTemporaryDir removes the books together with the test object.
    QString m_books; // two small books, "Birds" and "Rivers"

private slots:
    void initTestCase();

    void excerptTakesNinetyCharactersEachSideGrownToBlanks_data();
    void excerptTakesNinetyCharactersEachSideGrownToBlanks();
    void highlightMarksEveryOccurrenceOnEscapedText_data();
    void highlightMarksEveryOccurrenceOnEscapedText();
    void filePatternWithoutStarIsSearchedAnywhereInTheName();
    void fieldsAreSearchedAsTheirText_data();
    void fieldsAreSearchedAsTheirText();
    void bookFilesThatCannotHoldTheTextAreNotRead_data();
    void bookFilesThatCannotHoldTheTextAreNotRead();
    void textOnlyReadableInTheBookIsFound();

    void searchAllFindsInformationAndPagesInCapitals();
    void informationFieldsMatchAfterCharacterReferencesAreDecoded();
    void emptySearchTextListsEveryFieldAndMarksNothing();
    void reportStyles_data();
    void reportStyles();
    void mixedLessonsAlternateTheColourPerBook();
    void bookTextIsEscapedInTheResult();
    void searchStopsAtTenThousandRows();

    void rowLinksNameOnlyRowsOfTheResult_data();
    void rowLinksNameOnlyRowsOfTheResult();

    void analysisCountsFeaturesAndTags_data();
    void analysisCountsFeaturesAndTags();
    void analysisOfMediaScoringAndChoices();
};

void TestCrossBookSearch::initTestCase() {
    QVERIFY(m_dir.isValid());
    FileNameModule::SetAppPath(QStringLiteral(ORVA_BUILD_DIR));
    LanguageModule::InitLanguageModule();
    // Titles, column heads and tab names are compared with English texts, so the language must be
    // fixed before the first search.
    LanguageModule::SetLanguage(QStringLiteral("EnglishUS"));

    m_books = m_dir.path() + QStringLiteral("/books");
    // "heron" stands in the text and in the notes of this page but in no other page, which lets
    // the report rows tell a filtered list from an unfiltered one.
    PageRecord notes = MakePage(QStringLiteral("Page 10"), QStringLiteral("Book Page"),
                                QStringLiteral("<P>The heron waits by the river.</P>"));
    notes.Notes = QStringLiteral("Check the heron picture");
    notes.ReviewerNotes = QStringLiteral("Fine");
    PageRecord spots = MakePage(QStringLiteral("Page 9"), QStringLiteral("Book Page"),
                                QStringLiteral("<P>A swan on the water.</P>"));
    spots.Scoring = QStringLiteral("Quiz");
    spots.PictureFile = QStringLiteral("swan.gif");
    // The areas are numbered from 1. Two different grades, RIGHT and INFO, are what gives this
    // page the "Mixed" scoring label in the reports.
    spots.ImageMap.AreaCount = 2;
    spots.ImageMap.Areas[1].Grade = QStringLiteral("RIGHT");
    spots.ImageMap.Areas[2].Grade = QStringLiteral("INFO");
    BookInfoRecord birds;
    birds.Version = QStringLiteral("1.2");
    birds.Notes = QStringLiteral("First draft");
    QVERIFY(WriteBook(m_books + QStringLiteral("/Birds.ovx"), QStringLiteral("Birds"),
                      {notes, spots}, birds));

    PageRecord delta = MakePage(QStringLiteral("Delta"), QStringLiteral("Book Page"),
                                QStringLiteral("<P>Where the <B>river</B> meets the sea.</P>"));
    delta.Notes = QStringLiteral("Add a map of the river");
    BookInfoRecord rivers;
    rivers.Version = QStringLiteral("3.0");
    // Placed one folder deeper, so the tests also show that the search descends into sub-folders
    // and reports them on the way.
    QVERIFY(WriteBook(m_books + QStringLiteral("/sub/Rivers.ovx"), QStringLiteral("Rivers"),
                      {delta}, rivers));
    // Neither a backup nor a file in an excluded folder is searched.
    QVERIFY(WriteBook(m_books + QStringLiteral("/Backup of Birds.ovx"), QStringLiteral("Old"),
                      {delta}));
    // Both left-out books contain "river", so a filter that stopped working would show up as extra
    // rows.
    QVERIFY(WriteBook(m_books + QStringLiteral("/versions/Rivers.ovx"), QStringLiteral("Old"),
                      {delta}));
}

// ------------------------------------------------------------------- excerpt and highlight

void TestCrossBookSearch::excerptTakesNinetyCharactersEachSideGrownToBlanks_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // KEY stands at 201; 90 before falls inside w27 and 90 after inside w72.
    QTest::newRow("middle") << numberedWords(49)
                            << QStringLiteral(" ") + wordsFromTo(27, 49) + QStringLiteral(" KEY ") +
                                   wordsFromTo(50, 72) + QStringLiteral(" ");
    // KEY begins at 25, so the 90 characters before it run out at the start of the text. The 90
    // after it are counted from its end at 28 and reach 118, inside w28, which is then taken
    // whole.
    QTest::newRow("near the start")
        << numberedWords(5)
        << QStringLiteral(" ") + wordsFromTo(0, 5) + QStringLiteral(" KEY ") + wordsFromTo(6, 28) +
               QStringLiteral(" ");
    // The blank, the control character and the next blank before KEY shrink to one blank together,
    // as do the two tabs and the line break.
    QTest::newRow("control characters become one blank")
        << QStringLiteral(" one\t\ttwo \x01 KEY three\r\nfour ")
        << QStringLiteral(" one two KEY three four ");
}

void TestCrossBookSearch::excerptTakesNinetyCharactersEachSideGrownToBlanks() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // The position and the length 3 refer to the raw text, so the blanks must not be shrunk before
    // the excerpt has been cut out.
    QCOMPARE(CrossBookSearch::MakeExcerpt(text, text.indexOf(QStringLiteral("KEY")), 3), expected);
}

void TestCrossBookSearch::highlightMarksEveryOccurrenceOnEscapedText_data() {
    QTest::addColumn<QString>("excerpt");
    QTest::addColumn<QString>("searchText");
    QTest::addColumn<QString>("expected");
    const QString close = QStringLiteral("</span>");
    // The mark holds the search text as given, in capitals, and not the spelling of the page: both
    // "Cat" and "cat" come out as "CAT".
    QTest::newRow("every case shows the search text")
        << " Cat and cat "
        << "CAT"
        << QStringLiteral(" ") + kSpan + "CAT" + close + " and " + kSpan + "CAT" + close + " ";
    QTest::newRow("markup in the text stays text")
        << " x < y <b> "
        << "Y" << QStringLiteral(" x &lt; ") + kSpan + "Y" + close + " &lt;b&gt; ";
    // The match is made on the plain "&" and the marked text is escaped afterwards; matching on
    // escaped text would miss it.
    QTest::newRow("the search text is escaped inside the mark")
        << " fish & chips "
        << "FISH & CHIPS" << QStringLiteral(" ") + kSpan + "FISH &amp; CHIPS" + close + " ";
    // Escaping turns "&" into "&amp;". Looking for AMP after that step would put a mark inside the
    // entity and break it, so the one match is the real word.
    QTest::newRow("a search text inside an entity is not looked for there")
        << " a & amp "
        << "AMP" << QStringLiteral(" a &amp; ") + kSpan + "AMP" + close + " ";
    // An empty text would match at every position, so it has to be treated apart; the excerpt is
    // still escaped.
    QTest::newRow("empty search text marks nothing") << " a <b> "
                                                     << ""
                                                     << " a &lt;b&gt; ";
}

void TestCrossBookSearch::highlightMarksEveryOccurrenceOnEscapedText() {
    QFETCH(QString, excerpt);
    QFETCH(QString, searchText);
    QFETCH(QString, expected);
    QCOMPARE(CrossBookSearch::Highlight(excerpt, searchText), expected);
}

void TestCrossBookSearch::filePatternWithoutStarIsSearchedAnywhereInTheName() {
    // The blanks around the pattern go first, then a star is put on each side.
    QCOMPARE(CrossBookSearch::FilePatterns(QStringLiteral(" help ")), QStringLiteral("*help*"));
    // Each part between semicolons is judged by itself: "*.ovx" has a star and stays, "help" gets
    // its own pair.
    QCOMPARE(CrossBookSearch::FilePatterns(QStringLiteral("*.ovx;help")),
             QStringLiteral("*.ovx;*help*"));

    // A file that the pattern takes but that is no book gives no rows and no box.
    QTemporaryDir dir;
    QVERIFY(WriteBook(dir.path() + QStringLiteral("/myhelp.ovx"), QStringLiteral("Help"), {}));
    QVERIFY(WriteBook(dir.path() + QStringLiteral("/other.ovx"), QStringLiteral("Other"), {}));
    QVERIFY(WriteFile(dir.path() + QStringLiteral("/help.txt"), "not a book"));
    int boxes = 0;
    // Stands in for the user while it is in scope, so a message box raised by Run is counted and
    // answered with its default instead of stopping the test.
    WinAPI::ScriptedBoxes scripted([&boxes](const WinAPI::BoxRequest& box) {
        ++boxes;
        return box.defaultAnswer;
    });
    CrossBookSearch::Request r = requestFor(dir.path(), QStringLiteral("help"));
    // Becomes "*help*", which takes myhelp.ovx and also help.txt. The text file gives no row, and
    // other.ovx is not taken at all, so one row remains.
    r.FileInclude = QStringLiteral("help");
    CrossBookSearch::Search search;
    search.Run(r);
    QCOMPARE(boxes, 0);
    QCOMPARE(search.RowCount(), 1);
    QCOMPARE(QFileInfo(search.Rows().at(0).BookPath).fileName(), QStringLiteral("myhelp.ovx"));
}

void TestCrossBookSearch::fieldsAreSearchedAsTheirText_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("text");
    // A tag leaves a blank behind, so "a<b>c</b>d" cannot be found as "acd". The result has a
    // blank at each end, and an empty field gives a single one.
    QTest::newRow("tags read as blanks") << "a<b>c</b>d"
                                         << " a c d ";
    QTest::newRow("runs of blanks and line breaks") << "a \r\n  b\tc"
                                                    << " a b c ";
    // "&amp;lt;" becomes "&lt;" and stops there. A second round would turn it into "<" and change
    // what the author wrote.
    QTest::newRow("entities decoded once") << "x &amp;lt; &quot;y&quot;&nbsp;z"
                                           << " x &lt; \"y\" z ";
    QTest::newRow("character references") << "caf&#233; &#x41;BC"
                                          << " caf\u00e9 ABC ";
    // "&SZLIG;" is accepted in capitals and still gives the small letter, while "&Sigma;" gives
    // the capital sigma, so case can matter in a name.
    QTest::newRow("named references") << "caf&eacute; Stra&SZLIG;e &Sigma;&sigmaf; l&apos;eau"
                                      << " caf\u00e9 Stra\u00dfe \u03a3\u03c2 l'eau ";
    // Browsers read 128 and 0x9c as the Windows-1252 characters, the euro sign and the oe
    // ligature. Zero and the surrogate 0xD800 stand for no character and become U+FFFD.
    QTest::newRow("numbers a browser reads otherwise") << "&#0; &#128;&#x9c; &#xD800;"
                                                       << " \ufffd \u20ac\u0153 \ufffd ";
    // An unknown name, a missing number, a letter among the digits and a missing semicolon each
    // leave the text as it was written.
    QTest::newRow("not references") << "&bogus; &#; &#12a; &eacute"
                                    << " &bogus; &#; &#12a; &eacute ";
    QTest::newRow("a < that opens no tag ends the text") << "1 < 2 and more"
                                                         << " 1 ";
    QTest::newRow("empty") << ""
                           << " ";
}

void TestCrossBookSearch::fieldsAreSearchedAsTheirText() {
    QFETCH(QString, content);
    QFETCH(QString, text);
    QCOMPARE(CrossBookSearch::SearchableText(content), text);
}

void TestCrossBookSearch::bookFilesThatCannotHoldTheTextAreNotRead_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("searchText");
    // False lets a file be passed over without reading it as a book. A needless true costs time,
    // but a wrong false would lose results, so doubtful cases have to give true.
    QTest::addColumn<bool>("mayHold");
    const QByteArray book = "ORVA Author\t4.2.1\t2\r\nCrypt\t\r\nPage list\t1\r\n"
                            "<PAGE><TEXT>The Heron.</TEXT></PAGE>\r\n";
    QTest::newRow("held in another case") << book << "HERON" << true;
    // The word fills the last five bytes, which catches a scan that stops too early.
    QTest::newRow("held at the end") << QByteArray("xxxxxxxxxxxxxxxxxxxxheron") << "HERON" << true;
    QTest::newRow("not held") << book << "SWAN" << false;
    // 83 is the code of "S", so the file can hold SWAN although these letters do not stand
    // together in its bytes.
    QTest::newRow("a reference could decode into it") << book + "&#83;WAN"
                                                      << "SWAN" << true;
    // Letters that fold into plain letters: "ß" reads "ss", "&apos;" reads "'".
    QTest::newRow("sharp s as a byte") << book + "stra\xdf"
                                                 "e"
                                       << "STRASSE" << true;
    QTest::newRow("sharp s named") << book + "Stra&SZLIG;e"
                                   << "STRASSE" << true;
    // A sharp s can supply no more than "ss", and DUCK has no S, so this reference is no reason to
    // read the file.
    QTest::newRow("sharp s cannot make other letters") << book + "Stra&szlig;e"
                                                       << "DUCK" << false;
    QTest::newRow("apostrophe named") << book + "l&apos;eau"
                                      << "L'EAU" << true;
    // Puts a coding name into the Crypt line of the header. With the pages scrambled, the raw
    // bytes say nothing about the words in them.
    QTest::newRow("scrambled pages")
        << QByteArray(book).replace("Crypt\t", "Crypt\tENCODE13") << "SWAN" << true;
    // Tags and line breaks turn into blanks when a field is read, so a search text with a blank
    // may match where the bytes show no blank.
    QTest::newRow("a blank can come from markup") << book << "THE SWAN" << true;
    // An ampersand may be stored as a reference, so its absence next to the letters proves
    // nothing.
    QTest::newRow("markup characters") << book << "A&B" << true;
    QTest::newRow("beyond ASCII") << book << "CAF\u00c9" << true;
    QTest::newRow("stars join authors") << book << "*" << true;
    // An empty search text lists every field, so no book may be passed over.
    QTest::newRow("empty") << book << "" << true;
}

void TestCrossBookSearch::bookFilesThatCannotHoldTheTextAreNotRead() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, searchText);
    QFETCH(bool, mayHold);
    QCOMPARE(CrossBookSearch::BookFileMayHold(bytes, searchText), mayHold);
}

void TestCrossBookSearch::textOnlyReadableInTheBookIsFound() {
    QTemporaryDir dir;
    BookInfoRecord referenced;
    // The word appears once the reference is decoded to "S"; a plain comparison of the bytes would
    // miss this book.
    referenced.Category = QStringLiteral("&#83;wan lake");
    QVERIFY(WriteBook(dir.path() + QStringLiteral("/a.ovx"), QStringLiteral("A"), {}, referenced));
    BookInfoRecord scrambled;
    // The page of the second book is stored scrambled, so the search has to decode it before it
    // can match.
    scrambled.PageEncoding = QStringLiteral("ENCODE13");
    QVERIFY(WriteBook(dir.path() + QStringLiteral("/b.ovx"), QStringLiteral("B"),
                      {MakePage("Lake", "Book Page", "<P>A swan.</P>")}, scrambled));
    QFile file(dir.path() + QStringLiteral("/b.ovx"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Proves that the scrambling really hides the word in the file; otherwise the test would pass
    // without reaching the case it is for.
    QVERIFY(!file.readAll().toLower().contains("swan"));
    QVERIFY(WriteBook(dir.path() + QStringLiteral("/c.ovx"), QStringLiteral("C"),
                      {MakePage("Lake", "Book Page", "<P>A duck.</P>")}));

    CrossBookSearch::Search search;
    search.Run(requestFor(dir.path(), QStringLiteral("swan")));
    QCOMPARE(pageNames(search), (QStringList{"<INFO>", "Lake"}));
    // The third book also has a page named "Lake", so the name alone does not show that the row
    // came from the scrambled book.
    QVERIFY(search.Rows().at(1).BookPath.endsWith(QLatin1String("/b.ovx")));
}

// --------------------------------------------------------------------------- searching

void TestCrossBookSearch::searchAllFindsInformationAndPagesInCapitals() {
    CrossBookSearch::Search search;
    QStringList entries;
    search.OnEntry = [&entries](const CDirScanItem& item) { entries << item.Name; };
    // The blanks around the text and its small letters are part of the test: the text is trimmed,
    // and matches are marked as "RIVER".
    search.Run(requestFor(m_books, QStringLiteral("  river ")));

    QVERIFY(!search.Cancel);
    QCOMPARE(search.Title(), QStringLiteral("Search All Fields"));
    QCOMPARE(search.ColumnTitles(), (QStringList{"Page Name", "Tab", "Notes"}));
    // The sub-folder is reported as it is entered; the backup and versions are left out.
    QCOMPARE(entries, (QStringList{"Birds.ovx", "sub", "Rivers.ovx"}));
    // "Page 10" has the word in its text. The second book gives an information row because its
    // title "Rivers" contains the word, followed by its page.
    QCOMPARE(pageNames(search), (QStringList{"Page 10", "<INFO>", "Delta"}));
    QCOMPARE(search.BooksWithRows(), 2);
    const SearchResultRecord& page = search.Rows().at(0);
    QCOMPARE(page.TabName, QStringLiteral("Lesson Page"));
    // The whole stored page is searched, its notes too.
    QCOMPARE(page.Excerpt, QStringLiteral(" The heron waits by the ") + kSpan +
                               "RIVER</span>. Check the heron picture Fine ");
    // The tab cell names the information field that matched, here the title.
    QCOMPARE(search.Rows().at(1).TabName, QStringLiteral("Lesson Information Title"));
    // Markup inside the page is reduced to text before the match.
    QVERIFY(search.Rows().at(2).Excerpt.contains(kSpan + "RIVER</span> meets"));
}

void TestCrossBookSearch::informationFieldsMatchAfterCharacterReferencesAreDecoded() {
    QTemporaryDir dir;
    BookInfoRecord info;
    // The first word needs a letter outside Latin-1 and the second one inside it, so both kinds
    // are written to a file and found again.
    info.Category = QStringLiteral("Gy\u0151r caf\u00e9s");
    QVERIFY(WriteBook(dir.path() + QStringLiteral("/Caf\u00e9.ovx"), QStringLiteral("Caf\u00e9"),
                      {}, info));
    for (const QString& word : {QStringLiteral("caf\u00e9"), QStringLiteral("gy\u0151r")}) {
        CrossBookSearch::Search search;
        search.Run(requestFor(dir.path(), word));
        QVERIFY2(search.RowCount() >= 1, qPrintable(word));
        // The mark shows the capitals, so the accented letters have to be raised as well, not just
        // the ASCII ones.
        QVERIFY(search.Rows().at(0).Excerpt.contains(kSpan + word.toUpper() + "</span>"));
    }
}

void TestCrossBookSearch::emptySearchTextListsEveryFieldAndMarksNothing() {
    CrossBookSearch::Search search;
    // Birds has three pages and Rivers two, one more each than initTestCase passes in: the
    // "Contents" page that the report tests list too.
    search.Run(requestFor(m_books, QString()));
    // Ten information fields and every page of each book.
    QCOMPARE(search.RowCount(), (10 + 3) + (10 + 2));
    QVERIFY(!search.ResultHTML(CrossBookSearch::PerLesson).contains(QLatin1String("<span")));
}

void TestCrossBookSearch::reportStyles_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("pages");
    // The cells of the first row as HTML, joined with "|". An empty value leaves this check out.
    QTest::addColumn<QString>("firstRow");

    // Searches the notes alone, so the "heron" in the text of Page 10 adds no second row.
    QTest::newRow("notes") << int(CrossBookSearch::SearchNotes) << "Notes"
                           << QStringList{"Page Name", "Tab", "Notes"} << QStringList{"Page 10"}
                           << QString("<a href=\"page://row/1\">Page 10</a>|Notes| Check the " +
                                      kSpan + "HERON</span> picture ");
    // Lists each note whether or not it matches: Page 10 appears twice, for its notes and its
    // reviewer notes, and Delta has no heron at all. The search text is still marked where it
    // occurs.
    QTest::newRow("all notes") << int(CrossBookSearch::ShowAllNotes) << "Notes"
                               << QStringList{"Page Name", "Tab", "Notes"}
                               << QStringList{"Page 10", "Page 10", "Delta"}
                               << QString("<a href=\"page://row/1\">Page 10</a>|Notes| Check the " +
                                          kSpan + "HERON</span> picture ");
    // "Page 9" sorts before "Page 10"; the page with graded hot spots is scored and mixed.
    QTest::newRow("scoring") << int(CrossBookSearch::ScoringReport) << "Score Groups"
                             << QStringList{"Score Groups", "Scoring", "Page Name", "Page Type",
                                            "HotSpots"}
                             << QStringList{"Contents", "Page 10", "Page 9", "Contents", "Delta"}
                             << QString("&nbsp;|&nbsp;|<a href=\"page://row/1\">Contents</a>|"
                                        "Topics|&nbsp;");
    // Gives one row for each book, although neither version entry contains the search text.
    QTest::newRow("version") << int(CrossBookSearch::VersionReport) << "Version Info"
                             << QStringList{"Link", "Version", "Revisions"}
                             << QStringList{"<INFO>", "<INFO>"}
                             << QString(
                                    "<a href=\"page://row/1\">&lt;INFO&gt;</a>|1.2|First draft");
    QTest::newRow("web links") << int(CrossBookSearch::WebLinkURL) << "" << QStringList()
                               << QStringList() << QString();
    // Lists every page of both books whatever the search text is. Page 9 comes before Page 10
    // because the numbers in names are compared as numbers.
    QTest::newRow("page types")
        << int(CrossBookSearch::PageTypeIndex) << "Page Type Index"
        << QStringList{"Page Name", "Type",  "ToDo Item", "Score Grades", "Score Groups",
                       "TB Button", "Image", "Sound",     "Video",        "Slides",
                       "HotSpot",   "IMG",   "TABLE",     "TABLE IMG",    "CHOICE IMG",
                       "FONT",      "LIST",  "HR",        "Tags"}
        << QStringList{"Contents", "Page 9", "Page 10", "Contents", "Delta"} << QString();
}

void TestCrossBookSearch::reportStyles() {
    QFETCH(int, style);
    QFETCH(QString, title);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, pages);
    QFETCH(QString, firstRow);

    CrossBookSearch::Search search;
    // The same search text goes to each style, so the rows show which reports filter by it and
    // which list everything.
    search.Run(requestFor(m_books, QStringLiteral("heron"), style));
    QCOMPARE(search.Title(), title);
    QCOMPARE(search.ColumnTitles(), columns);
    if (style == CrossBookSearch::ScoringReport) {
        // Sorted by book, then scoring group and status: the scored page comes last.
        QCOMPARE(pageNames(search).mid(0, 3), (QStringList{"Contents", "Page 10", "Page 9"}));
        // Row 2 is Page 9, the one page with a scoring group. Its hot spots carry RIGHT and INFO,
        // hence "Mixed", and the last column says that hot spots exist.
        const SearchResultRecord& scored = search.Rows().at(2);
        QCOMPARE(scored.Columns.at(0), QStringLiteral("Quiz"));
        QCOMPARE(scored.Columns.at(1), QStringLiteral("Scored in Quiz - Mixed"));
        QCOMPARE(scored.Columns.at(4), QStringLiteral("Yes"));
    } else {
        QCOMPARE(pageNames(search), pages);
    }
    if (style == CrossBookSearch::PageTypeIndex) {
        // Row 1 is Page 9. The six cells run from "TB Button" to "HotSpot"; its two areas still
        // show as "1", since that column tells whether there are hot spots and not how many.
        const SearchResultRecord& swan = search.Rows().at(1);
        // Counters below 1 show empty: the picture and the hot spots count, nothing else.
        QCOMPARE(swan.Columns.mid(5, 6), (QStringList{"", "1", "", "", "", "1"}));
        QCOMPARE(swan.Columns.at(3), QStringLiteral("Scored in Quiz - Mixed"));
    }
    const QString html = search.ResultHTML(CrossBookSearch::PerLesson);
    QVERIFY(html.startsWith(QStringLiteral("<h1>") + title.toHtmlEscaped() + "</h1>"));
    if (!firstRow.isEmpty()) {
        QStringList cells;
        for (int c = 0; c < columns.size(); ++c)
            cells << (c == 0 ? QString() : search.Rows().at(0).Columns.at(c));
        const QString row = QStringLiteral("<tr valign=top bgcolor=#FFFFFF>");
        const qsizetype at = html.indexOf(row);
        QVERIFY(at > 0);
        // Takes what lies between the opening tag of the first white row and the next end of a
        // row.
        const QString shown =
            html.mid(at + row.size(), html.indexOf("</tr>", at) - at - row.size());
        // Drops the 4 characters of the first "<td>" and the 5 of the last "</td>", 9 in all, so
        // that splitting at the inner borders leaves the bare cells.
        QCOMPARE(shown.mid(4, shown.size() - 9).split(QStringLiteral("</td><td>")).join('|'),
                 firstRow);
    }
    // Without columns and rows the report is still well-formed: an empty heading and an empty
    // table.
    if (style == CrossBookSearch::WebLinkURL)
        QCOMPARE(html, QStringLiteral("<h1></h1><table border=1 cellpadding=3 cellspacing=0>"
                                      "</table>"));
}

void TestCrossBookSearch::mixedLessonsAlternateTheColourPerBook() {
    CrossBookSearch::Search search;
    search.Run(requestFor(m_books, QStringLiteral("river")));
    const QString html = search.ResultHTML(CrossBookSearch::MixedLessons);
    QVERIFY(html.contains(QStringLiteral("<tr valign=bottom bgcolor=#cccccc><th>Lesson</th>"
                                         "<th>Page Name</th><th>Tab</th><th>Notes</th></tr>")));
    // The colour group takes the value with or without "#", because the two row colours are
    // written differently. The second group is the lesson cell, which has no markup in it.
    static const QRegularExpression rowStart(
        QStringLiteral("<tr valign=top bgcolor=([#0-9a-f]+)><td>([^<]*)</td>"));
    QStringList seen;
    for (auto it = rowStart.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        seen << m.captured(1) + QLatin1Char(' ') + m.captured(2);
    }
    // The colour changes with the book and not with the row, so both rows of Rivers.ovx share the
    // grey.
    QCOMPARE(seen, (QStringList{"ffffff Birds.ovx", "#f0f0f0 Rivers.ovx", "#f0f0f0 Rivers.ovx"}));
}

void TestCrossBookSearch::bookTextIsEscapedInTheResult() {
    QTemporaryDir dir;
    // The ampersand in the folder name must be escaped where the path is shown, while "#" and the
    // accented letter stay readable.
    const QString folder = dir.path() + QStringLiteral("/R&D #2 caf\u00e9");
    PageRecord page = MakePage(QStringLiteral("A<B"), QStringLiteral("Book Page"),
                               QStringLiteral("<P>alert text</P>"));
    // The notes hold references, which become real angle brackets when the field is read for
    // searching. The output therefore has to escape them again, or the note would turn into a live
    // tag.
    page.Notes = QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt;");
    BookInfoRecord info;
    // This tag is stored without escaping and reaches the result through the version report, a
    // different way from the note above.
    info.Notes = QStringLiteral("<img src=x onerror=alert(2)>");
    QVERIFY(
        WriteBook(folder + QStringLiteral("/Book.ovx"), QStringLiteral("<b>T</b>"), {page}, info));

    for (int style : {int(CrossBookSearch::SearchAll), int(CrossBookSearch::SearchNotes),
                      int(CrossBookSearch::ShowAllNotes), int(CrossBookSearch::VersionReport)}) {
        CrossBookSearch::Search search;
        search.Run(requestFor(folder, QStringLiteral("alert"), style));
        QVERIFY(search.RowCount() > 0);
        // Each style is shown in both layouts, because the book title, the path and the rows are
        // put together differently in them.
        for (int mode : {int(CrossBookSearch::PerLesson), int(CrossBookSearch::MixedLessons)}) {
            const QString html = search.ResultBody(mode, QStringLiteral("done"));
            QVERIFY2(!html.contains(QLatin1String("<script"), Qt::CaseInsensitive),
                     qPrintable(html));
            QVERIFY(!html.contains(QLatin1String("<img"), Qt::CaseInsensitive));
            QVERIFY(!html.contains(QLatin1String("<b>T")));
            QVERIFY(!html.contains(QLatin1String("R&D")));
            // The title and the path are checked in this layout, where each book has its own
            // heading.
            if (mode == CrossBookSearch::PerLesson) {
                QVERIFY(html.contains(QLatin1String("<h2>&lt;b&gt;T&lt;/b&gt;</h2>")));
                QVERIFY(html.contains(QStringLiteral("/R&amp;D #2 caf\u00e9/Book.ovx")));
            }
            // The version report lists books and not pages, so there is no page name to look for.
            if (style != CrossBookSearch::VersionReport)
                QVERIFY(html.contains(QLatin1String(">A&lt;B</a>")));
        }
        // Shows that the note was escaped and not simply dropped, which would satisfy the checks
        // above as well.
        if (style == CrossBookSearch::SearchNotes)
            QVERIFY(search.ResultHTML(0).contains(QLatin1String("&lt;script&gt;")));
    }
}

void TestCrossBookSearch::searchStopsAtTenThousandRows() {
    QTemporaryDir dir;
    QVector<PageRecord> pages;
    // One book stays below the limit and two exceed it with 12000 matches, so the search has to
    // stop in the middle of the second book.
    for (int i = 1; i <= 6000; ++i)
        pages << MakePage(QStringLiteral("P%1").arg(i), QStringLiteral("Book Page"),
                          QStringLiteral("<P>otter</P>"));
    QVERIFY(WriteBook(dir.path() + QStringLiteral("/a.ovx"), QStringLiteral("A"), pages));
    QVERIFY(WriteBook(dir.path() + QStringLiteral("/b.ovx"), QStringLiteral("B"), pages));
    CrossBookSearch::Search search;
    search.Run(requestFor(dir.path(), QStringLiteral("otter")));
    QCOMPARE(search.RowCount(), CrossBookSearch::MaxRows);
    // Reaching the limit sets the same flag that stays false after a complete search, so a caller
    // can tell that rows are missing.
    QVERIFY(search.Cancel);
    // The rows found in the second book before the stop are kept and counted.
    QCOMPARE(search.BooksWithRows(), 2);
}

// ------------------------------------------------------------------------------- links

void TestCrossBookSearch::rowLinksNameOnlyRowsOfTheResult_data() {
    QTest::addColumn<QString>("address");
    // Row numbers start at 1, which leaves 0 free to mean that the address names no row of the
    // result.
    QTest::addColumn<int>("row");
    QTest::newRow("row link") << "page://row/3" << 3;
    QTest::newRow("trailing separator") << "page://row/2/" << 2;
    // QUrl turns the scheme and the host into small letters by itself, so this address equals the
    // plain row link.
    QTest::newRow("letter case") << "PAGE://ROW/1" << 1;
    QTest::newRow("row 0") << "page://row/0" << 0;
    // The result has 3 rows, so 3 is the last number accepted and 4 already gives 0.
    QTest::newRow("past the last row") << "page://row/4" << 0;
    QTest::newRow("a book path") << "page:///home/a/Book.ovx#Intro" << 0;
    QTest::newRow("a file") << "file:///etc/passwd" << 0;
    QTest::newRow("script") << "javascript:alert(1)" << 0;
    QTest::newRow("a bare path") << "/home/a/Book.ovx" << 0;
    // A valid number is not enough; apart from one closing slash nothing may follow it.
    QTest::newRow("more after the row") << "page://row/2/x" << 0;
}

void TestCrossBookSearch::rowLinksNameOnlyRowsOfTheResult() {
    QFETCH(QString, address);
    QFETCH(int, row);
    QCOMPARE(CrossBookSearch::RowOfLink(QUrl(address), 3), row);
    // The link made for a row must lead back to the same row, which ties PageLinkURL and RowOfLink
    // together when either one changes.
    if (row > 0)
        QCOMPARE(CrossBookSearch::RowOfLink(QUrl(CrossBookSearch::PageLinkURL(row)), 3), row);
}

// ---------------------------------------------------------------------------- analysis

void TestCrossBookSearch::analysisCountsFeaturesAndTags_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toDo");
    QTest::addColumn<QString>("tags");
    QTest::addColumn<QVector<int>>("counters"); // IMG, TABLE, TABLE IMG, FONT, LIST, HR
    QTest::newRow("fixture") << kAnalysisText << "fix intro"
                             << "<SPAN>" << QVector<int>{1, 1, 1, 1, 1, 0};
    QTest::newRow("lower case markup") << kAnalysisText.toLower() << ""
                                       << "<SPAN>" << QVector<int>{1, 1, 1, 1, 1, 0};
    // Two pictures and several tables still give 1 in each column: these counters tell that
    // something is there, not how often.
    QTest::newRow("two tables, one with a picture, then one without its end")
        << QStringLiteral("<TABLE><TR><TD>a</TD></TR></TABLE><table><tr><td><img src=b.gif>"
                          "</td></tr></table><TABLE><IMG src=c.gif>")
        << ""
        << "" << QVector<int>{1, 1, 1, 0, 0, 0};
    QTest::newRow("several to-do items")
        << QStringLiteral("TODO: one<BR>TODO two. TODO:<P>TODO:  three  </P>") << "one, two, three"
        << "" << QVector<int>{0, 0, 0, 0, 0, 0};
}

void TestCrossBookSearch::analysisCountsFeaturesAndTags() {
    QFETCH(QString, text);
    QFETCH(QString, toDo);
    QFETCH(QString, tags);
    QFETCH(QVector<int>, counters);

    BookRecord book;
    AddPage(book, MakePage(QStringLiteral("P"), QStringLiteral("Book Page"), text));
    const PageEntry& entry = book.Pages.at(0);
    // The page is read back from the text stored in the book, so the analysis sees what a search
    // in a file would see and not the record built above.
    const PageRecord page = BookManager::ParsePage(entry.Name, entry.Text);
    const SearchResultRecord r =
        PageAnalysis::AnalyzePage(page, entry, "T", "/b.ovx", PageAnalysis::AllParts);
    QCOMPARE(r.ToDo, toDo);
    QCOMPARE(r.Tags, tags);
    // The counter is 1 even when several items were found; their number has to be taken from the
    // text.
    QCOMPARE(r.Counters[FeatureToDo], toDo.isEmpty() ? 0 : 1);
    const QVector<int> tallied{r.Counters[FeatureIMG],      r.Counters[FeatureTABLE],
                               r.Counters[FeatureTableImg], r.Counters[FeatureFONT],
                               r.Counters[FeatureLIST],     r.Counters[FeatureHR]};
    QCOMPARE(tallied, counters);
    // The type and the style are joined with a slash, which stays when the style is empty.
    QCOMPARE(r.TypeStyle, QStringLiteral("Book Page/"));

    // Without the tag part nothing of the markup is counted.
    PageAnalysis::Parts features;
    features.Features = true;
    const SearchResultRecord untagged =
        PageAnalysis::AnalyzePage(page, entry, "T", "/b.ovx", features);
    QVERIFY(untagged.Tags.isEmpty());
    // The text of the first row has a table, yet its counter stays 0, since the counters for
    // markup belong to the tag part.
    QCOMPARE(untagged.Counters[FeatureTABLE], 0);
}

void TestCrossBookSearch::analysisOfMediaScoringAndChoices() {
    // A question with pictures in two choices, mixed grades and a toolbar button.
    PageRecord question =
        MakePage(QStringLiteral("Q"), QStringLiteral("Multiple Choice"),
                 QStringLiteral("<P>Pick</P>"), QStringLiteral("Choose MultiButtons"));
    question.Scoring = QStringLiteral("Quiz");
    question.ButtonCount = 1;
    question.Buttons[1] = QStringLiteral("Yes");
    // The choices are numbered from 1 to the count. The first and third hold a picture, in
    // different letter case, and the second has none.
    question.DetailCount = 3;
    question.Details[1] = QStringLiteral("<IMG SRC=\"a.gif\"> one");
    question.Details[2] = QStringLiteral("two");
    question.Details[3] = QStringLiteral("<img src=\"c.gif\">");
    // Two different grades in the cells make the page "Mixed"; with equal ones the label checked
    // below would not fit.
    question.Cell(1, 1).Grade = QStringLiteral("RIGHT");
    question.Cell(1, 2).Grade = QStringLiteral("MAYBE");
    // A toolbar button is separate from the answer button "Yes" above, and the "TB Button" counter
    // is about the toolbar.
    question.Toolbar.Buttons = {{QStringLiteral("Go"), QStringLiteral("jump://A"), QString()}};
    // A page with sound, a video file and an embedded video, and slides.
    PageRecord media =
        MakePage(QStringLiteral("M"), QStringLiteral("Book Page"), QStringLiteral("<P>Watch</P>"));
    media.SoundFile = QStringLiteral("a.mp3");
    // The file and the embedded video count separately, which gives 2 in the video column.
    media.VideoFile = QStringLiteral("a.mp4");
    media.VideoEmbed = QStringLiteral("<iframe></iframe>");
    // Two slides give 1, because the slides column tells whether the page has any.
    media.SlideCount = 2;
    media.Slides[1] = QStringLiteral("s1.gif");
    media.Slides[2] = QStringLiteral("s2.gif");

    BookRecord book;
    AddPage(book, question);
    AddPage(book, media);
    const PageFeatureCounters expected[] = {
        {0, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 2, 0, 0, 0},
        {0, 0, 0, 0, 0, 1, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (int p = 0; p < 2; ++p) {
        const PageEntry& entry = book.Pages.at(p);
        const SearchResultRecord r =
            PageAnalysis::AnalyzePage(BookManager::ParsePage(entry.Name, entry.Text), entry, "T",
                                      "/b.ovx", PageAnalysis::AllParts);
        // The message names the page and the position of the counter, since a failure inside a
        // loop would not tell which one was wrong.
        for (int c = 0; c < PageFeatureCount; ++c)
            QVERIFY2(r.Counters[c] == expected[p][c],
                     qPrintable(entry.Name + QLatin1Char(' ') + QString::number(c)));
        if (p == 0) QCOMPARE(r.Scoring.TextLabel, QStringLiteral("Scored in Quiz - Mixed"));
    }

    PageRecord slider = MakePage(QStringLiteral("S"), QStringLiteral("Slider"), QString(),
                                 QStringLiteral("Percent"));
    slider.SliderCount = 2;
    slider.Sliders[1] = QStringLiteral("a");
    slider.Sliders[2] = QStringLiteral("b");
    // The number of sliders and the style follow the type name. Just the ending is compared, so
    // the test does not depend on how the type itself is worded.
    QVERIFY(PageAnalysis::TypeName(slider, slider.Type, slider.Style).endsWith(" 2,Percent"));
    PageRecord ordered = MakePage(QStringLiteral("O"), QStringLiteral("Prioritize"), QString(),
                                  QStringLiteral("POrder"));
    // The flag goes with the ending " order" in the type name, which the next line looks for.
    ordered.Ordered = true;
    QVERIFY(PageAnalysis::TypeName(ordered, ordered.Type, ordered.Style).endsWith(" order"));
}

// Runs without a GUI application, so the search and the analysis must not come to need widgets,
// fonts or pixmaps.
QTEST_GUILESS_MAIN(TestCrossBookSearch)
#include "tst_crossbooksearch.moc"
