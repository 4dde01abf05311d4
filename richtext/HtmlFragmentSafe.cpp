// Markup from a book made safe to open in a browser: nothing in it runs a script or loads
// a page of its own, while every other tag and all text stay as they were written.
#include "richtext/HtmlFragment.h"

#include <QRegularExpression>

namespace HtmlFragment {

namespace {

// Elements dropped with all they hold: they run script or load a page of their own.
bool isDroppedWhole(const QString& name) {
    for (const char* n : {"SCRIPT", "IFRAME", "FRAME", "FRAMESET", "OBJECT", "EMBED", "APPLET",
                          "SVG", "MATH", "TEMPLATE", "PORTAL", "FENCEDFRAME"})
        if (name == QLatin1String(n)) return true;
    return false;
}

// Attributes that name an address the browser follows or loads.
bool isAddress(const QString& name) {
    for (const char* n :
         {"HREF", "SRC", "ACTION", "FORMACTION", "BACKGROUND", "LOWSRC", "DYNSRC", "DATA", "POSTER",
          "CODEBASE", "CITE", "LONGDESC", "XLINK:HREF", "PING", "SRCSET", "MANIFEST"})
        if (name == QLatin1String(n)) return true;
    return false;
}

bool unsafeAttribute(const TagAttribute& attribute) {
    const QString& name = attribute.Name;
    if (name.startsWith(QLatin1String("ON")) || name == QLatin1String("SRCDOC")) return true;
    if (isAddress(name)) return RunsScript(attribute.Value);
    if (name == QLatin1String("STYLE")) {
        static const QRegularExpression risky(QStringLiteral("expression|javascript:|behavior"),
                                              QRegularExpression::CaseInsensitiveOption);
        QString value = attribute.Value;
        value.remove(QLatin1Char('\\'));
        return risky.match(value).hasMatch();
    }
    return false;
}

qsizetype endOfElement(const QString& html, const QString& name, qsizetype from) {
    const qsizetype close = html.indexOf(QLatin1String("</") + name, from, Qt::CaseInsensitive);
    if (close < 0) return html.size();
    const qsizetype gt = html.indexOf(QLatin1Char('>'), close);
    return gt < 0 ? html.size() : gt + 1;
}

} // namespace

bool RunsScript(const QString& address) {
    static const QRegularExpression breaks(QStringLiteral("[\\t\\r\\n]"));
    static const QRegularExpression script(
        QStringLiteral("^[\\x00-\\x20]*(javascript|vbscript|livescript|data):"),
        QRegularExpression::CaseInsensitiveOption);
    QString value = address;
    return script.match(value.remove(breaks)).hasMatch();
}

QString WithoutScript(const QString& html) {
    QString out;
    out.reserve(html.size());
    const qsizetype n = html.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype lt = html.indexOf(QLatin1Char('<'), i);
        if (lt < 0) {
            out += QStringView(html).sliced(i);
            break;
        }
        out += QStringView(html).sliced(i, lt - i);
        i = lt;
        if (QStringView(html).sliced(i).startsWith(QLatin1String("<!--"))) {
            const qsizetype close = html.indexOf(QLatin1String("-->"), i + 4);
            const qsizetype to = close < 0 ? n : close + 3;
            out += QStringView(html).sliced(i, to - i);
            i = to;
            continue;
        }
        Tag tag;
        qsizetype end = 0;
        if (!ReadTag(html, i, tag, end)) {
            // Not a tag as written; a browser might still read one: as text it is safe.
            const bool tagLike =
                i + 1 < n &&
                (html.at(i + 1).isLetter() || html.at(i + 1) == QLatin1Char('/') ||
                 html.at(i + 1) == QLatin1Char('!') || html.at(i + 1) == QLatin1Char('?'));
            out += tagLike ? QStringLiteral("&lt;") : QStringLiteral("<");
            ++i;
            continue;
        }
        // A page that sends the reader elsewhere by itself.
        if (tag.Name == QLatin1String("META") &&
            tag.valueOf("HTTP-EQUIV")
                    .trimmed()
                    .compare(QLatin1String("refresh"), Qt::CaseInsensitive) == 0) {
            i = end;
            continue;
        }
        if (isDroppedWhole(tag.Name) || tag.Name == QLatin1String("BASE")) {
            i = tag.Closing || tag.SelfClosing || tag.Name == QLatin1String("BASE") ||
                        tag.Name == QLatin1String("EMBED") || tag.Name == QLatin1String("FRAME")
                    ? end
                    : endOfElement(html, tag.Name, end);
            continue;
        }
        bool changed = false;
        QVector<TagAttribute> kept;
        for (const TagAttribute& attribute : tag.Attributes) {
            if (unsafeAttribute(attribute))
                changed = true;
            else
                kept.append(attribute);
        }
        if (!changed) {
            out += QStringView(html).sliced(i, end - i);
        } else if (!tag.Closing) {
            QString rebuilt = NormalizedTag(tag.Name, kept);
            if (tag.SelfClosing) rebuilt.insert(rebuilt.size() - 1, QStringLiteral(" /"));
            out += rebuilt;
        }
        i = end;
    }
    return out;
}

} // namespace HtmlFragment
