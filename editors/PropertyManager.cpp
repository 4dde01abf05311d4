// The property tabs: the editor table and registry, showing tabs, the commit of the page
// and the hooks through which the shell and the book model reach them.
#include "editors/PropertyManager.h"

#include "book/BookManagerLinks.h"
#include "book/BookManagerOps.h"
#include "book/BookManagerOutline.h"
#include "editors/PropertyManagerForm.h"
#include "editors/PropertyTabForm.h"
#include "editors/TopicsEditorPopupForm.h"
#include "editors/w_NotApplicable.h"
#include "foundation/PrefsModule.h"
#include "foundation/ProgressModule.h"
#include "richtext/HTMLEditModule.h"
#include "shell/A_GlobalVars.h"
#include "shell/A_Utils.h"
#include "shell/MainModule.h"
#include "shell/ORVAAuthorForm.h"
#include "shell/ShellHooks.h"
#include "uitext/LanguageOA.h"

#include <QHash>
#include <exception>

// Decides which editor form or view fills the page area for each tab and carries edits back into
// the book. ShowTab is the main path: it commits the page through the form still shown, picks the
// new form, shows it and then hides the old one. Editors come from the type and style table by
// name, are made through the registry, and sit in two slots per tab, one for the editor chosen and
// one for the editor already filled from this page. gShownTabForm is the shared state that ties
// this together, since FlushEditor writes back only the form it points at. UnloadEditors empties
// the slots and names, so the next ShowTab chooses afresh.
int gCurrentTab = 0;
QPointer<QWidget> gShownTabForm;
QPointer<QWidget> gPreviewForm;
QPointer<QWidget> gReportForm;
QPointer<PropertyTabForm> gPageInfoForm, gPageInfoCurrent;
QPointer<PropertyTabForm> gPageQuestionForm, gPageQuestionCurrent;
QPointer<PropertyTabForm> gPageChoicesForm, gPageChoicesCurrent;
QPointer<PropertyTabForm> gPageResponseForm, gPageResponseCurrent;
QPointer<PropertyTabForm> gPageHintForm, gPageHintCurrent;
QPointer<PropertyTabForm> gPageReviewForm, gPageReviewCurrent;
QPointer<PropertyTabForm> gPageScriptsForm, gPageScriptsCurrent;

