// The editing focus record, the states of the main window's text commands, the commands
// on the focused field and the HTML source view.
#include "richtext/HTMLEditModule.h"

#include "book/MediaPaths.h"
#include "book/TypeDefsModule.h"
#include "foundation/Strings.h"
#include "richtext/FixForm.h"
#include "richtext/PrettyText.h"
#include "richtext/RichTextHooks.h"
#include "richtext/TextEditForm.h"
#include "shell/ORVAAuthorForm.h"
#include "shell/ShellHooks.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

// Keeps one global record of which text field has the editing focus, and runs the main window's
// text commands on that field. Fields report through the three ...Focused functions, which end in
// UpdateEditMenus; it stores the record and then sets the enabled and ticked states from it. A
// command arrives by name in TextCommand, or as a key through KeyCommand and RunKeyCommand, finds
// its target with richField or textBox, acts, and has the states worked out again. A field must
// therefore have reported before a command can reach it. The record's pointers are guarded, so a
// released field turns commands into no-ops.
FocusedEditor gFocusedEditor;

// ------------------------------------------------------------------------- text boxes

TextBoxAdapter::TextBoxAdapter(QWidget* textBox) : m_box(textBox) {}

// True for a PrettyText as well, since that is a QTextEdit; what separates rich fields from plain
// boxes is the Kind of the focus record, not this test. The adapter holds a bare, unguarded
// pointer, so it is meant to be built for one use and dropped, as the commands below do.
bool TextBoxAdapter::IsValid() const {
    return qobject_cast<QLineEdit*>(m_box) || qobject_cast<QPlainTextEdit*>(m_box) ||
           qobject_cast<QTextEdit*>(m_box);
}

bool TextBoxAdapter::IsReadOnly() const {
    if (auto* line = qobject_cast<QLineEdit*>(m_box)) return line->isReadOnly();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(m_box)) return plain->isReadOnly();
    if (auto* text = qobject_cast<QTextEdit*>(m_box)) return text->isReadOnly();
    // A null pointer or any other kind of widget counts as read-only, which makes ReplaceSelection
    // do nothing and keeps the writing commands disabled.
    return true;
}

QString TextBoxAdapter::SelectedText() const {
    QString text;
    if (auto* line = qobject_cast<QLineEdit*>(m_box))
        text = line->selectedText();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(m_box))
        text = plain->textCursor().selectedText();
    else if (auto* rich = qobject_cast<QTextEdit*>(m_box))
        text = rich->textCursor().selectedText();
    // A text cursor gives the break between two paragraphs as U+2029, which other programs would
    // not show as a new line. A selection of "ab" and "cd" on two paragraphs comes out as "ab", CR
    // LF, "cd".
    text.replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
    return text;
}

// Counted in the box's own positions, where a paragraph break is one character, while SelectedText
// spells it as two. For "ab" and "cd" on two paragraphs this gives 5 and SelectedText has 6
// characters, so the length suits a test for "something selected" but not for indexing that text.
int TextBoxAdapter::SelectionLength() const {
    if (auto* line = qobject_cast<QLineEdit*>(m_box)) return int(line->selectedText().size());
    if (auto* plain = qobject_cast<QPlainTextEdit*>(m_box)) {
        const QTextCursor c = plain->textCursor();
        return c.selectionEnd() - c.selectionStart();
    }
    if (auto* rich = qobject_cast<QTextEdit*>(m_box)) {
        const QTextCursor c = rich->textCursor();
        return c.selectionEnd() - c.selectionStart();
    }
    return 0;
}

