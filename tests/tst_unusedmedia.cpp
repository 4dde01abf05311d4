// Which files of a book's folder count as unused: a book that names a file in every place a
// file can be named (page fields, rich text in any quoting, games, toolbars, hot spots, the
// book's information) beside spare media of every kind. The link checker lists exactly the
// spare ones, File > Move Unused Files moves exactly those, and the lesson exported afterwards
// still carries every file the book uses.
#include "EditingShell.h"
#include "ExportProgram.h"
#include "ModalDialogs.h"
#include "TestPages.h"

#include "book/BookManagerOutline.h"
#include "checks/LinkCheckerClass.h"
#include "export/BookFileReferences.h"
#include "export/BookManagerExportHTML.h"
#include "export/BookManagerExportHTMLLesson.h"
#include "foundation/CStatusLog.h"
#include "foundation/StatusLogForm.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "shell/InputStringForm.h"
#include "uitext/LanguageOA.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using TestPages::bookPage;
using TestPages::row;

namespace {

// The files the book uses, each named in another way or place.
const QStringList kUsed = {
    "picture.png",    // the page's picture
    "slide.jpg",      // a slide
    "sound.mp3",      // the sound field
    "video.mp4",      // the video field
    "object.swf",     // the embedded video's OBJECT DATA
    "param.swf",      // its PARAM movie
    "embed.swf",      // its EMBED, unquoted
    "double.png",     // IMG SRC in double quotes
    "single.png",     // IMG SRC in single quotes
    "bare.png",       // IMG SRC unquoted
    "with blank.png", // written with %20
    "caf\u00e9.png",  // written with &eacute;
    "numeric.png",    // written with &#110;
    "input.png",      // INPUT TYPE=image
    "table.png",      // a table's BACKGROUND
    "styled.png",     // a STYLE's url()
    "clip.ogg",       // a link to a sound file
    "hint.gif",       // a hint's picture
    "right.gif",      // the right response's picture
    "stage1.gif",     // hangman stage pictures
    "stage2.gif",     //
    "tool.gif",       // a toolbar button's link
    "spot.gif",       // a hot spot's link
    "about.png",      // the book description
    "credits.gif",    // the credits, single quotes
    "Upper.GIF",      // named in another letter case
    "closed.png",     // IMG SRC unquoted, the tag closed by "/>"
    "element.png",    // a STYLE element's url()
    "set1.png",       // IMG SRCSET
    "set2.png",       //
    "source.webp",    // a PICTURE's SOURCE SRCSET
    "drawing.png",    // an SVG image's xlink:href
    "outlink.png",    // a link of the book's folder that leads out of it
};

// Spare media of every kind the checker knows.
QStringList spareMedia() {
    QStringList spare;
    for (const char* extension :
         {"gif",  "jpg", "jpeg", "png",  "bmp", "svg", "webp", "wav", "mp3", "ogg", "m4a", "aac",
          "flac", "mp4", "m4v",  "webm", "ogv", "avi", "mov",  "flv", "wmv", "mpg", "swf"})
        spare << QStringLiteral("spare.") + QLatin1String(extension);
    spare.sort(Qt::CaseInsensitive);
    return spare;
}

QVector<PageEntry> bookRows() {
    PageRecord contents = TestPages::topicsPage(
        "Contents", {{"Media", "Media"}, {"Text", "Text"}, {"Quiz", "Quiz"}, {"Hang", "Hang"}},
        "<P><IMG SRC='single.png' ALT='x'></P>");

    PageRecord media = bookPage("Media", "<P>Look</P>", "Text");
    media.PictureFile = "picture.png";
    media.PictureDescription = "A picture";
    media.SlideCount = 1;
    media.Slides[1] = "slide.jpg";
    media.SoundFile = "sound.mp3";
    media.VideoFile = "video.mp4";
    media.VideoEmbed = "<OBJECT DATA=\"object.swf\"><PARAM NAME=\"Movie\" VALUE=\"param.swf\">"
                       "<PARAM NAME=\"loop\" VALUE=\"true\"><EMBED SRC=embed.swf></OBJECT>";
    media.ImageMap.AreaCount = 1;
    media.ImageMap.Areas[1].Right = 10;
    media.ImageMap.Areas[1].Bottom = 10;
    media.ImageMap.Areas[1].Link = "spot.gif";
    media.ImageMap.Areas[1].AdaText = "A spot";
    media.Toolbar.Buttons.append(ToolbarButtonRecord{"Tool", "tool.gif", QString()});

    PageRecord text = bookPage(
        "Text",
        "<P><IMG SRC=\"double.png\"> <IMG SRC=bare.png> <IMG SRC=\"with%20blank.png\"> "
        "<IMG SRC=\"caf&eacute;.png\"> <IMG SRC=\"&#110;umeric.png\"> "
        "<INPUT TYPE=image SRC=\"input.png\"> <IMG SRC=\"upper.gif\"> <IMG SRC=closed.png/>"
        "<STYLE>P { background: url(\"element.png\") }</STYLE>"
        "<IMG SRCSET=\"set1.png 1x, set2.png 2x\"> <PICTURE><SOURCE SRCSET=\"source.webp\">"
        "</PICTURE><svg><image xlink:href=\"drawing.png\" /></svg> <IMG SRC=\"outlink.png\"> "
        "<IMG SRC=\"http://example.org/web.png\"> <A HREF=\"clip.ogg\">listen</A> "
        "<A HREF=\"mailto:teacher@example.org\">mail</A></P>"
        "<TABLE BACKGROUND=\"table.png\"><TR><TD STYLE=\"background: url('styled.png')\">x</TD>"
        "</TR></TABLE>",
        "Quiz");

    // The rich fields of a question: a hint and the right response.
    PageRecord quiz = TestPages::page("Quiz", "Multiple Choice", "Radio Buttons", "<P>Which?</P>");
    quiz.NextPage = "Hang";
    quiz.DetailCount = 1;
    quiz.Details[1] = "The Nile";
    quiz.HintCount = 1;
    quiz.Hints[1] = "<P><IMG SRC=\"hint.gif\"></P>";
    quiz.Right.Text = "<P><IMG SRC=\"right.gif\"></P>";

    PageRecord hang = TestPages::page("Hang", "GAME", "HANGMAN", "<P>Guess.</P>");
    hang.NextPage = "Contents";
    hang.Hangman.Topic = "Rivers";
    hang.Hangman.Phrases.append(HangmanPhraseRecord{"NILE", QString()});
    hang.Hangman.Pictures.append(HangmanPictureRecord{"stage1.gif", "one"});
    hang.Hangman.Pictures.append(HangmanPictureRecord{"stage2.gif", "two"});

    return {row(contents), row(media), row(text), row(quiz), row(hang)};
}

void writeFile(const QString& path) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write("x");
}

