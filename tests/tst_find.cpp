// The in-page find: the walk over the tabs and fields of the page, plain and rich text
// fields, whole words, link mode, the end of the page, and the walk's reset on a page
// change. Editors are stand-ins that register the fields a test gives them.
#include "book/BookManagerPage.h"
#include "book/TypeDefsModule.h"
#include "checks/SearchAndSpellModule.h"
#include "editors/PropertyManager.h"
#include "editors/PropertyManagerForm.h"
#include "editors/PropertyTabForm.h"
#include "foundation/PrefsModule.h"
#include "foundation/ProgressModule.h"
#include "foundation/WinAPI.h"
#include "richtext/PrettyText.h"
#include "shell/A_Utils.h"
#include "shell/MainModule.h"
#include "shell/ORVAAuthorForm.h"
#include "shell/ShellHooks.h"
#include "tests/EditingShell.h"
#include "tests/FieldEditors.h"
#include "tests/TestPages.h"
#include "tests/TestProgramFolder.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using FieldEditors::FieldsEditor;
using FieldEditors::FieldContent;
QHash<QString, QList<FieldContent>>& s_fields = FieldEditors::Fields;

const char* const kEditors[] = {"w_Common",     "w_QuestionTabQuestion",
                                "w_CheckBoxes", "w_FeedbackChoice",
                                "w_Hints",      "w_Review",
                                "w_Script",     "w_HangMan"};

void registerEditors() {
    for (const char* name : kEditors)
        PropertyManager::RegisterEditor(QLatin1String(name), [name](QWidget* parent) {
            return new FieldsEditor(QLatin1String(name), parent);
        });
}

// The selected text of the field the find stopped on and where that selection starts.
struct Selection {
    QString text;
    int start = -1;
};

Selection selectionOf(QWidget* control) {
    if (auto* rich = qobject_cast<PrettyText*>(control)) {
        int start = 0;
        int length = 0;
        rich->GetSelectRange(start, length);
        return {rich->SelText(), start};
    }
    if (auto* box = qobject_cast<QPlainTextEdit*>(control))
        return {box->textCursor().selectedText(), box->textCursor().selectionStart()};
    return {};
}

QWidget* currentField() {
    auto* editor = dynamic_cast<PropertyTabProtocol*>(gShownTabForm.data());
    return editor ? editor->GetSearchControl(gSearchControlID, gSearchControlIndex) : nullptr;
}

} // namespace

class TestFind : public QObject {
    Q_OBJECT

    QTemporaryDir m_program;
    EditingShell m_shell;

private slots:
    void initTestCase() {
        QVERIFY(UseProgramFolder(m_program));
        LanguageModule::InitLanguageModule();
    }

    void init() {
        m_shell.start();
        registerEditors();
        s_fields.clear();
        gFindWholeWord = false;
        gFindHref = false;
        using namespace TestPages;
        EditingShell::openBook({row(page("Contents", "Topics", "Topics")),
                                row(page("Quiz", "Multiple Choice", "Check Boxes")),
                                row(page("Hang", "GAME", "HANGMAN"))});
    }

    void cleanup() {
        m_shell.stop();
        for (const char* name : kEditors)
            PropertyManager::UnregisterEditor(QLatin1String(name));
    }

