// The page type dialog and its tables.
#include "editors/PageTypePicker.h"

#include "book/TypeDefsModule.h"
#include "foundation/WinAPI.h"
#include "shell/DialogButtons.h"
#include "shell/HelpModule.h"
#include "shell/ORVAAuthorForm.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace PageTypeChoice {

namespace {

// Turns a page's type and style into a family and list entry, lets the author change them, and
// turns the result back into a type and style. GetPageType runs that path: Preselect,
// SelectFamily, the modal dialog, then Result. One family number indexes the table in families(),
// PageTypeNames, the frames and m_entries, so their orders must agree. m_entries remembers an
// entry per family while the author moves between them, and m_filling keeps row changes made by
// code from being handled as the author's.
struct StyleEntry {
    TextKey caption;
    TextKey description;
    const char* type; // the type this entry gives
    const char* style;
};

struct FamilyRow {
    TextKey caption;
    const TextKey* description; // null: the family has none
    QVector<StyleEntry> styles;
};

// FamilyRow holds a pointer so that null can mean no description; these constants give the table
// addresses that last as long as the program.
constexpr TextKey kTocDesc = TextKey::PT_TOC_Desc;
constexpr TextKey kBookPageDesc = TextKey::PT_BookPage_Desc;
constexpr TextKey kMultipleChoiceDesc = TextKey::PT_MultipleChoice_Desc;
constexpr TextKey kCategoriesDesc = TextKey::PT_Categories_Desc;
constexpr TextKey kSlidersDesc = TextKey::PT_Sliders_Desc;
constexpr TextKey kTextDesc = TextKey::PT_Text_Desc;
constexpr TextKey kPopupDesc = TextKey::PT_Popup_Desc;
constexpr TextKey kRealPlayerDesc = TextKey::PT_RealPlayer_Desc;

// Rows stand in the order of the Family enum. The order within a style list counts too:
// kPreselections names entries by number, and Result tests for entry 1 of Categories. Inserting or
// moving an entry means changing those as well.
const QVector<FamilyRow>& families() {
    static const QVector<FamilyRow> rows{
        {TextKey::PT_TOC, &kTocDesc, {}},
        {TextKey::PT_BookPage, &kBookPageDesc, {}},
        {TextKey::PT_MultipleChoice,
         &kMultipleChoiceDesc,
         {{TextKey::PT_ChoiceList, TextKey::PT_ChoiceList_Desc, "Multiple Choice", "Choose List"},
          {TextKey::PT_Buttons, TextKey::PT_Buttons_desc, "Multiple Choice", "Choose Buttons"},
          {TextKey::PT_ChoiceSet, TextKey::PT_ChoiceSet_desc, "Multiple Choice",
           "Choose MultiButtons"}}},
        {TextKey::PT_Categories,
         &kCategoriesDesc,
         {{TextKey::PT_DrawLine, TextKey::PT_DrawLine_Desc, "Prioritize", "PMatch"},
          {TextKey::PT_DragBox, TextKey::PT_DragBox_Desc, "Prioritize", "PDrag"},
          {TextKey::PT_RadioButtons, TextKey::PT_RadioButtons_Desc, "Multiple Choice",
           "Radio Buttons"},
          {TextKey::PT_CheckBoxes, TextKey::PT_CheckBoxes_Desc, "Multiple Choice", "Check Boxes"},
          {TextKey::PT_CheckBoxesSet, TextKey::PT_CheckBoxesSet_Desc, "Multiple Choice",
           "Check Boxes Set"}}},
        {TextKey::PT_Sliders, &kSlidersDesc, {}},
        {TextKey::PT_Text,
         &kTextDesc,
         {{TextKey::PT_ShortAnswer, TextKey::PT_ShortAnswer_Desc, "Text Entry",
           "Text Short Answer"},
          {TextKey::PT_Select, TextKey::PT_Select_Desc, "Text Entry", "Text Select"},
          {TextKey::PT_Essay, TextKey::PT_Essay_Desc, "Text Entry", "Text Essay"}}},
        {TextKey::PT_Popup, &kPopupDesc, {}},
        {TextKey::PT_Miscellaneous,
         nullptr,
         {{TextKey::PT_FlashCards, TextKey::PT_FlashCards_Desc, "GAME", "FLASHCARD"},
          {TextKey::PT_Hangman, TextKey::PT_Hangman_Desc, "GAME", "HANGMAN"}}},
        {TextKey::PT_RealPlayer, &kRealPlayerDesc, {}},
    };
    return rows;
}

// The styles that preselect an entry, and the family whose list holds it.
struct Preselection {
    const char* style;
    int family;
    int entry;
    bool movesFamily; // the style decides the family too
};
// PDrag and POrder share entry 1 of Categories, and Result later tells them apart by the old
// style. The rows marked true are styles whose entries give the type "Multiple Choice" although
// they are listed under Categories, so the type alone would open the wrong family.
const Preselection kPreselections[] = {
    {"Choose List", MultipleChoice, 0, false},
    {"Choose Buttons", MultipleChoice, 1, false},
    {"Choose MultiButtons", MultipleChoice, 2, false},
    {"Radio Buttons", Categories, 2, true},
    {"Check Boxes", Categories, 3, true},
    {"Check Boxes Set", Categories, 4, true},
    {"Text Short Answer", Text, 0, false},
    {"Text Select", Text, 1, false},
    {"Text Essay", Text, 2, false},
    {"PMatch", Categories, 0, false},
    {"PDrag", Categories, 1, false},
    {"POrder", Categories, 1, false},
    {"FLASHCARD", Miscellaneous, 0, false},
    {"HANGMAN", Miscellaneous, 1, false},
};

// Types are compared without regard to case, while styles are matched exactly.
bool sameType(const QString& a, QLatin1String b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// A family out of range counts as having no styles, so SelectStyle can use the result as its
// bounds check.
int StyleCount(int family) {
    return family >= 0 && family < FamilyCount ? int(families().at(family).styles.size()) : 0;
}

Selection Preselect(const QString& type, const QString& style) {
    Selection chosen;
    chosen.family = TypeDefsModule::IndexInList(TypeDefsModule::PageTypeNames(), type);
    // The dialog never opens on Topics.
    if (chosen.family <= Topics) chosen.family = BookPage;
    for (const Preselection& row : kPreselections) {
        if (style != QLatin1String(row.style)) continue;
        // The family moves before it is compared. "Multiple Choice" with "Check Boxes" starts in
        // family 2, moves to 3, matches the row and gets entry 3. A style that belongs to another
        // family and does not move it leaves entry 0: "PDrag" on a Text page selects the first
        // text style.
        if (row.movesFamily) chosen.family = row.family;
        if (row.family == chosen.family) chosen.entry = row.entry;
        break;
    }
    return chosen;
}

// Works in three steps: the family's own type with an empty style, then the type and style of the
// chosen entry if the family has a list, then the cases where the page's old style matters. A book
// page stops at the first and gets an empty style.
Choice Result(const Selection& chosen, const QString& oldType, const QString& oldStyle) {
    const int family = std::clamp(chosen.family, 0, FamilyCount - 1);
    const FamilyRow& row = families().at(family);
    Choice result{TypeDefsModule::PageTypeNames().at(family), QString()};
    if (!row.styles.isEmpty()) {
        const StyleEntry& entry =
            row.styles.at(std::clamp(chosen.entry, 0, StyleCount(family) - 1));
        result = {QLatin1String(entry.type), QLatin1String(entry.style)};
    }
    switch (family) {
    // With entry 1 the table gives "PDrag". An old "POrder" is put back over it, whereas a page
    // that was "PMatch" becomes "PDrag".
    case Categories:
        // A drag page keeps whether it sorts into boxes or into an order.
        if (chosen.entry == 1 && (oldStyle == PageStyles::PDrag || oldStyle == PageStyles::POrder))
            result.style = oldStyle;
        break;
    // Sliders and pop-ups have no style list, so the style is still empty here. A page already of
    // the type keeps its style; one changed to it gets a starting value.
    case Sliders:
        result.style =
            sameType(oldType, PageTypes::Slider) ? oldStyle : QString(PageStyles::Dollar);
        break;
    case Popup:
        // A pop-up page keeps its grade as its style.
        result.style = sameType(oldType, PageTypes::PopupPage) ? oldStyle : QString(Grades::Info);
        break;
    default:
        break;
    }
    return result;
}

} // namespace PageTypeChoice

using namespace PageTypeChoice;

PageTypePicker::PageTypePicker(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("PageTypePicker"));
    setModal(true);
    // Sized before anything else, because SelectFamily and SelectStyle index it directly. Zero
    // stands for the first entry.
    m_entries.fill(0, FamilyCount);
    buildUi();
    LanguageModule::TranslateForm(this);
}

