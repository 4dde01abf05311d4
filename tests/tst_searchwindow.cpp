// The cross-book search window as an author uses it in the running program: opened from
// the File menu's hook, searching a folder of books, the result page in its web view, a
// clicked row opening its page, closing while a search runs, and saving the result.
#include "CrossBookFixtures.h"
#include "FileSizeLimit.h"
#include "InstalledProgram.h"

#include "checks/SearchOVXForm.h"
#include "checks/SearchResultsView.h"
#include "foundation/PrefsModule.h"
#include "shell/A_Utils.h"
#include "shell/WebSchemes.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QtTest>

#include <unistd.h>

using namespace TestSupport;

namespace {

// The text the page shows, as the view renders it.
QString shownText(QWebEnginePage* page) {
    // toPlainText returns at once and hands over the text later, through the event loop, so the
    // function has to wait for the callback.
    QString text;
    bool done = false;
    page->toPlainText([&](const QString& t) {
        text = t;
        done = true;
    });
    // qWait runs the event loop, without which the callback could not arrive. The wait ends after
    // 200 turns of 50 ms, ten seconds; the text is then still empty and a caller's check for some
    // words fails.
    for (int i = 0; i < 200 && !done; ++i)
        QTest::qWait(50);
    return text;
}

// The page's markup as the view holds it.
QString shownMarkup(QWebEnginePage* page) {
    QString html;
    bool done = false;
    page->toHtml([&](const QString& h) {
        html = h;
        done = true;
    });
    // The same wait of at most ten seconds as in shownText.
    for (int i = 0; i < 200 && !done; ++i)
        QTest::qWait(50);
    return html;
}

// Every key other than "aborted" gives the completed text, so a misspelt key does not fail here.
QString status(const QString& key) {
    return LanguageOA::Text(key == QLatin1String("aborted") ? TextKey::TaskAborted
                                                            : TextKey::TaskCompleted);
}

} // namespace

