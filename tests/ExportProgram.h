// The program folder, the English texts and the export hooks as start-up leaves them, for
// the tests of the exports.
#pragma once

#include "TestFiles.h"

#include "book/BookManager.h"
#include "book/BookManagerOutlineVersion1.h"
#include "book/MediaPaths.h"
#include "export/BookManagerExportHTML.h"
#include "export/FlashMX_Export.h"
#include "foundation/FileNameModule.h"
#include "uitext/LanguageOA.h"

inline void SetUpExportProgram() {
    FileNameModule::SetAppPath(QStringLiteral(ORVA_BUILD_DIR));
    LanguageOA::LoadLanguageFile(
        FileNameModule::DataFile(QStringLiteral("Language-EnglishUS.txt")));
    FlashMX_Export::SetPlayerVersion(1082);
    FlashMX_Export::InstallHooks();
    BookManagerExportHTML::InstallImageSizeHook();
    BookManagerOutlineVersion1::InstallOutlineRebuilder();
}

// The HTML lesson's export parameters as the wizard sets them for the open book, into the
// folder destination (ending in "/"); the contact addresses are left to the caller.
inline void AimHTMLLessonExport(const QString& destination) {
    gExport.TemplateFolder = BookManagerExportHTML::TemplateFolder();
    gExport.BookPath = gBook.Path;
    gExport.DestinationFolder = destination;
    gExport.PageNamePattern = QStringLiteral("*");
    gExport.PageTypePattern = QStringLiteral("*");
    gExport.HomePage = QStringLiteral("index.html");
}

// Opens the saved book at path into gBook, as the author opens it; true when it loaded.
inline bool LoadSavedBook(const QString& path) {
    TypeDefsModule::ClearBookRecord(gBook);
    gBook.Path = path;
    BookManagerFormat2::LoadBook(gBook, true);
    return gBook.Loaded;
}

// Copies the folder under $ORVA_TEST_OUTPUT/name when that is set, for the validators run
// outside the tests.
inline void KeepTestOutput(const QString& folder, const QString& name) {
    const QString keep = qEnvironmentVariable("ORVA_TEST_OUTPUT");
    if (keep.isEmpty()) return;
    TestFiles::copyTree(folder, keep + QLatin1Char('/') + name);
}
