// The page's own toolbar buttons (up to nine, each a caption, a link and, for links that
// leave the book, a target window), edited in a list on the Info tab; and whether arriving
// at the page first removes the buttons of the pages before.
#pragma once

#include "book/TypeDefsModule.h"
#include "editors/PropertyListerUC.h"
#include "editors/PropertyTabForm.h"
#include "uitext/TranslateSelf.h"

#include <QWidget>

class NextPagePicker;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

class UC_ToolBar : public QWidget,
                   public PropertyTabProtocol,
                   public PropertyListerHost,
                   public ITranslatable {
    Q_OBJECT

public:
    static constexpr int MaxButtons = 9;

    explicit UC_ToolBar(QWidget* parent = nullptr);

    void Handle(bool load) override;
    void TranslateSelf() override;

    // An item of the list: caption, link, target.
    static QVariant MakeItem(const QString& caption, const QString& link, const QString& target);

    // The list's host.
    void MakeListRow(const QVariant& item, QIcon& icon, QString& text) override;
    void ItemLoad(const QVariant& item) override;
    void ItemSave(QVariant& item) override;
    void ItemFocus() override;

    QLabel* LabelPrompt = nullptr;
    QCheckBox* fClear = nullptr;
    PropertyListerUC* fLister = nullptr;
    QGroupBox* fButtonFrame = nullptr;
    QLabel* LabelCaption = nullptr;
    QLineEdit* fCaption = nullptr;
    QLabel* LabelLink = nullptr;
    NextPagePicker* fURL = nullptr;
    QLabel* LabelTarget = nullptr;
    QComboBox* fTarget = nullptr;
    QLabel* LabelNote = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showTarget(const QString& link, const QString& target);
    void layoutControls();

    ToolbarRecord m_toolbar; // the page's toolbar while the control is loaded
};
