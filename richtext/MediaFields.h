// What the sound, video and slide-show fields share: a file chosen in the book's folder,
// the Delete key of their file boxes, the row of label, file box and Browse button, the
// conversion of a file the author adds, and the line ends of their multi-line boxes.
#pragma once

#include "uitext/TextKeys.h"

#include <QString>

class QEvent;
class QLabel;
class QLineEdit;
class QObject;
class QPushButton;
class QWidget;

namespace MediaFields {

// A field's file row: its label, file box and Browse button, made on the owner, which
// watches the box's keys. The box is read-only unless typed paths are taken.
struct FileRow {
    QLabel* label;
    QLineEdit* box;
    QPushButton* browse;
};
FileRow MakeFileRow(QWidget* owner, bool readOnly);

// The open dialog titled by the key, starting in the book's folder; the file chosen,
// relative to the book's folder, or "" on Cancel.
QString ChooseBookFile(TextKey title, const QString& proposedName, const QString& filter);

// Whether the event is the Delete key pressed in the box.
bool IsDeleteKey(const QObject* watched, const QObject* box, const QEvent* event);

// Places the label at left, the Browse button at right and the file box between them.
void LayoutFileRow(QLabel* label, QLineEdit* box, QPushButton* browse, int left, int top, int right,
                   int labelWidth);

// Converts the author's file (already resolved) into target with ffmpeg. A file the author
// has just chosen outside the saved book's folder is not converted, and the author is told
// so. True when the target is there for the file.
bool Convert(const QString& file, bool chosen, TextKey progress, const QString& progressArgument,
             TextKey failure, const QString& target, const QString& options);

// A page keeps CR LF; the boxes show plain line ends.
QString ForBox(QString stored);
QString ForPage(QString shown);

} // namespace MediaFields
