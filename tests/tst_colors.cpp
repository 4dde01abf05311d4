// Grade colours and pictures, the colour-long conversion, text pictures, grade icon
// tags, and the splash progress display.
#include "foundation/Colors.h"
#include "foundation/FileNameModule.h"
#include "foundation/ProgressModule.h"

#include <QApplication>
#include <QFontMetrics>
#include <QtTest>

// Drives the colour, grade picture, icon tag and progress code through QtTest, where a slot ending
// in _data fills a table and the slot of the same name runs once per row, reading the columns with
// QFETCH. The picture tests compare with the GIF files that DataFile finds once initTestCase has
// set the application path. The progress tests share m_calls and m_clock: installRecorder puts
// hooks in place that write to the one and read the other, so it has to run before a test starts
// or updates the progress.
class TestColors : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void colourLongsAreBlueGreenRed_data();
    void colourLongsAreBlueGreenRed();
    void gradeColours_data();
    void gradeColours();
    void unknownGradeGivesButtonFace();

    void gradePictures_data();
    void gradePictures();
    void gradePictureFromFileUsesBaseName();
    void textPictureFitsTextOnItsColour();
    void autoImageDrawsSourceNameOnGradeColour();

    void gradeIconTags_data();
    void gradeIconTags();

    void batchRunSilencesProgress();
    void startShowsAmpersandsLiterally();
    void updateThrottle_data();
    void updateThrottle();
    void endShowsFullBarAndClosesUnlessKept();

private:
    struct Calls {
        // The three lists hold the arguments of the start, bar and end hooks in call order, so a
        // test can check how often a hook ran as well as what it was given.
        QStringList started;
        QList<int> bars;
        QList<bool> ended;
    };
    Calls m_calls;
    // The time the progress code sees, in seconds. The clock hook reads this field at each call,
    // so a test moves time by assigning to it and never has to wait.
    double m_clock = 0;
    void installRecorder();
};

void TestColors::initTestCase() {
    FileNameModule::SetAppPath(QStringLiteral(ORVA_SOURCE_DIR));
    // A failure here makes QtTest skip the other tests, so a wrong source folder shows up as one
    // clear failure instead of many picture mismatches.
    QVERIFY(QFileInfo::exists(FileNameModule::DataFile(QStringLiteral("right.gif"))));
}

void TestColors::colourLongsAreBlueGreenRed_data() {
    QTest::addColumn<qint32>("bgr");
    QTest::addColumn<QColor>("color");
    QTest::newRow("red is the low byte") << qint32(0x0000FF) << QColor(255, 0, 0);
    QTest::newRow("green") << qint32(0x00FF00) << QColor(0, 255, 0);
    QTest::newRow("blue is the high byte") << qint32(0xFF0000) << QColor(0, 0, 255);
    // The low byte 0x56 becomes red, 0x34 stays green and the high byte 0x12 becomes blue; a
    // red-green-blue reading would swap the outer two.
    QTest::newRow("mixed") << qint32(0x123456) << QColor(0x56, 0x34, 0x12);
    QTest::newRow("white") << qint32(0xFFFFFF) << QColor(255, 255, 255);
}

void TestColors::colourLongsAreBlueGreenRed() {
    QFETCH(qint32, bgr);
    QFETCH(QColor, color);
    QCOMPARE(Colors::ToQColor(bgr), color);
    QCOMPARE(Colors::FromQColor(color), bgr);
}

void TestColors::gradeColours_data() {
    QTest::addColumn<QString>("grade");
    QTest::addColumn<QColor>("color");
    // The rows spell the grades in lower, upper and mixed case, so the colour lookup has to ignore
    // case.
    QTest::newRow("right, lower case") << "right" << QColor(0x44, 0xFF, 0x44);
    QTest::newRow("WRONG is red") << "WRONG" << QColor(0xFF, 0x44, 0x44);
    QTest::newRow("Maybe is yellow") << "Maybe" << QColor(0xFF, 0xFF, 0x44);
    QTest::newRow("INFO is blue") << "INFO" << QColor(0x44, 0x44, 0xFF);
}

void TestColors::gradeColours() {
    QFETCH(QString, grade);
    QFETCH(QColor, color);
    QCOMPARE(Colors::ToQColor(Colors::GradeColor(grade)), color);
}

void TestColors::unknownGradeGivesButtonFace() {
    // The expected value is read from the palette at run time because the button colour depends on
    // the platform's style.
    const qint32 face = Colors::FromQColor(QApplication::palette().color(QPalette::Button));
    QCOMPARE(Colors::GradeColor(QString()), face);
    QCOMPARE(Colors::GradeColor(QStringLiteral("CORRECT")), face);
}

