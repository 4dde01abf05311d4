// Markup building and the HTML fragment tokenizers.
#include "XMLModule.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace XMLModule {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// Upper limit on the rows CountTags keeps; both of its lists stay within it.
constexpr int kMaxCountedTags = 99;

bool isControlOrBlank(QChar c) {
    // Code 32 and everything below it counts, so tab, CR, LF and the null character are blanks
    // here, while a no-break space (160) is not.
    return c.unicode() <= 32;
}

// Trim spaces (not other white space) at both ends, as the original's Trim does.
QString trimSpaces(const QString& text) {
    int first = 0;
    int last = text.size() - 1;
    while (first <= last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last >= first && text.at(last) == QLatin1Char(' '))
        --last;
    // For text made only of spaces, first has run past last, the length comes out as 0 and the
    // result is empty.
    return text.mid(first, last - first + 1);
}

// Appends the attribute text of name, value pairs; pairs with an empty value are left out.
void appendNonEmptyAttributes(QString& out, const std::optional<QStringList>& pairs) {
    if (!pairs) return;
    // Testing i + 1 drops an unpaired name at the end of the list instead of reading past it.
    for (int i = 0; i + 1 < pairs->size(); i += 2) {
        if (!pairs->at(i + 1).isEmpty()) AppendAttribute(out, pairs->at(i), pairs->at(i + 1));
    }
}

// Shared by both AppendAttribute overloads, so either string type of name is appended without a
// conversion. Only the value is encoded: a quote in it becomes an entity and cannot end the
// attribute early. The name goes out as given.
template <typename Name> void appendAttribute(QString& out, Name name, QStringView value) {
    out.append(QLatin1Char(' '));
    out.append(name);
    out.append(QLatin1String("=\""));
    AppendEncoded(out, value);
    out.append(QLatin1Char('"'));
}

void appendEndTag(QString& out, QStringView tag) {
    out.append(QLatin1String("</"));
    out.append(tag);
    out.append(QLatin1Char('>'));
}

// The value of one digit, or -1 for any other character, which is how readCharRef finds the end of
// the number. Letters count only in hex, so "b" gives 11 there and -1 in decimal.
int digitValue(char16_t c, bool hex) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (hex && c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (hex && c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// A well-formed reference at `at` ("&#937;" or "&#x3A9;"): the code it names and the
// position after its ";". Code 0 when the text there is not one or names no character.
struct CharRef {
    // 0 doubles as the "no reference" mark, so "&#0;" is treated like malformed text and stays as
    // it was written.
    char32_t code = 0;
    qsizetype end = 0;
};

// Expects "&#" at the given position and starts reading behind it. For "&#937;" the code grows 9,
// 93, 937, and end is the position just after the semicolon.
CharRef readCharRef(const QString& text, qsizetype at) {
    qsizetype i = at + 2;
    const bool hex = i < text.size() && (text.at(i) == u'x' || text.at(i) == u'X');
    if (hex) ++i;
    const qsizetype first = i;
    char32_t code = 0;
    for (; i < text.size(); ++i) {
        const int digit = digitValue(text.at(i).unicode(), hex);
        if (digit < 0) break;
        code = code * (hex ? 16 : 10) + char32_t(digit);
        // Checked after each digit, not at the end: the code is at most 0x10FFFF before the next
        // multiplication, so even a very long run of digits cannot overflow 32 bits.
        if (code > 0x10FFFF) return {};
    }
    // Refuses a reference with no digits, one cut off by the end of the text, and one whose digits
    // are not followed directly by a semicolon.
    if (i == first || i >= text.size() || text.at(i) != u';') return {};
    return {code, i + 1};
}

// Codes above 0xFFFF need two UTF-16 units: 0x1F600 is appended as 0xD83D and 0xDE00.
void appendCodePoint(QString& out, char32_t code) {
    if (QChar::requiresSurrogates(code)) {
        out += QChar(QChar::highSurrogate(code));
        out += QChar(QChar::lowSurrogate(code));
    } else {
        // A lone surrogate half was written as a reference of its own: it reads back as
        // that half.
        out += QChar(char16_t(code));
    }
}

void appendEndTag(QString& out, QLatin1String tag) {
    out.append(QLatin1String("</"));
    out.append(tag);
    out.append(QLatin1Char('>'));
}

} // namespace

// Copies the stretches between special characters whole instead of one character at a time. run is
// the start of the part not yet copied: for "a<b", the "<" at 1 flushes "a", appends "&lt;" and
// sets run to 2, and the last line adds "b".
void AppendEncoded(QString& out, QStringView text) {
    const char16_t* const chars = text.utf16();
    const qsizetype size = text.size();
    qsizetype run = 0;
    for (qsizetype i = 0; i < size; ++i) {
#if defined(__SSE2__)
        // Most text has none of the four: pass over it eight characters at a time.
        const __m128i amp = _mm_set1_epi16(u'&');
        const __m128i quote = _mm_set1_epi16(u'"');
        const __m128i lt = _mm_set1_epi16(u'<');
        const __m128i gt = _mm_set1_epi16(u'>');
        while (size - i >= 8) {
            // The unaligned load is needed because chars + i can lie at any even address.
            const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + i));
            const __m128i hits = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi16(eight, amp), _mm_cmpeq_epi16(eight, quote)),
                _mm_or_si128(_mm_cmpeq_epi16(eight, lt), _mm_cmpeq_epi16(eight, gt)));
            // One of the eight is special, but not necessarily the first. The switch below looks
            // at a single character, then the next round tries eight again from there.
            if (_mm_movemask_epi8(hits) != 0) break;
            i += 8;
        }
        // Steps of eight can land exactly on the end, where chars[i] would lie outside the view.
        if (i == size) break;
