// The tabs every page has besides Info (Review and Scripts) and the Question tabs without
// grading (book pages, pop-ups, RealPlayer and Topics pages): a page looked at stays as
// stored, scripts keep what they write, the media tabs answer focus and the find, a
// pop-up's grade is its style and a movie file is kept as written.
#include "book/BookManager.h"
#include "editors/GradePicker.h"
#include "editors/PageFrameEditors.h"
#include "editors/PropertyManager.h"
#include "editors/w_QuestionTabBookPage.h"
#include "editors/w_QuestionTabPopup.h"
#include "editors/w_QuestionTabQuestion.h"
#include "editors/w_RealPlayerPublic.h"
#include "editors/w_Review.h"
#include "editors/w_Script.h"
#include "editors/w_TopicsEditorPoplinkForm.h"
#include "foundation/PrefsModule.h"
#include "richtext/PrettyText.h"
#include "richtext/UC_Picture.h"
#include "richtext/UC_Sound.h"
#include "richtext/UC_Text.h"
#include "shell/A_Utils.h"
#include "shell/A_UtilsDialogs.h"
#include "shell/MainModule.h"
#include "tests/EditingShell.h"
#include "tests/TestFiles.h"
#include "tests/TestPages.h"
#include "tests/TestProgramFolder.h"
#include "uitext/LanguageModule.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Decodes the bytes as Latin-1, so each byte becomes one character and nothing is lost. The trim
// drops blanks and line ends around the page text, which later checks compare exactly.
QString fixture(const QString& name) {
    return QString::fromLatin1(TestFiles::readBytes(QStringLiteral(ORVA_FIXTURES "/pages/") + name))
        .trimmed();
}

// Parsing is needed to build the row's other fields. The text is then set again, so that the row
// holds the fixture exactly as written, which the check for an untouched page relies on.
PageEntry rowOfText(const QString& text) {
    PageEntry entry = TestPages::row(BookManager::ParsePage(QString(), text));
    entry.Text = text;
    return entry;
}

// The fixture book: Contents (topics.txt), Intro (bookpage.txt), Def (popup.txt) and
// Movie (realplayer.txt).
enum Row { Contents = 1, Intro, Def, Movie };

// Parses the row's text anew at each call, so it shows what was committed to the book and not what
// gCurrentPage or an open tab still holds.
PageRecord storedPage(int row) {
    return BookManager::ParsePage(QString(), gBook.Page(row).Text);
}

} // namespace

// The tests drive the real editors through the program's globals. show() opens a page's tab and
// returns its form, the test changes a control, leave() makes the tab write back and the page
// commit, and storedPage() reads the result from gBook. Since init() opens the fixture book again
// before each test and each data row, no test sees another's edits.
class TestQuestionTabs : public QObject {
    Q_OBJECT

    QTemporaryDir m_program;
    QTemporaryDir m_books;
    // Shared by the tests, but started in init() and stopped in cleanup(), so each test has its
    // own run of the shell.
    EditingShell m_shell;

    // Goes to the page (showing the Review tab) and shows the tab.
    template <typename Editor> static Editor* show(int row, int tab) {
        // Must be set before the page is opened, since it decides the tab the page opens on. A
        // fixed start keeps the result independent of the tab an earlier step left.
        gLastAuthoringTab = PropertyTab::Review;
        A_Utils::GotoPageRow(row, false);
        PropertyManager::ShowTab(tab);
        // Gives null when the tab shows a form of another class, so callers check the result
        // before using it.
        return qobject_cast<Editor*>(gShownTabForm.data());
    }

    // Leaves the tab shown: it is written back and the page committed.
    static void leave() {
        // A tab is left only by going to a different one: from Scripts this goes to Review, from
        // Review to Info.
        PropertyManager::ShowTab(gCurrentTab == PropertyTab::Review ? PropertyTab::Info
                                                                     : PropertyTab::Review);
    }

