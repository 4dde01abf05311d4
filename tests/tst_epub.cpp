// The e-book export: the generated lesson and a page of old markup pass epubcheck clean,
// the archive starts with a stored mimetype entry; choices, pop-ups and the spine come out
// as readers follow them; a second export rewrites nothing; a deleted page leaves no item;
// the work folder is the author's own; whatever a book's fields hold stays text; pictures
// come only from inside the book's folder.
#include "ExportFixture.h"
#include "FileSizeLimit.h"
#include "HostileBook.h"
#include "StatusLogLines.h"

#include "export/ExportBatchModuleEPub.h"
#include "export/OVX2ePubModule.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QXmlStreamReader>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Aggregate, filled in field order by run(): the exit code first, then the text.
struct Run {
    int exitCode = -1;
    QString output;
};

// Starts the program and blocks until it ends or the timeout in milliseconds passes, 90 seconds by
// default. Standard error is merged into standard output, so a caller searches one text for
// results and complaints alike.
Run run(const QString& program, const QStringList& arguments, int timeout = 90000) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.waitForFinished(timeout);
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

// Needs java on the path and the jar at this fixed place; without them the tests that validate an
// e-book cannot do their work.
Run epubcheck(const QString& file) {
    return run(QStringLiteral("java"),
               {QStringLiteral("-jar"), QStringLiteral("/usr/share/java/epubcheck.jar"), file});
}

// A file that cannot be opened reads as an empty string, so a check that it contains something
// fails with an ordinary test failure.
QString readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

// Fields not given here keep what PageRecord starts with; a caller sets NextPage, pictures,
// details and the like on the result before passing it to addPage().
PageRecord makePage(const QString& name, const QString& type, const QString& style,
                    const QString& text) {
    PageRecord page;
    page.Name = name;
    page.Type = type;
    page.Style = style;
    page.Text = text;
    page.Align = QStringLiteral("AUTO");
    return page;
}

// The order of the calls matters: the first page added becomes row 1, and the tests name output
// files by row, such as Q004.xhtml for the fourth page. QVERIFY returns only from this helper; on
// a failure the calling function goes on, though the test is already marked as failed.
void addPage(BookRecord& book, PageRecord page) {
    const QString text = BookManager::PageToText(page);
    QVERIFY(BookManager::PageAddToBook(book, 0, page.Name, page.Type, page.Style, page.NextPage,
                                       page.NextPageDisabled, page.Scoring, text));
}

// The undecoded twin of readText(), for comparing pictures; it too gives an empty result for a
// file that cannot be read.
QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What an XML file shows its reader: the text of each run between tags and every attribute
// value, entities read; and what markup it holds.
struct XmlContent {
    QStringList texts;
    QStringList attributeValues;
    QStringList elements;
    QStringList attributeNames;
    QString error;
};

// Collects characters until the next tag and stores them as one run, so "a &amp; b" inside one
// element arrives as the single text "a & b", while a nested element splits the text around it.
// Names are stored without their prefix: dc:title is listed as "title".
XmlContent readXml(const QString& path) {
    XmlContent content;
    QXmlStreamReader reader(readBytes(path));
    QString run;
    // Runs of white space alone, such as the indentation between tags, are dropped; other runs are
    // kept untrimmed, so a test can compare a text with a value exactly.
    const auto endRun = [&] {
        if (!run.trimmed().isEmpty()) content.texts << run;
        run.clear();
    };
    // atEnd() is also true after a parse error, so a malformed file ends the loop too; what was
    // read before the error stays in the result.
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            endRun();
            content.elements << reader.name().toString();
            for (const QXmlStreamAttribute& attribute : reader.attributes()) {
                content.attributeNames << attribute.name().toString();
                content.attributeValues << attribute.value().toString();
            }
            break;
        case QXmlStreamReader::EndElement:
            endRun();
            break;
        case QXmlStreamReader::Characters:
            run += reader.text();
            break;
        default:
            break;
        }
    }
    // The path goes into the message because the caller checks many files in one loop and prints
    // only this string.
    if (reader.hasError()) content.error = path + QStringLiteral(": ") + reader.errorString();
    return content;
}

// Matches a part of an item, where QStringList::contains() wants the whole item to be equal. The
// tests use both on purpose: this one where the export puts other words around a value.
bool anyContains(const QStringList& list, const QString& value) {
    for (const QString& item : list)
        if (item.contains(value)) return true;
    return false;
}

// The files of the tree that readers parse as XML.
QStringList xmlFiles(const QString& work) {
    // The folder must end in a slash, as "OEBPS" is appended directly. The result is sorted
    // because QDirIterator promises no order.
    QStringList files;
    QDirIterator it(work + QStringLiteral("OEBPS"),
                    {QStringLiteral("*.xhtml"), QStringLiteral("*.opf"), QStringLiteral("*.ncx")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

// epubcheck finds nothing to say about the e-book.
void checkEPub(const QString& epub) {
    // The exit code alone is not enough, since epubcheck can end with 0 and still have warnings;
    // hence the search through the text. A failure here returns only from this helper, so a caller
    // that wants to stop must ask QTest::currentTestFailed().
    const Run check = epubcheck(epub);
    QVERIFY2(check.exitCode == 0, qPrintable(check.output));
    QVERIFY2(!check.output.contains(QStringLiteral("WARNING")), qPrintable(check.output));
    QVERIFY2(!check.output.contains(QStringLiteral("ERROR")), qPrintable(check.output));
}

// Times of every file of the tree, by path.
QMap<QString, QDateTime> fileTimes(const QString& folder) {
    // Comparing two such maps shows a rewritten file by its time and an added or removed one by
    // its path.
    QMap<QString, QDateTime> times;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        times.insert(path, QFileInfo(path).lastModified());
    }
    return times;
}

} // namespace

// Qt Test calls the private slots in the order declared, and a slot ending in _data supplies the
// rows for the slot it is named after. The tests share the global gBook, which loading a book
// replaces, and m_dir. Work folders go by the name handed to the export, so books of the same base
// name share one even when they lie in different folders.
class TestEPub : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void generatedLessonPassesEpubcheck();
    void oldMarkupBecomesXHTML11_data();
    void oldMarkupBecomesXHTML11();
    void choicesPopupsAndSpine();
    void secondExportWritesNothingAndDeletedPageLeaves();
    void workFolderIsPrivate();
    void stopDuringThePageWalk();
    void aWriteTheDiskRefusesMakesNoEBook();
    void aRefusedPageEndsTheBuild();
    void shuffleIsFixed();
    void valuesOfTheBookStayText_data();
    void valuesOfTheBookStayText();
    void picturesComeOnlyFromTheBooksFolder();

private:
    // A small book in folder: Contents, two chapters, a Choose List quiz in row 4, an
    // intro, an appendix using a pop-up twice, and a pop-up linking another pop-up.
    QString writeSmallBook(const QString& folder);
    // Exports gBook as it stands in memory and replaces log with a fresh one on each call. The
    // result is the path of the e-book, empty when none was made.
    QString exportBook(std::shared_ptr<CStatusLog>& log);
    // Removed with the test object; each book gets a subfolder of its own in here, so their files
    // do not mix.
    QTemporaryDir m_dir;
};

