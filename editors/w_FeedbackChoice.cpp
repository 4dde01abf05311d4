// The feedback slots editor of the Response tab.
#include "editors/w_FeedbackChoice.h"
#include "editors/TopicsEditorPopupForm.h"
#include "editors/w_TopicsEditorPoplinkForm.h"

#include "book/BookManagerOutline.h"
#include "checks/SearchAndSpellModule.h"
#include "editors/GradePicker.h"
#include "editors/NextPagePicker.h"
#include "editors/PropertyManager.h"
#include "editors/w_Hints.h"
#include "richtext/PrettyText.h"
#include "shell/A_UtilsDialogs.h"
#include "shell/UC_HelpContextButton.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTabBar>
#include <QToolButton>

using FeedbackSlots::Slot;
using FeedbackSlots::Source;

namespace {

// GetSearchControls registers this id with each slot number, and GetSearchControl answers to no
// other id.
constexpr int kSearchId = 6;
constexpr int kHelpId = 1100;

// The script button's two pictures: a plain sheet for no note, a written one for a note.
QIcon scriptIcon(bool written) {
    // Everything outside the sheet stays transparent, so the button's own background shows around
    // it.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::darkGray);
    painter.setBrush(Qt::white);
    painter.drawRect(2, 1, 11, 13);
    if (written) {
        painter.setPen(QPen(QColor(0, 0, 160), 1));
        // Three lines of writing, at y = 4, 7 and 10; the next step, 13, is past the limit and
        // would touch the sheet's lower edge.
        for (int y = 4; y <= 11; y += 3)
            painter.drawLine(4, y, 11, y);
    }
    return QIcon(pixmap);
}

// Qt takes a single & in a tab caption as the mark of a shortcut letter and does not draw it.
// "R&D" would read "RD"; passed as "R&&D" it reads "R&D".
QString doubledAmpersands(QString caption) {
    return caption.replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace

// One set of controls serves all the slots. m_slots holds the working copies, m_shown says which
// of them the controls now hold, and an edit reaches the page in two steps: saveShown copies the
// controls into the slot, then writeBack copies the slots into gCurrentPage.
w_FeedbackChoice::w_FeedbackChoice(QWidget* parent)
    : PropertyTabForm(QStringLiteral("w_FeedbackChoice"), parent) {
    TabChoices = new QTabBar(this);
    TabChoices->setObjectName(QStringLiteral("TabChoices"));
    TabChoices->setExpanding(false);
    TabChoices->setUsesScrollButtons(true);
    // Tab indexes count from 0 and slots from 1, hence the + 1. m_guard is set while
    // SelectFeedbackTab itself moves the bar, so only a change from outside that method selects a
    // slot here.
    connect(TabChoices, &QTabBar::currentChanged, this, [this](int index) {
        if (!m_guard) SelectFeedbackTab(index + 1);
    });

    fPrompt = new QLabel(this);
    fPrompt->setObjectName(QStringLiteral("fPrompt"));
    fPrompt->setWordWrap(true);

    fGrade = new GradePicker(this);
    fGrade->setObjectName(QStringLiteral("fGrade"));
    connect(fGrade, &GradePicker::GradeChanged, this, &w_FeedbackChoice::gradeOrBranch_Change);

    fBranchOptions = new QComboBox(this);
    fBranchOptions->setObjectName(QStringLiteral("fBranchOptions"));
    // The three entries are made empty because TranslateSelf sets their texts by index, and
    // setItemText has no effect on an entry that does not exist. The index is also the value of
    // m_option, so the order must not change.
    fBranchOptions->addItems({QString(), QString(), QString()});
    // QComboBox emits activated only when the user picks an entry, so setCurrentIndex in
    // SelectFeedbackTab does not come back here as an author's change.
    connect(fBranchOptions, &QComboBox::activated, this, &w_FeedbackChoice::branchOption_Click);

    fBranch = new NextPagePicker(this);
    fBranch->setObjectName(QStringLiteral("fBranch"));
    connect(fBranch, &NextPagePicker::PageChanged, this, &w_FeedbackChoice::gradeOrBranch_Change);

    fText = new PrettyText(this);
    fText->setObjectName(QStringLiteral("fText"));
    fText->SetReadOnly(false);

    cmdScriptEdit = new QToolButton(this);
    cmdScriptEdit->setObjectName(QStringLiteral("cmdScriptEdit"));
    cmdScriptEdit->setAutoRaise(true);
    connect(cmdScriptEdit, &QToolButton::clicked, this, &w_FeedbackChoice::cmdScriptEdit_Click);

    helpbtn = new UC_HelpContextButton(this, kHelpId);
    helpbtn->setObjectName(QStringLiteral("helpbtn"));

    setTabOrder(TabChoices, fGrade);
    setTabOrder(fGrade, fBranchOptions);
    setTabOrder(fBranchOptions, fBranch);
    setTabOrder(fBranch, fText);
    setTabOrder(fText, cmdScriptEdit);
    // With m_shown still 0 this hides every control that belongs to a slot until a page is loaded.
    showControls();
    LanguageModule::TranslateForm(this);
}

void w_FeedbackChoice::TranslateSelf() {
    fBranchOptions->setItemText(0, LanguageOA::Text(TextKey::FBShowAndReturn));
    fBranchOptions->setItemText(1, LanguageOA::Text(TextKey::FBShowAndBranch));
    fBranchOptions->setItemText(2, LanguageOA::Text(TextKey::FBJustBranch));
    cmdScriptEdit->setToolTip(LanguageOA::Text(TextKey::ScriptEditTip));
    helpbtn->SetHelpTip(LanguageOA::Text(TextKey::TabResponse));
}

// ---- filling and writing back ----

void w_FeedbackChoice::Handle(bool load) {
    // m_slots has the shown slot only as last saved, so the controls must be read into it before
    // the slots are written to the page.
    if (!load) {
        saveShown();
        writeBack();
        return;
    }
    {
        // Removing tabs can change the current one and emit currentChanged, which would save and
        // select slots of the old page while the bar is being emptied.
        const QSignalBlocker quiet(TabChoices);
        while (TabChoices->count() > 0)
            TabChoices->removeTab(0);
    }
    // With no slot marked as shown, the saveShown inside SelectFeedbackTab does nothing. Otherwise
    // the old page's text, still in the controls, would be written into a slot of the new page.
    m_shown = 0;
    m_slots = FeedbackSlots::Build(gCurrentPage);
    {
        // The first tab added to an empty bar becomes current and emits currentChanged; the slot
        // is to be selected only once all tabs are there.
        const QSignalBlocker quiet(TabChoices);
        for (const Slot& slot : m_slots)
            TabChoices->addTab(doubledAmpersands(slot.Caption));
    }
    // A page without slots shows an empty tab.
    SelectFeedbackTab(1);
    // Needed when Build gives no slots: SelectFeedbackTab(1) then returns before its own call, and
    // the last page's controls would stay visible.
    showControls();
}

// Reads the controls into the shown slot; the page itself is not touched. The script note is left
// out because cmdScriptEdit_Click writes it straight into the slot.
void w_FeedbackChoice::saveShown() {
    if (m_shown < 1 || m_shown > SlotCount()) return;
    Slot& slot = m_slots[m_shown - 1];
    // Option 2 only branches, so its slot keeps no text. fText is merely hidden, though: if the
    // author goes back to option 0 or 1 while the slot is still shown, the next save takes the
    // text from there again.
    slot.Text = m_option == 2 ? QString() : fText->HTML();
    // A branch stored with its link kind stays as written until another page is chosen.
    const QString shown = fBranch->URL();
    // Option 0 returns to the question and so has no branch page. For options 1 and 2 only the
    // target is compared, since the picker's URL carries no link kind; an untouched branch
    // therefore is not rewritten.
    if (m_option == 0)
        slot.NextPage.clear();
    else if (TypeDefsModule::ParseLinkTarget(slot.NextPage).Target != shown)
        slot.NextPage = shown;
    slot.Grade = fGrade->Grade();
}

// Writes every slot, not just the one shown, because slots visited earlier hold edits that so far
// exist only in m_slots.
void w_FeedbackChoice::writeBack() {
    bool answers = false;
    for (const Slot& slot : m_slots) {
        storeSlot(slot);
        answers = answers || slot.From == Source::Answer;
    }
    // The answer list on the Choices tab shows each answer's grade.
    if (answers) PropertyManager::ResetChoicesTab();
}

// Copies one slot to the record it was built from, chosen by From and, for cells, answers and
// divisions, by Index. Index is used as it stands, so those lists must still have the entries they
// had when Handle(true) built the slots.
void w_FeedbackChoice::storeSlot(const Slot& slot) {
    using PropertyManager::SetProperty;
    // A slot without branch controls cannot show a branch, so it keeps none.
    const QString nextPage = slot.HasBranch() ? slot.NextPage : QString();
    // Right and Wrong responses are stored without a grade; slot.Grade is written only by
    // storeFeedback. The general feedback below keeps the text alone.
    auto storeResponse = [&slot, &nextPage](ResponseRecord& response) {
        SetProperty(response.Text, slot.Text);
        SetProperty(response.NextPage, nextPage);
        SetProperty(response.Script, slot.Script);
    };
    auto storeFeedback = [&slot, &nextPage](FeedbackRecord& feedback) {
        SetProperty(feedback.Text, slot.Text);
        SetProperty(feedback.Grade, slot.Grade);
        SetProperty(feedback.NextPage, nextPage);
        SetProperty(feedback.Script, slot.Script);
    };
    switch (slot.From) {
    case Source::Cell:
        storeFeedback(gCurrentPage.FeedbackCells[slot.Index]);
        break;
    case Source::Right:
        storeResponse(gCurrentPage.Right);
        break;
    case Source::Wrong:
        storeResponse(gCurrentPage.Wrong);
        break;
    case Source::General:
        SetProperty(gCurrentPage.Feedback, slot.Text);
        break;
    case Source::Answer:
        storeFeedback(gCurrentPage.Answers[slot.Index].Feedback);
        break;
    case Source::Division:
        storeFeedback(gCurrentPage.Divisions[slot.Index]);
        break;
    }
}

// ---- showing a slot ----

void w_FeedbackChoice::SelectFeedbackTab(int i) {
    if (i == m_shown) return;
    saveShown();
    // For 0 or less, or a number past the last slot, the edits have been saved but the shown slot
    // stays as it is.
    if (i <= 0 || i > SlotCount()) return;
    m_shown = i;
    const Slot& slot = m_slots[i - 1];
    m_option = FeedbackSlots::BranchOption(slot);
    fPrompt->setText(slot.Prompt);
    fText->SetHTML(slot.Text);
    fBranch->SetURL(slot.NextPage);
    fGrade->SetGrade(slot.Grade);
    fGrade->SetEnabled(slot.GradeEditable());
    fBranchOptions->setCurrentIndex(m_option);
    showScriptState();
    showControls();
    // After a call from PropertyFocus or the find the bar still stands on another tab, and moving
    // it emits currentChanged; the guard stops that from entering this method again.
    m_guard = true;
    TabChoices->setCurrentIndex(i - 1);
    m_guard = false;
}

void w_FeedbackChoice::PropertyFocus(const QString& id) {
    for (int i = 1; i <= SlotCount(); ++i) {
        if (m_slots[i - 1].Id == id) {
            SelectFeedbackTab(i);
            return;
        }
    }
}

bool w_FeedbackChoice::branchControlsShown() const {
    return m_shown > 0 && m_slots[m_shown - 1].HasBranch();
}

// The grade and script button show for any slot. In a slot with branch controls, option 0 hides
// the branch picker, option 1 shows picker and text, and option 2 hides the text. The layout
// follows because the text's place depends on the kind of slot.
void w_FeedbackChoice::showControls() {
    const bool any = m_shown > 0;
    const bool branch = branchControlsShown();
    fPrompt->setVisible(any);
    fGrade->setVisible(any);
    fBranchOptions->setVisible(branch);
    fBranch->setVisible(branch && m_option != 0);
    fText->setVisible(any && m_option != 2);
    cmdScriptEdit->setVisible(any);
    layoutControls();
}

// A slot that cannot hold a script gets a disabled button with the plain sheet. The test of
// m_shown comes first so that m_slots is not indexed with -1.
void w_FeedbackChoice::showScriptState() {
    const bool holds = m_shown > 0 && m_slots[m_shown - 1].HoldsScript();
    cmdScriptEdit->setEnabled(holds);
    cmdScriptEdit->setIcon(scriptIcon(holds && !m_slots[m_shown - 1].Script.isEmpty()));
}

void w_FeedbackChoice::layoutControls() {
    TabChoices->setGeometry(0, 0, width(), TabChoices->sizeHint().height());
    const int left = 5;
    // QRect's bottom() is the last row inside, one less than top plus height. A bar 30 high has
    // bottom 29 and gives 33; a bar 20 high gives 23, which is raised to 25.
    const int top = qMax(25, TabChoices->geometry().bottom() + 4);
    const int right = width() - 5;
    const int bottom = height() - 5;
    fPrompt->setGeometry(left, top, qMax(10, right - left - 30), 20);
    const int row = top + 24;
    fGrade->move(left, row);
    int textLeft = left;
    int textTop = row;
    // From the slot, not from the controls' visibility: the tab is filled before it shows.
    if (branchControlsShown()) {
        // Grade, option list and branch picker share one row with gaps of 10, and the text goes
        // below it at the full width. Without branch controls that row is free, so the text starts
        // beside the grade instead.
        const int optionsLeft = left + GradePicker::Side + 10;
        fBranchOptions->setGeometry(optionsLeft, row, 300, 24);
        const int branchLeft = fBranchOptions->geometry().right() + 1 + 10;
        fBranch->setGeometry(branchLeft, row, qMax(40, right - 10 - branchLeft), 24);
        textTop = fBranchOptions->geometry().bottom() + 1 + 10;
    } else {
        textLeft = left + GradePicker::Side + 10;
    }
    // The 26 pixels kept free under the text hold the script button, 22 high.
    const int textBottom = bottom - 26;
    fText->setGeometry(textLeft, textTop, qMax(20, right - 10 - textLeft),
                       qMax(20, textBottom - textTop));
    // Centres the button under the text. At a width of 600 with branch controls, right is 595, the
    // text starts at 5 and is 580 wide, so the button stands at 5 + (580 - 24) / 2 = 283.
    cmdScriptEdit->setGeometry(textLeft + (qMax(20, right - 10 - textLeft) - 24) / 2,
                               fText->geometry().bottom() + 2, 24, 22);
    helpbtn->setGeometry(right - 22, bottom - 22, 22, 22);
}

void w_FeedbackChoice::resizeEvent(QResizeEvent* event) {
    PropertyTabForm::resizeEvent(event);
    layoutControls();
}

// ---- the author's changes ----

void w_FeedbackChoice::branchOption_Click(int option) {
    if (m_shown < 1 || option < 0 || option > 2) return;
    m_option = option;
    showControls();
    BookManager::ScheduleMapperRefresh();
}

void w_FeedbackChoice::gradeOrBranch_Change() {
    if (m_shown < 1) return;
    PropertyManager::CommitCurrentPage();
    // The grade pickers of the Choices tab show these grades.
    PropertyManager::ResetChoicesTab();
    BookManager::ScheduleMapperRefresh();
}

void w_FeedbackChoice::cmdScriptEdit_Click() {
    if (m_shown < 1 || !m_slots[m_shown - 1].HoldsScript()) return;
    Slot& slot = m_slots[m_shown - 1];
    QString note;
    // A false result leaves the slot's note as it was. The last argument of the returned text's
    // path is note, so slot.Script is replaced only after this test.
    if (!A_Utils::InputString(LanguageOA::Text(TextKey::ScriptEditTip), QString(), slot.Script,
                              note, true))
        return;
    slot.Script = note;
    showScriptState();
}

// ---- find ----

void w_FeedbackChoice::GetSearchControls() {
    for (int i = 1; i <= SlotCount(); ++i)
        SearchAndSpellModule::AddSearchControl(kSearchId, i);
}

QWidget* w_FeedbackChoice::GetSearchControl(int controlId, int index) {
    if (controlId != kSearchId || index < 1 || index > SlotCount()) return nullptr;
    // All slots share fText, so the wanted slot has to be shown before the field can stand for its
    // text.
    SelectFeedbackTab(index);
    return fText;
}

namespace FeedbackEditors {

void RegisterEditors() {
    PropertyManager::RegisterEditor(QStringLiteral("w_FeedbackChoice"),
                                    [](QWidget* parent) { return new w_FeedbackChoice(parent); });
    PropertyManager::RegisterEditor(QStringLiteral("w_Hints"),
                                    [](QWidget* parent) { return new w_Hints(parent); });
    // The Topics page's Edit Outline button and the find's walk reach the outline editor.
    w_TopicsEditorPoplinkForm::SetOutlineEditorHooks(
        {[] { TopicsEditorPopupForm::EditOutline(nullptr); },
         [] {
             // Uses the outline form only if it is already loaded, since otherwise it has nothing
             // to update; the two find hooks below load it when needed.
             if (auto* form = TopicsEditorPopupForm::Loaded()) form->cmdUpdate_Click();
         },
         [] { TopicsEditorPopupForm::Load()->GetSearchControls(); },
         [](int controlId, int index) {
             return TopicsEditorPopupForm::Load()->GetSearchControl(controlId, index);
         }});
}

} // namespace FeedbackEditors
