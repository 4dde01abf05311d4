// A book from anyone, through every exporter. Its every plain field holds markup that runs
// when written as HTML, the end of a script element, both quotes, a backslash, a line feed
// and characters beyond Windows-1252, and its file is named as markup too: no output may
// run any of it, each XML output is well-formed, each page loads without a script error or
// a missing file, and the text shows as written. A second book names media of its folder,
// in folders below it, and a secret beside it through "..", full paths, file addresses and
// links: every export carries the first, says it left out the second, and holds no byte of
// it. The HTML lesson, the e-book and the lesson report are also made through the menus.
#include "ExportProgram.h"
#include "InstalledProgram.h"
#include "LessonServer.h"
#include "LessonWebChecks.h"
#include "ModalDialogs.h"
#include "OutsidePrograms.h"
#include "StatusLogLines.h"
#include "TestFiles.h"
#include "WebTestPage.h"

#include "book/BookManager.h"
#include "book/BookManagerOutlineVersion1.h"
#include "book/BookManagerPage.h"
#include "export/BookManagerExportHTML.h"
#include "export/BookManagerExportHTMLLesson.h"
#include "export/BookManagerReport.h"
#include "export/ExportBatchModule.h"
#include "export/ExportBatchModuleEPub.h"
#include "export/ExportWizardForm.h"
#include "export/FlashMX_Export.h"
#include "export/OVX2XMLModule.h"
#include "foundation/CStatusLog.h"
#include "foundation/PrefsModule.h"
#include "foundation/StatusLogForm.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "map/UC_Mapper.h"
#include "shell/A_UtilsDialogs.h"
#include "shell/ORVAAuthorForm.h"
#include "shell/WebSchemes.h"
#include "uitext/LanguageOA.h"

#include <QApplication>
#include <QDirIterator>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWebEngineProfile>
#include <QtTest>

#include <unistd.h>

