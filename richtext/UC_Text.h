// The page text field of the Question tabs: the text in a rich text field and where it
// stands beside the page's picture.
#pragma once

#include "editors/PropertyTabForm.h"
#include "uitext/TranslateSelf.h"

#include <QWidget>

class PrettyText;
class QComboBox;
class QLabel;
class UC_HelpContextButton;

class UC_Text : public QWidget, public PropertyTabProtocol, public ITranslatable {
    Q_OBJECT

public:
    // The search id of the page text.
    static constexpr int SearchId = 1;

    explicit UC_Text(QWidget* parent = nullptr);

    void Handle(bool load) override;
    void TranslateSelf() override;
    void GetSearchControls() override;
    QWidget* GetSearchControl(int controlId, int index) override;

    QLabel* LabelPrompt = nullptr;
    PrettyText* fQuestionTEXT = nullptr;
    QLabel* LabelAlignment = nullptr;
    QComboBox* cboAlign = nullptr;
    UC_HelpContextButton* cmdHelp = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutControls();

    bool m_alignEnabled = false; // until the first fill
    int m_alignShown = -1;       // the entry the page's alignment showed
};