// With nothing selected the text goes in at the caret, and an empty text deletes the selection,
// which is how cut() uses it. The read-only test has to stand here because Qt's insert calls work
// from code even when the user may not type.
void TextBoxAdapter::ReplaceSelection(const QString& text) {
    if (IsReadOnly()) return;
    if (auto* line = qobject_cast<QLineEdit*>(m_box)) {
        line->insert(text);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(m_box)) {
        plain->insertPlainText(text);
    } else if (auto* rich = qobject_cast<QTextEdit*>(m_box)) {
        QTextCursor c = rich->textCursor();
        c.insertText(text);
        // textCursor() gives a copy, so the edit moves the copy; setting it back puts the visible
        // caret after the inserted text.
        rich->setTextCursor(c);
    }
}

QString TextBoxAdapter::Text() const {
    if (auto* line = qobject_cast<QLineEdit*>(m_box)) return line->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(m_box)) return plain->toPlainText();
    if (auto* rich = qobject_cast<QTextEdit*>(m_box)) return rich->toPlainText();
    return QString();
}

// Unlike ReplaceSelection this goes through Qt's whole-text setters, which also discard the box's
// undo history.
void TextBoxAdapter::SetText(const QString& text) {
    if (auto* line = qobject_cast<QLineEdit*>(m_box))
        line->setText(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(m_box))
        plain->setPlainText(text);
    else if (auto* rich = qobject_cast<QTextEdit*>(m_box))
        rich->setPlainText(text);
}

void TextBoxAdapter::SelectAll() {
    if (auto* line = qobject_cast<QLineEdit*>(m_box))
        line->selectAll();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(m_box))
        plain->selectAll();
    else if (auto* rich = qobject_cast<QTextEdit*>(m_box))
        rich->selectAll();
}

void TextBoxAdapter::SetFocus() {
    if (m_box) m_box->setFocus(Qt::OtherFocusReason);
}

