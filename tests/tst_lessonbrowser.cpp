// The exported interactive lesson in a browser engine, opened from disk as a student opens
// it: the lesson page and one page of every template load with no script error and no
// missing file, and a student works through them with the pages' own controls.
#include "LessonFixture.h"
#include "WebTestPage.h"

#include "shell/WebSchemes.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QtTest>

#include <unistd.h>

namespace {

// QUrl::fromLocalFile() percent-encodes the path, so a '?' in it would count as part of the file
// name. An address with a query therefore cannot be opened this way; the contents tests set a
// frame's src instead.
bool loadFile(QWebEnginePage& page, const QString& file) {
    return load(page, QUrl::fromLocalFile(file));
}

// The selector lands inside a double-quoted script string, so it must hold no double quote or
// backslash. A selector that matches nothing makes querySelector() give null, and the call to
// click() then throws in the page.
void click(QWebEnginePage& page, const QString& selector) {
    run(page, QStringLiteral("document.querySelector(\"%1\").click()").arg(selector));
}

// A missing element is replaced by an empty object, whose textContent is undefined, so the result
// is an empty string. An absent element and an empty one therefore look the same to the caller.
QString text(QWebEnginePage& page, const QString& selector) {
    return run(page, QStringLiteral("(document.querySelector(\"%1\") || {}).textContent || ''")
                         .arg(selector))
        .toString();
}

// The value of the script's last expression comes back. It is empty while the feedback panel is
// absent or hidden, so comparing it with a grade also proves that the panel is showing.
QString feedbackGrade(QWebEnginePage& page) {
    return run(page, "var p = document.getElementById('orva-feedback');"
                     "p && !p.hidden ? p.getAttribute('data-grade') : ''")
        .toString();
}

// This is the address of the main frame: a page opened in a pop-up or an inner frame leaves it
// unchanged, and fileName() drops any query.
QString shownFile(QWebEnginePage& page) {
    return page.url().fileName();
}

} // namespace

// One export and one browser profile serve all the tests, while each test, and each row of its
// data, gets a new page. Qt Test calls init() and cleanup() around every row, so the checks in
// cleanup() also hold for tests that never mention them.
class TestLessonBrowser : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void lessonPageLoadsWithItsFrames();
    void everyTemplateLoads_data();
    void everyTemplateLoads();
    void mediaLoadWhenPlayed();
    void rightChoiceShowsItsFeedbackAndContinueReachesItsPage();
    void answersAreMatchedByTheirRule_data();
    void answersAreMatchedByTheirRule();
    void dragBoardPlacedRight_data();
    void dragBoardPlacedRight();
    void sliderFallsInItsDivision();
    void checkBoxesGradeAndHintsComeOneByOne();
    void popupLinkOpensOverThePage();
    void outlineLinkOpensThePageInTheBody();
    void contentsListsThePartItsAddressNames_data();
    void contentsListsThePartItsAddressNames();
    void nextGoesToTheNextPage();
    void backReturnsToThePageBefore();
    void matchBoardGradesEveryRow_data();
    void matchBoardGradesEveryRow();
    void textSelectAllowsItsSlackWords_data();
    void textSelectAllowsItsSlackWords();
    void essayShowsTheModelAnswer();
    void flashCardsTurnAndMoveOn();
    void hangmanIsWonLetterByLetter();

private:
    QString page(const QString& name) const {
        return m_fixture.lessonFolder() + LessonFixture::fileOf(name);
    }
    // Loads a lesson page as a student opens it and waits until it has drawn itself.
    bool open(const QString& file) {
        // The end of loading and the page's own drawing are separate moments. The script sets
        // data-ready when it is done, so the attribute is polled for up to five seconds, and a
        // page that never gets there makes open() return false.
        if (!loadFile(*m_page, file)) return false;
        return QTest::qWaitFor(
            [&] {
                return run(*m_page, "document.documentElement.getAttribute('data-ready')") ==
                       "true";
            },
            5000);
    }

    LessonFixture m_fixture;
    // The profile holds a plain pointer to this checker, so it is declared before the profile and
    // destroyed after it.
    FileChecker m_checker;
    // A web page must be gone before its profile. Members are destroyed in reverse order, so the
    // profile has to stay declared ahead of m_page.
    std::unique_ptr<QWebEngineProfile> m_profile;
    std::unique_ptr<WebTestPage> m_page;
};

