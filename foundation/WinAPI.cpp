// The platform layer: message boxes, profile files, listings, outside programs,
// placement and system figures.
#include "foundation/WinAPI.h"

#include "foundation/FileNameModule.h"
#include "foundation/IniFile.h"
#include "foundation/OrvaError.h"
#include "uitext/LanguageOA.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace WinAPI {

namespace {

BoxResponder& responderSlot() {
    static BoxResponder responder;
    return responder;
}

// Record of the requests handed to a responder, oldest first. Real boxes are not entered here, so
// the list grows only while a responder is installed and shrinks only through ClearShownBoxes.
QList<BoxRequest>& shownList() {
    static QList<BoxRequest> shown;
    return shown;
}

QMessageBox::StandardButton toStandard(BoxAnswer answer) {
    switch (answer) {
    case BoxAnswer::Ok:
        return QMessageBox::Ok;
    case BoxAnswer::Yes:
        return QMessageBox::Yes;
    case BoxAnswer::No:
        return QMessageBox::No;
    case BoxAnswer::Cancel:
        return QMessageBox::Cancel;
    case BoxAnswer::Retry:
        return QMessageBox::Retry;
    }
    // Reached only by a value outside the enumerators listed above, such as one cast from an
    // integer.
    return QMessageBox::Ok;
}

// The reverse of toStandard. It takes an int because exec returns one, and any button without a
// case of its own counts as Ok.
BoxAnswer fromStandard(int button) {
    switch (button) {
    case QMessageBox::Yes:
        return BoxAnswer::Yes;
    case QMessageBox::No:
        return BoxAnswer::No;
    case QMessageBox::Cancel:
        return BoxAnswer::Cancel;
    case QMessageBox::Retry:
        return BoxAnswer::Retry;
    default:
        return BoxAnswer::Ok;
    }
}

QMessageBox::StandardButtons standardButtons(BoxButtons buttons) {
    switch (buttons) {
    case BoxButtons::Ok:
        return QMessageBox::Ok;
    case BoxButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case BoxButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case BoxButtons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

// The answer of a box closed with Esc or its close button.
BoxAnswer escapeAnswer(BoxButtons buttons) {
    switch (buttons) {
    case BoxButtons::Ok:
        return BoxAnswer::Ok;
    case BoxButtons::YesNo:
        return BoxAnswer::No;
    case BoxButtons::YesNoCancel:
    case BoxButtons::RetryCancel:
        return BoxAnswer::Cancel;
    }
    return BoxAnswer::Ok;
}

QMessageBox::Icon standardIcon(BoxIcon icon) {
    switch (icon) {
    case BoxIcon::None:
        return QMessageBox::NoIcon;
    case BoxIcon::Error:
        return QMessageBox::Critical;
    case BoxIcon::Information:
        return QMessageBox::Information;
    case BoxIcon::Question:
        return QMessageBox::Question;
    case BoxIcon::Warning:
        return QMessageBox::Warning;
    }
    return QMessageBox::NoIcon;
}

// A box whose centre lies on its owner window's centre. Moved once it is shown: only then
// has it the size its text gives it.
class CentredMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        // window() climbs from the parent to its top-level window, so a box owned by a small
        // control is still centred on the whole window.
        const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
        // Without a visible owner the position that Qt chose stands.
        if (!owner || !owner->isVisible()) return;
        const QRect outer = owner->frameGeometry();
        const QRect box = frameGeometry();
        // QRect's right is left + width - 1, so the sums work on edge pixels. An owner from 100 to
        // 499 and a box 200 wide give (599 - 199) / 2 = 200: the box covers 200 to 399, and both
        // centres lie at 299.5.
        move(int(std::lrint((outer.left() + outer.right() + box.left() - box.right()) / 2.0)),
             int(std::lrint((outer.top() + outer.bottom() + box.top() - box.bottom()) / 2.0)));
    }
};

// The window a box without a given owner stands over: the active one, else the modal
// window or the main window the author sees (after the splash went, none may be active).
QWidget* boxOwner(QWidget* given) {
    if (given) return given;
    QWidget* active = QApplication::activeWindow();
    if (active && active->isVisible()) return active;
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    // Last resort. inherits also accepts classes derived from QMainWindow, and the first visible
    // one in Qt's list is taken; with none the box has no owner and is not moved by showEvent.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->inherits("QMainWindow") && window->isVisible()) return window;
    return nullptr;
}

// Builds the box on the stack and blocks in exec, which runs its own event loop: timers and other
// events are still handled while the box is open, so callers must expect state to change before
// the answer comes.
BoxAnswer showRealBox(const BoxRequest& request) {
    CentredMessageBox box(standardIcon(request.icon), request.title, request.text,
                          standardButtons(request.buttons), request.owner);
    // The text names pages, books and files: their characters, never markup.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(toStandard(request.defaultAnswer));
    // Set explicitly so that Esc has a defined answer for every button set: No for a Yes/No box,
    // Cancel where there is one, Ok otherwise.
    box.setEscapeButton(toStandard(escapeAnswer(request.buttons)));
    return fromStandard(box.exec());
}

QString errorDialogTitle() {
    return LanguageOA::Text(TextKey::ErrorDialog);
}
QString informationDialogTitle() {
    return LanguageOA::Text(TextKey::InformationDialog);
}

} // namespace

