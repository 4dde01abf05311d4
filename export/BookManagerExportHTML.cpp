// The export routines every writer shares. Everything but the file write is a text
// function of the open book (gBook) and the export parameters (gExport).
#include "export/BookManagerExportHTML.h"

#include "book/BookManager.h"
#include "export/BookFileReferences.h"
#include "foundation/AtomicFile.h"
#include "foundation/CStatusLog.h"
#include "foundation/FileNameModule.h"
#include "foundation/StatusLogForm.h"
#include "foundation/Strings.h"
#include "foundation/XMLModule.h"
#include "uitext/LanguageOA.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

// Turns lesson text into the HTML and script literals an export writes, and brings generated files
// and media into the target folder. PageIndexScope and LinkedFilesScope open shared static state
// for the length of an export: page lookups use the index, and links met while text is rewritten
// go into the list. Text passes through LessonHTMLForPlayer or ReportHTML, then either
// WriteFileIfChanged or the steps PrepareGeneratedFile, WriteGeneratedFileAhead and
// WriteGeneratedFile, which compare it with the file on disk before writing. MediaCopier copies
// the files the book refers to, and CommitFiles settles the batch once the writing is done.
ExportRecord gExport;

namespace BookManagerExportHTML {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr int kReportPictureSide = 800;

bool isContents(const QString& name) {
    return name.compare(QLatin1String("Contents"), Qt::CaseInsensitive) == 0;
}

// A row of gBook's page table as the open export's index keeps it.
struct IndexedPage {
    // Rows count from 1, so the 0 of a default-made entry means that no page has the name.
    int row = 0;
    QString type;
};
// The open export's index of gBook: case-folded name to the first row of that name. The
// threads that make pages read it and never gBook itself.
QHash<QString, IndexedPage>* s_pageIndex = nullptr;

// The page's row in gBook (first match ignoring case) and its type, after "&amp;" is read
// as "&"; row 0 when there is none.
IndexedPage pageOf(const QString& pageName) {
    QString name = pageName;
    // Names taken out of markup still carry the entity: "Tom &amp; Jerry" has to find the page
    // "Tom & Jerry".
    name.replace(QLatin1String("&amp;"), QLatin1String("&"));
    // QHash::value gives a default entry, row 0 and no type, for an unknown name and changes
    // nothing, so threads can look up side by side.
    if (s_pageIndex) return s_pageIndex->value(name.toCaseFolded());
    const int row = BookManager::FindPage(gBook, name);
    return {row, row > 0 ? gBook.Page(row).Type : QString()};
}

// Row 7 gives "p_007" and row 1234 gives "p_1234"; a page that was not found has row 0 and gives
// "p_000". The contents page keeps its fixed name whatever its row.
QString fileID(const QString& pageName, int row) {
    if (isContents(pageName)) return QStringLiteral("contents");
    return QStringLiteral("p_") + QString::number(row).rightJustified(3, QLatin1Char('0'));
}

QString folderPath(const QString& folder) {
    return Strings::AddTrailingSeparator(FileNameModule::ToSlashes(folder), QStringLiteral("/"));
}

// The permission bits the written file gets from those of the file it replaces (-1 for
// none): read-only on request, else writable by its owner; -1 keeps what the writer
// chooses for a new file.
int writtenPermissions(int current, bool makeReadOnly) {
    // Takes away the write bits of owner, group and others: 0755 becomes 0555, and a new file gets
    // 0444.
    if (makeReadOnly) return (current >= 0 ? current : 0644) & ~0222;
    // Gives the owner's write bit back to a file an earlier read-only export left: 0444 becomes
    // 0644.
    if (current >= 0) return current | 0200;
    return -1;
}

// Backslashes are doubled first; the other way round, the backslash put before a quote would be
// doubled too and the quote would end the literal.
QString backslashesAndQuotes(QString text) {
    text.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    text.replace(QLatin1String("\""), QLatin1String("\\\""));
    return text;
}

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The open export's linked references, each once in the order met.
struct LinkedFileList {
    QStringList inOrder;
    QSet<QString> met;
};
// Null while no LinkedFilesScope is open, and then NoteLinkedFile keeps nothing. The outermost
// scope owns the list.
LinkedFileList* s_linkedFiles = nullptr;
// The references this thread takes aside, when it does.
thread_local QStringList* t_linkedFiles = nullptr;

// Every HREF value of a text, entities decoded.
void noteLinksOf(const QString& html) {
    // One group for each way of writing the value: double quotes, single quotes, or none, where
    // the value ends at white space, a quote or ">".
    static const QRegularExpression href(
        QStringLiteral("\\bHREF\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>\"']+))"),
        QRegularExpression::CaseInsensitiveOption);
    for (auto it = href.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Asks whether the group took part, not whether it has text: HREF="" counts as group 1,
        // and NoteLinkedFile then drops the empty value.
        const int group = m.hasCaptured(1) ? 1 : m.hasCaptured(2) ? 2 : 3;
        NoteLinkedFile(XMLModule::XMLDecode(m.captured(group)));
    }
    // The movies and sounds the text plays itself, with their still pictures and captions.
    static const QRegularExpression media(QStringLiteral("<(?:VIDEO|AUDIO|SOURCE|TRACK)\\b[^>]*>"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression source(
        QStringLiteral("\\b(?:SRC|POSTER)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>\"']+))"),
        QRegularExpression::CaseInsensitiveOption);
    // Goes tag by tag and searches for SRC and POSTER only inside the tags found, so that the SRC
    // of an IMG is not noted as a linked file.
    for (auto tags = media.globalMatch(html); tags.hasNext();) {
        const QString tag = tags.next().captured(0);
        for (auto it = source.globalMatch(tag); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const int group = m.hasCaptured(1) ? 1 : m.hasCaptured(2) ? 2 : 3;
            NoteLinkedFile(XMLModule::XMLDecode(m.captured(group)));
        }
    }
}

// The picture's size scaled to fit the report's square, never enlarged; halves round to
// the even number.
void fitIntoReport(int& width, int& height) {
    // The smaller ratio wins, so both sides fit: 1600 by 1001 gives min(0.5, 0.799) = 0.5 and so
    // 800 by 500, as 500.5 rounds to the even 500. Both sides must be above zero, which the caller
    // checks.
    const double factor =
        std::min(double(kReportPictureSide) / width, double(kReportPictureSide) / height);
    if (factor >= 1) return;
    width = int(std::nearbyint(width * factor));
    height = int(std::nearbyint(height * factor));
}

// One IMG tag's inner text (after "<IMG") rewritten.
QString rewrittenImageAttributes(QString inner, bool reportMode) {
    QStringList written;
    QString source;
    while (!inner.isEmpty()) {
        QString name;
        QString value;
        // Takes one attribute off the front of inner; the loop ends once inner is used up.
        XMLModule::NextTagAttribute(inner, name, value);
        if (name.isEmpty()) continue;
        // The written size is dropped in favour of the picture's own, added below. A picture that
        // cannot be measured ends up with no size in its tag.
        if (name.compare(QLatin1String("WIDTH"), Qt::CaseInsensitive) == 0 ||
            name.compare(QLatin1String("HEIGHT"), Qt::CaseInsensitive) == 0)
            continue;
        if (name.compare(QLatin1String("SRC"), Qt::CaseInsensitive) == 0) {
            value = MediaFileName(value, true);
            // The name as exported is kept, before its entities are encoded, so that the picture
            // can be measured under it.
            source = value;
        }
        written << name + QStringLiteral("=\"") + XMLModule::XMLEncode(value) + QLatin1Char('"');
    }
    QString attributes = written.join(QLatin1Char(' '));
    int width = 0;
    int height = 0;
    QString substitute;
    // MediaFileName is asked for a name fit for a link, so "%20" is turned back into a blank
    // before the picture is looked up.
    if (!source.isEmpty())
        GetImageSize(QString(source).replace(QLatin1String("%20"), QLatin1String(" ")), width,
                     height, substitute);
    // Both stay 0 when GetImageSize finds no size.
    if (width > 0 && height > 0) {
        if (reportMode) {
            fitIntoReport(width, height);
            attributes += QStringLiteral(" BORDER=3");
        }
        attributes += QStringLiteral(" WIDTH=") + QString::number(width) +
                      QStringLiteral(" HEIGHT=") + QString::number(height);
    }
    return attributes;
}

} // namespace

// ---- page file names ----

PageIndexScope::PageIndexScope() : m_owner(s_pageIndex == nullptr) {
    if (!m_owner) return; // the open one serves
    s_pageIndex = new QHash<QString, IndexedPage>;
    s_pageIndex->reserve(gBook.PageCount());
    // The index is a snapshot: pages added, renamed or moved while the scope is open are not seen
    // by the lookups.
    for (int row = 1; row <= gBook.PageCount(); ++row) {
        const PageEntry& entry = std::as_const(gBook).Page(row);
        const QString key = entry.Name.toCaseFolded();
        // Keeps the first row of a name, as a search of the table would: with "Intro" on row 3 and
        // "INTRO" on row 9, both names lead to row 3.
        if (!s_pageIndex->contains(key)) s_pageIndex->insert(key, {row, entry.Type});
    }
}

PageIndexScope::~PageIndexScope() {
    // An inner scope leaves the index alone, since the outer one still needs it.
    if (!m_owner) return;
    delete s_pageIndex;
    s_pageIndex = nullptr;
}

// Takes the name as it stands, without reading "&amp;" as "&" the way PageFileID does; 0 when
// there is no such page.
int FindPageRow(const QString& name) {
    if (s_pageIndex) return s_pageIndex->value(name.toCaseFolded()).row;
    return BookManager::FindPage(gBook, name);
}

QString PageFileID(const QString& pageName, QString* pageType) {
    const IndexedPage page = pageOf(pageName);
    if (pageType) *pageType = page.type;
    return fileID(pageName, page.row);
}

// Names the page's own file, where PageURL names the address to open: for a Topics page on row 12
// this gives "p_012.htm" and PageURL gives "contents.htm?p_012".
QString PageFileName(const QString& pageName) {
    return PageFileID(pageName) + QStringLiteral(".htm");
}

QString PageURL(const QString& pageName) {
    QString type;
    const QString id = PageFileID(pageName, &type);
    // Comes before the type test; a contents page of type Topics would otherwise become
    // "contents.htm?contents".
    if (isContents(pageName)) return QStringLiteral("contents.htm");
    if (type.compare(QLatin1String("Topics"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("contents.htm?") + id;
    return id + QStringLiteral(".htm");
}

QString QuotedPageURL(const QString& pageName) {
    // No name means no page, so the script gets an empty string instead of the address
    // "p_000.htm".
    if (pageName.isEmpty()) return QStringLiteral("\"\"");
    return quoted(PageURL(pageName));
}

// ---- writing generated files ----

WriteResult WriteFileIfChanged(CStatusLog* log, const QString& folder, const QString& fileName,
                               const QString& text, bool makeReadOnly, bool logIt) {
    // The view points into text, which outlives the call, so nothing is copied.
    return WriteFileIfChanged(log, folder, fileName, QList<QStringView>{text}, makeReadOnly, logIt);
}

namespace {

// The text the pieces make one after the other, as TrimEnd gives it: trailing white space
// and leading blanks left out. Answers the pieces cut to that text.
QList<QStringView> trimmedPieces(QList<QStringView> pieces) {
    // Pieces that turn out blank are removed and the trimming goes on in the next one: "  ", "
    // <p>" and a line end leave the single piece "<p>". Only blanks go at the front, while
    // characters up to code 32 go at the end.
    while (!pieces.isEmpty()) {
        QStringView& first = pieces.first();
        qsizetype begin = 0;
        while (begin < first.size() && first[begin] == QLatin1Char(' '))
            ++begin;
        first = first.mid(begin);
        if (!first.isEmpty()) break;
        pieces.removeFirst();
    }
    while (!pieces.isEmpty()) {
        QStringView& last = pieces.last();
        qsizetype end = last.size();
        while (end > 0 && last[end - 1].unicode() <= 32)
            --end;
        last = last.left(end);
        if (!last.isEmpty()) break;
        pieces.removeLast();
    }
    return pieces;
}

// Whether the text at path, read as ReadTextFile reads it, is the pieces' text (TrimEnd of
// both).
bool holdsText(const QString& path, const QList<QStringView>& pieces) {
    // Both sides are trimmed because the writer adds a line end the pieces do not have; compared
    // as they stand, a file just written would look changed. The string has to stay alive here, as
    // rest is only a view of it.
    const QString old = Strings::TrimEnd(Strings::ReadTextFile(path));
    QStringView rest(old);
    const QList<QStringView> wanted = trimmedPieces(pieces);
    qsizetype total = 0;
    for (const QStringView piece : wanted)
        total += piece.size();
    // With equal lengths settled first, the loop below can cut piece after piece off rest without
    // running short, and nothing is left over at its end.
    if (total != rest.size()) return false;
    for (const QStringView piece : wanted) {
        if (rest.left(piece.size()) != piece) return false;
        rest = rest.mid(piece.size());
    }
    return true;
}

// Encodes the pieces and a line end into the writer a part at a time through one buffer, which
// many small pieces fill together.
bool appendEncoded(AtomicFile::Writer& writer, const QList<QStringView>& pieces) {
    // The buffer is handed to the writer once it holds at least 1,048,576 bytes, which keeps
    // memory low for a long text.
    constexpr qsizetype part = 1 << 20;
    QByteArray buffer;
    buffer.reserve(part + 2);
    // The line end goes in as one more piece. The pieces are written untrimmed; trimming serves
    // the comparison only.
    for (QStringView piece : pieces + QList<QStringView>{kCrLf}) {
        while (!piece.isEmpty()) {
            // The buffer is below the limit whenever this line is reached, so cut is at least 1
            // and each turn uses up part of the piece.
            qsizetype cut = std::min(part - buffer.size(), piece.size());
            // A character of two halves is encoded whole.
            if (cut < piece.size() && piece[cut - 1].isHighSurrogate()) ++cut;
            Strings::AppendAnsi(buffer, piece.left(cut));
            piece = piece.mid(cut);
            // A buffer not yet full is carried into the next piece.
            if (buffer.size() < part) continue;
            if (!writer.append(buffer)) return false;
            // Keeps the reserved memory for the next part, where clear() would give it up.
            buffer.resize(0);
        }
    }
    // What the last full part left over; nothing remains when the text ended just as the buffer
    // was handed on.
    return buffer.isEmpty() || writer.append(buffer);
}

// Whether the file at path holds the pieces' text already; a file known not to be there is
// not looked for.
bool unchanged(const QString& path, const QList<QStringView>& pieces) {
    return !FileNameModule::IsKnownAbsent(path) && holdsText(path, pieces);
}

// Writes the generated file at path with the bytes append gives: Written, or Failed with the
// reason in error. Any thread may write.
WriteResult writeGenerated(const QString& path, bool makeReadOnly, QString& error,
                           const std::function<bool(AtomicFile::Writer&)>& append) {
    // An existing file may be spelt in another letter case: that file is replaced.
    const QString target = FileNameModule::ResolvePath(path);
    AtomicFile::Writer writer(target);
    bool ok = writer.open();
    if (ok) {
        // With -1 the writer's own choice for a new file stands.
        if (const int mode = writtenPermissions(writer.targetPermissions(), makeReadOnly);
            mode >= 0)
            writer.setPermissions(mode);
        // A failed append skips the commit, so a half-written text does not become the file.
        ok = append(writer) && writer.commit();
    }
    error = ok ? QString() : writer.errorString();
    return ok ? WriteResult::Written : WriteResult::Failed;
}

// What the log says of a generated file written or not, as WriteFileIfChanged says it.
WriteResult logGenerated(CStatusLog* log, const QString& path, bool logIt, WriteResult result,
                         const QString& error) {
    // An unchanged file is passed over in silence, and a failure is logged even when logIt is
    // false, as that only governs the message of success.
    if (!log || result == WriteResult::Unchanged) return result;
    if (result == WriteResult::Failed)
        log->LogErr(Strings::PrintF(LanguageOA::Text(TextKey::WaitSavingFile), path) + kCrLf +
                    error);
    else if (logIt)
        log->Message(Strings::PrintF(LanguageOA::Text(TextKey::WaitGeneratedFile), path), false,
                     CStatusLog::ColorPurple);
    return result;
}

} // namespace

WriteResult WriteFileIfChanged(CStatusLog* log, const QString& folder, const QString& fileName,
                               const QList<QStringView>& pieces, bool makeReadOnly, bool logIt) {
    const QString path = folderPath(folder) + fileName;
    // A run the disk has refused is dropped whole: nothing more is written or told.
    if (AtomicFile::Batch::OpenFailed()) return WriteResult::Failed;
    // An unchanged file is not touched at all, so makeReadOnly takes effect only on files that are
    // written.
    if (unchanged(path, pieces)) return WriteResult::Unchanged;
    QString error;
    const WriteResult result =
        writeGenerated(path, makeReadOnly, error,
                       [&](AtomicFile::Writer& writer) { return appendEncoded(writer, pieces); });
    return logGenerated(log, path, logIt, result, error);
}

// The first of three steps that do the work of WriteFileIfChanged apart: this one compares and
// encodes, WriteGeneratedFileAhead writes, and WriteGeneratedFile tells the log. For an unchanged
// file the bytes stay empty and the later steps write nothing.
GeneratedFile PrepareGeneratedFile(const QString& folder, const QString& fileName,
                                   const QString& text) {
    GeneratedFile file;
    file.path = folderPath(folder) + fileName;
    file.unchanged = unchanged(file.path, {text});
    if (file.unchanged) return file;
    file.bytes.reserve(text.size() + 2);
    Strings::AppendAnsi(file.bytes, text);
    // The same line end as appendEncoded adds, so both ways of writing give the same file.
    file.bytes += "\r\n";
    return file;
}

void WriteGeneratedFileAhead(GeneratedFile& file, bool makeReadOnly) {
    // Set for an unchanged file too, so that WriteGeneratedFile does not come back here for it.
    file.writtenAhead = true;
    if (file.unchanged) return;
    file.result =
        writeGenerated(file.path, makeReadOnly, file.error,
                       [&](AtomicFile::Writer& writer) { return writer.append(file.bytes); });
    // The bytes are of no use after the attempt, and an export can hold many prepared files at
    // once.
    file.bytes.clear();
}

WriteResult WriteGeneratedFile(CStatusLog* log, GeneratedFile& file, bool makeReadOnly,
                               bool logIt) {
    // A file nobody wrote ahead is written now; for one written ahead only the log is left, in the
    // order the caller goes through the files.
    if (!file.writtenAhead) {
        if (AtomicFile::Batch::OpenFailed()) return WriteResult::Failed; // see WriteFileIfChanged
        WriteGeneratedFileAhead(file, makeReadOnly);
    }
    return logGenerated(log, file.path, logIt, file.result, file.error);
}

namespace {

// The generator named by a page's <meta name="generator" content="..."> as our templates
// write it; "" when it names none.
QString generatorOf(const QString& html) {
    // Matches only a tag with name before content and both in double quotes; one written another
    // way counts as naming no generator.
    static const QRegularExpression meta(
        QStringLiteral("<meta\\s+name\\s*=\\s*\"generator\"\\s+content\\s*=\\s*\"([^\"]*)\""),
        QRegularExpression::CaseInsensitiveOption);
    return meta.match(html).captured(1).trimmed();
}

} // namespace

bool ReplacesAnotherStartPage(const QString& startPage, const QString& templateFile) {
    // Without a template there is nothing to compare with, and the start page is not treated as
    // another's.
    if (templateFile.isEmpty()) return false;
    // The file a write would replace, whatever letter case it is spelt in.
    const QString existing = FileNameModule::ResolvePath(startPage);
    if (!QFileInfo(existing).isFile()) return false;
    const QString ours =
        generatorOf(Strings::ReadTextFile(FileNameModule::ResolvePath(templateFile)));
    // If our template names no generator, our own pages cannot be told apart, so an existing start
    // page counts as another's.
    return ours.isEmpty() || generatorOf(Strings::ReadTextFile(existing)) != ours;
}

// ---- link and picture rewriters ----

void RewriteLinks(QString& text, const QString& prefix, const QString& terminator,
                  const QString& newPrefix, const QString& newTerminator, bool idOnly,
                  bool annotate, const QString& noteOpen, const QString& noteClose) {
    // An empty prefix would be found at each position, and an empty terminator would end the name
    // before it began.
    if (prefix.isEmpty() || terminator.isEmpty()) return;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = Strings::IndexOfAscii(text, prefix, from);
        if (at < 0) return;
        const qsizetype nameStart = at + prefix.size();
        const qsizetype end = Strings::IndexOfAscii(text, terminator, nameStart);
        // A link that is never closed ends the whole pass, and the rest of the text stays as it
        // is.
        if (end < 0) return;
        const QString name = text.mid(nameStart, end - nameStart);
        // The note goes in before the link is replaced. It stands behind the link, so at and end
        // still hold, whereas replacing first would shift the place of "</a>".
        if (annotate) {
            const qsizetype close = Strings::IndexOfAscii(text, u"</a>", end + terminator.size());
            if (close >= 0) text.insert(close + 4, noteOpen + name + noteClose);
        }
        // With the page Intro on row 3, the player's jump link becomes
        // HREF="javascript:jumphtml('p_003.htm')" and the report's becomes HREF="#p_003".
        const QString replacement =
            newPrefix + (idOnly ? PageFileID(name) : PageURL(name)) + newTerminator;
        text.replace(at, end + terminator.size() - at, replacement);
        // Goes on behind the new text, so that a replacement containing the old prefix is not
        // rewritten again.
        from = at + replacement.size();
    }
}

void RewriteLessonLinks(QString& text, bool useReportFile) {
    static const QString prefix = QStringLiteral("HREF=\"lesson://");
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = Strings::IndexOfAscii(text, prefix, from);
        if (at < 0) return;
        const qsizetype idStart = at + prefix.size();
        const qsizetype close = text.indexOf(QLatin1Char('"'), idStart);
        if (close < 0) return;
        const QString id = text.mid(idStart, close - idStart);
        // The lesson ABC is taken to lie in a folder beside this one: its link becomes
        // HREF="../abc/", with the report's file name added after the slash when useReportFile is
        // set.
        const QString replacement = QStringLiteral("HREF=\"../") + id.toLower() + QLatin1Char('/') +
                                    (useReportFile ? gExport.ReportFile : QString()) +
                                    QStringLiteral("\" target=_blank");
        text.replace(at, close + 1 - at, replacement);
        from = at + replacement.size();
    }
}

void TargetExternalLinks(const QString& prefix, QString& text) {
    static const QString target = QStringLiteral(" TARGET=ORVAAuthorWebLink ");
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = Strings::IndexOfAscii(text, prefix, from);
        if (at < 0) return;
        const qsizetype close = text.indexOf(QLatin1Char('"'), at + prefix.size());
        if (close < 0) return;
        // Goes in front of HREF, inside the same tag; the blanks at both ends of the inserted text
        // keep the attributes apart.
        text.insert(at, target);
        // The closing quote has moved by the length of the insertion, and the search goes on one
        // character behind it.
        from = close + target.size() + 1;
    }
}

void TargetWebLinks(QString& text) {
    TargetExternalLinks(QStringLiteral("HREF=\"http://"), text);
    // Links to other lessons begin with "../" by now and match neither prefix; they have a target
    // already.
    TargetExternalLinks(QStringLiteral("HREF=\"https://"), text);
}

void UnwrapLeftDivs(QString& text) {
    text.replace(QLatin1String("<P>"), QLatin1String("<p>"));
    // The div tags are renamed to nothing as pairs, so the closing tag of a div with another
    // alignment stays.
    Strings::RenameMarkerPairs(text, QStringLiteral("<div align=left>"), QStringLiteral("</div>"),
                               QString(), QString(), Strings::CompareText);
}

void FixImageTags(QString& text, bool reportMode) {
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = Strings::IndexOfAscii(text, u"<IMG", from);
        if (at < 0) return;
        const qsizetype innerStart = at + 4;
        const qsizetype end = text.indexOf(QLatin1Char('>'), innerStart);
        if (end < 0) return;
        // Keeps the white space that followed the tag name, a line end for instance, and puts in a
        // blank when there was none: "<IMG>" becomes "<IMG >".
        const QChar following = innerStart < end && text[innerStart].unicode() <= 32
                                    ? text[innerStart]
                                    : QLatin1Char(' ');
        const QString tag =
            QStringLiteral("<IMG") + following +
            rewrittenImageAttributes(text.mid(innerStart, end - innerStart), reportMode) +
            QLatin1Char('>');
        text.replace(at, end + 1 - at, tag);
        // The new tag starts with "<IMG" as well, so searching from its start would find it again
        // without end.
        from = at + tag.size();
    }
}

QString LessonHTMLForPlayer(const QString& html) {
    QString text = html;
    if (!text.contains(QLatin1Char('<'))) return text;
    // An export makes thousands of these: each step runs only when its mark is there.
    const auto holds = [&](QStringView mark) { return Strings::IndexOfAscii(html, mark) >= 0; };
    // Tested once on the text as it came and used again for the web links at the end.
    const bool links = holds(u"href=\"");
    // Reads the original html, because the steps below replace the addresses. Without an open
    // LinkedFilesScope the search is spared.
    if (s_linkedFiles && (holds(u"href") || holds(u"src") || holds(u"poster"))) noteLinksOf(html);
    if (links) {
        // Both schemes become calls of the player's script with the page's address in single
        // quotes, so the attribute's double quotes stay intact.
        RewriteLinks(text, QStringLiteral("HREF=\"jump://"), QStringLiteral("\""),
                     QStringLiteral("HREF=\"javascript:jumphtml('"), QStringLiteral("')\""), false,
                     false, QString(), QString());
        RewriteLinks(text, QStringLiteral("HREF=\"popup://"), QStringLiteral("\""),
                     QStringLiteral("HREF=\"javascript:pophtml('"), QStringLiteral("')\""), false,
                     false, QString(), QString());
        RewriteLessonLinks(text, false);
    }
    // Without the opening "<", one replacement serves the start tag and the end tag; a start tag
    // with attributes does not match.
    text.replace(QLatin1String("BLOCKQUOTE>"), QLatin1String("UL>"));
    if (holds(u"<div"))
        UnwrapLeftDivs(text);
    else
        text.replace(QLatin1String("<P>"), QLatin1String("<p>"));
    if (holds(u"<img")) FixImageTags(text, false);
    if (links) TargetWebLinks(text);
    return text;
}

QString ReportHTML(const QString& html) {
    static const QString noteOpen = QStringLiteral(" <i><font color=maroon>(\"");
    static const QString noteClose = QStringLiteral("\")</font></i> ");
    QString text = html;
    // The page name is printed after the link as ("Intro"), since a reader of the report on paper
    // cannot follow the link itself.
    for (const char* scheme : {"jump", "popup"})
        RewriteLinks(text,
                     QStringLiteral("HREF=\"") + QLatin1String(scheme) + QStringLiteral("://"),
                     QStringLiteral("\""), QStringLiteral("HREF=\"#"), QStringLiteral("\""), true,
                     true, noteOpen, noteClose);
    RewriteLessonLinks(text, true);
    UnwrapLeftDivs(text);
    FixImageTags(text, true);
    TargetWebLinks(text);
    return text;
}

// Gives the file name followed by the size without quotes, such as "a.gif width=120 height=80",
// and the name alone when the size is unknown.
QString ImageAttributes(const QString& pictureFile) {
    QString attributes = MediaFileName(pictureFile, true);
    int width = 0;
    int height = 0;
    QString substitute;
    GetImageSize(pictureFile, width, height, substitute);
    if (width > 0 && height > 0)
        attributes += QStringLiteral(" width=") + QString::number(width) +
                      QStringLiteral(" height=") + QString::number(height);
    return attributes;
}

// ---- media ----

bool CommitFiles(CStatusLog* log, AtomicFile::Batch& batch, const QString& folder) {
    // An export is whole or leaves the last one as it was: after a failed write (a full
    // disk) nothing of this run takes the old files' places.
    if (batch.writeFailed()) {
        log->LogErr(Strings::PrintF(LanguageOA::Text(TextKey::WaitSavingFile), folder));
        // The files the log told as written or copied were dropped with the rest.
        log->Message(Strings::PrintF(LanguageOA::Text(TextKey::ExportNothingSaved), folder), true,
                     CStatusLog::ColorRed);
        return false;
    }
    QStringList failed;
    QString reason;
    // The writes went well but some files could not take their places; each of them gets its own
    // line in the log with the one reason the batch gives.
    if (batch.commit(&failed, &reason)) return true;
    for (const QString& path : std::as_const(failed))
        log->LogErr(Strings::PrintF(LanguageOA::Text(TextKey::WaitSavingFile), path) + kCrLf +
                    reason);
    return false;
}

MediaCopier::MediaCopier(CStatusLog* log, const QString& folder)
    : m_log(log), m_folder(folderPath(folder)) {
    pin(m_folder);
}

MediaCopier::~MediaCopier() = default;

// A folder that receives copies is listed once: each copy asks whether its target is there.
void MediaCopier::pin(const QString& folder) {
    // Pins are held until the copier goes, so one for each folder is enough.
    if (m_pinnedFolders.contains(folder)) return;
    m_pinnedFolders.insert(folder);
    m_pinned.push_back(std::make_unique<FileNameModule::PinnedFolder>(folder));
}

void MediaCopier::copy(const QString& source, const QString& relative) {
    // The key ignores letter case, so "Pics/A.png" and "pics/a.PNG" count as one target and the
    // first source wins. It is noted before the copy, so a copy that fails is not tried again.
    const QString key = relative.toCaseFolded();
    if (m_copied.contains(key)) return;
    m_copied.insert(key);
    const QString target = m_folder + relative;
    if (relative.contains(QLatin1Char('/'))) {
        // The subfolder is made before it is pinned and before the copy needs it.
        Strings::MakeFolderPath(Strings::FolderOf(target));
        pin(Strings::FolderOf(target));
    }
    m_log->FileCopy(source, target, true, true);
}

void MediaCopier::outside(const QString& reference) {
    if (!m_outside.contains(reference)) m_outside << reference;
}

void MediaCopier::CopyFolderFiles(const std::function<bool(const QString&)>& admit) {
    const QString book = FileNameModule::ToSlashes(Strings::FolderOf(gBook.Path));
    // A book without a path has no folder to copy from.
    if (book.isEmpty()) return;
    const QStringList names =
        QDir(FileNameModule::ResolvePath(book))
            .entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) {
        if (m_log->Abort) return;
        if (!admit(name)) continue;
        // A name listed in the folder can still be a link that leads out of it; such a file is
        // reported, not copied.
        const BookManager::MediaPlace place = BookManager::LocateMedia(gBook, name);
        if (place.kind == BookManager::MediaPlace::Inside)
            copy(place.source, name);
        else if (place.kind == BookManager::MediaPlace::Outside)
            outside(name);
    }
}

