// The scratch pad.
#include "shell/ScratchPadForm.h"

#include "book/TypeDefsModule.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "richtext/PrettyText.h"
#include "shell/A_UtilsDialogs.h"
#include "shell/ORVAAuthorForm.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace {

// Keeps a single scratch pad window with a rich text field. ShowPad makes the window on first use,
// or again after it was released, and otherwise brings the existing one forward with its text.
// Closing by the user only hides it, while a close from code deletes it, which clears this pointer
// by itself. An event filter on the field drops stray control characters before the field gets
// them.
QPointer<ScratchPadForm> s_scratchPad;

const QLatin1String
    kImportFilter("Text (*.txt)|*.txt|RichTextFormat (*.RTF)|*.rtf|All Files (*.*)|*.*");

// A character that reaches the text only by accident: the control characters, except the
// line, deletion and tab keys that edit it.
bool isStrayControl(const QKeyEvent* key) {
    if (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return false;
    const QString typed = key->text();
    // Keys without text, such as the arrows, and input of several characters pass untouched.
    if (typed.size() != 1) return false;
    const char16_t code = typed.at(0).unicode();
    // Escape types code 27 and is dropped; Tab is 9 and passes as one of the three exceptions.
    // Codes from 32 up are ordinary text.
    return code < 32 && code != u'\r' && code != u'\b' && code != u'\t';
}

} // namespace

ScratchPadForm::ScratchPadForm(QWidget* owner) : QMainWindow(owner, Qt::Window) {
    setObjectName(QStringLiteral("ScratchPadForm"));
    // Works only when a close is accepted, so the pad that closeEvent merely hides is not deleted.
    setAttribute(Qt::WA_DeleteOnClose);
    buildUi();
    LanguageModule::TranslateForm(this);
    resize(WinAPI::TwipsToPixels(6000), WinAPI::TwipsToPixels(4500));
    WinAPI::CenterForm(this, owner);
}

ScratchPadForm* ScratchPadForm::ShowPad() {
    if (!s_scratchPad) {
        s_scratchPad = new ScratchPadForm(ORVAAuthorForm::Loaded());
        // Done only for a new pad; on later calls it would wipe the notes.
        s_scratchPad->Scratch->SetHTML(QString());
    }
    s_scratchPad->show();
    // For a pad that is already open behind other windows, where show alone would change nothing.
    s_scratchPad->raise();
    s_scratchPad->activateWindow();
    return s_scratchPad.data();
}

ScratchPadForm* ScratchPadForm::Loaded() {
    return s_scratchPad.data();
}

void ScratchPadForm::buildUi() {
    mnuFile = menuBar()->addMenu(QString());
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuImportText = mnuFile->addAction(QString());
    mnuImportText->setObjectName(QStringLiteral("mnuImportText"));
    connect(mnuImportText, &QAction::triggered, this, &ScratchPadForm::mnuImportText_Click);
    Scratch = new PrettyText(this);
    Scratch->setObjectName(QStringLiteral("Scratch"));
    Scratch->SetReadOnly(false);
    Scratch->installEventFilter(this);
    setCentralWidget(Scratch);
}

void ScratchPadForm::TranslateSelf() {
    using LanguageOA::Text;
    LanguageModule::SetCaption(this, Text(TextKey::ScratchPadCaptionScratch));
    LanguageModule::SetMenuCaption(mnuFile, Text(TextKey::MenuFile));
    LanguageModule::SetCaption(mnuImportText, Text(TextKey::MenuImportText));
}

void ScratchPadForm::mnuImportText_Click() {
    // The dialog is given the folder of the open book to start in, and an empty result means that
    // nothing was chosen.
    const QString file = A_Utils::ShowOpenDialog(LanguageOA::Text(TextKey::FileRTForTXT),
                                                 Strings::FolderOf(gBook.Path),
                                                 QStringLiteral("*.TXT"), kImportFilter);
    if (file.isEmpty()) return;
    // The field tells the author itself when the file cannot be read.
    Scratch->ImportFile(file);
}

void ScratchPadForm::closeEvent(QCloseEvent* event) {
    // A spontaneous event comes from the window system, as with the close box. It must be ignored
    // as well as hidden, since an accepted close would delete the pad and its text. A call of
    // close() in the code is not spontaneous and goes on to the base class.
    if (event->spontaneous()) {
        event->ignore();
        hide();
        return;
    }
    QMainWindow::closeEvent(event);
}

bool ScratchPadForm::eventFilter(QObject* watched, QEvent* event) {
    // Returning true ends the handling of the key, so the field never sees it.
    if (watched == Scratch && event->type() == QEvent::KeyPress &&
        isStrayControl(static_cast<QKeyEvent*>(event)))
        return true;
    return QMainWindow::eventFilter(watched, event);
}