// Swaps the responder and hands back the old one, so the caller can put it back later. Passing an
// empty responder brings the real boxes back. The slot is assigned right after being moved from,
// since a moved-from function object has no defined content.
BoxResponder SetBoxResponder(BoxResponder responder) {
    BoxResponder previous = std::move(responderSlot());
    responderSlot() = std::move(responder);
    return previous;
}

// A reference to the live list, not a snapshot: later boxes and ClearShownBoxes change what the
// caller sees through it.
const QList<BoxRequest>& ShownBoxes() {
    return shownList();
}
void ClearShownBoxes() {
    shownList().clear();
}

// Takes over the boxes for the lifetime of this object. An answer comes from the queue while it
// lasts, then from the custom responder if one was given, and otherwise is the default answer of
// the request.
ScriptedBoxes::ScriptedBoxes(BoxResponder responder) : m_custom(std::move(responder)) {
    // The installed function captures this, so the object must stay where it is until its
    // destructor takes the function out again. Nested objects must end in reverse order, or an
    // outer one would restore its predecessor too early.
    m_previous = SetBoxResponder([this](const BoxRequest& request) {
        if (!m_queue.isEmpty()) return m_queue.takeFirst();
        if (m_custom) return m_custom(request);
        return request.defaultAnswer;
    });
    // Starts the record afresh, which also drops entries made under an earlier responder.
    ClearShownBoxes();
}

ScriptedBoxes::~ScriptedBoxes() {
    SetBoxResponder(std::move(m_previous));
}

// Answers are used up first in, first out, one per box, and are not checked against the buttons
// that box offers.
void ScriptedBoxes::queue(BoxAnswer answer) {
    m_queue.append(answer);
}

QString ProgramTitle() {
    return QStringLiteral("ORVA Author");
}

// The single way to a box for all helpers below. It fills in the missing title and owner, then
// either records the request and asks the responder or shows the window.
BoxAnswer CenteredMsgBox(const QString& prompt, BoxButtons buttons, BoxIcon icon,
                         const QString& title, QWidget* owner, BoxAnswer defaultAnswer,
                         BoxKind kind) {
    BoxRequest request;
    request.kind = kind;
    request.title = title.isEmpty() ? ProgramTitle() : title;
    request.text = prompt;
    request.buttons = buttons;
    request.icon = icon;
    request.defaultAnswer = defaultAnswer;
    request.owner = boxOwner(owner);
    // The test is whether the slot holds a function. The request is recorded before the call, so
    // the responder already finds its own box at the end of ShownBoxes.
    if (const BoxResponder& responder = responderSlot()) {
        shownList().append(request);
        return responder(request);
    }
    return showRealBox(request);
}

// With a non-zero number a second line gives its text and the number itself: 53 adds "File not
// found (53)". Zero means that there is no run-time error to report, and the text stands alone.
void ErrorBox(const QString& text, int errNumber, QWidget* owner) {
    QString message = text;
    if (errNumber != 0)
        message += QStringLiteral("\r\n") + RunTimeErrorText(errNumber) + QStringLiteral(" (") +
                   QString::number(errNumber) + QLatin1Char(')');
    CenteredMsgBox(message, BoxButtons::Ok, BoxIcon::Error, errorDialogTitle(), owner,
                   BoxAnswer::Ok, BoxKind::Error);
}

void InfoBox(const QString& text, QWidget* owner) {
    CenteredMsgBox(text, BoxButtons::Ok, BoxIcon::Information, informationDialogTitle(), owner,
                   BoxAnswer::Ok, BoxKind::Info);
}

