// The settings dialog.
#include "shell/OptionsForm.h"

#include "foundation/FolderBrowserModule.h"
#include "foundation/PrefsModule.h"
#include "foundation/WinAPI.h"
#include "shell/DialogButtons.h"
#include "shell/ORVAAuthorForm.h"
#include "shell/UC_HelpContextButton.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Shows the preferences in a modal dialog with two tabs and copies them back on OK. The
// constructor builds the widgets, has them translated and then loads gPrefs into them; from there
// the controls hold the only edited copy until cmdOK_Click writes it to gPrefs and saves.
// setEnabledStates is the one place that decides which dependent controls are usable, and both the
// loading and the change signals go through it. s_options points to the open dialog for Loaded.
QPointer<OptionsForm> s_options;

constexpr int kHelpAuthorSave = 3000;
constexpr int kHelpViewer = 3010;
// The reminder counts whole minutes; a day is the longest wait that still reminds.
constexpr int kMinReminderMinutes = 1;
constexpr int kMaxReminderMinutes = 1440;

// Adds a colon only where the text lacks one: "Minutes" becomes "Minutes:" and "Minutes:" stays as
// it is, so a translation may bring its own.
QString withColon(const QString& text) {
    return text.endsWith(QLatin1Char(':')) ? text : text + QLatin1Char(':');
}

} // namespace

OptionsForm::OptionsForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("OptionsForm"));
    setModal(true);
    // The widgets have to exist before translation and loading, since TranslateSelf and Form_Load
    // use them without a null check.
    buildUi();
    LanguageModule::TranslateForm(this);
    Form_Load();
}

// Null except while ShowModal is running, because the QPointer clears itself when the form is
// destroyed.
OptionsForm* OptionsForm::Loaded() {
    return s_options.data();
}

// The form lives on the stack and exec blocks until it is closed, so each call starts again from
// the stored preferences.
void OptionsForm::ShowModal(QWidget* owner) {
    OptionsForm form(owner ? owner : ORVAAuthorForm::Loaded());
    s_options = &form;
    // Sized first, so that the centring works with the final size.
    form.adjustSize();
    WinAPI::CenterForm(&form, form.parentWidget());
    form.exec();
}

void OptionsForm::buildUi() {
    Tabs = new QTabWidget(this);
    Tabs->setObjectName(QStringLiteral("Tabs"));
    // Added without titles: TranslateSelf names the tabs by index, so the viewer page must stay 0
    // and the authoring page 1.
    Tabs->addTab(buildViewerTab(), QString());
    Tabs->addTab(buildAuthorSaveTab(), QString());
    // OkCancel fills in cmdOK and cmdCancel, which are null until then, so the connection below
    // has to come after it.
    QDialogButtonBox* buttons = DialogButtons::OkCancel(this, cmdOK, cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Tabs);
    layout->addWidget(buttons);
    connect(cmdOK, &QPushButton::clicked, this, &OptionsForm::cmdOK_Click);
}

QWidget* OptionsForm::buildViewerTab() {
    // Created without a parent; addTab in buildUi hands the page to the tab widget, which then
    // owns it.
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabsViewer"));
    fAutoOpen = new QCheckBox(page);
    fResumePage = new QCheckBox(page);
    fQuickHelp = new QCheckBox(page);
    fAutoOpen->setObjectName(QStringLiteral("fAutoOpen"));
    fResumePage->setObjectName(QStringLiteral("fResumePage"));
    fQuickHelp->setObjectName(QStringLiteral("fQuickHelp"));
    HelpViewer = new UC_HelpContextButton(page, kHelpViewer);
    auto* layout = new QGridLayout(page);
    layout->addWidget(fAutoOpen, 0, 0);
    layout->addWidget(HelpViewer, 0, 1, Qt::AlignTop | Qt::AlignRight);
    layout->addWidget(fResumePage, 1, 0);
    layout->addWidget(fQuickHelp, 2, 0);
    layout->setRowStretch(3, 1);
    layout->setColumnStretch(0, 1);
    // This must not fire before buildAuthorSaveTab has run, since setEnabledStates also uses that
    // tab's widgets. Nothing toggles the box until Form_Load.
    connect(fAutoOpen, &QCheckBox::toggled, this, &OptionsForm::setEnabledStates);
    return page;
}

