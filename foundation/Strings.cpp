// The text routines: every rule here is relied on exactly, for empty and odd input too,
// by the book file, the exports and the interface texts.
#include "foundation/Strings.h"

#include "foundation/AtomicFile.h"

#include "foundation/CSorter.h"
#include "foundation/CStringBuffer.h"
#include "foundation/FileNameModule.h"
#include "foundation/OrvaError.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QTime>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <immintrin.h>
#endif

namespace Strings {

namespace {

// The text toolbox: separator lists, wildcard matching, search and replace, trimming, HTML, URL
// and script escaping, Windows-1252 conversion, text files and paths, and values written as text.
// The functions keep no changing state between calls; their static tables are constant. The plain
// replacers share one left-to-right pass, replacedOnce, which needs a find text that is not empty.
// File access resolves its path through onDisk, and text files are read and written as
// Windows-1252. Arguments that cannot be handled are reported by throwing OrvaError, while
// failures to write a file are returned as text.
constexpr QLatin1String kCrLf("\r\n");

// Every mode other than CompareText compares exactly.
Qt::CaseSensitivity caseOf(int mode) {
    return mode == CompareText ? Qt::CaseInsensitive : Qt::CaseSensitive;
}

// Builds the error without throwing it; the caller writes the throw, so the compiler sees where
// the path ends.
OrvaError invalidCall() {
    return OrvaError(5, QStringLiteral("Invalid procedure call or argument"));
}
OrvaError typeMismatch() {
    return OrvaError(13, QStringLiteral("Type mismatch"));
}

// Texts that stand for numbers in the system locale: decimals with the locale's separator,
// no grouping, as the original's conversions write them.
QLocale numberLocale() {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

// Fifteen significant digits hide the noise of binary fractions: 0.1 + 0.2 is written as 0.3, with
// the locale's separator. From 1e15 upwards the exponent form appears.
QString numberText(double value) {
    return numberLocale().toString(value, 'g', 15);
}

// Non-overlapping occurrences, left to right.
int countOccurrences(const QString& text, const QString& find, Qt::CaseSensitivity cs) {
    // An empty find text would be found again at the same place without end.
    if (find.isEmpty()) return 0;
    int count = 0;
    for (qsizetype at = text.indexOf(find, 0, cs); at >= 0;
         at = text.indexOf(find, at + find.size(), cs))
        ++count;
    return count;
}

// One left-to-right pass that replaces every non-overlapping occurrence.
QString replacedOnce(const QString& text, const QString& find, const QString& replacement,
                     Qt::CaseSensitivity cs, int* count) {
    CStringBuffer out;
    out.BLOCKSIZE(text.size());
    qsizetype from = 0;
    int replaced = 0;
    // The callers have ruled out an empty find text; here it would never advance.
    for (qsizetype at = text.indexOf(find, 0, cs); at >= 0; at = text.indexOf(find, from, cs)) {
        out.Add(text.mid(from, at - from));
        out.Add(replacement);
        // The search goes on in the source text after the match, so a replacement that contains
        // the find text is not replaced again.
        from = at + find.size();
        ++replaced;
    }
    // Set before the early return, so the caller gets 0 rather than an old value when nothing was
    // found.
    if (count) *count = replaced;
    if (replaced == 0) return text;
    out.Add(text.mid(from));
    return out.Result();
}

QString replacedPlain(QString text, const char* find, const char* replacement) {
    return text.replace(QLatin1String(find), QLatin1String(replacement));
}

// Each code point of the text, surrogate pairs taken whole.
template <typename Fn> void forEachCodePoint(const QString& text, Fn fn) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            fn(QChar::surrogateToUcs4(c, text.at(i + 1)), text.mid(i, 2));
            ++i;
        } else {
            // A surrogate without its partner is handed on alone, with its own code.
            fn(char32_t(c.unicode()), QString(c));
        }
    }
}

// With markup, "é<" becomes "&#233;&lt;"; without it, "&#233;<". A character outside the basic
// plane gives one reference, not two: U+1F600 becomes "&#128512;". The apostrophe is left alone
// here, and HTMLAttributeValue adds it.
QString referencesAbove127(const QString& text, bool markup) {
    QString out;
    out.reserve(text.size());
    forEachCodePoint(text, [&](char32_t code, const QString& chars) {
        if (code >= 128) {
            out += NumericCharRef(uint(code));
        } else if (markup && code == '<') {
            out += QLatin1String("&lt;");
        } else if (markup && code == '>') {
            out += QLatin1String("&gt;");
        } else if (markup && code == '&') {
            out += QLatin1String("&amp;");
        } else if (markup && code == '"') {
            out += QLatin1String("&quot;");
        } else {
            out += chars;
        }
    });
    return out;
}

// ---- the like-operator ----

struct LikeToken {
    // ch counts only for Literal, negate and ranges only for Set.
    enum Kind { Literal, AnyRun, OneChar, Digit, Set } kind = Literal;
    QChar ch;
    bool negate = false;
    QVector<QPair<QChar, QChar>> ranges;

    bool matches(QChar c) const {
        switch (kind) {
        case Literal:
            return c == ch;
        case OneChar:
            return true;
        case Digit:
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        case Set: {
            bool in = false;
            for (const auto& r : ranges)
                in = in || (c >= r.first && c <= r.second);
            // Range ends are inclusive and compared by character code, so case matters. A negated
            // set without ranges takes any one character.
            return in != negate;
        }
        // Like handles a run before it asks for a match, because a run does not take exactly one
        // character.
        case AnyRun:
            break;
        }
        return false;
    }
};

// Parses "[...]" starting after the "["; answers false for a list without "]".
bool parseSet(const QString& pattern, qsizetype& i, LikeToken& token) {
    token.kind = LikeToken::Set;
    if (i < pattern.size() && pattern.at(i) == QLatin1Char('!')) {
        token.negate = true;
        ++i;
    }
    // Remembered because a "-" in first place stands for itself.
    const qsizetype first = i;
    while (i < pattern.size() && pattern.at(i) != QLatin1Char(']')) {
        const QChar lo = pattern.at(i);
        // A "-" further on cannot begin a range. "[a-cx-]" is read as the range a to c, then x,
        // then "-": after x the "-" is followed by "]", so x stands alone. In "[a-c-e]" the second
        // "-" is likewise a plain character.
        const bool isRange = lo != QLatin1Char('-') || i == first;
        if (isRange && i + 2 < pattern.size() && pattern.at(i + 1) == QLatin1Char('-') &&
            pattern.at(i + 2) != QLatin1Char(']')) {
            token.ranges.append({lo, pattern.at(i + 2)});
            i += 3;
        } else {
            token.ranges.append({lo, lo});
            ++i;
        }
    }
    // The pattern ended before the "]". Otherwise i is left just past the bracket, where parseLike
    // reads on.
    if (i >= pattern.size()) return false;
    ++i; // the "]"
    return true;
}

bool parseLike(const QString& pattern, QVector<LikeToken>& tokens) {
    qsizetype i = 0;
    while (i < pattern.size()) {
        // i already points past the character, which is where parseSet expects to begin after a
        // "[".
        const QChar c = pattern.at(i++);
        LikeToken token;
        if (c == QLatin1Char('*')) {
            token.kind = LikeToken::AnyRun;
            // Neighbouring stars mean the same as one, so they are kept as a single token.
            if (!tokens.isEmpty() && tokens.last().kind == LikeToken::AnyRun) continue;
        } else if (c == QLatin1Char('?')) {
            token.kind = LikeToken::OneChar;
        } else if (c == QLatin1Char('#')) {
            token.kind = LikeToken::Digit;
        } else if (c == QLatin1Char('[')) {
            if (!parseSet(pattern, i, token)) return false;
            // "[]" stands for the empty text and matches nothing in the name.
            if (token.ranges.isEmpty() && !token.negate) continue;
        } else {
            token.ch = c;
        }
        tokens.append(token);
    }
    return true;
}

// ---- paths and files ----

QString onDisk(const QString& path) {
    return FileNameModule::ResolvePath(path);
}

