// The folder walk of the cross-book tools and of the data-folder file lists: breadth-first
// over one or more roots, each folder sorted by name, filtered by wildcard lists.
#pragma once

#include "foundation/WinAPI.h"

#include <QDateTime>
#include <QQueue>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

// One file or folder found by the walk.
class CDirScanItem {
public:
    QString Parent; // the folder that holds it, ending in a separator
    QString Name;
    QDateTime DateCreated;
    QDateTime DateModified;
    int FileAttributes = 0;
    qint64 FileLength = 0;
    QString Root; // the root folder of the walk it was found under, normalised

    bool IsFolder() const;
    // Parent without as many leading characters as root has (at most 9999 characters).
    QString RelativeParent(const QString& root) const;
};

class CDirScan {
public:
    // Lists are ";"-separated; patterns are those of the like-operator and are compared
    // with upper-cased names. An empty file include list yields no files; an empty folder
    // include list enters no sub-folder. Folder links are never entered.
    void Scan(const QString& RootFolderList, const QString& FileIncludeSpecList,
              const QString& FileExcludeSpecList, const QString& FolderIncludeSpecList,
              const QString& FolderExcludeSpecList);
    // The next result; false once every root has been walked. Lets pending window
    // events run twice for each folder it lists.
    bool FileFound(CDirScanItem& item);

    // Trimmed, with a separator appended; a bare drive "C:" becomes "C:/".
    static QString NormaliseRoot(const QString& root);

private:
    bool nextFolder();
    void listCurrentFolder();
    bool folderWanted(const QString& name, const QString& fullPath) const;
    bool fileWanted(const QString& name) const;
    CDirScanItem itemFor(const WinAPI::FileInfoRecord& entry) const;

    QStringList m_roots;
    QString m_currentRoot;
    QString m_currentFolder;
    QStringList m_fileInclude, m_fileExclude, m_folderInclude, m_folderExclude;
    QVector<WinAPI::FileInfoRecord> m_entries;
    QVector<bool> m_keep;
    int m_next = 0;
    QQueue<CDirScanItem> m_queue;
    QSet<QString> m_seenFolders;
    bool m_pendingFolderItem = false;
    CDirScanItem m_folderItem;
};
