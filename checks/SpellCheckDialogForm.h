// The spelling dialog: shown modally for one field at a time, it runs the engine over the
// field's text, shows each problem word with suggestions, and writes the author's
// corrections into the field. It lives from the start of a book-wide check to its end, so
// that its engine's "Ignore all" and "Replace all" hold for the whole book.
#pragma once

#include "uitext/TranslateSelf.h"

#include <QDialog>
#include <QPointer>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;
class SpellEngine;

class SpellCheckDialogForm : public QDialog, public ITranslatable {
    Q_OBJECT

public:
    // The dialog, loaded when needed (over the main window).
    static SpellCheckDialogForm* Instance();
    static SpellCheckDialogForm* Loaded();
    static void Unload();

    // Checks the field (a text box or a rich text field) with the dialog shown modally;
    // true when the author stopped (or the check could not start).
    static bool SpellCheck(QWidget* field);

    // Opens the dictionaries of the language in the language box.
    void LoadDictionary();
    // Shows a problem word: selects it in the field and lists the replacement, or with
    // none the engine's suggestions.
    void ProblemWord(const QString& reason, const std::optional<QString>& replacement);
    // The Stop button (and Escape, and the close box).
    void StopChecking();

    SpellEngine& Engine() { return *m_engine; }
    // Why the check stopped at the word shown ("Misspelling", "Doubled word" ...).
    QString Reason() const { return m_reason; }

    void TranslateSelf() override;
    void reject() override;

    QLabel* lblConsiderChanging = nullptr;
    QLineEdit* txtWord = nullptr;
    QLabel* lblSuggestions = nullptr;
    QListWidget* lstSuggestions = nullptr;
    QLabel* lblLanguage = nullptr;
    QComboBox* cboLanguage = nullptr;
    QPushButton* cmdReplace = nullptr;
    QPushButton* cmdReplaceAll = nullptr;
    QPushButton* cmdIgnore = nullptr;
    QPushButton* cmdIgnoreAll = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdEditDictionary = nullptr;
    QPushButton* cmdStop = nullptr;
    // Starts the check of a field once the dialog has painted.
    QTimer* BeginTimer = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit SpellCheckDialogForm(QWidget* owner);
    ~SpellCheckDialogForm() override;

    void buildUi();
    void connectEngine();
    void beginCheck();
    void fieldDone();
    void answer(void (SpellEngine::*operation)());
    void addWord();
    void editDictionary();
    void languageChanged();
    void clearProblem();

    std::unique_ptr<SpellEngine> m_engine;
    QPointer<QWidget> m_field;
    bool m_cancel = false;
    bool m_startPending = false;
    bool m_loaded = false;
    QString m_reason;
};