// The book is built and exported once, and the tests then only read the result. If a check here
// fails, Qt Test skips all the test functions instead of running them against half a lesson.
void TestLessonBrowser::initTestCase() {
    LessonFixture::setUpProgram();
    QVERIFY(m_fixture.build(true));
    m_fixture.aim();
    CStatusLog log;
    BookManagerExportHTML::ExportInteractiveLesson(&log, true, true);
    QCOMPARE(log.LogErrCnt, 0);
    LessonFixture::keepOutput(m_fixture.exportRoot, QStringLiteral("lessonbrowser"));

    m_profile = std::make_unique<QWebEngineProfile>();
    // The interceptor sees the requests of every page made from this profile, inner frames
    // included. That is how the tests learn which files a page asked for.
    m_profile->setUrlRequestInterceptor(&m_checker);
    InstallLoadErrorListener(*m_profile);
}

void TestLessonBrowser::init() {
    // The checker outlives the page, so its lists are emptied here. mediaLoadWhenPlayed() relies
    // on this when it expects that the sound has not been asked for yet.
    m_checker.clear();
    // A new page starts with an empty history, which backReturnsToThePageBefore() needs to find
    // its Back button disabled.
    m_page = std::make_unique<WebTestPage>(m_profile.get());
    // The tests start media from script, without a click by a user; with this setting on, the
    // engine would hold such playback back.
    m_page->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
}

// Script errors and failed requests are collected while a test runs and judged here, so a test can
// pass its own checks and still fail. The lists are joined into the message to name the culprits.
void TestLessonBrowser::cleanup() {
    QVERIFY2(m_page->errors.isEmpty(), qPrintable(m_page->errors.join(QLatin1Char('\n'))));
    QVERIFY2(m_checker.failed().isEmpty(), qPrintable(m_checker.failed().join(QLatin1Char('\n'))));
    m_page.reset();
}

void TestLessonBrowser::lessonPageLoadsWithItsFrames() {
    QVERIFY(loadFile(*m_page, m_fixture.lessonFolder() + QStringLiteral("index.html")));
    QCOMPARE(m_page->title(), QString::fromUtf8("Rivers & Deltas – Été α"));
    // The frames asked for their pages and for the shared files beside the lesson.
    QTRY_VERIFY(
        m_checker.asked().contains(m_fixture.lessonFolder() + QStringLiteral("f-body.htm")));
    // The list is copied once the body frame has asked for its page. The navigation and outline
    // frames are looked up in that copy without a further wait.
    const QStringList asked = m_checker.asked();
    for (const char* file : {"f-nav.htm", "outline.htm"})
        QVERIFY(asked.contains(m_fixture.lessonFolder() + QLatin1String(file)));
    // The shared script lies beside the lesson folder, under the export root, so this also shows
    // that the relative path out of the lesson folder resolves.
    QVERIFY(asked.contains(m_fixture.exportRoot + QStringLiteral("/share/orva-lesson.js")));
}

void TestLessonBrowser::everyTemplateLoads_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    // The first value is a page of the fixture's book, the second the kind its template announces.
    // The kind also names the row, so it must not repeat. "Odd" has a type without a template of
    // its own and is expected to show as "unsup".
    const std::pair<const char*, const char*> rows[] = {
        {"Contents", "topics"}, {"Intro", "bookpage"},  {"Tip", "popup"},
        {"Choose", "mc"},       {"Checks", "cb"},       {"Set", "cbset"},
        {"Match", "mp"},        {"Drag", "drag"},       {"Short", "sa"},
        {"Essay", "essay"},     {"Select", "teselect"}, {"Slider", "sliders"},
        {"Movie", "rp"},        {"Cards", "flashcrd"},  {"Hang", "hangman"},
        {"Odd", "unsup"}};
    for (const auto& [name, kind] : rows)
        QTest::newRow(kind) << QString::fromLatin1(name) << QString::fromLatin1(kind);
}

void TestLessonBrowser::everyTemplateLoads() {
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QVERIFY(open(page(name)));
    // The kind is set by the page's script, so this tells the right template from another one that
    // merely loaded.
    QCOMPARE(run(*m_page, "document.documentElement.getAttribute('data-page-kind')").toString(),
             kind);
    QCOMPARE(m_page->title(), name);
}

