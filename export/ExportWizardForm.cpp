// The export wizards' common window, and the File menu's ways into the wizards and the
// auto-publish windows.
#include "export/ExportWizardForm.h"

#include "book/TypeDefsModule.h"
#include "export/AutoPublish1Form.h"
#include "export/AutoPublishForm.h"
#include "export/BookManagerExportHTML.h"
#include "export/ExportBatchForm.h"
#include "export/ExportBatchModuleEPub.h"
#include "export/OVX2FlashWizardForm.h"
#include "export/OVX2HTMLWizardForm.h"
#include "export/OVX2jQueryWizardForm.h"
#include "foundation/CStatusLog.h"
#include "foundation/FileNameModule.h"
#include "foundation/FolderBrowserModule.h"
#include "foundation/OrvaError.h"
#include "foundation/PrefsModule.h"
#include "foundation/StatusLogForm.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "shell/HelpModule.h"
#include "shell/ORVAAuthorForm.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWindow>

// Makes the widgets only; the texts, the stored values and the first panel come with Start. The
// owner is kept apart from the Qt parent, which is null, and is used for placing the window and
// for enabling the main window again.
ExportWizardForm::ExportWizardForm(QWidget* owner, const QString& name)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_owner(owner) {
    // Not a child of the main window: disabling that would disable the wizard too.
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    buildUi();
}

ExportWizardForm::~ExportWizardForm() {
    // Covers a wizard that is destroyed without passing through done; after done this call does
    // nothing. The fields are still there, as Qt deletes the child widgets only after this body.
    release();
}

void ExportWizardForm::Start() {
    const Kind kind = WizardKind();
    LanguageModule::TranslateForm(this);
    // A pointer to the member of gPrefs that holds this kind's folder. It is read here and written
    // back by release, so Start has to run before the wizard is closed.
    m_folderPref = kind.folder;
    txtDEFAULTDESTPATH->setText(gPrefs.*m_folderPref);
    txtHomePage->setText(gPrefs.HTMLDefaultPage);
    // The book's first author is the contact, even without an address.
    txtEmail->setText(gBook.Info.Authors.isEmpty() ? LanguageOA::Text(TextKey::HalvikORVAEmail)
                                                   : gBook.Info.Authors.first().Email);
    cmdHelp->setVisible(kind.helpContext != 0);
    // The size has to be settled before placeOverOwner, which centres the window by it. SetStep
    // comes last, when the fields it may read are filled.
    adjustSize();
    placeOverOwner();
    SetStep(kind.firstPanel);
}

// ------------------------------------------------------------------------------ layout

void ExportWizardForm::buildUi() {
    m_panels = new QStackedWidget(this);
    // The panels are added in the order of their numbers, so the step number is also the index in
    // the stack; SetStep relies on that.
    for (int n = 0; n <= kLastPanel; ++n) {
        QWidget* panel = buildPanel(n);
        panel->setObjectName(QStringLiteral("picFrame%1").arg(n));
        picFrame.append(panel);
        m_panels->addWidget(panel);
    }
    auto button = [this](const char* name) {
        auto* b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        // Without this, Qt could let Enter press one of these buttons. cmdFinished is the one
        // default button, and SetStep shows it on the last panel only.
        b->setAutoDefault(false);
        return b;
    };
    cmdHelp = button("cmdHelp");
    cmdBack = button("cmdBack");
    cmdNext = button("cmdNext");
    cmdFinished = button("cmdFinished");
    cmdCancel = button("cmdCancel");
    cmdFinished->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdHelp);
    buttons->addStretch(1);
    for (QPushButton* b : {cmdBack, cmdNext, cmdFinished, cmdCancel})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_panels, 1);
    layout->addLayout(buttons);
    setMinimumWidth(WinAPI::TwipsToPixels(7200));

    connect(cmdBack, &QPushButton::clicked, this, &ExportWizardForm::cmdBack_Click);
    connect(cmdNext, &QPushButton::clicked, this, &ExportWizardForm::cmdNext_Click);
    // Finished and Cancel both end in done, which stores the settings and frees the main window
    // whichever of the two was pressed.
    connect(cmdFinished, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdHelp, &QPushButton::clicked, this, &ExportWizardForm::cmdHelp_Click);
    // cmdFolderBrowse and cmdViewWeb are made by buildPanel, so these connections must come after
    // the loop over the panels.
    connect(cmdFolderBrowse, &QPushButton::clicked, this, &ExportWizardForm::cmdFolderBrowse_Click);
    connect(cmdViewWeb, &QPushButton::clicked, this, &ExportWizardForm::cmdViewWeb_Click);
}

