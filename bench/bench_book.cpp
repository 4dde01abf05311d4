// Times the book file against what any reader and writer of it must do at the least:
// LoadBook against a plain read and scan of the file, WriteBook against a durable write of
// the same bytes, each measured in the same run; parsing and serializing every page are
// shown beside them, with the memory a loaded book holds.
//   bench_book [--pages N | --book FILE] [--write OUT] [--reparse] [--repeat R]
#include "bench/BenchCommon.cpp"
#include "bench/BookGenerator.cpp"

#include "book/BookManager.h"
#include "foundation/WinAPI.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <malloc.h>

#include <cstdio>

using BenchCommon::Best;

namespace {

struct Options : BenchCommon::BookOptions {
    QString write;
    bool reparse = false;
};

[[noreturn]] void usage(const char* why) {
    std::fprintf(stderr,
                 "%s\nusage: bench_book [--pages N | --book FILE] [--write OUT] [--reparse] "
                 "[--repeat R]\n",
                 why);
    std::exit(2);
}

Options parseArguments(const QStringList& args) {
    Options o;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (BenchCommon::TakeBookOption(args, i, o, usage)) continue;
        if (a == QLatin1String("--write"))
            o.write = BenchCommon::OptionValue(args, i, usage);
        else if (a == QLatin1String("--reparse"))
            o.reparse = true;
        else
            usage("unknown argument");
    }
    return o;
}

