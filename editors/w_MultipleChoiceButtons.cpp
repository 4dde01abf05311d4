// The "Choose Buttons" choices editor.
#include "editors/w_MultipleChoiceButtons.h"

#include "editors/PropertyManager.h"
#include "editors/SearchControlList.h"
#include "richtext/HTMLEditModule.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace {
// Edits the captions of a page's answer buttons in three text boxes that exist all the time and
// are shown or hidden by count. Because no box is created or deleted, m_count and the page's
// ButtonCount can change as soon as the list does, while the timer only refreshes the display and
// the Response tab. Typed captions reach gCurrentPage at once, and Store writes them again
// trimmed.
constexpr int kSearchId = 7;
constexpr int kMaxButtons = 3;
} // namespace

w_MultipleChoiceButtons::w_MultipleChoiceButtons(QWidget* parent)
    : ChoicesEditor(QStringLiteral("w_MultipleChoiceButtons"), parent) {
    FrameButtons = new QGroupBox(this);
    FrameButtons->setObjectName(QStringLiteral("FrameButtons"));
    fCaptions = CountList(FrameButtons, QStringLiteral("fCaptions"), 2, kMaxButtons);
    connect(fCaptions, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Until Ready() is true a change of the list is not taken as a choice by the author. Index
        // 0 means 2 buttons and index 1 means 3.
        if (!Ready() || index < 0) return;
        m_count = index + 2;
        PropertyManager::SetProperty(gCurrentPage.ButtonCount, m_count);
        StartCountChange();
    });
    for (int b = 1; b <= kMaxButtons; ++b) {
        auto* box = new QLineEdit(FrameButtons);
        box->setObjectName(QStringLiteral("fCaptionText%1").arg(b));
        HTMLEditModule::WatchTextBox(box);
        // Each edit is stored at once, as typed.
        connect(box, &QLineEdit::textChanged, this, [this, b](const QString& text) {
            // Stored untrimmed, so a space at the end survives while the author is still typing.
            if (Ready()) PropertyManager::SetProperty(gCurrentPage.Buttons[b], text);
        });
        fCaptionText << box;
    }
    LanguageModule::TranslateForm(this);
}

void w_MultipleChoiceButtons::TranslateSelf() {
    LanguageModule::SetCaption(LabelPrompt, LanguageOA::Text(TextKey::MultipleChoiceSetPrompt));
    LanguageModule::SetCaption(FrameButtons, LanguageOA::Text(TextKey::MultipleChoiceSetButtons));
}

void w_MultipleChoiceButtons::Fill() {
    // The bounded count goes back into the page itself: 0 becomes 2 and 9 becomes 3.
    gCurrentPage.ButtonCount = qBound(2, gCurrentPage.ButtonCount, kMaxButtons);
    m_count = gCurrentPage.ButtonCount;
    SelectCount(fCaptions, m_count);
    for (int b = 1; b <= kMaxButtons; ++b)
        fCaptionText[b - 1]->setText(gCurrentPage.Buttons[b]);
    // Follows the loading of the texts, because the test for the third caption reads the boxes.
    showCaptions();
}

// Three buttons that begin "Yes", "No" get "Maybe" as the third.
void w_MultipleChoiceButtons::showCaptions() {
    // A hidden box keeps its text, so going from 3 buttons to 2 and back shows the third caption
    // again.
    for (int b = 1; b <= kMaxButtons; ++b)
        fCaptionText[b - 1]->setVisible(m_count >= b);
    // The match is exact and in the current language's words. A third caption that already has
    // text is left alone.
    if (m_count == 3 && fCaptionText[0]->text() == LanguageOA::Text(TextKey::DefaultYes) &&
        fCaptionText[1]->text() == LanguageOA::Text(TextKey::DefaultNo) &&
        fCaptionText[2]->text().isEmpty())
        fCaptionText[2]->setText(LanguageOA::Text(TextKey::DefaultMaybe));
}

// The style is written in its own spelling with the rest, so that a page merely looked
// at keeps the spelling it was stored with.
void w_MultipleChoiceButtons::Store() {
    PropertyManager::SetProperty(gCurrentPage.Style, QStringLiteral("Choose Buttons"));
    PropertyManager::SetProperty(gCurrentPage.ButtonCount, m_count);
    // With 2 buttons the page's third caption is not written here and keeps its value.
    for (int b = 1; b <= m_count; ++b)
        PropertyManager::SetProperty(gCurrentPage.Buttons[b],
                                     fCaptionText[b - 1]->text().trimmed());
}

void w_MultipleChoiceButtons::ChangeCount_Timer() {
    showCaptions();
    LayoutRows();
    PropertyManager::ResetResponseTab();
}

void w_MultipleChoiceButtons::LayoutRows() {
    // The frame grows by 30 pixels a box: 120 high for 2 buttons, 150 for 3. The third box ends at
    // 138, inside the taller frame.
    FrameButtons->setGeometry(8, 42, qMax(200, width() - 16), 60 + 30 * m_count);
    fCaptions->setGeometry(12, 24, 60, 22);
    for (int b = 0; b < kMaxButtons; ++b)
        fCaptionText[b]->setGeometry(12, 54 + 30 * b, qMax(100, FrameButtons->width() - 24), 24);
}

void w_MultipleChoiceButtons::GetSearchControls() {
    for (int b = 1; b <= m_count; ++b)
        SearchAndSpellModule::AddSearchControl(kSearchId, b);
}

QWidget* w_MultipleChoiceButtons::GetSearchControl(int controlId, int index) {
    // Bounded by the count in use, so a hidden third box is not handed out.
    if (controlId != kSearchId || index < 1 || index > m_count) return nullptr;
    return fCaptionText[index - 1];
}