QStringList captionsOf(const LinkCheckerClass& checker, int category) {
    QStringList captions;
    for (const ReviewEntry& entry : checker.Entries())
        if (entry.Category == category && entry.Parent < 0) captions << entry.Caption;
    return captions;
}

QStringList sorted(QStringList list) {
    list.sort(Qt::CaseInsensitive);
    return list;
}

} // namespace

class TestUnusedMedia : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void checkerListsExactlyTheSpareMedia();
    void mediaAreGroupedByTheirKind_data();
    void mediaAreGroupedByTheirKind();
    void moveUnusedFilesMovesExactlyTheSpareOnesAndTheLessonKeepsItsFiles();
    void aFileUsedAgainOrInTheWayIsNotMovedAndSaysWhy();
    void answeringNoLeavesNoFolderBehind();

private:
    void openBook();

    QTemporaryDir m_root;
    QString m_folder;
    EditingShell m_shell;
};

void TestUnusedMedia::initTestCase() {
    SetUpExportProgram();
    QVERIFY(m_root.isValid());
}

void TestUnusedMedia::init() {
    m_folder = m_root.filePath(QStringLiteral("book %1").arg(QTest::currentTestFunction()));
    if (QTest::currentDataTag())
        m_folder += QLatin1Char(' ') + QLatin1String(QTest::currentDataTag());
    QVERIFY(QDir().mkpath(m_folder));
    for (const QString& name : kUsed + spareMedia() + QStringList{"notes.txt", "book.ovx"})
        if (name != QLatin1String("outlink.png")) writeFile(m_folder + QLatin1Char('/') + name);
    // A picture kept elsewhere and linked into the book's folder: the link is the book's.
    const QString elsewhere = m_root.filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(elsewhere));
    writeFile(elsewhere + QStringLiteral("/outlink.png"));
    QFile::remove(m_folder + QStringLiteral("/outlink.png"));
    QVERIFY(QFile::link(elsewhere + QStringLiteral("/outlink.png"),
                        m_folder + QStringLiteral("/outlink.png")));
}

