// The memory status window. On this platform nothing is allocated to make room: touching
// a large block on a system that overcommits memory wakes the out-of-memory killer, which
// may end this program with the book unsaved. The request instead hands the memory the
// program has freed back to the system and reports the figures afterwards.
#include "shell/MemStatForm.h"

#include "foundation/PrefsModule.h"
#include "uitext/TranslateSelf.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Shows the system's memory figures in a single window and answers requests to reach a target
// amount of free memory. The window is reached through a guarded static pointer that becomes null
// when the window is destroyed, so the next request builds a new one. A timer drives
// ShowMemoryStatus, which refills both the labels and m_last; Go compares its target with m_last
// and reports inside the window. The idle path reuses the same request: when the memory watch says
// a release is due, the amount is put into the text box and the button's handler is called
// directly.
QPointer<MemStatForm>& instanceSlot() {
    static QPointer<MemStatForm> form;
    return form;
}

// "###,###,###,###": thousands grouped with commas.
QString groupedNumber(double value) {
    // A fixed locale keeps the commas whatever language the system uses; with no decimals, 1048576
    // becomes "1,048,576".
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(value, 'f', 0);
}

// A double holds whole numbers exactly up to 2^53, so byte counts below that are shown without
// rounding.
QString bytesText(qint64 value) {
    return groupedNumber(static_cast<double>(value)) + QStringLiteral(" Bytes");
}

// The position is the row number: ShowMemoryStatus and the constructor write their figures by the
// same index, so a reordered caption would stand beside the wrong value.
const char* const kRowCaptions[MemStatForm::RowCount] = {
    "Percent memory load",  "Bytes of physical memory",  "Free physical memory bytes",
    "Bytes of paging file", "Free bytes of paging file", "User bytes of address space",
    "User free bytes",      "Allocation granularity"};

} // namespace

MemStatForm* MemStatForm::Instance() {
    QPointer<MemStatForm>& form = instanceSlot();
    if (!form) form = new MemStatForm(); // released by its own close
    return form;
}

MemStatForm* MemStatForm::Loaded() {
    return instanceSlot().data();
}

MemStatForm::MemStatForm(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("MemStatForm"));
    // Closing must destroy the window, not just hide it, or Loaded() would go on returning it. Qt
    // does this through the event loop, so the pointer clears shortly after close().
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Memory status"));
    buildUi();
    // Never translated: registered only so that the program knows it is loaded.
    LoadedForms::Register(this);

    // buildUi has to come first because it creates the labels and the timer used here. The
    // granularity is read once, since the timer refreshes only rows 0 to 6, and Go divides by it.
    m_granularity = ProcessMemModule::AllocationGranularity();
    lblMemStat[7]->setText(bytesText(m_granularity));
    ShowMemoryStatus();
    // The same interval that txtRefresh shows at the start.
    Timer1->start(1000);
}

