// The string builder and the key-and-item sorter.
#include "foundation/CSorter.h"
#include "foundation/CStringBuffer.h"
#include "foundation/OrvaError.h"

#include <QCollator>
#include <QLocale>
#include <QtTest>

namespace {

// Turns a raised OrvaError into its number, so it can be compared like any value. 0 means that the
// call raised nothing; an exception of another type passes through to the test.
int errorNumberOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const OrvaError& e) {
        return e.number();
    }
    return 0;
}

// Reads the keys through the public index, which counts from 1 up to and including Count().
QVariantList keysOf(const CSorter& sorter) {
    QVariantList keys;
    for (int i = 1; i <= sorter.Count(); ++i)
        keys << sorter.key(i);
    return keys;
}

} // namespace

// Checks the two classes through their public calls only. Positions and indexes count from 1 in
// both. The sorting tests fill a sorter, sort it once and read it back, and where keys are equal
// they leave the order of the items open.
class TestSorter : public QObject {
    Q_OBJECT

private slots:
    // The sorter compares texts by the rules of a locale, so a fixed default keeps the expected
    // orders the same on every machine. It is put back after the last test.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void cleanupTestCase() { QLocale::setDefault(QLocale::system()); }

    void newBufferIsEmpty();
    void addAndClear();
    void linesEndInCrLf();
    void growsPastTheStepWithoutLosingText();

    void sortsByKey_data();
    void sortsByKey();
    void itemsMoveWithTheirKeys();
    void keysEqualButForCaseAreBothKept();
    void emptySorterAndDelimitedList();
    void indexOutsideCountRaises9();
    void longSortedAndReversedInputs();
};

// ---- CStringBuffer ----

void TestSorter::newBufferIsEmpty() {
    CStringBuffer buffer;
    QCOMPARE(buffer.Result(), QString());
    QCOMPARE(buffer.Offset(), 0);
    // A buffer that never held text has no padding either, so even a range of three gives an empty
    // string. Adding an empty string does not change that.
    QCOMPARE(buffer.GetStr(1, 3), QString());
    buffer.Add(QString());
    QCOMPARE(buffer.Offset(), 0);
    QCOMPARE(buffer.GetStr(1, 3), QString());
}

void TestSorter::addAndClear() {
    CStringBuffer buffer;
    buffer.Add(QStringLiteral("abc"));
    QCOMPARE(buffer.Result(), QStringLiteral("abc"));
    QCOMPARE(buffer.Offset(), 3);
    // Past Offset the buffer holds its padding spaces; position 0 reads as 1.
    QCOMPARE(buffer.GetStr(0, 5), QStringLiteral("abc  "));
    // The second argument is the last position, not a length: 2 to 2 is one character, and a range
    // that ends before it begins, 3 to 2, is empty.
    QCOMPARE(buffer.GetStr(2, 2), QStringLiteral("b"));
    QCOMPARE(buffer.GetStr(3, 2), QString());
    buffer.Add(QString());
    QCOMPARE(buffer.Offset(), 3);

    buffer.Clear();
    QCOMPARE(buffer.Result(), QString());
    QCOMPARE(buffer.Offset(), 0);
    // Clearing sets the text back to spaces but keeps the room already taken, unlike the new
    // buffer above, which returns nothing here.
    QCOMPARE(buffer.GetStr(1, 3), QStringLiteral("   "));
    buffer.Add(QStringLiteral("z"));
    QCOMPARE(buffer.Result(), QStringLiteral("z"));
}

void TestSorter::linesEndInCrLf() {
    CStringBuffer buffer;
    buffer.AddLn(QStringLiteral("a"));
    buffer.WriteLn(QStringLiteral("b"));
    buffer.AddLn(QString());
    QCOMPARE(buffer.Result(), QStringLiteral("a\r\nb\r\n\r\n"));
    // Each line end counts as two characters: 3 for a, 3 for b and 2 for the empty line make 8.
    QCOMPARE(buffer.Offset(), 8);
}

