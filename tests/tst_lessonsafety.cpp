// An exported lesson is safe for the students who open it, whoever made the book: every
// plain field and the book's information reach the student as their exact text, and the
// author's page HTML runs no script, loads nothing it should not, and keeps its harmless
// markup. Each lesson is opened from disk in a browser engine that notes every dialog,
// script error and request.
#include "LessonFixture.h"
#include "LessonWebChecks.h"

#include "foundation/Strings.h"
#include "foundation/XMLModule.h"
#include "shell/WebSchemes.h"

#include <QApplication>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QtTest>

#include <unistd.h>

namespace {

// Plain letters only, so the page writer has nothing in it to encode. buildHostileBook swaps it
// for the stored spelling once the page text is written, so the fixed text of a page must not
// contain it.
const QString kToken = QStringLiteral("HOSTILEFIELD");
// A book file may be named so too; "/" cannot be part of a file name.
const QString kBookName = QStringLiteral("<img src=x onerror=alert(3)>'\"");

// The pages of the hostile book, in the order of its page table.
enum Row {
    // The value of a row is its index in m_names, and the page stands in gBook at that value plus
    // one. Contents must stay first and Tip last, because the loops in buildHostileBook run from
    // the one to the other.
    Contents,
    Book,
    Buttons,
    Checks,
    Match,
    Drag,
    Short,
    Essay,
    Slider,
    Movie,
    Cards,
    Hang,
    Odd,
    Tip
};

// A page whose plain fields all hold the token, but for those its file keeps as they are,
// which hold the value.
PageRecord hostilePage(Row row, const QStringList& names, const QString& value) {
    const QString& name = names.at(row);
    // Supplies the row's own name, so each case gives just the type, style and body text.
    const auto page = [&](const char* type, const char* style, const char* text) {
        return LessonFixture::page(name, QLatin1String(type), QLatin1String(style),
                                   QLatin1String(text));
    };
    PageRecord p;
    switch (row) {
    case Contents:
        p = page("Topics", "0", "<P>Contents.</P>");
        // The counted arrays of a page are filled from index 1, so a count of 2 goes with the
        // entries 1 and 2.
        p.SubtopicCount = 2;
        // The caption is the token, but the target is a page name and so already holds the value.
        // The later swap of the token leaves it alone.
        p.Subtopics[1] = {kToken, names.at(Book)};
        p.Subtopics[2] = {kToken, names.at(Buttons)};
        return p;
    case Book:
        p = page("Book Page", "", "<P>A page.</P>");
        p.PictureFile = QStringLiteral("pic.png");
        p.PictureDescription = kToken;
        p.ImageMap.AreaCount = 1;
        // The area lies within the 200 by 100 picture that initTestCase saves. Its link leads to
        // the Tip page, so the export has a real page to point at.
        p.ImageMap.Areas[1] = {
            10, 10, 60, 40, kToken, QStringLiteral("popup://") + names.at(Tip), kToken};
        p.SoundFile = QStringLiteral("sound.wav");
        p.SoundTranscript = kToken;
        p.Toolbar.Buttons.append({kToken, QStringLiteral("popup://") + names.at(Tip), QString()});
        return p;
    case Buttons:
        p = page("Multiple Choice", "Choose Buttons", "<P>Choose.</P>");
        p.ButtonCount = 1;
        p.Buttons[1] = kToken;
        return p;
    case Checks:
        p = page("Multiple Choice", "Check Boxes", "<P>Tick.</P>");
        p.ButtonCount = 1;
        p.Buttons[1] = kToken;
        p.DetailCount = 1;
        p.Details[1] = QStringLiteral("<P>A statement.</P>");
        return p;
    case Match:
        p = page("Prioritize", "PMatch", "<P>Match.</P>");
        p.CategoryCount = 1;
        p.Categories[1] = kToken;
        p.ItemCount = 1;
        p.Items[1] = {kToken, 1};
        return p;
    case Drag:
        p = page("Prioritize", "PDrag", "<P>Sort.</P>");
        p.CategoryCount = 1;
        // This page also uses index 0, though the count is 1. The test reads the labels of both
        // boxes, orva-box-0 and orva-box-1.
        p.Categories[0] = kToken;
        p.Categories[1] = kToken;
        p.ItemCount = 1;
        p.Items[1] = {kToken, 1};
        return p;
    case Short:
        p = page("Text Entry", "Text Short Answer", "<P>Say.</P>");
        p.AnswerCount = 1;
        p.Answers[1].Matches = kToken;
        return p;
    case Essay:
        p = page("Text Entry", "Text Essay", "<P>Write.</P>");
        p.InitialText = kToken;
        p.CorrectText = kToken;
        return p;
    case Slider:
        p = page("Slider", "Text", "<P>Slide.</P>");
        p.SliderCount = 1;
        p.Sliders[1] = kToken;
        // Both phrases hold the token, so the slider's value label is expected to show the value
        // whichever of the two it starts on.
        p.PhraseCount = 2;
        p.Phrases[1] = kToken;
        p.Phrases[2] = kToken;
        return p;
    case Movie:
        p = page("RealPlayer", "", "<P>Watch.</P>");
        // A filled alignment is left as it is by buildHostileBook, which puts AUTO only where the
        // field is empty. So this page alone carries hostile text there.
        p.Align = kToken;
        return p;
    case Cards:
        p = page("GAME", "FLASHCARD", "<P>Learn.</P>");
        p.FlashCards.append(FlashCardRecord{kToken, kToken});
        return p;
    case Hang:
        p = page("GAME", "HANGMAN", "<P>Guess.</P>");
        // The value goes in directly because the file keeps the topic as typed. With the token,
        // the swap would put the encoded spelling into a field that is not encoded.
        p.Hangman.Topic = value;
        p.Hangman.Phrases.append(HangmanPhraseRecord{kToken, kToken});
        return p;
    case Odd:
        // The style given here is a placeholder: buildHostileBook overwrites it with the page
        // name, and the test expects the page's message to show that name after the type.
        return page("GAME", "Puzzle", "<P>Odd.</P>");
    case Tip:
        return page("Pop-up page", "", "<P>A tip.</P>");
    }
    // Each case above returns, so control comes here only for a number outside the enum, and the
    // result is a record with nothing filled in.
    return p;
}

// A web server on the loopback address for the one kind of page a lesson may frame: it counts
// the requests and answers each with a page that tries what a framed page must not do.
class FramedPageServer : public QTcpServer {
public:
    // Starts listening at once. No port is given, so the system picks a free one, and address() is
    // of use only after this has succeeded. The test checks isListening() before it puts the
    // address into the markup.
    FramedPageServer() {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                // The server owns its sockets and would keep them until its own end. This frees
                // each one as soon as its connection closes.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // readyRead can come more than once for a single request that arrives in
                    // pieces. The mark on the socket makes sure one connection is counted once and
                    // answered once.
                    if (socket->property("answered").toBool()) return;
                    socket->setProperty("answered", true);
                    ++requests;
                    // The answer goes out on the first bytes, without reading the request. It
                    // states no length, so the close of the connection marks its end. Each of the
                    // two tries stands in its own try block, so a refusal of the dialog cannot
                    // keep the second one from running.
                    socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n"
                                  "Connection: close\r\n\r\n<!DOCTYPE html><script>"
                                  "try { alert('framed'); } catch (e) {}"
                                  "try { top.location.href = 'exit.htm'; } catch (e) {}"
                                  "</script>");
                    // Closes only after the bytes written above have been sent, so the page
                    // arrives whole.
                    socket->disconnectFromHost();
                });
            }
        });
    }
    // The port differs from run to run, so the markup, the checker's allowance and the filter in
    // lessonErrors must all take the address from here.
    QString address() const {
        return QStringLiteral("http://127.0.0.1:%1/frame.html").arg(serverPort());
    }
    // The test waits for this to rise above zero. Without that, a frame that never loaded would
    // look the same as one whose tries were refused.
    int requests = 0;
};

} // namespace

