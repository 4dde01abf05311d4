// The page type dialog (what it opens on and the type and style OK gives), page copies
// chained after their page, and pages imported from another book behind its password.
#include "book/BookManager.h"
#include "editors/PageCopyForm.h"
#include "editors/PageEditors.h"
#include "editors/PageImportForm.h"
#include "editors/PageTypePicker.h"
#include "foundation/PrefsModule.h"
#include "foundation/WinAPI.h"
#include "shell/A_Utils.h"
#include "shell/ORVAAuthorForm.h"
#include "shell/PasswordAuthenticateForm.h"
#include "shell/ShellHooks.h"
#include "tests/EditingShell.h"
#include "tests/LinkBook.h"
#include "tests/ModalDialogs.h"
#include "tests/TestProgramFolder.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using TestSupport::WhenModalShows;

namespace {

// A click on a disabled button is silently ignored, so the enabled state is checked first. A
// failed QVERIFY in here marks the test as failed but returns only from this helper, and the
// caller carries on.
void press(QAbstractButton* button) {
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

// Holds both what goes into the dialog and what comes back: type and style are filled with the
// page's values before the call and read again afterwards, next to the two flags.
struct TypeAnswer {
    QString type;
    QString style;
    bool cancel = false;
    bool changed = false;
};

// The page type dialog on the type and style; choose runs while it shows and closes it.
TypeAnswer askType(const QString& type, const QString& style,
                   std::function<void(PageTypePicker*)> choose) {
    TypeAnswer answer{type, style};
    // Armed before the hook is called, because the dialog is modal and the next call does not
    // return until choose has closed it.
    WhenModalShows<PageTypePicker>(std::move(choose));
    A_Utils::CurrentPageCommandHooks().GetPageType(answer.type, answer.style, answer.cancel,
                                                   answer.changed);
    return answer;
}

QStringList chain(const QString& from, int steps) {
    QStringList names{from};
    for (int i = 0; i < steps; ++i)
        names << gBook.Page(BookManager::FindPage(gBook, names.constLast())).NextPage;
    return names;
}

} // namespace

// QtTest calls initTestCase once, then init and cleanup around each test and each data row. The
// password-protected book on disk is therefore shared, while the open book is set up anew and a
// test may change it freely.
class TestPageDialogs : public QObject {
    Q_OBJECT

    QTemporaryDir m_program;
    // Holds Other.OVX for the whole run and the unreadable book that one test writes; the folder
    // is removed when the test object is destroyed.
    QTemporaryDir m_books;
    EditingShell m_shell;
    QString m_other; // a book with an author password

private slots:
    void initTestCase() {
        QVERIFY(UseProgramFolder(m_program));
        PrefsModule::SetKeyringEnabled(false);
        LanguageModule::InitLanguageModule();
        BookRecord other;
        BookManager::NewBookTemplate(other);
        other.Info.Title = QStringLiteral("Other book");
        // The import tests type "wrong", which must be refused, and "SECRET", which must be
        // accepted, so the password check has to ignore letter case.
        other.Info.Password = QStringLiteral("secret");
        // The page points to Quiz both by a link in its text and by its next page, although this
        // book has no such page. The import has to carry both references over unchanged, along
        // with the scoring.
        PageRecord intro = TestPages::page("Intro", "Book Page", QString(),
                                           "<P>Go to <A HREF=\"jump://Quiz\">the quiz</A></P>");
        intro.NextPage = QStringLiteral("Quiz");
        intro.Scoring = QStringLiteral("Totals;Other");
        // Stored as Contents, Intro, Extra, which differs from the sorted order the import list
        // shows, so a list that merely followed the file would fail the test.
        other.Pages = {TestPages::row(TestPages::page("Contents", "Topics", "0")),
                       TestPages::row(intro),
                       TestPages::row(TestPages::page("Extra", "Pop-up page", "RIGHT"))};
        other.Path = m_other = m_books.filePath(QStringLiteral("Other.OVX"));
        QVERIFY(BookManagerFormat2::WriteBook(other));
    }

    void init() {
        m_shell.startWithPageEditors();
        // The shell has to be running before a book is opened in it. The page counts and row
        // numbers used by the tests all start from these rows.
        EditingShell::openBook(LinkBook::rows());
        QVERIFY(m_shell.showMainWindow());
    }

    void cleanup() {
        // The import dialog is modeless, so a test can end with it still open. It is deleted at
        // once, while the shell is still up, so that the next test does not find it; where the
        // dialog has already gone, Loaded gives null.
        if (PageImportForm* form = PageImportForm::Loaded()) delete form;
        m_shell.stop();
    }

