// The book finder: the folder walk one folder a tick, depth first; the name and title
// tests; the backup filter in each interface language; Stop; the description of a found
// book; and opening it from the File menu's dialog in the running program.
#include "CrossBookFixtures.h"
#include "InstalledProgram.h"

#include "checks/BookFinderForm.h"
#include "foundation/PrefsModule.h"
#include "shell/A_Utils.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include "richtext/PrettyText.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace TestSupport;

namespace {

// Cuts each entry of List1 down to its file name and keeps the order shown, so a test that
// compares without sorting also pins the list's order.
QStringList listed(const BookFinderForm* finder) {
    QStringList names;
    for (int i = 0; i < finder->List1->count(); ++i)
        names << QFileInfo(finder->List1->item(i)->text()).fileName();
    return names;
}

// The folder's entries by name, so that the walk's order can be told.
QFileInfoList sortedListing(const QString& folder) {
    // QDir::Name is what makes the order predictable: A, then B, then c;d. Leaving out "." and
    // ".." matters because the walk would otherwise be handed a folder and its parent as entries
    // to go into.
    return QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// Each test, and each row of a data-driven one, gets a newly written program folder and a running
// program with c.OVX open. Most tests build their own BookFinderForm; the last one goes through
// the running program's dialog.
class TestBookFinder : public QObject {
    Q_OBJECT

    std::unique_ptr<InstalledProgram> m_installed;
    // Stands in for message boxes while a test runs, so that none waits for a user.
    std::unique_ptr<WinAPI::ScriptedBoxes> m_boxes;
    // Counted by the handler that init installs, so it covers the test itself and not the
    // program's start.
    int m_boxesShown = 0;
    // The searched folder that init fills with six .ovx files and one text file; tests that need
    // another layout make their own folder beside it.
    QString m_folder;

    // Types the boxes, presses Find and waits for the walk to end.
    void find(BookFinderForm* finder, const QString& name, const QString& folder,
              bool excludeBackups = false) {
        // A check that fails in this helper returns from the helper only, and the calling test
        // carries on with its own checks.
        finder->fName->setText(name);
        finder->fDir->setText(folder);
        finder->CheckExcludeBackups->setChecked(excludeBackups);
        QTest::mouseClick(finder->cmdScan, Qt::LeftButton);
        // The button already reads Stop when the click returns, which shows that the click only
        // starts the walk and leaves the work to later ticks.
        QCOMPARE(finder->cmdScan->text(), LanguageOA::Text(TextKey::ButtonStop));
        // The waiting macro runs the event loop, without which the timer could not tick and the
        // walk would not advance.
        QTRY_COMPARE_WITH_TIMEOUT(finder->StatusPanel->text(), LanguageOA::Text(TextKey::WaitDone),
                                  10000);
        QCOMPARE(finder->cmdScan->text(), LanguageOA::Text(TextKey::ButtonFind));
        // A timer still running here would go on ticking after the walk has reported its end.
        QVERIFY(!finder->Timer1->isActive());
    }

private slots:
    // Runs once, ahead of the first init, so the setting holds before any program is started.
    void initTestCase() { PrefsModule::SetKeyringEnabled(false); }

    // Every file here is bait for one rule of the search: a match by name, by title, in a
    // subfolder, by an extension in capitals, or no match at all.
    void init() {
        InstalledProgram::ResetState();
        m_installed = std::make_unique<InstalledProgram>();
        m_folder = m_installed->Books() + QStringLiteral("/finder");
        QVERIFY(
            WriteBook(m_folder + QStringLiteral("/Heron notes.ovx"), QStringLiteral("Birds"), {}));
        // Matches "heron" only through its title, in other letters, and only if the walk goes into
        // subfolders.
        QVERIFY(
            WriteBook(m_folder + QStringLiteral("/deep/b.ovx"), QStringLiteral("The HERON"), {}));
        QVERIFY(WriteBook(m_folder + QStringLiteral("/c.OVX"), QStringLiteral("Ducks"), {}));
        // This and the next book are a pair: if # stood for any digit, a search for "Lesson #2"
        // would find "Lesson 52" too.
        QVERIFY(
            WriteBook(m_folder + QStringLiteral("/Lesson 52.ovx"), QStringLiteral("Fifty"), {}));
        QVERIFY(WriteBook(m_folder + QStringLiteral("/Lesson #2.ovx"), QStringLiteral("Two"), {}));
        QVERIFY(WriteFile(m_folder + QStringLiteral("/bad.ovx"), "not a book at all"));
        // Its name contains "heron" but its extension is not a book's, so it must not turn up in
        // any result.
        QVERIFY(WriteFile(m_folder + QStringLiteral("/heron.txt"), "no book"));
        QVERIFY(m_installed->Start({m_folder + QStringLiteral("/c.OVX")}));
        m_boxesShown = 0;
        // Answers each box with its own default and counts it, so a test can require that the
        // search stayed silent.
        m_boxes = std::make_unique<WinAPI::ScriptedBoxes>([this](const WinAPI::BoxRequest& box) {
            ++m_boxesShown;
            return box.defaultAnswer;
        });
    }

    // The program is ended while its folder object still exists; the folder object goes last.
    void cleanup() {
        m_boxes.reset();
        InstalledProgram::End();
        m_installed.reset();
    }

    void walksOneFolderATickDepthFirst() {
        const QString root = m_installed->Books() + QStringLiteral("/tree");
        // The semicolon in "c;d" is deliberate: a walk that kept its waiting folders in one text
        // split at semicolons would break this name in two.
        for (const char* book : {"/A/A1/a1.ovx", "/B/B1/b1.ovx", "/c;d/cd.ovx"})
            QVERIFY(WriteBook(root + QLatin1String(book), QStringLiteral("T"), {}));
        // A link back up the tree is not followed.
        QVERIFY(QFile::link(root, root + QStringLiteral("/B/up")));
        BookFinderForm finder;
        QStringList walked;
        // Replaces the form's folder listing to record each folder as it is read and to hand back
        // the entries in a fixed order.
        finder.ListFolder = [&walked, &root](const QString& folder) {
            walked << QDir(root).relativeFilePath(folder);
            return sortedListing(folder);
        };
        find(&finder, QString(), root);
        // The root yields A, B and c;d, and the one added last is taken first: c;d, then B with
        // its B1, then A with its A1. Following the link would have added an entry below B/up.
        QCOMPARE(walked, (QStringList{".", "c;d", "B", "B/B1", "A", "A/A1"}));
        // The list reads a1, b1, cd although the walk reached cd.ovx first, so its order is not
        // the order of finding.
        QCOMPARE(listed(&finder), (QStringList{"a1.ovx", "b1.ovx", "cd.ovx"}));
    }

    void findsByNameOrTitle_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("books");
        // An empty name matches all six .ovx files, even bad.ovx, which has no title to read;
        // heron.txt stays out.
        QTest::newRow("every book")
            << "" << QStringList{"b.ovx",           "bad.ovx",       "c.OVX",
                                 "Heron notes.ovx", "Lesson #2.ovx", "Lesson 52.ovx"};
        // b.ovx comes in through its title "The HERON", the other through its file name.
        QTest::newRow("by name or title, any case")
            << "heron" << QStringList{"b.ovx", "Heron notes.ovx"};
        QTest::newRow("no wildcards in the name") << "Lesson #2" << QStringList{"Lesson #2.ovx"};
        // Part of a title is enough: "duck" finds c.OVX, titled "Ducks".
        QTest::newRow("title only") << "duck" << QStringList{"c.OVX"};
        QTest::newRow("nothing") << "zebra" << QStringList();
    }

    void findsByNameOrTitle() {
        QFETCH(QString, name);
        QFETCH(QStringList, books);
        BookFinderForm finder;
        // Typed without a trailing separator.
        find(&finder, name, m_folder);
        QStringList found = listed(&finder);
        // Both sides are sorted the same way because only the set of books matters here, not their
        // order.
        found.sort(Qt::CaseInsensitive);
        books.sort(Qt::CaseInsensitive);
        QCOMPARE(found, books);
        // The file that is no book told nothing.
        QCOMPARE(m_boxesShown, 0);
    }

    void aBookWithDamagedPagesStillMatchesByTitle() {
        const QString path = m_folder + QStringLiteral("/damaged.ovx");
        QVERIFY(WriteBook(path, QStringLiteral("Egrets"), {MakePage(QStringLiteral("P"))}));
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        // Appended after a whole book, this page is never closed and holds control characters. The
        // title stands before it, so a match by title must not depend on reading all pages.
        file.write("<PAGE TYPE=\"Book Page\" ID=\"broken\"><TEXT>\r\n\x01\x02garbage\r\n");
        file.close();
        BookFinderForm finder;
        find(&finder, QStringLiteral("egret"), m_folder);
        QCOMPARE(listed(&finder), QStringList{"damaged.ovx"});
    }

    void leavesOutBackupsInEveryLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("EnglishUS") << "EnglishUS";
        QTest::newRow("Nederlands") << "Nederlands";
    }

