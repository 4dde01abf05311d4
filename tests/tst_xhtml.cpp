// Page text made well-formed XHTML: tags in one form, the usual slips repaired, fragments
// that cannot be repaired refused with their position, and characters as references.
#include "book/MediaPaths.h"
#include "book/TypeDefsModule.h"
#include "foundation/CStatusLog.h"
#include "foundation/StatusLogForm.h"
#include "foundation/XMLModule.h"
#include "uitext/LanguageOA.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// The text parses as XML once wrapped in one element.
QString xmlProblem(const QString& fragment) {
    // A fragment may be bare text or several sibling elements, while an XML document needs exactly
    // one root. The wrapper supplies it, so "&#233;" or "<P>a</P><P>b</P>" can be parsed at all.
    QXmlStreamReader reader(QStringLiteral("<R>") + fragment + QStringLiteral("</R>"));
    // atEnd() also turns true on a parse error, so the loop ends at the first fault and hasError()
    // tells the two cases apart.
    while (!reader.atEnd())
        reader.readNext();
    return reader.hasError() ? reader.errorString() : QString();
}

// Folds success and failure into one string, so a data row can compare a single value and a
// refusal shows its message in the test output. The position is dropped here; the refusal tests
// call TidyHTML directly to check it.
QString tidy(const QString& html, bool upper = true, bool location = false) {
    int pos = 0;
    QString message;
    QString result;
    // The null log means a failure comes back through the return value and message alone.
    if (!XMLModule::TidyHTML(nullptr, QStringLiteral("Book.ovx"), QStringLiteral("Page"), html,
                             upper, pos, message, result, location))
        return QStringLiteral("FAILED: ") + message;
    return result;
}

} // namespace

// Qt Test finds the private slots by name: initTestCase runs once before the others, and a slot
// ending in _data fills the table for the slot of the same name without that ending. Renaming one
// of a pair breaks the link.
class TestXhtml : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void normalises_data();
    void normalises();
    void mediaReferences_data();
    void mediaReferences();
    void refusesWhatCannotBeRepaired_data();
    void refusesWhatCannotBeRepaired();
    void logsTheErrorWithItsPlace();
    void repairsManyOpenItemsInOneGo();
    void richTextFieldOutputPasses_data();
    void richTextFieldOutputPasses();
    void sectionSigns_data();
    void sectionSigns();

private:
    // Stands in for the book folder. It lives as long as the test object, because the data
    // functions build expected paths from it, and the folder is deleted with it.
    QTemporaryDir m_dir;
};

void TestXhtml::initTestCase() {
    // A failed check in initTestCase makes Qt Test skip the test functions, so they do not run on
    // a half-prepared setup.
    QVERIFY(LanguageOA::LoadLanguageFile(QStringLiteral(ORVA_SOURCE_DIR) +
                                         QStringLiteral("/OADATA/Language-EnglishUS.txt")));
    // The file stays empty since just its name matters. The mixed case is deliberate: rows ask for
    // pic.gif and expect Pic.GIF, the spelling on disk.
    QFile picture(m_dir.filePath(QStringLiteral("Pic.GIF")));
    QVERIFY(picture.open(QIODevice::WriteOnly));
    picture.close();
    // Makes the temporary folder the book's folder. This is global state shared by the tests that
    // follow, and the book file itself is never created.
    gBook.Path = m_dir.filePath(QStringLiteral("Book.ovx"));
    BookManagerExportHTML::InstallNormaliserMediaHooks();
}

