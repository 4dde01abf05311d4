// The "FLASHCARD" choices editor.
#include "editors/w_FlashCard.h"

#include "editors/PropertyManager.h"
#include "foundation/Strings.h"
#include "richtext/HTMLEditModule.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {
constexpr int kMargin = 10;
constexpr int kRowLength = 40;
} // namespace

// The list and the two fields show m_cards, a working copy of the page's cards. Fill makes the
// copy, SelectCard moves cards between it and the fields, and Store writes it back. Cards count
// from 1 and list rows from 0.
w_FlashCard::w_FlashCard(QWidget* parent) : ChoicesEditor(QStringLiteral("w_FlashCard"), parent) {
    lstCards = new QListWidget(this);
    lstCards->setObjectName(QStringLiteral("lstCards"));
    connect(lstCards, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1 means that the list has no current row, which is no request to show a card.
        if (row >= 0) SelectCard(row + 1);
    });
    FrameQuestion = new QGroupBox(this);
    fQuestion = new QPlainTextEdit(FrameQuestion);
    fQuestion->setObjectName(QStringLiteral("fQuestion"));
    FrameAnswer = new QGroupBox(this);
    fAnswer = new QPlainTextEdit(FrameAnswer);
    fAnswer->setObjectName(QStringLiteral("fAnswer"));
    for (QPlainTextEdit* field : {fQuestion, fAnswer}) {
        field->setTabChangesFocus(true);
        HTMLEditModule::WatchTextBox(field);
        // Each keystroke refreshes only the card's row in the list; m_cards gets the text later,
        // through saveShown.
        connect(field, &QPlainTextEdit::textChanged, this, [this] { updateRow(); });
    }
    cmdAdd = new QPushButton(this);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    connect(cmdAdd, &QPushButton::clicked, this, &w_FlashCard::cmdAdd_Click);
    cmdDelete = new QPushButton(this);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    connect(cmdDelete, &QPushButton::clicked, this, &w_FlashCard::cmdDelete_Click);
    LanguageModule::TranslateForm(this);
}

void w_FlashCard::TranslateSelf() {
    using LanguageModule::SetCaption;
    using LanguageOA::Text;
    SetCaption(LabelPrompt, Text(TextKey::FlashLabelPrompt));
    SetCaption(FrameQuestion, Text(TextKey::FlashCardLabelQA));
    SetCaption(FrameAnswer, Text(TextKey::FlashCardLabelAnswer));
    SetCaption(cmdAdd, Text(TextKey::ButtonAdd));
    SetCaption(cmdDelete, Text(TextKey::ButtonDelete));
}

QString w_FlashCard::RowText(const FlashCardRecord& card) {
    return Strings::ShortTitle(card.Question, kRowLength) + QLatin1Char('/') +
           Strings::ShortTitle(card.Answer, kRowLength);
}

FlashCardRecord w_FlashCard::shownCard() const {
    return {fQuestion->toPlainText(), fAnswer->toPlainText()};
}

// The range test also covers the values 0 and -1 of m_shown, for which the fields belong to no
// card.
void w_FlashCard::saveShown() {
    if (m_shown >= 1 && m_shown <= m_cards.size()) m_cards[m_shown - 1] = shownCard();
}

void w_FlashCard::updateRow() {
    // While SelectCard fills the fields, the new question stands for a moment beside the previous
    // card's answer; m_showing keeps that mixture out of the list.
    if (m_showing || m_shown < 1 || m_shown > lstCards->count()) return;
    lstCards->item(m_shown - 1)->setText(RowText(shownCard()));
}

// Shows card k, or none for 0; a number past the end gives the last card. The fields are saved
// first, while m_shown still names the card they belong to.
void w_FlashCard::SelectCard(int k) {
    if (k == m_shown) return;
    saveShown();
    m_shown = qMin(k, CardCount());
    m_showing = true;
    if (m_shown >= 1) {
        fQuestion->setPlainText(m_cards[m_shown - 1].Question);
        fAnswer->setPlainText(m_cards[m_shown - 1].Answer);
    } else {
        m_shown = 0;
        fQuestion->clear();
        fAnswer->clear();
    }
    m_showing = false;
    for (QWidget* control : {static_cast<QWidget*>(FrameQuestion),
                             static_cast<QWidget*>(FrameAnswer), static_cast<QWidget*>(cmdDelete)})
        control->setEnabled(m_shown > 0);
    // Setting the row would emit currentRowChanged and call this method again. With no card shown
    // the row becomes -1, which clears the selection.
    const QSignalBlocker quiet(lstCards);
    lstCards->setCurrentRow(m_shown - 1);
}

