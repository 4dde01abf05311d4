// The link table gathered from stored page lines, HREF collection, media references
// resolved on a case-sensitive file system, picture sizes and the about-book texts.
#include "book/BookManager.h"
#include "book/BookManagerLinks.h"
#include "book/BookTexts.h"
#include "book/CPageLookup.h"
#include "book/MediaPaths.h"
#include "foundation/FileNameModule.h"
#include "uitext/LanguageOA.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Link = std::tuple<QString, QString, QString, QString>; // source, kind, scheme, target

// Stops at LinkCount and not at the container's own size, so a test compares just the links the
// book counts. The order of the records is kept, which makes the expected lists a check of order
// as well.
QVector<Link> linksOf(const BookRecord& book) {
    QVector<Link> links;
    for (int i = 0; i < book.LinkCount; ++i) {
        const LinkRecord& l = book.Links.at(i);
        links.append({l.SourcePage, l.Kind, l.TargetScheme, l.Target});
    }
    return links;
}

// Makes the parent folders first, so a test can name a deep path in one call. The default QSize()
// is invalid and gives an empty file; a valid size gives a real picture that can be measured. A
// failed QVERIFY returns from this helper alone: the test is marked as failed but its body runs
// on.
void makeFile(const QString& path, const QSize& pictureSize = QSize()) {
    QDir().mkpath(QFileInfo(path).path());
    if (pictureSize.isValid()) {
        QImage image(pictureSize, QImage::Format_RGB32);
        image.fill(Qt::red);
        // With no format given, Qt picks one from the suffix. It has no GIF writer, so a .gif name
        // gets PNG data inside, and a test that measures such a file relies on the reader looking
        // at the content.
        QVERIFY(image.save(path, QFileInfo(path).suffix().toLower() == "gif" ? "PNG" : nullptr));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
}

} // namespace

// Qt Test runs the private slots in the order of declaration. A slot ending in _data fills the
// table for the slot of the same name, which then runs once for each row, with init() before each
// run.
class TestLinks : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void pageLinksComeFromStoredLines_data();
    void pageLinksComeFromStoredLines();
    void linkTableIsBuiltOnceUnlessForced();
    void collectHrefsKeepsEachValueOnce();
    void addressLookupCompletesByFilter_data();
    void addressLookupCompletesByFilter();

    void mediaReferencesResolve_data();
    void mediaReferencesResolve();
    void relativeToBookFolderIgnoresCaseAndSeparator();
    void mediaFileNameIsSpelledAsOnDisk();
    void mediaLeavesOnlyFromInsideTheBook_data();
    void mediaLeavesOnlyFromInsideTheBook();
    void exportRecordsWhatItsReferencesNamed();
    void imageSizeMeasuresTheStillOfAMovie();

    void aboutBookEncodesAndGuardsAddresses();
    void aboutBookLicenceAndCredits_data();
    void aboutBookLicenceAndCredits();
    void sliderLabelsDivideAsFractions_data();
    void sliderLabelsDivideAsFractions();
    void answerSummaryPutsTheCommentFirst();

private:
    // Replaced in init(), which deletes the folder of the run before together with its files, so
    // no row sees what another left on disk.
    std::unique_ptr<QTemporaryDir> m_temp;
};

// Runs once, before the first test. The texts stay set for the whole run, since init() does not
// touch them, and the about-book and slider tests compare against these very words and number
// formats.
void TestLinks::initTestCase() {
    LanguageOA::SetLanguageVariable("By", "by");
    LanguageOA::SetLanguageVariable("ORVAAuthorCopyright", "Made with us.");
    LanguageOA::SetLanguageVariable("ORVALicense", "Free to copy.");
    LanguageOA::SetLanguageVariable("ApproximateCompletionTime", "Time:");
    LanguageOA::SetLanguageVariable("NoneSpecified", "none");
    LanguageOA::SetLanguageVariable("VersionInfo", "Version {1}");
    LanguageOA::SetLanguageVariable("NumberFormat", "#,##0.##");
    LanguageOA::SetLanguageVariable("CurrencyFormat", "$#,##0.00");
}

