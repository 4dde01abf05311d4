// The dictionaries of each spell-check language: the Hunspell dictionary (in the data
// folder, else where the system keeps Hunspell's), the extra English word lists of the
// data folder, and the author's own dictionary.
#pragma once

#include "checks/SpellEngine.h"

#include <QString>
#include <QStringList>

namespace WSpellDictionaryModule {

// The file name the author's dictionary is known by.
extern const QString UserDictionaryName;

// The languages of the dialog's language box, in its order.
QStringList Languages();
// The Hunspell dictionary name of a language ("en_US"), letter case aside; any other
// name has the American English one.
QString DictionaryName(const QString& language);
SpellEngine::LanguageSwitches LanguageSwitchesOf(const QString& language);
// Whether the language takes the extra English word lists.
bool HasEnglishExtras(const QString& language);
// The extra English lists: the change list, the accents and the program's own words.
QStringList EnglishExtras();

// Where the system's Hunspell dictionaries are.
extern const QString SystemDictionaryFolder;
// The base (path without ".aff"/".dic") of the dictionary: in the folder when both files
// are there, else in the system's folder.
QString DictionaryBase(const QString& dictionaryName, const QString& folder);

// The author's own dictionary: one file for the user, wherever the program runs from.
QString UserDictionaryPath();

// Opens the language's dictionaries in the engine, with folder as the data folder.
void LoadLanguageDictionaries(SpellEngine& engine, const QString& language, const QString& folder);

// Adds the word to the author's dictionary, opening (or creating) it when the engine has
// it closed. The engine's answer: 0, or WriteFailed with the reason in LastError.
int AddUserWord(SpellEngine& engine, const QString& word);

} // namespace WSpellDictionaryModule
