// The Response and Hint tabs: the feedback slots each kind of graded page gets, opening a
// slot from the Choices tab, the branch option of each kind of slot, grade changes, script
// notes kept with the page (and out of the player XML), and the hints.
#include "book/BookManager.h"
#include "book/BookManagerOutlineVersion1.h"
#include "book/BookManagerPage.h"
#include "book/FeedbackSlots.h"
#include "book/TypeDefsModule.h"
#include "editors/ChoicesEditor.h"
#include "editors/GradePicker.h"
#include "editors/NextPagePicker.h"
#include "editors/PropertyManager.h"
#include "editors/w_FeedbackChoice.h"
#include "editors/w_Hints.h"
#include "editors/w_MultipleChoice.h"
#include "export/FlashMX_Export.h"
#include "foundation/PrefsModule.h"
#include "foundation/WinAPI.h"
#include "richtext/PrettyText.h"
#include "shell/A_GlobalVars.h"
#include "shell/A_Utils.h"
#include "shell/IdleTick.h"
#include "shell/InputStringForm.h"
#include "shell/PopupMenus.h"
#include "tests/EditingShell.h"
#include "tests/ModalDialogs.h"
#include "tests/TestFiles.h"
#include "tests/TestPages.h"
#include "tests/TestProgramFolder.h"
#include "uitext/LanguageModule.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

// Decodes the fixture file as Latin-1 and drops surrounding whitespace, so that the result can be
// compared character for character with the stored page text. ORVA_FIXTURES must expand to a
// string literal, as it is joined to the path at compile time.
QString fixture(const QString& name) {
    return QString::fromLatin1(TestFiles::readBytes(QStringLiteral(ORVA_FIXTURES "/pages/") + name))
        .trimmed();
}

// The body goes in verbatim, so callers write entities such as &amp; themselves. The
// three-argument arg() replaces all markers in one pass, so a percent sign and digit inside the
// body is not taken for a marker.
QString pageOf(const QString& type, const QString& style, const QString& body) {
    return QStringLiteral(
               "<PAGE ID=\"Q\" TYPE=\"%1\" STYLE=\"%2\" NEXTPAGEDISABLED=\"False\">%3</PAGE>")
        .arg(type, style, body);
}

QString mc(const QString& style, const QString& body) {
    return pageOf(QStringLiteral("Multiple Choice"), style, body);
}

// The row is built from the parsed page, but Text is then set to the very string passed in, so a
// test can tell an untouched page from one that was written back.
PageEntry rowOfText(const QString& text) {
    PageEntry entry = TestPages::row(BookManager::ParsePage(QString(), text));
    entry.Text = text;
    return entry;
}

// Slots count from 1, unlike the sub-tabs in captions(). A form without slots gives an empty
// string.
QString ids(const w_FeedbackChoice* form) {
    QStringList list;
    for (int i = 1; i <= form->SlotCount(); ++i)
        list << form->SlotAt(i).Id;
    return list.join(QLatin1Char(','));
}

// Tab i belongs to slot i + 1. The texts are as the tab bar holds them, with an ampersand still
// doubled.
QString captions(const w_FeedbackChoice* form) {
    QStringList list;
    for (int i = 0; i < form->TabChoices->count(); ++i)
        list << form->TabChoices->tabText(i);
    return list.join(QLatin1Char(','));
}

// Joined without a separator, which stays readable only while each Kind is a single digit, as in
// the expected values 0 to 3 below.
QString kinds(const w_FeedbackChoice* form) {
    QString list;
    for (int i = 1; i <= form->SlotCount(); ++i)
        list += QString::number(form->SlotAt(i).Kind);
    return list;
}

} // namespace

// A typical test opens a page through show(), works the editor, and calls leaveTab() to read what
// was stored. The book, the shown tab and the timer value are globals, so the shell is started and
// stopped around each test, while the program folder serves the whole run.
class TestFeedback : public QObject {
    Q_OBJECT

    QTemporaryDir m_program;
    EditingShell m_shell;

    // Opens a book of a Contents page and the page, and shows the tab of the page.
    template <typename Editor> Editor* show(const QString& pageText, int tab) {
        // The Contents page takes row 1, so the page under test is row 2. That is why the tests
        // read gBook.Page(2) throughout.
        EditingShell::openBook(
            {TestPages::row(TestPages::page("Contents", "Topics", "Topics")), rowOfText(pageText)});
        A_Utils::GotoPageRow(2, false);
        PropertyManager::ShowTab(tab);
        // Null when the tab shown has some other editor, so callers check the result before using
        // it.
        return qobject_cast<Editor*>(gShownTabForm.data());
    }