namespace {

// ---- the hostile text ------------------------------------------------------------------

// Markup that runs when written as HTML, the end of the script element a script string
// sits in, a single and a double quote and a backslash.
const QString kMarkup =
    QStringLiteral("\"><img src=x onerror=alert(1)></script><script>alert(2)</script>'\"\\");
// Characters Windows-1252 lacks, one of them beyond sixteen bits.
const QString kWide = QStringLiteral("\u0394\u4e2d\U0001F600");

// What every plain field holds once the book is open.
QString hostile() {
    return kMarkup + QLatin1Char('\n') + kWide;
}

// The book writer writes a line break of a field as a blank; the fields are written with
// this character in its place, and the file's reference to it becomes "&#10;", a line feed
// as a book made elsewhere stores it.
const QChar kLineMark(0xE000);
const QByteArray kLineMarkInFile = "&#57344;";

QString stored() {
    return kMarkup + kLineMark + kWide;
}

// The same text typed into a rich text field, which keeps it as HTML.
QString storedHtml() {
    return Strings::HTMLEncode(stored());
}

// Page names cannot hold a line break, and the book reads a name with a character beyond
// sixteen bits back wrong (see pageNamesKeepEveryCharacter): every other page's name is the
// rest of the text.
const QString kWideName = QStringLiteral("\u0394\u4e2d");

QString pageName(const QString& kind) {
    return kMarkup + QLatin1Char(' ') + kWideName + QLatin1Char(' ') + kind;
}

// Each problem once, with how often it came, written to the test's output in full.
bool noProblems(const QStringList& found) {
    QStringList seen;
    for (const QString& problem : found)
        if (!seen.contains(problem)) seen << problem;
    for (const QString& problem : seen) {
        const qsizetype times = found.count(problem);
        qInfo().noquote() << (times > 1 ? QStringLiteral("(%1 times) ").arg(times) : QString()) +
                                 problem;
    }
    return found.isEmpty();
}

// ---- files and outside programs ---------------------------------------------------------

QStringList filesUnder(const QString& folder, const QStringList& patterns = {}) {
    QStringList files;
    QDirIterator walk(folder, patterns, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (walk.hasNext())
        files << walk.next();
    files.sort();
    return files;
}

// A small medium made by the converter the program uses, or stand-in bytes without it.
void makeMedium(const QString& path, const QStringList& source) {
    const QStringList arguments =
        QStringList{QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-f"),
                    QStringLiteral("lavfi"), QStringLiteral("-i")} +
        source + QStringList{QStringLiteral("-y"), path};
    if (RunProgram(QStringLiteral("ffmpeg"), arguments).exitCode != 0)
        TestFiles::writeBytes(path, "medium");
}

void makePicture(const QString& path, const QColor& colour, const QString& note = QString()) {
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(colour);
    if (!note.isEmpty()) picture.setText(QStringLiteral("Comment"), note);
    QVERIFY(picture.save(path));
}

// The text of the status log's red lines while the export runs in a log started as the
// program starts a task's log.
QStringList redLinesOf(const std::function<void(CStatusLog&)>& exporter) {
    const std::shared_ptr<CStatusLog> log = CStatusLog::Create();
    log->Start(true, true);
    exporter(*log);
    const QStringList red = linesIn(*log, CStatusLog::ColorRed);
    if (!log->Done) log->Finished(false);
    if (log->Form()) log->Form()->close();
    TestSupport::FlushDeletes();
    return red;
}

// ---- the books -----------------------------------------------------------------------------

PageRecord newPage(const QString& name, QLatin1String type, const QString& style) {
    PageRecord page;
    TypeDefsModule::ClearPageRecord(page);
    page.Name = name;
    page.Type = type;
    page.Style = style;
    page.Text = storedHtml();
    page.Align = QStringLiteral("AUTO");
    return page;
}

void addPage(BookRecord& book, PageRecord page) {
    const QString text = BookManager::PageToText(page);
    BookManager::PageAddToBook(book, 0, page.Name, page.Type, page.Style, page.NextPage,
                               page.NextPageDisabled, page.Scoring, text);
}

FeedbackRecord feedback(const QString& grade, const QString& next = QString()) {
    return {storedHtml(), grade, next, QString()};
}

// The book of hostile texts: one page of every type and style the exports write.
class HostileBook {
public:
    static QString fileName() { return QStringLiteral("<img src=x onerror=alert(3)>.ovx"); }
    static QString picture() { return QStringLiteral("it's a pic & more.png"); }

    // Writes the book and its media into folder.
    void write(const QString& bookFolder) {
        folder = bookFolder;
        path = folder + QLatin1Char('/') + fileName();
        QVERIFY(QDir().mkpath(folder));
        makePicture(folder + QLatin1Char('/') + picture(), QColor(120, 170, 210));
        makePicture(folder + QStringLiteral("/slide one.png"), QColor(210, 170, 120));
        makePicture(folder + QStringLiteral("/slide two.png"), QColor(170, 210, 120));
        makeMedium(folder + QStringLiteral("/tone.mp3"),
                   {QStringLiteral("sine=frequency=440:duration=0.2")});
        makeMedium(folder + QStringLiteral("/clip.webm"),
                   {QStringLiteral("color=c=blue:s=64x48:d=0.4"), QStringLiteral("-c:v"),
                    QStringLiteral("libvpx")});

        BookRecord book;
        TypeDefsModule::ClearBookRecord(book);
        BookInfoRecord& info = book.Info;
        for (QString* field : {&info.Title, &info.Category, &info.Version, &info.Copyrights,
                               &info.Credits, &info.CompletionTime, &info.Notes, &info.Description})
            *field = stored();
        info.Distribution = QStringLiteral("ORVA");
        info.CreateDate = QStringLiteral("2024-01-02 03:04:05");
        info.ModifyDate = QStringLiteral("2024-05-06 07:08:09");
        info.Authors.append({stored(), stored(), stored(), stored(), stored(), stored()});
        const QVector<PageRecord> pages = makePages();
        for (const PageRecord& page : pages) {
            names << page.Name;
            if (page.Type == PageTypes::Topics && page.Name != QLatin1String("Contents"))
                otherTopics << page.Name;
            addPage(book, page);
        }
        book.Path = path;
        book.Loaded = true;
        BookManagerOutlineVersion1::BuildOutline(book);
        QVERIFY(BookManagerFormat2::WriteBook(book));
        QByteArray bytes = TestFiles::readBytes(path);
        QVERIFY(bytes.contains(kLineMarkInFile));
        bytes.replace(kLineMarkInFile, "&#10;");
        TestFiles::writeBytes(path, bytes);
    }

    QString folder;
    QString path;
    QStringList names;       // in page-table order
    QStringList otherTopics; // the Topics pages besides Contents

private:
    static QVector<PageRecord> makePages() {
        QVector<PageRecord> pages;
        const QString book = pageName(QStringLiteral("Book"));
        const QString popup = pageName(QStringLiteral("Popup"));
        const QString buttons = pageName(QStringLiteral("Choose Buttons"));

        PageRecord contents = newPage(QStringLiteral("Contents"), PageTypes::Topics,
                                      QString(PageStyles::TopicsStyle));
        pages << contents;

        PageRecord bookPage = newPage(book, PageTypes::BookPage, QString());
        bookPage.PictureFile = picture();
        bookPage.PictureDescription = stored();
        bookPage.ImageMap.AreaCount = 2;
        const QString info = QStringLiteral("INFO");
        const QString right = QStringLiteral("RIGHT");
        bookPage.ImageMap.Areas[1] = {10,      10, 60, 40, info, QStringLiteral("popup://") + popup,
                                      stored()};
        bookPage.ImageMap.Areas[2] = {
            100, 10, 150, 40, right, QStringLiteral("jump://") + buttons, stored()};
        bookPage.SoundFile = QStringLiteral("tone.mp3");
        bookPage.SoundTranscript = stored();
        bookPage.VideoFile = QStringLiteral("clip.webm");
        bookPage.SlideCount = 2;
        bookPage.Slides[1] = QStringLiteral("slide one.png");
        bookPage.Slides[2] = QStringLiteral("slide two.png");
        bookPage.Toolbar.Buttons.append({stored(), QStringLiteral("jump://") + buttons, QString()});
        bookPage.Toolbar.Buttons.append({stored(), QStringLiteral("popup://") + popup, QString()});
        bookPage.Notes = storedHtml();
        bookPage.ReviewerNotes = storedHtml();
        pages << bookPage;

        PageRecord topics = newPage(pageName(QStringLiteral("Topics")), PageTypes::Topics,
                                    QString(PageStyles::TopicsStyle));
        topics.SubtopicCount = 1;
        topics.Subtopics[1] = {stored(), buttons};
        pages << topics;

        PageRecord popupPage = newPage(popup, PageTypes::PopupPage, QStringLiteral("INFO"));
        pages << popupPage;

        pages << multipleChoicePages(book);
        pages << prioritizePages();
        pages << textEntryPages(book);
        pages << sliderPages(book);

        PageRecord movie =
            newPage(pageName(QStringLiteral("RealPlayer")), PageTypes::RealPlayer, QString());
        movie.VideoFile = QStringLiteral("clip.webm");
        pages << movie;

        PageRecord cards = newPage(pageName(QStringLiteral("Flash cards")), PageTypes::Game,
                                   QString(PageStyles::FlashCard));
        cards.FlashCards = {{stored(), stored()}, {stored(), stored()}};
        pages << cards;

        PageRecord hangman = newPage(pageName(QStringLiteral("Hangman")), PageTypes::Game,
                                     QString(PageStyles::Hangman));
        hangman.Hangman.Topic = stored();
        hangman.Hangman.Phrases = {{stored(), stored()}, {QStringLiteral("NILE"), stored()}};
        pages << hangman;

        // A style no export knows, itself markup (a style has no line break).
        pages << newPage(pageName(QStringLiteral("Unknown")), PageTypes::Game, kMarkup);

        // Contents lists the pages as far as it has room, the other Topics page the rest
        // (the pop-up page aside); each page leads on to the next.
        PageRecord* chapters[] = {&pages[0], &pages[2]};
        for (int i = 1; i < pages.size(); ++i) {
            PageRecord& page = pages[i];
            if (page.Type != PageTypes::PopupPage && page.Type != PageTypes::Topics) {
                int next = i + 1;
                while (next < pages.size() && pages[next].Type == PageTypes::PopupPage)
                    ++next;
                page.NextPage = next < pages.size() ? pages[next].Name : pages[0].Name;
            }
            if (page.Type == PageTypes::PopupPage) continue;
            PageRecord& chapter =
                *chapters[pages[0].SubtopicCount < PageRecord::MaxSubtopics ? 0 : 1];
            const int slot = ++chapter.SubtopicCount;
            chapter.Subtopics[slot] = {stored(), page.Name};
        }
        pages[0].NextPageDisabled = true;
        return pages;
    }

    static QVector<PageRecord> multipleChoicePages(const QString& book) {
        PageRecord buttons = newPage(pageName(QStringLiteral("Choose Buttons")),
                                     PageTypes::MultipleChoice, QString(PageStyles::ChooseButtons));
        buttons.ButtonCount = 3;
        for (int b = 1; b <= 3; ++b) {
            buttons.Buttons[b] = stored();
            buttons.Cell(b, 1) =
                feedback(b == 1 ? QStringLiteral("RIGHT") : QStringLiteral("WRONG"), book);
        }
        buttons.Feedback = storedHtml();

        PageRecord list = newPage(pageName(QStringLiteral("Choose List")),
                                  PageTypes::MultipleChoice, QString(PageStyles::ChooseList));
        list.ButtonCount = 1;
        list.Buttons[1] = stored();
        list.DetailCount = 3;
        for (int d = 1; d <= 3; ++d) {
            list.Details[d] = storedHtml();
            list.Cell(1, d) =
                feedback(d == 2 ? QStringLiteral("RIGHT") : QStringLiteral("MAYBE"), book);
        }
        list.Feedback = storedHtml();

        PageRecord multi =
            newPage(pageName(QStringLiteral("Choose MultiButtons")), PageTypes::MultipleChoice,
                    QString(PageStyles::ChooseMultiButtons));
        multi.ButtonCount = 2;
        multi.DetailCount = 2;
        for (int b = 1; b <= 2; ++b) {
            multi.Buttons[b] = stored();
            for (int d = 1; d <= 2; ++d)
                multi.Cell(b, d) =
                    feedback(b == d ? QStringLiteral("RIGHT") : QStringLiteral("WRONG"));
        }
        for (int d = 1; d <= 2; ++d)
            multi.Details[d] = storedHtml();

        QVector<PageRecord> pages{buttons, list, multi};
        for (const QLatin1String style : {PageStyles::CheckBoxes, PageStyles::RadioButtons}) {
            PageRecord checks = newPage(pageName(style), PageTypes::MultipleChoice, QString(style));
            checks.ButtonCount = style == PageStyles::CheckBoxes ? 2 : 1;
            checks.DetailCount = 2;
            for (int b = 1; b <= checks.ButtonCount; ++b)
                checks.Buttons[b] = stored();
            for (int d = 1; d <= 2; ++d)
                checks.Details[d] = storedHtml();
            checks.SetCheck(1, 1, true);
            if (checks.ButtonCount > 1) checks.SetCheck(2, 2, true);
            checks.Right = {storedHtml(), QString(), QString()};
            checks.Wrong = {storedHtml(), QString(), QString()};
            checks.HintCount = 2;
            checks.Hints[1] = storedHtml();
            checks.Hints[2] = storedHtml();
            pages << checks;
        }

        PageRecord set = newPage(pageName(QStringLiteral("Check Boxes Set")),
                                 PageTypes::MultipleChoice, QString(PageStyles::CheckBoxesSet));
        set.ButtonCount = 2;
        set.DetailCount = 2;
        for (int d = 1; d <= 2; ++d) {
            set.Details[d] = storedHtml();
            set.Cell(1, d) = feedback(QStringLiteral("RIGHT"));
            set.Cell(2, d) = feedback(QStringLiteral("WRONG"));
        }
        set.SetCheck(1, 1, true);
        set.Right = {storedHtml(), QString(), QString()};
        pages << set;
        return pages;
    }

    static QVector<PageRecord> prioritizePages() {
        QVector<PageRecord> pages;
        for (const QLatin1String style :
             {PageStyles::PMatch, PageStyles::PDrag, PageStyles::POrder}) {
            PageRecord page = newPage(pageName(style), PageTypes::Prioritize, QString(style));
            const bool order = style == PageStyles::POrder;
            page.CategoryCount = order ? 0 : 2;
            for (int c = 0; c <= page.CategoryCount; ++c)
                page.Categories[c] = stored();
            page.ItemCount = 3;
            for (int i = 1; i <= 3; ++i)
                page.Items[i] = {stored(), order ? 0 : i % 3};
            page.Shuffle = style == PageStyles::PMatch;
            page.Right = {storedHtml(), QString(), QString()};
            page.Wrong = {storedHtml(), QString(), QString()};
            page.HintCount = 1;
            page.Hints[1] = storedHtml();
            pages << page;
        }
        return pages;
    }

    static QVector<PageRecord> textEntryPages(const QString& book) {
        PageRecord shortAnswer =
            newPage(pageName(QStringLiteral("Short Answer")), PageTypes::TextEntry,
                    QString(PageStyles::TextShortAnswer));
        shortAnswer.AnswerCount = 2;
        shortAnswer.Answers[1].Feedback = feedback(QStringLiteral("RIGHT"), book);
        shortAnswer.Answers[1].MatchStyle = 1;
        shortAnswer.Answers[1].Matches = stored() + QStringLiteral("\r\nsea");
        shortAnswer.Answers[1].Comment = stored();
        shortAnswer.Answers[2].Feedback = feedback(QStringLiteral("MAYBE"));
        shortAnswer.Answers[2].Matches = QStringLiteral("ocean");
        shortAnswer.Wrong = {storedHtml(), QString(), QString()};
        shortAnswer.HintCount = 1;
        shortAnswer.Hints[1] = storedHtml();

        PageRecord essay = newPage(pageName(QStringLiteral("Essay")), PageTypes::TextEntry,
                                   QString(PageStyles::TextEssay));
        essay.InitialText = storedHtml();
        essay.CorrectText = storedHtml();
        essay.Feedback = storedHtml();

        PageRecord select = newPage(pageName(QStringLiteral("Select")), PageTypes::TextEntry,
                                    QString(PageStyles::TextSelect));
        select.InitialText = QStringLiteral("The river meets the sea ") + storedHtml();
        select.CorrectText = storedHtml();
        select.SlackWordsBefore = 1;
        select.Right = {storedHtml(), QString(), QString()};
        select.Wrong = {storedHtml(), QString(), QString()};
        return {shortAnswer, essay, select};
    }

    static QVector<PageRecord> sliderPages(const QString& book) {
        QVector<PageRecord> pages;
        for (const QLatin1String style :
             {PageStyles::Dollar, PageStyles::Percent, PageStyles::Number, PageStyles::Text}) {
            PageRecord slider = newPage(pageName(QStringLiteral("Slider ") + style),
                                        PageTypes::Slider, QString(style));
            slider.SliderCount = 2;
            slider.Sliders[1] = stored();
            slider.Sliders[2] = stored();
            slider.Feedback = storedHtml();
            if (style == PageStyles::Text) {
                slider.PhraseCount = 3;
                for (int i = 1; i <= 3; ++i)
                    slider.Phrases[i] = stored();
            } else {
                slider.Min = 0;
                slider.Max = 90;
                slider.DivisionCount = 2;
                slider.Divisions[1] = feedback(QStringLiteral("WRONG"));
                slider.Divisions[2] = feedback(QStringLiteral("RIGHT"), book);
            }
            pages << slider;
        }
        return pages;
    }
};

// Where a medium of the media book must arrive.
enum Carrier { InHtml = 1, InPlayers = 2, InEPub = 4, InLessons = InHtml | InPlayers };

struct Reference {
    const char* reference; // as the book names it; @SECRET@ is the secret folder's full path
    int carriers;          // the exports whose pages use it
};

// The media of the book's own folder its pages name.
const Reference kInside[] = {
    {"media/photo.jpg", InLessons | InEPub},  // a picture of the page text
    {"media/a/same.png", InLessons | InEPub}, // two pictures of one name in two folders:
    {"media/b/same.png", InLessons | InEPub}, // the other is the page's picture
    {"media/tone.mp3", InLessons},
    {"media/clip.mp4", InLessons},
    {"media/slide.png", InLessons},
    {"media/notes.doc", InHtml}, // a document the page text links to
};

// References that lead to the secret beside the book's folder.
const Reference kOutside[] = {
    {"../secret/secret.png", InLessons | InEPub},       // a picture of the page text
    {"@SECRET@/secret.png", InLessons | InEPub},        // the same by its full path
    {"file://@SECRET@/secret.png", InLessons | InEPub}, // a page's picture as a file address
    {"media/leak.png", InLessons | InEPub},             // a page's picture: a link leading out
    {"leak.png", InLessons | InEPub},                   // the same in the book's folder itself
    {"media/linked/secret.png", InLessons},             // a slide, through a folder link
    {"@SECRET@/secret.mp3", InLessons},                 // a sound
    {"file://@SECRET@/secret.mp4", InLessons},          // a video
    {"../secret/secret.doc", InHtml},                   // a document the page text links to
};

// A book whose pages name media inside its folder and a secret beside it.
class MediaBook {
public:
    static QByteArray marker() { return QByteArrayLiteral("ORVA-SECRET-7c41e09d"); }

    void write(const QString& root) {
        folder = root + QStringLiteral("/media book");
        secret = root + QStringLiteral("/secret");
        path = folder + QStringLiteral("/media book.ovx");
        for (const char* sub : {"/media/a", "/media/b"})
            QVERIFY(QDir().mkpath(folder + QLatin1String(sub)));
        QVERIFY(QDir().mkpath(secret));
        makePicture(folder + QStringLiteral("/media/photo.jpg"), Qt::darkCyan);
        makePicture(folder + QStringLiteral("/media/a/same.png"), Qt::darkRed);
        makePicture(folder + QStringLiteral("/media/b/same.png"), Qt::darkGreen);
        makePicture(folder + QStringLiteral("/media/slide.png"), Qt::darkBlue);
        for (const char* name : {"/media/tone.mp3", "/media/clip.mp4", "/media/notes.doc"})
            TestFiles::writeBytes(folder + QLatin1String(name),
                                  QByteArray("the book's own ") + name);
        makePicture(secret + QStringLiteral("/secret.png"), QColor(1, 2, 3),
                    QString::fromLatin1(marker()));
        for (const char* name : {"/secret.doc", "/secret.mp3", "/secret.mp4"})
            TestFiles::writeBytes(secret + QLatin1String(name),
                                  QByteArray("private ") + marker() + QByteArray(" notes"));
        QVERIFY(QFile::link(QStringLiteral("../../secret/secret.png"),
                            folder + QStringLiteral("/media/leak.png")));
        QVERIFY(
            QFile::link(QStringLiteral("../../secret"), folder + QStringLiteral("/media/linked")));
        QVERIFY(QFile::link(QStringLiteral("../secret/secret.png"),
                            folder + QStringLiteral("/leak.png")));

        BookRecord book;
        TypeDefsModule::ClearBookRecord(book);
        book.Info.Title = QStringLiteral("Media");
        PageRecord contents = newPage(QStringLiteral("Contents"), PageTypes::Topics,
                                      QString(PageStyles::TopicsStyle));
        contents.Text = QStringLiteral("<P>Media</P>");
        const QString pages[] = {QStringLiteral("Pictures"), QStringLiteral("Outside"),
                                 QStringLiteral("Linked")};
        contents.SubtopicCount = 3;
        for (int i = 0; i < 3; ++i)
            contents.Subtopics[i + 1] = {pages[i], pages[i]};
        addPage(book, contents);

        PageRecord pictures = newPage(pages[0], PageTypes::BookPage, QString());
        pictures.Text =
            reference("<P><IMG SRC=\"media/photo.jpg\"> <IMG SRC=\"media/a/same.png\"> "
                      "<IMG SRC=\"../secret/secret.png\"> <IMG SRC=\"@SECRET@/secret.png\"></P>"
                      "<P><A HREF=\"media/notes.doc\">notes</A> <A "
                      "HREF=\"../secret/secret.doc\">more</A></P>");
        pictures.PictureFile = QStringLiteral("media/b/same.png");
        pictures.SoundFile = QStringLiteral("media/tone.mp3");
        pictures.VideoFile = QStringLiteral("media/clip.mp4");
        pictures.SlideCount = 2;
        pictures.Slides[1] = QStringLiteral("media/slide.png");
        pictures.Slides[2] = QStringLiteral("media/linked/secret.png");
        addPage(book, pictures);

        PageRecord outside = newPage(pages[1], PageTypes::BookPage, QString());
        outside.Text = QStringLiteral("<P>Elsewhere.</P>");
        outside.PictureFile = reference("file://@SECRET@/secret.png");
        outside.SoundFile = reference("@SECRET@/secret.mp3");
        outside.VideoFile = reference("file://@SECRET@/secret.mp4");
        addPage(book, outside);

        PageRecord linked = newPage(pages[2], PageTypes::BookPage, QString());
        linked.Text = QStringLiteral("<P><IMG SRC=\"leak.png\"></P>");
        linked.PictureFile = QStringLiteral("media/leak.png");
        addPage(book, linked);

        book.Path = path;
        book.Loaded = true;
        BookManagerOutlineVersion1::BuildOutline(book);
        QVERIFY(BookManagerFormat2::WriteBook(book));
    }

    QString reference(const char* text) const {
        return QString::fromLatin1(text).replace(QStringLiteral("@SECRET@"), secret);
    }

    QString folder;
    QString secret;
    QString path;
};

// ---- browsers ------------------------------------------------------------------------------

// A browser page that notes every alert, confirmation and prompt a page asks for, besides
// the errors of its console.
using GuardedPage = WebTestPage;

// What a page did wrong: the dialogs it opened and its console's errors.
QStringList misdeeds(GuardedPage& page) {
    QStringList found = page.dialogs + page.errors;
    page.dialogs.clear();
    page.errors.clear();
    return found;
}

// The pieces that the visible text of the page's first element of that selector lacks.
QStringList missingText(QWebEnginePage& page, const QString& scope, const QStringList& pieces) {
    const QString shown =
        run(page, QStringLiteral("(document.querySelector('%1') || {}).innerText || ''").arg(scope))
            .toString();
    QStringList missing;
    for (const QString& piece : pieces)
        if (!shown.contains(piece)) missing << QStringLiteral("not shown: ") + piece;
    return missing;
}

// The files of the disk a page reads, each checked on the way: pages opened from the disk
// as a student opens an exported lesson or an author a saved report.
class DiskBrowser {
public:
    DiskBrowser() {
        m_profile.setUrlRequestInterceptor(&m_checker);
        ReportFailedResources(m_profile);
    }

    // What went wrong while the file was shown and acted on: dialogs, console errors,
    // files asked for that are not there, and what act found.
    QStringList problems(const QString& file,
                         const std::function<QStringList(GuardedPage&)>& act = {}) {
        m_checker.clear();
        GuardedPage page(&m_profile);
        QStringList found;
        if (!load(page, QUrl::fromLocalFile(file))) found << QStringLiteral("did not load");
        if (act) found << act(page);
        QTest::qWait(100); // a picture that is not there fails a moment later
        found << misdeeds(page);
        for (const QString& missing : m_checker.failed())
            found << QStringLiteral("asked for ") + missing;
        return found;
    }

private:
    FileChecker m_checker;
    QWebEngineProfile m_profile;
};

// "file: problem" for every problem of every file.
QStringList problemsOfEach(DiskBrowser& browser, const QStringList& files,
                           const std::function<QStringList(GuardedPage&)>& act = {}) {
    QStringList found;
    for (const QString& file : files)
        for (const QString& problem : browser.problems(file, act))
            found << QFileInfo(file).fileName() + QStringLiteral(": ") + problem;
    return found;
}

// A lesson page draws itself, then the student asks for hints, checks an answer, turns a
// card and presses the first hot spot, so that what they show is shown too.
QStringList drawAndTry(GuardedPage& page) {
    const bool drawn = QTest::qWaitFor(
        [&] { return run(page, "document.documentElement.getAttribute('data-ready')") == "true"; },
        3000);
    if (!drawn) return {QStringLiteral("page not drawn")};
    const bool popup =
        run(page, "['orva-hint', 'orva-hint', 'orva-hint', 'orva-check', 'orva-card-turn',"
                  " 'orva-hotspot-1'].forEach(function (id) {"
                  "  var b = document.getElementById(id); if (b && !b.disabled) b.click(); });"
                  "!!document.getElementById('orva-hotspot-1')")
            .toBool();
    if (popup) QTest::qWait(300); // the pop-up page loads into its frame
    return {};
}

// The text of the lesson report's section under the heading, up to the next heading.
QString reportSection(QWebEnginePage& page, TextKey heading) {
    const QString literal = QString::fromUtf8(
        QJsonDocument(QJsonArray{LanguageOA::Text(heading)}).toJson(QJsonDocument::Compact));
    return run(page, QStringLiteral("(function (label) {"
                                    "  var all = document.querySelectorAll('h3');"
                                    "  for (var i = 0; i < all.length; i++) {"
                                    "    if (all[i].textContent.trim() !== label) continue;"
                                    "    var text = '';"
                                    "    for (var n = all[i].nextSibling; n && n.nodeName !== 'H3';"
                                    "         n = n.nextSibling) text += n.textContent;"
                                    "    return text;"
                                    "  }"
                                    "  return '';"
                                    "})(%1[0])")
                         .arg(literal))
        .toString();
}

// The lesson report shows the picture's description and the sound's transcript as the
// text they are.
QStringList reportShowsTheText(GuardedPage& page) {
    QStringList missing;
    for (const TextKey heading : {TextKey::ADAVisualDescription, TextKey::ADAAuralDescription}) {
        const QString shown = reportSection(page, heading);
        for (const QString& piece : {kMarkup, kWide})
            if (!shown.contains(piece))
                missing << LanguageOA::Text(heading) + QStringLiteral(" does not show ") + piece;
    }
    return missing;
}

// The pages of an exported HTML lesson, the home page and the frames first.
QStringList lessonPages(const QString& lesson, const QString& homePage) {
    QStringList pages{lesson + homePage};
    for (const char* frame : {"f-body.htm", "f-nav.htm", "outline.htm", "exit.htm", "contents.htm"})
        pages << lesson + QLatin1String(frame);
    for (const QString& page :
         QDir(lesson).entryList({QStringLiteral("p_*.htm")}, QDir::Files, QDir::Name))
        pages << lesson + page;
    return pages;
}

// One page of an exported HTML lesson: a lesson page is drawn and tried as well.
QStringList pageProblems(DiskBrowser& browser, const QString& file) {
    if (!QFileInfo::exists(file))
        return {QFileInfo(file).fileName() + QStringLiteral(": not written")};
    const bool drawn = QFileInfo(file).fileName().startsWith(QLatin1String("p_")) ||
                       QFileInfo(file).fileName() == QLatin1String("contents.htm");
    std::function<QStringList(GuardedPage&)> act;
    if (drawn) act = drawAndTry;
    return problemsOfEach(browser, {file}, act);
}

QStringList lessonProblems(DiskBrowser& browser, const QString& lesson,
                           const QString& homePage = QStringLiteral("index.html")) {
    QStringList found;
    for (const QString& file : lessonPages(lesson, homePage))
        found << pageProblems(browser, file);
    return found;
}

// The files under folder that are not, byte for byte, the files at the same places under
// checked: an output made through the menus need be looked at again only where it differs
// from the same output already checked.
QStringList differingFiles(const QString& folder, const QString& checked) {
    QStringList differing;
    for (const QString& file : filesUnder(folder)) {
        const QString same = checked + QLatin1Char('/') + QDir(folder).relativeFilePath(file);
        if (TestFiles::readBytes(file) != TestFiles::readBytes(same) || !QFileInfo::exists(same))
            differing << file;
    }
    return differing;
}

void closeLogWindows() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* log = qobject_cast<StatusLogForm*>(w); log && log->isVisible()) log->close();
    TestSupport::FlushDeletes();
}

