// Times the exports of a book against the plain read and scan of its book file and
// against writing the same output bytes with plain file writes or copies.
//   bench_export [--pages N | --book FILE] [--xml [DIR]] [--html [DIR]] [--epub FILE]
//                [--reports DIR] [--keep] [--repeat R]
// --xml: the Flash and jQuery exports into DIR/flash/ and DIR/jquery/ (a temporary folder
// when no DIR is named). --html: the interactive HTML lesson into DIR (the lesson in
// DIR/<book>/, its shared files in DIR/share/), against plain copies of the same files.
// --epub: the e-book export, the e-book copied to FILE, against Info-ZIP's zip over the
// same work folder (zip -X0 of mimetype, then zip -X -r of META-INF and OEBPS).
// --reports: the lesson report and the review template written into DIR, and the lesson
// map built on a hidden map, each beside a plain write of the same bytes into DIR.
// Without an output option every export but the e-book runs.
#include "bench/BenchCommon.cpp"
#include "bench/BookGenerator.cpp"

#include "book/BookManager.h"
#include "book/BookManagerOutlineVersion1.h"
#include "book/MediaPaths.h"
#include "export/BookManagerExportHTML.h"
#include "export/BookManagerExportHTMLLesson.h"
#include "export/BookManagerReport.h"
#include "export/ExportBatchModuleEPub.h"
#include "export/ExportBatchModuleMapper.h"
#include "export/FlashMX_Export.h"
#include "export/OVX2XMLModule.h"
#include "foundation/AtomicFile.h"
#include "foundation/CSorter.h"
#include "foundation/CStatusLog.h"
#include "foundation/FileNameModule.h"
#include "foundation/ProgressModule.h"
#include "foundation/StatusLogForm.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "map/UC_Mapper.h"
#include "uitext/LanguageOA.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <optional>

using BenchCommon::Best;

namespace {

struct Options : BenchCommon::BookOptions {
    bool xml = false;
    QString xmlFolder;
    bool html = false;
    QString htmlFolder;
    bool keep = false;
    QString epubFile;
    QString reportsFolder;
};

[[noreturn]] void usage(const char* why) {
    std::fprintf(stderr,
                 "%s\nusage: bench_export [--pages N | --book FILE] [--xml [DIR]] [--html [DIR]] "
                 "[--epub FILE] [--reports DIR] [--keep] [--repeat R]\n",
                 why);
    std::exit(2);
}

// An output option with its optional folder.
void takeOutput(const QStringList& args, int& i, bool& on, QString& folder) {
    on = true;
    if (i + 1 < args.size() && !args[i + 1].startsWith(QLatin1String("--")))
        folder = QFileInfo(BenchCommon::OptionValue(args, i, usage)).absoluteFilePath();
}

Options parseArguments(const QStringList& args) {
    Options o;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (BenchCommon::TakeBookOption(args, i, o, usage)) continue;
        if (a == QLatin1String("--xml")) {
            takeOutput(args, i, o.xml, o.xmlFolder);
        } else if (a == QLatin1String("--html")) {
            takeOutput(args, i, o.html, o.htmlFolder);
        } else if (a == QLatin1String("--epub")) {
            o.epubFile = QFileInfo(BenchCommon::OptionValue(args, i, usage)).absoluteFilePath();
        } else if (a == QLatin1String("--reports")) {
            o.reportsFolder =
                QFileInfo(BenchCommon::OptionValue(args, i, usage)).absoluteFilePath();
        } else if (a == QLatin1String("--keep")) {
            o.keep = true;
        } else {
            usage("unknown argument");
        }
    }
    if (!o.xml && !o.html && o.epubFile.isEmpty() && o.reportsFolder.isEmpty())
        o.xml = o.html = true;
    return o;
}

// The program folder with the export's hooks, as at start-up.
void settleProgramFolder() {
    BenchCommon::SettleProgramFolder();
    FlashMX_Export::SetPlayerVersion(1082);
    FlashMX_Export::InstallHooks();
    BookManagerExportHTML::InstallImageSizeHook();
    BookManagerOutlineVersion1::InstallOutlineRebuilder();
}

