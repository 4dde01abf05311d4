// The breadth-first folder walk: files of a folder in name order, then its sub-folders in
// the order they were met, each reported as it is entered.
#include "foundation/CDirScan.h"

#include "foundation/FileNameModule.h"
#include "foundation/Strings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>

namespace {

// Walks the root folders breadth-first and hands out one entry for each FileFound call. Scan only
// stores the roots and patterns; the disk is read when FileFound runs out of entries and
// nextFolder moves on. Each listing marks the wanted files in m_keep and puts the wanted
// sub-folders in m_queue, which is emptied before the next root is taken. m_seenFolders lasts for
// the whole scan, across all roots.
constexpr int kRelativeParentMax = 9999;

// "*.htm;;*.jpg" gives "*.HTM" and "*.JPG": empty pieces are dropped, but spaces are kept. An
// empty list matches nothing, so as an include list it lets nothing through and as an exclude list
// it removes nothing.
QStringList patternList(const QString& list) {
    QStringList patterns;
    for (const QString& p : list.toUpper().split(QLatin1Char(';'))) {
        if (!p.isEmpty()) patterns.append(p);
    }
    return patterns;
}

bool isSeparator(QChar c) {
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

bool holdsSeparator(const QString& pattern) {
    return pattern.contains(QLatin1Char('/')) || pattern.contains(QLatin1Char('\\'));
}

// The patterns are in upper case, so callers must pass the name in upper case too.
bool matchesAny(const QString& name, const QStringList& patterns) {
    return std::any_of(patterns.cbegin(), patterns.cend(),
                       [&](const QString& p) { return Strings::Like(name, p); });
}

// A full path is compared with "/" on both sides, so "*\R1\OLD" and "*/R1/OLD" agree.
bool pathMatches(const QString& upperPath, const QString& pattern) {
    return Strings::Like(FileNameModule::ToSlashes(upperPath), FileNameModule::ToSlashes(pattern));
}

void letEventsRun() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

// The folder's identity on disk, so that one reached twice is entered once.
QString folderIdentity(const QString& path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // The canonical path is empty for a folder that can't be found; its own path then serves as
    // the identity.
    return canonical.isEmpty() ? FileNameModule::ToSlashes(path) : canonical;
}

} // namespace

bool CDirScanItem::IsFolder() const {
    return WinAPI::IsDirectoryAttr(FileAttributes);
}

QString CDirScanItem::RelativeParent(const QString& root) const {
    // Cuts by length without comparing, so root must be the item's own normalised root.
    // "/books/pics/a/" under "/books/" gives "pics/a/"; an entry directly in the root gives "".
    return Parent.mid(root.length(), kRelativeParentMax);
}

QString CDirScan::NormaliseRoot(const QString& root) {
    QString r = root.trimmed();
    // Paths are built by plain joining, so a root must end in a separator; either kind is
    // accepted.
    if (r.isEmpty() || !isSeparator(r.back())) r += QLatin1Char('/');
    return r;
}

void CDirScan::Scan(const QString& RootFolderList, const QString& FileIncludeSpecList,
                    const QString& FileExcludeSpecList, const QString& FolderIncludeSpecList,
                    const QString& FolderExcludeSpecList) {
    m_queue.clear();
    m_seenFolders.clear();
    m_entries.clear();
    m_keep.clear();
    m_next = 0;
    m_pendingFolderItem = false;
    // An empty root (a list ending in ";") would otherwise stand for the top of the disk.
    m_roots.clear();
    for (const QString& r : RootFolderList.split(QLatin1Char(';'))) {
        if (!r.trimmed().isEmpty()) m_roots.append(NormaliseRoot(r));
    }
    m_fileInclude = patternList(FileIncludeSpecList);
    m_fileExclude = patternList(FileExcludeSpecList);
    m_folderInclude = patternList(FolderIncludeSpecList);
    m_folderExclude = patternList(FolderExcludeSpecList);
}

// A folder comes out just before its own files, and a root is never reported itself. A root
// holding a.txt and a folder x with c.txt gives a.txt, x, c.txt. On false, item is left unchanged.
bool CDirScan::FileFound(CDirScanItem& item) {
    for (;;) {
        if (m_pendingFolderItem) {
            m_pendingFolderItem = false;
            item = m_folderItem;
            return true;
        }
        while (m_next < m_entries.size()) {
            const int i = m_next++;
            // Skips unwanted files and also sub-folders, which are reported later, when they are
            // entered from the queue.
            if (!m_keep[i]) continue;
            item = itemFor(m_entries[i]);
            return true;
        }
        if (!nextFolder()) return false;
    }
}

// Parent and Root come from the scan's current state, so this must be called while the entry's own
// folder is the current one.
CDirScanItem CDirScan::itemFor(const WinAPI::FileInfoRecord& entry) const {
    CDirScanItem item;
    item.Parent = m_currentFolder;
    item.Name = entry.Name;
    item.DateCreated = entry.Created;
    item.DateModified = entry.Modified;
    item.FileAttributes = entry.Attributes;
    item.FileLength = entry.Size;
    item.Root = m_currentRoot;
    return item;
}

bool CDirScan::nextFolder() {
    bool fromQueue = false;
    if (!m_queue.isEmpty()) {
        m_folderItem = m_queue.dequeue();
        m_currentRoot = m_folderItem.Root;
        m_currentFolder = m_folderItem.Parent + m_folderItem.Name + QLatin1Char('/');
        fromQueue = true;
    } else if (!m_roots.isEmpty()) {
        m_currentRoot = m_roots.takeFirst();
        m_currentFolder = m_currentRoot;
        m_seenFolders.insert(folderIdentity(m_currentFolder));
    } else {
        return false;
    }
    listCurrentFolder();
    // Only a queued folder has an item to report; a root has none.
    m_pendingFolderItem = fromQueue;
    return true;
}

void CDirScan::listCurrentFolder() {
    m_entries =
        WinAPI::ListDirectory(FileNameModule::ToSlashes(m_currentFolder) + QLatin1Char('*'));
    letEventsRun();
    // Ignores case, and names that differ only in case keep the order of the listing. Sub-folders
    // are queued in this order too.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const WinAPI::FileInfoRecord& a, const WinAPI::FileInfoRecord& b) {
                         return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0;
                     });
    letEventsRun();

    m_next = 0;
    m_keep = QVector<bool>(m_entries.size(), false);
    for (int i = 0; i < m_entries.size(); ++i) {
        const WinAPI::FileInfoRecord& e = m_entries[i];
        const QString fullPath = m_currentFolder + e.Name;
        if (!WinAPI::IsDirectoryAttr(e.Attributes)) {
            m_keep[i] = fileWanted(e.Name);
            continue;
        }
        // Folder links are not followed: a link back to an outer folder would never end.
        const QString fsPath = FileNameModule::ResolvePath(fullPath);
        if (QFileInfo(fsPath).isSymLink() || !folderWanted(e.Name, fullPath)) continue;
        const QString identity = folderIdentity(fsPath);
        if (m_seenFolders.contains(identity)) continue;
        // Marked when queued rather than when entered, so a second path to the same folder can't
        // queue it again in the meantime.
        m_seenFolders.insert(identity);
        m_queue.enqueue(itemFor(e));
    }
}

bool CDirScan::folderWanted(const QString& name, const QString& fullPath) const {
    const QString upperName = name.toUpper();
    const QString upperPath = fullPath.toUpper();
    const bool included =
        std::any_of(m_folderInclude.cbegin(), m_folderInclude.cend(), [&](const QString& p) {
            return Strings::Like(upperName, p) || pathMatches(upperPath, p);
        });
    if (!included) return false;
    const bool excluded =
        std::any_of(m_folderExclude.cbegin(), m_folderExclude.cend(), [&](const QString& p) {
            // An exclude pattern without a separator is tried on the name alone. Otherwise "*OLD*"
            // would rule out every folder below a root such as "/books/old/". Include patterns are
            // tried on both name and path.
            return Strings::Like(upperName, p) || (holdsSeparator(p) && pathMatches(upperPath, p));
        });
    return !excluded;
}

// Exclusion wins: with "*.jpg" included and "temp*" excluded, Temp1.jpg is left out. Only the name
// is tested, not the path.
bool CDirScan::fileWanted(const QString& name) const {
    const QString upperName = name.toUpper();
    return matchesAny(upperName, m_fileInclude) && !matchesAny(upperName, m_fileExclude);
}