// True only for Yes. Closing the box with Esc counts as No, whichever button is the default;
// defaultNo merely decides which one Enter presses.
bool AskYesNo(const QString& text, bool defaultNo, QWidget* owner) {
    return CenteredMsgBox(text, BoxButtons::YesNo, BoxIcon::None, ProgramTitle(), owner,
                          defaultNo ? BoxAnswer::No : BoxAnswer::Yes,
                          BoxKind::YesNo) == BoxAnswer::Yes;
}

void PlainBox(const QString& text, QWidget* owner) {
    CenteredMsgBox(text, BoxButtons::Ok, BoxIcon::None, ProgramTitle(), owner, BoxAnswer::Ok,
                   BoxKind::Plain);
}

// Returns the answer itself, since the callers have to tell No from Cancel; Esc gives Cancel.
BoxAnswer AskYesNoCancel(const QString& text, QWidget* owner) {
    return CenteredMsgBox(text, BoxButtons::YesNoCancel, BoxIcon::None, ProgramTitle(), owner,
                          BoxAnswer::Yes, BoxKind::YesNoCancel);
}

// True means try again. Cancel and Esc both give false, so a loop around this call can end.
bool ErrorRetryCancel(const QString& text, QWidget* owner) {
    return CenteredMsgBox(text, BoxButtons::RetryCancel, BoxIcon::Error, errorDialogTitle(), owner,
                          BoxAnswer::Retry, BoxKind::RetryCancel) == BoxAnswer::Retry;
}

// The platform's own texts for the run-time error numbers the program shows.
QString RunTimeErrorText(int errNumber) {
    struct Entry {
        int number;
        const char* text;
    };
    static const Entry table[] = {
        {3, "Return without GoSub"},
        {5, "Invalid procedure call or argument"},
        {6, "Overflow"},
        {7, "Out of memory"},
        {9, "Subscript out of range"},
        {10, "This array is fixed or temporarily locked"},
        {11, "Division by zero"},
        {13, "Type mismatch"},
        {14, "Out of string space"},
        {17, "Can't perform requested operation"},
        {18, "User interrupt occurred"},
        {20, "Resume without error"},
        {28, "Out of stack space"},
        {35, "Sub or Function not defined"},
        {47, "Too many DLL application clients"},
        {48, "Error in loading DLL"},
        {49, "Bad DLL calling convention"},
        {51, "Internal error"},
        {52, "Bad file name or number"},
        {53, "File not found"},
        {54, "Bad file mode"},
        {55, "File already open"},
        {57, "Device I/O error"},
        {58, "File already exists"},
        {59, "Bad record length"},
        {61, "Disk full"},
        {62, "Input past end of file"},
        {63, "Bad record number"},
        {67, "Too many files"},
        {68, "Device unavailable"},
        {70, "Permission denied"},
        {71, "Disk not ready"},
        {74, "Can't rename with different drive"},
        {75, "Path/File access error"},
        {76, "Path not found"},
        {91, "Object variable or With block variable not set"},
        {92, "For loop not initialized"},
        {93, "Invalid pattern string"},
        {94, "Invalid use of Null"},
        {321, "Invalid file format"},
        {380, "Invalid property value"},
        {424, "Object required"},
        {429, "ActiveX component can't create object"},
        {438, "Object doesn't support this property or method"},
        {440, "Automation error"},
        {445, "Object doesn't support this action"},
        {449, "Argument not optional"},
        {457, "This key is already associated with an element of this collection"},
        {481, "Invalid picture"},
    };
    for (const Entry& entry : table) {
        if (entry.number == errNumber) return QString::fromLatin1(entry.text);
    }
    // Numbers missing from the table share this general text, among them 99, which GetFileTimes
    // and SetFileTimes raise with a message of their own.
    return QStringLiteral("Application-defined or object-defined error");
}

// ------------------------------------------------------------------- INI files

QString ReadIni(const QString& file, const QString& section, const QString& key,
                const QString& defaultValue) {
    return IniFile::Read(file, section, key, defaultValue);
}

bool WriteIni(const QString& file, const QString& section, const QString& key, const QString& value,
              QString* error) {
    return IniFile::Write(file, section, key, value, error);
}

bool DeleteIniKey(const QString& file, const QString& section, const QString& key) {
    return IniFile::Remove(file, section, key);
}

// ------------------------------------------------------------ files and folders

