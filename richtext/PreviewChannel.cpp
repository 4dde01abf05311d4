// The previewer's channel: load stages, the navigation rule, the queue of texts for the
// player and the player's commands.
#include "richtext/PreviewChannel.h"

#include "book/BookManager.h"
#include "book/MediaPaths.h"
#include "export/FlashMX_Export.h"
#include "export/OVX2XMLModule.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "foundation/XMLModule.h"
#include "shell/A_Utils.h"
#include "shell/A_UtilsLinks.h"

#include <QFileInfo>
#include <QPointer>
#include <QTimer>

bool gBookXMLStale = false;

namespace {

const QLatin1String kBlank("about:blank");

bool sameText(const QString& a, QLatin1String b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// What the player reads is made with the player's attributes, and only that.
template <typename Make> QString inPlayerMode(Make make) {
    PlayerXMLModeScope playerMode;
    return make();
}

// The two pages that exist only in the player.
bool isPlayerOnlyPage(const QString& name) {
    return sameText(name, QLatin1String("About this lesson")) ||
           sameText(name, QLatin1String("Lesson Completed"));
}

} // namespace

PreviewChannel::PreviewChannel(PreviewPort* port, QObject* parent) : QObject(parent), m_port(port) {
    timerChildCheck = new QTimer(this);
    timerChildCheck->setObjectName(QStringLiteral("timerChildCheck"));
    timerChildCheck->setInterval(PollIntervalMs);
    connect(timerChildCheck, &QTimer::timeout, this, &PreviewChannel::Poll);
}

PreviewChannel::~PreviewChannel() = default;

QString PreviewChannel::PlayerPage() {
    return OVX2XMLModule::PreviewPage();
}

bool PreviewChannel::AllowNavigation(const QUrl& url, const QString& playerPage) {
    if (url.toString().compare(kBlank, Qt::CaseInsensitive) == 0) return true;
    // The player page as it is, and nothing that could make it do something else.
    if (!url.isLocalFile() || url.hasQuery() || url.hasFragment()) return false;
    const QFileInfo target(url.toLocalFile());
    const QFileInfo player(playerPage);
    if (!target.exists() || !player.exists()) return false;
    return target.canonicalFilePath() == player.canonicalFilePath();
}

bool PreviewChannel::MayRead(const QUrl& url, const QString& playerPage) {
    if (!url.isLocalFile()) return true;
    const QString path = url.toLocalFile();
    const QString real = QFileInfo(path).canonicalFilePath();
    const QString playerFolder = QFileInfo(playerPage).canonicalPath();
    if (!real.isEmpty() && !playerFolder.isEmpty() &&
        real.startsWith(playerFolder + QLatin1Char('/')))
        return true;
    return BookManager::LocateMedia(gBook, path).kind == BookManager::MediaPlace::Inside;
}

void PreviewChannel::ReloadHTML() {
    ++m_generation;
    m_ready = false;
    m_hostNavigation = -1;
    m_stage = 0;
    m_putInFlight = false;
    m_takeInFlight = false;
    m_outbox.clear();
    timerChildCheck->stop();
    m_port->Navigate(QUrl(kBlank));
}

void PreviewChannel::DocumentCompleted(bool ok) {
    if (m_stage != 0) {
        m_stage = 2;
        pollSoon(); // the player says INIT once it has loaded
        return;
    }
    // A load broken off by the restart ends too: the blank page is still to come.
    if (!ok) return;
    m_stage = 1;
    m_port->Navigate(QUrl::fromLocalFile(PlayerPage()));
    timerChildCheck->start();
}

void PreviewChannel::Stuff() {
    if (!m_ready) return;
    if (gBookXMLStale) {
        // The page shown goes first, with the book's information, so that the student view
        // shows it at once (it is on its way while the list is made); then the book as its
        // page list. Each other page is made when it is shown, so a large book opens without
        // a wait.
        gBookXMLStale = false;
        const QString first = inPlayerMode([] {
            const QString page = currentPageXML();
            return page.isEmpty()
                       ? page
                       : FlashMX_Export::PartialBookXML(FlashMX_Export::JQueryPlayer, page);
        });
        if (!first.isEmpty()) DataToHTML(QStringLiteral("BOOK"), first);
        DataToHTML(QStringLiteral("BOOK"), inPlayerMode([] {
                       return FlashMX_Export::PageListXML(FlashMX_Export::JQueryPlayer);
                   }));
        return;
    }
    const QString page = inPlayerMode([] { return currentPageXML(); });
    if (!page.isEmpty()) DataToHTML(QStringLiteral("PAGE"), page);
}

// The current page as the player reads it (in player mode); empty when no page is current.
// A page whose markup could not be repaired is still shown as what it is, so that the
// student view does not stay on the page before with no word.
QString PreviewChannel::currentPageXML() {
    if (gCurrentPageIndex == 0 || gCurrentPage.Name.isEmpty()) return QString();
    const QString page =
        FlashMX_Export::PageXML(gCurrentPage, QString(), FlashMX_Export::JQueryPlayer);
    if (!page.isEmpty()) return page;
    return QStringLiteral("<PAGE") +
           XMLModule::XMLAttribute(QStringLiteral("ID"), gCurrentPage.Name) +
           XMLModule::XMLAttribute(QStringLiteral("TYPE"), gCurrentPage.Type) +
           QStringLiteral(" UNREADABLE=\"True\"></PAGE>");
}

void PreviewChannel::SetHostNavigation(bool host) {
    if (!m_ready || m_hostNavigation == int(host)) return;
    m_hostNavigation = int(host);
    DataToHTML(QStringLiteral("COMMAND"), host ? QStringLiteral("<COMMAND>HOSTNAV</COMMAND>")
                                               : QStringLiteral("<COMMAND>PLAYERNAV</COMMAND>"));
}

void PreviewChannel::GradeAnswer() {
    if (m_ready) DataToHTML(QStringLiteral("COMMAND"), QStringLiteral("<COMMAND>GRADE</COMMAND>"));
}

void PreviewChannel::PopupPage(const QString& xml) {
    if (xml.isEmpty()) return;
    if (!m_ready) {
        m_pendingPopup = xml;
        return;
    }
    DataToHTML(QStringLiteral("PAGE"), xml);
}

void PreviewChannel::DataToHTML(const QString& kind, const QString& xml) {
    m_outbox.append(Strings::EscapeHTMLText(xml));
    if (PlayerRequested()) timerChildCheck->start();
    flushOutbox();
}

void PreviewChannel::Poll() {
    flushOutbox();
    // A message waits while the program is busy changing the page, so that no page change
    // starts inside another.
    if (m_handling || A_Utils::IsBusy()) return;
    takeMessage();
}

void PreviewChannel::flushOutbox() {
    if (m_putInFlight || m_outbox.isEmpty() || !PlayerRequested()) return;
    m_putInFlight = true;
    const int generation = m_generation;
    QPointer<PreviewChannel> alive(this);
    m_port->PutInput(m_outbox.first(), [alive, generation](bool accepted) {
        if (!alive || generation != alive->m_generation) return;
        alive->m_putInFlight = false;
        if (!accepted || alive->m_outbox.isEmpty()) return;
        alive->m_outbox.removeFirst();
        alive->pollSoon();
    });
}

void PreviewChannel::pollSoon() {
    const int generation = m_generation;
    // A few looks, as the player takes longer to answer a large book.
    for (int look = 1; look <= 4; ++look)
        QTimer::singleShot(look * AnswerMs, this, [this, generation] {
            if (generation == m_generation && timerChildCheck->isActive()) Poll();
        });
}

void PreviewChannel::takeMessage() {
    if (m_takeInFlight || !PlayerRequested()) return;
    m_takeInFlight = true;
    const int generation = m_generation;
    QPointer<PreviewChannel> alive(this);
    m_port->TakeOutput([alive, generation](const QString& message) {
        if (!alive || generation != alive->m_generation) return;
        alive->m_takeInFlight = false;
        if (!message.isEmpty()) alive->DataToHost(message);
    });
}

void PreviewChannel::DataToHost(const QString& message) {
    timerChildCheck->stop();
    m_handling = true;
    QPointer<PreviewChannel> alive(this);
    const int generation = m_generation;
    const QString command = Strings::GetField(message, QStringLiteral("|"), 1);
    const QString argument = Strings::GetField(message, QStringLiteral("|"), 2);
    try {
        if (sameText(command, QLatin1String("GOTOPAGE"))) {
            gotoPage(argument);
        } else if (sameText(command, QLatin1String("GOTOLESSON"))) {
            gotoLesson(argument);
        } else if (sameText(command, QLatin1String("INIT"))) {
            m_ready = true;
            gBookXMLStale = true;
            Stuff();
            sendPendingPopup();
        } else if (sameText(command, QLatin1String("PAGE"))) {
            Stuff();
            sendPendingPopup();
        }
    } catch (...) {
        // A message that fails leaves the previewer listening.
    }
    if (!alive) return;
    m_handling = false;
    if (generation == m_generation && PlayerRequested()) timerChildCheck->start();
}

void PreviewChannel::sendPendingPopup() {
    if (m_pendingPopup.isEmpty()) return;
    const QString xml = m_pendingPopup;
    m_pendingPopup.clear();
    DataToHTML(QStringLiteral("PAGE"), xml);
}

// The player names a page only: a page of the book, shown as the program shows it. The
// name is only ever a page name, never read as a link of another kind; a name that no page
// has is told as a page link to it is told anywhere else.
void PreviewChannel::gotoPage(const QString& argument) {
    const QString name = XMLModule::XMLDecode(Strings::DecodeNumericCharRefs(argument));
    if (isPlayerOnlyPage(name)) {
        WinAPI::PlainBox(QStringLiteral("Page \"") + name +
                         QStringLiteral("\" not available in authoring mode"));
        return;
    }
    const int row = BookManager::FindPage(gBook, name);
    if (row == 0)
        A_Utils::FollowLink(TypeDefsModule::MakeLinkTarget(QStringLiteral("jump"), name));
    else if (sameText(gBook.Page(row).Type, PageTypes::PopupPage))
        A_Utils::ShowPopupPage(gBook.Page(row).Name);
    else
        A_Utils::GotoPageRow(row, true);
}

// A lesson link followed in the student view does what the same link does in the field: a
// listed lesson runs, an existing book opens in a second instance of this program (only
// ever as its file argument), anything else is told as missing.
void PreviewChannel::gotoLesson(const QString& argument) {
    const QString code = argument.trimmed();
    A_Utils::FollowLink(QStringLiteral("lesson://") + code);
}
