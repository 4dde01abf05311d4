// The book file read and written back: the sample book byte for byte, scrambled pages,
// damaged and unusual files, failed saves, and the page table.
#include "bench/BookGenerator.cpp"

#include "book/BookFileParts.h"

#include "book/BookManager.h"
#include "foundation/CryptModule.h"
#include "foundation/OADataClass.h"
#include "foundation/ProgressModule.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "foundation/XMLModule.h"
#include "tests/FileSizeLimit.h"
#include "uitext/LanguageOA.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

namespace {

// ORVA_FIXTURES has to be a string literal supplied by the build, because QStringLiteral joins it
// to the relative path at compile time. The tests read this book and write their variations into a
// temporary folder.
const QString kSample = QStringLiteral(ORVA_FIXTURES "/books/sample.ovx");

// A file that cannot be opened gives the same empty array as an empty file. A caller comparing
// contents therefore sees a mismatch with the expected bytes, not a separate error.
QByteArray readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// The QFile closes when the helper returns, so the bytes are on disk before a caller hands the
// path to the loader. WriteOnly truncates, so an existing file is replaced whole. A failed check
// here records the failure but returns from this helper alone, not from the test that called it.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Each line gets its CR LF, the last one too: {"a", "b"} becomes a, CR LF, b, CR LF. Latin-1 turns
// each character up to 0xFF into the byte of the same value, which undoes the fromLatin1 in
// sampleLines without touching bytes above 0x7F.
QByteArray fileOf(const QStringList& lines) {
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

// The sample book's lines, for variations on it.
QStringList sampleLines() {
    QString text = QString::fromLatin1(readBytes(kSample));
    // Without dropping the final break, split would yield an empty last element and fileOf would
    // then write a blank line that the sample does not have.
    if (text.endsWith(QLatin1String("\r\n"))) text.chop(2);
    // The tests address these lines by fixed index: 0 the signature, 1 the Crypt line, 2 the page
    // list header, 3 to 5 its rows, 6 the outline header, 7 to 10 its rows, 11 the INFO line, 12
    // to 14 the pages. Changing the sample's layout means revisiting each index used below.
    return text.split(QStringLiteral("\r\n"));
}

// LoadBook reports through the record and the message boxes, not by a return value, so callers
// look at Loaded and at ShownBoxes. With fullLoad false the page rows, the outline and the
// information are read, but no page text. Path is set after the clearing so that the clearing
// cannot undo it.
BookRecord loaded(const QString& path, bool fullLoad = true) {
    BookRecord book;
    TypeDefsModule::ClearBookRecord(book);
    book.Path = path;
    BookManagerFormat2::LoadBook(book, fullLoad);
    return book;
}

QStringList pageNames(const BookRecord& book) {
    QStringList names;
    for (const PageEntry& p : book.Pages)
        names << p.Name;
    return names;
}

// Comparing these lists checks the number, the order and the full markup of the pages in one step,
// which is how the tests show that no page was lost or shifted.
QStringList pageTexts(const BookRecord& book) {
    QStringList texts;
    for (const PageEntry& p : book.Pages)
        texts << p.Text;
    return texts;
}

QString pageLine(const QString& id, const QString& body = QStringLiteral("<TEXT>x</TEXT> ")) {
    // The blank after the closing tag belongs to the line: the writer's output is compared with it
    // in place. Passing both values to one arg call fills the markers in a single pass, so a
    // percent sign with a digit inside the body is not taken for a marker.
    return QStringLiteral(
               "<PAGE ID=\"%1\" TYPE=\"Book Page\" NEXTPAGEDISABLED=\"False\">%2</PAGE> ")
        .arg(id, body);
}

} // namespace

// Qt Test runs the private slots as tests in the order of their declaration. A slot ending in
// _data fills the table for the test of the same name, which then runs once per row and picks its
// values up with QFETCH. The column names and types must match on both sides. Each run gets its
// own folder and message box script from init, so tests share no files.
class TestBookFile : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first test. The texts it sets stay in place for the whole run, as init
    // does not touch them.
    void initTestCase();
    // Runs before each test and again before each row of a table, so rows cannot see one another's
    // files or boxes.
    void init();

    void sampleBookOpensAndSavesByteIdentical();
    void scrambledPagesRoundTripWithInfoInClear();
    void bookPasswordIsScrambledInTheFileOnly();
    void bookInformationRoundTrips();
    void firstLineDecidesWhetherTheFileIsABook_data();
    void firstLineDecidesWhetherTheFileIsABook();
    void brokenFileGetsAMessageNamingIt_data();
    void brokenFileGetsAMessageNamingIt();
    void damagedFileIsRefusedWhole_data();
    void damagedFileIsRefusedWhole();
    void lastLineWithoutItsLineBreakStillOpens();
    void pageListRowsReadTheirFlag_data();
    void pageListRowsReadTheirFlag();
    void outlineRowPastPageListKeepsTheBook();
    void outlineIsCappedAndLaterRowsPassedOver();
    void extraPageLinesAreKeptAndTheOutlineRebuilt();
    void commentLinesBetweenPagesDoNotShiftThem();
    void loneLineBreaksStayInsideTheirPage();
    void namesThatWouldBreakTheLayoutRoundTrip();
    void charactersOutsideTheCodePageSurvive();
    void outsideCodePageSurvivesEveryKindOfField_data();
    void outsideCodePageSurvivesEveryKindOfField();
    void storedNameOutsideCodePageWorksThroughPageId();
    void pageNameBeyondSixteenBitsSurvives();
    void hangmanTopicKeepsEveryCharacter();
    void markupCharacterAtEveryPlaceIsWritten_data();
    void markupCharacterAtEveryPlaceIsWritten();
    void partialLoadReadsRowsAndInfoOnly();
    void aBookReadOnAnotherThreadIsTheSameBook_data();
    void aBookReadOnAnotherThreadIsTheSameBook();
    void writingARowWithoutTextKeepsLaterPagesInPlace();
    void signatureFollowsScriptsAndDetails_data();
    void signatureFollowsScriptsAndDetails();
    void failedWriteTakesCancelAndKeepsDirty();
    void failedWriteCanBeRetried();
    void readOnlyBookIsRefusedAndKept();
    void saveRemovesItsOwnStaleTemporaries();
    void bookOverThePageLimitIsNotWritten();
    void readerRefusesMorePagesThanABookHolds_data();
    void readerRefusesMorePagesThanABookHolds();
    void generatedBookOfEveryKindRoundTrips_data();
    void generatedBookOfEveryKindRoundTrips();
    void writeTheDiskRefusesMidwayKeepsTheOldBook_data();
    void writeTheDiskRefusesMidwayKeepsTheOldBook();

    void findPageIgnoresCase_data();
    void findPageIgnoresCase();
    void pageAddToBookStoresRows();
    void addPageFromTextReadsTheStartTag();
    void pagesSortedByNameSortNaturally();
    void cleanPageName_data();
    void cleanPageName();
    void quotedPageName();

private:
    // Gives a path inside the folder of the current test. Nothing is created, so the path may name
    // a file that is meant to be missing.
    QString tempPath(const QString& name) const { return m_temp->filePath(name); }
    // Replaced in init. Destroying the old QTemporaryDir deletes its folder with whatever the last
    // test left there.
    std::unique_ptr<QTemporaryDir> m_temp;
    // Stands in for the user at message boxes: queue sets the next answer, and ShownBoxes tells
    // afterwards what was shown.
    std::unique_ptr<WinAPI::ScriptedBoxes> m_boxes;
};

// The tests look for these texts inside the messages shown. {1} and {2} are filled in by the
// program, so with the path x the first one reads "Cannot open x.", and a changed text here must
// be changed in the checks too.
void TestBookFile::initTestCase() {
    // Fixed texts, so the checks do not hang on the wording of a language file.
    LanguageOA::SetLanguageVariable(QStringLiteral("BookLoadFail"),
                                    QStringLiteral("Cannot open {1}."));
    LanguageOA::SetLanguageVariable(QStringLiteral("BookInvalid"), QStringLiteral("Not a book."));
    LanguageOA::SetLanguageVariable(QStringLiteral("BookBetaFormat"),
                                    QStringLiteral("Beta format."));
    LanguageOA::SetLanguageVariable(QStringLiteral("BookSaveFail"),
                                    QStringLiteral("Cannot save {1}."));
    LanguageOA::SetLanguageVariable(QStringLiteral("WaitOutline"),
                                    QStringLiteral("Outline rebuilt."));
    LanguageOA::SetLanguageVariable(QStringLiteral("MsgPageNotSpecified"),
                                    QStringLiteral("(none)"));
    LanguageOA::SetLanguageVariable(QStringLiteral("Page"), QStringLiteral("Page"));
    // One text for each way a file can be refused, worded so that no two can be confused in a
    // contains check. Where a number is filled in, the tests look for it as well: a header
    // announcing 4 rows gives "Page list of 4 does not match."
    const std::pair<const char*, const char*> damage[] = {
        {"BookLineEnds", "Lines do not end in CR LF."},
        {"BookEndsInPageList", "Ends in the page list."},
        {"BookEndsInOutline", "Ends in the outline."},
        {"BookEndsBeforeInfo", "Ends before the information."},
        {"BookEndsInPages", "Ends in the pages."},
        {"BookPageCountWrong", "Page list of {1} does not match."},
        {"BookOutlineCountWrong", "Outline of {1} does not match."},
        {"BookTooManyPages", "{1} pages, at most {2}."},
    };
    for (const auto& [key, text] : damage)
        LanguageOA::SetLanguageVariable(QLatin1String(key), QLatin1String(text));
}