QString generateBook(const Options& options, const QString& folder) {
    QDir().mkpath(folder);
    BookRecord generated;
    BookGenerator::Generate(generated, options.pages);
    generated.Path = folder + QStringLiteral("/generated.ovx");
    if (!BookManagerFormat2::WriteBook(generated)) std::exit(1);
    BookGenerator::WritePictures(generated, folder);
    // A book's folder is looked up thousands of times; a folder changed this instant is
    // listed anew each time until it has been still for two seconds, as a saved book's
    // folder has been.
    QThread::sleep(2);
    std::printf("generated %d pages (%d kinds) with their pictures\n", options.pages,
                int(BookGenerator::Kinds().size()));
    return generated.Path;
}

QStringList filesUnder(const QString& folder) {
    QStringList files;
    QDirIterator walk(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (walk.hasNext())
        files << walk.next();
    files.sort();
    return files;
}

// The baseline for the output: the same files, the same bytes, written with plain file
// writes into an empty folder (the best of repeat runs, each into a folder of its own).
double plainWrite(const QString& outputRoot, int repeat, qint64& bytes, int& files) {
    const QStringList produced = filesUnder(outputRoot);
    QVector<QByteArray> contents;
    for (const QString& path : produced) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) contents.append(file.readAll());
    }
    bytes = 0;
    for (const QByteArray& c : contents)
        bytes += c.size();
    files = int(produced.size());
    QTemporaryDir target;
    int run = 0;
    QString folder;
    return Best(
        repeat,
        [&] {
            for (int i = 0; i < contents.size(); ++i) {
                QFile out(folder + QString::number(i));
                if (!out.open(QIODevice::WriteOnly) || out.write(contents[i]) != contents[i].size())
                    std::exit(1);
            }
        },
        [&] {
            folder = target.filePath(QString::number(++run)) + QLatin1Char('/');
            QDir().mkpath(folder);
        });
}

struct Export {
    const char* label;
    const char* folder;
    std::function<void(CStatusLog&, const QString&)> run;
};

