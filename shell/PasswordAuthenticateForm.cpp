// The author-password prompt.
#include "shell/PasswordAuthenticateForm.h"

#include "foundation/PrefsModule.h"
#include "foundation/WinAPI.h"
#include "shell/A_UtilsNav.h"
#include "shell/DialogButtons.h"
#include "shell/ORVAAuthorForm.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// Asks for a password and hands back the text, empty unless the dialog was accepted. Read first
// decides whether gPrefs.Password matches the book's and passes only that yes or no to the form.
// If it matches, showEvent queues acceptRemembered, which fills the box and accepts; otherwise the
// author types, with OK enabled only while the box holds text. Read does not compare the typed
// text with the book's password.
PasswordAuthenticateForm::PasswordAuthenticateForm(const QString& prompt, bool remembered,
                                                   QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_remembered(remembered) {
    setObjectName(QStringLiteral("PasswordAuthenticateForm"));
    setModal(true);
    buildUi();
    LanguageModule::TranslateForm(this);
    lblPrompt->setText(prompt);
    txtPassword->clear();
    // Called directly because clearing an empty box emits no textChanged, and OK would start out
    // enabled.
    txtPassword_Change();
}

void PasswordAuthenticateForm::buildUi() {
    lblPrompt = new QLabel(this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    lblPrompt->setTextFormat(Qt::PlainText);
    lblPrompt->setWordWrap(true);
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    // 3600 twips are two and a half inches.
    txtPassword->setMinimumWidth(WinAPI::TwipsToPixels(3600));
    lblPrompt->setBuddy(txtPassword);
    QDialogButtonBox* buttons = DialogButtons::OkCancel(this, cmdOK, cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblPrompt);
    layout->addWidget(txtPassword);
    layout->addWidget(buttons);
    connect(txtPassword, &QLineEdit::textChanged, this,
            &PasswordAuthenticateForm::txtPassword_Change);
    connect(cmdCancel, &QPushButton::clicked, this, &PasswordAuthenticateForm::cmdCancel_Click);
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        if (!txtPassword->text().isEmpty()) accept();
    });
}

void PasswordAuthenticateForm::TranslateSelf() {
    using LanguageOA::Text;
    LanguageModule::SetCaption(this, Text(TextKey::CaptionPasswordAuthenticateForm));
    DialogButtons::TranslateOkCancel(cmdOK, cmdCancel);
}

void PasswordAuthenticateForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    adjustSize();
    WinAPI::CenterForm(this, ORVAAuthorForm::Loaded());
    txtPassword->setFocus(Qt::OtherFocusReason);
    // Answered once the dialog is up, as if the author had typed it and pressed OK.
    if (m_remembered) QTimer::singleShot(0, this, &PasswordAuthenticateForm::acceptRemembered);
}

void PasswordAuthenticateForm::acceptRemembered() {
    // The dialog may have been closed before the queued call arrives, and accepting then could
    // overturn a cancel.
    if (!isVisible()) return;
    txtPassword->setText(gPrefs.Password);
    accept();
}

void PasswordAuthenticateForm::txtPassword_Change() {
    cmdOK->setEnabled(!txtPassword->text().isEmpty());
}

// Emptying the box also disables OK, through textChanged and txtPassword_Change.
void PasswordAuthenticateForm::cmdCancel_Click() {
    txtPassword->clear();
}

QString PasswordAuthenticateForm::Read(const QString& prompt, const QString& bookPassword) {
    // Both must be non-empty, so that an empty remembered password never counts as a match for a
    // book without one.
    const bool remembered = !bookPassword.isEmpty() && !gPrefs.Password.isEmpty() &&
                            A_Utils::SamePassword(gPrefs.Password, bookPassword);
    PasswordAuthenticateForm form(prompt, remembered, ORVAAuthorForm::Loaded());
    form.exec();
    // Escape and the close box cancel too: they leave the box as typed, which Cancel empties.
    return form.result() == QDialog::Accepted ? form.txtPassword->text() : QString();
}