bool isPathSeparator(QChar c) {
    return c == QLatin1Char('\\') || c == QLatin1Char('/');
}

// Both kinds of slash count, whichever stands further right; -1 when there is neither.
qsizetype lastSeparator(const QString& path) {
    return std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
}

// Only the colon in second place is looked at, not the character before it.
bool hasDrivePrefix(const QString& path) {
    return path.size() >= 2 && path.at(1) == QLatin1Char(':');
}

// Windows-1252 is Latin-1 but for 0x80..0x9F: one small table converts it, many times
// faster than a general converter, which matters for books of megabytes read and written
// whole. The five codes the code page leaves undefined stand for themselves, as Windows
// (and ICU) read them.
constexpr char16_t kAnsiHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// One comparison covers both bounds, because the subtraction wraps in a byte: 0x9F gives 0x1F and
// passes, 0xA0 gives 0x20 and fails, 0x41 wraps to 0xC1 and fails.
bool isAnsiHighByte(uchar b) {
    return uchar(b - 0x80) < 0x20;
}

// Windows compares file names ignoring case, and "*.*" there also takes names without a dot.
bool fileNameMatches(const QString& name, const QString& pattern) {
    const QString upperPattern = pattern.toUpper();
    if (upperPattern == QLatin1String("*.*")) return true;
    // Like compares exactly, so both sides are put into upper case first.
    return Like(name.toUpper(), upperPattern);
}

} // namespace

// ---- Message formatting ----

QString PrintFList(const QString& text, const QVariantList& args) {
    QString out = text;
    // The arguments go in one after another over the text as it then stands, so a placeholder with
    // a higher number inside an inserted value is filled as well. The closing brace keeps "{1}"
    // from matching the start of "{10}".
    for (int i = 0; i < args.size(); ++i) {
        const QString placeholder = QLatin1Char('{') + QString::number(i + 1) + QLatin1Char('}');
        std::optional<QString> value;
        // An invalid value stays without text, and its placeholder is simply removed.
        if (args.at(i).isValid()) value = AsString(args.at(i));
        ReplaceCounted(out, placeholder, value, CompareExact);
    }
    // Comes last, so "{n}" inside an argument becomes a line break too.
    ReplaceAll(out, QStringLiteral("{n}"), kCrLf, CompareExact, false);
    return out;
}

// ---- Field lists ----

void PopField(QString& list, QString& field, const QString& separator) {
    // An empty separator would be "found" at the start forever; it splits nothing.
    const qsizetype at = separator.isEmpty() ? -1 : list.indexOf(separator);
    // Without a separator the remainder is the last field and the list is left empty. "a,b" gives
    // "a" and leaves "b"; "a," gives "a" and leaves an empty list, which looks the same as a list
    // that is used up.
    if (at < 0) {
        field = list;
        list = QString();
    } else {
        field = list.left(at);
        list = list.mid(at + separator.size());
    }
}

// A missing list yields an empty field and stays missing; one that is present but used up becomes
// empty, not missing.
void PopField(std::optional<QString>& list, QString& field, const QString& separator) {
    if (!list) {
        field = QString();
        return;
    }
    PopField(*list, field, separator);
}

// Fields count from 1, and 0 asks for the whole text. In "a;b;c", field 2 is found by passing the
// separator at 1 and cutting from 2 up to the one at 3, which gives "b". A negative number or one
// past the last field gives an empty text.
QString GetField(const QString& text, const QString& separator, int n, int mode) {
    if (text.isEmpty() || n < 0) return QString();
    if (n == 0) return text;
    if (separator.isEmpty()) return n == 1 ? text : QString();
    const Qt::CaseSensitivity cs = caseOf(mode);
    qsizetype from = 0;
    for (int field = 1;; ++field) {
        const qsizetype at = text.indexOf(separator, from, cs);
        // Tested before the check for a missing separator, because the last field has none after
        // it and runs to the end.
        if (field == n) return at < 0 ? text.mid(from) : text.mid(from, at - from);
        if (at < 0) return QString();
        from = at + separator.size();
    }
}

// An empty text has no fields; otherwise there is one more than there are separators. "a,b,"
// therefore counts 3, while SplitFields returns only 2 fields for it.
int CountFields(const QString& text, const QString& separator) {
    if (text.isEmpty()) return 0;
    return 1 + countOccurrences(text, separator, Qt::CaseSensitive);
}

// Answers the position counted from 1, comparing exactly. An item that is missing, or an empty
// list, throws instead of returning 0.
int FieldIndex(const QString& list, const QString& item, const QString& separator) {
    if (!list.isEmpty()) {
        const QStringList fields =
            separator.isEmpty() ? QStringList{list} : list.split(separator, Qt::KeepEmptyParts);
        const int at = int(fields.indexOf(item));
        if (at >= 0) return at + 1;
    }
    throw OrvaError(900, PrintF(QStringLiteral("{1} not in {2}."), item, list));
}

bool InDelimitedList(const QString& list, const QString& separator, const QString& item) {
    if (item.isEmpty()) return false;
    // Separators around both texts make only whole fields match: item "2" is looked for as ",2,"
    // and is not found in ",12,3,". An item that itself contains the separator can match
    // neighbouring fields.
    return (separator + list + separator)
        .contains(separator + item + separator, Qt::CaseInsensitive);
}

// An empty list takes the item without a separator, so an empty first item leaves no trace: adding
// "" and then "a" gives "a".
void AppendDelimited(QString& list, const QString& separator, const QString& item) {
    if (list.isEmpty())
        list = item;
    else
        list += separator + item;
}

void PrependDelimited(QString& list, const QString& separator, const QString& item) {
    if (list.isEmpty())
        list = item;
    else
        list = item + separator + list;
}

// base matters only for an empty text: 1 gives no fields at all, any other value gives one empty
// field.
QStringList SplitFields(const QString& text, const QString& separator, int base) {
    QStringList fields;
    if (text.isEmpty()) {
        if (base != 1) fields.append(QString());
        return fields;
    }
    QString rest = text;
    QString field;
    // Stops when nothing remains, so an empty field at the end is dropped while one at the start
    // or in the middle is kept: ",a," gives "" and "a".
    while (!rest.isEmpty()) {
        PopField(rest, field, separator);
        fields.append(field);
    }
    return fields;
}

QString JoinArray(const QStringList& array, const QString& separator) {
    return array.join(separator);
}

// Unlike JoinArray this drops empty items at the front, since it builds on AppendDelimited: "" and
// "a" join to "a", where JoinArray gives ",a".
QString JoinCollection(const QStringList& collection, const QString& separator) {
    QString joined;
    for (const QString& item : collection)
        AppendDelimited(joined, separator, item);
    return joined;
}

QString ListToPhrase(const QString& list, const QString& separator, const QString& conjunction) {
    const QStringList fields = SplitFields(list, separator, 1);
    if (fields.isEmpty()) return QString();
    if (fields.size() == 1) return fields.first();
    // Only the last field gets the conjunction, with no comma before it: "a,b,c" with "and"
    // becomes "a, b and c".
    const QString last = QLatin1Char(' ') + conjunction + QLatin1Char(' ') + fields.last();
    return fields.mid(0, fields.size() - 1).join(QStringLiteral(", ")) + last;
}

bool MatchesAnyPattern(const QString& patterns, const QString& separator, const QString& name,
                       int mode) {
    if (patterns.isEmpty()) return false;
    const QStringList list =
        separator.isEmpty() ? QStringList{patterns} : patterns.split(separator, Qt::KeepEmptyParts);
    // Name and patterns are both raised to upper case, because Like itself compares exactly. An
    // empty pattern in the list matches only an empty name.
    const QString subject = mode == CompareText ? name.toUpper() : name;
    for (const QString& pattern : list) {
        if (Like(subject, mode == CompareText ? pattern.toUpper() : pattern)) return true;
    }
    return false;
}

