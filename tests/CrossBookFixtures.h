// Small books written into a temporary folder tree for the tests of the tools that search
// and index many books: each page made from a page record, the book saved as the program
// saves it.
#pragma once

#include "book/BookManager.h"
#include "foundation/WinAPI.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QVector>

namespace TestSupport {

inline PageRecord MakePage(const QString& name, const QString& type = QStringLiteral("Book Page"),
                           const QString& text = QString(), const QString& style = QString()) {
    PageRecord page;
    page.Name = name;
    page.Type = type;
    page.Style = style;
    page.Text = text;
    return page;
}

// Appends the page as a saved book holds it.
inline void AddPage(BookRecord& book, PageRecord page) {
    PageEntry row;
    row.Text = BookManager::PageToText(page);
    row.Name = page.Name;
    row.Type = page.Type;
    row.Style = page.Style;
    row.NextPage = page.NextPage;
    row.Scoring = page.Scoring;
    book.Pages.append(row);
}

// A book of the title with "Contents" and the pages given, written to path (folders made).
inline bool WriteBook(const QString& path, const QString& title, const QVector<PageRecord>& pages,
                      BookInfoRecord info = BookInfoRecord()) {
    BookRecord book;
    info.Title = title;
    book.Info = info;
    book.Loaded = true;
    book.Path = path;
    AddPage(book, MakePage(QStringLiteral("Contents"), QStringLiteral("Topics"), QString(),
                           QStringLiteral("0")));
    for (const PageRecord& page : pages)
        AddPage(book, page);
    QDir().mkpath(QFileInfo(path).absolutePath());
    WinAPI::ScriptedBoxes boxes;
    return BookManagerFormat2::WriteBook(book);
}

inline bool WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace TestSupport
