// The list editor.
#include "editors/PropertyListerUC.h"

#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QListWidget>
#include <QPushButton>

namespace {
constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 24;
// The pixel values follow from 15 twips to the pixel: 3000 / 15 = 200, and 200 / 15 = 13 after
// rounding.
constexpr int kMinButtonLeft = 200; // 3000 twips
constexpr int kListInset = 13;      // 200 twips
} // namespace

PropertyListerUC::PropertyListerUC(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PropertyListerUC"));
    lstItems = new QListWidget(this);
    lstItems->setObjectName(QStringLiteral("lstItems"));
    lstItems->setSelectionMode(QAbstractItemView::SingleSelection);
    // List rows count from 0 and positions in this class from 1, with 0 for no item. The row -1,
    // sent when the list loses its current row, is ignored.
    connect(lstItems, &QListWidget::currentRowChanged, this, [this](int row) {
        // The list's own moves of the selection are not the author's.
        if (m_selecting || row < 0) return;
        SetCurrentItem(row + 1);
    });
    const auto button = [this](const char* name, void (PropertyListerUC::*click)()) {
        auto* b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, click);
        return b;
    };
    cmdNew = button("cmdNew", &PropertyListerUC::cmdNew_Click);
    cmdDuplicate = button("cmdDuplicate", &PropertyListerUC::cmdDuplicate_Click);
    cmdDelete = button("cmdDelete", &PropertyListerUC::cmdDelete_Click);
    cmdMoveUp = button("cmdMoveUp", &PropertyListerUC::cmdMoveUp_Click);
    cmdMoveDown = button("cmdMoveDown", &PropertyListerUC::cmdMoveDown_Click);
    setTabOrder(lstItems, cmdNew);
    setTabOrder(cmdNew, cmdDuplicate);
    setTabOrder(cmdDuplicate, cmdDelete);
    setTabOrder(cmdDelete, cmdMoveUp);
    setTabOrder(cmdMoveUp, cmdMoveDown);
    TranslateSelf();
    updateButtons();
}

void PropertyListerUC::TranslateSelf() {
    LanguageModule::SetCaption(cmdNew, LanguageOA::Text(TextKey::ButtonNew));
    LanguageModule::SetCaption(cmdDuplicate, LanguageOA::Text(TextKey::ButtonDuplicate));
    LanguageModule::SetCaption(cmdDelete, LanguageOA::Text(TextKey::ButtonDelete));
    LanguageModule::SetCaption(cmdMoveUp, LanguageOA::Text(TextKey::ButtonMoveUp));
    LanguageModule::SetCaption(cmdMoveDown, LanguageOA::Text(TextKey::ButtonMoveDown));
}

void PropertyListerUC::Init(const QVariant& defaultItem, int maxItems, const QIcon& icon) {
    // The fields of the item edited so far are not saved: the old items are dropped. Call FINISH
    // and read the items first if they are still wanted.
    m_items.clear();
    m_selecting = true;
    lstItems->clear();
    m_selecting = false;
    m_icon = icon;
    m_default = defaultItem;
    m_max = maxItems;
    m_current = 0;
    updateButtons();
    // Position 0 has no item, so the host receives an invalid QVariant and can empty its fields.
    loadItem(0);
}

void PropertyListerUC::Add(const QVariant& item) {
    // Appends without selecting the item and without testing the maximum, which only the New and
    // Duplicate commands check.
    insertItem(Count() + 1, item);
    updateButtons();
}

QVariant PropertyListerUC::GetItem(int index) const {
    return index >= 1 && index <= Count() ? m_items.at(index - 1) : QVariant();
}

void PropertyListerUC::SetCurrentItem(int position) {
    // The host has one set of fields for all items, so the old item must be saved before loadItem
    // overwrites them. Positions out of range are clamped: with 3 items, 7 becomes 3 and -2
    // becomes 0.
    saveCurrent();
    position = qMin(position, Count());
    m_current = qMax(0, position);
    loadItem(m_current);
    selectRow(m_current);
    updateButtons();
}

void PropertyListerUC::FINISH() {
    if (m_current <= 0) return;
    // Saving and then loading again shows the item in the fields as it was stored.
    saveCurrent();
    loadItem(m_current);
}

void PropertyListerUC::UpdateListRow() {
    // While the host fills its fields, their change signals may lead here. Saving at that moment
    // would store a half-loaded item.
    if (m_loading) return;
    saveCurrent();
}

void PropertyListerUC::cmdNew_Click() {
    if (Count() >= m_max) return;
    saveCurrent();
    QVariant item = m_default;
    // The host may adapt the default to the item now selected. With none selected it gets an
    // invalid QVariant as the model.
    if (m_host) m_host->ItemNewFrom(GetItem(m_current), item);
    // The new item goes right below the current one: 2 gives 3. Without a current item it goes to
    // the top.
    const int position = m_current > 0 ? m_current + 1 : 1;
    insertItem(position, item);
    m_current = 0; // already stored
    SetCurrentItem(position);
    if (m_host) m_host->ItemFocus();
}

