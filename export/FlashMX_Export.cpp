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
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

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
    QString text;
    QString mapBlock;
    QString xml;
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

// The page's XML from the cache when it still holds; "" when it must be made.
QString cachedPageXML(const PageEntry& entry, int mode) {
    PageCache& cache = pageCache();
    const auto found = cache.pages.find({mode, entry.Name});
    if (found == cache.pages.end() || found->text != entry.Text || found->mapBlock != entry.MapXML)
        return QString();
    if (!BookManagerExportHTML::SameAnswers(found->media)) {
        cache.pages.erase(found);
        return QString();
    }
    found->run = cache.run;
    ++cache.reused;
    return found->xml;
}

QString madePageXML(const PageEntry& entry, int mode, CStatusLog* log, bool withLocation) {
    PageRecord page = BookManager::ParsePage(entry.Name, entry.Text);
    return PageXML(page, entry.MapXML, mode, log, withLocation);
}

// An export's page XML, through the cache: a page that comes out empty or logged an error is
// not kept, so that what was wrong is logged again.
QString exportPageXML(const PageEntry& entry, int mode, CStatusLog* log) {
    if (isContents(entry.Name)) return madePageXML(entry, mode, log, false);
    if (QString xml = cachedPageXML(entry, mode); !xml.isEmpty()) return xml;
    const BookManagerExportHTML::MediaLookupLog lookups;
    const int errors = log ? log->LogErrCnt : 0;
    QString xml = madePageXML(entry, mode, log, false);
    // A page whose making logged an error is made again, so that the error is told again.
    if (!xml.isEmpty() && (!log || log->LogErrCnt == errors))
        pageCache().pages.insert({mode, entry.Name}, {entry.Text, entry.MapXML, xml,
                                                      lookups.Lookups(), pageCache().run});
    return xml;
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

// Appends one page row's XML and its line end; a page that comes out empty is left out.
void appendPage(QString& xml, const PageEntry& entry, int mode, CStatusLog* log, bool withLocation,
                bool cached) {
    const QString pageXML =
        cached ? exportPageXML(entry, mode, log) : madePageXML(entry, mode, log, withLocation);
    if (pageXML.isEmpty()) return;
    xml += pageXML;
    xml += kCrLf;
}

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

bool BookXML(CStatusLog* log, const QString& lessonId, const QString& contact, QString& infoXML,
             QString& bookXML, const QString& fileLabel, int mode, bool withLocation) {
    infoXML = checkedInfoXML(log, lessonId, contact, mode);

    const int count = gBook.PageCount();
    if (log) {
        log->PushTopic(Strings::PrintF(LanguageOA::Text(TextKey::WaitGenerating), fileLabel), true);
        log->Update(0, count);
    }
    // Only an export keeps pages for the next: the viewers inside the program add the media's
    // full paths, and run while the author edits.
    const bool cached = log && !withLocation && BookManagerExportHTML::ExportCachesEnabled();
    if (cached) startCachedRun();
    QString xml;
    xml.reserve(int(std::min<qint64>(qint64(gBook.Pages.size()) * 4096, 1 << 28)));
    xml += QStringLiteral("<BOOK>") + kCrLf + infoXML + kCrLf;
    const int contentsRow = BookManager::FindPage(gBook, QStringLiteral("Contents"));
    if (contentsRow > 0)
        appendPage(xml, gBook.Page(contentsRow), mode, log, withLocation, cached);
    else if (log)
        log->LogErr(LanguageOA::Text(TextKey::ErrXMLNoContents));

    bool complete = true;
    for (int row = 1; row <= count; ++row) {
        if (log) {
            log->Update(row, count);
            QCoreApplication::processEvents();
        }
        const PageEntry& entry = gBook.Page(row);
        if (admitted(entry, mode)) appendPage(xml, entry, mode, log, withLocation, cached);
        if (log && log->Abort) {
            complete = false;
            break;
        }
    }
    if (cached && complete) finishCachedRun(mode);
    xml += QStringLiteral("</BOOK>");
    bookXML = xml;
    if (log) log->PopTopic();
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
    if (!lowerCase) return;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = xml.indexOf(prefix, from, Qt::CaseInsensitive);
        if (at < 0) return;
        const qsizetype idStart = at + prefix.size();
        const qsizetype close = xml.indexOf(QLatin1Char('"'), idStart);
        if (close < 0) return;
        const QString id = xml.mid(idStart, close - idStart);
        if (LessonInfoModule::FindLesson(id) > 0) xml.replace(idStart, id.size(), id.toLower());
        from = close + 1;
    }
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
    WritePlayerPage(log, PlayerPageTemplate(), folder, playerPageName, TitlePlace::TitleTags);
    if (copyShared) CopyFlashShared(log, folder + QStringLiteral("../"), kind);
    CopyFolderMedia(log, media, QStringLiteral("*.gif|*.png|*.swf|*.jpg"));
    checkFlashMedia(log);

    QString info;
    QString book;
    const QString lessonId = Strings::BaseNameOf(gBook.Path).toUpper();
    BookXML(log, lessonId, contact, info, book, QStringLiteral("bookdata.xml"), FlashPlayer);
    RewriteLessonLinks(book, inPlace, true);
    CopyNamedMedia(media);
    if (!log->Abort) {
        // A book information that failed its check leaves the last good file in place.
        if (!info.isEmpty())
            WriteFileIfChanged(log, folder, QStringLiteral("bookinfo.xml"), info + kCrLf, false,
                               true);
        WriteFileIfChanged(log, folder, QStringLiteral("bookdata.xml"), {book, kCrLf}, false, true);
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
