// The book XML the players read, checked by xmllint: well-formed, pure ASCII, Contents
// first and once, Topics pages by player, pages that cannot be repaired left out and
// logged; repeated exports write nothing; abort writes no XML; the auto-publish XML.
#include "ExportFixture.h"
#include "FileSizeLimit.h"
#include "PlayerBook.h"
#include "StatusLogLines.h"

#include "export/BookManagerExportHTML.h"
#include "foundation/Colors.h"
#include "foundation/PrefsModule.h"

#include <QFileInfo>
#include <QProcess>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

using TestFiles::readBytes;

// xmllint's answer on a file ("-" with input for standard input): exit code and output.
struct Lint {
    // The -1 stands until xmllint() fills in the struct; a caller takes 0 as "no complaint".
    int exitCode = -1;
    QString output;
};

// Runs xmllint to its end, waiting up to 30 seconds, so callers can use the answer at once. Input
// is for the "-" argument; with a file name it stays empty and nothing is written to the process.
Lint xmllint(const QStringList& arguments, const QByteArray& input = QByteArray()) {
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), arguments);
    if (!input.isEmpty()) lint.write(input);
    // Ends xmllint's standard input. Reading from "-", it would otherwise keep waiting for more
    // text until the timeout.
    lint.closeWriteChannel();
    lint.waitForFinished(30000);
    // Results come on standard output and complaints on standard error. Joined in one string, a
    // failed check can print the reason, and a failed XPath shows its message instead of the
    // expected value.
    return {lint.exitCode(),
            QString::fromUtf8(lint.readAllStandardOutput() + lint.readAllStandardError())};
}

// The answer is always text: a count comes back as "2", a comparison as "true". It is trimmed
// because xmllint ends its output with a line break, which would spoil an exact comparison.
QString xpath(const QString& file, const QString& expression) {
    return xmllint({QStringLiteral("--xpath"), expression, file}).output.trimmed();
}

// The same on XML that only lives in memory.
QString xpathOf(const QString& xml, const QString& expression) {
    // The string goes out as UTF-8, which is what an XML reader assumes when the text declares no
    // encoding.
    return xmllint({QStringLiteral("--xpath"), expression, QStringLiteral("-")}, xml.toUtf8())
        .output.trimmed();
}

// Picks the log's lines by colour: it walks the text blocks of the log form's document and keeps a
// line when its first stretch of text is purple. A line that turns purple only further on is not
// counted.
QStringList purpleLines(CStatusLog& log) {
    QStringList lines;
    const QColor purple = Colors::ToQColor(CStatusLog::ColorPurple);
    for (QTextBlock block = log.Form()->txtLog->document()->begin(); block.isValid();
         block = block.next()) {
        // A block may have no format ranges, and first() must not be called on an empty list, so
        // the emptiness test has to come first.
        const auto formats = block.textFormats();
        if (!formats.isEmpty() && formats.first().format.foreground().color() == purple)
            lines << block.text();
    }
    // The lines come back in the order of the log.
    return lines;
}

// The ID of every PAGE of a book XML, as a reader of the XML decodes it; a last entry "!"
// and the reason where the XML is not well-formed.
QStringList pageIds(const QString& xml) {
    // Only direct children of BOOK are looked at, so the IDs keep the order of the pages. A
    // well-formed text with another root element gives an empty list and no "!" entry.
    QStringList ids;
    QXmlStreamReader reader(xml);
    if (reader.readNextStartElement() && reader.name() == QLatin1String("BOOK")) {
        while (reader.readNextStartElement()) {
            if (reader.name() == QLatin1String("PAGE"))
                ids << reader.attributes().value(QLatin1String("ID")).toString();
            // Steps over all that the element holds. Without it the next readNextStartElement()
            // would go down into the page's own markup instead of on to the next page.
            reader.skipCurrentElement();
        }
    }
    // The reader finds an error only when it gets there, so the IDs read before it stay in the
    // list: a text that breaks after page One gives "One", "!" and the reason. Comparing such a
    // list with the expected names fails and shows why.
    if (reader.hasError()) ids << QStringLiteral("!") << reader.errorString();
    return ids;
}

// The whole book's XML and its page list, both as the previewer's player gets them.
std::pair<QString, QString> bookAndPageList() {
    // The scope object lives until the function returns, so the book XML and the page list are
    // both made under it. autoPublishXml() checks that gPlayerXMLMode is off again after its own
    // call.
    PlayerXMLModeScope playerMode;
    QString info;
    QString book;
    FlashMX_Export::BookXML(nullptr, QString(), QString(), info, book, QString(),
                            FlashMX_Export::JQueryPlayer);
    // Both halves are made for the same player; a list for the other one could hold different
    // Topics pages and the comparison would mean nothing.
    return {book, FlashMX_Export::PageListXML(FlashMX_Export::JQueryPlayer)};
}