QString text(TextKey key) {
    return LanguageOA::Text(key);
}

} // namespace

class TestHostileBook : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void bookHoldsTheTextInEveryPlainField_data();
    void bookHoldsTheTextInEveryPlainField();

    void pageNamesKeepEveryCharacter();

    void htmlLessonRunsNothing();
    void htmlLessonShowsTheTextAsWritten_data();
    void htmlLessonShowsTheTextAsWritten();
    void playerXmlIsWellFormed_data();
    void playerXmlIsWellFormed();
    void playerLessonRunsNothingAndShowsTheText_data();
    void playerLessonRunsNothingAndShowsTheText();
    void ePubPassesEpubcheck_data();
    void ePubPassesEpubcheck();
    void ePubFilesAreWellFormedAndRunNothing();
    void lessonReportRunsNothingAndShowsTheText();
    void reviewTemplateReadsAsText();
    void batchOutputsAreWellFormedAndRunNothing();

    void mediaStayInsideTheBooksFolder_data();
    void mediaStayInsideTheBooksFolder();

    void menuExportToHTMLThroughTheWizard();
    void menuExportToEPub();
    void menuSaveHTMLReport();

private:
    QString hostileBase() const { return QFileInfo(m_hostile.path).completeBaseName(); }
    QString lesson(const QString& kind, const QString& base) const {
        return m_web + QLatin1Char('/') + kind + QLatin1Char('/') + base + QLatin1Char('/');
    }
    QString epubOf(const QString& folder, const QString& base) const {
        return folder + QStringLiteral("/ORVA-") + base.toUpper() + QStringLiteral(".epub");
    }
    // The HTML lesson with the parameters the wizard gives it, into web/kind/<base>/.
    void exportHtml(CStatusLog& log, const QString& kind);
    void exportPlayers(CStatusLog& log, const QString& base);
    // Unzips the e-book into a folder of its own; the folder.
    QString unzipped(const QString& epub, const QString& name);
    QStringList ePubProblems(const QString& contents);
    // The program started with the hostile book open, as the author starts it.
    bool startProgram();

    QTemporaryDir m_root;
    QString m_web;
    HostileBook m_hostile;
    MediaBook m_media;
    std::unique_ptr<WinAPI::ScriptedBoxes> m_boxes;
    QString m_report; // the lesson report saved by the File menu's routine
    QString m_review; // the review template saved likewise
    QString m_hostileEPub;
    QHash<QString, QStringList> m_mediaLog; // export: its log's red lines
    std::unique_ptr<DiskBrowser> m_browser;
    std::unique_ptr<TestSupport::InstalledProgram> m_installed;
};

