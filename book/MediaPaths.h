// Where a book's media references point: the book's folder, the data folder or a full
// path, found ignoring letter case since books are made on Windows; picture sizes.
#pragma once

#include "book/TypeDefsModule.h"

#include <QImage>
#include <QString>

namespace BookManager {

// The file a media reference names, with "/" separators and each component spelled as
// on disk when it exists in another letter case. "\" and "/" both separate. Web
// addresses and "//" references are returned unchanged; drive-letter and network paths
// cannot exist here and are returned unchanged, so they count as missing.
QString ResolveMediaPath(const BookRecord& book, const QString& reference);

// The path relative to the book's folder when it lies inside it (ignoring case and the
// kind of separator); else the path unchanged.
QString RelativeToBookFolder(const BookRecord& book, const QString& path);

} // namespace BookManager

namespace PictureCache {

// The picture of a reference of gBook, loaded anew at every call. A missing file raises
// OrvaError 53, a file that is not a picture OrvaError 481.
QImage LoadBookPicture(const QString& reference);

} // namespace PictureCache

namespace BookManagerExportHTML {

// The file-name part of a reference as the file is named in gBook's folder; blanks become
// "%20" with encodeSpaces.
QString MediaFileName(const QString& reference, bool encodeSpaces);

// The size in pixels of a picture of gBook (0, 0 when it cannot be read). A ".swf" movie
// is measured by its still picture (".gif", else ".jpg", of the same base name in the
// book's folder), which is returned as the substitute; otherwise the substitute is the
// reference itself.
void GetImageSize(const QString& reference, int& width, int& height, QString& substitute);

// While an export runs, each media reference is looked up once: its file name and its
// picture's size are kept for the run. The book's folder must not change meanwhile.
class MediaLookupScope {
public:
    MediaLookupScope();
    ~MediaLookupScope();
    MediaLookupScope(const MediaLookupScope&) = delete;
    MediaLookupScope& operator=(const MediaLookupScope&) = delete;

private:
    bool m_owner;
};

// Lets the page writers measure pictures for the player XML through GetImageSize.
void InstallImageSizeHook();

// Lets the XHTML normaliser name a SRC as the book's folder spells it (MediaFileName
// without blanks encoded) and find its full path (ResolveMediaPath of gBook).
void InstallNormaliserMediaHooks();

} // namespace BookManagerExportHTML
