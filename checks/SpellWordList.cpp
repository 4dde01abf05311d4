// The spell checker's word lists: reading, changing and writing them, and matching words
// in the letter cases a dictionary word allows.
#include "checks/SpellWordList.h"

#include "foundation/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace SpellCase {

bool IsCapitalized(const QString& word) {
    // One capital letter alone passes, so "A" is both capitalized and all caps; FollowCase has to
    // tell these two apart by length. Digits and apostrophes after the first letter do no harm.
    if (word.isEmpty() || !word.at(0).isUpper()) return false;
    for (int i = 1; i < word.size(); ++i)
        if (word.at(i).isUpper()) return false;
    return true;
}

bool IsAllCaps(const QString& word) {
    // At least one capital is required: "MP3" passes, but "123" and an empty word do not.
    bool letter = false;
    for (const QChar c : word) {
        if (c.isLower()) return false;
        letter = letter || c.isUpper();
    }
    return letter;
}

bool IsMixedCase(const QString& word) {
    if (IsAllCaps(word)) return false;
    for (int i = 1; i < word.size(); ++i)
        if (word.at(i).isUpper()) return true;
    return false;
}

QString Capitalize(const QString& word) {
    if (word.isEmpty()) return word;
    return word.left(1).toUpper() + word.mid(1);
}

QString FollowCase(const QString& word, const QString& replacement) {
    // A one-letter word says nothing about full capitals: replacing "A" by "an" gives "An" through
    // the next test, not "AN".
    if (word.size() > 1 && IsAllCaps(word)) return replacement.toUpper();
    if (IsCapitalized(word)) return Capitalize(replacement);
    return replacement;
}

} // namespace SpellCase

namespace {

const QLatin1Char kTab('\t');

} // namespace

bool SpellWordList::Open(const QString& path, bool create, QString* error) {
    // The path is kept and the old entries dropped before anything can fail, so a failed read
    // leaves an empty list that still knows where to write.
    m_path = path;
    m_words.clear();
    m_changes.clear();
    reindex();
    QFile file(path);
    if (!file.exists()) {
        if (!create) return false;
        QDir().mkpath(QFileInfo(path).absolutePath());
        return write(error);
    }
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    const QString text = QString::fromUtf8(file.readAll());
    for (QString line : text.split(QLatin1Char('\n'))) {
        // Trimming also takes the carriage return that write puts before each line feed, so files
        // with either line ending read alike.
        line = line.trimmed();
        if (line.isEmpty()) continue;
        const int tab = int(line.indexOf(kTab));
        if (tab < 0) {
            if (!m_words.contains(line)) m_words << line;
            continue;
        }
        const QString from = line.left(tab).trimmed();
        const QString to = line.mid(tab + 1).trimmed();
        if (!from.isEmpty() && !to.isEmpty()) m_changes << qMakePair(from, to);
    }
    reindex();
    return true;
}

QString SpellWordList::Name() const {
    return QFileInfo(m_path).fileName();
}

bool SpellWordList::AddWord(const QString& word, QString* error) {
    const QString added = word.trimmed();
    if (added.isEmpty() || m_words.contains(added)) return true;
    m_words << added;
    index(added);
    return write(error);
}

bool SpellWordList::DeleteWord(const QString& word, QString* error) {
    if (!m_words.removeOne(word)) return false;
    // The forms are rebuilt, not taken out one by one, because words can share them: with "polish"
    // and "Polish" listed, deleting "Polish" must leave "Polish" accepted through "polish".
    reindex();
    return write(error);
}

bool SpellWordList::Accepts(const QString& word) const {
    return m_accepted.contains(word);
}

QString SpellWordList::ChangeFor(const QString& word) const {
    // An entry in the exact case wins and its replacement is used as written. Otherwise the
    // small-letter entry is tried: with "teh" to "the", "TEH" gives "THE".
    const auto exact = m_changeMap.constFind(word);
    if (exact != m_changeMap.constEnd()) return *exact;
    const auto small = m_changeMap.constFind(word.toLower());
    if (small != m_changeMap.constEnd()) return SpellCase::FollowCase(word, *small);
    return QString();
}

void SpellWordList::index(const QString& word) {
    // Case is only ever raised: "Paris" adds "Paris" and "PARIS", so "paris" stays rejected.
    m_accepted << word << SpellCase::Capitalize(word) << word.toUpper();
}

void SpellWordList::reindex() {
    m_accepted.clear();
    m_changeMap.clear();
    for (const QString& word : m_words)
        index(word);
    // Of several changes for the same word the last one counts, as insert replaces the earlier
    // value.
    for (const auto& change : m_changes)
        m_changeMap.insert(change.first, change.second);
}

// The whole file is rebuilt from memory, words first and changes after them, so blank lines and
// repeated words of the old file disappear.
bool SpellWordList::write(QString* error) const {
    QString text;
    for (const QString& word : m_words)
        text += word + QLatin1String("\r\n");
    for (const auto& change : m_changes)
        text += change.first + kTab + change.second + QLatin1String("\r\n");
    return AtomicFile::Write(m_path, text.toUtf8(), error);
}
