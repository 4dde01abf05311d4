// First / Back / Next / Last buttons around a "position/total" label: the slide chooser of
// the slide show.
#pragma once

#include "uitext/TranslateSelf.h"

#include <QWidget>

class QLabel;
class QToolButton;

class PositionPicker : public QWidget, public ITranslatable {
    Q_OBJECT

public:
    explicit PositionPicker(QWidget* parent = nullptr);

    void TranslateSelf() override;

    int Position() const { return m_position; }
    int Total() const { return m_total; }
    // A position past the total becomes the total, then one below 1 becomes 1.
    void SetPosTotal(int position, int total);

    QToolButton* FirstButton = nullptr;
    QToolButton* BackButton = nullptr;
    QLabel* LabelPosition = nullptr;
    QToolButton* NextButton = nullptr;
    QToolButton* LastButton = nullptr;

signals:
    // The position changed; lastPosition is the one before.
    void PositionChanged(int lastPosition);

private:
    int m_position = 1;
    int m_total = 0;
};
