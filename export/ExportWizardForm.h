// The export wizards' common window: panels brought to the front by number, the Back,
// Next, Finished and Cancel buttons, the destination folder with Browse, the home page
// and contact e-mail, the ready note and the result panel with View in Web Browser.
// Reaching the last panel runs the wizard's export. The wizard is not modal: while it is
// open the main window is disabled, and however it closes the folder and the home page
// are remembered and the main window is enabled again.
#pragma once

#include "foundation/PrefsModule.h"
#include "shell/ShellHooks.h"
#include "uitext/TranslateSelf.h"

#include <QDialog>
#include <QPointer>
#include <QVector>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTextBrowser;
class CStatusLog;

class ExportWizardForm : public QDialog, public ITranslatable {
    Q_OBJECT

public:
    ~ExportWizardForm() override;

    // Brings panel n to the front and shows the buttons it has; reaching the last panel
    // runs the export (again each time it is reached).
    void SetStep(int n);
    int Step() const { return m_step; }
    // The export of this wizard.
    virtual void RunExport() = 0;

    void TranslateSelf() override;

    static constexpr int kLastPanel = 4;

    // picFrame[n] is panel n; element 0 is the HTML wizard's introduction only.
    QVector<QWidget*> picFrame;
    QLineEdit* txtDEFAULTDESTPATH = nullptr;
    QLineEdit* txtHomePage = nullptr;
    QLineEdit* txtEmail = nullptr;
    QLineEdit* txtStartPage = nullptr;
    QPushButton* cmdBack = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdFinished = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdHelp = nullptr; // the HTML wizard's only
    QPushButton* cmdFolderBrowse = nullptr;
    QPushButton* cmdViewWeb = nullptr;
    QLabel* lblIntro = nullptr;
    QLabel* lblNote = nullptr;
    QLabel* lblFolder = nullptr;
    QLabel* lblHomePage = nullptr;
    QLabel* lblEmail = nullptr;
    QLabel* lblReady = nullptr;
    QLabel* TextExportNote = nullptr;
    QLabel* lblStartPage = nullptr;

protected:
    // What tells the wizards apart.
    struct Kind {
        int firstPanel;
        QString caption; // the window's caption
        QString note;    // on the ready panel
        QString ready;   // the ready label
        int helpContext; // 0: no Help button
        // The wizard's own root folder in the preferences, so that no two wizards share a
        // lesson folder by default.
        QString PrefsRecord::*folder = &PrefsRecord::HTMLDirectory;
        // The template the lesson's start page is made from; empty: no start page to guard.
        QString startPageTemplate;
    };
    ExportWizardForm(QWidget* owner, const QString& name);
    // Fills the settings and shows the first panel; the subclass calls it at the end of
    // its constructor, when its kind is known.
    void Start();
    virtual Kind WizardKind() const = 0;

    // The open book's base name and the root folder typed, with "/" between.
    QString Destination() const;
    // The folder the export writes the lesson into.
    virtual QString LessonFolder() const { return Destination(); }
    // The start page box: the folder followed by the home page.
    void ShowStartPage(const QString& folder);
    // Runs the writer inside a log of that topic: an error the writer raises is logged
    // as a red line and the export ends there. The log stays on screen when keepLog says
    // so for its error count.
    void RunInLog(const QString& topic, bool allowEvents, bool keepAlways,
                  const std::function<void(CStatusLog*)>& writer);

    void done(int result) override;

private slots:
    void cmdBack_Click();
    void cmdNext_Click();
    void cmdFolderBrowse_Click();
    void cmdViewWeb_Click();
    void cmdHelp_Click();

private:
    void buildUi();
    QWidget* buildPanel(int n);
    void placeOverOwner();
    // Whether the export may go into its folder: when the start page there is another
    // export's (or anything this wizard did not write), only when the author says so.
    bool mayReplaceWhatIsThere();
    // Remembers the folder and home page and gives the main window back; once.
    void release();

    QStackedWidget* m_panels = nullptr;
    QPointer<QWidget> m_owner;
    QString PrefsRecord::*m_folderPref = &PrefsRecord::HTMLDirectory;
    int m_step = -1;
    bool m_running = false;
    bool m_released = false;
};

// The File menu's web exports and auto-publish, as the main window's menu calls them.
namespace ExportWindows {

// Disables the main window and shows that wizard, not modal; one of a kind at a time (a
// second call brings the open one to the front). Returns the wizard.
QWidget* ShowWizard(ShellHooks::ExportWizard wizard);
// The auto-publish window: AutoPublish1Form, whose movie asks for the author's e-mail and
// password, or AutoPublishForm.
void ShowAutoPublish(bool withEmailAndPassword);

// Installs the two into the shell's hooks.
void InstallMenuHooks();

} // namespace ExportWindows
