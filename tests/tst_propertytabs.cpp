// The property tabs: the change-tracked writes and the commit, which editor each tab
// shows for a page's type and style, filling editors once per page, releasing them, the
// two views, the strip with its tabs and format toolbar, and the start-up road to it.
#include "book/BookManager.h"
#include "book/BookManagerOps.h"
#include "book/BookManagerPage.h"
#include "book/TypeDefsModule.h"
#include "editors/PropertyManager.h"
#include "editors/PropertyManagerForm.h"
#include "editors/PropertyTabForm.h"
#include "foundation/FileNameModule.h"
#include "foundation/OrvaError.h"
#include "foundation/PrefsModule.h"
#include "foundation/ProgressModule.h"
#include "foundation/WinAPI.h"
#include "richtext/HTMLEditModule.h"
#include "richtext/PrettyText.h"
#include "shell/A_Utils.h"
#include "shell/MainModule.h"
#include "shell/ORVAAuthorForm.h"
#include "shell/ShellHooks.h"
#include "tests/TestPages.h"
#include "tests/TestProgramFolder.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QAction>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace {

// Every editor the table names, and the fixed ones.
const char* const kEditorNames[] = {
    "w_QuestionTabBookPage",
    "w_RealPlayerPublic",
    "w_QuestionTabQuestion",
    "w_QuestionTabPopup",
    "w_TopicsEditorPoplinkForm",
    "w_MultipleChoiceButtons",
    "w_MultipleChoice",
    "w_MultipleChoiceSet",
    "w_CheckBoxes",
    "w_CheckboxesSet",
    "w_PrioritizeCategory",
    "w_Matches",
    "w_Sliders",
    "w_TextEntryMatches",
    "w_TextEntrySelect",
    "w_TextEntryEssay",
    "w_HangMan",
    "w_FlashCard",
    "w_FeedbackChoice",
    "w_Hints",
    "w_Common",
    "w_Review",
    "w_Script",
};

// An editor that counts what the frame asks of it.
class FakeEditor : public PropertyTabForm {
public:
    // The counters are static and keyed by object name, so a test can still read them after the
    // editor itself is gone; init() empties them because they also outlive the test.
    static inline QHash<QString, int> loads;
    static inline QHash<QString, int> saves;
    static inline QStringList focusIds;
    // Counts destructor runs, which lets a test tell an editor that was merely unloaded from one
    // that was really deleted.
    static inline int destroyed = 0;
    // These switches belong to one editor object. A test sets them after the frame has made the
    // editor, so the first load has already run normally.
    bool throwOnSave = false;
    bool throwOnFocus = false;
    bool unloadOnFocus = false;
    int focusCount = 0;

    FakeEditor(const QString& name, QWidget* parent) : PropertyTabForm(name, parent) {}
    ~FakeEditor() override { ++destroyed; }

    void Handle(bool load) override {
        // The conditional picks one of the two tables and the subscript adds a missing name with
        // 0, so the first load of an editor gives 1. Counting comes before the throw below, so a
        // failed save is counted too.
        ++(load ? loads : saves)[objectName()];
        if (!load && throwOnSave) throw OrvaError(5, QStringLiteral("cannot write back"));
    }
    void PropertyFocus(const QString& id) override {
        // The id is noted before anything can go wrong, so the list shows that the call arrived
        // even when the handler throws.
        focusIds << id;
        // The type change of the Info tab unloads the editors from inside an editor.
        if (unloadOnFocus) PropertyManager::UnloadEditors();
        // This writes to a member after the editors may have been unloaded, which works because
        // the unload puts off the deletion until a later event.
        ++focusCount;
        if (throwOnFocus) throw OrvaError(5, QStringLiteral("no such slot"));
    }
};

// An editor of the page's text in a rich text field, as the question editors are.
class TextEditor : public PropertyTabForm {
public:
    // The field is a child of the editor, so Qt deletes it together with the form.
    PrettyText* field;

    TextEditor(const QString& name, QWidget* parent) : PropertyTabForm(name, parent) {
        field = new PrettyText(this);
        // The typing test inserts text here, so the field has to accept edits.
        field->SetReadOnly(false);
        field->setGeometry(0, 0, 300, 100);
    }
    void Handle(bool load) override {
        // Loading shows the text of the current page. Saving goes through SetProperty, so a field
        // that gives back the same HTML it was given does not mark the page as changed.
        if (load)
            field->SetHTML(gCurrentPage.Text);
        else
            PropertyManager::SetProperty(gCurrentPage.Text, field->HTML());
    }
};

// The factories hand the frame a plain QWidget pointer, so the widget itself has to carry the
// protocol through which it is filled and reset.
class FakeView : public QWidget, public PageViewProtocol {
public:
    int stuffed = 0;
    int reset = 0;
    void Stuff() override { ++stuffed; }
    void ResetAnswer() override { ++reset; }
};

// Each factory captures the name pointer by value. It points at a string literal, so it stays
// valid long after the loop. w_NotApplicable is not in the list, so tabs without an editor still
// show the frame's own form.
void registerFakes() {
    for (const char* name : kEditorNames)
        PropertyManager::RegisterEditor(QLatin1String(name), [name](QWidget* parent) {
            return new FakeEditor(QLatin1String(name), parent);
        });
}

// This also removes the factories for TextEditor, since the tests register those under names from
// the same list.
void unregisterAll() {
    for (const char* name : kEditorNames)
        PropertyManager::UnregisterEditor(QLatin1String(name));
}

