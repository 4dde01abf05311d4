// The program folder, the data folder beside it and the case-insensitive
// resolver: books and data files are made on Windows, where case does not count.
#include "foundation/FileNameModule.h"

#include "foundation/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

#include <ctime>
#include <mutex>
#include <sys/stat.h>

namespace FileNameModule {

namespace {

const QString dataFolderName = QStringLiteral("OADATA");
const QString prefsFileName = QStringLiteral("OAPREF.INI");

QString& appPathSlot() {
    static QString path;
    return path;
}

// Empty while the data folder is the program folder's own.
QString& dataPathSlot() {
    static QString path;
    return path;
}

QString withoutTrailingSlash(QString path) {
    if (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
    return path;
}

// A folder's entries by name ignoring case (the first in name order for each), with the
// folder's times when it was listed. An export resolves thousands of references against
// one folder: the listing is made once and used while the folder is unchanged.
struct Listing {
    qint64 modified = 0; // of the folder, in nanoseconds
    qint64 changed = 0;
    qint64 listed = 0;
    QHash<QString, QString> byFoldedName;
};

constexpr qint64 kSecond = 1000000000;
constexpr int kListingsKept = 256;

qint64 nanoseconds(const timespec& t) {
    return qint64(t.tv_sec) * kSecond + t.tv_nsec;
}

Listing listingOf(const QString& folder) {
    Listing listing;
    for (const QString& entry : QDir(folder).entryList(
             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString folded = entry.toCaseFolded();
        if (!listing.byFoldedName.contains(folded)) listing.byFoldedName.insert(folded, entry);
    }
    return listing;
}

// The listings below are shared by every thread that resolves paths (an export makes its
// pages on several): each use holds this lock.
std::mutex& listingsLock() {
    static std::mutex lock;
    return lock;
}

// The folders a task is filling, by their clean path, with how often each is pinned.
struct Pinned {
    int pins = 0;
    Listing listing;
};
QHash<QString, Pinned>& pinnedFolders() {
    static QHash<QString, Pinned> pinned;
    return pinned;
}

// A pinned folder's listing is the task's own, kept up to date as it writes; any other is
// trusted only when the folder had been still for two seconds before it was made: some file
// systems keep times to a second or two, and a change in that tick would leave the time as
// it was. The caller holds listingsLock().
const Listing* folderListing(const QString& folder) {
    QHash<QString, Pinned>& pinned = pinnedFolders();
    if (!pinned.isEmpty()) {
        const auto found = pinned.constFind(QDir::cleanPath(folder));
        if (found != pinned.constEnd()) return &found->listing;
    }
    static QHash<QString, Listing> listings;
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0) return nullptr;
    const qint64 modified = nanoseconds(st.st_mtim);
    const qint64 changed = nanoseconds(st.st_ctim);
    const auto known = listings.constFind(folder);
    if (known != listings.constEnd() && known->modified == modified && known->changed == changed &&
        known->listed - std::max(modified, changed) > 2 * kSecond)
        return &*known;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    Listing listing = listingOf(folder);
    listing.modified = modified;
    listing.changed = changed;
    listing.listed = nanoseconds(now);
    if (listings.size() >= kListingsKept) listings.clear();
    return &*listings.insert(folder, std::move(listing));
}

// The entry of folder whose name equals name ignoring case; the exact spelling
// wins, then the first in name order.
QString matchInFolder(const QString& folder, const QString& name) {
    const QString path = folder.isEmpty() ? QStringLiteral(".") : folder;
    if (QFileInfo::exists(path + QLatin1Char('/') + name)) return name;
    const std::lock_guard<std::mutex> locked(listingsLock());
    const Listing* listing = folderListing(path);
    return listing ? listing->byFoldedName.value(name.toCaseFolded()) : QString();
}

bool folderIsWritable(const QString& folder) {
    const QFileInfo info(folder);
    return !folder.isEmpty() && info.isDir() && info.isWritable();
}

} // namespace

QString UserConfigFolder() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString folder = base + QStringLiteral("/orva-author");
    QDir().mkpath(folder);
    return folder;
}

QString ToSlashes(const QString& path) {
    QString result = path;
    result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return result;
}

namespace {

// The path answered from the listing of its pinned folder, with no look at the disk unless
// the listing holds the name in another spelling; a null text when the folder is not pinned.
QString resolvedInPinnedFolder(const QString& path) {
    const qsizetype cut = path.lastIndexOf(QLatin1Char('/'));
    if (cut <= 0 || cut + 1 >= path.size()) return QString();
    const QString name = path.mid(cut + 1);
    QString listed;
    {
        const std::lock_guard<std::mutex> locked(listingsLock());
        const QHash<QString, Pinned>& pinned = pinnedFolders();
        if (pinned.isEmpty()) return QString();
        const auto found = pinned.constFind(QDir::cleanPath(path.left(cut)));
        if (found == pinned.constEnd()) return QString();
        listed = found->listing.byFoldedName.value(name.toCaseFolded());
    }
    // The exact spelling wins over the listing's first one.
    if (listed.isEmpty() || listed == name || QFileInfo::exists(path)) return path;
    return path.left(cut + 1) + listed;
}

} // namespace

QString ResolvePath(const QString& path) {
    const QString slashed = ToSlashes(path);
    if (slashed.isEmpty()) return slashed;
    if (const QString pinned = resolvedInPinnedFolder(slashed); !pinned.isNull()) return pinned;
    if (QFileInfo::exists(slashed)) return slashed;
    // The deepest folder on the way that exists as written: only what lies below it is
    // matched (most often the file's own name alone).
    qsizetype base = -1;
    for (qsizetype at = slashed.lastIndexOf(QLatin1Char('/')); at > 0;
         at = slashed.lastIndexOf(QLatin1Char('/'), at - 1)) {
        if (QFileInfo(slashed.left(at)).isDir()) {
            base = at;
            break;
        }
    }
    const QStringList parts = slashed.mid(base + 1).split(QLatin1Char('/'));
    QString resolved = base > 0 ? slashed.left(base) : QString(); // "" for the current folder
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        const bool first = i == 0 && base < 0;
        if (part.isEmpty()) { // the root, a doubled or a final "/"
            resolved += QLatin1Char('/');
            continue;
        }
        const QString prefix =
            first ? QString()
                  : (resolved.endsWith(QLatin1Char('/')) ? resolved : resolved + QLatin1Char('/'));
        if (part == QLatin1String(".") || part == QLatin1String("..") ||
            QFileInfo::exists(prefix + part)) {
            resolved = prefix + part;
            continue;
        }
        const QString match = matchInFolder(prefix, part);
        if (match.isEmpty()) return slashed;
        resolved = prefix + match;
    }
    return resolved;
}

