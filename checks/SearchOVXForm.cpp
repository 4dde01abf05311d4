// The cross-book search window. The search itself, its rows and its HTML are
// CrossBookSearch's; this window gathers the boxes, shows the progress and the result page,
// follows a clicked row to its page, and saves the page.
#include "checks/SearchOVXForm.h"

#include "book/TypeDefsModule.h"
#include "checks/CrossBookTools.h"
#include "checks/SearchResultsView.h"
#include "foundation/AtomicFile.h"
#include "foundation/CDirScan.h"
#include "foundation/CStatusLog.h"
#include "foundation/OrvaError.h"
#include "foundation/PrefsModule.h"
#include "foundation/StatusLogForm.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "shell/A_UtilsDialogs.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QPointer<SearchOVXForm> s_window;

const QLatin1String kSection("SearchOVX");
const char* const kPanelKeys[] = {"status", "folder", "book", "page"};
const QLatin1String kResultFileName("ORVA Author Book Search Results.html");
// The result page leaves this much room at its right and above the status bar.
constexpr int kViewMargin = 25;
// Run-time error "Path/File access error", shown with a save that failed.
constexpr int kErrPathFileAccess = 75;

QString homeFolder() {
    return Strings::AddTrailingSeparator(QDir::homePath(), QStringLiteral("/"));
}

QString pref(const char* key, const QString& defaultValue) {
    return PrefsModule::GetPref(kSection, QLatin1String(key), defaultValue);
}

void setPref(const char* key, const QString& value) {
    PrefsModule::SetPref(kSection, QLatin1String(key), value);
}

int indexPref(const char* key, int count) {
    bool ok = false;
    const int index = pref(key, QStringLiteral("0")).toInt(&ok);
    return ok && index >= 0 && index < count ? index : 0;
}

// Clears the running flag however the search ends.
struct RunningScope {
    explicit RunningScope(bool& flag) : flag(flag) { flag = true; }
    ~RunningScope() { flag = false; }
    bool& flag;
};

} // namespace

SearchOVXForm::SearchOVXForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("SearchOVXForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Search OVXs (English US Only)"));
    buildUi();
    new CrossBookTools::MainWindowCloseGuard(
        this, [this] { return m_running; }, [this] { m_search.Cancel = true; });
    LanguageModule::TranslateForm(this);
    Form_Load();
}

SearchOVXForm::~SearchOVXForm() {
    Form_Unload();
}

SearchOVXForm* SearchOVXForm::ShowWindow() {
    if (!s_window) s_window = new SearchOVXForm();
    s_window->show();
    s_window->raise();
    s_window->activateWindow();
    return s_window.data();
}

SearchOVXForm* SearchOVXForm::Loaded() {
    return s_window.data();
}

