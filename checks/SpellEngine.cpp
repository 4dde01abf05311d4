// The spell-check engine: words found in the text with their positions, each judged
// against Hunspell's dictionaries and the word lists, and the author's answers applied.
#include "checks/SpellEngine.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#include <hunspell.hxx>

// One Hunspell dictionary with the conversions of its encoding.
struct SpellEngine::MainDictionary {
    // The path without ".aff" or ".dic", as it was given to OpenMainDictionary() and as
    // MainDictionaries() returns it.
    QString base;
    std::unique_ptr<Hunspell> hunspell;
    bool utf8 = true;
    // Both converters stay null while utf8 is true, so encode() and decode() must test utf8 before
    // using them.
    std::unique_ptr<QStringEncoder> encoder;
    std::unique_ptr<QStringDecoder> decoder;

    std::string encode(const QString& word) const {
        if (utf8) return word.toStdString();
        const QByteArray bytes = encoder->encode(word);
        return std::string(bytes.constData(), size_t(bytes.size()));
    }
    QString decode(const std::string& word) const {
        if (utf8) return QString::fromStdString(word);
        return decoder->decode(QByteArrayView(word.data(), qsizetype(word.size())));
    }
    bool spell(const QString& word) const { return hunspell->spell(encode(word)); }
};

namespace {

// Marks count as word characters so that a letter followed by a combining accent does not break
// the word in two.
bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c.isMark();
}

// Characters that join two parts of one word: apostrophes ("don't", "l'homme") and the
// hyphen ("well-known").
bool isJoiner(QChar c) {
    return c == QLatin1Char('\'') || c == QChar(0x2019) || c == QChar(0x02BC) ||
           c == QLatin1Char('-') || c == QChar(0x2010);
}

bool isHyphen(QChar c) {
    return c == QLatin1Char('-') || c == QChar(0x2010);
}

// Blanks within a line: a doubled word is the same word again after these only.
bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QChar(0xA0);
}

bool hasLetter(const QString& word) {
    for (const QChar c : word)
        if (c.isLetter()) return true;
    return false;
}

bool hasDigit(const QString& word) {
    for (const QChar c : word)
        if (c.isDigit()) return true;
    return false;
}

} // namespace

SpellEngine::SpellEngine(QObject* parent) : QObject(parent) {}

SpellEngine::~SpellEngine() = default;

// ------------------------------------------------------------------------- dictionaries

void SpellEngine::ClearMainDictionaries() {
    m_main.clear();
    // The remembered verdicts hold only for the set of main dictionaries that gave them, so they
    // are dropped whenever that set changes.
    m_known.clear();
}

bool SpellEngine::OpenMainDictionary(const QString& basePath) {
    const QString aff = basePath + QLatin1String(".aff");
    const QString dic = basePath + QLatin1String(".dic");
    // Hunspell's constructor does not report a file it cannot open, so both files are tested
    // first.
    if (!QFileInfo(aff).isReadable() || !QFileInfo(dic).isReadable()) return false;
    auto dictionary = std::make_unique<MainDictionary>();
    dictionary->base = basePath;
    dictionary->hunspell = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(),
                                                      QFile::encodeName(dic).constData());
    const QByteArray encoding =
        QByteArray::fromStdString(dictionary->hunspell->get_dict_encoding()).toUpper();
    dictionary->utf8 = encoding.isEmpty() || encoding == "UTF-8" || encoding == "UTF8";
    if (!dictionary->utf8) {
        dictionary->encoder = std::make_unique<QStringEncoder>(encoding.constData());
        dictionary->decoder = std::make_unique<QStringDecoder>(encoding.constData());
        // An encoding the converters do not know is read as Latin-1, which Hunspell's
        // ISO8859-1 dictionaries are.
        if (!dictionary->encoder->isValid() || !dictionary->decoder->isValid()) {
            dictionary->encoder = std::make_unique<QStringEncoder>(QStringConverter::Latin1);
            dictionary->decoder = std::make_unique<QStringDecoder>(QStringConverter::Latin1);
        }
    }
    m_main.push_back(std::move(dictionary));
    // A word rejected so far may be in the dictionary just added.
    m_known.clear();
    return true;
}

