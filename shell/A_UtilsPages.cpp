// The shell's page commands on the book model: naming, making, deleting and renaming pages.
#include "shell/A_UtilsPages.h"

#include "book/BookManager.h"
#include "book/BookManagerOutline.h"
#include "book/SamplePageTypes.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "foundation/XMLModule.h"
#include "shell/A_UtilsBook.h"
#include "shell/A_UtilsDialogs.h"
#include "shell/A_UtilsNav.h"
#include "uitext/LanguageOA.h"

namespace A_Utils {

namespace {

// Counts the plain numbered name as the first candidate, so the "-n" suffixes tried after it run
// from -1 to -99.
constexpr int kUniqueCandidates = 100;
const QLatin1String kTotals("Totals");

PageCommandHooks& hooks() {
    static PageCommandHooks installed;
    return installed;
}

// Types, styles and next-page fields are compared this way, while searches in stored page text are
// case-sensitive; renaming has to bridge the two.
bool sameText(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// FindPage gives a row counted from 1, so 0 means that no page has the name.
bool isFree(const BookRecord& book, const QString& name) {
    return IsValidPageName(name) && BookManager::FindPage(book, name) == 0;
}

// Adds one to a run of decimal digits, as text, so that a run of any length counts on.
QString incrementDigits(QString digits) {
    // Works from the last digit to the left: "199" becomes "190", then "100", and the 1 turns into
    // 2, giving "200".
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits.at(i) != QLatin1Char('9')) {
            digits[i] = QChar(digits.at(i).unicode() + 1);
            return digits;
        }
        digits[i] = QLatin1Char('0');
    }
    // Reached when no digit below 9 was found to take the carry: "99" has become "00" here and
    // returns "100".
    return QLatin1Char('1') + digits;
}

// The value of a digit run written without leading zeros.
QString digitValue(const QString& digits) {
    qsizetype first = 0;
    // Stops before the last digit, so "000" yields "0" and not an empty number, while "007" yields
    // "7".
    while (first < digits.size() - 1 && digits.at(first) == QLatin1Char('0'))
        ++first;
    return digits.mid(first);
}

// QChar::isDigit would also accept the decimal digits of other scripts, on which the carry at '9'
// in incrementDigits does not work.
bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// --- stand-ins for the hooks -------------------------------------------------------------

bool inputString(const QString& prompt, const QString& title, const QString& defaultText,
                 QString& result) {
    if (hooks().InputString) return hooks().InputString(prompt, title, defaultText, result, false);
    // Without an input window an empty proposal has to count as Cancel; otherwise AskNewPageName
    // would keep asking with nothing to accept.
    if (defaultText.isEmpty()) return false;
    result = defaultText;
    return true;
}

void commitCurrentPage() {
    if (hooks().CommitCurrentPage) hooks().CommitCurrentPage();
}

void setCurrentNextPage(const QString& nextPage) {
    if (hooks().SetCurrentNextPage) {
        hooks().SetCurrentNextPage(nextPage);
        return;
    }
    // An equal value must not raise gPageChanged, or an untouched page would count as edited.
    if (gCurrentPage.NextPage == nextPage) return;
    gCurrentPage.NextPage = nextPage;
    gPageChanged = true;
}

void storeCurrentPage() {
    if (hooks().StoreCurrentPage)
        hooks().StoreCurrentPage();
    else
        StoreCurrentPage();
}

void refreshPageLists() {
    if (hooks().RefreshPageLists)
        hooks().RefreshPageLists();
    else
        RefreshPageLists();
}

void gotoPage(const QString& name, bool addToHistory) {
    if (hooks().GotoPage)
        hooks().GotoPage(name, addToHistory);
    else
        GotoPage(name, addToHistory);
}

void call(const std::function<void()>& hook) {
    if (hook) hook();
}

// Why a name typed or proposed cannot be used; false when it can.
bool rejectName(const QString& name) {
    // The empty name is tested first because IsValidPageName refuses it too and the author would
    // then be told about bad characters. The lookup for a name in use comes last, on names already
    // known to be well formed.
    if (name.isEmpty()) {
        WinAPI::InfoBox(LanguageOA::Text(TextKey::PageNameInvalid));
        return true;
    }
    if (!IsValidPageName(name)) {
        WinAPI::InfoBox(LanguageOA::Text(TextKey::ErrBadChars));
        return true;
    }
    if (BookManager::FindPage(gBook, name) > 0) {
        ReportPageNameUsed(name);
        return true;
    }
    return false;
}

// --- default contents --------------------------------------------------------------------

void setButtons(PageRecord& page, std::initializer_list<TextKey> keys) {
    // The counter is reset and then raised before each store, so captions fill slots 1, 2 and so
    // on, and ButtonCount ends as the number of keys. Slots beyond it keep their old text and are
    // outside the count.
    page.ButtonCount = 0;
    for (TextKey key : keys)
        page.Buttons[++page.ButtonCount] = LanguageOA::Text(key);
}

void setDetails(PageRecord& page, std::initializer_list<TextKey> keys) {
    page.DetailCount = 0;
    for (TextKey key : keys)
        page.Details[++page.DetailCount] = LanguageOA::Text(key);
}

// Each button becomes a choice in order; the response of button i to the one detail moves
// to button 1's response to choice i.
void buttonsToChoices(PageRecord& page) {
    // With three buttons, Cell(2,1) moves to Cell(1,2) and Cell(3,1) to Cell(1,3), leaving one row
    // of responses that belongs to button 1. The count is capped because each button needs a
    // detail slot.
    const int count = std::min(page.ButtonCount, PageRecord::MaxDetails);
    for (int i = 1; i <= count; ++i) {
        page.Details[i] = page.Buttons[i];
        // Cell(1,1) is already where choice 1 needs it; moving it onto itself and then clearing
        // the source would erase the response.
        if (i > 1 && PageRecord::HasCell(i, 1)) {
            page.Cell(1, i) = page.Cell(i, 1);
            page.Cell(i, 1) = FeedbackRecord();
        }
    }
    page.DetailCount = count;
    // Clears every slot, not just those counted, so that no old caption stays behind in the
    // record.
    for (int i = 1; i <= PageRecord::MaxButtons; ++i)
        page.Buttons[i].clear();
    page.ButtonCount = 0;
}

// The styles differ in what they overwrite: some replace the captions outright, the multi-button
// style fills only what is empty, and the list style may take over the old buttons. A style not
// named here leaves the page as it is.
void fillMultipleChoiceDefaults(PageRecord& page, const QString& previousType,
                                const QString& previousStyle) {
    const QString& style = page.Style;
    if (sameText(style, PageStyles::ChooseButtons)) {
        setButtons(page, {TextKey::DefaultYes, TextKey::DefaultNo});
    } else if (sameText(style, PageStyles::ChooseMultiButtons)) {
        // Buttons and details are tested separately, so a page that arrives with one of the two
        // keeps it and gets only the other.
        if (page.ButtonCount == 0) setButtons(page, {TextKey::DefaultYes, TextKey::DefaultNo});
        if (page.DetailCount == 0) setDetails(page, {TextKey::DefaultSubQ});
    } else if (sameText(style, PageStyles::ChooseList)) {
        if (sameText(previousType, PageTypes::MultipleChoice) &&
            sameText(previousStyle, PageStyles::ChooseButtons))
            buttonsToChoices(page);
        else
            setDetails(page, {TextKey::DefaultChoice1, TextKey::DefaultChoice2});
    } else if (sameText(style, PageStyles::CheckBoxes)) {
        setButtons(page, {TextKey::DefaultCategory});
        setDetails(page, {TextKey::DefaultTextItem});
    } else if (sameText(style, PageStyles::RadioButtons)) {
        setButtons(page, {TextKey::DefaultCategory1, TextKey::DefaultCategory2});
        setDetails(page, {TextKey::DefaultCategoryTextItem});
    }
}

// --- renaming ----------------------------------------------------------------------------

// Whether an address found at [start, end) ends there as a whole name: at the end of the
// text, at the closing double quote or the next tag, or at the closing apostrophe of a value
// that opened with one (an apostrophe may belong to a page name).
bool endsWholeName(const QString& text, qsizetype start, qsizetype end) {
    if (end >= text.size()) return true;
    const QChar next = text.at(end);
    if (next == QLatin1Char('"') || next == QLatin1Char('<')) return true;
    if (next == QLatin1Char('\'')) return start > 0 && text.at(start - 1) == QLatin1Char('\'');
    return text.mid(end, 6) == QLatin1String("&quot;");
}

void replaceWholeAddress(QString& text, const QString& oldAddress, const QString& newAddress) {
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(oldAddress, from, Qt::CaseSensitive);
        if (at < 0) return;
        const qsizetype end = at + oldAddress.size();
        if (endsWholeName(text, at, end)) {
            text.replace(at, oldAddress.size(), newAddress);
            // Resumes behind the inserted text, so a replacement is never searched again and the
            // loop ends even when the old and new addresses are equal.
            from = at + newAddress.size();
        } else {
            from = end;
        }
    }
}

