// The page-type index: which books the "Files:" box names and which the Exclude box leaves
// out, the list of every page with its features, sorting by a column with its count, a
// stop after the book being read, and opening a row in the running program.
#include "CrossBookFixtures.h"
#include "InstalledProgram.h"

#include "checks/PageTypeIndexerForm.h"
#include "foundation/PrefsModule.h"
#include "shell/A_Utils.h"
#include "uitext/LanguageOA.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace TestSupport;

namespace {

// A page with that many tables holding a picture.
PageRecord tablesPage(const QString& name, int tables) {
    // Each table holds exactly one picture, so the number passed in is also the number of IMG
    // tags; the scan test uses this to tell a count from a mere yes or no.
    QString text;
    for (int i = 0; i < tables; ++i)
        text += QStringLiteral("<TABLE><TR><TD><IMG SRC=\"t.gif\"></TD></TR></TABLE>");
    return MakePage(name, QStringLiteral("Book Page"), text);
}

// Folders are dropped and the rest sorted, so a test does not depend on the order in which the
// books were found. Duplicates stay: two books called Alpha.ovx in different folders give two
// entries.
QStringList names(const QStringList& paths) {
    QStringList out;
    for (const QString& path : paths)
        out << QFileInfo(path).fileName();
    out.sort();
    return out;
}

QStringList column(const QTreeWidget* list, int c) {
    QStringList cells;
    for (int r = 0; r < list->topLevelItemCount(); ++r)
        cells << list->topLevelItem(r)->text(c);
    return cells;
}

} // namespace

// Before every test function and every data row, init() writes a fresh set of books and starts the
// program with one of them open. Tests of the window then call open(), fill the list with scan()
// and compare rows, status text and the program's globals; tests of the file search and the
// exclude patterns call PageTypeIndex directly.
class TestPageTypeIndex : public QObject {
    Q_OBJECT

    std::unique_ptr<InstalledProgram> m_installed;
    std::unique_ptr<WinAPI::ScriptedBoxes> m_boxes;
    QString m_folder;
    QString m_open; // "Alpha.ovx", open in the main window

    PageTypeIndexerForm* open() {
        ShellHooks::ShowPageTypeIndex();
        return PageTypeIndexerForm::Loaded();
    }

    // The click returns only when the scan is over, so callers can compare the list right away,
    // and anything meant to happen during a scan has to be set up beforehand. A failed check here
    // leaves only this helper; the calling test runs on.
    void scan(PageTypeIndexerForm* form, const QString& files) {
        form->txtFolderfile->setText(files);
        QTest::mouseClick(form->cmdScan, Qt::LeftButton);
        QVERIFY(!form->IsScanning());
    }

    // Searches the hidden ID column, where a row reads like Beta#Two. Gives null when the ID is
    // absent and also when several rows carry it, so a row listed twice counts as a failure too.
    QTreeWidgetItem* row(PageTypeIndexerForm* form, const QString& id) {
        const QList<QTreeWidgetItem*> found =
            form->ListView1->findItems(id, Qt::MatchExactly, PageTypeIndex::ColumnID);
        return found.size() == 1 ? found.first() : nullptr;
    }

private slots:
    void initTestCase() { PrefsModule::SetKeyringEnabled(false); }

    void init() {
        // State left by the previous test goes first, then the new installation is made, because
        // Books() below takes its folder from it.
        InstalledProgram::ResetState();
        m_installed = std::make_unique<InstalledProgram>();
        m_folder = m_installed->Books() + QStringLiteral("/index");
        m_open = m_folder + QStringLiteral("/Alpha.ovx");
        PageRecord picture = MakePage(QStringLiteral("Picture"));
        picture.PictureFile = QStringLiteral("a.gif");
        // Page 9 and Page 10 are chosen because plain text order would put 10 before 9, both as a
        // name and as a count. Scans list a Contents page as well, so Alpha gives four rows.
        QVERIFY(WriteBook(m_open, QStringLiteral("Alpha"),
                          {tablesPage(QStringLiteral("Page 9"), 9),
                           tablesPage(QStringLiteral("Page 10"), 10), picture}));
        // The subfolder and the capital extension check that books are found further down and in
        // either letter case.
        QVERIFY(WriteBook(m_folder + QStringLiteral("/sub/Beta.OVX"), QStringLiteral("Beta"),
                          {tablesPage(QStringLiteral("Two"), 2)}));
        QVERIFY(WriteBook(m_folder + QStringLiteral("/Backup of Alpha.ovx"), QStringLiteral("Old"),
                          {}));
        QVERIFY(WriteFile(m_folder + QStringLiteral("/notes.txt"), "not a book"));
        m_boxes = std::make_unique<WinAPI::ScriptedBoxes>();
        QVERIFY(m_installed->Start({m_open}));
    }

