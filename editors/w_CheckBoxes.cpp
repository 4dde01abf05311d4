// The "Check Boxes" and "Radio Buttons" choices editor.
#include "editors/w_CheckBoxes.h"

#include "editors/CheckBoxer.h"
#include "editors/PropertyManager.h"
#include "editors/SearchControlList.h"
#include "foundation/Colors.h"
#include "foundation/Strings.h"
#include "richtext/HTMLEditModule.h"
#include "richtext/PrettyText.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {
// Edits the correct answers of a page as a grid of checks, one row for each item and one column
// for each choice, and moves them between gCurrentPage and the controls in Fill and Store.
// Choosing another count or variant only records the choice and calls StartCountChange;
// ChangeCount_Timer applies it later. SetGrid is the one place where the grid's size changes, and
// it keeps the checks, rows, bands and captions in step with m_columns and m_items. LayoutRows
// then has to run to place what SetGrid made.
constexpr int kItemSearchId = 2;
constexpr int kColumnSearchId = 3;
constexpr int kMaxColumns = 4;
constexpr int kMaxItems = 7;
constexpr int kBandWidth = 26;
constexpr int kCheckSide = 22;
const QLatin1String kRadioButtons("Radio Buttons");
const QLatin1String kCheckBoxes("Check Boxes");

QString columnName(int column) {
    return Strings::PrintF(LanguageOA::Text(TextKey::ColumnN),
                           TypeDefsModule::ChoiceLetter(column));
}
} // namespace

w_CheckBoxes::w_CheckBoxes(QWidget* parent)
    : ChoicesEditor(QStringLiteral("w_CheckBoxes"), parent) {
    for (int v = 0; v < 2; ++v) {
        auto* option = new QRadioButton(this);
        option->setObjectName(QStringLiteral("fvariant%1").arg(v));
        connect(option, &QRadioButton::toggled, this, [this, v](bool on) {
            // Both buttons send toggled when the choice moves, so only the one turned on acts.
            // Ready() holds back signals that do not come from a finished form.
            if (!on || !Ready()) return;
            m_radio = v == 1;
            StartCountChange();
        });
        fvariant << option;
    }
    LabelColumns = new QLabel(this);
    LabelColumns->setObjectName(QStringLiteral("LabelColumns"));
    fColumns = CountList(this, QStringLiteral("fColumns"), 1, kMaxColumns);
    LabelColumns->setBuddy(fColumns);
    LabelItems = new QLabel(this);
    LabelItems->setObjectName(QStringLiteral("LabelItems"));
    fQuestions = CountList(this, QStringLiteral("fQuestions"), 1, kMaxItems);
    LabelItems->setBuddy(fQuestions);
    connect(fColumns, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The index is -1 when the box has no selection.
        if (!Ready() || index < 0) return;
        // m_columns stays as it is until the timer runs, because Store and LayoutRows use it to
        // index the checks that exist now.
        m_chosenColumns = index + 1;
        StartCountChange();
    });
    connect(fQuestions, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!Ready() || index < 0) return;
        m_chosenItems = index + 1;
        StartCountChange();
    });
    // The bands and captions are made once for all four columns; SetGrid only shows or hides them.
    for (int c = 1; c <= kMaxColumns; ++c) {
        auto* band = new QLabel(TypeDefsModule::ChoiceLetter(c), this);
        band->setObjectName(QStringLiteral("fCBCol%1").arg(c));
        band->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        // A label paints no background of its own, so without this the band colour would not be
        // seen.
        band->setAutoFillBackground(true);
        QPalette look = band->palette();
        look.setColor(QPalette::Window, Colors::ToQColor(ColumnColor(c)));
        band->setPalette(look);
        fCBCol << band;
        auto* caption = new QLineEdit(this);
        caption->setObjectName(QStringLiteral("fCBCaptionText%1").arg(c));
        // A line edit paints its text area with the Base colour, so the band's palette needs this
        // added.
        look.setColor(QPalette::Base, Colors::ToQColor(ColumnColor(c)));
        caption->setPalette(look);
        HTMLEditModule::WatchTextBox(caption);
        fCBCaptionText << caption;
    }
    // The highest number is 4 * 7 + 4 - 5 = 27, which gives 28 slots, all null until SetGrid fills
    // them.
    fCheck.resize(CheckNumber(kMaxItems, kMaxColumns) + 1);
    // Needs the slots above, and gives the form a valid grid of one by one before it is
    // translated.
    SetGrid(1, 1);
    LanguageModule::TranslateForm(this);
}

