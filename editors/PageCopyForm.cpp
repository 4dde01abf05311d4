// The page copy dialog and the copying itself.
#include "editors/PageCopyForm.h"

#include "book/BookManager.h"
#include "editors/PropertyManager.h"
#include "foundation/WinAPI.h"
#include "shell/A_Utils.h"
#include "shell/ORVAAuthorForm.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace PageCopy {

namespace {

// The hourglass and status text for as long as the copying runs, however it ends.
class BusyScope {
public:
    // The pair is tied to a scope, so an early return or an exception still ends the busy state.
    explicit BusyScope(const QString& text) { A_Utils::BeginBusy(text); }
    ~BusyScope() { A_Utils::EndBusy(QString()); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

} // namespace

// Only the names are copied, into a private book record. Reserving a name therefore leaves the
// real book untouched, and a reservation simply ends with this object.
NameReserver::NameReserver(const BookRecord& book) {
    m_taken.Pages.reserve(book.PageCount() + 1);
    for (const PageEntry& row : book.Pages) {
        PageEntry entry;
        entry.Name = row.Name;
        m_taken.Pages.append(entry);
    }
}

// The name found is added to the private list at once, so the next call cannot hand it out again
// although no such page exists yet. An empty answer means no usable name was found, and nothing is
// reserved.
QString NameReserver::Reserve(const QString& name) {
    const QString unique = A_Utils::UniquePageName(m_taken, name);
    if (unique.isEmpty()) return QString();
    PageEntry entry;
    entry.Name = unique;
    m_taken.Pages.append(entry);
    return unique;
}

// Works out the names without adding pages, so it can serve both as a check and for the real
// copying. The result is all or nothing: one failure gives an empty list, as does a count below 1.
QStringList CopyNames(const BookRecord& book, const QString& firstName, int count) {
    NameReserver reserver(book);
    QStringList names;
    for (int k = 1; k <= count; ++k) {
        // Each name after the first is derived from the one before it: the third copy starts from
        // the second copy's name, not from firstName.
        const QString name = reserver.Reserve(k == 1 ? firstName : names.constLast());
        if (name.isEmpty()) return {};
        names.append(name);
    }
    return names;
}

// Puts the copies into the chain of pages right after the current one, while their rows go to the
// end of the book. The names must already be free, as CopyNames returns them.
void CopyCurrentPage(const QStringList& names) {
    if (names.isEmpty() || !gBook.HasPage(gCurrentPageIndex)) return;
    // Room for the whole batch is checked before anything changes, so a refusal leaves the current
    // page and its link as they were.
    if (!BookManager::CanAddPages(gBook, int(names.size()))) return;
    // This comes before the link is read and the record is copied, so both use the page as the
    // commit leaves it.
    PropertyManager::CommitCurrentPage();
    // Saved now because the current page's link is about to be redirected, and the last copy needs
    // the old target.
    const QString formerNext = gCurrentPage.NextPage;
    // A pop-up page keeps its own link, though its copies are still linked to one another.
    if (gCurrentPage.Type.compare(PageTypes::PopupPage, Qt::CaseInsensitive) != 0) {
        PropertyManager::SetProperty(gCurrentPage.NextPage, names.first());
        A_Utils::StoreCurrentPage();
    }
    // One record serves for all copies. Only its name and next page change from round to round.
    PageRecord copy = gCurrentPage;
    for (qsizetype k = 0; k < names.size(); ++k) {
        copy.Name = names.at(k);
        // With a current page P leading to N and the names A and B, P leads to A, A to B, and B to
        // N.
        copy.NextPage = k + 1 < names.size() ? names.at(k + 1) : formerNext;
        // The text is made after both fields are set, so it describes this copy and not the
        // previous one.
        const QString text = BookManager::PageToText(copy);
        // The page count is read anew each time, so every copy is placed after the one before and
        // existing rows keep their positions.
        BookManager::PageAddToBook(gBook, gBook.PageCount() + 1, copy.Name, copy.Type, copy.Style,
                                   copy.NextPage, copy.NextPageDisabled, copy.Scoring, text);
    }
    // The lists are refreshed once, when the whole batch is in the book.
    A_Utils::RefreshPageLists();
}

} // namespace PageCopy

PageCopyForm::PageCopyForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("PageCopyForm"));
    setModal(true);
    buildUi();
    LanguageModule::TranslateForm(this);
}

