// The navigator's page commands: adding, copying and deleting pages (repairing the next
// pages and topic entries that led to a deleted page) and renaming in the page tree.
#include "shell/UC_Navigator.h"

#include "book/BookManager.h"
#include "book/BookManagerLinks.h"
#include "book/BookManagerPage.h"
#include "book/TreeNodeUtils.h"
#include "editors/PropertyManager.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "shell/A_Utils.h"
#include "shell/ShellHooks.h"
#include "uitext/LanguageOA.h"

#include <QTimer>

namespace {

// How many source pages linksInto names before it stops listing; its count still goes on past
// this.
constexpr int kListedLinks = 6;

QString text(TextKey key) {
    return LanguageOA::Text(key);
}

// Page names, page types and link schemes compare without regard to letter case. Topic captions do
// not go through here: they are matched exactly.
bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isContents(const QString& name) {
    return sameName(name, QStringLiteral("Contents"));
}

// The static page commands test this before they act; pageAdd and pageDelete do not test it again.
bool canEditBook() {
    return gBook.Loaded && gBook.EditAllowed;
}

void commitCurrentPage() {
    if (ShellHooks::CommitCurrentPage) ShellHooks::CommitCurrentPage();
}

// Whether a subtopic's link (a page name or a link address) leads to the page.
bool linksTo(const QString& link, const QString& page) {
    // Both the kind and the target must match, so an address of another kind does not count even
    // if its target is spelled like the page.
    const TypeDefsModule::LinkTarget target = TypeDefsModule::ParseLinkTarget(link);
    return (sameName(target.Kind, QStringLiteral("jump")) ||
            sameName(target.Kind, QStringLiteral("popup"))) &&
           sameName(target.Target, page);
}

struct LinksInto {
    int count = 0;
    QString list; // the quoted source pages, one a line, then the "more" line
};

// Reads gBook.Links as it stands, so the caller builds the link table first. Entries are counted
// per link: a page that links here twice is counted and listed twice.
LinksInto linksInto(const QString& page) {
    LinksInto links;
    // Bounded by the vector's size as well as LinkCount, so a count larger than the table cannot
    // index past its end.
    for (int i = 0; i < gBook.LinkCount && i < gBook.Links.size(); ++i) {
        const LinkRecord& link = gBook.Links[i];
        if (!sameName(link.Target, page)) continue;
        if (!sameName(link.TargetScheme, QStringLiteral("jump")) &&
            !sameName(link.TargetScheme, QStringLiteral("popup")))
            continue;
        ++links.count;
        // With eight links, the first six add a page name each, the seventh adds the "more" line
        // and the eighth only raises the count.
        if (links.count <= kListedLinks)
            links.list += BookManager::QuotedPageName(link.SourcePage) + QLatin1Char('\n');
        else if (links.count == kListedLinks + 1)
            links.list += text(TextKey::PageLinksMore) + QLatin1Char('\n');
    }
    return links;
}

// Points every next page and topic entry that leads to the page at the replacement.
// Returns the number of references changed; updated lists the quoted names of the pages.
int repairLinksTo(int deletedRow, const QString& page, const QString& replacement,
                  QString& updated) {
    int changed = 0;
    for (int row = 1; row <= gBook.PageCount(); ++row) {
        if (row == deletedRow) continue;
        PageEntry& entry = gBook.Page(row);
        PageRecord parsed = BookManager::ParsePage(entry.Name, entry.Text);
        int here = 0;
        // The next page is held both in the entry and in the page's text. Both must change, or the
        // text written back below would still name the deleted page.
        if (sameName(entry.NextPage, page)) {
            entry.NextPage = replacement;
            parsed.NextPage = replacement;
            ++here;
        }
        // Subtopics are numbered from 1. The clamp keeps a bad count within the array, and a
        // negative one gives no rounds at all.
        if (sameName(entry.Type, PageTypes::Topics)) {
            for (int n = 1; n <= qBound(0, parsed.SubtopicCount, PageRecord::MaxSubtopics); ++n) {
                if (!linksTo(parsed.Subtopics[n].Link, page)) continue;
                // The whole link, kind included, gives way to the bare page name, or to nothing
                // when the replacement is empty. The entry itself and its caption stay.
                parsed.Subtopics[n].Link = replacement;
                ++here;
            }
        }
        if (here == 0) continue;
        entry.Text = BookManager::PageToText(parsed);
        entry.Modified = true;
        // The current page also lives in gCurrentPage. It takes the repaired record and loses its
        // changed flag, so that a later store does not bring the old links back. This drops edits
        // not yet in entry.Text, hence the commit in pageDelete beforehand.
        if (row == gCurrentPageIndex) {
            gCurrentPage = parsed;
            gPageChanged = false;
        }
        // Counts references, not pages: a page whose next page and two topic entries led here adds
        // 3, but its name is listed once.
        changed += here;
        if (!updated.isEmpty()) updated += QStringLiteral(", ");
        updated += BookManager::QuotedPageName(entry.Name);
    }
    return changed;
}

// The outline rows of a topic entry follow its new caption.
void renameOutlineCaption(int topicsRow, const QString& oldLabel, const QString& newText) {
    // A row whose caption equals the topics page's own name is left alone, even when the renamed
    // entry had that same caption.
    const QString& pageName = gBook.Page(topicsRow).Name;
    for (OutlineEntry& entry : gBook.Outline)
        if (entry.PageIndex == topicsRow && entry.Caption == oldLabel && entry.Caption != pageName)
            entry.Caption = newText;
}

} // namespace

