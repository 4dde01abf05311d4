// The wizard that exports the open book for the Flash player: the folder, the home page
// and contact e-mail, the ready note and the result.
#pragma once

#include "export/ExportWizardForm.h"

class OVX2FlashWizardForm : public ExportWizardForm {
    Q_OBJECT

public:
    explicit OVX2FlashWizardForm(QWidget* owner);

    // The player page, the shared player files, the media and the book XML in the folder
    // named after the book; the log stays open only when errors were logged.
    void RunExport() override;

protected:
    Kind WizardKind() const override;
};
