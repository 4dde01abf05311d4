// The score window and its report.
#include "shell/ScoreForm.h"

#include "book/BookManagerOps.h"
#include "book/ScoringModule.h"
#include "book/TypeDefsModule.h"
#include "foundation/Colors.h"
#include "foundation/FileNameModule.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "richtext/PrettyText.h"
#include "shell/A_UtilsDialogs.h"
#include "shell/MainModule.h"
#include "shell/ORVAAuthorForm.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"
#include "uitext/ValueFormat.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

// Builds the score report of the open book as HTML, shows it in a read-only field and prints it
// from there. BuildReport passes the check boxes, gStudentName and the current time to ReportHTML,
// which joins the header, the totals from ScoringModule and the optional tables. The check box
// handlers keep their state in globals, so the next window starts with the same choices, and then
// rebuild the report. Printing asks for a name first and rebuilds the report with it, because what
// is printed is the content of the field.
QString gStudentName;

namespace {

QPointer<ScoreForm> s_score;
// Not owned here: whoever sets it must keep the printer alive as long as it is set. Null means
// that print picks a printer itself.
QPrinter* s_printer = nullptr;

constexpr int kOkMarginTwips = 150;
const QLatin1String kCrLf("\r\n");
// The category under which ScoringModule is asked for the score of the whole book. It is a lookup
// key and not a text for display, so it is not translated.
const QLatin1String kTotals("Totals");

QString text(TextKey key) {
    return LanguageOA::Text(key);
}

// A text of the book or the student inside the report's markup. "{" is written as its
// reference so that a "{2}" in a title is not taken for a place the header fills.
QString reportText(const QString& plain) {
    // The HTML escaping must come first; done afterwards it would escape the "&" of the reference
    // just written. A title "Unit {2}" ends up as "Unit &#123;2}" and still displays as typed.
    return Strings::EscapeHTMLText(plain).replace(QLatin1Char('{'), QLatin1String("&#123;"));
}

QString headerCell(TextKey key) {
    return QStringLiteral("<th>") + reportText(text(key)) + QStringLiteral("</th>");
}

// Gives one row for each category in the order received. With 3 right out of 4 answered, the score
// cell reads 3/4 in bold, followed by the percentage text in brackets.
QString conceptTable(const QStringList& categories) {
    QString html = text(TextKey::ScoreConcept) + QStringLiteral("<table border=1><tr>") +
                   headerCell(TextKey::Concept) + headerCell(TextKey::Score) +
                   QStringLiteral("</tr>") + kCrLf;
    for (const QString& category : categories) {
        const ScoringModule::CategoryScore score = ScoringModule::ScoreCategory(category);
        html += QStringLiteral("<tr><td>") + reportText(category) + QStringLiteral("</td><td><b>") +
                QString::number(score.Right) + QLatin1Char('/') + QString::number(score.Answered) +
                QStringLiteral(" (") + score.Percent + QStringLiteral(")</b></td></tr>") + kCrLf;
    }
    return html + QStringLiteral("</table>");
}

// Rows follow the order of gBook.Pages, and the whole list is read again at each build.
QString questionTable() {
    QString html = text(TextKey::ScoreQuestions) + QStringLiteral("<table border=1><tr>") +
                   headerCell(TextKey::Page) + headerCell(TextKey::YourAnswer) +
                   headerCell(TextKey::Grade) + QStringLiteral("</tr>") + kCrLf;
    for (const PageEntry& page : gBook.Pages) {
        // A page counts as answered by its grade, not by its answer text: one without a grade gets
        // no row, even if it holds a text.
        if (page.AnswerGrade.isEmpty()) continue;
        // A graded page may have no answer text; the cell then shows the "not applicable" text
        // instead of staying blank.
        const QString answer =
            page.AnswerText.isEmpty() ? text(TextKey::NotApplicable) : page.AnswerText;
        // The page name and the answer are escaped, but the grade icon is a ready-made tag and has
        // to go in as it is, or its markup would show as text.
        html += QStringLiteral("<tr><td><small>") + reportText(page.Name) +
                QStringLiteral("</small></td><td><small>") + reportText(answer) +
                QStringLiteral("</small></td><td>") +
                FileNameModule::GradeIconTag(page.AnswerGrade, FileNameModule::IconFolder()) +
                QStringLiteral("</td></tr>") + kCrLf;
    }
    return html + QStringLiteral("</table>");
}

} // namespace

