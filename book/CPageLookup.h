// The address table that completes a link address while the author types it: every page
// by name and every link target of the book, sorted by key ignoring case.
#pragma once

#include "book/TypeDefsModule.h"

#include <QString>
#include <QVector>

class CPageLookup {
public:
    // Which kinds of target a completion may give.
    enum URLFilter { JumpOnly = 1, JumpAndPopup = 2, AnyKind = 3 };

    struct Entry {
        QString Key;
        QString Target; // a whole link address, kind "://" target
    };

    // Fills the table from gBook, or from the given book.
    void BuildTable();
    void BuildTable(const BookRecord& book);

    // The whole address of the first key (in key order) that begins with the typed text,
    // ignoring case, and whose kind passes the filter; "" when none.
    QString Lookup(const QString& userTypedAddress, int urlFilter) const;

    const QVector<Entry>& Entries() const { return m_entries; }

private:
    QVector<Entry> m_entries;
};
