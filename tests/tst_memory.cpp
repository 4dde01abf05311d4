// The memory helper: figures read from /proc texts, the idle release decision with a fake
// memory source and clock, the memory window's request and the helper settings dialog.
// Nothing here allocates memory or depends on the machine's own figures.
#include "foundation/PrefsModule.h"
#include "foundation/ProcessMemModule.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "shell/MemStatForm.h"
#include "shell/MemoryHelperForm.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using ProcessMemModule::MemoryStatus;
using ProcessMemModule::MemoryWatch;

namespace {

// A click on a check box's own box (a click in the middle of a wide box misses it).
void clickCheckBox(QCheckBox* box) {
    // The point lies 6 pixels from the left edge and halfway down, so it lands on the indicator as
    // long as the layout runs left to right.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// Being qint64, it makes products such as 900 * MiB 64-bit values, which is also the type the data
// rows and the memory source need.
constexpr qint64 MiB = 1024 * 1024;

// The load stays at 90 whatever amount is passed. It fits 100 MB free of 1024 MB, and the refresh
// test reads it back as "90 %".
MemoryStatus statusWithAvailable(qint64 bytes) {
    MemoryStatus status;
    status.MemoryLoad = 90;
    status.TotalPhys = 1024 * MiB;
    status.AvailPhys = bytes;
    return status;
}

// Fields other than these three keep the defaults of a new PrefsRecord.
PrefsRecord helperPrefs(bool active, int minMB, int freeMB) {
    PrefsRecord prefs;
    prefs.MemHelperActive = active;
    prefs.MemHelperMinMB = minMB;
    prefs.MemHelperFreeMB = freeMB;
    return prefs;
}

} // namespace

// Qt Test calls init() and cleanup() around each test function and around each of its data rows.
// The release action, memory source, box responder and gPrefs are global, so every test starts
// from the values init() gives them.
class TestMemory : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void figuresComeFromProcTexts();
    void panelTextJoinsUseGrowthAndCounts();

    void releaseDecision_data();
    void releaseDecision();
    void lowMemoryWaitsBetweenAttemptsSoOtherTickWorkRuns();
    void idleTickReleasesTheConfiguredAmountAndLeavesWindowClosed();

    void goRequest_data();
    void goRequest();
    void tryToFreeKeepsAnOpenWindowOpen();
    void refreshIntervalTakesPositiveWholeNumbersOnly();

    void helperDialogLoadsAndEnablesByCheckBox();
    void helperDialogKeepsOldValueForNonNumber();
    void helperDialogRefusesTargetBelowThreshold();
    void helperDialogCancelStoresNothing();

private:
    // Counts calls of the release action installed in init(). A test compares it to show whether a
    // request got as far as releasing.
    int m_releases = 0;
};

void TestMemory::init() {
    m_releases = 0;
    // The action captures this object and only counts, so no test gives real memory back.
    // cleanup() takes it out again.
    ProcessMemModule::SetReleaseAction([this] {
        ++m_releases;
        return true;
    });
    // 100 MB is 104,857,600 bytes, the figure that the window tests expect in its labels. A
    // request must exceed it to cause a release.
    ProcessMemModule::SetMemorySource([] { return statusWithAvailable(100 * MiB); });
    gPrefs = PrefsRecord();
    // Every box is answered at once with its own default, so a test that provokes a message does
    // not wait for a person.
    WinAPI::SetBoxResponder([](const WinAPI::BoxRequest& r) { return r.defaultAnswer; });
    WinAPI::ClearShownBoxes();
}

void TestMemory::cleanup() {
    // Deleting the window makes the next Instance() start afresh, with the message label hidden
    // and the refresh interval at 1000. Loaded() is null when the test opened no window.
    if (MemStatForm* form = MemStatForm::Loaded()) delete form;
    ProcessMemModule::SetReleaseAction({});
    ProcessMemModule::SetMemorySource({});
    WinAPI::SetBoxResponder({});
}