qint32 w_CheckBoxes::ColumnColor(int column) {
    // Light orange, light blue, light cyan and light pink (red + green*256 + blue*65536).
    static const qint32 colors[] = {0xC0E0FF, 0xFFC0C0, 0xFFFFC0, 0xFFC0FF};
    // A column out of range takes the colour of the nearest one. In 0xC0E0FF the low byte FF is
    // red, E0 green and C0 blue, which makes the light orange.
    return colors[qBound(1, column, kMaxColumns) - 1];
}

void w_CheckBoxes::TranslateSelf() {
    LanguageModule::SetCaption(LabelPrompt, LanguageOA::Text(TextKey::CheckBoxLabelPrompt));
    LanguageModule::SetCaption(fvariant[0], LanguageOA::Text(TextKey::CheckBoxPickCheckbox));
    LanguageModule::SetCaption(fvariant[1], LanguageOA::Text(TextKey::CheckBoxPickRadioButton));
    LanguageModule::SetCaption(LabelColumns, LanguageOA::Text(TextKey::CheckBoxLabelColumns));
    LanguageModule::SetCaption(LabelItems, LanguageOA::Text(TextKey::CheckBoxLabelItems));
    for (QLineEdit* caption : fCBCaptionText)
        LanguageModule::SetToolTipText(caption, LanguageOA::Text(TextKey::CheckBoxColumnTip));
}

// Brings the controls to the given size, with both counts held within their limits. Checks that
// stay inside the grid are kept with their state; those outside are released.
void w_CheckBoxes::SetGrid(int columns, int items) {
    m_columns = qBound(1, columns, kMaxColumns);
    m_items = qBound(1, items, kMaxItems);
    // The pending choice is set to the actual grid, so a later change of one count does not bring
    // back an old value of the other.
    m_chosenColumns = m_columns;
    m_chosenItems = m_items;
    SetRowCount(fQuestionText, m_items, [this](int i) {
        auto* text = new PrettyText(this);
        text->setObjectName(QStringLiteral("fQuestionText%1").arg(i));
        text->SetReadOnly(false);
        return text;
    });
    for (PrettyText* text : fQuestionText)
        text->show();
    // A single column gets no band and no caption, and its checks take the colour of the form.
    const bool bands = m_columns >= 2;
    const qint32 formColor = Colors::FromQColor(palette().color(QPalette::Window));
    for (int i = 1; i <= kMaxItems; ++i) {
        for (int c = 1; c <= kMaxColumns; ++c) {
            // Each item has four numbers whatever the column count, so a check keeps its number
            // when columns are added. Item 2, column 3 is 8 + 3 - 5 = 6, and back: 6 / 4 + 1 = 2
            // and 6 % 4 + 1 = 3.
            const int k = CheckNumber(i, c);
            if (i > m_items || c > m_columns) {
                releaseRow(fCheck[k]);
                // The slot must be nulled: Check() would otherwise hand out a released control,
                // and a larger grid would not make a new one.
                fCheck[k] = nullptr;
                continue;
            }
            if (!fCheck[k]) {
                auto* check = new CheckBoxer(this);
                check->setObjectName(QStringLiteral("fCheck%1").arg(k));
                check->resize(kCheckSide, kCheckSide);
                // The item and column are captured by value, which stays right because a check
                // never moves to another slot.
                connect(check, &CheckBoxer::CheckBoxerClicked, this,
                        [this, i, c] { checkClicked(i, c); });
                fCheck[k] = check;
            }
            // Set on kept checks too, since the variant or the step from one column to two may
            // have changed their look.
            fCheck[k]->SetRadioButton(m_radio);
            fCheck[k]->SetBG(bands ? ColumnColor(c) : formColor);
            fCheck[k]->show();
            // The bands are siblings that cover the same area, so the checks have to lie above
            // them.
            fCheck[k]->raise();
        }
    }
    for (int c = 1; c <= kMaxColumns; ++c) {
        fCBCol[c - 1]->setVisible(bands && c <= m_columns);
        fCBCaptionText[c - 1]->setVisible(bands && c <= m_columns);
    }
    showVariant();
}

