// The live previewer's channel against a page of our own that stands in for the player:
// what goes to the player and when, how the player's messages move the program, which
// addresses the previewer may go to.
#include "book/BookManager.h"
#include "book/BookManagerOps.h"
#include "book/BookManagerOutline.h"
#include "book/BookManagerOutlineVersion1.h"
#include "export/BookManagerExportHTML.h"
#include "export/FlashMX_Export.h"
#include "foundation/FileNameModule.h"
#include "foundation/PrefsModule.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "richtext/PreviewChannel.h"
#include "richtext/v_Feedback.h"
#include "richtext/v_HTML_Viewer.h"
#include "shell/A_Utils.h"
#include "shell/ShellHooks.h"
#include "uitext/LanguageOA.h"

#include <QTemporaryDir>
#include <QtTest>

using WinAPI::BoxKind;

namespace {

// The player's two fields. A deferred page answers only when told to, as a browser answers
// on its own time.
class FakePort : public PreviewPort {
public:
    QList<QUrl> navigated;
    QStringList delivered; // every value the player received, in order
    QString input;         // what "dataInput" holds now
    QString output;        // what "dataOutput" holds now
    int takes = 0;
    bool deferred = false;
    QList<std::function<void()>> answers;

    void Navigate(const QUrl& url) override { navigated << url; }

    void PutInput(const QString& value, std::function<void(bool)> done) override {
        answer([this, value, done] {
            if (!input.isEmpty()) {
                done(false);
                return;
            }
            input = value;
            delivered << value;
            done(true);
        });
    }

    void TakeOutput(std::function<void(const QString&)> done) override {
        ++takes;
        answer([this, done] {
            const QString message = output;
            output.clear();
            done(message);
        });
    }

    // The player takes its input.
    QString consume() {
        const QString value = input;
        input.clear();
        return value;
    }

    void settle() {
        while (!answers.isEmpty())
            answers.takeFirst()();
    }

private:
    void answer(std::function<void()> call) {
        if (deferred)
            answers << std::move(call);
        else
            call();
    }
};

QString unescaped(QString text) {
    return text.replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
}

QString currentPageXML() {
    PlayerXMLModeScope playerMode;
    return FlashMX_Export::PageXML(gCurrentPage, QString(), FlashMX_Export::JQueryPlayer);
}

} // namespace

