// The main window as an author uses it, through its menus and the welcome dialog's buttons:
// opening, the recent books, closing, the views and the tree, saving under another name, the
// display modes, and the panels the book model reports to.
#include "book/BookManager.h"
#include "book/BookManagerOps.h"
#include "book/BookManagerOutline.h"
#include "book/ScoringModule.h"
#include "foundation/FileNameModule.h"
#include "foundation/PrefsModule.h"
#include "foundation/WinAPI.h"
#include "shell/A_GlobalVars.h"
#include "shell/A_Utils.h"
#include "shell/BookInfoForm.h"
#include "shell/HelpBrowserForm.h"
#include "shell/ORVAAuthorForm.h"
#include "shell/UC_HelpContextButton.h"
#include "shell/WhatToDoForm.h"
#include "uitext/LanguageOA.h"

#include "InstalledProgram.h"
#include "ModalDialogs.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QtTest>

using TestSupport::FlushDeletes;
using WinAPI::BoxAnswer;
using WinAPI::BoxKind;

namespace {

// Opens the menu (which sets what its items allow) and chooses the item.
void choose(QMenu* menu, QAction* item) {
    emit menu->aboutToShow();
    QVERIFY2(item->isEnabled(), qPrintable(item->objectName()));
    item->trigger();
    emit menu->aboutToHide();
}

QString storedText(const BookRecord& book, const QString& page) {
    const int row = BookManager::FindPage(book, page);
    return row ? BookManager::ParsePage(page, book.Page(row).Text).Text : QString();
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestSupport::InstalledProgram> m_installed;
    std::unique_ptr<WinAPI::ScriptedBoxes> m_boxes;
    std::unique_ptr<A_Utils::ScriptedFileDialogs> m_dialogs;
    QString m_book;  // the sample book, "Sample & Test"
    QString m_other; // another copy of it

    ORVAAuthorForm* main() const { return ORVAAuthorForm::Loaded(); }

    // The program started without a book: the welcome dialog is up.
    void start(const QStringList& arguments = {}) {
        QVERIFY(m_installed->Start(arguments));
        QVERIFY(main() && main()->isVisible());
    }

    // The program started with the book open, the welcome dialog never shown.
    void startWithBook() {
        start({m_book});
        QVERIFY(gBook.Loaded);
        QVERIFY(!WhatToDoForm::Loaded());
    }

    void checkPanesFillTheWindow() {
        const QWidget* area = main()->EditArea();
        const QWidget* central = area->parentWidget();
        QCOMPARE(area->geometry().right(), central->width() - 1);
        QCOMPARE(area->height(), central->height());
    }

private slots:
    void initTestCase() { PrefsModule::SetKeyringEnabled(false); }

    void init() {
        ShellHooks::ResetAll();
        TypeDefsModule::ClearBookRecord(gBook);
        A_Utils::ResetNavigationState();
        DisplayMode = 3;
        m_installed = std::make_unique<TestSupport::InstalledProgram>();
        m_book = m_installed->CopySampleBook(QStringLiteral("sample.ovx"));
        m_other = m_installed->CopySampleBook(QStringLiteral("other.ovx"));
        QVERIFY(m_installed->WritePrefs(m_installed->Book(QStringLiteral("gone.ovx")), m_other));
        WinAPI::WriteIni(m_installed->Ini(), QStringLiteral("Prefs"), QStringLiteral("BookToOpen"),
                         QStringLiteral("False"));
        m_boxes = std::make_unique<WinAPI::ScriptedBoxes>();
        m_dialogs = std::make_unique<A_Utils::ScriptedFileDialogs>();
    }

    void cleanup() {
        m_dialogs.reset();
        m_boxes.reset();
        TestSupport::InstalledProgram::End();
        m_installed.reset();
    }

    // ------------------------------------------------------------------------ opening

    void opensTheChosenBook_data() {
        QTest::addColumn<bool>("fromWelcome");
        QTest::newRow("File > Open") << false;
        QTest::newRow("welcome dialog, open an existing book") << true;
    }

    void opensTheChosenBook() {
        QFETCH(bool, fromWelcome);
        start();
        // The file system tells the letter cases apart; a lower-case book is still a book.
        const QString chosen = m_installed->CopySampleBook(QStringLiteral("lower case.ovx"));
        m_dialogs->queue(chosen);
        if (fromWelcome)
            QTest::mouseClick(WhatToDoForm::Loaded()->cmdOpen, Qt::LeftButton);
        else
            choose(main()->mnuFile, main()->mnuFileOpen);
        FlushDeletes();

        QCOMPARE(m_dialogs->shown().size(), 1);
        const A_Utils::FileDialogRequest& dialog = m_dialogs->shown().first();
        QCOMPARE(dialog.kind, A_Utils::FileDialogKind::Open);
        QCOMPARE(dialog.title, LanguageOA::Text(TextKey::BookOpen));
        QCOMPARE(dialog.folder, m_installed->Program()); // no book open yet
        QCOMPARE(dialog.fileName, QString());
        QCOMPARE(dialog.nameFilters.value(0), QStringLiteral("ORVA Author books (*.OVX *.ovx)"));
        QCOMPARE(dialog.nameFilters.value(4), QStringLiteral("All files (*)"));

        QVERIFY(gBook.Loaded);
        QCOMPARE(gBook.Path, chosen);
        QVERIFY(StudentMode);
        QCOMPARE(gCurrentPageName, QStringLiteral("Contents"));
        QVERIFY(main()->windowTitle().contains(QLatin1String("Sample & Test")));
        QCOMPARE(WhatToDoForm::Loaded() != nullptr, !fromWelcome);
        QVERIFY(m_boxes->shown().isEmpty());

        // The next dialog starts in the open book's folder; Cancel changes nothing.
        choose(main()->mnuFile, main()->mnuFileOpen);
        QCOMPARE(m_dialogs->shown().at(1).folder, m_installed->Books());
        QCOMPARE(gBook.Path, chosen);
    }

    void aCancelledOpenLeavesTheWaysOn() {
        start();
        QTest::mouseClick(WhatToDoForm::Loaded()->cmdOpen, Qt::LeftButton);
        FlushDeletes();
        QCOMPARE(m_dialogs->shown().size(), 1);
        QVERIFY(!gBook.Loaded);
        QVERIFY(m_boxes->shown().isEmpty());
        // Creating a book is one menu away; the new book starts in its information.
        choose(main()->mnuFile, main()->mnuFileWhatToDo);
        QVERIFY(WhatToDoForm::Loaded() && WhatToDoForm::Loaded()->isVisible());
        TestSupport::WhenModalShows<BookInfoForm>(
            [](BookInfoForm* form) { QTest::mouseClick(form->cmdOK, Qt::LeftButton); });
        QTest::mouseClick(WhatToDoForm::Loaded()->cmdCreate, Qt::LeftButton);
        QVERIFY(gBook.Loaded);
        QCOMPARE(gBook.Info.Title, LanguageOA::Text(TextKey::BookDefTitle));
        QCOMPARE(gCurrentPageName, QStringLiteral("Contents"));
    }

    void recentBooksOpenFromTheFileMenu_data() {
        QTest::addColumn<bool>("resume");
        QTest::newRow("at the start page") << false;
        QTest::newRow("where the author left it") << true;
    }

    void recentBooksOpenFromTheFileMenu() {
        QFETCH(bool, resume);
        startWithBook();
        A_Utils::GotoPage(QStringLiteral("Quiz"), false);
        gPrefs.ResumePage = resume;
        // The open book first, then the one before it; a title's "&" is shown as it is.
        QVector<QAction*>& recent = main()->mnuFileMRU;
        QCOMPARE(recent.size(), 3);
        QCOMPARE(recent[1]->text(), QStringLiteral("Sample && Test (") + m_book + ')');
        QVERIFY(recent[1]->isChecked());
        QCOMPARE(recent[2]->text(), QStringLiteral("Older Book (") + m_other + ')');
        QVERIFY(!recent[2]->isChecked());

        choose(main()->mnuFile, recent[2]);
        QCOMPARE(gBook.Path, m_other);
        QCOMPARE(gCurrentPageName, QStringLiteral("Contents"));
        // The book left is now second, remembered at its page.
        QCOMPARE(main()->mnuFileMRU[2]->text(), QStringLiteral("Sample && Test (") + m_book + ')');
        choose(main()->mnuFile, main()->mnuFileMRU[2]);
        QCOMPARE(gBook.Path, m_book);
        QCOMPARE(gCurrentPageName, resume ? QStringLiteral("Quiz") : QStringLiteral("Contents"));
        QVERIFY(m_boxes->shown().isEmpty());
    }

    // ------------------------------------------------------------------------ closing

    void closingTheBookOffersTheWelcomeDialog() {
        startWithBook();
        choose(main()->mnuFile, main()->mnuFileClose);
        QVERIFY(!gBook.Loaded);
        QVERIFY(WhatToDoForm::Loaded() && WhatToDoForm::Loaded()->isVisible());
        QCOMPARE(A_GlobalVars::ScorePanel()->text(), LanguageOA::Text(TextKey::ScoreInactive));
        // Without a book there is nothing to close or save.
        emit main()->mnuFile->aboutToShow();
        QVERIFY(!main()->mnuFileClose->isEnabled());
        QVERIFY(!main()->mnuFileSave->isEnabled());
        main()->mnuFileSave->trigger(); // a shortcut with the menu closed
        QVERIFY(m_dialogs->shown().isEmpty());
    }

    void keepingTheBookAtTheSaveQuestionKeepsItOpen() {
        startWithBook();
        gBook.Dirty = true;
        m_boxes->queue(BoxAnswer::Cancel);
        choose(main()->mnuFile, main()->mnuFileClose);
        QCOMPARE(m_boxes->shown().size(), 1);
        QCOMPARE(m_boxes->shown().first().kind, BoxKind::YesNoCancel);
        QVERIFY(gBook.Loaded);
        QVERIFY(!WhatToDoForm::Loaded());
    }

    // ------------------------------------------------------------------ views and tree

    void theTreeLaysThePanesOutAtOnce() {
        gPrefs.TreeFraction = 0.25f;
        startWithBook();
        main()->resize(800, 600);
        FlushDeletes();
        QWidget* navigator = main()->Navigator;
        QWidget* splitter = main()->Splitter[0];
        QWidget* area = main()->EditArea();
        QCOMPARE(area->x(), 0);
        checkPanesFillTheWindow();

        // F3: authoring shows the tree at the stored share of the width.
        choose(main()->mnuView, main()->mnuViewMode);
        QVERIFY(!StudentMode);
        QVERIFY(main()->mnuViewTree->isChecked());
        QVERIFY(navigator->isVisible() && splitter->isVisible());
        const int wanted = WinAPI::TwipsToPixels(
            static_cast<int>(std::lrint(WinAPI::PixelsToTwips(main()->width()) * 0.25)));
        QCOMPARE(navigator->geometry(), QRect(0, 0, wanted, area->height()));
        QCOMPARE(splitter->x(), navigator->width());
        QCOMPARE(area->x(), splitter->x() + splitter->width());
        checkPanesFillTheWindow();

        // View > Tree: the editing area takes the whole width, without a resize.
        choose(main()->mnuView, main()->mnuViewTree);
        QVERIFY(!navigator->isVisible() && !splitter->isVisible());
        QVERIFY(!main()->mnuViewTree->isChecked());
        QCOMPARE(area->x(), 0);
        checkPanesFillTheWindow();
        choose(main()->mnuView, main()->mnuViewTree);
        QCOMPARE(navigator->width(), wanted);
        QCOMPARE(area->x(), splitter->x() + splitter->width());

        // Back to the student view: no tree.
        choose(main()->mnuView, main()->mnuViewMode);
        QVERIFY(StudentMode);
        QVERIFY(!navigator->isVisible());
        QCOMPARE(area->x(), 0);
    }

    void theOriginalDisplayModeShowsTheNavigationToolbar() {
        startWithBook();
        QVERIFY(!main()->NavToolBar->isVisible());
        QAction* next = main()->ToolbarButton(QStringLiteral("NextButton"));
        A_Utils::GotoPage(QStringLiteral("Intro"), false);
        QVERIFY(!next->isEnabled());

        choose(main()->mnuView, main()->mnuFlashMode[0]);
        QCOMPARE(DisplayMode, 0);
        QCOMPARE(m_boxes->shown().size(), 1);
        QCOMPARE(m_boxes->shown().first().kind, BoxKind::Info);
        // At once: the toolbar and its buttons follow the mode.
        QVERIFY(main()->NavToolBar->isVisible());
        QVERIFY(next->isEnabled());
        next->trigger();
        QCOMPARE(gCurrentPageName, QStringLiteral("Quiz"));
        main()->ToolbarButton(QStringLiteral("PriorButton"))->trigger();
        QCOMPARE(gCurrentPageName, QStringLiteral("Intro"));
        emit main()->mnuView->aboutToShow();
        QVERIFY(main()->mnuFlashMode[0]->isChecked());
        QVERIFY(!main()->mnuFlashMode[3]->isChecked());

        choose(main()->mnuView, main()->mnuFlashMode[3]);
        QVERIFY(!main()->NavToolBar->isVisible());
        QVERIFY(!next->isEnabled());
    }

    // ------------------------------------------------------------------------- saving

    // A Save As that is not written leaves the book with its own file, and the next Save
    // writes that file.
    void aFailedSaveAsKeepsTheBooksFile() {
        startWithBook();
        choose(main()->mnuView, main()->mnuViewMode); // authoring
        A_Utils::GotoPage(QStringLiteral("Intro"), false);
        gCurrentPage.Text = QStringLiteral("Words to keep");
        A_Utils::StoreCurrentPage();
        QVERIFY(gBook.Dirty);
        // A folder that is not there cannot take the file, whoever runs the test.
        m_dialogs->queue(m_installed->Book(QStringLiteral("not here/copy.ovx")));
        m_boxes->queue(BoxAnswer::Cancel); // the failed write's Retry or Cancel

        choose(main()->mnuFile, main()->mnuFileSaveAs);

        QCOMPARE(m_boxes->shown().size(), 1);
        QCOMPARE(m_boxes->shown().first().kind, BoxKind::RetryCancel);
        QCOMPARE(gBook.Path, m_book);
        QVERIFY(gBook.Dirty);
        choose(main()->mnuFile, main()->mnuFileSave);
        QCOMPARE(m_dialogs->shown().size(), 1);
        QVERIFY(!gBook.Dirty);
        BookRecord saved;
        QVERIFY(BookManager::OpenBook(m_book, saved, true, BookManager::OpenMode::Quiet));
        QCOMPARE(storedText(saved, QStringLiteral("Intro")), QStringLiteral("Words to keep"));
    }

    void saveAsProposesTheBooksOwnFile() {
        startWithBook();
        choose(main()->mnuView, main()->mnuViewMode);
        const QString copy = m_installed->Book(QStringLiteral("renamed"));
        m_dialogs->queue(copy);
        choose(main()->mnuFile, main()->mnuFileSaveAs);
        const A_Utils::FileDialogRequest& dialog = m_dialogs->shown().first();
        QCOMPARE(dialog.kind, A_Utils::FileDialogKind::Save);
        QCOMPARE(dialog.folder, m_installed->Books());
        QCOMPARE(dialog.fileName, QStringLiteral("sample.ovx"));
        QCOMPARE(gBook.Path, copy + QStringLiteral(".OVX"));
        QVERIFY(QFileInfo::exists(gBook.Path));
        // The recent book no longer carries the check mark of the open book.
        emit main()->mnuFile->aboutToShow();
        QCOMPARE(main()->mnuFileMRU[1]->text(), QStringLiteral("Sample && Test (") + m_book + ')');
        QVERIFY(!main()->mnuFileMRU[1]->isChecked());
    }

    // -------------------------------------------------------------- the welcome dialog

    void theWelcomeDialogIsCentredAndItsHelpButtonsOpenHelp() {
        start();
        WhatToDoForm* welcome = WhatToDoForm::Loaded();
        QVERIFY(welcome);
        // Centred at the size its layout gave it, not at the size a window starts with (the
        // frame, a few pixels, is known only once the window is shown).
        QVERIFY(qAbs(welcome->frameGeometry().center().x() -
                     main()->frameGeometry().center().x()) <= 3);

        QTest::mouseClick(welcome->HelpContextButton, Qt::LeftButton);
        QVERIFY(HelpBrowserForm::Loaded());
        QCOMPARE(QFileInfo(HelpBrowserForm::Loaded()->CurrentPage()).fileName(),
                 QStringLiteral("welcome.html"));
        QTest::mouseClick(welcome->cmdHelp, Qt::LeftButton);
        QCOMPARE(QFileInfo(HelpBrowserForm::Loaded()->CurrentPage()).fileName(),
                 QStringLiteral("introduction.html"));
        QVERIFY(welcome->isVisible());
    }

    // ------------------------------------------------ what the book model reports here

    void theBookModelReportsToThePanelsAndTheMapCountdown() {
        startWithBook();
        // The reset at start-up put the text of no score there; a graded page refreshes it.
        QCOMPARE(A_GlobalVars::ScorePanel()->text(), LanguageOA::Text(TextKey::ScoreInactive));
        ScoringModule::RefreshScore();
        QCOMPARE(A_GlobalVars::ScorePanel()->text(), ScoringModule::ScoreStatusText());
        QVERIFY(A_GlobalVars::ScorePanel()->text() != LanguageOA::Text(TextKey::ScoreInactive));
        BookManager::ScheduleMapperRefresh();
        QCOMPARE(gTimerUpdateMapper, 500);
        // Rebuilding the trees tells the author while it works and clears the text after.
        A_Utils::SetStatusText(QStringLiteral("Before"));
        BookManager::RebuildNavigatorTrees(true);
        QCOMPARE(A_GlobalVars::StatusPanel()->text(), QString());
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
