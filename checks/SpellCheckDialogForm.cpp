// The spelling dialog.
#include "checks/SpellCheckDialogForm.h"

#include "checks/SearchField.h"
#include "checks/SpellCheckEditDictionaryForm.h"
#include "checks/SpellEngine.h"
#include "checks/WSpellDictionaryModule.h"
#include "foundation/FileNameModule.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "shell/ORVAAuthorForm.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QPointer<SpellCheckDialogForm>& instance() {
    static QPointer<SpellCheckDialogForm> form;
    return form;
}

QPushButton* button(QWidget* parent, const char* name) {
    auto* made = new QPushButton(parent);
    made->setObjectName(QLatin1String(name));
    made->setAutoDefault(false);
    return made;
}

QLabel* label(QWidget* parent, const char* name, QWidget* buddy) {
    auto* made = new QLabel(parent);
    made->setObjectName(QLatin1String(name));
    made->setBuddy(buddy);
    return made;
}

QString withColon(TextKey key) {
    return LanguageOA::Text(key) + QLatin1Char(':');
}

} // namespace

SpellCheckDialogForm* SpellCheckDialogForm::Instance() {
    QPointer<SpellCheckDialogForm>& form = instance();
    if (!form) form = new SpellCheckDialogForm(ORVAAuthorForm::Loaded());
    return form;
}

SpellCheckDialogForm* SpellCheckDialogForm::Loaded() {
    return instance().data();
}

void SpellCheckDialogForm::Unload() {
    SpellCheckDialogForm* form = instance().data();
    instance().clear();
    if (!form) return;
    form->m_field.clear();
    if (form->isVisible()) {
        form->hide();
        form->deleteLater();
    } else {
        delete form;
    }
}

SpellCheckDialogForm::SpellCheckDialogForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_engine(std::make_unique<SpellEngine>()) {
    setObjectName(QStringLiteral("SpellCheckDialogForm"));
    setModal(true);
    buildUi();
    connectEngine();
    LanguageModule::TranslateForm(this);
    cboLanguage->addItems(WSpellDictionaryModule::Languages());
    cboLanguage->setCurrentIndex(
        cboLanguage->findText(LanguageName, Qt::MatchExactly | Qt::MatchCaseSensitive));
    LoadDictionary();
    m_loaded = true;
}

SpellCheckDialogForm::~SpellCheckDialogForm() = default;

void SpellCheckDialogForm::buildUi() {
    txtWord = new QLineEdit(this);
    txtWord->setObjectName(QStringLiteral("txtWord"));
    txtWord->installEventFilter(this);
    lstSuggestions = new QListWidget(this);
    lstSuggestions->setObjectName(QStringLiteral("lstSuggestions"));
    lstSuggestions->installEventFilter(this);
    cboLanguage = new QComboBox(this);
    cboLanguage->setObjectName(QStringLiteral("cboLanguage"));
    lblConsiderChanging = label(this, "lblConsiderChanging", txtWord);
    lblSuggestions = label(this, "lblSuggestions", lstSuggestions);
    lblLanguage = label(this, "lblLanguage", cboLanguage);

    cmdReplace = button(this, "cmdReplace");
    cmdReplace->setDefault(true);
    cmdReplaceAll = button(this, "cmdReplaceAll");
    cmdIgnore = button(this, "cmdIgnore");
    cmdIgnoreAll = button(this, "cmdIgnoreAll");
    cmdAdd = button(this, "cmdAdd");
    cmdEditDictionary = button(this, "cmdEditDictionary");
    cmdStop = button(this, "cmdStop");

    BeginTimer = new QTimer(this);
    BeginTimer->setObjectName(QStringLiteral("BeginTimer"));
    BeginTimer->setInterval(250);
    BeginTimer->setSingleShot(true);

    auto* fields = new QVBoxLayout;
    fields->addWidget(lblConsiderChanging);
    fields->addWidget(txtWord);
    fields->addWidget(lblSuggestions);
    fields->addWidget(lstSuggestions, 1);
    fields->addWidget(lblLanguage);
    fields->addWidget(cboLanguage);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* each :
         {cmdReplace, cmdReplaceAll, cmdIgnore, cmdIgnoreAll, cmdAdd, cmdEditDictionary, cmdStop})
        buttons->addWidget(each);
    buttons->addStretch(1);
    auto* layout = new QGridLayout(this);
    layout->addLayout(fields, 0, 0);
    layout->addLayout(buttons, 0, 1);
    setMinimumWidth(WinAPI::TwipsToPixels(6000));

    connect(BeginTimer, &QTimer::timeout, this, &SpellCheckDialogForm::beginCheck);
    connect(txtWord, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_engine->SetReplacementWord(text); });
    // The replacement follows the chosen suggestion at once, so that Enter on the list
    // replaces with what is selected.
    connect(lstSuggestions, &QListWidget::currentTextChanged, this, [this](const QString& text) {
        if (lstSuggestions->currentItem()) m_engine->SetReplacementWord(text);
    });
    connect(cmdReplace, &QPushButton::clicked, this, [this] { answer(&SpellEngine::Replace); });
    connect(cmdReplaceAll, &QPushButton::clicked, this,
            [this] { answer(&SpellEngine::ReplaceAll); });
    connect(cmdIgnore, &QPushButton::clicked, this, [this] { answer(&SpellEngine::Ignore); });
    connect(cmdIgnoreAll, &QPushButton::clicked, this, [this] { answer(&SpellEngine::IgnoreAll); });
    connect(cmdAdd, &QPushButton::clicked, this, &SpellCheckDialogForm::addWord);
    connect(cmdEditDictionary, &QPushButton::clicked, this, &SpellCheckDialogForm::editDictionary);
    connect(cmdStop, &QPushButton::clicked, this, &SpellCheckDialogForm::StopChecking);
    connect(cboLanguage, &QComboBox::currentIndexChanged, this,
            &SpellCheckDialogForm::languageChanged);
}

