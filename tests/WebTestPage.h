// A browser page for the tests that load exported lessons: it keeps the error messages of
// its console, and runs a script or loads an address, waiting for the answer. Beside it, a
// request watcher that notes the files a page asks for that are not on the disk, and a
// script that makes every frame report a resource that failed to load.
#pragma once

#include <QEventLoop>
#include <QFileInfo>
#include <QMutex>
#include <QSignalSpy>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineUrlRequestInterceptor>

class WebTestPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;
    QStringList errors;

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int line, const QString& source) override {
        if (level == ErrorMessageLevel)
            errors << QStringLiteral("%1 (%2:%3)").arg(message, source, QString::number(line));
    }
};

// The value of a script run in the page's main frame.
inline QVariant run(QWebEnginePage& page, const QString& script) {
    QVariant result;
    QEventLoop loop;
    page.runJavaScript(script, [&](const QVariant& value) {
        result = value;
        loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    return result;
}

inline bool load(QWebEnginePage& page, const QUrl& url) {
    QSignalSpy finished(&page, &QWebEnginePage::loadFinished);
    page.load(url);
    return finished.wait(10000) && finished.first().first().toBool();
}

// Notes every file the engine asks for that is not on the disk, and any request that
// leaves the disk (an exported lesson loads nothing from elsewhere).
class FileChecker : public QWebEngineUrlRequestInterceptor {
public:
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const QUrl url = info.requestUrl();
        QMutexLocker lock(&m_mutex);
        if (url.scheme() == QLatin1String("file")) {
            if (!QFileInfo(url.toLocalFile()).isFile()) m_failed << url.toString();
            m_asked << url.toLocalFile();
        } else if (url.scheme() != QLatin1String("data") &&
                   url.scheme() != QLatin1String("about")) {
            m_failed << url.toString();
        }
    }
    QStringList failed() {
        QMutexLocker lock(&m_mutex);
        return m_failed;
    }
    QStringList asked() {
        QMutexLocker lock(&m_mutex);
        return m_asked;
    }
    void clear() {
        QMutexLocker lock(&m_mutex);
        m_failed.clear();
        m_asked.clear();
    }

private:
    QMutex m_mutex;
    QStringList m_failed;
    QStringList m_asked;
};

// Makes every frame of the profile's pages report a resource that failed to load as an
// error of the console.
inline void InstallLoadErrorListener(QWebEngineProfile& profile) {
    QWebEngineScript listener;
    listener.setName(QStringLiteral("error listener"));
    listener.setSourceCode(QStringLiteral(R"(
window.addEventListener('error', function (event) {
    var t = event.target;
    if (t && t !== window && (t.src || t.href))
        console.error('failed to load ' + (t.currentSrc || t.src || t.href));
}, true);
)"));
    listener.setInjectionPoint(QWebEngineScript::DocumentCreation);
    listener.setRunsOnSubFrames(true);
    listener.setWorldId(QWebEngineScript::MainWorld);
    profile.scripts()->insert(listener);
}
