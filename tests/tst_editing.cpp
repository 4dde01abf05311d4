// The editing focus and the text tools: which field the main window's text commands act
// on and their states, the keys handed to them, the source view, the right-click menu,
// the table maker and creator, and the font fixer.
#include "book/BookManager.h"
#include "book/TypeDefsModule.h"
#include "editors/PropertyManager.h"
#include "foundation/FileNameModule.h"
#include "foundation/PrefsModule.h"
#include "foundation/WinAPI.h"
#include "richtext/FixForm.h"
#include "richtext/HTMLEditModule.h"
#include "richtext/PrettyText.h"
#include "richtext/PrettyTextMenuForm.h"
#include "richtext/TableCreatorForm.h"
#include "richtext/TableMakerForm.h"
#include "richtext/TextEditForm.h"
#include "shell/A_Utils.h"
#include "shell/MainModule.h"
#include "shell/ORVAAuthorForm.h"
#include "shell/ShellHooks.h"
#include "tests/TestPages.h"
#include "tests/TestProgramFolder.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextTable>
#include <QTimer>
#include <QtTest>

using WinAPI::BoxAnswer;

namespace {

// The commands whose states the table below checks.
const char* const kChecked[] = {
    "mnuEditUndo",
    "mnuEditCut",
    "mnuEditCopy",
    "mnuEditPaste",
    "mnuEditSelectAll",
    "mnuEditSpellCheck",
    "mnuInsertSectionSymbol",
    "mnuStyleBold",
    "mnuInsertLink",
    "mnuInsertHorRule",
    "mnuTableCreate",
    "mnuParagrahHTML",
};

// The names come out in the order of kChecked, and the caller compares whole lists, so an expected
// list must keep that order. mid(3) cuts off the leading "mnu": "mnuEditUndo" becomes "EditUndo".
QStringList enabledCommands() {
    QStringList enabled;
    for (const char* name : kChecked)
        if (HTMLEditModule::CommandAction(QLatin1String(name))->isEnabled())
            enabled << QLatin1String(name).mid(3);
    return enabled;
}

// The clipboard belongs to the whole desktop session and outlives a test, so a test that depends
// on it sets or empties it first.
void setClipboard(bool full) {
    if (full)
        QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
    else
        QGuiApplication::clipboard()->clear();
}

// Answers the modal window that the action opens, once it is up.
template <typename Form, typename Answer> void whenShown(Answer answer) {
    // Must be called before the command that opens the window, because that command doesn't return
    // until the window closes. The timer fires inside the window's own event loop. The answer is
    // copied into the timer; what it captured by reference has to live until the command returns.
    QTimer::singleShot(0, [answer] {
        auto* form = qobject_cast<Form*>(QApplication::activeModalWidget());
        QVERIFY(form);
        answer(form);
    });
}

PageEntry pageRow(const QString& name, const QString& type, const QString& text) {
    return TestPages::row(TestPages::page(name, type, QString(), text));
}

} // namespace

// The tests drive the main window's actions and look at the field that was last reported as
// focused. Most report the field by hand through TextBoxFocused() or PrettyTextFocused(), which
// needs no visible window; only the tests of real focus and keys show one.
class TestEditing : public QObject {
    Q_OBJECT

    QTemporaryDir m_program;

    // Made anew by init() and deleted by cleanup(). The guarded pointer turns null if the window
    // goes earlier, and deleting null does nothing.
    QPointer<ORVAAuthorForm> m_main;

private slots:
    // The language is fixed once for the whole run, because the font fixer test compares its
    // result lines with English sentences written out in full.
    void initTestCase() {
        QVERIFY(UseProgramFolder(m_program));
        PrefsModule::SetKeyringEnabled(false);
        LanguageName = QStringLiteral("EnglishUS");
    }

    // Book, current page, flags and hooks are globals that a previous test may have changed, so
    // all are put back before the window is built. Pages count from 1, and a current index of 0
    // means that none is shown.
    void init() {
        ShellHooks::ResetAll();
        A_Utils::InstallBookHooks();
        A_Utils::InstallNavigationHooks();
        PropertyManager::InstallHooks();
        TypeDefsModule::ClearBookRecord(gBook);
        TypeDefsModule::ClearPageRecord(gCurrentPage);
        gCurrentPageIndex = 0;
        gPageChanged = false;
        DisplayMode = 0;
        m_main = new ORVAAuthorForm();
        // Comes after the window is made and drops whatever field was recorded before. The "no
        // field" row of the state table reports nothing itself and relies on this call.
        HTMLEditModule::NoEditorFocused();
    }

