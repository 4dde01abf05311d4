// The shared dialogs and field services: the common dialog's filters as the file dialog
// lists them, the real dialog answering the chosen file or nothing, the picture chooser,
// the text question, numeric fields, the accessibility pair, the reading font and a page's
// plain text.
#include "book/BookManager.h"
#include "book/TypeDefsModule.h"
#include "foundation/PrefsModule.h"
#include "foundation/WinAPI.h"
#include "richtext/PrettyText.h"
#include "richtext/RichTextHooks.h"
#include "shell/A_UtilsDialogs.h"
#include "shell/A_UtilsFields.h"
#include "shell/A_UtilsPages.h"
#include "shell/InputStringForm.h"
#include "shell/ShellHooks.h"
#include "uitext/LanguageOA.h"
#include "uitext/TranslateSelf.h"

#include "ModalDialogs.h"
#include "TestProgramFolder.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// Leaves an empty file at the path; opening for write also empties one already there, and the
// handle closes when the function returns. A failed QVERIFY in here records the failure but
// returns only from this helper, so the calling test carries on.
void touch(const QString& path) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

// Each function ending in _data supplies the rows for the test of the same name. Much of what is
// checked lives in globals: hooks and gBook are reset in init(), while gPrefs, gCurrentPage,
// gPageChanged and DisplayMode are set by the tests that read them. Tests of real dialogs first
// arm WhenModalShows and then make the call, because the call does not return until the armed
// callback has closed the dialog.
class TestSharedDialogs : public QObject {
    Q_OBJECT

    QTemporaryDir m_program;

    // Adds to the global gBook, so init() has to have cleared it for the page list to hold just
    // what the test put there.
    static void addPage(const QString& name, const QString& text) {
        PageRecord page;
        page.Name = name;
        page.Type = QStringLiteral("Book Page");
        page.Text = text;
        BookManager::PageAddToBook(gBook, 0, name, page.Type, QString(), QString(), false,
                                   QString(), BookManager::PageToText(page));
    }

private slots:
    // Runs once before the first test; a failure here makes QtTest skip all the tests. The folder
    // is a member because it must outlast every test that uses it.
    void initTestCase() {
        QVERIFY(UseProgramFolder(m_program));
        PrefsModule::SetKeyringEnabled(false);
    }

    // QtTest calls this before each test and again before each data row. Some tests install hooks
    // that capture their own local variables by reference; those would dangle once the test
    // returns, so they are dropped before the next one starts.
    void init() {
        ShellHooks::ResetAll();
        RichTextHooks::ResetAll();
        TypeDefsModule::ClearBookRecord(gBook);
    }