// Gives each test, and each data row, a new folder and a cleared gBook. The global book is shared
// by the tests, so without the clearing, pages and links added by one row would be counted in the
// next. The program's folder is not set here; tests that resolve OADATA set it themselves.
void TestLinks::init() {
    m_temp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_temp->isValid());
    TypeDefsModule::ClearBookRecord(gBook);
}

void TestLinks::pageLinksComeFromStoredLines_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("nextDisabled");
    QTest::addColumn<QVector<Link>>("expected");

    // The expected order is not the order in the line: the page's NEXTPAGE comes first, then the
    // one of the feedback, and last the HREF, although it stands before the feedback. The target
    // is decoded, from "Def &amp; Use" to "Def & Use", and a name without a scheme, such as Intro,
    // counts as a jump.
    QTest::newRow("next page, response and lower-case href")
        << "<PAGE ID=\"Q\" TYPE=\"Multiple Choice\" STYLE=\"Choose Buttons\" NEXTPAGE=\"Intro\" "
           "NEXTPAGEDISABLED=\"False\"><QUESTION><p><a href=\"popup://Def &amp; Use\">x</a></p>"
           "</QUESTION> <FEEDBACK BUTTON=\"1\" DETAIL=\"1\" NEXTPAGE=\"jump://End\">ok</FEEDBACK> "
           "</PAGE> "
        << false
        << QVector<Link>{{"Q", "jump", "jump", "Intro"},
                         {"Q", "jump", "jump", "End"},
                         {"Q", "jump", "popup", "Def & Use"}};
    // The disabled next page leaves no link at all, so the HREF is the one entry. It has no
    // scheme, and notes.htm is taken for a file where a plain name would be a jump.
    QTest::newRow("disabled next page")
        << "<PAGE ID=\"Q\" TYPE=\"Book Page\" NEXTPAGE=\"Intro\" NEXTPAGEDISABLED=\"True\">"
           "<TEXT><A HREF=\"notes.htm\">n</A></TEXT> </PAGE> "
        << true << QVector<Link>{{"Q", "jump", "file", "notes.htm"}};
    // The kind follows the page that holds the link and the scheme follows the target: from this
    // pop-up page the plain name Other gives kind popup with scheme jump. Its NEXTPAGE gives no
    // link although it is not disabled.
    QTest::newRow("pop-up page")
        << "<PAGE ID=\"P\" TYPE=\"Pop-up page\" STYLE=\"INFO\" NEXTPAGE=\"Intro\" "
           "NEXTPAGEDISABLED=\"False\"><TEXT><A HREF=\"Other\">o</A></TEXT> </PAGE> "
        << false << QVector<Link>{{"P", "popup", "jump", "Other"}};
}

void TestLinks::pageLinksComeFromStoredLines() {
    QFETCH(QString, line);
    QFETCH(bool, nextDisabled);
    QFETCH(QVector<Link>, expected);
    BookManager::AddPageFromText(gBook, line);
    // Pages count from 1, and the book was empty, so this is the page just added. Setting the flag
    // on the record lets the row's column decide, whatever was taken from the line.
    gBook.Page(1).NextPageDisabled = nextDisabled;
    QVERIFY(BookManager::BuildLinkTable(true));
    QCOMPARE(linksOf(gBook), expected);
}

void TestLinks::linkTableIsBuiltOnceUnlessForced() {
    BookManager::AddPageFromText(gBook, "<PAGE ID=\"A\" TYPE=\"Book Page\" NEXTPAGE=\"B\" "
                                        "NEXTPAGEDISABLED=\"False\"><TEXT>t</TEXT> </PAGE> ");
    QStringList busy;
    // The hooks hold a reference to the local list, so they are taken out again at the end of the
    // test; a later build would otherwise write to a list that is gone.
    BookManager::SetBusyHooks(
        {[&](const QString&) { busy << "begin"; }, [&](const QString&) { busy << "end"; }});
    QVERIFY(BookManager::BuildLinkTable(false));
    // The table exists by now, so an unforced call returns false and does no work. It does not
    // call the busy hooks either, which is why three calls leave two begin and end pairs.
    QVERIFY(!BookManager::BuildLinkTable(false));
    QVERIFY(BookManager::BuildLinkTable(true));
    // Still one link after two builds: a forced build replaces the table and does not append to
    // it.
    QCOMPARE(gBook.LinkCount, 1);
    QCOMPARE(busy, QStringList({"begin", "end", "begin", "end"}));
    QVERIFY(gBook.PageLookup);
    BookManager::SetBusyHooks({});
}

