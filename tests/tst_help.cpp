// The help system: the page-type descriptor table, directions and their record, the tips
// file and the tips window, the help files of each language with their context numbers,
// the help window and the "?" button.
#include "book/TypeDefsModule.h"
#include "foundation/FileNameModule.h"
#include "foundation/PrefsModule.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "shell/HelpBrowserForm.h"
#include "shell/HelpModule.h"
#include "shell/HelpQuick.h"
#include "shell/TipForm.h"
#include "shell/UC_HelpContextButton.h"
#include "uitext/LanguageOA.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QtTest>

// Makes TextKey storable in a QVariant, which is how QtTest keeps table cells; the nameKey column
// of pageTypeInfo_data and its QFETCH rely on it.
Q_DECLARE_METATYPE(TextKey)

namespace {

// A click on a check box's own box (a click in the middle of a wide box misses it).
void clickCheckBox(QCheckBox* box) {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// The help context numbers the windows and controls of the program open.
const int kContextNumbers[] = {1020, 1021, 1022, 1023, 1030, 1080, 1100, 1500, 1510,
                               1520, 1530, 2015, 2030, 2040, 2141, 3000, 3010};

// Plain joining, with no cleaning of the path: resolveHelpRequests passes names such as
// "pages/deep.html#part2" and compares the result letter by letter. ORVA_FIXTURES must be a string
// literal, since it is pasted to "/help/" at compile time.
QString fixture(const QString& name) {
    return QStringLiteral(ORVA_FIXTURES "/help/") + name;
}

// The media a test page can carry. The two combined values exist to show which help key wins when
// a page has more than one medium.
enum Media { NoMedia, VideoFile, VideoEmbed, Sound, VideoAndSound, Slides, SoundAndHotSpots };

// Builds a page that has just the media asked for; the other fields keep the defaults of
// PageRecord. VideoAndSound and SoundAndHotSpots each pass two of the tests below, so they fill
// two fields.
PageRecord pageWith(Media media, bool ordered = false) {
    PageRecord page;
    page.Ordered = ordered;
    if (media == VideoFile || media == VideoAndSound) page.VideoFile = "clip.mp4";
    if (media == VideoEmbed) page.VideoEmbed = "<iframe></iframe>";
    if (media == Sound || media == VideoAndSound || media == SoundAndHotSpots)
        page.SoundFile = "voice.mp3";
    if (media == Slides) page.SlideCount = 2;
    if (media == SoundAndHotSpots) page.ImageMap.AreaCount = 1;
    return page;
}

// Drops the folder but not an anchor: "pages/deep.html#part2" gives "deep.html#part2". An empty
// path gives an empty name, so a window with no page fails a comparison instead of crashing.
QString fileNameOf(const QString& path) {
    return QFileInfo(path).fileName();
}

} // namespace

// QtTest runs the private slots in the order they are declared. initTestCase runs once, while init
// and cleanup surround each test and, for a test with a _data slot, each of its rows. The help
// code keeps its state in globals and in windows found through Loaded(), so the tests stay
// independent only as long as init and cleanup reset what a test changes.
class TestHelp : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pageTypeInfo_data();
    void pageTypeInfo();
    void unknownStyleFallsBackToBookPage();
    void everyWizardPictureLoads();

    void directionsTextsByKeyIgnoringCase();
    void shownRecordMatchesWholeEntriesOnly();
    void quickHelpShowsHeadingAsCaptionAndBody();
    void pageDirectionsOnlyInOriginalMode();
    void autoDirectionsOncePerVisitAndPerKind();

    void parseTips_data();
    void parseTips();
    void tipWindowCyclesThroughTipsInOrder();
    void tipWindowShowsAmpersandAndEntitiesAsWritten();
    void tipWindowReportsMissingFile();

    void helpFilesFollowLanguage_data();
    void helpFilesFollowLanguage();
    void helpMapParsesNumbersTopicsAndAnchors();
    void resolveHelpRequests_data();
    void resolveHelpRequests();
    void everyContextNumberOpensAnExistingPage_data();
    void everyContextNumberOpensAnExistingPage();
    void helpPageLinksAllResolve();

    void helpWindowOpensTopicAndFollowsLinks();
    void helpWindowReportsMissingPage();
    void goHelpChoosesContentsDirectionsOrWindowContext();
    void helpButtonIdAndClick();

private:
    // Web addresses the program asked to open since the last init. The opener set in initTestCase
    // adds to it in place of starting a browser.
    QStringList m_openedUrls;
};

// Sets what holds for the whole run. The application path comes first, so that the language file
// is looked for in the source folder. If loading it fails, QtTest runs none of the tests, which
// would otherwise compare texts that were never loaded.
void TestHelp::initTestCase() {
    FileNameModule::SetAppPath(QStringLiteral(ORVA_SOURCE_DIR));
    LanguageName = QStringLiteral("EnglishUS");
    QVERIFY(LanguageOA::LoadLanguageFile(FileNameModule::DataFile("Language-EnglishUS.txt")));
    // Returning true reports the address as opened. The lambda holds a pointer to this object,
    // which QTEST_MAIN keeps alive until the tests have finished.
    WinAPI::SetUrlOpener([this](const QUrl& url) {
        m_openedUrls << url.toString();
        return true;
    });
}