QWidget* OptionsForm::buildAuthorSaveTab() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabsAuthorSave"));

    framePassword = new QGroupBox(page);
    txtCommonPassword = new QLineEdit(framePassword);
    txtCommonPassword->setObjectName(QStringLiteral("txtCommonPassword"));
    txtCommonPassword->setEchoMode(QLineEdit::Password);
    lblPassword = new QLabel(framePassword);
    lblPassword->setWordWrap(true);
    lblPassword->setBuddy(txtCommonPassword);
    auto* password = new QVBoxLayout(framePassword);
    password->addWidget(lblPassword);
    password->addWidget(txtCommonPassword);

    frameBackup = new QGroupBox(page);
    txtBackupFolder = new QLineEdit(frameBackup);
    txtBackupFolder->setObjectName(QStringLiteral("txtBackupFolder"));
    lblFolder = new QLabel(frameBackup);
    lblFolder->setBuddy(txtBackupFolder);
    cmdBrowse = new QPushButton(frameBackup);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    cbBackupFolderUnique = new QCheckBox(frameBackup);
    cbBackupFolderUnique->setObjectName(QStringLiteral("cbBackupFolderUnique"));
    auto* backup = new QGridLayout(frameBackup);
    backup->addWidget(lblFolder, 0, 0);
    backup->addWidget(txtBackupFolder, 0, 1);
    backup->addWidget(cmdBrowse, 0, 2);
    backup->addWidget(cbBackupFolderUnique, 1, 0, 1, 3);
    backup->setColumnStretch(1, 1);

    frameAutoSave = new QGroupBox(page);
    fSaveReminder = new QCheckBox(frameAutoSave);
    fSaveReminder->setObjectName(QStringLiteral("fSaveReminder"));
    fSaveReminderTime = new QSpinBox(frameAutoSave);
    fSaveReminderTime->setObjectName(QStringLiteral("fSaveReminderTime"));
    fSaveReminderTime->setRange(kMinReminderMinutes, kMaxReminderMinutes);
    lblReminderTime = new QLabel(frameAutoSave);
    lblReminderTime->setBuddy(fSaveReminderTime);
    auto* reminder = new QHBoxLayout(frameAutoSave);
    reminder->addWidget(fSaveReminder);
    // 300 twips are 15 points, a twip being a twentieth of a point.
    reminder->addSpacing(WinAPI::TwipsToPixels(300));
    reminder->addWidget(lblReminderTime);
    reminder->addWidget(fSaveReminderTime);
    reminder->addStretch(1);

    HelpAuthorSave = new UC_HelpContextButton(page, kHelpAuthorSave);
    auto* layout = new QGridLayout(page);
    layout->addWidget(framePassword, 0, 0);
    layout->addWidget(HelpAuthorSave, 0, 1, Qt::AlignTop | Qt::AlignRight);
    layout->addWidget(frameBackup, 1, 0);
    layout->addWidget(frameAutoSave, 2, 0);
    layout->setRowStretch(3, 1);
    layout->setColumnStretch(0, 1);

    connect(fSaveReminder, &QCheckBox::toggled, this, &OptionsForm::setEnabledStates);
    // Follows typing as well as the folder set by cmdBrowse_Click, as textChanged is also emitted
    // for setText.
    connect(txtBackupFolder, &QLineEdit::textChanged, this, &OptionsForm::setEnabledStates);
    connect(cmdBrowse, &QPushButton::clicked, this, &OptionsForm::cmdBrowse_Click);
    return page;
}

