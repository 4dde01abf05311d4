// The idle timer's tick, run without the main window: what a busy tick does, the map
// countdowns, the memory release and the save reminder.
#include "book/TypeDefsModule.h"
#include "foundation/PrefsModule.h"
#include "shell/A_GlobalVars.h"
#include "shell/IdleTick.h"
#include "shell/MemStatForm.h"
#include "shell/ShellHooks.h"

#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QtTest>
#include <stdexcept>

namespace {

// What the tick asked of the rest of the program.
struct Calls {
    // Links in the order FollowLink received them, so a test can check both the sequence and that
    // none came twice.
    QStringList links;
    int commits = 0;
    int mapUpdates = 0;
    int mapBuilds = 0;
    int reminders = 0;
    // Counts the calls of the release callback, whatever it answered.
    int releases = 0;
};

} // namespace

// Each test builds a tick with makeTick(), arms the countdown globals or the book, and calls Run()
// by hand, so no real timer or clock takes part. The hooks set in init() write into m_calls, and
// the tests read the outcome from there, from the two gTimer globals and from the tick's own
// queued link. The hooks, the book and the preferences are global, so init() and cleanup() have to
// put them back around each test.
class TestIdleTick : public QObject {
    Q_OBJECT

private:
    Calls m_calls;
    // The clock the tick sees. The callback reads this field at each call, so it stands still
    // until a test moves it.
    QDateTime m_now;
    // The answer of the release callback. With true the tick ends before the countdowns and the
    // reminder.
    bool m_release = false;
    bool m_mapBuilt = false;
    // The windows the tick is told about. The list owns nothing: the dialog added by one test
    // belongs to the main window.
    QList<QWidget*> m_windows;
    QMainWindow* m_main = nullptr;

    // The callbacks capture this and not the values, so a window appended or a field changed after
    // this call is still seen by the next Run().
    IdleTick makeTick() {
        IdleTick::Environment env;
        env.windows = [this] { return m_windows; };
        env.mainWindow = [this]() -> QWidget* { return m_main; };
        env.now = [this] { return m_now; };
        env.releaseMemory = [this] {
            ++m_calls.releases;
            return m_release;
        };
        return IdleTick(env);
    }

    // A book changed and not saved for ten minutes, with the reminder set to 15.
    void openChangedBook() {
        gBook.Loaded = true;
        gBook.Dirty = true;
        // Ten minutes is below the limit of 15, so this alone brings no reminder. Tests that need
        // one due move SaveTime back to 3600 seconds.
        gBook.SaveTime = m_now.addSecs(-600);
    }

private slots:
    void init() {
        m_calls = Calls();
        m_release = false;
        m_mapBuilt = false;
        m_now = QDateTime(QDate(2024, 3, 1), QTime(10, 0, 0));
        // The reset comes before the assignments below; the other way round it would drop the
        // recording hooks.
        ShellHooks::ResetAll();
        ShellHooks::FollowLink = [this](const QString& link) { m_calls.links << link; };
        ShellHooks::CommitCurrentPage = [this] { ++m_calls.commits; };
        ShellHooks::UpdateMapperPage = [this] { ++m_calls.mapUpdates; };
        ShellHooks::BuildChart = [this] { ++m_calls.mapBuilds; };
        ShellHooks::MapperBuilt = [this] { return m_mapBuilt; };
        ShellHooks::ShowSaveReminder = [this] { ++m_calls.reminders; };
        // Zero means not armed: a quiet tick leaves such a countdown alone and calls nothing for
        // it.
        gTimerUpdateMapper = 0;
        gTimerBuildMapper = 0;
        TypeDefsModule::ClearBookRecord(gBook);
        gPrefs = PrefsRecord();
        gPrefs.SaveReminder = true;
        gPrefs.SaveReminderTime = 15;
        // Made anew for each test and deleted in cleanup(). It is visible and in the window list,
        // so the quiet ticks below also show that the main window itself does not make a tick
        // busy.
        m_main = new QMainWindow;
        m_main->show();
        m_windows = {m_main};
    }

