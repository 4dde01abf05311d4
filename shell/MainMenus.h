// The state the main window's menus and navigation toolbar keep for the rest of the
// program: grading on the current page and the memory options.
#pragma once

// Grading attempts on the current page, and whether it was graded.
extern int gGradeAttempts;
extern bool gGraded;
// View > Memory Options > "No Embedded Images".
extern bool gNoEmbeddedImages;

namespace A_Utils {

int GradeAttempts();
// Sets the attempts; 0 also clears gGraded (grading starts again).
void SetGradeAttempts(int attempts);

} // namespace A_Utils
