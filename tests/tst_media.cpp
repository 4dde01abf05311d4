// The text, sound, video and slide-show fields, the preview player, the slide chooser and
// media conversion: first with a stand-in ffmpeg that records what it is given, then with
// the real one on sounds and videos made here, checked with ffprobe.
#include "book/TypeDefsModule.h"
#include "foundation/FileNameModule.h"
#include "foundation/PrefsModule.h"
#include "foundation/WinAPI.h"
#include "richtext/FFmpegModule.h"
#include "richtext/MediaControl.h"
#include "richtext/PictureUtilsModule.h"
#include "richtext/PositionPicker.h"
#include "richtext/PrettyText.h"
#include "richtext/UC_Animation.h"
#include "richtext/UC_Sound.h"
#include "richtext/UC_Text.h"
#include "richtext/UC_Video.h"
#include "shell/A_Utils.h"
#include "shell/MainModule.h"
#include "tests/TestFiles.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

// A stand-in for ffmpeg: every argument on a line of its own, then "END"; unless told to
// fail it writes "made" into its last argument, the output.
const char kFakeFFmpeg[] =
    "#!/bin/sh\n"
    "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$FAKE_FFMPEG_LOG\"; done\n"
    "echo END >> \"$FAKE_FFMPEG_LOG\"\n"
    "[ -n \"$FAKE_FFMPEG_FAIL\" ] && exit 1\n"
    "for last; do :; done\n"
    "printf made > \"$last\"\n";

// Runs the program straight from an argument list, with no shell between. The answer is false when
// it cannot be started, is still running after 60 seconds, or ends with an exit code other than 0.
// The output argument may be null; it is written on success alone and holds what came on standard
// output, not on standard error.
bool runTool(const QString& program, const QStringList& arguments, QString* output = nullptr) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) return false;
    if (output) *output = QString::fromUtf8(process.readAllStandardOutput());
    return true;
}

// A sound of one second, or a video of one second with sound, made by ffmpeg.
bool makeMedia(const QString& path, bool video) {
    // With -nostdin ffmpeg does not read from the terminal the test runs in, and with -y it
    // overwrites an existing file instead of asking.
    QStringList arguments = {QStringLiteral("-nostdin"), QStringLiteral("-v"),
                             QStringLiteral("error"), QStringLiteral("-y")};
    // The lavfi inputs are generated by ffmpeg itself, so no sample files are needed. The picture
    // is the first input and the tone the second; the kind of file made follows from the extension
    // of the path.
    if (video)
        arguments << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
                  << QStringLiteral("testsrc=duration=1:size=160x120:rate=10");
    arguments << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
              << QStringLiteral("sine=frequency=440:duration=1");
    // Ends the file with the shorter of the two inputs.
    if (video) arguments << QStringLiteral("-shortest");
    arguments << path;
    return runTool(QStringLiteral("ffmpeg"), arguments);
}

// "codec_type codec_name sample_rate" for each stream, as ffprobe sees it.
QStringList probe(const QString& path) {
    QString output;
    // A sound stream comes out as "mp3,audio,44100"; a video stream has no sample rate and gives
    // "flv1,video". A file ffprobe rejects gives the one entry "unreadable", which a failed
    // comparison then prints, where an empty list would say nothing.
    if (!runTool(QStringLiteral("ffprobe"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                  QStringLiteral("stream=codec_type,codec_name,sample_rate"), QStringLiteral("-of"),
                  QStringLiteral("csv=p=0"), path},
                 &output))
        return {QStringLiteral("unreadable")};
    QStringList streams = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString& stream : streams)
        stream = stream.trimmed();
    // Sorted, so that the expected lists do not depend on the order of the streams in the file:
    // "flv1,video" stands before "mp3,audio,22050" either way.
    streams.sort();
    return streams;
}

// Keeps a converted file for looking at after the run, when the temporary book folder is gone.
// Without ORVA_TEST_OUTPUT in the environment it does nothing.
void keepOutput(const QString& path) {
    const QString keep = qEnvironmentVariable("ORVA_TEST_OUTPUT");
    if (keep.isEmpty()) return;
    QDir().mkpath(keep + QStringLiteral("/media"));
    const QString copy = keep + QStringLiteral("/media/") + QFileInfo(path).fileName();
    // QFile::copy does not overwrite, so the copy of an earlier run has to go first.
    QFile::remove(copy);
    QFile::copy(path, copy);
}

// Sets a file's modification time, so that tests can make one file older than another without
// waiting. The file is opened for ReadWrite because that keeps its content; WriteOnly alone would
// empty it. A QVERIFY that fails here leaves this helper only: the test is marked as failed but
// goes on with its next line.
void setModified(const QString& path, const QDateTime& when) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
}