// Gives a page a known next page and scoring, so a test can write an equal or a different value on
// purpose: "Contents" equals the stored next page, while "contents" does not.
PageRecord page(const QString& name, const QString& type, const QString& style = QString(),
                const QString& text = QString()) {
    PageRecord p = TestPages::page(name, type, style, text);
    p.NextPage = QStringLiteral("Contents");
    p.Scoring = QStringLiteral("Totals");
    return p;
}

// Builds the open book in memory without a file. Afterwards no page is current: the page record is
// empty and the index is 0, the state theGuards() starts from.
void openBook(const QVector<PageRecord>& pages) {
    TypeDefsModule::ClearBookRecord(gBook);
    gBook.Loaded = true;
    gBook.EditAllowed = true;
    gBook.Info.Title = QStringLiteral("Tabs");
    for (const PageRecord& p : pages)
        gBook.Pages.append(TestPages::row(p));
    TypeDefsModule::ClearPageRecord(gCurrentPage);
    gCurrentPageIndex = 0;
    A_Utils::ResetNavigationState();
}

// Objects given to deleteLater() go when control returns to the event loop, which a running test
// function does not do by itself. Sending the posted delete events with a null receiver carries
// them out for all waiting objects.
void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Gives the states of Question, Choices, Response and Hint in that order. Tab numbers start at 1
// and QTabBar indexes at 0, so Question, tab 4, is read at index 3.
QList<bool> variableTabsEnabled(const PropertyManagerForm* strip) {
    QList<bool> enabled;
    for (int tab = PropertyTab::Question; tab <= PropertyTab::Hint; ++tab)
        enabled << strip->PropertyTabs->isTabEnabled(tab - 1);
    return enabled;
}

} // namespace

// Qt Test calls init() and cleanup() around each test and around each data row. The code under
// test keeps its state in globals, so these two have to put all of it back for the tests to be
// independent of their order.
class TestPropertyTabs : public QObject {
    Q_OBJECT

    QTemporaryDir m_program;

    // A guarded pointer, because one test deletes this window and lets the program's entry make
    // another. It turns null when the window dies, so the delete in cleanup() does no harm then.
    QPointer<ORVAAuthorForm> m_main;

    // Looked up on each call, since the strip is made anew for each test.
    PropertyManagerForm* strip() const { return PropertyManagerForm::Loaded(); }

private slots:
    // Runs once for the whole class. Several tests compare English captions, so a test that
    // switches the language has to switch it back.
    void initTestCase() {
        QVERIFY(UseProgramFolder(m_program));
        PrefsModule::SetKeyringEnabled(false);
        LanguageModule::InitLanguageModule();
        LanguageModule::SetLanguage(QStringLiteral("EnglishUS"));
    }

    void init() {
        // The reset comes first; after the installs it would take away the hooks they had just
        // set.
        ShellHooks::ResetAll();
        A_Utils::InstallBookHooks();
        A_Utils::InstallNavigationHooks();
        PropertyManager::InstallHooks();
        // Tests pass callbacks and factories that capture their local variables by reference.
        // Clearing them here keeps the next test from calling into variables that no longer exist.
        PropertyManager::SetHooks({});
        PropertyManager::SetPreviewFactory({});
        PropertyManager::SetReportFactory({});
        FakeEditor::loads.clear();
        FakeEditor::saves.clear();
        FakeEditor::focusIds.clear();
        FakeEditor::destroyed = 0;
        DisplayMode = 0;
        // The tests work in author mode; cleanup() sets student mode again.
        StudentMode = false;
        gBatchRunning = false;
        // Moving to a page in author mode opens the last authoring tab, so with 4 a test begins on
        // Question.
        gLastAuthoringTab = 4;
        gCurrentTab = 0;
        gPageChanged = false;
        // The window comes before the strip because the strip's toolbar buttons take the window's
        // actions. Loading the strip goes through a hook, so the hooks have to be installed by
        // now.
        m_main = new ORVAAuthorForm();
        ShellHooks::LoadPropertyManagerForm();
        // The odd spellings are deliberate: "check boxes", "GAME" and "HANGMAN" must match the
        // editor table without regard to letter case, and "Dropdown" is a style for which the
        // table has no row.
        openBook({page(QStringLiteral("Contents"), QStringLiteral("Topics")),
                  page(QStringLiteral("Quiz"), QStringLiteral("Multiple Choice"),
                       QStringLiteral("check boxes"), QStringLiteral("<P>Pick</P>")),
                  page(QStringLiteral("Intro"), QStringLiteral("Book Page"), QString(),
                       QStringLiteral("<p>Hello</p>\r\n")),
                  page(QStringLiteral("Hang"), QStringLiteral("GAME"), QStringLiteral("HANGMAN")),
                  page(QStringLiteral("Odd"), QStringLiteral("Multiple Choice"),
                       QStringLiteral("Dropdown"))});
    }

    // The editors are unloaded and really deleted while the window that shows them still exists.
    // The factories and the window go after that, and the book is cleared last.
    void cleanup() {
        PropertyManager::UnloadEditors();
        flushDeletes();
        unregisterAll();
        delete m_main;
        flushDeletes();
        TypeDefsModule::ClearBookRecord(gBook);
        TypeDefsModule::ClearPageRecord(gCurrentPage);
        gCurrentPageIndex = 0;
        StudentMode = true;
        DisplayMode = 0;
    }

    // ---- the one change-tracked write ----

