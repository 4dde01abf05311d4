// The interactive HTML lesson export: the frame pages, the outline, the media and the pages
// of the open book, written into the lesson folder in one run.
#include "export/BookManagerExportHTMLLesson.h"

#include "book/BookManager.h"
#include "book/BookManagerOps.h"
#include "book/BookManagerOutlineVersion1.h"
#include "book/MediaPaths.h"
#include "export/BookManagerExportHTML.h"
#include "foundation/AtomicFile.h"
#include "foundation/CStatusLog.h"
#include "foundation/FileNameModule.h"
#include "foundation/OrvaError.h"
#include "foundation/ParallelWork.h"
#include "foundation/StatusLogForm.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "uitext/LanguageOA.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

namespace BookManagerExportHTML {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString text(TextKey key) {
    return LanguageOA::Text(key);
}

QString folderPath(const QString& folder) {
    return Strings::AddTrailingSeparator(FileNameModule::ToSlashes(folder), QStringLiteral("/"));
}

bool isContents(const QString& name) {
    return name.compare(QLatin1String("Contents"), Qt::CaseInsensitive) == 0;
}

// Every <tag>...</tag> of the template, markers too, becomes content.
void fillTag(QString& html, const QString& tag, const QString& content) {
    Strings::ReplaceTagContent(html, tag, content, false);
}

// A value for a string literal of the lesson page's script.
QString scriptValue(const QString& value) {
    return ScriptCharRefs(Strings::JSStringBody(value));
}

// A text the book gives, as HTML text of the title page: the author's "<BR>" stay breaks.
QString bookText(const QString& value) {
    return Strings::HTMLTextWithBreaks(value);
}

// ---- what the lesson folder receives from the book's folder ----

// The outputs of the other exports and reports, and a picture browser's index.
bool isOtherOutput(const QString& relative) {
    static const QSet<QString> outputs = {
        QStringLiteral("FLASH.HTML"),      QStringLiteral("BOOKDATA.XML"),
        QStringLiteral("BOOKINFO.XML"),    QStringLiteral("REPORT.HTML"),
        QStringLiteral("LESSONTEXT.HTML"), QStringLiteral("MEDIA.HTML"),
        QStringLiteral("MAPPER.HTML"),     QStringLiteral("REPORT-MAPPER.XML"),
        QStringLiteral("JQBOOKDATA.XML"),  QStringLiteral("JQ.HTML"),
        QStringLiteral("JQ.PHP"),          QStringLiteral("THUMBS.DB")};
    return outputs.contains(relative.mid(relative.lastIndexOf(QLatin1Char('/')) + 1).toUpper());
}

// The files a lesson shows: pictures, sound, video, PDF and the author's own web pages. The
// book, its backups, workbooks and every other file of the folder stay behind.
bool isLessonMediaType(const QString& name) {
    static const QSet<QString> extensions = {
        // pictures
        QStringLiteral("GIF"), QStringLiteral("JPG"), QStringLiteral("JPEG"), QStringLiteral("JPE"),
        QStringLiteral("PNG"), QStringLiteral("BMP"), QStringLiteral("SVG"), QStringLiteral("WEBP"),
        QStringLiteral("ICO"), QStringLiteral("TIF"), QStringLiteral("TIFF"),
        // sound
        QStringLiteral("MP3"), QStringLiteral("WAV"), QStringLiteral("OGG"), QStringLiteral("OGA"),
        QStringLiteral("OPUS"), QStringLiteral("M4A"), QStringLiteral("AAC"), QStringLiteral("WMA"),
        QStringLiteral("MID"), QStringLiteral("MIDI"), QStringLiteral("AU"), QStringLiteral("AIF"),
        QStringLiteral("AIFF"), QStringLiteral("FLAC"),
        // video
        QStringLiteral("MP4"), QStringLiteral("M4V"), QStringLiteral("WEBM"), QStringLiteral("OGV"),
        QStringLiteral("AVI"), QStringLiteral("MOV"), QStringLiteral("WMV"), QStringLiteral("MPG"),
        QStringLiteral("MPEG"), QStringLiteral("FLV"), QStringLiteral("3GP"), QStringLiteral("MKV"),
        QStringLiteral("ASF"), QStringLiteral("RM"), QStringLiteral("RAM"),
        // documents
        QStringLiteral("PDF"), QStringLiteral("HTM"), QStringLiteral("HTML")};
    if (isOtherOutput(name)) return false;
    const QString upper = name.toUpper();
    const qsizetype dot = upper.lastIndexOf(QLatin1Char('.'));
    return dot > 0 && extensions.contains(upper.mid(dot + 1));
}

const char* const kFrameFiles[] = {"f-boss.htm", "f-tree.htm",  "f-title.htm",
                                   "f-info.htm", "f-links.htm", "f-orva.htm"};

// What a link of a page may not take along: book files, their backups and workbooks, and
// the outputs of the other exports and reports.
bool isKeptBack(const QString& relative) {
    static const QSet<QString> extensions = {
        QStringLiteral("OVX"), QStringLiteral("CLZ"), QStringLiteral("JBF"), QStringLiteral("BAK"),
        QStringLiteral("FLA"), QStringLiteral("SWF"), QStringLiteral("WBK")};
    const QString name = relative.mid(relative.lastIndexOf(QLatin1Char('/')) + 1).toUpper();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return isOtherOutput(name) || name.startsWith(QLatin1String("BACKUP OF")) ||
           (dot >= 0 && extensions.contains(name.mid(dot + 1)));
}

// The lesson's own files: a file of the book's folder by such a name would replace them.
class GeneratedNames {
public:
    explicit GeneratedNames(const QString& homePage) {
        for (const QString& name : {homePage, QStringLiteral("outline.htm"),
                                    QStringLiteral("exit.htm"), QStringLiteral("f-body.htm"),
                                    QStringLiteral("f-nav.htm"), QStringLiteral("contents.htm")})
            m_names.insert(name.toCaseFolded());
        for (const char* frame : kFrameFiles)
            m_names.insert(QLatin1String(frame));
    }
    bool contains(const QString& name) const {
        static const QRegularExpression pageFile(QStringLiteral("^p_\\d{3,}\\.htm$"),
                                                 QRegularExpression::CaseInsensitiveOption);
        return m_names.contains(name.toCaseFolded()) || pageFile.match(name).hasMatch();
    }

private:
    QSet<QString> m_names;
};

QString templateFileName(const PageRecord& page) {
    bool hasFile = true;
    return PageScriptOf(page, hasFile).Template + QStringLiteral(".htm");
}

// ---- the pages, made on threads of their own ----

int s_pageThreads = -1;

// The makers write the pages too, so they set the pace: one for every core but the export's
// own thread, which takes the pages in order and logs them.
int pageThreads() {
    return s_pageThreads >= 0 ? s_pageThreads : std::max(1, QThread::idealThreadCount() - 1);
}

// One page of the lesson as it is made: its file written ahead, what the log is to say of it,
// and what its making told the export's scopes.
struct MadePage {
    GeneratedFile file;      // no path: the page has no file
    QString missingTemplate; // its template's file, when neither it nor unsup.htm is there
    QString failure;         // why its template could not be filled
    std::exception_ptr unexpected;
    PageNotes notes;
};

// Makes pages 0 to count - 1 on threads of their own, a stretch ahead of the thread that takes
// them in order. The pages are made from what they were given and the export's shared,
// locked lookups; the export's scopes learn what each told when it is taken.
class PageMaker {
public:
    using Make = std::function<void(int index, MadePage& page)>;
    PageMaker(int count, int threads, Make make)
        : m_make(std::move(make)), m_pages(size_t(count)),
          m_work(size_t(count), threads, kAhead, [this](std::size_t index) { makeOne(index); }) {}