void MediaCopier::CopyUsedMedia(const std::function<bool(const QString&)>& admit) {
    for (const UsedMedium& medium : UsedMedia()) {
        if (m_log->Abort) return;
        if (admit(medium.relative)) copy(medium.source, medium.relative);
    }
}

void MediaCopier::CopyBookReferences(const std::function<bool(const QString&)>& admit) {
    // Many pages name the same file: each reference is followed once.
    QSet<QString> followed;
    for (const BookFileReferences::FileReference& found :
         BookFileReferences::BookReferences(gBook)) {
        if (m_log->Abort) return;
        // Compares references exactly as written. Two spellings of one file are both followed, and
        // copy() then drops the second.
        if (followed.contains(found.reference)) continue;
        followed.insert(found.reference);
        CopyReference(found.reference, admit);
    }
}

void MediaCopier::CopyReference(const QString& reference,
                                const std::function<bool(const QString&)>& admit) {
    // Addresses and missing files match neither branch and are passed over without a word. The
    // admit filter is asked only for files inside the book's folder.
    const BookManager::MediaPlace place = BookManager::LocateMedia(gBook, reference);
    if (place.kind == BookManager::MediaPlace::Outside)
        outside(reference);
    else if (place.kind == BookManager::MediaPlace::Inside && admit(place.relative))
        copy(place.source, place.relative);
}