    w_FeedbackChoice* showResponse(const QString& pageText) {
        return show<w_FeedbackChoice>(pageText, PropertyTab::Response);
    }

    // Leaves the tab (the editor writes back and the page is committed) and answers the
    // page as stored.
    PageRecord leaveTab() {
        // Showing another tab is what triggers the write-back; until then, typed text may exist
        // only in the editor.
        PropertyManager::ShowTab(PropertyTab::Info);
        // Parsed afresh from the stored text, so the answer reflects what was committed and not
        // what a form still holds in memory.
        return BookManager::ParsePage(QString(), gBook.Page(2).Text);
    }

private slots:
    // Runs once before the tests. If the program folder cannot be set up, the QVERIFY fails here
    // and QtTest skips the tests instead of running them without it.
    void initTestCase() {
        QVERIFY(UseProgramFolder(m_program));
        PrefsModule::SetKeyringEnabled(false);
        LanguageModule::InitLanguageModule();
    }

    // Runs before each test, and before each data row. Both groups of editors are registered
    // because tests move between the Choices and Response tabs within one run.
    void init() {
        m_shell.startWithPageEditors();
        ChoicesEditors::RegisterEditors();
        FeedbackEditors::RegisterEditors();
    }

    // QtTest calls this after a failed check too, so a test that stops early does not leave its
    // shell running for the next one.
    void cleanup() { m_shell.stop(); }

    // ---- which slots a page has ----