void TestLessonBrowser::mediaLoadWhenPlayed() {
    QVERIFY(open(page("Intro")));
    const QString lesson = m_fixture.lessonFolder();
    // Loading the page must not fetch the sound; the same file is expected in the list after
    // play() further down.
    QVERIFY(!m_checker.asked().contains(lesson + QStringLiteral("sound.wav")));
    // Each medium is read and decoded once played (a failure shows as a media error).
    for (const char* medium : {"audio", "video"}) {
        // The fixture may have been built without a video; the sound is then the one medium
        // tested.
        if (QLatin1String(medium) == QLatin1String("video") && !m_fixture.hasVideo) continue;
        const QString element =
            QStringLiteral("document.querySelector('%1')").arg(QLatin1String(medium));
        // play() returns a promise. Its rejection is swallowed here so that it does not surface as
        // an unhandled script error; the readyState and error checks below decide instead.
        run(*m_page, element + ".play().catch(function () {})");
        // A readyState of 1 means that the length and format are known, so the file was found and
        // its header understood.
        QTRY_VERIFY(run(*m_page, element + ".readyState >= 1").toBool());
        QVERIFY(run(*m_page, element + ".error === null").toBool());
    }
    QVERIFY(m_checker.asked().contains(lesson + QStringLiteral("sound.wav")));
    // The page's pictures, the slides and the picture the text names in its subfolder.
    QTRY_VERIFY(run(*m_page, "Array.prototype.every.call(document.querySelectorAll('img[src]'),"
                             " function (i) { return i.complete && i.naturalWidth > 0; })")
                    .toBool());
    // The picture wait above needs both of its conditions: an image that failed to load also
    // counts as complete, but its natural width stays 0.
    QVERIFY(m_checker.asked().contains(lesson + QStringLiteral("media/a.png")));
    QCOMPARE(run(*m_page, "document.querySelectorAll('.orva-hotspot').length").toInt(), 1);
}

void TestLessonBrowser::rightChoiceShowsItsFeedbackAndContinueReachesItsPage() {
    QVERIFY(open(page("Choose")));
    click(*m_page, "#orva-choice-2");
    click(*m_page, "#orva-check");
    QCOMPARE(feedbackGrade(*m_page), QStringLiteral("RIGHT"));
    // Two texts are expected together: the one of the chosen answer and the page's general
    // feedback, which the exporter appends to it.
    const QString shown = text(*m_page, ".orva-feedback-text");
    QVERIFY2(shown.contains("Yes, the Nile.") && shown.contains("Rivers vary."), qPrintable(shown));
    QTRY_VERIFY(run(*m_page, "document.querySelector('.orva-feedback-icon').complete && "
                             "document.querySelector('.orva-feedback-icon').naturalWidth > 0")
                    .toBool());
    // Continue follows the target stored with the right answer. Navigation is asynchronous, so the
    // new address is waited for.
    click(*m_page, "#orva-continue");
    QTRY_COMPARE(shownFile(*m_page), LessonFixture::fileOf("Done"));
}

void TestLessonBrowser::answersAreMatchedByTheirRule_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("grade");
    QTest::addColumn<QString>("feedback");
    // The rows try both rules of one page. "Into the DELTA it goes" matches by a word inside it,
    // whatever its case.
    QTest::newRow("contains any, in capitals") << "Into the DELTA it goes"
                                               << "RIGHT"
                                               << "At the sea.";
    // The exact rule ignores spaces at the ends, so " Ocean " matches, while "the ocean" in the
    // next row has an extra word and falls through to the wrong-answer text.
    QTest::newRow("exact") << " Ocean "
                           << "MAYBE"
                           << "Exactly.";
    QTest::newRow("exact, with more words") << "the ocean"
                                            << "WRONG"
                                            << "Think again.";
    QTest::newRow("none") << "a mountain"
                          << "WRONG"
                          << "Think again.";
}

void TestLessonBrowser::answersAreMatchedByTheirRule() {
    QFETCH(QString, answer);
    QFETCH(QString, grade);
    QFETCH(QString, feedback);
    QVERIFY(open(page("Short")));
    // The answer is placed in a single-quoted script string, so the rows must not contain an
    // apostrophe or a backslash.
    run(*m_page, QStringLiteral("document.getElementById('orva-answer').value = '%1'").arg(answer));
    click(*m_page, "#orva-check");
    QCOMPARE(feedbackGrade(*m_page), grade);
    QVERIFY(text(*m_page, ".orva-feedback-text").contains(feedback));
}

