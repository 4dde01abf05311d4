// The translation protocol of windows and user controls, and the list of loaded windows
// in the order they were created (the order in which a language change re-translates them).
#pragma once

#include <QList>

class QWidget;

// Implemented by every window and user control that shows interface texts.
//
// TranslateSelf sets every caption, tool tip, menu caption and explanatory text of the
// object's own controls from the text table (LanguageOA::Text), through the setters of
// LanguageModule, fills lists whose entries are interface texts and re-applies texts that
// depend on the object's state. It leaves user data alone and must give the same result
// when run again, since it runs when the window is created and after every language change.
//
// A window calls LanguageModule::TranslateForm(this) at the end of its constructor, which
// records it as loaded and translates it. A user control is translated by the window that
// holds it when its class is one of the translatable user controls (see
// LanguageModule::IsTranslatableControl; such a class needs Q_OBJECT, since it is
// recognised by its class name).
class ITranslatable {
public:
    virtual ~ITranslatable() = default;
    virtual void TranslateSelf() = 0;
};

// The windows currently loaded, oldest first. A window enters when it is registered (by
// LanguageModule::TranslateForm, or by Register for a window that is never translated)
// and leaves when it is destroyed.
namespace LoadedForms {

// Records `window` as loaded; a window registered before keeps its place.
void Register(QWidget* window);
// The loaded windows in the order they were registered.
QList<QWidget*> All();

} // namespace LoadedForms
