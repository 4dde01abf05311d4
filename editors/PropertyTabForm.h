// The protocol of the property tabs: what every page editor (a form shown in one of the
// tabs 3 to 9) and every media field on an editor answers, the base class of the editor
// forms, and what the two views of tabs 1 and 2 answer.
//
// Writing an editor:
//   - Derive from PropertyTabForm, passing the editor's name ("w_MultipleChoice"); the
//     name decides where the form is placed (a "w_" form sits inside the editing area
//     below the tab strip) and is the name it is registered and chosen under.
//   - Build the controls in the constructor and end it with LanguageModule::
//     TranslateForm(this); implement TranslateSelf for the captions.
//   - Handle(true) fills the controls from gCurrentPage; Handle(false) writes every field
//     back through PropertyManager::SetProperty, so that an unchanged editor leaves the
//     page unchanged. Handle(true) runs once per page (again only after ResetChoicesTab or
//     ResetResponseTab); leaving the tab runs Handle(false).
//   - Register a factory with PropertyManager::RegisterEditor at start-up (see
//     editors/PropertyManager.h). The form is one instance, made when first chosen and
//     released (later, with deleteLater) when the page changes, so a handler of the
//     editor may safely run on while the page it shows is left.
//   - An exception thrown by Handle(false) or PropertyFocus is caught by the frame: the
//     commit and the tab change go on.
#pragma once

#include "uitext/TranslateSelf.h"

#include <QString>
#include <QWidget>

// Answered by every tab editor and media field; each member does nothing by default.
class PropertyTabProtocol {
public:
    virtual ~PropertyTabProtocol() = default;

    // load: fill the controls from gCurrentPage; otherwise write them back into it.
    virtual void Handle(bool load);
    // Registers the editor's searchable fields as (control id, index) pairs with the find
    // walk; an editor with nothing searchable registers nothing.
    virtual void GetSearchControls();
    // The text box or rich text field registered under the pair, with the inner tab that
    // holds it brought to the front; null for any other pair.
    virtual QWidget* GetSearchControl(int controlId, int index);
    // Brings the inner tab, feedback slot or media tab named by the id to the front; an id
    // the editor does not know changes nothing.
    virtual void PropertyFocus(const QString& id);
    // The position of the feedback slot shown; 0 for an editor without slots.
    virtual int GetPropertyFocus() const;
    // Applies the table-of-contents editor.
    virtual void cmdUpdateTOC();
};

// The base of every page editor form: a borderless child of the editing area, hidden
// until its tab is shown.
class PropertyTabForm : public QWidget, public PropertyTabProtocol, public ITranslatable {
    Q_OBJECT

public:
    explicit PropertyTabForm(const QString& name, QWidget* parent = nullptr);

    void TranslateSelf() override {}
};

// The views of the student-view and report tabs.
class PageViewProtocol {
public:
    virtual ~PageViewProtocol() = default;
    // Shows the current page afresh.
    virtual void Stuff() = 0;
    // Puts the student view's answer back.
    virtual void ResetAnswer() {}
    // The navigation toolbar's Grade and Answer: grades the answer given, shows the right
    // answer. A view without them ignores the buttons.
    virtual void GradeAnswer() {}
    virtual void RevealAnswer() {}
};