void UC_Navigator::DoPAGEADD() {
    if (UC_Navigator* navigator = Loaded(); navigator && canEditBook()) navigator->pageAdd();
}

void UC_Navigator::DoPAGECOPY() {
    // Works from the current page, not from the tree's node; index 0 means there is none.
    if (!Loaded() || !canEditBook() || gCurrentPageIndex == 0 || gCurrentPage.Name.isEmpty())
        return;
    if (ShellHooks::CopyPageDialog) ShellHooks::CopyPageDialog(gCurrentPage.Name);
}

void UC_Navigator::DoPAGEDELETE() {
    if (UC_Navigator* navigator = Loaded(); navigator && canEditBook()) navigator->pageDelete();
}

void UC_Navigator::pageAdd() {
    QTreeWidgetItem* node = PagesOutline->currentItem();
    if (!node) return;
    switch (ClassifyNode(node)) {
    case KindAlphaHeader:
        A_Utils::NewPage(text(TextKey::PageUntitled), PageTypes::BookPage, QString());
        break;
    case KindPopupsHeader:
        A_Utils::NewPage(text(TextKey::PagePopupUntitled), PageTypes::PopupPage, Grades::Info);
        break;
    case KindTopicEntry:
        WinAPI::PlainBox(text(TextKey::PageAddTopicNote));
        break;
    // Any other node, headers aside, passes on the current page's name, type and style.
    default:
        A_Utils::NewPage(gCurrentPage.Name, gCurrentPage.Type, gCurrentPage.Style);
        break;
    }
}

void UC_Navigator::pageDelete() {
    // Stays 0 when ClassifyNode finds no page for the node, which ends the command below.
    int row = 0;
    const NodeKind kind = ClassifyNode(PagesOutline->currentItem(), &row);
    // A topic entry names a place in its topics page, not a page of its own.
    if (row == 0 || kind == KindTopicEntry || !gBook.HasPage(row)) return;
    // linksInto reads this table, so it must be built before the links are counted.
    BookManager::BuildLinkTable(true);
    const QString name = gBook.Page(row).Name;
    if (isContents(name)) {
        WinAPI::InfoBox(text(TextKey::PageContentsNoDelete));
        return;
    }
    const LinksInto links = linksInto(name);
    // Made before the delete, because the closing message still names the page when its row is
    // gone.
    const QString quoted = BookManager::QuotedPageName(name);
    if (links.count == 0) {
        if (WinAPI::AskYesNo(Strings::PrintF(text(TextKey::PageDeleteConfirm), quoted), true))
            A_Utils::DeletePage(row, true);
        return;
    }
    if (!WinAPI::AskYesNo(
            Strings::PrintF(text(TextKey::PageDeleteConfirmLinks), links.count, links.list), true))
        return;
    // Runs only after the author agrees, and before the repair, which parses the stored texts and
    // would miss edits still open in the current page.
    commitCurrentPage();
    // A page that leads to itself leaves its former callers without a next page.
    QString replacement = gBook.Page(row).NextPage;
    if (sameName(replacement, name)) replacement.clear();
    QString updated;
    // Must come before DeletePage, while the row still marks the page to skip. If A leads to B and
    // B to C, deleting B makes A lead to C.
    const int changed = repairLinksTo(row, name, replacement, updated);
    A_Utils::DeletePage(row, true);
    WinAPI::InfoBox(Strings::PrintF(text(TextKey::PageDeleteLinkUpdate), changed, quoted, updated));
}

