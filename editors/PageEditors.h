// The page dialogs handed to the modules below that call them.
#pragma once

namespace PageEditors {

// Installs the link picker (rich text links, hot spots, its cache), the page type dialog
// (new pages and type changes) and the page copy dialog.
void InstallHooks();

} // namespace PageEditors
