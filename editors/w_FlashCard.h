// The Choices tab of "FLASHCARD" pages: a list of cards, each a question and its answer.
#pragma once

#include "editors/ChoicesEditor.h"

class QGroupBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class w_FlashCard : public ChoicesEditor {
    Q_OBJECT

public:
    explicit w_FlashCard(QWidget* parent = nullptr);

    void TranslateSelf() override;

    // Shows card k (1 to the count; 0 = none), keeping the card shown before.
    void SelectCard(int k);
    int ShownCard() const { return m_shown; }
    int CardCount() const { return int(m_cards.size()); }
    const QVector<FlashCardRecord>& Cards() const { return m_cards; }
    // The list row of a card: question and answer shortened, joined by "/".
    static QString RowText(const FlashCardRecord& card);

    QListWidget* lstCards = nullptr;
    QGroupBox* FrameQuestion = nullptr;
    QPlainTextEdit* fQuestion = nullptr;
    QGroupBox* FrameAnswer = nullptr;
    QPlainTextEdit* fAnswer = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDelete = nullptr;

public slots:
    void cmdAdd_Click();
    void cmdDelete_Click();

protected:
    void Fill() override;
    void Store() override;
    void ChangeCount_Timer() override {}
    void LayoutRows() override;
    // Leaving the tab leaves no card shown.
    void hideEvent(QHideEvent* event) override;

private:
    // The shown card as its fields hold it.
    FlashCardRecord shownCard() const;
    void saveShown();
    void updateRow();

    QVector<FlashCardRecord> m_cards;
    int m_shown = 0;
    bool m_showing = false; // true while the fields are filled from a card
};
