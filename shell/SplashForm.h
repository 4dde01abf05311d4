// The splash window shown while the program starts and while long book tasks report
// their progress: the logo, the version, a status text and a progress bar.
#pragma once

#include "uitext/TranslateSelf.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QTimer;

class SplashForm : public QWidget, public ITranslatable {
    Q_OBJECT

public:
    // The splash, loaded and shown on first use.
    static SplashForm* Instance();
    // The splash while it is loaded, else null.
    static SplashForm* Loaded();
    // Stops the timer and releases the window.
    void Unload();

    void TranslateSelf() override {}

    // Makes the splash close at its next tick.
    bool Quitting = false;

    QLabel* picLogo = nullptr;
    QLabel* LabelVersion = nullptr;
    QLabel* LabelStatus = nullptr;
    QProgressBar* statusProgress = nullptr;
    QTimer* Timer1 = nullptr;

    // The real windows now visible (menus and tool tips aside).
    static int VisibleWindowCount();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private slots:
    void Timer1_Timer();

private:
    SplashForm();
    void buildUi();
    void Form_Load();
    void waitUntilOnScreen();
};
