// The spell-check engine behind the spelling dialog, on Hunspell: it checks a text word
// by word, stops at each problem with an event, and goes on when told what to do with it.
//
// Use:
//   - Open main dictionaries (a Hunspell .aff/.dic pair each) and word lists (the author's
//     dictionary, extra lists; see SpellWordList). A word is correct when any main
//     dictionary or any word list accepts it.
//   - SetText, then StartCheck. Each problem raises one of the problem events with
//     ProblemWord, WordOffset (from 0, in the text as it stands) and ReplacementWord set,
//     and the check waits. Answer with Ignore, IgnoreAll, Replace or ReplaceAll, then
//     ResumeCheck; EndOfText comes after the last word. ResumeCheck without an answer
//     looks at the same word again (after the dictionaries changed).
//   - Replace raises ReplaceWord (or DeleteWord for an empty replacement, which takes the
//     blanks before the word with it) before the text changes, so that the holder of the
//     text changes its copy at the same place; later positions follow the engine's text
//     as it then stands.
//   - "Ignore all" and "Replace all" last for the engine's lifetime.
#pragma once

#include "checks/SpellWordList.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class SpellEngine : public QObject {
    Q_OBJECT

public:
    // Results of the engine's calls.
    enum Result {
        Ok = 0,
        // The write of a word list failed (the word is in the list for this run).
        WriteFailed = -1,
        // The named word list is not open.
        DictionaryNotOpen = -4,
        // The check cannot start: no main dictionary is open.
        CannotStart = -17,
    };

    // Why the check stopped at a word.
    enum class Problem {
        None,
        Misspelling,
        WordWithDigits,
        MixedCase,
        Doubled,
        Capitalization,
        ConditionalChange,
    };

    // Switches of a language's dictionaries, kept with the dictionaries they were set for.
    // Hunspell's affix files carry what they stood for (compounds, elisions), so they
    // change nothing in the check.
    struct LanguageSwitches {
        bool A = false;
        bool B = false;
        bool C = true;
        bool operator==(const LanguageSwitches& o) const {
            return A == o.A && B == o.B && C == o.C;
        }
    };

    // What the check reports. The dialog sets these same values before every field.
    struct CheckOptions {
        bool ReportDoubledWords = true;
        // Words holding digits ("mp3", "12th") are passed over; otherwise each is reported
        // as WordWithDigits.
        bool IgnoreWordsWithDigits = true;
    };

    explicit SpellEngine(QObject* parent = nullptr);
    ~SpellEngine() override;

    // ---- dictionaries ----
    void ClearMainDictionaries();
    // Opens the pair base + ".aff" and base + ".dic"; false when either file is missing
    // or cannot be read.
    bool OpenMainDictionary(const QString& basePath);
    // The bases of the main dictionaries open, in the order opened.
    QStringList MainDictionaries() const;
    void ClearUserDictionaries();
    // Opens a word list (see SpellWordList::Open); a list of the same file name that is
    // already open is read again.
    bool OpenUserDictionary(const QString& path, bool createWhenMissing);
    // Word lists are named by their file name, letter case aside ("userdic.tlx").
    int AddWordToUserDictionary(const QString& name, const QString& word);
    int DeleteWordFromUserDictionary(const QString& name, const QString& word);
    // The words of the named list; -1 and "" when it is not open.
    int UserDictionaryWordCount(const QString& name) const;
    QString UserDictionaryWord(const QString& name, int index) const;
    // Why the last word list could not be opened or written.
    QString LastError() const { return m_lastError; }

    LanguageSwitches Switches() const { return m_switches; }
    void SetSwitches(const LanguageSwitches& switches) { m_switches = switches; }
    CheckOptions Options() const { return m_options; }
    void SetOptions(const CheckOptions& options) { m_options = options; }

    // Whether the open dictionaries and word lists accept the word.
    bool IsCorrect(const QString& word) const;

    // ---- the check ----
    void SetText(const QString& text);
    QString Text() const { return m_text; }
    int StartCheck();
    void ResumeCheck();

    Problem CurrentProblem() const { return m_problem; }
    QString ProblemWord() const { return m_problemWord; }
    int WordOffset() const { return m_offset; }
    QString ReplacementWord() const { return m_replacement; }
    void SetReplacementWord(const QString& word) { m_replacement = word; }

    // Asks the dictionaries for words like the problem word; the number found.
    int Suggest();
    int SuggestionCount() const { return int(m_suggestions.size()); }
    QString Suggestion(int index) const;

    void Ignore();
    void IgnoreAll();
    void Replace();
    void ReplaceAll();

signals:
    void MisspelledWord();
    void WordWithDigits();
    void MixedCaseWord();
    void DoubledWord();
    void Capitalization();
    void ConditionallyChangeWord();
    void EndOfText();
    // The text from position, length characters long, becomes the replacement (raised
    // before the engine's own text changes).
    void ReplaceWord(int position, int length, const QString& replacement);
    void DeleteWord(int position, int length);

private:
    struct MainDictionary;
    struct Token {
        int start = -1;
        int length = 0;
    };

    Token nextToken(int from) const;
    void scan();
    bool examine(const Token& token);
    bool mainAccepts(const QString& word) const;
    QString changeFor(const QString& word) const;
    bool ignoredAll(const QString& word) const;
    // The case form the dictionaries accept of a word they reject as written, or "".
    QString caseForm(const QString& word) const;
    void raise(Problem problem, const Token& token, const QString& replacement);
    void passProblem(int end, const QString& last);
    void replaceText(int start, int length, const QString& replacement);
    void deleteProblem();
    SpellWordList* list(const QString& name);
    const SpellWordList* list(const QString& name) const;

    std::vector<std::unique_ptr<MainDictionary>> m_main;
    std::vector<std::unique_ptr<SpellWordList>> m_lists;
    mutable QHash<QString, bool> m_known;
    LanguageSwitches m_switches;
    CheckOptions m_options;
    QString m_lastError;

    QString m_text;
    // Where the check goes on, and the word before it (for doubled words).
    int m_position = 0;
    QString m_previousWord;
    int m_previousEnd = -1;
    bool m_checking = false;

    Problem m_problem = Problem::None;
    QString m_problemWord;
    int m_offset = -1;
    QString m_replacement;
    QStringList m_suggestions;

    QSet<QString> m_ignoreAll;
    QHash<QString, QString> m_replaceAll;
};
