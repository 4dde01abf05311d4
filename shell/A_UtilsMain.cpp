// The command line, the status text and busy pointer, child-window placement and the
// queued link of the idle timer.
#include "shell/A_UtilsMain.h"

#include "book/BookManagerLinks.h"
#include "book/BookManagerOutline.h"
#include "book/ScoringModule.h"
#include "foundation/CStatusLog.h"
#include "foundation/StatusLogForm.h"
#include "foundation/WinAPI.h"
#include "shell/A_GlobalVars.h"
#include "shell/ORVAAuthorForm.h"
#include "shell/ShellHooks.h"
#include "uitext/LanguageOA.h"
#include "uitext/TranslateSelf.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <algorithm>

namespace A_Utils {

namespace {

// Program arguments become a folder list and one file name, and the book model reports its status,
// busy state and score through hooks set here. BeginBusy and EndBusy form a nested pair over one
// shared depth counter, which IsBusy reads. Child windows are placed in a chain: the window's name
// gives a kind, the kind and the area's size give a rectangle, and LayoutChildForm applies it.
// Rectangles are worked out in twips and turned into pixels last.
constexpr int kEditorMarginTwips = 150;
constexpr int kMinAreaWidthPixels = 200;

// BeginBusy sections now open.
int& busyDepth() {
    static int depth = 0;
    return depth;
}

// A window without an object name goes by its class name, so ChildFormKindOf can also recognise a
// window by its C++ class.
QString nameOf(const QWidget* window) {
    const QString name = window->objectName();
    return name.isEmpty() ? QString::fromLatin1(window->metaObject()->className()) : name;
}

} // namespace

// Filters first and interprets afterwards, so an option's value is the next argument that is not
// blank. For example "-apppath", " ", "a; ;b", "c" gives the folders a and b and the file c.
CommandLine ParseCommandLine(const QStringList& arguments) {
    QStringList kept;
    for (const QString& argument : arguments) {
        // The limit counts kept arguments, so blank ones use up none of the 20 places.
        if (kept.size() == MaxCommandLineArguments) break;
        const QString trimmed = argument.trimmed();
        if (!trimmed.isEmpty()) kept.append(trimmed);
    }
    CommandLine result;
    for (int i = 0; i < kept.size(); ++i) {
        // What follows "--" is the file, whatever it looks like: a path handed on by a
        // link can never become an option.
        if (kept[i] == QLatin1String("--")) {
            // A "--" with nothing after it leaves a file named earlier in place.
            if (i + 1 < kept.size()) result.FileArgument = kept[i + 1];
            break;
        }
        if (kept[i].compare(QLatin1String("-apppath"), Qt::CaseInsensitive) == 0) {
            // As the last argument the option has no list and is dropped; it does not become the
            // file name.
            if (i + 1 < kept.size()) {
                ++i;
                for (const QString& folder : kept[i].split(QLatin1Char(';'))) {
                    const QString candidate = folder.trimmed();
                    if (!candidate.isEmpty()) result.AppPathCandidates.append(candidate);
                }
            }
        } else {
            result.FileArgument = kept[i];
        }
    }
    return result;
}

void SetStatusText(const QString& text) {
    QLabel* panel = A_GlobalVars::StatusPanel();
    if (!panel || panel->text().compare(text, Qt::CaseInsensitive) == 0) return;
    panel->setText(text);
}

void BeginBusy(const QString& text) {
    // Qt keeps override pointers on a stack, so each one set here needs exactly one restore in
    // EndBusy.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Counted before events run, so that a timer handler called from processEvents already finds
    // IsBusy true.
    ++busyDepth();
    SetStatusText(text);
    // Pending painting and timers run; clicks and keys wait, so that no second command
    // starts inside this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void EndBusy(const QString& text) {
    // Only the pointer of its own BeginBusy: an outer busy section keeps its hourglass, and
    // a pointer someone else set stays.
    if (busyDepth() > 0) {
        --busyDepth();
        QApplication::restoreOverrideCursor();
    }
    SetStatusText(text);
}

bool IsBusy() {
    return busyDepth() > 0;
}

bool RefuseWhileTaskRuns() {
    if (!CStatusLog::TaskRunning()) return false;
    WinAPI::InfoBox(LanguageOA::Text(TextKey::TaskRunningRefused));
    return true;
}

ChildFormKind ChildFormKindOf(const QWidget* window) {
    // The comparisons below respect letter case: "w_Text" is a page editor, while "W_Text" counts
    // as Other.
    const QString name = nameOf(window);
    if (name == QLatin1String("PropertyManagerForm")) return ChildFormKind::PropertyStrip;
    if (name.startsWith(QLatin1String("w_")) || name == QLatin1String("PageReporter"))
        return ChildFormKind::PageEditor;
    return ChildFormKind::Other;
}

// With an area of 9000 by 6000 twips and a strip of 400, a page editor gets left 150, top 550,
// width 8700 and height 5300; any Other window gets top 400 and height 5600 at full width.
QRect ChildFormRect(ChildFormKind kind, int innerWidth, int innerHeight, int stripTwips) {
    const int width = WinAPI::PixelsToTwips(std::max(innerWidth, kMinAreaWidthPixels));
    const int height = WinAPI::PixelsToTwips(innerHeight);
    auto pixels = [](int left, int top, int w, int h) {
        return QRect(WinAPI::TwipsToPixels(left), WinAPI::TwipsToPixels(top),
                     WinAPI::TwipsToPixels(w), WinAPI::TwipsToPixels(h));
    };
    switch (kind) {
    case ChildFormKind::PropertyStrip:
        return pixels(0, 0, width, stripTwips);
    case ChildFormKind::PageEditor:
        return pixels(kEditorMarginTwips, stripTwips + kEditorMarginTwips,
                      width - 2 * kEditorMarginTwips, height - stripTwips - 2 * kEditorMarginTwips);
    case ChildFormKind::Other:
        break;
    }
    return pixels(0, stripTwips, width, height - stripTwips);
}

void LayoutChildForm(QWidget* window) {
    ORVAAuthorForm* main = ORVAAuthorForm::Loaded();
    if (!main || !window || window == main) return;
    QWidget* area = main->EditArea();
    if (area->height() == 0) return;
    // The rectangle is relative to the editing area, so it would mean another place for a window
    // with a different parent.
    if (window->parentWidget() != area) return;
    const ChildFormKind kind = ChildFormKindOf(window);
    const int strip = ShellHooks::PropertyStripHeight ? ShellHooks::PropertyStripHeight() : 0;
    window->setGeometry(ChildFormRect(kind, area->width(), area->height(), strip));
}

void LayoutAllForms() {
    ORVAAuthorForm* main = ORVAAuthorForm::Loaded();
    if (!main) return;
    // A window found by both loops is placed twice with the same result.
    for (QWidget* window : LoadedForms::All())
        LayoutChildForm(window);
    // The editing area's own windows, whether they registered or not.
    for (QWidget* child :
         main->EditArea()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        LayoutChildForm(child);
}

void InstallMainHooks() {
    BookManager::SetBusyHooks({BeginBusy, EndBusy});
    // The current set is copied, changed and handed back, so that hooks installed by others
    // survive.
    BookManager::NavigatorHooks navigator = BookManager::CurrentNavigatorHooks();
    navigator.SetStatusText = SetStatusText;
    navigator.SetUpdateMapperCountdown = [](int milliseconds) {
        gTimerUpdateMapper = milliseconds;
    };
    BookManager::SetNavigatorHooks(navigator);
    ScoringModule::SetScorePanelHook([](const QString& text) {
        // The panel is looked up on each call, so the hook may be installed before the panel
        // exists.
        if (QLabel* panel = A_GlobalVars::ScorePanel()) panel->setText(text);
    });
}

void QueueIdleAction(const QString& link) {
    ORVAAuthorForm* main = ORVAAuthorForm::Loaded();
    // Without a main window there is no idle timer to follow the link, and the link is dropped.
    if (!main) return;
    main->Idle().QueueLink(link);
    main->Idler->start();
}

} // namespace A_Utils