// Brings the globals back to a known start before each test or row. LanguageName needs it because
// several tests switch to Dutch; the texts loaded in initTestCase are not loaded again here. A new
// global that a test changes belongs in this list.
void TestHelp::init() {
    LanguageName = QStringLiteral("EnglishUS");
    DisplayMode = 0;
    gDirectionsShown.clear();
    gDirectionsShownOnVisit = false;
    gQuickHelpAuto = true;
    gPrefs = PrefsRecord();
    gBook = BookRecord();
    gCurrentPage = PageRecord();
    m_openedUrls.clear();
    // Each message box gets its default answer, so a test need not wait for a person. The list of
    // shown boxes is emptied next, because helpWindowReportsMissingPage demands that it stay
    // empty.
    WinAPI::SetBoxResponder([](const WinAPI::BoxRequest& r) { return r.defaultAnswer; });
    WinAPI::ClearShownBoxes();
    // An empty hook takes away one left by an earlier test. Without a hook the tests count on the
    // student view: GoHelp then shows directions for a loaded book.
    HelpModule::SetStudentModeHook({});
}

// QtTest calls this after a failed test too, so a window left open by a broken check does not
// reach the next one. Loaded() may be null here, and deleting null does nothing.
void TestHelp::cleanup() {
    delete HelpQuick::Loaded();
    delete HelpBrowserForm::Loaded();
    WinAPI::SetBoxResponder({});
}

// One row for each kind of page, with the picture, name and directions key it must give. The media
// column is an int because the Media enum is not declared as a meta-type; pageTypeInfo casts it
// back.
void TestHelp::pageTypeInfo_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("style");
    QTest::addColumn<int>("media");
    QTest::addColumn<bool>("ordered");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<TextKey>("nameKey");
    QTest::addColumn<QString>("helpKey");

    // The casts give each cell exactly the type of its column, which QtTest demands: a bare Media
    // value or a string literal is not what the columns were declared with.
    auto row = [](const char* name, const char* type, const char* style, Media media, bool ordered,
                  const char* picture, TextKey key, const char* helpKey) {
        QTest::newRow(name) << QString(type) << QString(style) << int(media) << ordered
                            << QString(picture) << key << QString(helpKey);
    };
    row("check boxes", "Multiple Choice", "Check Boxes", NoMedia, false, "wizCHECKBOX.jpg",
        TextKey::PT_CheckBoxes, "checkbox");
    row("radio buttons", "Multiple Choice", "Radio Buttons", NoMedia, false, "wizRADIO.jpg",
        TextKey::PT_RadioButtons, "radiobutton");
    row("check boxes set", "Multiple Choice", "Check Boxes Set", NoMedia, false, "wizCHECKBOX.jpg",
        TextKey::PT_CheckBoxesSet, "checkboxset");
    row("choose buttons", "Multiple Choice", "Choose Buttons", NoMedia, false, "wizBUTTON.jpg",
        TextKey::PT_Buttons, "choice");
    row("choose list", "Multiple Choice", "Choose List", NoMedia, false, "wizCHOICE.jpg",
        TextKey::PT_ChoiceList, "choice");
    row("choose multibuttons", "Multiple Choice", "Choose MultiButtons", NoMedia, false,
        "wizCHOICESET.jpg", TextKey::PT_ChoiceSet, "multichoice");
    // Type and style in other letter cases must reach the same row as "Choose List" above.
    row("type and style ignore case", "multiple choice", "CHOOSE list", NoMedia, false,
        "wizCHOICE.jpg", TextKey::PT_ChoiceList, "choice");
    row("essay", "Text Entry", "Text Essay", NoMedia, false, "wizESSAY.jpg", TextKey::PT_Essay,
        "essay");
    row("short answer", "Text Entry", "Text Short Answer", NoMedia, false, "wizSHORT.jpg",
        TextKey::PT_ShortAnswer, "short");
    row("select", "Text Entry", "Text Select", NoMedia, false, "wizSELECT.jpg", TextKey::PT_Select,
        "select");
    row("drag, order does not matter", "Prioritize", "PDrag", NoMedia, false, "wizDRAG.jpg",
        TextKey::PT_DragBox, "dragdrop");
    // The same style as the row above; the Ordered flag alone moves the key from "dragdrop" to
    // "order". POrder below gives "order" without the flag.
    row("drag, order matters", "Prioritize", "PDrag", NoMedia, true, "wizDRAG.jpg",
        TextKey::PT_DragBox, "order");
    row("order", "Prioritize", "POrder", NoMedia, false, "wizDRAG.jpg", TextKey::PT_DragBox,
        "order");
    row("match", "Prioritize", "PMatch", NoMedia, false, "wizMATCH.jpg", TextKey::PT_DrawLine,
        "match");
    row("topics, any style", "Topics", "0", NoMedia, false, "wizTOPICS.jpg", TextKey::PT_TOC,
        "topic");
    row("real player", "RealPlayer", "", NoMedia, false, "wizRP.gif", TextKey::PT_RealPlayer,
        "video");
    row("slider", "Slider", "Percent", NoMedia, false, "wizSLIDER.jpg", TextKey::PT_Sliders,
        "slider");
    row("pop-up info", "Pop-up page", "INFO", NoMedia, false, "wizPOPINFO.jpg", TextKey::PT_Popup,
        "popup");
    row("pop-up right", "Pop-up page", "right", NoMedia, false, "wizPOPRIGHT.jpg",
        TextKey::PT_Popup, "popup");
    row("pop-up wrong", "Pop-up page", "WRONG", NoMedia, false, "wizPOPWRONG.jpg",
        TextKey::PT_Popup, "popup");
    row("pop-up maybe", "Pop-up page", "MAYBE", NoMedia, false, "wizPOPMAYBE.jpg",
        TextKey::PT_Popup, "popup");
    // A pop-up with an empty style falls back to the picture of INFO.
    row("pop-up without grade", "Pop-up page", "", NoMedia, false, "wizPOPINFO.jpg",
        TextKey::PT_Popup, "popup");
    // The game keys are expected in capitals, unlike the others. QCOMPARE heeds case, so these
    // rows fix the spelling, while DirectionsText finds a key in either case.
    row("hangman", "GAME", "HANGMAN", NoMedia, false, "wizHANGMAN.gif", TextKey::PT_Hangman,
        "HANGMAN");
    row("flash cards", "GAME", "FLASHCARD", NoMedia, false, "wizFLASHCARD.jpg",
        TextKey::PT_FlashCards, "FLASHCARDS");
    row("book page", "Book Page", "", NoMedia, false, "wizBOOKPAGE.jpg", TextKey::PT_BookPage,
        "page");
    // From here on the style is empty and the media decide the key. Either kind of video gives
    // "video".
    row("book page, video file", "Book Page", "", VideoFile, false, "wizBOOKPAGE.jpg",
        TextKey::PT_BookPage, "video");
    row("book page, embedded video", "Book Page", "", VideoEmbed, false, "wizBOOKPAGE.jpg",
        TextKey::PT_BookPage, "video");
    row("book page, sound", "Book Page", "", Sound, false, "wizBOOKPAGE.jpg", TextKey::PT_BookPage,
        "sound");
    // Both media are present and sound wins, so sound has to be tested before video.
    row("book page, video and sound", "Book Page", "", VideoAndSound, false, "wizBOOKPAGE.jpg",
        TextKey::PT_BookPage, "sound");
    row("book page, slides", "Book Page", "", Slides, false, "wizBOOKPAGE.jpg",
        TextKey::PT_BookPage, "slide");
    // Hot spots win over sound: one area in the image map is enough to turn "sound" into "map".
    row("book page, sound and hot spots", "Book Page", "", SoundAndHotSpots, false,
        "wizBOOKPAGE.jpg", TextKey::PT_BookPage, "map");
}

