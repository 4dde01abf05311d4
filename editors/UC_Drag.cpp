// The drag board of the "PDrag" and "POrder" choices editor.
#include "editors/UC_Drag.h"

#include "editors/PropertyManager.h"
#include "editors/SearchControlList.h"
#include "foundation/CSorter.h"
#include "foundation/Colors.h"
#include "foundation/Strings.h"
#include "richtext/FormShared.h"
#include "richtext/HTMLEditModule.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {
// GetSearchControls lists the boxes under these ids and GetSearchControl finds them again by the
// same ids, so the two methods must agree on them.
constexpr int kItemSearchId = 4;
constexpr int kCategorySearchId = 5;
constexpr qint32 kItemColour = 0xC0FFC0; // light green
// 150 twips, 225 twips and the gap between a handle and its box, in pixels.
constexpr int kGap = 10;
// Measured from the start of a column's slot, which lies kGap left of the column's box: a handle
// at 15 stands 5 pixels inside the column.
constexpr int kColumnInset = 15;
// Measured from the handle's left edge: the handle is 16 pixels wide, so 4 pixels stay free before
// the item's box.
constexpr int kBoxInset = 20;
constexpr int kHandleSide = 16;

// A small grip of dots.
QPixmap gripPicture() {
    QPixmap grip(kHandleSide, kHandleSide);
    // A new pixmap's pixels are undefined until it is filled.
    grip.fill(Qt::transparent);
    QPainter painter(&grip);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(80, 80, 80));
    // x takes 4, 9 and 14, y takes 2, 6, 10 and 14: twelve dots of 2 by 2 pixels, the last one
    // ending exactly at the picture's edge.
    for (int x = 4; x < kHandleSide; x += 5)
        for (int y = 2; y < kHandleSide; y += 4)
            painter.drawRect(x, y, 2, 2);
    return grip;
}

// A box's text as one trimmed line.
QString oneLine(const QPlainTextEdit* box) {
    QString text = box->toPlainText().trimmed();
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

void setBoxText(QPlainTextEdit* box, const QString& text) {
    // setPlainText drops the undo history and moves the cursor to the start, so a box that already
    // holds the text is left alone.
    if (box->toPlainText() != text) box->setPlainText(text);
}
} // namespace

// An item's place is held in two numbers, m_category (0 to m_categories) and m_position (its row
// in that category, from 1). Both vectors are indexed by item number from 1, with slot 0 unused.
// The board filters its own events too, so that mouse events on its bare background take the same
// path as those on its children.
UC_Drag::UC_Drag(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("UC_Drag"));
    m_category.fill(0, MaxItems + 1);
    m_position.fill(0, MaxItems + 1);
    buildUi();
    setMouseTracking(true);
    installEventFilter(this);
}

