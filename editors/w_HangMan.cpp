// The "HANGMAN" choices editor.
#include "editors/w_HangMan.h"

#include "book/MediaPaths.h"
#include "editors/PropertyManager.h"
#include "richtext/HTMLEditModule.h"
#include "richtext/PositionPicker.h"
#include "shell/A_UtilsDialogs.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
// Edits the topic, the phrases and the hang states of the current page. Fill copies
// gCurrentPage.Hangman into the boxes and m_pictures, and Store builds a new record from them, so
// the page stays as it was in between. One comment box and one picture box serve whichever state
// fHangState points to: positionChanged puts the comment back into the state being left before it
// shows the next. States count from 1 and lie in m_pictures at [k - 1]; position 0 stands for
// none.
constexpr int kMargin = 10;
} // namespace

w_HangMan::w_HangMan(QWidget* parent) : ChoicesEditor(QStringLiteral("w_HangMan"), parent) {
    LabelPrompt->hide();
    LabelPhrases = new QLabel(this);
    fPhrases = new QPlainTextEdit(this);
    fPhrases->setObjectName(QStringLiteral("fPhrases"));
    fPhrases->setTabChangesFocus(true);
    LabelPhrases->setBuddy(fPhrases);
    LabelTopic = new QLabel(this);
    fTopic = new QLineEdit(this);
    fTopic->setObjectName(QStringLiteral("fTopic"));
    LabelTopic->setBuddy(fTopic);
    fHangState = new PositionPicker(this);
    fHangState->setObjectName(QStringLiteral("fHangState"));
    // The signal hands over the position just left, which positionChanged needs to save the
    // comment; the new position is read from fHangState.
    connect(fHangState, &PositionPicker::PositionChanged, this,
            [this](int last) { positionChanged(last); });
    fPrompt = new QLabel(this);
    fPrompt->setObjectName(QStringLiteral("fPrompt"));
    fPrompt->setWordWrap(true);
    fComment = new QLineEdit(this);
    fComment->setObjectName(QStringLiteral("fComment"));
    fPrompt->setBuddy(fComment);
    fImage = new QLabel(this);
    fImage->setObjectName(QStringLiteral("fImage"));
    fImage->setAlignment(Qt::AlignCenter);
    fImage->setFrameShape(QFrame::Box);
    cmdBrowse = new QPushButton(this);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    connect(cmdBrowse, &QPushButton::clicked, this, &w_HangMan::cmdBrowse_Click);
    cmdAdd = new QPushButton(this);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    connect(cmdAdd, &QPushButton::clicked, this, &w_HangMan::cmdAdd_Click);
    for (QWidget* box : {static_cast<QWidget*>(fPhrases), static_cast<QWidget*>(fTopic),
                         static_cast<QWidget*>(fComment)})
        HTMLEditModule::WatchTextBox(box);
    // Comes last because TranslateSelf uses the labels, the buttons and the position picker made
    // above.
    LanguageModule::TranslateForm(this);
}

void w_HangMan::TranslateSelf() {
    using LanguageModule::SetCaption;
    using LanguageOA::Text;
    SetCaption(LabelPhrases, Text(TextKey::HangManLabelPhrases));
    SetCaption(LabelTopic, Text(TextKey::HangManLabelTopic));
    // Both buttons open the file dialog: their captions end in "...".
    auto withDots = [](const QString& text) {
        // A caption that already ends in dots is kept, so "Add" becomes "Add..." but "Browse..."
        // gets no second set.
        return text.endsWith(QLatin1String("...")) ? text : text + QLatin1String("...");
    };
    SetCaption(cmdBrowse, withDots(Text(TextKey::ButtonBrowse)));
    SetCaption(cmdAdd, withDots(Text(TextKey::ButtonAdd)));
    // The prompt depends on the shown state as well as on the language, so it is chosen anew here.
    showPrompt();
}

void w_HangMan::showPrompt() {
    const int k = fHangState->Position();
    // Positions 1 and 2 have a prompt of their own; any other position, 0 included, gets the one
    // for mistakes.
    const TextKey prompt = k == 1   ? TextKey::HangSuccess
                           : k == 2 ? TextKey::HangStart
                                    : TextKey::HangMistakes;
    fPrompt->setText(LanguageOA::Text(prompt));
}

QVector<HangmanPhraseRecord> w_HangMan::PhrasesFromLines(const QString& lines,
                                                         const QVector<HangmanPhraseRecord>& old) {
    // A working copy from which each match is taken out, so two equal lines get the notes of two
    // equal old phrases in their order, instead of both getting the first one's.
    QVector<HangmanPhraseRecord> unused = old;
    QVector<HangmanPhraseRecord> phrases;
    for (QString line : lines.split(QLatin1Char('\n'))) {
        // The replacement makes a single pass: two blanks become one, but four become two.
        line = line.trimmed().replace(QLatin1String("  "), QLatin1String(" "));
        if (line.isEmpty()) continue;
        HangmanPhraseRecord phrase{line, QString()};
        // The comparison is exact, case included, so a line that was edited finds no old phrase
        // and starts with empty notes.
        for (int k = 0; k < unused.size(); ++k)
            if (unused[k].Item == line) {
                phrase.Notes = unused.takeAt(k).Notes;
                break;
            }
        phrases << phrase;
    }
    return phrases;
}

