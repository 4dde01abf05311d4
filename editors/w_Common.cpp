// The Info tab.
#include "editors/w_Common.h"

#include "book/BookManager.h"
#include "book/BookManagerOutline.h"
#include "editors/NextPagePicker.h"
#include "editors/PropertyManager.h"
#include "editors/SearchControlList.h"
#include "editors/UC_ToolBar.h"
#include "foundation/WinAPI.h"
#include "richtext/PrettyText.h"
#include "shell/A_UtilsBook.h"
#include "shell/A_UtilsDialogs.h"
#include "shell/A_UtilsNav.h"
#include "shell/A_UtilsPages.h"
#include "shell/HelpModule.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Shows and stores what belongs to the page as a whole: its name, type, next page, scoring
// categories, toolbar and notes. Handle moves these between gCurrentPage and the controls and
// passes the toolbar's share on to UC_ToolBar. Name and type are shown by Handle(true) but not
// stored by Handle(false), because their commands change the page at once. A new name also goes
// through the references to the page; a new type unloads the editors, this form included, and
// chooses them anew. The category list is gathered from the book when the form is made, and
// loading a page only sets its ticks.
constexpr int kMargin = 10;
constexpr int kRow = 24;
const QLatin1String kContents("Contents");
const QLatin1String kTotals("Totals");

bool same(const QString& a, const QString& b) {
    return PropertyManager::SameName(a, b);
}

// The tab gets no title here. TranslateSelf sets the titles by position, so the order of these
// calls must match its table.
QWidget* page(QTabWidget* tabs, const char* name) {
    auto* w = new QWidget(tabs);
    w->setObjectName(QLatin1String(name));
    tabs->addTab(w, QString());
    return w;
}

QPushButton* button(QWidget* parent, const char* name) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QLabel* label(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}
} // namespace

w_Common::w_Common(QWidget* parent) : PropertyTabForm(QStringLiteral("w_Common"), parent) {
    fTabs = new QTabWidget(this);
    fTabs->setObjectName(QStringLiteral("fTabs"));

    QWidget* info = page(fTabs, "pageInfo");
    LabelHeading = label(info, "LabelHeading");
    LabelHeading->setWordWrap(true);
    LabelPageName = label(info, "LabelPageName");
    fName = new QLineEdit(info);
    fName->setObjectName(QStringLiteral("fName"));
    fName->setReadOnly(true);
    // The name box is read-only; the filter turns a click in it into the command to change the
    // name.
    fName->installEventFilter(this);
    LabelPageName->setBuddy(fName);
    cmdChangeName = button(info, "cmdChangeName");
    connect(cmdChangeName, &QPushButton::clicked, this, &w_Common::cmdChangeName_Click);
    LabelPageType = label(info, "LabelPageType");
    fType = new QLineEdit(info);
    fType->setObjectName(QStringLiteral("fType"));
    fType->setReadOnly(true);
    LabelPageType->setBuddy(fType);
    cmdChangeType = button(info, "cmdChangeType");
    connect(cmdChangeType, &QPushButton::clicked, this, &w_Common::cmdChangeType_Click);
    LabelNextPage = label(info, "LabelNextPage");
    fNextURL = new NextPagePicker(info);
    fNextURL->setObjectName(QStringLiteral("fNextURL"));
    LabelNextPage->setBuddy(fNextURL);
    connect(fNextURL, &NextPagePicker::PageChanged, this, &w_Common::fNextURL_PageChanged);
    fNextDisable = new QCheckBox(info);
    fNextDisable->setObjectName(QStringLiteral("fNextDisable"));

    QWidget* scoring = page(fTabs, "pageScoring");
    LabelScore = label(scoring, "LabelScore");
    LabelScore->setWordWrap(true);
    fScoreCategories = new QListWidget(scoring);
    fScoreCategories->setObjectName(QStringLiteral("fScoreCategories"));
    LabelScore->setBuddy(fScoreCategories);
    cmdNewCategory = button(scoring, "cmdNewCategory");
    connect(cmdNewCategory, &QPushButton::clicked, this, &w_Common::cmdNewCategory_Click);

    QWidget* toolbar = page(fTabs, "pageToolbar");
    fToolBar = new UC_ToolBar(toolbar);
    fToolBar->setObjectName(QStringLiteral("fToolBar"));
    // The toolbar editor fills its tab through a layout and arranges its own controls when
    // resized. Those of the other tabs are placed by layoutControls.
    auto* toolbarLayout = new QVBoxLayout(toolbar);
    toolbarLayout->setContentsMargins(0, 0, 0, 0);
    toolbarLayout->addWidget(fToolBar);

    QWidget* notes = page(fTabs, "pageNotes");
    LabelNotes = label(notes, "LabelNotes");
    fNOTES = new PrettyText(notes);
    fNOTES->setObjectName(QStringLiteral("fNOTES"));
    fNOTES->SetReadOnly(false);
    LabelNotes->setBuddy(fNOTES);

    setTabOrder(fName, cmdChangeName);
    setTabOrder(cmdChangeName, fType);
    setTabOrder(fType, cmdChangeType);
    setTabOrder(cmdChangeType, fNextURL);
    setTabOrder(fNextURL, fNextDisable);
    setTabOrder(fScoreCategories, cmdNewCategory);

    // Must come before the first load, which can only tick categories that are in the list.
    BuildListOfScoreCategories();
    fTabs->setCurrentIndex(InfoTab);
    // Last, because TranslateSelf needs all the controls to exist.
    LanguageModule::TranslateForm(this);
}

