// The walk over the text fields of the page being edited, tab by tab and field by field,
// that the in-page find and the spell check share, and the find itself.
//
// The walk keeps no list of fields of its own: the editor shown in a tab registers its
// searchable fields from its GetSearchControls (by calling AddSearchControl for each, in
// the order they are to be visited) and hands one out from GetSearchControl. The walk
// covers the tabs Info (3) to Scripts (9); each tool supplies what is done with one field.
#pragma once

#include "editors/SearchControlList.h"

#include <QString>
#include <functional>

class QWidget;

// What the find looks for: a word or phrase, or in link mode a link address.
extern QString gFindText;
// Link mode: a rich text field selects a link whose target equals gFindText. Set only
// around one call of FindFirst.
extern bool gFindHref;
// The tab the walk is on (3 to 9).
extern int gSearchTab;
// The field being searched (0 = none) and its index.
extern qint32 gSearchControlID;
extern int gSearchControlIndex;
// In a text box: the start (from 1) of the last match, 0 before the first. In a rich text
// field: the last answer of its find.
extern qint32 gSearchPosition;

namespace SearchAndSpellModule {

// With no field current, takes the next one of the list.
void NextSearchControl();
// Puts the walk back at its start (the Info tab, no field). The spell check's reset is the
// same.
void ResetFind();
void ResetSpell();

// A tool's treatment of one field: the control the editor handed out (a text box, a rich
// text field, or null) and whether the walk has only now taken the field (its search then
// starts at the field's beginning). True when the tool stops on this field.
using FieldStep = std::function<bool(QWidget* control, bool justTaken)>;
// Walks from where the walk stands until the step stops on a field (true), or past the
// last tab (false; the walk is then back at its start). Every failure of an editor counts
// as a field or tab without matches.
bool Walk(const FieldStep& step);

// The find's step: selects the next occurrence of gFindText in the field (the next link to
// it in link mode) and gives the field the focus; false when there is none.
bool FindInField(QWidget* control, bool justTaken);

// Starts the find again at the first tab and selects the first occurrence.
void FindFirst();
// Selects the next occurrence, or tells the author that the page has been searched (the
// next call then starts again at the first tab).
void FindNext();

// The book-wide spell check: the current page, then (when the author agrees) every other
// page but the topic pages, in book order from the current one, and last the table of
// contents. Only for a loaded book that may be edited; never inside itself.
void SpellCheckBook();
// Checks every text field of the current page's tabs in the spelling dialog; true when
// the author stopped. The scripts are never offered.
bool SpellCheckPage();

// Installs the resets as the shell's (page changes and the main window's unloading), the
// spell check as the editing commands' and its running flag as the idle timer's.
void InstallHooks();

} // namespace SearchAndSpellModule
