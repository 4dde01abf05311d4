// What the reader and the writer share: character references, tags in the writer's
// spelling, the look of a run from the elements around it, and the read-out rules.
#include "richtext/HtmlFragment.h"

#include "foundation/Strings.h"
#include "richtext/HtmlFragmentEntities.h"

#include <QColor>
#include <QFont>
#include <QTextBlock>
#include <QTextCharFormat>

#include <algorithm>
#include <cmath>

namespace HtmlFragment {

namespace {

// Reads single tags and character references, writes tags back in one spelling, and works out a
// run's character format from the tags around it. ReadTag does the full parsing of a tag for the
// look, the attribute look-ups and the line end rules; it decodes attribute values, and
// NormalizedTag escapes them again. A run carries its tags as strings in the InlineTags property,
// and FormatForTags parses those strings afresh through Look, so the look follows from the tags
// and not the other way round. ApplyReadOutRules and FragmentOf work on whole HTML strings and
// share no state with the rest.
bool isNameStart(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool isNameChar(QChar c) {
    return isNameStart(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           c == QLatin1Char('-') || c == QLatin1Char(':') || c == QLatin1Char('_');
}

// Control characters count as white space along with the blank; the no-break space (160) does not,
// so the trimming at the end of a cell leaves it in place.
bool isSpace(QChar c) {
    return c.unicode() <= 32;
}

// Serves running text as well as attribute values, so quotes are escaped in both. The ampersand
// has to be escaped too, or a value that literally spells a reference would come back decoded on
// the next read.
QString escapeAttribute(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// ---- the look of a run ----

const int kLookProperties[] = {
    QTextFormat::FontWeight,      QTextFormat::FontItalic,
    QTextFormat::FontUnderline,   QTextFormat::TextUnderlineStyle,
    QTextFormat::FontStrikeOut,   QTextFormat::TextVerticalAlignment,
    QTextFormat::ForegroundBrush, QTextFormat::FontFamilies,
    QTextFormat::FontFamily,      QTextFormat::FontPointSize,
    QTextFormat::FontFixedPitch,  QTextFormat::IsAnchor,
    QTextFormat::AnchorHref,      QTextFormat::FontStyleHint,
};

const QColor kLinkColor(0x00, 0x00, 0xEE);

// HTML font sizes 1 to 7 as factors of the base size 3.
double fontSizeFactor(int size) {
    // The size is clamped before it becomes an index, so callers may pass the result of relative
    // arithmetic: 0 gives 0.63 and 9 gives 3.0.
    static const double factors[] = {0.63, 0.82, 1.0, 1.13, 1.5, 2.0, 3.0};
    return factors[std::clamp(size, 1, 7) - 1];
}

QColor colorOf(QString value) {
    value = value.trimmed();
    // Six hex digits without "#" are taken as a colour, so "ff0000" becomes "#ff0000"; a
    // six-letter name such as "orange" fails the hex test and is looked up as a name.
    if (value.size() == 6 && !value.startsWith(QLatin1Char('#'))) {
        bool hex = false;
        value.toUInt(&hex, 16);
        if (hex) value.prepend(QLatin1Char('#'));
    }
    return QColor::fromString(value);
}

// Gathers the effect of several tags on one format. The order of the apply calls matters,
// outermost tag first: later tags overwrite properties, and relative sizes build on the size
// reached so far. The point size is not written to the format here; the caller does that once at
// the end.
struct Look {
    QTextCharFormat& format;
    // Stays at the document's size throughout, so that FONT SIZE and the CSS size keywords do not
    // add up when nested.
    double base;
    // The size reached so far, which BIG, SMALL, em and percentages multiply: from 10, one BIG
    // gives 12 and a second inside it 14.4.
    double size;
    bool sizeSet = false;

    void setSize(double points) {
        // Number parsing yields 0 for text that is no number, so this test also drops malformed
        // sizes and leaves the size reached so far.
        if (points <= 0 || !std::isfinite(points)) return;
        size = points;
        sizeSet = true;
    }
    void setFamily(const QString& families) {
        // Only the first family of a list is used, without its quotes: a list of "Courier New" and
        // monospace gives Courier New.
        const QString first = families.section(QLatin1Char(','), 0, 0)
                                  .trimmed()
                                  .remove(QLatin1Char('"'))
                                  .remove(QLatin1Char('\''));
        if (!first.isEmpty()) format.setFontFamilies({first});
    }
    void setColor(const QString& value) {
        const QColor color = colorOf(value);
        // An unknown colour leaves the one set by an outer tag.
        if (color.isValid()) format.setForeground(color);
    }
    void cssSize(QString value) {
        value = value.trimmed().toLower();
        static const std::pair<const char*, double> keywords[] = {
            {"xx-small", 0.6}, {"x-small", 0.75}, {"small", 0.89},
            {"medium", 1.0},   {"large", 1.2},    {"x-large", 1.5},
            {"xx-large", 2.0}, {"smaller", 0.83}, {"larger", 1.2},
        };
        // Keywords scale the base size and are tried first; what is left must end in a known unit,
        // or the size stays as it is.
        for (const auto& [word, factor] : keywords)
            if (value == QLatin1String(word)) return setSize(base * factor);
        auto number = [&](int unitLength) {
            return value.left(value.size() - unitLength).trimmed().toDouble();
        };
        // Pixels count as three quarters of a point, so 16px gives 12, while 1.5em inside a 12
        // point run gives 18.
        if (value.endsWith(QLatin1String("pt")))
            setSize(number(2));
        else if (value.endsWith(QLatin1String("px")))
            setSize(number(2) * 0.75);
        else if (value.endsWith(QLatin1String("em")))
            setSize(size * number(2));
        else if (value.endsWith(QLatin1Char('%')))
            setSize(size * number(1) / 100.0);
    }
    void css(const QString& style) {
        for (const QString& declaration : style.split(QLatin1Char(';'))) {
            const qsizetype colon = declaration.indexOf(QLatin1Char(':'));
            // A piece without a colon, such as the empty one after a final semicolon, is skipped.
            if (colon < 0) continue;
            const QString property = declaration.left(colon).trimmed().toLower();
            const QString value = declaration.mid(colon + 1).trimmed();
            // Used for comparing keywords only; colours and family names are passed on in their
            // own spelling.
            const QString lower = value.toLower();
            if (property == QLatin1String("color"))
                setColor(value);
            else if (property == QLatin1String("font-weight"))
                format.setFontWeight(lower == QLatin1String("bold") || lower.toInt() >= 600
                                         ? QFont::Bold
                                         : QFont::Normal);
            else if (property == QLatin1String("font-style"))
                format.setFontItalic(lower == QLatin1String("italic") ||
                                     lower == QLatin1String("oblique"));
            else if (property == QLatin1String("text-decoration")) {
                // Tested by containment because one declaration may name several lines, as in
                // "underline line-through".
                if (lower.contains(QLatin1String("underline"))) format.setFontUnderline(true);
                if (lower.contains(QLatin1String("line-through"))) format.setFontStrikeOut(true);
            } else if (property == QLatin1String("font-size"))
                cssSize(value);
            else if (property == QLatin1String("font-family"))
                setFamily(value);
        }
    }
    void fontSize(const QString& value) {
        const QString v = value.trimmed();
        bool ok = false;
        const int n = v.toInt(&ok);
        if (!ok) return;
        // The sign has to be read from the text, since the parsed number no longer tells "+2" from
        // "2": the first means size 5 (factor 1.5), the second size 2 (factor 0.82).
        const bool relative = v.startsWith(QLatin1Char('+')) || v.startsWith(QLatin1Char('-'));
        setSize(base * fontSizeFactor(relative ? 3 + n : n));
    }

    void apply(const QString& tagText) {
        Tag tag;
        qsizetype end = 0;
        // A string that does not parse as a tag changes nothing. Names can be compared in upper
        // case below because ReadTag stores them so.
        if (!ReadTag(tagText, 0, tag, end)) return;
        const QString& name = tag.Name;
        if (name == QLatin1String("B") || name == QLatin1String("STRONG"))
            format.setFontWeight(QFont::Bold);
        else if (name == QLatin1String("I") || name == QLatin1String("EM") ||
                 name == QLatin1String("CITE") || name == QLatin1String("VAR") ||
                 name == QLatin1String("DFN"))
            format.setFontItalic(true);
        else if (name == QLatin1String("U") || name == QLatin1String("INS"))
            format.setFontUnderline(true);
        else if (name == QLatin1String("S") || name == QLatin1String("STRIKE") ||
                 name == QLatin1String("DEL"))
            format.setFontStrikeOut(true);
        else if (name == QLatin1String("SUB"))
            format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        else if (name == QLatin1String("SUP"))
            format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        else if (name == QLatin1String("CODE") || name == QLatin1String("TT") ||
                 name == QLatin1String("KBD") || name == QLatin1String("SAMP")) {
            // The family, the style hint and the fixed pitch flag go together, so that a
            // fixed-width font can still be picked where no family of that name exists.
            format.setFontFamilies({QStringLiteral("Monospace")});
            format.setFontStyleHint(QFont::TypeWriter);
            format.setFontFixedPitch(true);
        } else if (name == QLatin1String("BIG"))
            setSize(size * 1.2);
        else if (name == QLatin1String("SMALL"))
            setSize(size * 0.83);
        else if (name == QLatin1String("FONT")) {
            if (tag.has("COLOR")) setColor(tag.valueOf("COLOR"));
            if (tag.has("SIZE")) fontSize(tag.valueOf("SIZE"));
            if (tag.has("FACE")) setFamily(tag.valueOf("FACE"));
        } else if (name == QLatin1String("A") && tag.has("HREF")) {
            // An A without HREF does not get here and so has no link look. A FONT inside the link
            // can still recolour it, as it is applied later.
            format.setAnchor(true);
            format.setAnchorHref(tag.valueOf("HREF"));
            format.setForeground(kLinkColor);
            format.setFontUnderline(true);
        }
        // STYLE comes after the element's own effect so that it wins: a B with font-weight:normal
        // ends up not bold.
        if (tag.has("STYLE")) css(tag.valueOf("STYLE"));
    }
};

// Gives 1 to 6 for "H1" to "H6" in upper case and 0 for every other tag, "HR" included, so the
// result can be used directly as a condition.
int headingLevel(const QString& blockTag) {
    if (blockTag.size() == 2 && blockTag.at(0) == QLatin1Char('H') && blockTag.at(1) >= '1' &&
        blockTag.at(1) <= '6')
        return blockTag.at(1).unicode() - '0';
    return 0;
}

} // namespace

// ---- references ----

QString DecodeEntities(const QString& text) {
    if (!text.contains(QLatin1Char('&'))) return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        if (text.at(i) == QLatin1Char('&')) {
            const qsizetype used = DecodeReference(text, i, out);
            // When the ampersand starts no known reference, nothing is used up and it is copied as
            // plain text below.
            if (used > 0) {
                i += used;
                continue;
            }
        }
        out += text.at(i++);
    }
    return out;
}

QString EscapeText(const QString& text) {
    return escapeAttribute(text);
}

// ---- tags ----

QString Tag::valueOf(const char* name) const {
    // Names are compared as stored, in upper case. An absent attribute and an empty one both give
    // an empty string; has tells them apart.
    for (const TagAttribute& a : Attributes)
        if (a.Name == QLatin1String(name)) return a.Value;
    return QString();
}

bool Tag::has(const char* name) const {
    for (const TagAttribute& a : Attributes)
        if (a.Name == QLatin1String(name)) return true;
    return false;
}

// Expects text[from] to be the "<" and does not check it. On success end is one past the ">"; on
// false end is left alone, and tag may be partly filled and must not be used.
bool ReadTag(const QString& text, qsizetype from, Tag& tag, qsizetype& end) {
    const qsizetype n = text.size();
    qsizetype i = from + 1;
    tag = Tag();
    if (i < n && text.at(i) == QLatin1Char('/')) {
        tag.Closing = true;
        ++i;
    }
    // A letter has to follow directly, so the sign in "a < b" is no tag and callers can treat it
    // as text.
    if (i >= n || !isNameStart(text.at(i))) return false;
    const qsizetype nameStart = i;
    while (i < n && isNameChar(text.at(i)))
        ++i;
    tag.Name = text.mid(nameStart, i - nameStart).toUpper();
    for (;;) {
        while (i < n && isSpace(text.at(i)))
            ++i;
        // The text ended before the closing ">", so there is no tag.
        if (i >= n) return false;
        const QChar c = text.at(i);
        if (c == QLatin1Char('>')) {
            end = i + 1;
            return true;
        }
        if (c == QLatin1Char('/')) {
            // Only a slash right before the ">" makes the tag self-closing; one between attributes
            // is skipped.
            if (i + 1 < n && text.at(i + 1) == QLatin1Char('>')) tag.SelfClosing = true;
            ++i;
            continue;
        }
        const qsizetype attrStart = i;
        while (i < n && !isSpace(text.at(i)) && text.at(i) != QLatin1Char('=') &&
               text.at(i) != QLatin1Char('>') && text.at(i) != QLatin1Char('/'))
            ++i;
        TagAttribute attribute;
        attribute.Name = text.mid(attrStart, i - attrStart).toUpper();
        if (attribute.Name.isEmpty()) {
            ++i; // a stray "=" or quote
            continue;
        }
        // A second index looks past white space for the "=", so "A = 1" is read as one attribute,
        // while in "NOWRAP ALIGN=left" the first name is left without a value.
        qsizetype j = i;
        while (j < n && isSpace(text.at(j)))
            ++j;
        if (j < n && text.at(j) == QLatin1Char('=')) {
            ++j;
            while (j < n && isSpace(text.at(j)))
                ++j;
            if (j >= n) return false;
            const QChar quote = text.at(j);
            if (quote == QLatin1Char('"') || quote == QLatin1Char('\'')) {
                // Inside quotes a ">" is part of the value and does not end the tag. Without the
                // closing quote the whole tag is rejected.
                const qsizetype close = text.indexOf(quote, j + 1);
                if (close < 0) return false;
                attribute.Value = DecodeEntities(text.mid(j + 1, close - j - 1));
                i = close + 1;
            } else {
                // A slash belongs to an unquoted value, so addresses stay whole; only white space
                // or ">" ends it.
                qsizetype k = j;
                while (k < n && !isSpace(text.at(k)) && text.at(k) != QLatin1Char('>'))
                    ++k;
                attribute.Value = DecodeEntities(text.mid(j, k - j));
                i = k;
            }
        } else {
            // Remembered so that NormalizedTag writes the bare name again, without an empty value.
            attribute.HasValue = false;
        }
        // Of attributes with the same name the first one counts.
        if (!tag.has(attribute.Name.toLatin1().constData()))
            tag.Attributes.append(std::move(attribute));
    }
}

// Puts names in upper case and values in double quotes, keeping the attributes' order: an opening
// font tag with color=red gets FONT COLOR="red". Escaping the decoded values makes the result read
// back to the same attributes.
QString NormalizedTag(const QString& name, const QVector<TagAttribute>& attributes) {
    QString out = QLatin1Char('<') + name.toUpper();
    for (const TagAttribute& a : attributes) {
        out += QLatin1Char(' ') + a.Name.toUpper();
        if (a.HasValue) out += QLatin1String("=\"") + escapeAttribute(a.Value) + QLatin1Char('"');
    }
    return out + QLatin1Char('>');
}

// Skips the first character unseen and reads name characters after it, so an end tag, whose second
// character is a slash, gives an empty name.
QString TagName(const QString& tag) {
    qsizetype i = 1;
    while (i < tag.size() && isNameChar(tag.at(i)))
        ++i;
    return tag.mid(1, i - 1).toUpper();
}

QString MarkupLabel(const QString& source) {
    // Has to be tested before the general "<!" case, which would label a comment with "!" alone. A
    // DOCTYPE declaration gets "!DOCTYPE" from that case.
    if (source.startsWith(QLatin1String("<!--"))) return QStringLiteral("!--");
    if (source.startsWith(QLatin1String("<!")) || source.startsWith(QLatin1String("<?")))
        return source.at(1) + TagName(QLatin1Char('<') + source.mid(2));
    const QString name = TagName(source);
    return name.isEmpty() ? QStringLiteral("?") : name;
}

// Parses the tag anew on each call. The result is empty when the string is no tag, when the
// attribute is absent and when its value is empty.
QString TagAttributeValue(const QString& tag, const char* name) {
    Tag parsed;
    qsizetype end = 0;
    if (!ReadTag(tag, 0, parsed, end)) return QString();
    return parsed.valueOf(name);
}

// ---- the look of a run ----

QStringList InlineTagsOf(const QTextCharFormat& format) {
    return format.property(InlineTags).toStringList();
}

QTextCharFormat FormatForTags(const QTextCharFormat& format, const QStringList& tags,
                              const QString& blockTag, const QFont& baseFont,
                              const QStringList& blockWrappers) {
    QTextCharFormat result = format;
    // The old look is cleared first, so that a tag no longer in the list leaves no trace;
    // properties outside the table are carried over from the given format.
    for (int property : kLookProperties)
        result.clearProperty(property);
    if (tags.isEmpty())
        result.clearProperty(InlineTags);
    else
        result.setProperty(InlineTags, tags);
    // A font set in pixels reports a point size of -1, and 10 stands in for it.
    const double base = baseFont.pointSizeF() > 0 ? baseFont.pointSizeF() : 10.0;
    Look look{result, base, base};
    // A heading changes the running size but not the base: with a base of 10, BIG in an H1 gives
    // 24, while FONT SIZE=3 there gives 10.
    if (const int level = headingLevel(blockTag)) {
        static const double factors[] = {2.0, 1.5, 1.17, 1.0, 0.83, 0.67};
        result.setFontWeight(QFont::Bold);
        look.setSize(base * factors[level - 1]);
    } else if (blockTag == QLatin1String("PRE")) {
        result.setFontFamilies({QStringLiteral("Monospace")});
        result.setFontStyleHint(QFont::TypeWriter);
        result.setFontFixedPitch(true);
    }
    // The containers' own look (a DIV's STYLE) comes first; the run's elements go over it.
    for (const QString& wrapper : blockWrappers)
        look.apply(wrapper);
    // Goes from the outermost tag to the innermost, which therefore has the last word.
    for (const QString& tag : tags)
        look.apply(tag);
    // With no size asked for, the property stays unset and the run follows the document's default
    // font.
    if (look.sizeSet) result.setFontPointSize(look.size);
    return result;
}

// Takes the block tag and the containers from the block's own format, so a run moved to another
// block can be given the look that fits there.
QTextCharFormat FormatInBlock(const QTextCharFormat& format, const QStringList& tags,
                              const QTextBlock& block, const QFont& baseFont) {
    const QTextBlockFormat blockFormat = block.blockFormat();
    return FormatForTags(format, tags, blockFormat.property(BlockTag).toString(), baseFont,
                         blockFormat.property(BlockWrappers).toStringList());
}

// ---- read-out ----

// The text without its line ends (CR LF), but for those inside markup kept as written (a
// tag, a comment, a script or style), where they may be all that parts two words.
static QString withoutLineEnds(const QString& html) {
    QString out;
    out.reserve(html.size());
    const qsizetype n = html.size();
    qsizetype i = 0;
    // Where the text since the last markup copied as it stands starts in out.
    qsizetype textFrom = 0;
    // Copies markup unchanged and moves textFrom behind it, so that a later LF cannot remove a CR
    // that belongs to the copied part.
    auto copyTo = [&](qsizetype to) {
        out += QStringView(html).sliced(i, to - i);
        i = to;
        textFrom = out.size();
    };
    while (i < n) {
        const QChar c = html.at(i);
        // A line end whose removal makes another ("\r\r\n\n") goes too, so that the rules
        // give a text they leave as it is.
        if (c == QLatin1Char('\n') && out.size() > textFrom && out.back() == QLatin1Char('\r')) {
            out.chop(1);
            ++i;
            continue;
        }
        if (c != QLatin1Char('<')) {
            out += c;
            ++i;
            continue;
        }
        if (QStringView(html).sliced(i).startsWith(QLatin1String("<!--"))) {
            const qsizetype close = html.indexOf(QLatin1String("-->"), i + 4);
            // A comment that is never closed runs to the end, so the rest is copied unchanged.
            copyTo(close < 0 ? n : close + 3);
            continue;
        }
        Tag tag;
        qsizetype end = 0;
        if (!ReadTag(html, i, tag, end)) {
            out += c;
            ++i;
            continue;
        }
        copyTo(end);
        // Only an opening tag can start raw content; copyTo has already moved i past the tag, so
        // the search below begins in its content.
        if (tag.Closing || tag.SelfClosing) continue;
        for (const char* raw : {"SCRIPT", "STYLE", "TEXTAREA", "XML", "TEMPLATE", "TITLE"}) {
            if (tag.Name != QLatin1String(raw)) continue;
            const qsizetype close =
                html.indexOf(QLatin1String("</") + tag.Name, i, Qt::CaseInsensitive);
            // Stops before the end tag, which the next round reads as an ordinary tag.
            copyTo(close < 0 ? n : close);
        }
    }
    return out;
}

QString ApplyReadOutRules(const QString& html) {
    // Line ends go first, since removing them can bring blanks to the edges, which are trimmed
    // next.
    QString out = withoutLineEnds(html);
    qsizetype first = 0;
    while (first < out.size() && out.at(first) == QLatin1Char(' '))
        ++first;
    qsizetype last = out.size();
    while (last > first && out.at(last - 1) == QLatin1Char(' '))
        --last;
    out = Strings::TrimTrailingBreaks(out.mid(first, last - first));
    const QLatin1String cellEnd("</TD>");
    for (qsizetype at = out.indexOf(cellEnd, 0, Qt::CaseInsensitive); at >= 0;
         at = out.indexOf(cellEnd, at + 1, Qt::CaseInsensitive)) {
        qsizetype start = at;
        while (start > 0 && isSpace(out.at(start - 1)))
            --start;
        if (start < at) {
            out.remove(start, at - start);
            // The end tag has moved to the left, and the search has to go on from its new place:
            // in "a", two blanks and the end tag, it moves from 3 to 1.
            at = start;
        }
    }
    return out;
}

// Tries the fragment marks first, then the content of BODY, and returns the input unchanged when
// it finds neither.
QString FragmentOf(const QString& html) {
    const QLatin1String startMark("<!--StartFragment-->");
    const QLatin1String endMark("<!--EndFragment-->");
    const qsizetype start = html.indexOf(startMark, 0, Qt::CaseInsensitive);
    if (start >= 0) {
        const qsizetype from = start + startMark.size();
        const qsizetype end = html.indexOf(endMark, from, Qt::CaseInsensitive);
        // A length of -1 takes everything to the end, for a start mark without an end mark.
        return html.mid(from, end < 0 ? -1 : end - from);
    }
    const qsizetype body = html.indexOf(QLatin1String("<body"), 0, Qt::CaseInsensitive);
    if (body < 0) return html;
    const qsizetype open = html.indexOf(QLatin1Char('>'), body);
    if (open < 0) return html;
    const qsizetype close = html.indexOf(QLatin1String("</body"), open, Qt::CaseInsensitive);
    return html.mid(open + 1, close < 0 ? -1 : close - open - 1);
}

} // namespace HtmlFragment