void w_Common::TranslateSelf() {
    // In the order in which the constructor adds the tabs.
    static const TextKey tabs[] = {TextKey::TabInfoInfo, TextKey::TabScoring, TextKey::TabToolbar,
                                   TextKey::TabNotes};
    for (int i = 0; i < 4; ++i)
        fTabs->setTabText(i, LanguageOA::Text(tabs[i]));
    LanguageModule::SetCaption(LabelHeading, LanguageOA::Text(TextKey::CaptionLabelHeading));
    LanguageModule::SetCaption(LabelPageName, LanguageOA::Text(TextKey::CaptionLabelPageName));
    LanguageModule::SetCaption(LabelPageType, LanguageOA::Text(TextKey::CaptionLabelPageType));
    LanguageModule::SetCaption(LabelNextPage, LanguageOA::Text(TextKey::CaptionLabelNextPage));
    LanguageModule::SetCaption(cmdChangeName, LanguageOA::Text(TextKey::ButtonChangeName));
    LanguageModule::SetCaption(cmdChangeType, LanguageOA::Text(TextKey::ButtonChangeType));
    LanguageModule::SetCaption(fNextDisable, LanguageOA::Text(TextKey::ButtonfNextDisable));
    LanguageModule::SetCaption(LabelScore, LanguageOA::Text(TextKey::CaptionLabelScore));
    LanguageModule::SetCaption(cmdNewCategory, LanguageOA::Text(TextKey::ScoreNewCategory));
    LanguageModule::SetCaption(LabelNotes, LanguageOA::Text(TextKey::CaptionLabelNotes));
    // The toolbar editor is translated on its own, and the layout comes after all captions because
    // it measures them.
    LanguageModule::TranslateObject(fToolBar);
    layoutControls();
}

// ------------------------------------------------------------------------------ filling

