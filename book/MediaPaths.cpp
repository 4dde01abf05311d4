// Resolving media references against the book's folder and the data folder, and measuring
// pictures. References are kept in the book as written; only what is handed to the file
// system is resolved.
#include "book/MediaPaths.h"

#include "book/BookManagerPage.h"
#include "foundation/FileNameModule.h"
#include "foundation/OrvaError.h"
#include "foundation/Strings.h"
#include "foundation/XMLModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QSet>
#include <QUrl>

#include <mutex>
#include <optional>

#include <sys/stat.h>
#include <time.h>

namespace {

// The folder of the book file with a trailing "/", or the program folder for a book that
// was never saved.
QString bookFolder(const BookRecord& book) {
    if (book.Path.isEmpty()) return FileNameModule::AppPath() + QLatin1Char('/');
    return FileNameModule::ToSlashes(Strings::FolderOf(book.Path));
}

bool s_cachesEnabled = true;

// What an export keeps (the folder index and the lookups below) is shared by the threads that
// make its pages: each use of it holds this lock, never while it asks the disk.
std::mutex s_keptLock;

// The answer kept in table for key, else the one compute gives, which is then kept. Two
// threads may compute the same answer at once; the disk gives both the same.
template <typename Value, typename Compute>
Value kept(QHash<QString, Value>& table, const QString& key, Compute compute) {
    {
        const std::lock_guard<std::mutex> locked(s_keptLock);
        const auto found = table.constFind(key);
        if (found != table.constEnd()) return *found;
    }
    Value value = compute();
    const std::lock_guard<std::mutex> locked(s_keptLock);
    return *table.insert(key, std::move(value));
}

// What the disk answered for the paths an export's references led to, kept while its
// MediaLookupScope is open: each path is resolved, looked at and followed through its links
// once, however many references name it. The scope's folders must not change meanwhile.
struct FolderIndex {
    struct Facts {
        bool exists = false;
        bool isFile = false;
        QString canonical; // links followed; "" when the path leads nowhere
    };
    QHash<QString, QString> resolved;
    QHash<QString, Facts> facts;
    QHash<QString, QSize> pictureSizes; // by canonical file
};
FolderIndex* s_index = nullptr;

// A folder or a file as the disk describes it: whatever is added to, taken from or renamed in
// a folder, and whatever is written to a file, changes its stamp.
struct Stamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modified = 0; // nanoseconds
    qint64 changed = 0;
    bool operator==(const Stamp& o) const {
        return device == o.device && inode == o.inode && size == o.size && modified == o.modified &&
               changed == o.changed;
    }
};
using Stamps = QVector<std::pair<QString, Stamp>>;

constexpr qint64 kSecond = 1000000000;

qint64 nanoseconds(const timespec& t) {
    return qint64(t.tv_sec) * kSecond + t.tv_nsec;
}