// A player that answers at once and records the commands it is given.
class FakeBackend : public MediaBackend {
public:
    // Static, because the backend is made inside MediaControl by the factory and the test has no
    // object of its own to ask. Being static they also outlive a test, so init() resets the
    // commands and the failure switch.
    static inline QStringList commands;
    static inline bool fail = false;
    // The backend made last. It turns null by itself when that object is destroyed.
    static inline QPointer<FakeBackend> last;

    explicit FakeBackend(QObject* parent) : MediaBackend(parent) { last = this; }
    // Emits its answer before it returns, so a test can look at the control right after
    // SetFileName without waiting. The widget is made before the signal, so a receiver that asks
    // for VideoWidget() in its slot finds it. The path is ignored, and the file need not exist.
    void Open(const QString&, bool video) override {
        m_video = video ? new QWidget : nullptr;
        if (fail)
            emit Failed(QStringLiteral("boom"));
        else
            emit Opened();
    }
    void Close() override { commands << QStringLiteral("close"); }
    void Pause() override { commands << QStringLiteral("pause"); }
    void Play() override { commands << QStringLiteral("play"); }
    void Rewind() override { commands << QStringLiteral("rewind"); }
    QWidget* VideoWidget() override { return m_video; }
    // Fixed, so that the width the control grows to can be foretold: 320 gives the 324 checked in
    // playingToTheEndAndAgain.
    QSize VideoSize() const override { return QSize(320, 240); }
    // Lets a test play the part of the player reporting on its progress. In the test below code 1
    // ends the playing and code 2 leaves it going.
    void notice(int code) { emit Notice(code); }

private:
    // A QPointer, since the widget has no parent here and may be deleted by whoever takes it over.
    QPointer<QWidget> m_video;
};

} // namespace

// The tests work on the program's globals: gBook, gCurrentPage, gPageChanged and StudentMode. Qt
// Test calls initTestCase() once, then init() and cleanup() around each test and each data row, so
// a test can rely on the values set in init() and must not rely on what another test left. Tests
// of the fields follow one pattern: Handle(true) loads the field from gCurrentPage, Handle(false)
// writes it back.
class TestMedia : public QObject {
    Q_OBJECT

    QTemporaryDir m_program;      // its data folder holds the stand-in ffmpeg
    QTemporaryDir m_plainProgram; // its data folder has none: the system's ffmpeg runs
    QTemporaryDir m_book;
    QString m_log;

    QString bookFile(const QString& name) const { return m_book.filePath(name); }

    // Makes the given folder the program's folder, which decides which ffmpeg is found. The path
    // is set before DataFile() is asked, so that the language file comes from the same folder.
    void useProgram(const QTemporaryDir& program) {
        FileNameModule::SetAppPath(program.path());
        QVERIFY(LanguageOA::LoadLanguageFile(
            FileNameModule::DataFile(QStringLiteral("Language-EnglishUS.txt"))));
    }

    // The runs of the stand-in, each its arguments.
    QList<QStringList> runs() const {
        // Splits the log at its END lines: the lines "-i", "x.wav", "END" give one run with two
        // arguments. No log file means no runs. Empty lines are skipped, so an empty argument
        // would not show up here, and lines with no END after them are dropped.
        QList<QStringList> all;
        QStringList current;
        const QStringList lines =
            QString::fromUtf8(TestFiles::readBytes(m_log)).split(QLatin1Char('\n'));
        for (const QString& line : lines) {
            if (line == QLatin1String("END")) {
                all << current;
                current.clear();
            } else if (!line.isEmpty()) {
                current << line;
            }
        }
        return all;
    }

