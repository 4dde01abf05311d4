// Registration of the page editors and the page dialogs.
#include "editors/PageEditors.h"

#include "editors/PageCopyForm.h"
#include "editors/PageTypePicker.h"
#include "editors/PickURL.h"
#include "editors/PropertyManager.h"
#include "richtext/RichTextHooks.h"
#include "shell/A_UtilsPages.h"
#include "shell/ShellHooks.h"

namespace PageEditors {

void InstallHooks() {
    // A new link (inserted text, a hot spot) offers no Remove; an existing one does.
    RichTextHooks::GetURL = [](QString& address, int mode, bool newLink) {
        return PickURL::GetURL(address, mode, !newLink);
    };
    ShellHooks::ClearLinkCache = PickURL::ClearLinkCache;
    ShellHooks::CopyPageDialog = PageCopyForm::Copy;
    A_Utils::PageCommandHooks pageHooks = A_Utils::CurrentPageCommandHooks();
    pageHooks.GetPageType = PageTypePicker::GetPageType;
    A_Utils::SetPageCommandHooks(pageHooks);
}

} // namespace PageEditors
