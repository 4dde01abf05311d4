// The Choices tab of "PDrag" and "POrder" pages: a frame around the drag board.
#pragma once

#include "editors/ChoicesEditor.h"

class UC_Drag;

class w_PrioritizeCategory : public ChoicesFrame {
    Q_OBJECT

public:
    explicit w_PrioritizeCategory(QWidget* parent = nullptr);

    UC_Drag* fDrag = nullptr;

protected:
    void FinishEditing() override;
};
