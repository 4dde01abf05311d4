// The registration side of the find and spell-check walk: an editor (or a field control
// on one) registers its searchable fields from its GetSearchControls by calling
// AddSearchControl for each, in the order they are to be visited. The walk itself lives
// with the find (checks/SearchAndSpellModule.h).
#pragma once

#include <QString>

// The fields of the walk's tab not yet visited: control id, TAB, index, joined by TAB.
extern QString gSearchControlList;
// True while the book-wide spell check runs: the script editor then registers no field,
// and the save reminder waits.
extern bool gSpellCheckRunning;

namespace SearchAndSpellModule {

// Registers one field (control id, index) of the tab being asked; the ids are the editor's
// own and are handed back to its GetSearchControl unchanged.
void AddSearchControl(qint32 controlId, int index);

} // namespace SearchAndSpellModule