void TestMemory::figuresComeFromProcTexts() {
    const QByteArray meminfo = "MemTotal:        8000000 kB\n"
                               "MemFree:          500000 kB\n"
                               "MemAvailable:    2000000 kB\n"
                               "CommitLimit:     5000000 kB\n"
                               "Committed_AS:    6000000 kB\n";
    const QByteArray status = "Name:\ttst_memory\nVmSize:\t  250000 kB\nVmRSS:\t   40000 kB\n";
    // The free figure comes from MemAvailable, not MemFree: (8000000 - 2000000) / 8000000 gives a
    // load of 75, while MemFree would give about 94.
    const MemoryStatus figures = ProcessMemModule::MemoryStatusFromProc(meminfo, status);
    QCOMPARE(figures.TotalPhys, Q_INT64_C(8000000) * 1024);
    QCOMPARE(figures.AvailPhys, Q_INT64_C(2000000) * 1024);
    QCOMPARE(figures.MemoryLoad, 75);
    QCOMPARE(figures.TotalPageFile, Q_INT64_C(5000000) * 1024);
    // More committed than the limit (overcommit): nothing is left, never a negative figure.
    QCOMPARE(figures.AvailPageFile, Q_INT64_C(0));
    // The size of the address space is not in the texts, so it is only required to be positive.
    // What is left of it is that size less VmSize, 250000 kB here; VmRSS plays no part.
    QVERIFY(figures.TotalVirtual > 0);
    QCOMPARE(figures.AvailVirtual, figures.TotalVirtual - Q_INT64_C(250000) * 1024);

    // Empty texts (no /proc) give zeros, not a division by zero.
    const MemoryStatus none = ProcessMemModule::MemoryStatusFromProc({}, {});
    QCOMPARE(none.MemoryLoad, 0);
    QCOMPARE(none.AvailPhys, Q_INT64_C(0));
}

void TestMemory::panelTextJoinsUseGrowthAndCounts() {
    // The first argument is the present use and the second the earlier one: 300 MB less 100 MB
    // gives the 200 MB of growth in brackets. Without counts the panel shows n/a twice.
    const QString text = ProcessMemModule::MemoryPanelText(300 * MiB, 100 * MiB);
    QCOMPARE(text, Strings::FormatByteSize(300.0 * MiB) + "(" +
                       Strings::FormatByteSize(200.0 * MiB) + ")*O/U=n/a n/a");
}

void TestMemory::releaseDecision_data() {
    QTest::addColumn<bool>("active");
    QTest::addColumn<int>("minMB");
    QTest::addColumn<qint64>("freeBytes");
    QTest::addColumn<bool>("due");

    // A comparison in rounded megabytes would turn 4.5 into 5 and miss this case. The cast is
    // needed because a data row must hold exactly the column's type, and 4.5 * MiB is a double.
    QTest::newRow("on, 4.5 MB free below 5") << true << 5 << qint64(4.5 * MiB) << true;
    // The test is strictly "below": 5 MB free with a threshold of 5 is enough.
    QTest::newRow("on, exactly the threshold") << true << 5 << 5 * MiB << false;
    QTest::newRow("on, plenty free") << true << 5 << 900 * MiB << false;
    QTest::newRow("off, 4.5 MB free") << false << 5 << qint64(4.5 * MiB) << false;
    // With a threshold of 0 no amount can be below it, so even 0 bytes free asks for nothing.
    QTest::newRow("on, threshold 0") << true << 0 << qint64(0) << false;
}

void TestMemory::releaseDecision() {
    QFETCH(bool, active);
    QFETCH(int, minMB);
    QFETCH(qint64, freeBytes);
    QFETCH(bool, due);
    // The clock stands still and the watch is new, so the first row also shows that a first
    // attempt does not have to wait.
    MemoryWatch watch([=] { return freeBytes; }, [] { return qint64(1000); });
    QCOMPARE(watch.ReleaseDue(helperPrefs(active, minMB, 10)), due);
}

void TestMemory::lowMemoryWaitsBetweenAttemptsSoOtherTickWorkRuns() {
    qint64 now = 50000;
    qint64 freeBytes = 2 * MiB;
    // Both functions capture by reference, so changing now or freeBytes below is at once what the
    // watch sees.
    MemoryWatch watch([&] { return freeBytes; }, [&] { return now; });
    const PrefsRecord prefs = helperPrefs(true, 20, 30);

    // The answer true also starts the waiting time, which the loop then walks through.
    QVERIFY(watch.ReleaseDue(prefs));
    // Memory stays low: the ticks that follow do their countdowns instead of releasing again.
    for (int tick = 1; tick < MemoryWatch::RetryWaitMs / 200; ++tick) {
        now += 200;
        QVERIFY2(!watch.ReleaseDue(prefs), qPrintable(QString("tick %1").arg(tick)));
    }
    now += 200;
    QVERIFY(watch.ReleaseDue(prefs));

    // Once memory has recovered nothing is due, however long it has been.
    freeBytes = 500 * MiB;
    now += 10 * MemoryWatch::RetryWaitMs;
    QVERIFY(!watch.ReleaseDue(prefs));
}

