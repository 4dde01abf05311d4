// The Question tab of "Topics" pages: the button that opens the table-of-contents editor,
// through which the book's outline (and with it every Topics page) is edited.
#pragma once

#include "editors/PropertyTabForm.h"

#include <functional>

class QLabel;
class QPushButton;

// The table-of-contents editor's routines, installed by its module. Until then each does
// nothing (the search answers null).
struct OutlineEditorHooks {
    // Shows the editor modally.
    std::function<void()> ShowOutlineEditor;
    // The editor's OK: writes the outline.
    std::function<void()> UpdateOutline;
    // The editor's searchable fields and the field of a pair (the editor loaded first).
    std::function<void()> GetSearchControls;
    std::function<QWidget*(int controlId, int index)> GetSearchControl;
};

class w_TopicsEditorPoplinkForm : public PropertyTabForm {
    Q_OBJECT

public:
    explicit w_TopicsEditorPoplinkForm(QWidget* parent = nullptr);

    // The page's fields are edited in the table-of-contents editor: nothing to fill.
    void Handle(bool) override {}
    void GetSearchControls() override;
    QWidget* GetSearchControl(int controlId, int index) override;
    void cmdUpdateTOC() override;
    void TranslateSelf() override;

    // Replaces the editor's hooks.
    static void SetOutlineEditorHooks(OutlineEditorHooks hooks);
    static const OutlineEditorHooks& Hooks();

    QLabel* LabelHeading = nullptr;
    QPushButton* cmdEditOutline = nullptr;

public slots:
    void cmdEditOutline_Click();

protected:
    void resizeEvent(QResizeEvent* event) override;
};
