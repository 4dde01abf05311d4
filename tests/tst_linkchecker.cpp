// The link checker over a small book in a folder of media files: what it lists under each
// section, the files it counts as unused, the link table it leaves, the missing-field rules,
// node tags, and the review tree in the navigator (commit first, clicks on entries).
#include "EditingShell.h"
#include "TestPages.h"

#include "book/BookManager.h"
#include "book/BookManagerLinks.h"
#include "book/BookManagerOutline.h"
#include "checks/LinkCheckerClass.h"
#include "checks/SearchAndSpellModule.h"
#include "foundation/WinAPI.h"
#include "shell/UC_Navigator.h"
#include "uitext/LanguageOA.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using TestPages::bookPage;
using TestPages::page;
using TestPages::row;

namespace {

// Contents -> Intro; Intro with only an empty paragraph; Pic with a picture and no
// description; Links with a picture in its text (the same file in another letter case), a
// file link, a web link, a lesson link and a link to a page that is not there; Local with
// a picture named through the book's own folder.
QVector<PageEntry> fixtureRows() {
    // Intro is named here as a topic, which is the one link that reaches it; the review expects
    // Intro under the incoming links and not among the orphans.
    const PageRecord contents =
        TestPages::topicsPage("Contents", {{"Intro", "Intro"}}, "<p>Start</p>");
    // The picture has no description set, so Pic should turn up under the missing descriptions.
    // The upper-case extension matches the file on disk, while Links writes the same name in small
    // letters.
    PageRecord pic = bookPage("Pic", "<p>A photo</p>");
    pic.PictureFile = QStringLiteral("Photo.GIF");
    PageRecord links =
        bookPage("Links", "<p><img src=\"photo.gif\"> <a href=\"file://a.htm\">a</a> "
                          "<a href=\"https://x.org\">x</a> <a href=\"lesson://ABC\">l</a> "
                          "<a href=\"jump://Missing\">m</a> <a href=\"Pic\">p</a></p>");
    // The third argument gives Local a next page. That keeps it out of the "needs next page" entry
    // and makes Contents a page with an incoming link.
    PageRecord local = bookPage("Local", "<p>Here</p>", "Contents");
    local.PictureFile = QStringLiteral(".\\local.gif");
    local.PictureDescription = QStringLiteral("A local picture");
    // Row order matters to the checks: Pic stands before Links, so its spelling of the shared
    // picture becomes the file name in the media table and its reference comes first.
    return {row(contents), row(bookPage("Intro", "<P> </P><BR>")), row(pic), row(links),
            row(local)};
}

// QVERIFY returns from this helper alone, so a failed open marks the test as failed while the
// caller goes on to its next statement. The file is closed when QFile goes out of scope.
void touch(const QString& path) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
}

// Entries with a parent, such as the references below a picture, are left out. Sorting without
// regard to case frees the expected lists from the order in which the scan found things.
QStringList captionsOf(const LinkCheckerClass& checker, int category) {
    QStringList captions;
    for (const ReviewEntry& entry : checker.Entries())
        if (entry.Category == category && entry.Parent < 0) captions << entry.Caption;
    captions.sort(Qt::CaseInsensitive);
    return captions;
}

// Returns the first match at any depth, children included, and compares the caption with letter
// case. The pointer leads into the checker's entries, so use it while that checker exists and
// before it scans again; null means no such entry.
const ReviewEntry* entryOf(const LinkCheckerClass& checker, int category, const QString& caption) {
    for (const ReviewEntry& entry : checker.Entries())
        if (entry.Category == category && entry.Caption == caption) return &entry;
    return nullptr;
}

// TagDecode fills five strings at once; the tests that follow an entry to its page need just the
// first one.
QString tagPage(const QString& tag) {
    QString url, protocol, address, tab, sub;
    LinkCheckerClass::TagDecode(tag, url, protocol, address, tab, sub);
    return url;
}

} // namespace