// Keyed by path, so one comparison of two such maps finds a file that was added, removed or
// written again. Times are in milliseconds.
QMap<QString, qint64> modificationTimes(const QString& folder) {
    QMap<QString, qint64> times;
    for (const QString& file : TestFiles::filesUnder(folder))
        times.insert(file, QFileInfo(file).lastModified().toMSecsSinceEpoch());
    return times;
}

} // namespace

// initTestCase() exports the fixture's book once, and many tests only read those files and that
// log. Qt Test runs the slots in the order they are declared here. gBook is global and shared too,
// so a test that clears or edits it keeps a copy and assigns it back for the tests after it.
class TestPlayerXml : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void xmlIsWellFormedAndAscii_data();
    void xmlIsWellFormedAndAscii();
    void structure_data();
    void structure();
    void pageThatCannotBeRepairedIsLogged();
    void lessonLinksToInstalledLessonsInLowerCase();
    void mediaCopiedAndCheckedForTheFlashPlayer();
    void playerPagesAndSharedPlayerFiles();
    void secondExportWritesNothing();
    void abortWritesNoXml();
    void aFailedWriteLeavesTheWholeOldLesson_data();
    void aFailedWriteLeavesTheWholeOldLesson();
    void badBookInformationLeavesTheLastGoodFile();
    void bookWithoutContents();
    void pageListNamesThePagesOfTheBookXml();
    void pageListNamesEveryPageAsItsXmlDoes_data();
    void pageListNamesEveryPageAsItsXmlDoes();
    void autoPublishXml_data();
    void autoPublishXml();
    void description_data();
    void description();
    void elementsLeftOpenEndWithTheirParent_data();
    void elementsLeftOpenEndWithTheirParent();

private:
    ExportFixture m_fixture;
    // The text of one log that took both exports of initTestCase(), Flash and jQuery. A message
    // both players give is therefore found twice in it, and a message of one player once.
    QString m_log;
    int m_errors = 0;
};

// Builds the book and exports it for both players into one log. The text and the error count are
// taken before Finished() is called, the order the other tests keep as well.
void TestPlayerXml::initTestCase() {
    ExportFixture::setUpProgram();
    QVERIFY(m_fixture.build());
    auto log = CStatusLog::Create();
    log->Start(false, true);
    m_fixture.exportBoth(log.get(), m_fixture.outFolder);
    m_log = log->Form()->LogText();
    m_errors = log->LogErrCnt;
    log->Finished(false);
    ExportFixture::keepOutput(m_fixture.outFolder, QStringLiteral("playerxml"));
}

void TestPlayerXml::xmlIsWellFormedAndAscii_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("Flash book") << m_fixture.flashLesson(m_fixture.outFolder) + "bookdata.xml";
    QTest::newRow("Flash book information")
        << m_fixture.flashLesson(m_fixture.outFolder) + "bookinfo.xml";
    // The separate book information file is checked for Flash alone; the jQuery book is checked as
    // a single file.
    QTest::newRow("jQuery book") << m_fixture.jqueryLesson(m_fixture.outFolder) + "jqBookData.xml";
}

void TestPlayerXml::xmlIsWellFormedAndAscii() {
    QFETCH(QString, file);
    const Lint lint = xmllint({QStringLiteral("--noout"), file});
    QVERIFY2(lint.exitCode == 0, qPrintable(lint.output));
    const QByteArray bytes = readBytes(file);
    // Guards against a file that is correct but says nothing: "<BOOK/>" is well-formed and ASCII,
    // yet only 7 bytes long.
    QVERIFY(bytes.size() > 100);
    // The cast matters where char is signed: the first UTF-8 byte of "é", 0xC3, would be -61 there
    // and pass the test for less than 0x80. As uchar it is 195 and fails.
    for (char c : bytes)
        QVERIFY2(uchar(c) < 0x80, "a character beyond ASCII is written as itself");
}

