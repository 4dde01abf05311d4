// The main window's services of the command module: the command line, the status text
// and busy pointer, child-window placement and the idle timer's queued link.
#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

namespace A_Utils {

// At most this many arguments of the command line count; later ones are ignored.
constexpr int MaxCommandLineArguments = 20;

struct CommandLine {
    // The folders listed after "-apppath", in order; the first that holds the data
    // folder becomes the program folder. They choose nothing else.
    QStringList AppPathCandidates;
    // The file to open: a book, or an HTML page to follow; "" when none.
    QString FileArgument;
};

// Reads the program's arguments (without the program itself) as the system delivered
// them, already split: each is trimmed, empty ones are dropped and only the first 20
// count. "-apppath" (any letter case) takes the next argument as a ";" list of folders;
// any other argument names the file, the last one winning. "--" ends the options: the
// argument after it is the file, and nothing after that counts.
CommandLine ParseCommandLine(const QStringList& arguments);

// Writes the text into the status panel unless it already shows it, ignoring case.
void SetStatusText(const QString& text);
// Hourglass pointer and the status text, then lets pending events other than user input
// run.
void BeginBusy(const QString& text);
// Ends the innermost BeginBusy: its hourglass goes (an outer section keeps its own), and
// the status text. Without an open section only the text changes.
void EndBusy(const QString& text);
// True while a BeginBusy section is open: a long task that lets events run is under way.
bool IsBusy();
// While a task reports into a status log, the book must stay open and the program running:
// then the author is told so and the answer is true.
bool RefuseWhileTaskRuns();

// How a window is placed in the editing area: the property-tab strip at the top, a
// page editor (a window named "w_...", or the page report) with a margin, any other
// child window filling the area below the strip.
enum class ChildFormKind { PropertyStrip, PageEditor, Other };
ChildFormKind ChildFormKindOf(const QWidget* window);
// The window's rectangle in pixels, for an editing area of that inner size in pixels and
// a strip of that height in twips. The width is at least 200 pixels.
QRect ChildFormRect(ChildFormKind kind, int innerWidth, int innerHeight, int stripTwips);
// Places one window, or every loaded window, in the main window's editing area. Windows
// that are neither the property-tab strip nor inside the editing area are left alone.
void LayoutChildForm(QWidget* window);
void LayoutAllForms();

// The link the idle timer follows on its next tick (switching the timer on).
void QueueIdleAction(const QString& link);

// Hands the status text, the busy pointer, the map's update countdown and the score panel
// to the book model, which reports through them.
void InstallMainHooks();

} // namespace A_Utils
