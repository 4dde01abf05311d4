// The publishing movie's host: the browser, the movie's variables and its commands.
#include "export/MovieHost.h"

#include "shell/WebSchemes.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <memory>

Q_LOGGING_CATEGORY(lcMovie, "orva.movie")

namespace {

// A text as a script string literal: the value is data, never part of the script.
QString scriptLiteral(const QString& text) {
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

constexpr int kAnswerMs = 2000;

} // namespace

// --------------------------------------------------------------------------- the page

MovieWebPage::MovieWebPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent) {
    QWebEngineSettings* s = settings();
    // The movie is a file of the data folder; it fetches nothing and opens no window.
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
}

bool MovieWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    Q_UNUSED(type)
    Q_UNUSED(isMainFrame)
    if (url.scheme() == QLatin1String(WebSchemes::MovieCommand)) {
        const QString command = url.path(QUrl::FullyDecoded);
        const QString args = QUrl::fromPercentEncoding(url.query(QUrl::FullyEncoded).toUtf8());
        // Queued, so that a command that closes the window does not do so inside the
        // engine's own call.
        QTimer::singleShot(0, this, [this, command, args] { emit FSCommand(command, args); });
        return false;
    }
    // The movie itself loads; nothing else replaces it.
    return url.isLocalFile() && type != NavigationTypeLinkClicked;
}

void MovieWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                            const QString& message, int lineNumber,
                                            const QString& sourceID) {
    // Only where a script failed: the movie's own messages may carry what the author typed.
    if (level == ErrorMessageLevel)
        qCWarning(lcMovie).noquote() << "script error in" << sourceID << "line" << lineNumber;
    Q_UNUSED(message)
}

QWebEnginePage* MovieWebPage::createWindow(WebWindowType type) {
    Q_UNUSED(type)
    return nullptr;
}

// --------------------------------------------------------------------------- the host

MovieHost::MovieHost(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ShockwaveFlash1"));
    // A profile of its own that keeps nothing on disk: what the author types into the
    // movie (the password above all) lives only as long as the window.
    m_profile = new QWebEngineProfile(this);
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    // Commands are only decided on, never loaded.
    WebSchemes::RefuseLoadsOf(m_profile, WebSchemes::MovieCommand);
    m_view = new QWebEngineView(this);
    m_page = new MovieWebPage(m_profile, m_view);
    m_view->setPage(m_page);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    connect(m_page, &MovieWebPage::FSCommand, this, &MovieHost::FSCommand);
    connect(m_page, &QWebEnginePage::loadFinished, this, &MovieHost::loadFinished);
}

MovieHost::~MovieHost() {
    // The page must go before the profile it was made with.
    m_view->setPage(nullptr);
    delete m_page;
}

void MovieHost::SetMovie(const QString& file) {
    m_movie = file;
    m_loaded = false;
    m_page->load(QUrl::fromLocalFile(file));
}

void MovieHost::loadFinished(bool ok) {
    // A command the movie sends is a navigation refused, which ends as a failed load: the
    // movie itself stays loaded.
    if (m_loaded && !ok) return;
    m_loaded = ok;
    if (ok) {
        const QList<QPair<QString, QString>> pending = std::exchange(m_pending, {});
        for (const auto& [name, value] : pending)
            handOver(name, value);
    }
    emit MovieLoaded(ok);
}

void MovieHost::SetVariable(const QString& name, const QString& value) {
    if (!m_loaded) {
        m_pending.append({name, value});
        return;
    }
    handOver(name, value);
}

void MovieHost::handOver(const QString& name, const QString& value) {
    m_page->runJavaScript(QStringLiteral("window.SetVariable && SetVariable(%1, %2)")
                              .arg(scriptLiteral(name), scriptLiteral(value)));
}

QString MovieHost::GetVariable(const QString& name) {
    if (!m_loaded) return QString();
    // The answer may come after the wait has given up: it then goes nowhere.
    struct Answer {
        QString value;
        QEventLoop loop;
    };
    auto answer = std::make_shared<Answer>();
    m_page->runJavaScript(QStringLiteral("window.GetVariable ? String(GetVariable(%1)) : ''")
                              .arg(scriptLiteral(name)),
                          [answer](const QVariant& value) {
                              answer->value = value.toString();
                              answer->loop.quit();
                          });
    QTimer::singleShot(kAnswerMs, &answer->loop, &QEventLoop::quit);
    answer->loop.exec();
    return std::exchange(answer->value, QString());
}