// Finds needle from a given place, ignoring case for A to Z only; other letters must be equal.
// Answers the position or -1. An empty needle is found at the starting place as long as that lies
// within the text.
qsizetype IndexOfAscii(QStringView text, QStringView needle, qsizetype from) {
    const qsizetype n = needle.size();
    from = std::max<qsizetype>(from, 0);
    if (n == 0) return from <= text.size() ? from : -1;
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    const char16_t* data = text.utf16();
    const char16_t* want = needle.utf16();
    const char16_t first = lower(want[0]);
    const char16_t firstUpper = first >= u'a' && first <= u'z' ? char16_t(first - 32) : first;
    // The last place where the needle still fits; negative when it is longer than the text, and
    // then the loop does not run.
    const qsizetype last = text.size() - n;
    // The first character is found with the quick search for one character, in both cases.
    qsizetype atLower = -2;
    // For both positions -2 means not searched yet, -1 means none left, and anything else is the
    // next place found.
    qsizetype atUpper = -2;
    for (qsizetype i = from; i <= last;) {
        // A position is looked up again only once i has passed it, so the text is not scanned anew
        // for one case each time the other case turns up.
        if (atLower != -1 && atLower < i) atLower = text.indexOf(QChar(first), i);
        if (firstUpper != first && atUpper != -1 && atUpper < i)
            atUpper = text.indexOf(QChar(firstUpper), i);
        qsizetype at = atLower;
        if (firstUpper != first && atUpper >= 0 && (at < 0 || atUpper < at)) at = atUpper;
        // Past last the comparison below would read beyond the end of the text.
        if (at < 0 || at > last) return -1;
        qsizetype k = 1;
        while (k < n && lower(data[at + k]) == lower(want[k]))
            ++k;
        if (k == n) return at;
        // Only one character further on, so that overlapping beginnings are not missed.
        i = at + 1;
    }
    return -1;
}

// The whole text must match, not a part of it, and case counts. A pattern with an unclosed "["
// matches nothing.
bool Like(const QString& text, const QString& pattern) {
    QVector<LikeToken> tokens;
    if (!parseLike(pattern, tokens)) return false;
    // Greedy match with a return to the last "*": each other token takes one character.
    qsizetype t = 0, p = 0, starToken = -1, starText = 0;
    while (t < text.size()) {
        if (p < tokens.size() && tokens.at(p).kind == LikeToken::AnyRun) {
            // The run first takes nothing; starText remembers where what follows it was last
            // tried.
            starToken = p++;
            starText = t;
        } else if (p < tokens.size() && tokens.at(p).matches(text.at(t))) {
            ++p;
            ++t;
        } else if (starToken >= 0) {
            // Lets the last run swallow one more character and tries the rest again. For "abcb"
            // with "*b", the b at 1 matches but leaves text over, so the run grows until the b at
            // 3 ends both. Earlier runs need no second try.
            p = starToken + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    // A run left over at the end may stand for nothing.
    while (p < tokens.size() && tokens.at(p).kind == LikeToken::AnyRun)
        ++p;
    return p == tokens.size();
}

// ---- Search, replace and marker blocks ----

void ReplaceAll(QString& text, const QString& find, const QString& replacement, int mode,
                bool repeat) {
    // An empty find text changes nothing and is not an error.
    if (find.isEmpty()) return;
    const Qt::CaseSensitivity cs = caseOf(mode);
    // Every pass would bring the find text back and grow the text without end.
    if (repeat && replacement.size() > find.size() && replacement.contains(find, cs))
        throw invalidCall();
    // The first pass is always made. With repeat, later passes catch what it creates: four blanks,
    // replaced two by one, become two and then one.
    QString current = replacedOnce(text, find, replacement, cs, nullptr);
    if (!repeat) {
        text = current;
        return;
    }
    // Passes go on until the find text is gone or a pass changes nothing. A pass that leaves
    // the text longer with the find text still in it would do so again and again; a pass
    // that keeps its length can only come back to a text it made before. Either way the
    // text is left as it was.
    QSet<size_t> seen;
    QString previous = text;
    while (current != previous && current.contains(find, cs)) {
        if (current.size() > previous.size()) throw invalidCall();
        // Only passes of equal length are remembered. A growing pass has already thrown, and
        // shrinking cannot go on forever, so a cycle can only be among texts of one length.
        if (current.size() == previous.size()) {
            const size_t key = qHash(current);
            if (seen.contains(key)) throw invalidCall();
            seen.insert(key);
        }
        previous = std::move(current);
        current = replacedOnce(previous, find, replacement, cs, nullptr);
    }
    text = current;
}

// One pass that answers how many places were replaced; a missing replacement deletes them.
int ReplaceCounted(QString& text, const QString& find, const std::optional<QString>& replacement,
                   int mode) {
    if (find.isEmpty()) return 0;
    int count = 0;
    text = replacedOnce(text, find, replacement.value_or(QString()), caseOf(mode), &count);
    return count;
}

bool ReplaceBetween(QString& text, const QString& startMarker, const QString& endMarker,
                    const QString& content, bool keepMarkers, int mode) {
    // Without both markers there is no span to look for, and the text stays as it is.
    if (startMarker.isEmpty() || endMarker.isEmpty()) return false;
    const Qt::CaseSensitivity cs = caseOf(mode);
    bool replaced = false;
    qsizetype from = 0;
    for (;;) {
        const qsizetype start = text.indexOf(startMarker, from, cs);
        if (start < 0) break;
        const qsizetype inner = start + startMarker.size();
        const qsizetype end = text.indexOf(endMarker, inner, cs);
        // A start marker with no end marker after it finishes the work; pairs before it have
        // already been replaced.
        if (end < 0) break;
        if (keepMarkers) {
            text.replace(inner, end - inner, content);
            // Goes on behind the inserted content and the kept end marker, so markers inside the
            // content are not worked on again. In "<a>x</a>" with content "yy", inner is 3 and the
            // search resumes at 3 + 2 + 4 = 9.
            from = inner + content.size() + endMarker.size();
        } else {
            text.replace(start, end + endMarker.size() - start, content);
            from = start + content.size();
        }
        replaced = true;
    }
    return replaced;
}

bool ReplaceTagContent(QString& text, const QString& tag, const QString& content,
                       bool keepMarkers) {
    // The tag must stand in its bare form: an element with attributes does not match. Case is
    // ignored, and kept markers keep their own case.
    return ReplaceBetween(text, QLatin1Char('<') + tag + QLatin1Char('>'),
                          QLatin1String("</") + tag + QLatin1Char('>'), content, keepMarkers,
                          CompareText);
}

void RenameMarkerPairs(QString& text, const QString& start, const QString& end,
                       const QString& newStart, const QString& newEnd, int mode) {
    // An empty marker would be found everywhere, so nothing is renamed.
    if (start.isEmpty() || end.isEmpty()) return;
    const Qt::CaseSensitivity cs = caseOf(mode);
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = text.indexOf(start, from, cs);
        if (open < 0) return;
        // The end marker is looked for right after the start marker, so an empty pair
        // ("<B></B>") is a pair of its own and does not take a later element's end.
        const qsizetype inner = open + start.size();
        const qsizetype close = text.indexOf(end, inner, cs);
        if (close < 0) return;
        const QString between = text.mid(inner, close - inner);
        text.replace(open, close + end.size() - open, newStart + between + newEnd);
        // Skips the whole rewritten pair, content included, so a start marker nested in the
        // content keeps its name. With "<B>x</B>" renamed to STRONG, the search goes on at 0 + 8 +
        // 1 + 9 = 18.
        from = open + newStart.size() + between.size() + newEnd.size();
    }
}

// Gives the first span only. An empty result can mean either that no pair exists or that nothing
// stands between the markers; NextBetween tells the two apart.
QString TextBetween(const QString& text, const QString& start, const QString& end, int mode) {
    int position = 1;
    QString content;
    return NextBetween(position, text, start, end, content, mode) ? content : QString();
}

// position counts from 1 and is moved just past the start marker, not past the end marker, so a
// pair nested in the content is found by the next call. In "[a][b]" it goes from 1 to 2 and then
// to 5.
bool NextBetween(int& position, const QString& text, const QString& start, const QString& end,
                 QString& content, int mode) {
    const Qt::CaseSensitivity cs = caseOf(mode);
    const qsizetype from = std::max(position, 1) - 1;
    const qsizetype open = start.isEmpty() ? -1 : text.indexOf(start, from, cs);
    const qsizetype inner = open + start.size();
    const qsizetype close = open < 0 || end.isEmpty() ? -1 : text.indexOf(end, inner, cs);
    if (close < 0) {
        // A caller must stop on false: 0 handed in again is raised to 1 and would start over from
        // the beginning. content keeps its former value.
        position = 0;
        return false;
    }
    content = text.mid(inner, close - inner);
    position = int(open + 1 + start.size());
    return true;
}

void ReplaceSpans(QString& text, const QString& open, const QString& close, const QString& fill,
                  int mode) {
    if (open.isEmpty() || close.isEmpty()) return;
    const Qt::CaseSensitivity cs = caseOf(mode);
    CStringBuffer out;
    out.BLOCKSIZE(text.size());
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(open, from, cs);
        if (at < 0) break;
        const qsizetype end = text.indexOf(close, at + open.size(), cs);
        // A span that is never closed stays in the text, together with all that follows it.
        if (end < 0) break;
        out.Add(text.mid(from, at - from));
        out.Add(fill);
        // Both markers go with the span: "a<b>c" with a blank as fill becomes "a c".
        from = end + close.size();
    }
    out.Add(text.mid(from));
    text = out.Result();
}

