// The OK and Cancel buttons the shell's dialogs share, captioned from the language file.
#pragma once

class QDialog;
class QDialogButtonBox;
class QPushButton;

namespace DialogButtons {

// A row with OK (the button Enter presses) and Cancel for the dialog. Cancel, like Escape
// and the close box, rejects the dialog; what OK does is the caller's.
QDialogButtonBox* OkCancel(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel);
// The two captions, for the dialog's TranslateSelf.
void TranslateOkCancel(QPushButton* ok, QPushButton* cancel);

} // namespace DialogButtons