void PageTypePicker::buildUi() {
    fType = new QListWidget(this);
    fType->setObjectName(QStringLiteral("fType"));
    fType->setFixedWidth(170);
    auto* frames = new QVBoxLayout();
    // Each pass appends to fFrame, LabelFamily and fStyles, with null for a family without styles,
    // so that the family number indexes them all. The frames share one column and start hidden;
    // SelectFamily shows one at a time. Item texts stay empty until TranslateSelf.
    for (int family = 0; family < FamilyCount; ++family) {
        fType->addItem(QString());
        auto* frame = new QGroupBox(this);
        frame->setObjectName(QStringLiteral("fFrame%1").arg(family));
        auto* label = new QLabel(frame);
        label->setObjectName(QStringLiteral("LabelFamily%1").arg(family));
        label->setWordWrap(true);
        auto* inner = new QVBoxLayout(frame);
        inner->addWidget(label);
        QListWidget* styles = nullptr;
        if (StyleCount(family) > 0) {
            styles = new QListWidget(frame);
            styles->setObjectName(QStringLiteral("fStyles%1").arg(family));
            for (int i = 0; i < StyleCount(family); ++i)
                styles->addItem(QString());
            inner->addWidget(styles, 1);
            connect(styles, &QListWidget::currentRowChanged, this, [this](int entry) {
                // A row of -1 means that the list has no current item, which is no choice to
                // record.
                if (m_filling || entry < 0) return;
                SelectStyle(entry);
            });
        } else {
            inner->addStretch(1);
        }
        frame->hide();
        frames->addWidget(frame, 1);
        fFrame.append(frame);
        LabelFamily.append(label);
        fStyles.append(styles);
    }
    connect(fType, &QListWidget::currentRowChanged, this, [this](int family) {
        if (m_filling || family < 0) return;
        SelectFamily(family);
    });
    fPicture = new QLabel(this);
    fPicture->setObjectName(QStringLiteral("fPicture"));
    fPicture->setFixedSize(200, 150);
    fPicture->setAlignment(Qt::AlignCenter);
    LabelStyle = new QLabel(this);
    LabelStyle->setObjectName(QStringLiteral("LabelStyle"));
    LabelStyle->setWordWrap(true);
    LabelStyle->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* right = new QVBoxLayout();
    right->addLayout(frames, 1);
    auto* shown = new QHBoxLayout();
    shown->addWidget(fPicture);
    shown->addWidget(LabelStyle, 1);
    right->addLayout(shown);
    auto* body = new QHBoxLayout();
    body->addWidget(fType);
    body->addLayout(right, 1);
    auto* root = new QVBoxLayout(this);
    root->addLayout(body, 1);
    // This must come before the connect below, which needs cmdOK to point to a button.
    root->addWidget(DialogButtons::OkCancel(this, cmdOK, cmdCancel));
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    resize(620, 420);
}

