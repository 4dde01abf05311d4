// The settings and the small windows: options, font, save reminder, score report and its
// printing, the about boxes and the scratch pad, alone and from the running program's
// menus.
#include "book/BookManager.h"
#include "book/BookManagerOps.h"
#include "book/TypeDefsModule.h"
#include "foundation/FileNameModule.h"
#include "foundation/FolderBrowserModule.h"
#include "foundation/PrefsModule.h"
#include "foundation/WinAPI.h"
#include "richtext/PrettyText.h"
#include "shell/A_GlobalVars.h"
#include "shell/A_Utils.h"
#include "shell/AboutForm.h"
#include "shell/AboutLessonForm.h"
#include "shell/FontForm.h"
#include "shell/InputStringForm.h"
#include "shell/MainModule.h"
#include "shell/ORVAAuthorForm.h"
#include "shell/OptionsForm.h"
#include "shell/SaveReminderForm.h"
#include "shell/ScoreForm.h"
#include "shell/ScratchPadForm.h"
#include "shell/ShellHooks.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"
#include "uitext/TranslateSelf.h"

#include "InstalledProgram.h"
#include "ModalDialogs.h"
#include "TestFiles.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QSpontaneKeyEvent>
#include <QStatusBar>
#include <QTimer>
#include <QtTest>

using TestSupport::Press;
using TestSupport::WhenModalShows;

namespace {

// Shortens the lookup of a program text in the language that init() sets, so the checks compare
// with the same table that fills the windows and not with copied wording.
QString text(TextKey key) {
    return LanguageOA::Text(key);
}

// Adds one question page to gBook. The grade and the answer are not arguments of the add call, so
// they are written afterwards into the page's row. The row is fetched by the page count, which
// works because pages count from 1 and the new page becomes the last one.
void addPage(const QString& name, const QString& scoring, const QString& grade,
             const QString& answer) {
    PageRecord page;
    page.Name = name;
    page.Type = QStringLiteral("Multiple Choice");
    BookManager::PageAddToBook(gBook, 0, name, page.Type, QString(), QString(), false, scoring,
                               BookManager::PageToText(page));
    PageEntry& row = gBook.Page(gBook.PageCount());
    row.AnswerGrade = grade;
    row.AnswerText = answer;
}

// The score fixture: a title and a student that need escaping, two concepts and three
// graded pages (one not in any concept), one page not answered.
void scoreBook() {
    // The scoring text is a list parted by semicolons. Birds gets Q<1> and Q3, both right, so 2/2;
    // Fish & Chips gets only Q2, wrong, so 0/1. Totals stands in each question, yet the expected
    // report gives it no row of its own. Changing a grade here means changing the numbers in
    // scoreReport_data().
    gBook.Info.Title = QStringLiteral("R<&D");
    gBook.Info.Version = QStringLiteral("1.0");
    addPage(QStringLiteral("Contents"), QString(), QString(), QString());
    addPage(QStringLiteral("Q<1>"), QStringLiteral("Totals;Birds"), QStringLiteral("RIGHT"),
            QStringLiteral("a <b>"));
    addPage(QStringLiteral("Q2"), QStringLiteral("Totals;Fish & Chips"), QStringLiteral("WRONG"),
            QString());
    addPage(QStringLiteral("Q3"), QStringLiteral("Totals;Birds"), QStringLiteral("RIGHT"),
            QStringLiteral("x & {2}"));
    addPage(QStringLiteral("Q4"), QStringLiteral("Totals"), QString(), QString());
}

// A fixed moment, so that the report can be compared as a whole string. The afternoon hour and the
// one-digit month, day and hour show the format: 14:07:09 must come out as 2:07:09 PM, and the
// date as 3/5/2024.
const QDateTime kReportTime(QDate(2024, 3, 5), QTime(14, 7, 9));

// Writes an output of the test where the build keeps them, when asked to.
void keepOutput(const QString& name, const QByteArray& bytes) {
    // With the variable unset or empty nothing is written, so an ordinary run leaves no files
    // behind.
    const QString folder = qEnvironmentVariable("ORVA_TEST_OUTPUT");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    TestFiles::writeBytes(folder + QLatin1Char('/') + name, bytes);
}

// Sends the close of the window's close box (a close the window system delivers).
void closeBox(QWidget* window) {
    // A plain close() call sends an event without the spontaneous mark. The scratch pad tells the
    // two apart: a marked close hides it, an unmarked one releases it, so its test needs both
    // ways.
    QCloseEvent event;
    QSpontaneKeyEvent::setSpontaneous(&event);
    // notify() keeps the mark that sendEvent() would clear.
    qApp->notify(window, &event);
}

} // namespace

// Runs each window against the real settings, language and book globals, which init() sets afresh
// before every test. A modal window blocks the call that opens it, so a test first hands
// WhenModalShows a callback, then opens the window; the callback works the controls and must press
// a button that ends the window. What the callback notes in local variables is checked after the
// opening call returns.
class TestSmallDialogs : public QObject {
    Q_OBJECT

    QTemporaryDir m_program;
    // Takes the message boxes while a test runs, so none waits for a user. It is made anew in
    // init() and dropped in cleanup(), which is why shown() counts the boxes of the current test
    // alone.
    std::unique_ptr<WinAPI::ScriptedBoxes> m_boxes;