    void setPropertyAssignsOnlyADifferentValue() {
        gCurrentPage.Name = QStringLiteral("Quiz");
        PropertyManager::SetProperty(gCurrentPage.Name, QStringLiteral("Quiz"));
        QVERIFY(!gPageChanged);
        // Letter case is a change.
        PropertyManager::SetProperty(gCurrentPage.Name, QStringLiteral("quiz"));
        QVERIFY(gPageChanged);
        QCOMPARE(gCurrentPage.Name, QStringLiteral("quiz"));
        gPageChanged = false;
        // A cleared page record holds false and 0 here, so writing the same values shows that
        // flags and numbers are compared as texts are.
        PropertyManager::SetProperty(gCurrentPage.NextPageDisabled, false);
        PropertyManager::SetProperty(gCurrentPage.HintCount, 0);
        QVERIFY(!gPageChanged);
        PropertyManager::SetProperty(gCurrentPage.HintCount, 2);
        QVERIFY(gPageChanged);
        // A line break of two characters becomes one space, not two.
        PropertyManager::SetPropertyOneLine(gCurrentPage.Text, QStringLiteral("a\r\nb"));
        QCOMPARE(gCurrentPage.Text, QStringLiteral("a b"));
    }

    // The last column tells whether the book row must receive a new text. The third row is the
    // telling one: the change flag is raised, yet there is nothing to store.
    void theCommitStoresOnlyAChangedPageText_data() {
        QTest::addColumn<QString>("nextPage"); // "" leaves it alone
        QTest::addColumn<bool>("undone");
        QTest::addColumn<bool>("stored");
        QTest::newRow("equal value") << "Contents" << false << false;
        QTest::newRow("letter case") << "contents" << false << true;
        QTest::newRow("an edit undone") << "Intro" << true << false;
    }

    void theCommitStoresOnlyAChangedPageText() {
        QFETCH(QString, nextPage);
        QFETCH(bool, undone);
        QFETCH(bool, stored);
        A_Utils::GotoPage(QStringLiteral("Quiz"), false);
        // A copy, not a reference, because the commit may overwrite this very row.
        const PageEntry before = gBook.Page(gCurrentPageIndex);
        PropertyManager::SetProperty(gCurrentPage.NextPage, nextPage);
        // Writing the old value back is itself a change from "Intro" to "Contents", so the flag
        // stays raised. The commit therefore cannot go by the flag alone and has to compare the
        // page text.
        if (undone) PropertyManager::SetProperty(gCurrentPage.NextPage, before.NextPage);
        QCOMPARE(gPageChanged, undone || stored);
        ShellHooks::CommitCurrentPage();
        QVERIFY(!gPageChanged);
        const PageEntry& after = gBook.Page(gCurrentPageIndex);
        // The book, the row's mark, its text and its copied field must all agree. For "contents"
        // all four change; in the other two cases none does.
        QCOMPARE(gBook.Dirty, stored);
        QCOMPARE(after.Modified, stored);
        QCOMPARE(after.Text != before.Text, stored);
        QCOMPARE(after.NextPage, stored ? nextPage : before.NextPage);
    }

    // A row keeps some page fields beside the page text. A commit has to renew both, or lists
    // built from the rows would disagree with the page when it is parsed.
    void aStoredPageTakesItsRowsFieldsAlong() {
        A_Utils::GotoPage(QStringLiteral("Quiz"), false);
        PropertyManager::SetProperty(gCurrentPage.Style, QStringLiteral("Radio Buttons"));
        PropertyManager::SetProperty(gCurrentPage.Scoring, QStringLiteral("Quiz"));
        PropertyManager::SetProperty(gCurrentPage.NextPageDisabled, true);
        PropertyManager::CommitCurrentPage();
        const PageEntry& row = gBook.Page(gCurrentPageIndex);
        QCOMPARE(row.Style, QStringLiteral("Radio Buttons"));
        QCOMPARE(row.Scoring, QStringLiteral("Quiz"));
        QVERIFY(row.NextPageDisabled);
        // Parsing the stored text proves that the style also reached the text and not just the
        // row's own field.
        QCOMPARE(BookManager::ParsePage(row.Name, row.Text).Style, QStringLiteral("Radio Buttons"));
        // The page commands set the next page through the same write.
        gPageChanged = false;
        A_Utils::CurrentPageCommandHooks().SetCurrentNextPage(QStringLiteral("Intro"));
        QVERIFY(gPageChanged);
        QCOMPARE(gCurrentPage.NextPage, QStringLiteral("Intro"));
    }

    // ---- which editor, filled when ----

