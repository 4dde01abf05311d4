// The link half of the command module: the one dispatcher every link of the program ends
// in, pop-up pages and feedback windows, the about windows, HTML files in the program's
// viewer, and installed lessons run by the lesson runner or by a second instance of this
// program.
#pragma once

#include "book/TypeDefsModule.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

namespace A_Utils {

// The outside program that runs installed lessons, looked for beside this program.
inline constexpr char LessonRunner[] = "orvarun";

// Follows one link: a page ("jump://", "popup://" or a bare name; a pop-up page pops up),
// "frame://", "about://", "file://" (an HTML file in the viewer), "lesson://", and web
// and mail addresses (http, https, mailto), which the system opens. Any other kind is
// refused. A link that arrives while a page change runs is followed on the next idle tick.
void FollowLink(const QString& link);

// Shows a "Pop-up page" in the manner of the display mode: in the previewer (mode 3) or in
// a feedback window (mode 0).
void ShowPopupPage(const QString& name);

// Opens a feedback window titled caption (with "-" and the suffix when there is one), or
// brings forward the one of that caption. Empty markup with a destination goes there on
// the next idle tick instead.
void ShowFeedback(const QString& caption, const QString& suffix, const QString& grade,
                  const QString& markup, const QString& destination, bool centre);
// Unloads every feedback window.
void CloseFeedbackWindows();

// Where the first feedback window of a run goes, in pixels: its outer rectangle for a main
// window of that outer rectangle and inner size. chromeHeight is what the window needs
// beyond its text; docHeight gives the text's height for a window of a given outer width.
QRect FeedbackRect(const QRect& mainFrame, const QSize& mainInner, int chromeHeight,
                   const std::function<int(int outerWidth)>& docHeight);

// The pop-up text with the page's picture beside, above or below it by the page's text
// alignment; an alignment outside the known ones counts as "AUTO".
QString WrapWithImage(const PageRecord& page, const QString& text);

// "" opens the about-this-lesson window; "author/n" shows author n's details (from 1).
void ShowAbout(const QString& target);

// Shows an HTML file (an anchor after "#" is dropped) in the viewer and leaves page
// editing. A relative path is taken in the open book's folder.
void ShowFileInViewer(const QString& path);

// Starts an installed lesson (a code of the lesson list) or a book (a path) in a new
// process: a book in a second instance of this program, any other lesson in the lesson
// runner, which only such a lesson needs.
void RunLesson(const QString& target);
// Tells the author that the lesson is not installed.
void TellLessonMissing(const QString& lesson);

// The first file that exists of program folder/file, program folder/subfolder/file, and
// the same two in the home folder; "" when none.
QString FindProgramFile(const QString& subfolder, const QString& file);

// Loads the lesson list "lessoninfo.txt" of the program folder. Without the file no lesson
// is installed (an empty list); false only when the file is there and cannot be read.
bool LoadLessonInfo();

// Hands the dispatcher, the feedback windows and the about window to the shell's hooks.
void InstallLinkHooks();

} // namespace A_Utils
