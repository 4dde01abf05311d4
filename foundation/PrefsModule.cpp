// The preferences file: loading and saving the preferences record key by key, the
// recent-book list, window positions, and the two passwords kept in the keyring.
#include "foundation/PrefsModule.h"

#include "foundation/CryptModule.h"
#include "foundation/FileNameModule.h"
#include "foundation/IniFile.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "uitext/LanguageOA.h"

#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <qt6keychain/keychain.h>

#include <cmath>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>

PrefsRecord gPrefs;
int DisplayMode = 3;
bool gQuickHelpAuto = false;

namespace {

// ------------------------------------------------------------ text conversions

// The text-to-boolean conversion of the file: "True"/"False" in any case, or a number
// (0 is False, any other number True). Anything else does not convert.
std::optional<bool> toBool(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
    bool ok = false;
    const double n = t.toDouble(&ok);
    if (!ok) return std::nullopt;
    return n != 0;
}

// Fractions are written with "." and read with either separator, so a file written
// under a comma locale reads back the same.
std::optional<double> toNumber(const QString& text) {
    QString t = text.trimmed();
    if (!t.contains(QLatin1Char('.'))) t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double n = t.toDouble(&ok);
    if (!ok || !std::isfinite(n)) return std::nullopt;
    return n;
}

// A whole number of the 16-bit range, rounded half to even.
std::optional<int> toInteger(const QString& text) {
    const std::optional<double> n = toNumber(text);
    if (!n) return std::nullopt;
    const double r = std::nearbyint(*n);
    if (r < std::numeric_limits<qint16>::min() || r > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return static_cast<int>(r);
}

std::optional<float> toSingle(const QString& text) {
    const std::optional<double> n = toNumber(text);
    if (!n || std::fabs(*n) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(*n);
}

QString boolText(bool b) {
    return b ? QStringLiteral("True") : QStringLiteral("False");
}
QString singleText(float f) {
    return QString::number(static_cast<double>(f), 'g', 7);
}

// --------------------------------------------------------------- the key table

using Field = std::variant<QString PrefsRecord::*, int PrefsRecord::*, bool PrefsRecord::*,
                           float PrefsRecord::*, QString*>;

enum class Kind { Plain, Secret, FontSize };

struct PrefKey {
    const char* section;
    const char* key;
    const char* defaultValue;
    Field field;
    Kind kind = Kind::Plain;
};

// In the order PrefsLoad reads them.
const PrefKey kKeys[] = {
    {"Prefs", "Language", "", &LanguageName},
    {"UserFont", "NAME", "Arial", &PrefsRecord::UserFontName},
    {"UserFont", "SIZE", "10", &PrefsRecord::UserFontSize, Kind::FontSize},
    {"Prefs", "ShowQuickHelp", "True", &PrefsRecord::ShowQuickHelp},
    {"Prefs", "ResumePage", "False", &PrefsRecord::ResumePage},
    {"Prefs", "AutoReopenBook", "False", &PrefsRecord::AutoReopenBook},
    {"Prefs", "BookToOpen", "False", &PrefsRecord::BookToOpen},
    {"Prefs", "Show Tips at Startup", "True", &PrefsRecord::ShowTipsAtStartup},
    {"Prefs", "SaveReminder", "True", &PrefsRecord::SaveReminder},
    {"Prefs", "SaveReminderTime", "15", &PrefsRecord::SaveReminderTime},
    {"Prefs", "BackupFolder", "", &PrefsRecord::BackupFolder},
    {"Prefs", "BackupFolderUnique", "False", &PrefsRecord::BackupFolderUnique},
    {"Prefs", "Password", "", &PrefsRecord::Password, Kind::Secret},
    {"Prefs", "TreeFraction", "0.33", &PrefsRecord::TreeFraction},
    {"Prefs", "ChartFraction", "0.33", &PrefsRecord::ChartFraction},
    {"Prefs", "MapperBuildDeepestBranch", "1", &PrefsRecord::MapperBuildDeepestBranch},
    {"Prefs", "MapperConslidateLinks", "0", &PrefsRecord::MapperConslidateLinks},
    {"Prefs", "MapperShortLinkNames", "1", &PrefsRecord::MapperShortLinkNames},
    {"OVX2HTML", "DIRECTORY", "~/webshare/weblessons", &PrefsRecord::HTMLDirectory},
    {"OVX2HTML", "ORVA5 DIRECTORY", "~/webshare/orva5lessons", &PrefsRecord::ORVA5Directory},
    {"OVX2HTML", "FLASH DIRECTORY", "~/webshare/flashlessons", &PrefsRecord::FlashDirectory},
    {"OVX2HTML", "BATCH DIRECTORY", "~/webshare/batchlessons", &PrefsRecord::BatchDirectory},
    {"OVX2HTML", "DEFAULT PAGE", "index.htm", &PrefsRecord::HTMLDefaultPage},
    {"OVX2HTML", "REPORT PAGE", "LessonText.html", &PrefsRecord::HTMLReportPage},
    {"Prefs", "DEBUGMENU", "False", &PrefsRecord::DebugMenu},
    {"Prefs", "MemHelperActive", "False", &PrefsRecord::MemHelperActive},
    {"Prefs", "MemHelperMinMB", "5", &PrefsRecord::MemHelperMinMB},
    {"Prefs", "MemHelperFreeMB", "10", &PrefsRecord::MemHelperFreeMB},
    {"Prefs", "MyORVAEmail", "", &PrefsRecord::MyORVAEmail},
    {"Prefs", "MyORVAPassword", "", &PrefsRecord::MyORVAPassword, Kind::Secret},
};

// The order PrefsSave writes them; "FlashPlayerMode" comes between the memory helper and
// the account.
const char* const kSaveOrder[] = {
    "Language",
    "NAME",
    "SIZE",
    "ShowQuickHelp",
    "ResumePage",
    "AutoReopenBook",
    "BookToOpen",
    "Show Tips at Startup",
    "SaveReminder",
    "SaveReminderTime",
    "DIRECTORY",
    "ORVA5 DIRECTORY",
    "FLASH DIRECTORY",
    "BATCH DIRECTORY",
    "DEFAULT PAGE",
    "REPORT PAGE",
    "TreeFraction",
    "ChartFraction",
    "MapperBuildDeepestBranch",
    "MapperConslidateLinks",
    "MapperShortLinkNames",
    "BackupFolder",
    "BackupFolderUnique",
    "Password",
    "DEBUGMENU",
    "MemHelperActive",
    "MemHelperMinMB",
    "MemHelperFreeMB",
    "FlashPlayerMode",
    "MyORVAEmail",
    "MyORVAPassword",
};

const PrefKey* findKey(const char* key) {
    for (const PrefKey& k : kKeys) {
        if (qstrcmp(k.key, key) == 0) return &k;
    }
    return nullptr;
}

QString section(const PrefKey& k) {
    return QString::fromLatin1(k.section);
}
QString keyName(const PrefKey& k) {
    return QString::fromLatin1(k.key);
}

// A default on the Windows drive (c:\webshare\weblessons) is kept in the home
// folder here.
QString defaultText(const PrefKey& k) {
    const QString d = QString::fromLatin1(k.defaultValue);
    if (d.startsWith(QLatin1String("~/"))) return QDir::homePath() + d.mid(1);
    return d;
}

// -------------------------------------------------------------- the passwords

const QString kKeyringService = QStringLiteral("ORVA Author");
constexpr int kKeyringTimeoutMs = 10000;

// Passwords of this run, so that a save and a later read agree when no keyring answers,
// and whether the keyring holds each.
struct Remembered {
    QString secret;
    bool inKeyring = false;
};

QHash<QString, Remembered>& runStore() {
    static QHash<QString, Remembered> store;
    return store;
}

std::optional<bool>& keyringSwitch() {
    static std::optional<bool> enabled;
    return enabled;
}

bool keyringEnabled() {
    if (!keyringSwitch()) keyringSwitch() = qEnvironmentVariableIntValue("ORVA_NO_KEYRING") == 0;
    return *keyringSwitch() && QCoreApplication::instance();
}

// Runs a keyring job and waits for it a bounded time; false on any failure.
bool runKeyringJob(QKeychain::Job* job, QString* readText = nullptr) {
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    QEventLoop loop;
    bool finished = false;
    bool ok = false;
    // The loop is the connection's context: a job that answers after the time limit
    // finds nobody listening.
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* j) {
        finished = true;
        ok = j->error() == QKeychain::NoError;
        if (ok && readText) {
            if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(j))
                *readText = read->textData();
        }
        loop.quit();
    });
    QTimer::singleShot(kKeyringTimeoutMs, &loop, &QEventLoop::quit);
    job->start();
    if (!finished) loop.exec(QEventLoop::ExcludeUserInputEvents);
    return finished && ok;
}

