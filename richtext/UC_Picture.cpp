// The picture field with its hot spots.
#include "richtext/UC_Picture.h"

#include "shell/A_UtilsFields.h"

#include "book/BookManager.h"
#include "book/MediaPaths.h"
#include "editors/PropertyManager.h"
#include "foundation/Colors.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "richtext/ADAHotSpotForm.h"
#include "richtext/HTMLEditModule.h"
#include "richtext/PictureUtilsModule.h"
#include "richtext/RichTextHooks.h"
#include "shell/A_Utils.h"
#include "shell/PopupMenus.h"
#include "shell/UC_HelpContextButton.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <cmath>
#include <memory>

namespace {

// The popup menu's items.
enum MenuItem {
    ItemChangeLink = 2,
    ItemFollowLink = 3,
    // The four grades hold 5 to 8 in the order RIGHT, WRONG, MAYBE, INFO. showMenu gets an item by
    // adding a grade's index to ItemRight and gets the grade back by subtracting, so 6 and 7 are
    // taken although they have no name here, and both grade tables there must keep this order.
    ItemRight = 5,
    ItemInfo = 8,
    ItemADA = 10,
    ItemDelete = 12,
};

// Measured in the picture's own pixels, not on the screen: a new spot is 40 by 40 on the picture
// and is drawn 20 by 20 at a scale of 0.5.
constexpr int kHotSpotHalfSide = 20;
constexpr int kRowHeight = 22;

// Rounds to the nearest whole number instead of cutting off, so placing a spot and storing it
// again does not pull it steadily towards the top left.
int toWhole(double value) {
    return int(std::lrint(value));
}

} // namespace

// ------------------------------------------------------------------------ the labels

HotSpotLabel::HotSpotLabel(UC_Picture* owner, QWidget* parent) : QLabel(parent), m_owner(owner) {
    setFrameShape(QFrame::Box);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWordWrap(true);
    // Without tracking, move events come only while a button is held, and HotSpotMoved could not
    // set the cursor or the status text as the mouse passes over.
    setMouseTracking(true);
}

// The three mouse handlers hand everything to the owner, which keeps one drag state for all its
// labels. The base class is not called, so the event stays accepted and does not go on to the
// frame.
void HotSpotLabel::mousePressEvent(QMouseEvent* event) {
    m_owner->HotSpotPressed(this, event);
}

void HotSpotLabel::mouseMoveEvent(QMouseEvent* event) {
    m_owner->HotSpotMoved(this, event);
}

void HotSpotLabel::mouseReleaseEvent(QMouseEvent* event) {
    m_owner->HotSpotReleased(this, event);
}

// ----------------------------------------------------------------------- the control

UC_Picture::UC_Picture(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("UC_Picture"));
    LabelPrompt = new QLabel(this);
    LabelPrompt->setObjectName(QStringLiteral("LabelPrompt"));
    LabelFile = new QLabel(this);
    LabelFile->setObjectName(QStringLiteral("LabelFile"));
    txtFile = new QLineEdit(this);
    txtFile->setObjectName(QStringLiteral("txtFile"));
    LabelFile->setBuddy(txtFile);
    HTMLEditModule::WatchTextBox(txtFile);
    // A path typed in is shown when confirmed or when the box is left; an emptied box
    // removes the picture at once.
    connect(txtFile, &QLineEdit::editingFinished, this, [this] {
        // A full path into the book's folder is kept relative to it, as Browse keeps it.
        QString typed = txtFile->text();
        // A full path that leads to the picture already shown becomes equal to m_reference here;
        // then only the text in the box is put right and nothing is loaded.
        if (QDir::isAbsolutePath(typed))
            typed = BookManager::RelativeToBookFolder(gBook, QDir::cleanPath(typed));
        if (typed != m_reference)
            SetImage(typed);
        else if (txtFile->text() != typed)
            txtFile->setText(typed);
    });
    // textEdited comes from the user's typing only, not from setText, so SetImage can fill the box
    // without being called again from here.
    connect(txtFile, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text.isEmpty()) SetImage(QString());
    });
    cmdBrowse = new QPushButton(this);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    connect(cmdBrowse, &QPushButton::clicked, this, &UC_Picture::cmdBrowse_Click);
    cmdNewHotlink = new QPushButton(this);
    cmdNewHotlink->setObjectName(QStringLiteral("cmdNewHotlink"));
    connect(cmdNewHotlink, &QPushButton::clicked, this, &UC_Picture::cmdNewHotlink_Click);
    chkCaption = new QCheckBox(this);
    chkCaption->setObjectName(QStringLiteral("chkCaption"));
    // Set before the signal is connected, so captionAll does not run while the control is still
    // being built.
    chkCaption->setChecked(true);
    connect(chkCaption, &QCheckBox::toggled, this, [this] { captionAll(); });
    fFrame = new QFrame(this);
    fFrame->setObjectName(QStringLiteral("fFrame"));
    fFrame->setFrameShape(QFrame::StyledPanel);
    fPicture = new PictureBox(fFrame);
    fPicture->setObjectName(QStringLiteral("fPicture"));
    // The filter sees presses on the picture itself. The hot spots are its siblings in fFrame, not
    // its children, so a press on one of them does not come through here.
    fPicture->installEventFilter(this);
    cboADA = new QComboBox(this);
    cboADA->setObjectName(QStringLiteral("cboADA"));
    txtADA = new QLineEdit(this);
    txtADA->setObjectName(QStringLiteral("txtADA"));
    HTMLEditModule::WatchTextBox(txtADA);
    // The text box belongs to the first choice alone; with another choice it is hidden.
    connect(cboADA, &QComboBox::currentIndexChanged, this,
            [this](int index) { txtADA->setVisible(index == 0); });
    cmdHelp = new UC_HelpContextButton(this);
    // Needs every control above to exist, since it captions them and then lays them out.
    TranslateSelf();
    enableControls();
}