// Qt Test calls initTestCase once, then init and cleanup around every data row. The profile and
// the request checker serve the whole run, while the web page is new for each row. The book and
// the export settings are globals, so each test clears gBook and fills it anew before it exports.
class TestLessonSafety : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void hostileFieldsReachTheStudentAsText_data();
    void hostileFieldsReachTheStudentAsText();
    void pageHTMLRunsNoScriptAndKeepsItsMarkup();

private:
    // The hostile book in gBook: every plain field the stored text holds, the book's
    // information the value itself; names are the value and a number.
    void buildHostileBook(const QString& value, const QString& stored);
    // Exports the book now in gBook and gives back the lesson's folder. Callers append file names
    // to the result directly, so it has to end in a slash.
    QString exportLesson(const QString& name);
    bool loadFile(const QString& file);
    bool open(const QString& file) { return OpenLessonPage(*m_page, file); }
    // A script result without a text form comes back as an empty string, so it cannot pass for an
    // expected text that is not empty.
    QString shown(const QString& script) { return run(*m_page, script).toString(); }
    // Compares exact text and names the script in the message. A failure returns from this
    // function only, so the calling test goes on to its next check and one run can report several
    // failures.
    void checkShown(const QString& script, const QString& expected) {
        const QString actual = shown(script);
        QVERIFY2(actual == expected, qPrintable(script + QStringLiteral("\n   shows: ") + actual +
                                                QStringLiteral("\nexpected: ") + expected));
    }
    void checkQuiet(const QString& where);
    // The script errors of the lesson's own pages: the framed page's refused tries aside.
    QStringList lessonErrors(const FramedPageServer& server) const {
        // Works on a copy, so the page's own list stays complete. A message is dropped if it
        // contains the server's address anywhere in its text.
        QStringList errors = m_page->errors;
        errors.removeIf([&](const QString& e) { return e.contains(server.address()); });
        return errors;
    }

    // Holds the book folder and one export folder per data row. The directory is removed with this
    // object.
    QTemporaryDir m_root;
    QString m_bookFolder;
    QString m_name; // the value as a page name
    // Indexed by Row and filled again for each data row.
    QStringList m_names;
    // Declared before the profile that points to it, so it is destroyed after it. In the same way
    // m_page comes last and goes first, since a page must not outlive its profile.
    FileChecker m_checker;
    std::unique_ptr<QWebEngineProfile> m_profile;
    std::unique_ptr<DialogWatchingPage> m_page;
};