namespace {

// A name pattern with the file system's wildcards only ("*" and "?"), matched
// ignoring case; "*.*" matches names without a dot too.
QRegularExpression namePatternExpression(const QString& pattern) {
    // Only the exact pattern "*.*" is widened. In "a*.*" the dot is still required.
    const QString effective = pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern;
    QString expression;
    for (const QChar c : effective) {
        if (c == QLatin1Char('*'))
            expression += QStringLiteral(".*");
        else if (c == QLatin1Char('?'))
            expression += QLatin1Char('.');
        else
            expression += QRegularExpression::escape(QString(c));
    }
    // Anchoring makes the pattern cover the whole name, so "a.txt" does not match "data.txt". The
    // dot must match everything because a file name may hold a line break.
    return QRegularExpression(QRegularExpression::anchoredPattern(expression),
                              QRegularExpression::CaseInsensitiveOption |
                                  QRegularExpression::DotMatchesEverythingOption);
}

QDateTime toSecond(QDateTime time) {
    if (!time.isValid()) return time;
    time = time.toLocalTime();
    return time.addMSecs(-(time.time().msec()));
}

// Builds attribute bits from what the file system offers. Directory and archive exclude each
// other, a leading dot stands for hidden, and a link to a folder carries both the directory and
// the reparse point bit because isDir follows links.
int attributesOf(const QFileInfo& info) {
    int attributes = 0;
    if (info.isDir())
        attributes |= AttrDirectory;
    else
        attributes |= AttrArchive;
    if (!info.isWritable()) attributes |= AttrReadOnly;
    if (info.fileName().startsWith(QLatin1Char('.'))) attributes |= AttrHidden;
    if (info.isSymLink()) attributes |= AttrReparsePoint;
    return attributes;
}

// Not every file system records a birth time; the last modification then takes its place.
QDateTime creationTime(const QFileInfo& info) {
    const QDateTime birth = info.birthTime();
    return birth.isValid() ? birth : info.lastModified();
}

} // namespace

QVector<FileInfoRecord> ListDirectory(const QString& pattern) {
    const QString slashed = FileNameModule::ToSlashes(pattern);
    const qsizetype cut = slashed.lastIndexOf(QLatin1Char('/'));
    // Without a slash cut is -1: the folder is then ".", and mid(cut + 1) below takes the whole
    // text as the pattern.
    const QString folder = cut < 0 ? QStringLiteral(".") : slashed.left(cut + 1);
    const QString namePattern = slashed.mid(cut + 1);
    QVector<FileInfoRecord> entries;
    // A path ending in a slash names no entries; it is not read as "everything in this folder".
    if (namePattern.isEmpty()) return entries;
    const QDir dir(FileNameModule::ResolvePath(folder));
    const QRegularExpression match = namePatternExpression(namePattern);
    // Hidden and System are asked for so that dot files, broken links and special files are listed
    // too. Sorting is left to the code below.
    const QFileInfoList infos = dir.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& info : infos) {
        if (!match.match(info.fileName()).hasMatch()) continue;
        FileInfoRecord record;
        record.Name = info.fileName();
        record.Created = toSecond(creationTime(info));
        record.Modified = toSecond(info.lastModified());
        record.Attributes = attributesOf(info);
        record.Size = info.isDir() ? 0 : info.size();
        entries.append(record);
    }
    // Ignores letter case first, then breaks ties by exact comparison: "Readme" and "README" can
    // exist side by side here, and their order must not depend on how the folder happened to be
    // read.
    std::sort(entries.begin(), entries.end(), [](const FileInfoRecord& a, const FileInfoRecord& b) {
        const int folded = QString::compare(a.Name, b.Name, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.Name < b.Name;
    });
    return entries;
}

bool IsDirectoryAttr(int attributes) {
    return (attributes & AttrDirectory) != 0;
}

void ClearFileInfo(FileInfoRecord& record) {
    record = FileInfoRecord();
}

// Reads the times through an open file, so the path must be readable; failure raises error 99
// before any of the three results is touched. The created time may be the modification time, as
// creationTime explains.
void GetFileTimes(const QString& path, QDateTime& created, QDateTime& accessed,
                  QDateTime& written) {
    QFile file(FileNameModule::ToSlashes(path));
    if (!file.open(QIODevice::ReadOnly)) throw OrvaError(99, QStringLiteral("GetFileTime error"));
    const QFileInfo info(file);
    created = creationTime(info);
    accessed = file.fileTime(QFileDevice::FileAccessTime);
    written = file.fileTime(QFileDevice::FileModificationTime);
}