    void leavesOutBackupsInEveryLanguage() {
        QFETCH(QString, language);
        LanguageModule::SetLanguage(language);
        const QString folder = m_installed->Books() + QStringLiteral("/backups");
        BookRecord birds;
        // Only the path is set, as the backup names are asked for before any file exists.
        birds.Path = folder + QStringLiteral("/Birds.ovx");
        // The names the program saves its backups under, in this language.
        const QString rolling = BookManager::RollingBackupName(birds);
        const QString dated =
            BookManager::DatedBackupName(birds, QDateTime(QDate(2024, 5, 1), QTime(10, 11)));
        // Equal names would make the second backup overwrite the first, and the count of 3 below
        // could not be reached.
        QVERIFY(rolling != dated);
        QVERIFY(WriteBook(birds.Path, QStringLiteral("Birds"), {}));
        QVERIFY(WriteBook(folder + QLatin1Char('/') + rolling, QStringLiteral("Birds"), {}));
        QVERIFY(WriteBook(folder + QLatin1Char('/') + dated, QStringLiteral("Birds"), {}));
        // The test for a backup name must ignore case, so the name in capitals still counts.
        QVERIFY(BookFinderForm::IsBackupName(rolling.toUpper()));
        QVERIFY(!BookFinderForm::IsBackupName(QStringLiteral("Birds.ovx")));

        BookFinderForm finder;
        QCOMPARE(finder.windowTitle(), LanguageOA::Text(TextKey::BookFinderCaption));
        // All three files carry the title "Birds", so only the backup filter can bring the result
        // down to one.
        find(&finder, QStringLiteral("birds"), folder, true);
        QCOMPARE(listed(&finder), QStringList{"Birds.ovx"});
        find(&finder, QStringLiteral("birds"), folder, false);
        QCOMPARE(listed(&finder).size(), 3);
        // The language is shared by the whole program, so it is put back to English.
        LanguageModule::SetLanguage(QStringLiteral("EnglishUS"));
    }

