// The text routines: exact results for ordinary, empty and odd input, and the whole-file
// reading and writing in Windows-1252 with CRLF.
#include "foundation/OrvaError.h"
#include "foundation/Strings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include "tests/FileSizeLimit.h"
#include "tests/ReadOnlyFolder.h"

using namespace Strings;

namespace {

// Two characters, used both as a field separator and as the line end that WriteTextFile is
// expected to put after the text.
const QString CRLF = QStringLiteral("\r\n");

// Reads without QIODevice::Text, so CR LF reaches the comparison as two bytes on any platform. A
// file that cannot be opened gives the same empty array as an empty file, so callers compare with
// bytes they know to be there.
QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed QVERIFY leaves only this helper. The test is then marked as failed but goes on running
// in the caller.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Turns a raised OrvaError into its number so that one QCOMPARE can check it. 0 means that nothing
// was raised, so an expected number must not be 0. An exception of another type passes through to
// the test framework.
int errorNumberOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const OrvaError& e) {
        return e.number();
    }
    return 0;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot whose name ends in
// _data fills a table first, and the slot of the same name then runs once for each row, taking the
// row's values with QFETCH. The column names and types in both must agree, as they are matched at
// run time.
class TestStrings : public QObject {
    Q_OBJECT

private slots:
    // The expected texts hold numbers such as 1.5 and 1.5KB, so the default locale is fixed before
    // the first test. It is shared by the whole process, and a test that switches it has to put
    // this one back.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void cleanupTestCase() { QLocale::setDefault(QLocale::system()); }

    void printFFillsInOrder_data();
    void printFFillsInOrder();
    void printFTakesAbsentAndTypedArguments();

    void popFieldWalksTheList();
    void getField_data();
    void getField();
    void countAndSplitFields_data();
    void countAndSplitFields();
    void fieldIndexRaises900WhenMissing();
    void delimitedLists_data();
    void delimitedLists();
    void listToPhrase_data();
    void listToPhrase();

    void like_data();
    void like();
    void matchesAnyPattern_data();
    void matchesAnyPattern();

    void replaceAll_data();
    void replaceAll();
    void replaceAllRefusesAGrowingRepeat_data();
    void replaceAllRefusesAGrowingRepeat();
    void replaceCountedCountsAndRemoves();
    void replaceBetween_data();
    void replaceBetween();
    void renameMarkerPairsKeepsEmptyPairsApart();
    void nextBetweenContinuesInsideTheBlock();
    void replaceSpansAndEvery();

    void trimming_data();
    void trimming();
    void ellipsize_data();
    void ellipsize();
    void shortTitleAndSortKey_data();
    void shortTitleAndSortKey();

    void htmlEncodingWritesOneReferencePerCodePoint();
    void plainTextForEachContext_data();
    void plainTextForEachContext();
    void decodeNumericCharRefs_data();
    void decodeNumericCharRefs();
    void htmlToText_data();
    void htmlToText();
    void escapesAndBreaks();
    void urlEncodeDecode_data();
    void urlEncodeDecode();
    void urlDecodeRejectsMalformedEscapes();

    void pathSplitting_data();
    void pathSplitting();
    void trailingSeparators_data();
    void trailingSeparators();
    void fileKindFromExtension_data();
    void fileKindFromExtension();

    void ansiCodecExists();
    void all256BytesRoundTrip();
    void readsWindowsFileAsIs();
    void charactersOutsideAnsiBecomeQuestionMarks();
    void tableCodecAgreesWithICU();
    void encodeAnsiOneQuestionMarkPerCharacter_data();
    void encodeAnsiOneQuestionMarkPerCharacter();
    void writeIfChangedLeavesUnchangedFileAlone();
    void failedWriteIsReportedWhenParentIsAFile();
    void failedWriteKeepsOldFileInReadOnlyFolder();
    void failedWriteKeepsOldFileWhenDiskRefuses();
    void fileExistsAndFolders();
    void sameFileContents();
    void listFilesMatchesIgnoringCaseInNameOrder();

    void formatByteSize_data();
    void formatByteSize();
    void formatByteSizeUsesLocaleDecimal();
    void percentTruncatesAndRefusesZero();
    void minMaxAndAsString();
    void collections();
};

// ---- Message formatting ----

void TestStrings::printFFillsInOrder_data() {
    // The args column is a QVariantList, so one table can mix texts, numbers and absent values.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one") << "File {1} is missing." << QVariantList{"a.gif"}
                         << "File a.gif is missing.";
    // {1} becomes x and {n} becomes CR LF. {2} has no argument, so it stays as written.
    QTest::newRow("break, unfilled stays") << "{1}{n}{2}" << QVariantList{"x"} << "x\r\n{2}";
    // Arguments go in one after another over the whole text. The first turns it into "{2} and
    // {2}", and the second then fills both places, including the one the first argument brought
    // in.
    QTest::newRow("argument brings a later placeholder")
        << "{1} and {2}" << QVariantList{"{2}", "y"} << "y and y";
    // A break marker that arrives inside an argument becomes a line end too, so {n} cannot be
    // handled on the bare template alone.
    QTest::newRow("break inside argument") << "[{1}]" << QVariantList{"a{n}b"} << "[a\r\nb]";
    QTest::newRow("repeated placeholder") << "{1}-{1}" << QVariantList{"z"} << "z-z";
    // Each argument is put in with a single pass. Searching the inserted text for {1} again would
    // double it without end.
    QTest::newRow("argument fills itself once") << "{1}" << QVariantList{"{1}{1}"} << "{1}{1}";
    QTest::newRow("extra argument ignored") << "none" << QVariantList{"a", "b"} << "none";
    // An invalid QVariant counts as an argument with no text: its placeholder goes, unlike that of
    // an argument not given. {2} still takes the second value, so the result is "a" + "" + "b" +
    // "7".
    QTest::newRow("absent argument removes") << "a{1}b{2}" << QVariantList{QVariant(), 7} << "ab7";
    // The decimal sign comes from the locale, but 12345 gets no group separator.
    QTest::newRow("number in locale notation")
        << "{1} of {2}" << QVariantList{1.5, 12345} << "1.5 of 12345";
    // The closing brace belongs to the placeholder, so filling {1} must not touch the start of
    // {10}.
    QTest::newRow("{10} is not {1}") << "{10}{1}" << QVariantList{"a"} << "{10}a";
}

void TestStrings::printFFillsInOrder() {
    QFETCH(QString, text);
    QFETCH(QVariantList, args);
    QFETCH(QString, expected);
    QCOMPARE(PrintFList(text, args), expected);
}

// PrintF takes C++ values directly where PrintFList takes a list. An empty optional and a null
// QString both leave nothing between the bars, and the number 3 still lands in {3}, so absent
// arguments keep their place in the count.
void TestStrings::printFTakesAbsentAndTypedArguments() {
    QCOMPARE(
        PrintF(QStringLiteral("<{1}|{2}|{3}|{4}>"), std::optional<QString>(), QString(), 3, "c"),
        QStringLiteral("<||3|c>"));
    // A bool is written as a capitalized word, not as 1 or "true".
    QCOMPARE(PrintF(QStringLiteral("Scored in {1}"), true), QStringLiteral("Scored in True"));
    // German writes the decimal sign as a comma, which shows that the default locale is read at
    // the time of the call. The next tests count on the English one set again below.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(PrintF(QStringLiteral("{1}"), 2.5), QStringLiteral("2,5"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// ---- Field lists ----

void TestStrings::popFieldWalksTheList() {
    // PopField changes both arguments: it moves the text before the first separator into the field
    // and leaves the rest in the list. "a|b" gives "a" with "b" left, then "b" with nothing left.
    QString list = QStringLiteral("a|b");
    QString field;
    PopField(list, field, QStringLiteral("|"));
    QCOMPARE(field, QStringLiteral("a"));
    QCOMPARE(list, QStringLiteral("b"));
    PopField(list, field, QStringLiteral("|"));
    QCOMPARE(field, QStringLiteral("b"));
    // QString compares null and empty as equal, so this check does not say which of the two the
    // list has become.
    QCOMPARE(list, QString());
    // Popping an exhausted list is allowed and gives an empty field. An empty field in the middle
    // looks the same, so a loop must test the list and not the field.
    PopField(list, field, QStringLiteral("|"));
    QCOMPARE(field, QString());
    QCOMPARE(list, QString());

    // The separator is taken off as a whole. If only its first character were dropped, the rest
    // would begin with a line feed.
    QString lines = QStringLiteral("one\r\ntwo");
    PopField(lines, field, CRLF);
    QCOMPARE(field, QStringLiteral("one"));
    QCOMPARE(lines, QStringLiteral("two"));

    // An absent list stays absent, but the field is still cleared, so the old value cannot be
    // taken for a popped one.
    std::optional<QString> absent;
    field = QStringLiteral("old");
    PopField(absent, field, QStringLiteral("|"));
    QCOMPARE(field, QString());
    QVERIFY(!absent.has_value());

    // An empty separator cannot split anything, so the whole text is one field and the list is
    // used up.
    QString noSeparator = QStringLiteral("abc");
    PopField(noSeparator, field, QString());
    QCOMPARE(field, QStringLiteral("abc"));
    QCOMPARE(noSeparator, QString());
}

// Fields are numbered from 1. Mode 0 compares the separator exactly and mode 1 ignores case. A
// number past the end or below zero gives empty text, which cannot be told from a field that is
// really empty.
void TestStrings::getField_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("expected");
    QTest::newRow("third") << "a,b,c"
                           << "," << 3 << 0 << "c";
    QTest::newRow("past the end") << "a,b,c"
                                  << "," << 4 << 0 << "";
    QTest::newRow("negative") << "a,b,c"
                              << "," << -1 << 0 << "";
    QTest::newRow("no separator") << "abc"
                                  << "," << 1 << 0 << "abc";
    // Number 0 is a case of its own: it gives the whole text with the separators still in it.
    QTest::newRow("zero is whole") << "a,b,c"
                                   << "," << 0 << 0 << "a,b,c";
    QTest::newRow("empty text") << ""
                                << "," << 1 << 0 << "";
    QTest::newRow("empty middle") << "a,,c"
                                  << "," << 2 << 0 << "";
    QTest::newRow("long separator") << "aXYbXYc"
                                    << "XY" << 2 << 0 << "b";
    // With mode 0 the capital X is ordinary text, so the fields are "aXb" and "c" and the second
    // is "c". The next row has the same input with mode 1, where X separates as well and the
    // second field is "b".
    QTest::newRow("exact ignores case") << "aXbxc"
                                        << "x" << 2 << 0 << "c";
    QTest::newRow("as text") << "aXbxc"
                             << "x" << 2 << 1 << "b";
}

