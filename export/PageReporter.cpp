// The report tab's view and its page.
#include "export/PageReporter.h"

#include "book/BookManagerPage.h"
#include "editors/PropertyManager.h"
#include "export/BookManagerReport.h"
#include "shell/A_UtilsMain.h"
#include "shell/ORVAAuthorForm.h"
#include "shell/UC_HelpContextButton.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

// Shows the current page's report in one shared web view and turns clicks in it into link strings
// for the idle queue. ShowReport() builds the HTML, ShowHTML() opens the page's load gate, and
// acceptNavigationRequest() refuses other navigation, passing clicks through LinkToFollow(). The
// view is held by a QPointer, which becomes null when its parent deletes it, so Instance() can
// build a new one and Loaded() never returns a dangling pointer.
QPointer<PageReporter>& instance() {
    static QPointer<PageReporter> view;
    return view;
}

// The ampersand goes first: replaced later, it would turn the "&lt;" made from "<" into
// "&amp;lt;".
QString attribute(const QString& value) {
    QString out = value;
    out.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    out.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    out.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    out.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return out;
}

// Canonical paths resolve links and "..", and are empty for something that does not exist, which
// counts as outside. The added slash keeps "/books/ab/x" from matching the folder "/books/a".
bool insideFolder(const QString& path, const QString& folder) {
    const QString real = QFileInfo(path).canonicalFilePath();
    const QString root = QFileInfo(folder).canonicalFilePath();
    return !real.isEmpty() && !root.isEmpty() && real.startsWith(root + QLatin1Char('/'));
}

} // namespace

// ----------------------------------------------------------------------------- the page

PageReportWebPage::PageReportWebPage(QObject* parent) : QWebEnginePage(parent) {
    QWebEngineSettings* s = settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    // The report has a file base address, so its pictures need this to load from disk.
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    // The gate closes when a load ends, whether it succeeded or not.
    connect(this, &QWebEnginePage::loadFinished, this, [this](bool) { m_expectLoad = false; });
}

// The flag must be set before setHtml(), whose load is itself put to acceptNavigationRequest().
void PageReportWebPage::ShowHTML(const QString& html, const QUrl& base) {
    m_expectLoad = true;
    setHtml(html, base);
}

// Returns the link in the form Follow takes, or an empty string for one that must not be followed.
QString PageReportWebPage::LinkToFollow(const QUrl& url, const QString& bookFolder) {
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("jump") || scheme == QLatin1String("popup") ||
        scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
        scheme == QLatin1String("mailto")) {
        const QString address = QUrl::fromPercentEncoding(url.toEncoded());
        if (scheme != QLatin1String("jump") && scheme != QLatin1String("popup")) return address;
        // "jump:///Name" as the view writes it, or "jump://name" (a host, lower-cased).
        QString name = address.mid(scheme.size() + 1);
        while (name.startsWith(QLatin1Char('/'))) name.remove(0, 1);
        if (name.endsWith(QLatin1Char('/'))) name.chop(1);
        if (name.isEmpty()) return QString();
        return scheme + QStringLiteral("://") + name;
    }
    if (scheme == QLatin1String("file") && !bookFolder.isEmpty()) {
        const QString path = url.toLocalFile();
        // The canonical path is returned, so the file that gets opened is the one that was
        // checked.
        if (QFileInfo(path).isFile() && insideFolder(path, bookFolder))
            return QStringLiteral("file://") + QFileInfo(path).canonicalFilePath();
    }
    return QString();
}

// A clicked link never navigates the view; it is handed to Follow and refused here. Without an
// open book the folder is empty, so file links are dropped.
bool PageReportWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type,
                                                bool isMainFrame) {
    if (type == NavigationTypeLinkClicked) {
        if (isMainFrame) {
            const QString link =
                LinkToFollow(url, gBook.Path.isEmpty() ? QString()
                                                       : QFileInfo(gBook.Path).absolutePath());
            if (!link.isEmpty() && Follow) Follow(link);
        }
        return false;
    }
    // Only the report this page was given loads; nothing it holds can lead elsewhere.
    if (type == NavigationTypeRedirect || type == NavigationTypeFormSubmitted ||
        type == NavigationTypeBackForward || type == NavigationTypeReload)
        return false;
    // Frames inside the report are refused even while it loads.
    return m_expectLoad && isMainFrame;
}

// With no page returned, a request for a new window comes to nothing.
QWebEnginePage* PageReportWebPage::createWindow(WebWindowType type) {
    Q_UNUSED(type)
    return nullptr;
}

// ----------------------------------------------------------------------------- the view

