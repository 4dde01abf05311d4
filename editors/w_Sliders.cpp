// The "Slider" choices editor.
#include "editors/w_Sliders.h"

#include "editors/UC_Sliders.h"
#include "uitext/LanguageModule.h"

// Creates the slider control, hands it to the frame through Hold, then translates the form.
w_Sliders::w_Sliders(QWidget* parent) : ChoicesFrame(QStringLiteral("w_Sliders"), parent) {
    fSliders = Hold(new UC_Sliders(this));
    LanguageModule::TranslateForm(this);
}
