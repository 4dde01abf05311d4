// The stand-ins of the rich text fields' hooks.
#include "richtext/RichTextHooks.h"

#include "book/TypeDefsModule.h"
#include "foundation/Strings.h"

#include <QApplication>
#include <QFileDialog>

namespace RichTextHooks {

std::function<bool(QString&, int, bool)> GetURL;
std::function<QString(const QString&)> PickImageFile;
std::function<void()> SpellCheckBook;

namespace {

QString standInPickImage(const QString& start) {
    const QString folder = start.isEmpty() ? Strings::FolderOf(gBook.Path) : start;
    return QFileDialog::getOpenFileName(
        QApplication::activeWindow(), QString(), folder,
        QStringLiteral("Pictures (*.gif *.GIF *.jpg *.JPG *.jpeg *.JPEG *.png *.PNG *.bmp *.BMP)"));
}

} // namespace

void ResetAll() {
    GetURL = [](QString&, int, bool) { return false; };
    PickImageFile = standInPickImage;
    SpellCheckBook = [] {};
}

namespace {
const bool installed = (ResetAll(), true);
}

} // namespace RichTextHooks
