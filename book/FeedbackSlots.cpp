// The feedback list of each kind of graded page, built from the page record.
#include "book/FeedbackSlots.h"

#include "book/BookTexts.h"
#include "foundation/Strings.h"
#include "uitext/LanguageOA.h"

#include <QStringList>

namespace FeedbackSlots {

namespace {

// Turns a page record into the ordered slot list that the response controls show. Build picks one
// builder by page type and style; the builder copies values out of the record through fromCell,
// fromResponse or general, then gives the slot its id, prompt and caption. The slots are copies,
// so a change to one does not reach the page; From and Index tell where in the record the values
// came from. BranchOption reads a finished slot, while the script note functions at the end work
// on the record itself and pass the slots by.
QString text(TextKey key) {
    return LanguageOA::Text(key);
}

// Letter case is ignored, so a type or style spelled differently in the page record still finds
// its builder.
bool same(const QString& a, QLatin1String b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Rich text as one shortened line.
QString shortPlain(const QString& html, int limit) {
    // The markup goes first, then runs of white space and line breaks collapse to single spaces,
    // and the cut comes last so that the limit counts visible characters rather than tags.
    return Strings::Ellipsize(Strings::HTMLToText(html, true).simplified(), limit);
}

// Copies the four values a feedback record holds. From is set to Cell here, so builders that take
// the record from an answer or a division must overwrite it afterwards, or Index would be read
// against the wrong array.
Slot fromCell(const FeedbackRecord& cell, int kind, int index) {
    Slot slot;
    slot.Kind = kind;
    slot.Text = cell.Text;
    slot.Grade = cell.Grade;
    slot.NextPage = cell.NextPage;
    slot.Script = cell.Script;
    slot.From = Source::Cell;
    slot.Index = index;
    return slot;
}

// The grade comes from the caller, as these slots take it from the kind of response and not from
// the record. Index stays 0 because Right and Wrong are single records.
Slot fromResponse(const ResponseRecord& response, Source from, const QString& grade, int kind) {
    Slot slot;
    slot.Kind = kind;
    slot.Text = response.Text;
    slot.Grade = grade;
    slot.NextPage = response.NextPage;
    slot.Script = response.Script;
    slot.From = from;
    return slot;
}

// Builds the one slot that stands for a whole page. NextPage and Script stay empty and the kind
// offers no branch, since page.Feedback supplies text alone.
Slot general(const PageRecord& page, TextKey prompt, TextKey caption) {
    Slot slot;
    slot.Kind = FixedGrade;
    slot.Text = page.Feedback;
    slot.Grade = Grades::Info;
    slot.From = Source::General;
    slot.Prompt = text(prompt);
    slot.Caption = text(caption);
    slot.Id = DefaultId;
    return slot;
}

void labelled(Slot& slot, const QString& id, const QString& prompt, const QString& caption) {
    slot.Id = id;
    slot.Prompt = prompt;
    slot.Caption = caption;
}

void rightAndWrong(const PageRecord& page, QVector<Slot>& list) {
    Slot right = fromResponse(page.Right, Source::Right, Grades::Right, FixedGradeBranch);
    labelled(right, RightId, text(TextKey::FBResponseCorrect), text(TextKey::FBTabCorrect));
    list << right;
    Slot wrong = fromResponse(page.Wrong, Source::Wrong, Grades::Wrong, FixedGradeBranch);
    labelled(wrong, WrongId, text(TextKey::FBResponseWrongAfterHints), text(TextKey::FBTabWrong));
    list << wrong;
}

void chooseButtons(const PageRecord& page, QVector<Slot>& list) {
    // The stored count is clamped to what the page can hold, so a count of -1 gives no button
    // slots and one that is too large does not run past the buttons.
    const int buttons = qBound(0, page.ButtonCount, page.FeedbackButtonCount());
    for (int b = 1; b <= buttons; ++b) {
        const QString caption = page.Buttons[b];
        // Cell takes the button first and the detail second. With no subquestions on this style,
        // the buttons share detail 1.
        Slot slot = fromCell(page.Cell(b, 1), GradeBranch, PageRecord::CellIndex(b, 1));
        labelled(slot, NumberId(b), Strings::PrintF(text(TextKey::FBResponseButtons), caption),
                 caption);
        list << slot;
    }
    // The shared response comes after the numbered ones, so slot b of the list sits at position b
    // - 1.
    list << general(page, TextKey::FBResponseShared, TextKey::FBTabSharedResponse);
}

void chooseList(const PageRecord& page, QVector<Slot>& list) {
    for (int i = 1; i <= qBound(0, page.DetailCount, PageRecord::MaxDetails); ++i) {
        const QString letter = TypeDefsModule::ChoiceLetter(i);
        // Here the choices are details, so the button stays 1 and the detail runs: choice 3 is
        // Cell(1, 3), where button 3 of a button page is Cell(3, 1).
        Slot slot = fromCell(page.Cell(1, i), GradeBranch, PageRecord::CellIndex(1, i));
        labelled(slot, NumberId(i),
                 Strings::PrintF(text(TextKey::FBResponseButtons),
                                 letter + QLatin1Char(' ') + shortPlain(page.Details[i], 50)),
                 letter);
        list << slot;
    }
    list << general(page, TextKey::FBResponseShared, TextKey::FBTabSharedResponse);
}

void chooseMultiButtons(const PageRecord& page, QVector<Slot>& list) {
    const int buttons = qBound(0, page.ButtonCount, page.FeedbackButtonCount());
    for (int d = 1; d <= qBound(0, page.DetailCount, PageRecord::MaxDetails); ++d) {
        for (int b = 1; b <= buttons; ++b) {
            // The id names the detail first, while Cell and CellIndex take the button first.
            // Detail 2 with button 3 has the id "2-3" but lives in Cell(3, 2); swapping either
            // order would open another cell's feedback.
            const QString id = CellId(d, b);
            Slot slot = fromCell(page.Cell(b, d), GradeOnly, PageRecord::CellIndex(b, d));
            labelled(slot, id,
                     Strings::PrintF(text(TextKey::FBResponseMultiButtons), page.Buttons[b],
                                     shortPlain(page.Details[d], 50)),
                     id);
            list << slot;
        }
    }
}

void checkBoxesSet(const PageRecord& page, QVector<Slot>& list) {
    for (int i = 1; i <= qBound(0, page.DetailCount, PageRecord::MaxDetails); ++i) {
        const QString item =
            QString::number(i) + QLatin1Char(' ') + shortPlain(page.Details[i], 50);
        // The button position of the cell holds the state: 1 for checked, 2 for unchecked. CheckId
        // ends in the same digit, so item 3 gives "31" from Cell(1, 3) and "32" from Cell(2, 3).
        Slot checked = fromCell(page.Cell(1, i), FixedGrade, PageRecord::CellIndex(1, i));
        labelled(checked, CheckId(i, true),
                 Strings::PrintF(text(TextKey::FBResponseCheckBoxChecked), item),
                 Strings::PrintF(text(TextKey::FBTabChecked), i));
        list << checked;
        Slot unchecked = fromCell(page.Cell(2, i), FixedGrade, PageRecord::CellIndex(2, i));
        labelled(unchecked, CheckId(i, false),
                 Strings::PrintF(text(TextKey::FBResponseCheckBoxUnChecked), item),
                 Strings::PrintF(text(TextKey::FBTabUnchecked), i));
        list << unchecked;
    }
    // Unlike the slot in rightAndWrong, this one has no branch, so BranchOption gives 0 for it
    // even when page.Right names a next page.
    Slot right = fromResponse(page.Right, Source::Right, Grades::Right, FixedGrade);
    labelled(right, RightId, text(TextKey::FBResponseCorrect), text(TextKey::FBTabCorrect));
    list << right;
}

// The loaded texts win and the built-in names fill in where that list is too short. A style
// outside both lists gives an empty string, so a bad number in the record does no harm to the
// prompt.
QString matchStyleText(qint32 style) {
    if (style >= 0 && style < gMatchStyleTexts.size()) return gMatchStyleTexts.at(style);
    const QStringList& names = TypeDefsModule::MatchStyleNames();
    return style >= 0 && style < names.size() ? names.at(style) : QString();
}

void shortAnswer(const PageRecord& page, QVector<Slot>& list) {
    for (int i = 1; i <= qBound(0, page.AnswerCount, PageRecord::MaxAnswers); ++i) {
        const AnswerRecord& answer = page.Answers[i];
        const QString summary = BookManager::AnswerSummary(answer);
        Slot slot = fromCell(answer.Feedback, GradeBranch, i);
        // Index i counts in page.Answers, not in the cells, so the source set by fromCell has to
        // be replaced.
        slot.From = Source::Answer;
        labelled(slot, NumberId(i),
                 text(TextKey::FBTabResponse) + QStringLiteral(": ") +
                     matchStyleText(answer.MatchStyle) + QStringLiteral("; ") + summary,
                 Strings::Ellipsize(summary, 30));
        list << slot;
    }
    // The catch-all borrows the record of the wrong response but is graded Info, as an answer that
    // was not recognized is not thereby wrong.
    Slot other = fromResponse(page.Wrong, Source::Wrong, Grades::Info, FixedGradeBranch);
    labelled(other, UnrecognizedId, text(TextKey::FBResponseAnyOtherAnswer),
             text(TextKey::FBTabUnrecognized));
    list << other;
}

void slider(const PageRecord& page, QVector<Slot>& list) {
    const int n = qBound(0, page.DivisionCount, PageRecord::MaxDivisions);
    // Without divisions there is no range to tell apart, so one general response covers any value.
    if (n == 0) {
        list << general(page, TextKey::FBResponseAnyValue, TextKey::FBTabResponse);
        return;
    }
    const bool phrases = same(page.Style, PageStyles::Text);
    QStringList phraseList;
    // Phrases are numbered from 1 in the record but from 0 in this list: phrase 1 becomes
    // phraseList[0].
    for (int i = 1; i <= qBound(0, page.PhraseCount, PageRecord::MaxPhrases); ++i)
        phraseList << page.Phrases[i];
    // The style was matched ignoring case, so the text format is handed on in its standard
    // spelling; other styles serve as the number format just as they are written.
    const QString format = phrases ? QString(PageStyles::Text) : page.Style;
    for (int i = 1; i <= n; ++i) {
        const QString label =
            BookManager::SliderDivisionLabel(format, i, n, phraseList, page.Min, page.Max);
        Slot slot = fromCell(page.Divisions[i], GradeBranch, i);
        slot.From = Source::Division;
        labelled(
            slot, NumberId(i),
            Strings::PrintF(
                text(phrases ? TextKey::FBResponseTextValue : TextKey::FBResponseNumValue), label),
            label);
        list << slot;
    }
}

} // namespace

QString NumberId(int i) {
    return QString::number(i);
}

QString CellId(int detail, int button) {
    return QString::number(detail) + QLatin1Char('-') + QString::number(button);
}

// The last digit is the state and what stands before it is the item, so "121" is item 12 checked.
QString CheckId(int item, bool checked) {
    return QString::number(item) + (checked ? QLatin1Char('1') : QLatin1Char('2'));
}

// A type or style that matches no case falls through and leaves the list empty, so callers must be
// ready for a page without slots.
QVector<Slot> Build(const PageRecord& page) {
    QVector<Slot> list;
    const QString& style = page.Style;
    if (same(page.Type, PageTypes::MultipleChoice)) {
        if (same(style, PageStyles::ChooseButtons))
            chooseButtons(page, list);
        else if (same(style, PageStyles::ChooseList))
            chooseList(page, list);
        else if (same(style, PageStyles::ChooseMultiButtons))
            chooseMultiButtons(page, list);
        else if (same(style, PageStyles::CheckBoxes) || same(style, PageStyles::RadioButtons))
            rightAndWrong(page, list);
        else if (same(style, PageStyles::CheckBoxesSet))
            checkBoxesSet(page, list);
    } else if (same(page.Type, PageTypes::Prioritize)) {
        if (same(style, PageStyles::PMatch) || same(style, PageStyles::POrder) ||
            same(style, PageStyles::PDrag))
            rightAndWrong(page, list);
    } else if (same(page.Type, PageTypes::TextEntry)) {
        if (same(style, PageStyles::TextSelect))
            rightAndWrong(page, list);
        else if (same(style, PageStyles::TextShortAnswer))
            shortAnswer(page, list);
        else if (same(style, PageStyles::TextEssay))
            list << general(page, TextKey::FBResponseAnyAnswer, TextKey::FBTabEssayResponse);
    } else if (same(page.Type, PageTypes::Slider)) {
        slider(page, list);
    }
    return list;
}

int BranchOption(const Slot& slot) {
    if (!slot.HasBranch()) return 0;
    // An empty text with a next page means branch only; with both filled the text is shown first.
    // Without a next page the result is 0, whatever the text.
    if (slot.Text.isEmpty() && !slot.NextPage.isEmpty()) return 2;
    if (!slot.Text.isEmpty() && !slot.NextPage.isEmpty()) return 1;
    return 0;
}

namespace {
// Calls f on every response record and feedback record of the page that holds a note.
template <typename Page, typename F> void eachNote(Page& page, F f) {
    // Page is deduced as const or not, which lets one walk serve both the reading and the
    // clearing. The loops run over the full arrays and not up to the page's counts, so notes left
    // in answers or divisions beyond the count are found and dropped too.
    f(page.Right.Script);
    f(page.Wrong.Script);
    for (int i = decltype(page.FeedbackCells)::first; i <= decltype(page.FeedbackCells)::last; ++i)
        f(page.FeedbackCells[i].Script);
    for (int i = 1; i <= PageRecord::MaxAnswers; ++i)
        f(page.Answers[i].Feedback.Script);
    for (int i = 1; i <= PageRecord::MaxDivisions; ++i)
        f(page.Divisions[i].Script);
}
} // namespace

bool HasScriptNotes(const PageRecord& page) {
    bool any = false;
    eachNote(page, [&any](const QString& note) { any = any || !note.isEmpty(); });
    return any;
}

void DropScriptNotes(PageRecord& page) {
    // Only the notes are emptied; response texts, grades and branches stay.
    eachNote(page, [](QString& note) { note.clear(); });
}

} // namespace FeedbackSlots
