// The popup menus that controls show for the main window, numbered as its hidden menus.
#include "shell/PopupMenus.h"

#include "uitext/LanguageOA.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

// Builds four popup menus, prepares them for each use and shows them. menuFor picks either a menu
// adopted from outside or a freshly built one, and the returned Menu handle knows whether it must
// delete it. The preparing functions set captions and check marks, then Show opens the menu,
// returns the chosen action and records its index in PopupMenuChoice. While a ScriptedMenus object
// is alive, Show takes the answer from it and opens nothing.
int PopupMenuChoice = 0;

namespace PopupMenus {

namespace {

ScriptedMenus* s_scripted = nullptr;

const char kIndex[] = "popupIndex";
const char kCaptionKey[] = "captionKey";

// The values index s_hidden and must keep the order of the array in AdoptHiddenMenus.
enum Hidden { Grade, Choice, URLPicker, Node, HiddenCount };
QPointer<QMenu> s_hidden[HiddenCount];

// A negative index is not stored, so indexOf reports -1 for the item. Without a key, or with one
// the catalogue does not know, the caption stays empty.
QAction* addItem(QMenu* menu, int index, const char* name, const char* key) {
    QAction* action = menu->addAction(QString());
    action->setObjectName(QLatin1String(name));
    if (index >= 0) action->setProperty(kIndex, index);
    if (key) {
        action->setProperty(kCaptionKey, QLatin1String(key));
        if (auto text = LanguageOA::KeyFromName(QLatin1String(key)))
            action->setText(LanguageOA::Text(*text));
    }
    return action;
}

int indexOf(const QAction* action) {
    if (!action) return -1;
    const QVariant index = action->property(kIndex);
    return index.isValid() ? index.toInt() : -1;
}

// Separators are skipped because those of the choice menu carry an index too.
QAction* itemAt(QMenu* menu, int index) {
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && indexOf(action) == index) return action;
    return nullptr;
}

QList<ShownItem> itemsOf(QMenu* menu, int defaultIndex) {
    QList<ShownItem> items;
    for (QAction* action : menu->actions()) {
        ShownItem item;
        item.separator = action->isSeparator();
        item.index = action->property(kIndex).toInt();
        item.caption = action->text();
        item.checked = action->isChecked();
        item.isDefault = !item.separator && defaultIndex > 0 && item.index == defaultIndex;
        items << item;
    }
    return items;
}

// The adopted menu, else a new one built by `build` that the handle owns.
Menu menuFor(Hidden which, QWidget* parent, void (*build)(QMenu*)) {
    // An adopted menu is not the handle's to delete. If it has been destroyed meanwhile, the
    // QPointer is null and a new menu is built.
    if (QMenu* hidden = s_hidden[which]) return Menu(hidden, false);
    auto* menu = new QMenu(parent);
    build(menu);
    return Menu(menu, true);
}

QAction* named(QMenu* menu, const QString& name) {
    return menu->findChild<QAction*>(name);
}

} // namespace

// The source gives up the menu, or both handles would delete it.
Menu::Menu(Menu&& other) noexcept : m_menu(other.m_menu), m_owned(other.m_owned) {
    other.m_menu = nullptr;
    other.m_owned = false;
}

// Deleting the menu also deletes the actions it created, so one returned by Show must be used
// while the handle is alive.
Menu::~Menu() {
    if (m_owned) delete m_menu;
}

void BuildGradeMenu(QMenu* menu) {
    menu->setObjectName(QStringLiteral("mnuGrade"));
    menu->menuAction()->setProperty(kCaptionKey, QStringLiteral("MenuGrade"));
    menu->setTitle(LanguageOA::Text(TextKey::MenuGrade));
    for (int i = 1; i <= 4; ++i) {
        const QByteArray name = "mnuGradeChoice" + QByteArray::number(i);
        const QByteArray key = "MenuGradeChoice" + QByteArray::number(i);
        addItem(menu, i, name.constData(), key.constData())->setCheckable(true);
    }
}

void BuildChoiceMenu(QMenu* menu) {
    menu->setObjectName(QStringLiteral("popChoiceMenu"));
    menu->setTitle(QStringLiteral("Popup Edit"));
    for (int index = 0; index <= 12; ++index) {
        // Separators use up indexes 1, 4, 9 and 11, which leaves the items 0, 2, 3, 5 to 8, 10 and
        // 12. The number in an item's name is therefore its index.
        if (index == 1 || index == 4 || index == 9 || index == 11) {
            menu->addSeparator()->setProperty(kIndex, index);
            continue;
        }
        const QByteArray name = "popChoice" + QByteArray::number(index);
        const QByteArray key = "MenupopChoice" + QByteArray::number(index);
        QAction* item = addItem(menu, index, name.constData(), key.constData());
        item->setCheckable(index >= 5 && index <= 8);
    }
}

void BuildURLPickerMenu(QMenu* menu) {
    menu->setObjectName(QStringLiteral("mnuURLPicker"));
    menu->setTitle(QStringLiteral("LinkPicker"));
    // An index identifies an item and is not its position: this one stands first but has index 2.
    addItem(menu, 2, "mnuURLPickerFollow", "MenuURLPickerFollow");
    addItem(menu, 1, "mnuURLPickerEdit", "MenuURLPickerEdit");
}

