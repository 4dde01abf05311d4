// The accessibility description of hot spots and pictures.
#include "richtext/ADAHotSpotForm.h"

#include "shell/A_UtilsFields.h"

#include "foundation/WinAPI.h"
#include "richtext/HTMLEditModule.h"
#include "shell/ORVAAuthorForm.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

// Edits one accessibility description in a modal dialog that pairs a list of choices with a free
// text line. Edit builds the form, has SyncADADescription load the description into both controls,
// runs the dialog and calls the same routine with its flag reversed to write the result back.
// TranslateSelf supplies the list's choices as well as the captions.
ADAHotSpotForm::ADAHotSpotForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ADAHotSpotForm"));
    cboADA = new QComboBox(this);
    cboADA->setObjectName(QStringLiteral("cboADA"));
    txtADA = new QLineEdit(this);
    txtADA->setObjectName(QStringLiteral("txtADA"));
    txtADA->setMinimumWidth(320);
    HTMLEditModule::WatchTextBox(txtADA);
    // The text line goes with the first entry only: index 0 shows it, while another entry, or -1
    // for no selection, hides it.
    connect(cboADA, &QComboBox::currentIndexChanged, this,
            [this](int index) { txtADA->setVisible(index == 0); });
    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cboADA);
    layout->addWidget(txtADA);
    layout->addLayout(buttons);
    LanguageModule::TranslateForm(this);
}

void ADAHotSpotForm::TranslateSelf() {
    LanguageModule::SetCaption(this, LanguageOA::Text(TextKey::ADAHotSpotCaption));
    LanguageModule::SetCaption(cmdOK, LanguageOA::Text(TextKey::ButtonOK).trimmed());
    LanguageModule::SetCaption(cmdCancel, LanguageOA::Text(TextKey::ButtonCancel).trimmed());
    A_Utils::FillADAChoices(cboADA, LanguageOA::Text(TextKey::ADAVisualDescription));
}

bool ADAHotSpotForm::Edit(QString& description) {
    QWidget* owner = ORVAAuthorForm::Loaded();
    ADAHotSpotForm form(owner ? owner : QApplication::activeWindow());
    A_Utils::SyncADADescription(description, form.cboADA, form.txtADA, true);
    // The signal connected in the constructor fires only when the index changes, so the starting
    // visibility is set here explicitly.
    form.txtADA->setVisible(form.cboADA->currentIndex() == 0);
    WinAPI::CenterForm(&form, form.parentWidget());
    // Cancel, Escape and closing the window all leave here, before the controls are written back
    // into the description.
    if (form.exec() != QDialog::Accepted) return false;
    A_Utils::SyncADADescription(description, form.cboADA, form.txtADA, false);
    return true;
}
