// The feedback slots of a graded page: one for each answer a student can give, with its
// response text, grade, branch page and script note, and the id by which the choice
// editors, the answer list and the lesson map open it on the Response tab. The ids are
// made here and nowhere else, so that every caller names a slot the same way.
#pragma once

#include "book/TypeDefsModule.h"

#include <QString>
#include <QVector>

namespace FeedbackSlots {

// ---- slot ids ----

inline constexpr QLatin1String DefaultId("DEFAULT"); // the one general response
inline constexpr QLatin1String RightId("RIGHT");
inline constexpr QLatin1String WrongId("WRONG");
inline constexpr QLatin1String UnrecognizedId("UNRECOGNIZED"); // short answer catch-all

// Choice, button, answer or division number i: "i".
QString NumberId(int i);
// The cell of subquestion (detail) d and button b of a "Choose MultiButtons" page: "d-b".
QString CellId(int detail, int button);
// Item i of a "Check Boxes Set" page, checked ("i1") or unchecked ("i2").
QString CheckId(int item, bool checked);

// ---- slots ----

// What the slot's controls offer: 0 a fixed grade and no branch, 1 a grade and no branch,
// 2 a fixed grade and a branch, 3 a grade and a branch.
enum Kind { FixedGrade = 0, GradeOnly = 1, FixedGradeBranch = 2, GradeBranch = 3 };

// Where a slot's values live in the page record.
enum class Source {
    Cell,     // FeedbackCells[Index]: text, grade, branch and script
    Right,    // the correct response: text, branch and script
    Wrong,    // the wrong response
    General,  // Feedback: text only
    Answer,   // Answers[Index].Feedback
    Division, // Divisions[Index]
};

struct Slot {
    int Kind = FixedGrade;
    QString Text;
    QString Grade;
    QString NextPage;
    QString Script;
    QString Prompt;  // the line above the slot's controls
    QString Caption; // the sub-tab's caption, as the text reads (ampersands not doubled)
    QString Id;
    Source From = Source::General;
    int Index = 0;

    bool HasBranch() const { return Kind == FixedGradeBranch || Kind == GradeBranch; }
    bool GradeEditable() const { return Kind == GradeOnly || Kind == GradeBranch; }
    // The general response has no place for a script note.
    bool HoldsScript() const { return From != Source::General; }
};

// The slots of the page, in order, chosen by its type and style (letter case aside); none
// for a page without graded answers.
QVector<Slot> Build(const PageRecord& page);

// The branch option a slot opens with: 0 show the text and return, 1 show it and branch,
// 2 only branch. A slot without branch controls always shows its text (0).
int BranchOption(const Slot& slot);

// Script notes of the responses (right, wrong, cells, answers, divisions). They are
// stored with the page for the author; the player XML carries none.
bool HasScriptNotes(const PageRecord& page);
void DropScriptNotes(PageRecord& page);

} // namespace FeedbackSlots
