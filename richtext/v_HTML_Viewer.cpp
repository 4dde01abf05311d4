// The live previewer: the browser, its page and the port through which the channel reads
// and writes the player's two fields.
#include "richtext/v_HTML_Viewer.h"

#include "shell/ShellHooks.h"

#include "book/BookManagerOutline.h"
#include "editors/PropertyManager.h"
#include "foundation/PrefsModule.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "shell/ORVAAuthorForm.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

Q_LOGGING_CATEGORY(lcPreviewer, "orva.previewer")

namespace {

QPointer<v_HTML_Viewer>& instance() {
    static QPointer<v_HTML_Viewer> viewer;
    return viewer;
}

const char kPutInput[] = "(function (v) {"
                         " var f = document.getElementsByName('dataInput')[0];"
                         " if (!f || f.value !== '') return false;"
                         " f.value = v; return true; })(%1)";
const char kTakeOutput[] = "(function () {"
                           " var f = document.getElementsByName('dataOutput')[0];"
                           " if (!f) return '';"
                           " var v = f.value; if (v !== '') f.value = '';"
                           " return v; })()";

// Every file the previewer's page asks for passes the channel's rule: the player's own
// files and the book's media, never a file elsewhere that a link in the book's folder or a
// page's markup leads to. The engine asks on the user-interface thread, where the book
// lives.
class FileGuard : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        if (!PreviewChannel::MayRead(info.requestUrl())) info.block(true);
    }
};

} // namespace

// --------------------------------------------------------------------------- the page

PreviewWebPage::PreviewWebPage(QObject* parent) : QWebEnginePage(parent) {
    QWebEngineSettings* s = settings();
    // Book pictures are files; nothing of the web is fetched, and no window opens.
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    setUrlRequestInterceptor(new FileGuard(this));
}

bool PreviewWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type,
                                             bool isMainFrame) {
    Q_UNUSED(type)
    Q_UNUSED(isMainFrame)
    return PreviewChannel::AllowNavigation(url);
}

void PreviewWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                              const QString& message, int lineNumber,
                                              const QString& sourceID) {
    const QString line = QStringLiteral("%1 (%2:%3)").arg(message, sourceID).arg(lineNumber);
    switch (level) {
    case ErrorMessageLevel:
        qCWarning(lcPreviewer).noquote() << "script error:" << line;
        break;
    case WarningMessageLevel:
        qCInfo(lcPreviewer).noquote() << "script warning:" << line;
        break;
    case InfoMessageLevel:
        qCDebug(lcPreviewer).noquote() << line;
        break;
    }
}

QWebEnginePage* PreviewWebPage::createWindow(WebWindowType type) {
    Q_UNUSED(type)
    return nullptr;
}

// --------------------------------------------------------------------------- the port

class v_HTML_Viewer::WebPort : public PreviewPort {
public:
    explicit WebPort(QWebEnginePage* page) : m_page(page) {}

    void Navigate(const QUrl& url) override {
        if (m_page) m_page->setUrl(url);
    }

    void PutInput(const QString& value, std::function<void(bool)> done) override {
        if (!m_page) return;
        // The XML is data, never part of the script.
        m_page->runJavaScript(QString::fromLatin1(kPutInput).arg(Strings::JSStringLiteral(value)),
                              QWebEngineScript::ApplicationWorld,
                              [done](const QVariant& result) { done(result.toBool()); });
    }

    void TakeOutput(std::function<void(const QString&)> done) override {
        if (!m_page) return;
        m_page->runJavaScript(QString::fromLatin1(kTakeOutput), QWebEngineScript::ApplicationWorld,
                              [done](const QVariant& result) { done(result.toString()); });
    }

private:
    QPointer<QWebEnginePage> m_page;
};

// ------------------------------------------------------------------------- the window

v_HTML_Viewer* v_HTML_Viewer::Instance() {
    QPointer<v_HTML_Viewer>& viewer = instance();
    if (!viewer) {
        ORVAAuthorForm* main = ORVAAuthorForm::Loaded();
        viewer = new v_HTML_Viewer(main ? main->EditArea() : nullptr);
    }
    return viewer;
}

v_HTML_Viewer* v_HTML_Viewer::Loaded() {
    return instance().data();
}

v_HTML_Viewer::v_HTML_Viewer(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("v_HTML_Viewer"));
    hide();
    WebBrowser1 = new QWebEngineView(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    auto* page = new PreviewWebPage(WebBrowser1);
    WebBrowser1->setPage(page);
    m_port = std::make_unique<WebPort>(page);
    m_channel = new PreviewChannel(m_port.get(), this);
    connect(page, &QWebEnginePage::loadFinished, m_channel, &PreviewChannel::DocumentCompleted);
    connect(page, &QWebEnginePage::loadFinished, this, [page](bool ok) {
        if (!ok) qCWarning(lcPreviewer).noquote() << "could not load" << page->url().toString();
    });
    LanguageModule::TranslateForm(this);
    ReloadHTML();
}

v_HTML_Viewer::~v_HTML_Viewer() {
    // The channel's timer must not reach the port once the browser is going.
    delete m_channel;
    m_channel = nullptr;
}

void v_HTML_Viewer::Stuff() {
    m_channel->SetHostNavigation(DisplayMode == 0);
    m_channel->Stuff();
}

void v_HTML_Viewer::PopupPage(const QString& xml) {
    m_channel->PopupPage(xml);
}

void v_HTML_Viewer::ReloadHTML() {
    m_channel->ReloadHTML();
}

void v_HTML_Viewer::GradeAnswer() {
    // Only the "Original" mode shows the toolbar's Grade: the page grades itself.
    if (DisplayMode == 0)
        m_channel->GradeAnswer();
    else
        WinAPI::InfoBox(LanguageOA::Text(TextKey::FlashGrade));
}

void v_HTML_Viewer::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A closed book leaves nothing in the player: the next book starts on an empty one.
    if (!gBook.Loaded) ReloadHTML();
}

void v_HTML_Viewer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    WebBrowser1->setGeometry(rect());
}

void v_HTML_Viewer::InstallHooks() {
    PropertyManager::SetPreviewFactory([]() -> QWidget* { return Instance(); });
    BookManager::NavigatorHooks hooks = BookManager::CurrentNavigatorHooks();
    hooks.MarkBookXMLStale = [] { gBookXMLStale = true; };
    BookManager::SetNavigatorHooks(hooks);
    ShellHooks::UpdateViewerVariables = [] {
        if (v_HTML_Viewer* viewer = Loaded()) viewer->UpdateVariables();
    };
}
