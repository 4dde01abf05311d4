// The page-type index window: gathers the books, reads each quietly into a record of its
// own, lists every page with its features, sorts the list by a column and opens a row.
#include "checks/PageTypeIndexerForm.h"

#include "book/BookManager.h"
#include "checks/CrossBookTools.h"
#include "foundation/PrefsModule.h"
#include "foundation/ProgressModule.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Runs a scan on the window's own thread and shows its result as sortable rows. mnuScan_Click gets
// the paths, ScanBooks turns them into records and FillList turns those into rows, which carry
// hidden data for sorting and for opening the page. Both loops let events run, so m_scanning keeps
// other actions out meanwhile and m_stop carries a cancel or close request to the book loop. The
// two boxes are loaded from the preferences at the start and saved once at the end.
QPointer<PageTypeIndexerForm> s_window;

// Form_Load and Form_Unload must use the same section, or the saved boxes are not found again.
const QLatin1String kSection("PageTypeIndex");
const QLatin1String kScanCaption("&Scan books");
const QLatin1String kCreatingList("Creating list...");
// Where the row's book and page are kept, and the key the ID and Page columns sort by.
constexpr int kBookPathRole = Qt::UserRole;
// Both roles are set on the ID column, whichever column is clicked or sorted.
constexpr int kPageNameRole = Qt::UserRole + 1;
constexpr int kSortKeyRole = Qt::UserRole + 2;
// The feature columns are as wide as their title and this much more.
constexpr int kFeatureColumnTwips = 250;

// A row sorts the count columns as numbers (empty as 0), the ID and Page columns by book
// and page with the numbers in names in their order, and the rest as text.
class IndexItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    bool operator<(const QTreeWidgetItem& other) const override {
        // The base class gives no column to compare, so it is read from the tree; an item outside
        // a tree compares by column 0.
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        if (PageTypeIndex::IsCountColumn(column))
            return text(column).toInt() < other.text(column).toInt();
        const QVariant key = data(column, kSortKeyRole);
        // FillList sets a key on the ID and Page columns only. The other text columns have none
        // and fall through to their visible text.
        if (key.isValid())
            return key.toString().compare(other.data(column, kSortKeyRole).toString(),
                                          Qt::CaseInsensitive) < 0;
        return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
    }
};

QString homeFolder() {
    return QDir::homePath();
}

int textWidth(const QWidget* widget, const QString& text) {
    return widget->fontMetrics().horizontalAdvance(text);
}

} // namespace

PageTypeIndexerForm::PageTypeIndexerForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("PageTypeIndexerForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Page Type Indexer (English US Only)"));
    buildUi();
    // The guard is handed a test for a running scan and a way to end it, which only raises the
    // flag that ScanBooks reads between books.
    new CrossBookTools::MainWindowCloseGuard(
        this, [this] { return m_scanning; }, [this] { m_stop = true; });
    LanguageModule::TranslateForm(this);
    // Comes after buildUi because it writes into the two boxes made there.
    Form_Load();
}

// Covers a window destroyed without a close event. The boxes still exist here, as child widgets
// are deleted later, by the base class.
PageTypeIndexerForm::~PageTypeIndexerForm() {
    Form_Unload();
}

// The window deletes itself on close, which sets the QPointer to null, so the next call builds a
// new one with its boxes read from the preferences again.
PageTypeIndexerForm* PageTypeIndexerForm::ShowWindow() {
    if (!s_window) s_window = new PageTypeIndexerForm();
    s_window->show();
    s_window->raise();
    s_window->activateWindow();
    return s_window.data();
}

// Null before the first ShowWindow and after the window is deleted; it never makes one.
PageTypeIndexerForm* PageTypeIndexerForm::Loaded() {
    return s_window.data();
}

