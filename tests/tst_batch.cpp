// The batch export as the author runs it from File > Book Batch Export...: books loaded in
// turn, granted or skipped, exported into their folders under the web directory and cleared;
// the reusable file list behind the window; and the main window keeping still while a task
// reports into its status log.
#include "book/BookManager.h"
#include "book/BookManagerOps.h"
#include "book/TypeDefsModule.h"
#include "export/BookManagerExportHTML.h"
#include "export/ExportBatchForm.h"
#include "export/ExportBatchModule.h"
#include "export/FileListControl.h"
#include "export/FileListForm.h"
#include "foundation/CStatusLog.h"
#include "foundation/OrvaError.h"
#include "foundation/PrefsModule.h"
#include "foundation/ProgressModule.h"
#include "foundation/StatusLogForm.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "map/UC_Mapper.h"
#include "shell/A_Utils.h"
#include "shell/InputStringForm.h"
#include "shell/ORVAAuthorForm.h"
#include "shell/PasswordAuthenticateForm.h"
#include "shell/WhatToDoForm.h"
#include "uitext/LanguageOA.h"

#include "ExportProgram.h"
#include "FileSizeLimit.h"
#include "InstalledProgram.h"
#include "ModalDialogs.h"
#include "StatusLogLines.h"

#include <QAction>
#include <QCheckBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include <sys/time.h>
#include <utime.h>

using TestSupport::FlushDeletes;
using TestSupport::Press;
using TestSupport::WhenModalShows;
using WinAPI::BoxAnswer;
using WinAPI::BoxKind;

