// The folder walk: breadth-first order, include and exclude lists, missing roots, folder
// links that would loop, each item's root, and the recursive file list built on it.
#include "foundation/CDirScan.h"
#include "foundation/Strings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Runs CDirScan over a small real folder tree and compares what it reports, item by item, with the
// expected order. initTestCase builds the tree once before the other tests, which share it through
// m_dir and m_base. A scan is started with Scan and then drained by calling FileFound until it
// returns false. One test adds a further root, r3, which does not disturb the others because they
// name only r1, r2 or a missing folder.
class TestDirScan : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void walkOrder_data();
    void walkOrder();
    void itemsKnowTheirRootAndFileDetails();
    void rootNormalisation_data();
    void rootNormalisation();
    void relativeParent_data();
    void relativeParent();
    void listFilesRecursiveGivesPathsUnderTheirRoots();
    void newScanStartsAfresh();

private:
    QTemporaryDir m_dir;
    QString m_base; // ends in "/"
    void makeFile(const QString& relative, const QByteArray& content = "x");
    QStringList walk(const QString& roots, const QString& include, const QString& exclude,
                     const QString& folderInclude, const QString& folderExclude);
};

// Creates the parent folders first, since opening a QFile does not create them. A failed QVERIFY
// here marks the test as failed but returns only from this helper, so the caller carries on.
void TestDirScan::makeFile(const QString& relative, const QByteArray& content) {
    const QString path = m_base + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// r1/ A.OVX b.ovx x.txt sub1/c.ovx sub1/deep/d.ovx Versions/old.ovx sub2/e.ovx
//     sub2/loop -> r1 (a folder link back up) sub2/again -> sub1 (a link to a sibling)
// r2/ f.ovx
void TestDirScan::initTestCase() {
    QVERIFY(m_dir.isValid());
    m_base = m_dir.path() + QLatin1Char('/');
    for (const char* f : {"r1/b.ovx", "r1/A.OVX", "r1/x.txt", "r1/sub1/c.ovx", "r1/sub1/deep/d.ovx",
                          "r1/Versions/old.ovx", "r1/sub2/e.ovx", "r2/f.ovx"})
        makeFile(QString::fromLatin1(f));
    // The target comes first and the link name second. Following this link would lead from r1 to
    // sub2 and back to r1 without end, while the next one would list the contents of sub1 twice.
    // Neither link appears in the expected walks, not even as a folder.
    QVERIFY(QFile::link(m_base + QStringLiteral("r1"), m_base + QStringLiteral("r1/sub2/loop")));
    QVERIFY(
        QFile::link(m_base + QStringLiteral("r1/sub1"), m_base + QStringLiteral("r1/sub2/again")));
}

// Files as their path below the test folder, folders entered as "[path]".
QStringList TestDirScan::walk(const QString& roots, const QString& include, const QString& exclude,
                              const QString& folderInclude, const QString& folderExclude) {
    CDirScan scan;
    scan.Scan(roots, include, exclude, folderInclude, folderExclude);
    QStringList found;
    CDirScanItem item;
    while (scan.FileFound(item)) {
        // Parent ends in a separator, so the name can be appended directly; cutting off m_base
        // leaves paths such as "r1/sub1" that do not depend on the temporary folder.
        const QString path = (item.Parent + item.Name).mid(m_base.size());
        found.append(item.IsFolder() ? QLatin1Char('[') + path + QLatin1Char(']') : path);
        // The longest expected list has 9 entries, so stopping at 101 still gives a mismatch
        // instead of a hang.
        if (found.size() > 100) break; // a walk that never ends fails here
    }
    return found;
}

void TestDirScan::walkOrder_data() {
    QTest::addColumn<QString>("roots");
    QTest::addColumn<QString>("include");
    QTest::addColumn<QString>("exclude");
    QTest::addColumn<QString>("folderInclude");
    QTest::addColumn<QString>("folderExclude");
    QTest::addColumn<QStringList>("expected");

    // A folder is reported just before its own files, and sub1/deep waits until sub2 is done
    // because it lies one level lower. All of r1 is finished before r2 starts. The roots
    // themselves are not reported as folders.
    QTest::newRow("breadth-first, excluded folder at any depth, missing root skipped")
        << "r1;missing;r2"
        << "*.ovx"
        << ""
        << "*"
        << "VERSIONS" << QStringList{"r1/A.OVX",       "r1/b.ovx",           "[r1/sub1]",
                                     "r1/sub1/c.ovx",  "[r1/sub2]",          "r1/sub2/e.ovx",
                                     "[r1/sub1/deep]", "r1/sub1/deep/d.ovx", "r2/f.ovx"};
    // A pattern with a separator is matched against the full path, with either slash and in any
    // case. Leaving out sub1 also drops sub1/deep below it. Versions sorts after sub2, which shows
    // that the order ignores case.
    QTest::newRow("exclude with a separator names one folder")
        << "r1"
        << "*.OVX"
        << ""
        << "*"
        << "*\\R1\\SUB1" << QStringList{"r1/A.OVX",      "r1/b.ovx",      "[r1/sub2]",
                                        "r1/sub2/e.ovx", "[r1/Versions]", "r1/Versions/old.ovx"};
    // B* removes b.ovx and OLD.* removes old.ovx, yet Versions is still reported although it
    // yields no file. V* keeps the walk out of sub1 and sub2.
    QTest::newRow("file excludes and several includes")
        << "r1"
        << "*.ovx;*.TXT"
        << "B*;OLD.*"
        << "V*"
        << "" << QStringList{"r1/A.OVX", "r1/x.txt", "[r1/Versions]"};
    QTest::newRow("empty file include still reports folders")
        << "r1"
        << ""
        << ""
        << "*"
        << "VERSIONS" << QStringList{"[r1/sub1]", "[r1/sub2]", "[r1/sub1/deep]"};
    // Roots keep the order given, the spaces around r1 are ignored, and the empty entry after the
    // last semicolon adds nothing.
    QTest::newRow("empty folder include stays in the roots")
        << "r2; r1 ;"
        << "*"
        << ""
        << ""
        << "" << QStringList{"r2/f.ovx", "r1/A.OVX", "r1/b.ovx", "r1/x.txt"};
    // The leading * takes up the temporary folder's path. SUB? must reach the end of the path, so
    // sub1 and sub2 match but sub1/deep does not.
    QTest::newRow("folder include by full path")
        << "r1"
        << "*.ovx"
        << ""
        << "*/R1/SUB?"
        << "" << QStringList{"r1/A.OVX",      "r1/b.ovx",  "[r1/sub1]",
                             "r1/sub1/c.ovx", "[r1/sub2]", "r1/sub2/e.ovx"};
}

void TestDirScan::walkOrder() {
    QFETCH(QString, roots);
    QFETCH(QString, include);
    QFETCH(QString, exclude);
    QFETCH(QString, folderInclude);
    QFETCH(QString, folderExclude);
    QFETCH(QStringList, expected);
    QStringList rootPaths;
    for (const QString& r : roots.split(QLatin1Char(';'))) {
        const QString name = r.trimmed();
        // Only the name is replaced, so " r1 " keeps its spaces and the scan has to trim them
        // itself. Empty entries pass through unchanged.
        rootPaths.append(name.isEmpty() ? r : QString(r).replace(name, m_base + name));
    }
    QCOMPARE(walk(rootPaths.join(QLatin1Char(';')), include, exclude, folderInclude, folderExclude),
             expected);
}

void TestDirScan::itemsKnowTheirRootAndFileDetails() {
    makeFile(QStringLiteral("r3/inner/sized.bin"), QByteArray(1234, 'z'));
    CDirScan scan;
    scan.Scan(m_base + QStringLiteral("r2;") + m_base + QStringLiteral("r3"), "*", "", "*", "");
    CDirScanItem item;
    QStringList seen;
    while (scan.FileFound(item)) {
        const QString root = m_base + (item.Name == QLatin1String("f.ovx") ? "r2/" : "r3/");
        // The roots were passed without a trailing separator, but Root carries one.
        QCOMPARE(item.Root, root);
        seen.append(item.RelativeParent(item.Root) + item.Name);
        if (item.Name == QLatin1String("sized.bin")) {
            QVERIFY(!item.IsFolder());
            QCOMPARE(item.FileLength, qint64(1234));
            const QFileInfo info(item.Parent + item.Name);
            // Compared in whole seconds, so a difference in the fractions does not fail the test.
            QCOMPARE(item.DateModified.toSecsSinceEpoch(), info.lastModified().toSecsSinceEpoch());
        }
        if (item.Name == QLatin1String("inner")) QVERIFY(item.IsFolder());
    }
    // Also catches a scan that finds nothing, in which case the checks inside the loop would never
    // run. The extra parentheses keep the commas from splitting the macro's arguments.
    QCOMPARE(seen, (QStringList{"f.ovx", "inner", "inner/sized.bin"}));
}

void TestDirScan::rootNormalisation_data() {
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("normalised");
    QTest::newRow("trimmed, separator added") << "  /data/books "
                                              << "/data/books/";
    QTest::newRow("trailing slash kept") << "/data/books/"
                                         << "/data/books/";
    QTest::newRow("trailing backslash kept") << "C:\\books\\"
                                             << "C:\\books\\";
    // On Windows a bare "C:" means the current folder of that drive, so the slash is needed to
    // name its top.
    QTest::newRow("bare drive") << "C:"
                                << "C:/";
}

void TestDirScan::rootNormalisation() {
    QFETCH(QString, root);
    QFETCH(QString, normalised);
    QCOMPARE(CDirScan::NormaliseRoot(root), normalised);
}

void TestDirScan::relativeParent_data() {
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("relative");
    // The root is cut off exactly as given: without its separator, the result starts with one.
    // Passing an item's own Root avoids this.
    QTest::newRow("root without separator") << "C:\\a\\sub\\"
                                            << "C:\\a"
                                            << "\\sub\\";
    QTest::newRow("root with separator") << "/a/sub/deep/"
                                         << "/a/"
                                         << "sub/deep/";
    QTest::newRow("the root itself") << "/a/"
                                     << "/a/"
                                     << "";
}

void TestDirScan::relativeParent() {
    QFETCH(QString, parent);
    QFETCH(QString, root);
    QFETCH(QString, relative);
    CDirScanItem item;
    item.Parent = parent;
    QCOMPARE(item.RelativeParent(root), relative);
}

void TestDirScan::listFilesRecursiveGivesPathsUnderTheirRoots() {
    // Folders are walked but not listed, and files come in scan order joined by "|". Each path is
    // relative to its own root, so f.ovx no longer shows that it came from r2. OLD* drops only
    // Versions/old.ovx.
    QCOMPARE(
        Strings::ListFilesRecursive(m_base + QStringLiteral("r1;") + m_base + QStringLiteral("r2"),
                                    QStringLiteral("*.OVX"), QStringLiteral("OLD*")),
        QStringLiteral("A.OVX|b.ovx|sub1/c.ovx|sub2/e.ovx|sub1/deep/d.ovx|f.ovx"));
    QCOMPARE(Strings::ListFilesRecursive(m_base + QStringLiteral("missing"), "*", ""), QString());
}

void TestDirScan::newScanStartsAfresh() {
    CDirScan scan;
    scan.Scan(m_base + QStringLiteral("r1"), "*.ovx", "", "*", "");
    CDirScanItem item;
    QVERIFY(scan.FileFound(item));
    // Two items are taken and the rest of r1 is left pending, so anything carried over would show
    // up in the next scan.
    QVERIFY(scan.FileFound(item));
    scan.Scan(m_base + QStringLiteral("r2"), "*.ovx", "", "*", "");
    QVERIFY(scan.FileFound(item));
    QCOMPARE(item.Name, QStringLiteral("f.ovx"));
    QVERIFY(!scan.FileFound(item));
    // Asking again after the end must still give false, not restart the walk.
    QVERIFY(!scan.FileFound(item));
}

QTEST_GUILESS_MAIN(TestDirScan)
#include "tst_dirscan.moc"
