// Where the program lives: the program folder, the data folder OADATA beside
// it, the preferences file, and the one resolver that finds files ignoring case.
#pragma once

#include <QString>
#include <QStringList>

namespace FileNameModule {

// Stores the program folder with "/" separators and without a trailing separator.
// The data folder is then looked for in it again.
void SetAppPath(const QString& path);
QString AppPath();
// The folder that holds the data folder: the program folder unless "-apppath" named
// another. It chooses where the data folder is found, nothing else: the settings and the
// books folder stay with the program folder.
void SetDataPath(const QString& path);
QString DataPath();
// Makes the first candidate folder that holds the data folder (found ignoring case) the
// data path, else the program folder; returns it. Candidates come from "-apppath".
QString SettleDataPath(const QStringList& candidates);
bool HoldsDataFolder(const QString& folder);

// The data folder, ending in "/": its real spelling on disk when one exists.
QString DataFolder();
QString IconFolder();
QString HelpFolder();
// A file or folder inside the data folder, found ignoring case
// ("templates/page.htm"); the path as given when nothing matches.
QString DataFile(const QString& relative);

// The folder that holds the preferences file and the lists kept beside it: the
// program folder, or the per-user configuration folder when the program folder
// cannot be written.
QString SettingsFolder();
QString PrefsIniPath();
// The user's own configuration folder for the program (made when missing).
QString UserConfigFolder();
QString IniFilePath();

// Turns "\" into "/". A stored reference is otherwise kept as written.
QString ToSlashes(const QString& path);
// The path on disk that matches path ignoring case, component by component,
// when the exact one does not exist (books are made on Windows). The exact
// spelling wins; the path (with "/") is returned unchanged when nothing matches.
QString ResolvePath(const QString& path);

// A task that fills one folder with many files (an export) pins it for its run: the folder
// is listed once, and each file the program writes into it afterwards joins that listing,
// so finding a name there ignoring case costs no listing per file. The folder is let go
// when its last pin goes.
class PinnedFolder {
public:
    explicit PinnedFolder(const QString& folder);
    ~PinnedFolder();
    PinnedFolder(const PinnedFolder&) = delete;
    PinnedFolder& operator=(const PinnedFolder&) = delete;

private:
    QString m_key;
};

// The file at path exists now (written, or renamed to this spelling): a pinned listing of
// its folder learns its name.
void NoteFileWritten(const QString& path);
// True when path lies in a pinned folder whose listing holds its name in no spelling: the
// file is not there, and no look at the disk is needed to know it.
bool IsKnownAbsent(const QString& path);

} // namespace FileNameModule
