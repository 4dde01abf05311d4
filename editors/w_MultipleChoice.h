// The Choices tab of "Choose List" pages: 2 to 7 choices, each with its grade and a button
// to its response on the Response tab.
#pragma once

#include "editors/ChoicesEditor.h"

class GradePicker;
class PrettyText;
class QComboBox;
class QPushButton;

class w_MultipleChoice : public ChoicesEditor {
    Q_OBJECT

public:
    explicit w_MultipleChoice(QWidget* parent = nullptr);

    void TranslateSelf() override;
    void GetSearchControls() override;
    QWidget* GetSearchControl(int controlId, int index) override;

    // Rows 1 to the count, 2 to 7.
    void SetCount(int n);
    int Count() const { return int(fChoice.size()); }

    QLabel* LabelChoices = nullptr;
    QComboBox* fDetails = nullptr;
    // Row i at [i - 1].
    QVector<GradePicker*> fGrade;
    QVector<QPushButton*> fButton;
    QVector<PrettyText*> fChoice;

protected:
    void Fill() override;
    void Store() override;
    void ChangeCount_Timer() override;
    void LayoutRows() override;

private:
    int m_count = 2; // the count chosen, applied by the timer
};