// Test mode has to come first, so that standard paths asked for during the set-up already point to
// the test locations and not to the user's own. If this slot fails, Qt Test runs none of the
// tests.
void TestEPub::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    ExportFixture::setUpProgram();
    QVERIFY(m_dir.isValid());
}

QString TestEPub::exportBook(std::shared_ptr<CStatusLog>& log) {
    // The base name of the book's file names both the work folder and the e-book: small.ovx is
    // worked on in the folder "small" and comes out as ORVA-SMALL.epub beside the book.
    log = CStatusLog::Create();
    return ExportBatchModule::ExportEPub(*log, QFileInfo(gBook.Path).completeBaseName(),
                                         QStringLiteral("teacher@example.org"));
}

// Builds the lesson, adds one page of old markup to it, saves and loads it again, then exports.
// The finished archive is checked from outside with epubcheck and zipinfo, and the package file is
// read from the work folder.
void TestEPub::generatedLessonPassesEpubcheck() {
    ExportFixture fixture;
    QVERIFY(fixture.build());
    // A page of old markup: presentational tags and attributes, a picture with hot spots
    // and a name with a blank, a picture that is not there.
    QFile picture(fixture.bookFolder + QStringLiteral("/old map.png"));
    // The picture has to be on disk before the export, which copies it under a name without the
    // blank: old_map.png.
    QImage(60, 40, QImage::Format_RGB32).save(picture.fileName());
    PageRecord old = makePage(
        QStringLiteral("Old markup"), QStringLiteral("Book Page"), QString(),
        QStringLiteral(
            "<P ALIGN=CENTER><FONT COLOR=red SIZE=4 FACE=Arial>Red</FONT> and <U>under</U></P>"
            "<CENTER>Middle</CENTER><TABLE BORDER=1><TR><TD NOWRAP WIDTH=40 "
            "BGCOLOR=#eeeeee>cell</TD>"
            "</TR></TABLE><BLOCKQUOTE>bare quote</BLOCKQUOTE><BR CLEAR=ALL>"
            "<IMG SRC=\"gone.png\" BORDER=0><UL>text<LI>item</LI></UL>"
            "<A NAME=\"top of page\"></A><A HREF=\"Page 3\">a file link</A>"));
    old.PictureFile = QStringLiteral("old map.png");
    // Hot spots count from 1, so a count of 2 goes with Areas[1] and Areas[2]. The first jumps to
    // "Page 2", the second to "Nowhere", a page this test does not add; the result must be valid
    // all the same.
    old.ImageMap.AreaCount = 2;
    old.ImageMap.Areas[1] = {1,
                             1,
                             20,
                             20,
                             QStringLiteral("INFO"),
                             QStringLiteral("jump://Page 2"),
                             QStringLiteral("to two")};
    old.ImageMap.Areas[2] = {21,
                             1,
                             40,
                             20,
                             QStringLiteral("INFO"),
                             QStringLiteral("jump://Nowhere"),
                             QStringLiteral("nowhere")};
    // The page goes into a copy, which is written and then loaded, so the export works on the page
    // as it comes back from the file.
    BookRecord book = gBook;
    addPage(book, old);
    QVERIFY(BookManagerFormat2::WriteBook(book));
    QVERIFY(fixture.load());

    std::shared_ptr<CStatusLog> log;
    const QString epub = exportBook(log);
    QCOMPARE(
        epub,
        QFileInfo(fixture.bookFolder + QStringLiteral("/ORVA-LESSON.epub")).absoluteFilePath());
    QVERIFY(QFileInfo(epub).isFile());
    // Comes before the checks, because a failing check leaves the function.
    ExportFixture::keepOutput(QFileInfo(epub).absolutePath(), QStringLiteral("epub"));

    checkEPub(epub);
    // checkEPub() can only return from itself, so without this line the test would go on after a
    // failed validation.
    if (QTest::currentTestFailed()) return;

    // The first entry: mimetype, stored, without an extra field; every name uses "/".
    const Run info = run(QStringLiteral("zipinfo"), {QStringLiteral("-v"), epub});
    QCOMPARE(info.exitCode, 0);
    // Cuts out the part of the listing between the headings of entries 1 and 2, so the checks
    // below speak of the first entry alone. An archive with only one entry fails here, as the
    // second heading is then not found.
    const int first = info.output.indexOf(QStringLiteral("Central directory entry #1:"));
    const int second = info.output.indexOf(QStringLiteral("Central directory entry #2:"));
    QVERIFY(first >= 0 && second > first);
    const QString entry = info.output.mid(first, second - first);
    QVERIFY2(entry.contains(QStringLiteral("\n  mimetype\n")), qPrintable(entry));
    // The blanks are part of zipinfo's column layout and must match exactly.
    QVERIFY2(entry.contains(
                 QStringLiteral("compression method:                             none (stored)")),
             qPrintable(entry));
    QVERIFY2(
        entry.contains(QStringLiteral("length of extra field:                          0 bytes")),
        qPrintable(entry));
    const Run names = run(QStringLiteral("zipinfo"), {QStringLiteral("-1"), epub});
    QVERIFY(!names.output.contains(QLatin1Char('\\')));
    QVERIFY(names.output.contains(QStringLiteral("OEBPS/ImagesLesson/old_map.png")));

    // The title reaches every head as references; the missing picture is left out.
    const QString work = ExportBatchModule::WorkFolder(QStringLiteral("lesson"));
    // WorkFolder() gives the same folder for the same name, so "lesson" leads to the tree the
    // export has just filled.
    const QString opf = readText(work + QStringLiteral("OEBPS/content.opf"));
    // Characters outside ASCII are written as decimal references: the dash as 8211, the capital
    // and small e with acute as 201 and 233. The ampersand becomes a named entity, which plain XML
    // knows.
    QVERIFY(opf.contains(QStringLiteral("<dc:title>R&amp;D &#8211; &#201;t&#233;</dc:title>")));
    QVERIFY(!opf.contains(QStringLiteral("gone.png")));
}

