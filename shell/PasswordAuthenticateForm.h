// Asks for the book's author password before authoring is allowed. When the password the
// author asked the program to remember is the book's (letter case aside), the dialog
// answers with it by itself as soon as it has been shown.
#pragma once

#include "uitext/TranslateSelf.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class PasswordAuthenticateForm : public QDialog, public ITranslatable {
    Q_OBJECT

public:
    // Shows the prompt over the main window and returns the password typed, "" after
    // Cancel. The book's password is used only to recognise the remembered one; it is
    // never shown.
    static QString Read(const QString& prompt, const QString& bookPassword);

    void TranslateSelf() override;

    QLabel* lblPrompt = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void txtPassword_Change();
    void cmdCancel_Click();

private:
    PasswordAuthenticateForm(const QString& prompt, bool remembered, QWidget* owner);
    void buildUi();
    void acceptRemembered();

    bool m_remembered = false;
};
