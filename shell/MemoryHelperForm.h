// The memory helper's settings: on or off, the threshold of available memory and the
// amount to free when it is crossed.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class MemoryHelperForm : public QDialog {
    Q_OBJECT

public:
    explicit MemoryHelperForm(QWidget* parent = nullptr);

    // Shows the dialog modally over the owner; the settings change only on OK.
    static void ShowModal(QWidget* owner = nullptr);

    QCheckBox* checkMemoryHelper = nullptr;
    QLabel* lblExplain = nullptr;
    QLabel* lblDropsBelow = nullptr;
    QLineEdit* txtMinMB = nullptr;
    QLabel* lblMinUnit = nullptr;
    QLabel* lblFreeUp = nullptr;
    QLineEdit* txtFreeMB = nullptr;
    QLabel* lblFreeUnit = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private slots:
    void checkMemoryHelper_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

private:
    void buildUi();
};
