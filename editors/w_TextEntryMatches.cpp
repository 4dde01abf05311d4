// The "Text Short Answer" choices editor.
#include "editors/w_TextEntryMatches.h"

#include "book/BookManagerOutline.h"
#include "book/BookTexts.h"
#include "book/FeedbackSlots.h"
#include "editors/GradePicker.h"
#include "editors/PropertyManager.h"
#include "foundation/Strings.h"
#include "richtext/HTMLEditModule.h"
#include "shell/HiddenHelperImageBank.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
// Edits the accepted answers as a list with one group of detail fields beside it. Fill packs each
// AnswerRecord into a QVariant item for MatchList, and Store unpacks the items into gCurrentPage.
// In between, ItemLoad shows an item in the fields, ItemSave packs the fields into it again, and
// MakeListRow gives its icon and summary. An answer's whole feedback travels inside the item,
// though only the grade can be changed here.
constexpr int kMargin = 10;
// The row icons of the page-icon list by grade.
constexpr int kIconOther = 24, kIconRight = 25, kIconWrong = 26, kIconMaybe = 27;

// Without an image bank the icon is empty, so rows still get their text.
QIcon pageIcon(int picture) {
    HiddenHelperImageBank* bank = HiddenHelperImageBank::Load();
    return bank ? bank->PageIcon(picture) : QIcon();
}
} // namespace

w_TextEntryMatches::w_TextEntryMatches(QWidget* parent)
    : ChoicesEditor(QStringLiteral("w_TextEntryMatches"), parent) {
    MatchList = new PropertyListerUC(this);
    MatchList->setObjectName(QStringLiteral("MatchList"));
    MatchList->SetHost(this);
    MatchItem = new QGroupBox(this);
    MatchItem->setObjectName(QStringLiteral("MatchItem"));
    fAnswerTests = new QPlainTextEdit(MatchItem);
    fAnswerTests->setObjectName(QStringLiteral("fAnswerTests"));
    fAnswerTests->setTabChangesFocus(true);
    // ItemLoad's setPlainText raises this signal too, not just typing, so the row is refreshed
    // only while Ready() holds.
    connect(fAnswerTests, &QPlainTextEdit::textChanged, this, [this] {
        if (Ready()) MatchList->UpdateListRow();
    });
    fComparison = new QComboBox(MatchItem);
    fComparison->setObjectName(QStringLiteral("fComparison"));
    fComparison->addItems(TypeDefsModule::MatchStyleNames());
    fGrade = new GradePicker(MatchItem);
    fGrade->setObjectName(QStringLiteral("fGrade"));
    fGrade->SetEnabled(true);
    // The grade decides the row's icon, so the row is refreshed as soon as another grade is
    // picked.
    connect(fGrade, &GradePicker::GradeChanged, this, [this] {
        MatchList->UpdateListRow();
        BookManager::ScheduleMapperRefresh();
    });
    LabelNote = new QLabel(MatchItem);
    fComment = new QPlainTextEdit(MatchItem);
    fComment->setObjectName(QStringLiteral("fComment"));
    fComment->setTabChangesFocus(true);
    LabelNote->setBuddy(fComment);
    connect(fComment, &QPlainTextEdit::textChanged, this, [this] {
        if (Ready()) MatchList->UpdateListRow();
    });
    fFeedbackButton = new QPushButton(MatchItem);
    fFeedbackButton->setObjectName(QStringLiteral("fFeedbackButton"));
    connect(fFeedbackButton, &QPushButton::clicked, this, [this] {
        // Items count from 1, like gCurrentPage.Answers, so the item number also serves as the
        // answer number for the feedback slot. With 0 or less nothing is selected and the button
        // does nothing.
        const int answer = MatchList->CurrentItem();
        if (answer > 0)
            PropertyManager::FocusProperty(PropertyTab::Response, FeedbackSlots::NumberId(answer));
    });
    for (QPlainTextEdit* box : {fAnswerTests, fComment})
        HTMLEditModule::WatchTextBox(box);
    // The fields stay hidden until ItemLoad is given an item to show.
    MatchItem->hide();
    LanguageModule::TranslateForm(this);
}

