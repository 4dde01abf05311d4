// The page copy dialog: one or more copies of the current page, chained after it, so that
// the page leads to copy 1, each copy to the next, and the last copy to where the page led.
#pragma once

#include "book/TypeDefsModule.h"
#include "uitext/TranslateSelf.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace PageCopy {

// The most copies one command makes.
inline constexpr int MaxCopies = 99;

// Hands out names that no page of a book has, none of them twice.
class NameReserver {
public:
    explicit NameReserver(const BookRecord& book);
    // The unique name made from the name (A_Utils::UniquePageName), from then on taken;
    // "" when none can be made.
    QString Reserve(const QString& name);

private:
    BookRecord m_taken; // only the names
};

// The names of count copies: the first name made unique, then each the unique name made
// from the one before, names already handed out counting as taken. Empty when a name
// cannot be made.
QStringList CopyNames(const BookRecord& book, const QString& firstName, int count);

// Copies the current page under the names, chained as above (a pop-up page keeps its own
// next page), and shows copy 1. Nothing is copied when the book cannot take them all.
void CopyCurrentPage(const QStringList& names);

} // namespace PageCopy

class PageCopyForm : public QDialog, public ITranslatable {
    Q_OBJECT

public:
    // The navigator's and the Edit menu's Copy Page: the dialog for the named page, which
    // must be the current page.
    static void Copy(const QString& pageName);

    void TranslateSelf() override;

    QLabel* LabelPrompt = nullptr;
    QLabel* LabelPageCopy = nullptr;
    QLineEdit* txtPageCopy = nullptr;
    QLabel* LabelHowMany = nullptr;
    QSpinBox* txtHowMany = nullptr;
    QLabel* LabelNameForFirst = nullptr;
    QLineEdit* txtNameForFirst = nullptr;
    QPushButton* cmdCopy = nullptr;
    QPushButton* cmdCancel = nullptr;

private slots:
    void cmdCopy_Click();

private:
    explicit PageCopyForm(QWidget* owner);
    void buildUi();
};