    QString ini() const { return FileNameModule::PrefsIniPath(); }

private slots:
    void initTestCase() {
        // The temporary program folder gets a link to the data folder of the source tree, so the
        // program finds its data there without a copy being made.
        QVERIFY(QFile::link(QStringLiteral(ORVA_SOURCE_DIR "/OADATA"),
                            m_program.filePath(QStringLiteral("OADATA"))));
        // Switched off before the first PrefsLoad() in init(), because one test stores a password
        // and must not touch the keyring of whoever runs it.
        PrefsModule::SetKeyringEnabled(false);
    }

    // Puts back everything a test may have changed. The order matters: the program folder is set
    // before the settings path is used, and the old settings file is removed before PrefsLoad(),
    // so no test begins with what the one before it saved.
    void init() {
        FileNameModule::SetAppPath(m_program.path());
        QFile::remove(ini());
        PrefsModule::PrefsLoad();
        LanguageModule::InitLanguageModule();
        LanguageModule::SetLanguage(QStringLiteral("EnglishUS"));
        // Proves that the language table was really loaded. Many checks compare a window's text
        // with text(), and if both sides were empty they would agree without showing anything.
        QCOMPARE(LanguageOA::Text(TextKey::ButtonOK), QStringLiteral("OK"));
        // The reset comes first, since it would also take away the dialog hooks that the next line
        // installs. It also drops hooks that a test put in place itself, such as ShowAbout in
        // menusOpenTheWindows().
        ShellHooks::ResetAll();
        A_Utils::InstallDialogHooks();
        TypeDefsModule::ClearBookRecord(gBook);
        gBook.Loaded = true;
        gBook.EditAllowed = true;
        // The score window writes these two globals when its boxes are pressed, and the student's
        // name when it prints, so they need a known start for each test.
        gScoreIncludeScore = true;
        gScoreListQuestions = true;
        gStudentName.clear();
        m_boxes = std::make_unique<WinAPI::ScriptedBoxes>();
    }

    // Qt Test runs this even when a check failed and the test returned early, so the undoing
    // belongs here and not at the end of each test. The printer needs it most: ScoreForm was given
    // the address of a local variable that no longer exists once the test has returned.
    void cleanup() {
        m_boxes.reset();
        BookManager::SetClock({});
        ScoreForm::SetPrinter(nullptr);
        FolderBrowserModule::SetFolderResponder({});
        TestSupport::InstalledProgram::End();
    }

    // ------------------------------------------------------------------- options

    // The settings show what is stored (a switched-off reminder stays off), enable what
    // their boxes allow, and OK saves them, the remembered password never in the file.
    void optionsShowAndStoreTheSettings() {
        gPrefs.SaveReminder = false;
        gPrefs.SaveReminderTime = 20;
        gPrefs.BackupFolder = QStringLiteral("/tmp/backups");
        gPrefs.BackupFolderUnique = true;
        // Resuming a page depends on reopening the book. With this off and ResumePage on, the
        // resume box must be disabled although its setting is true, and pressing fAutoOpen below
        // enables it.
        gPrefs.AutoReopenBook = false;
        gPrefs.ResumePage = true;
        // Answers in place of the folder dialog. It returns a folder only when both the prompt and
        // the starting folder are right, so the one check on the text box after Browse covers
        // those two as well.
        FolderBrowserModule::SetFolderResponder([](const QString& title, const QString& start) {
            return title == text(TextKey::BookBackupFolderPrompt) && start == "/tmp/backups"
                       ? QStringLiteral("/srv/copies")
                       : QString();
        });
        WhenModalShows<OptionsForm>([](OptionsForm* form) {
            QVERIFY(!form->fSaveReminder->isChecked());
            QVERIFY(!form->fSaveReminderTime->isEnabled());
            QCOMPARE(form->fSaveReminderTime->value(), 20);
            QVERIFY(!form->fResumePage->isEnabled());
            QVERIFY(form->cbBackupFolderUnique->isEnabled());
            // The unique-folder box only makes sense with a folder, so emptying the path must
            // disable it at once. The path is then put back, because Browse has to start from it.
            form->txtBackupFolder->clear();
            QVERIFY(!form->cbBackupFolderUnique->isEnabled());
            form->txtBackupFolder->setText(QStringLiteral("/tmp/backups"));
            Press(form->cmdBrowse);
            QCOMPARE(form->txtBackupFolder->text(), QStringLiteral("/srv/copies"));
            Press(form->fAutoOpen);
            QVERIFY(form->fResumePage->isEnabled());
            form->Tabs->setCurrentIndex(1);
            // Pressed on and then off again, which shows the minutes box following it. The
            // reminder therefore ends as it began, switched off, and the value 5 is set while the
            // minutes box is disabled; it must be stored all the same.
            Press(form->fSaveReminder);
            QVERIFY(form->fSaveReminderTime->isEnabled());
            Press(form->fSaveReminder);
            form->fSaveReminderTime->setValue(5);
            QTest::keyClicks(form->txtCommonPassword, QStringLiteral("s3cret"));
            QCOMPARE(form->txtCommonPassword->echoMode(), QLineEdit::Password);
            Press(form->cmdOK);
        });
        OptionsForm::ShowModal();
        QVERIFY(!gPrefs.SaveReminder);
        QCOMPARE(gPrefs.SaveReminderTime, 5);
        QCOMPARE(gPrefs.BackupFolder, QStringLiteral("/srv/copies"));
        QVERIFY(gPrefs.AutoReopenBook);
        QCOMPARE(gPrefs.Password, QStringLiteral("s3cret"));
        // Reads the file itself and not gPrefs, so the checks show what was written. A missing key
        // comes back as "(none)", which equals none of the expected values and so fails.
        const auto pref = [this](const char* key) {
            return WinAPI::ReadIni(ini(), QStringLiteral("Prefs"), QLatin1String(key),
                                   QStringLiteral("(none)"));
        };
        QCOMPARE(pref("SaveReminder"), QStringLiteral("False"));
        QCOMPARE(pref("SaveReminderTime"), QStringLiteral("5"));
        // The password was just found in gPrefs, so it lives in memory for the run. Searching the
        // raw bytes finds it under whatever key it might have been written.
        QVERIFY(!TestFiles::readBytes(ini()).contains("s3cret"));
    }