namespace HTMLEditModule {

namespace {

// When each command is enabled, with R: a rich text field has the focus, T: a text box,
// W: the field can be written, C: the clipboard holds text, S: something is selected.
enum class Rule { R, SW, S, CW, RorT, W, RW };

struct MenuRule {
    const char* name;
    Rule rule;
};

// The names are looked up literally as action object names and must be spelled the same in
// kCommands, "mnuTableuDeleteRow" and "mnuParagrahHTML" included; changing one place alone breaks
// the link. A command without a row here, such as "mnuEditFix", keeps whatever enabled state it
// already has.
const MenuRule kMenuRules[] = {
    {"mnuEditUndo", Rule::R},
    {"mnuEditCut", Rule::SW},
    {"mnuEditCopy", Rule::S},
    {"mnuEditPaste", Rule::CW},
    {"mnuEditPasteUnformatted", Rule::CW},
    {"mnuEditSelectAll", Rule::RorT},
    {"mnuEditSpellCheck", Rule::W},
    {"mnuInsertSectionSymbol", Rule::W},
    {"mnuInsertParagraphSymbol", Rule::W},
    {"mnuInsertCopyrightSymbol", Rule::W},
    {"mnuInsertTrademarkSymbol", Rule::W},
    {"mnuInsertRegisteredTrademarkSymbol", Rule::W},
    {"mnuStyleNormal", Rule::RW},
    {"mnuStyleBold", Rule::RW},
    {"mnuStyleItalic", Rule::RW},
    {"mnuStyleUnderline", Rule::RW},
    {"mnuStyleSuperscript", Rule::RW},
    {"mnuStyleSubscript", Rule::RW},
    {"mnuParagraphAlignLeft", Rule::RW},
    {"mnuParagraphAlignCenter", Rule::RW},
    {"mnuParagraphIndent", Rule::RW},
    {"mnuParagraphOutdent", Rule::RW},
    {"mnuParagraphBulletList", Rule::RW},
    {"mnuInsertPicture", Rule::RW},
    {"mnuInsertLink", Rule::RW},
    {"mnuInsertHorRule", Rule::RW},
    // The Table menu's rule, for each of its commands.
    {"mnuTableCreate", Rule::RW},
    {"mnuTableInsertRow", Rule::RW},
    {"mnuTableInsertColumn", Rule::RW},
    {"mnuTableuDeleteRow", Rule::RW},
    {"mnuTableDeleteColumn", Rule::RW},
    {"mnuParagrahHTML", Rule::R},
};

// The commands that show the style of the selection, with the style code they show.
const std::pair<const char*, int> kStyleMarks[] = {
    {"mnuStyleBold", PrettyText::StyleBold},
    {"mnuStyleItalic", PrettyText::StyleItalic},
    {"mnuStyleUnderline", PrettyText::StyleUnderline},
    {"mnuStyleSuperscript", PrettyText::StyleSuperscript},
    {"mnuStyleSubscript", PrettyText::StyleSubscript},
    {"mnuParagraphBulletList", PrettyText::StyleBulletList},
};

struct KeyCommandDef {
    int key;
    const char* name;
};
const KeyCommandDef kKeyCommands[] = {
    {Qt::Key_B, "mnuStyleBold"}, {Qt::Key_I, "mnuStyleItalic"},   {Qt::Key_U, "mnuStyleUnderline"},
    {Qt::Key_Z, "mnuEditUndo"},  {Qt::Key_X, "mnuEditCut"},       {Qt::Key_C, "mnuEditCopy"},
    {Qt::Key_V, "mnuEditPaste"}, {Qt::Key_A, "mnuEditSelectAll"},
};

// An empty string on the clipboard counts as no text, so Paste stays disabled for it. The mime
// data pointer may be null and is tested first.
bool clipboardHasText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText() && !data->text().isEmpty();
}

// Gives the field only while the record says kind 2 and the field still exists. As textBox() asks
// for kind 1, at most one of the two is non-null, so the order in which a command tries them does
// not matter.
PrettyText* richField() {
    return gFocusedEditor.Kind == 2 ? gFocusedEditor.PrettyText.data() : nullptr;
}

QWidget* textBox() {
    return gFocusedEditor.Kind == 1 ? gFocusedEditor.TextBox.data() : nullptr;
}

// The clipboard cleared first, then the text: nothing of an earlier copy stays on it.
void putOnClipboard(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

QString clipboardText() {
    return QGuiApplication::clipboard()->text();
}

// Takes a plain function pointer, so the lambdas passed in cannot capture anything; whatever they
// need must be a constant or come from the field. Without a rich field the call does nothing.
void withRich(void (*run)(PrettyText*)) {
    if (PrettyText* field = richField()) run(field);
}

// ---- the commands ----

void undo() {
    withRich([](PrettyText* f) { f->Undo(); });
}

// With no text field focused, Cut and Copy act on the navigator's page tree when it has
// the focus: Cut deletes the page, Copy copies it.
bool treeFocused() {
    // The test for kind 0 comes first, so a recorded text field wins over the tree. The hook may
    // be unset, in which case the tree counts as not focused.
    return gFocusedEditor.Kind == 0 && ShellHooks::NavigatorTreeFocused &&
           ShellHooks::NavigatorTreeFocused();
}
void cut() {
    if (treeFocused()) {
        if (ShellHooks::NavigatorPageDelete) ShellHooks::NavigatorPageDelete();
        return;
    }
    if (PrettyText* field = richField()) return field->Cut();
    if (QWidget* box = textBox()) {
        TextBoxAdapter adapter(box);
        // Leaves before the clipboard is touched: otherwise a read-only box would lose nothing but
        // still overwrite what the user had copied.
        if (adapter.IsReadOnly()) return;
        putOnClipboard(adapter.SelectedText());
        adapter.ReplaceSelection(QString());
    }
}

void copy() {
    if (treeFocused()) {
        if (ShellHooks::NavigatorPageCopy) ShellHooks::NavigatorPageCopy();
        return;
    }
    if (PrettyText* field = richField()) return field->Copy();
    if (QWidget* box = textBox()) putOnClipboard(TextBoxAdapter(box).SelectedText());
}

void paste() {
    if (PrettyText* field = richField()) return field->Paste();
    // ReplaceSelection does its own read-only test, so none is needed here.
    if (QWidget* box = textBox()) TextBoxAdapter(box).ReplaceSelection(clipboardText());
}

void pasteUnformatted() {
    if (PrettyText* field = richField()) {
        // Hands over the clipboard's plain text alone, so formatting held there in other forms is
        // not carried along. For a plain text box this command and paste() do the same.
        if (!field->ReadOnly()) field->SetSelText(clipboardText());
        return;
    }
    if (QWidget* box = textBox()) TextBoxAdapter(box).ReplaceSelection(clipboardText());
}

void selectAll() {
    if (PrettyText* field = richField()) return field->SelectAll();
    if (QWidget* box = textBox()) TextBoxAdapter(box).SelectAll();
}

void insertPicture() {
    PrettyText* field = richField();
    if (!field || !RichTextHooks::PickImageFile) return;
    const QString picture = RichTextHooks::PickImageFile(QString());
    // The record is read again after the picker returns, because the field may have been released
    // or the focus may have moved while it was open. The picture goes into the rich field recorded
    // now; an empty name means nothing was picked.
    if (picture.isEmpty() || !gFocusedEditor.PrettyText) return;
    gFocusedEditor.PrettyText->InsertImage(BookManager::RelativeToBookFolder(gBook, picture),
                                           QString());
}

void spellCheck() {
    if (RichTextHooks::SpellCheckBook) RichTextHooks::SpellCheckBook();
}

void fixFonts() {
    if (!gBook.Loaded || !gBook.EditAllowed) return;
    FixForm* form = FixForm::Instance();
    form->show();
    form->raise();
    form->activateWindow();
}

// The style is a template argument rather than a parameter because kCommands holds functions
// without arguments; each style gets its own function, and the constant can be used in the lambda
// without a capture.
template <int Style> void toggleStyle() {
    withRich([](PrettyText* f) { f->SelectionToggleStyle(Style); });
}

struct CommandDef {
    const char* name;
    void (*run)();
};

// TextCommand searches this table from the top and runs the first match, so a name should stand
// here once. The entries check for a suitable target themselves, since a command can also be run
// by name with no action to hold it back.
const CommandDef kCommands[] = {
    {"mnuEditUndo", undo},
    {"mnuEditCut", cut},
    {"mnuEditCopy", copy},
    {"mnuEditPaste", paste},
    {"mnuEditPasteUnformatted", pasteUnformatted},
    {"mnuEditSelectAll", selectAll},
    {"mnuEditSpellCheck", spellCheck},
    {"mnuEditFix", fixFonts},
    {"mnuInsertPicture", insertPicture},
    {"mnuInsertLink", [] { withRich([](PrettyText* f) { f->InsertLink(); }); }},
    {"mnuInsertSectionSymbol", [] { InsertText(QString(QChar(0xA7))); }},
    {"mnuInsertParagraphSymbol", [] { InsertText(QString(QChar(0xB6))); }},
    {"mnuInsertEuroSymbol", [] { InsertText(QString(QChar(0x20AC))); }},
    {"mnuInsertCopyrightSymbol", [] { InsertText(QString(QChar(0xA9))); }},
    {"mnuInsertTrademarkSymbol",
     [] { InsertHTMLOrText(QStringLiteral("TM"), QStringLiteral("<sup>TM</sup>")); }},
    {"mnuInsertRegisteredTrademarkSymbol", [] { InsertText(QString(QChar(0xAE))); }},
    {"mnuInsertHorRule", [] { withRich([](PrettyText* f) { f->InsertHR(); }); }},
    {"mnuStyleNormal", [] { withRich([](PrettyText* f) { f->RemoveFontStyles(); }); }},
    {"mnuStyleBold", toggleStyle<PrettyText::StyleBold>},
    {"mnuStyleItalic", toggleStyle<PrettyText::StyleItalic>},
    {"mnuStyleUnderline", toggleStyle<PrettyText::StyleUnderline>},
    {"mnuStyleSuperscript", toggleStyle<PrettyText::StyleSuperscript>},
    {"mnuStyleSubscript", toggleStyle<PrettyText::StyleSubscript>},
    {"mnuParagraphAlignLeft",
     [] { withRich([](PrettyText* f) { f->SetParagraphAlignment(PrettyText::AlignmentLeft); }); }},
    {"mnuParagraphAlignCenter",
     [] {
         withRich([](PrettyText* f) { f->SetParagraphAlignment(PrettyText::AlignmentCenter); });
     }},
    {"mnuParagraphIndent", [] { withRich([](PrettyText* f) { f->ParagraphIndent(1); }); }},
    {"mnuParagraphOutdent", [] { withRich([](PrettyText* f) { f->ParagraphIndent(-1); }); }},
    {"mnuParagraphBulletList", toggleStyle<PrettyText::StyleBulletList>},
    {"mnuParagrahHTML", [] { withRich([](PrettyText* f) { EditHTMLSource(f); }); }},
    {"mnuTableCreate", [] { withRich([](PrettyText* f) { f->InsertTable(); }); }},
    {"mnuTableInsertRow", [] { withRich([](PrettyText* f) { f->TableInsertRow(); }); }},
    {"mnuTableInsertColumn", [] { withRich([](PrettyText* f) { f->TableInsertCol(); }); }},
    {"mnuTableuDeleteRow", [] { withRich([](PrettyText* f) { f->TableDeleteRow(); }); }},
    {"mnuTableDeleteColumn", [] { withRich([](PrettyText* f) { f->TableDeleteCol(); }); }},
};

// The text boxes handed to WatchTextBox report through this one filter.
class TextBoxWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QWidget*>(watched);
        if (!box) return false;
        switch (event->type()) {
        case QEvent::FocusIn:
        // The filter sees a mouse event before the box does. At the press the old selection still
        // stands; the report at the release is the one that sees a selection made by dragging, and
        // so enables Cut and Copy.
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            TextBoxFocused(box);
            break;
        case QEvent::ShortcutOverride:
            // Accepting the override tells Qt that the key belongs to the box, so it comes back as
            // an ordinary KeyPress handled below instead of firing a shortcut of the window.
            if (!KeyCommand(static_cast<QKeyEvent*>(event)).isEmpty()) {
                event->accept();
                return true;
            }
            break;
        case QEvent::KeyPress: {
            const QString command = KeyCommand(static_cast<QKeyEvent*>(event));
            if (command.isEmpty()) break;
            // Reports again just before the command, because a selection made with the keyboard
            // has not been reported. Without this, Ctrl+C after Shift+Right could meet a Copy
            // action still disabled from the last report and do nothing.
            TextBoxFocused(box);
            RunKeyCommand(command);
            // Swallows the key, so that the box does not also carry out its built-in editing key;
            // Ctrl+V would otherwise paste twice.
            return true;
        }
        default:
            break;
        }
        return false;
    }
};

