// Times the rich text field's reader and writer on deeply nested markup against the same
// amount of flat markup (as many paragraphs as there are levels), in the same run, and
// checks the target: each nested case loads, is laid out and written within a second.
#include "bench/BenchCommon.cpp"

#include "richtext/HtmlFragment.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QTextDocument>

#include <cstdio>

namespace {

struct Case {
    const char* name;
    const char* open;
    const char* close;
    int depth;
};

const Case kCases[] = {
    {"nested B", "<B>", "</B>", 20000},
    {"nested UL/LI", "<UL><LI>", "</LI></UL>", 5000},
    {"nested DIV", "<DIV>", "</DIV>", 5000},
    {"nested DIV with text", "<DIV>x", "</DIV>", 5000},
    {"nested BLOCKQUOTE", "<BLOCKQUOTE>", "</BLOCKQUOTE>", 5000},
    {"nested TABLE", "<TABLE><TR><TD>", "</TD></TR></TABLE>", 2000},
    {"unclosed IFRAME", "<IFRAME>", "", 5000},
};

struct Times {
    double load = 0; // read into a document and laid out
    double write = 0;
    double total() const { return load + write; }
};

Times measure(const QString& html, int repeat) {
    Times best;
    best.load = best.write = 1e9;
    for (int r = 0; r < repeat; ++r) {
        QTextDocument document;
        document.setTextWidth(600);
        QElapsedTimer timer;
        timer.start();
        HtmlFragment::Load(&document, html, {});
        document.documentLayout()->documentSize();
        const double load = timer.nsecsElapsed() / 1e9;
        timer.restart();
        const QString written = HtmlFragment::Write(&document);
        const double write = timer.nsecsElapsed() / 1e9;
        if (written.isEmpty()) std::fprintf(stderr, "nothing written\n");
        if (load + write < best.total()) best = {load, write};
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int repeat = 3;
    QString only;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--repeat") && i + 1 < args.size())
            repeat = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--case") && i + 1 < args.size())
            only = args[++i];
    }
    std::printf("%-22s %7s %9s %9s %9s %12s %7s %s\n", "case", "depth", "load ms", "write ms",
                "total ms", "flat total", "ratio", "target (< 1 s)");
    bool allMet = true;
    for (const Case& c : kCases) {
        if (!only.isEmpty() && only != QLatin1String(c.name)) continue;
        const QString nested = QString::fromLatin1(c.open).repeated(c.depth) +
                               QStringLiteral("deep") +
                               QString::fromLatin1(c.close).repeated(c.depth);
        // The baseline: as many paragraphs as levels, the same length of markup.
        QString flat = QStringLiteral("<P>x</P>").repeated(c.depth);
        const Times n = measure(nested, repeat);
        const Times f = measure(flat, repeat);
        const bool met = n.total() < 1.0;
        allMet = allMet && met;
        std::printf("%-22s %7d %9.1f %9.1f %9.1f %12.1f %7.2f %s\n", c.name, c.depth, n.load * 1e3,
                    n.write * 1e3, n.total() * 1e3, f.total() * 1e3,
                    n.total() / std::max(1e-9, f.total()), met ? "met" : "NOT MET");
    }
    return allMet ? 0 : 1;
}
