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

// A listing is trusted only when the folder had been still for two seconds before it was
// made: some file systems keep times to a second or two, and a change in that tick would
// leave the time as it was.
const Listing* folderListing(const QString& folder) {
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
    Listing listing;
    listing.modified = modified;
    listing.changed = changed;
    listing.listed = nanoseconds(now);
    for (const QString& entry : QDir(folder).entryList(
             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString folded = entry.toCaseFolded();
        if (!listing.byFoldedName.contains(folded)) listing.byFoldedName.insert(folded, entry);
    }
    if (listings.size() >= kListingsKept) listings.clear();
    return &*listings.insert(folder, std::move(listing));
}

// The entry of folder whose name equals name ignoring case; the exact spelling
// wins, then the first in name order.
QString matchInFolder(const QString& folder, const QString& name) {
    const QString path = folder.isEmpty() ? QStringLiteral(".") : folder;
    if (QFileInfo::exists(path + QLatin1Char('/') + name)) return name;
    const Listing* listing = folderListing(path);
    return listing ? listing->byFoldedName.value(name.toCaseFolded()) : QString();
}

bool folderIsWritable(const QString& folder) {
    const QFileInfo info(folder);
    return !folder.isEmpty() && info.isDir() && info.isWritable();
}

QString userConfigFolder() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString folder = base + QStringLiteral("/orva-author");
    QDir().mkpath(folder);
    return folder;
}

} // namespace

QString ToSlashes(const QString& path) {
    QString result = path;
    result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return result;
}

QString ResolvePath(const QString& path) {
    const QString slashed = ToSlashes(path);
    if (slashed.isEmpty() || QFileInfo::exists(slashed)) return slashed;
    const QStringList parts = slashed.split(QLatin1Char('/'));
    QString resolved; // the folder reached so far, "" for the current folder
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        const bool first = i == 0;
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

QString SettingsFolder() {
    const QString folder = AppPath();
    const QFileInfo ini(folder + QLatin1Char('/') + prefsFileName);
    if (folderIsWritable(folder) && (!ini.exists() || ini.isWritable())) return folder;
    // An installed program folder cannot be written: the settings move to the
    // user's own folder, starting from the copy installed beside the program.
    const QString userFolder = userConfigFolder();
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