// The PAGE start tag's own NEXTPAGE, which the row repeats; kept equal to the row's field
// when that field was renamed in another letter case.
void renameStartTagNextPage(QString& text, const QString& oldValue, const QString& newValue) {
    // Limits the search to the first tag, so the same attribute text further down in the page is
    // not touched here.
    const qsizetype close = text.indexOf(QLatin1Char('>'));
    if (close < 0) return;
    // The stored text holds names in encoded form, so the plain field value would miss a name with
    // a character that XMLEncode changes.
    const QString oldAttribute =
        QStringLiteral("NEXTPAGE=\"%1\"").arg(XMLModule::XMLEncode(oldValue));
    const qsizetype at = text.left(close).indexOf(oldAttribute, 0, Qt::CaseSensitive);
    if (at < 0) return;
    text.replace(at, oldAttribute.size(),
                 QStringLiteral("NEXTPAGE=\"%1\"").arg(XMLModule::XMLEncode(newValue)));
}

// Both names are encoded once and matched in that form. The attribute searches include both
// quotes, so renaming "Intro" changes HREF="Intro" but not HREF="Intro 2". Addresses may also
// stand outside such attributes or in other quotes, so they go through replaceWholeAddress, which
// checks where the name ends.
void renameInStoredText(QString& text, const QString& oldName, const QString& newName) {
    const QString oldCode = XMLModule::XMLEncode(oldName);
    const QString newCode = XMLModule::XMLEncode(newName);
    for (const char* attribute : {"NEXTPAGE", "HREF"}) {
        const QString name = QLatin1String(attribute);
        text.replace(name + QStringLiteral("=\"") + oldCode + QLatin1Char('"'),
                     name + QStringLiteral("=\"") + newCode + QLatin1Char('"'), Qt::CaseSensitive);
    }
    for (const char* kind : {"jump", "popup"}) {
        replaceWholeAddress(text, TypeDefsModule::MakeLinkTarget(QLatin1String(kind), oldCode),
                            TypeDefsModule::MakeLinkTarget(QLatin1String(kind), newCode));
    }
}

