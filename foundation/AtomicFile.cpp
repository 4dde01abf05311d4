// Atomic, durable file writes: a temporary file beside the target, written with checked
// system calls (no buffer that could fail later unseen), synced, then renamed over it.
#include "foundation/AtomicFile.h"

#include "foundation/FileNameModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AtomicFile {

namespace {

// Replaces files through a Writer: the constructor finds the real target, open makes a hidden
// temporary file beside it, append fills that, and commit renames it into place. Write and Copy
// wrap this sequence. A Writer keeps its first error, and commit then refuses to replace the
// target. With a Batch open on the thread, commit only closes the file and hands both names to the
// batch, whose own commit syncs and renames in place order. Threads share a batch's lists under
// its mutex, while the open batch and the current place are kept per thread.
QString systemReason(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

// The file a write really replaces: a link is followed, so the link itself stays.
QString realTarget(const QString& path) {
    if (FileNameModule::IsKnownAbsent(path)) return path;
    const QFileInfo info(path);
    if (info.isSymLink()) {
        // The canonical path follows a whole chain of links but is empty when the chain ends at
        // nothing. The link's own target is then used, so the write creates the file the link
        // points to.
        const QString resolved = info.canonicalFilePath();
        if (!resolved.isEmpty()) return resolved;
        return info.symLinkTarget();
    }
    return path;
}

// The folder a file of the batch lies in.
QString folderOf(const QString& path) {
    const qsizetype cut = path.lastIndexOf(QLatin1Char('/'));
    // "/books/a.html" gives "/books". A relative path, or a file directly under "/" where cut is
    // 0, goes through QFileInfo instead.
    if (cut > 0 && path.startsWith(QLatin1Char('/'))) return path.left(cut);
    return QFileInfo(path).absolutePath();
}

// A new name is an entry of its folder, which syncing the file itself does not cover. This runs
// after the rename, so a failure is not reported: the target has already been replaced.
void syncFolder(const QString& folder) {
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (dir < 0) return;
    ::fsync(dir); // the data is safe already; this only makes the new name durable
    ::close(dir);
}

} // namespace

// Links are resolved once, here, so the temporary file lies beside the real file and the rename
// stays within one folder.
Writer::Writer(const QString& path) : target_(realTarget(path)) {}

Writer::~Writer() {
    cancel();
}

// Keeps the first reason, since later errors usually follow from it, and returns false so that
// callers can return its result directly. The open batch is told as well, which is how writeFailed
// learns of a failure whose caller ignored the result.
bool Writer::fail(const QString& why) {
    if (error_.isEmpty()) error_ = why;
    if (Batch* batch = Batch::current()) batch->noteFailure();
    return false;
}

bool Writer::open() {
    error_.clear();
    if (target_.isEmpty()) return fail(QStringLiteral("No file name"));
    struct stat st {};
    existing_ = -1;
    if (!FileNameModule::IsKnownAbsent(target_) &&
        ::stat(QFile::encodeName(target_).constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return fail(systemReason(EISDIR));
        // The old file's bits serve twice: existing_ reports them to the caller, and permissions_
        // is applied to the temporary file, because the rename brings in a new file with its own
        // mode.
        existing_ = permissions_ = int(st.st_mode & 07777);
    }
    const QFileInfo info(target_);
    const QString folder = info.absolutePath();
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The writer's process id in the name tells a later writer whether a temporary
        // file left behind still has a writer.
        const QString name =
            QStringLiteral("%1/.%2.%3-%4.tmp")
                .arg(folder, info.fileName())
                .arg(qint64(::getpid()))
                .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        // O_EXCL refuses a name that already exists, so another writer's temporary file is never
        // opened. Only that refusal leads to another random name, up to 100 tries; any other
        // error, such as a missing folder, ends the loop at once.
        fd_ = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                     0666);
        if (fd_ >= 0) {
            temp_ = name;
            written_ = handedOn_ = 0;
            // The mode given to open is cut down by the process's umask; fchmod is not, so the old
            // bits are restored exactly. A new file keeps the umask's result.
            if (permissions_ >= 0) ::fchmod(fd_, mode_t(permissions_));
            return true;
        }
        if (errno != EEXIST) return fail(systemReason(errno));
    }
    return fail(systemReason(EEXIST));
}

