// The grade and hot-spot popup menus, numbered as the main window's hidden menus.
#include "shell/PopupMenus.h"

#include "uitext/LanguageOA.h"

#include <QAction>
#include <QMenu>

int PopupMenuChoice = 0;

namespace PopupMenus {

namespace {

ScriptedMenus* s_scripted = nullptr;

const char kIndex[] = "popupIndex";

QAction* addItem(QMenu* menu, int index, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setProperty(kIndex, index);
    return action;
}

int indexOf(const QAction* action) {
    return action ? action->property(kIndex).toInt() : -1;
}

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

} // namespace

QMenu* GradeMenu(QWidget* parent, int checkedIndex) {
    static const TextKey captions[] = {TextKey::MenuGradeChoice1, TextKey::MenuGradeChoice2,
                                       TextKey::MenuGradeChoice3, TextKey::MenuGradeChoice4};
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("mnuGrade"));
    for (int i = 1; i <= 4; ++i) {
        QAction* item = addItem(menu, i, LanguageOA::Text(captions[i - 1]));
        item->setObjectName(QStringLiteral("mnuGradeChoice%1").arg(i));
        item->setCheckable(true);
        item->setChecked(i == checkedIndex);
    }
    return menu;
}

QMenu* ChoiceMenu(QWidget* parent, const QString& firstCaption, int checkedGradeIndex) {
    static const std::pair<int, TextKey> items[] = {
        {2, TextKey::MenupopChoice2},   {3, TextKey::MenupopChoice3},
        {5, TextKey::MenupopChoice5},   {6, TextKey::MenupopChoice6},
        {7, TextKey::MenupopChoice7},   {8, TextKey::MenupopChoice8},
        {10, TextKey::MenupopChoice10}, {12, TextKey::MenupopChoice12},
    };
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("popChoiceMenu"));
    addItem(menu, 0, firstCaption)->setObjectName(QStringLiteral("popChoice0"));
    int next = 1;
    for (const auto& [index, key] : items) {
        for (; next < index; ++next)
            menu->addSeparator()->setProperty(kIndex, next);
        QAction* item = addItem(menu, index, LanguageOA::Text(key));
        item->setObjectName(QStringLiteral("popChoice%1").arg(index));
        if (index >= 5 && index <= 8) {
            item->setCheckable(true);
            item->setChecked(index == checkedGradeIndex);
        }
        next = index + 1;
    }
    return menu;
}

QMenu* URLPickerMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("mnuURLPicker"));
    addItem(menu, 2, LanguageOA::Text(TextKey::MenuURLPickerFollow))
        ->setObjectName(QStringLiteral("mnuURLPickerFollow"));
    addItem(menu, 1, LanguageOA::Text(TextKey::MenuURLPickerEdit))
        ->setObjectName(QStringLiteral("mnuURLPickerEdit"));
    return menu;
}

void Show(QMenu* menu, const QPoint& globalPosition, int defaultIndex) {
    if (!menu) return;
    if (s_scripted) {
        const int chosen = s_scripted->answer(itemsOf(menu, defaultIndex));
        if (chosen >= 0) PopupMenuChoice = chosen;
        return;
    }
    QAction* defaultItem = defaultIndex > 0 ? itemAt(menu, defaultIndex) : nullptr;
    if (defaultItem) menu->setDefaultAction(defaultItem);
    const int chosen = indexOf(menu->exec(globalPosition, defaultItem));
    if (chosen >= 0) PopupMenuChoice = chosen;
}

ScriptedMenus::ScriptedMenus() : m_previous(s_scripted) {
    s_scripted = this;
}

ScriptedMenus::~ScriptedMenus() {
    s_scripted = m_previous;
}

int ScriptedMenus::answer(const QList<ShownItem>& items) {
    m_shown << items;
    return m_answers.isEmpty() ? -1 : m_answers.takeFirst();
}

} // namespace PopupMenus
