// The rich text field's right-click menu: the source view, pasting HTML, making a
// paragraph and bold.
#include "richtext/PrettyTextMenuForm.h"

#include "richtext/HTMLEditModule.h"
#include "richtext/PrettyText.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>

namespace {

// The PrettyText pointer is read only while Kind is 2; in any other case the answer is null, which
// each click handler takes as nothing to do.
PrettyText* focusedField() {
    return gFocusedEditor.Kind == 2 ? gFocusedEditor.PrettyText.data() : nullptr;
}

// "Make <P>": a field without any paragraph becomes one paragraph.
void makeParagraph(PrettyText* field) {
    const QString html = field->HTML();
    // One bare "<P>" anywhere, in either case, leaves the field as it is; otherwise the whole text
    // is wrapped, so "a <B>b</B>" becomes "<P>a <B>b</B></P>".
    if (html.contains(QLatin1String("<P>"), Qt::CaseInsensitive)) return;
    field->ReplaceHTML(QLatin1String("<P>") + html + QLatin1String("</P>"));
}

} // namespace

PrettyTextMenuForm* PrettyTextMenuForm::Instance() {
    // The form has no parent; should it be destroyed, the QPointer turns null and the next call
    // builds a new one.
    static QPointer<PrettyTextMenuForm> form;
    if (!form) form = new PrettyTextMenuForm();
    return form;
}

PrettyTextMenuForm::PrettyTextMenuForm() {
    setObjectName(QStringLiteral("PrettyTextMenuForm"));
    mnuPrettyText = new QMenu(this);
    mnuPrettyText->setObjectName(QStringLiteral("mnuPrettyText"));
    // Items start with an empty text and get their caption in TranslateSelf; a null slot leaves
    // the item unconnected.
    auto item = [this](const char* name, void (PrettyTextMenuForm::*slot)()) {
        QAction* action = mnuPrettyText->addAction(QString());
        action->setObjectName(QLatin1String(name));
        if (slot) connect(action, &QAction::triggered, this, slot);
        return action;
    };
    mnuHTML = item("mnuHTML", &PrettyTextMenuForm::mnuHTML_Click);
    mnuPrettyText->addSeparator();
    mnuPasteHTML = item("mnuPasteHTML", &PrettyTextMenuForm::mnuPasteHTML_Click);
    mnuParagraph = item("mnuParagraph", &PrettyTextMenuForm::mnuParagraph_Click);
    mnuBold = item("mnuBold", &PrettyTextMenuForm::mnuBold_Click);
    mnuInsertBookmark = item("mnuInsertBookmark", nullptr);
    mnuInsertBookmark->setVisible(false);
    // Must stay after the last item is made, since TranslateSelf uses all five action pointers.
    LanguageModule::TranslateForm(this);
}

void PrettyTextMenuForm::TranslateSelf() {
    const std::pair<QAction*, TextKey> captions[] = {
        {mnuHTML, TextKey::MenuEditHTML},
        {mnuPasteHTML, TextKey::MenuPasteHTML},
        {mnuParagraph, TextKey::MenuMakeParagraph},
        {mnuBold, TextKey::MenuStyleBold},
        {mnuInsertBookmark, TextKey::MenuInsertBookmark},
    };
    for (const auto& [action, key] : captions)
        LanguageModule::SetCaption(action, LanguageOA::Text(key));
}

void PrettyTextMenuForm::mnuHTML_Click() {
    if (PrettyText* field = focusedField()) HTMLEditModule::EditHTMLSource(field);
}

void PrettyTextMenuForm::mnuPasteHTML_Click() {
    PrettyText* field = focusedField();
    if (!field) return;
    // The clipboard's plain text is read as HTML source and replaces the whole field, not just the
    // selection. makeParagraph must follow, as it reads the new content back from the field.
    field->ReplaceHTML(QGuiApplication::clipboard()->text());
    makeParagraph(field);
}

void PrettyTextMenuForm::mnuParagraph_Click() {
    if (PrettyText* field = focusedField()) makeParagraph(field);
}

void PrettyTextMenuForm::mnuBold_Click() {
    if (PrettyText* field = focusedField()) field->SelectionToggleStyle(PrettyText::StyleBold);
}
