// The "Choose MultiButtons" choices editor.
#include "editors/w_MultipleChoiceSet.h"

#include "book/BookManagerOutline.h"
#include "book/FeedbackSlots.h"
#include "editors/GradePicker.h"
#include "editors/PropertyManager.h"
#include "editors/SearchControlList.h"
#include "richtext/HTMLEditModule.h"
#include "richtext/PrettyText.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Edits a grid of buttons by subquestions: each cell has a button and a grade picker, each
// subquestion a text, and the captions are shared by all rows. The cell controls lie in sparse
// arrays indexed by ControlNumber, and SetCounts creates or releases them to fit the counts.
// m_buttons and m_subquestions describe what is loaded, whereas the m_chosen pair holds what the
// lists ask for until ChangeCount_Timer applies it. Fill and Store move the loaded cells from and
// to gCurrentPage, and Store also keeps the page's style in step with whether there are
// subquestions.
constexpr int kSearchId = 7;
constexpr int kMaxButtons = 3;
constexpr int kMaxSubquestions = 7;
const QLatin1String kChooseButtons("Choose Buttons");
const QLatin1String kChooseMultiButtons("Choose MultiButtons");
} // namespace

w_MultipleChoiceSet::w_MultipleChoiceSet(QWidget* parent)
    : ChoicesEditor(QStringLiteral("w_MultipleChoiceSet"), parent) {
    FrameButtons = new QGroupBox(this);
    FrameButtons->setObjectName(QStringLiteral("FrameButtons"));
    fCaptions = CountList(FrameButtons, QStringLiteral("fCaptions"), 2, kMaxButtons);
    for (int b = 1; b <= kMaxButtons; ++b) {
        auto* box = new QLineEdit(FrameButtons);
        box->setObjectName(QStringLiteral("fCaptionText%1").arg(b));
        HTMLEditModule::WatchTextBox(box);
        // Button widths depend on the captions, so a changed caption needs a new layout as well as
        // new button texts.
        connect(box, &QLineEdit::textChanged, this, [this] {
            copyCaptions();
            LayoutRows();
        });
        fCaptionText << box;
    }
    LabelSubquestions = new QLabel(this);
    LabelSubquestions->setObjectName(QStringLiteral("LabelSubquestions"));
    fSubquestions = CountList(this, QStringLiteral("fSubquestions"), 1, kMaxSubquestions);
    LabelSubquestions->setBuddy(fSubquestions);
    connect(fCaptions, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!Ready() || index < 0) return;
        // m_buttons must not change yet: LayoutRows can run on a keystroke before the timer does,
        // and it would use cells that are still null.
        m_chosenButtons = index + 2;
        StartCountChange();
    });
    connect(fSubquestions, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!Ready() || index < 0) return;
        // Index 0 means 1 subquestion; the list has no entry for 0. A change of both lists before
        // the timer runs is applied together.
        m_chosenSubquestions = index + 1;
        StartCountChange();
    });
    // The highest number is 10 * 3 + 7 - 10 = 27, so 28 slots are needed. Slots 0, 8 to 10 and 18
    // to 20 stay null.
    fSubquestionButton.resize(ControlNumber(kMaxButtons, kMaxSubquestions) + 1);
    fSubquestionGrade.resize(fSubquestionButton.size());
    // The arrays must have their full size by now, because SetCounts visits each possible cell,
    // even those outside the counts.
    SetCounts(2, 0);
    LanguageModule::TranslateForm(this);
}

void w_MultipleChoiceSet::TranslateSelf() {
    LanguageModule::SetCaption(LabelPrompt, LanguageOA::Text(TextKey::MultipleChoiceSetPrompt));
    LanguageModule::SetCaption(LabelSubquestions,
                               LanguageOA::Text(TextKey::MultipleChoiceSetSubquestions));
    LanguageModule::SetCaption(FrameButtons, LanguageOA::Text(TextKey::MultipleChoiceSetButtons));
}

