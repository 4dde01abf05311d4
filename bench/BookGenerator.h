// Makes large books for the book-file benchmark: every page type and style, with rich
// text of realistic length and mix, the same book for the same seed.
#pragma once

#include "book/TypeDefsModule.h"

#include <QString>

namespace BookGenerator {

// Clears the book and fills it with pageCount pages (at least one, "Contents", and at
// most the most a book holds, BookManager::kMaxPages), the book
// information and an outline, as a saved book would hold them. Nothing is written to disk.
void Generate(BookRecord& book, int pageCount, quint32 seed = 20240101);

// The page types and styles the generator cycles through, as "type/style".
QStringList Kinds();

// Writes a small picture into folder for every picture file the book's pages name (by its
// file name), so that exports find the media a generated book refers to.
void WritePictures(const BookRecord& book, const QString& folder);

} // namespace BookGenerator