void MediaCopier::ReportOutside() {
    for (const QString& reference : OutsideReferences() + m_outside) {
        if (m_reported.contains(reference)) continue;
        // Remembered for the copier's lifetime, so a later call reports only references not told
        // before.
        m_reported.insert(reference);
        m_log->LogErr(Strings::PrintF(LanguageOA::Text(TextKey::ExportMediaOutside), reference));
    }
}

// ---- files the lesson's links name ----

LinkedFilesScope::LinkedFilesScope() : m_owner(s_linkedFiles == nullptr) {
    if (m_owner) s_linkedFiles = new LinkedFileList;
}

LinkedFilesScope::~LinkedFilesScope() {
    if (!m_owner) return;
    delete s_linkedFiles;
    s_linkedFiles = nullptr;
}

void NoteLinkedFile(const QString& reference) {
    if (!s_linkedFiles) return;
    QString file = reference.trimmed();
    // The part after either mark names a place in the file or a query, not the file:
    // "notes.pdf#page=3" becomes "notes.pdf", and "#top" becomes empty and is dropped.
    for (const QChar mark : {QLatin1Char('#'), QLatin1Char('?')})
        if (const qsizetype at = file.indexOf(mark); at >= 0) file.truncate(at);
    if (file.isEmpty()) return;
    // A thread that takes its notes aside fills its own list and leaves the shared one untouched,
    // so no lock is needed. Repeats are sorted out when the notes are handed over.
    if (t_linkedFiles)
        t_linkedFiles->append(file);
    else if (!s_linkedFiles->met.contains(file)) {
        s_linkedFiles->met.insert(file);
        s_linkedFiles->inOrder.append(file);
    }
}

