// The Question tab of RealPlayer pages: the movie file and whether it starts by itself.
#pragma once

#include "editors/PropertyTabForm.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class w_RealPlayerPublic : public PropertyTabForm {
    Q_OBJECT

public:
    explicit w_RealPlayerPublic(QWidget* parent = nullptr);

    void Handle(bool load) override;
    void TranslateSelf() override;

    QLabel* LabelPrompt = nullptr;
    QLabel* LabelFile = nullptr;
    QLineEdit* fPlayerSrc = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QCheckBox* fAutoStart = nullptr;

public slots:
    void cmdBrowse_Click();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_browsed = false; // a file was chosen since the page was filled
};
