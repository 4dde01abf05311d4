// The help system's routines and its tables: page-type descriptors and directions keys.
#include "shell/HelpModule.h"

#include "book/TypeDefsModule.h"
#include "foundation/FileNameModule.h"
#include "foundation/PrefsModule.h"
#include "foundation/Strings.h"
#include "shell/HelpBrowserForm.h"
#include "shell/HelpQuick.h"
#include "shell/TipForm.h"
#include "uitext/LanguageOA.h"

#include <QApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QVariant>
#include <QWidget>

#include <cmath>

// Turns page types into pictures, names and help keys, and help topics into pages.
// DescribePageType searches a table for the page's type and style; its help key then selects the
// student directions that ShowQuickHelp displays. Author help takes another path: ShowHelp looks a
// topic or context number up in the map file and gives the resulting path to HelpBrowserForm.
// GoHelp chooses between the two. This string lists the help keys whose directions were shown,
// each followed by CR LF, and the flag below limits automatic directions until it is cleared.
QString gDirectionsShown;
// Set by AutoShowDirections and cleared by ClearDirectionsShownOnVisit. Directions the user asks
// for through GoHelp neither test it nor set it.
bool gDirectionsShownOnVisit = false;

namespace HelpModule {

namespace {

// Rows whose outputs depend on more than the type and style.
enum class RowRule { Plain, DragOrder, PopupGrade, BookPageMedia };

// The picture and helpKey of a row are starting values; a rule other than Plain can replace one of
// them from the page's data or its style.
struct DescriptorRow {
    const char* type;
    const char* style; // nullptr: any style
    const char* picture;
    TextKey name;
    const char* helpKey;
    RowRule rule;
};

// Searched from the top, and the first row whose type and style fit is used. Every help key given
// here needs an entry in kDirections, where case does not matter, or the page type has no
// directions text.
const DescriptorRow kDescriptors[] = {
    {"Multiple Choice", "Check Boxes", "wizCHECKBOX.jpg", TextKey::PT_CheckBoxes, "checkbox",
     RowRule::Plain},
    {"Multiple Choice", "Radio Buttons", "wizRADIO.jpg", TextKey::PT_RadioButtons, "radiobutton",
     RowRule::Plain},
    {"Multiple Choice", "Check Boxes Set", "wizCHECKBOX.jpg", TextKey::PT_CheckBoxesSet,
     "checkboxset", RowRule::Plain},
    {"Multiple Choice", "Choose Buttons", "wizBUTTON.jpg", TextKey::PT_Buttons, "choice",
     RowRule::Plain},
    {"Multiple Choice", "Choose List", "wizCHOICE.jpg", TextKey::PT_ChoiceList, "choice",
     RowRule::Plain},
    {"Multiple Choice", "Choose MultiButtons", "wizCHOICESET.jpg", TextKey::PT_ChoiceSet,
     "multichoice", RowRule::Plain},
    {"Text Entry", "Text Essay", "wizESSAY.jpg", TextKey::PT_Essay, "essay", RowRule::Plain},
    {"Text Entry", "Text Short Answer", "wizSHORT.jpg", TextKey::PT_ShortAnswer, "short",
     RowRule::Plain},
    {"Text Entry", "Text Select", "wizSELECT.jpg", TextKey::PT_Select, "select", RowRule::Plain},
    {"Prioritize", "PDrag", "wizDRAG.jpg", TextKey::PT_DragBox, "dragdrop", RowRule::DragOrder},
    {"Prioritize", "POrder", "wizDRAG.jpg", TextKey::PT_DragBox, "order", RowRule::Plain},
    {"Prioritize", "PMatch", "wizMATCH.jpg", TextKey::PT_DrawLine, "match", RowRule::Plain},
    {"Topics", nullptr, "wizTOPICS.jpg", TextKey::PT_TOC, "topic", RowRule::Plain},
    {"Book Page", nullptr, "wizBOOKPAGE.jpg", TextKey::PT_BookPage, "page", RowRule::BookPageMedia},
    {"RealPlayer", nullptr, "wizRP.gif", TextKey::PT_RealPlayer, "video", RowRule::Plain},
    {"Slider", nullptr, "wizSLIDER.jpg", TextKey::PT_Sliders, "slider", RowRule::Plain},
    {"Pop-up page", nullptr, "wizPOPINFO.jpg", TextKey::PT_Popup, "popup", RowRule::PopupGrade},
    {"GAME", "HANGMAN", "wizHANGMAN.gif", TextKey::PT_Hangman, "HANGMAN", RowRule::Plain},
    {"GAME", "FLASHCARD", "wizFLASHCARD.jpg", TextKey::PT_FlashCards, "FLASHCARDS", RowRule::Plain},
};

// A pop-up page's style is its grade; each grade has its own picture.
const std::pair<const char*, const char*> kPopupPictures[] = {
    {"INFO", "wizPOPINFO.jpg"},
    {"RIGHT", "wizPOPRIGHT.jpg"},
    {"WRONG", "wizPOPWRONG.jpg"},
    {"MAYBE", "wizPOPMAYBE.jpg"},
};

// Used with the key below for a type and style that no row describes.
const char* const kFallbackPicture = "wizBOOKPAGE.jpg";
const char* const kFallbackHelpKey = "page";

const std::pair<const char*, TextKey> kDirections[] = {
    {"Page", TextKey::HelpStudentPage},
    {"Video", TextKey::HelpStudentVideo},
    {"Sound", TextKey::HelpStudentSound},
    {"Slide", TextKey::HelpStudentSlide},
    {"Map", TextKey::HelpStudentMap},
    {"Topic", TextKey::HelpStudentTopic},
    {"Choice", TextKey::HelpStudentChoice},
    {"Multichoice", TextKey::HelpStudentMultichoice},
    {"CheckBox", TextKey::HelpStudentCheckBox},
    {"CheckBoxSet", TextKey::HelpStudentCheckBoxSet},
    {"RadioButton", TextKey::HelpStudentRadioButton},
    {"Match", TextKey::HelpStudentMatch},
    {"Dragdrop", TextKey::HelpStudentDragdrop},
    {"Order", TextKey::HelpStudentOrder},
    {"Short", TextKey::HelpStudentShort},
    {"Essay", TextKey::HelpStudentEssay},
    {"Select", TextKey::HelpStudentSelect},
    {"Slider", TextKey::HelpStudentSlider},
    {"Hangman", TextKey::HelpStudentHangman},
    {"Popup", TextKey::HelpStudentPopup},
    {"Flashcards", TextKey::HelpStudentFlashcards},
};

// Separates the entries of gDirectionsShown; writing and splitting must use the same text.
const QString kCrLf = QStringLiteral("\r\n");

bool sameText(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// "Book Page": the page's media decide its help key; the last rule that applies wins.
QString bookPageHelpKey(const PageRecord& page) {
    // The tests run from weakest to strongest, so their order is the priority. A page with a sound
    // file and two slides goes from "page" to "sound" to "slide", and one map area would make it
    // "map".
    QString key = QStringLiteral("page");
    if (!page.VideoFile.isEmpty() || !page.VideoEmbed.isEmpty()) key = QStringLiteral("video");
    if (!page.SoundFile.isEmpty()) key = QStringLiteral("sound");
    if (page.SlideCount > 0) key = QStringLiteral("slide");
    if (page.ImageMap.AreaCount > 0) key = QStringLiteral("map");
    return key;
}

QString popupPicture(const QString& grade) {
    for (const auto& [name, picture] : kPopupPictures)
        if (sameText(grade, name)) return QString::fromLatin1(picture);
    // A grade that is not in the table gets the picture of the first entry, so INFO has to stay
    // first.
    return QString::fromLatin1(kPopupPictures[0].second);
}

// The language whose help and tips files differ from the standard ones.
bool usesDutchFiles() {
    return LanguageName.compare(QLatin1String("Nederlands"), Qt::CaseInsensitive) == 0;
}

QHash<QString, QPixmap>& wizardPictures() {
    // Created on first use and kept for the run of the program, so each picture that loads is read
    // from disk once.
    static QHash<QString, QPixmap> pictures;
    return pictures;
}

std::function<bool()>& studentModeHook() {
    static std::function<bool()> hook;
    return hook;
}

std::function<QWidget*()>& mainWindowHook() {
    static std::function<QWidget*()> hook;
    return hook;
}

// A topic that is a number is a context number (0 meaning the contents).
std::optional<int> contextNumber(const QString& topic) {
    bool ok = false;
    const double number = topic.toDouble(&ok);
    // The text "nan" or "inf" also converts to a double, and a value beyond the int range would
    // make the cast below undefined. Such texts are refused here and are then treated as topic
    // words.
    if (!ok || !std::isfinite(number) || std::fabs(number) > 2147483647.0) return std::nullopt;
    // Rounds to the nearest whole number, with halves going to the even one in the default
    // rounding mode: "12.6" gives 13 and "12.5" gives 12.
    return static_cast<int>(std::nearbyint(number));
}

QString currentPageHelpKey() {
    return DescribePageType(gCurrentPage, gCurrentPage.Type, gCurrentPage.Style).HelpKey;
}

} // namespace

// ------------------------------------------------------------ page-type descriptors

PageTypeInfo DescribePageType(const PageRecord& page, const QString& type, const QString& style) {
    for (const DescriptorRow& row : kDescriptors) {
        if (!sameText(type, row.type)) continue;
        // A row without a style takes any style, so a later row of the same type would never be
        // reached.
        if (row.style && !sameText(style, row.style)) continue;
        PageTypeInfo info;
        info.Picture = QString::fromLatin1(row.picture);
        info.NameKey = row.name;
        // The name is looked up at each call, so it follows a change of language.
        info.DisplayName = LanguageOA::Text(row.name);
        info.HelpKey = QString::fromLatin1(row.helpKey);
        switch (row.rule) {
        case RowRule::Plain:
            break;
        case RowRule::DragOrder:
            // A PDrag page with Ordered set gets the directions of an ordering page, while its
            // picture and name stay those of the row.
            if (page.Ordered) info.HelpKey = QStringLiteral("order");
            break;
        case RowRule::PopupGrade:
            info.Picture = popupPicture(style);
            break;
        case RowRule::BookPageMedia:
            info.HelpKey = bookPageHelpKey(page);
            break;
        }
        return info;
    }
    // An unknown type still gets a usable answer: its name is put together from the raw type and
    // style, as "Quiz Short" for "Quiz" and "Short". NameKey keeps its default, because no
    // language entry belongs to it.
    PageTypeInfo fallback;
    fallback.Picture = QString::fromLatin1(kFallbackPicture);
    fallback.DisplayName = type + QLatin1Char(' ') + style;
    fallback.HelpKey = QString::fromLatin1(kFallbackHelpKey);
    return fallback;
}

void GetPageTypeInfo(const PageRecord& page, const QString& type, const QString& style,
                     QString& picture, QString& displayName, QString& helpKey) {
    // The whole result is ready before the first output is written, so a caller may pass the same
    // string as an input and an output.
    const PageTypeInfo info = DescribePageType(page, type, style);
    picture = info.Picture;
    displayName = info.DisplayName;
    helpKey = info.HelpKey;
}

QStringList WizardPictureNames() {
    QStringList names;
    for (const DescriptorRow& row : kDescriptors)
        names << QString::fromLatin1(row.picture);
    for (const auto& entry : kPopupPictures)
        names << QString::fromLatin1(entry.second);
    // Several rows share a picture, such as wizDRAG.jpg, and wizPOPINFO.jpg stands in both tables.
    // The fallback picture needs no extra step because the Book Page row has it.
    names.removeDuplicates();
    return names;
}

QPixmap GetWizardPicture(const QString& name) {
    QHash<QString, QPixmap>& pictures = wizardPictures();
    const auto found = pictures.constFind(name);
    if (found != pictures.constEnd()) return *found;
    const QString path =
        FileNameModule::ResolvePath(FileNameModule::HelpFolder() + QStringLiteral("img/") + name);
    QImageReader reader(path);
    const QImage image = reader.read();
    // A picture that cannot be read is not stored, so the next call tries the file again.
    if (image.isNull()) return QPixmap();
    const QPixmap picture = QPixmap::fromImage(image);
    pictures.insert(name, picture);
    return picture;
}

// ---------------------------------------------------------------- help files

QString HelpFilePath() {
    // The language name goes into the file name as it is spelled in LanguageName, although the
    // test for it ignores case.
    const QString name = usesDutchFiles()
                             ? QStringLiteral("Help-") + LanguageName + QStringLiteral(".map")
                             : QStringLiteral("ORVAAuthorHelp.map");
    return FileNameModule::ResolvePath(FileNameModule::HelpFolder() + name);
}

QString TipsFilePath() {
    const QString name = usesDutchFiles()
                             ? QStringLiteral("tips-") + LanguageName + QStringLiteral(".html")
                             : QStringLiteral("tips.html");
    return FileNameModule::ResolvePath(FileNameModule::HelpFolder() + name);
}

HelpMap HelpMap::Parse(const QString& text) {
    HelpMap map;
    for (const QString& rawLine : text.split(QLatin1Char('\n'))) {
        // Trimming also removes the CR that a Windows line end leaves after the split.
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Skips lines without "=" and lines with nothing before it. The first "=" divides the
        // line, so the page part may contain more of them.
        if (equals <= 0) continue;
        const QString key = line.left(equals).trimmed();
        const QString page = line.mid(equals + 1).trimmed();
        if (page.isEmpty()) continue;
        bool numeric = false;
        // A key that is a whole number goes to Contexts and any other to Topics in lower case: "12
        // = a.html#top" is stored under 12 and "FAQ = faq.html" under "faq". When a key occurs
        // twice, the later line replaces the earlier one.
        const int number = key.toInt(&numeric);
        if (numeric)
            map.Contexts.insert(number, page);
        else
            map.Topics.insert(key.toLower(), page);
    }
    return map;
}

QString HelpMap::PageForContext(int context) const {
    // An unknown number gives an empty string, which ResolveHelpPage replaces with the contents
    // page.
    return Contexts.value(context);
}

QString HelpMap::PageForTopic(const QString& topic) const {
    // An unknown topic is returned as it was given, so a caller can also pass a page name such as
    // "intro.html#a" that the map does not list.
    return Topics.value(topic.toLower(), topic);
}

HelpMap ReadHelpMap(const QString& helpFile) {
    // The map is read at each request, so a changed file or another help language takes effect
    // without a restart.
    return HelpMap::Parse(Strings::ReadTextFile(helpFile));
}

QString ResolveHelpPage(const QString& helpFile, const QString& topic) {
    const HelpMap map = ReadHelpMap(helpFile);
    const QString trimmed = topic.trimmed();
    // If the map has no line for the contents topic, the topic's own text serves as the page name.
    const QString contents = map.PageForTopic(QString::fromLatin1(kContentsTopic));
    QString page;
    if (trimmed.isEmpty()) {
        page = contents;
    } else if (const std::optional<int> context = contextNumber(trimmed)) {
        // With "12 = a.html" in the map, "12" gives a.html, while "0" and a number the map lacks
        // both give the contents page.
        page = *context == 0 ? contents : map.PageForContext(*context);
        if (page.isEmpty()) page = contents;
    } else {
        page = map.PageForTopic(trimmed);
    }
    // The anchor is separated, with its "#", before the path is resolved, because only the file
    // part is a path. It is put back at the end, in the form HelpBrowserForm::ShowPage expects.
    const qsizetype hash = page.indexOf(QLatin1Char('#'));
    const QString file = hash < 0 ? page : page.left(hash);
    const QString anchor = hash < 0 ? QString() : page.mid(hash);
    // Page names in the map are relative to the folder of the map file itself.
    const QString folder = FileNameModule::ToSlashes(QFileInfo(helpFile).path());
    return FileNameModule::ResolvePath(folder + QLatin1Char('/') +
                                       FileNameModule::ToSlashes(file)) +
           anchor;
}

// ---------------------------------------------------------------- showing help

void ShowHelp(const QString& topic) {
    HelpBrowserForm::ShowPage(ResolveHelpPage(HelpFilePath(), topic));
}

void ShowHelpContextID(int context) {
    // The number travels as text and contextNumber reads it back, so 0 opens the contents.
    ShowHelp(QString::number(context));
}

void ShowHelpContents() {
    ShowHelp(QString::fromLatin1(kContentsTopic));
}

void ShowFAQ() {
    ShowHelp(QString::fromLatin1(kFAQTopic));
}

void ShowManual() {
    ShowHelp(QString::fromLatin1(kManualTopic));
}

void ShowAllTips() {
    ShowHelp(QString::fromLatin1(kTipsTopic));
}

void GoHelp() {
    // Without a loaded book there is no page to give directions for.
    if (!gBook.Loaded) {
        ShowHelpContents();
        return;
    }
    const QWidget* active = QApplication::activeWindow();
    // Windows whose object name begins with "v_" count as viewers and get the page's directions
    // even while the book is being edited.
    const bool viewer =
        active && active->objectName().startsWith(QLatin1String("v_"), Qt::CaseInsensitive);
    if (StudentView() || viewer)
        ShowPageDirections(gCurrentPage);
    else
        ShowHelpContextID(HelpContextID(active));
}

void SetHelpContextID(QWidget* window, int context) {
    // The number is kept as a dynamic property, so any widget can carry one without a special
    // class.
    if (window) window->setProperty(kHelpContextProperty, context);
}

int HelpContextID(const QWidget* window) {
    return window ? window->property(kHelpContextProperty).toInt() : 0;
}

// ---------------------------------------------------------------- directions

std::optional<TextKey> DirectionsKey(const QString& helpKey) {
    for (const auto& [name, key] : kDirections)
        if (sameText(helpKey, name)) return key;
    return std::nullopt;
}

QString DirectionsText(const QString& helpKey) {
    const std::optional<TextKey> key = DirectionsKey(helpKey);
    return key ? LanguageOA::Text(*key) : QString();
}

void RecordDirectionsShown(const QString& helpKey) {
    if (helpKey.isEmpty()) return;
    // The string is split and whole entries are compared, since a plain search would find "slide"
    // inside "slider". This comparison is case-sensitive, unlike the lookup in kDirections, so
    // keys must be passed in the spelling DescribePageType gives.
    if (gDirectionsShown.split(kCrLf, Qt::SkipEmptyParts).contains(helpKey)) return;
    gDirectionsShown += helpKey + kCrLf;
}

bool DirectionsWereShown(const QString& helpKey) {
    // Topic pages count as already shown, which keeps automatic directions away from them; asking
    // for help still displays theirs.
    if (sameText(helpKey, "topic")) return true;
    return gDirectionsShown.split(kCrLf, Qt::SkipEmptyParts).contains(helpKey);
}

void ShowPageDirections(const PageRecord& page) {
    // In any other display mode nothing is shown and nothing is recorded.
    if (DisplayMode != 0) return;
    const QString helpKey = DescribePageType(page, page.Type, page.Style).HelpKey;
    // Recorded before the display, so directions that fail to appear still count as shown.
    RecordDirectionsShown(helpKey);
    ShowQuickHelp(helpKey);
}

void ShowQuickHelp(const QString& helpKey) {
    const QString text = DirectionsText(helpKey);
    const QString heading = Strings::TextBetween(text, QStringLiteral("<h2>"),
                                                 QStringLiteral("</h2>"), Strings::CompareText);
    // The heading is shown apart from the text, so the body starts after the closing tag, whose
    // length is 5: "<h2>Match</h2><p>Draw.</p>" gives the body "<p>Draw.</p>". Text without that
    // tag is used whole.
    const qsizetype end = text.indexOf(QLatin1String("</h2>"), 0, Qt::CaseInsensitive);
    const QString body = end < 0 ? text : text.mid(end + 5);
    try {
        HelpQuick::Instance()->ShowDirections(heading, body);
    } catch (const std::exception&) {
        // Directions are a courtesy: a failure must not disturb the page being shown.
    }
}

void AutoShowDirections() {
    if (!StudentView() || !gQuickHelpAuto || gDirectionsShownOnVisit) return;
    if (DirectionsWereShown(currentPageHelpKey())) return;
    // Set before GoHelp, so a call that arrives while the directions are being opened ends at the
    // first test.
    gDirectionsShownOnVisit = true;
    GoHelp();
}

void ClearDirectionsShownOnVisit() {
    gDirectionsShownOnVisit = false;
}

// ---------------------------------------------------------------- hooks

void SetStudentModeHook(std::function<bool()> studentMode) {
    studentModeHook() = std::move(studentMode);
}

bool StudentView() {
    const auto& hook = studentModeHook();
    // Until a hook is set the program counts as being in student view, so GoHelp gives page
    // directions for a loaded book.
    return hook ? hook() : true;
}

void SetMainWindowHook(std::function<QWidget*()> mainWindow) {
    mainWindowHook() = std::move(mainWindow);
}

QWidget* MainWindow() {
    const auto& hook = mainWindowHook();
    return hook ? hook() : nullptr;
}

void InstallTipsWindow() {
    // The main window is asked for when the tips are shown, not now, so this may run before
    // SetMainWindowHook.
    PrefsModule::SetTipsWindowHook([] { TipForm::ShowModal(MainWindow()); });
}

} // namespace HelpModule
