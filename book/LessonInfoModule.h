// The installed lessons listed in lessoninfo.txt: one comma-separated line per lesson.
#pragma once

#include <QString>
#include <QVector>

struct LessonInfoRecord {
    QString Code;
    QString Title;
    QString Folder;
    QString AuthoringTool; // "ORVA Author" marks a lesson that is a book
    QString Column5;       // the category the pickers group lessons under
    bool Flag10 = false;
    bool Flag12 = false;
    QString Column13;
    QString Column14;
};

// The lessons loaded, rows 1..count held at [0..count-1]; lives until the program ends.
extern QVector<LessonInfoRecord> gLessons;

namespace LessonInfoModule {

// Empties the table, then reads each file of the list in turn.
void LoadLessonLists(const QString& fileList, const QString& separator);
// Appends the lessons of one file; a file that cannot be read adds none.
void LoadLessonFile(const QString& path);
// The row (from 1) of the lesson with that code ignoring case; 0 when none.
int FindLesson(const QString& code);
int LessonCount();

// The columns of one line: commas separate, a field may be quoted, and a doubled double
// quote inside quotes stands for one. At most maxColumns are returned.
QStringList SplitCSVLine(const QString& line, int maxColumns);

} // namespace LessonInfoModule
