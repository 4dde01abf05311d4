// A word list of the spell checker: the author's own dictionary and the extra English
// lists of the data folder. A file holds one entry a line in UTF-8: a word that counts as
// correctly spelled, or a word, a TAB and the word it is to be changed into (the change
// list: "teh<TAB>the").
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

class SpellWordList {
public:
    // Reads the file; false (the list left empty) when it cannot be read. A missing file
    // is created empty when create is set; error says why that failed.
    bool Open(const QString& path, bool create, QString* error = nullptr);

    QString Path() const { return m_path; }
    // The file name the list is known by ("userdic.tlx").
    QString Name() const;

    // The words (not the change entries), in the order they were added.
    const QStringList& Words() const { return m_words; }
    // Adds the word and writes the file; a word already there changes nothing. False with
    // the reason when the file could not be written (the word stays in the list).
    bool AddWord(const QString& word, QString* error);
    // Removes the word and writes the file; false when it is not there or the file could
    // not be written (then error says why).
    bool DeleteWord(const QString& word, QString* error);

    // Whether a word of the list accepts the text's word: the word as listed, with its
    // first letter made a capital, or all in capitals.
    bool Accepts(const QString& word) const;
    // The change the list gives for the word in the same letter case ("Teh" -> "The"), or
    // an empty text.
    QString ChangeFor(const QString& word) const;

private:
    bool write(QString* error) const;
    void index(const QString& word);
    void reindex();

    QString m_path;
    QStringList m_words;
    QList<QPair<QString, QString>> m_changes;
    // Every form of a word that the list accepts.
    QSet<QString> m_accepted;
    QHash<QString, QString> m_changeMap;
};

namespace SpellCase {
// "Word": the first letter a capital, the rest small.
bool IsCapitalized(const QString& word);
bool IsAllCaps(const QString& word);
// A capital after the first letter in a word that is not all in capitals ("iPhone").
bool IsMixedCase(const QString& word);
QString Capitalize(const QString& word);
// The replacement in the letter case of the word it replaces.
QString FollowCase(const QString& word, const QString& replacement);
} // namespace SpellCase