void UC_Drag::buildUi() {
    LabelPrompt = new QLabel(this);
    LabelPrompt->setObjectName(QStringLiteral("LabelPrompt"));
    LabelPrompt->setWordWrap(true);
    LabelItems = new QLabel(this);
    lstItems = new QComboBox(this);
    lstItems->setObjectName(QStringLiteral("lstItems"));
    for (int n = 1; n <= MaxItems; ++n)
        lstItems->addItem(QString::number(n));
    LabelItems->setBuddy(lstItems);
    LabelCategories = new QLabel(this);
    lstCategories = new QComboBox(this);
    lstCategories->setObjectName(QStringLiteral("lstCategories"));
    for (int m = 1; m <= MaxCategories; ++m)
        lstCategories->addItem(QString::number(m));
    LabelCategories->setBuddy(lstCategories);
    // Connected after the lists are filled, because the first entry added to an empty list already
    // changes its current index. m_ready holds back changes made while Handle loads a page.
    for (QComboBox* list : {lstItems, lstCategories})
        connect(list, &QComboBox::currentIndexChanged, this, [this](int index) {
            if (m_ready && index >= 0) countChosen();
        });
    fOrder = new QCheckBox(this);
    fOrder->setObjectName(QStringLiteral("fOrder"));

    // All the boxes are made once and hidden. LayoutBoard shows as many as the counts ask for, so
    // changing a count neither creates nor destroys a widget.
    for (int j = 0; j <= MaxCategories; ++j) {
        auto* box = new QPlainTextEdit(this);
        box->setObjectName(QStringLiteral("fCategory%1").arg(j));
        box->setAutoFillBackground(true);
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        HTMLEditModule::WatchTextBox(box);
        box->viewport()->installEventFilter(this);
        box->viewport()->setMouseTracking(true);
        box->hide();
        fCategory << box;
    }
    const QPixmap grip = gripPicture();
    // Placeholders, so that item i's box and handle are found at index i. Code that walks these
    // lists must start at 1.
    fItem << nullptr;
    fLabel << nullptr;
    for (int i = 1; i <= MaxItems; ++i) {
        auto* box = new QPlainTextEdit(this);
        box->setObjectName(QStringLiteral("fItem%1").arg(i));
        box->setAutoFillBackground(true);
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QPalette look = box->palette();
        look.setColor(QPalette::Base, Colors::ToQColor(kItemColour));
        look.setColor(QPalette::Window, Colors::ToQColor(kItemColour));
        box->setPalette(look);
        HTMLEditModule::WatchTextBox(box);
        // The box itself gets the focus events and its viewport the mouse events, so both are
        // filtered. Tracking reports moves with no button held, which a drag begun by a double
        // click depends on.
        box->installEventFilter(this);
        box->viewport()->installEventFilter(this);
        box->viewport()->setMouseTracking(true);
        box->hide();
        fItem << box;
        auto* handle = new QLabel(this);
        handle->setObjectName(QStringLiteral("fLabel%1").arg(i));
        handle->setPixmap(grip);
        handle->setCursor(Qt::OpenHandCursor);
        handle->installEventFilter(this);
        handle->setMouseTracking(true);
        handle->hide();
        fLabel << handle;
    }
}

void UC_Drag::TranslateSelf() {
    using LanguageModule::SetCaption;
    using LanguageOA::Text;
    SetCaption(LabelPrompt, Text(TextKey::DragChoosePrompt));
    auto withColon = [](QString text) {
        return text.endsWith(QLatin1Char(':')) ? text : text + QLatin1Char(':');
    };
    SetCaption(LabelItems, withColon(Text(TextKey::ItemsChoose)));
    SetCaption(LabelCategories, withColon(Text(TextKey::CategoriesChoose)));
    SetCaption(fOrder, Text(TextKey::DragOrderLabel));
    LanguageModule::SetToolTipText(fOrder, Text(TextKey::DragOrderLabelTip));
    LanguageModule::SetToolTipText(fLabel[1], Text(TextKey::DragTip));
    // The header row is placed by the widths of its captions, which have just changed.
    LayoutBoard();
}

// ---------------------------------------------------------------------- counts and fill

void UC_Drag::SetCounts(int items, int categories) {
    m_items = qBound(1, items, MaxItems);
    m_categories = qBound(1, categories, MaxCategories);
    // Runs over all the slots, not only those in use, so that an item hidden now cannot come back
    // in a category that is gone. With the categories cut from 3 to 2, an item in category 3 goes
    // to category 0 and stays there when the third returns.
    for (int i = 1; i <= MaxItems; ++i)
        if (m_category[i] > m_categories) m_category[i] = 0;
}

void UC_Drag::countChosen() {
    // The list's own event finishes first; a board released meanwhile does nothing.
    QPointer<UC_Drag> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self) return;
        const int oldItems = self->m_items;
        self->SetCounts(self->lstItems->currentIndex() + 1,
                        self->lstCategories->currentIndex() + 1);
        // New slots come after the rows already there.
        for (int i = oldItems + 1; i <= self->m_items; ++i)
            self->m_position[i] = MaxItems + i;
        self->LayoutBoard();
        self->FillDefaultTexts();
    });
}