// Makes panel n and sets the members for the widgets on it. The rest of the class uses those
// members whatever panel is showing, so each panel has to be built once before Start.
QWidget* ExportWizardForm::buildPanel(int n) {
    auto* panel = new QWidget(this);
    auto* grid = new QGridLayout(panel);
    auto label = [panel](const char* name) {
        auto* l = new QLabel(panel);
        l->setObjectName(QLatin1String(name));
        l->setWordWrap(true);
        return l;
    };
    auto field = [panel](const char* name) {
        auto* f = new QLineEdit(panel);
        f->setObjectName(QLatin1String(name));
        return f;
    };
    switch (n) {
    case 0:
        lblIntro = label("lblIntro");
        lblNote = label("lblNote");
        grid->addWidget(lblIntro, 0, 0);
        grid->addWidget(lblNote, 1, 0);
        break;
    case 1:
        lblFolder = label("lblFolder");
        txtDEFAULTDESTPATH = field("txtDEFAULTDESTPATH");
        cmdFolderBrowse = new QPushButton(panel);
        cmdFolderBrowse->setObjectName(QStringLiteral("cmdFolderBrowse"));
        cmdFolderBrowse->setAutoDefault(false);
        lblFolder->setBuddy(txtDEFAULTDESTPATH);
        grid->addWidget(lblFolder, 0, 0, 1, 2);
        grid->addWidget(txtDEFAULTDESTPATH, 1, 0);
        grid->addWidget(cmdFolderBrowse, 1, 1);
        break;
    case 2:
        lblHomePage = label("lblHomePage");
        lblEmail = label("lblEmail");
        txtHomePage = field("txtHomePage");
        txtEmail = field("txtEmail");
        lblHomePage->setBuddy(txtHomePage);
        lblEmail->setBuddy(txtEmail);
        grid->addWidget(lblHomePage, 0, 0);
        grid->addWidget(txtHomePage, 1, 0);
        grid->addWidget(lblEmail, 2, 0);
        grid->addWidget(txtEmail, 3, 0);
        break;
    case 3:
        lblReady = label("lblReady");
        TextExportNote = label("TextExportNote");
        grid->addWidget(lblReady, 0, 0);
        grid->addWidget(TextExportNote, 1, 0);
        break;
    // Takes every number above 3 as the result panel. A higher kLastPanel without a case of its
    // own would build this panel twice and leave the members pointing to the second one.
    default:
        lblStartPage = label("lblStartPage");
        txtStartPage = field("txtStartPage");
        txtStartPage->setReadOnly(true);
        cmdViewWeb = new QPushButton(panel);
        cmdViewWeb->setObjectName(QStringLiteral("cmdViewWeb"));
        cmdViewWeb->setAutoDefault(false);
        lblStartPage->setBuddy(txtStartPage);
        grid->addWidget(lblStartPage, 0, 0);
        grid->addWidget(txtStartPage, 1, 0);
        grid->addWidget(cmdViewWeb, 2, 0, Qt::AlignLeft);
        break;
    }
    // Gives the spare height to an empty row below the last one, so the fields stay together at
    // the top: panel 2 uses rows 0 to 3, and row 4 stretches.
    grid->setRowStretch(grid->rowCount(), 1);
    return panel;
}

