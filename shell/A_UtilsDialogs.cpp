// The file dialogs (a QFileDialog set up from the common dialog's title, folder, file name
// and "description|patterns" filter), the text question and the field complaints.
#include "shell/A_UtilsDialogs.h"

#include "book/BookManager.h"
#include "book/BookManagerOps.h"
#include "foundation/FileNameModule.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "richtext/HTMLEditModule.h"
#include "richtext/PrettyText.h"
#include "richtext/RichTextHooks.h"
#include "shell/AboutLessonForm.h"
#include "shell/A_UtilsPages.h"
#include "shell/BookInfoForm.h"
#include "shell/InputStringForm.h"
#include "shell/ORVAAuthorForm.h"
#include "shell/PasswordAuthenticateForm.h"
#include "shell/SaveReminderForm.h"
#include "shell/ScoreForm.h"
#include "shell/ShellHooks.h"
#include "uitext/LanguageOA.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

namespace A_Utils {

namespace {

// One slot shared by the whole program, handed out by reference: run() reads it, and the
// constructor and destructor of ScriptedFileDialogs write it. Null means that real dialogs open.
ScriptedFileDialogs*& scripted() {
    static ScriptedFileDialogs* current = nullptr;
    return current;
}

// The window the dialog stands over: the one the author is working in (not one that has
// just closed itself to make way for the dialog), else the main window.
QWidget* dialogOwner() {
    // A running modal window comes first, so that the file dialog stands above it and not above a
    // window that it blocks.
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    QWidget* active = QApplication::activeWindow();
    if (active && active->isVisible()) return active;
    return ORVAAuthorForm::Loaded();
}

bool hasWildcard(const QString& name) {
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

// The patterns of one filter entry in every spelling the dialog must match.
QStringList patternForms(const QString& patterns) {
    // Patterns may be parted by ";", by blanks or by both. "*.Ovx;*.*" gives "*.Ovx", "*.OVX",
    // "*.ovx" and "*"; the contains test drops the spellings that come out the same.
    static const QRegularExpression separators(QStringLiteral("[;\\s]+"));
    QStringList forms;
    for (QString pattern : patterns.split(separators, Qt::SkipEmptyParts)) {
        // As a wildcard "*.*" asks for a dot in the name, while "*" also lists files without an
        // extension.
        if (pattern == QLatin1String("*.*")) pattern = QStringLiteral("*");
        for (const QString& form : {pattern, pattern.toUpper(), pattern.toLower()})
            if (!forms.contains(form)) forms.append(form);
    }
    return forms;
}

// Must come before run(), which reads the title, the folder and the filters back from the dialog
// for a scripted request.
void setUp(QFileDialog& dialog, const QString& title, const QString& folder,
           const QString& filter) {
    dialog.setWindowTitle(title);
    const QString start = FileNameModule::ResolvePath(folder);
    // A folder that is empty or does not exist is passed over, and the dialog keeps the folder it
    // would start in by itself.
    if (!start.isEmpty() && QFileInfo(start).isDir()) dialog.setDirectory(start);
    const QStringList filters = DialogNameFilters(filter);
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
}

QString run(QFileDialog& dialog, FileDialogKind kind, const QString& fileName) {
    if (!fileName.isEmpty()) dialog.selectFile(fileName);
    // The script takes over only after the dialog has been fully set up, so a request describes
    // what would have been shown. Its answer is returned as it is, without a check that the file
    // exists.
    if (ScriptedFileDialogs* script = scripted()) {
        FileDialogRequest request;
        request.kind = kind;
        request.title = dialog.windowTitle();
        // Read back from the dialog and not taken from the caller, so that it is right also when
        // setUp passed over a missing folder.
        request.folder = dialog.directory().absolutePath();
        request.fileName = fileName;
        request.nameFilters = dialog.nameFilters();
        return script->answer(request);
    }
    if (dialog.exec() != QDialog::Accepted) return QString();
    // value(0) gives "" for an empty list, where first() needs at least one entry.
    return dialog.selectedFiles().value(0);
}

} // namespace

QStringList DialogNameFilters(const QString& filter) {
    // Matches one trailing "(...)" without inner brackets, with the blanks around it. "Books
    // (*.OVX)|*.OVX" thus becomes "Books (*.OVX *.ovx)" and does not carry two pairs of brackets.
    static const QRegularExpression ownPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    const QStringList fields = filter.split(QLatin1Char('|'));
    QStringList result;
    // Steps over description and patterns together. A closing "|" leaves one empty field at the
    // end, which has no pair and no patterns and is dropped below.
    for (int i = 0; i < fields.size(); i += 2) {
        const bool paired = i + 1 < fields.size();
        const QStringList forms = patternForms(paired ? fields.at(i + 1) : fields.at(i));
        if (forms.isEmpty()) continue;
        QString description = paired ? fields.at(i).trimmed() : QString();
        description.remove(ownPatterns);
        const QString patterns = forms.join(QLatin1Char(' '));
        // Without a description the bare patterns are the entry; the dialog takes a filter that
        // has no brackets as the patterns themselves.
        result.append(description.isEmpty()
                          ? patterns
                          : description + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    return result;
}

QString ShowOpenDialog(const QString& title, const QString& initialFolder, const QString& fileName,
                       const QString& filter, int flags) {
    // No caller asks for more than one existing file, which the dialog always wants.
    Q_UNUSED(flags)
    try {
        QFileDialog dialog(dialogOwner());
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        setUp(dialog, title, initialFolder, filter);
        const QString name = FileNameModule::ToSlashes(fileName);
        // For a name such as "*.OVX" the name box stays empty, since selecting it would propose a
        // file literally called that.
        return run(dialog, FileDialogKind::Open, hasWildcard(name) ? QString() : name);
    } catch (...) {
        // A failure looks like Cancel to the caller, who has just the empty path to test.
        return QString();
    }
}

QString ShowSaveDialog(const QString& title, const QString& proposal, const QString& filter) {
    try {
        QFileDialog dialog(dialogOwner());
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        // The proposal is split in two: its folder goes to setUp and its last part to the name
        // box. A bare file name gets the process's current folder from absolutePath.
        const QFileInfo proposed(FileNameModule::ToSlashes(proposal));
        setUp(dialog, title, proposal.isEmpty() ? QString() : proposed.absolutePath(), filter);
        return run(dialog, FileDialogKind::Save, proposed.fileName());
    } catch (...) {
        return QString();
    }
}

QString PickImageFile(const QString& initialPath) {
    // Used twice below, as the patterns of the first filter entry and as the proposed name.
    // Because it holds wildcards, ShowOpenDialog leaves the name box empty.
    static const QLatin1String pictures("*.GIF;*.JPG;*.PNG;*.BMP");
    // FolderOf is applied to this path once more below, so the fallback ends in a file part,
    // "*.*", as a real picture path does.
    const QString initial =
        initialPath.isEmpty() ? Strings::FolderOf(gBook.Path) + QStringLiteral("*.*") : initialPath;
    const QString filter =
        LanguageOA::Text(TextKey::MsgAllImages) + QLatin1Char('|') + pictures +
        QStringLiteral("|GIF (*.GIF)|*.GIF|PNG (*.PNG)|*.PNG|JPG (*.JPG)|*.JPG|BMP (*.BMP)|*.BMP");
    return ShowOpenDialog(LanguageOA::Text(TextKey::SelectImageFile), Strings::FolderOf(initial),
                          pictures, filter);
}

bool InputString(const QString& prompt, const QString& title, const QString& defaultText,
                 QString& result, bool caretAtEnd) {
    try {
        InputStringForm form(dialogOwner());
        form.setWindowTitle(title);
        form.Label1->setText(prompt);
        form.Text1->setText(defaultText);
        form.SetCaretAtEnd(caretAtEnd);
        form.exec();
        // The form lives on the stack and is still there after exec(), so its flag and text can be
        // read here.
        if (!form.Cancel) {
            result = form.Text_Control;
            return true;
        }
    } catch (...) {
        // Anything that fails answers as Cancel does.
    }
    // Reached after Cancel and after an exception alike, so result is set on every way out and no
    // earlier value of the caller's variable is left in it.
    result = defaultText;
    return false;
}

void ComplainAndSelect(QWidget* control, const QString& message) {
    // The message comes before the selection and the focus, so that the field is where the author
    // ends up once the box is closed.
    WinAPI::ErrorBox(message);
    // A rich text field is not a text box: it keeps its selection.
    if (!control || qobject_cast<PrettyText*>(control)) return;
    TextBoxAdapter box(control);
    if (!box.IsValid()) return;
    box.SelectAll();
    box.SetFocus();
}

bool IsNumericText(const QString& text) {
    // Accepts "12.", ".5" and "-3e4"; refuses "." (no digit) and "1e" (no exponent digit). The
    // anchors make the whole text count, so "12 cm" is refused.
    static const QRegularExpression number(
        QStringLiteral("^[ \\t]*[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?[ \\t]*$"));
    return number.match(text).hasMatch();
}

// True is the bad case: the complaint has been made and the caller should stop. An empty box
// counts as not a number.
bool CheckNumericField(QWidget* textBox) {
    if (IsNumericText(TextBoxAdapter(textBox).Text())) return false;
    ComplainAndSelect(textBox, LanguageOA::Text(TextKey::InputNumber));
    return true;
}

void ReportPageNameUsed(const QString& name) {
    WinAPI::InfoBox(Strings::PrintF(LanguageOA::Text(TextKey::PageNameUsed),
                                    BookManager::QuotedPageName(name)));
}

void ShowScore() {
    try {
        ScoreForm::ShowModal();
    } catch (...) {
    }
}

void InstallDialogHooks() {
    // The installed set is fetched, one entry replaced and the set put back. Starting from an
    // empty set would wipe out the hooks that InstallBookHooks put there. The page hooks below are
    // handled the same way.
    BookManager::BookOpsHooks bookHooks = BookManager::CurrentBookOpsHooks();
    bookHooks.ShowBookInfoDialog = [] { return BookInfoForm::ShowModal(); };
    BookManager::SetBookOpsHooks(bookHooks);

    PageCommandHooks pageHooks = CurrentPageCommandHooks();
    pageHooks.InputString = InputString;
    SetPageCommandHooks(pageHooks);

    RichTextHooks::PickImageFile = PickImageFile;
    ShellHooks::ReadPassword = PasswordAuthenticateForm::Read;
    ShellHooks::ShowScore = ShowScore;
    ShellHooks::ShowSaveReminder = SaveReminderForm::ShowModal;
    ShellHooks::ShowAboutLesson = [](const QString& aboutHTML) {
        // Shown without a modal loop; raise() brings the window to the front when it is already
        // open behind others.
        AboutLessonForm* form = AboutLessonForm::Instance();
        form->txt->SetHTML(aboutHTML);
        form->UpdateStatusBar();
        form->show();
        form->raise();
    };
}

// m_previous takes the old slot value before the body overwrites it, so these objects can be
// nested; the innermost one answers.
ScriptedFileDialogs::ScriptedFileDialogs(Responder responder)
    : m_responder(std::move(responder)), m_previous(scripted()) {
    scripted() = this;
}

ScriptedFileDialogs::~ScriptedFileDialogs() {
    // Restores the outer script, or null and with it the real dialogs. This holds when nested
    // objects end in reverse order, as local variables do.
    scripted() = m_previous;
}

QString ScriptedFileDialogs::answer(const FileDialogRequest& request) {
    // Recorded before it is answered, so a responder that looks at shown() finds the present
    // request last. A responder takes precedence, and queued answers then stay unused; without one
    // they are taken in the order they were queued.
    m_shown.append(request);
    if (m_responder) return m_responder(request);
    return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
}

} // namespace A_Utils
