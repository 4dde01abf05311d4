// The "ENCODE13" scrambler: round trips, the fixed rotation that book files depend on,
// and the methods that leave text alone.
#include "foundation/CryptModule.h"

#include <QStringDecoder>
#include <QtTest>

// Checks text scrambling through CryptModule, both in place (Encrypt, Decrypt) and by returned
// value (EncodeText, DecodeText). The expected strings fit a shift of 47 within the 94 characters
// from '!' to '~', with characters outside that range left alone. Each test builds its own text,
// so the tests share no state and do not depend on order.
class TestCrypt : public QObject {
    Q_OBJECT

private slots:
    void roundTripsEveryWindows1252Character();
    void keepsTheRotationThatStoredFilesUse();
    void scrambledPageLineNeverReadsAsComment();
    void otherMethodsLeaveTextUnchanged_data();
    void otherMethodsLeaveTextUnchanged();
};

void TestCrypt::roundTripsEveryWindows1252Character() {
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes.append(static_cast<char>(b));
    // In the run from 0 to 255, LF (10) comes before CR (13) with others between, so this adds
    // real CRLF pairs.
    bytes.append("\r\nsecond line\r\n");
    QStringDecoder decoder("windows-1252");
    QVERIFY(decoder.isValid());
    const QString original = decoder(bytes);

    QString text = original;
    CryptModule::Encrypt(text, QStringLiteral("ENCODE13"));
    // Without this check, a scrambler that did nothing would pass the round trip below.
    QVERIFY(text != original);
    QCOMPARE(text.size(), original.size());
    // Line breaks stay where they were, so a scrambled page stays one line.
    for (int i = 0; i < original.size(); ++i) {
        if (original[i] == QLatin1Char('\r') || original[i] == QLatin1Char('\n'))
            QCOMPARE(text[i], original[i]);
    }
    CryptModule::Decrypt(text, QStringLiteral("ENCODE13"));
    QCOMPARE(text, original);

    QCOMPARE(CryptModule::DecodeText(CryptModule::EncodeText(original)), original);
}

void TestCrypt::keepsTheRotationThatStoredFilesUse() {
    // Book files and older preference files hold text scrambled this way; changing the
    // pair would make them unreadable.
    QCOMPARE(CryptModule::EncodeText(QStringLiteral("Password1")), QStringLiteral("!2DDH@C5`"));
    // The edges of the range: '~' (126) drops by 47 to 'O' (79), '!' (33) rises by 47 to 'P' (80),
    // and the space and U+00E9 stay as they are.
    QCOMPARE(CryptModule::EncodeText(QStringLiteral("a b~!\u00e9")), QStringLiteral("2 3OP\u00e9"));
    QCOMPARE(CryptModule::DecodeText(QStringLiteral("!2DDH@C5`")), QStringLiteral("Password1"));
}

void TestCrypt::scrambledPageLineNeverReadsAsComment() {
    const QString line = QStringLiteral("<PAGE NAME=\"Contents\" TYPE=\"Topics\">text</PAGE>");
    const QString scrambled = CryptModule::EncodeText(line);
    // With the shift of 47, the leading '<' (60) becomes 'k' (107).
    QVERIFY(!scrambled.startsWith(QLatin1Char('<')));
    QVERIFY(!scrambled.startsWith(QLatin1Char('*')));
    QCOMPARE(CryptModule::DecodeText(scrambled), line);
}

void TestCrypt::otherMethodsLeaveTextUnchanged_data() {
    QTest::addColumn<QString>("method");
    // The method name must match exactly: a change of case, a leading space or another number
    // selects no scrambling.
    QTest::newRow("lower case") << QStringLiteral("encode13");
    QTest::newRow("empty") << QString();
    QTest::newRow("other number") << QStringLiteral("ENCODE14");
    QTest::newRow("padded") << QStringLiteral(" ENCODE13");
}

void TestCrypt::otherMethodsLeaveTextUnchanged() {
    QFETCH(QString, method);
    const QString original = QStringLiteral("<PAGE>Secret & \"quoted\"</PAGE>");
    QString text = original;
    CryptModule::Encrypt(text, method);
    QCOMPARE(text, original);
    CryptModule::Decrypt(text, method);
    QCOMPARE(text, original);
}

QTEST_APPLESS_MAIN(TestCrypt)
#include "tst_crypt.moc"
