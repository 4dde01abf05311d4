// The e-book keeps its bytes: a generated book with every page kind, pages of old markup,
// links of every kind, a page that cannot be made well-formed and the values of a
// stranger's book comes out entry by entry as fixtures/epub/generated.sums lists it (the
// same names in the same order, stored or deflated as listed, the same bytes and the same
// compressed bytes).
//
// The list was taken from the e-book of this book before the export was made faster. When
// a change of the e-book is meant, run the test with ORVA_TEST_OUTPUT set: the list the
// export now gives is written there (epubbytes/generated.sums) to replace the fixture.
#include "ExportProgram.h"
#include "HostileBook.h"
#include "StatusLogLines.h"
#include "TestFiles.h"
#include "bench/BookGenerator.cpp"

#include "export/ExportBatchModuleEPub.h"
#include "export/OVX2ePubModule.h"
#include "foundation/CStatusLog.h"
#include "foundation/StatusLogForm.h"
#include "foundation/XMLModule.h"

#include <QCryptographicHash>
#include <QImage>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <zip.h>

namespace {

// The record is cleared before its fields are set, so whatever is not filled in here keeps the
// value ClearPageRecord gives it. Style, picture and hot spots are left to the caller, who sets
// them on the returned copy.
PageRecord markupPage(const QString& name, const QString& type, const QString& text) {
    PageRecord page;
    TypeDefsModule::ClearPageRecord(page);
    page.Name = name;
    page.Type = type;
    page.Align = QStringLiteral("AUTO");
    page.Text = text;
    return page;
}

// Pages whose markup and links take every road of the page writer.
QVector<PageRecord> markupPages() {
    // Hands back five pages: old markup, links, two pop-up pages that lead on from each other, and
    // a broken one. The fixture lists sizes and hashes, so editing a text here can call for a new
    // list.
    QVector<PageRecord> pages;
    // The text mixes upper-case tags, unquoted attributes, items left open, an anchor name with
    // blanks, the ID "dup" used twice, blocks inside B and SPAN, and a bare "a&b" next to proper
    // entities.
    PageRecord old = markupPage(
        QStringLiteral("Old markup"), QString(PageTypes::BookPage),
        QStringLiteral(
            "<P ALIGN=CENTER><FONT COLOR=red SIZE=4 FACE=Arial>Red</FONT> and <U>under</U></P>"
            "<CENTER>Middle</CENTER><TABLE BORDER=1 ALIGN=CENTER WIDTH=80%><CAPTION>c</CAPTION>"
            "loose<TR><TD NOWRAP WIDTH=40 BGCOLOR=#eeeeee VALIGN=TOP>cell</TD><TH>h</TH></TR>"
            "</TABLE><BLOCKQUOTE>bare quote<P>held</P></BLOCKQUOTE><BR CLEAR=ALL>"
            "<IMG SRC=\"gone.png\" BORDER=0><IMG SRC=\"media/picture 1.jpg\" ALIGN=left "
            "HSPACE=4 VSPACE=2 WIDTH=10 HEIGHT=20><UL TYPE=square>text<LI>item</LI></UL>"
            "<OL TYPE=a><LI>one</OL><DL><DT>term<DD>meaning</DL>"
            "<A NAME=\"top of page\"></A><A NAME=\"fine\"></A><P ID=\"dup\">a</P>"
            "<P ID=\"dup\" LANG=fr>b</P><B><P>block in bold</P></B><SPAN><DIV>in span</DIV></SPAN>"
            "<P STYLE=\"color:red;background:url(x.png);margin: 2px\">styled</P>"
            "<NOBR>n</NOBR><STRIKE>s</STRIKE><S>s</S><FONT SIZE=+1>big</FONT><FONT SIZE=-1>small"
            "</FONT><SCRIPT>alert(1)</SCRIPT><IFRAME SRC=\"x.htm\"></IFRAME><BLINK>odd</BLINK>"
            "<MAP><AREA HREF=\"jump://Page 2\" SHAPE=RECTANGLE COORDS=\"1,2,3,4\"></MAP>"
            "<P>caf\u00e9 \u2013 \u4e2d \U0001F600 &copy; &amp; &lt; a&b</P>"));
    old.PictureFile = QStringLiteral("old map.png");
    old.PictureDescription = QStringLiteral("An old map");
    // Hot spots to a page and to a pop-up page, side by side.
    const QStringList spotLinks = {QStringLiteral("jump://Page 2"),
                                   QStringLiteral("popup://Tip & Trick")};
    // Areas is filled from index 1 while spotLinks counts from 0, hence the i - 1 below. The count
    // is taken from the list, so a further link brings its own spot.
    old.ImageMap.AreaCount = int(spotLinks.size());
    for (int i = 1; i <= old.ImageMap.AreaCount; ++i) {
        HotSpotRecord& spot = old.ImageMap.Areas[i];
        // The spots touch without overlapping: spot 1 spans 1 to 20 across, spot 2 spans 21 to 40,
        // and both reach from 1 to 20 down.
        spot.Left = 20 * i - 19;
        spot.Top = 1;
        spot.Right = 20 * i;
        spot.Bottom = 20;
        spot.Grade = QStringLiteral("INFO");
        spot.Link = spotLinks[i - 1];
        spot.AdaText = QStringLiteral("spot %1").arg(i);
    }
    pages << old;

    // The same kind of link is written in several ways: "Tip &amp; Trick" against "tip & trick"
    // differs in escaping and letter case, and others have two blanks before HREF, blanks inside
    // the value, single quotes or a CLASS in front.
    pages << markupPage(
        QStringLiteral("Links"), QString(PageTypes::BookPage),
        QStringLiteral(
            "<P><A HREF=\"jump://Page 2\">two</A> <A HREF=\"popup://Tip &amp; Trick\">tip</A> "
            "<A HREF=\"popup://tip & trick\">tip again</A> <A HREF=\"jump://Nowhere\">none</A> "
            "<A  HREF=\" jump://page 3 \">three</A> <a href=\"jump://Page 4\">four</a> "
            "<A HREF='jump://Page 5'>quoted once</A> <A CLASS=x HREF=\"jump://Page 5\">x</A> "
            "<A HREF=\"http://example.org/?a=1&amp;b=2\">web</A> "
            "<A HREF=\"https://example.org/a b\">blank</A> <A HREF=\"ftp://example.org/f\">f</A> "
            "<A HREF=\"mailto:teacher@example.org\">mail</A> "
            "<A HREF=\"javascript:alert(1)\">script</A> <A HREF=\"lesson://ABC101\">lesson</A> "
            "<A HREF=\"Q001.xhtml\">item</A> <A HREF=\"#ASK\">ask</A> <A HREF=\"file.htm\">f</A>"
            " <A HREF=\"jump://Old markup\">old</A> <A HREF=\"\">empty</A></P>"));

    // This pop-up page links to another pop-up page, which in turn jumps back to the ordinary page
    // Links, so the three form a chain through both kinds of link.
    PageRecord tip = markupPage(QStringLiteral("Tip & Trick"), QString(PageTypes::PopupPage),
                                QStringLiteral("<P>A tip; see <A HREF=\"popup://Second tip\">"
                                               "the second</A>.</P>"));
    tip.Style = QStringLiteral("INFO");
    pages << tip;
    PageRecord second = markupPage(QStringLiteral("Second tip"), QString(PageTypes::PopupPage),
                                   QStringLiteral("<P>Back to <A HREF=\"jump://Links\">links"
                                                  "</A>.</P>"));
    second.Style = QStringLiteral("RIGHT");
    pages << second;

    // The text closes a DIV that was not opened and leaves its B open to the end.
    pages << markupPage(QStringLiteral("Broken"), QString(PageTypes::BookPage),
                        QStringLiteral("<P>fine</P></DIV><B>open"));
    return pages;
}

// The page goes into the book as the text PageToText makes of it, together with the fields passed
// singly. A failed QVERIFY marks the running test as failed but returns from this helper only.
void addPage(BookRecord& book, PageRecord page) {
    QVERIFY(BookManager::PageAddToBook(book, 0, page.Name, page.Type, page.Style, page.NextPage,
                                       page.NextPageDisabled, page.Scoring,
                                       BookManager::PageToText(page)));
}

// One flat colour is enough, as only the presence, size and bytes of the picture matter. QImage
// chooses the file format by the suffix of path.
void writePicture(const QString& path, int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(path));
}

