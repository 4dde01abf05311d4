// The task status log: topics and progress, the coloured log, Cancel and Close, the
// shared life of the log and its window, and the logged file copies.
#include "foundation/CStatusLog.h"
#include "foundation/StatusLogForm.h"
#include "foundation/WinAPI.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QtTest>

#include "tests/ReadOnlyFolder.h"

#include <optional>
#include <unistd.h>

namespace {

using WinAPI::BoxAnswer;

// Drives a real CStatusLog together with its StatusLogForm window and checks the lines, colours,
// progress bars and error counts that result. Cases start a log with Initialize() or Start(), act
// on it and read the window back through these helpers; LogLines() drops the empty last line, so
// expected lists hold logged lines alone. Message boxes are answered from a scripted queue, and
// file copies work in temporary folders with fixed times. One window can pass from log to log, so
// cleanup() deletes it after each case. Cases about shared lifetime use CStatusLog::Create(),
// which hands out a shared pointer.
QStringList LogLines(const CStatusLog& log) {
    QStringList lines = log.Form()->LogText().split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QTextCharFormat FormatOfLine(const CStatusLog& log, int line) {
    QTextCursor cursor(log.Form()->txtLog->document()->findBlockByNumber(line));
    cursor.movePosition(QTextCursor::NextCharacter);
    return cursor.charFormat();
}

// Creates the parent folders as needed and sets the time only if a valid one is given. A failed
// check returns from this helper alone, not from the calling case.
void WriteFile(const QString& path, const QByteArray& bytes, const QDateTime& modified = {}) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.flush(); // before the time is set, or the buffered write would stamp it again
    if (modified.isValid()) QVERIFY(f.setFileTime(modified, QFileDevice::FileModificationTime));
}

// A file that cannot be opened gives the same result as an empty one, so callers compare with
// contents that are not empty.
QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds a new QFileInfo on each call, because an existing one may answer from its cache and miss
// a change of time.
QDateTime Modified(const QString& path) {
    return QFileInfo(path).lastModified();
}

// A whole second in UTC, so that neither the local time zone nor a file system without fractions
// of a second can disturb the comparisons. Targets are dated relative to it.
const QDateTime kSourceTime(QDate(2026, 1, 1), QTime(12, 0, 0), Qt::UTC);

} // namespace