void TestColors::gradePictures_data() {
    QTest::addColumn<QString>("grade");
    // GradePicture takes the grade by reference and may rewrite it: "CORRECT" comes back as
    // "MAYBE", while a known grade such as "Info" keeps the caller's spelling.
    QTest::addColumn<QString>("gradeAfter");
    QTest::addColumn<QString>("file");
    QTest::newRow("right keeps its grade") << "right"
                                           << "right"
                                           << "right.gif";
    QTest::newRow("WRONG") << "WRONG"
                           << "WRONG"
                           << "wrong.gif";
    QTest::newRow("info") << "Info"
                          << "Info"
                          << "info.gif";
    QTest::newRow("unknown becomes MAYBE") << "CORRECT"
                                           << "MAYBE"
                                           << "maybe.gif";
    QTest::newRow("empty becomes MAYBE") << ""
                                         << "MAYBE"
                                         << "maybe.gif";
}

void TestColors::gradePictures() {
    QFETCH(QString, grade);
    QFETCH(QString, gradeAfter);
    QFETCH(QString, file);
    const QPixmap picture = Colors::GradePicture(grade);
    QCOMPARE(grade, gradeAfter);
    QVERIFY(!picture.isNull());
    const QImage expected(FileNameModule::DataFile(file));
    QVERIFY(!expected.isNull());
    // QImage comparison also looks at the pixel format, so both sides are brought to the same one
    // first.
    QCOMPARE(picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
             expected.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

void TestColors::gradePictureFromFileUsesBaseName() {
    const QImage wrong = QImage(FileNameModule::DataFile(QStringLiteral("wrong.gif")))
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(Colors::GradePictureFromFile(QStringLiteral("/some/where/WRONG.gif"))
                 .toImage()
                 .convertToFormat(QImage::Format_ARGB32_Premultiplied),
             wrong);
    const QImage right = QImage(FileNameModule::DataFile(QStringLiteral("right.gif")))
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // If the two files held the same picture, the comparison above could not tell a right choice
    // from a wrong one.
    QVERIFY(right != wrong);
}

void TestColors::textPictureFitsTextOnItsColour() {
    const QString text = QStringLiteral("Frog");
    // The long has red in its low byte, so 0x4444FF is the red 0xFF, 0x44, 0x44 expected below.
    const QImage image = Colors::RenderTextPicture(text, 0x4444FF);
    QFont font(QStringLiteral("MS Sans Serif"));
    // Name, size and weight have to equal those RenderTextPicture uses, because the expected size
    // is the text measured in this font plus 4 pixels each way.
    font.setPointSizeF(13.5);
    font.setBold(true);
    const QFontMetrics metrics(font);
    QCOMPARE(image.width(), metrics.horizontalAdvance(text) + 4);
    QCOMPARE(image.height(), metrics.height() + 4);
    const QColor red(0xFF, 0x44, 0x44);
    QCOMPARE(image.pixelColor(0, 0), red);
    QCOMPARE(image.pixelColor(image.width() - 1, image.height() - 1), red);
    bool drawn = false;
    // Looks for the first pixel that differs from the background, which shows that the text was
    // painted and not just its box.
    for (int y = 0; y < image.height() && !drawn; ++y)
        for (int x = 0; x < image.width() && !drawn; ++x)
            drawn = image.pixelColor(x, y) != red;
    QVERIFY(drawn);
}

void TestColors::autoImageDrawsSourceNameOnGradeColour() {
    // The argument is the inside of a tag without its angle brackets. Folder and extension are
    // dropped from SRC, leaving "Frog", and the grade supplies the background.
    const QImage image =
        Colors::AutoImagePicture(QStringLiteral("IMG SRC=\"pics/Frog.autoimage\" GRADE=\"right\""));
    const QImage expected = Colors::RenderTextPicture(QStringLiteral("Frog"), 0x44FF44);
    QCOMPARE(image, expected);
}

void TestColors::gradeIconTags_data() {
    QTest::addColumn<QString>("grade");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("tag");
    QTest::newRow("empty grade is info") << ""
                                         << "img/"
                                         << "<img border=0 src=\"img/info.gif\">";
    QTest::newRow("grade in lower case") << "RIGHT"
                                         << "../icons/"
                                         << "<img border=0 src=\"../icons/right.gif\">";
    // The folder is put before the file name as it stands, so it must bring its own trailing
    // slash; an empty one adds nothing.
    QTest::newRow("no folder") << "Wrong"
                               << ""
                               << "<img border=0 src=\"wrong.gif\">";
    QTest::newRow("a grade that is none shows as info") << "x\" onerror=\"alert(1)"
                                                        << "img/"
                                                        << "<img border=0 src=\"img/info.gif\">";
}

void TestColors::gradeIconTags() {
    QFETCH(QString, grade);
    QFETCH(QString, folder);
    QFETCH(QString, tag);
    QCOMPARE(FileNameModule::GradeIconTag(grade, folder), tag);
}

void TestColors::installRecorder() {
    // The records start empty for each caller, but m_clock keeps its value, so a test that depends
    // on time sets it itself.
    m_calls = Calls();
    ProgressModule::SplashHook hook;
    hook.start = [this](const QString& s) { m_calls.started.append(s); };
    hook.setBar = [this](int p) { m_calls.bars.append(p); };
    hook.end = [this](bool keep) { m_calls.ended.append(keep); };
    ProgressModule::SetSplashHook(hook);
    ProgressModule::SetClock([this] { return m_clock; });
}

void TestColors::batchRunSilencesProgress() {
    installRecorder();
    gBatchRunning = true;
    gProgressActive = false;
    ProgressModule::ProgressStart(QStringLiteral("Opening"));
    ProgressModule::ProgressUpdate(1, 2);
    ProgressModule::ProgressEnd(false);
    // Cleared before the checks because a failing QVERIFY returns at once and would leave later
    // tests running in batch mode.
    gBatchRunning = false;
    QVERIFY(m_calls.started.isEmpty());
    QVERIFY(m_calls.bars.isEmpty());
    QVERIFY(m_calls.ended.isEmpty());
    QVERIFY(!gProgressActive);
}

void TestColors::startShowsAmpersandsLiterally() {
    installRecorder();
    ProgressModule::ProgressStart(QStringLiteral("Opening R&D.OVX"));
    QVERIFY(gProgressActive);
    // A single ampersand in a caption marks a shortcut letter; doubled, it is shown as one.
    QCOMPARE(m_calls.started, QStringList{QStringLiteral("Opening R&&D.OVX")});
    ProgressModule::ProgressEnd(true);
}

void TestColors::updateThrottle_data() {
    QTest::addColumn<double>("lastUpdate");
    QTest::addColumn<double>("now");
    QTest::addColumn<double>("current");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<int>("bar"); // -1: the bar does not move

    QTest::newRow("zero maximum counts as start") << 100.0 << 100.1 << 5.0 << 0.0 << 0;
    QTest::newRow("start always moves") << 100.0 << 100.1 << 0.0 << 10.0 << 0;
    // 995 of 1000 is 99.5 percent, which rounds to 100 and so moves the bar although just 0.1
    // second has passed.
    QTest::newRow("end always moves") << 100.0 << 100.1 << 995.0 << 1000.0 << 100;
    QTest::newRow("within a quarter second waits") << 100.0 << 100.2 << 1.0 << 2.0 << -1;
    QTest::newRow("beyond a quarter second moves") << 100.0 << 100.3 << 1.0 << 4.0 << 25;
    // The last update is kept to the nearest whole second: 100.4 is stored as 100.
    QTest::newRow("nearest second of last update") << 100.4 << 100.6 << 1.0 << 2.0 << 50;
    // The clock has gone back half a second; the distance counts without its sign, so the bar does
    // not freeze until the old time is reached again.
    QTest::newRow("earlier time also moves") << 100.0 << 99.5 << 1.0 << 3.0 << 33;
}

void TestColors::updateThrottle() {
    QFETCH(double, lastUpdate);
    QFETCH(double, now);
    QFETCH(double, current);
    QFETCH(double, maximum);
    QFETCH(int, bar);
    installRecorder();
    m_clock = lastUpdate;
    // An update at the start always moves the bar, so this call makes lastUpdate the stored time.
    // The bar it causes is cleared before the call under test.
    ProgressModule::ProgressUpdate(0, 1);
    m_calls.bars.clear();
    m_clock = now;
    ProgressModule::ProgressUpdate(current, maximum);
    if (bar < 0)
        QVERIFY(m_calls.bars.isEmpty());
    else
        QCOMPARE(m_calls.bars, QList<int>{bar});
}

void TestColors::endShowsFullBarAndClosesUnlessKept() {
    installRecorder();
    ProgressModule::ProgressStart(QStringLiteral("Saving"));
    ProgressModule::ProgressEnd(false);
    QVERIFY(!gProgressActive);
    QCOMPARE(m_calls.bars.last(), 100);
    QCOMPARE(m_calls.ended, QList<bool>{false});
    ProgressModule::ProgressStart(QStringLiteral("Saving"));
    ProgressModule::ProgressEnd(true);
    // The recorder was not reinstalled, so both endings are in the list. The outer parentheses
    // keep the comma in the braces from splitting the macro's arguments.
    QCOMPARE(m_calls.ended, (QList<bool>{false, true}));
}

// Pixmaps, fonts and the palette need a GUI application, which this macro creates before the tests
// run.
QTEST_MAIN(TestColors)
#include "tst_colors.moc"