// Whether the keyring holds the password once this returns. A password the keyring
// already holds (or that it already refused in this run) is not handed to it again, so a
// save does not wait on the keyring for nothing.
bool storeSecret(const QString& key, const QString& secret) {
    const auto known = runStore().constFind(key);
    if (known != runStore().cend() && known->secret == secret) return known->inKeyring;
    bool accepted = false;
    if (keyringEnabled()) {
        auto* job = new QKeychain::WritePasswordJob(kKeyringService);
        job->setKey(key);
        job->setTextData(secret);
        accepted = runKeyringJob(job);
    }
    runStore().insert(key, {secret, accepted});
    return accepted;
}

void removeSecret(const QString& key) {
    const auto known = runStore().constFind(key);
    if (known != runStore().cend() && known->secret.isEmpty()) return;
    runStore().insert(key, {});
    if (!keyringEnabled()) return;
    auto* job = new QKeychain::DeletePasswordJob(kKeyringService);
    job->setKey(key);
    runKeyringJob(job);
}

// The password the keyring holds; nothing when it could not be asked.
std::optional<QString> readSecret(const QString& key) {
    if (!keyringEnabled()) return std::nullopt;
    auto* job = new QKeychain::ReadPasswordJob(kKeyringService);
    job->setKey(key);
    QString secret;
    if (!runKeyringJob(job, &secret)) return std::nullopt;
    runStore().insert(key, {secret, true});
    return secret;
}