// Asks for the same row in two ways, through the output strings of GetPageTypeInfo and through the
// record of DescribePageType, so that the two cannot drift apart.
void TestHelp::pageTypeInfo() {
    QFETCH(QString, type);
    QFETCH(QString, style);
    QFETCH(int, media);
    QFETCH(bool, ordered);
    QFETCH(QString, picture);
    QFETCH(TextKey, nameKey);
    QFETCH(QString, helpKey);

    QString gotPicture, gotName, gotHelpKey;
    HelpModule::GetPageTypeInfo(pageWith(Media(media), ordered), type, style, gotPicture, gotName,
                                gotHelpKey);
    QCOMPARE(gotPicture, picture);
    QCOMPARE(gotHelpKey, helpKey);
    // Without this check a key missing from the language file could pass, as an empty name would
    // equal an empty text.
    QVERIFY(!gotName.isEmpty());
    QCOMPARE(gotName, LanguageOA::Text(nameKey));
    const HelpModule::PageTypeInfo info =
        HelpModule::DescribePageType(pageWith(Media(media), ordered), type, style);
    QVERIFY(info.NameKey.has_value());
    QCOMPARE(*info.NameKey, nameKey);
}

// A style the table does not know still gives a usable result: the Book Page picture and key, and
// a name made of type, blank and style. NameKey stays empty because that name is not a text of the
// language file.
void TestHelp::unknownStyleFallsBackToBookPage() {
    const HelpModule::PageTypeInfo info =
        HelpModule::DescribePageType(PageRecord(), "Multiple Choice", "Spinning Wheel");
    QCOMPARE(info.Picture, QString("wizBOOKPAGE.jpg"));
    QCOMPARE(info.DisplayName, QString("Multiple Choice Spinning Wheel"));
    QCOMPARE(info.HelpKey, QString("page"));
    QVERIFY(!info.NameKey.has_value());
    // A Book Page's media rules belong to its own row, not to the fallback.
    QCOMPARE(HelpModule::DescribePageType(pageWith(Sound), "URL", "").HelpKey, QString("page"));
}

void TestHelp::everyWizardPictureLoads() {
    const QStringList names = HelpModule::WizardPictureNames();
    // The 20 names match the 20 different pictures in pageTypeInfo_data; several rows share one,
    // such as wizDRAG.jpg. Adding a picture to the program means changing this number.
    QCOMPARE(names.size(), 20);
    for (const QString& name : names) {
        // Copies of a QPixmap share one cacheKey, while a picture read from disk again would get a
        // new one. Equal keys therefore prove that the second request was served from memory.
        const QPixmap picture = HelpModule::GetWizardPicture(name);
        QVERIFY2(!picture.isNull(), qPrintable(name));
        // Kept for the run: the second request gives the same picture without reading.
        QCOMPARE(HelpModule::GetWizardPicture(name).cacheKey(), picture.cacheKey());
    }
    // An unknown name gives a null picture and no failure, so callers can test it with isNull.
    QVERIFY(HelpModule::GetWizardPicture("wizNOSUCH.jpg").isNull());
}

