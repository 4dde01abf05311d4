// Registers an editor class in the property tabs' table of editors under its name.
#pragma once

#include "editors/PropertyManager.h"

#include <QLatin1String>

namespace PropertyManager {

template <typename Editor> void RegisterEditorClass(const char* name) {
    RegisterEditor(QLatin1String(name), [](QWidget* parent) { return new Editor(parent); });
}

} // namespace PropertyManager