// Test data columns travel as QVariant, which can hold a PageRecord only after this declaration.
// It has to stand at namespace scope, before missingFields_data adds its column.
Q_DECLARE_METATYPE(PageRecord)

class TestLinkChecker : public QObject {
    Q_OBJECT

private slots:
    // Qt Test finds its functions among the private slots. It calls initTestCase once, then init
    // and cleanup around each test function and each of its data rows; a slot ending in _data
    // supplies the rows for the slot of the same name.
    void initTestCase();
    void init();
    void cleanup();

    void listsMediaReferencesAndFilesNoPageUses();
    void listsMissingFieldsBadLinksAndWebLinks();
    void leavesTheBookLinkTable();
    void bookWithoutFolderListsNoFolderFiles();
    void missingFields_data();
    void missingFields();
    void tagsDecode_data();
    void tagsDecode();
    void treeShowsSectionsInOrderAndChildrenSorted();
    void reviewTabChecksTheCommittedPageAndClicksLeadToPages();

private:
    void openFixture();

    // One folder serves the whole run. Tests share its files, so a file added for one test can
    // change the list of unused media that another expects.
    QTemporaryDir m_folder;
    EditingShell m_shell;
};

void TestLinkChecker::initTestCase() {
    // Expected labels such as "Caption 1" and "Response if correct" are written out in English in
    // the tests, so the English texts have to be loaded before any check runs.
    QVERIFY(LanguageOA::LoadLanguageFile(QStringLiteral(ORVA_SOURCE_DIR) +
                                         QStringLiteral("/OADATA/Language-EnglishUS.txt")));
    QVERIFY(m_folder.isValid());
    // The names cover the cases of the unused list: used under another letter case, used through
    // ".\", unused in several kinds, and not media at all. fresh.gif stays unused until the review
    // tab test puts it on a page. The name with a bar starts like the book's own file but is a
    // separate picture, and must be listed whole.
    for (const char* name : {"book.OVX", "Photo.GIF", "unused.wav", "movie.swf", "notes.txt",
                             "song.mp3", "local.gif", "fresh.gif", "book.OVX|x.gif"})
        touch(m_folder.filePath(QLatin1String(name)));
}

void TestLinkChecker::init() {
    // Book, page and index are globals, so what one test leaves there would reach the next. Book
    // rows count from 1, so index 0 points at none of them.
    TypeDefsModule::ClearBookRecord(gBook);
    TypeDefsModule::ClearPageRecord(gCurrentPage);
    gCurrentPageIndex = 0;
}

void TestLinkChecker::cleanup() {
    TypeDefsModule::ClearBookRecord(gBook);
}

void TestLinkChecker::openFixture() {
    // The rows come from memory; book.OVX on disk holds a single letter. What the checker needs
    // from the path is the folder, as the test with an empty path shows.
    EditingShell::openBook(fixtureRows());
    gBook.Path = m_folder.filePath(QStringLiteral("book.OVX"));
}