void SetFileTimes(const QString& path, const QDateTime& created, const QDateTime& accessed,
                  const QDateTime& written) {
    Q_UNUSED(created) // no settable creation time on this platform
    QFile file(FileNameModule::ToSlashes(path));
    // The isFile test must come first: opening for reading and writing would create a missing file
    // instead of failing.
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadWrite))
        throw OrvaError(99, QStringLiteral("SetFileTime error"));
    // An invalid time means leave that one alone. The access time is set first, and if that fails
    // the modification time is not tried; if only the second fails, the first stays changed.
    if ((accessed.isValid() && !file.setFileTime(accessed, QFileDevice::FileAccessTime)) ||
        (written.isValid() && !file.setFileTime(written, QFileDevice::FileModificationTime)))
        throw OrvaError(75, file.errorString());
}

namespace {

// Path of this run's temporary folder, empty until TempFolder is first called and again after
// RemoveTempFolder.
QString& runTempFolder() {
    static QString folder;
    return folder;
}

// The per-user runtime folder when the session has one, else the shared temporary folder.
QString tempBase() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir() && QFileInfo(runtime).isWritable())
        return runtime;
    return QDir::tempPath();
}

} // namespace

// Makes the folder on first use and returns the same path afterwards. The path ends in a slash, so
// callers can append a file name directly.
QString TempFolder() {
    QString& folder = runTempFolder();
    // The folder may have been cleaned away while the program runs, so its existence is checked on
    // each call and a new one is made if needed.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        // A folder of this run's own (readable by this user only), so that removing it at
        // exit never touches the files of other programs or of another copy of this one.
        QTemporaryDir made(tempBase() + QStringLiteral("/ORVAAuthor-XXXXXX"));
        // The QTemporaryDir object dies at the end of this block and would take the folder with
        // it; RemoveTempFolder does the removal instead.
        made.setAutoRemove(false);
        // If no own folder can be made, the shared temporary folder serves. RemoveTempFolder
        // recognises that case by the missing name prefix, so the prefix there and in the template
        // above must stay the same.
        folder = made.isValid() ? made.path() : QDir::tempPath();
        if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    }
    return folder;
}

void RemoveTempFolder() {
    QString& folder = runTempFolder();
    if (folder.isEmpty()) return;
    const QDir made(folder);
    // Only a folder this run made is removed, never the shared temporary folder itself.
    if (made.dirName().startsWith(QLatin1String("ORVAAuthor-"))) QDir(folder).removeRecursively();
    // Forgetting the path lets a later TempFolder call start over with a new folder.
    folder.clear();
}

// ------------------------------------------------------------------ shell open

namespace {

// The shell's result codes the callers know.
constexpr int ShellOk = 42;
constexpr int ShellFileNotFound = 2;
constexpr int ShellAccessDenied = 5;
constexpr int ShellNoAssociation = 31;

UrlOpener& urlOpenerSlot() {
    static UrlOpener opener;
    return opener;
}

// All opening of addresses and files goes through here, so an installed opener sees both web
// addresses and local file URLs, and the desktop is not involved.
bool openUrl(const QUrl& url) {
    if (const UrlOpener& opener = urlOpenerSlot()) return opener(url);
    return QDesktopServices::openUrl(url);
}

// "http:", "mailto:" ... but not a drive letter such as "C:".
QString schemeOf(const QString& target) {
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]+):"));
    const QRegularExpressionMatch match = scheme.match(target);
    return match.hasMatch() ? match.captured(1).toLower() : QString();
}

// Books and HTML pages are what a book may point at on the local disk.
bool isOwnFileKind(const QFileInfo& info) {
    // Compared with the last suffix in lower case, so "Page.HTM" counts. A folder named "x.htm"
    // does not, because isFile fails.
    static const QStringList kinds = {QStringLiteral("ovx"), QStringLiteral("htm"),
                                      QStringLiteral("html")};
    return info.isFile() && kinds.contains(info.suffix().toLower());
}

// Tells the user at once and returns the code for the caller to pass on, so a caller that shows
// its own message for this code would report it twice.
int refuse(const QString& target) {
    ErrorBox(QStringLiteral("This address cannot be opened here:\r\n") + target);
    return ShellAccessDenied;
}

} // namespace

UrlOpener SetUrlOpener(UrlOpener opener) {
    UrlOpener previous = std::move(urlOpenerSlot());
    urlOpenerSlot() = std::move(opener);
    return previous;
}