void TestStrings::getField() {
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QFETCH(int, n);
    QFETCH(int, mode);
    QFETCH(QString, expected);
    QCOMPARE(GetField(text, separator, n, mode), expected);
}

// The last argument of SplitFields, 1 or 0, changes the result in these rows only for empty text:
// no fields for 1, a single empty field for 0.
void TestStrings::countAndSplitFields_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("fromOne");
    QTest::addColumn<QStringList>("fromZero");
    QTest::newRow("empty") << ""
                           << "|" << 0 << QStringList{} << QStringList{""};
    QTest::newRow("one") << "a"
                         << "|" << 1 << QStringList{"a"} << QStringList{"a"};
    // CountFields counts the empty last fields that SplitFields drops.
    QTest::newRow("trailing separators")
        << "a||"
        << "|" << 3 << QStringList{"a", ""} << QStringList{"a", ""};
    QTest::newRow("trailing separator")
        << "a|b|"
        << "|" << 3 << QStringList{"a", "b"} << QStringList{"a", "b"};
    // Only an empty field at the very end is dropped. One between two separators stays, so the
    // later fields keep their positions.
    QTest::newRow("doubled separator")
        << "a||b"
        << "|" << 3 << QStringList{"a", "", "b"} << QStringList{"a", "", "b"};
    QTest::newRow("CRLF") << "x\r\ny\r\n"
                          << "\r\n"
                          << 3 << QStringList{"x", "y"} << QStringList{"x", "y"};
    // The search goes on after a found separator and not inside it. "aaaa" holds "aa" twice, at
    // the first and third character, which makes three empty fields. SplitFields drops the last of
    // them.
    QTest::newRow("no overlap") << "aaaa"
                                << "aa" << 3 << QStringList{"", ""} << QStringList{"", ""};
}

void TestStrings::countAndSplitFields() {
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QFETCH(int, count);
    QFETCH(QStringList, fromOne);
    QFETCH(QStringList, fromZero);
    QCOMPARE(CountFields(text, separator), count);
    QCOMPARE(SplitFields(text, separator, 1), fromOne);
    QCOMPARE(SplitFields(text, separator, 0), fromZero);
}

// The index counts from 1, so WRONG in "RIGHT,WRONG" is 2. A missing item raises an error instead
// of giving 0.
void TestStrings::fieldIndexRaises900WhenMissing() {
    QCOMPARE(
        FieldIndex(QStringLiteral("RIGHT,WRONG"), QStringLiteral("WRONG"), QStringLiteral(",")), 2);
    try {
        FieldIndex(QStringLiteral("RIGHT,WRONG"), QStringLiteral("MAYBE"), QStringLiteral(","));
        // Without this line the test would pass when FieldIndex raises nothing, because the checks
        // in the handler would never run.
        QFAIL("no error raised");
    } catch (const OrvaError& e) {
        QCOMPARE(e.number(), 900);
        QCOMPARE(e.description(), QStringLiteral("MAYBE not in RIGHT,WRONG."));
    }
    // An empty list has no fields, so even an empty item is not in it. The lambda after it shows
    // that "right" does not match "RIGHT".
    QCOMPARE(errorNumberOf([] { FieldIndex(QString(), QString(), QStringLiteral(",")); }), 900);
    QCOMPARE(errorNumberOf([] {
                 FieldIndex(QStringLiteral("RIGHT"), QStringLiteral("right"), QStringLiteral(","));
             }),
             900);
}

void TestStrings::delimitedLists_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("appended");
    QTest::addColumn<QString>("prepended");
    QTest::addColumn<bool>("inList");
    // Appending to or prepending to an empty list gives the bare item without a bar. An empty item
    // is not reported as present in an empty list.
    QTest::newRow("empty and empty") << ""
                                     << ""
                                     << ""
                                     << "" << false;
    // Whether a bar is written depends on the list and not on the item, so adding empty text to
    // "a" gives "a|" or "|a".
    QTest::newRow("empty item after") << "a"
                                      << ""
                                      << "a|"
                                      << "|a" << false;
    QTest::newRow("first item") << ""
                                << "b"
                                << "b"
                                << "b" << false;
    // InDelimitedList ignores case, so "aB" finds "Ab". The add routines do not look for
    // duplicates, and the item is added although the list already has it.
    QTest::newRow("present ignoring case") << "x|Ab|y"
                                           << "aB"
                                           << "x|Ab|y|aB"
                                           << "aB|x|Ab|y" << true;
    // Only a whole field counts: the b inside "abc" is no match. A plain substring search would
    // fail here.
    QTest::newRow("part of a field") << "abc|d"
                                     << "b"
                                     << "abc|d|b"
                                     << "b|abc|d" << false;
    QTest::newRow("last field") << "a|b"
                                << "b"
                                << "a|b|b"
                                << "b|a|b" << true;
}

void TestStrings::delimitedLists() {
    QFETCH(QString, list);
    QFETCH(QString, item);
    QFETCH(QString, appended);
    QFETCH(QString, prepended);
    QFETCH(bool, inList);
    const QString bar = QStringLiteral("|");
    // The add routines change their argument, so each works on its own copy and the membership
    // check still sees the list as given.
    QString a = list;
    AppendDelimited(a, bar, item);
    QCOMPARE(a, appended);
    QString p = list;
    PrependDelimited(p, bar, item);
    QCOMPARE(p, prepended);
    QCOMPARE(InDelimitedList(list, bar, item), inList);
}

// The word goes only between the last two items and the comma between the others, so a list of two
// has no comma and a single item has neither.
void TestStrings::listToPhrase_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("expected");
    QTest::newRow("three") << "x|y|z"
                           << "x, y and z";
    QTest::newRow("four") << "w|x|y|z"
                          << "w, x, y and z";
    QTest::newRow("two") << "x|y"
                         << "x and y";
    QTest::newRow("one") << "x"
                         << "x";
    QTest::newRow("none") << ""
                          << "";
}

void TestStrings::listToPhrase() {
    QFETCH(QString, list);
    QFETCH(QString, expected);
    QCOMPARE(ListToPhrase(list, QStringLiteral("|"), QStringLiteral("and")), expected);
    // JoinCollection writes a separator only once the result has text. The leading empty item
    // leaves no trace, while the later one gives the doubled bar in "a||b". JoinArray puts a
    // separator between all items, so {"", "a", ""} gives "|a|".
    QCOMPARE(JoinCollection(QStringList{"", "a", "", "b"}, QStringLiteral("|")),
             QStringLiteral("a||b"));
    QCOMPARE(JoinArray(QStringList{"", "a", ""}, QStringLiteral("|")), QStringLiteral("|a|"));
}

// In a pattern, * stands for a run of characters that may be empty, ? for one character, # for one
// digit, and brackets for one character from a list or range, where a leading ! negates. The whole
// text must match, with exact case.
void TestStrings::like_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("matches");
    QTest::newRow("star") << "abc"
                          << "a*" << true;
    QTest::newRow("star empty run") << "a"
                                    << "a*" << true;
    QTest::newRow("star alone on empty") << ""
                                         << "*" << true;
    QTest::newRow("question needs one") << ""
                                        << "?" << false;
    QTest::newRow("question") << "abc"
                              << "a?c" << true;
    QTest::newRow("digit") << "a1c"
                           << "a#c" << true;
    QTest::newRow("digit refuses letter") << "abc"
                                          << "a#c" << false;
    QTest::newRow("range") << "b"
                           << "[a-c]" << true;
    QTest::newRow("range outside") << "d"
                                   << "[a-c]" << false;
    QTest::newRow("negated range") << "d"
                                   << "[!a-c]" << true;
    QTest::newRow("negated range inside") << "b"
                                          << "[!a-c]" << false;
    QTest::newRow("list") << "x"
                          << "[xyz]" << true;
    // A hyphen makes a range only between two characters. At the start or the end of the list it
    // stands for itself.
    QTest::newRow("hyphen first is literal") << "-"
                                             << "[-a]" << true;
    QTest::newRow("hyphen last is literal") << "-"
                                            << "[a-]" << true;
    // Brackets take the special meaning away from *, ? and #, which is how a pattern asks for
    // these characters themselves.
    QTest::newRow("bracketed star is literal") << "a*"
                                               << "a[*]" << true;
    QTest::newRow("bracketed star refuses") << "ab"
                                            << "a[*]" << false;
    QTest::newRow("bracketed hash") << "#1"
                                    << "[#]#" << true;
    // The star cannot stop at the first match. Taking only "a" leaves "bc" over after the pattern
    // ends, so the matcher has to go back and let the star take "abc".
    QTest::newRow("backtracking") << "abcbc"
                                  << "*bc" << true;
    QTest::newRow("backtracking middle") << "axbyc"
                                         << "a*b*c" << true;
    QTest::newRow("must reach end") << "abcd"
                                    << "*bc" << false;
    QTest::newRow("exact case") << "ABC"
                                << "abc" << false;
    // An empty list uses up no character of the text, so "a[]b" matches the two characters "ab".
    QTest::newRow("empty list is empty text") << "ab"
                                              << "a[]b" << true;
    // A bracket that is never closed does not fall back to a literal bracket. The pattern fails
    // even on text equal to itself.
    QTest::newRow("unclosed list") << "a["
                                   << "a[" << false;
    QTest::newRow("extension") << "PIC.GIF"
                               << "*.GIF" << true;
    QTest::newRow("path with separator") << "C:/R1/OLD"
                                         << "*/R1/OLD" << true;
}

