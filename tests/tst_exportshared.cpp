// What every export shares: page file names, generated files written only when their text
// changed (and never lost when a write fails), link and picture rewriting, script literals.
#include "FileSizeLimit.h"
#include "StatusLogLines.h"
#include "TestFiles.h"
#include "book/BookManager.h"
#include "export/BookManagerExportHTML.h"
#include "foundation/AtomicFile.h"
#include "foundation/CStatusLog.h"
#include "foundation/Colors.h"
#include "foundation/StatusLogForm.h"
#include "foundation/Strings.h"
#include "uitext/LanguageOA.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QtTest>

#include <sys/stat.h>

using namespace BookManagerExportHTML;
using TestFiles::readBytes;
using TestFiles::writeBytes;

namespace {

// With row 0 a page goes after those already in the book, so the order of the calls fixes the page
// numbers the tests expect. A row given outright, such as 1000, becomes the number.
void addPage(const QString& name, const QString& type, int row = 0) {
    BookManager::PageAddToBook(gBook, row, name, type, QString(), QString(), false, QString(),
                               QString());
}

// Looks at the mode bits instead of trying to write, because root may write to a file that has
// none. The file counts as read-only when owner, group and others all lack the write bit. A
// missing file gives false.
bool isReadOnly(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & 0222) == 0;
}

} // namespace

// The book and the pictures are made once and shared by the tests, so a test that changes gBook
// must put it back. Tests that write into m_dir use file names of their own; those that list a
// folder's content make a folder for themselves.
class TestExportShared : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void pageFileNames_data();
    void pageFileNames();
    void aThousandthPageHasFourDigits();
    void unchangedTextIsNotWritten();
    void changedTextIsWrittenAndLogged();
    void readOnlyMarkFollowsTheFlag();
    void failedWriteKeepsTheOldFileAndLogsOneRedLine_data();
    void failedWriteKeepsTheOldFileAndLogsOneRedLine();
    void aRefusedRunWritesAndTellsNothingMore();
    void playerAndReportText();
    void pictureSizes_data();
    void pictureSizes();
    void scriptLiterals_data();
    void scriptLiterals();

private:
    // Lives as long as the test object and is removed with it. The pictures lie here beside the
    // book's path, and the tests name them by bare file name.
    QTemporaryDir m_dir;
};

// The book record is cleared first, since clearing it later would take the path and the pages with
// it. The language file supplies the text of the log's error line that a later test looks for. If
// it can't be loaded, QtTest runs none of the tests.
void TestExportShared::initTestCase() {
    QVERIFY(LanguageOA::LoadLanguageFile(QStringLiteral(ORVA_SOURCE_DIR) +
                                         QStringLiteral("/OADATA/Language-EnglishUS.txt")));
    TypeDefsModule::ClearBookRecord(gBook);
    gBook.Path = m_dir.filePath(QStringLiteral("Book.ovx"));
    // These calls give Contents number 1, Q&A 2, Tip 3, Chapter1 4 and q&a 5. The last differs
    // from the second in case alone, so a lookup that took the last match would answer p_005
    // instead of p_002.
    addPage("Contents", "Topics");
    addPage("Q&A", "Book Page");
    addPage("Tip", "Pop-up page");
    addPage("Chapter1", "Topics");
    addPage("q&a", "Book Page");
    // The blank in the name must come out as %20 in a tag, and 16 by 8 are the numbers expected in
    // place of the tag's own width.
    QImage(16, 8, QImage::Format_RGB32).save(m_dir.filePath(QStringLiteral("my pic.png")));
    // The first entry names the tuple type and the bare braces after it follow. At a width of 1600
    // the report halves a picture, so heights of 5 and 7 give 2.5 and 3.5 and show how halves are
    // rounded.
    for (const auto& [name, w, h] : {std::tuple{"wide.png", 1600, 400},
                                     {"thin5.png", 1600, 5},
                                     {"thin7.png", 1600, 7},
                                     {"small.png", 120, 90}})
        QImage(w, h, QImage::Format_RGB32).save(m_dir.filePath(QLatin1String(name)));
    // The report's links to another lesson end in this file name, as in ../abc101/LessonText.html.
    gExport.ReportFile = QStringLiteral("LessonText.html");
}