    void cleanup() {
        // Taken down in the reverse order of init(), so the program ends while its installation
        // still exists.
        m_boxes.reset();
        InstalledProgram::End();
        m_installed.reset();
    }

    // The books column holds bare file names in sorted order, as names() returns them. The last
    // column separates a folder that was searched without result from one that is not there.
    void listsTheBooksTheFilesBoxNames_data() {
        QTest::addColumn<QString>("files");
        QTest::addColumn<QStringList>("books");
        QTest::addColumn<bool>("folderScanned");
        QTest::newRow("folder") << ""
                                << QStringList{"Alpha.ovx", "Alpha.ovx", "Backup of Alpha.ovx",
                                               "Beta.OVX"}
                                << true;
        // A book of the same name further down is not the book named.
        QTest::newRow("one book") << "/Alpha.ovx" << QStringList{"Alpha.ovx"} << true;
        QTest::newRow("a file that is no book") << "/notes.txt" << QStringList() << true;
        // The question mark stands for one character, so the second letter must be an e: Beta.OVX
        // fits, from a subfolder and despite its capitals, while Alpha and Backup do not.
        QTest::newRow("pattern") << "/?e*.ovx" << QStringList{"Beta.OVX"} << true;
        QTest::newRow("nothing") << "/missing" << QStringList() << false;
        QTest::newRow("folder without books") << "/empty" << QStringList() << true;
    }

    void listsTheBooksTheFilesBoxNames() {
        QFETCH(QString, files);
        QFETCH(QStringList, books);
        QFETCH(bool, folderScanned);
        QDir().mkpath(m_folder + QStringLiteral("/empty"));
        QVERIFY(WriteBook(m_folder + QStringLiteral("/sub/x/Alpha.ovx"), "Copy", {}));
        // Starts as the opposite of the expected value, so the comparison fails if ListBookFiles
        // never writes to it.
        bool scanned = !folderScanned;
        QCOMPARE(names(PageTypeIndex::ListBookFiles(m_folder + files, &scanned)), books);
        QCOMPARE(scanned, folderScanned);
    }

    void excludesByFileNameOrBaseName_data() {
        QTest::addColumn<QString>("patterns");
        QTest::addColumn<bool>("excluded");
        QTest::newRow("file name form") << "Backup of *.ovx" << true;
        QTest::newRow("base name form") << "Backup of *" << true;
        // Patterns are parted by semicolons and one match is enough: x* does not fit, the second
        // does once letter case is ignored.
        QTest::newRow("letter case") << "x*;BACKUP OF *" << true;
        QTest::newRow("other book") << "Beta*" << false;
        QTest::newRow("none") << "" << false;
    }

    void excludesByFileNameOrBaseName() {
        QFETCH(QString, patterns);
        QFETCH(bool, excluded);
        QCOMPARE(
            PageTypeIndex::IsExcluded(m_folder + QStringLiteral("/Backup of Alpha.ovx"), patterns),
            excluded);
    }

