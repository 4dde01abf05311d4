// The table-of-contents editor window.
#include "editors/TopicsEditorPopupForm.h"

#include "checks/SearchAndSpellModule.h"
#include "editors/NextPagePicker.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>

using TopicsOutline::Row;

namespace {

constexpr int kSearchId = 7;
constexpr int kIndent = 15;     // pixels per level
constexpr int kCaptionGap = 20; // from the handle to the caption box
constexpr int kTargetWidth = 220;
const QColor kProblemColor(0xFF, 0xAA, 0xAA); // &HAAAAFF as a BGR value

// Holds the one editor window. The QPointer falls back to null if the window is destroyed with its
// owner, so Load can then make another.
QPointer<TopicsEditorPopupForm>& instance() {
    static QPointer<TopicsEditorPopupForm> form;
    return form;
}

enum class Handle { Item, Topic, Bad };

// The handle's picture: a leaf, a topic with sub-topics, or a row indented too far.
QPixmap handlePicture(Handle kind) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
    case Handle::Item:
        painter.setBrush(QColor(70, 110, 200));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(4, 4, 8, 8);
        break;
    case Handle::Topic:
        painter.setBrush(QColor(230, 180, 60));
        painter.setPen(QColor(150, 110, 20));
        painter.drawRect(1, 4, 14, 10);
        painter.drawRect(1, 2, 6, 2);
        break;
    case Handle::Bad:
        painter.setPen(QPen(QColor(200, 0, 0), 3));
        painter.drawLine(3, 3, 13, 13);
        painter.drawLine(13, 3, 3, 13);
        break;
    }
    return pixmap;
}

// Auto-default is switched off because a QDialog would otherwise let Return press one of these
// buttons, while Return in a caption adds a row.
QPushButton* button(QWidget* parent, const QString& name, const QString& text = QString()) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

// ---- the instance ---------------------------------------------------------------------

TopicsEditorPopupForm* TopicsEditorPopupForm::Load(QWidget* owner) {
    // One left loaded for another book shows that book no longer.
    if (instance() && instance()->m_bookPath != gBook.Path && !instance()->isModal()) Unload();
    if (!instance()) {
        // Without an owner it would open behind the main window.
        if (!owner)
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->inherits("QMainWindow") && window->isVisible()) owner = window;
        instance() = new TopicsEditorPopupForm(owner);
        instance()->LoadOutline();
    }
    return instance();
}

TopicsEditorPopupForm* TopicsEditorPopupForm::Loaded() {
    return instance();
}

// Runs the editor modally and tells whether the outline was written: cmdUpdate_Click accepts only
// after WriteOutline has succeeded. The form is unloaded either way, so the next call starts from
// the book's outline and not from abandoned edits.
bool TopicsEditorPopupForm::EditOutline(QWidget* owner) {
    QPointer<TopicsEditorPopupForm> form = Load(owner);
    const bool written = form->exec() == QDialog::Accepted;
    Unload();
    return written;
}

void TopicsEditorPopupForm::UnloadForClosedBook() {
    if (instance() && !instance()->isModal()) Unload();
}

void TopicsEditorPopupForm::Unload() {
    if (TopicsEditorPopupForm* form = instance()) {
        // Set first, so that closeEvent lets a close through from here on.
        form->m_closing = true;
        form->hide();
        // Unload can be called from a click handler of this very form, so the deletion waits until
        // control is back in the event loop. The pointer is cleared at once, and a Load before
        // then makes a new form.
        form->deleteLater();
        instance() = nullptr;
    }
}

