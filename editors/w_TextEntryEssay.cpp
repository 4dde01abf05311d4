// The "Text Essay" choices editor.
#include "editors/w_TextEntryEssay.h"

#include "editors/PropertyManager.h"
#include "editors/SearchControlList.h"
#include "richtext/PrettyText.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QLabel>

namespace {
// Edits two rich texts side by side, the InitialText and CorrectText of gCurrentPage. Fill and
// Store move their HTML to and from the page. Both fields share one search id and are told apart
// by index, so GetSearchControls and GetSearchControl must use the same numbers.
constexpr int kSearchId = 4;
constexpr int kMargin = 10; // 150 twips
} // namespace

w_TextEntryEssay::w_TextEntryEssay(QWidget* parent)
    : ChoicesEditor(QStringLiteral("w_TextEntryEssay"), parent) {
    LabelInitial = new QLabel(this);
    fInitial = new PrettyText(this);
    fInitial->setObjectName(QStringLiteral("fInitial"));
    fInitial->SetReadOnly(false);
    LabelInitial->setBuddy(fInitial);
    LabelCorrect = new QLabel(this);
    fCorrect = new PrettyText(this);
    fCorrect->setObjectName(QStringLiteral("fCorrect"));
    fCorrect->SetReadOnly(false);
    LabelCorrect->setBuddy(fCorrect);
    LanguageModule::TranslateForm(this);
}

void w_TextEntryEssay::TranslateSelf() {
    using LanguageModule::SetCaption;
    using LanguageOA::Text;
    SetCaption(LabelPrompt, Text(TextKey::TextEssayLabelPrompt));
    SetCaption(LabelInitial, Text(TextKey::TextEssayLabelInitial) + QLatin1Char(':'));
    SetCaption(LabelCorrect, Text(TextKey::TextEssaylabelCorrect) + QLatin1Char(':'));
}

void w_TextEntryEssay::Fill() {
    fInitial->SetHTML(gCurrentPage.InitialText);
    fCorrect->SetHTML(gCurrentPage.CorrectText);
}

void w_TextEntryEssay::Store() {
    PropertyManager::SetProperty(gCurrentPage.InitialText, fInitial->HTML());
    PropertyManager::SetProperty(gCurrentPage.CorrectText, fCorrect->HTML());
}

void w_TextEntryEssay::LayoutRows() {
    // Each half keeps a margin on both sides: at width 600 the left column runs from 10 to 290 and
    // the right one from 310 to 590.
    const int half = width() / 2;
    const int top = 44;
    // At height 400 the fields get 400 - 44 - 24 - 10 = 322. On a very short tab they stay 60 high
    // and run past the bottom edge.
    const int fieldHeight = qMax(60, height() - top - 24 - kMargin);
    LabelInitial->setGeometry(kMargin, top, half - 2 * kMargin, 22);
    fInitial->setGeometry(kMargin, top + 24, half - 2 * kMargin, fieldHeight);
    LabelCorrect->setGeometry(half + kMargin, top, half - 2 * kMargin, 22);
    fCorrect->setGeometry(half + kMargin, top + 24, half - 2 * kMargin, fieldHeight);
}

void w_TextEntryEssay::GetSearchControls() {
    SearchAndSpellModule::AddSearchControl(kSearchId, 1);
    SearchAndSpellModule::AddSearchControl(kSearchId, 2);
}

// The control id is not looked at, since both fields are registered under kSearchId; an index
// other than 1 or 2 gets null.
QWidget* w_TextEntryEssay::GetSearchControl(int, int index) {
    if (index == 1) return fInitial;
    if (index == 2) return fCorrect;
    return nullptr;
}
