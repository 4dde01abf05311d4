// The batch export of several books for the web, and the lesson report of each.
#include "export/ExportBatchModule.h"

#include "book/BookManager.h"
#include "book/TypeDefsModule.h"
#include "export/BookManagerExportHTML.h"
#include "export/BookManagerExportHTMLLesson.h"
#include "export/BookManagerReport.h"
#include "export/ExportBatchModuleMapper.h"
#include "export/FlashMX_Export.h"
#include "foundation/AtomicFile.h"
#include "foundation/CSorter.h"
#include "foundation/CStatusLog.h"
#include "foundation/FileNameModule.h"
#include "foundation/OrvaError.h"
#include "foundation/PrefsModule.h"
#include "foundation/ProgressModule.h"
#include "foundation/StatusLogForm.h"
#include "foundation/Strings.h"
#include "map/UC_Mapper.h"
#include "shell/A_UtilsNav.h"
#include "shell/ShellHooks.h"
#include "uitext/LanguageOA.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace ExportBatchModule {

namespace {

QString text(TextKey key) {
    return LanguageOA::Text(key);
}

QString withSlash(const QString& folder) {
    return Strings::AddTrailingSeparator(FileNameModule::ToSlashes(folder), QStringLiteral("/"));
}

// Runs the step; a failure in it becomes a red line of the log, and the run goes on.
template <typename Step> void logFailures(CStatusLog& log, Step step) {
    try {
        step();
    } catch (const OrvaError& error) {
        log.LogErr(error.description());
    } catch (const std::exception& error) {
        log.LogErr(QString::fromLocal8Bit(error.what()));
    }
}

// The right to edit: no author password, the one remembered in the preferences (letter case
// aside), or the one the author types when asked.
bool granted(BookRecord& book) {
    const QString& password = book.Info.Password;
    if (password.isEmpty() ||
        (!gPrefs.Password.isEmpty() && A_Utils::SamePassword(password, gPrefs.Password))) {
        book.EditAllowed = true;
        return true;
    }
    return A_Utils::AuthenticateBook(book);
}

// Removes the folder and the folders in it when they hold no file; a folder with a file in it
// stays.
void removeEmptyFolders(const QString& folder) {
    QStringList folders{folder};
    QDirIterator walk(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                      QDirIterator::Subdirectories);
    while (walk.hasNext())
        folders << walk.next();
    std::sort(folders.begin(), folders.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& path : std::as_const(folders))
        QDir().rmdir(path);
}

// The shared lesson files the lessons of the web directory use; the batch leaves an existing
// share folder alone (an earlier export keeps it up to date) and fills a missing one, whole
// or not at all: a folder left half filled would be left alone by every later run.
void copyMissingSharedFiles(CStatusLog& log, const QString& root, const BatchOutputs& outputs) {
    log.Message(QStringLiteral("Skipping Shared Files for ") + root, true);
    const QString share = root + QStringLiteral("share");
    const QString flashShare = FlashMX_Export::FlashShareFolder(root);
    // The lesson reports take their style sheet and icons from the same folder.
    const bool lessonFiles =
        (outputs.HTMLVersion || outputs.LessonReport) && !QFileInfo(share).isDir();
    const bool flashFiles = outputs.FlashVersion && !QFileInfo(flashShare).isDir();
    if (!lessonFiles && !flashFiles) return;
    bool whole = false;
    {
        AtomicFile::Batch batch;
        if (lessonFiles) BookManagerExportHTML::CopySharedFiles(&log, root);
        if (flashFiles) FlashMX_Export::CopyFlashShared(&log, root, 1);
        whole = BookManagerExportHTML::CommitFiles(&log, batch, share + QLatin1Char('/'));
    }
    if (whole) return;
    // The folders the copies made go too, so that the next run copies the files again.
    removeEmptyFolders(lessonFiles ? share : flashShare);
}

// The author's open book, with the page being edited and the export settings, set aside
// for the run, which loads each book where the exporters read it, and put back as it was,
// changes not yet saved included, when the run ends however it ends.
class AuthorsBookAside {
public:
    AuthorsBookAside() {
        if (ShellHooks::CommitCurrentPage && gBook.Loaded) ShellHooks::CommitCurrentPage();
        m_book = std::move(gBook);
        m_page = gCurrentPage;
        m_pageIndex = gCurrentPageIndex;
        m_pageChanged = gPageChanged;
        m_export = gExport;
        BookManager::ClearBook(gBook);
    }
    ~AuthorsBookAside() {
        gBook = std::move(m_book);
        gCurrentPage = m_page;
        gCurrentPageIndex = m_pageIndex;
        gPageChanged = m_pageChanged;
        gExport = m_export;
    }
    AuthorsBookAside(const AuthorsBookAside&) = delete;
    AuthorsBookAside& operator=(const AuthorsBookAside&) = delete;

private:
    BookRecord m_book;
    PageRecord m_page;
    int m_pageIndex = 0;
    bool m_pageChanged = false;
    ExportRecord m_export;
};

class BookRun {
public:
    BookRun(CStatusLog& log, const QString& root, const BatchOutputs& outputs, UC_Mapper& mapper,
            const QString& reportName, const QString& mapPageName)
        : m_log(log), m_root(root), m_outputs(outputs), m_mapper(mapper), m_reportName(reportName),
          m_mapPageName(mapPageName) {}

