// Markup writing and the one-level tag scanner that reads the book file's elements.
#include "foundation/OADataClass.h"
#include "foundation/OrvaError.h"
#include "foundation/XMLModule.h"

#include <QFile>
#include <QtTest>

#include <limits>

namespace {

// The line ending that readFixture strips from a stored line and that bookPageLineWrittenAsStored
// turns into blanks before comparing with that line.
const QString kCrLf = QStringLiteral("\r\n");

// One visited element as "NAME|attr=value;attr=value|content".
QString describeElement(const OADataClass& scanner, bool withContent) {
    // Attributes are numbered from 1, so an element without any gives an empty list and the two
    // bars stand next to each other, as in "B||y".
    QStringList attributes;
    for (int i = 1; i <= scanner.NumAttributes(); ++i)
        attributes << scanner.AttrName(i) + QLatin1Char('=') + scanner.AttrVal(i);
    QString text = scanner.TagName() + QLatin1Char('|') + attributes.join(QLatin1Char(';'));
    // Content is asked for only while an element is current. After MoreTags has answered False the
    // tests compare just the name and the attributes.
    if (withContent) text += QLatin1Char('|') + scanner.Content();
    return text;
}

// Returns a null string when the file cannot be opened, so a caller has to check for an empty
// result to tell a missing fixture from a wrong one. Latin-1 maps one byte to one character, which
// keeps positions and non-ASCII bytes as stored.
QString readFixture(const QString& name) {
    QFile file(QStringLiteral(ORVA_FIXTURES "/markup/") + name);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    QString text = QString::fromLatin1(file.readAll());
    // Just one line end is cut off. The blank before it belongs to the stored line and has to
    // survive, because the written line also ends with one.
    if (text.endsWith(kCrLf)) text.chop(2);
    return text;
}

} // namespace

// The private slots are the tests. Qt Test runs a slot once for each row of the slot with the same
// name plus "_data", or once if there is none. The class has no fields, so a test depends on
// nothing that an earlier one left behind.
class TestMarkup : public QObject {
    Q_OBJECT

private slots:
    void scannerVisitsOneLevel_data();
    void scannerVisitsOneLevel();
    void attributesReadInOrderAndByName();
    void damagedMarkupRaisesNumberedError_data();
    void damagedMarkupRaisesNumberedError();
    void dataResetClearAndAdd();
    void attributesOutliveAChangeOfData();
    void closingTagFoundAtEveryOffset();
    void scannerOverContentReadsLikeACopy_data();
    void scannerOverContentReadsLikeACopy();

    void writerThenScannerRoundTrip_data();
    void writerThenScannerRoundTrip();
    void bookPageLineReadWithNestedScanners();
    void bookPageLineWrittenAsStored();

    void encodeDecode_data();
    void encodeDecode();
    void decodeReadsCharacterReferences_data();
    void decodeReadsCharacterReferences();
    void attributeWriters();
    void xmlElement_data();
    void xmlElement();
    void appendEncodedAcrossRuns_data();
    void appendEncodedAcrossRuns();
    void appendElementWith_data();
    void appendElementWith();
    void nextHTMLToken_data();
    void nextHTMLToken();
    void nextTagAttribute_data();
    void nextTagAttribute();
    void countTags();
};

void TestMarkup::scannerVisitsOneLevel_data() {
    QTest::addColumn<QString>("data");
    QTest::addColumn<QStringList>("visits"); // elements for which MoreTags answers True
    // When a scan stops, the tag looked at last stays readable: an element that was found if
    // nothing follows it, or a tag whose closing tag is missing.
    QTest::addColumn<QString>("afterFalse"); // name and attributes left readable at the end

    QTest::newRow("text between elements is skipped")
        << "x<A N=\"1\">hi</A><B>y</B>" << QStringList{"A|N=1|hi", "B||y"} << "B|";
    // The first "</A>" closes the outer element, which leaves "</A>" over. That is then taken for
    // an opening tag named "/A", and as nothing closes it the scan ends there.
    QTest::newRow("element cannot hold its own name")
        << "<A><A>in</A></A>" << QStringList{"A||<A>in"} << "/A|";
    // An opening tag without its closing tag stops the scan instead of being skipped, so the
    // complete P after it is not visited.
    QTest::newRow("unclosed element ends the scan, attributes stay readable")
        << "<IMG SRC=\"missing.gif\"><P>t</P>" << QStringList{} << "IMG|SRC=missing.gif";
    QTest::newRow("closing tag must match case") << "<P>t</p>" << QStringList{} << "P|";
    // One blank separates attributes. With two, the second becomes the first character of the next
    // name, so the table holds "X" and " Y"; the blank after the semicolon in the expected text is
    // part of that name.
    QTest::newRow("second blank stays in the name")
        << "<A X=\"1\"  Y=\"2\">z</A>" << QStringList{"A|X=1; Y=2|z"} << "A|X=1; Y=2";
    QTest::newRow("values decoded, content raw") << "<A T=\"&amp;&lt;&quot;\">&amp;&lt;</A>"
                                                 << QStringList{"A|T=&<\"|&amp;&lt;"} << "A|T=&<\"";
    // Blanks before the first attribute and after the last are dropped, unlike the extra blank
    // between two attributes.
    QTest::newRow("blanks around the attribute text")
        << "<A   K=\"v\"   >c</A>" << QStringList{"A|K=v|c"} << "A|K=v";
    QTest::newRow("single quotes and bare values are not attributes")
        << "<A X='1' Y=2>c</A>" << QStringList{"A||c"} << "A|";
    // Y has no closing quote before the ">" that ends the tag, so reading stops after X and keeps
    // what it already has.
    QTest::newRow("unclosed quote stops the attributes")
        << "<A X=\"1\" Y=\"2>c</A>" << QStringList{"A|X=1|c"} << "A|X=1";
    // The opening tag ends at the first ">" even inside quotes. What is left of the tag is X="a
    // with an open quote, which gives no attribute, and the rest of the value falls into the
    // content.
    QTest::newRow("raw > in a value ends the opening tag")
        << "<A X=\"a>b\">c</A>" << QStringList{"A||b\">c"} << "A|";
    // A slash before ">" is not read as self-closing: the name becomes "B/", and since no closing
    // tag for that name follows, the scan ends.
    QTest::newRow("empty content") << "<A></A><B/>" << QStringList{"A||"} << "B/|";
    // A comment is treated as an opening tag named "!--" that nothing closes, so the B after it is
    // not reached.
    QTest::newRow("comment ends the scan")
        << "<A>1</A><!-- note --><B>2</B>" << QStringList{"A||1"} << "!--|";
    // The closing tag has to match up to and including its ">". "</AB>" starts with "</A" but
    // stays in the content.
    QTest::newRow("closing tag that only starts like the name")
        << "<A>1</AB>2</A>" << QStringList{"A||1</AB>2"} << "A|";
    QTest::newRow("blank inside the closing tag")
        << "<A>1</A >2</A>" << QStringList{"A||1</A >2"} << "A|";
    QTest::newRow("longer name closed by a shorter one")
        << "<AB>x</A></AB><A>y</A>" << QStringList{"AB||x</A>", "A||y"} << "A|";
    // A closing tag without its ">" counts as missing and answers False. An opening tag without
    // its ">" is another case and raises an error, see damagedMarkupRaisesNumberedError.
    QTest::newRow("closing tag cut off at the end") << "<A>1</A" << QStringList{} << "A|";
    QTest::newRow("no element at all") << "just text" << QStringList{} << "|";
    QTest::newRow("empty data") << "" << QStringList{} << "|";
}