void TestXhtml::normalises_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<bool>("upper");
    QTest::addColumn<QString>("expected");
    // The streamed order must match the order of the addColumn calls above, as Qt Test matches
    // values to columns by position and type.
    const auto row = [](const char* name, const QString& html, bool upper, const QString& out) {
        QTest::newRow(name) << html << upper << out;
    };
    row("paragraph closed by the next", "<p>a<p>b</p>", true, "<P>a</P><P>b</P>");
    row("list items closed", "<ul><li>a<li>b</ul>", true, "<UL><LI>a</LI><LI>b</LI></UL>");
    // The bold is split where the italic begins: x is bold, y bold and italic, z italic. Each
    // letter keeps its look although the elements no longer cross.
    row("bold ending inside italic", "<B>x<I>y</B>z</I>", true, "<B>x</B><I><B>y</B>z</I>");
    // Here the paragraph is the one split, so the link stays a single element around both b and c.
    row("paragraph ending inside a link", "<P>a<A HREF=\"x\">b</P>c</A>", true,
        "<P>a</P><A HREF=\"x\"><P>b</P>c</A>");
    // An element left open ends with the element that holds it, as a browser reads it.
    row("italic left open in a paragraph", "<P>one <I>two</P>", true, "<P>one <I>two</I></P>");
    // No </A> follows in this input, so the link ends with its paragraph and does not spread into
    // the next one.
    row("link left open in a paragraph", "<P>a<A HREF=\"x\">b</P><P>c</P>", true,
        "<P>a<A HREF=\"x\">b</A></P><P>c</P>");
    row("bold and underline left open in a cell", "<TABLE><TR><TD><B><U>x</TD></TR></TABLE>", true,
        "<TABLE><TR><TD><B><U>x</U></B></TD></TR></TABLE>");
    row("italic run going on past its paragraph", "<DIV><P>a<I>b</P>c</DIV>", true,
        "<DIV><P>a<I>b</I></P>c</DIV>");
    // XML has no attribute without a value, so the bare name gets an empty one.
    row("bare attribute", "<td nowrap>x</td>", true, "<TD NOWRAP=\"\">x</TD>");
    row("single-quoted value", "<div style='font-size: .8em'>d</div>", true,
        "<DIV STYLE=\"font-size: .8em\">d</DIV>");
    row("break", "<br>", true, "<BR/>");
    row("break lower case", "<BR>", false, "<br/>");
    row("written self-closed", "<Br />x<p/>", true, "<BR/>x<P/>");
    row("other empty element", "<input type=text>", true, "<INPUT TYPE=\"text\"/>");
    // HTML treats AREA as an empty element, but a page map puts text in it. Writing it as <AREA/>
    // would leave "spot" outside and </AREA> without a partner.
    row("area of a page map keeps its content",
        "<MAP><AREA TYPE=\"RECT\" BOUNDS=\"1,2,3,4\">spot</AREA></MAP>", true,
        "<MAP><AREA TYPE=\"RECT\" BOUNDS=\"1,2,3,4\">spot</AREA></MAP>");
    row("comment dropped", "<!-- c --><P>x</P>", true, "<P>x</P>");
    // Both are legal only ahead of the root element, so keeping them would break the parse inside
    // the <R> wrapper.
    row("declarations dropped", "<?xml version=\"1.0\"?><!DOCTYPE html><P>x</P>", true, "<P>x</P>");
    row("zero-size font pair unwrapped", "<FONT SIZE=+0></FONT><FONT COLOR=red>x</FONT>", true,
        "<FONT COLOR=\"red\">x</FONT>");
    // The prefix o is declared nowhere, which a namespace-aware XML reader rejects.
    row("namespaced element of a pasted document", "<P>a<o:p></o:p></P>", true, "<P>a</P>");
    // The names are compared without regard to case and the first value wins; XML forbids the same
    // attribute twice in a tag.
    row("a repeated attribute kept once", "<P ALIGN=left align=right>x</P>", true,
        "<P ALIGN=\"left\">x</P>");
    row("non-ASCII", QString::fromUtf8("é"), true, "&#233;");
    // The character is a surrogate pair in a QString, D83D DE00. It has to be joined into one code
    // point, 0x1F600 or 128512, since a reference to either half is not valid XML.
    row("beyond the basic plane", QString::fromUtf8("😀"), true, "&#128512;");
    // XML predefines just five entities: lt, gt, amp, quot and apos. Other HTML names must become
    // numbers.
    row("nbsp", "&nbsp;", true, "&#160;");
    row("nbsp in capitals", "A&NBSP;B", true, "A&#160;B");
    row("named entity", "&copy; 2004", true, "&#169; 2004");
    row("entities XML knows stay", "&lt;&amp;&gt;&quot;&apos;", true, "&lt;&amp;&gt;&quot;&apos;");
    row("numeric references stay", "&#233;&#x41;", true, "&#233;&#x41;");
    // An unknown name, the forbidden character 0 and a reference without digits are all kept as
    // visible text by escaping their ampersand.
    row("lone ampersands escaped", "A & B &bogus; &#0; &#;", true,
        "A &amp; B &amp;bogus; &amp;#0; &amp;#;");
    row("a < that opens no tag", "1 < 2 and 3 > 2", true, "1 &lt; 2 and 3 > 2");
    row("empty angle pair", "a<>b", true, "a&lt;>b");
    row("a < before a tag", "x<3 <B>y</B>", true, "x&lt;3 <B>y</B>");
    row("quoted < in a value", "<P TITLE='a<b'>x</P>", true, "<P TITLE=\"a&lt;b\">x</P>");
    row("quoted > in a value", "<P TITLE=\"a>b\">x</P>", true, "<P TITLE=\"a&gt;b\">x</P>");
    row("quoted markup in a value", "<a title='<b>x</b>' href=\"y\">z</a>", false,
        "<a title=\"&lt;b&gt;x&lt;/b&gt;\" href=\"y\">z</a>");
    // With no closing quote the value stops at the first >, so b survives as page text and is not
    // swallowed by the attribute.
    row("quote never closed", "<P TITLE='a>b</P>", true, "<P TITLE=\"a\">b</P>");
    // A quote does turn up later, but beyond a <, and it is read as text: the value is a, and c'
    // stays in the italic. The row above shows quoted markup that is accepted as a value.
    row("quote closed after a stray <", "<P TITLE='a>b<I>c'</I></P>", true,
        "<P TITLE=\"a\">b<I>c'</I></P>");
    // &amp;lt; must be decoded once at most. A second pass would turn the literal text &lt; into a
    // real < and change what the title says.
    row("references in values keep their meaning", "<A TITLE=\"caf&#233; &amp;lt; &eacute;\">x</A>",
        true, "<A TITLE=\"caf&#233; &amp;lt; &#233;\">x</A>");
    // The literal is in two pieces because \x takes as many hex digits as follow; "\x01b" would be
    // read as the single character 0x1b.
    row("control characters dropped",
        QStringLiteral("a\x01"
                       "b"),
        true, "ab");
    // XML forbids ]]> in text, so this > is escaped although an ordinary one, as in "3 > 2", is
    // left alone.
    row("cdata end escaped", "a]]>b", true, "a]]&gt;b");
    // The deepest nesting accepted; one level more is refused in refusesWhatCannotBeRepaired.
    row("ninety-nine deep", QString("<B>").repeated(99) + "x" + QString("</B>").repeated(99), true,
        QString("<B>").repeated(99) + "x" + QString("</B>").repeated(99));
}