void TestStrings::like() {
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(bool, matches);
    QCOMPARE(Like(text, pattern), matches);
}

// The patterns are tried as fields of one list split at ";", and one match is enough. An empty
// list matches nothing, so it does not mean "any name".
void TestStrings::matchesAnyPattern_data() {
    QTest::addColumn<QString>("patterns");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("matches");
    QTest::newRow("second pattern") << "*.gif;*.jpg"
                                    << "a.jpg" << 0 << true;
    QTest::newRow("exact refuses case") << "*.gif;*.jpg"
                                        << "A.JPG" << 0 << false;
    QTest::newRow("as text") << "*.gif;*.jpg"
                             << "A.JPG" << 1 << true;
    QTest::newRow("no list") << ""
                             << "a" << 1 << false;
    QTest::newRow("none") << "*.gif;*.jpg"
                          << "a.png" << 1 << false;
}

void TestStrings::matchesAnyPattern() {
    QFETCH(QString, patterns);
    QFETCH(QString, name);
    QFETCH(int, mode);
    QFETCH(bool, matches);
    QCOMPARE(MatchesAnyPattern(patterns, QStringLiteral(";"), name, mode), matches);
}

// ---- Search and replace ----

void TestStrings::replaceAll_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("repeat");
    QTest::addColumn<QString>("expected");
    // The search moves on behind each match: the first two characters of "aaa" become b and the
    // last one is left alone, giving "ba" and not "ab".
    QTest::newRow("left to right, no overlap") << "aaa"
                                               << "aa"
                                               << "b" << 0 << false << "ba";
    // One pass turns four spaces into two and stops. The next row repeats until no double space is
    // left, going from four to two to one.
    QTest::newRow("one pass leaves runs") << "a    b"
                                          << "  "
                                          << " " << 0 << false << "a  b";
    QTest::newRow("repeat collapses runs") << "a    b"
                                           << "  "
                                           << " " << 0 << true << "a b";
    QTest::newRow("exact") << "Ab ab"
                           << "ab"
                           << "x" << 0 << false << "Ab x";
    QTest::newRow("as text") << "Ab ab"
                             << "ab"
                             << "x" << 1 << false << "x x";
    // Empty find text would match everywhere, so nothing is replaced, even with repeat on.
    QTest::newRow("empty find") << "abc"
                                << ""
                                << "x" << 0 << true << "abc";
    QTest::newRow("not present") << "abc"
                                 << "z"
                                 << "x" << 0 << true << "abc";
    QTest::newRow("replacement equal to find") << "abc"
                                               << "b"
                                               << "b" << 0 << true << "abc";
    // With case ignored, "Ab" matches "ab" again after each pass, so waiting for the find text to
    // vanish would never end. The repeat has to stop once the text no longer changes.
    QTest::newRow("case only, settles") << "ab AB"
                                        << "ab"
                                        << "Ab" << 1 << true << "Ab Ab";
    // Each pass forms a new match out of what is left: "aaab", "aab", "ab", then "b".
    QTest::newRow("repeat shrinks until find is gone") << "aaab"
                                                       << "ab"
                                                       << "b" << 0 << true << "b";
    // A longer replacement is not refused for its length alone. One pass gives "axyzb", which
    // holds no "ab", so the repeat ends there.
    QTest::newRow("longer replacement that leaves no find") << "aabb"
                                                            << "ab"
                                                            << "xyz" << 0 << true << "axyzb";
    // The text keeps its length while the matches move: "aabb", "abab", "baba", then "bbaa".
    // Neither a changed length nor a pass count of one can serve as the sign that the work is
    // done.
    QTest::newRow("same length, moves until find is gone") << "aabb"
                                                           << "ab"
                                                           << "ba" << 0 << true << "bbaa";
}

void TestStrings::replaceAll() {
    QFETCH(QString, text);
    QFETCH(QString, find);
    QFETCH(QString, replacement);
    QFETCH(int, mode);
    QFETCH(bool, repeat);
    QFETCH(QString, expected);
    ReplaceAll(text, find, replacement, mode, repeat);
    QCOMPARE(text, expected);
}

// A repeat that would grow the text without end is refused, and the text is left as it
// was: a replacement holding the find text, or one that brings it back with every pass.
void TestStrings::replaceAllRefusesAGrowingRepeat_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("once");
    QTest::newRow("replacement holds find") << "a b"
                                            << " "
                                            << "  "
                                            << "a  b";
    // The replacement "bbaa" does not hold "ab", so looking at the replacement alone would not
    // catch this row. The match comes back from the neighbours: "aab" becomes "abbaa", which
    // starts with "ab" again, and then "bbaabaa", which holds it once more.
    QTest::newRow("each pass makes find again") << "aab"
                                                << "ab"
                                                << "bbaa"
                                                << "abbaa";
    QTest::newRow("as text, each pass makes find again") << "AAB"
                                                         << "ab"
                                                         << "bbaa"
                                                         << "Abbaa";
}

void TestStrings::replaceAllRefusesAGrowingRepeat() {
    QFETCH(QString, text);
    QFETCH(QString, find);
    QFETCH(QString, replacement);
    QFETCH(QString, once);
    const QString before = text;
    // Mode 1 is used for all rows here. Number 5 is the refusal, and the text has to be as before
    // afterwards, so a caller that handles the error never sees a half-repeated result.
    QCOMPARE(errorNumberOf([&] { ReplaceAll(text, find, replacement, 1, true); }), 5);
    QCOMPARE(text, before);
    // The same arguments are allowed without repeat, because a single pass always comes to an end.
    ReplaceAll(text, find, replacement, 1, false);
    QCOMPARE(text, once);
}

// The count is that of matches in the text before the call. Putting "{1}{1}" in for both
// placeholders counts 2, although the result then holds four of them.
void TestStrings::replaceCountedCountsAndRemoves() {
    QString text = QStringLiteral("{1}x{1}");
    QCOMPARE(ReplaceCounted(text, QStringLiteral("{1}"), QStringLiteral("{1}{1}")), 2);
    QCOMPARE(text, QStringLiteral("{1}{1}x{1}{1}"));
    // An absent replacement removes the matches. The count is 4 because the call before doubled
    // the two placeholders.
    QCOMPARE(ReplaceCounted(text, QStringLiteral("{1}"), std::nullopt), 4);
    QCOMPARE(text, QStringLiteral("x"));
    // Empty find text counts as no match and leaves the text alone, the same rule as in
    // ReplaceAll.
    QCOMPARE(ReplaceCounted(text, QString(), QStringLiteral("y")), 0);
    QCOMPARE(ReplaceCounted(text, QStringLiteral("X"), QStringLiteral("y"), CompareText), 1);
    QCOMPARE(text, QStringLiteral("y"));
}

void TestStrings::replaceBetween_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("keepMarkers");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("replaced");
    // The content of each pair is replaced, not just that of the first. With keepMarkers on,
    // "a[x]b" becomes "a[-]b", and with it off the markers go as well and leave "a-b".
    QTest::newRow("keep markers") << "a[x]b[y]c" << true << 0 << "a[-]b[-]c" << true;
    QTest::newRow("drop markers") << "a[x]b[y]c" << false << 0 << "a-b-c" << true;
    // A start marker with no end marker after it stays with its text. The result is still true
    // because the first pair was replaced.
    QTest::newRow("open without end") << "a[x]b[y" << false << 0 << "a-b[y" << true;
    QTest::newRow("nothing") << "abc" << false << 0 << "abc" << false;
    // The end marker is looked for only behind a start marker, so a pair in the wrong order is no
    // pair, and the false result says that nothing was changed.
    QTest::newRow("end before start") << "]a[" << false << 0 << "]a[" << false;
}

