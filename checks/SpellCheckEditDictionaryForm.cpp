// The dictionary editor of the spelling dialog.
#include "checks/SpellCheckEditDictionaryForm.h"

#include "checks/SpellEngine.h"
#include "checks/WSpellDictionaryModule.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

// Lets the author see the words of the personal dictionary that the given engine has open, and add
// or remove some. The constructor builds the widgets, has their captions translated and copies the
// words from the engine into the list. Adding and removing go to the engine as they are made and
// the list is then brought into step, so cmdOK merely closes the dialog and there is no cancel
// that takes changes back. The engine is held by reference and must outlive the dialog.
SpellCheckEditDictionaryForm::SpellCheckEditDictionaryForm(SpellEngine& engine, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_engine(engine) {
    setObjectName(QStringLiteral("SpellCheckEditDictionaryForm"));
    setModal(true);
    buildUi();
    LanguageModule::TranslateForm(this);
    const QString name = WSpellDictionaryModule::UserDictionaryName;
    // The count is -1 when the engine has no list of that name open; the loop then does not run
    // and the list stays empty.
    const int count = m_engine.UserDictionaryWordCount(name);
    for (int i = 0; i < count; ++i)
        lstWords->addItem(m_engine.UserDictionaryWord(name, i));
    // Later updates come from the signals of the box and the list, so the starting state has to be
    // set here: with no text and no selection both buttons are disabled.
    updateButtons();
}

void SpellCheckEditDictionaryForm::buildUi() {
    txtNewWord = new QLineEdit(this);
    txtNewWord->setObjectName(QStringLiteral("txtNewWord"));
    lstWords = new QListWidget(this);
    lstWords->setObjectName(QStringLiteral("lstWords"));
    // Rows follow the sorted order and not the engine's index, which is why removeWord() hands
    // over the text of a row and not its number.
    lstWords->setSortingEnabled(true);
    lblNewWord = new QLabel(this);
    lblNewWord->setObjectName(QStringLiteral("lblNewWord"));
    lblNewWord->setBuddy(txtNewWord);
    lblWords = new QLabel(this);
    lblWords->setObjectName(QStringLiteral("lblWords"));
    lblWords->setBuddy(lstWords);
    cmdAddWord = new QPushButton(this);
    cmdAddWord->setObjectName(QStringLiteral("cmdAddWord"));
    // Enter in the new-word box adds the word; with the box empty it does nothing.
    cmdAddWord->setDefault(true);
    cmdRemoveWord = new QPushButton(this);
    cmdRemoveWord->setObjectName(QStringLiteral("cmdRemoveWord"));
    // A push button in a QDialog is auto-default unless told otherwise and takes over Enter while
    // it has the focus. Turning that off here and for cmdOK leaves Enter with cmdAddWord.
    cmdRemoveWord->setAutoDefault(false);
    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setAutoDefault(false);

    auto* layout = new QGridLayout(this);
    layout->addWidget(lblNewWord, 0, 0);
    layout->addWidget(txtNewWord, 1, 0);
    layout->addWidget(cmdAddWord, 1, 1);
    layout->addWidget(lblWords, 2, 0);
    layout->addWidget(lstWords, 3, 0, 2, 1);
    layout->addWidget(cmdRemoveWord, 3, 1, Qt::AlignTop);
    layout->addWidget(cmdOK, 5, 1);

    connect(txtNewWord, &QLineEdit::textChanged, this,
            &SpellCheckEditDictionaryForm::updateButtons);
    connect(lstWords, &QListWidget::itemSelectionChanged, this,
            &SpellCheckEditDictionaryForm::updateButtons);
    connect(cmdAddWord, &QPushButton::clicked, this, &SpellCheckEditDictionaryForm::addWord);
    connect(cmdRemoveWord, &QPushButton::clicked, this, &SpellCheckEditDictionaryForm::removeWord);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}

// Writes to the widgets that buildUi() creates, so it must not run before buildUi().
void SpellCheckEditDictionaryForm::TranslateSelf() {
    LanguageModule::SetCaption(this, LanguageOA::Text(TextKey::SpellCheckPersonalDictTitle));
    LanguageModule::SetCaption(lblNewWord,
                               LanguageOA::Text(TextKey::SpellCheckPersonalDictNewWordLabel) +
                                   QLatin1Char(':'));
    LanguageModule::SetCaption(
        lblWords, LanguageOA::Text(TextKey::SpellCheckPersonalDictWordsLabel) + QLatin1Char(':'));
    LanguageModule::SetButtonCaption(
        cmdAddWord, LanguageOA::Text(TextKey::SpellCheckPersonalDictButtonAddWord));
    LanguageModule::SetButtonCaption(
        cmdRemoveWord, LanguageOA::Text(TextKey::SpellCheckPersonalDictButtonRemoveWord));
    LanguageModule::SetButtonCaption(cmdOK, LanguageOA::Text(TextKey::ButtonOK));
}

// Call this straight after the operation that failed, since a later dictionary operation can clear
// or replace the engine's reason.
void SpellCheckEditDictionaryForm::TellNotSaved(const SpellEngine& engine, QWidget* owner) {
    WinAPI::ErrorBox(Strings::PrintF(LanguageOA::Text(TextKey::FileSaveFailed),
                                     WSpellDictionaryModule::UserDictionaryPath(),
                                     engine.LastError()),
                     0, owner);
}

void SpellCheckEditDictionaryForm::updateButtons() {
    cmdAddWord->setEnabled(!txtNewWord->text().trimmed().isEmpty());
    cmdRemoveWord->setEnabled(!lstWords->selectedItems().isEmpty());
}

void SpellCheckEditDictionaryForm::addWord() {
    const QString word = txtNewWord->text().trimmed();
    if (word.isEmpty()) return;
    // A failure is reported but does not stop the method: the word is still listed and the box
    // still cleared.
    if (WSpellDictionaryModule::AddUserWord(m_engine, word) != SpellEngine::Ok)
        TellNotSaved(m_engine, this);
    // The comparison is case-sensitive, so "Paris" and "paris" can both be listed, while adding
    // "Paris" twice gives one row.
    if (lstWords->findItems(word, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty())
        lstWords->addItem(word);
    txtNewWord->clear();
}

void SpellCheckEditDictionaryForm::removeWord() {
    const QList<QListWidgetItem*> selected = lstWords->selectedItems();
    if (selected.isEmpty()) return;
    QListWidgetItem* item = selected.first();
    // A word the dictionary does not hold comes back as Ok, so the row goes without a message.
    if (m_engine.DeleteWordFromUserDictionary(WSpellDictionaryModule::UserDictionaryName,
                                              item->text()) == SpellEngine::WriteFailed)
        TellNotSaved(m_engine, this);
    // Deleting a QListWidgetItem also takes it out of its list, so its text has to be read before
    // this.
    delete item;
}
