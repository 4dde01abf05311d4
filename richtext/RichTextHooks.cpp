// The stand-ins of the rich text fields' hooks.
#include "richtext/RichTextHooks.h"

namespace RichTextHooks {

std::function<bool(QString&, int, bool)> GetURL;
std::function<QString(const QString&)> PickImageFile;
std::function<void()> SpellCheckBook;

void ResetAll() {
    GetURL = [](QString&, int, bool) { return false; };
    PickImageFile = [](const QString&) { return QString(); };
    SpellCheckBook = [] {};
}

namespace {
const bool installed = (ResetAll(), true);
}

} // namespace RichTextHooks
