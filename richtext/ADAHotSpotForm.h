// "ADA Hot Spot Description": the accessibility description of one hot spot.
#pragma once

#include "uitext/TranslateSelf.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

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