ScoreForm::ScoreForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("ScoreForm"));
    setModal(true);
    buildUi();
    // Runs before the check boxes are loaded. As m_built is still false, TranslateSelf sets only
    // the captions here, and the report is built once, at the end of the constructor.
    LanguageModule::TranslateForm(this);
    chkIncludeScore->setChecked(gScoreIncludeScore);
    chkListQuestions->setChecked(gScoreListQuestions);
    // Greyed out without the score, but its tick stays, so the choice returns when the score is
    // switched on again.
    chkListQuestions->setEnabled(gScoreIncludeScore);
    // Connected to clicked, which setChecked does not emit, so loading the stored choices above
    // would not start a rebuild in any case.
    connect(chkIncludeScore, &QCheckBox::clicked, this, &ScoreForm::chkIncludeScore_Click);
    connect(chkListQuestions, &QCheckBox::clicked, this, &ScoreForm::chkListQuestions_Click);
    BuildReport();
}

ScoreForm* ScoreForm::Loaded() {
    return s_score.data();
}

void ScoreForm::ShowModal(QWidget* owner) {
    QWidget* main = ORVAAuthorForm::Loaded();
    ScoreForm form(owner ? owner : main);
    s_score = &form;
    // Centred over the main window even when another owner was given.
    WinAPI::CenterForm(&form, main);
    form.exec();
}

void ScoreForm::SetPrinter(QPrinter* printer) {
    s_printer = printer;
}

void ScoreForm::buildUi() {
    chkIncludeScore = new QCheckBox(this);
    chkListQuestions = new QCheckBox(this);
    chkIncludeScore->setObjectName(QStringLiteral("chkIncludeScore"));
    chkListQuestions->setObjectName(QStringLiteral("chkListQuestions"));
    Rep = new PrettyText(this);
    Rep->setObjectName(QStringLiteral("Rep"));
    Rep->SetReadOnly(true);
    cmdPrint = new QPushButton(this);
    cmdOK = new QPushButton(this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    auto* options = new QHBoxLayout;
    options->addWidget(chkIncludeScore);
    options->addWidget(chkListQuestions);
    options->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdPrint);
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    // Keeps the OK button off the right edge: 150 twips, at 1440 to the inch, make 10 pixels at 96
    // dots per inch.
    buttons->addSpacing(WinAPI::TwipsToPixels(kOkMarginTwips));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(options);
    // Only the report has a stretch factor, so it takes the extra height when the window grows.
    layout->addWidget(Rep, 1);
    layout->addLayout(buttons);
    resize(WinAPI::TwipsToPixels(8400), WinAPI::TwipsToPixels(7200));
    connect(cmdPrint, &QPushButton::clicked, this, &ScoreForm::cmdPrint_Click);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}

void ScoreForm::TranslateSelf() {
    using LanguageModule::SetCaption;
    SetCaption(this, text(TextKey::ScoreCaption));
    SetCaption(chkIncludeScore, text(TextKey::ScoreIncludeScore));
    SetCaption(chkListQuestions, text(TextKey::ScoreListQuestions));
    SetCaption(cmdPrint, text(TextKey::ButtonPrint));
    SetCaption(cmdOK, text(TextKey::ButtonOK));
    // The report's texts follow the language too, once it has been built.
    if (m_built) BuildReport();
}

