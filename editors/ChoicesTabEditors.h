// The editors of the Choices tab of "Prioritize", "Slider", "Text Entry" and "GAME" pages.
#pragma once

namespace ChoicesTabEditors {
// Registers them in the property tabs' editor registry.
void RegisterEditors();
} // namespace ChoicesTabEditors