void TestUnusedMedia::cleanup() {
    TypeDefsModule::ClearBookRecord(gBook);
}

void TestUnusedMedia::openBook() {
    EditingShell::openBook(bookRows());
    gBook.Path = m_folder + QStringLiteral("/book.ovx");
    gBook.Info.Title = QStringLiteral("Rivers");
    gBook.Info.Description = QStringLiteral("<P><IMG SRC=\"about.png\"> About</P>");
    gBook.Info.Credits = QStringLiteral("<IMG SRC='credits.gif'>");
    gBook.Info.Authors.append(AuthorRecord{"Ann", "Teacher", "School", "ann@example.org", "", ""});
}

void TestUnusedMedia::checkerListsExactlyTheSpareMedia() {
    openBook();
    LinkCheckerClass checker;
    QVERIFY(checker.ScanForLinks());
    QCOMPARE(sorted(checker.UnusedMediaFiles()).join(","), spareMedia().join(","));
    QCOMPARE(sorted(captionsOf(checker, ReviewOrphanMedia)), spareMedia());

    // A web address is no missing file; a mail link is shown as such, not as a bad link.
    QCOMPARE(captionsOf(checker, ReviewMissingMedia), QStringList());
    QVERIFY(captionsOf(checker, ReviewPictures).contains("http://example.org/web.png"));
    QVERIFY(captionsOf(checker, ReviewWebLinks).contains("mailto:teacher@example.org"));
    for (const QString& bad : captionsOf(checker, ReviewBadLinks))
        QVERIFY2(!bad.contains(QLatin1String("mailto")), qPrintable(bad));

    // The book's description is told as the place that uses its picture.
    for (const MediaFileRecord& media : checker.MediaTable())
        if (media.FileName == QLatin1String("about.png"))
            QCOMPARE(media.References.value(0).PageName, QString());
}

void TestUnusedMedia::mediaAreGroupedByTheirKind_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("category");
    for (const char* name : {"a.wav", "a.mp3", "a.ogg", "a.m4a", "a.aac", "a.flac"})
        QTest::newRow(name) << QString::fromLatin1(name) << int(ReviewSounds);
    for (const char* name :
         {"a.mp4", "a.m4v", "a.webm", "a.ogv", "a.avi", "a.mov", "a.flv", "a.wmv", "a.mpg"})
        QTest::newRow(name) << QString::fromLatin1(name) << int(ReviewVideos);
    for (const char* name : {"a.gif", "a.jpg", "a.jpeg", "a.png", "a.bmp", "a.svg", "a.webp"})
        QTest::newRow(name) << QString::fromLatin1(name) << int(ReviewPictures);
    QTest::newRow("a.swf") << QStringLiteral("a.swf") << int(ReviewFlash);
    QTest::newRow("upper case") << QStringLiteral("A.MP3") << int(ReviewSounds);
}

