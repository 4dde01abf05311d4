// Times the lesson map's build and layout of a book against Graphviz laying out the same
// page graph (dot -Tplain), in the same run.
#include "bench/BenchCommon.cpp"
#include "bench/BookGenerator.cpp"

#include "book/BookManagerOps.h"
#include "foundation/WinAPI.h"
#include "map/FlowDiagram.h"
#include "map/UC_Mapper.h"
#include "richtext/HtmlFragment.h"
#include "uitext/LanguageOA.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The book options are a member here, so the shared parser is handed o.book. dotLimitSeconds
// bounds each dot run on its own, not the runs together.
struct Options {
    BenchCommon::BookOptions book;
    bool keep = false;
    int dotLimitSeconds = 600;
};

[[noreturn]] void usage(const char* why) {
    std::fprintf(stderr,
                 "%s\nusage: bench_map [--pages N | --book FILE] [--repeat R] [--keep] "
                 "[--dot-limit S]\n",
                 why);
    std::exit(2);
}

// The page count is set before the loop, so --pages can still replace it. A rejected argument goes
// to usage, which exits with 2 and never returns, so the caller gets only complete options.
Options parseArguments(const QStringList& args) {
    Options o;
    o.book.pages = 2000;
    for (int i = 1; i < args.size(); ++i) {
        if (BenchCommon::TakeBookOption(args, i, o.book, usage)) continue;
        const QString& a = args[i];
        if (a == QLatin1String("--keep")) {
            o.keep = true;
        } else if (a == QLatin1String("--dot-limit")) {
            bool ok = false;
            // toInt clears ok for text that is not a number or does not fit an int, and the second
            // test then turns away 0 and negative numbers.
            o.dotLimitSeconds = BenchCommon::OptionValue(args, i, usage).toInt(&ok);
            if (!ok || o.dotLimitSeconds < 1) usage("--dot-limit needs a whole number above 0");
        } else {
            usage("unknown argument");
        }
    }
    return o;
}

// Makes a caption fit between DOT's double quotes. Backslashes must be doubled first: a"b becomes
// a\"b, while in the other order the added backslash would be doubled too and the quote would end
// the string early.
QString dotText(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    out.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    out.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return out;
}

// The map's page graph as DOT: every placed page and box with its caption and size (in
// inches, at 96 pixels an inch), every page-to-box and box-to-page link, hidden ones too.
QByteArray writeDot(UC_Mapper& map, int& nodes, int& edges) {
    // With fixedsize, dot keeps the width and height given for each node instead of growing the
    // box to fit its label, so both layouts work with the same box sizes.
    QString dot = QStringLiteral("digraph map {\n  node [shape=box, fixedsize=true];\n");
    QHash<const DiagramNode*, QString> ids;
    nodes = 0;
    edges = 0;
    // Numbers nodes from n1, so the counter ends as the number of nodes declared. The division is
    // done in double to keep fractions: a box 144 pixels wide is written as 1.500.
    const auto declare = [&](const DiagramNode* node, const QString& label) {
        const QString id = QStringLiteral("n%1").arg(++nodes);
        ids.insert(node, id);
        dot += QStringLiteral("  %1 [label=\"%2\", width=%3, height=%4];\n")
                   .arg(id, dotText(label))
                   .arg(node->Width() / double(WinAPI::TwipsPerPixel) / 96.0, 0, 'f', 3)
                   .arg(node->Height() / double(WinAPI::TwipsPerPixel) / 96.0, 0, 'f', 3);
    };
    // All nodes are declared before any link is written, because a link may lead to a page later
    // in the list and edge() drops ends it finds no id for.
    const QVector<FlowChartPage*> pages = map.MapPages();
    for (FlowChartPage* page : pages) {
        if (!page->ChartNode) continue;
        declare(page->ChartNode, page->Name);
        for (const auto& branch : page->Branches)
            if (branch->ChartNode) declare(branch->ChartNode, branch->Caption);
    }
    // Only links with both ends declared are written and counted; without the check, a missing id
    // would leave an empty name in the DOT text. A link met twice gives two edges.
    const auto edge = [&](const DiagramNode* from, const DiagramNode* to) {
        if (!from || !to || !ids.contains(from) || !ids.contains(to)) return;
        dot += QStringLiteral("  %1 -> %2;\n").arg(ids.value(from), ids.value(to));
        ++edges;
    };
    for (FlowChartPage* page : pages) {
        if (!page->ChartNode) continue;
        for (const auto& branch : page->Branches) {
            if (!branch->ChartNode) continue;
            edge(page->ChartNode, branch->ChartNode);
            if (branch->DstPage) edge(branch->ChartNode, branch->DstPage->ChartNode);
            // A box may also lead to several pages through its hyperlinks. Each link is decoded
            // from its entities before the page lookup, and one that finds no page adds no edge. A
            // box with no DstPage and two found links gives three edges, counting the one from its
            // page.
            if (branch->Hyperlinks)
                for (const QString& link : *branch->Hyperlinks)
                    if (FlowChartPage* target =
                            map.FindNewPage(HtmlFragment::DecodeEntities(link), false))
                        edge(branch->ChartNode, target->ChartNode);
        }
    }
    dot += QStringLiteral("}\n");
    return dot.toUtf8();
}

} // namespace