void w_CheckBoxes::showVariant() {
    // Both buttons are silenced, because checking one also unchecks the other and either signal
    // would reach the handler from the constructor.
    const QSignalBlocker quiet0(fvariant[0]);
    const QSignalBlocker quiet1(fvariant[1]);
    fvariant[m_radio ? 1 : 0]->setChecked(true);
    // With one column there is nothing to choose between in a row, so the radio variant cannot be
    // picked.
    fvariant[1]->setEnabled(m_columns >= 2);
}

// In radio mode a row holds one check at most.
void w_CheckBoxes::checkClicked(int item, int column) {
    // Check boxes are independent of each other, so only radio mode clears the rest of the row.
    if (!m_radio) return;
    for (int c = 1; c <= m_columns; ++c)
        if (c != column)
            if (CheckBoxer* other = Check(item, c)) other->setChecked(false);
}

void w_CheckBoxes::Fill() {
    // Read before SetGrid, which passes the variant on to the checks. Any style other than "Radio
    // Buttons" counts as check boxes.
    m_radio = PropertyManager::SameName(gCurrentPage.Style, kRadioButtons);
    SetGrid(gCurrentPage.ButtonCount, gCurrentPage.DetailCount);
    if (m_columns >= 2) {
        // The default captions go into the page itself, so the boxes filled below show them.
        for (int c = 1; c <= m_columns; ++c)
            if (gCurrentPage.Buttons[c].isEmpty()) gCurrentPage.Buttons[c] = columnName(c);
    }
    SelectCount(fColumns, m_columns);
    SelectCount(fQuestions, m_items);
    // All four boxes are filled, even hidden ones, so a column added later appears with the
    // caption stored for it.
    for (int c = 1; c <= kMaxColumns; ++c)
        fCBCaptionText[c - 1]->setText(gCurrentPage.Buttons[c]);
    for (int i = 1; i <= m_items; ++i) {
        fQuestionText[i - 1]->SetHTML(gCurrentPage.Details[i]);
        // The page's Check takes the column first, the form's Check the item first.
        for (int c = 1; c <= m_columns; ++c)
            Check(i, c)->setChecked(gCurrentPage.Check(c, i));
    }
}

// Writes the grid that is on screen, not a count still waiting for the timer. Texts and checks
// beyond the grid are left on the page as they were.
void w_CheckBoxes::Store() {
    using PropertyManager::SetProperty;
    SetProperty(gCurrentPage.ButtonCount, m_columns);
    SetProperty(gCurrentPage.DetailCount, m_items);
    SetProperty(gCurrentPage.Style, QString(m_radio ? kRadioButtons : kCheckBoxes));
    // A single column shows no caption box, so its caption stays as stored.
    if (m_columns >= 2) {
        for (int c = 1; c <= m_columns; ++c) {
            QString caption = fCBCaptionText[c - 1]->text();
            // A pasted line break becomes a space and the ends are trimmed. An empty caption is
            // stored as ".", since Fill would replace an empty one by the column's name.
            caption.replace(QLatin1String("\r\n"), QLatin1String(" "));
            caption = caption.trimmed();
            if (caption.isEmpty()) caption = QStringLiteral(".");
            SetProperty(gCurrentPage.Buttons[c], caption);
        }
    }
    for (int i = 1; i <= m_items; ++i) {
        SetProperty(gCurrentPage.Details[i], fQuestionText[i - 1]->HTML());
        // Each column takes a block of eight, so seven items never run into the next column:
        // column 2, item 3 is at 19.
        for (int c = 1; c <= m_columns; ++c)
            SetProperty(gCurrentPage.Checks[8 * c + i], Check(i, c)->checked());
    }
}

