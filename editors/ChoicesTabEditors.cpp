// Registration of the drag, match, slider, text-entry and game editors.
#include "editors/ChoicesTabEditors.h"

#include "editors/PropertyManager.h"
#include "editors/w_Matches.h"
#include "editors/w_PrioritizeCategory.h"
#include "editors/w_Sliders.h"

namespace ChoicesTabEditors {

namespace {
template <typename Editor> void registerEditor(const char* name) {
    PropertyManager::RegisterEditor(QLatin1String(name),
                                    [](QWidget* parent) { return new Editor(parent); });
}
} // namespace

void RegisterEditors() {
    registerEditor<w_PrioritizeCategory>("w_PrioritizeCategory");
    registerEditor<w_Matches>("w_Matches");
    registerEditor<w_Sliders>("w_Sliders");
}

} // namespace ChoicesTabEditors
