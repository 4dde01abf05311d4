// The book's information: the lesson tab (title, category, copyrights, credits, catalogue
// description, completion time), the authors, the revision history and the codes (author
// password, scrambling, distribution). Edits reach gBook's information block, which the
// next save writes.
#pragma once

#include "uitext/TranslateSelf.h"

#include <QDialog>
#include <QVector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class UC_HelpContextButton;

class BookInfoForm : public QDialog, public ITranslatable {
    Q_OBJECT

public:
    // Shows the dialog for gBook, modal over the owner (the main window when null). True
    // when it was left with OK.
    static bool ShowModal(QWidget* owner = nullptr);
    // The dialog while it is shown, else null.
    static BookInfoForm* Loaded();

    void TranslateSelf() override;

    // True unless the dialog was left with OK.
    bool Cancel = true;
    int AuthorCount() const;

    // The distribution entry the stored text selects: the entry that shows exactly that
    // text, else entry 0.
    static int DistributionEntry(const QString& stored);

    QTabWidget* IndexTab = nullptr;
    // The help buttons of the four tabs, in tab order.
    QVector<UC_HelpContextButton*> HelpContextButton;

    QLabel* lblLessonTitle = nullptr;
    QLineEdit* fLessonTitle = nullptr;
    QLabel* lblLessonCategory = nullptr;
    QLineEdit* fLessonCategory = nullptr;
    QLabel* lblCopyrights = nullptr;
    QPlainTextEdit* fCopyrights = nullptr;
    QLabel* lblCredits = nullptr;
    QPlainTextEdit* fCredits = nullptr;
    QLabel* lblDescription = nullptr;
    QPlainTextEdit* fORVADescription = nullptr;
    QLabel* lblCompletionTime = nullptr;
    QLineEdit* fCompletionTime = nullptr;

    QLabel* lblAuthors = nullptr;
    QListWidget* lstAuthors = nullptr;
    QPushButton* cmdNew = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDelete = nullptr;

    QLabel* lblVersion = nullptr;
    QLineEdit* fVersion = nullptr;
    QLabel* lblRevisions = nullptr;
    QPlainTextEdit* fRevisions = nullptr;
    QLabel* lblOAVersionRequired = nullptr;
    QLineEdit* fOAVersionRequired = nullptr;

    QLabel* lblPassword = nullptr;
    QLineEdit* fPassword = nullptr;
    QCheckBox* crypt = nullptr;
    QComboBox* fORVACode = nullptr;

    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;

private slots:
    void cmdNew_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void fPassword_Click();
    void setButtonStates();

private:
    explicit BookInfoForm(QWidget* owner);
    void buildUi();
    QWidget* buildLessonTab();
    QWidget* buildAuthorsTab();
    QWidget* buildHistoryTab();
    QWidget* buildCodesTab();
    void Form_Load();
    void listAuthors(int select);
    void storeFields();

    QTimer* m_placementSave = nullptr;
    bool m_loaded = false;
};