// Loading copies gCurrentPage onto the board, and saving writes the board back. The page keeps no
// row numbers: the order of its items is the order of the rows.
void UC_Drag::Handle(bool load) {
    if (load) {
        m_ready = false;
        SetCounts(gCurrentPage.ItemCount, gCurrentPage.CategoryCount);
        // Slots beyond the page's item count would otherwise keep the categories of the page shown
        // before.
        m_category.fill(0);
        for (int j = 1; j <= m_items; ++j) {
            const int c = gCurrentPage.Items[j].Category;
            m_category[j] = c >= 0 && c <= m_categories ? c : 0;
            // The page's order serves as a first numbering across all categories; LayoutBoard then
            // numbers each category from 1.
            m_position[j] = j;
            setBoxText(fItem[j], gCurrentPage.Items[j].Text);
        }
        for (int j = 0; j <= m_categories; ++j)
            setBoxText(fCategory[j], gCurrentPage.Categories[j]);
        if (fCategory[0]->toPlainText().isEmpty())
            fCategory[0]->setPlainText(LanguageOA::Text(TextKey::DefaultCategory0));
        fOrder->setChecked(gCurrentPage.Ordered);
        for (int j = 0; j <= m_categories; ++j)
            markCategory(j, false);
        {
            const QSignalBlocker quietItems(lstItems);
            const QSignalBlocker quietCategories(lstCategories);
            lstItems->setCurrentIndex(m_items - 1);
            lstCategories->setCurrentIndex(m_categories - 1);
        }
        m_ready = true;
        LayoutBoard();
        FillDefaultTexts();
        return;
    }
    using PropertyManager::SetProperty;
    SetProperty(gCurrentPage.Ordered, fOrder->isChecked());
    CSorter sorter;
    // The key joins category and row, each raised by 100 so that they have equally many digits and
    // sort as text in numeric order. Category 2, row 3 gives "102-103", which comes after
    // "102-102" and before "103-101".
    for (int i = 1; i <= m_items; ++i)
        sorter.AddKeyAndItem(
            QStringLiteral("%1-%2").arg(m_category[i] + 100).arg(m_position[i] + 100), i);
    sorter.Sort();
    SetProperty(gCurrentPage.ItemCount, m_items);
    for (int r = 1; r <= m_items; ++r) {
        // r is the slot in the page and i the box whose text goes there. If box 1 is in category 2
        // and box 2 in category 0, slot 1 takes box 2's text. The category is read back from the
        // key: "102-103" gives 102, less 100 is 2. The boxes themselves are not reordered.
        const int i = sorter.Item(r).toInt();
        PropertyManager::SetPropertyOneLine(gCurrentPage.Items[r].Text, oneLine(fItem[i]));
        SetProperty(gCurrentPage.Items[r].Category,
                    sorter.key(r).toString().section(QLatin1Char('-'), 0, 0).toInt() - 100);
    }
    SetProperty(gCurrentPage.CategoryCount, m_categories);
    for (int j = 0; j <= m_categories; ++j)
        PropertyManager::SetPropertyOneLine(gCurrentPage.Categories[j], oneLine(fCategory[j]));
}

void UC_Drag::FillDefaultTexts() {
    for (int i = 1; i <= m_items; ++i)
        if (fItem[i]->toPlainText().isEmpty())
            fItem[i]->setPlainText(Strings::PrintF(LanguageOA::Text(TextKey::ItemNum), i));
    // Starts at 1, since category 0 has a default text of its own, set by Handle.
    for (int j = 1; j <= m_categories; ++j)
        if (fCategory[j]->toPlainText().isEmpty())
            fCategory[j]->setPlainText(Strings::PrintF(LanguageOA::Text(TextKey::CategoryNum), j));
}

