// What the cross-book tools (the search, the page-type index and the book finder) share
// with the rest of the program: the File menu's ways to open them, going to a page of a
// book they found, and keeping the program open while one of them works.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace CrossBookTools {

// Installs the File menu's hooks that open the three tools.
void InstallMenuHooks();

// Whether the path names the book open in the main window.
bool IsOpenBook(const QString& bookPath);

// Shows the page of a found book: in the open book it goes there with history, without
// reading the book again; another book is opened at that page (closing the open one, which
// the author may refuse). The page "<INFO>" (the book information) is "Contents".
void ShowBookPage(const QString& bookPath, const QString& pageName);

// While running() answers true, a close of the main window is refused and stop() is
// called, so that the program does not end under a task that lets events run; the author
// closes again once it has stopped.
class MainWindowCloseGuard : public QObject {
public:
    MainWindowCloseGuard(QObject* owner, std::function<bool()> running, std::function<void()> stop);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool()> m_running;
    std::function<void()> m_stop;
};

} // namespace CrossBookTools
