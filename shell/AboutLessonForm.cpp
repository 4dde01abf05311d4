// The about-this-book window.
#include "shell/AboutLessonForm.h"

#include "book/TypeDefsModule.h"
#include "foundation/WinAPI.h"
#include "richtext/PrettyText.h"
#include "shell/ORVAAuthorForm.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>

namespace {

// Keeps at most one modeless window about the open book, made by Instance and deleted when it
// closes. s_aboutLesson turns null on deletion, so the next Instance call builds a new window. The
// controls have no layout object: layoutControls places them by hand on each resize and show.
// UpdateStatusBar reads the completion time from gBook, and TranslateSelf calls it again because
// the words before the time depend on the language.
QPointer<AboutLessonForm> s_aboutLesson;

constexpr int kGapTwips = 150;

int px(int twips) {
    return WinAPI::TwipsToPixels(twips);
}

} // namespace

AboutLessonForm::AboutLessonForm(QWidget* owner)
    : QDialog(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::WindowMinMaxButtonsHint) {
    setObjectName(QStringLiteral("AboutLessonForm"));
    // Closing deletes the window, so a caller must not keep the pointer from Instance beyond that.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    buildUi();
    LanguageModule::TranslateForm(this);
    resize(px(7200), px(6000));
    WinAPI::CenterForm(this, ORVAAuthorForm::Loaded());
    UpdateStatusBar();
}

AboutLessonForm* AboutLessonForm::Instance() {
    if (!s_aboutLesson) s_aboutLesson = new AboutLessonForm(ORVAAuthorForm::Loaded());
    return s_aboutLesson.data();
}

AboutLessonForm* AboutLessonForm::Loaded() {
    return s_aboutLesson.data();
}

void AboutLessonForm::buildUi() {
    txt = new PrettyText(this);
    txt->setObjectName(QStringLiteral("txt"));
    txt->SetReadOnly(true);
    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // OK is also the button the cancel key presses (QDialog's Escape closes).
    cmdOK->setDefault(true);
    StatusBar = new QStatusBar(this);
    StatusBar->setSizeGripEnabled(true);
    m_status = new QLabel(StatusBar);
    // The completion time comes from the book and is shown as typed, not read as rich text.
    m_status->setTextFormat(Qt::PlainText);
    StatusBar->addWidget(m_status, 1);
    connect(cmdOK, &QPushButton::clicked, this, &QWidget::close);
    setMinimumSize(px(3600), px(3000));
}

void AboutLessonForm::TranslateSelf() {
    LanguageModule::SetCaption(this, LanguageOA::Text(TextKey::AboutLesson));
    LanguageModule::SetCaption(cmdOK, LanguageOA::Text(TextKey::ButtonOK));
    // The label is made late in buildUi, so its pointer is tested before use.
    if (m_status) UpdateStatusBar();
}

void AboutLessonForm::UpdateStatusBar() {
    const QString time = gBook.Info.CompletionTime;
    m_status->setText(time.isEmpty() ? QString()
                                     : LanguageOA::Text(TextKey::ApproximateCompletionTime) +
                                           QLatin1Char(' ') + time);
}

// OK centred above the status line; the text keeps its left and top, reaches as near the
// right edge as its left edge is to the left one, and ends above OK.
void AboutLessonForm::layoutControls() {
    const int statusHeight = StatusBar->sizeHint().height();
    StatusBar->setGeometry(0, height() - statusHeight, width(), statusHeight);
    const QSize button = cmdOK->sizeHint();
    // Worked up from the bottom: with a height of 400, a status line of 20, gaps of 10 and a
    // button of 30, OK starts at 340 and the text ends at 330.
    const int buttonTop = height() - statusHeight - px(kGapTwips) - button.height();
    cmdOK->setGeometry((width() - button.width()) / 2, buttonTop, button.width(), button.height());
    const int margin = px(kGapTwips);
    // The last two values are the right and bottom edges, not a width and height.
    WinAPI::MoveToRect(txt, margin, margin, width() - margin, buttonTop - px(kGapTwips));
}

void AboutLessonForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    layoutControls();
}

void AboutLessonForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Size hints can change when the style is applied on first showing, so the places are worked
    // out again.
    layoutControls();
}