void TestStrings::replaceBetween() {
    QFETCH(QString, text);
    QFETCH(bool, keepMarkers);
    QFETCH(int, mode);
    QFETCH(QString, expected);
    QFETCH(bool, replaced);
    QCOMPARE(ReplaceBetween(text, QStringLiteral("["), QStringLiteral("]"), QStringLiteral("-"),
                            keepMarkers, mode),
             replaced);
    QCOMPARE(text, expected);

    // The tag names are found in any letter case, but the markers are kept as they were written.
    // Only the content changes, so "</Title>" keeps its spelling.
    QString tagged = QStringLiteral("<TITLE>old</Title><title>two</TITLE>");
    QVERIFY(ReplaceTagContent(tagged, QStringLiteral("title"), QStringLiteral("new"), true));
    QCOMPARE(tagged, QStringLiteral("<TITLE>new</Title><title>new</TITLE>"));
}

void TestStrings::renameMarkerPairsKeepsEmptyPairsApart() {
    // An empty pair must not take the end marker of the element after it.
    QString text =
        QStringLiteral("<FONT SIZE=+0></FONT>x<font size=+0>y</font><FONT color=red>z</FONT>");
    // The empty pair vanishes, the x stays and the pair in small letters leaves its y. The tag
    // with a colour is not the start marker, so its end marker must stay: taking end markers
    // without pairing them would strip it too.
    RenameMarkerPairs(text, QStringLiteral("<FONT SIZE=+0>"), QStringLiteral("</FONT>"), QString(),
                      QString(), CompareText);
    QCOMPARE(text, QStringLiteral("xy<FONT color=red>z</FONT>"));

    // The second start marker has no end marker and is left as it is, so no new element is opened
    // that nothing closes.
    QString bold = QStringLiteral("<B>a</B> <B>b");
    RenameMarkerPairs(bold, QStringLiteral("<B>"), QStringLiteral("</B>"),
                      QStringLiteral("<strong>"), QStringLiteral("</strong>"));
    QCOMPARE(bold, QStringLiteral("<strong>a</strong> <B>b"));
}

// The position counts from 1 and is moved by each call, and the search goes on just behind the
// start marker, not behind the end marker. The first two finds therefore both end at the same "]":
// "a[b" from the outer bracket, then "b" from the inner one.
void TestStrings::nextBetweenContinuesInsideTheBlock() {
    const QString text = QStringLiteral("[a[b]c] [d]");
    int position = 1;
    QString content;
    QStringList found;
    while (NextBetween(position, text, QStringLiteral("["), QStringLiteral("]"), content))
        found << content;
    QCOMPARE(found, (QStringList{"a[b", "b", "d"}));
    // The call that finds nothing sets the position to 0, so a further round of the search has to
    // start by setting it to 1 again.
    QCOMPARE(position, 0);

    // The text ends at the first end marker, so the "z" before the second one is not taken. In the
    // next check the end marker is missing, and the result is empty rather than the rest of the
    // text.
    QCOMPARE(TextBetween(QStringLiteral("x<b>y</B>z</b>"), QStringLiteral("<B>"),
                         QStringLiteral("</B>"), CompareText),
             QStringLiteral("y"));
    QCOMPARE(TextBetween(QStringLiteral("x<b>y"), QStringLiteral("<b>"), QStringLiteral("</b>")),
             QString());
}

// ReplaceSpans takes the markers out together with what stands between them. "<b>" and "</b>" each
// become "_", while "<e" has no end and stays.
void TestStrings::replaceSpansAndEvery() {
    QString text = QStringLiteral("a<b>c</b>d<e");
    ReplaceSpans(text, QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("_"));
    QCOMPARE(text, QStringLiteral("a_c_d<e"));

    QString every = QStringLiteral("one, two, three");
    // An absent replacement removes each match. With CompareText below, the capital T then finds
    // both small t's.
    ReplaceEvery(every, QStringLiteral(", "), std::nullopt);
    QCOMPARE(every, QStringLiteral("onetwothree"));
    ReplaceEvery(every, QStringLiteral("T"), QStringLiteral("+"), CompareText);
    QCOMPARE(every, QStringLiteral("one+wo+hree"));

    // A short span between two long runs shows that the pieces before and behind it are joined
    // without losing or repeating a character.
    const QString big =
        QString(30000, QLatin1Char('a')) + QStringLiteral("<x>") + QString(30000, QLatin1Char('b'));
    QString spans = big;
    ReplaceSpans(spans, QStringLiteral("<"), QStringLiteral(">"), QString());
    QCOMPARE(spans, QString(30000, QLatin1Char('a')) + QString(30000, QLatin1Char('b')));
}

// ---- Trimming and shortening ----

void TestStrings::trimming_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("bothEnds");
    QTest::addColumn<QString>("trimEnd");
    QTest::addColumn<QString>("breaksTrimmed");
    // A text of nothing but spaces comes back whole from TrimWhite, while TrimEnd and
    // TrimTrailingBreaks empty it. Code that tests for blank text must know which one it calls.
    QTest::newRow("spaces only") << "   "
                                 << "   "
                                 << ""
                                 << "";
    QTest::newRow("padded") << " a "
                            << "a"
                            << "a"
                            << " a";
    // TrimWhite removes tabs and line ends as well as spaces. TrimEnd takes only spaces, and
    // TrimTrailingBreaks stops at the tab at the end, so both leave this text as it is.
    QTest::newRow("controls") << "\t\r\na b\r\n\t"
                              << "a b"
                              << "\t\r\na b"
                              << "\t\r\na b\r\n\t";
    // TrimTrailingBreaks works back from the end as long as it finds a break of some kind: the
    // paragraph tag, the line end, the space, the non-breaking space entity and the line break tag
    // all go, which leaves "x".
    QTest::newRow("breaks in any case") << "x<br>&nbsp; \r\n<p>"
                                        << "x<br>&nbsp; \r\n<p>"
                                        << "x<br>&nbsp; \r\n<p>"
                                        << "x";
    QTest::newRow("break inside stays") << "a<BR>b"
                                        << "a<BR>b"
                                        << "a<BR>b"
                                        << "a<BR>b";
    QTest::newRow("empty") << ""
                           << ""
                           << ""
                           << "";
}

void TestStrings::trimming() {
    QFETCH(QString, text);
    QFETCH(QString, bothEnds);
    QFETCH(QString, trimEnd);
    QFETCH(QString, breaksTrimmed);
    QCOMPARE(TrimWhite(text, true, true), bothEnds);
    QCOMPARE(TrimEnd(text), trimEnd);
    QCOMPARE(TrimTrailingBreaks(text), breaksTrimmed);
    // The second argument is for the start of the text and the third for the end.
    QCOMPARE(TrimWhite(QStringLiteral(" a "), true, false), QStringLiteral("a "));
    QCOMPARE(TrimWhite(QStringLiteral(" a "), false, true), QStringLiteral(" a"));
}

void TestStrings::ellipsize_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("expected");
    // The three dots count towards the length, so 10 leaves room for 7 characters, "Hello w". The
    // cut then moves back to the last space so that no word is broken, which gives "Hello...".
    QTest::newRow("cut at a space") << "Hello world foo" << 10 << "Hello...";
    QTest::newRow("no space") << "abcdefghijkl" << 10 << "abcdefg...";
    QTest::newRow("fits") << "abcdefghij" << 10 << "abcdefghij";
    // The first 7 characters are "ab   cd". The cut goes back to the last space, and the spaces in
    // front of it are dropped too, so the dots follow the word directly.
    QTest::newRow("spaces before cut dropped") << "ab   cdefghij" << 10 << "ab...";
    // The only space is the second character, and cutting there would leave a single letter. The
    // full 7 characters are kept instead, even in the middle of a word.
    QTest::newRow("space at 2 is hard cut") << "a bcdefghijk" << 10 << "a bcdef...";
    QTest::newRow("shortest with text") << "abcdef" << 4 << "a...";
    // From 3 downwards there is no room for text, and the dots themselves are cut to the length: 3
    // gives three dots, 1 gives one and 0 gives none.
    QTest::newRow("clamped to 3") << "abcdef" << 3 << "...";
    QTest::newRow("clamped to 1") << "abcdef" << 1 << ".";
    QTest::newRow("clamped to 0") << "abcdef" << 0 << "";
    QTest::newRow("negative") << "abcdef" << -5 << "";
    QTest::newRow("empty") << "" << 5 << "";
}

void TestStrings::ellipsize() {
    QFETCH(QString, text);
    QFETCH(int, maxLength);
    QFETCH(QString, expected);
    const QString result = Ellipsize(text, maxLength);
    QCOMPARE(result, expected);
    // The limit is checked for each row on its own, apart from the expected text. A negative
    // length counts as 0, as a size cannot be below that.
    QVERIFY(result.size() <= std::max(maxLength, 0));
}

void TestStrings::shortTitleAndSortKey_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shortTitle");
    QTest::addColumn<QString>("sortKey");
    // ShortTitle drops a leading article. The sort key keeps it, so titles are not ordered by
    // their short form.
    QTest::newRow("the") << "The Tale of Two Rivers"
                         << "Tale of Two Rivers"
                         << "The Tale of Two Rivers";
    // Each run of digits is padded with spaces to four places. The 7 gets three more spaces behind
    // the one already there.
    QTest::newRow("a") << "A Page 7"
                       << "Page 7"
                       << "A Page    7";
    QTest::newRow("an") << "An Ox"
                        << "Ox"
                        << "An Ox";
    // The article is only dropped when something follows it, so a title is never left empty.
    QTest::newRow("an alone") << "An"
                              << "An"
                              << "An";
    // A run longer than the width keeps its last four digits, so the key stays at a fixed width,
    // and numbers that differ only in front of those digits share a key.
    QTest::newRow("long run keeps last digits") << "v123456"
                                                << "v123456"
                                                << "v3456";
    QTest::newRow("runs") << "1a22"
                          << "1a22"
                          << "   1a  22";
    // Without its article the title is still over 33 characters. The 30 that fit beside the dots
    // end exactly on "the", but the cut goes back to the last space all the same and ends on
    // "over".
    QTest::newRow("long title") << "The quick brown fox jumps over the lazy dog again"
                                << "quick brown fox jumps over..."
                                << "The quick brown fox jumps over the lazy dog again";
}

