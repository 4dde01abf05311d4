// The Info tab as the property tabs show it: renaming a page (checked, and followed
// through the book), changing its type, the next page, the scoring categories and the
// notes; the page's own toolbar buttons and the list editor they are edited in.
#include "book/BookManager.h"
#include "editors/NextPagePicker.h"
#include "editors/PageFrameEditors.h"
#include "editors/PageTypePicker.h"
#include "editors/PickURL.h"
#include "editors/PropertyListerUC.h"
#include "editors/PropertyManager.h"
#include "editors/UC_ToolBar.h"
#include "editors/w_Common.h"
#include "foundation/PrefsModule.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "richtext/PrettyText.h"
#include "shell/A_Utils.h"
#include "shell/InputStringForm.h"
#include "shell/MainModule.h"
#include "shell/ORVAAuthorForm.h"
#include "tests/EditingShell.h"
#include "tests/LinkBook.h"
#include "tests/ModalDialogs.h"
#include "tests/TestProgramFolder.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using TestSupport::WhenModalShows;

namespace {

// A failed QVERIFY returns from this helper and not from its caller: the failure is recorded and
// the click left out, but the test goes on.
void press(QAbstractButton* button) {
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

// Answers the one-line question that opens next with the text.
void answerNextQuestion(const QString& text) {
    // Has to be called before the click that opens the question, because that click returns only
    // once the dialog has closed. The text is captured by value, as the lambda runs after this
    // function has returned.
    WhenModalShows<InputStringForm>([text](InputStringForm* ask) {
        ask->Text1->setText(text);
        press(ask->cmdOK);
    });
}

// Reads the page back out of the book's stored text, not from gCurrentPage, which is the copy
// being edited. The tests use it to tell what was really written.
PageRecord storedPage(int row) {
    return BookManager::ParsePage(QString(), gBook.Page(row).Text);
}

ToolbarButtonRecord toolButton(const QString& name, const QString& href,
                               const QString& target = QString()) {
    return {name, href, target};
}

// A host that keeps one text field, as the toolbar editor keeps its caption.
class TextHost : public PropertyListerHost {
public:
    QString field;
    // Follows the last ItemLoad(): false after a null item, which is how the list editor reports
    // that nothing is selected.
    bool shown = false;
    // The icon parameter is left alone. An empty text is allowed; the list editor then shows the
    // item's position instead.
    void MakeListRow(const QVariant& item, QIcon&, QString& text) override {
        text = item.toString();
    }
    // A null item also empties the field, since its string is empty.
    void ItemLoad(const QVariant& item) override {
        shown = !item.isNull();
        field = item.toString();
    }
    // Replaces the whole item with the field, so whatever the field holds at that moment is what
    // gets stored.
    void ItemSave(QVariant& item) override { item = field; }
};

} // namespace

// Most tests go through the same round. init() opens a fresh book, showInfo() goes to a page and
// returns its form, the test works the controls, and leaveInfo() moves to another tab, which
// writes the form into the page and the page into the book. storedPage() then shows what arrived.
// Questions and pickers are modal, so their answers are set up before the click that opens them.
// The last two tests use the list editor alone with a TextHost.
class TestInfoTab : public QObject {
    Q_OBJECT

    QTemporaryDir m_program;
    // Declared after the temporary folder, so it is destroyed first, while the folder still
    // exists.
    EditingShell m_shell;

    // Goes to the page and shows its Info tab.
    static w_Common* showInfo(int row) {
        // The page comes first, since the tab is filled from the page that is current when it is
        // shown.
        A_Utils::GotoPageRow(row, false);
        PropertyManager::ShowTab(PropertyTab::Info);
        // Null when another editor stands in the tab, so callers check the result before using it.
        return qobject_cast<w_Common*>(gShownTabForm.data());
    }

    // Leaves the Info tab: it is written back and the page committed.
    static void leaveInfo() { PropertyManager::ShowTab(PropertyTab::Review); }

    static QStringList captions(const QVector<ToolbarButtonRecord>& buttons) {
        QStringList names;
        for (const ToolbarButtonRecord& b : buttons)
            names << b.Name;
        return names;
    }

    static void selectRow(PropertyListerUC* lister, int position) {
        QListWidget* list = lister->lstItems;
        // Positions in the list editor count from 1, with 0 for no selection, while the rows of
        // the list widget count from 0.
        QListWidgetItem* row = list->item(position - 1);
        QVERIFY(row);
        // Item views receive the mouse in their viewport, and visualItemRect() gives coordinates
        // within it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(row).center());
        QCOMPARE(lister->CurrentItem(), position);
    }

