// Refilling the navigator's page tree from gBook, and the outline rebuilder the book
// reader calls after it changed a book's pages.
#include "book/BookManagerOutline.h"

#include "book/BookManager.h"
#include "book/BookManagerOutlineVersion1.h"
#include "book/TreeNodeUtils.h"
#include "uitext/LanguageOA.h"

#include <QTreeWidget>

#include <algorithm>
#include <memory>

namespace BookManager {

namespace {

// The static is created on first use, so hooks can be installed at any moment of start-up. Its
// members are empty until then, so callers test each one before calling it.
NavigatorHooks& hooks() {
    static NavigatorHooks installed;
    return installed;
}

void statusText(const QString& text) {
    if (hooks().SetStatusText) hooks().SetStatusText(text);
}

// The page tree's rows a few hundred at a time: the book's node and its outline, then the
// alphabetical list of every page and the list of pop-up pages. The rows are taken from the
// book as it is when the fill starts; a change of the book's pages fills the tree anew.
class PageTreeFill {
public:
    // The outline is copied, so rebuilding gBook.Outline during a fill cannot shift the rows that
    // m_next counts through.
    explicit PageTreeFill(QTreeWidget* tree) : m_tree(tree), m_outline(gBook.Outline) {}

    bool addOutline() {
        if (m_next == 0 && !m_started) {
            m_started = true;
            TreeNodeUtils::AddNode(m_tree, 0, LanguageOA::Text(TextKey::TreeAboutBook), 0);
        }
        // With 450 outline rows, successive calls stop at 200, 400 and 450; the first two return
        // true to be called again, the third returns false.
        const int end = std::min(int(m_outline.size()), m_next + kChunk);
        for (; m_next < end; ++m_next) {
            const OutlineEntry& row = m_outline.at(m_next);
            TreeNodeUtils::AddNode(m_tree, row.Level, row.Caption, row.PageIndex);
        }
        // The row added first is top-level item 0, which makes the outline's root item 1. This
        // relies on the tree having been empty when the fill began.
        if (QTreeWidgetItem* outlineRoot = m_tree->topLevelItem(1)) outlineRoot->setExpanded(true);
        if (m_next < m_outline.size()) return true;
        if (hooks().BuildMapTopicMenu) hooks().BuildMapTopicMenu();
        return false;
    }

    bool sortPages() {
        const QVector<int> sorted = PagesSortedByName(gBook);
        m_all.reserve(sorted.size());
        for (int row : sorted) {
            const PageEntry& page = gBook.Page(row);
            m_all.append({page.Name, row});
            if (page.Type.compare(PageTypes::PopupPage, Qt::CaseInsensitive) == 0)
                m_popups.append({page.Name, row});
        }
        // addOutline leaves m_next at the outline's size. addList makes its header only at 0, so
        // without this reset the page list would get no header and start at the wrong row.
        m_next = 0;
        return false;
    }

    bool addAllPages() { return addList(gNavAllPagesNode, TextKey::TreeAlpha, m_all); }
    bool addPopups() { return addList(gNavPopupsNode, TextKey::TreePopups, m_popups); }

private:
    static constexpr int kChunk = 200;

    // The header is taken by reference so that the global node pointer is set for later calls and
    // other code. An empty list still gets its header, then ends at once.
    bool addList(QTreeWidgetItem*& header, TextKey caption,
                 const QVector<std::pair<QString, int>>& rows) {
        if (m_next == 0) header = TreeNodeUtils::AddNode(m_tree, 0, LanguageOA::Text(caption), 0);
        const int count = std::min(int(rows.size()) - m_next, kChunk);
        TreeNodeUtils::AddChildNodes(header, rows.mid(m_next, count));
        m_next += count;
        if (m_next < rows.size()) return true;
        // Both lists share m_next, so the next one must find it at 0.
        m_next = 0;
        return false;
    }

    QTreeWidget* m_tree;
    QVector<OutlineEntry> m_outline;
    QVector<std::pair<QString, int>> m_all;
    QVector<std::pair<QString, int>> m_popups;
    int m_next = 0;
    bool m_started = false;
};

void fillPageTree(QTreeWidget* tree) {
    // The four steps share one object, and their copies of the pointer keep it alive for as long
    // as any step is held.
    auto fill = std::make_shared<PageTreeFill>(tree);
    TreeNodeUtils::StartFill(
        tree, {[fill] { return fill->addOutline(); }, [fill] { return fill->sortPages(); },
               [fill] { return fill->addAllPages(); }, [fill] { return fill->addPopups(); }});
}

} // namespace

void SetNavigatorHooks(NavigatorHooks installed) {
    hooks() = std::move(installed);
}

const NavigatorHooks& CurrentNavigatorHooks() {
    return hooks();
}

void RebuildNavigatorTrees(bool rebuildOutline) {
    statusText(LanguageOA::Text(TextKey::WaitOutline));
    if (rebuildOutline) gBook.Outline.clear();
    // The outline must be complete before fillPageTree copies it. An empty one is built even when
    // no rebuild was asked for.
    if (gBook.Outline.isEmpty()) BookManagerOutlineVersion1::BuildOutline(gBook);
    if (hooks().MarkBookXMLStale) hooks().MarkBookXMLStale();
    if (hooks().ShowMapRebuildFlag) hooks().ShowMapRebuildFlag(true);

    if (QTreeWidget* tree = TreeNodeUtils::PagesTree()) {
        TreeNodeUtils::ClearTree(tree);
        fillPageTree(tree);
    }
    statusText(QString());
}

void RefreshNavigator() {
    RebuildNavigatorTrees(true);
    TreeNodeUtils::SelectPageInTree(gCurrentPageIndex);
}

void ScheduleMapperRefresh() {
    if (hooks().SetUpdateMapperCountdown) hooks().SetUpdateMapperCountdown(500);
}

} // namespace BookManager

namespace BookManagerOutlineVersion1 {

void InstallOutlineRebuilder() {
    BookManager::SetOutlineRebuilder([](BookRecord& book) {
        BuildOutline(book);
        // Only the open book has a navigator. BuildOutline always adds a root row, so passing
        // false does not build the outline a second time.
        if (&book == &gBook) BookManager::RebuildNavigatorTrees(false);
    });
}

} // namespace BookManagerOutlineVersion1
