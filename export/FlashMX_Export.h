// The book XML the lesson players read (the whole book, or one page for the previewer
// and the pop-up view), the Flash export that writes it beside the Flash player page, and
// the XML handed to the auto-publish movie.
#pragma once

#include "book/TypeDefsModule.h"

#include <QString>
#include <QStringList>

class CStatusLog;
namespace BookManagerExportHTML {
class MediaCopier;
}

// The player settings, fixed for the run by FlashMX_Export::SetPlayerVersion.
extern QString gPlayerFolder;  // the Flash player's folder inside the data folder's FLASH
extern QString gFlashPageName; // the Flash player page of a batch export

namespace FlashMX_Export {

// Which player the book XML is for: the Flash player leaves out Topics pages other than
// Contents; the jQuery player (also the previewer and auto-publish) keeps them.
enum PlayerMode : int { FlashPlayer = 1, JQueryPlayer = 2 };

// The player settings for a player version code (1082 at start-up).
void SetPlayerVersion(int code);

// The Flash player's folder in the data folder ("…/OADATA/FLASH/F82/"), and the shared
// player folder of a folder of lessons ("<folder>share/F82/").
QString FlashFolder();
// The Flash folder's lesson.html, which the player page of a lesson is made from.
QString PlayerPageTemplate();
QString FlashShareFolder(const QString& folder);

// A stored date as "yyyy-mm-dd hh:nn:ss", "" for none; a text that reads as no date is
// kept as it stands (encoded).
QString FormatDate(const QString& stored);

// The book's catalogue description as XHTML in one paragraph. A description that cannot
// be made well-formed goes in as escaped text, so the book information keeps it.
QString DescriptionXHTML(CStatusLog* log, const QString& description);

// The seventeen values of the INFO element, each as it goes into the XML.
struct InfoValues {
    QString Title;
    QString Lesson;
    QString SubjectArea;
    QString EmailContact;
    QString Version;
    QString OAVersionRequired;
    QString Distribution;
    QString CompletionTime;
    QString CreateDate;
    QString ModifyDate;
    QString Copyrights;
    QString Credits;
    QString ORVADescription;
    QString Authors; // AUTHOR elements
    QString Notes;
    QString Description;
    QString OVXLocation;
};
QString InfoXML(const InfoValues& values);
QString AuthorXML(const AuthorRecord& author);
// gBook's outline as a table of contents: nested lists of links named after the pages.
QString OutlineXML();

// The page's PAGE element made well-formed for a player; the Contents page (a Topics
// page) carries the table of contents. "" when the page is not for this player or cannot
// be made well-formed (a log then tells why). withLocation adds the media's full paths,
// for viewers inside this program only.
QString PageXML(PageRecord& page, const QString& mapBlock, int mode, CStatusLog* log = nullptr,
                bool withLocation = false);

// Builds INFO and the whole book XML of gBook. With a log it shows the progress, lets
// window events run between pages and stops when the log's Abort is set: then it
// answers false and the book XML is incomplete. infoXML is "" when INFO is not
// well-formed.
bool BookXML(CStatusLog* log, const QString& lessonId, const QString& contact, QString& infoXML,
             QString& bookXML, const QString& fileLabel, int mode, bool withLocation = false);
// The same book XML as the texts that make it one after the other (the book's head with INFO,
// a page each, the close), which the exports write without joining them.
bool BookXMLPieces(CStatusLog* log, const QString& lessonId, const QString& contact,
                   QString& infoXML, QStringList& pieces, const QString& fileLabel, int mode,
                   bool withLocation = false);

// How many pages the last BookXML with a log took from the page cache: an export keeps each
// page's finished XML for the next one, and takes it again while the page's stored text and
// every answer its media lookups gave are the same.
int PagesReusedByLastBookXML();
// What a player shown inside this program needs of gBook before its first page: INFO and,
// in the book XML's order, an empty PAGE element naming each page by its ID, so that the
// player knows which pages it can go to. The player asks for each page as it shows it, so
// no page is made well-formed before it is needed. (A page that cannot be made well-formed
// is listed, though the book XML leaves it out: going there leaves the player on the page
// it shows.)
QString PageListXML(int mode);
// What such a player shows first, before the list has come: INFO and the one page, whole,
// in a BOOK marked PARTIAL="True".
QString PartialBookXML(int mode, const QString& pageXML);

// Lesson links in the book XML to installed lessons get their id in lower case.
void RewriteLessonLinks(QString& xml, bool inPlace, bool lowerCase);
// The same in each of the book XML's pieces; a link never runs from one into the next.
void RewriteLessonLinks(QStringList& pieces, bool inPlace, bool lowerCase);

// The Flash export of gBook into destination (created when missing): the player page
// under playerPageName, the shared player files in "../share/F82/" when copyShared, the
// book folder's pictures and movies and the media the pages name, bookinfo.xml and
// bookdata.xml. inPlace is accepted for the callers; no export sets it.
void ExportFlash(CStatusLog* log, bool copyShared, const QString& destination,
                 const QString& playerPageName, int kind, const QString& contact, bool inPlace);
void CopyFlashShared(CStatusLog* log, const QString& folder, int kind);

// Shared by the player exports. Media go only from inside the book's folder, each to the
// same place below the lesson's folder, and only when they differ. CopyFolderMedia copies
// the book folder's own files whose names match patterns ("*.gif|…"); CopyNamedMedia, run
// once the book XML is made inside a MediaLookupScope, every picture, sound, video or
// movie the XML names, from wherever it lies in the book's folder, and logs each reference
// that leads outside it.
void CopyFolderMedia(CStatusLog* log, BookManagerExportHTML::MediaCopier& media,
                     const QString& patterns);
void CopyNamedMedia(BookManagerExportHTML::MediaCopier& media);
// The player page template written with the book's title between its TITLE tags (Flash)
// or in place of the viewer's name (jQuery).
enum class TitlePlace { TitleTags, ViewerName };
bool WritePlayerPage(CStatusLog* log, const QString& templatePath, const QString& destination,
                     const QString& pageName, TitlePlace place);

// The XML for the auto-publish movie. It carries the user's password: it is only handed
// over, never written to a file or a log.
QString AutoPublishXML(const QString& userEmail, const QString& userPassword,
                       const QString& lessonName);

// Installs the shell's SetPlayerVersion, the book texts' description hook and the
// normaliser's media lookups.
void InstallHooks();

} // namespace FlashMX_Export