void TestXhtml::normalises() {
    QFETCH(QString, html);
    QFETCH(bool, upper);
    QFETCH(QString, expected);
    const QString result = tidy(html, upper);
    QCOMPARE(result, expected);
    // Checks the result with an independent parser, so a wrong expectation in the table cannot
    // pass as well-formed.
    QCOMPARE(xmlProblem(result), QString());
}

void TestXhtml::mediaReferences_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<bool>("location");
    QTest::addColumn<QString>("expected");
    // LOCATION carries the full path with the spelling on disk, and the rows expect it after the
    // other attributes.
    const QString located = QStringLiteral(" LOCATION=\"") + m_dir.filePath("Pic.GIF") + "\"";
    QTest::newRow("picture of the book folder")
        << "<img src=pic.gif width=10>" << false << "<IMG SRC=\"Pic.GIF\" WIDTH=\"10\"/>";
    QTest::newRow("picture with its location")
        << "<img src=pic.gif width=10>" << true
        << "<IMG SRC=\"Pic.GIF\" WIDTH=\"10\"" + located + "/>";
    QTest::newRow("own location replaced once")
        << "<IMG LOCATION=\"C:\\old\\pic.gif\" SRC=\"pic.gif\">" << true
        << "<IMG SRC=\"Pic.GIF\"" + located + "/>";
    // Without SRC there is nothing to work a new location out from, so the old one is kept.
    QTest::newRow("own location kept without a source")
        << "<EMBED LOCATION=\"/x/a.swf\">" << true << "<EMBED LOCATION=\"/x/a.swf\"/>";
    QTest::newRow("no folders in exported text")
        << "<IMG LOCATION=\"C:\\old\\pic.gif\" SRC=\"pic.gif\">" << false
        << "<IMG SRC=\"Pic.GIF\"/>";
    // A web address gets no LOCATION even when locations are asked for, and its spelling is
    // untouched.
    QTest::newRow("web picture as written")
        << "<img src=\"http://x/p.gif\">" << true << "<IMG SRC=\"http://x/p.gif\"/>";
    QTest::newRow("data address as written") << "<img src=\"data:image/gif;base64,R0lG\">" << true
                                             << "<IMG SRC=\"data:image/gif;base64,R0lG\"/>";
    // Ending the tag at the quoted > would lose the SRC behind it.
    QTest::newRow("quoted > before the source")
        << "<img alt='1 > 0' src=pic.gif>" << false << "<IMG ALT=\"1 &gt; 0\" SRC=\"Pic.GIF\"/>";
    QTest::newRow("path of another machine")
        << "<IMG SRC=\"C:\\pics\\pic.gif\">" << false << "<IMG SRC=\"Pic.GIF\"/>";
    // The address is built with QUrl because the temporary path differs by run and platform.
    QTest::newRow("file address in the book folder")
        << "<IMG SRC=\"" + QUrl::fromLocalFile(m_dir.filePath("pic.gif")).toString() + "\">"
        << false << "<IMG SRC=\"Pic.GIF\"/>";
    // No such file exists in the book folder, yet the folders are still stripped and the bare name
    // remains.
    QTest::newRow("file address elsewhere names no folder")
        << "<IMG SRC=\"FILE:///elsewhere/folder/other.gif\">" << false
        << "<IMG SRC=\"other.gif\"/>";
}