void TestLessonBrowser::dragBoardPlacedRight_data() {
    QTest::addColumn<QString>("name");
    // The two lists run in parallel: items[i] is put into boxes[i], and both must have the same
    // length.
    QTest::addColumn<QList<int>>("items"); // in the order placed
    QTest::addColumn<QList<int>>("boxes");
    QTest::addColumn<QString>("grade");
    // Items 1, 2 and 3 go to boxes 1, 2 and 1. The next row differs in item 1 alone, which goes to
    // box 2, and that is enough for WRONG.
    QTest::newRow("categories, right")
        << "Drag" << QList<int>{1, 2, 3} << QList<int>{1, 2, 1} << "RIGHT";
    QTest::newRow("categories, wrong")
        << "Drag" << QList<int>{1, 2, 3} << QList<int>{2, 2, 1} << "WRONG";
    // On this page all items share box 1, so the order of placing is what gets graded: 1, 2, 3 is
    // right and 3, 2, 1 is wrong.
    QTest::newRow("in order") << "Order" << QList<int>{1, 2, 3} << QList<int>{1, 1, 1} << "RIGHT";
    QTest::newRow("out of order") << "Order" << QList<int>{3, 2, 1} << QList<int>{1, 1, 1}
                                  << "WRONG";
}

void TestLessonBrowser::dragBoardPlacedRight() {
    QFETCH(QString, name);
    QFETCH(QList<int>, items);
    QFETCH(QList<int>, boxes);
    QFETCH(QString, grade);
    QVERIFY(open(page(name)));
    for (int i = 0; i < items.size(); ++i) {
        // Placing takes two clicks, the item first to pick it up and then the box that receives
        // it, so the order of these lines matters.
        click(*m_page, QStringLiteral("#orva-item-%1").arg(items[i]));
        click(*m_page, QStringLiteral("#orva-box-%1").arg(boxes[i]));
    }
    click(*m_page, "#orva-check");
    QCOMPARE(feedbackGrade(*m_page), grade);
}

void TestLessonBrowser::sliderFallsInItsDivision() {
    QVERIFY(open(page("Slider")));
    // Setting a value from script fires no event, so the input event is sent by hand; without it
    // the page would not learn of the new position.
    run(*m_page, "var r = document.getElementById('orva-slider-1'); r.value = 45;"
                 "r.dispatchEvent(new Event('input'))");
    QCOMPARE(text(*m_page, ".orva-slider-value"), QStringLiteral("45"));
    click(*m_page, "#orva-check");
    // The value 45 must fall in the second division. The number is checked apart from the feedback
    // text, so a wrong division is told from a wrong text.
    QCOMPARE(run(*m_page, "document.getElementById('orva-feedback').getAttribute('data-division')")
                 .toString(),
             QStringLiteral("2"));
    QVERIFY(text(*m_page, ".orva-feedback-text").contains("Middle."));
    click(*m_page, "#orva-continue");
    QTRY_COMPARE(shownFile(*m_page), LessonFixture::fileOf("Done"));
}

void TestLessonBrowser::checkBoxesGradeAndHintsComeOneByOne() {
    QVERIFY(open(page("Checks")));
    click(*m_page, "#orva-hint");
    QCOMPARE(run(*m_page, "document.querySelectorAll('.orva-hint').length").toInt(), 1);
    click(*m_page, "#orva-hint");
    QCOMPARE(run(*m_page, "document.querySelectorAll('.orva-hint').length").toInt(), 2);
    // The page has two hints. Once both are out, the button has nothing more to give and must be
    // disabled.
    QVERIFY(run(*m_page, "document.getElementById('orva-hint').disabled").toBool());
    click(*m_page, "#orva-cell-1-1");
    click(*m_page, "#orva-check");
    QCOMPARE(feedbackGrade(*m_page), QStringLiteral("WRONG"));
    // The first box stays checked from the attempt before. The second Check must grade the whole
    // board afresh and replace the WRONG already on show.
    click(*m_page, "#orva-cell-2-1");
    click(*m_page, "#orva-cell-2-2");
    click(*m_page, "#orva-check");
    QCOMPARE(feedbackGrade(*m_page), QStringLiteral("RIGHT"));
    QVERIFY(text(*m_page, ".orva-feedback-text").contains("All right."));
}

