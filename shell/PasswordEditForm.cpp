// The dialog that sets the book's author password.
#include "shell/PasswordEditForm.h"

#include "foundation/WinAPI.h"
#include "shell/DialogButtons.h"
#include "shell/ORVAAuthorForm.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Edits a copy of the book's password, held in m_password, and gives it back only on OK.
// EditPassword builds the form, and both the constructor and showEvent call fillBoxes to put the
// copy in the two boxes. cmdOK_Click replaces the copy once the boxes agree; on a mismatch it
// refills them from the unchanged copy and the dialog stays open.
constexpr int kSelectedCharacters = 99;
}

PasswordEditForm::PasswordEditForm(const QString& password, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_password(password) {
    setObjectName(QStringLiteral("PasswordEditForm"));
    setModal(true);
    buildUi();
    LanguageModule::TranslateForm(this);
    fillBoxes();
}

void PasswordEditForm::buildUi() {
    fPrompt = new QLabel(this);
    fPrompt->setObjectName(QStringLiteral("fPrompt"));
    fPrompt->setTextFormat(Qt::PlainText);
    fPrompt->setWordWrap(true);
    txtPassword1 = new QLineEdit(this);
    txtPassword2 = new QLineEdit(this);
    txtPassword1->setObjectName(QStringLiteral("txtPassword1"));
    txtPassword2->setObjectName(QStringLiteral("txtPassword2"));
    for (QLineEdit* box : {txtPassword1, txtPassword2}) {
        box->setEchoMode(QLineEdit::Password);
        box->setMinimumWidth(WinAPI::TwipsToPixels(3600));
    }
    fPrompt->setBuddy(txtPassword1);
    QDialogButtonBox* buttons = DialogButtons::OkCancel(this, cmdOK, cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fPrompt);
    layout->addWidget(txtPassword1);
    layout->addWidget(txtPassword2);
    layout->addWidget(buttons);
    connect(cmdOK, &QPushButton::clicked, this, &PasswordEditForm::cmdOK_Click);
}

void PasswordEditForm::TranslateSelf() {
    using LanguageOA::Text;
    LanguageModule::SetCaption(this, Text(TextKey::CaptionPasswordEditForm));
    LanguageModule::SetCaption(fPrompt, Text(TextKey::CaptionfPrompt));
    DialogButtons::TranslateOkCancel(cmdOK, cmdCancel);
}

void PasswordEditForm::fillBoxes() {
    for (QLineEdit* box : {txtPassword1, txtPassword2}) {
        box->setText(m_password);
        // A password of 8 characters is selected whole; in one of 120 the last 21 stay unselected.
        box->setSelection(0, std::min(kSelectedCharacters, int(m_password.size())));
    }
    // Comes last, so that typing goes to the first box and replaces its selected text. Focus given
    // for this reason keeps the selection as set above.
    txtPassword1->setFocus(Qt::OtherFocusReason);
}

void PasswordEditForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    adjustSize();
    WinAPI::CenterForm(this, ORVAAuthorForm::Loaded());
    fillBoxes();
}

void PasswordEditForm::cmdOK_Click() {
    // An exact comparison, letter case included. Two empty boxes agree, so OK can also remove the
    // password.
    if (txtPassword1->text() != txtPassword2->text()) {
        WinAPI::InfoBox(LanguageOA::Text(TextKey::PasswordNoMatch), this);
        // Another try from the start, with the password as it was.
        fillBoxes();
        return;
    }
    m_password = txtPassword1->text();
    accept();
}

bool PasswordEditForm::EditPassword(QString& password, QWidget* owner) {
    PasswordEditForm form(password, owner ? owner : ORVAAuthorForm::Loaded());
    // The caller's string is untouched up to here, so leaving by any way but OK keeps it as it
    // was.
    if (form.exec() != QDialog::Accepted) return false;
    password = form.m_password;
    return true;
}
