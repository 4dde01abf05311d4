// Registration of the page frame's editors.
#include "editors/PageFrameEditors.h"

#include "editors/PropertyManager.h"
#include "editors/w_Common.h"
#include "editors/w_QuestionTabBookPage.h"
#include "editors/w_QuestionTabPopup.h"
#include "editors/w_QuestionTabQuestion.h"
#include "editors/w_RealPlayerPublic.h"
#include "editors/w_Review.h"
#include "editors/w_Script.h"
#include "editors/w_TopicsEditorPoplinkForm.h"

namespace PageFrameEditors {

namespace {
template <typename Editor> void registerEditor(const char* name) {
    PropertyManager::RegisterEditor(QLatin1String(name),
                                    [](QWidget* parent) { return new Editor(parent); });
}
} // namespace

void RegisterEditors() {
    registerEditor<w_Common>("w_Common");
    registerEditor<w_Review>("w_Review");
    registerEditor<w_Script>("w_Script");
    registerEditor<w_QuestionTabQuestion>("w_QuestionTabQuestion");
    registerEditor<w_QuestionTabBookPage>("w_QuestionTabBookPage");
    registerEditor<w_QuestionTabPopup>("w_QuestionTabPopup");
    registerEditor<w_RealPlayerPublic>("w_RealPlayerPublic");
    registerEditor<w_TopicsEditorPoplinkForm>("w_TopicsEditorPoplinkForm");
}

} // namespace PageFrameEditors