void TestUnusedMedia::mediaAreGroupedByTheirKind() {
    QFETCH(QString, file);
    QFETCH(int, category);
    writeFile(m_folder + QLatin1Char('/') + file);
    PageRecord page = bookPage("Only", "<P>x</P>", "Only");
    page.SoundFile = file;
    EditingShell::openBook({row(page)});
    gBook.Path = m_folder + QStringLiteral("/book.ovx");
    LinkCheckerClass checker;
    QVERIFY(checker.ScanForLinks());
    QCOMPARE(captionsOf(checker, category), QStringList{file});
    // Of the spare files, the one of the same extension is listed unused.
    const QString spare =
        QStringLiteral("spare") + file.mid(file.indexOf(QLatin1Char('.'))).toLower();
    QVERIFY(checker.UnusedMediaFiles().contains(spare));
    QVERIFY(!checker.UnusedMediaFiles().contains(file));
}

void TestUnusedMedia::moveUnusedFilesMovesExactlyTheSpareOnesAndTheLessonKeepsItsFiles() {
    m_shell.start();
    QVERIFY(m_shell.showMainWindow());
    openBook();
    BookManager::RebuildNavigatorTrees(true);
    const QString proposed = m_folder + QStringLiteral("/book unused files/");
    // The book's own folder is refused, and the folder of their own proposed again.
    QStringList shownFolders;
    TestSupport::WhenModalShows<InputStringForm>([&](InputStringForm* ask) {
        shownFolders << ask->Text1->text();
        TestSupport::WhenModalShows<InputStringForm>([&](InputStringForm* again) {
            shownFolders << again->Text1->text();
            TestSupport::Press(again->cmdOK);
        });
        ask->Text1->setText(m_folder);
        TestSupport::Press(ask->cmdOK);
    });
    WinAPI::ScriptedBoxes boxes([](const WinAPI::BoxRequest& box) {
        return box.kind == WinAPI::BoxKind::YesNo ? WinAPI::BoxAnswer::Yes : WinAPI::BoxAnswer::Ok;
    });
    ORVAAuthorForm* main = ORVAAuthorForm::Loaded();
    TestSupport::ChooseWithMouse(main, {main->mnuFile}, main->mnuFileMoveUnused);

    // The folder proposed is one of its own beside the book, made when taken.
    QCOMPARE(shownFolders, QStringList({proposed, proposed}));
    QCOMPARE(boxes.shown().first().text,
             Strings::PrintF(LanguageOA::Text(TextKey::UnusedMediaBookFolder), m_folder + "/"));
    QDir moved(proposed);
    QCOMPARE(sorted(moved.entryList(QDir::Files)), spareMedia());
    for (const QString& name : kUsed + QStringList{"notes.txt", "book.ovx"})
        QVERIFY2(QFileInfo::exists(m_folder + QLatin1Char('/') + name), qPrintable(name));
    // The author is told what moved.
    const WinAPI::BoxRequest& told = boxes.shown().last();
    QCOMPARE(told.kind, WinAPI::BoxKind::Info);
    for (const QString& name : spareMedia())
        QVERIFY2(told.text.contains(name), qPrintable(name));
    m_shell.stop();

    // The lesson exported now carries every file it shows or links to.
    openBook();
    const QString lesson = m_root.filePath(QStringLiteral("web/lesson/"));
    AimHTMLLessonExport(lesson);
    CStatusLog log;
    BookManagerExportHTML::ExportInteractiveLesson(&log, true, true);
    KeepTestOutput(m_root.filePath(QStringLiteral("web")), QStringLiteral("unusedmedia"));
    for (const QString& name : kUsed) {
        if (name.endsWith(QLatin1String(".swf"))) continue; // no lesson shows Flash
        if (name == QLatin1String("outlink.png")) continue; // its file is not the book's
        QVERIFY2(QFileInfo::exists(lesson + name), qPrintable(name));
    }
    for (const QString& name : spareMedia())
        QVERIFY2(!QFileInfo::exists(lesson + name), qPrintable(name));
}