void TestHostileBook::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    PrefsModule::SetKeyringEnabled(false);
    SetUpExportProgram();
    BookManagerReport::InstallHooks();
    m_boxes = std::make_unique<WinAPI::ScriptedBoxes>();
    // The desktop opens nothing the exports hand it.
    WinAPI::SetUrlOpener([](const QUrl&) { return true; });
    QVERIFY(m_root.isValid());
    m_web = m_root.filePath(QStringLiteral("web"));
    m_hostile.write(m_root.filePath(QStringLiteral("Tom's \"R&D\" lessons")));
    m_media.write(m_root.path());
    if (QTest::currentTestFailed()) return;
    m_browser = std::make_unique<DiskBrowser>();

    // The hostile book through every exporter, as their commands run them.
    QVERIFY(LoadSavedBook(m_hostile.path));
    redLinesOf([&](CStatusLog& log) {
        exportHtml(log, QStringLiteral("html"));
        exportPlayers(log, hostileBase());
    });
    redLinesOf([&](CStatusLog& log) {
        m_hostileEPub = ExportBatchModule::ExportEPub(log, hostileBase(), QString());
    });
    {
        A_Utils::ScriptedFileDialogs dialogs;
        m_report = m_hostile.folder + QStringLiteral("/saved report.html");
        m_review = m_hostile.folder + QStringLiteral("/saved review.rtf");
        dialogs.queue(m_report);
        m_boxes->queue(WinAPI::BoxAnswer::No); // not opened now
        BookManagerExportHTML::SaveHTMLReport();
        dialogs.queue(m_review);
        BookManagerExportHTML::SaveReviewTemplate();
    }

    // The media book through the same exporters.
    QVERIFY(LoadSavedBook(m_media.path));
    m_mediaLog[QStringLiteral("html")] =
        redLinesOf([&](CStatusLog& log) { exportHtml(log, QStringLiteral("html")); });
    const QString mediaBase = QFileInfo(m_media.path).completeBaseName();
    m_mediaLog[QStringLiteral("flash")] = redLinesOf([&](CStatusLog& log) {
        FlashMX_Export::ExportFlash(&log, true, lesson(QStringLiteral("flash"), mediaBase),
                                    QStringLiteral("index.html"), 1, QString(), false);
    });
    m_mediaLog[QStringLiteral("jquery")] = redLinesOf([&](CStatusLog& log) {
        OVX2XMLModule::ExportJQuery(&log, true, lesson(QStringLiteral("jquery"), mediaBase),
                                    QStringLiteral("index.html"), 1, QString(), false, false);
    });
    m_mediaLog[QStringLiteral("epub")] = redLinesOf(
        [&](CStatusLog& log) { ExportBatchModule::ExportEPub(log, mediaBase, QString()); });

    // Both books in one batch run.
    UC_Mapper mapper;
    m_mediaLog[QStringLiteral("batch")] = redLinesOf([&](CStatusLog& log) {
        ExportBatchModule::BatchExport(
            log, m_hostile.path + QLatin1Char('|') + m_media.path, QStringLiteral("*"), 1,
            m_web + QStringLiteral("/batch"), QStringLiteral("index.html"), {}, mapper,
            QStringLiteral("LessonText.html"), QStringLiteral("mapper.html"));
    });
    KeepTestOutput(m_web, QStringLiteral("hostilebook-web"));
    KeepTestOutput(m_hostile.folder, QStringLiteral("hostilebook-book"));
    KeepTestOutput(m_media.folder, QStringLiteral("hostilebook-mediabook"));
    QVERIFY(LoadSavedBook(m_hostile.path));
}

