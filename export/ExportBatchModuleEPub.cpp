// The e-book export command and its archive on libzip.
#include "export/ExportBatchModuleEPub.h"

#include "book/TypeDefsModule.h"
#include "export/OVX2ePubModule.h"
#include "foundation/AtomicFile.h"
#include "foundation/CStatusLog.h"
#include "foundation/StatusLogForm.h"
#include "foundation/FileNameModule.h"
#include "foundation/Strings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace ExportBatchModule {

namespace {

// Makes one folder of the work path, or checks the one there: a real folder, not a link,
// owned by the author, readable and writable by the author only.
bool privateFolder(const QString& path, QString* error) {
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0) {
        if (errno != ENOENT || ::mkdir(native.constData(), 0700) != 0 ||
            ::lstat(native.constData(), &info) != 0) {
            if (error) *error = path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
        if (error) *error = path + QStringLiteral(": not a folder of this user");
        return false;
    }
    if ((info.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0) {
        if (error) *error = path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

struct ZipArchive {
    zip_t* zip = nullptr;
    zip_source_t* buffer = nullptr;
    ~ZipArchive() {
        if (zip) zip_discard(zip);
        if (buffer) zip_source_free(buffer);
    }
};

QString zipError(zip_t* zip) {
    return QString::fromLocal8Bit(zip_strerror(zip));
}

// The regular files below folder (no links), with their names relative to root.
void listFiles(const QString& root, const QString& folder, QStringList& names) {
    QDir dir(root + folder);
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot |
                                                        QDir::Hidden | QDir::NoSymLinks,
                                                    QDir::Name | QDir::DirsLast);
    for (const QFileInfo& entry : entries) {
        const QString name = folder + entry.fileName();
        if (entry.isDir())
            listFiles(root, name + QLatin1Char('/'), names);
        else if (entry.isFile())
            names << name;
    }
}

} // namespace

QString WorkFolder(const QString& baseName, QString* error) {
    QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (cache.isEmpty()) cache = QDir::homePath() + QStringLiteral("/.cache/ORVAAuthor");
    if (!QDir().mkpath(cache)) {
        if (error) *error = cache + QStringLiteral(": cannot be made");
        return {};
    }
    QString safeBase = baseName;
    safeBase.replace(QLatin1Char('/'), QLatin1Char('_'));
    if (safeBase.isEmpty() || safeBase == QLatin1String(".") || safeBase == QLatin1String(".."))
        safeBase = QStringLiteral("book");
    const QString top = cache + QStringLiteral("/OA_ePub");
    const QString work = top + QLatin1Char('/') + safeBase;
    if (!privateFolder(top, error) || !privateFolder(work, error)) return {};
    return work + QLatin1Char('/');
}

QString ZipEPub(CStatusLog& log, const QString& workFolder, const QString& targetFolder,
                const QString& baseName) {
    log.Message(QStringLiteral("Building ePub file..."));
    const QString work = workFolder.endsWith(QLatin1Char('/')) ? workFolder : workFolder + QLatin1Char('/');
    QString target = targetFolder;
    if (!target.endsWith(QLatin1Char('/'))) target += QLatin1Char('/');
    const QString epub = target + baseName + QStringLiteral(".epub");
    const auto fail = [&](const QString& why) {
        log.LogErr(epub + QStringLiteral(": ") + why);
        return QString();
    };

    QStringList names;
    listFiles(work, QStringLiteral("META-INF/"), names);
    listFiles(work, QStringLiteral("OEBPS/"), names);
    // The package file and the table of contents lead the OEBPS entries.
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const auto rank = [](const QString& n) {
            if (n.startsWith(QLatin1String("META-INF/"))) return 0;
            return n.count(QLatin1Char('/')) == 1 ? 1 : 2;
        };
        return rank(a) < rank(b);
    });
    if (!QFileInfo(work + QStringLiteral("mimetype")).isFile()) return fail(QStringLiteral("mimetype is missing"));

    ZipArchive archive;
    zip_error_t error;
    zip_error_init(&error);
    archive.buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!archive.buffer) return fail(QString::fromLocal8Bit(zip_error_strerror(&error)));
    archive.zip = zip_open_from_source(archive.buffer, ZIP_TRUNCATE, &error);
    if (!archive.zip) return fail(QString::fromLocal8Bit(zip_error_strerror(&error)));
    zip_source_keep(archive.buffer);

    const auto add = [&](const QString& name, bool store) {
        const QByteArray path = QFile::encodeName(work + name);
        zip_source_t* source = zip_source_file(archive.zip, path.constData(), 0, -1);
        if (!source) return false;
        const zip_int64_t index = zip_file_add(archive.zip, name.toUtf8().constData(), source,
                                               ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            return false;
        }
        if (zip_set_file_compression(archive.zip, zip_uint64_t(index),
                                     store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0) != 0)
            return false;
        // Only the local and central headers: no extra fields.
        return true;
    };
    if (!add(QStringLiteral("mimetype"), true)) return fail(zipError(archive.zip));
    for (const QString& name : names) {
        if (log.Abort) return {};
        if (!add(name, false)) return fail(name + QStringLiteral(": ") + zipError(archive.zip));
    }
    if (zip_close(archive.zip) != 0) return fail(zipError(archive.zip));
    archive.zip = nullptr;

    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(archive.buffer, &stat) != 0 || zip_source_open(archive.buffer) != 0)
        return fail(QString::fromLocal8Bit(zip_error_strerror(zip_source_error(archive.buffer))));
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    const zip_int64_t read = zip_source_read(archive.buffer, bytes.data(), stat.size);
    zip_source_close(archive.buffer);
    if (read != zip_int64_t(stat.size)) return fail(QStringLiteral("the archive could not be read back"));

    // The same tree gives the same bytes: an unchanged e-book is left as it is.
    QFile existing(epub);
    const bool same = existing.open(QIODevice::ReadOnly) && existing.size() == bytes.size() &&
                      existing.readAll() == bytes;
    existing.close();
    QString why;
    if (!same && !AtomicFile::Write(epub, bytes, &why)) return fail(why);
    log.Message(QStringLiteral("ePub saved to ") + epub, false, CStatusLog::ColorBlack, true);
    return epub;
}

QString ExportEPub(CStatusLog& log, const QString& baseName, const QString& contactAddress) {
    const QString templateFolder = FileNameModule::DataFile(QStringLiteral("ePub/template/"));
    QString error;
    const QString work = WorkFolder(baseName, &error);
    if (work.isEmpty()) {
        log.LogErr(error);
        return {};
    }
    const QString bookFolder = QFileInfo(gBook.Path).absolutePath();
    const QString output = QStringLiteral("ORVA-") + baseName.toUpper();
    if (log.Abort) return {};
    if (!OVX2ePubModule::BuildEPubFolder(&log, templateFolder, work, contactAddress)) return {};
    if (log.Abort) return {};
    return ZipEPub(log, work, bookFolder, output);
}

} // namespace ExportBatchModule
