// The book XML for the players, the Flash export and the auto-publish XML. Page bodies
// are the book's own PAGE elements made well-formed, so a player reads what the book
// file holds.
#include "export/FlashMX_Export.h"

#include "book/BookManager.h"
#include "book/BookManagerOutlineVersion1.h"
#include "book/BookTexts.h"
#include "book/FeedbackSlots.h"
#include "book/LessonInfoModule.h"
#include "book/MediaPaths.h"
#include "export/BookManagerExportHTML.h"
#include "foundation/AtomicFile.h"
#include "foundation/CStatusLog.h"
#include "foundation/FileNameModule.h"
#include "foundation/ParallelWork.h"
#include "foundation/PrefsModule.h"
#include "foundation/StatusLogForm.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "foundation/XMLModule.h"
#include "shell/ShellHooks.h"
#include "uitext/LanguageOA.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QLocale>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <exception>
#include <optional>
#include <vector>

QString gPlayerFolder;
QString gFlashPageName;

namespace FlashMX_Export {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

bool sameText(const QString& a, QLatin1String b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isContents(const QString& name) {
    return sameText(name, QLatin1String("Contents"));
}

bool isTopics(const QString& type) {
    return sameText(type, PageTypes::Topics);
}

// "<NAME>value</NAME>" and a line end.
QString tagLine(const QString& name, const QString& value) {
    return QLatin1Char('<') + name + QLatin1Char('>') + value + QLatin1String("</") + name +
           QLatin1Char('>') + kCrLf;
}

QString encoded(const QString& text) {
    return Strings::HTMLEncode(text);
}

QString bookFolder() {
    return FileNameModule::ToSlashes(Strings::FolderOf(gBook.Path));
}

// The authors' elements; a damaged author list leaves AUTHORS empty, not the INFO.
QString authorsXML(const BookInfoRecord& info) {
    try {
        QString xml;
        for (const AuthorRecord& author : info.Authors)
            xml += AuthorXML(author);
        return xml;
    } catch (...) {
        return QString();
    }
}

InfoValues infoValues(CStatusLog* log, const QString& lessonId, const QString& contact, int mode) {
    const BookInfoRecord& info = gBook.Info;
    InfoValues v;
    v.Title = encoded(info.Title);
    v.Lesson = encoded(lessonId);
    v.SubjectArea = encoded(info.Category);
    v.EmailContact = encoded(contact);
    v.Version = encoded(info.Version);
    v.OAVersionRequired = encoded(info.RequiredVersion);
    v.Distribution = encoded(info.Distribution);
    v.CompletionTime = encoded(info.CompletionTime);
    v.CreateDate = FormatDate(info.CreateDate);
    v.ModifyDate = FormatDate(info.ModifyDate);
    v.Copyrights = encoded(info.Copyrights);
    v.Credits = encoded(info.Credits);
    v.ORVADescription = DescriptionXHTML(log, info.Description);
    v.Authors = authorsXML(info);
    v.Notes = encoded(XMLModule::DecodeCharRefs(info.Notes));
    v.Description = mode == FlashPlayer ? BookManager::BookAboutHTML(log, info, true)
                                        : BookManager::BookAboutHTMLDiv(log, info, true);
    v.OVXLocation = encoded(gBook.Path);
    return v;
}

// INFO as it goes into the book XML: what passed the check, every character a reference;
// "" when it is not well-formed.
QString checkedInfoXML(CStatusLog* log, const QString& lessonId, const QString& contact, int mode) {
    const QString info = InfoXML(infoValues(log, lessonId, contact, mode));
    int errPos = 0;
    QString errMsg;
    QString checked;
    XMLModule::TidyHTML(log, QStringLiteral("Book info"), lessonId, info, true, errPos, errMsg,
                        checked);
    return checked;
}

bool admitted(const PageEntry& entry, int mode) {
    if (isContents(entry.Name)) return false; // written first, once
    return mode != FlashPlayer || !isTopics(entry.Type);
}

// The finished XML of the pages of the book last exported, by player mode and page name.
// Making a page well-formed is most of an export's work; a page is made again only when its
// stored text, its map block or an answer about its media (a file's name, a picture's size)
// changed. The Contents page, which carries the whole outline, is always made anew.
struct CachedPage {
    QString text; // shares its characters with the page table's text until the page is edited
    QString mapBlock;
    QString xml; // with its line end
    QVector<BookManagerExportHTML::MediaLookup> media;
    int run = 0;
};
struct PageCache {
    QString bookPath;
    QHash<QPair<int, QString>, CachedPage> pages;
    int run = 0;
    int reused = 0;
};
PageCache& pageCache() {
    static PageCache cache;
    return cache;
}

// Whether a kept text is the page's text now. The page table hands out the very characters
// the cache kept until the page is edited, so that answers at once; a text read anew (the book
// opened again) is compared character by character.
bool sameKeptText(const QString& kept, const QString& now) {
    return (kept.constData() == now.constData() && kept.size() == now.size()) || kept == now;
}

// A page row as the pages are made from it: taken from the page table before the making
// starts, so that the threads that make pages never read the table, which the author's
// events may change between pages.
struct PageRow {
    int row = 0;
    QString name;
    QString text;
    QString mapBlock;
};

// One page's XML as a thread made it or found it kept, with what the making told the
// export's scopes, for the export's thread to take in the book's order.
struct MadePage {
    QString xml; // with its line end; "" when the page is left out
    bool kept = false;
    // Made again on the export's thread, with its log: the page came out empty, so the log
    // is to say why, or its map block may have something to say.
    bool again = false;
    QVector<BookManagerExportHTML::MediaLookup> media;
    BookManagerExportHTML::PageNotes notes;
    std::exception_ptr unexpected;
};

QString madePageXML(const PageRow& row, int mode, CStatusLog* log, bool withLocation) {
    PageRecord page = BookManager::ParsePage(row.name, row.text);
    return PageXML(page, row.mapBlock, mode, log, withLocation);
}

// The page's XML from the cache when it still holds, with what asking told the scopes taken
// aside; false when it must be made.
bool findKept(const PageRow& row, int mode, MadePage& made) {
    const BookManagerExportHTML::TakingPageNotes taking(made.notes);
    const PageCache& cache = pageCache();
    const auto found = cache.pages.constFind({mode, row.name});
    if (found == cache.pages.constEnd() || !sameKeptText(found->text, row.text) ||
        found->mapBlock != row.mapBlock || !BookManagerExportHTML::SameAnswers(found->media))
        return false;
    made.xml = found->xml;
    made.kept = true;
    return true;
}

// Makes a page on any thread, with no log: a page that cannot be made well-formed is left to
// the export's thread to make again and log.
void makePage(const PageRow& row, int mode, bool withLocation, bool logged, MadePage& made) {
    const BookManagerExportHTML::TakingPageNotes taking(made.notes);
    try {
        made.again = logged && !row.mapBlock.isEmpty();
        if (made.again) return;
        const BookManagerExportHTML::MediaLookupLog lookups;
        made.xml = madePageXML(row, mode, nullptr, withLocation);
        made.again = logged && made.xml.isEmpty();
        if (made.xml.isEmpty()) return;
        made.xml += kCrLf;
        made.media = lookups.Lookups();
    } catch (...) {
        made.unexpected = std::current_exception();
    }
}

// A page made on the export's thread with its log. An export keeps what came out, unless it
// is empty or its making logged an error, so that what was wrong is logged again.
QString pageXMLLogged(const PageRow& row, int mode, CStatusLog* log, bool withLocation,
                      bool cached) {
    const BookManagerExportHTML::MediaLookupLog lookups;
    const int errors = log ? log->LogErrCnt : 0;
    QString xml = madePageXML(row, mode, log, withLocation);
    if (xml.isEmpty()) return xml;
    xml += kCrLf;
    if (cached && (!log || log->LogErrCnt == errors))
        pageCache().pages.insert({mode, row.name},
                                 {row.text, row.mapBlock, xml, lookups.Lookups(), pageCache().run});
    return xml;
}

// The made page taken on the export's thread, in the book's order: the scopes learn what its
// making told them and the cache keeps it. Answers its XML.
QString takePage(const PageRow& row, MadePage& made, int mode, CStatusLog* log, bool withLocation,
                 bool cached) {
    if (made.unexpected) std::rethrow_exception(made.unexpected);
    if (made.again) return pageXMLLogged(row, mode, log, withLocation, cached);
    made.notes.HandToScopes();
    if (!cached || made.xml.isEmpty()) return made.xml;
    PageCache& cache = pageCache();
    if (made.kept) {
        CachedPage& kept = cache.pages[{mode, row.name}];
        kept.run = cache.run;
        kept.text = row.text;
        ++cache.reused;
    } else {
        cache.pages.insert({mode, row.name},
                           {row.text, row.mapBlock, made.xml, made.media, cache.run});
    }
    return made.xml;
}

// Begins a cached book XML run: a cache of another book is dropped.
void startCachedRun() {
    PageCache& cache = pageCache();
    if (cache.bookPath != gBook.Path) cache.pages.clear();
    cache.bookPath = gBook.Path;
    ++cache.run;
    cache.reused = 0;
}

// Ends a complete run: pages it did not meet (deleted, renamed, of the other player's
// mode) are let go.
void finishCachedRun(int mode) {
    PageCache& cache = pageCache();
    for (auto it = cache.pages.begin(); it != cache.pages.end();)
        it = it.key().first == mode && it->run != cache.run ? cache.pages.erase(it) : ++it;
}

// The rows of gBook's pages a player's book XML holds after Contents, in the book's order.
std::vector<PageRow> admittedRows(int mode) {
    std::vector<PageRow> rows;
    rows.reserve(size_t(gBook.PageCount()));
    for (int row = 1; row <= gBook.PageCount(); ++row) {
        const PageEntry& entry = std::as_const(gBook).Page(row);
        if (admitted(entry, mode)) rows.push_back({row, entry.Name, entry.Text, entry.MapXML});
    }
    return rows;
}

// Window events run between pages, so that the Stop button works, though not after every
// page: a page taken from the cache costs far less than a pass of the event loop.
class EventBreaks {
public:
    explicit EventBreaks(CStatusLog* log) : m_log(log) { m_since.start(); }
    void between(int row, int count) {
        if (!m_log || m_since.elapsed() < kIntervalMs) return;
        m_log->Update(row, count);
        QCoreApplication::processEvents();
        m_since.restart();
    }

private:
    static constexpr int kIntervalMs = 20;
    CStatusLog* m_log;
    QElapsedTimer m_since;
};

// Pages to make are made on threads of their own when there are at least so many, and at
// most so many ahead of the page the export's thread takes: enough to keep every core busy,
// little wasted when the author stops the export.
constexpr size_t kWorthThreads = 16;
constexpr size_t kMadeAhead = 256;

// The media the Flash player cannot play, each named with the converted copy it needs
// when the book's folder lacks it.
void checkFlashMedia(CStatusLog* log) {
    static const QStringList videos = {
        QStringLiteral("BMP"),  QStringLiteral("AVI"), QStringLiteral("RAM"), QStringLiteral("RM"),
        QStringLiteral("SMIL"), QStringLiteral("RP"),  QStringLiteral("RT")};
    const QStringList files = QDir(FileNameModule::ResolvePath(bookFolder()))
                                  .entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    bool told = false;
    for (const QString& file : files) {
        const QString extension = Strings::ExtensionOf(file).mid(1).toUpper();
        const bool sound = extension == QLatin1String("WAV");
        if (!sound && !videos.contains(extension)) continue;
        const QString wanted =
            Strings::BaseNameOf(file) + (sound ? QStringLiteral(".MP3") : QStringLiteral(".SWF"));
        if (files.contains(wanted, Qt::CaseInsensitive)) continue;
        if (!told) log->Message(LanguageOA::Text(TextKey::FlashMediaUnsupported));
        told = true;
        log->LogErr(Strings::PrintF(
            LanguageOA::Text(sound ? TextKey::FlashWavConvert : TextKey::FlashMediaConvert), file,
            wanted));
    }
}

} // namespace

void SetPlayerVersion(int code) {
    struct Version {
        int code;
        const char* folder;
    };
    static const Version versions[] = {{1082, "F82"}};
    gPlayerFolder.clear();
    for (const Version& v : versions)
        if (v.code == code) gPlayerFolder = QLatin1String(v.folder);
    gFlashPageName = QStringLiteral("flash.html");
}

QString PlayerPageTemplate() {
    return FlashFolder() + QStringLiteral("lesson.html");
}

QString FlashFolder() {
    QString folder = FileNameModule::DataFile(QStringLiteral("FLASH")) + QLatin1Char('/');
    if (!gPlayerFolder.isEmpty())
        folder =
            FileNameModule::DataFile(QStringLiteral("FLASH/") + gPlayerFolder) + QLatin1Char('/');
    return folder;
}

QString FlashShareFolder(const QString& folder) {
    QString share =
        Strings::AddTrailingSeparator(FileNameModule::ToSlashes(folder), QStringLiteral("/")) +
        QStringLiteral("share/");
    if (!gPlayerFolder.isEmpty()) share += gPlayerFolder + QLatin1Char('/');
    return share;
}

QString FormatDate(const QString& stored) {
    const QString text = stored.trimmed();
    if (text.isEmpty()) return QString();
    static const char* const formats[] = {
        "M/d/yyyy h:mm:ss AP",  "M/d/yyyy h:mm AP", "M/d/yyyy H:mm:ss",   "M/d/yyyy H:mm",
        "d-M-yyyy H:mm:ss",     "d-M-yyyy H:mm",    "yyyy-MM-dd H:mm:ss", "yyyy-MM-dd H:mm",
        "MMMM d, yyyy h:mm AP", "MMMM d, yyyy"};
    static const char* const dateFormats[] = {"M/d/yyyy", "d-M-yyyy", "yyyy-MM-dd"};
    const QLocale c = QLocale::c();
    QDateTime when;
    for (const char* format : formats) {
        when = c.toDateTime(text, QLatin1String(format));
        if (when.isValid()) break;
    }
    if (!when.isValid())
        for (const char* format : dateFormats)
            if (const QDate date = c.toDate(text, QLatin1String(format)); date.isValid()) {
                when = QDateTime(date, QTime(0, 0));
                break;
            }
    if (!when.isValid()) return encoded(stored);
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString DescriptionXHTML(CStatusLog* log, const QString& description) {
    // An "&" the author typed is text; a numeric reference is how the book file keeps a
    // character its code page lacks, and stays that character.
    static const QRegularExpression ampersand(QStringLiteral("&(?!#[0-9]+;|#[xX][0-9A-Fa-f]+;)"));
    QString text = QString(description).replace(ampersand, QStringLiteral("&amp;"));
    text = XMLModule::HTMLToXHTML(log, QStringLiteral("ORVADescription"), text, true);
    // What cannot be made well-formed is kept as text, so the book information stays.
    if (text.isEmpty() && !description.isEmpty())
        text = encoded(XMLModule::DecodeCharRefs(description));
    if (text.contains(QLatin1String("<BR>"), Qt::CaseInsensitive))
        text.replace(QLatin1String("<BR>"), QLatin1String("<BR />"));
    if (!text.startsWith(QLatin1String("<P>"), Qt::CaseInsensitive))
        text = QStringLiteral("<P>") + text + QStringLiteral("</P>");
    return text;
}

QString AuthorXML(const AuthorRecord& author) {
    QString lines;
    lines += tagLine(QStringLiteral("NAME"), encoded(author.Name));
    lines += tagLine(QStringLiteral("TITLE"), encoded(author.Title));
    lines += tagLine(QStringLiteral("SCHOOL"), encoded(author.School));
    lines += tagLine(QStringLiteral("EMAIL"), encoded(author.Email));
    lines += tagLine(QStringLiteral("PHONE"), encoded(author.Phone));
    lines += tagLine(QStringLiteral("WEBADDRESS"), encoded(author.WebAddress));
    return tagLine(QStringLiteral("AUTHOR"), lines);
}

QString InfoXML(const InfoValues& v) {
    const std::pair<const char*, const QString*> fields[] = {
        {"TITLE", &v.Title},
        {"LESSON", &v.Lesson},
        {"SUBJECTAREA", &v.SubjectArea},
        {"EMAILCONTACT", &v.EmailContact},
        {"VERSION", &v.Version},
        {"OAVERSIONREQUIRED", &v.OAVersionRequired},
        {"DISTRIBUTION", &v.Distribution},
        {"COMPLETIONTIME", &v.CompletionTime},
        {"CREATEDATE", &v.CreateDate},
        {"MODIFYDATE", &v.ModifyDate},
        {"COPYRIGHTS", &v.Copyrights},
        {"CREDITS", &v.Credits},
        {"ORVADESCRIPTION", &v.ORVADescription},
        {"AUTHORS", &v.Authors},
        {"NOTES", &v.Notes},
        {"DESCRIPTION", &v.Description},
        {"OVXLOCATION", &v.OVXLocation},
    };
    QString xml = QStringLiteral("<INFO>") + kCrLf;
    for (const auto& [name, value] : fields)
        xml += tagLine(QLatin1String(name), *value);
    return xml + QStringLiteral("</INFO>") + kCrLf;
}

QString OutlineXML() {
    QVector<OutlineEntry> outline = gBook.Outline;
    if (outline.isEmpty()) BookManagerOutlineVersion1::BuildOutline(gBook, outline);
    return BookManagerOutlineVersion1::OutlineHTML(
        gBook, BookManagerOutlineVersion1::CompactOutline(gBook, outline, false), QString());
}

QString PageXML(PageRecord& page, const QString& mapBlock, int mode, CStatusLog* log,
                bool withLocation) {
    if (FeedbackSlots::HasScriptNotes(page)) {
        // The notes are the author's; the player gets the page without them.
        PageRecord withoutNotes = page;
        FeedbackSlots::DropScriptNotes(withoutNotes);
        return PageXML(withoutNotes, mapBlock, mode, log, withLocation);
    }
    const bool contents = isContents(page.Name);
    if (mode == FlashPlayer && isTopics(page.Type) && !contents) return QString();
    QString xml;
    if (contents && isTopics(page.Type)) {
        QString body = XMLModule::XMLElement(QStringLiteral("TOC"), OutlineXML(), std::nullopt,
                                             std::nullopt, true, true);
        xml = BookManagerFormat2::FinishPage(page.Name, page.Type, page.Style, page.NextPage,
                                             page.NextPageDisabled, page.Scoring, body, page);
    } else if (!page.Hangman.Topic.isEmpty()) {
        // The topic is plain text, stored as it stands: the player reads it as the text it
        // is, and markup in it can no longer make the page's XML fail.
        PageRecord game = page;
        game.Hangman.Topic = Strings::EscapeHTMLText(page.Hangman.Topic);
        xml = BookManager::PageToText(game);
    } else {
        xml = BookManager::PageToText(page);
    }
    xml = XMLModule::HTMLToXHTML(log, page.Name, xml, true, withLocation);
    if (xml.isEmpty() || mapBlock.isEmpty()) return xml;
    const QString map = XMLModule::HTMLToXHTML(log, page.Name, mapBlock, true, withLocation);
    // The block goes before the page's own closing tag, the last one in the text.
    const qsizetype close = xml.lastIndexOf(QLatin1String("</PAGE>"));
    if (close < 0) return xml;
    return xml.insert(close, map);
}

bool BookXMLPieces(CStatusLog* log, const QString& lessonId, const QString& contact,
                   QString& infoXML, QStringList& pieces, const QString& fileLabel, int mode,
                   bool withLocation) {
    infoXML = checkedInfoXML(log, lessonId, contact, mode);

    const int count = gBook.PageCount();
    if (log) {
        log->PushTopic(Strings::PrintF(LanguageOA::Text(TextKey::WaitGenerating), fileLabel), true);
        log->Update(0, count);
    }
    // Every path the pages' media lead to is asked of the disk once for the whole book.
    const BookManagerExportHTML::MediaLookupScope lookups;
    // Only an export keeps pages for the next: the viewers inside the program add the media's
    // full paths, and run while the author edits.
    const bool cached = log && !withLocation && BookManagerExportHTML::ExportCachesEnabled();
    if (cached) startCachedRun();
    pieces.clear();
    pieces.reserve(count + 3);
    pieces << QStringLiteral("<BOOK>") + kCrLf + infoXML + kCrLf;
    const int contentsRow = BookManager::FindPage(gBook, QStringLiteral("Contents"));
    if (contentsRow > 0) {
        const PageEntry& entry = std::as_const(gBook).Page(contentsRow);
        const PageRow row{contentsRow, entry.Name, entry.Text, entry.MapXML};
        if (QString xml = pageXMLLogged(row, mode, log, withLocation, false); !xml.isEmpty())
            pieces << xml;
    } else if (log) {
        log->LogErr(LanguageOA::Text(TextKey::ErrXMLNoContents));
    }

    // The pages the cache does not hold are made on every core, a stretch ahead of this
    // thread, which takes every page in the book's order: the log, the media the export copies
    // and the XML are as one thread makes them.
    const std::vector<PageRow> rows = admittedRows(mode);
    std::vector<MadePage> made(rows.size());
    std::vector<size_t> toMake;
    for (size_t i = 0; i < rows.size(); ++i)
        if (!cached || !findKept(rows[i], mode, made[i])) toMake.push_back(i);
    const auto make = [&](size_t k) {
        makePage(rows[toMake[k]], mode, withLocation, log != nullptr, made[toMake[k]]);
    };
    std::optional<ParallelWork::InOrder> makers;
    if (toMake.size() >= kWorthThreads)
        makers.emplace(toMake.size(), std::max(1, QThread::idealThreadCount() - 1), kMadeAhead,
                       make);
    EventBreaks breaks(log);
    bool complete = true;
    size_t nextToMake = 0;
    for (size_t i = 0; i < rows.size() && complete; ++i) {
        breaks.between(rows[i].row, count);
        if (nextToMake < toMake.size() && toMake[nextToMake] == i) {
            if (makers)
                makers->WaitFor(nextToMake);
            else
                make(nextToMake);
            ++nextToMake;
        }
        if (QString xml = takePage(rows[i], made[i], mode, log, withLocation, cached);
            !xml.isEmpty())
            pieces << xml;
        complete = !(log && log->Abort);
    }
    makers.reset();
    if (log && log->Abort) complete = false;
    if (cached && complete) finishCachedRun(mode);
    pieces << QStringLiteral("</BOOK>");
    if (log) {
        log->Update(count, count);
        log->PopTopic();
    }
    return complete;
}

bool BookXML(CStatusLog* log, const QString& lessonId, const QString& contact, QString& infoXML,
             QString& bookXML, const QString& fileLabel, int mode, bool withLocation) {
    QStringList pieces;
    const bool complete =
        BookXMLPieces(log, lessonId, contact, infoXML, pieces, fileLabel, mode, withLocation);
    bookXML = pieces.join(QString());
    return complete;
}

int PagesReusedByLastBookXML() {
    return pageCache().reused;
}

QString PageListXML(int mode) {
    QString xml = QStringLiteral("<BOOK>") + kCrLf + checkedInfoXML(nullptr, {}, {}, mode) + kCrLf;
    const auto appendEntry = [&xml](const PageEntry& entry) {
        xml += QStringLiteral("<PAGE ID=\"") + Strings::HTMLAttributeValue(entry.Name) +
               QStringLiteral("\"/>") + kCrLf;
    };
    const int contentsRow = BookManager::FindPage(gBook, QStringLiteral("Contents"));
    if (contentsRow > 0) appendEntry(gBook.Page(contentsRow));
    for (const PageEntry& entry : gBook.Pages)
        if (admitted(entry, mode)) appendEntry(entry);
    return xml + QStringLiteral("</BOOK>");
}

QString PartialBookXML(int mode, const QString& pageXML) {
    return QStringLiteral("<BOOK PARTIAL=\"True\">") + kCrLf +
           checkedInfoXML(nullptr, {}, {}, mode) + kCrLf + pageXML + kCrLf +
           QStringLiteral("</BOOK>");
}

void RewriteLessonLinks(QString& xml, bool inPlace, bool lowerCase) {
    static const QString prefix = QStringLiteral("<A HREF=\"lesson://");
    // The link is found from its colon, which is rare in the XML: the search for a character
    // is many times quicker than one for a text that ignores case.
    constexpr qsizetype colonAt = 15;
    if (!lowerCase) return;
    for (qsizetype colon = xml.indexOf(QLatin1Char(':'), colonAt); colon >= 0;
         colon = xml.indexOf(QLatin1Char(':'), colon + 1)) {
        const qsizetype at = colon - colonAt;
        if (at + prefix.size() > xml.size() ||
            QStringView(xml).sliced(at, prefix.size()).compare(prefix, Qt::CaseInsensitive) != 0)
            continue;
        const qsizetype idStart = at + prefix.size();
        const qsizetype close = xml.indexOf(QLatin1Char('"'), idStart);
        if (close < 0) return;
        const QString id = xml.mid(idStart, close - idStart);
        if (LessonInfoModule::FindLesson(id) > 0) xml.replace(idStart, id.size(), id.toLower());
        colon = close + colonAt; // the next link begins after this one
    }
}

void RewriteLessonLinks(QStringList& pieces, bool inPlace, bool lowerCase) {
    for (QString& piece : pieces)
        RewriteLessonLinks(piece, inPlace, lowerCase);
}

void CopyFlashShared(CStatusLog* log, const QString& folder, int kind) {
    log->Message(LanguageOA::Text(TextKey::CopyShared));
    const QString share = FlashShareFolder(folder);
    Strings::MakeFolderPath(share);
    const FileNameModule::PinnedFolder pinned(share);
    const QString files = Strings::ListFiles(FlashFolder(), QStringLiteral("*"),
                                             QStringLiteral("INDEX.HTML"), QStringLiteral("|"));
    log->FilesCopy(files, QStringLiteral("|"), share, true, true);
}

void CopyFolderMedia(CStatusLog* log, BookManagerExportHTML::MediaCopier& media,
                     const QString& patterns) {
    log->Message(LanguageOA::Text(TextKey::CopyMediaFiles));
    const QStringList wanted = patterns.toUpper().split(QLatin1Char('|'), Qt::SkipEmptyParts);
    media.CopyFolderFiles([&](const QString& name) {
        const QString upper = name.toUpper();
        return std::any_of(wanted.begin(), wanted.end(),
                           [&](const QString& pattern) { return Strings::Like(upper, pattern); });
    });
}

void CopyNamedMedia(BookManagerExportHTML::MediaCopier& media) {
    const auto isMedium = [](const QString& relative) {
        return BookManager::MediaKindOf(relative) != BookManager::MediaKind::Other;
    };
    media.CopyUsedMedia(isMedium);
    media.CopyBookReferences(isMedium);
    media.ReportOutside();
}

bool WritePlayerPage(CStatusLog* log, const QString& templatePath, const QString& destination,
                     const QString& pageName, TitlePlace place) {
    QString page = Strings::ReadTextFile(templatePath);
    if (page.isEmpty()) {
        log->LogErr(Strings::PrintF(LanguageOA::Text(TextKey::FileMissing), templatePath));
        return false;
    }
    // The title is text of the page, never markup of its own.
    const QString title = encoded(gBook.Info.Title);
    if (place == TitlePlace::TitleTags)
        Strings::ReplaceBetween(page, QStringLiteral("<TITLE>"), QStringLiteral("</TITLE>"), title,
                                true, Strings::CompareText);
    else
        Strings::ReplaceEvery(page, QStringLiteral("ORVA Author Viewer 5"), title,
                              Strings::CompareText);
    return BookManagerExportHTML::WriteFileIfChanged(log, destination, pageName, page, false,
                                                     true) !=
           BookManagerExportHTML::WriteResult::Failed;
}

void ExportFlash(CStatusLog* log, bool copyShared, const QString& destination,
                 const QString& playerPageName, int kind, const QString& contact, bool inPlace) {
    using BookManagerExportHTML::WriteFileIfChanged;
    const QString folder =
        Strings::AddTrailingSeparator(FileNameModule::ToSlashes(destination), QStringLiteral("/"));
    log->PushTopic(Strings::PrintF(LanguageOA::Text(TextKey::WaitExportBookFlash),
                                   Strings::FileNameOf(gBook.Path), folder),
                   true);
    Strings::MakeFolderPath(folder);
    // The run's files reach the disk together, each in place only once all are there.
    AtomicFile::Batch batch;
    const BookManagerExportHTML::MediaLookupScope named;
    BookManagerExportHTML::MediaCopier media(log, folder);
    // Once the disk has refused a file the run is dropped whole: the steps after it are not
    // taken.
    const auto refused = &AtomicFile::Batch::OpenFailed;
    WritePlayerPage(log, PlayerPageTemplate(), folder, playerPageName, TitlePlace::TitleTags);
    if (copyShared && !refused()) CopyFlashShared(log, folder + QStringLiteral("../"), kind);
    if (!refused()) CopyFolderMedia(log, media, QStringLiteral("*.gif|*.png|*.swf|*.jpg"));
    if (!refused()) checkFlashMedia(log);
    if (refused()) {
        BookManagerExportHTML::CommitFiles(log, batch, folder);
        log->PopTopic();
        return;
    }

    QString info;
    QStringList book;
    const QString lessonId = Strings::BaseNameOf(gBook.Path).toUpper();
    BookXMLPieces(log, lessonId, contact, info, book, QStringLiteral("bookdata.xml"), FlashPlayer);
    RewriteLessonLinks(book, inPlace, true);
    if (!refused()) CopyNamedMedia(media);
    if (!log->Abort && !refused()) {
        // A book information that failed its check leaves the last good file in place.
        if (!info.isEmpty())
            WriteFileIfChanged(log, folder, QStringLiteral("bookinfo.xml"), info + kCrLf, false,
                               true);
        QList<QStringView> data(book.cbegin(), book.cend());
        data << kCrLf;
        WriteFileIfChanged(log, folder, QStringLiteral("bookdata.xml"), data, false, true);
        if (info.isEmpty()) log->LogErr(QStringLiteral("XML not saved due to bad XML codes"));
    }
    BookManagerExportHTML::CommitFiles(log, batch, folder);
    log->PopTopic();
}

QString AutoPublishXML(const QString& userEmail, const QString& userPassword,
                       const QString& lessonName) {
    const bool flash =
        gPrefs.AutoPublishViewer.compare(QLatin1String("VIZ3"), Qt::CaseInsensitive) == 0;
    const QString support = LanguageOA::Text(TextKey::TechSupportORVAEmail);
    QString info;
    QString book;
    if (flash) {
        BookXML(nullptr, QString(), support, info, book, QString(), FlashPlayer);
    } else {
        PlayerXMLModeScope playerMode;
        BookXML(nullptr, QString(), support, info, book, QString(), JQueryPlayer);
    }
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + kCrLf +
                  QStringLiteral("<XML><META>") + kCrLf;
    xml += tagLine(QStringLiteral("FORMAT"),
                   flash ? QStringLiteral("12/15/04") : QStringLiteral("09/06/11"));
    xml += tagLine(QStringLiteral("OAVERSION"), encoded(WinAPI::VersionString()));
    xml += tagLine(QStringLiteral("LESSONNAME"), encoded(lessonName));
    xml += tagLine(QStringLiteral("USEREMAIL"), encoded(userEmail));
    xml += tagLine(QStringLiteral("USERPASS"), encoded(userPassword));
    xml += tagLine(QStringLiteral("OVXFILE"), encoded(gBook.Path));
    xml += tagLine(QStringLiteral("PAGECOUNT"), QString::number(gBook.PageCount()));
    return xml + QStringLiteral("</META>") + kCrLf + book + QStringLiteral("</XML>");
}

void InstallHooks() {
    BookManagerExportHTML::InstallNormaliserMediaHooks();
    ShellHooks::SetPlayerVersion = &SetPlayerVersion;
    BookManager::SetDescriptionXHTMLHook(&DescriptionXHTML);
}

} // namespace FlashMX_Export