// A test that started the program ends it.
void TestHostileBook::cleanup() {
    if (!m_installed) return;
    TestSupport::InstalledProgram::End();
    m_installed.reset();
    closeLogWindows();
}

void TestHostileBook::cleanupTestCase() {
    m_browser.reset();
    closeLogWindows();
}

void TestHostileBook::exportHtml(CStatusLog& log, const QString& kind) {
    AimHTMLLessonExport(lesson(kind, QFileInfo(gBook.Path).completeBaseName()));
    // The wizard offers the first author's address as the contact.
    gExport.ContactEmail = gBook.Info.Authors.isEmpty() ? QString() : gBook.Info.Authors[0].Email;
    gExport.ContactInReport = false;
    BookManagerExportHTML::ExportInteractiveLesson(&log, true, true);
}

void TestHostileBook::exportPlayers(CStatusLog& log, const QString& base) {
    const QString contact = gBook.Info.Authors.value(0).Email;
    FlashMX_Export::ExportFlash(&log, true, lesson(QStringLiteral("flash"), base),
                                QStringLiteral("index.html"), 1, contact, false);
    OVX2XMLModule::ExportJQuery(&log, true, lesson(QStringLiteral("jquery"), base),
                                QStringLiteral("index.html"), 1, contact, false, false);
}