    void cleanup() {
        // After this line m_windows still holds the old pointers, so the list is cleared before
        // anything can read it again.
        delete m_main; // with the windows it owns
        m_windows.clear();
        m_main = nullptr;
        // The hooks capture this object, and in one test its local variables, so they must not
        // outlive the test.
        ShellHooks::ResetAll();
        TypeDefsModule::ClearBookRecord(gBook);
    }

    void busyTickFollowsTheQueuedLinkAndNothingElse() {
        auto* dialog = new QDialog(m_main);
        dialog->show();
        m_windows.append(dialog);
        gTimerUpdateMapper = 500;
        gTimerBuildMapper = 1000;
        openChangedBook();
        // An hour is well over the 15 minutes, so a missing reminder can come from nothing but the
        // busy tick.
        gBook.SaveTime = m_now.addSecs(-3600);
        IdleTick tick = makeTick();
        tick.QueueLink(QStringLiteral("jump://Next page"));
        tick.Run();
        QCOMPARE(m_calls.links, QStringList{QStringLiteral("jump://Next page")});
        QVERIFY(tick.QueuedLink().isEmpty());
        // Both countdowns stand still while busy; they are put off, not lost.
        QCOMPARE(gTimerUpdateMapper, 500);
        QCOMPARE(gTimerBuildMapper, 1000);
        QCOMPARE(m_calls.releases, 0);
        QCOMPARE(m_calls.reminders, 0);
        // The link is followed once only, and the dialog's closing lets the work go on.
        dialog->hide();
        tick.Run();
        QCOMPARE(m_calls.links.size(), 1);
        // One quiet tick takes off 200: 500 becomes 300. The reminder held back by the dialog
        // shows on this same tick.
        QCOMPARE(gTimerUpdateMapper, 300);
        QCOMPARE(m_calls.reminders, 1);
    }

