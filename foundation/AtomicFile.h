// The one way the program writes a file: every byte goes to a temporary file beside the
// target, is checked and synced to disk, and only then replaces the target by a rename.
// On any failure the old file stays whole, the temporary file is gone, and the caller is
// told the system's reason ("No space left on device").
//
// A task that writes many files (an export) opens a Batch: its files are written and closed
// as they come, then synced to disk together and only after that renamed into place, so the
// task waits for the disk once rather than once a file, and no file is replaced by one that
// is not on disk yet.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include <mutex>

namespace AtomicFile {

// Writes bytes as the whole new content of path. An existing target keeps its permission
// bits. False on failure, with the reason in *error (when given).
bool Write(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Copies the file from as the whole new content of to, in the same way. The copy keeps
// the source's permission bits, and with keepModifiedTime its modification time too.
bool Copy(const QString& from, const QString& to, QString* error = nullptr,
          bool keepModifiedTime = false);

// Removes the temporary files that writes of path left behind when they were killed: those
// whose writing process is gone, and those unchanged for idleSeconds. Temporary files of
// other targets in the folder are left alone. Returns how many were removed.
int RemoveStaleTemporaries(const QString& path, int idleSeconds = 60);

// A write built up piece by piece: open, append, then commit (or let it go out of scope
// to cancel). Any failed append makes commit fail with the first reason.
class Writer {
public:
    explicit Writer(const QString& path);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    bool open();
    bool append(const char* data, qint64 size);
    bool append(const QByteArray& bytes) { return append(bytes.constData(), bytes.size()); }
    // Syncs, closes and renames over the target. False (and the target untouched) on any
    // failure before or here.
    bool commit();
    // Drops the temporary file; the target is untouched.
    void cancel();
    // The permission bits the new file gets (an open writer; before commit).
    void setPermissions(int mode);
    // The modification time the new file gets (an open writer; before commit).
    void setModifiedTime(const QDateTime& when);
    QString errorString() const { return error_; }
    // The permission bits of the file the write replaces, -1 for a new file (an open writer).
    int targetPermissions() const { return existing_; }

private:
    bool fail(const QString& why);
    void startWriteBack();

    QString target_;
    QString temp_;
    int fd_ = -1;
    QString error_;
    int permissions_ = -1;
    int existing_ = -1;
    qint64 written_ = 0;  // bytes in the temporary file
    qint64 handedOn_ = 0; // of them, those whose writing to disk has been started
};

// While a Batch is open on the thread, a committed Writer (and so Write and Copy) leaves its
// file closed under its temporary name; the batch's commit syncs them all, then renames
// each over its target. Until then a target reads as it was before the batch. Batches do
// not nest: an inner one joins the open one. A batch left without commit drops its files.
//
// Other threads may write files for the batch too, each inside a Place: the batch puts every
// file in place in the order of the places its files were given, whichever thread wrote
// first, so that a task whose files are written on several threads renames them in the
// order one thread would have written them.
class Batch {
public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    // The batch open on this thread (the one an inner batch joined); nullptr when none is.
    static Batch* Open();

    // Syncs and renames every file of the batch. False when any could not be put in place:
    // failed lists those targets (each left as it was) and error holds the first reason.
    bool commit(QStringList* failed = nullptr, QString* error = nullptr);
    // The files waiting for the commit.
    int pending() const;
    // Whether a write made while the batch was open failed. Its commit still puts the other
    // files in place; a task that must be whole or leave what was there drops the batch.
    // (A batch that joined an open one answers for that one.)
    bool writeFailed() const;
    // Whether a write of the batch open on this thread failed (false when none is open): a
    // task that is whole or nothing then writes, copies and tells nothing more.
    static bool OpenFailed();

    // Count places in the batch's order, for files other threads are to write: answers the
    // first. A file written afterwards outside a Place comes after them.
    qint64 reservePlaces(qint64 count);
    // Drops the files written at the places first .. first + count - 1, and forgets their
    // failed writes: what a task wrote ahead and no longer wants.
    void dropPlaces(qint64 first, qint64 count);

    // While one is open, the files its thread writes join batch at place (none when batch is
    // nullptr: the files are then written as without a batch, unless the thread has one).
    class Place {
    public:
        Place(Batch* batch, qint64 place);
        ~Place();
        Place(const Place&) = delete;
        Place& operator=(const Place&) = delete;

    private:
        bool m_set = false;
        Batch* m_outerBatch = nullptr;
        qint64 m_outerPlace = -1;
    };

private:
    friend class Writer;
    struct File {
        QString temp;
        QString target;
        qint64 place = 0;
    };
    static Batch* current();
    void add(const QString& temp, const QString& target);
    void noteFailure();
    void drop();

    // Files and failures reach the batch from every thread that writes for it.
    mutable std::mutex m_lock;
    QVector<File> m_files;
    QVector<qint64> m_failures; // the places of the writes that failed
    qint64 m_nextPlace = 0;
    Batch* m_owner; // the batch that commits: this one, or the open one it joined
    bool m_joined = false;
};

} // namespace AtomicFile
