// The table-of-contents editor: the book's outline as an indented list of topics, each
// with a caption and, for a topic without sub-topics, the page it leads to. OK rewrites
// the book's Topics pages from it.
//
// The Topics page's Question tab opens it with EditOutline; the find and spell walk reach
// its caption boxes through Load, GetSearchControls and GetSearchControl (which show it
// without a modal loop) and apply corrected captions with cmdUpdate_Click.
#pragma once

#include "editors/TopicsOutline.h"
#include "uitext/TranslateSelf.h"

#include <QDialog>
#include <QVector>

class NextPagePicker;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QStatusBar;

class TopicsEditorPopupForm : public QDialog, public ITranslatable {
    Q_OBJECT

public:
    // The one instance: made and filled from the open book's outline when not loaded.
    static TopicsEditorPopupForm* Load(QWidget* owner = nullptr);
    // The instance when it is loaded, else null.
    static TopicsEditorPopupForm* Loaded();
    // Shows the editor modally over the owner; true when OK wrote the outline. The window
    // that opened it may be released meanwhile (OK shows "Contents").
    static bool EditOutline(QWidget* owner);
    // Hides the instance and releases it once the running event is done.
    static void Unload();
    // The book closes: an outline editor the find or the spell check left open goes with it
    // (one the author is editing modally cannot be open then).
    static void UnloadForClosedBook();

    void TranslateSelf() override;

    // Fills the rows from the open book's outline.
    void LoadOutline();
    // The rows as the controls hold them.
    QVector<TopicsOutline::Row> Rows() const;
    void SetRows(const QVector<TopicsOutline::Row>& rows);
    int RowCount() const { return int(txtTopicName.size()); }
    // The problem list shown in the status bar ("" when the outline can be written).
    QString Problems() const { return m_problems; }
    // The row whose caption or target has the focus, from 1; 0 at first.
    int CurrentRow() const { return m_current; }
    void SetCurrentRow(int row);

    // OK: refuses an outline with problems or one loaded before the book's pages changed
    // (told), else writes it and closes.
    void cmdUpdate_Click();
    void cmdCancel_Click();
    // Esc: Cancel.
    void reject() override;
    void ButtonTopicAdd_Click();
    void ButtonTopicDelete_Click();
    // Arrow buttons: the current row one level out or in, or swapped with the row above
    // or below.
    void MoveLevel(int delta);
    void MoveRow(int delta);

    void GetSearchControls();
    QWidget* GetSearchControl(int controlId, int index);

    // Dragging a row's handle (pixel positions within the rows area): the drop row follows
    // the pointer, the dragged row's level its horizontal position.
    void BeginDrag(int row);
    void DragTo(const QPoint& position);
    void Drop();

    QLabel* LabelHeading = nullptr;
    QWidget* RowsArea = nullptr;
    QScrollBar* VScroll = nullptr;
    QStatusBar* StatusBar = nullptr;
    QPushButton* ButtonTopicAdd = nullptr;
    QPushButton* ButtonTopicDelete = nullptr;
    QPushButton* cmdLeft = nullptr;
    QPushButton* cmdRight = nullptr;
    QPushButton* cmdUp = nullptr;
    QPushButton* cmdDown = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdCancel = nullptr;
    // Row i at [i - 1].
    QVector<QLabel*> imgHandle;
    QVector<QLineEdit*> txtTopicName;
    QVector<NextPagePicker*> txtTopicDest;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit TopicsEditorPopupForm(QWidget* owner);
    void buildUi();
    void makeRow(int i);
    void changed();
    void layoutRows();
    void validate();
    void focusCaption(int row, bool selectAll);
    int rowOf(const QObject* control) const;
    int rowPitch() const;

    QVector<int> m_levels; // row i's level at [i - 1]
    int m_current = 0;
    int m_dragged = 0;
    int m_dropRow = 0;
    int m_dropLevel = 0;
    QFrame* m_dropLine = nullptr;  // where the dragged row would go
    QFrame* m_levelLine = nullptr; // the level it would take
    QString m_problems;
    QString m_bookStamp; // the book the rows were loaded from (TopicsOutline::BookStamp)
    QString m_bookPath;  // and its file
    bool m_closing = false;
};
