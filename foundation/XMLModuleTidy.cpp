// The HTML-to-XHTML normaliser: page texts are edited as loose HTML, the player XML and the
// e-book pages must carry well-formed markup. Three passes: every tag rewritten in one
// form, the nesting checked and the editor's usual slips repaired, then characters and
// entities made numeric references.
#include "foundation/XMLModule.h"

#include "foundation/CStatusLog.h"
#include "foundation/StatusLogForm.h"
#include "foundation/Strings.h"
#include "uitext/LanguageOA.h"

#include <QHash>
#include <QVector>

#include <cstring>
#include <utility>

namespace XMLModule {

namespace {

// One process-wide set of hooks, built on first use, so it exists no matter how early
// SetTidyMediaHooks runs. The rewriter and HTMLToXHTML read it at the moment they need it; a hook
// nobody installed is an empty std::function and has to be tested before it is called.
TidyMediaHooks& mediaHooks() {
    static TidyMediaHooks hooks;
    return hooks;
}

// ---- entities ------------------------------------------------------------------------------

struct NamedEntity {
    const char* name;
    // One UTF-16 unit is enough because no code in the table lies above 0xFFFF. No entry has code
    // 0, which leaves 0 free as the "unknown name" answer of entityCode.
    char16_t code;
};

// The named character references of HTML 4, and XML's "apos".
const NamedEntity kEntities[] = {
    {"quot", 34},     {"amp", 38},      {"apos", 39},      {"lt", 60},        {"gt", 62},
    {"nbsp", 160},    {"iexcl", 161},   {"cent", 162},     {"pound", 163},    {"curren", 164},
    {"yen", 165},     {"brvbar", 166},  {"sect", 167},     {"uml", 168},      {"copy", 169},
    {"ordf", 170},    {"laquo", 171},   {"not", 172},      {"shy", 173},      {"reg", 174},
    {"macr", 175},    {"deg", 176},     {"plusmn", 177},   {"sup2", 178},     {"sup3", 179},
    {"acute", 180},   {"micro", 181},   {"para", 182},     {"middot", 183},   {"cedil", 184},
    {"sup1", 185},    {"ordm", 186},    {"raquo", 187},    {"frac14", 188},   {"frac12", 189},
    {"frac34", 190},  {"iquest", 191},  {"Agrave", 192},   {"Aacute", 193},   {"Acirc", 194},
    {"Atilde", 195},  {"Auml", 196},    {"Aring", 197},    {"AElig", 198},    {"Ccedil", 199},
    {"Egrave", 200},  {"Eacute", 201},  {"Ecirc", 202},    {"Euml", 203},     {"Igrave", 204},
    {"Iacute", 205},  {"Icirc", 206},   {"Iuml", 207},     {"ETH", 208},      {"Ntilde", 209},
    {"Ograve", 210},  {"Oacute", 211},  {"Ocirc", 212},    {"Otilde", 213},   {"Ouml", 214},
    {"times", 215},   {"Oslash", 216},  {"Ugrave", 217},   {"Uacute", 218},   {"Ucirc", 219},
    {"Uuml", 220},    {"Yacute", 221},  {"THORN", 222},    {"szlig", 223},    {"agrave", 224},
    {"aacute", 225},  {"acirc", 226},   {"atilde", 227},   {"auml", 228},     {"aring", 229},
    {"aelig", 230},   {"ccedil", 231},  {"egrave", 232},   {"eacute", 233},   {"ecirc", 234},
    {"euml", 235},    {"igrave", 236},  {"iacute", 237},   {"icirc", 238},    {"iuml", 239},
    {"eth", 240},     {"ntilde", 241},  {"ograve", 242},   {"oacute", 243},   {"ocirc", 244},
    {"otilde", 245},  {"ouml", 246},    {"divide", 247},   {"oslash", 248},   {"ugrave", 249},
    {"uacute", 250},  {"ucirc", 251},   {"uuml", 252},     {"yacute", 253},   {"thorn", 254},
    {"yuml", 255},    {"OElig", 338},   {"oelig", 339},    {"Scaron", 352},   {"scaron", 353},
    {"Yuml", 376},    {"fnof", 402},    {"circ", 710},     {"tilde", 732},    {"Alpha", 913},
    {"Beta", 914},    {"Gamma", 915},   {"Delta", 916},    {"Epsilon", 917},  {"Zeta", 918},
    {"Eta", 919},     {"Theta", 920},   {"Iota", 921},     {"Kappa", 922},    {"Lambda", 923},
    {"Mu", 924},      {"Nu", 925},      {"Xi", 926},       {"Omicron", 927},  {"Pi", 928},
    {"Rho", 929},     {"Sigma", 931},   {"Tau", 932},      {"Upsilon", 933},  {"Phi", 934},
    {"Chi", 935},     {"Psi", 936},     {"Omega", 937},    {"alpha", 945},    {"beta", 946},
    {"gamma", 947},   {"delta", 948},   {"epsilon", 949},  {"zeta", 950},     {"eta", 951},
    {"theta", 952},   {"iota", 953},    {"kappa", 954},    {"lambda", 955},   {"mu", 956},
    {"nu", 957},      {"xi", 958},      {"omicron", 959},  {"pi", 960},       {"rho", 961},
    {"sigmaf", 962},  {"sigma", 963},   {"tau", 964},      {"upsilon", 965},  {"phi", 966},
    {"chi", 967},     {"psi", 968},     {"omega", 969},    {"thetasym", 977}, {"upsih", 978},
    {"piv", 982},     {"ensp", 8194},   {"emsp", 8195},    {"thinsp", 8201},  {"zwnj", 8204},
    {"zwj", 8205},    {"lrm", 8206},    {"rlm", 8207},     {"ndash", 8211},   {"mdash", 8212},
    {"lsquo", 8216},  {"rsquo", 8217},  {"sbquo", 8218},   {"ldquo", 8220},   {"rdquo", 8221},
    {"bdquo", 8222},  {"dagger", 8224}, {"Dagger", 8225},  {"bull", 8226},    {"hellip", 8230},
    {"permil", 8240}, {"prime", 8242},  {"Prime", 8243},   {"lsaquo", 8249},  {"rsaquo", 8250},
    {"oline", 8254},  {"frasl", 8260},  {"euro", 8364},    {"image", 8465},   {"weierp", 8472},
    {"real", 8476},   {"trade", 8482},  {"alefsym", 8501}, {"larr", 8592},    {"uarr", 8593},
    {"rarr", 8594},   {"darr", 8595},   {"harr", 8596},    {"crarr", 8629},   {"lArr", 8656},
    {"uArr", 8657},   {"rArr", 8658},   {"dArr", 8659},    {"hArr", 8660},    {"forall", 8704},
    {"part", 8706},   {"exist", 8707},  {"empty", 8709},   {"nabla", 8711},   {"isin", 8712},
    {"notin", 8713},  {"ni", 8715},     {"prod", 8719},    {"sum", 8721},     {"minus", 8722},
    {"lowast", 8727}, {"radic", 8730},  {"prop", 8733},    {"infin", 8734},   {"ang", 8736},
    {"and", 8743},    {"or", 8744},     {"cap", 8745},     {"cup", 8746},     {"int", 8747},
    {"there4", 8756}, {"sim", 8764},    {"cong", 8773},    {"asymp", 8776},   {"ne", 8800},
    {"equiv", 8801},  {"le", 8804},     {"ge", 8805},      {"sub", 8834},     {"sup", 8835},
    {"nsub", 8836},   {"sube", 8838},   {"supe", 8839},    {"oplus", 8853},   {"otimes", 8855},
    {"perp", 8869},   {"sdot", 8901},   {"lceil", 8968},   {"rceil", 8969},   {"lfloor", 8970},
    {"rfloor", 8971}, {"lang", 9001},   {"rang", 9002},    {"loz", 9674},     {"spades", 9824},
    {"clubs", 9827},  {"hearts", 9829}, {"diams", 9830},
};

// The code of a named reference: the name as written, else the first name that matches
// it ignoring case ("&NBSP;"); 0 when HTML knows no such name.
char16_t entityCode(QStringView name) {
    struct Tables {
        QHash<QString, char16_t> exact;
        QHash<QString, char16_t> folded;
    };
    // Filled once, on the first lookup, and constant afterwards; later calls cost two hash lookups
    // at most.
    static const Tables tables = [] {
        Tables t;
        for (const NamedEntity& e : kEntities) {
            const QString name = QLatin1String(e.name);
            t.exact.insert(name, e.code);
            // The first spelling in table order wins the folded key. "&AGRAVE;" matches no exact
            // name and gets 192, since "Agrave" stands before "agrave"; reordering the table can
            // change such results.
            if (!t.folded.contains(name.toLower())) t.folded.insert(name.toLower(), e.code);
        }
        return t;
    }();
    const QString key = name.toString();
    // The exact spelling has to be tried first, because case carries meaning here: "Eacute" is 201
    // and "eacute" is 233, yet both fold to the same key.
    if (const auto it = tables.exact.constFind(key); it != tables.exact.constEnd()) return *it;
    return tables.folded.value(key.toLower(), 0);
}

// The character range of XML 1.0. It leaves out NUL and the other control characters below 0x20
// except tab, LF and CR, the surrogates, and U+FFFE and U+FFFF.
bool isXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// ASCII alone on purpose: QChar::isLetter would also accept accented and non-Latin letters, which
// the name checks built on this must refuse.
bool isAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// A reference that starts at text[at] ("&"): its length and the character it stands for.
// XML's five keep their names (xmlName set); 0 length when the "&" starts no reference.
struct Reference {
    // Counted from the "&" through the ";", so a caller skips the whole reference by adding it to
    // the position of the "&".
    int length = 0;
    char32_t code = 0;
    bool xmlName = false;
};

// Expects text[at] to be "&". For "&#233;" at 0 the digits start at 2 and end at the ";" at 5,
// giving length 6 and code 233. A reference without its closing ";" is refused, though browsers
// accept some of those. encodeCharacters and decodeValue both rely on length 0 to treat the "&" as
// plain text.
Reference readReference(QStringView text, qsizetype at) {
    Reference ref;
    const qsizetype size = text.size();
    qsizetype i = at + 1;
    if (i < size && text[i] == u'#') {
        ++i;
        const bool hex = i < size && (text[i] == u'x' || text[i] == u'X');
        if (hex) ++i;
        const qsizetype digits = i;
        char32_t code = 0;
        // At most eight digits are read, so code cannot overflow: eight hex digits just fill 32
        // bits, and eight decimal ones stay below that. A ninth digit stands where the ";" must be
        // and makes the reference invalid.
        for (; i < size && i - digits < 8; ++i) {
            const char16_t c = text[i].unicode();
            int value = -1;
            if (c >= u'0' && c <= u'9')
                value = c - u'0';
            else if (hex && c >= u'a' && c <= u'f')
                value = c - u'a' + 10;
            else if (hex && c >= u'A' && c <= u'F')
                value = c - u'A' + 10;
            if (value < 0) break;
            code = code * (hex ? 16 : 10) + char32_t(value);
        }
        // Refuses "&#;", a missing ";" and numbers that name no XML character, such as "&#0;" or
        // "&#xD800;". Letting those through would put a reference into the output that an XML
        // parser rejects.
        if (i == digits || i >= size || text[i] != u';' || !isXmlChar(code)) return ref;
        ref.length = int(i + 1 - at);
        ref.code = code;
        return ref;
    }
    const qsizetype nameStart = i;
    // The limit of ten keeps a lone "&" in running text from being scanned far ahead; the longest
    // name in the table has eight characters.
    while (i < size && i - nameStart < 10 && (isAsciiLetter(text[i]) || isAsciiDigit(text[i])))
        ++i;
    if (i == nameStart || i >= size || text[i] != u';' || !isAsciiLetter(text[nameStart]))
        return ref;
    const QStringView name = text.sliced(nameStart, i - nameStart);
    static const QStringList xmlNames = {QStringLiteral("amp"), QStringLiteral("lt"),
                                         QStringLiteral("gt"), QStringLiteral("quot"),
                                         QStringLiteral("apos")};
    // Compared with case, since XML knows these names in lower case only. "&AMP;" is still found
    // by entityCode as 38 but is not marked, so encodeCharacters writes it as "&#38;".
    ref.xmlName = xmlNames.contains(name.toString());
    ref.code = entityCode(name);
    if (ref.code == 0) return ref;
    ref.length = int(i + 1 - at);
    return ref;
}

// Writes the decimal form, which XML reads without any entity declaration.
void appendReference(QString& out, char32_t code) {
    out += QLatin1String("&#");
    AppendNumber(out, qint64(code));
    out += QLatin1Char(';');
}

// Goes through fromUcs4 because a code above 0xFFFF needs two UTF-16 units.
void appendCodePoint(QString& out, char32_t code) {
    out += QString::fromUcs4(&code, 1);
}

// An attribute value as written, its references decoded, so that writing it again escaped
// keeps what the author meant ("caf&#233;" stays "café", "&amp;lt;" stays "&lt;").
QString decodeValue(QStringView raw) {
    if (!raw.contains(u'&')) return raw.toString();
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] == u'&') {
            const Reference ref = readReference(raw, i);
            if (ref.length > 0) {
                // The decoded character goes to the output and is not scanned again, so one level
                // of escaping is removed and no more. In "&amp;lt;" the reference has length 5, i
                // moves from 0 to 4, the loop steps to the "l", and the rest is copied as it
                // stands.
                appendCodePoint(out, ref.code);
                i += ref.length - 1;
                continue;
            }
        }
        out += raw[i];
    }
    return out;
}

