// The media of the Flash and jQuery lessons: every picture, sound and video the pages name
// from a folder below the book's goes to the same place in the lesson, two files of one
// name in different folders both arrive, and nothing outside the book's folder (reached by
// "..", a full path, a "file:" address or a link) comes along: each such reference is
// named once in the log. The lessons show the pictures in a browser engine.
#include "LessonServer.h"
#include "PlayerBook.h"
#include "WebTestPage.h"
#include "XmlLint.h"

#include "export/FlashMX_Export.h"
#include "export/OVX2XMLModule.h"
#include "foundation/CStatusLog.h"
#include "foundation/StatusLogForm.h"
#include "foundation/Strings.h"
#include "uitext/LanguageOA.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

using TestFiles::readBytes;

// What no lesson may ever carry.
const QByteArray kSecret = "SECRET-e41f-never-leaves";

// The media of the book's folder the pages name, by their place below it.
const char* const kNamedMedia[] = {"media/photo.png",  "media/sea view.png", "media/a/same.png",
                                   "media/b/same.png", "media/voice.mp3",    "media/clip.mp4"};

} // namespace

class TestPlayerMedia : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void lessonsCarryTheNamedMediaAtTheirPlaces_data();
    void lessonsCarryTheNamedMediaAtTheirPlaces();
    void nothingFromOutsideTheBookReachesTheLessons();
    void eachOutsideReferenceIsLoggedOnce_data();
    void eachOutsideReferenceIsLoggedOnce();
    void lessonsShowTheSubFolderPictures_data();
    void lessonsShowTheSubFolderPictures();

private:
    QString lesson(const QString& player) const {
        return m_root.filePath(QStringLiteral("out/%1/lesson/").arg(player));
    }

    QTemporaryDir m_root;
    QString m_book;
    QStringList m_outsideReferences;
    QMap<QString, QString> m_logs; // by player
};

void TestPlayerMedia::initTestCase() {
    SetUpExportProgram();
    const QString book = m_root.filePath(QStringLiteral("Book"));
    const QString secret = m_root.filePath(QStringLiteral("Secret"));
    QVERIFY(QDir().mkpath(book + "/media/a") && QDir().mkpath(book + "/media/b"));
    QVERIFY(QDir().mkpath(secret));
    using PlayerBook::writePicture;
    QVERIFY(writePicture(book + "/media/photo.png", {80, 60}, Qt::red));
    QVERIFY(writePicture(book + "/media/sea view.png", {120, 90}, Qt::blue));
    QVERIFY(writePicture(book + "/media/a/same.png", {30, 20}, Qt::green));
    QVERIFY(writePicture(book + "/media/b/same.png", {50, 40}, Qt::yellow));
    TestFiles::writeBytes(book + "/media/voice.mp3", "ID3 voice");
    TestFiles::writeBytes(book + "/media/clip.mp4", "clip");
    // The secret is a picture and a sound, as a book would point at them.
    QImage secretPicture(16, 16, QImage::Format_RGB32);
    secretPicture.fill(Qt::black);
    secretPicture.setText(QStringLiteral("Comment"), QString::fromLatin1(kSecret));
    QVERIFY(secretPicture.save(secret + "/secret.png"));
    QVERIFY(readBytes(secret + "/secret.png").contains(kSecret));
    TestFiles::writeBytes(secret + "/secret.mp3", "ID3 " + kSecret);
    // Links in the book's folder that lead out of it: a file and a folder.
    QVERIFY(QFile::link(secret + "/secret.png", book + "/leak.png"));
    QVERIFY(QFile::link(secret, book + "/out"));

    m_outsideReferences = {"../Secret/secret.png",
                           secret + "/secret.png",
                           "file://" + secret + "/secret.png",
                           "leak.png",
                           "out/secret.png",
                           "..\\Secret\\secret.mp3",
                           "../Secret/../Secret/secret.png"};
    PageRecord pictures = PlayerBook::page(
        "Pictures", "<P>A photo <IMG SRC=\"media/photo.png\"> and two of one name "
                    "<IMG SRC=\"media\\a\\same.png\"> <IMG SRC=\"media/b/same.png\"></P>");
    PlayerBook::setPicture(pictures, "media/sea view.png", "The sea", "a wave");
    pictures.SoundFile = "media/voice.mp3";
    pictures.VideoFile = "media/clip.mp4";
    PageRecord outside = PlayerBook::page(
        "Outside", QStringLiteral("<P><IMG SRC=\"%1\"><IMG SRC=\"%2\"><IMG SRC=\"%3\">"
                                  "<IMG SRC=\"%4\"><IMG SRC=\"%5\"></P>")
                       .arg(m_outsideReferences[0], m_outsideReferences[1], m_outsideReferences[2],
                            m_outsideReferences[3], m_outsideReferences[4]));
    outside.SoundFile = m_outsideReferences[5];
    outside.PictureFile = m_outsideReferences[6];
    m_book = book + "/lesson.ovx";
    QVERIFY(PlayerBook::save(m_book, "Media", {pictures, outside}));

    for (const QString& player : {QStringLiteral("flash"), QStringLiteral("jquery")}) {
        auto log = CStatusLog::Create();
        log->Start(false, true);
        if (player == QLatin1String("flash"))
            FlashMX_Export::ExportFlash(log.get(), true, lesson(player), "index.html", 1, QString(),
                                        false);
        else
            OVX2XMLModule::ExportJQuery(log.get(), true, lesson(player), "index.html", 1, QString(),
                                        false, false);
        m_logs.insert(player, log->Form()->LogText());
        log->Finished(false);
    }
    KeepTestOutput(m_root.filePath("out"), QStringLiteral("playermedia"));
}