void ExportWizardForm::TranslateSelf() {
    using LanguageModule::SetCaption;
    using LanguageOA::Text;
    // The window caption, the ready text and the note differ by wizard kind; the other texts are
    // the same for all of them.
    const Kind kind = WizardKind();
    SetCaption(this, kind.caption);
    SetCaption(cmdFinished, Text(TextKey::ButtonFinished));
    SetCaption(cmdCancel, Text(TextKey::ButtonCancel));
    SetCaption(cmdBack, Text(TextKey::ButtonBack));
    SetCaption(cmdNext, Text(TextKey::ButtonNext));
    SetCaption(cmdHelp, Text(TextKey::ButtonHelp));
    SetCaption(lblEmail, Text(TextKey::OVX2HTMLEmailContact));
    SetCaption(lblHomePage, Text(TextKey::OVX2HTMLDefaultPage));
    SetCaption(cmdFolderBrowse, Text(TextKey::ButtonFolderBrowse));
    SetCaption(lblFolder, Text(TextKey::OVX2HTMLSelectFolder));
    SetCaption(cmdViewWeb, Text(TextKey::OVX2HTMLButtonViewWeb));
    SetCaption(lblStartPage, Text(TextKey::OVX2HTMLStartPage));
    SetCaption(lblIntro, Text(TextKey::OVX2HTMLIntro));
    SetCaption(lblNote, Text(TextKey::OVX2HTMLNote));
    SetCaption(lblReady, kind.ready);
    SetCaption(TextExportNote, kind.note);
}

// Centred across the main window, a third of the way down it.
void ExportWizardForm::placeOverOwner() {
    if (!m_owner) {
        WinAPI::CenterForm(this);
        return;
    }
    const QRect owner = m_owner->frameGeometry();
    const QSize size = frameGeometry().size();
    // An owner at left 100 and 1000 wide with a wizard 600 wide gives 100 + 400 / 2 = 300.
    // Downwards, heights of 700 and 400 give 300 / 3 = 100 below the owner's top. A wizard taller
    // than its owner starts level with it, not above it.
    move(owner.left() + (owner.width() - size.width()) / 2,
         owner.top() + std::max(0, owner.height() - size.height()) / 3);
}

// ------------------------------------------------------------------------------ panels

void ExportWizardForm::SetStep(int n) {
    // Shows panel n, and reaching the last panel is what starts the export, so going back and then
    // forward again exports once more. The questions before the export can send the author back to
    // the folder panel by calling SetStep again; that inner call has set everything up, so the
    // outer one returns at once.
    const int first = WizardKind().firstPanel;
    n = std::clamp(n, first, kLastPanel);
    m_step = n;
    m_panels->setCurrentIndex(n);
    // Back remains on the last panel, so the author can change something and export again; Cancel
    // gives way to Finished there.
    cmdBack->setVisible(n > first);
    cmdNext->setVisible(n < kLastPanel);
    cmdFinished->setVisible(n == kLastPanel);
    cmdCancel->setVisible(n < kLastPanel);
    if (n != kLastPanel) return;
    // Without a folder the lesson would land in the root of the disk.
    if (txtDEFAULTDESTPATH->text().trimmed().isEmpty()) {
        WinAPI::ErrorBox(LanguageOA::Text(TextKey::FolderDest), 0, this);
        SetStep(1);
        txtDEFAULTDESTPATH->setFocus();
        return;
    }
    // Asked before anything is written. A "no" leads back to the folder panel, with the cursor in
    // the folder field.
    if (!mayReplaceWhatIsThere()) {
        SetStep(1);
        txtDEFAULTDESTPATH->setFocus();
        return;
    }
    // A wizard without a note shows none on its result either.
    if (WizardKind().note.isEmpty()) TextExportNote->clear();
    // The wizard stays put while its export runs; its buttons wait.
    setEnabled(false);
    // done looks at this flag and refuses to close. Disabling the window only holds off mouse and
    // keys, not a close that comes from code or from the window's frame.
    m_running = true;
    try {
        RunExport();
    } catch (const OrvaError& error) {
        // Caught here so that the lines below still run; otherwise m_running would stay set and
        // the wizard could be neither used nor closed.
        WinAPI::ErrorBox(error.description(), error.number(), this);
    } catch (const std::exception& error) {
        WinAPI::ErrorBox(QString::fromLocal8Bit(error.what()), 0, this);
    }
    m_running = false;
    setEnabled(true);
    cmdFinished->setFocus();
}