    // Matches overlap, letter case aside; after the last one the author is told, and the
    // next press starts again at the first tab.
    void findsOverlappingMatchesIgnoringCaseThenEndsThePage() {
        s_fields["w_Common"] = {{false, QStringLiteral("aAa")}};
        A_Utils::GotoPage(QStringLiteral("Quiz"), false);
        WinAPI::ScriptedBoxes boxes;
        gFindText = QStringLiteral("aa");
        SearchAndSpellModule::FindFirst();
        QCOMPARE(gCurrentTab, int(PropertyTab::Info));
        QCOMPARE(gSearchPosition, 1);
        QCOMPARE(selectionOf(currentField()).text, QStringLiteral("aA"));
        SearchAndSpellModule::FindNext();
        QCOMPARE(gSearchPosition, 2);
        QCOMPARE(selectionOf(currentField()).start, 1);
        QVERIFY(boxes.shown().isEmpty());
        SearchAndSpellModule::FindNext();
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown().first().kind, WinAPI::BoxKind::Info);
        QCOMPARE(boxes.shown().first().text, LanguageOA::Text(TextKey::SearchPageFinished));
        QCOMPARE(gSearchTab, int(PropertyTab::Info));
        QCOMPARE(gSearchControlID, 0);
    }

    // The walk goes tab by tab from the Info tab, over tabs whose editors register
    // nothing (a hangman page's Choices editor, the not-applicable editors).
    void walksTheTabsInOrderOverTabsWithoutFields_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("firstTab");
        QTest::addColumn<int>("secondTab");
        QTest::newRow("multiple choice: Info notes first") << "Quiz" << 3 << 4;
        QTest::newRow("hangman: on to the Review tab") << "Hang" << 3 << 8;
    }

    void walksTheTabsInOrderOverTabsWithoutFields() {
        QFETCH(QString, page);
        QFETCH(int, firstTab);
        QFETCH(int, secondTab);
        s_fields["w_Common"] = {{true, QStringLiteral("<P>a cat</P>")}};
        s_fields["w_QuestionTabQuestion"] = {{false, QStringLiteral("cat")}};
        s_fields["w_Review"] = {{true, QStringLiteral("<P>cat</P>")}};
        A_Utils::GotoPage(page, false);
        PropertyManager::ShowTab(PropertyTab::Review);
        WinAPI::ScriptedBoxes boxes;
        gFindText = QStringLiteral("CAT");
        SearchAndSpellModule::FindFirst();
        QCOMPARE(gCurrentTab, firstTab);
        QCOMPARE(selectionOf(currentField()).text, QStringLiteral("cat"));
        SearchAndSpellModule::FindNext();
        QCOMPARE(gCurrentTab, secondTab);
        QCOMPARE(selectionOf(currentField()).text, QStringLiteral("cat"));
        QVERIFY(boxes.shown().isEmpty());
    }

    // After the end of the page the next press finds the first occurrence again, also in
    // a rich text field that still holds the selection of the last walk.
    void afterTheEndTheFirstOccurrenceIsFoundAgain_data() {
        QTest::addColumn<bool>("rich");
        QTest::newRow("text box") << false;
        QTest::newRow("rich text") << true;
    }

    void afterTheEndTheFirstOccurrenceIsFoundAgain() {
        QFETCH(bool, rich);
        s_fields["w_Review"] = {
            {rich, rich ? QStringLiteral("<P>dog and dog</P>") : QStringLiteral("dog and dog")}};
        A_Utils::GotoPage(QStringLiteral("Quiz"), false);
        WinAPI::ScriptedBoxes boxes;
        gFindText = QStringLiteral("dog");
        SearchAndSpellModule::FindFirst();
        QCOMPARE(selectionOf(currentField()).start, 0);
        SearchAndSpellModule::FindNext();
        QCOMPARE(selectionOf(currentField()).start, 8);
        SearchAndSpellModule::FindNext();
        QCOMPARE(boxes.shown().size(), 1);
        SearchAndSpellModule::FindNext();
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(gCurrentTab, int(PropertyTab::Review));
        QCOMPARE(selectionOf(currentField()).start, 0);
    }

    void wholeWordsOnlyWithTheOption_data() {
        QTest::addColumn<bool>("rich");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("found"); // -1: the page holds no whole word
        for (bool rich : {false, true}) {
            const char* kind = rich ? "rich text: " : "text box: ";
            QTest::addRow("%snot in a longer word", kind) << rich << "category catalogue" << -1;
            QTest::addRow("%sbefore a full stop", kind) << rich << "category, cat." << 10;
            QTest::addRow("%sin brackets", kind) << rich << "concat (cat)" << 8;
            QTest::addRow("%snot after a digit", kind) << rich << "9cat cat9" << -1;
        }
    }

    void wholeWordsOnlyWithTheOption() {
        QFETCH(bool, rich);
        QFETCH(QString, text);
        QFETCH(int, found);
        s_fields["w_Common"] = {{rich, rich ? QStringLiteral("<P>%1</P>").arg(text) : text}};
        A_Utils::GotoPage(QStringLiteral("Quiz"), false);
        WinAPI::ScriptedBoxes boxes;
        gFindWholeWord = true;
        gFindText = QStringLiteral("cat");
        SearchAndSpellModule::FindFirst();
        if (found < 0) {
            QCOMPARE(boxes.shown().size(), 1);
            return;
        }
        QVERIFY(boxes.shown().isEmpty());
        const Selection selection = selectionOf(currentField());
        QCOMPARE(selection.start, found);
        QCOMPARE(selection.text, QStringLiteral("cat"));
        // Without the option the first occurrence is inside a word.
        gFindWholeWord = false;
        SearchAndSpellModule::FindFirst();
        QVERIFY(selectionOf(currentField()).start < found);
    }

    void linkModeSelectsTheFirstLinkToTheAddress() {
        s_fields["w_Review"] = {{true, QStringLiteral("<P>See <A HREF=\"jump://Two\">one</A> or "
                                                      "<A HREF=\"JUMP://two\">other</A></P>")}};
        A_Utils::GotoPage(QStringLiteral("Quiz"), false);
        WinAPI::ScriptedBoxes boxes;
        gFindText = QStringLiteral("jump://Two");
        gFindHref = true;
        SearchAndSpellModule::FindFirst();
        gFindHref = false;
        QVERIFY(boxes.shown().isEmpty());
        QCOMPARE(gCurrentTab, int(PropertyTab::Review));
        QCOMPARE(selectionOf(currentField()).text, QStringLiteral("one"));
    }

    // While a multi-book run holds the book no tab can be shown: the tabs not on screen
    // count as empty (the Info tab's two fields would otherwise be asked for again and
    // again), the one on screen is searched, and the walk ends.
    void aTabThatCannotBeShownCountsAsEmpty() {
        s_fields["w_Common"] = {{false, QStringLiteral("x")}, {false, QStringLiteral("x")}};
        s_fields["w_Review"] = {{false, QStringLiteral("x")}};
        A_Utils::GotoPage(QStringLiteral("Quiz"), false);
        PropertyManager::ShowTab(PropertyTab::Review);
        WinAPI::ScriptedBoxes boxes;
        gBatchRunning = true;
        gFindText = QStringLiteral("x");
        SearchAndSpellModule::FindFirst();
        QVERIFY(boxes.shown().isEmpty());
        QCOMPARE(gSearchTab, int(PropertyTab::Review));
        QCOMPARE(selectionOf(currentField()).text, QStringLiteral("x"));
        SearchAndSpellModule::FindNext();
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(gCurrentTab, int(PropertyTab::Review));
        QCOMPARE(gSearchTab, int(PropertyTab::Info));
    }

    // A page change (through the shell's installed reset) starts the walk anew.
    void aPageChangeResetsTheWalk() {
        s_fields["w_QuestionTabQuestion"] = {{false, QStringLiteral("bird bird")}};
        A_Utils::GotoPage(QStringLiteral("Quiz"), false);
        WinAPI::ScriptedBoxes boxes;
        gFindText = QStringLiteral("bird");
        SearchAndSpellModule::FindFirst();
        QCOMPARE(gSearchTab, int(PropertyTab::Question));
        QCOMPARE(gSearchPosition, 1);
        A_Utils::GotoPage(QStringLiteral("Hang"), false);
        QCOMPARE(gSearchTab, int(PropertyTab::Info));
        QCOMPARE(gSearchControlID, 0);
        QCOMPARE(gSearchPosition, 0);
        QVERIFY(gSearchControlList.isEmpty());
    }
};

QTEST_MAIN(TestFind)
#include "tst_find.moc"
