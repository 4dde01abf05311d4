// The welcome dialog.
#include "shell/WhatToDoForm.h"

#include "book/BookManagerOps.h"
#include "foundation/OrvaError.h"
#include "foundation/PrefsModule.h"
#include "foundation/WinAPI.h"
#include "shell/A_GlobalVars.h"
#include "shell/A_UtilsMain.h"
#include "shell/HelpModule.h"
#include "shell/HiddenHelperImageBank.h"
#include "shell/ShellHooks.h"
#include "shell/UC_HelpContextButton.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shows at most one welcome dialog, which deletes itself when closed, and passes the work of its
// buttons to other modules. ShowDialog builds it on first use and later brings the same one to the
// front. Recent books are found by slot number, kept as item data in the combo box, because empty
// slots are skipped and a row's position need not match its slot. The buttons that create or open
// a book ask about a running task first, then close the dialog, then act.
QPointer<WhatToDoForm> s_whatToDo;

constexpr int kHelpContext = 1030;

// What the buttons start belongs to other windows; their failures are told here.
template <typename F> void guarded(F&& action) {
    // Qt does not support exceptions leaving a slot, so they stop here. An OrvaError shows its own
    // description, a standard exception the text of what(); an exception of another type passes
    // through.
    try {
        action();
    } catch (const OrvaError& e) {
        WinAPI::ErrorBox(e.description());
    } catch (const std::exception& e) {
        WinAPI::ErrorBox(QString::fromLocal8Bit(e.what()));
    }
}

QPushButton* pictureButton(const QString& icon, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(32, 32));
    button->setFixedSize(44, 44);
    return button;
}

} // namespace

WhatToDoForm::WhatToDoForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("WhatToDoForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    HiddenHelperImageBank::LoadResources();
    // The widgets must exist before the steps below use their pointers. Form_Load comes last
    // because it measures the dialog, and a caption changed afterwards could alter the size it was
    // centred at.
    buildUi();
    HelpModule::SetHelpContextID(this, kHelpContext);
    LanguageModule::TranslateForm(this);
    Form_Load();
}

WhatToDoForm* WhatToDoForm::ShowDialog(QWidget* owner) {
    // The pointer turns null by itself when the dialog is deleted. While a dialog exists it is
    // shown again, and the owner passed in is ignored.
    if (!s_whatToDo) s_whatToDo = new WhatToDoForm(owner);
    s_whatToDo->show();
    s_whatToDo->raise();
    s_whatToDo->activateWindow();
    return s_whatToDo.data();
}

WhatToDoForm* WhatToDoForm::Loaded() {
    return s_whatToDo.data();
}

