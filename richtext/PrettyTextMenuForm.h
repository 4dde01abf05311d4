// The menu a right click brings up in an editable rich text field. The window holding it
// is never shown; its items act on the rich text field that reported the focus last.
#pragma once

#include "uitext/TranslateSelf.h"

#include <QWidget>

class QAction;
class QMenu;

class PrettyTextMenuForm : public QWidget, public ITranslatable {
    Q_OBJECT

public:
    // The one instance, made on first use.
    static PrettyTextMenuForm* Instance();

    void TranslateSelf() override;

    QMenu* mnuPrettyText = nullptr;
    QAction* mnuHTML = nullptr;
    QAction* mnuPasteHTML = nullptr;
    QAction* mnuParagraph = nullptr;
    QAction* mnuBold = nullptr;
    QAction* mnuInsertBookmark = nullptr; // hidden; does nothing

private slots:
    void mnuHTML_Click();
    void mnuPasteHTML_Click();
    void mnuParagraph_Click();
    void mnuBold_Click();

private:
    PrettyTextMenuForm();
};