TakingPageNotes::TakingPageNotes(PageNotes& notes)
    : m_media(notes.Media), m_outerLinks(t_linkedFiles) {
    // From here this thread's links go into notes, which must outlive this object. The list in use
    // before is kept and put back at the end, so these objects can be nested.
    t_linkedFiles = &notes.Links;
}

TakingPageNotes::~TakingPageNotes() {
    t_linkedFiles = m_outerLinks;
}

void PageNotes::HandToScopes() const {
    Media.HandToScope();
    // Belongs on the thread that owns the shared list, after the taking has ended; while that
    // thread still takes notes aside, the links would go there instead. Handing pages over in book
    // order keeps the list in that order.
    for (const QString& link : Links)
        NoteLinkedFile(link);
}

QStringList LinkedFiles() {
    return s_linkedFiles ? s_linkedFiles->inOrder : QStringList();
}

// ---- script literals ----

QString JSPlainString(const QString& text) {
    return Strings::JSStringLiteral(text);
}

QString JSHTMLString(const QString& html) {
    return JSPlainString(LessonHTMLForPlayer(html));
}

QString JSHTMLStringTabs(const QString& html) {
    QString literal = JSHTMLString(html);
    // Done on the finished literal; put in earlier, the backslash would itself go through
    // JSPlainString.
    return literal.replace(QLatin1Char('\t'), QLatin1String("\\t"));
}