QString ScoreForm::ReportHTML(bool includeScore, bool listQuestions, const QString& studentName,
                              const QDateTime& when) {
    // The date pattern is itself a translated text, so the time is written in the form the current
    // language sets.
    QString html = Strings::PrintF(
        text(TextKey::ScoreReportHeader), reportText(gBook.Info.Title),
        reportText(gBook.Info.Version), reportText(studentName),
        reportText(ValueFormat::FormatDateTime(when, text(TextKey::DateFormatNormalTime))));
    const ScoringModule::CategoryScore totals = ScoringModule::ScoreCategory(kTotals);
    // Without the score the report ends here with the number answered, and listQuestions has no
    // effect. That is why BuildReport can pass the tick of a disabled check box unchanged.
    if (!includeScore)
        return html + Strings::PrintF(text(TextKey::ScoreHideDetail), totals.Answered) +
               QStringLiteral("<BR />");
    // PrintF gets only the summary text and the result is appended. The header, with the names
    // already filled in, is not searched for places a second time.
    html += Strings::PrintF(text(TextKey::ScoreSummary), totals.Right, totals.Wrong,
                            totals.Answered, totals.Percent);
    const QStringList categories = ScoringModule::ScoreCategories();
    // A book without scored concepts gets no table at all, rather than one with only a heading
    // row.
    if (!categories.isEmpty()) html += conceptTable(categories);
    if (listQuestions) html += questionTable();
    return html;
}

void ScoreForm::BuildReport() {
    // From now on a change of language makes TranslateSelf rebuild the report. The time is read
    // anew at each build, so it shows the last rebuild and not the opening of the window.
    m_built = true;
    Rep->SetHTML(ReportHTML(chkIncludeScore->isChecked(), chkListQuestions->isChecked(),
                            gStudentName, BookManager::Now()));
}

void ScoreForm::chkIncludeScore_Click() {
    // Stored before the rebuild and kept in a global, from which the constructor of the next score
    // window sets its box.
    gScoreIncludeScore = chkIncludeScore->isChecked();
    chkListQuestions->setEnabled(gScoreIncludeScore);
    BuildReport();
}

void ScoreForm::chkListQuestions_Click() {
    gScoreListQuestions = chkListQuestions->isChecked();
    BuildReport();
}

ScoreForm::PrintResult ScoreForm::print() {
    // A printer set through SetPrinter goes first and skips both the default printer and the
    // dialog.
    if (s_printer) return Rep->PrintDoc(s_printer) ? PrintResult::Printed : PrintResult::Failed;
    const QPrinterInfo installed = QPrinterInfo::defaultPrinter();
    QPrinter printer(QPrinter::HighResolution);
    if (installed.isNull()) {
        // No printer to print to without asking: the author chooses one (or a file).
        QPrintDialog dialog(&printer, this);
        // Reported apart from a failure, so that cancelling the dialog brings up no error message.
        if (dialog.exec() != QDialog::Accepted) return PrintResult::Cancelled;
    } else {
        printer.setPrinterName(installed.printerName());
    }
    return Rep->PrintDoc(&printer) ? PrintResult::Printed : PrintResult::Failed;
}

void ScoreForm::cmdPrint_Click() {
    QString name;
    // Cancel or a name of blanks only stops here, with gStudentName and the report as they were.
    // Trimming serves the test alone: blanks around a real name are kept.
    if (!A_Utils::InputString(text(TextKey::ScoreNamePrompt), WinAPI::ProgramTitle(), gStudentName,
                              name, false) ||
        name.trimmed().isEmpty())
        return;
    gStudentName = name;
    BuildReport();
    // Only a successful print closes the window. After a failure or a cancelled dialog it stays
    // open, with the new name already in the report, for another try.
    switch (print()) {
    case PrintResult::Printed:
        accept();
        break;
    case PrintResult::Failed:
        WinAPI::ErrorBox(text(TextKey::ScorePrintFailed), 0, this);
        break;
    case PrintResult::Cancelled:
        break;
    }
}
