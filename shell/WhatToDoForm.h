// The welcome dialog: create a new book, open one, reopen a recent one, or change the
// interface language.
#pragma once

#include "uitext/TranslateSelf.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class UC_HelpContextButton;

class WhatToDoForm : public QDialog, public ITranslatable {
    Q_OBJECT

public:
    // Loads the dialog when needed and shows it (not modal).
    static WhatToDoForm* ShowDialog(QWidget* owner = nullptr);
    // The dialog while it is loaded, else null.
    static WhatToDoForm* Loaded();

    void TranslateSelf() override;

    // The information label's text for a recent-book slot (1 to 8).
    static QString RecentBookInfo(int slot);

    QGroupBox* Frame1 = nullptr;
    QPushButton* cmdCreate = nullptr;
    QLabel* lblCreate = nullptr;
    QPushButton* cmdOpen = nullptr;
    QLabel* lblOpen = nullptr;
    QPushButton* cmdOpenRecent = nullptr;
    QLabel* lblOpenRecent = nullptr;
    QComboBox* comboRecentBooks = nullptr;
    QLabel* comboInfo = nullptr;
    QComboBox* comboLanguage = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* cmdHelp = nullptr;
    // The dialog's own help page (context 1030).
    UC_HelpContextButton* HelpContextButton = nullptr;

private slots:
    void cmdCreate_Click();
    void cmdOpen_Click();
    void cmdOpenRecent_Click();
    void cmdClose_Click();
    void cmdHelp_Click();
    void comboRecentBooks_Click();
    void comboLanguage_Click();

private:
    explicit WhatToDoForm(QWidget* owner);
    void buildUi();
    void Form_Load();
    void showSelectedInfo();

    // False while the language list is being filled.
    bool m_languageReady = false;
};
