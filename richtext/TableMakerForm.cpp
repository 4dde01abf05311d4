// The table maker. Its settings are fixed: a full stop ends the first cell, two columns,
// blank lines dropped.
#include "richtext/TableMakerForm.h"

#include "foundation/WinAPI.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Turns lines of text into the rows of an HTML table, after a modal window has confirmed the
// settings. TableMaker runs the window, reads the settings back from its disabled controls and
// passes them to MakeTable, which does the conversion without touching the window. MakeTable
// splits rows at CR LF only, so callers must bring other line ends into that form first.
const QLatin1String kCrLf("\r\n");

// Cuts spaces from both ends but leaves tabs and other white space, which QString::trimmed would
// take too. Text of spaces only gives an empty string, as both loops stop where first meets last.
QString trimmedBlanks(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

} // namespace

// Each line gives maxColumns cells, the last taking whatever is left, further delimiters included.
// With a full stop and 2 columns, "a.b.c" becomes "a." and "b.c"; with 3 columns it becomes "a.",
// "b." and "c". Empty text gives a table without rows.
QString TableMakerForm::MakeTable(const QString& text, const QString& delimiter, int maxColumns,
                                  bool stripBlankLines) {
    QString rest = text;
    // Done whatever stripBlankLines says, and in a single pass: two line ends in a row become one,
    // four become two.
    rest.replace(QLatin1String("\r\n\r\n"), kCrLf);
    if (stripBlankLines) rest.remove(QLatin1String("<BR>"));
    QString out = QLatin1String("<table width=100% border=0>") + kCrLf;
    while (!rest.isEmpty()) {
        const qsizetype end = rest.indexOf(kCrLf);
        // Without a further line end the rest is the last line. A line end at the very end of the
        // text adds no row, because the rest is then empty and the loop stops.
        QString line = trimmedBlanks(end < 0 ? rest : rest.left(end));
        rest = end < 0 ? QString() : rest.mid(end + kCrLf.size());
        out += QLatin1String("<tr>");
        for (int cell = 1; cell <= maxColumns - 1; ++cell) {
            // Searching for an empty string succeeds at position 0, so an empty delimiter is
            // treated as not found. In that case the whole line goes into the first cell and the
            // later ones stay empty.
            const qsizetype at = delimiter.isEmpty() ? -1 : line.indexOf(delimiter);
            const QString lead = at < 0 ? line : line.left(at);
            line = at < 0 ? QString() : line.mid(at + delimiter.size());
            out += (cell == 1 ? QLatin1String("<td align=right>") : QLatin1String("<td>")) + lead +
                   delimiter + QLatin1String("</td>");
        }
        out += QLatin1String("<td>") + line + QLatin1String("</td></tr>") + kCrLf;
    }
    return out + QLatin1String("</table>") + kCrLf;
}

bool TableMakerForm::TableMaker(QString& text) {
    TableMakerForm form(QApplication::activeWindow());
    // On Cancel the caller's text is left as it was.
    if (form.exec() != QDialog::Accepted) return false;
    text = MakeTable(text, form.txtDelimiter->text(), form.txtMaxColumns->text().toInt(),
                     form.chkStripBlankLines->isChecked());
    return true;
}

TableMakerForm::TableMakerForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TableMakerForm"));
    LabelDelimiter = new QLabel(this);
    txtDelimiter = new QLineEdit(QStringLiteral("."), this);
    txtDelimiter->setObjectName(QStringLiteral("txtDelimiter"));
    LabelMaxColumns = new QLabel(this);
    txtMaxColumns = new QLineEdit(QStringLiteral("2"), this);
    txtMaxColumns->setObjectName(QStringLiteral("txtMaxColumns"));
    chkStripBlankLines = new QCheckBox(this);
    chkStripBlankLines->setObjectName(QStringLiteral("chkStripBlankLines"));
    chkStripBlankLines->setChecked(true);
    // The settings are shown, not offered.
    for (QWidget* fixed :
         {static_cast<QWidget*>(txtDelimiter), static_cast<QWidget*>(txtMaxColumns),
          static_cast<QWidget*>(chkStripBlankLines)})
        fixed->setEnabled(false);
    LabelDelimiter->setBuddy(txtDelimiter);
    LabelMaxColumns->setBuddy(txtMaxColumns);
    cmdMakeTable = new QPushButton(this);
    cmdMakeTable->setObjectName(QStringLiteral("cmdMakeTable"));
    cmdMakeTable->setDefault(true);
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdMakeTable, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout;
    grid->addWidget(LabelDelimiter, 0, 0);
    grid->addWidget(txtDelimiter, 0, 1);
    grid->addWidget(LabelMaxColumns, 1, 0);
    grid->addWidget(txtMaxColumns, 1, 1);
    grid->addWidget(chkStripBlankLines, 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdMakeTable);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    LanguageModule::TranslateForm(this);
    WinAPI::CenterForm(this, parent);
}

void TableMakerForm::TranslateSelf() {
    const std::pair<QObject*, TextKey> captions[] = {
        {this, TextKey::TableMakerCaption},
        {LabelDelimiter, TextKey::TableMakerDelimiter},
        {LabelMaxColumns, TextKey::TableMakerMaxColumns},
        {chkStripBlankLines, TextKey::TableMakerStripBlankLines},
        {cmdMakeTable, TextKey::ButtonMakeTable},
        {cmdCancel, TextKey::ButtonCancel},
    };
    for (const auto& [control, key] : captions)
        LanguageModule::SetCaption(control, LanguageOA::Text(key));
}
