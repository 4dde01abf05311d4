// The one write routine: a file is replaced whole or not at all, and a failed write
// tells the system's reason.
#include "foundation/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "tests/FileSizeLimit.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

// Gives an empty array for a file that can't be opened as well as for an empty one, so a check
// against empty content has to prove by other means that the file is there.
QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Hidden files count too, so a temporary file left under a dot name would show up. Folders are
// left out, and QDir sorts by name unless told otherwise, so the expected lists stand in name
// order.
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

// Each test works in a temporary folder of its own. Most end by naming the folder's whole content,
// which proves that no half-written or temporary file stayed behind beside the target.
class TestAtomicFile : public QObject {
    Q_OBJECT

private slots:
    void writeReplacesWholeFile();
    void failedWriteKeepsOldFileAndTellsWhy_data();
    void failedWriteKeepsOldFileAndTellsWhy();
    void failedCopyKeepsOldTarget();
    void writerCancelledLeavesNothing();
    void keepsPermissionsAndFollowsLinks();
    void refusesFolderAndMissingFolder();
    void copyKeepsTheModifiedTimeWhenAsked();
    void batchReplacesTargetsOnlyAtItsCommit();
    void batchLeftWithoutCommitLeavesTargetsAlone();
    void failedWriteInABatchIsToldAtOnce();
    void filesOfOtherThreadsArePutInPlaceInTheOrderOfTheirPlaces();
    void failedWriteOnAnotherThreadIsTheBatchs();
};

void TestAtomicFile::writeReplacesWholeFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    // A message from an earlier failure must not survive a success: the text set here has to be
    // gone after the first write.
    QString error = QStringLiteral("stale");
    QVERIFY(AtomicFile::Write(path, "first", &error));
    QVERIFY(error.isEmpty());
    QVERIFY(AtomicFile::Write(path, "second, longer", &error));
    QCOMPARE(readBytes(path), QByteArray("second, longer"));
    // Empty content is a valid write and must leave a file of no bytes. QFileInfo gives size 0 for
    // a missing file too, so the folder listing below is what proves that the file exists.
    QVERIFY(AtomicFile::Write(path, QByteArray(), &error));
    QCOMPARE(QFileInfo(path).size(), 0);
    QCOMPARE(filesIn(dir.path()), QStringList{"a.txt"});
}

void TestAtomicFile::failedWriteKeepsOldFileAndTellsWhy_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("copy");
    // A small file is the case a buffered writer gets wrong: the whole of it fits the
    // buffer, so only the flush fails.
    QTest::newRow("small write") << 1000 << false;
    QTest::newRow("large write") << 300000 << false;
    QTest::newRow("small copy") << 1000 << true;
    QTest::newRow("large copy") << 3000000 << true;
}

// Runs once for each row. Both files are made before the limit starts, because the source alone
// (1000 bytes or more) would already pass it. Only the write or copy under test may meet the
// refusal.
void TestAtomicFile::failedWriteKeepsOldFileAndTellsWhy() {
    QFETCH(int, size);
    QFETCH(bool, copy);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.ovx"));
    const QString source = dir.filePath(QStringLiteral("source.bin"));
    QVERIFY(AtomicFile::Write(path, "old content"));
    QVERIFY(AtomicFile::Write(source, QByteArray(size, 'x')));
    QString error;
    bool ok = true;
    {
        // The inner block ends the limit before the checks. Even the smallest row asks for 1000
        // bytes against 64, so the system answers with EFBIG in all four rows, and its text must
        // reach the caller unchanged.
        FileSizeLimit limit(64);
        ok = copy ? AtomicFile::Copy(source, path, &error)
                  : AtomicFile::Write(path, QByteArray(size, 'n'), &error);
    }
    QVERIFY(!ok);
    QCOMPARE(error, QString::fromLocal8Bit(std::strerror(EFBIG)));
    QCOMPARE(readBytes(path), QByteArray("old content"));
    QCOMPARE(filesIn(dir.path()), (QStringList{"book.ovx", "source.bin"}));
}