// Follows the keys of the descriptor table into the language texts. Small and capital letters both
// work, as "multichoice" and "HANGMAN" show, and a key that is not known gives an empty text.
void TestHelp::directionsTextsByKeyIgnoringCase() {
    QCOMPARE(HelpModule::DirectionsText("multichoice"),
             LanguageOA::Text(TextKey::HelpStudentMultichoice));
    QCOMPARE(HelpModule::DirectionsText("HANGMAN"), LanguageOA::Text(TextKey::HelpStudentHangman));
    QCOMPARE(HelpModule::DirectionsText("FLASHCARDS"),
             LanguageOA::Text(TextKey::HelpStudentFlashcards));
    // The heading tags matter: the quick help window takes its caption from the text between them.
    QVERIFY(HelpModule::DirectionsText("page").contains("<h2>"));
    QCOMPARE(HelpModule::DirectionsText("nothing"), QString());
    // Every help key the descriptor table gives has directions.
    for (const char* key :
         {"checkbox", "radiobutton", "checkboxset", "choice", "multichoice", "essay",
          "short",    "select",      "dragdrop",    "order",  "match",       "topic",
          "page",     "video",       "sound",       "slide",  "map",         "slider",
          "popup",    "HANGMAN",     "FLASHCARDS"})
        QVERIFY2(HelpModule::DirectionsKey(key).has_value(), key);
}

// The record is one string of keys, each ended by CR LF. Recording a key twice leaves one entry.
void TestHelp::shownRecordMatchesWholeEntriesOnly() {
    HelpModule::RecordDirectionsShown("multichoice");
    HelpModule::RecordDirectionsShown("multichoice");
    QCOMPARE(gDirectionsShown, QString("multichoice\r\n"));
    QVERIFY(HelpModule::DirectionsWereShown("multichoice"));
    // "choice" is the tail of "multichoice", so a plain search in "multichoice\r\n" would find it
    // and the directions of choice pages would never appear. The match has to cover a whole entry.
    QVERIFY(!HelpModule::DirectionsWereShown("choice"));
    QVERIFY(!HelpModule::DirectionsWereShown(""));
    // "topic" counts as shown although nothing recorded it; this agrees with Topics pages not
    // opening directions by themselves.
    QVERIFY(HelpModule::DirectionsWereShown("topic"));
    HelpModule::RecordDirectionsShown("choice");
    QVERIFY(HelpModule::DirectionsWereShown("choice"));
}

// Covers the window from the key to the layout. The "Choice" passed in has a capital, so the
// lookup must ignore case here too.
void TestHelp::quickHelpShowsHeadingAsCaptionAndBody() {
    gPrefs.ShowQuickHelp = true;
    HelpModule::ShowQuickHelp("Choice");
    HelpQuick* quick = HelpQuick::Loaded();
    QVERIFY(quick && quick->isVisible());
    const QString text = LanguageOA::Text(TextKey::HelpStudentChoice);
    const QString heading = Strings::TextBetween(text, "<h2>", "</h2>");
    QVERIFY(!heading.isEmpty());
    // The heading moves from the text to the caption, so the body must no longer contain it. The
    // expected caption has no blank after the colon.
    QCOMPARE(quick->windowTitle(), "Help :" + heading);
    QVERIFY(!quick->htmlhelp->toPlainText().contains(heading));
    QVERIFY(!quick->htmlhelp->toPlainText().isEmpty());
    QVERIFY(quick->chkShowDirections->isChecked());

    // Clearing the box and OK stops the automatic directions and closes the window.
    clickCheckBox(quick->chkShowDirections);
    // The check box is cleared first and OK clicked second; the test looks at gQuickHelpAuto once
    // OK has been pressed.
    QTest::mouseClick(quick->cmdOK, Qt::LeftButton);
    QVERIFY(!gQuickHelpAuto);
    QVERIFY(!quick->isVisible());

    // The window's layout: OK above the bottom, not left of the check box, the text above.
    HelpModule::ShowQuickHelp("page");
    // The pointer is fetched again because the closed window need not be the one that now shows
    // the "page" text.
    quick = HelpQuick::Loaded();
    quick->resize(200, 200);
    // QRect's bottom() is the last row inside the rectangle, hence the extra 1. In a window 200
    // high the button must end at row 195, which leaves 4 rows free below it.
    QCOMPARE(quick->cmdOK->geometry().bottom(), quick->height() - 4 - 1);
    QVERIFY(quick->cmdOK->x() >= quick->chkShowDirections->geometry().right() + 10);
    QCOMPARE(quick->chkShowDirections->y(), quick->cmdOK->y());
    // bottom() + 1 is the first row under the text, so the text ends exactly where the button
    // begins, with no gap and no overlap. The next check demands equal margins left and right.
    QCOMPARE(quick->htmlhelp->geometry().bottom() + 1, quick->cmdOK->y());
    QCOMPARE(quick->htmlhelp->width(), quick->width() - 2 * quick->htmlhelp->x());
}

// In display mode 3 the call must neither open a window nor touch the record; otherwise the
// directions would count as shown without having been seen. In mode 0 the same page does both.
void TestHelp::pageDirectionsOnlyInOriginalMode() {
    PageRecord page;
    page.Type = "Multiple Choice";
    page.Style = "Radio Buttons";
    DisplayMode = 3;
    HelpModule::ShowPageDirections(page);
    QVERIFY(!HelpQuick::Loaded());
    QVERIFY(gDirectionsShown.isEmpty());

    DisplayMode = 0;
    HelpModule::ShowPageDirections(page);
    QVERIFY(HelpQuick::Loaded() && HelpQuick::Loaded()->isVisible());
    QCOMPARE(gDirectionsShown, QString("radiobutton\r\n"));
}