void MemStatForm::buildUi() {
    auto* layout = new QVBoxLayout(this);

    fraStats = new QGroupBox(QStringLiteral("Current memory statistics"), this);
    auto* grid = new QGridLayout(fraStats);
    for (int row = 0; row < RowCount; ++row) {
        auto* caption = new QLabel(QString::fromLatin1(kRowCaptions[row]), fraStats);
        caption->setObjectName(QStringLiteral("lblCaption%1").arg(row));
        auto* value = new QLabel(fraStats);
        value->setObjectName(QStringLiteral("lblMemStat%1").arg(row));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setMinimumWidth(180);
        grid->addWidget(caption, row, 0);
        grid->addWidget(value, row, 1);
        lblCaption.append(caption);
        lblMemStat.append(value);
    }
    layout->addWidget(fraStats);

    auto* refreshRow = new QHBoxLayout;
    auto* refreshLabel = new QLabel(QStringLiteral("&Display Refresh interval (msec)"), this);
    txtRefresh = new QLineEdit(QStringLiteral("1000"), this);
    txtRefresh->setObjectName(QStringLiteral("txtRefresh"));
    refreshLabel->setBuddy(txtRefresh);
    refreshRow->addWidget(refreshLabel);
    refreshRow->addWidget(txtRefresh);
    layout->addLayout(refreshRow);

    fraFree =
        new QGroupBox(QStringLiteral("&Attempt to reach a target amount of free memory"), this);
    auto* freeLayout = new QGridLayout(fraFree);
    txtMB = new QLineEdit(QStringLiteral("1"), fraFree);
    txtMB->setObjectName(QStringLiteral("txtMB"));
    cbFree = new QPushButton(QStringLiteral("&Go!"), fraFree);
    cbFree->setObjectName(QStringLiteral("cbFree"));
    cbFree->setDefault(true);
    cbFree->setAutoDefault(true);
    freeLayout->addWidget(new QLabel(QStringLiteral("MB"), fraFree), 0, 0);
    freeLayout->addWidget(txtMB, 0, 1);
    freeLayout->addWidget(cbFree, 0, 2);

    auto* requestRow = new QHBoxLayout;
    lblPages = new QLabel(fraFree);
    lblPages->setObjectName(QStringLiteral("lblPages"));
    lblBytesToFree = new QLabel(fraFree);
    lblBytesToFree->setObjectName(QStringLiteral("lblBytesToFree"));
    lblBaseAddr = new QLabel(fraFree);
    lblBaseAddr->setObjectName(QStringLiteral("lblBaseAddr"));
    requestRow->addWidget(new QLabel(QStringLiteral("Memory to free:"), fraFree));
    requestRow->addWidget(lblPages);
    requestRow->addWidget(new QLabel(QStringLiteral("Pages ="), fraFree));
    requestRow->addWidget(lblBytesToFree);
    requestRow->addWidget(new QLabel(QStringLiteral("Bytes at address"), fraFree));
    requestRow->addWidget(lblBaseAddr);
    requestRow->addStretch();
    freeLayout->addLayout(requestRow, 1, 0, 1, 3);

    ProgressBar1 = new QProgressBar(fraFree);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->hide();
    freeLayout->addWidget(ProgressBar1, 2, 0, 1, 3);
    lblCantFree = new QLabel(fraFree);
    lblCantFree->setObjectName(QStringLiteral("lblCantFree"));
    lblCantFree->setTextFormat(Qt::PlainText);
    lblCantFree->setWordWrap(true);
    lblCantFree->hide();
    freeLayout->addWidget(lblCantFree, 3, 0, 1, 3);
    layout->addWidget(fraFree);

    // Created without being started; the constructor starts it once the first figures are in
    // place.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));

    // Connected last, when the boxes already hold their starting text, so building the window runs
    // none of these handlers.
    connect(cbFree, &QPushButton::clicked, this, &MemStatForm::cbFree_Click);
    connect(txtRefresh, &QLineEdit::textChanged, this, &MemStatForm::txtRefresh_Change);
    connect(Timer1, &QTimer::timeout, this, &MemStatForm::Timer1_Timer);

    // A fixed border: the window takes the size its contents need.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void MemStatForm::ShowMemoryStatus() {
    // Kept as a member because Go measures its target against AvailPhys from this reading.
    m_last = ProcessMemModule::ReadMemoryStatus();
    lblMemStat[0]->setText(groupedNumber(m_last.MemoryLoad) + QStringLiteral(" %"));
    lblMemStat[1]->setText(bytesText(m_last.TotalPhys));
    lblMemStat[2]->setText(bytesText(m_last.AvailPhys));
    lblMemStat[3]->setText(bytesText(m_last.TotalPageFile));
    lblMemStat[4]->setText(bytesText(m_last.AvailPageFile));
    lblMemStat[5]->setText(bytesText(m_last.TotalVirtual));
    lblMemStat[6]->setText(bytesText(m_last.AvailVirtual));
}

