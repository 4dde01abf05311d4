// The list editor: a list of items with New, Duplicate, Delete, Move up and Move down,
// whose items the host edits in fields of its own. What an item holds is the host's
// business; the list keeps them as values and asks the host, through PropertyListerHost,
// to fill its fields from an item, to store its fields into one and to draw a row.
#pragma once

#include "uitext/TranslateSelf.h"

#include <QIcon>
#include <QVariant>
#include <QVector>
#include <QWidget>

class QListWidget;
class QPushButton;

// What the host of a list editor answers.
class PropertyListerHost {
public:
    virtual ~PropertyListerHost() = default;
    // The row of an item: its icon and its text ("" shows "Item #" and the position).
    virtual void MakeListRow(const QVariant& item, QIcon& icon, QString& text) = 0;
    // Fills the editing fields from the item; a null item means none: hide them.
    virtual void ItemLoad(const QVariant& item) = 0;
    // Stores the editing fields into the item.
    virtual void ItemSave(QVariant& item) = 0;
    // After New or Duplicate: the focus goes into the editing fields.
    virtual void ItemFocus() {}
    // A new item, which starts as a copy of the default item, may be adjusted from the
    // current one (null when none is current).
    virtual void ItemNewFrom(const QVariant& current, QVariant& item) {
        Q_UNUSED(current);
        Q_UNUSED(item);
    }
};

class PropertyListerUC : public QWidget, public ITranslatable {
    Q_OBJECT

public:
    explicit PropertyListerUC(QWidget* parent = nullptr);

    void SetHost(PropertyListerHost* host) { m_host = host; }

    // Empties the list, takes the row icon, the default item and the maximum number of
    // items, and tells the host that no item is current.
    void Init(const QVariant& defaultItem, int maxItems, const QIcon& icon);
    // Appends an item (not selected).
    void Add(const QVariant& item);
    int Count() const { return int(m_items.size()); }
    int MaxItems() const { return m_max; }
    // The item at 1..Count, else a null value.
    QVariant GetItem(int index) const;
    // The selected position, 0 for none. Setting it stores the current item and loads the
    // one at the position (limited to Count; none for 0 or less).
    int CurrentItem() const { return m_current; }
    void SetCurrentItem(int position);
    // Stores the current item into the list and loads it again: hosts call it before
    // reading the items back.
    void FINISH();
    // Stores the current item and redraws its row, unless the host is being loaded.
    void UpdateListRow();
    // True while the host fills its fields from an item.
    bool Loading() const { return m_loading; }

    void TranslateSelf() override;

    QListWidget* lstItems = nullptr;
    QPushButton* cmdNew = nullptr;
    QPushButton* cmdDuplicate = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdMoveUp = nullptr;
    QPushButton* cmdMoveDown = nullptr;

public slots:
    void cmdNew_Click();
    void cmdDuplicate_Click();
    void cmdDelete_Click();
    void cmdMoveUp_Click();
    void cmdMoveDown_Click();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void saveCurrent();
    void loadItem(int position);
    void selectRow(int position);
    void drawRow(int position);
    void insertItem(int position, const QVariant& item);
    void moveCurrent(int by);
    void updateButtons();
    void layoutControls();

    PropertyListerHost* m_host = nullptr;
    QVector<QVariant> m_items; // item i at [i - 1]
    QVariant m_default;
    QIcon m_icon;
    int m_max = 0;
    int m_current = 0;
    bool m_loading = false;
    bool m_selecting = false;
};