TopicsEditorPopupForm::TopicsEditorPopupForm(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("TopicsEditorPopupForm"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The controls must exist before the form is sized or translated: resizeEvent and
    // TranslateSelf use them without a check.
    buildUi();
    resize(640, 460);
    LanguageModule::TranslateForm(this);
}

void TopicsEditorPopupForm::buildUi() {
    LabelHeading = new QLabel(this);
    LabelHeading->setObjectName(QStringLiteral("LabelHeading"));
    RowsArea = new QWidget(this);
    RowsArea->setObjectName(QStringLiteral("RowsArea"));
    RowsArea->setAutoFillBackground(true);
    VScroll = new QScrollBar(Qt::Vertical, this);
    VScroll->setObjectName(QStringLiteral("VScroll"));
    connect(VScroll, &QScrollBar::valueChanged, this, [this] { layoutRows(); });
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);

    ButtonTopicAdd = button(this, QStringLiteral("ButtonTopicAdd"));
    ButtonTopicDelete = button(this, QStringLiteral("ButtonTopicDelete"));
    cmdLeft = button(this, QStringLiteral("cmdLeft"), QStringLiteral("\u2190"));
    cmdRight = button(this, QStringLiteral("cmdRight"), QStringLiteral("\u2192"));
    cmdUp = button(this, QStringLiteral("cmdUp"), QStringLiteral("\u2191"));
    cmdDown = button(this, QStringLiteral("cmdDown"), QStringLiteral("\u2193"));
    cmdUpdate = button(this, QStringLiteral("cmdUpdate"));
    cmdCancel = button(this, QStringLiteral("cmdCancel"));
    connect(ButtonTopicAdd, &QPushButton::clicked, this,
            &TopicsEditorPopupForm::ButtonTopicAdd_Click);
    connect(ButtonTopicDelete, &QPushButton::clicked, this,
            &TopicsEditorPopupForm::ButtonTopicDelete_Click);
    connect(cmdLeft, &QPushButton::clicked, this, [this] { MoveLevel(-1); });
    connect(cmdRight, &QPushButton::clicked, this, [this] { MoveLevel(1); });
    connect(cmdUp, &QPushButton::clicked, this, [this] { MoveRow(-1); });
    connect(cmdDown, &QPushButton::clicked, this, [this] { MoveRow(1); });
    connect(cmdUpdate, &QPushButton::clicked, this, &TopicsEditorPopupForm::cmdUpdate_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &TopicsEditorPopupForm::cmdCancel_Click);

    // The two drag marks are children of RowsArea, so DragTo can place them in the same
    // coordinates as the rows. The horizontal one shows the drop row, the vertical one the level.
    m_dropLine = new QFrame(RowsArea);
    m_dropLine->setFrameShape(QFrame::HLine);
    m_dropLine->setStyleSheet(QStringLiteral("color: #0000C0; background: #0000C0;"));
    m_dropLine->hide();
    m_levelLine = new QFrame(RowsArea);
    m_levelLine->setFrameShape(QFrame::VLine);
    m_levelLine->setStyleSheet(QStringLiteral("color: #0000C0; background: #0000C0;"));
    m_levelLine->hide();
}

void TopicsEditorPopupForm::TranslateSelf() {
    setWindowTitle(LanguageOA::Text(TextKey::TOCCaption));
    LanguageModule::SetCaption(LabelHeading, LanguageOA::Text(TextKey::TOCLabelHeading));
    LanguageModule::SetCaption(ButtonTopicAdd, LanguageOA::Text(TextKey::ButtonTopicAdd));
    LanguageModule::SetCaption(ButtonTopicDelete, LanguageOA::Text(TextKey::ButtonTopicDelete));
    LanguageModule::SetCaption(cmdUpdate, LanguageOA::Text(TextKey::ButtonOK));
    LanguageModule::SetCaption(cmdCancel, LanguageOA::Text(TextKey::ButtonCancel));
}

// ---- rows -----------------------------------------------------------------------------

void TopicsEditorPopupForm::LoadOutline() {
    SetRows(TopicsOutline::LoadOutline());
    // The stamp is taken along with the rows, so that cmdUpdate_Click can tell whether the book
    // has changed since they were read. The path lets Load notice that another book is open.
    m_bookStamp = TopicsOutline::BookStamp();
    m_bookPath = gBook.Path;
    // No row is current yet. Rows count from 1 in m_current, and the first row to get the focus
    // sets it.
    m_current = 0;
}