void TestLinkChecker::listsMediaReferencesAndFilesNoPageUses() {
    openFixture();
    LinkCheckerClass checker;
    QVERIFY(checker.ScanForLinks());

    // Photo.GIF and photo.gif are one file used twice.
    const auto& media = checker.MediaTable();
    // Three references make two files: Pic and Links share the photo, and Local adds its own
    // picture.
    QCOMPARE(media.size(), 2);
    QCOMPARE(media[0].FileName, QStringLiteral("Photo.GIF"));
    QCOMPARE(media[0].References.size(), 2);
    QCOMPARE(media[0].References[0].PageName, QStringLiteral("Pic"));
    // The sub-tab tells where on the page the picture sits: 2 for Pic, which names it in the
    // picture field, and 1 for Links, which has it in the text.
    QCOMPARE(media[0].References[0].SubTab, 2);
    QCOMPARE(media[0].References[1].PageName, QStringLiteral("Links"));
    QCOMPARE(media[0].References[1].SubTab, 1);
    // A caption keeps the name as the page wrote it, with the leading ".\", although the file is
    // looked up without it.
    QCOMPARE(captionsOf(checker, ReviewPictures), QStringList({".\\local.gif", "Photo.GIF"}));
    // Both names resolve to files in the folder, so neither the other letter case nor the ".\"
    // prefix may turn them into missing media.
    QCOMPARE(captionsOf(checker, ReviewMissingMedia), QStringList());

    // Only media files that no page names, of every kind; the one in use through the
    // book's own folder, text and the book are not.
    QCOMPARE(checker.UnusedMediaFiles(),
             QStringList({"book.OVX|x.gif", "fresh.gif", "movie.swf", "song.mp3", "unused.wav"}));
    const ReviewEntry* unused = entryOf(checker, ReviewOrphanMedia, "unused.wav");
    // The null test comes first so that an entry that is not there fails here and is not read
    // through.
    QVERIFY(unused && unused->Red);
    QCOMPARE(unused->Image, 6);

    // Local has a description and is left out. Links is left out too, although the picture in its
    // text carries none: the entry is about the picture field.
    QCOMPARE(captionsOf(checker, ReviewADAMissing), QStringList({"Pic"}));
}

void TestLinkChecker::listsMissingFieldsBadLinksAndWebLinks() {
    openFixture();
    LinkCheckerClass checker;
    QVERIFY(checker.ScanForLinks());
    // Intro's text is "<P> </P><BR>", which is not an empty string but shows nothing, so it counts
    // as missing. The caption joins the page name and the field label with a bar.
    QCOMPARE(captionsOf(checker, ReviewMissingFields), QStringList({"Intro | Text"}));

    // Intro, Pic and Links have no next page: one entry, which leads to the first of them.
    const QString needsNext = LanguageOA::Text(TextKey::PageNeedsNext);
    // captionsOf sorts, so the first place of this text in the expected list depends on its
    // wording sorting before "Links". The file link is bad because the folder has no a.htm.
    QCOMPARE(captionsOf(checker, ReviewBadLinks),
             QStringList({needsNext, "Links -> file://a.htm", "Links -> jump://Missing"}));
    // One caption stands for three pages, so its tag can hold just one target: Intro, the earliest
    // row of the three.
    QCOMPARE(tagPage(entryOf(checker, ReviewBadLinks, needsNext)->Tag), QStringLiteral("Intro"));
    QCOMPARE(captionsOf(checker, ReviewWebLinks), QStringList({"https://x.org"}));
    QCOMPARE(captionsOf(checker, ReviewLessonLinks), QStringList({"ABC"}));
    // No page links to these two. Contents would be an orphan as well if Local did not name it as
    // its next page.
    QCOMPARE(captionsOf(checker, ReviewOrphans), QStringList({"Links", "Local"}));
    QCOMPARE(captionsOf(checker, ReviewIncoming), QStringList({"Contents", "Intro", "Pic"}));
    QVERIFY(entryOf(checker, ReviewOrphans, "Local")->Red);
}

void TestLinkChecker::leavesTheBookLinkTable() {
    openFixture();
    // With the count at zero first, entries can be in use afterwards only if the scan put them
    // there, not because they were left from opening the book.
    gBook.LinkCount = 0;
    LinkCheckerClass checker;
    QVERIFY(checker.ScanForLinks());
    // Only the first LinkCount entries are in use, so the rest of the vector is kept out of the
    // comparison. The copy has to be taken before BuildLinkTable writes the table anew.
    const QVector<LinkRecord> scanned = gBook.Links.mid(0, gBook.LinkCount);
    QVERIFY(BookManager::BuildLinkTable(gBook, true));
    QCOMPARE(scanned, gBook.Links.mid(0, gBook.LinkCount));
}