void renameInViews(const QString& oldName, const QString& newName) {
    if (hooks().NavigatorRenamePage) hooks().NavigatorRenamePage(oldName, newName);
    if (hooks().MapperRenamePage) hooks().MapperRenamePage(oldName, newName);
    call(hooks().ClearLinkPickerCache);
    // The link table and its address table are gathered from the texts just changed.
    gBook.LinkCount = 0;
    // Rows under a topics page point to that page too, with the chapter captions the author
    // gave them: only a caption that showed the old name follows the rename.
    const int row = BookManager::FindPage(gBook, newName);
    // The row is looked up by the new name, so the page table must already carry it when this
    // runs; otherwise no outline caption is changed.
    if (row == 0) return;
    for (OutlineEntry& entry : gBook.Outline)
        if (entry.PageIndex == row && entry.Caption == oldName) entry.Caption = newName;
}

// Call once per removed row, after the removal. Deleting row 3 turns references to 3 into 0 (no
// page), 5 into 4, and leaves 2 alone; skipping this would leave later entries pointing one page
// too far.
void shiftRowsAfterDelete(int row) {
    for (OutlineEntry& entry : gBook.Outline) {
        if (entry.PageIndex == row)
            entry.PageIndex = 0;
        else if (entry.PageIndex > row)
            --entry.PageIndex;
    }
    if (gCurrentPageIndex == row)
        gCurrentPageIndex = 0;
    else if (gCurrentPageIndex > row)
        --gCurrentPageIndex;
}

} // namespace