// Each row is a file, an XPath expression and the text xmllint prints for it, so numbers and truth
// values are expected as strings. The first rows are made once for each player, the later ones
// hold what differs between the two.
void TestPlayerXml::structure_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("expected");
    const QString flash = m_fixture.flashLesson(m_fixture.outFolder) + "bookdata.xml";
    const QString info = m_fixture.flashLesson(m_fixture.outFolder) + "bookinfo.xml";
    const QString jq = m_fixture.jqueryLesson(m_fixture.outFolder) + "jqBookData.xml";
    // Counted from the book in memory. The page Broken is in it but in neither XML, so rows that
    // count the exported pages expect one less: 12 pages in the book would mean 11 in the jQuery
    // XML.
    const int pages = gBook.PageCount();
    const auto row = [](const char* name, const QString& file, const char* expression,
                        const QString& expected) {
        QTest::newRow(name) << file << QString::fromLatin1(expression) << expected;
    };
    // The first entry spells out std::pair, which settles the type of the list; the bare braces of
    // the second could not do that alone.
    for (const auto& [player, file] : {std::pair{"Flash", flash}, {"jQuery", jq}}) {
        const QByteArray p = player;
        row(p + ": INFO first", file, "name(/BOOK/*[1])", "INFO");
        row(p + ": Contents the first page", file, "string(/BOOK/PAGE[1]/@ID)", "Contents");
        row(p + ": Contents once", file, "count(/BOOK/PAGE[@ID='Contents'])", "1");
        row(p + ": its table of contents", file, "count(/BOOK/PAGE[1]/TOC//A) > 5", "true");
        row(p + ": page repaired", file, "count(/BOOK/PAGE[@ID='Repaired']/TEXT/P)", "2");
        row(p + ": page that cannot be repaired", file, "count(/BOOK/PAGE[@ID='Broken'])", "0");
        row(p + ": title", file, "string(/BOOK/INFO/TITLE)", QString::fromUtf8("R&D – Été"));
        row(p + ": lesson", file, "string(/BOOK/INFO/LESSON)", "LESSON");
        row(p + ": book file", file, "string(/BOOK/INFO/OVXLOCATION)", m_fixture.bookPath);
        // An AUTHORS element with no AUTHOR in it gives 1 + 0 = 1. A single author inside it would
        // already make the sum 2.
        row(p + ": no authors", file, "count(/BOOK/INFO/AUTHORS) + count(//AUTHOR)", "1");
        row(p + ": no folders of the author", file, "count(//@LOCATION)", "0");
    }
    // This row and the next belong together: the same book has three Topics pages in the jQuery
    // XML and keeps one of them for Flash.
    row("Flash: other Topics pages left out", flash, "count(/BOOK/PAGE[@TYPE='Topics'])", "1");
    row("jQuery: Topics pages kept", jq, "count(/BOOK/PAGE[@TYPE='Topics'])", "3");
    row("Flash: no player attributes", flash, "count(//PAGE/@SORTNAME)", "0");
    // The same number as the count of pages in the next row, so that with one SORTNAME to a page
    // none goes without it.
    row("jQuery: player attributes", jq, "count(//PAGE/@SORTNAME)", QString::number(pages - 1));
    row("jQuery: every page but the broken one", jq, "count(/BOOK/PAGE)",
        QString::number(pages - 1));
    row("book information alone", info, "name(/*)", "INFO");
    row("book information's title", info, "string(/INFO/TITLE)", QString::fromUtf8("R&D – Été"));
}

void TestPlayerXml::structure() {
    QFETCH(QString, file);
    QFETCH(QString, expression);
    QFETCH(QString, expected);
    QCOMPARE(xpath(file, expression), expected);
}

void TestPlayerXml::pageThatCannotBeRepairedIsLogged() {
    // Two, because the log covers both exports and each meets the broken page once.
    QCOMPARE(m_log.count("lesson.ovx (Broken): The tag <TEXT> is closed by </U>."), 2);
    // The count is for the whole run and may include other errors, so only the two lines about
    // Broken are required of it.
    QVERIFY(m_errors >= 2);
    QVERIFY(!m_log.contains("(Repaired)"));
}

// The two links are checked side by side because one alone would prove little: abc101 must be in
// lower case, while XYZ keeps its capitals, so the case is not changed for every link.
void TestPlayerXml::lessonLinksToInstalledLessonsInLowerCase() {
    for (const QString& file : {m_fixture.flashLesson(m_fixture.outFolder) + "bookdata.xml",
                                m_fixture.jqueryLesson(m_fixture.outFolder) + "jqBookData.xml"}) {
        const QByteArray xml = readBytes(file);
        QVERIFY(xml.contains("<A HREF=\"lesson://abc101\">abc</A>"));
        QVERIFY(xml.contains("<A HREF=\"lesson://XYZ\">xyz</A>"));
    }
}

// The two lessons differ in one file, intro.mp3, which goes to the jQuery lesson only. The picture
// goes to both; movie.avi, intro.wav and the book file itself go to neither.
void TestPlayerXml::mediaCopiedAndCheckedForTheFlashPlayer() {
    const QString flash = m_fixture.flashLesson(m_fixture.outFolder);
    const QString jq = m_fixture.jqueryLesson(m_fixture.outFolder);
    QVERIFY(QFile::exists(flash + "spot.png"));
    QVERIFY(QFile::exists(jq + "spot.png"));
    QVERIFY(QFile::exists(jq + "intro.mp3"));
    QVERIFY(!QFile::exists(flash + "intro.mp3"));
    for (const QString& folder : {flash, jq}) {
        QVERIFY(!QFile::exists(folder + "movie.avi"));
        QVERIFY(!QFile::exists(folder + "intro.wav"));
        QVERIFY(!QFile::exists(folder + "lesson.ovx"));
    }
    // m_log holds both exports, so a count of one shows that the notice is not given again for the
    // second player.
    QCOMPARE(m_log.count(LanguageOA::Text(TextKey::FlashMediaUnsupported)), 1);
    QCOMPARE(m_log.count("Convert "), 1);
    QVERIFY(m_log.contains(". Convert movie.avi to movie.SWF"));
}