// Two separate guards are at work: the flag gDirectionsShownOnVisit for the present visit, and the
// record of keys for kinds of page seen earlier. The steps lift one guard at a time to show that
// the other still holds.
void TestHelp::autoDirectionsOncePerVisitAndPerKind() {
    gBook.Loaded = true;
    gCurrentPage.Type = "Multiple Choice";
    gCurrentPage.Style = "Choose MultiButtons";

    HelpModule::AutoShowDirections();
    QVERIFY(HelpQuick::Loaded());
    QVERIFY(gDirectionsShownOnVisit);
    QVERIFY(HelpModule::DirectionsWereShown("multichoice"));
    // Deleting the window makes Loaded() null again, so a later non-null result can only mean that
    // a new window was opened.
    delete HelpQuick::Loaded();

    // The same visit, and a later visit to the same kind of page, show nothing more.
    HelpModule::AutoShowDirections();
    QVERIFY(!HelpQuick::Loaded());
    // With the visit flag cleared, the entry "multichoice" in the record is what keeps the window
    // shut.
    HelpModule::ClearDirectionsShownOnVisit();
    HelpModule::AutoShowDirections();
    QVERIFY(!HelpQuick::Loaded());

    // A "choice" page after a "multichoice" page still shows its own directions.
    gCurrentPage.Style = "Choose List";
    HelpModule::ClearDirectionsShownOnVisit();
    HelpModule::AutoShowDirections();
    QVERIFY(HelpQuick::Loaded());
    delete HelpQuick::Loaded();

    // Topics pages never open directions by themselves; nor does authoring.
    gCurrentPage.Type = "Topics";
    HelpModule::ClearDirectionsShownOnVisit();
    HelpModule::AutoShowDirections();
    QVERIFY(!HelpQuick::Loaded());
    gCurrentPage.Type = "Slider";
    // Returning false stands for authoring. "slider" has not been recorded in this test, so the
    // record is not what holds the directions back.
    HelpModule::SetStudentModeHook([] { return false; });
    HelpModule::AutoShowDirections();
    QVERIFY(!HelpQuick::Loaded());
    // The student view is restored before automatic help is switched off, so that authoring cannot
    // be the reason why no window opens.
    HelpModule::SetStudentModeHook({});
    gQuickHelpAuto = false;
    HelpModule::AutoShowDirections();
    QVERIFY(!HelpQuick::Loaded());
}

// Texts with the tips expected from them. Entities stay as written in the list: "&amp;" is not
// turned into "&" by the parser.
void TestHelp::parseTips_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("tips");

    QTest::newRow("markers, tags and line breaks")
        << Strings::ReadTextFile(fixture("tips-markers.html"))
        << QStringList{"Intro", "First &amp; one more", "Second"};
    // The tag in front of the first marker leaves no text and so gives no empty first tip.
    QTest::newRow("file beginning with a tag")
        << "<html><!--TIP-->One<!--TIP-->Two</html>" << QStringList{"One", "Two"};
    // The line break and tab after the marker go, and the run of blanks shrinks to one:
    // "\r\n\tIndented   tip\r\n" becomes "Indented tip".
    QTest::newRow("tip on the line after its marker")
        << "<ul>\r\n<li><!--TIP-->\r\n\tIndented   tip\r\n</li>" << QStringList{"Indented tip"};
    // What remains between or after the markers is white space and a tag, so neither part may
    // become a blank tip.
    QTest::newRow("line break alone is no tip")
        << "<p><!--TIP-->\r\n<!--TIP-->  <b>" << QStringList{};
    QTest::newRow("empty text") << "" << QStringList{};
}

void TestHelp::parseTips() {
    QFETCH(QString, text);
    QFETCH(QStringList, tips);
    QCOMPARE(TipForm::ParseTips(text), tips);
}

// The window may begin at any tip, so the test takes the first number as given and counts on from
// there. Creating the form, without showing it, already loads the tips and sets gPrefs.TipsShown.
void TestHelp::tipWindowCyclesThroughTipsInOrder() {
    gPrefs.ShowTipsAtStartup = true;
    TipForm form;
    QVERIFY(gPrefs.TipsShown);
    QVERIFY(form.chkLoadTipsAtStartup->isChecked());
    const QStringList tips = form.Tips();
    QVERIFY(tips.size() >= 3);
    QCOMPARE(tips, TipForm::ParseTips(Strings::ReadTextFile(HelpModule::TipsFilePath())));

    // CurrentTip counts from 1 and the list from 0, hence the "first - 1" used as index.
    const int first = form.CurrentTip();
    QVERIFY(first >= 1 && first <= tips.size());
    QCOMPARE(form.lblTipText->text(), tips.at(first - 1));
    for (int step = 1; step <= tips.size(); ++step) {
        QTest::mouseClick(form.cmdNextTip, Qt::LeftButton);
        // Steps around the list and back to 1 after the last tip. With 5 tips and a start at 5,
        // step 1 gives (5 - 1 + 1) % 5 + 1 = 1. The loop makes one full round, so it ends on the
        // tip it began with.
        const int expected = (first - 1 + step) % tips.size() + 1;
        QCOMPARE(form.CurrentTip(), expected);
        QCOMPARE(form.lblTipText->text(), tips.at(expected - 1));
    }

    // The setting changes with the click itself; no OK or closing is needed.
    clickCheckBox(form.chkLoadTipsAtStartup);
    QVERIFY(!gPrefs.ShowTipsAtStartup);

    // "View all" opens the tips page of the help and closes the window.
    form.show();
    // The form lives on the stack and may be read after it closes. Its list must be empty by then,
    // so closing the window also drops the tips.
    QTest::mouseClick(form.cmdViewAllTips, Qt::LeftButton);
    QVERIFY(!form.isVisible());
    QVERIFY(form.Tips().isEmpty());
    QVERIFY(HelpBrowserForm::Loaded());
    QCOMPARE(fileNameOf(HelpBrowserForm::Loaded()->CurrentPage()), QString("tips.html"));
}