    void cleanup() {
        // The window goes while the book is still filled, and the book is cleared after it.
        // Objects given to deleteLater() would otherwise wait for an event loop; sending the
        // events here removes them before the next test begins.
        delete m_main;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TypeDefsModule::ClearBookRecord(gBook);
        gCurrentPageIndex = 0;
    }

    // ---- the states of the commands ----

    void commandStatesFollowTheFocusedField_data() {
        // Kind is 0 for no field, 1 for a text box and 2 for rich text, the same numbers the focus
        // record uses.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("selection");
        QTest::addColumn<bool>("clipboard");
        QTest::addColumn<QStringList>("enabled");
        const QStringList all = {"EditUndo",
                                 "EditCut",
                                 "EditCopy",
                                 "EditPaste",
                                 "EditSelectAll",
                                 "EditSpellCheck",
                                 "InsertSectionSymbol",
                                 "StyleBold",
                                 "InsertLink",
                                 "InsertHorRule",
                                 "TableCreate",
                                 "ParagrahHTML"};
        // A writable rich text field with an empty clipboard loses this one command and keeps the
        // rest, cut and copy included, even with nothing selected.
        QStringList allButPaste = all;
        allButPaste.removeAll(QStringLiteral("EditPaste"));
        // The clipboard is full here on purpose: without a field that alone must not enable Paste.
        QTest::newRow("no field") << 0 << false << false << true << QStringList();
        // In a text box Cut and Copy need a selection and Paste needs a filled clipboard, so this
        // row has none of them and the next has all three. Undo, styles, links and tables stay off
        // in both.
        QTest::newRow("text box, nothing selected")
            << 1 << false << false << false
            << QStringList{"EditSelectAll", "EditSpellCheck", "InsertSectionSymbol"};
        QTest::newRow("text box, selection, clipboard")
            << 1 << false << true << true
            << QStringList{"EditCut",       "EditCopy",       "EditPaste",
                           "EditSelectAll", "EditSpellCheck", "InsertSectionSymbol"};
        // This row and the next differ only in the clipboard and expect the same list, since a
        // read-only field takes no paste. Copy stays on without a selection, unlike in a text box.
        QTest::newRow("read-only rich text, empty clipboard")
            << 2 << true << false << false
            << QStringList{"EditUndo", "EditCopy", "EditSelectAll", "ParagrahHTML"};
        QTest::newRow("read-only rich text, clipboard")
            << 2 << true << false << true
            << QStringList{"EditUndo", "EditCopy", "EditSelectAll", "ParagrahHTML"};
        QTest::newRow("rich text, empty clipboard") << 2 << false << false << false << allButPaste;
        QTest::newRow("rich text, clipboard") << 2 << false << false << true << all;
    }

    void commandStatesFollowTheFocusedField() {
        QFETCH(int, kind);
        QFETCH(bool, readOnly);
        QFETCH(bool, selection);
        QFETCH(bool, clipboard);
        QFETCH(QStringList, enabled);
        // The clipboard is settled before the field reports itself, as the states of the commands
        // depend on both.
        setClipboard(clipboard);
        QLineEdit box(QStringLiteral("abcd"));
        // Position 1 and length 2: "bc" out of "abcd".
        if (selection) box.setSelection(1, 2);
        PrettyText field;
        field.SetReadOnly(readOnly);
        field.SetHTML(QStringLiteral("text"));
        // Both fields exist in each row, but only the one that the row names is reported. Kind 0
        // reports neither.
        if (kind == 1) HTMLEditModule::TextBoxFocused(&box);
        if (kind == 2) HTMLEditModule::PrettyTextFocused(&field);
        QCOMPARE(enabledCommands(), enabled);
        // The euro sign is not the field's to decide.
        QVERIFY(m_main->mnuInsertEuroSymbol->isEnabled());
    }

