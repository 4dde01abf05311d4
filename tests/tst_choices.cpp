// The Choices tab of "Multiple Choice" pages: the five editors as the property tabs show
// them (filled from the page, written back on leaving the tab, only what the author
// changed), their grade pickers and drawn check boxes, count changes, style switches and
// the fields they give the find.
#include "book/BookManagerPage.h"
#include "book/TypeDefsModule.h"
#include "checks/SearchAndSpellModule.h"
#include "editors/CheckBoxer.h"
#include "editors/ChoicesEditor.h"
#include "editors/GradePicker.h"
#include "editors/PropertyManager.h"
#include "editors/PropertyTabForm.h"
#include "editors/w_CheckBoxes.h"
#include "editors/w_CheckboxesSet.h"
#include "editors/w_MultipleChoice.h"
#include "editors/w_MultipleChoiceButtons.h"
#include "editors/w_MultipleChoiceSet.h"
#include "foundation/PrefsModule.h"
#include "foundation/ProgressModule.h"
#include "foundation/WinAPI.h"
#include "richtext/PrettyText.h"
#include "shell/A_GlobalVars.h"
#include "shell/A_Utils.h"
#include "shell/MainModule.h"
#include "shell/ORVAAuthorForm.h"
#include "shell/PopupMenus.h"
#include "shell/ShellHooks.h"
#include "tests/EditingShell.h"
#include "tests/TestFiles.h"
#include "tests/TestPages.h"
#include "tests/TestProgramFolder.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kPage = QStringLiteral("Q");

// Parsing supplies the row's other fields, and the text is then put back exactly as given. Tests
// can so compare the stored page with their input character by character, without differences from
// writing it out again.
PageEntry rowOfText(const QString& text) {
    const PageRecord parsed = BookManager::ParsePage(QString(), text);
    PageEntry entry = TestPages::row(parsed);
    entry.Text = text;
    return entry;
}

// Latin-1 turns each byte into one character, so no byte is lost in decoding. Trimming removes the
// line end that closes the fixture file and is no part of the page.
QString fixture(const QString& name) {
    return QString::fromLatin1(TestFiles::readBytes(QStringLiteral(ORVA_FIXTURES "/pages/") + name))
        .trimmed();
}

// A page of the given style holding the body, as the book file stores it.
QString mcPage(const QString& style, const QString& body) {
    // The two-argument arg() fills both places in one pass, so a "%1" inside the body would stay
    // as it is. Style and body go in unescaped and must already be valid page markup.
    return QStringLiteral("<PAGE ID=\"Q\" TYPE=\"Multiple Choice\" STYLE=\"%1\" "
                          "NEXTPAGEDISABLED=\"False\">%2</PAGE>")
        .arg(style, body);
}

// Empties the field with a key press, as an author would, so that the edit passes through the
// field's own input handling.
void clearField(PrettyText* field) {
    field->SelectAll();
    QTest::keyClick(field, Qt::Key_Delete);
}

} // namespace

// Each editor test follows one path: showChoices opens a two-page book and shows the tab, the test
// works the controls, and leaveTab makes the editor write back and reads page 2 from the book
// again. Book, current page, shown form and find settings are globals, so init and cleanup start
// and stop the shell around every test. The last tests for GradePicker and CheckBoxer use bare
// widgets and open no book.
class TestChoices : public QObject {
    Q_OBJECT

    QTemporaryDir m_program;
    // One shell object serves all tests. It is started and stopped for each of them and not built
    // anew.
    EditingShell m_shell;

    // Opens a book of the page (and a Contents page) and shows its Choices tab.
    template <typename Editor> Editor* showChoices(const QString& pageText) {
        // The Contents page takes row 1, so the page under test is row 2, the number used
        // throughout this class.
        EditingShell::openBook(
            {TestPages::row(TestPages::page("Contents", "Topics", "Topics")), rowOfText(pageText)});
        A_Utils::GotoPageRow(2, false);
        PropertyManager::ShowTab(PropertyTab::Choices);
        // Gives null when the shown form is of another class, for instance when the style led to a
        // different editor. The tests therefore check the pointer before using it.
        return qobject_cast<Editor*>(gShownTabForm.data());
    }

