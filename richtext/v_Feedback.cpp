// The feedback window.
#include "richtext/v_Feedback.h"

#include "book/TypeDefsModule.h"
#include "foundation/Colors.h"
#include "foundation/WinAPI.h"
#include "richtext/PrettyText.h"
#include "shell/A_UtilsMain.h"
#include "shell/A_UtilsNav.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QCloseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTextDocument>
#include <QWindow>

// One record shared by the feedback windows, written by Continue, so the last changed window
// closed that way wins. The four numbers mean a place only while this flag is true.
bool gFeedbackPlaced = false;
int gFeedbackLeft = 0;
int gFeedbackTop = 0;
int gFeedbackWidth = 0;
int gFeedbackHeight = 0;

namespace {

constexpr int kGapPixels = 4;
constexpr int kDesignWidthPixels = 360;
constexpr int kDesignHeightPixels = 240;

// Windows in order of creation: the constructor appends and the destructor removes.
QList<QPointer<v_Feedback>>& openWindows() {
    static QList<QPointer<v_Feedback>> windows;
    return windows;
}

// The frame the window manager last gave a feedback window; until one has been shown,
// the main window's frame stands in.
QMargins& lastFrame() {
    static QMargins frame;
    return frame;
}

} // namespace

// Builds the window without showing it. The caller sets the text, URLDest, grade and place, then
// calls ShowMe, which picks the button's caption from URLDest.
v_Feedback::v_Feedback(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("v_Feedback"));
    setWindowTitle(QStringLiteral("<Feedback>"));
    setModal(false);
    setSizeGripEnabled(false);
    resize(kDesignWidthPixels, kDesignHeightPixels);

    txt = new PrettyText(this);
    txt->setObjectName(QStringLiteral("txt"));
    txt->SetReadOnly(true);
    connect(txt, &PrettyText::LinkClick, this, &v_Feedback::txt_LinkClick);

    cmdContinue = new QPushButton(this);
    cmdContinue->setObjectName(QStringLiteral("continue"));
    cmdContinue->setDefault(true);
    cmdContinue->setAutoDefault(true);
    connect(cmdContinue, &QPushButton::clicked, this, &v_Feedback::Continue);

    sbStatusBar = new QStatusBar(this);
    sbStatusBar->setObjectName(QStringLiteral("sbStatusBar"));
    sbStatusBar->setSizeGripEnabled(true);

    Colors::FlattenBorderGradients(this);
    // Registered here and not in ShowMe, so OpenWindows also lists a window that has been made but
    // not yet shown.
    openWindows().append(this);
    LanguageModule::TranslateForm(this);
    layoutControls();
}

v_Feedback::~v_Feedback() {
    // Qt clears the pointers to an object in QObject's own destructor, which runs later, so the
    // entry still compares equal here.
    openWindows().removeAll(QPointer<v_Feedback>(this));
}

QList<v_Feedback*> v_Feedback::OpenWindows() {
    QList<v_Feedback*> windows;
    for (const QPointer<v_Feedback>& window : openWindows())
        if (window && !window->m_unloaded) windows.append(window);
    return windows;
}

void v_Feedback::ShowMe() {
    // The place asked for: the outer top left and the inner size. The window manager adds
    // its frame once the window shows, so only these two are sure before then.
    m_shownPos = pos();
    // Continue compares these two values with the final ones to tell whether the window was moved
    // or resized.
    m_shownSize = size();
    cmdContinue->setText(LanguageOA::Text(URLDest.isEmpty() ? TextKey::FBOK : TextKey::FBContinue));
    // The caption just set can change the button's width, so it is centred again.
    layoutControls();
    show();
    raise();
    activateWindow();
}

void v_Feedback::SetGrade(const QString& grade) {
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Colors::ToQColor(Colors::GradeColor(grade)));
    setPalette(colours);
    setAutoFillBackground(true);
    QString known = grade;
    m_picture = Colors::GradePicture(known);
    // A picture moves the text's left edge, so the text field is laid out again before the
    // repaint.
    layoutControls();
    update();
}

// Takes the best source at hand: this window's own frame once it is exposed, then the last frame
// seen on a feedback window, then the owner's frame. With none of these the margins are zero.
QMargins v_Feedback::FrameMargins() const {
    if (QWindow* shown = windowHandle();
        shown && shown->isExposed() && !shown->frameMargins().isNull())
        return shown->frameMargins();
    if (!lastFrame().isNull()) return lastFrame();
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    return owner && owner->windowHandle() ? owner->windowHandle()->frameMargins() : QMargins();
}

// Takes the frame off the outer rectangle. An outer size of 400 x 300 with a frame of 8 at the
// sides and bottom and 31 at the top leaves 384 x 261, at least 1 x 1 in any case.
void v_Feedback::SetOuterGeometry(const QRect& outer) {
    const QMargins frame = FrameMargins();
    const QSize inner = outer.size().shrunkBy(frame).expandedTo(QSize(1, 1));
    if (testAttribute(Qt::WA_WState_Created)) {
        // setGeometry takes the inner rectangle, so the corner is shifted by the frame; move, used
        // below, takes the outer corner and needs no shift.
        setGeometry(QRect(outer.topLeft() + QPoint(frame.left(), frame.top()), inner));
        return;
    }
    // Before the window shows, the window manager is asked to put its frame there, whatever
    // size the frame turns out to have.
    resize(inner);
    move(outer.topLeft());
}

