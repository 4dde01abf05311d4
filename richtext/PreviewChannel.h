// The live previewer's channel to the player page: the book and the current page go to the
// page as XML through its field "dataInput"; the player's navigation comes back through
// "dataOutput" as "COMMAND|argument" and moves the program. The page itself is reached
// through a PreviewPort, so that the channel runs without a browser in its tests.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class QTimer;

// True when the book has changed in a way that a page alone cannot carry (the navigator
// trees were rebuilt, the outline was written back): the next send is the whole book.
extern bool gBookXMLStale;

// The player page as the channel sees it. Both field calls answer later, on the page's
// own time; a page that cannot be reached answers false or "".
class PreviewPort {
public:
    virtual ~PreviewPort() = default;
    virtual void Navigate(const QUrl& url) = 0;
    // Sets "dataInput" to the value when the field is empty; done(false) when it still
    // holds a value the player has not taken.
    virtual void PutInput(const QString& value, std::function<void(bool accepted)> done) = 0;
    // Takes the value of "dataOutput" and empties the field.
    virtual void TakeOutput(std::function<void(const QString& message)> done) = 0;
};

class PreviewChannel : public QObject {
    Q_OBJECT

public:
    static constexpr int PollIntervalMs = 100;
    // The player looks at its field every 25 ms and answers at once: a text it was given, or
    // its page having loaded, is followed by a look for its answer this much later.
    static constexpr int AnswerMs = 30;

    // The port outlives the channel.
    explicit PreviewChannel(PreviewPort* port, QObject* parent = nullptr);
    ~PreviewChannel() override;

    // The player page ("lesson.html" of the jQuery folder of the data folder).
    static QString PlayerPage();
    // Whether the previewer may go to the address: only "about:blank" and the player page
    // itself, without a query or a fragment, in the top frame and in every sub-frame.
    static bool AllowNavigation(const QUrl& url, const QString& playerPage = PlayerPage());
    // Whether the previewer may read the file a "file:" address names: a file of the player
    // page's folder, or a medium inside the open book's folder once links are followed.
    // Other addresses are not files and are left to the browser's settings.
    static bool MayRead(const QUrl& url, const QString& playerPage = PlayerPage());

    // Starts the player afresh: not ready, stage 0, nothing queued, then "about:blank".
    void ReloadHTML();
    // A document of the previewer finished loading: the first that loaded leads to the
    // player page.
    void DocumentCompleted(bool ok);
    // Sends the current page, or, when the book is stale, the current page with the book's
    // information and then the book's page list; nothing before the player's INIT.
    void Stuff();
    // Sends a pop-up page's XML as the page to show; before INIT it waits, and goes out
    // after the first page and the book.
    void PopupPage(const QString& xml);
    // Queues one text for "dataInput", escaped for the field (kind is not sent).
    void DataToHTML(const QString& kind, const QString& xml);
    // Handles one message of the player.
    void DataToHost(const QString& message);
    // Whether the program's own toolbar moves through the book (the "Original" display
    // mode): the player then shows no navigation of its own. Told once per load.
    void SetHostNavigation(bool host);
    // The toolbar's Grade: the shown page grades the student's answer.
    void GradeAnswer();
    // One tick of the poll timer: hands the next queued text to the page and reads the
    // player's message, each when the page has answered the call before.
    void Poll();

    bool Ready() const { return m_ready; }
    int LoadStage() const { return m_stage; }
    bool PlayerRequested() const { return m_stage > 0; }
    // The texts queued for the page, oldest first.
    QStringList Outbox() const { return m_outbox; }
    QTimer* timerChildCheck = nullptr;

private:
    static QString currentPageXML();
    void flushOutbox();
    void takeMessage();
    void pollSoon();
    void gotoPage(const QString& argument);
    void gotoLesson(const QString& argument);
    void sendPendingPopup();

    PreviewPort* m_port;
    bool m_ready = false;
    int m_hostNavigation = -1; // as told to the loaded player; -1 untold
    int m_stage = 0;
    // Counts the loads: an answer of the page for an earlier load is dropped.
    int m_generation = 0;
    bool m_putInFlight = false;
    bool m_takeInFlight = false;
    bool m_handling = false;
    QStringList m_outbox;
    QString m_pendingPopup;
};