void TestLinkChecker::bookWithoutFolderListsNoFolderFiles() {
    openFixture();
    gBook.Path.clear();
    // Whatever folder the program runs in is not the book's.
    const QString before = QDir::currentPath();
    // The current directory now holds unused.wav and the others, so a scan that took an empty path
    // for the current directory would list them and fail the test.
    QDir::setCurrent(m_folder.path());
    LinkCheckerClass checker;
    const bool finished = checker.ScanForLinks();
    // Put back before the first QVERIFY, because a failed check returns at once and would leave
    // the whole process in the media folder.
    QDir::setCurrent(before);
    QVERIFY(finished);
    QVERIFY(checker.UnusedMediaFiles().isEmpty());
    QCOMPARE(captionsOf(checker, ReviewOrphanMedia), QStringList());
    // With no folder to look in, both pictures become missing, though the files exist in the
    // directory the scan ran in.
    QCOMPARE(captionsOf(checker, ReviewMissingMedia), QStringList({".\\local.gif", "Photo.GIF"}));
}

void TestLinkChecker::missingFields_data() {
    QTest::addColumn<PageRecord>("record");
    QTest::addColumn<QStringList>("labels");

    // The arguments of page are name, type, style and text. Counted fields are filled from index
    // 1, so the number in a label is the index of the empty field.
    PageRecord buttons = page("B", "Multiple Choice", "Choose Buttons", "Q");
    // One button is counted but two captions are expected, so the check looks at two buttons at
    // the least. With general feedback, no response label is expected for the single buttons.
    buttons.ButtonCount = 1;
    buttons.Feedback = "General";
    QTest::newRow("Choose Buttons, one button") << buttons << QStringList{"Caption 1", "Caption 2"};

    PageRecord list = page("L", "Multiple Choice", "Choose List", "Q");
    list.DetailCount = 2;
    list.Details[1] = "a";
    list.Cell(1, 1).Text = "ok";
    QTest::newRow("Choose List") << list << QStringList{"Choice 2", "Response 2"};

    // Two buttons and one choice make two cells. Cell(1, 1) is filled, so the cell of choice 1
    // under the second button remains: "1-B".
    PageRecord multi = page("M", "Multiple Choice", "Choose MultiButtons", "Q");
    multi.ButtonCount = 2;
    multi.Buttons[1] = "A";
    multi.Buttons[2] = "B";
    multi.DetailCount = 1;
    multi.Details[1] = "c1";
    multi.Cell(1, 1).Text = "x";
    QTest::newRow("Choose MultiButtons") << multi << QStringList{"Response 1-B"};

    // The paragraph tags alone count as no question. Wrong has a next page but no text, and no
    // label is expected for it, whereas the untouched Right is reported.
    PageRecord radio = page("R", "Multiple Choice", "Radio Buttons", "<P></P>");
    radio.DetailCount = 1;
    radio.Details[1] = "a";
    radio.Wrong.NextPage = "Again";
    QTest::newRow("Radio Buttons") << radio << QStringList{"Question", "Response if correct"};

    // A choice in a set has two responses. The first is filled, which leaves "Response 1-2"; the
    // empty Wrong is not asked for here.
    PageRecord set = page("S", "Multiple Choice", "Check Boxes Set", "Q");
    set.DetailCount = 1;
    set.Details[1] = "c1";
    set.Cell(1, 1).Text = "x";
    QTest::newRow("Check Boxes Set") << set << QStringList{"Response 1-2", "Response if correct"};

    PageRecord slider = page("Sl", "Slider", QString(), "Q");
    slider.SliderCount = 1;
    slider.DivisionCount = 2;
    slider.Divisions[1].Text = "low";
    QTest::newRow("one slider") << slider << QStringList{"Slider caption 1", "Response 2"};

    // The answer has feedback but no text to compare an entry with, so the answer itself is
    // reported and its feedback is not.
    PageRecord answer = page("T", "Text Entry", "Text Short Answer", "Q");
    answer.AnswerCount = 1;
    answer.Answers[1].Feedback.Text = "Yes";
    QTest::newRow("Text Short Answer")
        << answer << QStringList{"Answer 1", "Response if not recognized"};

    // Item 2 and the one category have no text. Right is filled, so of the two closing responses
    // only the wrong one is listed.
    PageRecord order = page("P", "Prioritize", "POrder", "Q");
    order.ItemCount = 2;
    order.Items[1].Text = "a";
    order.CategoryCount = 1;
    order.Right.Text = "Good";
    QTest::newRow("Prioritize") << order
                                << QStringList{"Item 2", "Category 1", "Response if wrong"};

    PageRecord hints = page("H", "Book Page", QString(), "<p>x</p>");
    hints.HintCount = 2;
    hints.Hints[1] = "h";
    QTest::newRow("empty hint") << hints << QStringList{"Hint 2"};

    // From here on, the rows ask when HTML counts as no text: non-breaking spaces, attributes,
    // nested tags, small letters and a closed br must not make a paragraph look filled.
    QTest::newRow("paragraph of a non-breaking space, as the field writes it")
        << page("N", "Book Page", QString(), "<P>&nbsp;</P>") << QStringList{"Text"};
    QTest::newRow("empty paragraph the field centred")
        << page("C", "Book Page", QString(), "<P ALIGN=\"CENTER\">&nbsp;</P>")
        << QStringList{"Text"};
    QTest::newRow("empty division and styled paragraph")
        << page("D", "Book Page", QString(),
                "<DIV>&nbsp;</DIV><P STYLE=\"color: red\"><B>&nbsp;</B></P>")
        << QStringList{"Text"};
    QTest::newRow("lower-case empty paragraph")
        << page("E", "Book Page", QString(), "<p> </p>\r\n<br/>") << QStringList{"Text"};
    // The text is as empty as in the rows above, yet a picture makes up for it, so no label is
    // expected.
    PageRecord picture = page("F", "Book Page", QString(), "<P></P>");
    picture.PictureFile = "a.gif";
    QTest::newRow("picture instead of text") << picture << QStringList{};
    QTest::newRow("topics") << page("C", "Topics") << QStringList{};
    // An unknown type gives one whole sentence in place of labels, built from type and style as
    // "URL/x", so the gap shows up in the review.
    QTest::newRow("unchecked type") << page("U", "URL", "x")
                                    << QStringList{"Pages of type URL/x are not checked for "
                                                   "missing fields."};
}

