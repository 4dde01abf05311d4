// The font dialog of the student views.
#include "shell/FontForm.h"

#include "foundation/PrefsModule.h"
#include "foundation/WinAPI.h"
#include "richtext/PrettyText.h"
#include "shell/DialogButtons.h"
#include "shell/ORVAAuthorForm.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// Lets the user pick a font family and a size while a sample follows the choice, and ChooseFont
// copies the result into gPrefs after OK. The constructor builds the widgets first, then fills
// both lists, and connects their change signals last, so filling them draws no samples and one
// showSample call at the end draws the first. The sample and the stored result both come from
// SelectedFontName and SelectedFontSize, which fall back to the values the form was opened with
// when a widget holds nothing usable.
FontForm::FontForm(const QString& fontName, int fontSize, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_fontName(fontName), m_fontSize(fontSize) {
    setObjectName(QStringLiteral("FontForm"));
    setModal(true);
    buildUi();
    LanguageModule::TranslateForm(this);

    QStringList families = QFontDatabase::families();
    families.sort(Qt::CaseInsensitive);
    lstFontName->addItems(families);
    // A font that is not on this computer finds no item and leaves the list without a selection;
    // while that lasts, SelectedFontName answers the name that was given.
    const QList<QListWidgetItem*> given = lstFontName->findItems(fontName, Qt::MatchExactly);
    if (!given.isEmpty()) lstFontName->setCurrentItem(given.first());
    for (int size = kSmallestSize; size <= kLargestSize; ++size)
        cboFontSize->addItem(QString::number(size));
    const int listed = cboFontSize->findText(QString::number(fontSize));
    // A size outside the list is put in the edit field instead: 30 is not among 8 to 24, so
    // findText gives -1 and the field shows 30, which SelectedFontSize reads like a listed size.
    if (listed >= 0)
        cboFontSize->setCurrentIndex(listed);
    else
        cboFontSize->setEditText(QString::number(fontSize));
    connect(lstFontName, &QListWidget::currentRowChanged, this, &FontForm::showSample);
    connect(cboFontSize, &QComboBox::currentTextChanged, this, &FontForm::showSample);
    showSample();
}

void FontForm::buildUi() {
    lstFontName = new QListWidget(this);
    lstFontName->setObjectName(QStringLiteral("lstFontName"));
    cboFontSize = new QComboBox(this);
    cboFontSize->setObjectName(QStringLiteral("cboFontSize"));
    cboFontSize->setEditable(true);
    // A size typed by hand stays in the edit field and does not become a new list entry when Enter
    // is pressed.
    cboFontSize->setInsertPolicy(QComboBox::NoInsert);
    // The validator stops letters and sizes above 999, but an empty field or a 0 can still stand
    // there as unfinished input, which SelectedFontSize has to handle.
    cboFontSize->setValidator(new QIntValidator(1, 999, cboFontSize));
    PrettyText1 = new PrettyText(this);
    PrettyText1->setObjectName(QStringLiteral("PrettyText1"));
    PrettyText1->SetReadOnly(true);
    // Tall enough for the largest size on one line; the font list takes the rest.
    PrettyText1->setFixedHeight(WinAPI::TwipsToPixels(1500));
    lblFontName = new QLabel(this);
    lblFontSize = new QLabel(this);
    lblSample = new QLabel(this);
    lblFontName->setBuddy(lstFontName);
    lblFontSize->setBuddy(cboFontSize);
    QDialogButtonBox* buttons = DialogButtons::OkCancel(this, cmdOK, cmdCancel);
    auto* grid = new QGridLayout;
    grid->addWidget(lblFontName, 0, 0);
    grid->addWidget(lblFontSize, 0, 1);
    grid->addWidget(lstFontName, 1, 0);
    grid->addWidget(cboFontSize, 1, 1, Qt::AlignTop);
    grid->setColumnStretch(0, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addWidget(lblSample);
    layout->addWidget(PrettyText1);
    layout->addWidget(buttons);
    resize(WinAPI::TwipsToPixels(6000), WinAPI::TwipsToPixels(6000));
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}

void FontForm::TranslateSelf() {
    using LanguageModule::SetCaption;
    using LanguageOA::Text;
    SetCaption(this, Text(TextKey::FontCaption));
    SetCaption(lblFontName, Text(TextKey::FontLabelFontName));
    SetCaption(lblFontSize, Text(TextKey::FontLabelFontSize));
    SetCaption(lblSample, Text(TextKey::FontSample));
    DialogButtons::TranslateOkCancel(cmdOK, cmdCancel);
    // The sample sentence comes from the language file too, so it is drawn again with the new text
    // in the font chosen at the moment.
    if (PrettyText1) showSample();
}

QString FontForm::SelectedFontName() const {
    const QListWidgetItem* item = lstFontName->currentItem();
    return item ? item->text() : m_fontName;
}

int FontForm::SelectedFontSize() const {
    bool ok = false;
    const int size = cboFontSize->currentText().toInt(&ok);
    // An empty field fails the conversion and 0 fails the range test; both give the size the form
    // was opened with.
    return ok && size > 0 ? size : m_fontSize;
}

void FontForm::showSample() {
    if (!lstFontName || !cboFontSize) return;
    PrettyText1->HTMLWithFont(LanguageOA::Text(TextKey::FontSampleHTML), SelectedFontName(),
                              SelectedFontSize());
}

bool FontForm::ChooseFont(const QString& fontName, int fontSize, QWidget* owner) {
    QWidget* main = ORVAAuthorForm::Loaded();
    // The form lives on the stack, so the choice must be read from its widgets before this
    // function returns.
    FontForm form(fontName, fontSize, owner ? owner : main);
    WinAPI::CenterForm(&form, main);
    if (form.exec() != QDialog::Accepted) return false;
    gPrefs.UserFontName = form.SelectedFontName();
    gPrefs.UserFontSize = form.SelectedFontSize();
    return true;
}
