// The main window with its property tabs, wired as at start-up, for the tests of the
// editors: authoring in the "Original" display mode, the find's reset installed.
#pragma once

#include "book/TypeDefsModule.h"
#include "checks/SearchAndSpellModule.h"
#include "editors/PageEditors.h"
#include "editors/PropertyManager.h"
#include "foundation/PrefsModule.h"
#include "foundation/ProgressModule.h"
#include "shell/A_GlobalVars.h"
#include "shell/A_Utils.h"
#include "shell/MainModule.h"
#include "shell/ORVAAuthorForm.h"
#include "shell/ShellHooks.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>

class EditingShell {
public:
    void start() {
        ShellHooks::ResetAll();
        A_Utils::InstallBookHooks();
        A_Utils::InstallNavigationHooks();
        PropertyManager::InstallHooks();
        SearchAndSpellModule::InstallHooks();
        DisplayMode = 0;
        StudentMode = false;
        gBatchRunning = false;
        gCurrentTab = 0;
        gPageChanged = false;
        gTimerUpdateMapper = 0;
        m_main = new ORVAAuthorForm();
        ShellHooks::LoadPropertyManagerForm();
    }

    // start, with the shared dialogs and the page dialogs installed as at
    // start-up.
    void startWithPageEditors() {
        start();
        A_Utils::InstallDialogHooks();
        PageEditors::InstallHooks();
    }

    // Shows the main window, so that the author's clicks reach the editors in it.
    bool showMainWindow() {
        m_main->setGeometry(0, 0, 1100, 760);
        m_main->show();
        return QTest::qWaitForWindowExposed(m_main);
    }

    void stop() {
        PropertyManager::UnloadEditors();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete m_main;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TypeDefsModule::ClearBookRecord(gBook);
        TypeDefsModule::ClearPageRecord(gCurrentPage);
        gCurrentPageIndex = 0;
        gBatchRunning = false;
    }

    // Opens a book of the rows, with no page shown yet.
    static void openBook(const QVector<PageEntry>& rows) {
        TypeDefsModule::ClearBookRecord(gBook);
        gBook.Loaded = true;
        gBook.EditAllowed = true;
        gBook.Pages = rows;
        TypeDefsModule::ClearPageRecord(gCurrentPage);
        gCurrentPageIndex = 0;
        A_Utils::ResetNavigationState();
        SearchAndSpellModule::ResetFind();
    }

private:
    QPointer<ORVAAuthorForm> m_main;
};