// Removes what a run wrote into a named folder and nothing else: the files that were not
// there before, then the folders left empty that it made.
void removeOwnFiles(const QString& root, const QSet<QString>& before,
                    const QSet<QString>& foldersBefore) {
    for (const QString& file : filesUnder(root))
        if (!before.contains(file)) QFile::remove(file);
    QStringList folders;
    QDirIterator walk(root, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (walk.hasNext())
        folders << walk.next();
    folders << root;
    std::sort(folders.begin(), folders.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& folder : folders)
        if (!foldersBefore.contains(folder)) QDir().rmdir(folder);
}

QSet<QString> foldersUnder(const QString& root) {
    QSet<QString> folders;
    if (QFileInfo(root).isDir()) folders.insert(root);
    QDirIterator walk(root, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (walk.hasNext())
        folders.insert(walk.next());
    return folders;
}

void row(const char* stage, double seconds, int pages, double readSeconds, double writeSeconds) {
    std::printf("%-22s %10.1f %12.0f %9.2fx", stage, seconds * 1000, pages / seconds,
                seconds / readSeconds);
    if (writeSeconds > 0) std::printf(" %9.2fx", seconds / writeSeconds);
    std::printf("\n");
}

// The Flash and jQuery exports against the plain read and scan and against writing their
// output plainly. Answers the error lines the exports logged.
int runPlayerExports(const Options& options, QTemporaryDir& work, const QString& lessonName,
                     int pages, double readSeconds) {
    const QString keptRoot =
        options.xmlFolder.isEmpty() ? work.filePath(QStringLiteral("xml")) : options.xmlFolder;
    const QVector<Export> exports = {
        {"Flash export", "flash",
         [&](CStatusLog& log, const QString& root) {
             FlashMX_Export::ExportFlash(&log, true, root + QLatin1Char('/') + lessonName,
                                         QStringLiteral("index.html"), 1, QString(), false);
         }},
        {"jQuery export", "jquery",
         [&](CStatusLog& log, const QString& root) {
             OVX2XMLModule::ExportJQuery(&log, true, root + QLatin1Char('/') + lessonName,
                                         QStringLiteral("index.html"), 1, QString(), false, false);
         }},
    };
    // The book XML alone, as each export builds it (every page parsed, written and made
    // well-formed, or taken from what the export before kept), without the files around it.
    // The first run makes every page; the later ones find them kept.
    bool met = true;
    for (const auto& [label, mode] : {std::pair{"Flash book XML", FlashMX_Export::FlashPlayer},
                                      {"jQuery book XML", FlashMX_Export::JQueryPlayer}}) {
        QString info;
        QStringList xml;
        double first = 0;
        const double seconds = Best(options.repeat, [&] {
            QElapsedTimer timer;
            timer.start();
            CStatusLog log;
            std::optional<PlayerXMLModeScope> playerMode;
            if (mode == FlashMX_Export::JQueryPlayer) playerMode.emplace();
            FlashMX_Export::BookXMLPieces(&log, lessonName.toUpper(), QString(), info, xml,
                                          QStringLiteral("book XML"), mode);
            if (first == 0) first = timer.nsecsElapsed() / 1e9;
        });
        row((QByteArray(label) + ", first").constData(), first, pages, readSeconds, 0);
        row(label, seconds, pages, readSeconds, 0);
        if (seconds / readSeconds > 10) met = false;
    }
    std::printf("book XML within 10x the plain read and scan: %s\n", met ? "met" : "NOT MET");
    met = true;
    int errors = 0;
    for (const Export& e : exports) {
        const QString kept = keptRoot + QLatin1Char('/') + QLatin1String(e.folder);
        const QSet<QString> filesBefore = [&] {
            const QStringList files = filesUnder(kept);
            return QSet<QString>(files.begin(), files.end());
        }();
        const QSet<QString> foldersBefore = foldersUnder(kept);
        // Each run writes into an empty folder; the last one into the folder kept.
        int run = 0;
        double writeSeconds = 0;
        qint64 bytes = 0;
        int files = 0;
        const double seconds = Best(options.repeat, [&] {
            ++run;
            const QString root =
                run == options.repeat
                    ? kept
                    : work.filePath(
                          QStringLiteral("run%1/%2").arg(run).arg(QLatin1String(e.folder)));
            CStatusLog log;
            e.run(log, root);
            errors += log.LogErrCnt;
        });
        writeSeconds = plainWrite(kept, options.repeat, bytes, files);
        row(e.label, seconds, pages, readSeconds, writeSeconds);
        std::printf("%-22s %d files, %.2f MB written\n", "", files, bytes / 1e6);
        if (seconds / writeSeconds > 3) met = false;
        if (!options.keep && !options.xmlFolder.isEmpty())
            removeOwnFiles(kept, filesBefore, foldersBefore);
    }
    std::printf("player XML exports within 3x plain writes of their files: %s\n",
                met ? "met" : "NOT MET");
    if (options.keep)
        std::printf("kept in %s (flash/%s/index.html, jquery/%s/index.html)\n",
                    qPrintable(keptRoot), qPrintable(lessonName), qPrintable(lessonName));
    return errors;
}

// A file copied as cp copies it: its bytes read and written into a new file. (QFile::copy
// goes through a temporary file and a rename for each file, which on a busy machine costs
// several milliseconds a file: not the floor an export is measured against.)
bool plainCopy(const QString& from, const QString& to) {
    QFile in(from);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) return false;
    const QByteArray bytes = in.readAll();
    return out.write(bytes) == bytes.size();
}

// The baseline of the HTML lesson: the files an export wrote (lesson and shared files, the
// same bytes), copied with plain file copies into an empty folder.
double plainCopies(const QString& outputRoot, const QString& copiesRoot, int repeat, qint64& bytes,
                   int& files) {
    const QStringList produced = filesUnder(outputRoot);
    bytes = 0;
    for (const QString& file : produced)
        bytes += QFileInfo(file).size();
    files = int(produced.size());
    int run = 0;
    QString target;
    return Best(
        repeat,
        [&] {
            QString madeFolder;
            for (const QString& file : produced) {
                const QString copy = target + QDir(outputRoot).relativeFilePath(file);
                const QString folder = QFileInfo(copy).path();
                if (folder != madeFolder) QDir().mkpath(folder), madeFolder = folder;
                if (!plainCopy(file, copy)) std::exit(1);
            }
        },
        [&] { target = copiesRoot + QStringLiteral("/copy%1/").arg(++run); });
}

// The interactive HTML lesson into an empty folder, against plain copies of what it wrote,
// and once more into the same folder, where nothing has changed. Answers the error lines.
int runLessonExport(const Options& options, QTemporaryDir& work, const QString& bookPath, int pages,
                    double readSeconds) {
    const QString kept =
        options.htmlFolder.isEmpty() ? work.filePath(QStringLiteral("html")) : options.htmlFolder;
    const QSet<QString> filesBefore = [&] {
        const QStringList files = filesUnder(kept);
        return QSet<QString>(files.begin(), files.end());
    }();
    const QSet<QString> foldersBefore = foldersUnder(kept);
    if (!filesBefore.isEmpty())
        std::printf("note: %s is not empty; the export's figure is then not of an empty folder\n",
                    qPrintable(kept));
    const auto aimAt = [&](const QString& root) {
        gExport.TemplateFolder = BookManagerExportHTML::TemplateFolder();
        gExport.BookPath = bookPath;
        gExport.DestinationFolder =
            root + QLatin1Char('/') + Strings::BaseNameOf(bookPath) + QLatin1Char('/');
        gExport.PageNamePattern = gExport.PageTypePattern = QStringLiteral("*");
        gExport.HomePage = QStringLiteral("index.html");
        gExport.ContactEmail = QStringLiteral("teacher@example.org");
        gExport.ContactInReport = false;
    };
    int errors = 0;
    const auto exportLesson = [&] {
        CStatusLog log;
        BookManagerExportHTML::ExportInteractiveLesson(&log, true, true);
        errors += log.LogErrCnt;
    };
    // Each run into an empty folder, the last one into the folder kept.
    int run = 0;
    const double seconds = Best(options.repeat, exportLesson, [&] {
        ++run;
        aimAt(run == options.repeat ? kept : work.filePath(QStringLiteral("htmlrun%1").arg(run)));
    });
    qint64 bytes = 0;
    int files = 0;
    const double copySeconds = plainCopies(kept, work.filePath(QStringLiteral("htmlcopies")),
                                           options.repeat, bytes, files);
    aimAt(kept);
    const double againSeconds = Best(options.repeat, exportLesson);
    row("HTML lesson export", seconds, pages, readSeconds, copySeconds);
    row("plain copies of it", copySeconds, pages, readSeconds, copySeconds);
    row("HTML export again", againSeconds, pages, readSeconds, copySeconds);
    std::printf("%-22s %d files, %.2f MB written\n", "", files, bytes / 1e6);
    const double ratio = seconds / copySeconds;
    std::printf("HTML lesson export within 2x of plain copies of its files: %.2fx, %s\n", ratio,
                ratio <= 2 ? "met" : "NOT MET");
    if (options.keep)
        std::printf("kept in %s (%s/index.html)\n", qPrintable(kept),
                    qPrintable(Strings::BaseNameOf(bookPath)));
    else if (!options.htmlFolder.isEmpty())
        removeOwnFiles(kept, filesBefore, foldersBefore);
    return errors;
}

// Info-ZIP's zip in folder; false when it is missing or fails.
bool infoZip(const QString& folder, const QStringList& arguments) {
    QProcess zip;
    zip.setWorkingDirectory(folder);
    zip.start(QStringLiteral("zip"), arguments);
    return zip.waitForFinished(-1) && zip.exitStatus() == QProcess::NormalExit &&
           zip.exitCode() == 0;
}

// The e-book export from an empty work folder and again over an unchanged one, and its
// archive step, against zip over the same tree. Answers the error lines.
int runEPubExport(const Options& options, QTemporaryDir& work, const QString& bookPath, int pages,
                  double readSeconds) {
    const QString base = Strings::BaseNameOf(bookPath);
    const QString folder = ExportBatchModule::WorkFolder(base);
    if (folder.isEmpty()) {
        std::fprintf(stderr, "no work folder for the e-book\n");
        return 1;
    }
    int errors = 0;
    QString written;
    const auto exportBook = [&] {
        CStatusLog log;
        written = ExportBatchModule::ExportEPub(log, base, QString());
        errors += log.LogErrCnt;
    };
    const double fresh =
        Best(options.repeat, exportBook, [&] { QDir(folder).removeRecursively(); });
    const double again = Best(options.repeat, exportBook);
    const QString target = work.filePath(QStringLiteral("epubzip"));
    QDir().mkpath(target);
    const double archive = Best(options.repeat, [&] {
        CStatusLog log;
        ExportBatchModule::ZipEPub(log, folder, target, QStringLiteral("archive"));
    });
    const QString zipFile = work.filePath(QStringLiteral("infozip.epub"));
    bool zipRan = true;
    const double zipSeconds = Best(
        options.repeat,
        [&] {
            zipRan =
                zipRan &&
                infoZip(folder, {QStringLiteral("-X0q"), zipFile, QStringLiteral("mimetype")}) &&
                infoZip(folder, {QStringLiteral("-Xrq"), zipFile, QStringLiteral("META-INF"),
                                 QStringLiteral("OEBPS")});
        },
        [&] { QFile::remove(zipFile); });
    row("ePub export", fresh, pages, readSeconds, 0);
    row("ePub export again", again, pages, readSeconds, 0);
    row("ePub archive step", archive, pages, readSeconds, 0);
    if (!zipRan) {
        std::printf("zip is not installed (apt-get install zip): no baseline\n");
    } else {
        row("zip of the same tree", zipSeconds, pages, readSeconds, 0);
        // The author waits for the whole export, not for its archive step alone.
        const double ratio = fresh / zipSeconds;
        std::printf("ePub export within 2x of zip: %.2fx, %s (again over the unchanged tree "
                    "%.2fx; the archive step alone %.2fx)\n",
                    ratio, ratio <= 2 ? "met" : "NOT MET", again / zipSeconds,
                    archive / zipSeconds);
    }
    if (written.isEmpty()) {
        std::printf("the e-book was not written\n");
        return errors + 1;
    }
    QFile::remove(options.epubFile);
    if (!QFile::copy(written, options.epubFile)) {
        std::printf("could not copy the e-book to %s\n", qPrintable(options.epubFile));
        return errors + 1;
    }
    std::printf("e-book kept as %s\n", qPrintable(options.epubFile));
    return errors;
}

// The bytes written plainly into a new file: the floor a report's save is measured against.
double plainWriteOf(const QString& path, const QByteArray& bytes, int repeat) {
    return Best(repeat, [&] {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) std::exit(1);
    });
}