void UC_Picture::TranslateSelf() {
    LanguageModule::SetCaption(LabelPrompt, LanguageOA::Text(TextKey::PictureLabelPrompt));
    LanguageModule::SetCaption(LabelFile, LanguageOA::Text(TextKey::PictureLabelFile));
    LanguageModule::SetCaption(cmdBrowse, LanguageOA::Text(TextKey::ButtonBrowse));
    LanguageModule::SetCaption(cmdNewHotlink, LanguageOA::Text(TextKey::ButtonHotLinkNew));
    LanguageModule::SetCaption(chkCaption, LanguageOA::Text(TextKey::ButtoncbShowCaption));
    LanguageModule::SetToolTipText(txtADA, LanguageOA::Text(TextKey::ADAVisualDescriptionTip));
    A_Utils::FillADAChoices(cboADA, LanguageOA::Text(TextKey::ADAVisualDescription));
    captionAll();
    // Comes last because the button and label widths are taken from the size hints, which change
    // with the captions.
    layoutControls();
}

void UC_Picture::AllowHotSpots(bool allowThem) {
    cmdNewHotlink->setVisible(allowThem);
    chkCaption->setVisible(allowThem);
    LabelPrompt->setEnabled(allowThem);
}

// ------------------------------------------------------------------ the picture

void UC_Picture::SetImage(const QString& reference) {
    // The resolved paths are compared, not the references. Two spellings of the same file
    // therefore change m_reference and the text box but do not load the picture again.
    const QString fullPath = BookManager::ResolveMediaPath(gBook, reference);
    m_reference = reference;
    if (fullPath != m_fullPath) {
        // Hidden until the new picture has been fitted, so it is not seen at the old size and
        // place.
        fPicture->hide();
        fPicture->Clear();
        if (!reference.isEmpty()) {
            try {
                fPicture->SetPicture(PictureCache::LoadBookPicture(reference));
            } catch (...) {
                // A picture that cannot be read leaves the frame empty; the hot spots keep
                // their places on the picture.
            }
        }
        m_fullPath = fullPath;
        LayoutPicture();
        fPicture->show();
    }
    // setText would move the cursor and drop the undo history, so a box that already holds the
    // text is left alone.
    if (txtFile->text() != reference) txtFile->setText(reference);
    enableControls();
}

// A hot spot is placed on a picture that is there: without one it would have no size to
// be placed on.
void UC_Picture::enableControls() {
    const bool hasPath = !m_reference.isEmpty();
    // A reference whose picture could not be read still allows a description and the caption
    // switch, but no new spot.
    cmdNewHotlink->setEnabled(hasPath && fPicture->HasPicture());
    cboADA->setEnabled(hasPath);
    txtADA->setEnabled(hasPath);
    chkCaption->setEnabled(hasPath);
}

