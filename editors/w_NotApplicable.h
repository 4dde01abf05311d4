// The editor of a tab that does not apply to the page's type: one line saying so.
#pragma once

#include "editors/PropertyTabForm.h"

class QLabel;

class w_NotApplicable : public PropertyTabForm {
    Q_OBJECT

public:
    explicit w_NotApplicable(QWidget* parent = nullptr);

    void TranslateSelf() override;

    QLabel* LabelPrompt = nullptr;
};
