// The "Check Boxes Set" choices editor.
#include "editors/w_CheckboxesSet.h"

#include "editors/CheckBoxer.h"
#include "editors/PropertyManager.h"
#include "editors/SearchControlList.h"
#include "richtext/PrettyText.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QComboBox>
#include <QLabel>

namespace {
// Edits a list of items, each with a text and one check that says whether the item should be
// checked. Fill loads them from gCurrentPage, and Store writes them back together with the grades
// of the two responses of each item. A new count is only noted in m_chosen and applied by
// ChangeCount_Timer, which resizes the rows and lays them out. The count has no field of its own:
// it is the length of fQuestionText.
constexpr int kSearchId = 2;
constexpr int kMaxItems = 7;
constexpr int kCheckSide = 22;
} // namespace

w_CheckboxesSet::w_CheckboxesSet(QWidget* parent)
    : ChoicesEditor(QStringLiteral("w_CheckboxesSet"), parent) {
    LabelItems = new QLabel(this);
    LabelItems->setObjectName(QStringLiteral("LabelItems"));
    fQuestions = CountList(this, QStringLiteral("fQuestions"), 1, kMaxItems);
    LabelItems->setBuddy(fQuestions);
    connect(fQuestions, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!Ready() || index < 0) return;
        m_chosen = index + 1;
        StartCountChange();
    });
    // LayoutRows divides by the count, so there has to be at least one row before the form can be
    // laid out.
    SetCount(1);
    LanguageModule::TranslateForm(this);
}

void w_CheckboxesSet::TranslateSelf() {
    LanguageModule::SetCaption(LabelPrompt, LanguageOA::Text(TextKey::CheckBoxSetLabelPrompt));
    LanguageModule::SetCaption(LabelItems, LanguageOA::Text(TextKey::CheckBoxSetLabelItems));
}

// Limits the count to 1 to 7 and gives both lists the same length, which the other methods rely on
// when they index them together.
void w_CheckboxesSet::SetCount(int n) {
    n = qBound(1, n, kMaxItems);
    m_chosen = n;
    SetRowCount(fCheck, n, [this](int i) {
        auto* check = new CheckBoxer(this);
        check->setObjectName(QStringLiteral("fCheck%1").arg(i));
        check->resize(kCheckSide, kCheckSide);
        return check;
    });
    SetRowCount(fQuestionText, n, [this](int i) {
        auto* text = new PrettyText(this);
        text->setObjectName(QStringLiteral("fQuestionText%1").arg(i));
        text->SetReadOnly(false);
        return text;
    });
    // A child made after its parent is on screen stays hidden until it is shown.
    for (int i = 0; i < n; ++i) {
        fCheck[i]->show();
        fQuestionText[i]->show();
    }
}

void w_CheckboxesSet::Fill() {
    // Runs first, so that the rows exist and Count() is the limited number used below.
    SetCount(gCurrentPage.DetailCount);
    SelectCount(fQuestions, Count());
    for (int i = 1; i <= Count(); ++i) {
        fQuestionText[i - 1]->SetHTML(gCurrentPage.Details[i]);
        // The checks start after slot 8, so item 3 is at 11; Store uses the same place.
        fCheck[i - 1]->setChecked(gCurrentPage.Checks[8 + i]);
    }
}

// Button 1 holds the response to checking the item, button 2 the response to leaving it
// unchecked: the one that matches the item's check is the right one.
void w_CheckboxesSet::Store() {
    using PropertyManager::SetProperty;
    SetProperty(gCurrentPage.DetailCount, Count());
    for (int i = 1; i <= Count(); ++i) {
        const bool checked = fCheck[i - 1]->checked();
        SetProperty(gCurrentPage.Details[i], fQuestionText[i - 1]->HTML());
        SetProperty(gCurrentPage.Checks[8 + i], checked);
        // The grades follow the check on every save. With item 3 checked, cell 11 is RIGHT and
        // cell 19 is WRONG; unchecked, they are the other way round.
        gCurrentPage.FeedbackCells[8 + i].Grade =
            checked ? QStringLiteral("RIGHT") : QStringLiteral("WRONG");
        gCurrentPage.FeedbackCells[16 + i].Grade =
            checked ? QStringLiteral("WRONG") : QStringLiteral("RIGHT");
    }
}

void w_CheckboxesSet::ChangeCount_Timer() {
    PropertyManager::ResetResponseTab();
    // m_chosen is applied before the layout, which places exactly the rows that exist.
    SetCount(m_chosen);
    LayoutRows();
}

void w_CheckboxesSet::LayoutRows() {
    PlaceBeside(LabelItems, fQuestions, 8, 42, 50);
    const int top = 72;
    const int n = Count();
    // With a height of 362 and seven items each row gets 280 / 7 = 40. A low form still gives each
    // row 24, enough for the check.
    const int rowHeight = qMax(kCheckSide + 2, (height() - 10 - top) / n);
    for (int i = 0; i < n; ++i) {
        const int y = top + i * rowHeight;
        fCheck[i]->move(10, y);
        fQuestionText[i]->setGeometry(40, y, qMax(20, width() - 40 - 10), qMax(20, rowHeight - 5));
    }
}

void w_CheckboxesSet::GetSearchControls() {
    for (int i = 1; i <= Count(); ++i)
        SearchAndSpellModule::AddSearchControl(kSearchId, i);
}

QWidget* w_CheckboxesSet::GetSearchControl(int controlId, int index) {
    // An index past the present count gives null, which covers rows removed since the search list
    // was made.
    if (controlId != kSearchId || index < 1 || index > Count()) return nullptr;
    return fQuestionText[index - 1];
}
