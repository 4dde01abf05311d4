// The spell-check languages and their dictionaries.
#include "checks/WSpellDictionaryModule.h"

#include "foundation/FileNameModule.h"

#include <QFileInfo>

namespace WSpellDictionaryModule {

// The engine finds a word list by its file name, so UserDictionaryPath must end in this same name
// for AddUserWord to reach the list.
const QString UserDictionaryName = QStringLiteral("userdic.tlx");
// DictionaryBase appends the dictionary name directly, so the closing slash is needed.
const QString SystemDictionaryFolder = QStringLiteral("/usr/share/hunspell/");

namespace {

struct LanguageDef {
    const char* language;
    const char* dictionary;
    bool englishExtras;
    SpellEngine::LanguageSwitches switches;
};

// The order of the rows is the order Languages returns.
const LanguageDef kLanguages[] = {
    {"EnglishUS", "en_US", true, {false, false, true}},
    {"EnglishUK", "en_GB", true, {false, false, true}},
    {"EnglishCanadian", "en_CA", true, {false, false, true}},
    {"Nederlands", "nl", false, {false, false, true}},
    {"French", "fr_FR", false, {false, true, true}},
    {"FrenchCanadian", "fr_CA", false, {false, true, false}},
    {"German", "de_DE", false, {true, false, true}},
    {"Italian", "it_IT", false, {false, false, true}},
    {"Spanish", "es_ES", false, {false, false, true}},
};

// Any language not in the table gets the American dictionary but, unlike "EnglishUS", no extra
// word lists.
const LanguageDef kOtherLanguage = {"", "en_US", false, {false, false, true}};

const LanguageDef& languageDef(const QString& language) {
    for (const LanguageDef& def : kLanguages)
        if (language.compare(QLatin1String(def.language), Qt::CaseInsensitive) == 0) return def;
    return kOtherLanguage;
}

// Hunspell needs both files, so half a pair counts as no dictionary.
bool pairIn(const QString& base) {
    return QFileInfo::exists(base + QLatin1String(".aff")) &&
           QFileInfo::exists(base + QLatin1String(".dic"));
}

} // namespace

QStringList Languages() {
    QStringList names;
    for (const LanguageDef& def : kLanguages)
        names << QLatin1String(def.language);
    return names;
}

QString DictionaryName(const QString& language) {
    return QLatin1String(languageDef(language).dictionary);
}

SpellEngine::LanguageSwitches LanguageSwitchesOf(const QString& language) {
    return languageDef(language).switches;
}

bool HasEnglishExtras(const QString& language) {
    return languageDef(language).englishExtras;
}

QStringList EnglishExtras() {
    return {QStringLiteral("correct.tlx"), QStringLiteral("accent.tlx"),
            QStringLiteral("ORVADict.tlx")};
}

QString DictionaryBase(const QString& dictionaryName, const QString& folder) {
    if (!folder.isEmpty()) {
        // The folder is joined as it stands and must bring its own closing separator. The name is
        // resolved with its ending, then the 4 characters of ".aff" are cut off again, so the .dic
        // file is looked for beside the resolved .aff file.
        const QString inFolder =
            FileNameModule::ResolvePath(folder + dictionaryName + QLatin1String(".aff"));
        const QString base = inFolder.left(inFolder.size() - 4);
        if (pairIn(base)) return base;
    }
    // This base is returned without a look at the disk; a missing pair shows only when the engine
    // fails to open it.
    return SystemDictionaryFolder + dictionaryName;
}

QString UserDictionaryPath() {
    return FileNameModule::UserConfigFolder() + QLatin1Char('/') + UserDictionaryName;
}

void LoadLanguageDictionaries(SpellEngine& engine, const QString& language, const QString& folder) {
    const LanguageDef& def = languageDef(language);
    engine.SetSwitches(def.switches);
    engine.ClearMainDictionaries();
    // A dictionary that is not there is left out; the check says so when none opened.
    engine.OpenMainDictionary(DictionaryBase(QLatin1String(def.dictionary), folder));
    engine.ClearUserDictionaries();
    // Choosing a language does not create the author's dictionary; AddUserWord does that when the
    // first word is added.
    engine.OpenUserDictionary(UserDictionaryPath(), false);
    if (!def.englishExtras) return;
    for (const QString& extra : EnglishExtras())
        engine.OpenUserDictionary(FileNameModule::ResolvePath(folder + extra), false);
}

int AddUserWord(SpellEngine& engine, const QString& word) {
    int result = engine.AddWordToUserDictionary(UserDictionaryName, word);
    // Only a closed list is opened here. Opening one that is already open would read the file
    // again and lose words kept in memory after a failed write, so WriteFailed goes straight back
    // to the caller.
    if (result == SpellEngine::DictionaryNotOpen) {
        engine.OpenUserDictionary(UserDictionaryPath(), true);
        result = engine.AddWordToUserDictionary(UserDictionaryName, word);
    }
    return result;
}

} // namespace WSpellDictionaryModule
