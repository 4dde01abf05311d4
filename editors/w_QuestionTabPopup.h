// The Question tab of pop-up pages: text and picture as on question pages, and the grade
// the pop-up shows, which the page keeps as its style.
#pragma once

#include "editors/w_QuestionTabQuestion.h"

class GradePicker;
class QLabel;

class w_QuestionTabPopup : public w_QuestionTabQuestion {
    Q_OBJECT

public:
    explicit w_QuestionTabPopup(QWidget* parent = nullptr);

    void Handle(bool load) override;
    void TranslateSelf() override;

    QLabel* LabelPrompt = nullptr;
    QLabel* LabelStyle = nullptr;
    GradePicker* fGrade = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
};