// Each row is compared as an exact string, so the order of style declarations and the spacing
// count too. A change in how the converter orders its output shows up here even if a browser would
// draw the same.
void TestEPub::oldMarkupBecomesXHTML11_data() {
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("expected");
    // The three attributes become one style: size 4 turns into "large", and font-family comes
    // before font-size although the tag gives the size first.
    QTest::newRow("font") << "<font color=\"red\" size=\"4\" face=\"Arial\">x</font>"
                          << "<span style=\"color:red;font-family:Arial;font-size:large\">x</span>";
    QTest::newRow("underline") << "<u>x</u>"
                               << "<span style=\"text-decoration:underline\">x</span>";
    QTest::newRow("center") << "<center>x</center>"
                            << "<div style=\"text-align:center\">x</div>";
    QTest::newRow("paragraph align") << "<p align=\"center\">x</p>"
                                     << "<p style=\"text-align:center\">x</p>";
    // A bare number in width is a count of pixels, so 40 becomes 40px.
    QTest::newRow("cell")
        << "<table><tr><td nowrap=\"nowrap\" width=\"40\" bgcolor=\"#eee\">x</td></tr></table>"
        << "<table><tr><td "
           "style=\"white-space:nowrap;width:40px;background-color:#eee\">x</td></tr></table>";
    QTest::newRow("break clear") << "<br clear=\"all\" />"
                                 << "<br style=\"clear:both\" />";
    // XHTML demands an alt on every image; when the author gave none, an empty one is added.
    QTest::newRow("picture border") << "<img src=\"a.png\" border=\"0\" />"
                                    << "<img src=\"a.png\" alt=\"\" style=\"border:none\" />";
    // The blank after the semicolon disappears: the style is put together anew from its
    // declarations and not copied as one piece.
    QTest::newRow("author style of two declarations") << "<p style=\"color:red; width:10px\">x</p>"
                                                      << "<p style=\"color:red;width:10px\">x</p>";
    // A declaration that loads something is dropped whole, also when it uses image-set or spells
    // url with a CSS escape; the harmless color beside it stays.
    QTest::newRow("author style that fetches")
        << "<p style=\"background:url(http://x.example/a.png);color:red;"
           "background-image:image-set('http://x.example/b.png' 1x);b\\61ckground:u\\72l(c)\">x</p>"
        << "<p style=\"color:red\">x</p>";
    // A blockquote may hold only blocks in XHTML 1.1, so loose text gets a div while the paragraph
    // beside it stays as it is.
    QTest::newRow("bare quote") << "<blockquote>x<p>y</p></blockquote>"
                                << "<blockquote><div>x</div><p>y</p></blockquote>";
    // A list may hold only items, so loose text becomes an item of its own, in its old place.
    QTest::newRow("list text") << "<ul>x<li>y</li></ul>"
                               << "<ul><li>x</li><li>y</li></ul>";
    // The map is identified by id in place of name, the shape must be in lower case, and an area
    // needs an alt as an image does.
    QTest::newRow("map name")
        << "<map name=\"m\"><area shape=\"RECT\" coords=\"1,2,3,4\" /></map>"
        << "<map id=\"m\"><area shape=\"rect\" coords=\"1,2,3,4\" alt=\"\" /></map>";
    // This attribute is not part of XHTML, and it would carry a path from the author's machine
    // into the e-book.
    QTest::newRow("location") << "<img src=\"a.png\" location=\"/home/author/a.png\" alt=\"a\" />"
                              << "<img src=\"a.png\" alt=\"a\" />";
    // A paragraph cannot hold a table, so the paragraph itself turns into a div and the order of
    // its content is kept.
    QTest::newRow("block in paragraph") << "<p>a<table><tr><td>b</td></tr></table></p>"
                                        << "<div>a<table><tr><td>b</td></tr></table></div>";
    // The file is not part of the e-book, so the address goes and the text of the link stays. The
    // two rows after the next treat addresses that are not valid the same way.
    QTest::newRow("file link") << "<a href=\"notes.doc\">n</a>"
                               << "<a>n</a>";
    // Blanks and quotation marks are not allowed in an address, so the whole href is dropped and
    // not repaired.
    QTest::newRow("address with blanks") << "<a href=\"mailto:2.0 &quot;x&quot;\">n</a>"
                                         << "<a>n</a>";
    QTest::newRow("address with a backslash") << "<a href=\"http://a\\b/\">n</a>"
                                              << "<a>n</a>";
    // Text that is already correct passes unchanged: the reference is neither decoded to a
    // character nor escaped a second time.
    QTest::newRow("characters") << "<p>&#233;&amp;</p>"
                                << "<p>&#233;&amp;</p>";
}

void TestEPub::oldMarkupBecomesXHTML11() {
    QFETCH(QString, markup);
    QFETCH(QString, expected);
    QCOMPARE(OVX2ePubModule::MapToXHTML11(markup), expected);
}

