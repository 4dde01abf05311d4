// libFuzzer target for the book reader and the page parser: any bytes, read as a book
// file and as a page, must give a message or a book, never a crash. The pages read are
// parsed, written back and the book saved again, so the writer sees whatever got in.
#include "book/BookManager.h"
#include "foundation/WinAPI.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

struct Scratch {
    Scratch() : boxes([](const WinAPI::BoxRequest&) { return WinAPI::BoxAnswer::Cancel; }) {}
    WinAPI::ScriptedBoxes boxes;
    QTemporaryDir folder;
};

Scratch& scratch() {
    static Scratch s;
    return s;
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