// Neither button closes the dialog through the button box: Copy goes to cmdCopy_Click, which
// accepts only a usable name, and Cancel rejects directly.
void PageCopyForm::buildUi() {
    LabelPrompt = new QLabel(this);
    LabelPrompt->setObjectName(QStringLiteral("LabelPrompt"));
    LabelPrompt->setWordWrap(true);
    LabelPageCopy = new QLabel(this);
    LabelPageCopy->setObjectName(QStringLiteral("LabelPageCopy"));
    txtPageCopy = new QLineEdit(this);
    txtPageCopy->setObjectName(QStringLiteral("txtPageCopy"));
    txtPageCopy->setReadOnly(true);
    LabelPageCopy->setBuddy(txtPageCopy);
    LabelHowMany = new QLabel(this);
    LabelHowMany->setObjectName(QStringLiteral("LabelHowMany"));
    txtHowMany = new QSpinBox(this);
    txtHowMany->setObjectName(QStringLiteral("txtHowMany"));
    // This is the general limit. Copy lowers the maximum when the book has less room left.
    txtHowMany->setRange(1, PageCopy::MaxCopies);
    txtHowMany->setValue(1);
    LabelHowMany->setBuddy(txtHowMany);
    LabelNameForFirst = new QLabel(this);
    LabelNameForFirst->setObjectName(QStringLiteral("LabelNameForFirst"));
    txtNameForFirst = new QLineEdit(this);
    txtNameForFirst->setObjectName(QStringLiteral("txtNameForFirst"));
    txtNameForFirst->setMinimumWidth(WinAPI::TwipsToPixels(3600));
    LabelNameForFirst->setBuddy(txtNameForFirst);
    cmdCopy = new QPushButton(this);
    cmdCopy->setObjectName(QStringLiteral("cmdCopy"));
    cmdCopy->setDefault(true);
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(cmdCopy, QDialogButtonBox::AcceptRole);
    buttons->addButton(cmdCancel, QDialogButtonBox::RejectRole);
    connect(cmdCopy, &QPushButton::clicked, this, &PageCopyForm::cmdCopy_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* fields = new QFormLayout();
    fields->addRow(LabelPageCopy, txtPageCopy);
    fields->addRow(LabelHowMany, txtHowMany);
    fields->addRow(LabelNameForFirst, txtNameForFirst);
    auto* root = new QVBoxLayout(this);
    root->addWidget(LabelPrompt);
    root->addLayout(fields);
    root->addWidget(buttons);
    setTabOrder(txtHowMany, txtNameForFirst);
    setTabOrder(txtNameForFirst, cmdCopy);
}

void PageCopyForm::TranslateSelf() {
    LanguageModule::SetCaption(this, LanguageOA::Text(TextKey::PageCopyCaption));
    LanguageModule::SetCaption(LabelPrompt, LanguageOA::Text(TextKey::PageCopyPrompt));
    LanguageModule::SetCaption(LabelPageCopy, LanguageOA::Text(TextKey::PageCopyLabelPageCopy));
    LanguageModule::SetCaption(LabelHowMany, LanguageOA::Text(TextKey::PageCopyLabelHowMany));
    LanguageModule::SetCaption(LabelNameForFirst,
                               LanguageOA::Text(TextKey::PageCopyLabelNameForFirst));
    LanguageModule::SetCaption(cmdCopy, LanguageOA::Text(TextKey::ButtonCopy));
    LanguageModule::SetCaption(cmdCancel, LanguageOA::Text(TextKey::ButtonCancel));
}

// Closes the dialog only when every requested copy can be named. The cleaned name is written back
// to the box, so the author sees it and Copy later reads the same text.
void PageCopyForm::cmdCopy_Click() {
    QString first = txtNameForFirst->text();
    BookManager::CleanPageName(first);
    txtNameForFirst->setText(first);
    if (first.isEmpty()) {
        WinAPI::InfoBox(LanguageOA::Text(TextKey::PageNameInvalid), this);
        return;
    }
    // A trial run whose names are thrown away. Copy makes the same list again after the dialog is
    // accepted.
    if (PageCopy::CopyNames(gBook, first, txtHowMany->value()).isEmpty()) {
        // The empty list does not say why it failed, so the name is tested again to choose between
        // the message for bad characters and the one for a name in use.
        if (!A_Utils::IsValidPageName(first))
            WinAPI::InfoBox(LanguageOA::Text(TextKey::ErrBadChars), this);
        else
            A_Utils::ReportPageNameUsed(first);
        txtNameForFirst->setFocus();
        txtNameForFirst->selectAll();
        return;
    }
    accept();
}

// Runs the whole command, from the room check to showing the first copy. pageName is what the
// dialog displays and bases its proposal on, while the content copied is that of gCurrentPage.
void PageCopyForm::Copy(const QString& pageName) {
    if (!gBook.HasPage(gCurrentPageIndex) || pageName.isEmpty()) return;
    // The author hears before anything is asked when the book is full.
    if (!BookManager::CanAddPages(gBook, 1)) return;
    PageCopyForm form(ORVAAuthorForm::Loaded());
    form.txtPageCopy->setText(pageName);
    // With 3 pages left, at most 3 copies can be asked for. The lower bound of 1 keeps the range
    // valid, and MaxCopies still applies to a book with plenty of room.
    form.txtHowMany->setMaximum(std::clamp(BookManager::PagesLeft(gBook), 1, PageCopy::MaxCopies));
    const QString proposal = A_Utils::UniquePageName(gBook, pageName);
    form.txtNameForFirst->setText(proposal);
    // Only the part added to the old name is selected, so typing replaces just that. If "Intro"
    // were proposed as "Intro2", the selection would start at 5 and cover one character.
    if (proposal.startsWith(pageName))
        form.txtNameForFirst->setSelection(int(pageName.size()),
                                           int(proposal.size() - pageName.size()));
    form.txtNameForFirst->setFocus();
    WinAPI::CenterForm(&form, ORVAAuthorForm::Loaded());
    if (form.exec() != QDialog::Accepted) return;
    // The lambda limits the busy state to the copying, so it has ended before the new page is
    // opened.
    const QStringList names = [&] {
        const PageCopy::BusyScope busy(LanguageOA::Text(TextKey::WaitPageCopy));
        const QStringList made =
            PageCopy::CopyNames(gBook, form.txtNameForFirst->text(), form.txtHowMany->value());
        PageCopy::CopyCurrentPage(made);
        return made;
    }();
    // CopyCurrentPage can return without adding anything, so the first name is looked up in the
    // book before going there.
    if (!names.isEmpty() && BookManager::FindPage(gBook, names.first()) > 0)
        A_Utils::GotoPage(names.first(), true);
}