void TestMarkup::scannerVisitsOneLevel() {
    QFETCH(QString, data);
    QFETCH(QStringList, visits);
    QFETCH(QString, afterFalse);

    OADataClass scanner(data);
    QStringList seen;
    // The loop relies on MoreTags moving on or answering False.
    while (scanner.MoreTags(false))
        seen << describeElement(scanner, true);
    QCOMPARE(seen, visits);
    QCOMPARE(describeElement(scanner, false), afterFalse);
    // At the end it stays at the end.
    QVERIFY(!scanner.MoreTags(false));
    QVERIFY(!scanner.MoreTags(false));
}

void TestMarkup::attributesReadInOrderAndByName() {
    // More attributes than the table first holds, a duplicate name and mixed case.
    QString tag = QStringLiteral("<ITEM");
    // Gives K1="v1" to K12="v12"; the k3 added afterwards becomes number 13 and differs from K3
    // only in case and value.
    for (int i = 1; i <= 12; ++i)
        tag += QStringLiteral(" K%1=\"v%1\"").arg(i);
    tag += QStringLiteral(" k3=\"again\">x</ITEM>");

    OADataClass scanner(tag);
    QVERIFY(scanner.MoreTags(false));
    QCOMPARE(scanner.NumAttributes(), 13);
    for (int i = 1; i <= 12; ++i) {
        QCOMPARE(scanner.AttrName(i), QStringLiteral("K%1").arg(i));
        QCOMPARE(scanner.AttrVal(i), QStringLiteral("v%1").arg(i));
    }
    // Names are stored as written and only the lookup ignores case, so number 13 reads "k3" while
    // Attr("k3") finds K3 first and answers "v3".
    QCOMPARE(scanner.AttrName(13), QStringLiteral("k3"));
    QCOMPARE(scanner.Attr(QStringLiteral("k3")), QStringLiteral("v3")); // first match wins
    QCOMPARE(scanner.Attr(QStringLiteral("K12")), QStringLiteral("v12"));
    // An absent attribute gives an empty string, not an error. QCOMPARE takes null and empty
    // strings as equal, so this does not tell the two apart.
    QCOMPARE(scanner.Attr(QStringLiteral("missing")), QString());

    // The valid indexes here are 1 to 13, so these are the nearest values on either side. Unlike a
    // lookup by an unknown name, a wrong index raises error 9.
    for (int outside : {0, 14}) {
        try {
            scanner.AttrName(outside);
            // Reached only when nothing was thrown.
            QFAIL("attribute index outside the table was accepted");
        } catch (const OrvaError& e) {
            QCOMPARE(e.number(), 9);
        }
    }

    // The next element starts a fresh table.
    scanner.Data(QStringLiteral("<B ONE=\"1\">b</B>"));
    QVERIFY(scanner.MoreTags(false));
    QCOMPARE(scanner.NumAttributes(), 1);
    // The old table had two matches for k3, so an answer here would show that old rows are still
    // searched.
    QCOMPARE(scanner.Attr(QStringLiteral("k3")), QString());
}

void TestMarkup::damagedMarkupRaisesNumberedError_data() {
    QTest::addColumn<QString>("data");
    // How many elements can be read before the damage is met. Damage at the end must not spoil
    // what stands before it.
    QTest::addColumn<int>("goodElements");

    QTest::newRow("lone open tag") << "<A" << 0;
    QTest::newRow("attributes without end") << "x<A N=\"1\" M=\"" << 0;
    QTest::newRow("after a good element") << "<A>1</A><B" << 1;
    // A single "<" already opens a tag, even with nothing after it.
    QTest::newRow("text ending in <") << "<A>1</A> <" << 1;
}

void TestMarkup::damagedMarkupRaisesNumberedError() {
    QFETCH(QString, data);
    QFETCH(int, goodElements);

    OADataClass scanner(data);
    for (int i = 0; i < goodElements; ++i)
        QVERIFY(scanner.MoreTags(false));
    try {
        // The error comes from the call that meets the damaged tag, not from the constructor or
        // from the calls for the elements before it.
        scanner.MoreTags(false);
        QFAIL("damaged markup was accepted");
    } catch (const OrvaError& e) {
        QCOMPARE(e.number(), 5);
    }
    // A caller that handles the error and goes on finds no more elements.
    QVERIFY(!scanner.MoreTags(false));
    // The scan has to stay finished after the error. If it raised again, a loop that catches the
    // error and carries on would never end.
    QVERIFY(!scanner.MoreTags(false));
}