    // Page index, once made.
    MadePage take(int index) {
        m_work.WaitFor(size_t(index));
        return std::move(m_pages[size_t(index)]);
    }

private:
    // How far the makers may run ahead of the writer: enough to keep them busy, little
    // wasted when the author stops the export.
    static constexpr std::size_t kAhead = 256;

    void makeOne(std::size_t index) {
        MadePage& page = m_pages[index];
        const TakingPageNotes taking(page.notes);
        try {
            m_make(int(index), page);
        } catch (...) {
            page.unexpected = std::current_exception();
        }
    }

    Make m_make;
    std::vector<MadePage> m_pages;
    ParallelWork::InOrder m_work; // last: its threads end before the pages go
};

// ---- one run ----

class LessonWriter {
public:
    LessonWriter(CStatusLog* log, const QString& folder)
        : m_log(log), m_folder(folder),
          m_templateFolder(gExport.TemplateFolder.isEmpty() ? TemplateFolder()
                                                            : folderPath(gExport.TemplateFolder)),
          m_templates(m_templateFolder),
          m_homePage(gExport.HomePage.isEmpty() ? QStringLiteral("index.html") : gExport.HomePage),
          m_generated(m_homePage), m_bookFolder(folderPath(Strings::FolderOf(gBook.Path))),
          m_media(log, folder) {}

