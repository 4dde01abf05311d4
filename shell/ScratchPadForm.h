// The scratch pad: a free rich text field for the author's notes, kept while the window is
// hidden, with a File menu that imports a text or RTF file into it.
#pragma once

#include "uitext/TranslateSelf.h"

#include <QMainWindow>

class PrettyText;
class QAction;
class QMenu;

class ScratchPadForm : public QMainWindow, public ITranslatable {
    Q_OBJECT

public:
    // Shows the pad, making it (empty) on first use.
    static ScratchPadForm* ShowPad();
    static ScratchPadForm* Loaded();

    void TranslateSelf() override;

    PrettyText* Scratch = nullptr;
    QMenu* mnuFile = nullptr;
    QAction* mnuImportText = nullptr;

    // Asks for a text or RTF file and loads it into the field; Cancel does nothing, and a
    // file that cannot be read is told and leaves the field as it was.
    void mnuImportText_Click();

protected:
    // The close box only hides the pad; closing it otherwise (the book's reset, the exit)
    // releases it.
    void closeEvent(QCloseEvent* event) override;
    // Control characters the author types are not put into the text, except Enter,
    // Backspace and Tab; keys held with Ctrl are commands and pass.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ScratchPadForm(QWidget* owner);
    void buildUi();
};
