// The one way the program writes a file: every byte goes to a temporary file beside the
// target, is checked and synced to disk, and only then replaces the target by a rename.
// On any failure the old file stays whole, the temporary file is gone, and the caller is
// told the system's reason ("No space left on device").
#pragma once

#include <QByteArray>
#include <QString>

namespace AtomicFile {

// Writes bytes as the whole new content of path. An existing target keeps its permission
// bits. False on failure, with the reason in *error (when given).
bool Write(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Copies the file from as the whole new content of to, in the same way. The copy keeps
// the source's permission bits; times are the caller's business.
bool Copy(const QString& from, const QString& to, QString* error = nullptr);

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
    QString errorString() const { return error_; }

private:
    bool fail(const QString& why);
    void startWriteBack();

    QString target_;
    QString temp_;
    int fd_ = -1;
    QString error_;
    int permissions_ = -1;
    qint64 written_ = 0;  // bytes in the temporary file
    qint64 handedOn_ = 0; // of them, those whose writing to disk has been started
};

} // namespace AtomicFile
