// The help window over the help pages. Pages are our own HTML; a QTextBrowser runs no
// scripts, and links that leave the help folder go to the desktop's own programs through
// the one guarded opener.
#include "shell/HelpBrowserForm.h"

#include "foundation/WinAPI.h"
#include "shell/HelpModule.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// Keeps one help window, reached through a guarded pointer that turns null when the window is
// deleted, so the next Instance call builds a new one. ShowPage hands a path to open, which either
// loads the file into the browser or writes an error page. Clicked links come back through
// browser_AnchorClicked, which sends web addresses to the desktop and keeps local pages in the
// window. Each change of the browser's source refreshes the caption.
QPointer<HelpBrowserForm>& instanceSlot() {
    static QPointer<HelpBrowserForm> form;
    return form;
}

bool isWebAddress(const QUrl& url) {
    // A relative link has no scheme and a help page has the file scheme, so both answer false and
    // are handled inside the window.
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
           scheme == QLatin1String("mailto");
}

} // namespace

HelpBrowserForm* HelpBrowserForm::Instance() {
    QPointer<HelpBrowserForm>& form = instanceSlot();
    if (!form) {
        form = new HelpBrowserForm(); // released by its own close, or when the program ends
        // The window has no parent to delete it, so one still open at the end of the program is
        // scheduled for deletion here. If it was closed earlier, the connection went with it.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, form.data(), &QObject::deleteLater);
    }
    return form;
}

HelpBrowserForm* HelpBrowserForm::Loaded() {
    return instanceSlot().data();
}

void HelpBrowserForm::ShowPage(const QString& path) {
    // This must be asked before Instance, which creates the window and would make the answer false
    // each time. A window that is already open is not centred again and keeps the place the user
    // gave it.
    const bool firstShowing = !Loaded();
    HelpBrowserForm* form = Instance();
    form->open(path);
    if (firstShowing) WinAPI::CenterForm(form, QApplication::activeWindow());
    form->show();
    form->raise();
    form->activateWindow();
}

HelpBrowserForm::HelpBrowserForm(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("HelpBrowserForm"));
    // Closing deletes the window instead of hiding it, and that deletion is what clears the
    // pointer in instanceSlot.
    setAttribute(Qt::WA_DeleteOnClose);
    buildUi();
    resize(760, 560);
    LanguageModule::TranslateForm(this);
}

void HelpBrowserForm::buildUi() {
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    cmdBack = new QPushButton(this);
    cmdBack->setObjectName(QStringLiteral("cmdBack"));
    cmdContents = new QPushButton(this);
    cmdContents->setObjectName(QStringLiteral("cmdContents"));
    cmdClose = new QPushButton(this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    buttons->addWidget(cmdBack);
    buttons->addWidget(cmdContents);
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    layout->addLayout(buttons);

    browser = new QTextBrowser(this);
    browser->setObjectName(QStringLiteral("browser"));
    // With this off, a click does not navigate by itself but only emits anchorClicked, so
    // browser_AnchorClicked decides where each link goes.
    browser->setOpenLinks(false);
    browser->setOpenExternalLinks(false);
    layout->addWidget(browser);

    // There is no history yet; backwardAvailable switches the button from here on.
    cmdBack->setEnabled(false);
    connect(browser, &QTextBrowser::anchorClicked, this, &HelpBrowserForm::browser_AnchorClicked);
    connect(browser, &QTextBrowser::sourceChanged, this, &HelpBrowserForm::browser_SourceChanged);
    connect(browser, &QTextBrowser::backwardAvailable, cmdBack, &QPushButton::setEnabled);
    connect(cmdBack, &QPushButton::clicked, this, &HelpBrowserForm::cmdBack_Click);
    connect(cmdContents, &QPushButton::clicked, this, &HelpBrowserForm::cmdContents_Click);
    connect(cmdClose, &QPushButton::clicked, this, &HelpBrowserForm::cmdClose_Click);
}

void HelpBrowserForm::TranslateSelf() {
    LanguageModule::SetButtonCaption(cmdBack, LanguageOA::Text(TextKey::ButtonBack));
    LanguageModule::SetButtonCaption(cmdContents, LanguageOA::Text(TextKey::MenuHelpContents));
    LanguageModule::SetButtonCaption(cmdClose, LanguageOA::Text(TextKey::ButtonClose));
    updateCaption();
}

QString HelpBrowserForm::CurrentPage() const {
    const QUrl source = browser->source();
    return source.isLocalFile() ? source.toLocalFile() : QString();
}

void HelpBrowserForm::open(const QString& path) {
    // The anchor is cut off before the file is looked up, since it is no part of the file name:
    // "C:/help/a.html#top" is checked as "C:/help/a.html" and gets the fragment "top" further
    // down.
    const qsizetype hash = path.indexOf(QLatin1Char('#'));
    const QString file = hash < 0 ? path : path.left(hash);
    if (!QFileInfo(file).isFile()) {
        browser->setSource(QUrl());
        // The message and the path are escaped because they are inserted into HTML, where a "<" or
        // "&" in a folder name would be taken for markup.
        browser->setHtml(QStringLiteral("<h2>") + WinAPI::RunTimeErrorText(53).toHtmlEscaped() +
                         QStringLiteral("</h2><p>") + file.toHtmlEscaped() +
                         QStringLiteral("</p>"));
        // setHtml emits no sourceChanged, so the caption has to be refreshed here, after the new
        // content is in place.
        updateCaption();
        return;
    }
    QUrl url = QUrl::fromLocalFile(file);
    if (hash >= 0) url.setFragment(path.mid(hash + 1));
    browser->setSource(url);
}

void HelpBrowserForm::updateCaption() {
    const QString title = browser->documentTitle();
    const QString help = LanguageOA::Text(TextKey::HelpCaption);
    setWindowTitle(title.isEmpty() ? help : help + QStringLiteral(" - ") + title);
}

void HelpBrowserForm::browser_AnchorClicked(const QUrl& url) {
    try {
        if (isWebAddress(url)) {
            WinAPI::ShellOpen(url.toString());
            return;
        }
        const QUrl target = browser->source().resolved(url);
        if (target.isLocalFile() && QFileInfo(target.toLocalFile()).isFile())
            browser->setSource(target);
        else if (target.isLocalFile())
            open(target.toLocalFile());
    } catch (const std::exception&) {
        // A link that cannot be followed leaves the page as it is.
    }
}

void HelpBrowserForm::browser_SourceChanged(const QUrl&) {
    // Opened pages, followed links and the Back button all pass through here, so none of them has
    // to set the caption itself.
    updateCaption();
}

void HelpBrowserForm::cmdBack_Click() {
    browser->backward();
}

void HelpBrowserForm::cmdContents_Click() {
    try {
        // An empty topic stands for the contents page. If finding it throws, the present page
        // stays.
        open(HelpModule::ResolveHelpPage(HelpModule::HelpFilePath(), QString()));
    } catch (const std::exception&) {
    }
}

void HelpBrowserForm::cmdClose_Click() {
    close();
}