void ReplaceEvery(QString& text, const QString& find, const std::optional<QString>& replacement,
                  int mode) {
    if (find.isEmpty()) return;
    // The same single pass as ReplaceCounted, without the count; a missing replacement deletes the
    // find text.
    text = replacedOnce(text, find, replacement.value_or(QString()), caseOf(mode), nullptr);
}

// ---- Trimming and shortening ----

QString TrimWhite(const QString& text, bool leading, bool trailing) {
    qsizetype first = 0;
    // For an empty text last is -1, so neither loop reads a character.
    qsizetype last = text.size() - 1;
    if (leading)
        while (first <= last && text.at(first).unicode() <= 32)
            ++first;
    if (trailing)
        while (last >= first && text.at(last).unicode() <= 32)
            --last;
    // A text made up only of blanks and control characters comes back unchanged when trimmed, not
    // empty. TrimEnd returns an empty text for it.
    if (first > last) return text;
    return text.mid(first, last - first + 1);
}

// The two ends differ: at the end every character up to code 32 goes, at the start only blanks. A
// leading tab or line break therefore stays.
QString TrimEnd(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).unicode() <= 32)
        --end;
    qsizetype begin = 0;
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    return text.mid(begin, end - begin);
}

QString TrimTrailingBreaks(const QString& text) {
    static const QStringList endings = {QStringLiteral(" "), kCrLf, QStringLiteral("<P>"),
                                        QStringLiteral("<BR>"), QStringLiteral("&NBSP;")};
    QString out = text;
    // Each removal starts the list over, because the endings may be mixed in any order: "x<BR> "
    // followed by a line end is reduced to "x" in three rounds. "<BR />" is not among them and
    // stays.
    for (bool removed = true; removed;) {
        removed = false;
        for (const QString& ending : endings) {
            if (out.endsWith(ending, Qt::CaseInsensitive)) {
                out.chop(ending.size());
                removed = true;
                break;
            }
        }
    }
    return out;
}

QString Ellipsize(const QString& text, int maxLength) {
    static const QString dots = QStringLiteral("...");
    if (text.size() <= maxLength) return text;
    // Too short for any text before the dots: the dots alone, cut to fit.
    if (maxLength <= 3) return dots.left(std::max(maxLength, 0));
    // Room for the three dots, so the result is never longer than maxLength.
    const int hardCut = maxLength - 3;
    int space = 0; // 1-based position of the last space at or before hardCut
    for (int k = hardCut; k >= 1; --k) {
        if (text.at(k - 1) == QLatin1Char(' ')) {
            space = k;
            break;
        }
    }
    // A space this early would leave one character at most, so the text is cut in mid-word
    // instead.
    if (space <= 2) return text.left(hardCut) + dots;
    // Drops that space and any before it. "The quick brown fox" with 10 has hardCut 7, the last
    // space at 4, and becomes "The...".
    int keep = space - 1;
    while (keep > 1 && text.at(keep - 1) == QLatin1Char(' '))
        --keep;
    return text.left(keep) + dots;
}

QString ShortTitle(const QString& title, int maxLength) {
    // At most one leading article is dropped, whatever its case, before the length is measured:
    // "The A Team" becomes "A Team". The remainder is not capitalized again.
    QString rest = title;
    if (rest.startsWith(QLatin1String("a "), Qt::CaseInsensitive))
        rest = rest.mid(2);
    else if (rest.startsWith(QLatin1String("An "), Qt::CaseInsensitive))
        rest = rest.mid(3);
    else if (rest.startsWith(QLatin1String("The "), Qt::CaseInsensitive))
        rest = rest.mid(4);
    return Ellipsize(rest, maxLength);
}

QString CapitalizeFirst(const QString& text) {
    if (text.isEmpty()) return text;
    return text.left(1).toUpper() + text.mid(1);
}

// Pads each run of digits on the left with blanks, so that plain text order follows the numbers:
// with width 3, "p9" and "p10" become "p  9" and "p 10", and the blank sorts before the 1.
QString NaturalSortKey(const QString& text, int width) {
    const int w = std::max(width, 0);
    QString key;
    key.reserve(text.size() + w);
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            key += c;
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && text.at(end) >= QLatin1Char('0') &&
               text.at(end) <= QLatin1Char('9'))
            ++end;
        // A run longer than the width keeps only its last digits, "12345" giving "345" at width 3,
        // so the width must cover the longest number that matters. Width 0 drops the digits
        // altogether.
        key += text.mid(i, end - i).right(w).rightJustified(w, QLatin1Char(' '));
        i = end;
    }
    return key;
}

// ---- HTML, XML and URL text ----

QString HTMLEncode(const QString& text) {
    return referencesAbove127(text, true);
}

// Markup characters pass unchanged, so this suits text that is already HTML.
QString EncodeNonASCII(const QString& text) {
    return referencesAbove127(text, false);
}

QString NumericCharRef(uint code) {
    return QLatin1String("&#") + QString::number(code) + QLatin1Char(';');
}

QString DecodeNumericCharRefs(const QString& text) {
    QString out;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(QLatin1String("&#"), from);
        const qsizetype semi = at < 0 ? -1 : text.indexOf(QLatin1Char(';'), at + 2);
        // A reference without its ";" is left as it stands, with the rest of the text.
        if (semi < 0) break;
        out += text.mid(from, at - from);
        const QString digits = text.mid(at + 2, semi - at - 2);
        // Checked by hand because the conversion would also accept a sign or blanks around the
        // number.
        bool allDigits = !digits.isEmpty();
        for (QChar c : digits)
            allDigits = allDigits && c >= u'0' && c <= u'9';
        bool ok = false;
        const qulonglong code = allDigits ? digits.toULongLong(&ok) : 0;
        // Three outcomes: a code up to 0x10FFFF gives its character, a larger number the
        // replacement character, and anything that is not a decimal number, or one too long for 64
        // bits, the character 0. "&#65;" gives "A".
        if (ok && code <= 0x10FFFF) {
            const char32_t cp = char32_t(code);
            out += QString::fromUcs4(&cp, 1);
        } else if (ok) {
            out += QChar(QChar::ReplacementCharacter);
        } else {
            out += QChar(0);
        }
        from = semi + 1;
    }
    out += text.mid(from);
    return out;
}