void TestSorter::growsPastTheStepWithoutLosingText() {
    CStringBuffer buffer;
    // A tiny step makes the buffer grow during the test. After "ab" it holds 2 + 4 = 6; the 25
    // characters do not fit, so it grows by 25 + 4 to 35. Asking up to position 100 returns just
    // those 35.
    buffer.BLOCKSIZE(4);
    const QString big(25, QLatin1Char('x'));
    buffer.Add(QStringLiteral("ab"));
    buffer.Add(big);
    QCOMPARE(buffer.Result(), QStringLiteral("ab") + big);
    // The buffer grew by the text's length plus the step: 2 + 4, then 25 + 4.
    QCOMPARE(buffer.GetStr(1, 100), (QStringLiteral("ab") + big).leftJustified(35, u' '));

    CStringBuffer pieces;
    // Many short pieces of 2 to 5 characters force growth again and again, which would show any
    // text lost or shifted when the buffer is enlarged. Together they make 23890 characters.
    pieces.BLOCKSIZE(7);
    QString expected;
    for (int i = 0; i < 5000; ++i) {
        const QString piece = QString::number(i) + QLatin1Char(',');
        pieces.Add(piece);
        expected += piece;
    }
    QCOMPARE(pieces.Result(), expected);
    QCOMPARE(pieces.Offset(), expected.size());
}

// ---- CSorter ----

void TestSorter::sortsByKey_data() {
    QTest::addColumn<QVariantList>("keys");
    QTest::addColumn<QVariantList>("sorted");
    QTest::newRow("texts ignore case")
        << QVariantList{"b", "A", "c"} << QVariantList{"A", "b", "c"};
    QTest::newRow("numbers as numbers") << QVariantList{10, 9} << QVariantList{9, 10};
    QTest::newRow("texts as texts") << QVariantList{"9", "10"} << QVariantList{"10", "9"};
    // The type decides before the value: the number 5 comes before the text "0". Texts holding
    // digits compare as texts, so "10" comes before "9" in the row above.
    QTest::newRow("number before text") << QVariantList{"a", 5, "0"} << QVariantList{5, "0", "a"};
    QTest::newRow("mixed number kinds") << QVariantList{2.5, 2, -1} << QVariantList{-1, 2, 2.5};
    QTest::newRow("accents by the locale")
        << QVariantList{"f", "é", "e"} << QVariantList{"e", "é", "f"};
    QTest::newRow("compound") << QVariantList{QVariantList{2, "b"}, QVariantList{2, "a"},
                                              QVariantList{1, "z"}}
                              << QVariantList{QVariantList{1, "z"}, QVariantList{2, "a"},
                                              QVariantList{2, "b"}};
    // Compound keys are compared part by part, and when one runs out with all parts equal, the
    // shorter comes first: {1} before {1, 2}. {0, 9, 9} leads because its first part already
    // decides.
    QTest::newRow("compound of different lengths")
        << QVariantList{QVariantList{1, 2}, QVariantList{1}, QVariantList{0, 9, 9}}
        << QVariantList{QVariantList{0, 9, 9}, QVariantList{1}, QVariantList{1, 2}};
    // A plain key ranks like a compound key of one part, so 3 comes before {3, "a"}.
    QTest::newRow("plain against compound")
        << QVariantList{QVariantList{3, "a"}, 3, 2} << QVariantList{2, 3, QVariantList{3, "a"}};
}

void TestSorter::sortsByKey() {
    QFETCH(QVariantList, keys);
    QFETCH(QVariantList, sorted);
    CSorter sorter;
    // Each key is stored as its own item too, so the last loop shows that every item still stands
    // beside its key after sorting.
    for (const QVariant& key : keys)
        sorter.AddKeyAndItem(key, key);
    sorter.Sort();
    QCOMPARE(keysOf(sorter), sorted);
    for (int i = 1; i <= sorter.Count(); ++i)
        QCOMPARE(sorter.Item(i), sorter.key(i));
}

void TestSorter::itemsMoveWithTheirKeys() {
    CSorter sorter;
    sorter.AddKeyAndItem(QStringLiteral("Zebra"), 1);
    sorter.AddKeyAndItem(QStringLiteral("apple"), 2);
    sorter.AddKeyAndItem(QStringLiteral("Mango"), 3);
    sorter.AddKeyAndItem(QStringLiteral("apple"), 4);
    QCOMPARE(sorter.Count(), 4);
    sorter.Sort();
    QCOMPARE(sorter.key(4), QVariant(QStringLiteral("Zebra")));
    QCOMPARE(sorter.Item(4).toInt(), 1);
    QCOMPARE(sorter.Item(3).toInt(), 3);
    // The two equal keys may come out in either order, so their items are compared as a set, and
    // the lists below are checked only from the third entry on.
    QCOMPARE(QSet<int>({sorter.Item(1).toInt(), sorter.Item(2).toInt()}), QSet<int>({2, 4}));
    QCOMPARE(sorter.StringCollection().mid(2), (QStringList{"3", "1"}));
    QCOMPARE(sorter.GetDelList(QStringLiteral(",")).right(4), QStringLiteral(",3,1"));
}