void PropertyListerUC::cmdDuplicate_Click() {
    if (m_current <= 0 || Count() >= m_max) return;
    saveCurrent();
    const int position = m_current + 1;
    insertItem(position, m_items.at(m_current - 1));
    // The original was saved before copying, so clearing the position keeps SetCurrentItem from
    // saving it a second time.
    m_current = 0;
    SetCurrentItem(position);
    if (m_host) m_host->ItemFocus();
}

void PropertyListerUC::cmdDelete_Click() {
    if (m_current <= 0) return;
    const int position = m_current;
    m_items.remove(position - 1);
    m_selecting = true;
    // takeItem hands the row over to the caller, which must delete it. The list moves its current
    // row meanwhile, and m_selecting keeps that from being taken for a choice by the author.
    delete lstItems->takeItem(position - 1);
    m_selecting = false;
    // The deleted item's fields must not be stored into its neighbour.
    m_current = 0;
    for (int i = position; i <= Count(); ++i)
        drawRow(i);
    // The next item moves into the gap and is selected. Deleting the third of three selects the
    // second, and deleting the only one gives 0 and empties the fields.
    SetCurrentItem(qMin(position, Count()));
}

void PropertyListerUC::cmdMoveUp_Click() {
    moveCurrent(-1);
}

void PropertyListerUC::cmdMoveDown_Click() {
    moveCurrent(1);
}

void PropertyListerUC::moveCurrent(int by) {
    const int other = m_current + by;
    if (m_current <= 0 || other < 1 || other > Count()) return;
    saveCurrent();
    // Items and rows change places together. Nothing is loaded, since the fields still belong to
    // the same item, which now has another position.
    m_items.swapItemsAt(m_current - 1, other - 1);
    drawRow(m_current);
    drawRow(other);
    m_current = other;
    selectRow(m_current);
    updateButtons();
}

void PropertyListerUC::saveCurrent() {
    if (m_current <= 0 || m_current > Count()) return;
    // The host writes straight into the stored item, and the row is redrawn because its text may
    // depend on what changed.
    if (m_host) m_host->ItemSave(m_items[m_current - 1]);
    drawRow(m_current);
}

void PropertyListerUC::loadItem(int position) {
    if (!m_host) return;
    m_loading = true;
    try {
        m_host->ItemLoad(GetItem(position));
    } catch (...) {
        // Without this reset an exception would leave the flag set, and UpdateListRow would ignore
        // all later edits.
        m_loading = false;
        throw;
    }
    m_loading = false;
}

void PropertyListerUC::selectRow(int position) {
    m_selecting = true;
    if (position > 0) {
        lstItems->setCurrentRow(position - 1);
    } else {
        lstItems->setCurrentRow(-1);
        // In Qt the current row and the selection are separate, so both are cleared to leave no
        // row highlighted.
        lstItems->clearSelection();
    }
    m_selecting = false;
}

void PropertyListerUC::drawRow(int position) {
    QListWidgetItem* row = lstItems->item(position - 1);
    if (!row) return;
    QIcon icon = m_icon;
    QString text;
    // The host receives the common icon and an empty text and may change either. If the text stays
    // empty, the third row reads "Item #3".
    if (m_host) m_host->MakeListRow(m_items.at(position - 1), icon, text);
    if (text.isEmpty()) text = QStringLiteral("Item #%1").arg(position);
    row->setIcon(icon);
    row->setText(text);
}

void PropertyListerUC::insertItem(int position, const QVariant& item) {
    // The item is stored before its row is made, because drawRow reads it. All rows below are
    // redrawn too, since the standard text contains their position.
    m_items.insert(position - 1, item);
    m_selecting = true;
    lstItems->insertItem(position - 1, QString());
    m_selecting = false;
    for (int i = position; i <= Count(); ++i)
        drawRow(i);
}

void PropertyListerUC::updateButtons() {
    const int s = m_current;
    cmdNew->setEnabled(Count() < m_max);
    cmdDuplicate->setEnabled(s > 0 && Count() < m_max);
    cmdDelete->setEnabled(s > 0);
    cmdMoveUp->setEnabled(s > 1);
    cmdMoveDown->setEnabled(s > 0 && s < Count());
}

void PropertyListerUC::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutControls();
}

void PropertyListerUC::layoutControls() {
    // At a width of 400 the buttons start at 306 and the list is 293 wide. Below 294 they stay at
    // 200 and are cut off on the right instead of squeezing the list.
    const int left = qMax(kMinButtonLeft, width() - kButtonWidth - 4);
    int y = 0;
    for (QPushButton* b : {cmdNew, cmdDuplicate, cmdDelete, cmdMoveUp, cmdMoveDown}) {
        b->setGeometry(left, y, kButtonWidth, kButtonHeight);
        y += kButtonHeight + 4;
    }
    // After five buttons y is 5 * 28 = 140, so the list is at least as tall as the column of
    // buttons.
    lstItems->setGeometry(0, 0, qMax(20, left - kListInset), qMax(y, height()));
}
