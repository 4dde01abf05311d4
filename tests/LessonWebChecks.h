// What a browser engine does with an exported lesson, as the lesson tests watch it: every
// file it asks for, every address off the disk (blocked, so no test reaches a network),
// resources that fail to load, and script dialogs.
#pragma once

#include "WebTestPage.h"

#include <QFileInfo>
#include <QMutex>
#include <QTest>
#include <QUrl>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineUrlRequestInterceptor>

// Notes every file the engine asks for that is not on the disk, and blocks and notes any
// request that leaves the lesson's disk (the lesson loads nothing from elsewhere) but for the
// addresses a test lets through.
class FileChecker : public QWebEngineUrlRequestInterceptor {
public:
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const QUrl url = info.requestUrl();
        QMutexLocker lock(&m_mutex);
        if (url.scheme() == QLatin1String("file")) {
            if (!QFileInfo(url.toLocalFile()).isFile()) m_failed << url.toString();
            m_asked << url.toLocalFile();
        } else if (m_allowed.contains(url.toString())) {
            m_asked << url.toString();
        } else if (url.scheme() != QLatin1String("data") &&
                   url.scheme() != QLatin1String("about")) {
            info.block(true);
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
        m_allowed.clear();
    }
    void allow(const QString& address) {
        QMutexLocker lock(&m_mutex);
        m_allowed << address;
    }

private:
    QMutex m_mutex;
    QStringList m_failed;
    QStringList m_asked;
    QStringList m_allowed;
};

// Every frame reports a resource that failed to load as an error of the console.
inline void ReportFailedResources(QWebEngineProfile& profile) {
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

// The page the lesson tests watch: WebTestPage keeps every box a script asks for.
using DialogWatchingPage = WebTestPage;

// Loads a lesson page from the disk as a student opens it and waits until it has drawn itself.
inline bool OpenLessonPage(QWebEnginePage& page, const QString& file) {
    return load(page, QUrl::fromLocalFile(file)) &&
           QTest::qWaitFor(
               [&] {
                   return run(page, "document.documentElement.getAttribute('data-ready')") ==
                          QLatin1String("true");
               },
               5000);
}