// ---------------------------------------------------------------------------- layout

void UC_Drag::LayoutBoard() {
    const int inner = width();
    LabelPrompt->setGeometry(8, 4, qMax(0, inner - 16), 34);
    const int labelItems = LabelItems->sizeHint().width();
    LabelItems->setGeometry(8, 44, labelItems, 24);
    lstItems->setGeometry(12 + labelItems, 44, 56, 24);
    const int afterItems = lstItems->geometry().right() + 16;
    const int labelCategories = LabelCategories->sizeHint().width();
    LabelCategories->setGeometry(afterItems, 44, labelCategories, 24);
    lstCategories->setGeometry(afterItems + labelCategories + 4, 44, 56, 24);
    fOrder->setGeometry(lstCategories->geometry().right() + 16, 44, fOrder->sizeHint().width(), 24);
    // Without counts there is nothing to divide the board by, so only the header row is placed.
    if (m_items <= 0 || m_categories <= 0) return;

    // Category 0 has a column too, hence the + 1. With a width of 500 and 3 categories, 490 / 4 -
    // 10 gives columns 112 wide, starting at 10, 132, 254 and 376.
    m_columnWidth = qMax(40, (inner - kGap) / (m_categories + 1) - kGap);
    m_boardTop = lstItems->geometry().bottom() + 1 + kGap;
    const int boardHeight = qMax(60, height() - kGap - m_boardTop);
    // The height is divided by the number of all items, so one column has rows enough for every
    // item. The minimum of 12 pixels can carry rows below the column when the board is low.
    m_rowHeight = qMax(12, (boardHeight - m_topMargin) / m_items);
    for (int j = 0; j <= MaxCategories; ++j) {
        QPlainTextEdit* box = fCategory[j];
        if (j > m_categories) {
            box->hide();
            continue;
        }
        box->setGeometry((m_columnWidth + kGap) * j + kGap, m_boardTop, m_columnWidth, boardHeight);
        box->show();
    }
    // Must come before placeItem, which computes an item's top from its row number.
    assignPositions();
    for (int i = 1; i <= MaxItems; ++i) {
        if (i > m_items) {
            fItem[i]->hide();
            fLabel[i]->hide();
            continue;
        }
        placeItem(i);
    }
}

// Rows are numbered afresh in each category, keeping the order the author gave them.
void UC_Drag::assignPositions() {
    for (int k = 0; k <= m_categories; ++k)
        compactCategory(k);
}

// Closes gaps in a category's numbering: rows 2, 5 and 9 become 1, 2 and 3. Equal rows keep the
// order of their item numbers, because the sort is stable.
void UC_Drag::compactCategory(int k) {
    QVector<int> members;
    for (int i = 1; i <= m_items; ++i)
        if (m_category[i] == k) members << i;
    std::stable_sort(members.begin(), members.end(),
                     [this](int a, int b) { return m_position[a] < m_position[b]; });
    for (int r = 0; r < members.size(); ++r)
        m_position[members[r]] = r + 1;
}

void UC_Drag::placeItem(int i) {
    if (i < 1 || i > m_items || m_rowHeight <= 0) return;
    // With columns 112 wide, category 2 puts the handle at 2 * 122 + 15 = 259 and the box at 279.
    // Row 1 starts right below the top margin.
    const int a = m_category[i] * (m_columnWidth + kGap) + kColumnInset;
    const int top = m_boardTop + m_topMargin + (m_position[i] - 1) * m_rowHeight;
    fItem[i]->setGeometry(a + kBoxInset, top, qMax(10, m_columnWidth - kBoxInset - kGap),
                          qMax(8, m_rowHeight - 5));
    fLabel[i]->setGeometry(a, top, kHandleSide, kHandleSide);
    fItem[i]->show();
    fLabel[i]->show();
    fItem[i]->raise();
    fLabel[i]->raise();
}

