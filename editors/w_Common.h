// The Info tab: the page's name, type and next page, its scoring categories, its own
// toolbar buttons and the author's notes, on four inner tabs.
#pragma once

#include "editors/PropertyTabForm.h"

class NextPagePicker;
class PrettyText;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class UC_ToolBar;

class w_Common : public PropertyTabForm {
    Q_OBJECT

public:
    // The inner tabs.
    enum InnerTab { InfoTab = 0, ScoringTab = 1, ToolbarTab = 2, NotesTab = 3 };
    // The search id of the notes.
    static constexpr int SearchId = 4;

    explicit w_Common(QWidget* parent = nullptr);

    void Handle(bool load) override;
    void GetSearchControls() override;
    QWidget* GetSearchControl(int controlId, int index) override;
    // id: the number of an inner tab; any other id changes nothing.
    void PropertyFocus(const QString& id) override;
    void TranslateSelf() override;

    // The scoring categories: "Totals", then those the book's pages name, in order of first
    // use.
    void BuildListOfScoreCategories();

    QTabWidget* fTabs = nullptr;
    QLabel* LabelHeading = nullptr;
    QLabel* LabelPageName = nullptr;
    QLineEdit* fName = nullptr;
    QPushButton* cmdChangeName = nullptr;
    QLabel* LabelPageType = nullptr;
    QLineEdit* fType = nullptr;
    QPushButton* cmdChangeType = nullptr;
    QLabel* LabelNextPage = nullptr;
    NextPagePicker* fNextURL = nullptr;
    QCheckBox* fNextDisable = nullptr;
    QLabel* LabelScore = nullptr;
    QListWidget* fScoreCategories = nullptr;
    QPushButton* cmdNewCategory = nullptr;
    UC_ToolBar* fToolBar = nullptr;
    QLabel* LabelNotes = nullptr;
    PrettyText* fNOTES = nullptr;

public slots:
    void cmdChangeName_Click();
    void cmdChangeType_Click();
    void cmdNewCategory_Click();
    void fNextURL_PageChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showType();
    void checkCategory(const QString& category);
    void layoutControls();
};