// The id is both the stem of the page's file name and its anchor in the report. The url is what a
// link uses, and it differs from the file name for a Topics page other than Contents.
void TestExportShared::pageFileNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("url");
    QTest::newRow("contents") << "Contents"
                              << "contents"
                              << "contents.htm";
    QTest::newRow("contents in capitals") << "CONTENTS"
                                          << "contents"
                                          << "contents.htm";
    // Names come as they stand in HTML, so the entity must be decoded before the book is searched
    // for Q&A.
    QTest::newRow("escaped name") << "Q&amp;A"
                                  << "p_002"
                                  << "p_002.htm";
    // This spelling equals neither page name exactly. Ignoring case it fits pages 2 and 5, and the
    // lower number wins.
    QTest::newRow("the earlier of two names in other case") << "Q&a"
                                                            << "p_002"
                                                            << "p_002.htm";
    QTest::newRow("pop-up page") << "Tip"
                                 << "p_003"
                                 << "p_003.htm";
    // Such a page is shown inside the contents page, which gets the id after the question mark.
    // PageFileName still answers p_004.htm for it.
    QTest::newRow("topics page") << "Chapter1"
                                 << "p_004"
                                 << "contents.htm?p_004";
    // An unknown name is no error: it counts as page 0, so the link made from it keeps its usual
    // form.
    QTest::newRow("not in the book") << "Nowhere"
                                     << "p_000"
                                     << "p_000.htm";
}

void TestExportShared::pageFileNames() {
    QFETCH(QString, name);
    QFETCH(QString, id);
    QFETCH(QString, url);
    QCOMPARE(PageFileID(name), id);
    QCOMPARE(PageFileName(name), id + ".htm");
    QCOMPARE(PageURL(name), url);
    QCOMPARE(QuotedPageURL(name), '"' + url + '"');
    // An empty name gives an empty literal, not p_000.htm as an unknown name does.
    QCOMPARE(QuotedPageURL(QString()), QStringLiteral("\"\""));
}

// Three digits are the least, not the limit: 2 becomes 002, while 1000 keeps its four. The whole
// book record is copied and put back, so the added page doesn't reach the tests that follow.
void TestExportShared::aThousandthPageHasFourDigits() {
    const BookRecord saved = gBook;
    addPage("Last", "Book Page", 1000);
    QCOMPARE(PageFileID("Last"), QStringLiteral("p_1000"));
    gBook = saved;
}

// The file and the two texts differ in nothing but the blanks and line ends around abc, which the
// comparison must ignore. Bytes and time together show that the file was left alone; equal bytes
// could also come from writing it again.
void TestExportShared::unchangedTextIsNotWritten() {
    auto log = CStatusLog::Create();
    log->Start(false, true);
    const QString path = m_dir.filePath(QStringLiteral("same.htm"));
    writeBytes(path, "  abc  \r\n\r\n");
    // Two days back is far enough that any new write would show in the file's time.
    const QDateTime past = QDateTime::currentDateTime().addDays(-2);
    {
        // Setting the time needs an open file, and Append opens it for writing without emptying
        // it. The block closes the file before the function under test reads it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        QVERIFY(file.setFileTime(past, QFileDevice::FileModificationTime));
    }
    // The last two arguments are the read-only mark and whether to log. Logging is on here, so the
    // empty purple list below shows that an unchanged file earns no line.
    QCOMPARE(WriteFileIfChanged(log.get(), m_dir.path(), "same.htm", "abc", false, true),
             WriteResult::Unchanged);
    QCOMPARE(WriteFileIfChanged(log.get(), m_dir.path(), "same.htm", "  abc\r\n", false, true),
             WriteResult::Unchanged);
    QCOMPARE(readBytes(path), QByteArray("  abc  \r\n\r\n"));
    QCOMPARE(QFileInfo(path).lastModified().toSecsSinceEpoch(), past.toSecsSinceEpoch());
    QVERIFY(linesIn(*log, CStatusLog::ColorPurple).isEmpty());
    log->Finished(false);
}

