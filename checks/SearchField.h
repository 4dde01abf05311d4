// The two kinds of field the find and the spell check walk: a plain text box (a one-line
// or multi-line box) and a rich text field (PrettyText). Positions count the characters
// of the field's plain text from 0; in a rich text field a picture is one character.
#pragma once

#include <QString>

class QWidget;

namespace SearchField {

// A plain text box (not a rich text field).
bool IsTextBox(const QWidget* field);
bool IsRichText(const QWidget* field);
// A field the author cannot change.
bool IsReadOnly(const QWidget* field);
// The field's plain text; "" for any other control.
QString Text(const QWidget* field);
// Selects length characters from start.
void Select(QWidget* field, int start, int length);
// Takes the selection away, leaving the caret at the start of the old selection.
void SelectNone(QWidget* field);
// Replaces length characters from start with the text, as an edit of the author's.
void Replace(QWidget* field, int start, int length, const QString& text);

} // namespace SearchField