void ExportWizardForm::cmdBack_Click() {
    // Neither this nor cmdNext_Click checks the range, as SetStep clamps the number between the
    // first and the last panel.
    SetStep(m_step - 1);
}

void ExportWizardForm::cmdNext_Click() {
    SetStep(m_step + 1);
}

void ExportWizardForm::cmdFolderBrowse_Click() {
    const QString chosen = FolderBrowserModule::BrowseForFolder(
        LanguageOA::Text(TextKey::FolderDest), txtDEFAULTDESTPATH->text());
    // An empty answer means that no folder was chosen, and the typed path stays.
    if (!chosen.isEmpty()) txtDEFAULTDESTPATH->setText(chosen);
}

void ExportWizardForm::cmdViewWeb_Click() {
    // The start page is the file this wizard has just written.
    WinAPI::ShellOpen(txtStartPage->text(), 1, true);
}

void ExportWizardForm::cmdHelp_Click() {
    HelpModule::ShowHelpContextID(WizardKind().helpContext);
}

// ------------------------------------------------------------------------------ export

QString ExportWizardForm::Destination() const {
    // The book's own folder below the chosen one, ending in "/" so that a file name can be added
    // directly: "/srv/web" and the base name "algebra" give "/srv/web/algebra/". The path is taken
    // from the field as it stands, not from the preferences.
    const QString root = FileNameModule::ToSlashes(txtDEFAULTDESTPATH->text().trimmed());
    return Strings::AddTrailingSeparator(root, QStringLiteral("/")) +
           Strings::BaseNameOf(gBook.Path) + QLatin1Char('/');
}

// Any lesson already in the folder, this export's own or not, is replaced only when the
// author says so: two books of one name share a lesson folder.
bool ExportWizardForm::mayReplaceWhatIsThere() {
    // A wizard kind without a start page template has no such page to look for, so nothing is
    // asked.
    if (WizardKind().startPageTemplate.isEmpty()) return true;
    const QString folder = LessonFolder();
    // A lesson counts as present when a file with the home page's current name lies in the lesson
    // folder. ResolvePath is applied for this check only; the question shows the folder as
    // LessonFolder gives it.
    if (!QFileInfo(FileNameModule::ResolvePath(folder + txtHomePage->text())).isFile()) return true;
    return WinAPI::AskYesNo(
        Strings::PrintF(LanguageOA::Text(TextKey::ExportAskReplaceLesson), folder), true, this);
}

void ExportWizardForm::ShowStartPage(const QString& folder) {
    // Joined without a separator, so folder must end with one. cmdViewWeb_Click opens exactly this
    // text.
    txtStartPage->setText(folder + txtHomePage->text());
}

// Runs writer with a log of its own. An OrvaError or standard exception from the writer becomes an
// error line there and goes no further, so the log is always finished after it and SetStep sees no
// exception; the caller has to learn of a failure in another way.
void ExportWizardForm::RunInLog(const QString& topic, bool allowEvents, bool keepAlways,
                                const std::function<void(CStatusLog*)>& writer) {
    // The page being edited goes into the book first: the writers read the stored pages.
    if (ShellHooks::CommitCurrentPage) ShellHooks::CommitCurrentPage();
    // Held until the end of this function. The writer gets the plain pointer and may use it only
    // while it runs.
    const std::shared_ptr<CStatusLog> log = CStatusLog::Create();
    log->Initialize(topic, allowEvents, true);
    try {
        writer(log.get());
    } catch (const OrvaError& error) {
        log->LogErr(error.description());
    } catch (const std::exception& error) {
        log->LogErr(QString::fromLocal8Bit(error.what()));
    }
    // Counted errors, including an exception logged just above, have the same effect as
    // keepAlways, so the reasons remain there to be read.
    log->Finished(keepAlways || log->LogErrCnt > 0);
}