QStringList SpellEngine::MainDictionaries() const {
    QStringList bases;
    for (const auto& dictionary : m_main)
        bases << dictionary->base;
    return bases;
}

void SpellEngine::ClearUserDictionaries() {
    m_lists.clear();
}

// The new list is opened completely before an old one is touched, so a failed open leaves the
// lists as they were. A list with the same file name, ignoring case, is replaced in its own slot,
// which keeps the order in which changeFor() asks the lists.
bool SpellEngine::OpenUserDictionary(const QString& path, bool createWhenMissing) {
    auto opened = std::make_unique<SpellWordList>();
    m_lastError.clear();
    if (!opened->Open(path, createWhenMissing, &m_lastError)) return false;
    for (auto& open : m_lists) {
        if (open->Name().compare(opened->Name(), Qt::CaseInsensitive) == 0) {
            open = std::move(opened);
            return true;
        }
    }
    m_lists.push_back(std::move(opened));
    return true;
}

SpellWordList* SpellEngine::list(const QString& name) {
    // The const overload does the search; the const_cast only removes the const that the inner
    // cast added.
    return const_cast<SpellWordList*>(static_cast<const SpellEngine*>(this)->list(name));
}

const SpellWordList* SpellEngine::list(const QString& name) const {
    // Callers may pass a full path or a bare file name, as only the file name is compared.
    const QString fileName = QFileInfo(name).fileName();
    for (const auto& open : m_lists)
        if (open->Name().compare(fileName, Qt::CaseInsensitive) == 0) return open.get();
    return nullptr;
}

// The cache in m_known needs no clearing here: it holds verdicts of the main dictionaries alone,
// and IsCorrect() asks the word lists before it.
int SpellEngine::AddWordToUserDictionary(const QString& name, const QString& word) {
    SpellWordList* words = list(name);
    if (!words) return DictionaryNotOpen;
    return words->AddWord(word, &m_lastError) ? Ok : WriteFailed;
}

int SpellEngine::DeleteWordFromUserDictionary(const QString& name, const QString& word) {
    SpellWordList* words = list(name);
    if (!words) return DictionaryNotOpen;
    // Has to be cleared first, or the reason left by an earlier failure would turn a word that is
    // merely absent into WriteFailed.
    m_lastError.clear();
    // A word that is not there leaves the reason empty.
    return words->DeleteWord(word, &m_lastError) || m_lastError.isEmpty() ? Ok : WriteFailed;
}

int SpellEngine::UserDictionaryWordCount(const QString& name) const {
    const SpellWordList* words = list(name);
    // -1 tells a list that is not open from an open one without words, which gives 0.
    return words ? int(words->Words().size()) : -1;
}

QString SpellEngine::UserDictionaryWord(const QString& name, int index) const {
    const SpellWordList* words = list(name);
    if (!words || index < 0 || index >= words->Words().size()) return QString();
    return words->Words().at(index);
}

// ---------------------------------------------------------------------------- judging

bool SpellEngine::mainAccepts(const QString& word) const {
    // Verdicts are kept under the exact spelling, so "paris" and "Paris" have separate entries.
    const auto known = m_known.constFind(word);
    if (known != m_known.constEnd()) return *known;
    bool accepted = false;
    for (const auto& dictionary : m_main)
        if ((accepted = dictionary->spell(word))) break;
    m_known.insert(word, accepted);
    return accepted;
}

