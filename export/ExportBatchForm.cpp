// The batch export window.
#include "export/ExportBatchForm.h"

#include "export/BookManagerExportHTML.h"
#include "export/ExportBatchModule.h"
#include "export/FileListControl.h"
#include "export/FlashMX_Export.h"
#include "foundation/CStatusLog.h"
#include "foundation/FileNameModule.h"
#include "foundation/PrefsModule.h"
#include "foundation/StatusLogForm.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "map/UC_Mapper.h"
#include "shell/ORVAAuthorForm.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Collects the settings of a batch run in a modeless dialog and hands them to
// ExportBatchModule::BatchExport in one blocking call. A click on the build button checks the web
// directory, asks about start pages that would be replaced, copies the check boxes into a
// BatchOutputs and then runs the export. m_running is set for the length of that call and turns
// away a second click, a close and Escape, because the run still uses this window's Mapper. The
// window deletes itself when closed, which empties s_window, so the next ShowWindow builds a new
// one from the preferences.
QPointer<ExportBatchForm> ExportBatchForm::s_window;

namespace {
constexpr int kWidth = 480;
constexpr int kHeight = 330;
const QString kListKey = QStringLiteral("EXPORTBATCH");
// Both names are the same for every book, as each book's output goes into its own folder.
const QString kReportName = QStringLiteral("LessonText.html");
const QString kMapPageName = QStringLiteral("mapper.html");
} // namespace

ExportBatchForm::ExportBatchForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ExportBatchForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    // The controls must exist first: the lines after this one use their pointers, which are null
    // until buildUi has run.
    buildUi();
    LanguageModule::TranslateForm(this);
    MyFiles->Init(kListKey, QStringLiteral("*.OVX"));
    // The preferences only give the starting values; edits made in the two boxes are not written
    // back to them here.
    txtDEFAULTDESTPATH->setText(gPrefs.BatchDirectory);
    txtHomePage->setText(gPrefs.HTMLDefaultPage);
}

ExportBatchForm::~ExportBatchForm() = default;

void ExportBatchForm::buildUi() {
    setWindowTitle(QStringLiteral("Lesson Batch Exporter"));
    setFixedSize(kWidth, kHeight);
    // Takes the member pointer by reference so that one call both creates the label and stores it;
    // the dialog, as parent, owns it.
    auto label = [this](QLabel*& member, const char* name, const QString& text, int y, int w) {
        member = new QLabel(text, this);
        member->setObjectName(QLatin1String(name));
        member->setGeometry(10, y, w, 20);
    };
    label(lblIntro, "lblIntro", QStringLiteral("Exports several books for web use at once."), 10,
          kWidth - 20);
    label(lblFiles, "lblFiles", QStringLiteral("OVX Files"), 40, 140);
    MyFiles = new FileListControl(this);
    MyFiles->setGeometry(10, 62, kWidth - 20, 80);
    label(lblDestPath, "lblDestPath", QStringLiteral("Web directory:"), 156, 150);
    txtDEFAULTDESTPATH = new QLineEdit(this);
    txtDEFAULTDESTPATH->setObjectName(QStringLiteral("txtDEFAULTDESTPATH"));
    // Starts at 165 and is 480 - 175 = 305 wide, so it ends at 470 and leaves a margin of 10.
    txtDEFAULTDESTPATH->setGeometry(165, 154, kWidth - 175, 24);
    label(lblHomePage, "lblHomePage", QStringLiteral("Default HTML web page:"), 188, 150);
    txtHomePage = new QLineEdit(this);
    txtHomePage->setObjectName(QStringLiteral("txtHomePage"));
    txtHomePage->setGeometry(165, 186, kWidth - 175, 24);

    auto box = [this](QCheckBox*& member, const char* name, const QString& text, int x, int y) {
        member = new QCheckBox(text, this);
        member->setObjectName(QLatin1String(name));
        member->setGeometry(x, y, 210, 22);
        member->setChecked(true);
    };
    box(cbHTML, "cbHTML", QStringLiteral("HTML Version"), 10, 222);
    box(cbFLASH, "cbFLASH", QStringLiteral("Flash Version"), 10, 248);
    box(cbREPORT, "cbREPORT", QStringLiteral("Author's Lesson Report"), 230, 222);
    box(cbMAPPER, "cbMAPPER", QStringLiteral("Author's Lesson Mapper"), 230, 248);

    cmdBuild = new QPushButton(QStringLiteral("OVX >> Web"), this);
    cmdBuild->setObjectName(QStringLiteral("cmdBuild"));
    cmdBuild->setGeometry(kWidth - 130, kHeight - 40, 120, 30);
    connect(cmdBuild, &QPushButton::clicked, this, &ExportBatchForm::cmdBuild_Click);

    // The map of each book is built here for its map report, never shown.
    Mapper = new UC_Mapper(this);
    Mapper->setObjectName(QStringLiteral("Mapper"));
    Mapper->setGeometry(0, 0, 10, 10);
    Mapper->hide();
}