// A report built and saved as the program saves it, against a plain write of its bytes.
// Answers false when the save failed.
bool timeReport(const char* label, const QString& folder, const QString& name, int repeat,
                int pages, double readSeconds, const std::function<QByteArray()>& build) {
    QByteArray bytes;
    const QString path = folder + QLatin1Char('/') + name;
    bool saved = true;
    const double buildSeconds = Best(repeat, [&] { bytes = build(); });
    const double saveSeconds = Best(repeat, [&] {
        bytes = build();
        saved = saved && AtomicFile::Write(path, bytes);
    });
    const double plainSeconds =
        plainWriteOf(folder + QStringLiteral("/plain-") + name, bytes, repeat);
    row(label, buildSeconds, pages, readSeconds, plainSeconds);
    row((QByteArray(label) + " saved").constData(), saveSeconds, pages, readSeconds, plainSeconds);
    row("plain write of it", plainSeconds, pages, readSeconds, plainSeconds);
    std::printf("%-22s %.2f MB\n", "", bytes.size() / 1e6);
    return saved;
}

// The map report (report-mapper.xml and mapper.html) written from the built map into a
// fresh book folder each time, and again over the unchanged files, against plain writes
// of the same two files. Answers false when the report could not be written.
bool timeMapReport(UC_Mapper& map, const QString& folder, int repeat, int pages,
                   double readSeconds) {
    const QString root = folder + QStringLiteral("/map report/");
    const QString bookFolder = root + Strings::BaseNameOf(gBook.Path) + QLatin1Char('/');
    bool written = true;
    const double fresh = Best(
        repeat,
        [&] {
            CStatusLog log;
            written = written && ExportBatchModule::WriteMapperReport(
                                     log, map, root, QStringLiteral("mapper.html"));
        },
        [&] { QDir(root).removeRecursively(); });
    const double again = Best(repeat, [&] {
        CStatusLog log;
        written = written && ExportBatchModule::WriteMapperReport(log, map, root,
                                                                  QStringLiteral("mapper.html"));
    });
    const auto bytesOf = [](const QString& path) {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    };
    const QByteArray xml = bytesOf(bookFolder + QStringLiteral("report-mapper.xml"));
    const QByteArray page = bytesOf(bookFolder + QStringLiteral("mapper.html"));
    const double plain =
        plainWriteOf(folder + QStringLiteral("/plain-report-mapper.xml"), xml, repeat) +
        plainWriteOf(folder + QStringLiteral("/plain-mapper.html"), page, repeat);
    row("map report", fresh, pages, readSeconds, plain);
    row("map report again", again, pages, readSeconds, plain);
    row("plain write of it", plain, pages, readSeconds, plain);
    std::printf("%-22s %.2f MB\n", "", (xml.size() + page.size()) / 1e6);
    if (!written || xml.isEmpty()) std::printf("the map report was not written\n");
    return written && !xml.isEmpty();
}

