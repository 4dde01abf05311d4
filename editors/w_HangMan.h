// The Choices tab of "HANGMAN" pages: the topic, the phrases to guess and, for each hang
// state, its picture and comment.
#pragma once

#include "editors/ChoicesEditor.h"

class PositionPicker;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class w_HangMan : public ChoicesEditor {
    Q_OBJECT

public:
    explicit w_HangMan(QWidget* parent = nullptr);

    void TranslateSelf() override;

    // The hang states as the editor holds them (the shown state's comment included once it
    // is left or written back).
    const QVector<HangmanPictureRecord>& Pictures() const { return m_pictures; }
    // The phrases as the lines of the phrase box give them: trimmed, double blanks halved
    // once, empty lines dropped; a line whose item was there before keeps its notes.
    static QVector<HangmanPhraseRecord> PhrasesFromLines(const QString& lines,
                                                         const QVector<HangmanPhraseRecord>& old);

    QLabel* LabelPhrases = nullptr;
    QPlainTextEdit* fPhrases = nullptr;
    QLabel* LabelTopic = nullptr;
    QLineEdit* fTopic = nullptr;
    PositionPicker* fHangState = nullptr;
    QLabel* fPrompt = nullptr;
    QLineEdit* fComment = nullptr;
    QLabel* fImage = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QPushButton* cmdAdd = nullptr;

public slots:
    void cmdBrowse_Click();
    void cmdAdd_Click();

protected:
    void Fill() override;
    void Store() override;
    void ChangeCount_Timer() override {}
    void LayoutRows() override;

private:
    void positionChanged(int lastPosition);
    void showPrompt();
    // Asks for a picture for hang state k; false when the author cancelled.
    bool choosePicture(int k);
    void showPicture(int k);

    QVector<HangmanPictureRecord> m_pictures;
};
