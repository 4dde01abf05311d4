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

// Where a media reference of a book leads, as the exports judge it: a file may leave the
// program with the book only when it lies inside the book's folder or a folder below it,
// after "." and ".." are taken out and symbolic links followed.
struct MediaPlace {
    enum Kind {
        None,       // an empty reference
        Address,    // a web or other address with a scheme ("http:", "data:"): not a file
        Inside,     // a file inside the book's folder
        Outside,    // a file elsewhere on the disk, or a link that leads out of the folder
        DataFolder, // a file of the program's own data folder ("OADATA\hang\hang0.gif")
        Missing,    // no such file
    };
    Kind kind = None;
    QString source;   // Inside: the file to read, links resolved
    QString relative; // Inside: its path from the book's folder, "/" between folders, each
                      // name spelt as on disk
};
// A reference is read as every stored reference is (either separator, letter case as on
// disk, "file:" addresses as paths); a name that is not there as written is also tried
// with its "%xx" escapes decoded.
MediaPlace LocateMedia(const BookRecord& book, const QString& reference);
// The file of the book's folder itself that bears the reference's file name (letter case
// aside, and with its "%xx" escapes decoded when that is what names it), as a book moved
// from another machine finds its pictures beside it; kind None when there is no such file.
MediaPlace LocateMediaBesideBook(const BookRecord& book, const QString& reference);

// The kind of medium a file name's extension names, for grouping and copying media.
enum class MediaKind { Other, Picture, Sound, Video, Flash };
MediaKind MediaKindOf(const QString& fileName);

} // namespace BookManager

namespace PictureCache {

// The picture of a reference of gBook, loaded anew at every call. A missing file raises
// OrvaError 53, a file that is not a picture OrvaError 481.
QImage LoadBookPicture(const QString& reference);

} // namespace PictureCache

namespace BookManagerExportHTML {

// Where an export puts the medium a reference of gBook names, relative to the exported
// page: a file inside the book's folder keeps its path from that folder (a file of the
// folder itself is its name, one in a folder below "media/photo.jpg"); any other
// reference is its file-name part, spelt as a file of that name in the book's folder when
// there is one. A file outside the book's folder, with no file of its name in the book's
// folder to stand in, is named by "": the export leaves it out and names nothing a reader
// would look for. A web address is kept as written. With encodeSpaces the result is written
// for an address in a page: blanks as "%20", and "%", quotes, "<", ">", "#", "?" and
// control characters escaped likewise.
QString MediaFileName(const QString& reference, bool encodeSpaces);

// The size in pixels of a picture of gBook (0, 0 when it cannot be read). A ".swf" movie
// is measured by its still picture (".gif", else ".jpg", of the same base name in the
// book's folder), which is returned as the substitute; otherwise the substitute is the
// reference itself.
void GetImageSize(const QString& reference, int& width, int& height, QString& substitute);

// While an export runs, each media reference is looked up once: its file name and its
// picture's size are kept for the run, and every path the references lead to is resolved,
// followed through its links and measured once, however many references name it. The
// book's folder must not change meanwhile. The scope also keeps what the run's references
// named, for the export to copy. Threads may look up at once while the scope is open; it is
// opened and closed by the export's own thread when no other looks up.
class MediaLookupScope {
public:
    MediaLookupScope();
    ~MediaLookupScope();
    MediaLookupScope(const MediaLookupScope&) = delete;
    MediaLookupScope& operator=(const MediaLookupScope&) = delete;

private:
    bool m_owner;
};

// One answer of MediaFileName (measured false: name holds its result, without escapes) or
// of GetImageSize (measured true).
struct MediaLookup {
    QString reference;
    bool measured = false;
    QString name;
    int width = 0;
    int height = 0;
    QString substitute;
    bool operator==(const MediaLookup& other) const {
        return reference == other.reference && measured == other.measured && name == other.name &&
               width == other.width && height == other.height && substitute == other.substitute;
    }
};
// While one is open, the lookups of MediaFileName and GetImageSize its thread makes are kept,
// each once, in the order made: what a text built meanwhile took from the book's folder. Logs
// do not nest: an inner one keeps the lookups while it is open.
class MediaLookupLog {
public:
    MediaLookupLog();
    ~MediaLookupLog();
    MediaLookupLog(const MediaLookupLog&) = delete;
    MediaLookupLog& operator=(const MediaLookupLog&) = delete;
    const QVector<MediaLookup>& Lookups() const { return m_lookups; }

private:
    friend void noteLookup(const MediaLookup& lookup);
    QVector<MediaLookup> m_lookups;
    MediaLookupLog* m_outer;
};
// Whether each lookup gives the same answer now (and is made again, as a build would make
// it, so that the open scope learns what it names).
bool SameAnswers(const QVector<MediaLookup>& lookups);

// Whether the exports keep what they found out for the rest of their run (the lookups of a
// MediaLookupScope's paths, the finished page XML) or ask the disk and build every page
// anew each time. On unless turned off, which only a check of the kept answers does.
void SetExportCachesEnabled(bool on);
bool ExportCachesEnabled();

// A file of the book's folder that a reference named during the open export.
struct UsedMedium {
    QString reference; // the first reference that named it, as written
    QString source;    // the file to copy
    QString relative;  // where it goes in the export (MediaFileName without escapes)
};
// The files the open MediaLookupScope's references named so far, in the order first named,
// one per place; empty without a scope.
QVector<UsedMedium> UsedMedia();
// The references of the open scope that name a file outside the book's folder, each once,
// in the order met: the export leaves them out and says so.
QStringList OutsideReferences();

// What a reference told the scope when it was looked up: the file of the book's folder it
// uses, or (outside) that it leads out of the book's folder.
struct MediaNote {
    bool outside = false;
    UsedMedium medium; // outside: the reference alone
};
// The notes of the references met while a TakingMediaNotes was open on a thread: a page made
// on a thread of its own keeps them, and the export's thread hands them to the scope page by
// page in the book's order, so that the scope learns them in the order one thread making
// every page would have met them.
struct MediaNotes {
    QVector<MediaNote> Notes;
    void HandToScope() const;
};
// While one is open, the notes of this thread's lookups go into notes instead of the scope.
class TakingMediaNotes {
public:
    explicit TakingMediaNotes(MediaNotes& notes);
    ~TakingMediaNotes();
    TakingMediaNotes(const TakingMediaNotes&) = delete;
    TakingMediaNotes& operator=(const TakingMediaNotes&) = delete;

private:
    MediaNotes* m_outer;
};

// Lets the page writers measure pictures for the player XML through GetImageSize.
void InstallImageSizeHook();

// Lets the XHTML normaliser name a SRC as the book's folder spells it (MediaFileName
// without blanks encoded) and find its full path (ResolveMediaPath of gBook).
void InstallNormaliserMediaHooks();

} // namespace BookManagerExportHTML
