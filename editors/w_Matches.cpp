// The "PMatch" choices editor.
#include "editors/w_Matches.h"

#include "editors/PropertyManager.h"
#include "editors/SearchControlList.h"
#include "foundation/Colors.h"
#include "richtext/FormShared.h"
#include "richtext/HTMLEditModule.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>

namespace {
// Pairs the boxes of two columns and paints each pairing as a line. m_match holds the right box of
// each left box, and Fill and Store exchange it, the texts and the counts with gCurrentPage.
// Double-clicks arrive through eventFilter: the first selects a box, and one in the other column
// completes the pair. The overlay keeps no lines of its own but asks MatchLine for them whenever
// it paints, so a change to m_match, the counts or the layout must be followed by
// fLines->update().
constexpr int kLeftSearchId = 4;
constexpr int kRightSearchId = 5;
// The boxes for all rows are made once; SetCounts only shows or hides them.
constexpr int kMaxRows = 6;
constexpr qint32 kLineColour = 0xFF0000; // blue
constexpr int kLineWidth = 4;
constexpr int kGap = 10; // 150 twips
constexpr int kBoxHeight = 2 * 24;
constexpr int kMaxRowHeight = 2 * kBoxHeight;
const QColor kHighlight(200, 200, 255);

// Paints the lines of every left box over the form, letting the mouse through.
class MatchLines : public QWidget {
public:
    explicit MatchLines(w_Matches* form) : QWidget(form), m_form(form) {
        setObjectName(QStringLiteral("fLines"));
        // The overlay covers the whole form, so without this no click would reach the boxes below
        // it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(QPen(Colors::ToQColor(kLineColour), kLineWidth));
        // Unmatched left boxes are included, as MatchLine gives a line for them too.
        for (int i = 1; i <= m_form->LeftCount(); ++i)
            painter.drawLine(m_form->MatchLine(i));
    }

private:
    w_Matches* m_form;
};

QString withColon(const QString& text) {
    return text.endsWith(QLatin1Char(':')) ? text : text + QLatin1Char(':');
}
} // namespace

w_Matches::w_Matches(QWidget* parent) : ChoicesEditor(QStringLiteral("w_Matches"), parent) {
    // One entry more than there are rows, so that rows 1 to 6 can be used as indexes directly.
    // SetCounts below already reads them.
    m_match.fill(0, kMaxRows + 1);
    LabelColumnA = new QLabel(this);
    LabelColumnB = new QLabel(this);
    LabelLeft = new QLabel(this);
    lstLeft = CountList(this, QStringLiteral("lstLeft"), 2, kMaxRows);
    LabelLeft->setBuddy(lstLeft);
    LabelRight = new QLabel(this);
    lstRight = CountList(this, QStringLiteral("lstRight"), 2, kMaxRows);
    LabelRight->setBuddy(lstRight);
    for (QComboBox* list : {lstLeft, lstRight})
        connect(list, &QComboBox::currentIndexChanged, this, [this](int index) {
            // An index of -1 means that the list has no choice, which is not a count.
            if (index >= 0) StartCountChange();
        });
    cbShuffleAllow = new QCheckBox(this);
    cbShuffleAllow->setObjectName(QStringLiteral("cbShuffleAllow"));
    // Fills place [0], so that box i lies at [i] as in m_match.
    fMatchLeft << nullptr;
    fMatchRight << nullptr;
    for (int i = 1; i <= kMaxRows; ++i)
        for (QVector<QLineEdit*>* column : {&fMatchLeft, &fMatchRight}) {
            auto* box = new QLineEdit(this);
            box->setObjectName(QStringLiteral("%1%2")
                                   .arg(column == &fMatchLeft ? QStringLiteral("fMatchLeft")
                                                              : QStringLiteral("fMatchRight"))
                                   .arg(i));
            HTMLEditModule::WatchTextBox(box);
            // Lets eventFilter see the double-clicks before the box does.
            box->installEventFilter(this);
            box->hide();
            *column << box;
        }
    // Must exist before SetCounts, which asks it to repaint.
    fLines = new MatchLines(this);
    SetCounts(2, 2);
    LanguageModule::TranslateForm(this);
}

void w_Matches::TranslateSelf() {
    using LanguageModule::SetCaption;
    using LanguageOA::Text;
    SetCaption(LabelPrompt, Text(TextKey::MatchesLabelPrompt));
    SetCaption(LabelColumnA, Text(TextKey::MatchesLabelColumnA));
    SetCaption(LabelColumnB, Text(TextKey::MatchesLabelColumnB));
    SetCaption(cbShuffleAllow, Text(TextKey::MatchesShufflePrompt));
    SetCaption(LabelLeft, withColon(Text(TextKey::ItemsChoose)));
    SetCaption(LabelRight, withColon(Text(TextKey::CategoriesChoose)));
    // New captions can have other widths, so the lists beside them are placed again.
    LayoutRows();
}

