// Pages for the tests of the editors: a page record and the page-table row that stores it.
#pragma once

#include "book/BookManagerPage.h"
#include "book/TypeDefsModule.h"

namespace TestPages {

inline PageRecord page(const QString& name, const QString& type, const QString& style = QString(),
                       const QString& text = QString()) {
    PageRecord p;
    p.Name = name;
    p.Type = type;
    p.Style = style;
    p.Text = text;
    return p;
}

// A Book Page with its text and next page.
inline PageRecord bookPage(const QString& name, const QString& text,
                           const QString& nextPage = QString()) {
    PageRecord p = page(name, QStringLiteral("Book Page"), QString(), text);
    p.NextPage = nextPage;
    return p;
}

// A Topics page of the subtopics (caption and link each).
inline PageRecord topicsPage(const QString& name, const QVector<SubtopicRecord>& subtopics,
                             const QString& text = QString()) {
    PageRecord p = page(name, QStringLiteral("Topics"), QStringLiteral("0"), text);
    p.SubtopicCount = int(subtopics.size());
    for (int i = 0; i < subtopics.size(); ++i)
        p.Subtopics[i + 1] = subtopics[i];
    return p;
}

// The row of the page table that holds the page as the book file would.
inline PageEntry row(PageRecord page) {
    PageEntry entry;
    entry.Name = page.Name;
    entry.Type = page.Type;
    entry.Style = page.Style;
    entry.NextPage = page.NextPage;
    entry.Scoring = page.Scoring;
    entry.Text = BookManager::PageToText(page);
    return entry;
}

} // namespace TestPages