QByteArray sha256(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// One line per entry in archive order: name, method, size, compressed size, the hash of
// its bytes and the hash of its bytes as stored.
QByteArray entryList(const QString& epub) {
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(epub).constData(), ZIP_RDONLY, &error);
    // An archive that does not open yields this text instead of an empty list, so the comparison
    // with the fixture fails and its message names the path.
    if (!zip) return "cannot open " + QFile::encodeName(epub);
    QByteArray list;
    const zip_int64_t entries = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < entries; ++i) {
        zip_stat_t stat;
        zip_stat_index(zip, zip_uint64_t(i), 0, &stat);
        // Index 0 takes the bytes after unpacking, index 1 the bytes as they lie in the archive.
        // For a stored entry the two are the same, so its line shows equal sizes and equal hashes.
        QByteArray data[2];
        for (int compressed = 0; compressed < 2; ++compressed) {
            zip_file_t* file =
                zip_fopen_index(zip, zip_uint64_t(i), compressed ? ZIP_FL_COMPRESSED : 0);
            // The buffer gets its full size before the read, because zip_fread writes into it and
            // the count it returns is checked against that size.
            data[compressed].resize(qsizetype(compressed ? stat.comp_size : stat.size));
            // A missing file handle is tested first, so zip_fread is not reached with null. A
            // failed or short read puts a fixed word in place of the data, and the hash of that
            // word then differs from the listed one.
            if (!file ||
                zip_fread(file, data[compressed].data(), zip_uint64_t(data[compressed].size())) !=
                    zip_int64_t(data[compressed].size()))
                data[compressed] = "unreadable";
            if (file) zip_fclose(file);
        }
        // The name belongs to the open archive, so it is copied into the list before zip_discard.
        // A method other than stored or deflated is written as its number.
        list += QByteArray(stat.name) + ' ' +
                (stat.comp_method == ZIP_CM_STORE     ? "store"
                 : stat.comp_method == ZIP_CM_DEFLATE ? "deflate"
                                                      : QByteArray::number(stat.comp_method)) +
                ' ' + QByteArray::number(quint64(stat.size)) + ' ' +
                QByteArray::number(quint64(stat.comp_size)) + ' ' + sha256(data[0]) + ' ' +
                sha256(data[1]) + '\n';
    }
    // Closes the archive without writing anything back, which suits one opened for reading only.
    zip_discard(zip);
    return list;
}

