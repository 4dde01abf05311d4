// What the exports keep for the rest of a run or for the next export changes no byte they
// write: the Flash and jQuery exports, the interactive HTML lesson and the e-book of a
// generated book with every page kind come out the same with their caches as without; the
// lookups kept for a book's folder answer as the disk does, also for references that lead
// out of it; a kept page is made again when the page or a medium it names changes. The
// lesson's pages made on several threads are those one thread makes, in the same order.
#include "ExportProgram.h"
#include "StatusLogLines.h"
#include "TestFiles.h"
#include "bench/BookGenerator.cpp"

#include "book/BookManager.h"
#include "book/MediaPaths.h"
#include "export/BookManagerExportHTML.h"
#include "export/BookManagerExportHTMLLesson.h"
#include "export/ExportBatchModuleEPub.h"
#include "export/FlashMX_Export.h"
#include "export/OVX2XMLModule.h"
#include "foundation/CStatusLog.h"
#include "foundation/StatusLogForm.h"

#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using BookManagerExportHTML::SetExportCachesEnabled;
using BookManagerExportHTML::SetLessonPageThreads;
using Exporter = std::function<void(CStatusLog&, const QString& root)>;
Q_DECLARE_METATYPE(Exporter)

namespace {

// Pictures the references of the hostile page reach, inside the book's folder and beside it.
void writePicture(const QString& path, int width, int height) {
    QDir().mkpath(QFileInfo(path).path());
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(path));
}

// A page of text whose picture has one hot spot, added to book.
void addPageWithHotSpot(BookRecord& book, const QString& name, const QString& picture,
                        const QString& link, const QString& text) {
    PageRecord page;
    page.Name = name;
    page.Type = QStringLiteral("Book Page");
    page.Align = QStringLiteral("AUTO");
    page.PictureFile = picture;
    page.ImageMap.AreaCount = 1;
    page.ImageMap.Areas[1] = {
        10, 10, 20, 20, QStringLiteral("INFO"), link, QStringLiteral("a spot")};
    page.Text = text;
    BookManager::PageAddToBook(book, 0, page.Name, page.Type, page.Style, page.NextPage,
                               page.NextPageDisabled, page.Scoring, BookManager::PageToText(page));
}

// Every file under folder with its bytes, by its path from folder.
QMap<QString, QByteArray> treeOf(const QString& folder) {
    QMap<QString, QByteArray> tree;
    for (const QString& file : TestFiles::filesUnder(folder))
        tree.insert(QDir(folder).relativeFilePath(file), TestFiles::readBytes(file));
    return tree;
}

QMap<QString, QDateTime> filesWithTimes(const QString& folder) {
    QMap<QString, QDateTime> files;
    for (const QString& file : TestFiles::filesUnder(folder))
        files.insert(file, QFileInfo(file).lastModified());
    return files;
}

void compareTrees(const QString& expectedFolder, const QString& actualFolder) {
    const QMap<QString, QByteArray> expected = treeOf(expectedFolder);
    const QMap<QString, QByteArray> actual = treeOf(actualFolder);
    QVERIFY(expected.size() > 5);
    QCOMPARE(actual.keys(), expected.keys());
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it)
        QVERIFY2(actual.value(it.key()) == it.value(), qPrintable(it.key() + " differs"));
}

void exportFlash(CStatusLog& log, const QString& root) {
    FlashMX_Export::ExportFlash(&log, true, root + QStringLiteral("/lesson"),
                                QStringLiteral("index.html"), 1,
                                QStringLiteral("teacher@example.org"), false);
}

void exportJQuery(CStatusLog& log, const QString& root) {
    OVX2XMLModule::ExportJQuery(&log, true, root + QStringLiteral("/lesson"),
                                QStringLiteral("index.html"), 1, QString(), false, false);
}

void exportLesson(CStatusLog& log, const QString& root) {
    AimHTMLLessonExport(root + QStringLiteral("/lesson/"));
    gExport.ContactEmail = QStringLiteral("teacher@example.org");
    BookManagerExportHTML::ExportInteractiveLesson(&log, true, true);
}

// The e-book's tree, as its work folder holds it before it is zipped, copied to root.
void exportEPub(CStatusLog& log, const QString& root) {
    const QString work = ExportBatchModule::WorkFolder(QStringLiteral("lesson"));
    QDir(work).removeRecursively();
    QVERIFY(!ExportBatchModule::ExportEPub(log, QStringLiteral("lesson"), QString()).isEmpty());
    TestFiles::copyTree(ExportBatchModule::WorkFolder(QStringLiteral("lesson")), root);
}

} // namespace

