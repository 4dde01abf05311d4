// The "Text Select" choices editor.
#include "editors/w_TextEntrySelect.h"

#include "editors/PropertyManager.h"
#include "editors/SearchControlList.h"
#include "foundation/Strings.h"
#include "richtext/HTMLEditModule.h"
#include "richtext/PrettyText.h"
#include "shell/A_UtilsDialogs.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>

namespace {
// Edits a passage, the part of it that is correct and two slack counts. Fill loads the fields and
// remembers what the boxes show in m_filled, which HoldsRefusedInput uses to tell whether they
// were edited. Store applies the same tests as acceptable, but one at a time, so that it can
// complain about the box at fault. A rule changed in one of the two has to be changed in the
// other.
constexpr int kSearchId = 4;
constexpr int kMargin = 10; // 150 twips
constexpr int kMaxSlack = 32767;
} // namespace

w_TextEntrySelect::w_TextEntrySelect(QWidget* parent)
    : ChoicesEditor(QStringLiteral("w_TextEntrySelect"), parent) {
    LabelSelectText = new QLabel(this);
    fSelectFrom = new PrettyText(this);
    fSelectFrom->setObjectName(QStringLiteral("fSelectFrom"));
    fSelectFrom->SetReadOnly(false);
    LabelSelectText->setBuddy(fSelectFrom);
    LabelCorrect = new QLabel(this);
    LabelCorrect->setWordWrap(true);
    fSelectCorrect = new QPlainTextEdit(this);
    fSelectCorrect->setObjectName(QStringLiteral("fSelectCorrect"));
    fSelectCorrect->setTabChangesFocus(true);
    HTMLEditModule::WatchTextBox(fSelectCorrect);
    LabelCorrect->setBuddy(fSelectCorrect);
    FrameSlack = new QGroupBox(this);
    LabelSlackPrompt = new QLabel(FrameSlack);
    LabelSlackPrompt->setWordWrap(true);
    LabelSlackBefore = new QLabel(FrameSlack);
    slackBefore = new QLineEdit(FrameSlack);
    slackBefore->setObjectName(QStringLiteral("slackBefore"));
    LabelSlackBefore->setBuddy(slackBefore);
    LabelSlackAfter = new QLabel(FrameSlack);
    slackAfter = new QLineEdit(FrameSlack);
    slackAfter->setObjectName(QStringLiteral("slackAfter"));
    LabelSlackAfter->setBuddy(slackAfter);
    LanguageModule::TranslateForm(this);
}

void w_TextEntrySelect::TranslateSelf() {
    using LanguageModule::SetCaption;
    using LanguageOA::Text;
    SetCaption(LabelPrompt, Text(TextKey::TextSelectLabelPrompt));
    SetCaption(LabelSelectText, Text(TextKey::TextSelectLabelSelectText));
    SetCaption(LabelCorrect, Text(TextKey::TextSelectLabelCorrect));
    SetCaption(FrameSlack, Text(TextKey::TextSelectLabelSlack));
    SetCaption(LabelSlackPrompt, Text(TextKey::TextSelectLabelSlackPrompt));
    SetCaption(LabelSlackBefore, Text(TextKey::TextSelectLabelSlackBefore));
    SetCaption(LabelSlackAfter, Text(TextKey::TextSelectLabelSlackAfter));
    // The rows are placed again because the new captions may need different room.
    LayoutRows();
}

int w_TextEntrySelect::SlackCount(const QString& text) {
    // Digits only, so a sign, a decimal point or an empty box is refused. The limit of five digits
    // also keeps toInt from overflowing.
    static const QRegularExpression whole(QStringLiteral("^[0-9]{1,5}$"));
    const QString count = text.trimmed();
    if (!whole.match(count).hasMatch()) return -1;
    const int value = count.toInt();
    // " 12 " gives 12 and "007" gives 7, while "40000" fits the pattern but exceeds kMaxSlack and
    // gives -1.
    return value <= kMaxSlack ? value : -1;
}

void w_TextEntrySelect::Fill() {
    fSelectFrom->SetHTML(gCurrentPage.InitialText);
    QString correct = Strings::BreaksToNewlines(gCurrentPage.CorrectText);
    correct.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    fSelectCorrect->setPlainText(correct);
    slackBefore->setText(QString::number(gCurrentPage.SlackWordsBefore));
    slackAfter->setText(QString::number(gCurrentPage.SlackWordsAfter));
    // Read back from the boxes rather than from the page, so that a change a box itself makes to
    // its text does not count as an edit.
    m_filled = {fSelectCorrect->toPlainText(), slackBefore->text(), slackAfter->text()};
}

