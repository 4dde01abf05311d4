// A page of one row in a book of two, opened in the property tabs, for the tests of the
// Choices tab editors: the page shown on the Choices tab, then left and read back.
#pragma once

#include "book/BookManagerPage.h"
#include "book/TypeDefsModule.h"
#include "editors/PropertyManager.h"
#include "shell/A_Utils.h"
#include "tests/EditingShell.h"
#include "tests/TestFiles.h"
#include "tests/TestPages.h"

#include <QPointer>

namespace ChoicesTabPages {

// A page row holding exactly the text given.
inline PageEntry rowOfText(const QString& text) {
    PageEntry entry = TestPages::row(BookManager::ParsePage(QString(), text));
    entry.Text = text;
    return entry;
}

// A one-line page fixture of tests/fixtures/pages.
inline QString fixture(const QString& name) {
    return QString::fromLatin1(TestFiles::readBytes(QStringLiteral(ORVA_FIXTURES "/pages/") + name))
        .trimmed();
}

// Opens a book of Contents and the page (row 2), at the path given, and shows the page's
// Choices tab; the editor shown when it is an Editor.
template <typename Editor>
Editor* showChoices(const QString& pageText, const QString& bookPath = QString()) {
    EditingShell::openBook(
        {TestPages::row(TestPages::page("Contents", "Topics", "Topics")), rowOfText(pageText)});
    gBook.Path = bookPath;
    A_Utils::GotoPageRow(2, false);
    PropertyManager::ShowTab(PropertyTab::Choices);
    return qobject_cast<Editor*>(gShownTabForm.data());
}

// Leaves the tab (the editor writes back and the page is committed); the page as stored.
inline PageRecord leaveTab() {
    PropertyManager::ShowTab(PropertyTab::Info);
    return BookManager::ParsePage(QString(), gBook.Page(2).Text);
}

} // namespace ChoicesTabPages