    void cancelledOptionsChangeNothing() {
        gPrefs.SaveReminder = true;
        gPrefs.BackupFolder = QStringLiteral("/tmp/backups");
        // The settings are changed in memory only and not saved, so the file need not agree with
        // them. What counts is that its bytes are the same before and after the cancelled window.
        const QByteArray saved = TestFiles::readBytes(ini());
        WhenModalShows<OptionsForm>([](OptionsForm* form) {
            QVERIFY(form->fSaveReminder->isChecked());
            Press(form->fSaveReminder);
            form->txtBackupFolder->clear();
            Press(form->cmdCancel);
        });
        OptionsForm::ShowModal();
        QVERIFY(gPrefs.SaveReminder);
        QCOMPARE(gPrefs.BackupFolder, QStringLiteral("/tmp/backups"));
        QCOMPARE(TestFiles::readBytes(ini()), saved);
    }

    // ---------------------------------------------------------------------- font

    void fontDialogChoosesNameAndSize_data() {
        // Both rows make the same choices in the window and differ only in the button that ends
        // it, so any difference in gPrefs comes from that button.
        QTest::addColumn<bool>("ok");
        QTest::newRow("ok") << true;
        QTest::newRow("cancel") << false;
    }

    void fontDialogChoosesNameAndSize() {
        QFETCH(bool, ok);
        gPrefs.UserFontName = QStringLiteral("Liberation Sans");
        gPrefs.UserFontSize = 10;
        // Filled inside the callback and checked after the window has closed, so the test does not
        // use the form once ChooseFont() has returned.
        QStringList sizes;
        QString selected;
        int sampleSize = 0;
        QString sampleFont;
        WhenModalShows<FontForm>([&](FontForm* form) {
            for (int i = 0; i < form->cboFontSize->count(); ++i)
                sizes << form->cboFontSize->itemText(i);
            selected = form->SelectedFontName();
            // The size is chosen before the font name. The sample must then show both, so choosing
            // a name must not put the size back to 10.
            form->cboFontSize->setCurrentText(QStringLiteral("24"));
            const auto serif =
                form->lstFontName->findItems(QStringLiteral("Liberation Serif"), Qt::MatchExactly);
            QVERIFY(!serif.isEmpty());
            form->lstFontName->setCurrentItem(serif.first());
            sampleSize = form->PrettyText1->document()->defaultFont().pointSize();
            sampleFont = form->PrettyText1->document()->defaultFont().family();
            Press(ok ? form->cmdOK : form->cmdCancel);
        });
        // The two settings are handed over to be changed in place: OK returns true and leaves the
        // new name and size in them, Cancel returns false and leaves them as they were.
        QCOMPARE(FontForm::ChooseFont(gPrefs.UserFontName, gPrefs.UserFontSize), ok);
        QCOMPARE(sizes.first(), QStringLiteral("8"));
        QCOMPARE(sizes.last(), QStringLiteral("24"));
        // One entry for each point size from 8 to 24: 24 - 8 + 1 = 17.
        QCOMPARE(sizes.size(), 17);
        QCOMPARE(selected, QStringLiteral("Liberation Sans"));
        QCOMPARE(sampleSize, 24);
        QCOMPARE(sampleFont, QStringLiteral("Liberation Serif"));
        QCOMPARE(gPrefs.UserFontName,
                 ok ? QStringLiteral("Liberation Serif") : QStringLiteral("Liberation Sans"));
        QCOMPARE(gPrefs.UserFontSize, ok ? 24 : 10);
    }

    // ------------------------------------------------------------- save reminder

    // However the reminder closes, the next one is the set minutes away; Save Now saves.
    void saveReminderRestartsThePeriod_data() {
        // Holds the object name of the button to press, which findChild() looks up. The empty name
        // of the last row stands for the window's close box.
        QTest::addColumn<QString>("button");
        QTest::newRow("cancel") << "cmdCancel";
        QTest::newRow("save now") << "cmdSaveNow";
        QTest::newRow("close box") << "";
    }