// ---- phase 1: tags in one form -------------------------------------------------------------

bool isNameStart(QChar c) {
    return isAsciiLetter(c) || c == u'_';
}

// Digits, "-" and "." are allowed inside a name but not at its start, which isNameStart checks.
bool isNameChar(QChar c) {
    return isAsciiLetter(c) || isAsciiDigit(c) || c == u'_' || c == u'-' || c == u'.';
}

// A name XML accepts without a namespace: "o:p" from pasted documents is not one.
bool isPlainName(QStringView name) {
    // Narrower than XML itself, which also permits many letters beyond ASCII. The rewriter drops
    // attributes that fail this test, while a tag that fails it is either removed as namespaced or
    // kept as text.
    if (name.isEmpty() || !isNameStart(name[0])) return false;
    for (QChar c : name)
        if (!isNameChar(c)) return false;
    return true;
}

// Takes in the control characters as well as the space, so line breaks and tabs inside a tag
// separate attributes. The no-break space (160) is not blank here.
bool isBlank(QChar c) {
    return c.unicode() <= 32;
}

struct TagAttribute {
    QString name;
    QString value;
};

// The inner text of one tag read as a name and its attributes: values quoted with double
// or single quotes or bare; a name without a value gets "".
struct ParsedTag {
    QString name; // with a leading "/" for a closing tag
    QVector<TagAttribute> attributes;
    // Set by a "/" at the very end of the tag, blanks after it ignored; rewriteTag then keeps the
    // element closed whatever its name is.
    bool selfClosed = false;
};

