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
#include "TestFiles.h"
#include "bench/BookGenerator.cpp"

#include "export/ExportBatchModuleEPub.h"
#include "foundation/CStatusLog.h"
#include "foundation/StatusLogForm.h"

#include <QCryptographicHash>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <zip.h>

namespace {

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
    QVector<PageRecord> pages;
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
    old.ImageMap.AreaCount = int(spotLinks.size());
    for (int i = 1; i <= old.ImageMap.AreaCount; ++i) {
        HotSpotRecord& spot = old.ImageMap.Areas[i];
        spot.Left = 20 * i - 19;
        spot.Top = 1;
        spot.Right = 20 * i;
        spot.Bottom = 20;
        spot.Grade = QStringLiteral("INFO");
        spot.Link = spotLinks[i - 1];
        spot.AdaText = QStringLiteral("spot %1").arg(i);
    }
    pages << old;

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

    pages << markupPage(QStringLiteral("Broken"), QString(PageTypes::BookPage),
                        QStringLiteral("<P>fine</P></DIV><B>open"));
    return pages;
}

void addPage(BookRecord& book, PageRecord page) {
    QVERIFY(BookManager::PageAddToBook(book, 0, page.Name, page.Type, page.Style, page.NextPage,
                                       page.NextPageDisabled, page.Scoring,
                                       BookManager::PageToText(page)));
}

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
    if (!zip) return "cannot open " + QFile::encodeName(epub);
    QByteArray list;
    const zip_int64_t entries = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < entries; ++i) {
        zip_stat_t stat;
        zip_stat_index(zip, zip_uint64_t(i), 0, &stat);
        QByteArray data[2];
        for (int compressed = 0; compressed < 2; ++compressed) {
            zip_file_t* file =
                zip_fopen_index(zip, zip_uint64_t(i), compressed ? ZIP_FL_COMPRESSED : 0);
            data[compressed].resize(qsizetype(compressed ? stat.comp_size : stat.size));
            if (!file ||
                zip_fread(file, data[compressed].data(), zip_uint64_t(data[compressed].size())) !=
                    zip_int64_t(data[compressed].size()))
                data[compressed] = "unreadable";
            if (file) zip_fclose(file);
        }
        list += QByteArray(stat.name) + ' ' +
                (stat.comp_method == ZIP_CM_STORE     ? "store"
                 : stat.comp_method == ZIP_CM_DEFLATE ? "deflate"
                                                      : QByteArray::number(stat.comp_method)) +
                ' ' + QByteArray::number(quint64(stat.size)) + ' ' +
                QByteArray::number(quint64(stat.comp_size)) + ' ' + sha256(data[0]) + ' ' +
                sha256(data[1]) + '\n';
    }
    zip_discard(zip);
    return list;
}

} // namespace

class TestEPubBytes : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyEntryKeepsItsBytes();

private:
    QTemporaryDir m_root;
};

void TestEPubBytes::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    SetUpExportProgram();
    QVERIFY(m_root.isValid());
    const QString folder = m_root.filePath(QStringLiteral("book"));
    QVERIFY(QDir().mkpath(folder));
    BookRecord book;
    BookGenerator::Generate(book, 2 * int(BookGenerator::Kinds().size()) + 1);
    for (const PageRecord& page : markupPages())
        addPage(book, page);
    const QString hostile = HostileBook::values().last().second;
    const QVector<PageRecord> strangers = HostileBook::pages(hostile);
    for (int i = 1; i < strangers.size(); ++i) // the book has its own Contents
        addPage(book, strangers[i]);
    BookGenerator::WritePictures(book, folder);
    writePicture(folder + QStringLiteral("/old map.png"), 60, 40);
    writePicture(folder + QStringLiteral("/pic.png"), 30, 20);
    book.Path = folder + QStringLiteral("/lesson.ovx");
    QVERIFY(BookManagerFormat2::WriteBook(book));
    QVERIFY(LoadSavedBook(book.Path));
}

void TestEPubBytes::everyEntryKeepsItsBytes() {
    QDir(ExportBatchModule::WorkFolder(QStringLiteral("lesson"))).removeRecursively();
    std::shared_ptr<CStatusLog> log = CStatusLog::Create();
    const QString epub = ExportBatchModule::ExportEPub(*log, QStringLiteral("lesson"), QString());
    QVERIFY(!epub.isEmpty());
    const QByteArray actual = entryList(epub);

    QTemporaryDir listed;
    TestFiles::writeBytes(listed.filePath(QStringLiteral("generated.sums")), actual);
    KeepTestOutput(listed.path(), QStringLiteral("epubbytes"));

    const QList<QByteArray> expected =
        TestFiles::readBytes(QStringLiteral(ORVA_FIXTURES "/epub/generated.sums")).split('\n');
    const QList<QByteArray> lines = actual.split('\n');
    QVERIFY(expected.size() > 100);
    for (int i = 0; i < std::min(expected.size(), lines.size()); ++i)
        QVERIFY2(lines[i] == expected[i],
                 qPrintable(QStringLiteral("entry %1: %2 instead of %3")
                                .arg(i + 1)
                                .arg(QString::fromUtf8(lines[i]), QString::fromUtf8(expected[i]))));
    QCOMPARE(lines.size(), expected.size());
}

QTEST_MAIN(TestEPubBytes)
#include "tst_epubbytes.moc"
