// "ADA Hot Spot Description": the accessibility description of one hot spot, and the pair
// of controls (a choice and a text box) that every picture's description is edited with.
#pragma once

#include "uitext/TranslateSelf.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace ADAChoices {

// The value that says no description is needed.
inline constexpr char NoDescription[] = "NOADA";

// Fills the choice with "a description follows" (firstText) and "no description needed".
void Fill(QComboBox* choice, const QString& firstText);
// Shows a stored value: "NOADA" (any case) chooses entry 1, anything else entry 0 with the
// value in the box. The box is shown only with entry 0.
void Load(const QString& value, QComboBox* choice, QLineEdit* box);
// The value the controls give: "NOADA" for entry 1, else the box's text. A stored value
// that already says "no description" in another letter case is kept as stored.
QString Stored(const QString& stored, const QComboBox* choice, const QLineEdit* box);

} // namespace ADAChoices

class ADAHotSpotForm : public QDialog, public ITranslatable {
    Q_OBJECT

public:
    // Shows the description of a hot spot; on OK the description takes the new value.
    // True on OK.
    static bool Edit(QString& description);

    explicit ADAHotSpotForm(QWidget* parent = nullptr);
    void TranslateSelf() override;

    QComboBox* cboADA = nullptr;
    QLineEdit* txtADA = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};
