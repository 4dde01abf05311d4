// What the benchmarks share (included as source by them, as bench/ builds one program per
// bench_*.cpp).
#include "bench/BenchCommon.h"

#include "book/BookManager.h"
#include "foundation/FileNameModule.h"
#include "uitext/LanguageOA.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace BenchCommon {

// memchr hops from one CR to the next, and a CR counts only when an LF follows it. In the bytes a
// CR b CR LF, a search from 0 meets the CR at 1, sees b behind it, goes on from 2 and returns 3. A
// CR as the very last byte gives -1.
qsizetype FindCrLf(QByteArrayView bytes, qsizetype from) {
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

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        std::exit(1);
    }
    return file.readAll();
}

// The old file stays whole until the rename, since the bytes first go to a sibling named path plus
// ".new". That sibling lies in the same folder and so on the same file system, which rename needs.
// A false return can leave it behind, and the next call truncates it.
bool DurableWrite(const QString& path, const QByteArray& bytes) {
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temp = target + ".new";
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t done = ::write(fd, data, size_t(left));
        // write may take fewer bytes than it was offered, so the loop moves on by what was taken
        // and offers the rest.
        if (done <= 0) {
            ::close(fd);
            return false;
        }
        data += done;
        left -= done;
    }
    // The data must be on disk before the rename, or a crash could leave the new name on a file
    // with missing contents.
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced || ::rename(temp.constData(), target.constData()) != 0) return false;
    // The rename is an entry in the folder, so the folder is synced too. The result does not
    // depend on this step.
    const int folder =
        ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

qint64 CountLines(const QString& path) {
    const QByteArray bytes = ReadFile(path);
    qint64 count = 0;
    for (qsizetype at = FindCrLf(bytes, 0); at >= 0; at = FindCrLf(bytes, at + 2))
        ++count;
    return count;
}

void ReadAndScan(const QString& path, QStringList& lines, qint64 lineCountHint) {
    const QByteArray bytes = ReadFile(path);
    const QByteArrayView all(bytes);
    // One more than the hint leaves room for a last line that has no CR LF.
    lines.reserve(lineCountHint + 1);
    qsizetype from = 0;
    for (qsizetype at = FindCrLf(all, 0); at >= 0; at = FindCrLf(all, from)) {
        lines.append(QString::fromLatin1(all.sliced(from, at - from)));
        from = at + 2;
    }
    // A file ending in CR LF gets no empty line at its end; any bytes left over become the last
    // line.
    if (from < all.size()) lines.append(QString::fromLatin1(all.sliced(from)));
}

QString OptionValue(const QStringList& args, int& i, void (*usage)(const char* why)) {
    // usage must not return, as the next statement would then read past the end of args.
    if (i + 1 >= args.size()) usage("missing value");
    return args[++i];
}

bool TakeBookOption(const QStringList& args, int& i, BookOptions& options,
                    void (*usage)(const char* why)) {
    const QString& option = args[i];
    if (option == QLatin1String("--pages")) {
        bool ok = false;
        options.pages = OptionValue(args, i, usage).toInt(&ok);
        if (!ok || options.pages < 1) usage("--pages needs a whole number above 0");
        // A larger book could not be opened again: its page list's count would not read back.
        if (options.pages > BookManager::kMaxPages)
            usage(qPrintable(QStringLiteral("--pages %1: a book holds at most %2 pages")
                                 .arg(options.pages)
                                 .arg(BookManager::kMaxPages)));
    } else if (option == QLatin1String("--book")) {
        options.book = QFileInfo(OptionValue(args, i, usage)).absoluteFilePath();
    } else if (option == QLatin1String("--repeat")) {
        // Text that is no number converts to 0 and so gives one run.
        options.repeat = std::max(1, OptionValue(args, i, usage).toInt());
    } else {
        return false;
    }
    return true;
}

double Best(int repeat, const std::function<void()>& run, const std::function<void()>& prepare) {
    // A repeat below 1 runs nothing and returns this start value.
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

void SettleProgramFolder() {
    const QString here = QCoreApplication::applicationDirPath();
    FileNameModule::SetAppPath(here);
    FileNameModule::SettleDataPath({here, here + QStringLiteral("/..")});
    // This check comes before the language file is loaded, because that file is looked up in the
    // data folder.
    if (!FileNameModule::HoldsDataFolder(FileNameModule::DataPath())) {
        std::fprintf(stderr, "no OADATA beside %s: build the oadata target first\n",
                     qPrintable(here));
        std::exit(1);
    }
    LanguageOA::LoadLanguageFile(
        FileNameModule::DataFile(QStringLiteral("Language-EnglishUS.txt")));
}

} // namespace BenchCommon