    void ticksFollowTheSelectionsStyle() {
        PrettyText field;
        field.SetReadOnly(false);
        field.SetHTML(
            QStringLiteral("<B>bold</B> plain<UL><LI>item</UL><P ALIGN=\"CENTER\">mid</P>"));
        // The position counts characters and paragraph ends: "bold plain" takes ten, its end one
        // more. So 2 lies in "bold", 14 in "item" and 17 in "mid", one place for each style the
        // text contains.
        field.SetSelStart(2);
        HTMLEditModule::PrettyTextFocused(&field);
        QVERIFY(m_main->mnuStyleBold->isChecked());
        QVERIFY(m_main->mnuParagraphAlignLeft->isChecked());
        QVERIFY(!m_main->mnuParagraphBulletList->isChecked());
        QVERIFY(!m_main->mnuParagraphOutdent->isEnabled());
        field.SetSelStart(14);
        // The caret was moved by code, so the field is reported again to bring the ticks up to
        // date.
        HTMLEditModule::PrettyTextFocused(&field);
        QVERIFY(!m_main->mnuStyleBold->isChecked());
        QVERIFY(m_main->mnuParagraphBulletList->isChecked());
        field.SetSelStart(17);
        field.ParagraphIndent(1); // reports the field itself
        QVERIFY(m_main->mnuParagraphAlignCenter->isChecked());
        QVERIFY(!m_main->mnuParagraphAlignLeft->isChecked());
        // Outdent was off at the first place and is on now, because the paragraph has been
        // indented by one step.
        QVERIFY(m_main->mnuParagraphOutdent->isEnabled());
    }

    // The record holds guarded references: a field released after it reported reads as no
    // field at all.
    void aReleasedFieldCountsAsNone() {
        // A full clipboard makes the later check stricter, since Paste would show up at once if
        // the deleted field still counted.
        setClipboard(true);
        auto* field = new PrettyText;
        field->SetReadOnly(false);
        HTMLEditModule::PrettyTextFocused(field);
        QVERIFY(m_main->mnuStyleBold->isEnabled());
        delete field;
        // Deleting the field doesn't set the menus by itself in this test; the refresh reads the
        // record again and must find nothing there.
        HTMLEditModule::RefreshEditMenus();
        QCOMPARE(enabledCommands(), QStringList());
        // Passes by returning: a command without a field has to do nothing.
        HTMLEditModule::TextCommand(QStringLiteral("mnuStyleBold"));
        auto* box = new QLineEdit;
        HTMLEditModule::TextBoxFocused(box);
        delete box;
        // The recorded kind is handed on together with a reference that is null by now. The null
        // must win, or the menus would offer commands for a box that is gone.
        HTMLEditModule::UpdateEditMenus(gFocusedEditor.Kind, gFocusedEditor.TextBox, nullptr,
                                        nullptr);
        QCOMPARE(enabledCommands(), QStringList());
    }

    // ---- fields report themselves and hand the keys over ----