void UC_Picture::cmdBrowse_Click() {
    if (!RichTextHooks::PickImageFile) return;
    const QString chosen = RichTextHooks::PickImageFile(m_fullPath);
    // An empty answer means that nothing was chosen, and the present picture stays.
    if (chosen.isEmpty()) return;
    SetImage(BookManager::RelativeToBookFolder(gBook, chosen));
}

bool UC_Picture::eventFilter(QObject* watched, QEvent* event) {
    // The press is only noticed, not consumed: the base class's answer is returned, so the picture
    // still receives it.
    if (watched == fPicture && event->type() == QEvent::MouseButtonPress)
        A_Utils::SetStatusText(LanguageOA::Text(TextKey::HotlinkClickToAdd));
    return QWidget::eventFilter(watched, event);
}

// ------------------------------------------------------------------------- layout

void UC_Picture::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // While Handle fills the control the layout is put off; Handle lays everything out once at the
    // end, when the spots are complete.
    if (!m_filling) layoutControls();
}

void UC_Picture::layoutControls() {
    const int right = width() - 4;
    cmdHelp->move(right - cmdHelp->width(), 4);
    LabelPrompt->setGeometry(4, 4, qMax(0, cmdHelp->x() - 8), kRowHeight);
    const int labelWidth = LabelFile->sizeHint().width();
    const int browseWidth = qMax(80, cmdBrowse->sizeHint().width());
    LabelFile->setGeometry(4, 30, labelWidth, kRowHeight);
    cmdBrowse->setGeometry(right - browseWidth, 30, browseWidth, kRowHeight + 2);
    txtFile->setGeometry(labelWidth + 8, 30, qMax(40, right - browseWidth - labelWidth - 12),
                         kRowHeight);
    cmdNewHotlink->setGeometry(4, 58, qMax(100, cmdNewHotlink->sizeHint().width()), kRowHeight + 2);
    chkCaption->setGeometry(cmdNewHotlink->geometry().right() + 12, 58,
                            chkCaption->sizeHint().width(), kRowHeight);
    // The description row sits on the bottom edge and the frame takes what is left between it and
    // the rows above. At a height of 300 the row starts at 278 and ends at 300, and the frame runs
    // from 86 for 188 pixels, which leaves a gap of 4.
    const int adaTop = height() - 18 - 4;
    const int adaChoiceWidth = qMax(160, cboADA->sizeHint().width());
    cboADA->setGeometry(4, adaTop, adaChoiceWidth, kRowHeight);
    txtADA->setGeometry(adaChoiceWidth + 8, adaTop, qMax(40, width() - adaChoiceWidth - 8),
                        kRowHeight);
    fFrame->setGeometry(4, 86, qMax(10, width() - 8), qMax(10, adaTop - 4 - 86));
    // The frame may have a new size, so the picture has to be fitted again and the spots moved
    // with it.
    LayoutPicture();
}

void UC_Picture::LayoutPicture() {
    const QRect inner = fFrame->contentsRect();
    // Fills m_scale, m_ownWidth and m_ownHeight as well as sizing the picture. It must run before
    // the loop, because placeHotSpot reads the scale and the picture's position.
    PictureUtilsModule::FitPicture(fPicture, inner.left(), inner.top(), inner.width(),
                                   inner.height(), m_scale, m_ownWidth, m_ownHeight);
    for (int i = 1; i <= HotSpotCount(); ++i)
        placeHotSpot(i);
}

void UC_Picture::placeHotSpot(int i) {
    HotSpotLabel* label = HotSpotLabelOf(i);
    if (!label) return;
    const HotSpotRecord& spot = HotSpot(i);
    const QPoint origin = fPicture->pos();
    // Spots are stored in picture pixels, while labels live in fFrame beside the picture, so its
    // position is added. With a scale of 0.5 and the picture at x 10, a spot from 100 to 140 gets
    // a label at 60 that is 20 wide.
    label->setGeometry(
        origin.x() + toWhole(spot.Left * m_scale), origin.y() + toWhole(spot.Top * m_scale),
        toWhole((spot.Right - spot.Left) * m_scale), toWhole((spot.Bottom - spot.Top) * m_scale));
}

// ----------------------------------------------------------------------- hot spots