// Sorts the target by scheme. Web and mail addresses go to the desktop, "file:" and plain paths
// become a local file, and any other scheme is refused. Unless localFileTrusted is set, a local
// target must also be of a kind isOwnFileKind accepts. The result is one of the Shell codes above;
// only refusals show a box.
int ShellOpen(const QString& target, int showCmd, bool localFileTrusted) {
    Q_UNUSED(showCmd)
    const QString trimmed = target.trimmed();
    if (trimmed.isEmpty()) return ShellFileNotFound;
    const QString scheme = schemeOf(trimmed);
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
        scheme == QLatin1String("mailto")) {
        const QUrl url(trimmed, QUrl::TolerantMode);
        if (!url.isValid()) return refuse(trimmed);
        return openUrl(url) ? ShellOk : ShellNoAssociation;
    }
    QString path = trimmed;
    if (scheme == QLatin1String("file"))
        path = QUrl(trimmed).toLocalFile();
    else if (!scheme.isEmpty())
        return refuse(trimmed);
    // From here on a "file:" address and a plain path are treated alike.
    path = FileNameModule::ResolvePath(path);
    const QFileInfo info(path);
    // Tested before the kind, so a missing file is reported as not found, without the refusal box,
    // whatever its extension.
    if (!info.exists()) return ShellFileNotFound;
    if (!localFileTrusted && !isOwnFileKind(info)) return refuse(trimmed);
    return openUrl(QUrl::fromLocalFile(info.absoluteFilePath())) ? ShellOk : ShellNoAssociation;
}

// Takes off one slash at most: "a//" becomes "a/".
QString StripTrailingSlash(const QString& address) {
    return address.endsWith(QLatin1Char('/')) ? address.left(address.size() - 1) : address;
}

// ------------------------------------------------------------- process runner

namespace {

// Stops a process that outlived its time: first asks, then ends it.
void stopProcess(QProcess& process) {
    process.terminate();
    if (!process.waitForFinished(2000)) {
        process.kill();
        process.waitForFinished(2000);
    }
}

} // namespace

// Runs a program to its end while a local event loop keeps the windows alive, which also means the
// user can trigger other actions before this returns. The result tells four endings apart: not
// started, timed out, crashed and finished with an exit code.
RunResult RunBatchAndWait(const QString& program, const QStringList& arguments, int windowStyle,
                          int timeoutSeconds, const QString& partialOutput) {
    Q_UNUSED(windowStyle)
    RunResult result;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // Nobody reads the program's output: a full pipe would stall it.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());

    QEventLoop loop;
    // Connected before the start, so that no ending of the process can slip by unnoticed.
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    process.start();
    // On failure started keeps its initial value, and the reason is in errorText.
    if (!process.waitForStarted()) {
        result.errorText = process.errorString();
        return result;
    }
    result.started = true;

    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        result.timedOut = true;
        loop.quit();
    });
    // A limit of zero or less means wait as long as it takes.
    if (timeoutSeconds > 0) limit.start(std::chrono::seconds(timeoutSeconds));
    // The process may already have ended during waitForStarted. Its quit signal would then have
    // come before the loop ran and been lost, and exec would wait for nothing.
    if (process.state() != QProcess::NotRunning) loop.exec();

    // The state is checked as well because the process can end in the same moment as the timer
    // fires; such a run counts as finished, and the flag is cleared below.
    if (result.timedOut && process.state() != QProcess::NotRunning) {
        stopProcess(process);
        // A stopped program may leave a half-written file that a later step would take for a
        // complete one.
        if (!partialOutput.isEmpty()) QFile::remove(FileNameModule::ToSlashes(partialOutput));
        result.errorText = QStringLiteral("Stopped after %1 seconds").arg(timeoutSeconds);
        return result;
    }
    result.timedOut = false;
    // A crash has no meaningful exit code, so callers should look at crashed before exitCode.
    result.crashed = process.exitStatus() == QProcess::CrashExit;
    result.exitCode = process.exitCode();
    if (result.crashed) result.errorText = process.errorString();
    return result;
}

namespace {

ProgramStarter& programStarterSlot() {
    static ProgramStarter starter;
    return starter;
}

} // namespace

// Starts a program and does not wait; it lives on when this one ends. True means only that it was
// launched. An installed starter decides alone and is not given the error pointer, so error then
// stays as it was.
bool StartProgram(const QString& program, const QStringList& arguments, QString* error) {
    if (const ProgramStarter& starter = programStarterSlot()) return starter(program, arguments);
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    if (process.startDetached()) return true;
    if (error) *error = process.errorString();
    return false;
}

ProgramStarter SetProgramStarter(ProgramStarter starter) {
    ProgramStarter previous = std::move(programStarterSlot());
    programStarterSlot() = std::move(starter);
    return previous;
}

