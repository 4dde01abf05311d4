// The Choices tab of "Choose MultiButtons" pages: 2 or 3 buttons asked of each of 1 to 7
// subquestions, with a grade for each button of each subquestion.
#pragma once

#include "editors/ChoicesEditor.h"

class GradePicker;
class PrettyText;
class QGroupBox;
class QLineEdit;
class QPushButton;

class w_MultipleChoiceSet : public ChoicesEditor {
    Q_OBJECT

public:
    explicit w_MultipleChoiceSet(QWidget* parent = nullptr);

    void TranslateSelf() override;
    void GetSearchControls() override;
    QWidget* GetSearchControl(int controlId, int index) override;

    // Buttons 2 or 3; subquestions 0 to 7.
    void SetCounts(int buttons, int subquestions);
    int Buttons() const { return m_buttons; }
    int Subquestions() const { return m_subquestions; }
    // The number of the button and grade picker of button b and subquestion i in their
    // arrays.
    static int ControlNumber(int button, int subquestion) { return 10 * button + subquestion - 10; }

    QGroupBox* FrameButtons = nullptr;
    QComboBox* fCaptions = nullptr;
    QLabel* LabelSubquestions = nullptr;
    QComboBox* fSubquestions = nullptr;
    // Caption boxes 1 to 3 at [0] to [2]; subquestion texts 1 to 7 at [0] to [6].
    QVector<QLineEdit*> fCaptionText;
    QVector<PrettyText*> fSubquestionText;
    // By control number (1 to 27); null where no control is loaded.
    QVector<QPushButton*> fSubquestionButton;
    QVector<GradePicker*> fSubquestionGrade;

protected:
    void Fill() override;
    void Store() override;
    void ChangeCount_Timer() override;
    void LayoutRows() override;

private:
    void copyCaptions();

    int m_buttons = 2;
    int m_subquestions = 0;
    int m_chosenButtons = 2; // the counts chosen, applied by the timer
    int m_chosenSubquestions = 0;
};
