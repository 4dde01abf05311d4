// The link checker: a review of the open book (pages lacking required texts, links that
// lead nowhere, pages nothing links to, media in use, missing and unused, notes, toolbars
// and the pages by type). The scan gives a list of entries without any widget; FillTree
// puts them into the navigator's review tree. The scan rebuilds the book's link table.
#pragma once

#include "book/TypeDefsModule.h"
#include "export/BookFileReferences.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

// The review tree's top sections; the number is what a section node carries as its tag.
enum ReviewCategory : int {
    ReviewBadLinks = 0,
    ReviewMissingMedia = 1,
    ReviewMissingFields = 2,
    ReviewMediaFiles = 3,
    ReviewPictures = 4,
    ReviewSounds = 5,
    ReviewVideos = 6,
    ReviewFlash = 7,
    ReviewHotSpots = 8,
    ReviewOrphanMedia = 9,
    ReviewADAMissing = 10,
    ReviewOrphans = 11,
    ReviewLessonLinks = 12,
    ReviewWebLinks = 13,
    ReviewAuthorNotes = 14,
    ReviewReviewerNotes = 15,
    ReviewToolBars = 16,
    ReviewIncoming = 17,
    ReviewPageTypes = 18,
};

// One line the review shows.
struct ReviewEntry {
    int Category = 0;
    int Parent = -1; // the entry it hangs under; -1 = straight under its category
    QString Caption;
    int Image = 0;      // picture number of the page-icon list
    QString Tag;        // MakeNodeTag's text; "" = none
    QString StatusText; // what a click shows when the entry has no tag; "" = its section's
    bool Red = false;
};

struct MediaReferenceRecord {
    QString PageName; // "" for the book's own information
    int SubTab =
        0; // the Question tab's media sub-tab: 1 text, 2 picture, 3 sound, 4 video, 5 slides
};

struct MediaFileRecord {
    int Kind = 1;     // 0 sound, 1 picture, 2 video, 3 Flash
    QString FileName; // the reference as the page writes it, or an embedded video's markup
    QVector<MediaReferenceRecord> References;
};

class LinkCheckerClass {
public:
    enum MediaKind : int { MediaSound = 0, MediaPicture = 1, MediaVideo = 2, MediaFlash = 3 };
    // The review tree's node data: the tag (a section's number, an entry's MakeNodeTag
    // text) and the status text a click shows.
    static constexpr int TagRole = Qt::UserRole;
    static constexpr int StatusRole = Qt::UserRole + 2;

    // Progress before each item: the stage's text, the finished part val / max of the
    // whole scan. The navigator shows it and lets pending events run.
    std::function<void(const QString& message, double value, double maximum)> Status;
    // Set (by a Stop click while the scan lets events run) to end the scan before its next
    // item; what was found until then stays.
    bool CancelRequested = false;

    // Scans gBook: five stages over the pages, the pages again, the link table, the media
    // and the files in the book's folder. False when it was stopped.
    bool ScanForLinks();

    const QVector<ReviewEntry>& Entries() const { return m_entries; }
    const QVector<MediaFileRecord>& MediaTable() const { return m_media; }
    // The names (as the book's folder lists them) of the media files of the book's folder
    // that no reference of the book leads to; empty before a scan and for a book that was
    // never saved.
    QStringList UnusedMediaFiles() const { return m_unusedMedia; }

    // Empties the tree and puts in the sections and the entries, each section's children
    // in order of their text (letter case aside). The tree takes the page icons.
    void FillTree(QTreeWidget* tree) const;
    // The nineteen sections in the order they are shown.
    static QVector<int> CategoryOrder();

    // "PACK", TAB, address or page name, TAB, property tab, TAB, sub-tab (may be empty).
    static QString MakeNodeTag(const QString& address, int tab, const QString& subTab);
    // Takes a tag apart; a section's tag (a bare number) gives an empty URL of kind "jump".
    static void TagDecode(const QString& tag, QString& url, QString& protocol, QString& address,
                          QString& tabSheet, QString& subTab);

    // The labels of the required texts the page leaves empty, in the order of the rules.
    static QStringList MissingFields(const PageRecord& page);
    // Nothing left once paragraph and line-break tags (any letter case), line breaks,
    // spaces and non-breaking spaces are taken out.
    static bool IsEmptyText(const QString& text);
    // The media kind of a reference: embedded markup is video; else by extension.
    static int MediaKindOf(const QString& reference);

private:
    int addCategoryEntry(int category, const QString& caption, int image, const QString& tag);
    int addChild(int parent, const QString& caption, int image, const QString& tag);
    void addMedia(const QString& reference, const QString& pageName, int subTab);
    void collectPageMedia(const PageRecord& page, const QString& storedText);
    void collectReferences(const QVector<BookFileReferences::FileReference>& found);
    bool status(int stage, int item, int items);

    void scanPage(int row);
    void collectLinkedPages();
    void scanLinkedPage(int row);
    void scanLink(int index);
    static bool isMissing(const QString& reference);
    void scanMedia(int index);
    void scanFolder();
    void addPageTypeEntry(const PageRecord& page);

    QVector<ReviewEntry> m_entries;
    QHash<QString, int> m_byCaption;  // category and folded caption -> entry
    QHash<QString, int> m_typeGroups; // display name -> group entry
    QVector<MediaFileRecord> m_media;
    QHash<QString, int> m_mediaIndex; // folded reference -> media entry
    QStringList m_unusedMedia;
    QStringList m_references;    // every file reference of the book, media or not
    QSet<QString> m_linkedPages; // folded names that a page or pop-up link leads to
    QSet<QString> m_pageNames;   // folded names of the book's pages
};
