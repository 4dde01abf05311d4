// The link table: every link of every page with the page that holds it, gathered from the
// stored page texts, and the gathering of HREF values for the lesson map.
#pragma once

#include "book/TypeDefsModule.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace BookManager {

// The busy pointer and status text around a long book task; the shell installs them.
struct BusyHooks {
    std::function<void(const QString& statusText)> BeginBusy;
    std::function<void(const QString& statusText)> EndBusy;
};
void SetBusyHooks(BusyHooks hooks);

// Builds the link table and the address table of gBook (or of book) unless it is current;
// force builds it anew. True when it was built. A book without links builds every time.
bool BuildLinkTable(bool force);
bool BuildLinkTable(BookRecord& book, bool force);

// Adds the links of one stored page: its next page (unless disabled or a pop-up page), then
// every NEXTPAGE and HREF value after its start tag.
void CollectPageLinks(BookRecord& book, const QString& pageText, const QString& name,
                      const QString& type, const QString& nextPage, bool nextPageDisabled);
void CollectPageLinks(const QString& pageText, const QString& name, const QString& type,
                      const QString& nextPage, bool nextPageDisabled);

void AddLink(BookRecord& book, const QString& sourceName, const QString& sourceType,
             const QString& target);
void AddLink(const QString& sourceName, const QString& sourceType, const QString& target);

// Adds a link for every value between the markers (found ignoring case), unescaped.
void CollectLinksBetween(BookRecord& book, const QString& sourceName, const QString& sourceType,
                         const QString& text, const QString& startMarker, const QString& endMarker);

// Every HREF value of the text, as written, into the list once (ignoring case). An absent
// list is made only when create is set.
void CollectHrefs(const QString& text, std::optional<QStringList>& list, bool create);
void AddUnique(std::optional<QStringList>& list, const QString& text, bool create);

} // namespace BookManager
