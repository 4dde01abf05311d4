// The shared pictures, read from the program's resources.
#include "shell/HiddenHelperImageBank.h"

#include "book/TreeNodeUtils.h"

#include <QPointer>

namespace {
// Keeps a single hidden bank of pictures and serves page icons from it to the tree code. Load
// registers the compiled-in resources, fills the lists and installs an icon provider that looks
// the bank up through this pointer. Unload undoes this, after which Load can build a new bank.
QPointer<HiddenHelperImageBank> s_bank;
}

// The resources live in the static library, which registers them only when asked.
static void initProgramResources() {
    Q_INIT_RESOURCE(resources);
}

void HiddenHelperImageBank::LoadResources() {
    // A static initializer runs once, so repeated calls register nothing again; the comma
    // expression just gives it a value.
    static const bool loaded = (initProgramResources(), true);
    Q_UNUSED(loaded);
}

HiddenHelperImageBank::HiddenHelperImageBank() {
    LoadResources();
    setObjectName(QStringLiteral("HiddenHelperImageBank"));
    setWindowTitle(QStringLiteral("Image Bank"));
    // A blank entry at index 0 lets picture numbers serve directly as indexes. Numbers are padded
    // to two digits in the file name, so 7 reads page07.png.
    PageIconList.append(QIcon());
    for (int i = 1; i <= PageIconCount; ++i)
        PageIconList.append(
            QIcon(QStringLiteral(":/icons/pages/page%1.png").arg(i, 2, 10, QLatin1Char('0'))));
    RIGHT = QPixmap(QStringLiteral(":/icons/grades/right.png"));
    WRONG = QPixmap(QStringLiteral(":/icons/grades/wrong.png"));
    MAYBE = QPixmap(QStringLiteral(":/icons/grades/maybe.png"));
    INFO = QPixmap(QStringLiteral(":/icons/grades/info.png"));
    for (int i = 1; i <= 8; ++i)
        CheckBoxAndRadioButtonImages.append(
            QPixmap(QStringLiteral(":/icons/checks/state%1.png").arg(i)));
    ScratchPicture = QPixmap(1, 1);
}

HiddenHelperImageBank* HiddenHelperImageBank::Load() {
    if (!s_bank) {
        s_bank = new HiddenHelperImageBank();
        // The pointer is tested at each call, so a request made without a bank gets an empty icon.
        TreeNodeUtils::SetIconProvider(
            [](int picture) { return s_bank ? s_bank->PageIcon(picture) : QIcon(); });
    }
    return s_bank.data();
}

HiddenHelperImageBank* HiddenHelperImageBank::Loaded() {
    return s_bank.data();
}

void HiddenHelperImageBank::Unload() {
    if (!s_bank) return;
    // The provider goes before the bank it reads from.
    TreeNodeUtils::SetIconProvider({});
    delete s_bank.data();
}

QIcon HiddenHelperImageBank::PageIcon(int picture) const {
    if (picture < 1 || picture > PageIconCount) return QIcon();
    return PageIconList[picture];
}