void PageTypeIndexerForm::buildUi() {
    auto* central = new QWidget(this);
    auto* grid = new QGridLayout;
    // The box is passed as a reference to the pointer, so the call fills the member itself.
    const auto addBox = [&](QLineEdit*& box, const char* name, const char* caption, int row) {
        box = new QLineEdit(central);
        box->setObjectName(QLatin1String(name));
        auto* label = new QLabel(QLatin1String(caption), central);
        label->setBuddy(box);
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
    };
    addBox(txtFolderfile, "txtFolderfile", "Files:", 0);
    addBox(txtIgnoreFiles, "txtIgnoreFiles", "Exclude:", 1);
    cmdScan = new QPushButton(kScanCaption, central);
    cmdScan->setObjectName(QStringLiteral("cmdScan"));
    cmdScan->setDefault(true);
    cmdScan->setAutoDefault(true);
    grid->addWidget(cmdScan, 0, 2);
    grid->setColumnStretch(1, 1);

    lblPages = new QLabel(QStringLiteral("Pages:"), central);
    ListView1 = new QTreeWidget(central);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setAllColumnsShowFocus(true);
    // The rows are sorted by ListView1_ColumnClick, not by the tree. This call also switches off
    // header clicks and the sort mark, so the two lines that turn them on must come after it.
    ListView1->setSortingEnabled(false);
    ListView1->header()->setSectionsClickable(true);
    ListView1->header()->setSortIndicatorShown(true);
    lblPages->setBuddy(ListView1);
    createColumns();

    auto* column = new QVBoxLayout(central);
    column->addLayout(grid);
    column->addWidget(lblPages);
    column->addWidget(ListView1, 1);
    setCentralWidget(central);

    auto* status = new QStatusBar(this);
    StatusPanel = new QLabel(status);
    StatusPanel->setObjectName(QStringLiteral("StatusPanel"));
    status->addWidget(StatusPanel, 1);
    setStatusBar(status);

    mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuScan = mnuFile->addAction(QStringLiteral("Scan books"));
    mnuScan->setObjectName(QStringLiteral("mnuScan"));
    mnuScan->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuFile->addSeparator();
    mnuScanThisBook = mnuFile->addAction(QStringLiteral("Scan this book only"));
    mnuScanThisBook->setObjectName(QStringLiteral("mnuScanThisBook"));
    mnuEdit = menuBar()->addMenu(QStringLiteral("&Edit"));
    mnuCopyList = mnuEdit->addAction(QStringLiteral("&Copy List"));
    mnuCopyList->setObjectName(QStringLiteral("mnuCopyList"));
    mnuCopyList->setEnabled(false);

    // The button starts a scan and, while one runs, cancels it, both through the same slot.
    connect(cmdScan, &QPushButton::clicked, this, &PageTypeIndexerForm::mnuScan_Click);
    // Enter in either box presses the default button, as in a dialog.
    for (QLineEdit* box : {txtFolderfile, txtIgnoreFiles})
        connect(box, &QLineEdit::returnPressed, cmdScan, &QPushButton::click);
    connect(mnuScan, &QAction::triggered, this, &PageTypeIndexerForm::mnuScan_Click);
    connect(mnuScanThisBook, &QAction::triggered, this,
            &PageTypeIndexerForm::mnuScanThisBook_Click);
    // The loaded book can change while this window is open, so the action is enabled or disabled
    // afresh each time the menu opens.
    connect(mnuFile, &QMenu::aboutToShow, this,
            [this] { mnuScanThisBook->setEnabled(gBook.Loaded && !gBook.Path.isEmpty()); });
    connect(ListView1, &QTreeWidget::itemClicked, this, &PageTypeIndexerForm::ListView1_ItemClick);
    connect(ListView1->header(), &QHeaderView::sectionClicked, this,
            &PageTypeIndexerForm::ListView1_ColumnClick);
}

// Saved values win. Without them the search starts in the home folder, and the exclusion is the
// backup name text with "*" put in for the book's name.
void PageTypeIndexerForm::Form_Load() {
    const QString backups =
        Strings::PrintF(LanguageOA::Text(TextKey::BookBackup1), QStringLiteral("*"));
    txtFolderfile->setText(
        PrefsModule::GetPref(kSection, QStringLiteral("Location"), homeFolder()));
    txtIgnoreFiles->setText(PrefsModule::GetPref(kSection, QStringLiteral("IgnoreFiles"), backups));
    resize(960, 600);
}

// Runs from closeEvent and again from the destructor; the flag makes the second call do nothing.
void PageTypeIndexerForm::Form_Unload() {
    if (m_unloaded) return;
    m_unloaded = true;
    PrefsModule::SetPref(kSection, QStringLiteral("Location"), txtFolderfile->text());
    PrefsModule::SetPref(kSection, QStringLiteral("IgnoreFiles"), txtIgnoreFiles->text());
}

