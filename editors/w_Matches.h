// The Choices tab of "PMatch" pages: 2 to 6 items on the left, each paired by a line with
// one of 2 to 6 entries on the right. The author pairs a left and a right box by
// double-clicking the two, in either order.
#pragma once

#include "editors/ChoicesEditor.h"

#include <QLine>

class QCheckBox;
class QLineEdit;

class w_Matches : public ChoicesEditor {
    Q_OBJECT

public:
    explicit w_Matches(QWidget* parent = nullptr);

    void TranslateSelf() override;
    void GetSearchControls() override;
    QWidget* GetSearchControl(int controlId, int index) override;

    // Both counts 2 to 6; a left box matched to a right box beyond the count is unmatched.
    void SetCounts(int left, int right);
    int LeftCount() const { return m_left; }
    int RightCount() const { return m_right; }
    // The right box left box i is matched to (0 = none).
    int Match(int i) const { return m_match.value(i); }
    int SelectedLeft() const { return m_selectedLeft; }
    int SelectedRight() const { return m_selectedRight; }
    void LeftDoubleClicked(int i);
    void RightDoubleClicked(int j);
    // The line drawn from left box i (a stub when it is unmatched).
    QLine MatchLine(int i) const;

    QLabel* LabelColumnA = nullptr;
    QLabel* LabelColumnB = nullptr;
    QLabel* LabelLeft = nullptr;
    QComboBox* lstLeft = nullptr;
    QLabel* LabelRight = nullptr;
    QComboBox* lstRight = nullptr;
    QCheckBox* cbShuffleAllow = nullptr;
    // Boxes 1 to 6 at [i]; [0] is empty.
    QVector<QLineEdit*> fMatchLeft;
    QVector<QLineEdit*> fMatchRight;
    // The one overlay that paints every match line.
    QWidget* fLines = nullptr;

protected:
    void Fill() override;
    void Store() override;
    void ChangeCount_Timer() override;
    void LayoutRows() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void highlight(QLineEdit* box, bool on);
    void pair(int i, int j);

    int m_left = 2;
    int m_right = 2;
    int m_selectedLeft = 0;
    int m_selectedRight = 0;
    QVector<int> m_match; // [1..6]
};
