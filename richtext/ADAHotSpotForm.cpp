// The accessibility description of hot spots and pictures.
#include "richtext/ADAHotSpotForm.h"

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

namespace ADAChoices {

void Fill(QComboBox* choice, const QString& firstText) {
    const int chosen = choice->currentIndex();
    const QSignalBlocker quiet(choice);
    choice->clear();
    choice->addItem(firstText);
    choice->addItem(LanguageOA::Text(TextKey::ADADescriptionNotNeeded));
    choice->setCurrentIndex(qMax(0, chosen));
}

void Load(const QString& value, QComboBox* choice, QLineEdit* box) {
    const bool notNeeded = value.compare(QLatin1String(NoDescription), Qt::CaseInsensitive) == 0;
    choice->setCurrentIndex(notNeeded ? 1 : 0);
    box->setText(notNeeded ? QString() : value);
    box->setVisible(!notNeeded);
}

QString Stored(const QString& stored, const QComboBox* choice, const QLineEdit* box) {
    if (choice->currentIndex() != 1) return box->text();
    if (stored.compare(QLatin1String(NoDescription), Qt::CaseInsensitive) == 0) return stored;
    return QLatin1String(NoDescription);
}

} // namespace ADAChoices

ADAHotSpotForm::ADAHotSpotForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ADAHotSpotForm"));
    cboADA = new QComboBox(this);
    cboADA->setObjectName(QStringLiteral("cboADA"));
    txtADA = new QLineEdit(this);
    txtADA->setObjectName(QStringLiteral("txtADA"));
    txtADA->setMinimumWidth(320);
    HTMLEditModule::WatchTextBox(txtADA);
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
    ADAChoices::Fill(cboADA, LanguageOA::Text(TextKey::ADAVisualDescription));
}

bool ADAHotSpotForm::Edit(QString& description) {
    QWidget* owner = ORVAAuthorForm::Loaded();
    ADAHotSpotForm form(owner ? owner : QApplication::activeWindow());
    ADAChoices::Load(description, form.cboADA, form.txtADA);
    WinAPI::CenterForm(&form, form.parentWidget());
    if (form.exec() != QDialog::Accepted) return false;
    description = ADAChoices::Stored(description, form.cboADA, form.txtADA);
    return true;
}
