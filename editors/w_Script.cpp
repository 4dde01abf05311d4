// The Scripts tab.
#include "editors/w_Script.h"

#include "editors/PropertyManager.h"
#include "editors/SearchControlList.h"
#include "foundation/Strings.h"
#include "foundation/XMLModule.h"
#include "richtext/HTMLEditModule.h"
#include "shell/ShellHooks.h"
#include "uitext/LanguageModule.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace {
// Edits the page's script in a plain text box, while the page keeps it as one encoded string.
// Handle sends it through ScriptForBox when loading and through ScriptForPage when storing, so the
// two conversions must stay matched.
constexpr int kMargin = 10;
} // namespace

w_Script::w_Script(QWidget* parent) : PropertyTabForm(QStringLiteral("w_Script"), parent) {
    LabelScripts = new QLabel(QStringLiteral("Custom &scripts:"), this);
    LabelScripts->setObjectName(QStringLiteral("LabelScripts"));
    fScriptsLocalText = new QPlainTextEdit(this);
    fScriptsLocalText->setObjectName(QStringLiteral("fScriptsLocalText"));
    fScriptsLocalText->setLineWrapMode(QPlainTextEdit::NoWrap);
    LabelScripts->setBuddy(fScriptsLocalText);
    HTMLEditModule::WatchTextBox(fScriptsLocalText);
    LanguageModule::TranslateForm(this);
}

QString w_Script::ScriptForBox(const QString& stored) {
    // The breaks first: a script writing "<BR>" holds it as "&lt;BR&gt;", which must stay
    // text rather than become a line end.
    QString text = XMLModule::XMLDecode(Strings::BreaksToNewlines(stored));
    // The decoded text may hold CR LF; the box gets a single LF for each line end.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

QString w_Script::ScriptForPage(const QString& shown) {
    QString text = shown.trimmed();
    // The order matters. With CR LF cut to LF first, each line end counts once; otherwise the CR
    // step would turn one CR LF into two LFs, and the script would gain an empty line at each
    // store.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    // Encoding comes before the breaks are put in, or the break tags themselves would be turned
    // into entities.
    return Strings::NewlinesToBreaks(XMLModule::XMLEncode(text));
}

void w_Script::Handle(bool load) {
    if (load) {
        fScriptsLocalText->setPlainText(ScriptForBox(gCurrentPage.Script));
        return;
    }
    PropertyManager::SetProperty(gCurrentPage.Script,
                                 ScriptForPage(fScriptsLocalText->toPlainText()));
}

void w_Script::GetSearchControls() {
    // The book-wide spell check leaves scripts alone.
    if (ShellHooks::SpellCheckRunning && ShellHooks::SpellCheckRunning()) return;
    // With no spell check hook installed, the box is offered as well.
    SearchAndSpellModule::AddSearchControl(SearchId, 0);
}

QWidget* w_Script::GetSearchControl(int controlId, int) {
    return controlId == SearchId ? fScriptsLocalText : nullptr;
}

void w_Script::resizeEvent(QResizeEvent* event) {
    PropertyTabForm::resizeEvent(event);
    LabelScripts->setGeometry(kMargin, 6, qMax(0, width() - 2 * kMargin), 20);
    fScriptsLocalText->setGeometry(kMargin, 30, qMax(40, width() - 2 * kMargin),
                                   qMax(40, height() - 30 - kMargin));
}
