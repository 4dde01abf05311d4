// What every export writer shares: the running export's parameters, the file name of each
// page, writing a generated file only when its text changed, the link rewriters, the
// picture-tag normaliser and the encoders that put page text into script literals.
#pragma once

#include "book/MediaPaths.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class CStatusLog;
namespace AtomicFile {
class Batch;
}
namespace FileNameModule {
class PinnedFolder;
}

// The running export's parameters. Nothing resets it: a field an export does not set
// keeps the value of the previous export in this run.
struct ExportRecord {
    QString LessonId;          // upper-cased base name of the book file ("<%LESSONID%>")
    QString TemplateFolder;    // the data folder's html folder, ending in a separator
    QString BookPath;          // the book file being exported
    QString DestinationFolder; // root folder, the book's base name, a separator
    QString PageNamePattern;   // a like-pattern against the upper-cased page name
    QString PageTypePattern;   // the same against "TYPE/STYLE" upper-cased
    QString HomePage;          // the lesson's start page ("index.html")
    int Kind = 0;              // 1 once the batch exporter has run in this program run
    QString ReportFile;        // the batch's lesson report ("LessonText.html"), else ""
    QString ContactEmail;      // "<%EMAILCONTACT%>" and the book XML's EMAILCONTACT
    bool ContactInReport = false;
    QString SupportEmail; // "<%EMAILTECHSUPPORT%>"
};

extern ExportRecord gExport;

namespace BookManagerExportHTML {

// ---- page file names ----

// "contents" for the page named Contents, else "p_" and the page's row in gBook (at least
// three digits); "p_000" for a name that is not there. "&amp;" in the name reads as "&".
// pageType, when given, receives the found page's type.
QString PageFileID(const QString& pageName, QString* pageType = nullptr);
QString PageFileName(const QString& pageName);
// contents.htm for Contents, contents.htm?p_NNN for another Topics page, else the file.
QString PageURL(const QString& pageName);
QString QuotedPageURL(const QString& pageName);

// While an export runs, page names are found through an index of gBook's page table made
// once, rather than by reading the table for every link; threads that make pages meanwhile
// read the index alone. The book must not change while one is open.
class PageIndexScope {
public:
    PageIndexScope();
    ~PageIndexScope();
    PageIndexScope(const PageIndexScope&) = delete;
    PageIndexScope& operator=(const PageIndexScope&) = delete;

private:
    bool m_owner;
};

// The row of the page named name (ignoring case, the first of equal names) through the
// open index, or by reading the table when none is open; 0 when there is none.
int FindPageRow(const QString& name);

// ---- writing generated files ----

enum class WriteResult { Unchanged, Written, Failed };

// Writes text (Windows-1252, CR LF at the end) to folder + fileName unless the file holds
// the same text already, trailing white space and leading blanks aside: an unchanged file
// keeps its time and its read-only mark. A written file is read-only with makeReadOnly,
// else writable. A failed write leaves the old file whole and logs one red line; with
// logIt a written file logs one purple line. Within a run the disk has refused already
// (AtomicFile::Batch::OpenFailed) nothing is written or logged: the answer is Failed.
WriteResult WriteFileIfChanged(CStatusLog* log, const QString& folder, const QString& fileName,
                               const QString& text, bool makeReadOnly, bool logIt);
// The same for the text that is the pieces one after the other, which are encoded and
// written a part at a time rather than joined first: for files of many megabytes.
WriteResult WriteFileIfChanged(CStatusLog* log, const QString& folder, const QString& fileName,
                               const QList<QStringView>& pieces, bool makeReadOnly, bool logIt);

// A generated file made ready on any thread: whether the file holds its text already (as
// WriteFileIfChanged compares) and, when not, its bytes; once written ahead, how that went.
struct GeneratedFile {
    QString path;
    bool unchanged = false;
    QByteArray bytes;
    bool writtenAhead = false;
    WriteResult result = WriteResult::Unchanged;
    QString error; // why the write failed
};
GeneratedFile PrepareGeneratedFile(const QString& folder, const QString& fileName,
                                   const QString& text);
// Writes a prepared file on the thread that made it (in the export's batch when a
// AtomicFile::Batch::Place joins it), keeping what the log is to say for WriteGeneratedFile.
void WriteGeneratedFileAhead(GeneratedFile& file, bool makeReadOnly);
// Writes a prepared file unless it was written ahead, and logs it as WriteFileIfChanged does:
// on the export's own thread, in the order its files are told.
WriteResult WriteGeneratedFile(CStatusLog* log, GeneratedFile& file, bool makeReadOnly, bool logIt);

// Puts the files of an export's batch in place; each that could not be is one red line.
// After a failed write of the run none is: two red lines name the export's folder and say
// that nothing of the run was saved. True when every file of the batch was put in place.
bool CommitFiles(CStatusLog* log, AtomicFile::Batch& batch, const QString& folder);

// Whether writing a lesson's start page made from templateFile at startPage would replace
// a page this kind of export did not write: another export's start page, or a page of any
// other making. The templates name their export in a generator mark that the start page
// keeps; a page without the template's mark is not this export's. A template without a
// mark guards every existing page.
bool ReplacesAnotherStartPage(const QString& startPage, const QString& templateFile);

// ---- link and picture rewriters ----

// Replaces prefix + page name + terminator (found ignoring case) by newPrefix, the page's
// file id (idOnly) or URL, and newTerminator. With annotate, noteOpen + name + noteClose
// goes right after the next "</a>".
void RewriteLinks(QString& text, const QString& prefix, const QString& terminator,
                  const QString& newPrefix, const QString& newTerminator, bool idOnly,
                  bool annotate, const QString& noteOpen, const QString& noteClose);
// HREF="lesson://ID" opens ../id/ (and the batch's report with useReportFile) in a new
// window.
void RewriteLessonLinks(QString& text, bool useReportFile);
// Puts " TARGET=ORVAAuthorWebLink " before every link that begins with prefix.
void TargetExternalLinks(const QString& prefix, QString& text);
// TargetExternalLinks for http and https links.
void TargetWebLinks(QString& text);
// "<P>" becomes "<p>"; "<div align=left>" pairs lose their tags.
void UnwrapLeftDivs(QString& text);
// Every IMG tag rewritten with quoted values, SRC as the book folder spells the file
// (blanks as "%20") and the picture's real size; reportMode fits it into 800 x 800 with a
// border.
void FixImageTags(QString& text, bool reportMode);

// The page text for the interactive lesson and for the author reports.
QString LessonHTMLForPlayer(const QString& html);
QString ReportHTML(const QString& html);

// The picture's file name (blanks as "%20") and, when known, " width=W height=H".
QString ImageAttributes(const QString& pictureFile);

// ---- media ----

// The files of the book's folder an export copies beside its pages, each to the same place
// below the export's folder. Only a file that lies inside the book's folder (after links
// are followed) is copied; any reference that leads elsewhere is left out, and said so once
// in the log. Copies are made only when the file differs.
class MediaCopier {
public:
    MediaCopier(CStatusLog* log, const QString& folder);
    ~MediaCopier();
    // The files of the book's folder itself (not of folders below it) whose names admit
    // accepts.
    void CopyFolderFiles(const std::function<bool(const QString& name)>& admit);
    // The files the open MediaLookupScope's references have named so far whose paths from
    // the book's folder admit accepts.
    void CopyUsedMedia(const std::function<bool(const QString& relative)>& admit);
    // The files every reference of the book leads to (BookFileReferences), so that what a
    // game, a toolbar or the book's information names goes along as well, when admit accepts
    // their paths from the book's folder.
    void CopyBookReferences(const std::function<bool(const QString& relative)>& admit);
    // The file one reference names, when admit accepts its path from the book's folder.
    void CopyReference(const QString& reference,
                       const std::function<bool(const QString& relative)>& admit);
    // Logs each reference of the open scope, and each met here, that leads outside the book's
    // folder.
    void ReportOutside();

private:
    void copy(const QString& source, const QString& relative);
    void outside(const QString& reference);
    void pin(const QString& folder);