bool SpellEngine::IsCorrect(const QString& word) const {
    for (const auto& words : m_lists)
        if (words->Accepts(word)) return true;
    if (mainAccepts(word)) return true;
    // A compound the dictionaries lack is right when each of its parts is.
    bool compound = false;
    // With "well-known" the loop stops at i = 4 and checks "well", then at i = 10, the end, and
    // checks "known". A word without a hyphen reaches the end with compound still false and is
    // rejected there; without that test the method would call itself with the same word forever.
    // The parts hold no hyphen, so the recursion goes one level deep.
    int start = 0;
    for (int i = 0; i <= word.size(); ++i) {
        if (i < word.size() && !isHyphen(word.at(i))) continue;
        if (i == word.size() && !compound) return false;
        compound = true;
        if (!IsCorrect(word.mid(start, i - start))) return false;
        start = i + 1;
    }
    return compound;
}

QString SpellEngine::changeFor(const QString& word) const {
    // The lists are asked in the order they were opened, and the first one with a change for the
    // word wins. An empty result means no change.
    for (const auto& words : m_lists) {
        const QString change = words->ChangeFor(word);
        if (!change.isEmpty()) return change;
    }
    return QString();
}

bool SpellEngine::ignoredAll(const QString& word) const {
    return m_ignoreAll.contains(word.toLower());
}

// Finds a casing of a rejected word that is correct, or returns an empty string. For "paris" the
// small form equals the word and is skipped, then "Paris" is tried; the form in capitals comes
// last. The word must not be empty, because its first character is read.
QString SpellEngine::caseForm(const QString& word) const {
    const QString small = word.toLower();
    const QString capital = SpellCase::Capitalize(small);
    // The first letter keeps its case where it can ("cAt" -> "cat", "PAris" -> "Paris").
    const bool upperFirst = word.at(0).isUpper();
    for (const QString& form :
         {upperFirst ? capital : small, upperFirst ? small : capital, word.toUpper()})
        if (form != word && IsCorrect(form)) return form;
    return QString();
}

// ---------------------------------------------------------------------------- the check

void SpellEngine::SetText(const QString& text) {
    m_text = text;
    m_checking = false;
    m_problem = Problem::None;
    m_position = 0;
}

int SpellEngine::StartCheck() {
    // Word lists alone are not enough: at least one main dictionary must be open.
    if (m_main.empty()) return CannotStart;
    m_position = 0;
    m_previousWord.clear();
    // -1 means that there is no word before, which keeps the doubled-word test off for the first
    // word.
    m_previousEnd = -1;
    m_problem = Problem::None;
    m_checking = true;
    // The scan runs inside this call, so problem signals, and even EndOfText, can be emitted
    // before Ok is returned.
    scan();
    return Ok;
}

// To be called after an answer, since Ignore(), Replace() and the others move the position but do
// not scan. Without an answer the same word is judged again, so one that has just been added to a
// word list now passes.
void SpellEngine::ResumeCheck() {
    if (m_checking) scan();
}

SpellEngine::Token SpellEngine::nextToken(int from) const {
    const int size = int(m_text.size());
    int start = from;
    while (start < size && !isWordChar(m_text.at(start)))
        ++start;
    if (start >= size) return {};
    int end = start;
    for (;;) {
        while (end < size && isWordChar(m_text.at(end)))
            ++end;
        // A joiner belongs to the word only with a word character right after it: "don't" is one
        // token, while the apostrophe ending "dogs'" is left out and "yes--no" gives two tokens.
        // The test on end + 1 also keeps the second lookup inside the text.
        if (end + 1 < size && isJoiner(m_text.at(end)) && isWordChar(m_text.at(end + 1))) {
            ++end;
            continue;
        }
        break;
    }
    return {start, end - start};
}

void SpellEngine::scan() {
    for (;;) {
        const Token token = nextToken(m_position);
        // A negative start means that no word is left. The state is settled before the signal, so
        // a slot may set a new text and start again without having that overwritten here.
        if (token.start < 0) {
            m_checking = false;
            m_problem = Problem::None;
            emit EndOfText();
            return;
        }
        // When examine() returns false it has already moved m_position past the word through
        // passProblem(); a new branch there must do the same, or this loop would not end.
        if (examine(token)) return;
    }
}