void SetAppPath(const QString& path) {
    appPathSlot() = withoutTrailingSlash(ToSlashes(path));
    dataPathSlot().clear();
}

QString AppPath() {
    return appPathSlot();
}

void SetDataPath(const QString& path) {
    dataPathSlot() = withoutTrailingSlash(ToSlashes(path));
}

QString DataPath() {
    return dataPathSlot().isEmpty() ? AppPath() : dataPathSlot();
}

bool HoldsDataFolder(const QString& folder) {
    if (folder.isEmpty()) return false;
    const QString candidate = withoutTrailingSlash(ToSlashes(folder));
    return QFileInfo(ResolvePath(candidate + QLatin1Char('/') + dataFolderName)).isDir();
}

QString SettleDataPath(const QStringList& candidates) {
    QString chosen;
    for (const QString& candidate : candidates) {
        if (HoldsDataFolder(candidate.trimmed())) {
            chosen = candidate.trimmed();
            break;
        }
    }
    SetDataPath(chosen);
    return DataPath();
}

QString DataFolder() {
    return ResolvePath(DataPath() + QLatin1Char('/') + dataFolderName) + QLatin1Char('/');
}

QString IconFolder() {
    return DataFolder();
}

QString HelpFolder() {
    return ResolvePath(DataFolder() + QStringLiteral("HELP")) + QLatin1Char('/');
}

QString DataFile(const QString& relative) {
    return ResolvePath(DataFolder() + relative);
}

PinnedFolder::PinnedFolder(const QString& folder) : m_key(QDir::cleanPath(ToSlashes(folder))) {
    const std::lock_guard<std::mutex> locked(listingsLock());
    Pinned& pinned = pinnedFolders()[m_key];
    if (pinned.pins++ == 0) pinned.listing = listingOf(m_key);
}

PinnedFolder::~PinnedFolder() {
    const std::lock_guard<std::mutex> locked(listingsLock());
    QHash<QString, Pinned>& pinned = pinnedFolders();
    const auto found = pinned.find(m_key);
    if (found != pinned.end() && --found->pins <= 0) pinned.erase(found);
}

void NoteFileWritten(const QString& path) {
    const std::lock_guard<std::mutex> locked(listingsLock());
    QHash<QString, Pinned>& pinned = pinnedFolders();
    if (pinned.isEmpty()) return;
    const QFileInfo file(ToSlashes(path));
    const auto found = pinned.find(QDir::cleanPath(file.path()));
    if (found == pinned.end()) return;
    const QString name = file.fileName();
    QString& known = found->listing.byFoldedName[name.toCaseFolded()];
    // A spelling that is gone (renamed to this one) gives way.
    if (known.isEmpty() ||
        (known != name && !QFileInfo::exists(file.path() + QLatin1Char('/') + known)))
        known = name;
}

bool IsKnownAbsent(const QString& path) {
    const std::lock_guard<std::mutex> locked(listingsLock());
    const QHash<QString, Pinned>& pinned = pinnedFolders();
    if (pinned.isEmpty()) return false;
    const QString slashed = ToSlashes(path);
    const qsizetype cut = slashed.lastIndexOf(QLatin1Char('/'));
    if (cut <= 0 || cut + 1 >= slashed.size()) return false;
    const auto found = pinned.constFind(QDir::cleanPath(slashed.left(cut)));
    return found != pinned.constEnd() &&
           !found->listing.byFoldedName.contains(slashed.mid(cut + 1).toCaseFolded());
}

QString SettingsFolder() {
    const QString folder = AppPath();
    const QFileInfo ini(folder + QLatin1Char('/') + prefsFileName);
    if (folderIsWritable(folder) && (!ini.exists() || ini.isWritable())) return folder;
    // An installed program folder cannot be written: the settings move to the
    // user's own folder, starting from the copy installed beside the program.
    const QString userFolder = UserConfigFolder();
    const QString userIni = userFolder + QLatin1Char('/') + prefsFileName;
    if (ini.exists() && !QFileInfo::exists(userIni)) AtomicFile::Copy(ini.filePath(), userIni);
    return userFolder;
}

QString PrefsIniPath() {
    return SettingsFolder() + QLatin1Char('/') + prefsFileName;
}

QString IniFilePath() {
    return PrefsIniPath();
}

} // namespace FileNameModule
