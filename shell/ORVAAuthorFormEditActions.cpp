// The main window's text commands: one action each, with its caption key, shortcut and
// picture; what they do is installed by the editing-focus module.
#include "shell/ORVAAuthorForm.h"

#include "shell/ShellHooks.h"
#include "uitext/LanguageOA.h"

#include <QAction>

namespace {

// Turns a fixed table into the window's text actions. buildEditActions makes one QAction per row,
// stores it in the member the row points to and in m_editActions, and routes its trigger to
// ShellHooks::TextCommand. The object name ties the parts together: the hook receives it, and
// captionKey derives the catalogue key from it. translateEditActions walks m_editActions, so it
// has nothing to caption until the build has run.
struct EditActionDef {
    QAction* ORVAAuthorForm::*member;
    const char* name;
    QKeyCombination shortcut;
    bool checkable;
    const char* icon; // under :/icons/format/, or nullptr
};

// Marks a row without a shortcut; buildEditActions tests for it and then sets no key sequence.
constexpr QKeyCombination kNone = QKeyCombination(Qt::Key_unknown);

// The compiler checks the member pointers but not the name strings. A changed name still builds,
// but it alters both the command sent to the hook and the caption key, so a name, odd spellings
// included, cannot be changed here alone.
const EditActionDef kEditActions[] = {
    {&ORVAAuthorForm::mnuEditUndo, "mnuEditUndo", Qt::CTRL | Qt::Key_Z, false, "undo"},
    {&ORVAAuthorForm::mnuEditCut, "mnuEditCut", Qt::CTRL | Qt::Key_X, false, "cut"},
    {&ORVAAuthorForm::mnuEditCopy, "mnuEditCopy", Qt::CTRL | Qt::Key_C, false, "copy"},
    {&ORVAAuthorForm::mnuEditPaste, "mnuEditPaste", Qt::CTRL | Qt::Key_V, false, "paste"},
    {&ORVAAuthorForm::mnuEditPasteUnformatted, "mnuEditPasteUnformatted", Qt::CTRL | Qt::Key_T,
     false, nullptr},
    {&ORVAAuthorForm::mnuEditSelectAll, "mnuEditSelectAll", Qt::CTRL | Qt::Key_A, false, nullptr},
    {&ORVAAuthorForm::mnuEditSpellCheck, "mnuEditSpellCheck", kNone, false, "spellcheck"},
    {&ORVAAuthorForm::mnuEditFix, "mnuEditFix", kNone, false, nullptr},
    {&ORVAAuthorForm::mnuInsertPicture, "mnuInsertPicture", kNone, false, "image"},
    {&ORVAAuthorForm::mnuInsertLink, "mnuInsertLink", Qt::CTRL | Qt::Key_L, false, "link"},
    {&ORVAAuthorForm::mnuInsertSectionSymbol, "mnuInsertSectionSymbol", kNone, false, "section"},
    {&ORVAAuthorForm::mnuInsertParagraphSymbol, "mnuInsertParagraphSymbol", kNone, false, nullptr},
    {&ORVAAuthorForm::mnuInsertEuroSymbol, "mnuInsertEuroSymbol", kNone, false, "euro"},
    {&ORVAAuthorForm::mnuInsertCopyrightSymbol, "mnuInsertCopyrightSymbol", kNone, false, nullptr},
    {&ORVAAuthorForm::mnuInsertTrademarkSymbol, "mnuInsertTrademarkSymbol", kNone, false, nullptr},
    {&ORVAAuthorForm::mnuInsertRegisteredTrademarkSymbol, "mnuInsertRegisteredTrademarkSymbol",
     kNone, false, nullptr},
    {&ORVAAuthorForm::mnuInsertHorRule, "mnuInsertHorRule", kNone, false, nullptr},
    {&ORVAAuthorForm::mnuStyleNormal, "mnuStyleNormal", kNone, false, nullptr},
    {&ORVAAuthorForm::mnuStyleBold, "mnuStyleBold", Qt::CTRL | Qt::Key_B, true, "bold"},
    {&ORVAAuthorForm::mnuStyleItalic, "mnuStyleItalic", Qt::CTRL | Qt::Key_I, true, "italic"},
    {&ORVAAuthorForm::mnuStyleUnderline, "mnuStyleUnderline", Qt::CTRL | Qt::Key_U, true,
     "underline"},
    {&ORVAAuthorForm::mnuStyleSuperscript, "mnuStyleSuperscript", kNone, true, nullptr},
    {&ORVAAuthorForm::mnuStyleSubscript, "mnuStyleSubscript", kNone, true, nullptr},
    {&ORVAAuthorForm::mnuParagraphAlignLeft, "mnuParagraphAlignLeft", kNone, true, "justleft"},
    {&ORVAAuthorForm::mnuParagraphAlignCenter, "mnuParagraphAlignCenter", kNone, true,
     "justcenter"},
    {&ORVAAuthorForm::mnuParagraphIndent, "mnuParagraphIndent", kNone, false, "indent"},
    {&ORVAAuthorForm::mnuParagraphOutdent, "mnuParagraphOutdent", kNone, false, "outdent"},
    {&ORVAAuthorForm::mnuParagraphBulletList, "mnuParagraphBulletList", kNone, true, "bullet"},
    {&ORVAAuthorForm::mnuParagrahHTML, "mnuParagrahHTML", kNone, false, nullptr},
    {&ORVAAuthorForm::mnuTableCreate, "mnuTableCreate", kNone, false, "table"},
    {&ORVAAuthorForm::mnuTableInsertRow, "mnuTableInsertRow", kNone, false, nullptr},
    {&ORVAAuthorForm::mnuTableInsertColumn, "mnuTableInsertColumn", kNone, false, nullptr},
    {&ORVAAuthorForm::mnuTableuDeleteRow, "mnuTableuDeleteRow", kNone, false, nullptr},
    {&ORVAAuthorForm::mnuTableDeleteColumn, "mnuTableDeleteColumn", kNone, false, nullptr},
};

// The caption key of an action: "Menu" and its name without "mnu", with the one key the
// catalogue spells otherwise.
std::optional<TextKey> captionKey(const QString& name) {
    // The general rule below would give MenuParagraphBulletList, which is not how this enumerator
    // is spelt, so the case has to be tested first.
    if (name == QLatin1String("mnuParagraphBulletList")) return TextKey::MenuParagrahBulletList;
    // Drops the three letters of the prefix: mnuEditCut becomes MenuEditCut. An empty result makes
    // translateEditActions leave the action's text alone.
    return LanguageOA::KeyFromName(QStringLiteral("Menu") + name.mid(3));
}

} // namespace

