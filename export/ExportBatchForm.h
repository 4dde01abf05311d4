// The batch export window: the list of books to export, the web directory, the lesson's home
// page and the outputs, and the button that exports the ticked books into the web directory.
// Its texts are the same in every language.
#pragma once

#include "uitext/TranslateSelf.h"

#include <QDialog>
#include <QPointer>

class FileListControl;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class UC_Mapper;

class ExportBatchForm : public QDialog, public ITranslatable {
    Q_OBJECT
public:
    explicit ExportBatchForm(QWidget* parent = nullptr);
    ~ExportBatchForm() override;

    // Shows the one batch window (made when there is none); modeless.
    static ExportBatchForm* ShowWindow();
    static ExportBatchForm* Loaded();

    // The window keeps its design texts in every language.
    void TranslateSelf() override {}

    QLabel* lblIntro = nullptr;
    QLabel* lblFiles = nullptr;
    FileListControl* MyFiles = nullptr;
    QLabel* lblDestPath = nullptr;
    QLineEdit* txtDEFAULTDESTPATH = nullptr;
    QLabel* lblHomePage = nullptr;
    QLineEdit* txtHomePage = nullptr;
    QCheckBox* cbHTML = nullptr;
    QCheckBox* cbFLASH = nullptr;
    QCheckBox* cbREPORT = nullptr;
    QCheckBox* cbMAPPER = nullptr;
    QPushButton* cmdBuild = nullptr;
    UC_Mapper* Mapper = nullptr;

    bool Running() const { return m_running; }

public slots:
    void cmdBuild_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void buildUi();
    bool mayReplaceWhatIsThere();

    bool m_running = false;
    static QPointer<ExportBatchForm> s_window;
};