    // ---- the page type dialog ----

    void theTypeDialogOpensOnThePagesTypeAndStyle_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("style");
        // The family number serves as the row in fType and as the index into fFrame and fStyles,
        // so the three must stay in the same order.
        QTest::addColumn<int>("family");
        QTest::addColumn<int>("entry"); // -1: the family has no style list
        QTest::addColumn<QString>("newType");
        QTest::addColumn<QString>("newStyle");
        QTest::addColumn<bool>("changed");
        using namespace PageTypeChoice;
        // Topics cannot be picked in this dialog, so it opens on Book Page instead. Pressing OK
        // without touching anything then already counts as a change, and the style "0" is dropped.
        QTest::newRow("topics opens on book page")
            << "Topics"
            << "0" << int(BookPage) << -1 << "Book Page" << QString() << true;
        QTest::newRow("an order page keeps its style")
            << "Prioritize"
            << "POrder" << int(Categories) << 1 << "Prioritize"
            << "POrder" << false;
        // The type alone does not decide the family: Multiple Choice with Radio Buttons belongs to
        // Categories, while the same type with Choose Buttons, in the next row, belongs to
        // MultipleChoice.
        QTest::newRow("radio buttons are a category")
            << "Multiple Choice"
            << "Radio Buttons" << int(Categories) << 2 << "Multiple Choice"
            << "Radio Buttons" << false;
        QTest::newRow("choose buttons")
            << "Multiple Choice"
            << "Choose Buttons" << int(MultipleChoice) << 1 << "Multiple Choice"
            << "Choose Buttons" << false;
        QTest::newRow("essay") << "Text Entry"
                               << "Text Essay" << int(Text) << 2 << "Text Entry"
                               << "Text Essay" << false;
        QTest::newRow("hangman") << "GAME"
                                 << "HANGMAN" << int(Miscellaneous) << 1 << "GAME"
                                 << "HANGMAN" << false;
        // This family has no style list to show the format in, yet "Percent" must survive an OK
        // that changes nothing.
        QTest::newRow("a slider keeps its format") << "Slider"
                                                   << "Percent" << int(Sliders) << -1 << "Slider"
                                                   << "Percent" << false;
        QTest::newRow("a pop-up keeps its grade") << "Pop-up page"
                                                  << "WRONG" << int(Popup) << -1 << "Pop-up page"
                                                  << "WRONG" << false;
        // A type the dialog does not know is treated like Topics: it opens on Book Page and
        // reports a change.
        QTest::newRow("an unknown type")
            << "URL" << QString() << int(BookPage) << -1 << "Book Page" << QString() << true;
    }

    void theTypeDialogOpensOnThePagesTypeAndStyle() {
        QFETCH(QString, type);
        QFETCH(QString, style);
        QFETCH(int, family);
        QFETCH(int, entry);
        QFETCH(QString, newType);
        QFETCH(QString, newStyle);
        QFETCH(bool, changed);
        const TypeAnswer answer = askType(type, style, [&](PageTypePicker* form) {
            QCOMPARE(form->fType->currentRow(), family);
            // Exactly one frame may show, the one of the current family. isVisible is true only
            // while the dialog itself is on screen, so this has to be checked inside the callback.
            for (int i = 0; i < PageTypeChoice::FamilyCount; ++i)
                QCOMPARE(form->fFrame[i]->isVisible(), i == family);
            if (entry >= 0) QCOMPARE(form->fStyles[family]->currentRow(), entry);
            QVERIFY(!form->fPicture->pixmap().isNull());
            press(form->cmdOK);
        });
        QVERIFY(!answer.cancel);
        QCOMPARE(answer.type, newType);
        QCOMPARE(answer.style, newStyle);
        QCOMPARE(answer.changed, changed);
    }

    void aSliderLeftAndChosenAgainStartsInDollars() {
        TypeAnswer answer = askType("Slider", "Percent", [](PageTypePicker* form) {
            form->fType->setCurrentRow(PageTypeChoice::BookPage);
            press(form->cmdOK);
        });
        QCOMPARE(answer.type, QStringLiteral("Book Page"));
        QVERIFY(answer.changed);
        // The first answer is fed back in as the page's new state. "Percent" must not have
        // survived the move to Book Page, so Slider starts from its default, "Dollar".
        answer = askType(answer.type, answer.style, [](PageTypePicker* form) {
            form->fType->setCurrentRow(PageTypeChoice::Sliders);
            press(form->cmdOK);
        });
        QCOMPARE(answer.type, QStringLiteral("Slider"));
        QCOMPARE(answer.style, QStringLiteral("Dollar"));
        // A pop-up chosen afresh likewise gets a default grade, "INFO", in place of the empty
        // style.
        answer = askType("Book Page", QString(), [](PageTypePicker* form) {
            form->fType->setCurrentRow(PageTypeChoice::Popup);
            press(form->cmdOK);
        });
        QCOMPARE(answer.style, QStringLiteral("INFO"));
    }

