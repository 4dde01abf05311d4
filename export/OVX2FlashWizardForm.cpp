// The Flash player wizard.
#include "export/OVX2FlashWizardForm.h"

#include "export/FlashMX_Export.h"
#include "foundation/Strings.h"
#include "uitext/LanguageOA.h"

#include <QLineEdit>

// The form's name goes to the base class, and Start is called from this body because virtual calls
// reach this class's WizardKind only once the base part is built.
OVX2FlashWizardForm::OVX2FlashWizardForm(QWidget* owner)
    : ExportWizardForm(owner, QStringLiteral("OVX2FlashWizardForm")) {
    Start();
}

ExportWizardForm::Kind OVX2FlashWizardForm::WizardKind() const {
    using LanguageOA::Text;
    return {1,
            Text(TextKey::OVX2FlashCaption),
            Strings::PrintF(Text(TextKey::OVX2FlashExportNote)), // its lines broken
            Text(TextKey::OVX2FlashExportReady),
            0,
            &PrefsRecord::FlashDirectory,
            FlashMX_Export::PlayerPageTemplate()};
}

void OVX2FlashWizardForm::RunExport() {
    // The fields are read into locals first, and the lambda below captures them by reference, so
    // it may run only while this call is active.
    const QString destination = Destination();
    const QString homePage = txtHomePage->text();
    const QString contact = txtEmail->text();
    RunInLog(LanguageOA::Text(TextKey::WaitExportFlash), true, false, [&](CStatusLog* log) {
        FlashMX_Export::ExportFlash(log, true, destination, homePage, 1, contact, false);
    });
    ShowStartPage(destination);
}
