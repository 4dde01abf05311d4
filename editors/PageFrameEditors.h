// The editors every page has (Info, Review, Scripts) and the Question tabs without grading.
#pragma once

namespace PageFrameEditors {

// Registers w_Common, w_Review, w_Script, w_QuestionTabQuestion, w_QuestionTabBookPage,
// w_QuestionTabPopup, w_RealPlayerPublic and w_TopicsEditorPoplinkForm.
void RegisterEditors();

} // namespace PageFrameEditors