// The whole set is replaced, so a module that adds a single hook starts from a copy of
// CurrentPageCommandHooks, sets its member and installs that copy.
void SetPageCommandHooks(PageCommandHooks installed) {
    hooks() = std::move(installed);
}

// Refers to the live set, not a snapshot: a later SetPageCommandHooks changes what the reference
// shows.
const PageCommandHooks& CurrentPageCommandHooks() {
    return hooks();
}

bool IsValidPageName(const QString& name) {
    if (name.isEmpty()) return false;
    for (QChar c : name)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            return false;
    if (name.startsWith(QLatin1Char('*')) || name.startsWith(QLatin1String("<?")) ||
        name.startsWith(QLatin1String("<!")))
        return false;
    // The page list keeps names in Windows-1252: a character it lacks would come back as "?".
    if (!Strings::FitsAnsi(name)) return false;
    return !name.contains(QLatin1String("://"));
}

QString UniquePageName(const BookRecord& book, const QString& name) {
    if (!IsValidPageName(name)) return QString();
    if (BookManager::FindPage(book, name) == 0) return name;

    // Finds where the trailing digits begin: for "Page 3" digitsAt is 5, for "Intro" it equals the
    // length, and for "2024" it is 0. A name made only of digits has no head to count on from and
    // is treated like one without a number, giving "2024 2".
    qsizetype digitsAt = name.size();
    while (digitsAt > 0 && isAsciiDigit(name.at(digitsAt - 1)))
        --digitsAt;
    QString head;
    QString number;
    if (digitsAt > 0 && digitsAt < name.size()) {
        head = name.left(digitsAt);
        // Leading zeros are dropped before counting, so a taken "Page 007" proposes "Page 8".
        number = digitValue(name.mid(digitsAt));
        const QString next = incrementDigits(number);
        // If the next number is taken the original number stays, and the loop below goes on from
        // it: "Page 3" is tried, then "Page 3-1", "Page 3-2" and so on.
        if (isFree(book, head + next)) number = next;
    } else if (isFree(book, name + QStringLiteral(" 2"))) {
        head = name + QLatin1Char(' ');
        number = QStringLiteral("2");
    } else {
        head = name + QLatin1Char('-');
        number = QStringLiteral("1");
    }
    for (int i = 0; i < kUniqueCandidates; ++i) {
        const QString candidate =
            i == 0 ? head + number : head + number + QLatin1Char('-') + QString::number(i);
        if (isFree(book, candidate)) return candidate;
    }
    return QString();
}

void FillNewPageDefaults(PageRecord& page, const QString& previousType,
                         const QString& previousStyle) {
    // Applies to all page types, and only fills a gap, so scoring chosen earlier is kept.
    if (page.Scoring.isEmpty()) page.Scoring = kTotals;
    if (sameText(page.Type, PageTypes::Game)) {
        if (sameText(page.Style, PageStyles::Hangman))
            SamplePageTypes::FillSampleHangman(page);
        else if (sameText(page.Style, PageStyles::FlashCard))
            SamplePageTypes::FillSampleFlashCard(page);
        return;
    }
    if (sameText(page.Type, PageTypes::MultipleChoice))
        fillMultipleChoiceDefaults(page, previousType, previousStyle);
}

QString AskNewPageName(const QString& prompt, const QString& title, const QString& suggestedName) {
    // The suggestion is numbered on as given, while the cleaned copy serves only to tell the
    // author why there is no proposal. The box then opens empty.
    QString proposal = UniquePageName(gBook, suggestedName);
    QString suggestion = suggestedName;
    BookManager::CleanPageName(suggestion);
    if (proposal.isEmpty() && !suggestion.isEmpty()) rejectName(suggestion);
    for (;;) {
        QString answer;
        if (!inputString(prompt, title, proposal, answer)) return QString();
        BookManager::CleanPageName(answer);
        if (!rejectName(answer)) return answer;
        // The refused answer is offered again, so the author can correct it instead of retyping
        // it.
        proposal = answer;
    }
}

