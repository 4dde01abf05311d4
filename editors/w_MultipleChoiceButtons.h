// The Choices tab of "Choose Buttons" pages: the captions of the 2 or 3 answer buttons.
#pragma once

#include "editors/ChoicesEditor.h"

class QGroupBox;
class QLineEdit;

class w_MultipleChoiceButtons : public ChoicesEditor {
    Q_OBJECT

public:
    explicit w_MultipleChoiceButtons(QWidget* parent = nullptr);

    void TranslateSelf() override;
    void GetSearchControls() override;
    QWidget* GetSearchControl(int controlId, int index) override;

    QGroupBox* FrameButtons = nullptr;
    QComboBox* fCaptions = nullptr;
    // Boxes 1 to 3 at [0] to [2].
    QVector<QLineEdit*> fCaptionText;

protected:
    void Fill() override;
    void Store() override;
    void ChangeCount_Timer() override;
    void LayoutRows() override;

private:
    void showCaptions();

    int m_count = 2;
};
