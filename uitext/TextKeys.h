// The keys of the interface texts: one enumerator per key of the text catalogue,
// listed once in TextKeys.def, so a key that is not in the catalogue does not compile.
#pragma once

enum class TextKey : int {
#define ORVA_TEXT_KEY(name) name,
#include "uitext/TextKeys.def"
#undef ORVA_TEXT_KEY
    Count
};
