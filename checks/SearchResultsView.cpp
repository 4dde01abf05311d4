// The result page's web view: an off-the-record profile of its own that serves the
// program's document from memory and refuses every other request.
#include "checks/SearchResultsView.h"

#include "shell/WebSchemes.h"

#include <QBuffer>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlSchemeHandler>

namespace {

const QByteArray kScheme(WebSchemes::SearchResults);

bool isOwnDocument(const QUrl& url) {
    return url.scheme().toLatin1() == kScheme;
}

// Answers every request of the scheme with the view's current document.
class DocumentHandler : public QWebEngineUrlSchemeHandler {
public:
    DocumentHandler(const SearchResultsView* view, QObject* parent)
        : QWebEngineUrlSchemeHandler(parent), m_view(view) {}

    void requestStarted(QWebEngineUrlRequestJob* job) override {
        auto* body = new QBuffer(job);
        body->setData(m_view->Document().toUtf8());
        job->reply(QByteArrayLiteral("text/html"), body);
    }

private:
    const SearchResultsView* m_view;
};

// Nothing outside the program's own document is ever fetched: no picture, style sheet,
// script or page of a book reaches the network or the disk through this view.
class OwnDocumentsOnly : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        if (!isOwnDocument(info.requestUrl())) info.block(true);
    }
};

} // namespace

SearchResultsPage::SearchResultsPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent) {
    QWebEngineSettings* s = settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::AutoLoadImages, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    s->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
}

bool SearchResultsPage::acceptNavigationRequest(const QUrl& url, NavigationType type,
                                                bool isMainFrame) {
    if (isMainFrame && type != NavigationTypeLinkClicked &&
        (isOwnDocument(url) || url == QUrl(QStringLiteral("about:blank"))))
        return true;
    if (OnNavigate) OnNavigate(url);
    return false;
}

SearchResultsView::SearchResultsView(QWidget* parent) : QWebEngineView(parent) {
    m_profile = new QWebEngineProfile(this);
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    m_profile->installUrlSchemeHandler(kScheme, new DocumentHandler(this, m_profile));
    // Row links are only decided on, never loaded.
    WebSchemes::RefuseLoadsOf(m_profile, WebSchemes::SearchResultLink);
    m_profile->setUrlRequestInterceptor(new OwnDocumentsOnly(m_profile));
    m_page = new SearchResultsPage(m_profile, this);
    setPage(m_page);
    setContextMenuPolicy(Qt::NoContextMenu);
}

SearchResultsView::~SearchResultsView() {
    // The page must go before the profile it was made with.
    setPage(nullptr);
    delete m_page;
    delete m_profile;
}

void SearchResultsView::ShowDocument(const QString& html) {
    m_document = html;
    load(QUrl(QString::fromLatin1(kScheme) + QStringLiteral("://results/") +
              QString::number(++m_generation)));
}