// Gives the names in archive order, or an empty list when the archive cannot be opened; the caller
// catches that case by asking for more than ten names.
QStringList entryNames(const QString& epub) {
    QStringList names;
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(epub).constData(), ZIP_RDONLY, &error);
    if (!zip) return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i)
        names << QString::fromUtf8(zip_get_name(zip, zip_uint64_t(i), 0));
    zip_discard(zip);
    return names;
}

// The archive libzip writes by itself from the files of folder, entry by entry in order:
// the first stored, every other deflated as libzip deflates by default.
void zipAlone(const QString& folder, const QStringList& names, const QString& archive) {
    // The path of each file is folder and name joined as they are, so folder has to end with a
    // separator. ZIP_TRUNCATE drops what an earlier archive of the same name held.
    int error = 0;
    zip_t* zip =
        zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    QVERIFY(zip);
    for (const QString& name : names) {
        // Start 0 and length -1 mean the whole file. libzip reads it only in zip_close, so the
        // files must stay in place and unchanged until then.
        zip_source_t* source =
            zip_source_file(zip, QFile::encodeName(folder + name).constData(), 0, -1);
        QVERIFY(source);
        // Once the entry is added the archive owns the source, so it is not freed here.
        const zip_int64_t index =
            zip_file_add(zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        QVERIFY(index >= 0);
        // An EPUB needs its mimetype entry first and uncompressed, which is why index 0 is stored.
        // The last argument, 0, asks for the default compression level.
        QCOMPARE(zip_set_file_compression(zip, zip_uint64_t(index),
                                          index == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0),
                 0);
    }
    // Reading, deflating and writing all take place in this call, so a file that cannot be read
    // shows up here and not when it was added.
    QCOMPARE(zip_close(zip), 0);
}

// The links of html turned into their targets as the pattern of the first e-book export
// found them: "<A", blanks, "HREF=" and a double-quoted value, in any letter case.
QString linksByPattern(const QString& html) {
    // The value runs to the next double quote, even across "<" or a line break. Without a closing
    // quote there is no match and the text stays as it was.
    static const QRegularExpression href(QStringLiteral("<A\\s+HREF=\"([^\"]*)\""),
                                         QRegularExpression::CaseInsensitiveOption);
    QString out;
    // Marks the end of the text already copied. Each round copies what lies between the last match
    // and this one unchanged, then writes the new start of the tag.
    qsizetype last = 0;
    for (auto it = href.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += html.mid(last, m.capturedStart() - last);
        // The target comes from the same LinkTarget the exporter offers, with the same empty name
        // and 0 that the test gives RewriteLinks. The comparison is therefore about which links
        // are found and how they are written back.
        const QString target = OVX2ePubModule::LinkTarget(QString(), 0, m.captured(1));
        // Without a target the link loses its HREF but the tag stays: <A HREF="x"> becomes <A>, as
        // the closing bracket lies outside the match. A kept link is written with one blank and in
        // capitals, however it was spelled before.
        out += target.isEmpty() ? QStringLiteral("<A")
                                : QStringLiteral("<A HREF=\"") + target + QLatin1Char('"');
        last = m.capturedEnd();
    }
    // With no match last is still 0, so the whole text comes back unchanged.
    return out + html.mid(last);
}

// Whether the page writer keeps an address as a link, as the first patterns judged it.
bool followableByPattern(const QString& href) {
    // After ".xhtml" only "#" or the end may follow, so "a_1.XHTML#b" passes and "a.xhtmlx" does
    // not. A place must begin with a letter or underscore, which turns "#1" down.
    static const QRegularExpression ok(
        QStringLiteral("^(https?://|ftp://|mailto:|#[A-Za-z_]|[A-Za-z0-9_]+\\.xhtml(#|$))"),
        QRegularExpression::CaseInsensitiveOption);
    // Refuses control characters, blanks, some punctuation and a percent sign without two hex
    // digits: "a%20b" passes, "a%2" and "%zz" do not. It also stops "a.xhtml\n", which the first
    // pattern lets through because "$" matches before a final line break.
    static const QRegularExpression notInAddress(
        QStringLiteral("[\\x00-\\x20\\x7F\"<>\\\\^`{|}]|%(?![0-9A-Fa-f]{2})"));
    return ok.match(href).hasMatch() && !notInAddress.match(href).hasMatch();
}

} // namespace