void TestLinkChecker::missingFields() {
    QFETCH(PageRecord, record);
    QFETCH(QStringList, labels);
    // The lists are compared in order, so a change in the sequence of the field checks fails here
    // as well as a wrong label.
    QCOMPARE(LinkCheckerClass::MissingFields(record), labels);
}

void TestLinkChecker::tagsDecode_data() {
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QStringList>("fields"); // url, protocol, address, tab, sub-tab
    QTest::newRow("page") << LinkCheckerClass::MakeNodeTag("Intro", 4, "2")
                          << QStringList{"Intro", "jump", "Intro", "4", "2"};
    QTest::newRow("web") << LinkCheckerClass::MakeNodeTag("https://x.org", 4, "")
                         << QStringList{"https://x.org", "https", "x.org", "4", ""};
    QTest::newRow("lesson source") << LinkCheckerClass::MakeNodeTag("jump://Links", 4, "")
                                   << QStringList{"jump://Links", "jump", "Links", "4", ""};
    // A section's tag is a bare number. It must decode to an empty URL, so that a click on the
    // section is not taken for a link to a page called "18".
    QTest::newRow("section") << "18" << QStringList{"", "jump", "", "", ""};
}

void TestLinkChecker::tagsDecode() {
    QFETCH(QString, tag);
    QFETCH(QStringList, fields);
    QString url, protocol, address, tab, sub;
    LinkCheckerClass::TagDecode(tag, url, protocol, address, tab, sub);
    QCOMPARE(QStringList({url, protocol, address, tab, sub}), fields);
}

