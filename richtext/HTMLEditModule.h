// The editing focus: which text field the main window's Edit, Insert, Style, Paragraph
// and Table commands act on, the enabled and ticked states of those commands and of the
// format toolbar, the commands themselves, and the HTML source view.
//
// A field reports itself: a PrettyText does so by itself; a plain text box (a QLineEdit,
// QPlainTextEdit or plain QTextEdit) is handed to WatchTextBox once, after which it
// reports when it gets the focus or a mouse button goes up or down in it, and hands
// Ctrl+B, I, U, Z, X, C, V and A to the main window's commands as a PrettyText does.
// Page changes, tab changes and the navigator report that no field has the focus.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class PrettyText;
class QAction;
class QKeyEvent;

// The field that has the editing focus. The references are guarded: a field that is
// released in the meantime reads as none.
struct FocusedEditor {
    int Kind = 0; // 0 no text field, 1 a plain text box, 2 a rich text field
    QPointer<QWidget> TextBox;
    QPointer<::PrettyText> PrettyText;
    QPointer<QWidget> Owner; // always empty
};
extern FocusedEditor gFocusedEditor;

// A plain text box seen through one vocabulary, whatever its kind.
class TextBoxAdapter {
public:
    explicit TextBoxAdapter(QWidget* textBox);
    bool IsValid() const;
    bool IsReadOnly() const;
    QString SelectedText() const;
    int SelectionLength() const;
    void ReplaceSelection(const QString& text);
    // The whole text, and replacing it (also in a read-only box).
    QString Text() const;
    void SetText(const QString& text);
    void SelectAll();
    void SetFocus();

private:
    QWidget* m_box;
};

namespace HTMLEditModule {

void NoEditorFocused();
void TextBoxFocused(QWidget* textBox);
void PrettyTextFocused(PrettyText* field);
// Stores the record and sets the main window's text commands (and so the format
// toolbar, which shows the same commands) from it.
void UpdateEditMenus(int kind, QWidget* textBox, PrettyText* field, QWidget* owner);
// UpdateEditMenus again with the record as it stands (after a command, or when the
// clipboard changed).
void RefreshEditMenus();

// The source view of the field: its HTML made readable, edited in TextEditForm; on OK
// the edited text replaces the field's text.
void EditHTMLSource(PrettyText* field);
// Two CR LF after every </P>, <BR> and </TR> (written in capitals), blanks for TABs and
// "&nbsp;", then no two blanks in a row.
QString ReadableSource(const QString& html);

// The main window's text command by the name of its action ("mnuEditCut"), on the
// focused field; an unknown name does nothing.
void TextCommand(const QString& name);
// The main window's action of that name; null without a main window.
QAction* CommandAction(const QString& name);
// The command a key press stands for ("mnuStyleBold" for Ctrl+B), "" for any other key.
QString KeyCommand(const QKeyEvent* event);
// Runs the command as its action would (doing nothing while the action is disabled); the
// command itself when there is no main window.
void RunKeyCommand(const QString& name);

// ORVAAuthorForm.InsertText: a rich text field takes the text as one character at the
// caret, a text box in place of its selection; the field keeps the focus.
void InsertText(const QString& text);
// ORVAAuthorForm.InsertHTMLOrText: a rich text field takes the markup, a text box the
// plain text.
void InsertHTMLOrText(const QString& plainText, const QString& markup);

// Lets a plain text box report its focus and hand the editing keys to the commands.
void WatchTextBox(QWidget* textBox);

// The shell's no-field-focused hook, its text commands and its rich text field factory.
void InstallHooks();

} // namespace HTMLEditModule