void TestSorter::keysEqualButForCaseAreBothKept() {
    CSorter sorter;
    sorter.AddKeyAndItem(QStringLiteral("K"), QStringLiteral("x"));
    sorter.AddKeyAndItem(QStringLiteral("k"), QStringLiteral("y"));
    sorter.AddKeyAndItem(QStringLiteral("a"), QStringLiteral("first"));
    sorter.Sort();
    QCOMPARE(sorter.Item(1).toString(), QStringLiteral("first"));
    // K and k count as equal, so the order of their items is not fixed; the list is sorted first.
    // Both must still be there, as the sorter does not merge equal keys.
    QStringList rest = sorter.StringCollection().mid(1);
    rest.sort();
    QCOMPARE(rest, (QStringList{"x", "y"}));

    QCollator collator{QLocale(QLocale::English, QLocale::UnitedStates)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Equal keys satisfy the comparison in both directions. The two compound checks below it hold
    // in one direction only, since there the shorter key is truly smaller.
    QVERIFY(CSorter::KeyLessOrEqual(QStringLiteral("K"), QStringLiteral("k"), collator));
    QVERIFY(CSorter::KeyLessOrEqual(QStringLiteral("k"), QStringLiteral("K"), collator));
    QVERIFY(CSorter::KeyLessOrEqual(QVariantList{1}, QVariantList{1, 0}, collator));
    QVERIFY(!CSorter::KeyLessOrEqual(QVariantList{1, 0}, QVariantList{1}, collator));
}

void TestSorter::emptySorterAndDelimitedList() {
    CSorter sorter;
    sorter.Sort();
    QCOMPARE(sorter.Count(), 0);
    QCOMPARE(sorter.GetDelList(QStringLiteral("|")), QString());
    QVERIFY(sorter.StringCollection().isEmpty());

    sorter.AddKeyAndItem(1, QString());
    sorter.AddKeyAndItem(2, QStringLiteral("b"));
    // The delimiter is added only once the list has some text, so an empty first item leaves no
    // trace: "b" and not "|b". An empty item after "a" does keep its delimiter, giving "a|".
    QCOMPARE(sorter.GetDelList(QStringLiteral("|")), QStringLiteral("b"));
    sorter.Clear();
    QCOMPARE(sorter.Count(), 0);
    sorter.AddKeyAndItem(1, QStringLiteral("a"));
    sorter.AddKeyAndItem(2, QString());
    QCOMPARE(sorter.GetDelList(QStringLiteral("|")), QStringLiteral("a|"));
}

void TestSorter::indexOutsideCountRaises9() {
    CSorter sorter;
    sorter.AddKeyAndItem(1, QStringLiteral("a"));
    // Valid indexes run from 1 to Count(). With one entry, 0 and 2 are the nearest wrong ones on
    // either side, and the last check shows that the failed calls left the entry alone.
    QCOMPARE(errorNumberOf([&] { sorter.Item(0); }), 9);
    QCOMPARE(errorNumberOf([&] { sorter.Item(2); }), 9);
    QCOMPARE(errorNumberOf([&] { sorter.key(2); }), 9);
    QCOMPARE(sorter.Item(1).toString(), QStringLiteral("a"));
}

void TestSorter::longSortedAndReversedInputs() {
    // Already-sorted input (folder listings, page lists) is the common case.
    for (bool reversed : {false, true}) {
        CSorter sorter;
        for (int i = 0; i < 20000; ++i) {
            const int n = reversed ? 19999 - i : i;
            // The number is padded to five digits, as in Page 00042, so that the order as text
            // equals the order as numbers. After sorting, the item at place i must be i - 1 in
            // both runs.
            sorter.AddKeyAndItem(QStringLiteral("Page %1").arg(n, 5, 10, QLatin1Char('0')), n);
        }
        sorter.Sort();
        QCOMPARE(sorter.Count(), 20000);
        for (int i = 1; i <= sorter.Count(); ++i)
            QCOMPARE(sorter.Item(i).toInt(), i - 1);
    }
}

// No window is used, so the test runs with a QCoreApplication and needs no display.
QTEST_GUILESS_MAIN(TestSorter)
#include "tst_sorter.moc"