    void fieldsReportTheirFocus() {
        // Keyboard focus is given only inside an active window, so the test waits for that before
        // it clicks.
        m_main->show();
        QVERIFY(QTest::qWaitForWindowActive(m_main));
        // Both fields are children of the edit area and are deleted with it. Their places don't
        // overlap, so each click reaches just one of them.
        auto* field = new PrettyText(m_main->EditArea());
        field->SetReadOnly(false);
        field->setGeometry(0, 0, 200, 80);
        field->show();
        auto* box = new QLineEdit(m_main->EditArea());
        box->setGeometry(0, 100, 200, 24);
        box->show();
        // A plain QLineEdit knows nothing of the focus record and has to be watched; the rich text
        // field reports itself without such a call.
        HTMLEditModule::WatchTextBox(box);
        // The click goes to the viewport, the part of a scroll area that receives the mouse.
        QTest::mouseClick(field->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(gFocusedEditor.Kind, 2);
        QCOMPARE(gFocusedEditor.PrettyText.data(), field);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(gFocusedEditor.Kind, 1);
        QCOMPARE(gFocusedEditor.TextBox.data(), box);
    }

    void theEditingKeysActOnceThroughTheMainWindow_data() {
        // In the second row the field lies in a window of its own, where the shortcuts of the main
        // window's menus don't apply directly. The key must still arrive there, and in neither
        // case act twice.
        QTest::addColumn<bool>("inMainWindow");
        QTest::newRow("field in the main window") << true;
        QTest::newRow("field in another window") << false;
    }

    void theEditingKeysActOnceThroughTheMainWindow() {
        QFETCH(bool, inMainWindow);
        m_main->show();
        QVERIFY(QTest::qWaitForWindowActive(m_main));
        // Declared ahead of the field because it is the field's parent in the second row.
        QWidget other;
        auto* field = new PrettyText(inMainWindow ? m_main->EditArea() : &other);
        field->SetReadOnly(false);
        field->setGeometry(0, 0, 300, 100);
        field->show();
        if (!inMainWindow) {
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
        }
        field->SetHTML(QStringLiteral("x y"));
        field->setFocus();
        // Focus may arrive only with later events, so the check is repeated until it holds.
        QTRY_VERIFY(field->hasFocus());
        // Counts how often the main window's own action fires. Together with the text check this
        // catches a lost key as well as a doubled one: bold switched on and off again would leave
        // "x y" plain.
        QSignalSpy bold(m_main->mnuStyleBold, &QAction::triggered);
        field->SetSelectRange(0, 1);
        QTest::keyClick(field, Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(bold.count(), 1);
        QCOMPARE(field->HTML(), QStringLiteral("<B>x</B> y"));

        QGuiApplication::clipboard()->setText(QStringLiteral("v"));
        QSignalSpy paste(m_main->mnuEditPaste, &QAction::triggered);
        // Moving to the end also drops the selection, which the paste would otherwise replace. One
        // paste gives "x yv", two would give "x yvv".
        field->moveCursor(QTextCursor::End);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(paste.count(), 1);
        QCOMPARE(field->PlainText(), QStringLiteral("x yv"));
        // Undo goes through the same handing over of keys, and a single one takes back the paste.
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(field->PlainText(), QStringLiteral("x y"));
        delete field;
    }

    // ---- the commands on a text box ----

    void textBoxCommandsWorkOnItsSelection() {
        // Traced through: cutting "bc" out of "abcd" leaves "ad" and fills the clipboard, and
        // pasting at position 2, the end, gives "adbc".
        QLineEdit box(QStringLiteral("abcd"));
        box.setSelection(1, 2);
        HTMLEditModule::TextBoxFocused(&box);
        m_main->mnuEditCut->trigger();
        QCOMPARE(box.text(), QStringLiteral("ad"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("bc"));
        box.setCursorPosition(2);
        // Reported again, since the cut has changed both the selection and the clipboard that the
        // command states go by.
        HTMLEditModule::TextBoxFocused(&box);
        m_main->mnuEditPaste->trigger();
        QCOMPARE(box.text(), QStringLiteral("adbc"));
        // A text box holds no markup, so the trademark sign becomes the two letters TM; in rich
        // text the same command writes them raised.
        m_main->mnuInsertSectionSymbol->trigger();
        m_main->mnuInsertTrademarkSymbol->trigger();
        QCOMPARE(box.text(), QStringLiteral("adbc\u00A7TM"));
        // A QPlainTextEdit is taken for a text box too. The clipboard still holds "bc" at this
        // point, so finding "one" proves that the copy took place.
        QPlainTextEdit plain;
        plain.setPlainText(QStringLiteral("one"));
        plain.selectAll();
        HTMLEditModule::TextBoxFocused(&plain);
        m_main->mnuEditCopy->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("one"));
    }

    // Insert > Horizontal Rule puts a rule at the caret of the writable field.
    void aRuleGoesIntoTheRichTextField() {
        PrettyText field;
        field.SetReadOnly(false);
        field.SetHTML(QStringLiteral("<P>ab</P>"));
        // The caret stands between a and b, so the rule can't simply be added: the paragraph is
        // split, and each half becomes a paragraph of its own.
        field.SetSelStart(1);
        HTMLEditModule::PrettyTextFocused(&field);
        QVERIFY(m_main->mnuInsertHorRule->isEnabled());
        m_main->mnuInsertHorRule->trigger();
        QCOMPARE(field.HTML(), QStringLiteral("<P>a</P><HR><P>b</P>"));
        field.SetReadOnly(true);
        // The change to read-only counts for the menus once the field is reported again.
        HTMLEditModule::PrettyTextFocused(&field);
        QVERIFY(!m_main->mnuInsertHorRule->isEnabled());
    }

    void symbolsGoIntoTheRichTextField() {
        PrettyText field;
        field.SetReadOnly(false);
        field.SetHTML(QStringLiteral("x"));
        // A freshly filled field has its caret at the start, and the signs would land before the
        // x. The three are then inserted one after another, each behind the last.
        field.moveCursor(QTextCursor::End);
        HTMLEditModule::PrettyTextFocused(&field);
        m_main->mnuInsertSectionSymbol->trigger();
        m_main->mnuInsertEuroSymbol->trigger();
        m_main->mnuInsertTrademarkSymbol->trigger();
        QCOMPARE(field.HTML(), QStringLiteral("x\u00A7\u20AC<SUP>TM</SUP>"));
    }

    // ---- the source view ----

    void theSourceViewMakesTheTextReadable() {
        // Each run of non-breaking spaces or tabs becomes one blank, and a paragraph end or a line
        // break is followed by an empty line. The entity in capitals is left as it stands.
        QCOMPARE(
            HTMLEditModule::ReadableSource(QStringLiteral("<P>a&nbsp;&nbsp;b</P><BR>x\t\ty&NBSP;")),
            QStringLiteral("<P>a b</P>\r\n\r\n<BR>\r\n\r\nx y&NBSP;"));
        // Lower-case end tags of paragraphs and rows and the line break come out in capitals, each
        // with its empty line, while the other tags keep their case.
        QCOMPARE(HTMLEditModule::ReadableSource(
                     QStringLiteral("<p>a</p><br><table><tr><td>c</td></tr></table>")),
                 QStringLiteral(
                     "<p>a</P>\r\n\r\n<BR>\r\n\r\n<table><tr><td>c</td></TR>\r\n\r\n</table>"));
    }

    void editingTheSourceReplacesTheFieldsText() {
        // No answer is queued, so that any message box that comes up is recorded and fails the
        // check below.
        WinAPI::ScriptedBoxes boxes;
        PrettyText field;
        field.SetReadOnly(false);
        field.SetHTML(QStringLiteral("<P>one</P><P>two</P>"));
        HTMLEditModule::PrettyTextFocused(&field);
        // Declared out here because the answer fills it while the command is running, and it is
        // compared after the window has closed.
        QString shown;
        whenShown<TextEditForm>([&](TextEditForm* form) {
            shown = form->DatTxt->toPlainText();
            form->DatTxt->setPlainText(form->DatTxt->toPlainText().replace("two", "<B>2</B>"));
            form->cmdOK->click();
        });
        m_main->mnuParagrahHTML->trigger();
        // Line ends alone are no reason to say the text is not shown whole.
        QVERIFY(boxes.shown().isEmpty());
        // The readable source is made with carriage return and line feed, but the edit control
        // hands its text back with line feeds alone. That difference mustn't be mistaken for lost
        // text.
        QCOMPARE(shown, QStringLiteral("<P>one</P>\n\n<P>two</P>\n\n"));
        // The empty lines added for reading leave no trace in the field.
        QCOMPARE(field.HTML(), QStringLiteral("<P>one</P><P><B>2</B></P>"));
        // One undo brings the whole former text back, so the replacement counts as a single step.
        field.Undo();
        QCOMPARE(field.HTML(), QStringLiteral("<P>one</P><P>two</P>"));
    }

    // Markup typed into the source view that the field shows no text for survives OK and
    // the read-out, and an edit of the field after it.
    void markupTypedIntoTheSourceViewIsKept() {
        WinAPI::ScriptedBoxes boxes;
        PrettyText field;
        field.SetReadOnly(false);
        field.resize(300, 100);
        field.show();
        field.SetHTML(QStringLiteral("<P>one</P>"));
        HTMLEditModule::PrettyTextFocused(&field);
        // Four kinds of markup without visible text: an embedded object, a comment, an empty
        // anchor and a script. They are typed key by key, as an author would enter them.
        const QString markup = QStringLiteral(
            "<EMBED SRC=\"clip.swf\"><!-- note --><A NAME=\"top\"></A><SCRIPT>go(1)</SCRIPT>");
        whenShown<TextEditForm>([&](TextEditForm* form) {
            form->DatTxt->setFocus();
            form->DatTxt->moveCursor(QTextCursor::End);
            QTest::keyClicks(form->DatTxt, markup);
            QTest::mouseClick(form->cmdOK, Qt::LeftButton);
        });
        m_main->mnuParagrahHTML->trigger();
        // The whole string is looked for at once, so the order of the four parts and their
        // spelling must survive too.
        QVERIFY2(field.HTML().contains(markup), qPrintable(field.HTML()));
        field.setFocus();
        field.moveCursor(QTextCursor::End);
        // An unedited field can return its text just as it was set, so the typed letter is needed
        // to show that the markup also outlasts a change made in the field.
        QTest::keyClicks(&field, QStringLiteral("Z"));
        QVERIFY2(field.HTML().contains(markup), qPrintable(field.HTML()));
        QVERIFY(field.HTML().contains(QLatin1Char('Z')));
    }

    void cancellingTheSourceViewChangesNothing() {
        PrettyText field;
        // Chosen because the source view would alter it: the two entities would become one blank
        // and the end tag would turn to capitals. If Cancel wrote anything back, the comparison
        // would fail.
        field.SetHTML(QStringLiteral("<p>a&nbsp;&nbsp;b</p>"));
        HTMLEditModule::PrettyTextFocused(&field);
        whenShown<TextEditForm>([](TextEditForm* form) { form->cmdCancel->click(); });
        HTMLEditModule::EditHTMLSource(&field);
        QCOMPARE(field.HTML(), QStringLiteral("<p>a&nbsp;&nbsp;b</p>"));
    }

    void theSourceViewsParagraphAndTableCommands() {
        TextEditForm form;
        form.DatTxt->setPlainText(QStringLiteral("x"));
        form.mnuParagraphTag->trigger();
        QCOMPARE(form.Text(), QStringLiteral("<P>x</P>"));
        // The second call finds a paragraph already there and leaves the text alone.
        form.mnuParagraphTag->trigger();
        QCOMPARE(form.Text(), QStringLiteral("<P>x</P>"));
        form.DatTxt->setPlainText(QStringLiteral("1. A\n2. B"));
        // The conversion is run on the selection, here both lines. The table maker is closed with
        // its settings untouched, and these split each line at its full stop.
        form.DatTxt->selectAll();
        whenShown<TableMakerForm>([](TableMakerForm* maker) { maker->cmdMakeTable->click(); });
        form.mnuConvertToTable->trigger();
        // The number stays in a right-aligned cell with its full stop, and the rest keeps the
        // blank before it. Text() returns carriage return and line feed, though the text was set
        // with line feeds alone.
        QCOMPARE(form.Text(),
                 QStringLiteral("<table width=100% border=0>\r\n<tr><td align=right>1.</td><td> "
                                "A</td></tr>\r\n<tr><td align=right>2.</td><td> B</td></tr>\r\n"
                                "</table>\r\n"));
    }

    // ---- the right-click menu ----

    void makeParagraphWrapsOnlyTextWithoutOne_data() {
        // The first text is written anew, so its tags come back in capitals. The second must come
        // back letter for letter, which shows that the command didn't touch it.
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "x <b>y</b>"
                               << "<P>x <B>y</B></P>";
        QTest::newRow("has a paragraph") << "<p>x</p>"
                                         << "<p>x</p>";
    }

    void makeParagraphWrapsOnlyTextWithoutOne() {
        QFETCH(QString, given);
        QFETCH(QString, expected);
        PrettyText field;
        field.SetReadOnly(false);
        field.SetHTML(given);
        HTMLEditModule::PrettyTextFocused(&field);
        // The menu is one shared object with no field of its own; it acts on the field reported
        // just before.
        PrettyTextMenuForm::Instance()->mnuParagraph->trigger();
        QCOMPARE(field.HTML(), expected);
    }

    void pasteAsHtmlTakesTheClipboardAsTheWholeText() {
        QGuiApplication::clipboard()->setText(QStringLiteral("<b>y</b> &amp; z"));
        PrettyText field;
        field.SetReadOnly(false);
        field.SetHTML(QStringLiteral("old"));
        HTMLEditModule::PrettyTextFocused(&field);
        PrettyTextMenuForm* menu = PrettyTextMenuForm::Instance();
        // The menu is asked for only after the field was reported, and its entries are checked for
        // that field before one is used.
        QVERIFY(!menu->mnuInsertBookmark->isVisible());
        QCOMPARE(menu->mnuHTML->text(), LanguageOA::Text(TextKey::MenuEditHTML));
        menu->mnuPasteHTML->trigger();
        // Nothing of "old" is left. The clipboard is read as markup and not as plain text, and a
        // paragraph is put around it since it had none.
        QCOMPARE(field.HTML(), QStringLiteral("<P><B>y</B> &amp; z</P>"));
    }

    // ---- tables ----

    void theTableMakerMakesRowsOfLines() {
        // The empty line makes no row. "1. Apples" is split after the full stop, and the blank
        // stays with the second cell. "Bananas" has no full stop: it fills the first cell, gets
        // one added, and the second cell stays empty.
        QCOMPARE(TableMakerForm::MakeTable(QStringLiteral("1. Apples\r\n\r\n2. Pears\r\nBananas"),
                                           QStringLiteral("."), 2, true),
                 QStringLiteral("<table width=100% border=0>\r\n"
                                "<tr><td align=right>1.</td><td> Apples</td></tr>\r\n"
                                "<tr><td align=right>2.</td><td> Pears</td></tr>\r\n"
                                "<tr><td align=right>Bananas.</td><td></td></tr>\r\n"
                                "</table>\r\n"));
        // Line breaks written as tags start no new row, so the whole text is one line. The tag in
        // capitals is dropped, and the one in small letters stays.
        QCOMPARE(
            TableMakerForm::MakeTable(QStringLiteral("a<BR>b<br>"), QStringLiteral("."), 2, true),
            QStringLiteral("<table width=100% border=0>\r\n<tr><td align=right>ab<br>.</td>"
                           "<td></td></tr>\r\n</table>\r\n"));
    }

    void theTableCreatorRemembersItsNumbers() {
        PrettyText field;
        field.SetReadOnly(false);
        field.SetHTML(QStringLiteral("x"));
        HTMLEditModule::PrettyTextFocused(&field);
        // Rows start at 2. The answer changes both numbers, so that the second opening can tell
        // remembered values from the ones it starts with.
        whenShown<TableCreatorForm>([](TableCreatorForm* form) {
            QCOMPARE(form->txtRows->value(), 2);
            form->txtRows->setValue(3);
            form->txtCols->setValue(4);
            form->cmdOK->click();
        });
        m_main->mnuTableCreate->trigger();
        QTextCursor cursor = field.textCursor();
        // The caret is left inside the new table, which is how the table is found here and how the
        // row and column commands below know what to work on.
        QTextTable* table = cursor.currentTable();
        QVERIFY(table);
        QCOMPARE(table->rows(), 3);
        QCOMPARE(table->columns(), 4);
        // At the caret, which a freshly filled field has at the start.
        QVERIFY(field.HTML().startsWith(QStringLiteral("<TABLE BORDER=\"1\"><TR><TD></TD>")));
        // The x that the field held before now follows the table.
        QVERIFY(field.HTML().endsWith(QStringLiteral("</TD></TR></TABLE>x")));
        whenShown<TableCreatorForm>([](TableCreatorForm* form) {
            QCOMPARE(form->txtRows->value(), 3);
            QCOMPARE(form->txtCols->value(), 4);
            form->cmdCancel->click();
        });
        // The same window opened by the field's own call and not through the menu. It shows 3 and
        // 4 again, and since it is cancelled there is still one table.
        field.InsertTable();
        QCOMPARE(field.HTML().count(QStringLiteral("<TABLE")), 1);
        // Guarded, because the commands below change the document that owns the table. The row
        // goes from 3 to 4 and the column from 4 to 3, so each command acts once and in the right
        // direction.
        const QPointer<QTextTable> made = field.textCursor().currentTable();
        m_main->mnuTableInsertRow->trigger();
        QCOMPARE(made->rows(), 4);
        m_main->mnuTableDeleteColumn->trigger();
        QCOMPARE(made->columns(), 3);
    }

    // ---- the font fixer ----

    void theFontFixerCleansEveryPageAndKeepsTheShownPageEditable() {
        gBook.Loaded = true;
        gBook.EditAllowed = true;
        // One page with a font tag, one with other markup only, and a pop-up page whose tags mix
        // small letters and capitals. The fixer has to tell them apart and must not depend on the
        // case.
        gBook.Pages = {
            pageRow(QStringLiteral("A"), QStringLiteral("Book Page"),
                    QStringLiteral("<FONT FACE=\"Arial\">x</font>")),
            pageRow(QStringLiteral("B"), QStringLiteral("Book Page"),
                    QStringLiteral("<b>clean</b>")),
            pageRow(QStringLiteral("Note.htm"), QStringLiteral("Pop-up page"),
                    QStringLiteral("<font color=red>p</FONT>")),
        };
        StudentMode = false;
        // The page on show is one of those to be cleaned, the case in which the copy in
        // gCurrentPage and the row in the book could drift apart.
        A_Utils::GotoPageRow(3, false);
        QCOMPARE(gCurrentPageIndex, 3);
        const QString cleanText = gBook.Page(2).Text;

        WinAPI::ScriptedBoxes boxes;
        // The answer is queued before the button is clicked, since the question comes up inside
        // that click.
        boxes.queue(BoxAnswer::Yes);
        m_main->mnuEditFix->trigger();
        FixForm* form = FixForm::Loaded();
        QVERIFY(form);
        form->cmdRemoveFonts->click();
        QStringList lines;
        for (int i = 0; i < form->lstFixed->count(); ++i)
            lines << form->lstFixed->item(i)->text();
        // A heading, one line for each page changed, and the closing line. Page B has no line
        // because nothing was removed from it.
        QCOMPARE(lines, (QStringList{LanguageOA::Text(TextKey::WaitCheckPages),
                                     "Font codes removed from \"A\"",
                                     "Font codes removed from \"Note.htm\"",
                                     LanguageOA::Text(TextKey::WaitDone)}));
        QVERIFY(!gBook.Page(1).Text.contains(QStringLiteral("font"), Qt::CaseInsensitive));
        QCOMPARE(gBook.Page(2).Text, cleanText);
        // Only the pages that really changed are marked; the clean one keeps its text and its
        // flag.
        QVERIFY(gBook.Page(1).Modified && !gBook.Page(2).Modified && gBook.Page(3).Modified);
        QVERIFY(gBook.Dirty);

        // The pop-up page is shown again, so a later edit reaches the book.
        QCOMPARE(gCurrentPageIndex, 3);
        // The shown record holds the cleaned text, just "p". Had it kept the old one, the next
        // commit would bring the font tag back into the book.
        QCOMPARE(gCurrentPage.Text, QStringLiteral("p"));
        PropertyManager::SetProperty(gCurrentPage.Text, QStringLiteral("edited"));
        PropertyManager::CommitCurrentPage();
        QVERIFY(gBook.Page(3).Text.contains(QStringLiteral("edited")));
        form->close();
    }

    void theFontFixerOnACleanBookChangesNothing() {
        gBook.Loaded = true;
        gBook.EditAllowed = true;
        gBook.Pages = {
            pageRow(QStringLiteral("A"), QStringLiteral("Book Page"), QStringLiteral("x"))};
        // A copy of all the pages, taken before the form is used, for the comparison with the book
        // afterwards.
        const QVector<PageEntry> before = gBook.Pages;
        WinAPI::ScriptedBoxes boxes;
        boxes.queue(BoxAnswer::Yes);
        FixForm* form = FixForm::Instance();
        form->cmdRemoveFonts->click();
        // Three lines: the heading, the message that nothing was found, and the closing line.
        QCOMPARE(form->lstFixed->count(), 3);
        QCOMPARE(form->lstFixed->item(1)->text(), LanguageOA::Text(TextKey::FontFoundNone));
        QCOMPARE(gBook.Pages, before);
        QVERIFY(!gBook.Dirty);
        // No is the end of it.
        boxes.queue(BoxAnswer::No);
        form->cmdRemoveFonts->click();
        // After No the list still has the three lines of the run before, so it is neither emptied
        // nor added to.
        QCOMPARE(form->lstFixed->count(), 3);
        form->close();
    }
};

// The test needs a widget application, which this macro creates along with main(); the moc output
// follows because the class is declared in this source.
QTEST_MAIN(TestEditing)
#include "tst_editing.moc"
