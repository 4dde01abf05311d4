// Counts shown in messages take the number format of the current language, so this text
// routine lives beside the interface texts rather than with the other text routines.
#include "foundation/Strings.h"
#include "uitext/LanguageOA.h"
#include "uitext/ValueFormat.h"

namespace Strings {

QString FormatCount(qint64 n) {
    return ValueFormat::FormatNumber(static_cast<double>(n),
                                     LanguageOA::Text(TextKey::NumberFormat));
}

} // namespace Strings
