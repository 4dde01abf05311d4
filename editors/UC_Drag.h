// The drag board of "PDrag" and "POrder" pages: 1 to 12 item boxes that the author drags
// between an items box and 1 to 6 category boxes, in an order within each.
#pragma once

#include "editors/PropertyTabForm.h"
#include "uitext/TranslateSelf.h"

#include <QString>
#include <QVector>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;

class UC_Drag : public QWidget, public PropertyTabProtocol, public ITranslatable {
    Q_OBJECT

public:
    static constexpr int MaxItems = 12;
    static constexpr int MaxCategories = 6;

    explicit UC_Drag(QWidget* parent = nullptr);

    void TranslateSelf() override;
    // Fills the board from gCurrentPage, or writes it back.
    void Handle(bool load) override;
    void GetSearchControls() override;
    QWidget* GetSearchControl(int controlId, int index) override;

    // Items 1 to 12, categories 1 to 6; an item in a category above the count goes back to
    // the items box.
    void SetCounts(int items, int categories);
    int ItemCount() const { return m_items; }
    int CategoryCount() const { return m_categories; }
    // Item i (1 to 12): its category (0 = the items box) and its row there (from 1).
    int ItemCategory(int i) const { return m_category.value(i); }
    int ItemPosition(int i) const { return m_position.value(i); }

    // Puts item x into category k at row q; the items of k from row q on move down.
    void MoveItem(int x, int k, int q);
    // Removes item i (unless it is the only one); the later items move up a slot.
    void DeleteItem(int i);
    // Deletes every item whose box was emptied (the only item stays), as leaving each box
    // would: the board is written back without waiting for the focus to move.
    void DeleteEmptyItems();
    void LayoutBoard();
    void FillDefaultTexts();

    // Dragging: starting, the pointer over a point of the board, the drop there.
    void StartDrag(int item);
    bool Dragging() const { return m_dragged > 0; }
    void DragOver(const QPoint& point);
    void DropAt(const QPoint& point);
    // The category box under the drag (-1 = none).
    int HoverCategory() const { return m_hover; }

    QLabel* LabelPrompt = nullptr;
    QLabel* LabelItems = nullptr;
    QComboBox* lstItems = nullptr;
    QLabel* LabelCategories = nullptr;
    QComboBox* lstCategories = nullptr;
    QCheckBox* fOrder = nullptr;
    // Category boxes 0 to 6 (0 is the items box); item boxes and handles 1 to 12 at [i].
    QVector<QPlainTextEdit*> fCategory;
    QVector<QPlainTextEdit*> fItem;
    QVector<QLabel*> fLabel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildUi();
    void countChosen();
    void assignPositions();
    void compactCategory(int k);
    void placeItem(int i);
    void markCategory(int j, bool selected);
    void setHover(int category);
    // What lies under a point of the board: an item (other than the dragged one) or else a
    // category box; 0 for none.
    int itemAt(const QPoint& point) const;
    int categoryAt(const QPoint& point) const;
    void endDrag();
    int itemOf(const QObject* object) const;

    int m_items = 1;
    int m_categories = 1;
    QVector<int> m_category; // [1..12]
    QVector<int> m_position; // [1..12]
    int m_columnWidth = 0;
    int m_boardTop = 0;
    int m_topMargin = 20;
    int m_rowHeight = 0;
    int m_hover = -1;
    int m_dragged = 0;
    bool m_dropOnRelease = false;
    bool m_ready = false;
};
