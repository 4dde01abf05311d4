// The memory helper's settings dialog. It refuses an amount to free below the threshold:
// such a release would leave memory below the threshold, and the helper would try again
// and again while the rest of the program's deferred work waits.
#include "shell/MemoryHelperForm.h"

#include "foundation/PrefsModule.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "uitext/TranslateSelf.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace {

// Edits the memory helper's settings held in gPrefs. The constructor copies them into the
// controls, and only an accepted OK writes them back, so Cancel has nothing to undo. The check box
// governs the other inputs through a dynamic property: buildUi tags the dependent controls, and
// the click handler finds them again by that tag. The amount saved here is the one
// MemStatForm::IdleRelease requests.
const char* const kTagProperty = "Tag";

// Despite the value "hide", tagged controls are only disabled and stay visible.
void tagHide(QWidget* control) {
    control->setProperty(kTagProperty, QStringLiteral("hide"));
}

// The number a box holds, as a whole number in the range of the stored setting; none
// when the box holds anything else.
std::optional<int> boxNumber(const QLineEdit* box) {
    bool ok = false;
    const double value = box->text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    // Rounded before the range test, so 32767.4 is accepted as 32767 while 32768 is refused. Under
    // the default rounding mode halves go to the even number: 2.5 gives 2 and 3.5 gives 4.
    const double whole = std::nearbyint(value);
    if (whole < -32768 || whole > 32767) return std::nullopt;
    return static_cast<int>(whole);
}

} // namespace

MemoryHelperForm::MemoryHelperForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("MemoryHelperForm"));
    setWindowTitle(QStringLiteral("Memory Helper"));
    buildUi();
    LoadedForms::Register(this);

    txtMinMB->setText(QString::number(gPrefs.MemHelperMinMB));
    txtFreeMB->setText(QString::number(gPrefs.MemHelperFreeMB));
    checkMemoryHelper->setChecked(gPrefs.MemHelperActive);
    // setChecked does not emit clicked, so the handler is called by hand to match the enabled
    // state to the stored setting.
    checkMemoryHelper_Click();
}

void MemoryHelperForm::buildUi() {
    auto* layout = new QVBoxLayout(this);
    checkMemoryHelper = new QCheckBox(QStringLiteral("Enable Memory Helper"), this);
    checkMemoryHelper->setObjectName(QStringLiteral("checkMemoryHelper"));
    layout->addWidget(checkMemoryHelper);

    lblExplain = new QLabel(
        QStringLiteral("If you run out of memory using ORVA Author this should help out."), this);
    lblExplain->setWordWrap(true);
    layout->addWidget(lblExplain);

    auto* line = new QHBoxLayout;
    lblDropsBelow = new QLabel(QStringLiteral("If available memory drops below "), this);
    txtMinMB = new QLineEdit(this);
    txtMinMB->setObjectName(QStringLiteral("txtMinMB"));
    lblMinUnit = new QLabel(QStringLiteral("MB"), this);
    lblFreeUp = new QLabel(QStringLiteral("free up "), this);
    txtFreeMB = new QLineEdit(this);
    txtFreeMB->setObjectName(QStringLiteral("txtFreeMB"));
    lblFreeUnit = new QLabel(QStringLiteral("MB"), this);
    for (QWidget* control : {static_cast<QWidget*>(lblDropsBelow), static_cast<QWidget*>(txtMinMB),
                             static_cast<QWidget*>(lblMinUnit), static_cast<QWidget*>(lblFreeUp),
                             static_cast<QWidget*>(txtFreeMB), static_cast<QWidget*>(lblFreeUnit)})
        line->addWidget(control);
    layout->addLayout(line);
    // Separate from the list above because the explanation is tagged too, though it is not part of
    // that row. A control left out here would stay enabled when the helper is off.
    for (QWidget* control : {static_cast<QWidget*>(lblExplain),
                             static_cast<QWidget*>(lblDropsBelow), static_cast<QWidget*>(txtMinMB),
                             static_cast<QWidget*>(lblMinUnit), static_cast<QWidget*>(lblFreeUp),
                             static_cast<QWidget*>(txtFreeMB), static_cast<QWidget*>(lblFreeUnit)})
        tagHide(control);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);

    connect(checkMemoryHelper, &QCheckBox::clicked, this,
            &MemoryHelperForm::checkMemoryHelper_Click);
    connect(cmdOK, &QPushButton::clicked, this, &MemoryHelperForm::cmdOK_Click);
    // Esc rejects the dialog, which is Cancel.
    connect(cmdCancel, &QPushButton::clicked, this, &MemoryHelperForm::cmdCancel_Click);
}

void MemoryHelperForm::checkMemoryHelper_Click() {
    const bool on = checkMemoryHelper->isChecked();
    // Searches all descendants; a widget without the property yields an empty string and is left
    // alone, so the check box and the buttons stay usable.
    for (QWidget* control : findChildren<QWidget*>()) {
        if (control->property(kTagProperty).toString() == QLatin1String("hide"))
            control->setEnabled(on);
    }
}

void MemoryHelperForm::cmdOK_Click() {
    // A box without a usable number falls back to the stored value without a message, and the
    // check below then uses that value. With "abc" as the threshold and 64 stored, an amount of 32
    // is compared with 64.
    const int minMB = boxNumber(txtMinMB).value_or(gPrefs.MemHelperMinMB);
    const int freeMB = boxNumber(txtFreeMB).value_or(gPrefs.MemHelperFreeMB);
    const bool active = checkMemoryHelper->isChecked();
    // Equal amounts pass: 64 to free with a threshold of 64 is accepted, 32 is not. With the
    // helper off, the pair is stored unchecked; switching it on in this dialog brings it through
    // this test.
    if (active && freeMB < minMB) {
        WinAPI::ErrorBox(Strings::PrintF(QStringLiteral("The memory to free up ({1} MB) must be at "
                                                        "least the threshold ({2} MB)."),
                                         freeMB, minMB),
                         0, this);
        // The dialog stays open with the amount selected, so typing replaces it at once.
        txtFreeMB->setFocus();
        txtFreeMB->selectAll();
        return;
    }
    // Written only after the check has passed, so a refused OK leaves all three settings as they
    // were.
    gPrefs.MemHelperMinMB = minMB;
    gPrefs.MemHelperFreeMB = freeMB;
    gPrefs.MemHelperActive = active;
    accept();
}

void MemoryHelperForm::cmdCancel_Click() {
    reject();
}

void MemoryHelperForm::ShowModal(QWidget* owner) {
    MemoryHelperForm form(owner);
    // Blocks until the dialog closes. The result is not needed, because cmdOK_Click has already
    // stored the settings.
    form.exec();
}
