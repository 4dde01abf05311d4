// The report tab: the current page's author report in a browser, with a Print button.
// The browser runs no script and no plugin and never leaves the report: a link the author
// clicks in it is handed to the link follower, as it would act in the lesson.
#pragma once

#include "editors/PropertyTabForm.h"
#include "uitext/TranslateSelf.h"

#include <QPointer>
#include <QWebEnginePage>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QPrinter;
class QPushButton;
class QWebEngineView;
class UC_HelpContextButton;

// The report's page: only the report itself loads; clicked links of its main frame go to the
// follow callback, everything else is refused.
class PageReportWebPage : public QWebEnginePage {
    Q_OBJECT

public:
    explicit PageReportWebPage(QObject* parent = nullptr);

    // Loads the report text with the book's folder as its base.
    void ShowHTML(const QString& html, const QUrl& base);

    // The link to follow for a clicked address: jump and pop-up links, web and mail links,
    // and files inside bookFolder, as the link follower reads them; "" for anything else.
    static QString LinkToFollow(const QUrl& url, const QString& bookFolder);

    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

    std::function<void(const QString& link)> Follow;

protected:
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    bool m_expectLoad = false;
};

class PageReporter : public QWidget, public PageViewProtocol, public ITranslatable {
    Q_OBJECT

public:
    // The one report view, made on first use in the editing area of the main window.
    static PageReporter* Instance();
    static PageReporter* Loaded();
    ~PageReporter() override;

    void Stuff() override;
    // Shows the report when the tabs ask for the view to be filled.
    void Handle() { Stuff(); }
    void ShowReport();
    void TranslateSelf() override;

    QLabel* lblHeading = nullptr;
    QWebEngineView* WebBrowser1 = nullptr;
    QPushButton* cmdPrint = nullptr;
    UC_HelpContextButton* cmdHelp = nullptr; // at the top right
    PageReportWebPage* Page() const { return m_page; }

    // Makes this view the property tabs' report view.
    static void InstallHooks();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    explicit PageReporter(QWidget* parent);
    void print();

    PageReportWebPage* m_page = nullptr;
    std::unique_ptr<QPrinter> m_printer;
};
