// The author's settings (OAPREF.INI): the preferences record, the recent books, window
// positions and plain key access to the file for every other part of the program.
#pragma once

#include <QString>
#include <QVector>
#include <array>
#include <functional>

class QWidget;

struct RecentFileRecord {
    QString Path;     // the book file
    QString Title;    // the book's title
    QString PageName; // the page to resume at
};

struct PrefsRecord {
    QString UserFontName;
    int UserFontSize = 0;
    bool SaveReminder = false;
    int SaveReminderTime = 0; // minutes
    QString Password;         // the remembered author password; kept in the keyring
    QString BackupFolder;
    bool BackupFolderUnique = false;
    bool ShowQuickHelp = false;
    bool ResumePage = false;
    bool AutoReopenBook = false;
    bool BookToOpen = false;
    bool ShowTipsAtStartup = false;
    bool TipsShown = false; // not stored: the tips window has been shown in this run
    float TreeFraction = 0;
    float ChartFraction = 0;
    bool MapperConslidateLinks = false;
    bool MapperShortLinkNames = false;
    bool MapperBuildDeepestBranch = false;
    // Not stored: the lesson map sets and reads these during one run.
    QString MapperFontName;
    int MapperFontSize = 0;
    bool MapperShowGrid = false;
    bool MapperShowBalloons = false;
    bool MapperShowAllLinks = false;
    bool MapperDragBelow = false;
    // Each web export has its own root folder, so that one never writes into another's
    // lesson: the HTML wizard, the ORVA5 (jQuery) wizard, the Flash wizard, the batch.
    QString HTMLDirectory;
    QString ORVA5Directory;
    QString FlashDirectory;
    QString BatchDirectory;
    QString HTMLDefaultPage;
    QString HTMLReportPage;
    // Slots 1 to 8: slot i is RecentFiles[i - 1].
    std::array<RecentFileRecord, 8> RecentFiles;
    bool DebugMenu = false;
    bool MemHelperActive = false;
    int MemHelperMinMB = 0;
    int MemHelperFreeMB = 0;
    QString MyORVAEmail;
    QString MyORVAPassword; // kept in the keyring
    // Read at start, never written.
    QString AutoPublishMode;
    QString AutoPublishViewer;
};

extern PrefsRecord gPrefs;
// Set by PrefsLoad. LanguageName belongs to the language selection (defined there);
// DisplayMode and gQuickHelpAuto are defined with the preferences until the main window
// and the quick help exist.
extern QString LanguageName;
extern int DisplayMode; // 0 "Original", 2 "Flash", 3 "HTML (beta)"
extern bool gQuickHelpAuto;

namespace PrefsModule {

constexpr int kRecentFileSlots = 8;

QString GetPref(const QString& section, const QString& key, const QString& defaultValue);
void SetPref(const QString& section, const QString& key, const QString& value);

// Fills gPrefs, LanguageName and DisplayMode from the file; a value that does not
// convert to its field's type takes that field's default.
void PrefsLoad();
void PrefsSave();

void LoadRecentFiles();
void AddRecentFile(const QString& path, const QString& title, const QString& page);
// Writes the list on a thread of its own, so that opening a book does not wait for the
// disk; saves are written in the order they were asked for, and a failure is told on the
// window's thread as a failed SetPref is. Every other GetPref and SetPref waits for the
// list's save first, so that the file reads as it was last asked to be.
void SaveRecentFiles();
// Waits until the list's saves are on disk (the program's end).
void FinishRecentFileSaves();
void UpdateRecentFilesMenu();

// One recent-book item of the File menu.
struct RecentMenuItem {
    QString Caption; // ampersands doubled
    QString Path;
    bool Checked = false;
};
// The items for the filled slots from slot 1 on; checked when the path is the open book's.
QVector<RecentMenuItem> RecentFilesMenuItems(const QString& openBookPath);
// How UpdateRecentFilesMenu reaches the main window's recent-book items; installed by the
// main window, which rebuilds them from RecentFilesMenuItems. Nothing happens until then.
void SetRecentFilesMenuHook(std::function<void()> rebuild);

// The window's key is its objectName (its class name when that is empty).
void SaveFormPosition(QWidget* form);
// An empty placement stands for the window's current one.
void RestoreFormPosition(QWidget* form, const QString& defaultPlacement = QString());

// Shows the tips window when force is set, or at start-up when tips are on and have not
// been shown yet. The help system installs the window; nothing is shown until then.
void MaybeShowTips(bool atStartup, bool force);
void SetTipsWindowHook(std::function<void()> showTipsModal);
// Tells the author that the keyring refused a password, which is then remembered until the
// program closes; asked once a run at most. The shell installs it at start-up.
void SetKeyringRefusedHook(std::function<void()> tell);

// Where the two remembered passwords are kept. With the keyring off (tests, machines
// without a keyring service) they live for this run only; the file never holds them.
// The environment variable ORVA_NO_KEYRING=1 switches the keyring off too.
void SetKeyringEnabled(bool enabled);
// The text the file holds in place of a password kept in the keyring.
inline constexpr const char* kKeyringMarker = "{keyring}";

} // namespace PrefsModule
