// The rich text field: its own HTML in and out (an unchanged field gives back exactly what
// it was given, an edited one a text that reads back to itself), what it shows, pictures,
// links, keys, clipboard, find, printing and importing files.
#include "book/TypeDefsModule.h"
#include "foundation/FileNameModule.h"
#include "foundation/PrefsModule.h"
#include "foundation/WinAPI.h"
#include "richtext/HtmlFragment.h"
#include "richtext/PrettyText.h"
#include "richtext/RichTextHooks.h"
#include "shell/ShellHooks.h"
#include "tests/TestProgramFolder.h"
#include "uitext/LanguageOA.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QMimeData>
#include <QPrinter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

namespace {

// What the writer gives for what the reader makes of the text.
QString rewritten(const QString& html) {
    // Load, Write and the read-out rules run in this order on a document made for this call, so
    // the result depends on html alone. Comparing rewritten(x) with x is therefore the test for a
    // fixed point: a text that comes back as itself can be loaded and written again and again
    // without drifting.
    QTextDocument document;
    HtmlFragment::Load(&document, html, {});
    // The rules come after the writer because the tests compare this result with what an edited
    // field gives, and that text has been through them. With Write alone a text from before the
    // rules would be set against one from after them.
    return HtmlFragment::ApplyReadOutRules(HtmlFragment::Write(&document));
}

// A fragment of one to maxPieces pieces chosen at random.
template <size_t N>
QString randomFragment(QRandomGenerator& random, const char* const (&pieces)[N], int maxPieces) {
    // The length is drawn first, then one number for each piece, so for a given seed the fragments
    // depend on the size and order of the table. Adding or moving a piece changes the fragments
    // made from there on, and a failure seen before may no longer turn up.
    QString html;
    // bounded(n) gives 0 to n - 1, so with maxPieces 24 the length runs from 1 to 24 and the
    // fragment has at least one piece.
    const int length = 1 + int(random.bounded(maxPieces));
    // Pieces are joined with nothing between them, so neighbours can make something new: a lone
    // less-than sign followed by "word" starts a tag. fromLatin1 turns each byte into the
    // character of the same code, which keeps the control characters in the tables as they are.
    for (int i = 0; i < length; ++i)
        html += QString::fromLatin1(pieces[random.bounded(quint32(N))]);
    return html;
}

// Empty when written reads back to itself; else what was given, written and read again.
QString notReadBackToItself(const QString& given, const QString& written) {
    // written has to be a text that has been through the read-out rules, since rewritten applies
    // them. given takes no part in the comparison and serves the message alone.
    const QString again = rewritten(written);
    if (again == written) return QString();
    // arg with three strings fills the places in one pass, so a per cent sign and digit inside the
    // markup, as a width could bring, isn't taken for a further place.
    return QStringLiteral("%1\n  once:  %2\n  twice: %3").arg(given, written, again);
}

// toPlainText gives a picture or a kept piece of markup as the object replacement character, a
// non-breaking space as an ordinary blank, and the end of a block or a line break as a line feed.
// roundTrip compares this with the field's PlainText(), so the two must agree on all of that.
QString plainTextOf(const QString& html) {
    QTextDocument document;
    HtmlFragment::Load(&document, html, {});
    return document.toPlainText();
}

// The author types at the end of the field.
void typeAtEnd(PrettyText& field, const QString& text) {
    // The text goes in as key events, through the field's own key handling, and not straight into
    // the document. End is the end of the whole document: after a closing table that is the block
    // Qt keeps behind the table, which is why many expected texts have their Z after the last
    // TABLE tag.
    field.setFocus();
    field.moveCursor(QTextCursor::End);
    QTest::keyClicks(&field, text);
}

// QTest::keyClicks finds a Qt::Key for each character and is made for Latin-1 text. Omega, the
// euro sign or an emoji is sent as the commit string of an input method, which goes in at the
// cursor just as typed text does.
void typeUnicode(PrettyText& field, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    // sendEvent delivers at once and leaves the event with the caller, so an event on the stack
    // will do. The field gets it directly and needs no focus.
    QCoreApplication::sendEvent(&field, &event);
}

// The field shown editable with html, with the focus.
void showForEditing(PrettyText& field, const QString& html) {
    // The cursor stays where SetHTML leaves it. A test that types or presses a key afterwards
    // places it first, with moveCursor or SetSelectRange.
    field.SetReadOnly(false);
    field.show();
    field.SetHTML(html);
    field.setFocus();
}

// The field shown with given gives it back unchanged, and expected once the author has
// typed Z at its end; expected reads back to itself.
void typedAtTheEndGives(const QString& given, const QString& expected) {
    // A QCOMPARE that fails here returns from this helper alone, not from the test that called it.
    // The callers make this call their last statement, so nothing runs on after a failure; keep it
    // so in new ones.
    PrettyText field;
    field.SetReadOnly(false);
    field.show();
    field.SetHTML(given);
    // This has to stand before the typing: it shows that loading and showing changed nothing,
    // whatever spelling the row uses.
    QCOMPARE(field.HTML(), given);
    typeAtEnd(field, QStringLiteral("Z"));
    QCOMPARE(field.HTML(), expected);
    // By now the field's text equals expected, or the line above would have returned, so checking
    // the constant checks the field's text too. It also catches a row whose expected text isn't
    // stable.
    QCOMPARE(rewritten(expected), expected);
}

// charFormat() describes the character before the cursor, so the cursor goes one place further:
// for position 0 it stands at 1 and gives the format of character 0. position must be that of an
// existing character.
QTextCharFormat formatAt(const PrettyText& field, int position) {
    QTextCursor cursor(field.document());
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

// The point in the field's viewport over the character at that position.
QPoint pointAt(PrettyText& field, int position) {
    // cursorRect gives the thin box of the cursor in viewport coordinates, the same ones
    // QTest::mouseClick takes for the viewport. With left edges at 40 and 48 the point has x 44.
    // Both cursor places must lie on one line, so the tests use fields wide enough not to wrap
    // inside the link.
    QTextCursor cursor(field.document());
    cursor.setPosition(position);
    const QRect before = field.cursorRect(cursor);
    cursor.setPosition(position + 1);
    const QRect after = field.cursorRect(cursor);
    return QPoint((before.left() + after.left()) / 2, before.center().y());
}

// Files are made in the test's own temporary folder. A failed QVERIFY ends this helper alone, yet
// it still marks the running test as failed.
void writePicture(const QString& path, int width, int height) {
    // QImage::save doesn't create folders, so the one for media or elsewhere is made first. mkpath
    // also succeeds when the folder is there already.
    QDir().mkpath(QFileInfo(path).path());
    // A new QImage has undefined pixels until it is filled. The size is what the tests look at: it
    // tells this picture from the one shown when none was found.
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // Named .gif as in books; the reader knows the picture by its content.
    QVERIFY(picture.save(path, "PNG"));
}

// Gives the first picture in document order, including one in a table cell, because block.next()
// walks through the cells too. Without a picture the result is a null image of size 0 by 0 and
// imageFormat stays as it was.
QImage pictureOf(const PrettyText& field, QTextImageFormat* imageFormat = nullptr) {
    for (QTextBlock block = field.document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            // A picture is a single character whose format is an image format. The pixels aren't
            // in that format: they are a resource of the document, looked up by the format's name.
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat()) continue;
            if (imageFormat) *imageFormat = format.toImageFormat();
            // The name is the key of the resource and need not be the source the author wrote;
            // that one is kept in the property HtmlFragment::PictureSource.
            return field.document()
                ->resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()))
                .value<QImage>();
        }
    // Reached when no fragment has an image format. A caller that compares the size then fails on
    // it and not on a null pointer.
    return QImage();
}

// Chooses which checks showsTheFormattingItWasGiven makes besides the plain text. With Text there
// are none, for rows where the characters are the whole point.
enum class Shown { Colour, Code, Centred, SmallerDiv, List, Scripts, Quote, Table, Text };

} // namespace

// Lets QTest carry the enum in a data column and QFETCH take it out again. The macro specialises a
// template of Qt's, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Shown)

class TestRichText : public QObject {
    Q_OBJECT

    QTemporaryDir m_program;

    // Made anew by init() for each test and each data row. Replacing the pointer destroys the
    // earlier QTemporaryDir, which deletes its folder, so no row finds files left by another.
    std::unique_ptr<QTemporaryDir> m_dir;

private slots:
    // Runs once, before the first test. The program folder is a member and not a local because a
    // QTemporaryDir deletes its folder when it goes, and the tests need it until the last one is
    // done.
    void initTestCase() {
        QVERIFY(UseProgramFolder(m_program));
        // A fixed font and size keep sizes and click positions apart from the settings of whoever
        // runs the tests.
        gPrefs.UserFontName = QStringLiteral("Liberation Sans");
        gPrefs.UserFontSize = 12;
    }

