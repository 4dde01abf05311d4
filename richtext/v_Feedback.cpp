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

bool gFeedbackPlaced = false;
int gFeedbackLeft = 0;
int gFeedbackTop = 0;
int gFeedbackWidth = 0;
int gFeedbackHeight = 0;

namespace {

constexpr int kGapPixels = 4;
constexpr int kDesignWidthPixels = 360;
constexpr int kDesignHeightPixels = 240;

QList<QPointer<v_Feedback>>& openWindows() {
    static QList<QPointer<v_Feedback>> windows;
    return windows;
}

} // namespace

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
    openWindows().append(this);
    LanguageModule::TranslateForm(this);
    layoutControls();
}

v_Feedback::~v_Feedback() {
    openWindows().removeAll(QPointer<v_Feedback>(this));
}

QList<v_Feedback*> v_Feedback::OpenWindows() {
    QList<v_Feedback*> windows;
    for (const QPointer<v_Feedback>& window : openWindows())
        if (window && !window->m_unloaded) windows.append(window);
    return windows;
}

void v_Feedback::ShowMe() {
    m_shownRect = frameGeometry();
    cmdContinue->setText(LanguageOA::Text(URLDest.isEmpty() ? TextKey::FBOK : TextKey::FBContinue));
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
    layoutControls();
    update();
}

void v_Feedback::SetOuterGeometry(const QRect& outer) {
    // The frame's size is known once the window exists.
    if (!testAttribute(Qt::WA_WState_Created)) create();
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    QRect inner = outer.marginsRemoved(frame);
    inner.setSize(inner.size().expandedTo(QSize(1, 1)));
    setGeometry(inner);
}

int v_Feedback::ChromeHeight() const {
    return kGapPixels + kGapPixels + cmdContinue->sizeHint().height() + kGapPixels +
           sbStatusBar->sizeHint().height();
}

int v_Feedback::DocHeightForWidth(int outerWidth) const {
    const QMargins margins = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const int frame = margins.left() + margins.right();
    const int textWidth = std::max(1, outerWidth - frame - textLeft());
    txt->document()->setTextWidth(textWidth);
    return WinAPI::TwipsToPixels(txt->DocHeight());
}

int v_Feedback::textLeft() const {
    return kGapPixels + (m_picture.isNull() ? 0 : m_picture.width() + kGapPixels);
}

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
    painter.drawPixmap(kGapPixels, kGapPixels, m_picture);
}

void v_Feedback::txt_LinkClick(const QString& link, bool& cancel) {
    const TypeDefsModule::LinkTarget target = TypeDefsModule::ParseLinkTarget(link);
    // A page change now would unload this window inside its own click.
    if (target.Kind == QLatin1String("jump")) {
        A_Utils::QueueIdleAction(target.Target);
        cancel = true;
    }
}

void v_Feedback::Continue() {
    if (m_unloaded) return;
    const QRect now = frameGeometry();
    if (now != m_shownRect) {
        gFeedbackPlaced = true;
        gFeedbackLeft = WinAPI::PixelsToTwips(now.left());
        gFeedbackTop = WinAPI::PixelsToTwips(now.top());
        gFeedbackWidth = WinAPI::PixelsToTwips(now.width());
        gFeedbackHeight = WinAPI::PixelsToTwips(now.height());
    }
    const QString destination = URLDest;
    Unload();
    if (!destination.isEmpty()) A_Utils::GotoPage(destination, true);
}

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

void v_Feedback::closeEvent(QCloseEvent* event) {
    // The window's close box unloads it without going anywhere.
    Unload();
    event->accept();
}