void SpellCheckDialogForm::connectEngine() {
    SpellEngine* engine = m_engine.get();
    const auto withReplacement = [this, engine](const char* reason) {
        return [this, engine, reason] {
            ProblemWord(QLatin1String(reason), engine->ReplacementWord());
        };
    };
    connect(engine, &SpellEngine::MisspelledWord, this,
            [this] { ProblemWord(QStringLiteral("Misspelling"), std::nullopt); });
    connect(engine, &SpellEngine::WordWithDigits, this, withReplacement("Word with digits"));
    connect(engine, &SpellEngine::MixedCaseWord, this, withReplacement("Mixed case"));
    connect(engine, &SpellEngine::DoubledWord, this, withReplacement("Doubled word"));
    connect(engine, &SpellEngine::Capitalization, this, withReplacement("Capitalization"));
    connect(engine, &SpellEngine::ConditionallyChangeWord, this,
            withReplacement("Conditional change"));
    connect(engine, &SpellEngine::ReplaceWord, this,
            [this](int position, int length, const QString& replacement) {
                if (m_field) SearchField::Replace(m_field, position, length, replacement);
            });
    connect(engine, &SpellEngine::DeleteWord, this, [this](int position, int length) {
        if (m_field) SearchField::Replace(m_field, position, length, QString());
    });
    connect(engine, &SpellEngine::EndOfText, this, &SpellCheckDialogForm::fieldDone);
}

void SpellCheckDialogForm::TranslateSelf() {
    LanguageModule::SetCaption(this, LanguageOA::Text(TextKey::SpellCheckTitle));
    LanguageModule::SetCaption(lblConsiderChanging, withColon(TextKey::SpellCheckConsiderChanging));
    LanguageModule::SetCaption(lblSuggestions, withColon(TextKey::SpellCheckSuggestions));
    LanguageModule::SetCaption(lblLanguage, withColon(TextKey::SpellCheckDictionaryLanguage));
    LanguageModule::SetButtonCaption(cmdReplace,
                                     LanguageOA::Text(TextKey::SpellCheckButtonReplace));
    LanguageModule::SetButtonCaption(cmdReplaceAll,
                                     LanguageOA::Text(TextKey::SpellCheckButtonReplaceAll));
    LanguageModule::SetButtonCaption(cmdIgnore, LanguageOA::Text(TextKey::SpellCheckButtonIgnore));
    LanguageModule::SetButtonCaption(cmdIgnoreAll,
                                     LanguageOA::Text(TextKey::SpellCheckButtonIgnoreAll));
    LanguageModule::SetButtonCaption(cmdAdd, LanguageOA::Text(TextKey::SpellCheckButtonAdd));
    LanguageModule::SetButtonCaption(cmdEditDictionary,
                                     LanguageOA::Text(TextKey::SpellCheckButtonEditDictionary) +
                                         QStringLiteral("..."));
    LanguageModule::SetButtonCaption(cmdStop, LanguageOA::Text(TextKey::SpellCheckButtonStop));
}

