// The map report of a batch export: the whole lesson map as "report-mapper.xml" and the
// page that draws it, in the book's folder of the export.
#pragma once

#include <QString>

class CStatusLog;
class UC_Mapper;

namespace ExportBatchModule {

// Writes "report-mapper.xml" (the map of the built map control, the book title as its
// TITLE) and the map page, from the html template "mapper.html" with the book title
// between its TITLE markers, under mapPageFileName into destRoot/<book base name>/. Both
// files are plain ASCII: every other character is a numeric character reference. A file
// holding the same text already is left as it is. True when both files stand written or
// unchanged; false (with the reason in the log) when one could not be written or the
// template is missing (the map page is then written empty).
bool WriteMapperReport(CStatusLog& log, UC_Mapper& mapper, const QString& destRoot,
                       const QString& mapPageFileName);

// The text with every character above 127 written as a numeric character reference and
// every control character that XML does not allow as a blank.
QString AsciiMarkup(const QString& text);

} // namespace ExportBatchModule