QString TestHostileBook::unzipped(const QString& epub, const QString& name) {
    const QString folder = m_root.filePath(QStringLiteral("unzipped/") + name);
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const ProgramRun unzip = RunProgram(
        QStringLiteral("unzip"), {QStringLiteral("-qq"), epub, QStringLiteral("-d"), folder});
    return unzip.exitCode == 0 ? folder : QString();
}

// The e-book's package, table of contents and pages, each well-formed and each page loaded.
QStringList TestHostileBook::ePubProblems(const QString& contents) {
    const QStringList pages =
        filesUnder(contents + QStringLiteral("/OEBPS"), {QStringLiteral("*.xhtml")});
    QStringList found = NotWellFormed(QStringList{contents + QStringLiteral("/OEBPS/content.opf"),
                                                  contents + QStringLiteral("/OEBPS/toc.ncx")} +
                                      pages);
    if (pages.isEmpty()) found << QStringLiteral("no pages");
    found << problemsOfEach(*m_browser, pages);
    return found;
}

bool TestHostileBook::startProgram() {
    TestSupport::InstalledProgram::ResetState();
    m_installed = std::make_unique<TestSupport::InstalledProgram>();
    if (!m_installed->WritePrefs(m_hostile.path, m_hostile.path)) return false;
    WinAPI::WriteIni(m_installed->Ini(), QStringLiteral("Prefs"), QStringLiteral("BookToOpen"),
                     QStringLiteral("False"));
    if (!m_installed->Start({m_hostile.path}) || !ORVAAuthorForm::Loaded()) return false;
    ORVAAuthorForm* main = ORVAAuthorForm::Loaded();
    main->setGeometry(0, 0, 1100, 760);
    main->show();
    if (!QTest::qWaitForWindowExposed(main) || !gBook.Loaded) return false;
    // The book opens as students see it; the author turns to authoring.
    TestSupport::ChooseWithMouse(main, {main->mnuView}, main->mnuViewMode);
    return gBook.EditAllowed;
}

// ---- the book ------------------------------------------------------------------------------

// The book the exports get holds the text in every plain field (the book keeps its notes,
// its description and the hangman topic as markup, so those hold it as markup).
void TestHostileBook::bookHoldsTheTextInEveryPlainField_data() {
    QTest::addColumn<QString>("value");
    const BookInfoRecord& info = gBook.Info;
    const AuthorRecord author = info.Authors.value(0);
    const std::pair<const char*, QString> fields[] = {
        {"title", info.Title},
        {"category", info.Category},
        {"version", info.Version},
        {"copyrights", info.Copyrights},
        {"credits", info.Credits},
        {"completion time", info.CompletionTime},
        {"author name", author.Name},
        {"author title", author.Title},
        {"author school", author.School},
        {"author e-mail", author.Email},
        {"author phone", author.Phone},
        {"author web address", author.WebAddress},
    };
    for (const auto& [field, value] : fields)
        QTest::newRow(field) << value;
    const auto pageOf = [](const QString& kind) {
        const QString name = pageName(kind);
        const int row = BookManager::FindPage(gBook, name);
        return row ? BookManager::ParsePage(name, gBook.Page(row).Text) : PageRecord();
    };
    const PageRecord book = pageOf(QStringLiteral("Book"));
    QTest::newRow("picture description") << book.PictureDescription;
    QTest::newRow("sound transcript") << book.SoundTranscript;
    QTest::newRow("hot spot text") << book.ImageMap.Areas[1].AdaText;
    QTest::newRow("toolbar button name") << book.Toolbar.Buttons.value(0).Name;
    QTest::newRow("subtopic caption")
        << BookManager::ParsePage(QStringLiteral("Contents"), gBook.Page(1).Text)
               .Subtopics[1]
               .Caption;
    QTest::newRow("button caption") << pageOf(QStringLiteral("Choose Buttons")).Buttons[1];
    const PageRecord match = pageOf(QStringLiteral("PMatch"));
    QTest::newRow("item") << match.Items[1].Text;
    QTest::newRow("item label") << match.Categories[0];
    QTest::newRow("category") << match.Categories[1];
    const PageRecord words = pageOf(QStringLiteral("Slider Text"));
    QTest::newRow("slider caption") << words.Sliders[1];
    QTest::newRow("slider phrase") << words.Phrases[1];
    const PageRecord cards = pageOf(QStringLiteral("Flash cards"));
    QTest::newRow("flash-card question") << cards.FlashCards.value(0).Question;
    QTest::newRow("flash-card answer") << cards.FlashCards.value(0).Answer;
    const PageRecord hangman = pageOf(QStringLiteral("Hangman"));
    QTest::newRow("hangman phrase") << hangman.Hangman.Phrases.value(0).Item;
    QTest::newRow("hangman notes") << hangman.Hangman.Phrases.value(0).Notes;
    const AnswerRecord answer = pageOf(QStringLiteral("Short Answer")).Answers[1];
    QTest::newRow("match phrase") << answer.Matches.section(QStringLiteral("\r\n"), 0, 0);
    QTest::newRow("answer comment") << answer.Comment;
}

void TestHostileBook::bookHoldsTheTextInEveryPlainField() {
    QFETCH(QString, value);
    QCOMPARE(value, hostile());
}

// A page name with a character beyond sixteen bits reads back as written, and so does the
// next page that names it.
void TestHostileBook::pageNamesKeepEveryCharacter() {
    BookRecord book;
    TypeDefsModule::ClearBookRecord(book);
    const QString wide = QStringLiteral("Page ") + kWide;
    PageRecord contents =
        newPage(QStringLiteral("Contents"), PageTypes::Topics, QString(PageStyles::TopicsStyle));
    addPage(book, contents);
    PageRecord first = newPage(QStringLiteral("First"), PageTypes::BookPage, QString());
    first.NextPage = wide;
    addPage(book, first);
    addPage(book, newPage(wide, PageTypes::BookPage, QString()));
    book.Info.Title = QStringLiteral("Wide");
    book.Path = m_root.filePath(QStringLiteral("wide.ovx"));
    book.Loaded = true;
    QVERIFY(BookManagerFormat2::WriteBook(book));
    BookRecord read;
    TypeDefsModule::ClearBookRecord(read);
    read.Path = book.Path;
    BookManagerFormat2::LoadBook(read, true);
    QVERIFY(read.Loaded);
    QCOMPARE(read.Page(3).Name, wide);
    QCOMPARE(read.Page(2).NextPage, wide);
}

// ---- the hostile book's outputs ---------------------------------------------------------

void TestHostileBook::htmlLessonRunsNothing() {
    const QStringList found =
        lessonProblems(*m_browser, lesson(QStringLiteral("html"), hostileBase()));
    QVERIFY2(noProblems(found), "the problems are listed above");
}

// Where a page shows one field, the field's text is there as written (page names hold the
// markup too, so each check looks only at the field's own element).
void TestHostileBook::htmlLessonShowsTheTextAsWritten_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QStringList>("pieces");
    const QStringList whole{kMarkup, kWide};
    QTest::newRow("title") << "f-body.htm"
                           << "#orva-lesson-title" << whole;
    QTest::newRow("button caption")
        << BookManagerExportHTML::PageFileName(pageName(QStringLiteral("Choose Buttons")))
        << "#orva-choice-1" << whole;
    QTest::newRow("flash card") << BookManagerExportHTML::PageFileName(
                                       pageName(QStringLiteral("Flash cards")))
                                << "#orva-card" << whole;
    QTest::newRow("lesson id") << "exit.htm"
                               << "#orva-lesson-id" << QStringList{hostileBase().toUpper()};
}