QString EscapeHTMLText(const QString& text) {
    // One pass: a whole book's XML goes through here on its way to the previewer.
    qsizetype extra = 0;
    // Counts what the entities add: "&" grows from one character to five, an angle bracket from
    // one to four. These numbers must agree with the entities written below, because the result is
    // allocated to the exact size.
    for (const QChar c : text)
        extra += c == u'&' ? 4 : (c == u'<' || c == u'>') ? 3 : 0;
    if (extra == 0) return text;
    // The characters start out undefined, and the loop below fills each of them: "a<b" needs 3 + 3
    // = 6 and is written as "a&lt;b".
    QString out(text.size() + extra, Qt::Uninitialized);
    char16_t* to = reinterpret_cast<char16_t*>(out.data());
    const auto put = [&to](const char* entity) {
        while (*entity)
            *to++ = char16_t(*entity++);
    };
    for (const QChar c : text) {
        if (c == u'&')
            put("&amp;");
        else if (c == u'<')
            put("&lt;");
        else if (c == u'>')
            put("&gt;");
        else
            *to++ = c.unicode();
    }
    return out;
}

QString EscapeAmp(const QString& text) {
    return replacedPlain(text, "&", "&amp;");
}

// Leaves "&" alone. Where both escapes are wanted EscapeAmp has to run first, or "&lt;" would turn
// into "&amp;lt;".
QString EscapeAngles(const QString& text) {
    return replacedPlain(replacedPlain(text, "<", "&lt;"), ">", "&gt;");
}

// In captions a single "&" marks the shortcut letter, and a doubled one is shown as the character:
// "R&D" becomes "R&&D".
QString EscapeAmpersands(const QString& text) {
    return replacedPlain(text, "&", "&&");
}

QString NewlinesToBreaks(const QString& text) {
    // Only the full pair counts; a lone carriage return or line feed stays. HTMLTextWithBreaks
    // takes all three.
    return replacedPlain(text, "\r\n", "<BR />");
}

QString BreaksToNewlines(const QString& text) {
    // Just these two spellings, in capitals, are turned back.
    return replacedPlain(replacedPlain(text, "<BR>", "\r\n"), "<BR />", "\r\n");
}

QString HTMLToText(const QString& html, bool breaksToSpaces) {
    QString text = html;
    // Each tag leaves a blank behind, so words parted only by a tag do not run together.
    ReplaceSpans(text, QStringLiteral("<"), QStringLiteral(">"), QStringLiteral(" "));
    const qsizetype open = text.indexOf(QLatin1Char('<'));
    // An angle bracket still present opens a tag that never closes, and the text from there on is
    // dropped. This has to come before the entities are decoded, because "&lt;" then produces
    // brackets that belong to the text.
    if (open >= 0) text.truncate(open);
    ReplaceAll(text, QStringLiteral("  "), QStringLiteral(" "));
    if (breaksToSpaces) ReplaceAll(text, kCrLf, QStringLiteral(" "));
    text = replacedPlain(text, "&quot;", "\"");
    text = replacedPlain(text, "&nbsp;", " ");
    text = replacedPlain(text, "&lt;", "<");
    text = replacedPlain(text, "&gt;", ">");
    // Decoded last, so "&amp;lt;" ends as the text "&lt;" and is not decoded a second time.
    return replacedPlain(text, "&amp;", "&");
}

QString URLEncode(const QString& text) {
    static const QString kept = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789*@-_+./");
    QString out;
    out.reserve(text.size());
    forEachCodePoint(text, [&](char32_t code, const QString& chars) {
        // The list holds small letters only; ignoring case admits the capitals. The bound of 128
        // keeps other characters from matching by case folding.
        if (code < 128 && kept.contains(QChar(char16_t(code)), Qt::CaseInsensitive)) {
            out += chars;
            return;
        }
        // Characters are written as their Windows-1252 byte, not as UTF-8: "é" becomes "%E9". One
        // the code page lacks is sent as a question mark, "%3F".
        const uchar byte = uchar(AnsiByte(code).value_or('?'));
        out += QLatin1Char('%') + QString::number(byte, 16).toUpper().rightJustified(2, u'0');
    });
    return out;
}

QString URLDecode(const QString& text) {
    if (!text.contains(QLatin1Char('%'))) return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('%')) {
            out += c;
        } else if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('%')) {
            out += c;
            ++i;
        } else {
            // Fewer than two characters may be left here. HexToChar throws for an empty or
            // unreadable code, so a lone "%" at the end is an error. A "+" is not turned into a
            // blank.
            out += HexToChar(text.mid(i + 1, 2));
            i += 2;
        }
    }
    return out;
}

QString HexToChar(const QString& hex) {
    bool ok = false;
    const uint code = hex.toUInt(&ok, 16);
    // The number conversion accepts a leading sign, which is no part of a hexadecimal code.
    if (!ok || hex.startsWith(QLatin1Char('-')) || hex.startsWith(QLatin1Char('+')))
        throw typeMismatch();
    if (code > 255) throw invalidCall();
    // The code is a Windows-1252 byte, so "80" gives the euro sign and not U+0080.
    return DecodeAnsi(QByteArray(1, char(code)));
}

// Splits at the breaks first and encodes the pieces afterwards; encoding first would hide the BR
// tags. "\r\n" stands before "\r" in the pattern so that the pair makes one break, not two. Any
// other tag is encoded as visible text.
QString HTMLTextWithBreaks(const QString& text) {
    static const QRegularExpression breaks(QStringLiteral("<BR\\s*/?>|\r\n|\r|\n"),
                                           QRegularExpression::CaseInsensitiveOption);
    // Without any of these characters no break can match, and the search is spared.
    if (!text.contains(QLatin1Char('<')) && !text.contains(QLatin1Char('\r')) &&
        !text.contains(QLatin1Char('\n')))
        return HTMLEncode(text);
    QStringList lines;
    qsizetype from = 0;
    for (auto it = breaks.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        lines << HTMLEncode(text.mid(from, m.capturedStart() - from));
        from = m.capturedEnd();
    }
    lines << HTMLEncode(text.mid(from));
    return lines.join(QLatin1String("<BR />"));
}

QString HTMLAttributeValue(const QString& text) {
    // A reader of XML turns a tab or line end inside an attribute into a blank: written as
    // references, they read back as they are.
    QString value = replacedPlain(HTMLEncode(text), "'", "&#39;");
    // These references are put in after HTMLEncode has run, because it would otherwise escape
    // their own "&".
    return replacedPlain(replacedPlain(replacedPlain(value, "\t", "&#9;"), "\n", "&#10;"), "\r",
                         "&#13;");
}

// ---- script string literals ----

QString JSStringBody(QStringView text) {
    QString out;
    out.reserve(text.size() + 16);
    const qsizetype size = text.size();
    // Plain characters are copied in whole runs, not one at a time. In a"b the quote at 1 flushes
    // "a", its escape is added, run moves to 2, and the last flush brings "b".
    qsizetype run = 0; // the start of the characters not yet copied
    const auto flush = [&](qsizetype to) {
        out.append(text.sliced(run, to - run));
        run = to;
    };
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i].unicode();
        const char* escape = nullptr;
        switch (c) {
        case u'\\':
            escape = "\\\\";
            break;
        case u'"':
            escape = "\\\"";
            break;
        case u'\'':
            escape = "\\'";
            break;
        case u'\n':
            escape = "\\n";
            break;
        case u'\r':
            escape = "\\r";
            break;
        // Older script engines take U+2028 and U+2029 as line ends, which may not stand inside a
        // string literal.
        case 0x2028:
            escape = "\\u2028";
            break;
        case 0x2029:
            escape = "\\u2029";
            break;
        case u'<':
            // "</" could close the script element, "<!--" open a comment that hides its end;
            // a backslash before the second character keeps the text as it is.
            if (i + 1 < size && (text[i + 1] == u'/' || text[i + 1] == u'!')) {
                // The bracket itself goes out with the run, then the backslash; the character
                // after it starts the next run and is examined in the next round.
                flush(i + 1);
                out += QLatin1Char('\\');
            }
            continue;
        default:
            // Nothing is written yet; the character merely lengthens the run.
            continue;
        }
        flush(i);
        out += QLatin1String(escape);
        run = i + 1;
    }
    // Brings the characters after the last escape, or the whole text if nothing was escaped.
    flush(size);
    return out;
}