void TestAtomicFile::failedCopyKeepsOldTarget() {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("t"));
    QVERIFY(AtomicFile::Write(target, "keep"));
    QString error;
    // A source that can't be opened must fail before the target is touched: the reason is that of
    // the missing source, and the target still reads "keep".
    QVERIFY(!AtomicFile::Copy(dir.filePath(QStringLiteral("missing")), target, &error));
    QCOMPARE(error, QString::fromLocal8Bit(std::strerror(ENOENT)));
    QCOMPARE(readBytes(target), QByteArray("keep"));
    QVERIFY(AtomicFile::Copy(target, dir.filePath(QStringLiteral("u")), &error));
    QCOMPARE(readBytes(dir.filePath(QStringLiteral("u"))), QByteArray("keep"));
}

void TestAtomicFile::writerCancelledLeavesNothing() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("w"));
    QVERIFY(AtomicFile::Write(path, "before"));
    {
        // The writer leaves its block without a commit, so what was appended must vanish with it:
        // the old content stays, and no second file is in the folder.
        AtomicFile::Writer writer(path);
        QVERIFY(writer.open());
        QVERIFY(writer.append("part"));
    }
    QCOMPARE(readBytes(path), QByteArray("before"));
    QCOMPARE(filesIn(dir.path()), QStringList{"w"});
    // The same path can be written again after the cancelled attempt. The appended pieces land in
    // call order with nothing between them: "one " and "two" give "one two".
    AtomicFile::Writer writer(path);
    QVERIFY(writer.open());
    QVERIFY(writer.append("one "));
    QVERIFY(writer.append(QByteArray("two")));
    QVERIFY(writer.commit());
    QCOMPARE(readBytes(path), QByteArray("one two"));
}

void TestAtomicFile::keepsPermissionsAndFollowsLinks() {
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real.ini"));
    const QString link = dir.filePath(QStringLiteral("link.ini"));
    QVERIFY(AtomicFile::Write(real, "a"));
    // A file replaced by renaming is a new file, so its mode has to be carried over from the old
    // one. 0640 is set by hand to differ from the usual modes of a new file.
    QVERIFY(::chmod(QFile::encodeName(real).constData(), 0640) == 0);
    QVERIFY(QFile::link(real, link));
    // Renaming onto the link's own path would turn the link into a plain file and leave real.ini
    // with "a". The write has to go to the file the link points to.
    QVERIFY(AtomicFile::Write(link, "b"));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readBytes(real), QByteArray("b"));
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(real).constData(), &st), 0);
    // st_mode also holds the file type, so the mask keeps just the nine permission bits for the
    // comparison.
    QCOMPARE(int(st.st_mode & 0777), 0640);
}

void TestAtomicFile::refusesFolderAndMissingFolder() {
    QTemporaryDir dir;
    QString error;
    QVERIFY(!AtomicFile::Write(dir.path(), "x", &error));
    QCOMPARE(error, QString::fromLocal8Bit(std::strerror(EISDIR)));
    QVERIFY(!AtomicFile::Write(dir.filePath(QStringLiteral("no/such/file")), "x", &error));
    QCOMPARE(error, QString::fromLocal8Bit(std::strerror(ENOENT)));
    // For an empty path some reason must be given, but its wording is left open, unlike the two
    // cases above.
    QVERIFY(!AtomicFile::Write(QString(), "x", &error));
    QVERIFY(!error.isEmpty());
}

void TestAtomicFile::copyKeepsTheModifiedTimeWhenAsked() {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("s"));
    QVERIFY(AtomicFile::Write(source, "data"));
    // A time far in the past, so that a copy stamped with the present can't be taken for one that
    // kept its source's time.
    const QDateTime old = QDateTime::fromSecsSinceEpoch(1000000000);
    QFile file(source);
    // setFileTime works on an open file only. The file is closed again before it is copied, so the
    // copies see the time as set.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
    file.close();
    QVERIFY(AtomicFile::Copy(source, dir.filePath(QStringLiteral("kept")), nullptr, true));
    QVERIFY(AtomicFile::Copy(source, dir.filePath(QStringLiteral("new"))));
    QCOMPARE(QFileInfo(dir.filePath(QStringLiteral("kept"))).lastModified(), old);
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("new"))).lastModified() > old);
}

