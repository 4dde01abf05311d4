// The Hint tab: up to three hints of rich text, one shown after each wrong answer.
#pragma once

#include "editors/PropertyTabForm.h"

#include <QVector>

class PrettyText;
class QComboBox;
class QLabel;

class w_Hints : public PropertyTabForm {
    Q_OBJECT

public:
    explicit w_Hints(QWidget* parent = nullptr);

    void TranslateSelf() override;
    void Handle(bool load) override;
    void GetSearchControls() override;
    QWidget* GetSearchControl(int controlId, int index) override;

    // Shows rows 1 to n (at most 3); the rows above n lose their text.
    void SetCount(int n);
    int Count() const { return m_count; }

    QLabel* LabelPrompt = nullptr;
    QLabel* LabelNumber = nullptr;
    QComboBox* fHints = nullptr;
    // Row i at [i - 1].
    QVector<QLabel*> fHintLabel;
    QVector<PrettyText*> fHint;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutRows();
    void captionRows();
    void countChange_Timer();

    int m_count = 0;
    int m_chosen = 0; // the count chosen, applied after the choosing event
    bool m_ready = false;
};