// Takes the text between "<" and ">" without either. The closing slash is cut off first by moving
// end back, so a bare value in front of it does not swallow it: IMG SRC=a.gif/ gives the value
// "a.gif" and selfClosed. Repeated names are all returned; rewriteTag decides which one counts.
ParsedTag parseTag(QStringView inner) {
    ParsedTag tag;
    qsizetype end = inner.size();
    while (end > 0 && isBlank(inner[end - 1]))
        --end;
    if (end > 0 && inner[end - 1] == u'/') {
        tag.selfClosed = true;
        --end;
    }
    qsizetype i = 0;
    while (i < end && isBlank(inner[i]))
        ++i;
    const qsizetype nameStart = i;
    // The name runs to the first blank, so the "/" of a closing tag stays part of it, which is how
    // callers tell the two kinds apart.
    while (i < end && !isBlank(inner[i]))
        ++i;
    tag.name = inner.sliced(nameStart, i - nameStart).toString();
    while (i < end) {
        while (i < end && isBlank(inner[i]))
            ++i;
        if (i >= end) break;
        const qsizetype start = i;
        while (i < end && !isBlank(inner[i]) && inner[i] != u'=')
            ++i;
        TagAttribute attribute;
        attribute.name = inner.sliced(start, i - start).toString();
        // A separate index looks past blanks for the "=", so that "WIDTH = 3" is one attribute. In
        // "NOWRAP WIDTH=3" it meets the "W" instead, i stays behind NOWRAP, and that name is kept
        // with an empty value.
        qsizetype j = i;
        while (j < end && isBlank(inner[j]))
            ++j;
        if (j < end && inner[j] == u'=') {
            i = j + 1;
            while (i < end && isBlank(inner[i]))
                ++i;
            if (i < end && (inner[i] == u'"' || inner[i] == u'\'')) {
                const QChar quote = inner[i];
                qsizetype close = inner.indexOf(quote, i + 1);
                // A quote that is never closed takes everything up to the end of the tag. tagEnd
                // can hand over such a tag when it falls back to the first ">".
                if (close < 0 || close > end) close = end;
                attribute.value = decodeValue(inner.sliced(i + 1, close - i - 1));
                // With an unclosed quote close equals end, and stepping past it would leave the
                // range the outer loop works in.
                i = std::min(close + 1, end);
            } else {
                const qsizetype valueStart = i;
                while (i < end && !isBlank(inner[i]))
                    ++i;
                attribute.value = decodeValue(inner.sliced(valueStart, i - valueStart));
            }
        }
        if (attribute.name.isEmpty()) {
            ++i; // a stray "=" or quote
            continue;
        }
        tag.attributes.append(std::move(attribute));
    }
    return tag;
}