    // Intro with toolbar buttons, its Info tab showing the toolbar.
    UC_ToolBar* showToolbar(const QVector<ToolbarButtonRecord>& buttons) {
        QVector<PageEntry> rows = LinkBook::rows();
        // The LinkBook constants count pages from 1 and the vector from 0, hence the minus one
        // here and below.
        PageRecord intro = BookManager::ParsePage(QString(), rows.at(LinkBook::Intro - 1).Text);
        intro.Toolbar.Buttons = buttons;
        // The changed page is turned back into a stored row and the book opened again, so the
        // buttons take the same way in as those of an opened book.
        rows[LinkBook::Intro - 1] = TestPages::row(intro);
        EditingShell::openBook(rows);
        w_Common* form = showInfo(LinkBook::Intro);
        // QVERIFY needs a function without a result, so a null goes back and each caller verifies
        // it.
        if (!form) return nullptr;
        // Brought to the front so that the list is on screen when selectRow() clicks in it.
        form->fTabs->setCurrentIndex(w_Common::ToolbarTab);
        return form->fToolBar;
    }

private slots:
    // Runs once before the first test. A failure here makes the test library skip the tests that
    // follow.
    void initTestCase() {
        QVERIFY(UseProgramFolder(m_program));
        PrefsModule::SetKeyringEnabled(false);
        LanguageModule::InitLanguageModule();
    }

    void init() {
        m_shell.startWithPageEditors();
        PageFrameEditors::RegisterEditors();
        // A new copy of the book for each test, so renamed or retyped pages do not carry over to
        // the next one.
        EditingShell::openBook(LinkBook::rows());
        QVERIFY(m_shell.showMainWindow());
    }

    void cleanup() { m_shell.stop(); }

    // ---- name ----

    void aNewNameIsCheckedBeforeItIsTaken_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name"); // the page's name afterwards
        QTest::addColumn<QString>("box");  // the message shown; "" for none
        // The book's page is called "Quiz", so the comparison ignores case, while the message
        // quotes the name as typed. The text comes from the language table and not from a literal.
        const QString used = Strings::PrintF(LanguageOA::Text(TextKey::PageNameUsed),
                                             QStringLiteral("\"quiz\""));
        QTest::newRow("another page's name") << "quiz"
                                             << "Intro" << used;
        // A page does not clash with itself: a change of capitals alone is accepted, without a
        // message.
        QTest::newRow("its own name in capitals") << "INTRO"
                                                  << "INTRO" << QString();
        QTest::newRow("a TAB") << "In\ttro"
                               << "Intro" << LanguageOA::Text(TextKey::ErrBadChars);
        QTest::newRow("a leading star") << "*Intro"
                                        << "Intro" << LanguageOA::Text(TextKey::ErrBadChars);
        // Accepted after tidying: the blanks at both ends go and double quotes become single ones.
        QTest::newRow("blanks and double quotes")
            << "  Say \"hi\"  "
            << "Say 'hi'" << QString();
    }

    void aNewNameIsCheckedBeforeItIsTaken() {
        QFETCH(QString, typed);
        QFETCH(QString, name);
        QFETCH(QString, box);
        w_Common* form = showInfo(LinkBook::Intro);
        QVERIFY(form);
        QCOMPARE(form->fName->text(), QStringLiteral("Intro"));
        // Collects the messages instead of waiting for someone to answer them. It must exist
        // before the click that may bring one up.
        WinAPI::ScriptedBoxes boxes;
        answerNextQuestion(typed);
        press(form->cmdChangeName);
        // Compared first, so that first() below is not called on an empty list.
        QCOMPARE(boxes.shown().isEmpty(), box.isEmpty());
        if (!box.isEmpty()) QCOMPARE(boxes.shown().first().text, box);
        QCOMPARE(gCurrentPage.Name, name);
        QCOMPARE(form->fName->text(), name);
        // A new name is in the book at once.
        QCOMPARE(gBook.Page(LinkBook::Intro).Name, name);
        // The name is kept twice, in the row and inside the page's own text, and the two have to
        // agree.
        QCOMPARE(storedPage(LinkBook::Intro).Name, name);
    }

