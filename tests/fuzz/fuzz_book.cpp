// libFuzzer target for the book reader and the page parser: any bytes, read as a book
// file and as a page, must give a message or a book, never a crash. Every book read has
// its outline compacted and written as HTML as the file gave it, then built anew from its
// pages and treated the same, and its link table built; its pages are parsed, written back
// and the book saved again, so the writer sees whatever got in.
#include "book/BookManager.h"
#include "book/BookManagerLinks.h"
#include "book/BookManagerOutlineVersion1.h"
#include "foundation/WinAPI.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

// Books are written with a sync to disk; in memory (/dev/shm) that costs nothing, so the
// fuzzer runs as fast as the reader allows.
QString scratchTemplate() {
    if (QDir(QStringLiteral("/dev/shm")).exists())
        return QStringLiteral("/dev/shm/orva-fuzz-XXXXXX");
    return QDir::tempPath() + QStringLiteral("/orva-fuzz-XXXXXX");
}

struct Scratch {
    Scratch() : boxes([](const WinAPI::BoxRequest&) { return WinAPI::BoxAnswer::Cancel; }) {}
    WinAPI::ScriptedBoxes boxes;
    QTemporaryDir folder{scratchTemplate()};
};

Scratch& scratch() {
    static Scratch s;
    return s;
}

// The table of contents and the nested lists made from an outline, whatever its levels.
void useOutline(const BookRecord& book) {
    using namespace BookManagerOutlineVersion1;
    for (const bool keepTopicTarget : {true, false}) {
        const QVector<OutlineEntry> compact = CompactOutline(book, book.Outline, keepTopicTarget);
        OutlineHTML(book, compact, QStringLiteral("p_"));
    }
    OutlineHTML(book, book.Outline, QStringLiteral("p_"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    Scratch& s = scratch();
    WinAPI::ClearShownBoxes();

    const QString path = s.folder.filePath(QStringLiteral("input.ovx"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) return 0;
        file.write(bytes);
    }
    BookRecord book;
    TypeDefsModule::ClearBookRecord(book);
    book.Path = path;
    BookManagerFormat2::LoadBook(book, true);
    if (book.Loaded) {
        useOutline(book);
        BookManagerOutlineVersion1::BuildOutline(book);
        useOutline(book);
        BookManager::BuildLinkTable(book, true);
        for (PageEntry& entry : book.Pages) {
            PageRecord page = BookManager::ParsePage(entry.Name, entry.Text);
            entry.Text = BookManager::PageToText(page);
        }
        book.Path = s.folder.filePath(QStringLiteral("output.ovx"));
        BookManagerFormat2::WriteBook(book);
    }

    PageRecord page = BookManager::ParsePage(QString(), QString::fromLatin1(bytes));
    BookManager::PageToText(page);
    return 0;
}