    void onlyRealWindowsMakeATickBusy_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("busy");
        QTest::newRow("dialog owned by the main window") << "dialog" << true;
        QTest::newRow("window of its own") << "window" << true;
        // The same class and owner as the first row, so visibility is the one difference.
        QTest::newRow("hidden dialog") << "hidden" << false;
        QTest::newRow("open menu") << "menu" << false;
        QTest::newRow("tool tip") << "tooltip" << false;
        QTest::newRow("child window inside the main window") << "child" << false;
        QTest::newRow("memory statistics window") << "memstat" << false;
    }

    void onlyRealWindowsMakeATickBusy() {
        QFETCH(QString, kind);
        QFETCH(bool, busy);
        QWidget* w = nullptr;
        if (kind == QLatin1String("dialog") || kind == QLatin1String("hidden")) {
            w = new QDialog(m_main);
        } else if (kind == QLatin1String("window")) {
            w = new QWidget;
        } else if (kind == QLatin1String("menu")) {
            auto* menu = new QMenu;
            menu->addAction(QStringLiteral("Item"));
            // popup() returns at once, where exec() would wait for a choice, so the check below
            // runs with the menu open.
            menu->popup(QPoint(10, 10));
            w = menu;
        } else if (kind == QLatin1String("tooltip")) {
            // The window flag makes the parentless label a tool tip window and not an ordinary
            // one.
            w = new QLabel(QStringLiteral("tip"), nullptr, Qt::ToolTip);
        } else if (kind == QLatin1String("child")) {
            // init() sets no central widget, so the parent here is the main window. Without a
            // window flag the widget stays a child, however visible it is.
            w = new QWidget(m_main->centralWidget() ? m_main->centralWidget() : m_main);
        } else if (kind == QLatin1String("memstat")) {
            // A shared instance, so the end of the test closes it and does not delete it.
            w = MemStatForm::Instance();
        }
        if (kind != QLatin1String("hidden")) w->show();
        // Guards the rows that expect false: a window that failed to appear would not be busy
        // either, and the row would prove nothing.
        QVERIFY(kind == QLatin1String("hidden") || w->isVisible());
        // The windows are passed in directly; m_windows plays no part here.
        QCOMPARE(IdleTick::IsBusy({m_main, w}, m_main), busy);
        if (kind == QLatin1String("memstat"))
            w->close();
        else if (!w->parent())
            delete w;
    }

    void updateCountdownOf500FiresOnTheThirdQuietTick() {
        IdleTick tick = makeTick();
        // The countdown goes 500, 300, 100, and the third tick takes it past zero, which fires it.
        gTimerUpdateMapper = 500;
        tick.Run();
        tick.Run();
        QCOMPARE(m_calls.mapUpdates, 0);
        tick.Run();
        // The page being edited is committed as part of the same firing, once.
        QCOMPARE(m_calls.commits, 1);
        QCOMPARE(m_calls.mapUpdates, 1);
        // Fired once, it stays idle until armed again.
        tick.Run();
        tick.Run();
        QCOMPARE(m_calls.mapUpdates, 1);
        QCOMPARE(gTimerUpdateMapper, 0);
    }

    void armingAnewRestartsTheCountdown() {
        IdleTick tick = makeTick();
        gTimerUpdateMapper = 500;
        tick.Run();
        tick.Run();
        // At this point 100 is left, so without a restart the next tick would fire. Back at 500,
        // the next two ticks leave 300 and 100, and the third fires.
        gTimerUpdateMapper = 500; // another edit
        tick.Run();
        tick.Run();
        QCOMPARE(m_calls.mapUpdates, 0);
        tick.Run();
        QCOMPARE(m_calls.mapUpdates, 1);
    }

    void buildCountdownBuildsTheMapOnlyWhenNotBuilt_data() {
        QTest::addColumn<bool>("built");
        QTest::addColumn<int>("builds");
        QTest::newRow("not built") << false << 1;
        QTest::newRow("built already") << true << 0;
    }

    void buildCountdownBuildsTheMapOnlyWhenNotBuilt() {
        QFETCH(bool, built);
        QFETCH(int, builds);
        m_mapBuilt = built;
        IdleTick tick = makeTick();
        // 1000 is five steps of 200. Four ticks leave 200 and the fifth lands on exactly zero,
        // which counts as run out.
        gTimerBuildMapper = 1000;
        for (int i = 0; i < 4; ++i)
            tick.Run();
        QCOMPARE(m_calls.mapBuilds, 0);
        tick.Run();
        QCOMPARE(m_calls.mapBuilds, builds);
        // The countdown ends in both rows, also when the map was built already and nothing is
        // called.
        QCOMPARE(gTimerBuildMapper, 0);
    }

    void memoryReleaseSkipsTheCountdownsAndTheReminder() {
        m_release = true;
        // A single step from firing, so an unchanged 200 afterwards shows that the countdown was
        // skipped.
        gTimerUpdateMapper = 200;
        openChangedBook();
        gBook.SaveTime = m_now.addSecs(-3600);
        IdleTick tick = makeTick();
        tick.QueueLink(QStringLiteral("popup://Hint"));
        tick.Run();
        QCOMPARE(m_calls.releases, 1);
        // The queued link is followed even on a tick that ends with a release.
        QCOMPARE(m_calls.links.size(), 1);
        QCOMPARE(gTimerUpdateMapper, 200);
        QCOMPARE(m_calls.reminders, 0);
    }

    void saveReminderAtWholeMinutes_data() {
        QTest::addColumn<QTime>("saved");
        QTest::addColumn<QTime>("now");
        QTest::addColumn<bool>("shown");
        // Minutes are counted between the whole minutes of both times.
        QTest::newRow("14 minutes") << QTime(10, 0, 0) << QTime(10, 14, 59) << false;
        QTest::newRow("exactly 15") << QTime(10, 0, 0) << QTime(10, 15, 0) << true;
        // Only 14 minutes and 1 second have passed, but the seconds are dropped from both times:
        // 10:00 to 10:15 is 15 minutes, so the reminder is due.
        QTest::newRow("14:01 across 15 minute marks")
            << QTime(10, 0, 59) << QTime(10, 15, 0) << true;
        QTest::newRow("just before the 15th mark")
            << QTime(10, 0, 59) << QTime(10, 14, 59) << false;
        QTest::newRow("later") << QTime(10, 0, 0) << QTime(11, 0, 0) << true;
    }

    void saveReminderAtWholeMinutes() {
        QFETCH(QTime, saved);
        QFETCH(QTime, now);
        QFETCH(bool, shown);
        openChangedBook();
        gBook.SaveTime = QDateTime(QDate(2024, 3, 1), saved);
        m_now = QDateTime(QDate(2024, 3, 1), now);
        IdleTick tick = makeTick();
        tick.Run();
        QCOMPARE(m_calls.reminders, shown ? 1 : 0);
    }

    void saveReminderNeedsAChangedBookAndTheSetting_data() {
        QTest::addColumn<QString>("condition");
        QTest::newRow("no book") << "unloaded";
        QTest::newRow("saved book") << "clean";
        QTest::newRow("reminder off") << "off";
        QTest::newRow("spell check running") << "spelling";
    }

    void saveReminderNeedsAChangedBookAndTheSetting() {
        QFETCH(QString, condition);
        openChangedBook();
        // The reminder is an hour overdue, and each row then takes away one condition, so that
        // condition alone must hold it back.
        gBook.SaveTime = m_now.addSecs(-3600);
        if (condition == QLatin1String("unloaded")) gBook.Loaded = false;
        if (condition == QLatin1String("clean")) gBook.Dirty = false;
        if (condition == QLatin1String("off")) gPrefs.SaveReminder = false;
        if (condition == QLatin1String("spelling"))
            ShellHooks::SpellCheckRunning = [] { return true; };
        IdleTick tick = makeTick();
        tick.Run();
        QCOMPARE(m_calls.reminders, 0);
    }

    void aFailingStepDoesNotStopTheRest() {
        // Replaces the recording hook with one that throws; the exception has to be caught inside
        // Run() or it would end the test.
        ShellHooks::FollowLink = [](const QString&) { throw std::runtime_error("link failed"); };
        ShellHooks::CommitCurrentPage = [] { throw std::runtime_error("commit failed"); };
        // Both countdowns run out on the same tick, so the build has to happen after the failed
        // commit.
        gTimerUpdateMapper = 200;
        gTimerBuildMapper = 200;
        openChangedBook();
        gBook.SaveTime = m_now.addSecs(-3600);
        IdleTick tick = makeTick();
        tick.QueueLink(QStringLiteral("jump://Somewhere"));
        tick.Run();
        // The link is gone although following it failed, so the next tick does not try it again.
        QVERIFY(tick.QueuedLink().isEmpty());
        // The countdown is used up too, so a commit that keeps failing is not repeated on each
        // tick.
        QCOMPARE(gTimerUpdateMapper, 0);
        QCOMPARE(m_calls.mapBuilds, 1);
        QCOMPARE(m_calls.reminders, 1);
    }

    void aLinkQueuedWhileFollowingOneWaitsForTheNextTick() {
        IdleTick* tickPtr = nullptr;
        // The hook is set before the tick exists, so it captures the pointer by reference and
        // finds the address filled in below.
        ShellHooks::FollowLink = [&](const QString& link) {
            m_calls.links << link;
            if (link == QLatin1String("first")) tickPtr->QueueLink(QStringLiteral("second"));
        };
        IdleTick tick = makeTick();
        tickPtr = &tick;
        tick.QueueLink(QStringLiteral("first"));
        tick.Run();
        // This works only if the queue is emptied before the hook is called. Emptied afterwards,
        // it would lose "second", which was queued during the call.
        QCOMPARE(m_calls.links, QStringList{QStringLiteral("first")});
        tick.Run();
        QCOMPARE(m_calls.links, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    }
};

// Creates the application object that the widgets need and runs the private slots, with init() and
// cleanup() around each.
QTEST_MAIN(TestIdleTick)
#include "tst_idletick.moc"
