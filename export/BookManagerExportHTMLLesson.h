// The interactive HTML lesson: the open book written as a folder of web pages that runs in a
// browser without the program. Each page fills the template of its type with a block of
// script variables; the frame pages, the outline and the book's media go beside them, and
// the shared lesson scripts into a folder "share" next to the lesson.
#pragma once

#include "book/TypeDefsModule.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <mutex>

class CStatusLog;

namespace BookManagerExportHTML {

// Writes gBook's lesson into gExport.DestinationFolder with the parameters of gExport: the
// frame pages and the outline, the book folder's media, the pages (when exportPages) that
// match gExport's name and type patterns, and the shared files beside the lesson (when
// copySharedFiles). Progress, copies and problems go to the log, which the caller starts
// and finishes; Stop ends the page loop. A page whose template cannot be filled is logged
// in red and the export goes on.
void ExportInteractiveLesson(CStatusLog* log, bool exportPages, bool copySharedFiles);

// How many threads make and write the pages of the lessons exported next while the export's
// own thread takes them in order and logs them: by default (-1) one for every core but one;
// 0 makes each page on the export's thread as its row comes, the way a check of the threaded
// pages makes the lesson it compares them with.
void SetLessonPageThreads(int threads);

// The data folder's lesson templates, each read once ("BookPage" reads BookPage.htm); the
// threads that make pages share them.
class LessonTemplates {
public:
    explicit LessonTemplates(const QString& folder = QString());
    // Whether the template is there and not empty.
    bool Has(const QString& name);
    // The template with the block in place of each of its "//VAR" ... "///VAR" blocks
    // (markers included, found ignoring case); "" when it has none.
    QString Filled(const QString& name, const QString& block);

private:
    // A template's text cut at its blocks: filled, the pieces are joined by the block.
    struct Pieces {
        QStringList parts;
        bool empty = true;
    };
    Pieces pieces(const QString& name);

    QString m_folder;
    std::mutex m_lock;
    QHash<QString, Pieces> m_templates;
};

// The page's finished HTML: its type's template with the page's script block in place of
// the template's "//VAR" ... "///VAR" block. "" when the page has no file of its own (a
// Topics page other than Contents) or neither its template nor unsup.htm is there
// (noTemplate is then set). Raises OrvaError 1 when the template holds no such block.
QString PageHTML(const PageRecord& page);
QString PageHTML(const PageRecord& page, LessonTemplates& templates, bool* noTemplate = nullptr);

// One writer per kind of page: the variables of its template, after "title", and the
// template's name.
struct PageScript {
    QString Text;
    QString Template;
};
PageScript BookPageScript(const PageRecord& page);
PageScript PopupScript(const PageRecord& page);
PageScript TopicsScript(const PageRecord& page);
PageScript MultipleChoiceScript(const PageRecord& page);
PageScript CheckBoxesScript(const PageRecord& page);
PageScript CheckBoxesSetScript(const PageRecord& page);
PageScript MatchScript(const PageRecord& page);
PageScript DragScript(const PageRecord& page);
PageScript ShortAnswerScript(const PageRecord& page);
PageScript EssayScript(const PageRecord& page);
PageScript TextSelectScript(const PageRecord& page);
PageScript SlidersScript(const PageRecord& page);
PageScript RealPlayerScript(const PageRecord& page);
PageScript FlashCardScript(const PageRecord& page);
PageScript HangManScript(const PageRecord& page);
PageScript UnsupportedScript(const PageRecord& page);

// The writer of the page's type and style (unsup for any other); hasFile is false for a
// Topics page other than Contents, which the contents page shows.
PageScript PageScriptOf(const PageRecord& page, bool& hasFile);

// gBook's compacted outline as indented links into the lesson's body frame (outline.htm),
// and as the tree the lesson page gives its contents page ("tree=new Array(...)").
QString OutlineHTML();
QString OutlineTreeScript();

// Copies the data folder's shared lesson files into folder's "share" folder: every file
// but the version page, which comes last, so that a share folder holding the new version
// page holds all the files of that version. Only files that differ are copied.
void CopySharedFiles(CStatusLog* log, const QString& folder);

// A text to go inside a script string of a page written in the code page: each character
// the code page lacks becomes a "\uXXXX" escape, which reads back as the same character.
QString ScriptCharRefs(const QString& text);

} // namespace BookManagerExportHTML
