// Completing typed link addresses from the pages and links of a book.
#include "book/CPageLookup.h"

#include <algorithm>

namespace {

// Completes a partly typed link address from a table of page names and link targets. BuildTable
// copies the entries out of the book and sorts them, and Lookup scans them in order, using the
// filter here to pass over unwanted kinds. The table is a snapshot, so it must be built again
// after pages or links change.
bool kindPasses(const QString& address, int urlFilter) {
    const QString kind = TypeDefsModule::ParseLinkTarget(address).Kind;
    const bool jump = kind.compare(QLatin1String("jump"), Qt::CaseInsensitive) == 0;
    const bool popup = kind.compare(QLatin1String("popup"), Qt::CaseInsensitive) == 0;
    switch (urlFilter) {
    case CPageLookup::JumpOnly:
        return jump;
    case CPageLookup::JumpAndPopup:
        return jump || popup;
    case CPageLookup::AnyKind:
        return true;
    default:
        return false;
    }
}

} // namespace

void CPageLookup::BuildTable() {
    BuildTable(gBook);
}

void CPageLookup::BuildTable(const BookRecord& book) {
    m_entries.clear();
    for (const PageEntry& page : book.Pages)
        m_entries.append(
            {page.Name, TypeDefsModule::MakeLinkTarget(
                            TypeDefsModule::LinkKindOfPageType(page.Type), page.Name)});
    // The smaller of the stored count and the real list size, so the loop cannot run past the
    // list.
    const int links = std::min(book.LinkCount, int(book.Links.size()));
    for (int i = 0; i < links; ++i) {
        const LinkRecord& link = book.Links.at(i);
        m_entries.append(
            {link.Target, TypeDefsModule::MakeLinkTarget(link.TargetScheme, link.Target)});
    }
    // Stable, so among equal keys pages stay ahead of links and Lookup finds the page first.
    std::stable_sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
        return a.Key.compare(b.Key, Qt::CaseInsensitive) < 0;
    });
}

// Empty typed text matches every key, giving the first entry whose kind passes.
QString CPageLookup::Lookup(const QString& userTypedAddress, int urlFilter) const {
    for (const Entry& entry : m_entries)
        if (entry.Key.startsWith(userTypedAddress, Qt::CaseInsensitive) &&
            kindPasses(entry.Target, urlFilter))
            return entry.Target;
    return QString();
}
