// How a page is scored (for the reports and the cross-book tools) and the score counts of
// the open book shown in the status bar.
#pragma once

#include "book/TypeDefsModule.h"

#include <QString>
#include <QStringList>
#include <functional>

struct ScoringSummaryRecord {
    QString Scoring;    // the page's scoring categories
    int Status = 0;     // 0 cannot be scored, 1 could be but has no category, 2 scored
    bool Mixed = false; // graded (RIGHT, WRONG) and ungraded (MAYBE, INFO) responses
    QString HtmlLabel;
    QString TextLabel;
};

namespace ScoringModule {

ScoringSummaryRecord PageScoringSummary(const PageRecord& page);

// Every scoring category of gBook's pages once, without "Totals", sorted.
QStringList ScoreCategories();

struct CategoryScore {
    int Right = 0;
    int Wrong = 0;
    int Third = 0; // no answer is counted here
    int Answered = 0;
    QString Percent; // whole percent right and "%", "" when nothing was answered
};
CategoryScore ScoreCategory(const QString& category);

// The score panel's text for gBook, and the status bar's panel that shows it (installed
// by the shell).
QString ScoreStatusText();
void SetScorePanelHook(std::function<void(const QString& text)> hook);
void UpdateScoreStatus();
void RefreshScore();

} // namespace ScoringModule
