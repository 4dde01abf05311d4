// The navigator pane at the left of the main window: the page tree (outline, all pages,
// pop-ups) with its add and delete buttons and rename in place, the lesson map's tab, the
// search over all pages and the link checker's review tree.
#pragma once

#include "uitext/TranslateSelf.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTreeWidget>
#include <QVector>
#include <QWidget>
#include <functional>
#include <memory>

class LinkCheckerClass;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolBar;
class UC_HelpContextButton;

// The page tree: it reports the author's moves between nodes by mouse and keys, opens a
// label for editing only where the navigator allows it, and takes the Cut, Copy and Paste
// keys for the page commands while it has the focus.
class NavigatorTree : public QTreeWidget {
    Q_OBJECT

public:
    explicit NavigatorTree(QWidget* parent = nullptr);
    std::function<bool(QTreeWidgetItem* node)> CanEdit;
    // The node whose label is being edited, null when none.
    QTreeWidgetItem* EditedNode() const { return m_edited; }

signals:
    void nodeChosenByKey(QTreeWidgetItem* node);
    void cutPressed();
    void copyPressed();

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QTreeWidgetItem* m_edited = nullptr;
};

class UC_Navigator : public QWidget, public ITranslatable {
    Q_OBJECT

public:
    // What a node of the page tree stands for (ClassifyNode).
    enum NodeKind : int {
        KindNone = 0,       // no page, not a header
        KindBook = 1,       // the first node: the book
        KindTopicEntry = 2, // a child with its parent's page
        KindPopup = 3,      // a pop-up page below the top level
        KindPage = 4,       // any other page below the top level
        KindPopupsHeader = 5,
        KindAlphaHeader = 6,
        KindTopLevelPage = 7,
        KindTopicsPage = 8, // a "Topics" page below the top level
    };

    explicit UC_Navigator(QWidget* parent = nullptr);
    ~UC_Navigator() override;

    // The navigator of the main window while it exists, else null.
    static UC_Navigator* Loaded();
    // Hands the tree, the find switch, the review tree's reset and the page rename to the
    // modules below the shell; they reach whichever navigator is loaded.
    static void InstallHooks();

    static NodeKind ClassifyNode(const QTreeWidgetItem* node, int* row = nullptr);

    // The page commands of the Edit menu, the Cut and Copy keys in the page tree and the
    // pane's toolbar. Each acts on the loaded navigator's selected node and needs a book
    // open for editing.
    static void DoPAGEADD();
    static void DoPAGECOPY();
    static void DoPAGEDELETE();
    // Whether the page tree has the keyboard focus (the Edit menu's Cut and Copy then act
    // on pages).
    static bool PageTreeFocused();

    // Every page node of the page now named newName takes that name.
    void RenamePage(const QString& oldName, const QString& newName);
    void EnableFind(bool enabled);
    void ShowFind();
    void UpdateReviewTree();
    void ClearReviewTree();
    void LinkChecker_Status(const QString& message, double value, double maximum);
    int GetHelpID() const;
    QWidget* GetMapper() const;
    // The last link check, null before the first.
    LinkCheckerClass* LinkChecker() const { return m_linkChecker.get(); }
    bool SearchRunning() const { return m_searchRunning; }
    bool LinkCheckRunning() const { return m_linkCheckRunning; }

    void TranslateSelf() override;

    // Whole-word or plain find of word in a page's padded plain text, letter case aside.
    static bool TextHasWord(const QString& paddedText, const QString& word, bool wholeWord);
    // The progress text: message, a blank and the rounded percentage (halves to even)
    // when maximum is above 0; else the message.
    static QString ProgressText(const QString& message, double value, double maximum);
    // Whether a progress value is shown this long after the last shown one: always at 0
    // and 1 and for the first, else after a tenth of a second.
    static bool ProgressDue(double value, qint64 msSinceShown, bool anyShown);

    QTabWidget* tabs = nullptr;
    QVector<QWidget*> Frames;        // elements 1 to 4; element 0 unused
    QVector<QRadioButton*> PageList; // 0 Outline, 1 Alpha, 2 Popups
    NavigatorTree* PagesOutline = nullptr;
    QLabel* LabelFindWord = nullptr;
    QLineEdit* fFindText = nullptr;
    QPushButton* fFindCmd = nullptr;
    QPushButton* cmdFindNext = nullptr;
    QCheckBox* cbWholeWord = nullptr;
    QTreeWidget* fFindList = nullptr;
    QLabel* LabelLinkChecker = nullptr;
    QPushButton* cmdLinkCheck = nullptr;
    QTreeWidget* fReviewTree = nullptr;
    QToolBar* PageAddDeleteToolbar = nullptr;
    QAction* NewButton = nullptr;
    QAction* DeleteButton = nullptr;
    QVector<UC_HelpContextButton*> HelpButtons; // elements 1 to 4

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void tabs_Click(int index);
    void PageList_Click(int index);
    void PagesOutline_NodeClick(QTreeWidgetItem* node);
    void fFindCmd_Click();
    void cmdFindNext_Click();
    void fFindList_NodeClick(QTreeWidgetItem* node);
    void fReviewTree_NodeClick(QTreeWidgetItem* node);

private:
    void buildUi();
    QWidget* buildPagesFrame();
    QWidget* buildSearchFrame();
    QWidget* buildLinkCheckerFrame();
    void hostMapper();
    void updatePageButtons(NodeKind kind);
    // Renames what the node stands for; newText becomes the cleaned text.
    bool PagesOutline_AfterLabelEdit(QTreeWidgetItem* node, QString& newText);
    bool renameTopicEntry(QTreeWidgetItem* node, const QString& oldLabel, const QString& newText);
    bool renamePageNode(int row, const QString& newText);
    void pageAdd();
    void pageDelete();
    void runSearch();
    void runLinkCheck();
    void setSearchCaption();

    std::shared_ptr<LinkCheckerClass> m_linkChecker;
    bool m_searchRunning = false;
    bool m_searchCancel = false;
    bool m_linkCheckRunning = false;
    QElapsedTimer m_lastStatus;
    bool m_statusShown = false;
    QPointer<QWidget> m_mapper;
};