void UC_Drag::markCategory(int j, bool selected) {
    // setHover passes -1 for "no category", which ends here without effect.
    if (j < 0 || j > MaxCategories) return;
    FormShared::MarkDragItem(fCategory[j], j == 0, selected);
}

void UC_Drag::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutBoard();
}

// ------------------------------------------------------------------- moving and deleting

void UC_Drag::MoveItem(int x, int k, int q) {
    // Puts item x in row q of category k, pushing down the items from that row on. In a column A,
    // B, C, moving C to row 1 gives C, A, B. Moving A to row 3 gives B, C, A: once A is out, B and
    // C close up to rows 1 and 2, and row 3 is free.
    if (x < 1 || x > m_items || k < 0 || k > m_categories) return;
    q = qBound(1, q, m_items);
    const int old = m_category[x];
    // Category -1 takes the item out of every column, so that compacting the old one closes its
    // gap before the new row is looked for.
    m_category[x] = -1;
    compactCategory(old);
    bool taken = false;
    for (int i = 1; i <= m_items; ++i)
        taken = taken || (m_category[i] == k && m_position[i] == q);
    if (taken)
        for (int i = 1; i <= m_items; ++i)
            if (m_category[i] == k && m_position[i] >= q) ++m_position[i];
    m_category[x] = k;
    m_position[x] = q;
    // A row far past the end is pulled up here: row 5 in a category with two other items becomes
    // row 3.
    compactCategory(k);
    for (int i = 1; i <= m_items; ++i)
        if (m_category[i] == k || m_category[i] == old) placeItem(i);
}

void UC_Drag::DeleteItem(int i) {
    // The last remaining item is never deleted, even when it is empty.
    if (i < 1 || i > m_items || m_items <= 1) return;
    // The widgets stay where they are and the contents move down one slot. Deleting item 2 of 4
    // copies 3 to 2 and 4 to 3, then clears box 4. Item numbers above i therefore change with each
    // call.
    for (int j = i; j < m_items; ++j) {
        fItem[j]->setPlainText(fItem[j + 1]->toPlainText());
        m_category[j] = m_category[j + 1];
        m_position[j] = m_position[j + 1];
    }
    fItem[m_items]->clear();
    m_category[m_items] = 0;
    --m_items;
    {
        const QSignalBlocker quiet(lstItems);
        lstItems->setCurrentIndex(m_items - 1);
    }
    for (int k = 1; k <= m_categories; ++k)
        compactCategory(k);
    LayoutBoard();
}

void UC_Drag::DeleteEmptyItems() {
    // Runs downwards because a deletion moves the later items down one number; running upwards
    // would skip the item that slid into the freed slot.
    for (int i = m_items; i >= 1; --i)
        if (fItem[i]->toPlainText().trimmed().isEmpty()) DeleteItem(i);
}

// ---------------------------------------------------------------------------- dragging

void UC_Drag::StartDrag(int item) {
    if (item < 1 || item > m_items) return;
    m_dragged = item;
    setCursor(Qt::ClosedHandCursor);
}

int UC_Drag::itemAt(const QPoint& point) const {
    // The item being dragged is passed over, so that hovering over its own box finds what lies
    // elsewhere at that point. DropAt ends the drag first, so there its own box counts again, and
    // a drop on it leaves the order as it was.
    for (int i = 1; i <= m_items; ++i)
        if (i != m_dragged && fItem[i]->isVisible() && fItem[i]->geometry().contains(point))
            return i;
    return 0;
}

int UC_Drag::categoryAt(const QPoint& point) const {
    // Only columns in use are asked, since a hidden box keeps its former geometry.
    for (int j = 0; j <= m_categories; ++j)
        if (fCategory[j]->geometry().contains(point)) return j;
    return -1;
}

void UC_Drag::setHover(int category) {
    if (category == m_hover) return;
    markCategory(m_hover, false);
    m_hover = category;
    markCategory(m_hover, true);
}