    void aRenamedPageIsFollowedByItsLinksOnly() {
        w_Common* form = showInfo(LinkBook::Intro);
        QVERIFY(form);
        answerNextQuestion(QStringLiteral("Start"));
        // A click on the name asks as the button does.
        QTest::mouseClick(form->fName, Qt::LeftButton);
        QCOMPARE(gCurrentPage.Name, QStringLiteral("Start"));
        // Quiz and Contents were not opened in this test, so the rename has to rewrite pages that
        // are not on screen.
        const PageRecord quiz = storedPage(LinkBook::Quiz);
        QVERIFY(quiz.Text.contains(QLatin1String("HREF=\"Start\"")));
        // Contents links through its list of subtopics and not through text, and that list has to
        // follow too. Index 1 is the second subtopic.
        QCOMPARE(storedPage(LinkBook::Contents).Subtopics[1].Link, QStringLiteral("Start"));
        // Another page whose name begins the same stays linked.
        QVERIFY(storedPage(LinkBook::Intro).Text.contains(QLatin1String("jump://Intro 2")));
        QCOMPARE(gBook.Page(LinkBook::Intro2).Name, QStringLiteral("Intro 2"));
    }

    void contentsKeepsItsNameAndType() {
        w_Common* form = showInfo(LinkBook::Contents);
        QVERIFY(form);
        QVERIFY(!form->fName->isEnabled());
        QVERIFY(!form->cmdChangeName->isEnabled());
        QVERIFY(!form->cmdChangeType->isEnabled());
        // isVisibleTo() asks whether the control would show if the form did, so the answer does
        // not depend on the form being on screen.
        QVERIFY(!form->fNextURL->isVisibleTo(form));
        WinAPI::ScriptedBoxes boxes;
        // Called directly because the button is disabled and press() would refuse it. The handler
        // has to turn the change down by itself.
        form->cmdChangeType_Click();
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown().first().text, LanguageOA::Text(TextKey::PageRemainsAsTopic));
        QCOMPARE(gCurrentPage.Type, QStringLiteral("Topics"));
    }

    // ---- type ----

    void changingTheTypeChoosesTheEditorsAgain() {
        w_Common* form = showInfo(LinkBook::Intro);
        QVERIFY(form);
        // The page type decides which editor stands behind the Choices tab; for the type Intro has
        // now, none applies.
        QCOMPARE(PropertyManager::RegisteredEditorName(PropertyTab::Choices),
                 QStringLiteral("w_NotApplicable"));
        // Notes typed before the change are kept.
        form->fTabs->setCurrentIndex(w_Common::NotesTab);
        // Typed into the form and not yet stored. The type change replaces the form, so it must
        // write the form back first or this text is lost.
        form->fNOTES->SetHTML(QStringLiteral("<P>typed</P>"));
        // Becomes null when the form is deleted, so the checks below can ask about it without
        // touching freed memory.
        const QPointer<w_Common> old(form);
        WhenModalShows<PageTypePicker>([](PageTypePicker* picker) {
            // The main choice comes first; each main choice has its own list of styles, and the
            // next line picks from the one that belongs to it.
            picker->fType->setCurrentRow(PageTypeChoice::Categories);
            picker->fStyles[PageTypeChoice::Categories]->setCurrentRow(3); // Check Boxes
            press(picker->cmdOK);
        });
        // The button for the type lies on the first inner tab, so that tab has to be in front
        // before the click.
        form->fTabs->setCurrentIndex(w_Common::InfoTab);
        press(form->cmdChangeType);
        QCOMPARE(gCurrentPage.Type, QStringLiteral("Multiple Choice"));
        QCOMPARE(PropertyManager::RegisteredEditorName(PropertyTab::Choices),
                 QStringLiteral("w_CheckBoxes"));
        // The same tab is current, but a new form now stands in it.
        QCOMPARE(gCurrentTab, int(PropertyTab::Info));
        auto* shown = qobject_cast<w_Common*>(gShownTabForm.data());
        QVERIFY(shown);
        QVERIFY(shown != old);
        QVERIFY(shown->isVisible());
        // The first letter has to be a capital. An empty text would pass this comparison, so the
        // next line rules it out.
        QCOMPARE(shown->fType->text().left(1), shown->fType->text().left(1).toUpper());
        QVERIFY(!shown->fType->text().isEmpty());
        // The old form goes once its handler is done; the page is in the book.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Deferred deletion waits for an event loop, and the test has not returned to one, so the
        // events were sent by hand just before this check.
        QVERIFY(!old);
        const PageRecord page = storedPage(LinkBook::Intro);
        QCOMPARE(page.Type, QStringLiteral("Multiple Choice"));
        QCOMPARE(page.Notes, QStringLiteral("<P>typed</P>"));
        // The row keeps its own copy of the type next to the one in the page text.
        QCOMPARE(gBook.Page(LinkBook::Intro).Type, QStringLiteral("Multiple Choice"));
    }

    void cancellingTheTypeChangesNothing() {
        w_Common* form = showInfo(LinkBook::Quiz);
        QVERIFY(form);
        const QPointer<w_Common> same(form);
        WhenModalShows<PageTypePicker>([](PageTypePicker* picker) { press(picker->cmdCancel); });
        press(form->cmdChangeType);
        QCOMPARE(gCurrentPage.Type, QStringLiteral("Multiple Choice"));
        // Still the same form, so cancelling did not rebuild the tab. The cast gives both sides
        // the one type that QCOMPARE wants.
        QCOMPARE(gShownTabForm.data(), static_cast<QWidget*>(same.data()));
        QVERIFY(!gBook.Dirty);
    }

    // ---- next page ----

    void theNextPageBoxFollowsTheType_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("nextShown");
        QTest::addColumn<bool>("boxShown");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<bool>("stored"); // NextPageDisabled after ticking the box
        // The box is hidden but ticked by the test, and false is stored: a tick in a hidden box is
        // not taken over.
        QTest::newRow("book page") << int(LinkBook::Intro) << true << false << true << false;
        // Here the box is visible, so the same tick does reach the page.
        QTest::newRow("choose list") << int(LinkBook::Quiz) << true << true << true << true;
        QTest::newRow("pop-up") << int(LinkBook::Tip) << false << false << false << false;
    }

    void theNextPageBoxFollowsTheType() {
        QFETCH(int, row);
        QFETCH(bool, nextShown);
        QFETCH(bool, boxShown);
        QFETCH(bool, ticked);
        QFETCH(bool, stored);
        w_Common* form = showInfo(row);
        QVERIFY(form);
        QCOMPARE(form->fNextURL->isVisibleTo(form), nextShown);
        QCOMPARE(form->LabelNextPage->isVisibleTo(form), nextShown);
        // The box has its own rule: on a book page the next page itself is shown and the box is
        // not.
        QCOMPARE(form->fNextDisable->isVisibleTo(form), boxShown);
        // setChecked() works on a hidden box as well, which is what the first row relies on.
        form->fNextDisable->setChecked(ticked);
        leaveInfo();
        QCOMPARE(gCurrentPage.NextPageDisabled, stored);
        QCOMPARE(storedPage(row).NextPageDisabled, stored);
    }

    void aNextPagePickedIsStoredAtOnce() {
        w_Common* form = showInfo(LinkBook::Intro);
        QVERIFY(form);
        QCOMPARE(form->fNextURL->URL(), QStringLiteral("Quiz"));
        // The program folder has no lesson list; the picker says so once.
        WinAPI::ScriptedBoxes boxes;
        // Set up before the click on cmdPick, which does not return until the picker has closed.
        WhenModalShows<PickURL>([](PickURL* picker) {
            QTreeWidget* pages = picker->URLTree(PickURL::Pages);
            QTreeWidgetItem* node = nullptr;
            // The iterator also goes into nested items, so the page is found at whatever depth it
            // stands.
            for (QTreeWidgetItemIterator it(pages); *it; ++it)
                if ((*it)->text(0) == QLatin1String("Intro 2")) node = *it;
            QVERIFY(node);
            pages->setCurrentItem(node);
            QTest::mouseClick(pages->viewport(), Qt::LeftButton, {},
                              pages->visualItemRect(node).center());
            press(picker->cmdOK);
        });
        press(form->fNextURL->cmdPick);
        // There is no leaveInfo() before this check: the pick alone has to write the page to the
        // book.
        QCOMPARE(gBook.Page(LinkBook::Intro).NextPage, QStringLiteral("Intro 2"));
        QCOMPARE(storedPage(LinkBook::Intro).NextPage, QStringLiteral("Intro 2"));
        QVERIFY(gBook.Dirty);
    }

    // ---- scoring ----

    void onlyListedCategoriesAreStored() {
        // The list holds "Totals" and the categories the stored pages name.
        gLastAuthoringTab = PropertyTab::Review;
        // The last authoring tab was set to Review just above, so the page does not open on Info
        // and its scoring can still be changed before the form reads it.
        A_Utils::GotoPageRow(LinkBook::Intro, false);
        // Changed in the working copy only. No stored page names "Gone", so it does not get into
        // the list.
        gCurrentPage.Scoring = QStringLiteral("Quiz;Gone");
        PropertyManager::ShowTab(PropertyTab::Info);
        auto* form = qobject_cast<w_Common*>(gShownTabForm.data());
        QVERIFY(form);
        QStringList listed;
        for (int i = 0; i < form->fScoreCategories->count(); ++i)
            listed << form->fScoreCategories->item(i)->text();
        QCOMPARE(listed, QStringList({"Totals", "Quiz"}));
        leaveInfo();
        // Scoring is put together from the ticked rows, so "Gone", which has no row, drops out on
        // the way back.
        QCOMPARE(storedPage(LinkBook::Intro).Scoring, QStringLiteral("Quiz"));

        PropertyManager::ShowTab(PropertyTab::Info);
        // Row 1 is "Quiz", after "Totals" in row 0. With it unticked nothing is left, and the
        // stored scoring becomes empty.
        form->fScoreCategories->item(1)->setCheckState(Qt::Unchecked);
        leaveInfo();
        QCOMPARE(storedPage(LinkBook::Intro).Scoring, QString());
        QCOMPARE(gBook.Page(LinkBook::Intro).Scoring, QString());
    }

    void aNewCategoryIsAddedAndTicked() {
        w_Common* form = showInfo(LinkBook::Intro);
        QVERIFY(form);
        form->fTabs->setCurrentIndex(w_Common::ScoringTab);
        // The answer is split at the semicolon and trimmed. "Quiz" is listed already, so only
        // "Extra" is added and the count goes from 2 to 3.
        answerNextQuestion(QStringLiteral(" Extra; Quiz "));
        press(form->cmdNewCategory);
        QCOMPARE(form->fScoreCategories->count(), 3);
        QCOMPARE(form->fScoreCategories->item(2)->text(), QStringLiteral("Extra"));
        leaveInfo();
        // Stored in the order of the list, not as typed. "Totals" was not in the answer, so its
        // tick came with the page.
        QCOMPARE(storedPage(LinkBook::Intro).Scoring, QStringLiteral("Totals;Quiz;Extra"));
    }

    // ---- inner tabs and the find ----

    void innerTabsAreChosenByNumber() {
        A_Utils::GotoPageRow(LinkBook::Intro, false);
        // The inner tab is given as text and counted from 1, so "3" is the third one.
        PropertyManager::FocusProperty(PropertyTab::Info, QStringLiteral("3"));
        auto* form = qobject_cast<w_Common*>(gShownTabForm.data());
        QVERIFY(form);
        QCOMPARE(form->fTabs->currentIndex(), int(w_Common::NotesTab));
        // A word in place of a number leaves the Notes tab in front.
        PropertyManager::FocusProperty(PropertyTab::Info, QStringLiteral("notes"));
        QCOMPARE(form->fTabs->currentIndex(), int(w_Common::NotesTab));
        // Moves away first, so that the check two lines down shows the search bringing Notes back
        // to the front.
        form->fTabs->setCurrentIndex(w_Common::InfoTab);
        QCOMPARE(form->GetSearchControl(w_Common::SearchId, 0), form->fNOTES);
        QCOMPARE(form->fTabs->currentIndex(), int(w_Common::NotesTab));
        // The tab answers to its own search id; for this other number there is no control.
        QCOMPARE(form->GetSearchControl(1, 0), nullptr);
    }

    void aLanguageChangeRetitlesTheTab() {
        w_Common* form = showInfo(LinkBook::Intro);
        QVERIFY(form);
        form->fTabs->setCurrentIndex(w_Common::ToolbarTab);
        // A first visit to the other language, just to collect the expected texts. The form is
        // checked after the second switch.
        LanguageModule::SetLanguage(QStringLiteral("Nederlands"));
        const QString dutch = LanguageOA::Text(TextKey::TabScoring);
        const QString listNew = LanguageOA::Text(TextKey::ButtonNew);
        const QString rename = LanguageOA::Text(TextKey::ButtonChangeName);
        LanguageModule::SetLanguage(QStringLiteral("EnglishUS"));
        // If both languages had the same word, the comparison below would hold even without a
        // retitled tab.
        QVERIFY(dutch != LanguageOA::Text(TextKey::TabScoring));
        LanguageModule::SetLanguage(QStringLiteral("Nederlands"));
        QCOMPARE(form->fTabs->tabText(w_Common::ScoringTab), dutch);
        QCOMPARE(form->cmdChangeName->text(), rename);
        // The list editor sits two levels down, inside the toolbar control, and the change has to
        // reach it as well.
        QCOMPARE(form->fToolBar->fLister->cmdNew->text(), listNew);
        // Ends in English again: the language is global and was set up once for the whole class,
        // so later tests would inherit Dutch.
        LanguageModule::SetLanguage(QStringLiteral("EnglishUS"));
        QCOMPARE(form->fTabs->tabText(w_Common::ScoringTab),
                 LanguageOA::Text(TextKey::TabScoring));
    }

    // ---- toolbar buttons ----

    void aButtonWithoutCaptionGoes() {
        UC_ToolBar* toolbar =
            showToolbar({toolButton("One", "jump://Quiz"), toolButton("Two", "Intro 2"),
                         toolButton("Three", "http://www.x.org", "_blank")});
        QVERIFY(toolbar);
        QCOMPARE(toolbar->fLister->Count(), 3);
        // Opening the tab selects no button, so there is nothing for the fields to show.
        QVERIFY(!toolbar->fButtonFrame->isVisibleTo(toolbar));
        selectRow(toolbar->fLister, 2);
        QVERIFY(toolbar->fButtonFrame->isVisibleTo(toolbar));
        QCOMPARE(toolbar->fCaption->text(), QStringLiteral("Two"));
        // The button stays in the list for now; it is dropped when the tab is written back.
        toolbar->fCaption->clear();
        leaveInfo();
        const PageRecord page = storedPage(LinkBook::Intro);
        QCOMPARE(captions(page.Toolbar.Buttons), QStringList({"One", "Three"}));
        // "Three" has moved up to index 1 and must have brought its own target along, not that of
        // the removed button.
        QCOMPARE(page.Toolbar.Buttons.at(1).Target, QStringLiteral("_blank"));
        QCOMPARE(page.Toolbar.Buttons.at(0).Href, QStringLiteral("jump://Quiz"));
        // The buttons in use by the program follow the stored page, so the dropped one is gone
        // here too.
        QCOMPARE(gCustomButtons.size(), 2);
    }

    void theTargetBoxIsForLinksOutOfTheBook_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("shown");
        QTest::newRow("jump") << "jump://Quiz" << false;
        QTest::newRow("a bare page name") << "Quiz" << false;
        QTest::newRow("pop-up") << "popup://Tip" << false;
        // The scheme is compared without regard to case.
        QTest::newRow("pop-up in capitals") << "POPUP://Tip" << false;
        QTest::newRow("web") << "http://www.x.org" << true;
        QTest::newRow("a file") << "file://a.htm" << true;
        QTest::newRow("a lesson") << "lesson://ABC101" << true;
    }

    void theTargetBoxIsForLinksOutOfTheBook() {
        QFETCH(QString, link);
        QFETCH(bool, shown);
        UC_ToolBar* toolbar = showToolbar({toolButton("B", link, "_self")});
        QVERIFY(toolbar);
        selectRow(toolbar->fLister, 1);
        QCOMPARE(toolbar->fTarget->isVisibleTo(toolbar), shown);
        QCOMPARE(toolbar->LabelTarget->isVisibleTo(toolbar), shown);
        // The target is loaded even when its box is hidden. If it were not, writing the page back
        // would lose it.
        QCOMPARE(toolbar->fTarget->currentText(), QStringLiteral("_self"));
        if (shown) {
            QStringList choices;
            for (int i = 0; i < toolbar->fTarget->count(); ++i)
                choices << toolbar->fTarget->itemText(i);
            QCOMPARE(choices, QStringList({"", "_blank", "_self"}));
        }
        // A page looked at keeps its buttons as they were, target and link as written.
        leaveInfo();
        const PageRecord page = storedPage(LinkBook::Intro);
        QCOMPARE(page.Toolbar.Buttons.size(), 1);
        QCOMPARE(page.Toolbar.Buttons.first().Href, link);
        QCOMPARE(page.Toolbar.Buttons.first().Target, QStringLiteral("_self"));
    }

    void aLinkOutOfTheBookKeepsItsKindInThePicker_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<int>("tree"); // the picker opens on it
        // The secure scheme must survive the trip through the picker and not come back as plain
        // http.
        QTest::newRow("a secure web page") << "https://secure.example.org/A" << int(PickURL::Web);
        QTest::newRow("a book") << "lesson://ABC101" << int(PickURL::Books);
        QTest::newRow("a pop-up") << "popup://Tip" << int(PickURL::Popups);
        QTest::newRow("a page") << "Intro 2" << int(PickURL::Pages);
    }

    void aLinkOutOfTheBookKeepsItsKindInThePicker() {
        QFETCH(QString, link);
        QFETCH(int, tree);
        UC_ToolBar* toolbar = showToolbar({toolButton("B", link)});
        QVERIFY(toolbar);
        selectRow(toolbar->fLister, 1);
        WinAPI::ScriptedBoxes boxes; // no lesson list in the program folder
        WhenModalShows<PickURL>([tree](PickURL* picker) {
            // The picker numbers its trees from 1 and the tab widget counts from 0.
            QCOMPARE(picker->URLTab->currentIndex(), tree - 1);
            // The picker has to find the link and make it current, because OK is pressed without
            // choosing anything.
            QVERIFY(picker->URLTree(tree)->currentItem());
            press(picker->cmdOK);
        });
        press(toolbar->fURL->cmdPick);
        QCOMPARE(toolbar->fURL->URLFull(), link);
        leaveInfo();
        QCOMPARE(storedPage(LinkBook::Intro).Toolbar.Buttons.first().Href, link);
    }

    void nineButtonsAreTheMost() {
        QVector<ToolbarButtonRecord> buttons;
        // Eight buttons leave room for exactly one more.
        for (int i = 1; i <= 8; ++i)
            buttons.append(toolButton(QStringLiteral("B%1").arg(i), QStringLiteral("Quiz")));
        UC_ToolBar* toolbar = showToolbar(buttons);
        QVERIFY(toolbar);
        PropertyListerUC* lister = toolbar->fLister;
        selectRow(lister, 3);
        press(lister->cmdNew);
        // The new button stands after the current one and takes the focus.
        QCOMPARE(lister->Count(), 9);
        QCOMPARE(lister->CurrentItem(), 4);
        QCOMPARE(toolbar->fCaption->text(), LanguageOA::Text(TextKey::ToolBarButtonSample));
        // Both of these add a button, so both go off at nine, while Delete stays available as the
        // way back.
        QVERIFY(!lister->cmdNew->isEnabled());
        QVERIFY(!lister->cmdDuplicate->isEnabled());
        QVERIFY(lister->cmdDelete->isEnabled());
        toolbar->fCaption->setText(QStringLiteral("New one"));
        leaveInfo();
        const QStringList names = captions(storedPage(LinkBook::Intro).Toolbar.Buttons);
        QCOMPARE(names.size(), 9);
        QCOMPARE(names.at(3), QStringLiteral("New one"));
        // The new button took index 3, which "B4" had before, so "B4" and those after it moved one
        // down.
        QCOMPARE(names.at(4), QStringLiteral("B4"));
    }

    void deletingKeepsTheNeighboursOwnText() {
        UC_ToolBar* toolbar = showToolbar({toolButton("One", "Quiz"), toolButton("Two", "Quiz"),
                                           toolButton("Three", "Quiz")});
        QVERIFY(toolbar);
        PropertyListerUC* lister = toolbar->fLister;
        selectRow(lister, 2);
        // Typed but not yet stored: it goes with the button.
        toolbar->fCaption->setText(QStringLiteral("Edited"));
        press(lister->cmdDelete);
        QCOMPARE(lister->Count(), 2);
        // The position stays at 2, where "Three" has moved up from 3.
        QCOMPARE(lister->CurrentItem(), 2);
        QCOMPARE(toolbar->fCaption->text(), QStringLiteral("Three"));
        // The row shows the caption with the link in brackets. Had the delete stored the open
        // field afterwards, "Edited" would stand here.
        QCOMPARE(lister->lstItems->item(1)->text(), QStringLiteral("Three (Quiz)"));
        // The last: the new last is selected.
        press(lister->cmdDelete);
        QCOMPARE(lister->Count(), 1);
        QCOMPARE(lister->CurrentItem(), 1);
        QCOMPARE(toolbar->fCaption->text(), QStringLiteral("One"));
        // The only one: nothing is selected and the fields go.
        press(lister->cmdDelete);
        QCOMPARE(lister->Count(), 0);
        // Position 0 stands for no selection.
        QCOMPARE(lister->CurrentItem(), 0);
        QVERIFY(!toolbar->fButtonFrame->isVisibleTo(toolbar));
        leaveInfo();
        QVERIFY(storedPage(LinkBook::Intro).Toolbar.Buttons.isEmpty());
    }

    void duplicateAndMoveKeepTheItemChosen() {
        UC_ToolBar* toolbar = showToolbar({toolButton("One", "Quiz"), toolButton("Two", "Quiz")});
        QVERIFY(toolbar);
        PropertyListerUC* lister = toolbar->fLister;
        selectRow(lister, 1);
        toolbar->fCaption->setText(QStringLiteral("Uno"));
        // The typed caption is stored before the copy is made, so both carry "Uno" and the list is
        // Uno, Uno, Two. The copy becomes the current item.
        press(lister->cmdDuplicate);
        QCOMPARE(lister->CurrentItem(), 2);
        QCOMPARE(toolbar->fCaption->text(), QStringLiteral("Uno"));
        toolbar->fCaption->setText(QStringLiteral("Copy"));
        // The pending "Copy" is stored with its item before the move: Uno, Two, Copy. The two
        // moves up then give Two behind Uno and Copy in front.
        press(lister->cmdMoveDown);
        QCOMPARE(lister->CurrentItem(), 3);
        QCOMPARE(toolbar->fCaption->text(), QStringLiteral("Copy"));
        press(lister->cmdMoveUp);
        press(lister->cmdMoveUp);
        QCOMPARE(lister->CurrentItem(), 1);
        // At position 1 there is nothing above to change places with.
        QVERIFY(!lister->cmdMoveUp->isEnabled());
        leaveInfo();
        QCOMPARE(captions(storedPage(LinkBook::Intro).Toolbar.Buttons),
                 QStringList({"Copy", "Uno", "Two"}));
    }

    void clearingTheToolbarIsStored() {
        UC_ToolBar* toolbar = showToolbar({});
        QVERIFY(toolbar);
        // A page without buttons does not count as cleared; clearing is a separate setting, stored
        // as the toolbar's mode.
        QVERIFY(!toolbar->fClear->isChecked());
        toolbar->fClear->setChecked(true);
        leaveInfo();
        QCOMPARE(storedPage(LinkBook::Intro).Toolbar.Mode, QStringLiteral("CLEAR"));
    }

    // ---- the list editor's buttons ----

    void theListButtonsFollowTheSelection_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("enabled"); // New, Duplicate, Delete, Up, Down as 0/1
        QTest::newRow("empty") << 0 << 9 << 0 << "10000";
        // Without a selection only New is on, since the other four act on the current item.
        QTest::newRow("none selected") << 3 << 9 << 0 << "10000";
        QTest::newRow("the first") << 3 << 9 << 1 << "11101";
        QTest::newRow("the middle") << 3 << 9 << 2 << "11111";
        QTest::newRow("the last") << 3 << 9 << 3 << "11110";
        QTest::newRow("the only one") << 1 << 9 << 1 << "11100";
        // With 3 items of at most 3, New and Duplicate go off, while delete and both moves still
        // work on the middle item.
        QTest::newRow("full") << 3 << 3 << 2 << "00111";
        // A position past the end is brought back to the last item: 7 becomes 3, so the buttons
        // are those of "the last".
        QTest::newRow("beyond the count") << 3 << 9 << 7 << "11110";
    }

    void theListButtonsFollowTheSelection() {
        QFETCH(int, count);
        QFETCH(int, max);
        QFETCH(int, selected);
        QFETCH(QString, enabled);
        // Declared before the list editor, so it is destroyed after it and the pointer given to
        // SetHost() stays valid.
        TextHost host;
        PropertyListerUC lister;
        lister.SetHost(&host);
        lister.Init(QStringLiteral("new"), max, QIcon());
        for (int i = 1; i <= count; ++i)
            lister.Add(QStringLiteral("item %1").arg(i));
        lister.SetCurrentItem(selected);
        QString states;
        // The same order as the digits in the expected text.
        for (QPushButton* b : {lister.cmdNew, lister.cmdDuplicate, lister.cmdDelete,
                               lister.cmdMoveUp, lister.cmdMoveDown})
            states += b->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        QCOMPARE(states, enabled);
        // Compared with the position the list editor settled on, not the one asked for, because of
        // the row that lies beyond the count.
        QCOMPARE(host.shown, lister.CurrentItem() > 0);
        if (lister.CurrentItem() > 0)
            QCOMPARE(lister.lstItems->currentRow(), lister.CurrentItem() - 1);
    }

    void anEmptyRowTextShowsTheItemsPosition() {
        TextHost host;
        PropertyListerUC lister;
        lister.SetHost(&host);
        lister.Init(QString(), 9, QIcon());
        lister.Add(QString());
        lister.Add(QStringLiteral("b"));
        // The host gave an empty text, so the list editor shows the position, counted from 1.
        QCOMPARE(lister.lstItems->item(0)->text(), QStringLiteral("Item #1"));
        // New without a current item comes first.
        lister.cmdNew_Click();
        QCOMPARE(lister.CurrentItem(), 1);
        // The empty item was pushed from 1 to 2 by the new one, and its label has to be renumbered
        // with it.
        QCOMPARE(lister.lstItems->item(1)->text(), QStringLiteral("Item #2"));
        // FINISH stores what the host shows.
        host.field = QStringLiteral("typed");
        // The host's field was changed behind the list editor's back, so the item gets it only
        // when ItemSave() is asked for here.
        lister.FINISH();
        QCOMPARE(lister.GetItem(1).toString(), QStringLiteral("typed"));
        // The list holds three items, so position 4 is past the end and gives a null value.
        QVERIFY(lister.GetItem(4).isNull());
    }
};

QTEST_MAIN(TestInfoTab)
#include "tst_infotab.moc"
