// The window of a task's status log: topic lines with progress bars, the coloured log,
// Cancel (Close once the task is done) and Show Log / Hide Log.
#pragma once

#include "uitext/TranslateSelf.h"

#include <QDialog>
#include <QVector>
#include <memory>

class CStatusLog;
class QAction;
class QLabel;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QTextEdit;

class StatusLogForm : public QDialog, public ITranslatable {
    Q_OBJECT
public:
    explicit StatusLogForm(QWidget* parent = nullptr);
    ~StatusLogForm() override;

    // The one status window; null while none is open.
    static StatusLogForm* Instance();

    void Add(const QString& msg, bool bold, qint32 color, bool overWriteCurrentLine);
    void PopMessage(const QString& msg);
    void Expand(bool doExpand);
    void TranslateSelf() override;

    // The log's text as plain lines.
    QString LogText() const;

    QVector<QLabel*> StatusProgressTopic;     // 0 to 4
    QVector<QProgressBar*> StatusProgressBar; // 0 to 3
    QVector<QLabel*> StatusProgressBarText;   // 0 to 3
    QTextEdit* txtLog = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdLogShow = nullptr;
    QPushButton* cmdLogHide = nullptr;
    QMenuBar* menuBar = nullptr;
    QAction* mnuCopyLog = nullptr;

    // The log this window belongs to; shared so that it lives while the window shows it.
    std::shared_ptr<CStatusLog> StatusLogger;

public slots:
    void cmdCancel_Click();

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void cmdLogShow_Click();
    void cmdLogHide_Click();
    void mnuCopyLog_Click();

private:
    friend class CStatusLog;
    void buildUi();
    void Link(CStatusLog* log, std::shared_ptr<CStatusLog> shared);
    void Unlink();
    bool CanClose() const;
    int LineCount() const;

    CStatusLog* m_log = nullptr;
};