void UC_Drag::DragOver(const QPoint& point) {
    if (!Dragging()) return;
    const int item = itemAt(point);
    // An item stands for its category, which also covers rows reaching below their column.
    setHover(item > 0 ? m_category[item] : categoryAt(point));
}

void UC_Drag::DropAt(const QPoint& point) {
    const int x = m_dragged;
    // The dragged item's number is copied before this call, which resets it and takes the
    // highlight off.
    endDrag();
    if (x < 1) return;
    if (const int item = itemAt(point)) return MoveItem(x, m_category[item], m_position[item]);
    const int k = categoryAt(point);
    if (k < 0 || m_rowHeight <= 0) return;
    // Points above the first row give zero or less, and MoveItem raises that to 1. Points far
    // below are limited to the item count and then compacted to the column's end.
    const double row = double(point.y() - m_boardTop - m_topMargin) / m_rowHeight;
    MoveItem(x, k, int(std::nearbyint(row)));
}

void UC_Drag::endDrag() {
    m_dragged = 0;
    setHover(-1);
    unsetCursor();
}

int UC_Drag::itemOf(const QObject* object) const {
    // Events come while the boxes are still being made.
    for (int i = 1; i < fItem.size() && i < fLabel.size(); ++i)
        if (object == fLabel[i] || object == fItem[i] || object == fItem[i]->viewport()) return i;
    return 0;
}

bool UC_Drag::eventFilter(QObject* watched, QEvent* event) {
    const int item = itemOf(watched);
    switch (event->type()) {
    case QEvent::FocusOut:
        // An item the author leaves blank is removed on leaving its box. Only the box itself is
        // compared, not its handle or viewport.
        if (item > 0 && watched == fItem[item] && fItem[item]->toPlainText().trimmed().isEmpty())
            DeleteItem(item);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) break;
        // Positions arrive relative to the widget that got the event, and while a button is held
        // that stays the widget pressed, wherever the pointer goes. They are converted to the
        // board's coordinates, in which the hit tests work.
        const QPoint point = widget == this ? mouse->position().toPoint()
                                            : widget->mapTo(this, mouse->position().toPoint());
        if (Dragging()) {
            if (event->type() == QEvent::MouseMove) {
                DragOver(point);
                return true;
            }
            // A drag begun on a handle ends when the button is released. One begun by a double
            // click must outlast the release that ends the double click, so the next press ends
            // it. All mouse events handled during a drag are swallowed, so the boxes beneath
            // neither select text nor move their cursor.
            const bool drop = m_dropOnRelease ? event->type() == QEvent::MouseButtonRelease
                                              : event->type() == QEvent::MouseButtonPress;
            if (drop) DropAt(point);
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress && item > 0 && watched == fLabel[item] &&
            mouse->button() == Qt::LeftButton) {
            m_dropOnRelease = true;
            StartDrag(item);
            return true;
        }
        if (event->type() == QEvent::MouseButtonDblClick && item > 0 && watched != fLabel[item]) {
            m_dropOnRelease = false;
            StartDrag(item);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------- the find

void UC_Drag::GetSearchControls() {
    for (int i = 1; i <= m_items; ++i)
        SearchAndSpellModule::AddSearchControl(kItemSearchId, i);
    // Categories count from 0 here, items from 1.
    for (int j = 0; j <= m_categories; ++j)
        SearchAndSpellModule::AddSearchControl(kCategorySearchId, j);
}

QWidget* UC_Drag::GetSearchControl(int controlId, int index) {
    // The indexes are checked against the present counts, so a box hidden since the list was made
    // yields null.
    if (controlId == kItemSearchId && index >= 1 && index <= m_items) return fItem[index];
    if (controlId == kCategorySearchId && index >= 0 && index <= m_categories)
        return fCategory[index];
    return nullptr;
}
