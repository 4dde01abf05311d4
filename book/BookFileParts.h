// The size of the parts the book file is read and written in.
#pragma once

#include <QtGlobal>

namespace BookManagerFormat2 {

// A megabyte unless changed. Smaller parts put part boundaries inside lines and line ends;
// returns the size replaced.
qsizetype SetPartBytes(qsizetype bytes);

} // namespace BookManagerFormat2