    void scanListsEveryPageWithItsFeatures() {
        PageTypeIndexerForm* form = open();
        QVERIFY(form && form->isVisible());
        QCOMPARE(form->windowTitle(), QStringLiteral("Page Type Indexer (English US Only)"));
        QCOMPARE(form->txtFolderfile->text(), QDir::homePath());
        QCOMPARE(form->txtIgnoreFiles->text(), QStringLiteral("Backup of *.ovx"));
        QVERIFY(form->cmdScan->isDefault());
        QVERIFY(!form->mnuCopyList->isEnabled());

        QCOMPARE(form->ListView1->headerItem()->text(PageTypeIndex::ColumnTags),
                 QStringLiteral("Tags"));
        // Enter in the Files box scans.
        form->txtFolderfile->setText(m_folder);
        QTest::keyClick(form->txtFolderfile, Qt::Key_Return);
        QCOMPARE(form->StatusPanel->text(), LanguageOA::Text(TextKey::TaskCompleted));
        QTreeWidget* list = form->ListView1;
        QCOMPARE(list->headerItem()->text(PageTypeIndex::ColumnTags), QStringLiteral("Tags"));
        QVERIFY(list->isColumnHidden(PageTypeIndex::ColumnID));
        // The backup is left out by the Exclude box; each book's pages in their order.
        QCOMPARE(column(list, PageTypeIndex::ColumnID),
                 (QStringList{"Alpha#Contents", "Alpha#Page 9", "Alpha#Page 10", "Alpha#Picture",
                              "Beta#Contents", "Beta#Two"}));
        // The comparison above has shown that this ID is listed exactly once, so row() cannot give
        // null here.
        const QTreeWidgetItem* ten = row(form, QStringLiteral("Alpha#Page 10"));
        QCOMPARE(ten->text(PageTypeIndex::ColumnBook), QStringLiteral("Alpha"));
        QCOMPARE(ten->text(PageTypeIndex::ColumnToDo + FeatureTableImg), QStringLiteral("10"));
        // The page has ten IMG tags, yet 1 is expected here where the table column has 10: this
        // column marks presence, not number. A feature the page lacks leaves its cell blank, not
        // 0.
        QCOMPARE(ten->text(PageTypeIndex::ColumnToDo + FeatureIMG), QStringLiteral("1"));
        QCOMPARE(ten->text(PageTypeIndex::ColumnToDo + FeatureImage), QString());
        QCOMPARE(ten->textAlignment(PageTypeIndex::ColumnHR), int(Qt::AlignCenter));

        form->mnuFile->popup(QPoint());
        QVERIFY(form->mnuScanThisBook->isEnabled());
        form->mnuFile->hide();
        form->mnuScanThisBook->trigger();
        QCOMPARE(form->txtFolderfile->text(), m_open);
        QCOMPARE(column(list, PageTypeIndex::ColumnBook).count(QStringLiteral("Alpha")), 4);
        // The new scan replaces the list: six rows before, now only the four of Alpha.
        QCOMPARE(list->topLevelItemCount(), 4);
    }