// Checks the e-book export against three yardsticks: a stored list of entries, an archive built by
// libzip alone and regular expressions for links and addresses. initTestCase runs first and saves
// and loads the book "lesson", which the first two tests export. The two tests on links and
// addresses need no book and run once for each row of their data slots. The last test loads a book
// of its own, after the exports of "lesson" are done. All files the tests write by their own paths
// lie in one temporary folder.
class TestEPubBytes : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyEntryKeepsItsBytes();
    void archiveIsTheOneLibzipWritesAlone();
    // Qt Test finds the rows by the name: a slot ending in _data runs before the slot of the same
    // name without it.
    void linksFoundAsThePatternFoundThem_data();
    void linksFoundAsThePatternFoundThem();
    void addressesKeptAsThePatternKeptThem_data();
    void addressesKeptAsThePatternKeptThem();
    void warningsComeInTheOrderOfThePages();

private:
    // Holds the folders of both books and the comparison archive, and is removed together with the
    // test object.
    QTemporaryDir m_root;
};

void TestEPubBytes::initTestCase() {
    // Test mode comes before the program is set up, so that standard paths asked for from then on
    // are the test ones and not those of the user.
    QStandardPaths::setTestModeEnabled(true);
    SetUpExportProgram();
    QVERIFY(m_root.isValid());
    const QString folder = m_root.filePath(QStringLiteral("book"));
    QVERIFY(QDir().mkpath(folder));
    BookRecord book;
    // The number asked for follows the kinds the generator knows: 10 kinds would give 21. A new
    // kind therefore changes the book and with it the list in the fixture.
    BookGenerator::Generate(book, 2 * int(BookGenerator::Kinds().size()) + 1);
    for (const PageRecord& page : markupPages())
        addPage(book, page);
    // Only the last of the hostile values goes into this book.
    const QString hostile = HostileBook::values().last().second;
    const QVector<PageRecord> strangers = HostileBook::pages(hostile);
    for (int i = 1; i < strangers.size(); ++i) // the book has its own Contents
        addPage(book, strangers[i]);
    BookGenerator::WritePictures(book, folder);
    // This is the picture of the page Old markup. At 60 by 40 it has room for both hot spots,
    // which reach 40 across and 20 down.
    writePicture(folder + QStringLiteral("/old map.png"), 60, 40);
    writePicture(folder + QStringLiteral("/pic.png"), 30, 20);
    // The base name "lesson" is the one the tests later hand to WorkFolder and ExportEPub, so the
    // two must change together.
    book.Path = folder + QStringLiteral("/lesson.ovx");
    QVERIFY(BookManagerFormat2::WriteBook(book));
    QVERIFY(LoadSavedBook(book.Path));
}