#endif
        QLatin1String entity;
        switch (chars[i]) {
        case u'&':
            entity = QLatin1String("&amp;");
            break;
        case u'"':
            entity = QLatin1String("&quot;");
            break;
        case u'<':
            entity = QLatin1String("&lt;");
            break;
        case u'>':
            entity = QLatin1String("&gt;");
            break;
        default:
            // An ordinary character is not copied yet; it stays in the pending run.
            continue;
        }
        out.append(text.sliced(run, i - run));
        out.append(entity);
        run = i + 1;
    }
    out.append(text.sliced(run));
}

QString XMLEncode(const QString& text) {
    if (text.isEmpty()) return text;
    QString out;
    // Leaves an eighth of the length spare for entities; text with more of them simply makes the
    // string grow.
    out.reserve(text.size() + text.size() / 8);
    AppendEncoded(out, text);
    return out;
}

// Replaces only numeric references; named entities are left for XMLDecode. Text without "&#" is
// returned without building a new string.
QString DecodeCharRefs(const QString& text) {
    qsizetype at = text.indexOf(QLatin1String("&#"));
    if (at < 0) return text;
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    while (at >= 0) {
        const CharRef ref = readCharRef(text, at);
        if (ref.code == 0) {
            // Not a usable reference: from stays put, so these characters are copied with the next
            // stretch, and the search resumes one character further on.
            at = text.indexOf(QLatin1String("&#"), at + 1);
            continue;
        }
        out += QStringView(text).sliced(from, at - from);
        appendCodePoint(out, ref.code);
        from = ref.end;
        at = text.indexOf(QLatin1String("&#"), from);
    }
    out += QStringView(text).sliced(from);
    return out;
}

QString XMLDecode(const QString& text) {
    if (text.isEmpty() || !text.contains(QLatin1Char('&'))) return text;
    // "&amp;" goes last, so "&amp;lt;" reads back as the text "&lt;" and "&amp;#937;" as
    // the text "&#937;".
    QString out = DecodeCharRefs(text);
    out.replace(QLatin1String("&quot;"), QLatin1String("\""));
    out.replace(QLatin1String("&lt;"), QLatin1String("<"));
    out.replace(QLatin1String("&gt;"), QLatin1String(">"));
    out.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return out;
}

void AppendAttribute(QString& out, QStringView name, QStringView value) {
    appendAttribute(out, name, value);
}

void AppendAttribute(QString& out, QLatin1String name, QStringView value) {
    appendAttribute(out, name, value);
}

QString XMLAttribute(const QString& name, const QString& value) {
    QString out;
    // The 4 covers the leading blank, the equals sign and the two quotes.
    out.reserve(name.size() + value.size() + 4);
    AppendAttribute(out, name, value);
    return out;
}

// Unlike the attribute lists of AppendElement, a pair with an empty value is written here, as
// name="".
QString XMLAttributes(const QStringList& pairs, bool upperNames) {
    QString out;
    for (int i = 0; i + 1 < pairs.size(); i += 2)
        AppendAttribute(out, upperNames ? pairs.at(i).toUpper() : pairs.at(i), pairs.at(i + 1));
    return out;
}

