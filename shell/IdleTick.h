// The work of one tick of the main window's idle timer, apart from the window: the memory
// panel, the queued link, the memory release, the two map countdowns and the save
// reminder. The clock, the window list and the actions are injectable, so that the tick
// runs without a screen.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

class QWidget;

class IdleTick {
public:
    static constexpr int IntervalMs = 200;

    struct Environment {
        // The windows the busy test looks at (by default every top-level widget).
        std::function<QList<QWidget*>()> windows;
        // The main window, which never makes a tick busy (nor do the windows inside it).
        std::function<QWidget*()> mainWindow;
        std::function<QDateTime()> now;
        // The memory panel's text, called only when the debug menu is on.
        std::function<void(const QString& text)> showMemory;
        // True when memory was released and the tick is to do nothing more.
        std::function<bool()> releaseMemory;
        // True while a page change or another long task lets events run: the tick then
        // leaves the queued link and the countdowns for a later tick.
        std::function<bool()> working;
    };

    // Every member left empty takes its default: the application's top-level windows,
    // no main window, the system clock, no memory panel, the memory helper's release, and
    // an open busy section of the shell (A_Utils::IsBusy).
    explicit IdleTick(Environment environment = {});

    // The link to follow on the next tick; a later one replaces it.
    void QueueLink(const QString& link) { m_queuedLink = link; }
    const QString& QueuedLink() const { return m_queuedLink; }

    // Steps 3 to 10 of a tick; the caller skips it while the main window is minimized and
    // keeps the timer off while it runs. Nothing raised inside escapes.
    void Run();

    // True when a real window other than the main window and the memory statistics window
    // is visible (a dialog owned by the main window counts): menus, tool tips and other pop-ups do
    // not count.
    static bool IsBusy(const QList<QWidget*>& windows, const QWidget* mainWindow);

    // Minutes between the two times, each taken to its whole minute.
    static qint64 WholeMinutesBetween(const QDateTime& from, const QDateTime& to);

private:
    void followQueuedLink();
    void countDown();
    void remindToSave();

    Environment m_env;
    QString m_queuedLink;
};