void TestEPubBytes::everyEntryKeepsItsBytes() {
    // Clears what an earlier run may have left in the work folder, so that the export starts
    // afresh.
    QDir(ExportBatchModule::WorkFolder(QStringLiteral("lesson"))).removeRecursively();
    std::shared_ptr<CStatusLog> log = CStatusLog::Create();
    const QString epub = ExportBatchModule::ExportEPub(*log, QStringLiteral("lesson"), QString());
    QVERIFY(!epub.isEmpty());
    const QByteArray actual = entryList(epub);

    // The list is handed over before anything is compared, so a failing run still leaves the new
    // list behind when output is asked for.
    QTemporaryDir listed;
    TestFiles::writeBytes(listed.filePath(QStringLiteral("generated.sums")), actual);
    KeepTestOutput(listed.path(), QStringLiteral("epubbytes"));

    // Both lists end in a line break, so each split leaves one empty piece at the end and the
    // counts still agree.
    const QList<QByteArray> expected =
        TestFiles::readBytes(QStringLiteral(ORVA_FIXTURES "/epub/generated.sums")).split('\n');
    const QList<QByteArray> lines = actual.split('\n');
    // Guards against an empty or cut-off fixture, with which the loop below would compare next to
    // nothing.
    QVERIFY(expected.size() > 100);
    // Stops at the shorter list and reports the first entry that differs, counted from 1. The two
    // lines go into the message in one arg call, so a percent sign in an entry name is not taken
    // for a place marker.
    for (int i = 0; i < std::min(expected.size(), lines.size()); ++i)
        QVERIFY2(lines[i] == expected[i],
                 qPrintable(QStringLiteral("entry %1: %2 instead of %3")
                                .arg(i + 1)
                                .arg(QString::fromUtf8(lines[i]), QString::fromUtf8(expected[i]))));
    // Catches entries missing or added at the end, which the loop does not reach.
    QCOMPARE(lines.size(), expected.size());
}

