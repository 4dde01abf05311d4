// Times what the author waits for when opening a book in the main window: LoadBook alone
// against the time until the student view shows the first page, the longest the window
// stops answering meanwhile, and the memory the opening takes at its peak.
//   bench_open [--pages N | --book FILE] [--repeat R] [--after MS]
#include "bench/BenchCommon.cpp"
#include "bench/BookGenerator.cpp"

#include "book/BookManager.h"
#include "foundation/ExceptionHandlerModule.h"
#include "foundation/WinAPI.h"
#include "richtext/v_HTML_Viewer.h"
#include "shell/A_UtilsBook.h"
#include "shell/A_UtilsNav.h"
#include "shell/MainModule.h"
#include "shell/ORVAAuthorForm.h"
#include "shell/UpperModules.h"
#include "shell/WebSchemes.h"
#include "shell/WhatToDoForm.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Options : BenchCommon::BookOptions {
    int afterMs = 2000;
};

[[noreturn]] void usage(const char* why) {
    std::fprintf(
        stderr, "%s\nusage: bench_open [--pages N | --book FILE] [--repeat R] [--after MS]\n", why);
    std::exit(2);
}

Options parseArguments(const QStringList& args) {
    Options o;
    for (int i = 1; i < args.size(); ++i) {
        if (BenchCommon::TakeBookOption(args, i, o, usage)) continue;
        if (args[i] == QLatin1String("--after")) {
            bool ok = false;
            o.afterMs = BenchCommon::OptionValue(args, i, usage).toInt(&ok);
            if (!ok || o.afterMs < 0) usage("--after needs a number of milliseconds");
        } else {
            usage("unknown argument");
        }
    }
    return o;
}

