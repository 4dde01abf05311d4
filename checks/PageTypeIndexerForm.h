// The page-type index window: every page of a set of books in one sortable list, with its
// type and the features it uses; a click on a row opens that book at that page.
#pragma once

#include "checks/PageTypeIndex.h"
#include "uitext/TranslateSelf.h"

#include <QMainWindow>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class PageTypeIndexerForm : public QMainWindow, public ITranslatable {
    Q_OBJECT

public:
    explicit PageTypeIndexerForm(QWidget* parent = nullptr);
    ~PageTypeIndexerForm() override;

    // The one window, made on first use and shown in front.
    static PageTypeIndexerForm* ShowWindow();
    static PageTypeIndexerForm* Loaded();

    // The window keeps its design captions in every language.
    void TranslateSelf() override {}

    bool IsScanning() const { return m_scanning; }

    // The two halves of a scan: the records of every book of the list not excluded (the
    // stop flag ends it after the book being read), and the list filled from them.
    void ScanBooks(const QStringList& books, QVector<PageIndexRecord>& result);
    void FillList(const QVector<PageIndexRecord>& result);

    QLineEdit* txtFolderfile = nullptr;
    QLineEdit* txtIgnoreFiles = nullptr;
    QLabel* lblPages = nullptr;
    QPushButton* cmdScan = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QLabel* StatusPanel = nullptr; // the status bar's one panel
    QMenu* mnuFile = nullptr;
    QAction* mnuScan = nullptr;
    QAction* mnuScanThisBook = nullptr;
    QMenu* mnuEdit = nullptr;
    QAction* mnuCopyList = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void mnuScan_Click();
    void mnuScanThisBook_Click();
    void ListView1_ItemClick(QTreeWidgetItem* item);
    void ListView1_ColumnClick(int column);

private:
    void buildUi();
    void createColumns();
    void Form_Load();
    void Form_Unload();
    void setStatus(const QString& text);

    bool m_scanning = false;
    bool m_stop = false;
    bool m_unloaded = false;
};
