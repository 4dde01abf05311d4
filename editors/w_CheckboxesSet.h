// The Choices tab of "Check Boxes Set" pages: 1 to 7 items, each to be checked or left
// unchecked, each with its own responses to both.
#pragma once

#include "editors/ChoicesEditor.h"

class CheckBoxer;
class PrettyText;

class w_CheckboxesSet : public ChoicesEditor {
    Q_OBJECT

public:
    explicit w_CheckboxesSet(QWidget* parent = nullptr);

    void TranslateSelf() override;
    void GetSearchControls() override;
    QWidget* GetSearchControl(int controlId, int index) override;

    // Items 1 to 7.
    void SetCount(int n);
    int Count() const { return int(fQuestionText.size()); }

    QLabel* LabelItems = nullptr;
    QComboBox* fQuestions = nullptr;
    // Item i at [i - 1].
    QVector<CheckBoxer*> fCheck;
    QVector<PrettyText*> fQuestionText;

protected:
    void Fill() override;
    void Store() override;
    void ChangeCount_Timer() override;
    void LayoutRows() override;

private:
    int m_chosen = 1; // the count chosen, applied by the timer
};