void AppendElement(QString& out, QStringView tag, QStringView content,
                   const std::optional<QStringList>& attributes,
                   const std::optional<QStringList>& moreAttributes, bool closeTag, bool newLine,
                   bool selfCloseWhenEmpty) {
    // An absent attribute list and an empty one differ: without content, the first writes nothing
    // at all, while the second still writes the element. moreAttributes alone does not bring an
    // empty element out.
    if (content.isEmpty() && !attributes) return;
    out.append(QLatin1Char('<'));
    out.append(tag);
    appendNonEmptyAttributes(out, attributes);
    appendNonEmptyAttributes(out, moreAttributes);
    if (!content.isEmpty() || !selfCloseWhenEmpty) {
        out.append(QLatin1Char('>'));
        // The content goes in as it stands, so nested markup survives; plain text must be encoded
        // by the caller beforehand.
        out.append(content);
        if (closeTag) appendEndTag(out, tag);
    } else {
        out.append(QLatin1String(" />"));
    }
    if (newLine) out.append(kCrLf);
}

QString XMLElement(const QString& tag, const QString& content,
                   const std::optional<QStringList>& attributes,
                   const std::optional<QStringList>& moreAttributes, bool closeTag, bool newLine,
                   bool selfCloseWhenEmpty) {
    QString out;
    // Repeats the test of AppendElement so that nothing is reserved for an element that will not
    // be written.
    if (content.isEmpty() && !attributes) return out;
    out.reserve(2 * tag.size() + content.size() + 16);
    AppendElement(out, tag, content, attributes, moreAttributes, closeTag, newLine,
                  selfCloseWhenEmpty);
    return out;
}