// Judges one word: true when the check stops at it.
bool SpellEngine::examine(const Token& token) {
    const QString word = m_text.mid(token.start, token.length);
    const int end = token.start + token.length;
    // Plain numbers pass before the doubled-word test, so "10 10" is not reported. The number
    // still becomes the previous word.
    if (!hasLetter(word)) {
        passProblem(end, word);
        return false;
    }
    if (m_options.ReportDoubledWords && m_previousEnd >= 0 && !ignoredAll(word) &&
        word.compare(m_previousWord, Qt::CaseInsensitive) == 0) {
        // "The the" is a doubled word, but "the, the" is not, nor is a repeat after a line break,
        // because the gap may hold blanks only.
        bool blanksOnly = true;
        for (int i = m_previousEnd; i < token.start && blanksOnly; ++i)
            blanksOnly = isBlank(m_text.at(i));
        if (blanksOnly) {
            // The empty replacement makes Replace() take the second word out of the text.
            raise(Problem::Doubled, token, QString());
            return true;
        }
    }
    if (hasDigit(word)) {
        if (m_options.IgnoreWordsWithDigits) {
            passProblem(end, word);
            return false;
        }
        raise(Problem::WordWithDigits, token, word);
        return true;
    }
    const auto replaceAll = m_replaceAll.constFind(word);
    if (replaceAll != m_replaceAll.constEnd()) {
        // Copied because a slot of the signal below could change m_replaceAll and leave the
        // iterator invalid.
        const QString replacement = *replaceAll;
        // The signal goes out before m_text changes, so its offsets fit the text as the receiver
        // still has it. Receivers must make the same change for later offsets to match.
        emit ReplaceWord(token.start, token.length, replacement);
        replaceText(token.start, token.length, replacement);
        // The position goes behind the replacement, which is therefore not judged itself but does
        // serve as the previous word for the doubled-word test.
        passProblem(token.start + int(replacement.size()), replacement);
        return false;
    }
    if (ignoredAll(word)) {
        passProblem(end, word);
        return false;
    }
    // Asked before IsCorrect(), so a change in a word list stops the check even at a word the
    // dictionaries accept.
    const QString change = changeFor(word);
    if (!change.isEmpty()) {
        raise(Problem::ConditionalChange, token, change);
        return true;
    }
    if (IsCorrect(word)) {
        passProblem(end, word);
        return false;
    }
    // For "paris" the form "Paris" is found and the problem is Capitalization. Where no form is
    // found the word itself is offered, and Replace() with that unchanged acts as Ignore().
    const QString form = caseForm(word);
    if (SpellCase::IsMixedCase(word))
        raise(Problem::MixedCase, token, form.isEmpty() ? word : form);
    else if (!form.isEmpty())
        raise(Problem::Capitalization, token, form);
    else
        raise(Problem::Misspelling, token, word);
    return true;
}

void SpellEngine::raise(Problem problem, const Token& token, const QString& replacement) {
    // The fields are filled before the signal is emitted, so a slot can already read the problem,
    // ask for suggestions or answer it.
    m_problem = problem;
    m_problemWord = m_text.mid(token.start, token.length);
    m_offset = token.start;
    m_replacement = replacement;
    // These belong to the previous problem; Suggest() fills the list again on request.
    m_suggestions.clear();
    // Until answered the check stands before the word, so that it is judged again.
    m_position = token.start;
    switch (problem) {
    case Problem::Misspelling:
        emit MisspelledWord();
        break;
    case Problem::WordWithDigits:
        emit WordWithDigits();
        break;
    case Problem::MixedCase:
        emit MixedCaseWord();
        break;
    case Problem::Doubled:
        emit DoubledWord();
        break;
    case Problem::Capitalization:
        emit Capitalization();
        break;
    case Problem::ConditionalChange:
        emit ConditionallyChangeWord();
        break;
    case Problem::None:
        break;
    }
}