void w_Matches::SetCounts(int left, int right) {
    // Counts outside 2 to 6 are pulled to the nearest limit: a page with 0 items gets 2 rows.
    m_left = qBound(2, left, kMaxRows);
    m_right = qBound(2, right, kMaxRows);
    // Hidden boxes keep their text, and hidden left boxes their match, so raising the count again
    // brings them back. A match to a hidden right box is lost: going from 4 to 3 on the right and
    // back leaves those left boxes unmatched.
    for (int i = 1; i <= kMaxRows; ++i) {
        fMatchLeft[i]->setVisible(i <= m_left);
        fMatchRight[i]->setVisible(i <= m_right);
        // A line must not lead to a box that is gone.
        if (m_match[i] > m_right) m_match[i] = 0;
    }
    // A selection in a hidden box would otherwise pair with the next double-click in the other
    // column.
    if (m_selectedLeft > m_left) {
        highlight(fMatchLeft[m_selectedLeft], false);
        m_selectedLeft = 0;
    }
    if (m_selectedRight > m_right) {
        highlight(fMatchRight[m_selectedRight], false);
        m_selectedRight = 0;
    }
    fLines->update();
}

void w_Matches::Fill() {
    for (int i = 1; i <= kMaxRows; ++i) {
        highlight(fMatchLeft[i], false);
        highlight(fMatchRight[i], false);
    }
    // Selections belong to the page shown before and must not pair with a box of the new one.
    m_selectedLeft = 0;
    m_selectedRight = 0;
    // The matches must be in place before SetCounts, which drops those beyond the page's right
    // count. A negative category counts as unmatched.
    for (int i = 1; i <= kMaxRows; ++i)
        m_match[i] = i <= gCurrentPage.ItemCount ? qMax(0, gCurrentPage.Items[i].Category) : 0;
    SetCounts(gCurrentPage.ItemCount, gCurrentPage.CategoryCount);
    SelectCount(lstLeft, m_left);
    SelectCount(lstRight, m_right);
    for (int i = 1; i <= m_left; ++i)
        fMatchLeft[i]->setText(gCurrentPage.Items[i].Text);
    for (int j = 1; j <= m_right; ++j)
        fMatchRight[j]->setText(gCurrentPage.Categories[j]);
    cbShuffleAllow->setChecked(gCurrentPage.Shuffle);
}

void w_Matches::Store() {
    using PropertyManager::SetProperty;
    SetProperty(gCurrentPage.ItemCount, m_left);
    SetProperty(gCurrentPage.CategoryCount, m_right);
    SetProperty(gCurrentPage.Shuffle, cbShuffleAllow->isChecked());
    // Only the rows in use are written. A category of 0 records that the item is unmatched.
    for (int i = 1; i <= m_left; ++i) {
        SetProperty(gCurrentPage.Items[i].Text, fMatchLeft[i]->text().trimmed());
        SetProperty(gCurrentPage.Items[i].Category, m_match[i]);
    }
    for (int j = 1; j <= m_right; ++j)
        SetProperty(gCurrentPage.Categories[j], fMatchRight[j]->text().trimmed());
}

void w_Matches::ChangeCount_Timer() {
    // The first entry of each list stands for 2, so index 3 means 5 rows.
    SetCounts(lstLeft->currentIndex() + 2, lstRight->currentIndex() + 2);
    LayoutRows();
}

// ---------------------------------------------------------------------------- pairing

void w_Matches::highlight(QLineEdit* box, bool on) {
    QPalette look = box->palette();
    // Switching off takes the form's own background colour, so it follows the form's palette
    // rather than a fixed colour.
    look.setColor(QPalette::Base, on ? kHighlight : palette().color(QPalette::Base));
    box->setPalette(look);
}

// Replaces an earlier match of left box i. Other left boxes may lead to the same j, as nothing
// here looks for them. Both selections end, so the next double-click starts a new pair.
void w_Matches::pair(int i, int j) {
    m_match[i] = j;
    highlight(fMatchLeft[i], false);
    highlight(fMatchRight[j], false);
    m_selectedLeft = 0;
    m_selectedRight = 0;
    fLines->update();
}