// ------------------------------------------------------------------------ one field

bool SpellCheckDialogForm::SpellCheck(QWidget* field) {
    QPointer<SpellCheckDialogForm> form = Instance();
    form->m_field = field;
    form->m_engine->SetText(SearchField::Text(field));
    form->m_engine->SetOptions(SpellEngine::CheckOptions{});
    form->m_cancel = false;
    form->m_startPending = true;
    form->clearProblem();
    form->exec();
    if (!form) return true;
    const bool cancel = form->m_cancel;
    if (form->m_field) SearchField::SelectNone(form->m_field);
    form->m_field.clear();
    return cancel;
}

void SpellCheckDialogForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    WinAPI::CenterForm(this, ORVAAuthorForm::Loaded());
    if (!m_startPending) return;
    m_startPending = false;
    BeginTimer->start();
}

void SpellCheckDialogForm::beginCheck() {
    BeginTimer->stop();
    if (!m_field) return fieldDone();
    if (m_engine->StartCheck() != SpellEngine::CannotStart) return;
    const QString dictionary =
        WSpellDictionaryModule::DictionaryBase(
            WSpellDictionaryModule::DictionaryName(cboLanguage->currentText()),
            FileNameModule::DataFolder()) +
        QStringLiteral(".dic");
    WinAPI::ErrorBox(Strings::PrintF(LanguageOA::Text(TextKey::FileMissing), dictionary), 0, this);
    StopChecking();
}

void SpellCheckDialogForm::fieldDone() {
    m_cancel = false;
    clearProblem();
    done(QDialog::Accepted);
}

void SpellCheckDialogForm::StopChecking() {
    BeginTimer->stop();
    m_cancel = true;
    clearProblem();
    done(QDialog::Rejected);
}

void SpellCheckDialogForm::reject() {
    StopChecking();
}

void SpellCheckDialogForm::clearProblem() {
    m_reason.clear();
    txtWord->clear();
    lstSuggestions->clear();
}

// --------------------------------------------------------------------- the problem

void SpellCheckDialogForm::ProblemWord(const QString& reason,
                                       const std::optional<QString>& replacement) {
    m_reason = reason;
    const QString word = m_engine->ProblemWord();
    if (m_field) SearchField::Select(m_field, m_engine->WordOffset(), int(word.size()));
    txtWord->setText(word);
    lstSuggestions->clear();
    if (replacement) {
        lstSuggestions->addItem(*replacement);
    } else {
        const int count = m_engine->Suggest();
        for (int i = 0; i < count; ++i)
            lstSuggestions->addItem(m_engine->Suggestion(i));
    }
    if (lstSuggestions->count() > 0) lstSuggestions->setCurrentRow(0);
    lstSuggestions->setFocus(Qt::OtherFocusReason);
}

bool SpellCheckDialogForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtWord && event->type() == QEvent::FocusIn)
        m_engine->SetReplacementWord(txtWord->text());
    if (watched == lstSuggestions && event->type() == QEvent::FocusOut &&
        lstSuggestions->currentItem())
        m_engine->SetReplacementWord(lstSuggestions->currentItem()->text());
    return QDialog::eventFilter(watched, event);
}

void SpellCheckDialogForm::answer(void (SpellEngine::*operation)()) {
    (m_engine.get()->*operation)();
    m_engine->ResumeCheck();
}

void SpellCheckDialogForm::addWord() {
    const QString word = m_engine->ProblemWord();
    if (word.isEmpty()) return;
    if (WSpellDictionaryModule::AddUserWord(*m_engine, word) != SpellEngine::Ok)
        SpellCheckEditDictionaryForm::TellNotSaved(*m_engine, this);
    // The word is passed in any case: a doubled word stays doubled however it is spelled.
    m_engine->Ignore();
    m_engine->ResumeCheck();
}

void SpellCheckDialogForm::editDictionary() {
    SpellCheckEditDictionaryForm editor(*m_engine, this);
    editor.exec();
    // The author goes on with the problem shown.
    activateWindow();
    lstSuggestions->setFocus(Qt::OtherFocusReason);
}

void SpellCheckDialogForm::LoadDictionary() {
    WSpellDictionaryModule::LoadLanguageDictionaries(*m_engine, cboLanguage->currentText(),
                                                     FileNameModule::DataFolder());
}

void SpellCheckDialogForm::languageChanged() {
    if (!m_loaded) return;
    LoadDictionary();
    // The word shown is judged again in the new language.
    m_engine->ResumeCheck();
}
