// The Choices tab of "Text Select" pages: the passage the student selects from, the part
// of it that is correct, and how many words more the selection may hold before and after.
#pragma once

#include "editors/ChoicesEditor.h"

#include <QStringList>

class PrettyText;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;

class w_TextEntrySelect : public ChoicesEditor {
    Q_OBJECT

public:
    explicit w_TextEntrySelect(QWidget* parent = nullptr);

    void TranslateSelf() override;
    void GetSearchControls() override;
    QWidget* GetSearchControl(int controlId, int index) override;

    // A slack count as stored: a whole number 0 to 32767 with blanks around it allowed;
    // -1 for anything else.
    static int SlackCount(const QString& text);

    QLabel* LabelSelectText = nullptr;
    PrettyText* fSelectFrom = nullptr;
    QLabel* LabelCorrect = nullptr;
    QPlainTextEdit* fSelectCorrect = nullptr;
    QGroupBox* FrameSlack = nullptr;
    QLabel* LabelSlackPrompt = nullptr;
    QLabel* LabelSlackBefore = nullptr;
    QLineEdit* slackBefore = nullptr;
    QLabel* LabelSlackAfter = nullptr;
    QLineEdit* slackAfter = nullptr;

private:
    // Whether the correct text is part of the passage and both counts are whole numbers.
    bool acceptable() const;

    QStringList m_filled; // the correct text and the counts as filled

protected:
    void Fill() override;
    // The passage is always stored; the correct text and the slack counts only when the
    // correct text is part of the passage and both counts are whole numbers.
    void Store() override;
    bool HoldsRefusedInput() const override;
    void ChangeCount_Timer() override {}
    void LayoutRows() override;
};