void PageTypeIndexerForm::closeEvent(QCloseEvent* event) {
    if (m_scanning) {
        // The scan lets events run; it stops after the book it reads, then the author closes.
        m_stop = true;
        // Accepting would let the window be deleted while mnuScan_Click is still running on it.
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

void PageTypeIndexerForm::setStatus(const QString& text) {
    StatusPanel->setText(text);
}

void PageTypeIndexerForm::mnuScan_Click() {
    // A second call can only come from events the scan lets run, so it is taken as a cancel. It
    // returns at once, and the running scan ends by itself.
    if (m_scanning) {
        m_stop = true;
        return;
    }
    m_scanning = true;
    m_stop = false;
    // Its destructor restores the window on every way out, an exception included, so the form
    // cannot stay locked in the scanning state.
    struct Done {
        PageTypeIndexerForm* form;
        ~Done() {
            form->mnuScan->setEnabled(true);
            form->cmdScan->setText(kScanCaption);
            // The flag picks the closing message, so it must be read before it is cleared below.
            form->setStatus(
                LanguageOA::Text(form->m_stop ? TextKey::TaskAborted : TextKey::TaskCompleted));
            form->m_scanning = false;
            form->m_stop = false;
        }
    } done{this};
    setStatus(LanguageOA::Text(TextKey::WaitGettingInformation));
    mnuScan->setEnabled(false);
    cmdScan->setText(LanguageOA::Text(TextKey::ButtonCancel));

    bool folderScanned = false;
    const QStringList books = PageTypeIndex::ListBookFiles(txtFolderfile->text(), &folderScanned);
    // A box that names nothing gives no message, only an empty list.
    if (folderScanned && books.isEmpty()) WinAPI::InfoBox(QStringLiteral("No files found"), this);
    ListView1->clear();
    QVector<PageIndexRecord> result;
    ScanBooks(books, result);
    // After a cancel the pages gathered so far are still listed.
    FillList(result);
}

void PageTypeIndexerForm::mnuScanThisBook_Click() {
    // Without this test the call below would cancel the running scan, after the box had already
    // been changed.
    if (m_scanning) return;
    // The path names one file, so ListBookFiles takes that book alone. The Exclude patterns still
    // apply to it, and the new text is what gets saved on closing.
    txtFolderfile->setText(gBook.Path);
    mnuScan_Click();
}

void PageTypeIndexerForm::ScanBooks(const QStringList& books, QVector<PageIndexRecord>& result) {
    result.clear();
    // Read once, so typing in the box during the scan does not change which books are left out.
    const QString exclude = txtIgnoreFiles->text();
    BookRecord book;
    // The flag is tested before a book, never inside one.
    for (int i = 0; i < books.size() && !m_stop; ++i) {
        const QString& path = books.at(i);
        if (PageTypeIndex::IsExcluded(path, exclude)) continue;
        // Excluded books count in the position and the total, so the display may jump from 3/10 to
        // 5/10.
        setStatus(
            Strings::PrintF(LanguageOA::Text(TextKey::WaitLoadBook), Strings::BaseNameOf(path)) +
            QStringLiteral(" %1/%2").arg(i + 1).arg(books.size()));
        try {
            // Lives only while the book is opened and ends with the try block, also when opening
            // throws, so it is over before events run.
            BatchRunningScope batch;
            BookManager::OpenBook(path, book, true, BookManager::OpenMode::Quiet);
        } catch (...) {
            // A book that broke off is listed as far as it was read.
        }
        // A click on Cancel gets in here and raises m_stop. The book just read is still indexed
        // below; the loop then ends.
        QCoreApplication::processEvents();
        result += PageTypeIndex::IndexBook(book);
    }
}

// Called when the window is built and again at each fill, so column widths the user has dragged go
// back to these.
void PageTypeIndexerForm::createColumns() {
    const QStringList& titles = PageTypeIndex::ColumnTitles();
    ListView1->setColumnCount(titles.size());
    ListView1->setHeaderLabels(titles);
    ListView1->setColumnHidden(PageTypeIndex::ColumnID, true);
    // Indexed by column number; the first entry only holds the place of the hidden ID column.
    const QString widths[] = {QString(), "Sample Book", "Sample Page Name", "Longest Page Type"};
    for (int c = PageTypeIndex::ColumnBook; c <= PageTypeIndex::ColumnType; ++c)
        ListView1->setColumnWidth(c, textWidth(ListView1, widths[c]) + 12);
    // A twip is 1/1440 inch, so 250 come to about 17 pixels at 96 dots per inch.
    const int extra = WinAPI::TwipsToPixels(kFeatureColumnTwips);
    for (int c = PageTypeIndex::ColumnToDo; c <= PageTypeIndex::ColumnHR; ++c)
        ListView1->setColumnWidth(c, textWidth(ListView1, titles.at(c)) + extra);
    ListView1->setColumnWidth(PageTypeIndex::ColumnTags,
                              textWidth(ListView1, QStringLiteral("<TABLE><H3><FONT>")) + 12);
}

void PageTypeIndexerForm::FillList(const QVector<PageIndexRecord>& result) {
    setStatus(kCreatingList);
    ListView1->clear();
    createColumns();

    // The rows are built outside the tree and handed over in one call at the end, which spares the
    // view an update per row; the tree then owns them.
    QList<QTreeWidgetItem*> items;
    items.reserve(result.size());
    QElapsedTimer sinceStatus;
    sinceStatus.start();
    for (int r = 0; r < result.size(); ++r) {
        const PageIndexRecord& record = result.at(r);
        auto* item = new IndexItem(PageTypeIndex::RowCells(record));
        item->setData(PageTypeIndex::ColumnID, kBookPathRole, record.BookPath);
        item->setData(PageTypeIndex::ColumnID, kPageNameRole, record.PageName);
        // The visible cells keep the real page name; only the hidden keys use the sortable form.
        const QString pageKey = BookManager::SortName(record.PageName);
        // Book name first, then page key, so sorting this one column orders by book and by page
        // within each book.
        item->setData(PageTypeIndex::ColumnID, kSortKeyRole,
                      record.BookName + QLatin1Char('#') + pageKey);
        item->setData(PageTypeIndex::ColumnPage, kSortKeyRole, pageKey);
        for (int c = PageTypeIndex::ColumnToDo; c <= PageTypeIndex::ColumnHR; ++c)
            item->setTextAlignment(c, Qt::AlignCenter);
        items.append(item);
        // At most one update a second, so short lists fill without any. Row 150 of 600 shows 25.
        // The division is sound because the loop runs only when there are records.
        if (sinceStatus.elapsed() >= 1000) {
            sinceStatus.restart();
            setStatus(QString::number(r * 100 / result.size()) + QLatin1Char(' ') + kCreatingList);
            QCoreApplication::processEvents();
        }
    }
    // Rows stand in scan order, book by book, until a header is clicked.
    ListView1->addTopLevelItems(items);
}

void PageTypeIndexerForm::ListView1_ItemClick(QTreeWidgetItem* item) {
    // Clicks can arrive through the events a scan lets run; they are dropped so that no book is
    // opened in the middle of it.
    if (!item || m_scanning) return;
    // The full path comes from the hidden data because the Book cell has no folder, and two
    // folders may hold books of the same name.
    CrossBookTools::ShowBookPage(item->data(PageTypeIndex::ColumnID, kBookPathRole).toString(),
                                 item->data(PageTypeIndex::ColumnID, kPageNameRole).toString());
}

void PageTypeIndexerForm::ListView1_ColumnClick(int column) {
    // The Book cells alone would leave the pages of a book in no set order; the ID key sorts them
    // too.
    if (column == PageTypeIndex::ColumnBook) column = PageTypeIndex::ColumnID;
    // The name columns read A to Z; the feature columns show the pages with most first.
    const Qt::SortOrder order =
        column <= PageTypeIndex::ColumnType ? Qt::AscendingOrder : Qt::DescendingOrder;
    ListView1->sortItems(column, order);
    const int rows = ListView1->topLevelItemCount();
    // Every row has an ID, so the row count is the answer without looking at the cells.
    if (column == PageTypeIndex::ColumnID) {
        setStatus(QString::number(rows) + QStringLiteral(" items"));
        return;
    }
    // Counts rows with something in the column, not the sum of the numbers: if 7 of 40 pages have
    // videos, the status reads 7 and "Video items", however many videos each page holds.
    int filled = 0;
    for (int r = 0; r < rows; ++r)
        if (!ListView1->topLevelItem(r)->text(column).isEmpty()) ++filled;
    setStatus(QString::number(filled) + QStringLiteral("  ") +
              PageTypeIndex::ColumnTitles().at(column) + QStringLiteral(" items"));
}
