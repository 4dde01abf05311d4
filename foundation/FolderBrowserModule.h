// The folder picker used by the export wizards and the settings dialog.
#pragma once

#include <QString>
#include <functional>

namespace FolderBrowserModule {

// The chosen folder (without a trailing separator), or "" when cancelled.
QString BrowseForFolder(const QString& title, const QString& defaultPath);

// Tests answer the picker here instead of a dialog; returns the one before.
using FolderResponder = std::function<QString(const QString& title, const QString& defaultPath)>;
FolderResponder SetFolderResponder(FolderResponder responder);

} // namespace FolderBrowserModule