void TestPlayerMedia::lessonsCarryTheNamedMediaAtTheirPlaces_data() {
    QTest::addColumn<QString>("player");
    QTest::addColumn<QString>("xml");
    QTest::newRow("Flash") << "flash"
                           << "bookdata.xml";
    QTest::newRow("jQuery") << "jquery"
                            << "jqBookData.xml";
}

void TestPlayerMedia::lessonsCarryTheNamedMediaAtTheirPlaces() {
    QFETCH(QString, player);
    QFETCH(QString, xml);
    QString lint;
    QVERIFY2(XmlLint({QStringLiteral("--noout"), lesson(player) + xml}, &lint) == 0,
             qPrintable(lint));
    const QByteArray bookXml = readBytes(lesson(player) + xml);
    for (const char* medium : kNamedMedia) {
        const QString copy = lesson(player) + QLatin1String(medium);
        QVERIFY2(QFileInfo(copy).isFile(), medium);
        QCOMPARE(readBytes(copy), readBytes(m_root.filePath("Book/") + QLatin1String(medium)));
        QVERIFY2(bookXml.contains("SRC=\"" + QByteArray(medium) + '"'), medium);
    }
    // The book file and the book folder's links are no media of the lesson.
    QVERIFY(!QFile::exists(lesson(player) + "lesson.ovx"));
    QVERIFY(!QFileInfo::exists(lesson(player) + "leak.png"));
    QVERIFY(!QFileInfo::exists(lesson(player) + "out"));
}

void TestPlayerMedia::nothingFromOutsideTheBookReachesTheLessons() {
    const QString out = m_root.filePath("out");
    QDirIterator walk(out, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    int files = 0;
    while (walk.hasNext()) {
        const QFileInfo entry(walk.next());
        QVERIFY2(!entry.isSymLink(), qPrintable(entry.filePath()));
        if (!entry.isFile()) continue;
        ++files;
        QVERIFY2(!readBytes(entry.filePath()).contains(kSecret), qPrintable(entry.filePath()));
        QVERIFY2(!entry.fileName().startsWith("secret"), qPrintable(entry.filePath()));
    }
    QVERIFY(files > 10);
}

void TestPlayerMedia::eachOutsideReferenceIsLoggedOnce_data() {
    QTest::addColumn<QString>("player");
    QTest::addColumn<QString>("reference");
    for (const char* player : {"flash", "jquery"})
        for (const QString& reference : m_outsideReferences)
            QTest::addRow("%s: %s", player, qPrintable(reference)) << player << reference;
}

void TestPlayerMedia::eachOutsideReferenceIsLoggedOnce() {
    QFETCH(QString, player);
    QFETCH(QString, reference);
    const QString line = Strings::PrintF(LanguageOA::Text(TextKey::ExportMediaOutside), reference);
    // An error line is numbered: "3. text".
    static const QRegularExpression number(QStringLiteral("^\\d+\\. "));
    int found = 0;
    for (const QString& logged : m_logs.value(player).split(QLatin1Char('\n')))
        found += QString(logged).remove(number) == line;
    QCOMPARE(found, 1);
}

void TestPlayerMedia::lessonsShowTheSubFolderPictures_data() {
    lessonsCarryTheNamedMediaAtTheirPlaces_data();
}

// Served as a web server serves them, each lesson shows the page's pictures from their
// folders, the two of one name each its own, with no script error and no file missing.
void TestPlayerMedia::lessonsShowTheSubFolderPictures() {
    QFETCH(QString, player);
    LessonServer server(m_root.filePath("out"));
    WebTestPage page;
    QVERIFY(load(page, server.url("/" + player + "/lesson/index.html")));
    QTRY_COMPARE_WITH_TIMEOUT(shownPage(page), QStringLiteral("Contents"), 5000);
    clickLink(page, ".orva-toc", "Pictures");
    QCOMPARE(shownPage(page), QStringLiteral("Pictures"));
    const QString widths = "Array.from(document.querySelectorAll('.orva-page img'))"
                           ".map(i => i.complete ? i.naturalWidth : -1).join(' ')";
    QTRY_COMPARE_WITH_TIMEOUT(run(page, widths).toString(), QStringLiteral("80 30 50 120"), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(
        run(page, "document.querySelectorAll('.orva-hotspot').length").toInt(), 1, 5000);
    QCOMPARE(page.errors, QStringList());
    QCOMPARE(server.failed, QStringList());
}

int main(int argc, char** argv) {
    // The browser engine shares one graphics context; it must be asked for before the
    // application exists. As root the engine runs without its sandbox.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    TestPlayerMedia test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_playermedia.moc"