void TestPlayerXml::playerPagesAndSharedPlayerFiles() {
    // The title "R&D – Été" as it must stand in the page: the ampersand as &amp;, and each
    // character beyond ASCII as its decimal number, "–" as &#8211; and "é" as &#233;. That leaves
    // pure ASCII, so toLatin1() below loses nothing.
    const QString title = QStringLiteral("R&amp;D &#8211; &#201;t&#233;");
    const QByteArray flashPage =
        readBytes(m_fixture.flashLesson(m_fixture.outFolder) + "index.html");
    QVERIFY(flashPage.contains("<title>" + title.toLatin1() + "</title>"));
    QVERIFY(flashPage.contains("../share/F82/orva-player.js"));
    const QByteArray jqPage = readBytes(m_fixture.jqueryLesson(m_fixture.outFolder) + "index.html");
    QVERIFY(jqPage.contains("<title>" + title.toLatin1() + "</title>"));
    QVERIFY(!jqPage.contains("ORVA Author Viewer 5"));
    const QString share = m_fixture.outFolder + "/flash/share/F82/";
    QVERIFY(QFile::exists(share + "orva-player.js"));
    QVERIFY(QFile::exists(share + "lesson.html"));
    QVERIFY(!QFile::exists(share + "index.html"));
    QVERIFY(QFile::exists(m_fixture.outFolder + "/jquery/share/jq/orva-player.js"));
    QVERIFY(QFile::exists(m_fixture.outFolder + "/jquery/share/jq/template_export.html"));
}

// Exports into the folder initTestCase() has already filled, so it needs that run and the same,
// unchanged book. Files left alone keep their times, and the log must not claim in purple that any
// was written or copied.
void TestPlayerXml::secondExportWritesNothing() {
    const QMap<QString, qint64> before = modificationTimes(m_fixture.outFolder);
    QTest::qWait(1100); // a rewritten file would show a later time
    auto log = CStatusLog::Create();
    log->Start(false, true);
    m_fixture.exportBoth(log.get(), m_fixture.outFolder);
    QCOMPARE(modificationTimes(m_fixture.outFolder), before);
    QCOMPARE(purpleLines(*log), QStringList());
    log->Finished(false);
}

void TestPlayerXml::abortWritesNoXml() {
    // A folder of its own, since XML left by an earlier export would look like a failed abort.
    const QString out = m_fixture.root.filePath("aborted");
    auto log = CStatusLog::Create();
    log->Start(false, true);
    // Raised before the export begins, so both players find it set from their first step on.
    log->Abort = true;
    m_fixture.exportBoth(log.get(), out);
    log->Finished(false);
    for (const QString& file :
         {m_fixture.flashLesson(out) + "bookdata.xml", m_fixture.flashLesson(out) + "bookinfo.xml",
          m_fixture.jqueryLesson(out) + "jqBookData.xml"})
        QVERIFY2(!QFile::exists(file), qPrintable(file));
}

void TestPlayerXml::aFailedWriteLeavesTheWholeOldLesson_data() {
    QTest::addColumn<bool>("flash");
    QTest::addColumn<bool>("newTitle"); // the player page, written first, changes and is refused
    QTest::newRow("Flash") << true << false;
    QTest::newRow("jQuery") << false << false;
    QTest::newRow("Flash, player page refused") << true << true;
    QTest::newRow("jQuery, player page refused") << false << true;
}

