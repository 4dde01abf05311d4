// The field services of the command module that editors, media fields and dialogs share:
// a field placed beside its label, the accessibility-description pair of a picture, the
// author's reading font on windows and viewers, and a page's plain text.
#pragma once

#include "book/TypeDefsModule.h"

#include <QString>

class QWidget;

namespace A_Utils {

// A stored text whose line breaks are "<BR>" or "<BR />" (in capitals; any other spelling
// stays as it is) as the lines of a multi-line box, and the box's text back: its lines
// joined by "<BR />", blanks at both ends trimmed.
QString StoredBreaksToBox(const QString& stored);
QString BoxToStoredBreaks(const QString& boxText);

// The marker stored in a page property to say that no accessibility description is
// needed.
inline constexpr const char* kNoAccessibilityDescription = "NOADA";

// Places the text box right after its label: its left edge becomes the label's right edge
// (left + width) and its width reaches to rightEdge, in the coordinates of the box's
// parent. A rightEdge of 0 or less keeps the box's own right edge from before the move.
void AlignBesideLabel(QWidget* label, QWidget* textBox, int rightEdge);

// Adds the two accessibility choices to a list (a QComboBox or a QListWidget): the first
// text given, then the ADADescriptionNotNeeded text. Filled again, it keeps its choice.
void FillADAChoices(QWidget* list, const QString& firstText);
// The accessibility pair of a page property. load: "NOADA" (any letter case) selects
// entry 1 and empties the text box; any other value selects entry 0 and fills the text box.
// Store: entry 1 stores "NOADA" (a stored marker in another letter case stays as written),
// entry 0 the text box's text, through the change-tracked assignment, so that the page
// counts as changed only when the value differs.
void SyncADADescription(QString& property, QWidget* list, QWidget* textBox, bool load);

// The author's reading font (PrefsRecord.UserFontName and UserFontSize) on every control
// of the window: a rich text field takes its name and size through FontChange, a text box
// its name and size, a label its name only (it keeps its size). Controls that refuse a
// font are skipped.
void ApplyFontToForm(QWidget* window);
// ApplyFontToForm on every loaded window whose name begins with "v_" (the viewers).
void ApplyFontToViewers();

// In the "HTML (beta)" display mode, asks the HTML viewer to show the book's variables
// afresh; other modes, and a viewer that fails, do nothing.
void RefreshViewerVariables();

// The plain text of a page of the book, named by its name or a link address ("jump://A"):
// the page's author report without title table, header or lesson link, as text with its
// line breaks. "" when no page has that name.
QString PageAsText(const BookRecord& book, const QString& nameOrAddress);

} // namespace A_Utils