QString JSStringLiteral(QStringView text) {
    return QLatin1Char('"') + JSStringBody(text) + QLatin1Char('"');
}

// ---- Windows-1252 ----

namespace {

// The byte of each character of the bytes 0x80..0x9F, sorted by character, so a writer of
// megabytes finds one by a binary search rather than a walk through the table.
struct AnsiHighEntry {
    char16_t character;
    uchar byte;
};

// Built at compile time. The five codes that stand for themselves sort to the front, beginning
// with 0x81, followed by the characters above Latin-1.
constexpr std::array<AnsiHighEntry, 32> sortedAnsiHigh() {
    std::array<AnsiHighEntry, 32> entries{};
    for (int i = 0; i < 32; ++i)
        entries[size_t(i)] = {kAnsiHigh[i], uchar(0x80 + i)};
    for (size_t i = 1; i < entries.size(); ++i) // insertion sort: constexpr and tiny
        for (size_t j = i; j > 0 && entries[j].character < entries[j - 1].character; --j) {
            const AnsiHighEntry swapped = entries[j];
            entries[j] = entries[j - 1];
            entries[j - 1] = swapped;
        }
    return entries;
}

constexpr std::array<AnsiHighEntry, 32> kAnsiHighSorted = sortedAnsiHigh();

} // namespace

// Answers the byte for a character, or nothing when the code page lacks it. U+20AC gives 0x80, but
// U+0080 itself has no byte, since that place belongs to the euro sign.
std::optional<char> AnsiByte(char32_t code) {
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return char(code);
    const auto at = std::lower_bound(
        kAnsiHighSorted.begin(), kAnsiHighSorted.end(), code,
        [](const AnsiHighEntry& entry, char32_t wanted) { return entry.character < wanted; });
    // The search stops at the first character not below the wanted one, which need not be the
    // wanted one.
    if (at == kAnsiHighSorted.end() || at->character != code) return std::nullopt;
    return char(at->byte);
}

bool FitsAnsi(QStringView text) {
    // Tests whether a byte exists, not its value. Surrogates have none, so any character outside
    // the basic plane makes the answer false.
    return std::none_of(text.cbegin(), text.cend(),
                        [](QChar c) { return c.unicode() >= 0x80 && !AnsiByte(c.unicode()); });
}

QString AnsiCharRefs(const QString& text) {
    if (FitsAnsi(text)) return text;
    QString out;
    out.reserve(text.size() + 16);
    forEachCodePoint(text, [&out](char32_t code, const QString& chars) {
        // Only characters without a byte become references: "é" stays, while U+03A9 becomes
        // "&#937;". EncodeNonASCII replaces both.
        if (code >= 0x80 && !AnsiByte(code))
            out += NumericCharRef(uint(code));
        else
            out += chars;
    });
    return out;
}

void AppendAnsi(QByteArray& out, QStringView text) {
    const qsizetype start = out.size();
    // One byte for each UTF-16 unit is the most that can be needed; what surrogate pairs leave
    // over is cut off at the end.
    out.resize(start + text.size());
    char* const first = out.data() + start;
    char* to = first;
    const char16_t* from = text.utf16();
    const char16_t* const end = from + text.size();
    while (from != end) {
        // Almost all of a book is ASCII: take it four characters at a time.
        while (end - from >= 4) {
            quint64 four;
            std::memcpy(&four, from, sizeof four);
            // The mask keeps the bits from 0x80 upwards in each of the four units, so a non-zero
            // result means at least one is not ASCII. The slow path below then takes one character
            // and the quick loop tries again.
            if (four & 0xFF80FF80FF80FF80ULL) break;
            to[0] = char(from[0]);
            to[1] = char(from[1]);
            to[2] = char(from[2]);
            to[3] = char(from[3]);
            to += 4;
            from += 4;
        }
        // The quick loop may have used up the text, and the next line would read past its end.
        if (from == end) break;
        const char16_t c = *from++;
        if (c < 0x80) {
            *to++ = char(c);
        } else if (QChar::isHighSurrogate(c) && from != end && QChar::isLowSurrogate(*from)) {
            // One character, one "?".
            ++from;
            *to++ = '?';
        } else {
            *to++ = AnsiByte(c).value_or('?');
        }
    }
    out.truncate(start + (to - first));
}

QByteArray EncodeAnsi(const QString& text) {
    return EncodeAnsiView(text);
}

QByteArray EncodeAnsiView(QStringView text) {
    QByteArray bytes;
    AppendAnsi(bytes, text);
    return bytes;
}

QString DecodeAnsi(const QByteArray& bytes) {
    return DecodeAnsiView(bytes);
}

#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
// The lookup depends on the target attribute and the processor query of GCC and Clang; elsewhere
// the decoder goes without it.
#define ORVA_DECODE_TABLE_LOOKUP 1

namespace {

// The characters of the bytes 0x80..0x9F split into their low and their high bytes, in
// the two halves the byte shuffle looks them up in; each half twice, once for each half of
// the register the shuffle works in.
struct HighByteTables {
    // decodeBlocksByLookup loads the struct as four registers in the order low[0], low[1],
    // high[0], high[1], so the members must keep their order, size and alignment.
    alignas(32) uchar low[2][32];
    alignas(32) uchar high[2][32];
};

constexpr HighByteTables makeHighByteTables() {
    HighByteTables t{};
    for (int k = 0; k < 32; ++k) {
        // Writes each entry at its place and again 16 further on. For k = 0 the character 0x20AC
        // puts 0xAC into low[0][0] and low[0][16], and 0x20 into the same places of high.
        for (int copy : {0, 16}) {
            t.low[k / 16][k % 16 + copy] = uchar(kAnsiHigh[k] & 0xFF);
            t.high[k / 16][k % 16 + copy] = uchar(kAnsiHigh[k] >> 8);
        }
    }
    return t;
}

constexpr HighByteTables kHighByteTables = makeHighByteTables();

// Thirty-two bytes at a time, the bytes 0x80..0x9F looked up thirty-two at once with the
// byte shuffle, on processors with AVX2 (nearly every one of the last ten years). Each
// block is looked up whether or not it holds such a byte: a branch on it would be guessed
// wrong as often as such bytes come and go. Returns how many bytes it took.
__attribute__((target("avx2"))) qsizetype decodeBlocksByLookup(const uchar* from, char16_t* to,
                                                               qsizetype size) {
    const auto* const tables = reinterpret_cast<const __m256i*>(&kHighByteTables);
    const __m256i low0 = _mm256_load_si256(tables), low1 = _mm256_load_si256(tables + 1);
    const __m256i high0 = _mm256_load_si256(tables + 2), high1 = _mm256_load_si256(tables + 3);
    const __m256i firstPlain = _mm256_set1_epi8(char(0xA0));
    const __m256i bias = _mm256_set1_epi8(char(0x80));
    const __m256i fifteen = _mm256_set1_epi8(15);
    qsizetype i = 0;
    // Only full blocks are taken; the caller decodes the remaining bytes from the returned
    // position.
    for (; i + 32 <= size; i += 32) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
        // Taken as signed, exactly the bytes 0x80..0x9F are below 0xA0 (-96).
        const __m256i lookedUp = _mm256_cmpgt_epi8(firstPlain, bytes);
        const __m256i index = _mm256_sub_epi8(bytes, bias); // 0..31 where looked up
        // Chooses the second table for indexes 16 to 31. Byte 0x93 has index 19, so it reads place
        // 3 of the second tables: low 0x1C and high 0x20, together U+201C.
        const __m256i upperHalf = _mm256_cmpgt_epi8(index, fifteen);
        // Leaves four bits for the place in the table. It also clears the top bit, which would
        // make the shuffle answer 0.
        const __m256i inHalf = _mm256_and_si256(index, fifteen);
        const __m256i low = _mm256_blendv_epi8(_mm256_shuffle_epi8(low0, inHalf),
                                               _mm256_shuffle_epi8(low1, inHalf), upperHalf);
        const __m256i high = _mm256_blendv_epi8(_mm256_shuffle_epi8(high0, inHalf),
                                                _mm256_shuffle_epi8(high1, inHalf), upperHalf);
        // Bytes outside 0x80..0x9F keep their own value, and the next line gives them a high byte
        // of 0; whatever the tables answered for them is discarded.
        const __m256i lowBytes = _mm256_blendv_epi8(bytes, low, lookedUp);
        const __m256i highBytes = _mm256_and_si256(lookedUp, high);
        // The unpacking works within each half of the register: put the halves in order.
        const __m256i first = _mm256_unpacklo_epi8(lowBytes, highBytes);
        const __m256i second = _mm256_unpackhi_epi8(lowBytes, highBytes);
        // 0x20 joins the two lower halves, which hold characters 0 to 15, and 0x31 below joins the
        // upper ones, 16 to 31.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i),
                            _mm256_permute2x128_si256(first, second, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i + 16),
                            _mm256_permute2x128_si256(first, second, 0x31));
    }
    return i;
}

