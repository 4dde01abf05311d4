// The interface language: the language list, the switch between languages and the
// translation of the loaded windows.
#include "uitext/LanguageModule.h"

#include "foundation/FileNameModule.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "uitext/LanguageOA.h"
#include "uitext/TranslateSelf.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QVariant>
#include <exception>

QStringList gLanguageList;
// Declared with the preferences, which read and save it; owned here.
QString LanguageName;

namespace LanguageModule {
namespace {

const QString kEnglishUS = QStringLiteral("EnglishUS");

QString LanguageFileName(const QString& name) {
    return QStringLiteral("Language-") + name + QStringLiteral(".txt");
}

void ShowOnPanel(QWidget* panel, const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(panel)) {
        label->setText(text);
    } else if (auto* bar = qobject_cast<QStatusBar*>(panel)) {
        if (text.isEmpty())
            bar->clearMessage();
        else
            bar->showMessage(text);
    }
}

// The entry of gLanguageList that `name` stands for: the same spelling first, else the
// same letters in another case; empty when the list does not hold it.
QString ListedLanguage(const QString& name) {
    if (name == kEnglishUS || gLanguageList.contains(name)) return name;
    for (const QString& entry : gLanguageList)
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return entry;
    return {};
}

// A label without a buddy shows "&" as it stands, so the access-key marks are removed
// there: "&&" is one "&", a single "&" goes.
QString WithoutAccessMarks(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        else if (text.at(i) == QLatin1Char('&'))
            continue;
        out += text.at(i);
    }
    return out;
}

// The tab widget whose page `w` is, when it is one.
QTabWidget* TabOfPage(QWidget* w) {
    auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
    return stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
}

bool SetNamedProperty(QObject* object, const char* name, const QString& text) {
    if (object->metaObject()->indexOfProperty(name) < 0) return false;
    return object->setProperty(name, text);
}

void SetCaptionText(QObject* object, const QString& text) {
    if (!object) return;
    if (auto* action = qobject_cast<QAction*>(object)) return action->setText(text);
    if (auto* menu = qobject_cast<QMenu*>(object)) return menu->setTitle(text);
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && widget->isWindow()) return widget->setWindowTitle(text);
    if (widget) {
        if (QTabWidget* tabs = TabOfPage(widget))
            return tabs->setTabText(tabs->indexOf(widget), text);
    }
    if (auto* label = qobject_cast<QLabel*>(object))
        return label->setText(label->buddy() ? text : WithoutAccessMarks(text));
    if (auto* button = qobject_cast<QAbstractButton*>(object)) return button->setText(text);
    if (auto* group = qobject_cast<QGroupBox*>(object)) return group->setTitle(text);
    if (!SetNamedProperty(object, "text", text)) SetNamedProperty(object, "title", text);
}

// Whether the walk over a window's controls stops at `w` rather than going into it.
bool IsBoundary(QWidget* w) {
    return w->isWindow() || dynamic_cast<ITranslatable*>(w) != nullptr;
}

// Translates the translatable user controls below `parent`, without entering other
// windows or user controls (each of those translates what it holds).
void TranslateContained(QObject* parent) {
    for (QObject* child : parent->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w) continue;
        if (IsBoundary(w)) {
            if (!w->isWindow() && IsTranslatableControl(w)) TranslateObject(w);
            continue;
        }
        TranslateContained(w);
    }
}

} // namespace

void InitLanguageModule() {
    try {
        ListLanguages();
    } catch (const std::exception&) {
        // The list keeps what it holds; EnglishUS is always there.
    }
}

void ListLanguages() {
    gLanguageList = QStringList{kEnglishUS};
    const auto entries =
        WinAPI::ListDirectory(FileNameModule::DataFolder() + QStringLiteral("language-*.txt"));
    for (const WinAPI::FileInfoRecord& entry : entries) {
        if (WinAPI::IsDirectoryAttr(entry.Attributes)) continue;
        QString name = entry.Name;
        Strings::ReplaceAll(name, QStringLiteral("language-"), QString(), Strings::CompareText);
        Strings::ReplaceAll(name, QStringLiteral(".txt"), QString(), Strings::CompareText);
        if (name == kEnglishUS) continue;
        gLanguageList.append(name);
    }
}