void TestLinks::collectHrefsKeepsEachValueOnce() {
    std::optional<QStringList> list;
    const QString text = "<a href=\"A&amp;B\">1</a><A HREF=\"a&amp;b\">2</A><A HREF=\"C\">3</A>";
    // With false as the last argument the list stays without a value, though the text holds three
    // links. A caller has to tell that apart from a list that is empty.
    BookManager::CollectHrefs(text, list, false);
    QVERIFY(!list);
    BookManager::CollectHrefs(text, list, true);
    QVERIFY(list);
    // Values are compared without regard to case and the first spelling is kept, so "a&amp;b" is
    // dropped as a repeat of "A&amp;B". Unlike the targets in the link table, these values keep
    // their entities encoded.
    QCOMPARE(*list, QStringList({"A&amp;B", "C"}));
}

void TestLinks::addressLookupCompletesByFilter_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("expected");
    // Filter 1 offers jumps alone, so the same page typed as a pop-up gives an empty string;
    // filter 2 lets pop-ups in too. The answer is a full address, its scheme taken from the type
    // of the page found.
    QTest::newRow("book page, jumps") << "Book Page" << 1 << "jump://Introduction";
    QTest::newRow("pop-up, jumps") << "Pop-up page" << 1 << "";
    QTest::newRow("pop-up, jumps and pop-ups") << "Pop-up page" << 2 << "popup://Introduction";
}

void TestLinks::addressLookupCompletesByFilter() {
    QFETCH(QString, type);
    QFETCH(int, filter);
    QFETCH(QString, expected);
    BookManager::PageAddToBook(gBook, 0, "Index", "Book Page", "", "", false, "", "");
    BookManager::PageAddToBook(gBook, 0, "Introduction", type, "", "", false, "", "");
    // The file address is not a page, so it reaches the lookup table through this link. Pages and
    // link must be in the book before BuildTable reads it.
    BookManager::AddLink(gBook, "Index", "Book Page", "file://intro.htm");
    CPageLookup lookup;
    lookup.BuildTable(gBook);
    QCOMPARE(lookup.Lookup("INTRO", filter), expected);
    // With every kind allowed, the file address is returned ahead of the page Introduction, which
    // begins with the same letters.
    QCOMPARE(lookup.Lookup("intro", CPageLookup::AnyKind), QStringLiteral("file://intro.htm"));
}

void TestLinks::mediaReferencesResolve_data() {
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("expected"); // "@" stands for the temporary folder
    QTest::newRow("other case and backslash") << "media\\pic.gif"
                                              << "@/Books/Media/Pic.GIF";
    QTest::newRow("slash") << "media/pic.gif"
                           << "@/Books/Media/Pic.GIF";
    // A missing file still gives a path in the book's folder, with the separator turned but the
    // folder spelled as in the reference: media, not Media.
    QTest::newRow("not there") << "media\\none.gif"
                               << "@/Books/media/none.gif";
    // A reference that begins with OADATA is looked up below the program's folder and not below
    // the book's.
    QTest::newRow("data folder") << "OADATA\\hang\\hang0.gif"
                                 << "@/App/OADATA/Hang/hang0.gif";
    QTest::newRow("full path") << "@/Books/MEDIA/pic.gif"
                               << "@/Books/Media/Pic.GIF";
    // Drive and network paths come back untouched, backslashes included, and so do web addresses.
    QTest::newRow("drive") << "D:\\pic.gif"
                           << "D:\\pic.gif";
    QTest::newRow("network") << "\\\\server\\share\\pic.gif"
                             << "\\\\server\\share\\pic.gif";
    QTest::newRow("web") << "http://example.org/a/pic.gif"
                         << "http://example.org/a/pic.gif";
    QTest::newRow("empty") << ""
                           << "";
}