// The keys whose marker this run found but whose keyring could not be read: the keyring
// may still hold the password, so a save keeps the marker while the password is unknown.
QSet<QString>& unreadMarkers() {
    static QSet<QString> keys;
    return keys;
}

// The file holds "" or the keyring marker; anything else is the scrambled form of an
// older file, which the next save replaces.
QString loadSecret(const QString& key, const QString& stored) {
    unreadMarkers().remove(key);
    if (stored.isEmpty()) return QString();
    if (stored == QLatin1String(PrefsModule::kKeyringMarker)) {
        const std::optional<QString> secret = readSecret(key);
        if (!secret) unreadMarkers().insert(key);
        return secret.value_or(QString());
    }
    return CryptModule::DecodeText(stored);
}

std::function<void()>& keyringRefusedHook() {
    static std::function<void()> hook;
    return hook;
}

// The author hears once a run that a keyring refused a password: it is kept for the run.
void tellKeptForThisRun() {
    static bool told = false;
    if (told || !keyringRefusedHook()) return;
    told = true;
    keyringRefusedHook()();
}

// The marker goes into the file only once the keyring holds the password: a marker
// without it would make the next start find no password where the author left one.
QString saveSecret(const QString& key, const QString& secret) {
    if (secret.isEmpty() && unreadMarkers().contains(key))
        return QString::fromLatin1(PrefsModule::kKeyringMarker);
    if (secret.isEmpty()) {
        removeSecret(key);
        return QString();
    }
    unreadMarkers().remove(key);
    if (storeSecret(key, secret)) return QString::fromLatin1(PrefsModule::kKeyringMarker);
    if (keyringEnabled()) tellKeptForThisRun();
    return QString();
}