TextBoxWatcher* watcher() {
    // The application object owns the filter and deletes it at its end; the guarded pointer then
    // reads null, and a later call makes a new one instead of using a dangling pointer.
    static QPointer<TextBoxWatcher> instance;
    if (!instance) instance = new TextBoxWatcher(qApp);
    return instance;
}

} // namespace

// ------------------------------------------------------------------------------ reports

void NoEditorFocused() {
    UpdateEditMenus(0, nullptr, nullptr, nullptr);
}

void TextBoxFocused(QWidget* textBox) {
    UpdateEditMenus(1, textBox, nullptr, nullptr);
}

void PrettyTextFocused(PrettyText* field) {
    UpdateEditMenus(2, nullptr, field, nullptr);
}

void UpdateEditMenus(int kind, QWidget* textBox, PrettyText* field, QWidget* owner) {
    gFocusedEditor.Kind = kind;
    // Keeps only the pointer that fits the kind and clears the other, so no earlier field lingers.
    // insertPicture relies on this when it tests the rich pointer without looking at the kind.
    gFocusedEditor.TextBox = kind == 1 ? textBox : nullptr;
    gFocusedEditor.PrettyText = kind == 2 ? field : nullptr;
    gFocusedEditor.Owner = owner;
    // A field released since it reported counts as none.
    if ((kind == 1 && !textBox) || (kind == 2 && !field)) kind = 0;
    const bool r = kind == 2;
    const bool t = kind == 1;
    // The field is dereferenced only when r holds, and the test above has made sure that it is
    // then not null. The order of the two must stay, since RefreshEditMenus passes null for a
    // field that was released.
    const bool w = (r && !field->ReadOnly()) || (t && !TextBoxAdapter(textBox).IsReadOnly());
    const bool c = clipboardHasText();
    // A rich field counts as having a selection whatever is selected in it. Example: a read-only
    // plain box with 3 characters selected gives t and s true, r and w false, so Copy and Select
    // All are enabled while Cut, Paste and Bold are not, even with text on the clipboard.
    const bool s = r || (t && TextBoxAdapter(textBox).SelectionLength() > 0);
    for (const MenuRule& item : kMenuRules) {
        QAction* action = CommandAction(QLatin1String(item.name));
        if (!action) continue;
        bool enabled = false;
        switch (item.rule) {
        case Rule::R:
            enabled = r;
            break;
        case Rule::SW:
            enabled = s && w;
            break;
        case Rule::S:
            enabled = s;
            break;
        case Rule::CW:
            enabled = c && w;
            break;
        case Rule::RorT:
            enabled = r || t;
            break;
        case Rule::W:
            enabled = w;
            break;
        case Rule::RW:
            enabled = r && w;
            break;
        }
        action->setEnabled(enabled);
    }
    // Must follow the loop, which has just disabled both commands: with no text field, s and w are
    // false. Cut and Copy then stand for deleting and copying a page, so they also need a loaded
    // book that may be edited.
    if (treeFocused() && gBook.Loaded && gBook.EditAllowed) {
        for (const char* name : {"mnuEditCut", "mnuEditCopy"})
            if (QAction* action = CommandAction(QLatin1String(name))) action->setEnabled(true);
    }
    // Everything below asks the rich field about its selection and may rely on it being non-null.
    if (!r) return;
    for (const auto& [name, style] : kStyleMarks)
        if (QAction* action = CommandAction(QLatin1String(name)))
            action->setChecked(field->SelectionHasStyle(style));
    const bool left = field->ParagraphAlignment() == PrettyText::AlignmentLeft;
    if (QAction* action = CommandAction(QStringLiteral("mnuParagraphAlignLeft")))
        action->setChecked(left);
    // Centre is ticked for any alignment other than left, so exactly one of the two is ticked.
    if (QAction* action = CommandAction(QStringLiteral("mnuParagraphAlignCenter")))
        action->setChecked(!left);
    // Narrows the state the loop gave by its rule and never widens it: a read-only field leaves
    // Outdent disabled even where the paragraph could move out. It therefore has to run after the
    // loop.
    if (QAction* action = CommandAction(QStringLiteral("mnuParagraphOutdent")))
        action->setEnabled(action->isEnabled() && field->ParagraghCanOutdent());
}