void TestLinks::mediaReferencesResolve() {
    QFETCH(QString, reference);
    QFETCH(QString, expected);
    const QString root = m_temp->path();
    makeFile(root + "/Books/Media/Pic.GIF");
    makeFile(root + "/App/OADATA/Hang/hang0.gif");
    FileNameModule::SetAppPath(root + "/App");
    // The book file itself is never made; its path serves to tell which folder relative references
    // start from.
    gBook.Path = root + "/Books/lesson.OVX";
    // The rows are filled before init() makes the folder of a run, so they cannot hold its path.
    // The mark is replaced here, in the reference and the expected path alike.
    reference.replace("@", root);
    expected.replace("@", root);
    QCOMPARE(BookManager::ResolveMediaPath(gBook, reference), expected);
}

void TestLinks::relativeToBookFolderIgnoresCaseAndSeparator() {
    // None of these paths exist, so the result comes from comparing text. The folder part matches
    // in spite of its case and is cut off, and the rest keeps the spelling it came with.
    gBook.Path = "/home/ann/Books/lesson.ovx";
    QCOMPARE(BookManager::RelativeToBookFolder(gBook, "/HOME/ann/books/media/a.gif"),
             QStringLiteral("media/a.gif"));
    QCOMPARE(BookManager::RelativeToBookFolder(gBook, "/elsewhere/a.gif"),
             QStringLiteral("/elsewhere/a.gif"));
    // Without a book path there is no folder to measure from, and the path is returned whole.
    gBook.Path.clear();
    QCOMPARE(BookManager::RelativeToBookFolder(gBook, "/x/a.gif"), QStringLiteral("/x/a.gif"));
}

void TestLinks::mediaFileNameIsSpelledAsOnDisk() {
    const QString root = m_temp->path();
    makeFile(root + "/Media/My Pic.GIF");
    makeFile(root + "/Top.PNG");
    // MediaFileName is not handed a book; it looks in the folder of the global one, so this must
    // be set before the calls below.
    gBook.Path = root + "/lesson.ovx";
    // A file in a folder below the book's keeps its place there.
    QCOMPARE(BookManagerExportHTML::MediaFileName("media\\my pic.gif", true),
             QStringLiteral("Media/My%20Pic.GIF"));
    // The last argument chooses the form: true escapes the name for use in an address, with %20
    // for the space, and false gives the plain name on disk.
    QCOMPARE(BookManagerExportHTML::MediaFileName("media\\my pic.gif", false),
             QStringLiteral("Media/My Pic.GIF"));
    // There is no folder named elsewhere, so the bare file name is tried in the book's own folder
    // and found there as Top.PNG.
    QCOMPARE(BookManagerExportHTML::MediaFileName("elsewhere\\top.png", false),
             QStringLiteral("Top.PNG"));
    QCOMPARE(BookManagerExportHTML::MediaFileName("gone.png", false), QStringLiteral("gone.png"));
    QCOMPARE(BookManagerExportHTML::MediaFileName("", true), QString());
}

