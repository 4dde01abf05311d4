// The named character references the rich text reader knows.
#pragma once

#include <QString>
#include <optional>

namespace HtmlFragment {

// The character a reference name stands for ("nbsp", "eacute"); a name in another letter
// case is taken when it is known in lower case ("NBSP").
std::optional<char32_t> EntityCode(const QString& name);

} // namespace HtmlFragment