// The order matters: room in the book is checked before any question, both questions come before
// any change, and the current page is stored before the new row is appended and shown.
QString NewPage(const QString& suggestedName, const QString& pageType, const QString& pageStyle) {
    if (!BookManager::CanAddPages(gBook, 1)) return QString();
    PageRecord page;
    TypeDefsModule::ClearPageRecord(page);
    page.Name = AskNewPageName(LanguageOA::Text(TextKey::PageNewName),
                               LanguageOA::Text(TextKey::PageDialogTitle), suggestedName);
    if (page.Name.isEmpty()) return QString();

    page.Type = pageType;
    page.Style = pageStyle;
    page.Scoring = kTotals;
    // Copied before the current page's own field is redirected below. With A leading to B, the new
    // page takes B here and A is then pointed at the new page, giving A, new, B.
    page.NextPage = gCurrentPage.NextPage;

    bool cancel = false;
    bool changed = false;
    if (hooks().GetPageType) hooks().GetPageType(page.Type, page.Style, cancel, changed);
    if (cancel) return QString();
    FillNewPageDefaults(page, QString(), QString());

    // The cancelling exits all lie above this line, so up to here neither the current page nor the
    // page table has been changed by this routine.
    gPageChanged = true;
    commitCurrentPage();
    // Pop-up and topics pages stay out of the reading order, so the current page keeps its next
    // page.
    if (!sameText(page.Type, PageTypes::PopupPage) && !sameText(page.Type, PageTypes::Topics)) {
        setCurrentNextPage(page.Name);
        storeCurrentPage();
    }

    const QString text = BookManager::PageToText(page);
    // Appending at the row after the last leaves existing row numbers valid, so the outline and
    // gCurrentPageIndex need no shifting.
    BookManager::PageAddToBook(gBook, gBook.PageCount() + 1, page.Name, page.Type, page.Style,
                               page.NextPage, page.NextPageDisabled, page.Scoring, text);
    refreshPageLists();
    call(hooks().DoEvents);
    gotoPage(page.Name, true);
    return page.Name;
}

void DeletePage(int row, bool refresh) {
    if (row > 0 && gBook.HasPage(row)) {
        // Copied before the removal, because the history still needs the name once the row is
        // gone.
        const QString name = gBook.Page(row).Name;
        // Rows count from 1 and the vector from 0: row 1 is element 0.
        gBook.Pages.remove(row - 1);
        shiftRowsAfterDelete(row);
        if (hooks().DropPageFromHistory)
            hooks().DropPageFromHistory(name, row);
        else
            DropFromHistory(name, row);
    }
    // Set even when no row was removed. A call with row 0 and refresh on therefore just rebuilds
    // the views, which suits a caller that has deleted several rows without refreshing.
    gBook.Dirty = true;
    if (!refresh) return;

    gBook.LinkCount = 0;
    call(hooks().ClearReviewTree);
    BookManager::RefreshNavigator();
    call(hooks().ClearLinkPickerCache);
    if (const auto& show = BookManager::CurrentNavigatorHooks().ShowMapRebuildFlag) show(true);
    gCurrentPageIndex = 0;
    // Passing false keeps this forced move out of the Back history.
    gotoPage(QStringLiteral("Contents"), false);
}

void RenameReferencesIn(QVector<PageEntry>& pages, const QString& oldName, const QString& newName) {
    // An empty old name would match the next-page field of every page that has none and link them
    // all to the new name.
    if (oldName.isEmpty()) return;
    for (PageEntry& row : pages) {
        if (sameText(row.NextPage, oldName)) {
            // Must run before the field is overwritten, since it searches for the field's own
            // spelling. Renaming "Intro" when the row says "intro" needs this step: the
            // case-sensitive search in renameInStoredText looks only for "Intro".
            if (row.NextPage != oldName) renameStartTagNextPage(row.Text, row.NextPage, newName);
            row.NextPage = newName;
        }
        renameInStoredText(row.Text, oldName, newName);
    }
}

// The stored rows and the history follow in every case; updateViews governs only the navigator,
// map, link data and outline. For the outline captions the page's own row must already have its
// new name.
void RenamePageReferences(const QString& oldName, const QString& newName, bool updateViews) {
    if (oldName.isEmpty()) return;
    RenameReferencesIn(gBook.Pages, oldName, newName);
    if (hooks().RenamePageInHistory)
        hooks().RenamePageInHistory(oldName, newName);
    else
        RenameInHistory(oldName, newName);
    if (updateViews) renameInViews(oldName, newName);
}

} // namespace A_Utils
