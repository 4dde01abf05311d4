// Resolving media references against the book's folder and the data folder, and measuring
// pictures. References are kept in the book as written; only what is handed to the file
// system is resolved.
#include "book/MediaPaths.h"

#include "book/BookManagerPage.h"
#include "foundation/FileNameModule.h"
#include "foundation/OrvaError.h"
#include "foundation/Strings.h"
#include "foundation/XMLModule.h"

#include <QFileInfo>
#include <QHash>
#include <QImageReader>

namespace {

// The folder of the book file with a trailing "/", or the program folder for a book that
// was never saved.
QString bookFolder(const BookRecord& book) {
    if (book.Path.isEmpty()) return FileNameModule::AppPath() + QLatin1Char('/');
    return FileNameModule::ToSlashes(Strings::FolderOf(book.Path));
}

QString onDisk(const QString& path) {
    return FileNameModule::ResolvePath(FileNameModule::ToSlashes(path));
}

// The name of the file in folder that matches name ignoring case; "" when none.
QString nameInFolder(const QString& folder, const QString& name) {
    if (name.isEmpty()) return QString();
    const QString found = onDisk(folder + name);
    return QFileInfo(found).isFile() ? Strings::FileNameOf(found) : QString();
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

// The open export's lookups, by reference.
struct MediaLookups {
    QHash<QString, QString> names;
    QHash<QString, PictureSize> sizes;
};
MediaLookups* s_lookups = nullptr;

QString lookUpFileName(const QString& reference) {
    QString name = Strings::FileNameOf(FileNameModule::ToSlashes(reference));
    // The reference itself first (it may lie in a sub-folder), then the book's folder.
    const QString resolved = BookManager::ResolveMediaPath(gBook, reference);
    if (QFileInfo(resolved).isFile() &&
        Strings::FileNameOf(resolved).compare(name, Qt::CaseInsensitive) == 0)
        name = Strings::FileNameOf(resolved);
    else if (const QString found = nameInFolder(bookFolder(gBook), name); !found.isEmpty())
        name = found;
    return name;
}

PictureSize measure(const QString& reference) {
    PictureSize size;
    size.substitute = reference;
    QString measured = reference;
    if (Strings::ExtensionOf(reference).compare(QLatin1String(".swf"), Qt::CaseInsensitive) == 0) {
        const QString folder = bookFolder(gBook);
        const QString base = Strings::BaseNameOf(FileNameModule::ToSlashes(reference));
        QString still = nameInFolder(folder, base + QStringLiteral(".jpg"));
        if (const QString gif = nameInFolder(folder, base + QStringLiteral(".gif")); !gif.isEmpty())
            still = gif;
        if (!still.isEmpty()) {
            size.substitute = still;
            measured = still;
        }
    }
    const QSize read = QImageReader(BookManager::ResolveMediaPath(gBook, measured)).size();
    if (read.isValid()) {
        size.width = read.width();
        size.height = read.height();
    }
    return size;
}

} // namespace

MediaLookupScope::MediaLookupScope() : m_owner(s_lookups == nullptr) {
    if (m_owner) s_lookups = new MediaLookups;
}

MediaLookupScope::~MediaLookupScope() {
    if (!m_owner) return;
    delete s_lookups;
    s_lookups = nullptr;
}

QString MediaFileName(const QString& reference, bool encodeSpaces) {
    if (reference.isEmpty()) return QString();
    QString name;
    if (!s_lookups) {
        name = lookUpFileName(reference);
    } else {
        auto found = s_lookups->names.constFind(reference);
        if (found == s_lookups->names.constEnd())
            found = s_lookups->names.insert(reference, lookUpFileName(reference));
        name = *found;
    }
    if (encodeSpaces) name.replace(QLatin1Char(' '), QLatin1String("%20"));
    return name;
}

void GetImageSize(const QString& reference, int& width, int& height, QString& substitute) {
    PictureSize size;
    if (reference.isEmpty()) {
        size.substitute = reference;
    } else if (!s_lookups) {
        size = measure(reference);
    } else {
        auto found = s_lookups->sizes.constFind(reference);
        if (found == s_lookups->sizes.constEnd())
            found = s_lookups->sizes.insert(reference, measure(reference));
        size = *found;
    }
    width = size.width;
    height = size.height;
    substitute = size.substitute;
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