// Gathers the outline from the controls, which hold the captions and targets themselves; only the
// levels live in a list of their own. The editing steps take this copy, change it and hand it back
// to SetRows.
QVector<Row> TopicsEditorPopupForm::Rows() const {
    QVector<Row> rows;
    for (int i = 0; i < RowCount(); ++i)
        rows.append({m_levels.at(i), txtTopicName.at(i)->text(), txtTopicDest.at(i)->URL()});
    return rows;
}

void TopicsEditorPopupForm::SetRows(const QVector<Row>& given) {
    // At least one row always stays.
    QVector<Row> rows = given.isEmpty() ? QVector<Row>{Row{}} : given;
    // Controls are reused by position, and surplus ones go from the end. Deleting row 2 of 5 thus
    // removes the fifth set of controls and moves the contents of rows 3 to 5 up by one. Deletion
    // is deferred because the call may come from an event of one of these controls.
    while (RowCount() > rows.size()) {
        for (QWidget* control : {static_cast<QWidget*>(imgHandle.takeLast()),
                                 static_cast<QWidget*>(txtTopicName.takeLast()),
                                 static_cast<QWidget*>(txtTopicDest.takeLast())}) {
            control->hide();
            control->deleteLater();
        }
    }
    while (RowCount() < rows.size())
        makeRow(RowCount() + 1);
    m_levels.resize(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        // Levels start at 1; a smaller one would put the handle and caption left of the area.
        m_levels[i] = qMax(1, rows.at(i).Level);
        // Filling a caption is no edit by the user, so its signals are held back; the closing
        // changed checks the whole outline once.
        const QSignalBlocker quiet(txtTopicName[i]);
        txtTopicName[i]->setText(rows.at(i).Caption);
        txtTopicDest[i]->SetURL(rows.at(i).Target);
    }
    if (m_current > RowCount()) m_current = RowCount();
    changed();
}

// Builds the controls of row i, counted from 1, and appends them to the three lists, which must
// stay equally long because the same index is used in each. It leaves the level, contents and
// position to SetRows and layoutRows.
void TopicsEditorPopupForm::makeRow(int i) {
    auto* handle = new QLabel(RowsArea);
    handle->setObjectName(QStringLiteral("imgHandle%1").arg(i));
    handle->setCursor(Qt::SizeAllCursor);
    // The filter on the handle, the caption and the target's text box is what lets eventFilter
    // follow the current row, the keys and the drag.
    handle->installEventFilter(this);
    auto* caption = new QLineEdit(RowsArea);
    caption->setObjectName(QStringLiteral("txtTopicName%1").arg(i));
    caption->installEventFilter(this);
    connect(caption, &QLineEdit::textEdited, this, [this] { validate(); });
    auto* target = new NextPagePicker(RowsArea);
    target->setObjectName(QStringLiteral("txtTopicDest%1").arg(i));
    target->txtURL->installEventFilter(this);
    connect(target, &NextPagePicker::PageChanged, this, [this] { validate(); });
    imgHandle << handle;
    txtTopicName << caption;
    txtTopicDest << target;
    // A child added to a window that is already visible stays hidden until it is shown explicitly.
    for (QWidget* control : {static_cast<QWidget*>(handle), static_cast<QWidget*>(caption),
                             static_cast<QWidget*>(target)})
        control->show();
    // The tab order follows the rows.
    QWidget* previous = i > 1 ? static_cast<QWidget*>(txtTopicDest[i - 2]->cmdPick) : nullptr;
    if (previous) setTabOrder(previous, caption);
    setTabOrder(caption, target->txtURL);
    setTabOrder(target->txtURL, target->cmdPick);
}

// Closes every change to the rows or their levels. The last row cannot be deleted, and positions,
// handle pictures and problem marks are all worked out again.
void TopicsEditorPopupForm::changed() {
    ButtonTopicDelete->setEnabled(RowCount() > 1);
    layoutRows();
    validate();
}