bool w_TextEntrySelect::acceptable() const {
    // The comparison is case-sensitive and ignores blanks around the correct text. An empty
    // correct text passes, because every string contains the empty one.
    return fSelectFrom->PlainText().contains(fSelectCorrect->toPlainText().trimmed()) &&
           SlackCount(slackBefore->text()) >= 0 && SlackCount(slackAfter->text()) >= 0;
}

// A stored page that would be refused as it stands is not complained about until the
// author edits it.
bool w_TextEntrySelect::HoldsRefusedInput() const {
    // The order must be that of m_filled in Fill, as the lists are compared position by position.
    const QStringList shown{fSelectCorrect->toPlainText(), slackBefore->text(), slackAfter->text()};
    return shown != m_filled && !acceptable();
}

void w_TextEntrySelect::Store() {
    using PropertyManager::SetProperty;
    // The passage is the author's work: it is kept even when the rest is refused.
    SetProperty(gCurrentPage.InitialText, fSelectFrom->HTML());
    const QString correct = fSelectCorrect->toPlainText().trimmed();
    // From here on a refusal returns before anything more is stored, so the page keeps its former
    // correct text and both counts. While Probing() holds, the refusal is silent, with no
    // complaint shown.
    if (!fSelectFrom->PlainText().contains(correct, Qt::CaseSensitive)) {
        if (!Probing())
            A_Utils::ComplainAndSelect(fSelectCorrect,
                                       LanguageOA::Text(TextKey::InputCorrectTextMustBePresent));
        return;
    }
    const int before = SlackCount(slackBefore->text());
    const int after = SlackCount(slackAfter->text());
    // The box for the words before is tested first, so a single complaint appears even if both are
    // wrong. A -1 in before or after never reaches the page, because this loop returns first.
    for (QLineEdit* box : {slackBefore, slackAfter}) {
        if (SlackCount(box->text()) >= 0) continue;
        if (!Probing()) A_Utils::ComplainAndSelect(box, LanguageOA::Text(TextKey::InputNumber));
        return;
    }
    // Fill's conversion in reverse: LF to CR LF, then line ends to breaks.
    QString lines = correct;
    lines.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    SetProperty(gCurrentPage.CorrectText, Strings::NewlinesToBreaks(lines));
    SetProperty(gCurrentPage.SlackWordsBefore, before);
    SetProperty(gCurrentPage.SlackWordsAfter, after);
}

void w_TextEntrySelect::LayoutRows() {
    const int half = width() / 2;
    const int top = 44;
    LabelSelectText->setGeometry(kMargin, top, half - 2 * kMargin, 22);
    fSelectFrom->setGeometry(kMargin, top + 24, half - 2 * kMargin,
                             qMax(60, height() - top - 24 - kMargin));
    const int right = half + kMargin;
    const int rightWidth = qMax(120, width() - right - kMargin);
    constexpr int slackHeight = 120;
    // The frame sits at the bottom but never rises above 144. At height 500 it starts at 370, and
    // the correct text box above it gets 370 - 44 - 24 - 8 = 294, ending 8 pixels short of the
    // frame.
    const int slackTop = qMax(top + 100, height() - kMargin - slackHeight);
    LabelCorrect->setGeometry(right, top, rightWidth, 22);
    fSelectCorrect->setGeometry(right, top + 24, rightWidth, qMax(40, slackTop - top - 24 - 8));
    FrameSlack->setGeometry(right, slackTop, rightWidth, slackHeight);
    LabelSlackPrompt->setGeometry(10, 20, rightWidth - 20, 36);
    PlaceBeside(LabelSlackBefore, slackBefore, 10, 60, 60);
    PlaceBeside(LabelSlackAfter, slackAfter, 10, 88, 60);
}

void w_TextEntrySelect::GetSearchControls() {
    SearchAndSpellModule::AddSearchControl(kSearchId, 1);
    SearchAndSpellModule::AddSearchControl(kSearchId, 2);
}

// Index 1 is the passage and 2 the correct text, as registered above; the slack boxes are not
// searched.
QWidget* w_TextEntrySelect::GetSearchControl(int, int index) {
    if (index == 1) return fSelectFrom;
    if (index == 2) return fSelectCorrect;
    return nullptr;
}