// One write call may take only part of the data, so the loop moves on by what was taken until
// nothing is left. A size of 0 succeeds without writing. After a failure, later calls return false
// without touching the file.
bool Writer::append(const char* data, qint64 size) {
    if (fd_ < 0) return fail(QStringLiteral("File not open"));
    if (!error_.isEmpty()) return false;
    while (size > 0) {
        const ssize_t done = ::write(fd_, data, size_t(size));
        if (done < 0) {
            if (errno == EINTR) continue;
            return fail(systemReason(errno));
        }
        // A write that takes nothing sets no error and would repeat forever, so it is reported as
        // an I/O error.
        if (done == 0) return fail(systemReason(EIO));
        data += done;
        size -= done;
        written_ += done;
    }
    startWriteBack();
    return true;
}

// A large file is handed to the disk as it grows, so the sync at the end waits only for its
// last part: the disk writes while the caller makes the rest. Any failure shows at the sync.
void Writer::startWriteBack() {
#if defined(__linux__)
    constexpr qint64 step = 1 << 20;
    // The step is 1 MiB. With appends of 600,000 bytes, the first is below it; after the second,
    // 1,200,000 bytes are waiting and all of them are handed on, so handedOn_ becomes 1,200,000.
    if (written_ - handedOn_ < step) return;
    ::sync_file_range(fd_, handedOn_, written_ - handedOn_, SYNC_FILE_RANGE_WRITE);
    handedOn_ = written_;
#endif
}

bool Writer::commit() {
    if (fd_ < 0) return fail(error_.isEmpty() ? QStringLiteral("File not open") : error_);
    bool ok = error_.isEmpty();
    if (Batch* batch = Batch::current()) {
        // In a batch the file is closed without a sync, so a large export doesn't hold a
        // descriptor for every file. From here the batch owns the temporary file, and temp_ is
        // cleared so that the destructor won't delete it.
        if (::close(fd_) != 0 && ok) ok = fail(systemReason(errno));
        fd_ = -1;
        if (ok) {
            batch->add(temp_, target_);
            FileNameModule::NoteFileWritten(target_);
        } else
            ::unlink(QFile::encodeName(temp_).constData());
        temp_.clear();
        return ok;
    }
    // The order matters: the data must be on disk before the rename, or a power cut could leave
    // the new name on an incomplete file. Close is checked too, as some file systems report write
    // errors only there.
    if (ok && ::fsync(fd_) != 0) ok = fail(systemReason(errno));
    if (::close(fd_) != 0 && ok) ok = fail(systemReason(errno));
    fd_ = -1;
    if (ok &&
        ::rename(QFile::encodeName(temp_).constData(), QFile::encodeName(target_).constData()) != 0)
        ok = fail(systemReason(errno));
    if (!ok) {
        ::unlink(QFile::encodeName(temp_).constData());
        temp_.clear();
        return false;
    }
    temp_.clear();
    syncFolder(QFileInfo(target_).absolutePath());
    FileNameModule::NoteFileWritten(target_);
    return true;
}

// Before open only the value is stored, and open overwrites it with the old file's bits when the
// target exists.
void Writer::setPermissions(int mode) {
    permissions_ = mode;
    if (fd_ >= 0) ::fchmod(fd_, mode_t(mode));
}

void Writer::setModifiedTime(const QDateTime& when) {
    if (fd_ < 0 || !when.isValid()) return;
    const qint64 ms = when.toMSecsSinceEpoch();
    timespec times[2];
    // UTIME_OMIT leaves the access time as it is; only the second entry, the modification time, is
    // set.
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time_t(ms / 1000);
    times[1].tv_nsec = long(ms % 1000) * 1000000L;
    // Times before 1970 leave a negative remainder, which futimens does not accept. For -1500 ms
    // the division gives -1 s and -500,000,000 ns; borrowing a second makes it -2 s and
    // +500,000,000 ns, the same moment.
    if (times[1].tv_nsec < 0) {
        times[1].tv_sec -= 1;
        times[1].tv_nsec += 1000000000L;
    }
    ::futimens(fd_, times);
}

// Does nothing after a commit, which has already reset fd_ and temp_, so the destructor can call
// it in every case.
void Writer::cancel() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.isEmpty()) {
        ::unlink(QFile::encodeName(temp_).constData());
        temp_.clear();
    }
}