// ------------------------------------------------------------------------ rename

bool UC_Navigator::PagesOutline_AfterLabelEdit(QTreeWidgetItem* node, QString& newText) {
    // The node must still carry its old label here, since that text is how a topic entry is found.
    // False means that nothing was renamed; headers, the book and top-level pages end that way.
    int row = 0;
    const NodeKind kind = ClassifyNode(node, &row);
    if (!BookManager::CleanPageName(newText)) return false;
    if (kind == KindTopicEntry) return renameTopicEntry(node, node->text(0), newText);
    if (kind == KindPopup || kind == KindPage || kind == KindTopicsPage)
        return renamePageNode(row, newText);
    return false;
}

bool UC_Navigator::renameTopicEntry(QTreeWidgetItem* node, const QString& oldLabel,
                                    const QString& newText) {
    const int topicsRow = TreeNodeUtils::NodeTag(node->parent());
    if (!gBook.HasPage(topicsRow) || !sameName(gBook.Page(topicsRow).Type, PageTypes::Topics))
        return false;
    // Brings open edits into entry.Text before it is parsed and rewritten below.
    if (topicsRow == gCurrentPageIndex) commitCurrentPage();
    PageEntry& entry = gBook.Page(topicsRow);
    PageRecord page = BookManager::ParsePage(entry.Name, entry.Text);
    bool renamed = false;
    // The old caption is the only key to the entry: it must match exactly, letter case included,
    // and the first match ends the loop.
    for (int n = 1; n <= qBound(0, page.SubtopicCount, PageRecord::MaxSubtopics) && !renamed; ++n) {
        if (page.Subtopics[n].Caption != oldLabel) continue;
        page.Subtopics[n].Caption = newText;
        renamed = true;
    }
    if (!renamed) return false;
    entry.Text = BookManager::PageToText(page);
    entry.Modified = true;
    gBook.Dirty = true;
    renameOutlineCaption(topicsRow, oldLabel, newText);
    // The topics page is shown afresh once the edit has ended.
    const QString pageName = entry.Name;
    // Runs once control is back in the event loop, so the name is captured by value. Index 0
    // leaves no page current when GotoPage runs, as gCurrentPage may still hold the caption from
    // before the rename.
    QTimer::singleShot(0, this, [pageName] {
        gCurrentPageIndex = 0;
        A_Utils::GotoPage(pageName, false);
    });
    return true;
}

bool UC_Navigator::renamePageNode(int row, const QString& newText) {
    if (!gBook.HasPage(row)) return false;
    const QString oldName = gBook.Page(row).Name;
    // The start page keeps its name: the outline, the Contents button and links rely on it.
    if (isContents(oldName)) return false;
    // An exact comparison, so changing only the letter case, as from "intro" to "Intro", still
    // counts as a rename.
    if (oldName == newText) return false;
    if (!A_Utils::IsValidPageName(newText)) {
        WinAPI::InfoBox(text(TextKey::ErrBadChars));
        return false;
    }
    const int other = BookManager::FindPage(gBook, newText);
    // Finding the page's own row is no clash, which lets a change of letter case through.
    if (other != 0 && other != row) {
        A_Utils::ReportPageNameUsed(newText);
        return false;
    }
    commitCurrentPage();
    PageEntry& entry = gBook.Page(row);
    // The current page is renamed in gCurrentPage and stored from there, since that record would
    // otherwise still carry the old name. Other pages are rewritten directly in the book.
    if (row == gCurrentPageIndex) {
        if (gCurrentPage.Name != newText) {
            gCurrentPage.Name = newText;
            gPageChanged = true;
        }
        A_Utils::StoreCurrentPage();
    } else {
        PageRecord page = BookManager::ParsePage(entry.Name, entry.Text);
        page.Name = newText;
        entry.Text = BookManager::PageToText(page);
        entry.Name = newText;
        entry.Modified = true;
        gBook.Dirty = true;
    }
    // Needs the old name, which was copied before the entry changed.
    A_Utils::RenamePageReferences(oldName, newText, true);
    // The page shown is not shown again, so its caption follows here.
    if (row == gCurrentPageIndex) PropertyManager::UpdateCaption();
    // Captured by value, because newText refers to the caller's string, which may be gone when the
    // timer fires.
    QTimer::singleShot(0, this, [newText] { A_Utils::GotoPage(newText, false); });
    return true;
}
