// Feedback windows under a real window manager: the test starts its own X server (Xvfb)
// with openbox and runs on the xcb platform, so that windows get frames and are moved and
// resized by the window manager. The place the author gives a window is where the next one
// opens, however often; a window nobody moved opens in its own place and fits its text.
#include "TestProgramFolder.h"

#include "foundation/PrefsModule.h"
#include "foundation/WinAPI.h"
#include "richtext/PrettyText.h"
#include "richtext/v_Feedback.h"
#include "shell/A_Utils.h"
#include "shell/ORVAAuthorForm.h"
#include "shell/ShellHooks.h"
#include "uitext/LanguageModule.h"

#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Why the desktop could not be had; empty when it runs.
QString& whyNoDesktop() {
    static QString why;
    return why;
}

// Starts a program of the desktop with its output put away; 0 when it could not start.
pid_t spawn(const QStringList& arguments) {
    std::vector<QByteArray> bytes;
    for (const QString& argument : arguments)
        bytes.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    return failed ? 0 : pid;
}

void stop(pid_t& pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    pid = 0;
}

// An X server of its own on a free display, with openbox managing its windows.
class Desktop {
public:
    ~Desktop() {
        stop(m_openbox);
        stop(m_xvfb);
    }

    bool start() {
        for (const char* program : {"Xvfb", "openbox", "xdotool"})
            if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty()) {
                whyNoDesktop() =
                    QStringLiteral("%1 is not installed (Debian packages xvfb, openbox "
                                   "and xdotool); the window-manager cases need it")
                        .arg(QLatin1String(program));
                return false;
            }
        whyNoDesktop() = QStringLiteral("Xvfb did not start");
        int channel[2];
        if (::pipe(channel) != 0) return false;
        // Xvfb picks a free display and writes its number to the pipe.
        m_xvfb = spawn({QStringLiteral("Xvfb"), QStringLiteral("-displayfd"),
                        QString::number(channel[1]), QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp")});
        ::close(channel[1]);
        QByteArray number;
        pollfd reading{channel[0], POLLIN, 0};
        char c = 0;
        while (m_xvfb > 0 && ::poll(&reading, 1, 10000) > 0 && ::read(channel[0], &c, 1) == 1 &&
               c != '\n')
            number += c;
        ::close(channel[0]);
        if (number.isEmpty()) return false;
        qputenv("DISPLAY", ":" + number);
        m_openbox = spawn({QStringLiteral("openbox"), QStringLiteral("--sm-disable")});
        if (m_openbox <= 0) {
            whyNoDesktop() = QStringLiteral("openbox did not start");
            return false;
        }
        whyNoDesktop().clear();
        return true;
    }

private:
    pid_t m_xvfb = 0;
    pid_t m_openbox = 0;
};

v_Feedback* feedbackWindow(const QString& caption) {
    for (v_Feedback* window : v_Feedback::OpenWindows())
        if (window->windowTitle() == caption) return window;
    return nullptr;
}

// Shown and framed by the window manager.
bool framed(QWidget* window) {
    return QTest::qWaitFor(
        [window] {
            return window->windowHandle() && window->windowHandle()->isExposed() &&
                   !window->windowHandle()->frameMargins().isNull();
        },
        5000);
}

bool xdotool(const QStringList& arguments) {
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    return tool.waitForFinished(10000) && tool.exitCode() == 0;
}

void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

QString paragraphs(int count) {
    QString text;
    for (int i = 1; i <= count; ++i)
        text += QStringLiteral("<p>Paragraph %1 of the feedback, long enough to wrap once or twice "
                               "in a window of forty per cent of the main window.</p>")
                    .arg(i);
    return text;
}

} // namespace

class TestFeedbackWindows : public QObject {
    Q_OBJECT

    QTemporaryDir m_program;
    QPointer<ORVAAuthorForm> m_main;

    // Opens the feedback window, waits until the window manager has framed it.
    v_Feedback* open(const QString& caption, const QString& text) {
        A_Utils::ShowFeedback(caption, QString(), QStringLiteral("RIGHT"), text, QString(), false);
        v_Feedback* window = feedbackWindow(caption);
        return window && framed(window) ? window : nullptr;
    }

    // Closes it with its button, as the author does.
    static void close(v_Feedback* window) {
        QTest::mouseClick(window->cmdContinue, Qt::LeftButton);
        flushDeletes();
    }

private slots:
    void initTestCase() {
        if (!whyNoDesktop().isEmpty()) QSKIP(qPrintable(whyNoDesktop()));
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(UseProgramFolder(m_program));
        PrefsModule::SetKeyringEnabled(false);
        LanguageModule::InitLanguageModule();
        LanguageModule::SetLanguage(QStringLiteral("EnglishUS"));
    }

