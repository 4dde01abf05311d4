// Sample hangman and flash-card content, worded by the interface language.
#include "book/SamplePageTypes.h"

#include "uitext/LanguageOA.h"

namespace SamplePageTypes {

// Sets only the question text and the hangman part of the page; the other fields keep what they
// held. Captions and pictures pair by index: i = 0 joins hang0.gif with HangMan1, i = 7 joins
// hang7.gif with HangMan8.
void FillSampleHangman(PageRecord& page) {
    static const TextKey captions[] = {TextKey::HangMan1, TextKey::HangMan2, TextKey::HangMan3,
                                       TextKey::HangMan4, TextKey::HangMan5, TextKey::HangMan6,
                                       TextKey::HangMan7, TextKey::HangMan8};
    static const TextKey phrases[] = {TextKey::HangManPhrase1, TextKey::HangManPhrase2,
                                      TextKey::HangManPhrase3};
    page.Text = LanguageOA::Text(TextKey::HangManQ);
    page.Hangman.Topic = QStringLiteral("Sayings");
    // Emptied first so that a second call replaces the pictures instead of adding eight more.
    page.Hangman.Pictures.clear();
    // The stored reference keeps the book format's "\"; it is resolved on any system.
    for (int i = 0; i < 8; ++i)
        page.Hangman.Pictures.append(
            {QStringLiteral("OADATA\\hang\\hang%1.gif").arg(i), LanguageOA::Text(captions[i])});
    page.Hangman.Phrases.clear();
    for (TextKey phrase : phrases)
        page.Hangman.Phrases.append({LanguageOA::Text(phrase), QString()});
}

// Leaves one card however many the page had, because the list is cleared before the append.
void FillSampleFlashCard(PageRecord& page) {
    page.Text = LanguageOA::Text(TextKey::FlashCardPrompt);
    page.FlashCards.clear();
    page.FlashCards.append(
        {LanguageOA::Text(TextKey::FlashCardQ), LanguageOA::Text(TextKey::FlashCardA)});
}

} // namespace SamplePageTypes
