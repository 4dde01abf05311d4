// The ids of the response slots, shared by the Response tab (which opens a slot by its id)
// and the lesson map (whose branch boxes name the slot they lead to).
#pragma once

#include <QString>

namespace FeedbackSlots {

inline const QString DefaultId = QStringLiteral("DEFAULT");
inline const QString RightId = QStringLiteral("RIGHT");
inline const QString WrongId = QStringLiteral("WRONG");
inline const QString UnrecognizedId = QStringLiteral("UNRECOGNIZED");

// Answer, choice, button or division number i, written without leading zeros.
inline QString NumberId(int i) {
    return QString::number(i);
}
// The cell of subquestion d and button b of a grid of buttons.
inline QString CellId(int detail, int button) {
    return QString::number(detail) + QLatin1Char('-') + QString::number(button);
}

} // namespace FeedbackSlots
