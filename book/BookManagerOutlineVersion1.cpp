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

TopicsPageInfo* topicsEntryOfRow(QVector<TopicsPageInfo>& topics, int row) {
    for (TopicsPageInfo& info : topics)
        if (info.Row == row) return &info;
    return nullptr;
}

void expandTopicsPage(OutlineWalk& walk, int row, int level) {
    BookRecord& book = *walk.Book;
    TopicsPageInfo* info = topicsEntryOfRow(*walk.Topics, row);
    if (info) info->Reached = true;
    if (walk.Expanded.contains(row)) return;
    walk.Expanded.append(row);
    book.Page(row).InOutline = true;
    if (!info) return;
    for (const SubtopicRecord& subtopic : info->Subtopics) {
        const int linked = BookManager::FindPage(book, LinkedPageName(subtopic.Link));
        const bool linksTopics = linked > 0 && isTopics(book.Page(linked).Type);
        AddOutlineEntry(*walk.Outline, subtopic.Caption, linksTopics ? linked : row, level);
        WalkOutline(walk, subtopic.Link, level + 1);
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
    WalkOutline(walk, rootName, 1);

    appendOrphans(book, topics, outline);
    outline.squeeze();
}

void WalkOutline(OutlineWalk& walk, const QString& name, int level) {
    BookRecord& book = *walk.Book;
    QString next = name;
    // Counted per chain: two subtopics may lead into one long chain without either
    // being a loop.
    int steps = 0;
    for (;;) {
        const int row = BookManager::FindPage(book, LinkedPageName(next));
        if (row == 0) {
            AddOutlineEntry(
                *walk.Outline,
                Strings::PrintF(LanguageOA::Text(TextKey::PageMissingShort), LinkedPageName(next)),
                0, level);
            return;
        }
        PageEntry& entry = book.Page(row);
        if (isTopics(entry.Type)) {
            expandTopicsPage(walk, row, level);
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

QVector<OutlineEntry> CompactOutline(const BookRecord& book, const QVector<OutlineEntry>& outline,
                                     bool keepTopicTarget) {
    QVector<OutlineEntry> result;
    const int count = outline.size();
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
        const int childLevel = outline.at(i + 1).Level;
        int end = i + 1; // one past the last child
        bool allPages = true;
        while (end < count && outline.at(end).Level >= childLevel) {
            allPages = allPages && outline.at(end).Level == childLevel;
            ++end;
        }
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