    void run(bool exportPages);

private:
    bool writeOutline();
    void writeLessonPage();
    void writeExitPage();
    void writeTitleAndNavigation();
    void copyFrameFiles();
    void copyBookMedia();
    void writePages();
    void makePage(const QString& name, const QString& pageText, MadePage& made,
                  AtomicFile::Batch* batch, qint64 place);
    bool writePage(const QString& name, MadePage& made);
    void copyUsedMedia();
    void write(const QString& fileName, const QString& html) {
        WriteFileIfChanged(m_log, m_folder, fileName, html, false, true);
    }
    QString readTemplate(const QString& fileName);
    QString authorLines();

    CStatusLog* m_log;
    QString m_folder;
    QString m_templateFolder;
    LessonTemplates m_templates;
    QString m_homePage;
    GeneratedNames m_generated;
    QString m_bookFolder;
    MediaCopier m_media;
};

void LessonWriter::run(bool exportPages) {
    m_log->Message(text(TextKey::WaitExportOutline));
    gExport.LessonId = Strings::BaseNameOf(gBook.Path).toUpper();
    // Once the disk has refused a file (a shared one, copied before) the run is dropped
    // whole: the steps after it are not taken, and nothing more is told as written.
    if (AtomicFile::Batch::OpenFailed() || !writeOutline()) return;
    const std::initializer_list<std::function<void()>> steps = {
        [this] { writeLessonPage(); },
        [this] { writeExitPage(); },
        [this] { writeTitleAndNavigation(); },
        [this] { copyFrameFiles(); },
        [this] { copyBookMedia(); },
        [this, exportPages] {
            if (exportPages) writePages();
        },
        [this] { copyUsedMedia(); }};
    for (const std::function<void()>& step : steps) {
        if (AtomicFile::Batch::OpenFailed()) return;
        step();
    }
}

QString LessonWriter::readTemplate(const QString& fileName) {
    const QString path = FileNameModule::ResolvePath(m_templateFolder + fileName);
    const QString html = Strings::ReadTextFile(path);
    if (html.isEmpty()) m_log->LogErr(Strings::PrintF(text(TextKey::FileMissing), path));
    return html;
}

bool LessonWriter::writeOutline() {
    QString html = Strings::ReadTextFile(
        FileNameModule::ResolvePath(m_templateFolder + QStringLiteral("outline.htm")));
    if (html.isEmpty()) {
        const QString missing = m_templateFolder + text(TextKey::HTMLFilesMissing);
        WinAPI::ErrorBox(missing);
        m_log->LogErr(missing);
        m_log->Abort = true;
        return false;
    }
    fillTag(html, QStringLiteral("TREE"), OutlineHTML());
    fillTag(html, QStringLiteral("LESSON TITLE"),
            Strings::HTMLEncode(gBook.Info.Category + QLatin1Char(':') + gBook.Info.Title));
    write(QStringLiteral("outline.htm"), html);
    m_log->PopMessage(text(TextKey::WaitExportOutline));
    m_log->Message(text(TextKey::WaitExportFrames));
    return true;
}

void LessonWriter::writeLessonPage() {
    QString html = readTemplate(QStringLiteral("lesson.htm"));
    if (html.isEmpty()) return;
    const Qt::CaseSensitivity any = Qt::CaseInsensitive;
    html.replace(QLatin1String("<%TITLE%>"), scriptValue(gBook.Info.Title), any);
    html.replace(QLatin1String("<%LESSONID%>"), scriptValue(gExport.LessonId), any);
    html.replace(QLatin1String("<%EMAILCONTACT%>"), scriptValue(gExport.ContactEmail), any);
    html.replace(QLatin1String("<%EMAILTECHSUPPORT%>"), scriptValue(gExport.SupportEmail), any);
    html.replace(QLatin1String("<%EMAILREPORT%>"),
                 gExport.ContactInReport ? scriptValue(gExport.ContactEmail) : QString(),
                 Qt::CaseSensitive);
    html.replace(QLatin1String("<%REVISION%>"), scriptValue(gBook.Info.Version), any);
    Strings::ReplaceBetween(html, QStringLiteral("//VAR"), QStringLiteral("//VAR"),
                            kCrLf + ScriptCharRefs(OutlineTreeScript()) + kCrLf, true,
                            Strings::CompareText);
    write(m_homePage, html);
}

void LessonWriter::writeExitPage() {
    QString html = readTemplate(QStringLiteral("exit.htm"));
    if (html.isEmpty()) return;
    const Qt::CaseSensitivity any = Qt::CaseInsensitive;
    // Each marker stands in an attribute, a mailto: address and text alike.
    html.replace(QLatin1String("%LESSONID%"), Strings::HTMLAttributeValue(gExport.LessonId), any);
    html.replace(QLatin1String("%EMAILCONTACT%"), Strings::HTMLAttributeValue(gExport.ContactEmail),
                 any);
    html.replace(QLatin1String("%EMAILTECHSUPPORT%"),
                 Strings::HTMLAttributeValue(gExport.SupportEmail), any);
    write(QStringLiteral("exit.htm"), html);
}

// One line per author, "name, title, school"; a book without authors logs an error.
QString LessonWriter::authorLines() {
    if (gBook.Info.Authors.isEmpty()) {
        m_log->LogErr(text(TextKey::AuthorMissing));
        return QString();
    }
    QString lines;
    for (const AuthorRecord& author : gBook.Info.Authors) {
        lines += bookText(author.Name) + QStringLiteral(", ") + bookText(author.Title) +
                 QStringLiteral(", ") + bookText(author.School) + QStringLiteral("<BR />");
    }
    return lines;
}

void LessonWriter::writeTitleAndNavigation() {
    QString body = readTemplate(QStringLiteral("f-body.htm"));
    QString nav = readTemplate(QStringLiteral("f-nav.htm"));
    const BookInfoRecord& info = gBook.Info;
    if (!body.isEmpty()) {
        fillTag(body, QStringLiteral("LESSONTITLE"), Strings::HTMLEncode(info.Title));
        fillTag(body, QStringLiteral("LessonAuthor"), authorLines());
        fillTag(body, QStringLiteral("Copyright"), bookText(info.Copyrights));
        fillTag(body, QStringLiteral("LICENSE"),
                info.Distribution.compare(QLatin1String("ORVA"), Qt::CaseInsensitive) == 0
                    ? QStringLiteral("<i>") + Strings::AnsiCharRefs(text(TextKey::ORVALicense)) +
                          QStringLiteral("</i>")
                    : QString());
        fillTag(body, QStringLiteral("Completion"),
                info.CompletionTime.isEmpty() ? QString()
                                              : bookText(text(TextKey::ApproximateCompletionTime) +
                                                         QLatin1Char(' ') + info.CompletionTime));
        fillTag(body, QStringLiteral("CREDITS"), bookText(info.Credits));
        fillTag(body, QStringLiteral("Version"), bookText(info.Version));
        body.replace(QLatin1String("topics.htm"), QLatin1String("contents.htm"));
        write(QStringLiteral("f-body.htm"), body);
    }
    if (!nav.isEmpty()) {
        nav.replace(QLatin1String("topics.htm"), QLatin1String("contents.htm"));
        write(QStringLiteral("f-nav.htm"), nav);
    }
    m_log->PopMessage(text(TextKey::WaitExportFrames));
}

void LessonWriter::copyFrameFiles() {
    for (const char* frame : kFrameFiles) {
        const QString source = FileNameModule::ResolvePath(m_templateFolder + QLatin1String(frame));
        if (QFileInfo(source).isFile())
            m_log->FileCopy(source, m_folder + QLatin1String(frame), true, true);
    }
}

void LessonWriter::copyBookMedia() {
    m_log->Message(text(TextKey::CopyMediaFiles));
    m_media.CopyFolderFiles([&](const QString& name) {
        return isLessonMediaType(name) && !m_generated.contains(name);
    });
}

// The media the pages name in folders below the book's, and the files their links name, go
// to the same places in the lesson; a reference that leads outside the book's folder is left
// out and said so.
void LessonWriter::copyUsedMedia() {
    const auto isMedium = [&](const QString& relative) {
        return isLessonMediaType(relative) && !m_generated.contains(relative);
    };
    m_media.CopyUsedMedia(isMedium);
    m_media.CopyBookReferences(isMedium);
    for (const QString& reference : LinkedFiles()) {
        if (m_log->Abort) break;
        m_media.CopyReference(reference, [&](const QString& relative) {
            return !isKeptBack(relative) && !m_generated.contains(relative);
        });
    }
    m_media.ReportOutside();
}

// The page's file made and written, from its name and stored text alone: on any thread. The
// file joins the export's batch at its page's place, so that the batch puts the pages in
// place in the book's order whichever thread wrote them.
void LessonWriter::makePage(const QString& name, const QString& pageText, MadePage& made,
                            AtomicFile::Batch* batch, qint64 place) {
    const PageRecord page = BookManager::ParsePage(name, pageText);
    try {
        bool noTemplate = false;
        const QString html = PageHTML(page, m_templates, &noTemplate);
        if (noTemplate) made.missingTemplate = templateFileName(page);
        if (html.isEmpty()) return;
        made.file = PrepareGeneratedFile(m_folder, PageFileName(name), html);
        const AtomicFile::Batch::Place joined(batch, place);
        WriteGeneratedFileAhead(made.file, false);
    } catch (const OrvaError& error) {
        made.failure = error.description();
    }
}

// The made page written and logged, on the export's thread, in the book's order.
// False when the disk refused its file.
bool LessonWriter::writePage(const QString& name, MadePage& made) {
    made.notes.HandToScopes();
    if (made.unexpected) std::rethrow_exception(made.unexpected);
    if (!made.missingTemplate.isEmpty())
        m_log->Message(Strings::PrintF(text(TextKey::ExportPageNoTemplate), name,
                                       made.missingTemplate, m_templateFolder),
                       true, CStatusLog::ColorBlue);
    if (!made.failure.isEmpty()) {
        m_log->LogErr(Strings::PrintF(text(TextKey::ExportPageFailed), name, made.failure));
        return true;
    }
    if (made.file.path.isEmpty()) return true;
    const WriteResult result = WriteGeneratedFile(m_log, made.file, false, false);
    if (result == WriteResult::Written)
        m_log->Message(Strings::PrintF(text(TextKey::WaitExportPage1), name, PageURL(name)), false,
                       CStatusLog::ColorPurple);
    return result != WriteResult::Failed;
}

void LessonWriter::writePages() {
    m_log->Message(text(TextKey::WaitExportPages));
    const int count = gBook.PageCount();
    m_log->Update(0, count);
    const QString namePattern =
        gExport.PageNamePattern.isEmpty() ? QStringLiteral("*") : gExport.PageNamePattern.toUpper();
    const QString typePattern =
        gExport.PageTypePattern.isEmpty() ? QStringLiteral("*") : gExport.PageTypePattern.toUpper();
    // What the threads make the pages from: the rows that match, with their names and texts.
    struct Row {
        int row;
        QString name;
        QString text;
    };
    std::vector<Row> rows;
    for (int row = 1; row <= count; ++row) {
        const PageEntry& entry = std::as_const(gBook).Page(row);
        const QString kind = entry.Type.toUpper() + QLatin1Char('/') + entry.Style.toUpper();
        if (Strings::Like(entry.Name.toUpper(), namePattern) && Strings::Like(kind, typePattern))
            rows.push_back({row, entry.Name, entry.Text});
    }
    // Each page's file has its place in the batch's order, kept for it in the book's order.
    AtomicFile::Batch* batch = AtomicFile::Batch::Open();
    const qint64 firstPlace = batch ? batch->reservePlaces(qint64(rows.size())) : 0;
    const auto make = [&](int index, MadePage& made) {
        makePage(rows[size_t(index)].name, rows[size_t(index)].text, made, batch,
                 firstPlace + index);
    };
    const int threads = std::min(pageThreads(), int(rows.size()));
    std::optional<PageMaker> maker;
    if (threads > 0) maker.emplace(int(rows.size()), threads, make);
    int next = 0;
    for (int row = 1; row <= count && row <= gBook.PageCount(); ++row) {
        if (next < int(rows.size()) && rows[size_t(next)].row == row) {
            m_log->Update(row, count);
            QCoreApplication::processEvents();
            const Row& current = rows[size_t(next)];
            MadePage page;
            if (maker)
                page = maker->take(next);
            else
                make(next, page);
            ++next;
            // The pages after one the disk refused are not written: the run is dropped.
            if (!writePage(current.name, page)) break;
        }
        if (m_log->Abort) break;
    }
    // Pages the makers wrote ahead of a stop are not the lesson's: only those the log told are.
    maker.reset();
    if (batch && next < int(rows.size()))
        batch->dropPlaces(firstPlace + next, qint64(rows.size()) - next);
    m_log->PopMessage(text(TextKey::WaitExportPages));
}

} // namespace