// Brings the controls in line with the counts, after bounding both. Controls of cells that stay
// inside are kept with their contents; only cells that enter or leave the grid are made or
// released.
void w_MultipleChoiceSet::SetCounts(int buttons, int subquestions) {
    m_buttons = qBound(2, buttons, kMaxButtons);
    m_subquestions = qBound(0, subquestions, kMaxSubquestions);
    // The chosen counts are reset too, so that a later change of one list does not bring back an
    // old value of the other.
    m_chosenButtons = m_buttons;
    m_chosenSubquestions = m_subquestions;
    for (int b = 1; b <= kMaxButtons; ++b)
        fCaptionText[b - 1]->setVisible(b <= m_buttons);
    // The first text stays loaded, hidden, when there are no subquestions.
    SetRowCount(fSubquestionText, qMax(1, m_subquestions), [this](int i) {
        auto* text = new PrettyText(this);
        text->setObjectName(QStringLiteral("fSubquestionText%1").arg(i));
        text->SetReadOnly(false);
        return text;
    });
    for (int i = 1; i <= fSubquestionText.size(); ++i)
        fSubquestionText[i - 1]->setVisible(i <= m_subquestions);
    for (int b = 1; b <= kMaxButtons; ++b) {
        for (int i = 1; i <= kMaxSubquestions; ++i) {
            // Button 2 of subquestion 3 has number 13.
            const int k = ControlNumber(b, i);
            const bool inside = b <= m_buttons && i <= m_subquestions;
            if (!inside) {
                // Slots that are already null come through here as well, as all of them do on the
                // first call.
                releaseRow(fSubquestionButton[k]);
                releaseRow(fSubquestionGrade[k]);
                // Nulling the slot lets a later, larger count create the cell anew and lets
                // copyCaptions skip it.
                fSubquestionButton[k] = nullptr;
                fSubquestionGrade[k] = nullptr;
                continue;
            }
            // Button and picker are created and released as a pair, so testing the button covers
            // both. Going from 2 to 3 buttons with 3 subquestions adds only 21, 22 and 23.
            if (!fSubquestionButton[k]) {
                auto* button = new QPushButton(this);
                button->setObjectName(QStringLiteral("fSubquestionButton%1").arg(k));
                // The subquestion goes first here, while ControlNumber and the page's Cell take
                // the button first.
                const QString tag = FeedbackSlots::CellId(i, b);
                button->setProperty("Tag", tag);
                connect(button, &QPushButton::clicked, this,
                        [tag] { PropertyManager::FocusProperty(PropertyTab::Response, tag); });
                fSubquestionButton[k] = button;
                auto* grade = new GradePicker(this);
                grade->setObjectName(QStringLiteral("fSubquestionGrade%1").arg(k));
                grade->SetEnabled(true);
                connect(grade, &GradePicker::GradeChanged, this,
                        [] { BookManager::ScheduleMapperRefresh(); });
                fSubquestionGrade[k] = grade;
            }
            // In Qt a child added to a window already on screen stays hidden until it is shown.
            fSubquestionButton[k]->show();
            fSubquestionGrade[k]->show();
        }
    }
    // New buttons have no text yet, and setting a box to the text it already has sends no signal
    // that would copy it.
    copyCaptions();
}

// Every subquestion's buttons carry the captions of the caption boxes.
void w_MultipleChoiceSet::copyCaptions() {
    for (int b = 1; b <= m_buttons; ++b)
        for (int i = 1; i <= m_subquestions; ++i)
            if (QPushButton* button = fSubquestionButton[ControlNumber(b, i)])
                button->setText(fCaptionText[b - 1]->text());
}

void w_MultipleChoiceSet::Fill() {
    // Must come before the captions are set: each changed caption runs LayoutRows, which expects
    // the cells of the current counts.
    SetCounts(gCurrentPage.ButtonCount, gCurrentPage.DetailCount);
    SelectCount(fCaptions, m_buttons);
    SelectCount(fSubquestions, m_subquestions);
    // Boxes past the count are emptied, so no caption of the previous page is left in them.
    for (int b = 1; b <= kMaxButtons; ++b)
        fCaptionText[b - 1]->setText(b <= m_buttons ? gCurrentPage.Buttons[b] : QString());
    for (int i = 1; i <= m_subquestions; ++i) {
        fSubquestionText[i - 1]->SetHTML(gCurrentPage.Details[i]);
        for (int b = 1; b <= m_buttons; ++b)
            fSubquestionGrade[ControlNumber(b, i)]->SetGrade(gCurrentPage.Cell(b, i).Grade);
    }
}

