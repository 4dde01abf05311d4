// Times the book file against what any reader and writer of it must do at the least:
// LoadBook against a plain read and scan of the file, WriteBook against a durable write of
// the same bytes, each measured in the same run; parsing and serializing every page are
// shown beside them, with the memory a loaded book holds.
//   bench_book [--pages N | --book FILE] [--write OUT] [--reparse] [--repeat R]
#include "bench/BookGenerator.cpp"

#include "book/BookManager.h"
#include "foundation/WinAPI.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>

namespace {

struct Options {
    int pages = 5000;
    QString book;
    QString write;
    bool reparse = false;
    int repeat = 3;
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
        const auto value = [&]() -> QString {
            if (i + 1 >= args.size()) usage("missing value");
            return args[++i];
        };
        if (a == QLatin1String("--pages")) {
            bool ok = false;
            o.pages = value().toInt(&ok);
            if (!ok || o.pages < 1) usage("--pages needs a whole number above 0");
            if (o.pages > BookManager::kMaxPages)
                usage(qPrintable(QStringLiteral("--pages %1: a book holds at most %2 pages; a "
                                                "larger one could not be opened again")
                                     .arg(o.pages)
                                     .arg(BookManager::kMaxPages)));
        } else if (a == QLatin1String("--book")) {
            o.book = value();
        } else if (a == QLatin1String("--write")) {
            o.write = value();
        } else if (a == QLatin1String("--reparse")) {
            o.reparse = true;
        } else if (a == QLatin1String("--repeat")) {
            o.repeat = std::max(1, value().toInt());
        } else {
            usage("unknown argument");
        }
    }
    return o;
}

// Where the next CR LF starts, or -1: memchr for the CR, as a line splitter would.
qsizetype findCrLf(QByteArrayView bytes, qsizetype from) {
    const char* const data = bytes.data();
    while (from < bytes.size()) {
        const void* cr = std::memchr(data + from, '\r', size_t(bytes.size() - from));
        if (!cr) return -1;
        const qsizetype at = static_cast<const char*>(cr) - data;
        if (at + 1 < bytes.size() && data[at + 1] == '\n') return at;
        from = at + 1;
    }
    return -1;
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The least a save that survives a crash must do: the bytes into a new file, synced, put in
// place of the old one by a rename, and the rename synced in its folder.
bool durableWrite(const QString& path, const QByteArray& bytes) {
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temp = target + ".new";
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t done = ::write(fd, data, size_t(left));
        if (done <= 0) {
            ::close(fd);
            return false;
        }
        data += done;
        left -= done;
    }
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced || ::rename(temp.constData(), target.constData()) != 0) return false;
    const int folder =
        ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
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

// The best of `repeat` runs, in seconds; prepare runs untimed before each.
double best(int repeat, const std::function<void()>& run,
            const std::function<void()>& prepare = {}) {
    double fastest = 1e30;
    for (int i = 0; i < repeat; ++i) {
        if (prepare) prepare();
        QElapsedTimer timer;
        timer.start();
        run();
        fastest = std::min(fastest, timer.nsecsElapsed() / 1e9);
    }
    return fastest;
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
    const double bytesSeconds = best(options.repeat, [&] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) std::exit(1);
        const QByteArray bytes = file.readAll();
        lineCount = 0;
        for (qsizetype at = findCrLf(bytes, 0); at >= 0; at = findCrLf(bytes, at + 2))
            ++lineCount;
    });
    QStringList lines;
    const auto readAndScan = [&] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) std::exit(1);
        const QByteArray bytes = file.readAll();
        const QByteArrayView all(bytes);
        lines.reserve(lineCount + 1);
        qsizetype from = 0;
        for (qsizetype at = findCrLf(all, 0); at >= 0; at = findCrLf(all, from)) {
            lines.append(QString::fromLatin1(all.sliced(from, at - from)));
            from = at + 2;
        }
        if (from < all.size()) lines.append(QString::fromLatin1(all.sliced(from)));
    };
    BookRecord book;
    // One run of each in turn, so both meet the same load of the machine; what the run
    // before made is let go untimed on both sides.
    double readSeconds = 1e30;
    double loadSeconds = 1e30;
    for (int i = 0; i < options.repeat; ++i) {
        readSeconds = std::min(readSeconds, best(1, readAndScan, [&] { lines = QStringList(); }));
        lines = QStringList();
        loadSeconds = std::min(loadSeconds, best(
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
    const double parseSeconds = best(options.repeat, [&] {
        for (int r = 1; r <= pages; ++r)
            records[r - 1] = BookManager::ParsePage(book.Page(r).Name, book.Page(r).Text);
    });
    QVector<QString> texts(pages);
    const double serializeSeconds = best(options.repeat, [&] {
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
    const QByteArray bookBytes = readFile(book.Path);
    const QString plainPath = temp.filePath(QStringLiteral("plain.ovx"));
    double writeSeconds = 1e30;
    double durableSeconds = 1e30;
    for (int i = 0; i < options.repeat; ++i) {
        writeSeconds =
            std::min(writeSeconds,
                     best(1, [&] { written = BookManagerFormat2::WriteBook(book) && written; }));
        durableSeconds = std::min(durableSeconds, best(1, [&] {
                                      if (!durableWrite(plainPath, bookBytes)) std::exit(1);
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