void TestXhtml::mediaReferences() {
    QFETCH(QString, html);
    QFETCH(bool, location);
    QFETCH(QString, expected);
    QCOMPARE(tidy(html, true, location), expected);
}

// Positions count from 1 and, for a tag, point just past its <. They refer to the text as repaired
// so far: in the crossed row, the </U> inserted before </B> moves the stray one from 13 to 17.
void TestXhtml::refusesWhatCannotBeRepaired_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("position");
    QTest::newRow("closing tag alone") << "</P>"
                                       << "The closing tag </P> has no opening tag." << 2;
    // For an element still open at the end, the position is that of the last character, here 4.
    QTest::newRow("element left open") << "<P>x"
                                       << "Some tags are not closed." << 4;
    // The position is that of the opening <B>, not of the </U> that does not fit it.
    QTest::newRow("closing tag of no open element") << "<B>x</U></B>"
                                                    << "The tag <B> is closed by </U>." << 2;
    // The underline ends with the bold; its own closing tag then closes nothing.
    QTest::newRow("crossed elements") << "<B><U>x</B></U>"
                                      << "The closing tag </U> has no opening tag." << 17;
    // The hundredth <B> is at fault: 99 tags of 3 characters come before it, its < is character
    // 298, and the position is 299.
    QTest::newRow("a hundred deep")
        << QString("<B>").repeated(100) + "x" + QString("</B>").repeated(100)
        << "The tags are nested more than 99 deep." << 99 * 3 + 2;
}

void TestXhtml::refusesWhatCannotBeRepaired() {
    QFETCH(QString, html);
    QFETCH(QString, message);
    QFETCH(int, position);
    int pos = 0;
    QString msg;
    // Starts non-empty so that the comparison below proves a failure clears the result.
    QString result = QStringLiteral("stale");
    QVERIFY(!XMLModule::TidyHTML(nullptr, "Book.ovx", "Page", html, true, pos, msg, result));
    QCOMPARE(msg, message);
    QCOMPARE(pos, position);
    QCOMPARE(result, QString());
    // This form has no message or position to return, so a refusal shows as an empty string.
    QCOMPARE(XMLModule::HTMLToXHTML(nullptr, "Page", html, true), QString());
}

void TestXhtml::logsTheErrorWithItsPlace() {
    auto log = CStatusLog::Create();
    log->Start(false, true);
    // The < of </B> is character 44, giving position 45. The log quotes the 40 characters before
    // that: 36 of the x's, then abc and <.
    const QString html = QString(40, QLatin1Char('x')) + QStringLiteral("abc</B>");
    int pos = 0;
    QString msg;
    QString result;
    QVERIFY(!XMLModule::TidyHTML(log.get(), "Book.ovx", "Page 1", html, true, pos, msg, result));
    QCOMPARE(log->LogErrCnt, 1);
    QVERIFY2(log->Form()->LogText().contains(
                 "1. Book.ovx (Page 1): The closing tag </B> has no opening tag. at position 45, "
                 "after \"" +
                 QString(36, QLatin1Char('x')) + "abc<\""),
             qPrintable(log->Form()->LogText()));
    // Near the start the text before the place is left out.
    QVERIFY(!XMLModule::TidyHTML(log.get(), "Book.ovx", "Page 2", "<P>", true, pos, msg, result));
    QVERIFY(log->Form()->LogText().contains("at position 3, after \"\""));
    log->Finished(false);
}

