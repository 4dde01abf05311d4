// The e-book export command: the tree built in the author's own work folder, then zipped
// into "ORVA-" + the upper-cased book name + ".epub" beside the book.
#pragma once

#include <QString>

class CStatusLog;

namespace ExportBatchModule {

// Exports the open book (gBook) as an e-book. Returns the path of the written file, or ""
// when the log's abort flag stopped the export or nothing could be written (the reason
// is in the log). contactAddress is not written into the e-book.
QString ExportEPub(CStatusLog& log, const QString& baseName, const QString& contactAddress);

// The author's work folder for the book's base name: "OA_ePub/<base name>/" in the
// program's cache location, made private to the author (mode 0700). Each existing folder
// of the path must be a real folder (not a link) owned by the author; "" when it is not
// or cannot be made, with the reason in *error.
QString WorkFolder(const QString& baseName, QString* error = nullptr);

// Zips the tree of workFolder into targetFolder + baseName + ".epub": the mimetype entry
// first, stored, without extra fields, then META-INF and OEBPS with "/" in the entry
// names. The archive is built whole and then put in place; "" when anything failed (the
// old e-book then stays as it was), else the e-book's path.
QString ZipEPub(CStatusLog& log, const QString& workFolder, const QString& targetFolder,
                const QString& baseName);

} // namespace ExportBatchModule