// Resident memory of the process in bytes, after freed memory went back to the system.
qint64 residentBytes() {
    malloc_trim(0);
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

qint64 heldBytes(const BookRecord& book) {
    qint64 bytes = 0;
    for (const PageEntry& p : book.Pages)
        bytes += 2 * (p.Text.capacity() + p.Name.capacity() + p.Type.capacity() +
                      p.Style.capacity() + p.NextPage.capacity() + p.Scoring.capacity()) +
                 qint64(sizeof(PageEntry));
    return bytes;
}

void loadInto(BookRecord& book, const QString& path) {
    book.Path = path;
    BookManagerFormat2::LoadBook(book, true);
    if (!book.Loaded) {
        std::fprintf(stderr, "the book %s could not be loaded\n", qPrintable(path));
        std::exit(1);
    }
}

void row(const char* stage, double seconds, int pages, qint64 bytes, double readSeconds) {
    std::printf("%-18s %10.1f %12.0f %10.1f %8.2fx\n", stage, seconds * 1000, pages / seconds,
                bytes / 1e6 / seconds, seconds / readSeconds);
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
    QString path = options.book;
    if (path.isEmpty()) {
        BookRecord generated;
        QElapsedTimer timer;
        timer.start();
        BookGenerator::Generate(generated, options.pages);
        generated.Path = temp.filePath(QStringLiteral("generated.ovx"));
        if (!BookManagerFormat2::WriteBook(generated)) return 1;
        path = generated.Path;
        std::printf("generated %d pages (%d kinds) in %.0f ms\n", options.pages,
                    int(BookGenerator::Kinds().size()), timer.elapsed() * 1.0);
    }
    const qint64 fileBytes = QFileInfo(path).size();

    // The plain read and scan: what any reader of the file must do at the least. The bytes
    // are read, split at their CR LF and every line decoded into text that is kept, as the
    // page table keeps it; Latin-1, the cheapest decoding Qt has, stands for the code page.
    // The bytes alone, without the text, are shown too.
    qint64 lineCount = 0;
    const double bytesSeconds =
        Best(options.repeat, [&] { lineCount = BenchCommon::CountLines(path); });
    QStringList lines;
    const auto readAndScan = [&] { BenchCommon::ReadAndScan(path, lines, lineCount); };
    BookRecord book;
    // One run of each in turn, so both meet the same load of the machine; what the run
    // before made is let go untimed on both sides.
    double readSeconds = 1e30;
    double loadSeconds = 1e30;
    for (int i = 0; i < options.repeat; ++i) {
        readSeconds = std::min(readSeconds, Best(1, readAndScan, [&] { lines = QStringList(); }));
        lines = QStringList();
        loadSeconds = std::min(loadSeconds, Best(
                                                1, [&] { loadInto(book, path); },
                                                [&] { TypeDefsModule::ClearBookRecord(book); }));
    }
    // Memory: a fresh load measured on its own.
    TypeDefsModule::ClearBookRecord(book);
    const qint64 before = residentBytes();
    loadInto(book, path);
    const qint64 grown = residentBytes() - before;
    const int pages = book.PageCount();

    QVector<PageRecord> records(pages);
    const double parseSeconds = Best(options.repeat, [&] {
        for (int r = 1; r <= pages; ++r)
            records[r - 1] = BookManager::ParsePage(book.Page(r).Name, book.Page(r).Text);
    });
    QVector<QString> texts(pages);
    const double serializeSeconds = Best(options.repeat, [&] {
        for (int r = 0; r < pages; ++r)
            texts[r] = BookManager::PageToText(records[r]);
    });
    records.clear();
    records.squeeze();

    if (options.reparse)
        for (int r = 1; r <= pages; ++r)
            book.Page(r).Text = texts[r - 1];
    book.Path =
        options.write.isEmpty() ? temp.filePath(QStringLiteral("written.ovx")) : options.write;
    bool written = BookManagerFormat2::WriteBook(book);
    // The floor of a save: the same bytes written as durably, one run beside each of
    // WriteBook's, so both meet the same disk.
    const QByteArray bookBytes = BenchCommon::ReadFile(book.Path);
    const QString plainPath = temp.filePath(QStringLiteral("plain.ovx"));
    double writeSeconds = 1e30;
    double durableSeconds = 1e30;
    for (int i = 0; i < options.repeat; ++i) {
        writeSeconds =
            std::min(writeSeconds,
                     Best(1, [&] { written = BookManagerFormat2::WriteBook(book) && written; }));
        durableSeconds = std::min(durableSeconds, Best(1, [&] {
                                      if (!BenchCommon::DurableWrite(plainPath, bookBytes)) std::exit(1);
                                  }));
    }

    std::printf("book %s: %d pages, %lld lines, %.2f MB\n", qPrintable(path), pages,
                static_cast<long long>(lineCount), fileBytes / 1e6);
    std::printf("%-18s %10s %12s %10s %9s\n", "stage", "ms", "pages/s", "MB/s", "vs read");
    row("read bytes only", bytesSeconds, pages, fileBytes, readSeconds);
    row("read and scan", readSeconds, pages, fileBytes, readSeconds);
    row("LoadBook", loadSeconds, pages, fileBytes, readSeconds);
    row("parse pages", parseSeconds, pages, fileBytes, readSeconds);
    row("serialize pages", serializeSeconds, pages, fileBytes, readSeconds);
    row("durable write", durableSeconds, pages, fileBytes, readSeconds);
    row("WriteBook", writeSeconds, pages, fileBytes, readSeconds);

    // The two waits an author has, each against its own floor measured in this run.
    const double load = loadSeconds / readSeconds;
    const double write = writeSeconds / durableSeconds;
    const double memory = double(grown) / double(std::max<qint64>(1, fileBytes));
    std::printf("LoadBook: %.2fx the read and scan (target 1.5x) %s\n", load,
                load <= 1.5 ? "met" : "NOT MET");
    std::printf("WriteBook: %.2fx the durable write of the same bytes (target 1.25x) %s\n", write,
                write <= 1.25 ? "met" : "NOT MET");
    std::printf("memory after loading: %.2f MB resident growth = %.2fx the file, %.2f MB held "
                "in the page table (target under 3x) %s\n",
                grown / 1e6, memory, heldBytes(book) / 1e6, memory < 3 ? "met" : "NOT MET");
    if (!written) {
        std::fprintf(stderr, "the book could not be written to %s\n", qPrintable(book.Path));
        return 1;
    }
    if (!options.write.isEmpty()) std::printf("written to %s\n", qPrintable(options.write));
    return 0;
}
