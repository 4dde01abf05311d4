// The batch export: several books written for the web in one run, each loaded in turn into
// gBook, checked for the author's right to edit it, exported into its own folder under the
// web directory and cleared again; and the lesson report each book gets there.
#pragma once

#include <QString>

class CStatusLog;
class UC_Mapper;

namespace ExportBatchModule {

// What the batch writes for each book.
struct BatchOutputs {
    bool HTMLVersion = true;
    bool FlashVersion = true;
    bool LessonReport = true;
    bool LessonMapper = true;
};

// Runs the batch into the log, which the caller has started: bookFiles are the book paths
// joined with "|"; every book goes into webDirectory + its base name. The run stops before
// the next book once the log's Abort is set. A book that fails to load, is not granted or
// whose writers fail is logged in red and the run goes on with the next one. gBatchRunning is
// set for the run and gBook is empty afterwards.
void BatchExport(CStatusLog& log, const QString& bookFiles, const QString& pageTypePattern,
                 int kind, const QString& webDirectory, const QString& homePage,
                 const BatchOutputs& outputs, UC_Mapper& mapper, const QString& reportName,
                 const QString& mapPageName);

// Writes gBook's lesson report as folder + reportName unless the file already holds it
// (trailing white space aside), and logs "Saved" with the path and size or "Unchanged" with
// the name and size. The map page is linked by the report only when mapPageName is given.
void WriteLessonReport(CStatusLog& log, const QString& folder, const QString& baseName,
                       const QString& reportName, const QString& mapPageName);

} // namespace ExportBatchModule