void TestStrings::shortTitleAndSortKey() {
    QFETCH(QString, text);
    QFETCH(QString, shortTitle);
    QFETCH(QString, sortKey);
    QCOMPARE(ShortTitle(text, 33), shortTitle);
    QCOMPARE(NaturalSortKey(text, 4), sortKey);
    // A plain comparison would put 10 before 7, as "1" is less than "7". Padded to "   7" and "
    // 10", the space sorts before the digit and the numbers come in their natural order.
    QVERIFY(NaturalSortKey(QStringLiteral("Page 7"), 4) <
            NaturalSortKey(QStringLiteral("Page 10"), 4));
    QCOMPARE(CapitalizeFirst(QStringLiteral("élan")), QStringLiteral("Élan"));
    QCOMPARE(CapitalizeFirst(QString()), QString());
}

// ---- HTML, XML and URL ----

void TestStrings::htmlEncodingWritesOneReferencePerCodePoint() {
    QCOMPARE(HTMLEncode(QStringLiteral("é")), QStringLiteral("&#233;"));
    QCOMPARE(HTMLEncode(QStringLiteral("<a href=\"x\">&</a>")),
             QStringLiteral("&lt;a href=&quot;x&quot;&gt;&amp;&lt;/a&gt;"));
    const QString smile = QString::fromUcs4(U"a\U0001F600b");
    QCOMPARE(HTMLEncode(smile), QStringLiteral("a&#128512;b"));
    // EncodeNonASCII leaves markup alone: the "<" stays while the euro sign becomes a reference.
    // It suits text that is HTML already, where HTMLEncode would escape the tags.
    QCOMPARE(EncodeNonASCII(smile + QStringLiteral("<€")), QStringLiteral("a&#128512;b<&#8364;"));
    QCOMPARE(NumericCharRef(65), QStringLiteral("&#65;"));
}

// One rule per place a book's plain text lands: HTML text (line breaks kept), an attribute
// (both quotes, tabs and line ends as references) and a script string (quotes, line ends and
// the two line separators escaped; "</" and "<!--" broken up so the string cannot end or
// hide its script element).
void TestStrings::plainTextForEachContext_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QString>("script");
    // Both HTML forms escape the quote and the angle brackets. The script form only has to protect
    // its own string, so it puts a backslash before the quote and leaves the brackets.
    QTest::newRow("markup") << "\"><img src=x onerror=alert(1)>"
                            << "&quot;&gt;&lt;img src=x onerror=alert(1)&gt;"
                            << "&quot;&gt;&lt;img src=x onerror=alert(1)&gt;"
                            << "\\\"><img src=x onerror=alert(1)>";
    // An HTML parser ends a script element at "</script" even inside a string. A backslash before
    // the slash hides it from that parser, and the script still reads the same text.
    QTest::newRow("end of script") << "</script><script>alert(2)</script>"
                                   << "&lt;/script&gt;&lt;script&gt;alert(2)&lt;/script&gt;"
                                   << "&lt;/script&gt;&lt;script&gt;alert(2)&lt;/script&gt;"
                                   << "<\\/script><script>alert(2)<\\/script>";
    QTest::newRow("comment") << "<!--<script>" << "&lt;!--&lt;script&gt;"
                             << "&lt;!--&lt;script&gt;"
                             << "<\\!--<script>";
    // The apostrophe is left alone in HTML text but becomes a reference in an attribute, which may
    // be quoted with either sign. In the script form the backslash itself is doubled, or it would
    // join with the next character.
    QTest::newRow("quotes and backslash") << "it's \"a\\b\""
                                          << "it's &quot;a\\b&quot;"
                                          << "it&#39;s &quot;a\\b&quot;"
                                          << "it\\'s \\\"a\\\\b\\\"";
    // A bare line feed and a CR LF pair each give one break in HTML text. The attribute form keeps
    // both characters of the pair as references, because a raw line end or tab could be changed
    // when the attribute is read.
    QTest::newRow("line ends") << "a\nb\r\nc\td"
                               << "a<BR />b<BR />c\td"
                               << "a&#10;b&#13;&#10;c&#9;d"
                               << "a\\nb\\r\\nc\td";
    // Break tags already written in the text are taken as breaks by HTMLTextWithBreaks and come
    // out in one spelling. The attribute form treats them as plain text and escapes them.
    QTest::newRow("written breaks") << "Head<br>of<BR />School"
                                    << "Head<BR />of<BR />School"
                                    << "Head&lt;br&gt;of&lt;BR /&gt;School"
                                    << "Head<br>of<BR />School";
    QTest::newRow("line separators") << QString::fromUtf8("a\u2028b\u2029c")
                                     << "a&#8232;b&#8233;c"
                                     << "a&#8232;b&#8233;c"
                                     << "a\\u2028b\\u2029c";
    // The HTML forms use references, so the result is pure ASCII. The script form keeps the
    // characters as they are, so whoever writes it out has to use an encoding that holds them.
    QTest::newRow("beyond the code page")
        << QString::fromUcs4(U"\u0394\u4e2d\U0001F600") << "&#916;&#20013;&#128512;"
        << "&#916;&#20013;&#128512;" << QString::fromUcs4(U"\u0394\u4e2d\U0001F600");
    QTest::newRow("empty") << "" << "" << "" << "";
}

void TestStrings::plainTextForEachContext() {
    QFETCH(QString, text);
    QFETCH(QString, html);
    QFETCH(QString, attribute);
    QFETCH(QString, script);
    QCOMPARE(HTMLTextWithBreaks(text), html);
    QCOMPARE(HTMLAttributeValue(text), attribute);
    QCOMPARE(JSStringBody(text), script);
    // The literal is the body between double quotes and nothing more, so the escaping rules live
    // in one place for both.
    QCOMPARE(JSStringLiteral(text), QLatin1Char('"') + script + QLatin1Char('"'));
}

void TestStrings::decodeNumericCharRefs_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("latin") << "caf&#233;"
                           << "café";
    // A code above 16 bits has to become a surrogate pair, so one reference gives two units of the
    // QString.
    QTest::newRow("above 16 bits") << "&#128512;!" << QString::fromUcs4(U"\U0001F600!");
    // Only decimal digits are read. The hexadecimal form gives a null character in place of the
    // reference, which is joined in as a QChar here because it would end a plain C string.
    QTest::newRow("not digits") << "a&#x41;b" << QStringLiteral("a") + QChar(0) + "b";
    // Without the closing semicolon the text is not a reference and stays as it is, while the
    // complete one before it is still decoded.
    QTest::newRow("no semicolon") << "a&#65;b&#66"
                                  << "aAb&#66";
    QTest::newRow("round trip") << HTMLEncode(QStringLiteral("ü€")) << "ü€";
}

void TestStrings::decodeNumericCharRefs() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(DecodeNumericCharRefs(text), expected);
}

void TestStrings::htmlToText_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<bool>("breaksToSpaces");
    QTest::addColumn<QString>("expected");
    // Each tag turns into a space and double spaces are reduced before the entities are decoded.
    // The space from "</b>" and the one from the entity therefore both survive, which gives two
    // spaces before the "&".
    QTest::newRow("entities after spaces") << "<b>a</b>&nbsp;&amp;" << false << " a  &";
    // A "<" with no ">" behind it cuts the text off at that point.
    QTest::newRow("cut at open tag") << "a<b>b</b>c<i" << false << "a b c";
    // Double spaces are replaced in one pass, so four become two and not one.
    QTest::newRow("one pass of double spaces") << "a    b" << false << "a  b";
    QTest::newRow("breaks kept") << "a\r\nb" << false << "a\r\nb";
    QTest::newRow("breaks to spaces") << "a\r\nb" << true << "a b";
    // The ampersand entity is decoded last. If it came first, "&amp;lt;" would turn into "&lt;"
    // and then into "<", which is one level too many.
    QTest::newRow("escaped markup")
        << "&lt;p&gt; &quot;x&quot; &amp;lt;" << false << "<p> \"x\" &lt;";
    QTest::newRow("upper-case entity stays") << "&NBSP;" << false << "&NBSP;";
}

void TestStrings::htmlToText() {
    QFETCH(QString, html);
    QFETCH(bool, breaksToSpaces);
    QFETCH(QString, expected);
    QCOMPARE(HTMLToText(html, breaksToSpaces), expected);
}

void TestStrings::escapesAndBreaks() {
    QCOMPARE(EscapeHTMLText(QStringLiteral("a<&>b")), QStringLiteral("a&lt;&amp;&gt;b"));
    QCOMPARE(EscapeAmpersands(QStringLiteral("Q&A")), QStringLiteral("Q&&A"));
    // Only the CR LF pair becomes a break, and a bare line feed stays in the text.
    // HTMLTextWithBreaks differs here and converts both.
    QCOMPARE(NewlinesToBreaks(QStringLiteral("a\r\nb\nc")), QStringLiteral("a<BR />b\nc"));
    // Both capital spellings turn into line ends, while the tag in small letters stays, as the
    // comparison is exact.
    QCOMPARE(BreaksToNewlines(QStringLiteral("a<BR>b<BR />c<br>")),
             QStringLiteral("a\r\nb\r\nc<br>"));
}

