// The Choices tab of "Text Essay" pages: a sample initial text and a model answer.
#pragma once

#include "editors/ChoicesEditor.h"

class PrettyText;

class w_TextEntryEssay : public ChoicesEditor {
    Q_OBJECT

public:
    explicit w_TextEntryEssay(QWidget* parent = nullptr);

    void TranslateSelf() override;
    void GetSearchControls() override;
    QWidget* GetSearchControl(int controlId, int index) override;

    QLabel* LabelInitial = nullptr;
    PrettyText* fInitial = nullptr;
    QLabel* LabelCorrect = nullptr;
    PrettyText* fCorrect = nullptr;

protected:
    void Fill() override;
    void Store() override;
    void ChangeCount_Timer() override {}
    void LayoutRows() override;
};