// The disk takes the small picture the author added beside the book and refuses the book
// XML: nothing of the run takes the old lesson's place, and the log names the lesson.
void TestPlayerXml::aFailedWriteLeavesTheWholeOldLesson() {
    QFETCH(bool, flash);
    QFETCH(bool, newTitle);
    // Each row gets its own folder, such as "fullflash" or "fulljquery2", so its first export does
    // not start from another row's lesson.
    const QString out = m_fixture.root.filePath(QString(flash ? "fullflash" : "fulljquery") +
                                                (newTitle ? "2" : ""));
    const QString lesson = flash ? m_fixture.flashLesson(out) : m_fixture.jqueryLesson(out);
    // Both runs go through the same call with the same arguments; only the book and the limit on
    // file sizes differ between them.
    const auto exportOnce = [&](CStatusLog* log) {
        if (flash)
            FlashMX_Export::ExportFlash(log, false, lesson, "index.html", 1, QString(), false);
        else
            OVX2XMLModule::ExportJQuery(log, false, lesson, "index.html", 1, QString(), false,
                                        false);
    };
    CStatusLog first;
    exportOnce(&first);
    // The contents are kept, not just the names: a file cut short or half replaced would still
    // have the right name.
    QMap<QString, QByteArray> before;
    for (const QString& file : TestFiles::filesUnder(lesson))
        before.insert(file, readBytes(file));
    QVERIFY(before.contains(lesson + (flash ? "bookdata.xml" : "jqBookData.xml")));

    // A copy of the whole book, because the edits below go into the global one the other tests
    // use.
    const BookRecord kept = gBook;
    // The text has to change, or the second export would find the book XML up to date, write
    // nothing and never meet the limit.
    for (PageEntry& entry : gBook.Pages)
        entry.Text.replace(QLatin1String("</P>"), QLatin1String(" changed</P>"));
    // The title stands in the player page as well, so this makes that page change too and be
    // refused before the book XML is reached.
    if (newTitle) gBook.Info.Title += QStringLiteral(", second edition");
    // A new file in the book's folder, small enough to be taken while the larger book XML is
    // refused.
    const QString late = m_fixture.bookFolder + QStringLiteral("/late.png");
    QImage(2, 2, QImage::Format_RGB32).save(late);
    // The test rests on this: a picture of 200 bytes or more could be refused itself, and the run
    // would then stop for another reason.
    QVERIFY(QFileInfo(late).size() < 200);
    auto log = CStatusLog::Create();
    log->Start(false, true);
    {
        // Held in a block of its own so the limit ends as soon as the export returns and does not
        // touch the rest of the test.
        const FileSizeLimit limit(200);
        exportOnce(log.get());
    }
    // The picture and the changed book are put away before the first check, because a failed
    // QCOMPARE or QVERIFY leaves the function at once and later tests would go on with them.
    QFile::remove(late);
    gBook = kept;
    const QString text = log->Form()->LogText();
    // Once the disk has refused a file the log tells no other as written or copied, and it
    // ends saying that nothing of the run was saved.
    const QStringList toldAfter =
        linesAfterFirst(*log, CStatusLog::ColorRed, CStatusLog::ColorPurple);
    const QStringList red = linesIn(*log, CStatusLog::ColorRed);
    log->Finished(false);
    QMap<QString, QByteArray> after;
    for (const QString& file : TestFiles::filesUnder(lesson))
        after.insert(file, readBytes(file));
    // The names are compared first since QCOMPARE can show which list entry differs; the
    // comparison of the contents after it only says yes or no.
    QCOMPARE(after.keys(), before.keys());
    QVERIFY(after == before);
    QVERIFY2(text.contains(lesson), qPrintable(text));
    QCOMPARE(toldAfter, QStringList());
    // Refused at its first file, the run takes none of its later steps.
    if (newTitle)
        QVERIFY2(!text.contains(LanguageOA::Text(TextKey::CopyMediaFiles)), qPrintable(text));
    // last() must not be called on an empty list, so a log without red lines has to fail here.
    QVERIFY(!red.isEmpty());
    QCOMPARE(red.last(), Strings::PrintF(LanguageOA::Text(TextKey::ExportNothingSaved), lesson));
}

// A book information that fails its check: the last good bookinfo.xml stays, the book XML
// is still written without it, and the log says so.
void TestPlayerXml::badBookInformationLeavesTheLastGoodFile() {
    // The first export gives a good bookinfo.xml to fall back on; the second, into the same
    // folder, is the one that must not replace it.
    const QString out = m_fixture.root.filePath("badinfo");
    const QString lesson = m_fixture.flashLesson(out);
    CStatusLog first;
    FlashMX_Export::ExportFlash(&first, false, lesson, "index.html", 1, QString(), false);
    const QByteArray goodInfo = readBytes(lesson + "bookinfo.xml");
    QVERIFY(goodInfo.startsWith("<INFO>"));

    // The licence text ends up in the DESCRIPTION of the book information. A </B> that nothing
    // opened makes that element fail its check, while the pages stay good.
    const QString licence = LanguageOA::Text(TextKey::ORVALicense);
    LanguageOA::SetLanguageVariable("ORVALicense", "Free</B> to copy");
    auto log = CStatusLog::Create();
    log->Start(false, true);
    FlashMX_Export::ExportFlash(log.get(), false, lesson, "index.html", 1, QString(), false);
    // The language text is shared by the whole program, so the good licence goes back before any
    // check can leave the function.
    LanguageOA::SetLanguageVariable("ORVALicense", licence);
    QCOMPARE(readBytes(lesson + "bookinfo.xml"), goodInfo);
    const QString text = log->Form()->LogText();
    QVERIFY2(text.contains("Book info (LESSON): The tag <DESCRIPTION> is closed by </B>."),
             qPrintable(text));
    QVERIFY(text.contains(". XML not saved due to bad XML codes"));
    log->Finished(false);
    QCOMPARE(xmllint({"--noout", lesson + "bookdata.xml"}).exitCode, 0);
    // No INFO at all is expected in the book XML, rather than a damaged or an older one.
    QCOMPARE(xpath(lesson + "bookdata.xml", "count(/BOOK/INFO)"), QStringLiteral("0"));
    QCOMPARE(xpath(lesson + "bookdata.xml", "string(/BOOK/PAGE[1]/@ID)"),
             QStringLiteral("Contents"));
}