void TestLessonBrowser::popupLinkOpensOverThePage() {
    QVERIFY(open(page("Intro")));
    // The link is found by its text, since links in the page text carry no id. If none reads
    // "tip", find() gives undefined and the script throws.
    run(*m_page, "Array.prototype.find.call(document.querySelectorAll('.orva-text a'),"
                 " function (a) { return a.textContent === 'tip'; }).click()");
    QTRY_COMPARE(run(*m_page, "document.documentElement.getAttribute('data-popup')").toString(),
                 LessonFixture::fileOf("Tip"));
    // The pop-up is a frame over the page, so the main address must still be that of the page
    // beneath.
    QCOMPARE(shownFile(*m_page), LessonFixture::fileOf("Intro"));
    QTRY_VERIFY(m_checker.asked().contains(page("Tip")));
    // The pop-up's own Close button sends it away.
    QTRY_VERIFY(run(*m_page,
                    "var f = document.querySelector('iframe[name=orva-popup]');"
                    "f.contentDocument && f.contentDocument.getElementById('orva-close') !== null")
                    .toBool());
    // The click happens inside the pop-up's own document. The wait above made sure that the button
    // exists there, because the frame loads on its own time.
    run(*m_page, "document.querySelector('iframe[name=orva-popup]').contentDocument"
                 ".getElementById('orva-close').click()");
    QTRY_VERIFY(run(*m_page, "document.getElementById('orva-popup').hidden").toBool());
    // The hot spot opens it too, and the toolbar's own button.
    click(*m_page, "#orva-hotspot-1");
    QTRY_COMPARE(run(*m_page, "document.documentElement.getAttribute('data-popup')").toString(),
                 LessonFixture::fileOf("Tip"));
}

void TestLessonBrowser::outlineLinkOpensThePageInTheBody() {
    QVERIFY(loadFile(*m_page, m_fixture.lessonFolder() + QStringLiteral("index.html")));
    // This is a piece of script, not a value: it is pasted into the calls below and evaluated anew
    // in each of them.
    const QString outline = "document.querySelector('iframe[name=outline]').contentDocument";
    // The frame's document may be missing or still without links at first, so it is tested before
    // it is used, and more than three links are taken as a drawn outline.
    QTRY_VERIFY(
        run(*m_page, outline + " && " + outline + ".querySelectorAll('a').length > 3").toBool());
    run(*m_page, QStringLiteral("Array.prototype.find.call(%1.querySelectorAll('a'),"
                                " function (a) { return a.textContent === 'Drag'; }).click()")
                     .arg(outline));
    // The outline's links aim at the frame named "body", so the body frame's address changes while
    // index.html stays loaded.
    QTRY_COMPARE(run(*m_page,
                     "document.querySelector('iframe[name=body]').contentWindow.location.pathname"
                     ".split('/').pop()")
                     .toString(),
                 LessonFixture::fileOf("Drag"));
}

void TestLessonBrowser::contentsListsThePartItsAddressNames_data() {
    // What follows the '?' picks the part to list: nothing for the whole lesson, a page's file ID
    // for a Topics page, or a number for a row of the outline tree.
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("firstEntry");
    QTest::newRow("whole lesson") << "contents.htm"
                                  << "Rivers & Deltas"
                                  << "Start";
    // Qt Test calls this function after initTestCase(), so the fixture's book is in place when the
    // ID is made.
    QTest::newRow("a Topics page")
        << "contents.htm?" + BookManagerExportHTML::PageFileID("Chapter") << "Questions"
        << "Choose";
    QTest::newRow("a row of the tree") << "contents.htm?2"
                                       << "Questions"
                                       << "Choose";
    // Row 1 has nothing below it to list, so the whole lesson is expected again, with the same
    // heading and first entry as the first row.
    QTest::newRow("a row without rows below") << "contents.htm?1"
                                              << "Rivers & Deltas"
                                              << "Start";
}

