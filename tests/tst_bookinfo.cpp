// The book information dialog with its author and password dialogs, and the password
// prompt of authoring: driven through their controls, alone and in the running program.
#include "book/BookManagerOps.h"
#include "book/TypeDefsModule.h"
#include "foundation/FileNameModule.h"
#include "foundation/PrefsModule.h"
#include "foundation/WinAPI.h"
#include "shell/A_Utils.h"
#include "shell/AuthorInfoForm.h"
#include "shell/BookInfoForm.h"
#include "shell/MainModule.h"
#include "shell/ORVAAuthorForm.h"
#include "shell/PasswordAuthenticateForm.h"
#include "shell/PasswordEditForm.h"
#include "shell/ShellHooks.h"
#include "shell/UC_HelpContextButton.h"
#include "shell/WhatToDoForm.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include "InstalledProgram.h"
#include "ModalDialogs.h"
#include "TestProgramFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using TestSupport::Press;
using TestSupport::WhenModalShows;

namespace {

// Expected texts are looked up by key, as the dialogs' texts are, so the tests do not depend on
// the exact wording.
QString text(TextKey key) {
    return LanguageOA::Text(key);
}

// A book open for authoring, with two authors.
void openBook() {
    // Starts from a cleared record, so nothing an earlier test put into gBook, such as a password,
    // carries over.
    TypeDefsModule::ClearBookRecord(gBook);
    gBook.Loaded = true;
    gBook.EditAllowed = true;
    // Must start out false, because many tests read Dirty afterwards to tell whether the dialog
    // changed the book.
    gBook.Dirty = false;
    gBook.Info.Title = QStringLiteral("Birds");
    AuthorRecord ann;
    // Stored form, with a break tag in the name and an escaped ampersand in the school: the
    // dialogs have to show "Ann", "Author" on two lines and "Owl & Co".
    ann.Name = QStringLiteral("Ann<BR />Author");
    ann.School = QStringLiteral("Owl &amp; Co");
    AuthorRecord bob;
    // Only the name is set, which gives the list line "Bob | " with nothing after the bar.
    bob.Name = QStringLiteral("Bob");
    gBook.Info.Authors = {ann, bob};
}

// A program folder whose settings let no tips window get in the way.
void quietSettings(const TestSupport::InstalledProgram& installed) {
    // Has to be written before the program starts, since the setting concerns what is shown at
    // startup.
    WinAPI::WriteIni(installed.Ini(), QStringLiteral("Prefs"),
                     QStringLiteral("Show Tips at Startup"), QStringLiteral("False"));
}

// Opens the dialog over gBook, runs the steps on it (the last one ends it) and answers
// whether it was left with OK.
bool runBookInfo(std::function<void(BookInfoForm*)> steps) {
    // The steps are registered before ShowModal, which does not return until the dialog closes.
    // They must therefore end with OK or Cancel, or the test hangs.
    WhenModalShows<BookInfoForm>(std::move(steps));
    return BookInfoForm::ShowModal();
}

} // namespace

// Most tests work on the gBook that init fills and open the dialogs directly. The two under "the
// running program" start an InstalledProgram with a folder of its own.
class TestBookInfo : public QObject {
    Q_OBJECT

    QTemporaryDir m_program;
    // Keeps the boxes shown, so tests can check how many came up and with which text.
    std::unique_ptr<WinAPI::ScriptedBoxes> m_boxes;

private slots:
    void initTestCase() {
        QVERIFY(LinkDataFolder(m_program));
        PrefsModule::SetKeyringEnabled(false);
    }

    void init() {
        // The tests that start the whole program settle their own folder.
        FileNameModule::SetAppPath(m_program.path());
        // Done for every test, since one that started the whole program or changed the language
        // would otherwise leave its settings to the next.
        LanguageModule::InitLanguageModule();
        LanguageModule::SetLanguage(QStringLiteral("EnglishUS"));
        // One literal text is checked because text() looks up the expected side too: if no
        // language were loaded, both sides could agree on nothing.
        QCOMPARE(LanguageOA::Text(TextKey::ButtonOK), QStringLiteral("OK"));
        // The order matters: hooks left by an earlier test are cleared first and the program's own
        // are installed afterwards, or the reset would take them away again.
        ShellHooks::ResetAll();
        A_Utils::InstallDialogHooks();
        // A remembered password that fits the book makes the prompt answer itself, so each test
        // starts without one.
        gPrefs.Password.clear();
        DisplayMode = 3;
        openBook();
        m_boxes = std::make_unique<WinAPI::ScriptedBoxes>();
    }