class TestExportCaches : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void sameBytesWithAndWithoutCaches_data();
    void sameBytesWithAndWithoutCaches();
    void keptLookupsAnswerAsTheDisk_data();
    void keptLookupsAnswerAsTheDisk();
    void keptPageMadeAgainWhenItOrItsMediaChange();
    void keptMediaAnswersAskedAgainWhenTheFolderChanges();
    void notesTakenAsideAreLearntInTheOrderHandedOn();
    void lessonPagesMadeOnThreadsAreThoseOfOneThread();

private:
    QString run(const Exporter& exporter, const QString& name);

    QTemporaryDir m_root;
    QString m_bookFolder;
};

void TestExportCaches::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    SetUpExportProgram();
    QVERIFY(m_root.isValid());
    m_bookFolder = m_root.filePath(QStringLiteral("book"));
    BookRecord book;
    BookGenerator::Generate(book, 2 * int(BookGenerator::Kinds().size()) + 1);
    QDir().mkpath(m_bookFolder);
    BookGenerator::WritePictures(book, m_bookFolder);
    // References that lead out of the book's folder, through a link or "..", in another
    // letter case, escaped, into a folder below it and through a link inside it.
    writePicture(m_root.filePath(QStringLiteral("outside.png")), 11, 12);
    writePicture(m_root.filePath(QStringLiteral("elsewhere/far.png")), 13, 14);
    writePicture(m_bookFolder + QStringLiteral("/media/Sub Pic.png"), 21, 22);
    writePicture(m_bookFolder + QStringLiteral("/spot.png"), 31, 32);
    QVERIFY(QFile::link(m_root.filePath(QStringLiteral("outside.png")),
                        m_bookFolder + QStringLiteral("/link-out.png")));
    QVERIFY(QFile::link(m_root.filePath(QStringLiteral("elsewhere")),
                        m_bookFolder + QStringLiteral("/linkdir")));
    QVERIFY(QFile::link(m_bookFolder + QStringLiteral("/spot.png"),
                        m_bookFolder + QStringLiteral("/link-in.png")));
    // A picture with a hot spot is measured for the jQuery player.
    addPageWithHotSpot(
        book, QStringLiteral("Hostile media"), QStringLiteral("SPOT.PNG"),
        QStringLiteral("popup://Gone"),
        QStringLiteral(
            "<P><IMG SRC=\"../outside.png\"> <IMG SRC=\"link-out.png\"> <IMG "
            "SRC=\"linkdir/far.png\">"
            " <IMG SRC=\"media/sub%20pic.png\"> <IMG SRC=\"MEDIA\\Sub Pic.PNG\">"
            " <IMG SRC=\"media/../spot.png\"> <IMG SRC=\"link-in.png\"> <IMG SRC=\"gone.png\">"
            " <A HREF=\"media/Sub Pic.png\">the picture</A></P>"));
    book.Path = m_bookFolder + QStringLiteral("/lesson.ovx");
    QVERIFY(BookManagerFormat2::WriteBook(book));
    QVERIFY(LoadSavedBook(book.Path));
}

void TestExportCaches::cleanup() {
    SetExportCachesEnabled(true);
    SetLessonPageThreads(-1);
}

// One export into a new folder under the test's root; answers the folder.
QString TestExportCaches::run(const Exporter& exporter, const QString& name) {
    const QString root = m_root.filePath(name);
    std::shared_ptr<CStatusLog> log = CStatusLog::Create();
    exporter(*log, root);
    return root;
}

void TestExportCaches::sameBytesWithAndWithoutCaches_data() {
    QTest::addColumn<Exporter>("exporter");
    QTest::newRow("flash") << Exporter(exportFlash);
    QTest::newRow("jquery") << Exporter(exportJQuery);
    QTest::newRow("html lesson") << Exporter(exportLesson);
    QTest::newRow("epub") << Exporter(exportEPub);
}

void TestExportCaches::sameBytesWithAndWithoutCaches() {
    QFETCH(Exporter, exporter);
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    SetExportCachesEnabled(false);
    const QString reference = run(exporter, tag + QStringLiteral(" without"));
    SetExportCachesEnabled(true);
    // The first export with caches fills them; the second takes what they kept.
    compareTrees(reference, run(exporter, tag + QStringLiteral(" first")));
    compareTrees(reference, run(exporter, tag + QStringLiteral(" again")));
}

void TestExportCaches::keptLookupsAnswerAsTheDisk_data() {
    QTest::addColumn<QString>("reference");
    for (const char* reference :
         {"../outside.png", "link-out.png", "linkdir/far.png", "media/sub%20pic.png",
          "MEDIA\\Sub Pic.PNG", "media/Sub%20Pic.png", "media/../spot.png", "./SPOT.png",
          "link-in.png", "gone.png", "media", "../book/spot.png", "file:spot.png",
          "http://example.org/a.png", "OADATA\\hang\\hang1.gif", "media/picture 7.jpg"})
        QTest::newRow(reference) << QString::fromUtf8(reference);
    QTest::newRow("full path out") << m_root.filePath(QStringLiteral("outside.png"));
    QTest::newRow("full path in") << m_bookFolder + QStringLiteral("/media/Sub Pic.png");
}

