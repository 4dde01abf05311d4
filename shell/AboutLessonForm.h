// The about-this-book window of the student view: the book's about text in a read-only
// rich text field, with the approximate completion time in its status line.
#pragma once

#include "uitext/TranslateSelf.h"

#include <QDialog>

class PrettyText;
class QLabel;
class QPushButton;
class QStatusBar;

class AboutLessonForm : public QDialog, public ITranslatable {
    Q_OBJECT

public:
    // The window, made on first use (centred over the main window, not shown); it is
    // released when it closes.
    static AboutLessonForm* Instance();
    static AboutLessonForm* Loaded();

    void TranslateSelf() override;

    // The status line: ApproximateCompletionTime and the open book's completion time, or
    // nothing when the book gives none.
    void UpdateStatusBar();

    // The caller fills it (its HTML property) before showing the window.
    PrettyText* txt = nullptr;
    QPushButton* cmdOK = nullptr;
    QStatusBar* StatusBar = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    explicit AboutLessonForm(QWidget* owner);
    void buildUi();
    void layoutControls();

    QLabel* m_status = nullptr;
};