    CStatusLog* m_log;
    QString m_folder;
    // The folders below m_folder that copies went to, each listed once for the run.
    std::vector<std::unique_ptr<FileNameModule::PinnedFolder>> m_pinned;
    QSet<QString> m_pinnedFolders;
    QSet<QString> m_copied;   // case-folded places below the folder
    QStringList m_outside;    // references met here that lead outside
    QSet<QString> m_reported; // references already logged
};

// ---- files the lesson's links name ----

// While one is open, the export keeps every reference a link of the lesson names (the
// HREFs of the page texts made ready for the lesson, and the links of toolbar buttons and
// hot spots that name no page), so that it can copy the files they name beside the pages.
class LinkedFilesScope {
public:
    LinkedFilesScope();
    ~LinkedFilesScope();
    LinkedFilesScope(const LinkedFilesScope&) = delete;
    LinkedFilesScope& operator=(const LinkedFilesScope&) = delete;

private:
    bool m_owner;
};
// Keeps a link's reference in the open scope, without its "#..." or "?..." part; nothing
// without a scope.
void NoteLinkedFile(const QString& reference);
// The references the open scope has kept, each once, in the order met.
QStringList LinkedFiles();

// What making one page told the export's scopes (the media its references use or find
// outside the book's folder, the files its links name), taken aside while a TakingPageNotes
// is open on the thread that makes it. The export's thread hands each page's notes on in the
// book's order, so that the scopes learn them as if one thread had made every page.
struct PageNotes {
    MediaNotes Media;
    QStringList Links;
    void HandToScopes() const;
};
class TakingPageNotes {
public:
    explicit TakingPageNotes(PageNotes& notes);
    ~TakingPageNotes();
    TakingPageNotes(const TakingPageNotes&) = delete;
    TakingPageNotes& operator=(const TakingPageNotes&) = delete;

private:
    TakingMediaNotes m_media;
    QStringList* m_outerLinks;
};

// ---- script literals ----

// A plain field of the book (a caption, a name, an item's text) as a script string that
// reads back as exactly that text.
QString JSPlainString(const QString& text);
QString JSHTMLString(const QString& html);
QString JSHTMLStringTabs(const QString& html);
QString JSTextString(const QString& html);
QString JSEscape(const QString& text);
QString EscapeQuotes(const QString& text);
QString JSBoolean(bool value);
QString JSVar(const QString& name, const QString& value);
QString JSArray(const QString& name, const QString& list);
// The texts first..last (positions in texts) as JSHTMLString literals in one array.
QString JSListVar(const QString& name, int first, int last, const QStringList& texts);

// The data folder's html folder, ending in "/".
QString TemplateFolder();
// The template of the lesson's start page (the frame set).
QString LessonPageTemplate();

// ---- the author reports ----

// File > Save HTML Report...: the lesson report of the open book saved where the author
// chooses, then opened when the author wants it.
void SaveHTMLReport();
// File > Save Review Template...: the review template of the open book saved and opened.
void SaveReviewTemplate();

} // namespace BookManagerExportHTML
