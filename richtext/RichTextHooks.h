// The routines the rich text fields call in modules built after them: the link picker,
// the picture chooser and the book-wide spell check. Until a module installs its routine
// the hook answers as said beside it.
#pragma once

#include <QString>
#include <functional>

namespace RichTextHooks {

// PickURL.GetURL (address, mode, new link): shows the link picker on the address (mode 3
// offers every kind of target) and returns true on OK with the address chosen; an empty
// address removes the link. Until the link picker exists: Cancel.
extern std::function<bool(QString& address, int mode, bool newLink)> GetURL;
// A_Utils.PickImageFile (start file): the picture the author chose, "" on Cancel.
// Stand-in: "".
extern std::function<QString(const QString& start)> PickImageFile;
// SearchAndSpellModule.SpellCheckBook: the book-wide spell check. Stand-in: nothing.
extern std::function<void()> SpellCheckBook;

// Puts every hook back to its stand-in (tests).
void ResetAll();

} // namespace RichTextHooks
