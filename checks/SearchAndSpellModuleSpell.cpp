// The book-wide spell check: the field walk over the current page, the rest of the book and
// the table of contents, each field handed to the spelling dialog.
#include "checks/SearchAndSpellModule.h"

#include "book/BookManager.h"
#include "book/TypeDefsModule.h"
#include "checks/SearchField.h"
#include "checks/SpellCheckDialogForm.h"
#include "editors/PropertyManager.h"
#include "editors/PropertyTabForm.h"
#include "foundation/WinAPI.h"
#include "shell/A_Utils.h"
#include "uitext/LanguageOA.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

namespace SearchAndSpellModule {

namespace {

const QString kContents = QStringLiteral("Contents");

// The running flag and the dialog, for exactly as long as one check runs, however it ends.
struct SpellCheckScope {
    SpellCheckScope() { gSpellCheckRunning = true; }
    ~SpellCheckScope() {
        gSpellCheckRunning = false;
        SpellCheckDialogForm::Unload();
    }
    SpellCheckScope(const SpellCheckScope&) = delete;
    SpellCheckScope& operator=(const SpellCheckScope&) = delete;
};

bool bookEditable() {
    return gBook.Loaded && gBook.EditAllowed;
}

// Shows the page without recording history; false when it did not come up.
bool showRow(int row) {
    A_Utils::GotoPageRow(row, false);
    return gCurrentPageIndex == row;
}

bool isTopics(int row) {
    return PropertyManager::SameName(gBook.Page(row).Type, PageTypes::Topics);
}

// A field the author can correct: a writable text box or rich text field.
bool checkable(QWidget* control) {
    return (SearchField::IsTextBox(control) || SearchField::IsRichText(control)) &&
           !SearchField::IsReadOnly(control);
}

// The pages after the start page in book order, round to the one before it: each page
// once, the start page not again. False when the author stopped.
bool checkRestOfBook(int startRow) {
    const bool fromPage = gBook.HasPage(startRow);
    const int steps = fromPage ? gBook.PageCount() - 1 : gBook.PageCount();
    for (int step = 1; step <= steps; ++step) {
        if (!bookEditable() || gBook.PageCount() == 0) return false;
        const int row = ((fromPage ? startRow : 0) - 1 + step) % gBook.PageCount() + 1;
        if (isTopics(row) || !showRow(row)) continue;
        if (SpellCheckPage()) return false;
    }
    return true;
}

// The table of contents last, when the author wants it and the book has one.
void checkContents() {
    const int contents = BookManager::FindPage(gBook, kContents);
    if (contents == 0) return;
    if (!WinAPI::AskYesNo(LanguageOA::Text(TextKey::SpellCheckTOC))) return;
    if (!showRow(contents) || SpellCheckPage()) return;
    // The table-of-contents editor applies the corrected topic names.
    if (gPageQuestionCurrent) gPageQuestionCurrent->cmdUpdateTOC();
    WinAPI::InfoBox(LanguageOA::Text(TextKey::SpellCheckTOCFinished));
}

} // namespace

bool SpellCheckPage() {
    bool cancel = false;
    Walk([&cancel](QWidget* control, bool) {
        // The scripts are program text, not the author's prose.
        if (gSearchTab == PropertyTab::Scripts || !checkable(control)) return false;
        QPointer<QWidget> field = control;
        field->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        if (!field) return false;
        cancel = SpellCheckDialogForm::SpellCheck(field);
        return cancel;
    });
    if (cancel) ResetSpell();
    return cancel;
}

void SpellCheckBook() {
    if (gSpellCheckRunning || !bookEditable()) return;
    SpellCheckScope scope;
    SpellCheckDialogForm::Instance();
    try {
        PropertyManager::CommitCurrentPage();
    } catch (...) {
        // The check goes on with the page as the editors hold it.
    }
    ResetSpell();
    const int startRow = gCurrentPageIndex;
    if (SpellCheckPage()) return;
    if (!WinAPI::AskYesNo(LanguageOA::Text(TextKey::SpellRestOfBook), true)) return;
    if (!checkRestOfBook(startRow)) return;
    WinAPI::InfoBox(LanguageOA::Text(TextKey::SpellCheckFinished));
    checkContents();
}

} // namespace SearchAndSpellModule
