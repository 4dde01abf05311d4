// The memory status window: the system's memory figures, refreshed on a timer, and the
// request to reach a target amount of free memory, which the idle timer also makes.
#pragma once

#include "foundation/ProcessMemModule.h"

#include <QVector>
#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

class MemStatForm : public QWidget {
    Q_OBJECT

public:
    // Rows of the figures: 0 load, 1 to 6 the memory figures, 7 the allocation granularity.
    static constexpr int RowCount = 8;

    // The one window, created on first use; closing it releases it.
    static MemStatForm* Instance();
    // The window when it is loaded, else null.
    static MemStatForm* Loaded();

    // Used by the idle timer: shows the window, asks for MBToFree and closes it again
    // when it was not open before.
    static void TryToFreeRAM(int MBToFree);
    // The idle timer's memory step: releases memory when the helper asks for it and
    // answers true when it did (the tick then does nothing more).
    static bool IdleRelease();

    // Fills rows 0 to 6 from the current figures.
    void ShowMemoryStatus();
    // The "&Go!" routine.
    void Go();

    QGroupBox* fraStats = nullptr;
    QVector<QLabel*> lblCaption;
    QVector<QLabel*> lblMemStat;
    QLineEdit* txtRefresh = nullptr;
    QGroupBox* fraFree = nullptr;
    QLineEdit* txtMB = nullptr;
    QPushButton* cbFree = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* lblCantFree = nullptr;
    QLabel* lblPages = nullptr;
    QLabel* lblBytesToFree = nullptr;
    QLabel* lblBaseAddr = nullptr;
    QTimer* Timer1 = nullptr;

private slots:
    void cbFree_Click();
    void txtRefresh_Change();
    void Timer1_Timer();

private:
    explicit MemStatForm(QWidget* parent = nullptr);
    void buildUi();
    void showMessage(const QString& text);

    qint64 m_granularity = 0;
    ProcessMemModule::MemoryStatus m_last;
};
