// Profile files with the Windows rules, edited as text so that every line not written
// stays exactly as it was. The file is Windows-1252, as profile files have always been,
// unless it holds a character that code page lacks (a Linux path such as
// "/home/\u0141ukasz"): then it is UTF-8 with a byte-order mark, and read back by that mark.
#include "foundation/IniFile.h"

#include "foundation/AtomicFile.h"
#include "foundation/Strings.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <functional>

namespace IniFile {

namespace {

// How long a writer waits for another copy of the program to finish its write.
constexpr int LockWaitMs = 5000;

struct Line {
    qsizetype start = 0; // first byte of the line
    qsizetype end = 0;   // first byte of its line break (or of the end of the text)
    qsizetype next = 0;  // first byte of the following line
};

const QByteArray kUtf8Mark("\xEF\xBB\xBF");

QString decodeIni(const QByteArray& bytes) {
    if (bytes.startsWith(kUtf8Mark)) return QString::fromUtf8(bytes.mid(kUtf8Mark.size()));
    return Strings::DecodeAnsi(bytes);
}

// Windows-1252 whenever it holds the whole text, so files read as before and by the
// profile routines of other systems; UTF-8 with its mark only when it cannot.
QByteArray encodeIni(const QString& text) {
    if (Strings::FitsAnsi(text)) return Strings::EncodeAnsi(text);
    return kUtf8Mark + text.toUtf8();
}

QList<Line> splitLines(const QString& content) {
    QList<Line> lines;
    qsizetype pos = 0;
    while (pos < content.size()) {
        Line line;
        line.start = pos;
        qsizetype newline = content.indexOf(QLatin1Char('\n'), pos);
        if (newline < 0) {
            line.end = content.size();
            line.next = content.size();
        } else {
            line.end = (newline > pos && content.at(newline - 1) == QLatin1Char('\r')) ? newline - 1
                                                                                       : newline;
            line.next = newline + 1;
        }
        lines.append(line);
        pos = line.next;
    }
    return lines;
}

QString lineText(const QString& content, const Line& line) {
    return content.mid(line.start, line.end - line.start);
}

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QString trimBlanks(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isBlank(text.at(first)))
        ++first;
    while (last > first && isBlank(text.at(last - 1)))
        --last;
    return text.mid(first, last - first);
}

// The name of a section header line, or nothing when the line is not one.
std::optional<QString> sectionName(const QString& text) {
    const QString trimmed = trimBlanks(text);
    if (!trimmed.startsWith(QLatin1Char('['))) return std::nullopt;
    qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    if (close < 0) close = trimmed.size();
    return trimBlanks(trimmed.mid(1, close - 1));
}

bool isComment(const QString& trimmed) {
    return trimmed.startsWith(QLatin1Char(';'));
}

// The key of a "key=value" line with the raw value after "=", or nothing.
bool splitKeyLine(const QString& text, QString& key, QString& value) {
    const QString trimmed = trimBlanks(text);
    if (trimmed.isEmpty() || isComment(trimmed)) return false;
    const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
    if (equals < 0) return false;
    key = trimBlanks(trimmed.left(equals));
    value = trimmed.mid(equals + 1);
    return true;
}

QString unquote(const QString& raw) {
    const QString value = trimBlanks(raw);
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

bool sameName(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

QString oneLine(QString text) {
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// Where a section and a key of it lie in the text; indexes into the lines, -1 when absent.
struct Place {
    int header = -1;
    int keyLine = -1;
    int lastKeyLine = -1; // the last key line of the section
};

Place locate(const QString& content, const QList<Line>& lines, const QString& section,
             const QString& key) {
    Place place;
    const QString wantSection = trimBlanks(section);
    const QString wantKey = trimBlanks(key);
    for (int i = 0; i < lines.size(); ++i) {
        const QString text = lineText(content, lines.at(i));
        if (const auto name = sectionName(text)) {
            if (place.header >= 0) break; // only the first section of a name counts
            if (sameName(*name, wantSection)) place.header = i;
            continue;
        }
        if (place.header < 0) continue;
        QString lineKey, raw;
        if (!splitKeyLine(text, lineKey, raw)) continue;
        place.lastKeyLine = i;
        if (place.keyLine < 0 && sameName(lineKey, wantKey)) place.keyLine = i;
    }
    return place;
}

const QString crlf = QStringLiteral("\r\n");

// The text with a line break after its last line, so that a line can follow.
QString endedWithBreak(const QString& content) {
    if (content.isEmpty() || content.endsWith(QLatin1Char('\n'))) return content;
    return content + crlf;
}

std::optional<QString> findValue(const QString& content, const QString& section,
                                 const QString& key) {
    const QList<Line> lines = splitLines(content);
    const Place place = locate(content, lines, section, key);
    if (place.keyLine < 0) return std::nullopt;
    QString lineKey, raw;
    splitKeyLine(lineText(content, lines.at(place.keyLine)), lineKey, raw);
    return unquote(raw);
}

QString withValue(const QString& content, const QString& section, const QString& key,
                  const QString& value) {
    const QString cleanSection = trimBlanks(oneLine(section));
    const QString cleanKey = trimBlanks(oneLine(key));
    const QString cleanValue = oneLine(value);
    const QList<Line> lines = splitLines(content);
    const Place place = locate(content, lines, cleanSection, cleanKey);

    if (place.keyLine >= 0) {
        // Keep the key as the file spells it and the line's own break.
        const Line& line = lines.at(place.keyLine);
        QString lineKey, raw;
        splitKeyLine(lineText(content, line), lineKey, raw);
        return content.left(line.start) + lineKey + QLatin1Char('=') + cleanValue +
               content.mid(line.end);
    }
    const QString newLine = cleanKey + QLatin1Char('=') + cleanValue + crlf;
    if (place.header >= 0) {
        const int after = place.lastKeyLine >= 0 ? place.lastKeyLine : place.header;
        const Line& line = lines.at(after);
        if (line.next == line.end) // the last line of a text without a final break
            return content + crlf + newLine;
        return content.left(line.next) + newLine + content.mid(line.next);
    }
    return endedWithBreak(content) + QLatin1Char('[') + cleanSection + QLatin1Char(']') + crlf +
           newLine;
}

QString withoutKey(const QString& content, const QString& section, const QString& key) {
    const QList<Line> lines = splitLines(content);
    const Place place = locate(content, lines, section, key);
    if (place.keyLine < 0) return content;
    const Line& line = lines.at(place.keyLine);
    return content.left(line.start) + content.mid(line.next);
}

QByteArray readFileBytes(const QString& file, bool* ok) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        *ok = false;
        return {};
    }
    *ok = true;
    return in.readAll();
}

// A lock names its holder's process on its first line from the moment it is made; one that
// still names none a while later was left by a writer killed in between. The lock file's
// own staleness rule would keep every writer out for half a minute: take it over now.
void removeUnnamedLock(const QString& lockPath) {
    QFile lockFile(lockPath);
    if (!lockFile.open(QIODevice::ReadOnly)) return;
    // The age of the file open here, not of one that another writer has just replaced.
    if (lockFile.fileTime(QFileDevice::FileModificationTime) >
        QDateTime::currentDateTime().addSecs(-2))
        return;
    bool named = false;
    lockFile.readLine().trimmed().toLongLong(&named);
    lockFile.close();
    if (!named) QFile::remove(lockPath);
}

bool editFile(const QString& file, const std::function<QByteArray(const QByteArray&)>& edit,
              QString* error) {
    auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    const QString lockPath = file + QStringLiteral(".lock");
    removeUnnamedLock(lockPath);
    QLockFile lock(lockPath);
    if (!lock.tryLock(LockWaitMs)) return fail(QStringLiteral("Cannot lock %1").arg(file));
    bool readable = false;
    const QByteArray before = readFileBytes(file, &readable);
    if (!readable && QFileInfo::exists(file))
        return fail(QStringLiteral("Cannot read %1").arg(file));
    const QByteArray after = edit(before);
    if (after == before && (readable || after.isEmpty())) return true;
    QString why;
    if (!AtomicFile::Write(file, after, &why)) return fail(why);
    return true;
}

} // namespace

std::optional<QString> FindValue(const QByteArray& content, const QString& section,
                                 const QString& key) {
    return findValue(decodeIni(content), section, key);
}

QByteArray WithValue(const QByteArray& content, const QString& section, const QString& key,
                     const QString& value) {
    return encodeIni(withValue(decodeIni(content), section, key, value));
}

QByteArray WithoutKey(const QByteArray& content, const QString& section, const QString& key) {
    return encodeIni(withoutKey(decodeIni(content), section, key));
}

QString Read(const QString& file, const QString& section, const QString& key,
             const QString& defaultValue) {
    bool readable = false;
    const QByteArray content = readFileBytes(file, &readable);
    std::optional<QString> value;
    if (readable) value = FindValue(content, section, key);
    QString result = value ? *value : defaultValue;
    if (!value) {
        while (!result.isEmpty() && result.back() == QLatin1Char(' '))
            result.chop(1);
    }
    return result.left(MaxValueLength);
}

bool Write(const QString& file, const QString& section, const QString& key, const QString& value,
           QString* error) {
    return editFile(
        file, [&](const QByteArray& before) { return WithValue(before, section, key, value); },
        error);
}

bool WriteValues(const QString& file, const QString& section,
                 const QVector<std::pair<QString, QString>>& values, QString* error) {
    return editFile(
        file,
        [&](const QByteArray& before) {
            QString content = decodeIni(before);
            for (const auto& [key, value] : values)
                content = withValue(content, section, key, value);
            return encodeIni(content);
        },
        error);
}

bool Remove(const QString& file, const QString& section, const QString& key, QString* error) {
    return editFile(
        file, [&](const QByteArray& before) { return WithoutKey(before, section, key); }, error);
}

} // namespace IniFile