// The three gaps lie above the text, between text and button, and between button and status bar.
// They mirror layoutControls; change both together, or a window sized from this sum no longer fits
// its text.
int v_Feedback::ChromeHeight() const {
    return kGapPixels + kGapPixels + cmdContinue->sizeHint().height() + kGapPixels +
           sbStatusBar->sizeHint().height();
}

// Lays out the live document at the new width as a side effect. An outer width of 400 with 16 of
// frame and no picture gives a text width of 400 - 16 - 4 = 380.
int v_Feedback::DocHeightForWidth(int outerWidth) const {
    const QMargins margins = FrameMargins();
    const int frame = margins.left() + margins.right();
    const int textWidth = std::max(1, outerWidth - frame - textLeft());
    txt->document()->setTextWidth(textWidth);
    return WinAPI::TwipsToPixels(txt->DocHeight());
}

// The text starts at 4 without a picture; one 32 pixels wide moves it to 4 + 32 + 4 = 40.
int v_Feedback::textLeft() const {
    return kGapPixels + (m_picture.isNull() ? 0 : m_picture.width() + kGapPixels);
}

// Stacks from the bottom up, and the text takes the rest. At height 240 with a status bar of 22
// and a button of 24, the bar is at 218, the button at 190, and the text runs from 4 to 186.
void v_Feedback::layoutControls() {
    const int statusTop = height() - sbStatusBar->sizeHint().height();
    sbStatusBar->setGeometry(0, statusTop, width(), sbStatusBar->sizeHint().height());
    const QSize button = cmdContinue->sizeHint().expandedTo(QSize(75, 0));
    const int buttonTop = statusTop - kGapPixels - button.height();
    cmdContinue->setGeometry((width() - button.width()) / 2, buttonTop, button.width(),
                             button.height());
    const int left = textLeft();
    txt->setGeometry(left, kGapPixels, std::max(1, width() - left),
                     std::max(1, buttonTop - kGapPixels - kGapPixels));
}

void v_Feedback::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    layoutControls();
}

void v_Feedback::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    if (m_picture.isNull()) return;
    QPainter painter(this);
    // Drawn on the window itself, in the strip that textLeft keeps free beside the text field.
    painter.drawPixmap(kGapPixels, kGapPixels, m_picture);
}

void v_Feedback::txt_LinkClick(const QString& link, bool& cancel) {
    const TypeDefsModule::LinkTarget target = TypeDefsModule::ParseLinkTarget(link);
    // A page change now would unload this window inside its own click.
    if (target.Kind == QLatin1String("jump")) {
        // The jump waits until the application is idle, and cancel tells the text field not to
        // follow the link itself. Other kinds of link leave cancel as it came.
        A_Utils::QueueIdleAction(target.Target);
        cancel = true;
    }
}

void v_Feedback::Continue() {
    // The window lives on until its deferred deletion, so a second click or Escape could arrive;
    // it must not record the place or navigate again.
    if (m_unloaded) return;
    // Measured as the window manager has it now: the frame around the window.
    const QRect now = frameGeometry();
    // Kept for windows not yet shown, which have no frame of their own to measure. It has to be
    // read before Unload hides this one.
    if (QWindow* shown = windowHandle(); shown && !shown->frameMargins().isNull())
        lastFrame() = shown->frameMargins();
    // A window left where it was put does not overwrite the place remembered from an earlier one.
    if (now.topLeft() != m_shownPos || size() != m_shownSize) {
        gFeedbackPlaced = true;
        gFeedbackLeft = WinAPI::PixelsToTwips(now.left());
        gFeedbackTop = WinAPI::PixelsToTwips(now.top());
        gFeedbackWidth = WinAPI::PixelsToTwips(now.width());
        gFeedbackHeight = WinAPI::PixelsToTwips(now.height());
    }
    // Copied first, so that nothing after Unload depends on this window. By the time GotoPage
    // runs, the window is hidden and no longer among OpenWindows.
    const QString destination = URLDest;
    Unload();
    if (!destination.isEmpty()) A_Utils::GotoPage(destination, true);
}

// Can be called repeatedly: the flag is set before hiding, and later calls return at once.
// Deletion is deferred because the call may come from the window's own button or close event,
// which still has to return into it.
void v_Feedback::Unload() {
    if (m_unloaded) return;
    m_unloaded = true;
    m_picture = QPixmap();
    hide();
    deleteLater();
}

void v_Feedback::reject() {
    // Escape is the window's button.
    Continue();
}

// Unlike Continue, this records no place and ignores URLDest.
void v_Feedback::closeEvent(QCloseEvent* event) {
    // The window's close box unloads it without going anywhere.
    Unload();
    event->accept();
}
