// Our own number, currency and date formatter. The six format texts of the language
// files (CurrencyFormat, NumberFormat, DateFormatVersion, DateFormatNormal,
// DateFormatNormalTime, DateFormatEmbedFileName) are patterns in the syntax below.
//
// Common to both kinds of pattern
//   [xx]     At the very start only: a language code (two or three letters, "en", "nl",
//            "de" ...) naming the language of the month and weekday names and of the
//            decimal and group separators. Without it the names and separators are
//            English (United States): "January", "Monday", "1,234.5".
//   "text"   Text in double quotes is copied as it stands (without the quotes).
//   \c       A backslash copies the next character as it stands.
//   Any character that is not a placeholder of the pattern's kind is copied as it
//   stands. Quote words in date patterns: in "d \"de\" mmmm" the quoted "de" is text,
//   while a bare "d" would be the day.
//
// Number patterns (FormatNumber)
//   0        A digit that is always shown (leading or trailing zeros pad the value).
//   #        A digit shown only when it is significant.
//   .        The place of the decimal separator; the digit placeholders after it set the
//            number of decimals (the value is rounded there, halves away from zero). It is
//            shown as the language's decimal separator, and left out when no decimal digit
//            is shown (only "#" after it and nothing significant to show).
//   ,        Between digit placeholders before the decimal place: group the whole part
//            in threes with the language's group separator.
//   ;        Separates sections: "positive;negative;zero". With one section a negative
//            value gets a leading "-"; the negative section shows the value without its
//            sign (write the sign or parentheses yourself). An empty section falls back
//            to the first one.
//   The digit placeholders of a section must form one run (separators inside it);
//   literal text may stand before and after the run. A pattern without any digit
//   placeholder shows its literal text only.
//   The pattern always marks the places with "," and "."; the language code only picks
//   the characters shown for them.
//   Examples: "#,##0.##" 1234.5 -> "1,234.5", 1234 -> "1,234"; "0.00" 0.125 -> "0.13";
//   "$#,##0.00;($#,##0.00)" -1234.5 -> "($1,234.50)"; "[nl]€ #,##0.00" 1234.5 ->
//   "€ 1.234,50".
//
// Date and time patterns (FormatDateTime); letters are matched ignoring case
//   d dd       day of the month, 1 to 31 / 01 to 31
//   ddd dddd   weekday name, short ("Mon") / full ("Monday")
//   w          weekday number, 1 (Sunday) to 7 (Saturday)
//   ww         week of the year: weeks begin on Sunday, week 1 holds 1 January
//   m mm       month, 1 to 12 / 01 to 12; directly after an hour (h, hh, with only
//              separators between) or directly before a second, the minute instead
//   mmm mmmm   month name, short ("Jan") / full ("January")
//   yy yyyy    year, two digits / four digits (one "y" is two digits, three are four)
//   h hh       hour, 0 to 23 / 00 to 23 (1 to 12 when the pattern holds AM/PM)
//   n nn       minute, 0 to 59 / 00 to 59
//   s ss       second, 0 to 59 / 00 to 59
//   AM/PM      "AM" or "PM" in the case written ("am/pm" gives "am"/"pm"); also A/P
//   Example: "mmmm d, yyyy h:nn AM/PM" -> "December 16, 2026 11:05 PM";
//            "[nl]d mmmm yyyy HH:nn" -> "16 december 2026 23:05";
//            "yyyy-mm-dd_hh-nn" -> "2026-12-16_23-05" (fit for a file name).
//
// An empty pattern gives the number in plain form ("1234.5", no grouping) and the date
// as "yyyy-mm-dd hh:nn:ss". An invalid date gives the empty text.
#pragma once

#include <QDateTime>
#include <QString>

namespace ValueFormat {

// The number (also currency) `value` shown by a number pattern.
QString FormatNumber(double value, const QString& pattern);

// The date and time `when` shown by a date pattern.
QString FormatDateTime(const QDateTime& when, const QString& pattern);

} // namespace ValueFormat