void TestExportShared::changedTextIsWrittenAndLogged() {
    auto log = CStatusLog::Create();
    log->Start(false, true);
    const QString path = m_dir.filePath(QStringLiteral("new.htm"));
    // The folder ends in a slash here and has none in the call further down. The logged path must
    // match in full, so joining folder and name may not double the slash. The text has no line end
    // and gets one CR LF in the file.
    QCOMPARE(WriteFileIfChanged(log.get(), m_dir.path() + "/", "new.htm",
                                QString::fromUtf8("caf\u00e9 \u2013 \u4e2d"), false, true),
             WriteResult::Written);
    // Windows-1252, and a character the code page lacks as "?".
    QCOMPARE(readBytes(path), QByteArray("caf\xe9 \x96 ?\r\n"));
    QCOMPARE(linesIn(*log, CStatusLog::ColorPurple), QStringList{"Generated " + path});
    // Without logIt nothing is said.
    QCOMPARE(WriteFileIfChanged(log.get(), m_dir.path(), "new.htm", "other", false, false),
             WriteResult::Written);
    QCOMPARE(linesIn(*log, CStatusLog::ColorPurple).size(), 1);
    log->Finished(false);
}

// Covers a locked file that stays locked, the same file unlocked, and a new file that is locked at
// once. The text is new in every call, so each must answer Written even where the old file forbids
// writing. The log may be null here, as logging is off.
void TestExportShared::readOnlyMarkFollowsTheFlag() {
    const QString path = m_dir.filePath(QStringLiteral("locked.htm"));
    writeBytes(path, "old");
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
    QCOMPARE(WriteFileIfChanged(nullptr, m_dir.path(), "locked.htm", "new one", true, false),
             WriteResult::Written);
    QCOMPARE(readBytes(path), QByteArray("new one\r\n"));
    QVERIFY(isReadOnly(path));
    QCOMPARE(WriteFileIfChanged(nullptr, m_dir.path(), "locked.htm", "third", false, false),
             WriteResult::Written);
    QVERIFY(!isReadOnly(path));
    QCOMPARE(WriteFileIfChanged(nullptr, m_dir.path(), "fresh.htm", "x", true, false),
             WriteResult::Written);
    QVERIFY(isReadOnly(m_dir.filePath(QStringLiteral("fresh.htm"))));
}

// The first row fails before any byte is written, as the target can't be opened. The second fails
// in the middle of writing, when part of the new text may already be on disk.
void TestExportShared::failedWriteKeepsTheOldFileAndLogsOneRedLine_data() {
    QTest::addColumn<bool>("folderIsAFile");
    QTest::newRow("folder that cannot hold files") << true;
    QTest::newRow("disk refuses the bytes") << false;
}

void TestExportShared::failedWriteKeepsTheOldFileAndLogsOneRedLine() {
    QFETCH(bool, folderIsAFile);
    QTemporaryDir dir;
    QString folder = dir.path();
    const QString old = dir.filePath(QStringLiteral("page.htm"));
    writeBytes(old, "old page");
    // The target becomes page.htm/page.htm, which the system refuses because a file stands where a
    // folder is needed.
    if (folderIsAFile) folder = old; // "page.htm/" is no folder
    auto log = CStatusLog::Create();
    log->Start(false, true);
    // Starts as the wrong answer, so that the check below passes on the call's own result.
    WriteResult result = WriteResult::Written;
    {
        // Four bytes are too few for the 300 letters, while RLIM_INFINITY leaves the folder case
        // without a limit. The block ends the limit before the checks, which may need to write
        // output themselves.
        FileSizeLimit limit(folderIsAFile ? RLIM_INFINITY : 4);
        result = WriteFileIfChanged(log.get(), folder, "page.htm", QString(300, 'n'), false, true);
    }
    QCOMPARE(result, WriteResult::Failed);
    QCOMPARE(readBytes(old), QByteArray("old page"));
    QCOMPARE(log->LogErrCnt, 1);
    const QString text = log->Form()->LogText();
    QVERIFY2(text.contains("1. Could not save " + folder + "/page.htm"), qPrintable(text));
    QVERIFY(linesIn(*log, CStatusLog::ColorPurple).isEmpty());
    // Hidden files are listed too, so a temporary file left over from the failed write would be
    // found.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"page.htm"});
    log->Finished(false);
}

