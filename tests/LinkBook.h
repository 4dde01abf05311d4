// A small book for the tests of the page editors, the link picker and the page dialogs:
// Contents, Intro (next Quiz) with a link to "Intro 2", Quiz with a link back to Intro and
// one to a web page, "Intro 2", and the pop-up page Tip.
#pragma once

#include "tests/TestPages.h"

namespace LinkBook {

enum Row { Contents = 1, Intro, Quiz, Intro2, Tip };

inline QVector<PageEntry> rows() {
    PageRecord contents = TestPages::page("Contents", "Topics", "0");
    contents.SubtopicCount = 2;
    contents.Subtopics[1] = {QStringLiteral("Intro"), QStringLiteral("Intro")};
    contents.Subtopics[2] = {QStringLiteral("Quiz"), QStringLiteral("Quiz")};
    PageRecord intro = TestPages::page("Intro", "Book Page", QString(),
                                       "<P>See <A HREF=\"jump://Intro 2\">more</A></P>");
    intro.NextPage = QStringLiteral("Quiz");
    intro.Scoring = QStringLiteral("Totals");
    PageRecord quiz = TestPages::page("Quiz", "Multiple Choice", "Choose List",
                                      "<P>Back to <A HREF=\"Intro\">the start</A> or "
                                      "<A HREF=\"http://www.Example.org/Path\">away</A></P>");
    quiz.NextPage = QStringLiteral("Contents");
    quiz.Scoring = QStringLiteral("Totals;Quiz");
    PageRecord intro2 = TestPages::page("Intro 2", "Book Page", QString(), "<P>More</P>");
    intro2.NextPage = QStringLiteral("Contents");
    PageRecord tip = TestPages::page("Tip", "Pop-up page", "INFO", "<P>A tip</P>");
    return {TestPages::row(contents), TestPages::row(intro), TestPages::row(quiz),
            TestPages::row(intro2), TestPages::row(tip)};
}

} // namespace LinkBook