// A book folder with a folder of media, a sibling folder holding a secret, links inside
// the book that lead in and out, and the program's data folder beside them all.
void TestLinks::mediaLeavesOnlyFromInsideTheBook_data() {
    QTest::addColumn<QString>("reference");
    QTest::addColumn<int>("kind");
    // Filled for media inside the book alone; for every other kind the place must carry no
    // relative path.
    QTest::addColumn<QString>("relative");
    using P = BookManager::MediaPlace;
    QTest::newRow("book folder") << "pic.png" << int(P::Inside) << "pic.png";
    QTest::newRow("folder below, Windows spelling")
        << "MEDIA\\photo one.JPG" << int(P::Inside) << "media/Photo One.jpg";
    QTest::newRow("dots that stay inside")
        << "media/../media/./photo one.jpg" << int(P::Inside) << "media/Photo One.jpg";
    // The escape is decoded before the file is looked for, so %20 finds the name with a space.
    QTest::newRow("percent escapes")
        << "media/photo%20one.jpg" << int(P::Inside) << "media/Photo One.jpg";
    QTest::newRow("full path inside") << "@/Book/pic.png" << int(P::Inside) << "pic.png";
    QTest::newRow("file address inside")
        << "file://@/Book/media/photo%20one.jpg" << int(P::Inside) << "media/Photo One.jpg";
    // The link keeps its own name as the relative path, while the source may be the file it points
    // to.
    QTest::newRow("link inside to inside") << "alias.png" << int(P::Inside) << "alias.png";
    QTest::newRow("parent folder") << "../Secret/secret.jpg" << int(P::Outside) << "";
    QTest::newRow("parent, Windows spelling") << "..\\secret\\SECRET.jpg" << int(P::Outside) << "";
    // What counts is where the path ends, not that it climbs on the way: out of Book and back into
    // it is still inside.
    QTest::newRow("out and back in") << "../Book/pic.png" << int(P::Inside) << "pic.png";
    QTest::newRow("full path outside") << "@/Secret/secret.jpg" << int(P::Outside) << "";
    QTest::newRow("file address outside") << "file://@/Secret/secret.jpg" << int(P::Outside) << "";
    QTest::newRow("link leading out") << "leak.jpg" << int(P::Outside) << "";
    QTest::newRow("folder link leading out") << "out/secret.jpg" << int(P::Outside) << "";
    // The folder exists, but only a file can be a medium, so it is reported as missing.
    QTest::newRow("a folder is no medium") << "media" << int(P::Missing) << "";
    QTest::newRow("missing") << "media/gone.png" << int(P::Missing) << "";
    QTest::newRow("drive letter") << "C:\\Pictures\\pic.png" << int(P::Missing) << "";
    QTest::newRow("web address") << "https://example.org/a.png" << int(P::Address) << "";
    QTest::newRow("data address") << "data:image/png;base64,AAAA" << int(P::Address) << "";
    QTest::newRow("program's data") << "OADATA\\hang\\hang0.gif" << int(P::DataFolder) << "";
    // The prefix alone does not make it program data. From App/OADATA the two steps up reach the
    // common root and then Secret, so it counts as outside.
    QTest::newRow("program's data and up")
        << "OADATA/../../Secret/secret.jpg" << int(P::Outside) << "";
    QTest::newRow("empty") << "" << int(P::None) << "";
}

void TestLinks::mediaLeavesOnlyFromInsideTheBook() {
    QFETCH(QString, reference);
    QFETCH(int, kind);
    QFETCH(QString, relative);
    const QString root = m_temp->path();
    makeFile(root + "/Book/pic.png");
    makeFile(root + "/Book/media/Photo One.jpg");
    makeFile(root + "/Secret/secret.jpg");
    makeFile(root + "/App/OADATA/hang/hang0.gif");
    // By their names all three links lie in the book's folder; only following them shows that
    // alias.png stays inside while leak.jpg and the folder out lead to Secret.
    QFile::link(root + "/Book/pic.png", root + "/Book/alias.png");
    QFile::link(root + "/Secret/secret.jpg", root + "/Book/leak.jpg");
    QFile::link(root + "/Secret", root + "/Book/out");
    FileNameModule::SetAppPath(root + "/App");
    gBook.Path = root + "/Book/lesson.ovx";
    reference.replace("@", root);

    const BookManager::MediaPlace place = BookManager::LocateMedia(gBook, reference);
    QCOMPARE(int(place.kind), kind);
    QCOMPARE(place.relative, relative);
    if (kind == int(BookManager::MediaPlace::Inside)) {
        // The folder is compared in canonical form because the temporary folder may itself be
        // reached through a link. The closing slash keeps a sibling whose name merely begins with
        // Book from matching.
        QVERIFY(place.source.startsWith(QFileInfo(root + "/Book").canonicalFilePath() + "/"));
        QVERIFY(QFileInfo(place.source).isFile());
    } else {
        // The source is empty for every other kind, even for program data that exists, so a caller
        // that copies from it has to check the kind first.
        QVERIFY(place.source.isEmpty());
    }
}

