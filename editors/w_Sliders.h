// The Choices tab of "Slider" pages: a frame around the slider settings control.
#pragma once

#include "editors/ChoicesEditor.h"

class UC_Sliders;

class w_Sliders : public ChoicesFrame {
    Q_OBJECT

public:
    explicit w_Sliders(QWidget* parent = nullptr);

    UC_Sliders* fSliders = nullptr;
};
