// The folder picker.
#include "foundation/FolderBrowserModule.h"

#include "foundation/FileNameModule.h"

#include <QFileDialog>

namespace FolderBrowserModule {

namespace {
// Asks for a folder through Qt's directory dialog, or through a replacement function when one is
// set. The function-local slot holds that replacement for the whole process; an empty one means
// the dialog is used.
FolderResponder& responderSlot() {
    static FolderResponder responder;
    return responder;
}
} // namespace

FolderResponder SetFolderResponder(FolderResponder responder) {
    // Moved out before the slot is overwritten, so the caller can put it back later.
    FolderResponder previous = std::move(responderSlot());
    responderSlot() = std::move(responder);
    return previous;
}

QString BrowseForFolder(const QString& title, const QString& defaultPath) {
    if (const FolderResponder& responder = responderSlot()) return responder(title, defaultPath);
    QString start = FileNameModule::ToSlashes(defaultPath);
    // The length test keeps the root "/" whole.
    if (start.size() > 1 && start.endsWith(QLatin1Char('/'))) start.chop(1);
    QString chosen = QFileDialog::getExistingDirectory(
        nullptr, title, FileNameModule::ResolvePath(start), QFileDialog::ShowDirsOnly);
    if (chosen.size() > 1 && chosen.endsWith(QLatin1Char('/'))) chosen.chop(1);
    return chosen;
}

} // namespace FolderBrowserModule