void TestLinkChecker::treeShowsSectionsInOrderAndChildrenSorted() {
    openFixture();
    LinkCheckerClass checker;
    QVERIFY(checker.ScanForLinks());
    QTreeWidget tree;
    checker.FillTree(&tree);
    // Later tests reach sections by their index in this array, such as 3 for the orphans and 10
    // for the web links. Sections with nothing to list keep their place too: missing media is
    // empty in this book.
    const TextKey top[] = {
        TextKey::LinkMissingFields,     TextKey::LinkBadLinks,   TextKey::LinkIncoming,
        TextKey::LinkOrphans,           TextKey::LinkMediaFiles, TextKey::LinkOrphanedMediaFiles,
        TextKey::LinkMissingMediaFiles, TextKey::HotSpots,       TextKey::LinkADAMissing,
        TextKey::LinkLessonLinks,       TextKey::LinkWebLinks,   TextKey::LinkAuthorNotes,
        TextKey::LinkReviewerNotes,     TextKey::LinkToolBars,   TextKey::LinkPageTypes};
    QCOMPARE(tree.topLevelItemCount(), int(std::size(top)));
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        QCOMPARE(tree.topLevelItem(i)->text(0), LanguageOA::Text(top[i]));

    QTreeWidgetItem* orphans = tree.topLevelItem(3);
    QVERIFY(orphans->isExpanded());
    QVERIFY(orphans->font(0).bold());
    // The tree item carries the bare section number, the same kind of tag as the "section" row of
    // tagsDecode.
    QCOMPARE(orphans->data(0, LinkCheckerClass::TagRole).toString(), QStringLiteral("11"));
    QVERIFY(!tree.topLevelItem(2)->font(0).bold());

    QTreeWidgetItem* media = tree.topLevelItem(4);
    QCOMPARE(media->childCount(), 4);
    QTreeWidgetItem* pictures = media->child(0);
    QCOMPARE(pictures->childCount(), 2);
    // Children are sorted by caption, and ".\local.gif" comes before the photo.
    QCOMPARE(pictures->child(1)->text(0), QStringLiteral("Photo.GIF"));
    QCOMPARE(pictures->child(1)->childCount(), 2);
    // The references are sorted by page name here, Links before Pic, while the media table keeps
    // them in page order with Pic first.
    QCOMPARE(tagPage(pictures->child(1)->child(0)->data(0, LinkCheckerClass::TagRole).toString()),
             QStringLiteral("Links"));

    QTreeWidgetItem* incoming = tree.topLevelItem(2);
    QStringList shown;
    for (int i = 0; i < incoming->childCount(); ++i)
        shown << incoming->child(i)->text(0);
    QCOMPARE(shown, QStringList({"Contents", "Intro", "Pic"}));
    QTreeWidgetItem* types = tree.topLevelItem(14);
    QCOMPARE(types->childCount(), 2); // Book Page, Topics
}

