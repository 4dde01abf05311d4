// Our own number and date formatter; the pattern syntax is documented in ValueFormat.h.
#include "uitext/ValueFormat.h"

#include <QLocale>
#include <QVector>

namespace ValueFormat {
namespace {

// ---- common to both kinds of pattern ----

// Takes a leading "[xx]" language code off the pattern and answers the locale it names;
// without one (or with a code Qt does not know) the names and separators are US English.
QLocale TakeLanguage(QString& pattern) {
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    if (!pattern.startsWith(QLatin1Char('['))) return english;
    const int close = pattern.indexOf(QLatin1Char(']'));
    // A code has two or three letters: in "[nl]0.00" the "]" is at 3 and the code is "nl". Any
    // other bracket, or one that is not closed (-1), stays in the pattern as ordinary text.
    if (close < 3 || close > 4) return english;
    const QString code = pattern.mid(1, close - 1);
    for (QChar c : code)
        if (!c.isLetter() || c.unicode() > 127) return english;
    // Removed before the locale is looked up, so a well-formed code that Qt does not know still
    // disappears from the output.
    pattern.remove(0, close + 1);
    const QLocale named(code);
    return named.language() == QLocale::C ? english : named;
}

// Copies a quoted text or an escaped character at `i` into `out` and moves past it.
// Answers false when the character at `i` starts neither.
bool TakeLiteral(const QString& pattern, int& i, QString& out) {
    const QChar c = pattern.at(i);
    if (c == QLatin1Char('"')) {
        const int end = pattern.indexOf(QLatin1Char('"'), i + 1);
        // A quote that is never closed takes the rest of the pattern as literal text.
        const int stop = end < 0 ? pattern.size() : end;
        out += pattern.mid(i + 1, stop - i - 1);
        i = end < 0 ? pattern.size() : end + 1;
        return true;
    }
    if (c == QLatin1Char('\\')) {
        if (i + 1 < pattern.size()) out += pattern.at(i + 1);
        // For a backslash at the very end this leaves `i` one past the size, so callers must loop
        // on `i < size` and not test for equality.
        i += 2;
        return true;
    }
    return false;
}

// ---- numbers ----

// The sections of a number pattern, split at ";" outside quotes and escapes.
QStringList SplitSections(const QString& pattern) {
    QStringList sections;
    QString current;
    bool quoted = false;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        // The backslash is kept along with its character, because ParseSection decodes escapes
        // later. Inside quotes it is an ordinary character, as it is in TakeLiteral.
        if (!quoted && c == QLatin1Char('\\') && i + 1 < pattern.size()) {
            current += c;
            current += pattern.at(++i);
            continue;
        }
        if (c == QLatin1Char('"')) quoted = !quoted;
        if (!quoted && c == QLatin1Char(';')) {
            sections << current;
            current.clear();
            continue;
        }
        current += c;
    }
    // Added even when empty, so the result has at least one section and FormatNumber can read the
    // first without a check.
    sections << current;
    return sections;
}

// One parsed section of a number pattern. For "$#,##0.0#" the prefix is "$", minIntDigits is 1,
// decimals is 2, minDecimals is 1 and grouped is true.
struct NumberSection {
    QString prefix; // literal text before the digits
    QString suffix; // literal text after the digits
    // When false, the section is plain text and the value itself is not shown.
    bool hasDigits = false;
    int minIntDigits = 0; // "0" before the decimal place
    int decimals = 0;     // placeholders after the decimal place
    int minDecimals = 0;  // up to the last "0" after the decimal place
    bool grouped = false;
};

bool IsNumberPlaceholder(QChar c) {
    return c == QLatin1Char('0') || c == QLatin1Char('#');
}

bool IsRunChar(QChar c) {
    return IsNumberPlaceholder(c) || c == QLatin1Char(',') || c == QLatin1Char('.');
}

// The run of "0#,." at `i` when it holds a digit placeholder; its length, else 0.
int DigitRunLength(const QString& s, int i) {
    int end = i;
    bool digit = false;
    while (end < s.size() && IsRunChar(s.at(end))) {
        digit = digit || IsNumberPlaceholder(s.at(end));
        ++end;
    }
    return digit ? end - i : 0;
}

// Only "0" forces a digit before the decimal place, while "#" merely marks a place. After the
// point both add a decimal, and the last "0" sets how many must stay: "0.0#" shows 2 as "2.0" and
// 2.25 as "2.25". A comma after the point has no effect.
void ReadDigitRun(const QString& run, NumberSection& section) {
    section.hasDigits = true;
    bool afterPoint = false;
    for (QChar c : run) {
        if (c == QLatin1Char('.')) {
            afterPoint = true;
        } else if (c == QLatin1Char(',')) {
            if (!afterPoint) section.grouped = true;
        } else if (afterPoint) {
            ++section.decimals;
            if (c == QLatin1Char('0')) section.minDecimals = section.decimals;
        } else if (c == QLatin1Char('0')) {
            ++section.minIntDigits;
        }
    }
}

NumberSection ParseSection(const QString& s) {
    NumberSection section;
    for (int i = 0; i < s.size();) {
        QString& out = section.hasDigits ? section.suffix : section.prefix;
        if (TakeLiteral(s, i, out)) continue;
        // Only the first digit run is a placeholder; later "0", "#", "," and "." characters fall
        // through to the suffix as they stand.
        const int run = section.hasDigits ? 0 : DigitRunLength(s, i);
        if (run > 0) {
            ReadDigitRun(s.mid(i, run), section);
            i += run;
            continue;
        }
        out += s.at(i++);
    }
    return section;
}

// The digits of |value| rounded to `decimals` places, halves away from zero, worked on
// the shortest decimal form of the double so that 1.005 rounds as it is written.
void RoundedDigits(double value, int decimals, QString& whole, QString& fraction) {
    const QString plain = QString::number(qAbs(value), 'f', QLocale::FloatingPointShortest);
    const int point = plain.indexOf(QLatin1Char('.'));
    whole = point < 0 ? plain : plain.left(point);
    fraction = point < 0 ? QString() : plain.mid(point + 1);
    // The first dropped digit alone decides. For 1.005 at two places the fraction is "005", its
    // third digit is 5, and the result becomes 1.01.
    const bool up = fraction.size() > decimals && fraction.at(decimals) >= QLatin1Char('5');
    fraction = fraction.left(decimals).leftJustified(decimals, QLatin1Char('0'));
    if (!up) return;
    // Whole and fraction are joined so that a carry can cross the decimal point: 9.96 at one place
    // gives "99", which turns into "00" and, with the "1" put in front, "100", split again into
    // "10" and "0".
    QString digits = whole + fraction;
    int i = digits.size() - 1;
    for (; i >= 0; --i) {
        if (digits.at(i) == QLatin1Char('9')) {
            digits[i] = QLatin1Char('0');
        } else {
            digits[i] = QChar(digits.at(i).unicode() + 1);
            break;
        }
    }
    if (i < 0) digits.prepend(QLatin1Char('1'));
    whole = digits.left(digits.size() - decimals);
    fraction = digits.right(decimals);
}

// Lets FormatNumber treat a value that would show only zeros as zero, so that -0.001 under "0.00"
// gives "0.00" without a minus sign.
bool RoundsToZero(double value, int decimals) {
    QString whole, fraction;
    RoundedDigits(value, decimals, whole, fraction);
    for (QChar c : whole + fraction)
        if (c != QLatin1Char('0')) return false;
    return true;
}

QString Grouped(const QString& digits, const QString& separator) {
    QString out;
    for (int i = 0; i < digits.size(); ++i) {
        // Counts the digits still to come, so groups of three are measured from the right:
        // "1234567" gets separators before "2" and "5".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
        out += digits.at(i);
    }
    return out;
}

// Works on the absolute value, so the sign is left to the caller.
QString ShowSection(double value, const NumberSection& section, const QLocale& language) {
    if (!section.hasDigits) return section.prefix + section.suffix;
    QString whole, fraction;
    RoundedDigits(value, section.decimals, whole, fraction);
    // The "0" of a value below one goes too, and padding then restores only what the pattern asks
    // for: 0.5 is ".5" under "#.0" and "0.5" under "0.0". Zero under "#" leaves no digits at all.
    while (whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    whole = whole.rightJustified(section.minIntDigits, QLatin1Char('0'));
    // Drops the optional zeros; if nothing remains, the decimal point is left out as well.
    while (fraction.size() > section.minDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    // Grouping comes after the padding, so forced zeros are grouped too: 5 under "0,000" shows as
    // "0,005".
    QString number = section.grouped ? Grouped(whole, language.groupSeparator()) : whole;
    if (!fraction.isEmpty()) number += language.decimalPoint() + fraction;
    return section.prefix + number + section.suffix;
}

// ---- dates ----

enum class DatePart { Literal, Day, Weekday, Month, Minute, Year, Hour, Second, AmPm };

// One piece of a date pattern: a run of the same letter, an AM/PM mark or literal text.
struct DateToken {
    DatePart part = DatePart::Literal;
    int length = 0; // letters in the run
    QString text;   // literal text, or the AM/PM spelling as written
};

// `letter` must be lower case, since the pattern is lowered before the comparison; "YYYY" and
// "yyyy" are therefore the same run.
int RunOf(const QString& s, int i, QChar letter) {
    int n = 0;
    while (i + n < s.size() && s.at(i + n).toLower() == letter)
        ++n;
    return n;
}

// `length` is 5 for "am/pm" and 3 for "a/p"; AmPmText relies on these values to tell the two forms
// apart.
bool StartsAmPm(const QString& s, int i, int& length) {
    for (const char* form : {"am/pm", "a/p"}) {
        const QLatin1String f(form);
        if (s.mid(i, f.size()).compare(f, Qt::CaseInsensitive) == 0) {
            length = f.size();
            return true;
        }
    }
    return false;
}

void AddLiteral(QVector<DateToken>& tokens, const QString& text) {
    if (!tokens.isEmpty() && tokens.last().part == DatePart::Literal) {
        tokens.last().text += text;
        return;
    }
    tokens.append({DatePart::Literal, 0, text});
}

QVector<DateToken> TokenizeDate(const QString& s) {
    static const struct {
        char letter;
        DatePart part;
    } kLetters[] = {{'d', DatePart::Day},    {'w', DatePart::Weekday}, {'m', DatePart::Month},
                    {'n', DatePart::Minute}, {'y', DatePart::Year},    {'h', DatePart::Hour},
                    {'s', DatePart::Second}};
    QVector<DateToken> tokens;
    for (int i = 0; i < s.size();) {
        QString literal;
        // Literals are taken first, so quoted or escaped letters are not read as date parts.
        if (TakeLiteral(s, i, literal)) {
            AddLiteral(tokens, literal);
            continue;
        }
        int ampm = 0;
        // Has to come before the letter table, or the "m" in "am/pm" would be read as a month.
        if (StartsAmPm(s, i, ampm)) {
            tokens.append({DatePart::AmPm, ampm, s.mid(i, ampm)});
            i += ampm;
            continue;
        }
        const QChar c = s.at(i).toLower();
        bool matched = false;
        // Every "m" run starts as a month here; ResolveMinutes decides afterwards, when the
        // neighbours are known.
        for (const auto& l : kLetters) {
            if (c != QLatin1Char(l.letter)) continue;
            const int run = RunOf(s, i, c);
            tokens.append({l.part, run, QString()});
            i += run;
            matched = true;
            break;
        }
        if (!matched) AddLiteral(tokens, QString(s.at(i++)));
    }
    return tokens;
}

// Digits, spaces and punctuation count as separators; a single letter makes the literal a word,
// which ends the search in NeighbourPart.
bool OnlySeparators(const DateToken& token) {
    for (QChar c : token.text)
        if (c.isLetter()) return false;
    return true;
}

// The part `step` tokens away from `i`, looking past separator literals only.
DatePart NeighbourPart(const QVector<DateToken>& tokens, int i, int step) {
    for (int j = i + step; j >= 0 && j < tokens.size(); j += step) {
        if (tokens[j].part != DatePart::Literal) return tokens[j].part;
        if (!OnlySeparators(tokens[j])) break;
    }
    return DatePart::Literal;
}

// "m" and "mm" next to an hour or a second are the minute.
void ResolveMinutes(QVector<DateToken>& tokens) {
    for (int i = 0; i < tokens.size(); ++i) {
        DateToken& t = tokens[i];
        // Three or more letters ask for the month name, so they are never minutes. In "yyyy-mm-dd
        // hh:mm" the first "mm" stands between year and day and stays the month, while the second
        // follows the hour and becomes the minute.
        if (t.part != DatePart::Month || t.length > 2) continue;
        if (NeighbourPart(tokens, i, -1) == DatePart::Hour ||
            NeighbourPart(tokens, i, 1) == DatePart::Second)
            t.part = DatePart::Minute;
    }
}

// Pads to two digits at most, however long the run is.
QString Padded(int value, int length) {
    return length >= 2 ? QString::number(value).rightJustified(2, QLatin1Char('0'))
                       : QString::number(value);
}

// Weeks begin on Sunday; week 1 is the week holding 1 January.
int WeekOfYear(const QDate& date) {
    // Qt numbers Monday 1 to Sunday 7, so the remainder makes Sunday 0. If 1 January is a Monday,
    // this is 1: day 6 gives (5 + 1) / 7 + 1 = 1, and day 7, the first Sunday, gives 2.
    const int jan1Weekday = QDate(date.year(), 1, 1).dayOfWeek() % 7; // Sunday 0
    return (date.dayOfYear() - 1 + jan1Weekday) / 7 + 1;
}

// The output is cut from the pattern's own spelling, so its case is kept: "AM/PM" gives "AM" or
// "PM", and "a/p" gives "a" or "p".
QString AmPmText(const DateToken& t, int hour) {
    const bool pm = hour >= 12;
    if (t.length == 3) { // "a/p"
        const QChar written = t.text.at(pm ? 2 : 0);
        return QString(written);
    }
    const QString word = t.text.mid(pm ? 3 : 0, 2);
    return word;
}

QString ShowDateToken(const DateToken& t, const QDateTime& when, bool twelveHour,
                      const QLocale& language) {
    const QDate date = when.date();
    const QTime time = when.time();
    switch (t.part) {
    case DatePart::Literal:
        return t.text;
    case DatePart::Day:
        if (t.length <= 2) return Padded(date.day(), t.length);
        return language.dayName(date.dayOfWeek(),
                                t.length == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
    case DatePart::Weekday:
        // A single "w" is the weekday from Sunday 1 to Saturday 7; a longer run is the week of the
        // year, without padding.
        return t.length == 1 ? QString::number(date.dayOfWeek() % 7 + 1)
                             : Padded(WeekOfYear(date), 1);
    case DatePart::Month:
        if (t.length <= 2) return Padded(date.month(), t.length);
        return language.monthName(date.month(),
                                  t.length == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
    case DatePart::Minute:
        return Padded(time.minute(), t.length);
    case DatePart::Year:
        return t.length <= 2 ? Padded(date.year() % 100, 2)
                             : QString::number(date.year()).rightJustified(4, QLatin1Char('0'));
    case DatePart::Hour: {
        int hour = time.hour();
        // Midnight and noon both show as 12, and 13 becomes 1.
        if (twelveHour) hour = hour % 12 == 0 ? 12 : hour % 12;
        return Padded(hour, t.length);
    }
    case DatePart::Second:
        return Padded(time.second(), t.length);
    case DatePart::AmPm:
        // Takes the hour on the 24-hour clock, since the reduced one no longer tells morning from
        // afternoon.
        return AmPmText(t, time.hour());
    }
    return {};
}

} // namespace

QString FormatNumber(double value, const QString& pattern) {
    // Infinity and NaN have no digits for RoundedDigits to work on, so they bypass the pattern.
    if (!qIsFinite(value)) return QString::number(value);
    QString rest = pattern;
    const QLocale language = TakeLanguage(rest);
    if (rest.isEmpty()) return QString::number(value, 'f', QLocale::FloatingPointShortest);

    const QStringList sections = SplitSections(rest);
    const NumberSection first = ParseSection(sections.at(0));
    // An empty section counts as absent, so "0;;" falls back to the first section for negative
    // values and for zero.
    const auto sectionAt = [&](int i) -> std::optional<NumberSection> {
        if (i >= sections.size() || sections.at(i).isEmpty()) return std::nullopt;
        return ParseSection(sections.at(i));
    };
    // Tested before the sign and with the decimals of the first section, even when a negative
    // section exists.
    const bool zero = value == 0 || RoundsToZero(value, first.decimals);
    if (zero) {
        const auto z = sectionAt(2);
        return ShowSection(0, z ? *z : first, language);
    }
    if (value > 0) return ShowSection(value, first, language);
    // A negative section supplies its own sign: -5 under "0;(0)" shows as "(5)". Only the fallback
    // below puts a minus in front.
    if (const auto negative = sectionAt(1)) return ShowSection(value, *negative, language);
    return QLatin1Char('-') + ShowSection(value, first, language);
}

QString FormatDateTime(const QDateTime& when, const QString& pattern) {
    if (!when.isValid()) return {};
    QString rest = pattern;
    const QLocale language = TakeLanguage(rest);
    // Also reached when the pattern was just a language code. The "mm" here stays the month, as
    // its neighbours are year and day, and "nn" is always the minute.
    if (rest.isEmpty()) rest = QStringLiteral("yyyy-mm-dd hh:nn:ss");

    QVector<DateToken> tokens = TokenizeDate(rest);
    ResolveMinutes(tokens);
    // Settled over all tokens before any is shown, because the AM/PM mark usually comes after the
    // hour it affects.
    bool twelveHour = false;
    for (const DateToken& t : tokens)
        twelveHour = twelveHour || t.part == DatePart::AmPm;
    QString out;
    for (const DateToken& t : tokens)
        out += ShowDateToken(t, when, twelveHour, language);
    return out;
}

} // namespace ValueFormat