void RefreshEditMenus() {
    UpdateEditMenus(gFocusedEditor.Kind, gFocusedEditor.TextBox, gFocusedEditor.PrettyText,
                    gFocusedEditor.Owner);
}

// ------------------------------------------------------------------------ source view

QString ReadableSource(const QString& html) {
    QString text = html;
    for (const char* tag : {"</P>", "<BR>", "</TR>"})
        Strings::ReplaceAll(text, QLatin1String(tag),
                            QLatin1String(tag) + QLatin1String("\r\n\r\n"), Strings::CompareText);
    // TABs and "&nbsp;" become blanks before the runs are shortened, so they shrink along with
    // ordinary blanks: "a&nbsp;&nbsp;b" turns into two blanks and then "a b". The loop is needed
    // because one pass only halves a run: 4 blanks become 2, then 1. The CR LF pairs added above
    // are not blanks and stay.
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    while (text.contains(QLatin1String("  ")))
        text.replace(QLatin1String("  "), QLatin1String(" "));
    return text;
}

void EditHTMLSource(PrettyText* field) {
    if (!field) return;
    // The field could be destroyed while the source window is open, so it is watched and tested
    // again before the result is written.
    QPointer<PrettyText> alive(field);
    QString result;
    if (!TextEditForm::EditSource(ReadableSource(field->HTML()), result) || !alive) return;
    // ReplaceHTML works on the selection, so everything is selected first to make the edited
    // source take the place of the whole text.
    alive->SelectAll();
    alive->ReplaceHTML(result);
}

