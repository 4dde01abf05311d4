// The profile-file engine behind WinAPI::ReadIni and WriteIni: the rules of
// the Windows private-profile routines over a text kept character for character,
// so comments, order and other keys survive every write. The file is Windows-1252
// while that code page holds its whole text, else UTF-8 with a byte-order mark; a
// file is read as UTF-8 only when it begins with that mark.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>
#include <optional>
#include <utility>

namespace IniFile {

// The longest value a read returns (the reader's buffer of 4096 characters).
constexpr int MaxValueLength = 4095;

// The value of section/key in the file's bytes: sections and keys match
// ignoring case and surrounding blanks, only the first section of a name is
// looked at and the first key in it wins; the value is trimmed and one pair of
// matching surrounding quotes (" or ') is removed. No value when the key is missing.
std::optional<QString> FindValue(const QByteArray& content, const QString& section,
                                 const QString& key);

// The file's bytes with section/key set to value: an existing line is replaced
// in place, a new key goes after the last key of its section, a new section at
// the end. CR and LF in the value (and in the names) become blanks. Every
// character outside the changed line is kept (and every byte, while the file
// stays in the same encoding); new lines end in CR LF.
QByteArray WithValue(const QByteArray& content, const QString& section, const QString& key,
                     const QString& value);
// The file's bytes without the first line of section/key.
QByteArray WithoutKey(const QByteArray& content, const QString& section, const QString& key);

// The reader: the default when the key is missing or the file cannot be read.
// The result is cut at MaxValueLength, and a default loses its trailing blanks,
// as the profile reader does.
QString Read(const QString& file, const QString& section, const QString& key,
             const QString& defaultValue);
// The writer: takes the file's lock (beside it, "<file>.lock"), reads it again
// under the lock so that another copy's write is not lost, and replaces it
// atomically. False, with the reason in error, when it could not.
bool Write(const QString& file, const QString& section, const QString& key, const QString& value,
           QString* error = nullptr);
// Sets several keys of one section in one write, as Write sets each.
bool WriteValues(const QString& file, const QString& section,
                 const QVector<std::pair<QString, QString>>& values, QString* error = nullptr);
bool Remove(const QString& file, const QString& section, const QString& key,
            QString* error = nullptr);

} // namespace IniFile
