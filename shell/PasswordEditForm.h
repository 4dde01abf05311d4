// Sets the book's author password: the new password typed twice into masked boxes.
#pragma once

#include "uitext/TranslateSelf.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class PasswordEditForm : public QDialog, public ITranslatable {
    Q_OBJECT

public:
    // Shows the dialog over the main window with the current password in both boxes.
    // True on OK, with the password that was typed twice alike written back (it may be
    // "", which leaves the book without one); false on Cancel, the password unchanged.
    static bool EditPassword(QString& password, QWidget* owner = nullptr);

    void TranslateSelf() override;

    QLabel* fPrompt = nullptr;
    QLineEdit* txtPassword1 = nullptr;
    QLineEdit* txtPassword2 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void cmdOK_Click();

private:
    PasswordEditForm(const QString& password, QWidget* owner);
    void buildUi();
    // Both boxes hold the password with (at most) its first 99 characters selected.
    void fillBoxes();

    QString m_password;
};