void TestHostileBook::htmlLessonShowsTheTextAsWritten() {
    QFETCH(QString, file);
    QFETCH(QString, element);
    QFETCH(QStringList, pieces);
    QStringList missing;
    m_browser->problems(lesson(QStringLiteral("html"), hostileBase()) + file,
                        [&](GuardedPage& page) {
                            if (file.startsWith(QLatin1String("p_"))) drawAndTry(page);
                            missing = missingText(page, element, pieces);
                            return QStringList();
                        });
    QVERIFY2(noProblems(missing), "the problems are listed above");
}

void TestHostileBook::playerXmlIsWellFormed_data() {
    QTest::addColumn<QStringList>("files");
    const QString flash = lesson(QStringLiteral("flash"), hostileBase());
    QTest::newRow("Flash") << QStringList{flash + QStringLiteral("bookinfo.xml"),
                                          flash + QStringLiteral("bookdata.xml")};
    QTest::newRow("jQuery") << QStringList{lesson(QStringLiteral("jquery"), hostileBase()) +
                                           QStringLiteral("jqBookData.xml")};
    const QString batch = m_web + QStringLiteral("/batch/") + hostileBase() + QLatin1Char('/');
    QTest::newRow("batch") << QStringList{batch + QStringLiteral("bookinfo.xml"),
                                          batch + QStringLiteral("bookdata.xml"),
                                          batch + QStringLiteral("report-mapper.xml")};
}

void TestHostileBook::playerXmlIsWellFormed() {
    QFETCH(QStringList, files);
    const QStringList found = NotWellFormed(files);
    QVERIFY2(noProblems(found), "the problems are listed above");
}

void TestHostileBook::playerLessonRunsNothingAndShowsTheText_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("Flash") << "flash";
    QTest::newRow("jQuery") << "jquery";
}

// The player page served as a web server serves it: every page of the book shown in turn
// through the player's own links.
void TestHostileBook::playerLessonRunsNothingAndShowsTheText() {
    QFETCH(QString, kind);
    LessonServer server(m_web + QLatin1Char('/') + kind);
    GuardedPage page;
    QStringList found;
    if (!load(page, server.url(QLatin1Char('/') + hostileBase() + QStringLiteral("/index.html"))))
        found << QStringLiteral("index.html did not load");
    if (!QTest::qWaitFor(
            [&] {
                return run(page, "document.documentElement.getAttribute('data-page-id')") ==
                       QStringLiteral("Contents");
            },
            5000))
        found << QStringLiteral("Contents not shown: ") +
                     run(page, "document.getElementById('lesson').innerText").toString();
    found << missingText(page, QStringLiteral(".orva-title"), {kMarkup, kWide});
    found << misdeeds(page);
    for (const QString& name : m_hostile.names) {
        // The Flash player shows the Topics pages besides Contents through Contents.
        if (kind == QLatin1String("flash") && m_hostile.otherTopics.contains(name)) continue;
        const QString literal =
            QString::fromUtf8(QJsonDocument(QJsonArray{QStringLiteral("jump://") + name})
                                  .toJson(QJsonDocument::Compact));
        run(page, QStringLiteral("var a = document.createElement('a');"
                                 "a.setAttribute('data-orva-link', %1[0]);"
                                 "document.getElementById('lesson').appendChild(a);"
                                 "a.click(); a.remove();")
                      .arg(literal));
        QTest::qWait(100);
        const QString shown =
            run(page, "document.documentElement.getAttribute('data-page-id')").toString();
        if (shown != name) found << QStringLiteral("not shown: ") + name;
        if (name == pageName(QStringLiteral("Choose Buttons")))
            found << missingText(page, QStringLiteral(".orva-choice"), {kMarkup, kWide});
        for (const QString& problem : misdeeds(page))
            found << name + QStringLiteral(": ") + problem;
    }
    found << server.failed;
    QVERIFY2(noProblems(found), "the problems are listed above");
}

void TestHostileBook::ePubPassesEpubcheck_data() {
    QTest::addColumn<QString>("epub");
    QTest::newRow("hostile book") << m_hostileEPub;
    QTest::newRow("media book") << epubOf(m_media.folder,
                                          QFileInfo(m_media.path).completeBaseName());
}

// The e-book passes epubcheck without an error or a warning.
void TestHostileBook::ePubPassesEpubcheck() {
    QFETCH(QString, epub);
    QVERIFY(QFileInfo::exists(epub));
    const ProgramRun check = Epubcheck(epub);
    QVERIFY2(check.exitCode == 0 && !check.output.contains(QStringLiteral("WARNING")) &&
                 !check.output.contains(QStringLiteral("ERROR")),
             qPrintable(check.output));
}

void TestHostileBook::ePubFilesAreWellFormedAndRunNothing() {
    QCOMPARE(m_hostileEPub, epubOf(m_hostile.folder, hostileBase()));
    const QString contents = unzipped(m_hostileEPub, QStringLiteral("hostile"));
    QVERIFY(!contents.isEmpty());
    QStringList found = ePubProblems(contents);
    // The book page's own texts, shown as text.
    const int row = BookManager::FindPage(gBook, pageName(QStringLiteral("Book")));
    m_browser->problems(
        contents + QStringLiteral("/OEBPS/Text/Q%1.xhtml").arg(row, 3, 10, QLatin1Char('0')),
        [&](GuardedPage& page) {
            found << missingText(page, QStringLiteral(".ADAAudioDescription"), {kMarkup, kWide});
            return QStringList();
        });
    QVERIFY2(noProblems(found), "the problems are listed above");
}

void TestHostileBook::lessonReportRunsNothingAndShowsTheText() {
    QVERIFY(QFileInfo::exists(m_report));
    QStringList found = m_browser->problems(m_report, reportShowsTheText);
    QVERIFY2(noProblems(found), "the problems are listed above");
}

// The review template, read by an RTF reader, names the book and its pages as written.
void TestHostileBook::reviewTemplateReadsAsText() {
    QVERIFY(QFileInfo::exists(m_review));
    const ProgramRun unrtf =
        RunProgram(QStringLiteral("unrtf"), {QStringLiteral("--text"), m_review});
    QCOMPARE(unrtf.exitCode, 0);
    // unrtf writes the code page's letters as Latin-1; the rest of the text is ASCII.
    QVERIFY2(unrtf.output.contains(kMarkup + QLatin1Char(' ')), qPrintable(unrtf.output));
    QVERIFY2(unrtf.output.count(kMarkup) > m_hostile.names.size(), qPrintable(unrtf.output));
}

void TestHostileBook::batchOutputsAreWellFormedAndRunNothing() {
    const QString folder = m_web + QStringLiteral("/batch/") + hostileBase() + QLatin1Char('/');
    // The map draws the pages under their names; the report shows its texts as text.
    const std::pair<const char*, std::function<QStringList(GuardedPage&)>> pages[] = {
        {"mapper.html",
         [](GuardedPage& page) {
             QTest::qWaitFor(
                 [&] { return run(page, "!!document.querySelector('#map a')").toBool(); }, 3000);
             return missingText(
                 page, QStringLiteral("#map"),
                 {pageName(QStringLiteral("Book")), pageName(QStringLiteral("Essay"))});
         }},
        {"LessonText.html", reportShowsTheText}};
    QStringList found;
    for (const auto& [name, act] : pages) {
        const QString file = folder + QLatin1String(name);
        if (QFileInfo::exists(file))
            found << problemsOfEach(*m_browser, {file}, act);
        else
            found << file + QStringLiteral(": not written");
    }
    QVERIFY2(noProblems(found), "the problems are listed above");
}

// ---- the media book's outputs -----------------------------------------------------------

void TestHostileBook::mediaStayInsideTheBooksFolder_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("carrier");
    QTest::newRow("HTML lesson") << "html" << int(InHtml);
    QTest::newRow("Flash lesson") << "flash" << int(InPlayers);
    QTest::newRow("jQuery lesson") << "jquery" << int(InPlayers);
    QTest::newRow("e-book") << "epub" << int(InEPub);
    QTest::newRow("batch") << "batch" << int(InHtml | InPlayers);
}