void TestUnusedMedia::aFileUsedAgainOrInTheWayIsNotMovedAndSaysWhy() {
    openBook();
    const QString target = m_folder + QStringLiteral("/elsewhere/");
    QVERIFY(QDir().mkpath(target));
    writeFile(target + QStringLiteral("spare.wav"));
    // Listed before the author put spare.gif on a page again.
    PageRecord again = bookPage("Again", "<P><IMG SRC='SPARE.GIF'></P>", "Contents");
    gBook.Pages.append(row(again));

    // A link in the target that leads nowhere yet is a file there all the same: nothing is
    // written through it.
    const QString victim = m_root.filePath(QStringLiteral("victim.jpg"));
    QVERIFY(QFile::link(victim, target + QStringLiteral("spare.jpg")));

    const BookFileReferences::MoveOutcome outcome = BookFileReferences::MoveUnusedFiles(
        gBook, {"spare.gif", "spare.wav", "spare.mp4", "gone.png", "spare.jpg"}, target);
    QCOMPARE(outcome.moved, QStringList{"spare.mp4"});
    QCOMPARE(outcome.notMoved.size(), 4);
    QVERIFY(outcome.notMoved[3].contains("spare.jpg"));
    QVERIFY(outcome.notMoved[3].contains(LanguageOA::Text(TextKey::UnusedMediaExists)));
    QVERIFY(!QFileInfo::exists(victim));
    QVERIFY(QFileInfo::exists(m_folder + QStringLiteral("/spare.jpg")));
    QVERIFY(outcome.notMoved[0].contains("spare.gif"));
    QVERIFY(outcome.notMoved[0].contains(LanguageOA::Text(TextKey::UnusedMediaInUse)));
    QVERIFY(outcome.notMoved[1].contains("spare.wav"));
    QVERIFY(outcome.notMoved[1].contains(LanguageOA::Text(TextKey::UnusedMediaExists)));
    QVERIFY(outcome.notMoved[2].contains("gone.png"));
    QVERIFY(QFileInfo::exists(m_folder + QStringLiteral("/spare.gif")));
    QVERIFY(QFileInfo::exists(m_folder + QStringLiteral("/spare.wav")));
    QVERIFY(!QFileInfo::exists(m_folder + QStringLiteral("/spare.mp4")));
}

void TestUnusedMedia::answeringNoLeavesNoFolderBehind() {
    m_shell.start();
    QVERIFY(m_shell.showMainWindow());
    openBook();
    BookManager::RebuildNavigatorTrees(true);
    const QString proposed = m_folder + QStringLiteral("/book unused files/");
    TestSupport::WhenModalShows<InputStringForm>(
        [](InputStringForm* ask) { TestSupport::Press(ask->cmdOK); });
    WinAPI::ScriptedBoxes boxes([](const WinAPI::BoxRequest& box) {
        return box.kind == WinAPI::BoxKind::YesNo ? WinAPI::BoxAnswer::No : WinAPI::BoxAnswer::Ok;
    });
    ORVAAuthorForm* main = ORVAAuthorForm::Loaded();
    TestSupport::ChooseWithMouse(main, {main->mnuFile}, main->mnuFileMoveUnused);
    QCOMPARE(boxes.shown().size(), 1);
    QVERIFY(!QFileInfo::exists(proposed));
    for (const QString& name : spareMedia())
        QVERIFY2(QFileInfo::exists(m_folder + QLatin1Char('/') + name), qPrintable(name));
    m_shell.stop();
}

QTEST_MAIN(TestUnusedMedia)
#include "tst_unusedmedia.moc"