void TestAtomicFile::batchReplacesTargetsOnlyAtItsCommit() {
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.htm"));
    const QString b = dir.filePath(QStringLiteral("b.htm"));
    QVERIFY(AtomicFile::Write(a, "old a"));
    // Being alive is enough for the batch to take in the writes below: they are plain calls that
    // don't name it.
    AtomicFile::Batch batch;
    QVERIFY(AtomicFile::Write(a, "new a"));
    QVERIFY(AtomicFile::Copy(a, b)); // the copy reads the target as it still is
    {
        AtomicFile::Batch inner; // joins the open batch
        QVERIFY(AtomicFile::Write(dir.filePath(QStringLiteral("c.htm")), "c"));
        QVERIFY(inner.commit());
    }
    // The new a, the copy b and the inner batch's c. The inner commit has renamed nothing; it left
    // its file to the outer batch, whose commit decides for all three.
    QCOMPARE(batch.pending(), 3);
    QCOMPARE(readBytes(a), QByteArray("old a"));
    QVERIFY(!QFile::exists(b));
    QStringList failed;
    QString error;
    QVERIFY(batch.commit(&failed, &error));
    QVERIFY(failed.isEmpty() && error.isEmpty());
    QCOMPARE(readBytes(a), QByteArray("new a"));
    // b holds "old a", not "new a", because the copy was made while the new content of a was still
    // waiting.
    QCOMPARE(readBytes(b), QByteArray("old a"));
    QCOMPARE(readBytes(dir.filePath(QStringLiteral("c.htm"))), QByteArray("c"));
    QCOMPARE(filesIn(dir.path()), (QStringList{"a.htm", "b.htm", "c.htm"}));
    // After its commit the batch is still open: later files wait for the next commit.
    QVERIFY(AtomicFile::Write(a, "third"));
    QCOMPARE(readBytes(a), QByteArray("new a"));
    QVERIFY(batch.commit());
    QCOMPARE(readBytes(a), QByteArray("third"));
}

void TestAtomicFile::batchLeftWithoutCommitLeavesTargetsAlone() {
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a"));
    QVERIFY(AtomicFile::Write(a, "kept"));
    {
        // The batch ends with its block and drops both waiting files: a keeps its content, b never
        // appears, and no temporary file remains.
        AtomicFile::Batch batch;
        QVERIFY(AtomicFile::Write(a, "dropped"));
        QVERIFY(AtomicFile::Write(dir.filePath(QStringLiteral("b")), "dropped"));
    }
    QCOMPARE(readBytes(a), QByteArray("kept"));
    QCOMPARE(filesIn(dir.path()), QStringList{"a"});
    QVERIFY(AtomicFile::Write(a, "plain again")); // no batch: written at once
    QCOMPARE(readBytes(a), QByteArray("plain again"));
}

void TestAtomicFile::failedWriteInABatchIsToldAtOnce() {
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a"));
    QVERIFY(AtomicFile::Write(a, "old"));
    AtomicFile::Batch batch;
    QString error;
    {
        FileSizeLimit limit(64);
        QVERIFY(!AtomicFile::Write(a, QByteArray(1000, 'n'), &error));
    }
    QCOMPARE(error, QString::fromLocal8Bit(std::strerror(EFBIG)));
    QVERIFY(AtomicFile::Write(dir.filePath(QStringLiteral("b")), "b"));
    // Just b waits: the refused write was reported to its caller and is not in the batch. The
    // commit therefore succeeds and leaves a as it was.
    QCOMPARE(batch.pending(), 1);
    QVERIFY(batch.commit());
    QCOMPARE(readBytes(a), QByteArray("old"));
    QCOMPARE(filesIn(dir.path()), (QStringList{"a", "b"}));
}

