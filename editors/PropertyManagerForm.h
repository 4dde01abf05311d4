// The strip at the top of the editing area in authoring: the text-format toolbar and the
// nine property tabs, with the help button of text formatting at the right.
#pragma once

#include "uitext/TranslateSelf.h"

#include <QWidget>

class QAction;
class QTabBar;
class QToolBar;
class QToolButton;
class UC_HelpContextButton;

class PropertyManagerForm : public QWidget, public ITranslatable {
    Q_OBJECT

public:
    // The one strip, made in the main window's editing area on first use.
    static PropertyManagerForm* Instance();
    static PropertyManagerForm* Loaded();

    // The strip's height in twips: 0 in the student view, 795 in authoring.
    int VHEIGHT() const;
    // Lays the strip out again (its height follows the view).
    void AdjustAuthoring();
    // Selects the tab gCurrentTab on the strip.
    void AdjustToolBar();
    // Enables the Question, Choices, Response and Hint tabs whose editor applies.
    void AdjustTabs();
    void TranslateSelf() override;

    // Shown while a book is open, and then only in authoring.
    void ShowWithBook(bool bookOpen);
    void ShowStrip(bool authoring);

    // The toolbar's button of that key ("BoldButton"); null for another key.
    QToolButton* ToolbarButton(const QString& key) const;
    // Whether the button of that key is offered (the section and euro buttons follow the
    // language).
    bool IsButtonShown(const QString& key) const;

    QToolBar* tbToolBar = nullptr;
    QTabBar* PropertyTabs = nullptr;
    UC_HelpContextButton* helpbtn = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void PropertyTabs_Change(int index);
    void PropertyTabs_Click(int index);

private:
    explicit PropertyManagerForm(QWidget* parent);
    void buildToolBar();
    void layoutControls();
    void updateVisibility();

    bool m_bookOpen = false;
    bool m_adjusting = false;
    QAction* m_whatsThis = nullptr;
};
