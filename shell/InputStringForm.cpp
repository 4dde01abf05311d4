// The one-line text question.
#include "shell/InputStringForm.h"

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

// Asks for one line of text in a modal dialog and hands the answer back through public members.
// The constructor builds and translates the controls; the caller then fills in the prompt and
// text. Showing the dialog sizes and centres it and sets the selection, and only OK copies the
// text out.
InputStringForm::InputStringForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("InputStringForm"));
    setModal(true);
    buildUi();
    LanguageModule::TranslateForm(this);
}

void InputStringForm::buildUi() {
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->setWordWrap(true);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setMinimumWidth(WinAPI::TwipsToPixels(4500));
    Label1->setBuddy(Text1);
    // Cancel, Escape and the close box leave Cancel set.
    QDialogButtonBox* buttons = DialogButtons::OkCancel(this, cmdOK, cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Text1);
    layout->addWidget(buttons);
    connect(cmdOK, &QPushButton::clicked, this, &InputStringForm::cmdOK_Click);
}

void InputStringForm::TranslateSelf() {
    DialogButtons::TranslateOkCancel(cmdOK, cmdCancel);
}

void InputStringForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Sized on showing, when the caller's prompt and caption are in place. Centring comes second
    // because it depends on the final size.
    adjustSize();
    WinAPI::CenterForm(this, ORVAAuthorForm::Loaded());
}

void InputStringForm::setVisible(bool visible) {
    QDialog::setVisible(visible);
    // Hiding also passes through here and needs no caret work.
    if (!visible) return;
    // Set once the dialog has given the box its focus, which selects the whole text.
    if (m_caretAtEnd)
        Text1->setCursorPosition(int(Text1->text().size()));
    else
        Text1->selectAll();
}

void InputStringForm::cmdOK_Click() {
    // Copied only on OK, so after a cancel Text_Control still holds what it held before. Both
    // members are set before accept() ends the modal call and the caller reads them.
    Text_Control = Text1->text();
    Cancel = false;
    accept();
}
