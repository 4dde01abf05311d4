// The page import dialog.
#include "editors/PageImportForm.h"

#include "book/BookManager.h"
#include "editors/PageCopyForm.h"
#include "foundation/FileNameModule.h"
#include "foundation/WinAPI.h"
#include "shell/A_Utils.h"
#include "shell/ORVAAuthorForm.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Lets the author browse a second book and copy chosen pages of it into gBook. LoadOtherBook fills
// m_book and the list; the preview and the import then find a page through the row number stored
// in its list item. Those numbers mean something only for the book now in m_book, so the record
// and the list are cleared and filled together. The import settles its checks and names before it
// changes gBook. Being modeless, the dialog checks gBook again when Import is pressed.
const QString kFilter = QStringLiteral("Books (*.OVX;*.WBK)|*.OVX;*.WBK|ORVA Book (*.OVX)|*.OVX|"
                                       "Tavrin Workbook (*.WBK)|*.WBK");

// Holds a page's row in m_book. The list is sorted by name, so an item's position in it does not
// tell that row.
constexpr int RowRole = Qt::UserRole;

// The QPointer turns null by itself when the dialog is deleted, which WA_DeleteOnClose brings
// about, so ShowForm can test it without any clean-up on closing.
QPointer<PageImportForm>& instance() {
    static QPointer<PageImportForm> form;
    return form;
}

} // namespace

// A dialog already open comes to the front with its loaded book and selection kept; only a null
// pointer leads to a new one.
PageImportForm* PageImportForm::ShowForm() {
    if (!instance()) instance() = new PageImportForm(ORVAAuthorForm::Loaded());
    PageImportForm* form = instance();
    form->show();
    form->raise();
    form->activateWindow();
    return form;
}

PageImportForm* PageImportForm::Loaded() {
    return instance();
}

PageImportForm::PageImportForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("PageImportForm"));
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    // The widgets must exist before they get captions and before updateImport touches cmdImport.
    // Centring comes last, once buildUi has given the window its size.
    buildUi();
    LanguageModule::TranslateForm(this);
    updateImport();
    WinAPI::CenterForm(this, owner);
}