void SetLanguage(const QString& name, QWidget* statusPanel) {
    if (statusPanel) ShowOnPanel(statusPanel, name + QStringLiteral("..."));
    QString wanted = name == QLatin1String("Dutch") ? QStringLiteral("Nederlands") : name;
    if (wanted.isEmpty()) wanted = kEnglishUS;

    QString chosen = ListedLanguage(wanted);
    if (chosen.isEmpty()) {
        // Only listed names reach the file system: a name from the preferences file
        // could otherwise lead the path out of the data folder.
        WinAPI::PlainBox(Strings::PrintF(QStringLiteral("File {1} is missing."),
                                         FileNameModule::DataFolder() + LanguageFileName(wanted)));
        chosen = kEnglishUS;
    }
    LanguageName = chosen;
    const QString path = FileNameModule::DataFile(LanguageFileName(chosen));
    if (!LanguageOA::LoadLanguageFile(path)) LanguageName = kEnglishUS;
    LanguageOA::BuildMatchTypeList();
    TranslateAllForms();
    if (statusPanel) ShowOnPanel(statusPanel, QString());
}

void FillLanguageCombo(QComboBox* box) {
    if (!box) return;
    box->clear();
    box->addItems(gLanguageList);
    box->setCurrentText(LanguageName);
}

void TranslateForm(QWidget* window) {
    if (!window) return;
    LoadedForms::Register(window);
    if (LanguageName.isEmpty()) return;
    TranslateObject(window);
}

void TranslateObject(QObject* object) {
    if (!object) return;
    if (auto* translatable = dynamic_cast<ITranslatable*>(object)) {
        try {
            translatable->TranslateSelf();
        } catch (const std::exception&) {
            // A control that refuses a text must not keep the others untranslated.
        }
    }
    try {
        TranslateContained(object);
    } catch (const std::exception&) {
    }
}

bool IsTranslatableControl(const QObject* control) {
    static const char* const kTranslatable[] = {
        "NextPagePicker", "PropertyListerUC", "MediaControl", "FileListControl",
        "PositionPicker", "UC_Animation",     "UC_Drag",      "UC_HelpContextButton",
        "UC_Mapper",      "UC_Navigator",     "UC_Picture",   "UC_Sliders",
        "UC_Sound",       "UC_Text",          "UC_ToolBar",   "UC_Video"};
    if (!control) return false;
    for (const QMetaObject* m = control->metaObject(); m; m = m->superClass()) {
        // Compared without a namespace, so the class name alone decides.
        QLatin1String name(m->className());
        const int colon = QString(name).lastIndexOf(QLatin1String("::"));
        if (colon >= 0) name = name.sliced(colon + 2);
        for (const char* listed : kTranslatable)
            if (name == QLatin1String(listed)) return true;
    }
    return false;
}

void TranslateAllForms() {
    const QList<QWidget*> forms = LoadedForms::All();
    for (QWidget* form : forms) {
        QPointer<QWidget> alive(form);
        if (alive) TranslateForm(alive);
    }
}

void SetCaption(QObject* object, const QString& text) {
    SetCaptionText(object, text);
}

void SetButtonCaption(QObject* object, const QString& text) {
    SetCaptionText(object, text);
}

void SetMenuCaption(QObject* menu, const QString& text) {
    SetCaptionText(menu, text);
}

void SetText(QObject* object, const QString& text) {
    if (!object) return;
    if (auto* line = qobject_cast<QLineEdit*>(object)) return line->setText(text);
    if (auto* edit = qobject_cast<QTextEdit*>(object)) return edit->setPlainText(text);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(object)) return plain->setPlainText(text);
    if (auto* combo = qobject_cast<QComboBox*>(object)) return combo->setCurrentText(text);
    if (auto* label = qobject_cast<QLabel*>(object)) return label->setText(text);
    SetNamedProperty(object, "text", text);
}

void SetToolTipText(QObject* object, const QString& text) {
    if (!object) return;
    if (auto* action = qobject_cast<QAction*>(object)) return action->setToolTip(text);
    if (auto* widget = qobject_cast<QWidget*>(object)) return widget->setToolTip(text);
    SetNamedProperty(object, "toolTip", text);
}

QString TranslateLookup(const QString& text) {
    return text;
}

} // namespace LanguageModule
