// The XML source view.
#include "richtext/RawViewerForm.h"

#include "book/TypeDefsModule.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "richtext/PrettyText.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QPushButton>
#include <QStatusBar>

namespace {

// Shows the current page's stored text in a modal, read-only window with its markup made readable.
// ShowCurrentPage builds the form on the stack, hands it the page name, has the title written and
// fills the view with what SourceHTML returns. The controls have no layout manager, so resizeEvent
// places them.
constexpr int kMarginTwips = 150;
// Stands for a line break until the tags are made visible.
const QChar kBreakMark(0xE000);

int px(int twips) {
    return WinAPI::TwipsToPixels(twips);
}

} // namespace

RawViewerForm::RawViewerForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("RawViewerForm"));
    // Qt holds a hidden widget's resize event back until it is shown, so resizeEvent does not run
    // before the controls it moves exist.
    resize(px(9000), px(6000));
    fHTML = new PrettyText(this);
    fHTML->setObjectName(QStringLiteral("fHTML"));
    fHTML->SetReadOnly(true);
    cmdClose = new QPushButton(this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setDefault(true);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
    sbStatusBar = new QStatusBar(this);
    sbStatusBar->setSizeGripEnabled(true);
    LanguageModule::TranslateForm(this);
}

void RawViewerForm::TranslateSelf() {
    LanguageModule::SetCaption(cmdClose, LanguageOA::Text(TextKey::ButtonClose));
    setWindowTitle(Strings::PrintF(LanguageOA::Text(TextKey::XMLPageSource), m_pageName));
}

QString RawViewerForm::SourceHTML(const QString& pageText) {
    QString text = pageText;
    // The break goes in as a single mark because the loop below escapes each angle bracket, and a
    // real break tag put in here would come out as text. Closing tags get no break, as a slash
    // follows their bracket.
    for (const char* name : {"QUESTION", "DETAIL", "FEEDBACK"})
        text.replace(QLatin1Char('<') + QLatin1String(name),
                     QString(kBreakMark) + QLatin1Char('<') + QLatin1String(name));
    QString html;
    html.reserve(text.size() * 2);
    for (const QChar c : text) {
        if (c == QLatin1Char('<'))
            html += QLatin1String("<font size=-1 color=#880000><code>&lt;");
        else if (c == QLatin1Char('>'))
            html += QLatin1String("&gt;</code></font>");
        else if (c == kBreakMark)
            html += QLatin1String("<BR />");
        else
            html += c;
    }
    return html;
}

void RawViewerForm::ShowCurrentPage(QWidget* owner) {
    if (gCurrentPageIndex == 0 || !gBook.HasPage(gCurrentPageIndex)) return;
    RawViewerForm form(owner);
    form.m_pageName = gBook.Page(gCurrentPageIndex).Name;
    // The title is built from m_pageName, which was still empty in the constructor.
    form.TranslateSelf();
    form.fHTML->SetHTML(SourceHTML(gBook.Page(gCurrentPageIndex).Text));
    form.exec();
}

void RawViewerForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (isMinimized()) return;
    // Placed from the bottom up: the status bar, the button above it, then the view in what is
    // left, at least 1 pixel high.
    const int statusTop = height() - sbStatusBar->sizeHint().height();
    sbStatusBar->setGeometry(0, statusTop, width(), sbStatusBar->sizeHint().height());
    const QSize button = cmdClose->sizeHint();
    const int buttonLeft = width() - px(kMarginTwips) - button.width();
    const int buttonTop = statusTop - px(kMarginTwips) - button.height();
    cmdClose->setGeometry(buttonLeft, buttonTop, button.width(), button.height());
    fHTML->setGeometry(0, 0, width(), std::max(1, buttonTop - px(kMarginTwips)));
}