// The rows are Contents 1, Chapter 9 2, Chapter 10 3, Quiz 4, "1. Intro" 5, "(Appendix)" 6, Tip 7
// and More 8; the tests rely on them as Q001 to Q008, so a page put in between shifts the expected
// names. The file is small.ovx in whatever folder is given, so these books share the work folder
// "small". Returns an empty path when the book cannot be written.
QString TestEPub::writeSmallBook(const QString& folder) {
    QDir().mkpath(folder);
    BookRecord book;
    TypeDefsModule::ClearBookRecord(book);
    book.Info.Title = QStringLiteral("Small");
    PageRecord contents = makePage(QStringLiteral("Contents"), QStringLiteral("Topics"),
                                   QStringLiteral("0"), QString());
    // Subtopics count from 1, as do details and hot spots. The caption "Nine" differs from the
    // page's name, the caption "Quiz" does not.
    contents.SubtopicCount = 2;
    contents.Subtopics[1] = {QStringLiteral("Nine"), QStringLiteral("Chapter 9")};
    contents.Subtopics[2] = {QStringLiteral("Quiz"), QStringLiteral("Quiz")};
    addPage(book, contents);
    PageRecord nine = makePage(QStringLiteral("Chapter 9"), QStringLiteral("Book Page"), QString(),
                               QStringLiteral("<P>Nine</P>"));
    // Chapter 9 leads to Chapter 10, which has no next page and so ends the chain. The two names
    // also test the sorting: by plain character order "Chapter 10" would come before "Chapter 9".
    nine.NextPage = QStringLiteral("Chapter 10");
    addPage(book, nine);
    addPage(book, makePage(QStringLiteral("Chapter 10"), QStringLiteral("Book Page"), QString(),
                           QStringLiteral("<P>Ten</P>")));
    PageRecord quiz = makePage(QStringLiteral("Quiz"), QStringLiteral("Multiple Choice"),
                               QStringLiteral("Choose List"), QStringLiteral("<P>Pick</P>"));
    quiz.DetailCount = 3;
    // All three choices lead to "1. Intro", row 5. Only choices 1 and 3 get a feedback text, so
    // the quiz covers both ways a choice can be exported.
    for (int j = 1; j <= 3; ++j) {
        quiz.Details[j] = QStringLiteral("Choice %1").arg(j);
        quiz.Cell(1, j).NextPage = QStringLiteral("1. Intro");
        quiz.Cell(1, j).Grade = j == 1 ? QStringLiteral("RIGHT") : QStringLiteral("WRONG");
        if (j != 2) quiz.Cell(1, j).Text = QStringLiteral("Feedback %1").arg(j);
    }
    addPage(book, quiz);
    addPage(book, makePage(QStringLiteral("1. Intro"), QStringLiteral("Book Page"), QString(),
                           QStringLiteral("<P>Intro</P>")));
    PageRecord appendix =
        makePage(QStringLiteral("(Appendix)"), QStringLiteral("Book Page"), QString(),
                 QStringLiteral("<P><A HREF=\"popup://Tip\">tip</A></P>"));
    // With the link in the text, the hot spot makes the second use of the same pop-up from one
    // page.
    appendix.PictureFile = QStringLiteral("pic.png");
    appendix.ImageMap.AreaCount = 1;
    appendix.ImageMap.Areas[1] = {
        1, 1, 5, 5, QStringLiteral("INFO"), QStringLiteral("popup://Tip"), QStringLiteral("spot")};
    addPage(book, appendix);
    PageRecord tip =
        makePage(QStringLiteral("Tip"), QStringLiteral("Pop-up page"), QStringLiteral("INFO"),
                 QStringLiteral("<P><A HREF=\"popup://More\">more</A></P>"));
    addPage(book, tip);
    addPage(book, makePage(QStringLiteral("More"), QStringLiteral("Pop-up page"),
                           QStringLiteral("INFO"), QStringLiteral("<P>More</P>")));
    QImage(10, 10, QImage::Format_RGB32).save(folder + QStringLiteral("/pic.png"));
    // WriteBook() takes its target from the record, so the path has to be set before the call.
    book.Path = folder + QStringLiteral("/small.ovx");
    if (!BookManagerFormat2::WriteBook(book)) return {};
    return book.Path;
}

// Reads the exported tree in the work folder, where each page is a file of its own, and checks the
// links between these files.
void TestEPub::choicesPopupsAndSpine() {
    const QString path = writeSmallBook(m_dir.filePath(QStringLiteral("small")));
    QVERIFY(LoadSavedBook(path));
    std::shared_ptr<CStatusLog> log;
    const QString epub = exportBook(log);
    QVERIFY(!epub.isEmpty());
    const QString work = ExportBatchModule::WorkFolder(QStringLiteral("small"));
    const QString text = work + QStringLiteral("OEBPS/Text/");

    // Choice 2 has no feedback: no page of its own, and its link leads on at once.
    QVERIFY(QFileInfo::exists(text + QStringLiteral("Q004.xhtml")));
    // The name holds the row and the choice: QF004_01 is the feedback of choice 1 in row 4.
    QVERIFY(QFileInfo::exists(text + QStringLiteral("QF004_01.xhtml")));
    QVERIFY(!QFileInfo::exists(text + QStringLiteral("QF004_02.xhtml")));
    QVERIFY(QFileInfo::exists(text + QStringLiteral("QF004_03.xhtml")));
    const QString quiz = readText(text + QStringLiteral("Q004.xhtml"));
    // B is choice 2, and Q005 is "1. Intro", where its link goes directly; the same target is
    // reached from choice 1 through "Continue" on the feedback page.
    QVERIFY2(quiz.contains(QStringLiteral("<a href=\"Q005.xhtml\">B.</a>")), qPrintable(quiz));
    QVERIFY(readText(text + QStringLiteral("QF004_01.xhtml"))
                .contains(QStringLiteral("<a href=\"Q005.xhtml\">Continue</a>")));

    // The appendix uses the pop-up twice: one copy, one manifest item; the pop-up's own
    // link to another pop-up goes to that page itself.
    const QString appendix = readText(text + QStringLiteral("Q006.xhtml"));
    QCOMPARE(appendix.count(QStringLiteral("href=\"Q007_006.xhtml\"")), 3); // text, area, list
    const QString opf = readText(work + QStringLiteral("OEBPS/content.opf"));
    // Q007_006 is the copy of pop-up row 7 made for the page in row 6. Such a copy is needed
    // because its "Return" link has a fixed target, here Q006, and a pop-up used by another page
    // would need another target.
    QCOMPARE(opf.count(QStringLiteral("<item id=\"Q007_006\"")), 1);
    QVERIFY(readText(text + QStringLiteral("Q007.xhtml"))
                .contains(QStringLiteral("href=\"Q008.xhtml\"")));
    QVERIFY(readText(text + QStringLiteral("Q007_006.xhtml"))
                .contains(QStringLiteral("<a href=\"Q006.xhtml\">Return</a>")));

    // About, Contents, then the titles in natural order.
    QStringList spine;
    // Matches come in the order of the file, so the list holds the reading order itself.
    const QRegularExpression ref(QStringLiteral("<itemref idref=\"([^\"]+)\""));
    for (auto it = ref.globalMatch(opf); it.hasNext();)
        spine << it.next().captured(1);
    QCOMPARE(spine.mid(0, 2), (QStringList{QStringLiteral("about"), QStringLiteral("Q001")}));
    QVERIFY(spine.indexOf(QStringLiteral("Q002")) < spine.indexOf(QStringLiteral("Q003")));
    // There are as many spine entries as XHTML items in the manifest, so feedback pages and pop-up
    // copies are in the reading order too, not just the pages of the book.
    QCOMPARE(spine.size(), opf.count(QStringLiteral("media-type=\"application/xhtml+xml\"")));

    // The last page of a chain has no "Next" to nowhere; the about page no audio warning.
    QVERIFY(!readText(text + QStringLiteral("Q003.xhtml")).contains(QStringLiteral(">Next<")));
    QVERIFY(readText(text + QStringLiteral("Q002.xhtml"))
                .contains(QStringLiteral("<a href=\"Q003.xhtml\">Next</a>")));
    QVERIFY(
        !readText(text + QStringLiteral("about.xhtml")).contains(QStringLiteral("audio/visual")));
}