void SearchOVXForm::buildUi() {
    auto* central = new QWidget(this);
    auto* grid = new QGridLayout;
    const auto addBox = [&](QLineEdit*& box, const char* name, const char* caption, int row,
                            int column) {
        box = new QLineEdit(central);
        box->setObjectName(QLatin1String(name));
        auto* label = new QLabel(QLatin1String(caption), central);
        label->setBuddy(box);
        grid->addWidget(label, row, column);
        grid->addWidget(box, row, column + 1);
    };
    addBox(txtFileInclude, "txtFileInclude", "File name:", 0, 0);
    addBox(txtFileContainsInclude, "txtFileContainsInclude", "Word or phrase:", 0, 2);
    addBox(txtLocation, "txtLocation", "Look in:", 1, 0);
    addBox(txtFolderInclude, "txtFolderInclude", "Subfolders:", 1, 2);
    addBox(txtFileExclude, "txtFileExclude", "Exclude file name with:", 2, 0);
    addBox(txtFolderExclude, "txtFolderExclude", "Exclude folders:", 2, 2);

    const auto addCombo = [&](QComboBox*& combo, const char* name, const char* caption,
                              const QStringList& entries, int column) {
        combo = new QComboBox(central);
        combo->setObjectName(QLatin1String(name));
        combo->addItems(entries);
        auto* label = new QLabel(QLatin1String(caption), central);
        label->setBuddy(combo);
        grid->addWidget(label, 3, column);
        grid->addWidget(combo, 3, column + 1);
    };
    addCombo(comboReportStyle, "comboReportStyle",
             "Search Report Style:", CrossBookSearch::ReportStyleNames(), 0);
    addCombo(comboListMode, "comboListMode", "View Style:", CrossBookSearch::ListModeNames(), 2);

    cmdSearch = new QPushButton(QStringLiteral("&Search"), central);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    cmdSearch->setDefault(true);
    cmdSearch->setAutoDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), central);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->hide();
    grid->addWidget(cmdSearch, 3, 4);
    grid->addWidget(cmdCancel, 3, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    WebBrowser1 = new SearchResultsView(central);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    auto* column = new QVBoxLayout(central);
    column->addLayout(grid);
    auto* view = new QVBoxLayout;
    view->setContentsMargins(0, 0, kViewMargin, kViewMargin);
    view->addWidget(WebBrowser1);
    column->addLayout(view, 1);
    setCentralWidget(central);
    QWidget* const order[] = {txtFileInclude,   txtFileContainsInclude, txtLocation,
                              txtFolderInclude, txtFileExclude,         txtFolderExclude,
                              comboReportStyle, comboListMode,          cmdSearch};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    for (const char* key : kPanelKeys) {
        auto* panel = new QLabel(StatusBar1);
        panel->setObjectName(QLatin1String(key));
        StatusBar1->addWidget(panel, 1);
        m_panels.insert(QLatin1String(key), panel);
    }
    setStatusBar(StatusBar1);

    mnuFile = menuBar()->addMenu(QStringLiteral("File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuSave = mnuFile->addAction(QStringLiteral("&Save as..."));
    mnuSave->setObjectName(QStringLiteral("mnuSave"));
    mnuSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));

    connect(cmdSearch, &QPushButton::clicked, this, &SearchOVXForm::cmdSearch_Click);
    // Enter in any box presses the default button, as in a dialog.
    for (QLineEdit* box : findChildren<QLineEdit*>())
        connect(box, &QLineEdit::returnPressed, this, [this] {
            if (!cmdSearch->isHidden()) cmdSearch->click();
        });
    connect(cmdCancel, &QPushButton::clicked, this, &SearchOVXForm::cmdCancel_Click);
    connect(mnuSave, &QAction::triggered, this, &SearchOVXForm::mnuSave_Click);
    connect(WebBrowser1, &QWebEngineView::loadFinished, this,
            &SearchOVXForm::WebBrowser1_DocumentComplete);
    WebBrowser1->ResultsPage()->OnNavigate = [this](const QUrl& url) {
        WebBrowser1_BeforeNavigate2(url);
    };
}

void SearchOVXForm::Form_Load() {
    txtFileInclude->setText(QStringLiteral("*.ovx"));
    txtFolderInclude->setText(QStringLiteral("*"));
    txtFileExclude->setText(QStringLiteral("backup*;copy of *"));
    txtFolderExclude->setText(QStringLiteral("versions"));
    txtLocation->setText(pref("LOCATION", homeFolder()));
    txtFileContainsInclude->setText(pref("INCLUDE", QString()));
    comboReportStyle->setCurrentIndex(indexPref("REPORT", comboReportStyle->count()));
    comboListMode->setCurrentIndex(indexPref("LESSONGROUP", comboListMode->count()));
    const QString placement = pref("WINDOW", QString());
    if (placement.isEmpty())
        resize(900, 640);
    else
        WinAPI::RestoreFormPlacement(this, placement);
    resetResultPage();
}

void SearchOVXForm::Form_Unload() {
    if (!txtLocation) return;
    setPref("WINDOW", WinAPI::FormPlacement(this));
    setPref("LOCATION", txtLocation->text());
    setPref("INCLUDE", txtFileContainsInclude->text());
    setPref("REPORT", QString::number(comboReportStyle->currentIndex()));
    setPref("LESSONGROUP", QString::number(comboListMode->currentIndex()));
    txtLocation = nullptr;
}

