// Texts made from the book information and from page parts: the about-book blocks, the
// citation line, answer summaries and slider value labels.
#pragma once

#include "book/TypeDefsModule.h"

#include <QString>
#include <QStringList>
#include <functional>

class CStatusLog;

namespace BookManager {

// The description made valid XHTML for the about-book blocks; installed by the
// normaliser. Until then the description is used as written.
using DescriptionXHTMLHook = std::function<QString(CStatusLog* log, const QString& description)>;
void SetDescriptionXHTMLHook(DescriptionXHTMLHook hook);

// The about-book block, one line per part ending in CR LF. With linkMode the authors'
// mail and web addresses are links; without it each author's name links to
// "about://author/N".
QString BookAboutHTML(CStatusLog* log, const BookInfoRecord& info, bool linkMode);
// The same information as a division for the player pages.
QString BookAboutHTMLDiv(CStatusLog* log, const BookInfoRecord& info, bool linkMode);

// Title, "by", the authors and today's date on one line.
QString BookCitation(const BookInfoRecord& info);

// The accepted phrases of a short answer, after the start of its comment.
QString AnswerSummary(const AnswerRecord& answer);

// A slider value in its format ("Dollar", "Percent", "Number"); "" for any other.
QString FormatSliderValue(const QString& format, qint32 value);
// The label of division i of n: its phrase (slot i, from 1) for the format "Text", else
// the range of values it covers.
QString SliderDivisionLabel(const QString& format, int i, int n, const QStringList& phrases,
                            qint32 min, qint32 max);

// The highest index of the page's flash cards, counted from 1; 0 when it has none.
int FlashCardCount(const PageRecord& page);

} // namespace BookManager
