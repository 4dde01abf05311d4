// The jQuery player wizard.
#include "export/OVX2jQueryWizardForm.h"

#include "export/OVX2XMLModule.h"
#include "uitext/LanguageOA.h"

#include <QLineEdit>

// Runs the jQuery export wizard: the base class drives the panels from WizardKind() and calls back
// into RunExport(). Start() is called here because virtual calls made during the base constructor
// would not reach this class's overrides.
OVX2jQueryWizardForm::OVX2jQueryWizardForm(QWidget* owner)
    : ExportWizardForm(owner, QStringLiteral("OVX2jQueryWizardForm")) {
    Start();
}

ExportWizardForm::Kind OVX2jQueryWizardForm::WizardKind() const {
    return {1,
            QStringLiteral("Export to ORVA5"),
            QString(),
            LanguageOA::Text(TextKey::OVX2FlashExportReady),
            0,
            &PrefsRecord::ORVA5Directory,
            OVX2XMLModule::PlayerPageTemplate()};
}

// The fields are read before the log run starts, and the same destination then serves both the
// export and the start page.
void OVX2jQueryWizardForm::RunExport() {
    const QString destination = Destination();
    const QString homePage = txtHomePage->text();
    const QString contact = txtEmail->text();
    RunInLog(LanguageOA::Text(TextKey::WaitExportFlash), false, false, [&](CStatusLog* log) {
        OVX2XMLModule::ExportJQuery(log, true, destination, homePage, 1, contact, false, false);
    });
    ShowStartPage(destination);
}
