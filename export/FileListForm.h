// A reusable list of files, each ticked or not, kept between runs in two text files beside the
// preferences file (one for the ticked entries, one for the others). The author adds files
// through the open dialog or by dropping them, removes the ticked ones, and ticks entries by
// name pattern or by age.
#pragma once

#include "uitext/TranslateSelf.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class FileListForm : public QDialog, public ITranslatable {
    Q_OBJECT
public:
    explicit FileListForm(QWidget* parent = nullptr);
    // Unloading saves the lists when they changed.
    ~FileListForm() override;

    // Empties the list and fills it from the list files of key: the ticked entries, then the
    // others. mask is what the open dialog lists and proposes ("*.OVX").
    void Init(const QString& key, const QString& mask);
    // The ticked entries in list order joined with "|".
    QString GetSelectedFiles() const;
    // The file names (no folder) of the ticked entries joined with ", ".
    QString Summary() const;
    void TranslateSelf() override;

    // Adds a path unticked; a path already listed (letter case aside) only takes the new
    // spelling and keeps its tick.
    void AddPath(const QString& path);
    // Writes both list files (each only when its text differs) and clears the changed mark.
    void Save();
    bool Changed() const { return m_changed; }

    // The list file of key: the preferences file's path followed by key and the rest of the
    // name, for the ticked ("-selected") or the other ("-unselected") entries.
    static QString ListFilePath(const QString& key, bool selected);
    // A button caption that opens a further window: the text with "..." after it.
    static QString WithDots(const QString& text);

    QLabel* lblPrompt = nullptr;
    QListWidget* lstFiles = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdSelectAge = nullptr;
    QPushButton* cmdSelect = nullptr;
    QPushButton* cmdUnselect = nullptr;
    QPushButton* cmdUnselectAll = nullptr;

public slots:
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdAdd_Click();
    void cmdRemove_Click();
    void cmdSelectAge_Click();
    void cmdSelect_Click();
    void cmdUnselect_Click();
    void cmdUnselectAll_Click();
    // Esc is Cancel.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void placeOnScreen();
    void addEntry(const QString& path, bool ticked);
    QListWidgetItem* findEntry(const QString& path) const;
    QStringList entries(bool ticked) const;
    void tickByPattern(bool tick);
    void markChanged() { m_changed = true; }

    QString m_key;
    QString m_mask;
    bool m_changed = false;
    bool m_filling = false;
    QString m_lastPattern = QStringLiteral("*");
    QString m_lastAge = QStringLiteral("1");
};
