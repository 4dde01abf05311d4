// The summary of a file list on a window: the ticked files' names, their count and the button
// that opens the list window.
#pragma once

#include "uitext/TranslateSelf.h"

#include <QWidget>

class FileListForm;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class FileListControl : public QWidget, public ITranslatable {
    Q_OBJECT
public:
    explicit FileListControl(QWidget* parent = nullptr);
    // Unloads the list window, which saves the lists when they changed.
    ~FileListControl() override;

    // Fills the control's list window from the list files of key; mask is what its open
    // dialog offers.
    void Init(const QString& key, const QString& mask);
    // The ticked entries joined with "|".
    QString SelectedFiles() const;
    void TranslateSelf() override;
    // The list window (made on first use and kept for the control's life).
    FileListForm* ListForm();

    QPlainTextEdit* fFiles = nullptr;
    QPushButton* cmdFiles = nullptr;
    QLabel* fCount = nullptr;

public slots:
    void cmdFiles_Click();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Refresh();

    FileListForm* m_form = nullptr;
};