void TestStrings::urlEncodeDecode_data() {
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("encoded");
    QTest::newRow("space and ampersand") << "a b&c"
                                         << "a%20b%26c";
    // These signs pass through unchanged. The plus sign is among them, so it does not stand for a
    // space in this encoding.
    QTest::newRow("kept set") << "Az09*@-_+./"
                              << "Az09*@-_+./";
    // The escapes are the Windows-1252 bytes, one for each character. UTF-8 would need two for the
    // first letter and three for the euro sign.
    QTest::newRow("ansi codes") << "é€"
                                << "%E9%80";
    QTest::newRow("control") << "\t"
                             << "%09";
    // A character the code page lacks is encoded as a question mark, whose code is 3F.
    QTest::newRow("outside ansi") << "中"
                                  << "%3F";
}

void TestStrings::urlEncodeDecode() {
    QFETCH(QString, plain);
    QFETCH(QString, encoded);
    QCOMPARE(URLEncode(plain), encoded);
    // The character that became a question mark cannot be recovered, so that row is left out of
    // the way back.
    if (plain != QStringLiteral("中")) QCOMPARE(URLDecode(encoded), plain);
    // A doubled percent sign decodes to a single one. The next check leaves the plus sign alone,
    // in line with URLEncode.
    QCOMPARE(URLDecode(QStringLiteral("a%20b%%")), QStringLiteral("a b%"));
    QCOMPARE(URLDecode(QStringLiteral("a+b")), QStringLiteral("a+b"));
}

// Letters that are not hexadecimal digits and an escape cut off by the end of the text both raise
// 13, so a caller gets an error and not a partly decoded text.
void TestStrings::urlDecodeRejectsMalformedEscapes() {
    QCOMPARE(errorNumberOf([] { URLDecode(QStringLiteral("a%G1")); }), 13);
    QCOMPARE(errorNumberOf([] { URLDecode(QStringLiteral("a%")); }), 13);
    QCOMPARE(HexToChar(QStringLiteral("41")), QStringLiteral("A"));
    // The number is a Windows-1252 code and not a Unicode one: 80 gives the euro sign, where
    // Unicode has a control character.
    QCOMPARE(HexToChar(QStringLiteral("80")), QStringLiteral("€"));
}

// ---- Paths ----

void TestStrings::pathSplitting_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("baseName");
    QTest::addColumn<QString>("extension");
    QTest::newRow("windows") << "C:\\a\\b.txt"
                             << "C:\\a\\"
                             << "b.txt"
                             << "b"
                             << ".txt";
    // A drive letter without a backslash ends the folder part at the colon, so folder and file
    // name still add up to the path.
    QTest::newRow("drive only") << "C:b.txt"
                                << "C:"
                                << "b.txt"
                                << "b"
                                << ".txt";
    QTest::newRow("bare") << "b.txt"
                          << ""
                          << "b.txt"
                          << "b"
                          << ".txt";
    // Only the last dot starts the extension, so the earlier one stays in the base name.
    QTest::newRow("slashes") << "a/b.c.txt"
                             << "a/"
                             << "b.c.txt"
                             << "b.c"
                             << ".txt";
    // Both kinds of slash count as separators, and the later one in the path decides where the
    // file name starts.
    QTest::newRow("mixed") << "a\\b/c"
                           << "a\\b/"
                           << "c"
                           << "c"
                           << "";
    QTest::newRow("dot in folder") << "C:\\data.2\\readme"
                                   << "C:\\data.2\\"
                                   << "readme"
                                   << "readme"
                                   << ".2\\readme";
    QTest::newRow("trailing separator") << "a/b/"
                                        << "a/b/"
                                        << ""
                                        << ""
                                        << "";
}

void TestStrings::pathSplitting() {
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QFETCH(QString, fileName);
    QFETCH(QString, baseName);
    QFETCH(QString, extension);
    QCOMPARE(FolderOf(path), folder);
    QCOMPARE(FileNameOf(path), fileName);
    QCOMPARE(BaseNameOf(path), baseName);
    QCOMPARE(ExtensionOf(path), extension);
}

void TestStrings::trailingSeparators_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("added");
    QTest::addColumn<QString>("removed");
    // Empty text gets no separator, since "\" alone would name the root folder instead of nothing.
    QTest::newRow("empty") << ""
                           << ""
                           << "";
    // On Windows "C:" means the current folder of the drive and "C:\" its root, so adding the
    // separator would change the place that is meant.
    QTest::newRow("drive") << "C:"
                           << "C:"
                           << "C:";
    QTest::newRow("with separator") << "C:\\x\\"
                                    << "C:\\x\\"
                                    << "C:\\x";
    QTest::newRow("without") << "C:\\x"
                             << "C:\\x\\"
                             << "C:\\x";
}

void TestStrings::trailingSeparators() {
    QFETCH(QString, text);
    QFETCH(QString, added);
    QFETCH(QString, removed);
    QCOMPARE(AddTrailingSeparator(text, QStringLiteral("\\")), added);
    QCOMPARE(RemoveTrailingSeparator(text, QStringLiteral("\\")), removed);
}

// The dot is optional and case is ignored. An extension that is not known gives 0, and spelling
// variants are not guessed, so ".jpeg" gives 0 as well.
void TestStrings::fileKindFromExtension_data() {
    QTest::addColumn<QString>("extension");
    QTest::addColumn<int>("kind");
    QTest::newRow("gif bare") << "gif" << 3;
    QTest::newRow("GIF dotted") << ".GIF" << 3;
    QTest::newRow("book") << ".ovx" << 1;
    QTest::newRow("smil") << "Smil" << 4;
    QTest::newRow("html") << ".html" << 6;
    QTest::newRow("swf") << ".swf" << 14;
    QTest::newRow("mp3 unknown") << ".mp3" << 0;
    QTest::newRow("jpeg unknown") << ".jpeg" << 0;
    QTest::newRow("empty") << "" << 0;
}

void TestStrings::fileKindFromExtension() {
    QFETCH(QString, extension);
    QFETCH(int, kind);
    QCOMPARE(FileKindFromExtension(extension), kind);
}

// ---- Files ----

void TestStrings::ansiCodecExists() {
    // These converters are the reference in tableCodecAgreesWithICU. A Qt build that does not
    // offer them by this name fails here first, with a clear cause.
    QVERIFY(QStringDecoder("windows-1252").isValid());
    QVERIFY(QStringEncoder("windows-1252").isValid());
}

// The bytes hold a null, a lone carriage return and a lone line feed. The way out and back must
// not end at the first or translate the others, and only the closing line end is added.
void TestStrings::all256BytesRoundTrip() {
    QTemporaryDir dir;
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all += char(i);
    const QString text = DecodeAnsi(all);
    QCOMPARE(text.size(), 256);
    // In Latin-1 this byte would be a control character. The euro sign shows that the Windows code
    // page is in use.
    QCOMPARE(text.at(0x80), QChar(0x20AC));
    const QString path = dir.filePath(QStringLiteral("all.txt"));
    QVERIFY(WriteTextFile(path, text));
    QCOMPARE(readBytes(path), all + "\r\n");
    QCOMPARE(ReadTextFile(path), text + CRLF);
}

void TestStrings::readsWindowsFileAsIs() {
    const QString path = QStringLiteral(ORVA_FIXTURES "/strings/cp1252-crlf.txt");
    QCOMPARE(ReadTextFile(path), QStringLiteral("Café € 5\r\nline two\r\n"));
    // Books name files with "\"; the path reaches the file system with "/".
    QString windowsStyle = path;
    windowsStyle.replace(QLatin1Char('/'), QLatin1Char('\\'));
    QCOMPARE(ReadTextFile(windowsStyle), ReadTextFile(path));
    // A missing file and an empty path both read as empty text without an error, so a caller that
    // must tell them from an empty file has to check first.
    QCOMPARE(ReadTextFile(path + QStringLiteral(".missing")), QString());
    QCOMPARE(ReadTextFile(QString()), QString());
}

void TestStrings::charactersOutsideAnsiBecomeQuestionMarks() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("q.txt"));
    // The third character takes two units in the QString, but it must give one question mark and
    // not two. The control character 1A is in the code page and passes through as a byte.
    const QString text = QString::fromUcs4(U"é中\U0001F600\x1A€");
    QVERIFY(WriteTextFile(path, text));
    QCOMPARE(readBytes(path), QByteArray("\xE9??\x1A\x80\r\n"));
    QCOMPARE(EncodeAnsi(QStringLiteral("plain")), QByteArray("plain"));
}