    void saveReminderRestartsThePeriod() {
        QFETCH(QString, button);
        const QDateTime now(QDate(2024, 3, 1), QTime(11, 0));
        // With the clock standing still at 11:00 the new SaveTime can be compared exactly, without
        // allowing for the time the test takes.
        BookManager::SetClock([now] { return now; });
        QTemporaryDir books;
        gBook.Path = books.filePath(QStringLiteral("Reminded.ovx"));
        gBook.Dirty = true;
        // The last save was at 10:40, so the check for 11:00 below can pass only if closing the
        // window moved the time.
        gBook.SaveTime = now.addSecs(-20 * 60);
        addPage(QStringLiteral("Contents"), QString(), QString(), QString());
        WhenModalShows<SaveReminderForm>([&](SaveReminderForm* form) {
            QCOMPARE(form->lblPrompt->text(), text(TextKey::SaveReminderPrompt));
            if (button.isEmpty())
                closeBox(form);
            else
                Press(form->findChild<QPushButton*>(button));
        });
        ShellHooks::ShowSaveReminder();
        // SaveTime moves on in all three rows, although only Save Now writes a file. After Cancel
        // or the close box the book is still dirty, so a later SaveTime alone does not mean that
        // the book was saved.
        QCOMPARE(gBook.SaveTime, now);
        const bool saved = button == QStringLiteral("cmdSaveNow");
        QCOMPARE(QFile::exists(gBook.Path), saved);
        QCOMPARE(gBook.Dirty, !saved);
    }

    void saveReminderOpensTheSettings() {
        gPrefs.SaveReminder = true;
        WhenModalShows<SaveReminderForm>([](SaveReminderForm* form) {
            // The callback for the settings window must be in place before cmdChange is pressed,
            // since that press opens the window. The inner callback ends both windows: first the
            // settings with OK, then the reminder below them with Cancel.
            WhenModalShows<OptionsForm>([form](OptionsForm* options) {
                Press(options->fSaveReminder);
                Press(options->cmdOK);
                Press(form->cmdCancel);
            });
            Press(form->cmdChange);
        });
        SaveReminderForm::ShowModal();
        // The reminder was on, one press switched it off and OK kept that, so the change made by
        // way of the reminder reached the settings.
        QVERIFY(!gPrefs.SaveReminder);
    }

    // ---------------------------------------------------------------------- score

    void scoreReport_data() {
        QTest::addColumn<bool>("includeScore");
        QTest::addColumn<bool>("listQuestions");
        QTest::addColumn<QString>("report");
        // Title and student carry the characters to escape. The opening brace must become &#123;
        // while the closing brace stays as it is; the answer of Q3 shows the same rule in the
        // question table.
        const QString header = QStringLiteral(
            "<h2>R&lt;&amp;D</h2><p>Version: 1.0<br>Student: Jo &lt;Jr&gt; &#123;1}<br>Date: "
            "3/5/2024 2:07:09 PM</p>");
        // Two right out of three answered is 66.67 percent, and the report drops the fraction
        // instead of rounding to 67. Contents and Q4 have no grade and do not count as answered.
        const QString summary =
            QStringLiteral("<p>Right: 2<br>Wrong: 1<br>Answered: 3<br>Score: 66%</p>");
        const QString concepts = QStringLiteral(
            "<p><b>Score by concept</b></p><table border=1><tr><th>Concept</th><th>Score</th>"
            "</tr>\r\n<tr><td>Birds</td><td><b>2/2 (100%)</b></td></tr>\r\n<tr><td>Fish &amp; "
            "Chips</td><td><b>0/1 (0%)</b></td></tr>\r\n</table>");
        const QString icons = FileNameModule::IconFolder();
        // Only graded pages get a row, so Contents and Q4 are missing. Q2 has a grade but no
        // answer text and shows n/a. The icon's file name follows the folder directly, so the
        // folder must end with its separator; the one arg() call fills all three places.
        const QString questions =
            QStringLiteral("<p><b>Questions completed</b></p><table border=1><tr><th>Page</th>"
                           "<th>Your answer</th><th>Grade</th></tr>\r\n"
                           "<tr><td><small>Q&lt;1&gt;</small></td><td><small>a &lt;b&gt;</small>"
                           "</td><td><img border=0 src=\"%1right.gif\"></td></tr>\r\n"
                           "<tr><td><small>Q2</small></td><td><small>n/a</small></td><td>"
                           "<img border=0 src=\"%1wrong.gif\"></td></tr>\r\n"
                           "<tr><td><small>Q3</small></td><td><small>x &amp; &#123;2}</small>"
                           "</td><td><img border=0 src=\"%1right.gif\"></td></tr>\r\n</table>")
                .arg(icons);
        QTest::newRow("score and questions")
            << true << true << header + summary + concepts + questions;
        QTest::newRow("score only") << true << false << header + summary + concepts;
        // Without the score the question list goes too, even though this row asks for it; only the
        // number of answered questions is left.
        QTest::newRow("no score") << false << true
                                  << header + QStringLiteral("<p>Questions answered: 3</p><BR />");
    }