// One fixture must show a real ampersand and the other the letters "&amp;". The plain text format
// matters for the second: a label left to detect its format may treat a tip as rich text and alter
// it.
void TestHelp::tipWindowShowsAmpersandAndEntitiesAsWritten() {
    TipForm form;
    form.LoadTips(fixture("tips-ampersand.html"));
    QCOMPARE(form.lblTipText->text(), QString("Cut & paste a page with the Edit menu."));
    QCOMPARE(form.lblTipText->textFormat(), Qt::PlainText);
    form.LoadTips(fixture("tips-markers.html"));
    QVERIFY(form.Tips().contains("First &amp; one more"));
    // The starting tip can be any of them, so the loop clicks on until the wanted one shows, at
    // most once around the list. If it never turns up, the comparison after the loop fails.
    for (int i = 0; i < form.Tips().size() && form.lblTipText->text() != "First &amp; one more";
         ++i)
        QTest::mouseClick(form.cmdNextTip, Qt::LeftButton);
    QCOMPARE(form.lblTipText->text(), QString("First &amp; one more"));
}

// The constructor has already loaded the normal tips, so a failed LoadTips must also drop those:
// the path appears in the message, CurrentTip is 0, meaning no tip, and Next changes nothing.
void TestHelp::tipWindowReportsMissingFile() {
    TipForm form;
    const QString missing = fixture("no-such-tips.html");
    form.LoadTips(missing);
    const QString report = Strings::PrintF(LanguageOA::Text(TextKey::TipFileMissing), missing);
    QCOMPARE(form.lblTipText->text(), report);
    QVERIFY(report.contains(missing));
    QTest::mouseClick(form.cmdNextTip, Qt::LeftButton);
    QCOMPARE(form.lblTipText->text(), report);
    QCOMPARE(form.CurrentTip(), 0);
}

// The English names do not follow the "Help-" and "tips-" pattern of the Dutch ones. The row in
// lower case expects the same spelling as the row before it, because a file system may tell
// "nederlands" from "Nederlands".
void TestHelp::helpFilesFollowLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("helpFile");
    QTest::addColumn<QString>("tipsFile");
    QTest::newRow("English") << "EnglishUS"
                             << "ORVAAuthorHelp.map"
                             << "tips.html";
    QTest::newRow("Dutch") << "Nederlands"
                           << "Help-Nederlands.map"
                           << "tips-Nederlands.html";
    QTest::newRow("Dutch in lower case") << "nederlands"
                                         << "Help-Nederlands.map"
                                         << "tips-Nederlands.html";
}

void TestHelp::helpFilesFollowLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, helpFile);
    QFETCH(QString, tipsFile);
    // Changing the name is enough: both paths are worked out at the time of the call, with no
    // language file loaded.
    LanguageName = language;
    const QString help = HelpModule::HelpFilePath();
    const QString tips = HelpModule::TipsFilePath();
    QCOMPARE(fileNameOf(help), helpFile);
    QCOMPARE(fileNameOf(tips), tipsFile);
    QCOMPARE(QFileInfo(help).absolutePath(), QDir(FileNameModule::HelpFolder()).absolutePath());
    QVERIFY(QFileInfo(help).isFile());
    QVERIFY(QFileInfo(tips).isFile());
    // A tips file that exists but has no usable markers would leave the tips window empty, so it
    // is parsed as well.
    QVERIFY(!TipForm::ParseTips(Strings::ReadTextFile(tips)).isEmpty());
}

// Reads a small map with both kinds of entry. An unknown number gives an empty page, while an
// unknown topic comes back as itself, because a topic is already the name of a page.
void TestHelp::helpMapParsesNumbersTopicsAndAnchors() {
    const HelpModule::HelpMap map = HelpModule::ReadHelpMap(fixture("small.map"));
    QCOMPARE(map.PageForContext(1030), QString("welcome.html"));
    QCOMPARE(map.PageForContext(42), QString("pages/deep.html#part2"));
    QCOMPARE(map.PageForContext(7), QString()); // an empty page is no entry
    QCOMPARE(map.PageForContext(99), QString());
    QCOMPARE(map.PageForTopic("FAQIndex.html"), QString("answers.html"));
    QCOMPARE(map.PageForTopic("other.html"), QString("other.html"));
    // The entries for 1030 and 42 count; the one for 7, having no page, was not stored.
    QCOMPARE(map.Contexts.size(), 2);
    QCOMPARE(map.Topics.size(), 1);
}

// Uses the same small.map as the test above. Where the map gives an empty page for an unknown
// number, ResolveHelpPage goes on to the contents page, so a request always has something to show.
void TestHelp::resolveHelpRequests_data() {
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("page");
    QTest::newRow("empty") << ""
                           << "introduction.html";
    QTest::newRow("zero") << "0"
                          << "introduction.html";
    QTest::newRow("context number") << "1030"
                                    << "welcome.html";
    // The blanks around the number are ignored, and the anchor stays on the resulting path.
    QTest::newRow("context number with blanks") << " 42 "
                                                << "pages/deep.html#part2";
    QTest::newRow("unknown context number") << "31337"
                                            << "introduction.html";
    // The lookup of topics ignores case: the test above finds the same page as "FAQIndex.html".
    QTest::newRow("mapped topic") << "faqindex.html"
                                  << "answers.html";
    QTest::newRow("plain topic") << "Guide_01_Welcome.html"
                                 << "Guide_01_Welcome.html";
}