void TestMemory::idleTickReleasesTheConfiguredAmountAndLeavesWindowClosed() {
    gPrefs = helperPrefs(true, 5, 10);
    ProcessMemModule::SetMemorySource([] { return statusWithAvailable(qint64(4.5 * MiB)); });
    // The idle watch is shared and has its own source and clock, so it is replaced as well as the
    // memory source, with the same 4.5 MB. Its clock stays at 7000, so no time passes between the
    // two IdleRelease() calls.
    ProcessMemModule::IdleMemoryWatch() =
        MemoryWatch([] { return qint64(4.5 * MiB); }, [] { return qint64(7000); });

    QVERIFY(!MemStatForm::Loaded());
    QVERIFY(MemStatForm::IdleRelease());
    QCOMPARE(m_releases, 1);
    // A window closed through deleteLater() goes only when its deferred delete is handled, and no
    // event loop runs here to do that.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!MemStatForm::Loaded() || !MemStatForm::Loaded()->isVisible());

    // The next tick, with memory still low, goes on with the rest of its work.
    QVERIFY(!MemStatForm::IdleRelease());
    QCOMPARE(m_releases, 1);
    // cleanup() does not touch the idle watch, so the default one is put back here for the tests
    // that follow.
    ProcessMemModule::IdleMemoryWatch() = MemoryWatch();
}

void TestMemory::goRequest_data() {
    QTest::addColumn<QString>("mb");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("releases");

    QTest::newRow("letters") << "abc"
                             << "Not a valid positive number" << 0;
    QTest::newRow("zero") << "0"
                          << "Not a valid positive number" << 0;
    QTest::newRow("negative") << "-4"
                              << "Not a valid positive number" << 0;
    QTest::newRow("less than free") << "50"
                                    << "That amount is already free" << 0;
    // 200 MB is more than the 100 MB that init() reports as free, so this row passes both checks
    // and reaches the release action.
    QTest::newRow("more than free") << "200"
                                    << "Unused memory was returned to the system." << 1;
}

void TestMemory::goRequest() {
    QFETCH(QString, mb);
    QFETCH(QString, message);
    QFETCH(int, releases);
    MemStatForm* form = MemStatForm::Instance();
    form->show();
    // isHidden() asks for the label's own state. The isVisible() check after the click also needs
    // the window shown, hence show() first.
    QVERIFY(form->lblCantFree->isHidden());
    form->txtMB->setText(mb);
    QTest::mouseClick(form->cbFree, Qt::LeftButton);
    QVERIFY(form->lblCantFree->isVisible());
    QVERIFY2(form->lblCantFree->text().startsWith(message), qPrintable(form->lblCantFree->text()));
    QCOMPARE(m_releases, releases);
    if (releases) {
        // 200 MB in pages of the system's size, shown with grouped digits.
        const qint64 page = ProcessMemModule::AllocationGranularity();
        // The request is rounded down to whole pages: 200 MB is 209,715,200 bytes, and with pages
        // of 4096 that is 51200 pages with nothing lost.
        QCOMPARE(form->lblBytesToFree->text().remove(','),
                 QString::number(200 * MiB / page * page));
        QVERIFY(form->lblCantFree->text().contains("104,857,600 Bytes"));
    }
}

void TestMemory::tryToFreeKeepsAnOpenWindowOpen() {
    MemStatForm* form = MemStatForm::Instance();
    form->show();
    // With a window already open the call uses that one, fills in its amount and leaves its timer
    // running. 500 is above the 100 MB free, so one release follows.
    MemStatForm::TryToFreeRAM(500);
    QCOMPARE(MemStatForm::Loaded(), form);
    QVERIFY(form->isVisible());
    QCOMPARE(form->txtMB->text(), QString("500"));
    QVERIFY(form->Timer1->isActive());
    QCOMPARE(m_releases, 1);
}