    // Called after every test, including those that never started a program.
    void cleanup() {
        m_boxes.reset();
        TestSupport::InstalledProgram::End();
    }

    // ------------------------------------------------------------ the running program

    // Create on the welcome dialog: the new book starts in its information, which keeps a
    // title of blanks out; Cancel there leaves no book, OK opens the new book.
    void aNewBookStartsInItsInformation_data() {
        QTest::addColumn<bool>("ok");
        QTest::newRow("cancel") << false;
        QTest::newRow("ok") << true;
    }

    void aNewBookStartsInItsInformation() {
        QFETCH(bool, ok);
        // Unloads the book that init opened, so that gBook.Loaded at the end tells only about the
        // new one.
        TypeDefsModule::ClearBookRecord(gBook);
        TestSupport::InstalledProgram installed;
        quietSettings(installed);
        QVERIFY(installed.Start());
        // Started without a book, the program must offer the welcome dialog; the click on Create
        // below needs it.
        QVERIFY(WhatToDoForm::Loaded());
        QStringList tabs;
        bool stayedForBlanks = false;
        bool titleFocused = false;
        WhenModalShows<BookInfoForm>([&](BookInfoForm* form) {
            for (int i = 0; i < form->IndexTab->count(); ++i)
                tabs << form->IndexTab->tabText(i);
            // Moves away from the first tab on purpose, so that the return to tab 0 after the
            // refused OK can be seen.
            form->IndexTab->setCurrentIndex(2);
            form->fLessonTitle->setText(QStringLiteral("   "));
            Press(form->cmdOK);
            // Noted in variables and checked after the dialog is gone: a failed check in here
            // would leave the lambda with the dialog still open.
            stayedForBlanks = form->isVisible() && form->IndexTab->currentIndex() == 0;
            titleFocused = form->focusWidget() == form->fLessonTitle;
            // The trailing blank must be trimmed away, as the title is expected to be "Owls".
            QTest::keyClicks(form->fLessonTitle, QStringLiteral("Owls "));
            Press(ok ? form->cmdOK : form->cmdCancel);
        });
        // The information dialog opens from this click, so the steps above have to be in place
        // first.
        QTest::mouseClick(WhatToDoForm::Loaded()->cmdCreate, Qt::LeftButton);
        // Carries out deletions that were put off until the event loop, so closed dialogs are gone
        // before the checks.
        TestSupport::FlushDeletes();

        // Fixes the tab order that other tests rely on by number: 1 for the authors and 3 for the
        // codes.
        QCOMPARE(tabs, (QStringList{text(TextKey::TabLessonInfo), text(TextKey::TabLessonAuthors),
                                    text(TextKey::TabLessonRevisionHistory),
                                    text(TextKey::TabLessonCodes)}));
        QVERIFY(stayedForBlanks);
        QVERIFY(titleFocused);
        // Exactly one box, the one for the blank title; neither Cancel nor the second OK may bring
        // up another.
        QCOMPARE(m_boxes->shown().size(), 1);
        QCOMPARE(m_boxes->shown().at(0).text, text(TextKey::BookNeedTitle));
        // Cancel has to drop the book that Create had begun, while OK keeps it.
        QCOMPARE(gBook.Loaded, ok);
        if (ok) {
            QCOMPARE(gBook.Info.Title, QStringLiteral("Owls"));
            QCOMPARE(gCurrentPageName, QStringLiteral("Contents"));
        }
    }

    // F3 on a book with a password asks in the password window; File > About this book
    // then opens the book's information.
    void authoringAsksForTheBooksPassword_data() {
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("granted");
        // The book's password is "secret", so "sEcReT" is granted only when case is ignored.
        QTest::newRow("typed in other letters") << ""
                                                << "sEcReT" << true;
        // Nothing is typed in this row: "SECRET" in the settings is enough to open the book for
        // authoring.
        QTest::newRow("remembered in other letters") << "SECRET"
                                                     << "" << true;
        QTest::newRow("wrong") << ""
                               << "guess" << false;
    }