    static void makeDataFolder(const QTemporaryDir& program, bool withFake) {
        const QString data = program.filePath(QStringLiteral("OADATA"));
        QVERIFY(QDir().mkpath(data + QStringLiteral("/FFmpeg")));
        for (const char* file : {"Language-EnglishUS.txt", "maybe.gif", "right.gif"})
            QVERIFY(QFile::copy(QStringLiteral(ORVA_SOURCE_DIR "/OADATA/") + QLatin1String(file),
                                data + QLatin1Char('/') + QLatin1String(file)));
        if (!withFake) return;
        const QString fake = data + QStringLiteral("/FFmpeg/ffmpeg");
        TestFiles::writeBytes(fake, kFakeFFmpeg);
        // A file just written has no execute permission, and without it the script could not be
        // started.
        QFile::setPermissions(fake, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

private slots:
    void initTestCase() {
        makeDataFolder(m_program, true);
        makeDataFolder(m_plainProgram, false);
        m_log = m_program.filePath(QStringLiteral("ffmpeg.log"));
        qputenv("FAKE_FFMPEG_LOG", m_log.toLocal8Bit());
        LanguageModule::InitLanguageModule();
    }

    void init() {
        // Set anew each time, because the tests with the real ffmpeg switch to m_plainProgram and
        // do not switch back.
        useProgram(m_program);
        QFile::remove(m_log);
        qunsetenv("FAKE_FFMPEG_FAIL");
        // Conversion is refused in the student view, so the tests start in the author's.
        StudentMode = false;
        TypeDefsModule::ClearBookRecord(gBook);
        gBook.Loaded = true;
        // The book file itself is not created. Its path gives the folder against which names such
        // as "tone.wav" are resolved and inside which conversion is allowed.
        gBook.Path = bookFile(QStringLiteral("book.ovx"));
        TypeDefsModule::ClearPageRecord(gCurrentPage);
        gPageChanged = false;
        // An empty factory takes back the FakeBackend one, so that
        // soundsAndVideosOpenWithPlayReady gets a real player whatever ran before it.
        MediaControl::SetBackendFactory({});
        FakeBackend::commands.clear();
        FakeBackend::fail = false;
    }

    void cleanup() {
        // Files go, folders stay, among them "elsewhere" and the folder named "Copy of tone.mp3"
        // that one data row makes. A test or row that needs such a name free has to run before the
        // one that takes it.
        for (const QString& name : QDir(m_book.path()).entryList(QDir::Files))
            QFile::remove(bookFile(name));
        StudentMode = true;
    }

    // ---- conversion, with the stand-in ----

    // Blanks, quotes, a command substitution and a semicolon in a file name reach ffmpeg as
    // one argument of their own; no shell sees them.
    void aPathReachesFFmpegAsOneArgument() {
        const QString source = bookFile(QStringLiteral("a b\"c$(touch pwned);d.wav"));
        TestFiles::writeBytes(source, "RIFF");
        const QString target = bookFile(QStringLiteral("a b\"c$(touch pwned);d.mp3"));
        // The fourth argument is the file to make; the last is a string of further ffmpeg options.
        QVERIFY(FFmpegModule::ConvertMedia(QStringLiteral("p"), QStringLiteral("f"), source, target,
                                           QStringLiteral("-b:a 32k")));
        const QList<QStringList> all = runs();
        QCOMPARE(all.size(), 1);
        const QStringList& arguments = all.first();
        QCOMPARE(arguments.mid(0, 4), (QStringList{"-nostdin", "-y", "-i", source}));
        // The options, unlike the paths, are split at blanks: "-b:a 32k" arrives as two arguments.
        QCOMPARE(arguments.mid(4, 2), (QStringList{"-b:a", "32k"}));
        // ffmpeg writes to a working name beside the target, and the target gets the result only
        // after the run has ended well. That is what keeps an existing MP3 whole when a conversion
        // breaks off.
        QCOMPARE(QFileInfo(arguments.last()).fileName(),
                 QStringLiteral("~converting a b\"c$(touch pwned);d.mp3"));
        QCOMPARE(TestFiles::readBytes(target), QByteArray("made"));
        QVERIFY(!QFileInfo::exists(arguments.last()));
        // A shell would have run the "touch pwned" in its working directory. That could be the
        // book's folder or the test's own, so both are looked at.
        QVERIFY(!QFileInfo::exists(bookFile(QStringLiteral("pwned"))));
        QVERIFY(!QFileInfo::exists(QDir::current().filePath(QStringLiteral("pwned"))));
    }

    void convertsOnlyWhatIsThereAndOutOfDate_data() {
        QTest::addColumn<bool>("sourceThere");
        QTest::addColumn<int>("targetAge"); // seconds older than the source; -1 none
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("runCount");
        QTest::newRow("no source") << false << -1 << false << 0;
        // Equal times count as up to date: the answer is true although ffmpeg does not run, for it
        // tells whether a usable target is there, not whether one was made.
        QTest::newRow("target up to date") << true << 0 << true << 0;
        QTest::newRow("target older") << true << 60 << true << 1;
        QTest::newRow("no target yet") << true << -1 << true << 1;
    }

    void convertsOnlyWhatIsThereAndOutOfDate() {
        QFETCH(bool, sourceThere);
        QFETCH(int, targetAge);
        QFETCH(bool, answer);
        QFETCH(int, runCount);
        const QString source = bookFile(QStringLiteral("x.wav"));
        const QString target = bookFile(QStringLiteral("x.mp3"));
        // One reading of the clock serves both files. With two, the age 0 would not give equal
        // times, and the row "target up to date" could run ffmpeg.
        const QDateTime now = QDateTime::currentDateTime();
        if (sourceThere) {
            TestFiles::writeBytes(source, "RIFF");
            setModified(source, now);
        }
        if (targetAge >= 0) {
            TestFiles::writeBytes(target, "old mp3");
            setModified(target, now.addSecs(-targetAge));
        }
        // Records the message boxes raised while it lives, so that a test can check them and need
        // not be clicked through.
        WinAPI::ScriptedBoxes boxes;
        QCOMPARE(FFmpegModule::ConvertMedia(QStringLiteral("p"), QStringLiteral("f"), source,
                                            target, QString()),
                 answer);
        QCOMPARE(runs().size(), runCount);
        QVERIFY(boxes.shown().isEmpty());
        // An older target is kept as the backup before it is made again.
        const QString backup = bookFile(QStringLiteral("Copy of x.mp3"));
        // True for the age 60 alone: at 0 the target is left as it is, and at -1 there is no old
        // file to keep.
        QCOMPARE(QFileInfo::exists(backup), targetAge > 0);
        if (targetAge > 0) QCOMPARE(TestFiles::readBytes(backup), QByteArray("old mp3"));
    }

    void aConversionThatMakesNothingIsTold() {
        const QString source = bookFile(QStringLiteral("x.wav"));
        TestFiles::writeBytes(source, "RIFF");
        qputenv("FAKE_FFMPEG_FAIL", "1");
        WinAPI::ScriptedBoxes boxes;
        QVERIFY(!FFmpegModule::ConvertMedia(QStringLiteral("p"),
                                            QStringLiteral("Unable to convert file to MP3"), source,
                                            bookFile(QStringLiteral("x.mp3")), QString()));
        QCOMPARE(runs().size(), 1);
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown().first().kind, WinAPI::BoxKind::Error);
        // The second argument of ConvertMedia is the message shown when the conversion fails.
        QCOMPARE(boxes.shown().first().text, QStringLiteral("Unable to convert file to MP3"));
        QVERIFY(!QFileInfo::exists(bookFile(QStringLiteral("x.mp3"))));
    }

    // A reference in a book never makes the program write outside the book's folder, and
    // a page shown to a student converts nothing.
    void nothingRunsOutsideTheBookOrInTheStudentView_data() {
        QTest::addColumn<QString>("bookPath");
        QTest::addColumn<bool>("studentView");
        // The book lies in the folder "elsewhere" while the sound lies one level above it, so the
        // sound is outside the book's folder.
        QTest::newRow("source outside the book") << "elsewhere/book.ovx" << false;
        QTest::newRow("book never saved") << "" << false;
        QTest::newRow("student view") << "book.ovx" << true;
    }

    void nothingRunsOutsideTheBookOrInTheStudentView() {
        QFETCH(QString, bookPath);
        QFETCH(bool, studentView);
        QDir(m_book.path()).mkpath(QStringLiteral("elsewhere"));
        gBook.Path = bookPath.isEmpty() ? QString() : bookFile(bookPath);
        StudentMode = studentView;
        const QString source = bookFile(QStringLiteral("x.wav"));
        TestFiles::writeBytes(source, "RIFF");
        WinAPI::ScriptedBoxes boxes;
        QVERIFY(!FFmpegModule::ConvertMedia(QStringLiteral("p"), QStringLiteral("f"), source,
                                            bookFile(QStringLiteral("x.mp3")), QString()));
        QVERIFY(runs().isEmpty());
        // ConvertMedia refuses without a word. The one box counted at the end of this test comes
        // from SetSoundFile, and in the student view there is none.
        QVERIFY(boxes.shown().isEmpty());
        // A sound the author chooses there is used as it is, and the author is told why.
        UC_Sound sound;
        sound.SetSoundFile(source, true);
        QVERIFY(runs().isEmpty());
        QCOMPARE(sound.CurrentPath(), source);
        QCOMPARE(boxes.shown().size(), studentView ? 0 : 1);
    }

    // ---- the real ffmpeg ----

    void aSoundBecomesAnMP3OnceAndIsStoredAsIt() {
        useProgram(m_plainProgram);
        if (FFmpegModule::ProgramPath().isEmpty()) QSKIP("ffmpeg is not installed");
        QVERIFY(makeMedia(bookFile(QStringLiteral("tone.wav")), false));
        // Given relative to the book, as a page stores it.
        gCurrentPage.SoundFile = QStringLiteral("tone.wav");
        {
            UC_Sound sound;
            // Loading the field is enough to convert: the WAV on the page becomes tone.mp3 beside
            // it, and the field then stands for the MP3. The page itself changes only with
            // Handle(false).
            sound.Handle(true);
            QVERIFY(sound.IsMP3());
            QCOMPARE(sound.CurrentPath(), bookFile(QStringLiteral("tone.mp3")));
            sound.Handle(false);
        }
        QCOMPARE(gCurrentPage.SoundFile, QStringLiteral("tone.mp3"));
        const QString mp3 = bookFile(QStringLiteral("tone.mp3"));
        QCOMPARE(probe(mp3), QStringList{QStringLiteral("mp3,audio,44100")});
        keepOutput(mp3);
        // The WAV again, with its MP3 up to date: nothing is made anew.
        const QDateTime made = QFileInfo(mp3).lastModified();
        // Five seconds ahead, the time is both newer than the WAV and a mark: a second conversion
        // would replace it with the current time, so finding it unchanged below proves that none
        // took place.
        setModified(mp3, made.addSecs(5));
        // The first field stored tone.mp3 on the page, so the WAV has to be named again.
        gCurrentPage.SoundFile = QStringLiteral("tone.wav");
        UC_Sound again;
        again.Handle(true);
        QCOMPARE(again.CurrentPath(), mp3);
        QCOMPARE(QFileInfo(mp3).lastModified(), made.addSecs(5));
        QVERIFY(!QFileInfo::exists(bookFile(QStringLiteral("Copy of tone.mp3"))));
    }

    // A sound edited after its MP3 was made is converted again when its page is shown. The
    // MP3 the author has stays byte for byte until the new one is whole: a source ffmpeg
    // cannot read leaves it as it was; a good one replaces it, the old one kept as the backup;
    // one whose backup cannot be made leaves it as it was too.
    void aNewerSoundReplacesItsMP3OnlyWhenTheConversionEndsWell_data() {
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<bool>("noBackup");
        QTest::newRow("damaged sound") << true << false;
        QTest::newRow("good sound") << false << false;
        QTest::newRow("good sound, no room for the backup") << false << true;
    }

    void aNewerSoundReplacesItsMP3OnlyWhenTheConversionEndsWell() {
        QFETCH(bool, damaged);
        QFETCH(bool, noBackup);
        useProgram(m_plainProgram);
        if (FFmpegModule::ProgramPath().isEmpty()) QSKIP("ffmpeg is not installed");
        const QString wav = bookFile(QStringLiteral("tone.wav"));
        const QString mp3 = bookFile(QStringLiteral("tone.mp3"));
        // A real MP3 as the old version, its bytes kept to compare with afterwards.
        QVERIFY(makeMedia(mp3, false));
        const QByteArray before = TestFiles::readBytes(mp3);
        if (damaged)
            TestFiles::writeBytes(wav,
                                  QByteArray("RIFF\x24\0\0\0WAVEfmt ") + QByteArray(300, '\x7f'));
        else
            QVERIFY(makeMedia(wav, false));
        const QDateTime now = QDateTime::currentDateTime();
        // The MP3 is a minute older than the WAV, which makes the conversion due in all three
        // rows.
        setModified(mp3, now.addSecs(-60));
        setModified(wav, now);
        gCurrentPage.SoundFile = QStringLiteral("tone.wav");
        // A folder where the backup would go, with something in it.
        if (noBackup) QVERIFY(QDir().mkpath(bookFile(QStringLiteral("Copy of tone.mp3/kept"))));
        WinAPI::ScriptedBoxes boxes;
        UC_Sound sound;
        sound.Handle(true);
        const QString backup = bookFile(QStringLiteral("Copy of tone.mp3"));
        if (noBackup) {
            QCOMPARE(TestFiles::readBytes(mp3), before);
            QCOMPARE(boxes.shown().size(), 1);
            QVERIFY(QFileInfo(backup).isDir());
        } else if (damaged) {
            QCOMPARE(TestFiles::readBytes(mp3), before);
            QCOMPARE(boxes.shown().size(), 1);
            QCOMPARE(boxes.shown().first().kind, WinAPI::BoxKind::Error);
            // With no good new MP3 the field falls back on the sound as it was chosen, not on the
            // outdated MP3.
            QCOMPARE(sound.CurrentPath(), wav);
            QVERIFY(!QFileInfo::exists(backup));
        } else {
            QVERIFY(boxes.shown().isEmpty());
            QCOMPARE(sound.CurrentPath(), mp3);
            QVERIFY(TestFiles::readBytes(mp3) != before);
            QCOMPARE(probe(mp3), QStringList{QStringLiteral("mp3,audio,44100")});
            // A second of leeway, since a file system may keep times more coarsely than the clock
            // gives them.
            QVERIFY(QFileInfo(mp3).lastModified() >= now.addSecs(-1));
            QCOMPARE(TestFiles::readBytes(backup), before);
        }
        // Nothing of the conversion is left beside the book.
        QCOMPARE(QDir(m_book.path())
                     .entryList(QDir::Files | QDir::Hidden)
                     .filter(QStringLiteral("converting")),
                 QStringList());
    }

    void anAVIBecomesFlashVideoWithSoundFitForIt() {
        useProgram(m_plainProgram);
        if (FFmpegModule::ProgramPath().isEmpty()) QSKIP("ffmpeg is not installed");
        QVERIFY(makeMedia(bookFile(QStringLiteral("clip.avi")), true));
        gCurrentPage.VideoFile = QStringLiteral("clip.avi");
        UC_Video video;
        video.Handle(true);
        const QString flash = bookFile(QStringLiteral("clip.flv"));
        // FLV takes MP3 sound at 44100, 22050 or 11025 samples a second, so the rate is part of
        // what is checked.
        QCOMPARE(probe(flash),
                 (QStringList{QStringLiteral("flv1,video"), QStringLiteral("mp3,audio,22050")}));
        keepOutput(flash);
        video.Handle(false);
        // Here a video differs from a sound: the page goes on naming the AVI and is not marked as
        // changed, while a converted sound is stored under its MP3 name.
        QCOMPARE(gCurrentPage.VideoFile, QStringLiteral("clip.avi"));
        QVERIFY(!gPageChanged);
    }

    // ---- the preview player ----

    void aFileOfAnotherKindIsNotOpened() {
        MediaControl control;
        control.SetFileName(bookFile(QStringLiteral("x.mpg")));
        // Compared with the text from the language file, not with a literal, so the wording can
        // change without breaking the test.
        QVERIFY(control.ErrorText().startsWith(LanguageOA::Text(TextKey::FileLoadFail)));
        QVERIFY(control.ErrorText().endsWith(QStringLiteral("\nx.mpg'")));
        QVERIFY(!control.cmdPlay->isEnabled());
        QVERIFY(!control.cmdBack->isEnabled());
        QVERIFY(!control.Loaded());
    }

    void soundsAndVideosOpenWithPlayReady_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("video");
        QTest::newRow("sound") << "tone.wav" << false;
        QTest::newRow("video") << "clip.avi" << true;
    }