void SearchOVXForm::closeEvent(QCloseEvent* event) {
    if (m_running) {
        // The search lets events run; it stops first, and the author closes again.
        m_search.Cancel = true;
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

void SearchOVXForm::cmdSearch_Click() {
    if (m_running) return;
    cmdSearch->hide();
    cmdCancel->show();
    resetResultPage();
    RunSearch();
}

void SearchOVXForm::cmdCancel_Click() {
    m_search.Cancel = true;
}

void SearchOVXForm::WebBrowser1_DocumentComplete(bool) {
    // A search asked for while the page was being reset starts once the page is there.
    if (cmdSearch->isHidden() && !m_running) RunSearch();
}

CrossBookSearch::Request SearchOVXForm::request() const {
    CrossBookSearch::Request r;
    r.FileInclude = txtFileInclude->text();
    r.SearchText = txtFileContainsInclude->text();
    r.Location = txtLocation->text();
    r.FolderInclude = txtFolderInclude->text();
    r.FileExclude = txtFileExclude->text();
    r.FolderExclude = txtFolderExclude->text();
    r.Style = comboReportStyle->currentIndex();
    r.Mode = comboListMode->currentIndex();
    return r;
}

void SearchOVXForm::RunSearch() {
    if (m_running) return;
    RunningScope running(m_running);
    cmdSearch->hide();
    cmdCancel->show();
    const CrossBookSearch::Request r = request();
    m_search.OnEntry = [this](const CDirScanItem& entry) {
        setPanel(QStringLiteral("status"), entry.Name);
        setPanel(QStringLiteral("folder"), entry.Parent + entry.Name);
        showCounts();
    };
    m_search.LetEventsRun = [] { QCoreApplication::processEvents(); };
    for (const char* key : {"folder", "book", "page"})
        setPanel(QLatin1String(key), QString());
    try {
        m_search.Run(r);
    } catch (const OrvaError& e) {
        m_search.Cancel = true;
        WinAPI::ErrorBox(e.description(), 0, this);
    }
    const QString status =
        LanguageOA::Text(m_search.Cancel ? TextKey::TaskAborted : TextKey::TaskCompleted);
    showBody(m_search.ResultBody(r.Mode, status));
    cmdSearch->show();
    cmdCancel->hide();
    setPanel(QStringLiteral("status"), status);
    setPanel(QStringLiteral("folder"), QString());
    // The counts shown while walking stop before the last book's rows.
    showCounts();
}

void SearchOVXForm::showCounts() {
    setPanel(QStringLiteral("book"),
             Strings::FormatCount(m_search.BooksWithRows()) + QStringLiteral(" books"));
    setPanel(QStringLiteral("page"),
             Strings::FormatCount(m_search.RowCount()) + QStringLiteral(" matches"));
}

void SearchOVXForm::resetResultPage() {
    showBody(CrossBookSearch::ResetBody());
}

void SearchOVXForm::showBody(const QString& body) {
    m_body = body;
    WebBrowser1->ShowDocument(CrossBookSearch::Document(body));
}

void SearchOVXForm::setPanel(const QString& key, const QString& text) {
    if (QLabel* panel = m_panels.value(key)) panel->setText(text);
}

void SearchOVXForm::WebBrowser1_BeforeNavigate2(const QUrl& url) {
    const int row = CrossBookSearch::RowOfLink(url, m_search.RowCount());
    if (row == 0 || m_running) return;
    const SearchResultRecord& found = m_search.Rows().at(row - 1);
    const QString book = found.BookPath;
    const QString page = found.PageName;
    // The web view is still deciding on its navigation: the book opens once it is done.
    QTimer::singleShot(0, this, [book, page] { CrossBookTools::ShowBookPage(book, page); });
}

QString SearchOVXForm::proposedSaveFile() const {
    if (!m_lastSavedFile.isEmpty()) return m_lastSavedFile;
    const QString folder =
        gBook.Loaded && !gBook.Path.isEmpty() ? Strings::FolderOf(gBook.Path) : homeFolder();
    return folder + kResultFileName;
}

void SearchOVXForm::mnuSave_Click() {
    QString proposal = proposedSaveFile();
    QString file;
    for (;;) {
        file = A_Utils::ShowSaveDialog(LanguageOA::Text(TextKey::ReportSaveAs), proposal,
                                       QStringLiteral("*.HTML"));
        if (file.isEmpty()) return;
        if (!QFileInfo::exists(file) ||
            WinAPI::AskYesNo(LanguageOA::Text(TextKey::FileAskOverwrite), false, this))
            break;
        proposal = file;
    }
    const auto log = CStatusLog::Create();
    log->Initialize(LanguageOA::Text(TextKey::WaitReport), false, false);
    QString error;
    const bool written =
        AtomicFile::Write(file, CrossBookSearch::Document(m_body).toUtf8(), &error);
    log->Finished(false);
    if (!written) {
        WinAPI::ErrorBox(LanguageOA::Text(TextKey::ReportFail) + QStringLiteral("\n") + file +
                             QStringLiteral(": ") + error,
                         kErrPathFileAccess, this);
        return;
    }
    m_lastSavedFile = file;
    WinAPI::ShellOpen(file, 1, true);
}
