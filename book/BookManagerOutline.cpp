// Refilling the navigator's page tree from gBook, and the outline rebuilder the book
// reader calls after it changed a book's pages.
#include "book/BookManagerOutline.h"

#include "book/BookManager.h"
#include "book/BookManagerOutlineVersion1.h"
#include "book/TreeNodeUtils.h"
#include "uitext/LanguageOA.h"

#include <QTreeWidget>

namespace BookManager {

namespace {

NavigatorHooks& hooks() {
    static NavigatorHooks installed;
    return installed;
}

void statusText(const QString& text) {
    if (hooks().SetStatusText) hooks().SetStatusText(text);
}

void fillOutline(QTreeWidget* tree) {
    TreeNodeUtils::AddNode(tree, 0, LanguageOA::Text(TextKey::TreeAboutBook), 0);
    BookManagerOutlineVersion1::FillTree(tree, gBook.Outline);
    if (QTreeWidgetItem* outlineRoot = tree->topLevelItem(1)) outlineRoot->setExpanded(true);
    if (hooks().BuildMapTopicMenu) hooks().BuildMapTopicMenu();
}

void fillPageLists(QTreeWidget* tree) {
    const QVector<int> sorted = PagesSortedByName(gBook);
    QVector<std::pair<QString, int>> all;
    QVector<std::pair<QString, int>> popups;
    all.reserve(sorted.size());
    for (int row : sorted) {
        const PageEntry& page = gBook.Page(row);
        all.append({page.Name, row});
        if (page.Type.compare(PageTypes::PopupPage, Qt::CaseInsensitive) == 0)
            popups.append({page.Name, row});
    }
    gNavAllPagesNode = TreeNodeUtils::AddNode(tree, 0, LanguageOA::Text(TextKey::TreeAlpha), 0);
    TreeNodeUtils::AddChildNodes(gNavAllPagesNode, all);
    gNavPopupsNode = TreeNodeUtils::AddNode(tree, 0, LanguageOA::Text(TextKey::TreePopups), 0);
    TreeNodeUtils::AddChildNodes(gNavPopupsNode, popups);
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
    if (gBook.Outline.isEmpty()) BookManagerOutlineVersion1::BuildOutline(gBook);
    if (hooks().MarkBookXMLStale) hooks().MarkBookXMLStale();
    if (hooks().ShowMapRebuildFlag) hooks().ShowMapRebuildFlag(true);

    if (QTreeWidget* tree = TreeNodeUtils::PagesTree()) {
        TreeNodeUtils::ClearTree(tree);
        fillOutline(tree);
        fillPageLists(tree);
        TreeNodeUtils::SetIcons();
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
        if (&book == &gBook) BookManager::RebuildNavigatorTrees(false);
    });
}

} // namespace BookManagerOutlineVersion1
