// The OK and Cancel buttons of the shell's dialogs.
#include "shell/DialogButtons.h"

#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace DialogButtons {

// Builds the button row inside the dialog, which owns it, and hands both buttons back through the
// reference parameters. The caller connects OK itself and later gives the same two pointers to
// TranslateOkCancel, which replaces the English texts set here with those of the language file.
QDialogButtonBox* OkCancel(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel) {
    auto* buttons = new QDialogButtonBox(dialog);
    ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    ok->setObjectName(QStringLiteral("cmdOK"));
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    ok->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

void TranslateOkCancel(QPushButton* ok, QPushButton* cancel) {
    LanguageModule::SetCaption(ok, LanguageOA::Text(TextKey::ButtonOK));
    LanguageModule::SetCaption(cancel, LanguageOA::Text(TextKey::ButtonCancel));
}

} // namespace DialogButtons