    void slotsFollowThePage_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("ids");
        QTest::addColumn<QString>("captions");
        QTest::addColumn<QString>("kinds");
        // The four DETAIL elements are the answers, giving ids 1 to 4 and letter captions; the
        // single BUTTON gives no slot. The shared response comes last, hence kinds 3333 and then
        // 0.
        QTest::newRow("choose list of four")
            << mc("Choose List",
                  "<BUTTON>Choose</BUTTON><DETAIL>Oslo</DETAIL><DETAIL>Paris</DETAIL>"
                  "<DETAIL>Rome</DETAIL><DETAIL>Bern</DETAIL>")
            << "1,2,3,4,DEFAULT"
            << "A,B,C,D,Shared response"
            << "33330";
        // In this style the BUTTON elements are the answers. The entity is read as one ampersand
        // and doubled for the caption, because a tab bar takes a single one as a shortcut marker.
        QTest::newRow("choose buttons, an ampersand shown")
            << mc("Choose Buttons", "<BUTTON>Yes &amp; no</BUTTON><BUTTON>Never</BUTTON>")
            << "1,2,DEFAULT"
            << "Yes && no,Never,Shared response"
            << "330";
        // Each id is subquestion, then button: two DETAILs by three BUTTONs run 1-1 to 1-3, then
        // 2-1 to 2-3. No shared response follows.
        QTest::newRow("multi buttons 2 x 3")
            << mc("Choose MultiButtons", "<BUTTON>a</BUTTON><BUTTON>b</BUTTON><BUTTON>c</BUTTON>"
                                         "<DETAIL>one</DETAIL><DETAIL>two</DETAIL>")
            << "1-1,1-2,1-3,2-1,2-2,2-3"
            << "1-1,1-2,1-3,2-1,2-2,2-3"
            << "111111";
        // The first digit of an id is the DETAIL; the second is 1 for checked and 2 for unchecked.
        // So 21 is captioned "2 checked". RIGHT is added at the end, with no WRONG beside it.
        QTest::newRow("check boxes set of two")
            << mc("Check Boxes Set", "<DETAIL>p</DETAIL><DETAIL>q</DETAIL>") << "11,12,21,22,RIGHT"
            << "1 checked,1 unchecked,2 checked,2 unchecked,Correct"
            << "00000";
        QTest::newRow("check boxes")
            << mc("Check Boxes", "<BUTTON>x</BUTTON><DETAIL>p</DETAIL>") << "RIGHT,WRONG"
            << "Correct,Wrong"
            << "22";
        // {TAB} separates the spellings of one answer and is shown as a comma and space, so
        // "Paris, paris" is a single caption. A comment goes before the matches, as in "near;
        // Lyon", and a long answer is cut and ended with dots.
        QTest::newRow("short answer of three")
            << pageOf("Text Entry", "Text Short Answer",
                      "<ANSWER MATCHES=\"Paris{TAB}paris\">Yes</ANSWER>"
                      "<ANSWER COMMENT=\"near\" MATCHES=\"Lyon\">No</ANSWER>"
                      "<ANSWER MATCHES=\"a very long answer that goes on and on\"></ANSWER>")
            << "1,2,3,UNRECOGNIZED"
            << "Paris, paris,near; Lyon,a very long answer that...,Not recognized"
            << "3332";
        QTest::newRow("essay") << pageOf("Text Entry", "Text Essay", "<FEEDBACK>ok</FEEDBACK>")
                               << "DEFAULT"
                               << "Response"
                               << "0";
        QTest::newRow("slider without divisions")
            << pageOf("Slider", "Percent", "<MIN>0</MIN><MAX>90</MAX><SLIDER>s</SLIDER>")
            << "DEFAULT"
            << "Response"
            << "0";
        // The range is shared out evenly: 90 over three divisions gives steps of 30, so the limits
        // are 0, 30, 60 and 90. The last slot is a division too, not a shared response.
        QTest::newRow("slider of three divisions")
            << pageOf("Slider", "Percent",
                      "<MIN>0</MIN><MAX>90</MAX><SLIDER>s</SLIDER>"
                      "<DIVISION GRADE=\"RIGHT\">low</DIVISION><DIVISION>mid</DIVISION>"
                      "<DIVISION>high</DIVISION>")
            << "1,2,3"
            << "0% - 30%,30% - 60%,60% - 90%"
            << "333";
        // Expects the same pattern of slots as "Choose List", so the style must be matched without
        // regard to case.
        QTest::newRow("style in lower case")
            << mc("choose list", "<BUTTON>Choose</BUTTON><DETAIL>x</DETAIL><DETAIL>y</DETAIL>")
            << "1,2,DEFAULT"
            << "A,B,Shared response"
            << "330";
        // One button times no subquestions makes no cells, the case in which the form has no slot
        // at all and its focus is 0.
        QTest::newRow("multi buttons without subquestions")
            << mc("Choose MultiButtons", "<BUTTON>a</BUTTON>") << ""
            << ""
            << "";
    }

    void slotsFollowThePage() {
        QFETCH(QString, page);
        QFETCH(QString, ids);
        QFETCH(QString, captions);
        QFETCH(QString, kinds);
        auto* form = showResponse(page);
        QVERIFY(form);
        // The leading colons are needed: the fetched local variables have the same names as the
        // helper functions and hide them.
        QCOMPARE(::ids(form), ids);
        QCOMPARE(::captions(form), captions);
        QCOMPARE(::kinds(form), kinds);
        // The first slot is opened with the page; 0 stands for no slot.
        QCOMPARE(form->GetPropertyFocus(), form->SlotCount() > 0 ? 1 : 0);
        // A page without slots shows an empty tab and leaves the page as it was.
        QCOMPARE(form->fText->isVisibleTo(form), form->SlotCount() > 0);
        leaveTab();
        // Merely showing the tab and leaving it must not count as an edit.
        QVERIFY(!gBook.Page(2).Modified);
    }

    // ---- opening a slot from elsewhere ----

    void aChoicesButtonOpensItsSlot() {
        // fButton counts from 0, so button 2 is the third answer, C. It has to open slot 3, which
        // is sub-tab 2.
        auto* choices = show<w_MultipleChoice>(
            mc("Choose List", "<BUTTON>Choose</BUTTON><DETAIL>Oslo</DETAIL><DETAIL>Paris</DETAIL>"
                              "<DETAIL><I>Rome</I></DETAIL><DETAIL>Bern</DETAIL>"),
            PropertyTab::Choices);
        QVERIFY(choices);
        QTest::mouseClick(choices->fButton[2], Qt::LeftButton);
        // The click replaced the shown tab, so the form is fetched again and the cast proves that
        // the Response editor came up.
        auto* form = qobject_cast<w_FeedbackChoice*>(gShownTabForm.data());
        QVERIFY(form);
        QCOMPARE(gCurrentTab, int(PropertyTab::Response));
        QCOMPARE(form->GetPropertyFocus(), 3);
        QCOMPARE(form->TabChoices->currentIndex(), 2);
        // The prompt joins the letter and the answer's plain text; the italic markup around Rome
        // is gone.
        QCOMPARE(form->fPrompt->text(), QStringLiteral("If the answer is C Rome:"));

        // An id no slot has leaves the slot shown.
        PropertyManager::FocusProperty(PropertyTab::Response, QStringLiteral("9"));
        QCOMPARE(form->GetPropertyFocus(), 3);
        PropertyManager::FocusProperty(PropertyTab::Response, QStringLiteral("DEFAULT"));
        // The shared response follows the four answers, so its position is 5.
        QCOMPARE(form->GetPropertyFocus(), 5);
    }

    void aSubTabClickSavesTheSlotLeft() {
        auto* form = showResponse(fixture(QStringLiteral("mc-choose-list.txt")));
        QVERIFY(form);
        form->fText->SetFocus();
        // With everything selected, the typed keys replace the old response instead of adding to
        // it.
        form->fText->SelectAll();
        QTest::keyClicks(form->fText, QStringLiteral("Changed"));
        // The change of sub-tab alone must move the edited text from the text box into slot 1, as
        // the page has not been left yet.
        form->TabChoices->setCurrentIndex(2);
        QCOMPARE(form->GetPropertyFocus(), 3);
        QCOMPARE(form->SlotAt(1).Text, QStringLiteral("Changed"));
        form->TabChoices->setCurrentIndex(0);
        QCOMPARE(form->fText->HTML(), QStringLiteral("Changed"));
        // Cell takes the button first and the detail second. A choose list has one button, so
        // answer 1 is cell 1, 1.
        QCOMPARE(leaveTab().Cell(1, 1).Text, QStringLiteral("Changed"));
    }

    // ---- branch options ----

    void theBranchOptionFollowsTheSlot_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("id");
        // 0 shows the text only, 1 the text and the branch, 2 the branch only. This is the option
        // expected on opening; "chosen" is one picked afterwards, and "text" and "next" are what
        // must be stored once the tab is left.
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("chosen"); // -1: none
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("next");
        const QString list =
            QStringLiteral("<BUTTON>Choose</BUTTON><DETAIL>x</DETAIL><DETAIL>y</DETAIL>");
        const QString both =
            mc("Choose List", list + "<FEEDBACK BUTTON=\"1\" DETAIL=\"1\" GRADE=\"RIGHT\" "
                                     "NEXTPAGE=\"Far\">Go</FEEDBACK>");
        // With an empty text and a next page, the slot opens as option 2; the same branch with
        // text "Go" opens as option 1.
        const QString branchOnly =
            mc("Choose List",
               list + "<FEEDBACK BUTTON=\"1\" DETAIL=\"1\" NEXTPAGE=\"Far\"></FEEDBACK>");
        QTest::newRow("text and branch") << both << "1" << 1 << -1 << "Go"
                                         << "Far";
        QTest::newRow("branch only") << branchOnly << "1" << 2 << -1 << ""
                                     << "Far";
        // Going from 1 to 0 keeps "Go" and drops the stored branch.
        QTest::newRow("back to show and return") << both << "1" << 1 << 0 << "Go"
                                                 << "";
        // The reverse loss: going from 1 to 2 drops "Go" and keeps "Far".
        QTest::newRow("to just branch") << both << "1" << 1 << 2 << ""
                                        << "Far";
        // The link prefix must come back as it was read: leaving the tab may not shorten it to the
        // bare page name.
        QTest::newRow("branch stored with its link kind")
            << mc("Choose List", list + "<FEEDBACK BUTTON=\"1\" DETAIL=\"1\" "
                                        "NEXTPAGE=\"jump://Far\">Go</FEEDBACK>")
            << "1" << 1 << -1 << "Go"
            << "jump://Far";
        QTest::newRow("wrong response, branch only")
            << mc("Check Boxes",
                  "<BUTTON>x</BUTTON><DETAIL>p</DETAIL><WRONG NEXTPAGE=\"Far\"></WRONG>")
            << "WRONG" << 2 << -1 << ""
            << "Far";
        // Slots without branch controls always show their text; a stored branch goes.
        QTest::newRow("check boxes set, correct with a branch")
            << mc("Check Boxes Set", "<DETAIL>p</DETAIL><RIGHT NEXTPAGE=\"X\"></RIGHT>") << "RIGHT"
            << 0 << -1 << ""
            << "";
        QTest::newRow("multi buttons cell with a branch")
            << mc("Choose MultiButtons",
                  "<BUTTON>a</BUTTON><DETAIL>one</DETAIL>"
                  "<FEEDBACK BUTTON=\"1\" DETAIL=\"1\" NEXTPAGE=\"X\"></FEEDBACK>")
            << "1-1" << 0 << -1 << ""
            << "";
    }

    void theBranchOptionFollowsTheSlot() {
        QFETCH(QString, id);
        QFETCH(int, option);
        QFETCH(int, chosen);
        QFETCH(QString, page);
        QFETCH(QString, text);
        QFETCH(QString, next);
        auto* form = showResponse(page);
        QVERIFY(form);
        // PropertyFocus takes a slot id, while GetPropertyFocus answers a position counted from 1;
        // the next check ties the two together.
        form->PropertyFocus(id);
        QCOMPARE(form->SlotAt(form->GetPropertyFocus()).Id, id);
        QCOMPARE(form->BranchOption(), option);
        const bool branchControls = form->SlotAt(form->GetPropertyFocus()).HasBranch();
        QCOMPARE(form->fBranchOptions->isVisibleTo(form), branchControls);
        QCOMPARE(form->fText->isVisibleTo(form), option != 2);
        // The branch picker needs both a slot that allows branching and an option that uses it, so
        // option 0 hides it even where the option list is shown.
        QCOMPARE(form->fBranch->isVisibleTo(form), branchControls && option != 0);
        if (chosen >= 0) {
            form->fBranchOptions->setCurrentIndex(chosen);
            // A combo box emits activated only when the user picks an item, not from
            // setCurrentIndex, so the test has to emit it itself.
            emit form->fBranchOptions->activated(chosen);
            QCOMPARE(form->fText->isVisibleTo(form), chosen != 2);
            QCOMPARE(gTimerUpdateMapper, 500);
        }
        const PageRecord stored = leaveTab();
        // Building the slots from the stored page gives them in the same order as the form has
        // them, so the form's position less one is the index. The form can still be asked after
        // its tab is left.
        const FeedbackSlots::Slot slot =
            FeedbackSlots::Build(stored).at(form->GetPropertyFocus() - 1);
        QCOMPARE(slot.Text, text);
        QCOMPARE(slot.NextPage, next);
    }

    // ---- grades ----

    void aGradeChangeCommitsThePage() {
        auto* form = showResponse(fixture(QStringLiteral("mc-choose-list.txt")));
        QVERIFY(form);
        form->PropertyFocus(QStringLiteral("3"));
        // Cleared first, so that the 500 checked below can only come from this grade change.
        gTimerUpdateMapper = 0;
        {
            PopupMenus::ScriptedMenus menus;
            // The answer has to be queued before the click, because the click opens the menu. The
            // third entry gives MAYBE.
            menus.queue(3);
            QTest::mouseClick(form->fGrade, Qt::LeftButton);
        }
        QCOMPARE(form->fGrade->Grade(), QStringLiteral("MAYBE"));
        QCOMPARE(form->GetPropertyFocus(), 3);
        // Stored at once, without leaving the tab.
        QCOMPARE(BookManager::ParsePage(QString(), gBook.Page(2).Text).Cell(1, 3).Grade,
                 QStringLiteral("MAYBE"));
        QVERIFY(gBook.Page(2).Modified);
        QCOMPARE(gTimerUpdateMapper, 500);
        // The Choices tab shows grades too, so a commit made here must mark what that tab holds as
        // out of date.
        QVERIFY(!gPageChoicesCurrent);

        // A fixed grade is not the author's to change.
        form->PropertyFocus(QStringLiteral("DEFAULT"));
        QVERIFY(!form->fGrade->Enabled());
    }

    // A grade keyed in (R, W, M, I) is a change like one chosen from the menu: stored at
    // once, so that the Choices tab, filled before, cannot put the old grade back.
    void aKeyedGradeIsKeptThroughTheChoicesTab() {
        // The Choices tab is opened first on purpose: it is then filled with the old grade RIGHT,
        // which it could write back later. Index 1 is the second answer, cell 1, 2.
        auto* choices = show<w_MultipleChoice>(fixture(QStringLiteral("mc-choose-list.txt")),
                                               PropertyTab::Choices);
        QVERIFY(choices);
        QCOMPARE(choices->fGrade[1]->Grade(), QStringLiteral("RIGHT"));
        PropertyManager::ShowTab(PropertyTab::Response);
        auto* form = qobject_cast<w_FeedbackChoice*>(gShownTabForm.data());
        QVERIFY(form);
        form->PropertyFocus(QStringLiteral("2"));
        gTimerUpdateMapper = 0;
        QTest::keyClick(form->fGrade, Qt::Key_W);
        QCOMPARE(form->fGrade->Grade(), QStringLiteral("WRONG"));
        QCOMPARE(BookManager::ParsePage(QString(), gBook.Page(2).Text).Cell(1, 2).Grade,
                 QStringLiteral("WRONG"));
        QCOMPARE(gTimerUpdateMapper, 500);

        PropertyManager::ShowTab(PropertyTab::Choices);
        // Fetched again rather than reusing the earlier pointer, since the tab has been shown
        // anew.
        choices = qobject_cast<w_MultipleChoice*>(gShownTabForm.data());
        QVERIFY(choices);
        QCOMPARE(choices->fGrade[1]->Grade(), QStringLiteral("WRONG"));
        // Typing into an answer makes the Choices tab write its page back on leaving. Only with
        // such an edit does the last check show that the old grade does not return.
        choices->fChoice[1]->SetFocus();
        QTest::keyClicks(choices->fChoice[1], QStringLiteral("!"));
        QCOMPARE(leaveTab().Cell(1, 2).Grade, QStringLiteral("WRONG"));
    }

    // ---- the layout ----

    // The tab is filled before it shows: its branch controls are laid out from the slot,
    // below the sub-tabs, so that every sub-tab can be clicked at once.
    void theSubTabsAreFreeToClickOnTheFirstFill() {
        // isVisible() is true only when the window itself is shown. The other tests ask
        // isVisibleTo(form), which works without a window.
        QVERIFY(m_shell.showMainWindow());
        auto* form = showResponse(fixture(QStringLiteral("mc-choose-list.txt")));
        QVERIFY(form);
        QVERIFY(form->isVisible());
        QVERIFY(form->fBranchOptions->isVisible());
        const QRect strip = form->TabChoices->geometry();
        // QRect's bottom() is the last row inside the rectangle, so a greater top means that no
        // row is shared.
        QVERIFY(form->fBranchOptions->geometry().top() > strip.bottom());
        QVERIFY(form->fBranch->geometry().top() > strip.bottom());
        QVERIFY(!form->fBranchOptions->geometry().intersects(form->fText->geometry()));
        for (int i = 0; i < form->TabChoices->count(); ++i) {
            const QPoint centre = form->TabChoices->tabRect(i).center();
            // childAt gives the topmost child at that point, so a control lying over a tab would
            // be found here. The simulated click below goes straight to the tab bar and would not
            // notice one.
            QCOMPARE(form->childAt(form->TabChoices->mapTo(form, centre)), form->TabChoices);
        }
        QTest::mouseClick(form->TabChoices, Qt::LeftButton, {},
                          form->TabChoices->tabRect(1).center());
        QCOMPARE(form->GetPropertyFocus(), 2);
        QCOMPARE(form->fPrompt->text(), QStringLiteral("If the answer is B Paris:"));
    }

    // ---- script notes ----

    void aScriptNoteSurvivesSaveAndReopen() {
        QTemporaryDir folder;
        WinAPI::ScriptedBoxes boxes;
        auto* form = showResponse(fixture(QStringLiteral("mc-choose-list.txt")));
        QVERIFY(form);
        // Holds an ampersand, quotes and angle brackets, each of which must be escaped in an
        // attribute and come back unchanged.
        const QString note = QStringLiteral("score = score + 1 & say \"<b>\"");
        form->PropertyFocus(QStringLiteral("2"));
        QVERIFY(form->cmdScriptEdit->isEnabled());
        // Set up before the button is pressed, because the press opens a modal dialog and does not
        // return until that is closed.
        TestSupport::WhenModalShows<InputStringForm>([note](InputStringForm* dialog) {
            dialog->Text1->setText(note);
            TestSupport::Press(dialog->cmdOK);
        });
        TestSupport::Press(form->cmdScriptEdit);
        QCOMPARE(form->SlotAt(2).Script, note);
        leaveTab();
        // value(0) gives an empty entry when no box was shown, so building the failure message
        // cannot run past the end of the list.
        QVERIFY2(WinAPI::ShownBoxes().isEmpty(), qPrintable(WinAPI::ShownBoxes().value(0).text));

        // The book gets its path, title and outline before it is written. It is then loaded into a
        // separate record, so the checks see the file's contents and nothing left in memory.
        gBook.Path = folder.filePath(QStringLiteral("notes.ovx"));
        gBook.Info.Title = QStringLiteral("Notes");
        BookManagerOutlineVersion1::BuildOutline(gBook);
        QVERIFY(BookManagerFormat2::WriteBook(gBook));
        BookRecord reread;
        reread.Path = gBook.Path;
        BookManagerFormat2::LoadBook(reread, true);
        QVERIFY2(reread.Loaded, TestFiles::readBytes(gBook.Path).constData());
        PageRecord page = BookManager::ParsePage(QString(), reread.Page(2).Text);
        QCOMPARE(page.Cell(1, 2).Script, note);
        QCOMPARE(page.Cell(1, 2).Text, QStringLiteral("Yes"));

        // The author's note stays out of what the players get.
        const QString xml = FlashMX_Export::PageXML(page, QString(), FlashMX_Export::FlashPlayer);
        QVERIFY(!xml.isEmpty());
        QVERIFY(!xml.contains(QLatin1String("SCRIPT=")));
        QVERIFY(!xml.contains(QLatin1String("score = score")));
        // The export leaves the note out of its output only; the page it was given still has it.
        QCOMPARE(page.Cell(1, 2).Script, note);

        // Reopened, the slot shows its note; the shared response has no place for one.
        form = showResponse(reread.Page(2).Text);
        form->PropertyFocus(QStringLiteral("2"));
        QCOMPARE(form->SlotAt(2).Script, note);
        form->PropertyFocus(QStringLiteral("DEFAULT"));
        QVERIFY(!form->cmdScriptEdit->isEnabled());
    }

    void scriptNotesAreReadFromEveryResponse_data() {
        QTest::addColumn<QString>("page");
        QTest::newRow("right and wrong")
            << mc("Check Boxes", "<BUTTON>x</BUTTON><DETAIL>p</DETAIL>"
                                 "<RIGHT SCRIPT=\"r\">a</RIGHT><WRONG SCRIPT=\"w\">b</WRONG>");
        // Here WRONG fills the slot for unrecognized answers, which follows the single answer and
        // so is the second slot built.
        QTest::newRow("answers") << pageOf(
            "Text Entry", "Text Short Answer",
            "<ANSWER MATCHES=\"x\" SCRIPT=\"r\">a</ANSWER><WRONG SCRIPT=\"w\">b</WRONG>");
        QTest::newRow("divisions")
            << pageOf("Slider", "Number",
                      "<MIN>0</MIN><MAX>9</MAX><SLIDER>s</SLIDER>"
                      "<DIVISION SCRIPT=\"r\">a</DIVISION><DIVISION SCRIPT=\"w\">b</DIVISION>");
        // BUTTON 1 is the checked and BUTTON 2 the unchecked state of the same DETAIL, so these
        // two cells become slots 11 and 12, ahead of RIGHT.
        QTest::newRow("cells") << mc("Check Boxes Set",
                                     "<DETAIL>p</DETAIL><FEEDBACK BUTTON=\"1\" DETAIL=\"1\" "
                                     "SCRIPT=\"r\">a</FEEDBACK><FEEDBACK BUTTON=\"2\" "
                                     "DETAIL=\"1\" SCRIPT=\"w\">b</FEEDBACK>");
    }

    // Written back as read, unchanged; and gone from the player XML.
    void scriptNotesAreReadFromEveryResponse() {
        QFETCH(QString, page);
        PageRecord record = BookManager::ParsePage(QString(), page);
        const QVector<FeedbackSlots::Slot> built = FeedbackSlots::Build(record);
        // Guards the two at() calls below, which require both entries to exist.
        QVERIFY(built.size() >= 2);
        QCOMPARE(built.at(0).Script, QStringLiteral("r"));
        QCOMPARE(built.at(1).Script, QStringLiteral("w"));
        const QString written = BookManager::PageToText(record);
        // Exactly two: a note neither lost nor written under a second element as well.
        QCOMPARE(written.count(QLatin1String("SCRIPT=")), 2);
        QCOMPARE(BookManager::ParsePage(QString(), written), record);
        // This covers the jQuery player; aScriptNoteSurvivesSaveAndReopen checks the Flash
        // player's XML.
        const QString xml =
            FlashMX_Export::PageXML(record, QString(), FlashMX_Export::JQueryPlayer);
        QVERIFY(!xml.contains(QLatin1String("SCRIPT=")));
    }

    // ---- a page looked at stays as stored ----

    void aPageLookedAtStaysAsStored_data() {
        QTest::addColumn<QString>("file");
        // The file name also serves as the row name, so a failure names the page type concerned.
        for (const char* file :
             {"mc-choose-list.txt", "mc-choose-buttons.txt", "mc-choose-multibuttons.txt",
              "mc-check-boxes.txt", "mc-radio-buttons.txt", "prioritize-pdrag.txt",
              "prioritize-pmatch.txt", "prioritize-porder.txt", "slider-number.txt",
              "slider-text.txt", "textentry-essay.txt", "textentry-select.txt",
              "textentry-short-answer.txt"})
            QTest::newRow(file) << QString::fromLatin1(file);
    }

    void aPageLookedAtStaysAsStored() {
        QFETCH(QString, file);
        const QString stored = fixture(file);
        auto* form = showResponse(stored);
        QVERIFY(form);
        // Each move to another sub-tab saves the slot being left, so going through them all would
        // expose a slot that does not write back what it read.
        for (int i = 1; i <= form->SlotCount(); ++i)
            form->TabChoices->setCurrentIndex(i - 1);
        PropertyManager::ShowTab(PropertyTab::Hint);
        leaveTab();
        // Compared as text, not as parsed pages, so even a reordered attribute would fail.
        QCOMPARE(gBook.Page(2).Text, stored);
        QVERIFY(!gBook.Page(2).Modified);
        QVERIFY(!gBook.Dirty);
    }

    // ---- hints ----

    void fewerHintsEmptyTheRest() {
        const QString page =
            mc("Check Boxes", "<BUTTON>x</BUTTON><DETAIL>p</DETAIL>"
                              "<HINT>one</HINT><HINT>two</HINT><HINT>three</HINT>");
        auto* form = show<w_Hints>(page, PropertyTab::Hint);
        QVERIFY(form);
        QCOMPARE(form->Count(), 3);
        QCOMPARE(form->fHintLabel[1]->text(), QStringLiteral("Hint #2"));
        QCOMPARE(form->fHint[2]->HTML(), QStringLiteral("three"));
        // The index of this list is the number of hints: 1 leaves one hint and, further down, 3
        // asks for three.
        form->fHints->setCurrentIndex(1);
        QCOMPARE(form->Count(), 3); // the change waits for the choosing event to end
        // Runs the event loop until the count changes or the wait times out; a plain compare would
        // still see 3.
        QTRY_COMPARE(form->Count(), 1);
        QVERIFY(!form->fHint[1]->isVisibleTo(form));
        QCOMPARE(gTimerUpdateMapper, 500);
        const PageRecord stored = leaveTab();
        QCOMPARE(stored.HintCount, 1);
        QCOMPARE(stored.Hints[1], QStringLiteral("one"));
        // Hints in a page count from 1, while the form's rows count from 0. The entries past the
        // count must be emptied too, or raising the number again would bring back "two" and
        // "three".
        QCOMPARE(gCurrentPage.Hints[2], QString());
        QCOMPARE(gCurrentPage.Hints[3], QString());

        // Raised again, the rows come back empty.
        PropertyManager::ShowTab(PropertyTab::Hint);
        form->fHints->setCurrentIndex(3);
        QTRY_COMPARE(form->Count(), 3);
        QCOMPARE(form->fHint[1]->HTML(), QString());
        // The two empty rows are counted and stored: the number chosen decides, not how many hints
        // have text.
        QCOMPARE(leaveTab().HintCount, 3);
    }

    void theFindVisitsEverySlotAndHint() {
        auto* form = showResponse(fixture(QStringLiteral("mc-choose-list.txt")));
        QVERIFY(form);
        // One text box serves all slots, so asking for a slot must also open it; otherwise the
        // search would read the text of another slot.
        QCOMPARE(form->GetSearchControl(6, 2), form->fText);
        QCOMPARE(form->GetPropertyFocus(), 2);
        QCOMPARE(form->GetSearchControl(6, 4), form->fText);
        QCOMPARE(form->fText->HTML(), QStringLiteral("General"));
        // The fixture has three answers and the shared response, so slot 5 lies past the end and
        // gives null. The same goes for a first argument other than this tab's 6, as with 7.
        QVERIFY(!form->GetSearchControl(6, 5));
        QVERIFY(!form->GetSearchControl(7, 1));
    }
};

// Supplies main() with the application object that the widgets need. The moc output is included
// after it because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestFeedback)
#include "tst_feedback.moc"