// Exports the same book twice unchanged and compares file times, then takes a page away and checks
// that nothing of the last row is left behind.
void TestEPub::secondExportWritesNothingAndDeletedPageLeaves() {
    const QString path = writeSmallBook(m_dir.filePath(QStringLiteral("again")));
    QVERIFY(LoadSavedBook(path));
    std::shared_ptr<CStatusLog> log;
    const QString first = exportBook(log);
    QVERIFY(!first.isEmpty());
    const QString work = ExportBatchModule::WorkFolder(QStringLiteral("small"));
    const QMap<QString, QDateTime> before = fileTimes(work);
    const QDateTime written = QFileInfo(first).lastModified();
    // Longer than a second, so a file written again would get a different time even where the file
    // system keeps whole seconds only.
    QTest::qWait(1100);
    QCOMPARE(exportBook(log), first);
    QCOMPARE(fileTimes(work), before);
    QCOMPARE(QFileInfo(first).lastModified(), written);

    // Without "Chapter 10" the rows move up: no file or item of the old ninth row stays.
    gBook.Pages.removeAt(2);
    // The removed index 2 is row 3. Eight pages become seven and "More" moves from row 8 to row 7,
    // so Q008 must go from the tree, the manifest and the archive. The change is made in gBook
    // alone; the export works from memory and not from the saved file.
    const QString epub = exportBook(log);
    QVERIFY(!epub.isEmpty());
    QVERIFY(!QFileInfo::exists(work + QStringLiteral("OEBPS/Text/Q008.xhtml")));
    const QString opf = readText(work + QStringLiteral("OEBPS/content.opf"));
    QVERIFY(!opf.contains(QStringLiteral("\"Q008\"")));
    const Run names = run(QStringLiteral("zipinfo"), {QStringLiteral("-1"), epub});
    QVERIFY(!names.output.contains(QStringLiteral("Q008")));
}

void TestEPub::workFolderIsPrivate() {
    const QString work = ExportBatchModule::WorkFolder(QStringLiteral("private"));
    QVERIFY(!work.isEmpty());
    struct stat info {};
    // lstat looks at the entry itself; stat would follow a link and report on its target.
    QCOMPARE(::lstat(QFile::encodeName(work).constData(), &info), 0);
    // The mask leaves only the permission bits; 0700 means that the owner alone may read, write or
    // enter.
    QCOMPARE(int(info.st_mode & 0777), 0700);

    // A link planted where the folder goes is refused, and nothing is written through it.
    const QString elsewhere = m_dir.filePath(QStringLiteral("elsewhere"));
    QDir().mkpath(elsewhere);
    // The work path ends in a slash, so this names a neighbour of the "private" folder, the very
    // place where the work folder "planted" would go.
    const QString planted = QDir::cleanPath(work + QStringLiteral("../planted"));
    // Clears a link left over from a run that was cut short; QFile::link() fails when the name is
    // already taken.
    QFile::remove(planted);
    QVERIFY(QFile::link(elsewhere, planted));
    // Runs on every way out, also when a QVERIFY below returns early.
    const auto unplant = qScopeGuard([&] { QFile::remove(planted); });
    QString error;
    QVERIFY(ExportBatchModule::WorkFolder(QStringLiteral("planted"), &error).isEmpty());
    QVERIFY(error.contains(QStringLiteral("planted")));

    const QString path = writeSmallBook(m_dir.filePath(QStringLiteral("planted")));
    QVERIFY(LoadSavedBook(path));
    std::shared_ptr<CStatusLog> log = CStatusLog::Create();
    // The book's own base name is "small"; giving "planted" here sends the export to the link. It
    // has to fail as a whole and log an error, not merely skip the folder.
    QVERIFY(ExportBatchModule::ExportEPub(*log, QStringLiteral("planted"), QString()).isEmpty());
    QVERIFY(log->LogErrCnt > 0);
    QVERIFY(QDir(elsewhere).isEmpty());
}

void TestEPub::stopDuringThePageWalk() {
    const QString path = writeSmallBook(m_dir.filePath(QStringLiteral("stopped")));
    QVERIFY(LoadSavedBook(path));
    const QString work = ExportBatchModule::WorkFolder(QStringLiteral("small"));
    // Earlier tests fill this folder under the same name. Their pages would still lie there, and
    // the checks for missing files below would fail.
    QDir(work).removeRecursively();
    // Shared, because the timer's callback keeps its own reference. The timer fires only when
    // events are processed, which happens inside the export while it is making pages.
    std::shared_ptr<CStatusLog> log = CStatusLog::Create();
    // Stop is pressed while the first page is made: the walk ends there.
    QTimer::singleShot(0, [log] { log->Abort = true; });
    QVERIFY(ExportBatchModule::ExportEPub(*log, QStringLiteral("small"), QString()).isEmpty());
    QVERIFY(
        !QFileInfo::exists(QFileInfo(path).absolutePath() + QStringLiteral("/ORVA-SMALL.epub")));
    // The first page was finished before the stop was noticed. The about page and the package file
    // are made after the walk over the pages, so neither may exist.
    QVERIFY(QFileInfo::exists(work + QStringLiteral("OEBPS/Text/Q001.xhtml")));
    QVERIFY(!QFileInfo::exists(work + QStringLiteral("OEBPS/Text/Q002.xhtml")));
    QVERIFY(!QFileInfo::exists(work + QStringLiteral("OEBPS/Text/about.xhtml")));
    QVERIFY(!QFileInfo::exists(work + QStringLiteral("OEBPS/content.opf")));
}