// Full Unicode case mapping, harmless here because the names that reach the output have passed
// isPlainName and are ASCII.
QString inCase(const QString& name, bool upper) {
    return upper ? name.toUpper() : name.toLower();
}

bool oneOf(QStringView name, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Appends an ASCII name in the case asked for.
void appendInCase(QString& out, QStringView name, bool upper) {
    // Remembers where the new name begins, so the text already in out keeps its case. The pointer
    // is taken after the append, which may move the buffer. A leading "/" is no letter and passes
    // unchanged.
    const qsizetype start = out.size();
    out.append(name);
    QChar* c = out.data() + start;
    for (QChar* const end = out.data() + out.size(); c != end; ++c) {
        const char16_t u = c->unicode();
        if (upper && u >= u'a' && u <= u'z') *c = QChar(u - 32);
        if (!upper && u >= u'A' && u <= u'Z') *c = QChar(u + 32);
    }
}

// An address the exported lesson does not hold as a file: a web address, "data:" and
// the like keep their SRC. A drive letter ("C:") is not a scheme.
bool isAddressWithScheme(const QString& value) {
    if (value.startsWith(QLatin1String("//"))) return true;
    const qsizetype colon = value.indexOf(QLatin1Char(':'));
    // Covers both no colon at all (-1) and a single letter before it, as in "C:\a.gif". With
    // "data:" the colon is at 4 and the letters before it are checked below; a "/" or blank before
    // the colon makes the value a plain path.
    if (colon < 2) return false;
    if (!isAsciiLetter(value[0])) return false;
    for (qsizetype i = 1; i < colon; ++i) {
        const QChar c = value[i];
        if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != u'+' && c != u'-' && c != u'.')
            return false;
    }
    return true;
}

// The ">" that ends the tag opened by the "<" at lt; -1 when that "<" opens no tag. A "<" or
// ">" inside a quoted attribute value belongs to the value (TITLE='a<b'). When quoting
// gives no tag, for a quote never closed or a "<" outside quotes, the tag ends at the first
// ">", and a "<" before it makes the first "<" text.
qsizetype tagEnd(const QString& text, qsizetype lt) {
    const qsizetype size = text.size();
    // True from an "=" until the next character that is not blank. A quote opens a value only in
    // this state, so an apostrophe elsewhere in a tag does not start a search for its partner.
    bool afterEquals = false;
    for (qsizetype i = lt + 1; i < size; ++i) {
        const QChar c = text[i];
        if (c == u'>') return i;
        if (c == u'<') break;
        if ((c == u'"' || c == u'\'') && afterEquals) {
            const qsizetype close = text.indexOf(c, i + 1);
            if (close < 0) break;
            // Jumps onto the closing quote, and the loop goes on behind it; a "<" or ">" in
            // between is never looked at.
            i = close;
            afterEquals = false;
        } else if (c == u'=') {
            afterEquals = true;
        } else if (!isBlank(c)) {
            afterEquals = false;
        }
    }
    // In "a < b" followed by a B tag, the scan from the first "<" stops at the second one. The
    // stretch to the first ">" then holds a "<", so the answer is -1: the first "<" becomes text
    // and the second gets its own call.
    const qsizetype gt = text.indexOf(QLatin1Char('>'), lt + 1);
    if (gt < 0 || QStringView(text).sliced(lt + 1, gt - lt - 1).contains(u'<')) return -1;
    return gt;
}

// A "file:" address names a file on this disk like a path does: it is a medium of the book
// only when it lies inside the book's folder, and is rewritten like any other.
bool isFileAddress(const QString& value) {
    // Needed because isAddressWithScheme accepts "file:" as a scheme, which alone would leave such
    // a SRC unmapped.
    return value.startsWith(QLatin1String("file:"), Qt::CaseInsensitive);
}

class Rewriter {
public:
    Rewriter(const QString& text, bool upper, bool addLocation)
        : m_text(text), m_upper(upper), m_addLocation(addLocation) {}

    QString run();

private:
    bool isEmptyElement(QStringView name);
    void rewriteTag(const ParsedTag& tag);
    void appendText(QStringView text) { m_out.append(text); }

    // Held by reference, so the text must outlive the rewriter; TidyHTML passes a local and calls
    // run in the same statement. Since m_out is never cleared, one rewriter serves one run.
    const QString& m_text;
    bool m_upper;
    bool m_addLocation;
    QString m_out;
    // Answers of isEmptyElement for the UnlessClosed names, keyed in upper case, so the fragment
    // is searched once per name and not once per tag.
    QHash<QString, bool> m_closedInFragment;
};

// BR, HR, IMG and BRANCH are always empty. The other empty elements of HTML close
// themselves too, unless the fragment closes them: the book format's own MAP holds AREA
// elements with content.
enum class EmptyKind { No, Always, UnlessClosed };