// --------------------------------------------------------------------------- commands

QAction* CommandAction(const QString& name) {
    ORVAAuthorForm* main = ORVAAuthorForm::Loaded();
    return main ? main->findChild<QAction*>(name) : nullptr;
}

void TextCommand(const QString& name) {
    for (const CommandDef& command : kCommands) {
        if (name != QLatin1String(command.name)) continue;
        command.run();
        // The command may have changed the selection, the style at the caret or the clipboard, so
        // the states are worked out again even when it found nothing to do. An unknown name leaves
        // them alone.
        RefreshEditMenus();
        return;
    }
}

QString KeyCommand(const QKeyEvent* event) {
    // Control must be the only modifier, apart from the keypad flag, which is masked out.
    // Ctrl+Shift+V thus gives an empty string and is left to the widget or the window.
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier) return QString();
    for (const KeyCommandDef& def : kKeyCommands)
        if (event->key() == def.key) return QLatin1String(def.name);
    return QString();
}

void RunKeyCommand(const QString& name) {
    if (QAction* action = CommandAction(name)) {
        action->trigger();
        return;
    }
    TextCommand(name);
}

void InsertText(const QString& text) {
    if (PrettyText* field = richField()) {
        if (field->ReadOnly()) return;
        field->InsertChar(text, 1);
        // Choosing a menu command or toolbar button can take the keyboard focus away; giving it
        // back lets the user go on typing after the inserted text.
        field->SetFocus();
    } else if (QWidget* box = textBox()) {
        TextBoxAdapter adapter(box);
        adapter.ReplaceSelection(text);
        adapter.SetFocus();
    }
}