// -------------------------------------------------------------- load and save

void loadKey(const PrefKey& k) {
    const QString fallback = defaultText(k);
    const QString stored = PrefsModule::GetPref(section(k), keyName(k), fallback);
    std::visit(
        [&](auto field) {
            using F = decltype(field);
            if constexpr (std::is_same_v<F, QString*>) {
                *field = stored;
            } else if constexpr (std::is_same_v<F, QString PrefsRecord::*>) {
                gPrefs.*field = k.kind == Kind::Secret ? loadSecret(keyName(k), stored) : stored;
            } else if constexpr (std::is_same_v<F, bool PrefsRecord::*>) {
                gPrefs.*field = toBool(stored).value_or(*toBool(fallback));
            } else if constexpr (std::is_same_v<F, int PrefsRecord::*>) {
                int n = toInteger(stored).value_or(*toInteger(fallback));
                if (k.kind == Kind::FontSize) n = std::max(8, n);
                gPrefs.*field = n;
            } else {
                gPrefs.*field = toSingle(stored).value_or(*toSingle(fallback));
            }
        },
        k.field);
}

QString keyText(const PrefKey& k) {
    return std::visit(
        [&](auto field) -> QString {
            using F = decltype(field);
            if constexpr (std::is_same_v<F, QString*>) {
                return *field;
            } else if constexpr (std::is_same_v<F, QString PrefsRecord::*>) {
                return k.kind == Kind::Secret ? saveSecret(keyName(k), gPrefs.*field)
                                              : gPrefs.*field;
            } else if constexpr (std::is_same_v<F, bool PrefsRecord::*>) {
                return boolText(gPrefs.*field);
            } else if constexpr (std::is_same_v<F, int PrefsRecord::*>) {
                return QString::number(gPrefs.*field);
            } else {
                return singleText(gPrefs.*field);
            }
        },
        k.field);
}

// ------------------------------------------------------------------- hooks

std::function<void()>& recentMenuHook() {
    static std::function<void()> hook;
    return hook;
}

std::function<void()>& tipsHook() {
    static std::function<void()> hook;
    return hook;
}

const QString kRecentSection = QStringLiteral("RECENT FILES");

QString recentKey(int slot) {
    return QStringLiteral("FILE") + QString::number(slot);
}

// path | title | page; a title may itself hold "|", so the page is the last field.
RecentFileRecord parseRecent(const QString& value) {
    const QStringList fields = value.split(QLatin1Char('|'));
    RecentFileRecord r;
    r.Path = fields.value(0);
    if (fields.size() >= 3) {
        r.Title = fields.mid(1, fields.size() - 2).join(QLatin1Char('|'));
        r.PageName = fields.last();
    } else {
        r.Title = fields.value(1);
    }
    return r;
}

// A setting that is not kept is told, once for a run of failed writes (closing the program
// writes dozens of them), and again after a write has succeeded meanwhile.
void tellPrefWrite(const QString& file, bool written, const QString& why) {
    static bool failureTold = false;
    if (written) {
        failureTold = false;
        return;
    }
    if (failureTold) return;
    failureTold = true;
    QString message = LanguageOA::Text(TextKey::FileSaveFailed);
    if (message.isEmpty()) message = QStringLiteral("Could not save {1}: {2}");
    WinAPI::ErrorBox(Strings::PrintF(message, QDir::toNativeSeparators(file), why));
}

// The recent-book list's saves: one thread at a time writes the newest list asked for, so
// an earlier list can never be written after a later one. What each write came to is told
// on the window's thread, in order.
class RecentSaver {
public:
    using Values = QVector<std::pair<QString, QString>>;

    // At the program's very end nothing is left to tell: only the write is waited for.
    ~RecentSaver() {
        if (m_thread.joinable()) m_thread.join();
    }