void TestBookFile::init() {
    // The old object goes before the new one is built. A plain assignment would construct the new
    // one first and run the old destructor after it, while the new one is already meant to be in
    // charge.
    m_boxes.reset();
    m_boxes = std::make_unique<WinAPI::ScriptedBoxes>();
    m_temp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_temp->isValid());
    // A rebuilder set by an earlier test captures that test's local variables by reference. It has
    // to be gone before another load could call it.
    BookManager::SetOutlineRebuilder({});
}

// Reads the sample, checks the fields it should yield, then saves it unchanged and compares the
// bytes. Page(n) counts from 1 while Authors and Outline count from 0, so Page(2) is Intro and
// Outline[3] is the fourth outline row.
void TestBookFile::sampleBookOpensAndSavesByteIdentical() {
    BookRecord book = loaded(kSample);
    QVERIFY(book.Loaded);
    QVERIFY(WinAPI::ShownBoxes().isEmpty());
    QCOMPARE(pageNames(book), QStringList({"Contents", "Intro", "Quiz"}));
    QCOMPARE(book.Page(2).Type, QStringLiteral("Book Page"));
    QCOMPARE(book.Page(2).NextPage, QStringLiteral("Quiz"));
    QCOMPARE(book.Page(2).Scoring, QStringLiteral("Totals"));
    QVERIFY(book.Page(1).NextPageDisabled);
    QVERIFY(!book.Page(2).NextPageDisabled);
    QVERIFY(book.Page(3).Text.startsWith(QLatin1String("<PAGE ID=\"Quiz\"")));
    QCOMPARE(book.Info.Title, QStringLiteral("Sample & Test"));
    QCOMPARE(book.Info.Authors.size(), 1);
    QCOMPARE(book.Info.Authors[0].Name, QStringLiteral("Ann \"A\" Author"));
    QCOMPARE(book.Outline.size(), 4);
    // The last value is a page number counted from 1: the fourth row points at page 3, which is
    // Quiz.
    QCOMPARE(book.Outline[3], (OutlineEntry{2, QStringLiteral("Quiz"), 3}));
    QVERIFY(book.Page(1).InOutline && book.Page(3).InOutline);

    // Set by hand so that the check after the save proves something: a successful write has to
    // clear the mark.
    book.Dirty = true;
    book.Path = tempPath(QStringLiteral("saved.ovx"));
    QVERIFY(BookManagerFormat2::WriteBook(book));
    QVERIFY(!book.Dirty);

    // The first line carries this program's version; every other byte is the sample's.
    QByteArray expected = readBytes(kSample);
    // The tabs in the pattern tie the replacement to a whole tab-separated field, so the same
    // digits inside other text stay as they are.
    expected.replace(QByteArray("\t4.2.1\t"), "\t" + WinAPI::VersionString().toLatin1() + "\t");
    QCOMPARE(readBytes(book.Path), expected);
}

// The encoding named in Info.PageEncoding goes on the Crypt line and is applied to the page lines
// alone. The INFO line stays readable, and on loading the Crypt line tells the reader to turn the
// pages back.
void TestBookFile::scrambledPagesRoundTripWithInfoInClear() {
    BookRecord book = loaded(kSample);
    const QStringList texts = pageTexts(book);
    book.Info.PageEncoding = QStringLiteral("ENCODE13");
    book.Path = tempPath(QStringLiteral("scrambled.ovx"));
    QVERIFY(BookManagerFormat2::WriteBook(book));

    const QStringList lines =
        QString::fromLatin1(readBytes(book.Path)).split(QStringLiteral("\r\n"));
    QCOMPARE(lines[1], QStringLiteral("Crypt\tENCODE13"));
    QVERIFY(lines[11].startsWith(QLatin1String("<INFO><TITLE>Sample & Test</TITLE>")));
    for (int i = 0; i < texts.size(); ++i)
        QCOMPARE(lines[12 + i], CryptModule::EncodeText(texts[i]));

    const BookRecord reread = loaded(book.Path);
    QVERIFY(reread.Loaded);
    QCOMPARE(reread.Info.PageEncoding, QStringLiteral("ENCODE13"));
    QCOMPARE(pageTexts(reread), texts);
}

void TestBookFile::bookPasswordIsScrambledInTheFileOnly() {
    BookRecord book = loaded(kSample);
    // "k", "m", "U" and "Q" scramble to "<", ">", "&" and a double quote.
    const QString password = QStringLiteral("Op3n&<Sesame>kmUQ");
    book.Info.Password = password;
    book.Path = tempPath(QStringLiteral("locked.ovx"));
    QVERIFY(BookManagerFormat2::WriteBook(book));

    const QByteArray bytes = readBytes(book.Path);
    QVERIFY(!bytes.contains(password.toLatin1()));
    // The order matters: scramble first, then escape for XML. The other way round, a scrambled
    // letter that turns into "<" would stand raw in the INFO line and break its markup.
    QVERIFY(bytes.contains("<PASSWORD>" +
                           XMLModule::XMLEncode(CryptModule::EncodeText(password)).toLatin1() +
                           "</PASSWORD>"));
    const BookRecord reopened = loaded(book.Path);
    QCOMPARE(reopened.Info.Password, password);
    QCOMPARE(reopened.Info.Title, book.Info.Title);
}

// Fills the record with values that are awkward to store, writes it as one INFO line, reads that
// line back and compares the two records as a whole, without a file between them.
void TestBookFile::bookInformationRoundTrips() {
    BookInfoRecord info;
    info.Title = QStringLiteral("Fish & Chips");
    info.Version = QStringLiteral("3");
    info.RequiredVersion = QStringLiteral("4.2.1");
    info.Category = QStringLiteral("Cooking");
    info.Distribution = QStringLiteral("Personal");
    info.CreateDate = QStringLiteral("2024-01-01");
    info.ModifyDate = QStringLiteral("2024-02-01 10:00");
    info.Copyrights = QStringLiteral("(c) 2024");
    info.Credits = QStringLiteral("Bob");
    info.Description = QStringLiteral("<P>About <B>fish</B></P>");
    info.Notes = QStringLiteral("<P>v1</P>");
    info.CompletionTime = QStringLiteral("1.5 hours");
    info.Password = QStringLiteral("pw");
    // The two names stand in reverse alphabetical order on purpose: a writer that sorted them
    // would be caught by the index comparison below.
    info.ExtraTags = {{QStringLiteral("ZETA"), QStringLiteral("last known")},
                      {QStringLiteral("ALPHA"), QStringLiteral("<B>kept</B>")}};
    // The first author has quotes, an ampersand and angle brackets in his values, which would end
    // an attribute or a tag if written as they are. The second has a name alone, so the empty
    // fields must come back empty.
    info.Authors = {{QStringLiteral("Ann & \"Co\""), QStringLiteral("Dr"), QStringLiteral("S<1>"),
                     QStringLiteral("a@b.c"), QStringLiteral("1"), QStringLiteral("https://x.y")},
                    {QStringLiteral("Bob"), {}, {}, {}, {}, {}}};
    info.Variables = {{QStringLiteral("score"), QStringLiteral("0"), QStringLiteral("points")},
                      {QStringLiteral("flag"), QString(), QString()}};

    const QString line = BookManagerFormat2::SerializeBookInfo(info);
    // The book file holds the information on a single line, so a line break inside it would move
    // all the lines that follow.
    QVERIFY(!line.contains(QLatin1Char('\n')));
    QVERIFY(line.endsWith(QLatin1String("</INFO> ")));
    // Unknown elements are written back in the order they were read.
    QVERIFY(line.indexOf(QLatin1String("<ZETA>")) < line.indexOf(QLatin1String("<ALPHA>")));

    // ParseBookInfo takes what stands inside the INFO element, not the element itself, so the
    // scanner first steps to the tag and then hands over its content.
    OADataClass scanner(line);
    QVERIFY(scanner.MoreTags(false));
    BookInfoRecord reread;
    BookManagerFormat2::ParseBookInfo(reread, scanner.Content());
    QCOMPARE(reread, info);
}

// Each row replaces the first line of an otherwise whole book. Qt Test stores the plain literals
// as QString, which is why they fit the QString columns.
void TestBookFile::firstLineDecidesWhetherTheFileIsABook_data() {
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("reason");
    // The signature is matched without regard to case and the second field may hold anything. The
    // third field need not even be a number: "V3" passes, while "1" is refused below as the
    // pre-release format.
    QTest::newRow("any case, any format but 1") << "orva author\tanything\tV3" << true << "";
    QTest::newRow("later signature") << "ORVA Author4\t4.2.1\t2" << true << "";
    QTest::newRow("pre-release format") << "ORVA Author\t4.2.1\t1" << false << "Beta format.";
    QTest::newRow("unknown signature") << "ORVA Author5\t4.2.1\t2" << false << "Not a book.";
    QTest::newRow("not a book at all") << "PK\x03\x04 binary" << false << "Not a book.";
}

void TestBookFile::firstLineDecidesWhetherTheFileIsABook() {
    QFETCH(QString, firstLine);
    QFETCH(bool, opens);
    QFETCH(QString, reason);
    QStringList lines = sampleLines();
    // The remaining lines are the sample's own, so whether the book opens depends on the first
    // line alone.
    lines[0] = firstLine;
    const QString path = tempPath(QStringLiteral("first line.ovx"));
    writeBytes(path, fileOf(lines));

    const BookRecord book = loaded(path);
    QCOMPARE(book.Loaded, opens);
    if (opens) {
        QCOMPARE(book.PageCount(), 3);
        QVERIFY(WinAPI::ShownBoxes().isEmpty());
    } else {
        // Exactly one box is expected: a refused file must not lead to a second message from a
        // later stage of the load.
        QCOMPARE(WinAPI::ShownBoxes().size(), 1);
        QCOMPARE(WinAPI::ShownBoxes()[0].kind, WinAPI::BoxKind::Error);
        QVERIFY(WinAPI::ShownBoxes()[0].text.contains(path));
        QVERIFY(WinAPI::ShownBoxes()[0].text.contains(reason));
    }
}