    // The order of the rows must match the Row enum, whose values are used as page numbers
    // starting at 1.
    void openFixtureBook() {
        EditingShell::openBook({rowOfText(fixture("topics.txt")),
                                rowOfText(fixture("bookpage.txt")), rowOfText(fixture("popup.txt")),
                                rowOfText(fixture("realplayer.txt"))});
        // Gives the book a folder. The movie file test expects the file dialog to start there and
        // a chosen file to be stored relative to it.
        gBook.Path = m_books.filePath(QStringLiteral("Fixture.OVX"));
    }

private slots:
    // A check that fails here makes Qt Test skip the test functions, so none runs without its
    // program folder.
    void initTestCase() {
        QVERIFY(UseProgramFolder(m_program));
        PrefsModule::SetKeyringEnabled(false);
        LanguageModule::InitLanguageModule();
    }

    // Runs before each data row too, not just once for a test function. The editors are registered
    // and the book is open before the main window shows.
    void init() {
        m_shell.startWithPageEditors();
        PageFrameEditors::RegisterEditors();
        openFixtureBook();
        QVERIFY(m_shell.showMainWindow());
    }

    void cleanup() {
        // The outline test's hooks hold references to its local variables, which are gone by now.
        // They are cleared before the shell stops, so that nothing can call them on the way down.
        // This also runs after a test that failed.
        w_TopicsEditorPoplinkForm::SetOutlineEditorHooks({});
        m_shell.stop();
    }

    // ---- every tab of a page looked at leaves it as stored ----