// Matches the names that open builds: for "a.txt" that is ".a.txt.4711-00c0ffee.tmp", with the
// process id optional. The target's name is escaped so that its dots match only dots.
int RemoveStaleTemporaries(const QString& path, int idleSeconds) {
    const QFileInfo target(realTarget(path));
    QDir folder(target.absolutePath());
    // Earlier temporary names carried no process id.
    const QRegularExpression ours(QStringLiteral("^\\.%1\\.(?:(\\d+)-)?[0-9a-f]{8}\\.tmp$")
                                      .arg(QRegularExpression::escape(target.fileName())));
    const QDateTime idleSince = QDateTime::currentDateTime().addSecs(-idleSeconds);
    int removed = 0;
    const QFileInfoList entries =
        folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        const QRegularExpressionMatch match = ours.match(entry.fileName());
        if (!match.hasMatch()) continue;
        bool writerGone = false;
        if (match.hasCaptured(1)) {
            bool ok = false;
            const qint64 pid = match.captured(1).toLongLong(&ok);
            // Signal 0 delivers nothing and only checks that the process exists. ESRCH alone
            // proves it gone; a refusal for lack of rights means it is still running. The range
            // check keeps a huge number from being cut down to some other process's id.
            writerGone = ok && pid > 0 && pid <= std::numeric_limits<pid_t>::max() &&
                         ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
        }
        // A live writer keeps its file growing; one that has not changed it for a while is
        // gone even when its process id now belongs to another program.
        if (!writerGone && entry.lastModified() > idleSince) continue;
        if (::unlink(QFile::encodeName(entry.absoluteFilePath()).constData()) == 0) ++removed;
    }
    return removed;
}

bool Write(const QString& path, const QByteArray& bytes, QString* error) {
    Writer writer(path);
    const bool ok = writer.open() && writer.append(bytes) && writer.commit();
    if (error) *error = ok ? QString() : writer.errorString();
    return ok;
}

bool Copy(const QString& from, const QString& to, QString* error, bool keepModifiedTime) {
    auto failed = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return failed(systemReason(errno));
    struct stat st {};
    const bool known = ::fstat(in, &st) == 0;
    // Every early return below leaves the writer uncommitted, so its destructor removes the
    // partial copy.
    Writer writer(to);
    if (!writer.open()) {
        ::close(in);
        return failed(writer.errorString());
    }
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ::read(in, chunk.data(), size_t(chunk.size()));
        if (got < 0) {
            if (errno == EINTR) continue;
            const QString why = systemReason(errno);
            ::close(in);
            return failed(why);
        }
        if (got == 0) break;
        if (!writer.append(chunk.constData(), got)) {
            ::close(in);
            return failed(writer.errorString());
        }
    }
    ::close(in);
    // Replaces the bits that open took from the old target. The time is set after the last append,
    // because each write would move it to the present.
    if (known) writer.setPermissions(int(st.st_mode & 07777));
    if (known && keepModifiedTime)
        writer.setModifiedTime(QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 +
                                                              st.st_mtim.tv_nsec / 1000000));
    if (!writer.commit()) return failed(writer.errorString());
    if (error) error->clear();
    return true;
}

// ---- Batch ----

namespace {
// Points to a batch that owns its files, never to one that joined: a joining batch leaves it
// alone, and a Place goes through m_owner.
thread_local Batch* openBatch = nullptr;
// The place a Place gave this thread's files; -1 for the next place of the batch.
thread_local qint64 threadPlace = -1;
} // namespace

Batch::Batch() : m_owner(openBatch ? openBatch : this) {
    if (openBatch) {
        m_joined = true;
        return;
    }
    openBatch = this;
}

// A joined batch leaves its files with the owner. For the owner, drop deletes whatever was not
// committed; after a commit the list is already empty.
Batch::~Batch() {
    if (m_joined) return;
    drop();
    openBatch = nullptr;
}

Batch* Batch::Open() {
    return openBatch;
}

Batch* Batch::current() {
    return openBatch;
}

int Batch::pending() const {
    const Batch* batch = m_owner;
    const std::lock_guard<std::mutex> locked(batch->m_lock);
    return int(batch->m_files.size());
}

bool Batch::writeFailed() const {
    const Batch* batch = m_owner;
    const std::lock_guard<std::mutex> locked(batch->m_lock);
    return !batch->m_failures.isEmpty();
}

bool Batch::OpenFailed() {
    return openBatch && openBatch->writeFailed();
}

// With m_nextPlace at 5, a count of 3 returns 5 and moves the counter to 8, so places 5 to 7
// belong to the caller. A negative count reserves nothing.
qint64 Batch::reservePlaces(qint64 count) {
    Batch* batch = m_owner;
    const std::lock_guard<std::mutex> locked(batch->m_lock);
    const qint64 first = batch->m_nextPlace;
    batch->m_nextPlace += std::max<qint64>(count, 0);
    return first;
}

