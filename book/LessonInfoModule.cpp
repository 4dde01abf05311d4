// Reading the lesson list. The file is written by the lesson installer, one lesson a line
// in Windows-1252; lines LF-ended by other tools are read too.
#include "book/LessonInfoModule.h"

#include "foundation/Strings.h"

#include <QStringList>

// Fills and searches the shared lesson table. LoadLessonLists empties it and passes each path to
// LoadLessonFile, which splits lines with SplitCSVLine and appends the rows that pass its tests.
// Rows keep file order, and a reload can move them, so a row number from FindLesson holds only
// until the next load.
QVector<LessonInfoRecord> gLessons;

namespace LessonInfoModule {

namespace {

constexpr int kColumns = 14;

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Reads one field from position at, leaves at on the separator (or the end).
QString readField(const QString& line, qsizetype& at) {
    const qsizetype size = line.size();
    while (at < size && isBlank(line.at(at)))
        ++at;
    QString field;
    if (at < size && line.at(at) == QLatin1Char('"')) {
        ++at;
        while (at < size) {
            const QChar c = line.at(at++);
            if (c != QLatin1Char('"')) {
                field += c;
            } else if (at < size && line.at(at) == QLatin1Char('"')) {
                field += c;
                ++at;
            } else {
                break;
            }
        }
        // Anything between the closing quote and the next comma is not part of the field.
        while (at < size && line.at(at) != QLatin1Char(','))
            ++at;
        return field;
    }
    const qsizetype comma = line.indexOf(QLatin1Char(','), at);
    const qsizetype end = comma < 0 ? size : comma;
    field = line.mid(at, end - at);
    at = end;
    // Only unquoted fields lose their trailing blanks.
    while (!field.isEmpty() && isBlank(field.back()))
        field.chop(1);
    return field;
}

// Columns count from 1; a short line gives empty strings for those it lacks.
QString column(const QStringList& columns, int n) {
    return n <= columns.size() ? columns.at(n - 1) : QString();
}

bool isTrue(const QString& text) {
    return text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

} // namespace

// An empty line gives one empty column, and "a," gives two, the second empty. Columns past
// maxColumns are dropped.
QStringList SplitCSVLine(const QString& line, int maxColumns) {
    QStringList columns;
    qsizetype at = 0;
    while (columns.size() < maxColumns) {
        columns << readField(line, at);
        if (at >= line.size()) break;
        ++at; // the comma
    }
    return columns;
}

void LoadLessonLists(const QString& fileList, const QString& separator) {
    gLessons.clear();
    for (const QString& path : Strings::SplitFields(fileList, separator, 1))
        if (!path.isEmpty()) LoadLessonFile(path);
    gLessons.squeeze();
}

void LoadLessonFile(const QString& path) {
    const QString content = Strings::ReadTextFile(path);
    for (QString line : content.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        const QStringList columns = SplitCSVLine(line, kColumns);
        const QString code = column(columns, 1);
        // This also passes over blank lines, such as the one after a final line break.
        if (code.isEmpty() || code.startsWith(QLatin1Char('*'))) continue;
        // Columns 9 and 5 must agree apart from case. A line too short to have either still
        // passes, as both read as empty.
        if (column(columns, 9).compare(column(columns, 5), Qt::CaseInsensitive) != 0) continue;
        LessonInfoRecord lesson;
        lesson.Code = code;
        lesson.Title = column(columns, 2);
        lesson.Folder = column(columns, 3);
        lesson.AuthoringTool = column(columns, 4);
        lesson.Column5 = column(columns, 5);
        lesson.Flag10 = isTrue(column(columns, 10));
        lesson.Flag12 = isTrue(column(columns, 12));
        lesson.Column13 = column(columns, 13);
        lesson.Column14 = column(columns, 14);
        gLessons.append(lesson);
    }
}

// With duplicate codes the first one loaded wins. Subtract 1 from the result before indexing
// gLessons, and test for 0 first.
int FindLesson(const QString& code) {
    for (int i = 0; i < gLessons.size(); ++i)
        if (gLessons.at(i).Code.compare(code, Qt::CaseInsensitive) == 0) return i + 1;
    return 0;
}

int LessonCount() {
    return int(gLessons.size());
}

} // namespace LessonInfoModule