// A second call returns at once. Without the guard each shortcut would belong to two actions, and
// Qt treats such a key as ambiguous and triggers neither.
void ORVAAuthorForm::buildEditActions() {
    if (!m_editActions.isEmpty()) return;
    for (const EditActionDef& def : kEditActions) {
        auto* action = new QAction(this);
        action->setObjectName(QLatin1String(def.name));
        if (def.shortcut != kNone) action->setShortcut(QKeySequence(def.shortcut));
        action->setCheckable(def.checkable);
        if (def.icon)
            action->setIcon(
                QIcon(QStringLiteral(":/icons/format/%1.png").arg(QLatin1String(def.icon))));
        // Until a field reports the focus there is nothing to act on; the euro sign and the
        // font fixer do not follow the field.
        const QString name = action->objectName();
        action->setEnabled(name == QLatin1String("mnuInsertEuroSymbol") ||
                           name == QLatin1String("mnuEditFix"));
        // Held by the window, so that its shortcut works wherever the menus place it.
        addAction(action);
        // The name is copied, since the local ends with this pass of the loop while the connection
        // lasts as long as the action. The hook is read at each trigger, so it may be installed
        // after the build. Exceptions stop here because Qt does not support throwing from a slot
        // through its event loop.
        connect(action, &QAction::triggered, this, [name] {
            try {
                if (ShellHooks::TextCommand) ShellHooks::TextCommand(name);
            } catch (...) {
                // A command that fails leaves the field as it was.
            }
        });
        // The window owns the action as its parent; the member and the list only point to it.
        this->*def.member = action;
        m_editActions.append(action);
    }
}

// Reads the unchanging object names, not the current captions, so it can run again after a change
// of language.
void ORVAAuthorForm::translateEditActions() {
    for (QAction* action : m_editActions)
        if (const auto key = captionKey(action->objectName()))
            action->setText(LanguageOA::Text(*key));
}