void TestMarkup::dataResetClearAndAdd() {
    OADataClass scanner;
    // A scanner without data behaves like one that has reached its end.
    QVERIFY(!scanner.MoreTags(false));

    scanner.Add(QStringLiteral("<A K=\"1\">a</A>"));
    QVERIFY(scanner.MoreTags(false));
    QCOMPARE(scanner.TagName(), QStringLiteral("A"));
    // Brings the position to the end of the data, which is the state the next Add is tested in.
    QVERIFY(!scanner.MoreTags(false));

    // Add does not move the position: what is appended after the end is still found.
    scanner.Add(QStringLiteral("<B>b</B>"));
    QVERIFY(scanner.MoreTags(false));
    QCOMPARE(scanner.TagName(), QStringLiteral("B"));
    // Data gives the whole text, including elements already visited.
    QCOMPARE(scanner.Data(), QStringLiteral("<A K=\"1\">a</A><B>b</B>"));

    // Reset goes back to the start and forgets the current element but keeps the data, so A is
    // found a second time.
    scanner.Reset();
    QCOMPARE(scanner.TagName(), QString());
    QVERIFY(scanner.MoreTags(false));
    QCOMPARE(scanner.TagName(), QStringLiteral("A"));
    QCOMPARE(scanner.Attr(QStringLiteral("k")), QStringLiteral("1"));

    // Setting new data also goes back to the start and clears the current name; otherwise the old
    // position would be applied to the new text.
    scanner.Data(QStringLiteral("<C>c</C>"));
    QCOMPARE(scanner.TagName(), QString());
    QVERIFY(scanner.MoreTags(false));
    QCOMPARE(scanner.Content(), QStringLiteral("c"));

    scanner.Clear();
    QCOMPARE(scanner.Data(), QString());
    QVERIFY(!scanner.MoreTags(false));
}

void TestMarkup::attributesOutliveAChangeOfData() {
    OADataClass scanner(QStringLiteral("<A K=\"a&amp;b\" L=\"2\">x</A>"));
    QVERIFY(scanner.MoreTags(false));
    // The views are read while the data they were found in is still set; the checks after the
    // change use strings.
    QCOMPARE(scanner.TagNameView(), QStringView(u"A"));
    QCOMPARE(scanner.ContentView(), QStringView(u"x"));

    // Until the next MoreTags the attributes read are those of the old data.
    scanner.Data(QStringLiteral("<B M=\"3\">y</B>"));
    // K and L come from the first text although the scanner now holds the B element. The value of
    // K is also still readable in its decoded form, "a&b".
    QCOMPARE(scanner.NumAttributes(), 2);
    QCOMPARE(scanner.Attr(QStringLiteral("k")), QStringLiteral("a&b"));
    QCOMPARE(scanner.AttrName(2), QStringLiteral("L"));
    // Clear drops the data but not the attribute table; only a later MoreTags replaces it.
    scanner.Clear();
    QCOMPARE(scanner.AttrVal(1), QStringLiteral("a&b"));
    scanner.Add(QStringLiteral("<C N=\"4\">z</C>"));
    QCOMPARE(scanner.AttrVal(2), QStringLiteral("2"));

    // Clear emptied the text before Add, so C is the first element, and B, which was never
    // visited, is gone.
    QVERIFY(scanner.MoreTags(false));
    QCOMPARE(scanner.TagName(), QStringLiteral("C"));
    QCOMPARE(scanner.NumAttributes(), 1);
    QCOMPARE(scanner.Attr(QStringLiteral("N")), QStringLiteral("4"));
    QCOMPARE(scanner.Attr(QStringLiteral("K")), QString());
}

void TestMarkup::closingTagFoundAtEveryOffset() {
    // Contents are searched several characters at a time: the closing tag and lookalikes of
    // it at every place of such a run, and a closing tag cut off by the end of the data.
    const QStringList decoys{QString(),
                             QStringLiteral("<"),
                             QStringLiteral("</"),
                             QStringLiteral("</NA"),
                             QStringLiteral("</NAM>"),
                             QStringLiteral("</NAMEX>"),
                             QStringLiteral("<NAME>")};
    // Start positions 0 to 20 move the decoy through more than two runs of eight characters, and
    // the 0 to 9 characters after it do the same for the real closing tag.
    for (int before = 0; before <= 20; ++before) {
        for (const QString& decoy : decoys) {
            for (int after = 0; after <= 9; ++after) {
                const QString content =
                    QString(before, QLatin1Char('x')) + decoy + QString(after, QLatin1Char('y'));
                const QString data = QStringLiteral("<NAME>") + content + QStringLiteral("</NAME>");
                OADataClass scanner(data);
                QVERIFY2(scanner.MoreTags(false), qPrintable(data));
                // The opening tag has six characters, so the content starts at 6 and ends at the
                // first full closing tag. With before 2, decoy "</NA" and after 1 the content is
                // "xx</NAy", the closing tag stands at 13 and 13 - 6 = 7 characters are expected.
                QCOMPARE(scanner.Content(),
                         data.mid(6, data.indexOf(QLatin1String("</NAME>"), 6) - 6));
                QVERIFY(!scanner.MoreTags(false));

                // Without the last ">" the data ends in "</NAME", which must not match. The search
                // may not read past the end to complete it.
                OADataClass cut(data.chopped(1));
                QVERIFY2(!cut.MoreTags(false), qPrintable(data));
            }
        }
    }
}

void TestMarkup::scannerOverContentReadsLikeACopy_data() {
    QTest::addColumn<QString>("data"); // the content of its first element is scanned

    QTest::newRow("elements and text") << "<O>t<A K=\"1\">a</A>u<B>b</B>v</O>";
    // The outer content is "<A>1". The "</A>" further on lies outside it, so a scanner that shares
    // the outer text must stop at the content's end and report A as unclosed.
    QTest::newRow("closing tag only after the content") << "<O><A>1</O><X>y</X></A>";
    QTest::newRow("closing tag cut by the content's end") << "<O><A>1</A</O>>";
    // The content is "t<A", which raises error 5. A scanner looking beyond the content would find
    // the ">" of "</O>" and take the tag as complete.
    QTest::newRow("opening tag ended only after the content") << "<O>t<A</O>>";
    // The content ends inside the attribute value and has no ">", so this is an unfinished tag and
    // not just an open quote.
    QTest::newRow("attribute quote closed only after the content") << "<O><A K=\"1</O>\">x</A>";
    QTest::newRow("empty content") << "<O></O><A>x</A>";
    // The outer element is not found, so there is no content to enter and the expected result is
    // that of empty data, not a scan of the A inside.
    QTest::newRow("unclosed outer element") << "<O><A>x</A>";
    QTest::newRow("nested one level deeper") << "<O><M><I>1</I><I>2</I></M></O>";
}

