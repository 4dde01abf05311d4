// Times the cross-book search over a folder of generated books against grep over the same
// folder: the folder walk, reading each book quietly, matching every field and page, and
// sorting the rows (no result page), beside `grep -rilF WORD FOLDER`.
//   bench_search [--books B] [--pages N] [--word W] [--repeat R] [--keep]
#include "bench/BenchCommon.cpp"
#include "bench/BookGenerator.cpp"

#include "checks/CrossBookSearch.h"
#include "foundation/WinAPI.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

struct Options {
    int books = 200;
    int pages = 100;
    // A word no generated book holds: both sides read every byte.
    QString word = QStringLiteral("zygote");
    int repeat = 3;
    bool keep = false;
};

[[noreturn]] void usage(const char* why) {
    std::fprintf(stderr,
                 "%s\nusage: bench_search [--books B] [--pages N] [--word W] [--repeat R] "
                 "[--keep]\n",
                 why);
    std::exit(2);
}

int wholeNumber(const QString& text, const char* option) {
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 1) usage(option);
    return n;
}

Options parseArguments(const QStringList& args) {
    Options o;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const auto value = [&]() { return BenchCommon::OptionValue(args, i, usage); };
        if (a == QLatin1String("--books"))
            o.books = wholeNumber(value(), "--books needs a whole number above 0");
        else if (a == QLatin1String("--pages"))
            o.pages = wholeNumber(value(), "--pages needs a whole number above 0");
        else if (a == QLatin1String("--word"))
            o.word = value();
        else if (a == QLatin1String("--repeat"))
            o.repeat = wholeNumber(value(), "--repeat needs a whole number above 0");
        else if (a == QLatin1String("--keep"))
            o.keep = true;
        else
            usage("unknown argument");
    }
    if (o.word.isEmpty()) usage("--word needs a word");
    return o;
}

qint64 folderBytes(const QString& folder) {
    qint64 bytes = 0;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        bytes += it.fileInfo().size();
    }
    return bytes;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const Options options = parseArguments(app.arguments());

    // A box would wait for a click: print it and answer Cancel.
    WinAPI::ScriptedBoxes boxes([](const WinAPI::BoxRequest& box) {
        std::fprintf(stderr, "box: %s\n", qPrintable(box.text));
        return WinAPI::BoxAnswer::Cancel;
    });

    QTemporaryDir temp;
    temp.setAutoRemove(!options.keep);
    const QString folder = temp.path();
    QElapsedTimer made;
    made.start();
    for (int b = 1; b <= options.books; ++b) {
        BookRecord book;
        BookGenerator::Generate(book, options.pages, quint32(b));
        // A few books a folder, as authors keep them.
        book.Path = QStringLiteral("%1/shelf%2/book%3.ovx")
                        .arg(folder)
                        .arg(b % 10)
                        .arg(b, 4, 10, QChar('0'));
        QDir().mkpath(QFileInfo(book.Path).absolutePath());
        if (!BookManagerFormat2::WriteBook(book)) return 1;
    }
    const qint64 bytes = folderBytes(folder);
    std::printf("generated %d books of %d pages, %.1f MB, in %.0f ms%s\n", options.books,
                options.pages, bytes / 1e6, made.elapsed() * 1.0,
                options.keep ? qPrintable(QStringLiteral(" (kept in ") + folder + ')') : "");

    CrossBookSearch::Request request;
    request.FileInclude = QStringLiteral("*.ovx");
    request.SearchText = options.word;
    request.Location = folder;
    request.FolderInclude = QStringLiteral("*");
    request.FileExclude = QStringLiteral("backup*;copy of *");
    request.FolderExclude = QStringLiteral("versions");
    request.Style = CrossBookSearch::SearchAll;
    int rows = 0;
    const double searchSeconds = BenchCommon::Best(options.repeat, [&] {
        CrossBookSearch::Search search;
        search.Run(request);
        rows = search.RowCount();
    });

    int grepFiles = 0;
    const double grepSeconds = BenchCommon::Best(options.repeat, [&] {
        QProcess grep;
        grep.start(QStringLiteral("grep"), {QStringLiteral("-rilF"), options.word, folder});
        if (!grep.waitForFinished(-1)) {
            std::fprintf(stderr, "grep did not run: %s\n", qPrintable(grep.errorString()));
            std::exit(1);
        }
        grepFiles = int(grep.readAllStandardOutput().count('\n'));
    });

    std::printf("word \"%s\": %d rows; grep lists %d files\n", qPrintable(options.word), rows,
                grepFiles);
    std::printf("%-14s %10s %10s\n", "", "ms", "MB/s");
    std::printf("%-14s %10.1f %10.1f\n", "cross-book", searchSeconds * 1000,
                bytes / 1e6 / searchSeconds);
    std::printf("%-14s %10.1f %10.1f\n", "grep -rilF", grepSeconds * 1000,
                bytes / 1e6 / grepSeconds);
    const double ratio = searchSeconds / grepSeconds;
    std::printf("ratio %.2fx (target: within 3x of grep) %s\n", ratio,
                ratio <= 3 ? "met" : "NOT met");
    return 0;
}