EmptyKind emptyKind(QStringView name) {
    struct Entry {
        const char* name;
        EmptyKind kind;
    };
    static const Entry entries[] = {
        {"BR", EmptyKind::Always},           {"HR", EmptyKind::Always},
        {"IMG", EmptyKind::Always},          {"BRANCH", EmptyKind::Always},
        {"AREA", EmptyKind::UnlessClosed},   {"BASE", EmptyKind::UnlessClosed},
        {"COL", EmptyKind::UnlessClosed},    {"EMBED", EmptyKind::UnlessClosed},
        {"INPUT", EmptyKind::UnlessClosed},  {"LINK", EmptyKind::UnlessClosed},
        {"META", EmptyKind::UnlessClosed},   {"PARAM", EmptyKind::UnlessClosed},
        {"SOURCE", EmptyKind::UnlessClosed}, {"TRACK", EmptyKind::UnlessClosed},
        {"WBR", EmptyKind::UnlessClosed},
    };
    // The shortest entry has two letters and the longest six. The upper limit also guarantees that
    // the name and its terminating zero fit into the buffer of seven, so a longer entry in the
    // table needs both changed.
    if (name.size() < 2 || name.size() > 6) return EmptyKind::No;
    char upper[7] = {};
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        // Must come before the narrowing to char, which could turn another character into an ASCII
        // letter and produce a false match.
        if (c > 127) return EmptyKind::No;
        upper[i] = char(c >= u'a' && c <= u'z' ? c - 32 : c);
    }
    for (const Entry& entry : entries)
        if (std::strcmp(upper, entry.name) == 0) return entry.kind;
    return EmptyKind::No;
}

// Decides whether an opening tag gets its "/". The answer for AREA, COL and the like holds for the
// whole fragment: one closing tag anywhere makes all elements of that name count as having
// content, and each of them must then be closed for checkNesting to accept them without a repair.
bool Rewriter::isEmptyElement(QStringView name) {
    const EmptyKind kind = emptyKind(name);
    if (kind != EmptyKind::UnlessClosed) return kind == EmptyKind::Always;
    const QString key = name.toString().toUpper();
    auto it = m_closedInFragment.find(key);
    if (it == m_closedInFragment.end()) {
        const QString closing = QLatin1String("</") + key;
        bool closed = false;
        for (qsizetype at = m_text.indexOf(closing, 0, Qt::CaseInsensitive); at >= 0 && !closed;
             at = m_text.indexOf(closing, at + 1, Qt::CaseInsensitive)) {
            // The character after the name has to end it. Without this test the closing tag of
            // COLGROUP would count as one of COL, and a COL without content would be left open.
            const qsizetype after = at + closing.size();
            closed = after < m_text.size() && (m_text[after] == u'>' || isBlank(m_text[after]));
        }
        it = m_closedInFragment.insert(key, closed);
    }
    return !*it;
}

void Rewriter::rewriteTag(const ParsedTag& tag) {
    const bool closing = tag.name.startsWith(QLatin1Char('/'));
    const QString name = inCase(closing ? tag.name.mid(1) : tag.name, m_upper);
    // A closing tag is reduced to its name; XML allows no attributes there.
    if (closing) {
        m_out += QLatin1String("</") + name + QLatin1Char('>');
        return;
    }
    m_out += QLatin1Char('<');
    m_out += name;
    QStringList written;
    QString srcLocation;
    QString ownLocation;
    for (const TagAttribute& attribute : tag.attributes) {
        if (!isPlainName(attribute.name)) continue;
        const QString attributeName = inCase(attribute.name, m_upper);
        // Names are compared after the case change, so "src" and "SRC" count as the same. The
        // first one wins and later ones are dropped.
        if (written.contains(attributeName)) continue; // XML allows each name once
        // LOCATION is held back instead of written, so one that came in with the text never
        // reaches the output unless addLocation is set, and then it appears once, as the last
        // attribute.
        if (attributeName.compare(QLatin1String("LOCATION"), Qt::CaseInsensitive) == 0) {
            ownLocation = attribute.value;
            continue;
        }
        QString value = attribute.value;
        if (attributeName.compare(QLatin1String("SRC"), Qt::CaseInsensitive) == 0 &&
            !value.isEmpty() && (!isAddressWithScheme(value) || isFileAddress(value))) {
            // Both hooks are asked with the value as it was written, not with the result of the
            // other. Replacing the argument of the second one with the mapped file name would
            // change what it is asked to find.
            const TidyMediaHooks& hooks = mediaHooks();
            if (hooks.MediaFileName) value = hooks.MediaFileName(attribute.value);
            if (m_addLocation && hooks.MediaLocation)
                srcLocation = hooks.MediaLocation(attribute.value);
        }
        written.append(attributeName);
        AppendAttribute(m_out, attributeName, value);
    }
    if (m_addLocation) {
        // The path found by the hook takes precedence. A LOCATION already in the text is the
        // fallback when there is no SRC to map, no hook, or the hook returns an empty path.
        const QString location = srcLocation.isEmpty() ? ownLocation : srcLocation;
        if (!location.isEmpty())
            AppendAttribute(m_out, inCase(QStringLiteral("LOCATION"), m_upper), location);
    }
    // checkNesting recognises finished elements by this "/" and does not wait for a closing tag,
    // so an empty element written without it would be reported as left open.
    if (tag.selfClosed || isEmptyElement(name)) m_out += QLatin1Char('/');
    m_out += QLatin1Char('>');
}