void TestMarkup::scannerOverContentReadsLikeACopy() {
    QFETCH(QString, data);

    // What each scanner finds: its elements, then how the scan ended.
    const auto visit = [](OADataClass& scanner) {
        QStringList seen;
        try {
            while (scanner.MoreTags(false))
                seen << describeElement(scanner, true);
            // The state after the last element is recorded too, so scanners that find the same
            // elements but stop at different tags do not compare as equal.
            seen << QStringLiteral("end ") + describeElement(scanner, false);
        } catch (const OrvaError& e) {
            // The error becomes part of the result, so that two scanners must fail at the same
            // point with the same number and description.
            seen << QStringLiteral("error %1: %2").arg(e.number()).arg(e.description());
        }
        return seen;
    };

    OADataClass outer(data);
    const bool closed = outer.MoreTags(false);
    // This scanner owns a separate text that ends where the content ends, which makes it the
    // reference for the other ways of reading the same content.
    OADataClass copy(closed ? outer.Content() : QString());
    const QStringList expected = visit(copy);

    // Taken from the outer scanner while O is still its current element, because that element
    // decides which content is scanned.
    OADataClass shared = outer.ContentScanner();
    QCOMPARE(visit(shared), expected);

    OADataClass entered(data);
    entered.MoreTags(false);
    // Here the scanner itself moves down one level: its data becomes the content, and the outer
    // element can no longer be reached through it.
    entered.EnterContent();
    QCOMPARE(entered.Data(), copy.Data());
    QCOMPARE(visit(entered), expected);

    // Entered and then grown: the content is the data, and what is added is read after it.
    OADataClass grown(data);
    grown.MoreTags(false);
    grown.EnterContent();
    // The addition has to follow the content directly, not the end of the original data. It can
    // also change how the content reads: "t<A" alone raises error 5, but with "<Z>z</Z>" behind it
    // the open tag finds a ">".
    grown.Add(QStringLiteral("<Z>z</Z>"));
    OADataClass grownCopy(copy.Data() + QStringLiteral("<Z>z</Z>"));
    QCOMPARE(grown.Data(), grownCopy.Data());
    QCOMPARE(visit(grown), visit(grownCopy));
}

void TestMarkup::writerThenScannerRoundTrip_data() {
    QTest::addColumn<QString>("value");

    QTest::newRow("markup characters") << QStringLiteral("& \" < > '");
    QTest::newRow("e acute") << QStringLiteral("caf\u00e9");
    QTest::newRow("tab") << QStringLiteral("a\tb");
    // Text that looks escaped has to be escaped once more: "&amp;" is written as "&amp;amp;" and
    // decodes to "&amp;". Leaving it alone when writing would read back as "&".
    QTest::newRow("already escaped text") << QStringLiteral("&amp; &lt;b&gt;");
    QTest::newRow("blanks at both ends") << QStringLiteral("  two  ");
    // Outside quotes these characters separate a name from its value or close a tag; inside quotes
    // they have to stay in the value.
    QTest::newRow("equals sign and slash") << QStringLiteral("a=b/");
    QTest::newRow("everything") << QStringLiteral("\u00e9\t&\"<x>'=\"");
}

void TestMarkup::writerThenScannerRoundTrip() {
    QFETCH(QString, value);
    // Names and values alternate in one list. NEXT follows so that a reader which stops at the
    // wrong place in the first value is noticed.
    const QStringList pairs{"VALUE", value, "NEXT", "1"};

    // The element writer, read back by the scanner (attributes decoded, content raw).
    const QString element =
        XMLModule::XMLElement(QStringLiteral("ITEM"), XMLModule::XMLEncode(value), pairs);
    // The second element shows that the position after the first is right, even with the line end
    // that the writer puts between them.
    OADataClass scanner(element + QStringLiteral("<AFTER>z</AFTER>"));
    QVERIFY(scanner.MoreTags(false));
    QCOMPARE(scanner.Attr(QStringLiteral("VALUE")), value);
    QCOMPARE(scanner.Attr(QStringLiteral("NEXT")), QStringLiteral("1"));
    // XMLElement writes content as it is given and the scanner returns it as it stands, so
    // encoding and decoding content is left to the caller. Attribute values are handled on both
    // sides without that.
    QCOMPARE(XMLModule::XMLDecode(scanner.Content()), value);
    QVERIFY(scanner.MoreTags(false));
    QCOMPARE(scanner.TagName(), QStringLiteral("AFTER"));

    // The attribute list writer, read back by the HTML tag reader.
    QString inner = QStringLiteral("ITEM") + XMLModule::XMLAttributes(pairs, true);
    QString name;
    QString read;
    // Each call takes one item off the front of inner, so the order of the calls is the order of
    // the attributes. The tag's own name comes first, as a name without a value.
    XMLModule::NextTagAttribute(inner, name, read);
    QCOMPARE(name, QStringLiteral("ITEM"));
    XMLModule::NextTagAttribute(inner, name, read);
    QCOMPARE(name, QStringLiteral("VALUE"));
    QCOMPARE(read, value);
    XMLModule::NextTagAttribute(inner, name, read);
    QCOMPARE(name, QStringLiteral("NEXT"));
    QCOMPARE(read, QStringLiteral("1"));
}

