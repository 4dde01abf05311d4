// The e-book export command and its archive on libzip.
#include "export/ExportBatchModuleEPub.h"

#include "book/TypeDefsModule.h"
#include "export/OVX2ePubModule.h"
#include "foundation/AtomicFile.h"
#include "foundation/CStatusLog.h"
#include "foundation/FileNameModule.h"
#include "foundation/ParallelWork.h"
#include "foundation/StatusLogForm.h"
#include "foundation/Strings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace ExportBatchModule {

namespace {

// Makes one folder of the work path, or checks the one there: a real folder, not a link,
// owned by the author, readable and writable by the author only.
bool privateFolder(const QString& path, QString* error) {
    // The path goes to the system in the file system's own encoding. lstat looks at the entry
    // itself and does not follow a link, so a link to a folder fails the S_ISDIR test below.
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0) {
        // Only a missing entry is made; another lstat error, such as a parent that may not be
        // searched, is reported as it is. The second lstat fills info again, because the checks
        // below read it for a new folder too. mkdir makes one level, so the parent must be there
        // already.
        if (errno != ENOENT || ::mkdir(native.constData(), 0700) != 0 ||
            ::lstat(native.constData(), &info) != 0) {
            if (error)
                *error = path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
        if (error) *error = path + QStringLiteral(": not a folder of this user");
        return false;
    }
    // The mask covers the rights of group and others: 0755 & 077 gives 055, so the folder is
    // narrowed to 0700, while 0700 & 077 gives 0 and is left alone.
    if ((info.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0) {
        if (error)
            *error = path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

// Cleans up whichever of the two handles is still set when ZipEPub returns. zip_discard drops an
// archive that was not closed together with its own hold on the buffer; zip_source_free then gives
// back the hold that ZipEPub took with zip_source_keep. After a successful zip_close the zip
// pointer must be null, or the handle would be released twice.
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
    // folder is relative to root and ends with "/", so plain joining gives the entry name:
    // "OEBPS/" with a subfolder "images" goes on as "OEBPS/images/" and yields
    // "OEBPS/images/a.png". The sorted listing, files before subfolders, keeps the order of the
    // archive the same from run to run. A folder that is not there adds no names.
    QDir dir(root + folder);
    const QFileInfoList entries = dir.entryInfoList(
        QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks,
        QDir::Name | QDir::DirsLast);
    for (const QFileInfo& entry : entries) {
        const QString name = folder + entry.fileName();
        if (entry.isDir())
            listFiles(root, name + QLatin1Char('/'), names);
        else if (entry.isFile())
            names << name;
    }
}

// One entry of the archive, deflated ahead of the archive's writing as the archive itself
// deflates (best compression, raw deflate, the largest memory level), so that the e-book
// comes out the same bytes whoever deflated it.
struct DeflatedEntry {
    // Relative to the work folder, with "/" between the parts; it serves both to find the file and
    // as the name in the archive.
    QString name;
    QByteArray data; // deflated
    // Size and crc describe the plain bytes, before deflating, as the zip headers want them.
    quint64 size = 0;
    quint32 crc = 0;
    // The file's own time goes into the headers, so a file written anew with the same content can
    // still change the bytes of the e-book.
    time_t modified = 0;
    quint32 mode = 0;
    // Stays false unless deflateFile ran through; ZipEPub checks it before it adds the entry.
    bool ok = false;
};

// Reads a whole file and fills all of entry but its name. It runs on several threads at once, so
// it touches nothing but its own entry and reports a failure by its result instead of logging it.
bool deflateFile(const QString& path, DeflatedEntry& entry) {
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    QFile file(path);
    if (::stat(native.constData(), &info) != 0 || !file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return false;
    entry.size = quint64(bytes.size());
    entry.modified = info.st_mtime;
    entry.mode = quint32(info.st_mode);
    entry.crc =
        quint32(crc32_z(crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.constData()),
                        size_t(bytes.size())));
    z_stream stream{};
    // The negative window size asks for raw deflate, without the header and checksum of zlib,
    // which a zip entry must not contain.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, MAX_MEM_LEVEL,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    // deflateBound gives the largest size the result can have, so the single deflate call with
    // Z_FINISH has room to end the stream. An empty file also passes through here and becomes a
    // short but valid stream.
    entry.data.resize(qsizetype(deflateBound(&stream, uLong(bytes.size()))));
    // The cast only suits the type of next_in; deflate does not write to its input.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(entry.data.data());
    stream.avail_out = uInt(entry.data.size());
    const int result = deflate(&stream, Z_FINISH);
    // Cuts the buffer from the upper bound to the bytes really produced; deflatedSource reports
    // this length as the compressed size.
    entry.data.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return result == Z_STREAM_END;
}

// A source of libzip that hands over an entry deflated already: libzip writes its bytes as
// they are, with the headers a file of the same bytes, time and mode would get.
struct DeflatedReader {
    // Not owned. libzip reads the data only in zip_close, so the entry must stay alive and in
    // place until then.
    const DeflatedEntry* entry = nullptr;
    zip_uint64_t at = 0;
    zip_error_t error{};
};

// libzip calls this for each step of reading a source, with the DeflatedReader as userdata. The
// meaning of the result depends on the command: the bytes copied for a read, the size of the
// filled struct for the two queries, 0 for a plain success and -1 for a failure.
zip_int64_t deflatedSource(void* userdata, void* data, zip_uint64_t length,
                           zip_source_cmd_t command) {
    auto* reader = static_cast<DeflatedReader*>(userdata);
    const DeflatedEntry& entry = *reader->entry;
    switch (command) {
    case ZIP_SOURCE_OPEN:
        // Rewinds, so that a source opened a second time gives its data from the start again.
        reader->at = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        const zip_uint64_t left = zip_uint64_t(entry.data.size()) - reader->at;
        // Hands out what is left, at most the length asked for. With 10000 bytes and reads of 8192
        // the calls return 8192, 1808 and then 0, which tells libzip that the data has ended.
        const zip_uint64_t n = std::min(left, length);
        std::memcpy(data, entry.data.constData() + reader->at, size_t(n));
        reader->at += n;
        return zip_int64_t(n);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* stat = static_cast<zip_stat_t*>(data);
        zip_stat_init(stat);
        // The method DEFLATE makes libzip copy the data instead of compressing it again. As it
        // then does not see the plain bytes, their size and CRC have to come from here.
        stat->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC |
                      ZIP_STAT_MTIME;
        stat->size = entry.size;
        stat->comp_size = zip_uint64_t(entry.data.size());
        stat->comp_method = ZIP_CM_DEFLATE;
        stat->crc = entry.crc;
        stat->mtime = entry.modified;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_GET_FILE_ATTRIBUTES: {
        auto* attributes = static_cast<zip_file_attributes_t*>(data);
        zip_file_attributes_init(attributes);
        attributes->valid =
            ZIP_FILE_ATTRIBUTES_HOST_SYSTEM | ZIP_FILE_ATTRIBUTES_EXTERNAL_FILE_ATTRIBUTES |
            ZIP_FILE_ATTRIBUTES_VERSION_NEEDED | ZIP_FILE_ATTRIBUTES_GENERAL_PURPOSE_BIT_FLAGS;
        attributes->host_system = ZIP_OPSYS_UNIX;
        // The Unix mode goes into the upper 16 bits, and bit 0 is the DOS read-only flag. Mode
        // 0100644 is 0x81A4 and gives 0x81A40000; mode 0100444, not writable by its owner, gives
        // 0x81240001.
        attributes->external_file_attributes =
            (entry.mode << 16) | ((entry.mode & S_IWUSR) ? 0 : 1);
        attributes->version_needed = 20;
        // Bits 1 and 2: deflated with the best compression.
        attributes->general_purpose_bit_flags = 1 << 1;
        // Only bits 1 and 2 (2 + 4 = 6) are taken from the flags above; the others, such as the
        // one for UTF-8 names, stay with libzip.
        attributes->general_purpose_bit_mask = 0x0006;
        return sizeof(zip_file_attributes_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&reader->error, data, length);
    // The reader was made with new in ZipEPub and belongs to the source, so it ends here. When
    // ZipEPub returns early, its entries are destroyed before the archive is discarded, so this
    // case must not read entry.
    case ZIP_SOURCE_FREE:
        zip_error_fini(&reader->error);
        delete reader;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // Must name the commands handled above; the -1 ends the list. Seeking is not offered, so
        // libzip reads the data from front to back.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              ZIP_SOURCE_GET_FILE_ATTRIBUTES, -1);
    default:
        return -1;
    }
}

} // namespace

QString WorkFolder(const QString& baseName, QString* error) {
    // Builds the path from the outside in: the cache folder, "OA_ePub" in it, then the book's own
    // folder. Only the last two go through privateFolder; the cache folder just has to exist.
    QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (cache.isEmpty()) cache = QDir::homePath() + QStringLiteral("/.cache/ORVAAuthor");
    if (!QDir().mkpath(cache)) {
        if (error) *error = cache + QStringLiteral(": cannot be made");
        return {};
    }
    // The name must stay a single folder below "OA_ePub": "a/b" becomes "a_b", and an empty name,
    // "." or "..", which would mean that folder itself or its parent, becomes "book".
    QString safeBase = baseName;
    safeBase.replace(QLatin1Char('/'), QLatin1Char('_'));
    if (safeBase.isEmpty() || safeBase == QLatin1String(".") || safeBase == QLatin1String(".."))
        safeBase = QStringLiteral("book");
    const QString top = cache + QStringLiteral("/OA_ePub");
    const QString work = top + QLatin1Char('/') + safeBase;
    // top comes first, since privateFolder makes one level only and work lies inside it. When top
    // fails, work is not tried and *error keeps the reason for top.
    if (!privateFolder(top, error) || !privateFolder(work, error)) return {};
    return work + QLatin1Char('/');
}

// Lists the tree, deflates its files in parallel, lets libzip put the archive together in memory,
// reads it back as one block and writes that only when it differs from the e-book on disk. Up to
// that last write nothing in targetFolder is touched, so a failure or an abort needs no clearing
// up there.
QString ZipEPub(CStatusLog& log, const QString& workFolder, const QString& targetFolder,
                const QString& baseName) {
    log.Message(QStringLiteral("Building ePub file..."));
    const QString work =
        workFolder.endsWith(QLatin1Char('/')) ? workFolder : workFolder + QLatin1Char('/');
    QString target = targetFolder;
    if (!target.endsWith(QLatin1Char('/'))) target += QLatin1Char('/');
    const QString epub = target + baseName + QStringLiteral(".epub");
    // Logs the reason under the e-book's path and returns the empty string, so that each failing
    // step can leave with one return.
    const auto fail = [&](const QString& why) {
        log.LogErr(epub + QStringLiteral(": ") + why);
        return QString();
    };

    QStringList names;
    listFiles(work, QStringLiteral("META-INF/"), names);
    listFiles(work, QStringLiteral("OEBPS/"), names);
    // The package file and the table of contents lead the OEBPS entries.
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        // Ranks by place: "META-INF/container.xml" gets 0, a file directly in OEBPS has one slash
        // and gets 1, "OEBPS/images/a.png" has two and gets 2. The sort is stable, so names of
        // equal rank keep the order of listFiles.
        const auto rank = [](const QString& n) {
            if (n.startsWith(QLatin1String("META-INF/"))) return 0;
            return n.count(QLatin1Char('/')) == 1 ? 1 : 2;
        };
        return rank(a) < rank(b);
    });
    if (!QFileInfo(work + QStringLiteral("mimetype")).isFile())
        return fail(QStringLiteral("mimetype is missing"));

    ZipArchive archive;
    zip_error_t error;
    zip_error_init(&error);
    // A buffer source without data grows in memory as libzip writes to it.
    archive.buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!archive.buffer) return fail(QString::fromLocal8Bit(zip_error_strerror(&error)));
    archive.zip = zip_open_from_source(archive.buffer, ZIP_TRUNCATE, &error);
    if (!archive.zip) return fail(QString::fromLocal8Bit(zip_error_strerror(&error)));
    // The opened archive now owns the buffer and lets go of it in zip_close. This second hold
    // keeps the finished bytes for reading back, and ZipArchive releases it.
    zip_source_keep(archive.buffer);