    void soundsAndVideosOpenWithPlayReady() {
        QFETCH(QString, name);
        QFETCH(bool, video);
        if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
            QSKIP("ffmpeg is not installed");
        QVERIFY(makeMedia(bookFile(name), video));
        MediaControl control;
        control.resize(100, 60);
        control.SetFileName(bookFile(name));
        // A real player answers later, through the event loop. Waiting for either outcome lets a
        // failure end the wait at once, and the next line then prints its reason.
        QTRY_VERIFY_WITH_TIMEOUT(control.Loaded() || !control.ErrorText().isEmpty(), 15000);
        QVERIFY2(control.Loaded(), qPrintable(control.ErrorText()));
        QVERIFY(control.cmdPlay->isEnabled());
        QVERIFY(!control.cmdBack->isEnabled());
        // The test video is 160 wide and the control adds 4, starting from a width of 100.
        if (video) QVERIFY(control.width() >= 164);
    }

    void playingToTheEndAndAgain() {
        // Has to be in place before the control asks for its player.
        MediaControl::SetBackendFactory([](QObject* parent) { return new FakeBackend(parent); });
        MediaControl control;
        control.resize(100, 60);
        control.SetFileName(bookFile(QStringLiteral("clip.avi")));
        QVERIFY(control.Loaded());
        // 320 from FakeBackend::VideoSize() plus 4.
        QCOMPARE(control.width(), 324); // grown to the video
        QTest::mouseClick(control.cmdPlay, Qt::LeftButton);
        QCOMPARE(FakeBackend::commands, QStringList{QStringLiteral("play")});
        QVERIFY(control.Playing() && control.cmdBack->isEnabled() && control.cmdPlay->isHidden());
        FakeBackend::last->notice(2); // superseded: still playing
        QVERIFY(control.Playing());
        FakeBackend::last->notice(1);
        QVERIFY(control.Finished());
        QVERIFY(!control.cmdPlay->isHidden() && !control.cmdBack->isEnabled());
        // Play after the end first goes back to the start, hence "rewind" before the second
        // "play"; the first click sent "play" alone.
        QTest::mouseClick(control.cmdPlay, Qt::LeftButton);
        QCOMPARE(FakeBackend::commands,
                 (QStringList{QStringLiteral("play"), QStringLiteral("rewind"),
                              QStringLiteral("play")}));
        QTest::mouseClick(control.cmdPause, Qt::LeftButton);
        QTest::mouseClick(control.cmdBack, Qt::LeftButton);
        // The first three commands were compared above, so the list is taken from the fourth on.
        // Back while paused rewinds and does not start playing.
        QCOMPARE(FakeBackend::commands.mid(3),
                 (QStringList{QStringLiteral("pause"), QStringLiteral("rewind")}));
        QVERIFY(!control.cmdBack->isEnabled());
        // A file that cannot be opened: the player's reason, the folder and the name.
        FakeBackend::fail = true;
        control.SetFileName(QStringLiteral("/media/lessons/broken.wav"));
        // The player's reason comes first, then the path in quotes, broken after its last slash so
        // that the name has a line of its own.
        QCOMPARE(control.ErrorText(), QStringLiteral("boom\n'/media/lessons/\nbroken.wav'"));
        QVERIFY(!control.cmdPlay->isEnabled());
    }

