// The HTML lesson wizard.
#include "export/OVX2HTMLWizardForm.h"

#include "book/TypeDefsModule.h"
#include "export/BookManagerExportHTML.h"
#include "export/BookManagerExportHTMLLesson.h"
#include "foundation/Strings.h"
#include "uitext/LanguageOA.h"

#include <QLineEdit>

namespace {
constexpr int kHelpContext = 1080;
// Matched case-sensitively by LessonFolder; a folder that spells it in other capitals is taken as
// an ordinary name.
const QString kBookFolder = QStringLiteral("$book folder$");
} // namespace

OVX2HTMLWizardForm::OVX2HTMLWizardForm(QWidget* owner)
    : ExportWizardForm(owner, QStringLiteral("OVX2HTMLWizardForm")) {
    Start();
}

ExportWizardForm::Kind OVX2HTMLWizardForm::WizardKind() const {
    using LanguageOA::Text;
    return {0,
            Text(TextKey::OVX2HTMLCaption),
            Text(TextKey::OVX2HTMLExportNote),
            Text(TextKey::OVX2HTMLExportReady),
            kHelpContext,
            &PrefsRecord::HTMLDirectory,
            BookManagerExportHTML::LessonPageTemplate()};
}

// A root of "$book folder$" puts the lesson next to the book.
QString OVX2HTMLWizardForm::LessonFolder() const {
    // The closing separator comes off first because the text after the placeholder brings its own:
    // with the book in "C:/books/", "$book folder$/algebra" becomes "C:/books/algebra".
    QString bookFolder = Strings::FolderOf(gBook.Path);
    if (bookFolder.endsWith(QLatin1Char('/')) || bookFolder.endsWith(QLatin1Char('\\')))
        bookFolder.chop(1);
    QString folder = Destination();
    folder.replace(kBookFolder, bookFolder, Qt::CaseSensitive);
    return folder;
}

void OVX2HTMLWizardForm::RunExport() {
    // ExportInteractiveLesson is handed only the log and two flags; the rest travels in the shared
    // gExport, so every field has to be set before RunInLog starts.
    gExport.TemplateFolder = BookManagerExportHTML::TemplateFolder();
    gExport.PageNamePattern = QStringLiteral("*");
    gExport.PageTypePattern = QStringLiteral("*");
    gExport.HomePage = txtHomePage->text();
    gExport.BookPath = gBook.Path;
    gExport.DestinationFolder = LessonFolder();
    gExport.ContactEmail = txtEmail->text();
    gExport.ContactInReport = false;
    RunInLog(LanguageOA::Text(TextKey::WaitExportHTML), true, true, [](CStatusLog* log) {
        BookManagerExportHTML::ExportInteractiveLesson(log, true, true);
    });
    // Taken from gExport and not from Destination(), which may still hold the placeholder instead
    // of the real folder.
    ShowStartPage(gExport.DestinationFolder);
}