// These rows fail in unlike places: before the file is opened, in a count, inside the markup of
// the INFO line, and in the very first line. The test asks the same of each, a single error that
// names the file.
void TestBookFile::brokenFileGetsAMessageNamingIt_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("exists");
    QStringList lines = sampleLines();
    QTest::newRow("missing file") << QByteArray() << false;
    lines = sampleLines();
    // More than the 32767 pages a book may have, so the number itself is at fault and not just its
    // disagreement with the three rows.
    lines[2] = QStringLiteral("Page list\t99999");
    QTest::newRow("page count out of range") << fileOf(lines) << true;
    lines = sampleLines();
    // The AUTHOR tag has no closing bracket of its own before the INFO element ends, so the line
    // count is right and the fault shows when the tags are read.
    lines[11] = QStringLiteral("<INFO><TITLE>x</TITLE> <AUTHOR NAME=\"a\" </INFO>");
    QTest::newRow("tag without its end in the INFO line") << fileOf(lines) << true;
    QTest::newRow("file cut inside the first line") << QByteArray("ORVA Au") << true;
}

void TestBookFile::brokenFileGetsAMessageNamingIt() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, exists);
    const QString path = tempPath(QStringLiteral("broken.ovx"));
    if (exists) writeBytes(path, bytes);

    const BookRecord book = loaded(path);
    QVERIFY(!book.Loaded);
    QCOMPARE(WinAPI::ShownBoxes().size(), 1);
    QCOMPARE(WinAPI::ShownBoxes()[0].kind, WinAPI::BoxKind::Error);
    QVERIFY2(WinAPI::ShownBoxes()[0].text.contains(QStringLiteral("Cannot open ") + path),
             qPrintable(WinAPI::ShownBoxes()[0].text));
    // Something beyond the file name says what is wrong.
    QVERIFY(WinAPI::ShownBoxes()[0].text.size() >
            QStringLiteral("Cannot open .").size() + path.size());
}

// A file that is not whole is refused with a message naming it and what is wrong, and no
// part of it counts as loaded: a save would otherwise write the loss over the file.
void TestBookFile::damagedFileIsRefusedWhole_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    // Most rows cut the file by keeping its first n lines. The message follows from the part the
    // reader was in when the lines ran out.
    const QStringList lines = sampleLines();
    const QByteArray whole = fileOf(lines);
    QByteArray lf = whole;
    lf.replace("\r\n", "\n");
    // Without a single CR LF pair the file has no line ends in the sense of the format, so it is
    // refused for that and not for the lines that seem to be missing.
    QTest::newRow("LF line ends") << lf << "Lines do not end in CR LF.";
    QByteArray cr = whole;
    cr.replace("\r\n", "\r");
    QTest::newRow("CR line ends") << cr << "Lines do not end in CR LF.";
    QTest::newRow("only the signature")
        << fileOf(lines.mid(0, 1)) << "Ends before the information.";
    QTest::newRow("ends after the Crypt line")
        << fileOf(lines.mid(0, 2)) << "Ends before the information.";
    // Keeps the page list header and one of its three rows.
    QTest::newRow("ends inside the page list")
        << fileOf(lines.mid(0, 4)) << "Ends in the page list.";
    // All three rows are there but the outline header is not. Being short of the header counts as
    // ending in the outline.
    QTest::newRow("ends after the page list") << fileOf(lines.mid(0, 6)) << "Ends in the outline.";
    QTest::newRow("ends inside the outline") << fileOf(lines.mid(0, 8)) << "Ends in the outline.";
    QTest::newRow("ends before the INFO line")
        << fileOf(lines.mid(0, 11)) << "Ends before the information.";
    QTest::newRow("ends before the last page") << fileOf(lines.mid(0, 14)) << "Ends in the pages.";
    // Thirty bytes take more than the final line break: the closing PAGE tag goes too. That
    // separates this row from lastLineWithoutItsLineBreakStillOpens, where two bytes are missing
    // and the page is still complete.
    QTest::newRow("ends inside the last page")
        << whole.left(whole.size() - 30) << "Ends in the pages.";
    QStringList changed = lines;
    // Four rows are announced and three are there, so the outline header stands where the fourth
    // should be. With 2 announced, as below, the third row stands where the outline header should
    // be.
    changed[2] = QStringLiteral("Page list\t4");
    QTest::newRow("page list announces more rows") << fileOf(changed) << "Page list of 4";
    changed = lines;
    changed[2] = QStringLiteral("Page list\t2");
    QTest::newRow("page list announces fewer rows") << fileOf(changed) << "Page list of 2";
    changed = lines;
    // The same two mistakes for the outline, which has four rows: with 5 announced the INFO line
    // falls among the rows, and with 3 the last row falls where the INFO line should be.
    changed[6] = QStringLiteral("Navigator outline\t5");
    QTest::newRow("outline announces more rows") << fileOf(changed) << "Outline of 5";
    changed = lines;
    changed[6] = QStringLiteral("Navigator outline\t3");
    QTest::newRow("outline announces fewer rows") << fileOf(changed) << "Outline of 3";
}

void TestBookFile::damagedFileIsRefusedWhole() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const QString path = tempPath(QStringLiteral("damaged.ovx"));
    writeBytes(path, bytes);

    // Reading the book information only reads no page, so only damage before the pages
    // stops it.
    const bool amongPages = reason == QLatin1String("Ends in the pages.");
    for (const bool fullLoad : {true, false}) {
        // Both loads run inside one row of the table, so the boxes of the first must not be
        // counted with those of the second.
        WinAPI::ClearShownBoxes();
        const BookRecord book = loaded(path, fullLoad);
        // For a cut among the pages the partial load succeeds, because it has all it needs by the
        // end of the INFO line.
        if (!fullLoad && amongPages) {
            QVERIFY(book.Loaded);
            QVERIFY(WinAPI::ShownBoxes().isEmpty());
            continue;
        }
        QVERIFY(!book.Loaded);
        // What had been read before the damage was met must be gone from the record as well, not
        // just marked as not loaded.
        QCOMPARE(book.PageCount(), 0);
        QVERIFY(book.Info.Title.isEmpty());
        QCOMPARE(WinAPI::ShownBoxes().size(), 1);
        QCOMPARE(WinAPI::ShownBoxes()[0].kind, WinAPI::BoxKind::Error);
        const QString message = WinAPI::ShownBoxes()[0].text;
        QVERIFY2(message.contains(QStringLiteral("Cannot open ") + path), qPrintable(message));
        QVERIFY2(message.contains(reason), qPrintable(message));
    }
}

void TestBookFile::lastLineWithoutItsLineBreakStillOpens() {
    QByteArray bytes = fileOf(sampleLines());
    // Takes off the CR LF after the last page. The page still ends in its closing tag, so nothing
    // of the book is lost and no message is due.
    bytes.chop(2);
    const QString path = tempPath(QStringLiteral("no final break.ovx"));
    writeBytes(path, bytes);
    const BookRecord book = loaded(path);
    QVERIFY(book.Loaded);
    QCOMPARE(pageTexts(book), pageTexts(loaded(kSample)));
    QVERIFY(WinAPI::ShownBoxes().isEmpty());
}

// A row holds the name, type, style, next page, scoring and the flag, split by tabs. A flag that
// is missing or empty means False, and "yes" counts as True just as "True" does, in any case tried
// here.
void TestBookFile::pageListRowsReadTheirFlag_data() {
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("disabled");
    QTest::newRow("five fields of an older file") << "Intro\tBook Page\t\tQuiz\tTotals" << false;
    QTest::newRow("True") << "Intro\tBook Page\t\tQuiz\tTotals\tTrue" << true;
    QTest::newRow("yes in lower case") << "Intro\tBook Page\t\tQuiz\tTotals\tyes" << true;
    QTest::newRow("empty sixth field") << "Intro\tBook Page\t\tQuiz\tTotals\t" << false;
}

void TestBookFile::pageListRowsReadTheirFlag() {
    QFETCH(QString, row);
    QFETCH(bool, disabled);
    QStringList lines = sampleLines();
    lines[4] = row;
    const QString path = tempPath(QStringLiteral("rows.ovx"));
    writeBytes(path, fileOf(lines));
    const BookRecord book = loaded(path);
    QVERIFY(book.Loaded);
    QCOMPARE(book.Page(2).Name, QStringLiteral("Intro"));
    QCOMPARE(book.Page(2).Scoring, QStringLiteral("Totals"));
    QCOMPARE(book.Page(2).NextPageDisabled, disabled);
}