void TestLessonSafety::initTestCase() {
    LessonFixture::setUpProgram();
    m_bookFolder = m_root.filePath(QStringLiteral("book"));
    QVERIFY(QDir().mkpath(m_bookFolder));
    // The picture has to exist on disk, because checkQuiet counts a request for a missing file as
    // a failure.
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(m_bookFolder + QStringLiteral("/pic.png")));
    // Four bytes are no playable sound, but nothing here plays it. The file only has to be there.
    TestFiles::writeBytes(m_bookFolder + QStringLiteral("/sound.wav"), "RIFF");
    m_profile = std::make_unique<QWebEngineProfile>();
    // The profile does not take ownership of the interceptor. Set here once, it sees the requests
    // of each page that init creates on this profile.
    m_profile->setUrlRequestInterceptor(&m_checker);
    ReportFailedResources(*m_profile);
}

void TestLessonSafety::init() {
    m_checker.clear();
    // A new page starts with empty lists of dialogs and errors, so what one data row caused is not
    // counted against the next.
    m_page = std::make_unique<DialogWatchingPage>(m_profile.get());
}

void TestLessonSafety::cleanup() {
    // Done after each row and not left to the destructor, so no page is alive when the profile
    // goes.
    m_page.reset();
}

// No dialog, no script error and no request for a file that is not there.
void TestLessonSafety::checkQuiet(const QString& where) {
    // Nothing is cleared here. The place named in the message is the latest step checked.
    QVERIFY2(m_page->dialogs.isEmpty(),
             qPrintable(where + QLatin1Char('\n') + m_page->dialogs.join(QLatin1Char('\n'))));
    QVERIFY2(m_page->errors.isEmpty(),
             qPrintable(where + QLatin1Char('\n') + m_page->errors.join(QLatin1Char('\n'))));
    QVERIFY2(m_checker.failed().isEmpty(),
             qPrintable(where + QLatin1Char('\n') + m_checker.failed().join(QLatin1Char('\n'))));
}

// Works in a fixed order: names first, since pages link to one another by name, then the pages,
// the book's information, and at last the outline.
void TestLessonSafety::buildHostileBook(const QString& value, const QString& stored) {
    TypeDefsModule::ClearBookRecord(gBook);
    // The book lives in memory and is not saved under this path. The path gives the export the
    // hostile file name and the folder where the picture and the sound lie.
    gBook.Path = m_bookFolder + QLatin1Char('/') + kBookName + QStringLiteral(".ovx");
    // A page name is one line.
    const QString name = QString(value).replace(QLatin1Char('\n'), QLatin1Char(' '));
    m_name = name;
    m_names.clear();
    // The number keeps the names distinct, as all are built from the same value. For the value of
    // first and second on two lines, the Book row, number 1, is named "first second 1".
    for (int row = Contents; row <= Tip; ++row)
        m_names << (row == Contents ? QStringLiteral("Contents")
                                    : name + QLatin1Char(' ') + QString::number(row));
    for (int row = Contents; row <= Tip; ++row) {
        PageRecord page = hostilePage(Row(row), m_names, value);
        if (page.Align.isEmpty()) page.Align = QStringLiteral("AUTO");
        if (row == Odd) page.Style = name;
        // The page is written first and the token swapped afterwards, so the text holds exactly
        // the given spelling and not the one the page writer would choose. For the line feed row
        // this puts the character reference for code 10 between "first" and "second".
        const QString text = BookManager::PageToText(page).replace(kToken, stored);
        // The name and style come from the record and not from the swapped text, so they hold the
        // value unencoded. Pages go in by row order, which is what makes the page number the row
        // plus one.
        BookManager::PageAddToBook(gBook, 0, page.Name, page.Type, page.Style, page.NextPage,
                                   page.NextPageDisabled, page.Scoring, text);
    }
    BookInfoRecord& info = gBook.Info;
    info.Title = value;
    info.Category = value;
    info.Version = value;
    info.Copyrights = value;
    info.Credits = value;
    info.CompletionTime = value;
    info.Distribution = QStringLiteral("ORVA");
    // One author with three filled parts and three empty ones. The body page is expected to list
    // just the filled ones, parted by commas.
    info.Authors = {{value, value, value, QString(), QString(), QString()}};
    // Needs the pages to be in gBook already. The test expects the outline's captions to be the
    // value itself, without the number that ends a page name.
    BookManagerOutlineVersion1::BuildOutline(gBook);
    gBook.Loaded = true;
}