// ------------------------------------------------- window placement, figures

int PixelsToTwips(int pixels) {
    return pixels * TwipsPerPixel;
}

// Rounds to the nearest pixel instead of cutting off, and undoes PixelsToTwips exactly for whole
// pixels, so a saved placement does not creep from one session to the next.
int TwipsToPixels(int twips) {
    return int(std::lrint(double(twips) / TwipsPerPixel));
}

namespace {

QRect screenRect(QWidget* widget) {
    QScreen* screen = widget ? widget->screen() : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    // The fixed size is used only when Qt knows of no screen at all, so that the callers can still
    // calculate.
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

} // namespace

// Centres across, but leaves one third of the free height above and two thirds below: a form 300
// high on a screen 900 high starts at 200. The frame is measured, title bar included, because move
// places the frame.
void CenterForm(QWidget* form, QWidget* owner) {
    if (!form) return;
    const QSize size = form->frameGeometry().size();
    if (!owner) {
        const QRect screen = screenRect(form);
        form->move(screen.left() + (screen.width() - size.width()) / 2,
                   screen.top() + (screen.height() - size.height()) / 3);
        return;
    }
    const QRect outer = owner->frameGeometry();
    form->move(outer.left() + (outer.width() - size.width()) / 2,
               outer.top() + (outer.height() - size.height()) / 3);
}

void CenterInForm(QWidget* control, QWidget* form) {
    if (!control || !form) return;
    // contentsRect is in the form's own coordinates, so the result fits only a control that is a
    // direct child of the form.
    const QRect inner = form->contentsRect();
    control->move(inner.left() + (inner.width() - control->width()) / 2,
                  inner.top() + (inner.height() - control->height()) / 2);
}

// Right and bottom are exclusive: 10 to 110 gives a width of 100. A side under 5 pixels, negative
// ones included, keeps the control's present size, while the position is still applied.
void MoveToRect(QWidget* control, int left, int top, int right, int bottom) {
    if (!control) return;
    int width = right - left;
    int height = bottom - top;
    if (width < 5) width = control->width();
    if (height < 5) height = control->height();
    control->setGeometry(left, top, width, height);
}

// Writes left, top, width and height in twips for RestoreFormPlacement. The position is that of
// the frame and the size is without it, matching what move and resize expect there; mixing them
// would shift or grow the form at each restore. No form gives an empty text, which the restore
// ignores.
QString FormPlacement(QWidget* form) {
    if (!form) return {};
    const QPoint frame = form->pos();
    const QSize inner = form->size();
    return QStringLiteral("%1,%2,%3,%4")
        .arg(PixelsToTwips(frame.x()))
        .arg(PixelsToTwips(frame.y()))
        .arg(PixelsToTwips(inner.width()))
        .arg(PixelsToTwips(inner.height()));
}

void RestoreFormPlacement(QWidget* form, const QString& placement) {
    if (!form || placement.isEmpty()) return;
    const QStringList parts = placement.split(QLatin1Char(','));
    if (parts.size() != 4) return;
    // All four numbers are read before the form is touched, so a damaged text leaves it as it was
    // rather than half placed.
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const double value = parts.at(i).trimmed().toDouble(&ok);
        if (!ok) return;
        values[i] = TwipsToPixels(int(std::lrint(value)));
    }
    form->move(values[0], values[1]);
    // A size that is zero or negative is ignored, while the position still counts.
    if (values[2] > 0 && values[3] > 0) form->resize(values[2], values[3]);
    const QRect screen = screenRect(form);
    const QPoint at = form->pos();
    if (at.x() > screen.width() - 20 || at.x() < 0 || at.y() < 0 || at.y() > screen.height() - 20)
        form->move(0, 0);
}

void SetTopmost(QWidget* form, bool onTop) {
    // A form without a native window yet needs only the flag; it takes effect when the window is
    // created.
    if (!form || form->testAttribute(Qt::WA_WState_Created) == false) {
        if (form) form->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
        return;
    }
    // Both must be read before the flag changes, since hiding the window would lose the answer to
    // whether it has to be shown again.
    const bool visible = form->isVisible();
    const QRect geometry = form->geometry();
    form->setWindowFlag(Qt::WindowStaysOnTopHint, onTop); // hides the window
    form->setGeometry(geometry);
    if (visible) form->show();
}