// A bad page number in the outline is a lesser fault than damage: the pages and the information
// are kept, the outline is made anew by the rebuilder, and the author gets a notice instead of an
// error.
void TestBookFile::outlineRowPastPageListKeepsTheBook() {
    QStringList lines = sampleLines();
    lines[10] = QStringLiteral("2\tQuiz\t7"); // the book has three pages
    const QString path = tempPath(QStringLiteral("outline.ovx"));
    writeBytes(path, fileOf(lines));
    int rebuilt = 0;
    // Set before the load because LoadBook calls it. It counts its calls and puts an outline of
    // its own in place, so the checks can tell the rebuilt outline from one read from the file.
    BookManager::SetOutlineRebuilder([&](BookRecord& book) {
        ++rebuilt;
        QCOMPARE(book.PageCount(), 3); // called with every page in place
        book.Outline = {{0, QStringLiteral("Contents"), 1}};
    });

    const BookRecord book = loaded(path);
    QVERIFY(book.Loaded);
    QCOMPARE(pageTexts(book), pageTexts(loaded(kSample)));
    QCOMPARE(book.Info.Title, QStringLiteral("Sample & Test"));
    // The sample was loaded once more just above with the same rebuilder in place. The count stays
    // at 1 because its outline is sound and needs no rebuilding.
    QCOMPARE(rebuilt, 1);
    QCOMPARE(book.Outline, QVector<OutlineEntry>({{0, QStringLiteral("Contents"), 1}}));
    QCOMPARE(WinAPI::ShownBoxes().size(), 1);
    QCOMPARE(WinAPI::ShownBoxes()[0].kind, WinAPI::BoxKind::Info);
    QVERIFY(WinAPI::ShownBoxes()[0].text.contains(path));

    // Reading the book information only drops the outline without a word.
    WinAPI::ClearShownBoxes();
    // With no page texts read there is nothing to rebuild from, so the outline is left empty and
    // the rebuilder is not called: the count is still 1 afterwards.
    const BookRecord info = loaded(path, false);
    QVERIFY(info.Loaded);
    QVERIFY(info.Outline.isEmpty());
    QCOMPARE(rebuilt, 1);
    QVERIFY(WinAPI::ShownBoxes().isEmpty());
}

// An outline keeps 9000 rows. The five beyond that must still be read past, or the INFO line would
// be looked for among them and the book refused.
void TestBookFile::outlineIsCappedAndLaterRowsPassedOver() {
    QStringList lines = sampleLines();
    QStringList outline{QStringLiteral("Navigator outline\t9005")};
    for (int i = 0; i < 9005; ++i)
        outline << QStringLiteral("1\tRow %1\t2").arg(i);
    lines = lines.mid(0, 6) + outline + lines.mid(11);
    const QString path = tempPath(QStringLiteral("long outline.ovx"));
    writeBytes(path, fileOf(lines));

    const BookRecord book = loaded(path);
    QVERIFY(book.Loaded);
    QCOMPARE(book.Outline.size(), 9000);
    QCOMPARE(book.Info.Title, QStringLiteral("Sample & Test"));
    QCOMPARE(pageTexts(book), pageTexts(loaded(kSample)));
}

// A page line beyond the announced three has no row in the page list, so its name, type, style and
// next page are taken from its start tag. Unlike a bad outline row, this leads to a rebuild
// without any message.
void TestBookFile::extraPageLinesAreKeptAndTheOutlineRebuilt() {
    QStringList lines = sampleLines();
    lines << QStringLiteral(
        "<PAGE ID=\"Extra\" TYPE=\"Pop-up page\" STYLE=\"INFO\" NEXTPAGE=\"Intro\" "
        "NEXTPAGEDISABLED=\"True\" SCORING=\"Totals\"><TEXT>more</TEXT> </PAGE> ");
    const QString path = tempPath(QStringLiteral("extra.ovx"));
    writeBytes(path, fileOf(lines));
    int rebuilt = 0;
    BookManager::SetOutlineRebuilder([&](BookRecord&) { ++rebuilt; });

    const BookRecord book = loaded(path);
    QVERIFY(book.Loaded);
    QCOMPARE(book.PageCount(), 4);
    const PageEntry& extra = book.Page(4);
    QCOMPARE(extra.Name, QStringLiteral("Extra"));
    QCOMPARE(extra.Type, QStringLiteral("Pop-up page"));
    QCOMPARE(extra.Style, QStringLiteral("INFO"));
    QCOMPARE(extra.NextPage, QStringLiteral("Intro"));
    // The start tag says True, yet the entry is expected to hold False: this attribute is not
    // carried over from the tag. addPageFromTextReadsTheStartTag expects the same.
    QVERIFY(!extra.NextPageDisabled);
    QCOMPARE(rebuilt, 1);
    QVERIFY(WinAPI::ShownBoxes().isEmpty());
}

void TestBookFile::commentLinesBetweenPagesDoNotShiftThem() {
    QStringList lines = sampleLines();
    // Three inserts at one index end up in reverse order: an empty line, the XML comment, the
    // starred note, then Intro. The insert at 3 comes last because it moves all later lines down
    // by one.
    lines.insert(13, QStringLiteral("* a note between pages"));
    lines.insert(13, QStringLiteral("<!-- generated -->"));
    lines.insert(13, QString());
    // Stands between the page list header and its first row. It must not count as one of the three
    // rows.
    lines.insert(3, QStringLiteral("<?xml version=\"1.0\"?>"));
    const QString path = tempPath(QStringLiteral("comments.ovx"));
    writeBytes(path, fileOf(lines));
    const BookRecord book = loaded(path);
    QVERIFY(book.Loaded);
    QCOMPARE(pageTexts(book), pageTexts(loaded(kSample)));
    QCOMPARE(pageNames(book), QStringList({"Contents", "Intro", "Quiz"}));
}

// CR LF alone ends a line of the file. A single LF or CR inside a page is text when read, and the
// writer turns it into a blank, so the page comes back as "one two three" after a save.
void TestBookFile::loneLineBreaksStayInsideTheirPage() {
    QStringList lines = sampleLines();
    lines[13] =
        pageLine(QStringLiteral("Intro"), QStringLiteral("<TEXT><P>one\ntwo\rthree</P></TEXT> "));
    const QString path = tempPath(QStringLiteral("breaks.ovx"));
    writeBytes(path, fileOf(lines));

    BookRecord book = loaded(path);
    QVERIFY(book.Loaded);
    QCOMPARE(book.PageCount(), 3);
    QVERIFY(book.Page(2).Text.contains(QLatin1String("one\ntwo\rthree")));
    QVERIFY(book.Page(3).Text.startsWith(QLatin1String("<PAGE ID=\"Quiz\"")));

    book.Path = tempPath(QStringLiteral("breaks saved.ovx"));
    QVERIFY(BookManagerFormat2::WriteBook(book));
    const QByteArray bytes = readBytes(book.Path);
    QVERIFY(!bytes.contains("one\n") && !bytes.contains("two\r"));
    // One break per line, as many as before: neither the LF nor the CR inside the page has turned
    // into a line end.
    QCOMPARE(bytes.count("\r\n"), qsizetype(lines.size()));
    const BookRecord reread = loaded(book.Path);
    QCOMPARE(reread.PageCount(), 3);
    QVERIFY(reread.Page(2).Text.contains(QLatin1String("one two three")));
    QCOMPARE(reread.Page(3).Text, book.Page(3).Text);
}

// A star at the start of a row would make it a comment line, and a tab or a line break would split
// it. The star has to survive, while tabs and line breaks become blanks. The page texts still
// carry the old IDs, so the names that come back must have come from the page list.
void TestBookFile::namesThatWouldBreakTheLayoutRoundTrip() {
    BookRecord book = loaded(kSample);
    book.Page(2).Name = QStringLiteral("*Starred");
    book.Page(3).Name = QStringLiteral("Tab\there\nand break");
    book.Outline[2].Caption = QStringLiteral("caption\twith tab");
    book.Path = tempPath(QStringLiteral("names.ovx"));
    QVERIFY(BookManagerFormat2::WriteBook(book));

    const BookRecord reread = loaded(book.Path);
    QVERIFY(reread.Loaded);
    QCOMPARE(pageNames(reread), QStringList({"Contents", "*Starred", "Tab here and break"}));
    QCOMPARE(reread.Outline[2].Caption, QStringLiteral("caption with tab"));
    // The page number stands after the caption in its row. Reading 3 here shows that the fields of
    // the outline rows still fall in their places.
    QCOMPARE(reread.Outline[3].PageIndex, 3);
    QCOMPARE(pageTexts(reread), pageTexts(book));
}

// What the code page has is written as its single byte, and the rest as a decimal reference. For
// example, U+03A9 is 937 and becomes &#937;, while the euro sign becomes the byte 0x80.
void TestBookFile::charactersOutsideTheCodePageSurvive() {
    BookRecord book = loaded(kSample);
    book.Page(2).Text =
        pageLine(QStringLiteral("Intro"),
                 QStringLiteral("<TEXT>caf\u00e9 \u20ac5 \u03a9 \U0001F600</TEXT> "));
    book.Info.Title = QStringLiteral("R\u00e9sum\u00e9 \u2013 \u4e2d");
    book.Path = tempPath(QStringLiteral("code page.ovx"));
    QVERIFY(BookManagerFormat2::WriteBook(book));

    const QByteArray bytes = readBytes(book.Path);
    // The literal is split after \x80 because a hex escape runs on over all hex digits that
    // follow. Joined up, the 5 would be read as part of the escape.
    QVERIFY(bytes.contains("caf\xe9 \x80"
                           "5 &#937; &#128512;"));
    QVERIFY(bytes.contains("R\xe9sum\xe9 \x96 &#20013;"));
    const BookRecord reread = loaded(book.Path);
    // The markup of a page keeps the references as they stand in the file. Resolving them is left
    // to the parsing of the page, which outsideCodePageSurvivesEveryKindOfField follows through.
    QCOMPARE(reread.Page(2).Text,
             pageLine(QStringLiteral("Intro"),
                      QStringLiteral("<TEXT>caf\u00e9 \u20ac5 &#937; &#128512;</TEXT> ")));
}

// A Greek letter, a CJK character and an emoji in the rich text, in a plain field and in
// the password read back as they were written, in a clear and in a scrambled book alike; so
// does text that merely looks like a reference.
void TestBookFile::outsideCodePageSurvivesEveryKindOfField_data() {
    QTest::addColumn<QString>("encoding");
    QTest::newRow("clear book") << "";
    QTest::newRow("scrambled book") << "ENCODE13";
}

