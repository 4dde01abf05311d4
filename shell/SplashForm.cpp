// The splash window: it closes itself once another window is up, or at a click.
#include "shell/SplashForm.h"

#include "foundation/ProgressModule.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "shell/HiddenHelperImageBank.h"
#include "shell/ORVAAuthorForm.h"
#include "uitext/LanguageModule.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QWindow>

namespace {
// Shows one frameless start-up window and takes it down again by timer or click. Instance builds
// it on demand; the constructor makes the controls, translates them and shows the window through
// Form_Load, so the caller gets a splash that is already up. From then on Timer1 polls once a
// second. The timer and a mouse press both end in Unload, which clears s_splash so that a later
// Instance call builds a fresh window.
QPointer<SplashForm> s_splash;
}

SplashForm::SplashForm() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("SplashForm"));
    // Covers a close that comes from the window system; Unload does not close the window but hides
    // it and calls deleteLater. Either way s_splash turns null by itself once the object is gone.
    setAttribute(Qt::WA_DeleteOnClose);
    // Comes before buildUi, which reads the logo from a resource path.
    HiddenHelperImageBank::LoadResources();
    buildUi();
    LanguageModule::TranslateForm(this);
    Form_Load();
}

SplashForm* SplashForm::Instance() {
    if (!s_splash) s_splash = new SplashForm();
    return s_splash.data();
}

SplashForm* SplashForm::Loaded() {
    return s_splash.data();
}

void SplashForm::buildUi() {
    setFixedSize(WinAPI::TwipsToPixels(6990), WinAPI::TwipsToPixels(2940));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    setPalette(white);
    picLogo = new QLabel(this);
    picLogo->setPixmap(QPixmap(QStringLiteral(":/icons/logo.png")));
    picLogo->setGeometry(WinAPI::TwipsToPixels(240), WinAPI::TwipsToPixels(240),
                         WinAPI::TwipsToPixels(6510), WinAPI::TwipsToPixels(1500));
    picLogo->setAlignment(Qt::AlignCenter);
    LabelVersion = new QLabel(QStringLiteral("Version #.#.#"), this);
    LabelVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabelVersion->setGeometry(WinAPI::TwipsToPixels(240), WinAPI::TwipsToPixels(1800),
                              WinAPI::TwipsToPixels(6510), WinAPI::TwipsToPixels(285));
    LabelStatus = new QLabel(this);
    LabelStatus->setGeometry(WinAPI::TwipsToPixels(240), WinAPI::TwipsToPixels(2130),
                             WinAPI::TwipsToPixels(6510), WinAPI::TwipsToPixels(285));
    statusProgress = new QProgressBar(this);
    statusProgress->setGeometry(WinAPI::TwipsToPixels(240), WinAPI::TwipsToPixels(2460),
                                WinAPI::TwipsToPixels(6510), WinAPI::TwipsToPixels(240));
    statusProgress->setTextVisible(false);
    statusProgress->hide();
    Timer1 = new QTimer(this);
    connect(Timer1, &QTimer::timeout, this, &SplashForm::Timer1_Timer);
    picLogo->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SplashForm::Form_Load() {
    LabelVersion->setText(Strings::PrintF(QStringLiteral("Version {1}"), WinAPI::VersionString()));
    Timer1->setInterval(1000);
    WinAPI::CenterForm(this, ORVAAuthorForm::Loaded());
    show();
    raise();
    waitUntilOnScreen();
    repaint();
    Timer1->start();
}

// The window system puts a new window on the screen in its own time; start-up goes on
// without letting events run, so the splash would stay unpainted until it is nearly over.
void SplashForm::waitUntilOnScreen() {
    // Upper limit of the wait, so that a window that is never exposed delays start-up by about a
    // second and no more.
    constexpr int kMostMs = 1000;
    QWindow* window = windowHandle();
    if (!window) return;
    QElapsedTimer waited;
    waited.start();
    // Wakes the wait below even when no event of the window system comes.
    QTimer wake;
    wake.start(20);
    // WaitForMoreEvents blocks until something happens, so without the 20 ms timer the time limit
    // might not be looked at. User input stays queued: a click must not reach Unload while the
    // constructor is still running.
    while (!window->isExposed() && waited.elapsed() < kMostMs)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                        QEventLoop::WaitForMoreEvents);
}

int SplashForm::VisibleWindowCount() {
    int count = 0;
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        if (w->isVisible() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop)
            ++count;
    }
    return count;
}

void SplashForm::Timer1_Timer() {
    // The count includes the splash itself. Alone it gives 1 and the splash stays; with one other
    // window it gives 2 and the splash goes, unless progress is active. Quitting overrides both
    // conditions.
    if (!Quitting && (gProgressActive || VisibleWindowCount() < 2)) return;
    Unload();
}

void SplashForm::mousePressEvent(QMouseEvent* event) {
    event->accept();
    Unload();
}

void SplashForm::Unload() {
    Timer1->stop();
    hide();
    // Deletion is put off because Unload runs inside the window's own timer slot or mouse handler.
    deleteLater();
    // The object lives on until the event loop deletes it, so the pointer is cleared at once;
    // otherwise Instance could hand out a window about to go.
    if (s_splash == this) s_splash = nullptr;
}