void WhatToDoForm::buildUi() {
    Frame1 = new QGroupBox(this);
    auto* grid = new QGridLayout(Frame1);
    cmdCreate = pictureButton(QStringLiteral(":/icons/welcome/create.png"), Frame1);
    lblCreate = new QLabel(QStringLiteral("&Create a new book"), Frame1);
    cmdOpen = pictureButton(QStringLiteral(":/icons/welcome/open.png"), Frame1);
    lblOpen = new QLabel(Frame1);
    cmdOpenRecent = pictureButton(QStringLiteral(":/icons/welcome/recent.png"), Frame1);
    lblOpenRecent = new QLabel(QStringLiteral("Open a &recently used book:"), Frame1);
    comboRecentBooks = new QComboBox(Frame1);
    comboRecentBooks->setMinimumWidth(320);
    comboInfo = new QLabel(Frame1);
    comboInfo->setFont(QFont(QStringLiteral("Arial Narrow"), 8));
    comboInfo->setTextFormat(Qt::PlainText);
    comboInfo->setWordWrap(true);
    // Room for three lines, title, path and date, is held even when the text is empty, so the
    // dialog keeps its height when no book is listed.
    comboInfo->setMinimumHeight(comboInfo->fontMetrics().lineSpacing() * 3);
    // The picture buttons have no text and so no shortcut letter; through the buddy, the letter
    // after the & in a label works its button.
    lblCreate->setBuddy(cmdCreate);
    lblOpen->setBuddy(cmdOpen);
    lblOpenRecent->setBuddy(cmdOpenRecent);
    grid->addWidget(cmdCreate, 0, 0);
    grid->addWidget(lblCreate, 0, 1);
    grid->addWidget(cmdOpen, 1, 0);
    grid->addWidget(lblOpen, 1, 1);
    // Spans rows 2 and 3, so the picture stands beside both the label and the combo box.
    grid->addWidget(cmdOpenRecent, 2, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(lblOpenRecent, 2, 1);
    grid->addWidget(comboRecentBooks, 3, 1);
    grid->addWidget(comboInfo, 4, 1);

    comboLanguage = new QComboBox(this);
    cmdClose = new QPushButton(this);
    cmdHelp = new QPushButton(this);
    HelpContextButton = new UC_HelpContextButton(this, kHelpContext);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(comboLanguage);
    bottom->addStretch(1);
    bottom->addWidget(cmdClose);
    bottom->addWidget(cmdHelp);
    bottom->addWidget(HelpContextButton, 0, Qt::AlignVCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addLayout(bottom);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdCreate, &QPushButton::clicked, this, &WhatToDoForm::cmdCreate_Click);
    connect(cmdOpen, &QPushButton::clicked, this, &WhatToDoForm::cmdOpen_Click);
    connect(cmdOpenRecent, &QPushButton::clicked, this, &WhatToDoForm::cmdOpenRecent_Click);
    connect(cmdClose, &QPushButton::clicked, this, &WhatToDoForm::cmdClose_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &WhatToDoForm::cmdHelp_Click);
    // activated is sent when the user picks an entry, not when code sets the index.
    connect(comboRecentBooks, qOverload<int>(&QComboBox::activated), this,
            &WhatToDoForm::comboRecentBooks_Click);
    connect(comboLanguage, qOverload<int>(&QComboBox::activated), this,
            &WhatToDoForm::comboLanguage_Click);
}

void WhatToDoForm::TranslateSelf() {
    using LanguageModule::SetCaption;
    using LanguageOA::Text;
    SetCaption(this, Text(TextKey::CaptionWhatToDoForm));
    SetCaption(Frame1, Text(TextKey::CaptionFrameStart));
    SetCaption(lblCreate, Text(TextKey::CaptionLabelCreateNew));
    SetCaption(lblOpen, Text(TextKey::CaptionLabelOpenExisting));
    SetCaption(lblOpenRecent, Text(TextKey::CaptionLabelOpenRecent));
    SetCaption(cmdClose, Text(TextKey::ButtonClose));
    SetCaption(cmdHelp, Text(TextKey::ButtonHelp));
}

void WhatToDoForm::Form_Load() {
    // Centred at the size its layout gives it, not at the size a window starts with.
    adjustSize();
    WinAPI::CenterForm(this, parentWidget());
    // The titles are shown as they are: a combo box shows no markup.
    for (int slot = 1; slot <= PrefsModule::kRecentFileSlots; ++slot) {
        // Slots count from 1, the array from 0. With books in slots 1 and 3 and slot 2 empty, the
        // combo box gets rows 0 and 1 carrying the data 1 and 3.
        const RecentFileRecord& recent = gPrefs.RecentFiles[slot - 1];
        if (!recent.Path.isEmpty()) comboRecentBooks->addItem(recent.Title, slot);
    }
    const bool any = comboRecentBooks->count() > 0;
    comboRecentBooks->setEnabled(any);
    lblOpenRecent->setEnabled(any);
    cmdOpenRecent->setEnabled(any);
    if (any) comboRecentBooks->setCurrentIndex(0);
    showSelectedInfo();
    m_languageReady = false;
    // A failure while filling the list is dropped, so the dialog still opens with the languages
    // added up to then.
    try {
        LanguageModule::FillLanguageCombo(comboLanguage);
    } catch (...) {
    }
    m_languageReady = true;
}

QString WhatToDoForm::RecentBookInfo(int slot) {
    // With no row selected the combo box data converts to 0, which ends here with an empty text.
    if (slot < 1 || slot > PrefsModule::kRecentFileSlots) return QString();
    const RecentFileRecord& recent = gPrefs.RecentFiles[slot - 1];
    const QFileInfo file(recent.Path);
    // A file that is gone keeps its title and path, and the error text takes the place of the
    // date, so the layout of the text stays the same.
    const QString stamp = file.exists()
                              ? QLocale().toString(file.lastModified(), QLocale::ShortFormat)
                              : WinAPI::RunTimeErrorText(53);
    return recent.Title + QLatin1Char('\n') + recent.Path + QLatin1Char('\n') + stamp;
}

void WhatToDoForm::showSelectedInfo() {
    comboInfo->setText(comboRecentBooks->count() > 0
                           ? RecentBookInfo(comboRecentBooks->currentData().toInt())
                           : QString());
}

void WhatToDoForm::comboRecentBooks_Click() {
    showSelectedInfo();
    // Focus goes to the open button, so the chosen book can be opened from the keyboard at once.
    if (isVisible()) cmdOpenRecent->setFocus();
}

void WhatToDoForm::cmdOpenRecent_Click() {
    // Asked before close(), so a refusal leaves the dialog open.
    if (A_Utils::RefuseWhileTaskRuns()) return;
    // Without a selected row the slot would be 0 and the array index below -1.
    if (comboRecentBooks->currentIndex() < 0) return;
    const int slot = comboRecentBooks->currentData().toInt();
    // The path is copied before the dialog closes, so opening the book no longer depends on the
    // combo box or the recent list.
    const QString path = gPrefs.RecentFiles[slot - 1].Path;
    close();
    guarded([&] { ShellHooks::OpenBook(path, QStringLiteral("Contents")); });
}

void WhatToDoForm::cmdCreate_Click() {
    if (A_Utils::RefuseWhileTaskRuns()) return;
    close();
    guarded([] { BookManager::NewBook(); });
}

void WhatToDoForm::cmdOpen_Click() {
    if (A_Utils::RefuseWhileTaskRuns()) return;
    close();
    guarded([] { BookManager::ShowOpenDialog(); });
}

void WhatToDoForm::cmdClose_Click() {
    close();
}

void WhatToDoForm::cmdHelp_Click() {
    guarded([] { HelpModule::ShowHelpContents(); });
}

void WhatToDoForm::comboLanguage_Click() {
    if (!m_languageReady) return;
    guarded([this] {
        // The language is passed by the text shown in the list, so the entries must be names that
        // SetLanguage takes.
        LanguageModule::SetLanguage(comboLanguage->currentText(), A_GlobalVars::StatusPanel());
    });
}