// The height of one row: a caption box and 6 pixels of spacing. A box of 22 pixels gives 28.
// layoutRows takes the 6 off again for the controls, and DragTo divides by this value to find a
// row, so all must use the same one.
int TopicsEditorPopupForm::rowPitch() const {
    return (txtTopicName.isEmpty() ? 22 : txtTopicName.first()->sizeHint().height()) + 6;
}

void TopicsEditorPopupForm::layoutRows() {
    const int pitch = rowPitch();
    // Only whole rows count. With a pitch of 28, an area 300 pixels high holds 10; 25 rows then
    // give the scroll bar the range 0 to 15.
    const int visible = qMax(1, RowsArea->height() / pitch);
    const bool scrolls = RowCount() > visible;
    VScroll->setEnabled(scrolls);
    {
        // Shrinking the range can clamp the value and emit valueChanged, which would call
        // layoutRows again from within itself. The value is read only after the block, so a
        // clamped one is still used.
        const QSignalBlocker quiet(VScroll);
        VScroll->setRange(0, qMax(0, RowCount() - visible));
        VScroll->setPageStep(visible);
    }
    const int first = VScroll->value();
    const int targetLeft = RowsArea->width() - kTargetWidth - 4;
    for (int i = 0; i < RowCount(); ++i) {
        // Rows scrolled out get a position above or below the area, and RowsArea clips them. With
        // row 3 as the first one shown, index 2 lies at y = 3 and index 0 at -53 for a pitch of
        // 28.
        const int y = (i - first) * pitch + 3;
        // Level 1 puts the handle at 4 and the caption at 24; each further level moves both by 15
        // pixels, so level 3 gives 34 and 54. The target box keeps its column, and the caption
        // shrinks down to 40 pixels at the least.
        const int x = m_levels.at(i) * kIndent;
        imgHandle[i]->setGeometry(x - kIndent + 4, y + 2, 16, 16);
        const int captionLeft = x - kIndent + 4 + kCaptionGap;
        txtTopicName[i]->setGeometry(captionLeft, y, qMax(40, targetLeft - 8 - captionLeft),
                                     pitch - 6);
        txtTopicDest[i]->setGeometry(targetLeft, y, kTargetWidth, pitch - 6);
    }
}

// Checks the outline as it stands in the controls and marks each row. The text left in m_problems
// also decides whether cmdUpdate_Click may write, so whatever changes a row must end here.
void TopicsEditorPopupForm::validate() {
    const QVector<Row> rows = Rows();
    QVector<TopicsOutline::RowCheck> checks;
    m_problems = TopicsOutline::ValidateOutline(rows, &checks);
    for (int i = 0; i < RowCount(); ++i) {
        // A row the check gave no result for counts as one without problems.
        const TopicsOutline::RowCheck check =
            i < checks.size() ? checks.at(i) : TopicsOutline::RowCheck{};
        const bool leaf = TopicsOutline::IsLeaf(rows, i);
        const Handle kind = check.BadIndent ? Handle::Bad : leaf ? Handle::Item : Handle::Topic;
        imgHandle[i]->setPixmap(handlePicture(kind));
        imgHandle[i]->setToolTip(check.BadIndent ? LanguageOA::Text(TextKey::TOCIndentBad)
                                                 : QString());
        // The normal colour comes from the style's palette, because the box's own palette may
        // still hold the problem colour from an earlier check.
        const QColor base = txtTopicName[i]->style()->standardPalette().color(QPalette::Base);
        QPalette palette = txtTopicName[i]->palette();
        palette.setColor(QPalette::Base, check.NeedsText ? kProblemColor : base);
        txtTopicName[i]->setPalette(palette);
        txtTopicName[i]->setToolTip(check.NeedsText ? LanguageOA::Text(TextKey::TOCNeedsText)
                                                    : QString());
        // Only a leaf shows a target. The box of a topic with sub-topics is merely hidden, and
        // Rows still reads its URL.
        txtTopicDest[i]->setVisible(leaf);
        txtTopicDest[i]->SetBackColor(check.NeedsBranch ? kProblemColor : base);
        txtTopicDest[i]->setToolTip(check.NeedsBranch ? LanguageOA::Text(TextKey::TOCNeedsBranch)
                                                      : QString());
    }
    StatusBar->showMessage(m_problems);
}

