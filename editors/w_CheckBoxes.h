// The Choices tab of "Check Boxes" and "Radio Buttons" pages: 1 to 7 items by 1 to 4
// columns of checks set to the correct answer, with a caption for each column.
#pragma once

#include "editors/ChoicesEditor.h"

class CheckBoxer;
class PrettyText;
class QLineEdit;
class QRadioButton;

class w_CheckBoxes : public ChoicesEditor {
    Q_OBJECT

public:
    explicit w_CheckBoxes(QWidget* parent = nullptr);

    void TranslateSelf() override;
    void GetSearchControls() override;
    QWidget* GetSearchControl(int controlId, int index) override;

    // Columns 1 to 4, items 1 to 7.
    void SetGrid(int columns, int items);
    int Columns() const { return m_columns; }
    int Items() const { return m_items; }
    bool RadioMode() const { return m_radio; }

    // The number of the check of item i and column c in fCheck, and back.
    static int CheckNumber(int item, int column) { return 4 * item + column - 5; }
    static int ColumnOf(int number) { return number % 4 + 1; }
    static int ItemOf(int number) { return number / 4 + 1; }
    CheckBoxer* Check(int item, int column) const {
        return fCheck.value(CheckNumber(item, column));
    }
    // The colour long of column 1 to 4.
    static qint32 ColumnColor(int column);

    // 0 check boxes, 1 radio buttons.
    QVector<QRadioButton*> fvariant;
    QLabel* LabelColumns = nullptr;
    QComboBox* fColumns = nullptr;
    QLabel* LabelItems = nullptr;
    QComboBox* fQuestions = nullptr;
    // Column c at [c - 1].
    QVector<QLabel*> fCBCol;
    QVector<QLineEdit*> fCBCaptionText;
    // By check number (0 to 27); null where no check is loaded.
    QVector<CheckBoxer*> fCheck;
    // Item i at [i - 1].
    QVector<PrettyText*> fQuestionText;

protected:
    void Fill() override;
    void Store() override;
    void ChangeCount_Timer() override;
    void LayoutRows() override;

private:
    void checkClicked(int item, int column);
    void showVariant();

    int m_columns = 1;
    int m_items = 1;
    bool m_radio = false;
    int m_chosenColumns = 1; // the grid chosen, applied by the timer
    int m_chosenItems = 1;
};