// A figure of /proc/self/status in bytes ("VmRSS", "VmHWM").
qint64 statusBytes(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

// Lets the peak resident size start again from the present one; false where the system
// does not allow it, and the peak then is the highest of the samples taken.
bool resetPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

void runEventsFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void closeWelcome() {
    if (WhatToDoForm* welcome = WhatToDoForm::Loaded()) welcome->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The main thread's longest gap between two ticks of a 5 ms timer, and the highest
// resident size seen at a tick.
class StallMeter : public QObject {
public:
    StallMeter() {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
    }
    void start(const QElapsedTimer& clock) {
        m_clock = &clock;
        m_last = clock.nsecsElapsed();
        m_timer.start();
    }
    void stop() { m_timer.stop(); }
    double longestMs() const { return m_longest / 1e6; }
    // When the longest gap ended, from the start of the clock.
    double longestEndedMs() const { return m_longestEnd / 1e6; }
    qint64 highestResident() const { return m_resident; }

private:
    void tick() {
        const qint64 now = m_clock->nsecsElapsed();
        if (now - m_last > m_longest) {
            m_longest = now - m_last;
            m_longestEnd = now;
        }
        m_last = now;
        // Every tenth tick: reading the status costs the main thread too.
        if (++m_ticks % 10 == 0) m_resident = std::max(m_resident, statusBytes("VmRSS"));
    }
    QTimer m_timer;
    const QElapsedTimer* m_clock = nullptr;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    qint64 m_longestEnd = 0;
    qint64 m_resident = 0;
    int m_ticks = 0;
};

// Asks the student view, again as soon as it has answered, whether it shows the page: its
// name on the document and its heading drawn.
class PageWatcher : public QObject {
public:
    explicit PageWatcher(const QString& page) : m_page(page) {
        m_timer.setInterval(2);
        connect(&m_timer, &QTimer::timeout, this, [this] { ask(); });
    }
    void start(const QElapsedTimer& clock) {
        m_clock = &clock;
        m_shownAt = -1;
        m_timer.start();
    }
    bool shown() const { return m_shownAt >= 0; }
    double shownMs() const { return m_shownAt / 1e6; }

private:
    void ask() {
        if (m_asking || shown()) return;
        v_HTML_Viewer* viewer = v_HTML_Viewer::Loaded();
        if (!viewer) return;
        m_asking = true;
        QPointer<PageWatcher> alive(this);
        viewer->WebBrowser1->page()->runJavaScript(
            QStringLiteral("(function () { var d = document.documentElement;"
                           " var h = document.querySelector('.orva-page-name');"
                           " return d && h && d.getAttribute('data-page-id') === %1"
                           " && h.textContent === %1; })()")
                .arg(Strings::JSStringLiteral(m_page)),
            [alive](const QVariant& answer) {
                if (!alive) return;
                alive->m_asking = false;
                if (answer.toBool() && !alive->shown()) {
                    alive->m_shownAt = alive->m_clock->nsecsElapsed();
                    alive->m_timer.stop();
                }
            });
    }
    QString m_page;
    QTimer m_timer;
    const QElapsedTimer* m_clock = nullptr;
    bool m_asking = false;
    qint64 m_shownAt = -1;
};

struct OpenRun {
    double returnedMs = 0; // the open call itself, all on the main thread
    double firstPageMs = -1;
    double stallMs = 0;
    double stallEndedMs = 0;
    qint64 peakGrowth = 0;
};

OpenRun openOnce(const QString& path, int afterMs, int timeoutMs) {
    malloc_trim(0);
    const bool peakReset = resetPeak();
    const qint64 before = statusBytes("VmRSS");
    QElapsedTimer clock;
    StallMeter stalls;
    PageWatcher watcher(QStringLiteral("Contents"));
    clock.start();
    stalls.start(clock);
    watcher.start(clock);
    A_Utils::OpenBook(path, QStringLiteral("Contents"));
    OpenRun run;
    run.returnedMs = clock.nsecsElapsed() / 1e6;
    while (!watcher.shown() && clock.elapsed() < timeoutMs)
        runEventsFor(5);
    if (watcher.shown()) {
        run.firstPageMs = watcher.shownMs();
        runEventsFor(std::max(0, int(run.firstPageMs) + afterMs - int(clock.elapsed())));
    }
    stalls.stop();
    run.stallMs = stalls.longestMs();
    run.stallEndedMs = stalls.longestEndedMs();
    const qint64 peak = peakReset ? std::max(statusBytes("VmHWM"), stalls.highestResident())
                                  : stalls.highestResident();
    run.peakGrowth = peak - before;
    return run;
}

void closeBook() {
    if (ORVAAuthorForm* main = ORVAAuthorForm::Loaded()) main->mnuFileClose->trigger();
    closeWelcome();
    runEventsFor(500);
}

// Starts the program as its main() does, in a program folder of its own beside the data
// folder the build made.
void startProgram(const QString& programFolder) {
    UpperModules::InstallHooks();
    MainModule::SetProgramFolder(programFolder);
    if (!MainModule::Main({})) {
        std::fprintf(stderr, "the program did not start\n");
        std::exit(1);
    }
    closeWelcome();
    runEventsFor(1000);
}

// Ends the program without asking about changes, and lets its windows go.
void endProgram() {
    gBook.Dirty = false;
    if (ORVAAuthorForm* main = ORVAAuthorForm::Loaded()) main->close();
    for (QWidget* window : QApplication::topLevelWidgets())
        window->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

const char* verdict(bool met) {
    return met ? "met" : "NOT MET";
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    WebSchemes::RegisterWebSchemes();
    OrvaApplication app(argc, argv);
    const Options options = parseArguments(app.arguments());

    // A box would wait for a click: print it and take its default.
    WinAPI::ScriptedBoxes boxes([](const WinAPI::BoxRequest& box) {
        std::fprintf(stderr, "box: %s\n", qPrintable(box.text));
        return box.defaultAnswer;
    });

    QTemporaryDir temp;
    const QString programFolder = temp.filePath(QStringLiteral("program"));
    const QString built =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../OADATA"));
    if (!QDir().mkpath(programFolder) ||
        !QFile::link(built, programFolder + QStringLiteral("/OADATA"))) {
        std::fprintf(stderr, "no program folder beside %s: build the oadata target first\n",
                     qPrintable(built));
        return 1;
    }
    BenchCommon::SettleProgramFolder();

    QString path = options.book;
    if (path.isEmpty()) {
        const QString books = temp.filePath(QStringLiteral("books"));
        QDir().mkpath(books);
        BookRecord generated;
        BookGenerator::Generate(generated, options.pages);
        BookGenerator::WritePictures(generated, books);
        generated.Path = books + QStringLiteral("/generated.ovx");
        if (!BookManagerFormat2::WriteBook(generated)) return 1;
        path = generated.Path;
    }
    const qint64 fileBytes = QFileInfo(path).size();

    BookRecord alone;
    const double loadSeconds = BenchCommon::Best(
        options.repeat,
        [&] {
            alone.Path = path;
            BookManagerFormat2::LoadBook(alone, true);
        },
        [&] { TypeDefsModule::ClearBookRecord(alone); });
    if (!alone.Loaded) {
        std::fprintf(stderr, "the book %s could not be loaded\n", qPrintable(path));
        return 1;
    }
    const int pages = alone.PageCount();
    TypeDefsModule::ClearBookRecord(alone);

    startProgram(programFolder);
    const int timeoutMs = 60000 + pages * 10;
    std::vector<OpenRun> runs;
    for (int i = 0; i < options.repeat; ++i) {
        if (i > 0) closeBook();
        runs.push_back(openOnce(path, options.afterMs, timeoutMs));
    }

    const double loadMs = loadSeconds * 1000;
    std::printf("book %s: %d pages, %.2f MB\n", qPrintable(path), pages, fileBytes / 1e6);
    std::printf("LoadBook alone (best of %d): %.1f ms\n", options.repeat, loadMs);
    std::printf("%-5s %12s %14s %12s %16s %14s\n", "open", "call (ms)", "1st page (ms)",
                "stall (ms)", "stall ended (ms)", "peak (x file)");
    for (size_t i = 0; i < runs.size(); ++i) {
        const OpenRun& r = runs[i];
        std::printf("%-5zu %12.1f %14.1f %12.1f %16.1f %14.2f\n", i + 1, r.returnedMs,
                    r.firstPageMs, r.stallMs, r.stallEndedMs,
                    double(r.peakGrowth) / double(std::max<qint64>(1, fileBytes)));
    }

    // The first opening starts the browser engine as well; the targets are judged on it,
    // as an author meets it after starting the program, and on the best of the others.
    const auto judge = [&](const char* which, const OpenRun& r) {
        const double pageTarget = 2 * loadMs + 50;
        const double peak = double(r.peakGrowth) / double(std::max<qint64>(1, fileBytes));
        const bool pageMet = r.firstPageMs >= 0 && r.firstPageMs <= pageTarget;
        const bool stallMet = r.stallMs <= 100;
        const bool peakMet = peak < 4;
        std::printf("%s: first page %.1f ms (target 2x LoadBook + 50 ms = %.1f ms) %s; "
                    "longest stall %.1f ms (target 100 ms) %s; peak memory %.2fx the file "
                    "(target under 4x) %s\n",
                    which, r.firstPageMs, pageTarget, verdict(pageMet), r.stallMs,
                    verdict(stallMet), peak, verdict(peakMet));
        return pageMet && stallMet && peakMet;
    };
    bool met = judge("first opening", runs.front());
    if (runs.size() > 1) {
        const auto best =
            std::min_element(runs.begin() + 1, runs.end(), [](const OpenRun& a, const OpenRun& b) {
                return a.firstPageMs < b.firstPageMs;
            });
        met = judge("best later opening", *best) && met;
    }
    endProgram();
    return met ? 0 : 1;
}
