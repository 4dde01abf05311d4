// The one-line text question: a prompt, a text box, OK and Cancel. The caller sets the
// caption, the prompt and the text, shows it modally and reads Cancel and Text_Control.
#pragma once

#include "uitext/TranslateSelf.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class InputStringForm : public QDialog, public ITranslatable {
    Q_OBJECT

public:
    explicit InputStringForm(QWidget* owner = nullptr);

    void TranslateSelf() override;

    // True until OK is pressed.
    bool Cancel = true;
    // The text box's text, copied by OK.
    QString Text_Control;

    QLabel* Label1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // How the text box shows its text when the dialog appears: the caret after the text,
    // or the whole text selected.
    void SetCaretAtEnd(bool atEnd) { m_caretAtEnd = atEnd; }

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void cmdOK_Click();

private:
    void buildUi();
    bool m_caretAtEnd = false;
};