// ------------------------------------------------------------------------------ closing

void ExportWizardForm::done(int result) {
    // Not while the export runs: the log's own Cancel stops it.
    if (m_running) return;
    // Comes before the window is hidden, so that the main window is enabled again and can become
    // the active one.
    release();
    QDialog::done(result);
    // Closed by a button, the window is hidden, not closed: it goes all the same.
    deleteLater();
}

void ExportWizardForm::release() {
    // done and the destructor both come here. Without the flag the second call would save the
    // preferences again and enable the main window once more, when something else may have
    // disabled it.
    if (m_released) return;
    m_released = true;
    // The folder and the home page are remembered however the wizard ends, by Cancel as well as by
    // Finished. The e-mail address is not stored.
    if (txtDEFAULTDESTPATH) gPrefs.*m_folderPref = txtDEFAULTDESTPATH->text();
    if (txtHomePage) gPrefs.HTMLDefaultPage = txtHomePage->text();
    PrefsModule::PrefsSave();
    if (m_owner) m_owner->setEnabled(true);
}

// ------------------------------------------------------------------------------ the menu

namespace ExportWindows {
namespace {

// One wizard at a time: a second call brings the open one to the front.
template <class Wizard> QWidget* showWizard() {
    // A static in a template exists once for each Wizard type, so a call finds only an open wizard
    // of its own type. The QPointer becomes null when that wizard is deleted, and the next call
    // then makes a new one.
    static QPointer<ExportWizardForm> open;
    ORVAAuthorForm* main = ORVAAuthorForm::Loaded();
    // Stands in for a modal dialog: the wizard is not modal, so the main window is locked by hand.
    // ExportWizardForm::release unlocks it.
    if (main) main->setEnabled(false);
    if (open) {
        open->raise();
        open->activateWindow();
        return open;
    }
    try {
        open = new Wizard(main);
        // Kept above the main window by the window manager, though not its child.
        open->winId();
        // A widget has a window handle only once its native window exists. The winId call above
        // forces that for the wizard, so the line below does not meet a null pointer.
        if (main && main->windowHandle())
            open->windowHandle()->setTransientParent(main->windowHandle());
        open->show();
    } catch (...) {
        // No usable wizard came out of the call, so the lock is taken back here; otherwise the
        // author would be left with a main window that takes no input. The exception still goes on
        // to the caller.
        if (main) main->setEnabled(true);
        throw;
    }
    return open;
}

} // namespace

QWidget* ShowWizard(ShellHooks::ExportWizard wizard) {
    switch (wizard) {
    case ShellHooks::ExportWizard::HTML:
        return showWizard<OVX2HTMLWizardForm>();
    case ShellHooks::ExportWizard::Flash:
        return showWizard<OVX2FlashWizardForm>();
    case ShellHooks::ExportWizard::JQuery:
        return showWizard<OVX2jQueryWizardForm>();
    }
    // Reached only with a value that is none of the three enumerators; callers then get null
    // instead of a window.
    return nullptr;
}

void ShowAutoPublish(bool withEmailAndPassword) {
    if (withEmailAndPassword)
        AutoPublish1Form::ShowWindow();
    else
        AutoPublishForm::ShowWindow();
}

// Fills the hooks through which the menu reaches the exports, so it has to run before a menu
// command relies on them. The functions are called later with whatever the shell passes, so their
// signatures must keep matching the hooks.
void InstallMenuHooks() {
    ShellHooks::ShowExportWizard = &ShowWizard;
    ShellHooks::ShowAutoPublish = &ShowAutoPublish;
    ShellHooks::ExportEPub = &ExportBatchModule::ExportEPub;
    ShellHooks::SaveHTMLReport = &BookManagerExportHTML::SaveHTMLReport;
    ShellHooks::SaveReviewTemplate = &BookManagerExportHTML::SaveReviewTemplate;
    ShellHooks::ShowExportBatch = [] { ExportBatchForm::ShowWindow(); };
}

} // namespace ExportWindows
