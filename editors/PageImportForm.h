// The page import dialog (modeless): the author opens another book (*.OVX, or a *.WBK
// workbook) into a record of the dialog's own, gives its author password when it has one,
// and imports the pages chosen into the open book under names no page uses there.
#pragma once

#include "book/TypeDefsModule.h"
#include "uitext/TranslateSelf.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class PageImportForm : public QDialog, public ITranslatable {
    Q_OBJECT

public:
    // The Edit menu's import command: shows the dialog (one at a time).
    static PageImportForm* ShowForm();
    static PageImportForm* Loaded();

    void TranslateSelf() override;

    // Opens the book into the dialog's record and lists its pages; nothing is listed for
    // a book that cannot be read or whose author password was not given.
    void LoadOtherBook(const QString& path);
    // The other book as the dialog holds it.
    const BookRecord& OtherBook() const { return m_book; }

    QLabel* LabelPrompt = nullptr;
    QLabel* LabelTitle = nullptr;
    QLineEdit* txtTitle = nullptr;
    QLabel* LabelPageList = nullptr;
    QListWidget* lstPages = nullptr;
    QLabel* LabelPreview = nullptr;
    QPlainTextEdit* txtPreview = nullptr;
    QPushButton* cmdSelectBook = nullptr;
    QPushButton* cmdImport = nullptr;
    QPushButton* cmdClose = nullptr;

public slots:
    void cmdSelectBook_Click();
    void cmdImport_Click();
    void lstPages_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    explicit PageImportForm(QWidget* owner);
    void buildUi();
    void clearOtherBook();
    void updateImport();

    BookRecord m_book;
};