// The items here carry no index, so choosing one in the opened menu leaves PopupMenuChoice alone
// and the caller has to go by the returned action.
void BuildNodeMenu(QMenu* menu) {
    menu->setObjectName(QStringLiteral("mnuNodeRightClick"));
    menu->setTitle(QStringLiteral("RightClickNode"));
    addItem(menu, -1, "mnuNodeTitle", nullptr)->setEnabled(false);
    addItem(menu, -1, "mnuRenamePage", "MenuRenamePage")->setEnabled(false);
    QMenu* branches = menu->addMenu(QString());
    branches->setObjectName(QStringLiteral("mnuFollowBranchTop"));
    branches->menuAction()->setObjectName(QStringLiteral("mnuFollowBranchTopItem"));
    branches->menuAction()->setProperty(kCaptionKey, QStringLiteral("MenuFollowBranchTop"));
    branches->setTitle(LanguageOA::Text(TextKey::MenuFollowBranchTop));
    addItem(branches, -1, "mnuFollowBranch", "MenuFollowBranch1");
}

// A null argument keeps the menu adopted earlier for that place.
void AdoptHiddenMenus(QMenu* grade, QMenu* choice, QMenu* urlPicker, QMenu* node) {
    QMenu* const menus[HiddenCount] = {grade, choice, urlPicker, node};
    for (int i = 0; i < HiddenCount; ++i)
        if (menus[i]) s_hidden[i] = menus[i];
}

Menu GradeMenu(QWidget* parent, int checkedIndex) {
    Menu menu = menuFor(Grade, parent, BuildGradeMenu);
    // Each item is set or cleared, since an adopted menu keeps its marks from the last showing.
    for (QAction* item : menu->actions())
        if (!item->isSeparator()) item->setChecked(indexOf(item) == checkedIndex);
    return menu;
}

Menu ChoiceMenu(QWidget* parent, const QString& firstCaption, int checkedGradeIndex) {
    Menu menu = menuFor(Choice, parent, BuildChoiceMenu);
    if (QAction* first = itemAt(menu.get(), 0)) first->setText(firstCaption);
    // Compares with the item's own index: 6 checks item 6 alone, and a value outside 5 to 8 clears
    // the built menu's marks.
    for (QAction* item : menu->actions())
        if (item->isCheckable()) item->setChecked(indexOf(item) == checkedGradeIndex);
    return menu;
}

Menu URLPickerMenu(QWidget* parent) {
    return menuFor(URLPicker, parent, BuildURLPickerMenu);
}

Menu NodeMenu(QWidget* parent, const QString& title, const QStringList& branches) {
    Menu menu = menuFor(Node, parent, BuildNodeMenu);
    if (QAction* item = named(menu.get(), QStringLiteral("mnuNodeTitle"))) item->setText(title);
    QMenu* top = menu->findChild<QMenu*>(QStringLiteral("mnuFollowBranchTop"));
    if (!top) return menu;
    // The designed first item stays (hidden without branches); the others are made anew.
    const QList<QAction*> items = top->actions();
    // Walks a copy of the list, since deleting an action removes it from the menu.
    for (int i = 1; i < items.size(); ++i)
        delete items.at(i);
    QAction* first = items.value(0);
    for (int i = 0; i < branches.size(); ++i) {
        QAction* item = i == 0 && first ? first : addItem(top, -1, "mnuFollowBranch", nullptr);
        item->setText(branches.at(i));
        // Counts from 1: three branches reuse the first item, add two more and get the data 1, 2
        // and 3.
        item->setData(i + 1);
        item->setVisible(true);
    }
    if (first && branches.isEmpty()) first->setVisible(false);
    top->menuAction()->setEnabled(!branches.isEmpty());
    return menu;
}

// Dismissing the menu returns null and leaves PopupMenuChoice at its former value, so the returned
// action is what tells a choice from none.
QAction* Show(QMenu* menu, const QPoint& globalPosition, int defaultIndex) {
    if (!menu) return nullptr;
    if (s_scripted) {
        const int chosen = s_scripted->answer(itemsOf(menu, defaultIndex));
        if (chosen < 0) return nullptr;
        PopupMenuChoice = chosen;
        return itemAt(menu, chosen);
    }
    QAction* defaultItem = defaultIndex > 0 ? itemAt(menu, defaultIndex) : nullptr;
    // Set even when null, which clears a default left from an earlier showing.
    menu->setDefaultAction(defaultItem);
    QAction* chosen = menu->exec(globalPosition, defaultItem);
    if (indexOf(chosen) >= 0) PopupMenuChoice = indexOf(chosen);
    return chosen;
}

// Scripts nest: each remembers the one before it and puts it back, so they must end in the reverse
// order of their creation.
ScriptedMenus::ScriptedMenus() : m_previous(s_scripted) {
    s_scripted = this;
}

ScriptedMenus::~ScriptedMenus() {
    s_scripted = m_previous;
}

int ScriptedMenus::answer(const QList<ShownItem>& items) {
    // The items are recorded even when no answer is left; the -1 then returned counts as a
    // dismissal in Show.
    m_shown << items;
    return m_answers.isEmpty() ? -1 : m_answers.takeFirst();
}

} // namespace PopupMenus
