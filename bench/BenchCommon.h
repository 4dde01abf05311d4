// What the benchmarks share: the options naming their book, the best of several runs, and
// the baseline every ratio is taken against, the plain read and scan of a book file (its
// bytes read, split at CR LF, every line decoded into text that is kept).
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>

namespace BenchCommon {

// Where the next CR LF starts at or after from, or -1.
qsizetype FindCrLf(QByteArrayView bytes, qsizetype from);

// The number of CR LF line ends in the file (its bytes read, nothing decoded).
qint64 CountLines(const QString& path);

// The plain read and scan: the file's lines, each decoded (Latin-1, the cheapest decoding
// Qt has, standing for the code page) into lines, which the caller keeps or drops
// outside the timing.
void ReadAndScan(const QString& path, QStringList& lines, qint64 lineCountHint);

// The book a benchmark measures (generated with pages, or the file named) and how often.
struct BookOptions {
    int pages = 5000;
    QString book;
    int repeat = 3;
};

// Takes the option at args[i] when it is one of BookOptions (moving i past its value);
// false for any other. A bad value ends the program through usage.
bool TakeBookOption(const QStringList& args, int& i, BookOptions& options,
                    void (*usage)(const char* why));
// The value after the option at args[i], moving i to it.
QString OptionValue(const QStringList& args, int& i, void (*usage)(const char* why));

// The whole file (the benchmark ends when it cannot be read).
QByteArray ReadFile(const QString& path);
// The least a save that survives a crash must do: the bytes into a new file, synced, put in
// place of the old one by a rename, and the rename synced in its folder.
bool DurableWrite(const QString& path, const QByteArray& bytes);

// Makes the build folder (above bench/) the program folder, so that the data folder the
// build copies there is found, and loads the English texts. The benchmark ends when there
// is no data folder.
void SettleProgramFolder();

// The best of `repeat` runs, in seconds; prepare runs untimed before each.
double Best(int repeat, const std::function<void()>& run,
            const std::function<void()>& prepare = {});

} // namespace BenchCommon