    void save(const QString& file, Values values) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending = Job{file, std::move(values)};
        if (m_running) return;
        if (m_thread.joinable()) m_thread.join(); // it has left its loop
        m_running = true;
        m_thread = std::thread([this] { run(); });
    }

    // Called on the window's thread only, as save is.
    void wait() {
        if (m_thread.joinable()) m_thread.join();
        tellResults();
    }

private:
    struct Job {
        QString file;
        Values values;
    };
    struct Result {
        QString file;
        bool written = false;
        QString why;
    };

    void run() {
        for (;;) {
            Job job;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (!m_pending) {
                    m_running = false;
                    return;
                }
                job = std::move(*m_pending);
                m_pending.reset();
            }
            Result result{job.file, false, QString()};
            result.written =
                IniFile::WriteValues(job.file, kRecentSection, job.values, &result.why);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_results.append(result);
            }
            if (QCoreApplication* app = QCoreApplication::instance())
                QMetaObject::invokeMethod(
                    app, [this] { tellResults(); }, Qt::QueuedConnection);
        }
    }

    void tellResults() {
        QVector<Result> results;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            results.swap(m_results);
        }
        for (const Result& r : results)
            tellPrefWrite(r.file, r.written, r.why);
    }

    std::mutex m_mutex;
    std::thread m_thread;
    bool m_running = false;
    std::optional<Job> m_pending;
    QVector<Result> m_results;
};

RecentSaver& recentSaver() {
    static RecentSaver saver;
    return saver;
}

QString formKey(const QWidget* form) {
    const QString name = form->objectName();
    return name.isEmpty() ? QString::fromLatin1(form->metaObject()->className()) : name;
}

} // namespace