    void init() {
        ShellHooks::ResetAll();
        A_Utils::InstallBookHooks();
        A_Utils::InstallNavigationHooks();
        A_Utils::InstallLinkHooks();
        gFeedbackPlaced = false;
        m_main = new ORVAAuthorForm();
        m_main->setGeometry(100, 80, 1000, 700);
        m_main->show();
        QVERIFY2(framed(m_main), "openbox did not frame the main window");
    }

    void cleanup() {
        A_Utils::CloseFeedbackWindows();
        delete m_main;
        flushDeletes();
    }

    // Whatever its text, a window nobody moved opens 5 % of the main window's width from
    // its left and 90 pixels below its top, 40 % wide, and shows its text whole.
    void anUnmovedWindowOpensInItsPlaceAndFitsItsText() {
        const QRect main = m_main->frameGeometry();
        const QPoint place = main.topLeft() + QPoint(int(std::lrint(0.05 * m_main->width())), 90);
        QRect first;
        for (int paragraphCount : {1, 6, 1, 6}) {
            v_Feedback* window = open(QStringLiteral("Quiz"), paragraphs(paragraphCount));
            QVERIFY(window);
            const QRect outer = window->frameGeometry();
            QCOMPARE(outer.topLeft(), place);
            QCOMPARE(outer.width(), int(std::lrint(0.4 * m_main->width())));
            QCOMPARE(window->txt->verticalScrollBar()->maximum(), 0);
            if (paragraphCount == 1 && first.isNull()) first = outer;
            if (paragraphCount == 1) QCOMPARE(outer, first);
            close(window);
            QVERIFY(!gFeedbackPlaced);
        }
    }

    // Dragged by its title bar and resized by the window manager, closed, and opened again
    // several times: it comes back exactly there, frame and all.
    void aWindowTheAuthorPlacedReopensThere() {
        v_Feedback* window = open(QStringLiteral("Quiz"), paragraphs(1));
        QVERIFY(window);
        const QRect shown = window->frameGeometry();
        const QMargins frame = window->windowHandle()->frameMargins();
        const QPoint titleBar = shown.topLeft() + QPoint(shown.width() / 2, frame.top() / 2);
        // The pointer rests on the title bar before the button goes down, and the drag
        // goes in steps, as a hand moves it.
        const QPoint step(-10, 20);
        const int steps = 6;
        const QPoint by = step * steps;
        QStringList drag{QStringLiteral("mousemove"),   QString::number(titleBar.x()),
                         QString::number(titleBar.y()), QStringLiteral("sleep"),
                         QStringLiteral("0.3"),         QStringLiteral("mousedown"),
                         QStringLiteral("1"),           QStringLiteral("sleep"),
                         QStringLiteral("0.3")};
        for (int i = 0; i < steps; ++i)
            drag << QStringLiteral("mousemove_relative") << QStringLiteral("--")
                 << QString::number(step.x()) << QString::number(step.y())
                 << QStringLiteral("sleep") << QStringLiteral("0.1");
        drag << QStringLiteral("mouseup") << QStringLiteral("1");
        QVERIFY(xdotool(drag));
        QTRY_COMPARE_WITH_TIMEOUT(window->frameGeometry().topLeft(), shown.topLeft() + by, 5000);
        const QSize inner(window->width() + 70, window->height() + 90);
        QVERIFY(xdotool({QStringLiteral("windowsize"), QString::number(window->winId()),
                         QString::number(inner.width()), QString::number(inner.height())}));
        QTRY_COMPARE_WITH_TIMEOUT(window->size(), inner, 5000);
        const QRect placed = window->frameGeometry();
        close(window);
        QVERIFY(gFeedbackPlaced);

        for (int i = 0; i < 3; ++i) {
            window = open(QStringLiteral("Quiz"), paragraphs(1 + 5 * (i % 2)));
            QVERIFY(window);
            QTRY_COMPARE_WITH_TIMEOUT(window->frameGeometry(), placed, 5000);
            QCOMPARE(window->size(), inner);
            close(window);
            QCOMPARE(QRect(WinAPI::TwipsToPixels(gFeedbackLeft),
                           WinAPI::TwipsToPixels(gFeedbackTop),
                           WinAPI::TwipsToPixels(gFeedbackWidth),
                           WinAPI::TwipsToPixels(gFeedbackHeight)),
                     placed);
        }
    }
};

int main(int argc, char** argv) {
    // The desktop is the test's own: it is started before the application connects to it.
    Desktop desktop;
    qputenv("QT_QPA_PLATFORM", desktop.start() ? "xcb" : "offscreen");
    QApplication app(argc, argv);
    TestFeedbackWindows test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_feedbackwindows.moc"
