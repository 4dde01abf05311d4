// libFuzzer target for the rich text field's HTML reader and writer: any text, read into a
// document and written out under the read-out rules, must give a text that reads back to
// itself; read into the middle of a paragraph it must do the same. Nothing may crash.
#include "richtext/HtmlFragment.h"

#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

QString readOut(const QTextDocument& document) {
    return HtmlFragment::ApplyReadOutRules(HtmlFragment::Write(&document));
}

QString rewritten(const QString& html) {
    QTextDocument document;
    HtmlFragment::Load(&document, html, {});
    return readOut(document);
}

void mustBeFixed(const QString& once, const char* what) {
    const QString twice = rewritten(once);
    if (twice == once) return;
    std::fprintf(stderr, "%s: not read back to itself\nonce:  %s\ntwice: %s\n", what,
                 qPrintable(once), qPrintable(twice));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString html = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    mustBeFixed(rewritten(html), "loaded");

    QTextDocument document;
    HtmlFragment::Load(&document, QStringLiteral("<P>before after</P>"), {});
    QTextCursor cursor(&document);
    cursor.setPosition(7);
    HtmlFragment::Insert(cursor, html, {});
    mustBeFixed(readOut(document), "inserted");
    return 0;
}
