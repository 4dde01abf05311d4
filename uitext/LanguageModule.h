// The interface language: the languages found in the data folder, the switch between
// them, and the translation of every loaded window and its user controls.
#pragma once

#include <QString>
#include <QStringList>

class QComboBox;
class QObject;
class QWidget;

// The languages the author can choose: "EnglishUS" first, then the other language files
// of the data folder in listing order. Built once at start-up.
extern QStringList gLanguageList;
// The current language; the preferences read and save it.
extern QString LanguageName;

namespace LanguageModule {

// Builds gLanguageList; called once at start-up after the preferences are loaded.
void InitLanguageModule();
void ListLanguages();

// Makes `name` the current language ("Dutch" means "Nederlands", an empty name
// "EnglishUS"), loads its file from the data folder, rebuilds the match texts and
// re-translates every loaded window. Only names in gLanguageList are taken, since the
// name becomes part of a file path; any other name, and a language whose file cannot be
// read, gives "EnglishUS" after telling the author which file is missing. The status
// panel (a QLabel or a QStatusBar of the main window, or null) shows the name meanwhile.
void SetLanguage(const QString& name, QWidget* statusPanel = nullptr);

// Fills the box with gLanguageList and sets its text to LanguageName.
void FillLanguageCombo(QComboBox* box);

// Records the window as loaded and, when a language is set, translates it.
void TranslateForm(QWidget* window);
// Calls the object's TranslateSelf, then translates the translatable user controls it
// contains, depth first; errors are ignored.
void TranslateObject(QObject* object);
// True for the user controls that the window holding them asks to translate.
bool IsTranslatableControl(const QObject* control);
// TranslateForm on every loaded window, oldest first.
void TranslateAllForms();

// Text setters for TranslateSelf. Each sets the named text of whatever kind of control it
// is given (window title, label, button, group box, tab page, menu, action ...); a null
// object or a control without such a text is skipped.
void SetCaption(QObject* object, const QString& text);
void SetButtonCaption(QObject* object, const QString& text);
void SetMenuCaption(QObject* menu, const QString& text);
void SetText(QObject* object, const QString& text);
void SetToolTipText(QObject* object, const QString& text);

// Returns its argument: composite captions pass their parts through it.
QString TranslateLookup(const QString& text);

} // namespace LanguageModule
