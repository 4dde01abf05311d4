// The link picker: the one dialog in which the author chooses where any link goes (a next
// page, a response's next page, a hot spot, a toolbar button, a link in rich text). Five
// trees offer the book's pages, its pop-up pages, web addresses, links to other books and
// the installed lessons; a typed page name is completed as the author types; a new page or
// pop-up page is made on the spot. The window is hidden after each use and keeps its trees.
//
// Link addresses are texts handled by the book's own routines (kind "://" target), never
// as URLs: a page name keeps its letter case and its blanks.
#pragma once

#include "uitext/TextKeys.h"
#include "uitext/TranslateSelf.h"

#include <QDialog>
#include <QPointer>
#include <QVector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

class PickURL : public QDialog, public ITranslatable {
    Q_OBJECT

public:
    // The trees by tab, numbered as the tabs: pages, pop-up pages, web, books, lessons.
    enum Tree { Pages = 1, Popups = 2, Web = 3, Books = 4, Lessons = 5 };
    // The completion waits this long after the last key.
    static constexpr int LookupMilliseconds = 100;
    // The role of a node's whole link address.
    static constexpr int KeyRole = Qt::UserRole;

    // The one window, made on first use.
    static PickURL* Instance();
    static PickURL* Loaded();

    // Shows the picker on the address. allowedURLs: 1 pages only, 2 pages and pop-up
    // pages, 3 everything; canRemoveLink offers Remove. True when the author chose an
    // address other than the one given (compared exactly); url then holds it ("" when the
    // link was removed).
    static bool GetURL(QString& url, int allowedURLs, bool canRemoveLink);
    // Empties the pages tree, so that the next GetURL builds every tree anew.
    static void ClearLinkCache();

    void TranslateSelf() override;
    // Cancel, Escape and the close box: the link stays as it was.
    void reject() override;

    // Fills the trees from the book (the web and book trees keep what they had).
    void BuildLinkTrees();
    void FillLessonTree();
    // Selects the address in its tree (adding web, book and lesson addresses there).
    void SelectURL(const QString& address);
    // Shows the address in the address box and the preview.
    void ShowTarget(const QString& address);
    // The address the box stands for: a page name typed bare takes its page's kind.
    QString ResultURL() const;
    // Makes a page and adds it to the book; its name, or "" when the author cancelled.
    QString CreateNewPage(const QString& prompt, const QString& pageType, const QString& pageStyle,
                          const QString& scoring, const QString& name, bool askType);

    QTreeWidget* URLTree(int tree) const;
    // The action nodes: new page (tree 1), new pop-up page (2), new web address (3) and
    // link to a book (4).
    QTreeWidgetItem* ActionNode(int tree) const;
    // The node shown in bold as the one selected last; null when none.
    QTreeWidgetItem* SelectedNode() const { return m_selectedNode; }
    bool PreviewShown() const { return m_previewShown; }
    QString PreviewText() const { return m_previewText; }

    QTabWidget* URLTab = nullptr;
    QLabel* LabelLink = nullptr;
    QLineEdit* txtURL = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdPreviewShow = nullptr;
    QPushButton* cmdPreviewHide = nullptr;
    QPushButton* cmdNewPopup = nullptr;
    QPushButton* cmdNewPage = nullptr;
    QWidget* framePreview = nullptr;
    QLabel* LabelPreview = nullptr;
    QLabel* fPreview = nullptr;
    // Started by a typed key, fires once; tests may shorten it.
    QTimer* LookupTimer = nullptr;

public slots:
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdRemove_Click();
    void cmdPreviewShow_Click();
    void cmdPreviewHide_Click();
    void cmdNewPopup_Click();
    void cmdNewPage_Click();
    void LookupTimer_Timer();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit PickURL(QWidget* owner);
    void buildUi();
    void open(const QString& url, int allowedURLs, bool canRemoveLink);
    QTreeWidgetItem* addNode(int tree, const QString& key, const QString& caption, int picture,
                             QTreeWidgetItem* parent = nullptr);
    QTreeWidgetItem* addActionNode(int tree, TextKey caption, int picture);
    QTreeWidgetItem* findNode(int tree, const QString& key, Qt::CaseSensitivity cs) const;
    void forgetActionNodes();
    void markSelected(int tree, QTreeWidgetItem* node);
    void nodeClicked(QTreeWidgetItem* node);
    void newWebAddress();
    void newBookLink();
    void showAddress(const QString& address);
    void setPreviewShown(bool shown);
    void txtURL_KeyRelease();

    QVector<QTreeWidget*> m_trees; // tree i at [i - 1]
    QTreeWidgetItem* m_actionNodes[5] = {};
    QTreeWidgetItem* m_selectedNode = nullptr;
    int m_filter = 3;
    bool m_typed = false;
    bool m_previewShown = false;
    bool m_lessonListTold = false;
    QString m_previewText;
};
