// The platform layer the rest of the program stands on: message boxes, INI
// profile files, directory listings and file times, opening addresses, running
// outside programs, window placement in twips and a few system figures.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVector>
#include <functional>

class QWidget;

namespace WinAPI {

// ---------------------------------------------------------------- message boxes

// Which routine asked for the box, so that a test can tell an error box from a
// question without parsing its text.
enum class BoxKind {
    Error,       // ErrorBox: OK, error icon, titled "ErrorDialog"
    Info,        // InfoBox: OK, information icon, titled "InformationDialog"
    YesNo,       // AskYesNo: Yes/No, no icon, program title
    Plain,       // PlainBox: OK, no icon, program title
    YesNoCancel, // AskYesNoCancel: the save question when a book closes
    RetryCancel, // ErrorRetryCancel: a failed book write
    Custom       // CenteredMsgBox called directly
};

enum class BoxButtons { Ok, YesNo, YesNoCancel, RetryCancel };
enum class BoxIcon { None, Error, Information, Question, Warning };
enum class BoxAnswer { Ok, Yes, No, Cancel, Retry };

struct BoxRequest {
    BoxKind kind = BoxKind::Custom;
    QString title;
    QString text;
    BoxButtons buttons = BoxButtons::Ok;
    BoxIcon icon = BoxIcon::None;
    BoxAnswer defaultAnswer = BoxAnswer::Ok; // the button Enter presses
    QWidget* owner = nullptr;
};

// The one point every box passes. With a responder installed no window opens:
// the responder sees the request and returns the button pressed, and the
// request is recorded in ShownBoxes(). Installing an empty function restores the
// real boxes. Returns the responder that was installed before.
using BoxResponder = std::function<BoxAnswer(const BoxRequest&)>;
BoxResponder SetBoxResponder(BoxResponder responder);
// The boxes answered by a responder since it was installed or since ClearShownBoxes.
const QList<BoxRequest>& ShownBoxes();
void ClearShownBoxes();

// Installs a responder for the lifetime of the object and restores the one
// before. The default answer presses each box's default button.
class ScriptedBoxes {
public:
    explicit ScriptedBoxes(BoxResponder responder = {});
    ~ScriptedBoxes();
    ScriptedBoxes(const ScriptedBoxes&) = delete;
    ScriptedBoxes& operator=(const ScriptedBoxes&) = delete;
    // Answers given in turn to the boxes that follow; when they run out, each
    // box gets its default button.
    void queue(BoxAnswer answer);
    const QList<BoxRequest>& shown() const { return ShownBoxes(); }

private:
    BoxResponder m_previous;
    QList<BoxAnswer> m_queue;
    BoxResponder m_custom;
};

// The program's title, as the main window and the plain boxes show it.
QString ProgramTitle();

// Shows a box centred on its owner and returns the button pressed. Without an owner the
// box stands over the active window, else the modal window or the main window shown. An
// empty title becomes the program's title.
BoxAnswer CenteredMsgBox(const QString& prompt, BoxButtons buttons, BoxIcon icon,
                         const QString& title, QWidget* owner = nullptr,
                         BoxAnswer defaultAnswer = BoxAnswer::Ok, BoxKind kind = BoxKind::Custom);

// When errNumber is not 0 the text is followed by a line break, the standard text
// of that run-time error and " (" number ")".
void ErrorBox(const QString& text, int errNumber = 0, QWidget* owner = nullptr);
void InfoBox(const QString& text, QWidget* owner = nullptr);
// True when Yes was pressed; defaultNo makes No the button Enter presses.
bool AskYesNo(const QString& text, bool defaultNo = false, QWidget* owner = nullptr);
// The system's plain box: OK, no icon, titled with the program's title.
void PlainBox(const QString& text, QWidget* owner = nullptr);
// Yes, No and Cancel, no icon, program title; returns Yes, No or Cancel.
BoxAnswer AskYesNoCancel(const QString& text, QWidget* owner = nullptr);
// Error box with Retry and Cancel; true when Retry was pressed.
bool ErrorRetryCancel(const QString& text, QWidget* owner = nullptr);

// The standard text of a run-time error number ("File not found" for 53).
QString RunTimeErrorText(int errNumber);

// ------------------------------------------------------------------- INI files

// A value through the profile semantics: sections and keys match ignoring
// case, the first match wins, the value is trimmed, one pair of surrounding
// quotes is removed and at most 4095 characters are returned. A missing key
// gives the default; a file that cannot be read gives the default too.
QString ReadIni(const QString& file, const QString& section, const QString& key,
                const QString& defaultValue);
// Replaces the value in place or adds the key at the end of its section (a new
// section at the end of the file); CR and LF in the value become blanks. The
// rest of the file is kept as it was. Returns false when the file could not be
// written (callers that follow the profile rules ignore it), with the reason in error.
bool WriteIni(const QString& file, const QString& section, const QString& key, const QString& value,
              QString* error = nullptr);
// Removes a key (WritePrivateProfileString with no value): used to drop stale entries.
bool DeleteIniKey(const QString& file, const QString& section, const QString& key);

// ------------------------------------------------------------ files and folders

// Windows attribute bits as the program knows them.
enum FileAttribute : int {
    AttrReadOnly = 1,
    AttrHidden = 2,
    AttrDirectory = 16,
    AttrArchive = 32,
    AttrReparsePoint = 1024, // a symbolic link: folder walks do not follow it
};

struct FileInfoRecord {
    QString Name;       // without its path
    QDateTime Created;  // local time, to the second (the birth time where known)
    QDateTime Modified; // local time, to the second
    int Attributes = 0; // FileAttribute bits; AttrDirectory marks a folder
    qint64 Size = 0;    // bytes
};

// The entries that match a path pattern (a folder + "*", a folder + "*.ovx"),
// sorted by name ignoring case, without "." and "..". The pattern's name part
// matches ignoring case. No match gives an empty list.
QVector<FileInfoRecord> ListDirectory(const QString& pattern);
bool IsDirectoryAttr(int attributes);
void ClearFileInfo(FileInfoRecord& record);

// Read and set a file's times. A file that cannot be opened raises OrvaError 99
// ("GetFileTime error" / "SetFileTime error"). The creation time cannot be set
// here and is left as it is.
void GetFileTimes(const QString& path, QDateTime& created, QDateTime& accessed, QDateTime& written);
void SetFileTimes(const QString& path, const QDateTime& created, const QDateTime& accessed,
                  const QDateTime& written);

// The program's temporary folder, ending in "/": a folder of this run's own, made at first
// use under the per-user runtime folder (else the system's temporary folder).
QString TempFolder();
// Removes that folder with everything in it (at exit); the next TempFolder makes a new one.
void RemoveTempFolder();

// Opens a web or mail address, or a local file or folder, with its default
// program. Only http, https and mailto addresses open freely; a local file or
// folder opens when the caller vouches for it (the program made it or the author
// picked it in a dialog), or when it is one of the program's own kinds (a book or
// an HTML page). Anything else is refused with an error box. Returns a value
// above 32 on success, as the shell did; 2 for a missing file, 5 when refused.
int ShellOpen(const QString& target, int showCmd = 1, bool localFileTrusted = false);
// The point through which ShellOpen reaches the desktop; tests install a
// recorder here so that nothing opens. Returns the handler installed before.
using UrlOpener = std::function<bool(const QUrl&)>;
UrlOpener SetUrlOpener(UrlOpener opener);

QString StripTrailingSlash(const QString& address);

// ------------------------------------------------------------- process runner

struct RunResult {
    bool started = false;  // the program could be started at all
    bool timedOut = false; // stopped after the time limit
    int exitCode = -1;     // valid when started and not timed out
    bool crashed = false;  // ended by a signal
    QString errorText;     // why it did not start or end normally
    bool ok() const { return started && !timedOut && !crashed && exitCode == 0; }
};

// Runs one program with an argument list (no shell: blanks, quotes, & and % in
// an argument reach the program as they are) and waits for it, letting the
// program's events run every quarter of a second. After timeoutSeconds the
// process is stopped and the partial output file, when named, is removed.
// windowStyle is kept for the callers' sake; a console program shows no window here.
RunResult RunBatchAndWait(const QString& program, const QStringList& arguments, int windowStyle,
                          int timeoutSeconds, const QString& partialOutput = QString());

// Starts a program that runs on by itself (a lesson runner, a second instance of this
// program) with an argument list, never through a shell. False when it could not be
// started; error then says why.
bool StartProgram(const QString& program, const QStringList& arguments, QString* error = nullptr);
// The point through which StartProgram starts programs; tests install a recorder here so
// that nothing starts. Returns the starter installed before; an empty one restores the
// real start.
using ProgramStarter = std::function<bool(const QString& program, const QStringList& arguments)>;
ProgramStarter SetProgramStarter(ProgramStarter starter);

// ------------------------------------------------- window placement, figures

constexpr int TwipsPerPixel = 15; // fixed, as at 96 DPI, on every screen
int PixelsToTwips(int pixels);
int TwipsToPixels(int twips);

void CenterForm(QWidget* form, QWidget* owner = nullptr);
void CenterInForm(QWidget* control, QWidget* form);
// A rectangle in pixels of the control's parent; a width or height below 5
// pixels keeps the control's current one.
void MoveToRect(QWidget* control, int left, int top, int right, int bottom);
// "left,top,width,height" in twips: the frame's position and the inner size, so
// that restoring neither drifts nor grows the window.
QString FormPlacement(QWidget* form);
void RestoreFormPlacement(QWidget* form, const QString& placement);
void SetTopmost(QWidget* form, bool onTop);

// Sets scale to the factor that shrinks (or, when the content fits, enlarges)
// width x height into the box, within minScale and maxScale when those are > 0.
// Nothing is set when width or height is 0.
void FitScale(double width, double height, double boxWidth, double boxHeight, double& scale,
              double minScale = 0, double maxScale = 0);
// Colours are BGR longs (red + green*256 + blue*65536).
qint32 BlendColor(qint32 color, qint32 background, double alpha);
void CursorPos(int& x, int& y);
int ColorDepth(QWidget* device = nullptr);
double PreciseSeconds();

// The program's version, written into book files and compared with the version
// a book requires.
constexpr int ProgramVersionMajor = 4;
constexpr int ProgramVersionMinor = 2;
constexpr int ProgramVersionRevision = 1;
QString VersionString();
// major "." minor "." revision, minor and revision without their trailing "0"
// characters but keeping their first one (4.20.10 gives "4.2.1").
QString VersionText(int major, int minor, int revision);

// Available physical memory in bytes, and committed memory in bytes.
qint64 FreePhysicalMemory();
qint64 MemoryInUse();
// A field of /proc/meminfo ("MemAvailable:   123 kB") in bytes; 0 when absent.
qint64 MemInfoBytes(const QByteArray& meminfo, const QByteArray& field);

} // namespace WinAPI