    void authoringAsksForTheBooksPassword() {
        QFETCH(QString, remembered);
        QFETCH(QString, typed);
        QFETCH(bool, granted);
        TestSupport::InstalledProgram installed;
        quietSettings(installed);
        QVERIFY(installed.Start({installed.CopySampleBook(QStringLiteral("locked.ovx"))}));
        ORVAAuthorForm* main = ORVAAuthorForm::Loaded();
        QVERIFY(gBook.Loaded);
        // Set on the loaded record rather than in the file, so the sample book needs no password
        // to be opened.
        gBook.Info.Password = QStringLiteral("secret");
        gBook.EditAllowed = false;
        gPrefs.Password = remembered;

        // A remembered password is answered by the window itself, before anyone could type.
        bool masked = remembered.isEmpty() ? false : true;
        // Steps are registered only when someone has to type. In the remembered row no window
        // waits for them, and they would be left over for a later prompt.
        if (remembered.isEmpty())
            WhenModalShows<PasswordAuthenticateForm>([&](PasswordAuthenticateForm* form) {
                masked = form->txtPassword->echoMode() == QLineEdit::Password;
                // With nothing typed, OK must be out of reach, so an empty answer cannot be given
                // by mistake.
                QVERIFY(!form->cmdOK->isEnabled());
                QTest::keyClicks(form->txtPassword, typed);
                Press(form->cmdOK);
            });
        main->activateWindow();
        // Returns only once the prompt is finished, so the results can be checked straight away.
        QTest::keyClick(main, Qt::Key_F3);
        // For the typed rows this also proves that the prompt appeared at all.
        QVERIFY(masked);
        QCOMPARE(gBook.EditAllowed, granted);
        // The two flags must move in opposite directions: authoring granted means student mode is
        // off, and a refusal leaves it on.
        QCOMPARE(StudentMode, !granted);
        QCOMPARE(m_boxes->shown().size(), granted ? 0 : 1);
        // The rest needs a book open for authoring, so the row with the wrong password ends here.
        if (!granted) return;

        bool opened = false;
        WhenModalShows<BookInfoForm>([&](BookInfoForm* form) {
            opened = form->fLessonTitle->text() == QStringLiteral("Sample & Test");
            Press(form->cmdCancel);
        });
        // The menu is not really opened, so the signal is sent by hand to let the program bring
        // its items up to date before one is checked and triggered.
        emit main->mnuFile->aboutToShow();
        QVERIFY(main->mnuFileProperties->isEnabled());
        main->mnuFileProperties->trigger();
        // Shows both that the dialog came up and that it carried the open book's title.
        QVERIFY(opened);
    }

    // ------------------------------------------------------------------ the fields