// Splits the text at each "<" and copies what lies between unchanged, leaving "&" and ">" to
// encodeCharacters. After this pass every "<" in the output starts a complete tag and the values
// are escaped, which checkNesting depends on when it takes the next ">" as the end of a tag.
QString Rewriter::run() {
    m_out.reserve(m_text.size() + m_text.size() / 8 + 16);
    const qsizetype size = m_text.size();
    qsizetype i = 0;
    while (i < size) {
        const qsizetype lt = m_text.indexOf(QLatin1Char('<'), i);
        if (lt < 0) {
            appendText(QStringView(m_text).sliced(i));
            break;
        }
        appendText(QStringView(m_text).sliced(i, lt - i));
        const QStringView rest = QStringView(m_text).sliced(lt);
        // Tested before tagEnd, because a comment may hold "<", ">" and quotes that mean nothing
        // there.
        if (rest.startsWith(QLatin1String("<!--"))) { // a comment, to its end
            const qsizetype end = m_text.indexOf(QLatin1String("-->"), lt + 4);
            // A comment that is never closed takes the rest of the fragment with it.
            i = end < 0 ? size : end + 3;
            continue;
        }
        const qsizetype gt = tagEnd(m_text, lt);
        // A "<" that opens no tag is text.
        if (gt < 0) {
            // Only this one character is consumed, so the text behind it is scanned again and a
            // real tag there is still found.
            m_out += QLatin1String("&lt;");
            i = lt + 1;
            continue;
        }
        if (rest.startsWith(QLatin1String("<!")) || rest.startsWith(QLatin1String("<?"))) {
            i = gt + 1; // a declaration or processing instruction
            continue;
        }
        const QStringView inner = QStringView(m_text).sliced(lt + 1, gt - lt - 1);
        // Most tags are a bare name ("B", "/P"): written without taking them apart.
        const bool closing = !inner.isEmpty() && inner[0] == u'/';
        const QStringView bareName = inner.sliced(closing ? 1 : 0);
        // A blank, "/" or ":" fails the test, so tags with attributes, tags closed by "/" and
        // namespaced ones go the long way through parseTag.
        bool bare = !bareName.isEmpty() && isNameStart(bareName[0]);
        for (qsizetype k = 1; k < bareName.size() && bare; ++k)
            bare = isNameChar(bareName[k]);
        // An opening tag of an empty element must not take this shortcut, because rewriteTag is
        // what adds its "/". The shortcut copies inner with its leading slash, if there is one.
        if (bare && (closing || !isEmptyElement(bareName))) {
            m_out += QLatin1Char('<');
            appendInCase(m_out, inner, m_upper);
            m_out += QLatin1Char('>');
            i = gt + 1;
            continue;
        }
        const ParsedTag tag = parseTag(inner);
        const QStringView name = QStringView(tag.name).sliced(tag.name.startsWith(u'/') ? 1 : 0);
        // Opening and closing tags are both dropped here, so the nesting stays balanced. The part
        // after the colon must be a name: "12:30" in angle brackets has "30" there, fails, and is
        // kept as text by the next test.
        if (name.contains(u':') && isPlainName(name.sliced(name.indexOf(u':') + 1))) {
            i = gt + 1; // a namespaced element of a pasted document: its content stays
            continue;
        }
        // Something like "<5 and y>" is arithmetic or prose, not a tag; its "<" is escaped and the
        // rest read on as text.
        if (!isPlainName(name)) {
            m_out += QLatin1String("&lt;");
            i = lt + 1;
            continue;
        }
        rewriteTag(tag);
        i = gt + 1;
    }
    return m_out;
}

// ---- phase 2: nesting ----------------------------------------------------------------------

struct OpenElement {
    // A view into the input, not into out: out grows and gets insertions while elements are open,
    // which would leave a view into it dangling.
    QStringView name;       // in the text being checked
    // An offset and not a pointer, for the same reason. An insertion before it makes it stale, so
    // the split in checkNesting corrects the offsets it moves.
    qsizetype tagStart = 0; // of its "<" in the output
    qsizetype tagEnd = 0;   // just past its ">"
};

struct NestingError {
    QString message;
    // Counts in the text member, which already contains the repairs made so far, and therefore not
    // always in the HTML the caller passed.
    int position = 0; // from 1
    QString text;     // the text the position counts in
};

QString closingTag(QStringView name) {
    QString tag;
    tag.reserve(name.size() + 3);
    tag += QLatin1String("</");
    tag += name;
    tag += QLatin1Char('>');
    return tag;
}

void appendClosingTag(QString& out, QStringView name) {
    out += QLatin1String("</");
    out += name;
    out += QLatin1Char('>');
}