class TestPreviewChannel : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        PrefsModule::SetKeyringEnabled(false);
        FileNameModule::SetAppPath(QStringLiteral(ORVA_BUILD_DIR));
        QVERIFY(LanguageOA::LoadLanguageFile(
            FileNameModule::DataFile(QStringLiteral("Language-EnglishUS.txt"))));
        FlashMX_Export::InstallHooks();
        BookManagerExportHTML::InstallImageSizeHook();
        BookManagerOutlineVersion1::InstallOutlineRebuilder();
    }

    void init() {
        ShellHooks::ResetAll();
        A_Utils::InstallNavigationHooks();
        A_Utils::InstallLinkHooks();
        v_HTML_Viewer::InstallHooks();
        A_Utils::ResetNavigationState();
        DisplayMode = 3;
        gBookXMLStale = false;
        const QString book = m_dir.filePath(QStringLiteral("previewer.ovx"));
        QFile::remove(book);
        QVERIFY(QFile::copy(QStringLiteral(ORVA_FIXTURES "/books/previewer.ovx"), book));
        QVERIFY(BookManager::OpenBook(book, gBook, true, BookManager::OpenMode::Quiet));
        gCurrentPageIndex = 0;
        A_Utils::GotoPage(QStringLiteral("Contents"), false);
        QCOMPARE(gCurrentPage.Name, QStringLiteral("Contents"));
        m_port = FakePort();
        m_channel = std::make_unique<PreviewChannel>(&m_port);
    }

    void cleanup() {
        m_channel.reset();
        A_Utils::CloseFeedbackWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DisplayMode = 3;
    }

    // about:blank first, then the player page, and the poll from then on.
    void startsOnABlankPageThenLoadsThePlayer() {
        m_channel->ReloadHTML();
        QCOMPARE(m_port.navigated, QList<QUrl>{QUrl(QStringLiteral("about:blank"))});
        QCOMPARE(m_channel->LoadStage(), 0);
        QVERIFY(!m_channel->timerChildCheck->isActive());
        // The end of a load the restart broke off is not the blank page.
        m_channel->DocumentCompleted(false);
        QCOMPARE(m_channel->LoadStage(), 0);
        QCOMPARE(m_port.navigated.size(), 1);
        m_channel->DocumentCompleted(true);
        QCOMPARE(m_port.navigated.last(), QUrl::fromLocalFile(PreviewChannel::PlayerPage()));
        QCOMPARE(m_channel->LoadStage(), 1);
        QVERIFY(m_channel->timerChildCheck->isActive());
        QCOMPARE(m_channel->timerChildCheck->interval(), 100);
        m_channel->DocumentCompleted(true);
        QCOMPARE(m_channel->LoadStage(), 2);
        QCOMPARE(m_port.navigated.size(), 2);
    }

    void nothingGoesOutBeforeInit() {
        startPlayer();
        gBookXMLStale = true;
        m_channel->Stuff();
        m_channel->PopupPage(QStringLiteral("<PAGE ID=\"Tip\"></PAGE>"));
        m_channel->Poll();
        QVERIFY(m_port.delivered.isEmpty());
        QVERIFY(!m_channel->Ready());
        QVERIFY(gBookXMLStale);
    }

    // INIT (without an argument) is answered first with the current page, built in player
    // mode, and the book's information, so that the student view shows it at once; then
    // with the book, escaped for the field: its information and its pages by name, without
    // their content, which is made only for the page shown. A player that shows no page
    // asks for it and gets the current one.
    void initIsAnsweredWithThePageThenTheBook() {
        startPlayer();
        playerSays(QStringLiteral("INIT"));
        QVERIFY(m_channel->Ready());
        QVERIFY(!gBookXMLStale);
        QCOMPARE(m_port.delivered.size(), 1);
        const QString first = m_port.consume();
        QVERIFY(!first.contains(QLatin1Char('<')));
        QVERIFY(unescaped(first).startsWith(QLatin1String("<BOOK PARTIAL=\"True\">")));
        QVERIFY(unescaped(first).contains(QLatin1String("<TITLE>")));
        QVERIFY(unescaped(first).contains(currentPageXML()));
        QVERIFY(currentPageXML().contains(QLatin1String("SORTNAME=")));

        m_channel->Poll();
        QCOMPARE(m_port.delivered.size(), 2);
        const QString book = m_port.consume();
        QVERIFY(book.startsWith(QLatin1String("&lt;BOOK&gt;")));
        QVERIFY(!book.contains(QLatin1Char('<')));
        QVERIFY(unescaped(book).contains(QLatin1String("<TITLE>")));
        QVERIFY(unescaped(book).contains(QLatin1String("<PAGE ID=\"B\"/>")));
        QVERIFY(!book.contains(QLatin1String("fish")));

        playerSays(QStringLiteral("PAGE"));
        QCOMPARE(m_port.delivered.size(), 3);
        QCOMPARE(unescaped(m_port.consume()), currentPageXML());
        QVERIFY(!gPlayerXMLMode);
    }

    // With no page current the book goes alone.
    void withNoPageTheBookGoesAlone() {
        gCurrentPageIndex = 0;
        startPlayer();
        playerSays(QStringLiteral("INIT"));
        QCOMPARE(m_port.delivered.size(), 1);
        QVERIFY(m_port.consume().startsWith(QLatin1String("&lt;BOOK&gt;")));
        m_channel->Poll();
        QCOMPARE(m_port.delivered.size(), 1);
    }

    void aTreeRebuildMakesTheNextSendTheBook() {
        readyPlayer();
        m_channel->Stuff();
        QVERIFY(m_port.consume().startsWith(QLatin1String("&lt;PAGE")));
        BookManager::RebuildNavigatorTrees(false);
        QVERIFY(gBookXMLStale);
        m_channel->Stuff();
        QVERIFY(m_port.consume().startsWith(QLatin1String("&lt;BOOK PARTIAL=")));
        QVERIFY(!gBookXMLStale);
        m_channel->Poll();
        QVERIFY(m_port.consume().startsWith(QLatin1String("&lt;BOOK&gt;")));
    }

    // One text in the field at a time: what the player has not taken yet is not
    // overwritten, and the next text follows once it has.
    void aSecondSendWaitsUntilThePlayerTookTheFirst() {
        readyPlayer();
        m_channel->Stuff();
        A_Utils::GotoPage(QStringLiteral("A"), true);
        m_channel->Stuff();
        QCOMPARE(m_port.delivered.size(), 1);
        QCOMPARE(m_channel->Outbox().size(), 1);
        QVERIFY(unescaped(m_port.consume()).startsWith(QLatin1String("<PAGE ID=\"Contents\"")));
        m_channel->Poll();
        QVERIFY(unescaped(m_port.consume()).startsWith(QLatin1String("<PAGE ID=\"A\"")));
        QVERIFY(m_channel->Outbox().isEmpty());
    }

    // A pop-up followed before the player was ready is shown after the page and the book,
    // so that showing that page does not close it.
    void aPopupSentBeforeInitFollowsThePage() {
        startPlayer();
        m_channel->PopupPage(QStringLiteral("<PAGE ID=\"Tip\" TYPE=\"Pop-up page\"></PAGE>"));
        playerSays(QStringLiteral("INIT"));
        QVERIFY(unescaped(m_port.consume()).contains(QLatin1String("<PAGE ID=\"Contents\"")));
        m_channel->Poll();
        QVERIFY(m_port.consume().startsWith(QLatin1String("&lt;BOOK&gt;")));
        m_channel->Poll();
        QVERIFY(unescaped(m_port.consume()).startsWith(QLatin1String("<PAGE ID=\"Tip\"")));
    }

    void gotoPageMessages_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("page");        // shown afterwards
        QTest::addColumn<QStringList>("history"); // newest first
        QTest::addColumn<QString>("box");         // a box's text, "" for none
        QTest::addColumn<QString>("feedback");    // a feedback window's caption
        const QStringList contents{QStringLiteral("Contents")};
        QTest::newRow("a page, with history") << "GOTOPAGE|A" << 3 << "A" << contents << ""
                                              << "";
        QTest::newRow("lower case, references and entities decoded")
            << "gotopage|Caf&#233; &amp; Co" << 3 << QString::fromUtf8("Café & Co") << contents
            << ""
            << "";
        QTest::newRow("a player-only page is refused")
            << "GOTOPAGE|Lesson Completed" << 3 << "Contents" << QStringList()
            << "Page \"Lesson Completed\" not available in authoring mode"
            << "";
        QTest::newRow("about this lesson is refused")
            << "GOTOPAGE|about THIS lesson" << 3 << "Contents" << QStringList()
            << "Page \"about THIS lesson\" not available in authoring mode"
            << "";
        const auto missing = [](const QString& name) {
            return Strings::PrintF(LanguageOA::Text(TextKey::PageMissing),
                                   BookManager::QuotedPageName(name));
        };
        QTest::newRow("an unknown name")
            << "GOTOPAGE|Nowhere" << 3 << "Contents" << QStringList() << missing("Nowhere") << "";
        QTest::newRow("a web address names no page")
            << "GOTOPAGE|http://x" << 3 << "Contents" << QStringList() << missing("http://x") << "";
        QTest::newRow("a link address names no page")
            << "GOTOPAGE|jump://A" << 3 << "Contents" << QStringList() << missing("jump://A") << "";
        QTest::newRow("an unknown command") << "FLY|A" << 3 << "Contents" << QStringList() << ""
                                            << "";
        QTest::newRow("a pop-up page pops up")
            << "GOTOPAGE|tip" << 0 << "Contents" << QStringList() << ""
            << "Tip";
    }

    void gotoPageMessages() {
        QFETCH(QString, message);
        QFETCH(int, mode);
        QFETCH(QString, page);
        QFETCH(QStringList, history);
        QFETCH(QString, box);
        QFETCH(QString, feedback);
        DisplayMode = mode;
        readyPlayer();
        WinAPI::ScriptedBoxes boxes;
        playerSays(message);
        QCOMPARE(gCurrentPage.Name, page);
        QCOMPARE(A_Utils::History(), history);
        QStringList captions;
        for (v_Feedback* window : v_Feedback::OpenWindows())
            captions << window->windowTitle();
        QCOMPARE(captions, feedback.isEmpty() ? QStringList() : QStringList{feedback});
        QCOMPARE(boxes.shown().size(), box.isEmpty() ? 0 : 1);
        if (!box.isEmpty()) {
            // Pages of the player only are the previewer's own word; a page the book lacks
            // is the error any page link to it gives.
            QCOMPARE(boxes.shown().first().kind,
                     box.startsWith(QLatin1String("Page \"")) ? BoxKind::Plain : BoxKind::Error);
            QCOMPARE(boxes.shown().first().text, box);
        }
        QVERIFY(m_channel->timerChildCheck->isActive());
    }

    // A page or lesson the player names that the book or the computer lacks is told just
    // as the same link is told anywhere else in the program.
    void anUnknownTargetIsToldAsAnywhereElse_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("link");
        QTest::newRow("an unknown page") << "GOTOPAGE|Nowhere"
                                         << "jump://Nowhere";
        QTest::newRow("no page named") << "GOTOPAGE|"
                                       << "jump://";
        QTest::newRow("a lesson not installed") << "GOTOLESSON|XYZ"
                                                << "lesson://XYZ";
        QTest::newRow("no lesson named") << "GOTOLESSON|"
                                         << "lesson://";
    }

    void anUnknownTargetIsToldAsAnywhereElse() {
        QFETCH(QString, message);
        QFETCH(QString, link);
        readyPlayer();
        const auto told = [](const WinAPI::ScriptedBoxes& boxes) {
            QStringList texts;
            for (const WinAPI::BoxRequest& box : boxes.shown())
                texts << QString::number(int(box.kind)) + QLatin1Char(' ') + box.text;
            return texts;
        };
        QStringList elsewhere;
        {
            WinAPI::ScriptedBoxes boxes;
            A_Utils::FollowLink(link);
            elsewhere = told(boxes);
        }
        QCOMPARE(elsewhere.size(), 1);
        WinAPI::ScriptedBoxes boxes;
        playerSays(message);
        QCOMPARE(told(boxes), elsewhere);
        QCOMPARE(gCurrentPage.Name, QStringLiteral("Contents"));
        QVERIFY(m_channel->timerChildCheck->isActive());
    }

    // While a page change runs, the player's message stays in its field.
    void aMessageWaitsWhileThePageChanges() {
        readyPlayer();
        m_port.output = QStringLiteral("GOTOPAGE|A");
        A_Utils::BeginBusy(QString());
        m_channel->Poll();
        QCOMPARE(m_port.takes, 0);
        A_Utils::EndBusy(QString());
        m_channel->Poll();
        QCOMPARE(gCurrentPage.Name, QStringLiteral("A"));
    }

    // One call to the page at a time, and an answer for a page since reloaded is dropped.
    void answersOfAnEarlierLoadAreDropped() {
        startPlayer();
        m_port.deferred = true;
        m_port.output = QStringLiteral("INIT");
        m_channel->Poll();
        m_channel->Poll();
        QCOMPARE(m_port.takes, 1);
        m_channel->ReloadHTML();
        m_port.settle();
        QVERIFY(!m_channel->Ready());
        QVERIFY(m_port.delivered.isEmpty());
        m_channel->DocumentCompleted(true);
        m_port.output = QStringLiteral("INIT");
        m_channel->Poll();
        m_port.settle(); // the message
        m_port.settle(); // the book it brings
        QVERIFY(m_channel->Ready());
        QCOMPARE(m_port.delivered.size(), 1);
    }

    void navigationRule_data() {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<bool>("allowed");
        const QUrl player = QUrl::fromLocalFile(PreviewChannel::PlayerPage());
        QUrl withQuery = player;
        withQuery.setQuery(QStringLiteral("x=1"));
        QUrl withFragment = player;
        withFragment.setFragment(QStringLiteral("top"));
        QTest::newRow("about:blank") << QUrl(QStringLiteral("about:blank")) << true;
        QTest::newRow("ABOUT:BLANK") << QUrl(QStringLiteral("ABOUT:BLANK")) << true;
        QTest::newRow("the player page") << player << true;
        QTest::newRow("the player page by another path")
            << QUrl::fromLocalFile(FileNameModule::DataFolder() +
                                   QStringLiteral("jq/../jq/lesson.html"))
            << true;
        QTest::newRow("with a query") << withQuery << false;
        QTest::newRow("with a fragment") << withFragment << false;
        QTest::newRow("another file of the folder")
            << QUrl::fromLocalFile(FileNameModule::DataFolder() +
                                   QStringLiteral("jq/template_export.html"))
            << false;
        QTest::newRow("the web") << QUrl(QStringLiteral("http://x")) << false;
        QTest::newRow("script") << QUrl(QStringLiteral("javascript:alert(1)")) << false;
        QTest::newRow("data") << QUrl(QStringLiteral("data:text/html,<p>x</p>")) << false;
    }

    void navigationRule() {
        QFETCH(QUrl, url);
        QFETCH(bool, allowed);
        QCOMPARE(PreviewChannel::AllowNavigation(url), allowed);
    }

    // The files the previewer's page may read: the player's own, and the open book's media
    // from inside its folder; nothing elsewhere, however the address reaches it.
    void fileRule_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("allowed");
        const QString book = m_dir.path();
        const QString outside = m_outside.path();
        QVERIFY(QDir().mkpath(book + QStringLiteral("/media")));
        for (const QString& file : {book + QStringLiteral("/media/pic one.png"),
                                    outside + QStringLiteral("/secret.png")}) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QFile::link(outside + QStringLiteral("/secret.png"), book + QStringLiteral("/leak.png"));
        QFile::link(outside, book + QStringLiteral("/out"));
        const QString data = FileNameModule::DataFolder();
        QTest::newRow("the player") << data + QStringLiteral("jq/orva-player.js") << true;
        QTest::newRow("beside the player's folder")
            << data + QStringLiteral("jq/../Language-EnglishUS.txt") << false;
        QTest::newRow("a medium below the book's folder")
            << book + QStringLiteral("/media/pic one.png") << true;
        QTest::newRow("a link leading out") << book + QStringLiteral("/leak.png") << false;
        QTest::newRow("through a folder link") << book + QStringLiteral("/out/secret.png") << false;
        QTest::newRow("up and out")
            << book + QStringLiteral("/media/../") +
                   QDir(book).relativeFilePath(outside + QStringLiteral("/secret.png"))
            << false;
        QTest::newRow("elsewhere") << outside + QStringLiteral("/secret.png") << false;
        QTest::newRow("missing") << book + QStringLiteral("/media/gone.png") << false;
    }

    void fileRule() {
        QFETCH(QString, path);
        QFETCH(bool, allowed);
        QCOMPARE(PreviewChannel::MayRead(QUrl::fromLocalFile(path)), allowed);
    }

private:
    void startPlayer() {
        m_channel->ReloadHTML();
        m_channel->DocumentCompleted(true);
    }

    // A player that has said INIT and taken the page and the book; the port starts counting
    // afresh.
    void readyPlayer() {
        startPlayer();
        playerSays(QStringLiteral("INIT"));
        m_port.consume();
        m_channel->Poll();
        m_port.consume();
        m_port.delivered.clear();
        m_port.takes = 0;
    }

    void playerSays(const QString& message) {
        m_port.output = message;
        m_channel->Poll();
    }

    QTemporaryDir m_dir;
    QTemporaryDir m_outside;
    FakePort m_port;
    std::unique_ptr<PreviewChannel> m_channel;
};

QTEST_MAIN(TestPreviewChannel)

#include "tst_previewchannel.moc"