QString JSTextString(const QString& html) {
    QString text = html;
    // Paragraph tags are turned into blank lines while they are still tags, before HTMLToText
    // reduces the markup to text.
    Strings::ReplaceAll(text, QStringLiteral("<P>"), kCrLf + kCrLf, Strings::CompareText);
    text = Strings::TrimWhite(text, true, false);
    // A line end is written as the two escapes "\n\r".
    return JSPlainString(Strings::HTMLToText(text, false).replace(kCrLf, QStringLiteral("\n\r")));
}

QString JSEscape(const QString& text) {
    return backslashesAndQuotes(text);
}

// Leaves backslashes as they are, unlike JSEscape, which doubles them.
QString EscapeQuotes(const QString& text) {
    return QString(text).replace(QLatin1String("\""), QLatin1String("\\\""));
}

QString JSBoolean(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The value is written as it stands, so it has to be a finished script expression: text must have
// gone through JSPlainString or one of its relatives first.
QString JSVar(const QString& name, const QString& value) {
    return QStringLiteral("var ") + name + QLatin1Char('=') + value + kCrLf + kCrLf;
}

// The list is written as it stands, its items joined by commas. A single bare number would be read
// by JavaScript as the array's length, not as its one item.
QString JSArray(const QString& name, const QString& list) {
    return QStringLiteral("var ") + name + QStringLiteral("=new Array(") + list + QLatin1Char(')') +
           kCrLf + kCrLf;
}

QString JSListVar(const QString& name, int first, int last, const QStringList& texts) {
    QStringList literals;
    // The range is cut to the texts there are: a first of -1 starts at 0, a last behind the end
    // stops at the final text, and a last below first gives an empty array.
    for (int i = std::max(first, 0); i <= last && i < texts.size(); ++i)
        literals << JSHTMLString(texts.at(i));
    return JSArray(name, literals.join(QLatin1Char(',')));
}

QString LessonPageTemplate() {
    return TemplateFolder() + QStringLiteral("lesson.htm");
}

QString TemplateFolder() {
    // Ends in a slash, so that callers such as LessonPageTemplate can add a file name directly.
    return FileNameModule::DataFile(QStringLiteral("html")) + QLatin1Char('/');
}

} // namespace BookManagerExportHTML