    // Only the local and central headers: no extra fields.
    const auto add = [&](const QString& name, zip_source_t* source) {
        // A source that could not be made comes in as null, with the reason already held by the
        // archive, where the callers fetch it with zipError.
        if (!source) return false;
        const zip_int64_t index = zip_file_add(archive.zip, name.toUtf8().constData(), source,
                                               ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        // zip_file_add takes over the source only when it succeeds. After a failure it is still
        // ours, and freeing it also deletes the DeflatedReader behind it.
        if (index < 0) zip_source_free(source);
        return index >= 0;
    };
    zip_source_t* mimetype =
        zip_source_file(archive.zip, QFile::encodeName(work + QStringLiteral("mimetype")), 0, -1);
    // Index 0 is right because this is the first entry added. It is stored uncompressed so that a
    // reader can find the type as plain text near the start of the e-book.
    if (!add(QStringLiteral("mimetype"), mimetype) ||
        zip_set_file_compression(archive.zip, 0, ZIP_CM_STORE, 0) != 0)
        return fail(zipError(archive.zip));
    // The entries are deflated on every core; the archive takes them in order.
    std::vector<DeflatedEntry> entries(size_t(names.size()));
    // The vector has its full size before the threads start and does not grow later, so each
    // thread writes to its own element and the readers' pointers to the entries stay valid.
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i].name = names[qsizetype(i)];
    ParallelWork::ForEachIndex(entries.size(), [&](size_t i) {
        entries[i].ok = deflateFile(work + entries[i].name, entries[i]);
    });
    for (const DeflatedEntry& entry : entries) {
        // An abort returns "" without an error line.
        if (log.Abort) return {};
        if (!entry.ok) return fail(entry.name + QStringLiteral(": cannot be read"));
        // The reader passes to the source once zip_source_function succeeds. If that fails it is
        // deleted here, and add then refuses the null source, which leads to the error below.
        auto* reader = new DeflatedReader;
        reader->entry = &entry;
        zip_error_init(&reader->error);
        zip_source_t* source = zip_source_function(archive.zip, deflatedSource, reader);
        if (!source) {
            zip_error_fini(&reader->error);
            delete reader;
        }
        if (!add(entry.name, source))
            return fail(entry.name + QStringLiteral(": ") + zipError(archive.zip));
    }
    // Only here does libzip read the sources and write the archive, so entries must still be
    // alive. Success frees the handle, hence the null after it; after a failure the handle remains
    // for ZipArchive to discard.
    if (zip_close(archive.zip) != 0) return fail(zipError(archive.zip));
    archive.zip = nullptr;

    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(archive.buffer, &stat) != 0 || zip_source_open(archive.buffer) != 0)
        return fail(QString::fromLocal8Bit(zip_error_strerror(zip_source_error(archive.buffer))));
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    const zip_int64_t read = zip_source_read(archive.buffer, bytes.data(), stat.size);
    zip_source_close(archive.buffer);
    if (read != zip_int64_t(stat.size))
        return fail(QStringLiteral("the archive could not be read back"));

    // The same tree gives the same bytes: an unchanged e-book is left as it is.
    QFile existing(epub);
    // The sizes are compared first, so a file of another length is not read. Without an old e-book
    // the open fails and same is false, which leads to the write.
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
    // WorkFolder has no log and only hands back its reason, so it is logged here.
    if (work.isEmpty()) {
        log.LogErr(error);
        return {};
    }
    const QString bookFolder = QFileInfo(gBook.Path).absolutePath();
    // Only the e-book's name is upper-cased: "algebra" is built in the work folder "algebra" and
    // saved as "ORVA-ALGEBRA.epub".
    const QString output = QStringLiteral("ORVA-") + baseName.toUpper();
    // The abort flag is looked at between the stages, so that an abort during one does not start
    // the next.
    if (log.Abort) return {};
    if (!OVX2ePubModule::BuildEPubFolder(&log, templateFolder, work, contactAddress)) return {};
    if (log.Abort) return {};
    return ZipEPub(log, work, bookFolder, output);
}

} // namespace ExportBatchModule