bool hasByteShuffle() {
    // The processor is asked once and the answer kept for later calls.
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

} // namespace
#endif

QString DecodeAnsiView(QByteArrayView bytes) {
    const qsizetype size = bytes.size();
    // Each byte gives exactly one character, so the size is known beforehand. The stages below
    // share i, each going on where the one before stopped, and together they fill every place.
    QString text(size, Qt::Uninitialized);
    const auto* const from = reinterpret_cast<const uchar*>(bytes.data());
    auto* const to = reinterpret_cast<char16_t*>(text.data());
    qsizetype i = 0;
#if defined(ORVA_DECODE_TABLE_LOOKUP)
    if (hasByteShuffle()) i = decodeBlocksByLookup(from, to, size);
#endif
#if defined(__SSE2__)
    // Sixteen bytes at a time, widened as they stand; then the bytes 0x80..0x9F, the only
    // ones whose character differs from the byte's value, are looked up one by one.
    const __m128i zero = _mm_setzero_si128();
    // Taken as signed, exactly the bytes 0x80..0x9F are below 0xA0 (-96).
    const __m128i firstPlain = _mm_set1_epi8(char(0xA0));
    for (; i + 16 <= size; i += 16) {
        const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_unpacklo_epi8(sixteen, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 8), _mm_unpackhi_epi8(sixteen, zero));
        // The mask has one bit for each byte to be looked up. With bytes 2 and 5 it is 36: the
        // lowest set bit gives 2, clearing it leaves 32, and that gives 5.
        for (unsigned high = unsigned(_mm_movemask_epi8(_mm_cmplt_epi8(sixteen, firstPlain)));
             high != 0; high &= high - 1) {
            const qsizetype k = i + __builtin_ctz(high);
            to[k] = kAnsiHigh[from[k] - 0x80];
        }
    }
#endif
    // Takes the last few bytes, or all of them where the block loops are not built in.
    for (; i < size; ++i)
        to[i] = isAnsiHighByte(from[i]) ? kAnsiHigh[from[i] - 0x80] : char16_t(from[i]);
    return text;
}

// ---- Files and paths ----

bool FileExists(const QString& path) {
    if (path.isEmpty()) return false;
    // True for folders as well as files.
    return QFileInfo::exists(onDisk(path));
}

QString ReadTextFile(const QString& path) {
    if (path.isEmpty()) return QString();
    QFile file(onDisk(path));
    // A file that is missing or cannot be read gives the same empty text as an empty file; callers
    // who must know the difference have to ask separately.
    if (!file.open(QIODevice::ReadOnly)) return QString();
    return DecodeAnsi(file.readAll());
}

bool WriteTextFile(const QString& path, const QString& text, QString* error) {
    if (error) error->clear();
    const QString target = onDisk(path);
    QString why;
    if (path.isEmpty()) {
        why = QStringLiteral("No file name");
    } else if (QFileInfo(target).isDir()) {
        why = QStringLiteral("Is a folder");
    } else {
        // A line end is added to every text written. Success is judged below by why being empty,
        // not by a return value.
        AtomicFile::Write(target, EncodeAnsi(text + kCrLf), &why);
    }
    if (why.isEmpty()) return true;
    if (error) *error = QDir::toNativeSeparators(target) + QStringLiteral(": ") + why;
    return false;
}

// False means either that nothing had to be written or that writing failed; only the error text
// tells them apart. TrimEnd on both sides keeps the line end added by WriteTextFile from counting
// as a change. A missing file reads as empty, so an empty text does not create it.
bool WriteTextFileIfChanged(const QString& path, const QString& text, QString* error) {
    if (error) error->clear();
    if (TrimEnd(ReadTextFile(path)) == TrimEnd(text)) return false;
    return WriteTextFile(path, text, error);
}

void DeleteFileIfPresent(const QString& path) {
    if (path.isEmpty()) return;
    const QString target = onDisk(path);
    // The link test also catches a link whose target is gone, which does not count as a file.
    // Folders are left alone, and a failed removal is not reported.
    if (QFileInfo(target).isFile() || QFileInfo(target).isSymLink()) QFile::remove(target);
}

bool SameFileContents(const QString& pathA, const QString& pathB, bool requireB) {
    if (requireB && !FileExists(pathB)) return false;
    QFile a(onDisk(pathA));
    QFile b(onDisk(pathB));
    const bool openA = a.open(QIODevice::ReadOnly);
    const bool openB = b.open(QIODevice::ReadOnly);
    // A file that cannot be opened counts as having no bytes, so two missing files are the same,
    // and so are a missing and an empty one, unless requireB asks for the second to exist.
    const qint64 sizeA = openA ? a.size() : 0;
    const qint64 sizeB = openB ? b.size() : 0;
    // Equal sizes let the loop watch only the first file for its end.
    if (sizeA != sizeB) return false;
    constexpr qint64 chunk = 1 << 16;
    while (!a.atEnd()) {
        if (a.read(chunk) != b.read(chunk)) return false;
    }
    return true;
}

void MakeFolderPath(const QString& path) {
    QString folder = path;
    if (folder.endsWith(QLatin1Char('\\'))) folder.chop(1);
    // Anything already at that path ends the work. Otherwise missing parent folders are created
    // too, and a failure is not reported.
    if (folder.isEmpty() || FileExists(folder)) return;
    QDir().mkpath(onDisk(folder));
}

// Keeps the closing separator, so that FolderOf and FileNameOf put together give the path again:
// "C:\a\b.txt" splits into "C:\a\" and "b.txt", and "C:b.txt" into "C:" and "b.txt".
QString FolderOf(const QString& path) {
    const qsizetype at = lastSeparator(path);
    if (at >= 0) return path.left(at + 1);
    return hasDrivePrefix(path) ? path.left(2) : QString();
}

QString FileNameOf(const QString& path) {
    const qsizetype at = lastSeparator(path);
    if (at >= 0) return path.mid(at + 1);
    return hasDrivePrefix(path) ? path.mid(2) : path;
}

QString BaseNameOf(const QString& path) {
    const QString name = FileNameOf(path);
    // Only the last dot counts: "a.tar.gz" gives "a.tar", and a name that begins with its only dot
    // gives an empty text.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString ExtensionOf(const QString& path) {
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // The dot belongs to the result; FileKindFromExtension accepts it with or without.
    return dot < 0 ? QString() : path.mid(dot);
}

QString AddTrailingSeparator(const QString& text, const QString& separator) {
    // After a bare drive such as "C:" a separator would change the meaning, from the current
    // folder on that drive to its root.
    if (text.isEmpty() || text.endsWith(QLatin1Char(':')) || text.endsWith(separator)) return text;
    return text + separator;
}

QString RemoveTrailingSeparator(const QString& text, const QString& separator) {
    if (text.isEmpty() || text.endsWith(QLatin1Char(':')) || separator.isEmpty() ||
        !text.endsWith(separator))
        return text;
    // Removes one separator, even if several stand at the end.
    return text.left(text.size() - separator.size());
}

