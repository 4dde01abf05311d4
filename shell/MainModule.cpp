// The start-up in its fixed order and the message of a failed start.
#include "shell/MainModule.h"

#include "book/BookManagerOutlineVersion1.h"
#include "book/MediaPaths.h"
#include "checks/CrossBookTools.h"
#include "export/BookManagerReport.h"
#include "export/ExportWizardForm.h"
#include "export/FlashMX_Export.h"
#include "export/PageReporter.h"
#include "foundation/ExceptionHandlerModule.h"
#include "foundation/FileNameModule.h"
#include "foundation/OrvaError.h"
#include "foundation/PrefsModule.h"
#include "foundation/ProgressModule.h"
#include "foundation/WinAPI.h"
#include "richtext/v_HTML_Viewer.h"
#include "shell/A_Utils.h"
#include "shell/HelpModule.h"
#include "shell/ORVAAuthorForm.h"
#include "shell/ShellHooks.h"
#include "shell/SplashForm.h"
#include "shell/WhatToDoForm.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <cstdlib>
#include <exception>

qint64 gStartMemory = 0;
bool StudentMode = true;
bool gScoreIncludeScore = true;
bool gScoreListQuestions = true;
bool gFindWholeWord = true;
int gLastAuthoringTab = 4;
QVector<ToolbarButtonRecord> gCustomButtons;