bool sameName(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Skips one character and reads up to a blank, "/" or ">". Callers cut the "<" off a closing tag
// first, so that the skipped character is then its "/".
QStringView tagName(QStringView tag) {
    qsizetype end = 1;
    while (end < tag.size() && tag[end] != u' ' && tag[end] != u'>' && tag[end] != u'/')
        ++end;
    return tag.sliced(1, end - 1);
}

bool isOpen(const QVector<OpenElement>& open, QStringView name) {
    for (const OpenElement& element : open)
        if (sameName(element.name, name)) return true;
    return false;
}

// Checks and repairs the nesting in one pass. A repair changes only the text at or after
// the innermost open element, so going on from the repaired place ends where starting
// again from the beginning would.
bool checkNesting(const QString& text, QString& out, NestingError& error) {
    using LanguageOA::Text;
    out.clear();
    out.reserve(text.size() + 64);
    QVector<OpenElement> open;
    const qsizetype size = text.size();
    // A link or italic run is split around the element that ends inside it only when the
    // run itself ends later.
    const qsizetype lastLinkEnd = text.lastIndexOf(QLatin1String("</A>"), -1, Qt::CaseInsensitive);
    // These two are found once up front; comparing them with the current position tells whether an
    // end tag of that kind is still to come, without searching ahead at every closing tag.
    const qsizetype lastItalicEnd =
        text.lastIndexOf(QLatin1String("</I>"), -1, Qt::CaseInsensitive);
    qsizetype i = 0;
    // Takes a position from 0 that points at a "<" and reports, counted from 1, the character
    // after it: 0 becomes 2, the "P" of a P tag at the start. The text is the repaired output
    // joined with the input not yet read.
    const auto fail = [&](const QString& message, qsizetype at, const QString& whole) {
        error.message = message;
        error.position = int(at + 2);
        error.text = whole;
        return false;
    };
    while (i < size) {
        const qsizetype lt = text.indexOf(QLatin1Char('<'), i);
        if (lt < 0) {
            out += QStringView(text).sliced(i);
            break;
        }
        out += QStringView(text).sliced(i, lt - i);
        const qsizetype gt = text.indexOf(QLatin1Char('>'), lt);
        const QStringView tag = QStringView(text).sliced(lt, gt - lt + 1);
        i = gt + 1;
        // Already complete, so it is neither put on the stack nor counted towards the depth.
        if (tag.endsWith(QLatin1String("/>"))) {
            out += tag;
            continue;
        }
        if (tag.size() > 1 && tag[1] != u'/') {
            const QStringView name = tagName(tag);
            // Only the innermost element is looked at. An LI after an open LI closes that one, but
            // an LI inside a UL inside an LI leaves the outer item open, because UL is innermost
            // then.
            if (oneOf(name, {"P", "TD", "LI"}))
                while (!open.isEmpty() && sameName(open.last().name, name)) {
                    appendClosingTag(out, open.last().name);
                    open.removeLast();
                }
            // Checked after the closing above, so a long row of unclosed paragraphs stays at one
            // level. With 99 elements open, the next one fails.
            if (open.size() >= kMaxTidyDepth)
                return fail(Strings::PrintF(Text(TextKey::ErrXMLTooDeep), kMaxTidyDepth),
                            out.size(), out + text.mid(lt));
            // Recorded before the tag is appended, while the size of out is still the offset of
            // its "<".
            open.append({name, out.size(), out.size() + tag.size()});
            out += tag;
            continue;
        }
        const QStringView name = tagName(tag.sliced(1));
        // Works from the innermost element outwards until the closing tag finds its partner. A
        // pass removes an element, ends the search, or makes the partner innermost by a split so
        // that the next pass closes it, and so the loop ends.
        for (;;) {
            if (open.isEmpty())
                return fail(Strings::PrintF(Text(TextKey::ErrXMLUnbalanced), name.toString()),
                            out.size(), out + text.mid(lt));
            OpenElement& inner = open.last();
            if (sameName(inner.name, name)) {
                open.removeLast();
                out += tag;
                break;
            }
            // These close for any closing tag, without asking whether its name is open at all. A
            // closing B inside a lone P therefore closes the P, finds the stack empty and reports
            // B as unbalanced, not as a mismatch with P.
            if (oneOf(inner.name, {"LI", "DD", "P", "TD"})) {
                appendClosingTag(out, inner.name);
                open.removeLast();
                continue;
            }
            if (oneOf(inner.name, {"A", "I"}) && open.size() >= 2 &&
                sameName(open[open.size() - 2].name, name) &&
                (sameName(inner.name, u"A") ? lastLinkEnd : lastItalicEnd) > gt) {
                // <B>x<I>y</B>z</I> becomes <B>x</B><I><B>y</B>z</I>: the outer run is split
                // around the inner one, which goes on after it.
                OpenElement lower = open[open.size() - 2];
                // The whole opening tag is copied, so the second half of the split run keeps its
                // attributes.
                const QString lowerTag = out.mid(lower.tagStart, lower.tagEnd - lower.tagStart);
                const QString close = closingTag(lower.name);
                // In the example inner starts at 4 and ends at 7. Inserting four characters at 4
                // moves it to 8 and 11, and the copied B tag then goes in at 11 and ends at 14.
                // The offsets must be shifted before the second insertion, which uses them.
                out.insert(inner.tagStart, close);
                inner.tagStart += close.size();
                inner.tagEnd += close.size();
                out.insert(inner.tagEnd, lowerTag);
                lower.tagStart = inner.tagEnd;
                lower.tagEnd = inner.tagEnd + lowerTag.size();
                // inner refers to the last element of the stack, so it has to be copied down
                // before the next line overwrites it.
                open[open.size() - 2] = inner;
                open.last() = lower;
                continue;
            }
            if (isOpen(open, name)) {
                // An element left open ends where the element holding it ends, as a
                // browser reads it.
                appendClosingTag(out, inner.name);
                open.removeLast();
                continue;
            }
            // The name is open nowhere. The position given is that of the innermost open element,
            // not of the closing tag that did not fit.
            return fail(Strings::PrintF(Text(TextKey::ErrXMLNonMatched), inner.name.toString(),
                                        name.toString()),
                        inner.tagStart, out + text.mid(lt));
        }
    }
    // The end of the fragment closes nothing by itself: a P or LI still open here is an error like
    // any other element. The position is the last character of the output.
    if (!open.isEmpty()) {
        error.message = Text(TextKey::ErrXMLMissingEndTags);
        error.position = int(out.size());
        error.text = out;
        return false;
    }
    return true;
}

// ---- phase 3: characters -------------------------------------------------------------------

// Every character beyond ASCII as a numeric reference, every named reference other than
// XML's own as a numeric one, and every other "&" escaped; characters XML cannot hold
// are dropped ("]]>" keeps its ">" escaped).
QString encodeCharacters(const QString& text) {
    QString out;
    out.reserve(text.size() + text.size() / 16);
    // Raw access to the units of text, valid as long as text is not changed, which a const
    // reference never touched here ensures.
    const char16_t* const chars = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype size = text.size();
    // Start of the stretch that can be copied unchanged but has not been copied yet. Plain
    // characters just extend it, so ordinary text is appended in long pieces.
    qsizetype run = 0;
    const auto flush = [&](qsizetype upTo) {
        out.append(QStringView(chars + run, upTo - run));
        run = upTo;
    };
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = chars[i];
        if (c >= 0x20 && c < 0x7F && c != u'&' && c != u'>') continue;
        if (c == u'\t' || c == u'\n' || c == u'\r' || c == 0x7F) continue;
        flush(i);
        // Leaves the current character out of the next stretch; each branch below writes what
        // replaces it, or nothing for a control character.
        run = i + 1;
        if (c == u'&') {
            const Reference ref = readReference(QStringView(text), i);
            // A bare "&", as in "R&D", and a name HTML does not know both end here, and the text
            // after the "&" is then read on as usual.
            if (ref.length == 0) {
                out += QLatin1String("&amp;");
            } else {
                // Numeric references stay as written, hexadecimal ones too, and so do the five XML
                // names. Other names are replaced: "&nbsp;" becomes "&#160;".
                if (ref.xmlName || text[i + 1] == u'#')
                    out += QStringView(chars + i, ref.length);
                else
                    appendReference(out, ref.code);
                i += ref.length - 1;
                run = i + 1;
            }
        } else if (c == u'>') {
            // Can look at the end of out because flush has just copied everything before this
            // character. XML forbids "]]>" in text, while a ">" elsewhere must stay raw, since the
            // tags pass through here as well.
            out += out.endsWith(QLatin1String("]]")) ? QLatin1String("&gt;") : QLatin1String(">");
        } else if (c < 0x20) {
            // a control character: XML has no place for it
        } else if (QChar::isHighSurrogate(c) && i + 1 < size &&
                   QChar::isLowSurrogate(chars[i + 1])) {
            // The two units form one character and need one reference: U+1F600 becomes
            // "&#128512;". A reference for each half would be invalid in XML.
            appendReference(out, QChar::surrogateToUcs4(c, chars[i + 1]));
            ++i;
            run = i + 1;
        } else {
            // A surrogate without its partner, U+FFFE and U+FFFF have no valid reference and come
            // out as the replacement character, "&#65533;".
            appendReference(out, isXmlChar(c) && !QChar::isSurrogate(c) ? c : 0xFFFD);
        }
    }
    flush(size);
    return out;
}

