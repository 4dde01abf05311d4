// The field walk and the in-page find.
#include "checks/SearchAndSpellModule.h"

#include "checks/SearchField.h"
#include "editors/PropertyManager.h"
#include "editors/PropertyTabForm.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "richtext/PrettyText.h"
#include "richtext/RichTextHooks.h"
#include "shell/MainModule.h"
#include "shell/ShellHooks.h"
#include "uitext/LanguageOA.h"

#include <QTextDocument>

QString gFindText;
bool gFindHref = false;
int gSearchTab = PropertyTab::Info;
qint32 gSearchControlID = 0;
int gSearchControlIndex = 0;
qint32 gSearchPosition = 0;

namespace SearchAndSpellModule {

namespace {

const QString kTab(QLatin1Char('\t'));

// Whether the walk has asked gSearchTab for its fields since it came to that tab.
bool s_tabAsked = false;
// Whether the current field was taken from the list and not yet searched.
bool s_fieldJustTaken = false;

PropertyTabProtocol* shownEditor() {
    return dynamic_cast<PropertyTabProtocol*>(gShownTabForm.data());
}

// Step 1: shows the walk's tab and asks its editor for its fields. A tab that does not
// come up (no page, a multi-book run) is left with no fields.
void askTab() {
    if (gCurrentTab != gSearchTab) PropertyManager::FocusProperty(gSearchTab, QString());
    s_tabAsked = true;
    gSearchControlList.clear();
    gSearchPosition = 0;
    if (gCurrentTab != gSearchTab) {
        gSearchControlID = 0;
        return;
    }
    if (PropertyTabProtocol* editor = shownEditor()) {
        try {
            editor->GetSearchControls();
        } catch (...) {
            // The fields registered before the failure are walked.
        }
    }
}

QWidget* currentControl() {
    PropertyTabProtocol* editor = shownEditor();
    if (!editor) return nullptr;
    try {
        return editor->GetSearchControl(gSearchControlID, gSearchControlIndex);
    } catch (...) {
        return nullptr;
    }
}

bool findInBox(QWidget* box) {
    // The next search starts one character after the last match's start, so matches may
    // overlap.
    const int at =
        Strings::FindText(SearchField::Text(box), gFindText, gSearchPosition, gFindWholeWord);
    if (at < 0) return false;
    gSearchPosition = at + 1;
    SearchField::Select(box, at, int(gFindText.size()));
    box->setFocus(Qt::OtherFocusReason);
    return true;
}

bool standsAsWord(const QTextDocument* document, int start, int length) {
    const auto alnum = [document](int position) {
        return position >= 0 && position < document->characterCount() &&
               Strings::IsAlphaNumeric(document->characterAt(position));
    };
    return !alnum(start - 1) && !alnum(start + length);
}

// The next occurrence after the field's selection; with the whole-word option occurrences
// inside a longer word are passed over, and the selection stays as it was when none is
// left.
int findWordInRichText(PrettyText* field) {
    if (gFindHref) return field->FindHREF(0, gFindText);
    int selStart = 0;
    int selLength = 0;
    field->GetSelectRange(selStart, selLength);
    for (;;) {
        const int found = field->FindWord(0, gFindText);
        if (found < 0) {
            field->SetSelectRange(selStart, selLength);
            return found;
        }
        if (!gFindWholeWord || standsAsWord(field->document(), found, int(gFindText.size())))
            return found;
    }
}

} // namespace

void NextSearchControl() {
    if (gSearchControlID != 0 || gSearchControlList.isEmpty()) return;
    QString id;
    QString index;
    Strings::PopField(gSearchControlList, id, kTab);
    Strings::PopField(gSearchControlList, index, kTab);
    gSearchControlID = id.toInt();
    gSearchControlIndex = index.toInt();
    s_fieldJustTaken = gSearchControlID != 0;
}

void ResetFind() {
    gSearchTab = PropertyTab::Info;
    gSearchControlList.clear();
    gSearchControlID = 0;
    gSearchControlIndex = 0;
    gSearchPosition = 0;
    s_tabAsked = false;
    s_fieldJustTaken = false;
}

void ResetSpell() {
    ResetFind();
}

bool Walk(const FieldStep& step) {
    // A tab the author left between two calls is shown and asked again, once a call: when
    // it cannot be shown its fields are not walked.
    bool askedAgain = false;
    for (;;) {
        if (!s_tabAsked) {
            askTab();
        } else if (gCurrentTab != gSearchTab) {
            if (askedAgain) {
                gSearchControlList.clear();
                gSearchControlID = 0;
            } else {
                askTab();
            }
            askedAgain = true;
        }
        NextSearchControl();
        if (gSearchControlID != 0) {
            QWidget* control = currentControl();
            const bool justTaken = s_fieldJustTaken;
            s_fieldJustTaken = false;
            bool stop = false;
            try {
                stop = step(control, justTaken);
            } catch (...) {
                stop = false;
            }
            if (stop) return true;
        }
        gSearchControlID = 0;
        gSearchPosition = 0;
        if (!gSearchControlList.isEmpty()) continue;
        ++gSearchTab;
        s_tabAsked = false;
        askedAgain = false;
        if (gSearchTab <= PropertyTab::Scripts) continue;
        ResetFind();
        return false;
    }
}

bool FindInField(QWidget* control, bool justTaken) {
    if (auto* field = qobject_cast<PrettyText*>(control)) {
        // A field the walk comes to afresh is searched from its start, whatever was
        // selected in it before.
        if (justTaken) field->SelectNone();
        const int found = findWordInRichText(field);
        gSearchPosition = found;
        if (found < 0) return false;
        field->SetFocus();
        return true;
    }
    if (SearchField::IsTextBox(control)) return findInBox(control);
    return false;
}

void FindFirst() {
    ResetFind();
    FindNext();
}

void FindNext() {
    if (!Walk(FindInField)) WinAPI::InfoBox(LanguageOA::Text(TextKey::SearchPageFinished));
}

void InstallHooks() {
    ShellHooks::ResetFind = ResetFind;
    ShellHooks::ResetSpell = ResetSpell;
    ShellHooks::SpellCheckRunning = [] { return gSpellCheckRunning; };
    RichTextHooks::SpellCheckBook = SpellCheckBook;
}

} // namespace SearchAndSpellModule