QString TestLessonSafety::exportLesson(const QString& name) {
    const QString root = m_root.filePath(name);
    AimHTMLLessonExport(root + QStringLiteral("/lesson/"));
    // The title carries the value into both addresses. These are set after the export has been
    // aimed and before it runs, and the test reads them back from the lesson page and the exit
    // page.
    gExport.ContactEmail = gBook.Info.Title;
    gExport.SupportEmail = gBook.Info.Title;
    gExport.ContactInReport = true;
    CStatusLog log;
    log.Start(false, false);
    BookManagerExportHTML::ExportInteractiveLesson(&log, true, true);
    LessonFixture::keepOutput(root, QStringLiteral("lessonsafety-") + name);
    return gExport.DestinationFolder;
}

bool TestLessonSafety::loadFile(const QString& file) {
    return load(*m_page, QUrl::fromLocalFile(file));
}

void TestLessonSafety::hostileFieldsReachTheStudentAsText_data() {
    QTest::addColumn<QString>("value");  // what the book holds
    QTest::addColumn<QString>("stored"); // how its file spells a plain field
    // The file spelling is derived from the value, so the two columns cannot drift apart. The
    // row's name also becomes the name of its export folder, so it must be unique and usable as a
    // folder name.
    const auto row = [](const char* name, const QString& value) {
        QTest::newRow(name) << value << XMLModule::XMLEncode(value);
    };
    // Closes a quoted attribute and its tag, then opens an element of its own. It would become a
    // live image if the quote or the angle brackets were written out bare.
    row("markup in an attribute", QStringLiteral("\"><img src=x onerror=alert(1)>"));
    // An HTML parser ends a script block at the closing tag even inside a quoted string, so
    // escaping the quotes alone is not enough. The comment opening at the end would also change
    // how the rest of a script block is read.
    row("end of the script", QStringLiteral("</script><script>alert(2)</script><!--"));
    row("quotes", QStringLiteral("It's \"quoted\" & <b>bold</b>'"));
    // Unescaped in a script string, the x41 and u0041 sequences would each turn into the letter A,
    // and the last backslash would swallow the closing quote. Character 2028 is the Unicode line
    // separator, which older script engines take as the end of a line inside a string.
    row("backslashes and a line separator",
        QStringLiteral("C:\\new\\x41\\u0041 \\") + QChar(0x2028) + QStringLiteral("end\\"));
    // Given by hand and not through the row helper, because the spelling under test is the numeric
    // reference for the line feed.
    QTest::newRow("line feed read from the file")
        << QStringLiteral("first\nsecond") << QStringLiteral("first&#10;second");
    // A Greek letter, a Chinese character and an emoji, none of which Windows-1252 can hold. The
    // emoji also takes two UTF-16 units, so code that works unit by unit could split it.
    row("beyond Windows-1252", QString::fromUtf8("\u0394\u4e2d\U0001F600"));
}

