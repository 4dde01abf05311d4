// The font fixer. The page being edited is stored first, and shown again afterwards by its
// row, so that its editors show the cleaned text and later edits reach the book.
#include "richtext/FixForm.h"

#include "book/BookManager.h"
#include "book/TypeDefsModule.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "shell/A_UtilsNav.h"
#include "shell/ORVAAuthorForm.h"
#include "shell/ShellHooks.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Strips FONT tags from the stored texts of the book's pages and lists the pages that changed. The
// button handler drives it: it commits the open page, runs RemoveFontCodes over the book, reports
// each name and then reopens the page. The window is a single instance held by a guarded pointer
// that Instance and Loaded share; the pointer turns null when the window is destroyed, so the next
// Instance call makes a new one.
QPointer<FixForm>& instance() {
    static QPointer<FixForm> form;
    return form;
}

// Removes every tag that starts with the name (any letter case) up to its ">".
bool removeTags(QString& text, const QString& start) {
    bool removed = false;
    // Each search resumes at the position of the last removal, because the following text has
    // moved there. In "a<FONT size=2>b" the tag starts at 1 and ends at 13, so 13 characters go,
    // "ab" remains and the search continues from 1.
    for (qsizetype at = text.indexOf(start, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(start, at, Qt::CaseInsensitive)) {
        const qsizetype end = text.indexOf(QLatin1Char('>'), at + start.size());
        // A tag without a closing ">" stays as it is. The loop has to end here, since searching
        // again from the same position would find the same tag forever.
        if (end < 0) break;
        text.remove(at, end - at + 1);
        removed = true;
    }
    return removed;
}

} // namespace

FixForm* FixForm::Instance() {
    QPointer<FixForm>& form = instance();
    if (!form) form = new FixForm(ORVAAuthorForm::Loaded());
    return form;
}

FixForm* FixForm::Loaded() {
    // Answers null when no window is open and, unlike Instance, does not create one.
    return instance().data();
}

FixForm::FixForm(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FixForm"));
    // Closing destroys the window instead of hiding it, which is what clears the shared pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    LabelHeading = new QLabel(this);
    LabelHeading->setWordWrap(true);
    cmdRemoveFonts = new QPushButton(this);
    cmdRemoveFonts->setObjectName(QStringLiteral("cmdRemoveFonts"));
    LabelPagesFixed = new QLabel(this);
    lstFixed = new QListWidget(this);
    lstFixed->setObjectName(QStringLiteral("lstFixed"));
    LabelPagesFixed->setBuddy(lstFixed);
    cmdClose = new QPushButton(this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    connect(cmdRemoveFonts, &QPushButton::clicked, this, &FixForm::cmdRemoveFonts_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);

    auto* top = new QHBoxLayout;
    top->addWidget(LabelHeading, 1);
    top->addWidget(cmdRemoveFonts);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(LabelPagesFixed);
    layout->addWidget(lstFixed, 1);
    layout->addLayout(bottom);
    resize(420, 320);
    LanguageModule::TranslateForm(this);
    WinAPI::CenterForm(this, parent);
}

void FixForm::TranslateSelf() {
    const std::pair<QObject*, TextKey> captions[] = {
        {this, TextKey::FixCaption},
        {LabelHeading, TextKey::FixHeading},
        {cmdRemoveFonts, TextKey::ButtonRemoveFonts},
        {LabelPagesFixed, TextKey::FixLabelPagesFixed},
        {cmdClose, TextKey::ButtonClose},
    };
    for (const auto& [control, key] : captions)
        LanguageModule::SetCaption(control, LanguageOA::Text(key));
}

QStringList FixForm::RemoveFontCodes(BookRecord& book) {
    QStringList changed;
    // Page rows count from 1, so the last row equals PageCount.
    for (int row = 1; row <= book.PageCount(); ++row) {
        PageEntry& page = book.Page(row);
        QString text = page.Text;
        // Both removals run as separate statements before the test, so that finding an opening tag
        // does not skip the closing ones. A page with only a stray closing tag also counts as
        // changed.
        const bool opening = removeTags(text, QStringLiteral("<FONT"));
        const bool closing = Strings::ReplaceCounted(text, QStringLiteral("</FONT>"), QString(),
                                                     Strings::CompareText) > 0;
        // An untouched page keeps its text and its modified mark, and leaves the book's dirty mark
        // alone.
        if (!opening && !closing) continue;
        page.Text = text;
        page.Modified = true;
        book.Dirty = true;
        changed << page.Name;
    }
    return changed;
}

void FixForm::cmdRemoveFonts_Click() {
    if (!WinAPI::AskYesNo(LanguageOA::Text(TextKey::FontRemotePrompt), false, this)) return;
    lstFixed->clear();
    lstFixed->addItem(LanguageOA::Text(TextKey::WaitCheckPages));
    const int shownRow = gCurrentPageIndex;
    // The commit comes before the scan, so that text still in the editors is cleaned too and is
    // not lost when the page is reopened.
    if (ShellHooks::CommitCurrentPage) ShellHooks::CommitCurrentPage();
    const QStringList changed = RemoveFontCodes(gBook);
    for (const QString& name : changed)
        lstFixed->addItem(Strings::PrintF(LanguageOA::Text(TextKey::FontFoundInPage),
                                          BookManager::QuotedPageName(name)));
    if (changed.isEmpty()) lstFixed->addItem(LanguageOA::Text(TextKey::FontFoundNone));
    // The page is parsed afresh from its cleaned text.
    if (gBook.HasPage(shownRow)) {
        // Row 0 is no page, so GotoPageRow meets the shown row as a new one and not as the page
        // already current.
        gCurrentPageIndex = 0;
        A_Utils::GotoPageRow(shownRow, false);
    }
    lstFixed->addItem(LanguageOA::Text(TextKey::WaitDone));
    activateWindow();
    raise();
}
