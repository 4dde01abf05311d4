// The dialog of one author of the book.
#include "shell/AuthorInfoForm.h"

#include "foundation/WinAPI.h"
#include "shell/A_UtilsFields.h"
#include "shell/DialogButtons.h"
#include "shell/UC_HelpContextButton.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Edits one author's six values in a modal dialog. EditAuthor fills the boxes from the caller's
// strings, runs the dialog, and copies the boxes back only after OK, so a cancelled dialog leaves
// the strings alone. Name, title and school may span lines and pass through the A_Utils break
// conversions both ways; the other three are single lines. cmdOK_Click holds the dialog open until
// there is a name.
QPlainTextEdit* twoLineBox(QWidget* parent) {
    auto* box = new QPlainTextEdit(parent);
    box->setTabChangesFocus(true);
    // Room for two lines of text plus 12 pixels: a line spacing of 16 gives a height of 44.
    box->setFixedHeight(box->fontMetrics().lineSpacing() * 2 + 12);
    return box;
}

QString labelText(TextKey key) {
    return LanguageOA::Text(key) + QLatin1Char(':');
}

} // namespace

AuthorInfoForm::AuthorInfoForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("AuthorInfoForm"));
    setModal(true);
    buildUi();
    LanguageModule::TranslateForm(this);
}

void AuthorInfoForm::buildUi() {
    txtName = twoLineBox(this);
    txtTitle = twoLineBox(this);
    txtSchool = twoLineBox(this);
    txtEmail = new QLineEdit(this);
    txtPhone = new QLineEdit(this);
    txtHomePage = new QLineEdit(this);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    // The boxes must exist by now, since their pointers are copied into the table; the labels go
    // in by address because the loop below creates them.
    const std::pair<QLabel**, QWidget*> rows[] = {
        {&lblName, txtName},   {&lblTitle, txtTitle}, {&lblSchool, txtSchool},
        {&lblEmail, txtEmail}, {&lblPhone, txtPhone}, {&lblHomePage, txtHomePage},
    };
    for (const auto& [label, box] : rows) {
        *label = new QLabel(this);
        (*label)->setBuddy(box);
        form->addRow(*label, box);
    }
    txtName->setObjectName(QStringLiteral("txtName"));
    txtTitle->setObjectName(QStringLiteral("txtTitle"));
    txtSchool->setObjectName(QStringLiteral("txtSchool"));
    txtEmail->setObjectName(QStringLiteral("txtEmail"));
    txtPhone->setObjectName(QStringLiteral("txtPhone"));
    txtHomePage->setObjectName(QStringLiteral("txtHomePage"));

    // Also sets cmdOK and cmdCancel, which the connection below and TranslateSelf use.
    QDialogButtonBox* buttons = DialogButtons::OkCancel(this, cmdOK, cmdCancel);
    HelpContextButton = new UC_HelpContextButton(this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(HelpContextButton);
    bottom->addWidget(buttons, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(bottom);
    setMinimumWidth(WinAPI::TwipsToPixels(5400));
    connect(cmdOK, &QPushButton::clicked, this, &AuthorInfoForm::cmdOK_Click);
}

void AuthorInfoForm::TranslateSelf() {
    using LanguageModule::SetCaption;
    SetCaption(this, LanguageOA::Text(TextKey::AuthorInformation));
    SetCaption(lblName, labelText(TextKey::AuthorName));
    SetCaption(lblTitle, labelText(TextKey::JobTitle));
    SetCaption(lblSchool, labelText(TextKey::Affiliation));
    SetCaption(lblEmail, labelText(TextKey::Email));
    SetCaption(lblPhone, labelText(TextKey::Phone));
    SetCaption(lblHomePage, labelText(TextKey::HomePage));
    DialogButtons::TranslateOkCancel(cmdOK, cmdCancel);
}

void AuthorInfoForm::cmdOK_Click() {
    // A name of blanks would be stored as no name at all.
    if (txtName->toPlainText().trimmed().isEmpty()) {
        // Only the name is required; the other five values may be left empty.
        WinAPI::InfoBox(LanguageOA::Text(TextKey::AuthorNameNeed), this);
        txtName->setFocus(Qt::OtherFocusReason);
        return;
    }
    accept();
}

bool AuthorInfoForm::EditAuthor(QString& name, QString& title, QString& school, QString& email,
                                QString& phone, QString& webAddress, QWidget* owner) {
    AuthorInfoForm form(owner);
    form.txtName->setPlainText(A_Utils::StoredBreaksToBox(name));
    // The default title is ordinary text in the box: if the user presses OK without touching it,
    // it is stored as the author's title.
    form.txtTitle->setPlainText(title.isEmpty() ? LanguageOA::Text(TextKey::BookDefAuthorTitle)
                                                : A_Utils::StoredBreaksToBox(title));
    form.txtSchool->setPlainText(A_Utils::StoredBreaksToBox(school));
    form.txtEmail->setText(email);
    form.txtPhone->setText(phone);
    form.txtHomePage->setText(webAddress);
    form.adjustSize();
    WinAPI::CenterForm(&form, owner);
    // The arguments may refer straight into the book's own record, so nothing is written to them
    // before this test.
    if (form.exec() != QDialog::Accepted) return false;
    name = A_Utils::BoxToStoredBreaks(form.txtName->toPlainText());
    title = A_Utils::BoxToStoredBreaks(form.txtTitle->toPlainText());
    school = A_Utils::BoxToStoredBreaks(form.txtSchool->toPlainText());
    // The single-line values hold no breaks to convert and are only trimmed.
    email = form.txtEmail->text().trimmed();
    phone = form.txtPhone->text().trimmed();
    webAddress = form.txtHomePage->text().trimmed();
    return true;
}