// ---- outline ----

QString OutlineHTML() {
    const QVector<OutlineEntry> rows =
        BookManagerOutlineVersion1::CompactOutline(gBook, gBook.Outline, false);
    QString html;
    for (const OutlineEntry& row : rows) {
        html += QStringLiteral("&nbsp;").repeated(std::max(0, row.Level)) + QLatin1Char(' ');
        if (!row.Caption.isEmpty()) {
            // The caption is plain text.
            const QString caption = Strings::HTMLEncode(row.Caption);
            if (gBook.HasPage(row.PageIndex))
                html += QStringLiteral("<a target=body HREF=\"") +
                        PageURL(gBook.Page(row.PageIndex).Name) + QStringLiteral("\">") + caption +
                        QStringLiteral("</a>");
            else
                html += caption;
        }
        html += QStringLiteral("<BR />") + kCrLf;
    }
    return html + QStringLiteral("<BR />") + kCrLf;
}

QString OutlineTreeScript() {
    const QVector<OutlineEntry> rows =
        BookManagerOutlineVersion1::CompactOutline(gBook, gBook.Outline, true);
    QStringList nodes;
    for (int i = 0; i < rows.size(); ++i) {
        const OutlineEntry& row = rows.at(i);
        const QString page =
            gBook.HasPage(row.PageIndex) ? gBook.Page(row.PageIndex).Name : QString();
        const QString target = isContents(page) ? QStringLiteral("\"contents.htm?") +
                                                      QString::number(i + 1) + QLatin1Char('"')
                                                : QuotedPageURL(page);
        nodes << QStringLiteral("\tnew Node(") + QString::number(row.Level) + QLatin1Char(',') +
                     JSPlainString(row.Caption) + QLatin1Char(',') + target + QLatin1Char(')');
    }
    return QStringLiteral("tree=new Array(") + nodes.join(QLatin1Char(',') + kCrLf) +
           QLatin1Char(')');
}