void OptionsForm::TranslateSelf() {
    using LanguageModule::SetCaption;
    using LanguageModule::SetToolTipText;
    using LanguageOA::Text;
    SetCaption(this, Text(TextKey::OptionsCaption));
    Tabs->setTabText(0, Text(TextKey::TabsViewer));
    Tabs->setTabText(1, Text(TextKey::TabsAuthorSave));
    SetCaption(framePassword, Text(TextKey::OptionsAutoPassword));
    SetCaption(lblPassword, Text(TextKey::OptionsLabelPassword));
    SetCaption(frameBackup, Text(TextKey::OptionsBackup));
    SetCaption(cbBackupFolderUnique, Text(TextKey::OptionsBackupFolderUnique));
    SetCaption(lblFolder, Text(TextKey::OptionsLabelFolder));
    SetCaption(cmdBrowse, Text(TextKey::ButtonBrowse));
    SetCaption(frameAutoSave, Text(TextKey::OptionsAutoSave));
    SetCaption(lblReminderTime, withColon(Text(TextKey::OptionsReminderTimeTip)));
    SetCaption(fSaveReminder, Text(TextKey::OptionsSaveReminder));
    SetCaption(fAutoOpen, Text(TextKey::OptionsAutoOpen));
    SetCaption(fResumePage, Text(TextKey::OptionsResumePage));
    SetCaption(fQuickHelp, Text(TextKey::OptionsQuickHelp));
    DialogButtons::TranslateOkCancel(cmdOK, cmdCancel);
}

void OptionsForm::Form_Load() {
    fQuickHelp->setChecked(gPrefs.ShowQuickHelp);
    fAutoOpen->setChecked(gPrefs.AutoReopenBook);
    fResumePage->setChecked(gPrefs.ResumePage);
    // The stored choice, so that OK keeps a switched-off reminder off.
    fSaveReminder->setChecked(gPrefs.SaveReminder);
    // A stored value outside the range is pulled to the nearer end, 0 to 1 and 2000 to 1440, and
    // OK then saves the corrected number.
    fSaveReminderTime->setValue(
        std::clamp(gPrefs.SaveReminderTime, kMinReminderMinutes, kMaxReminderMinutes));
    txtBackupFolder->setText(gPrefs.BackupFolder);
    cbBackupFolderUnique->setChecked(gPrefs.BackupFolderUnique);
    txtCommonPassword->setText(gPrefs.Password);
    // Needed although the signals are connected: a box that is already unchecked emits nothing
    // when set to false, so with AutoReopenBook off fResumePage would otherwise stay enabled.
    setEnabledStates();
    Tabs->setCurrentIndex(0);
}

// Only greys the dependent controls. Their values stay, and cmdOK_Click stores them even while
// they are greyed.
void OptionsForm::setEnabledStates() {
    fResumePage->setEnabled(fAutoOpen->isChecked());
    fSaveReminderTime->setEnabled(fSaveReminder->isChecked());
    lblReminderTime->setEnabled(fSaveReminder->isChecked());
    cbBackupFolderUnique->setEnabled(!txtBackupFolder->text().trimmed().isEmpty());
}

void OptionsForm::cmdBrowse_Click() {
    const QString folder = FolderBrowserModule::BrowseForFolder(
        LanguageOA::Text(TextKey::BookBackupFolderPrompt), txtBackupFolder->text());
    // An empty result leaves the folder in the box alone.
    if (!folder.isEmpty()) txtBackupFolder->setText(folder);
}

// The one place where the dialog's values reach gPrefs, so closing it any other way leaves them
// untouched.
void OptionsForm::cmdOK_Click() {
    gPrefs.ShowQuickHelp = fQuickHelp->isChecked();
    gPrefs.AutoReopenBook = fAutoOpen->isChecked();
    gPrefs.ResumePage = fResumePage->isChecked();
    gPrefs.SaveReminder = fSaveReminder->isChecked();
    gPrefs.SaveReminderTime = fSaveReminderTime->value();
    // Trimmed to match setEnabledStates, which counts a folder of spaces as none. The password
    // below is taken exactly as typed.
    gPrefs.BackupFolder = txtBackupFolder->text().trimmed();
    gPrefs.BackupFolderUnique = cbBackupFolderUnique->isChecked();
    // Kept by the preferences in the desktop's keyring, never in the file.
    gPrefs.Password = txtCommonPassword->text();
    // Comes after the last field is copied, so that the complete set is saved.
    PrefsModule::PrefsSave();
    accept();
}