void w_Matches::LeftDoubleClicked(int i) {
    if (i < 1 || i > m_left) return;
    // The old mark goes in every case: the selection is taken back, moves to another left box or
    // ends in a pair.
    if (m_selectedLeft > 0) highlight(fMatchLeft[m_selectedLeft], false);
    if (i == m_selectedLeft) {
        // The second double-click takes the pairing back.
        m_match[i] = 0;
        m_selectedLeft = 0;
        fLines->update();
        return;
    }
    m_selectedLeft = i;
    // Double-clicking left 2 and then right 3 marks left 2 first; RightDoubleClicked then finds it
    // selected and sets m_match[2] to 3. In the other order the pair is made here.
    if (m_selectedRight == 0)
        highlight(fMatchLeft[i], true);
    else
        pair(i, m_selectedRight);
}

void w_Matches::RightDoubleClicked(int j) {
    if (j < 1 || j > m_right) return;
    if (m_selectedRight > 0) highlight(fMatchRight[m_selectedRight], false);
    // Only the selection is taken back. Unlike on the left, matches stay, since several left boxes
    // may lead to this one.
    if (j == m_selectedRight) {
        m_selectedRight = 0;
        return;
    }
    m_selectedRight = j;
    if (m_selectedLeft == 0)
        highlight(fMatchRight[j], true);
    else
        pair(m_selectedLeft, j);
}

QLine w_Matches::MatchLine(int i) const {
    if (i < 1 || i > m_left) return QLine();
    const int j = m_match[i];
    // A null rectangle stands for no partner and is passed on as a null pointer.
    const QRect right = j >= 1 && j <= m_right ? fMatchRight[j]->geometry() : QRect();
    return FormShared::MatchLine(fMatchLeft[i]->geometry(), right.isNull() ? nullptr : &right);
}

bool w_Matches::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (int i = 1; i <= kMaxRows; ++i) {
            if (watched == fMatchLeft[i]) {
                LeftDoubleClicked(i);
                // Handled here, so the line edit does not also select the word under the mouse.
                return true;
            }
            if (watched == fMatchRight[i]) {
                RightDoubleClicked(i);
                return true;
            }
        }
    }
    return ChoicesEditor::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------- layout

void w_Matches::LayoutRows() {
    const int inner = width();
    const int middle = inner / 2;
    const int tenth = inner / 10;
    const int leftX = kGap;
    const int leftWidth = qMax(40, middle - tenth - leftX);
    const int rightX = middle + tenth;
    const int rightWidth = qMax(40, inner - kGap - rightX);
    PlaceBeside(LabelLeft, lstLeft, leftX, 44, 56);
    PlaceBeside(LabelRight, lstRight, rightX, 44, 56);
    cbShuffleAllow->setGeometry(leftX, 74, qMax(100, leftWidth), 24);
    LabelColumnA->setGeometry(leftX, 102, leftWidth, 22);
    LabelColumnB->setGeometry(rightX, 102, rightWidth, 22);

    // The longer column sets the height for both, at most half the form. With 3 and 5 rows at a
    // height of 500, total is min(290, 250) = 250 and top is 240.
    const int k = qMax(m_left, m_right);
    const int total = qMin((kBoxHeight + kGap) * k, height() / 2);
    // Never above 128, which keeps the boxes below the column captions ending at 124.
    const int top = qMax(128, height() - kGap - total);
    auto placeColumn = [&](const QVector<QLineEdit*>& boxes, int count, int x, int w) {
        // Each column divides the same height by its own count, which SetCounts keeps at 2 or
        // more. In the example the 3 left boxes are 83 apart and 73 high, the 5 right ones 50
        // apart and 40 high.
        const int pitch = qMin(kMaxRowHeight, total / count);
        const int h = qMax(20, pitch - kGap);
        for (int r = 1; r <= count; ++r)
            boxes[r]->setGeometry(x, top + (r - 1) * pitch, w, h);
    };
    placeColumn(fMatchLeft, m_left, leftX, leftWidth);
    placeColumn(fMatchRight, m_right, rightX, rightWidth);
    // Covering the form from its corner gives the overlay the same coordinates as the boxes, so
    // MatchLine can use their geometry unchanged.
    fLines->setGeometry(rect());
    fLines->raise();
    fLines->update();
}

// ---------------------------------------------------------------------------- the find

void w_Matches::GetSearchControls() {
    // The two columns have ids of their own, because both number their rows from 1.
    for (int i = 1; i <= m_left; ++i)
        SearchAndSpellModule::AddSearchControl(kLeftSearchId, i);
    for (int j = 1; j <= m_right; ++j)
        SearchAndSpellModule::AddSearchControl(kRightSearchId, j);
}

QWidget* w_Matches::GetSearchControl(int controlId, int index) {
    // Keeps the index within the box lists; the tests below then leave out boxes that are hidden
    // at the current counts.
    if (index < 1 || index > kMaxRows) return nullptr;
    if (controlId == kLeftSearchId && index <= m_left) return fMatchLeft[index];
    if (controlId == kRightSearchId && index <= m_right) return fMatchRight[index];
    return nullptr;
}
