// The save reminder.
#include "shell/SaveReminderForm.h"

#include "book/BookManagerOps.h"
#include "book/TypeDefsModule.h"
#include "foundation/WinAPI.h"
#include "shell/A_UtilsBook.h"
#include "shell/ORVAAuthorForm.h"
#include "shell/OptionsForm.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Asks whether to save the changed book now, and does the saving only after the dialog has ended.
// ShowModal builds the form on the stack and runs it; the Save Now button only sets m_saveNow,
// which ShowModal reads once exec returns. The change button opens the options over the reminder
// and leaves it open. Accepting, cancelling and closing all pass through done, which restarts the
// count of unsaved time.
QPointer<SaveReminderForm> s_reminder;
}

SaveReminderForm::SaveReminderForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("SaveReminderForm"));
    setModal(true);
    buildUi();
    // Has to follow buildUi: TranslateSelf hands the label and the buttons to SetCaption, and they
    // are null until then.
    LanguageModule::TranslateForm(this);
}

SaveReminderForm* SaveReminderForm::Loaded() {
    return s_reminder.data();
}

void SaveReminderForm::buildUi() {
    lblPrompt = new QLabel(this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    lblPrompt->setWordWrap(true);
    lblPrompt->setMinimumWidth(WinAPI::TwipsToPixels(4200));
    auto* buttons = new QDialogButtonBox(this);
    cmdSaveNow = buttons->addButton(QStringLiteral("Save Now"), QDialogButtonBox::AcceptRole);
    // The action role makes the button box neither accept nor reject, so a click here does not end
    // the reminder.
    cmdChange = buttons->addButton(QString(), QDialogButtonBox::ActionRole);
    cmdCancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cmdSaveNow->setObjectName(QStringLiteral("cmdSaveNow"));
    cmdChange->setObjectName(QStringLiteral("cmdChange"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdSaveNow->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblPrompt);
    layout->addWidget(buttons);
    connect(cmdSaveNow, &QPushButton::clicked, this, &SaveReminderForm::cmdSaveNow_Click);
    connect(cmdChange, &QPushButton::clicked, this, &SaveReminderForm::cmdChange_Click);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void SaveReminderForm::TranslateSelf() {
    using LanguageModule::SetCaption;
    using LanguageOA::Text;
    SetCaption(this, Text(TextKey::SaveReminderCaption));
    SetCaption(lblPrompt, Text(TextKey::SaveReminderPrompt));
    SetCaption(cmdSaveNow, Text(TextKey::ButtonSaveNow));
    SetCaption(cmdChange, Text(TextKey::SaveReminderChange));
    SetCaption(cmdCancel, Text(TextKey::ButtonCancel));
}

void SaveReminderForm::cmdSaveNow_Click() {
    // Set before accept, since ShowModal looks at the flag as soon as exec returns.
    m_saveNow = true;
    accept();
}

void SaveReminderForm::cmdChange_Click() {
    OptionsForm::ShowModal(this);
}

void SaveReminderForm::done(int result) {
    gBook.SaveTime = BookManager::Now();
    QDialog::done(result);
}

void SaveReminderForm::ShowModal() {
    QWidget* main = ORVAAuthorForm::Loaded();
    SaveReminderForm form(main);
    // The pointer clears itself when the form goes out of scope, so Loaded gives null again after
    // ShowModal.
    s_reminder = &form;
    form.adjustSize();
    WinAPI::CenterForm(&form, main);
    form.exec();
    // Saved once the reminder is gone, as Save on the menu would.
    if (form.m_saveNow) A_Utils::SaveBook();
}