std::optional<Stamp> stampOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    return Stamp{quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
                 nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

bool isLink(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The answers about paths inside the book's folder and the program's data folder, kept from
// one export to the next. Each folder on the way to such a path and each picture measured is
// stamped; an export asks the disk anew once any stamp differs. A stamp younger than two
// seconds is not trusted (a change within the same tick of the file system's clock would
// leave it as it was): the answers taken with it serve their own export only.
struct KeptIndex {
    QStringList roots; // each ending in "/", as given and as the disk names it
    FolderIndex answers;
    QHash<QString, Stamp> stamps;
    bool settled = true;
};
KeptIndex* s_keptIndex = nullptr;

QStringList indexRoots() {
    QStringList roots;
    for (const QString& folder : {bookFolder(gBook), FileNameModule::DataFolder()}) {
        if (folder.isEmpty()) continue;
        roots << folder;
        const QString real = QFileInfo(folder).canonicalFilePath();
        if (!real.isEmpty()) roots << Strings::AddTrailingSeparator(real, QStringLiteral("/"));
    }
    return roots;
}

// Where the root that path lies in ends (just past its "/"); 0 when it lies in none.
qsizetype rootEnd(const QString& path) {
    if (!s_keptIndex) return 0;
    for (const QString& root : std::as_const(s_keptIndex->roots))
        if (path.startsWith(root)) return root.size();
    return 0;
}

// Whether the kept index holds a stamp of path already.
bool stamped(const QString& path) {
    const std::lock_guard<std::mutex> locked(s_keptLock);
    return s_keptIndex && s_keptIndex->stamps.contains(path);
}

// Stamps each folder from the root down to the one that holds path; false when the way leads
// through a link to nowhere, whose target may appear outside the stamped folders.
bool stampWay(const QString& path, Stamps& stamps) {
    const qsizetype end = rootEnd(path);
    if (end == 0) return false;
    for (qsizetype at = end - 1; at >= 0; at = path.indexOf(QLatin1Char('/'), at + 1)) {
        const QString folder = at == 0 ? QStringLiteral("/") : path.left(at);
        if (stamped(folder)) continue;
        const std::optional<Stamp> stamp = stampOf(folder);
        if (!stamp) return !isLink(folder);
        stamps.append({folder, *stamp});
    }
    return true;
}

// Whether the kept answers still hold: every stamp as the disk gives it now.
bool stampsHold(const KeptIndex& index) {
    if (!index.settled) return false;
    for (auto it = index.stamps.constBegin(); it != index.stamps.constEnd(); ++it) {
        const std::optional<Stamp> now = stampOf(it.key());
        if (!now || !(*now == it.value())) return false;
    }
    return true;
}

// Opens the kept index for an export of gBook: the one kept while every stamp holds.
void settleKeptIndex() {
    const QStringList roots = indexRoots();
    if (s_keptIndex && (s_keptIndex->roots != roots || !stampsHold(*s_keptIndex))) {
        delete s_keptIndex;
        s_keptIndex = nullptr;
    }
    if (!s_keptIndex) s_keptIndex = new KeptIndex{roots, {}, {}, true};
}

// The answer for key, kept in this export's index or, when lasting, in the kept one; else the
// one compute gives (with the stamps it rests on and whether it may last), which is then kept.
// Two threads may compute the same answer at once; the disk gives both the same.
template <typename Value, typename Compute>
Value known(QHash<QString, Value> FolderIndex::*table, const QString& key, Compute compute) {
    {
        const std::lock_guard<std::mutex> locked(s_keptLock);
        for (const FolderIndex* index : {s_keptIndex ? &s_keptIndex->answers : nullptr, s_index}) {
            if (!index) continue;
            const auto found = (index->*table).constFind(key);
            if (found != (index->*table).constEnd()) return *found;
        }
    }
    Stamps stamps;
    bool lasting = false;
    Value value = compute(stamps, lasting);
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::lock_guard<std::mutex> locked(s_keptLock);
    if (!lasting || !s_keptIndex) return *(s_index->*table).insert(key, std::move(value));
    for (const auto& [path, stamp] : std::as_const(stamps)) {
        if (std::max(stamp.modified, stamp.changed) > nanoseconds(now) - 2 * kSecond)
            s_keptIndex->settled = false;
        s_keptIndex->stamps.insert(path, stamp);
    }
    return *(s_keptIndex->answers.*table).insert(key, std::move(value));
}

QString onDisk(const QString& path) {
    const QString slashed = FileNameModule::ToSlashes(path);
    if (!s_index) return FileNameModule::ResolvePath(slashed);
    return known(&FolderIndex::resolved, slashed, [&](Stamps& stamps, bool& lasting) {
        const QString resolved = FileNameModule::ResolvePath(slashed);
        lasting = stampWay(slashed, stamps) && (resolved == slashed || stampWay(resolved, stamps));
        return resolved;
    });
}

FolderIndex::Facts lookAt(const QString& path) {
    FolderIndex::Facts facts;
    const QFileInfo info(path);
    facts.exists = info.exists();
    if (!facts.exists) return facts;
    facts.isFile = info.isFile();
    facts.canonical = info.canonicalFilePath();
    return facts;
}

FolderIndex::Facts factsOf(const QString& path) {
    if (!s_index) return lookAt(path);
    return known(&FolderIndex::facts, path, [&](Stamps& stamps, bool& lasting) {
        const FolderIndex::Facts facts = lookAt(path);
        // A link to nowhere may find its target later, outside the folders stamped.
        lasting = stampWay(path, stamps) &&
                  (facts.exists ? facts.canonical == path || stampWay(facts.canonical, stamps)
                                : !isLink(path));
        return facts;
    });
}

bool exists(const QString& path) {
    return factsOf(path).exists;
}

bool isFile(const QString& path) {
    return factsOf(path).isFile;
}

QString canonical(const QString& path) {
    return factsOf(path).canonical;
}

// The picture's size in pixels as its header gives it; invalid when it is no picture.
QSize pictureSize(const QString& file) {
    if (!s_index) return QImageReader(file).size();
    return known(&FolderIndex::pictureSizes, file, [&](Stamps& stamps, bool& lasting) {
        const std::optional<Stamp> stamp = stampOf(file);
        lasting = stamp && rootEnd(file) > 0;
        if (stamp) stamps.append({file, *stamp});
        return QImageReader(file).size();
    });
}

// The name of the file in folder that matches name ignoring case; "" when none.
QString nameInFolder(const QString& folder, const QString& name) {
    if (name.isEmpty()) return QString();
    const QString found = onDisk(folder + name);
    return isFile(found) ? Strings::FileNameOf(found) : QString();
}

// "http:", "data:", "mailto:" and the like, and "//host/...": addresses, not files. A drive
// letter ("C:") is not a scheme.
bool isAddress(const QString& value) {
    if (value.startsWith(QLatin1String("//"))) return true;
    const qsizetype colon = value.indexOf(QLatin1Char(':'));
    if (colon < 2) return false;
    for (qsizetype i = 0; i < colon; ++i) {
        const char16_t c = value[i].unicode();
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        const bool other = (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
        if (!letter && (i == 0 || !other)) return false;
    }
    return true;
}

// The local path a "file:" address names.
QString pathOfFileAddress(const QString& address) {
    const QUrl url(address);
    if (url.isValid() && url.isLocalFile()) return url.toLocalFile();
    QString path = address.mid(5);
    while (path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1Char('\\')))
        path.remove(0, 1);
    return QLatin1Char('/') + QUrl::fromPercentEncoding(path.toUtf8());
}

// The folder as the disk names it after every link is followed, without a trailing "/";
// "" when it does not exist.
QString realFolder(const QString& folder) {
    return folder.isEmpty() ? QString() : canonical(folder);
}

bool lies(const QString& path, const QString& folder) {
    return !folder.isEmpty() && path.startsWith(folder + QLatin1Char('/'));
}

// A medium's place written for an address in a page: characters that would end an
// attribute or change what the address means escaped (a web address keeps its "%", "#" and
// "?").
QString encodedPath(const QString& path, bool address) {
    static const QString escaped = QStringLiteral("\"'<>`\\");
    static const QString escapedInFiles = QStringLiteral("%#?");
    QString out;
    out.reserve(path.size() + 8);
    for (const QChar c : path) {
        const char16_t u = c.unicode();
        if (u <= 0x20 || u == 0x7F || escaped.contains(c) ||
            (!address && escapedInFiles.contains(c)))
            out += QLatin1Char('%') + QString::number(u, 16).toUpper().rightJustified(2, u'0');
        else
            out += c;
    }
    return out;
}

} // namespace

namespace BookManager {

QString ResolveMediaPath(const BookRecord& book, const QString& reference) {
    if (reference.isEmpty()) return QString();
    // A drive, a network share or an address with a scheme: nothing on this system
    // answers to it, so it is handed on as written and the file counts as missing.
    if (reference.contains(QLatin1Char(':')) || reference.startsWith(QLatin1String("\\\\")) ||
        reference.contains(QLatin1String("//")))
        return reference;
    if (reference.startsWith(QLatin1Char('/'))) return onDisk(reference);
    if (reference.startsWith(QLatin1String("OADATA"), Qt::CaseInsensitive))
        return onDisk(FileNameModule::AppPath() + QLatin1Char('/') + reference);
    return onDisk(bookFolder(book) + reference);
}

MediaPlace LocateMedia(const BookRecord& book, const QString& reference) {
    MediaPlace place;
    QString written = reference.trimmed();
    if (written.isEmpty()) return place;
    if (written.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        written = pathOfFileAddress(written);
    } else if (isAddress(written)) {
        place.kind = MediaPlace::Address;
        return place;
    }
    QString path = ResolveMediaPath(book, written);
    if (!exists(path) && written.contains(QLatin1Char('%'))) {
        const QString decoded = QUrl::fromPercentEncoding(written.toUtf8());
        if (const QString other = ResolveMediaPath(book, decoded); exists(other)) path = other;
    }
    if (!exists(path)) {
        place.kind = MediaPlace::Missing;
        return place;
    }
    const QString real = canonical(path);
    const bool file = isFile(real);
    const QString folder = book.Path.isEmpty() ? QString() : bookFolder(book);
    const QString root = realFolder(folder);
    if (lies(real, root)) {
        if (!file) {
            place.kind = MediaPlace::Missing;
            return place;
        }
        place.kind = MediaPlace::Inside;
        place.source = real;
        // The path as the reference spells it (a folder reached through a link inside the
        // book keeps its name); the real one when that would lead elsewhere.
        const QString cleaned = QDir::cleanPath(path);
        const QString cleanFolder = QDir::cleanPath(folder);
        place.relative = lies(cleaned, cleanFolder) ? cleaned.mid(cleanFolder.size() + 1)
                                                    : real.mid(root.size() + 1);
        return place;
    }
    if (!file) {
        place.kind = MediaPlace::Missing;
        return place;
    }
    place.kind = lies(real, realFolder(FileNameModule::DataFolder())) ? MediaPlace::DataFolder
                                                                      : MediaPlace::Outside;
    return place;
}

MediaPlace LocateMediaBesideBook(const BookRecord& book, const QString& reference) {
    const QString name = Strings::FileNameOf(FileNameModule::ToSlashes(reference.trimmed()));
    QString found = nameInFolder(bookFolder(book), name);
    if (found.isEmpty() && name.contains(QLatin1Char('%')))
        found = nameInFolder(bookFolder(book), QUrl::fromPercentEncoding(name.toUtf8()));
    return found.isEmpty() ? MediaPlace() : LocateMedia(book, found);
}

MediaKind MediaKindOf(const QString& fileName) {
    static const QHash<QString, MediaKind> kinds = [] {
        QHash<QString, MediaKind> table;
        const std::pair<MediaKind, const char*> rows[] = {
            {MediaKind::Picture, "gif jpg jpeg jpe png bmp svg webp ico tif tiff"},
            {MediaKind::Sound, "wav mp3 ogg oga opus m4a aac wma mid midi au aif aiff flac"},
            {MediaKind::Video, "mp4 m4v webm ogv avi mov wmv mpg mpeg flv 3gp mkv asf rm ram"},
            {MediaKind::Flash, "swf"},
        };
        for (const auto& [kind, extensions] : rows)
            for (const QString& extension : QString::fromLatin1(extensions).split(QLatin1Char(' ')))
                table.insert(extension, kind);
        return table;
    }();
    return kinds.value(Strings::ExtensionOf(fileName).mid(1).toLower(), MediaKind::Other);
}

QString RelativeToBookFolder(const BookRecord& book, const QString& path) {
    const QString folder = FileNameModule::ToSlashes(Strings::FolderOf(book.Path));
    if (folder.isEmpty()) return path;
    if (!FileNameModule::ToSlashes(path).startsWith(folder, Qt::CaseInsensitive)) return path;
    return path.mid(folder.size());
}

} // namespace BookManager

namespace PictureCache {

QImage LoadBookPicture(const QString& reference) {
    const QString path = BookManager::ResolveMediaPath(gBook, reference);
    if (!QFileInfo(path).isFile())
        throw OrvaError(53, QStringLiteral("File not found: ") + reference);
    QImageReader reader(path);
    QImage picture = reader.read();
    if (picture.isNull()) throw OrvaError(481, QStringLiteral("Invalid picture: ") + reference);
    return picture;
}

} // namespace PictureCache

namespace BookManagerExportHTML {

namespace {

struct PictureSize {
    int width = 0;
    int height = 0;
    QString substitute;
};

// Where the export puts the medium a reference names (unescaped), with what the reference
// tells the scope: the file of the book's folder it uses, or that it leads outside.
struct NameAnswer {
    QString name;
    QVector<MediaNote> notes;
};

// The open export's lookups, by reference, and what its references named.
struct MediaLookups {
    QHash<QString, NameAnswer> names;
    QHash<QString, PictureSize> sizes;
    QVector<UsedMedium> used;
    QSet<QString> usedPlaces;
    QStringList outside;
    QSet<QString> outsideSet;
};
MediaLookups* s_lookups = nullptr;
// Each thread that builds a text keeps the lookups it made.
thread_local MediaLookupLog* s_lookupLog = nullptr;
// The notes this thread takes aside, when it does.
thread_local MediaNotes* t_notes = nullptr;

MediaNote usedNote(const QString& reference, const BookManager::MediaPlace& place) {
    return {false, {reference, place.source, place.relative}};
}

// The scope learns a note; the caller holds s_keptLock.
void learn(const MediaNote& note) {
    if (note.outside) {
        if (s_lookups->outsideSet.contains(note.medium.reference)) return;
        s_lookups->outsideSet.insert(note.medium.reference);
        s_lookups->outside.append(note.medium.reference);
        return;
    }
    const QString key = note.medium.relative.toCaseFolded();
    if (s_lookups->usedPlaces.contains(key)) return;
    s_lookups->usedPlaces.insert(key);
    s_lookups->used.append(note.medium);
}

// Every time a reference is looked up its notes are told again (the scope keeps each once),
// so that notes taken aside by a thread carry all that its page named.
void tell(const QVector<MediaNote>& notes) {
    if (notes.isEmpty()) return;
    if (t_notes) {
        t_notes->Notes += notes;
        return;
    }
    const std::lock_guard<std::mutex> locked(s_keptLock);
    if (!s_lookups) return;
    for (const MediaNote& note : notes)
        learn(note);
}

NameAnswer lookUpFileName(const QString& reference) {
    using BookManager::MediaPlace;
    NameAnswer answer;
    const MediaPlace place = BookManager::LocateMedia(gBook, reference);
    switch (place.kind) {
    case MediaPlace::Address:
        answer.name = reference.trimmed();
        return answer;
    case MediaPlace::Inside:
        answer.notes << usedNote(reference, place);
        answer.name = place.relative;
        return answer;
    case MediaPlace::Outside:
        answer.notes << MediaNote{true, {reference, QString(), QString()}};
        break;
    default:
        break;
    }
    const MediaPlace beside = BookManager::LocateMediaBesideBook(gBook, reference);
    if (beside.kind == MediaPlace::Inside) {
        answer.notes << usedNote(reference, beside);
        answer.name = beside.relative;
    } else if (place.kind != MediaPlace::Outside && beside.kind != MediaPlace::Outside) {
        answer.name = Strings::FileNameOf(FileNameModule::ToSlashes(reference.trimmed()));
    }
    // A file the export leaves out is named nowhere in it (""), so no reader asks for it.
    return answer;
}

// The file a picture reference of gBook may be measured from: one of the book's folder or of
// the program's data folder, never a file elsewhere; "" for none.
QString readableMedium(const QString& reference) {
    using BookManager::MediaPlace;
    const MediaPlace place = BookManager::LocateMedia(gBook, reference);
    if (place.kind == MediaPlace::Inside) return place.source;
    if (place.kind == MediaPlace::DataFolder)
        return canonical(BookManager::ResolveMediaPath(gBook, reference));
    return QString();
}

// The still picture of a movie: the ".gif", else ".jpg", of its name beside it (in its
// folder below the book's), else in the book's folder itself; "" when there is none. Whether
// the still may be shown is decided where it is named, as for any reference.
QString movieStill(const QString& reference) {
    const BookManager::MediaPlace movie = BookManager::LocateMedia(gBook, reference);
    const QString base = Strings::BaseNameOf(FileNameModule::ToSlashes(reference.trimmed()));
    const QString beside =
        movie.kind == BookManager::MediaPlace::Inside
            ? movie.relative.left(movie.relative.lastIndexOf(QLatin1Char('/')) + 1)
            : QString();
    for (const QString& folder : {beside, QString()}) {
        for (const char* extension : {".gif", ".jpg"}) {
            const QString name =
                nameInFolder(bookFolder(gBook) + folder, base + QLatin1String(extension));
            if (!name.isEmpty()) return folder + name;
        }
        if (beside.isEmpty()) break;
    }
    return QString();
}

PictureSize measure(const QString& reference) {
    PictureSize size;
    size.substitute = reference;
    QString measured = reference;
    if (Strings::ExtensionOf(reference).compare(QLatin1String(".swf"), Qt::CaseInsensitive) == 0) {
        const QString still = movieStill(reference);
        if (!still.isEmpty()) {
            size.substitute = still;
            measured = still;
        }
    }
    const QString file = readableMedium(measured);
    const QSize read = file.isEmpty() ? QSize() : pictureSize(file);
    if (read.isValid()) {
        size.width = read.width();
        size.height = read.height();
    }
    return size;
}

} // namespace

MediaLookupScope::MediaLookupScope() : m_owner(s_lookups == nullptr) {
    if (!m_owner) return;
    s_lookups = new MediaLookups;
    if (!s_cachesEnabled) return;
    s_index = new FolderIndex;
    settleKeptIndex();
}

MediaLookupScope::~MediaLookupScope() {
    if (!m_owner) return;
    delete s_lookups;
    s_lookups = nullptr;
    delete s_index;
    s_index = nullptr;
}

void SetExportCachesEnabled(bool on) {
    s_cachesEnabled = on;
}

bool ExportCachesEnabled() {
    return s_cachesEnabled;
}

void noteLookup(const MediaLookup& lookup) {
    if (!s_lookupLog || s_lookupLog->m_lookups.contains(lookup)) return;
    s_lookupLog->m_lookups.append(lookup);
}

MediaLookupLog::MediaLookupLog() : m_outer(s_lookupLog) {
    s_lookupLog = this;
}

MediaLookupLog::~MediaLookupLog() {
    s_lookupLog = m_outer;
}

bool SameAnswers(const QVector<MediaLookup>& lookups) {
    for (const MediaLookup& lookup : lookups) {
        MediaLookup now;
        now.reference = lookup.reference;
        now.measured = lookup.measured;
        if (lookup.measured)
            GetImageSize(lookup.reference, now.width, now.height, now.substitute);
        else
            now.name = MediaFileName(lookup.reference, false);
        if (!(now == lookup)) return false;
    }
    return true;
}

QString MediaFileName(const QString& reference, bool encodeSpaces) {
    if (reference.isEmpty()) return QString();
    const NameAnswer answer =
        s_lookups ? kept(s_lookups->names, reference, [&] { return lookUpFileName(reference); })
                  : lookUpFileName(reference);
    tell(answer.notes);
    const QString& name = answer.name;
    if (s_lookupLog) {
        MediaLookup lookup;
        lookup.reference = reference;
        lookup.name = name;
        noteLookup(lookup);
    }
    if (!encodeSpaces) return name;
    return encodedPath(name, isAddress(name));
}

QVector<UsedMedium> UsedMedia() {
    const std::lock_guard<std::mutex> locked(s_keptLock);
    return s_lookups ? s_lookups->used : QVector<UsedMedium>();
}

QStringList OutsideReferences() {
    const std::lock_guard<std::mutex> locked(s_keptLock);
    return s_lookups ? s_lookups->outside : QStringList();
}

TakingMediaNotes::TakingMediaNotes(MediaNotes& notes) : m_outer(t_notes) {
    t_notes = &notes;
}

TakingMediaNotes::~TakingMediaNotes() {
    t_notes = m_outer;
}

void MediaNotes::HandToScope() const {
    tell(Notes);
}

void GetImageSize(const QString& reference, int& width, int& height, QString& substitute) {
    PictureSize size;
    if (reference.isEmpty()) {
        size.substitute = reference;
    } else if (!s_lookups) {
        size = measure(reference);
    } else {
        size = kept(s_lookups->sizes, reference, [&] { return measure(reference); });
    }
    width = size.width;
    height = size.height;
    substitute = size.substitute;
    if (s_lookupLog) {
        MediaLookup lookup;
        lookup.reference = reference;
        lookup.measured = true;
        lookup.width = width;
        lookup.height = height;
        lookup.substitute = substitute;
        noteLookup(lookup);
    }
}

void InstallImageSizeHook() {
    BookManagerFormat2::SetImageSizeHook(&GetImageSize);
}

void InstallNormaliserMediaHooks() {
    XMLModule::TidyMediaHooks hooks;
    hooks.BookPath = [] { return gBook.Path; };
    hooks.MediaFileName = [](const QString& src) { return MediaFileName(src, false); };
    hooks.MediaLocation = [](const QString& src) {
        return BookManager::ResolveMediaPath(gBook, src);
    };
    XMLModule::SetTidyMediaHooks(std::move(hooks));
}

} // namespace BookManagerExportHTML