    // QtTest calls this before each test function and again before each data row, but after the
    // data function has been run. A data function therefore can't use the m_dir its rows will see;
    // the picture rows write an @ for it instead.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        TypeDefsModule::ClearBookRecord(gBook);
        // Set after the clearing, so that the book stands in the fresh folder whatever
        // ClearBookRecord does to the record. No book file is written there: the path is enough to
        // find pictures named relative to the book.
        gBook.Path = m_dir->filePath(QStringLiteral("book.ovx"));
        // Tests put lambdas into these hooks that hold references to their local variables. Left
        // in place, one would be called in a later test with variables that are gone, so both sets
        // are emptied before each row.
        ShellHooks::ResetAll();
        RichTextHooks::ResetAll();
    }

    // ---- in and out ----

    void roundTrip_data() {
        // Most rows are spelt as the writer would not spell them: tags in small letters, values
        // without quotes, items left open. They come back the same only if the field hands out the
        // text it was given and not one written from its document.
        QTest::addColumn<QString>("input");
        QTest::newRow("paragraph and link")
            << "<P>One <B>two</B> <A HREF=\"jump://Page 2\">link</A></P>";
        // A backslash and a blank in the source, an ID and a value without quotes: parts of a tag
        // that would be easy to change while the picture is looked up and shown.
        QTest::newRow("picture") << "<P><IMG SRC=\"media\\pic one.gif\" ALIGN=\"MIDDLE\" "
                                    "ID=\"h1\" BORDER=0>x</P>";
        // The read-out rules would take the blanks before the cell's end and the break at the end
        // of the text. They have to come back here, so the rules must not be run on an unchanged
        // field.
        QTest::newRow("cell blanks and trailing breaks")
            << "<TABLE><TR><TD>a \t </TD></TR></TABLE><P>&nbsp;</P><BR> ";
        QTest::newRow("XML source view")
            << "<font size=-1 color=#880000><code>&lt;P&gt;</code></font>";
        QTest::newRow("empty feedback") << "<b><font color=#CC0000>None</font></b>";
        QTest::newRow("pop-up picture") << "<center><img src=\"p.gif\"></center>t";
        QTest::newRow("about-book") << "<div style='font-size: .8em'>x</div>";
        QTest::newRow("list") << "<ul><li>a<li>b</ul>";
        QTest::newRow("sub and sup") << "H<sub>2</sub>O x<sup>2</sup>";
        QTest::newRow("quote") << "<BLOCKQUOTE>q</BLOCKQUOTE>";
        QTest::newRow("table maker") << "<table width=100% border=0><tr><td align=right>1.</td>"
                                        "<td> A</td></tr></table>";
        // Entity names are commonly written in small letters. This one has to be known in capitals
        // too, and still come back in capitals when nothing was edited.
        QTest::newRow("capital nbsp") << "A&NBSP;B";
        QTest::newRow("decimal reference") << "caf&#233;";
        // 937 is U+03A9 and 128512 is U+1F600. The second lies beyond U+FFFF and takes two UTF-16
        // units in a QString, so code that steps through single units can cut it in half.
        QTest::newRow("beyond Windows-1252") << "&#937; &#128512;";
        QTest::newRow("CR LF between tags") << "<P>a</P>\r\n<P>b</P>\r\n";
    }

    // Showing a field never changes it; after the author types, the field gives a text
    // that follows the read-out rules and reads back to itself.
    void roundTrip() {
        // Works in two halves on one field: first the text untouched, then the same field after
        // one typed letter, when the text has to be written from the document.
        QFETCH(QString, input);
        PrettyText field;
        field.SetReadOnly(false);
        field.resize(400, 200);
        field.show();
        field.SetHTML(input);
        // Has to come before the typing, as from the first edit on the spelling of the input is no
        // longer promised.
        QCOMPARE(field.HTML(), input);

        typeAtEnd(field, QStringLiteral("Z"));
        const QString edited = field.HTML();
        // Shows that the key reached the field. Without it the checks below could pass on a text
        // the edit never got into.
        QVERIFY(edited.contains(QLatin1Char('Z')));
        // The rules applied a second time find nothing more to do, which also means that the field
        // has applied them to what it gives.
        QCOMPARE(HtmlFragment::ApplyReadOutRules(edited), edited);
        // The CR LF row begins with line ends between its tags. An edited text has none left, as
        // the rules drop line ends instead of turning them into blanks.
        QVERIFY(!edited.contains(QLatin1Char('\n')));
        QCOMPARE(rewritten(edited), edited);
        // What a fresh reading of the written text shows must be what the field shows at this
        // moment. This finds an edit that was written stably but with the wrong characters.
        QCOMPARE(plainTextOf(edited), field.PlainText());
    }

    // Whatever the reader makes of a text, the writer's text for it reads back to itself:
    // tag soup, a cell whose first block comes late, a rule where a list item would be,
    // empty containers, blanks before the closing space.
    void writingWhatWasReadIsAFixedPoint_data() {
        // The rows have one column because nothing is said about how the text is written the first
        // time. Only the second writing has to equal the first, so a change in the writer's
        // spelling needs no change here.
        QTest::addColumn<QString>("input");
        // The cell claims two rows and the second row has no cell of its own, so the grid of the
        // table and the tags of its rows don't match one to one.
        QTest::newRow("spanning cell that starts with a rule")
            << "<table border=1><tr><td rowspan=2><hr>b c</td></tr><tr></tr></table>";
        QTest::newRow("rule in an item's place") << "<ul><li><hr>x</ul>";
        QTest::newRow("empty containers")
            << "a<div style='color:red'><p></p></div><blockquote><pre></pre></blockquote>";
        // The blank closes the bold run and a non-breaking space follows outside it. Written
        // carelessly, one of the two would vanish or change sides at the next reading.
        QTest::newRow("blanks before a closing space") << "<b>&lt; </b>&nbsp;";
        QTest::newRow("cell that starts with a rule")
            << "<table><tr><td colspan=2><hr>x</td></tr></table>";
        // No end tag at all: list, item, table, row and cell are open when the text ends, and the
        // writer has to close them in the right order.
        QTest::newRow("unclosed everything") << "<b><i><ul><li>a<table><tr><td>b";
        // End tags for which nothing is open. They must not close anything else or leave markup
        // that reads differently the second time.
        QTest::newRow("stray closing tags") << "</td></table></li>x</b>";
        QTest::newRow("quotes in attributes") << "<a href='a\"b' title=\"x'y\">l</a>";
        QTest::newRow("definition list and pre") << "<dl><dt>t<dd>d</dl><pre>a  b\n c</pre>";
        QTest::newRow("whole page") << "<html><head><title>t</title><style>p{}</style></head>"
                                       "<body><p>x</p><script>y()</script></body></html>";
        // A CR on its own, with no LF after it, at the very end of the text, where blanks and line
        // ends are dropped.
        QTest::newRow("text ending in CR") << "a\r";
        QTest::newRow("paragraph ending in CR") << "<P>a\r</P>b\r";
        // Blanks before and after tags in turn. Whether such a blank is written inside or outside
        // the element decides if the next reading still sees it.
        QTest::newRow("blank before a tag") << "a <B>b</B> <I> c</I> ";
        QTest::newRow("blank before a break") << "a <BR> b";
        QTest::newRow("control character inside a tag") << "<B\x01>x</B><I \x02 CLASS=c>y</I>";
        QTest::newRow("control character in an attribute") << "<A HREF=\"a\x03b\">l</A>";
        QTest::newRow("control character in text") << "a\x01b\x1f";
        QTest::newRow("markup in a list") << "<UL><!--c--><LI>a</LI><!--d--></UL>";
        QTest::newRow("markup in a table") << "<TABLE><!--c--><TR><!--d--><TD>a</TD></TR></TABLE>";
        QTest::newRow("unclosed empty element") << "<P><A NAME=x><P>text";
        // Three hundred elements inside one another without an end tag, so that nesting alone is
        // seen to be stable. deepNestingLoads goes much further, through a field.
        QTest::newRow("deep markup") << QString("<B>").repeated(300) + "x";
    }

    void writingWhatWasReadIsAFixedPoint() {
        QFETCH(QString, input);
        // The input itself is not compared with anything, because it may be written quite
        // differently. The first result is the text that has to hold still.
        const QString once = rewritten(input);
        QCOMPARE(rewritten(once), once);
    }

    // Fragments made at random from the pieces page texts are made of: whatever the reader
    // makes of one, the writer's text for it reads back to itself, loaded whole and
    // inserted into a paragraph.
    void generatedFragmentsReadBackToThemselves() {
        // Start and end tags are separate pieces, and some, such as U, OL and TH, have no end tag
        // here, so the fragments come out misnested, unclosed or with stray ends. CR and LF stand
        // alone as well as together, so a pair can also arise from two pieces.
        static const char* const pieces[] = {"<P>",
                                             "</P>",
                                             "<B>",
                                             "</B>",
                                             "<I>",
                                             "</I>",
                                             "<U>",
                                             "<DIV>",
                                             "</DIV>",
                                             "<DIV ALIGN=center>",
                                             "<CENTER>",
                                             "</CENTER>",
                                             "<BLOCKQUOTE>",
                                             "</BLOCKQUOTE>",
                                             "<UL>",
                                             "</UL>",
                                             "<OL>",
                                             "<LI>",
                                             "</LI>",
                                             "<TABLE>",
                                             "<TABLE BORDER=1>",
                                             "</TABLE>",
                                             "<TR>",
                                             "</TR>",
                                             "<TD>",
                                             "</TD>",
                                             "<TD COLSPAN=2>",
                                             "<A HREF=\"jump://P\">",
                                             "</A>",
                                             "<A NAME=top></A>",
                                             "<FONT COLOR=red>",
                                             "</FONT>",
                                             "<SPAN>",
                                             "</SPAN>",
                                             "<BR>",
                                             "<IMG SRC=\"a.gif\">",
                                             "<HR>",
                                             "<H1>",
                                             "</H1>",
                                             "<PRE>",
                                             "</PRE>",
                                             "<SUB>",
                                             "</SUB>",
                                             "<!-- c -->",
                                             "<SCRIPT>a<b</SCRIPT>",
                                             "<INPUT>",
                                             "<EMBED SRC=x>",
                                             "<o:p></o:p>",
                                             "<IFRAME>f</IFRAME>",
                                             "<MAP><AREA></MAP>",
                                             " ",
                                             "  ",
                                             "\t",
                                             "\r\n",
                                             "\r",
                                             "\n",
                                             "x",
                                             "word",
                                             "&nbsp;",
                                             "&amp;",
                                             "&lt;",
                                             "&#233;",
                                             "&#128512;",
                                             "<",
                                             ">",
                                             "\x01",
                                             "\x1f",
                                             "<B\x01>",
                                             "<I \x02>",
                                             "a b",
                                             "&NBSP;",
                                             "<P ALIGN=\"CENTER\">",
                                             "<STYLE>p{}</STYLE>",
                                             "<TBODY>",
                                             "</TBODY>",
                                             "<THEAD CLASS=h>",
                                             "<TFOOT>",
                                             "<CAPTION>",
                                             "</CAPTION>",
                                             "<COLGROUP>",
                                             "<COL WIDTH=9>",
                                             "<TH>",
                                             "<STRONG>",
                                             "</STRONG>"};
        // A fixed seed gives the same fragments on each run, so a failure can be repeated and the
        // fragment in its message examined.
        QRandomGenerator random(20261217);
        // One fragment is tried in two ways in each round. The first failure ends the test with
        // the fragment in the message.
        for (int round = 0; round < 400; ++round) {
            const QString html = randomFragment(random, pieces, 24);
            // The first way: the fragment is the whole text. An empty failure means success, and
            // otherwise it holds the message.
            QString failure = notReadBackToItself(html, rewritten(html));
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            // The second way: the fragment goes into the middle of a paragraph that is already
            // there, so a table, list or heading in it has to split that paragraph or sit within
            // it.
            QTextDocument document;
            HtmlFragment::Load(&document, QStringLiteral("<P>before after</P>"), {});
            QTextCursor cursor(&document);
            // "before" takes positions 0 to 5 and the blank is 6, so 7 is right before "after".
            // Text stands on both sides of what is inserted, and the blank meets its first piece.
            cursor.setPosition(7);
            HtmlFragment::Insert(cursor, html, {});
            // The word in front tells in the message which of the two ways failed. It isn't
            // loaded: the text checked is the one written from this document.
            failure = notReadBackToItself(
                QStringLiteral("inserted ") + html,
                HtmlFragment::ApplyReadOutRules(HtmlFragment::Write(&document)));
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
        }
    }

    // Lists, tables and the blocks between their items, made at random: the writer's text
    // for what the reader makes of one reads back to itself, and so does it once a
    // character has been typed at its end.
    void generatedListsReadBackToThemselvesThroughAnEdit() {
        // Items followed at once by a container are pieces of their own. From single tags such a
        // pair would seldom come up, and the containers at the start of an item are what the
        // writer has to place inside it.
        static const char* const pieces[] = {"<UL>",
                                             "</UL>",
                                             "<OL START=2>",
                                             "</OL>",
                                             "<LI>",
                                             "</LI>",
                                             "<LI CLASS=x>",
                                             "<MENU>",
                                             "<DIR>",
                                             "<P>",
                                             "</P>",
                                             "<DIV>",
                                             "</DIV>",
                                             "<BLOCKQUOTE>",
                                             "</BLOCKQUOTE>",
                                             "<CENTER>",
                                             "</CENTER>",
                                             "<TABLE>",
                                             "</TABLE>",
                                             "<TR>",
                                             "</TR>",
                                             "<TD>",
                                             "</TD>",
                                             "<TD ROWSPAN=2>",
                                             "<TD COLSPAN=2>",
                                             "<HR>",
                                             "<H1>",
                                             "<BR>",
                                             "<B>",
                                             "</B>",
                                             "<!--c-->",
                                             "<A NAME=a></A>",
                                             "<LI><DIV>",
                                             "<LI><BLOCKQUOTE>",
                                             "<LI><CENTER><DIV CLASS=d>",
                                             "x",
                                             "word",
                                             " "};
        // Another seed and another table than in the test above, so the two draw unrelated
        // sequences. Here too, changing the table changes the fragments.
        QRandomGenerator random(20261218);
        for (int round = 0; round < 300; ++round) {
            const QString html = randomFragment(random, pieces, 20);
            // Kept in a variable because the second half starts from it: the edit is made to a
            // text already known to read back to itself.
            const QString once = rewritten(html);
            QString failure = notReadBackToItself(html, once);
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            QTextDocument document;
            // Loads the writer's text and not the random one. A failure below is then due to the
            // edit and not to the tag soup it started from.
            HtmlFragment::Load(&document, once, {});
            QTextCursor cursor(&document);
            // The letter goes into the document directly, without a field or keys, so this tests
            // the reader and the writer alone. The end may be in an item, in a block straight in a
            // list or after a table.
            cursor.movePosition(QTextCursor::End);
            cursor.insertText(QStringLiteral("Z"));
            // The message shows the text the edit started from, as that is what has to be loaded
            // to see the failure again.
            failure = notReadBackToItself(
                once, HtmlFragment::ApplyReadOutRules(HtmlFragment::Write(&document)));
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
        }
    }

    // The column plain holds the exact text expected, line feeds included; shown names the further
    // checks. Several inputs are those of roundTrip, which looks only at the markup and the text,
    // not at how it appears.
    void showsTheFormattingItWasGiven_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<Shown>("shown");
        // The escaped signs are text, so the field shows the letter P between angle brackets and
        // makes no paragraph of it.
        QTest::newRow("XML source view")
            << "<font size=-1 color=#880000><code>&lt;P&gt;</code></font>"
            << "<P>" << Shown::Code;
        QTest::newRow("empty feedback") << "<b><font color=#CC0000>None</font></b>"
                                        << "None" << Shown::Colour;
        // The picture counts as one character. The end of the centring also ends its paragraph,
        // hence the line feed before the "t".
        QTest::newRow("pop-up picture")
            << "<center><img src=\"p.gif\"></center>t"
            << QString(QChar::ObjectReplacementCharacter) + "\nt" << Shown::Centred;
        QTest::newRow("about-book") << "<div style='font-size: .8em'>x</div>"
                                    << "x" << Shown::SmallerDiv;
        // Bullets are drawn by the list format and are no part of the text, so only the two items
        // appear, one to a line.
        QTest::newRow("list") << "<ul><li>a<li>b</ul>"
                              << "a\nb" << Shown::List;
        QTest::newRow("sub and sup") << "H<sub>2</sub>O x<sup>2</sup>"
                                     << "H2O x2" << Shown::Scripts;
        QTest::newRow("quote") << "<BLOCKQUOTE>q</BLOCKQUOTE>"
                               << "q" << Shown::Quote;
        // Qt keeps a block before a table and one after it. The leading line feed ends the empty
        // block in front, each cell ends with its own, and the last block is empty. The blank
        // before "A" is gone, as white space at the start of a cell shows nothing.
        QTest::newRow("table maker")
            << "<table width=100% border=0><tr><td align=right>1.</td><td> A</td></tr></table>"
            << "\n1.\nA\n"
            << Shown::Table;
        // Read as a non-breaking space, which the plain text gives as an ordinary blank.
        QTest::newRow("capital nbsp") << "A&NBSP;B"
                                      << "A B" << Shown::Text;
        QTest::newRow("decimal reference") << "caf&#233;"
                                           << "caf\u00E9" << Shown::Text;
        QTest::newRow("beyond Windows-1252")
            << "&#937; &#128512;" << QStringLiteral("\u03A9 \U0001F600") << Shown::Text;
        // Numbers from 128 to 159 are read as browsers read them, as bytes of Windows-1252 and not
        // as Unicode control characters: 150 is 0x96, the en dash U+2013.
        QTest::newRow("Windows-1252 reference") << "a&#150;b"
                                                << "a\u2013b" << Shown::Text;
        // A name that isn't known stays as it was written, with its ampersand and semicolon, so
        // nothing the author typed disappears.
        QTest::newRow("unknown reference") << "a&zork;b"
                                           << "a&zork;b" << Shown::Text;
    }

    // The field is neither shown nor made editable. The formats are in its document as soon as the
    // text is set, so no layout or window is needed.
    void showsTheFormattingItWasGiven() {
        QFETCH(QString, input);
        QFETCH(QString, plain);
        QFETCH(Shown, shown);
        PrettyText field;
        field.SetHTML(input);
        QCOMPARE(field.PlainText(), plain);
        // Sizes are checked against the document's own default size and not against a fixed
        // number, so they hold with another default font.
        const double base = field.document()->defaultFont().pointSizeF();
        switch (shown) {
        case Shown::Code: {
            const QTextCharFormat f = formatAt(field, 0);
            QVERIFY(f.fontFixedPitch());
            QCOMPARE(f.foreground().color(), QColor(0x88, 0, 0));
            // Only the direction is checked, since size -1 means one step down and not a certain
            // number of points.
            QVERIFY(f.fontPointSize() < base);
            break;
        }
        case Shown::Colour: {
            const QTextCharFormat f = formatAt(field, 0);
            QCOMPARE(f.fontWeight(), int(QFont::Bold));
            QCOMPARE(f.foreground().color(), QColor(0xCC, 0, 0));
            break;
        }
        case Shown::Centred: {
            const QTextBlock first = field.document()->begin();
            // Alignment is a set of flags that may hold a vertical part as well, so the one flag
            // is tested instead of comparing the whole value.
            QVERIFY(first.blockFormat().alignment() & Qt::AlignHCenter);
            QVERIFY(formatAt(field, 0).isImageFormat());
            // The centring must end with its element. A block format carried on to the next
            // paragraph would be found here.
            QVERIFY(!(first.next().blockFormat().alignment() & Qt::AlignHCenter));
            break;
        }
        case Shown::SmallerDiv:
            // .8em is eight tenths of the surrounding size: with a base of 12 points that gives
            // 9.6. QCOMPARE allows for the rounding of doubles.
            QCOMPARE(formatAt(field, 0).fontPointSize(), base * 0.8);
            break;
        case Shown::List: {
            const QTextBlock first = field.document()->begin();
            QVERIFY(first.textList());
            // Both blocks have to belong to the same QTextList object. Two lists of one item would
            // look alike here, but be written as two lists and number their items separately.
            QCOMPARE(first.textList(), first.next().textList());
            QCOMPARE(first.textList()->format().style(), QTextListFormat::ListDisc);
            break;
        }
        case Shown::Scripts:
            // In "H2O x2" the lowered 2 is character 1 and the raised one character 5. Character 0
            // is checked as well, to see that the element doesn't reach back over the text before
            // it.
            QCOMPARE(formatAt(field, 1).verticalAlignment(), QTextCharFormat::AlignSubScript);
            QCOMPARE(formatAt(field, 5).verticalAlignment(), QTextCharFormat::AlignSuperScript);
            QCOMPARE(formatAt(field, 0).verticalAlignment(), QTextCharFormat::AlignNormal);
            break;
        case Shown::Quote:
            // A quotation is held as one level of the block's indent. The ParagraphIndent test
            // shows the way back, from an indent to a BLOCKQUOTE.
            QCOMPARE(field.document()->begin().blockFormat().indent(), 1);
            break;
        case Shown::Table: {
            QTextCursor cursor(field.document());
            // Position 0 is the empty block before the table and the first cell starts at 1, so 2
            // lies between the "1" and the full stop. Outside the table currentTable() would be
            // null.
            cursor.setPosition(2);
            QTextTable* table = cursor.currentTable();
            QVERIFY(table);
            QCOMPARE(table->rows(), 1);
            QCOMPARE(table->columns(), 2);
            // ALIGN on the cell has to reach the paragraph in it, because that is where Qt takes
            // the alignment of the text from.
            const QTextBlock first = table->cellAt(0, 0).firstCursorPosition().block();
            QVERIFY(first.blockFormat().alignment() & Qt::AlignRight);
            break;
        }
        case Shown::Text:
            break;
        }
    }

    // These rows go straight to ApplyReadOutRules and no document is made. They fix what the rules
    // do to text alone, whatever the writer gives.
    void readOutRules_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << ""
                               << "";
        // The pair is dropped and not turned into a blank, which between two paragraphs would be
        // text of its own.
        QTest::newRow("line ends between tags") << "<P>a</P>\r\n<P>b</P>"
                                                << "<P>a</P><P>b</P>";
        QTest::newRow("blanks at the ends") << "  <B>x</B>  "
                                            << "<B>x</B>";
        // The end is cut again and again: first the non-breaking space in capitals, then the P
        // before it, the line end and blank, the next non-breaking space, the break, and the first
        // P, until "x" is reached. A single pass would stop after the first few.
        QTest::newRow("trailing breaks, repeatedly") << "x<P> <br>&nbsp; \r\n<P>&NBSP;"
                                                     << "x";
        // Spaces, a tab and a line end go in one stroke, and capitals or small letters in the tag
        // make no difference. The end tag keeps its own spelling.
        QTest::newRow("white space before a cell's end") << "<TD>a \t\r\n </TD><td>b </td>"
                                                         << "<TD>a</TD><td>b</td>";
        // The text ends in a closing tag, which isn't among the things cut from the end, so the
        // cutting stops at once and the blank paragraph stays.
        QTest::newRow("a closing paragraph stays") << "<P>&nbsp;</P>"
                                                   << "<P>&nbsp;</P>";
        // Taking out the inner CR LF of CR CR LF LF brings the outer two together as a new pair.
        // The result has none left, so the removal has to go on until nothing is found.
        QTest::newRow("line ends a removal makes") << "<INPUT>a\r\r\n\nb"
                                                   << "<INPUT>ab";
    }

    void readOutRules() {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        QCOMPARE(HtmlFragment::ApplyReadOutRules(html), expected);
    }

    // Markup the field shows no text for is kept as one marker character and written back
    // exactly where it stood after the author types, in the middle of a paragraph, at its
    // start and at its end.
    void markupWithoutTextIsKeptExactlyThroughAnEdit_data() {
        // The markup is compared letter for letter after an edit, so mixed case, missing quotes
        // and odd spacing in the rows are part of the test.
        QTest::addColumn<QString>("markup");
        QTest::newRow("embedded movie")
            << QStringLiteral("<embed src=\"clip.swf\" width=320 height=240 quality=high>");
        // PARAM and EMBED inside belong to the object: the whole element has to become one marker,
        // not one for each tag.
        QTest::newRow("object with parameters")
            << QStringLiteral("<OBJECT classid=\"clsid:D27CDB6E\" width=\"320\">"
                              "<PARAM name=\"movie\" value=\"clip.swf\"><param name=q value=hi>"
                              "<EMBED src=\"clip.swf\"></OBJECT>");
        QTest::newRow("frame") << QStringLiteral(
            "<iframe src=\"https://example.org/v\" width=\"200\">no frames</iframe>");
        // The less-than sign and the closing P inside are code and not markup. A reader that
        // looked for tags there would cut the script short.
        QTest::newRow("script") << QStringLiteral(
            "<SCRIPT language=\"JavaScript\">if (a < b && c) { d(\"</p>\"); }</SCRIPT>");
        QTest::newRow("style") << QStringLiteral(
            "<style type=\"text/css\">p { color: red }</style>");
        QTest::newRow("input") << QStringLiteral(
            "<INPUT type=button value=\"Go\" onclick=\"go()\">");
        QTest::newRow("image map") << QStringLiteral(
            "<MAP NAME=\"m\"><AREA SHAPE=rect COORDS=\"0,0,9,9\" HREF=\"jump://Two\"></MAP>");
        QTest::newRow("empty named anchor") << QStringLiteral("<A NAME=\"top\"></A>");
        QTest::newRow("comment") << QStringLiteral("<!-- keep <b>me</b> -->");
        QTest::newRow("unknown empty element") << QStringLiteral("<o:p></o:p>");
        QTest::newRow("unknown self-closing element") << QStringLiteral("<widget kind=\"x\"/>");
        // A link that holds nothing but a comment has no text to carry its address, so link and
        // comment have to be kept together.
        QTest::newRow("inside a link") << QStringLiteral("<A HREF=\"jump://Two\"><!--c--></A>");
        // The look-alike begins with the letters of the real end tag. The name has to be compared
        // as a whole, or the script would end in the middle of its string.
        QTest::newRow("script with a look-alike end tag")
            << QStringLiteral("<SCRIPT>var s=\"</SCRIPTS>\";</SCRIPT>");
        QTest::newRow("style with a look-alike end tag")
            << QStringLiteral("<STYLE>p[title=\"</STYLES>\"]{color:red}</STYLE>");
        // The OBJECT in the comment must not count as a nested one. If it did, the only end tag
        // would close that one and the outer object would run on into the text after it.
        QTest::newRow("object with a tag in a comment") << QStringLiteral(
            "<OBJECT DATA=\"a.swf\"><!-- fallback <OBJECT> --><PARAM NAME=a></OBJECT>");
        // The reverse case: an end tag inside a comment must not close the object, or its PARAM
        // would fall outside the marker.
        QTest::newRow("object with its end tag in a comment") << QStringLiteral(
            "<OBJECT DATA=\"m.swf\"><!-- old </OBJECT> --><PARAM NAME=a></OBJECT>");
        // Here the look-alike start tag stands in a script inside the map, so contents that aren't
        // markup have to be passed over while the end of another element is looked for.
        QTest::newRow("map with a tag in a script") << QStringLiteral(
            "<MAP NAME=\"m\"><SCRIPT>var t=\"<MAP>\";</SCRIPT><AREA HREF=\"x\"></MAP>");
    }

    void markupWithoutTextIsKeptExactlyThroughAnEdit() {
        QFETCH(QString, markup);
        // The first three places are inside a paragraph; the fourth is between two, where the
        // marker has no paragraph of the author's to stand in. Each place gets a field of its own,
        // so no edit carries over.
        const QStringList places = {
            QStringLiteral("<P>one %1 two</P>"), QStringLiteral("<P>%1one</P><P>two</P>"),
            QStringLiteral("<P>one</P><P>two%1</P>"), QStringLiteral("<P>one</P>%1<P>two</P>")};
        for (const QString& place : places) {
            const QString given = place.arg(markup);
            PrettyText field;
            field.SetReadOnly(false);
            field.resize(400, 200);
            field.show();
            field.SetHTML(given);
            // The untouched field has to give the text back first. Only the typing below makes the
            // field write the markup from its marker.
            QCOMPARE(field.HTML(), given);
            typeAtEnd(field, QStringLiteral("Z"));
            const QString edited = field.HTML();
            // Asked before the exact count for the sake of its message, which shows the text
            // before and after the edit.
            QVERIFY2(edited.contains(markup), qPrintable(given + QStringLiteral(" -> ") + edited));
            QVERIFY2(edited.contains(QStringLiteral("Z")), qPrintable(edited));
            // Exactly one: it was neither lost nor written twice, as could happen if a marker's
            // markup were attached to two pieces of text.
            QCOMPARE(edited.count(markup), 1);
            QCOMPARE(rewritten(edited), edited);
            // The marker is one character of the field's text.
            QCOMPARE(field.PlainText().count(QChar::ObjectReplacementCharacter), 1);
        }
    }

    // The marker is one character for the keys and the clipboard: Backspace takes it whole,
    // a copy pasted elsewhere brings the same markup.
    void aMarkerIsOneCharacterToDeleteCopyAndPaste() {
        // The text is "a", the marker, "b", at positions 0, 1 and 2. The numbers given to
        // SetSelectRange below count the marker as one.
        const QString script = QStringLiteral("<SCRIPT>x(1)</SCRIPT>");
        PrettyText field;
        field.SetReadOnly(false);
        field.resize(400, 200);
        field.show();
        field.SetHTML(QStringLiteral("<P>a") + script + QStringLiteral("b</P>"));
        field.setFocus();
        // A start of 1 and a length of 0 put the cursor right after "a". One step to the right
        // with Shift then selects the marker and nothing else.
        field.SetSelectRange(1, 0);
        QTest::keyClick(&field, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(&field, Qt::Key_C, Qt::ControlModifier);
        // Moving without Shift also drops the selection; otherwise the paste would replace the
        // marker that was just copied.
        field.moveCursor(QTextCursor::End);
        QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(field.HTML(), QStringLiteral("<P>a") + script + QStringLiteral("b") + script +
                                   QStringLiteral("</P>"));
        // Position 2 is between the first marker and "b", so Backspace takes that marker and must
        // leave the pasted one at the end.
        field.SetSelectRange(2, 0);
        QTest::keyClick(&field, Qt::Key_Backspace);
        QCOMPARE(field.HTML(), QStringLiteral("<P>ab") + script + QStringLiteral("</P>"));
    }

    // Two containers of one kind side by side stay two after an edit.
    void siblingContainersStayApart_data() {
        // In Qt's document two neighbouring blocks with the same formatting look alike, whether
        // they came from one container or from two. These rows pin down that the field keeps them
        // apart.
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two DIVs") << QStringLiteral("<DIV>a</DIV><DIV>two</DIV>")
                                  << QStringLiteral("<DIV>a</DIV><DIV>twoZ</DIV>");
        // Both have the same class, so the attributes can't tell them apart; only the fact that
        // they were two elements can.
        QTest::newRow("two quoted DIVs")
            << QStringLiteral("<DIV CLASS=\"q\"><P>a</P></DIV><DIV CLASS=\"q\"><P>b</P></DIV>")
            << QStringLiteral("<DIV CLASS=\"q\"><P>a</P></DIV><DIV CLASS=\"q\"><P>bZ</P></DIV>");
        QTest::newRow("centred") << QStringLiteral("<CENTER>cen</CENTER><P>b</P>")
                                 << QStringLiteral("<CENTER>cen</CENTER><P>bZ</P>");
        // The opposite case: one container with two paragraphs must not be split into two.
        QTest::newRow("one DIV of two paragraphs")
            << QStringLiteral("<DIV><P>a</P><P>b</P></DIV>")
            << QStringLiteral("<DIV><P>a</P><P>bZ</P></DIV>");
    }

    void siblingContainersStayApart() {
        QFETCH(QString, given);
        QFETCH(QString, expected);
        typedAtTheEndGives(given, expected);
    }

    // A list item keeps its attributes and the paragraph or heading it holds.
    void listItemsKeepTheirMarkup_data() {
        // Z is typed at the end of the document, so each row shows two things at once: which item,
        // container or list the last place belongs to, and that everything before it comes out as
        // it went in.
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("expected");
        // The number in VALUE belongs to one item and START to the list. They have to stay on
        // their own tags after the other item was edited.
        QTest::newRow("attributes of items")
            << QStringLiteral("<OL START=\"3\"><LI CLASS=\"x\" VALUE=\"7\">a</LI><LI>b</LI></OL>")
            << QStringLiteral("<OL START=\"3\"><LI CLASS=\"x\" VALUE=\"7\">a</LI><LI>bZ</LI></OL>");
        QTest::newRow("a paragraph in an item")
            << QStringLiteral("<UL><LI STYLE=\"color:red\"><P ALIGN=\"CENTER\" CLASS=\"k\">a</P>"
                              "</LI></UL>")
            << QStringLiteral("<UL><LI STYLE=\"color:red\"><P ALIGN=\"CENTER\" CLASS=\"k\">aZ</P>"
                              "</LI></UL>");
        QTest::newRow("a heading in an item")
            << QStringLiteral("<UL><LI><H2>a</H2></LI><LI>b</LI></UL>")
            << QStringLiteral("<UL><LI><H2>a</H2></LI><LI>bZ</LI></UL>");
        // The first definition begins with bare text and goes on with paragraphs. The text must
        // not get a paragraph of its own in the writing.
        QTest::newRow("a definition holding paragraphs")
            << QStringLiteral(
                   "<DL><DT>t</DT><DD CLASS=\"x\">d<P>a</P><P>b</P></DD><DD>plain</DD></DL>")
            << QStringLiteral(
                   "<DL><DT>t</DT><DD CLASS=\"x\">d<P>a</P><P>b</P></DD><DD>plainZ</DD></DL>");
        // A list standing straight in a list keeps the lists around it.
        QTest::newRow("a list straight in a list")
            << QStringLiteral("<OL><OL><LI>a</LI></OL></OL><P>e</P>")
            << QStringLiteral("<OL><OL><LI>a</LI></OL></OL><P>eZ</P>");
        // The two inner lists are neighbours of the same kind, inside one that has no items of its
        // own. Joining them, or dropping the list around them, would change the levels.
        QTest::newRow("two lists straight in one, in an item")
            << QStringLiteral("<UL><LI>a<UL><UL><LI>b</LI></UL><UL><LI>c</LI></UL></UL></LI></UL>")
            << QStringLiteral(
                   "<UL><LI>a<UL><UL><LI>b</LI></UL><UL><LI>cZ</LI></UL></UL></LI></UL>");
        // A block standing straight in a list, outside its items, stays there: the items
        // after it go on in the same list.
        QTest::newRow("a paragraph between two items")
            << QStringLiteral("<OL><LI>a</LI><P>para</P><LI>b</LI></OL>")
            << QStringLiteral("<OL><LI>a</LI><P>para</P><LI>bZ</LI></OL>");
        QTest::newRow("a list between two items")
            << QStringLiteral("<UL><LI>a</LI><UL><LI>x</LI></UL><LI>b</LI></UL>")
            << QStringLiteral("<UL><LI>a</LI><UL><LI>x</LI></UL><LI>bZ</LI></UL>");
        QTest::newRow("an item after a list straight in its list")
            << QStringLiteral("<UL><UL><LI>a</LI></UL><LI>b</LI></UL>")
            << QStringLiteral("<UL><UL><LI>a</LI></UL><LI>bZ</LI></UL>");
        QTest::newRow("a list in an item of a list straight in a list")
            << QStringLiteral("<UL><UL><LI>a<OL><LI>x</LI></OL></LI></UL></UL>")
            << QStringLiteral("<UL><UL><LI>a<OL><LI>xZ</LI></OL></LI></UL></UL>");
        // Each of the lists has attributes, and so do items in both and the paragraph. A list that
        // goes on after the blocks between its items has to be written with one start tag, or
        // START would count again.
        QTest::newRow("lists of both kinds and their attributes")
            << QStringLiteral("<OL START=\"3\" CLASS=\"k\"><LI VALUE=\"5\">a</LI><UL "
                              "TYPE=\"square\"><LI CLASS=\"i\">x</LI></UL><P "
                              "CLASS=\"p\">p</P><LI>b</LI></OL>")
            << QStringLiteral("<OL START=\"3\" CLASS=\"k\"><LI VALUE=\"5\">a</LI><UL "
                              "TYPE=\"square\"><LI CLASS=\"i\">x</LI></UL><P "
                              "CLASS=\"p\">p</P><LI>bZ</LI></OL>");
        QTest::newRow("a definition list between two items")
            << QStringLiteral("<UL><LI>a</LI><DL><DT>t</DT><DD>d</DD></DL><LI>b</LI></UL>")
            << QStringLiteral("<UL><LI>a</LI><DL><DT>t</DT><DD>d</DD></DL><LI>bZ</LI></UL>");
        QTest::newRow("a paragraph between items in a definition")
            << QStringLiteral("<DL><DD><OL><LI>a</LI><P>p</P><LI>b</LI></OL></DD></DL>")
            << QStringLiteral("<DL><DD><OL><LI>a</LI><P>p</P><LI>bZ</LI></OL></DD></DL>");
        QTest::newRow("a division, a quotation and a rule between two items")
            << QStringLiteral("<OL><LI>a</LI><DIV CLASS=\"d\">x</DIV><BLOCKQUOTE>q</BLOCKQUOTE>"
                              "<HR><LI>b</LI></OL>")
            << QStringLiteral("<OL><LI>a</LI><DIV CLASS=\"d\">x</DIV><BLOCKQUOTE>q</BLOCKQUOTE>"
                              "<HR><LI>bZ</LI></OL>");
        QTest::newRow("a table between two items")
            << QStringLiteral("<UL><LI>a</LI><TABLE><TR><TD>t</TD></TR></TABLE><LI>b</LI></UL>")
            << QStringLiteral("<UL><LI>a</LI><TABLE><TR><TD>t</TD></TR></TABLE><LI>bZ</LI></UL>");
        QTest::newRow("a paragraph between items of a list in an item")
            << QStringLiteral("<UL><LI>a<OL><LI>x</LI><P>p</P><LI>y</LI></OL></LI><LI>b</LI></UL>")
            << QStringLiteral(
                   "<UL><LI>a<OL><LI>x</LI><P>p</P><LI>y</LI></OL></LI><LI>bZ</LI></UL>");
        // The list begins before its first item, so it has to be opened for the paragraph and not
        // only when an item comes.
        QTest::newRow("a paragraph starting a list")
            << QStringLiteral("<UL><P>x</P><LI>a</LI></UL>")
            << QStringLiteral("<UL><P>x</P><LI>aZ</LI></UL>");
        QTest::newRow("a paragraph ending a list, and the field")
            << QStringLiteral("<P>s</P><OL><LI>a</LI><P>x</P></OL>")
            << QStringLiteral("<P>s</P><OL><LI>a</LI><P>xZ</P></OL>");
        // The last place in the document is the block Qt keeps behind the table. It still belongs
        // to the list but to no item, so the Z is written inside the OL without an LI.
        QTest::newRow("a table ending a list, and the field")
            << QStringLiteral("<OL><LI>a</LI><TABLE><TR><TD>t</TD></TR></TABLE></OL>")
            << QStringLiteral("<OL><LI>a</LI><TABLE><TR><TD>t</TD></TR></TABLE>Z</OL>");
        // What follows an item's first paragraph stays in the item.
        QTest::newRow("a paragraph after the text of an item")
            << QStringLiteral("<OL><LI>a<P>b</P>c</LI><LI>w</LI></OL>")
            << QStringLiteral("<OL><LI>a<P>b</P>c</LI><LI>wZ</LI></OL>");
        QTest::newRow("two paragraphs in an item")
            << QStringLiteral("<UL><LI><P>a</P><P>b</P></LI></UL>")
            << QStringLiteral("<UL><LI><P>a</P><P>bZ</P></LI></UL>");
        QTest::newRow("a table after the text of an item")
            << QStringLiteral("<UL><LI>a<TABLE><TR><TD>x</TD></TR></TABLE>z</LI><LI>b</LI></UL>")
            << QStringLiteral("<UL><LI>a<TABLE><TR><TD>x</TD></TR></TABLE>z</LI><LI>bZ</LI></UL>");
        // Here the block behind the table belongs to the item. The item has no text of its own
        // before the table, and the table must not become a second item.
        QTest::newRow("a table alone in an item")
            << QStringLiteral("<UL><LI><TABLE><TR><TD>x</TD></TR></TABLE></LI></UL>")
            << QStringLiteral("<UL><LI><TABLE><TR><TD>x</TD></TR></TABLE>Z</LI></UL>");
        QTest::newRow("text after a list in an item")
            << QStringLiteral("<UL><LI>a<UL><LI>b</LI></UL>c</LI></UL>")
            << QStringLiteral("<UL><LI>a<UL><LI>b</LI></UL>cZ</LI></UL>");
        QTest::newRow("a division and a quotation in an item")
            << QStringLiteral("<DIV><UL><LI>a<DIV "
                              "CLASS=\"d\">b</DIV><BLOCKQUOTE>q</BLOCKQUOTE></LI></UL></DIV>")
            << QStringLiteral("<DIV><UL><LI>a<DIV "
                              "CLASS=\"d\">b</DIV><BLOCKQUOTE>qZ</BLOCKQUOTE></LI></UL></DIV>");
        // The text after the rule is a block of its own, yet it has no bullet and must not be
        // written as a new item.
        QTest::newRow("a rule in an item") << QStringLiteral("<UL><LI>a<HR>b</LI></UL>")
                                           << QStringLiteral("<UL><LI>a<HR>bZ</LI></UL>");
        // A caption with a paragraph in it is kept as written and shown as a marker. Item and
        // table both begin at that marker, so the item must be opened before the table.
        QTest::newRow("a table with a kept caption in an item")
            << QStringLiteral("<OL><LI>q</LI><LI><TABLE><CAPTION><P>c</P></CAPTION><TR><TD>x</TD></"
                              "TR></TABLE>z</LI></OL>")
            << QStringLiteral("<OL><LI>q</LI><LI><TABLE><CAPTION><P>c</P></CAPTION><TR><TD>x</TD></"
                              "TR></TABLE>zZ</LI></OL>");
        // The field ends behind the outer table, so the Z stands outside list and cell. What is
        // checked is that the list in the cell closes after its table, with no empty item or text
        // added.
        QTest::newRow("a table ending an item in a heading cell")
            << QStringLiteral("<TABLE><TR><TH>x<UL><LI>a<TABLE><TR><TD>y</TD></TR></TABLE></LI></"
                              "UL></TH></TR></TABLE>")
            << QStringLiteral("<TABLE><TR><TH>x<UL><LI>a<TABLE><TR><TD>y</TD></TR></TABLE></LI></"
                              "UL></TH></TR></TABLE>Z");
        // The containers around an item's first paragraph stand in the item, and so does
        // what follows them there.
        QTest::newRow("a division around the text of an item")
            << QStringLiteral("<UL><LI><DIV>x</DIV></LI></UL>")
            << QStringLiteral("<UL><LI><DIV>xZ</DIV></LI></UL>");
        // The expected text differs in more than the Z: once edited, the attribute is written with
        // its name in capitals and its value in quotes.
        QTest::newRow("two divisions in an item")
            << QStringLiteral("<UL><LI><DIV class=a>x</DIV><DIV>y</DIV></LI></UL>")
            << QStringLiteral("<UL><LI><DIV CLASS=\"a\">x</DIV><DIV>yZ</DIV></LI></UL>");
        QTest::newRow("a quotation around the text of an item")
            << QStringLiteral("<OL><LI><BLOCKQUOTE>q</BLOCKQUOTE></LI></OL>")
            << QStringLiteral("<OL><LI><BLOCKQUOTE>qZ</BLOCKQUOTE></LI></OL>");
        QTest::newRow("a paragraph in a division in an item")
            << QStringLiteral("<UL><LI><DIV><P>x</P></DIV></LI></UL>")
            << QStringLiteral("<UL><LI><DIV><P>xZ</P></DIV></LI></UL>");
        // Three containers around one text have to be opened after the LI and closed before it
        // ends, in the same order and with their attributes.
        QTest::newRow("containers nested in an item, an item after it")
            << QStringLiteral("<UL><LI CLASS=\"i\"><DIV CLASS=\"a\"><CENTER><DIV ID=\"b\">x</DIV>"
                              "</CENTER></DIV></LI><LI>w</LI></UL>")
            << QStringLiteral("<UL><LI CLASS=\"i\"><DIV CLASS=\"a\"><CENTER><DIV ID=\"b\">x</DIV>"
                              "</CENTER></DIV></LI><LI>wZ</LI></UL>");
        QTest::newRow("a division in each item")
            << QStringLiteral("<UL><LI><DIV>x</DIV></LI><LI><DIV>y</DIV></LI></UL>")
            << QStringLiteral("<UL><LI><DIV>x</DIV></LI><LI><DIV>yZ</DIV></LI></UL>");
        // A DIV stands outside the list and another inside the item. The "y" has left the inner
        // one and is still in the outer, so the writer has to know which container belongs to
        // which level.
        QTest::newRow("text after the division of an item, in a division")
            << QStringLiteral("<DIV><OL><LI><DIV>x</DIV>y</LI></OL></DIV>")
            << QStringLiteral("<DIV><OL><LI><DIV>x</DIV>yZ</LI></OL></DIV>");
        QTest::newRow("a list in the division of an item")
            << QStringLiteral("<UL><LI><DIV>x<OL><LI>y</LI></OL></DIV></LI></UL>")
            << QStringLiteral("<UL><LI><DIV>x<OL><LI>yZ</LI></OL></DIV></LI></UL>");
        QTest::newRow("a list in a division after the text of an item")
            << QStringLiteral("<UL><LI>a<DIV><OL><LI>y</LI><LI>z</LI></OL></DIV></LI><LI>b</LI>"
                              "</UL>")
            << QStringLiteral("<UL><LI>a<DIV><OL><LI>y</LI><LI>z</LI></OL></DIV></LI><LI>bZ</LI>"
                              "</UL>");
        QTest::newRow("a list in a list in the division of an item")
            << QStringLiteral("<UL><LI><DIV>x<UL><LI>y<OL><LI>z</LI></OL></LI></UL></DIV></LI>"
                              "</UL>")
            << QStringLiteral("<UL><LI><DIV>x<UL><LI>y<OL><LI>zZ</LI></OL></LI></UL></DIV></LI>"
                              "</UL>");
        // The block behind the table is still inside the division, so the Z has to come before its
        // end tag and not merely before the end of the item.
        QTest::newRow("a table in the division of an item")
            << QStringLiteral("<UL><LI><DIV>x<TABLE><TR><TD>t</TD></TR></TABLE></DIV></LI></UL>")
            << QStringLiteral("<UL><LI><DIV>x<TABLE><TR><TD>t</TD></TR></TABLE>Z</DIV></LI></UL>");
        QTest::newRow("an item's division and the quotation around its list")
            << QStringLiteral("<BLOCKQUOTE><UL><LI><DIV>a</DIV>b</LI></UL></BLOCKQUOTE>")
            << QStringLiteral("<BLOCKQUOTE><UL><LI><DIV>a</DIV>bZ</LI></UL></BLOCKQUOTE>");
        // Quotation and list both move text to the right. The DIV in the item must be placed
        // inside them and the outer DIV around them.
        QTest::newRow("a division after the text of an item, in a quotation")
            << QStringLiteral("<DIV><BLOCKQUOTE><UL><LI>a<DIV>b</DIV></LI></UL></BLOCKQUOTE></DIV>")
            << QStringLiteral(
                   "<DIV><BLOCKQUOTE><UL><LI>a<DIV>bZ</DIV></LI></UL></BLOCKQUOTE></DIV>");
        QTest::newRow("a division in an item of a list in the quotation of an item")
            << QStringLiteral("<UL><LI><BLOCKQUOTE><OL><LI>x<DIV>y</DIV></LI></OL></BLOCKQUOTE>"
                              "</LI></UL>")
            << QStringLiteral("<UL><LI><BLOCKQUOTE><OL><LI>x<DIV>yZ</DIV></LI></OL></BLOCKQUOTE>"
                              "</LI></UL>");
        QTest::newRow("a centred definition")
            << QStringLiteral("<DL><DT><CENTER>t</CENTER></DT><DD><DIV CLASS=\"d\">x</DIV></DD>"
                              "</DL>")
            << QStringLiteral("<DL><DT><CENTER>t</CENTER></DT><DD><DIV CLASS=\"d\">xZ</DIV></DD>"
                              "</DL>");
    }

    // An Enter typed in what follows an item's first paragraph makes another paragraph of
    // the item; one typed in the item's own paragraph makes a new item before it.
    void anEnterInAnItemsParagraphStaysInTheItem() {
        // The characters are "a" at 0 and "b" at 2, with the end of the block between them.
        PrettyText field;
        showForEditing(field, QStringLiteral("<UL><LI>a<P>b</P></LI></UL>"));
        // The end is after the "b", in a paragraph of the item that isn't its first. The Enter
        // there must not start an item.
        field.moveCursor(QTextCursor::End);
        QTest::keyClick(&field, Qt::Key_Return);
        QTest::keyClicks(&field, QStringLiteral("c"));
        QCOMPARE(field.HTML(), QStringLiteral("<UL><LI>a<P>b</P><P>c</P></LI></UL>"));
        field.SetSelectRange(1, 0); // after "a"
        QTest::keyClick(&field, Qt::Key_Return);
        QTest::keyClicks(&field, QStringLiteral("d"));
        // The paragraphs that followed "a" now follow "d" and so belong to the new item, while the
        // old item keeps its first paragraph alone.
        QCOMPARE(field.HTML(), QStringLiteral("<UL><LI>a</LI><LI>d<P>b</P><P>c</P></LI></UL>"));
    }

    // An Enter typed in the container around an item's text makes a new item in a container
    // like it, as in an item's paragraph; Backspace at its start takes it out of its list
    // and then joins it to the item before.
    void anEnterInAnItemsContainerMakesAnItemLikeIt() {
        // One field goes through split, join and removal, so each step starts from the state the
        // one before has left.
        PrettyText field;
        showForEditing(field,
                       QStringLiteral("<UL><LI><DIV CLASS=\"a\">xy</DIV></LI><LI>w</LI></UL>"));
        field.SetSelectRange(1, 0); // after "x"
        QTest::keyClick(&field, Qt::Key_Return);
        // Both halves carry the class: the new item gets a container like the one it was split
        // from, and the item after it is untouched.
        QCOMPARE(field.HTML(), QStringLiteral("<UL><LI><DIV CLASS=\"a\">x</DIV></LI><LI><DIV "
                                              "CLASS=\"a\">y</DIV></LI><LI>w</LI></UL>"));
        // Out of the list, then out of the indent Qt gives it there, then joined.
        QTest::keyClick(&field, Qt::Key_Backspace);
        // Three presses in all, because Qt's Backspace at the start of a block first takes away
        // its list and its indent and joins it to the block before only then.
        QTest::keyClick(&field, Qt::Key_Backspace);
        QTest::keyClick(&field, Qt::Key_Backspace);
        QCOMPARE(field.HTML(),
                 QStringLiteral("<UL><LI><DIV CLASS=\"a\">xy</DIV></LI><LI>w</LI></UL>"));
        // Now after the "w" of the second item. Four presses: the first deletes the letter, and
        // the other three take the empty item out as above.
        field.moveCursor(QTextCursor::End);
        for (int k = 0; k < 4; ++k)
            QTest::keyClick(&field, Qt::Key_Backspace);
        QCOMPARE(field.HTML(), QStringLiteral("<UL><LI><DIV CLASS=\"a\">xy</DIV></LI></UL>"));
    }

    // A paragraph standing straight in a list takes the Enter typed in it as an item's
    // paragraph does: the new paragraph stands in the list too. Backspace joins paragraphs
    // as anywhere else, and the items after them stay in their list.
    void editsInAParagraphBetweenItemsStayInTheList() {
        // Positions: "a" is 0, "para" is 2 to 5 and "b" is 7, each block end taking one.
        PrettyText field;
        showForEditing(field, QStringLiteral("<OL><LI>a</LI><P>para</P><LI>b</LI></OL>"));
        field.SetSelectRange(6, 0); // after "para"
        QTest::keyClick(&field, Qt::Key_Return);
        QTest::keyClicks(&field, QStringLiteral("q"));
        QCOMPARE(field.HTML(), QStringLiteral("<OL><LI>a</LI><P>para</P><P>q</P><LI>b</LI></OL>"));
        // The first press deletes the "q", the second joins the empty paragraph to "para". A
        // paragraph without a bullet has no list to leave first, so two are enough.
        QTest::keyClick(&field, Qt::Key_Backspace);
        QTest::keyClick(&field, Qt::Key_Backspace);
        QCOMPARE(field.HTML(), QStringLiteral("<OL><LI>a</LI><P>para</P><LI>b</LI></OL>"));
        // Joined to an item, the paragraph gives up its own element: its text goes on in the item
        // before it.
        field.SetSelectRange(2, 0); // before "para"
        QTest::keyClick(&field, Qt::Key_Backspace);
        QCOMPARE(field.HTML(), QStringLiteral("<OL><LI>apara</LI><LI>b</LI></OL>"));
    }

    // The field is left to typedAtTheEndGives, which checks the untouched text, the edited one and
    // that the edited one is stable.
    void listItemsKeepTheirMarkup() {
        QFETCH(QString, given);
        QFETCH(QString, expected);
        typedAtTheEndGives(given, expected);
    }

    // A table's caption, column markup and groups of rows stay where they were after an
    // edit, and what stood in it outside its cells is kept before it.
    void tableStructureStaysThroughAnEdit_data() {
        // Most rows end with the table, and then the Z is typed in the block behind it: the
        // expected text is the table followed by Z. So the rows mainly show that writing the table
        // anew leaves it as it was.
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("expected");
        // Each part has something of its own to lose: an attribute on the caption, a bare COL, two
        // bodies next to each other of which one has a class, and a foot.
        const QString whole = QStringLiteral(
            "<TABLE BORDER=\"1\"><CAPTION ALIGN=\"bottom\">Cap</CAPTION><COLGROUP>"
            "<COL WIDTH=\"50\"><COL></COLGROUP><THEAD><TR><TH>h</TH></TR></THEAD>"
            "<TBODY CLASS=\"b\"><TR><TD>1</TD></TR></TBODY><TBODY><TR><TD>2</TD></TR>"
            "</TBODY><TFOOT><TR><TD>f</TD></TR></TFOOT></TABLE>");
        QTest::newRow("caption, columns and groups of rows") << whole << whole + "Z";
        // A new TBODY ends the open cell, row and group before it, and the first one ends the
        // column group. The writer adds the end tags, except for COL, which has none.
        QTest::newRow("groups and column group left open")
            << QStringLiteral("<TABLE><COLGROUP><COL><COL><TBODY><TR><TD>a<TD>b<TBODY><TR>"
                              "<TD>c<TD>d</TABLE>")
            << QStringLiteral("<TABLE><COLGROUP><COL><COL></COLGROUP><TBODY><TR><TD>a</TD>"
                              "<TD>b</TD></TR></TBODY><TBODY><TR><TD>c</TD><TD>d</TD></TR>"
                              "</TBODY></TABLE>Z");
        // Browsers, too, move text that stands in a table but outside its cells to a place before
        // it.
        QTest::newRow("a paragraph in the table")
            << QStringLiteral("<TABLE><P>x</P><TR><TD>1</TD></TR></TABLE>")
            << QStringLiteral("<P>x</P><TABLE><TR><TD>1</TD></TR></TABLE>Z");
        // In the grid the first place of the second row belongs to the cell from above. The tag of
        // that row, with its class, therefore can't be taken from whatever cell stands in its
        // first column.
        QTest::newRow("a row whose first cell spans from above")
            << QStringLiteral("<TABLE><TR CLASS=\"a\"><TD ROWSPAN=\"2\">x</TD><TD>y</TD></TR>"
                              "<TR CLASS=\"b\"><TD>z</TD></TR></TABLE>")
            << QStringLiteral("<TABLE><TR CLASS=\"a\"><TD ROWSPAN=\"2\">x</TD><TD>y</TD></TR>"
                              "<TR CLASS=\"b\"><TD>z</TD></TR></TABLE>Z");
        // The two stray texts come out before the table in the order they had, "t" from the group
        // and "r" from the row.
        QTest::newRow("text in a group and a row")
            << QStringLiteral("<TABLE><TBODY>t<TR>r<TD>1</TD></TR></TBODY></TABLE>")
            << QStringLiteral("tr<TABLE><TBODY><TR><TD>1</TD></TR></TBODY></TABLE>Z");
        const QString paragraphs = QStringLiteral(
            "<TABLE BORDER=\"1\"><CAPTION ALIGN=\"bottom\"><P>one</P><UL><LI>two</LI></UL>"
            "</CAPTION><TR><TD>1</TD></TR></TABLE>");
        QTest::newRow("a caption of paragraphs and a list") << paragraphs << paragraphs + "Z";
        QTest::newRow("a caption of paragraphs, the table after text")
            << QStringLiteral("<P>a</P>") + paragraphs
            << QStringLiteral("<P>a</P>") + paragraphs + "Z";
        // The caption is written first in the table, wherever it stood, so this row isn't given
        // back in its old order once edited.
        QTest::newRow("a caption written last")
            << QStringLiteral("<TABLE><TR><TD>1</TD></TR><CAPTION><P>c</P></CAPTION></TABLE>")
            << QStringLiteral("<TABLE><CAPTION><P>c</P></CAPTION><TR><TD>1</TD></TR></TABLE>Z");
        // Nothing to build a grid from, so the whole element is kept as one piece. The BORDER
        // still without quotes shows that it is given back as written and not written anew.
        QTest::newRow("a table of a caption and no cells")
            << QStringLiteral("<TABLE BORDER=1><CAPTION>cap</CAPTION></TABLE>")
            << QStringLiteral("<TABLE BORDER=1><CAPTION>cap</CAPTION></TABLE>Z");
        // A row shorter than the table keeps its cells; so does an empty row.
        QTest::newRow("a short row")
            << QStringLiteral("<TABLE><TR><TD>a</TD><TD>b</TD></TR><TR><TD>c</TD></TR></TABLE>")
            << QStringLiteral("<TABLE><TR><TD>a</TD><TD>b</TD></TR><TR><TD>c</TD></TR></TABLE>Z");
        // A Qt table has the same number of cells in each row, so this row has one in the document
        // that the author never wrote. It must not appear in the text, and the class of the row
        // must not be lost.
        QTest::newRow("an empty row")
            << QStringLiteral("<TABLE BORDER=\"1\"><TR><TD>a</TD></TR><TR CLASS=\"e\"></TR>"
                              "</TABLE>")
            << QStringLiteral("<TABLE BORDER=\"1\"><TR><TD>a</TD></TR><TR CLASS=\"e\"></TR>"
                              "</TABLE>Z");
        QTest::newRow("an empty row in a group, beside a cell spanning rows")
            << QStringLiteral("<TABLE><THEAD><TR><TH>h1</TH><TH>h2</TH></TR></THEAD><TBODY><TR>"
                              "<TD ROWSPAN=\"2\">r</TD><TD>c</TD></TR><TR></TR><TR>"
                              "<TD COLSPAN=\"2\">w</TD></TR></TBODY></TABLE><P>e</P>")
            << QStringLiteral("<TABLE><THEAD><TR><TH>h1</TH><TH>h2</TH></TR></THEAD><TBODY><TR>"
                              "<TD ROWSPAN=\"2\">r</TD><TD>c</TD></TR><TR></TR><TR>"
                              "<TD COLSPAN=\"2\">w</TD></TR></TBODY></TABLE><P>eZ</P>");
        // Three columns: in the second row one place is taken from above and one filled, and the
        // third row has one cell of three. The places left over are different in each row.
        QTest::newRow("a short row beside a cell spanning rows")
            << QStringLiteral("<TABLE><TR><TD ROWSPAN=\"2\">x</TD><TD>y</TD><TD>z</TD></TR>"
                              "<TR><TD>w</TD></TR><TR><TH>h</TH></TR></TABLE>")
            << QStringLiteral("<TABLE><TR><TD ROWSPAN=\"2\">x</TD><TD>y</TD><TD>z</TD></TR>"
                              "<TR><TD>w</TD></TR><TR><TH>h</TH></TR></TABLE>Z");
        // The table has a row but no cell and is kept whole, text included. Its "t" isn't moved in
        // front as it is when there are cells.
        QTest::newRow("a table of text and no cells")
            << QStringLiteral("<P>a</P><TABLE WIDTH=\"9\">t<TR></TR></TABLE>")
            << QStringLiteral("<P>a</P><TABLE WIDTH=\"9\">t<TR></TR></TABLE>Z");
        // Text typed after such a table stands apart from the formatting written around it.
        QTest::newRow("a table of no cells in bold, text typed after it")
            << QStringLiteral("<P>a</P><B><TABLE>t</TABLE></B>")
            << QStringLiteral("<P>a</P><B><TABLE>t</TABLE></B><B>Z</B>");
        QTest::newRow("a table of no cells in bold, in an item")
            << QStringLiteral("<UL><LI><B><TABLE>t</TABLE></B></LI></UL>")
            << QStringLiteral("<UL><LI><B><TABLE>t</TABLE></B><B>Z</B></LI></UL>");
    }

    void tableStructureStaysThroughAnEdit() {
        QFETCH(QString, given);
        QFETCH(QString, expected);
        typedAtTheEndGives(given, expected);
    }

    // A row added to a group of rows stays in it; typing in the caption types there.
    void aTablesPartsFollowItsEdits() {
        // The caption is a line of text before the cells in the document, so its characters count
        // in the positions used below.
        PrettyText field;
        field.SetReadOnly(false);
        field.show();
        field.SetHTML(QStringLiteral("<TABLE><CAPTION>Cap</CAPTION><THEAD><TR><TD>h</TD></TR>"
                                     "</THEAD><TBODY><TR><TD>1</TD></TR></TBODY></TABLE>"));
        field.setFocus();
        field.SetSelectRange(3, 0); // after "Cap"
        QTest::keyClicks(&field, QStringLiteral("!"));
        QTextCursor cursor(field.document());
        // After the typing "Cap!" is 0 to 3, "h" is 5 and "1" is 7, with one place for each block
        // end. The two checks below fail if this count no longer holds, before a row goes into the
        // wrong place.
        cursor.setPosition(7); // in the cell "1"
        QVERIFY(cursor.currentTable());
        QCOMPARE(cursor.block().text(), QStringLiteral("1"));
        field.setTextCursor(cursor);
        // Adds a row under the one the field's cursor is in, which is why the cursor was given to
        // the field first.
        field.TableInsertRow();
        QCOMPARE(field.HTML(),
                 QStringLiteral("<TABLE><CAPTION>Cap!</CAPTION><THEAD><TR><TD>h</TD></TR>"
                                "</THEAD><TBODY><TR><TD>1</TD></TR><TR><TD></TD></TR></TBODY>"
                                "</TABLE>"));
    }

    // Text typed beside a caption kept as written, or a paragraph joined to it, stays before
    // the table; the caption stays in it.
    void aKeptCaptionStaysInItsTable_data() {
        // This caption has two paragraphs, so it is kept as written and shown as one marker on a
        // line of its own before the table.
        QTest::addColumn<QString>("given");
        // The key that brings the cursor to the place for the Z. Delete stands for two keys: End,
        // then Delete.
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expected");
        const QString table = QStringLiteral("<TABLE BORDER=\"1\"><CAPTION><P>cp1</P><P>cp2</P>"
                                             "</CAPTION><TR><TD>1</TD></TR></TABLE>");
        // Home and End put the cursor on the two sides of the marker. Both give the same text,
        // because the marker's line is no place inside the caption.
        QTest::newRow("typed before it") << table << int(Qt::Key_Home) << "Z" + table;
        QTest::newRow("typed after it") << table << int(Qt::Key_End) << "Z" + table;
        // Delete at the end of the "x" paragraph pulls the marker's line up to it. The Z then
        // stands between the two, and the marker still has to be written into the table and not
        // into the paragraph.
        QTest::newRow("a paragraph joined to it")
            << "<P>x</P>" + table << int(Qt::Key_Delete) << "<P>xZ</P>" + table;
    }

    void aKeptCaptionStaysInItsTable() {
        QFETCH(QString, given);
        QFETCH(int, key);
        QFETCH(QString, expected);
        PrettyText field;
        field.SetReadOnly(false);
        field.show();
        field.SetHTML(given);
        field.setFocus();
        // Ctrl and Home go to the start of the whole text. For the first two rows that is the
        // marker's line, for the third the "x".
        QTest::keyClick(&field, Qt::Key_Home, Qt::ControlModifier);
        if (key == Qt::Key_Delete) {
            QTest::keyClick(&field, Qt::Key_End);
            QTest::keyClick(&field, Qt::Key_Delete);
        } else {
            QTest::keyClick(&field, Qt::Key(key));
        }
        QTest::keyClicks(&field, QStringLiteral("Z"));
        QCOMPARE(field.HTML(), expected);
        QCOMPARE(rewritten(expected), expected);
    }

    // An Enter typed in a caption makes a second line of it, never a paragraph before the
    // table.
    // Qt draws a rule under its own line's text: what is typed on that line (the field's last
    // line when a rule ends it) is written where it shows, before the rule.
    void textTypedOnARulesLineIsKept_data() {
        // In Qt a rule is a property of a block, and the block can hold text as well. That text
        // must not be lost when the block is written as an HR.
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a rule ending the field")
            << QStringLiteral("<P>x</P><HR>") << QStringLiteral("<P>x</P>Z<HR>");
        // Even a field with nothing but a rule has a place for the cursor, which is on the line of
        // the rule.
        QTest::newRow("a rule alone") << QStringLiteral("<HR>") << QStringLiteral("Z<HR>");
        QTest::newRow("a rule with attributes in a division")
            << QStringLiteral("<DIV><P>x</P><HR SIZE=\"3\"></DIV>")
            << QStringLiteral("<DIV><P>x</P>Z<HR SIZE=\"3\"></DIV>");
    }

    void textTypedOnARulesLineIsKept() {
        QFETCH(QString, given);
        QFETCH(QString, expected);
        PrettyText field;
        field.SetReadOnly(false);
        field.resize(400, 200);
        field.show();
        field.SetHTML(given);
        // When a rule ends the field, the end of the document is the rule's own block, so this
        // types on its line and not below it.
        typeAtEnd(field, QStringLiteral("Z"));
        const QString edited = field.HTML();
        QCOMPARE(edited, expected);
        QCOMPARE(rewritten(edited), edited);
    }

    void anEnterInACaptionStaysInIt() {
        PrettyText field;
        field.SetReadOnly(false);
        field.show();
        field.SetHTML(QStringLiteral("<P>a</P><TABLE><CAPTION ALIGN=\"top\">Cap</CAPTION><TR>"
                                     "<TD>1</TD></TR></TABLE>"));
        field.setFocus();
        // "a" is 0 and the caption starts at 2, so 4 lies between "Ca" and "p".
        field.SetSelectRange(4, 0); // after "Ca"
        QTest::keyClick(&field, Qt::Key_Return);
        QTest::keyClicks(&field, QStringLiteral("x"));
        // Kept for the second half, which loads it into the same field to see that a caption with
        // a break in it is read as one caption again.
        const QString once = field.HTML();
        QCOMPARE(once, QStringLiteral("<P>a</P><TABLE><CAPTION ALIGN=\"top\">Ca<BR>xp</CAPTION>"
                                      "<TR><TD>1</TD></TR></TABLE>"));
        field.SetHTML(once);
        // The end is behind the table, so this edit makes the field write the caption without
        // touching it.
        field.moveCursor(QTextCursor::End);
        QTest::keyClicks(&field, QStringLiteral("Z"));
        QCOMPARE(field.HTML(), once + QStringLiteral("Z"));
    }

    // A row added after a row of no group is of no group, one added in the head is a head
    // row like the one it follows.
    void anAddedRowIsLikeTheRowItFollows_data() {
        // The text of the cell in whose row the cursor is put. Each text stands in just one cell,
        // so find() can't stop at another.
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("expected");
        // A row before the head and outside any group is unusual, but it is what shows that a new
        // row takes its group from the row above it and not from its neighbours below.
        const QString given = QStringLiteral(
            "<TABLE><TR><TD>a</TD></TR><THEAD><TR CLASS=\"h\"><TH>h</TH></TR></THEAD>"
            "<TBODY CLASS=\"g\"><TR CLASS=\"r\"><TD>b</TD></TR></TBODY></TABLE>");
        // The new row comes right before the head. It must go in before the THEAD tag and have no
        // class.
        QTest::newRow("no group")
            << QStringLiteral("a")
            << QStringLiteral("<TABLE><TR><TD>a</TD></TR><TR><TD></TD></TR><THEAD>"
                              "<TR CLASS=\"h\"><TH>h</TH></TR></THEAD><TBODY CLASS=\"g\">"
                              "<TR CLASS=\"r\"><TD>b</TD></TR></TBODY></TABLE>");
        // The row takes over the class and also the kind of cell, a TH, from the row it follows.
        QTest::newRow("head")
            << QStringLiteral("h")
            << QStringLiteral("<TABLE><TR><TD>a</TD></TR><THEAD><TR CLASS=\"h\"><TH>h</TH></TR>"
                              "<TR CLASS=\"h\"><TH></TH></TR></THEAD><TBODY CLASS=\"g\">"
                              "<TR CLASS=\"r\"><TD>b</TD></TR></TBODY></TABLE>");
    }

    void anAddedRowIsLikeTheRowItFollows() {
        QFETCH(QString, cell);
        QFETCH(QString, expected);
        PrettyText field;
        field.SetReadOnly(false);
        field.show();
        field.SetHTML(QStringLiteral(
            "<TABLE><TR><TD>a</TD></TR><THEAD><TR CLASS=\"h\"><TH>h</TH></TR></THEAD>"
            "<TBODY CLASS=\"g\"><TR CLASS=\"r\"><TD>b</TD></TR></TBODY></TABLE>"));
        // find() searches the text shown, not the markup, and gives a cursor that selects what it
        // found. If it finds nothing the cursor is null, and so is its table, which the next line
        // catches.
        QTextCursor cursor = field.document()->find(cell);
        QVERIFY(cursor.currentTable());
        field.setTextCursor(cursor);
        field.TableInsertRow();
        QCOMPARE(field.HTML(), expected);
    }

    // The cells Qt adds to a short row are not the author's: typed into, one is; a row the
    // author adds is whole; a column added past the end of a short row leaves it short.
    void aShortRowStaysShortUntilTheAuthorUsesItsPlace_data() {
        // The table has three cells in its first row and one in its second. Two places of the
        // second row are therefore Qt's and not the author's.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("expected");
        // The typed letter makes the second place a cell. The third stays empty and unwritten, so
        // the row is still one short.
        QTest::newRow("typed into the missing cell")
            << QStringLiteral("type")
            << QStringLiteral("<TABLE><TR><TD>a</TD><TD>b</TD><TD>c</TD></TR><TR><TD>d</TD>"
                              "<TD>Z</TD></TR></TABLE>");
        // All three cells are written although they are empty, since a row the author asked for
        // has no missing places.
        QTest::newRow("a row added after the short row")
            << QStringLiteral("row")
            << QStringLiteral("<TABLE><TR><TD>a</TD><TD>b</TD><TD>c</TD></TR><TR><TD>d</TD></TR>"
                              "<TR><TD></TD><TD></TD><TD></TD></TR></TABLE>");
        // The first row gets its fourth cell. In the second the new column lies beyond its end and
        // adds nothing.
        QTest::newRow("a column added at the end")
            << QStringLiteral("column")
            << QStringLiteral("<TABLE><TR><TD>a</TD><TD>b</TD><TD>c</TD><TD></TD></TR><TR>"
                              "<TD>d</TD></TR></TABLE>");
    }

    void aShortRowStaysShortUntilTheAuthorUsesItsPlace() {
        QFETCH(QString, action);
        QFETCH(QString, expected);
        PrettyText field;
        field.SetReadOnly(false);
        field.show();
        field.SetHTML(QStringLiteral(
            "<TABLE><TR><TD>a</TD><TD>b</TD><TD>c</TD></TR><TR><TD>d</TD></TR></TABLE>"));
        field.setFocus();
        // A column goes in next to the cell with the cursor, so that action has to start in the
        // last column, at "c". The other two start in the short row.
        QTextCursor cursor = field.document()->find(
            action == QLatin1String("column") ? QStringLiteral("c") : QStringLiteral("d"));
        QVERIFY(cursor.currentTable());
        field.setTextCursor(cursor);
        if (action == QLatin1String("type")) {
            // The empty place has no text to search for, so it is reached by its row and column,
            // both counted from 0.
            field.setTextCursor(cursor.currentTable()->cellAt(1, 1).firstCursorPosition());
            QTest::keyClicks(&field, QStringLiteral("Z"));
        } else if (action == QLatin1String("row")) {
            field.TableInsertRow();
        } else {
            field.TableInsertCol();
        }
        QCOMPARE(field.HTML(), expected);
        QCOMPARE(rewritten(expected), expected);
    }

    // A row keeps its tag when its first column goes, and so does a row added after it.
    void aRowKeepsItsTagThroughColumnEdits() {
        // Both edits are made one after the other on one field, because the second needs a row
        // whose first cell is no longer the one it was loaded with.
        PrettyText field;
        field.SetReadOnly(false);
        field.show();
        field.SetHTML(QStringLiteral("<TABLE><TR CLASS=\"r\"><TD>1</TD><TD>2</TD></TR></TABLE>"));
        QTextCursor cursor = field.document()->find(QStringLiteral("1"));
        QVERIFY(cursor.currentTable());
        field.setTextCursor(cursor);
        // Takes away the column with the "1", and with it the cell the row began with. The class
        // of the row has to survive that.
        field.TableDeleteCol();
        QCOMPARE(field.HTML(), QStringLiteral("<TABLE><TR CLASS=\"r\"><TD>2</TD></TR></TABLE>"));
        // The cell the cursor was in is gone, so it is placed anew before a row is added.
        field.setTextCursor(field.document()->find(QStringLiteral("2")));
        field.TableInsertRow();
        QCOMPARE(field.HTML(), QStringLiteral("<TABLE><TR CLASS=\"r\"><TD>2</TD></TR>"
                                              "<TR CLASS=\"r\"><TD></TD></TR></TABLE>"));
    }

    // A formatting element closed by the end of another element goes on formatting the text
    // after it, as a browser shows it, and so after an edit.
    void formattingClosedByAnotherEndTagGoesOn_data() {
        // The given texts are misnested; the expected ones show how the writer puts that into
        // proper nesting. The Z takes on the formatting in force at the end, which shows what goes
        // on and what doesn't.
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("expected");
        QTest::newRow("misnested")
            << QStringLiteral("<B><I>f</B>g</I>") << QStringLiteral("<B><I>f</I></B><I>gZ</I>");
        QTest::newRow("closed by its paragraph")
            << QStringLiteral("<P><B>x</P>y") << QStringLiteral("<P><B>x</B></P><B>yZ</B>");
        QTest::newRow("closed by the next item")
            << QStringLiteral("<UL><LI><I>x<LI>y</UL>")
            << QStringLiteral("<UL><LI><I>x</I></LI><LI><I>yZ</I></LI></UL>");
        // No paragraph is open, so its end tag does nothing: no new block, no break in the bold
        // run, and "b" and "c" stay one text.
        QTest::newRow("a stray end tag changes nothing")
            << QStringLiteral("<B>b</P>c</B>") << QStringLiteral("<B>bcZ</B>");
        // The bold goes on into the second paragraph and ends there. It is written once in each,
        // since an inline element can't reach over two paragraphs.
        QTest::newRow("ended inside the next paragraph")
            << QStringLiteral("<P><B>x<P>y</B>z</P>")
            << QStringLiteral("<P><B>x</B></P><P><B>y</B>zZ</P>");
        QTest::newRow("ended inside the next item")
            << QStringLiteral("<UL><LI><I>a<LI>b</I>c</UL>")
            << QStringLiteral("<UL><LI><I>a</I></LI><LI><I>b</I>cZ</LI></UL>");
        // The B was opened outside the paragraph and closed inside. It is written inside, around
        // the part it formats.
        QTest::newRow("ended inside its paragraph")
            << QStringLiteral("<B><P>x</B>y</P>") << QStringLiteral("<P><B>x</B>yZ</P>");
        QTest::newRow("a link ended inside its division")
            << QStringLiteral("<A HREF=\"u\"><DIV>x</A>y</DIV>")
            << QStringLiteral("<DIV><A HREF=\"u\">x</A>yZ</DIV>");
        // Two run on at once and only one is ended: after the "x" the bold is over while the slant
        // goes on, and both are over at the "w".
        QTest::newRow("ended inside a paragraph, another going on")
            << QStringLiteral("<B><P><I>x</B>y</I></P>w")
            << QStringLiteral("<P><B><I>x</I></B><I>y</I></P>wZ");
        // A cell is the limit: the bold left open in it formats neither the block behind the table
        // nor the Z.
        QTest::newRow("but not past its cell")
            << QStringLiteral("<TABLE><TR><TD><B>x</TD></TR></TABLE>y")
            << QStringLiteral("<TABLE><TR><TD><B>x</B></TD></TR></TABLE>yZ");
    }

    void formattingClosedByAnotherEndTagGoesOn() {
        QFETCH(QString, given);
        QFETCH(QString, expected);
        typedAtTheEndGives(given, expected);
    }

    // However deep the markup nests, the field loads it, shows it and gives it back.
    void deepNestingLoads_data() {
        // open is repeated depth times, then comes one word, then close as many times. Code that
        // calls itself once for each level would run out of stack at such depths.
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("close");
        QTest::addColumn<int>("depth");
        // The depths differ by what an element costs: plain formatting goes deepest, tables least
        // deep.
        QTest::newRow("bold") << "<B>"
                              << "</B>" << 20000;
        QTest::newRow("lists") << "<UL><LI>"
                               << "</LI></UL>" << 5000;
        QTest::newRow("divisions") << "<DIV>"
                                   << "</DIV>" << 5000;
        QTest::newRow("tables") << "<TABLE><TR><TD>"
                                << "</TD></TR></TABLE>" << 2000;
        QTest::newRow("quotes") << "<BLOCKQUOTE>"
                                << "</BLOCKQUOTE>" << 5000;
        // Without an end tag to repeat, the text ends inside the innermost frame, so the end of
        // each has to be looked for without finding one.
        QTest::newRow("unclosed frames") << "<IFRAME>"
                                         << "" << 5000;
        QTest::newRow("unclosed bold") << "<B>"
                                       << "" << 20000;
    }

    void deepNestingLoads() {
        QFETCH(QString, open);
        QFETCH(QString, close);
        QFETCH(int, depth);
        const QString given = open.repeated(depth) + QStringLiteral("deep") + close.repeated(depth);
        PrettyText field;
        field.SetReadOnly(false);
        field.resize(400, 200);
        field.show();
        field.SetHTML(given);
        QCOMPARE(field.HTML(), given);
        // Paints at once instead of at some later event, so that laying out and drawing the nested
        // text are tried as well and a failure falls into this test.
        field.viewport()->repaint();
        typeAtEnd(field, QStringLiteral("Z"));
        const QString edited = field.HTML();
        QVERIFY(edited.contains(QLatin1Char('Z')));
        // Nothing of it is lost: what the field does not show is kept as written.
        QVERIFY(edited.contains(QStringLiteral("deep")));
        // As many start tags as were given: no level was dropped, joined to its neighbour or added
        // by the edit.
        QCOMPARE(edited.count(open), depth);
        // Counting an empty string would find a match at each position and say nothing, so the
        // rows without an end tag leave this out.
        if (!close.isEmpty()) QCOMPARE(edited.count(close), depth);
        QCOMPARE(rewritten(edited), edited);
    }

    // Tries both kinds of empty: a field that was given nothing, and one that was edited and
    // emptied again.
    void anEmptyFieldGivesAnEmptyText() {
        PrettyText field;
        field.SetHTML(QString());
        QCOMPARE(field.HTML(), QString());
        field.SetReadOnly(false);
        field.show();
        typeAtEnd(field, QStringLiteral("x"));
        field.SelectAll();
        // The document has been changed and still has one empty block, as a Qt document can't have
        // fewer. It must give an empty text and not an empty paragraph.
        QTest::keyClick(&field, Qt::Key_Delete);
        QCOMPARE(field.HTML(), QString());
    }

    // The writer's spellings: blanks that would vanish, characters HTML reserves, a line
    // break, an indent and centring.
    void editsAreWrittenInTheDialect() {
        // One text is edited step by step, and each expected text builds on the one before.
        PrettyText field;
        field.SetReadOnly(false);
        field.show();
        field.SetHTML(QStringLiteral("<P>a</P>"));
        typeAtEnd(field, QStringLiteral("  <b> & "));
        // Of the two blanks after the "a" the second becomes a non-breaking space, because HTML
        // shows a run of blanks as one. The blank at the end of the paragraph would not show at
        // all and is written the same way.
        QCOMPARE(field.HTML(), QStringLiteral("<P>a &nbsp;&lt;b&gt; &amp;&nbsp;</P>"));
        QTest::keyClick(&field, Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClicks(&field, QStringLiteral("c"));
        // With a break after it the blank is still at the end of a line, so it stays a
        // non-breaking space.
        QCOMPARE(field.HTML(), QStringLiteral("<P>a &nbsp;&lt;b&gt; &amp;&nbsp;<BR>c</P>"));
        // The indent is written as a quotation around the paragraph, the alignment as an attribute
        // of it. Neither touches the text.
        field.ParagraphIndent(1);
        field.SetParagraphAlignment(PrettyText::AlignmentCenter);
        QCOMPARE(field.HTML(),
                 QStringLiteral("<BLOCKQUOTE><P ALIGN=\"CENTER\">a &nbsp;&lt;b&gt; &amp;&nbsp;"
                                "<BR>c</P></BLOCKQUOTE>"));
        QCOMPARE(rewritten(field.HTML()), field.HTML());
    }

    // Small letters, an end tag spelt unlike its start and a line end at the close: the writer
    // would give none of these, so the comparison after the undo can't succeed by writing the text
    // anew.
    void anUndoneEditGivesBackTheTextItWasGiven() {
        const QString given = QStringLiteral("<p>odd <b>spelling</B></p>\r\n");
        PrettyText field;
        field.SetReadOnly(false);
        field.show();
        field.SetHTML(given);
        typeAtEnd(field, QStringLiteral("xy"));
        // Makes sure that there is an edit to undo; otherwise the last check would say nothing.
        QVERIFY(field.HTML() != given);
        // One call takes back both letters, since Qt joins letters typed in a row into one step.
        field.Undo();
        QCOMPARE(field.HTML(), given);
    }

    void stylesAreSetAndCleared() {
        // The calls work on the selection in the document, so the field needs neither a window nor
        // the focus.
        PrettyText field;
        field.SetReadOnly(false);
        field.SetHTML(QStringLiteral("one two"));
        // Four characters in and three long: the word "two".
        field.SetSelectRange(4, 3);
        field.SelectionToggleStyle(PrettyText::StyleBold);
        QVERIFY(field.SelectionHasStyle(PrettyText::StyleBold));
        // Raised and lowered exclude each other. The second call replaces the first, so the text
        // has SUB and no SUP, and the bold set before stays.
        field.SelectionSetStyle(PrettyText::StyleSuperscript, true);
        field.SelectionSetStyle(PrettyText::StyleSubscript, true);
        QCOMPARE(field.HTML(), QStringLiteral("one <B><SUB>two</SUB></B>"));
        field.SelectAll();
        field.RemoveFontStyles();
        QCOMPARE(field.HTML(), QStringLiteral("one two"));
        // A list belongs to whole paragraphs, so the paragraph becomes an item and is written
        // without a P inside it. Taking the style away again leaves the bare text it started with.
        field.SelectionSetStyle(PrettyText::StyleBulletList, true);
        QVERIFY(field.SelectionHasStyle(PrettyText::StyleBulletList));
        QCOMPARE(field.HTML(), QStringLiteral("<UL><LI>one two</LI></UL>"));
        field.SelectionToggleStyle(PrettyText::StyleBulletList);
        QCOMPARE(field.HTML(), QStringLiteral("one two"));
    }

    void fontChangeGivesTheWholeTextTheFontAndKeepsStyles() {
        // The second word has a font and size of its own, which the change has to take away, while
        // the bold of the first is a style and has to stay.
        PrettyText field;
        field.HTMLWithFont(QStringLiteral("<b>x</b> <font face=Courier size=5>y</font>"),
                           QStringLiteral("Liberation Serif"), 17);
        // The font given, not the preferred one.
        QCOMPARE(field.document()->defaultFont().family(), QStringLiteral("Liberation Serif"));
        QCOMPARE(field.document()->defaultFont().pointSize(), 17);
        field.FontChange(QStringLiteral("Liberation Mono"), 9);
        QCOMPARE(field.document()->defaultFont().pointSize(), 9);
        // Character 2 is the "y", after "x" and the blank. Without a size of its own it follows
        // the default font; merely setting the same size on it would still leave the property and
        // fail.
        QVERIFY(!formatAt(field, 2).hasProperty(QTextFormat::FontPointSize));
        QCOMPARE(formatAt(field, 0).fontWeight(), int(QFont::Bold));
    }

    // ---- pictures ----

    void aPictureKeepsItsSourceAndTagWhereverItWasFound_data() {
        // The @ is replaced by the path of the temporary folder in the test, because that folder
        // is made after the rows have been set up.
        QTest::addColumn<QString>("urlBase");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QSize>("shownSize");
        // The source is relative to the folder of the book and written with a backslash, which has
        // to lead to the file in the media folder on any system.
        QTest::newRow("in the book's folder") << ""
                                              << "media\\pic one.gif" << QSize(5, 7);
        // This source has no folder of its own, so without URLBase the picture wouldn't be found
        // and the size would be the one of the last row.
        QTest::newRow("through URLBase") << "@/elsewhere/"
                                         << "pic one.gif" << QSize(5, 7);
        // A picture that can't be found is shown as one of 32 by 32. The size therefore tells
        // whether the file was really read.
        QTest::newRow("missing") << ""
                                 << "media\\gone.gif" << QSize(32, 32);
    }

    void aPictureKeepsItsSourceAndTagWhereverItWasFound() {
        QFETCH(QString, urlBase);
        QFETCH(QString, source);
        QFETCH(QSize, shownSize);
        // Both files are written for each row, so the row with the missing picture fails to find
        // it because of its name and not for want of pictures.
        writePicture(m_dir->filePath(QStringLiteral("media/pic one.gif")), 5, 7);
        writePicture(m_dir->filePath(QStringLiteral("elsewhere/pic one.gif")), 5, 7);
        const QString tag =
            QStringLiteral("<IMG SRC=\"%1\" ALIGN=\"MIDDLE\" ID=\"h1\" BORDER=0>").arg(source);
        PrettyText field;
        field.SetReadOnly(false);
        field.show();
        // replace() changes the fetched copy and gives it back. It is set before the text, because
        // the picture is looked for when the text is loaded.
        field.URLBase = urlBase.replace(QLatin1Char('@'), m_dir->path());
        field.SetHTML(QStringLiteral("<P>") + tag + QStringLiteral("x</P>"));
        QTextImageFormat image;
        QCOMPARE(pictureOf(field, &image).size(), shownSize);
        // MIDDLE reaches the format, so the picture stands beside the text as the tag asks.
        QCOMPARE(image.verticalAlignment(), QTextCharFormat::AlignMiddle);
        typeAtEnd(field, QStringLiteral("y"));
        // The tag comes out letter for letter after the edit, without the place where the file was
        // found and even when there was none.
        QCOMPARE(field.HTML(), QStringLiteral("<P>") + tag + QStringLiteral("xy</P>"));
    }

    // Source and ID each contain a quotation mark, which would end the attribute if it were put
    // into the tag as it is.
    void insertedPictureSourcesAreEscaped() {
        PrettyText field;
        field.SetReadOnly(false);
        field.InsertImage(QStringLiteral("a\"b.gif"), QStringLiteral("x\" onclick=\"y"));
        QTextImageFormat image;
        pictureOf(field, &image);
        // The property holds the source as it was passed in, with the plain quotation mark. The
        // escaped form exists in the markup only.
        QCOMPARE(image.property(HtmlFragment::PictureSource).toString(),
                 QStringLiteral("a\"b.gif"));
        // Each quotation mark is written as an entity, so all of the second text stays inside the
        // value of ID and makes no attribute of its own.
        QCOMPARE(field.HTML(),
                 QStringLiteral("<img src=\"a&quot;b.gif\" ID=\"x&quot; onclick=&quot;y\">"));
    }

    // ---- links ----

    void linkTextAndAddressAreEscaped() {
        // The text shown and the address both contain characters that HTML reserves. Each has to
        // be escaped once, neither left bare nor escaped twice.
        PrettyText field;
        field.SetReadOnly(false);
        field.SetHTML(QStringLiteral("if a&lt;b then"));
        field.SelectAll();
        field.ReplaceSelectionWithLink(QStringLiteral("jump://Q\"&A"));
        QCOMPARE(field.PlainText(), QStringLiteral("if a<b then"));
        QCOMPARE(field.HTML(),
                 QStringLiteral("<A HREF=\"jump://Q&quot;&amp;A\">if a&lt;b then</A>"));
        // Position 3 is the "a" inside the link. The address comes back decoded, as it was passed
        // in.
        QCOMPARE(field.GetHyperText(3), QStringLiteral("jump://Q\"&A"));
        // The address is looked for in its escaped form and without regard to case. The result is
        // the position where the link starts; the next line shows -1 for an address that isn't
        // there.
        QCOMPARE(field.FindHREF(0, QStringLiteral("JUMP://q&quot;&amp;a")), 0);
        QCOMPARE(field.FindHREF(0, QStringLiteral("jump://other")), -1);
    }

    void urlBaseGoesOnlyBeforeRelativeReferences_data() {
        // The base goes in front of a reference that is neither a full address nor a full path.
        // The rows give one of each kind that must stay as it is.
        QTest::addColumn<QString>("href");
        QTest::addColumn<QString>("expected");
        QTest::newRow("relative") << "notes.htm"
                                  << "/docs/notes.htm";
        QTest::newRow("web") << "http://x.org/a"
                             << "http://x.org/a";
        QTest::newRow("page link") << "jump://Page 2"
                                   << "jump://Page 2";
        QTest::newRow("anchor") << "#top"
                                << "#top";
        // The letter and colon look like the scheme of an address. Either way the path is a full
        // one and gets nothing in front.
        QTest::newRow("drive") << "C:\\pic.gif"
                               << "C:\\pic.gif";
        QTest::newRow("full path") << "/srv/a.htm"
                                   << "/srv/a.htm";
    }

    void urlBaseGoesOnlyBeforeRelativeReferences() {
        QFETCH(QString, href);
        QFETCH(QString, expected);
        PrettyText field;
        // Set before the text is loaded and read out through GetHyperText at character 1, inside
        // the link.
        field.URLBase = QStringLiteral("/docs/");
        field.SetHTML(QStringLiteral("<a href=\"%1\">go</a>").arg(href));
        QCOMPARE(field.GetHyperText(1), expected);
    }

    void aLinkClickedInAReadOnlyFieldIsFollowedUnlessCancelled_data() {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("followed") << false;
        QTest::newRow("cancelled") << true;
    }

    void aLinkClickedInAReadOnlyFieldIsFollowedUnlessCancelled() {
        // Both rows raise the signal; they differ in what the handler answers and so in whether
        // the link is followed.
        QFETCH(bool, cancel);
        QStringList followed;
        // Takes the place of the program's own way to follow a link and notes the address. It
        // refers to a local variable, so it may not outlive this test; init() empties the hook
        // before the next.
        ShellHooks::FollowLink = [&](const QString& link) { followed << link; };
        PrettyText field;
        field.resize(300, 100);
        field.show();
        // A click needs a window that is on the screen and laid out, or the point worked out for
        // the character would not be where the character is.
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        field.SetHTML(QStringLiteral("see <a href=\"popup://Caf&eacute;\">this page</a> now"));
        QStringList raised;
        // The second argument is a reference the field reads after the signal. That works because
        // sender and receiver are in one thread and the handler runs before the emit returns.
        connect(&field, &PrettyText::LinkClick, this, [&](const QString& link, bool& c) {
            raised << link;
            c = cancel;
        });
        // "see " takes 0 to 3, so character 6 is the "i" of "this", well inside the link.
        QTest::mouseClick(field.viewport(), Qt::LeftButton, {}, pointAt(field, 6));
        // The handler gets the address with its entity decoded, and exactly once for one click.
        QCOMPARE(raised, QStringList{QStringLiteral("popup://Caf\u00E9")});
        QCOMPARE(followed, cancel ? QStringList() : raised);
        QVERIFY(field.ReadOnly());
    }

    void clearingALinksTargetInTheEditableFieldLeavesItsText() {
        // The hook notes what it was asked as address, mode and newLink, so one string shows how
        // often and with what the picker was called.
        QStringList asked;
        RichTextHooks::GetURL = [&](QString& address, int mode, bool newLink) {
            asked << QStringLiteral("%1 %2 %3").arg(address).arg(mode).arg(newLink);
            // An empty address with the answer true means that the author accepted no target. The
            // link goes and its text stays.
            address.clear();
            return true;
        };
        PrettyText field;
        field.SetReadOnly(false);
        field.resize(300, 100);
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        field.SetHTML(QStringLiteral("see <A HREF=\"jump://Two\">this page</A> now"));
        QTest::mouseClick(field.viewport(), Qt::LeftButton, {}, pointAt(field, 6));
        // The existing address is offered for change, and the last figure is newLink as a number:
        // 0, as the link was there before.
        QCOMPARE(asked, QStringList{QStringLiteral("jump://Two 3 0")});
        QCOMPARE(field.PlainText(), QStringLiteral("see this page now"));
        QCOMPARE(field.HTML(), QStringLiteral("see this page now"));
    }

    // A click anywhere on a link's last character edits that link, never the character
    // after it; a click on the character after it edits nothing.
    void aClickOnAnyPartOfALinksLastCharacterEditsThatLink_data() {
        // The columns: which character is clicked, how far across it, what the picker answers,
        // what it is to be asked, and the text afterwards.
        QTest::addColumn<int>("character");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QString>("expected");
        const QStringList asked = {QStringLiteral("jump://Two 3 0")};
        const QString changed = QStringLiteral("see <A HREF=\"jump://Three\">this page</A>, now");
        const QString removed = QStringLiteral("see this page, now");
        // A cursor stands between characters, so the place nearest to a click in the right half of
        // a character is the one after it. The three fractions cover both halves and the middle,
        // where the wrong neighbour could be taken.
        for (const double fraction : {0.1, 0.5, 0.9}) {
            const QByteArray at = QByteArray::number(int(fraction * 100)) + " %";
            // In "see this page, now" the last letter of the link is character 12 and the comma is
            // 13.
            QTest::newRow("new address at " + at)
                << 12 << fraction << QStringLiteral("jump://Three") << asked << changed;
            QTest::newRow("removed at " + at) << 12 << fraction << QString() << asked << removed;
            // Nothing may be asked here, and the answer that would change the address shows in the
            // text if it was used all the same.
            QTest::newRow("the comma at " + at)
                << 13 << fraction << QStringLiteral("jump://Three") << QStringList()
                << QStringLiteral("see <A HREF=\"jump://Two\">this page</A>, now");
        }
    }

    void aClickOnAnyPartOfALinksLastCharacterEditsThatLink() {
        QFETCH(int, character);
        QFETCH(double, fraction);
        QFETCH(QString, answer);
        QFETCH(QStringList, asked);
        QFETCH(QString, expected);
        QStringList questions;
        // The hook answers true in each row; an empty answer is the one that removes the link.
        RichTextHooks::GetURL = [&](QString& address, int mode, bool newLink) {
            questions << QStringLiteral("%1 %2 %3").arg(address).arg(mode).arg(newLink);
            address = answer;
            return true;
        };
        PrettyText field;
        field.SetReadOnly(false);
        field.resize(400, 100);
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        field.SetHTML(QStringLiteral("see <A HREF=\"jump://Two\">this page</A>, now"));
        QTextCursor cursor(field.document());
        cursor.setPosition(character);
        // The left edges of the cursor before and after the character give its width. The end of
        // the link is on the first line of the field, so both have the same height.
        const QRect left = field.cursorRect(cursor);
        cursor.setPosition(character + 1);
        const QRect right = field.cursorRect(cursor);
        // A guard for the test itself: in a character of a pixel or two the three fractions would
        // fall on the same point.
        QVERIFY(right.left() - left.left() >= 3);
        // For a character ten pixels wide the clicks are 1, 5 and 9 pixels from its left edge.
        const QPoint point(left.left() + int(std::lround((right.left() - left.left()) * fraction)),
                           left.center().y());
        QTest::mouseClick(field.viewport(), Qt::LeftButton, {}, point);
        QCOMPARE(questions, asked);
        QCOMPARE(field.HTML(), expected);
    }

    // Changing or removing a link through the picker changes its address only: the text
    // and markup it holds stay.
    void aLinksMarkupStaysWhenItsAddressChanges_data() {
        // Inside the link are plain text, a comment, bold text and an empty SPAN with a class.
        // Replacing the link by its bare text would lose all but the words.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("expected");
        // Shared by both rows, so that whatever is done to the address, the inside is compared
        // with the same text.
        const QString inside =
            QStringLiteral("WW<!-- note --><B>bold</B><SPAN CLASS=\"k\"></SPAN>end");
        QTest::newRow("new address") << QStringLiteral("jump://Three")
                                     << QStringLiteral("<P><A HREF=\"jump://Three\">") + inside +
                                            QStringLiteral("</A> after</P>");
        QTest::newRow("removed") << QString()
                                 << QStringLiteral("<P>") + inside + QStringLiteral(" after</P>");
    }

    void aLinksMarkupStaysWhenItsAddressChanges() {
        QFETCH(QString, answer);
        QFETCH(QString, expected);
        RichTextHooks::GetURL = [&](QString& address, int, bool) {
            address = answer;
            return true;
        };
        PrettyText field;
        field.SetReadOnly(false);
        field.resize(400, 100);
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        field.SetHTML(QStringLiteral("<P><A HREF=\"jump://Two\">WW<!-- note --><B>bold</B>"
                                     "<SPAN CLASS=\"k\"></SPAN>end</A> after</P>"));
        // Character 0 is the first "W". The change has to reach the whole link, through the two
        // markers and the bold part to "end", although only its start was clicked.
        QTest::mouseClick(field.viewport(), Qt::LeftButton, {}, pointAt(field, 0));
        QCOMPARE(field.HTML(), expected);
    }

    // init() has emptied the hooks and this test sets none. The selected word must stay as it is
    // and get no link with an empty address.
    void insertLinkWithoutAPickerDoesNothing() {
        PrettyText field;
        field.SetReadOnly(false);
        field.SetHTML(QStringLiteral("word"));
        field.SelectAll();
        field.InsertLink();
        QCOMPARE(field.HTML(), QStringLiteral("word"));
    }

    // ---- keys, clipboard and find ----

    void ctrlEnterGivesALineBreakNotAParagraph() {
        // The text has no paragraph element, so a new paragraph would show in the result as markup
        // of its own instead of the break.
        PrettyText field;
        field.SetReadOnly(false);
        field.show();
        field.SetHTML(QStringLiteral("a"));
        field.setFocus();
        field.moveCursor(QTextCursor::End);
        QTest::keyClick(&field, Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClicks(&field, QStringLiteral("b"));
        QCOMPARE(field.HTML(), QStringLiteral("a<BR>b"));
    }

    void charactersBeyondWindows1252AreTypedAsThemselves() {
        PrettyText field;
        field.SetReadOnly(false);
        field.show();
        field.SetHTML(QStringLiteral("<P>x</P>"));
        field.setFocus();
        field.moveCursor(QTextCursor::End);
        // Omega, the euro sign and an emoji: the middle one is in Windows-1252 and the other two
        // aren't. All three are written as characters, not as numbered references.
        typeUnicode(field, QStringLiteral("\u03A9\u20AC\U0001F600"));
        QCOMPARE(field.HTML(), QStringLiteral("<P>x\u03A9\u20AC\U0001F600</P>"));
    }

    // Pasted HTML goes through the field's own reader: the author's tags stay, the
    // clipboard's page around the fragment does not come along.
    void pastedHtmlGoesThroughTheFieldsReader() {
        // The clipboard takes ownership of this object, so it is made with new and not deleted
        // here.
        auto* data = new QMimeData;
        // Clipboard HTML is commonly a whole page with two comments around the part that was
        // copied. The style before them and the comments themselves must not end up in the field.
        data->setHtml(QStringLiteral(
            "<html><head><style>p{margin:0}</style></head><body><!--StartFragment-->"
            "<font color=#880000>r</font> <sup>s</sup><!--EndFragment--></body></html>"));
        // The same words as plain text. Had the field taken this form, the colour and the raised
        // letter would be missing from the result.
        data->setText(QStringLiteral("r s"));
        QGuiApplication::clipboard()->setMimeData(data);
        PrettyText field;
        field.SetReadOnly(false);
        field.SetHTML(QStringLiteral("<P>a</P>"));
        field.moveCursor(QTextCursor::End);
        field.Paste();
        // The pasted text joins the paragraph it was put into, without one of its own, and the
        // unquoted colour is written with quotes.
        QCOMPARE(field.HTML(),
                 QStringLiteral("<P>a<FONT COLOR=\"#880000\">r</FONT> <SUP>s</SUP></P>"));
    }

    void droppedHtmlGoesThroughTheFieldsReader() {
        PrettyText field;
        field.SetReadOnly(false);
        field.resize(300, 100);
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        field.SetHTML(QStringLiteral("x"));
        // The events only point to the data and don't own it. It is on the stack and outlives all
        // three.
        QMimeData data;
        data.setHtml(QStringLiteral("<html><body><font face=Arial>d</font></body></html>"));
        // A point in the top left corner, before the only character, so the dropped text comes
        // first.
        const QPoint at(2, 2);
        // Enter, move and drop are sent in the order of a real drag, and to the viewport, since
        // that is the widget that gets them in a scrolling field.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(field.viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(field.viewport(), &move);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(field.viewport(), &drop);
        // Here the page has no fragment comments, so all of its body is taken, and the html and
        // body tags are left behind.
        QCOMPARE(field.HTML(), QStringLiteral("<FONT FACE=\"Arial\">d</FONT>x"));
    }

    void copyPutsTheDialectOnTheClipboard() {
        PrettyText field;
        field.SetHTML(QStringLiteral("<p>x <b>bold</b> y</p>"));
        // In "x bold y" the bold word starts at 2 and is 4 long.
        field.SetSelectRange(2, 4);
        field.Copy();
        // The clipboard owns this object, so it is read and not deleted.
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QCOMPARE(data->text(), QStringLiteral("bold"));
        // Compared after the read-out rules, so that blanks or line ends they would drop make no
        // difference.
        QCOMPARE(HtmlFragment::ApplyReadOutRules(data->html()), QStringLiteral("<B>bold</B>"));
    }

    // The text is "one two one two", with "two" at 4 and at 12. The bold word between them shows
    // that markup doesn't count in the positions.
    void findWordWalksOnAndStopsAtTheEnd() {
        PrettyText field;
        field.SetHTML(QStringLiteral("one two <b>one</b> two"));
        QCOMPARE(field.FindWord(0, QStringLiteral("two")), 4);
        // The start is 0 again, yet the second match is found: the search goes on from the match
        // it has selected.
        QCOMPARE(field.FindWord(0, QStringLiteral("two")), 12);
        QCOMPARE(field.FindWord(0, QStringLiteral("two")), -1);
        int start = 0;
        int length = 0;
        // The search that found nothing leaves the last match selected, so the author still sees
        // where it stopped.
        field.GetSelectRange(start, length);
        QCOMPARE(start, 12);
        QCOMPARE(length, 3);
    }

    // Both ReadOnly() and Qt's own isReadOnly() are asked, so that neither of the two can change
    // without the other being noticed.
    void selectAllLeavesAReadOnlyFieldReadOnly() {
        PrettyText field;
        field.SetHTML(QStringLiteral("text"));
        field.SelectAll();
        QVERIFY(field.ReadOnly());
        QVERIFY(field.isReadOnly());
        QCOMPARE(field.SelText(), QStringLiteral("text"));
    }

    // ---- printing and files ----

    void printDocWritesOneInchMarginsAndSixAndAHalfInchesOfText() {
        // The field isn't shown: printing works from its document.
        PrettyText field;
        field.SetHTML(QStringLiteral("<P>Printed <B>text</B>.</P><UL><LI>an item</UL>"));
        QString path = m_dir->filePath(QStringLiteral("print.pdf"));
        // With this variable set, the PDF is left in the folder it names, to be looked at.
        // Otherwise it goes into the temporary folder and is deleted with it.
        const QString keep = qEnvironmentVariable("ORVA_TEST_OUTPUT");
        if (!keep.isEmpty()) {
            QDir().mkpath(keep);
            path = keep + QStringLiteral("/richtext-print.pdf");
        }
        QPrinter printer(QPrinter::HighResolution);
        // Output format and file name are set before PrintDoc, so the printing goes to this file
        // and to no device.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        QVERIFY(field.PrintDoc(&printer));
        // Read after the printing, from the same printer, so these are the values PrintDoc has
        // left in it. One inch on each side and 6.5 between them make a page 8.5 inches wide.
        QCOMPARE(printer.pageLayout().paintRect(QPageLayout::Inch).width(), 6.5);
        QCOMPARE(printer.pageLayout().margins(QPageLayout::Inch), QMarginsF(1, 1, 1, 1));
        QFile pdf(path);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
        // No more than a lower bound, to tell a real document from a file with little but a
        // header. The drawing itself isn't checked.
        QVERIFY(pdf.size() > 500);
    }

    void importsRtfThroughUnrtf() {
        PrettyText field;
        field.SetReadOnly(false);
        field.SetHTML(QStringLiteral("old"));
        // The folder is a string literal set when the tests are built; the compiler joins it to
        // the one beside it. The field has text already, which the import has to replace.
        QVERIFY(field.ImportFile(QStringLiteral(ORVA_FIXTURES "/richtext/letter.rtf")));
        QCOMPARE(field.PlainText().trimmed(),
                 QStringLiteral("Dear author, this is bold and slanted text.\nSecond line."));
        // Asked piece by piece, so the test doesn't depend on the rest of the markup the
        // conversion gives.
        QVERIFY(field.HTML().contains(QStringLiteral("<B>bold</B>")));
        QVERIFY(field.HTML().contains(QStringLiteral("<I>slanted</I>")));
    }

    void importsAnHtmlFileByItsCharacterSet() {
        // The ending is in capitals, so the kind of file has to be recognised whatever the case.
        const QString path = m_dir->filePath(QStringLiteral("page.HTM"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Written as UTF-8 and declared so in the page. Read as Windows-1252, the two bytes CE A9
        // of the omega would come out as two other characters.
        file.write(QStringLiteral("<html><head><meta charset=utf-8></head><body><p>\u03A9 "
                                  "caf\u00E9</p></body></html>")
                       .toUtf8());
        // Closed before the import, so that all of it is on the disk when the field opens the
        // file.
        file.close();
        PrettyText field;
        // The field is still read-only here, as it is when new. That stops the author's typing,
        // not an import called by the program.
        QVERIFY(field.ImportFile(path));
        QCOMPARE(field.HTML(), QStringLiteral("<P>\u03A9 caf\u00E9</P>"));
    }

    void aFileThatCannotBeImportedIsNamed() {
        // Stands in for the message boxes while it lives and notes what they would have shown. It
        // has to be made before the import, which would otherwise wait for somebody to close a
        // real box.
        WinAPI::ScriptedBoxes boxes;
        PrettyText field;
        field.SetHTML(QStringLiteral("kept"));
        const QString missing = m_dir->filePath(QStringLiteral("gone.rtf"));
        QVERIFY(!field.ImportFile(missing));
        // A failed import must leave the old text in place, so the field may not be emptied before
        // the file has been read.
        QCOMPARE(field.HTML(), QStringLiteral("kept"));
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown().first().kind, WinAPI::BoxKind::Error);
        // The author is told which file it was, with its full path and not just that something
        // failed.
        QVERIFY(boxes.shown().first().text.contains(missing));
    }

    void docHeightIsTheLaidOutHeightPlusTenPixelsInTwips() {
        PrettyText field;
        field.resize(300, 100);
        field.SetHTML(QStringLiteral("<P>a</P><P>b</P>"));
        // The height of the layout is a fraction and is cut to whole pixels before the ten are
        // added: 40.6 gives 40, then 50, and that times TwipsPerPixel. Rounding after the
        // multiplication would give another number.
        const int pixels = int(field.document()->documentLayout()->documentSize().height());
        QCOMPARE(field.DocHeight(), (pixels + 10) * WinAPI::TwipsPerPixel);
    }
};

// Makes the main function with a GUI application, which fonts, clipboard and widgets need. The
// class with Q_OBJECT is in this source file, so its moc output has to be included below it.
QTEST_MAIN(TestRichText)
#include "tst_richtext.moc"
