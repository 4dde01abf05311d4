// The wizard that exports the open book for the jQuery player ("Export to ORVA5"): the
// folder, the home page and contact e-mail, the ready panel and the result.
#pragma once

#include "export/ExportWizardForm.h"

class OVX2jQueryWizardForm : public ExportWizardForm {
    Q_OBJECT

public:
    explicit OVX2jQueryWizardForm(QWidget* owner);

    // The player page, the shared player files, the media and the book XML in the folder
    // named after the book; the log stays open only when errors were logged.
    void RunExport() override;

protected:
    Kind WizardKind() const override;
};