    void aPageLookedAtStaysAsStored_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("question"); // the Question tab's editor
        // The cast is needed because Qt Test compares a value's type with its column's, and a Row
        // is not an int.
        QTest::newRow("book page") << int(Intro) << "w_QuestionTabBookPage";
        QTest::newRow("pop-up") << int(Def) << "w_QuestionTabPopup";
        QTest::newRow("realplayer") << int(Movie) << "w_RealPlayerPublic";
        QTest::newRow("topics") << int(Contents) << "w_TopicsEditorPoplinkForm";
    }

    void aPageLookedAtStaysAsStored() {
        QFETCH(int, row);
        QFETCH(QString, question);
        const QString before = gBook.Page(row).Text;
        const PageRecord page = storedPage(row);
        gLastAuthoringTab = PropertyTab::Review;
        A_Utils::GotoPageRow(row, false);
        // Relies on the tab numbers running without gaps from Info to Scripts. Each step also
        // leaves the tab before it, which gives that tab its chance to write something back.
        for (int tab = PropertyTab::Info; tab <= PropertyTab::Scripts; ++tab) {
            PropertyManager::ShowTab(tab);
            QVERIFY(gShownTabForm);
            if (tab == PropertyTab::Question)
                QCOMPARE(gShownTabForm->objectName(), question);
        }
        // Leaves Scripts, the last tab of the loop, which would otherwise never be written back in
        // this test.
        PropertyManager::ShowTab(PropertyTab::Info);
        // Comparing records finds a changed field. The comparison of the raw text further down is
        // stricter: it also fails when the same fields were merely written in another way.
        QCOMPARE(storedPage(row), page);
        QCOMPARE(gCurrentPage, page);
        // Nothing changed, so nothing was stored.
        QCOMPARE(gBook.Page(row).Text, before);
        QVERIFY(!gBook.Page(row).Modified);
    }

    // ---- scripts ----

    void aScriptShowsAsLinesAndIsStoredAsWritten_data() {
        QTest::addColumn<QString>("script"); // as the page holds it
        QTest::addColumn<QString>("shown");
        // The stored break becomes a line end and the entity its character, so the box shows two
        // lines, "a<b" and "c".
        QTest::newRow("an entity and a break") << "a&lt;b<BR />c"
                                               << "a<b\nc";
        // The break here belongs to the script's own string and is stored escaped. It must show as
        // the characters <BR> on one line, so entities may not be decoded before stored breaks are
        // turned into line ends.
        QTest::newRow("a script writing a break")
            << "document.write(&quot;&lt;BR&gt;&quot;)"
            << "document.write(\"<BR>\")";
        // Entities are decoded once: &amp;lt; shows as &lt;. A second pass would turn it into <
        // and change the script.
        QTest::newRow("an ampersand entity") << "x = &quot;&amp;lt;&quot;"
                                             << "x = \"&lt;\"";
        QTest::newRow("two lines") << "x = 1<BR />y = 2"
                                   << "x = 1\ny = 2";
    }

    void aScriptShowsAsLinesAndIsStoredAsWritten() {
        QFETCH(QString, script);
        QFETCH(QString, shown);
        gLastAuthoringTab = PropertyTab::Review;
        A_Utils::GotoPageRow(Intro, false);
        // Set while Review is shown, so the Scripts tab fills its box from this value when it
        // opens.
        gCurrentPage.Script = script;
        PropertyManager::ShowTab(PropertyTab::Scripts);
        auto* form = qobject_cast<w_Script*>(gShownTabForm.data());
        QVERIFY(form);
        QCOMPARE(form->fScriptsLocalText->toPlainText(), shown);
        // Writes the box back without an edit, so the text shown must be encoded to exactly the
        // script it came from.
        leave();
        QCOMPARE(gCurrentPage.Script, script);
        // Stored and read again, the script shows the same.
        gPageChanged = true;
        // The script was put straight into gCurrentPage and not typed, which is why the change
        // flag is set by hand before this commit.
        PropertyManager::CommitCurrentPage();
        QCOMPARE(storedPage(Intro).Script, script);
        QCOMPARE(w_Script::ScriptForBox(storedPage(Intro).Script), shown);
    }

    void aTypedScriptIsTrimmedAndItsLinesJoined_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("shownAgain");
        // Only the outer blanks and line ends go; the blanks around < stay, and < itself is stored
        // as an entity.
        QTest::newRow("blanks around") << "  \n x < 1 \n"
                                       << "x &lt; 1"
                                       << "x < 1";
        QTest::newRow("typed lines") << "a = 1\nb = \"2\""
                                     << "a = 1<BR />b = &quot;2&quot;"
                                     << "a = 1\nb = \"2\"";
        // CR LF counts as one line end, so one break is stored and not two.
        QTest::newRow("lines ending CR LF") << "a\r\nb"
                                            << "a<BR />b"
                                            << "a\nb";
        // Blanks alone leave an empty script, with no break or blank kept.
        QTest::newRow("nothing") << "   " << "" << "";
    }

    void aTypedScriptIsTrimmedAndItsLinesJoined() {
        QFETCH(QString, typed);
        QFETCH(QString, script);
        QFETCH(QString, shownAgain);
        auto* form = show<w_Script>(Intro, PropertyTab::Scripts);
        QVERIFY(form);
        form->fScriptsLocalText->setPlainText(typed);
        leave();
        QCOMPARE(storedPage(Intro).Script, script);
        QVERIFY(!storedPage(Intro).Script.contains(QLatin1Char('\n')));
        // The page shown again shows what was typed, without the outer blanks.
        A_Utils::GotoPageRow(Def, false);
        // Having been to another page, the tab has to fill its box from the stored script, so this
        // checks the whole way from typing to storing to showing.
        form = show<w_Script>(Intro, PropertyTab::Scripts);
        QVERIFY(form);
        QCOMPARE(form->fScriptsLocalText->toPlainText(), shownAgain);
    }

    // ---- review ----

    void reviewNotesAreStored() {
        auto* form = show<w_Review>(Def, PropertyTab::Review);
        QVERIFY(form);
        QVERIFY(form->fReviewNotes->HTML().isEmpty());
        // Notes are kept as HTML: the tags and the entity are expected back unchanged, whereas a
        // script's < is escaped when stored.
        form->fReviewNotes->SetHTML(QStringLiteral("<P>Check &amp; fix</P>"));
        leave();
        QCOMPARE(storedPage(Def).ReviewerNotes, QStringLiteral("<P>Check &amp; fix</P>"));
        QVERIFY(gBook.Dirty);
    }

    // ---- media tabs ----

    void aBookPageOpensOnItsText() {
        auto* form = show<w_QuestionTabBookPage>(Intro, PropertyTab::Question);
        QVERIFY(form);
        QCOMPARE(form->fMediaTabs->count(), 5);
        QCOMPARE(form->fMediaTabs->currentWidget(), form->fText);
        // The picture tab is not the current one, so isVisible() would be false whatever the
        // button's state. isVisibleTo() asks whether the button would show if its tab did.
        QVERIFY(form->fPicture->cmdNewHotlink->isVisibleTo(form->fPicture));
        QCOMPARE(form->fPicture->HotSpotCount(), 2);
        // The id is the media tab's number; another id changes nothing.
        PropertyManager::FocusProperty(PropertyTab::Question, QStringLiteral("3"));
        QCOMPARE(form->fMediaTabs->currentWidget(), form->fSound);
        PropertyManager::FocusProperty(PropertyTab::Question, QStringLiteral("9"));
        PropertyManager::FocusProperty(PropertyTab::Question, QStringLiteral("sound"));
        // Neither a number without a tab ("9") nor a word ("sound") may move the tabs, so the
        // sound tab chosen by "3" is still shown.
        QCOMPARE(form->fMediaTabs->currentWidget(), form->fSound);
    }

    void theFindReachesTheFieldsOnTheirTabs_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("controlId");
        QTest::addColumn<QString>("field"); // object name; "" for none
        QTest::addColumn<QString>("mediaTab");
        QTest::newRow("book page text") << int(Intro) << int(PropertyTab::Question)
                                        << int(UC_Text::SearchId) << "fQuestionTEXT"
                                        << "fText";
        QTest::newRow("book page sound") << int(Intro) << int(PropertyTab::Question)
                                         << int(UC_Sound::SearchId) << "txtTranscript"
                                         << "fSound";
        QTest::newRow("pop-up text") << int(Def) << int(PropertyTab::Question)
                                     << int(UC_Text::SearchId) << "fQuestionTEXT"
                                     << "fText";
        // A RealPlayer page has its question text on the Choices tab; its Question tab holds the
        // movie settings, so the same search id finds nothing there in the next row.
        QTest::newRow("realplayer question") << int(Movie) << int(PropertyTab::Choices)
                                             << int(UC_Text::SearchId) << "fQuestionTEXT"
                                             << "fText";
        QTest::newRow("realplayer has nothing") << int(Movie) << int(PropertyTab::Question)
                                                << int(UC_Text::SearchId) << QString()
                                                << QString();
        QTest::newRow("review") << int(Def) << int(PropertyTab::Review) << int(w_Review::SearchId)
                                << "fReviewNotes" << QString();
        QTest::newRow("scripts") << int(Def) << int(PropertyTab::Scripts)
                                 << int(w_Script::SearchId) << "fScriptsLocalText" << QString();
    }

    void theFindReachesTheFieldsOnTheirTabs() {
        QFETCH(int, row);
        QFETCH(int, tab);
        QFETCH(int, controlId);
        QFETCH(QString, field);
        QFETCH(QString, mediaTab);
        // Asks for the base class, because the rows open forms of different classes.
        auto* form = show<PropertyTabForm>(row, tab);
        QVERIFY(form);
        auto* media = qobject_cast<MediaTabsForm*>(form);
        // Picks a media tab first, so that the check at the end does not rest on the tab the form
        // happened to open on.
        if (media) media->ShowMediaTab(2);
        QWidget* found = form->GetSearchControl(controlId, 0);
        // A missing control compares as an empty name, which is what the row without a field
        // expects.
        QCOMPARE(found ? found->objectName() : QString(), field);
        if (!mediaTab.isEmpty()) {
            QVERIFY(media);
            // Finding the field must also bring its media tab to the front, or the author would be
            // sent to a hidden control.
            QCOMPARE(media->fMediaTabs->currentWidget()->objectName(), mediaTab);
        }
    }

    void aQuestionPictureHasNoHotSpots() {
        auto* form = show<w_QuestionTabQuestion>(Movie, PropertyTab::Choices);
        QVERIFY(form);
        QCOMPARE(form->fMediaTabs->currentWidget(), form->fText);
        // The counterpart of the book page's check: the same picture control hides its hot spot
        // button when used for a question.
        QVERIFY(!form->fPicture->cmdNewHotlink->isVisibleTo(form->fPicture));
    }

    // ---- pop-up grade ----

    void aPopupsGradeIsItsStyle() {
        auto* form = show<w_QuestionTabPopup>(Def, PropertyTab::Question);
        QVERIFY(form);
        QCOMPARE(form->fGrade->Grade(), QStringLiteral("INFO"));
        form->fGrade->setFocus();
        // The letter W alone selects WRONG in place of the fixture's INFO.
        QTest::keyClick(form->fGrade, Qt::Key_W);
        QCOMPARE(form->fGrade->Grade(), QStringLiteral("WRONG"));
        leave();
        // The style is held twice, in the row and in the page's text, and the commit must update
        // both. The page type must not change with it.
        QCOMPARE(gBook.Page(Def).Style, QStringLiteral("WRONG"));
        QCOMPARE(storedPage(Def).Style, QStringLiteral("WRONG"));
        QCOMPARE(storedPage(Def).Type, QStringLiteral("Pop-up page"));
    }

    // ---- movie file ----

    void aMovieFileIsKeptAsWrittenUnlessChosen() {
        auto* form = show<w_RealPlayerPublic>(Movie, PropertyTab::Question);
        QVERIFY(form);
        QCOMPARE(form->fPlayerSrc->text(), QStringLiteral("m.rm"));
        QVERIFY(form->fAutoStart->isChecked());
        // A path typed is stored as typed, even one inside the book's folder.
        const QString typed = m_books.filePath(QStringLiteral("Typed.RM"));
        // An absolute path in the book's folder, which could be shortened but must not be, because
        // it was typed.
        form->fPlayerSrc->setText(typed);
        form->fAutoStart->setChecked(false);
        leave();
        QCOMPARE(storedPage(Movie).VideoFile, typed);
        QVERIFY(!storedPage(Movie).VideoAutoStart);
        // A file chosen is stored relative to the book's folder.
        QDir(m_books.path()).mkpath(QStringLiteral("media"));
        const QString chosen = m_books.filePath(QStringLiteral("media/clip.rm"));
        TestFiles::writeBytes(chosen, "rm");
        // The form pointer from the start of the test is used again below, so the tab has to show
        // the same form it showed before.
        PropertyManager::ShowTab(PropertyTab::Question);
        {
            A_Utils::ScriptedFileDialogs dialogs;
            // Queued before the click, since the click runs the dialog and needs its answer at
            // once. The block ends the scripted dialogs after this one use.
            dialogs.queue(chosen);
            QTest::mouseClick(form->cmdBrowse, Qt::LeftButton);
            QCOMPARE(dialogs.shown().size(), 1);
            QCOMPARE(dialogs.shown().first().folder, m_books.path());
        }
        // The folder of the book is cut from the front of the chosen path, leaving media/clip.rm
        // with forward slashes. It reaches the stored page when the tab is left.
        QCOMPARE(form->fPlayerSrc->text(), QStringLiteral("media/clip.rm"));
        leave();
        QCOMPARE(storedPage(Movie).VideoFile, QStringLiteral("media/clip.rm"));
    }

    // ---- topics ----

    void theOutlineButtonOpensTheOutlineEditor() {
        auto* form = show<w_TopicsEditorPoplinkForm>(Contents, PropertyTab::Question);
        QVERIFY(form);
        // Without the editor the button does nothing.
        QTest::mouseClick(form->cmdEditOutline, Qt::LeftButton);
        // Called with no hooks set, so both this and the click before it must cope with empty
        // functions.
        form->cmdUpdateTOC();
        QCOMPARE(form->GetSearchControl(7, 1), nullptr);
        QStringList calls;
        OutlineEditorHooks hooks;
        hooks.ShowOutlineEditor = [&] {
            // Noted before the exception is thrown, so the list proves the editor was called even
            // though it failed.
            calls << "show";
            // The form has to catch this itself: Qt does not support exceptions that pass through
            // its event handling.
            throw std::runtime_error("editor failed");
        };
        hooks.UpdateOutline = [&] { calls << "update"; };
        w_TopicsEditorPoplinkForm::SetOutlineEditorHooks(hooks);
        // The editor's failure stays with it.
        QTest::mouseClick(form->cmdEditOutline, Qt::LeftButton);
        form->cmdUpdateTOC();
        // The update still runs after the failed editor, and each hook was called once, in this
        // order.
        QCOMPARE(calls, QStringList({"show", "update"}));
    }
};

// Supplies main() with the application object the widgets need. The moc file is included after it
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestQuestionTabs)
#include "tst_questiontabs.moc"