void PageImportForm::buildUi() {
    LabelPrompt = new QLabel(this);
    LabelPrompt->setObjectName(QStringLiteral("LabelPrompt"));
    LabelPrompt->setWordWrap(true);
    LabelTitle = new QLabel(this);
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    txtTitle = new QLineEdit(this);
    txtTitle->setObjectName(QStringLiteral("txtTitle"));
    txtTitle->setReadOnly(true);
    LabelTitle->setBuddy(txtTitle);
    LabelPageList = new QLabel(this);
    LabelPageList->setObjectName(QStringLiteral("LabelPageList"));
    lstPages = new QListWidget(this);
    lstPages->setObjectName(QStringLiteral("lstPages"));
    lstPages->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LabelPageList->setBuddy(lstPages);
    // The signal also comes with keyboard moves and when the list is cleared, the row then being
    // -1, so the slot has to cope with no current item.
    connect(lstPages, &QListWidget::currentRowChanged, this, &PageImportForm::lstPages_Click);
    LabelPreview = new QLabel(this);
    LabelPreview->setObjectName(QStringLiteral("LabelPreview"));
    txtPreview = new QPlainTextEdit(this);
    txtPreview->setObjectName(QStringLiteral("txtPreview"));
    txtPreview->setReadOnly(true);
    LabelPreview->setBuddy(txtPreview);
    // With auto-default off, Enter pressed elsewhere in the dialog does not set off a button.
    // cmdClose is built by hand because QWidget::close returns bool and does not fit the slot type
    // taken here.
    auto button = [this](const char* name, void (PageImportForm::*slot)()) {
        auto* b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    cmdSelectBook = button("cmdSelectBook", &PageImportForm::cmdSelectBook_Click);
    cmdImport = button("cmdImport", &PageImportForm::cmdImport_Click);
    cmdClose = new QPushButton(this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setAutoDefault(false);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);

    auto* grid = new QGridLayout();
    grid->addWidget(LabelPageList, 0, 0);
    grid->addWidget(LabelPreview, 0, 1);
    grid->addWidget(lstPages, 1, 0);
    grid->addWidget(txtPreview, 1, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 2);
    auto* title = new QHBoxLayout();
    title->addWidget(cmdSelectBook);
    title->addWidget(LabelTitle);
    title->addWidget(txtTitle, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(cmdImport);
    buttons->addWidget(cmdClose);
    auto* root = new QVBoxLayout(this);
    root->addWidget(LabelPrompt);
    root->addLayout(title);
    root->addLayout(grid, 1);
    root->addLayout(buttons);
    resize(640, 440);
}

void PageImportForm::TranslateSelf() {
    LanguageModule::SetCaption(this, LanguageOA::Text(TextKey::PageImportCaption));
    LanguageModule::SetCaption(LabelPrompt, LanguageOA::Text(TextKey::PageImportPrompt));
    LanguageModule::SetCaption(LabelTitle, LanguageOA::Text(TextKey::CaptionLabelLessonTitle));
    LanguageModule::SetCaption(LabelPageList, LanguageOA::Text(TextKey::PageImportPageList));
    LanguageModule::SetCaption(LabelPreview, LanguageOA::Text(TextKey::PageImportPreview));
    LanguageModule::SetCaption(cmdSelectBook,
                               LanguageOA::Text(TextKey::ButtonSelectBook) + QStringLiteral("..."));
    LanguageModule::SetCaption(cmdImport, LanguageOA::Text(TextKey::ButtonImport));
    LanguageModule::SetCaption(cmdClose, LanguageOA::Text(TextKey::ButtonClose));
}

void PageImportForm::clearOtherBook() {
    BookManager::ClearBook(m_book);
    txtTitle->clear();
    lstPages->clear();
    txtPreview->clear();
    updateImport();
}

// Import is offered only for a book the author may take pages from, with pages.
void PageImportForm::updateImport() {
    cmdImport->setEnabled(m_book.Loaded && m_book.EditAllowed && m_book.PageCount() > 0);
}

void PageImportForm::cmdSelectBook_Click() {
    const QString path =
        A_Utils::ShowOpenDialog(LanguageOA::Text(TextKey::BookOpen), FileNameModule::AppPath(),
                                QStringLiteral("*.OVX"), kFilter);
    if (!path.isEmpty()) LoadOtherBook(path);
}

void PageImportForm::LoadOtherBook(const QString& path) {
    // The old book goes before the new one is tried, so a failed open leaves an empty dialog, not
    // the former list.
    clearOtherBook();
    QString error;
    if (!BookManager::OpenBook(path, m_book, true, BookManager::OpenMode::Quiet, &error)) {
        clearOtherBook();
        WinAPI::ErrorBox(error, 0, this);
        return;
    }
    // Without its author password nothing of the other book is kept.
    if (!A_Utils::AuthenticateBook(m_book)) {
        clearOtherBook();
        return;
    }
    txtTitle->setText(m_book.Info.Title);
    // When the page in row 7 sorts first, list item 0 carries 7. Passing lstPages as parent adds
    // the item to the list, which then owns it.
    for (int row : BookManager::PagesSortedByName(m_book)) {
        auto* item = new QListWidgetItem(m_book.Page(row).Name, lstPages);
        item->setData(RowRole, row);
    }
    updateImport();
}

void PageImportForm::lstPages_Click() {
    const QListWidgetItem* item = lstPages->currentItem();
    txtPreview->setPlainText(
        item ? A_Utils::PageAsText(m_book, m_book.Page(item->data(RowRole).toInt()).Name)
             : QString());
}

void PageImportForm::cmdImport_Click() {
    // The dialog belongs to the book it was opened over; without a book open for
    // authoring there is nothing to import into.
    if (!gBook.Loaded || !gBook.EditAllowed) {
        close();
        return;
    }
    QVector<int> rows;
    // Rows are gathered in list order, so the pages go in by name, whatever order they were
    // clicked in.
    for (int i = 0; i < lstPages->count(); ++i)
        if (lstPages->item(i)->isSelected()) rows.append(lstPages->item(i)->data(RowRole).toInt());
    if (rows.isEmpty() || !m_book.EditAllowed) return;
    // Asked for the whole number at once, so an import that does not fit adds no page.
    if (!BookManager::CanAddPages(gBook, int(rows.size()))) return;
    // Every name is settled before the first page goes in, so that a refused name leaves
    // the book as it was.
    PageCopy::NameReserver reserver(gBook);
    QStringList names;
    for (int row : rows) {
        const QString name = reserver.Reserve(m_book.Page(row).Name);
        if (name.isEmpty()) {
            A_Utils::ReportPageNameUsed(m_book.Page(row).Name);
            return;
        }
        names.append(name);
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const PageEntry& other = m_book.Page(rows.at(i));
        PageRecord page = BookManager::ParsePage(other.Name, other.Text);
        // The new name is set before PageToText runs, so the text is written from a record that
        // already bears it.
        page.Name = names.at(i);
        const QString text = BookManager::PageToText(page);
        // The count is read afresh on each pass: added to a book of 10 pages, three pages go to
        // positions 11, 12 and 13.
        BookManager::PageAddToBook(gBook, gBook.PageCount() + 1, page.Name, other.Type, other.Style,
                                   other.NextPage, other.NextPageDisabled, other.Scoring, text);
    }
    A_Utils::RefreshPageLists();
    close();
}

void PageImportForm::closeEvent(QCloseEvent* event) {
    // A finished import comes through here too, since it ends with close(). The record is emptied
    // during the close event, before the dialog itself is deleted.
    BookManager::ClearBook(m_book);
    QDialog::closeEvent(event);
}