namespace {

// The files of a folder, relative to it, sorted.
QStringList filesUnder(const QString& folder) {
    // The iterator promises no order, so the list is sorted; otherwise comparing two listings of
    // the same folder could fail by chance. Hidden files are not listed.
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// A new QFileInfo for each call, since one that is kept may answer from its cache and miss a
// rewrite.
QDateTime modified(const QString& path) {
    return QFileInfo(path).lastModified();
}

// Sets the file's modification time that many hours back.
bool ageFile(const QString& path, double hours) {
    // Parts of an hour work too, down to whole seconds: 0.5 gives 1800 seconds, 13 gives 46800.
    const time_t when = time(nullptr) - time_t(hours * 3600);
    struct utimbuf times {
        when, when
    };
    return utime(QFile::encodeName(path).constData(), &times) == 0;
}

// False as well when xmllint can't be started or takes longer than 30 seconds, so a machine
// without it fails the test instead of passing it unseen. --noout keeps the parsed document from
// being printed.
bool wellFormed(const QString& path) {
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    return lint.waitForFinished(30000) && lint.exitStatus() == QProcess::NormalExit &&
           lint.exitCode() == 0;
}

// The numbered error lines of the log (a reason may run on over further lines).
QStringList errors(const QStringList& redLines) {
    // Matches a line such as "  2. reason" with or without the leading blanks. A further line of
    // the same reason has no number in front, so the size of the result is the number of errors.
    static const QRegularExpression numbered(QStringLiteral("^\\s*\\d+\\. "));
    QStringList found;
    for (const QString& line : redLines)
        if (numbered.match(line).hasMatch()) found << line;
    return found;
}

// Sends the enter event and then the drop, the order a real drag has, so a target that decides on
// entry sees both. sendEvent returns after delivery, which is why the data may live on the stack.
void dropFiles(QWidget* target, const QStringList& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

} // namespace

// The tests share the program's globals (gBook, gPrefs, gBatchRunning), so init() starts a new
// installed program with its own folders for each test and cleanup() ends it. Message boxes are
// answered from a script, and modal windows by handlers that must be set up before the press that
// opens them, because that press returns only after the window has closed.
class TestBatch : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestSupport::InstalledProgram> m_installed;
    // Holds the queued answers and the record of boxes shown. Where a test counts afresh it resets
    // this pointer before making the new object: a plain assignment would build the new one while
    // the old one still lives.
    std::unique_ptr<WinAPI::ScriptedBoxes> m_boxes;

    // Looked up at each call and null when no main window is loaded, so a test can ask after Exit
    // whether the window is still there without holding an old pointer.
    ORVAAuthorForm* main() const { return ORVAAuthorForm::Loaded(); }
    QString web() const { return m_installed->Root() + QStringLiteral("/web"); }

    // The fixture's sample book saved under name with the author password given.
    QString book(const QString& name, const QString& password = QString()) {
        // An empty result means the fixture didn't load or the copy wasn't written. The path is
        // changed between loading and writing, so the fixture itself is never written over.
        const QString path = m_installed->Book(name);
        BookRecord record;
        record.Path = QStringLiteral(ORVA_FIXTURES "/books/sample.ovx");
        BookManagerFormat2::LoadBook(record, true);
        if (!record.Loaded) return QString();
        record.Info.Password = password;
        record.Path = path;
        return BookManagerFormat2::WriteBook(record) ? path : QString();
    }

    // The four books of a run: one without a password, one whose password the preferences
    // remember in other letters, one whose password the author gets wrong, and one that is
    // no book at all.
    QStringList fourBooks() {
        // The order here is not the order of the names: corrupt.ovx comes last in the list but
        // first by name, which shows in the log of the window's run.
        QStringList books{book(QStringLiteral("open.ovx")),
                          book(QStringLiteral("remembered.ovx"), QStringLiteral("Kestrel")),
                          book(QStringLiteral("wrong.ovx"), QStringLiteral("Owl"))};
        const QString corrupt = m_installed->Book(QStringLiteral("corrupt.ovx"));
        QFile file(corrupt);
        if (file.open(QIODevice::WriteOnly)) file.write("this is no book\r\n");
        books << corrupt;
        // Differs from the book's "Kestrel" in letter case alone, so the book is granted without a
        // question only if case is ignored.
        gPrefs.Password = QStringLiteral("kESTREL");
        return books;
    }

    // The batch window opened through File > Book Batch Export...
    ExportBatchForm* openBatchWindow() {
        // The signal a real opening of the menu sends comes first, so the item's state is current
        // when it is read. Triggering a disabled action does nothing, hence the null result, which
        // callers have to check.
        emit main()->mnuFile->aboutToShow();
        if (!main()->mnuFileExportBatch->isEnabled()) return nullptr;
        main()->mnuFileExportBatch->trigger();
        return ExportBatchForm::Loaded();
    }

    // Answers the password window with a wrong password once it shows.
    void answerWrongPassword(int* asked) {
        // Must be called before the run starts, since the run waits inside the password window.
        // The counter is written through the pointer at that time, so it has to outlive the run.
        WhenModalShows<PasswordAuthenticateForm>([asked](PasswordAuthenticateForm* form) {
            ++*asked;
            QTest::keyClicks(form->txtPassword, QStringLiteral("hawk"));
            Press(form->cmdOK);
        });
    }

    // A batch run of the books straight into the web directory, as the window runs it.
    std::shared_ptr<CStatusLog> run(const QStringList& books,
                                    const ExportBatchModule::BatchOutputs& outputs = {}) {
        // Runs without the batch window and returns when the export is over, so the caller can
        // look at the files at once. The log is handed back for its coloured lines: red for
        // errors, purple for files saved, black for the rest that the tests read.
        auto log = CStatusLog::Create();
        log->Start(true, true);
        UC_Mapper mapper;
        ExportBatchModule::BatchExport(*log, books.join(QLatin1Char('|')), QStringLiteral("*"), 1,
                                       web(), QStringLiteral("index.html"), outputs, mapper,
                                       QStringLiteral("LessonText.html"),
                                       QStringLiteral("mapper.html"));
        return log;
    }

    int boxesOf(BoxKind kind) const {
        int n = 0;
        for (const WinAPI::BoxRequest& box : m_boxes->shown())
            if (box.kind == kind) ++n;
        return n;
    }

    // In the order shown, since m_boxes was last made. Tests compare the whole list where they
    // can, so a box nobody expected fails them as surely as a missing one.
    QStringList boxTexts() const {
        QStringList texts;
        for (const WinAPI::BoxRequest& box : m_boxes->shown())
            texts << box.text;
        return texts;
    }

private slots:
    // Runs once before the first init(), so the setting holds before any test starts the program.
    void initTestCase() { PrefsModule::SetKeyringEnabled(false); }

    void init() {
        // The order matters: old state is cleared before the new program folder is made, and the
        // scripted boxes exist before Start(), so a box shown while starting finds its answer and
        // doesn't wait for a person.
        TestSupport::InstalledProgram::ResetState();
        m_installed = std::make_unique<TestSupport::InstalledProgram>();
        m_boxes = std::make_unique<WinAPI::ScriptedBoxes>();
        QVERIFY(m_installed->Start());
        // A failed check here keeps the test from running, so each test can rely on a main window
        // and on no book being loaded.
        QVERIFY(main() && !gBook.Loaded);
        gPrefs.Password.clear();
        gPrefs.HTMLDefaultPage = QStringLiteral("index.html");
    }

    // Runs after failed tests too. A failed check leaves its test at once, perhaps with a log
    // still running, and a task left running would make the next test's menus refuse. Logs not yet
    // done are therefore finished first.
    void cleanup() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* log = qobject_cast<StatusLogForm*>(w))
                if (log->StatusLogger && !log->StatusLogger->Done)
                    log->StatusLogger->Finished(false);
        m_boxes.reset();
        TestSupport::InstalledProgram::End();
        m_installed.reset();
        gPrefs.Password.clear();
    }

    // ------------------------------------------------------------------ the run

    void batchWindowExportsTheGrantedBooksAndSkipsTheOthers() {
        const QStringList books = fourBooks();
        // book() answers an empty path when it fails, so one look for an empty entry covers the
        // three real books.
        QVERIFY(!books.contains(QString()));
        ExportBatchForm* form = openBatchWindow();
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("Lesson Batch Exporter"));
        QCOMPARE(form->cmdBuild->text(), QStringLiteral("OVX >> Web"));
        for (QCheckBox* box : {form->cbHTML, form->cbFLASH, form->cbREPORT, form->cbMAPPER})
            QVERIFY(box->isChecked());
        QVERIFY(!form->Mapper->isVisible());

        // The books are dropped on the list and ticked there.
        WhenModalShows<FileListForm>([&](FileListForm* list) {
            // The events go to the viewport, the part of a list widget that receives drops in real
            // use.
            dropFiles(list->lstFiles->viewport(), books);
            for (int i = 0; i < list->lstFiles->count(); ++i)
                list->lstFiles->item(i)->setCheckState(Qt::Checked);
            Press(list->cmdOK);
        });
        Press(form->MyFiles->cmdFiles);
        QCOMPARE(form->MyFiles->fCount->text(), QStringLiteral("4"));
        QVERIFY(form->MyFiles->fFiles->toPlainText().contains(QLatin1String("remembered.ovx")));
        form->txtDEFAULTDESTPATH->setText(web());

        // While the password window waits, the run is under way: Exit is refused.
        int asked = 0;
        // The handler only notes what it sees. A QVERIFY inside the lambda would return from the
        // lambda alone, and the test would go on, so the notes are checked after the run.
        bool runningWhenAsked = false;
        bool exitRefused = false;
        WhenModalShows<PasswordAuthenticateForm>([&](PasswordAuthenticateForm* password) {
            ++asked;
            // The run is halfway here: it has stopped to ask for the password of wrong.ovx. Both
            // signs of a running task must be set at this moment, and both are checked to be
            // cleared at the end.
            runningWhenAsked = gBatchRunning && CStatusLog::TaskRunning();
            main()->mnuFileExit->trigger();
            exitRefused = main() && main()->isVisible() &&
                          boxTexts().contains(LanguageOA::Text(TextKey::TaskRunningRefused));
            // The book's password is "Owl", so this is refused and the book skipped. The window
            // has to be answered last, since closing it lets the run go on.
            QTest::keyClicks(password->txtPassword, QStringLiteral("hawk"));
            Press(password->cmdOK);
        });
        // Returns after the last book, so everything below looks at the finished run.
        Press(form->cmdBuild);

        QCOMPARE(asked, 1); // the remembered password needs no question
        QVERIFY(runningWhenAsked);
        QVERIFY(exitRefused);
        QVERIFY(boxTexts().contains(LanguageOA::Text(TextKey::PasswordBad)));
        QVERIFY(!gBatchRunning);
        QVERIFY(!gBook.Loaded);
        QCOMPARE(gBook.PageCount(), 0);
        QVERIFY(!CStatusLog::TaskRunning());

        QStringList folders = QDir(web()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        // A refused or unreadable book must not leave even an empty folder: there is none for
        // wrong or corrupt, just the two granted books and the shared files.
        QCOMPARE(folders, (QStringList{"open", "remembered", "share"}));
        for (const QString& name : {QStringLiteral("open"), QStringLiteral("remembered")}) {
            const QString folder = web() + QLatin1Char('/') + name + QLatin1Char('/');
            for (const char* file : {"index.html", "outline.htm", "contents.htm", "flash.html",
                                     "bookdata.xml", "bookinfo.xml"})
                QVERIFY2(QFileInfo::exists(folder + QLatin1String(file)),
                         qPrintable(folder + QLatin1String(file)));
            QVERIFY(wellFormed(folder + QStringLiteral("bookdata.xml")));
            QVERIFY(wellFormed(folder + QStringLiteral("bookinfo.xml")));
            QVERIFY(wellFormed(folder + QStringLiteral("report-mapper.xml")));
            QVERIFY(QFileInfo::exists(folder + QStringLiteral("mapper.html")));
            // The report names its map page, written in the same run, and its style sheet
            // and icons in the web directory's share folder.
            const QString report =
                Strings::ReadTextFile(folder + QStringLiteral("LessonText.html"));
            QVERIFY(report.contains(QLatin1String("href=\"mapper.html\"")));
            QVERIFY(report.contains(QLatin1String("../share/")));
        }
        // Shared files come once, into the web directory, since it had none.
        QVERIFY(QFileInfo::exists(web() + QStringLiteral("/share/version.htm")));
        QVERIFY(QFileInfo(web() + QStringLiteral("/share/F82")).isDir());

        StatusLogForm* logWindow = StatusLogForm::Instance();
        QVERIFY(logWindow && logWindow->isVisible());
        // corrupt.ovx is reported before wrong.ovx, though fourBooks() names them the other way
        // round: the errors come in the order of the names.
        const QStringList red = errors(linesIn(logWindow, CStatusLog::ColorRed));
        QCOMPARE(red.size(), 2);
        QVERIFY(red.at(0).contains(QLatin1String("corrupt.ovx")));
        QVERIFY(red.at(1).contains(QLatin1String("wrong.ovx")));
        KeepTestOutput(web(), QStringLiteral("batch"));
    }

    // A book the author opens while the batch window stays open, changed and not saved, is
    // the same book after a run from the window, and File > Close still asks to save it.
    void theAuthorsBookAndItsChangesSurviveARun() {
        ExportBatchForm* form = openBatchWindow();
        QVERIFY(form);
        const QString path = book(QStringLiteral("mine.ovx"));
        A_Utils::OpenBook(path, QStringLiteral("Contents"));
        QVERIFY(gBook.Loaded);
        const int pages = gBook.PageCount();
        // Changed in memory only. If the run reloaded the book from disk, the old title would come
        // back, so the title tells a kept book from a reopened one, which path and page count
        // could not.
        gBook.Info.Title = QStringLiteral("Changed, not saved");
        gBook.Dirty = true;
        const QStringList books{book(QStringLiteral("other.ovx"))};
        WhenModalShows<FileListForm>([&](FileListForm* list) {
            dropFiles(list->lstFiles->viewport(), books);
            list->lstFiles->item(0)->setCheckState(Qt::Checked);
            Press(list->cmdOK);
        });
        Press(form->MyFiles->cmdFiles);
        form->txtDEFAULTDESTPATH->setText(web());
        Press(form->cmdBuild);
        QVERIFY(QFileInfo::exists(web() + QStringLiteral("/other/index.html")));

        QVERIFY(gBook.Loaded);
        QCOMPARE(gBook.Path, path);
        QCOMPARE(gBook.PageCount(), pages);
        QCOMPARE(gBook.Info.Title, QStringLiteral("Changed, not saved"));
        QVERIFY(gBook.Dirty);
        // The exported book has a record apart from gBook, and after the run that record names no
        // book.
        QCOMPARE(gExport.BookPath, QString());

        // Cancel at the save question keeps the book open.
        StatusLogForm::Instance()->StatusLogger->Finished(true);
        m_boxes.reset();
        m_boxes = std::make_unique<WinAPI::ScriptedBoxes>();
        // Queued before Close is triggered, because the question is answered from the queue while
        // the trigger call is still running.
        m_boxes->queue(BoxAnswer::Cancel);
        emit main()->mnuFile->aboutToShow();
        main()->mnuFileClose->trigger();
        QCOMPARE(boxTexts(), QStringList{LanguageOA::Text(TextKey::BookSave)});
        QCOMPARE(gBook.Path, path);
        QVERIFY(gBook.Dirty);
    }

    // The batch has a web directory of its own, apart from the HTML wizard's. A lesson folder
    // there whose start page another export wrote (here the author's own page) is replaced
    // only when the author says so: No leaves it as it was and runs nothing.
    void anotherLessonInTheWebDirectoryIsReplacedOnlyOnYes() {
        QCOMPARE(gPrefs.BatchDirectory,
                 QDir::homePath() + QStringLiteral("/webshare/batchlessons"));
        QVERIFY(gPrefs.BatchDirectory != gPrefs.HTMLDirectory);
        const QString path = book(QStringLiteral("open.ovx"));
        ExportBatchForm* form = openBatchWindow();
        QVERIFY(form);
        QCOMPARE(form->txtDEFAULTDESTPATH->text(), gPrefs.BatchDirectory);
        WhenModalShows<FileListForm>([&](FileListForm* list) {
            dropFiles(list->lstFiles->viewport(), {path});
            list->lstFiles->item(0)->setCheckState(Qt::Checked);
            Press(list->cmdOK);
        });
        Press(form->MyFiles->cmdFiles);
        form->txtDEFAULTDESTPATH->setText(web());
        const QString start = web() + QStringLiteral("/open/index.html");
        QVERIFY(QDir().mkpath(web() + QStringLiteral("/open")));
        // Stands for a page no export wrote. Its one word "Mine" later shows whether the page is
        // still the author's.
        QVERIFY(Strings::WriteTextFile(start, QStringLiteral("<html><body>Mine</body></html>")));

        m_boxes->queue(WinAPI::BoxAnswer::No);
        Press(form->cmdBuild);
        QCOMPARE(boxTexts().size(), 1);
        // The box must name the start page with its full path in front of the question, so the
        // author sees which lesson is at stake.
        QVERIFY2(boxTexts().first().startsWith(start), qPrintable(boxTexts().first()));
        QVERIFY(boxTexts().first().endsWith(LanguageOA::Text(TextKey::FileAskOverwrite)));
        QCOMPARE(filesUnder(web()), QStringList{QStringLiteral("open/index.html")});
        // No log window at all: the question comes before the run begins, so No leaves neither
        // files nor a log.
        QVERIFY(!StatusLogForm::Instance());

        m_boxes->queue(WinAPI::BoxAnswer::Yes);
        Press(form->cmdBuild);
        // The boxes are not made anew between the presses, so the count goes on: one for No, one
        // for Yes. The third press below must leave it at 2.
        QCOMPARE(boxTexts().size(), 2);
        QVERIFY(QFileInfo::exists(web() + QStringLiteral("/open/outline.htm")));
        QVERIFY(!Strings::ReadTextFile(start).contains(QLatin1String("Mine")));
        // Its own lesson it replaces without a word.
        Press(form->cmdBuild);
        QCOMPARE(boxTexts().size(), 2);
    }

    // Without a web directory nothing runs: the books would land in the file system's root.
    void anEmptyWebDirectoryIsRefused() {
        ExportBatchForm* form = openBatchWindow();
        QVERIFY(form);
        // Two blanks, not an empty text: a name made of blanks alone has to be refused as well.
        form->txtDEFAULTDESTPATH->setText(QStringLiteral("  "));
        Press(form->cmdBuild);
        QCOMPARE(boxTexts(), QStringList{LanguageOA::Text(TextKey::FolderDest)});
        QVERIFY(!StatusLogForm::Instance());
        // The refusal must leave the button usable, so the author can fill in a folder and press
        // again.
        QVERIFY(form->cmdBuild->isEnabled());
    }

    void aFailingWriterIsLoggedAndTheRunGoesOn() {
        const QStringList books{book(QStringLiteral("first.ovx")),
                                book(QStringLiteral("second.ovx"))};
        const BookManager::BookOpsHooks saved = BookManager::CurrentBookOpsHooks();
        // A copy of the hooks in force with one replaced, so everything else in the program works
        // as before during the run.
        BookManager::BookOpsHooks failing = saved;
        bool flagDuringRun = false;
        int calls = 0;
        failing.CommitCurrentPage = [&] {
            flagDuringRun = gBatchRunning;
            // Throws for the first book only. The second call just counts, which lets the test see
            // whether the run reached the second book.
            if (++calls == 1) throw OrvaError(1, QStringLiteral("The page would not commit"));
        };
        BookManager::SetBookOpsHooks(failing);
        const auto log = run(books);
        // Restored before the first check. A failed check returns at once and would leave the
        // program with a hook that refers to local variables no longer there.
        BookManager::SetBookOpsHooks(saved);

        QVERIFY(flagDuringRun);
        QVERIFY(!gBatchRunning);
        QVERIFY(!gBook.Loaded);
        QVERIFY(log->Done);
        const QStringList red = errors(linesIn(*log, CStatusLog::ColorRed));
        QCOMPARE(red.size(), 1);
        QVERIFY(red.first().contains(QLatin1String("The page would not commit")));
        // The first book stopped at its HTML lesson; the second was written whole.
        QVERIFY(!QFileInfo::exists(web() + QStringLiteral("/first/flash.html")));
        QVERIFY(QFileInfo::exists(web() + QStringLiteral("/second/index.html")));
        QVERIFY(QFileInfo::exists(web() + QStringLiteral("/second/flash.html")));
    }

    void aSecondRunWritesNothing() {
        const QStringList books{book(QStringLiteral("open.ovx"))};
        run(books);
        const QString folder = web() + QStringLiteral("/open/");
        const QStringList files = filesUnder(folder);
        QVERIFY(files.contains(QStringLiteral("index.html")));
        QHash<QString, QDateTime> times;
        for (const QString& file : files)
            times.insert(file, modified(folder + file));
        // More than a full second, so even a file system that keeps times in whole seconds would
        // show a rewrite.
        QTest::qWait(1100); // a rewrite would show in the times
        const auto log = run(books);
        // Three proofs together: no file came or went, no time changed, and the log has no purple
        // line for a saved file. The times alone would miss a new file.
        QCOMPARE(filesUnder(folder), files);
        for (const QString& file : files)
            QVERIFY2(modified(folder + file) == times.value(file), qPrintable(file));
        QVERIFY(linesIn(*log, CStatusLog::ColorPurple).isEmpty());
        QVERIFY(linesIn(*log, CStatusLog::ColorRed).isEmpty());
        // Only the beginning of the line is compared; what follows the bracket is left open.
        const QString unchanged = QStringLiteral("Unchanged: the report for openLessonText.html (");
        bool logged = false;
        for (const QString& line : linesIn(*log, CStatusLog::ColorBlack))
            logged = logged || line.trimmed().startsWith(unchanged);
        QVERIFY(logged);
    }

    // The shared files are copied whole or not at all: a share folder the disk left half
    // filled would be taken as there by every later run, and its lessons would lack files.
    void refusedSharedFilesAreCopiedByTheNextRun() {
        const QStringList books{book(QStringLiteral("open.ovx"))};
        const QString share = web() + QStringLiteral("/share/");
        {
            // The limit ends with the block, so the second run has the whole disk again. This run
            // is expected to fail in part, and its log is not looked at.
            const FileSizeLimit limit(20000); // the logo and the lesson script are larger
            run(books);
        }
        QVERIFY(!QFileInfo::exists(share + QStringLiteral("LessonText.css")));
        run(books);
        for (const char* name : {"LessonText.css", "ORVALessonsLogo.gif", "orva-lesson.js",
                                 "version.htm", "F82/orva-player.js"})
            QVERIFY2(QFileInfo::exists(share + QLatin1String(name)), name);
    }

    // The report links the map page only when this run wrote it.
    void theReportLinksTheMapOnlyWhenThisRunWroteIt() {
        const QStringList books{book(QStringLiteral("open.ovx"))};
        const QString report = web() + QStringLiteral("/open/LessonText.html");
        ExportBatchModule::BatchOutputs reportOnly;
        // Leaves the report as the one output, since all four are on unless switched off.
        reportOnly.HTMLVersion = reportOnly.FlashVersion = reportOnly.LessonMapper = false;
        auto log = run(books, reportOnly);
        QVERIFY(!Strings::ReadTextFile(report).contains(QLatin1String("mapper.html")));
        QVERIFY(!QFileInfo::exists(web() + QStringLiteral("/open/mapper.html")));
        const QStringList saved = linesIn(*log, CStatusLog::ColorPurple);
        // The line must name the report with its full path. Any purple line may be the one, since
        // the shared files can be logged as saved too.
        QVERIFY(std::any_of(saved.begin(), saved.end(), [&](const QString& line) {
            return line.trimmed().startsWith(QStringLiteral("Saved: the report for open") + report +
                                             QStringLiteral("  ("));
        }));
        // The report's style sheet comes along although no lesson was asked for.
        QVERIFY(QFileInfo::exists(web() + QStringLiteral("/share/LessonText.css")));

        ExportBatchModule::BatchOutputs withMap = reportOnly;
        withMap.LessonMapper = true;
        // The book is the same as in the first run, yet the report has to be written again,
        // because its content depends on whether the map was made with it.
        run(books, withMap);
        QVERIFY(Strings::ReadTextFile(report).contains(QLatin1String("href=\"mapper.html\"")));
    }

    // A title beyond the report's code page is kept as references, and the report is then
    // seen as unchanged on the next run.
    void theReportKeepsCharactersBeyondItsCodePage() {
        const QString path = book(QStringLiteral("greek.ovx"));
        BookRecord record;
        record.Path = path;
        BookManagerFormat2::LoadBook(record, true);
        QVERIFY(record.Loaded);
        // Three characters for the three kinds of case: Ω is U+03A9, so 937; 漢 is U+6F22, so
        // 28450; the emoji lies beyond U+FFFF and takes two units in a QString.
        record.Info.Title = QStringLiteral("Ω 漢 😀 Été");
        QVERIFY(BookManagerFormat2::WriteBook(record));
        ExportBatchModule::BatchOutputs reportOnly;
        reportOnly.HTMLVersion = reportOnly.FlashVersion = reportOnly.LessonMapper = false;
        run({path}, reportOnly);
        const QString report = web() + QStringLiteral("/greek/LessonText.html");
        const QString text = Strings::ReadTextFile(report);
        // The emoji must become one reference, 128512, not one for each of its two halves. Été
        // fits the code page and stays as plain letters.
        QVERIFY2(text.contains(QStringLiteral("&#937; &#28450; &#128512; Été")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("<i>?")));
        const auto again = run({path}, reportOnly);
        // Nothing saved the second time: the new text has to be compared in the form the file
        // holds, with references, or the report would seem changed on every run.
        QVERIFY(linesIn(*again, CStatusLog::ColorPurple).isEmpty());
    }

    void withEveryOutputOffEachBookIsStillLoadedTestedAndCleared() {
        const QStringList books = fourBooks();
        ExportBatchModule::BatchOutputs none;
        none.HTMLVersion = none.FlashVersion = none.LessonReport = none.LessonMapper = false;
        int asked = 0;
        answerWrongPassword(&asked);
        const auto log = run(books, none);
        QCOMPARE(asked, 1);
        QVERIFY(!gBook.Loaded);
        // The granted books get their folders even though nothing is written into them, and no
        // share folder appears, since no output needs one.
        QCOMPARE(QDir(web()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 (QStringList{"open", "remembered"}));
        QVERIFY(filesUnder(web()).isEmpty());
        // Loading and the password test don't depend on the outputs, so corrupt.ovx and wrong.ovx
        // are reported just as in a full run.
        QCOMPARE(errors(linesIn(*log, CStatusLog::ColorRed)).size(), 2);
    }

    void stopBeforeTheNextBook() {
        const QStringList books{book(QStringLiteral("one.ovx")), book(QStringLiteral("two.ovx"))};
        const BookManager::BookOpsHooks saved = BookManager::CurrentBookOpsHooks();
        BookManager::BookOpsHooks stopping = saved;
        // The hook has to reach the log, but the log is made after the hook is set. The pointer is
        // null until then, and the hook does nothing so long.
        CStatusLog* running = nullptr;
        stopping.CommitCurrentPage = [&] {
            if (running) running->Abort = true;
        };
        BookManager::SetBookOpsHooks(stopping);
        // run() can't be used here: it makes the log itself and hands it back when the run is
        // over, too late to stop it.
        auto log = CStatusLog::Create();
        running = log.get();
        log->Start(true, true);
        UC_Mapper mapper;
        ExportBatchModule::BatchOutputs htmlOnly;
        htmlOnly.FlashVersion = htmlOnly.LessonReport = htmlOnly.LessonMapper = false;
        ExportBatchModule::BatchExport(
            *log, books.join(QLatin1Char('|')), QStringLiteral("*"), 1, web(), QString(), htmlOnly,
            mapper, QStringLiteral("LessonText.html"), QStringLiteral("mapper.html"));
        BookManager::SetBookOpsHooks(saved);
        // Stop was asked for while the first book was being exported. That book keeps its folder,
        // and the run looks at the flag before it makes anything for the second.
        QVERIFY(QFileInfo(web() + QStringLiteral("/one")).isDir());
        QVERIFY(!QFileInfo::exists(web() + QStringLiteral("/two")));
        QVERIFY(!gBook.Loaded);
    }

    // ------------------------------------------------------------------ the file list

    void fileList_data() {
        QTest::addColumn<QStringList>("files");    // name@hours-old; "name@-" is never made
        QTest::addColumn<QStringList>("steps");    // what the author does, in order
        QTest::addColumn<QStringList>("ticked");   // names ticked afterwards
        QTest::addColumn<QStringList>("unticked"); // names listed unticked afterwards
        QTest::addColumn<QString>("saved");        // selected-list file after unloading
        QTest::addColumn<QString>("savedOthers");  // unselected-list file after unloading

        // Adding ALPHA.OVX after Alpha.ovx leaves one entry, in the letters given last. The later
        // tick finds it under that name, and nothing stays in the unselected list.
        QTest::newRow("the same book twice in other letters")
            << QStringList{"Alpha.ovx@1"}
            << QStringList{"add:Alpha.ovx", "add:ALPHA.OVX", "tick:ALPHA.OVX", "ok"}
            << QStringList{"ALPHA.OVX"} << QStringList{} << "ALPHA.OVX"
            << "";
        // "ALP" acts as the beginning of a name: it takes Alpha.ovx and alpine.ovx in spite of
        // their small letters and leaves Beta.ovx.
        QTest::newRow("a pattern without a star, letter case aside")
            << QStringList{"Alpha.ovx@1", "alpine.ovx@1", "Beta.ovx@1"}
            << QStringList{"add:Alpha.ovx", "add:alpine.ovx", "add:Beta.ovx", "select:ALP", "ok"}
            << QStringList{"Alpha.ovx", "alpine.ovx"} << QStringList{"Beta.ovx"}
            << "Alpha.ovx|alpine.ovx"
            << "Beta.ovx";
        // All are ticked first; "*ta.ovx" then fits Beta.ovx but not Alpha.ovx, so just Beta.ovx
        // loses its tick.
        QTest::newRow("unselecting by pattern")
            << QStringList{"Alpha.ovx@1", "Beta.ovx@1"}
            << QStringList{"add:Alpha.ovx", "add:Beta.ovx", "select:*", "unselect:*ta.ovx", "ok"}
            << QStringList{"Alpha.ovx"} << QStringList{"Beta.ovx"} << "Alpha.ovx"
            << "Beta.ovx";
        // The age is given in days: 0.5 is 12 hours. fresh.ovx at 1 hour gets a tick, old.ovx at
        // 13 hours loses the one it had, and gone.ovx, which has no file and so no age, loses its
        // tick too.
        QTest::newRow("half a day")
            << QStringList{"fresh.ovx@1", "old.ovx@13", "gone.ovx@-"}
            << QStringList{"add:fresh.ovx",
                           "add:old.ovx",
                           "add:gone.ovx",
                           "tick:gone.ovx",
                           "tick:old.ovx",
                           "age:0.5",
                           "ok"}
            << QStringList{"fresh.ovx"} << QStringList{"gone.ovx", "old.ovx"} << "fresh.ovx"
            << "gone.ovx|old.ovx";
        // The tick on old.ovx is there to be lost: if "soon" were read as 0 days, it would go.
        QTest::newRow("an age that is no number changes no tick")
            << QStringList{"fresh.ovx@1", "old.ovx@13"}
            << QStringList{"add:fresh.ovx", "add:old.ovx", "tick:old.ovx", "age:soon", "ok"}
            << QStringList{"old.ovx"} << QStringList{"fresh.ovx"} << "old.ovx"
            << "fresh.ovx";
        // Remove takes out the ticked Alpha.ovx at once. Cancel doesn't bring it back, and the
        // list saved at unloading holds Beta.ovx alone.
        QTest::newRow("cancel after remove still removes, saved at unload")
            << QStringList{"Alpha.ovx@1", "Beta.ovx@1"}
            << QStringList{"add:Alpha.ovx", "add:Beta.ovx", "tick:Alpha.ovx", "ok",
                           "remove",        "cancel"}
            << QStringList{} << QStringList{"Beta.ovx"} << QString() << "Beta.ovx";
        QTest::newRow("unselect all")
            << QStringList{"Alpha.ovx@1", "Beta.ovx@1"}
            << QStringList{"add:Alpha.ovx", "add:Beta.ovx", "select:*", "unselectall", "ok"}
            << QStringList{} << QStringList{"Alpha.ovx", "Beta.ovx"} << QString()
            << "Alpha.ovx|Beta.ovx";
    }

    // Plays the steps of a row through the window's real buttons, then checks the result three
    // times: the ticks on screen, the two files written at unloading, and a second control that
    // reads them back.
    void fileList() {
        QFETCH(QStringList, files);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, ticked);
        QFETCH(QStringList, unticked);
        QFETCH(QString, saved);
        QFETCH(QString, savedOthers);
        const QString folder = m_installed->Books();
        auto pathOf = [&](const QString& name) { return folder + QLatin1Char('/') + name; };
        for (const QString& file : files) {
            // "old.ovx@13" splits into the name and 13 hours. With "-" the file is not made,
            // though its path can still be put on the list.
            const QString name = file.section(QLatin1Char('@'), 0, 0);
            const QString hours = file.section(QLatin1Char('@'), 1);
            if (hours == QLatin1String("-")) continue;
            QFile made(pathOf(name));
            QVERIFY(made.open(QIODevice::WriteOnly));
            made.close();
            // The time is set after the file is closed, so nothing done to the file later can move
            // it to the present.
            QVERIFY(ageFile(pathOf(name), hours.toDouble()));
        }

        // Made with new because its end is part of the test: deleting it further down is what
        // saves the lists.
        auto* control = new FileListControl;
        control->Init(QStringLiteral("TESTLIST"), QStringLiteral("*.OVX"));
        FileListForm* list = control->ListForm();
        list->show();
        A_Utils::ScriptedFileDialogs dialogs;
        // Finds an entry by its full path in exactly these letters, and gives null when the list
        // has none.
        auto item = [&](const QString& name) -> QListWidgetItem* {
            const auto found = list->lstFiles->findItems(pathOf(name), Qt::MatchExactly);
            return found.isEmpty() ? nullptr : found.first();
        };
        // Arranges the answer to the next input window and has to be called before the button that
        // opens it. The text is copied into the handler, which runs after this call has returned.
        auto answer = [](const QString& text) {
            WhenModalShows<InputStringForm>([text](InputStringForm* form) {
                form->Text1->setText(text);
                Press(form->cmdOK);
            });
        };
        for (const QString& step : steps) {
            const QString verb = step.section(QLatin1Char(':'), 0, 0);
            const QString arg = step.section(QLatin1Char(':'), 1);
            if (verb == QLatin1String("add")) {
                dialogs.queue(pathOf(arg));
                Press(list->cmdAdd);
            } else if (verb == QLatin1String("tick")) {
                QListWidgetItem* entry = item(arg);
                QVERIFY2(entry, qPrintable(arg));
                list->lstFiles->setCurrentItem(entry);
                // Changes the tick over, as a click would, so a second "tick" on the same name
                // takes it away.
                entry->setCheckState(entry->checkState() == Qt::Checked ? Qt::Unchecked
                                                                        : Qt::Checked);
            } else if (verb == QLatin1String("select")) {
                answer(arg);
                Press(list->cmdSelect);
            } else if (verb == QLatin1String("unselect")) {
                answer(arg);
                Press(list->cmdUnselect);
            } else if (verb == QLatin1String("age")) {
                answer(arg);
                Press(list->cmdSelectAge);
            } else if (verb == QLatin1String("unselectall")) {
                Press(list->cmdUnselectAll);
            } else if (verb == QLatin1String("remove")) {
                QVERIFY(list->cmdRemove->isEnabled());
                // Removing asks first, so the Yes must be waiting before the button is pressed.
                m_boxes->queue(BoxAnswer::Yes);
                Press(list->cmdRemove);
            } else if (verb == QLatin1String("ok")) {
                Press(list->cmdOK);
                // OK closes the window but not the list, so it is shown again for the steps that
                // may follow.
                list->show();
            } else if (verb == QLatin1String("cancel")) {
                Press(list->cmdCancel);
            }
        }

        QStringList tickedNow;
        QStringList untickedNow;
        for (int i = 0; i < list->lstFiles->count(); ++i) {
            // Both lists keep the order on screen, so the comparisons below check the order of the
            // entries as well.
            const QListWidgetItem* entry = list->lstFiles->item(i);
            (entry->checkState() == Qt::Checked ? tickedNow : untickedNow)
                << QFileInfo(entry->text()).fileName();
        }
        QCOMPARE(tickedNow, ticked);
        QCOMPARE(untickedNow, unticked);
        QStringList expected;
        for (const QString& name : ticked)
            expected << pathOf(name);
        // The control hands out full paths joined with a bar, the form BatchExport takes. With
        // nothing ticked both sides are empty.
        QCOMPARE(control->SelectedFiles(), expected.join(QLatin1Char('|')));

        delete control; // unloads the list, which saves what changed
        auto paths = [&](const QString& names) {
            QStringList list;
            // Empty parts are skipped so that an empty column means no path; otherwise it would
            // give the folder itself as one entry.
            for (const QString& name : names.split(QLatin1Char('|'), Qt::SkipEmptyParts))
                list << pathOf(name);
            return list;
        };
        const QStringList savedPaths = paths(saved);
        for (const bool selected : {true, false}) {
            const QString file = FileListForm::ListFilePath(QStringLiteral("TESTLIST"), selected);
            QVERIFY(file.startsWith(m_installed->Ini()));
            // The saved file has one path to a line. A line end after the last path is allowed for
            // by trimming the text before comparing.
            QCOMPARE(Strings::TrimEnd(Strings::ReadTextFile(file)),
                     paths(selected ? saved : savedOthers).join(QStringLiteral("\r\n")));
        }

        // A new list reads back what was saved.
        FileListControl again;
        // The list's name is what ties the two controls together: the same name leads to the files
        // saved above.
        again.Init(QStringLiteral("TESTLIST"), QStringLiteral("*.OVX"));
        QCOMPARE(again.SelectedFiles(), savedPaths.join(QLatin1Char('|')));
        QCOMPARE(again.fCount->text(), QString::number(savedPaths.size()));
    }

    // ------------------------------------------------------------------ the task guard

    void theMainWindowKeepsStillWhileATaskRuns() {
        const QString path = book(QStringLiteral("open.ovx"));
        A_Utils::OpenBook(path, QStringLiteral("Contents"));
        QVERIFY(gBook.Loaded);
        auto log = CStatusLog::Create();
        // A started log is all that makes a task run here; no export is behind it. It lasts until
        // Finished() is called near the end.
        log->Start(true, true);
        const QString refused = LanguageOA::Text(TextKey::TaskRunningRefused);

        for (QAction* action :
             {main()->mnuFileClose, main()->mnuFileNew, main()->mnuFileOpen, main()->mnuFileExit}) {
            // New boxes for each action, so the list below must hold the refusal exactly once and
            // nothing left from the action before.
            m_boxes.reset();
            m_boxes = std::make_unique<WinAPI::ScriptedBoxes>();
            emit main()->mnuFile->aboutToShow();
            action->trigger();
            QVERIFY2(boxTexts() == QStringList{refused}, qPrintable(action->objectName()));
            QVERIFY(main() && main()->isVisible());
            // Refusing is not enough: Close or New must not have touched the book before the box
            // came up.
            QVERIFY(gBook.Loaded && gBook.Path == path);
        }
        m_boxes.reset();
        m_boxes = std::make_unique<WinAPI::ScriptedBoxes>();
        dropFiles(main(), {book(QStringLiteral("other.ovx"))});
        // Lets anything the drop has put off until later run before the checks, so a late opening
        // of the other book would still be seen.
        QCoreApplication::processEvents();
        QCOMPARE(boxTexts(), QStringList{refused});
        QVERIFY(gBook.Path == path);

        // The welcome window's ways to a book wait too.
        delete WhatToDoForm::Loaded();
        // Gives the welcome window a recent book to offer, so its third button has something to
        // open and its refusal means something.
        gPrefs.RecentFiles[0].Path = book(QStringLiteral("recent.ovx"));
        gPrefs.RecentFiles[0].Title = QStringLiteral("Recent");
        WhatToDoForm* welcome = WhatToDoForm::ShowDialog(main());
        for (QPushButton* button : {welcome->cmdCreate, welcome->cmdOpen, welcome->cmdOpenRecent}) {
            m_boxes.reset();
            m_boxes = std::make_unique<WinAPI::ScriptedBoxes>();
            button->click();
            // A click on a disabled button does nothing. The buttons have to stay enabled and
            // explain themselves with the box.
            QVERIFY(button->isEnabled());
            QCOMPARE(boxTexts(), QStringList{refused});
            QVERIFY(gBook.Path == path);
        }
        welcome->close();

        // Closing the log's window only offers to stop the task; No keeps both going.
        m_boxes.reset();
        m_boxes = std::make_unique<WinAPI::ScriptedBoxes>();
        // Queued before the close, because the question is answered inside close(). With No the
        // window must stay visible and the stop flag unset.
        m_boxes->queue(BoxAnswer::No);
        log->Form()->close();
        QCOMPARE(boxTexts(), QStringList{LanguageOA::Text(TextKey::TaskCancelPrompt)});
        QVERIFY(log->Form() && log->Form()->isVisible());
        QVERIFY(!log->Abort);

        // The same Close that was refused above now goes through, which shows that the refusal
        // hung on the running task and on nothing else.
        log->Finished(true);
        emit main()->mnuFile->aboutToShow();
        main()->mnuFileClose->trigger();
        QVERIFY(!gBook.Loaded);
    }
};

// The tests work on real widgets, so they need the full QApplication.
QTEST_MAIN(TestBatch)
#include "tst_batch.moc"
