// The score window: the student's score in the open book, by concept and by question, as
// a report that can be printed with the student's name.
#pragma once

#include "uitext/TranslateSelf.h"

#include <QDateTime>
#include <QDialog>

class PrettyText;
class QCheckBox;
class QPrinter;
class QPushButton;

// The name printed on the score report; kept for the whole run.
extern QString gStudentName;

class ScoreForm : public QDialog, public ITranslatable {
    Q_OBJECT

public:
    // Shows the window modally over the owner (the main window when null).
    static void ShowModal(QWidget* owner = nullptr);
    static ScoreForm* Loaded();

    // The report for gBook as HTML: the header with the book's title and version, the
    // student and the time; the totals; with includeScore the summary, the concept table
    // (when the book scores concepts other than "Totals") and, with listQuestions, one row
    // for each answered page; without it only the number answered. Every text of the book
    // or the student is escaped.
    static QString ReportHTML(bool includeScore, bool listQuestions, const QString& studentName,
                              const QDateTime& when);
    // Fills the report field from the check boxes, gStudentName and the book clock's now.
    void BuildReport();

    // Where Print prints: the printer set here (tests print to a PDF file), else the
    // default printer without a dialog; only a system without a printer asks for one.
    static void SetPrinter(QPrinter* printer);

    void TranslateSelf() override;

    QCheckBox* chkIncludeScore = nullptr;
    QCheckBox* chkListQuestions = nullptr;
    PrettyText* Rep = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdOK = nullptr;

private slots:
    void chkIncludeScore_Click();
    void chkListQuestions_Click();
    void cmdPrint_Click();

private:
    explicit ScoreForm(QWidget* owner);
    enum class PrintResult { Printed, Cancelled, Failed };
    void buildUi();
    PrintResult print();

    bool m_built = false;
};