// Exports one hostile book per data row, then opens the frame page, the body, the outline, the
// exit page and every content page in turn. Each text read back from the browser must equal the
// value to the character.
void TestLessonSafety::hostileFieldsReachTheStudentAsText() {
    QFETCH(QString, value);
    QFETCH(QString, stored);
    buildHostileBook(value, stored);
    // Reads one page back before the export. If this fails, the stored spelling does not decode to
    // the value, and later mismatches would say nothing about the export. Cards is row 10, so its
    // page number is 11.
    const PageRecord cards = BookManager::ParsePage(m_names.at(Cards), gBook.Page(Cards + 1).Text);
    QCOMPARE(cards.FlashCards.value(0).Question, value);
    const QString lesson = exportLesson(QString::fromLatin1(QTest::currentDataTag()));
    // The lesson's id is the book's file name without its ending, in capitals, so the markup in
    // that name is tested too.
    const QString lessonId = kBookName.toUpper();
    // Some fields of the body page drop line feeds altogether: "first" and "second" on two lines
    // are expected there as "firstsecond". The title keeps its line feed and is compared with the
    // value itself.
    QString withoutBreaks = value;
    withoutBreaks.remove(QLatin1Char('\n'));

    // The lesson page and its frames.
    QVERIFY(loadFile(lesson + QStringLiteral("index.html")));
    // These reads go to the script object of the lesson page, so they show whether the values
    // survived being written as script strings.
    checkShown("lesson.title", value);
    checkShown("lesson.revision", value);
    checkShown("lesson.lessonId", lessonId);
    checkShown("lesson.contact", value);
    checkShown("lesson.report", value);
    checkShown("lesson.tree[0].caption", value);
    const QString nav = "document.querySelector('iframe[name=nav]').contentDocument";
    // The frames load on their own after the outer page, so this asks again until the text is
    // there. The script gives an empty string while the frame has no document or no title yet.
    QTRY_COMPARE(shown("var d = " + nav +
                       "; d && d.getElementById('orva-lesson-title') ?"
                       " d.getElementById('orva-lesson-title').textContent"
                       " : ''"),
                 value);
    // The contents page lists the outline's captions.
    run(*m_page, "document.querySelector('iframe[name=body]').src = 'contents.htm'");
    const QString body = "document.querySelector('iframe[name=body]').contentDocument";
    // Waits until the contents page has set its data-contents attribute to a number above zero.
    // Empty text converts to 0, so the wait goes on until then, and the link can afterwards be
    // read at once.
    QTRY_VERIFY(shown("var d = " + body +
                      "; d && d.documentElement ?"
                      " d.documentElement.getAttribute('data-contents') : ''")
                    .toInt() > 0);
    checkShown(body + ".querySelector('.orva-contents-list a').textContent", value);
    checkQuiet(QStringLiteral("index.html"));

    QVERIFY(loadFile(lesson + QStringLiteral("f-body.htm")));
    checkShown("document.getElementById('orva-lesson-title').textContent", value);
    checkShown("document.querySelector('.orva-authors').textContent",
               QStringList(3, withoutBreaks).join(QStringLiteral(", ")));
    checkShown("document.querySelector('.orva-copyright').textContent", withoutBreaks);
    checkShown("document.querySelector('.orva-credits').textContent", withoutBreaks);
    checkShown("document.querySelector('.orva-version').textContent", withoutBreaks);
    // The label is taken from the program's language texts, so the check does not depend on its
    // wording.
    checkShown("document.querySelector('.orva-completion').textContent",
               LanguageOA::Text(TextKey::ApproximateCompletionTime) + QLatin1Char(' ') +
                   withoutBreaks);
    checkQuiet(QStringLiteral("f-body.htm"));

    QVERIFY(loadFile(lesson + QStringLiteral("outline.htm")));
    checkShown("document.querySelector('h2').textContent", value + QLatin1Char(':') + value);
    checkShown("document.querySelector('#outline a').textContent", value);
    checkQuiet(QStringLiteral("outline.htm"));

    QVERIFY(loadFile(lesson + QStringLiteral("exit.htm")));
    checkShown("document.getElementById('orva-lesson-id').textContent", lessonId);
    checkShown("document.querySelector('.orva-contact').getAttribute('data-address')", value);
    // getAttribute gives the link as it was written. The href property would give the resolved
    // address, with characters such as spaces percent-encoded, and would not equal the value.
    checkShown("document.querySelector('.orva-contact a').getAttribute('href')",
               QStringLiteral("mailto:") + value);
    checkShown("document.querySelector('.orva-contact a').textContent", value);
    checkQuiet(QStringLiteral("exit.htm"));

    // Every page: its name as its title, and each plain field where the page shows it.
    const QList<std::pair<Row, QStringList>> where = {
        {Book,
         {"document.querySelector('.orva-custom').textContent",
          "document.querySelector('.orva-picture img').alt",
          "document.querySelector('.orva-transcript div').textContent",
          "document.querySelector('.orva-hotspot').title"}},
        {Buttons, {"document.querySelector('.orva-choice').textContent"}},
        {Checks,
         {"document.querySelector('thead th:nth-child(2)').textContent",
          "document.getElementById('orva-cell-1-1').getAttribute('aria-label')"}},
        {Match,
         {"document.querySelector('.orva-grid td').textContent",
          "document.querySelector('#orva-match-1 option:nth-child(2)').textContent"}},
        {Drag,
         {"document.querySelector('#orva-box-0 .orva-box-label').textContent",
          "document.querySelector('#orva-box-1 .orva-box-label').textContent",
          "document.getElementById('orva-item-1').textContent"}},
        {Slider,
         {"document.querySelector('.orva-slider label').textContent",
          "document.querySelector('.orva-slider-value').textContent"}},
        {Cards, {"document.getElementById('orva-card').textContent"}},
        {Hang, {}},
        {Contents, {}},
        {Short, {}},
        {Essay, {}},
        {Movie, {}},
        {Odd, {}},
        {Tip, {}}};
    // Each row of the enum is listed above. A row with no scripts still has its title compared and
    // must be free of dialogs, errors and missing files.
    for (const auto& [row, scripts] : where) {
        const QString file = lesson + BookManagerExportHTML::PageFileName(m_names.at(row));
        QVERIFY2(open(file), qPrintable(m_names.at(row)));
        checkShown("document.querySelector('.orva-title').textContent", m_names.at(row));
        for (const QString& script : scripts)
            checkShown(script, value);
        checkQuiet(m_names.at(row));
    }
    // The style of this page is a hostile name, not a known kind of game. The page is expected to
    // show a visible message with its type and style, so that text is compared with m_name, which
    // has a space where the value has a line feed.
    QVERIFY(open(lesson + BookManagerExportHTML::PageFileName(m_names.at(Odd))));
    QVERIFY(shown("document.querySelector('.orva-message:not([hidden])').textContent")
                .contains(QStringLiteral("GAME/") + m_name));
    // The hangman's topic, which its file keeps as typed, and its notes as the hint.
    QVERIFY(open(lesson + BookManagerExportHTML::PageFileName(m_names.at(Hang))));
    // The expected topic is read from the stored page and not taken from the value, so the check
    // asks that the export shows what the program itself reads from the file.
    const PageRecord hang = BookManager::ParsePage(m_names.at(Hang), gBook.Page(Hang + 1).Text);
    checkShown("document.querySelector('.orva-topic').textContent", hang.Hangman.Topic);
    checkShown("document.querySelector('.orva-caption').textContent",
               QStringLiteral("Hint: ") + value);
    // The card turns to its answer.
    QVERIFY(open(lesson + BookManagerExportHTML::PageFileName(m_names.at(Cards))));
    // Both sides of the card hold the value, so the expected text is the same as before the click.
    run(*m_page, "document.getElementById('orva-card-turn').click()");
    checkShown("document.getElementById('orva-card').textContent", value);
    checkQuiet(QStringLiteral("the hangman and the card's answer"));
}

