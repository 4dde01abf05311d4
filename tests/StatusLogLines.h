// The lines of a task's log window that are written in one colour.
#pragma once

#include "foundation/CStatusLog.h"
#include "foundation/Colors.h"
#include "foundation/StatusLogForm.h"

#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

// Walks the log's text document block by block and picks lines by colour, so tests can check what
// was logged and in what order. A line's colour is the foreground of its first format range alone;
// later ranges in another colour don't count.
inline QStringList linesIn(StatusLogForm* form, qint32 color) {
    QStringList lines;
    const QColor wanted = Colors::ToQColor(color);
    for (QTextBlock line = form->txtLog->document()->begin(); line.isValid(); line = line.next()) {
        const auto fragments = line.textFormats();
        if (!fragments.isEmpty() && fragments.first().format.foreground().color() == wanted)
            lines << line.text();
    }
    return lines;
}

inline QStringList linesIn(CStatusLog& log, qint32 color) {
    return linesIn(log.Form(), color);
}

// The lines in color written after the first line in the color first.
inline QStringList linesAfterFirst(CStatusLog& log, qint32 first, qint32 color) {
    QStringList lines;
    const QColor firstColor = Colors::ToQColor(first);
    const QColor wanted = Colors::ToQColor(color);
    bool seen = false;
    for (QTextBlock line = log.Form()->txtLog->document()->begin(); line.isValid();
         line = line.next()) {
        const auto fragments = line.textFormats();
        // first() needs a non-empty list, so a block without formats is passed over.
        if (fragments.isEmpty()) continue;
        const QColor colour = fragments.first().format.foreground().color();
        // Tested before seen is set, so the line that sets it is left out: with first equal to
        // color, two such lines give only the second.
        if (seen && colour == wanted) lines << line.text();
        if (colour == firstColor) seen = true;
    }
    return lines;
}