void w_CheckBoxes::ChangeCount_Timer() {
    // Comes first, because the captions and the layout below work on the new m_columns and
    // m_items. Captions already typed are kept.
    SetGrid(m_chosenColumns, m_chosenItems);
    // A column the author adds gets its name as its caption, as when the page is shown.
    if (m_columns >= 2)
        for (int c = 1; c <= m_columns; ++c)
            if (fCBCaptionText[c - 1]->text().isEmpty())
                fCBCaptionText[c - 1]->setText(columnName(c));
    LayoutRows();
    PropertyManager::ResetResponseTab();
}

void w_CheckBoxes::LayoutRows() {
    const int optionWidth = fvariant[0]->sizeHint().width();
    fvariant[0]->setGeometry(8, 42, optionWidth, 22);
    fvariant[1]->setGeometry(8 + optionWidth + 20, 42, fvariant[1]->sizeHint().width(), 22);
    const int columnsRight = PlaceBeside(LabelColumns, fColumns, 8, 68, 50);
    PlaceBeside(LabelItems, fQuestions, columnsRight + 20, 68, 50);
    const int stripBottom = 96;
    const bool captions = m_columns >= 2;
    constexpr int captionHeight = 22;
    const int captionTop = height() - 10 - captionHeight;
    // With captions, the bands end five pixels above the caption boxes; without them they reach
    // down to the margin.
    const int bandBottom = captions ? captionTop - 5 : height() - 10;
    const int rowsTop = stripBottom + 16;
    // The rows share the height evenly but stay tall enough for a check: from 112 to 392, five
    // items get 56 each. SetGrid keeps m_items at 1 or more, so the division is valid.
    const int rowHeight = qMax(kCheckSide + 2, (bandBottom - rowsTop) / m_items);
    for (int c = 1; c <= kMaxColumns; ++c)
        fCBCol[c - 1]->setGeometry(8 + (c - 1) * kBandWidth, stripBottom, kBandWidth,
                                   qMax(20, bandBottom - stripBottom));
    for (int i = 1; i <= m_items; ++i) {
        const int y = rowsTop + (i - 1) * rowHeight;
        // Only moved, as the size was set when the check was made. The extra pixel sets the check
        // of 22 inside the band of 26.
        for (int c = 1; c <= m_columns; ++c)
            Check(i, c)->move(8 + (c - 1) * kBandWidth + 1, y);
        // The text begins right of the last column in use: three columns give 8 + 78 + 5 = 91.
        const int left = 8 + m_columns * kBandWidth + 5;
        fQuestionText[i - 1]->setGeometry(left, y, qMax(20, width() - left - 10),
                                          qMax(20, rowHeight - 5));
    }
    if (!captions) return;
    const int inner = width() - 16;
    // At a width of 416, inner is 400 and four columns give 390 / 4 - 10 = 87 each, with a gap of
    // 10 between them.
    const int captionWidth = qMax(30, (inner - 10) / m_columns - 10);
    for (int c = 1; c <= m_columns; ++c)
        fCBCaptionText[c - 1]->setGeometry(8 + (c - 1) * (captionWidth + 10), captionTop,
                                           captionWidth, captionHeight);
}

void w_CheckBoxes::GetSearchControls() {
    for (int i = 1; i <= m_items; ++i)
        SearchAndSpellModule::AddSearchControl(kItemSearchId, i);
    // The caption of a single column is not shown, so it is not offered to the search.
    if (m_columns < 2) return;
    for (int c = 1; c <= m_columns; ++c)
        SearchAndSpellModule::AddSearchControl(kColumnSearchId, c);
}

QWidget* w_CheckBoxes::GetSearchControl(int controlId, int index) {
    // The index is checked against the present grid, because the counts may have changed since the
    // controls were listed. A control that no longer exists gives null.
    if (controlId == kItemSearchId && index >= 1 && index <= m_items)
        return fQuestionText[index - 1];
    if (controlId == kColumnSearchId && m_columns >= 2 && index >= 1 && index <= m_columns)
        return fCBCaptionText[index - 1];
    return nullptr;
}
