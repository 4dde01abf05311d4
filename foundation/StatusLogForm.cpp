// The status window of a task's log.
#include "foundation/StatusLogForm.h"

#include "foundation/CStatusLog.h"
#include "foundation/Colors.h"
#include "foundation/WinAPI.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

namespace {

// Shows a task's log in a window: five topic lines, four progress bars, coloured text that can be
// folded away, and one button that cancels the task or, once it is done, closes the window. Window
// and log point at each other; Link takes on a log, and Unlink or the destructor clears both
// pointers. The button, Esc and the desktop's close request meet in cmdCancel_Click, where
// CanClose decides between closing and asking to abort. s_instance holds the current window and is
// cleared as soon as that window accepts its closing.
QPointer<StatusLogForm> s_instance;

// Sizes in pixels (15 twips a pixel).
constexpr int kDesignWidth = 9705 / WinAPI::TwipsPerPixel;
// 2250 / 15 = 150 pixels; the expanded height below comes to 5430 / 15 = 362.
constexpr int kCollapsedHeight = 2250 / WinAPI::TwipsPerPixel;
constexpr int kExpandedHeight = 5430 / WinAPI::TwipsPerPixel;
constexpr int kMargin = 8;
constexpr int kTopicHeight = 18;
constexpr int kTopicIndent = 12;

} // namespace

StatusLogForm::StatusLogForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    // The widgets must exist before anything below runs: Expand switches the two log buttons, and
    // resizeEvent places every widget without checking for null.
    buildUi();
    resize(kDesignWidth, kCollapsedHeight);
    Expand(false);
    WinAPI::CenterForm(this);
    // The newest window takes the place of an earlier one, which is why closeEvent compares before
    // it clears the pointer.
    s_instance = this;
    LanguageModule::TranslateForm(this);
}

StatusLogForm::~StatusLogForm() {
    // The log may already be tied to another window, so its pointer is cleared only while it still
    // leads here.
    if (m_log && m_log->m_form == this) m_log->m_form = nullptr;
    m_log = nullptr;
    // Released last: this may be the log's final owner, and m_log must no longer be in use when
    // the log goes.
    StatusLogger.reset();
}

StatusLogForm* StatusLogForm::Instance() {
    return s_instance.data();
}

void StatusLogForm::buildUi() {
    setWindowTitle(QStringLiteral("Status..."));
    menuBar = new QMenuBar(this);
    QMenu* edit = menuBar->addMenu(QStringLiteral("Edit"));
    mnuCopyLog = edit->addAction(QStringLiteral("Copy log"));
    connect(mnuCopyLog, &QAction::triggered, this, &StatusLogForm::mnuCopyLog_Click);

    for (int i = 0; i < 5; ++i) {
        auto* topic = new QLabel(this);
        topic->setObjectName(QStringLiteral("StatusProgressTopic%1").arg(i));
        // Topics name books and folders: their characters, never markup.
        topic->setTextFormat(Qt::PlainText);
        StatusProgressTopic.append(topic);
    }
    // One bar fewer than topics: the fifth topic has neither bar nor count, so loops over the
    // topics must check the index before they touch a bar.
    for (int i = 0; i < 4; ++i) {
        auto* bar = new QProgressBar(this);
        bar->setTextVisible(false);
        bar->hide();
        StatusProgressBar.append(bar);
        auto* count = new QLabel(this);
        count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        count->hide();
        StatusProgressBarText.append(count);
    }
    txtLog = new QTextEdit(this);
    txtLog->setReadOnly(true);
    txtLog->setLineWrapMode(QTextEdit::NoWrap);

    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdLogShow = new QPushButton(QStringLiteral("Show &Log"), this);
    cmdLogHide = new QPushButton(QStringLiteral("Hide &Log"), this);
    // In a dialog, push buttons are auto-default, and Enter would press one of them; that could
    // cancel a task by accident.
    for (QPushButton* b : {cmdCancel, cmdLogShow, cmdLogHide})
        b->setAutoDefault(false);
    connect(cmdCancel, &QPushButton::clicked, this, &StatusLogForm::cmdCancel_Click);
    connect(cmdLogShow, &QPushButton::clicked, this, &StatusLogForm::cmdLogShow_Click);
    connect(cmdLogHide, &QPushButton::clicked, this, &StatusLogForm::cmdLogHide_Click);
}

void StatusLogForm::TranslateSelf() {
    LanguageModule::SetCaption(this, LanguageOA::Text(TextKey::StatusLogCaption));
    // Without a log the button reads Cancel, although CanClose then lets it close the window at
    // once.
    const bool done = m_log && m_log->Done;
    LanguageModule::SetButtonCaption(
        cmdCancel, LanguageOA::Text(done ? TextKey::ButtonClose : TextKey::ButtonCancel));
    LanguageModule::SetButtonCaption(cmdLogShow, LanguageOA::Text(TextKey::ButtonLogShow));
    LanguageModule::SetButtonCaption(cmdLogHide, LanguageOA::Text(TextKey::ButtonLogHide));
}

void StatusLogForm::Link(CStatusLog* log, std::shared_ptr<CStatusLog> shared) {
    // A log that is being replaced must forget this window, or it would go on writing into another
    // log's text.
    if (m_log && m_log != log && m_log->m_form == this) m_log->m_form = nullptr;
    m_log = log;
    // Assigned after m_log has moved on, since letting go of the earlier log may destroy it.
    StatusLogger = std::move(shared);
}