// The disk takes the small files of the work tree and refuses the pages: the tree is not
// given out as whole, no file of it takes an old one's place, and no e-book is made of it.
void TestEPub::aWriteTheDiskRefusesMakesNoEBook() {
    // Builds the tree once without a limit, changes the book, builds again under a limit on file
    // size, and compares the tree before and after byte by byte.
    const QString path = writeSmallBook(m_dir.filePath(QStringLiteral("refused")));
    QVERIFY(LoadSavedBook(path));
    const QString work = ExportBatchModule::WorkFolder(QStringLiteral("refusedwork"));
    QDir(work).removeRecursively();
    const QString templates = FileNameModule::DataFile(QStringLiteral("ePub/template/"));
    CStatusLog first;
    // This build has to succeed, as it supplies the old files that the refused build must leave
    // alone.
    QVERIFY(OVX2ePubModule::BuildEPubFolder(&first, templates, work, QString()));
    // A file of the tree gone since: the next build would copy it again.
    QVERIFY(QFile::remove(work + QStringLiteral("META-INF/container.xml")));
    // Taken after container.xml was removed, so the file is not in this list; if the failing build
    // put it back, the lists of names would differ.
    QMap<QString, QByteArray> before;
    for (QDirIterator it(work, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString file = it.next();
        before.insert(file, TestFiles::readBytes(file));
    }
    // An unchanged file is not written again, so without new text and a new title the second build
    // would have nothing that could be refused.
    for (PageEntry& entry : gBook.Pages)
        entry.Text.replace(QLatin1String("</P>"), QLatin1String(" changed</P>"));
    gBook.Info.Title = QStringLiteral("Small, changed");
    std::shared_ptr<CStatusLog> log = CStatusLog::Create();
    CStatusLog& second = *log;
    second.Start(false, false);
    // Starts as true, so only a false from the build itself satisfies the check; it is declared
    // outside the block because the limit lives only inside it.
    bool built = true;
    {
        const FileSizeLimit limit(1200);
        built = OVX2ePubModule::BuildEPubFolder(&second, templates, work, QString());
    }
    QVERIFY(!built);
    QVERIFY(second.LogErrCnt > 0);
    // The build ends at the refusal: nothing after it is made, copied or told as done.
    const QStringList red = linesIn(second, CStatusLog::ColorRed);
    QCOMPARE(red.filter(QStringLiteral("Could not write")).size(), 1);
    // Red lines are errors; no purple line may come after the first of them.
    QCOMPARE(linesAfterFirst(second, CStatusLog::ColorRed, CStatusLog::ColorPurple), QStringList());
    QMap<QString, QByteArray> after;
    for (QDirIterator it(work, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString file = it.next();
        after.insert(file, TestFiles::readBytes(file));
    }
    // The names are compared first, since a failure then shows which list differs; this also
    // catches a partly written or temporary file left in the tree. The contents follow.
    QCOMPARE(after.keys(), before.keys());
    QVERIFY(after == before);
}

// Every page is larger than the disk takes: the build ends at the first refusal. Only the
// pages already being written beside it on other cores may be refused too; no later page,
// package file or copy is made or told.
void TestEPub::aRefusedPageEndsTheBuild() {
    // Uses a book made here, since the small one has too few pages to show whether the build goes
    // on after a refusal.
    const QString folder = m_dir.filePath(QStringLiteral("refusedpages"));
    QDir().mkpath(folder);
    BookRecord book;
    TypeDefsModule::ClearBookRecord(book);
    book.Info.Title = QStringLiteral("Long pages");
    // Each page holds 3000 letters, well over the limit of 2000 set below. With 200 of them, a
    // build that did not stop would log far more refusals than there are cores.
    for (int i = 1; i <= 200; ++i)
        addPage(book,
                makePage(QStringLiteral("Page %1").arg(i), QStringLiteral("Book Page"), QString(),
                         QStringLiteral("<P>") + QString(3000, QLatin1Char('w')) +
                             QStringLiteral("</P>")));
    book.Path = folder + QStringLiteral("/long.ovx");
    QVERIFY(BookManagerFormat2::WriteBook(book));
    QVERIFY(LoadSavedBook(book.Path));
    const QString work = ExportBatchModule::WorkFolder(QStringLiteral("refusedpageswork"));
    QDir(work).removeRecursively();
    const QString templates = FileNameModule::DataFile(QStringLiteral("ePub/template/"));
    std::shared_ptr<CStatusLog> log = CStatusLog::Create();
    log->Start(false, false);
    bool built = true;
    {
        const FileSizeLimit limit(2000);
        built = OVX2ePubModule::BuildEPubFolder(log.get(), templates, work, QString());
    }
    QVERIFY(!built);
    const QStringList refused =
        linesIn(*log, CStatusLog::ColorRed).filter(QStringLiteral("Could not write"));
    QVERIFY(!refused.isEmpty());
    // One refusal for each page under way at the same moment is accepted; the floor of 2 applies
    // where a single core is reported.
    QVERIFY2(refused.size() <= std::max(2, QThread::idealThreadCount()),
             qPrintable(QString::number(refused.size())));
    QVERIFY(refused.filter(QStringLiteral("content.opf")).isEmpty());
    QVERIFY(!log->Form()->LogText().contains(LanguageOA::Text(TextKey::CopyMediaFiles)));
    // The folder was removed before the build, so no file at all may be in it, not even a small
    // one that would have fitted under the limit.
    QCOMPARE(TestFiles::filesUnder(work), QStringList());
}

// Two fresh generators must give the same order. If they did not, every export would shuffle anew,
// and a second one could not find its pages unchanged.
void TestEPub::shuffleIsFixed() {
    OVX2ePubModule::FixedRandom a, b;
    const QVector<int> first = a.Shuffled(12);
    QCOMPARE(b.Shuffled(12), first);
    // Sorting the result must give 0 to 11, which proves that nothing is lost or doubled; the last
    // check makes sure that the order was changed at all.
    QVector<int> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 12; ++i)
        QCOMPARE(sorted[i], i);
    QVERIFY(first != sorted);
}

void TestEPub::valuesOfTheBookStayText_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("validate"); // epubcheck is slow: one book with every text is enough
    const auto values = HostileBook::values();
    // One row for each value, named after it; validate is true for the last one only.
    for (int i = 0; i < values.size(); ++i)
        QTest::newRow(values[i].first) << values[i].second << (i == values.size() - 1);
}