void AppendNumber(QString& out, qint64 n) {
    // Digits are filled in from the back, since the remainder yields the lowest one first. The
    // longest result, the smallest qint64, takes 20 characters with its sign.
    char digits[24];
    char* const end = digits + sizeof digits;
    char* at = end;
    const bool negative = n < 0;
    // Negating in unsigned arithmetic gives the right magnitude even for the smallest qint64,
    // whose positive counterpart does not fit in qint64.
    quint64 rest = negative ? 0 - quint64(n) : quint64(n);
    // The test comes last so that 0 still produces one digit.
    do {
        *--at = char('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (negative) *--at = '-';
    out.append(QLatin1String(at, end - at));
}

// Unlike AppendElement, it writes the element even when content and attributes are empty, and ends
// it with a full end tag and a line break.
void AppendElementWith(QString& out, QLatin1String tag, QStringView content, const Attribute* first,
                       const Attribute* last, Body body) {
    out.append(QLatin1Char('<'));
    out.append(tag);
    for (const Attribute* a = first; a != last; ++a) {
        // Numbers are written even when 0; only text attributes are dropped when empty.
        if (a->isNumber) {
            out.append(QLatin1Char(' '));
            out.append(a->name);
            out.append(QLatin1String("=\""));
            AppendNumber(out, a->number);
            out.append(QLatin1Char('"'));
        } else if (!a->value.isEmpty()) {
            AppendAttribute(out, a->name, a->value);
        }
    }
    out.append(QLatin1Char('>'));
    if (body == Body::Encode)
        AppendEncoded(out, content);
    else
        out.append(content);
    appendEndTag(out, tag);
    out.append(kCrLf);
}

void AppendElementWith(QString& out, QLatin1String tag, QStringView content,
                       std::initializer_list<Attribute> attributes, Body body) {
    AppendElementWith(out, tag, content, attributes.begin(), attributes.end(), body);
}

// The values are inserted without encoding, so they may carry markup of their own.
QString XMLTagList(const QStringList& pairs) {
    QString out;
    for (int i = 0; i + 1 < pairs.size(); i += 2) {
        const QString name = pairs.at(i).toUpper();
        out += QLatin1Char('<') + name + QLatin1Char('>') + pairs.at(i + 1) + QLatin1String("</") +
               name + QLatin1Char('>') + kCrLf;
    }
    return out;
}

// Cuts the next piece off the front of text and returns true when it is a tag. "a<b>c" gives "a"
// (false), "<b>" (true), then "c" (false). False therefore does not mean the end: a caller has to
// look at whether text is empty.
bool NextHTMLToken(QString& text, QString& token, bool trimLeading) {
    if (trimLeading && text.startsWith(QLatin1Char(' '))) text = trimSpaces(text);

    const int lt = text.indexOf(QLatin1Char('<'));
    if (lt < 0) {
        token = text;
        text.clear();
        return false;
    }
    if (lt > 0) {
        token = text.left(lt);
        text.remove(0, lt); // cutting at the front moves the start, the rest is not copied
        return false;
    }
    const int gt = text.indexOf(QLatin1Char('>'));
    // A tag that is never closed takes all the remaining text and is still reported as a tag.
    if (gt < 0) {
        token = text;
        text.clear();
        return true;
    }
    token = text.left(gt + 1);
    text.remove(0, gt + 1);
    return true;
}

// Takes one item off the front of tagText per call, the tag's own name first. With <a href="x">
// the calls give "a" without a value, then "href" with "x", and then an empty name for the
// leftover ">".
void NextTagAttribute(QString& tagText, QString& name, QString& value) {
    if (tagText.endsWith(QLatin1Char('/'))) tagText.chop(1);
    name.clear();
    value.clear();
    if (tagText.isEmpty()) return;

    int start = 0;
    while (start < tagText.size() &&
           (isControlOrBlank(tagText.at(start)) || tagText.at(start) == QLatin1Char('<')))
        ++start;

    const int size = tagText.size();
    int i = start;
    while (i < size) {
        const QChar c = tagText.at(i);
        if (c == QLatin1Char('=')) break;
        if (c == QLatin1Char(' ') || c == QLatin1Char('>')) {
            name = tagText.mid(start, i - start);
            // The blank or ">" that ended the name is removed with it, so the next call starts on
            // the following item.
            tagText.remove(0, i + 1);
            return;
        }
        ++i;
    }
    if (i >= size) {
        name = tagText.mid(start);
        tagText.clear();
        return;
    }

    name = tagText.mid(start, i - start);
    const int valueStart = i + 1;
    if (valueStart < size && tagText.at(valueStart) == QLatin1Char('"')) {
        const int close = tagText.indexOf(QLatin1Char('"'), valueStart + 1);
        if (close < 0) {
            // Without a closing quote, everything left becomes the value and the tag is used up.
            value = tagText.mid(valueStart + 1);
            tagText.clear();
            return;
        }
        // Only a value in closed quotes is decoded; the other forms come back as written.
        value = XMLDecode(tagText.mid(valueStart + 1, close - valueStart - 1));
        tagText.remove(0, close + 1);
        return;
    }
    for (int j = valueStart; j < size; ++j) {
        const QChar c = tagText.at(j);
        if (isControlOrBlank(c) || c == QLatin1Char('>')) {
            value = tagText.mid(valueStart, j - valueStart);
            tagText.remove(0, j + 1);
            return;
        }
    }
    value = tagText.mid(valueStart);
    tagText.clear();
}

// Counts start and end tags together under one name, so "<b>x</b>" adds 2 to B. Names already in
// the list are kept and counted from 0; others are added in upper case as they turn up.
void CountTags(const QString& html, QStringList& names, QList<int>& counts,
               const QStringList& ignoreList) {
    if (names.size() > kMaxCountedTags) names.resize(kMaxCountedTags);
    // Makes counts as long as names as well as clearing it, since both are indexed by the same
    // row.
    counts.fill(0, names.size());

    int from = 0;
    while (true) {
        const int lt = html.indexOf(QLatin1Char('<'), from);
        if (lt < 0) break;
        const int gt = html.indexOf(QLatin1Char('>'), lt + 1);
        if (gt < 0) break;
        from = gt + 1;

        QString span = html.mid(lt, gt - lt + 1);
        QString name;
        QString value;
        NextTagAttribute(span, name, value);
        // The name keeps its slash in "</b>" and in "<br/>", where no blank separates it; both
        // must go for the forms to share a row.
        if (name.startsWith(QLatin1Char('/')))
            name.remove(0, 1);
        else if (name.endsWith(QLatin1Char('/')))
            name.chop(1);
        name = name.toUpper();

        // Ignored names are skipped before the lookup, so one that the caller also put in names
        // stays at 0.
        if (ignoreList.contains(name, Qt::CaseInsensitive)) continue;
        int found = -1;
        for (int r = 0; r < names.size() && found < 0; ++r) {
            if (names.at(r).compare(name, Qt::CaseInsensitive) == 0) found = r;
        }
        if (found >= 0)
            ++counts[found];
        else if (names.size() < kMaxCountedTags) {
            // Both lists grow together to keep their rows matched. Once the limit is reached new
            // names are passed over, while known ones go on counting.
            names.append(name);
            counts.append(1);
        }
    }
}

} // namespace XMLModule