// Whole paths are compared, so this also shows that pages are taken from the folder of the map
// file.
void TestHelp::resolveHelpRequests() {
    QFETCH(QString, topic);
    QFETCH(QString, page);
    const QString helpFile = fixture("small.map");
    QCOMPARE(HelpModule::ResolveHelpPage(helpFile, topic), fixture(page));
}

void TestHelp::everyContextNumberOpensAnExistingPage_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "EnglishUS";
    QTest::newRow("Dutch") << "Nederlands";
}

// Runs the context numbers listed at the top against the real map of each language. The language
// must be set before HelpFilePath is called, since the path depends on it.
void TestHelp::everyContextNumberOpensAnExistingPage() {
    QFETCH(QString, language);
    LanguageName = language;
    const QString helpFile = HelpModule::HelpFilePath();
    const HelpModule::HelpMap map = HelpModule::ReadHelpMap(helpFile);
    const QString contents = HelpModule::ResolveHelpPage(helpFile, "");
    QVERIFY(QFileInfo(contents).isFile());
    for (int context : kContextNumbers) {
        QVERIFY2(!map.PageForContext(context).isEmpty(), qPrintable(QString::number(context)));
        // An entry with an anchor would fail the check below, because ResolveHelpPage keeps
        // "#part2" on the path and no file has that name.
        const QString page = HelpModule::ResolveHelpPage(helpFile, QString::number(context));
        QVERIFY2(QFileInfo(page).isFile(), qPrintable(page));
        // The contents page exists and is the fallback, so a file check by itself would accept it.
        // A number must lead to a page of its own.
        QVERIFY2(page != contents, qPrintable(QString::number(context)));
    }
    for (const char* topic : {HelpModule::kContentsTopic, HelpModule::kFAQTopic,
                              HelpModule::kManualTopic, HelpModule::kTipsTopic}) {
        const QString page = HelpModule::ResolveHelpPage(helpFile, topic);
        QVERIFY2(QFileInfo(page).isFile(), qPrintable(page));
    }
}

void TestHelp::helpPageLinksAllResolve() {
    // The capture stops at "#": href="guide.html#top" gives "guide.html". A link within the page,
    // such as href="#top", has nothing before the sign and is not matched.
    static const QRegularExpression href(QStringLiteral("href=\"([^\"#:]+)[^\"]*\""));
    const QDir folder(FileNameModule::HelpFolder());
    const QStringList pages = folder.entryList({"*.html"}, QDir::Files);
    // Guards against a wrong or empty folder, where the loop would have nothing to check and the
    // test would pass.
    QVERIFY(pages.size() > 20);
    for (const QString& page : pages) {
        const QString text = Strings::ReadTextFile(folder.filePath(page));
        QVERIFY2(text.contains("<title>"), qPrintable(page));
        for (auto match = href.globalMatch(text); match.hasNext();) {
            const QString target = match.next().captured(1);
            QVERIFY2(QFileInfo(folder.filePath(target)).isFile(),
                     qPrintable(page + " links to " + target));
        }
    }
}

// Walks one help window through several requests; the order matters, since each step starts from
// the page that the step before it left open.
void TestHelp::helpWindowOpensTopicAndFollowsLinks() {
    HelpModule::ShowHelpContextID(1030);
    HelpBrowserForm* help = HelpBrowserForm::Loaded();
    QVERIFY(help && help->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(help));
    QCOMPARE(fileNameOf(help->CurrentPage()), QString("welcome.html"));
    QCOMPARE(help->windowTitle(),
             LanguageOA::Text(TextKey::HelpCaption) + " - Starting ORVA Author");
    QVERIFY(help->browser->toPlainText().contains("welcome window"));

    // The same window shows the next request; a relative link opens a page beside it.
    HelpModule::ShowFAQ();
    // The address must be the same: a second request reuses the open window and does not create
    // another.
    QCOMPARE(HelpBrowserForm::Loaded(), help);
    QCOMPARE(fileNameOf(help->CurrentPage()), QString("faqindex.html"));
    // Sending the signal by hand does what a click on a link does, without having to find the link
    // on the screen. The slot runs before the next line, so the page can be checked at once.
    emit help->browser->anchorClicked(QUrl("navigator-linkcheck.html"));
    QCOMPARE(fileNameOf(help->CurrentPage()), QString("navigator-linkcheck.html"));
    QVERIFY(help->cmdBack->isEnabled());
    // Going back returns to the page from ShowFAQ, which shows that following a link keeps the
    // page it came from.
    QTest::mouseClick(help->cmdBack, Qt::LeftButton);
    QCOMPARE(fileNameOf(help->CurrentPage()), QString("faqindex.html"));

    // A web address goes to the desktop's browser, and the page stays.
    emit help->browser->anchorClicked(QUrl("https://example.org/lessons"));
    QCOMPARE(m_openedUrls, QStringList{"https://example.org/lessons"});
    QCOMPARE(fileNameOf(help->CurrentPage()), QString("faqindex.html"));

    QTest::mouseClick(help->cmdContents, Qt::LeftButton);
    QCOMPARE(fileNameOf(help->CurrentPage()), QString("introduction.html"));

    // In Dutch the contents and the tips are the Dutch pages.
    LanguageName = "Nederlands";
    // The window is still the one opened in English, so the language must be read at each request
    // and not kept from when the window was made.
    HelpModule::ShowHelpContents();
    QCOMPARE(fileNameOf(help->CurrentPage()), QString("introductie-Nederlands.html"));
    HelpModule::ShowAllTips();
    QCOMPARE(fileNameOf(help->CurrentPage()), QString("tips-Nederlands.html"));
}

