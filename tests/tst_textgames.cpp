// The Choices tab of "Text Entry" and "GAME" pages as the property tabs show them: the
// text-select check and what it keeps, the essay texts, the hangman's phrases and hang
// states, and the flash-card list.
#include "book/BookManagerPage.h"
#include "book/TypeDefsModule.h"
#include "editors/ChoicesTabEditors.h"
#include "editors/GradePicker.h"
#include "editors/PropertyListerUC.h"
#include "editors/PropertyManager.h"
#include "editors/PropertyTabForm.h"
#include "editors/w_FlashCard.h"
#include "editors/w_HangMan.h"
#include "editors/w_TextEntryEssay.h"
#include "editors/w_TextEntryMatches.h"
#include "editors/w_TextEntrySelect.h"
#include "foundation/PrefsModule.h"
#include "foundation/WinAPI.h"
#include "richtext/PositionPicker.h"
#include "richtext/PrettyText.h"
#include "shell/A_GlobalVars.h"
#include "shell/A_Utils.h"
#include "shell/A_UtilsDialogs.h"
#include "tests/ChoicesTabPages.h"
#include "tests/EditingShell.h"
#include "tests/TestFiles.h"
#include "tests/TestPages.h"
#include "tests/TestProgramFolder.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

using ChoicesTabPages::fixture;
using ChoicesTabPages::leaveTab;
using ChoicesTabPages::showChoices;

// The two texts go into the markup as given, so a caller must pass them already escaped, as the
// "Salt &amp; pepper" row does. Both are filled in by one arg call, so a "%2" inside the passage
// would not be replaced in turn. The slack counts 1 and 2 differ on purpose:
// slackCountsAreWholeNumbers checks for them by value.
QString selectPage(const QString& passage, const QString& correct) {
    return QStringLiteral("<PAGE ID=\"Q\" TYPE=\"Text Entry\" STYLE=\"Text Select\" "
                          "NEXTPAGEDISABLED=\"False\"><QUESTION>Find</QUESTION> "
                          "<INITIALTEXT>%1</INITIALTEXT> <CORRECTTEXT>%2</CORRECTTEXT> "
                          "<SLACKWORDSBEFORE>1</SLACKWORDSBEFORE> "
                          "<SLACKWORDSAFTER>2</SLACKWORDSAFTER> <RIGHT></RIGHT> <WRONG></WRONG> "
                          "</PAGE>")
        .arg(passage, correct);
}

// Takes question and answer in turn: {"q1", "a1", "q2", "a2"} gives two cards. The loop needs a
// full pair, so an odd string at the end is dropped, and an empty list gives a FLASHCARD element
// without cards.
QString cardsPage(const QStringList& questionsAndAnswers) {
    QString body;
    for (int i = 0; i + 1 < questionsAndAnswers.size(); i += 2)
        body += QStringLiteral("<QUESTION>%1</QUESTION> <ANSWER>%2</ANSWER> ")
                    .arg(questionsAndAnswers[i], questionsAndAnswers[i + 1]);
    return QStringLiteral("<PAGE ID=\"Q\" TYPE=\"GAME\" STYLE=\"FLASHCARD\" "
                          "NEXTPAGEDISABLED=\"False\"><FLASHCARD>%1</FLASHCARD> </PAGE>")
        .arg(body);
}

// Sends key events to the end of what is there, so the text is changed as an author would change
// it. setPlainText would replace the whole document, and its formatting with it.
void typeAtEnd(QTextEdit* field, const QString& text) {
    field->moveCursor(QTextCursor::End);
    QTest::keyClicks(field, text);
}

} // namespace

// Qt Test calls initTestCase once, and init and cleanup around each test and each data row. Tests
// therefore share the program folder and the language set up there, but start with a freshly
// started shell. Most follow one path: show a stored page on the Choices tab, change the controls,
// leave the tab, then check the record that leaveTab returns.
class TestTextGames : public QObject {
    Q_OBJECT

