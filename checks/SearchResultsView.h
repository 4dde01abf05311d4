// The web view of the cross-book search's result page. It shows only the document the
// program hands it, served from memory through the program's own scheme, with scripts,
// plug-ins and every other load switched off; any navigation it is asked to make is handed
// to the window to decide on and then cancelled.
#pragma once

#include <QString>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <functional>

class QWebEngineProfile;

class SearchResultsPage : public QWebEnginePage {
    Q_OBJECT

public:
    SearchResultsPage(QWebEngineProfile* profile, QObject* parent);

    // Sees every address the page is asked to go to other than its own documents; the
    // navigation itself is always cancelled.
    std::function<void(const QUrl& url)> OnNavigate;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
};

class SearchResultsView : public QWebEngineView {
    Q_OBJECT

public:
    explicit SearchResultsView(QWidget* parent = nullptr);
    ~SearchResultsView() override;

    // Shows the document (a whole HTML text) in place of the one shown.
    void ShowDocument(const QString& html);
    // The document last handed to ShowDocument.
    const QString& Document() const { return m_document; }
    SearchResultsPage* ResultsPage() const { return m_page; }

private:
    QWebEngineProfile* m_profile = nullptr;
    SearchResultsPage* m_page = nullptr;
    QString m_document;
    int m_generation = 0;
};