void TestExportCaches::keptLookupsAnswerAsTheDisk() {
    QFETCH(QString, reference);
    struct Answers {
        BookManager::MediaPlace place;
        BookManager::MediaPlace beside;
        QString name;
        int width = 0;
        int height = 0;
        QString substitute;
    };
    const auto ask = [&] {
        Answers a;
        a.place = BookManager::LocateMedia(gBook, reference);
        a.beside = BookManager::LocateMediaBesideBook(gBook, reference);
        a.name = BookManagerExportHTML::MediaFileName(reference, true);
        BookManagerExportHTML::GetImageSize(reference, a.width, a.height, a.substitute);
        return a;
    };
    const Answers disk = ask();
    const BookManagerExportHTML::MediaLookupScope scope;
    for (int round = 0; round < 2; ++round) {
        const Answers kept = ask();
        QCOMPARE(kept.place.kind, disk.place.kind);
        QCOMPARE(kept.place.source, disk.place.source);
        QCOMPARE(kept.place.relative, disk.place.relative);
        QCOMPARE(kept.beside.kind, disk.beside.kind);
        QCOMPARE(kept.beside.relative, disk.beside.relative);
        QCOMPARE(kept.name, disk.name);
        QCOMPARE(kept.width, disk.width);
        QCOMPARE(kept.height, disk.height);
        QCOMPARE(kept.substitute, disk.substitute);
    }
}

void TestExportCaches::keptPageMadeAgainWhenItOrItsMediaChange() {
    const auto bookData = [&](const QString& name) {
        return TestFiles::readBytes(run(exportJQuery, name) +
                                    QStringLiteral("/lesson/jqBookData.xml"));
    };
    bookData(QStringLiteral("kept fill"));
    bookData(QStringLiteral("kept all"));
    const int all = FlashMX_Export::PagesReusedByLastBookXML();
    QVERIFY(all > 10);

    // A page edited: only that one is made again.
    const int row = BookManager::FindPage(gBook, QStringLiteral("Page 3"));
    QVERIFY(row > 0);
    PageRecord page = BookManager::ParsePage(gBook.Page(row).Name, gBook.Page(row).Text);
    page.Text += QStringLiteral("<P>One line more</P>");
    gBook.Page(row).Text = BookManager::PageToText(page);
    const QByteArray edited = bookData(QStringLiteral("kept edited"));
    QCOMPARE(FlashMX_Export::PagesReusedByLastBookXML(), all - 1);
    QVERIFY(edited.contains("One line more"));

    // The picture of the hostile page changes its size: that page is made again.
    writePicture(m_bookFolder + QStringLiteral("/spot.png"), 41, 42);
    const QByteArray remeasured = bookData(QStringLiteral("kept remeasured"));
    QCOMPARE(FlashMX_Export::PagesReusedByLastBookXML(), all - 1);
    QVERIFY(remeasured != edited);
    SetExportCachesEnabled(false);
    QCOMPARE(remeasured, bookData(QStringLiteral("kept reference")));
}

// What the disk answered about a book's folder is kept from one export to the next once the
// folder has been still: a picture written anew and a file that appears where a page names it
// in another letter case are seen by the next export, as an export without anything kept sees
// them.
void TestExportCaches::keptMediaAnswersAskedAgainWhenTheFolderChanges() {
    const QString folder = m_root.filePath(QStringLiteral("still book"));
    writePicture(folder + QStringLiteral("/pic.png"), 10, 11);
    BookRecord book;
    BookGenerator::Generate(book, 1);
    addPageWithHotSpot(book, QStringLiteral("Named media"), QStringLiteral("pic.png"), QString(),
                       QStringLiteral("<P><IMG SRC=\"LATER.PNG\"></P>"));
    book.Path = folder + QStringLiteral("/still.ovx");
    QVERIFY(BookManagerFormat2::WriteBook(book));
    QVERIFY(LoadSavedBook(book.Path));
    const auto bookData = [&](const QString& name) {
        return TestFiles::readBytes(run(exportJQuery, name) +
                                    QStringLiteral("/lesson/jqBookData.xml"));
    };
    // A change within two seconds of a look could hide in the same tick of the clock.
    QTest::qWait(2100);
    const QByteArray before = bookData(QStringLiteral("still first"));
    QCOMPARE(bookData(QStringLiteral("still again")), before);
    QVERIFY(before.contains("LATER.PNG"));

    writePicture(folder + QStringLiteral("/pic.png"), 30, 40);
    writePicture(folder + QStringLiteral("/later.png"), 5, 5);
    const QByteArray changed = bookData(QStringLiteral("still changed"));
    QVERIFY(changed.contains("later.png"));
    QVERIFY(changed != before);
    SetExportCachesEnabled(false);
    QCOMPARE(changed, bookData(QStringLiteral("still reference")));
    SetExportCachesEnabled(true);
    QVERIFY(LoadSavedBook(m_bookFolder + QStringLiteral("/lesson.ovx")));
}