// Logs are made in two ways: on the stack, where the case itself bounds their life, and through
// Create(), where the window can share ownership and outlast the pointer held by the case.
class tst_statuslog : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The texts are set directly instead of being read from a language file, which fixes the
        // strings expected below. The log puts the file in place of {1} and the reason in place of
        // {2}.
        const struct {
            const char* key;
            const char* text;
        } texts[] = {{"StatusLogCaption", "Status..."},
                     {"ButtonCancel", "Cancel"},
                     {"ButtonClose", "Close"},
                     {"ButtonStatus", "Status"},
                     {"ButtonLogShow", "Show &Log"},
                     {"ButtonLogHide", "Hide &Log"},
                     {"TaskCancelPrompt", "Cancel the task?"},
                     {"TaskAborted", "Task cancelled."},
                     {"TaskCompleted", "Task completed."},
                     {"FileNotCopiedOlder", "Not copied (not newer): {1}"},
                     {"FileCopying", "Copying {1}"},
                     {"FileOverwriting", "Overwriting {1}"},
                     {"FileCopied", "Copied {1}"},
                     {"FileCopyFailed", "Copy of {1} failed: {2}"},
                     {"FileSaveFailed", "Could not save {1}: {2}"}};
        for (const auto& t : texts)
            LanguageOA::SetLanguageVariable(QString::fromLatin1(t.key),
                                            QString::fromLatin1(t.text));
        LanguageName = QStringLiteral("EnglishUS");
    }

    void cleanup() {
        // Deleting null does nothing, so a case that has closed its window needs no special care.
        // Deferred deletions are then run by hand, since no event loop runs between cases to do
        // it.
        delete StatusLogForm::Instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // ---- topics, messages and progress ----

    void initializeLogsTheTitleAndIndentsDeeperTopics() {
        CStatusLog log;
        log.Initialize(QStringLiteral("Exporting"), true, false);
        log.Message(QStringLiteral("first"));
        // Each pushed topic indents what follows by three blanks. Pages is not logged itself;
        // Media is, because of the true, and still at the indent of Pages. The message below Media
        // gets six blanks.
        log.PushTopic(QStringLiteral("Pages"));
        log.Message(QStringLiteral("second"));
        log.PushTopic(QStringLiteral("Media"), true);
        log.Message(QStringLiteral("third"));
        QCOMPARE(LogLines(log),
                 QStringList({"Exporting", "first", "   second", "   Media", "      third"}));
        QCOMPARE(log.Form()->StatusProgressTopic[0]->text(), QStringLiteral("Exporting"));
    }

    // A topic is text: a folder or book name with markup in it shows its characters.
    void topicsShowMarkupAsText() {
        CStatusLog log;
        const QString named = QStringLiteral("<i></i><b>x</b>&amp;");
        log.Initialize(QStringLiteral("Export to ") + named, true, false);
        QLabel* topic = log.Form()->StatusProgressTopic[0];
        const QFontMetrics metrics(topic->font());
        // The size hint reveals how the label reads its text without painting it: taken as rich
        // text, the tags would disappear and the label would ask for less width than the full
        // string needs.
        QVERIFY2(topic->sizeHint().width() >=
                     metrics.horizontalAdvance(QStringLiteral("Export to ") + named),
                 qPrintable(QString::number(topic->sizeHint().width())));
    }

    void logErrNumbersEachErrorInBoldRed() {
        CStatusLog log;
        log.Initialize(QStringLiteral("Task"), false, false);
        // The number comes from the running error count, and the numbered text is returned as well
        // as logged.
        QCOMPARE(log.LogErr(QStringLiteral("one")), QStringLiteral("1. one"));
        log.LogErr(QStringLiteral("two"));
        log.Message(QStringLiteral("plain"));
        QCOMPARE(log.LogErrCnt, 2);
        // mid(1) leaves out the title line that Initialize() logged.
        QCOMPARE(LogLines(log).mid(1), QStringList({"1. one", "2. two", "plain"}));
        for (int line : {1, 2}) {
            QCOMPARE(FormatOfLine(log, line).fontWeight(), int(QFont::Bold));
            QCOMPARE(FormatOfLine(log, line).foreground().color(), QColor(255, 0, 0));
        }
        // The plain message follows directly on an error, so this shows that bold and red end with
        // the error's own line.
        QCOMPARE(FormatOfLine(log, 3).fontWeight(), int(QFont::Normal));
        QCOMPARE(FormatOfLine(log, 3).foreground().color(), QColor(Qt::black));
    }

    void overwriteAndPopReplaceOnlyALaterLine() {
        CStatusLog log;
        log.Start(false, false);
        log.Message(QStringLiteral("only"), false, 0, true);
        // The last argument asks to replace the line before, but that line is the first of the log
        // and stays. The next such call replaces this second line, and the log remains at two
        // lines.
        log.Message(QStringLiteral("working"), false, 0, true);
        QCOMPARE(LogLines(log), QStringList({"only", "working"}));
        log.Message(QStringLiteral("done"), false, CStatusLog::ColorPurple, true);
        QCOMPARE(LogLines(log), QStringList({"only", "done"}));
        QCOMPARE(FormatOfLine(log, 1).foreground().color(), QColor(0x80, 0, 0x80));

        // PopMessage() removes the last line only if its text matches, so "other" leaves all three
        // lines. The trailing blanks logged here do not count in the comparison.
        log.Message(QStringLiteral("Saving  "));
        log.PopMessage(QStringLiteral("other"));
        QCOMPARE(LogLines(log).size(), 3);
        log.PopMessage(QStringLiteral("Saving"));
        QCOMPARE(LogLines(log), QStringList({"only", "done"}));

        // Below a topic the line was logged indented; it goes all the same.
        log.PushTopic(QStringLiteral("topic"));
        log.PushTopic(QStringLiteral("subtopic"));
        log.Message(QStringLiteral("Writing"));
        // The two topics were pushed without being logged, so only the message was added to the
        // two earlier lines.
        QCOMPARE(LogLines(log).size(), 3);
        log.PopMessage(QStringLiteral("Writing"));
        QCOMPARE(LogLines(log), QStringList({"only", "done"}));
    }

    void popTopicStopsAtLevelZero() {
        CStatusLog log;
        log.Start(false, false);
        // One pop comes before any push and another after the matching one. Neither may take the
        // level below 0, or later indents would be counted from a wrong base.
        log.PopTopic();
        QCOMPARE(log.Level(), 0);
        log.PushTopic(QStringLiteral("a"));
        log.PopTopic();
        log.PopTopic();
        QCOMPARE(log.Level(), 0);
    }

    void progressShowsBarsCountsAndCaption() {
        CStatusLog log;
        log.Start(false, false);
        // The outer count is 1 of 2, or 50%, and fills bar 0 and the caption. The count of the
        // topic, 3 of 10 or 30%, fills bar 1 and does not reach the caption.
        log.Update(1, 2, QStringLiteral("Book"));
        log.PushTopic(QStringLiteral("Book C:/lessons/a.ovx"));
        QTest::qWait(300); // past the refresh interval
        log.TopicProgress(QStringLiteral("Page 3"), 3, 10, true);

        StatusLogForm* form = log.Form();
        // A blank is put before each slash, which gives a long path places where the label can
        // wrap.
        QCOMPARE(form->StatusProgressTopic[0]->text(), QStringLiteral("Book C: /lessons /a.ovx"));
        // isVisibleTo() asks whether the widget would show along with the form, so the answer does
        // not depend on the form itself being on screen.
        QVERIFY(form->StatusProgressTopic[2]->isVisibleTo(form));
        QVERIFY(!form->StatusProgressTopic[3]->isVisibleTo(form));
        QVERIFY(form->StatusProgressBar[0]->isVisibleTo(form));
        QVERIFY(form->StatusProgressBar[1]->isVisibleTo(form));
        QVERIFY(!form->StatusProgressBar[2]->isVisibleTo(form));
        QCOMPARE(form->StatusProgressBar[1]->value(), 3);
        QCOMPARE(form->StatusProgressBar[1]->maximum(), 10);
        QCOMPARE(form->StatusProgressBarText[1]->text(), QStringLiteral("3 / 10 (30%)"));
        QCOMPARE(form->StatusProgressBarText[0]->text(), QStringLiteral("1 / 2 (50%)"));
        QCOMPARE(form->windowTitle(), QStringLiteral("Status (50%)"));
        // Only the item passed with true is logged. The pushed topic and the text given to
        // Update() appear in the labels alone.
        QCOMPARE(LogLines(log), QStringList({"Page 3"}));
    }

    void showAndHideLogResizeTheWindow() {
        CStatusLog log;
        log.Start(false, false);
        StatusLogForm* form = log.Form();
        // Kept in order to check that hiding the log brings back exactly this height and not just
        // a smaller one.
        const int collapsed = form->height();
        QVERIFY(form->cmdLogShow->isVisible() && !form->cmdLogHide->isVisible());
        form->cmdLogShow->click();
        // 5430 is in twips while height() is in pixels, hence the division.
        QVERIFY(form->height() >= 5430 / WinAPI::TwipsPerPixel);
        QVERIFY(form->cmdLogHide->isVisible() && !form->cmdLogShow->isVisible());
        QVERIFY(form->txtLog->geometry().bottom() < form->height());
        form->cmdLogHide->click();
        QCOMPARE(form->height(), collapsed);
        QVERIFY(form->cmdLogShow->isVisible());
    }

    void copyLogPutsTheWholeLogOnTheClipboard() {
        CStatusLog log;
        log.Initialize(QStringLiteral("Export"), false, true);
        log.LogErr(QStringLiteral("broken link"));
        // Goes through the menu action, as a user would. The clipboard must hold HTML, which can
        // carry the colours, and also plain text equal to the log.
        log.Form()->mnuCopyLog->trigger();
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data->hasHtml());
        QCOMPARE(data->text(), log.Form()->LogText());
        QVERIFY(data->text().contains(QStringLiteral("1. broken link")));
    }

    // ---- Cancel, Close and the window's life ----

    void cancelAsksFirstAndCloseDoesNot() {
        auto log = CStatusLog::Create();
        log->Initialize(QStringLiteral("Task"), true, false);
        StatusLogForm* form = log->Form();
        WinAPI::ScriptedBoxes boxes;
        // With No the task goes on: Abort stays false and the window stays open. The default
        // answer is No as well, so a hasty Enter does not stop a task.
        boxes.queue(BoxAnswer::No);
        form->cmdCancel->click();
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown().at(0).text, QStringLiteral("Cancel the task?"));
        QCOMPARE(boxes.shown().at(0).defaultAnswer, BoxAnswer::No);
        QVERIFY(!log->Abort);
        QVERIFY(form->isVisible());

        // Yes only raises the Abort flag. The task has to notice it and call Finished(), and the
        // window stays open until then.
        boxes.queue(BoxAnswer::Yes);
        form->cmdCancel->click();
        QVERIFY(log->Abort);

        log->Finished(true);
        QCOMPARE(LogLines(*log).last(), QStringLiteral("Task cancelled."));
        QCOMPARE(form->cmdCancel->text(), QStringLiteral("Close"));
        // The same button now closes without asking, so the count of boxes stays at two.
        form->cmdCancel->click();
        QCOMPARE(boxes.shown().size(), 2);
        QVERIFY(!StatusLogForm::Instance());
    }

    void closeBoxAndEscActAsCancelWhileTheTaskRuns() {
        CStatusLog log;
        log.Start(false, false);
        WinAPI::ScriptedBoxes boxes;
        // One answer for each way out tried below, the close box and the Esc key; both must ask
        // the same question as Cancel.
        boxes.queue(BoxAnswer::No);
        boxes.queue(BoxAnswer::No);
        log.Form()->close();
        QTest::keyClick(log.Form(), Qt::Key_Escape);
        QCOMPARE(boxes.shown().size(), 2);
        QVERIFY(log.Form() && log.Form()->isVisible());
        QVERIFY(!log.Abort);
    }

    void finishedWithoutKeepClosesTheWindowAndTheLogGoesOn() {
        auto log = CStatusLog::Create();
        log->Initialize(QStringLiteral("Task"), false, false);
        // With false the window is not kept. The log must let go of it at once, before the
        // deferred deletion below has run.
        log->Finished(false);
        QVERIFY(!log->Form());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The window is gone by now, and a task that still reports must be able to do so without
        // one.
        log->Message(QStringLiteral("after the window"));
        QVERIFY(log->Done);
    }

    void startOnAnOpenWindowBeginsAFreshLog() {
        auto first = CStatusLog::Create();
        first->Initialize(QStringLiteral("First task"), false, false);
        first->LogErr(QStringLiteral("failed"));
        first->Finished(true);
        StatusLogForm* form = first->Form();

        auto second = CStatusLog::Create();
        second->Initialize(QStringLiteral("Second task"), false, false);
        // The second log takes over the open window, empties it and turns the button back to
        // Cancel. The first log loses its window in the exchange, so its late line must not appear
        // among those of the second.
        QCOMPARE(second->Form(), form);
        QCOMPARE(LogLines(*second), QStringList({"Second task"}));
        QCOMPARE(form->cmdCancel->text(), QStringLiteral("Cancel"));
        QCOMPARE(second->LogErrCnt, 0);
        QVERIFY(!first->Form());
        first->Message(QStringLiteral("late line"));
        QCOMPARE(LogLines(*second), QStringList({"Second task"}));
    }

    void windowKeepsItsLogAliveUntilClosed() {
        // A weak pointer observes the log without keeping it alive. Once the block below ends, the
        // shared pointer there is gone and the window is what still holds the log.
        std::weak_ptr<CStatusLog> watch;
        StatusLogForm* form = nullptr;
        {
            auto log = CStatusLog::Create();
            log->Initialize(QStringLiteral("Export"), false, false);
            log->Finished(true);
            watch = log;
            form = log->Form();
        }
        QVERIFY(!watch.expired());
        // The task has finished, so this click closes the window. The form pointer must not be
        // used after it, since the deferred deletion below destroys the window and with it the
        // last hold on the log.
        form->cmdCancel->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(watch.expired());
    }

    void taskRunningFromStartToFinished() {
        QVERIFY(!CStatusLog::TaskRunning());
        auto log = CStatusLog::Create();
        log->Start(false, false);
        QVERIFY(CStatusLog::TaskRunning());
        log->Finished(true);
        QVERIFY(!CStatusLog::TaskRunning());
        {
            // A log destroyed without Finished() must clear the running mark itself, or a task
            // would seem to be running from then on.
            CStatusLog abandoned;
            abandoned.Start(false, false);
            QVERIFY(CStatusLog::TaskRunning());
        }
        QVERIFY(!CStatusLog::TaskRunning());
    }

    // ---- logged copies ----

    void fileCopy_data() {
        QTest::addColumn<QString>("targetName");
        QTest::addColumn<QByteArray>("targetContent");
        QTest::addColumn<int>("targetOffset"); // seconds from the source's time
        QTest::addColumn<bool>("compare");
        QTest::addColumn<bool>("copied");
        QTest::addColumn<QByteArray>("contentAfter");
        QTest::addColumn<QStringList>("logged"); // %src and %dst stand for the paths
        QTest::addColumn<bool>("timeOfSource");

        const QByteArray fresh("new picture"), old("old picture");
        QTest::newRow("missing target") << "" << QByteArray() << 0 << false << true << fresh
                                        << QStringList{"Copied %dst"} << true;
        // Equal times are enough to leave the target alone, even though its contents differ from
        // the source.
        QTest::newRow("equal times") << "logo.gif" << old << 0 << false << false << old
                                     << QStringList{"Not copied (not newer): %src"} << true;
        // A difference of one second still counts as the same time. The target is not copied,
        // nothing is logged and its own time stays, so it does not match the source afterwards.
        QTest::newRow("1 s apart")
            << "logo.gif" << old << -1 << false << false << old << QStringList{} << false;
        // The times differ but the bytes do not, so nothing is written. The target only takes the
        // time of the source, and the next run finds equal times.
        QTest::newRow("3 s apart, same contents")
            << "logo.gif" << fresh << -3 << true << false << fresh
            << QStringList{"Contents identical: %src"} << true;
        QTest::newRow("3 s apart, different contents")
            << "logo.gif" << old << -3 << true << true << fresh << QStringList{"Copied %dst"}
            << true;
        // Here the target is three seconds newer and is replaced all the same: what counts is that
        // the times differ, not which is later. Equal contents do not help, since they are not
        // compared.
        QTest::newRow("3 s apart, contents not compared")
            << "logo.gif" << fresh << 3 << false << true << fresh << QStringList{"Copied %dst"}
            << true;
        QTest::newRow("name differs only in case")
            << "LOGO.GIF" << old << -3 << false << true << fresh
            << QStringList{"Changed file name case from LOGO.GIF to logo.gif.", "Copied %dst"}
            << true;
        // The name is put right before the times are looked at, so it changes even when the
        // contents are then left as they are.
        QTest::newRow("name differs only in case, equal times")
            << "LOGO.GIF" << old << 0 << false << false << old
            << QStringList{"Changed file name case from LOGO.GIF to logo.gif.",
                           "Not copied (not newer): %src"}
            << true;
    }

    void fileCopy() {
        QFETCH(QString, targetName);
        QFETCH(QByteArray, targetContent);
        QFETCH(int, targetOffset);
        QFETCH(bool, compare);
        QFETCH(bool, copied);
        QFETCH(QByteArray, contentAfter);
        QFETCH(QStringList, logged);
        QFETCH(bool, timeOfSource);

        QTemporaryDir dir;
        const QString src = dir.filePath(QStringLiteral("src/logo.gif"));
        const QString dst = dir.filePath(QStringLiteral("dst/logo.gif"));
        WriteFile(src, "new picture", kSourceTime);
        // The row without a target writes nothing into this folder, so it has to be made
        // separately.
        QDir().mkpath(dir.filePath(QStringLiteral("dst")));
        if (!targetName.isEmpty())
            WriteFile(dir.filePath(QStringLiteral("dst/") + targetName), targetContent,
                      kSourceTime.addSecs(targetOffset));

        CStatusLog log;
        log.Initialize(QStringLiteral("Export"), false, false);
        QCOMPARE(log.FileCopy(src, dst, false, compare), copied);

        QStringList expected;
        // The loop takes each line by value because replace() changes it in place.
        for (QString line : logged)
            expected
                << line.replace(QLatin1String("%src"), src).replace(QLatin1String("%dst"), dst);
        QCOMPARE(LogLines(log).mid(1), expected);
        // Exactly one file may be left. In the rows with LOGO.GIF this shows that the old spelling
        // was renamed and not left beside a second file.
        QCOMPARE(QDir(dir.filePath(QStringLiteral("dst"))).entryList(QDir::Files),
                 QStringList{"logo.gif"});
        QCOMPARE(ReadFile(dst), contentAfter);
        QCOMPARE(Modified(dst) == kSourceTime, timeOfSource);
        QCOMPARE(log.LogErrCnt, 0);
    }

    // The source is found as every stored reference is: either separator, and the letter
    // case of a book made on Windows. A source that is not there is an error, not a file
    // left unchanged.
    void sourceIsResolvedAsStoredReferencesAre_data() {
        QTest::addColumn<QString>("given");
        QTest::addColumn<bool>("found");
        QTest::newRow("as on disk") << "src/logo.gif" << true;
        QTest::newRow("Windows separators") << "src\\logo.gif" << true;
        QTest::newRow("other letter case") << "SRC/Logo.GIF" << true;
        QTest::newRow("missing") << "src/gone.gif" << false;
    }

    void sourceIsResolvedAsStoredReferencesAre() {
        QFETCH(QString, given);
        QFETCH(bool, found);
        QTemporaryDir dir;
        WriteFile(dir.filePath(QStringLiteral("src/logo.gif")), "picture", kSourceTime);
        QDir().mkpath(dir.filePath(QStringLiteral("out")));
        // The given text is appended as it stands, so that the backslash and the letter case reach
        // FileCopy() unchanged.
        const QString src = dir.path() + QLatin1Char('/') + given;
        const QString dst = dir.filePath(QStringLiteral("out/logo.gif"));
        CStatusLog log;
        log.Initialize(QStringLiteral("Export"), false, false);

        QCOMPARE(log.FileCopy(src, dst, false, false), found);

        QCOMPARE(log.LogErrCnt, found ? 0 : 1);
        const QString last = LogLines(log).last();
        if (found) {
            QCOMPARE(ReadFile(dst), QByteArray("picture"));
            QCOMPARE(last, QStringLiteral("Copied ") + dst);
        } else {
            QVERIFY(!QFile::exists(dst));
            // The words after the colon come from the system and can vary, so the case asks only
            // that some reason follows.
            const QString prefix = QStringLiteral("1. Copy of %1 failed: ").arg(src);
            QVERIFY2(last.startsWith(prefix) && last.size() > prefix.size(), qPrintable(last));
        }
    }

    void secondCopyCopiesNothing() {
        QTemporaryDir dir;
        const QString src = dir.filePath(QStringLiteral("logo.gif"));
        const QString dst = dir.filePath(QStringLiteral("out/logo.gif"));
        WriteFile(src, "picture", kSourceTime);
        QDir().mkpath(dir.filePath(QStringLiteral("out")));
        CStatusLog log;
        log.Initialize(QStringLiteral("Export"), false, false);
        // The first copy gives the target the time of the source, so the second finds equal times
        // and answers false. The third argument is true here and suppresses the "Not copied" line
        // that fileCopy() expects with false.
        QVERIFY(log.FileCopy(src, dst, true, false));
        QVERIFY(!log.FileCopy(src, dst, true, false));
        QCOMPARE(LogLines(log), QStringList({"Export", "Copied " + dst}));
    }

    void failedCopyIsCountedAndAnswersFalse_data() {
        QTest::addColumn<QString>("blocker"); // what stands in the way of the target
        QTest::newRow("destination folder is a file") << "file";
        QTest::newRow("target is a folder") << "folder";
        QTest::newRow("read-only destination folder") << "read-only";
    }

    void failedCopyIsCountedAndAnswersFalse() {
        QFETCH(QString, blocker);
        QTemporaryDir dir;
        const QString src = dir.filePath(QStringLiteral("logo.gif"));
        WriteFile(src, "picture", kSourceTime);
        const QString out = dir.filePath(QStringLiteral("out"));
        // Filled in the read-only row alone. It is declared after dir and therefore destroyed
        // before it, while the folder it refers to still exists.
        std::optional<ReadOnlyFolder> closed;
        if (blocker == QLatin1String("file")) {
            // With a file in the place of the folder, no path below it can be created.
            WriteFile(out, "not a folder");
        } else if (blocker == QLatin1String("folder")) {
            QDir().mkpath(out + QStringLiteral("/logo.gif"));
        } else {
            QDir().mkpath(out);
            closed.emplace(out);
            QVERIFY2(closed->ok(), closed->why());
        }
        CStatusLog log;
        log.Initialize(QStringLiteral("Export"), false, false);
        QVERIFY(!log.FileCopy(src, out + QStringLiteral("/logo.gif"), false, false));
        QCOMPARE(log.LogErrCnt, 1);
        const QString prefix = QStringLiteral("1. Copy of %1 failed: ").arg(src);
        const QString last = LogLines(log).last();
        QVERIFY2(last.startsWith(prefix) && last.size() > prefix.size(), qPrintable(last));
    }

    void filesCopySkipsJunkAndStopsOnAbort() {
        QTemporaryDir dir;
        QStringList list;
        // The first two names must be skipped. Each file holds its own name as contents, and the
        // list keeps this order, so a.txt is the first one really copied.
        for (const char* name : {"Thumbs.db", "pspbrwse.jbf", "a.txt", "b.txt", "c.txt"}) {
            const QString path = dir.filePath(QStringLiteral("src/") + QLatin1String(name));
            WriteFile(path, name);
            list << path;
        }
        auto log = CStatusLog::Create();
        log->Initialize(QStringLiteral("Copy"), true, false);
        log->Update(0, 3, QStringLiteral("files")); // every refresh is due from here on
        // The author's Cancel arrives while the first file is being copied.
        QTimer::singleShot(0, [log] { log->Abort = true; });
        const QString out = dir.filePath(QStringLiteral("out/deep"));
        // The timer set above can fire only when the copying lets events run, which is how a click
        // on Cancel would arrive too. The target folder does not exist yet and is made by this
        // call.
        log->FilesCopy(list.join(QLatin1Char('|')), QStringLiteral("|"), out, false, false);
        // The file under way when Abort is raised is still finished; b.txt and c.txt are not
        // begun.
        QCOMPARE(QDir(out).entryList(QDir::Files), QStringList{"a.txt"});
    }

    void logFileSavedReportsTheSystemReason() {
        QTemporaryDir dir;
        CStatusLog log;
        log.Initialize(QStringLiteral("Report"), false, false);
        const QString good = dir.filePath(QStringLiteral("report.html"));
        QVERIFY(log.LogFileSaved(good, QStringLiteral("<p>x</p>")));
        // The saved text gets a closing CR LF that the caller did not pass.
        QCOMPARE(ReadFile(good), QByteArray("<p>x</p>\r\n"));

        // A file stands where a folder is needed, so the save fails even for a user who may write
        // anywhere.
        WriteFile(dir.filePath(QStringLiteral("blocker")), "a file, not a folder");
        const QString bad = dir.filePath(QStringLiteral("blocker/report.html"));
        QVERIFY(!log.LogFileSaved(bad, QStringLiteral("<p>x</p>")));
        QCOMPARE(log.LogErrCnt, 1);
        const QString prefix = QStringLiteral("1. Could not save %1: ").arg(bad);
        const QString last = LogLines(log).last();
        QVERIFY2(last.startsWith(prefix) && last.size() > prefix.size(), qPrintable(last));
    }
};

// A full QApplication is needed here, since the log opens real widgets and the clipboard is used.
QTEST_MAIN(tst_statuslog)
#include "tst_statuslog.moc"
