// The font fixer: removes every FONT tag from every page of the open book, listing the
// pages it changed.
#pragma once

#include "uitext/TranslateSelf.h"

#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;
struct BookRecord;

class FixForm : public QWidget, public ITranslatable {
    Q_OBJECT

public:
    // The one window, made on first use; it is not modal and lives until closed.
    static FixForm* Instance();
    static FixForm* Loaded();

    // Removes every "<FONT ...>" and "</FONT>" (any letter case) from the stored page
    // texts; the rows changed are marked modified and the book changed. Returns the names
    // of the pages changed, in page-table order.
    static QStringList RemoveFontCodes(BookRecord& book);

    void TranslateSelf() override;

    QLabel* LabelHeading = nullptr;
    QPushButton* cmdRemoveFonts = nullptr;
    QLabel* LabelPagesFixed = nullptr;
    QListWidget* lstFixed = nullptr;
    QPushButton* cmdClose = nullptr;

private slots:
    void cmdRemoveFonts_Click();

private:
    explicit FixForm(QWidget* parent);
};