// ---- editing ----------------------------------------------------------------------------

void TopicsEditorPopupForm::SetCurrentRow(int row) {
    m_current = qBound(0, row, RowCount());
}

// Makes a row current, scrolls it into view and gives its caption the focus. A row out of range is
// ignored, which lets the arrow keys call this at either end without a check.
void TopicsEditorPopupForm::focusCaption(int row, bool selectAll) {
    if (row < 1 || row > RowCount()) return;
    m_current = row;
    QLineEdit* caption = txtTopicName[row - 1];
    // The row is brought into view.
    const int visible = VScroll->pageStep();
    if (row - 1 < VScroll->value())
        VScroll->setValue(row - 1);
    else if (row - 1 >= VScroll->value() + visible)
        VScroll->setValue(row - visible);
    caption->setFocus();
    if (selectAll)
        caption->selectAll();
    else
        caption->setCursorPosition(int(caption->text().size()));
}

// Inserts a row below the current one, at the same level and with its caption plus " 2". With row
// 2 current and called "Cells", row 3 becomes "Cells 2", selected so that typing replaces it. Its
// target is not copied.
void TopicsEditorPopupForm::ButtonTopicAdd_Click() {
    QVector<Row> rows = Rows();
    const int at = qBound(0, m_current, int(rows.size()));
    Row added;
    if (at > 0) {
        added.Level = rows.at(at - 1).Level;
        added.Caption = rows.at(at - 1).Caption + QStringLiteral(" 2");
    }
    rows.insert(at, added);
    SetRows(rows);
    focusCaption(at + 1, true);
}

void TopicsEditorPopupForm::ButtonTopicDelete_Click() {
    if (RowCount() <= 1 || m_current < 1) return;
    QVector<Row> rows = Rows();
    rows.remove(m_current - 1);
    SetRows(rows);
    // After the last row is deleted, the focus goes to the new last one; otherwise it goes to the
    // row that moved up into the gap.
    focusCaption(qMin(m_current, RowCount()), false);
}

void TopicsEditorPopupForm::MoveLevel(int delta) {
    if (m_current < 1) return;
    QVector<Row> rows = Rows();
    Row& row = rows[m_current - 1];
    // The level stops at 1 on the left. To the right there is no limit here; a row the check finds
    // indented too far gets the cross from validate.
    row.Level = qMax(1, row.Level + delta);
    const int current = m_current;
    SetRows(rows);
    focusCaption(current, false);
}

// Swaps the row with its neighbour, taking level, caption and target along. Only this one row
// moves, so its sub-topics stay where they are. Nothing happens at the top or bottom edge.
void TopicsEditorPopupForm::MoveRow(int delta) {
    const int other = m_current + delta;
    if (m_current < 1 || other < 1 || other > RowCount()) return;
    QVector<Row> rows = Rows();
    rows.swapItemsAt(m_current - 1, other - 1);
    SetRows(rows);
    focusCaption(other, false);
}

// Gives the row, counted from 1, that a filtered control belongs to, or 0 for any other object.
// The controls are compared by identity because their position in the lists, not their name, tells
// the row.
int TopicsEditorPopupForm::rowOf(const QObject* control) const {
    for (int i = 0; i < RowCount(); ++i)
        if (control == imgHandle.at(i) || control == txtTopicName.at(i) ||
            control == txtTopicDest.at(i)->txtURL)
            return i + 1;
    return 0;
}

