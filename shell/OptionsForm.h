// The author's settings: opening books and directions (viewer tab), and the remembered
// author password, the backup folder and the save reminder (authoring tab).
#pragma once

#include "uitext/TranslateSelf.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class UC_HelpContextButton;

class OptionsForm : public QDialog, public ITranslatable {
    Q_OBJECT

public:
    // Shows the settings modally over the owner (the main window when null). OK stores
    // them and saves the preferences file; Cancel changes nothing.
    static void ShowModal(QWidget* owner = nullptr);
    static OptionsForm* Loaded();

    void TranslateSelf() override;

    QTabWidget* Tabs = nullptr;
    QCheckBox* fQuickHelp = nullptr;
    QCheckBox* fAutoOpen = nullptr;
    QCheckBox* fResumePage = nullptr;
    QGroupBox* frameAutoSave = nullptr;
    QCheckBox* fSaveReminder = nullptr;
    QLabel* lblReminderTime = nullptr;
    QSpinBox* fSaveReminderTime = nullptr;
    QGroupBox* frameBackup = nullptr;
    QLabel* lblFolder = nullptr;
    QLineEdit* txtBackupFolder = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QCheckBox* cbBackupFolderUnique = nullptr;
    QGroupBox* framePassword = nullptr;
    QLabel* lblPassword = nullptr;
    QLineEdit* txtCommonPassword = nullptr;
    UC_HelpContextButton* HelpViewer = nullptr;     // 3010
    UC_HelpContextButton* HelpAuthorSave = nullptr; // 3000
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private slots:
    void setEnabledStates();
    void cmdBrowse_Click();
    void cmdOK_Click();

private:
    explicit OptionsForm(QWidget* owner);
    void buildUi();
    QWidget* buildViewerTab();
    QWidget* buildAuthorSaveTab();
    void Form_Load();
};