    void anEditorIsFilledOncePerPage() {
        registerFakes();
        A_Utils::GotoPage(QStringLiteral("Quiz"), false);
        PropertyManager::ShowTab(PropertyTab::Choices);
        PropertyManager::ShowTab(PropertyTab::Choices);
        QCOMPARE(FakeEditor::loads.value("w_CheckBoxes"), 1);
        PropertyManager::ShowTab(PropertyTab::Response);
        QCOMPARE(FakeEditor::loads.value("w_FeedbackChoice"), 1);
        // Showing Choices a second time counts as leaving it once, and going on to Response is the
        // second time. The first show left Question, so it adds nothing here.
        QCOMPARE(FakeEditor::saves.value("w_CheckBoxes"), 2); // each time the tab was left
        PropertyManager::ShowTab(PropertyTab::Choices);
        // Makes the Response editor due for filling again while leaving the others alone: its
        // count goes to 2 and that of Choices stays at 1.
        PropertyManager::ResetResponseTab();
        PropertyManager::ShowTab(PropertyTab::Response);
        QCOMPARE(FakeEditor::loads.value("w_FeedbackChoice"), 2);
        QCOMPARE(FakeEditor::loads.value("w_CheckBoxes"), 1);
        QCOMPARE(gShownTabForm.data(), gPageResponseCurrent.data());
        // A child of a window that was never shown is not visible, whatever its own state, so
        // visibility is demanded only with the window on screen. isHidden() looks at the widget's
        // own state and needs no such exception.
        QVERIFY(gPageResponseCurrent->isVisible() || !m_main->isVisible());
        QVERIFY(gPageChoicesCurrent->isHidden());
        QCOMPARE(gLastAuthoringTab, int(PropertyTab::Response));
        QCOMPARE(m_main->windowTitle(), WinAPI::ProgramTitle() + QStringLiteral(":Tabs:Quiz:") +
                                            LanguageOA::Text(TextKey::TabResponse));
        // A new page fills its editors again.
        A_Utils::GotoPage(QStringLiteral("Intro"), false);
        // Intro has no Response editor, so the count stays at 2. Back on Quiz the Response tab
        // opens again as the last authoring tab and fills its editor, which gives 3.
        QCOMPARE(FakeEditor::loads.value("w_FeedbackChoice"), 2);
        A_Utils::GotoPage(QStringLiteral("Quiz"), false);
        QCOMPARE(FakeEditor::loads.value("w_FeedbackChoice"), 3);
    }

    // A page change shown on the student view makes no editors, yet the strip follows the
    // new page: its editing tabs can be chosen at once.
    void theTabsFollowThePageWhileTheStudentViewShows() {
        registerFakes();
        A_Utils::GotoPage(QStringLiteral("Intro"), false);
        PropertyManager::ShowTab(PropertyTab::Info);
        // A book page has an editor for Question alone, so a strip that failed to follow the move
        // to Quiz would still show this pattern below.
        QCOMPARE(variableTabsEnabled(strip()), (QList<bool>{true, false, false, false}));
        PropertyManager::ShowTab(PropertyTab::Student);
        A_Utils::GotoPage(QStringLiteral("Quiz"), false);
        QCOMPARE(gCurrentTab, int(PropertyTab::Student));
        QCOMPARE(variableTabsEnabled(strip()), (QList<bool>{true, true, true, true}));
    }

    // The four flags stand for Question, Choices, Response and Hint. The last column names the
    // editor in the Choices slot, which is w_NotApplicable wherever the second flag is false.
    void theTabsFollowThePagesTypeAndStyle_data() {
        QTest::addColumn<QString>("pageName");
        QTest::addColumn<QList<bool>>("enabled");
        QTest::addColumn<QString>("choices");
        QTest::newRow("book page")
            << "Intro" << QList<bool>{true, false, false, false} << "w_NotApplicable";
        QTest::newRow("hangman") << "Hang" << QList<bool>{false, true, false, false} << "w_HangMan";
        QTest::newRow("style in lower case")
            << "Quiz" << QList<bool>{true, true, true, true} << "w_CheckBoxes";
        QTest::newRow("a style no row names")
            << "Odd" << QList<bool>{false, false, false, false} << "w_NotApplicable";
    }

    void theTabsFollowThePagesTypeAndStyle() {
        QFETCH(QString, pageName);
        QFETCH(QList<bool>, enabled);
        QFETCH(QString, choices);
        registerFakes();
        A_Utils::GotoPage(pageName, false);
        PropertyManager::ShowTab(PropertyTab::Info);
        QCOMPARE(variableTabsEnabled(strip()), enabled);
        for (int tab : {PropertyTab::Student, PropertyTab::Report, PropertyTab::Info,
                        PropertyTab::Review, PropertyTab::Scripts})
            QVERIFY(strip()->PropertyTabs->isTabEnabled(tab - 1));
        // The Choices slot is already filled although just Info was shown: the editors of a page
        // are chosen together, not one by one as their tabs open.
        QCOMPARE(gPageChoicesForm->objectName(), choices);
        QCOMPARE(gPageInfoForm->objectName(), QStringLiteral("w_Common"));
        // A disabled tab can still be shown; it shows the not-applicable editor.
        PropertyManager::ShowTab(PropertyTab::Hint);
        QCOMPARE(gShownTabForm->objectName(),
                 enabled.last() ? QStringLiteral("w_Hints") : QStringLiteral("w_NotApplicable"));
        QCOMPARE(strip()->PropertyTabs->currentIndex(), PropertyTab::Hint - 1);
    }