    // Leaves the tab (the editor writes back and the page is committed) and answers the
    // page as stored.
    PageRecord leaveTab() {
        // Showing any other tab would do; the change of tab is what triggers the write-back.
        PropertyManager::ShowTab(PropertyTab::Info);
        // Parses the text held by the book and not gCurrentPage, so a test sees what was really
        // committed.
        return BookManager::ParsePage(QString(), gBook.Page(2).Text);
    }

private slots:
    void initTestCase() {
        // The program folder is set up first, in a temporary directory, so that the modules
        // started after it find it in place.
        QVERIFY(UseProgramFolder(m_program));
        PrefsModule::SetKeyringEnabled(false);
        LanguageModule::InitLanguageModule();
    }

    void init() {
        // Runs before each test and each data row. The editors are registered before any test
        // shows a tab, since ShowTab has to find one for the page's style.
        m_shell.start();
        ChoicesEditors::RegisterEditors();
    }

    // Qt Test calls this after a failed test as well, so the next one still begins with a freshly
    // started shell.
    void cleanup() { m_shell.stop(); }

    // ---- a page looked at stays as stored ----

    void aPageLookedAtStaysAsStored_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("editor");
        QTest::newRow("choose list") << "mc-choose-list.txt"
                                     << "w_MultipleChoice";
        QTest::newRow("choose buttons") << "mc-choose-buttons.txt"
                                        << "w_MultipleChoiceButtons";
        QTest::newRow("multi buttons") << "mc-choose-multibuttons.txt"
                                       << "w_MultipleChoiceSet";
        QTest::newRow("check boxes") << "mc-check-boxes.txt"
                                     << "w_CheckBoxes";
        // Radio buttons share the form of the check boxes; the two differ by the mode within
        // w_CheckBoxes and not by class.
        QTest::newRow("radio buttons") << "mc-radio-buttons.txt"
                                       << "w_CheckBoxes";
        QTest::newRow("check boxes set") << "mc-check-boxes-set.txt"
                                         << "w_CheckboxesSet";
    }

    // Each page holds what the editor would write otherwise: an empty choice, a fourth
    // button, a response grade the checks would decide.
    void aPageLookedAtStaysAsStored() {
        QFETCH(QString, file);
        QFETCH(QString, editor);
        const QString stored = fixture(file);
        // The rows lead to different editor classes, so the form is taken by its base class and
        // told apart by its object name.
        auto* form = showChoices<PropertyTabForm>(stored);
        QVERIFY(form);
        QCOMPARE(form->objectName(), editor);
        const QString before = BookManager::PageToText(gCurrentPage);
        // Calls the write-back directly before leaving the tab does it again. A change made by the
        // editor is then caught in the current page, before the commit can mix in changes of its
        // own.
        form->Handle(false);
        QCOMPARE(BookManager::PageToText(gCurrentPage), before);
        QVERIFY(!gPageChanged);
        leaveTab();
        // The comparison is with the original text and not with a rewritten page, so even a
        // harmless difference in markup counts as a change.
        QCOMPARE(gBook.Page(2).Text, stored);
        QVERIFY(!gBook.Page(2).Modified);
        QVERIFY(!gBook.Dirty);
    }

    // ---- Choose List ----

    void aChoiceListShowsTwoToSevenChoices_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("shown");
        // One row lies below the range and one above it: a single choice is shown as two, and nine
        // are cut to seven.
        QTest::newRow("one") << 1 << 2;
        QTest::newRow("nine") << 9 << 7;
    }

    void aChoiceListShowsTwoToSevenChoices() {
        QFETCH(int, stored);
        QFETCH(int, shown);
        QString body;
        // Builds "c1", "c2" and so on, so that each choice can be recognised by its number after
        // the round trip.
        for (int i = 1; i <= stored; ++i)
            body += QStringLiteral("<DETAIL>c%1</DETAIL> ").arg(i);
        auto* form = showChoices<w_MultipleChoice>(mcPage("Choose List", body));
        QVERIFY(form);
        // The count, the list that shows it and the letter on the last button are checked
        // separately because the editor keeps them as separate things. With nine stored choices
        // all three must stand for seven.
        QCOMPARE(form->Count(), shown);
        QCOMPARE(form->fDetails->currentText(), QString::number(shown));
        QCOMPARE(form->fButton.last()->text(),
                 QLatin1Char('&') + TypeDefsModule::ChoiceLetter(shown));
        // Once the author edits, the shown count is stored, and an emptied choice is kept
        // as one blank.
        clearField(form->fChoice[0]);
        const PageRecord page = leaveTab();
        // The shown count replaces the stored one after an edit: one choice becomes two, and of
        // nine the last two are gone.
        QCOMPARE(page.DetailCount, shown);
        QCOMPARE(page.Details[1], QStringLiteral(" "));
        // The editor's fields count from 0 and the page's details from 1, so the cleared
        // fChoice[0] is Details[1]. Details[2] keeps "c2" if it was stored; otherwise the choice
        // added to reach two is kept as a blank.
        QCOMPARE(page.Details[2], stored > 1 ? QStringLiteral("c2") : QStringLiteral(" "));
    }

    void aChoicesGradeComesFromTheMenuAndRefreshesTheMap() {
        auto* form = showChoices<w_MultipleChoice>(mcPage(
            "Choose List", "<DETAIL>a</DETAIL> <DETAIL>b</DETAIL> "
                           "<FEEDBACK BUTTON=\"1\" DETAIL=\"2\" GRADE=\"correct\"></FEEDBACK>"));
        QVERIFY(form);
        // Index 1 is the second choice, to which the DETAIL="2" of the feedback belongs.
        GradePicker* picker = form->fGrade[1];
        QCOMPARE(picker->Grade(), QStringLiteral("correct")); // kept; its picture is MAYBE's
        QSignalSpy changed(picker, &GradePicker::GradeChanged);
        {
            PopupMenus::ScriptedMenus menus;
            // The queued answer picks the second menu entry, which is WRONG. It has to be queued
            // before the click, because the menu is answered while the click is being handled.
            menus.queue(2);
            QTest::mouseClick(picker, Qt::LeftButton);
            QCOMPARE(menus.shown().size(), 1);
            QCOMPARE(menus.shown().first().size(), 4);
            // The stored grade is "correct" in lower case, which is none of the four entries, so
            // nothing may be ticked or preselected.
            for (const PopupMenus::ShownItem& item : menus.shown().first())
                QVERIFY(!item.checked && !item.isDefault);
        }
        QCOMPARE(picker->Grade(), QStringLiteral("WRONG"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(gTimerUpdateMapper, 500);
        {
            // The current grade is ticked and the default; dismissing keeps it.
            PopupMenus::ScriptedMenus menus;
            // Nothing is queued this time, so the menu counts as dismissed. The grade and the
            // number of signals must stay as they were.
            QTest::mouseClick(picker, Qt::LeftButton);
            QVERIFY(menus.shown().first().at(1).checked);
            QVERIFY(menus.shown().first().at(1).isDefault);
        }
        QCOMPARE(picker->Grade(), QStringLiteral("WRONG"));
        QCOMPARE(changed.count(), 1);
        // Cell takes the button first and the detail second, so this is the feedback for button 1
        // and choice 2.
        QCOMPARE(leaveTab().Cell(1, 2).Grade, QStringLiteral("WRONG"));
    }

    void aCountChangeTakesEffectAfterTheChoosingEvent() {
        auto* form = showChoices<w_MultipleChoice>(fixture("mc-choose-list.txt"));
        QVERIFY(form);
        // Visiting the Response tab makes gPageResponseCurrent true. Without the visit, the later
        // check that a new count makes it false would prove nothing. The form pointer is used
        // again afterwards, so the test also relies on the same form coming back.
        PropertyManager::ShowTab(PropertyTab::Response);
        PropertyManager::ShowTab(PropertyTab::Choices);
        QVERIFY(gPageResponseCurrent);
        form->fDetails->setCurrentIndex(form->fDetails->findText(QStringLiteral("5")));
        // Still the old count: the controls are not rebuilt while the list is handling its own
        // change. The new count takes hold once events are processed.
        QCOMPARE(form->Count(), 3);
        QCoreApplication::processEvents();
        QCOMPARE(form->Count(), 5);
        QVERIFY(!gPageResponseCurrent);
        // The fifth field exists only since the rebuild, so typing into it shows that it is
        // connected like the others.
        QTest::keyClicks(form->fChoice[4], QStringLiteral("Lyon"));
        const PageRecord page = leaveTab();
        QCOMPARE(page.DetailCount, 5);
        QCOMPARE(page.Details[5], QStringLiteral("Lyon"));
        // Adding choices must leave the existing ones alone, markup included.
        QCOMPARE(page.Details[3], QStringLiteral("<I>Rome</I>"));
    }

    void aChoicesButtonOpensItsResponse() {
        auto* form = showChoices<w_MultipleChoice>(fixture("mc-choose-list.txt"));
        QVERIFY(form);
        // The button of the second choice is a way to that choice's response, and here it ends on
        // the Response tab.
        QTest::mouseClick(form->fButton[1], Qt::LeftButton);
        QCOMPARE(gCurrentTab, int(PropertyTab::Response));
    }

    // ---- Choose Buttons ----

    void threeButtonsBeginningYesNoGetMaybe_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("third");
        QTest::newRow("yes, no") << "Yes"
                                 << "No"
                                 << "Maybe";
        QTest::newRow("other captions") << "Agree"
                                        << "No"
                                        << "";
    }

    // Follows the change from two buttons to three. The page takes the new count at once, while
    // the third caption field appears after the event loop has run, so the two are checked on
    // either side of processEvents.
    void threeButtonsBeginningYesNoGetMaybe() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, third);
        auto* form = showChoices<w_MultipleChoiceButtons>(
            mcPage("Choose Buttons",
                   QStringLiteral("<BUTTON>%1</BUTTON> <BUTTON>%2</BUTTON>").arg(first, second)));
        QVERIFY(form);
        QVERIFY(form->fCaptionText[1]->isVisibleTo(form));
        QVERIFY(!form->fCaptionText[2]->isVisibleTo(form));
        // The list starts at two buttons, so index 1 means three.
        form->fCaptions->setCurrentIndex(1);
        QCOMPARE(gCurrentPage.ButtonCount, 3); // stored at once
        QCoreApplication::processEvents();
        QVERIFY(form->fCaptionText[2]->isVisibleTo(form));
        QCOMPARE(form->fCaptionText[2]->text(), third);
        QTest::keyClicks(form->fCaptionText[0], QStringLiteral("  "));
        // Typing goes straight to the current page with its trailing blanks. They are removed when
        // the tab is left, not while the author may still be in the middle of a caption.
        QCOMPARE(gCurrentPage.Buttons[1], first + QStringLiteral("  ")); // as typed
        const PageRecord page = leaveTab();
        QCOMPARE(page.ButtonCount, 3);
        QCOMPARE(page.Buttons[1], first);
        QCOMPARE(page.Buttons[3], third);
    }

    // ---- Choose MultiButtons ----

    void multiButtonsNumberTheirCellsByButtonAndSubquestion() {
        // The cells are addressed by two numbers whose order changes from place to place, so the
        // test uses button 3 with subquestion 2, where a swap would show.
        auto* form = showChoices<w_MultipleChoiceSet>(mcPage(
            "Choose MultiButtons",
            "<BUTTON>x</BUTTON> <BUTTON>y</BUTTON> <BUTTON>z</BUTTON> <DETAIL>one</DETAIL> "
            "<DETAIL>two</DETAIL> <FEEDBACK BUTTON=\"3\" DETAIL=\"2\" GRADE=\"WRONG\"></FEEDBACK> "
            "<FEEDBACK BUTTON=\"2\" DETAIL=\"1\" GRADE=\"INFO\"></FEEDBACK>"));
        QVERIFY(form);
        QCOMPARE(w_MultipleChoiceSet::ControlNumber(3, 2), 22);
        QCOMPARE(form->fSubquestionGrade[22]->Grade(), QStringLiteral("WRONG"));
        QCOMPARE(form->fSubquestionGrade[w_MultipleChoiceSet::ControlNumber(2, 1)]->Grade(),
                 QStringLiteral("INFO"));
        QCOMPARE(form->fSubquestionButton[22]->text(), QStringLiteral("z"));
        // The tag has the subquestion first, "2-3", whereas ControlNumber(3, 2) takes the button
        // first. Both mean the same control.
        QCOMPARE(form->fSubquestionButton[22]->property("Tag").toString(), QStringLiteral("2-3"));
        // A caption edit is carried onto every subquestion's button.
        QTest::keyClicks(form->fCaptionText[2], QStringLiteral("!"));
        // The caption belongs to button 3 as a whole, so the button of subquestion 1 must show
        // "z!" although the author edited the caption field.
        QCOMPARE(form->fSubquestionButton[w_MultipleChoiceSet::ControlNumber(3, 1)]->text(),
                 QStringLiteral("z!"));
        // The grade keys go to the picker that has the focus, so it is given the focus before the
        // M is typed.
        form->fSubquestionGrade[22]->setFocus();
        QTest::keyClick(form->fSubquestionGrade[22], Qt::Key_M);
        const PageRecord page = leaveTab();
        QCOMPARE(page.Cell(3, 2).Grade, QStringLiteral("MAYBE"));
        // The cell that was not touched must come back with its own grade, which shows that the
        // write-back did not mix up the cells.
        QCOMPARE(page.Cell(2, 1).Grade, QStringLiteral("INFO"));
        QCOMPARE(page.Buttons[3], QStringLiteral("z!"));
    }

    // The style follows the subquestions once the author has changed the page.
    void multiButtonsWithoutSubquestionsAreStoredAsChooseButtons() {
        auto* form = showChoices<w_MultipleChoiceSet>(
            mcPage("Choose MultiButtons", "<BUTTON>Yes</BUTTON> <BUTTON>No</BUTTON>"));
        QVERIFY(form);
        QCOMPARE(form->Subquestions(), 0);
        // The list has no entry for zero subquestions, so nothing is selected, in place of a wrong
        // number being shown.
        QCOMPARE(form->fSubquestions->currentIndex(), -1);
        // An edit is needed because a page merely looked at is stored unchanged, style included.
        // "No" becomes "Nope".
        QTest::keyClicks(form->fCaptionText[1], QStringLiteral("pe"));
        const PageRecord page = leaveTab();
        QCOMPARE(page.Style, QStringLiteral("Choose Buttons"));
        // The style is held in the page's text and in its row in the book, and both must change
        // together.
        QCOMPARE(gBook.Page(2).Style, QStringLiteral("Choose Buttons"));
        QCOMPARE(page.Buttons[2], QStringLiteral("Nope"));
    }

    void addingSubquestionsLoadsTheirControls() {
        auto* form = showChoices<w_MultipleChoiceSet>(
            mcPage("Choose MultiButtons", "<BUTTON>Yes</BUTTON> <BUTTON>No</BUTTON>"));
        QVERIFY(form);
        // The entries start at one subquestion, so index 2 means three.
        form->fSubquestions->setCurrentIndex(2);
        // The controls don't exist until events are processed; the slot for button 2 of
        // subquestion 3 is still null.
        QVERIFY(!form->fSubquestionGrade[w_MultipleChoiceSet::ControlNumber(2, 3)]);
        QCoreApplication::processEvents();
        QCOMPARE(form->Subquestions(), 3);
        // A new subquestion takes over the captions already on the page, here "No" for the second
        // button.
        QCOMPARE(form->fSubquestionButton[w_MultipleChoiceSet::ControlNumber(2, 3)]->text(),
                 QStringLiteral("No"));
        // With two buttons there is no third cell in a row. The list keeps a null in that place,
        // so code that walks it has to test each entry.
        QVERIFY(!form->fSubquestionButton[w_MultipleChoiceSet::ControlNumber(3, 1)]);
        QTest::keyClicks(form->fSubquestionText[2], QStringLiteral("third"));
        const PageRecord page = leaveTab();
        QCOMPARE(page.DetailCount, 3);
        // Now that there are subquestions, the style is kept, unlike in the test above, where none
        // were added.
        QCOMPARE(page.Style, QStringLiteral("Choose MultiButtons"));
        QCOMPARE(page.Details[3], QStringLiteral("third"));
    }

    // ---- Check Boxes and Radio Buttons ----

    void checksAreNumberedByItemAndColumn() {
        auto* form = showChoices<w_CheckBoxes>(mcPage(
            "Check Boxes", "<BUTTON>a</BUTTON> <BUTTON></BUTTON> <BUTTON>c</BUTTON> "
                           "<DETAIL>x</DETAIL> <DETAIL>y</DETAIL> <CHECKS>1-2,2-3</CHECKS>"));
        QVERIFY(form);
        QCOMPARE(form->Columns(), 3);
        QCOMPARE(form->Items(), 2);
        QList<int> ticked;
        // The list has gaps for columns that aren't shown, hence the test for null before asking
        // for the state.
        for (int k = 0; k < form->fCheck.size(); ++k)
            if (form->fCheck[k] && form->fCheck[k]->checked()) ticked << k;
        // The stored checks name the item and then the column. Both positions fit (item - 1) * 4 +
        // (column - 1): "1-2" gives 0 + 1 = 1 and "2-3" gives 4 + 2 = 6. The places for a fourth
        // column are kept even though three are shown.
        QCOMPARE(ticked, (QList<int>{1, 6}));
        QCOMPARE(w_CheckBoxes::ColumnOf(6), 3);
        QCOMPARE(w_CheckBoxes::ItemOf(6), 2);
        // An empty caption shows the column's name; one the author clears is stored as ".".
        QCOMPARE(form->fCBCaptionText[1]->text(), QStringLiteral("Column B"));
        // Counted from 0, so index 2 is the third and last column in use, and index 3 has to stay
        // hidden.
        QVERIFY(form->fCBCol[2]->isVisibleTo(form));
        QVERIFY(!form->fCBCol[3]->isVisibleTo(form));
        form->fCBCaptionText[0]->clear();
        QTest::mouseClick(form->Check(1, 1), Qt::LeftButton);
        const PageRecord page = leaveTab();
        QCOMPARE(page.Buttons[1], QStringLiteral("."));
        // The name shown for the empty caption becomes the stored caption once the page is written
        // back after a change.
        QCOMPARE(page.Buttons[2], QStringLiteral("Column B"));
        // The page's Check takes the column first and the item second, so the stored "1-2" is
        // Check(2, 1) and "2-3" is Check(3, 2). The newly clicked one is added to them.
        QVERIFY(page.Check(1, 1) && page.Check(2, 1) && page.Check(3, 2));
        QCOMPARE(page.Style, QStringLiteral("Check Boxes"));
    }

    void aRadioClickClearsOnlyItsOwnRow() {
        auto* form = showChoices<w_CheckBoxes>(fixture("mc-radio-buttons.txt"));
        QVERIFY(form);
        QVERIFY(form->RadioMode());
        // The second option is the radio style and the first, used further down, is the check-box
        // style.
        QVERIFY(form->fvariant[1]->isChecked());
        QCOMPARE(form->Check(1, 1)->ImageNumber(), 6); // a checked radio button
        QVERIFY(form->Check(2, 3)->checked());
        // The form's Check takes the item first, so this is column 1 of the second item. The check
        // in column 3 of that item must go, and the first item keeps its own.
        QTest::mouseClick(form->Check(2, 1), Qt::LeftButton);
        QVERIFY(form->Check(2, 1)->checked());
        QVERIFY(!form->Check(2, 3)->checked());
        QVERIFY(form->Check(1, 1)->checked());
        // Check-box mode: checks are independent.
        form->fvariant[0]->setChecked(true);
        // The switch of style is another change that takes effect after the event that caused it.
        QCoreApplication::processEvents();
        // The check is kept through the switch; just the picture moves from the radio set to the
        // box set, 6 to 2.
        QCOMPARE(form->Check(1, 1)->ImageNumber(), 2);
        QTest::mouseClick(form->Check(2, 2), Qt::LeftButton);
        QVERIFY(form->Check(2, 1)->checked() && form->Check(2, 2)->checked());
        const PageRecord page = leaveTab();
        QCOMPARE(page.Style, QStringLiteral("Check Boxes"));
        // Both checks of item 2 are stored, which the radio style would not have allowed.
        QVERIFY(page.Check(1, 2) && page.Check(2, 2) && !page.Check(3, 2));
    }

    void oneColumnHasNoRadioOptionNorCaptions() {
        auto* form = showChoices<w_CheckBoxes>(
            mcPage("Check Boxes", "<BUTTON>only</BUTTON> <DETAIL>x</DETAIL> <CHECKS>1-1</CHECKS>"));
        QVERIFY(form);
        // With one column there is nothing to choose between in a row, so the radio style can't be
        // selected and the column needs no caption.
        QVERIFY(!form->fvariant[1]->isEnabled());
        QVERIFY(!form->fCBCaptionText[0]->isVisibleTo(form));
        // Index 1 means two columns, the smallest number for which radio buttons and captions make
        // sense.
        form->fColumns->setCurrentIndex(1);
        QCoreApplication::processEvents();
        QVERIFY(form->fvariant[1]->isEnabled());
        QVERIFY(form->fCBCaptionText[1]->isVisibleTo(form));
        QVERIFY(!form->Check(1, 2)->checked()); // new checks start unchecked
        const PageRecord page = leaveTab();
        QCOMPARE(page.ButtonCount, 2);
        // The caption was hidden while there was a single column but was not lost, and it returns
        // as the first of two.
        QCOMPARE(page.Buttons[1], QStringLiteral("only"));
        QCOMPARE(page.Buttons[2], QStringLiteral("Column B"));
    }

    // ---- Check Boxes Set ----

    void aCheckBoxesSetDerivesItsResponseGrades() {
        // Neither item has a stored check or grade, so whatever the page holds afterwards comes
        // from the single click.
        auto* form = showChoices<w_CheckboxesSet>(
            mcPage("Check Boxes Set", "<DETAIL>p</DETAIL> <DETAIL>q</DETAIL>"));
        QVERIFY(form);
        QCOMPARE(form->Count(), 2);
        QTest::mouseClick(form->fCheck[0], Qt::LeftButton);
        const PageRecord page = leaveTab();
        // Checks 9 and 10 belong to the first and second item. Only the first was clicked.
        QVERIFY(page.Checks[9]);
        QVERIFY(!page.Checks[10]);
        // Cells 9 and 17 belong to the first item, 10 and 18 to the second, eight apart within a
        // pair. The checked item gets RIGHT and then WRONG, the unchecked one WRONG and then
        // RIGHT, so each pair mirrors the item's check.
        QCOMPARE(page.FeedbackCells[9].Grade, QStringLiteral("RIGHT"));
        QCOMPARE(page.FeedbackCells[17].Grade, QStringLiteral("WRONG"));
        QCOMPARE(page.FeedbackCells[10].Grade, QStringLiteral("WRONG"));
        QCOMPARE(page.FeedbackCells[18].Grade, QStringLiteral("RIGHT"));
    }

    // ---- the widgets ----

    void theGradeKeysChangeAnEnabledPickerOnly_data() {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("grade");
        QTest::newRow("enabled") << true << "WRONG";
        QTest::newRow("disabled") << false << "RIGHT";
    }

    void theGradeKeysChangeAnEnabledPickerOnly() {
        QFETCH(bool, enabled);
        // A picker without parent or page is enough, since its keys, menu and signal belong to the
        // widget itself.
        GradePicker picker;
        picker.SetEnabled(enabled);
        QSignalSpy changed(&picker, &GradePicker::GradeChanged);
        // Stands ready for the click at the end, so that the menu is recorded and closed instead
        // of waiting for a user.
        PopupMenus::ScriptedMenus menus;
        QTest::keyClick(&picker, Qt::Key_W);
        QTEST(picker.Grade(), "grade");
        // A keyed grade is a change like a chosen one; the same grade again is none.
        QCOMPARE(changed.count(), enabled ? 1 : 0);
        // Holding Shift makes no difference to the key. The grade is WRONG already, so the count
        // of signals must not rise.
        QTest::keyClick(&picker, Qt::Key_W, Qt::ShiftModifier);
        QCOMPARE(changed.count(), enabled ? 1 : 0);
        // A disabled picker opens no menu either.
        QTest::mouseClick(&picker, Qt::LeftButton);
        QCOMPARE(menus.shown().size(), enabled ? 1 : 0);
    }

    void aCheckBoxerShowsItsStateInOneOfEightPictures_data() {
        QTest::addColumn<bool>("radio");
        QTest::addColumn<bool>("checked");
        // An int in place of a bool because there are three cases: right, wrong and not graded.
        QTest::addColumn<int>("correct"); // -1 ungraded
        QTest::addColumn<int>("image");
        QTest::newRow("box unchecked") << false << false << -1 << 1;
        QTest::newRow("box checked") << false << true << -1 << 2;
        QTest::newRow("box correct") << false << true << 1 << 3;
        QTest::newRow("box wrong") << false << true << 0 << 4;
        // A grade shows only on a checked control, so the unchecked radio button has its plain
        // picture 5. The radio pictures follow the four for boxes in the same order: wrong is 4
        // for a box and 8 for a radio button.
        QTest::newRow("radio unchecked, graded") << true << false << 1 << 5;
        QTest::newRow("radio wrong") << true << true << 0 << 8;
    }

    void aCheckBoxerShowsItsStateInOneOfEightPictures() {
        QFETCH(bool, radio);
        QFETCH(bool, checked);
        QFETCH(int, correct);
        QFETCH(int, image);
        CheckBoxer box;
        box.SetRadioButton(radio);
        // The call with one argument sets the state without a grade, the one with two grades it.
        // They are kept apart because an ungraded control has a picture of its own.
        if (correct < 0)
            box.SetCheck(checked);
        else
            box.SetCheck(checked, correct == 1);
        QCOMPARE(box.ImageNumber(), image);
        QSignalSpy clicked(&box, &CheckBoxer::CheckBoxerClicked);
        QTest::mouseClick(&box, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        // A click turns the state round whatever it was before, and it also drops the grade, which
        // was given for the old state.
        QCOMPARE(box.checked(), !checked);
        QVERIFY(!box.Graded());
    }

    // ---- the fields the find walks ----

    void theFindWalksChoicesAndColumnCaptions() {
        showChoices<w_CheckBoxes>(fixture("mc-radio-buttons.txt"));
        // Records message boxes from here on, so that the last line can show that neither search
        // ended in a message.
        WinAPI::ScriptedBoxes boxes;
        gFindText = QStringLiteral("b");
        // Restricts the search for "b" to the word on its own; otherwise it could stop at a longer
        // word that contains the letter.
        gFindWholeWord = true;
        SearchAndSpellModule::FindFirst();
        // The form is taken from the global after the find has run, so the checks look at the form
        // that is shown then.
        auto* form = qobject_cast<w_CheckBoxes*>(gShownTabForm.data());
        QVERIFY(form);
        // The control ID tells which kind of field holds the hit: 2 for the item texts here, and 3
        // for the column captions below.
        QCOMPARE(gSearchControlID, 2);
        QCOMPARE(form->fQuestionText[1]->SelText(), QStringLiteral("b"));
        // Lower case finds the caption "Neutral", and the search begins again from the first field
        // because FindFirst is called anew.
        gFindText = QStringLiteral("neutral");
        SearchAndSpellModule::FindFirst();
        QCOMPARE(gSearchControlID, 3);
        // The find counts fields from 1, so its index 2 is fCBCaptionText[1]. The selection in
        // that field shows that the hit is also marked for the author.
        QCOMPARE(gSearchControlIndex, 2);
        QCOMPARE(form->fCBCaptionText[1]->selectedText(), QStringLiteral("Neutral"));
        QVERIFY(boxes.shown().isEmpty());
    }
};

// The tests create real widgets, and QTEST_MAIN sets up the application object they need before
// the first slot runs.
QTEST_MAIN(TestChoices)
#include "tst_choices.moc"