    void topicsCannotBeChosenAndCancelChangesNothing() {
        const TypeAnswer answer = askType("Book Page", QString(), [](PageTypePicker* form) {
            // The Topics row can be selected, but OK is disabled for as long as it is current.
            form->fType->setCurrentRow(PageTypeChoice::Topics);
            QVERIFY(!form->cmdOK->isEnabled());
            form->fType->setCurrentRow(PageTypeChoice::Categories);
            QCOMPARE(form->fStyles[PageTypeChoice::Categories]->currentRow(), 0);
            // Moving to another style has to update the description as well; row 1 of Categories
            // is the drag box.
            form->fStyles[PageTypeChoice::Categories]->setCurrentRow(1);
            QCOMPARE(form->LabelStyle->text(), LanguageOA::Text(TextKey::PT_DragBox_Desc));
            // The selection now differs from what the dialog opened on, so this shows that Cancel
            // discards it.
            press(form->cmdCancel);
        });
        QVERIFY(answer.cancel);
        QVERIFY(!answer.changed);
        QCOMPARE(answer.type, QStringLiteral("Book Page"));
    }

    // ---- page copies ----

    void copiesAreChainedAfterThePage_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("copies");
        QTest::addColumn<QString>("first"); // typed; "" keeps the name proposed
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("pageNext"); // the page's next page afterwards
        QTest::addColumn<QString>("lastNext");
        // The copies are inserted into the chain: Intro led to Quiz, and afterwards it runs Intro,
        // Intro-1, Intro-2, Intro-3, Quiz. The last copy takes over the page's former next page.
        QTest::newRow("three copies of a page")
            << int(LinkBook::Intro) << 3 << QString()
            << QStringList({"Intro-1", "Intro-2", "Intro-3"}) << "Intro-1"
            << "Quiz";
        // The typed name belongs to another page, so numbering starts from it and not from Quiz,
        // the page being copied. Quiz then leads to Intro-1, and Intro-2 leads on to Contents.
        QTest::newRow("a taken first name is numbered")
            << int(LinkBook::Quiz) << 2 << "Intro" << QStringList({"Intro-1", "Intro-2"})
            << "Intro-1"
            << "Contents";
        // The copies are still linked to each other, Tip 2 to Tip 3, but Tip itself is not made to
        // lead to them and its next page stays empty.
        QTest::newRow("a pop-up page keeps its own next page")
            << int(LinkBook::Tip) << 2 << QString() << QStringList({"Tip 2", "Tip 3"}) << QString()
            << QString();
    }

    void copiesAreChainedAfterThePage() {
        QFETCH(int, row);
        QFETCH(int, copies);
        QFETCH(QString, first);
        QFETCH(QStringList, names);
        QFETCH(QString, pageNext);
        QFETCH(QString, lastNext);
        A_Utils::GotoPageRow(row, false);
        const QString page = gCurrentPage.Name;
        // Counted before copying, because the new pages are appended. Rows count from 1, so the
        // first copy is at pages + 1.
        const int pages = gBook.PageCount();
        WhenModalShows<PageCopyForm>([&](PageCopyForm* form) {
            QCOMPARE(form->txtPageCopy->text(), page);
            QCOMPARE(form->txtHowMany->value(), 1);
            QCOMPARE(form->txtHowMany->maximum(), PageCopy::MaxCopies);
            // The part after the page's name is selected, so that typing replaces it.
            QCOMPARE(form->txtNameForFirst->selectedText(),
                     form->txtNameForFirst->text().mid(page.size()));
            form->txtHowMany->setValue(copies);
            if (!first.isEmpty()) form->txtNameForFirst->setText(first);
            press(form->cmdCopy);
        });
        ShellHooks::CopyPageDialog(page);
        QCOMPARE(gBook.PageCount(), pages + copies);
        for (int i = 0; i < copies; ++i) {
            const PageEntry& copy = gBook.Page(pages + 1 + i);
            QCOMPARE(copy.Name, names.at(i));
            // With three copies, copies 0 and 1 name their successor and copy 2 gets lastNext.
            QCOMPARE(copy.NextPage, i + 1 < copies ? names.at(i + 1) : lastNext);
            QCOMPARE(copy.Type, gBook.Page(row).Type);
            // The name is kept twice, in the entry and inside the page's stored text. Parsing the
            // text shows that the copy was renamed there too, while its body stayed equal to the
            // source page's.
            const PageRecord parsed = BookManager::ParsePage(QString(), copy.Text);
            QCOMPARE(parsed.Name, copy.Name);
            QCOMPARE(parsed.Text, BookManager::ParsePage(QString(), gBook.Page(row).Text).Text);
        }
        QCOMPARE(gBook.Page(row).NextPage, pageNext);
        // After copying, the first copy is the current page, not the page it was made from.
        QCOMPARE(gCurrentPage.Name, names.first());
        QVERIFY(!A_Utils::IsBusy());
        QVERIFY(gBook.Dirty);
    }

    void aCopyNameThatCannotBeMadeIsRefused_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("box");
        // Blanks alone count as an empty name and get a different message from the names with
        // forbidden characters.
        QTest::newRow("empty") << "  " << LanguageOA::Text(TextKey::PageNameInvalid);
        QTest::newRow("a leading star") << "*Copy" << LanguageOA::Text(TextKey::ErrBadChars);
        QTest::newRow("a link address") << "jump://Copy" << LanguageOA::Text(TextKey::ErrBadChars);
    }

    void aCopyNameThatCannotBeMadeIsRefused() {
        QFETCH(QString, first);
        QFETCH(QString, box);
        A_Utils::GotoPageRow(LinkBook::Intro, false);
        // The whole page list is kept, so the comparison at the end notices a changed next page as
        // well as an added page.
        const QVector<PageEntry> before = gBook.Pages;
        WinAPI::ScriptedBoxes boxes;
        WhenModalShows<PageCopyForm>([&](PageCopyForm* form) {
            form->txtNameForFirst->setText(first);
            press(form->cmdCopy);
            // The dialog stays for another name.
            QVERIFY(form->isVisible());
            // The refusal leaves the modal dialog open, so it has to be cancelled for
            // CopyPageDialog to return.
            press(form->cmdCancel);
        });
        ShellHooks::CopyPageDialog(QStringLiteral("Intro"));
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown().first().text, box);
        QCOMPARE(gBook.Pages, before);
        QVERIFY(!A_Utils::IsBusy());
    }

    void copyNamesNeverRepeat() {
        // Copy 1's name is free in the book, and so would be its numbered successor if
        // names handed out did not count.
        const QStringList names = PageCopy::CopyNames(gBook, QStringLiteral("Page 7"), 3);
        QCOMPARE(names, QStringList({"Page 7", "Page 8", "Page 9"}));
        // "Quiz" is a page of the open book, so even the first copy needs a number.
        QCOMPARE(PageCopy::CopyNames(gBook, QStringLiteral("Quiz"), 2),
                 QStringList({"Quiz 2", "Quiz 3"}));
    }

    // ---- page import ----

    void aWrongPasswordListsNothing() {
        PageImportForm* form = PageImportForm::ShowForm();
        QVERIFY(!form->cmdImport->isEnabled());
        WinAPI::ScriptedBoxes boxes;
        A_Utils::ScriptedFileDialogs dialogs;
        dialogs.queue(m_other);
        // Choosing the file leads straight to the password prompt within the same click, so the
        // answers to both are prepared before the button is pressed.
        WhenModalShows<PasswordAuthenticateForm>([](PasswordAuthenticateForm* ask) {
            ask->txtPassword->setText(QStringLiteral("wrong"));
            QTest::mouseClick(ask->cmdOK, Qt::LeftButton);
        });
        press(form->cmdSelectBook);
        // Both letter cases of the extensions are offered.
        QVERIFY(dialogs.shown().first().nameFilters.first().contains(QLatin1String("*.ovx")));
        QVERIFY(dialogs.shown().first().nameFilters.first().contains(QLatin1String("*.OVX")));
        QCOMPARE(boxes.shown().size(), 1);
        // A refused password must leave no trace of the other book: no page names, no title and no
        // loaded data behind the form.
        QCOMPARE(form->lstPages->count(), 0);
        QCOMPARE(form->txtTitle->text(), QString());
        QVERIFY(!form->cmdImport->isEnabled());
        QVERIFY(!form->OtherBook().Loaded);
        QCOMPARE(form->OtherBook().PageCount(), 0);
    }

    void pagesArriveUnderFreeNamesWithTheirLinks() {
        PageImportForm* form = PageImportForm::ShowForm();
        QVERIFY(!form->isModal());
        A_Utils::ScriptedFileDialogs dialogs;
        dialogs.queue(m_other);
        WhenModalShows<PasswordAuthenticateForm>([](PasswordAuthenticateForm* ask) {
            ask->txtPassword->setText(QStringLiteral("SECRET"));
            QTest::mouseClick(ask->cmdOK, Qt::LeftButton);
        });
        press(form->cmdSelectBook);
        QCOMPARE(form->txtTitle->text(), QStringLiteral("Other book"));
        QStringList listed;
        for (int i = 0; i < form->lstPages->count(); ++i)
            listed << form->lstPages->item(i)->text();
        QCOMPARE(listed, QStringList({"Contents", "Extra", "Intro"}));
        QVERIFY(form->cmdImport->isEnabled());
        // Intro is selected before Extra on purpose: the pages must arrive in the order of the
        // list, not in the order of selection.
        form->lstPages->item(2)->setSelected(true);
        form->lstPages->item(1)->setSelected(true);
        const int pages = gBook.PageCount();
        // Becomes null when the form is destroyed, which lets the test check for that without
        // touching a dangling pointer.
        QPointer<PageImportForm> alive(form);
        press(form->cmdImport);
        QCOMPARE(gBook.PageCount(), pages + 2);
        // In list order; "Intro" and "Intro 2" are taken.
        const PageEntry& extra = gBook.Page(pages + 1);
        QCOMPARE(extra.Name, QStringLiteral("Extra"));
        QCOMPARE(extra.Type, QStringLiteral("Pop-up page"));
        QCOMPARE(extra.Style, QStringLiteral("RIGHT"));
        const PageEntry& intro = gBook.Page(pages + 2);
        QCOMPARE(intro.Name, QStringLiteral("Intro-1"));
        // The imported page was renamed, but what it refers to was not: its next page and its link
        // still say Quiz, which is now the page of that name in the open book.
        QCOMPARE(intro.NextPage, QStringLiteral("Quiz"));
        QCOMPARE(intro.Scoring, QStringLiteral("Totals;Other"));
        const PageRecord page = BookManager::ParsePage(QString(), intro.Text);
        QCOMPARE(page.Name, QStringLiteral("Intro-1"));
        QVERIFY(page.Text.contains(QLatin1String("jump://Quiz")));
        QVERIFY(gBook.Dirty);
        // The form closes itself after the import through a deferred deletion. No event loop is
        // running here to carry that out, so the pending deletions are delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!alive);
    }

    void closingTheBookClosesTheDialog() {
        PageImportForm* form = PageImportForm::ShowForm();
        // Loading by path skips the file dialog, and this book is read without a password prompt
        // being prepared.
        form->LoadOtherBook(QStringLiteral(ORVA_FIXTURES "/books/previewer.ovx"));
        QVERIFY(form->cmdImport->isEnabled());
        QPointer<PageImportForm> alive(form);
        // The author closes the book from the main window.
        QApplication::setActiveWindow(ORVAAuthorForm::Loaded());
        ShellHooks::ResetBook();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!alive);
        // The form's own record of the open instance has to be cleared too, not just the object
        // destroyed.
        QVERIFY(!PageImportForm::Loaded());
    }

    void aBookThatCannotBeReadIsNamed() {
        PageImportForm* form = PageImportForm::ShowForm();
        const QString broken = m_books.filePath(QStringLiteral("broken.ovx"));
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a book\r\n");
        // Closing writes the buffered bytes out, so the reader finds the full content.
        file.close();
        WinAPI::ScriptedBoxes boxes;
        form->LoadOtherBook(broken);
        // The reader's own message, taken quietly, is the one the author sees.
        QVERIFY(!boxes.shown().isEmpty());
        QCOMPARE(boxes.shown().last().kind, WinAPI::BoxKind::Error);
        QVERIFY(boxes.shown().last().text.contains(QLatin1String("broken.ovx")));
        QCOMPARE(form->lstPages->count(), 0);
        QVERIFY(!form->cmdImport->isEnabled());
    }
};

// Supplies main with a QApplication, which the widgets need. The moc include below is required
// because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestPageDialogs)
#include "tst_pagedialogs.moc"
