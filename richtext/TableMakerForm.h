// The table maker: lines of text become the rows of an HTML table, the text up to the
// first delimiter of each line right-aligned in the first cell and the rest in the next.
#pragma once

#include "uitext/TranslateSelf.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TableMakerForm : public QDialog, public ITranslatable {
    Q_OBJECT

public:
    // Shows the window modally; on "Make table" the text becomes the table and the answer
    // is true.
    static bool TableMaker(QString& text);
    // The table the window makes of the text with these settings.
    static QString MakeTable(const QString& text, const QString& delimiter, int maxColumns,
                             bool stripBlankLines);

    explicit TableMakerForm(QWidget* parent = nullptr);

    void TranslateSelf() override;

    QLabel* LabelDelimiter = nullptr;
    QLineEdit* txtDelimiter = nullptr;
    QLabel* LabelMaxColumns = nullptr;
    QLineEdit* txtMaxColumns = nullptr;
    QCheckBox* chkStripBlankLines = nullptr;
    QPushButton* cmdMakeTable = nullptr;
    QPushButton* cmdCancel = nullptr;
};
