// The character references the rich text reader knows: every named one of HTML 4 (and
// XML's &apos;), and numeric ones.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace HtmlFragment {

// The character a reference name stands for ("nbsp", "eacute"); a name in another letter
// case is taken when it is known in lower case ("NBSP").
std::optional<char32_t> EntityCode(const QString& name);
// Every reference name known, as spelled.
QStringList EntityNames();

// The character reference (named or numeric, ended by ";") at text[at], an "&": the
// characters it stands for appended to out, and the length it takes; 0 when it is none.
// Numbers 128 to 159 are read as the Windows-1252 characters of those bytes, and a number
// that is no character as the replacement character.
qsizetype DecodeReference(QStringView text, qsizetype at, QString& out);

} // namespace HtmlFragment
