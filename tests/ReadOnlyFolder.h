// A folder the test process cannot write while the object lives, also when the tests run
// as root (as CI runs them), whom write permissions do not bind: an ordinary user loses
// the folder's write bits; root moves the process's main thread, once, into a mount
// namespace of its own and binds the folder over itself read-only there, so the kernel
// refuses every write into it and nothing outside the test sees the change. Tests do their
// file work on the main thread, which is the one the namespace holds.
#pragma once

#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& folder) : m_folder(folder) {
        if (::geteuid() != 0) {
            m_ok = QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
            if (!m_ok) m_why = QStringLiteral("cannot take the write bits of ") + folder;
            return;
        }
        const QByteArray path = QFile::encodeName(folder);
        if (!ownMounts() ||
            ::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0) {
            m_why = QStringLiteral("no mount namespace of its own for root: ") + reason();
            return;
        }
        m_bound = true;
        m_ok = ::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                       nullptr) == 0;
        if (!m_ok)
            m_why =
                QStringLiteral("cannot bind ") + folder + QStringLiteral(" read-only: ") + reason();
    }

    ~ReadOnlyFolder() {
        if (m_bound)
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
        else if (::geteuid() != 0)
            QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // False (with the reason) when the folder could not be closed; the test then fails
    // rather than pass without having tried.
    bool ok() const { return m_ok; }
    QByteArray why() const { return m_why.toLocal8Bit(); }

private:
    static QString reason() { return QString::fromLocal8Bit(std::strerror(errno)); }

    // Mounts made from here on stay inside this process.
    static bool ownMounts() {
        static const bool own = ::unshare(CLONE_NEWNS) == 0 &&
                                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        return own;
    }

    QString m_folder;
    bool m_ok = false;
    bool m_bound = false;
    QString m_why;
};