int main(int argc, char** argv) {
    // Must come before QApplication is constructed, which is when Qt picks its platform. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const Options options = parseArguments(app.arguments());
    WinAPI::ScriptedBoxes boxes([](const WinAPI::BoxRequest& box) {
        std::fprintf(stderr, "box: %s\n", qPrintable(box.text));
        return WinAPI::BoxAnswer::Cancel;
    });
    if (!LanguageOA::LoadLanguageFile(QStringLiteral(ORVA_SOURCE_DIR) +
                                      QStringLiteral("/OADATA/Language-EnglishUS.txt"))) {
        std::fprintf(stderr, "the English language file could not be read\n");
        return 1;
    }

    if (options.book.book.isEmpty()) {
        BookGenerator::Generate(gBook, options.book.pages);
    } else {
        QString why;
        if (!BookManager::OpenBook(options.book.book, gBook, true, BookManager::OpenMode::Quiet,
                                   &why)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(options.book.book), qPrintable(why));
            return 1;
        }
    }

    UC_Mapper map;
    map.resize(1200, 800);
    // Every run rebuilds the same map object, so writeDot below sees the nodes left by the last
    // run.
    const double buildSeconds = BenchCommon::Best(options.book.repeat, [&] {
        map.BuildMap(QStringLiteral("Contents"), QString());
    });

    int nodes = 0;
    int edges = 0;
    const QByteArray dot = writeDot(map, nodes, edges);
    QTemporaryDir temp;
    temp.setAutoRemove(!options.keep);
    const QString dotPath = temp.filePath(QStringLiteral("map.dot"));
    const QString plainPath = temp.filePath(QStringLiteral("map.plain"));
    {
        // The inner block closes the file, and so flushes it, before dot is started to read it.
        QFile file(dotPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(dot) != dot.size()) {
            std::fprintf(stderr, "%s could not be written\n", qPrintable(dotPath));
            return 1;
        }
    }

    // Best of the runs; a run of over ten seconds is not repeated, its noise being small
    // beside it.
    bool dotLimited = false;
    bool dotFailed = false;
    double dotSeconds = 1e30;
    for (int run = 0; run < options.book.repeat; ++run) {
        // The timed span covers starting the process, reading the DOT file and writing the plain
        // output, as well as the layout.
        QElapsedTimer timer;
        timer.start();
        QProcess process;
        process.start(QStringLiteral("dot"),
                      {QStringLiteral("-Tplain"), QStringLiteral("-o"), plainPath, dotPath});
        if (!process.waitForStarted()) {
            dotFailed = true;
            break;
        }
        if (!process.waitForFinished(options.dotLimitSeconds * 1000)) {
            // Waiting again after the kill lets the process end before its QProcess object is
            // destroyed.
            process.kill();
            process.waitForFinished();
            dotLimited = true;
            break;
        }
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            std::fprintf(stderr, "dot: %s\n", process.readAllStandardError().constData());
            dotFailed = true;
            break;
        }
        dotSeconds = std::min(dotSeconds, timer.nsecsElapsed() / 1e9);
        if (timer.elapsed() > 10000) break;
    }
    if (dotFailed) {
        std::fprintf(stderr, "dot did not run (apt-get install graphviz)\n");
        return 1;
    }
    // When dot was stopped at its limit, the limit stands in as a lower bound: 600 seconds gives
    // 600000 ms, printed with ">=".
    const double dotMs = dotLimited ? options.dotLimitSeconds * 1000.0 : dotSeconds * 1000;

    std::printf("%d pages, %d map pages; graph of %d nodes and %d edges%s\n", gBook.PageCount(),
                int(map.MapPages().size()), nodes, edges,
                options.keep ? qPrintable(QStringLiteral(" (kept in ") + temp.path() + ')') : "");
    std::printf("%-28s %12.1f ms\n", "BuildMap (build and layout)", buildSeconds * 1000);
    std::printf("%-28s %s%11.1f ms\n", "dot -Tplain", dotLimited ? ">=" : "  ", dotMs);
    // The floor of 0.001 ms keeps the division from meeting zero. With a lower bound for dot, a
    // ratio of 10 or more still proves the target met, but a smaller one proves nothing: a 600 s
    // limit against a 100 s build gives 6, reported as "not known".
    const double ratio = dotMs / std::max(buildSeconds * 1000, 1e-3);
    std::printf("dot / BuildMap: %s%.1fx (target: at least 10x) %s\n", dotLimited ? ">=" : "",
                ratio, ratio >= 10 ? "met" : (dotLimited ? "not known" : "not met"));
    return 0;
}
