// Scoring summaries and score counts. Grades, types and styles are compared with case
// here: a page stored with a grade "right" is not counted as graded.
#include "book/ScoringModule.h"

#include "foundation/Strings.h"
#include "uitext/LanguageOA.h"

#include <algorithm>

namespace ScoringModule {

namespace {

// The hook lives in a function-local static, so it exists from the first call on, whatever the
// order in which other statics are set up. It stays empty until SetScorePanelHook fills it.
std::function<void(const QString&)>& scorePanel() {
    static std::function<void(const QString&)> hook;
    return hook;
}

struct GradeCounts {
    int right = 0, wrong = 0, maybe = 0, info = 0, total = 0;

    // An empty or unknown grade raises only the total, so the total can exceed the sum of the four
    // named counts.
    void add(const QString& grade) {
        ++total;
        if (grade == Grades::Right)
            ++right;
        else if (grade == Grades::Wrong)
            ++wrong;
        else if (grade == Grades::Maybe)
            ++maybe;
        else if (grade == Grades::Info)
            ++info;
    }
};

// Gathers the grades of image areas, text answers and feedback cells into one tally. The stored
// counts are clamped to the record's limits before they serve as loop bounds, and the loops start
// at 1 because slot 0 is not used here.
GradeCounts countResponses(const PageRecord& page) {
    GradeCounts counts;
    const int areas = std::clamp(page.ImageMap.AreaCount, 0, ImageMapRecord::MaxAreas);
    for (int i = 1; i <= areas; ++i)
        counts.add(page.ImageMap.Areas[i].Grade);
    const int answers = std::clamp(page.AnswerCount, 0, PageRecord::MaxAnswers);
    for (int i = 1; i <= answers; ++i)
        counts.add(page.Answers[i].Feedback.Grade);
    // These pages judge the answer as a whole: right or wrong.
    if (page.Style == PageStyles::TextSelect || page.Style == PageStyles::PDrag ||
        page.Style == PageStyles::PMatch || page.Style == PageStyles::CheckBoxesSet) {
        // One of each makes the page count as graded, so a single MAYBE or INFO elsewhere is
        // enough to make it Mixed.
        counts.add(Grades::Right);
        counts.add(Grades::Wrong);
    }
    int buttons = page.ButtonCount;
    int details = page.DetailCount;
    // A choose list is counted along its details only and choose buttons along their buttons only.
    // A list with 4 details and a stored ButtonCount of 3 gives 4 cells, not 12.
    if (page.Type == PageTypes::MultipleChoice && page.Style == PageStyles::ChooseList) buttons = 1;
    if (page.Type == PageTypes::MultipleChoice && page.Style == PageStyles::ChooseButtons)
        details = 1;
    buttons = std::clamp(buttons, 0, PageRecord::MaxFeedbackButtons);
    details = std::clamp(details, 0, PageRecord::MaxDetails);
    for (int d = 1; d <= details; ++d)
        for (int b = 1; b <= buttons; ++b)
            counts.add(page.Cell(b, d).Grade);
    return counts;
}

} // namespace

// Scoring and Mixed are filled in even when the page cannot be scored; Status 0 and empty labels
// then tell the caller so.
ScoringSummaryRecord PageScoringSummary(const PageRecord& page) {
    ScoringSummaryRecord summary;
    summary.Scoring = page.Scoring;
    const GradeCounts counts = countResponses(page);
    summary.Mixed =
        counts.total > 0 && (counts.right + counts.wrong) > 0 && (counts.maybe + counts.info) > 0;
    // A book page can be scored only once it has some response; the tally's total decides,
    // whatever the grades are.
    const bool scorable = page.Style != PageStyles::TextEssay && page.Type != PageTypes::Topics &&
                          page.Type != PageTypes::PopupPage &&
                          (page.Type != PageTypes::BookPage || counts.total > 0);
    if (!scorable) return summary;
    if (page.Scoring.isEmpty()) {
        summary.Status = 1;
        summary.HtmlLabel = summary.TextLabel = QStringLiteral("Scoring Disabled");
        return summary;
    }
    summary.Status = 2;
    // Only the HTML label takes the encoded categories; the text label takes them as stored.
    const QString html = Strings::HTMLEncode(page.Scoring);
    if (summary.Mixed) {
        summary.HtmlLabel = QStringLiteral("Scored in %1<BR>Mixed").arg(html);
        summary.TextLabel = QStringLiteral("Scored in %1 - Mixed").arg(page.Scoring);
    } else {
        summary.HtmlLabel = QStringLiteral("Scored in %1").arg(html);
        summary.TextLabel = QStringLiteral("Scored in %1").arg(page.Scoring);
    }
    return summary;
}

// The first spelling met is kept: "Math;math;Totals" gives just "Math". Parts are not trimmed, so
// a space after the semicolon belongs to the name.
QStringList ScoreCategories() {
    QStringList categories;
    for (const PageEntry& page : gBook.Pages)
        for (const QString& part : page.Scoring.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (part.compare(QLatin1String("Totals"), Qt::CaseInsensitive) != 0 &&
                !categories.contains(part, Qt::CaseInsensitive))
                categories << part;
    std::sort(categories.begin(), categories.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return categories;
}

// A page without an AnswerGrade is skipped as unanswered. Each grade other than RIGHT counts as
// wrong here, MAYBE and INFO included.
CategoryScore ScoreCategory(const QString& category) {
    CategoryScore score;
    for (const PageEntry& page : gBook.Pages) {
        if (page.AnswerGrade.isEmpty() ||
            !Strings::InDelimitedList(page.Scoring, QStringLiteral(";"), category))
            continue;
        if (page.AnswerGrade == Grades::Right)
            ++score.Right;
        else
            ++score.Wrong;
    }
    score.Answered = score.Right + score.Wrong;
    // Guards the division when nothing was answered. Integer division drops the fraction: 2 right
    // of 3 is 200 / 3, shown as "66%".
    if (score.Answered > 0)
        score.Percent = QString::number(score.Right * 100 / score.Answered) + QLatin1Char('%');
    return score;
}

// "Totals" is looked up like any category, so a page adds to the status text only if its Scoring
// lists it.
QString ScoreStatusText() {
    if (!gBook.Loaded) return LanguageOA::Text(TextKey::ScoreInactive);
    const CategoryScore totals = ScoreCategory(QStringLiteral("Totals"));
    return Strings::PrintF(LanguageOA::Text(TextKey::ScoreCurrent), totals.Percent, totals.Right,
                           totals.Answered);
}

void SetScorePanelHook(std::function<void(const QString&)> hook) {
    scorePanel() = std::move(hook);
}

// The text is put together only when a hook is installed, and the pages are counted anew on each
// call.
void UpdateScoreStatus() {
    if (scorePanel()) scorePanel()(ScoreStatusText());
}

void RefreshScore() {
    UpdateScoreStatus();
}

} // namespace ScoringModule