    // Asks the table directly, without a page or registered editors. Types and styles are given in
    // mixed letter case, and RealPlayer and slider with styles that must not matter.
    void theEditorTable_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("style");
        QTest::addColumn<QStringList>("editors"); // Question, Choices, Response, Hint
        const QString na = QStringLiteral("w_NotApplicable");
        QTest::newRow("real player")
            << "RealPlayer"
            << "x" << QStringList{"w_RealPlayerPublic", "w_QuestionTabQuestion", na, na};
        QTest::newRow("radio buttons")
            << "MULTIPLE CHOICE"
            << "radio buttons"
            << QStringList{"w_QuestionTabQuestion", "w_CheckBoxes", "w_FeedbackChoice", "w_Hints"};
        QTest::newRow("order") << "Prioritize"
                               << "POrder"
                               << QStringList{"w_QuestionTabQuestion", "w_PrioritizeCategory",
                                              "w_FeedbackChoice", "w_Hints"};
        QTest::newRow("slider of any style")
            << "slider"
            << "Dollar"
            << QStringList{"w_QuestionTabQuestion", "w_Sliders", "w_FeedbackChoice", na};
        QTest::newRow("flash cards")
            << "GAME"
            << "FlashCard" << QStringList{"w_QuestionTabQuestion", "w_FlashCard", na, na};
        QTest::newRow("a style no row names") << "Multiple Choice"
                                              << "Dropdown" << QStringList{na, na, na, na};
        QTest::newRow("a type no row names") << "Quiz"
                                             << "" << QStringList{na, na, na, na};
    }

    void theEditorTable() {
        QFETCH(QString, type);
        QFETCH(QString, style);
        QFETCH(QStringList, editors);
        QStringList names;
        for (int tab = PropertyTab::Question; tab <= PropertyTab::Hint; ++tab)
            names << PropertyManager::EditorNameFor(tab, type, style);
        QCOMPARE(names, editors);
    }

    // Editors not built yet are shown by the not-applicable form, one form in many slots.
    void oneFormInManySlotsIsReleasedOnceAfterTheRunningEvent() {
        // No editor is registered in this test, so each slot falls back to the same form.
        A_Utils::GotoPage(QStringLiteral("Intro"), false);
        PropertyManager::ShowTab(PropertyTab::Choices);
        PropertyManager::ShowTab(PropertyTab::Hint);
        // The guarded pointer tells apart the two stages checked below: slots emptied but the form
        // alive, and the form deleted.
        const QPointer<PropertyTabForm> form = gPageChoicesForm;
        QCOMPARE(form->objectName(), QStringLiteral("w_NotApplicable"));
        QCOMPARE(gPageHintCurrent.data(), form.data());
        QCOMPARE(gPageInfoForm.data(), form.data());
        QCOMPARE(form->findChild<QLabel*>("LabelPrompt")->text(),
                 LanguageOA::Text(TextKey::TabNotApplicablePrompt));
        // Counts the form's own signal, so the check does not depend on how many slots had pointed
        // at it.
        int destroyed = 0;
        connect(form, &QObject::destroyed, this, [&] { ++destroyed; });
        PropertyManager::UnloadEditors();
        QVERIFY(form); // still there while the event that unloaded runs
        QVERIFY(form->isHidden());
        QVERIFY(!gPageChoicesForm && !gPageHintCurrent && !gPageInfoForm && !gShownTabForm);
        flushDeletes();
        QVERIFY(!form);
        QCOMPARE(destroyed, 1);
    }

    void anEditorMayUnloadTheEditorsFromItsOwnHandler() {
        registerFakes();
        A_Utils::GotoPage(QStringLiteral("Quiz"), false);
        PropertyManager::ShowTab(PropertyTab::Info);
        // The cast holds because registerFakes() makes a FakeEditor for w_Common, the editor of
        // the Info tab.
        auto* info = static_cast<FakeEditor*>(gPageInfoCurrent.data());
        info->unloadOnFocus = true;
        PropertyManager::FocusProperty(PropertyTab::Info, QStringLiteral("2"));
        // Reading the member is allowed here because the deletion is still waiting; after
        // flushDeletes() this pointer must not be used.
        QCOMPARE(info->focusCount, 1); // the editor ran on after the unload
        QVERIFY(!gPageInfoForm);
        QCOMPARE(FakeEditor::destroyed, 0);
        flushDeletes();
        // Quiz uses all four question tabs, and Info, Review and Scripts add three more. Student
        // and Report show views, not editors.
        QCOMPARE(FakeEditor::destroyed, 7); // the seven editors chosen for this page
    }

    void anEditorThatFailsDoesNotStopTheTabs() {
        registerFakes();
        A_Utils::GotoPage(QStringLiteral("Quiz"), false);
        PropertyManager::ShowTab(PropertyTab::Choices);
        auto* choices = static_cast<FakeEditor*>(gPageChoicesCurrent.data());
        choices->throwOnSave = true;
        choices->throwOnFocus = true;
        // The editor throws from its focus handler, and the frame has to catch that, or the test
        // would end here.
        PropertyManager::FocusProperty(PropertyTab::Choices, QStringLiteral("3"));
        // Leaving Choices asks the editor to save, which throws as well. The move to Response must
        // be finished all the same, so that an author is not stuck on a failing tab.
        PropertyManager::ShowTab(PropertyTab::Response);
        QCOMPARE(gCurrentTab, int(PropertyTab::Response));
        QCOMPARE(FakeEditor::focusIds, QStringList{QStringLiteral("3")});
    }

    void theGuards() {
        registerFakes();
        // Without a current page the call does nothing, and the current tab stays 0.
        PropertyManager::ShowTab(PropertyTab::Choices); // no page
        QCOMPARE(gCurrentTab, 0);
        A_Utils::GotoPage(QStringLiteral("Quiz"), false);
        QCOMPARE(gCurrentTab, 4);
        // During a batch run a focus request is dropped before it reaches the tab or the editor.
        // That is why the id "1" is missing from the list at the end.
        gBatchRunning = true;
        PropertyManager::FocusProperty(PropertyTab::Choices, QStringLiteral("1"));
        QCOMPARE(gCurrentTab, 4);
        gBatchRunning = false;
        // The frame does not check ids. It opens the tab and passes the id on as it is, so an
        // editor has to cope with one it does not know.
        PropertyManager::FocusProperty(PropertyTab::Choices, QStringLiteral("no such id"));
        QCOMPARE(gCurrentTab, int(PropertyTab::Choices));
        QCOMPARE(FakeEditor::focusIds, QStringList{QStringLiteral("no such id")});
    }

    // ---- the views ----

    void theStudentViewTabWithoutAViewShowsNothing() {
        registerFakes();
        QList<int> attempts;
        QList<bool> find;
        // The first callback hears whether finding is possible, the second gets the attempt
        // number. Both write to locals of this test.
        PropertyManager::SetHooks({[&](bool on) { find << on; }, [&](int n) { attempts << n; }});
        A_Utils::GotoPage(QStringLiteral("Quiz"), false);
        const QPointer<PropertyTabForm> question = gPageQuestionCurrent;
        PropertyManager::ShowTab(PropertyTab::Student);
        QVERIFY(!gShownTabForm);
        QVERIFY(question->isHidden());
        QVERIFY(gCanGrade);
        QCOMPARE(attempts, QList<int>{0});
        // Opening Quiz on the Question tab gives true, and the student tab, with no view to show,
        // gives false.
        QCOMPARE(find, (QList<bool>{true, false}));
    }

    void theViewsAreFilledOnlyWhenThePageChanged() {
        // The views belong to this test and not to the frame, so the factories give out pointers
        // to locals. Both are destroyed on return, and a widget's destructor takes it out of its
        // parent.
        FakeView preview;
        FakeView report;
        PropertyManager::SetPreviewFactory([&]() -> QWidget* { return &preview; });
        PropertyManager::SetReportFactory([&]() -> QWidget* { return &report; });
        DisplayMode = 3;
        A_Utils::GotoPage(QStringLiteral("Quiz"), false);
        PropertyManager::ShowTab(PropertyTab::Student);
        PropertyManager::ShowTab(PropertyTab::Report);
        PropertyManager::ShowTab(PropertyTab::Student);
        // The student tab was shown twice for the same unchanged page: it is filled once but reset
        // both times, so an earlier answer does not linger.
        QCOMPARE(preview.stuffed, 1);
        QCOMPARE(preview.reset, 2);
        QCOMPARE(report.stuffed, 1);
        QCOMPARE(gShownTabForm.data(), &preview);
        // The write raises the change flag, and showing the tab commits it. A view that stayed as
        // it was would show the old page, so the count goes to 2.
        PropertyManager::SetProperty(gCurrentPage.NextPage, QStringLiteral("Intro"));
        PropertyManager::ShowTab(PropertyTab::Student); // commits: the view shows the change
        QCOMPARE(preview.stuffed, 2);
        A_Utils::GotoPage(QStringLiteral("Intro"), false);
        PropertyManager::ShowTab(PropertyTab::Student);
        QCOMPARE(preview.stuffed, 3);
        // The "Original" mode shows the page in the same view.
        DisplayMode = 0;
        // Makes the frame drop the views it holds and what they were filled with. The next show
        // asks the factory again and fills the view, giving 4 although the page has not changed.
        PropertyManager::ForgetViews();
        PropertyManager::ShowTab(PropertyTab::Student);
        QCOMPARE(gShownTabForm.data(), &preview);
        QCOMPARE(preview.stuffed, 4);
    }

    // ---- the strip ----

    void theStripShowsNineTranslatedTabsAndTheFormatToolbar() {
        PropertyManagerForm* form = strip();
        // The height is in twips, not pixels, and is worked out on each call: in student mode the
        // strip takes up no room.
        QCOMPARE(form->VHEIGHT(), 795);
        StudentMode = true;
        QCOMPARE(form->VHEIGHT(), 0);
        StudentMode = false;
        QStringList captions;
        for (int i = 0; i < form->PropertyTabs->count(); ++i)
            captions << form->PropertyTabs->tabText(i);
        QCOMPARE(captions, (QStringList{"Student View", "Report", "Info", "Question", "Choices",
                                        "Response", "Hint", "Review", "Scripts"}));
        const QStringList keys = {
            "CutButton",        "CopyButton",   "PasteButton",         "UndoButton",
            "BoldButton",       "ItalicButton", "UnderlineButton",     "justleftButton",
            "justcenterButton", "indentButton", "outdentButton",       "bulletButton",
            "LinkButton",       "ImageButton",  "TableButton",         "SpellCheckButton",
            "SectionButton",    "EuroButton",   "HelpWhat'sThisButton"};
        for (const QString& key : keys) {
            // An unknown key gives no button, so this is checked before the icon is read, and the
            // key is printed on failure.
            QToolButton* button = form->ToolbarButton(key);
            QVERIFY2(button, qPrintable(key));
            QVERIFY2(!button->icon().isNull(), qPrintable(key));
        }
        // The button carries the main window's own action, so enabling or checking the command in
        // one place changes it in both.
        QCOMPARE(form->ToolbarButton("CutButton")->defaultAction(), m_main->mnuEditCut);
        QCOMPARE(form->ToolbarButton("CutButton")->toolTip(),
                 LanguageOA::Text(TextKey::CutButtonTip));
        QCOMPARE(form->ToolbarButton("bulletButton")->toolTip(), QStringLiteral("Bullet list"));
        QVERIFY(form->IsButtonShown("SectionButton"));
        QVERIFY(!form->IsButtonShown("EuroButton"));

        // The switch happens on the living form: captions and the two language-dependent buttons
        // must change without the strip being loaded again.
        LanguageModule::SetLanguage(QStringLiteral("Nederlands"));
        QCOMPARE(form->PropertyTabs->tabText(0), QStringLiteral("Leerlingweergave"));
        QCOMPARE(form->PropertyTabs->tabText(8), QStringLiteral("Scripts"));
        QVERIFY(!form->IsButtonShown("SectionButton"));
        QVERIFY(form->IsButtonShown("EuroButton"));
        // Switching back shows that the exchange works both ways and restores the language the
        // other tests rely on.
        LanguageModule::SetLanguage(QStringLiteral("EnglishUS"));
        QVERIFY(form->IsButtonShown("SectionButton"));
    }

    // The toolbar shows the main window's commands: their states are the buttons' states.
    void theToolbarFollowsTheFocusedField() {
        PropertyManagerForm* form = strip();
        HTMLEditModule::NoEditorFocused();
        QVERIFY(!form->ToolbarButton("BoldButton")->isEnabled());
        // This field has no window and never gets real focus, so the test reports the focus by
        // calling PrettyTextFocused() itself.
        PrettyText field;
        field.SetReadOnly(false);
        field.SetHTML(QStringLiteral("<B>x</B><UL><LI>y</UL>"));
        // The plain text is x, a paragraph break and y. Position 1 is thus just behind the bold x,
        // and position 3 behind the y in the list.
        field.SetSelStart(1);
        HTMLEditModule::PrettyTextFocused(&field);
        QVERIFY(form->ToolbarButton("BoldButton")->isEnabled());
        QVERIFY(form->ToolbarButton("BoldButton")->isChecked());
        QVERIFY(form->ToolbarButton("justleftButton")->isChecked());
        QVERIFY(!form->ToolbarButton("bulletButton")->isChecked());
        field.SetSelStart(3);
        // Reported again after the caret moved, so that the button states are taken at the new
        // place.
        HTMLEditModule::PrettyTextFocused(&field);
        QVERIFY(form->ToolbarButton("bulletButton")->isChecked());
        // With nothing selected the style waits for what is typed; the text is unchanged.
        QTest::mouseClick(form->ToolbarButton("ItalicButton"), Qt::LeftButton);
        QCOMPARE(field.HTML(), QStringLiteral("<B>x</B><UL><LI>y</UL>"));
        // With text selected the same click changes the field at once, which is the other half of
        // the rule above.
        field.SelectAll();
        QTest::mouseClick(form->ToolbarButton("ItalicButton"), Qt::LeftButton);
        QVERIFY(field.HTML().contains(QStringLiteral("<I>y</I>")));
    }

    void aClickOnATabShowsIt() {
        registerFakes();
        // The window is shown so that the tab bar is laid out before its tab rectangles serve as
        // click points.
        m_main->show();
        A_Utils::GotoPage(QStringLiteral("Quiz"), false);
        QTabBar* tabs = strip()->PropertyTabs;
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(PropertyTab::Hint - 1).center());
        QCOMPARE(gCurrentTab, int(PropertyTab::Hint));
        QCOMPARE(gShownTabForm->objectName(), QStringLiteral("w_Hints"));
        // A click on the tab shown commits and shows it again.
        const int saves = FakeEditor::saves.value("w_Hints");
        // QTabBar sends no change signal when the current tab is clicked, so the strip cannot rely
        // on that signal alone.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(PropertyTab::Hint - 1).center());
        QCOMPARE(FakeEditor::saves.value("w_Hints"), saves + 1);
    }

    // ---- what the author types reaches the book file ----

    void typedTextIsCommittedSavedAndReopened_data() {
        // Both rows must give back the same text after reopening; the encoding may change how
        // pages lie in the file but not what is read.
        QTest::addColumn<QString>("encoding");
        QTest::newRow("plain book") << "";
        QTest::newRow("scrambled book") << "ENCODE13";
    }

    void typedTextIsCommittedSavedAndReopened() {
        QFETCH(QString, encoding);
        QTemporaryDir dir;
        // Registers the one editor that Intro's type calls for on the Question tab. The remaining
        // tabs fall back to the not-applicable form.
        PropertyManager::RegisterEditor(
            QStringLiteral("w_QuestionTabBookPage"), [](QWidget* parent) {
                return new TextEditor(QStringLiteral("w_QuestionTabBookPage"), parent);
            });
        // The path and the encoding are set before saving, since SaveBook() takes both from the
        // book. The folder disappears with the test.
        gBook.Path = dir.filePath(QStringLiteral("typed.ovx"));
        gBook.Info.PageEncoding = encoding;
        A_Utils::GotoPage(QStringLiteral("Intro"), false);
        // The cast relies on the registration above; the check after it catches a missing editor
        // but not one of another class.
        auto* editor = static_cast<TextEditor*>(gPageQuestionCurrent.data());
        QVERIFY(editor);
        // The caret goes behind the existing text, so the result must read "Hello" followed by the
        // typed characters.
        editor->field->moveCursor(QTextCursor::End);
        // An input method event can deliver characters for which the keyboard has no key. The last
        // of the three lies beyond the 16-bit range and takes two units in a QString, so a step
        // that handles single units would break it.
        QInputMethodEvent typing;
        const QString typed = QStringLiteral("\u03A9\u20AC\U0001F600");
        typing.setCommitString(typed);
        QCoreApplication::sendEvent(editor->field, &typing);
        PropertyManager::ShowTab(PropertyTab::Info); // leaving the tab commits
        const int row = BookManager::FindPage(gBook, QStringLiteral("Intro"));
        QVERIFY(gBook.Page(row).Text.contains(typed));
        QVERIFY(BookManager::SaveBook(gBook, false));

        // Opened into a separate record, so the comparison rests on the file and not on what gBook
        // still holds in memory.
        BookRecord reopened;
        QString why;
        QVERIFY2(
            BookManager::OpenBook(gBook.Path, reopened, true, BookManager::OpenMode::Quiet, &why),
            qPrintable(why));
        const int again = BookManager::FindPage(reopened, QStringLiteral("Intro"));
        const PageRecord read =
            BookManager::ParsePage(QStringLiteral("Intro"), reopened.Page(again).Text);
        // Showing the page and taking its plain text leaves tags and line breaks in the source out
        // of the comparison.
        PrettyText shown;
        shown.SetHTML(read.Text);
        QCOMPARE(shown.PlainText(), QStringLiteral("Hello") + typed);
    }

    // ---- the road from start-up ----

    // F3 in a started program shows the strip; going through every tab of every page
    // without editing leaves the book as it was.
    void f3ShowsTheStripAndLookingAtTabsChangesNothing() {
        // The window from init() has to go first, because the program's entry makes its own.
        delete m_main;
        flushDeletes();
        QTemporaryDir dir;
        // A program folder of its own lets this test write a preference file without touching the
        // folder the other tests share.
        QTemporaryDir programFolder;
        QVERIFY(LinkDataFolder(programFolder));
        const QString program = programFolder.path();
        QFile prefs(program + QStringLiteral("/OAPREF.INI"));
        QVERIFY(prefs.open(QIODevice::WriteOnly));
        // The entry reads these at start-up. The language fixes the captions compared below, and
        // with the tips off no tip window opens in the way of the key presses.
        prefs.write("[Prefs]\r\nLanguage=EnglishUS\r\nShow Tips at Startup=False\r\n");
        prefs.close();
        const QString book = dir.filePath(QStringLiteral("sample.ovx"));
        // Works on a copy, so that even a faulty save could not alter the fixture.
        QVERIFY(QFile::copy(QStringLiteral(ORVA_FIXTURES "/books/sample.ovx"), book));
        // These editors really write their HTML back when a tab is left. Looking at a page
        // therefore tests that text survives loading and saving unchanged, which a counting fake
        // could not show.
        for (const char* name : {"w_QuestionTabBookPage", "w_QuestionTabQuestion"})
            PropertyManager::RegisterEditor(QLatin1String(name), [name](QWidget* parent) {
                return new TextEditor(QLatin1String(name), parent);
            });

        // Has to exist before the program starts, so that a box raised at any point is recorded
        // instead of waiting for a click.
        WinAPI::ScriptedBoxes boxes;
        // Drops what init() installed. Just the property tabs are hooked up by hand; the rest has
        // to come from MainModule::Main().
        ShellHooks::ResetAll();
        PropertyManager::InstallHooks(); // as the program's entry does
        MainModule::SetProgramFolder(program);
        QVERIFY(MainModule::Main({book}));
        m_main = ORVAAuthorForm::Loaded();
        QVERIFY(m_main && gBook.Loaded && StudentMode);
        PropertyManagerForm* form = PropertyManagerForm::Loaded();
        // The strip is made at start-up but stays hidden, because the program opens in student
        // mode.
        QVERIFY(form && form->isHidden());

        QTest::keyClick(m_main, Qt::Key_F3);
        QVERIFY(!StudentMode);
        QVERIFY(form->isVisible());
        QCOMPARE(form->PropertyTabs->count(), 9);
        QCOMPARE(form->PropertyTabs->tabText(3), LanguageOA::Text(TextKey::TabQuestion));
        QVERIFY(form->tbToolBar->isVisible());
        QCOMPARE(form->geometry().height(), WinAPI::TwipsToPixels(795));
        // Qt containers share their data until one side is changed, so this copy keeps the old
        // rows even if a commit rewrites gBook.Pages.
        const QVector<PageEntry> before = gBook.Pages;
        QTabBar* tabs = form->PropertyTabs;
        for (const QString& name :
             {QStringLiteral("Contents"), QStringLiteral("Intro"), QStringLiteral("Quiz")}) {
            A_Utils::GotoPage(name, false);
            for (int tab = 1; tab <= 9; ++tab)
                if (tabs->isTabEnabled(tab - 1))
                    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab - 1).center());
        }
        A_Utils::GotoPage(QStringLiteral("Intro"), false);
        QCOMPARE(variableTabsEnabled(form), (QList<bool>{true, false, false, false}));
        A_Utils::GotoPage(QStringLiteral("Quiz"), false);
        // Unlike the Quiz page made in init(), the one in the sample book has no Hint editor.
        QCOMPARE(variableTabsEnabled(form), (QList<bool>{true, true, true, false}));
        QCOMPARE(gBook.PageCount(), before.size());
        for (int i = 0; i < before.size(); ++i) {
            // Compared by text as well as by mark, so a page rewritten without being marked would
            // also be noticed.
            QCOMPARE(gBook.Pages[i].Text, before[i].Text);
            QVERIFY(!gBook.Pages[i].Modified);
        }
        QVERIFY(!gBook.Dirty);
        QVERIFY(boxes.shown().isEmpty());
        QTest::keyClick(m_main, Qt::Key_F3);
        QVERIFY(StudentMode);
        QVERIFY(form->isHidden());
        m_main->close();
        flushDeletes();
        // The temporary program folder is removed when this function returns, so the program must
        // not go on pointing at it.
        MainModule::SetProgramFolder(QString());
    }
};

// Supplies main() with a QApplication, which the widgets need. The class is declared in a source
// file, so its generated moc code has to be included below.
QTEST_MAIN(TestPropertyTabs)
#include "tst_propertytabs.moc"
