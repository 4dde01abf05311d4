// "Insert a Table": OK inserts the table into the focused rich text field and hides the
// window; Cancel only hides it.
#include "richtext/TableCreatorForm.h"

#include "foundation/WinAPI.h"
#include "richtext/HTMLEditModule.h"
#include "richtext/PrettyText.h"
#include "shell/ORVAAuthorForm.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>

namespace {
// Asks for a number of rows and columns and passes them to the rich text field recorded in
// gFocusedEditor. Instance keeps one window and centres it at each call, without showing it. The
// constructor makes the controls and lays them out before TranslateForm runs, because
// TranslateSelf needs them to exist.
constexpr int kMostRowsOrColumns = 99;
}

TableCreatorForm* TableCreatorForm::Instance() {
    // A QPointer turns null when Qt deletes the window together with its parent, so the next call
    // makes a new one instead of using a dangling pointer.
    static QPointer<TableCreatorForm> form;
    if (!form) {
        QWidget* owner = ORVAAuthorForm::Loaded();
        form = new TableCreatorForm(owner ? owner : QApplication::activeWindow());
    }
    WinAPI::CenterForm(form, form->parentWidget());
    return form;
}

TableCreatorForm::TableCreatorForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TableCreatorForm"));
    auto spin = [this](const char* name) {
        auto* box = new QSpinBox(this);
        box->setObjectName(QLatin1String(name));
        // Bounds typed and stepped values alike, so cmdOK_Click can pass them on unchecked.
        box->setRange(1, kMostRowsOrColumns);
        box->setValue(2);
        return box;
    };
    LabelRows = new QLabel(this);
    txtRows = spin("txtRows");
    LabelRows->setBuddy(txtRows);
    LabelCols = new QLabel(this);
    txtCols = spin("txtCols");
    LabelCols->setBuddy(txtCols);
    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdOK, &QPushButton::clicked, this, &TableCreatorForm::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout;
    grid->addWidget(LabelRows, 0, 0);
    grid->addWidget(txtRows, 0, 1);
    grid->addWidget(LabelCols, 1, 0);
    grid->addWidget(txtCols, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    LanguageModule::TranslateForm(this);
}

void TableCreatorForm::TranslateSelf() {
    const std::pair<QObject*, TextKey> captions[] = {
        {this, TextKey::TableCreatorCaption},   {LabelRows, TextKey::TableCaptionROWS},
        {LabelCols, TextKey::TableCaptionCOLS}, {cmdOK, TextKey::ButtonOK},
        {cmdCancel, TextKey::ButtonCancel},
    };
    for (const auto& [control, key] : captions)
        LanguageModule::SetCaption(control, LanguageOA::Text(key).trimmed());
}

// The target comes from gFocusedEditor because the keyboard focus is in this window by the time OK
// is pressed. With another Kind or no field recorded nothing is inserted, and the window closes
// all the same.
void TableCreatorForm::cmdOK_Click() {
    if (gFocusedEditor.Kind == 2 && gFocusedEditor.PrettyText)
        gFocusedEditor.PrettyText->InsertTableRC(txtRows->value(), txtCols->value());
    accept();
}
