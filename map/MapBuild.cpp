// Building the lesson map from the book: the map pages, each page's branches by its type
// and style, the partial update after an edit, renaming and the topic menu.
#include "map/UC_Mapper.h"

#include "book/BookManager.h"
#include "book/BookManagerLinks.h"
#include "book/BookManagerOutlineVersion1.h"
#include "book/BookManagerPage.h"
#include "book/BookTexts.h"
#include "book/FeedbackSlots.h"
#include "book/TypeDefsModule.h"
#include "foundation/Strings.h"
#include "map/FlowDiagram.h"
#include "shell/A_UtilsMain.h"
#include "shell/A_UtilsNav.h"
#include "uitext/LanguageOA.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace {

// Goes in front of every page name before folding, so "Contents" is indexed as "keynamecontents".
const QString kKeyPrefix = QStringLiteral("KeyName");

// Folding the case makes "Contents" and "CONTENTS" give the same key, so names that differ only in
// case share one map page.
QString pageKey(const QString& name) {
    return (kKeyPrefix + name).toCaseFolded();
}

bool sameType(const QString& a, QLatin1String b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// ---------------------------------------------------------------------------------------
// The collections
// ---------------------------------------------------------------------------------------

FlowChartPage* UC_Mapper::FindNewPage(const QString& pageName, bool createIfNotFound) {
    // Only a name containing "://" is parsed as a link and cut down to its target; a plain page
    // name is used as it stands.
    const QString name = pageName.contains(QLatin1String("://"))
                             ? TypeDefsModule::ParseLinkTarget(pageName).Target
                             : pageName;
    const QString key = pageKey(name);
    // A key that isn't in the index yields a null pointer, which falls through to the creation
    // below.
    if (FlowChartPage* found = m_pageIndex.value(key)) return found;
    if (!createIfNotFound) return nullptr;
    auto page = std::make_shared<FlowChartPage>(name);
    // The list holds the shared pointer that keeps the page alive, while the index holds only its
    // raw address. An index entry must therefore not outlive the page, which is why ClearMap
    // empties both.
    m_pages.append(page);
    m_pageIndex.insert(key, page.get());
    return page.get();
}

// Finds the page through the number kept in the node. Registry numbers count from 1, so a node
// still at its default of 0 yields null, as does a number beyond the registry's end, such as one
// left from a larger map.
FlowChartPage* UC_Mapper::PageOfNode(const DiagramNode* node) const {
    if (!node || !MapperModule::IsPageNode(node)) return nullptr;
    const int n = node->UserNumber;
    if (n < 1 || n > m_registry.size()) return nullptr;
    return m_registry.at(n - 1).page.get();
}

// Works like PageOfNode on the same registry. Each entry fills only one of its two pointers, so
// the node's kind has to be checked first.
FlowChartBranch* UC_Mapper::BranchOfNode(const DiagramNode* node) const {
    if (!node || !MapperModule::IsBranchNode(node)) return nullptr;
    const int n = node->UserNumber;
    if (n < 1 || n > m_registry.size()) return nullptr;
    return m_registry.at(n - 1).branch.get();
}

// The size after appending is the new entry's number: the first object gets 1 and is read back at
// index 0. Taking an entry out of the middle would shift the later ones and make the numbers in
// their nodes point at the wrong object.
int UC_Mapper::RegisterObject(const std::shared_ptr<FlowChartPage>& page) {
    m_registry.append({page, nullptr});
    return m_registry.size();
}

int UC_Mapper::RegisterObject(const std::shared_ptr<FlowChartBranch>& branch) {
    m_registry.append({nullptr, branch});
    return m_registry.size();
}

// Only false has an effect, and it empties the whole map. Passing true changes nothing, since
// BuildMap sets the flag itself.
void UC_Mapper::SetBuilt(bool built) {
    if (!built) ClearMap();
}

// The pages come in the order they were created. The pointers are borrowed and must not be kept
// past the next ClearMap, which every full build runs.
QVector<FlowChartPage*> UC_Mapper::MapPages() const {
    QVector<FlowChartPage*> pages;
    pages.reserve(m_pages.size());
    for (const auto& page : m_pages) pages.append(page.get());
    return pages;
}

// Takes the map down from the references inwards: first the selected and pressed nodes, then what
// the pages refer to while they all still exist, then the registry and the index, and only then
// the pages and the drawn nodes.
void UC_Mapper::ClearMap() {
    m_selection = nullptr;
    m_pressed = nullptr;
    for (const auto& page : std::as_const(m_pages)) page->ForgetReferences();
    m_registry.clear();
    m_pageIndex.clear();
    m_pages.clear();
    FC->RemoveAllNodes();
    m_built = false;
}

void UC_Mapper::Terminate() {
    ClearMap();
}

// ---------------------------------------------------------------------------------------
// Texts
// ---------------------------------------------------------------------------------------

QString UC_Mapper::BranchID(int tab, const QString& item) {
    // The tab character separates the number from the item, and it stays when the item is empty:
    // tab 3 without an item gives "3" followed by a tab.
    return QString::number(tab) + QLatin1Char('\t') + item;
}

QString UC_Mapper::TipText(const QString& html) {
    // Only the first 160 characters are converted, markup included, so a long text costs no more
    // than a short one, and one heavy with tags can give a very short tip. The 80 is the length
    // handed on for the title.
    return Strings::ShortTitle(Strings::HTMLToText(html.left(160), true), 80);
}

std::optional<QStringList> UC_Mapper::HyperlinksOf(const QString& html) {
    std::optional<QStringList> links;
    BookManager::CollectHrefs(html, links, true);
    // An empty list becomes "no value", so callers have one state to test for "no links".
    if (links && links->isEmpty()) links.reset();
    return links;
}

// ---------------------------------------------------------------------------------------
// The full build
// ---------------------------------------------------------------------------------------

void UC_Mapper::BuildChart() {
    // The rebuild flag goes down before the build starts, as the new map takes in the renames that
    // raised it.
    ShowRebuildFlag(false);
    BuildMap(QStringLiteral("Contents"), gCurrentPageName);
}

void UC_Mapper::BuildMap(const QString& startPageName, QString selectPageName) {
    if (selectPageName.isEmpty()) selectPageName = QStringLiteral("Contents");
    A_Utils::BeginBusy(text(TextKey::WaitMapper) + QStringLiteral("..."));
    // The destructor ends the busy state on every way out of the function, an exception from the
    // build included.
    struct EndBusy {
        ~EndBusy() { A_Utils::EndBusy(LanguageOA::Text(TextKey::WaitDone)); }
    } endBusy;
    // Has to come before the flag is set, because ClearMap resets m_built to false.
    ClearMap();
    m_built = true;
    for (int row = 1; row <= gBook.PageCount(); ++row) {
        const PageEntry& entry = gBook.Page(row);
        // The page may already exist, because an earlier page's branch led to it; then that same
        // object gets its kind and branches here. A destination without a row in the book is never
        // visited by this loop and stays a bare page.
        FlowChartPage* page = FindNewPage(entry.Name, true);
        page->kind = MapperModule::PageKindFromType(entry.Type, entry.Style);
        BuildPageBranches(page, row);
    }
    FlowChartPage* start = FindNewPage(startPageName, true);
    // The layout has to run before the selection, since it is what places pages in the drawing and
    // gives them a ChartNode.
    BuildBestGuessFlowChart(start);
    FlowChartPage* selected = FindNewPage(selectPageName, true);
    selectNode(selected->ChartNode, true, false);
}

void UC_Mapper::addPageBranch(FlowChartPage* page, std::optional<QStringList>& pageLinks,
                              const QString& id, const QString& caption, const QString& toolTip,
                              const QString& destination, int kind, const QString& textToScan) {
    // An empty destination makes the branch lead back to its own page instead of creating a page
    // with an empty name.
    FlowChartPage* target = destination.isEmpty() ? page : FindNewPage(destination, true);
    std::optional<QStringList> links;
    if (!textToScan.isEmpty()) {
        // The text is scanned twice for two different lists: pageLinks gathers the links of the
        // whole page across all calls, while links holds just those of this branch.
        BookManager::CollectHrefs(textToScan, pageLinks, true);
        if (pageLinks && pageLinks->isEmpty()) pageLinks.reset();
        links = HyperlinksOf(textToScan);
    }
    page->AddBranch(id, caption, toolTip, target, kind, links);
}

// Fills a page's branches from its book row, where row 0 means "look the row up by name". Links
// are gathered in pageLinks along the way: first from the page text, then from each scanned
// feedback and the hints. A page missing from the book returns early and keeps the branches it
// had.
void UC_Mapper::BuildPageBranches(FlowChartPage* page, int row) {
    if (!page) return;
    if (row == 0) {
        row = BookManager::FindPage(gBook, TypeDefsModule::ParseLinkTarget(page->Name).Target);
        if (row == 0) return;
    }
    const PageEntry& entry = gBook.Page(row);
    const PageRecord p = BookManager::ParsePage(entry.Name, entry.Text);
    // BuildMap has set the kind already, so this only serves a page that has none yet.
    if (page->kind == 0) page->kind = MapperModule::PageKindFromType(p.Type, p.Style);
    // The branches are appended one by one below, so without this a second call for the same page,
    // as after an edit, would double them.
    if (!page->Branches.isEmpty()) page->Branches = {};
    page->ToolTip = TipText(p.Text);

    const bool topics = sameType(p.Type, PageTypes::Topics);
    const bool popup = sameType(p.Type, PageTypes::PopupPage);
    const bool game = sameType(p.Type, PageTypes::Game);
    std::optional<QStringList> pageLinks;
    // The text of a topics or game page is not scanned, though feedback or hints scanned later can
    // still add links to the list.
    if (!topics && !game) {
        BookManager::CollectHrefs(p.Text, pageLinks, true);
        if (pageLinks && pageLinks->isEmpty()) pageLinks.reset();
    }
    const auto add = [&](const QString& id, const QString& caption, const QString& tip,
                         const QString& destination, int kind, const QString& scan) {
        addPageBranch(page, pageLinks, id, caption, tip, destination, kind, scan);
    };
    const auto responseId = [](const QString& item) { return BranchID(6, item); };
    const auto feedbackTip = [](const QString& caption, const QString& feedback) {
        return TipText(Strings::PrintF(text(TextKey::ChoiceNumWithFeedback), caption, feedback));
    };
    const auto rightAndWrong = [&] {
        add(responseId(FeedbackSlots::RightId), text(TextKey::IfRight),
            TipText(text(TextKey::IfRight) + QStringLiteral(": ") + p.Right.Text), p.Right.NextPage,
            MapKind::AnswerRight, p.Right.Text);
        add(responseId(FeedbackSlots::WrongId), text(TextKey::IfWrong),
            TipText(text(TextKey::IfWrong) + QStringLiteral(": ") + p.Wrong.Text), p.Wrong.NextPage,
            MapKind::AnswerWrong, p.Wrong.Text);
    };

    if (topics) {
        // The records count from 1, and the count is capped at the array's maximum so that a
        // larger stored number can't read past the end. The other loops below do the same.
        for (int i = 1; i <= std::min(p.SubtopicCount, PageRecord::MaxSubtopics); ++i) {
            const SubtopicRecord& entryI = p.Subtopics[i];
            add(BranchID(5, QString()), entryI.Caption,
                Strings::PrintF(text(TextKey::JumpToTopic), entryI.Caption), entryI.Link,
                MapKind::TopicEntry, QString());
        }
    } else if (sameType(p.Type, PageTypes::BookPage)) {
        // Image areas get no branches of their own; their links join the page's list and show up
        // under the Links branch.
        for (int i = 1; i <= std::min(p.ImageMap.AreaCount, ImageMapRecord::MaxAreas); ++i)
            if (!p.ImageMap.Areas[i].Link.isEmpty())
                BookManager::AddUnique(pageLinks, p.ImageMap.Areas[i].Link, true);
    } else if (sameType(p.Type, PageTypes::MultipleChoice)) {
        if (sameType(p.Style, PageStyles::ChooseButtons)) {
            // A button needs both a caption and a feedback column, so the smaller count wins: with
            // 5 buttons and 4 feedback columns, 4 branches are made.
            const int buttons = std::min(p.ButtonCount, p.FeedbackButtonCount());
            for (int b = 1; b <= buttons; ++b) {
                const FeedbackRecord& cell = p.Cell(b, 1);
                add(responseId(FeedbackSlots::NumberId(b)), p.Buttons[b],
                    feedbackTip(p.Buttons[b], cell.Text), cell.NextPage,
                    MapperModule::BranchKindFromGrade(cell.Grade), cell.Text);
            }
        } else if (sameType(p.Style, PageStyles::ChooseList)) {
            for (int d = 1; d <= std::min(p.DetailCount, PageRecord::MaxDetails); ++d) {
                // A list has one feedback per detail, all in the first button column, whereas the
                // plain buttons above use the first detail row and vary the button.
                const FeedbackRecord& cell = p.Cell(1, d);
                const QString letter = TypeDefsModule::ChoiceLetter(d);
                add(responseId(FeedbackSlots::NumberId(d)), letter, feedbackTip(letter, cell.Text),
                    cell.NextPage, MapperModule::BranchKindFromGrade(cell.Grade), cell.Text);
            }
        } else if (sameType(p.Style, PageStyles::ChooseMultiButtons)) {
            const int buttons = std::min(p.ButtonCount, p.FeedbackButtonCount());
            for (int d = 1; d <= std::min(p.DetailCount, PageRecord::MaxDetails); ++d)
                for (int b = 1; b <= buttons; ++b) {
                    const FeedbackRecord& cell = p.Cell(b, d);
                    // The id takes the detail first, but Cell takes the button first. Detail 2
                    // with button 3 reads Cell(3, 2) and is captioned "2-3".
                    add(responseId(FeedbackSlots::CellId(d, b)),
                        QString::number(d) + QLatin1Char('-') + QString::number(b),
                        feedbackTip(p.Buttons[b], cell.Text), cell.NextPage,
                        MapperModule::BranchKindFromGrade(cell.Grade), cell.Text);
                }
        } else if (sameType(p.Style, PageStyles::CheckBoxesSet)) {
            // This style gets a branch for the right answer only.
            add(responseId(FeedbackSlots::RightId), text(TextKey::DefaultCorrect),
                TipText(text(TextKey::IfRight) + QStringLiteral(": ") + p.Right.Text),
                p.Right.NextPage, MapKind::AnswerRight, p.Right.Text);
        } else {
            rightAndWrong();
        }
    } else if (sameType(p.Type, PageTypes::Prioritize)) {
        rightAndWrong();
    } else if (sameType(p.Type, PageTypes::TextEntry)) {
        if (sameType(p.Style, PageStyles::TextSelect)) {
            rightAndWrong();
        } else if (sameType(p.Style, PageStyles::TextShortAnswer)) {
            for (int i = 1; i <= std::min(p.AnswerCount, PageRecord::MaxAnswers); ++i) {
                const AnswerRecord& answer = p.Answers[i];
                const QString summary = BookManager::AnswerSummary(answer);
                add(responseId(FeedbackSlots::NumberId(i)), summary.left(20),
                    Strings::PrintF(text(TextKey::MapperShortAnswer), summary),
                    answer.Feedback.NextPage, MapperModule::BranchKindFromGrade(answer.Feedback.Grade),
                    answer.Feedback.Text);
            }
            // Added after the listed answers, and fed from the page's Wrong record, which holds
            // the text and destination for input that matches none of them.
            add(responseId(FeedbackSlots::UnrecognizedId), text(TextKey::MapperUnrecognized),
                text(TextKey::MapperIfUnrecognized), p.Wrong.NextPage, MapKind::Answer,
                p.Wrong.Text);
        }
    } else if (sameType(p.Type, PageTypes::Slider)) {
        QStringList phrases;
        for (int i = 1; i <= std::min(p.PhraseCount, PageRecord::MaxPhrases); ++i)
            phrases.append(p.Phrases[i]);
        // The capped count also goes into the label call, so labels are worked out for the same
        // number of divisions as the loop visits.
        const int count = std::min(p.DivisionCount, PageRecord::MaxDivisions);
        for (int i = 1; i <= count; ++i) {
            const FeedbackRecord& division = p.Divisions[i];
            const QString label =
                BookManager::SliderDivisionLabel(p.Style, i, count, phrases, p.Min, p.Max);
            add(responseId(FeedbackSlots::NumberId(i)), label,
                TipText(label + QStringLiteral(": ") + division.Text), division.NextPage,
                MapperModule::BranchKindFromGrade(division.Grade), division.Text);
        }
    }

    if (!topics && !popup && !p.NextPageDisabled)
        add(BranchID(3, QString()), text(TextKey::NextMapBranch), text(TextKey::JumpToNextPage),
            p.NextPage, MapKind::NextPage, QString());
    // The count only decides whether there is a branch at all. The text of every hint slot is then
    // joined and scanned as one, so the links of all hints end up on this single branch.
    if (p.HintCount > 0) {
        QString hints;
        for (int i = 1; i <= PageRecord::MaxHints; ++i) hints += p.Hints[i];
        add(BranchID(7, QString()), text(TextKey::Hints), text(TextKey::ShowHints), QString(),
            MapKind::Hints, hints);
    }
    // Has to stay last, because each branch added before it may still have put links into
    // pageLinks. It carries the list itself and has no target page.
    if (!topics && pageLinks && !pageLinks->isEmpty())
        page->AddBranch(QString(), text(TextKey::Links), text(TextKey::Links), nullptr,
                        MapKind::Links, pageLinks);
    gBook.Page(row).Processed = true;
}

// ---------------------------------------------------------------------------------------
// Keeping the map current
// ---------------------------------------------------------------------------------------

void UC_Mapper::UpdateMapperPage() {
    if (!m_built) return;
    FlowChartPage* page = nullptr;
    IgnoringErrors([&] { page = FindNewPage(gCurrentPage.Name, true); });
    // A map page that the last layout did not place has nothing to update.
    if (!page || !page->ChartNode || !MapperModule::IsPageNode(page->ChartNode)) return;
    // Patching the page's row of boxes needs the page to lead only to its own boxes;
    // a drawing changed otherwise is built afresh.
    const QList<DiagramLink*>& out = page->ChartNode->OutLinks();
    // A page with no outgoing links passes too, so it can still gain its first boxes without a
    // full build.
    const bool onlyItsBoxes = std::all_of(out.cbegin(), out.cend(), [&](const DiagramLink* link) {
        return IsBoxOf(page, link->Destination());
    });
    if (!onlyItsBoxes) {
        IgnoringErrors([&] { BuildChart(); });
        return;
    }
    // The guarded pointer turns null if the node is deleted during the steps below, so the
    // selection put back at the end can't dangle.
    QPointer<DiagramNode> node = page->ChartNode;
    m_selection = nullptr;
    // Row 0 makes the branches be looked up by page name. Each step has its own error guard, so a
    // failure in one still lets the next run and the selection be restored.
    IgnoringErrors([&] { BuildPageBranches(page, 0); });
    IgnoringErrors([&] { LayoutBranchBoxes(page); });
    IgnoringErrors([&] { ApplyShowAllLinks(); });
    m_selection = node;
}

void UC_Mapper::RenamePage(const QString& oldPageName, const QString& newPageName) {
    for (const auto& page : std::as_const(m_pages)) {
        if (page->Name.compare(oldPageName, Qt::CaseInsensitive) != 0) continue;
        page->Name = newPageName;
        if (page->ChartNode) {
            QString shown = newPageName;
            // The node's text gets doubled ampersands, so "Q&A" is stored there as "Q&&A". The
            // replacement works on a copy, which leaves the page's own name with the single one.
            page->ChartNode->SetText(shown.replace(QLatin1Char('&'), QStringLiteral("&&")));
        }
        // The page is found by its old name until the map is built again.
        if (m_built) ShowRebuildFlag(true);
        return;
    }
}

void UC_Mapper::BuildTopicMenu() {
    m_topicMenu->clear();
    const QVector<OutlineEntry> outline =
        BookManagerOutlineVersion1::CompactOutline(gBook, gBook.Outline, false);
    for (const OutlineEntry& row : outline) {
        // Two spaces per outline level show the nesting, so level 2 is indented by four; a
        // negative level counts as 0.
        const QString caption = QString(2 * std::max(0, row.Level), QLatin1Char(' ')) + row.Caption;
        QAction* item = m_topicMenu->addAction(caption);
        // The item carries the page's name, not its row number. An outline row that leads to no
        // page carries an empty string.
        item->setData(gBook.HasPage(row.PageIndex) ? gBook.Page(row.PageIndex).Name : QString());
    }
}
