// What one page uses: the counters, to-do items and other tags behind the cross-book
// reports and the page-type index, worked out from the stored page and its parsed record.
#include "checks/PageAnalysis.h"

#include "foundation/XMLModule.h"
#include "shell/HelpModule.h"

namespace PageAnalysis {
namespace {

// Works out one row of a cross-book report from a page held in two forms: the parsed record and
// the stored text. AnalyzePage fills in the identity cells and then runs the requested parts,
// which all add to the same counters in the row. Media, toolbar and choice pictures are read from
// the parsed record, while to-do items and tags come from the stored text. Both forms must
// therefore belong to the same page, or the row would mix two pages.
const QLatin1String kListTags[] = {QLatin1String("UL"), QLatin1String("OL"), QLatin1String("DL"),
                                   QLatin1String("DT"), QLatin1String("LI"), QLatin1String("DD")};

// The tags that have a counter of their own and so are not listed among the other tags.
bool hasOwnCounter(const QString& name) {
    // Keep in step with the tags tallyTags counts, kListTags included: a counted tag missing here
    // would also be listed among the others.
    static const QStringList counted{"TABLE", "IMG", "HR", "FONT", "UL",
                                     "OL",    "DL",  "DT", "LI",   "DD"};
    return counted.contains(name);
}

int choicesWithPictures(const PageRecord& page) {
    int count = 0;
    // Details are numbered from 1, and the second bound stops a larger DetailCount from running
    // past MaxDetails. A choice with several pictures counts once.
    for (int d = 1; d <= page.DetailCount && d <= PageRecord::MaxDetails; ++d)
        if (page.Details[d].contains(QLatin1String("<IMG"), Qt::CaseInsensitive)) ++count;
    return count;
}

void countFeatures(const PageRecord& page, PageFeatureCounters& counters) {
    if (!page.Toolbar.Buttons.isEmpty()) ++counters[FeatureToolbarButton];
    if (!page.PictureFile.isEmpty()) ++counters[FeatureImage];
    if (!page.SoundFile.isEmpty()) ++counters[FeatureSound];
    if (!page.VideoFile.isEmpty()) ++counters[FeatureVideo];
    // Shares the counter with the video file, so a page with both adds 2.
    if (!page.VideoEmbed.isEmpty()) ++counters[FeatureVideo];
    if (page.SlideCount > 0) ++counters[FeatureSlides];
    counters[FeatureChoiceImg] += choicesWithPictures(page);
}

// Counts the tags with a counter of their own and lists the rest.
QString tallyTags(const QString& storedText, PageFeatureCounters& counters) {
    const QStringList names = OtherTagNames(storedText);
    const auto holds = [&names](const char* name) { return names.contains(QLatin1String(name)); };
    if (holds("IMG")) ++counters[FeatureIMG];
    if (holds("TABLE")) {
        ++counters[FeatureTABLE];
        counters[FeatureTableImg] += TablesWithPictures(storedText);
    }
    if (holds("FONT")) ++counters[FeatureFONT];
    // Adds one per different list tag, not per list: a page with three UL lists made of LI items
    // adds 2.
    for (QLatin1String list : kListTags)
        if (names.contains(list)) ++counters[FeatureLIST];
    if (holds("HR")) ++counters[FeatureHR];

    QStringList others;
    for (const QString& name : names)
        if (!hasOwnCounter(name)) others << QLatin1Char('<') + name + QLatin1Char('>');
    return others.join(QLatin1String(", "));
}

} // namespace

QString TypeName(const PageRecord& page, const QString& type, const QString& style) {
    QString name = HelpModule::DescribePageType(page, type, style).DisplayName;
    if (page.Ordered) name += QLatin1String(" order");
    // Follows the order suffix and shows the style as passed in, not a display name.
    if (type.compare(PageTypes::Slider, Qt::CaseInsensitive) == 0)
        name += QLatin1Char(' ') + QString::number(page.SliderCount) + QLatin1Char(',') + style;
    return name;
}

QString ToDoItems(const QString& storedText) {
    static const QLatin1String marker("TODO");
    QStringList items;
    qsizetype at = storedText.indexOf(marker);
    while (at >= 0) {
        const qsizetype from = at + marker.size();
        const qsizetype next = storedText.indexOf(marker, from);
        QStringView piece = QStringView(storedText).mid(from, next < 0 ? -1 : next - from);
        const qsizetype tag = piece.indexOf(QLatin1Char('<'));
        const qsizetype stop = piece.indexOf(QLatin1Char('.'));
        qsizetype cut = piece.size();
        if (tag >= 0) cut = tag;
        if (stop >= 0 && stop < cut) cut = stop;
        piece = piece.left(cut);
        // Only a colon right after the marker is removed, and only one.
        if (piece.startsWith(QLatin1Char(':'))) piece = piece.mid(1);
        piece = piece.trimmed();
        if (!piece.isEmpty()) items << piece.toString();
        at = next;
    }
    return items.join(QLatin1String(", "));
}

int TablesWithPictures(const QString& storedText) {
    int count = 0;
    qsizetype from = 0;
    for (;;) {
        const qsizetype open =
            storedText.indexOf(QLatin1String("<TABLE"), from, Qt::CaseInsensitive);
        if (open < 0) break;
        // Starting 6 characters on skips the opening tag's own "TABLE>". In "<TABLE><IMG></TABLE>"
        // open is 0 and close is 14, the text between holds "<IMG", and the next search starts at
        // 20, the end.
        const qsizetype close =
            storedText.indexOf(QLatin1String("TABLE>"), open + 6, Qt::CaseInsensitive);
        if (close < 0) break;
        if (QStringView(storedText)
                .mid(open, close - open)
                .contains(QLatin1String("<IMG"), Qt::CaseInsensitive))
            ++count;
        from = close + 6;
    }
    return count;
}

QStringList OtherTagNames(const QString& storedText) {
    QStringList names;
    QList<int> counts;
    // The counts are dropped, since tallyTags only asks whether a tag occurs.
    XMLModule::CountTags(storedText, names, counts, BookManager::KnownTagNames());
    return names;
}

SearchResultRecord AnalyzePage(const PageRecord& page, const PageEntry& entry,
                               const QString& bookTitle, const QString& bookPath, Parts parts) {
    SearchResultRecord record;
    record.BookPath = bookPath;
    record.BookTitle = bookTitle;
    record.PageName = entry.Name;
    record.TypeStyle = entry.Type + QLatin1Char('/') + entry.Style;
    record.TypeName = TypeName(page, entry.Type, entry.Style);

    PageFeatureCounters& counters = record.Counters;
    if (parts.ToDo || parts.Features) {
        const QString toDo = ToDoItems(entry.Text);
        if (parts.ToDo) record.ToDo = toDo;
        if (parts.Features && !toDo.isEmpty()) ++counters[FeatureToDo];
    }
    // Either part fills the scoring summary along with the grade, group and hot spot counters.
    if (parts.Scoring || parts.Features) {
        record.Scoring = ScoringModule::PageScoringSummary(page);
        if (record.Scoring.Mixed) ++counters[FeatureScoreGrades];
        if (!record.Scoring.Scoring.isEmpty()) ++counters[FeatureScoreGroups];
        if (page.ImageMap.AreaCount > 0) ++counters[FeatureHotSpot];
    }
    if (parts.Features) countFeatures(page, counters);
    // The counters for tags, such as IMG, TABLE and the lists, are filled here and so depend on
    // Tags, not on Features.
    if (parts.Tags) record.Tags = tallyTags(entry.Text, counters);
    return record;
}

} // namespace PageAnalysis
