// The Response tab of graded pages: one sub-tab (feedback slot) for each answer the student
// can give, each with its response text, grade, branch page and script note.
#pragma once

#include "book/FeedbackSlots.h"
#include "editors/PropertyTabForm.h"

#include <QVector>

class GradePicker;
class NextPagePicker;
class PrettyText;
class QComboBox;
class QLabel;
class QTabBar;
class QToolButton;
class UC_HelpContextButton;

class w_FeedbackChoice : public PropertyTabForm {
    Q_OBJECT

public:
    explicit w_FeedbackChoice(QWidget* parent = nullptr);

    void TranslateSelf() override;
    void Handle(bool load) override;
    void GetSearchControls() override;
    QWidget* GetSearchControl(int controlId, int index) override;
    // Shows the first slot of the id (compared exactly); an unknown id changes nothing.
    void PropertyFocus(const QString& id) override;
    int GetPropertyFocus() const override { return m_shown; }

    // Saves the slot shown and shows slot i (from 1); 0 or less only saves.
    void SelectFeedbackTab(int i);

    int SlotCount() const { return int(m_slots.size()); }
    // Slot i (from 1) as last saved.
    const FeedbackSlots::Slot& SlotAt(int i) const { return m_slots.at(i - 1); }
    // The branch option of the slot shown: 0 show and return, 1 show and branch, 2 branch.
    int BranchOption() const { return m_option; }

    QTabBar* TabChoices = nullptr;
    QLabel* fPrompt = nullptr;
    GradePicker* fGrade = nullptr;
    QComboBox* fBranchOptions = nullptr;
    NextPagePicker* fBranch = nullptr;
    PrettyText* fText = nullptr;
    QToolButton* cmdScriptEdit = nullptr;
    UC_HelpContextButton* helpbtn = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void saveShown();
    void writeBack();
    void storeSlot(const FeedbackSlots::Slot& slot);
    // Whether the shown slot has the branch option list and branch field.
    bool branchControlsShown() const;
    void showControls();
    void layoutControls();
    void showScriptState();
    void branchOption_Click(int option);
    void gradeOrBranch_Change();
    void cmdScriptEdit_Click();

    QVector<FeedbackSlots::Slot> m_slots;
    int m_shown = 0;      // the slot shown, from 1; 0 = none
    int m_option = 0;     // the shown slot's branch option
    bool m_guard = false; // the form itself is selecting a sub-tab
};

namespace FeedbackEditors {
// Registers the Response and Hint editors.
void RegisterEditors();
} // namespace FeedbackEditors