void TestMarkup::bookPageLineReadWithNestedScanners() {
    const QString line = readFixture(QStringLiteral("bookpage-line.txt"));
    // Stops here when the fixture is missing or empty, before the checks below fail for a less
    // obvious reason.
    QVERIFY(!line.isEmpty());

    OADataClass page(line);
    QVERIFY(page.MoreTags(false));
    QCOMPARE(page.TagName(), QStringLiteral("PAGE"));
    // The attribute names are asked for in lower case, which works because the lookup ignores
    // case.
    QCOMPARE(page.Attr(QStringLiteral("id")), QStringLiteral("Salt & Pepper"));
    QCOMPARE(page.Attr(QStringLiteral("type")), QStringLiteral("Book Page"));
    QCOMPARE(page.Attr(QStringLiteral("nextpage")), QStringLiteral("Next \"one\""));
    QCOMPARE(page.Attr(QStringLiteral("NEXTPAGEDISABLED")), QStringLiteral("False"));
    QVERIFY(!page.MoreTags(false)); // the blank that ends the line is not an element

    // PAGE stays the current element after the call above answered False, so its content can still
    // be read.
    OADataClass body(page.Content());
    QStringList names;
    QString text;
    QString transcript;
    QStringList areas;
    while (body.MoreTags(false)) {
        names << body.TagName();
        if (body.TagName() == QLatin1String("TEXT")) {
            QCOMPARE(body.Attr(QStringLiteral("ALIGN")), QStringLiteral("center"));
            text = body.Content();
        } else if (body.TagName() == QLatin1String("SOUND")) {
            QCOMPARE(body.Attr(QStringLiteral("SRC")), QStringLiteral("media/salt.mp3"));
            transcript = XMLModule::XMLDecode(body.Content());
        } else if (body.TagName() == QLatin1String("MAP")) {
            // A scanner visits one level only, so the areas inside MAP need a scanner of their
            // own. The position of body is not touched by it.
            OADataClass map(body.Content());
            while (map.MoreTags(false))
                areas << map.Attr(QStringLiteral("BOUNDS")) + QLatin1Char('|') +
                             map.Attr(QStringLiteral("HREF")) + QLatin1Char('|') +
                             XMLModule::XMLDecode(map.Content());
        }
    }
    // PICTURE and NOTES have no branch in the loop and are checked only here. The list also fixes
    // the order and shows that the tags inside TEXT were not visited.
    QCOMPARE(names, (QStringList{"TEXT", "SOUND", "PICTURE", "MAP", "NOTES"}));
    // The rich text comes back exactly as stored: its tags are not elements of the page.
    QCOMPARE(text,
             QStringLiteral("<P ALIGN=\"center\">Salt <B>and</B> pepper &amp; <I>more</I><BR>"
                            "<IMG SRC=\"pics/salt.gif\" ALT=\"a &gt; b\"></P> <TABLE BORDER=\"1\"> "
                            "<TR><TD>1</TD></TR> </TABLE> <P>See <A HREF=\"popup://Why\">why?</A>"
                            "</P>"));
    QCOMPARE(transcript, QStringLiteral("Say \"salt\" <slowly>"));
    QCOMPARE(areas,
             (QStringList{"1,2,30,40|jump://Page 2|Spot & more", "5,6,7,8|popup://No|Other"}));
}

void TestMarkup::bookPageLineWrittenAsStored() {
    using XMLModule::XMLElement;
    using XMLModule::XMLEncode;

    // Built the way page writers do: elements into a markup buffer, then one line.
    OADataClass buffer;
    buffer.Add(XMLElement(
        QStringLiteral("TEXT"),
        QStringLiteral(
            "<P ALIGN=\"center\">Salt <B>and</B> pepper &amp; <I>more</I><BR>"
            "<IMG SRC=\"pics/salt.gif\" ALT=\"a &gt; b\"></P>\r\n<TABLE BORDER=\"1\">\r\n"
            "<TR><TD>1</TD></TR>\r\n</TABLE>\r\n<P>See <A HREF=\"popup://Why\">why?</A>"
            "</P>"),
        QStringList{"ALIGN", "center"}));
    buffer.Add(XMLElement(QStringLiteral("SOUND"),
                          XMLEncode(QStringLiteral("Say \"salt\" <slowly>")),
                          QStringList{"SRC", "media/salt.mp3"}));
    // With neither content nor an attribute list the writer returns an empty string, so no VIDEO
    // element appears in the stored line.
    buffer.Add(XMLElement(QStringLiteral("VIDEO"), QString())); // no attributes, no content
    buffer.Add(XMLElement(QStringLiteral("PICTURE"), XMLEncode(QStringLiteral("A & B")),
                          QStringList{"SRC", "pics/salt.gif"}));
    // Finished elements can be passed on as the content of MAP because content is not encoded
    // again. The plain text inside an area has to be encoded before that.
    const QString areas =
        XMLElement(QStringLiteral("AREA"), XMLEncode(QStringLiteral("Spot & more")),
                   QStringList{"TYPE", "RECT", "BOUNDS", "1,2,30,40", "GRADE", "RIGHT", "HREF",
                               "jump://Page 2"}) +
        XMLElement(QStringLiteral("AREA"), QStringLiteral("Other"),
                   QStringList{"TYPE", "RECT", "BOUNDS", "5,6,7,8", "GRADE", "WRONG", "HREF",
                               "popup://No"});
    buffer.Add(XMLElement(QStringLiteral("MAP"), areas));
    buffer.Add(XMLElement(QStringLiteral("NOTES"), QStringLiteral("Line one\r\nLine two")));

    // SCORING has an empty value, which XMLElement leaves out, so the attribute does not appear in
    // the line.
    QString line =
        XMLElement(QStringLiteral("PAGE"), buffer.Data(),
                   QStringList{"ID", "Salt & Pepper", "TYPE", "Book Page", "STYLE", "0", "NEXTPAGE",
                               "Next \"one\"", "NEXTPAGEDISABLED", "False", "SCORING", ""});
    // Line ends inside the texts, between the elements and after PAGE all become one blank each.
    // "Line one\r\nLine two" turns into "Line one Line two", and the line itself ends with a
    // blank, as the fixture does.
    line.replace(kCrLf, QStringLiteral(" "));
    QCOMPARE(line, readFixture(QStringLiteral("bookpage-line.txt")));
}