void MemStatForm::showMessage(const QString& text) {
    lblCantFree->setText(text);
    lblCantFree->show();
}

// Turns the MB in the box into whole allocation units and refuses the request or carries it out.
// With a granularity of 4096, 1 MB is 256 units; 0.01 MB is 2.56 units, rounded to 3, which makes
// 12288 bytes.
void MemStatForm::Go() {
    bool ok = false;
    const double mb = txtMB->text().trimmed().toDouble(&ok);
    // Text that is no finite number counts as 0 units, so it ends in the same refusal as zero or a
    // negative amount. So does a positive amount too small to round up to one unit.
    const double units =
        ok && std::isfinite(mb) ? std::nearbyint(mb * 1048576.0 / m_granularity) : 0.0;
    // The test below is written as a negated comparison so that NaN is refused too; a granularity
    // of 0 would produce it, as infinite units times zero.
    const double bytes = units * static_cast<double>(m_granularity);
    // Beyond what a 64-bit count holds no target makes sense.
    if (!(bytes > 0) || bytes >= 9.0e18) {
        showMessage(QStringLiteral("Not a valid positive number"));
        return;
    }
    // Uses the last reading rather than a new one, so the figure can be as old as the refresh
    // interval. An amount exactly equal to the free memory counts as free.
    if (static_cast<double>(m_last.AvailPhys) >= bytes) {
        showMessage(QStringLiteral("That amount is already free"));
        return;
    }
    lblPages->setText(groupedNumber(units));
    lblBytesToFree->setText(groupedNumber(bytes));
    lblBaseAddr->setText(QStringLiteral("n/a"));
    lblCantFree->hide();
    // Draws the new figures at once, because the event loop does not run again until the release
    // below has finished.
    repaint();

    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The target is not passed on: it decides whether a release is tried, not how much is
    // released.
    const bool released = ProcessMemModule::ReleaseFreeMemory();
    // Read again before the message is built, so that it reports the free memory after the
    // release.
    ShowMemoryStatus();
    QApplication::restoreOverrideCursor();

    const QString outcome = released ? QStringLiteral("Unused memory was returned to the system.")
                                     : QStringLiteral("There was no unused memory to return.");
    showMessage(outcome + QStringLiteral(" Free physical memory: ") + bytesText(m_last.AvailPhys));
}

// TryToFreeRAM calls this as well, so a standard exception from Go does not keep it from
// restarting the timer.
void MemStatForm::cbFree_Click() {
    try {
        Go();
    } catch (const std::exception&) {
        // The request reports only in its own window; anything else is ignored.
    }
}

void MemStatForm::txtRefresh_Change() {
    bool ok = false;
    const int interval = txtRefresh->text().trimmed().toInt(&ok);
    // Runs on every change of the text: typing 250 sets 2, then 25, then 250 ms. Empty, zero or
    // negative input leaves the current interval running.
    if (ok && interval > 0) Timer1->start(interval);
}

void MemStatForm::Timer1_Timer() {
    ShowMemoryStatus();
}

void MemStatForm::TryToFreeRAM(int MBToFree) {
    MemStatForm* loaded = Loaded();
    // Must be settled before Instance(), which may create the window; afterwards it could not be
    // told whether the user had it open.
    const bool wasVisible = loaded && loaded->isVisible();
    MemStatForm* form = Instance();
    form->Timer1->stop();
    form->show();
    form->raise();
    form->txtMB->setText(QString::number(MBToFree));
    form->cbFree_Click();
    // Without an argument the timer resumes with the interval it had, including one typed by the
    // user.
    form->Timer1->start();
    if (!wasVisible) form->close();
}

bool MemStatForm::IdleRelease() {
    // True means that a request was made, not that memory was freed: Go may find the amount
    // already available.
    if (!ProcessMemModule::IdleMemoryWatch().ReleaseDue(gPrefs)) return false;
    TryToFreeRAM(gPrefs.MemHelperFreeMB);
    return true;
}