// Within an export's batch, once the disk has refused one file the files after it are neither
// written nor told: the run is dropped whole, and its log says nothing that did not happen.
void TestExportShared::aRefusedRunWritesAndTellsNothingMore() {
    QTemporaryDir dir;
    auto log = CStatusLog::Create();
    log->Start(false, true);
    {
        // The batch isn't handed to the writing functions; they find the open one by themselves.
        // Its block ends before the last checks, which look at the state after it.
        AtomicFile::Batch batch;
        {
            // Room for 100 bytes refuses the 300 letters. The limit is gone before small.htm,
            // whose single letter would have fitted anyway, so that file's failure can come from
            // the batch alone.
            const FileSizeLimit limit(100);
            QCOMPARE(WriteFileIfChanged(log.get(), dir.path(), "large.htm", QString(300, 'l'),
                                        false, true),
                     WriteResult::Failed);
        }
        QVERIFY(AtomicFile::Batch::OpenFailed());
        QCOMPARE(WriteFileIfChanged(log.get(), dir.path(), "small.htm", "s", false, true),
                 WriteResult::Failed);
        // Preparing and writing in two steps must meet the same refusal as the single call.
        GeneratedFile later = PrepareGeneratedFile(dir.path(), "later.htm", "later");
        QCOMPARE(WriteGeneratedFile(log.get(), later, false, true), WriteResult::Failed);
        CommitFiles(log.get(), batch, dir.path());
    }
    // The failed state ends with the batch, so the next export starts afresh.
    QVERIFY(!AtomicFile::Batch::OpenFailed());
    QCOMPARE(log->LogErrCnt, 2); // the refused file, then the folder at the commit
    QCOMPARE(linesIn(*log, CStatusLog::ColorPurple), QStringList());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    log->Finished(false);
}

// One page holds a link of every kind handled here, a quotation, a div and a picture with a wrong
// width, and goes through both outputs. The player opens pages by script calls and turns
// BLOCKQUOTE into UL. The report has its pages in one file, so links become anchors, followed by
// the target's name in maroon for the printed text. Both drop the div and write the lesson's
// folder in lower case.
void TestExportShared::playerAndReportText() {
    const QString page = QStringLiteral(
        "<P>See <A HREF=\"jump://Q&amp;A\">x</A> <A HREF=\"popup://Tip\">t</A> "
        "<A HREF=\"lesson://ABC101\">l</A> <A HREF=\"https://e.org/\">w</A> "
        "<A HREF=\"jump://Chapter1\">c</A><BLOCKQUOTE>q</BLOCKQUOTE><div align=left>d</div>"
        "<IMG src=\"my pic.png\" width=5>");
    QCOMPARE(LessonHTMLForPlayer(page),
             QStringLiteral("<p>See <A HREF=\"javascript:jumphtml('p_002.htm')\">x</A> "
                            "<A HREF=\"javascript:pophtml('p_003.htm')\">t</A> "
                            "<A HREF=\"../abc101/\" target=_blank>l</A> "
                            "<A  TARGET=ORVAAuthorWebLink HREF=\"https://e.org/\">w</A> "
                            "<A HREF=\"javascript:jumphtml('contents.htm?p_004')\">c</A><UL>q</UL>d"
                            "<IMG src=\"my%20pic.png\" WIDTH=16 HEIGHT=8>"));
    QCOMPARE(ReportHTML(page),
             QStringLiteral(
                 "<p>See <A HREF=\"#p_002\">x</A> <i><font color=maroon>(\"Q&amp;A\")</font></i>  "
                 "<A HREF=\"#p_003\">t</A> <i><font color=maroon>(\"Tip\")</font></i>  "
                 "<A HREF=\"../abc101/LessonText.html\" target=_blank>l</A> "
                 "<A  TARGET=ORVAAuthorWebLink HREF=\"https://e.org/\">w</A> "
                 "<A HREF=\"#p_004\">c</A> <i><font color=maroon>(\"Chapter1\")</font></i> "
                 "<BLOCKQUOTE>q</BLOCKQUOTE>d"
                 "<IMG src=\"my%20pic.png\" BORDER=3 WIDTH=16 HEIGHT=8>"));
    // A link without its end stops the rewriting and leaves the rest alone.
    QString open = QStringLiteral("<A HREF=\"jump://Tip\">a</A><A HREF=\"jump://Q&amp;A");
    RewriteLinks(open, "HREF=\"jump://", "\"", "HREF=\"#", "\"", true, false, "", "");
    QCOMPARE(open, QStringLiteral("<A HREF=\"#p_003\">a</A><A HREF=\"jump://Q&amp;A"));
}