// Whatever a book's plain fields and information hold, the e-book is valid and shows each
// value as its text: in titles, the identifier, alt texts, hot spots, captions, items,
// phrases, cards, descriptions and transcripts.
void TestEPub::valuesOfTheBookStayText() {
    QFETCH(QString, value);
    QFETCH(bool, validate);
    using HostileBook::Row;
    // Each row has a book folder of its own, but all the books are called hostile.ovx and so use
    // the same work folder one after another.
    const QString folder =
        m_dir.filePath(QStringLiteral("hostile %1").arg(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(folder));
    BookRecord book;
    TypeDefsModule::ClearBookRecord(book);
    HostileBook::fillInfo(book.Info, value);
    const QVector<PageRecord> pages = HostileBook::pages(value);
    for (const PageRecord& page : pages)
        addPage(book, page);
    QVERIFY(QImage(10, 10, QImage::Format_RGB32).save(folder + QStringLiteral("/pic.png")));
    book.Path = folder + QStringLiteral("/hostile.ovx");
    QVERIFY(BookManagerFormat2::WriteBook(book));
    QVERIFY(LoadSavedBook(book.Path));
    // Makes sure the value survived saving and loading, so that a difference found later comes
    // from the export.
    QCOMPARE(gBook.Info.Version, value);

    std::shared_ptr<CStatusLog> log;
    const QString epub = exportBook(log);
    QVERIFY(!epub.isEmpty());
    ExportFixture::keepOutput(folder, QStringLiteral("epub-values/") + QTest::currentDataTag());
    if (validate) {
        checkEPub(epub);
        if (QTest::currentTestFailed()) return;
    }

    const QString work = ExportBatchModule::WorkFolder(QStringLiteral("hostile"));
    const QStringList files = xmlFiles(work);
    const Run lint = run(QStringLiteral("xmllint"), QStringList{QStringLiteral("--noout")} + files);
    // Any output counts as a failure, so warnings of xmllint are caught as well as errors.
    QVERIFY2(lint.exitCode == 0 && lint.output.isEmpty(), qPrintable(lint.output));
    for (const QString& file : files) {
        const XmlContent content = readXml(file);
        QVERIFY2(content.error.isEmpty(), qPrintable(content.error));
        // A value that broke out of its place could appear as an element or an attribute. Only
        // names are checked here: the same words inside a text are what the test wants to see.
        QVERIFY2(!content.elements.contains(QStringLiteral("script")), qPrintable(file));
        for (const QString& name : content.attributeNames)
            QVERIFY2(!name.startsWith(QStringLiteral("on")),
                     qPrintable(file + QLatin1Char(' ') + name));
    }

    const QString text = work + QStringLiteral("OEBPS/Text/");
    // Looks for the value as part of a text run on the page with this id, after entities are read;
    // markup made of the value would not be found as text.
    const auto shows = [&](const QString& id, const QString& shown) {
        const XmlContent content = readXml(text + id + QStringLiteral(".xhtml"));
        return anyContains(content.texts, shown);
    };
    const XmlContent opf = readXml(work + QStringLiteral("OEBPS/content.opf"));
    // Exact match: one element holds the value and nothing else. The next check wants it between
    // dashes inside a longer text.
    QVERIFY(opf.texts.contains(value));
    QVERIFY(anyContains(opf.texts, QStringLiteral(" - ") + value + QStringLiteral(" - ")));
    const XmlContent ncx = readXml(work + QStringLiteral("OEBPS/toc.ncx"));
    QVERIFY(ncx.texts.contains(value));
    QVERIFY(
        anyContains(ncx.attributeValues, QStringLiteral(" - ") + value + QStringLiteral(" - ")));
    QVERIFY(shows(QStringLiteral("about"), value));
    // Rows count from 1 and the list of pages from 0, hence the row - 1.
    for (int row = Row::Contents; row <= Row::Tip; ++row)
        QVERIFY2(shows(OVX2ePubModule::ItemID(row), pages[row - 1].Name),
                 qPrintable(pages[row - 1].Name));

    using OVX2ePubModule::ItemID;
    QVERIFY(shows(ItemID(Row::Contents), value));
    const XmlContent picture = readXml(text + ItemID(Row::Picture) + QStringLiteral(".xhtml"));
    QVERIFY(picture.attributeValues.contains(value)); // the picture's alt
    // Counts texts equal to the value, so a page that shows it a third time on its own fails as
    // well.
    QCOMPARE(picture.texts.count(value), 2);          // description and transcript
    QVERIFY(shows(ItemID(Row::Buttons), value));
    QVERIFY(shows(ItemID(Row::Boxes), value));
    QVERIFY(shows(ItemID(Row::Match), value));
    // The second argument leads to a further page belonging to the same row, as the cards below
    // have pages 1 and 2.
    QVERIFY(shows(ItemID(Row::Match, 99), value));
    QVERIFY(shows(ItemID(Row::Slider), value));
    QVERIFY(shows(ItemID(Row::ShortAnswer, 99), QLatin1Char('"') + value + QLatin1Char('"')));
    QVERIFY(shows(ItemID(Row::Cards, 1), value));
    QVERIFY(shows(ItemID(Row::Cards, 2), value));
    QVERIFY(shows(ItemID(Row::Hangman), value));
}

// Pictures come from any folder inside the book's folder and keep apart when two share a
// name; a reference that leads outside the folder, however written, is left out and
// logged once, and no byte of the file it names enters the e-book.
void TestEPub::picturesComeOnlyFromTheBooksFolder() {
    // The secret folder lies beside the book's folder and not in it, so "../secret" leads from the
    // book straight to it.
    const QString root = m_dir.filePath(QStringLiteral("pictures"));
    const QString folder = root + QStringLiteral("/book");
    for (const char* sub : {"/book/media/a", "/book/media/b", "/secret"})
        QVERIFY(QDir().mkpath(root + QLatin1String(sub)));
    // Returns the bytes as saved, or nothing on failure. Colour and width differ from picture to
    // picture, so two files mixed up by the export cannot compare equal.
    const auto picture = [](const QString& path, Qt::GlobalColor color, int width) {
        QImage image(width, 10, QImage::Format_RGB32);
        image.fill(color);
        return image.save(path) ? readBytes(path) : QByteArray();
    };
    const QByteArray photo = picture(folder + QStringLiteral("/media/photo.png"), Qt::red, 11);
    const QByteArray sameA = picture(folder + QStringLiteral("/media/a/same.png"), Qt::green, 12);
    const QByteArray sameB = picture(folder + QStringLiteral("/media/b/same.png"), Qt::blue, 13);
    const QString secretFile = root + QStringLiteral("/secret/secret.png");
    const QByteArray secret = picture(secretFile, Qt::magenta, 14);
    QVERIFY(!photo.isEmpty() && !sameA.isEmpty() && !sameB.isEmpty() && !secret.isEmpty());
    // References written as authors and older books write them, each to a picture of its own.
    const QList<QPair<QString, QString>> written = {
        {QStringLiteral("<IMG SRC='media/single.png'>"), QStringLiteral("media_single.png")},
        {QStringLiteral("<IMG SRC=media/bare.png>"), QStringLiteral("media_bare.png")},
        {QStringLiteral("<IMG SRC=\"media/with%20blank.png\">"),
         QStringLiteral("media_with_blank.png")},
        {QStringLiteral("<IMG SRC=\"media/caf&eacute;.png\">"), QStringLiteral("media_caf_.png")},
        {QStringLiteral("<IMG SRC=\"MEDIA/Upper.PNG\">"), QStringLiteral("media_upper.png")},
    };
    // Entry i here belongs to entry i of the list above, so both must keep the same order. The
    // names on disk differ from the references in places: "MEDIA/Upper.PNG" has to find
    // media/upper.png, and %20 and the entity have to be decoded first.
    QList<QByteArray> writtenBytes;
    // Raised before use, so the five yellow pictures are 21 to 25 wide and differ from each other
    // and from the widths 11 to 14 above.
    int width = 20;
    for (const QString& file : {QStringLiteral("single.png"), QStringLiteral("bare.png"),
                                QStringLiteral("with blank.png"), QStringLiteral("caf\u00e9.png"),
                                QStringLiteral("upper.png")})
        writtenBytes << picture(folder + QStringLiteral("/media/") + file, Qt::yellow, ++width);
    // By their paths these two lie inside the book's folder; only following the link shows that
    // the file is elsewhere.
    QVERIFY(QFile::link(secretFile, folder + QStringLiteral("/link.png")));
    QVERIFY(QFile::link(secretFile, folder + QStringLiteral("/media/inner.png")));

    // Five ways to the same file: by a parent folder, by absolute path, as a file URL, and by a
    // link in the book's folder and in a folder below it.
    const QStringList outside = {QStringLiteral("../secret/secret.png"), secretFile,
                                 QUrl::fromLocalFile(secretFile).toString(),
                                 QStringLiteral("link.png"), QStringLiteral("media/inner.png")};
    // All references go on one page. The first two are good ones, the second written with
    // backslashes, and they must still work beside those that are refused.
    QString markup = QStringLiteral("<P>");
    for (const QString& reference :
         QStringList{QStringLiteral("media/a/same.png"), QStringLiteral("media\\b\\same.png")} +
             outside)
        markup += QStringLiteral("<IMG SRC=\"") + reference + QStringLiteral("\">");
    for (const auto& [reference, name] : written)
        markup += reference;
    PageRecord page = makePage(QStringLiteral("Pictures"), QStringLiteral("Book Page"), QString(),
                               markup + QStringLiteral("</P>"));
    page.PictureFile = QStringLiteral("media/photo.png");
    BookRecord book;
    TypeDefsModule::ClearBookRecord(book);
    book.Info.Title = QStringLiteral("Pictures");
    addPage(book, page);
    book.Path = folder + QStringLiteral("/pictures.ovx");
    QVERIFY(BookManagerFormat2::WriteBook(book));
    QVERIFY(LoadSavedBook(book.Path));

    std::shared_ptr<CStatusLog> log = CStatusLog::Create();
    log->Start(false, true);
    const QString epub = ExportBatchModule::ExportEPub(*log, QStringLiteral("pictures"), QString());
    QVERIFY(!epub.isEmpty());
    ExportFixture::keepOutput(QFileInfo(epub).absolutePath(), QStringLiteral("epub-pictures"));
    const QStringList errors = linesIn(*log, CStatusLog::ColorRed);
    log->Finished(false);

    // The checks read the unpacked archive and not the work folder, so they cover what a reader
    // would receive.
    const QString unpacked = m_dir.filePath(QStringLiteral("pictures-unpacked"));
    // With -o unzip overwrites without asking and so cannot wait for an answer nobody gives.
    const Run unzip = run(QStringLiteral("unzip"), {QStringLiteral("-o"), QStringLiteral("-q"),
                                                    epub, QStringLiteral("-d"), unpacked});
    QCOMPARE(unzip.exitCode, 0);
    QDirIterator it(unpacked, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // Looks for the picture's whole content in every file, so a copy under another name would
        // be found too.
        QVERIFY2(!readBytes(file).contains(secret), qPrintable(file));
    }
    const QString lesson = unpacked + QStringLiteral("/OEBPS/ImagesLesson/");
    // The folders become part of the name, with an underscore for each slash. That keeps
    // a/same.png and b/same.png apart, as media_a_same.png and media_b_same.png.
    QCOMPARE(readBytes(lesson + QStringLiteral("media_photo.png")), photo);
    QCOMPARE(readBytes(lesson + QStringLiteral("media_a_same.png")), sameA);
    QCOMPARE(readBytes(lesson + QStringLiteral("media_b_same.png")), sameB);
    for (int i = 0; i < written.size(); ++i)
        QVERIFY2(readBytes(lesson + written.at(i).second) == writtenBytes.at(i),
                 qPrintable(written.at(i).first + QStringLiteral("\n") +
                            QDir(lesson).entryList(QDir::Files).join(QLatin1Char(' '))));
    // Three pictures made first and five from the list give 8 files; a ninth would mean that
    // something else was copied.
    QCOMPARE(QDir(lesson).entryList(QDir::Files).size(), 3 + written.size());
    for (const QString& reference : outside) {
        const QString line =
            QStringLiteral(". ") +
            Strings::PrintF(LanguageOA::Text(TextKey::ExportMediaOutside), reference);
        int count = 0;
        // Compares only the end of the line, since other text may come before the message. The
        // reference in it must be exactly as the author wrote it.
        for (const QString& error : errors)
            count += error.endsWith(line) ? 1 : 0;
        QVERIFY2(count == 1, qPrintable(reference + QStringLiteral("\n") + errors.join('\n')));
    }
    // The only page of the book is row 1. Its addresses lead from OEBPS/Text up to the picture
    // folder, so they hold wherever the e-book is unpacked.
    const QString pageFile = readText(unpacked + QStringLiteral("/OEBPS/Text/Q001.xhtml"));
    QVERIFY(pageFile.contains(QStringLiteral("src=\"../ImagesLesson/media_a_same.png\"")));
    QVERIFY(pageFile.contains(QStringLiteral("src=\"../ImagesLesson/media_b_same.png\"")));
}

// The class with Q_OBJECT is declared in this .cpp, so its moc output has to be included after it;
// without that the program would not link.
QTEST_MAIN(TestEPub)
#include "tst_epub.moc"