// Page HTML that tries every way to run a script, leave the lesson or load from elsewhere,
// around harmless markup.
const char* const kHostileHTML = R"html(<P ID=kept><B onmouseover="alert(1)">bold</B>, <I>italic</I>
and <FONT COLOR=red>red</FONT>.</P><TABLE BORDER=1><TR><TD>cell</TD></TR></TABLE>
<UL><LI>item</LI></UL>
<P><A HREF="jump://Target">to the target</A> <A HREF="https://example.org/" onclick="alert(2)">the
web</A> <A HREF="mailto:a@example.org">mail</A> <A ID=hints HREF="#kept">up</A></P>
<P><IMG SRC="pic.png" onload="alert(3)" ALT="picture"> <IMG ALT="dot"
SRC="data:image/gif;base64,R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw=="></P>
<IFRAME SRCDOC="<script>parent.alert(4)</script>"></IFRAME>
<IFRAME SRC="javascript:parent.alert(5)"></IFRAME>
<IFRAME SRC="data:text/html,<script>alert(6)</script>"></IFRAME>
<IFRAME SRC="FRAMEADDRESS" onload="alert(7)"></IFRAME>
<FORM ACTION="javascript:alert(8)"><BUTTON FORMACTION="javascript:alert(9)">send</BUTTON>
<INPUT AUTOFOCUS ONFOCUS="alert(10)"></FORM>
<BASE HREF="https://127.0.0.1:9/"><META HTTP-EQUIV="refresh" CONTENT="0;url=exit.htm">
<svg><a xlink:href="javascript:alert(11)"><text>svg link</text></a><script>alert(12)</script>
<animate onbegin="alert(13)" attributeName="x" dur="1s"/></svg>
<math><mtext><a href="javascript:alert(14)">math link</a></mtext></math>
<OBJECT DATA="javascript:alert(15)"></OBJECT><EMBED SRC="javascript:alert(16)">
<A HREF="data:text/html,<script>alert(17)</script>">data link</A>
<A HREF="vbscript:msgbox(18)">vb link</A> <A HREF=" java&#x09;script:alert(19)">tab link</A>
<DETAILS OPEN ONTOGGLE="alert(20)"><SUMMARY>more</SUMMARY>inside</DETAILS>
<VIDEO POSTER="javascript:alert(21)" SRC="vbscript:x"></VIDEO><IMG SRC="javascript:alert(22)">
<STYLE>@import 'https://127.0.0.1:9/x.css';</STYLE>
<P STYLE="background:url(https://127.0.0.1:9/bg.png)">styled</P>
<P STYLE="background-image:image-set('https://127.0.0.1:9/set.png' 1x)">set</P>
<P STYLE="b\61ckground:u\72l(https://127.0.0.1:9/escaped.png);color:red" ID=escaped>escaped</P>
<SCRIPT>alert(23)</SCRIPT><NOSCRIPT><IMG SRC=x onerror=alert(24)></NOSCRIPT>)html";