void Batch::dropPlaces(qint64 first, qint64 count) {
    Batch* batch = m_owner;
    const auto dropped = [&](qint64 place) { return place >= first && place < first + count; };
    const std::lock_guard<std::mutex> locked(batch->m_lock);
    batch->m_files.removeIf([&](const File& file) {
        if (!dropped(file.place)) return false;
        ::unlink(QFile::encodeName(file.temp).constData());
        return true;
    });
    batch->m_failures.removeIf(dropped);
}

// Saves the thread's batch and place for the destructor to restore, so Places may nest but must
// end in reverse order, on the thread that made them.
Batch::Place::Place(Batch* batch, qint64 place) {
    if (!batch) return;
    m_set = true;
    m_outerBatch = openBatch;
    m_outerPlace = threadPlace;
    openBatch = batch->m_owner;
    threadPlace = place;
}

Batch::Place::~Place() {
    if (!m_set) return;
    openBatch = m_outerBatch;
    threadPlace = m_outerPlace;
}

void Batch::add(const QString& temp, const QString& target) {
    const std::lock_guard<std::mutex> locked(m_lock);
    // Inside a Place, every file gets that same place; outside one, each file takes the next free
    // number.
    m_files.append({temp, target, threadPlace >= 0 ? threadPlace : m_nextPlace++});
}

void Batch::noteFailure() {
    const std::lock_guard<std::mutex> locked(m_lock);
    m_failures.append(threadPlace >= 0 ? threadPlace : m_nextPlace++);
}

void Batch::drop() {
    const std::lock_guard<std::mutex> locked(m_lock);
    for (const File& file : std::as_const(m_files))
        ::unlink(QFile::encodeName(file.temp).constData());
    m_files.clear();
}

bool Batch::commit(QStringList* failed, QString* error) {
    if (failed) failed->clear();
    if (error) error->clear();
    if (m_joined) return true; // the open batch commits them
    QVector<File> files;
    {
        const std::lock_guard<std::mutex> locked(m_lock);
        // Taking the list out under the lock keeps the slow disk work below from blocking threads
        // that call add or pending.
        files.swap(m_files);
    }
    // If places 1 and 2 were reserved and the file at 2 arrived first, 1 still goes first. Files
    // at the same place keep their order of arrival, so the last one written to a target wins.
    std::stable_sort(files.begin(), files.end(),
                     [](const File& a, const File& b) { return a.place < b.place; });
    QString firstReason;
    auto note = [&](const QString& target, const QString& why) {
        if (failed) failed->append(target);
        if (firstReason.isEmpty()) firstReason = why;
    };
    // One sync for each file system the files are on: the data of every file of the batch
    // is on disk before any of them replaces its target. A folder's files share its file
    // system, so only the first file of each folder is asked for its own.
    QVector<dev_t> synced;
    QSet<QString> asked;
    bool syncFailed = false;
    for (const File& file : std::as_const(files)) {
        const QString folder = folderOf(file.temp);
        if (asked.contains(folder)) continue;
        asked.insert(folder);
        struct stat st {};
        if (::stat(QFile::encodeName(file.temp).constData(), &st) != 0) continue;
        if (synced.contains(st.st_dev)) continue;
        synced.append(st.st_dev);
        const int fd = ::open(QFile::encodeName(file.temp).constData(), O_RDONLY | O_CLOEXEC);
        // syncfs flushes the whole file system holding the descriptor, so one file stands for all
        // the batch's files there.
        if (fd < 0 || ::syncfs(fd) != 0) {
            firstReason = systemReason(errno);
            syncFailed = true;
        }
        if (fd >= 0) ::close(fd);
        if (syncFailed) break;
    }
    // Without a successful sync no target is replaced: every file is listed as failed and its
    // temporary file deleted.
    if (syncFailed) {
        for (const File& file : std::as_const(files)) {
            if (failed) failed->append(file.target);
            ::unlink(QFile::encodeName(file.temp).constData());
        }
        if (error) *error = firstReason;
        return false;
    }
    QStringList folders;
    for (const File& file : std::as_const(files)) {
        if (::rename(QFile::encodeName(file.temp).constData(),
                     QFile::encodeName(file.target).constData()) != 0) {
            note(file.target, systemReason(errno));
            ::unlink(QFile::encodeName(file.temp).constData());
            continue;
        }
        const QString folder = folderOf(file.target);
        // Skips repeats in a row; removeDuplicates then handles a return to an earlier folder, as
        // in A, B, A.
        if (folders.isEmpty() || folders.last() != folder) folders.append(folder);
    }
    folders.removeDuplicates();
    for (const QString& folder : std::as_const(folders))
        syncFolder(folder);
    if (error) *error = firstReason;
    return firstReason.isEmpty();
}

} // namespace AtomicFile