void TestBookFile::outsideCodePageSurvivesEveryKindOfField() {
    QFETCH(QString, encoding);
    const QString odd = QStringLiteral("\u03a9 \u4e2d ") + QString::fromUcs4(U"\U0001F600");
    BookRecord book = loaded(kSample);
    book.Info.PageEncoding = encoding;
    // The page is taken apart, changed and put together again, so the text in the book went
    // through the same writer as an edited page.
    PageRecord quiz = BookManager::ParsePage(QString(), book.Page(3).Text);
    quiz.Text = QStringLiteral("<P>") + odd + QStringLiteral("</P>");
    // Here "&#937;" is typed text and not a reference. It has to be escaped on writing, or it
    // would read back as a Greek letter.
    quiz.Buttons[1] = odd + QStringLiteral(" &#937; <yes>");
    book.Page(3).Text = BookManager::PageToText(quiz);
    book.Info.Password = odd + QStringLiteral("&#937;&amp;");
    book.Info.Title = odd + QStringLiteral(" & &#38;");
    book.Path = tempPath(QStringLiteral("outside.ovx"));
    QVERIFY(BookManagerFormat2::WriteBook(book));

    const QByteArray bytes = readBytes(book.Path);
    // Decoding and encoding again gives the same bytes, so the file holds nothing that the code
    // page conversion would change.
    QCOMPARE(Strings::EncodeAnsi(Strings::DecodeAnsi(bytes)), bytes);
    const BookRecord reread = loaded(book.Path);
    QVERIFY(reread.Loaded);
    const PageRecord back = BookManager::ParsePage(QString(), reread.Page(3).Text);
    QCOMPARE(back.Buttons[1], quiz.Buttons[1]);
    // The rich text may hold its characters as references, so it is compared by the plain text it
    // shows. The button text is a plain field and has to match exactly.
    QCOMPARE(QTextDocumentFragment::fromHtml(back.Text).toPlainText(), odd);
    QCOMPARE(reread.Info.Password, book.Info.Password);
    QCOMPARE(reread.Info.Title, book.Info.Title);
    // Saved again, the book is the same file.
    BookRecord again = reread;
    // A second save must not escape what is already escaped. If it did, the references would grow
    // with each save and the bytes would differ.
    again.Path = tempPath(QStringLiteral("outside again.ovx"));
    QVERIFY(BookManagerFormat2::WriteBook(again));
    QCOMPARE(readBytes(again.Path), bytes);
}

// A book saved before such names were refused keeps a "?" in its page list where the start
// tag has the whole name.
void TestBookFile::storedNameOutsideCodePageWorksThroughPageId() {
    QStringList lines = sampleLines();
    // Both names in this row lost their last character: the page's own and that of the next page.
    // The start tags changed below hold them whole.
    lines[4] = QStringLiteral("Intro ?\tBook Page\t\tQuiz ?\tTotals\tFalse");
    lines[5] = QStringLiteral("Quiz ?\tMultiple Choice\tChoose Buttons\tContents\tTotals\tFalse");
    // The same letter written once in decimal and once in hexadecimal: 0x3A9 is 937. Both forms
    // have to be understood.
    lines[13] = QStringLiteral("<PAGE ID=\"Intro &#937;\" TYPE=\"Book Page\" NEXTPAGE=\"Quiz "
                               "&#x3A9;\" NEXTPAGEDISABLED=\"False\"><TEXT>x</TEXT> </PAGE> ");
    lines[14].replace(QStringLiteral("ID=\"Quiz\""), QStringLiteral("ID=\"Quiz &#937;\""));
    const QString path = tempPath(QStringLiteral("names outside.ovx"));
    writeBytes(path, fileOf(lines));

    const BookRecord book = loaded(path);
    QVERIFY(book.Loaded);
    QCOMPARE(pageNames(book), QStringList({"Contents", QStringLiteral("Intro \u03a9"),
                                           QStringLiteral("Quiz \u03a9")}));
    QCOMPARE(book.Page(2).NextPage, QStringLiteral("Quiz \u03a9"));
    // The link is followed by name, so it works only if the next page of one entry and the name of
    // the other were both restored to the same text.
    QCOMPARE(BookManager::FindPage(book, book.Page(2).NextPage), 3);
}

// A name taken from a page line or the library may hold any character: the page list and
// the outline write what the code page lacks as references, and a "&#" the name itself
// holds so that it is not taken for one, so every name and caption reads back whole, in a
// partial load too, where no page line is there to stand in.
void TestBookFile::pageNameBeyondSixteenBitsSurvives() {
    const QString name = QStringLiteral("Page \u0394\u4e2d") + QString::fromUcs4(U"\U0001F600");
    // The end of the caption looks like markup in three ways: a full reference, a broken one and a
    // lone ampersand. All three are meant as plain text.
    const QString caption = QStringLiteral("Kapitel \u0141\u00f3d\u017a &#937; &#x; &");
    BookRecord book = loaded(kSample);
    PageRecord page = BookManager::ParsePage(QString(), book.Page(2).Text);
    page.Name = name;
    page.NextPage = name;
    // Row 0 adds the page at the end. The text comes from the changed record, so the ID in the
    // start tag and the name in the row agree.
    BookManager::PageAddToBook(book, 0, page.Name, page.Type, page.Style, page.NextPage,
                               page.NextPageDisabled, page.Scoring, BookManager::PageToText(page));
    book.Outline[1].Caption = caption;
    book.Path = tempPath(QStringLiteral("wide names.ovx"));
    QVERIFY(BookManagerFormat2::WriteBook(book));
    const QByteArray bytes = readBytes(book.Path);
    QVERIFY(bytes.contains("\r\nPage &#916;&#20013;&#128512;\t"));
    // The ampersand of a "&#" is itself written as &#38;, while the lone one at the end stays as
    // it is, since it cannot be taken for a reference. The literal is split after \xf3 because the
    // d that follows is a hex digit.
    QVERIFY(bytes.contains("\tKapitel &#321;\xf3"
                           "d&#378; &#38;#937; &#38;#x; &\t"));
    QVERIFY(!bytes.contains("Page ?"));
    QVERIFY(!bytes.contains("Kapitel ?"));

    for (const bool fullLoad : {true, false}) {
        const BookRecord reread = loaded(book.Path, fullLoad);
        QVERIFY(reread.Loaded);
        const int row = BookManager::FindPage(reread, name);
        // FindPage counts from 1 and gives 0 for a name it does not find, so 0 must be ruled out
        // before Page(row) is used.
        QVERIFY(row > 0);
        QCOMPARE(reread.Page(row).Name, name);
        QCOMPARE(reread.Page(row).NextPage, name);
        QCOMPARE(reread.Outline[1].Caption, caption);
    }
}

// The hangman topic is typed as plain text and stored as it stands: characters the code page
// lacks come back as themselves, not as the references the file holds them as.
void TestBookFile::hangmanTopicKeepsEveryCharacter() {
    // The last part looks like HTML on purpose: in a plain text field "& <b>" has to come back as
    // these very characters.
    const QString topic = QStringLiteral("Rivers \u0394\u4e2d ") +
                          QString::fromUcs4(U"\U0001F600") + QStringLiteral(" & <b>");
    BookRecord book = loaded(kSample);
    PageRecord game = BookManager::ParsePage(QString(), book.Page(2).Text);
    game.Name = QStringLiteral("Game");
    game.Type = QStringLiteral("GAME");
    game.Style = QStringLiteral("HANGMAN");
    game.Hangman.Topic = topic;
    game.Hangman.Phrases.append({QStringLiteral("NILE"), QStringLiteral("In Africa")});
    BookManager::PageAddToBook(book, 0, game.Name, game.Type, game.Style, game.NextPage,
                               game.NextPageDisabled, game.Scoring, BookManager::PageToText(game));
    book.Path = tempPath(QStringLiteral("topic.ovx"));
    QVERIFY(BookManagerFormat2::WriteBook(book));

    const BookRecord reread = loaded(book.Path);
    QVERIFY(reread.Loaded);
    const int row = BookManager::FindPage(reread, QStringLiteral("Game"));
    QVERIFY(row > 0);
    // The topic is taken from the parsed page because the page text in the record may still hold
    // references.
    QCOMPARE(BookManager::ParsePage(QString(), reread.Page(row).Text).Hangman.Topic, topic);
}

// The writer takes plain ASCII in blocks: a character that needs care is written right
// wherever it falls in or between them.
void TestBookFile::markupCharacterAtEveryPlaceIsWritten_data() {
    QTest::addColumn<QString>("character");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("code page letter") << QStringLiteral("\u00e9") << QByteArray("\xe9");
    QTest::newRow("code page high range") << QStringLiteral("\u20ac") << QByteArray("\x80");
    QTest::newRow("outside the code page") << QStringLiteral("\u4e2d") << QByteArray("&#20013;");
    // The two halves of the pair go out as one reference to the whole character, 0x1F600 being
    // 128512. A half without its partner, in the next row, is written by its own value: 0xD83D is
    // 55357.
    QTest::newRow("surrogate pair") << QString::fromUcs4(U"\U0001F600") << QByteArray("&#128512;");
    QTest::newRow("lone surrogate") << QString(QChar(0xD83D)) << QByteArray("&#55357;");
    QTest::newRow("lone LF") << QStringLiteral("\n") << QByteArray(" ");
    // The pair becomes one blank, not two, the same as a lone LF.
    QTest::newRow("CR LF") << QStringLiteral("\r\n") << QByteArray(" ");
    // A tab is kept here because a page line is not split into fields. In a name or a caption it
    // would become a blank.
    QTest::newRow("TAB") << QStringLiteral("\t") << QByteArray("\t");
    QTest::newRow("DEL") << QStringLiteral("\x7f") << QByteArray("\x7f");
}