// Every medium of the book's folder the pages name arrives (at its place below the lesson
// for a lesson); nothing of the secret does, and the log names every reference to it.
void TestHostileBook::mediaStayInsideTheBooksFolder() {
    QFETCH(QString, kind);
    QFETCH(int, carrier);
    const QString base = QFileInfo(m_media.path).completeBaseName();
    const bool ebook = kind == QLatin1String("epub");
    const QString output = ebook ? unzipped(epubOf(m_media.folder, base), QStringLiteral("media"))
                                 : m_web + QLatin1Char('/') + kind;
    QVERIFY(!output.isEmpty());
    const QString lessonFolder = output + QLatin1Char('/') + base + QLatin1Char('/');
    QStringList found;

    QSet<QByteArray> carried;
    for (const QString& file : filesUnder(output))
        carried.insert(TestFiles::readBytes(file));
    for (const Reference& medium : kInside) {
        if (!(medium.carriers & carrier)) continue;
        const QString reference = QString::fromLatin1(medium.reference);
        const QByteArray bytes =
            TestFiles::readBytes(m_media.folder + QLatin1Char('/') + reference);
        const bool there = ebook ? carried.contains(bytes)
                                 : TestFiles::readBytes(lessonFolder + reference) == bytes;
        if (!there) found << QStringLiteral("not carried: ") + reference;
    }

    const QByteArray picture = TestFiles::readBytes(m_media.secret + QStringLiteral("/secret.png"));
    for (const QString& file : filesUnder(output)) {
        const QByteArray bytes = TestFiles::readBytes(file);
        if (bytes.contains(MediaBook::marker()) || bytes.contains(picture) ||
            bytes.contains(picture.toBase64()))
            found << QStringLiteral("secret in ") + file;
    }

    // A medium left out is named nowhere a browser would ask for it: the lessons name it
    // nowhere at all; the lesson report names it as text only, as the page writes it.
    static const QRegularExpression page(QStringLiteral("\\.(x?html?|xml|ncx|opf)$"));
    static const QRegularExpression loaded(QStringLiteral("src\\s*=\\s*\"[^\"]*(secret|leak)\\."),
                                           QRegularExpression::CaseInsensitiveOption);
    for (const QString& file : filesUnder(output)) {
        if (!page.match(file).hasMatch()) continue;
        const QByteArray bytes = TestFiles::readBytes(file);
        if (loaded.match(QString::fromLatin1(bytes)).hasMatch())
            found << QStringLiteral("loads a medium left out: ") + file;
        if (file.endsWith(QLatin1String("/LessonText.html"))) continue;
        for (const char* name : {"secret.png", "leak.png", "secret.mp3", "secret.mp4"})
            if (bytes.contains(name))
                found << QStringLiteral("names %1: ").arg(QLatin1String(name)) + file;
    }

    const QString log = m_mediaLog.value(kind).join(QLatin1Char('\n'));
    for (const Reference& outside : kOutside) {
        if (!(outside.carriers & carrier)) continue;
        const QString reference = m_media.reference(outside.reference);
        if (!log.contains(Strings::PrintF(text(TextKey::ExportMediaOutside), reference)))
            found << QStringLiteral("not in the log: ") + reference;
    }
    if (!found.isEmpty()) found << QStringLiteral("the log's red lines:") << m_mediaLog.value(kind);
    QVERIFY2(noProblems(found), "the problems are listed above");
}

// ---- through the menus ---------------------------------------------------------------------

void TestHostileBook::menuExportToHTMLThroughTheWizard() {
    QVERIFY(startProgram());
    ORVAAuthorForm* main = ORVAAuthorForm::Loaded();
    TestSupport::ChooseWithMouse(main, {main->mnuFile, main->mnuFileExport},
                                 main->mnuFileExport2HTML);
    ExportWizardForm* wizard = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<ExportWizardForm*>(w); form && form->isVisible())
            wizard = form;
    QVERIFY(wizard);
    const QString root = m_web + QStringLiteral("/menu");
    for (int i = 0; i < ExportWizardForm::kLastPanel && !wizard->txtDEFAULTDESTPATH->isVisible();
         ++i)
        QTest::mouseClick(wizard->cmdNext, Qt::LeftButton);
    wizard->txtDEFAULTDESTPATH->setFocus();
    QTest::keyClick(wizard->txtDEFAULTDESTPATH, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(wizard->txtDEFAULTDESTPATH, root);
    QCOMPARE(wizard->txtDEFAULTDESTPATH->text(), root);
    while (wizard->Step() < ExportWizardForm::kLastPanel)
        QTest::mouseClick(wizard->cmdNext, Qt::LeftButton);
    const QString folder = root + QLatin1Char('/') + hostileBase() + QLatin1Char('/');
    const QString homePage = wizard->txtHomePage->text();
    QCOMPARE(wizard->txtStartPage->text(), folder + homePage);
    QTest::mouseClick(wizard->cmdFinished, Qt::LeftButton);
    KeepTestOutput(root, QStringLiteral("hostilebook-menu-html"));

    // The pages that are what the export routine wrote were checked with its lesson; those the
    // wizard wrote otherwise (its own contact address, its home page) are checked here.
    const QStringList differing =
        differingFiles(folder, lesson(QStringLiteral("html"), hostileBase()));
    QStringList found;
    for (const QString& page : lessonPages(folder, homePage))
        if (differing.contains(page)) found << pageProblems(*m_browser, page);
    m_browser->problems(folder + QStringLiteral("f-body.htm"), [&](GuardedPage& page) {
        found << missingText(page, QStringLiteral("#orva-lesson-title"), {kMarkup, kWide});
        return QStringList();
    });
    QVERIFY2(noProblems(found), "the problems are listed above");
}

void TestHostileBook::menuExportToEPub() {
    QVERIFY(startProgram());
    const QString epub = epubOf(m_hostile.folder, hostileBase());
    QFile::remove(epub);
    ORVAAuthorForm* main = ORVAAuthorForm::Loaded();
    TestSupport::ChooseWithMouse(main, {main->mnuFile, main->mnuFileExport},
                                 main->mnuFileExport2ePub);
    QVERIFY(QFileInfo::exists(epub));
    KeepTestOutput(m_hostile.folder, QStringLiteral("hostilebook-menu-epub"));
    const QString contents = unzipped(epub, QStringLiteral("menu"));
    QVERIFY(!contents.isEmpty());
    // The same book makes the same e-book, checked whole with the export routine's; what
    // differs is checked again.
    const QString checked = m_root.filePath(QStringLiteral("unzipped/hostile"));
    QVERIFY(QFileInfo(checked).isDir());
    QStringList found;
    if (!differingFiles(contents, checked).isEmpty()) {
        found << ePubProblems(contents);
        const ProgramRun check = Epubcheck(epub);
        if (check.exitCode != 0 || check.output.contains(QStringLiteral("WARNING")))
            found << check.output;
    }
    QVERIFY2(noProblems(found), "the problems are listed above");
}

void TestHostileBook::menuSaveHTMLReport() {
    QVERIFY(startProgram());
    const QString report = m_hostile.folder + QLatin1Char('/') + text(TextKey::REPORTFile);
    QFile::remove(report);
    A_Utils::ScriptedFileDialogs dialogs;
    dialogs.queue(report);
    m_boxes->queue(WinAPI::BoxAnswer::No); // not opened now
    ORVAAuthorForm* main = ORVAAuthorForm::Loaded();
    TestSupport::ChooseWithMouse(main, {main->mnuFile}, main->mnuFileHTMLReport);
    QCOMPARE(dialogs.shown().size(), 1);
    QVERIFY(QFileInfo::exists(report));
    KeepTestOutput(m_hostile.folder, QStringLiteral("hostilebook-menu-report"));
    const QStringList found = m_browser->problems(report, reportShowsTheText);
    QVERIFY2(noProblems(found), "the problems are listed above");
}

int main(int argc, char** argv) {
    // The browser engine needs its schemes before the application; as root it runs
    // without its sandbox.
    if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    WebSchemes::RegisterWebSchemes();
    QApplication app(argc, argv);
    TestHostileBook test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hostilebook.moc"