// What an export's references named is kept for the export to copy; a reference that leads
// outside the book's folder never names its file: a file of its name in the book's folder
// stands in, else it names nothing.
void TestLinks::exportRecordsWhatItsReferencesNamed() {
    const QString root = m_temp->path();
    makeFile(root + "/Book/media/a.png");
    makeFile(root + "/Book/other/a.png");
    makeFile(root + "/Book/top.png");
    makeFile(root + "/Secret/top.png");
    makeFile(root + "/Secret/only.png");
    gBook.Path = root + "/Book/lesson.ovx";
    // Nothing is recorded until a lookup scope is open.
    QVERIFY(BookManagerExportHTML::UsedMedia().isEmpty());
    {
        // The records last as long as this object. It needs a name: an unnamed temporary would end
        // at the semicolon and the calls below would run outside any scope.
        const BookManagerExportHTML::MediaLookupScope scope;
        QCOMPARE(BookManagerExportHTML::MediaFileName("media/a.png", false), "media/a.png");
        // Two files named a.png in different folders stay apart, since each keeps its folder in
        // the result.
        QCOMPARE(BookManagerExportHTML::MediaFileName("other\\A.PNG", false), "other/a.png");
        // The second use of the same file, this time escaped, adds no second entry to the list
        // checked below.
        QCOMPARE(BookManagerExportHTML::MediaFileName("media/a.png", true), "media/a.png");
        // Nothing in the book's folder bears this name, so the result is empty. A file that is
        // merely missing would give back its bare name instead.
        QCOMPARE(BookManagerExportHTML::MediaFileName("../Secret/only.png", false), QString());
        // The book's own file of that name stands in; the outside one is never named.
        QCOMPARE(BookManagerExportHTML::MediaFileName(root + "/Secret/top.png", false), "top.png");
        // A web address keeps its form, apart from the escaped space, and is not recorded as a
        // medium to copy.
        QCOMPARE(BookManagerExportHTML::MediaFileName("https://example.org/x y.png", true),
                 "https://example.org/x%20y.png");
        // The # is read as part of the file name, not as the start of a fragment. No such file
        // exists, so the folder is dropped and the bare name is escaped sign by sign, the percent
        // sign itself becoming %25.
        QCOMPARE(BookManagerExportHTML::MediaFileName("media/a.png#\"'<>?%.png", true),
                 "a.png%23%22%27%3C%3E%3F%25.png");

        QStringList places;
        for (const BookManagerExportHTML::UsedMedium& medium : BookManagerExportHTML::UsedMedia()) {
            places << medium.relative;
            QVERIFY(medium.source.startsWith(QFileInfo(root + "/Book").canonicalFilePath()));
        }
        QCOMPARE(places, QStringList({"media/a.png", "other/a.png", "top.png"}));
        QCOMPARE(BookManagerExportHTML::OutsideReferences(),
                 QStringList({"../Secret/only.png", root + "/Secret/top.png"}));
    }
    // Leaving the block ended the scope, and both lists went with it.
    QVERIFY(BookManagerExportHTML::UsedMedia().isEmpty());
    QVERIFY(BookManagerExportHTML::OutsideReferences().isEmpty());
}