// Each test runs against a freshly set up program with two books: init writes them and starts the
// program with the first one open, cleanup ends it. Most tests then go through open() and search()
// and compare the window's panels, its result rows and the text of its web page. gBook and
// gCurrentPageName tell what the main window holds.
class TestSearchWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<InstalledProgram> m_installed;
    // Answers message boxes from a queue, so that a test does not stop at a box waiting for a
    // person.
    std::unique_ptr<WinAPI::ScriptedBoxes> m_boxes;
    // Does the same for file dialogs and keeps each request, so a test can check the title, folder
    // and file name proposed.
    std::unique_ptr<A_Utils::ScriptedFileDialogs> m_dialogs;
    QString m_folder; // the books searched
    QString m_open;   // the book open in the main window
    QString m_other;  // a book in a folder whose name holds "#", blanks and "é"

    // Goes through the shell's hook instead of building the window, so a second call gives back
    // the window that is already there.
    SearchOVXForm* open() {
        ShellHooks::ShowOVXSearch();
        return SearchOVXForm::Loaded();
    }

    // Fills the boxes as the author types them and presses Search; waits for the page.
    void search(SearchOVXForm* form, const QString& text, int style = 0, int mode = 0,
                bool byEnter = false) {
        // The window starts with a location already filled in, and keyClicks adds to what is
        // there, so the box is emptied first.
        form->txtLocation->clear();
        QTest::keyClicks(form->txtLocation, m_folder);
        form->txtFileContainsInclude->clear();
        // Letters no key of the test's keyboard has come as the text a key press gives.
        for (QChar c : text) {
            // keyClick takes a char, which can hold "s" but not "ß"; such a letter is sent as the
            // text of an unknown key.
            if (c.unicode() < 0x80)
                QTest::keyClick(form->txtFileContainsInclude, char(c.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, form->txtFileContainsInclude, Qt::Key_unknown,
                                    QString(c), Qt::NoModifier);
        }
        form->comboReportStyle->setCurrentIndex(style);
        form->comboListMode->setCurrentIndex(mode);
        // Return in the text box has to start the search as the button does, since cmdSearch is
        // the default button.
        if (byEnter)
            QTest::keyClick(form->txtFileContainsInclude, Qt::Key_Return);
        else
            QTest::mouseClick(form->cmdSearch, Qt::LeftButton);
        // The search runs inside the key press or click and is over when that returns. A test that
        // wants to act during the search therefore queues a timer before calling this method.
        QVERIFY(!form->IsRunning());
        // The web view loads the result after the search has ended, so the page is polled until
        // its closing line with "matches:" can be read. A failure here leaves this helper, not the
        // test that called it.
        QTRY_VERIFY_WITH_TIMEOUT(
            shownText(form->WebBrowser1->page()).contains(QLatin1String("matches:")), 15000);
    }

    // The row (from 1) of the result that shows that book's page.
    static int rowOf(const SearchOVXForm* form, const QString& book, const QString& page) {
        // The book is matched by the end of its path, so "/Open.ovx" is enough. Rows count from 1,
        // as PageLinkURL takes them, which leaves 0 free for not found.
        const QVector<SearchResultRecord>& rows = form->Results().Rows();
        for (int i = 0; i < rows.size(); ++i)
            if (rows.at(i).BookPath.endsWith(book) && rows.at(i).PageName == page) return i + 1;
        return 0;
    }

private slots:
    // Set once, before the first start of the program, so that no test depends on a desktop
    // keyring.
    void initTestCase() { PrefsModule::SetKeyringEnabled(false); }

    // The order matters: the books and preferences must be on disk, and the scripted boxes and
    // dialogs in place, before Start runs the program.
    void init() {
        InstalledProgram::ResetState();
        m_installed = std::make_unique<InstalledProgram>();
        m_folder = m_installed->Books() + QStringLiteral("/lessons");
        m_open = m_folder + QStringLiteral("/Open.ovx");
        // The book lies one folder below the one searched, so finding it also shows that
        // subfolders are read. In an address "#" would begin a fragment, which makes this path a
        // hard case for the row links.
        m_other = m_folder + QStringLiteral("/Lessons #2 caf\u00e9/Birds book.ovx");
        PageRecord heron = MakePage(QStringLiteral("Heron"), QStringLiteral("Book Page"),
                                    QStringLiteral("<P>The heron fishes in the river.</P>"));
        // "€" and "ő" do not both fit the usual Western single-byte code page;
        // savesTheResultAsUtf8AndOpensIt looks for them in the saved file.
        heron.Notes = QStringLiteral("Costs \u20ac5 in Gy\u0151r");
        QVERIFY(WriteBook(m_open, QStringLiteral("Open book"),
                          {heron, MakePage(QStringLiteral("Page 2"))}));
        PageRecord swan = MakePage(QStringLiteral("Swan #1"), QStringLiteral("Book Page"),
                                   QStringLiteral("<P>A swan on the river.</P>"));
        // The first script is real markup and would change the page title if it ran. The second is
        // written with references and has to be readable as text in the result.
        swan.Notes = QStringLiteral("<script>document.title='ran'</script>Swan note "
                                    "&lt;script&gt;alert(1)&lt;/script&gt;");
        // The title holds markup too, so that an unescaped title would show in italics instead of
        // with its tags.
        QVERIFY(WriteBook(m_other, QStringLiteral("Birds & <i>more</i>"), {swan}));
        QVERIFY(m_installed->WritePrefs(m_open, m_other));
        m_boxes = std::make_unique<WinAPI::ScriptedBoxes>();
        m_dialogs = std::make_unique<A_Utils::ScriptedFileDialogs>();
        QVERIFY(m_installed->Start({m_open}));
        // Later checks that the main window was left alone compare with this path.
        QCOMPARE(gBook.Path, m_open);
    }

    // The program is ended while its installed files still exist, and those go last. The address
    // opener is taken away because the save tests install one that refers to their local list.
    void cleanup() {
        m_dialogs.reset();
        m_boxes.reset();
        InstalledProgram::End();
        m_installed.reset();
        WinAPI::SetUrlOpener({});
    }

    void opensFromTheFileMenuWithItsCaptionsAndSettings() {
        SearchOVXForm* form = open();
        QVERIFY(form && form->isVisible());
        QVERIFY(!form->isModal());
        // The second call must not make a second window.
        QCOMPARE(open(), form); // one window
        QCOMPARE(form->windowTitle(), QStringLiteral("Search OVXs (English US Only)"));
        QCOMPARE(form->txtFileInclude->text(), QStringLiteral("*.ovx"));
        // With no saved location the box proposes the home folder, with a slash at its end.
        QCOMPARE(form->txtLocation->text(), QDir::homePath() + QLatin1Char('/'));
        QCOMPARE(form->comboReportStyle->count(), 7);
        QCOMPARE(form->comboListMode->itemText(1), QStringLiteral("Mixed lessons"));
        QVERIFY(form->cmdSearch->isDefault());
        QVERIFY(form->cmdCancel->isHidden());
        QCOMPARE(form->mnuSave->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));

        // Its design captions stay in every language.
        LanguageModule::SetLanguage(QStringLiteral("Nederlands"));
        QCOMPARE(form->windowTitle(), QStringLiteral("Search OVXs (English US Only)"));
        QCOMPARE(form->cmdSearch->text(), QStringLiteral("&Search"));
        // The language is shared by the whole program, so it is set back before the test goes on.
        LanguageModule::SetLanguage(QStringLiteral("EnglishUS"));

        // Values that differ from the starting ones, so that the new window below can only show
        // them if they were saved and read back.
        form->txtLocation->setText(m_folder);
        form->txtFileContainsInclude->setText(QStringLiteral("heron"));
        form->comboReportStyle->setCurrentIndex(3);
        form->comboListMode->setCurrentIndex(1);
        QVERIFY(form->close());
        // The closed window is deleted later and not inside close(), so the pending deletes are
        // run before Loaded() is asked.
        FlushDeletes();
        QVERIFY(!SearchOVXForm::Loaded());
        // Reads the file itself and not the window. A key that is not there gives an empty string,
        // which the comparisons below would catch.
        const auto ini = [this](const char* key) {
            return WinAPI::ReadIni(m_installed->Ini(), QStringLiteral("SearchOVX"),
                                   QLatin1String(key), QString());
        };
        QCOMPARE(ini("LOCATION"), m_folder);
        QCOMPARE(ini("INCLUDE"), QStringLiteral("heron"));
        // The two lists are saved as indexes, not as their captions: the report style under
        // REPORT, the list mode under LESSONGROUP.
        QCOMPARE(ini("REPORT"), QStringLiteral("3"));
        QCOMPARE(ini("LESSONGROUP"), QStringLiteral("1"));
        QVERIFY(!ini("WINDOW").isEmpty());
        form = open();
        QCOMPARE(form->txtLocation->text(), m_folder);
        QCOMPARE(form->comboReportStyle->currentIndex(), 3);
        QCOMPARE(form->comboListMode->currentIndex(), 1);
    }

    void searchShowsResultPageAndProgress() {
        SearchOVXForm* form = open();
        // Typed in capitals although both books write "river", and started with Return. One page
        // in each book matches, hence 2 books and 2 matches.
        search(form, QStringLiteral("RIVER"), 0, 0, true);
        QCOMPARE(form->Panel(QStringLiteral("status"))->text(), status("completed"));
        QCOMPARE(form->Panel(QStringLiteral("folder"))->text(), QString());
        // The counts stand as the search ended, the last book's rows with them.
        QCOMPARE(form->Panel(QStringLiteral("book"))->text(), QStringLiteral("2 books"));
        QCOMPARE(form->Panel(QStringLiteral("page"))->text(), QStringLiteral("2 matches"));
        QVERIFY(form->cmdCancel->isHidden());
        QVERIFY(form->cmdSearch->isVisible());
        // The closing line is part of the body itself, so a saved result carries the counts and
        // the outcome as well.
        QVERIFY(form->BodyHTML().endsWith(QStringLiteral("<p>2 books with 2 matches: ") +
                                          status("completed") + QStringLiteral("</p></div>")));
        const QString shown = shownText(form->WebBrowser1->page());
        QVERIFY(shown.startsWith(QStringLiteral("Search results:")));
        QVERIFY(shown.contains(QStringLiteral("Search All Fields")));
        // The word found is shown in capitals, while the text around it stays as the book has it.
        QVERIFY(shown.contains(QStringLiteral("The heron fishes in the RIVER.")));
        // The open book was never read into the main window again.
        QCOMPARE(gBook.Path, m_open);
    }

    // Book text reaches the page as text only: a note's script shows as its source and
    // nothing runs; a click on a row's link is decided on by the window, which opens it.
    void resultPageShowsBookTextAsTextAndFollowsAClickedRow() {
        SearchOVXForm* form = open();
        search(form, QStringLiteral("swan note"), 1);
        QWebEnginePage* page = form->WebBrowser1->page();
        const QString shown = shownText(page);
        // The note is shown with its references resolved, so the second script reads as its
        // source; the word searched for stands in capitals.
        QVERIFY2(shown.contains(QStringLiteral("SWAN NOTE <script>alert(1)</script>")),
                 qPrintable(shown));
        QVERIFY(shown.contains(QStringLiteral("Birds & <i>more</i>")));
        // The title would be "ran" if the first script of the note had been executed.
        QCOMPARE(page->title(), QStringLiteral("Search results"));
        // Text that merely shows a script appears in the markup as "&lt;script", so this search
        // would hit a real script element but not the shown source.
        QVERIFY(!shownMarkup(page).contains(QLatin1String("<script"), Qt::CaseInsensitive));

        // Even with scripts allowed the page runs nothing of the book. A click on the row's
        // link (made here by a script of the test's own, as this screen takes no input)
        // goes to the window's decision, which opens the page.
        page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
        page->triggerAction(QWebEnginePage::Reload);
        QTRY_VERIFY_WITH_TIMEOUT(shownText(page).contains(QLatin1String("matches:")), 10000);
        QCOMPARE(page->title(), QStringLiteral("Search results"));
        // The script runs in a world separate from the page's own scripts but on the same
        // document, so it can click the first link.
        page->runJavaScript(QStringLiteral("document.links[0].click();"),
                            QWebEngineScript::ApplicationWorld);
        // The click reaches the window through the web engine some time later, so the change of
        // book is waited for.
        QTRY_COMPARE_WITH_TIMEOUT(gBook.Path, m_other, 10000);
        QCOMPARE(gCurrentPageName, QStringLiteral("Swan #1"));
        // The result page itself stays.
        QVERIFY(shownText(page).contains(QLatin1String("matches:")));
    }

    // A word is found however the book writes it (the letter itself, a named or a numeric
    // reference) and in whatever letter case it is typed, as each language folds its case:
    // "ß" is "SS", final sigma is sigma. A word that differs in a letter is not found.
    void findsEveryWordAsWritten_data() {
        // The first three columns are one word in three spellings, "other" is a near miss, and
        // "typed" is what goes into the search box.
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("numeric");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("typed");
        // Makes three rows for a language, such as "German upper", "German lower" and "German
        // mixed". The list of typed forms therefore needs three entries in that order.
        const auto words = [](const char* language, const QString& plain, const QString& named,
                              const QString& numeric, const QString& other,
                              const QStringList& typed) {
            const char* cases[] = {"upper", "lower", "mixed"};
            for (int i = 0; i < 3; ++i)
                QTest::addRow("%s %s", language, cases[i])
                    << plain << named << numeric << other << typed.at(i);
        };
        // "STRASSE" has seven letters and "Straße" six, so comparing letter by letter would not
        // do. "Strafe" differs in one letter and must stay out.
        words(
            "German", QStringLiteral("Stra\u00dfe"), QStringLiteral("Stra&szlig;e"),
            QStringLiteral("Stra&#223;e"), QStringLiteral("Strafe"),
            {QStringLiteral("STRASSE"), QStringLiteral("stra\u00dfe"), QStringLiteral("sTRAsSE")});
        // The reference in capitals, &SZLIG;, has to be read as "ß" too. "Grosse" stays out
        // because "o" is not "ö".
        words("German umlaut", QStringLiteral("Gr\u00f6\u00dfe"),
              QStringLiteral("Gr&ouml;&SZLIG;e"), QStringLiteral("Gr&#246;&#xDF;e"),
              QStringLiteral("Grosse"),
              {QStringLiteral("GR\u00d6SSE"), QStringLiteral("gr\u00f6\u00dfe"),
               QStringLiteral("Gr\u00d6\u00dfE")});
        // "œ" is not "oe" and "é" is not "e": folding the case must not strip accents or split
        // joined letters.
        words("French", QStringLiteral("\u0153uvre caf\u00e9"),
              QStringLiteral("&oelig;uvre caf&eacute;"), QStringLiteral("&#339;uvre caf&#xe9;"),
              QStringLiteral("oeuvre cafe"),
              {QStringLiteral("\u0152UVRE CAF\u00c9"), QStringLiteral("\u0153uvre caf\u00e9"),
               QStringLiteral("\u0152uvre Caf\u00e9")});
        // The "ĳ" here is one character, while the near miss spells it with two letters.
        words("Dutch", QStringLiteral("re\u00ebel \u0133s"), QStringLiteral("re&euml;el &#307;s"),
              QStringLiteral("re&#235;el &#x133;s"), QStringLiteral("reeel ijs"),
              {QStringLiteral("RE\u00cbEL \u0132S"), QStringLiteral("re\u00ebel \u0133s"),
               QStringLiteral("Re\u00cbel \u0132s")});
        // The word ends in a final sigma, but its capital form ends in the common capital sigma,
        // so both small forms must fold to the same letter. The near miss lacks the accent.
        words("Greek", QStringLiteral("\u03bb\u03cc\u03b3\u03bf\u03c2"),
              QStringLiteral("&lambda;&#972;&gamma;&omicron;&sigmaf;"),
              QStringLiteral("&#955;&#972;&#947;&#959;&#962;"),
              QStringLiteral("\u03bb\u03bf\u03b3\u03bf\u03c2"),
              {QStringLiteral("\u039b\u038c\u0393\u039f\u03a3"),
               QStringLiteral("\u03bb\u03cc\u03b3\u03bf\u03c2"),
               QStringLiteral("\u039b\u03cc\u0393\u03bf\u03a3")});
        // The lower-case form begins with a plain "i" and still has to find the capital with a
        // dot. Both reference columns use numbers here, one hexadecimal and one decimal.
        words("Turkish", QStringLiteral("\u0130stanbul \u015feker"),
              QStringLiteral("&#x130;stanbul &#x15F;eker"),
              QStringLiteral("&#304;stanbul &#351;eker"), QStringLiteral("Istanbul seker"),
              {QStringLiteral("\u0130STANBUL \u015eEKER"), QStringLiteral("istanbul \u015feker"),
               QStringLiteral("\u0130stanbul \u015eeker")});
    }

    void findsEveryWordAsWritten() {
        QFETCH(QString, plain);
        QFETCH(QString, named);
        QFETCH(QString, numeric);
        QFETCH(QString, other);
        QFETCH(QString, typed);
        // The word stands inside a tag of its own, so the sentence shown later also proves that
        // tags do not cut the text apart.
        const auto page = [](const char* name, const QString& word) {
            return MakePage(QLatin1String(name), QStringLiteral("Book Page"),
                            QStringLiteral("<P>Das Wort <B>") + word +
                                QStringLiteral("</B> steht hier.</P>"));
        };
        // Written after the program has started but before the search, which reads the folder when
        // it runs.
        QVERIFY(WriteBook(m_folder + QStringLiteral("/Words.ovx"), QStringLiteral("Words"),
                          {page("Plain", plain), page("Named", named), page("Numeric", numeric),
                           page("Other", other)}));
        SearchOVXForm* form = open();
        search(form, typed);
        // Makes sure that the letters sent as key text arrived unchanged; otherwise a miss below
        // could come from the typing.
        QCOMPARE(form->txtFileContainsInclude->text(), typed);
        QStringList found;
        for (const SearchResultRecord& row : form->Results().Rows())
            found << row.PageName;
        // The rows come sorted by page name and not in the order of the book, which is Plain,
        // Named, Numeric, Other.
        QCOMPARE(found, (QStringList{"Named", "Numeric", "Plain"}));
        // Each shows the word marked, in capitals.
        const QString shown = shownText(form->WebBrowser1->page());
        // The mark shows the typed text in capitals and not the book's spelling: "straße" is shown
        // as "STRASSE" on each of the three pages.
        const QString marked =
            QStringLiteral("Das Wort ") + typed.toUpper() + QStringLiteral(" steht hier.");
        QVERIFY2(shown.count(marked) == 3, qPrintable(shown));
        // The caption keeps its plural with a count of one.
        QCOMPARE(form->Panel(QStringLiteral("book"))->text(), QStringLiteral("1 books"));
        QCOMPARE(form->Panel(QStringLiteral("page"))->text(), QStringLiteral("3 matches"));
    }

    // Notes are kept as markup; the reports that list them show the text they read as.
    void notesShowAsText_data() {
        QTest::addColumn<int>("style");
        QTest::newRow("show all notes") << 2;
        QTest::newRow("version report") << 4;
    }

    void notesShowAsText() {
        QFETCH(int, style);
        // The end of one paragraph and the start of the next must give a blank, as in "intro
        // Added", and "&lt;more&gt;" must come out as "<more>" without being taken for a tag.
        const QString notes = QStringLiteral("<P>Fixed the <B>intro</B></P><P>Added "
                                             "&eacute;t&eacute; &amp; &lt;more&gt;</P>");
        PageRecord noted = MakePage(QStringLiteral("Noted"));
        noted.Notes = notes;
        BookInfoRecord info;
        // The same notes go on the page and on the book, so the check holds whichever of the two a
        // report lists.
        info.Notes = notes;
        info.Version = QStringLiteral("2.0");
        QVERIFY(WriteBook(m_folder + QStringLiteral("/Noted.ovx"), QStringLiteral("Noted book"),
                          {noted}, info));
        SearchOVXForm* form = open();
        // No text of the books holds "zzz", and both reports list the notes all the same.
        search(form, QStringLiteral("zzz"), style);
        const QString shown = shownText(form->WebBrowser1->page());
        QVERIFY2(shown.contains(QStringLiteral("Fixed the intro Added \u00e9t\u00e9 & <more>")),
                 qPrintable(shown));
        QVERIFY(!shown.contains(QLatin1String("<P>"), Qt::CaseInsensitive));
        QVERIFY(!shown.contains(QLatin1String("&eacute;")));
    }

    void rowLinksGoToTheirPage_data() {
        // The book is given as the end of its path, and "<INFO>" is the page name of a row that
        // stands for the book's information. Such a row leads to the page "Contents".
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("shown");
        QTest::newRow("page of the open book") << "/Open.ovx"
                                               << "Heron"
                                               << "Heron";
        QTest::newRow("information of the open book") << "/Open.ovx"
                                                      << "<INFO>"
                                                      << "Contents";
        QTest::newRow("page of another book") << "/Birds book.ovx"
                                              << "Swan #1"
                                              << "Swan #1";
        QTest::newRow("information of another book") << "/Birds book.ovx"
                                                     << "<INFO>"
                                                     << "Contents";
    }

    void rowLinksGoToTheirPage() {
        QFETCH(QString, book);
        QFETCH(QString, page);
        QFETCH(QString, shown);
        // Moves away from the start page first; a link that leads to "Contents" would otherwise
        // pass without doing anything.
        A_Utils::GotoPage(QStringLiteral("Page 2"), false);
        // A change held only in memory shows whether the open book was read again.
        gBook.Info.Category = QStringLiteral("kept in memory");
        SearchOVXForm* form = open();
        // With no text to look for, the result also has the rows for pages and book information
        // that the cases need.
        search(form, QString());
        const int row = rowOf(form, book, page);
        QVERIFY(row > 0);
        // Loading the address takes the way of a clicked link: the window decides on it and opens
        // the page in the main window.
        form->WebBrowser1->page()->load(QUrl(CrossBookSearch::PageLinkURL(row)));
        QTRY_COMPARE_WITH_TIMEOUT(gCurrentPageName, shown, 10000);
        QVERIFY(gBook.Path.endsWith(book));
        // Both sides must agree: the value survives when the row belongs to the open book and is
        // gone when another book has been read in its place.
        QCOMPARE(gBook.Info.Category == QStringLiteral("kept in memory"), book == "/Open.ovx");
        QVERIFY(shownText(form->WebBrowser1->page()).contains(QLatin1String("matches:")));
    }

    void otherAddressesAreCancelled_data() {
        QTest::addColumn<QString>("address");
        QTest::newRow("file") << QUrl::fromLocalFile(QDir::homePath()).toString();
        QTest::newRow("script") << "javascript:document.title='ran'";
        QTest::newRow("book path") << "page:///tmp/Book.ovx#Intro";
        QTest::newRow("web") << "https://example.invalid/";
        // A page address with a row number far beyond the few rows found, which must lead nowhere.
        QTest::newRow("row past the result") << "page://row/999";
    }

    void otherAddressesAreCancelled() {
        QFETCH(QString, address);
        SearchOVXForm* form = open();
        search(form, QStringLiteral("heron"));
        QWebEnginePage* page = form->WebBrowser1->page();
        const QUrl before = page->url();
        page->load(QUrl(address));
        // Nothing is expected to happen, so there is no change to wait for; the pause gives a
        // wrong load time to show itself.
        QTest::qWait(300);
        QCOMPARE(page->url(), before);
        QCOMPARE(gBook.Path, m_open);
        // "Contents" is the page shown since the start, so the main window has not moved.
        QCOMPARE(gCurrentPageName, QStringLiteral("Contents"));
        QVERIFY(shownText(page).contains(QLatin1String("matches:")));
        QCOMPARE(page->title(), QStringLiteral("Search results"));
    }

    // A close of the search window, or of the program, while a search runs is refused and
    // stops the search; closing again afterwards works.
    void closingWhileSearchingStopsTheSearchInstead_data() {
        QTest::addColumn<bool>("mainWindow");
        QTest::newRow("search window") << false;
        QTest::newRow("main window") << true;
    }

    void closingWhileSearchingStopsTheSearchInstead() {
        QFETCH(bool, mainWindow);
        SearchOVXForm* form = open();
        QWidget* closed = mainWindow ? static_cast<QWidget*>(ORVAAuthorForm::Loaded()) : form;
        bool refused = false;
        // Queued before the search and fired once events are handled, which the running search
        // does. close() gives false when the window refuses.
        QTimer::singleShot(0, form, [&] { refused = !closed->close(); });
        search(form, QStringLiteral("river"));
        QVERIFY(refused);
        QVERIFY(closed->isVisible());
        QCOMPARE(form->Panel(QStringLiteral("status"))->text(), status("aborted"));
        // The result page is still made after a stop and carries the aborted text in place of the
        // completed one.
        QVERIFY(form->BodyHTML().contains(status("aborted")));
        QVERIFY(form->close());
    }

    void cancelStopsTheSearch() {
        SearchOVXForm* form = open();
        // The same timer method as for closing: the cancel button can be seen while the search
        // runs and is hidden again afterwards.
        QTimer::singleShot(0, form, [form] {
            QVERIFY(form->cmdCancel->isVisible());
            QTest::mouseClick(form->cmdCancel, Qt::LeftButton);
        });
        search(form, QStringLiteral("river"));
        QCOMPARE(form->Panel(QStringLiteral("status"))->text(), status("aborted"));
    }

    void savesTheResultAsUtf8AndOpensIt() {
        QList<QUrl> opened;
        // Takes the place of the desktop's opener: addresses are collected and reported as opened,
        // and no browser starts.
        WinAPI::SetUrlOpener([&opened](const QUrl& url) {
            opened << url;
            return true;
        });
        SearchOVXForm* form = open();
        search(form, QStringLiteral("costs"), 1);
        const QString taken = m_installed->Root() + QStringLiteral("/taken.html");
        QVERIFY(WriteFile(taken, "keep me"));
        const QString saved = m_installed->Root() + QStringLiteral("/result.html");
        // The answers are used in this order: the first dialog picks the existing file, the box
        // asks whether to replace it and gets No, and the second dialog picks a free name. Hence
        // two dialogs are counted below.
        m_dialogs->queue(taken);
        m_dialogs->queue(saved);
        m_boxes->queue(WinAPI::BoxAnswer::No); // do not replace the file that is there
        form->mnuSave->trigger();

        QCOMPARE(m_dialogs->shown().size(), 2);
        const A_Utils::FileDialogRequest& first = m_dialogs->shown().at(0);
        QCOMPARE(first.title, LanguageOA::Text(TextKey::ReportSaveAs));
        // The proposal is the folder of the open book with a fixed file name.
        QCOMPARE(first.folder + QLatin1Char('/') + first.fileName,
                 m_folder + QStringLiteral("/ORVA Author Book Search Results.html"));
        // After the refusal the dialog comes back with the name chosen before, not with the first
        // proposal.
        QCOMPARE(m_dialogs->shown().at(1).fileName, QStringLiteral("taken.html"));
        QFile keep(taken);
        QVERIFY(keep.open(QIODevice::ReadOnly));
        QCOMPARE(keep.readAll(), QByteArray("keep me"));

        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY(text.contains(QLatin1String("<meta charset=\"utf-8\">")));
        // The marked word sits in a span, and the characters after it have to survive the way to
        // disk and back as UTF-8.
        QVERIFY(text.contains(QStringLiteral("COSTS</span> \u20ac5 in Gy\u0151r")));
        QVERIFY(text.contains(form->BodyHTML()));
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(saved)});
        // With this variable set, the saved page is also kept in that folder for someone to look
        // at. QFile::copy does not overwrite, so an earlier copy is removed first.
        if (const QString out = qEnvironmentVariable("ORVA_TEST_OUTPUT"); !out.isEmpty()) {
            QDir().mkpath(out);
            QFile::remove(out + QStringLiteral("/search-result.html"));
            QFile::copy(saved, out + QStringLiteral("/search-result.html"));
        }

        // The next save proposes the file saved last.
        m_dialogs->queue(QString());
        form->mnuSave->trigger();
        QCOMPARE(m_dialogs->shown().last().fileName, QStringLiteral("result.html"));
    }

    void failedSaveIsReportedAndNothingOpens() {
        QList<QUrl> opened;
        WinAPI::SetUrlOpener([&opened](const QUrl& url) {
            opened << url;
            return true;
        });
        // Closes the open book, which leaves the save without a book folder to propose.
        ShellHooks::ResetBook();
        SearchOVXForm* form = open();
        search(form, QStringLiteral("river"));
        const QString saved = m_installed->Root() + QStringLiteral("/result.html");
        m_dialogs->queue(saved);
        // Drops the boxes shown so far, so that the one counted below comes from the save.
        WinAPI::ClearShownBoxes();
        {
            // Sixteen bytes are far fewer than the page needs, so the write fails. The limit is
            // meant for this block alone, as later writes should not meet it.
            FileSizeLimit limit(16);
            form->mnuSave->trigger();
        }
        // Without an open book the home folder is proposed.
        QCOMPARE(m_dialogs->shown().at(0).folder, QDir::homePath());
        // A failed save must not leave a cut-off file behind.
        QVERIFY(!QFile::exists(saved));
        QVERIFY(opened.isEmpty());
        const QList<WinAPI::BoxRequest> boxes = WinAPI::ShownBoxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.at(0).kind, WinAPI::BoxKind::Error);
        // The box gives the general message first and then names the file that could not be
        // written.
        QVERIFY(boxes.at(0).text.startsWith(LanguageOA::Text(TextKey::ReportFail)));
        QVERIFY(boxes.at(0).text.contains(saved));
    }
};

// The test has its own main because two steps must come before the application object: the setting
// for the web engine's environment and the registration of the address schemes, which Qt accepts
// only before the application is created.
int main(int argc, char* argv[]) {
    // The web engine's sandbox cannot run as root; the views here show only our own page.
    if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    WebSchemes::RegisterWebSchemes();
    QApplication app(argc, argv);
    TestSearchWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_searchwindow.moc"
