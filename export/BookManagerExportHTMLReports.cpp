// The File menu's author reports: the lesson report and the review template, each saved
// through the Save As dialog and then opened with the desktop.
#include "export/BookManagerExportHTML.h"

#include "book/BookManagerOps.h"
#include "book/TypeDefsModule.h"
#include "export/BookManagerReport.h"
#include "foundation/AtomicFile.h"
#include "foundation/CStatusLog.h"
#include "foundation/OrvaError.h"
#include "foundation/StatusLogForm.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "shell/A_UtilsDialogs.h"
#include "uitext/LanguageOA.h"

#include <QFileInfo>
#include <functional>

namespace BookManagerExportHTML {

namespace {

// Run-time error "Path/File access error".
constexpr int kErrPathFileAccess = 75;

QString text(TextKey key) {
    return LanguageOA::Text(key);
}

// The Save As dialog until the author picks a new file or agrees to replace one; "" for
// Cancel.
QString chooseFile(QString proposal, const QString& filter) {
    for (;;) {
        const QString file = A_Utils::ShowSaveDialog(text(TextKey::ReportSaveAs), proposal, filter);
        if (file.isEmpty()) return QString();
        if (!QFileInfo::exists(file) || WinAPI::AskYesNo(text(TextKey::FileAskOverwrite)))
            return file;
        proposal = file;
    }
}

// Builds the text and writes it whole into file (the old file stays as it was when the
// write fails); false with the error box shown when either fails.
bool buildAndWrite(const QString& file, const std::function<QByteArray()>& build) {
    const auto log = CStatusLog::Create();
    log->Initialize(text(TextKey::WaitReport), false, false);
    int number = 0;
    QString reason;
    try {
        if (!AtomicFile::Write(file, build(), &reason)) number = kErrPathFileAccess;
    } catch (const OrvaError& error) {
        number = error.number();
        reason = error.description();
    } catch (const std::exception& error) {
        number = kErrPathFileAccess;
        reason = QString::fromLocal8Bit(error.what());
    }
    log->Finished(false);
    if (number == 0) return true;
    WinAPI::ErrorBox(text(TextKey::ReportFail) + QStringLiteral("\n") + file +
                         QStringLiteral(": ") + reason,
                     number);
    return false;
}

void commitCurrentPage() {
    if (const auto& commit = BookManager::CurrentBookOpsHooks().CommitCurrentPage) commit();
}

} // namespace

void SaveHTMLReport() {
    if (!gBook.Loaded) return;
    commitCurrentPage();
    const QString file = chooseFile(Strings::FolderOf(gBook.Path) + text(TextKey::REPORTFile),
                                    QStringLiteral("*.HTML"));
    if (file.isEmpty()) return;
    // No lesson map is written beside this report, so the map's name stays plain text.
    if (!buildAndWrite(file, [] {
            // Characters beyond Windows-1252 as numeric references.
            return Strings::EncodeAnsi(
                Strings::AnsiCharRefs(BookManagerReport::LessonTextReport(nullptr, QString())));
        }))
        return;
    if (WinAPI::AskYesNo(text(TextKey::ReportSaved))) WinAPI::ShellOpen(file, 1, true);
}

void SaveReviewTemplate() {
    if (!gBook.Loaded) return;
    commitCurrentPage();
    const QString file =
        chooseFile(Strings::FolderOf(gBook.Path) + Strings::BaseNameOf(gBook.Path) +
                       QStringLiteral(" Review.rtf"),
                   QStringLiteral("*.rtf"));
    if (file.isEmpty()) return;
    if (!buildAndWrite(file,
                       [] { return Strings::EncodeAnsi(BookManagerReport::ReviewTemplate()); }))
        return;
    WinAPI::ShellOpen(file, 1, true);
}

} // namespace BookManagerExportHTML