// A page that cannot be read still opens the window. The error text and the file name stand in the
// page itself, CurrentPage stays empty, and no message box appears.
void TestHelp::helpWindowReportsMissingPage() {
    HelpBrowserForm::ShowPage(fixture("missing-page.html"));
    HelpBrowserForm* help = HelpBrowserForm::Loaded();
    QVERIFY(help && help->isVisible());
    QCOMPARE(help->CurrentPage(), QString());
    QVERIFY(help->browser->toPlainText().contains(WinAPI::RunTimeErrorText(53)));
    QVERIFY(help->browser->toPlainText().contains("missing-page.html"));
    QVERIFY(WinAPI::ShownBoxes().isEmpty());
}

// Takes GoHelp through its choices in turn. Each window is deleted before the next step, so that
// the checks on Loaded() speak of the latest call.
void TestHelp::goHelpChoosesContentsDirectionsOrWindowContext() {
    gCurrentPage.Type = "Slider";
    gCurrentPage.Style = "Number";

    // No book: the contents.
    HelpModule::GoHelp();
    QCOMPARE(fileNameOf(HelpBrowserForm::Loaded()->CurrentPage()), QString("introduction.html"));
    delete HelpBrowserForm::Loaded();

    // Student view: the page's directions.
    gBook.Loaded = true;
    HelpModule::GoHelp();
    QVERIFY(HelpQuick::Loaded());
    QVERIFY(!HelpBrowserForm::Loaded());
    QVERIFY(HelpModule::DirectionsWereShown("slider"));
    delete HelpQuick::Loaded();

    // Authoring: the help page of the active window's context number.
    HelpModule::SetStudentModeHook([] { return false; });
    QWidget window;
    window.setObjectName("OptionsForm");
    // The number is attached to the window, from which GoHelp reads it when that window is the
    // active one.
    HelpModule::SetHelpContextID(&window, 3010);
    window.show();
    QApplication::setActiveWindow(&window);
    // Activation comes from the window system and may take a while. Calling GoHelp earlier could
    // find another window active, or none.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    HelpModule::GoHelp();
    QVERIFY(HelpBrowserForm::Loaded());
    QCOMPARE(fileNameOf(HelpBrowserForm::Loaded()->CurrentPage()), QString("options-startup.html"));
    QVERIFY(!HelpQuick::Loaded());
    delete HelpBrowserForm::Loaded();

    // A viewer window ("v_") shows the page's directions even in authoring.
    QWidget viewer;
    // The capital V shows that the prefix is matched without regard to case. "slider" is already
    // in the record from the student step, yet the directions open again: a request by the user
    // does not heed the record.
    viewer.setObjectName("V_Feedback");
    viewer.show();
    QApplication::setActiveWindow(&viewer);
    QVERIFY(QTest::qWaitForWindowActive(&viewer));
    HelpModule::GoHelp();
    QVERIFY(HelpQuick::Loaded());
    QVERIFY(!HelpBrowserForm::Loaded());
}

// A button uses its own number if it has one, else that of its window, and the contents if both
// are 0. HelpID describes the state as text, while a click acts on it.
void TestHelp::helpButtonIdAndClick() {
    UC_HelpContextButton lonely;
    QCOMPARE(lonely.HelpID(), QString("Unavailable"));

    QWidget window;
    HelpModule::SetHelpContextID(&window, 1030);
    // Both buttons are children of the window on the stack, which deletes them when the test ends.
    auto* own = new UC_HelpContextButton(&window, 1500, "pages");
    auto* inherits = new UC_HelpContextButton(&window);
    QCOMPARE(own->HelpID(), QString("1500"));
    QCOMPARE(own->HelpTip(), QString("pages"));
    QCOMPARE(inherits->HelpID(), QString("Use Parent: 1030"));
    inherits->SetHelpID("2030");
    QCOMPARE(inherits->HelpID(), QString("2030"));
    // An ID that is not a number sets the button's number back to 0, so it falls back to its
    // window; the click on it below opens the page of 1030 and not that of 2030.
    inherits->SetHelpID("sound");
    QCOMPARE(inherits->HelpNumber(), 0);
    QCOMPARE(inherits->size(), QSize(15, 15));

    window.show();
    QTest::mouseClick(own, Qt::LeftButton);
    QCOMPARE(fileNameOf(HelpBrowserForm::Loaded()->CurrentPage()), QString("navigator-pages.html"));
    QTest::mouseClick(inherits, Qt::LeftButton);
    QCOMPARE(fileNameOf(HelpBrowserForm::Loaded()->CurrentPage()), QString("welcome.html"));

    // Neither the button nor its window has a number: the contents.
    HelpModule::SetHelpContextID(&window, 0);
    // The window's number was changed after the button was made, so the button must ask for it
    // each time.
    QCOMPARE(inherits->HelpID(), QString("Use Parent: 0"));
    QTest::mouseClick(inherits, Qt::LeftButton);
    QCOMPARE(fileNameOf(HelpBrowserForm::Loaded()->CurrentPage()), QString("introduction.html"));

    // A tooltip event made by hand avoids resting the mouse and waiting. sendEvent handles it
    // before returning and leaves ownership here, so it may live on the stack. The text shown is
    // the general one, not the "pages" that HelpTip returns.
    QHelpEvent tip(QEvent::ToolTip, QPoint(2, 2), own->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(own, &tip);
    QCOMPARE(own->toolTip(), LanguageOA::Text(TextKey::ClickForHelp));
}

// Supplies main with an application object, which the widgets need. The moc file is included last
// because the class is declared in this source file, and the generated code must see that
// declaration first.
QTEST_MAIN(TestHelp)
#include "tst_help.moc"
