// The table of interface texts: one slot per catalogue key, filled from the language
// file of the current language, and the translated names of the answer-match styles.
#pragma once

#include "uitext/TextKeys.h"

#include <QString>
#include <QStringList>
#include <optional>

// The five translated match names, indexed in MatchStyle order (Exact, ContainsAny,
// ContainsAll, ContainsAllInOrder, ContainsNone); rebuilt after every load.
extern QStringList gMatchStyleTexts;

namespace LanguageOA {

// The text of a key in the current language; empty when the language file lacks it.
// The reference stays valid for the whole run (the slot is rewritten on a reload).
const QString& Text(TextKey key);

// Empties the table and fills it from the language file at `path` (a full path):
// Windows-1252 (a leading UTF-8 byte-order mark switches to UTF-8), CRLF or LF lines,
// "key=text", text after the first "=" kept verbatim, lines holding "'###" skipped.
// When the file cannot be read, tells the author which file is missing (a plain box,
// "File {1} is missing.") and loads Language-EnglishUS.txt from the same folder instead,
// so that the interface is not left without captions. Returns false when the file at
// `path` itself could not be read.
bool LoadLanguageFile(const QString& path);

// Sets every text of the table to the empty string.
void ClearLanguageVariables();
// True when the table holds any text: some language file could be read.
bool HasTexts();

// Stores `text` in the slot whose key equals `key` ignoring case; unknown keys are ignored.
void SetLanguageVariable(const QString& key, const QString& text);

// Rebuilds gMatchStyleTexts from the five match texts as they stand now.
void BuildMatchTypeList();

// The catalogue name of a key ("MenuFileOpen"), and the key of a name ignoring case.
QString KeyName(TextKey key);
std::optional<TextKey> KeyFromName(const QString& name);

} // namespace LanguageOA