bool TopicsEditorPopupForm::eventFilter(QObject* watched, QEvent* event) {
    const int row = rowOf(watched);
    if (row == 0) return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        // Only controls of a row set this, so a click on a button below leaves it alone and the
        // button acts on the row last edited.
        m_current = row;
        break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* caption = qobject_cast<QLineEdit*>(watched);
        if (caption && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            m_current = row;
            // Return is used up here and does not reach the dialog's own key handling.
            ButtonTopicAdd_Click();
            return true;
        }
        // Backspace in an empty caption removes the row and goes to the one above, or stays in row
        // 1 if the first was removed. The only row left is not removed.
        if (caption && key->key() == Qt::Key_Backspace && caption->text().isEmpty() &&
            RowCount() > 1) {
            m_current = row;
            QVector<Row> rows = Rows();
            rows.remove(row - 1);
            SetRows(rows);
            focusCaption(qMax(1, row - 1), false);
            return true;
        }
        // This applies in the target box as well, and in both cases the focus goes to the caption
        // of the next row. The key is used up even at the first or last row.
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            focusCaption(row + (key->key() == Qt::Key_Up ? -1 : 1), false);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress:
        if (watched == imgHandle.at(row - 1) &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            BeginDrag(row);
            return true;
        }
        break;
    case QEvent::MouseMove:
        if (m_dragged > 0) {
            // The handle moves while it is dragged, since DragTo lays the rows out again, so its
            // own coordinates would shift under the pointer. The global position mapped to
            // RowsArea stays steady.
            DragTo(RowsArea->mapFromGlobal(
                static_cast<QMouseEvent*>(event)->globalPosition().toPoint()));
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_dragged > 0) {
            Drop();
            return true;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// ---- dragging -----------------------------------------------------------------------------

void TopicsEditorPopupForm::BeginDrag(int row) {
    if (row < 1 || row > RowCount()) return;
    m_dragged = row;
    m_current = row;
    m_dropRow = row;
    m_dropLevel = m_levels.at(row - 1);
}

void TopicsEditorPopupForm::DragTo(const QPoint& position) {
    if (m_dragged < 1) return;
    const int pitch = rowPitch();
    // The pointer's height picks the row, counted from the first one shown. With a pitch of 28 and
    // two rows scrolled away, y = 60 gives 2 + 2 + 1 = 5.
    m_dropRow = qBound(1, VScroll->value() + position.y() / pitch + 1, RowCount() + 1);
    // Each 15 pixels across make one level, so x = 50 asks for level 3. The result is held to one
    // more than the level of the row now at the drop place, and the first place takes only level
    // 1.
    int level = qMax(1, position.x() / kIndent);
    const int limitRow = qMin(m_dropRow, RowCount());
    level = qMin(level, m_levels.at(limitRow - 1) + 1);
    if (m_dropRow == 1) level = 1;
    m_dropLevel = level;
    // The dragged row takes the level at once.
    m_levels[m_dragged - 1] = level;
    const int y = (m_dropRow - 1 - VScroll->value()) * pitch + 1;
    m_dropLine->setGeometry(level * kIndent, y, RowsArea->width() - level * kIndent, 2);
    m_dropLine->setVisible(m_dropRow != m_dragged);
    m_levelLine->setGeometry(level * kIndent - 2, y - pitch / 2, 2, pitch);
    m_levelLine->show();
    changed();
}

void TopicsEditorPopupForm::Drop() {
    if (m_dragged < 1) return;
    // The drag is ended before the rows change, so that mouse events arriving during the rebuild
    // are not taken for part of it.
    const int dragged = m_dragged;
    const int target = m_dropRow;
    m_dragged = 0;
    m_dropLine->hide();
    m_levelLine->hide();
    if (target >= 1 && target <= RowCount() && target != dragged) {
        QVector<Row> rows = Rows();
        // The dragged row and the row at the drop place change places, and those between them
        // stay: dropping row 2 on 5 leaves 3 and 4 alone. The new level is already in Rows, since
        // DragTo stored it.
        rows.swapItemsAt(dragged - 1, target - 1);
        SetRows(rows);
        focusCaption(target, false);
        return;
    }
    changed();
}

// ---- OK and Cancel ------------------------------------------------------------------------

void TopicsEditorPopupForm::cmdUpdate_Click() {
    validate();
    if (!m_problems.isEmpty()) {
        WinAPI::ErrorBox(Strings::PrintF(LanguageOA::Text(TextKey::TOCHasProblems), m_problems), 0,
                         this);
        return;
    }
    // Opened without a modal loop (by the find), the editor leaves the book free: pages
    // that changed meanwhile would be lost or linked wrongly by these rows.
    if (TopicsOutline::BookStamp() != m_bookStamp) {
        WinAPI::ErrorBox(LanguageOA::Text(TextKey::TOCBookChanged), 0, this);
        return;
    }
    QString error;
    if (!TopicsOutline::WriteOutline(Rows(), error)) {
        // A failure without a text shows no box; the editor just stays open.
        if (!error.isEmpty()) WinAPI::ErrorBox(error, 0, this);
        return;
    }
    // Set before closing, since closeEvent ignores a close while it is false.
    m_closing = true;
    // In a modal run, accept ends the exec in EditOutline, which then unloads the form itself.
    // Without one nobody is waiting, so the form unloads itself here.
    if (isModal() && isVisible())
        accept();
    else
        Unload();
}

void TopicsEditorPopupForm::cmdCancel_Click() {
    m_closing = true;
    if (isModal() && isVisible())
        QDialog::reject();
    else
        Unload();
}

// Escape reaches a QDialog as reject, so it takes the same way out as Cancel, and an editor
// without a modal loop is unloaded and not just hidden.
void TopicsEditorPopupForm::reject() {
    cmdCancel_Click();
}

void TopicsEditorPopupForm::closeEvent(QCloseEvent* event) {
    // Only OK and Cancel close the editor.
    if (m_closing)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

// Places everything by hand from the window's size, the buttons and the status bar measured from
// the bottom. At 640 by 460 the buttons start at 402 and the rows area is 606 by 362.
void TopicsEditorPopupForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const int w = width();
    const int h = height();
    LabelHeading->setGeometry(8, 6, w - 16, 22);
    const int buttonsTop = h - 24 - 34;
    StatusBar->setGeometry(0, h - 24, w, 24);
    RowsArea->setGeometry(8, 32, w - 16 - 18, qMax(40, buttonsTop - 8 - 32));
    VScroll->setGeometry(w - 8 - 16, 32, 16, RowsArea->height());
    int x = 8;
    for (QPushButton* b : {ButtonTopicAdd, ButtonTopicDelete}) {
        const int bw = qMax(90, b->sizeHint().width());
        b->setGeometry(x, buttonsTop, bw, 28);
        x += bw + 6;
    }
    for (QPushButton* b : {cmdLeft, cmdRight, cmdUp, cmdDown}) {
        b->setGeometry(x, buttonsTop, 32, 28);
        x += 36;
    }
    // OK takes the width of Cancel, so the two match: at 80 pixels in a window 640 wide, Cancel
    // starts at 552 and OK at 466.
    const int okWidth = qMax(80, cmdCancel->sizeHint().width());
    cmdCancel->setGeometry(w - 8 - okWidth, buttonsTop, okWidth, 28);
    cmdUpdate->setGeometry(w - 8 - 2 * okWidth - 6, buttonsTop, okWidth, 28);
    // Comes last, because the number of visible rows and the target column depend on the new size
    // of RowsArea.
    layoutRows();
}

// ---- find and spelling --------------------------------------------------------------------

void TopicsEditorPopupForm::GetSearchControls() {
    for (int i = 1; i <= RowCount(); ++i)
        SearchAndSpellModule::AddSearchControl(kSearchId, i);
}

// Takes back a pair from GetSearchControls. A row that has since been deleted gives null.
// Otherwise the window is shown if need be, without a modal loop, and the caption is scrolled into
// view and focused before it is returned.
QWidget* TopicsEditorPopupForm::GetSearchControl(int controlId, int index) {
    if (controlId != kSearchId || index < 1 || index > RowCount()) return nullptr;
    if (!isVisible()) show();
    focusCaption(index, false);
    return txtTopicName[index - 1];
}
