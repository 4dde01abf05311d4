// The cross-book tools' ties to the shell: their menu hooks, showing a found page, and the
// guard that keeps the main window open while one of them runs.
#include "checks/CrossBookTools.h"

#include "book/TypeDefsModule.h"
#include "checks/BookFinderForm.h"
#include "checks/PageTypeIndexerForm.h"
#include "checks/SearchOVXForm.h"
#include "shell/A_Utils.h"
#include "shell/ORVAAuthorForm.h"
#include "shell/ShellHooks.h"

#include <QCloseEvent>
#include <QFileInfo>

namespace CrossBookTools {

void InstallMenuHooks() {
    ShellHooks::ShowOVXSearch = [] { SearchOVXForm::ShowWindow(); };
    ShellHooks::ShowPageTypeIndex = [] { PageTypeIndexerForm::ShowWindow(); };
    ShellHooks::ShowBookFinder = [] { BookFinderForm::ShowDialog(); };
}

bool IsOpenBook(const QString& bookPath) {
    if (!gBook.Loaded || gBook.Path.isEmpty() || bookPath.isEmpty()) return false;
    // Books are told apart as the file system tells them: by letter case too.
    const QString open = QFileInfo(gBook.Path).canonicalFilePath();
    const QString found = QFileInfo(bookPath).canonicalFilePath();
    if (!open.isEmpty() && !found.isEmpty()) return open == found;
    return QFileInfo(gBook.Path).absoluteFilePath() == QFileInfo(bookPath).absoluteFilePath();
}

void ShowBookPage(const QString& bookPath, const QString& pageName) {
    const QString page = pageName.compare(QLatin1String("<INFO>"), Qt::CaseInsensitive) == 0
                             ? QStringLiteral("Contents")
                             : pageName;
    if (IsOpenBook(bookPath))
        A_Utils::GotoPage(page, true);
    else
        A_Utils::OpenBook(bookPath, page);
}

MainWindowCloseGuard::MainWindowCloseGuard(QObject* owner, std::function<bool()> running,
                                           std::function<void()> stop)
    : QObject(owner), m_running(std::move(running)), m_stop(std::move(stop)) {
    if (ORVAAuthorForm* main = ORVAAuthorForm::Loaded()) main->installEventFilter(this);
}

bool MainWindowCloseGuard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close && watched == ORVAAuthorForm::Loaded() && m_running()) {
        event->ignore();
        m_stop();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace CrossBookTools