// The author reports as the batch export writes them (the lesson report with its map page
// named, the review template) and the lesson map built on a hidden map, into folder.
// Answers the number of reports that could not be saved.
int runReports(const Options& options, int pages, double readSeconds) {
    const QString folder = options.reportsFolder;
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "%s cannot be made\n", qPrintable(folder));
        return 1;
    }
    int failed = 0;
    const QString lessonName = Strings::BaseNameOf(gBook.Path);
    {
        gBatchRunning = true;
        if (!timeReport("lesson report", folder, lessonName + QStringLiteral(" LessonText.html"),
                        options.repeat, pages, readSeconds, [] {
                            CSorter sections;
                            return Strings::EncodeAnsi(
                                Strings::AnsiCharRefs(BookManagerReport::LessonTextReport(
                                    &sections, QStringLiteral("mapper.html"))));
                        }))
            ++failed;
        gBatchRunning = false;
    }
    if (!timeReport("review template", folder, lessonName + QStringLiteral(" Review.rtf"),
                    options.repeat, pages, readSeconds,
                    [] { return Strings::EncodeAnsi(BookManagerReport::ReviewTemplate()); }))
        ++failed;

    UC_Mapper map;
    map.resize(1200, 800);
    const double mapSeconds = Best(options.repeat, [&] { map.BuildChart(); });
    row("map build", mapSeconds, pages, readSeconds, 0);
    if (!timeMapReport(map, folder, options.repeat, pages, readSeconds)) ++failed;
    std::printf("reports written into %s\n", qPrintable(folder));
    return failed;
}

} // namespace