void TestLessonBrowser::contentsListsThePartItsAddressNames() {
    QFETCH(QString, address);
    QFETCH(QString, heading);
    QFETCH(QString, firstEntry);
    QVERIFY(loadFile(*m_page, m_fixture.lessonFolder() + QStringLiteral("index.html")));
    // The address is relative and is resolved against index.html. Setting it on the frame keeps
    // its '?' as the start of a query.
    run(*m_page,
        QStringLiteral("document.querySelector('iframe[name=body]').src = '%1'").arg(address));
    const QString body = "document.querySelector('iframe[name=body]').contentDocument";
    // Until the new document arrives the frame still shows the old one, so the wait is for the
    // mark that the contents page sets. The double negation turns the result into a plain boolean.
    QTRY_VERIFY(run(*m_page, QStringLiteral("var d = %1; !!(d && d.documentElement &&"
                                            " d.documentElement.getAttribute('data-contents'))")
                                 .arg(body))
                    .toBool());
    // For the whole lesson the heading is the full title, which goes on after "Rivers & Deltas",
    // so its beginning is what is compared.
    QVERIFY(run(*m_page, body + ".querySelector('.orva-title').textContent")
                .toString()
                .startsWith(heading));
    QCOMPARE(run(*m_page, body + ".querySelector('.orva-contents-list a').textContent").toString(),
             firstEntry);
}

void TestLessonBrowser::nextGoesToTheNextPage() {
    QVERIFY(open(page("Intro")));
    click(*m_page, "#orva-next");
    QTRY_COMPARE(shownFile(*m_page), LessonFixture::fileOf("Q&A"));
}

void TestLessonBrowser::backReturnsToThePageBefore() {
    QVERIFY(open(page("Intro")));
    QVERIFY(run(*m_page, "document.getElementById('orva-back').disabled").toBool());
    click(*m_page, "#orva-next");
    QTRY_COMPARE(shownFile(*m_page), LessonFixture::fileOf("Q&A"));
    // The address changes before the page has drawn itself. Back may not work until then, so the
    // test waits for data-ready before it clicks.
    QTRY_VERIFY(run(*m_page, "document.documentElement.getAttribute('data-ready')") == "true");
    click(*m_page, "#orva-back");
    QTRY_COMPARE(shownFile(*m_page), LessonFixture::fileOf("Intro"));
}

void TestLessonBrowser::matchBoardGradesEveryRow_data() {
    QTest::addColumn<QStringList>("chosen"); // per item: a category's index, or -1 for none
    QTest::addColumn<QString>("grade");
    QTest::addColumn<QString>("feedback");
    // The third item belongs to no category, so leaving it at -1 is right. The second row gives
    // item 2 category 0 instead of 1, which makes one wrong row.
    QTest::newRow("every row right") << QStringList{"0", "1", "-1"} << "RIGHT"
                                     << "Matched.";
    QTest::newRow("one row wrong") << QStringList{"0", "0", "-1"} << "WRONG"
                                   << "Mismatched.";
}

void TestLessonBrowser::matchBoardGradesEveryRow() {
    QFETCH(QStringList, chosen);
    QFETCH(QString, grade);
    QFETCH(QString, feedback);
    QVERIFY(open(page("Match")));
    // The list counts from 0 and the element ids from 1. The change event is sent by hand because
    // setting a value from script fires none.
    for (int i = 0; i < chosen.size(); ++i)
        run(*m_page, QStringLiteral("var s = document.getElementById('orva-match-%1');"
                                    "s.value = '%2'; s.dispatchEvent(new Event('change'))")
                         .arg(i + 1)
                         .arg(chosen[i]));
    click(*m_page, "#orva-check");
    QCOMPARE(feedbackGrade(*m_page), grade);
    QVERIFY(text(*m_page, ".orva-feedback-text").contains(feedback));
    // The grade alone would not show which rows were judged; the count of marked rows is 0 for the
    // right board and 1 for the other.
    QCOMPARE(run(*m_page, "document.querySelectorAll('.orva-wrong-row').length").toInt(),
             grade == QLatin1String("RIGHT") ? 0 : 1);
}

void TestLessonBrowser::textSelectAllowsItsSlackWords_data() {
    // "The river runs into the sea at last.": "the sea" with one word to spare before it.
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QString>("grade");
    // Words count from 1, so "the sea" is words 5 and 6. Starting at 4 uses up the spare word,
    // starting at 3 is one too many, ending at 7 fails because nothing is spare after the passage,
    // and 6 alone leaves out "the".
    QTest::newRow("the passage") << 5 << 6 << "RIGHT";
    QTest::newRow("one word before it") << 4 << 6 << "RIGHT";
    QTest::newRow("two words before it") << 3 << 6 << "WRONG";
    QTest::newRow("one word after it") << 5 << 7 << "WRONG";
    QTest::newRow("part of it") << 6 << 6 << "WRONG";
}

