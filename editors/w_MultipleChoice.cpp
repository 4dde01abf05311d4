// The "Choose List" choices editor.
#include "editors/w_MultipleChoice.h"

#include "book/BookManagerOutline.h"
#include "book/FeedbackSlots.h"
#include "editors/GradePicker.h"
#include "editors/PropertyManager.h"
#include "editors/SearchControlList.h"
#include "richtext/PrettyText.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {
// Edits a page's list of choices as rows of a grade picker, a lettered button and a rich text box.
// Fill sizes the rows from the page and loads them; Store writes the loaded rows back to
// gCurrentPage. A new count picked in the list is only noted in m_count, and ChangeCount_Timer
// later rebuilds and places the rows. Until then Count(), the number of rows that exist, can
// differ from m_count, so code that indexes the rows goes by Count().
constexpr int kSearchId = 7;
constexpr int kMinChoices = 2;
constexpr int kMaxChoices = 7;
} // namespace

w_MultipleChoice::w_MultipleChoice(QWidget* parent)
    : ChoicesEditor(QStringLiteral("w_MultipleChoice"), parent) {
    LabelChoices = new QLabel(this);
    LabelChoices->setObjectName(QStringLiteral("LabelChoices"));
    fDetails = CountList(this, QStringLiteral("fDetails"), kMinChoices, kMaxChoices);
    LabelChoices->setBuddy(fDetails);
    // The list starts at two choices, so index 3 means 5. The rows stay as they are here;
    // ChangeCount_Timer applies the number.
    connect(fDetails, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!Ready() || index < 0) return;
        m_count = index + kMinChoices;
        StartCountChange();
    });
    // Needs fDetails to exist, because SetCount starts the tab order from it.
    SetCount(kMinChoices);
    LanguageModule::TranslateForm(this);
}

void w_MultipleChoice::TranslateSelf() {
    LanguageModule::SetCaption(LabelPrompt, LanguageOA::Text(TextKey::MCLabelChoices));
    LanguageModule::SetCaption(LabelChoices, LanguageOA::Text(TextKey::MCLabelPrompt));
}

void w_MultipleChoice::SetCount(int n) {
    // Counts outside the range are pulled in: 0 becomes 2 and 12 becomes 7.
    n = qBound(kMinChoices, n, kMaxChoices);
    m_count = n;
    SetRowCount(fGrade, n, [this](int) {
        auto* grade = new GradePicker(this);
        grade->SetEnabled(true);
        connect(grade, &GradePicker::GradeChanged, this,
                [] { BookManager::ScheduleMapperRefresh(); });
        grade->show();
        return grade;
    });
    SetRowCount(fButton, n, [this](int i) {
        // The ampersand makes the choice's letter the button's keyboard shortcut.
        auto* button = new QPushButton(QLatin1Char('&') + TypeDefsModule::ChoiceLetter(i), this);
        button->setObjectName(QStringLiteral("fButton%1").arg(i));
        // The row number is captured by value, so each button keeps leading to its own response.
        connect(button, &QPushButton::clicked, this, [i] {
            PropertyManager::FocusProperty(PropertyTab::Response, FeedbackSlots::NumberId(i));
        });
        button->show();
        return button;
    });
    SetRowCount(fChoice, n, [this](int i) {
        auto* choice = new PrettyText(this);
        choice->setObjectName(QStringLiteral("fChoice%1").arg(i));
        choice->SetReadOnly(false);
        choice->show();
        return choice;
    });
    // The tab order follows the rows.
    QWidget* previous = fDetails;
    // Each control is chained to the one before: list, grade 1, button 1, text 1, grade 2 and so
    // on.
    for (int i = 0; i < n; ++i) {
        for (QWidget* next : {static_cast<QWidget*>(fGrade[i]), static_cast<QWidget*>(fButton[i]),
                              static_cast<QWidget*>(fChoice[i])}) {
            setTabOrder(previous, next);
            previous = next;
        }
    }
}

void w_MultipleChoice::Fill() {
    // Comes first, since the loop below indexes rows that must already exist.
    SetCount(gCurrentPage.DetailCount);
    SelectCount(fDetails, Count());
    for (int i = 1; i <= Count(); ++i) {
        fChoice[i - 1]->SetHTML(gCurrentPage.Details[i]);
        // Grades of the choices sit in cells 9 to 15: choice 1 in cell 9, choice 7 in cell 15.
        fGrade[i - 1]->SetGrade(gCurrentPage.FeedbackCells[8 + i].Grade);
    }
}

void w_MultipleChoice::Store() {
    PropertyManager::SetProperty(gCurrentPage.DetailCount, Count());
    for (int i = 1; i <= Count(); ++i) {
        QString html = fChoice[i - 1]->HTML().trimmed();
        // A blank choice is stored as one space, so its detail is never an empty string.
        if (html.isEmpty()) html = QStringLiteral(" ");
        PropertyManager::SetProperty(gCurrentPage.Details[i], html);
        PropertyManager::SetProperty(gCurrentPage.FeedbackCells[8 + i].Grade,
                                     fGrade[i - 1]->Grade());
    }
}

void w_MultipleChoice::ChangeCount_Timer() {
    // The rows must exist before LayoutRows places them.
    SetCount(m_count);
    LayoutRows();
    PropertyManager::ResetResponseTab();
}

void w_MultipleChoice::LayoutRows() {
    PlaceBeside(LabelChoices, fDetails, 8, 42, 50);
    const int top = fDetails->geometry().bottom() + 1 + 8;
    const int n = Count();
    // The rows share the height left, but none is lower than its 24-pixel button. With 320 pixels
    // and 4 rows each gets 80; with 120 and 7 the share of 17 is raised to 24.
    const int rowHeight = n > 0 ? qMax(24, (height() - top) / n) : 0;
    for (int i = 0; i < n; ++i) {
        const int y = top + i * rowHeight;
        fGrade[i]->move(4, y);
        fButton[i]->setGeometry(30, y, 40, 24);
        fChoice[i]->setGeometry(80, y, qMax(20, width() - 80 - 10), qMax(20, rowHeight - 5));
    }
}

void w_MultipleChoice::GetSearchControls() {
    for (int i = 1; i <= Count(); ++i)
        SearchAndSpellModule::AddSearchControl(kSearchId, i);
}

QWidget* w_MultipleChoice::GetSearchControl(int controlId, int index) {
    if (controlId != kSearchId || index < 1 || index > Count()) return nullptr;
    return fChoice[index - 1];
}
