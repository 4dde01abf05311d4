// The live previewer: the student view's window in the "HTML (beta)" display mode. A
// browser runs the player page of the data folder, which receives the book and the
// current page and asks the program for the pages the student goes to.
#pragma once

#include "editors/PropertyTabForm.h"
#include "richtext/PreviewChannel.h"
#include "uitext/TranslateSelf.h"

#include <QWebEnginePage>
#include <QWidget>

class QWebEngineView;

Q_DECLARE_LOGGING_CATEGORY(lcPreviewer)

// The previewer's page: it stays on the player page and writes the page's console
// messages to the program's log.
class PreviewWebPage : public QWebEnginePage {
    Q_OBJECT

public:
    explicit PreviewWebPage(QObject* parent = nullptr);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int lineNumber, const QString& sourceID) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
};

class v_HTML_Viewer : public QWidget, public PageViewProtocol, public ITranslatable {
    Q_OBJECT

public:
    // The one previewer, made on first use in the editing area of the main window.
    static v_HTML_Viewer* Instance();
    static v_HTML_Viewer* Loaded();
    ~v_HTML_Viewer() override;

    void Stuff() override;
    void ResetAnswer() override {}
    void PopupPage(const QString& xml);
    void ReloadHTML();
    void GradeAnswer() override;
    void UpdateVariables() {}
    void TranslateSelf() override {}

    PreviewChannel* Channel() const { return m_channel; }
    QWebEngineView* WebBrowser1 = nullptr;

    // Makes the previewer the property tabs' student view and lets the navigator's tree
    // rebuilds mark the book XML stale.
    static void InstallHooks();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    explicit v_HTML_Viewer(QWidget* parent);

    class WebPort;
    std::unique_ptr<WebPort> m_port;
    PreviewChannel* m_channel = nullptr;
};