// The entries deflated ahead of the archive give the very bytes libzip gives when it
// deflates every file itself: headers, times, modes, flags and data.
void TestEPubBytes::archiveIsTheOneLibzipWritesAlone() {
    // The export leaves its files in this folder, and zipAlone packs them again under the names
    // read from the finished archive. Nothing may touch them in between, since their times go into
    // the headers too.
    const QString work = ExportBatchModule::WorkFolder(QStringLiteral("lesson"));
    std::shared_ptr<CStatusLog> log = CStatusLog::Create();
    const QString epub = ExportBatchModule::ExportEPub(*log, QStringLiteral("lesson"), QString());
    QVERIFY(!epub.isEmpty());
    const QStringList names = entryNames(epub);
    QVERIFY(names.size() > 10);
    const QString alone = m_root.filePath(QStringLiteral("alone.epub"));
    zipAlone(work, names, alone);
    // Compares the two archives as whole files, so a difference in any header counts as much as
    // one in the data.
    QVERIFY(TestFiles::readBytes(epub) == TestFiles::readBytes(alone));
}

void TestEPubBytes::linksFoundAsThePatternFoundThem_data() {
    QTest::addColumn<QString>("html");
    QTest::newRow("plain") << QStringLiteral(
        "<A HREF=\"jump://Page 2\">x</A> and <a href=\"jump://page 3\">y</a>");
    // The first tag has a tab, line breaks, a vertical tab, a form feed and a space before HREF;
    // the second has a no-break space there.
    QTest::newRow("blanks of every kind") << QStringLiteral(
        "<A\t\r\n\x0b\x0c HREF=\"jump://Page 2\">x</A><A\u00a0HREF=\"jump://Page 2\">");
    // None of the three fits the pattern: the first lacks a blank, the second has CLASS in between
    // and the third is another tag. The text must come back unchanged.
    QTest::newRow("no blank or other attribute first") << QStringLiteral(
        "<AHREF=\"jump://Page 2\"><A CLASS=x HREF=\"jump://Page 2\"><ABBR HREF=\"x\">");
    // There is only one double quote in the whole text, so the value has no end and neither tag is
    // rewritten.
    QTest::newRow("unclosed value, then a link")
        << QStringLiteral("<A HREF=\"jump://Page 2><A HREF='jump://Page 2'>");
    QTest::newRow("markup inside the value")
        << QStringLiteral("<A HREF=\"jump://Page<A HREF=\"jump://Page 2\">\">");
    QTest::newRow("a Kelvin sign and a long s are not A or H")
        << QStringLiteral("<\u212a HREF=\"jump://Page 2\"><A \u017fREF=\"x\"><A HREF = \"x\">");
    // The text stops right after the opening quote, so a search for the closing one must end with
    // the text.
    QTest::newRow("at the very end") << QStringLiteral("text <A HREF=\"");
    QTest::newRow("items, places, web")
        << QStringLiteral("<A HREF=\"Q001.xhtml\"><A HREF=\"QF001_99.xhtml\"><A "
                          "HREF=\"q001.xhtml\"><A HREF=\"about.xhtml\">"
                          "<A HREF=\"Q.xhtml\"><A HREF=\"Q1x.xhtml\"><A HREF=\"#ASK\"><A "
                          "HREF=\"HTTP://x\"><A HREF=\"mailTO:x\">"
                          "<A HREF=\"popup://Page 2&amp;\"><A HREF=\"jump://\"><A HREF=\"\">");
}

void TestEPubBytes::linksFoundAsThePatternFoundThem() {
    QFETCH(QString, html);
    // The pattern's result is the expected side, so a new row needs only its html.
    QCOMPARE(OVX2ePubModule::RewriteLinks(QString(), 0, html), linksByPattern(html));
}