    void stopEndsTheWalkAtTheNextTick() {
        QString deep = m_installed->Books() + QStringLiteral("/deep");
        // Twelve nested levels below the starting folder make 13 folders to walk, with the only
        // book in the last.
        for (int level = 0; level < 12; ++level)
            deep += QStringLiteral("/level%1").arg(level);
        QVERIFY(WriteBook(deep + QStringLiteral("/bottom.ovx"), QStringLiteral("Bottom"), {}));
        BookFinderForm finder;
        QStringList walked;
        finder.ListFolder = [&walked](const QString& folder) {
            walked << folder;
            return sortedListing(folder);
        };
        finder.fDir->setText(m_installed->Books() + QStringLiteral("/deep"));
        QTest::mouseClick(finder.cmdScan, Qt::LeftButton);
        // Waits until at least two folders are read, so that the second click lands in the middle
        // of the walk.
        QTRY_VERIFY(walked.size() >= 2);
        QTest::mouseClick(finder.cmdScan, Qt::LeftButton);
        // Taken straight after the click; the count must be the same once the walk has reported
        // its end, so the closing tick reads no further folder.
        const int walkedAtStop = int(walked.size());
        QTRY_COMPARE(finder.StatusPanel->text(), LanguageOA::Text(TextKey::WaitDone));
        QCOMPARE(walked.size(), walkedAtStop);
        QVERIFY(walkedAtStop < 13);
        // The book lies in the 13th folder, which a stopped walk never reached.
        QVERIFY(finder.List1->count() == 0);
        QCOMPARE(finder.cmdScan->text(), LanguageOA::Text(TextKey::ButtonFind));
    }