// Puts a two-page book together in memory and asks for its XML directly. A missing Contents is one
// error in the log and no failure: BookXML still returns true and the XML holds both pages.
void TestPlayerXml::bookWithoutContents() {
    const BookRecord saved = gBook;
    TypeDefsModule::ClearBookRecord(gBook);
    // Clearing the record empties the path too, so the fixture's book path is set again before the
    // XML is made.
    gBook.Path = m_fixture.bookPath;
    for (const char* name : {"One", "Two"}) {
        PageRecord page;
        page.Name = QLatin1String(name);
        page.Type = QStringLiteral("Book Page");
        page.Text = QStringLiteral("<P>text</P>");
        BookManager::PageAddToBook(gBook, 0, page.Name, page.Type, QString(), QString(), false,
                                   QString(), BookManager::PageToText(page));
    }
    auto log = CStatusLog::Create();
    log->Start(false, true);
    QString info;
    QString book;
    QVERIFY(FlashMX_Export::BookXML(log.get(), "L", QString(), info, book, "bookdata.xml",
                                    FlashMX_Export::JQueryPlayer));
    QCOMPARE(log->LogErrCnt, 1);
    QVERIFY(log->Form()->LogText().contains(LanguageOA::Text(TextKey::ErrXMLNoContents)));
    log->Finished(false);
    // The fixture's book comes back before the checks on the XML, which need only the string.
    gBook = saved;
    QCOMPARE(xmllint({"--noout", "-"}, book.toUtf8()).exitCode, 0);
    QCOMPARE(xpathOf(book, "string(/BOOK/PAGE[1]/@ID)"), QStringLiteral("One"));
    QCOMPARE(xpathOf(book, "count(/BOOK/PAGE)"), QStringLiteral("2"));
}

// The previewer's player gets the page list first and each page as it shows it: the list
// names the pages the book XML holds, in its order, with the book information, and the
// page that cannot be made well-formed too.
void TestPlayerXml::pageListNamesThePagesOfTheBookXml() {
    const auto [book, list] = bookAndPageList();
    QCOMPARE(xmllint({"--noout", "-"}, list.toUtf8()).exitCode, 0);
    QStringList expected = pageIds(book);
    QCOMPARE(expected.first(), QStringLiteral("Contents"));
    // Rows count from 1 and list entries from 0. With Broken in row 4, three pages stand before it
    // and it belongs at entry 3, which is broken - 1.
    const int broken = BookManager::FindPage(gBook, QStringLiteral("Broken"));
    // Also rules out a page that was not found, and the first row, which is the place of Contents.
    QVERIFY(broken > 1);
    // The book XML has Contents (the first row) first, then every other row in order.
    expected.insert(broken - 1, QStringLiteral("Broken"));
    QCOMPARE(pageIds(list), expected);
    QCOMPARE(xpathOf(list, "string(/BOOK/INFO/TITLE)"), xpathOf(book, "string(/BOOK/INFO/TITLE)"));
    QCOMPARE(xpathOf(list, "string(/BOOK/INFO/OVXLOCATION)"), m_fixture.bookPath);
    // The PAGE elements of the list are empty: they carry names and attributes, and not even white
    // space between tags.
    QCOMPARE(xpathOf(list, "count(/BOOK/PAGE/node())"), QStringLiteral("0"));
}

// Names that are awkward to write in an XML attribute or in a web page: tags, quotes, a backslash,
// things that look like entities, a character outside the 16-bit range and texts that could end a
// field or a comment.
void TestPlayerXml::pageListNamesEveryPageAsItsXmlDoes_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("markup") << "<img src=x onerror=\"alert(1)\">";
    QTest::newRow("entities, quotes, bar") << "a|b &amp; 'c' \\ &#233;";
    QTest::newRow("beyond the code page") << QString::fromUtf8("\u00e9 \u20ac \u03a9 \U0001F600");
    QTest::newRow("end of a text field") << "</textarea> ]]> -->";
}