// Leaves StatusLogger alone, so the log object lives on until the window itself is destroyed.
void StatusLogForm::Unlink() {
    if (m_log && m_log->m_form == this) m_log->m_form = nullptr;
    m_log = nullptr;
}

// ---- the log text ----

int StatusLogForm::LineCount() const {
    // Every line ends in a line break, so the document's last block is the empty one.
    return txtLog->document()->blockCount() - 1;
}

void StatusLogForm::Add(const QString& msg, bool bold, qint32 color, bool overWriteCurrentLine) {
    QTextCursor cursor(txtLog->document());
    cursor.movePosition(QTextCursor::End);
    // The first line is never overwritten: with one line in the log the new text is added below
    // it.
    if (overWriteCurrentLine && LineCount() > 1) {
        // The end lies in the empty last block, so one block back with the anchor kept selects the
        // whole last line and its line break.
        cursor.movePosition(QTextCursor::PreviousBlock, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    QTextCharFormat format;
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    format.setForeground(Colors::ToQColor(color));
    cursor.insertText(msg, format);
    QTextCharFormat plain;
    plain.setForeground(Qt::black);
    cursor.insertText(QStringLiteral("\n"), plain);
    txtLog->setTextCursor(cursor);
    txtLog->ensureCursorVisible();
}

void StatusLogForm::PopMessage(const QString& msg) {
    // Like overwriting in Add, this leaves the first line in place.
    if (LineCount() < 2) return;
    QTextCursor cursor(txtLog->document());
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::PreviousBlock, QTextCursor::KeepAnchor);
    QString last = cursor.block().text();
    while (last.endsWith(QLatin1Char(' ')))
        last.chop(1);
    // Only a last line that equals msg, apart from blanks at its end, is taken back; a line added
    // since then stays.
    if (last == msg) cursor.removeSelectedText();
}

QString StatusLogForm::LogText() const {
    return txtLog->toPlainText();
}

// ---- window ----

void StatusLogForm::Expand(bool doExpand) {
    // Opening never shrinks a window the user has made taller, while folding always returns to the
    // collapsed height. The width is kept.
    if (doExpand)
        resize(width(), std::max(height(), kExpandedHeight));
    else
        resize(width(), kCollapsedHeight);
    cmdLogHide->setVisible(doExpand);
    cmdLogShow->setVisible(!doExpand);
    repaint();
}

void StatusLogForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const int w = width();
    const int top = menuBar->sizeHint().height();
    menuBar->setGeometry(0, 0, w, top);
    const bool roomy = w >= 300;
    for (int i = 0; i < StatusProgressTopic.size(); ++i) {
        const int y = top + 4 + i * kTopicHeight;
        const int left = kMargin + i * kTopicIndent;
        // At a width of 647, topics 0 to 3 end at 347, where their bars begin, and the last runs
        // on to 539, just short of the buttons. Below 300 the bars, counts and buttons keep their
        // former places.
        const int right = (roomy && i < 4) ? w - 300 : w - 100 - kMargin;
        StatusProgressTopic[i]->setGeometry(left, y, std::max(10, right - left), kTopicHeight - 2);
        if (i < 4 && roomy) {
            StatusProgressBar[i]->setGeometry(w - 300, y + 2, 95, kTopicHeight - 6);
            StatusProgressBarText[i]->setGeometry(w - 200, y, 95, kTopicHeight - 2);
        }
    }
    if (roomy) {
        cmdCancel->setGeometry(w - 100, top + 4, 100 - kMargin, 24);
        cmdLogShow->setGeometry(w - 100, top + 32, 100 - kMargin, 24);
        cmdLogHide->setGeometry(w - 100, top + 32, 100 - kMargin, 24);
    }
    const int logTop = top + 4 + 5 * kTopicHeight + 6;
    txtLog->setGeometry(kMargin, logTop, std::max(10, w - 2 * kMargin),
                        std::max(10, height() - logTop - kMargin));
}

// After a confirmed cancel Abort is set, so a second press closes the window even if the task has
// not finished yet.
bool StatusLogForm::CanClose() const {
    return !m_log || m_log->Done || m_log->Abort;
}

void StatusLogForm::cmdCancel_Click() {
    if (CanClose()) {
        close();
        return;
    }
    // m_log is tested after the answer, because the tie to the log may be undone while the
    // question is open.
    if (WinAPI::AskYesNo(LanguageOA::Text(TextKey::TaskCancelPrompt), true, this) && m_log)
        m_log->Abort = true;
}

// Esc is Cancel.
void StatusLogForm::reject() {
    cmdCancel_Click();
}

// The window has no close box; where the desktop offers one anyway it acts as Cancel.
void StatusLogForm::closeEvent(QCloseEvent* event) {
    if (!CanClose()) {
        // The close is refused first and the question asked afterwards; a yes sets Abort but
        // leaves the window open.
        event->ignore();
        cmdCancel_Click();
        return;
    }
    // Closed for good: the next task opens a new window rather than this one, which is
    // on its way out.
    Unlink();
    if (s_instance == this) s_instance = nullptr;
    event->accept();
}

void StatusLogForm::cmdLogShow_Click() {
    Expand(true);
}

void StatusLogForm::cmdLogHide_Click() {
    Expand(false);
}

void StatusLogForm::mnuCopyLog_Click() {
    auto* data = new QMimeData;
    // Both forms go onto the clipboard: formatted text for programs that keep the colours, plain
    // text for the others. The clipboard takes ownership of the data object.
    data->setHtml(txtLog->toHtml());
    data->setText(txtLog->toPlainText());
    QApplication::clipboard()->clear();
    QApplication::clipboard()->setMimeData(data);
}