// Lists the files of each pattern in turn, sorted by name ignoring case, without going into
// subfolders. The result is joined with the same separator that divides the patterns, and the
// paths keep the caller's form, not the resolved one.
QString ListFiles(const QString& folder, const QString& patterns, const QString& exclude,
                  const QString& separator) {
    QString base = folder;
    if (!base.isEmpty() && !isPathSeparator(base.back()) && !base.endsWith(QLatin1Char(':')))
        base += base.contains(QLatin1Char('\\')) ? QLatin1Char('\\') : QLatin1Char('/');
    QStringList found;
    for (const QString& pattern : SplitFields(patterns, separator, 1)) {
        if (pattern.isEmpty()) continue;
        // A pattern may carry a folder of its own, which is taken relative to the base folder;
        // only its last part is matched against names.
        const QString subFolder = base + FolderOf(pattern);
        const QString namePattern = FileNameOf(pattern);
        const QFileInfoList entries =
            QDir(onDisk(subFolder)).entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo& entry : entries) {
            const QString name = entry.fileName();
            if (!fileNameMatches(name, namePattern)) continue;
            // exclude is a single pattern tested against the bare name, with case ignored.
            if (!exclude.isEmpty() && Like(name.toUpper(), exclude.toUpper())) continue;
            const QString full = subFolder + name;
            // A file that fits several patterns is listed once, at the place of the first.
            if (!found.contains(full)) found.append(full);
        }
    }
    return found.join(separator);
}

int FileKindFromExtension(const QString& extension) {
    static const QHash<QString, int> kinds = {
        {QStringLiteral("OVX"), 1},  {QStringLiteral("WAV"), 2},  {QStringLiteral("GIF"), 3},
        {QStringLiteral("JPG"), 3},  {QStringLiteral("PNG"), 3},  {QStringLiteral("BMP"), 3},
        {QStringLiteral("AVI"), 4},  {QStringLiteral("RAM"), 4},  {QStringLiteral("RM"), 4},
        {QStringLiteral("SMIL"), 4}, {QStringLiteral("RP"), 4},   {QStringLiteral("RT"), 4},
        {QStringLiteral("WBK"), 5},  {QStringLiteral("HTM"), 6},  {QStringLiteral("HTML"), 6},
        {QStringLiteral("CLZ"), 7},  {QStringLiteral("ZIP"), 8},  {QStringLiteral("JBF"), 9},
        {QStringLiteral("TXT"), 10}, {QStringLiteral("DOC"), 11}, {QStringLiteral("BAK"), 12},
        {QStringLiteral("FLA"), 13}, {QStringLiteral("SWF"), 14},
    };
    QString key = extension.toUpper();
    // Case and a leading dot make no difference; an extension not in the table gives 0.
    if (key.startsWith(QLatin1Char('.'))) key.remove(0, 1);
    return kinds.value(key, 0);
}

// ---- Numbers, values and collections ----

namespace {

bool isText(const QVariant& v) {
    const int type = v.typeId();
    return type == QMetaType::QString || type == QMetaType::QChar || type == QMetaType::QByteArray;
}

// Negative when a < b, positive when a > b: numbers as numbers, texts exactly.
int compareValues(const QVariant& a, const QVariant& b) {
    // One text is enough to compare both as texts: the number 10 comes before the text "9",
    // although 10 is the larger number.
    if (isText(a) || isText(b)) return QString::compare(AsString(a), AsString(b));
    const double x = a.toDouble();
    const double y = b.toDouble();
    return x < y ? -1 : (x > y ? 1 : 0);
}

QString dateText(const QDate& date) {
    return QLocale().toString(date, QLocale::ShortFormat);
}

// The locale's long time, without a time zone.
QString timeText(const QTime& time) {
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    // In a time format "t" stands for the time zone; removing it can leave a blank, which trimmed
    // takes away.
    format.remove(QLatin1Char('t'));
    return time.toString(format.trimmed());
}

} // namespace

// The chosen value is returned in its own type. When the two compare equal, both Min and Max
// answer b.
QVariant Min(const QVariant& a, const QVariant& b) {
    return compareValues(a, b) < 0 ? a : b;
}

QVariant Max(const QVariant& a, const QVariant& b) {
    return compareValues(a, b) > 0 ? a : b;
}

QString Percent(double part, double whole) {
    if (whole == 0) throw OrvaError(11, QStringLiteral("Division by zero"));
    // Cut off toward zero, not rounded: 2 of 3 gives 66%, and 199 of 200 gives 99%, so 100% is not
    // shown before the whole is reached.
    return QString::number(qint64(std::trunc(100.0 * part / whole))) + QLatin1Char('%');
}

QString FormatByteSize(double bytes) {
    struct Unit {
        double size;
        double scale; // 10 for one decimal place, 100 for two
        const char* name;
    };
    // Ordered from the largest unit down, because the first one that fits is used.
    static const Unit units[] = {
        {1073741824.0, 100, "GB"}, {1048576.0, 100, "MB"}, {1024.0, 10, "KB"}};
    if (bytes < 1024) return numberText(bytes);
    for (const Unit& unit : units) {
        if (bytes >= unit.size) {
            // Half to the even neighbour, as the original rounds.
            const double value = std::nearbyint(bytes / unit.size * unit.scale) / unit.scale;
            return numberText(value) + QLatin1String(unit.name);
        }
    }
    // Only a value that is not a number gets here, since it fails every comparison above.
    return numberText(bytes);
}

bool NonZero(double n) {
    return n != 0;
}

QString AsString(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return QString();
    case QMetaType::Bool:
        // These two words do not depend on the language, whereas numbers and dates follow the
        // locale.
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return numberText(value.toDouble());
    case QMetaType::QDate:
        return dateText(value.toDate());
    case QMetaType::QTime:
        return timeText(value.toTime());
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A time of exactly midnight is taken as no time at all, and only the date is written.
        if (dt.time() == QTime(0, 0)) return dateText(dt.date());
        return dateText(dt.date()) + QLatin1Char(' ') + timeText(dt.time());
    }
    default:
        return value.toString();
    }
}

QString VariantToString(const QVariant& value) {
    return AsString(value);
}

// ASCII only, so for the whole-word test an accented letter counts as a word's edge.
bool IsAlphaNumeric(QChar character) {
    const char16_t c = character.unicode();
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

// Looks only at the neighbours on either side; the start or end of the text counts as an edge.
// index must lie within the text.
bool IsWholeWordAt(const QString& text, int index, int length) {
    if (index > 0 && IsAlphaNumeric(text.at(index - 1))) return false;
    const int after = index + length;
    return after >= text.size() || !IsAlphaNumeric(text.at(after));
}

int FindText(const QString& text, const QString& word, int from, bool wholeWord) {
    if (word.isEmpty()) return -1;
    // A rejected place moves the search on by one character. Looking for the whole word "cat" in
    // "scatter cat" turns down 1, because an "s" stands before it, and answers 8.
    for (qsizetype at = text.indexOf(word, qMax(0, from), Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(word, at + 1, Qt::CaseInsensitive)) {
        if (!wholeWord || IsWholeWordAt(text, int(at), int(word.size()))) return int(at);
    }
    return -1;
}

// Counts from 0, unlike FieldIndex, and answers the caller's own value instead of throwing.
int IndexInArray(const QStringList& array, const QString& text, int notFound) {
    const qsizetype at = array.indexOf(text);
    return at < 0 ? notFound : int(at);
}

void ClearCollection(QStringList& collection) {
    collection.clear();
}

void AddUnique(QStringList& collection, const QString& item) {
    if (!collection.contains(item)) collection.append(item);
}

void RemoveFromCollection(QStringList& collection, const QString& text) {
    // Every equal entry goes, not just the first.
    collection.removeAll(text);
}

void SortCollection(QStringList& collection) {
    CSorter sorter;
    for (const QString& text : collection)
        sorter.AddKeyAndItem(text, text);
    sorter.Sort();
    collection = sorter.StringCollection();
}

} // namespace Strings