// A page of the list is the same page for the player as the one sent when it is shown,
// however its name is written.
void TestPlayerXml::pageListNamesEveryPageAsItsXmlDoes() {
    QFETCH(QString, name);
    const BookRecord saved = gBook;
    TypeDefsModule::ClearBookRecord(gBook);
    gBook.Path = m_fixture.bookPath;
    for (const QString& pageName : {QStringLiteral("Contents"), name}) {
        PageRecord page;
        page.Name = pageName;
        page.Type = QStringLiteral("Book Page");
        page.Text = QStringLiteral("<P>text</P>");
        BookManager::PageAddToBook(gBook, 0, page.Name, page.Type, QString(), QString(), false,
                                   QString(), BookManager::PageToText(page));
    }
    const auto [book, list] = bookAndPageList();
    gBook = saved;
    // pageIds() decodes the attribute, so the name must come back character for character. The
    // "&amp;" in the second row is five typed characters and may not turn into a lone "&" on the
    // way.
    QCOMPARE(pageIds(book), (QStringList{QStringLiteral("Contents"), name}));
    QCOMPARE(pageIds(list), pageIds(book));
}

// With "viz3" the pages come out as in the Flash book XML of structure_data(), one Topics page and
// no SORTNAME; with no viewer set they come out as for jQuery, three Topics pages and sort names.
void TestPlayerXml::autoPublishXml_data() {
    QTest::addColumn<QString>("viewer");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("topicsPages");
    QTest::addColumn<bool>("sortNames");
    QTest::newRow("VIZ3") << "viz3"
                          << "12/15/04"
                          << "1" << false;
    QTest::newRow("no viewer set") << ""
                                   << "09/06/11"
                                   << "3" << true;
}

void TestPlayerXml::autoPublishXml() {
    QFETCH(QString, viewer);
    QFETCH(QString, format);
    QFETCH(QString, topicsPages);
    QFETCH(bool, sortNames);
    QList<QString> messages;
    // A Qt message handler is a plain function pointer, so the lambda cannot capture the list. It
    // reaches it through this static pointer, which is set anew for each row.
    static QList<QString>* seen = nullptr;
    seen = &messages;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& m) { seen->append(m); });
    gPrefs.AutoPublishViewer = viewer;
    // Holds two characters that XML must escape and one beyond ASCII, so a password passed on
    // without care would break the XML or come back changed.
    const QString password = QString::fromUtf8("a&<é");
    const QString xml = FlashMX_Export::AutoPublishXML("me@example.org", password, "R&D");
    // The old handler returns before the local list can go out of scope, and only messages from
    // making the XML are collected.
    qInstallMessageHandler(previous);

    const QByteArray bytes = xml.toUtf8();
    const Lint lint = xmllint({"--noout", "-"}, bytes);
    QVERIFY2(lint.exitCode == 0, qPrintable(lint.output));
    const auto value = [&](const char* expression) {
        return xpathOf(xml, QLatin1String(expression));
    };
    QCOMPARE(value("string(/XML/META/FORMAT)"), format);
    QCOMPARE(value("string(/XML/META/USERPASS)"), password);
    QCOMPARE(value("string(/XML/META/LESSONNAME)"), QStringLiteral("R&D"));
    QCOMPARE(value("string(/XML/META/PAGECOUNT)"), QString::number(gBook.PageCount()));
    // The lesson name is expected in META alone; the INFO of the book has an empty LESSON here.
    QCOMPARE(value("string(/XML/BOOK/INFO/LESSON)"), QString());
    QCOMPARE(value("count(/XML/BOOK/PAGE[@TYPE='Topics'])"), topicsPages);
    QCOMPARE(value("count(//PAGE/@SORTNAME) > 0"), sortNames ? "true" : "false");
    QVERIFY(!gPlayerXMLMode);
    // The password is handed over only: in no file and no message.
    for (const QString& file : TestFiles::filesUnder(m_fixture.root.path())) {
        // Looks for the password in both forms, escaped as in XML and as typed. The typed form
        // stops before the "é", whose bytes would depend on the encoding of the file.
        const QByteArray content = readBytes(file);
        QVERIFY2(!content.contains("a&amp;&lt;&#233;") && !content.contains("a&<"),
                 qPrintable(file));
    }
    for (const QString& message : messages)
        QVERIFY(!message.contains(password));
}