// The table codec stands in for the system converter: every byte reads as ICU reads it,
// and every character of the Basic Multilingual Plane is written as ICU writes it, "?"
// where ICU has no byte.
void TestStrings::tableCodecAgreesWithICU() {
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all += char(i);
    QStringDecoder decoder("windows-1252");
    QCOMPARE(DecodeAnsi(all), QString(decoder.decode(all)));
    // The 40 bytes from 7C to A3 include the range 80 to 9F, where Windows-1252 differs from
    // Latin-1. The view starts and ends inside a larger array, so the decoder must go by its
    // length and not look for a closing null.
    QCOMPARE(DecodeAnsiView(QByteArrayView(all).sliced(0x7C, 40)), DecodeAnsi(all.mid(0x7C, 40)));
    // Texts of every length and start, with the differing bytes anywhere in them.
    QByteArray mixed;
    for (int i = 0; i < 300; ++i)
        mixed += char((i * 37 + (i / 7) * 0x85) & 0xFF);
    // The lengths grow by 7, which shares no factor with 8 or 16, so they leave each possible
    // remainder for blocks of those sizes. Together with the 20 starting points this covers
    // leftovers and odd alignments.
    for (int from = 0; from < 20; ++from)
        for (int length = 0; from + length <= mixed.size(); length += 7) {
            const QByteArray part = mixed.mid(from, length);
            // A decoder keeps state between calls, so each piece gets a new one.
            QStringDecoder fresh("windows-1252");
            QCOMPARE(DecodeAnsiView(part), QString(fresh.decode(part)));
        }

    // The codes that differ are gathered as hexadecimal text, so a failure shows them together
    // instead of stopping at the first.
    QString mismatches;
    // The counter has to be wider than 16 bits. A char16_t would wrap from FFFF to 0 and the loop
    // would not end.
    for (char32_t code = 0; code <= 0xFFFF; ++code) {
        // Half of a surrogate pair is not a character by itself. Its handling is checked in
        // encodeAnsiOneQuestionMarkPerCharacter.
        if (QChar::isSurrogate(code)) continue;
        const QString one = QChar(char16_t(code));
        QStringEncoder encoder("windows-1252");
        const QByteArray icu = encoder.encode(one);
        // -1: no byte.
        const int icuByte = encoder.hasError() || icu.size() != 1 ? -1 : uchar(icu.at(0));
        const std::optional<char> byte = AnsiByte(code);
        // The cast to uchar keeps bytes from 80 upwards positive. Where char is signed, FF would
        // otherwise turn into -1 and look like a missing byte.
        const int tableByte = byte ? uchar(*byte) : -1;
        // AnsiByte reports a missing byte as absent, while EncodeAnsi writes a question mark in
        // its place. Both are held against the same reference, so the two cannot drift apart.
        if (tableByte != icuByte ||
            EncodeAnsi(one) != QByteArray(1, icuByte < 0 ? '?' : char(icuByte)))
            mismatches += QString::number(uint(code), 16) + QLatin1Char(' ');
    }
    QCOMPARE(mismatches, QString());
}

void TestStrings::encodeAnsiOneQuestionMarkPerCharacter_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("pair in the middle") << QString::fromUcs4(U"a\U0001F600b") << QByteArray("a?b");
    QTest::newRow("pair at the end")
        << QString::fromUcs4(U"\u20AC\U0001F600") << QByteArray("\x80?");
    // A lone surrogate is a character the code page lacks, wherever it stands.
    QTest::newRow("lone high at the end")
        << QStringLiteral("ab") + QChar(0xD83D) << QByteArray("ab?");
    // The low half stands first and has no partner before it, so it gives its own question mark
    // and must not swallow the "a" that follows.
    QTest::newRow("lone low first") << QChar(0xDE00) + QStringLiteral("ab") << QByteArray("?ab");
    // Two high halves do not make a pair. Skipping two units after each high half would give one
    // mark here instead of two.
    QTest::newRow("high then high") << QString(2, QChar(0xD83D)) << QByteArray("??");
    // 37 is not a multiple of 8 or 16, so the accented letter stands in the remainder of a run
    // handled in such blocks.
    QTest::newRow("long ASCII run")
        << QString(37, u'x') + QChar(0x00E9) << QByteArray(37, 'x') + "\xE9";
    QTest::newRow("empty") << QString() << QByteArray();
}

void TestStrings::encodeAnsiOneQuestionMarkPerCharacter() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(EncodeAnsi(text), bytes);
    // AppendAnsi adds to what the array already holds, which a version that overwrites or resizes
    // wrongly would lose.
    QByteArray appended("head");
    AppendAnsi(appended, text);
    QCOMPARE(appended, "head" + bytes);
}

void TestStrings::writeIfChangedLeavesUnchangedFileAlone() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.htm"));
    QVERIFY(WriteTextFileIfChanged(path, QStringLiteral("<p>one</p>")));
    QCOMPARE(ReadTextFile(path), QStringLiteral("<p>one</p>\r\n"));

    // The file time is set three days back, so a rewrite shows even where the file system keeps
    // times coarsely or the test runs within one second.
    const QDateTime old = QDateTime::currentDateTime().addDays(-3);
    {
        // ReadWrite leaves the contents in place, where WriteOnly alone would empty the file. The
        // block closes the file before the next call looks at it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    QString error = QStringLiteral("stale");
    // False means that nothing was written, which covers both an unchanged file and a failure. The
    // error text tells them apart, so it has to be cleared here and not keep "stale". Spaces and
    // line ends at the end of the text do not count as a change.
    QVERIFY(!WriteTextFileIfChanged(path, QStringLiteral("<p>one</p>  \r\n\r\n"), &error));
    QVERIFY(error.isEmpty());
    // Whole seconds are compared, because file systems store different fractions.
    QCOMPARE(QFileInfo(path).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());

    QVERIFY(WriteTextFileIfChanged(path, QStringLiteral("<p>two</p>"), &error));
    QVERIFY(error.isEmpty());
    QCOMPARE(ReadTextFile(path), QStringLiteral("<p>two</p>\r\n"));
}

// A path below a plain file cannot be created by any user, so this failure does not depend on the
// rights of the account running the tests.
void TestStrings::failedWriteIsReportedWhenParentIsAFile() {
    QTemporaryDir dir;
    const QString blocker = dir.filePath(QStringLiteral("blocker"));
    writeBytes(blocker, "keep\r\n");
    const QString path = blocker + QStringLiteral("/inside.txt");
    QString error;
    QVERIFY(!WriteTextFile(path, QStringLiteral("x"), &error));
    QVERIFY(!error.isEmpty());
    // Cleared so that the text left by the first call cannot satisfy the check on the second.
    error.clear();
    QVERIFY(!WriteTextFileIfChanged(path, QStringLiteral("x"), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(readBytes(blocker), QByteArray("keep\r\n"));

    // A folder as the target is refused as well, and it must still be a folder afterwards.
    QVERIFY(!WriteTextFile(dir.path(), QStringLiteral("x"), &error));
    QVERIFY(QFileInfo(dir.path()).isDir());
}

void TestStrings::failedWriteKeepsOldFileInReadOnlyFolder() {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkdir(folder));
    const QString path = folder + QStringLiteral("/old.txt");
    QVERIFY(WriteTextFile(path, QStringLiteral("old")));
    QString error;
    // It starts as true, so only the call itself can make the check below succeed.
    bool written = true;
    {
        const ReadOnlyFolder closed(folder);
        // If the folder could not be closed, the write might succeed for that reason alone, so the
        // test stops here and gives the cause.
        QVERIFY2(closed.ok(), closed.why());
        written = WriteTextFile(path, QStringLiteral("new"), &error);
    }
    QVERIFY(!written);
    QVERIFY(!error.isEmpty());
    QCOMPARE(ReadTextFile(path), QStringLiteral("old\r\n"));
}

void TestStrings::failedWriteKeepsOldFileWhenDiskRefuses() {
#ifdef Q_OS_UNIX
    // A file-size limit refuses the write for root as well, as a full disk would.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.txt"));
    QVERIFY(WriteTextFile(path, QStringLiteral("old")));
    QString error;
    bool written = true;
    bool changed = true;
    {
        // The limit is far below the 100000 characters written, so both writes are refused
        // partway. It lasts only for this block, and the checks come after it.
        const FileSizeLimit disk(64);
        written = WriteTextFile(path, QString(100000, QLatin1Char('n')), &error);
        changed = WriteTextFileIfChanged(path, QString(100000, QLatin1Char('m')));
    }
    QVERIFY(!written);
    QVERIFY(!error.isEmpty());
    QVERIFY(!changed);
    // The old text must still be complete, so a write may not empty or overwrite the file before
    // the new contents are stored in full.
    QCOMPARE(ReadTextFile(path), QStringLiteral("old\r\n"));
    // The folder holds the old file alone, so a refused write leaves no partial or temporary file
    // behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"old.txt"});
#else
    QSKIP("needs a file-size limit");
#endif
}

void TestStrings::fileExistsAndFolders() {
    QTemporaryDir dir;
    // FileExists is true for a folder too, so it does not tell that a path can be read as a file.
    QVERIFY(FileExists(dir.path()));
    QVERIFY(!FileExists(QString()));
    QVERIFY(!FileExists(dir.filePath(QStringLiteral("none"))));

    // The path uses backslashes and ends with one, and none of its three folders exists yet. All
    // levels are created in one call, and doing it again below is harmless.
    const QString deep = dir.path() + QStringLiteral("\\a\\b\\c\\");
    MakeFolderPath(deep);
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("a/b/c"))).isDir());
    QVERIFY(FileExists(deep));
    MakeFolderPath(deep);

    const QString file = dir.filePath(QStringLiteral("a/b/f.txt"));
    // Even empty text is written with its line end, so the file has two bytes and not none.
    QVERIFY(WriteTextFile(file, QString()));
    QCOMPARE(readBytes(file), QByteArray("\r\n"));
    DeleteFileIfPresent(file);
    QVERIFY(!QFile::exists(file));
    // The file is already gone, and deleting it again passes quietly. The call after it names a
    // folder, which is left standing.
    DeleteFileIfPresent(file);
    DeleteFileIfPresent(dir.filePath(QStringLiteral("a/b")));
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("a/b"))).isDir());
}