void w_TextEntryMatches::TranslateSelf() {
    using LanguageModule::SetCaption;
    using LanguageOA::Text;
    SetCaption(LabelPrompt, Text(TextKey::TextEntryLabelPrompt));
    SetCaption(MatchItem, Text(TextKey::TextEntryLabelMatch));
    SetCaption(LabelNote, Text(TextKey::TextEntryLabelNote));
    SetCaption(fFeedbackButton, Text(TextKey::TextEntryFeedbackButton));
    LanguageModule::SetToolTipText(fAnswerTests, Text(TextKey::TextEntryAnswerTestsTip));
    LanguageModule::SetToolTipText(fComment, Text(TextKey::TextEntryCommentTip));
    // One entry per match style, in the order of the styles.
    for (int style = 0; style < fComparison->count() && style < gMatchStyleTexts.size(); ++style)
        fComparison->setItemText(style, gMatchStyleTexts.at(style));
}

// The positions in this list are a format shared with AnswerOf: style, phrasings, note, then the
// feedback as a nested list of four. A field added or moved here needs the same change there, or
// values land in the wrong members.
QVariant w_TextEntryMatches::ItemOf(const AnswerRecord& answer) {
    const QVariantList feedback{answer.Feedback.Text, answer.Feedback.Script, answer.Feedback.Grade,
                                answer.Feedback.NextPage};
    return QVariantList{answer.MatchStyle, answer.Matches, answer.Comment, feedback};
}

AnswerRecord w_TextEntryMatches::AnswerOf(const QVariant& item) {
    // QList::value returns a null QVariant for a missing position, so a short or null item yields
    // style 0 and empty texts instead of failing.
    const QVariantList parts = item.toList();
    const QVariantList feedback = parts.value(3).toList();
    AnswerRecord answer;
    answer.MatchStyle = parts.value(0).toInt();
    answer.Matches = parts.value(1).toString();
    answer.Comment = parts.value(2).toString();
    answer.Feedback.Text = feedback.value(0).toString();
    answer.Feedback.Script = feedback.value(1).toString();
    answer.Feedback.Grade = feedback.value(2).toString();
    answer.Feedback.NextPage = feedback.value(3).toString();
    return answer;
}

QString w_TextEntryMatches::PhrasingsOf(const QString& lines) {
    QStringList phrasings;
    // For example, the lines " cat ", "" and "dog" come out as "cat" CR LF "dog". Trimming also
    // removes a CR left in front of the LF.
    for (const QString& line : lines.split(QLatin1Char('\n'))) {
        const QString phrasing = line.trimmed();
        if (!phrasing.isEmpty()) phrasings << phrasing;
    }
    return phrasings.join(QLatin1String("\r\n"));
}

void w_TextEntryMatches::Fill() {
    MatchItem->hide();
    AnswerRecord sample;
    sample.MatchStyle = int(MatchStyle::MatchContainsAny);
    sample.Comment = LanguageOA::Text(TextKey::TextEntryMatchSample);
    sample.Feedback.Grade = Grades::Maybe;
    MatchList->Init(ItemOf(sample), PageRecord::MaxAnswers, pageIcon(kIconOther));
    // Answers is read from index 1, and the limit keeps a stored count above MaxAnswers from
    // reading past the answers the tab handles.
    for (int i = 1; i <= qMin(gCurrentPage.AnswerCount, PageRecord::MaxAnswers); ++i)
        MatchList->Add(ItemOf(gCurrentPage.Answers[i]));
    // The answer whose feedback the Response tab shows is the one selected here.
    if (PropertyTabForm* response = gPageResponseCurrent) {
        // A std::exception from either call is dropped: the list is already filled by now, and
        // only the selection is lost.
        try {
            MatchList->SetCurrentItem(response->GetPropertyFocus());
        } catch (const std::exception&) {
        }
    }
}

