// Building, compacting and writing the book's outline. Outlines read from files or built
// from damaged books may jump levels or loop; every routine here copes with both.
#include "book/BookManagerOutlineVersion1.h"

#include "book/BookManager.h"
#include "foundation/Strings.h"
#include "uitext/LanguageOA.h"

namespace BookManagerOutlineVersion1 {

namespace {

bool isTopics(const QString& type) {
    return type.compare(PageTypes::Topics, Qt::CaseInsensitive) == 0;
}

QVector<TopicsPageInfo> collectTopicsPages(const BookRecord& book) {
    QVector<TopicsPageInfo> topics;
    for (int row = 1; row <= book.PageCount(); ++row) {
        const PageEntry& entry = book.Page(row);
        if (!isTopics(entry.Type)) continue;
        const PageRecord page = BookManager::ParsePage(entry.Name, entry.Text);
        TopicsPageInfo info;
        info.Name = entry.Name;
        info.Row = row;
        for (int i = 1; i <= std::min(page.SubtopicCount, PageRecord::MaxSubtopics); ++i)
            info.Subtopics.append(page.Subtopics[i]);
        topics.append(info);
    }
    return topics;
}

// A Topics page whose subtopics are still to be walked, and the next of them.
struct PendingChapters {
    int row = 0;
    int topics = 0; // its entry in the Topics list
    int next = 0;
    int level = 0;
};

void buildIndexes(OutlineWalk& walk) {
    const BookRecord& book = *walk.Book;
    walk.RowOfName.clear();
    walk.RowOfName.reserve(book.PageCount());
    for (int row = book.PageCount(); row >= 1; --row)
        walk.RowOfName.insert(book.Page(row).Name.toCaseFolded(), row); // the first row wins
    walk.TopicsOfRow.fill(-1, book.PageCount() + 1);
    for (int i = 0; i < walk.Topics->size(); ++i) {
        const int row = walk.Topics->at(i).Row;
        if (book.HasPage(row)) walk.TopicsOfRow[row] = i;
    }
    walk.Expanded.fill(false, book.PageCount() + 1);
}

// BookManager::FindPage, looked up in the walk's index.
int findRow(const OutlineWalk& walk, const QString& name) {
    return walk.RowOfName.value(name.toCaseFolded(), 0);
}

// A Topics page met on a chain: reached, and expanded the first time only.
void expandTopicsPage(OutlineWalk& walk, int row, int level, QVector<PendingChapters>& pending) {
    const int topics = walk.TopicsOfRow.value(row, -1);
    if (topics >= 0) (*walk.Topics)[topics].Reached = true;
    if (walk.Expanded[row]) return;
    walk.Expanded[row] = true;
    walk.Book->Page(row).InOutline = true;
    if (topics >= 0) pending.append({row, topics, 0, level});
}

// One chain of pages, each following the previous one's next page, until a page is missing,
// a Topics page is met or the step limit is reached.
void walkChain(OutlineWalk& walk, const QString& name, int level,
               QVector<PendingChapters>& pending) {
    BookRecord& book = *walk.Book;
    QString next = name;
    // Counted per chain: two subtopics may lead into one long chain without either
    // being a loop.
    int steps = 0;
    for (;;) {
        const int row = findRow(walk, LinkedPageName(next));
        if (row == 0) {
            AddOutlineEntry(
                *walk.Outline,
                Strings::PrintF(LanguageOA::Text(TextKey::PageMissingShort), LinkedPageName(next)),
                0, level);
            return;
        }
        PageEntry& entry = book.Page(row);
        if (isTopics(entry.Type)) {
            expandTopicsPage(walk, row, level, pending);
            return;
        }
        if (steps >= walk.StepLimit) {
            AddOutlineEntry(*walk.Outline, LanguageOA::Text(TextKey::OutlineCircular), 0, level);
            return;
        }
        ++steps;
        entry.InOutline = true;
        AddOutlineEntry(*walk.Outline, entry.Name, row, level);
        next = entry.NextPage;
    }
}

void appendOrphans(const BookRecord& book, const QVector<TopicsPageInfo>& topics,
                   QVector<OutlineEntry>& outline) {
    bool any = false;
    for (const TopicsPageInfo& info : topics)
        any = any || !info.Reached;
    if (!any) return;
    AddOutlineEntry(outline, LanguageOA::Text(TextKey::OrphanMenuTopic), 0, 1);
    for (const TopicsPageInfo& info : topics) {
        if (info.Reached) continue;
        AddOutlineEntry(outline,
                        Strings::PrintF(LanguageOA::Text(TextKey::OrphanMenuTopicName), info.Name),
                        0, 2);
        for (const SubtopicRecord& subtopic : info.Subtopics)
            AddOutlineEntry(outline, subtopic.Caption,
                            BookManager::FindPage(book, LinkedPageName(subtopic.Link)), 3);
    }
}

} // namespace

QString LinkedPageName(const QString& link) {
    if (!link.contains(QLatin1String("://"))) return link;
    const TypeDefsModule::LinkTarget target = TypeDefsModule::ParseLinkTarget(link);
    if (target.Kind.compare(QLatin1String("jump"), Qt::CaseInsensitive) == 0 ||
        target.Kind.compare(QLatin1String("popup"), Qt::CaseInsensitive) == 0)
        return target.Target;
    return link;
}

void AddOutlineEntry(QVector<OutlineEntry>& outline, const QString& caption, int pageRow,
                     int level) {
    OutlineEntry entry;
    entry.Level = level;
    entry.Caption = caption;
    entry.PageIndex = pageRow;
    outline.append(entry);
}

void BuildOutline(BookRecord& book) {
    BuildOutline(book, book.Outline);
}

void BuildOutline(BookRecord& book, QVector<OutlineEntry>& outline) {
    QVector<TopicsPageInfo> topics = collectTopicsPages(book);
    BuildOutlineFrom(book, topics, outline, QStringLiteral("Contents"));
}

void BuildOutlineFrom(BookRecord& book, QVector<TopicsPageInfo>& topics,
                      QVector<OutlineEntry>& outline, const QString& rootName) {
    outline.clear();
    for (PageEntry& entry : book.Pages)
        entry.InOutline = false;
    const int root = BookManager::FindPage(book, rootName);
    AddOutlineEntry(outline, rootName, root, 0);
    if (root > 0) book.Page(root).InOutline = true;

    OutlineWalk walk;
    walk.Book = &book;
    walk.Topics = &topics;
    walk.Outline = &outline;
    walk.StepLimit = book.PageCount();
    buildIndexes(walk);
    WalkOutline(walk, rootName, 1);

    appendOrphans(book, topics, outline);
    outline.squeeze();
}

void WalkOutline(OutlineWalk& walk, const QString& name, int level) {
    if (walk.TopicsOfRow.size() != walk.Book->PageCount() + 1) buildIndexes(walk);
    QVector<PendingChapters> pending;
    walkChain(walk, name, level, pending);
    // Each subtopic's row, then its whole chapter, before the next subtopic: the order a
    // walk that called itself would give.
    while (!pending.isEmpty()) {
        PendingChapters& top = pending.last();
        const QVector<SubtopicRecord>& subtopics = walk.Topics->at(top.topics).Subtopics;
        if (top.next >= subtopics.size()) {
            pending.removeLast();
            continue;
        }
        const SubtopicRecord subtopic = subtopics.at(top.next++);
        const int chapterLevel = top.level;
        const int chapterRow = top.row;
        const int linked = findRow(walk, LinkedPageName(subtopic.Link));
        const bool linksTopics = linked > 0 && isTopics(walk.Book->Page(linked).Type);
        AddOutlineEntry(*walk.Outline, subtopic.Caption, linksTopics ? linked : chapterRow,
                        chapterLevel);
        walkChain(walk, subtopic.Link, chapterLevel + 1, pending);
    }
}

QVector<OutlineEntry> CompactOutline(const BookRecord& book, const QVector<OutlineEntry>& outline,
                                     bool keepTopicTarget) {
    QVector<OutlineEntry> result;
    const int count = outline.size();
    // For each row, the next row on another level (count when none): found once, so that a
    // deep outline compacts in one pass.
    QVector<int> nextOtherLevel(count, count);
    for (int j = count - 2; j >= 0; --j)
        nextOtherLevel[j] =
            outline.at(j + 1).Level != outline.at(j).Level ? j + 1 : nextOtherLevel.at(j + 1);
    int i = 0;
    while (i < count) {
        const OutlineEntry& row = outline.at(i);
        if (row.Level <= 0) {
            ++i;
            continue;
        }
        const bool hasChildren = i + 1 < count && outline.at(i + 1).Level > row.Level;
        if (!hasChildren) {
            const bool topicsPage =
                book.HasPage(row.PageIndex) && isTopics(book.Page(row.PageIndex).Type);
            if (!topicsPage) result.append(row);
            ++i;
            continue;
        }
        // The children are all pages when the first row after them that is not on the first
        // child's level is shallower (or there is none); that row is where they end.
        const int childLevel = outline.at(i + 1).Level;
        const int end = nextOtherLevel.at(i + 1);
        const bool allPages = end == count || outline.at(end).Level < childLevel;
        OutlineEntry kept = row;
        if (allPages) {
            kept.PageIndex = outline.at(i + 1).PageIndex;
            result.append(kept);
            i = end;
        } else {
            if (!keepTopicTarget) kept.PageIndex = 0;
            result.append(kept);
            ++i;
        }
    }
    return result;
}

QString AnchorHTML(const QString& href, const QString& text) {
    return QStringLiteral("<A HREF=\"") + href + QStringLiteral("\">") + text +
           QStringLiteral("</A>");
}

QString OutlineHTML(const BookRecord& book, const QVector<OutlineEntry>& outline,
                    const QString& linkPrefix) {
    QString html;
    // The levels of the lists now open, innermost last: a row that rises opens one list
    // however far it rises, and every list opened is closed again.
    QVector<int> open;
    const int count = outline.size();
    for (int i = 0; i < count; ++i) {
        const OutlineEntry& row = outline.at(i);
        if (row.Level > (open.isEmpty() ? 0 : open.last())) {
            html += QLatin1String("<UL>");
            open.append(row.Level);
        }
        html += QLatin1String("<LI>");
        const QString caption = Strings::HTMLEncode(row.Caption);
        if (book.HasPage(row.PageIndex))
            html += AnchorHTML(linkPrefix + Strings::HTMLEncode(book.Page(row.PageIndex).Name),
                               caption);
        else
            html += caption;
        html += QLatin1String("</LI>");
        const int nextLevel = i + 1 < count ? outline.at(i + 1).Level : 0;
        while (!open.isEmpty() && open.last() > nextLevel) {
            html += QLatin1String("</UL>");
            open.removeLast();
        }
    }
    return html;
}

} // namespace BookManagerOutlineVersion1
