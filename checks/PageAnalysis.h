// What one page uses, as the cross-book search and the page-type index report it: its type
// name, to-do items, scoring, media, toolbar and the tags of its markup, counted per page.
#pragma once

#include "book/ScoringModule.h"
#include "book/TypeDefsModule.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <array>

// The feature counters of a page, by their column.
enum PageFeature : int {
    FeatureToDo = 0,
    FeatureScoreGrades,
    FeatureScoreGroups,
    FeatureToolbarButton,
    FeatureImage,
    FeatureSound,
    FeatureVideo,
    FeatureSlides,
    FeatureHotSpot,
    FeatureIMG,
    FeatureTABLE,
    FeatureTableImg,
    FeatureChoiceImg,
    FeatureFONT,
    FeatureLIST,
    FeatureHR,
    PageFeatureCount
};
using PageFeatureCounters = std::array<int, PageFeatureCount>;

// One row of a cross-book result: the cells it shows and what it was made from.
struct SearchResultRecord {
    QStringList Columns;  // the cells, each already markup (escaped text or a link)
    QVariantList SortKey; // compared part by part, ignoring case
    // The cell that links to the row's page; -1 when none. Its text is written with the
    // row's place in the sorted result, which is not known while rows are collected.
    int LinkColumn = -1;
    QString BookPath;
    QString BookTitle;
    QString PageName; // a page, or "<INFO>" for the book information
    QString TabName;
    QString Excerpt;
    QString TypeStyle;
    QString TypeName;
    PageFeatureCounters Counters{};
    QString Tags;
    QString ToDo;
    ScoringSummaryRecord Scoring;
};

namespace PageAnalysis {

// Which parts AnalyzePage works out; the others stay empty.
struct Parts {
    bool ToDo = false;
    bool Scoring = false;
    bool Features = false;
    bool Tags = false;
};
inline constexpr Parts AllParts{true, true, true, true};

// The page's analysis. page is entry's stored text parsed; the type and style are the
// entry's.
SearchResultRecord AnalyzePage(const PageRecord& page, const PageEntry& entry,
                               const QString& bookTitle, const QString& bookPath, Parts parts);

// The display name of the page's type and style; " order" for ordered items; a Slider page
// as the name, its slider count and its style ("Slider 2,Percent").
QString TypeName(const PageRecord& page, const QString& type, const QString& style);

// The text after each "TODO" of the stored page, up to the next "<" or ".", without a
// leading ":" and trimmed; the items that are not empty, joined by ", ".
QString ToDoItems(const QString& storedText);

// The tables of the stored page (from "<TABLE" to the next "TABLE>", letter case aside)
// that hold a picture. A table without its end ends the count.
int TablesWithPictures(const QString& storedText);

// The tag names of the stored page that the book format does not use itself, upper-cased,
// at most 99.
QStringList OtherTagNames(const QString& storedText);

} // namespace PageAnalysis