// Twice the nesting limit in number, but each <LI> closes the one before, so the depth stays at
// two. Nesting the items instead would run into the limit of 99.
void TestXhtml::repairsManyOpenItemsInOneGo() {
    const QString html = "<UL>" + QString("<LI>x").repeated(200) + "</UL>";
    const QString result = tidy(html);
    QCOMPARE(result, "<UL>" + QString("<LI>x</LI>").repeated(200) + "</UL>");
}

// What the rich text field writes must always come through whole.
void TestXhtml::richTextFieldOutputPasses_data() {
    // There is no expected column: these rows check for acceptance, well-formedness and a stable
    // second pass, not for exact output.
    QTest::addColumn<QString>("html");
    QTest::newRow("paragraphs") << "<P>One</P><P>Two</P>";
    QTest::newRow("emphasis") << "<P><B>b</B> <I>i</I> <U>u</U> H<SUB>2</SUB>O x<SUP>2</SUP></P>";
    QTest::newRow("break") << "<P>line<BR>break</P>";
    QTest::newRow("list") << "<UL><LI>one</LI><LI>two</LI></UL>";
    QTest::newRow("table") << "<TABLE><TR><TD>a</TD><TD>b</TD></TR></TABLE>";
    QTest::newRow("link") << "<P><A HREF=\"jump://Next &amp; Last\">go</A></P>";
    QTest::newRow("indent") << "<BLOCKQUOTE><BLOCKQUOTE><P>deep</P></BLOCKQUOTE></BLOCKQUOTE>";
    QTest::newRow("centred") << "<P ALIGN=\"CENTER\">middle</P>";
    QTest::newRow("non-breaking space") << "<P>a&nbsp;b</P>";
    QTest::newRow("beyond the code page") << "<P>&#8364; &#128512; &lt;tag&gt;</P>";
}

void TestXhtml::richTextFieldOutputPasses() {
    QFETCH(QString, html);
    const QString result = tidy(html);
    // Must come first, because a failure message without markup would itself parse as XML text and
    // pass the next check.
    QVERIFY2(!result.startsWith("FAILED"), qPrintable(result));
    QCOMPARE(xmlProblem(result), QString());
    // Written again, the normalised text stays as it is.
    QCOMPARE(tidy(result), result);
}

// One input, two expectations: FixSectionSigns writes &nbsp;, while TidyHTML turns the same blank
// into &#160;.
void TestXhtml::sectionSigns_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fixed");
    QTest::addColumn<QString>("tidied");
    const QString s(QChar(0xA7));
    QTest::newRow("sign, blank, number") << s + " 5"
                                         << "&#167;&nbsp;5"
                                         << "&#167;&#160;5";
    // Signs in a row stay together, and the blank is added before the number although the input
    // has none.
    QTest::newRow("two in a row") << s + s + "5"
                                  << "&#167;&#167;&nbsp;5"
                                  << "&#167;&#167;&#160;5";
    // An existing non-breaking blank is not doubled, and a sign at the very end still gets one.
    QTest::newRow("entity forms") << "&sect;&NBSP;1 &#167;"
                                  << "&#167;&nbsp;1 &#167;&nbsp;"
                                  << "&#167;&#160;1 &#167;&#160;";
}

void TestXhtml::sectionSigns() {
    QFETCH(QString, text);
    QFETCH(QString, fixed);
    QFETCH(QString, tidied);
    QCOMPARE(XMLModule::FixSectionSigns(text), fixed);
    // Runs on the raw text, not on the fixed one, so it shows that TidyHTML treats section signs
    // without a separate call.
    QCOMPARE(tidy(text), tidied);
}

// The moc include below is needed because a Q_OBJECT class is declared in this source file;
// without it the class's meta-object code would be missing at link time.
QTEST_MAIN(TestXhtml)
#include "tst_xhtml.moc"