void UC_Picture::SetHotSpotCount(int n) {
    // Keeps m_spots and fHotSpot at the same length, within 0 to MaxHotSpots. Spots below the new
    // count keep their records; added ones start as default records, and the caller fills, places
    // and captions them.
    n = qBound(0, n, MaxHotSpots);
    m_spots.resize(n);
    while (fHotSpot.size() > n) {
        HotSpotLabel* label = fHotSpot.takeLast();
        label->hide();
        // Deletion waits for the event loop because this can run from inside the label's own mouse
        // release, by way of the Delete menu item. Until then the label is merely hidden.
        label->deleteLater();
    }
    while (fHotSpot.size() < n) {
        auto* label = new HotSpotLabel(this, fFrame);
        // Labels are added and removed at the end only, so a label's number stays equal to its
        // place in fHotSpot plus one.
        label->Number = int(fHotSpot.size()) + 1;
        label->setObjectName(QStringLiteral("fHotSpot%1").arg(label->Number));
        fHotSpot << label;
    }
    for (HotSpotLabel* label : fHotSpot) {
        // Raised to lie over the picture, later numbers above earlier ones. The show is needed
        // because a child added to a visible parent does not appear by itself.
        label->raise();
        label->show();
    }
}

void UC_Picture::captionHotSpot(int i) {
    HotSpotLabel* label = HotSpotLabelOf(i);
    if (!label) return;
    const HotSpotRecord& spot = HotSpot(i);
    const QString description = TypeDefsModule::HotSpotDescription(spot);
    label->setText(chkCaption->isChecked()
                       ? QLatin1Char('#') + QString::number(i) + QLatin1Char('\n') + description
                       : QString());
    // The tooltip keeps the number and description even when the captions are switched off.
    label->setToolTip(QString::number(i) + QLatin1Char(' ') + description);
    QPalette look = label->palette();
    // This colour draws both the box around the label and its text.
    look.setColor(QPalette::WindowText, Colors::ToQColor(Colors::GradeColor(spot.Grade)));
    label->setPalette(look);
}

void UC_Picture::captionAll() {
    for (int i = 1; i <= HotSpotCount(); ++i)
        captionHotSpot(i);
}

void UC_Picture::cmdNewHotlink_Click() {
    if (!fPicture->HasPicture()) return;
    if (HotSpotCount() >= MaxHotSpots) {
        WinAPI::InfoBox(LanguageOA::Text(TextKey::HotlinkLimitReached));
        return;
    }
    // The centre is in picture pixels: a picture of 640 by 480 gives a spot from 300 to 340 across
    // and 220 to 260 down.
    const int centreX = m_ownWidth / 2;
    const int centreY = m_ownHeight / 2;
    HotSpotRecord spot;
    spot.Left = centreX - kHotSpotHalfSide;
    spot.Top = centreY - kHotSpotHalfSide;
    spot.Right = centreX + kHotSpotHalfSide;
    spot.Bottom = centreY + kHotSpotHalfSide;
    spot.Grade = QStringLiteral("INFO");
    const int n = HotSpotCount() + 1;
    // The count goes up first, since that creates the record and the label which the next lines
    // fill.
    SetHotSpotCount(n);
    m_spots[n - 1] = spot;
    placeHotSpot(n);
    captionHotSpot(n);
    gPageChanged = true;
}

void UC_Picture::deleteHotSpot(int i) {
    // The spots after it move down one; the last label goes.
    m_spots.remove(i - 1);
    // With five spots, deleting the second makes 3, 4 and 5 into 2, 3 and 4, and label 5 is
    // removed. The remaining labels keep their numbers but now stand for other records, so they
    // are placed and captioned again.
    SetHotSpotCount(int(m_spots.size()));
    for (int j = 1; j <= HotSpotCount(); ++j) {
        placeHotSpot(j);
        captionHotSpot(j);
    }
    gPageChanged = true;
}

// ---------------------------------------------------------------- mouse on a spot

int UC_Picture::dragZone(const HotSpotLabel* label, const QPoint& position) const {
    // The answers are 2 left edge, 3 right, 4 top, 5 bottom and 1 for the inside, which moves the
    // whole spot. The sides are tested first, so a corner resizes sideways. On a label 40 wide, x
    // from 0 to 4 is the left edge and 36 to 39 the right.
    if (position.x() < EdgePixels) return 2;
    if (position.x() > label->width() - EdgePixels) return 3;
    if (position.y() < EdgePixels) return 4;
    if (position.y() > label->height() - EdgePixels) return 5;
    return 1;
}