void TestLessonBrowser::textSelectAllowsItsSlackWords() {
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QString, grade);
    QVERIFY(open(page("Select")));
    click(*m_page, QStringLiteral("#orva-word-%1").arg(first));
    // A passage of one word is chosen with a single click; a longer one takes a click on its first
    // word and one on its last.
    if (last != first) click(*m_page, QStringLiteral("#orva-word-%1").arg(last));
    // Everything between the two clicks must be selected as well: 4 to 6 gives 3 words.
    QCOMPARE(run(*m_page, "document.querySelectorAll('.orva-selected').length").toInt(),
             last - first + 1);
    click(*m_page, "#orva-check");
    QCOMPARE(feedbackGrade(*m_page), grade);
}

void TestLessonBrowser::essayShowsTheModelAnswer() {
    QVERIFY(open(page("Essay")));
    QCOMPARE(run(*m_page, "document.getElementById('orva-answer').value").toString().trimmed(),
             QStringLiteral("Rivers \"flow\""));
    run(*m_page, "document.getElementById('orva-answer').value = 'It runs down.'");
    click(*m_page, "#orva-check");
    // An essay is not judged right or wrong: the grade is INFO whatever was typed, and the model
    // answer is shown for comparison.
    QCOMPARE(feedbackGrade(*m_page), QStringLiteral("INFO"));
    QVERIFY(text(*m_page, ".orva-feedback-text").contains("Compare yours."));
    QCOMPARE(text(*m_page, ".orva-model"), QStringLiteral("Downhill to the sea."));
}

void TestLessonBrowser::flashCardsTurnAndMoveOn() {
    QVERIFY(open(page("Cards")));
    QCOMPARE(text(*m_page, "#orva-card"), QStringLiteral("Longest river?"));
    click(*m_page, "#orva-card-turn");
    QCOMPARE(
        run(*m_page, "document.getElementById('orva-card').getAttribute('data-side')").toString(),
        QStringLiteral("answer"));
    QCOMPARE(text(*m_page, "#orva-card"), QStringLiteral("The Nile"));
    // Next is pressed with the answer side up, and the new card must still begin with its
    // question. It is the last card, so the button is then disabled.
    click(*m_page, "#orva-card-next");
    QCOMPARE(text(*m_page, "#orva-card"), QStringLiteral("Widest river?"));
    QVERIFY(run(*m_page, "document.getElementById('orva-card-next').disabled").toBool());
}

void TestLessonBrowser::hangmanIsWonLetterByLetter() {
    QVERIFY(open(page("Hang")));
    QCOMPARE(text(*m_page, ".orva-topic"), QStringLiteral("Rivers"));
    QCOMPARE(text(*m_page, "#orva-phrase"), QStringLiteral("____"));
    // Z is not in the phrase, so it adds a miss and uncovers nothing.
    click(*m_page, "#orva-letter-Z");
    QCOMPARE(run(*m_page, "document.querySelector('.orva-gallows').getAttribute('data-misses')")
                 .toString(),
             QStringLiteral("1"));
    // Three of the four letters leave "NIL_", and the result must stay empty until the last blank
    // is filled.
    for (const char* letter : {"N", "I", "L"})
        click(*m_page, QStringLiteral("#orva-letter-%1").arg(QLatin1String(letter)));
    QCOMPARE(text(*m_page, "#orva-phrase"), QStringLiteral("NIL_"));
    QVERIFY(text(*m_page, "#orva-result").isEmpty());
    click(*m_page, "#orva-letter-E");
    QCOMPARE(text(*m_page, "#orva-phrase"), QStringLiteral("NILE"));
    QVERIFY(!text(*m_page, "#orva-result").isEmpty());
    // The next phrase: the book's "x < y" reaches the student as text.
    click(*m_page, "#orva-next-phrase");
    // Spaces and signs are shown from the start and only letters are blanked. A '<' taken for
    // markup would have vanished from the text.
    QCOMPARE(text(*m_page, "#orva-phrase"), QStringLiteral("_ < _"));
}

// QTEST_MAIN cannot be used here, because it creates the application before any code of the test
// could register the schemes.
int main(int argc, char** argv) {
    // The browser engine needs its schemes and shared graphics before the application; as
    // root it runs without its sandbox.
    WebSchemes::RegisterWebSchemes();
    // The engine reads this variable when it starts, so it is set before the application and any
    // page exist.
    if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    // Declared after the application, the test is destroyed before it, and takes its page and
    // profile along while the application still exists.
    TestLessonBrowser test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_lessonbrowser.moc"