void w_FlashCard::Fill() {
    m_cards = gCurrentPage.FlashCards;
    m_shown = 0;
    {
        const QSignalBlocker quiet(lstCards);
        lstCards->clear();
        for (const FlashCardRecord& card : m_cards)
            lstCards->addItem(RowText(card));
    }
    // Shown afresh, whatever was shown before.
    m_shown = -1;
    // m_shown is -1 at this point, so neither 0 nor 1 counts as already shown. With 0,
    // SelectCard(0) would return at once on a page without cards and leave the old card's text in
    // the fields; -1 also keeps saveShown from writing that text into the new cards.
    SelectCard(m_cards.isEmpty() ? 0 : 1);
}

void w_FlashCard::Store() {
    // The unsaved fields are merged into a copy, so storing changes neither m_cards nor the shown
    // card. The page is assigned only when the result differs from what it holds.
    QVector<FlashCardRecord> cards = m_cards;
    if (m_shown >= 1 && m_shown <= cards.size()) cards[m_shown - 1] = shownCard();
    if (cards != gCurrentPage.FlashCards)
        PropertyManager::AssignChanged(gCurrentPage.FlashCards, cards);
}

void w_FlashCard::hideEvent(QHideEvent* event) {
    ChoicesEditor::hideEvent(event);
    // Moves the edits into m_cards and empties the fields; a later Store then takes them from
    // m_cards.
    SelectCard(0);
}

void w_FlashCard::cmdAdd_Click() {
    saveShown();
    m_cards.append({LanguageOA::Text(TextKey::Question), LanguageOA::Text(TextKey::Answer)});
    lstCards->addItem(RowText(m_cards.last()));
    SelectCard(CardCount());
    // Both sample texts are selected, so typing replaces them: first the question, then, after
    // Tab, the answer.
    fQuestion->selectAll();
    fAnswer->selectAll();
    fQuestion->setFocus();
}

void w_FlashCard::cmdDelete_Click() {
    const int k = m_shown;
    if (k < 1) return;
    // Deselecting first sets m_shown to 0, so the deleted card's text cannot be saved over the
    // card that takes its number. k keeps the number.
    SelectCard(0);
    // takeItem hands the row's ownership to the caller, so it must be deleted here.
    delete lstCards->takeItem(k - 1);
    m_cards.removeAt(k - 1);
    // The following card moves up and is shown: deleting 2 of 3 shows the former third as 2.
    // Deleting 3 of 3 shows 2, and deleting the only card gives 0, none.
    SelectCard(qMin(k, CardCount()));
}

void w_FlashCard::LayoutRows() {
    // At 600 by 400 the list is 200 wide and 312 high, the frames start at 220 and are 370 wide,
    // and each is (400 - 44 - 10) / 2 - 6 = 167 high. The lower limits keep the parts usable in a
    // small window, even if they then reach past its edge.
    const int listWidth = qMax(160, width() / 3);
    const int top = 44;
    lstCards->setGeometry(kMargin, top, listWidth, qMax(80, height() - top - 44));
    cmdAdd->setGeometry(kMargin, height() - 36, 90, 26);
    cmdDelete->setGeometry(kMargin + 98, height() - 36, 90, 26);
    const int left = kMargin + listWidth + kMargin;
    const int fieldWidth = qMax(160, width() - left - kMargin);
    const int frameHeight = qMax(80, (height() - top - kMargin) / 2 - 6);
    FrameQuestion->setGeometry(left, top, fieldWidth, frameHeight);
    FrameAnswer->setGeometry(left, top + frameHeight + 8, fieldWidth, frameHeight);
    for (QPlainTextEdit* field : {fQuestion, fAnswer})
        field->setGeometry(8, 20, fieldWidth - 16, frameHeight - 28);
}