// Expected results are written out in full, since the exact text counts: one P around everything,
// tags in capitals and characters beyond ASCII as numbers.
void TestPlayerXml::description_data() {
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "Rivers"
                           << "<P>Rivers</P>";
    QTest::newRow("ampersand") << "A & B"
                               << "<P>A &amp; B</P>";
    // The description already has its own paragraph, so no second P goes around it; the tags are
    // put in capitals and the BR is closed.
    QTest::newRow("paragraph kept") << "<p>Two<br>lines</p>"
                                    << "<P>Two<BR/>lines</P>";
    QTest::newRow("characters") << QString::fromUtf8("Line<BR>twee é")
                                << "<P>Line<BR/>twee &#233;</P>";
    // A description that cannot be made well-formed still goes in, as text.
    QTest::newRow("cannot be repaired")
        << QString::fromUtf8("<B>bold é") << "<P>&lt;B&gt;bold &#233;</P>";
    // The book file keeps a character its code page lacks as a reference: it stays that
    // character, while a typed "&" stays an "&".
    QTest::newRow("kept references") << "&#916;&#x4E2D; &#;x & #1;"
                                     << "<P>&#916;&#x4E2D; &amp;#;x &amp; #1;</P>";
    // Both rules at once: <B> is never closed, so the whole goes in as text with its "<" and ">"
    // escaped, yet the reference &#128512; stays a reference and is not escaped a second time.
    QTest::newRow("kept references, cannot be repaired") << "<B>&#128512; & <"
                                                         << "<P>&lt;B&gt;&#128512; &amp; &lt;</P>";
}

void TestPlayerXml::description() {
    QFETCH(QString, description);
    QFETCH(QString, expected);
    const QString result = FlashMX_Export::DescriptionXHTML(nullptr, description);
    QCOMPARE(result, expected);
    // The result has P as its only outer element, so xmllint can check it as a document by itself.
    const Lint lint = xmllint({"--noout", "-"}, result.toUtf8());
    QVERIFY2(lint.exitCode == 0, qPrintable(lint.output));
}

void TestPlayerXml::elementsLeftOpenEndWithTheirParent_data() {
    QTest::addColumn<QString>("markup");     // the page's text
    QTest::addColumn<QString>("expression"); // $T: the page's TEXT in the player XML
    QTest::addColumn<QString>("expected");
    QTest::newRow("italic in a paragraph") << "<P>one <I>two</P>"
                                           << "concat($T/P, '|', $T/P/I)"
                                           << "one two|two";
    QTest::newRow("bold at the end of the text") << "<P>a</P><B>b"
                                                 << "concat($T/P, '|', $T/B)"
                                                 << "a|b";
    // The end of the list closes both the link and the list item, so the paragraph after it is
    // outside the link.
    QTest::newRow("link in a list item") << "<UL><LI><A HREF=\"jump://Contents\">x</UL><P>after</P>"
                                         << "concat($T/UL/LI/A, '|', $T/P)"
                                         << "x|after";
    QTest::newRow("font and underline in a cell")
        << "<TABLE><TR><TD><FONT COLOR=red><U>x</TD><TD>y</TD></TR></TABLE>"
        << "concat($T/TABLE/TR/TD[1]/FONT/U, '|', $T/TABLE/TR/TD[2])"
        << "x|y";
    QTest::newRow("bold ending inside italic") << "<P><B>x<I>y</B>z</I></P>"
                                               << "concat($T/P/B, '|', $T/P/I/B, '|', $T/P/I)"
                                               << "x|y|yz";
}

// A page whose markup leaves an element open is in both players' XML, that element ended
// with the element holding it, and nothing is logged as an error.
void TestPlayerXml::elementsLeftOpenEndWithTheirParent() {
    QFETCH(QString, markup);
    QFETCH(QString, expression);
    QFETCH(QString, expected);
    // The row's name makes the folder, so no row reads the XML of the one before.
    const QString folder =
        m_fixture.root.filePath(QStringLiteral("open/") + QTest::currentDataTag());
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(PlayerBook::save(folder + QStringLiteral("/open.ovx"), QStringLiteral("Open"),
                             {PlayerBook::page(QStringLiteral("Open"), markup)}));
    auto log = CStatusLog::Create();
    log->Start(false, true);
    m_fixture.exportBoth(log.get(), folder);
    const QString text = log->Form()->LogText();
    QCOMPARE(log->LogErrCnt, 0);
    log->Finished(false);
    // The log names a page in brackets, as in "(Broken)", so this also catches a remark on the
    // page that was not counted as an error.
    QVERIFY2(!text.contains(QLatin1String("(Open)")), qPrintable(text));
    for (const QString& file : {m_fixture.flashLesson(folder) + "bookdata.xml",
                                m_fixture.jqueryLesson(folder) + "jqBookData.xml"}) {
        const Lint lint = xmllint({QStringLiteral("--noout"), file});
        QVERIFY2(lint.exitCode == 0, qPrintable(lint.output));
        // replace() changes the string it is called on, so each file gets a fresh copy; on the
        // second round $T would otherwise be gone already.
        QCOMPARE(xpath(file, QString(expression).replace("$T", "/BOOK/PAGE[@ID='Open']/TEXT")),
                 expected);
    }
}

// No browser engine is used in these tests, so the main() this macro writes is enough and no
// attribute has to be set before the application exists.
QTEST_MAIN(TestPlayerXml)
#include "tst_playerxml.moc"