void w_Common::Handle(bool load) {
    // A reference to the page's own field, not a copy.
    const QString& type = gCurrentPage.Type;
    if (load) {
        fName->setText(gCurrentPage.Name);
        // Shows the beginning of a name too long for the box.
        fName->setCursorPosition(0);
        fNextURL->SetURL(gCurrentPage.NextPage);
        showType();
        // Popup pages and topics have no next page to set, so its controls are hidden.
        const bool pageLike =
            !same(type, PageTypes::PopupPage) && !same(type, PageTypes::Topics);
        fNextURL->setVisible(pageLike);
        LabelNextPage->setVisible(pageLike);
        const bool topics = same(type, PageTypes::Topics);
        // The type of a topics page is fixed: its box and button are greyed.
        fType->setEnabled(!topics);
        cmdChangeType->setEnabled(!topics);
        // The box takes the stored value even when it is hidden below, so saving does not lose it.
        fNextDisable->setChecked(gCurrentPage.NextPageDisabled);
        fNextDisable->setVisible(pageLike &&
                                 TypeDefsModule::CanDisableNextPage(type, gCurrentPage.Style));
        // The page named "Contents" keeps its name, in any letter case.
        const bool contents = same(gCurrentPage.Name, kContents);
        fName->setEnabled(!contents);
        cmdChangeName->setEnabled(!contents);
        // The list stays from one load to the next, so the ticks of the page before are removed
        // first.
        for (int i = 0; i < fScoreCategories->count(); ++i)
            fScoreCategories->item(i)->setCheckState(Qt::Unchecked);
        // A category the list lacks is dropped.
        for (const QString& category : gCurrentPage.Scoring.split(QLatin1Char(';'))) {
            // Categories match in full and by letter case. An empty Scoring splits into one empty
            // string, which finds no row and ticks nothing.
            const QList<QListWidgetItem*> found =
                fScoreCategories->findItems(category, Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (!found.isEmpty()) found.first()->setCheckState(Qt::Checked);
        }
        fNOTES->SetHTML(gCurrentPage.Notes);
        fToolBar->Handle(true);
        return;
    }
    PropertyManager::SetProperty(gCurrentPage.NextPage, fNextURL->URL());
    // A page of the type BookPage is stored with its next page enabled, whatever the box says.
    PropertyManager::SetProperty(gCurrentPage.NextPageDisabled,
                                 fNextDisable->isChecked() && !same(type, PageTypes::BookPage));
    // The categories are stored in the order of the list, not in the order they were loaded:
    // "Math;Totals" comes back as "Totals;Math", since Totals heads the list.
    QStringList categories;
    for (int i = 0; i < fScoreCategories->count(); ++i)
        if (fScoreCategories->item(i)->checkState() == Qt::Checked)
            categories.append(fScoreCategories->item(i)->text());
    PropertyManager::SetProperty(gCurrentPage.Scoring, categories.join(QLatin1Char(';')));
    PropertyManager::SetProperty(gCurrentPage.Notes, fNOTES->HTML());
    fToolBar->Handle(false);
}

// Also called after a change of type. Only the name is used of what the lookup returns; the
// picture and the help key are dropped.
void w_Common::showType() {
    QString picture, name, helpKey;
    HelpModule::GetPageTypeInfo(gCurrentPage, gCurrentPage.Type, gCurrentPage.Style, picture, name,
                                helpKey);
    // The test is needed because an empty name has no first letter to raise.
    if (!name.isEmpty()) name[0] = name.at(0).toUpper();
    fType->setText(name);
    fType->setCursorPosition(0);
}

// Collects each category used by a page of the book once, in order of first use, with Totals at
// the head. Pages scored "Totals;Math" and "Math;Art" give Totals, Math, Art.
void w_Common::BuildListOfScoreCategories() {
    fScoreCategories->clear();
    QStringList categories{kTotals};
    for (const PageEntry& row : gBook.Pages)
        for (const QString& category : row.Scoring.split(QLatin1Char(';')))
            if (!category.isEmpty() && !categories.contains(category)) categories.append(category);
    for (const QString& category : categories) {
        auto* item = new QListWidgetItem(category, fScoreCategories);
        // An item can be ticked by the user only with the checkable flag.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

// Ticks the category and makes it the current row, and adds it at the end if the list lacks it.
// Typing a known category again therefore makes no second row.
void w_Common::checkCategory(const QString& category) {
    QList<QListWidgetItem*> found =
        fScoreCategories->findItems(category, Qt::MatchExactly | Qt::MatchCaseSensitive);
    QListWidgetItem* item = found.isEmpty() ? nullptr : found.first();
    if (!item) {
        item = new QListWidgetItem(category, fScoreCategories);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    }
    // This also gives a new row its check box, since an item without a check state shows none.
    item->setCheckState(Qt::Checked);
    fScoreCategories->setCurrentItem(item);
}

// ----------------------------------------------------------------------------- commands

void w_Common::cmdNewCategory_Click() {
    QString answer;
    if (!A_Utils::InputString(LanguageOA::Text(TextKey::ScoreNewCategoryPrompt),
                              WinAPI::ProgramTitle(), QString(), answer))
        return;
    // The page stores its categories joined by ";": a ";" typed separates categories.
    for (const QString& part : answer.split(QLatin1Char(';'))) {
        // Blanks around a name are dropped and empty parts are skipped: " Math ; ;Art" gives Math
        // and Art.
        const QString category = part.trimmed();
        if (!category.isEmpty()) checkCategory(category);
    }
}

void w_Common::cmdChangeName_Click() {
    // Has to be a copy: the page's name is overwritten below, and the references are still looked
    // up by the old one.
    const QString oldName = gCurrentPage.Name;
    if (same(oldName, kContents)) return;
    QString answer;
    if (!A_Utils::InputString(LanguageOA::Text(TextKey::PageChangeName),
                              LanguageOA::Text(TextKey::PageDialogTitle), oldName, answer))
        return;
    QString newName = answer;
    // This comparison heeds letter case, so changing "intro" to "Intro" goes on as a real change,
    // while the same name again ends here.
    if (!BookManager::CleanPageName(newName) || newName == oldName) return;
    if (!A_Utils::IsValidPageName(newName)) {
        WinAPI::InfoBox(LanguageOA::Text(TextKey::ErrBadChars));
        return;
    }
    // The page itself is found under its name in other letter case.
    if (BookManager::FindPage(gBook, newName) > 0 && !same(newName, oldName)) {
        A_Utils::ReportPageNameUsed(newName);
        return;
    }
    PropertyManager::SetProperty(gCurrentPage.Name, newName);
    fName->setText(newName);
    fName->setCursorPosition(0);
    // The page is stored under its new name before the references to the old name are changed.
    A_Utils::StoreCurrentPage();
    A_Utils::RenamePageReferences(oldName, newName, true);
    A_Utils::UpdateMainCaption(newName, LanguageOA::Text(TextKey::TabInfo));
}

void w_Common::cmdChangeType_Click() {
    if (same(gCurrentPage.Name, kContents)) {
        WinAPI::InfoBox(LanguageOA::Text(TextKey::PageRemainsAsTopic));
        return;
    }
    const A_Utils::PageCommandHooks& hooks = A_Utils::CurrentPageCommandHooks();
    // Without a dialog to ask for the type the command does nothing, and this is checked before
    // anything is saved.
    if (!hooks.GetPageType) return;
    // What the author did on this tab is kept: the editors are replaced below.
    Handle(false);
    // Copies, because the dialog is given the page's own Type and Style to change, and the
    // defaults below need the old values as well.
    const QString oldType = gCurrentPage.Type;
    const QString oldStyle = gCurrentPage.Style;
    bool cancel = false;
    bool changed = false;
    // Becomes null if the form is deleted while the dialog is open, which the call to showType
    // checks.
    QPointer<w_Common> self(this);
    hooks.GetPageType(gCurrentPage.Type, gCurrentPage.Style, cancel, changed);
    if (cancel || !changed) return;
    // Needs the new type already in the page and the old one beside it.
    A_Utils::FillNewPageDefaults(gCurrentPage, oldType, oldStyle);
    if (self) showType();
    gPageChanged = true;
    // This form goes too; it is released once this handler is done.
    PropertyManager::UnloadEditors();
    // From here on no member of this form may be used. The new forms are chosen by the page's new
    // type before the Info tab is shown.
    PropertyManager::ChooseTabForms();
    PropertyManager::ShowTab(PropertyTab::Info);
}

void w_Common::fNextURL_PageChanged() {
    // The new link is committed before the navigator is refreshed, so a change of the next page
    // does not wait for the form to be left.
    PropertyManager::CommitCurrentPage();
    BookManager::RefreshNavigator();
}

// ------------------------------------------------------------------------------- search

void w_Common::GetSearchControls() {
    // The notes are the only text of this tab offered to the search, always with index 0.
    SearchAndSpellModule::AddSearchControl(SearchId, 0);
}

QWidget* w_Common::GetSearchControl(int controlId, int index) {
    if (controlId != SearchId || index != 0) return nullptr;
    // Asking for the control also brings its tab to the front, so a match in the notes can be
    // seen.
    fTabs->setCurrentIndex(NotesTab);
    return fNOTES;
}

// The id is the number of an inner tab as text, blanks allowed. Anything else, or a number outside
// the tabs, leaves the current tab as it is.
void w_Common::PropertyFocus(const QString& id) {
    bool ok = false;
    const int tab = id.trimmed().toInt(&ok);
    if (ok && tab >= InfoTab && tab <= NotesTab) fTabs->setCurrentIndex(tab);
}

// ------------------------------------------------------------------------------- layout

bool w_Common::eventFilter(QObject* watched, QEvent* event) {
    // The test for enabled keeps the name of the Contents page from being changed by a click.
    // Returning true ends the event here, so the press does not reach the box.
    if (watched == fName && event->type() == QEvent::MouseButtonPress && fName->isEnabled()) {
        cmdChangeName_Click();
        return true;
    }
    return PropertyTabForm::eventFilter(watched, event);
}

void w_Common::resizeEvent(QResizeEvent* event) {
    PropertyTabForm::resizeEvent(event);
    // The controls have fixed positions, so they are placed again at each new size.
    layoutControls();
}

void w_Common::layoutControls() {
    fTabs->setGeometry(0, 0, width(), height());
    const int inner = qMax(300, fTabs->width() - 2 * kMargin - 6);
    // The widest of the three labels sets the column, so the fields line up in every language.
    const int labelWidth =
        qMax(LabelPageName->sizeHint().width(),
             qMax(LabelPageType->sizeHint().width(), LabelNextPage->sizeHint().width()));
    // Both buttons get the same width, at least 120.
    const int buttonWidth =
        qMax(120, qMax(cmdChangeName->sizeHint().width(), cmdChangeType->sizeHint().width()));
    const int fieldLeft = kMargin + labelWidth + kMargin;
    // Held between 100 and 360. With inner 700, labels of 90 and buttons of 120, the field starts
    // at 110; 460 would be free, so it is cut to 360 and the button stands at 480.
    const int field = qMax(100, qMin(360, inner - fieldLeft - buttonWidth - kMargin));
    LabelHeading->setGeometry(kMargin, 6, inner, 36);
    // Each row moves down by 24 + 8 = 32, which puts the four rows at 48, 80, 112 and 144.
    int y = 48;
    LabelPageName->setGeometry(kMargin, y, labelWidth, kRow);
    fName->setGeometry(fieldLeft, y, field, kRow);
    cmdChangeName->setGeometry(fieldLeft + field + kMargin, y, buttonWidth, kRow);
    y += kRow + 8;
    LabelPageType->setGeometry(kMargin, y, labelWidth, kRow);
    fType->setGeometry(fieldLeft, y, field, kRow);
    cmdChangeType->setGeometry(fieldLeft + field + kMargin, y, buttonWidth, kRow);
    y += kRow + 8;
    LabelNextPage->setGeometry(kMargin, y, labelWidth, kRow);
    fNextURL->setGeometry(fieldLeft, y, field, kRow);
    y += kRow + 8;
    fNextDisable->setGeometry(fieldLeft, y, inner - fieldLeft, kRow);

    LabelScore->setGeometry(kMargin, 6, inner, 36);
    // The height left after the heading, the button row, the margins and the tab bar. With tabs
    // 500 high the list gets 370.
    fScoreCategories->setGeometry(kMargin, 46, qMin(inner, 300),
                                  qMax(80, fTabs->height() - 46 - 3 * kMargin - kRow - 30));
    // Follows the list's real bottom edge, so the button stays below it even when the list is held
    // at its least height of 80.
    cmdNewCategory->setGeometry(kMargin, fScoreCategories->geometry().bottom() + kMargin,
                                qMax(140, cmdNewCategory->sizeHint().width()), kRow);

    LabelNotes->setGeometry(kMargin, 6, inner, 22);
    // Takes the rest of the tab, never less than 60: at 500 high, 500 - 32 - 30 - 30 = 408.
    fNOTES->setGeometry(kMargin, 32, inner, qMax(60, fTabs->height() - 32 - 3 * kMargin - 30));
}
