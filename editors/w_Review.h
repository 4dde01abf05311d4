// The Review tab: the reviewer's notes on the page.
#pragma once

#include "editors/PropertyTabForm.h"

class PrettyText;
class QLabel;

class w_Review : public PropertyTabForm {
    Q_OBJECT

public:
    // The search id of the notes.
    static constexpr int SearchId = 1;

    explicit w_Review(QWidget* parent = nullptr);

    void Handle(bool load) override;
    void GetSearchControls() override;
    QWidget* GetSearchControl(int controlId, int index) override;
    void TranslateSelf() override;

    QLabel* LabelPrompt = nullptr;
    PrettyText* fReviewNotes = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
};