void UC_Picture::HotSpotPressed(HotSpotLabel* label, QMouseEvent* event) {
    // The right button starts no drag; its menu opens on release.
    if (event->button() == Qt::RightButton) return;
    m_lastPosition = event->position().toPoint();
    // The zone is fixed at the press and holds for the whole drag, wherever the mouse goes
    // meanwhile.
    m_zone = dragZone(label, m_lastPosition);
    m_dragging = true;
    m_dragMoved = false;
}

void UC_Picture::HotSpotMoved(HotSpotLabel* label, QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    if (!m_dragging) {
        m_zone = dragZone(label, position);
        // In the order of the zones 1 to 5.
        static const Qt::CursorShape shapes[] = {Qt::SizeAllCursor, Qt::SizeHorCursor,
                                                 Qt::SizeHorCursor, Qt::SizeVerCursor,
                                                 Qt::SizeVerCursor};
        label->setCursor(shapes[m_zone - 1]);
        A_Utils::SetStatusText(
            Strings::PrintF(LanguageOA::Text(TextKey::HotlinkInfo),
                            BookManager::QuotedPageName(HotSpot(label->Number).Link)));
        return;
    }
    // Positions are relative to the label. In zones 1, 2 and 4 the label's origin follows the
    // mouse, so the point grabbed stays the reference: grabbed at 10 and moved to 13, the label
    // shifts by 3 and the mouse is at 10 again. In zones 3 and 5 the origin stands still, so
    // m_lastPosition has to be advanced.
    const int dx = position.x() - m_lastPosition.x();
    const int dy = position.y() - m_lastPosition.y();
    if (dx == 0 && dy == 0) return;
    QRect box = label->geometry();
    switch (m_zone) {
    case 1:
        box.translate(dx, dy);
        break;
    case 2:
        // setLeft keeps the right edge, so the width shrinks by dx. From a width of 40, a dx of 34
        // leaves 6 and is taken; 35 would leave 5 and is refused.
        if (box.width() - dx > EdgePixels) box.setLeft(box.left() + dx);
        break;
    case 3:
        box.setWidth(qMax(EdgePixels, box.width() + dx));
        m_lastPosition.setX(position.x());
        break;
    case 4:
        if (box.height() - dy > EdgePixels) box.setTop(box.top() + dy);
        break;
    default:
        box.setHeight(qMax(EdgePixels, box.height() + dy));
        m_lastPosition.setY(position.y());
        break;
    }
    // Set by a real change of the box only, and kept until the next press, so a spot dragged away
    // and back still counts as moved.
    if (box != label->geometry()) m_dragMoved = true;
    label->setGeometry(box);
}

void UC_Picture::HotSpotReleased(HotSpotLabel* label, QMouseEvent* event) {
    // Read before m_dragging is cleared in the next line.
    const bool dragged = m_dragging && m_dragMoved;
    m_dragging = false;
    if (event->button() == Qt::RightButton) {
        // The menu can delete this label or leave the page, so nothing of the label or the control
        // is touched after it.
        showMenu(label->Number, event->globalPosition().toPoint());
        return;
    }
    // A click that did not move the spot leaves it where it is on the picture, and without
    // a picture's scale there is nothing to measure the spot against.
    if (dragged && m_scale > 0) storeDraggedSpot(label->Number);
}

void UC_Picture::storeDraggedSpot(int i) {
    const QRect box = HotSpotLabelOf(i)->geometry();
    const QPoint origin = fPicture->pos();
    HotSpotRecord& spot = m_spots[i - 1];
    // The reverse of placeHotSpot, which needs a scale above zero. With a scale of 0.5 and the
    // picture at x 10, a label at 60 that is 20 wide gives Left 100 and Right 140. Right is
    // counted from the stored Left, so the spot's width follows the label's.
    spot.Left = toWhole((box.left() - origin.x()) / m_scale);
    spot.Top = toWhole((box.top() - origin.y()) / m_scale);
    spot.Right = toWhole(spot.Left + box.width() / m_scale);
    spot.Bottom = toWhole(spot.Top + box.height() / m_scale);
}