    void run(const QString& path) {
        const QString base = QFileInfo(path).completeBaseName();
        gExport.BookPath = path;
        m_log.PushTopic(Strings::FileNameOf(path), true);
        m_log.WindowCaption(base.toUpper());
        logFailures(m_log, [&] {
            if (load(path)) write(base);
        });
        // Whatever happened, the next book starts from an empty record and map.
        BookManager::ClearBook(gBook);
        m_mapper.ClearMap();
        m_log.PopTopic();
    }

private:
    bool load(const QString& path) {
        QString error;
        if (!BookManager::OpenBook(path, gBook, true, BookManager::OpenMode::Quiet, &error)) {
            // The reader's reason need not name the file; the line does.
            const QString failed = Strings::PrintF(text(TextKey::BookLoadFail), path);
            m_log.LogErr(error.contains(path) ? error : failed + QLatin1Char(' ') + error);
            return false;
        }
        if (!granted(gBook)) {
            m_log.LogErr(Strings::PrintF(text(TextKey::BatchBookSkipped), path));
            return false;
        }
        return true;
    }

    void write(const QString& base) {
        const QString folder = m_root + base + QLatin1Char('/');
        Strings::MakeFolderPath(folder);
        gExport.DestinationFolder = folder;
        gExport.ContactEmail = text(TextKey::HalvikORVAEmail);
        gExport.SupportEmail = text(TextKey::TechSupportORVAEmail);
        if (m_outputs.LessonMapper) {
            m_log.Message(text(TextKey::WaitMapper));
            m_mapper.BuildChart();
        }
        if (m_outputs.HTMLVersion)
            BookManagerExportHTML::ExportInteractiveLesson(&m_log, true, false);
        bool mapWritten = false;
        if (m_outputs.LessonMapper) mapWritten = writeMapperReport();
        if (m_outputs.FlashVersion)
            FlashMX_Export::ExportFlash(&m_log, false, folder, gFlashPageName, 1,
                                        gExport.ContactEmail, false);
        if (m_outputs.LessonReport) {
            const QString forBook = Strings::PrintF(text(TextKey::REPORTFor), base);
            m_log.Message(Strings::PrintF(text(TextKey::WaitGenerating), forBook), true,
                          CStatusLog::ColorBlue);
            WriteLessonReport(m_log, folder, base, m_reportName,
                              mapWritten ? m_mapPageName : QString());
        }
    }

    // The map report of the book just built: report-mapper.xml and the map page.
    bool writeMapperReport() { return WriteMapperReport(m_log, m_mapper, m_root, m_mapPageName); }

    CStatusLog& m_log;
    const QString m_root;
    const BatchOutputs m_outputs;
    UC_Mapper& m_mapper;
    const QString m_reportName;
    const QString m_mapPageName;
};

} // namespace

void BatchExport(CStatusLog& log, const QString& bookFiles, const QString& pageTypePattern,
                 int kind, const QString& webDirectory, const QString& homePage,
                 const BatchOutputs& outputs, UC_Mapper& mapper, const QString& reportName,
                 const QString& mapPageName) {
    {
        const AuthorsBookAside authorsBook;
        const BatchRunningScope batchRunning;
        gExport.TemplateFolder = BookManagerExportHTML::TemplateFolder();
        gExport.PageNamePattern = QStringLiteral("*");
        gExport.PageTypePattern = pageTypePattern;
        gExport.HomePage = homePage;
        gExport.Kind = kind;
        const QString root = withSlash(webDirectory);
        const QStringList files = bookFiles.split(QLatin1Char('|'), Qt::SkipEmptyParts);
        logFailures(log, [&] {
            copyMissingSharedFiles(log, root, outputs);
            BookRun book(log, root, outputs, mapper, reportName, mapPageName);
            for (int n = 0; n < files.size() && !log.Abort; ++n) {
                log.TopicProgress(files.at(n), n + 1, files.size());
                book.run(files.at(n));
            }
        });
    }
    log.Finished(true);
}

void WriteLessonReport(CStatusLog& log, const QString& folder, const QString& baseName,
                       const QString& reportName, const QString& mapPageName) {
    const QString path = withSlash(folder) + reportName;
    gExport.ReportFile = reportName;
    CSorter sections;
    // Saved in Windows-1252: every other character goes in as a numeric reference.
    const QString report = Strings::TrimWhite(
        Strings::AnsiCharRefs(BookManagerReport::LessonTextReport(&sections, mapPageName)), false,
        true);
    const QString forBook = Strings::PrintF(text(TextKey::REPORTFor), baseName);
    const QString size =
        QStringLiteral("(") + Strings::FormatByteSize(report.size()) + QStringLiteral(")");
    if (report == Strings::TrimWhite(Strings::ReadTextFile(path), false, true)) {
        log.Message(Strings::PrintF(text(TextKey::Unchanged), forBook) + reportName +
                        QLatin1Char(' ') + size,
                    false, CStatusLog::ColorBlack, true);
        return;
    }
    if (log.LogFileSaved(path, report))
        log.Message(Strings::PrintF(text(TextKey::Saved), forBook) + path + QStringLiteral("  ") +
                        size,
                    false, CStatusLog::ColorPurple, true);
}

} // namespace ExportBatchModule
