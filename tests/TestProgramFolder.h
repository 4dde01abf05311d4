// A program folder for a test: a temporary folder holding the repository's data folder,
// so that what the program writes beside itself (window positions, preferences) does not
// land in the source tree.
#pragma once

#include "foundation/FileNameModule.h"
#include "uitext/LanguageOA.h"

#include <QFile>
#include <QTemporaryDir>

// Links the data folder into the folder; true when it is there.
inline bool LinkDataFolder(const QTemporaryDir& folder) {
    return folder.isValid() && QFile::link(QStringLiteral(ORVA_SOURCE_DIR "/OADATA"),
                                           folder.filePath(QStringLiteral("OADATA")));
}

// Makes the folder the program folder and loads the English texts from its data folder.
inline bool UseProgramFolder(const QTemporaryDir& folder) {
    if (!LinkDataFolder(folder)) return false;
    FileNameModule::SetAppPath(folder.path());
    return LanguageOA::LoadLanguageFile(
        FileNameModule::DataFile(QStringLiteral("Language-EnglishUS.txt")));
}