void logTidyError(CStatusLog* logger, const QString& sourceName, const QString& contextName,
                  const NestingError& error) {
    // Without a logger the error is still available to callers of TidyHTML through its output
    // parameters.
    if (!logger) return;
    const int before = error.position - 1;
    // The 40 characters just before the position, to help find the place; for position 51 these
    // are the ones at index 10 to 49. Nearer to the start the context is empty.
    const QString context = before > 40 ? error.text.mid(before - 40, 40) : QString();
    logger->LogErr(Strings::PrintF(LanguageOA::Text(TextKey::ErrXMLErrorMessage), sourceName,
                                   contextName, error.message, error.position, context));
}

} // namespace

// Replaces the whole set, so a member left empty in hooks switches off the one installed before.
void SetTidyMediaHooks(TidyMediaHooks hooks) {
    mediaHooks() = std::move(hooks);
}

QString FixSectionSigns(const QString& text) {
    static const QString sign(QChar(0xA7));
    static const QString nbsp = QStringLiteral("&nbsp;");
    // The sign and its two escaped spellings are looked for first, so a text without any is
    // returned as it is, with no copy built.
    bool any = text.contains(sign);
    for (qsizetype at = text.indexOf(u'&'); at >= 0 && !any; at = text.indexOf(u'&', at + 1)) {
        const QStringView rest = QStringView(text).sliced(at);
        any = rest.startsWith(QLatin1String("&sect;")) || rest.startsWith(QLatin1String("&#167;"));
    }
    if (!any) return text;
    QString t = text;
    // All three spellings become the one character before the loop, so a run that mixes them is
    // still seen as one run.
    t.replace(QLatin1String("&sect;"), sign);
    t.replace(QLatin1String("&#167;"), sign);
    QString out;
    out.reserve(t.size() + 16);
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] != sign[0]) {
            out += t[i];
            continue;
        }
        out += QLatin1String("&#167;");
        // Inside a run the no-break space waits for the last sign, so two signs before "5" give
        // "&#167;&#167;&nbsp;5".
        if (i + 1 < t.size() && t[i + 1] == sign[0]) continue;
        out += nbsp;
        // What follows is skipped because the "&nbsp;" just written takes its place. Just one is
        // replaced; further blanks stay.
        if (i + 1 < t.size() && t[i + 1] == u' ')
            ++i;
        else if (QStringView(t).sliced(i + 1).startsWith(nbsp, Qt::CaseInsensitive))
            i += nbsp.size();
    }
    return out;
}

// The passes depend on their order: checkNesting needs the uniform tags of the rewriter, and the
// section signs must be handled before encodeCharacters, which turns the "&nbsp;" added there into
// "&#160;", as XML does not know that name.
bool TidyHTML(CStatusLog* logger, const QString& sourceName, const QString& contextName,
              const QString& html, bool upperCaseTags, int& errPos, QString& errMsg,
              QString& result, bool addLocation) {
    // Cleared before any work, so values from an earlier call cannot be mistaken for this one's,
    // and result is empty whenever false is returned.
    errPos = 0;
    errMsg.clear();
    result.clear();
    QString text = html;
    // A quick test that spares most texts the slower search; it can be case-sensitive because the
    // piece has no letters. This step must precede the rewriter, which puts the value in quotes so
    // that the marker would no longer match.
    if (text.contains(QLatin1String("=+0>")) &&
        text.contains(QLatin1String("<FONT SIZE=+0>"), Qt::CaseInsensitive))
        Strings::RenameMarkerPairs(text, QStringLiteral("<FONT SIZE=+0>"),
                                   QStringLiteral("</FONT>"), QString(), QString(),
                                   Strings::CompareText);
    const QString rewritten = Rewriter(text, upperCaseTags, addLocation).run();
    QString nested;
    NestingError error;
    if (!checkNesting(rewritten, nested, error)) {
        errPos = error.position;
        errMsg = error.message;
        logTidyError(logger, sourceName, contextName, error);
        return false;
    }
    result = encodeCharacters(FixSectionSigns(nested));
    return true;
}

// The position and message of an error are dropped here, so a logger is the one way to learn of
// it. An empty result alone does not prove failure, as an empty fragment or one holding nothing
// but comments gives the same.
QString HTMLToXHTML(CStatusLog* logger, const QString& contextName, const QString& html,
                    bool upperCaseTags, bool addLocation) {
    const TidyMediaHooks& hooks = mediaHooks();
    const QString source = hooks.BookPath ? hooks.BookPath() : QString();
    int errPos = 0;
    QString errMsg;
    QString result;
    TidyHTML(logger, source, contextName, html, upperCaseTags, errPos, errMsg, result, addLocation);
    return result;
}

} // namespace XMLModule
