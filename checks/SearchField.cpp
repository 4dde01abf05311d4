// Reading, selecting and changing the text of a field of the find and spell-check walk.
#include "checks/SearchField.h"

#include "richtext/PrettyText.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace SearchField {

namespace {

// The cursor of a multi-line box, and putting it back.
QTextCursor cursorOf(QWidget* field) {
    if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) return plain->textCursor();
    if (auto* edit = qobject_cast<QTextEdit*>(field)) return edit->textCursor();
    return QTextCursor();
}

void setCursorOf(QWidget* field, const QTextCursor& cursor) {
    if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) plain->setTextCursor(cursor);
    if (auto* edit = qobject_cast<QTextEdit*>(field)) edit->setTextCursor(cursor);
}

} // namespace

bool IsRichText(const QWidget* field) {
    return qobject_cast<const PrettyText*>(field) != nullptr;
}

bool IsTextBox(const QWidget* field) {
    return !IsRichText(field) &&
           (qobject_cast<const QLineEdit*>(field) || qobject_cast<const QPlainTextEdit*>(field) ||
            qobject_cast<const QTextEdit*>(field));
}

bool IsReadOnly(const QWidget* field) {
    if (auto* rich = qobject_cast<const PrettyText*>(field)) return rich->ReadOnly();
    if (auto* line = qobject_cast<const QLineEdit*>(field)) return line->isReadOnly();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(field)) return plain->isReadOnly();
    if (auto* edit = qobject_cast<const QTextEdit*>(field)) return edit->isReadOnly();
    return true;
}

QString Text(const QWidget* field) {
    if (auto* rich = qobject_cast<const PrettyText*>(field)) return rich->PlainText();
    if (auto* line = qobject_cast<const QLineEdit*>(field)) return line->text();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(field)) return plain->toPlainText();
    if (auto* edit = qobject_cast<const QTextEdit*>(field)) return edit->toPlainText();
    return QString();
}

void Select(QWidget* field, int start, int length) {
    if (auto* rich = qobject_cast<PrettyText*>(field)) return rich->SetSelectRange(start, length);
    if (auto* line = qobject_cast<QLineEdit*>(field)) return line->setSelection(start, length);
    QTextCursor cursor = cursorOf(field);
    if (cursor.isNull()) return;
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    setCursorOf(field, cursor);
}

void SelectNone(QWidget* field) {
    if (auto* rich = qobject_cast<PrettyText*>(field)) return rich->SelectNone();
    if (auto* line = qobject_cast<QLineEdit*>(field)) return line->deselect();
    QTextCursor cursor = cursorOf(field);
    if (cursor.isNull()) return;
    cursor.setPosition(cursor.selectionStart());
    setCursorOf(field, cursor);
}

void Replace(QWidget* field, int start, int length, const QString& text) {
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        line->setSelection(start, length);
        line->insert(text);
        return;
    }
    Select(field, start, length);
    QTextCursor cursor = cursorOf(field);
    if (cursor.isNull()) return;
    cursor.insertText(text);
    setCursorOf(field, cursor);
}

} // namespace SearchField
