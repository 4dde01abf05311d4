// The shared dialogs of the command module: the file dialogs every window asks for a file
// through, with the one point through which tests answer them, the picture chooser, the
// one-line text question, and the complaints about a field or a page name.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace A_Utils {

// The open dialog: title, the folder it starts in, the proposed file name and the filter
// ("description|pattern;pattern|description|pattern..."). The chosen file, or "" when the
// author cancelled. A proposed name holding a wildcard ("*.OVX") only says what the dialog
// lists, as the filter does; it is not put in the name box. flags are the common dialog's
// flags; the dialog always asks for one existing file, which is what every caller wants.
QString ShowOpenDialog(const QString& title, const QString& initialFolder, const QString& fileName,
                       const QString& filter, int flags = 0);

// The save dialog: title, the proposed file (its folder is where the dialog starts) and the
// filter. The chosen file as typed (no extension is added), or "" when the author
// cancelled. It never asks about replacing a file: the caller does.
QString ShowSaveDialog(const QString& title, const QString& proposal, const QString& filter);

// The filter of the dialogs above as the file dialog lists it: each "description|patterns"
// pair becomes "description (patterns)", the patterns separated by blanks, each in upper
// and in lower case (this file system tells them apart), and "*.*" as "*". A description's
// own trailing "(...)" is replaced, not repeated. Empty pairs are dropped; a last field
// without its pair is taken as its own patterns.
QStringList DialogNameFilters(const QString& filter);

// The picture chooser: an open dialog for GIF, JPG, PNG and BMP pictures starting in the
// folder of the path given (the open book's folder when it is ""). The chosen file, or "".
QString PickImageFile(const QString& initialPath);

// Asks for one line of text under the title, with the prompt above a box holding the
// default. With caretAtEnd the caret stands after the default, else the whole default is
// selected, so that typing replaces it. True on OK with the box's text in result; on
// Cancel (or when the dialog cannot be shown) false, with result set to the default:
// callers test the answer, never the text alone.
bool InputString(const QString& prompt, const QString& title, const QString& defaultText,
                 QString& result, bool caretAtEnd = false);

// The error box with the message; a text box then has its whole text selected (and the
// focus), so that the author can type it again.
void ComplainAndSelect(QWidget* control, const QString& message);

// Whether the text is a number: blanks (spaces, tabs) at either end are ignored; then an
// optional sign, digits with at most one decimal point (at least one digit, before or
// after it) and an optional exponent: "e" or "E", an optional sign and at least one
// digit. The decimal point is always "."; a comma, a currency sign, a thousands separator
// or an empty text is not a number ("1,5" is refused rather than read as 1 or 15).
bool IsNumericText(const QString& text);
// True when the text box does not hold a number, after complaining with the InputNumber
// text and selecting the box's text.
bool CheckNumericField(QWidget* textBox);

// Tells the author that a page already has that name (the PageNameUsed text with the
// name in quotes).
void ReportPageNameUsed(const QString& name);

// Shows the score window (modal); failures are ignored.
void ShowScore();

// Hands the shared dialogs, the book information and password dialogs, the score window
// and the save reminder to the modules that call them (the book operations, the page
// commands, the rich text fields and the shell's own hooks).
void InstallDialogHooks();

// What a file dialog was about to show.
enum class FileDialogKind { Open, Save };
struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::Open;
    QString title;
    QString folder;          // where the dialog starts
    QString fileName;        // in the name box; "" when none
    QStringList nameFilters; // as the dialog lists them, the first one chosen
};

// The one point every file dialog passes. While an object of this class lives, no dialog
// opens: each is set up as it would be shown, recorded, and answered by the responder (or
// by the queued answers; "" = Cancel when they run out).
class ScriptedFileDialogs {
public:
    using Responder = std::function<QString(const FileDialogRequest&)>;
    explicit ScriptedFileDialogs(Responder responder = {});
    ~ScriptedFileDialogs();
    ScriptedFileDialogs(const ScriptedFileDialogs&) = delete;
    ScriptedFileDialogs& operator=(const ScriptedFileDialogs&) = delete;

    void queue(const QString& answer) { m_answers.append(answer); }
    const QList<FileDialogRequest>& shown() const { return m_shown; }

    // The answer the dialog gives; called by the dialogs.
    QString answer(const FileDialogRequest& request);

private:
    Responder m_responder;
    QStringList m_answers;
    QList<FileDialogRequest> m_shown;
    ScriptedFileDialogs* m_previous = nullptr;
};

} // namespace A_Utils
