// Small books for the tests of the player lessons: a Contents page and the pages given,
// each in the outline, saved and opened as the author opens a book.
#pragma once

#include "ExportProgram.h"

#include "book/BookManager.h"
#include "book/TypeDefsModule.h"

#include <QImage>
#include <QString>

namespace PlayerBook {

inline PageRecord page(const QString& name, const QString& text) {
    PageRecord page;
    page.Name = name;
    page.Type = QStringLiteral("Book Page");
    page.Text = text;
    page.Align = QStringLiteral("LEFT");
    return page;
}

// The page's picture, with one hot spot over its top left corner.
inline void setPicture(PageRecord& page, const QString& file, const QString& description,
                       const QString& spotText) {
    page.PictureFile = file;
    page.PictureDescription = description;
    page.ImageMap.AreaCount = 1;
    page.ImageMap.Areas[1] = {
        0, 0, 10, 10, QStringLiteral("INFO"), QStringLiteral("Contents"), spotText};
}

// Writes the book at path; true when it was written.
inline bool write(const QString& path, const QString& title, const QVector<PageRecord>& pages) {
    BookRecord book;
    TypeDefsModule::ClearBookRecord(book);
    book.Info.Title = title;
    PageRecord contents = page(QStringLiteral("Contents"), QString());
    contents.Type = QStringLiteral("Topics");
    contents.Style = QStringLiteral("0");
    QVector<PageRecord> all{contents};
    all += pages;
    for (PageRecord& p : all) {
        const QString text = BookManager::PageToText(p);
        BookManager::PageAddToBook(book, 0, p.Name, p.Type, p.Style, p.NextPage, p.NextPageDisabled,
                                   p.Scoring, text);
    }
    book.Outline.append({0, QStringLiteral("Contents"), 1});
    for (int row = 2; row <= book.PageCount(); ++row) {
        book.Outline.append({1, book.Page(row).Name, row});
        book.Page(row).InOutline = true;
    }
    book.Path = path;
    return BookManagerFormat2::WriteBook(book);
}

// Writes the book at path and opens it into gBook; true when it opened.
inline bool save(const QString& path, const QString& title, const QVector<PageRecord>& pages) {
    return write(path, title, pages) && LoadSavedBook(path);
}

// A picture of one colour.
inline bool writePicture(const QString& path, QSize size, Qt::GlobalColor colour) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    return picture.save(path);
}

} // namespace PlayerBook