    // A filter is a run of description and pattern pairs split by "|", with ";" between patterns.
    // Each pattern is listed as written, then in capitals, then in small letters, leaving out a
    // spelling already listed. So *.jpg gives "*.jpg *.JPG", and *.* becomes a lone *.
    void listsFiltersInBothLetterCases_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("listed");
        // The open-book filter as the language file fills it, with its trailing "|".
        QTest::newRow("open a book")
            << "ORVA Author books (*.OVX)|*.OVX|Pictures (*.jpg;*.gif)|*.jpg;*.gif|"
               "All files (*.*)|*.*|"
            << QStringList{"ORVA Author books (*.OVX *.ovx)", "Pictures (*.jpg *.JPG *.gif *.GIF)",
                           "All files (*)"};
        // "MP3" has no brackets to replace, so the patterns are appended in new ones. The last
        // pair counts although no "|" closes it.
        QTest::newRow("description without patterns of its own")
            << "MP3|*.MP3|WAV (*.WAV)|*.WAV"
            << QStringList{"MP3 (*.MP3 *.mp3)", "WAV (*.WAV *.wav)"};
        // A single entry with no "|" is taken as patterns, not as a description, so no brackets
        // are put round it.
        QTest::newRow("patterns alone") << "*.OVX" << QStringList{"*.OVX *.ovx"};
        // A mixed-case pattern equals neither its upper nor its lower form, so all three spellings
        // are listed.
        QTest::newRow("mixed case pattern")
            << "Books|*.Ovx" << QStringList{"Books (*.Ovx *.OVX *.ovx)"};
        // Splitting at the bars gives two empty entries before "Text" and two after "*.txt"; none
        // of them may turn into a filter or shift the pairing.
        QTest::newRow("empty entries dropped")
            << "||Text|*.txt||" << QStringList{"Text (*.txt *.TXT)"};
        // No filter must answer an empty list, not a list holding one empty string.
        QTest::newRow("no filter") << "" << QStringList();
    }

    void listsFiltersInBothLetterCases() {
        QFETCH(QString, filter);
        QFETCH(QStringList, listed);
        QCOMPARE(A_Utils::DialogNameFilters(filter), listed);
    }

    // The dialog itself, not its scripted stand-in: set up from the arguments, it answers
    // the file the author chose, and nothing when the author cancels.
    void openDialogAnswersTheChosenFile_data() {
        QTest::addColumn<bool>("choose");
        QTest::newRow("chosen") << true;
        QTest::newRow("cancelled") << false;
    }

    void openDialogAnswersTheChosenFile() {
        QFETCH(bool, choose);
        QTemporaryDir dir;
        const QString book = dir.filePath(QStringLiteral("lower case.ovx"));
        // The file is really there, so the dialog can accept it as an existing one. Its extension
        // is in small letters while the caller's filter has only capitals.
        touch(book);
        QString shownFolder;
        QStringList shownFilters;
        QString shownTitle;
        QString typed;
        // Everything is read while the dialog is up, before the choice changes it. Capturing
        // locals by reference works because ShowOpenDialog, and with it this callback, finishes
        // inside this function.
        TestSupport::WhenModalShows<QFileDialog>([&](QFileDialog* dialog) {
            shownTitle = dialog->windowTitle();
            shownFolder = dialog->directory().absolutePath();
            shownFilters = dialog->nameFilters();
            // A wildcard name only says what the dialog lists.
            typed = dialog->selectedFiles().value(0);
            if (!choose) {
                dialog->reject();
                return;
            }
            dialog->selectFile(book);
            // QFileDialog::accept is protected but QDialog::accept is public, hence the cast. The
            // call is virtual, so the file dialog's own accept still runs.
            static_cast<QDialog*>(dialog)->accept();
        });
        const QString chosen =
            A_Utils::ShowOpenDialog(QStringLiteral("Open"), dir.path(), QStringLiteral("*.OVX"),
                                    QStringLiteral("Books (*.OVX)|*.OVX|All files (*.*)|*.*|"));
        QCOMPARE(chosen, choose ? book : QString());
        QCOMPARE(shownTitle, QStringLiteral("Open"));
        QCOMPARE(shownFolder, dir.path());
        // The extra parentheses keep the macro from splitting its arguments at the comma inside
        // the braces. A lone * also matches names without a dot, which *.* as a wildcard would
        // miss.
        QCOMPARE(shownFilters, (QStringList{"Books (*.OVX *.ovx)", "All files (*)"}));
        QVERIFY(!typed.contains(QLatin1Char('*')));
    }

    // The proposal is one full path, which the dialog must split: the folder becomes the one shown
    // and the last part the proposed name. The name chosen instead does not exist in the new
    // temporary folder, so no overwrite question can get in the way of accept.
    void saveDialogStartsAtTheProposedFile() {
        QTemporaryDir dir;
        QString shownFolder;
        QString typed;
        TestSupport::WhenModalShows<QFileDialog>([&](QFileDialog* dialog) {
            shownFolder = dialog->directory().absolutePath();
            typed = dialog->selectedFiles().value(0);
            dialog->selectFile(dir.filePath(QStringLiteral("new name")));
            static_cast<QDialog*>(dialog)->accept();
        });
        const QString chosen = A_Utils::ShowSaveDialog(QStringLiteral("Save as"),
                                                       dir.filePath(QStringLiteral("My Book.OVX")),
                                                       QStringLiteral("*.OVX"));
        QCOMPARE(shownFolder, dir.path());
        QCOMPARE(QFileInfo(typed).fileName(), QStringLiteral("My Book.OVX"));
        // No extension is added here; the caller decides.
        QCOMPARE(chosen, dir.filePath(QStringLiteral("new name")));
    }

    void scriptedDialogsRecordWhatWouldShow() {
        QTemporaryDir dir;
        // Scripts nest. This one is in charge until the inner one is built, and takes over again
        // when the inner one is destroyed at the end of its block.
        A_Utils::ScriptedFileDialogs outer;
        {
            A_Utils::ScriptedFileDialogs script;
            // One answer is queued for two dialogs: the first call takes it and the second finds
            // the queue empty.
            script.queue(dir.filePath(QStringLiteral("a.ovx")));
            QCOMPARE(A_Utils::ShowOpenDialog(QStringLiteral("Open"), dir.path(),
                                             QStringLiteral("a.ovx"), QStringLiteral("*.OVX")),
                     dir.filePath(QStringLiteral("a.ovx")));
            // Answers run out: Cancel.
            QCOMPARE(A_Utils::ShowSaveDialog(QStringLiteral("Save"), QString(), QString()),
                     QString());
            // A dialog is recorded whether or not an answer was waiting for it, so the cancelled
            // save counts too.
            QCOMPARE(script.shown().size(), 2);
            const A_Utils::FileDialogRequest& open = script.shown().at(0);
            QCOMPARE(open.kind, A_Utils::FileDialogKind::Open);
            QCOMPARE(open.folder, dir.path());
            // A plain name reaches the dialog as the proposed file name, unlike a wildcard, which
            // is reported as an empty name.
            QCOMPARE(open.fileName, QStringLiteral("a.ovx"));
            QCOMPARE(open.nameFilters, QStringList{"*.OVX *.ovx"});
            QCOMPARE(script.shown().at(1).kind, A_Utils::FileDialogKind::Save);
        }
        // The script that was there before answers again.
        A_Utils::ShowOpenDialog(QStringLiteral("Again"), QString(), QString(), QString());
        // The two dialogs shown under the inner script were not recorded here; only the one after
        // its block was.
        QCOMPARE(outer.shown().size(), 1);
        QCOMPARE(outer.shown().at(0).title, QStringLiteral("Again"));
    }

    // The picture chooser asks through the shared open dialog, from the rich text fields too.
    void picturesAreChosenInTheBooksFolder() {
        QTemporaryDir books;
        // With no picture set, the chooser starts in the folder of this path. The book file itself
        // need not exist.
        gBook.Path = books.filePath(QStringLiteral("Book.ovx"));
        // init() has just reset the rich text hooks, so this must come before PickImageFile is
        // called through them.
        A_Utils::InstallDialogHooks();
        A_Utils::ScriptedFileDialogs script;
        script.queue(books.filePath(QStringLiteral("cat.png")));
        QCOMPARE(RichTextHooks::PickImageFile(QString()),
                 books.filePath(QStringLiteral("cat.png")));
        // This reference is not used after the next dialog, which adds a second entry to the same
        // list; that entry is fetched anew below.
        const A_Utils::FileDialogRequest& shown = script.shown().at(0);
        QCOMPARE(shown.title, LanguageOA::Text(TextKey::SelectImageFile));
        QCOMPARE(shown.folder, books.path());
        QCOMPARE(shown.fileName, QString()); // the wildcards only choose what is listed
        // value() answers an empty string for a missing index, so a list that is too short fails
        // the comparison rather than stopping the program on an assertion. Entry 0 joins all the
        // picture types, and the single types follow.
        QCOMPARE(shown.nameFilters.value(0),
                 LanguageOA::Text(TextKey::MsgAllImages) +
                     QStringLiteral(" (*.GIF *.gif *.JPG *.jpg *.PNG *.png *.BMP *.bmp)"));
        QCOMPARE(shown.nameFilters.value(4), QStringLiteral("BMP (*.BMP *.bmp)"));

        // A picture that is set starts the dialog in its own folder; Cancel answers "".
        QTemporaryDir elsewhere;
        // Called directly this time, not through the hook. The queue is used up, so this is the
        // Cancel case; old.gif does not exist, and only the folder part of its path matters.
        QCOMPARE(A_Utils::PickImageFile(elsewhere.filePath(QStringLiteral("old.gif"))), QString());
        QCOMPARE(script.shown().at(1).folder, elsewhere.path());
    }

    // The question as the author answers it: the default kept or replaced by typing, and
    // Cancel, which answers false with the default, not "".
    void textQuestionAnswersWhatWasTyped_data() {
        QTest::addColumn<bool>("caretAtEnd");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("result");
        // All three rows start from "Intro" and type " 2". With the caret at the end that gives
        // "Intro 2"; with the text selected it is replaced, leaving " 2" with its leading blank
        // untrimmed.
        QTest::newRow("caret at the end: typing adds") << true << true << "Intro 2";
        QTest::newRow("text selected: typing replaces") << false << true << " 2";
        QTest::newRow("cancel answers the default") << false << false << "Intro";
    }

    void textQuestionAnswersWhatWasTyped() {
        QFETCH(bool, caretAtEnd);
        QFETCH(bool, ok);
        QFETCH(QString, result);
        QString caption;
        QString prompt;
        TestSupport::WhenModalShows<InputStringForm>([&](InputStringForm* form) {
            caption = form->windowTitle();
            prompt = form->Label1->text();
            QTest::keyClicks(form->Text1, QStringLiteral(" 2"));
            QTest::mouseClick(ok ? form->cmdOK : form->cmdCancel, Qt::LeftButton);
        });
        // The old value shows that the answer is written in every case: Cancel must replace it
        // with the default as well.
        QString answer = QStringLiteral("left over");
        QCOMPARE(A_Utils::InputString(QStringLiteral("New page name:"), QStringLiteral("New Page"),
                                      QStringLiteral("Intro"), answer, caretAtEnd),
                 ok);
        QCOMPARE(answer, result);
        QCOMPARE(caption, QStringLiteral("New Page"));
        QCOMPARE(prompt, QStringLiteral("New page name:"));
    }

    // The page commands ask their names through the same question.
    void pageCommandsAskThroughTheQuestion() {
        A_Utils::InstallDialogHooks();
        // Escape typed in the text box closes the form as Cancel would, so the hook must answer
        // false and hand back the default "Page".
        TestSupport::WhenModalShows<InputStringForm>(
            [](InputStringForm* form) { QTest::keyClick(form->Text1, Qt::Key_Escape); });
        QString answer;
        QVERIFY(!A_Utils::CurrentPageCommandHooks().InputString(
            QStringLiteral("Name:"), QStringLiteral("Title"), QStringLiteral("Page"), answer,
            false));
        QCOMPARE(answer, QStringLiteral("Page"));
    }

    // The rule: blanks around the number are ignored, then come an optional sign, digits with at
    // most one point, and an optional exponent that needs digits of its own. The point is the only
    // decimal sign taken, and an empty field is refused.
    void numericFieldsFollowOneRule_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("refused");
        QTest::newRow("letters after digits") << "12a" << true;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("blanks around") << " 12 " << false;
        QTest::newRow("sign and decimal point") << "-3.5" << false;
        QTest::newRow("exponent") << "1e3" << false;
        QTest::newRow("signed exponent") << "+2.5E-2" << false;
        QTest::newRow("point without leading digit") << ".5" << false;
        QTest::newRow("comma") << "1,5" << true;
        QTest::newRow("sign alone") << "-" << true;
        QTest::newRow("exponent without digits") << "1e" << true;
        QTest::newRow("two points") << "1.2.3" << true;
        // Qt's QChar::isDigit accepts this character, so a check built on it alone would let the
        // field pass; only the digits 0 to 9 count.
        QTest::newRow("digits of another script") << QStringLiteral("\u0663") << true;
    }

    // A refused field is told with the InputNumber text and selected for retyping.
    void numericFieldsFollowOneRule() {
        QFETCH(QString, text);
        QFETCH(bool, refused);
        QLineEdit box(text);
        // Starts with no selection, so selected text found at the end must come from the check
        // itself.
        box.setCursorPosition(0);
        // Catches the message box, which would otherwise wait for a click, and keeps its text for
        // the comparison below.
        WinAPI::ScriptedBoxes boxes;
        // The result is true when the field is refused, not when it is valid.
        QCOMPARE(A_Utils::CheckNumericField(&box), refused);
        QCOMPARE(boxes.shown().size(), refused ? 1 : 0);
        // An accepted field shows no box, so at(0) below would reach past the end of an empty
        // list.
        if (!refused) return;
        QCOMPARE(boxes.shown().at(0).text, LanguageOA::Text(TextKey::InputNumber));
        QCOMPARE(box.selectedText(), text);
    }

    void accessibilityPairLoadsAndStores_data() {
        QTest::addColumn<bool>("comboBox");
        QTest::newRow("combo box") << true;
        QTest::newRow("list box") << false;
    }

    // The last argument of SyncADADescription gives the direction: true loads the property into
    // the two controls, false stores the controls in the property. Entry 1 is the "not needed"
    // choice and entry 0 goes with a written description. The steps build on each other, since
    // each store uses what the load before it left in the controls.
    void accessibilityPairLoadsAndStores() {
        QFETCH(bool, comboBox);
        QComboBox combo;
        QListWidget listBox;
        // Both widgets are built but only the one for this row is used. The cast gives the two
        // branches a common pointer type.
        QWidget* list = comboBox ? static_cast<QWidget*>(&combo) : &listBox;
        QLineEdit description;
        A_Utils::FillADAChoices(list, QStringLiteral("Describe it"));
        QCOMPARE(comboBox ? combo.itemText(1) : listBox.item(1)->text(),
                 LanguageOA::Text(TextKey::ADADescriptionNotNeeded));
        auto entry = [&] { return comboBox ? combo.currentIndex() : listBox.currentRow(); };

        QString& property = gCurrentPage.PictureDescription;
        property = QStringLiteral("noada");
        A_Utils::SyncADADescription(property, list, &description, true);
        // The marker is recognised in small letters too. It selects entry 1 and is not shown as
        // description text.
        QCOMPARE(entry(), 1);
        QCOMPARE(description.text(), QString());

        // A page looked at keeps its marker as written.
        gPageChanged = false;
        A_Utils::SyncADADescription(property, list, &description, false);
        QCOMPARE(property, QStringLiteral("noada"));
        QVERIFY(!gPageChanged);
        // Chosen by the author, the marker is stored in capitals.
        property = QStringLiteral("A cat");
        // The controls still stand at entry 1 from the load above, while the property now says "A
        // cat". The store finds a real difference, so it writes the marker and flags the page as
        // changed.
        A_Utils::SyncADADescription(property, list, &description, false);
        QCOMPARE(property, QStringLiteral("NOADA"));
        QVERIFY(gPageChanged);
        // Cleared by hand so that the check further down shows that the loads, and a store of the
        // same text, leave the flag alone.
        gPageChanged = false;

        property = QStringLiteral("A red cat");
        A_Utils::SyncADADescription(property, list, &description, true);
        QCOMPARE(entry(), 0);
        property = QStringLiteral("NOADA");
        A_Utils::SyncADADescription(property, list, &description, true);
        QCOMPARE(description.text(), QString()); // no text of the page before
        property = QStringLiteral("A red cat");
        A_Utils::SyncADADescription(property, list, &description, true);
        QCOMPARE(entry(), 0);
        QCOMPARE(description.text(), QStringLiteral("A red cat"));
        // The controls hold just what was loaded, so storing them must not mark the page as
        // changed.
        A_Utils::SyncADADescription(property, list, &description, false);
        QVERIFY(!gPageChanged);
        description.setText(QStringLiteral("A black cat"));
        A_Utils::SyncADADescription(property, list, &description, false);
        QCOMPARE(property, QStringLiteral("A black cat"));
        QVERIFY(gPageChanged);
    }

    // The reading font: rich text fields and text boxes take name and size, labels the
    // name only; only the viewers take it from ApplyFontToViewers.
    void readingFontReachesTheViewers() {
        // QFont::family() gives back the name that was asked for, so the comparisons hold even
        // where this font is not installed.
        gPrefs.UserFontName = QStringLiteral("Liberation Serif");
        gPrefs.UserFontSize = 17;
        auto makeWindow = [](const QString& name) {
            auto* window = new QWidget;
            window->setObjectName(name);
            new PrettyText(window);
            new QLineEdit(window);
            auto* label = new QLabel(window);
            QFont small = label->font();
            // A size of its own, different from the 17 in the preferences, lets the test tell a
            // label that kept its size from one that took the new one.
            small.setPointSize(7);
            label->setFont(small);
            // Registering puts the window among the loaded forms, where ApplyFontToViewers can
            // come across it. The children belong to the window and go when it is deleted.
            LoadedForms::Register(window);
            return window;
        };
        // The two windows are built alike and differ only in their object name, so the name must
        // be what decides which one gets the font.
        std::unique_ptr<QWidget> viewer(makeWindow(QStringLiteral("v_Feedback")));
        std::unique_ptr<QWidget> other(makeWindow(QStringLiteral("w_Common")));
        A_Utils::ApplyFontToViewers();

        auto* field = viewer->findChild<PrettyText*>();
        // For the rich text field the font is checked on the document, whose default font applies
        // to text without a font of its own.
        QCOMPARE(field->document()->defaultFont().family(), QStringLiteral("Liberation Serif"));
        QCOMPARE(field->document()->defaultFont().pointSize(), 17);
        QCOMPARE(viewer->findChild<QLineEdit*>()->font().family(),
                 QStringLiteral("Liberation Serif"));
        QCOMPARE(viewer->findChild<QLineEdit*>()->font().pointSize(), 17);
        QCOMPARE(viewer->findChild<QLabel*>()->font().family(), QStringLiteral("Liberation Serif"));
        QCOMPARE(viewer->findChild<QLabel*>()->font().pointSize(), 7);
        QVERIFY(other->findChild<QLineEdit*>()->font().family() !=
                QStringLiteral("Liberation Serif"));
    }

    // Only the "HTML (beta)" mode's viewer is asked, and its failure goes no further.
    void viewerVariablesRefreshOnlyInTheBetaMode() {
        int asked = 0;
        ShellHooks::UpdateViewerVariables = [&] {
            // Counted before the throw, so the failing call is still seen. Were the exception to
            // leave RefreshViewerVariables, the loop would end and the test fail.
            ++asked;
            throw std::runtime_error("viewer gone");
        };
        for (int mode : {0, 2, 3}) {
            DisplayMode = mode;
            A_Utils::RefreshViewerVariables();
        }
        // Three modes are tried and one call is expected, so two of them must leave the hook
        // alone.
        QCOMPARE(asked, 1);
    }

    void pageTextComesFromThePageReport_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        // Tags become blanks; references and line breaks are read.
        const QString text = QStringLiteral(" Q & A \r\n second line ");
        QTest::newRow("name") << "Q" << text;
        QTest::newRow("link address") << "jump://Q" << text;
        QTest::newRow("other letters") << "popup://q" << text;
        QTest::newRow("no such page") << "jump://Nowhere"
                                      << "";
    }

    void pageTextComesFromThePageReport() {
        QFETCH(QString, name);
        QFETCH(QString, text);
        // A page placed before "Q" means that a lookup which simply took the first page would be
        // noticed.
        addPage(QStringLiteral("Contents"), QString());
        // This text differs from what the report hook returns, so the expected result can only
        // have come from the report.
        addPage(QStringLiteral("Q"), QStringLiteral("<P>The question</P>"));
        QString reported;
        ShellHooks::PageReport = [&](const PageRecord& page, bool titleTable, bool header) {
            reported = page.Name;
            // The plain text asks for neither the title table nor the header.
            return titleTable || header ? QStringLiteral("wrong")
                                        : QStringLiteral("<P>Q &amp; A</P>\r\n<P>second line</P>");
        };
        // For page Q each <P> and </P> turns into one blank, &amp; into &, and the line break
        // stays, which gives " Q & A \r\n second line ".
        QCOMPARE(A_Utils::PageAsText(gBook, name), text);
        // For an unknown page the name stays empty: the report must not be asked at all.
        QCOMPARE(reported, text.isEmpty() ? QString() : QStringLiteral("Q"));
    }

    void fieldStandsBesideItsLabel() {
        QWidget parent;
        QLabel label(&parent);
        label.setGeometry(10, 5, 50, 20);
        QLineEdit box(&parent);
        box.setGeometry(0, 5, 200, 20);
        // The label ends at 10 + 50 = 60, which becomes the box's left edge. A right edge of 0
        // keeps the present one, 0 + 200 = 200, so the width shrinks to 140.
        A_Utils::AlignBesideLabel(&label, &box, 0);
        QCOMPARE(box.geometry(), QRect(60, 5, 140, 20));
        // A right edge other than 0 is used as given: 300 - 60 = 240 wide, whatever the width was
        // before.
        A_Utils::AlignBesideLabel(&label, &box, 300);
        QCOMPARE(box.geometry(), QRect(60, 5, 240, 20));
    }
};

QTEST_MAIN(TestSharedDialogs)
#include "tst_shareddialogs.moc"