    void theSlideChooser_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QList<bool>>("enabled"); // First, Back, Next, Last
        // A position beyond the total is pulled back to it, 5 of 3 becoming 3, and the buttons
        // then stand as on the last slide. With no slides the label keeps the 1 and the four
        // buttons are off.
        QTest::newRow("past the end") << 5 << 3 << "3/3" << QList<bool>{true, true, false, false};
        QTest::newRow("no slides") << 1 << 0 << "1/0" << QList<bool>{false, false, false, false};
        QTest::newRow("middle") << 2 << 4 << "2/4" << QList<bool>{true, true, true, true};
    }

    void theSlideChooser() {
        QFETCH(int, position);
        QFETCH(int, total);
        QFETCH(QString, label);
        QFETCH(QList<bool>, enabled);
        PositionPicker picker;
        QSignalSpy changed(&picker, &PositionPicker::PositionChanged);
        picker.SetPosTotal(position, total);
        QCOMPARE(picker.LabelPosition->text(), label);
        QCOMPARE((QList<bool>{picker.FirstButton->isEnabled(), picker.BackButton->isEnabled(),
                              picker.NextButton->isEnabled(), picker.LastButton->isEnabled()}),
                 enabled);
        QCOMPARE(changed.count(), 1);
        // The argument is 1 in all three rows, even where the label reads 3/3 or 2/4, so a
        // receiver cannot take the position from it after SetPosTotal.
        QCOMPARE(changed.first().first().toInt(), 1);
    }

    // ---- the fields, written back ----

    void theTextFieldWritesOnlyWhatTheAuthorChanged() {
        gCurrentPage.Text = QStringLiteral("<P>Hello</P>");
        UC_Text text;
        text.Handle(true);
        QVERIFY(text.cboAlign->isEnabled());
        // An empty Align is shown as the automatic choice, and the check further down expects it
        // to be written back as empty, not as the text of that choice.
        QCOMPARE(text.cboAlign->currentText(), LanguageOA::Text(TextKey::AlignTextAutomatic));
        text.Handle(false);
        QVERIFY(!gPageChanged);
        QCOMPARE(gCurrentPage.Align, QString());
        QCOMPARE(text.GetSearchControl(UC_Text::SearchId, 0), text.fQuestionTEXT);
        // An id the field does not know gives a null control.
        QVERIFY(!text.GetSearchControl(8, 0));
        text.cboAlign->setCurrentIndex(3);
        text.Handle(false);
        QCOMPARE(gCurrentPage.Align, QStringLiteral("TOP"));
    }

    void aSoundsTranscriptKeepsItsLinesAndItsReference() {
        gCurrentPage.SoundFile = QStringLiteral("OADATA\\sounds\\bell.mp3");
        // The page keeps CR LF line ends while the edit box works with LF. The field must convert
        // both ways and compare accordingly, otherwise merely showing a page would mark it as
        // changed.
        gCurrentPage.SoundTranscript = QStringLiteral("one\r\ntwo");
        UC_Sound sound;
        sound.Handle(true);
        QVERIFY(sound.txtTranscript->isEnabled());
        QCOMPARE(sound.txtTranscript->toPlainText(), QStringLiteral("one\ntwo"));
        sound.Handle(false);
        QVERIFY(!gPageChanged);
        sound.txtTranscript->appendPlainText(QStringLiteral("three"));
        sound.Handle(false);
        QCOMPARE(gCurrentPage.SoundTranscript, QStringLiteral("one\r\ntwo\r\nthree"));
        QCOMPARE(gCurrentPage.SoundFile, QStringLiteral("OADATA\\sounds\\bell.mp3"));
        // Delete in the file box removes the sound.
        QTest::keyClick(sound.txtFile, Qt::Key_Delete);
        // The transcript belongs to a sound, so with the file gone its box is switched off.
        QVERIFY(!sound.txtTranscript->isEnabled());
        sound.Handle(false);
        QCOMPARE(gCurrentPage.SoundFile, QString());
    }

    // A file chosen while an embed code is there is kept; a Flash movie is not converted.
    void aVideoChosenBesideAnEmbedCodeIsKept() {
        gCurrentPage.VideoEmbed = QStringLiteral("<iframe src=\"v\">\r\n</iframe>");
        UC_Video video;
        video.Handle(true);
        QCOMPARE(video.txtEmbed->toPlainText(), QStringLiteral("<iframe src=\"v\">\n</iframe>"));
        TestFiles::writeBytes(bookFile(QStringLiteral("movie.swf")), "FWS");
        A_Utils::ScriptedFileDialogs dialogs;
        // Queued before the click, because the dialog is opened and answered while the click is
        // being handled.
        dialogs.queue(bookFile(QStringLiteral("movie.swf")));
        QTest::mouseClick(video.cmdBrowse, Qt::LeftButton);
        QCOMPARE(dialogs.shown().first().title, LanguageOA::Text(TextKey::SelectVideoFile));
        // The dialog gave a full path; a file in the book's folder is kept by its name alone, so
        // the book can be moved.
        QCOMPARE(video.txtFile->text(), QStringLiteral("movie.swf"));
        QVERIFY(runs().isEmpty());
        video.Handle(false);
        QCOMPARE(gCurrentPage.VideoFile, QStringLiteral("movie.swf"));
        QCOMPARE(gCurrentPage.VideoEmbed, QStringLiteral("<iframe src=\"v\">\r\n</iframe>"));
    }

    void theSlideShowHoldsUpToSixSlides() {
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::yellow);
        QVERIFY(picture.save(bookFile(QStringLiteral("s1.png"))));
        QVERIFY(picture.save(bookFile(QStringLiteral("s2.png"))));
        // More than the field can hold: the count is cut to 6 on loading.
        gCurrentPage.SlideCount = 8;
        // Slides are counted from 1, as on the label.
        gCurrentPage.Slides[1] = QStringLiteral("s1.png");
        UC_Animation slides;
        slides.resize(500, 400);
        slides.Handle(true);
        QCOMPARE(slides.Count(), 6);
        QCOMPARE(slides.cboSlides->count(), 7); // "0" to "6"
        QCOMPARE(slides.fPosition->LabelPosition->text(), QStringLiteral("1/6"));
        QCOMPARE(slides.txtFile->text(), QStringLiteral("s1.png"));
        QVERIFY(slides.fSlide->HasPicture());
        // Slide 2 chosen by the author, relative to the book.
        QTest::mouseClick(slides.fPosition->NextButton, Qt::LeftButton);
        A_Utils::ScriptedFileDialogs dialogs;
        dialogs.queue(bookFile(QStringLiteral("s2.png")));
        QTest::mouseClick(slides.cmdBrowse, Qt::LeftButton);
        QCOMPARE(slides.Slide(2), QStringLiteral("s2.png"));
        // Delete clears the slide shown.
        QTest::mouseClick(slides.fPosition->FirstButton, Qt::LeftButton);
        QTest::keyClick(slides.txtFile, Qt::Key_Delete);
        QCOMPARE(slides.Slide(1), QString());
        // With a count of 0 there is no slide to fill, so Browse is off. Lowering the count does
        // not forget the names: after going to 0 and back to 2, slide 2 is still s2.png and is
        // written to the page.
        slides.cboSlides->setCurrentIndex(0);
        QVERIFY(!slides.cmdBrowse->isEnabled());
        slides.cboSlides->setCurrentIndex(2);
        QVERIFY(slides.cmdBrowse->isEnabled());
        slides.Handle(false);
        QCOMPARE(gCurrentPage.SlideCount, 2);
        QCOMPARE(gCurrentPage.Slides[1], QString());
        QCOMPARE(gCurrentPage.Slides[2], QStringLiteral("s2.png"));
    }
};

// Makes a main() with a QApplication, which the widgets need. The moc file is included after it
// because a class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestMedia)
#include "tst_media.moc"