void TestEPubBytes::addressesKeptAsThePatternKeptThem_data() {
    QTest::addColumn<QString>("href");
    for (const char16_t* href : {u"http://x",
                                 u"HTTPS://x",
                                 u"http\u017f://x",
                                 u"https\u017f://x",
                                 u"htt://x",
                                 u"ftp://x",
                                 u"FTP:/x",
                                 u"mailto:x",
                                 u"MAILTO:",
                                 u"#a",
                                 u"#_",
                                 u"#1",
                                 u"#\u212a",
                                 u"#\u017f",
                                 u"#",
                                 u"Q001.xhtml",
                                 u"a_1.XHTML#b",
                                 u"\u017f.xhtml",
                                 u"\u212a.xhtml",
                                 u".xhtml",
                                 u"a.xhtmlx",
                                 u"a.xhtml\n",
                                 u"http://x/a%20b",
                                 u"http://x/a%2",
                                 u"http://x/%zz",
                                 u"http://x/a b",
                                 u"http://x/a\"b",
                                 u"http://x/{a}",
                                 u"http://x/\u00e9",
                                 u"javascript:x",
                                 u"a.xhtml#\u00e9"})
        QTest::newRow(QString::fromUtf16(href).toUtf8().toPercentEncoding().constData())
            << QString::fromUtf16(href);
}

// An address the e-book's pages may follow is kept on its link, any other is dropped.
void TestEPubBytes::addressesKeptAsThePatternKeptThem() {
    QFETCH(QString, href);
    // The address is encoded before it goes into the attribute; a raw quote, as in the row with
    // a"b, would end the value early and test a shorter address.
    const QString xhtml = OVX2ePubModule::MapToXHTML11(
        QStringLiteral("<a href=\"") + XMLModule::XMLEncode(href) + QStringLiteral("\">x</a>"));
    // Only the presence of the attribute is compared, not the address written in it.
    QCOMPARE(xhtml.contains(QStringLiteral(" href=")), followableByPattern(href));
}

// Pages are finished in rounds on several cores, but the log tells of them page by page.
void TestEPubBytes::warningsComeInTheOrderOfThePages() {
    const QString folder = m_root.filePath(QStringLiteral("order"));
    QVERIFY(QDir().mkpath(folder));
    BookRecord book;
    TypeDefsModule::ClearBookRecord(book);
    book.Info.Title = QStringLiteral("Order");
    addPage(book, markupPage(QStringLiteral("Contents"), QString(PageTypes::BookPage),
                             QStringLiteral("<P>Start</P>")));
    // The stray closing DIV makes this page give the first warning, and the missing gone.png makes
    // the next page give the second.
    addPage(book, markupPage(QStringLiteral("Broken"), QString(PageTypes::BookPage),
                             QStringLiteral("<P>fine</P></DIV>")));
    addPage(book, markupPage(QStringLiteral("Pictured"), QString(PageTypes::BookPage),
                             QStringLiteral("<P><IMG SRC=\"gone.png\"></P>")));
    book.Path = folder + QStringLiteral("/order.ovx");
    QVERIFY(BookManagerFormat2::WriteBook(book));
    QVERIFY(LoadSavedBook(book.Path));
    std::shared_ptr<CStatusLog> log = CStatusLog::Create();
    // The log is started before the export and finished only after its lines have been read.
    log->Start(false, true);
    QVERIFY(!ExportBatchModule::ExportEPub(*log, QStringLiteral("order"), QString()).isEmpty());
    const QStringList warnings =
        linesIn(*log, CStatusLog::ColorPurple).filter(QStringLiteral("Warning"));
    // The count is checked first, as a failure returns here and the two lines below may then rely
    // on indexes 0 and 1.
    QCOMPARE(warnings.size(), 2);
    // Broken was added before Pictured, so its warning must come first; on failure the message
    // shows both in the order they came.
    QVERIFY2(warnings[0].contains(QStringLiteral("page Broken")), qPrintable(warnings.join('\n')));
    QVERIFY2(warnings[1].contains(QStringLiteral("picture gone.png")),
             qPrintable(warnings.join('\n')));
    log->Finished(false);
}

QTEST_MAIN(TestEPubBytes)
#include "tst_epubbytes.moc"
