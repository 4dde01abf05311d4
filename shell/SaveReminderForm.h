// The save reminder the idle timer shows when a changed book has gone unsaved for the
// set minutes: save now, change the reminder's settings, or carry on.
#pragma once

#include "uitext/TranslateSelf.h"

#include <QDialog>

class QLabel;
class QPushButton;

class SaveReminderForm : public QDialog, public ITranslatable {
    Q_OBJECT

public:
    // Shows the reminder modally over the main window. However it closes, the book's save
    // time becomes now, so the next reminder comes after the set minutes again.
    static void ShowModal();
    static SaveReminderForm* Loaded();

    void TranslateSelf() override;

    QLabel* lblPrompt = nullptr;
    QPushButton* cmdSaveNow = nullptr;
    QPushButton* cmdChange = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void done(int result) override;

private slots:
    void cmdSaveNow_Click();
    void cmdChange_Click();

private:
    explicit SaveReminderForm(QWidget* owner);
    void buildUi();

    bool m_saveNow = false;
};