PageReporter* PageReporter::Instance() {
    // A reference, so that the new view is stored in the shared pointer and not in a copy.
    QPointer<PageReporter>& view = instance();
    if (!view) {
        ORVAAuthorForm* main = ORVAAuthorForm::Loaded();
        view = new PageReporter(main ? main->EditArea() : nullptr);
    }
    return view;
}

PageReporter* PageReporter::Loaded() {
    return instance().data();
}

PageReporter::PageReporter(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PageReporter"));
    hide();
    lblHeading = new QLabel(this);
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    WebBrowser1 = new QWebEngineView(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    m_page = new PageReportWebPage(WebBrowser1);
    // The link is queued instead of being carried out inside the engine's navigation callback.
    m_page->Follow = [](const QString& link) { A_Utils::QueueIdleAction(link); };
    WebBrowser1->setPage(m_page);
    cmdPrint = new QPushButton(this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    connect(cmdPrint, &QPushButton::clicked, this, &PageReporter::print);
    cmdHelp = new UC_HelpContextButton(this, 0, QStringLiteral("the page report"));
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    TranslateSelf();
    // Even the blank page goes through ShowHTML(), since the gate would refuse a plain load.
    m_page->ShowHTML(QStringLiteral("<html><body></body></html>"), QUrl());
}

PageReporter::~PageReporter() = default;

void PageReporter::TranslateSelf() {
    lblHeading->setText(LanguageOA::Text(TextKey::ReportTabHeading));
    cmdPrint->setText(LanguageOA::Text(TextKey::ButtonPrint));
}

void PageReporter::Stuff() {
    ShowReport();
}

void PageReporter::ShowReport() {
    try {
        QString report = BookManagerReport::PageReport(gCurrentPage, true, true);
        // A URL parser makes the host of "jump://Name" lower case and refuses blanks in it:
        // with an empty host the page name reaches the link follower as written.
        static const QRegularExpression pageLink(
            QStringLiteral("(href\\s*=\\s*[\"']?)(jump|popup)://(?!/)"),
            QRegularExpression::CaseInsensitiveOption);
        report.replace(pageLink, QStringLiteral("\\1\\2:///"));
        // The closing slash makes relative names resolve inside the folder: with "/books/a/",
        // "p.png" is "/books/a/p.png"; without it, "/books/p.png".
        const QString folder =
            gBook.Path.isEmpty() ? QString() : QFileInfo(gBook.Path).absolutePath() + QLatin1Char('/');
        const QUrl base = QUrl::fromLocalFile(folder);
        const QString html = QStringLiteral("<html><head><base href=\"") +
                             attribute(base.toString(QUrl::FullyEncoded)) +
                             QStringLiteral("\"></head><body bgcolor=#FFFFFF>") + report +
                             QStringLiteral("</body></html>");
        m_page->ShowHTML(html, base);
    } catch (...) {
        // An empty view rather than an error box over the editor.
    }
}

// Printing goes on after this returns, so the printer is a member that lives until printFinished,
// and doubles as the busy mark.
void PageReporter::print() {
    if (m_printer) return; // a print is still running
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(m_printer.get(), this);
    if (dialog.exec() != QDialog::Accepted) {
        // Without this reset a cancelled dialog would block later printing.
        m_printer.reset();
        return;
    }
    // Connected anew for each job, so it must fire once only or the handlers would pile up.
    connect(
        WebBrowser1, &QWebEngineView::printFinished, this, [this](bool) { m_printer.reset(); },
        Qt::SingleShotConnection);
    WebBrowser1->print(m_printer.get());
}

// The help button and heading take the top, the print button the bottom, and the report what is
// left. At width 400 with a help button 24 wide, the button sits at 372 and the heading spans 4 to
// 368. The zero limits keep sizes from going negative in a tiny window.
void PageReporter::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int margin = 4;
    const QSize help = cmdHelp->size(); // a fixed size
    cmdHelp->move(width() - help.width() - margin, margin);
    const QSize label = lblHeading->sizeHint();
    lblHeading->setGeometry(margin, margin, std::max(0, cmdHelp->x() - 2 * margin),
                            std::max(label.height(), help.height()));
    const QSize button = cmdPrint->sizeHint();
    cmdPrint->setGeometry((width() - button.width()) / 2, height() - button.height() - margin,
                          button.width(), button.height());
    // QRect::bottom() is the last row inside the rectangle: a heading at 4 with height 24 gives
    // 27, so the report starts at 31.
    const int top = lblHeading->geometry().bottom() + margin;
    WebBrowser1->setGeometry(0, top, width(), std::max(0, cmdPrint->y() - margin - top));
}

// Only the factory is registered; the view and its web engine page are built when it is first
// called.
void PageReporter::InstallHooks() {
    PropertyManager::SetReportFactory([]() -> QWidget* { return Instance(); });
}