void TestLinks::imageSizeMeasuresTheStillOfAMovie() {
    const QString root = m_temp->path();
    gBook.Path = root + "/lesson.ovx";
    makeFile(root + "/anim.jpg", QSize(10, 20));
    makeFile(root + "/Anim.GIF", QSize(30, 40));
    makeFile(root + "/Pic.png", QSize(7, 9));
    // Starting from -1 shows that the sizes are really written, also in the case below where they
    // become 0.
    int width = -1, height = -1;
    QString substitute;
    // The movie is measured by a picture with the same base name. Both anim.jpg and Anim.GIF fit,
    // and the different sizes reveal which was taken: 30 by 40 is the GIF. There is no media
    // folder here, so the stills are found in the book's own folder.
    BookManagerExportHTML::GetImageSize("media\\anim.swf", width, height, substitute);
    QCOMPARE(substitute, QStringLiteral("Anim.GIF"));
    QCOMPARE(QSize(width, height), QSize(30, 40));
    BookManagerExportHTML::GetImageSize("pic.PNG", width, height, substitute);
    QCOMPARE(QSize(width, height), QSize(7, 9));
    // A picture that needs no still keeps the spelling of the reference; the name on disk,
    // Pic.png, is not put in its place.
    QCOMPARE(substitute, QStringLiteral("pic.PNG"));
    // With neither movie nor still to be found, the size is 0 by 0 and the name is handed back,
    // with no exception.
    BookManagerExportHTML::GetImageSize("lost.swf", width, height, substitute);
    QCOMPARE(QSize(width, height), QSize(0, 0));
    QCOMPARE(substitute, QStringLiteral("lost.swf"));
    // Loading is stricter than measuring: a missing picture throws, so callers have to be ready
    // for OrvaError.
    QVERIFY_THROWS_EXCEPTION(OrvaError, PictureCache::LoadBookPicture("lost.png"));
    QCOMPARE(PictureCache::LoadBookPicture("PIC.png").size(), QSize(7, 9));
}

void TestLinks::aboutBookEncodesAndGuardsAddresses() {
    BookInfoRecord info;
    info.Title = "Fish & Chips";
    info.Distribution = "Personal";
    // The fields are filled by position, the fourth being the mail address and the last the web
    // address. The <A> in the name must come out escaped, while the <BR> in the second field stays
    // a line break.
    AuthorRecord safe{"Ann <A>", "Teacher<BR>Head",           "", "ann@x.org",
                      "",        "https://x.org/?a=1&b=\"2\""};
    AuthorRecord unsafe{"Bob", "", "", "", "", "javascript:alert(1)"};
    // Addresses that are none: shown as text, never a link a reader refuses.
    AuthorRecord odd{"Cy", "", "", "\"><img src=x onerror=alert(1)>", "", "https://"};
    info.Authors = {safe, unsafe, odd};
    // The last argument chooses between addresses written out as links and the short form checked
    // at the end, where each name links to an about address.
    const QString linked = BookManager::BookAboutHTML(nullptr, info, true);
    QVERIFY(linked.contains("<B>Fish &amp; Chips</B><BR />by\r\n"));
    // A web address is linked as a valid address: its quotes escaped in it.
    QVERIFY(linked.contains("<P>Ann &lt;A&gt;<BR />Teacher<BR />Head<BR />"
                            "<A HREF=\"mailto:ann@x.org\">ann@x.org</A> "
                            "<A HREF=\"https://x.org/?a=1&amp;b=%222%22\">"
                            "https://x.org/?a=1&amp;b=&quot;2&quot;</A> </P>"));
    QVERIFY(!linked.contains("HREF=\"javascript", Qt::CaseInsensitive));
    QVERIFY(linked.contains("<BR />javascript:alert(1) </P>"));
    QVERIFY(
        linked.contains("<P>Cy<BR />&quot;&gt;&lt;img src=x onerror=alert(1)&gt; https:// </P>"));
    QVERIFY(!linked.contains("<img", Qt::CaseInsensitive));
    const QString student = BookManager::BookAboutHTML(nullptr, info, false);
    QVERIFY(student.contains("<P><A HREF=\"about://author/2\">Bob</A></P>"));
    QVERIFY(!student.contains("mailto:"));
}