void TestMarkup::encodeDecode_data() {
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("encoded");

    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("markup characters") << "a<\"b\">&"
                                       << "a&lt;&quot;b&quot;&gt;&amp;";
    QTest::newRow("apostrophe and non-ASCII unchanged")
        << QStringLiteral("it's caf\u00e9") << QStringLiteral("it's caf\u00e9");
    // Encoding and decoding must undo each other even here. Decoding "&amp;lt;" gives "&lt;" and
    // stops; a second pass over the result would give "<".
    QTest::newRow("entity text is escaped again") << "&lt;"
                                                  << "&amp;lt;";
}

void TestMarkup::encodeDecode() {
    QFETCH(QString, plain);
    QFETCH(QString, encoded);

    QCOMPARE(XMLModule::XMLEncode(plain), encoded);
    QCOMPARE(XMLModule::XMLDecode(encoded), plain);
    // Only lower-case entity names are known.
    QCOMPARE(XMLModule::XMLDecode(QStringLiteral("&LT;&Amp;&quot")),
             QStringLiteral("&LT;&Amp;&quot"));
}

void TestMarkup::decodeReadsCharacterReferences_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("read");
    // 233 is hexadecimal E9, the e with acute, and 937 is 3A9, the capital omega that the next row
    // writes in hexadecimal.
    QTest::newRow("decimal") << "caf&#233; &#937;" << QStringLiteral("caf\u00e9 \u03a9");
    QTest::newRow("hexadecimal") << "&#x3A9;&#x4e2d;" << QStringLiteral("\u03a9\u4e2d");
    // 128512 is hexadecimal 1F600. It is above FFFF, so the one reference has to become two
    // QChars, a surrogate pair.
    QTest::newRow("beyond sixteen bits") << "&#128512;" << QString::fromUcs4(U"\U0001F600");
    // Only the "&amp;" is decoded. The "&" it yields must not join with "#937;" to form a new
    // reference.
    QTest::newRow("written escaped, read as typed") << "&amp;#937;"
                                                    << "&#937;";
    QTest::newRow("with the other entities")
        << "&lt;&#937;&gt;&amp;" << QStringLiteral("<\u03a9>&");
    // No digits, a letter among decimal digits, a missing semicolon and digits that are not
    // hexadecimal: such text is kept character for character instead of being dropped.
    QTest::newRow("not well formed stays") << "&#; &#x; &#12a; &#937 &#xZZ;"
                                           << "&#; &#x; &#12a; &#937 &#xZZ;";
    // 1114112 is hexadecimal 110000, one more than the last Unicode code point. The third number
    // does not fit in 32 bits, so a reader that lets it wrap round could end up with a valid
    // character.
    QTest::newRow("no character stays") << "&#0; &#1114112; &#99999999999;"
                                        << "&#0; &#1114112; &#99999999999;";
}

void TestMarkup::decodeReadsCharacterReferences() {
    QFETCH(QString, stored);
    QFETCH(QString, read);
    QCOMPARE(XMLModule::XMLDecode(stored), read);
}

void TestMarkup::attributeWriters() {
    // The blank in front is part of the result, so attributes can be appended directly to a tag
    // name or to one another.
    QCOMPARE(XMLModule::XMLAttribute(QStringLiteral("TITLE"), QStringLiteral("a&b")),
             QStringLiteral(" TITLE=\"a&amp;b\""));
    // Empty values are written; a name without a value is not.
    QCOMPARE(XMLModule::XMLAttributes(QStringList{"src", "x.gif", "alt", "", "lonely"}, true),
             QStringLiteral(" SRC=\"x.gif\" ALT=\"\""));
    // The flag decides whether names are put into upper case; values are not changed by it.
    QCOMPARE(XMLModule::XMLAttributes(QStringList{"src", "x.gif"}, false),
             QStringLiteral(" src=\"x.gif\""));
    QCOMPARE(XMLModule::XMLAttributes(QStringList{}, true), QString());
    // Names are put into upper case, but "A&B" is written unescaped: here the caller has to encode
    // values that may contain markup.
    QCOMPARE(XMLModule::XMLTagList(QStringList{"title", "A&B", "Notes", "n"}),
             QStringLiteral("<TITLE>A&B</TITLE>\r\n<NOTES>n</NOTES>\r\n"));
}

void TestMarkup::xmlElement_data() {
    QTest::addColumn<QString>("content");
    // Tells a missing attribute list from an empty one. Without content, a missing list writes
    // nothing while an empty list still writes the element.
    QTest::addColumn<bool>("hasAttributes");
    QTest::addColumn<QStringList>("attributes");
    QTest::addColumn<QStringList>("more");
    QTest::addColumn<bool>("closeTag");
    QTest::addColumn<bool>("newLine");
    QTest::addColumn<bool>("selfClose");
    QTest::addColumn<QString>("expected");

    const QStringList none;
    const QStringList empties{"A", "", "B", ""};
    QTest::newRow("nothing to write") << "" << false << none << none << true << true << false << "";
    // The second list only extends an element that is written anyway; its K="v" is lost when there
    // is neither content nor a first list.
    QTest::newRow("more attributes alone do not make an element")
        << "" << false << none << QStringList{"K", "v"} << true << true << false << "";
    // Empty values are skipped, yet the list is present, so a bare tag is written. This differs
    // from XMLAttributes, which writes empty values.
    QTest::newRow("all values empty, self-closing")
        << "" << true << empties << none << true << false << true << "<TAG />";
    QTest::newRow("all values empty, start and end tag")
        << "" << true << empties << none << true << true << false << "<TAG></TAG>\r\n";
    QTest::newRow("empty attribute array")
        << "" << true << none << none << true << false << false << "<TAG></TAG>";
    QTest::newRow("content with closing tag")
        << "x" << false << none << none << true << false << false << "<TAG>x</TAG>";
    // Self-closing applies only without content, since "<TAG />" would have no place for it.
    QTest::newRow("content is not encoded, self-close ignored")
        << "<b>&amp;</b>" << false << none << none << true << false << true
        << "<TAG><b>&amp;</b></TAG>";
    // E is skipped because it is empty and "Odd" because it has no partner. The second list
    // follows directly, with the case of its names kept.
    QTest::newRow("empty values skipped, more attributes follow, values encoded")
        << "c" << true << QStringList{"N", "a&b", "E", "", "Odd"} << QStringList{"m", "\"2\""}
        << true << true << false << "<TAG N=\"a&amp;b\" m=\"&quot;2&quot;\">c</TAG>\r\n";
    QTest::newRow("without closing tag") << "x" << true << QStringList{"K", "1"} << none << false
                                         << false << false << "<TAG K=\"1\">x";
}