// Two pages made in the wrong order, each with what it tells the export taken aside, then handed
// on in page order: the export learns the media used, the references leading outside and the
// linked files in the order of making the pages one after another. The pages share a
// picture, which the second one made finds already looked up.
void TestExportCaches::notesTakenAsideAreLearntInTheOrderHandedOn() {
    using namespace BookManagerExportHTML;
    const QString pages[] = {
        QStringLiteral("<P><IMG SRC=\"media/Sub Pic.png\"> <IMG SRC=\"../outside.png\">"
                       " <A HREF=\"link-in.png\">x</A></P>"),
        QStringLiteral("<P><IMG SRC=\"spot.png\"> <IMG SRC=\"MEDIA/sub pic.png\">"
                       " <IMG SRC=\"link-out.png\"> <IMG SRC=\"media/Sub Pic.png\">"
                       " <A HREF=\"media/Sub Pic.png\">y</A></P>")};
    struct Learnt {
        QStringList used;
        QStringList outside;
        QStringList linked;
    };
    const auto learn = [&](bool takenAside) {
        const PageIndexScope index;
        const MediaLookupScope media;
        const LinkedFilesScope links;
        if (takenAside) {
            PageNotes notes[2];
            for (const int page : {1, 0}) {
                const TakingPageNotes taking(notes[page]);
                LessonHTMLForPlayer(pages[page]);
            }
            for (const PageNotes& page : notes)
                page.HandToScopes();
        } else {
            for (const QString& page : pages)
                LessonHTMLForPlayer(page);
        }
        Learnt learnt;
        for (const UsedMedium& medium : UsedMedia())
            learnt.used << medium.reference + QStringLiteral(" -> ") + medium.relative;
        learnt.outside = OutsideReferences();
        learnt.linked = LinkedFiles();
        return learnt;
    };
    const Learnt inOrder = learn(false);
    QCOMPARE(inOrder.used.size(), 2);
    QCOMPARE(inOrder.outside.size(), 2);
    QCOMPARE(inOrder.linked.size(), 2);
    const Learnt handedOn = learn(true);
    QCOMPARE(handedOn.used, inOrder.used);
    QCOMPARE(handedOn.outside, inOrder.outside);
    QCOMPARE(handedOn.linked, inOrder.linked);
}

// The lesson as one thread makes it, page after page, is the lesson whose pages several threads
// make: the same files, the same bytes and the same log (the media copied in the same order,
// the references that lead out of the book's folder told in the same order); an export again
// into the written lesson rewrites nothing.
void TestExportCaches::lessonPagesMadeOnThreadsAreThoseOfOneThread() {
    // The log's lines, those of the files written (purple) and the errors, with the root as
    // ROOT.
    struct Log {
        QStringList lines;
        QStringList written;
        QStringList errors;
    };
    const auto exportOn = [&](int threads, const QString& name, Log& said) {
        SetLessonPageThreads(threads);
        const QString root = m_root.filePath(name);
        CStatusLog log;
        log.Start(false, false);
        exportLesson(log, root);
        said.lines = log.Form()
                         ->txtLog->toPlainText()
                         .replace(root, QStringLiteral("ROOT"))
                         .split(QLatin1Char('\n'));
        said.written = linesIn(log, CStatusLog::ColorPurple);
        said.errors = linesIn(log, CStatusLog::ColorRed);
        return root;
    };
    Log oneThread;
    const QString reference = exportOn(0, QStringLiteral("lesson one thread"), oneThread);
    // The hostile page's references that lead out of the book's folder are told.
    QCOMPARE(oneThread.errors.size(), 3);
    Log threads;
    const QString threaded = exportOn(4, QStringLiteral("lesson threads"), threads);
    compareTrees(reference, threaded);
    QCOMPARE(threads.lines, oneThread.lines);
    KeepTestOutput(threaded, QStringLiteral("lesson made on threads"));

    const QMap<QString, QDateTime> written = filesWithTimes(threaded);
    Log again;
    exportOn(4, QStringLiteral("lesson threads"), again);
    QCOMPARE(again.written, QStringList());
    QCOMPARE(filesWithTimes(threaded), written);
    compareTrees(reference, threaded);
}

QTEST_MAIN(TestExportCaches)
#include "tst_exportcaches.moc"
