// The property tabs: which editor form each tab shows for the current page, showing a tab,
// the one change-tracked assignment through which every edit reaches gCurrentPage, and the
// commit of the page into the book.
//
// Editors are chosen by name from a table of page type and style (ChooseTabForms) and
// made through a registry of factories that the editor modules fill at start-up:
//
//     PropertyManager::RegisterEditor(QStringLiteral("w_MultipleChoice"),
//         [](QWidget* parent) { return new w_MultipleChoice(parent); });
//
// A name without a factory (an editor not built yet) gives the w_NotApplicable form, as
// does a type or style that no row names. The views of tabs 1 and 2 come from factories
// too (SetPreviewFactory, SetReportFactory); until they are set those tabs show nothing.
#pragma once

#include "book/TypeDefsModule.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <utility>

class PropertyTabForm;
class QWidget;

// The tabs, numbered as every caller numbers them.
namespace PropertyTab {
enum : int {
    Student = 1,
    Report = 2,
    Info = 3,
    Question = 4,
    Choices = 5,
    Response = 6,
    Hint = 7,
    Review = 8,
    Scripts = 9,
};
} // namespace PropertyTab

// The tab PropertyManager::ShowTab showed last; 0 before the first.
extern int gCurrentTab;
// The form in the page area (an editor, a view, or none).
extern QPointer<QWidget> gShownTabForm;
// The student view and the report view, taken from their factories when first shown and
// forgotten after every commit that changed the page and at every page change.
extern QPointer<QWidget> gPreviewForm;
extern QPointer<QWidget> gReportForm;
// For tabs 3 to 9: the editor chosen for the tab (registered) and the editor filled from
// this page (loaded; empty until the tab is first shown for the page).
extern QPointer<PropertyTabForm> gPageInfoForm, gPageInfoCurrent;
extern QPointer<PropertyTabForm> gPageQuestionForm, gPageQuestionCurrent;
extern QPointer<PropertyTabForm> gPageChoicesForm, gPageChoicesCurrent;
extern QPointer<PropertyTabForm> gPageResponseForm, gPageResponseCurrent;
extern QPointer<PropertyTabForm> gPageHintForm, gPageHintCurrent;
extern QPointer<PropertyTabForm> gPageReviewForm, gPageReviewCurrent;
extern QPointer<PropertyTabForm> gPageScriptsForm, gPageScriptsCurrent;

namespace PropertyManager {

// ---- change-tracked writes into gCurrentPage ----

// Assigns and raises gPageChanged.
template <typename T, typename V> void AssignChanged(T& target, V&& value) {
    target = std::forward<V>(value);
    gPageChanged = true;
}
// Assigns only when the value differs (texts compared exactly, letter case counting);
// an equal value leaves the target and gPageChanged untouched.
template <typename T, typename V> void SetProperty(T& target, V&& value) {
    T converted(std::forward<V>(value));
    if (target == converted) return;
    AssignChanged(target, std::move(converted));
}
// SetProperty with every CR LF of the value as one blank.
void SetPropertyOneLine(QString& target, const QString& value);

// ---- the page and the tabs ----

// Writes the shown editor back and, when the page changed, stores it into the book.
void CommitCurrentPage();
// Handle(false) on the shown form; errors are ignored.
void FlushEditor();
// Commits, then shows the tab (1 to 9). Does nothing without a page.
void ShowTab(int tab);
// The main window's caption names the page and the tab shown (after a rename in place).
void UpdateCaption();
// Shows the tab and hands the id to its editor's PropertyFocus. Does nothing while a
// multi-book run is going.
void FocusProperty(int tab, const QString& id);
// Chooses the Question, Choices, Response and Hint editors for gCurrentPage's type and
// style, and the fixed Info, Review and Scripts editors; then enables the strip's tabs.
void ChooseTabForms();
void SetTabForms(PropertyTabForm* question, PropertyTabForm* choices, PropertyTabForm* response,
                 PropertyTabForm* hint);
// Makes the registered editor the loaded one, filling it once per page, and shows it.
void ActivateTab(const QString& caption, QPointer<PropertyTabForm>& loaded,
                 QPointer<PropertyTabForm>& registered);
// The Choices or Response editor is filled again when next shown (count changes).
void ResetChoicesTab();
void ResetResponseTab();
// Hides and releases every editor and empties every slot. A form in several slots is
// released once; the release waits until the running event is done.
void UnloadEditors();
void Shutdown();
// Forgets the two views, so that they show the page afresh when next shown.
void ForgetViews();
// Hides the views and the window shown in place of a tab, and forgets them: without a
// book nothing of it stays in the editing area.
void HideViews();
// Shows a window of the editing area (the HTML viewer) in place of the tab's form, as the
// shown form, until a tab is shown again.
void ShowViewWindow(QWidget* window);
// The student view in display mode 3 ("HTML (beta)"), else null.
QWidget* PreviewForm();
int CurrentTab();

// ---- the editors ----

// Whether two page types or styles are the same name (letter case aside). Types and
// styles are compared through this everywhere.
bool SameName(const QString& a, const QString& b);

// The name of the editor the table gives a tab (4 to 7) for a type and style:
// "w_NotApplicable" when no row names them.
QString EditorNameFor(int tab, const QString& type, const QString& style);
// The name of the editor chosen for a tab (3 to 9) of the current page, "" before the
// choice. It is the name the table gave even while that editor's module is not there yet
// (its slot then holds the w_NotApplicable form), so the strip's tabs follow the page type.
QString RegisteredEditorName(int tab);

using EditorFactory = std::function<PropertyTabForm*(QWidget* parent)>;
// Registers (or replaces) the factory of an editor. An editor shown from an earlier
// factory stays until the page changes.
void RegisterEditor(const QString& name, EditorFactory factory);
void UnregisterEditor(const QString& name);
// The one instance of the editor, made on first use in the editing area: the
// w_NotApplicable form for a name without a factory.
PropertyTabForm* EditorForm(const QString& name);

// The views of tabs 1 and 2: each factory answers the view's one instance (a widget that
// also answers PageViewProtocol), or null when there is none.
using ViewFactory = std::function<QWidget*()>;
void SetPreviewFactory(ViewFactory factory);
void SetReportFactory(ViewFactory factory);

// Calls into modules built later. Until installed each does nothing.
struct PropertyManagerHooks {
    // UC_Navigator: the find controls are offered on tabs 3 to 9 only.
    std::function<void(bool enabled)> EnableFind;
    // A_Utils.SetGradeAttempts: the student view's grading starts again.
    std::function<void(int attempts)> SetGradeAttempts;
};
// Replaces every hook at once.
void SetHooks(PropertyManagerHooks hooks);
const PropertyManagerHooks& Hooks();

// Installs the property tabs into the shell (strip, commit, tabs, unloading, views), the
// book operations and page commands (commit, unload, next page), the book model (status
// text, busy pointer, map countdown) and the editing focus's hooks. Called once at start.
void InstallHooks();

} // namespace PropertyManager