void TestMarkup::xmlElement() {
    QFETCH(QString, content);
    QFETCH(bool, hasAttributes);
    QFETCH(QStringList, attributes);
    QFETCH(QStringList, more);
    QFETCH(bool, closeTag);
    QFETCH(bool, newLine);
    QFETCH(bool, selfClose);
    QFETCH(QString, expected);

    const std::optional<QStringList> attributeArray =
        hasAttributes ? std::optional<QStringList>(attributes) : std::nullopt;
    // An empty list in the table stands for no second list, so a second list that is present but
    // empty is not covered by these rows.
    const std::optional<QStringList> moreArray =
        more.isEmpty() ? std::nullopt : std::optional<QStringList>(more);
    QCOMPARE(XMLModule::XMLElement(QStringLiteral("TAG"), content, attributeArray, moreArray,
                                   closeTag, newLine, selfClose),
             expected);
    // The appending form adds exactly that after what is there.
    QString out = QStringLiteral("before");
    // The text already in out must stay untouched, also when nothing is written: in the first row
    // the result is just "before".
    XMLModule::AppendElement(out, u"TAG", content, attributeArray, moreArray, closeTag, newLine,
                             selfClose);
    QCOMPARE(out, QStringLiteral("before") + expected);
}

void TestMarkup::appendEncodedAcrossRuns_data() {
    QTest::addColumn<QString>("plain");

    // Text is passed over in runs of eight characters: markup at the edges of a run.
    const QString run = QStringLiteral("abcdefgh");
    QTest::newRow("first character") << QStringLiteral("&") + run + run;
    QTest::newRow("last of a run") << QStringLiteral("abcdefg<") + run;
    // The first run holds indexes 0 to 7, so the ">" is at index 8 and the previous row's "<" at
    // index 7.
    QTest::newRow("first of the second run") << run + QStringLiteral(">") + run;
    QTest::newRow("last character after runs") << run + run + QStringLiteral("\"");
    // After one full run only the four characters "ab&c" remain, too few for another run, so they
    // have to be checked in another way.
    QTest::newRow("in the short tail") << run + QStringLiteral("ab&c");
    QTest::newRow("two in one run") << QStringLiteral("a&b<cdef") + run;
    QTest::newRow("only markup") << QStringLiteral("&&\"\"<<>>&\"<>");
    QTest::newRow("none at all") << run + run + run + QStringLiteral("xyz");
    // Characters with high bits set, among them surrogate pairs, FFFF and 8000, must neither be
    // taken for markup nor hide the markup next to them.
    QTest::newRow("wide characters around markup")
        << QStringLiteral("\u00e9\u20ac\U0001F600&\u00e9\u20ac\U0001F600<\uFFFF\u8000>");
}

void TestMarkup::appendEncodedAcrossRuns() {
    QFETCH(QString, plain);

    QString expected;
    // The expected text is built one character at a time, without runs, so it does not depend on
    // the code being tested.
    for (const QChar c : plain) {
        if (c == QLatin1Char('&'))
            expected += QLatin1String("&amp;");
        else if (c == QLatin1Char('"'))
            expected += QLatin1String("&quot;");
        else if (c == QLatin1Char('<'))
            expected += QLatin1String("&lt;");
        else if (c == QLatin1Char('>'))
            expected += QLatin1String("&gt;");
        else
            expected += c;
    }
    QString out = QStringLiteral("x");
    XMLModule::AppendEncoded(out, plain);
    QCOMPARE(out, QStringLiteral("x") + expected);
    QCOMPARE(XMLModule::XMLEncode(plain), expected);
    QCOMPARE(XMLModule::XMLDecode(expected), plain);
}

void TestMarkup::appendElementWith_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("number");
    QTest::addColumn<bool>("encodeBody");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("expected");

    // An empty text attribute is left out, but the number 0 is a value and is written.
    QTest::newRow("empty text left out, zero written") << "" << qint64(0) << false << ""
                                                       << "<E N=\"0\"></E>\r\n";
    QTest::newRow("text encoded, body as it stands")
        << "a\"&b" << qint64(12) << false << "<b>&amp;"
        << "<E T=\"a&quot;&amp;b\" N=\"12\"><b>&amp;</E>\r\n";
    QTest::newRow("body encoded") << "" << qint64(-7) << true << "<b>&"
                                  << "<E N=\"-7\">&lt;b&gt;&amp;</E>\r\n";
    // The smallest number has no positive counterpart in 64 bits, so digits obtained by negating
    // it first would be wrong.
    QTest::newRow("largest and smallest numbers")
        << "" << std::numeric_limits<qint64>::min() << false << ""
        << "<E N=\"-9223372036854775808\"></E>\r\n";
    QTest::newRow("largest number") << "" << std::numeric_limits<qint64>::max() << false << ""
                                    << "<E N=\"9223372036854775807\"></E>\r\n";
}