// Null when no window is open; unlike ShowWindow it never makes one.
ExportBatchForm* ExportBatchForm::Loaded() {
    return s_window;
}

ExportBatchForm* ExportBatchForm::ShowWindow() {
    if (!s_window) s_window = new ExportBatchForm(ORVAAuthorForm::Loaded());
    s_window->show();
    s_window->raise();
    s_window->activateWindow();
    return s_window;
}

void ExportBatchForm::cmdBuild_Click() {
    // Guards against a second run being started from inside the first, which would share the same
    // map and global book.
    if (m_running) return;
    if (txtDEFAULTDESTPATH->text().trimmed().isEmpty()) {
        WinAPI::ErrorBox(LanguageOA::Text(TextKey::FolderDest), 0, this);
        txtDEFAULTDESTPATH->setFocus();
        return;
    }
    // Asked before m_running is set, so a refusal leaves the window as it was with nothing to
    // undo.
    if (!mayReplaceWhatIsThere()) return;
    m_running = true;
    cmdBuild->setEnabled(false);
    // The choices are read once, so a box changed during the run has no effect on the books still
    // to come.
    ExportBatchModule::BatchOutputs outputs;
    outputs.HTMLVersion = cbHTML->isChecked();
    outputs.FlashVersion = cbFLASH->isChecked();
    outputs.LessonReport = cbREPORT->isChecked();
    outputs.LessonMapper = cbMAPPER->isChecked();
    const std::shared_ptr<CStatusLog> log = CStatusLog::Create();
    log->Start(true, true);
    log->PushTopic(LanguageOA::Text(TextKey::Exporting), true);
    // The books arrive as one string separated by "|". With none ticked the call still fills a
    // missing share folder, then exports nothing.
    ExportBatchModule::BatchExport(*log, MyFiles->SelectedFiles(), QStringLiteral("*"), 1,
                                   txtDEFAULTDESTPATH->text().trimmed(), txtHomePage->text(),
                                   outputs, *Mapper, kReportName, kMapPageName);
    log->PopTopic();
    m_running = false;
    cmdBuild->setEnabled(true);
}

// A lesson folder of the web directory whose start page another export wrote (a lesson for
// another player, or anything else) is replaced only when the author says so.
bool ExportBatchForm::mayReplaceWhatIsThere() {
    using BookManagerExportHTML::ReplacesAnotherStartPage;
    // The folder must be formed as the export forms it, or the wrong pages would be checked:
    // "C:/web" and "D:/books/unit.1.ovx" give "C:/web/unit.1/", since completeBaseName drops just
    // the last suffix.
    const QString root = Strings::AddTrailingSeparator(
        FileNameModule::ToSlashes(txtDEFAULTDESTPATH->text().trimmed()), QStringLiteral("/"));
    QStringList taken;
    for (const QString& book :
         MyFiles->SelectedFiles().split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const QString folder = root + QFileInfo(book).completeBaseName() + QLatin1Char('/');
        const QString htmlPage = folder + txtHomePage->text();
        const QString flashPage = folder + gFlashPageName;
        // An output that is not ticked writes no start page, so its page is not asked about.
        if (cbHTML->isChecked() &&
            ReplacesAnotherStartPage(htmlPage, BookManagerExportHTML::LessonPageTemplate()))
            taken << htmlPage;
        if (cbFLASH->isChecked() &&
            ReplacesAnotherStartPage(flashPage, FlashMX_Export::PlayerPageTemplate()))
            taken << flashPage;
    }
    if (taken.isEmpty()) return true;
    // One question covers all the pages listed, and a no stops the whole run, including books that
    // would replace nothing.
    return WinAPI::AskYesNo(taken.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n") +
                                LanguageOA::Text(TextKey::FileAskOverwrite),
                            true, this);
}

// Not while the books are exported: the log's own Cancel stops the run.
void ExportBatchForm::closeEvent(QCloseEvent* event) {
    // Closing would delete the window, and with it the Mapper and button that the running export
    // and cmdBuild_Click still use.
    if (m_running) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape calls reject directly rather than starting at closeEvent, so the same guard is needed
// here.
void ExportBatchForm::reject() {
    if (!m_running) QDialog::reject();
}
