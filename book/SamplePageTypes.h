// The sample content a new hangman or flash-card page starts with.
#pragma once

#include "book/TypeDefsModule.h"

namespace SamplePageTypes {

// The question, the topic "Sayings", the eight stage pictures of the data folder and three
// sayings to guess.
void FillSampleHangman(PageRecord& page);
// The prompt and one card.
void FillSampleFlashCard(PageRecord& page);

} // namespace SamplePageTypes
