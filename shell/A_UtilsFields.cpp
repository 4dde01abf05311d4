// The field services shared by editors, media fields and dialogs.
#include "shell/A_UtilsFields.h"

#include "book/BookManager.h"
#include "book/BookManagerPage.h"
#include "editors/PropertyManager.h"
#include "foundation/PrefsModule.h"
#include "foundation/Strings.h"
#include "richtext/HTMLEditModule.h"
#include "richtext/PrettyText.h"
#include "shell/ShellHooks.h"
#include "uitext/LanguageOA.h"
#include "uitext/TranslateSelf.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QWidget>

namespace A_Utils {

namespace {

// The two kinds of list the accessibility choice is shown in.
void addChoice(QWidget* list, const QString& text) {
    // Any widget that is neither kind is passed over in silence, here as in chooseEntry.
    if (auto* combo = qobject_cast<QComboBox*>(list))
        combo->addItem(text);
    else if (auto* box = qobject_cast<QListWidget*>(list))
        box->addItem(text);
}

// -1 stands for no choice yet and also for a widget of another kind, so callers must not use the
// answer as an index unchecked.
int chosenEntry(const QWidget* list) {
    if (auto* combo = qobject_cast<const QComboBox*>(list)) return combo->currentIndex();
    if (auto* box = qobject_cast<const QListWidget*>(list)) return box->currentRow();
    return -1;
}

void chooseEntry(QWidget* list, int entry) {
    if (auto* combo = qobject_cast<QComboBox*>(list))
        combo->setCurrentIndex(entry);
    else if (auto* box = qobject_cast<QListWidget*>(list))
        box->setCurrentRow(entry);
}

void applyFont(QWidget* control, const QString& name, int size) {
    // The rich text field is tried first and returns at once, so its font is set through
    // FontChange alone and not a second time as a text box.
    if (auto* field = qobject_cast<PrettyText*>(control)) {
        field->FontChange(name, size);
        return;
    }
    if (TextBoxAdapter(control).IsValid()) {
        QFont font = control->font();
        font.setFamily(name);
        // QFont takes only a point size above 0; with none set the control keeps the size it has.
        if (size > 0) font.setPointSize(size);
        control->setFont(font);
        return;
    }
    if (qobject_cast<QLabel*>(control)) {
        QFont font = control->font();
        font.setFamily(name);
        control->setFont(font);
    }
}

} // namespace

QString StoredBreaksToBox(const QString& stored) {
    // A line in a Qt text box ends in a single LF, so each CR LF pair is reduced to that.
    return Strings::BreaksToNewlines(stored).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

QString BoxToStoredBreaks(const QString& boxText) {
    QString lines = boxText;
    // First down to LF, then up to CR LF: replacing LF directly would turn an existing "\r\n" into
    // "\r\r\n". The trim comes after the conversion, so it cuts outer blanks while line ends have
    // already become breaks.
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return Strings::NewlinesToBreaks(lines).trimmed();
}

void AlignBesideLabel(QWidget* label, QWidget* textBox, int rightEdge) {
    if (!label || !textBox) return;
    // The right edge is worked out before the box moves. A label at 10, 50 wide, and a box at 80,
    // 100 wide, with rightEdge 0: right is 180, left becomes 60, and the box is 120 wide.
    const int right = rightEdge > 0 ? rightEdge : textBox->x() + textBox->width();
    const int left = label->x() + label->width();
    // A label that reaches past the right edge gives the box width 0 instead of a negative one.
    textBox->setGeometry(left, textBox->y(), std::max(0, right - left), textBox->height());
}

void FillADAChoices(QWidget* list, const QString& firstText) {
    // Filled again when the language changes: the entry chosen stays chosen.
    const int chosen = chosenEntry(list);
    // Clearing and refilling would signal a change of choice, and a listener could take that for
    // the author's own. The choice above is read first because clear() loses it.
    const QSignalBlocker quiet(list);
    if (auto* combo = qobject_cast<QComboBox*>(list))
        combo->clear();
    else if (auto* box = qobject_cast<QListWidget*>(list))
        box->clear();
    // The order matters: SyncADADescription knows the choices by number, 0 for this text and 1 for
    // "not needed".
    addChoice(list, firstText);
    addChoice(list, LanguageOA::Text(TextKey::ADADescriptionNotNeeded));
    // The first time nothing is chosen and chosen is -1, which becomes entry 0.
    chooseEntry(list, qMax(0, chosen));
}

// load decides the direction: from the property to the two controls, or back. When storing with
// entry 1 chosen, whatever is still in the text box is ignored.
void SyncADADescription(QString& property, QWidget* list, QWidget* textBox, bool load) {
    const QString marker = QLatin1String(kNoAccessibilityDescription);
    TextBoxAdapter box(textBox);
    const bool storedNotNeeded = property.compare(marker, Qt::CaseInsensitive) == 0;
    if (load) {
        chooseEntry(list, storedNotNeeded ? 1 : 0);
        box.SetText(storedNotNeeded ? QString() : property);
        return;
    }
    // A stored marker in another letter case says the same: it is kept as written, so that a
    // page merely looked at is not changed.
    if (chosenEntry(list) == 1)
        PropertyManager::SetProperty(property, storedNotNeeded ? property : marker);
    else
        PropertyManager::SetProperty(property, box.Text());
}

void ApplyFontToForm(QWidget* window) {
    if (!window) return;
    const QString name = gPrefs.UserFontName;
    const int size = gPrefs.UserFontSize;
    // findChildren goes down through all levels, so controls inside frames and tabs are reached;
    // the window itself is not in the list.
    for (QWidget* control : window->findChildren<QWidget*>()) {
        // The try stands inside the loop, so one control that fails does not keep the font from
        // those after it.
        try {
            applyFont(control, name, size);
        } catch (...) {
        }
    }
}

void ApplyFontToViewers() {
    for (QWidget* window : LoadedForms::All())
        if (window->objectName().startsWith(QLatin1String("v_"))) ApplyFontToForm(window);
}

void RefreshViewerVariables() {
    if (DisplayMode != 3) return;
    try {
        ShellHooks::UpdateViewerVariables();
    } catch (...) {
    }
}

QString PageAsText(const BookRecord& book, const QString& nameOrAddress) {
    const QString name = TypeDefsModule::ParseLinkTarget(nameOrAddress).Target;
    const int row = BookManager::FindPage(book, name);
    // Rows count from 1, so 0 means not found and must not reach book.Page.
    if (row == 0) return QString();
    const PageEntry& entry = book.Page(row);
    // Parsed from the text stored in the row: edits of the open page that are still only in
    // gCurrentPage do not show here until StoreCurrentPage has written them back.
    const PageRecord page = BookManager::ParsePage(entry.Name, entry.Text);
    return Strings::HTMLToText(ShellHooks::PageReport(page, false, false), false);
}

} // namespace A_Utils
