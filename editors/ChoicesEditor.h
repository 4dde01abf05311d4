// What the editors of the Choices tab share: filling once per page, writing back only
// what the author changed, count changes applied after the choosing event, rows of
// controls that come and go with the counts, and the strip above the rows.
#pragma once

#include "book/TypeDefsModule.h"
#include "editors/PropertyTabForm.h"

#include <QString>
#include <QVector>

class QComboBox;
class QLabel;

class ChoicesEditor : public PropertyTabForm {
    Q_OBJECT

public:
    explicit ChoicesEditor(const QString& name, QWidget* parent = nullptr);

    // Fills the controls from gCurrentPage (Fill); writes them back (Store) only when the
    // author changed something since, so that a page merely looked at stays as stored.
    void Handle(bool load) final;

    // False while Handle fills the controls: the selection events this causes are not
    // the author's.
    bool Ready() const { return m_ready; }
    // True while Store runs only to see what it would write (no messages, no side
    // effects beyond gCurrentPage).
    bool Probing() const { return m_probing; }

protected:
    virtual void Fill() = 0;
    // Writes every value the editor holds into gCurrentPage through PropertyManager::
    // SetProperty (and the few fields the editor sets directly).
    virtual void Store() = 0;
    // Finishes what the author was doing before the editor is written back (an edit that
    // normally ends when a box loses the focus, which a tab change need not take).
    virtual void FinishEditing() {}
    // True when the author typed something Store refuses (and complains about): Store
    // then runs although the page it would write is unchanged.
    virtual bool HoldsRefusedInput() const { return false; }
    // The work of a count change, run once the choosing event is over.
    virtual void ChangeCount_Timer() = 0;
    // Lays the rows out for the form's size.
    virtual void LayoutRows() = 0;

    // Starts the count change (only for the author's choices).
    void StartCountChange();
    void resizeEvent(QResizeEvent* event) override;

    // A count list holding the numbers first to last.
    static QComboBox* CountList(QWidget* parent, const QString& name, int first, int last);
    // Selects the entry of the number (none for a number the list lacks) without an event.
    static void SelectCount(QComboBox* list, int number);

    // The prompt above everything.
    QLabel* LabelPrompt = nullptr;
    // Places a label at (x, y) as wide as its text and the field just after it; answers
    // the field's right edge.
    static int PlaceBeside(QLabel* label, QWidget* field, int x, int y, int fieldWidth);

    // Resizes a row array to n rows (row i at [i - 1]): rows past n are released, missing
    // rows made by make(i).
    template <typename Row, typename Make>
    static void SetRowCount(QVector<Row*>& rows, int n, Make make) {
        while (rows.size() > n)
            releaseRow(rows.takeLast());
        while (rows.size() < n)
            rows.append(make(int(rows.size()) + 1));
    }
    static void releaseRow(QWidget* row);

private:
    // The page as Store would leave the given one; gCurrentPage is left as it is.
    PageRecord storedOnto(const PageRecord& page);

    bool m_ready = true;
    bool m_probing = false;
    bool m_storing = false;
    PageRecord m_loaded; // the page as the controls were filled from it
    PageRecord m_shown;  // that page as the filled controls would store it
};

// An editor that is a frame around one user control filling it: filling, writing back
// and the find pass straight to the control.
class ChoicesFrame : public ChoicesEditor {
    Q_OBJECT

public:
    void GetSearchControls() final;
    QWidget* GetSearchControl(int controlId, int index) final;

protected:
    ChoicesFrame(const QString& name, QWidget* parent);
    // Takes the control (a child of the frame); the frame's own prompt is hidden.
    template <typename Control> Control* Hold(Control* control) {
        m_widget = control;
        m_control = control;
        return control;
    }

    void Fill() final;
    void Store() final;
    void ChangeCount_Timer() final {}
    void LayoutRows() final;

private:
    QWidget* m_widget = nullptr;
    PropertyTabProtocol* m_control = nullptr;
};

namespace ChoicesEditors {
// Registers the five editors of the Choices tab of "Multiple Choice" pages.
void RegisterEditors();
} // namespace ChoicesEditors