// The check goes on after a word that ends at end; last is the word before that point.
void SpellEngine::passProblem(int end, const QString& last) {
    m_problem = Problem::None;
    m_position = end;
    m_previousWord = last;
    m_previousEnd = end;
}

void SpellEngine::replaceText(int start, int length, const QString& replacement) {
    m_text.replace(start, length, replacement);
}

int SpellEngine::Suggest() {
    m_suggestions.clear();
    if (m_problem == Problem::None) return 0;
    // A change from the word lists comes first, followed by Hunspell's suggestions in the order
    // the dictionaries were opened, without repeats. Each dictionary gets the word in its own
    // encoding.
    const QString change = changeFor(m_problemWord);
    if (!change.isEmpty()) m_suggestions << change;
    for (const auto& dictionary : m_main) {
        for (const std::string& found :
             dictionary->hunspell->suggest(dictionary->encode(m_problemWord))) {
            const QString suggestion = dictionary->decode(found);
            if (!m_suggestions.contains(suggestion)) m_suggestions << suggestion;
        }
    }
    return int(m_suggestions.size());
}

QString SpellEngine::Suggestion(int index) const {
    return index >= 0 && index < m_suggestions.size() ? m_suggestions.at(index) : QString();
}

void SpellEngine::Ignore() {
    if (m_problem == Problem::None) return;
    passProblem(m_offset + int(m_problemWord.size()), m_problemWord);
}

void SpellEngine::IgnoreAll() {
    if (m_problem == Problem::None) return;
    // Stored in small letters, as ignoredAll() looks it up, so ignoring "Teh" also covers "teh"
    // and "TEH". The entry silences the doubled-word report for that word too.
    m_ignoreAll.insert(m_problemWord.toLower());
    Ignore();
}

void SpellEngine::Replace() {
    if (m_problem == Problem::None) return;
    // An unchanged word emits no ReplaceWord, so the receiver's text is not touched.
    if (m_replacement == m_problemWord) return Ignore();
    if (m_replacement.isEmpty()) return deleteProblem();
    emit ReplaceWord(m_offset, int(m_problemWord.size()), m_replacement);
    replaceText(m_offset, int(m_problemWord.size()), m_replacement);
    // If "teh" at offset 10 becomes "then", the check goes on at 14.
    passProblem(m_offset + int(m_replacement.size()), m_replacement);
}

void SpellEngine::ReplaceAll() {
    // The answer is recorded before Replace() runs, because Replace() resets m_problem. The key
    // keeps its case, so an entry for "teh" does not apply to "Teh". With an empty replacement
    // nothing is recorded and only this occurrence is deleted.
    if (m_problem == Problem::None) return;
    // A doubled word is only ever taken out where it stands.
    if (m_problem != Problem::Doubled && !m_replacement.isEmpty())
        m_replaceAll.insert(m_problemWord, m_replacement);
    Replace();
}

// The problem word goes with the blanks before it (or, at the start of a line, after it),
// so that no double blank is left behind.
void SpellEngine::deleteProblem() {
    // In "the the cat" the second "the" is at 4 to 7; from moves back to 3, " the" is removed and
    // "the cat" remains. In "teh cat" there is no blank before the word, so to moves from 3 to 4
    // and "cat" remains.
    int from = m_offset;
    int to = m_offset + int(m_problemWord.size());
    if (from > 0 && isBlank(m_text.at(from - 1))) {
        while (from > 0 && isBlank(m_text.at(from - 1)))
            --from;
    } else {
        while (to < m_text.size() && isBlank(m_text.at(to)))
            ++to;
    }
    emit DeleteWord(from, to - from);
    m_text.remove(from, to - from);
    // The word before the deleted one stays the one a doubled word is compared with.
    m_problem = Problem::None;
    // passProblem() is not used here, as it would make the deleted word the previous one. With
    // "the the the" the check goes on at 3 after one deletion, still compares with the first "the"
    // and reports the next one.
    m_position = from;
}