void TestStrings::sameFileContents() {
    QTemporaryDir dir;
    // Returns the full path, so the files can be created and named in one step.
    const auto make = [&](const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QLatin1String(name));
        writeBytes(path, bytes);
        return path;
    };
    const QString empty1 = make("e1", {});
    const QString empty2 = make("e2", {});
    const QString abc = make("abc", "abc");
    const QString abc2 = make("abc2", "abc");
    const QString abd = make("abd", "abd");
    const QString abcd = make("abcd", "abcd");
    const QString missing = dir.filePath(QStringLiteral("missing"));
    QVERIFY(SameFileContents(empty1, empty2, true));
    QVERIFY(!SameFileContents(empty1, abc, true));
    QVERIFY(SameFileContents(abc, abc2, true));
    // Same length, different last byte: comparing sizes or only the beginning would not be enough.
    // The next pair differs in length although one is the start of the other.
    QVERIFY(!SameFileContents(abc, abd, true));
    QVERIFY(!SameFileContents(abc, abcd, true));
    // The last argument decides about a missing file. With true it makes the result false, and
    // with false it counts as an empty file and so equals one.
    QVERIFY(!SameFileContents(empty1, missing, true));
    QVERIFY(SameFileContents(empty1, missing, false));
}

void TestStrings::listFilesMatchesIgnoringCaseInNameOrder() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    for (const char* name :
         {"b.gif", "A.GIF", "c.txt", "noext", ".hidden.gif", "sub/d.gif", "Bad.gif"})
        writeBytes(dir.filePath(QLatin1String(name)), "x");
    const QString base = dir.path() + QLatin1Char('/');
    // Two patterns match "b.gif", but it is listed once. The order ignores case, and "b.gif" comes
    // before "Bad.gif" because the dot sorts before the letter. The subfolder pattern keeps its
    // backslash in the result, and the hidden file is not listed.
    QCOMPARE(ListFiles(dir.path(), QStringLiteral("*.gif|sub\\*.gif|*.GIF"), QString(),
                       QStringLiteral("|")),
             base + "A.GIF|" + base + "b.gif|" + base + "Bad.gif|" + base + "sub\\d.gif");
    // The third argument takes names out again, also ignoring case: "b*" removes "Bad.gif". The
    // folder now ends with a slash, and none is added to it.
    QCOMPARE(ListFiles(base, QStringLiteral("*.gif"), QStringLiteral("b*"), QStringLiteral(";")),
             base + "A.GIF");
    // The pattern "*.*" takes names without a dot as well, as is usual on Windows, so "noext" is
    // in the list. The file in the subfolder is not, since the search does not go down by itself.
    QCOMPARE(ListFiles(base, QStringLiteral("*.*"), QStringLiteral("*.GIF"), QStringLiteral(";")),
             base + "c.txt;" + base + "noext");
    QCOMPARE(ListFiles(base, QStringLiteral("*.png"), QString(), QStringLiteral(";")), QString());
}

// ---- Numbers, values and collections ----

void TestStrings::formatByteSize_data() {
    QTest::addColumn<double>("bytes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("bytes") << 512.0 << "512";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("just below KB") << 1023.0 << "1023";
    QTest::newRow("KB") << 1536.0 << "1.5KB";
    // Zeros after the decimal sign are dropped together with the sign, so 2048 gives "2KB" and not
    // "2.0KB".
    QTest::newRow("KB whole") << 2048.0 << "2KB";
    // 1280 / 1024 is exactly 1.25. A tie goes to the even digit, so it becomes 1.2, while 1.75 in
    // the next row becomes 1.8. The values have an exact binary form, so they are real ties.
    QTest::newRow("KB half down to even") << 1280.0 << "1.2KB";
    QTest::newRow("KB half up to even") << 1792.0 << "1.8KB";
    QTest::newRow("MB") << 1048576.0 << "1MB";
    // Megabytes get two decimals where kilobytes get one. The same rule for ties makes 2.125 into
    // 2.12 and 2.375 into 2.38.
    QTest::newRow("MB half down to even") << 1048576.0 * 2.125 << "2.12MB";
    QTest::newRow("MB half up to even") << 1048576.0 * 2.375 << "2.38MB";
    QTest::newRow("GB") << 1073741824.0 * 1.5 << "1.5GB";
}

void TestStrings::formatByteSize() {
    QFETCH(double, bytes);
    QFETCH(QString, expected);
    QCOMPARE(FormatByteSize(bytes), expected);
}

void TestStrings::formatByteSizeUsesLocaleDecimal() {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Both results are taken before the locale is put back, and the comparisons come last. A
    // failed QCOMPARE leaves the function at once and would otherwise leave German set for the
    // tests that follow.
    const QString kb = FormatByteSize(1536);
    const QString big = FormatByteSize(1048575);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(kb, QStringLiteral("1,5KB"));
    // The unit is chosen before rounding. 1048575 is one byte short of a megabyte, so it stays in
    // KB and is then rounded up from 1023.999 to 1024. There is no group separator either, which
    // German would write as a dot.
    QCOMPARE(big, QStringLiteral("1024KB"));
}

// The fraction is cut off and not rounded: 3 of 8 is 37.5 and gives 37, and -33.3 gives -33,
// towards zero. A total of zero raises error 11 instead of giving a text.
void TestStrings::percentTruncatesAndRefusesZero() {
    QCOMPARE(Percent(3, 8), QStringLiteral("37%"));
    QCOMPARE(Percent(-1, 3), QStringLiteral("-33%"));
    QCOMPARE(Percent(5, 5), QStringLiteral("100%"));
    QCOMPARE(errorNumberOf([] { Percent(1, 0); }), 11);
}

void TestStrings::minMaxAndAsString() {
    // Numbers are compared by value, so 9 is less than 10. The same digits as texts compare by
    // character below, and there "10" is the smaller.
    QCOMPARE(Min(9, 10).toInt(), 9);
    QCOMPARE(Max(9, 10).toInt(), 10);
    QCOMPARE(Min(QStringLiteral("10"), QStringLiteral("9")).toString(), QStringLiteral("10"));
    // Texts compare by character code, and capitals come before small letters, so "B" is less than
    // "a".
    QCOMPARE(Min(QStringLiteral("a"), QStringLiteral("B")).toString(), QStringLiteral("B"));
    // Equal values give the second.
    QCOMPARE(Min(1, 1.0).typeId(), int(QMetaType::Double));
    // The type of the result shows which of the two equal arguments was returned.
    QCOMPARE(Max(1.0, 1).typeId(), int(QMetaType::Int));

    QCOMPARE(AsString(QVariant()), QString());
    QCOMPARE(AsString(false), QStringLiteral("False"));
    QCOMPARE(AsString(1234567), QStringLiteral("1234567"));
    // The sum is slightly more than 0.3 in binary. Writing it with 15 significant digits hides
    // that, where 17 would show it.
    QCOMPARE(AsString(0.1 + 0.2), QStringLiteral("0.3"));
    QCOMPARE(VariantToString(QStringLiteral("x")), QStringLiteral("x"));
    QVERIFY(NonZero(-0.5));
    QVERIFY(!NonZero(0));
    QVERIFY(IsAlphaNumeric(QLatin1Char('z')) && IsAlphaNumeric(QLatin1Char('0')));
    // Letters outside ASCII do not count, even though QChar itself would call the accented one a
    // letter.
    QVERIFY(!IsAlphaNumeric(QChar(0xE9)) && !IsAlphaNumeric(QLatin1Char('_')));
}

void TestStrings::collections() {
    const QStringList types{"Topics", "Book Page", "topics"};
    // The comparison is exact, so the first entry is passed over and the third is found, at index
    // 2 counted from 0. A missing text gives -1, which is no valid index.
    QCOMPARE(IndexInArray(types, QStringLiteral("topics"), -1), 2);
    QCOMPARE(IndexInArray(types, QStringLiteral("Slider"), -1), -1);

    QStringList items;
    // AddUnique compares exactly: "B" is added beside "b", while the second "b" is not. New items
    // go to the end, so the order of adding is kept.
    AddUnique(items, QStringLiteral("b"));
    AddUnique(items, QStringLiteral("B"));
    AddUnique(items, QStringLiteral("b"));
    AddUnique(items, QStringLiteral("a"));
    QCOMPARE(items, (QStringList{"b", "B", "a"}));
    // Removal is exact as well and leaves the small "b" in the list.
    RemoveFromCollection(items, QStringLiteral("B"));
    QCOMPARE(items, (QStringList{"b", "a"}));
    items << QStringLiteral("C") << QStringLiteral("10") << QStringLiteral("9");
    // The sort ignores case, so "C" comes after "b", and it compares digits as text, so "10" comes
    // before "9". NaturalSortKey is the way to get numbers in order.
    SortCollection(items);
    QCOMPARE(items, (QStringList{"10", "9", "a", "b", "C"}));
    ClearCollection(items);
    QVERIFY(items.isEmpty());
}

// Runs the tests with a QCoreApplication and no window system, which is enough for text and files.
// The include below is needed because the class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_GUILESS_MAIN(TestStrings)
#include "tst_strings.moc"