void TestBookFile::markupCharacterAtEveryPlaceIsWritten() {
    QFETCH(QString, character);
    QFETCH(QByteArray, written);
    const QString letters = QStringLiteral("abcdefghijklmnopqrstu");
    BookRecord book = loaded(kSample);
    // Twenty-one letters give 22 places, from before the first letter to after the last, so the
    // character also stands at both ends of the run.
    for (int at = 0; at <= letters.size(); ++at) {
        const QString text = letters.left(at) + character + letters.mid(at);
        book.Page(2).Text = pageLine(QStringLiteral("Intro"), text);
        book.Path = tempPath(QStringLiteral("every place.ovx"));
        QVERIFY(BookManagerFormat2::WriteBook(book));
        // The expected bytes run from the ID to the line break, so a character dropped or doubled
        // anywhere in the page body, or a wrong end of line, makes the search fail.
        const QByteArray expected = "\"Intro\" TYPE=\"Book Page\" NEXTPAGEDISABLED=\"False\">" +
                                    letters.left(at).toLatin1() + written +
                                    letters.mid(at).toLatin1() + "</PAGE> \r\n";
        QVERIFY2(readBytes(book.Path).contains(expected), qPrintable(QString::number(at)));
    }
}

// The main window reads a book on a thread of its own while the window's events run: the
// book, and the message of one that cannot be read, are those of a reading in place, and
// the progress display is only ever touched from the thread that started the load.
void TestBookFile::aBookReadOnAnotherThreadIsTheSameBook_data() {
    QTest::addColumn<QByteArray>("bytes");
    // This row makes the load fail, so the message of a refusal made on the other thread can be
    // compared too.
    QByteArray lf = fileOf(sampleLines());
    lf.replace("\r\n", "\n");
    QTest::newRow("a whole book") << readBytes(kSample);
    QTest::newRow("a book refused") << lf;
    QTest::newRow("extra page lines") << fileOf(sampleLines() << pageLine(QStringLiteral("Extra")));
}

void TestBookFile::aBookReadOnAnotherThreadIsTheSameBook() {
    QFETCH(QByteArray, bytes);
    const QString path = tempPath(QStringLiteral("threaded.ovx"));
    writeBytes(path, bytes);
    QThread* const caller = QThread::currentThread();
    QStringList wrongThread;
    ProgressModule::SplashHook hook;
    // Notes a call from the wrong thread instead of failing on the spot, so the check can be made
    // later on the test's own thread.
    hook.start = [&](const QString&) {
        if (QThread::currentThread() != caller) wrongThread << QStringLiteral("start");
    };
    hook.setBar = [&](int) {
        if (QThread::currentThread() != caller) wrongThread << QStringLiteral("bar");
    };
    ProgressModule::SetSplashHook(hook);

    const BookRecord inPlace = loaded(path);
    // Copied before the clearing, because both loads write to the same list of boxes.
    const QList<WinAPI::BoxRequest> inPlaceBoxes = WinAPI::ShownBoxes();
    WinAPI::ClearShownBoxes();

    BookRecord aside;
    TypeDefsModule::ClearBookRecord(aside);
    aside.Path = path;
    bool readElsewhere = false;
    // The third argument decides where the reading is done. LoadBook hands it a function that must
    // be run once and be finished when the argument returns, as the record is used right after
    // that.
    BookManagerFormat2::LoadBook(aside, true, [&](const std::function<void()>& read) {
        // Shared by two threads without a lock, so it has to be atomic: the worker sets it and the
        // loop below waits for it.
        std::atomic<bool> done{false};
        std::thread worker([&] {
            readElsewhere = QThread::currentThread() != caller;
            read();
            done = true;
        });
        // Lets events be handled while the worker reads, as a window would. The join after it
        // waits for the thread itself to end, since the flag is set a moment earlier, and makes
        // readElsewhere readable here.
        while (!done)
            QCoreApplication::processEvents();
        worker.join();
    });
    // The hook refers to local variables of this test, so it must not outlive them.
    ProgressModule::SetSplashHook({});

    QVERIFY(readElsewhere);
    QCOMPARE(wrongThread, QStringList());
    QCOMPARE(aside.Loaded, inPlace.Loaded);
    QCOMPARE(pageNames(aside), pageNames(inPlace));
    QCOMPARE(pageTexts(aside), pageTexts(inPlace));
    QCOMPARE(aside.Outline.size(), inPlace.Outline.size());
    QCOMPARE(aside.Info.Title, inPlace.Info.Title);
    QCOMPARE(WinAPI::ShownBoxes().size(), inPlaceBoxes.size());
    for (int i = 0; i < inPlaceBoxes.size(); ++i)
        QCOMPARE(WinAPI::ShownBoxes()[i].text, inPlaceBoxes[i].text);
}

// Names, types and styles come from the rows of the page list, which is why Page(3) has its style
// although its text was not read.
void TestBookFile::partialLoadReadsRowsAndInfoOnly() {
    const BookRecord book = loaded(kSample, false);
    QVERIFY(book.Loaded);
    QCOMPARE(pageNames(book), QStringList({"Contents", "Intro", "Quiz"}));
    QCOMPARE(book.Page(3).Style, QStringLiteral("Choose Buttons"));
    QCOMPARE(book.Info.Title, QStringLiteral("Sample & Test"));
    QCOMPARE(book.Outline.size(), 4);
    for (const PageEntry& page : book.Pages)
        QVERIFY(page.Text.isEmpty());
}

// The reader matches page lines to rows by their order. A row without text must therefore still
// get a line, here one built from its name and type, or the line of Quiz would be taken for
// Intro's.
void TestBookFile::writingARowWithoutTextKeepsLaterPagesInPlace() {
    BookRecord book = loaded(kSample);
    book.Page(2).Text.clear();
    book.Path = tempPath(QStringLiteral("empty row.ovx"));
    QVERIFY(BookManagerFormat2::WriteBook(book));

    const BookRecord reread = loaded(book.Path);
    QCOMPARE(pageNames(reread), QStringList({"Contents", "Intro", "Quiz"}));
    QVERIFY(reread.Page(2).Text.startsWith(QLatin1String("<PAGE ID=\"Intro\" TYPE=\"Book Page\"")));
    QCOMPARE(reread.Page(3).Text, book.Page(3).Text);
}

// The signature depends on what the pages hold: a seventh DETAIL in a page or a script calls for
// the later one, while six details or MACROS with nothing inside do not.
void TestBookFile::signatureFollowsScriptsAndDetails_data() {
    QTest::addColumn<QString>("quizBody");
    QTest::addColumn<QString>("signature");
    const QString detail = QStringLiteral("<DETAIL>d</DETAIL> ");
    QTest::newRow("six details") << detail.repeated(6) << "ORVA Author";
    QTest::newRow("seven details") << detail.repeated(7) << "ORVA Author4";
    QTest::newRow("a script") << "<MACROS><CODEBLOCK>x = 1</CODEBLOCK> </MACROS> "
                              << "ORVA Author4";
    QTest::newRow("an empty script") << "<MACROS></MACROS> "
                                     << "ORVA Author";
}

void TestBookFile::signatureFollowsScriptsAndDetails() {
    QFETCH(QString, quizBody);
    QFETCH(QString, signature);
    BookRecord book = loaded(kSample);
    book.Page(3).Text =
        QStringLiteral("<PAGE ID=\"Quiz\" TYPE=\"Multiple Choice\" STYLE=\"Choose List\">"
                       "<QUESTION>q</QUESTION> %1</PAGE> ")
            .arg(quizBody);
    book.Path = tempPath(QStringLiteral("signature.ovx"));
    QVERIFY(BookManagerFormat2::WriteBook(book));
    const QByteArray bytes = readBytes(book.Path);
    // The signature is the part of the first line before its first tab.
    QCOMPARE(QString::fromLatin1(bytes.left(bytes.indexOf('\t'))), signature);
}

void TestBookFile::failedWriteTakesCancelAndKeepsDirty() {
    // A path below a regular file cannot be written, whoever runs the test.
    const QString blocker = tempPath(QStringLiteral("not a folder"));
    writeBytes(blocker, "x");
    BookRecord book = loaded(kSample);
    book.Dirty = true;
    book.Path = blocker + QStringLiteral("/book.ovx");
    // Queued ahead because WriteBook asks while it runs. Cancel ends the attempt and makes it
    // return false, with the book still marked as changed.
    m_boxes->queue(WinAPI::BoxAnswer::Cancel);

    QVERIFY(!BookManagerFormat2::WriteBook(book));
    QVERIFY(book.Dirty);
    QCOMPARE(WinAPI::ShownBoxes().size(), 1);
    QCOMPARE(WinAPI::ShownBoxes()[0].kind, WinAPI::BoxKind::RetryCancel);
    QVERIFY(WinAPI::ShownBoxes()[0].text.contains(QStringLiteral("Cannot save ") + book.Path));
    QCOMPARE(readBytes(blocker), QByteArray("x"));
}