    // Through the File menu: the dialog is modal over the main window; a found book's
    // description shows its texts as text; Open closes the dialog and opens the book.
    void opensTheChosenBookFromTheFileMenu() {
        BookInfoRecord info;
        info.Authors = {{QStringLiteral("Ann <A>"), QStringLiteral("Dr"),
                         QStringLiteral("Elm & Oak"), QString(), QString(), QString()}};
        info.Copyrights = QStringLiteral("(c) 2024 <Me> & Co");
        info.Description = QStringLiteral("<B>Bold</B> words <A HREF=\"jump://Inside\">in</A>");
        const QString chosen = m_folder + QStringLiteral("/pick/Pick me.ovx");
        QVERIFY(WriteBook(chosen, QStringLiteral("Birds & <More>"),
                          {MakePage(QStringLiteral("Inside"))}, info));
        bool ran = false;
        // ShowBookFinder below blocks in the modal dialog, so the steps are queued first and run
        // from the dialog's own event loop.
        QTimer::singleShot(0, this, [&] {
            BookFinderForm* finder = BookFinderForm::Loaded();
            // A failed check leaves the lambda at once. This guard then closes a dialog still
            // open, as ShowBookFinder would otherwise not return and the test would hang.
            struct CloseAnyway {
                BookFinderForm* finder;
                ~CloseAnyway() {
                    if (finder && finder->isVisible()) finder->reject();
                }
            } closer{finder};
            QVERIFY(finder && finder->isModal());
            // With no folder remembered yet, the search starts from the home folder.
            QCOMPARE(finder->fDir->text(), QDir::homePath());
            QVERIFY(!finder->cmdOpen->isEnabled());
            find(finder, QStringLiteral("pick"), m_folder);
            QCOMPARE(listed(finder), QStringList{"Pick me.ovx"});
            finder->List1->setCurrentRow(0);
            const QString shown = finder->desc->PlainText();
            QVERIFY2(shown.contains(QStringLiteral("Birds & <More>")), qPrintable(shown));
            QVERIFY(shown.contains(QStringLiteral("Ann <A>, Dr, Elm & Oak")));
            QVERIFY(shown.contains(QStringLiteral("(c) 2024 <Me> & Co")));
            // The tags of the description take effect and vanish from the plain text, unlike the
            // angle brackets in the title.
            QVERIFY(shown.contains(QStringLiteral("Bold words")));
            QVERIFY(finder->desc->ReadOnly());
            // In the HTML the title's & and < must be escaped, or "<More>" would be taken for a
            // tag and disappear.
            QVERIFY(finder->desc->HTML().contains(QLatin1String("Birds &amp; &lt;More&gt;<BR />")));
            // A link of the found book is not followed in the open one.
            bool cancel = false;
            emit finder->desc->LinkClick(QStringLiteral("jump://Inside"), cancel);
            QVERIFY(cancel);
            QVERIFY(finder->cmdOpen->isEnabled());
            QTest::mouseClick(finder->cmdOpen, Qt::LeftButton);
            ran = true;
        });
        ShellHooks::ShowBookFinder();
        // Stays false when a check in the lambda failed early, so such a run cannot pass by
        // accident.
        QVERIFY(ran);
        // Waits, since the form may be deleted only after the event loop has run again.
        QTRY_VERIFY(!BookFinderForm::Loaded());
        // The program was started with c.OVX, so this path proves that the book was exchanged.
        QCOMPARE(gBook.Path, chosen);
        QCOMPARE(gCurrentPageName, QStringLiteral("Contents"));
        // What is remembered is the folder searched, not the subfolder "pick" where the book was
        // found.
        QCOMPARE(WinAPI::ReadIni(m_installed->Ini(), QStringLiteral("FIND"), QStringLiteral("PATH"),
                                 QString()),
                 m_folder);
    }
};

// Supplies main with a QApplication; the .moc include is needed because a Q_OBJECT class is
// defined in a .cpp file.
QTEST_MAIN(TestBookFinder)
#include "tst_bookfinder.moc"
