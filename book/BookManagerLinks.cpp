// Gathering the links of the stored pages into the book's link table.
#include "book/BookManagerLinks.h"

#include "book/CPageLookup.h"
#include "foundation/Strings.h"
#include "foundation/XMLModule.h"
#include "uitext/LanguageOA.h"

namespace BookManager {

namespace {

// The hooks live in a function-local static, built on first use, so SetBusyHooks works even when
// called during static start-up. Until hooks are set both members are empty, which is why callers
// test each one before calling it.
BusyHooks& busyHooks() {
    static BusyHooks hooks;
    return hooks;
}

const QString kNextPageMarker = QStringLiteral("NEXTPAGE=\"");
const QString kHrefMarker = QStringLiteral("HREF=\"");
const QString kQuote = QStringLiteral("\"");

// The text after the first tag: the PAGE start tag holds the page's own next page, which
// the page-list row has given already.
QString afterStartTag(const QString& pageText) {
    const qsizetype close = pageText.indexOf(QLatin1Char('>'));
    // Text without a closing bracket gives an empty body, so such a page adds at most the link
    // from its nextPage argument.
    return close < 0 ? QString() : pageText.mid(close + 1);
}

} // namespace

void SetBusyHooks(BusyHooks hooks) {
    busyHooks() = std::move(hooks);
}

bool BuildLinkTable(bool force) {
    return BuildLinkTable(gBook, force);
}

// Returns true when the table was gathered again and false when the existing one was kept. A count
// of zero means "not built", so a book whose pages hold no links is scanned on each call, even
// without force.
bool BuildLinkTable(BookRecord& book, bool force) {
    if (force) book.LinkCount = 0;
    if (book.LinkCount > 0) return false;
    if (busyHooks().BeginBusy) busyHooks().BeginBusy(LanguageOA::Text(TextKey::WaitLinks));
    book.Links.clear();
    book.Links.reserve(100);
    for (int row = 1; row <= book.PageCount(); ++row) {
        const PageEntry& page = book.Page(row);
        CollectPageLinks(book, page.Text, page.Name, page.Type, page.NextPage,
                         page.NextPageDisabled);
    }
    // The lookup is built after the loop because it is handed the whole book, whose link table
    // must be complete by then.
    book.PageLookup = std::make_shared<CPageLookup>();
    book.PageLookup->BuildTable(book);
    if (busyHooks().EndBusy) busyHooks().EndBusy(QString());
    return true;
}

// Links go in by kind, not by place in the text: the page's own next page, then NEXTPAGE values,
// then HREF values. Repeats are kept: next page B plus two HREFs to B gives three records.
void CollectPageLinks(BookRecord& book, const QString& pageText, const QString& name,
                      const QString& type, const QString& nextPage, bool nextPageDisabled) {
    const bool popup = type.compare(PageTypes::PopupPage, Qt::CaseInsensitive) == 0;
    // A popup's own next page is skipped, though links inside its body still count.
    if (!nextPage.isEmpty() && !popup && !nextPageDisabled) AddLink(book, name, type, nextPage);
    const QString body = afterStartTag(pageText);
    CollectLinksBetween(book, name, type, body, kNextPageMarker, kQuote);
    CollectLinksBetween(book, name, type, body, kHrefMarker, kQuote);
}

void CollectPageLinks(const QString& pageText, const QString& name, const QString& type,
                      const QString& nextPage, bool nextPageDisabled) {
    CollectPageLinks(gBook, pageText, name, type, nextPage, nextPageDisabled);
}

void AddLink(BookRecord& book, const QString& sourceName, const QString& sourceType,
             const QString& target) {
    // LinkCount decides how many records are valid. With 40 old records and a count of 0, this
    // drops all 40, and the append below makes the count 1.
    book.Links.resize(book.LinkCount);
    const TypeDefsModule::LinkTarget parsed = TypeDefsModule::ParseLinkTarget(target);
    LinkRecord link;
    link.SourcePage = sourceName;
    link.Kind = sourceType.compare(PageTypes::PopupPage, Qt::CaseInsensitive) == 0
                    ? QStringLiteral("popup")
                    : QStringLiteral("jump");
    link.TargetScheme = parsed.Kind;
    link.Target = parsed.Target;
    book.Links.append(link);
    book.LinkCount = int(book.Links.size());
}

void AddLink(const QString& sourceName, const QString& sourceType, const QString& target) {
    AddLink(gBook, sourceName, sourceType, target);
}

void CollectLinksBetween(BookRecord& book, const QString& sourceName, const QString& sourceType,
                         const QString& text, const QString& startMarker,
                         const QString& endMarker) {
    int position = 1;
    QString value;
    // Values are decoded here because the page text holds them XML-escaped: A&amp;B becomes A&B.
    while (
        Strings::NextBetween(position, text, startMarker, endMarker, value, Strings::CompareText))
        AddLink(book, sourceName, sourceType, XMLModule::XMLDecode(value));
}

void CollectHrefs(const QString& text, std::optional<QStringList>& list, bool create) {
    int position = 1;
    QString value;
    // Unlike the link table, this list takes the values as written, without XML decoding.
    while (Strings::NextBetween(position, text, kHrefMarker, kQuote, value, Strings::CompareText))
        AddUnique(list, value, create);
}

// An unset list stays unset unless create is true, so a caller can tell "no list" from an empty
// one.
void AddUnique(std::optional<QStringList>& list, const QString& text, bool create) {
    if (!list) {
        if (!create) return;
        list.emplace();
    }
    // With "Home" listed, "HOME" is not added; the first spelling stays.
    if (!list->contains(text, Qt::CaseInsensitive)) list->append(text);
}

} // namespace BookManager
