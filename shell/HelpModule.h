// The help system: help pages by topic and by context number, the students' directions
// for each kind of page, the tips, and the page-type descriptor table that names each
// page type's picture, display name and help key.
#pragma once

#include "uitext/TextKeys.h"

#include <QHash>
#include <QPixmap>
#include <QString>
#include <functional>
#include <optional>

struct PageRecord;
class QWidget;

// The help keys whose directions were shown in this run, each followed by CRLF.
extern QString gDirectionsShown;
// Directions were already shown automatically on the current page visit.
extern bool gDirectionsShownOnVisit;

namespace HelpModule {

// ------------------------------------------------------------ page-type descriptors

struct PageTypeInfo {
    QString Picture;                // wizard picture, a file under the help folder's "img/"
    std::optional<TextKey> NameKey; // the display name's key; none when no row matched
    QString DisplayName;
    QString HelpKey;
};

// The descriptor of a page of the given type and style (compared ignoring case); the
// page record decides the rows that depend on the page's contents. Reads nothing but its
// arguments and the interface texts.
PageTypeInfo DescribePageType(const PageRecord& page, const QString& type, const QString& style);
void GetPageTypeInfo(const PageRecord& page, const QString& type, const QString& style,
                     QString& picture, QString& displayName, QString& helpKey);

// Every wizard picture name the table can give, for the data-folder check.
QStringList WizardPictureNames();

// The wizard picture of that name, loaded from the help folder on first use and kept for
// the run; an empty picture when the file is missing.
QPixmap GetWizardPicture(const QString& name);

// ---------------------------------------------------------------- help files

// The help file of the interface language: the map from context numbers and topics to
// the help pages, "ORVAAuthorHelp.map", or "Help-Nederlands.map" for "Nederlands".
QString HelpFilePath();
// "tips.html", or "tips-Nederlands.html" for "Nederlands".
QString TipsFilePath();

// The map of a help file. Lines "number=page" give a context number's page; lines
// "topic=page" show a topic with another page; lines starting with ";" are comments.
struct HelpMap {
    QHash<int, QString> Contexts;
    QHash<QString, QString> Topics; // keyed in lower case

    static HelpMap Parse(const QString& text);
    // The page of a context number; "" when the map has none.
    QString PageForContext(int context) const;
    // The page that shows a topic: the mapped page, else the topic itself.
    QString PageForTopic(const QString& topic) const;
};
HelpMap ReadHelpMap(const QString& helpFile);

// The full path (with any "#anchor") of the page a help request shows with that help
// file: a topic of "", "0" or a number that is 0 gives the contents; another number the
// page of that context number, or the contents when the map has none; any other text
// that topic. Pages are found beside the help file, ignoring case.
QString ResolveHelpPage(const QString& helpFile, const QString& topic);

// ---------------------------------------------------------------- showing help

inline constexpr const char* kContentsTopic = "introduction.html";
inline constexpr const char* kFAQTopic = "faqindex.html";
inline constexpr const char* kManualTopic = "Guide_01_Welcome.html";
inline constexpr const char* kTipsTopic = "tips.html";

// Opens the help window at a topic, a context number (as text) or, for "" or "0", the
// contents.
void ShowHelp(const QString& topic = QString());
void ShowHelpContextID(int context);
void ShowHelpContents();
void ShowFAQ();
void ShowManual();
void ShowAllTips();

// The help of the navigation toolbar's Help button and of automatic directions.
void GoHelp();

// Window help context numbers: a dynamic property of the window; 0 when none is set.
inline constexpr const char* kHelpContextProperty = "HelpContextID";
void SetHelpContextID(QWidget* window, int context);
int HelpContextID(const QWidget* window);

// ---------------------------------------------------------------- directions

// The directions text of a help key (ignoring case); "" for keys without directions.
std::optional<TextKey> DirectionsKey(const QString& helpKey);
QString DirectionsText(const QString& helpKey);

void RecordDirectionsShown(const QString& helpKey);
// True when the key is a whole entry of gDirectionsShown; "topic" always counts as shown.
bool DirectionsWereShown(const QString& helpKey);

// Only in the "Original" display mode: records the page's help key and shows its
// directions.
void ShowPageDirections(const PageRecord& page);
// Shows the directions window with the directions of that help key.
void ShowQuickHelp(const QString& helpKey);
// Called by page navigation after a page is shown.
void AutoShowDirections();
// Called by page navigation when it begins a new page visit.
void ClearDirectionsShownOnVisit();

// ---------------------------------------------------------------- hooks

// Whether the student view is on; page navigation installs it. Until then the answer is
// the start-up state, the student view.
void SetStudentModeHook(std::function<bool()> studentMode);
bool StudentView();
// The main window, over whose corner the directions window is placed; none until the main
// window installs it.
void SetMainWindowHook(std::function<QWidget*()> mainWindow);
QWidget* MainWindow();

// Installs the tips window as the one the preferences show at start-up and from the Help
// menu.
void InstallTipsWindow();

} // namespace HelpModule