// Finds the factor that fits a picture into a box with its proportions kept. 200 x 100 in a box of
// 100 x 100 gives ratios 0.5 and 1, so 0.5. With a width or height of 0 scale keeps the caller's
// value.
void FitScale(double width, double height, double boxWidth, double boxHeight, double& scale,
              double minScale, double maxScale) {
    if (width == 0 || height == 0) return;
    double sx = width > boxWidth ? boxWidth / width : 1;
    double sy = height > boxHeight ? boxHeight / height : 1;
    // Neither side is too large, so enlarging is considered: 50 x 20 in 100 x 100 gives 2 and 5.
    // Taking the smaller ratio below keeps both sides within the box.
    if (sx == 1 && sy == 1) {
        sx = width < boxWidth ? boxWidth / width : 1;
        sy = height < boxHeight ? boxHeight / height : 1;
    }
    scale = std::min(sx, sy);
    // Limits of zero or less are off. A minimum can push the picture beyond the box, and if the
    // two limits conflict the maximum wins because it is applied last.
    if (minScale > 0 && scale < minScale) scale = minScale;
    if (maxScale > 0 && scale > maxScale) scale = maxScale;
}

// Mixes three 8-bit channels one by one; alpha 1 gives color, 0 gives background. With 200 over
// 100 at 0.25 a channel becomes 50 + 75 = 125. Bits above the lowest 24 are dropped.
qint32 BlendColor(qint32 color, qint32 background, double alpha) {
    qint32 result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int front = (color >> shift) & 0xFF;
        const int back = (background >> shift) & 0xFF;
        const long mixed = std::lrint(front * alpha + back * (1 - alpha));
        // Clamping keeps an alpha outside 0 to 1 from spilling one channel into the next. The
        // bounds are long because clamp needs the same type as the result of lrint.
        result |= qint32(std::clamp(mixed, 0L, 255L)) << shift;
    }
    return result;
}

void CursorPos(int& x, int& y) {
    const QPoint at = QCursor::pos();
    x = at.x();
    y = at.y();
}

// The widget's own depth if one is given, otherwise that of the primary screen; 0 means there is
// no screen.
int ColorDepth(QWidget* device) {
    if (device) return device->depth();
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->depth() : 0;
}

// Counts from an arbitrary start, so only differences between two calls mean anything. The steady
// clock does not jump when the system time is changed.
double PreciseSeconds() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since).count();
}

// Drops trailing zeros from the minor and revision numbers but leaves the major one whole: 4, 50,
// 0 gives "4.5.0".
QString VersionText(int major, int minor, int revision) {
    auto trimmed = [](int number) {
        QString text = QString::number(number);
        // The size test keeps a plain 0 from shrinking to an empty text.
        while (text.size() > 1 && text.endsWith(QLatin1Char('0')))
            text.chop(1);
        return text;
    };
    return QString::number(major) + QLatin1Char('.') + trimmed(minor) + QLatin1Char('.') +
           trimmed(revision);
}

QString VersionString() {
    return VersionText(ProgramVersionMajor, ProgramVersionMinor, ProgramVersionRevision);
}

// ------------------------------------------------------------------- memory

qint64 MemInfoBytes(const QByteArray& meminfo, const QByteArray& field) {
    for (const QByteArray& line : meminfo.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        // The whole name is compared, so "Cached" does not pick up the "SwapCached" line.
        if (colon < 0 || line.left(colon).trimmed() != field) continue;
        // simplified folds the run of padding spaces into one, so the number is part 0 and the
        // unit, if present, part 1.
        const QList<QByteArray> parts = line.mid(colon + 1).simplified().split(' ');
        bool ok = false;
        const qint64 number = parts.value(0).toLongLong(&ok);
        if (!ok) return 0;
        const bool kilobytes = parts.size() > 1 && parts.at(1).toLower() == "kb";
        return kilobytes ? number * 1024 : number;
    }
    return 0;
}

namespace {
QByteArray readMeminfo() {
    QFile file(QStringLiteral("/proc/meminfo"));
    // /proc files report a size of 0: read until the end.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

// MemAvailable is the kernel's estimate of what programs can still get without swapping, including
// cache it can give back, so it is usually well above the memory that is strictly free. 0 also
// stands for a figure that could not be read.
qint64 FreePhysicalMemory() {
    return MemInfoBytes(readMeminfo(), "MemAvailable");
}

// Committed_AS is the memory promised to all processes together, not what they have touched, so it
// can exceed the installed memory and does not add up with FreePhysicalMemory to a total.
qint64 MemoryInUse() {
    return MemInfoBytes(readMeminfo(), "Committed_AS");
}

} // namespace WinAPI