void PageTypePicker::TranslateSelf() {
    LanguageModule::SetCaption(this, LanguageOA::Text(TextKey::PageTypeCaption));
    for (int family = 0; family < FamilyCount; ++family) {
        const auto& row = families().at(family);
        fType->item(family)->setText(LanguageOA::Text(row.caption));
        fFrame[family]->setTitle(LanguageOA::Text(row.caption));
        LabelFamily[family]->setText(row.description ? LanguageOA::Text(*row.description)
                                                     : QString());
        LabelFamily[family]->setVisible(row.description != nullptr);
        for (int i = 0; i < row.styles.size(); ++i)
            fStyles[family]->item(i)->setText(LanguageOA::Text(row.styles.at(i).caption));
    }
    DialogButtons::TranslateOkCancel(cmdOK, cmdCancel);
    showStyle();
}

Selection PageTypePicker::Chosen() const {
    Selection chosen;
    // With no row current, currentRow gives -1, which becomes family 0.
    chosen.family = std::max(0, fType->currentRow());
    chosen.entry = m_entries.value(chosen.family);
    return chosen;
}

void PageTypePicker::SelectFamily(int family) {
    if (family < 0 || family >= FamilyCount) return;
    // setCurrentRow emits currentRowChanged, whose handlers would call back into SelectFamily and
    // SelectStyle. The flag silences them until both lists are set. The style row comes from
    // m_entries, so returning to a family finds the entry chosen there before.
    m_filling = true;
    fType->setCurrentRow(family);
    for (int i = 0; i < FamilyCount; ++i)
        fFrame[i]->setVisible(i == family);
    if (QListWidget* styles = fStyles[family]) styles->setCurrentRow(m_entries[family]);
    m_filling = false;
    // Topics can be looked at in the list but not confirmed.
    cmdOK->setEnabled(family != Topics);
    showStyle();
}