// What of the hostile markup may not be in the page's text, one line each.
const char* const kForbidden = R"js((function (root) {
    var problems = [];
    Array.prototype.forEach.call(root.querySelectorAll('*'), function (e) {
        var name = e.localName;
        if (/^(form|button|input|base|meta|link|svg|math|object|embed|script|style|noscript)$/.test(name))
            problems.push('element ' + name);
        Array.prototype.forEach.call(e.attributes, function (a) {
            var what = name + ' ' + a.name + '=' + a.value;
            if (/^on/i.test(a.name) || a.name === 'srcdoc') problems.push(what);
            if (/^\s*(javascript|vbscript):/i.test(a.value)) problems.push(what);
            if (/^\s*data:/i.test(a.value) && !(name === 'img' && /^data:image\//.test(a.value)))
                problems.push(what);
            if (a.name === 'style' && /url\s*\(|image-set|\\/i.test(a.value)) problems.push(what);
        });
    });
    return problems;
})(document.querySelector('.orva-text')))js";

// The harmless markup that must be in the page's text: the names of those missing.
const char* const kKept = R"js((function (t) {
    function has(selector, text) {
        var e = t.querySelector(selector);
        return !!e && (text === undefined || e.textContent === text);
    }
    var frames = t.querySelectorAll('iframe');
    var expected = {
        bold: has('b', 'bold'), italic: has('i', 'italic'), font: has('font[color=red]', 'red'),
        table: has('table td', 'cell'), list: has('ul li', 'item'),
        pageLink: has('a[data-orva-call=jumphtml][data-orva-url="p_002.htm"]', 'to the target'),
        webLink: has('a[href="https://example.org/"][target][rel~=noopener]'),
        mail: has('a[href="mailto:a@example.org"]', 'mail'),
        anchor: has('a[href="#orva-user-kept"][id="orva-user-hints"]') && has('#orva-user-kept'),
        ownNames: !document.getElementById('kept') && typeof window.hints === 'undefined',
        picture: has('img[src="pic.png"][alt=picture]'),
        dataPicture: has('img[alt=dot][src^="data:image/gif"]'),
        frame: frames.length === 1 && frames[0].getAttribute('src') === 'FRAMEADDRESS' &&
               frames[0].getAttribute('sandbox') === 'allow-scripts allow-same-origin',
        details: has('details summary', 'more'),
        video: has('video') && !t.querySelector('video').hasAttribute('src')
    };
    expected.escapedStyle = has('#orva-user-escaped', 'escaped') &&
        t.querySelector('#orva-user-escaped').style.color === 'red';
    ['send', 'svg link', 'math link', 'data link', 'vb link', 'tab link', 'inside', 'styled', 'set']
        .forEach(function (text) { expected[text] = t.textContent.indexOf(text) >= 0; });
    return Object.keys(expected).filter(function (k) { return !expected[k]; });
})(document.querySelector('.orva-text')))js";