    QTemporaryDir m_program;
    // Holds the pictures made by picture(). addingAStateWorksWithoutPictures also places its book
    // here, so a chosen picture lies in the book's own folder.
    QTemporaryDir m_bookFolder;
    EditingShell m_shell;

    // Writes a small red image into the book folder, in the format that the name's extension
    // selects. Returns an empty string when saving fails, so callers check the result before they
    // use it as a path.
    QString picture(const QString& name) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString path = m_bookFolder.filePath(name);
        return image.save(path) ? path : QString();
    }

private slots:
    void initTestCase() {
        QVERIFY(UseProgramFolder(m_program));
        PrefsModule::SetKeyringEnabled(false);
        LanguageModule::InitLanguageModule();
    }

    // Runs before each data row as well, so a row can't see the book or the tabs of the row before
    // it.
    void init() {
        m_shell.start();
        ChoicesTabEditors::RegisterEditors();
        QVERIFY(m_shell.showMainWindow());
    }

    // Qt Test calls this after a failed check too, so the shell is stopped even when a test
    // returned early.
    void cleanup() { m_shell.stop(); }

    // ---- a page looked at stays as stored ----

    void aPageLookedAtStaysAsStored_data() {
        // Each row pairs a fixture with the object name of the editor that must open for it.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("editor");
        QTest::newRow("short answer") << "textentry-short-answer.txt"
                                      << "w_TextEntryMatches";
        QTest::newRow("select") << "textentry-select.txt"
                                << "w_TextEntrySelect";
        QTest::newRow("essay") << "textentry-essay.txt"
                               << "w_TextEntryEssay";
        QTest::newRow("hangman") << "game-hangman.txt"
                                 << "w_HangMan";
        QTest::newRow("flash cards") << "game-flashcard.txt"
                                     << "w_FlashCard";
    }

    void aPageLookedAtStaysAsStored() {
        QFETCH(QString, file);
        QFETCH(QString, editor);
        const QString stored = fixture(file);
        WinAPI::ScriptedBoxes boxes;
        // Asks for the base class because the editor differs from row to row. The object name then
        // tells which one was opened.
        auto* form = showChoices<PropertyTabForm>(stored);
        QVERIFY(form);
        QCOMPARE(form->objectName(), editor);
        leaveTab();
        // The second visit matters: a page that was rewritten on the first leaving, or that
        // changes a little with each showing, would differ from the stored text by now.
        PropertyManager::ShowTab(PropertyTab::Choices);
        leaveTab();
        // Compares the page's whole text and not its parsed fields, so a tag merely written in
        // another order or spelling would count as a change.
        QCOMPARE(gBook.Page(2).Text, stored);
        QVERIFY(!gBook.Page(2).Modified);
        QVERIFY(!gBook.Dirty);
        QVERIFY(boxes.shown().isEmpty());
    }

    // ---- short answers ----

    void phrasingsAreTrimmedWithoutBlankLines() {
        auto* form = showChoices<w_TextEntryMatches>(fixture("textentry-short-answer.txt"));
        QVERIFY(form);
        PropertyListerUC* list = form->MatchList;
        QCOMPARE(list->Count(), 2);
        // No answer is chosen at first, so the controls for a single answer stay hidden until
        // SetCurrentItem picks one.
        QVERIFY(!form->MatchItem->isVisible());
        list->SetCurrentItem(1);
        QVERIFY(form->MatchItem->isVisible());
        QCOMPARE(form->fComparison->currentIndex(), int(MatchStyle::MatchExact));
        QCOMPARE(form->fGrade->Grade(), QStringLiteral("RIGHT"));
        // Of these lines two have content. Their outer blanks go and the empty or blank lines are
        // dropped, which leaves "Paris" and "the capital": joined by a comma in the list row, by
        // CR LF in the stored record.
        form->fAnswerTests->setPlainText(QStringLiteral("  Paris \n\n   \n  the capital  \n"));
        // The row follows the typing.
        QCOMPARE(list->lstItems->item(0)->text(), QStringLiteral("exact; Paris, the capital"));
        form->fComment->setPlainText(QStringLiteral("line one\nline two"));
        const PageRecord page = leaveTab();
        // Answers are counted from 1 in the record, while the rows of lstItems count from 0, so
        // the row checked as item(0) above is Answers[1] here.
        QCOMPARE(page.Answers[1].Matches, QStringLiteral("Paris\r\nthe capital"));
        QCOMPARE(page.Answers[1].Comment, QStringLiteral("line one<BR />line two"));
        // The response text and the next page belong to the same answer but were not touched, so
        // writing back the phrasings must leave them as they were.
        QCOMPARE(page.Answers[1].Feedback.Text, QStringLiteral("Yes!"));
        QCOMPARE(page.Answers[1].Feedback.NextPage, QStringLiteral("Next"));
        QCOMPARE(page.Answers[2].Matches, QStringLiteral("Par"));
    }

    void newAnswersStartAsSamplesUpToEighteen() {
        auto* form = showChoices<w_TextEntryMatches>(fixture("textentry-short-answer.txt"));
        QVERIFY(form);
        PropertyListerUC* list = form->MatchList;
        QTest::mouseClick(list->cmdNew, Qt::LeftButton);
        QCOMPARE(list->Count(), 3);
        QCOMPARE(form->fGrade->Grade(), QStringLiteral("MAYBE"));
        QCOMPARE(form->fComparison->currentIndex(), int(MatchStyle::MatchContainsAny));
        QCOMPARE(form->fComment->toPlainText(), LanguageOA::Text(TextKey::TextEntryMatchSample));
        // The fixture has two answers and New made a third. Duplicate fills the rest, so both ways
        // of adding are used before the limit is reached.
        while (list->Count() < PageRecord::MaxAnswers)
            QTest::mouseClick(list->cmdDuplicate, Qt::LeftButton);
        QVERIFY(!list->cmdNew->isEnabled());
        QVERIFY(!list->cmdDuplicate->isEnabled());
        QCOMPARE(leaveTab().AnswerCount, PageRecord::MaxAnswers);
    }

    void deletingAnAnswerRebuildsTheResponseTab() {
        auto* form = showChoices<w_TextEntryMatches>(fixture("textentry-short-answer.txt"));
        QVERIFY(form);
        // Visiting the Response tab first makes gPageResponseCurrent true. Without that visit the
        // check after the deletion would prove nothing.
        PropertyManager::ShowTab(PropertyTab::Response);
        PropertyManager::ShowTab(PropertyTab::Choices);
        QVERIFY(gPageResponseCurrent);
        form->MatchList->SetCurrentItem(1);
        QTest::mouseClick(form->MatchList->cmdDelete, Qt::LeftButton);
        const PageRecord page = leaveTab();
        QVERIFY(!gPageResponseCurrent);
        QCOMPARE(page.AnswerCount, 1);
        // The second answer has moved down into the first slot. This shift is why a Response tab
        // built for the old numbering can't be kept.
        QCOMPARE(page.Answers[1].Matches, QStringLiteral("Par"));
    }

    void theFeedbackButtonOpensTheAnswersSlot() {
        auto* form = showChoices<w_TextEntryMatches>(fixture("textentry-short-answer.txt"));
        QVERIFY(form);
        form->MatchList->SetCurrentItem(2);
        QTest::mouseClick(form->fFeedbackButton, Qt::LeftButton);
        QCOMPARE(gCurrentTab, int(PropertyTab::Response));
    }

    // ---- text select ----

    void slackCountsAreWholeNumbers_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored"); // -1: refused
        QTest::newRow("blanks around") << " 3 " << 3;
        QTest::newRow("zero") << "0" << 0;
        // 32767 is the largest signed 16-bit number, and it is still taken. The 70000 row lies
        // beyond that range and must be refused, not cut down to fit.
        QTest::newRow("largest") << "32767" << 32767;
        QTest::newRow("letter") << "2a" << -1;
        QTest::newRow("fraction") << "3.5" << -1;
        QTest::newRow("negative") << "-2" << -1;
        QTest::newRow("too large") << "70000" << -1;
        // An empty field is refused and not read as zero, although a typed "0" is accepted.
        QTest::newRow("empty") << "" << -1;
    }

    // A refused count keeps the stored counts and correct text, but the passage the author
    // wrote is kept.
    void slackCountsAreWholeNumbers() {
        QFETCH(QString, typed);
        QFETCH(int, stored);
        WinAPI::ScriptedBoxes boxes;
        auto* form = showChoices<w_TextEntrySelect>(selectPage("<P>The cat sat.</P>", "cat"));
        QVERIFY(form);
        QCOMPARE(form->slackBefore->text(), QStringLiteral("1"));
        // Three things change before the tab is left: passage, correct text and one count. That
        // shows which of them are kept when the count is refused.
        typeAtEnd(form->fSelectFrom, QStringLiteral(" Yes"));
        // "cat sat" occurs in the passage, so the count is the one possible reason for a refusal
        // here.
        form->fSelectCorrect->setPlainText(QStringLiteral("cat sat"));
        form->slackAfter->setText(typed);
        const PageRecord page = leaveTab();
        QVERIFY(page.InitialText.contains(QStringLiteral("Yes")));
        if (stored >= 0) {
            QVERIFY(boxes.shown().isEmpty());
            QCOMPARE(page.SlackWordsAfter, stored);
            QCOMPARE(page.CorrectText, QStringLiteral("cat sat"));
            return;
        }
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown().first().kind, WinAPI::BoxKind::Error);
        QCOMPARE(boxes.shown().first().text, LanguageOA::Text(TextKey::InputNumber));
        // The refused entry is left selected, so the author's next typing replaces it.
        QCOMPARE(form->slackAfter->selectedText(), typed);
        // 2 is the count from selectPage and "cat" its correct text. The valid "cat sat" is held
        // back together with the bad count, so the two are stored together or not at all.
        QCOMPARE(page.SlackWordsAfter, 2);
        QCOMPARE(page.CorrectText, QStringLiteral("cat"));
    }

    void theCorrectTextMustBePartOfThePassage_data() {
        QTest::addColumn<QString>("passage");
        QTest::addColumn<QString>("correct");
        QTest::addColumn<bool>("accepted");
        // The passage has "The cat", so "The Cat" is refused: the search heeds letter case. The
        // other rows are accepted because the search runs on the text as read: tags inside a word
        // vanish, an entity counts as its character, and a BR counts as a line break.
        QTest::newRow("letter case differs") << "<P>The cat sat.</P>"
                                             << "The Cat" << false;
        QTest::newRow("formatting inside a word") << "<P>The qu<B>ick</B> fox</P>"
                                                  << "quick fox" << true;
        QTest::newRow("entity") << "<P>Salt &amp; pepper</P>"
                                << "Salt & pepper" << true;
        QTest::newRow("two lines of one paragraph") << "<P>one<BR>two</P>"
                                                    << "one\ntwo" << true;
    }

    void theCorrectTextMustBePartOfThePassage() {
        QFETCH(QString, passage);
        QFETCH(QString, correct);
        QFETCH(bool, accepted);
        WinAPI::ScriptedBoxes boxes;
        // "x" serves as a recognisable old value: finding it in the record afterwards shows that
        // the refused text was not written.
        auto* form = showChoices<w_TextEntrySelect>(selectPage(passage, "x"));
        QVERIFY(form);
        form->fSelectCorrect->setPlainText(correct);
        PageRecord page = leaveTab();
        QCOMPARE(boxes.shown().isEmpty(), accepted);
        if (accepted) {
            // A line break typed in the field is stored as a BR tag, so "one\ntwo" becomes "one<BR
            // />two".
            QCOMPARE(page.CorrectText, QString(correct).replace("\n", "<BR />"));
            return;
        }
        QCOMPARE(boxes.shown().first().text,
                 LanguageOA::Text(TextKey::InputCorrectTextMustBePresent));
        QCOMPARE(form->fSelectCorrect->textCursor().selectedText(), correct);
        QCOMPARE(page.CorrectText, QStringLiteral("x"));
        // Each flush complains again while the text stays refused.
        PropertyManager::ShowTab(PropertyTab::Choices);
        // The field was not corrected, so leaving the tab again runs the same check and brings the
        // number of boxes to two.
        leaveTab();
        QCOMPARE(boxes.shown().size(), 2);
    }

    // While the complaint is shown other events run; a second flush then (another tab
    // chosen) neither writes back nor complains again.
    void aComplaintIsShownOncePerFlush() {
        auto* form = showChoices<w_TextEntrySelect>(selectPage("<P>The cat sat.</P>", "cat"));
        QVERIFY(form);
        form->slackBefore->setText(QStringLiteral("2a"));
        int nested = 0;
        // This function runs while the box is up and chooses another tab from there, which starts
        // a second flush inside the first. Only the first box does so; otherwise a complaint from
        // the inner flush would start yet another one without end.
        WinAPI::ScriptedBoxes boxes([&nested](const WinAPI::BoxRequest&) {
            if (nested++ == 0) PropertyManager::ShowTab(PropertyTab::Review);
            return WinAPI::BoxAnswer::Ok;
        });
        PropertyManager::ShowTab(PropertyTab::Info);
        // An inner flush that complained as well would call the function again and make both
        // counts 2.
        QCOMPARE(nested, 1);
        QCOMPARE(boxes.shown().size(), 1);
    }

    void theEssayTextsGoBothWays() {
        auto* form = showChoices<w_TextEntryEssay>(fixture("textentry-essay.txt"));
        QVERIFY(form);
        QVERIFY(form->fInitial->PlainText().contains(QStringLiteral("Start here")));
        // The search addresses controls by numbers; for this editor the pair 4 and 2 must lead to
        // the correct text's field.
        QCOMPARE(form->GetSearchControl(4, 2), form->fCorrect);
        typeAtEnd(form->fCorrect, QStringLiteral(" answer"));
        const PageRecord page = leaveTab();
        QVERIFY(page.CorrectText.contains(QStringLiteral("Model answer")));
        // The untouched initial text comes back exactly as stored, without added paragraph tags,
        // although the other field was edited.
        QCOMPARE(page.InitialText, QStringLiteral("Start here"));
    }

    // ---- hangman ----

    void phrasesAreTrimmedAndKeepTheirNotes() {
        auto* form = showChoices<w_HangMan>(fixture("game-hangman.txt"));
        QVERIFY(form);
        QCOMPARE(form->fPhrases->toPlainText(), QStringLiteral("ELEPHANT\nCAT"));
        QCOMPARE(form->fTopic->text(), QStringLiteral("Animals"));
        // ELEPHANT moves from the first line to the second and still keeps its note "Big", so
        // notes follow the phrase's text and not its position. DOG takes over the first line but
        // gets an empty note.
        form->fPhrases->setPlainText(QStringLiteral(" DOG \n\nELEPHANT\nBIG    RED  BUS\n"));
        form->fTopic->setText(QStringLiteral(" Things "));
        const PageRecord page = leaveTab();
        QCOMPARE(page.Hangman.Topic, QStringLiteral("Things"));
        QCOMPARE(page.Hangman.Phrases.size(), 3);
        // The extra parentheses are needed because the macro would take the comma between the
        // braces as the start of another argument.
        QCOMPARE(page.Hangman.Phrases[0], (HangmanPhraseRecord{"DOG", ""}));
        QCOMPARE(page.Hangman.Phrases[1], (HangmanPhraseRecord{"ELEPHANT", "Big"}));
        // Runs of blanks shrink but don't all become one: the four after BIG become two, and the
        // two after RED become one.
        QCOMPARE(page.Hangman.Phrases[2].Item, QStringLiteral("BIG  RED BUS"));
    }

    void eachHangStateKeepsItsComment() {
        auto* form = showChoices<w_HangMan>(fixture("game-hangman.txt"));
        QVERIFY(form);
        QCOMPARE(form->fHangState->Total(), 2);
        QCOMPARE(form->fComment->text(), QStringLiteral("Start"));
        QCOMPARE(form->fPrompt->text(), LanguageOA::Text(TextKey::HangSuccess));
        form->fComment->setText(QStringLiteral("Found"));
        // Going to the next state first stores the comment of the one shown. The new state then
        // brings its own prompt and its own, still empty, comment.
        QTest::mouseClick(form->fHangState->NextButton, Qt::LeftButton);
        QCOMPARE(form->fPrompt->text(), LanguageOA::Text(TextKey::HangStart));
        QCOMPARE(form->fComment->text(), QString());
        QCOMPARE(form->Pictures()[0].Caption, QStringLiteral("Found"));
        form->fComment->setText(QStringLiteral("Go"));
        // The last comment was typed without moving on, so leaving the tab has to store the state
        // that is still shown.
        const PageRecord page = leaveTab();
        QCOMPARE(page.Hangman.Pictures[0].Caption, QStringLiteral("Found"));
        QCOMPARE(page.Hangman.Pictures[1].Caption, QStringLiteral("Go"));
    }

    void addingAStateWorksWithoutPictures() {
        const QString chosen = picture(QStringLiteral("gallows.png"));
        QVERIFY(!chosen.isEmpty());
        // The page has a phrase and a topic but no pictures, so the counter starts at 0. The
        // second argument puts the book into the folder that holds the picture.
        auto* form = showChoices<w_HangMan>(
            QStringLiteral(
                "<PAGE ID=\"Q\" TYPE=\"GAME\" STYLE=\"HANGMAN\" NEXTPAGEDISABLED=\"False\">"
                "<HANGMAN><PHRASE ITEM=\"CAT\" NOTES=\"pet\"></PHRASE> <TOPIC>T</TOPIC> "
                "</HANGMAN> </PAGE>"),
            m_bookFolder.filePath(QStringLiteral("book.ovx")));
        QVERIFY(form);
        QCOMPARE(form->fHangState->Total(), 0);
        {
            // The block limits these scripted answers to one click, so each later click on Add
            // starts with a queue of its own.
            A_Utils::ScriptedFileDialogs dialogs;
            dialogs.queue(chosen);
            QTest::mouseClick(form->cmdAdd, Qt::LeftButton);
            QCOMPARE(dialogs.shown().size(), 1);
            QCOMPARE(dialogs.shown().first().title, LanguageOA::Text(TextKey::HangFile));
            const QString filters = dialogs.shown().first().nameFilters.join(' ');
            QVERIFY(filters.contains(QStringLiteral("*.gif")));
            // Both spellings are expected because a file system that tells letter case apart could
            // otherwise hide files named in capitals.
            QVERIFY(filters.contains(QStringLiteral("*.GIF")));
        }
        QCOMPARE(form->fHangState->Total(), 1);
        QCOMPARE(form->fHangState->Position(), 1);
        QVERIFY(!form->fImage->pixmap().isNull());
        {
            // A second state, then Cancel: it goes again.
            A_Utils::ScriptedFileDialogs dialogs;
            // Nothing was queued, and the dialog takes an empty queue as Cancel.
            QTest::mouseClick(form->cmdAdd, Qt::LeftButton);
        }
        QCOMPARE(form->fHangState->Total(), 1);
        {
            A_Utils::ScriptedFileDialogs dialogs;
            dialogs.queue(chosen);
            QTest::mouseClick(form->cmdAdd, Qt::LeftButton);
        }
        QCOMPARE(form->fHangState->Total(), 2);
        form->fComment->setText(QStringLiteral("two"));
        const PageRecord page = leaveTab();
        QCOMPARE(page.Hangman.Pictures.size(), 2);
        // The dialog returned a full path, but the picture lies in the book's folder, so the bare
        // file name is stored.
        QCOMPARE(page.Hangman.Pictures[0].File, QStringLiteral("gallows.png"));
        QCOMPARE(page.Hangman.Pictures[1].Caption, QStringLiteral("two"));
        QCOMPARE(page.Hangman.Phrases[0], (HangmanPhraseRecord{"CAT", "pet"}));
    }

    // ---- flash cards ----

    void cardRowsAndEditing() {
        auto* form = showChoices<w_FlashCard>(
            cardsPage({"The capital of France?", "Paris", "An apple a day", "doctor"}));
        QVERIFY(form);
        QCOMPARE(form->lstCards->count(), 2);
        // The row leaves out the leading "The" or "An" and joins question and answer with a slash.
        // This affects the list alone: the question field checked below still shows the article.
        QCOMPARE(form->lstCards->item(0)->text(), QStringLiteral("capital of France?/Paris"));
        QCOMPARE(form->lstCards->item(1)->text(), QStringLiteral("apple a day/doctor"));
        // Cards are counted from 1 here, and 0 means that none is shown, while list rows and
        // Cards() count from 0.
        QCOMPARE(form->ShownCard(), 1);
        QCOMPARE(form->fQuestion->toPlainText(), QStringLiteral("The capital of France?"));
        // Typing shows in the row at once; picking another row keeps the card.
        form->fAnswer->setPlainText(QStringLiteral("Paris, France"));
        QCOMPARE(form->lstCards->item(0)->text(),
                 QStringLiteral("capital of France?/Paris, France"));
        form->lstCards->setCurrentRow(1);
        QCOMPARE(form->ShownCard(), 2);
        QCOMPARE(form->Cards()[0].Answer, QStringLiteral("Paris, France"));
        QTest::mouseClick(form->cmdAdd, Qt::LeftButton);
        QCOMPARE(form->ShownCard(), 3);
        QCOMPARE(form->fQuestion->toPlainText(), LanguageOA::Text(TextKey::Question));
        QCOMPARE(form->fQuestion->textCursor().selectedText(), LanguageOA::Text(TextKey::Question));
        // The new card's sample question is selected, so the typed text replaces it. The stored
        // question is therefore "New?" with nothing of the sample left.
        QTest::keyClicks(form->fQuestion, QStringLiteral("New?"));
        const PageRecord page = leaveTab();
        // After leaving, no card is shown any more. The typed question must have been stored
        // before that, as the last check confirms.
        QCOMPARE(form->ShownCard(), 0);
        QCOMPARE(page.FlashCards.size(), 3);
        QCOMPARE(page.FlashCards[0].Answer, QStringLiteral("Paris, France"));
        QCOMPARE(page.FlashCards[2].Question, QStringLiteral("New?"));
    }

    void deletingCards() {
        auto* form = showChoices<w_FlashCard>(cardsPage({"q1", "a1", "q2", "a2"}));
        QVERIFY(form);
        form->lstCards->setCurrentRow(1);
        QTest::mouseClick(form->cmdDelete, Qt::LeftButton);
        // The last card went: the new last one is shown.
        QCOMPARE(form->ShownCard(), 1);
        QCOMPARE(form->lstCards->count(), 1);
        QCOMPARE(form->fQuestion->toPlainText(), QStringLiteral("q1"));
        // Removes the last remaining card. With nothing to edit, Delete and the panel around the
        // question are disabled and the field is emptied, so the deleted card's text can't be
        // written back on leaving.
        QTest::mouseClick(form->cmdDelete, Qt::LeftButton);
        QCOMPARE(form->ShownCard(), 0);
        QCOMPARE(form->lstCards->count(), 0);
        QVERIFY(!form->cmdDelete->isEnabled());
        QVERIFY(!form->fQuestion->parentWidget()->isEnabled());
        QCOMPARE(form->fQuestion->toPlainText(), QString());
        QVERIFY(leaveTab().FlashCards.isEmpty());
    }
};

// Provides the main function with an application object for the widgets. The moc file is included
// below it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestTextGames)
#include "tst_textgames.moc"
