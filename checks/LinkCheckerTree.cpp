// The review tree filled from a link check's entries: the sections in their fixed order,
// each one's children in order of their text, red marks for what needs the author.
#include "checks/LinkCheckerClass.h"

#include "shell/HiddenHelperImageBank.h"
#include "uitext/LanguageOA.h"

#include <QHash>
#include <QTreeWidget>
#include <algorithm>
#include <iterator>
#include <optional>

namespace {

// Turns a finished scan's flat list of entries into the tree the user browses. A constant table
// fixes the sections' order, captions, tips and nesting. FillTree makes the section nodes first,
// then a node for each entry, and hangs the entries under other entries or straight under their
// sections, sorted by text. Red entries pass their color to the section directly above them, so
// that step comes after the grouping. The scan's results are only read, so the tree can be filled
// again from the same entries.
struct SectionDef {
    int category;
    TextKey caption;
    std::optional<TextKey> tip;
    int parent;
    int image;
};

// Row order is display order. A parent must stand above its subsections, because FillTree looks up
// the parent's node while it places the child. Subsections directly follow their parent, so
// CategoryOrder matches the tree read from top to bottom.
const SectionDef kSections[] = {
    {ReviewMissingFields, TextKey::LinkMissingFields, TextKey::LinkMissingFieldsTip, -1, 5},
    {ReviewBadLinks, TextKey::LinkBadLinks, TextKey::LinkBadLinksTip, -1, 5},
    {ReviewIncoming, TextKey::LinkIncoming, TextKey::LinkIncomingTip, -1, 5},
    {ReviewOrphans, TextKey::LinkOrphans, TextKey::LinkOrphansTip, -1, 5},
    {ReviewMediaFiles, TextKey::LinkMediaFiles, TextKey::LinkMediaFilesTip, -1, 5},
    {ReviewPictures, TextKey::Pictures, std::nullopt, ReviewMediaFiles, 8},
    {ReviewSounds, TextKey::Sounds, std::nullopt, ReviewMediaFiles, 6},
    {ReviewVideos, TextKey::Videos, std::nullopt, ReviewMediaFiles, 7},
    {ReviewFlash, TextKey::FlashShockwave, std::nullopt, ReviewMediaFiles, 7},
    {ReviewOrphanMedia, TextKey::LinkOrphanedMediaFiles, TextKey::LinkOrphanedMediaFilesTip, -1, 5},
    {ReviewMissingMedia, TextKey::LinkMissingMediaFiles, TextKey::LinkMissingMediaFilesTip, -1, 5},
    {ReviewHotSpots, TextKey::HotSpots, std::nullopt, -1, 5},
    {ReviewADAMissing, TextKey::LinkADAMissing, TextKey::LinkADAMissingTip, -1, 5},
    {ReviewLessonLinks, TextKey::LinkLessonLinks, TextKey::LinkLessonLinksTip, -1, 5},
    {ReviewWebLinks, TextKey::LinkWebLinks, TextKey::LinkWebLinksTip, -1, 5},
    {ReviewAuthorNotes, TextKey::LinkAuthorNotes, TextKey::LinkAuthorNotesTip, -1, 5},
    {ReviewReviewerNotes, TextKey::LinkReviewerNotes, TextKey::LinkReviewerNotesTip, -1, 5},
    {ReviewToolBars, TextKey::LinkToolBars, TextKey::LinkToolBarsTip, -1, 5},
    {ReviewPageTypes, TextKey::LinkPageTypes, TextKey::LinkPageTypesTip, -1, 5},
};
// Also the bound for category numbers: FillTree indexes its vectors by category, so the table
// needs exactly one row for each number from 0 to 18.
constexpr int kSectionCount = int(std::size(kSections));

QIcon icon(int picture) {
    return HiddenHelperImageBank::Load()->PageIcon(picture);
}

QTreeWidgetItem* makeNode(const QString& caption, int image, const QString& tag,
                          const QString& statusText) {
    auto* node = new QTreeWidgetItem(QStringList(caption));
    node->setIcon(0, icon(image));
    node->setData(0, LinkCheckerClass::TagRole, tag);
    node->setData(0, LinkCheckerClass::StatusRole, statusText);
    return node;
}

void markRed(QTreeWidgetItem* node, bool bold) {
    node->setForeground(0, QBrush(Qt::red));
    if (!bold) return;
    QFont font = node->font(0);
    font.setBold(true);
    node->setFont(0, font);
}

// Case is ignored, so "Alpha" and "alpha" compare as equal and the stable sorts leave them in
// entry order.
bool byText(const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
    return a->text(0).compare(b->text(0), Qt::CaseInsensitive) < 0;
}

} // namespace

QVector<int> LinkCheckerClass::CategoryOrder() {
    QVector<int> order;
    for (const SectionDef& def : kSections)
        order << def.category;
    return order;
}

void LinkCheckerClass::FillTree(QTreeWidget* tree) const {
    if (!tree) return;
    tree->setUpdatesEnabled(false);
    // Deletes the old nodes, so item pointers kept from an earlier fill must not be used after
    // this.
    tree->clear();
    QVector<QTreeWidgetItem*> sections(kSectionCount, nullptr);
    for (const SectionDef& def : kSections) {
        QTreeWidgetItem* node =
            makeNode(LanguageOA::Text(def.caption), def.image, QString::number(def.category),
                     def.tip ? LanguageOA::Text(*def.tip) : QString());
        sections[def.category] = node;
        if (def.parent < 0)
            tree->addTopLevelItem(node);
        else
            sections[def.parent]->addChild(node);
    }

    // Children are made first and added per parent in sorted order, which is the order
    // inserting each at its sorted place gives, at a fraction of the cost.
    QVector<QTreeWidgetItem*> nodes(m_entries.size(), nullptr);
    QVector<QList<QTreeWidgetItem*>> underSection(kSectionCount);
    QHash<int, QList<QTreeWidgetItem*>> underEntry;
    // Every entry gets its node before any is attached, so a parent may stand anywhere in the
    // list.
    for (int i = 0; i < m_entries.size(); ++i) {
        const ReviewEntry& entry = m_entries[i];
        nodes[i] = makeNode(entry.Caption, entry.Image, entry.Tag, entry.StatusText);
        if (entry.Red) markRed(nodes[i], false);
        // Category matters only for an entry without a parent; the others go wherever their parent
        // goes.
        if (entry.Parent < 0)
            underSection[entry.Category].append(nodes[i]);
        else
            underEntry[entry.Parent].append(nodes[i]);
    }
    // The hash's order is arbitrary but harmless, as each list goes to a different parent.
    for (auto it = underEntry.begin(); it != underEntry.end(); ++it) {
        std::stable_sort(it->begin(), it->end(), byText);
        nodes[it.key()]->addChildren(*it);
    }
    for (int category = 0; category < kSectionCount; ++category) {
        QList<QTreeWidgetItem*>& children = underSection[category];
        if (children.isEmpty()) continue;
        std::stable_sort(children.begin(), children.end(), byText);
        // Subsections were attached earlier, so they stay ahead of a section's own entries.
        sections[category]->addChildren(children);
        // Checks direct entries only: a red entry nested under a plain one, or a red subsection
        // such as Pictures, does not color the section above.
        const bool red = std::any_of(children.begin(), children.end(), [](QTreeWidgetItem* n) {
            return n->foreground(0).color() == Qt::red;
        });
        if (red) markRed(sections[category], true);
    }
    sections[ReviewOrphans]->setExpanded(sections[ReviewOrphans]->childCount() > 0);
    tree->setUpdatesEnabled(true);
}