void UC_Picture::showMenu(int i, const QPoint& globalPosition) {
    const int gradeItem = [&] {
        const QString& grade = HotSpot(i).Grade;
        static const char* const grades[] = {"RIGHT", "WRONG", "MAYBE", "INFO"};
        // Finds the item of the present grade, so WRONG gives 6; a grade that is not in the table
        // gives 0, which is no item.
        for (int g = 0; g < 4; ++g)
            if (grade == QLatin1String(grades[g])) return ItemRight + g;
        return 0;
    }();
    // Cleared first, so that a choice left from an earlier menu is not carried out when this one
    // is closed without choosing.
    PopupMenuChoice = 0;
    {
        // The inner block ends the menu's life before the choice is carried out.
        const PopupMenus::Menu menu =
            PopupMenus::ChoiceMenu(this, BookManager::QuotedPageName(HotSpot(i).Link), gradeItem);
        PopupMenus::Show(menu.get(), globalPosition);
    }
    const int choice = PopupMenuChoice;
    // Becomes null if the control is destroyed while one of the dialogs below is open; it is
    // tested before a member is touched again.
    QPointer<UC_Picture> self(this);
    HotSpotRecord& spot = m_spots[i - 1];
    switch (choice) {
    case ItemChangeLink: {
        // The dialog works on a copy, and the spot changes only when it is confirmed. The record
        // is then looked up anew by number, because a reference into m_spots may no longer hold
        // after the dialog.
        QString address = spot.Link;
        if (RichTextHooks::GetURL && RichTextHooks::GetURL(address, 2, true) && self)
            PropertyManager::SetProperty(m_spots[i - 1].Link, address);
        break;
    }
    case ItemFollowLink:
        // The page changes and this control goes with it.
        A_Utils::GotoPage(spot.Link, true);
        return;
    case ItemADA: {
        QString description = spot.AdaText;
        if (ADAHotSpotForm::Edit(description) && self)
            PropertyManager::SetProperty(m_spots[i - 1].AdaText, description);
        break;
    }
    case ItemDelete:
        deleteHotSpot(i);
        // deleteHotSpot has already captioned the remaining spots.
        return;
    default:
        if (choice >= ItemRight && choice <= ItemInfo) {
            static const char* const grades[] = {"RIGHT", "WRONG", "MAYBE", "INFO"};
            PropertyManager::SetProperty(spot.Grade,
                                         QString::fromLatin1(grades[choice - ItemRight]));
        }
        break;
    }
    // The count is tested too, as there may be fewer spots than before the dialog.
    if (self && i <= HotSpotCount()) captionHotSpot(i);
}

// ------------------------------------------------------------- the page record

void UC_Picture::Handle(bool load) {
    if (load) {
        m_filling = true;
        // The labels are used again for the next page, so a drag still under way must not go on
        // there.
        m_dragging = false;
        SetImage(gCurrentPage.PictureFile);
        const int count = qMin(gCurrentPage.ImageMap.AreaCount, MaxHotSpots);
        // Creates the records the loop below assigns to. The page counts its areas from 1, m_spots
        // from 0.
        SetHotSpotCount(count);
        for (int i = 1; i <= count; ++i)
            m_spots[i - 1] = gCurrentPage.ImageMap.Areas[i];
        captionAll();
        m_filling = false;
        // SetImage may have placed the previous page's spots or skipped the layout altogether, so
        // the new ones get their places here.
        layoutControls();
        A_Utils::SyncADADescription(gCurrentPage.PictureDescription, cboADA, txtADA, true);
        // The combo box signals only a change of index; if the new page has the same choice as the
        // last one, nothing else would set this.
        txtADA->setVisible(cboADA->currentIndex() == 0);
        enableControls();
        return;
    }
    // Only what differs is written, so a page merely looked at keeps its references as
    // they were written.
    PropertyManager::SetProperty(gCurrentPage.PictureFile, m_reference);
    // Areas above the count are not written and keep their old contents; the count tells which
    // ones are valid.
    PropertyManager::SetProperty(gCurrentPage.ImageMap.AreaCount, HotSpotCount());
    for (int i = 1; i <= HotSpotCount(); ++i)
        PropertyManager::SetProperty(gCurrentPage.ImageMap.Areas[i], m_spots[i - 1]);
    A_Utils::SyncADADescription(gCurrentPage.PictureDescription, cboADA, txtADA, false);
}