    void sortsByAColumnAndCountsIt() {
        PageTypeIndexerForm* form = open();
        scan(form, m_folder);
        QHeaderView* header = form->ListView1->header();
        const auto click = [&](int c) {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(c) + 4, 4));
        };
        // Counts sort as numbers, most first; empty counts as none.
        click(PageTypeIndex::ColumnToDo + FeatureTableImg);
        QCOMPARE(column(form->ListView1, PageTypeIndex::ColumnToDo + FeatureTableImg).mid(0, 4),
                 (QStringList{"10", "9", "2", ""}));
        // Counts the pages with an entry, not the tables on them: 10, 9 and 2 make three items,
        // not 21.
        QCOMPARE(form->StatusPanel->text(), QStringLiteral("3  TABLEIMG items"));
        click(PageTypeIndex::ColumnToDo + FeatureImage);
        QCOMPARE(column(form->ListView1, PageTypeIndex::ColumnPage).first(),
                 QStringLiteral("Picture"));
        QCOMPARE(form->StatusPanel->text(), QStringLiteral("1  Image items"));
        // "Book" sorts by book, then page, numbers in names in their order.
        click(PageTypeIndex::ColumnBook);
        QCOMPARE(column(form->ListView1, PageTypeIndex::ColumnPage),
                 (QStringList{"Contents", "Page 9", "Page 10", "Picture", "Contents", "Two"}));
        QCOMPARE(form->StatusPanel->text(), QStringLiteral("6 items"));
    }

    // While books are read, a second click stops the scan after the book being read; a
    // close of the window or of the program is refused and stops it the same way.
    void stopsAfterTheBookBeingRead_data() {
        QTest::addColumn<int>("action");
        QTest::newRow("second click") << 0;
        QTest::newRow("closing the window") << 1;
        QTest::newRow("closing the program") << 2;
    }

    void stopsAfterTheBookBeingRead() {
        QFETCH(int, action);
        PageTypeIndexerForm* form = open();
        QTimer stopper;
        bool closeRefused = false;
        // A timer of 0 ms fires whenever the running scan handles events, so this is called again
        // and again until the status reads 1/3. The total of three takes in the backup, which the
        // Exclude box leaves out of the list.
        QObject::connect(&stopper, &QTimer::timeout, form, [&] {
            if (!form->StatusPanel->text().endsWith(QLatin1String(" 1/3"))) return;
            // Stopped before acting, as the click or close could handle events and bring the timer
            // round again.
            stopper.stop();
            QCOMPARE(form->cmdScan->text(), LanguageOA::Text(TextKey::ButtonCancel));
            QVERIFY(!form->mnuScan->isEnabled());
            if (action == 0) QTest::mouseClick(form->cmdScan, Qt::LeftButton);
            if (action == 1) closeRefused = !form->close();
            if (action == 2) closeRefused = !ORVAAuthorForm::Loaded()->close();
        });
        stopper.start(0);
        scan(form, m_folder);
        QCOMPARE(closeRefused, action != 0);
        QVERIFY(form->isVisible());
        QVERIFY(ORVAAuthorForm::Loaded()->isVisible());
        QCOMPARE(form->StatusPanel->text(), LanguageOA::Text(TextKey::TaskAborted));
        // Alpha was being read at the stop and is still listed in full, with its four pages;
        // nothing of Beta follows.
        QCOMPARE(column(form->ListView1, PageTypeIndex::ColumnBook),
                 QStringList(4, QStringLiteral("Alpha")));
        QCOMPARE(form->cmdScan->text(), QStringLiteral("&Scan books"));
        QVERIFY(form->mnuScan->isEnabled());
        QVERIFY(form->close());
    }

    void aFolderWithoutBooksSaysSo() {
        PageTypeIndexerForm* form = open();
        QDir().mkpath(m_folder + QStringLiteral("/empty"));
        scan(form, m_folder + QStringLiteral("/empty"));
        QCOMPARE(m_boxes->shown().size(), 1);
        QCOMPARE(m_boxes->shown().at(0).text, QStringLiteral("No files found"));
        QCOMPARE(form->ListView1->topLevelItemCount(), 0);
        // Finding nothing still counts as a completed scan, not an aborted one.
        QCOMPARE(form->StatusPanel->text(), LanguageOA::Text(TextKey::TaskCompleted));
    }

    void clickingARowOpensItsPage_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("book");
        QTest::newRow("page of the open book") << "Alpha#Picture"
                                               << "/Alpha.ovx";
        QTest::newRow("page of another book") << "Beta#Two"
                                              << "/sub/Beta.OVX";
    }

    void clickingARowOpensItsPage() {
        QFETCH(QString, id);
        QFETCH(QString, book);
        // A mark that is only in memory. Reading a book from disk replaces it, so its survival
        // shows that the page was opened without a reload, and its loss that Beta was read.
        gBook.Info.Category = QStringLiteral("kept in memory");
        PageTypeIndexerForm* form = open();
        scan(form, m_folder);
        QTreeWidgetItem* item = row(form, id);
        QVERIFY(item);
        // visualItemRect() gives viewport coordinates, hence the click goes to the viewport and
        // not to the list itself.
        const QRect place = form->ListView1->visualItemRect(item);
        QTest::mouseClick(form->ListView1->viewport(), Qt::LeftButton, {}, place.center());
        QCOMPARE(gBook.Path, m_folder + book);
        QCOMPARE(gCurrentPageName, id.section(QLatin1Char('#'), 1));
        // The open book was not read again.
        QCOMPARE(gBook.Info.Category == QStringLiteral("kept in memory"), book == "/Alpha.ovx");
    }

    void keepsItsBoxesInTheSettings() {
        PageTypeIndexerForm* form = open();
        form->txtFolderfile->setText(m_folder);
        form->txtIgnoreFiles->setText(QStringLiteral("old*"));
        QVERIFY(form->close());
        // The closed form is deleted later, through the event loop. Without this call open() could
        // hand back the old form with its texts still in place, and the settings would not be
        // tested.
        FlushDeletes();
        QVERIFY(!PageTypeIndexerForm::Loaded());
        form = open();
        QCOMPARE(form->txtFolderfile->text(), m_folder);
        QCOMPARE(form->txtIgnoreFiles->text(), QStringLiteral("old*"));
    }
};

// Starts a QApplication and runs the private slots. The moc file is included below because the
// class with Q_OBJECT is declared in this source file, not in a header.
QTEST_MAIN(TestPageTypeIndex)
#include "tst_pagetypeindex.moc"