void InsertHTMLOrText(const QString& plainText, const QString& markup) {
    if (PrettyText* field = richField()) {
        if (!field->ReadOnly()) field->InsertHTML(markup);
    } else {
        // No rich field is recorded here, so InsertText can only reach its text box branch. The
        // trademark command shows the difference: a rich field gets "<sup>TM</sup>", a plain box
        // the two letters "TM".
        InsertText(plainText);
    }
}

void WatchTextBox(QWidget* textBox) {
    // Handing over the same box twice does no harm: Qt keeps a filter once per object and merely
    // moves it to the front.
    if (textBox) textBox->installEventFilter(watcher());
}

void InstallHooks() {
    ShellHooks::NoEditorFocused = NoEditorFocused;
    ShellHooks::TextCommand = TextCommand;
    ShellHooks::CreateRichTextField = [](QWidget* parent) -> QTextEdit* {
        return new PrettyText(parent);
    };
    // Assigning the hooks again is harmless, but each further connection would run
    // RefreshEditMenus once more per clipboard change, so the connection is made on the first call
    // alone. It is what lets Paste become enabled when text is copied in another program.
    static bool clipboardWatched = false;
    if (!clipboardWatched) {
        clipboardWatched = true;
        QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, qApp,
                         [] { RefreshEditMenus(); });
    }
}

} // namespace HTMLEditModule