    void scoreReport() {
        QFETCH(bool, includeScore);
        QFETCH(bool, listQuestions);
        QFETCH(QString, report);
        scoreBook();
        const QString html = ScoreForm::ReportHTML(includeScore, listQuestions,
                                                   QStringLiteral("Jo <Jr> {1}"), kReportTime);
        QCOMPARE(html, report);
        // The two flags appear as 1 or 0 in the file name, for example score-1-0.html for the
        // score without questions, so the rows do not overwrite each other's output.
        keepOutput(QStringLiteral("score-%1-%2.html").arg(includeScore).arg(listQuestions),
                   html.toUtf8());
    }

    // No page answered: an empty percentage and a question table without rows; a book
    // without concepts shows no concept table.
    void scoreReportOfABookNotYetAnswered() {
        gBook.Info.Title = QStringLiteral("Quiet");
        addPage(QStringLiteral("Contents"), QString(), QString(), QString());
        // The question has Totals as its only scoring entry, which does not count as a concept,
        // and has no grade. That covers the missing concept table and the division by zero
        // answered pages in one book.
        addPage(QStringLiteral("Q1"), QStringLiteral("Totals"), QString(), QString());
        const QString html = ScoreForm::ReportHTML(true, true, QString(), kReportTime);
        QVERIFY(html.contains(QStringLiteral("Answered: 0<br>Score: </p>")));
        QVERIFY(!html.contains(QStringLiteral("Score by concept")));
        QVERIFY(html.endsWith(QStringLiteral("<th>Grade</th></tr>\r\n</table>")));
    }

