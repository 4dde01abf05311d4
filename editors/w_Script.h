// The Scripts tab: the page's own scripts as plain text, one line a line.
#pragma once

#include "editors/PropertyTabForm.h"

class QLabel;
class QPlainTextEdit;

class w_Script : public PropertyTabForm {
    Q_OBJECT

public:
    // The search id of the script box.
    static constexpr int SearchId = 1;

    explicit w_Script(QWidget* parent = nullptr);

    void Handle(bool load) override;
    void GetSearchControls() override;
    QWidget* GetSearchControl(int controlId, int index) override;
    void TranslateSelf() override {}

    // The box's text for a stored script: line breaks as lines, entities as characters.
    static QString ScriptForBox(const QString& stored);
    // The stored script for the box's text: trimmed, markup characters as entities, every
    // line end (CR LF or LF) as "<BR />".
    static QString ScriptForPage(const QString& shown);

    QLabel* LabelScripts = nullptr;
    QPlainTextEdit* fScriptsLocalText = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
};
