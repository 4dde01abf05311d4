// The book-level navigator routines: refilling the page tree from the outline and asking
// the lesson map to catch up. The shell, the status bar and the map are built on top of
// the book model, so they reach in through hooks that do nothing until installed.
#pragma once

#include <QString>
#include <functional>

namespace BookManager {

struct NavigatorHooks {
    std::function<void(const QString& text)> SetStatusText; // the status bar's text
    std::function<void()> MarkBookXMLStale;                 // the student view's book XML
    std::function<void(bool shown)> ShowMapRebuildFlag;     // the lesson map's rebuild flag
    std::function<void()> BuildMapTopicMenu;                // the lesson map's topic menu
    std::function<void(const QString& pageName)> SelectPageInMap;
    std::function<void(int milliseconds)> SetUpdateMapperCountdown; // gTimerUpdateMapper
};
// Replaces every hook at once; an empty member does nothing.
void SetNavigatorHooks(NavigatorHooks hooks);
const NavigatorHooks& CurrentNavigatorHooks();

// Refills the navigator's page tree: the outline (rebuilt first when asked or when it is
// empty), all pages by name and the pop-up pages.
void RebuildNavigatorTrees(bool rebuildOutline);
// Rebuilds everything and selects the current page again.
void RefreshNavigator();
// Lets the idle timer update the lesson map shortly.
void ScheduleMapperRefresh();

} // namespace BookManager
