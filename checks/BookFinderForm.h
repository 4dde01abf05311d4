// The book finder: finds the books below a folder whose file name or title holds a text,
// one folder every 50 ms so that the dialog stays usable, shows the chosen book's title,
// authors, copyrights and description, and opens it.
#pragma once

#include "book/TypeDefsModule.h"
#include "uitext/TranslateSelf.h"

#include <QDialog>
#include <QFileInfoList>
#include <QStringList>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class PrettyText;
class QTimer;

class BookFinderForm : public QDialog, public ITranslatable {
    Q_OBJECT

public:
    explicit BookFinderForm(QWidget* owner = nullptr);
    ~BookFinderForm() override;

    // Shows the dialog modally over the main window; a book chosen with Open is opened
    // once the dialog has closed.
    static void ShowDialog();
    static BookFinderForm* Loaded();

    void TranslateSelf() override;

    // Whether the file name is one the book's backups are saved under (the names of the
    // interface language's backup texts, letter case aside).
    static bool IsBackupName(const QString& fileName);

    // How a folder's entries are listed: in the order the file system gives them unless
    // replaced (tests list them in a fixed order).
    std::function<QFileInfoList(const QString& folder)> ListFolder;

    // The book Open chose; "" until then.
    QString ChosenBook() const { return m_chosen; }

    QLabel* LabelSearchName = nullptr;
    QLineEdit* fName = nullptr;
    QLabel* LabelSearchFolder = nullptr;
    QLineEdit* fDir = nullptr;
    QCheckBox* CheckExcludeBackups = nullptr;
    QPushButton* cmdScan = nullptr;
    QPushButton* cmdOpen = nullptr;
    QListWidget* List1 = nullptr;
    // The description pane: a read-only rich text field.
    PrettyText* desc = nullptr;
    QLabel* StatusPanel = nullptr; // the status bar's one panel
    QTimer* Timer1 = nullptr;

protected:
    void done(int result) override;

private slots:
    void cmdScan_Click();
    void cmdOpen_Click();
    void Timer1_Timer();
    void List1_Click();

private:
    void buildUi();
    void Form_Load();
    void Form_Unload();
    bool searching() const;
    void searchFolder(const QString& folder);
    bool matches(const QFileInfo& file);
    void finish();

    QStringList m_queue; // folders still to walk, each ending in a separator
    QString m_searchText;
    bool m_excludeBackups = false;
    BookRecord m_header; // the book whose header was read last
    QString m_chosen;
    bool m_unloaded = false;
};