void w_MultipleChoiceSet::Store() {
    using PropertyManager::SetProperty;
    // The loaded counts are stored, not the chosen ones, since only loaded cells have values to
    // save.
    SetProperty(gCurrentPage.ButtonCount, m_buttons);
    SetProperty(gCurrentPage.DetailCount, m_subquestions);
    // Without subquestions the page is a plain button page, and with at least one it becomes a
    // MultiButtons page. Any other spelling of the style is left as it is.
    if (m_subquestions == 0 && gCurrentPage.Style == kChooseMultiButtons)
        SetProperty(gCurrentPage.Style, QString(kChooseButtons));
    if (m_subquestions > 0 && gCurrentPage.Style == kChooseButtons)
        SetProperty(gCurrentPage.Style, QString(kChooseMultiButtons));
    for (int b = 1; b <= m_buttons; ++b)
        SetProperty(gCurrentPage.Buttons[b], fCaptionText[b - 1]->text().trimmed());
    for (int i = 1; i <= m_subquestions; ++i) {
        SetProperty(gCurrentPage.Details[i], fSubquestionText[i - 1]->HTML().trimmed());
        for (int b = 1; b <= m_buttons; ++b)
            SetProperty(gCurrentPage.Cell(b, i).Grade,
                        fSubquestionGrade[ControlNumber(b, i)]->Grade());
    }
}

void w_MultipleChoiceSet::ChangeCount_Timer() {
    // LayoutRows uses the cells without a null test, so they have to be made first.
    SetCounts(m_chosenButtons, m_chosenSubquestions);
    LayoutRows();
    PropertyManager::ResetResponseTab();
}

void w_MultipleChoiceSet::LayoutRows() {
    const int inner = qMax(300, width() - 16);
    FrameButtons->setGeometry(8, 42, inner, 56);
    fCaptions->setGeometry(12, 24, 50, 22);
    // At an inner width of 584 each box is (584 - 80) / 3 - 8 = 160 wide, and the boxes start at
    // 70, 238 and 406.
    const int boxWidth = (inner - 80) / kMaxButtons - 8;
    for (int b = 0; b < kMaxButtons; ++b)
        fCaptionText[b]->setGeometry(70 + b * (boxWidth + 8), 24, boxWidth, 22);
    PlaceBeside(LabelSubquestions, fSubquestions, 8, 104, 50);
    // QRect's bottom() is the last row inside the rectangle, so 1 is added to reach the edge
    // before the gap of 8.
    const int top = fSubquestions->geometry().bottom() + 1 + 8;
    const int rows = m_subquestions;
    // Zero subquestions is a valid count and must not divide.
    const int rowHeight = rows > 0 ? qMax(26, (height() - top) / rows) : 0;
    // Buttons as wide as their longest caption, within limits.
    int buttonWidth = 60;
    for (int b = 1; b <= m_buttons; ++b)
        buttonWidth = qMax(
            buttonWidth,
            fCaptionText[b - 1]->fontMetrics().horizontalAdvance(fCaptionText[b - 1]->text()) + 16);
    // The cap keeps a long caption from taking the room of the subquestion texts.
    buttonWidth = qMin(buttonWidth, 140);
    constexpr int pickerWidth = GradePicker::Side;
    const int pairWidth = pickerWidth + buttonWidth + 5;
    for (int i = 1; i <= rows; ++i) {
        const int y = top + (i - 1) * rowHeight;
        for (int b = 1; b <= m_buttons; ++b) {
            // All pairs have the same width, so the buttons line up in columns.
            const int x = 4 + (b - 1) * pairWidth;
            const int k = ControlNumber(b, i);
            fSubquestionGrade[k]->move(x, y);
            fSubquestionButton[k]->setGeometry(x + pickerWidth, y, buttonWidth, 24);
        }
        // The text begins after the last pair and takes the remaining width, but at least 20
        // pixels.
        const int left = 4 + m_buttons * pairWidth;
        fSubquestionText[i - 1]->setGeometry(left, y, qMax(20, width() - left - 10),
                                             qMax(20, rowHeight - 5));
    }
}

void w_MultipleChoiceSet::GetSearchControls() {
    for (int i = 1; i <= m_subquestions; ++i)
        SearchAndSpellModule::AddSearchControl(kSearchId, i);
}

QWidget* w_MultipleChoiceSet::GetSearchControl(int controlId, int index) {
    // With 0 subquestions this refuses the hidden first text too.
    if (controlId != kSearchId || index < 1 || index > m_subquestions) return nullptr;
    return fSubquestionText[index - 1];
}