int main(int argc, char** argv) {
    // The lesson map is a widget, even hidden.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const Options options = parseArguments(app.arguments());
    WinAPI::ScriptedBoxes boxes([](const WinAPI::BoxRequest& box) {
        std::fprintf(stderr, "box: %s\n", qPrintable(box.text));
        return WinAPI::BoxAnswer::Cancel;
    });
    settleProgramFolder();

    QTemporaryDir work;
    const QString path = options.book.isEmpty()
                             ? generateBook(options, work.filePath(QStringLiteral("book")))
                             : options.book;
    gBook.Path = path;
    BookManagerFormat2::LoadBook(gBook, true);
    if (!gBook.Loaded) {
        std::fprintf(stderr, "the book %s could not be loaded\n", qPrintable(path));
        return 1;
    }
    const int pages = gBook.PageCount();
    const QString lessonName = Strings::BaseNameOf(path);

    const qint64 lineCount = BenchCommon::CountLines(path);
    QStringList lines;
    const double readSeconds = Best(
        options.repeat, [&] { BenchCommon::ReadAndScan(path, lines, lineCount); },
        [&] { lines = QStringList(); });
    lines = QStringList();
    std::printf("book %s: %d pages, %.2f MB\n", qPrintable(path), pages,
                QFileInfo(path).size() / 1e6);

    std::printf("%-22s %10s %12s %10s %10s\n", "stage", "ms", "pages/s", "vs read", "vs write");
    row("read and scan", readSeconds, pages, readSeconds, 0);
    int errors = 0;
    if (options.xml) errors += runPlayerExports(options, work, lessonName, pages, readSeconds);
    if (options.html) errors += runLessonExport(options, work, path, pages, readSeconds);
    if (!options.epubFile.isEmpty())
        errors += runEPubExport(options, work, path, pages, readSeconds);
    if (!options.reportsFolder.isEmpty()) errors += runReports(options, pages, readSeconds);
    if (errors > 0) std::printf("%d error lines were logged by the exports\n", errors);
    if (options.keep && (options.xmlFolder.isEmpty() || options.htmlFolder.isEmpty()))
        work.setAutoRemove(false);
    return 0;
}