void TestLinks::aboutBookLicenceAndCredits_data() {
    QTest::addColumn<QString>("distribution");
    QTest::addColumn<QString>("credits");
    QTest::addColumn<bool>("licence");
    // Only Personal leaves the licence text out; a distribution that was never set is treated like
    // a shared one.
    QTest::newRow("personal, no credits") << "Personal"
                                          << "" << false;
    QTest::newRow("shared, credits") << "ORVA"
                                     << "Thanks & more" << true;
    QTest::newRow("unset") << ""
                           << "" << true;
}

void TestLinks::aboutBookLicenceAndCredits() {
    QFETCH(QString, distribution);
    QFETCH(QString, credits);
    QFETCH(bool, licence);
    BookInfoRecord info;
    info.Distribution = distribution;
    info.Credits = credits;
    info.Version = "1<2";
    // Both forms must agree on licence, credits and time. The version paragraph is the one
    // difference: only the Div form has it, so its presence is compared with div itself.
    for (bool div : {false, true}) {
        const QString html = div ? BookManager::BookAboutHTMLDiv(nullptr, info, true)
                                 : BookManager::BookAboutHTML(nullptr, info, true);
        QCOMPARE(html.contains("<P>Free to copy.</P>\r\n"), licence);
        QCOMPARE(html.contains("<P>Thanks &amp; more</P>"), !credits.isEmpty());
        QVERIFY(html.contains("<P>Time: <i>none</i></P>"));
        QCOMPARE(html.contains("<P>Version 1&lt;2</P>"), div);
    }
}

void TestLinks::sliderLabelsDivideAsFractions_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("i");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("expected");
    // Division i runs from min + (max - min) * (i - 1) / n to the same with i: for 2 of 4 over 0
    // to 100 that is 25 to 50.
    QTest::newRow("number 2 of 4") << "Number" << 2 << 4 << 0 << 100 << "25 - 50";
    // The end is 10 / 3, or 3.33, and shows as 3. The number format would allow decimals, so the
    // fraction is cut before formatting.
    QTest::newRow("truncates") << "Number" << 1 << 3 << 0 << 10 << "0 - 3";
    // The end is -10 + 10 / 3, or -6.67, which becomes -6. Cutting the quotient first would give
    // -10 + 3 = -7, so the sum has to be worked out as a fraction and cut last.
    QTest::newRow("negative truncates toward zero")
        << "Percent" << 1 << 3 << -10 << 0 << "-10% - -6%";
    QTest::newRow("dollar") << "Dollar" << 2 << 2 << 0 << 3000 << "$1,500.00 - $3,000.00";
    // The text format takes the label at position i, counted from 1, and has no use for the range,
    // which is 0 to 0 here.
    QTest::newRow("text") << "Text" << 2 << 3 << 0 << 0 << "middle";
    // With no divisions the label is empty, and the division by n must not be reached.
    QTest::newRow("no divisions") << "Number" << 1 << 0 << 0 << 100 << "";
}

void TestLinks::sliderLabelsDivideAsFractions() {
    QFETCH(QString, format);
    QFETCH(int, i);
    QFETCH(int, n);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(QString, expected);
    QCOMPARE(BookManager::SliderDivisionLabel(format, i, n, {"low", "middle", "high"}, min, max),
             expected);
}

void TestLinks::answerSummaryPutsTheCommentFirst() {
    AnswerRecord answer;
    // Each line is one accepted answer; the summary joins them with a comma and a space.
    answer.Matches = "Paris\r\nparis france";
    QCOMPARE(BookManager::AnswerSummary(answer), QStringLiteral("Paris, paris france"));
    // The comment is turned into plain text, with tags removed and entities decoded, and ends at
    // the <BR>, so "more" is dropped. A semicolon parts it from the answers.
    answer.Comment = "<B>Capital</B> &amp; city<BR>more";
    QCOMPARE(BookManager::AnswerSummary(answer),
             QStringLiteral("Capital & city; Paris, paris france"));
}

// The class with Q_OBJECT is defined in a .cpp file, so the code moc makes for it has to be
// included after it, or the program will not link.
QTEST_MAIN(TestLinks)
#include "tst_links.moc"
