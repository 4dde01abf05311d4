// The cross-book search window: the boxes that say where and what to search, the report
// style and list mode, the result page with links to the pages found, and saving it.
#pragma once

#include "checks/CrossBookSearch.h"
#include "uitext/TranslateSelf.h"

#include <QHash>
#include <QMainWindow>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class SearchResultsView;

class SearchOVXForm : public QMainWindow, public ITranslatable {
    Q_OBJECT

public:
    explicit SearchOVXForm(QWidget* parent = nullptr);
    ~SearchOVXForm() override;

    // The one window, made on first use and shown in front.
    static SearchOVXForm* ShowWindow();
    static SearchOVXForm* Loaded();

    // The window keeps its design captions in every language.
    void TranslateSelf() override {}

    // The search (Search hides, Cancel shows until it ends). Does nothing while one runs.
    void RunSearch();
    bool IsRunning() const { return m_running; }
    // The last search's rows and the body of the result page as shown and saved.
    const CrossBookSearch::Search& Results() const { return m_search; }
    const QString& BodyHTML() const { return m_body; }

    // A status-bar panel by its key: "status", "folder", "book", "page".
    QLabel* Panel(const QString& key) const { return m_panels.value(key); }

    QLineEdit* txtFileInclude = nullptr;
    QLineEdit* txtFileContainsInclude = nullptr;
    QLineEdit* txtLocation = nullptr;
    QLineEdit* txtFolderInclude = nullptr;
    QLineEdit* txtFileExclude = nullptr;
    QLineEdit* txtFolderExclude = nullptr;
    QComboBox* comboReportStyle = nullptr;
    QComboBox* comboListMode = nullptr;
    QPushButton* cmdSearch = nullptr;
    QPushButton* cmdCancel = nullptr;
    SearchResultsView* WebBrowser1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QMenu* mnuFile = nullptr;
    QAction* mnuSave = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void cmdSearch_Click();
    void cmdCancel_Click();
    void mnuSave_Click();
    void WebBrowser1_DocumentComplete(bool ok);

private:
    void buildUi();
    void Form_Load();
    void Form_Unload();
    void WebBrowser1_BeforeNavigate2(const QUrl& url);
    void resetResultPage();
    void showBody(const QString& body);
    void setPanel(const QString& key, const QString& text);
    // The books with rows and the rows found so far, in their panels.
    void showCounts();
    CrossBookSearch::Request request() const;
    QString proposedSaveFile() const;

    CrossBookSearch::Search m_search;
    bool m_running = false;
    QString m_body;
    QString m_lastSavedFile;
    QHash<QString, QLabel*> m_panels;
};