// The author's read-only book is refused as a plain write is, even for the superuser whom
// the write bits do not bind, and stays as it was.
void TestBookFile::readOnlyBookIsRefusedAndKept() {
    BookRecord book = loaded(kSample);
    book.Path = tempPath(QStringLiteral("kept.ovx"));
    writeBytes(book.Path, readBytes(kSample));
    QVERIFY(
        QFile::setPermissions(book.Path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    book.Dirty = true;
    m_boxes->queue(WinAPI::BoxAnswer::Cancel);

    QVERIFY(!BookManagerFormat2::WriteBook(book));
    QVERIFY(book.Dirty);
    QCOMPARE(WinAPI::ShownBoxes().size(), 1);
    QCOMPARE(WinAPI::ShownBoxes()[0].kind, WinAPI::BoxKind::RetryCancel);
    // The whole message is compared: the text with the path, then a line break and the system's
    // own reason for a refused access.
    QCOMPARE(WinAPI::ShownBoxes()[0].text, QStringLiteral("Cannot save ") + book.Path +
                                               QStringLiteral(".\r\n") +
                                               QString::fromLocal8Bit(std::strerror(EACCES)));
    QCOMPARE(readBytes(book.Path), readBytes(kSample));
    QCOMPARE(QFileInfo(book.Path).permissions() &
                 (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther),
             QFileDevice::Permissions());
    // Hidden files are listed too, since the temporary copies of a save begin with a dot and would
    // go unnoticed otherwise.
    QCOMPARE(QDir(m_temp->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("kept.ovx")});
}

// Saves killed before their end leave a whole copy of the book each. The next save of the
// book removes those whose writer is gone or that nobody has written for a while; one a
// live save is writing, and those of other files, stay.
void TestBookFile::saveRemovesItsOwnStaleTemporaries() {
    // A process that ends at once supplies a process number that belonged to a real process and is
    // no longer in use.
    QProcess ended;
    ended.start(QStringLiteral("true"), QStringList());
    QVERIFY(ended.waitForStarted());
    // Read while QProcess still counts the process as running: after waitForFinished it would give
    // 0.
    const QString gone = QString::number(ended.processId());
    QVERIFY(ended.waitForFinished());
    // The test's own number stands for a writer that is still alive.
    const QString alive = QString::number(QCoreApplication::applicationPid());
    const QDateTime idle = QDateTime::currentDateTime().addSecs(-120);
    struct Left {
        QString name;
        bool old;
        bool stays;
    };
    // The temporaries are named after the book, with the writer's process number and eight hex
    // digits. A fresh copy goes if its writer is gone, an old one goes even if the writer lives,
    // and one without a number goes by age. A live writer's fresh copy, another book's copy and
    // names that do not fit the pattern stay.
    const Left left[] = {
        {QStringLiteral(".book.ovx.") + gone + QStringLiteral("-0123abcd.tmp"), false, false},
        {QStringLiteral(".book.ovx.") + alive + QStringLiteral("-89abcdef.tmp"), true, false},
        {QStringLiteral(".book.ovx.4567cdef.tmp"), true, false},
        {QStringLiteral(".book.ovx.") + alive + QStringLiteral("-fedcba98.tmp"), false, true},
        {QStringLiteral(".other.ovx.") + gone + QStringLiteral("-0123abcd.tmp"), true, true},
        {QStringLiteral(".book.ovx.notes"), true, true},
        {QStringLiteral(".book.ovx.0123abcd.tmp.keep"), true, true},
    };
    QStringList staying = {QStringLiteral("book.ovx")};
    for (const Left& file : left) {
        const QString path = tempPath(file.name);
        writeBytes(path, "copy");
        if (file.old) {
            // setFileTime needs an open file, and ReadWrite opens it without emptying it. It comes
            // after the content is written, since writing would set the time to now again.
            QFile touched(path);
            QVERIFY(touched.open(QIODevice::ReadWrite));
            QVERIFY(touched.setFileTime(idle, QFileDevice::FileModificationTime));
        }
        if (file.stays) staying << file.name;
    }
    BookRecord book = loaded(kSample);
    book.Path = tempPath(QStringLiteral("book.ovx"));
    QVERIFY(BookManagerFormat2::WriteBook(book));
    // Sorted like the listing it is compared with, so that the order of the table does not matter.
    staying.sort();
    QCOMPARE(QDir(m_temp->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), staying);
    QCOMPARE(readBytes(book.Path), readBytes(kSample));
}

void TestBookFile::failedWriteCanBeRetried() {
    // A regular file stands where the book's folder should be, so the first attempt must fail.
    const QString folder = tempPath(QStringLiteral("later"));
    writeBytes(folder, "in the way");
    BookRecord book = loaded(kSample);
    book.Dirty = true;
    book.Path = folder + QStringLiteral("/book.ovx");
    // The author clears the way and presses Retry.
    WinAPI::ScriptedBoxes retry([&](const WinAPI::BoxRequest&) {
        QFile::remove(folder);
        QDir().mkpath(folder);
        return WinAPI::BoxAnswer::Retry;
    });

    QVERIFY(BookManagerFormat2::WriteBook(book));
    QVERIFY(!book.Dirty);
    QCOMPARE(WinAPI::ShownBoxes().size(), 1);
    QCOMPARE(pageTexts(loaded(book.Path)), pageTexts(book));
}

// A book of more pages than its page list can count would be saved and never open again:
// it is not written, the file on disk stays as it was and the book stays unsaved.
void TestBookFile::bookOverThePageLimitIsNotWritten() {
    const QString path = tempPath(QStringLiteral("full.ovx"));
    writeBytes(path, readBytes(kSample));
    BookRecord book = loaded(path);
    book.Dirty = true;
    // One more than the limit of 32767. The added entries are empty, as the number alone decides.
    book.Pages.resize(BookManager::kMaxPages + 1);

    QVERIFY(!BookManagerFormat2::WriteBook(book));

    QVERIFY(book.Dirty);
    QCOMPARE(readBytes(path), readBytes(kSample));
    QCOMPARE(WinAPI::ShownBoxes().size(), 1);
    // An error and not a choice to retry: trying again would not make the book smaller.
    QCOMPARE(WinAPI::ShownBoxes()[0].kind, WinAPI::BoxKind::Error);
    QVERIFY2(WinAPI::ShownBoxes()[0].text.contains(
                 QStringLiteral("Cannot save %1.\r\n32768 pages, at most 32767.").arg(path)),
             qPrintable(WinAPI::ShownBoxes()[0].text));
}

void TestBookFile::readerRefusesMorePagesThanABookHolds_data() {
    QTest::addColumn<bool>("byPageLines");
    QTest::newRow("page list counts more") << false;
    QTest::newRow("page lines beyond the list make more") << true;
}

void TestBookFile::readerRefusesMorePagesThanABookHolds() {
    QFETCH(bool, byPageLines);
    QStringList lines = sampleLines();
    if (byPageLines) {
        // Three rows in the list, and page lines up to one past the limit.
        const QString extra = pageLine(QStringLiteral("More"));
        // Runs from 3 to 32767, which adds 32765 lines to the three pages of the sample and makes
        // 32768, the first count that is too many. The names are all the same, which is no reason
        // for a refusal in itself.
        for (int i = 3; i < BookManager::kMaxPages + 1; ++i)
            lines << extra;
    } else {
        // Here the header alone is changed. The number is refused as too large before its
        // disagreement with the three rows matters.
        lines[2] = QStringLiteral("Page list\t32768");
    }
    const QString path = tempPath(QStringLiteral("too many.ovx"));
    writeBytes(path, fileOf(lines));

    const BookRecord book = loaded(path);
    QVERIFY(!book.Loaded);
    QCOMPARE(book.PageCount(), 0);
    QCOMPARE(WinAPI::ShownBoxes().size(), 1);
    QVERIFY2(WinAPI::ShownBoxes()[0].text.contains(QStringLiteral("32768 pages, at most 32767.")),
             qPrintable(WinAPI::ShownBoxes()[0].text));
}

void TestBookFile::generatedBookOfEveryKindRoundTrips_data() {
    QTest::addColumn<int>("partBytes");
    QTest::newRow("the whole book in one part") << (1 << 24);
    // With parts of one byte, every line, every tag and every CR LF pair is split over several
    // parts, so the reader has to carry what is unfinished into the next part.
    QTest::newRow("one byte: every CR apart from its LF") << 1;
    QTest::newRow("seven bytes") << 7;
    QTest::newRow("four kilobytes") << 4096;
}

// The file is read and written a part at a time. Wherever the parts end (inside a line,
// between a CR and its LF), the book reads back whole and is written with the very bytes of
// the book written as one part, as it was written at once before.
void TestBookFile::generatedBookOfEveryKindRoundTrips() {
    QFETCH(int, partBytes);
    // SetPartBytes returns the size in force before, which is kept here. The destructor puts it
    // back even when a failed check leaves the test early; otherwise later tests would run with
    // this row's size.
    struct Restore {
        qsizetype bytes;
        ~Restore() { BookManagerFormat2::SetPartBytes(bytes); }
    } restore{BookManagerFormat2::SetPartBytes(qsizetype(1) << 24)};
    BookRecord book;
    // The count is tied to the number of kinds, so it grows by itself when the generator learns a
    // new one.
    BookGenerator::Generate(book, 2 * int(BookGenerator::Kinds().size()) + 1);
    book.Path = tempPath(QStringLiteral("one part.ovx"));
    QVERIFY(BookManagerFormat2::WriteBook(book));
    const QByteArray whole = readBytes(book.Path);

    BookManagerFormat2::SetPartBytes(partBytes);
    book.Path = tempPath(QStringLiteral("generated.ovx"));
    QVERIFY(BookManagerFormat2::WriteBook(book));
    QCOMPARE(readBytes(book.Path), whole);
    // Read with the same small parts as it was written, so both directions are put to the test.
    BookRecord reread = loaded(book.Path);
    QVERIFY(reread.Loaded);
    QVERIFY(WinAPI::ShownBoxes().isEmpty());
    QCOMPARE(pageTexts(reread), pageTexts(book));
    QCOMPARE(pageNames(reread), pageNames(book));
    QCOMPARE(reread.Info, book.Info);
    QCOMPARE(reread.Outline, book.Outline);
    reread.Path = tempPath(QStringLiteral("generated again.ovx"));
    QVERIFY(BookManagerFormat2::WriteBook(reread));
    // The third file is written from what was read, so a loss that the comparisons above missed
    // would show as a difference in the bytes.
    QCOMPARE(readBytes(reread.Path), whole);
}

void TestBookFile::writeTheDiskRefusesMidwayKeepsTheOldBook_data() {
    QTest::addColumn<int>("partBytes");
    QTest::newRow("the pages in one slice") << (1 << 24);
    QTest::newRow("the pages in many slices") << 4096;
}

// The book is encoded ahead of the write, off the saving thread; a write the disk refuses part
// of the way stops them, leaves the old book and no temporary file, tells why, and the next
// save writes the whole book.
void TestBookFile::writeTheDiskRefusesMidwayKeepsTheOldBook() {
    QFETCH(int, partBytes);
    // Puts the former part size back on any way out of the test, as in
    // generatedBookOfEveryKindRoundTrips.
    struct Restore {
        qsizetype bytes;
        ~Restore() { BookManagerFormat2::SetPartBytes(bytes); }
    } restore{BookManagerFormat2::SetPartBytes(partBytes)};
    BookRecord book;
    BookGenerator::Generate(book, 4 * int(BookGenerator::Kinds().size()));
    book.Path = tempPath(QStringLiteral("generated.ovx"));
    QVERIFY(BookManagerFormat2::WriteBook(book));
    const QByteArray whole = readBytes(book.Path);
    // Checks that the rows mean what they say: with 4096 bytes the book takes more than 16 parts,
    // and with 16 MiB it fits in one.
    QVERIFY(whole.size() > 16 * partBytes || partBytes > whole.size());
    writeBytes(book.Path, "the old book");
    m_boxes->queue(WinAPI::BoxAnswer::Cancel);

    // Starts as true so that the check below depends on the value WriteBook returned. It stands
    // outside the block because the result is looked at after the limit is lifted.
    bool written = true;
    {
        // Half the book's size lets the write begin and then stops it. The limit ends with this
        // block, so the checks and the second save run without it.
        const FileSizeLimit disk(rlim_t(whole.size() / 2));
        written = BookManagerFormat2::WriteBook(book);
    }

    QVERIFY(!written);
    QCOMPARE(readBytes(book.Path), QByteArray("the old book"));
    QCOMPARE(WinAPI::ShownBoxes().size(), 1);
    QCOMPARE(WinAPI::ShownBoxes()[0].kind, WinAPI::BoxKind::RetryCancel);
    QVERIFY2(WinAPI::ShownBoxes()[0].text.contains(QString::fromLocal8Bit(std::strerror(EFBIG))),
             qPrintable(WinAPI::ShownBoxes()[0].text));
    QCOMPARE(QDir(m_temp->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("generated.ovx")});
    // No answer is queued for this save: with the limit gone it has to succeed at once, although
    // the one before it was broken off.
    QVERIFY(BookManagerFormat2::WriteBook(book));
    QCOMPARE(readBytes(book.Path), whole);
}

void TestBookFile::findPageIgnoresCase_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("row");
    QTest::newRow("other case") << "contents" << 1;
    QTest::newRow("exact") << "Quiz" << 3;
    QTest::newRow("first of two equal names") << "INTRO" << 2;
    QTest::newRow("missing") << "Outro" << 0;
    QTest::newRow("prefix only") << "Qui" << 0;
    QTest::newRow("empty") << "" << 0;
}

void TestBookFile::findPageIgnoresCase() {
    QFETCH(QString, name);
    QFETCH(int, row);
    BookRecord book = loaded(kSample);
    // Adds a fourth page whose name differs from Intro in case alone, so "INTRO" fits rows 2 and 4
    // and the first has to win. A search that finds nothing gives 0, which is no row.
    BookManager::PageAddToBook(book, 0, QStringLiteral("intro"), QStringLiteral("Book Page"), {},
                               {}, false, {}, {});
    QCOMPARE(BookManager::FindPage(book, name), row);
}

// Follows the row argument through its cases: 0 and -1 add at the end, the number of an existing
// row overwrites it, and a number past the end makes the book grow up to it.
void TestBookFile::pageAddToBookStoresRows() {
    BookRecord book;
    TypeDefsModule::ClearBookRecord(book);
    BookManager::PageAddToBook(book, 0, "A", "Book Page", "", "B", true, "Totals",
                               "<PAGE ID=\"A\"></PAGE>");
    QCOMPARE(book.PageCount(), 1);
    QVERIFY(!book.Dirty); // editing not allowed: the book does not count as changed

    book.EditAllowed = true;
    // Set directly in the entry to see that overwriting the row replaces the values passed in and
    // leaves this one alone.
    book.Page(1).Visited = true;
    BookManager::PageAddToBook(book, 1, "A2", "Pop-up page", "INFO", "", false, "", "t");
    // The reference is used up before the next page is added: growing the list may move its
    // entries and leave the reference pointing at nothing.
    const PageEntry& a = book.Page(1);
    QCOMPARE(a.Name, QStringLiteral("A2"));
    QCOMPARE(a.Style, QStringLiteral("INFO"));
    QVERIFY(!a.NextPageDisabled);
    QCOMPARE(a.Text, QStringLiteral("t"));
    QVERIFY(a.Visited); // what the program notes about a row stays
    QVERIFY(book.Dirty);

    // The book has one page, so adding row 4 also creates rows 2 and 3, which stay empty.
    BookManager::PageAddToBook(book, 4, "D", "Book Page", "", "", false, "", "d");
    QCOMPARE(book.PageCount(), 4);
    QCOMPARE(book.Page(4).Name, QStringLiteral("D"));
    QVERIFY(book.Page(3).Name.isEmpty());
    BookManager::PageAddToBook(book, -1, "E", "Book Page", "", "", false, "", "e");
    QCOMPARE(book.PageCount(), 5);
    QCOMPARE(book.Page(5).Name, QStringLiteral("E"));
}

// The scan passes over the NOTE element to reach the PAGE tag, and &amp; in the ID becomes a plain
// ampersand in the name. The stored text is the whole input, with the NOTE still in front.
void TestBookFile::addPageFromTextReadsTheStartTag() {
    BookRecord book;
    TypeDefsModule::ClearBookRecord(book);
    const QString text = QStringLiteral(
        "<NOTE>x</NOTE><PAGE ID=\"A &amp; B\" TYPE=\"Slider\" STYLE=\"Text\" NEXTPAGE=\"C\" "
        "NEXTPAGEDISABLED=\"True\" SCORING=\"Totals\"><QUESTION>q</QUESTION> </PAGE> ");
    BookManager::AddPageFromText(book, text);
    QCOMPARE(book.PageCount(), 1);
    const PageEntry& page = book.Page(1);
    QCOMPARE(page.Name, QStringLiteral("A & B"));
    QCOMPARE(page.Type, QStringLiteral("Slider"));
    QCOMPARE(page.Style, QStringLiteral("Text"));
    QCOMPARE(page.NextPage, QStringLiteral("C"));
    QCOMPARE(page.Scoring, QStringLiteral("Totals"));
    // Stays False although the tag says True, just as for the extra page lines of a file.
    QVERIFY(!page.NextPageDisabled);
    QCOMPARE(page.Text, text);
}

void TestBookFile::pagesSortedByNameSortNaturally() {
    BookRecord book;
    TypeDefsModule::ClearBookRecord(book);
    for (const char* name : {"Page 10", "page 9", "Intro", "Page 2", "intro"})
        BookManager::PageAddToBook(book, 0, QLatin1String(name), "Book Page", "", "", false, "",
                                   "");
    // The result lists row numbers, not names: Intro, intro, Page 2, page 9, Page 10. Numbers
    // inside names compare by value, so 2 comes before 10, case does not count, and names equal
    // but for case keep their order in the book.
    QCOMPARE(BookManager::PagesSortedByName(book), QVector<int>({3, 5, 4, 2, 1}));
}

// The kept column is the value returned: false when nothing is left of the name. Blanks go at both
// ends, double quotes become single ones, and a leading tab stays because it does not count as a
// blank.
void TestBookFile::cleanPageName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cleaned");
    QTest::addColumn<bool>("kept");
    QTest::newRow("blanks at both ends") << "  Intro page  "
                                         << "Intro page" << true;
    QTest::newRow("only blanks") << "    "
                                 << "" << false;
    QTest::newRow("double quotes") << "He said \"yes\""
                                   << "He said 'yes'" << true;
    QTest::newRow("tabs are not blanks") << "\tIntro "
                                         << "\tIntro" << true;
    QTest::newRow("empty") << ""
                           << "" << false;
}

void TestBookFile::cleanPageName() {
    QFETCH(QString, name);
    QFETCH(QString, cleaned);
    QFETCH(bool, kept);
    // The name is changed in place, so this call has to come before the comparison with the
    // cleaned text.
    QCOMPARE(BookManager::CleanPageName(name), kept);
    QCOMPARE(name, cleaned);
}

// A name is set in double quotes, but an empty one gives the text for no page as it stands,
// without quotes, so a message never shows an empty pair.
void TestBookFile::quotedPageName() {
    QCOMPARE(BookManager::QuotedPageName(QStringLiteral("Intro")), QStringLiteral("\"Intro\""));
    QCOMPARE(BookManager::QuotedPageName(QString()), QStringLiteral("(none)"));
}

// Supplies main, which creates the application object and runs the slots. The moc output is
// included after it because the class with Q_OBJECT is declared in a source file and not in a
// header.
QTEST_MAIN(TestBookFile)
#include "tst_bookfile.moc"