// ---- shared files ----

void CopySharedFiles(CStatusLog* log, const QString& folder) {
    log->Message(text(TextKey::CopyShared));
    const QString share = folderPath(folder) + QStringLiteral("share/");
    Strings::MakeFolderPath(share);
    const FileNameModule::PinnedFolder pinned(share);
    const QString source = folderPath(FileNameModule::DataFile(QStringLiteral("share")));
    QStringList last;
    for (const QString& name : QDir(source).entryList(QDir::Files, QDir::Name)) {
        if (Strings::Like(name.toUpper(), QStringLiteral("*VERSION.HTM"))) {
            if (name.compare(QLatin1String("version.htm"), Qt::CaseInsensitive) == 0) last << name;
            continue;
        }
        log->FileCopy(source + name, share + name, true, true);
    }
    for (const QString& name : std::as_const(last))
        log->FileCopy(source + name, share + name, true, true);
}

// ---- the export ----

void SetLessonPageThreads(int threads) {
    s_pageThreads = threads;
}

void ExportInteractiveLesson(CStatusLog* log, bool exportPages, bool copySharedFiles) {
    // The pages are written from the book's stored text: the page being edited first.
    if (const auto& commit = BookManager::CurrentBookOpsHooks().CommitCurrentPage) commit();
    const QString folder = folderPath(gExport.DestinationFolder);
    log->PushTopic(Strings::PrintF(text(TextKey::WaitExportBookHTML),
                                   Strings::FileNameOf(gBook.Path), gExport.DestinationFolder),
                   true);
    Strings::MakeFolderPath(folder);
    {
        // The run's files reach the disk together, each in place only once all are there.
        AtomicFile::Batch batch;
        const PageIndexScope pageIndex;
        const MediaLookupScope media;
        const LinkedFilesScope links;
        const FileNameModule::PinnedFolder pinned(folder);
        if (copySharedFiles) CopySharedFiles(log, folder + QStringLiteral("../"));
        LessonWriter(log, folder).run(exportPages);
        CommitFiles(log, batch, gExport.DestinationFolder);
    }
    log->PopTopic();
}

} // namespace BookManagerExportHTML
