// The author's own dictionary: its words listed in order, a word added or removed.
#pragma once

#include "uitext/TranslateSelf.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class SpellEngine;

class SpellCheckEditDictionaryForm : public QDialog, public ITranslatable {
    Q_OBJECT

public:
    // Edits the author's dictionary as the engine has it open.
    SpellCheckEditDictionaryForm(SpellEngine& engine, QWidget* owner);

    void TranslateSelf() override;

    // Tells the author that the dictionary could not be written, with the engine's reason.
    static void TellNotSaved(const SpellEngine& engine, QWidget* owner);

    QLabel* lblNewWord = nullptr;
    QLineEdit* txtNewWord = nullptr;
    QPushButton* cmdAddWord = nullptr;
    QLabel* lblWords = nullptr;
    QListWidget* lstWords = nullptr;
    QPushButton* cmdRemoveWord = nullptr;
    QPushButton* cmdOK = nullptr;

private:
    void buildUi();
    void addWord();
    void removeWord();
    void updateButtons();

    SpellEngine& m_engine;
};