void w_TextEntryMatches::Store() {
    // This has to come first, as everything below reads the list and not the edit fields.
    MatchList->FINISH();
    const int count = MatchList->Count();
    PropertyManager::SetProperty(gCurrentPage.AnswerCount, count);
    // Answers beyond the count keep their old contents; AnswerCount alone tells how many are in
    // use.
    for (int i = 1; i <= count; ++i)
        gCurrentPage.Answers[i] = AnswerOf(MatchList->GetItem(i));
    // The answers are assigned directly rather than through SetProperty, so the page is flagged as
    // changed here, whether or not a value differs.
    gPageChanged = true;
}

void w_TextEntryMatches::MakeListRow(const QVariant& item, QIcon& icon, QString& text) {
    const AnswerRecord answer = AnswerOf(item);
    const QString& grade = answer.Feedback.Grade;
    const int picture = grade == Grades::Right   ? kIconRight
                        : grade == Grades::Wrong ? kIconWrong
                        : grade == Grades::Maybe ? kIconMaybe
                                                 : kIconOther;
    icon = pageIcon(picture);
    text = BookManager::AnswerSummary(answer);
}

void w_TextEntryMatches::ItemLoad(const QVariant& item) {
    // A null item means there is nothing to edit, so the group disappears rather than showing the
    // previous answer.
    if (item.isNull()) {
        MatchItem->hide();
        return;
    }
    const AnswerRecord answer = AnswerOf(item);
    MatchItem->show();
    // QString::replace works in place, hence the copy of the const record's text. Phrasings are
    // kept with CR LF, while the note below is kept with breaks and needs one conversion more.
    QString phrasings = answer.Matches;
    fAnswerTests->setPlainText(phrasings.replace(QLatin1String("\r\n"), QLatin1String("\n")));
    fComparison->setCurrentIndex(answer.MatchStyle);
    fGrade->SetGrade(answer.Feedback.Grade);
    QString note = Strings::BreaksToNewlines(answer.Comment);
    fComment->setPlainText(note.replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

void w_TextEntryMatches::ItemSave(QVariant& item) {
    // Starting from the item's own record preserves the feedback's text, script and next page,
    // which have no fields in this group.
    AnswerRecord answer = AnswerOf(item);
    answer.Matches = PhrasingsOf(fAnswerTests->toPlainText());
    answer.Feedback.Grade = fGrade->Grade();
    // currentIndex is -1 when no style is selected; that is stored as style 0.
    answer.MatchStyle = qMax(0, fComparison->currentIndex());
    // This reverses the steps of ItemLoad: the box's LF becomes CR LF, and then the line ends
    // become breaks.
    QString note = fComment->toPlainText();
    answer.Comment =
        Strings::NewlinesToBreaks(note.replace(QLatin1Char('\n'), QLatin1String("\r\n")));
    item = ItemOf(answer);
}

void w_TextEntryMatches::ItemFocus() {
    fAnswerTests->setFocus();
}

void w_TextEntryMatches::LayoutRows() {
    const int top = 44;
    // At width 800 the list is 400 wide, the group starts at 420 and is 370 wide, which leaves 350
    // for its fields. On a narrow tab the minimum widths win, and the group may extend past the
    // right edge.
    const int listWidth = qMax(300, width() / 2);
    MatchList->setGeometry(kMargin, top, listWidth, qMax(120, height() - top - kMargin));
    const int left = kMargin + listWidth + kMargin;
    const int frameWidth = qMax(220, width() - left - kMargin);
    MatchItem->setGeometry(left, top, frameWidth, qMax(200, height() - top - kMargin));
    const int inner = frameWidth - 20;
    fComparison->setGeometry(10, 22, inner - GradePicker::Side - 8, 24);
    // The picker ends flush with the fields below it, 8 pixels to the right of the comparison box.
    fGrade->move(inner + 10 - GradePicker::Side, 22);
    fAnswerTests->setGeometry(10, 52, inner, 110);
    LabelNote->setGeometry(10, 168, inner, 22);
    fComment->setGeometry(10, 192, inner, 70);
    fFeedbackButton->setGeometry(10, 270, 120, 26);
}
