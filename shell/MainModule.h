// The program's start: the start-up in its fixed order, the process-wide flags it sets,
// and the message of a failed start.
#pragma once

#include "book/TypeDefsModule.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class OrvaError;

// Bytes of memory in use when the program started; the memory panel shows the growth.
extern qint64 gStartMemory;
// True in the student view, where books open.
extern bool StudentMode;
// Options of the score window and of the navigator's find, on at every start.
extern bool gScoreIncludeScore;
extern bool gScoreListQuestions;
extern bool gFindWholeWord;
// The tab opened when authoring starts.
extern int gLastAuthoringTab;
// The current page's custom buttons: button k (from 1) shows gCustomButtons[k - 1].
extern QVector<ToolbarButtonRecord> gCustomButtons;

namespace MainModule {

// Runs the start-up with the program's arguments (without the program itself). True
// when the program is up, with the main window's event loop to run; false when the start
// failed: the author has been told and the program is to end.
bool Main(const QStringList& arguments);

// Empties the custom buttons, sets the flags above and fills the vocabulary tables.
void InitGlobals();

// Has the progress of opening and saving books shown on the splash window.
void InstallSplashHook();

// The message of a failed start (before the reinstall advice). flashCheckFailed adds the
// error's text and the FlashRequired text.
QString StartupErrorMessage(const OrvaError& error, bool flashCheckFailed);

// The check that the player control is usable: our stand-in always passes. A check that
// throws ends the start with the FlashRequired text. An empty function restores it.
void SetFlashCheck(std::function<void()> check);

// The folder the program file is taken to be in (its settings and books folder live
// there); "" is the executable's own folder. Tests start the program as if installed there.
void SetProgramFolder(const QString& folder);

} // namespace MainModule
