// "Insert a Table": rows and columns for a new table in the focused rich text field. The
// window stays loaded between uses, so it offers the last numbers again.
#pragma once

#include "uitext/TranslateSelf.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;

class TableCreatorForm : public QDialog, public ITranslatable {
    Q_OBJECT

public:
    // The one window, made on first use.
    static TableCreatorForm* Instance();

    void TranslateSelf() override;

    QLabel* LabelRows = nullptr;
    QSpinBox* txtRows = nullptr;
    QLabel* LabelCols = nullptr;
    QSpinBox* txtCols = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private slots:
    void cmdOK_Click();

private:
    explicit TableCreatorForm(QWidget* parent);
};
