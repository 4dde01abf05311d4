// The wizard that exports the open book as an interactive HTML lesson: an introduction,
// the folder, the home page and contact e-mail, the ready note and the result.
#pragma once

#include "export/ExportWizardForm.h"

class OVX2HTMLWizardForm : public ExportWizardForm {
    Q_OBJECT

public:
    explicit OVX2HTMLWizardForm(QWidget* owner);

    // Fills gExport (a root folder "$book folder$" means the book's own folder) and writes
    // the lesson with its pages and shared files; the log stays open.
    void RunExport() override;

protected:
    Kind WizardKind() const override;
    QString LessonFolder() const override;
};
