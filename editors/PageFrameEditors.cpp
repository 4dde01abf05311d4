// Registration of the page frame's editors.
#include "editors/PageFrameEditors.h"

#include "editors/EditorRegistration.h"
#include "editors/w_Common.h"
#include "editors/w_QuestionTabBookPage.h"
#include "editors/w_QuestionTabPopup.h"
#include "editors/w_QuestionTabQuestion.h"
#include "editors/w_RealPlayerPublic.h"
#include "editors/w_Review.h"
#include "editors/w_Script.h"
#include "editors/w_TopicsEditorPoplinkForm.h"

namespace PageFrameEditors {

// Gives PropertyManager eight editor classes, each pairing a template argument with a string that
// spells the class's name. The string is a separate literal that the compiler does not check
// against the class, so renaming a class in code leaves the registered name as it was. Nothing is
// returned and no state is kept here.
void RegisterEditors() {
    PropertyManager::RegisterEditorClass<w_Common>("w_Common");
    PropertyManager::RegisterEditorClass<w_Review>("w_Review");
    PropertyManager::RegisterEditorClass<w_Script>("w_Script");
    PropertyManager::RegisterEditorClass<w_QuestionTabQuestion>("w_QuestionTabQuestion");
    PropertyManager::RegisterEditorClass<w_QuestionTabBookPage>("w_QuestionTabBookPage");
    PropertyManager::RegisterEditorClass<w_QuestionTabPopup>("w_QuestionTabPopup");
    PropertyManager::RegisterEditorClass<w_RealPlayerPublic>("w_RealPlayerPublic");
    PropertyManager::RegisterEditorClass<w_TopicsEditorPoplinkForm>("w_TopicsEditorPoplinkForm");
}

} // namespace PageFrameEditors
