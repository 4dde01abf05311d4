// The protocol's defaults and the editor form base.
#include "editors/PropertyTabForm.h"

void PropertyTabProtocol::Handle(bool) {}

void PropertyTabProtocol::GetSearchControls() {}

QWidget* PropertyTabProtocol::GetSearchControl(int, int) {
    return nullptr;
}

void PropertyTabProtocol::PropertyFocus(const QString&) {}

int PropertyTabProtocol::GetPropertyFocus() const {
    return 0;
}

void PropertyTabProtocol::cmdUpdateTOC() {}

PropertyTabForm::PropertyTabForm(const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    // A window's own face, not the darker editing area it stands in.
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    hide();
}