void w_HangMan::Fill() {
    QStringList items;
    for (const HangmanPhraseRecord& phrase : gCurrentPage.Hangman.Phrases)
        items << phrase.Item;
    fPhrases->setPlainText(items.join(QLatin1Char('\n')));
    fTopic->setText(gCurrentPage.Hangman.Topic);
    // Must be replaced before the position is reset, since positionChanged below reads the new
    // page's states from it.
    m_pictures = gCurrentPage.Hangman.Pictures;
    fComment->clear();
    // Emptied here because positionChanged leaves the picture box alone when there is no state to
    // show.
    fImage->clear();
    // Nothing is shown yet: no comment is kept from a previous state.
    fHangState->blockSignals(true);
    fHangState->SetPosTotal(1, int(m_pictures.size()));
    fHangState->blockSignals(false);
    // Done by hand as the signal was blocked; 0 is no state, so the emptied comment box does not
    // overwrite a caption.
    positionChanged(0);
}

void w_HangMan::positionChanged(int lastPosition) {
    // Saving comes before the new text is set, because both states share the one box. A position
    // outside 1 to the count saves nothing.
    if (lastPosition >= 1 && lastPosition <= m_pictures.size())
        m_pictures[lastPosition - 1].Caption = fComment->text();
    showPrompt();
    const int k = fHangState->Position();
    const bool shown = k >= 1 && k <= m_pictures.size();
    fComment->setText(shown ? m_pictures[k - 1].Caption : QString());
    // Without a state there is nowhere to keep a comment, so none can be typed.
    fComment->setEnabled(shown);
    if (shown) showPicture(k);
}

void w_HangMan::showPicture(int k) {
    try {
        const QImage picture = PictureCache::LoadBookPicture(m_pictures[k - 1].File);
        fImage->setPixmap(QPixmap::fromImage(picture));
    } catch (const std::exception&) {
        // A picture that cannot be read leaves the box as it was.
    }
}

bool w_HangMan::choosePicture(int k) {
    // A book that has no path yet gives the dialog an empty start folder.
    const QString folder = gBook.Path.isEmpty() ? QString() : QFileInfo(gBook.Path).absolutePath();
    const QString chosen = A_Utils::ShowOpenDialog(LanguageOA::Text(TextKey::HangFile), folder,
                                                   QStringLiteral("*.gif;*.jpg;*.png"),
                                                   QStringLiteral("*.gif;*.jpg;*.png"));
    // Leaves the state untouched; cmdAdd_Click relies on this false to drop the state it has just
    // added.
    if (chosen.isEmpty()) return false;
    // Kept relative to the book, so that the book can move with its pictures.
    m_pictures[k - 1].File = BookManager::RelativeToBookFolder(gBook, chosen);
    showPicture(k);
    return true;
}

void w_HangMan::cmdBrowse_Click() {
    // A page without hang states gets its first one.
    if (m_pictures.isEmpty()) return cmdAdd_Click();
    choosePicture(fHangState->Position());
}

void w_HangMan::cmdAdd_Click() {
    // The empty state goes in before the dialog opens, because choosePicture writes into an
    // existing entry. With 2 states, added is 3 and the picker goes to 3 of 3; after a cancel it
    // goes back to 2 of 2.
    m_pictures.append(HangmanPictureRecord{});
    const int added = int(m_pictures.size());
    fHangState->SetPosTotal(added, added);
    if (choosePicture(added)) return;
    // Cancelled: the new state goes again.
    m_pictures.removeLast();
    // Blocked so that the removed state is not reported as the one being left. The call with 0
    // then shows the last remaining state, or an empty, disabled comment box if there is none.
    fHangState->blockSignals(true);
    fHangState->SetPosTotal(added - 1, added - 1);
    fHangState->blockSignals(false);
    positionChanged(0);
}

void w_HangMan::Store() {
    using PropertyManager::SetProperty;
    // Starts from the page's own record, so whatever is not set below keeps its value.
    HangmanRecord game = gCurrentPage.Hangman;
    game.Topic = fTopic->text().trimmed();
    // The box holds only the items, so the notes are taken from the page's phrases.
    game.Phrases = PhrasesFromLines(fPhrases->toPlainText(), gCurrentPage.Hangman.Phrases);
    game.Pictures = m_pictures;
    const int k = fHangState->Position();
    // The shown state's comment reaches m_pictures only when that state is left, so it is read
    // from its box here.
    if (k >= 1 && k <= game.Pictures.size()) game.Pictures[k - 1].Caption = fComment->text();
    if (game != gCurrentPage.Hangman) PropertyManager::AssignChanged(gCurrentPage.Hangman, game);
}

void w_HangMan::LayoutRows() {
    // Two halves: at a width of 600 the left boxes end at 290 and the right ones run from 310 to
    // 590. The qMax limits keep the boxes usable in a small window, even if they then overlap or
    // run past the edge.
    const int half = width() / 2;
    LabelTopic->setGeometry(kMargin, 8, 80, 24);
    fTopic->setGeometry(kMargin + 84, 8, qMax(80, half - kMargin - 84 - kMargin), 24);
    LabelPhrases->setGeometry(kMargin, 40, half - 2 * kMargin, 22);
    fPhrases->setGeometry(kMargin, 64, half - 2 * kMargin, qMax(60, height() - 64 - kMargin));
    const int right = half + kMargin;
    const int rightWidth = qMax(160, width() - right - kMargin);
    fHangState->setGeometry(right, 8, qMin(rightWidth, 260), 28);
    cmdBrowse->setGeometry(right, 42, 110, 26);
    cmdAdd->setGeometry(right + 118, 42, 110, 26);
    fPrompt->setGeometry(right, 76, rightWidth, 36);
    fComment->setGeometry(right, 114, rightWidth, 24);
    fImage->setGeometry(right, 146, rightWidth, qMax(60, height() - 146 - kMargin));
}