    // Multi-line texts are stored with "<BR />" for their line breaks; only the capital
    // spellings read as breaks.
    void lineBreaksRoundTrip_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("storedAgain");
        QTest::newRow("break") << "a<BR />b"
                               << "a\nb"
                               << "a<BR />b";
        // The older "<BR>" is read as a break too but written back as "<BR />", so saving brings
        // both to one spelling.
        QTest::newRow("old break") << "a<BR>b"
                                   << "a\nb"
                                   << "a<BR />b";
        QTest::newRow("lower case stays literal") << "a<br>b"
                                                  << "a<br>b"
                                                  << "a<br>b";
        // Trimming happens on the way back only: the box shows the blanks as stored, and OK takes
        // them off.
        QTest::newRow("blanks trimmed") << "  a  "
                                        << "  a  "
                                        << "a";
    }

    void lineBreaksRoundTrip() {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(QString, storedAgain);
        // The same text goes into two fields, so both are held to the same rules.
        gBook.Info.Copyrights = stored;
        gBook.Info.Notes = stored;
        // Left empty so that what is stored afterwards comes from the keys typed below and nothing
        // else.
        gBook.Info.Credits = QString();
        QStringList boxes;
        QVERIFY(runBookInfo([&](BookInfoForm* form) {
            boxes << form->fCopyrights->toPlainText() << form->fRevisions->toPlainText();
            form->fCredits->setFocus();
            QTest::keyClicks(form->fCredits, QStringLiteral("first"));
            // Return must add a line in this box and not press the dialog's OK, or "second" would
            // never be typed.
            QTest::keyClick(form->fCredits, Qt::Key_Return);
            QTest::keyClicks(form->fCredits, QStringLiteral("second"));
            Press(form->cmdOK);
        }));
        QCOMPARE(boxes, (QStringList{shown, shown}));
        QCOMPARE(gBook.Info.Copyrights, storedAgain);
        QCOMPARE(gBook.Info.Notes, storedAgain);
        // The typed line break arrives in the same stored form as the ones that were read.
        QCOMPARE(gBook.Info.Credits, QStringLiteral("first<BR />second"));
        QVERIFY(gBook.Dirty);
    }

    // The description and notes are kept as the book file holds them, characters its code
    // page lacks as references: their boxes show the characters, and the book saved after OK
    // holds them again.
    void descriptionAndNotesShowCharactersBeyondTheCodePage() {
        // The last character lies beyond 16 bits and takes two QChars, hence fromUcs4. The
        // references below name the same three characters: 916 is 0394 in hexadecimal, 20013 is
        // 4E2D and 128512 is 1F600.
        const QString wide = QStringLiteral("\u0394\u4e2d ") + QString::fromUcs4(U"\U0001F600");
        // The bare & in "R&D" begins no reference and has to come through unchanged.
        gBook.Info.Description = QStringLiteral("&#916;&#20013; &#128512;<BR />R&D");
        gBook.Info.Notes = QStringLiteral("&#916;&#20013; &#128512;");
        QStringList boxes;
        QVERIFY(runBookInfo([&](BookInfoForm* form) {
            boxes << form->fORVADescription->toPlainText() << form->fRevisions->toPlainText();
            Press(form->cmdOK);
        }));
        QCOMPARE(boxes, (QStringList{wide + QStringLiteral("\nR&D"), wide}));
        // After OK the record holds the characters themselves rather than references, and the & is
        // not turned into an entity.
        QCOMPARE(gBook.Info.Description, wide + QStringLiteral("<BR />R&D"));
        QCOMPARE(gBook.Info.Notes, wide);
    }

    // The codes tab: the distribution entry is chosen by its exact text, and stored as
    // the text chosen; scrambling is the ENCODE13 method or none.
    void codesTabFields_data() {
        QTest::addColumn<QString>("distribution");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("encoding");
        QTest::newRow("ORVA, scrambled") << "ORVA" << 1 << "ENCODE13";
        // Differs from the entry "ORVA" only in case, which is enough to fall back to entry 0.
        QTest::newRow("other letters count as personal") << "orva" << 0 << "";
        QTest::newRow("personal") << "Personal" << 0 << "";
        QTest::newRow("unknown") << "Shared" << 0 << "ENCODE13";
    }

    void codesTabFields() {
        QFETCH(QString, distribution);
        QFETCH(int, entry);
        QFETCH(QString, encoding);
        gBook.Info.Distribution = distribution;
        gBook.Info.PageEncoding = encoding;
        int shownEntry = -1;
        bool ticked = false;
        QVERIFY(runBookInfo([&](BookInfoForm* form) {
            shownEntry = form->fORVACode->currentIndex();
            ticked = form->crypt->isChecked();
            // Turns the tick the other way, so each row checks both reading the stored method and
            // writing the opposite one.
            form->crypt->click();
            Press(form->cmdOK);
        }));
        QCOMPARE(shownEntry, entry);
        QCOMPARE(ticked, !encoding.isEmpty());
        // OK stores the text of the entry shown, so "orva" and "Shared" are both replaced by the
        // personal entry's text.
        QCOMPARE(gBook.Info.Distribution,
                 entry == 1 ? QStringLiteral("ORVA") : text(TextKey::LessonIsPersonalType));
        // Because of the click, a row that began with ENCODE13 ends with an empty method, and an
        // empty one ends with ENCODE13.
        QCOMPARE(gBook.Info.PageEncoding, encoding.isEmpty() ? QStringLiteral("ENCODE13") : "");
    }

    void eachTabHasItsHelpPage() {
        QList<int> contexts;
        QVERIFY(!runBookInfo([&](BookInfoForm* form) {
            for (UC_HelpContextButton* help : form->HelpContextButton) {
                contexts << help->ContextToOpen();
                // The button's parent must itself be a page of the tab widget; indexOf answers -1
                // for anything else.
                QVERIFY(form->IndexTab->indexOf(help->parentWidget()) >= 0);
            }
            Press(form->cmdCancel);
        }));
        // The contexts follow the buttons' order, so the button at index 2 opens 1022.
        QCOMPARE(contexts, (QList<int>{1020, 1021, 1022, 1023}));
        // Looking at the dialog and leaving with Cancel must not mark the book as changed.
        QVERIFY(!gBook.Dirty);
    }

    // OK asks the live previewer to show the changed variables; Cancel does not.
    void okRefreshesTheViewersVariables() {
        int refreshed = 0;
        // Set after init has installed the program's hooks, so this counter takes the place of
        // whatever was there.
        ShellHooks::UpdateViewerVariables = [&] { ++refreshed; };
        // One counter serves both runs: it must still be 0 after Cancel and then exactly 1 after
        // OK.
        runBookInfo([](BookInfoForm* form) { Press(form->cmdCancel); });
        QCOMPARE(refreshed, 0);
        runBookInfo([](BookInfoForm* form) { Press(form->cmdOK); });
        QCOMPARE(refreshed, 1);
    }

    void placementIsKeptForTheNextTime() {
        QRect placed;
        runBookInfo([&](BookInfoForm* form) {
            // Changes the size by an amount that cannot be mistaken for the size the dialog opens
            // with by itself.
            form->resize(form->width() + 60, form->height() + 40);
            placed = form->geometry();
            // Leaves with Cancel, since the placement has to be kept whichever way the dialog is
            // closed.
            Press(form->cmdCancel);
        });
        QSize again;
        runBookInfo([&](BookInfoForm* form) {
            again = form->size();
            Press(form->cmdCancel);
        });
        // Only the size is compared, not the position.
        QCOMPARE(again, placed.size());
    }

    // ----------------------------------------------------------------- the authors

    // New, edit and delete act on the book at once and mark it changed, whatever button
    // ends the dialog; a book keeps at least one author.
    void authorsAreEditedInPlace() {
        QStringList lines;
        // Starts as true, the wrong outcome, so the check below fails if the steps never get as
        // far as setting it.
        bool deleteWithOne = true;
        QVERIFY(!runBookInfo([&](BookInfoForm* form) {
            form->IndexTab->setCurrentIndex(1);
            for (int i = 0; i < form->lstAuthors->count(); ++i)
                lines << form->lstAuthors->item(i)->text();

            // A new author with every field.
            WhenModalShows<AuthorInfoForm>([](AuthorInfoForm* author) {
                // A new author is offered with a default title already filled in, which is why the
                // title is replaced below and not typed after it.
                QCOMPARE(author->txtTitle->toPlainText(), text(TextKey::BookDefAuthorTitle));
                QTest::keyClicks(author->txtName, QStringLiteral(" Cy "));
                author->txtTitle->setPlainText(QStringLiteral("Guide"));
                QTest::keyClicks(author->txtEmail, QStringLiteral(" cy@example.org "));
                QTest::keyClicks(author->txtPhone, QStringLiteral("555"));
                QTest::keyClicks(author->txtHomePage, QStringLiteral("https://example.org"));
                Press(author->cmdOK);
            });
            // The author dialog runs inside this press; when it returns, the list has been
            // updated.
            Press(form->cmdNew);
            // The new author must be the selected line, and the blanks typed around "Cy" are gone
            // from it.
            lines << form->lstAuthors->currentItem()->text();

            // The first author edited: the name shown on two lines, changed.
            form->lstAuthors->setCurrentRow(0);
            WhenModalShows<AuthorInfoForm>([](AuthorInfoForm* author) {
                // The stored "Ann<BR />Author" is two lines here, while the list joins it with a
                // blank as "Ann Author".
                QCOMPARE(author->txtName->toPlainText(), QStringLiteral("Ann\nAuthor"));
                author->txtSchool->setPlainText(QStringLiteral("Hawk School"));
                Press(author->cmdOK);
            });
            Press(form->cmdEdit);

            // Delete down to one.
            form->lstAuthors->setCurrentRow(1);
            // Takes out Bob, after which Cy moves up to row 1 and is the next to go. With only Ann
            // left, Delete must be disabled.
            Press(form->cmdDelete);
            form->lstAuthors->setCurrentRow(1);
            Press(form->cmdDelete);
            deleteWithOne = form->cmdDelete->isEnabled();
            Press(form->cmdCancel);
        }));
        // These lines were noted before the edit, so Ann still has her old school; its "&amp;" is
        // shown as a plain &.
        QCOMPARE(lines, (QStringList{QStringLiteral("Ann Author | Owl & Co"),
                                     QStringLiteral("Bob | "), QStringLiteral("Cy | ")}));
        QVERIFY(!deleteWithOne);
        QCOMPARE(gBook.Info.Authors.size(), 1);
        const AuthorRecord& ann = gBook.Info.Authors.at(0);
        // The name was not touched in the edit, so it must return from two lines to exactly the
        // stored form.
        QCOMPARE(ann.Name, QStringLiteral("Ann<BR />Author"));
        QCOMPARE(ann.School, QStringLiteral("Hawk School"));
        // Kept after Cancel, and the book knows it has changed.
        QVERIFY(gBook.Dirty);
    }

    void newAuthorKeepsEveryField() {
        runBookInfo([](BookInfoForm* form) {
            WhenModalShows<AuthorInfoForm>([](AuthorInfoForm* author) {
                // No name, or one of blanks: told, and the dialog stays.
                Press(author->cmdOK);
                // The author dialog must survive a refused OK, or the fields below would be filled
                // in on a closed window.
                QVERIFY(author->isVisible());
                author->txtName->setPlainText(QStringLiteral("  "));
                Press(author->cmdOK);
                QVERIFY(author->isVisible());
                author->txtName->setPlainText(QStringLiteral("Cy\nSmith"));
                author->txtTitle->setPlainText(QStringLiteral("Guide"));
                author->txtSchool->setPlainText(QStringLiteral("Owls"));
                // The blanks around the address must be trimmed before it is stored.
                author->txtEmail->setText(QStringLiteral(" cy@example.org "));
                author->txtPhone->setText(QStringLiteral("555"));
                author->txtHomePage->setText(QStringLiteral("https://example.org"));
                Press(author->cmdOK);
            });
            Press(form->cmdNew);
            Press(form->cmdCancel);
        });
        // One box for the empty name and one for the name of blanks; the third OK passes without
        // any.
        QCOMPARE(m_boxes->shown().size(), 2);
        QCOMPARE(m_boxes->shown().at(1).text, text(TextKey::AuthorNameNeed));
        // Ann and Bob from openBook plus the new one, which is added at the end, at index 2. It
        // stays although the book dialog was left with Cancel.
        QCOMPARE(gBook.Info.Authors.size(), 3);
        const AuthorRecord& cy = gBook.Info.Authors.at(2);
        QCOMPARE(cy.Name, QStringLiteral("Cy<BR />Smith"));
        QCOMPARE(cy.Title, QStringLiteral("Guide"));
        QCOMPARE(cy.School, QStringLiteral("Owls"));
        QCOMPARE(cy.Email, QStringLiteral("cy@example.org"));
        QCOMPARE(cy.Phone, QStringLiteral("555"));
        QCOMPARE(cy.WebAddress, QStringLiteral("https://example.org"));
        QVERIFY(gBook.Dirty);
    }

    void cancelledAuthorEditChangesNothing() {
        // A copy taken before the dialog opens, to compare every author and field and not just the
        // name typed over.
        const QVector<AuthorRecord> before = gBook.Info.Authors;
        runBookInfo([](BookInfoForm* form) {
            WhenModalShows<AuthorInfoForm>([](AuthorInfoForm* author) {
                author->txtName->setPlainText(QStringLiteral("Someone else"));
                Press(author->cmdCancel);
            });
            Press(form->cmdEdit);
            Press(form->cmdCancel);
        });
        QCOMPARE(gBook.Info.Authors, before);
        QVERIFY(!gBook.Dirty);
    }

    // --------------------------------------------------------------- the password

    // Two different entries are told and asked again from the old password; the same
    // entry twice is the new password, "" included. It takes effect at once.
    void passwordIsSetByTypingItTwice_data() {
        QTest::addColumn<QString>("newPassword");
        QTest::newRow("a password") << "Hawk";
        // An empty password typed twice is a valid choice and takes the password off the book.
        QTest::newRow("none") << "";
    }

    void passwordIsSetByTypingItTwice() {
        QFETCH(QString, newPassword);
        gBook.Info.Password = QStringLiteral("Owl");
        QString maskedBefore;
        QString shownAfter;
        QStringList retried;
        runBookInfo([&](BookInfoForm* form) {
            form->IndexTab->setCurrentIndex(3);
            // displayText gives what is seen on the screen, while text() would give the real
            // password even when it is masked.
            maskedBefore = form->fPassword->displayText();
            WhenModalShows<PasswordEditForm>([&](PasswordEditForm* edit) {
                // The old password is selected when the dialog opens, so typing replaces it.
                QCOMPARE(edit->txtPassword1->selectedText(), QStringLiteral("Owl"));
                edit->txtPassword1->setText(QStringLiteral("one"));
                edit->txtPassword2->setText(QStringLiteral("two"));
                Press(edit->cmdOK);
                // After the mismatch both boxes are back to the old password, and neither "one"
                // nor "two" is left.
                retried << edit->txtPassword1->text() << edit->txtPassword2->text();
                edit->txtPassword1->setText(newPassword);
                edit->txtPassword2->setText(newPassword);
                Press(edit->cmdOK);
            });
            // The password field is not typed into; clicking it opens the dialog that changes the
            // password.
            QTest::mouseClick(form->fPassword, Qt::LeftButton);
            shownAfter = form->fPassword->text();
            // Cancel comes after the password was accepted, so the checks below show that it was
            // already in the book.
            Press(form->cmdCancel);
        });
        // Three characters stand for "Owl", so the mask shows the length of the password but not
        // its letters.
        QCOMPARE(maskedBefore.size(), 3);
        QVERIFY(!maskedBefore.contains(QStringLiteral("Owl")));
        QCOMPARE(retried, (QStringList{QStringLiteral("Owl"), QStringLiteral("Owl")}));
        QCOMPARE(m_boxes->shown().size(), 1);
        QCOMPARE(m_boxes->shown().at(0).text, text(TextKey::PasswordNoMatch));
        QCOMPARE(shownAfter, newPassword);
        QCOMPARE(gBook.Info.Password, newPassword);
        QVERIFY(gBook.Dirty);
    }

    void cancelledPasswordEditKeepsThePassword() {
        gBook.Info.Password = QStringLiteral("Owl");
        QString answer = gBook.Info.Password;
        WhenModalShows<PasswordEditForm>([](PasswordEditForm* edit) {
            // Both entries agree, so OK would have accepted them; only Cancel keeps the old
            // password here.
            edit->txtPassword1->setText(QStringLiteral("x"));
            edit->txtPassword2->setText(QStringLiteral("x"));
            Press(edit->cmdCancel);
        });
        // The text is handed over as the old password and would receive the new one; a false
        // answer must leave it untouched.
        QVERIFY(!PasswordEditForm::EditPassword(answer));
        QCOMPARE(answer, QStringLiteral("Owl"));
    }

    // The prompt's own rules: OK only with something typed; Cancel answers "" whatever
    // was typed; the remembered password answers only for its own book.
    void passwordPromptAnswers_data() {
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("answer");
        QTest::newRow("typed") << "" << false << "typed";
        QTest::newRow("cancel after typing") << "" << true << "";
        QTest::newRow("another book's password is not offered") << "Hawk" << false << "typed";
        // The book's password is "Owl". The remembered "oWl" fits without regard to case and is
        // answered in its own spelling.
        QTest::newRow("remembered") << "oWl" << false << "oWl";
    }

    void passwordPromptAnswers() {
        QFETCH(QString, remembered);
        QFETCH(bool, cancel);
        QFETCH(QString, answer);
        gPrefs.Password = remembered;
        const bool answersItself = remembered == QStringLiteral("oWl");
        // In the remembered row the prompt answers without waiting for anyone, so no steps are
        // registered for it.
        if (!answersItself)
            WhenModalShows<PasswordAuthenticateForm>([&](PasswordAuthenticateForm* form) {
                QCOMPARE(form->lblPrompt->text(), QStringLiteral("Password?"));
                // A remembered password that does not fit, such as "Hawk", must not be filled in
                // either.
                QCOMPARE(form->txtPassword->text(), QString());
                QTest::keyClicks(form->txtPassword, QStringLiteral("typed"));
                QVERIFY(form->cmdOK->isEnabled());
                Press(cancel ? form->cmdCancel : form->cmdOK);
            });
        // "typed" is not the book's password, yet Read returns it: it hands back what was entered
        // and leaves judging it to the caller.
        QCOMPARE(PasswordAuthenticateForm::Read(QStringLiteral("Password?"), QStringLiteral("Owl")),
                 answer);
    }
};

// Supplies main with the QApplication that the dialogs need; the .moc include goes with the
// Q_OBJECT class defined above.
QTEST_MAIN(TestBookInfo)
#include "tst_bookinfo.moc"