namespace PropertyManager {

namespace {

const QLatin1String kNotApplicable("w_NotApplicable");

// The editors of the Question, Choices, Response and Hint tabs by page type and style, in
// the order the types are tried; a row without a style takes every style of its type.
struct EditorRow {
    const char* type;
    const char* style;
    const char* question;
    const char* choices;
    const char* response;
    const char* hint;
};

constexpr const char* NA = "w_NotApplicable";
constexpr const char* Question = "w_QuestionTabQuestion";
constexpr const char* Feedback = "w_FeedbackChoice";
constexpr const char* Hints = "w_Hints";

// EditorForm keeps one instance per name, so rows that name the same editor share one form: "Check
// Boxes" and "Radio Buttons" both use w_CheckBoxes. A type listed only with styles has no fallback
// row: "GAME" with a style other than these two matches nothing, and all four tabs get
// w_NotApplicable.
const EditorRow kEditorRows[] = {
    {"Book Page", nullptr, "w_QuestionTabBookPage", NA, NA, NA},
    {"RealPlayer", nullptr, "w_RealPlayerPublic", Question, NA, NA},
    {"Pop-up page", nullptr, "w_QuestionTabPopup", NA, NA, NA},
    {"Topics", nullptr, "w_TopicsEditorPoplinkForm", NA, NA, NA},
    {"Multiple Choice", "Choose Buttons", Question, "w_MultipleChoiceButtons", Feedback, NA},
    {"Multiple Choice", "Choose List", Question, "w_MultipleChoice", Feedback, NA},
    {"Multiple Choice", "Choose MultiButtons", Question, "w_MultipleChoiceSet", Feedback, NA},
    {"Multiple Choice", "Check Boxes", Question, "w_CheckBoxes", Feedback, Hints},
    {"Multiple Choice", "Radio Buttons", Question, "w_CheckBoxes", Feedback, Hints},
    {"Multiple Choice", "Check Boxes Set", Question, "w_CheckboxesSet", Feedback, NA},
    {"Prioritize", "PDrag", Question, "w_PrioritizeCategory", Feedback, Hints},
    {"Prioritize", "POrder", Question, "w_PrioritizeCategory", Feedback, Hints},
    {"Prioritize", "PMatch", Question, "w_Matches", Feedback, Hints},
    {"Slider", nullptr, Question, "w_Sliders", Feedback, NA},
    {"Text Entry", "Text Short Answer", Question, "w_TextEntryMatches", Feedback, Hints},
    {"Text Entry", "Text Select", Question, "w_TextEntrySelect", Feedback, Hints},
    {"Text Entry", "Text Essay", Question, "w_TextEntryEssay", Feedback, NA},
    {"GAME", "HANGMAN", NA, "w_HangMan", NA, NA},
    {"GAME", "FLASHCARD", Question, "w_FlashCard", NA, NA},
};

const EditorRow* rowFor(const QString& type, const QString& style) {
    for (const EditorRow& row : kEditorRows) {
        // A row of the right type but another style does not end the search: "Text Entry" with
        // "Text Essay" passes two "Text Entry" rows before it matches the third.
        if (!SameName(type, QLatin1String(row.type))) continue;
        if (!row.style || SameName(style, QLatin1String(row.style))) return &row;
    }
    return nullptr;
}

// instances is keyed by the name of the form really made, which is w_NotApplicable for a name
// without a factory. Its pointers turn null by themselves when a form is deleted, for example
// together with its parent widget.
struct Registry {
    QHash<QString, EditorFactory> factories;
    QHash<QString, QPointer<PropertyTabForm>> instances;
    ViewFactory preview;
    ViewFactory report;
    PropertyManagerHooks hooks;
};

Registry& registry() {
    // Built on the first call, so an editor module can register its factory before main() without
    // depending on the order of static initialisation.
    static Registry r;
    return r;
}

// A window shown in place of the tab's form (the HTML viewer) until a tab is shown again.
QPointer<QWidget>& viewWindow() {
    static QPointer<QWidget> window;
    return window;
}

// The names the registered slots were chosen under, by tab.
std::array<QString, PropertyTab::Scripts + 1>& chosenNames() {
    // Sized so that a tab number is the index; entries 0 to 2 stay empty, because only tabs 3 to 9
    // have slots.
    static std::array<QString, PropertyTab::Scripts + 1> names;
    return names;
}

QWidget* editingArea() {
    // Without a main window the answer is null, and an editor made then gets no parent.
    ORVAAuthorForm* main = ORVAAuthorForm::Loaded();
    return main ? main->EditArea() : nullptr;
}

// Tabs 3 to 9 with their caption and their two slots.
struct TabSlots {
    // The slots are references to the globals, so assigning through a TabSlots changes the global
    // itself, even though tabSlots() returns a fresh array on each call.
    int tab;
    QPointer<PropertyTabForm>& registered;
    QPointer<PropertyTabForm>& loaded;
};

std::array<TabSlots, 7> tabSlots() {
    return {{
        {PropertyTab::Info, gPageInfoForm, gPageInfoCurrent},
        {PropertyTab::Question, gPageQuestionForm, gPageQuestionCurrent},
        {PropertyTab::Choices, gPageChoicesForm, gPageChoicesCurrent},
        {PropertyTab::Response, gPageResponseForm, gPageResponseCurrent},
        {PropertyTab::Hint, gPageHintForm, gPageHintCurrent},
        {PropertyTab::Review, gPageReviewForm, gPageReviewCurrent},
        {PropertyTab::Scripts, gPageScriptsForm, gPageScriptsCurrent},
    }};
}

QString tabCaption(int tab) {
    static const std::pair<int, TextKey> captions[] = {
        {PropertyTab::Info, TextKey::TabInfo},       {PropertyTab::Question, TextKey::TabQuestion},
        {PropertyTab::Choices, TextKey::TabChoices}, {PropertyTab::Response, TextKey::TabResponse},
        {PropertyTab::Hint, TextKey::TabHint},       {PropertyTab::Review, TextKey::TabReview},
        {PropertyTab::Report, TextKey::TabReport},
    };
    // Only Scripts has a fixed, untranslated caption; the student tab and unknown numbers give an
    // empty text.
    for (const auto& [number, key] : captions)
        if (number == tab) return LanguageOA::Text(key);
    return tab == PropertyTab::Scripts ? QStringLiteral("Scripts") : QString();
}

PropertyTabProtocol* protocolOf(QWidget* form) {
    // Null for a null form and also for a widget that does not answer the protocol, so callers
    // test the result instead of asking which kind of form is shown.
    return dynamic_cast<PropertyTabProtocol*>(form);
}

PageViewProtocol* viewOf(QWidget* form) {
    return dynamic_cast<PageViewProtocol*>(form);
}

// A view taken from its factory for the first show after a change: it shows the page.
void takeView(QPointer<QWidget>& view, const ViewFactory& factory) {
    // A view still held already shows the page, so Stuff() runs only for the first show after
    // ForgetViews has emptied the pointer.
    if (view || !factory) return;
    view = factory();
    if (!view) return;
    A_Utils::LayoutChildForm(view);
    if (PageViewProtocol* page = viewOf(view)) page->Stuff();
}

void release(PropertyTabForm* form) {
    // The form leaves the registry before it is deleted: deletion waits for the event loop, and an
    // EditorForm call in between must make a new form instead of handing out the dying one. The
    // search goes by pointer, since the form's object name need not be its key.
    if (!form) return;
    Registry& r = registry();
    for (auto it = r.instances.begin(); it != r.instances.end();) {
        if (it.value() == form)
            it = r.instances.erase(it);
        else
            ++it;
    }
    form->hide();
    // An editor's own handler may have led here: it is released once that handler is done.
    form->deleteLater();
}

} // namespace

// ------------------------------------------------------------------------- assignment

void SetPropertyOneLine(QString& target, const QString& value) {
    QString line = value;
    // Only the pair is replaced, so a lone CR or LF stays. "a\r\nb" becomes "a b" before the
    // comparison, so a target that already holds "a b" does not raise gPageChanged.
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    SetProperty(target, line);
}

// --------------------------------------------------------------------------- commit

void FlushEditor() {
    // The shown form may be a view or nothing at all; without the tab protocol there is nothing to
    // write back.
    PropertyTabProtocol* form = protocolOf(gShownTabForm);
    if (!form) return;
    try {
        form->Handle(false);
    } catch (...) {
        // An editor that fails while writing back keeps what it wrote before.
    }
}

void CommitCurrentPage() {
    // Index 0 means no current page, so there is nowhere to store anything.
    if (gCurrentPageIndex == 0) return;
    // Must come before the test of gPageChanged: writing the editor back is what may raise the
    // flag for edits still sitting in its fields.
    FlushEditor();
    if (!gPageChanged) return;
    A_Utils::StoreCurrentPage();
    ForgetViews();
    // Lowered only after the store has returned, so an exception from it leaves the page marked as
    // changed.
    gPageChanged = false;
}

void ForgetViews() {
    // Only the pointers are dropped; the widgets are neither hidden nor deleted. A view on screen
    // stays there through gShownTabForm until ShowTab replaces it.
    gPreviewForm = nullptr;
    gReportForm = nullptr;
}

// ----------------------------------------------------------------------------- tabs

QWidget* PreviewForm() {
    // Every display mode shows the page in the previewer: the "Original" one with the
    // program's own toolbar moving through the book instead of the player's buttons.
    if (!registry().preview) return nullptr;
    return registry().preview();
}

int CurrentTab() {
    return gCurrentTab;
}

void noteChosenNames();

void ShowTab(int tab) {
    if (gCurrentPage.Type.isEmpty()) return;
    if (tab < PropertyTab::Student || tab > PropertyTab::Scripts) return;
    HTMLEditModule::NoEditorFocused();
    if (registry().hooks.EnableFind) registry().hooks.EnableFind(tab > PropertyTab::Report);
    // Has to run while gShownTabForm is still the old form, because the flush goes through it. If
    // the page changed, it also empties the view pointers, so the student view or the report below
    // is filled again.
    CommitCurrentPage();
    // Held as a QPointer because the old form may be deleted while the new one is chosen and
    // filled; the pointer is then null and the hide below is skipped.
    const QPointer<QWidget> previous = gShownTabForm;
    gCanGrade = false;
    if (tab == PropertyTab::Student) {
        gCanGrade = true;
        if (registry().hooks.SetGradeAttempts) registry().hooks.SetGradeAttempts(0);
        gCanReveal = false;
        gAnswerRevealed = false;
        // In display mode 0 there is no view: the tab shows nothing.
        if (!gPreviewForm) takeView(gPreviewForm, [] { return PreviewForm(); });
        // Runs at every show of the student tab, also when the view was kept and not filled again.
        if (PageViewProtocol* view = viewOf(gPreviewForm)) view->ResetAnswer();
        gShownTabForm = gPreviewForm;
        A_Utils::UpdateMainCaption(gCurrentPage.Name, QString());
    } else if (tab == PropertyTab::Report) {
        takeView(gReportForm, registry().report);
        gShownTabForm = gReportForm;
        A_Utils::UpdateMainCaption(gCurrentPage.Name, tabCaption(tab));
    } else {
        // ActivateTab takes the loaded slot first, the reverse of the order in TabSlots. Both have
        // the same type, so the compiler would not notice a swap.
        for (TabSlots& slot : tabSlots())
            if (slot.tab == tab) ActivateTab(tabCaption(tab), slot.loaded, slot.registered);
    }
    A_Utils::UpdateNavButtons();
    gCurrentTab = tab;
    // In student mode the last authoring tab keeps its earlier value.
    if (!StudentMode) gLastAuthoringTab = tab;
    // The editors are made only when an editing tab shows; after a page change shown on the
    // student view or the report the strip still follows the new page's tabs.
    if (chosenNames()[size_t(PropertyTab::Question)].isEmpty()) noteChosenNames();
    // The new form is raised and shown before the old one is hidden, so the area is not left empty
    // in between. When both are the same widget, as with a view whose factory gives its one
    // instance again, the hide is skipped.
    if (QWidget* shown = gShownTabForm) {
        A_Utils::LayoutChildForm(shown);
        shown->raise();
        shown->show();
    }
    if (PropertyManagerForm* strip = PropertyManagerForm::Loaded()) strip->AdjustToolBar();
    // The form shown before keeps what the author did until the page changes.
    if (previous && previous != gShownTabForm) previous->hide();
    if (QWidget* view = viewWindow(); view && view != gShownTabForm) view->hide();
    viewWindow() = nullptr;
}

void UpdateCaption() {
    A_Utils::UpdateMainCaption(gCurrentPage.Name, tabCaption(gCurrentTab));
}

void HideViews() {
    // gShownTabForm may be an editor, which is hidden too, but its slots are kept: it can be shown
    // again without being filled anew. The pointers are cleared only after the loop has used them.
    for (QWidget* view :
         {gShownTabForm.data(), gPreviewForm.data(), gReportForm.data(), viewWindow().data()})
        if (view) view->hide();
    gShownTabForm = nullptr;
    viewWindow() = nullptr;
    ForgetViews();
}

void ShowViewWindow(QWidget* window) {
    if (!window) return;
    // Nothing is written back here. Once gShownTabForm is the window, FlushEditor no longer
    // reaches the editor shown before, so pending edits must be committed before the call.
    // gCurrentTab keeps its value.
    const QPointer<QWidget> previous = gShownTabForm;
    gShownTabForm = window;
    viewWindow() = window;
    A_Utils::LayoutChildForm(window);
    window->raise();
    window->show();
    if (previous && previous != window) previous->hide();
}

void ActivateTab(const QString& caption, QPointer<PropertyTabForm>& loaded,
                 QPointer<PropertyTabForm>& registered) {
    // ChooseTabForms sets the registered slots of all seven tabs, including the global this
    // reference stands for, so the next line sees the new form.
    if (!registered) ChooseTabForms();
    // Handle(true) fills the editor from the page, the counterpart of Handle(false) in
    // FlushEditor. On the first show of a tab the loaded slot is empty and the form is filled; on
    // the second it is set, so the form appears as the author left it.
    if (!loaded && registered) {
        loaded = registered;
        A_Utils::LayoutChildForm(loaded);
        loaded->Handle(true);
    }
    gShownTabForm = loaded.data();
    A_Utils::UpdateMainCaption(gCurrentPage.Name, caption);
}

void FocusProperty(int tab, const QString& id) {
    if (gBatchRunning) return;
    ShowTab(tab);
    // Looked up only after ShowTab, which changes the shown form.
    PropertyTabProtocol* form = protocolOf(gShownTabForm);
    if (!form) return;
    try {
        form->PropertyFocus(id);
    } catch (...) {
        // An editor that does not know the id stays as it is.
    }
}

// ---------------------------------------------------------------------------- editors

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString EditorNameFor(int tab, const QString& type, const QString& style) {
    // Looks up a name and makes no form, so it can be asked for any type and style. Tab 5 with
    // "Multiple Choice" and "Radio Buttons" gives w_CheckBoxes; tab 7 with "Slider" gives
    // w_NotApplicable.
    const EditorRow* row = rowFor(type, style);
    if (!row) return kNotApplicable;
    switch (tab) {
    case PropertyTab::Question:
        return QLatin1String(row->question);
    case PropertyTab::Choices:
        return QLatin1String(row->choices);
    case PropertyTab::Response:
        return QLatin1String(row->response);
    case PropertyTab::Hint:
        return QLatin1String(row->hint);
    default:
        return kNotApplicable;
    }
}

// Notes which editors the current page's tabs take and lets the strip enable its tabs.
void noteChosenNames() {
    const QString& type = gCurrentPage.Type;
    const QString& style = gCurrentPage.Style;
    for (int tab :
         {PropertyTab::Question, PropertyTab::Choices, PropertyTab::Response, PropertyTab::Hint})
        chosenNames()[size_t(tab)] = EditorNameFor(tab, type, style);
    if (PropertyManagerForm* strip = PropertyManagerForm::Loaded()) strip->AdjustTabs();
}

void ChooseTabForms() {
    const QString& type = gCurrentPage.Type;
    const QString& style = gCurrentPage.Style;
    SetTabForms(EditorForm(EditorNameFor(PropertyTab::Question, type, style)),
                EditorForm(EditorNameFor(PropertyTab::Choices, type, style)),
                EditorForm(EditorNameFor(PropertyTab::Response, type, style)),
                EditorForm(EditorNameFor(PropertyTab::Hint, type, style)));
    // Must follow SetTabForms, which notes the object names of the forms really in the slots. If
    // w_Sliders has no factory, the slot holds the substitute form, and this call puts the table's
    // name "w_Sliders" back.
    noteChosenNames();
}

QString RegisteredEditorName(int tab) {
    return tab >= 0 && tab <= PropertyTab::Scripts ? chosenNames()[size_t(tab)] : QString();
}

void SetTabForms(PropertyTabForm* question, PropertyTabForm* choices, PropertyTabForm* response,
                 PropertyTabForm* hint) {
    // Only the registered slots change. A loaded slot that is still set keeps its form, and
    // ActivateTab goes on showing that one until the slot is emptied.
    gPageQuestionForm = question;
    gPageChoicesForm = choices;
    gPageResponseForm = response;
    gPageHintForm = hint;
    gPageInfoForm = EditorForm(QStringLiteral("w_Common"));
    gPageReviewForm = EditorForm(QStringLiteral("w_Review"));
    gPageScriptsForm = EditorForm(QStringLiteral("w_Script"));
    for (TabSlots& slot : tabSlots())
        chosenNames()[size_t(slot.tab)] =
            slot.registered ? slot.registered->objectName() : QString();
}

void ResetChoicesTab() {
    // The registered slot keeps the form, so the next ActivateTab calls Handle(true) on the same
    // instance. gShownTabForm is left alone, so the commit in ShowTab still writes the fields back
    // before they are refilled.
    gPageChoicesCurrent = nullptr;
}

void ResetResponseTab() {
    gPageResponseCurrent = nullptr;
}

void UnloadEditors() {
    // Edits are not written back here, so a caller that wants them kept commits first. An editor
    // is hidden by release() in every mode, but a view is not in the slots and is hidden only
    // here, in display mode 0.
    if (DisplayMode == 0 && gShownTabForm) gShownTabForm->hide();
    gShownTabForm = nullptr;
    QList<PropertyTabForm*> forms;
    auto take = [&](QPointer<PropertyTabForm>& slot) {
        // A form is often in several slots: loaded and registered normally match, and
        // w_NotApplicable can serve several tabs. All slots are emptied and the forms collected
        // once before the first release.
        if (slot && !forms.contains(slot.data())) forms.append(slot.data());
        slot = nullptr;
    };
    for (TabSlots& slot : tabSlots())
        take(slot.loaded);
    for (TabSlots& slot : tabSlots())
        take(slot.registered);
    for (PropertyTabForm* form : forms)
        release(form);
    // The empty Question name is what makes ShowTab note the names again for the next page.
    chosenNames().fill(QString());
}

void Shutdown() {
    UnloadEditors();
}

void RegisterEditor(const QString& name, EditorFactory factory) {
    registry().factories.insert(name, std::move(factory));
}

void UnregisterEditor(const QString& name) {
    // An instance already made stays in its slots, but from now on EditorForm answers
    // w_NotApplicable for this name, since it looks for the factory first.
    registry().factories.remove(name);
}

PropertyTabForm* EditorForm(const QString& name) {
    Registry& r = registry();
    QString made = name;
    EditorFactory factory = r.factories.value(name);
    if (!factory) {
        made = kNotApplicable;
        factory = [](QWidget* parent) { return new w_NotApplicable(parent); };
    }
    // Keyed by the name really made, so all names without a factory share one w_NotApplicable
    // form.
    QPointer<PropertyTabForm>& instance = r.instances[made];
    if (instance) return instance;
    PropertyTabForm* form = factory(editingArea());
    // The entry stays null, so the next request calls the factory again.
    if (!form) return nullptr;
    // A name the editor gave itself is kept; otherwise it gets its registry name, which
    // SetTabForms reads back.
    if (form->objectName().isEmpty()) form->setObjectName(made);
    form->hide();
    instance = form;
    return form;
}

void SetPreviewFactory(ViewFactory factory) {
    registry().preview = std::move(factory);
}

void SetReportFactory(ViewFactory factory) {
    registry().report = std::move(factory);
}

void SetHooks(PropertyManagerHooks hooks) {
    registry().hooks = std::move(hooks);
}

const PropertyManagerHooks& Hooks() {
    return registry().hooks;
}

// ------------------------------------------------------------------------------ hooks

void InstallHooks() {
    // Only this hook uses Instance(); the strip hooks below go through Loaded() and do nothing, or
    // answer height 0, while there is no strip.
    ShellHooks::LoadPropertyManagerForm = [] { PropertyManagerForm::Instance(); };
    ShellHooks::PropertyStripHeight = [] {
        PropertyManagerForm* strip = PropertyManagerForm::Loaded();
        return strip ? strip->VHEIGHT() : 0;
    };
    ShellHooks::CommitCurrentPage = CommitCurrentPage;
    ShellHooks::PropertyManagerShutdown = Shutdown;
    ShellHooks::ShowTab = ShowTab;
    ShellHooks::UnloadEditors = UnloadEditors;
    ShellHooks::ForgetPreviewWindows = ForgetViews;
    ShellHooks::ShowViewWindow = ShowViewWindow;
    ShellHooks::ShowPropertyManagerForm = [](bool visible) {
        if (PropertyManagerForm* strip = PropertyManagerForm::Loaded())
            strip->ShowWithBook(visible);
        if (!visible) HideViews();
    };
    ShellHooks::ShowPropertyStrip = [](bool visible) {
        if (PropertyManagerForm* strip = PropertyManagerForm::Loaded()) strip->ShowStrip(visible);
    };

    // Starts from the hooks in force and changes only some of them, because the whole set is
    // handed back and the others must survive. The page command and navigator hooks below follow
    // the same pattern.
    BookManager::BookOpsHooks bookHooks = BookManager::CurrentBookOpsHooks();
    bookHooks.CommitCurrentPage = CommitCurrentPage;
    bookHooks.UnloadEditors = [] {
        UnloadEditors();
        TopicsEditorPopupForm::UnloadForClosedBook();
    };
    BookManager::SetBookOpsHooks(bookHooks);

    A_Utils::PageCommandHooks pageHooks = A_Utils::CurrentPageCommandHooks();
    pageHooks.CommitCurrentPage = CommitCurrentPage;
    // Goes through SetProperty, so setting the same next page again does not mark the page as
    // changed.
    pageHooks.SetCurrentNextPage = [](const QString& nextPage) {
        SetProperty(gCurrentPage.NextPage, nextPage);
    };
    A_Utils::SetPageCommandHooks(pageHooks);

    BookManager::NavigatorHooks navigatorHooks = BookManager::CurrentNavigatorHooks();
    navigatorHooks.SetStatusText = A_Utils::SetStatusText;
    navigatorHooks.SetUpdateMapperCountdown = [](int milliseconds) {
        gTimerUpdateMapper = milliseconds;
    };
    BookManager::SetNavigatorHooks(navigatorHooks);
    BookManager::SetBusyHooks({A_Utils::BeginBusy, A_Utils::EndBusy});

    HTMLEditModule::InstallHooks();
}

} // namespace PropertyManager