namespace MainModule {

namespace {

std::function<void()> s_flashCheck;
QString s_programFolder;

// Marks a failure of the player-control check, whose message names the control.
struct FlashCheckFailed {
    OrvaError error;
};

void runFlashCheck() {
    if (!s_flashCheck) return;
    try {
        s_flashCheck();
    } catch (const OrvaError& e) {
        throw FlashCheckFailed{e};
    } catch (const std::exception& e) {
        throw FlashCheckFailed{OrvaError(10000, QString::fromLocal8Bit(e.what()))};
    }
}

// The book that was open at the last exit, as the preferences remember it before the
// recent-book list drops the books that are gone.
QString rememberedBook() {
    return PrefsModule::GetPref(QStringLiteral("RECENT FILES"), QStringLiteral("FILE1"), QString())
        .section(QLatin1Char('|'), 0, 0);
}

void openFirstBook(const QString& fileArgument, const QString& remembered, ORVAAuthorForm* main) {
    if (!fileArgument.isEmpty()) {
        ShellHooks::OpenFile(fileArgument);
    } else if (gPrefs.AutoReopenBook && gPrefs.BookToOpen && !remembered.isEmpty() &&
               gPrefs.RecentFiles[0].Path == remembered) {
        // A remembered book that is gone is not replaced by an older one: the author chooses.
        ShellHooks::MRUClick(1);
    }
    // A file that is missing, unreadable, not a book or of a kind that opens nothing leaves
    // the author where no file was given: with the ways on.
    if (!gBook.Loaded && gCurrentPageName.isEmpty()) WhatToDoForm::ShowDialog(main);
}

// Without its data folder the program has no texts, templates or help: it does not start.
void requireDataFolder() {
    const QString folder = FileNameModule::DataPath();
    if (FileNameModule::HoldsDataFolder(folder)) return;
    throw OrvaError(76, WinAPI::RunTimeErrorText(76) + QStringLiteral(": ") + folder +
                            QStringLiteral("/OADATA"));
}

// Neither the chosen language file nor the English one could be read: every caption and
// message would be empty.
void requireLanguageTexts() {
    if (LanguageOA::HasTexts()) return;
    const QString file = FileNameModule::DataFile(QStringLiteral("Language-") + LanguageName +
                                                  QStringLiteral(".txt"));
    throw OrvaError(53, WinAPI::RunTimeErrorText(53) + QStringLiteral(": ") + file);
}

// The texts of the message when the language file could not be read before the error.
QString textOr(TextKey key, const char* english) {
    const QString& text = LanguageOA::Text(key);
    return text.isEmpty() ? QString::fromLatin1(english) : text;
}

void failStart(const OrvaError& error, bool flashCheckFailed) {
    if (SplashForm* splash = SplashForm::Loaded()) splash->Unload();
    if (ORVAAuthorForm* main = ORVAAuthorForm::Loaded()) {
        main->Idler->stop();
        main->hide();
        main->deleteLater();
    }
    // The texts of the message, when the language file was not read before the error; a
    // file that is not there was reported already, or its folder is what is missing.
    const QString english = FileNameModule::DataFile(QStringLiteral("Language-EnglishUS.txt"));
    if (LanguageOA::Text(TextKey::ErrOALoadFail).isEmpty() && QFileInfo(english).isFile()) {
        try {
            LanguageOA::LoadLanguageFile(english);
        } catch (...) {
        }
    }
    // There is no setup program beside this program: the author is told to reinstall.
    WinAPI::ErrorBox(StartupErrorMessage(error, flashCheckFailed) +
                     textOr(TextKey::OAReinstallTell, "Please reinstall ORVA Author."));
}

} // namespace

void SetFlashCheck(std::function<void()> check) {
    s_flashCheck = std::move(check);
}

void SetProgramFolder(const QString& folder) {
    s_programFolder = folder;
}

void InitGlobals() {
    gCustomButtons.clear();
    StudentMode = true;
    gScoreIncludeScore = true;
    gScoreListQuestions = true;
    gFindWholeWord = true;
    TypeDefsModule::InitGlobalArrays();
}

void InstallSplashHook() {
    ProgressModule::SplashHook hook;
    hook.start = [](const QString& status) {
        SplashForm* splash = SplashForm::Instance();
        WinAPI::SetTopmost(splash, true);
        splash->Timer1->stop();
        // A label without a buddy shows "&&" as it stands.
        splash->LabelStatus->setText(
            QString(status).replace(QLatin1String("&&"), QLatin1String("&")));
        splash->statusProgress->setValue(0);
        splash->statusProgress->show();
    };
    hook.setBar = [](int percent) {
        if (SplashForm* splash = SplashForm::Loaded()) {
            splash->statusProgress->setValue(percent);
            splash->statusProgress->repaint();
        }
    };
    hook.end = [](bool keepSplash) {
        SplashForm* splash = SplashForm::Loaded();
        if (!splash) return;
        splash->Timer1->start();
        if (!keepSplash) splash->Unload();
    };
    ProgressModule::SetSplashHook(hook);
}

QString StartupErrorMessage(const OrvaError& error, bool flashCheckFailed) {
    const QString breaks = QStringLiteral("\n\n");
    QString message = textOr(TextKey::ErrOALoadFail, "ORVA Author could not start.") + breaks +
                      QString::number(error.number()) + QStringLiteral(": ") + error.description() +
                      breaks;
    if (flashCheckFailed)
        message += error.description() + QLatin1Char('\n') +
                   LanguageOA::Text(TextKey::FlashRequired) + breaks;
    return message;
}

bool Main(const QStringList& arguments) {
    ExceptionHandlerModule::InstallExceptionFilter();
    gStartMemory = WinAPI::MemoryInUse();
    std::srand(static_cast<unsigned>(QDateTime::currentMSecsSinceEpoch()));
    try {
        FileNameModule::SetAppPath(
            s_programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : s_programFolder);
        A_Utils::CommandLine commandLine = A_Utils::ParseCommandLine(arguments);
        // A file named relative to the folder the program was started in.
        commandLine.FileArgument = A_Utils::CommandLineFilePath(commandLine.FileArgument);
        FileNameModule::SettleDataPath(commandLine.AppPathCandidates);
        requireDataFolder();
        PrefsModule::PrefsLoad();
        InitGlobals();
        BookManagerOutlineVersion1::InstallOutlineRebuilder();
        BookManagerExportHTML::InstallImageSizeHook();
        FlashMX_Export::InstallHooks();
        BookManagerReport::InstallHooks();
        HelpModule::InstallTipsWindow();
        LanguageModule::InitLanguageModule();
        ShellHooks::SetPlayerVersion(1082);
        InstallSplashHook();
        A_Utils::InstallMainHooks();
        A_Utils::InstallBookHooks();
        A_Utils::InstallNavigationHooks();
        CrossBookTools::InstallMenuHooks();
        ExportWindows::InstallMenuHooks();
        A_Utils::InstallLinkHooks();
        v_HTML_Viewer::InstallHooks();
        PageReporter::InstallHooks();
        A_Utils::InstallDialogHooks();
        WinAPI::SetTopmost(SplashForm::Instance(), true);
        LanguageModule::SetLanguage(LanguageName, nullptr);
        requireLanguageTexts();
        auto* main = new ORVAAuthorForm();
        ShellHooks::ShowAuthoringTools(false);
        ShellHooks::LoadPropertyManagerForm();
        runFlashCheck();
        QCoreApplication::processEvents();
        ShellHooks::ResetBook();
        gLastAuthoringTab = 4;
        const QString remembered = rememberedBook();
        PrefsModule::LoadRecentFiles();
        main->show();
        // The splash stays in front until it closes itself.
        if (SplashForm* splash = SplashForm::Loaded()) splash->raise();
        QCoreApplication::processEvents();
        openFirstBook(commandLine.FileArgument, remembered, main);
    } catch (const FlashCheckFailed& failed) {
        failStart(failed.error, true);
        return false;
    } catch (const OrvaError& e) {
        failStart(e, false);
        return false;
    } catch (const std::exception& e) {
        failStart(OrvaError(10000, QString::fromLocal8Bit(e.what())), false);
        return false;
    }
    return true;
}

} // namespace MainModule
