// The popup menus that controls show for the main window (the grade menu of a grade
// picker, the hot-spot menu of a picture, the link menu of a link field): their items are
// numbered as the main window's hidden menus number them, and the number of the item chosen
// is left in PopupMenuChoice.
//
// The caller sets PopupMenuChoice (to 0, or to the item to keep when the menu is
// dismissed), shows the menu and reads the value.
#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QMenu;
class QWidget;

extern int PopupMenuChoice;

namespace PopupMenus {

// One item of a popup menu as it was shown.
struct ShownItem {
    int index = 0;
    QString caption;
    bool separator = false;
    bool checked = false;
    bool isDefault = false;
};

// A menu for one showing: the main window's hidden menu of that name while the main
// window has adopted it, else a menu of the caller's own that goes with the handle.
class Menu {
public:
    Menu(QMenu* menu, bool owned) : m_menu(menu), m_owned(owned) {}
    Menu(Menu&& other) noexcept;
    ~Menu();
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;
    Menu& operator=(Menu&&) = delete;
    QMenu* get() const { return m_menu; }
    QMenu* operator->() const { return m_menu; }

private:
    QMenu* m_menu;
    bool m_owned;
};

// mnuGrade: the items 1 to 4 (Right, Wrong, Maybe, Information), checkable, the one at
// checkedIndex ticked.
Menu GradeMenu(QWidget* parent, int checkedIndex);
// popChoiceMenu: the items popChoice 0 to 12 (1, 4, 9 and 11 are separators); item 0 is
// captioned firstCaption, and the grade item checkedGradeIndex (5 to 8; 0 = none) ticked.
Menu ChoiceMenu(QWidget* parent, const QString& firstCaption, int checkedGradeIndex);
// mnuURLPicker: "Follow link" (item 2), then "Edit link..." (item 1).
Menu URLPickerMenu(QWidget* parent);
// mnuNodeRightClick, the lesson map's node menu: the node's title (disabled), "Rename
// page" (disabled) and the "Follow branch" submenu with one item per branch (its data is
// the branch's number from 1). Its items leave PopupMenuChoice alone: Show returns the
// item chosen.
Menu NodeMenu(QWidget* parent, const QString& title, const QStringList& branches);

// The items of each hidden menu, built into an empty menu; every item carries its caption
// key (property "captionKey") for the window's translation.
void BuildGradeMenu(QMenu* menu);
void BuildChoiceMenu(QMenu* menu);
void BuildURLPickerMenu(QMenu* menu);
void BuildNodeMenu(QMenu* menu);
// The main window's hidden menus, shown from now on in place of menus of the callers' own
// (a null menu is left alone; the menus are forgotten when they are released).
void AdoptHiddenMenus(QMenu* grade, QMenu* choice, QMenu* urlPicker, QMenu* node);

// Shows the menu at the global position with the item defaultIndex (0 = none) as its
// default; the number of a chosen item goes to PopupMenuChoice. Dismissing the menu leaves
// PopupMenuChoice as it was. Returns the item chosen, null when dismissed.
QAction* Show(QMenu* menu, const QPoint& globalPosition, int defaultIndex = 0);

// While an object of this class lives no menu opens: each is recorded as it would be
// shown and answered by the queued item numbers (-1 = dismissed; dismissed when none is
// left).
class ScriptedMenus {
public:
    ScriptedMenus();
    ~ScriptedMenus();
    ScriptedMenus(const ScriptedMenus&) = delete;
    ScriptedMenus& operator=(const ScriptedMenus&) = delete;

    void queue(int index) { m_answers.append(index); }
    const QList<QList<ShownItem>>& shown() const { return m_shown; }

    int answer(const QList<ShownItem>& items);

private:
    QList<int> m_answers;
    QList<QList<ShownItem>> m_shown;
    ScriptedMenus* m_previous = nullptr;
};

} // namespace PopupMenus
