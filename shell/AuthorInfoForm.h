// One author of the book: name, title, school, e-mail, phone and web page.
#pragma once

#include "uitext/TranslateSelf.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class UC_HelpContextButton;

class AuthorInfoForm : public QDialog, public ITranslatable {
    Q_OBJECT

public:
    // Shows the six values (name, title and school with their "<BR>" and "<BR />" as line
    // breaks; an empty title as the BookDefAuthorTitle text) over the owner. True on OK,
    // with the six values written back trimmed: name, title and school with their line
    // breaks as "<BR />". False on Cancel, the values unchanged.
    static bool EditAuthor(QString& name, QString& title, QString& school, QString& email,
                           QString& phone, QString& webAddress, QWidget* owner = nullptr);

    void TranslateSelf() override;

    QLabel* lblName = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblSchool = nullptr;
    QLabel* lblEmail = nullptr;
    QLabel* lblPhone = nullptr;
    QLabel* lblHomePage = nullptr;
    QPlainTextEdit* txtName = nullptr;
    QPlainTextEdit* txtTitle = nullptr;
    QPlainTextEdit* txtSchool = nullptr;
    QLineEdit* txtEmail = nullptr;
    QLineEdit* txtPhone = nullptr;
    QLineEdit* txtHomePage = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    UC_HelpContextButton* HelpContextButton = nullptr;

private slots:
    void cmdOK_Click();

private:
    explicit AuthorInfoForm(QWidget* owner);
    void buildUi();
};