namespace PrefsModule {

QString GetPref(const QString& section, const QString& key, const QString& defaultValue) {
    FinishRecentFileSaves();
    return WinAPI::ReadIni(FileNameModule::PrefsIniPath(), section, key, defaultValue);
}

void SetPref(const QString& section, const QString& key, const QString& value) {
    FinishRecentFileSaves();
    const QString file = FileNameModule::PrefsIniPath();
    QString why;
    const bool written = WinAPI::WriteIni(file, section, key, value, &why);
    tellPrefWrite(file, written, why);
}

void PrefsLoad() {
    const QString info = QStringLiteral("INFO");
    const QString version = QStringLiteral("VERSION");
    if (GetPref(info, version, QString()).isEmpty())
        SetPref(info, version, QDateTime::currentDateTime().toString(Qt::ISODate));

    for (const PrefKey& k : kKeys)
        loadKey(k);
    gQuickHelpAuto = gPrefs.ShowQuickHelp;

    // Every start is in "HTML (beta)", whatever mode the last run ended in.
    GetPref(QStringLiteral("Prefs"), QStringLiteral("FlashPlayerMode"), QStringLiteral("2"));
    DisplayMode = 3;

    gPrefs.AutoPublishMode =
        GetPref(QStringLiteral("Prefs"), QStringLiteral("AutoPublishMode"), QString());
    gPrefs.AutoPublishViewer =
        GetPref(QStringLiteral("Prefs"), QStringLiteral("AutoPublishViewer"), QString());
}

void PrefsSave() {
    for (const char* key : kSaveOrder) {
        if (qstrcmp(key, "FlashPlayerMode") == 0) {
            SetPref(QStringLiteral("Prefs"), QString::fromLatin1(key),
                    QString::number(DisplayMode));
            continue;
        }
        const PrefKey* k = findKey(key);
        if (k) SetPref(section(*k), keyName(*k), keyText(*k));
    }
}

void LoadRecentFiles() {
    gPrefs.RecentFiles.fill(RecentFileRecord());
    int next = 0;
    for (int slot = 1; slot <= kRecentFileSlots; ++slot) {
        const RecentFileRecord r = parseRecent(GetPref(kRecentSection, recentKey(slot), QString()));
        if (r.Path.isEmpty() || !QFileInfo(r.Path).isFile()) continue;
        const bool repeated =
            std::any_of(gPrefs.RecentFiles.cbegin(), gPrefs.RecentFiles.cbegin() + next,
                        [&](const RecentFileRecord& taken) { return taken.Path == r.Path; });
        if (repeated) continue;
        gPrefs.RecentFiles[next++] = r;
    }
    UpdateRecentFilesMenu();
}

void AddRecentFile(const QString& path, const QString& title, const QString& page) {
    if (path.isEmpty()) return;
    auto& recent = gPrefs.RecentFiles;
    for (int i = 0; i < kRecentFileSlots; ++i) {
        if (recent[i].Path != path) continue;
        for (int j = i; j < kRecentFileSlots - 1; ++j)
            recent[j] = recent[j + 1];
        recent[kRecentFileSlots - 1] = RecentFileRecord();
        break;
    }
    for (int j = kRecentFileSlots - 1; j > 0; --j)
        recent[j] = recent[j - 1];
    recent[0] = RecentFileRecord{path, title, page.isEmpty() ? QStringLiteral("Contents") : page};
    SaveRecentFiles();
    UpdateRecentFilesMenu();
}

void SaveRecentFiles() {
    QVector<std::pair<QString, QString>> values;
    for (int slot = 1; slot <= kRecentFileSlots; ++slot) {
        const RecentFileRecord& r = gPrefs.RecentFiles[slot - 1];
        values.append(
            {recentKey(slot), r.Path + QLatin1Char('|') + r.Title + QLatin1Char('|') + r.PageName});
    }
    recentSaver().save(FileNameModule::PrefsIniPath(), std::move(values));
}

void FinishRecentFileSaves() {
    recentSaver().wait();
}

QVector<RecentMenuItem> RecentFilesMenuItems(const QString& openBookPath) {
    QVector<RecentMenuItem> items;
    for (const RecentFileRecord& r : gPrefs.RecentFiles) {
        if (r.Path.isEmpty()) break;
        items.append(
            {Strings::EscapeAmpersands(r.Title + QStringLiteral(" (") + r.Path + QLatin1Char(')')),
             r.Path, r.Path == openBookPath});
    }
    return items;
}

void SetRecentFilesMenuHook(std::function<void()> rebuild) {
    recentMenuHook() = std::move(rebuild);
}

void UpdateRecentFilesMenu() {
    if (recentMenuHook()) recentMenuHook()();
}

void SaveFormPosition(QWidget* form) {
    if (!form) return;
    const QString key = formKey(form);
    int state = 0;
    if (form->isMinimized())
        state = 1;
    else if (form->isMaximized())
        state = 2;
    // A minimized or maximized window keeps its last normal placement.
    if (state == 0) SetPref(QStringLiteral("Form Position"), key, WinAPI::FormPlacement(form));
    SetPref(QStringLiteral("Form Window State"), key, QString::number(state));
}

void RestoreFormPosition(QWidget* form, const QString& defaultPlacement) {
    if (!form) return;
    const QString key = formKey(form);
    const QString fallback =
        defaultPlacement.isEmpty() ? WinAPI::FormPlacement(form) : defaultPlacement;
    WinAPI::RestoreFormPlacement(form, GetPref(QStringLiteral("Form Position"), key, fallback));
    const int state =
        toInteger(GetPref(QStringLiteral("Form Window State"), key, QStringLiteral("0")))
            .value_or(0);
    Qt::WindowStates states = form->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (state == 1)
        states |= Qt::WindowMinimized;
    else if (state == 2)
        states |= Qt::WindowMaximized;
    form->setWindowState(states);
}

void MaybeShowTips(bool atStartup, bool force) {
    const bool due = force || (atStartup && gPrefs.ShowTipsAtStartup && !gPrefs.TipsShown);
    if (due && tipsHook()) tipsHook()();
}

void SetKeyringRefusedHook(std::function<void()> tell) {
    keyringRefusedHook() = std::move(tell);
}

void SetTipsWindowHook(std::function<void()> showTipsModal) {
    tipsHook() = std::move(showTipsModal);
}

void SetKeyringEnabled(bool enabled) {
    keyringSwitch() = enabled;
}

} // namespace PrefsModule