    // The boxes rebuild the report and are remembered for the run; Print asks the name,
    // prints the report with it and closes; an empty name prints nothing.
    void scoreWindowPrintsWithTheStudentsName() {
        scoreBook();
        BookManager::SetClock([] { return kReportTime; });
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("score.pdf"));
        // The printer writes to a PDF file, so no real printer is needed. It is a local variable
        // that ScoreForm uses by its address, so it must live until ShowScore() has returned.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        ScoreForm::SetPrinter(&printer);
        // Starts as true, the failing value, so the test also fails when the inner callback never
        // runs.
        bool closedAfterEmptyName = true;
        WhenModalShows<ScoreForm>([&](ScoreForm* form) {
            QVERIFY(form->Rep->PlainText().contains(QStringLiteral("Score by concept")));
            // Switching the score off must disable the question box, as the report without a score
            // never lists questions. The score is switched on again before the question box is
            // pressed, since a disabled box takes no press.
            Press(form->chkIncludeScore);
            QVERIFY(!form->chkListQuestions->isEnabled());
            QVERIFY(!form->Rep->PlainText().contains(QStringLiteral("Score by concept")));
            QVERIFY(!gScoreIncludeScore);
            Press(form->chkIncludeScore);
            Press(form->chkListQuestions);
            QVERIFY(!gScoreListQuestions);

            // Set up before cmdPrint is pressed, because that press opens the name window.
            WhenModalShows<InputStringForm>([form, &closedAfterEmptyName](InputStringForm* ask) {
                QCOMPARE(ask->Label1->text(), text(TextKey::ScoreNamePrompt));
                ask->Text1->clear();
                Press(ask->cmdOK);
                // The zero timer waits until control is back in an event loop, after OK in the
                // name window has been handled. Only then does the visibility of the score window
                // tell how the empty name was taken, and only then can Print be pressed a second
                // time.
                QTimer::singleShot(0, [form, &closedAfterEmptyName] {
                    closedAfterEmptyName = !form->isVisible();
                    WhenModalShows<InputStringForm>([](InputStringForm* again) {
                        QTest::keyClicks(again->Text1, QStringLiteral("Jo"));
                        Press(again->cmdOK);
                    });
                    Press(form->cmdPrint);
                });
            });
            Press(form->cmdPrint);
        });
        A_Utils::ShowScore();
        QVERIFY(!closedAfterEmptyName);
        // The name typed on the second try is kept in the global.
        QCOMPARE(gStudentName, QStringLiteral("Jo"));
        const QByteArray printed = TestFiles::readBytes(pdf);
        // Checks only that a PDF with a page was written. The text of the report is checked in
        // scoreReport().
        QVERIFY(printed.startsWith("%PDF-"));
        QVERIFY(printed.contains("/Type /Page"));
        keepOutput(QStringLiteral("score.pdf"), printed);
        QVERIFY(m_boxes->shown().isEmpty());
    }

    // A report that could not be printed is told, and the window stays for another try.
    void aFailedPrintIsTold() {
        scoreBook();
        QTemporaryDir out;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The folder in this path is not created, so the printer cannot open its output file and
        // the print fails in a way that can be repeated anywhere.
        printer.setOutputFileName(out.filePath(QStringLiteral("no such folder/score.pdf")));
        ScoreForm::SetPrinter(&printer);
        bool stayed = false;
        WhenModalShows<ScoreForm>([&](ScoreForm* form) {
            WhenModalShows<InputStringForm>([](InputStringForm* ask) {
                QTest::keyClicks(ask->Text1, QStringLiteral("Jo"));
                Press(ask->cmdOK);
            });
            Press(form->cmdPrint);
            // Read right after the press, which covers the name window and the failed print. A
            // successful print would have closed the score window here, so the test has to end it
            // with OK itself.
            stayed = form->isVisible();
            Press(form->cmdOK);
        });
        A_Utils::ShowScore();
        QVERIFY(stayed);
        // Exactly one message, so the failure is neither passed over nor told twice.
        QCOMPARE(m_boxes->shown().size(), 1);
        QCOMPARE(m_boxes->shown().at(0).text, text(TextKey::ScorePrintFailed));
    }

    // ---------------------------------------------------------------- about boxes

    void aboutBoxShowsVersionNoticesAndItsAnimation() {
        bool animated = false;
        bool stoppedByClick = false;
        WhenModalShows<AboutForm>([&](AboutForm* form) {
            QCOMPARE(form->lblVersion->text(),
                     QStringLiteral("Version ") + WinAPI::VersionString());
            QCOMPARE(form->lblTitle->text(), WinAPI::ProgramTitle());
            QVERIFY(form->txtDescription->toPlainText().contains(QStringLiteral("Copyright")));
            QVERIFY(
                form->txtDescription->toPlainText().contains(text(TextKey::TechSupportORVAEmail)));
            QVERIFY(!form->picAnimation->isVisible());
            // The icon is a switch: the first click starts the animation and shows the picture,
            // the second stops and hides it. The results go into variables that start as false, so
            // a callback that never runs fails the test.
            QTest::mouseClick(form->picIcon, Qt::LeftButton);
            animated = form->AnimationRunning() && form->picAnimation->isVisible();
            QTest::mouseClick(form->picIcon, Qt::LeftButton);
            stoppedByClick = !form->AnimationRunning() && !form->picAnimation->isVisible();
            QTest::mouseClick(form->picIcon, Qt::LeftButton);
            // It ends by itself after ten seconds.
            form->ShowAnimationAt(AboutForm::kAnimationSeconds);
            QVERIFY(!form->AnimationRunning());
            // Started once more so that the window closes in the middle of it. Closing must stop
            // the animation.
            QTest::mouseClick(form->picIcon, Qt::LeftButton);
            Press(form->cmdClose);
            QVERIFY(!form->AnimationRunning());
        });
        AboutForm::ShowModal();
        QVERIFY(animated);
        QVERIFY(stoppedByClick);
    }

    // The picture rises from the bottom edge, wobbles to one side and back, and sinks.
    void aboutAnimationPath() {
        // The numbers follow from these sizes. Centred, the picture stands at x = (400 - 100) / 2
        // = 150 and y = (300 - 40) / 2 = 130. At y = 300 its top edge lies on the window's bottom
        // edge, so nothing of it shows.
        const QSize window(400, 300);
        const QSize picture(100, 40);
        const auto at = [&](double s) { return AboutForm::AnimationPosition(s, window, picture); };
        QCOMPARE(at(0), QPoint(150, 300));
        // Half of the three seconds of rising gives half of the way: (300 + 130) / 2 = 215, so the
        // picture rises at an even speed.
        QCOMPARE(at(1.5).y(), 215);
        QCOMPARE(at(3), QPoint(150, 130));
        QVERIFY(at(3.5).x() > 150);
        QCOMPARE(at(3.5).y(), 130);
        // One sideways swing lasts 2 pi / 5.729 seconds.
        QCOMPARE(at(3 + 2 * M_PI / 5.729).x(), 150);
        QCOMPARE(at(10).y(), 300);
    }

    void aboutThisBookShowsTheCompletionTime() {
        // The time contains tags to show that book text is not read as markup: the label must show
        // them as typed, which its plain text format ensures.
        gBook.Info.CompletionTime = QStringLiteral("<b>2 hours</b>");
        // A guarded pointer turns null when the window is deleted, which is how the last check
        // sees that OK released it.
        QPointer<AboutLessonForm> about = AboutLessonForm::Instance();
        about->show();
        QCOMPARE(about->windowTitle(), text(TextKey::AboutLesson));
        QCOMPARE(about->findChild<QLabel*>()->text(),
                 text(TextKey::ApproximateCompletionTime) + QStringLiteral(" <b>2 hours</b>"));
        QCOMPARE(about->findChild<QLabel*>()->textFormat(), Qt::PlainText);
        gBook.Info.CompletionTime.clear();
        // An open window does not have to be built again: this call takes the changed time from
        // the book. With an empty time the label is empty too, without the words that normally
        // stand before the time.
        about->UpdateStatusBar();
        QCOMPARE(about->findChild<QLabel*>()->text(), QString());
        // OK stands centred above the status line, the text above it.
        about->resize(500, 400);
        const QRect ok = about->cmdOK->geometry();
        // QRect::right() is the last column inside the rectangle, hence the minus 1. A button 80
        // wide would span 210 to 289, and 500 - 289 - 1 = 210, so both margins are equal.
        QCOMPARE(ok.left(), 500 - ok.right() - 1);
        QVERIFY(about->cmdOK->geometry().bottom() < about->StatusBar->geometry().top());
        QVERIFY(about->txt->geometry().bottom() < about->cmdOK->geometry().top());
        QCOMPARE(about->txt->x(), 500 - about->txt->geometry().right() - 1);
        Press(about->cmdOK);
        // The window is deleted by a deferred delete, which has to be carried out before the
        // pointer can turn null.
        TestSupport::FlushDeletes();
        QVERIFY(!about);
    }

    // ---------------------------------------------------------------- scratch pad

    // The pad imports a text or RTF file (RTF through unrtf), edits with Backspace and
    // paste, keeps stray control characters out, and keeps its text when its close box
    // hides it; any other close releases it.
    void scratchPadImportsEditsAndKeepsItsText() {
        ScratchPadForm* pad = ScratchPadForm::ShowPad();
        QCOMPARE(pad->windowTitle(), text(TextKey::ScratchPadCaptionScratch));
        QCOMPARE(pad->Scratch->PlainText(), QString());

        A_Utils::ScriptedFileDialogs dialogs;
        // Each queued path answers one file dialog. The second import below finds the queue empty,
        // and that counts as a cancelled dialog.
        dialogs.queue(QStringLiteral(ORVA_FIXTURES "/richtext/notes.rtf"));
        pad->mnuImportText->trigger();
        QCOMPARE(dialogs.shown().at(0).title, text(TextKey::FileRTForTXT));
        QCOMPARE(
            dialogs.shown().at(0).nameFilters,
            (QStringList{"Text (*.txt *.TXT)", "RichTextFormat (*.rtf *.RTF)", "All Files (*)"}));
        QCOMPARE(pad->Scratch->PlainText().trimmed(),
                 QStringLiteral("Notes for the caf\u00E9 scene: na\u00EFve birds."));
        // The bold type of the RTF file must survive the import, not just its letters.
        QVERIFY(pad->Scratch->HTML().contains(QStringLiteral("<B>na\u00EFve</B>")));

        // A cancelled import keeps the text.
        pad->mnuImportText->trigger();
        QVERIFY(pad->Scratch->PlainText().contains(QStringLiteral("caf\u00E9")));

        // The keys go through the widget's own key handling, not through calls that set text, as
        // that handling is what filters control characters. The paste over the selected text then
        // gives a known content for the comparison.
        pad->Scratch->SetFocus();
        pad->Scratch->moveCursor(QTextCursor::End);
        QTest::keyClick(pad->Scratch, Qt::Key_Backspace);
        QTest::keyClick(pad->Scratch, Qt::Key_Escape);                 // a control character
        QTest::keyClick(pad->Scratch, Qt::Key_A, Qt::ControlModifier); // select all
        QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
        QTest::keyClick(pad->Scratch, Qt::Key_V, Qt::ControlModifier);
        // Tab must put a tab character into the text and not move the focus to another control.
        QTest::keyClick(pad->Scratch, Qt::Key_Tab);
        QTest::keyClick(pad->Scratch, Qt::Key_Return);
        QTest::keyClicks(pad->Scratch, QStringLiteral("x"));
        QCOMPARE(pad->Scratch->PlainText(), QStringLiteral("pasted\t\nx"));

        closeBox(pad);
        QVERIFY(!pad->isVisible());
        // ShowPad() brings back the hidden pad itself, so the same pointer and the same text are
        // expected.
        QCOMPARE(ScratchPadForm::ShowPad(), pad);
        QCOMPARE(pad->Scratch->PlainText(), QStringLiteral("pasted\t\nx"));

        QPointer<ScratchPadForm> released = pad;
        // Close from code lacks the mark of the close box and releases the pad. The next ShowPad()
        // therefore makes a new, empty one, which the last line closes in the same way.
        pad->close();
        TestSupport::FlushDeletes();
        QVERIFY(!released);
        QCOMPARE(ScratchPadForm::ShowPad()->Scratch->PlainText(), QString());
        ScratchPadForm::Loaded()->close();
    }

    void aFailedImportIsToldAndKeepsThePad() {
        ScratchPadForm* pad = ScratchPadForm::ShowPad();
        pad->Scratch->SetHTML(QStringLiteral("<P>kept</P>"));
        A_Utils::ScriptedFileDialogs dialogs;
        // A path in the temporary folder where no such file is made. The message must name this
        // path, so the user can see which file failed.
        const QString missing = m_program.filePath(QStringLiteral("gone.rtf"));
        dialogs.queue(missing);
        pad->mnuImportText->trigger();
        QCOMPARE(pad->Scratch->PlainText(), QStringLiteral("kept"));
        QCOMPARE(m_boxes->shown().size(), 1);
        QVERIFY(m_boxes->shown().at(0).text.contains(missing));
        pad->close();
    }

    // ------------------------------------------------------ the running program

    // The menus open the windows when their rules allow: Score and Font in the "Flash"
    // display mode, the scratch pad with author access, About this book with a book.
    void menusOpenTheWindows() {
        TestSupport::InstalledProgram installed;
        // Written before Start(), so that the program already finds it when it starts and no tips
        // window gets in the way of the menus.
        WinAPI::WriteIni(installed.Ini(), QStringLiteral("Prefs"),
                         QStringLiteral("Show Tips at Startup"), QStringLiteral("False"));
        QVERIFY(installed.Start({installed.CopySampleBook(QStringLiteral("menus.ovx"))}));
        ORVAAuthorForm* main = ORVAAuthorForm::Loaded();
        // The sample book opens for reading only, which is the state the first row of menu states
        // depends on.
        QVERIFY(gBook.Loaded && !gBook.EditAllowed);
        // The items are enabled or disabled when their menu is about to show. Nobody opens the
        // menus here, so the signals are sent by hand; without them the states would be those of
        // an earlier moment.
        const auto states = [main] {
            emit main->mnuView->aboutToShow();
            emit main->mnuFile->aboutToShow();
            return QList<bool>{main->mnuViewScore->isEnabled(), main->mnuViewfont->isEnabled(),
                               main->mnuViewScratchPad->isEnabled(),
                               main->mnuViewOptions->isEnabled(),
                               main->mnuFileProperties->isEnabled()};
        };
        QCOMPARE(states(), (QList<bool>{false, false, false, true, true}));
        DisplayMode = 2;
        gBook.EditAllowed = true;
        QCOMPARE(states(), (QList<bool>{true, true, true, true, true}));
        QCOMPARE(main->mnuViewScore->text(), text(TextKey::MenuViewScore));
        QCOMPARE(main->mnuHelpAbout->text(), QStringLiteral("About ORVA Author..."));

        // The reader's About this book is the about-this-lesson window's.
        gBook.EditAllowed = false;
        QStringList about;
        // The hook only notes its target, so no window opens. An entry that is an empty string
        // means it was called once without a target.
        ShellHooks::ShowAbout = [&](const QString& target) { about << target; };
        main->mnuFileProperties->trigger();
        QCOMPARE(about, QStringList{QString()});
        gBook.EditAllowed = true;

        int score = 0;
        WhenModalShows<ScoreForm>([&](ScoreForm* form) {
            ++score;
            Press(form->cmdOK);
        });
        main->mnuViewScore->trigger();
        // The status bar's score panel opens it too.
        WhenModalShows<ScoreForm>([&](ScoreForm* form) {
            ++score;
            Press(form->cmdOK);
        });
        QTest::mouseClick(A_GlobalVars::ScorePanel(), Qt::LeftButton);
        QCOMPARE(score, 2);

        // A font chosen reaches the viewers.
        QWidget viewer;
        // A plain widget passes for a viewer by its object name and its entry among the loaded
        // forms. The chosen size must reach the text field inside it.
        viewer.setObjectName(QStringLiteral("v_HTML"));
        auto* field = new PrettyText(&viewer);
        LoadedForms::Register(&viewer);
        WhenModalShows<FontForm>([](FontForm* form) {
            form->cboFontSize->setCurrentText(QStringLiteral("19"));
            Press(form->cmdOK);
        });
        main->mnuViewfont->trigger();
        QCOMPARE(field->document()->defaultFont().pointSize(), 19);

        // The settings stop the idle timer while they are open.
        bool idle = true;
        WhenModalShows<OptionsForm>([&](OptionsForm* form) {
            idle = main->Idler->isActive();
            Press(form->cmdCancel);
        });
        main->mnuViewOptions->trigger();
        QVERIFY(!idle);
        QVERIFY(main->Idler->isActive());

        main->mnuViewScratchPad->trigger();
        QVERIFY(ScratchPadForm::Loaded() && ScratchPadForm::Loaded()->isVisible());

        WhenModalShows<AboutForm>([](AboutForm* form) { Press(form->cmdClose); });
        main->mnuHelpAbout->trigger();
        QVERIFY(m_boxes->shown().isEmpty());
    }

    // An unsaved book past the set minutes gets the reminder from the idle timer.
    void theIdleTimerRemindsToSave() {
        // This test goes through the real timer and the real clock, where
        // saveReminderRestartsThePeriod() calls the hook itself with a fixed time.
        TestSupport::InstalledProgram installed;
        WinAPI::WriteIni(installed.Ini(), QStringLiteral("Prefs"),
                         QStringLiteral("Show Tips at Startup"), QStringLiteral("False"));
        QVERIFY(installed.Start({installed.CopySampleBook(QStringLiteral("reminded.ovx"))}));
        gPrefs.SaveReminder = true;
        gPrefs.SaveReminderTime = 1;
        gBook.Dirty = true;
        // Two minutes since the last save against a limit of one: 120 seconds are past 60, so the
        // reminder is due at the timer's next look.
        gBook.SaveTime = QDateTime::currentDateTime().addSecs(-120);
        bool reminded = false;
        WhenModalShows<SaveReminderForm>([&](SaveReminderForm* form) {
            reminded = true;
            Press(form->cmdCancel);
        });
        // Keeps the event loop running so that the timer can fire, and goes on as soon as the
        // callback has set the flag.
        QTRY_VERIFY_WITH_TIMEOUT(reminded, 10000);
        // Cancel started the period again. Without that the last save would still lie at least 120
        // seconds back.
        QVERIFY(gBook.SaveTime.secsTo(QDateTime::currentDateTime()) < 60);
    }
};

// Creates a full QApplication, which the windows need.
QTEST_MAIN(TestSmallDialogs)
#include "tst_smalldialogs.moc"