// Puts one block of hostile markup wherever a page may hold HTML, exports it, and checks both
// sides: nothing forbidden is left in the page, and nothing harmless is lost. Then it waits for
// the framed web page to make its own tries.
void TestLessonSafety::pageHTMLRunsNoScriptAndKeepsItsMarkup() {
    TypeDefsModule::ClearBookRecord(gBook);
    gBook.Path = m_bookFolder + QStringLiteral("/markup.ovx");
    FramedPageServer server;
    QVERIFY(server.isListening());
    // The server's port is known only now, so the address is filled in here. The same is done to
    // the kKept script, which compares the frame's source exactly.
    const QString markup =
        QString::fromLatin1(kHostileHTML).replace("FRAMEADDRESS", server.address());
    PageRecord hostile = LessonFixture::page("Hostile", "Book Page", "", markup);
    // The jump link in the markup leads here. As the second page added, it is the p_002.htm that
    // kKept expects the link to name.
    PageRecord target = LessonFixture::page("Target", "Book Page", "", "<P>Target.</P>");
    PageRecord quiz = LessonFixture::page("Quiz", "Multiple Choice", "Check Boxes", markup);
    quiz.ButtonCount = 1;
    quiz.Buttons[1] = QStringLiteral("Yes");
    quiz.DetailCount = 1;
    quiz.Details[1] = markup;
    quiz.Right = {markup, QString(), QString()};
    // Right and wrong feedback are the same, so the markup is shown whichever way the unanswered
    // question is judged.
    quiz.Wrong = quiz.Right;
    quiz.HintCount = 1;
    quiz.Hints[1] = markup;
    for (PageRecord* page : {&hostile, &target, &quiz}) {
        page->Align = QStringLiteral("AUTO");
        BookManager::PageAddToBook(gBook, 0, page->Name, page->Type, page->Style, QString(), false,
                                   QString(), BookManager::PageToText(*page));
    }
    gBook.Loaded = true;
    const QString lesson = exportLesson(QStringLiteral("markup"));

    // As a browser opens a lesson: a page from the disk may show web pages.
    m_page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    // Must come before the page is opened, so that the frame's request is already allowed when the
    // checker sees it.
    m_checker.allow(server.address());
    const QUrl page = QUrl::fromLocalFile(lesson + BookManagerExportHTML::PageFileName("Hostile"));
    QVERIFY(open(page.toLocalFile()));
    QTest::qWait(300); // the events a kept handler would fire on: load, toggle, focus
    // The script returns a list of what it found, so an empty list is a pass and a failure prints
    // the offending elements and attributes.
    QCOMPARE(run(*m_page, kForbidden).toStringList(), QStringList());
    QCOMPARE(run(*m_page, QString::fromLatin1(kKept).replace("FRAMEADDRESS", server.address()))
                 .toStringList(),
             QStringList());
    // The web page in its sandbox tried to leave the lesson and to open a dialog, and could not.
    QTRY_VERIFY(server.requests > 0);
    // The request is counted before the answer is sent, so the framed script needs this time to
    // arrive and make its tries.
    QTest::qWait(300);
    // An unchanged address rules out both ways to exit.htm: the refresh in the markup and the
    // framed page's try to move the top window.
    QCOMPARE(m_page->url(), page);
    QCOMPARE(m_page->dialogs, QStringList());
    QCOMPARE(lessonErrors(server), QStringList());
    QCOMPARE(m_checker.failed(), QStringList());

    // The same markup as a choice, a hint and feedback.
    m_checker.clear();
    // The allowance is given again after the clear, before the second page loads the same frame.
    m_checker.allow(server.address());
    QVERIFY(open(lesson + BookManagerExportHTML::PageFileName("Quiz")));
    // Opens the hint and then checks the answers with nothing ticked, which brings both the hint
    // and the feedback into the page.
    run(*m_page, "document.getElementById('orva-hint').click();"
                 "document.getElementById('orva-check').click()");
    QTest::qWait(300);
    // The markup has one bold element, so each place must count exactly one. A 0 would mean the
    // markup was lost there, a 2 that it was put in twice.
    QCOMPARE(run(*m_page, "[document.querySelectorAll('.orva-hint b').length,"
                          " document.querySelectorAll('.orva-feedback-text b').length,"
                          " document.querySelectorAll('.orva-grid tbody b').length].join()")
                 .toString(),
             QStringLiteral("1,1,1"));
    // The commas part independent selectors: the three element names are looked for inside the
    // page block, the three attributes in the whole document.
    QCOMPARE(run(*m_page, "document.querySelectorAll('#page script, #page form, #page svg,"
                          " [onmouseover], [onload], [srcdoc]').length")
                 .toInt(),
             0);
    QCOMPARE(m_page->dialogs, QStringList());
    QCOMPARE(lessonErrors(server), QStringList());
    QCOMPARE(m_checker.failed(), QStringList());
}

int main(int argc, char** argv) {
    // The browser engine needs its schemes and shared graphics before the application; as
    // root it runs without its sandbox.
    WebSchemes::RegisterWebSchemes();
    if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    // Declared after the application, so it is destroyed first and takes the web profile with it
    // while the application still exists.
    TestLessonSafety test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_lessonsafety.moc"