void TestMarkup::appendElementWith() {
    QFETCH(QString, text);
    QFETCH(qint64, number);
    QFETCH(bool, encodeBody);
    QFETCH(QString, content);
    QFETCH(QString, expected);

    using XMLModule::Attribute;
    // An attribute takes its value as text or as a number, so a number needs no string made by the
    // caller.
    const Attribute attributes[] = {{QLatin1String("T"), text}, {QLatin1String("N"), number}};
    QString out = QStringLiteral("<P>");
    // The element is delimited by the tag in front of it and the line end it writes itself; "<P>"
    // must still be there unchanged.
    XMLModule::AppendElementWith(out, QLatin1String("E"), content, std::begin(attributes),
                                 std::end(attributes),
                                 encodeBody ? XMLModule::Body::Encode : XMLModule::Body::AsIs);
    QCOMPARE(out, QStringLiteral("<P>") + expected);

    // The same element as the string form writes it, read back by the scanner.
    const QString viaStrings = XMLModule::XMLElement(
        QStringLiteral("E"), encodeBody ? XMLModule::XMLEncode(content) : content,
        QStringList{QStringLiteral("T"), text, QStringLiteral("N"), QString::number(number)});
    QCOMPARE(viaStrings, expected);
    OADataClass scanner(viaStrings);
    QVERIFY(scanner.MoreTags(false));
    QCOMPARE(scanner.Attr(QStringLiteral("N")).toLongLong(), number);
}

void TestMarkup::nextHTMLToken_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("trimLeading");
    QTest::addColumn<QStringList>("tokens"); // "T:" tag, "F:" text

    QTest::newRow("text, tag, text") << "ab<i>c" << false << QStringList{"F:ab", "T:<i>", "F:c"};
    QTest::newRow("unclosed tag takes the rest")
        << "a<b c" << false << QStringList{"F:a", "T:<b c"};
    // Trimming applies to the whole remaining text: "  x <i> " becomes "x <i>". The blank after x
    // is then inside the text and stays in the token.
    QTest::newRow("leading blank trims both ends")
        << "  x <i> " << true << QStringList{"F:x ", "T:<i>"};
    QTest::newRow("no trim without the flag")
        << "  x <i> " << false << QStringList{"F:  x ", "T:<i>", "F: "};
    QTest::newRow("tags only") << "<p></p>" << false << QStringList{"T:<p>", "T:</p>"};
}

void TestMarkup::nextHTMLToken() {
    QFETCH(QString, text);
    QFETCH(bool, trimLeading);
    QFETCH(QStringList, tokens);

    QStringList seen;
    QString token;
    // The limit ends the loop if a call takes nothing off the text. The check that text is empty
    // then fails, instead of the test running forever.
    for (int guard = 0; !text.isEmpty() && guard < 20; ++guard) {
        // Takes one token off the front of text, puts it into token and answers whether it was a
        // tag.
        const bool isTag = XMLModule::NextHTMLToken(text, token, trimLeading);
        seen << (isTag ? QStringLiteral("T:") : QStringLiteral("F:")) + token;
    }
    QCOMPARE(seen, tokens);
    QCOMPARE(text, QString());
}

void TestMarkup::nextTagAttribute_data() {
    QTest::addColumn<QString>("tagText");
    QTest::addColumn<QStringList>("pairs");

    QTest::newRow("name, quoted and bare values")
        << "IMG SRC=\"missing.gif\" ALT=x" << QStringList{"IMG=", "SRC=missing.gif", "ALT=x"};
    // The slash gives no pair of its own: it has to be consumed together with the last attribute.
    QTest::newRow("inner text with trailing slash")
        << "br clear=all /" << QStringList{"br=", "clear=all"};
    QTest::newRow("self-closing without blank") << "<BR/" << QStringList{"BR="};
    QTest::newRow("quoted value decoded, names keep case")
        << "a Href=\"x&amp;y\" title=\"&quot;q&quot;\""
        << QStringList{"a=", "Href=x&y", "title=\"q\""};
    // The tab ends the bare value 50, and the ">" closes the tag without becoming part of nowrap.
    QTest::newRow("bare value ends at a tab or >")
        << "td width=50\tnowrap>" << QStringList{"td=", "width=50", "nowrap="};
    QTest::newRow("unclosed quote takes the rest") << "p x=\"a b" << QStringList{"p=", "x=a b"};
    QTest::newRow("equals at the end") << "p x=" << QStringList{"p=", "x="};
}

void TestMarkup::nextTagAttribute() {
    QFETCH(QString, tagText);
    QFETCH(QStringList, pairs);

    QStringList seen;
    QString name;
    QString value;
    // tagText has to be empty right after the last attribute. A leftover slash or ">" would cause
    // one more call and an extra pair in the list.
    for (int guard = 0; !tagText.isEmpty() && guard < 20; ++guard) {
        XMLModule::NextTagAttribute(tagText, name, value);
        seen << name + QLatin1Char('=') + value;
    }
    QCOMPARE(seen, pairs);
}

void TestMarkup::countTags() {
    QStringList names;
    QList<int> counts;
    XMLModule::CountTags(QStringLiteral("<P>a</P><br/><Br>x< /i>"), names, counts, {});
    QCOMPARE(names, (QStringList{"P", "BR", "I"}));
    QCOMPARE(counts, (QList<int>{2, 2, 1}));

    // Rows of an earlier call keep their names and start again from 0.
    XMLModule::CountTags(QStringLiteral("<i>x</i><TABLE><td>"), names, counts,
                         QStringList{"td", "P"});
    QCOMPARE(names, (QStringList{"P", "BR", "I", "TABLE"}));
    QCOMPARE(counts, (QList<int>{0, 0, 2, 1}));

    // An unclosed "<" ends the count; further distinct names beyond 99 are not counted.
    QString many;
    for (int i = 1; i <= 120; ++i)
        many += QStringLiteral("<T%1>").arg(i);
    many += QStringLiteral("<T1><T120><B");
    // Rows from the earlier calls would otherwise stay and take up places among the 99.
    names.clear();
    counts.clear();
    XMLModule::CountTags(many, names, counts, {});
    // T1 to T99 fill the rows and T100 to T120 find no place. A name that has a row is still
    // counted, so the second "<T1>" raises it to 2.
    QCOMPARE(names.size(), 99);
    QCOMPARE(counts.size(), 99);
    QCOMPARE(names.last(), QStringLiteral("T99"));
    QCOMPARE(counts.first(), 2);
    QVERIFY(!names.contains(QStringLiteral("B")));
}

// Supplies a main function with a QCoreApplication, so the tests run without a display. The moc
// output is included after it because a class with Q_OBJECT is defined in a source file here.
QTEST_GUILESS_MAIN(TestMarkup)
#include "tst_markup.moc"