void TestExportShared::pictureSizes_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("player");
    QTest::addColumn<QString>("report");
    // The report holds pictures to a width of 800 and scales the height with it: 400 * 800 / 1600
    // = 200. The player keeps the full size.
    QTest::newRow("wide") << "wide.png"
                          << " WIDTH=1600 HEIGHT=400"
                          << " BORDER=3 WIDTH=800 HEIGHT=200";
    // Halves go to the even number: 2.5 to 2, 3.5 to 4.
    QTest::newRow("half down") << "thin5.png"
                               << " WIDTH=1600 HEIGHT=5"
                               << " BORDER=3 WIDTH=800 HEIGHT=2";
    QTest::newRow("half up") << "thin7.png"
                             << " WIDTH=1600 HEIGHT=7"
                             << " BORDER=3 WIDTH=800 HEIGHT=4";
    QTest::newRow("small pictures are not enlarged") << "small.png"
                                                     << " WIDTH=120 HEIGHT=90"
                                                     << " BORDER=3 WIDTH=120 HEIGHT=90";
    // Without a readable picture neither output adds anything, not even the report's border, yet
    // the tag's old height is still taken out.
    QTest::newRow("size unknown") << "missing.png"
                                  << ""
                                  << "";
}

// The tag has a tab after its name, an unquoted source and a false height. The result must quote
// the source, drop that height, keep the alt text with its entity and put the true size last.
// ImageAttributes gives the player's size in small letters after the bare name.
void TestExportShared::pictureSizes() {
    QFETCH(QString, file);
    QFETCH(QString, player);
    QFETCH(QString, report);
    const QString tag = "<img\tsrc=" + file + " height=9 alt=\"a &amp; b\">";
    QString inPlayer = tag;
    FixImageTags(inPlayer, false);
    QCOMPARE(inPlayer, "<IMG\tsrc=\"" + file + "\" alt=\"a &amp; b\"" + player + ">");
    QString inReport = tag;
    FixImageTags(inReport, true);
    QCOMPARE(inReport, "<IMG\tsrc=\"" + file + "\" alt=\"a &amp; b\"" + report + ">");
    QCOMPARE(ImageAttributes(file), file + player.toLower());
}

// The functions are called while the rows are built, so the test itself has just two strings to
// compare.
void TestExportShared::scriptLiterals_data() {
    QTest::addColumn<QString>("literal");
    QTest::addColumn<QString>("expected");
    QTest::newRow("quote and backslash") << JSHTMLString("a\"b\\c") << "\"a\\\"b\\\\c\"";
    // A browser ends the script at the end tag even inside a string. The backslash hides the tag
    // from it, and the script drops the backslash again.
    QTest::newRow("script end tag") << JSHTMLString("x</SCRIPT>y") << "\"x<\\/SCRIPT>y\"";
    QTest::newRow("tab") << JSHTMLStringTabs("a\tb") << "\"a\\tb\"";
    // Leading blanks and the first paragraph tag vanish, the second tag becomes two escaped line
    // breaks, and the entity is decoded. The closing tag at the end leaves a blank.
    QTest::newRow("text with paragraphs") << JSTextString("  <P>One<P>Two \"q\" &amp; <B>b</B>")
                                          << "\"One\\n\\r\\n\\rTwo \\\"q\\\" & b \"";
    QTest::newRow("escape") << JSEscape("a\"b\\") << "a\\\"b\\\\";
    // Unlike JSEscape above, this leaves a backslash as it is. Neither puts quotes around the
    // text.
    QTest::newRow("quotes only") << EscapeQuotes("a\"b\\") << "a\\\"b\\";
    QTest::newRow("boolean") << JSBoolean(true) + JSBoolean(false) << "truefalse";
    QTest::newRow("variable") << JSVar("n", "5") << "var n=5\r\n\r\n";
    // The two numbers are the first and last index, both included. A last one below the first
    // gives an empty array whatever the list holds; 0 and 1 take two entries and pass over the
    // third.
    QTest::newRow("empty list") << JSListVar("x", 1, 0, {"a"}) << "var x=new Array()\r\n\r\n";
    QTest::newRow("list") << JSListVar("h", 0, 1, {"a", "b\"c", "unused"})
                          << "var h=new Array(\"a\",\"b\\\"c\")\r\n\r\n";
}

void TestExportShared::scriptLiterals() {
    QFETCH(QString, literal);
    QFETCH(QString, expected);
    QCOMPARE(literal, expected);
}

QTEST_MAIN(TestExportShared)
#include "tst_exportshared.moc"