void TestLinkChecker::reviewTabChecksTheCommittedPageAndClicksLeadToPages() {
    m_shell.start();
    QVERIFY(m_shell.showMainWindow());
    A_Utils::ShowTree(true);
    openFixture();
    BookManager::RebuildNavigatorTrees(true);
    // A picture just chosen on the page being edited, not stored yet.
    gCurrentPageIndex = BookManager::FindPage(gBook, "Intro");
    // The stored row is parsed into the current page, and the new picture goes into that record
    // alone. Until the page is stored, the row in the book knows nothing of fresh.gif, and
    // gPageChanged tells that there is something to store.
    gCurrentPage = BookManager::ParsePage("Intro", gBook.Page(gCurrentPageIndex).Text);
    gCurrentPage.PictureFile = QStringLiteral("fresh.gif");
    gPageChanged = true;

    UC_Navigator* nav = UC_Navigator::Loaded();
    nav->tabs->setCurrentIndex(3);
    // The tree is filled after the tab change through the event loop, so the test waits for it
    // instead of reading at once.
    QTRY_VERIFY(nav->fReviewTree->topLevelItemCount() > 0);
    QVERIFY(nav->LinkChecker());
    // fresh.gif lies in the folder and is missing from this list only if the page was stored
    // before the scan. The opposite order would report it as unused.
    QVERIFY(!nav->LinkChecker()->UnusedMediaFiles().contains("fresh.gif"));
    QCOMPARE(gBook.Page(gCurrentPageIndex).Text.contains("fresh.gif"), true);

    QTreeWidgetItem* badLinks = nav->fReviewTree->topLevelItem(1);
    QTreeWidgetItem* missing = nullptr;
    // The caption starts with the name of the page that holds the link, so the item is found by
    // its ending.
    for (int i = 0; i < badLinks->childCount(); ++i)
        if (badLinks->child(i)->text(0).endsWith("jump://Missing")) missing = badLinks->child(i);
    QVERIFY(missing);
    // An item below a closed section has no rectangle to click. Expanding and scrolling first
    // bring it into view, and the rectangle is relative to the viewport, which therefore takes the
    // click.
    nav->fReviewTree->expandAll();
    nav->fReviewTree->scrollToItem(missing);
    QTest::mouseClick(nav->fReviewTree->viewport(), Qt::LeftButton, {},
                      nav->fReviewTree->visualItemRect(missing).center());
    // The click leads to the page where the bad link stands, since its target does not exist.
    QCOMPARE(gCurrentPage.Name, QStringLiteral("Links"));

    // A web link (https as http) opens outside the program and shows the page that holds it.
    QList<QUrl> opened;
    // The replacement records the address and starts no browser. It refers to the local list, so
    // the earlier opener is kept and put back before this function ends.
    const WinAPI::UrlOpener before = WinAPI::SetUrlOpener([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    // The click above left Links as the current page. Moving away makes the later check on Links
    // prove that the web link itself brought it back.
    A_Utils::GotoPage(QStringLiteral("Contents"), false);
    QTreeWidgetItem* web = nav->fReviewTree->topLevelItem(10)->child(0);
    QCOMPARE(web->text(0), QStringLiteral("https://x.org"));
    nav->fReviewTree->scrollToItem(web);
    {
        WinAPI::ScriptedBoxes boxes;
        QTest::mouseClick(nav->fReviewTree->viewport(), Qt::LeftButton, {},
                          nav->fReviewTree->visualItemRect(web).center());
    }
    // Restored ahead of the comparisons, because a failing one returns at once and would leave an
    // opener that refers to a list that is gone.
    WinAPI::SetUrlOpener(before);
    QCOMPARE(opened, QList<QUrl>{QUrl(QStringLiteral("https://x.org"))});
    QCOMPARE(gCurrentPage.Name, QStringLiteral("Links"));
    QVERIFY(!gFindHref);

    // A section shows what it lists in the status bar.
    QTreeWidgetItem* orphans = nav->fReviewTree->topLevelItem(3);
    nav->fReviewTree->scrollToItem(orphans);
    QTest::mouseClick(nav->fReviewTree->viewport(), Qt::LeftButton, {},
                      nav->fReviewTree->visualItemRect(orphans).center());
    QCOMPARE(A_GlobalVars::StatusPanel()->text(), LanguageOA::Text(TextKey::LinkOrphansTip));

    // A deleted page empties the tree; the next visit checks again.
    ShellHooks::ClearReviewTree();
    // Clearing drops the checker along with the items, and a null LinkChecker is what this test
    // takes as "not checked".
    QCOMPARE(nav->fReviewTree->topLevelItemCount(), 0);
    QVERIFY(!nav->LinkChecker());
    m_shell.stop();
}

// Supplies main with a QApplication, which the widgets need. The moc file is included because a
// class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestLinkChecker)
#include "tst_linkchecker.moc"