void PageTypePicker::SelectStyle(int entry) {
    const int family = Chosen().family;
    if (entry < 0 || entry >= StyleCount(family)) return;
    // Stored before showStyle runs, since that reads the entry back through Chosen.
    m_entries[family] = entry;
    m_filling = true;
    fStyles[family]->setCurrentRow(entry);
    m_filling = false;
    showStyle();
}

// The picture and the description of the style chosen.
void PageTypePicker::showStyle() {
    // Until SelectFamily has run there is no current family and nothing to show, as when captions
    // are set during construction.
    if (!fType || fType->currentRow() < 0) return;
    const Selection chosen = Chosen();
    const auto& row = families().at(chosen.family);
    LabelStyle->setText(row.styles.isEmpty()
                            ? QString()
                            : LanguageOA::Text(row.styles.at(chosen.entry).description));
    // The picture follows what OK would give, not the table entry: on a page that was "POrder",
    // the drag entry shows the picture for "POrder".
    const Choice shown = Result(chosen, m_oldType, m_oldStyle);
    const QPixmap picture = HelpModule::GetWizardPicture(
        HelpModule::DescribePageType(PageRecord(), shown.type, shown.style).Picture);
    fPicture->setPixmap(picture.isNull() ? QPixmap()
                                         : picture.scaled(fPicture->size(), Qt::KeepAspectRatio,
                                                          Qt::SmoothTransformation));
}

void PageTypePicker::GetPageType(QString& type, QString& style, bool& cancel, bool& changed) {
    PageTypePicker form(ORVAAuthorForm::Loaded());
    // The old type and style and the preselected entry are set before SelectFamily, which reads
    // the entry and, through showStyle, passes the old values to Result.
    form.m_oldType = type;
    form.m_oldStyle = style;
    const Selection preselected = Preselect(type, style);
    form.m_entries[preselected.family] = preselected.entry;
    form.SelectFamily(preselected.family);
    WinAPI::CenterForm(&form, ORVAAuthorForm::Loaded());
    if (form.exec() != QDialog::Accepted) {
        // Leaves changed as the caller had it, so cancel has to be looked at first.
        cancel = true;
        return;
    }
    // Result and the comparison need the old values, so type and style are overwritten last.
    const Choice chosen = Result(form.Chosen(), type, style);
    cancel = false;
    changed = chosen.type != type || chosen.style != style;
    type = chosen.type;
    style = chosen.style;
}
