// The source view ("Edit Source"): a field's HTML as plain text in a fixed-pitch box, with
// copying, saving as a file, wrapping in a paragraph and making a table of lines.
#pragma once

#include "uitext/TranslateSelf.h"

#include <QDialog>

class QAction;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

class TextEditForm : public QDialog, public ITranslatable {
    Q_OBJECT

public:
    // Shows the source modally; true when OK was pressed, with the box's text (lines ending
    // in CR LF) in result. A source the box cannot show whole is announced first.
    static bool EditSource(const QString& source, QString& result);

    explicit TextEditForm(QWidget* parent = nullptr);
    ~TextEditForm() override;

    void TranslateSelf() override;
    // The box's text with CR LF line ends.
    QString Text() const;

    QPlainTextEdit* DatTxt = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QStatusBar* sbStatusBar = nullptr;
    QMenuBar* menuBar = nullptr;
    QMenu* mnuFile = nullptr;
    QAction* mnuCopyAll = nullptr;
    QAction* mnuSaveAsFile = nullptr;
    QAction* mnuFileUpdate = nullptr;
    QMenu* mnuEdit = nullptr;
    QAction* mnuParagraphTag = nullptr;
    QAction* mnuConvertToTable = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void mnuCopyAll_Click();
    void mnuSaveAsFile_Click();
    void mnuParagraphTag_Click();
    void mnuConvertToTable_Click();

private:
    void buildUi();
    void layoutControls();
};
