// The map report of a batch export.
#include "export/ExportBatchModuleMapper.h"

#include "book/TypeDefsModule.h"
#include "export/BookManagerExportHTML.h"
#include "foundation/CStatusLog.h"
#include "foundation/StatusLogForm.h"
#include "foundation/Strings.h"
#include "map/UC_Mapper.h"
#include "uitext/LanguageOA.h"

namespace ExportBatchModule {

namespace {

const QLatin1String kCrLf("\r\n");
const QLatin1String kReportFile("report-mapper.xml");
const QLatin1String kMapTemplate("mapper.html");
const QLatin1String kWhat("XML Map");

QString text(TextKey key) {
    return LanguageOA::Text(key);
}

QString withSeparator(const QString& folder) {
    // An empty folder stays empty: with a "/" added, a relative path would turn into the root of
    // the disk.
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder;
    return folder + QLatin1Char('/');
}

// The template with the text between its TITLE markers replaced; the markers stay.
QString filledMapPage(const QString& page, const QString& title) {
    // Only the first pair of markers counts, in upper or lower case; 7 is the length of the
    // opening one. In a page that starts with the marker and holds "Map" as its title, start is 7
    // and close is 10, and the three characters between are replaced. When either marker is
    // missing the page comes back unchanged.
    const qsizetype open = page.indexOf(QLatin1String("<TITLE>"), 0, Qt::CaseInsensitive);
    if (open < 0) return page;
    const qsizetype start = open + 7;
    const qsizetype close = page.indexOf(QLatin1String("</TITLE>"), start, Qt::CaseInsensitive);
    if (close < 0) return page;
    return page.left(start) + title + page.mid(close);
}

} // namespace

QString AsciiMarkup(const QString& text) {
    QString out;
    out.reserve(text.size());
    // Walks the UTF-16 units. Markup characters are below 0x80 and pass as they are, so whole
    // documents can be run through here, but text put into them must have been escaped before.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        // Tab, carriage return and line feed are the only control characters below 0x20 that XML
        // 1.0 allows.
        if (u < 0x20 && u != u'\t' && u != u'\r' && u != u'\n') {
            out += QLatin1Char(' ');
        } else if (u < 0x80) {
            out += c;
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            // Two units form one character and must give one reference: D83D and DE00 become
            // &#128512;. The extra step of i skips the second half, which would otherwise come out
            // as "?".
            out += QStringLiteral("&#%1;").arg(QChar::surrogateToUcs4(c, text.at(i + 1)));
            ++i;
        } else if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF) {
            // Half a pair, or no character: nothing XML can hold.
            out += QLatin1Char('?');
        } else {
            out += QStringLiteral("&#%1;").arg(int(u));
        }
    }
    return out;
}

bool WriteMapperReport(CStatusLog& log, UC_Mapper& mapper, const QString& destRoot,
                       const QString& mapPageFileName) {
    using BookManagerExportHTML::WriteFileIfChanged;
    using BookManagerExportHTML::WriteResult;
    const QString folder =
        withSeparator(destRoot) + Strings::BaseNameOf(gBook.Path) + QLatin1Char('/');
    // Escaped once here, for both the report and the map page.
    const QString title = Strings::EscapeHTMLText(gBook.Info.Title);

    const QString report = AsciiMarkup(
        QStringLiteral("<MAPPER>") + kCrLf + QStringLiteral("<INFO>") + kCrLf +
        QStringLiteral("<TITLE>") + title + QStringLiteral("</TITLE>") + kCrLf +
        QStringLiteral("</INFO>") + kCrLf + mapper.ExportTopicsXML(&log) +
        QStringLiteral("</MAPPER>"));
    // Logged after the report text is built, since ExportTopicsXML has the same log and may write
    // to it first.
    log.Message(Strings::PrintF(text(TextKey::Saving), kWhat), true, CStatusLog::ColorBlue);
    // The folder has to be there before the first of the two files is written.
    Strings::MakeFolderPath(folder);
    const WriteResult written = WriteFileIfChanged(&log, folder, kReportFile, report, false, false);
    // Without the report the map page is not attempted, so a failure here leaves an older page as
    // it was.
    if (written == WriteResult::Failed) return false;
    if (written == WriteResult::Written)
        log.Message(Strings::PrintF(text(TextKey::Saved), kWhat), false, CStatusLog::ColorPurple,
                    true);
    else
        log.Message(Strings::PrintF(text(TextKey::Unchanged), kWhat), false,
                    CStatusLog::ColorBlack, true);

    const QString templatePath = BookManagerExportHTML::TemplateFolder() + kMapTemplate;
    const QString page = Strings::ReadTextFile(templatePath);
    bool ok = true;
    // An empty text stands for a missing template. The error is logged and the result will be
    // false, but the work goes on: filledMapPage finds no markers in the empty text and returns
    // it, so the page is written empty.
    if (page.isEmpty()) {
        log.LogErr(Strings::PrintF(text(TextKey::MapperTemplateMissing), templatePath));
        ok = false;
    }
    const QString mapPage = AsciiMarkup(filledMapPage(page, title));
    if (WriteFileIfChanged(&log, folder, mapPageFileName, mapPage, false, true) ==
        WriteResult::Failed)
        ok = false;
    // False after either a missing template or a failed write of the page, even though the report
    // itself stands.
    return ok;
}

} // namespace ExportBatchModule