// Threads write for the batch of the thread that opened it, each file at the place it was
// given: the commit renames in the order of the places, whichever thread wrote first, so the
// last place of one target is the file that stays.
void TestAtomicFile::filesOfOtherThreadsArePutInPlaceInTheOrderOfTheirPlaces() {
    QTemporaryDir dir;
    const QString shared = dir.filePath(QStringLiteral("shared.htm"));
    QVERIFY(AtomicFile::Write(shared, "old"));
    AtomicFile::Batch batch;
    QVERIFY(AtomicFile::Write(dir.filePath(QStringLiteral("before.htm")), "first"));
    // Four places in a row, from first to first + 3. They come after before.htm, written earlier,
    // and before whatever is written later without a place.
    const qint64 first = batch.reservePlaces(4);
    // The thread of the last place writes first, the one of the first place last.
    bool written = true;
    for (int place = 3; place >= 0; --place) {
        // Each thread is joined before the next starts, so the order of writing is fixed at 3, 2,
        // 1, 0 and written needs no lock.
        std::thread([&, place] {
            const AtomicFile::Batch::Place joined(&batch, first + place);
            // The writes stand before the old value of written, so an earlier failure doesn't keep
            // later threads from writing, and it isn't forgotten either.
            written = AtomicFile::Write(shared, QByteArray::number(place)) &&
                      AtomicFile::Write(dir.filePath(QStringLiteral("p%1.htm").arg(place)), "p") &&
                      written;
        }).join();
    }
    QVERIFY(written);
    // Written after the places: it comes after them.
    QVERIFY(AtomicFile::Write(shared, "after"));
    // One for before.htm, two for each of the four threads and one for "after": 1 + 8 + 1 = 10.
    // Several writes to one target count separately until the commit.
    QCOMPARE(batch.pending(), 10);
    QCOMPARE(readBytes(shared), QByteArray("old"));
    QVERIFY(!batch.writeFailed());
    QVERIFY(batch.commit());
    QCOMPARE(readBytes(shared), QByteArray("after"));
    QCOMPARE(filesIn(dir.path()),
             (QStringList{"before.htm", "p0.htm", "p1.htm", "p2.htm", "p3.htm", "shared.htm"}));

    // The same batch gives out new places after its commit. Place 1 writes first and place 0 last,
    // so renaming in the order of writing would leave "0"; the order of places leaves "1".
    const qint64 next = batch.reservePlaces(2);
    for (int place : {1, 0})
        std::thread([&, place] {
            const AtomicFile::Batch::Place joined(&batch, next + place);
            written = AtomicFile::Write(shared, QByteArray::number(place)) && written;
        }).join();
    QVERIFY(written);
    QVERIFY(batch.commit());
    QCOMPARE(readBytes(shared), QByteArray("1"));
}

// A write another thread makes for the batch and the disk refuses makes the batch's task fail
// as one of its own thread would; the files of places dropped (written ahead and not wanted)
// leave no file and no failure behind.
void TestAtomicFile::failedWriteOnAnotherThreadIsTheBatchs() {
    QTemporaryDir dir;
    const QString kept = dir.filePath(QStringLiteral("kept"));
    QVERIFY(AtomicFile::Write(kept, "old"));
    AtomicFile::Batch batch;
    const qint64 first = batch.reservePlaces(2);
    QString error;
    bool small = false;
    bool big = true;
    std::thread([&] {
        const AtomicFile::Batch::Place joined(&batch, first);
        small = AtomicFile::Write(kept, "small");
        const FileSizeLimit limit(64);
        // The second place takes over while the first is still in scope, so the small file and the
        // refused one belong to different places of one thread.
        const AtomicFile::Batch::Place next(&batch, first + 1);
        big = AtomicFile::Write(dir.filePath(QStringLiteral("big")), QByteArray(1000, 'b'), &error);
    }).join();
    QVERIFY(small && !big);
    QCOMPARE(error, QString::fromLocal8Bit(std::strerror(EFBIG)));
    QVERIFY(batch.writeFailed());
    QCOMPARE(batch.pending(), 1);
    // A thread outside any place writes without the batch.
    std::thread([&] { AtomicFile::Write(dir.filePath(QStringLiteral("alone")), "a"); }).join();
    QCOMPARE(readBytes(dir.filePath(QStringLiteral("alone"))), QByteArray("a"));

    // Dropping the places removes the waiting small file and also forgets the failure of the big
    // one. The commit below then has nothing to do, and kept stays "old".
    batch.dropPlaces(first, 2);
    QVERIFY(!batch.writeFailed());
    QCOMPARE(batch.pending(), 0);
    QCOMPARE(filesIn(dir.path()), (QStringList{"alone", "kept"}));
    QVERIFY(batch.commit());
    QCOMPARE(readBytes(kept), QByteArray("old"));
}

// The tests need no windows, so a QCoreApplication is enough and no display is opened.
QTEST_GUILESS_MAIN(TestAtomicFile)
#include "tst_atomicfile.moc"