void TestMemory::refreshIntervalTakesPositiveWholeNumbersOnly() {
    MemStatForm* form = MemStatForm::Instance();
    QCOMPARE(form->Timer1->interval(), 1000);
    QCOMPARE(form->lblMemStat[2]->text(), QString("104,857,600 Bytes"));
    QCOMPARE(form->lblMemStat[0]->text(), QString("90 %"));
    // The new interval applies as the text changes, without a button. 250 differs from the
    // starting 1000, so the loop can tell a kept value from a return to the default.
    form->txtRefresh->setText("250");
    QCOMPARE(form->Timer1->interval(), 250);
    for (const char* bad : {"0", "-5", "fast", ""}) {
        form->txtRefresh->setText(bad);
        QCOMPARE(form->Timer1->interval(), 250);
    }
}

void TestMemory::helperDialogLoadsAndEnablesByCheckBox() {
    gPrefs = helperPrefs(true, 7, 12);
    MemoryHelperForm form;
    QCOMPARE(form.txtMinMB->text(), QString("7"));
    QCOMPARE(form.txtFreeMB->text(), QString("12"));
    QVERIFY(form.checkMemoryHelper->isChecked());
    QVERIFY(form.txtMinMB->isEnabled() && form.txtFreeMB->isEnabled());

    clickCheckBox(form.checkMemoryHelper);
    QVERIFY(!form.txtMinMB->isEnabled());
    QVERIFY(!form.txtFreeMB->isEnabled());
    QVERIFY(!form.lblExplain->isEnabled());
    // OK stays enabled with the helper off, otherwise switching it off could not be saved.
    QVERIFY(form.cmdOK->isEnabled());

    QTest::mouseClick(form.cmdOK, Qt::LeftButton);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QVERIFY(!gPrefs.MemHelperActive);
}

void TestMemory::helperDialogKeepsOldValueForNonNumber() {
    gPrefs = helperPrefs(true, 5, 10);
    MemoryHelperForm form;
    // Each field is judged by itself: "12x" is not a number, so 5 stays, while 40 is stored and
    // the dialog still closes as accepted.
    form.txtMinMB->setText("12x");
    form.txtFreeMB->setText("40");
    QTest::mouseClick(form.cmdOK, Qt::LeftButton);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(gPrefs.MemHelperMinMB, 5);
    QCOMPARE(gPrefs.MemHelperFreeMB, 40);
}

void TestMemory::helperDialogRefusesTargetBelowThreshold() {
    gPrefs = helperPrefs(false, 5, 10);
    MemoryHelperForm form;
    // The dialog is shown so that isVisible() below can prove it stayed open after the refusal.
    // result() is Rejected before a dialog finishes, so it would not prove that alone.
    form.show();
    clickCheckBox(form.checkMemoryHelper);
    form.txtMinMB->setText("20");
    form.txtFreeMB->setText("10");
    QTest::mouseClick(form.cmdOK, Qt::LeftButton);

    QCOMPARE(WinAPI::ShownBoxes().size(), 1);
    QCOMPARE(WinAPI::ShownBoxes().first().kind, WinAPI::BoxKind::Error);
    QVERIFY(form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Rejected));
    // The refusal stores nothing at all, not even the check box that was ticked before OK.
    QCOMPARE(gPrefs.MemHelperMinMB, 5);
    QCOMPARE(gPrefs.MemHelperFreeMB, 10);
    QVERIFY(!gPrefs.MemHelperActive);

    // A target equal to the threshold is allowed; only a lower one is refused.
    form.txtFreeMB->setText("20");
    QTest::mouseClick(form.cmdOK, Qt::LeftButton);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(gPrefs.MemHelperMinMB, 20);
    QCOMPARE(gPrefs.MemHelperFreeMB, 20);
    QVERIFY(gPrefs.MemHelperActive);
}

void TestMemory::helperDialogCancelStoresNothing() {
    gPrefs = helperPrefs(false, 5, 10);
    MemoryHelperForm form;
    clickCheckBox(form.checkMemoryHelper);
    // 8 and 16 are a pair that OK would accept, so it is Cancel that keeps them out of gPrefs.
    form.txtMinMB->setText("8");
    form.txtFreeMB->setText("16");
    QTest::mouseClick(form.cmdCancel, Qt::LeftButton);
    QCOMPARE(form.result(), int(QDialog::Rejected));
    QVERIFY(!gPrefs.MemHelperActive);
    QCOMPARE(gPrefs.MemHelperMinMB, 5);
    QCOMPARE(gPrefs.MemHelperFreeMB, 10);
}

// The widgets need a QApplication, which this macro creates. The .moc file is included because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestMemory)
#include "tst_memory.moc"
