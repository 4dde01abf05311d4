// The Choices tab of "Text Short Answer" pages: up to 18 answers the student's text is
// matched against, each a set of accepted phrasings with a comparison, a grade and a note.
// The feedback of each answer is edited on the Response tab.
#pragma once

#include "editors/ChoicesEditor.h"
#include "editors/PropertyListerUC.h"

class GradePicker;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;

class w_TextEntryMatches : public ChoicesEditor, public PropertyListerHost {
    Q_OBJECT

public:
    explicit w_TextEntryMatches(QWidget* parent = nullptr);

    void TranslateSelf() override;

    // An answer as a list item and back: match style, phrasings, note, and the feedback as
    // text, script, grade and next page.
    static QVariant ItemOf(const AnswerRecord& answer);
    static AnswerRecord AnswerOf(const QVariant& item);
    // The phrasings of a box: each line trimmed, empty lines dropped, joined by CR LF.
    static QString PhrasingsOf(const QString& lines);

    void MakeListRow(const QVariant& item, QIcon& icon, QString& text) override;
    void ItemLoad(const QVariant& item) override;
    void ItemSave(QVariant& item) override;
    void ItemFocus() override;

    PropertyListerUC* MatchList = nullptr;
    QGroupBox* MatchItem = nullptr;
    QPlainTextEdit* fAnswerTests = nullptr;
    QComboBox* fComparison = nullptr;
    GradePicker* fGrade = nullptr;
    QLabel* LabelNote = nullptr;
    QPlainTextEdit* fComment = nullptr;
    QPushButton* fFeedbackButton = nullptr;

protected:
    void Fill() override;
    void Store() override;
    void ChangeCount_Timer() override {}
    void LayoutRows() override;
};
