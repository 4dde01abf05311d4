// The platform layer: scripted message boxes, listings and file times, what
// shell open lets through, the process runner, placement in twips, the program
// folders and the case-insensitive resolver.
#include "foundation/AtomicFile.h"
#include "foundation/ExceptionHandlerModule.h"
#include "foundation/FileNameModule.h"
#include "foundation/OrvaError.h"
#include "foundation/WinAPI.h"
#include "uitext/LanguageOA.h"

#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "tests/FileSizeLimit.h"
#include "tests/ModalDialogs.h"
#include "tests/ReadOnlyFolder.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

using WinAPI::BoxAnswer;
using WinAPI::BoxKind;

namespace {

// Makes the parent folders first, so a test can name a deep path in one call. The default content
// is one byte, which the listing test counts on when it expects a Size of 1. A file already there
// is cut to the new content, and QFile closes it on return. A failed QVERIFY returns from this
// helper, not from the test that called it.
void touch(const QString& path, const QByteArray& content = QByteArray("x")) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Gives the lines without their newlines. Text that ends in a newline splits into one extra empty
// piece, and just that one is dropped: "a\n\n" gives "a", "", "" and then "a", "". A real empty
// last line therefore survives, which the argument test needs. A file that cannot be opened gives
// an empty list.
QStringList readLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, on one object, and calls a slot
// ending in _data first to supply the rows of the test it is named after. State set through static
// functions, such as the program folder, the language texts or the URL opener, outlives a test, so
// the tests set it anew or put it back themselves.
class TestWinAPI : public QObject {
    Q_OBJECT

private:
    // Shared by the tests and deleted with its contents when the object goes. Tests that write
    // here use names of their own below it, so one test's files do not turn up in another's
    // listing.
    QTemporaryDir m_dir;

private slots:
    // Runs before the other tests. Test mode sends QStandardPaths' writable locations to separate
    // test folders, so the preference tests can write and delete an OAPREF.INI in the user's
    // settings folder without touching the real one.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // ------------------------------------------------------------ boxes

    void errorBoxAddsTheRunTimeErrorText_data() {
        // Number 0 leaves the message as it is. Another number adds a CR LF, the text for that
        // number and the number in brackets, and 31001, which has no text of its own, gets the
        // general wording.
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no number") << 0 << "Cannot save.";
        QTest::newRow("file not found") << 53 << "Cannot save.\r\nFile not found (53)";
        QTest::newRow("unlisted number") << 31001
                                         << "Cannot save.\r\nApplication-defined or "
                                            "object-defined error (31001)";
    }

    void errorBoxAddsTheRunTimeErrorText() {
        QFETCH(int, number);
        QFETCH(QString, shown);
        // While this object lives, box calls are recorded in shown() and answered from the script,
        // so no window opens and the test does not block.
        WinAPI::ScriptedBoxes boxes;
        WinAPI::ErrorBox(QStringLiteral("Cannot save."), number);
        QCOMPARE(boxes.shown().size(), 1);
        const WinAPI::BoxRequest& box = boxes.shown().first();
        QCOMPARE(box.kind, BoxKind::Error);
        QCOMPARE(box.text, shown);
        QCOMPARE(box.icon, WinAPI::BoxIcon::Error);
        QCOMPARE(box.buttons, WinAPI::BoxButtons::Ok);
        // No language is loaded here: an empty title becomes the program's title.
        QCOMPARE(box.title, QStringLiteral("ORVA Author"));
    }

    // A queued answer is used up by the next box, and with an empty queue the box returns its own
    // default. Both routes are taken here for a yes/no box and for a retry/cancel box, and the
    // recorded requests are then checked by position.
    void scriptedAnswersReachTheCaller() {
        WinAPI::ScriptedBoxes boxes;
        QVERIFY(WinAPI::AskYesNo(QStringLiteral("Go on?")));         // default Yes
        QVERIFY(!WinAPI::AskYesNo(QStringLiteral("Delete?"), true)); // default No
        boxes.queue(BoxAnswer::Yes);
        // The queued Yes must win over the default No that the second argument asks for.
        QVERIFY(WinAPI::AskYesNo(QStringLiteral("Delete?"), true));
        boxes.queue(BoxAnswer::Cancel);
        QCOMPARE(WinAPI::AskYesNoCancel(QStringLiteral("Save?")), BoxAnswer::Cancel);
        boxes.queue(BoxAnswer::Cancel);
        QVERIFY(!WinAPI::ErrorRetryCancel(QStringLiteral("Write failed")));
        // The single queued Cancel went to the call before, so this box falls back to its default
        // and the same question now gives true.
        QVERIFY(WinAPI::ErrorRetryCancel(QStringLiteral("Write failed"))); // default Retry
        WinAPI::PlainBox(QStringLiteral("Goto frame x"));
        WinAPI::InfoBox(QStringLiteral("Done"));

        const QList<WinAPI::BoxRequest>& shown = boxes.shown();
        // Eight calls in order: 0 to 2 are the yes/no boxes, 3 the save question, 4 and 5 the
        // retry boxes, 6 the plain box and 7 the information box. Adding a call above shifts the
        // positions used below.
        QCOMPARE(shown.size(), 8);
        QCOMPARE(shown.at(1).defaultAnswer, BoxAnswer::No);
        QCOMPARE(shown.at(3).kind, BoxKind::YesNoCancel);
        QCOMPARE(shown.at(3).buttons, WinAPI::BoxButtons::YesNoCancel);
        QCOMPARE(shown.at(4).buttons, WinAPI::BoxButtons::RetryCancel);
        QCOMPARE(shown.at(6).kind, BoxKind::Plain);
        QCOMPARE(shown.at(6).title, WinAPI::ProgramTitle());
        QCOMPARE(shown.at(6).icon, WinAPI::BoxIcon::None);
        QCOMPARE(shown.at(7).kind, BoxKind::Info);
    }

    // Error and information boxes take their titles from two language variables. The question box
    // has no title among those set here, so it shows the program's title.
    void boxTitlesComeFromTheInterfaceTexts() {
        WinAPI::ScriptedBoxes boxes;
        LanguageOA::SetLanguageVariable(QStringLiteral("ErrorDialog"), QStringLiteral("Fout"));
        LanguageOA::SetLanguageVariable(QStringLiteral("InformationDialog"),
                                        QStringLiteral("Informatie"));
        WinAPI::ErrorBox(QStringLiteral("a"));
        WinAPI::InfoBox(QStringLiteral("b"));
        WinAPI::AskYesNo(QStringLiteral("c"));
        // Cleared before the comparisons, because a failed QCOMPARE returns at once and would
        // leave the Dutch titles set for later tests. The titles were recorded when the boxes were
        // asked for, so clearing does not change them.
        LanguageOA::ClearLanguageVariables();
        QCOMPARE(boxes.shown().at(0).title, QStringLiteral("Fout"));
        QCOMPARE(boxes.shown().at(1).title, QStringLiteral("Informatie"));
        QCOMPARE(boxes.shown().at(2).title, QStringLiteral("ORVA Author"));
    }

    void boxOwnerIsTheActiveWindowWhenNoneIsGiven() {
        WinAPI::ScriptedBoxes boxes;
        QWidget owner;
        WinAPI::InfoBox(QStringLiteral("with owner"), &owner);
        QCOMPARE(boxes.shown().first().owner, &owner);
    }

    // Nested scripts work as a stack. The inner one answers No through its own function, and when
    // its scope closes the outer one is in force again with its default of Yes.
    void scriptingEndsWithItsScope() {
        {
            WinAPI::ScriptedBoxes outer;
            {
                WinAPI::ScriptedBoxes inner(
                    [](const WinAPI::BoxRequest&) { return BoxAnswer::No; });
                QVERIFY(!WinAPI::AskYesNo(QStringLiteral("inner")));
            }
            QVERIFY(WinAPI::AskYesNo(QStringLiteral("outer")));
        }
        // SetBoxResponder returns the responder it replaces. An empty one here shows that both
        // scopes took theirs away, and passing an empty one leaves nothing installed for the tests
        // that open real boxes.
        const WinAPI::BoxResponder none = WinAPI::SetBoxResponder({});
        QVERIFY(!none);
    }

    // The real box: Enter presses the default button, Esc the cancelling one.
    void realBoxKeysFollowTheDefaultAndEscapeButtons_data() {
        // Enumerations travel as int in these columns, so their types need no metatype declaration
        // for QFETCH. They are cast back where the box is opened.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("defaultAnswer");
        QTest::addColumn<int>("expected");
        QTest::newRow("Enter on Yes/No with No default")
            << int(Qt::Key_Return) << int(WinAPI::BoxButtons::YesNo) << int(BoxAnswer::No)
            << int(BoxAnswer::No);
        QTest::newRow("Enter on Yes/No with Yes default")
            << int(Qt::Key_Return) << int(WinAPI::BoxButtons::YesNo) << int(BoxAnswer::Yes)
            << int(BoxAnswer::Yes);
        // The default here is Yes and the expected answer No, so the row fails if Esc merely
        // pressed the default button. The next row shows that Esc picks Cancel rather than No when
        // both are there.
        QTest::newRow("Esc on Yes/No") << int(Qt::Key_Escape) << int(WinAPI::BoxButtons::YesNo)
                                       << int(BoxAnswer::Yes) << int(BoxAnswer::No);
        QTest::newRow("Esc on Yes/No/Cancel")
            << int(Qt::Key_Escape) << int(WinAPI::BoxButtons::YesNoCancel) << int(BoxAnswer::Yes)
            << int(BoxAnswer::Cancel);
        QTest::newRow("Enter on Retry/Cancel")
            << int(Qt::Key_Return) << int(WinAPI::BoxButtons::RetryCancel) << int(BoxAnswer::Retry)
            << int(BoxAnswer::Retry);
    }

    void realBoxKeysFollowTheDefaultAndEscapeButtons() {
        QFETCH(int, key);
        QFETCH(int, buttons);
        QFETCH(int, defaultAnswer);
        QFETCH(int, expected);
        // Must be started before the box opens, since CenteredMsgBox does not return until the box
        // is answered. The box runs its own event loop, and the timer fires inside that loop, when
        // the box is the active modal widget.
        QTimer::singleShot(50, this, [key] {
            if (QWidget* box = QApplication::activeModalWidget())
                QTest::keyClick(box, Qt::Key(key));
        });
        // A watchdog so that a box the keys miss cannot hang the run; its answer
        // (OK) is none of the expected ones.
        QTimer::singleShot(5000, this, [] {
            if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                box->done(QMessageBox::Ok);
        });
        const BoxAnswer answer = WinAPI::CenteredMsgBox(
            QStringLiteral("Go on?"), WinAPI::BoxButtons(buttons), WinAPI::BoxIcon::None, QString(),
            nullptr, BoxAnswer(defaultAnswer));
        QCOMPARE(int(answer), expected);
    }

    // A real box opens with its centre on its owner window's centre: the owner given, the
    // active window, or, once the active window has gone (as the splash goes after a failed
    // save), the main window the author sees.
    // A box's text names pages, books and files: their characters show, never as markup.
    void realBoxShowsMarkupAsText() {
        // The tags would vanish from view if the label took them as rich text. The comparison is
        // with the full string, tags included, and also with the label's text format.
        const QString text = QStringLiteral("<b>Delete</b> the page <img src=\"x.png\">?");
        bool asText = false;
        // Set up before InfoBox is called, because that call blocks until the box closes. The flag
        // stays false if no label holds exactly this text, so a box that alters the text fails as
        // well. Esc then closes the box and lets InfoBox return.
        TestSupport::WhenModalShows<QMessageBox>([&](QMessageBox* box) {
            for (const QLabel* label : box->findChildren<QLabel*>())
                if (label->text() == text) asText = label->textFormat() == Qt::PlainText;
            QTest::keyClick(box, Qt::Key_Escape);
        });
        WinAPI::InfoBox(text);
        QVERIFY(asText);
    }

    void realBoxIsCentredOnItsOwner_data() {
        QTest::addColumn<QString>("owner");
        QTest::newRow("given") << "given";
        QTest::newRow("the active window") << "active";
        QTest::newRow("the active window has gone") << "gone";
    }

    // A main window is shown at a known place, the box is opened with or without an owner
    // argument, and its frame is measured while it is on screen. In the "active" and "gone" rows
    // no owner is passed, so the box has to find the main window itself.
    void realBoxIsCentredOnItsOwner() {
        QFETCH(QString, owner);
        QMainWindow main;
        main.setGeometry(40, 30, 460, 340);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // The window is made active explicitly, as showing it need not activate it under each
        // window system or test platform.
        QApplication::setActiveWindow(&main);
        // The splash takes over as the active window and is then hidden and destroyed at the end
        // of this block, before the box opens. It sits well away from the main window, so a box
        // centred on its old place would miss the expected centre.
        if (owner == QLatin1String("gone")) {
            QWidget splash(nullptr, Qt::SplashScreen);
            splash.setGeometry(500, 400, 120, 60);
            splash.show();
            QVERIFY(QTest::qWaitForWindowExposed(&splash));
            QApplication::setActiveWindow(&splash);
            splash.hide();
        }
        QRect shown;
        TestSupport::WhenModalShows<QMessageBox>([&shown](QMessageBox* box) {
            // The frame is read before Esc is sent, while the box is still open in its final
            // place. If no box shows, the rectangle stays invalid and the check after the call
            // catches it.
            shown = box->frameGeometry();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        WinAPI::InfoBox(QStringLiteral("The book could not be saved in the folder chosen."),
                        owner == QLatin1String("given") ? &main : nullptr);
        QVERIFY(shown.isValid());
        const QPoint centre = main.frameGeometry().center();
        // One pixel of difference is allowed because QRect::center works in whole pixels: a window
        // 460 wide starting at 40 covers 40 to 499 and its centre, 269.5, becomes 269. An odd box
        // width adds rounding of its own.
        QVERIFY2(qAbs(shown.center().x() - centre.x()) <= 1 &&
                     qAbs(shown.center().y() - centre.y()) <= 1,
                 qPrintable(QStringLiteral("box at %1,%2 %3x%4, owner centre %5,%6")
                                .arg(shown.x())
                                .arg(shown.y())
                                .arg(shown.width())
                                .arg(shown.height())
                                .arg(centre.x())
                                .arg(centre.y())));
    }

    // ------------------------------------------------------ files and folders

    void listsEntriesSortedByNameWithoutDots() {
        // The folder holds names in mixed case, a dot file, a subfolder and a link to that
        // subfolder. Expectations below depend on exactly these six entries.
        const QString root = m_dir.filePath(QStringLiteral("list"));
        touch(root + QStringLiteral("/b.txt"));
        touch(root + QStringLiteral("/A.TXT"));
        touch(root + QStringLiteral("/c.dat"));
        touch(root + QStringLiteral("/.hidden"));
        touch(root + QStringLiteral("/Sub/Inner.txt"));
        QFile::link(root + QStringLiteral("/Sub"), root + QStringLiteral("/zlink"));

        auto names = [](const QVector<WinAPI::FileInfoRecord>& entries) {
            QStringList result;
            for (const auto& entry : entries)
                result << entry.Name;
            return result;
        };
        const auto all = WinAPI::ListDirectory(root + QStringLiteral("/*"));
        // The order ignores case, so "b.txt" falls between "A.TXT" and "c.dat", and folders and
        // links are sorted in among the files. The indexes used in the next checks refer to this
        // order.
        QCOMPARE(names(all), (QStringList{".hidden", "A.TXT", "b.txt", "c.dat", "Sub", "zlink"}));
        // A leading dot is what makes a name hidden on this platform, and the listing turns it
        // into the hidden attribute. In the same way a symbolic link is marked as a reparse point.
        QVERIFY(all.at(0).Attributes & WinAPI::AttrHidden);
        QVERIFY(WinAPI::IsDirectoryAttr(all.at(4).Attributes));
        QVERIFY(!WinAPI::IsDirectoryAttr(all.at(1).Attributes));
        QVERIFY(all.at(5).Attributes & WinAPI::AttrReparsePoint);
        QCOMPARE(all.at(1).Size, qint64(1));
        // Modification times are cut to whole seconds, so stored and listed times can be compared
        // for equality.
        QCOMPARE(all.at(1).Modified.time().msec(), 0);

        // Patterns ignore case, so "*.txt" also finds "A.TXT". The pattern after it shows that a
        // backslash works as the separator and "?" stands for a single character.
        QCOMPARE(names(WinAPI::ListDirectory(root + QStringLiteral("/*.txt"))),
                 (QStringList{"A.TXT", "b.txt"}));
        QCOMPARE(names(WinAPI::ListDirectory(root + QStringLiteral("\\?.dat"))),
                 (QStringList{"c.dat"}));
        // As on Windows, "*.*" also matches names without a dot. "Sub" and "zlink" are therefore
        // counted among the six.
        QCOMPARE(names(WinAPI::ListDirectory(root + QStringLiteral("/*.*"))).size(), 6);
        // The whole path is put in upper case and then the temporary folder's part is put back, so
        // just "LIST" and "SUB" are misspelt. The listing has to find "list/Sub" on a
        // case-sensitive disk.
        QCOMPARE(names(WinAPI::ListDirectory(
                     root.toUpper().replace(m_dir.path().toUpper(), m_dir.path()) +
                     QStringLiteral("/SUB/*"))),
                 QStringList{"Inner.txt"});
        // A pattern that matches nothing and a folder that does not exist both give an empty list,
        // without an error being raised.
        QVERIFY(WinAPI::ListDirectory(root + QStringLiteral("/*.ovx")).isEmpty());
        QVERIFY(WinAPI::ListDirectory(root + QStringLiteral("/missing/*")).isEmpty());
        // "[" is an ordinary character in a file pattern.
        touch(root + QStringLiteral("/[a].txt"));
        // Read as a character set, "[a]*" would match "A.TXT" and miss the new file. The file is
        // made this late because an extra entry would upset the counts above.
        QCOMPARE(names(WinAPI::ListDirectory(root + QStringLiteral("/[a]*"))),
                 QStringList{"[a].txt"});
    }

    void sizesBeyondFourGigabytesAreKept() {
        const QString path = m_dir.filePath(QStringLiteral("big.bin"));
        QFile big(path);
        QVERIFY(big.open(QIODevice::WriteOnly));
        // The LL suffix makes the product 64 bits wide, as it would overflow an int. The size is
        // 5368709127 bytes. Kept in 32 bits it would come out as 1073741831, so a cut-off size
        // cannot pass the comparison.
        const qint64 size = 5LL * 1024 * 1024 * 1024 + 7;
        if (!big.resize(size)) // sparse: no disk space is used
            QSKIP("The file system does not take sparse files");
        big.close();
        // A path without wildcards works as a pattern that matches the one file itself.
        const auto entries = WinAPI::ListDirectory(path);
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().Size, size);
        QFile::remove(path);
    }

    // Both calls take the times in the order created, accessed, written. Access and write times
    // differ here so that a swap of the two would show, and they are whole seconds so that they
    // survive a round trip.
    void fileTimesAreSetAndReadBack() {
        const QString path = m_dir.filePath(QStringLiteral("times.txt"));
        touch(path);
        const QDateTime written(QDate(2011, 3, 4), QTime(5, 6, 7));
        const QDateTime accessed(QDate(2012, 1, 2), QTime(3, 4, 5));
        // The invalid first date gives no creation time to set. Further down, the creation time is
        // just checked to be valid, since no particular value was asked for.
        WinAPI::SetFileTimes(path, QDateTime(), accessed, written);
        QDateTime created, readAccessed, readWritten;
        WinAPI::GetFileTimes(path, created, readAccessed, readWritten);
        QCOMPARE(readWritten, written);
        QCOMPARE(readAccessed, accessed);
        QVERIFY(created.isValid());
    }

    void fileTimesOfMissingFileRaiseError99() {
        const QString missing = m_dir.filePath(QStringLiteral("missing.txt"));
        QDateTime a, b, c;
        try {
            WinAPI::GetFileTimes(missing, a, b, c);
            // QFAIL records the failure and returns from the test, so the handler below runs just
            // when GetFileTimes itself throws. Both calls raise number 99, and the description
            // tells reading from writing.
            QFAIL("no error raised");
        } catch (const OrvaError& error) {
            QCOMPARE(error.number(), 99);
            QCOMPARE(error.description(), QStringLiteral("GetFileTime error"));
        }
        try {
            WinAPI::SetFileTimes(missing, a, b, QDateTime::currentDateTime());
            QFAIL("no error raised");
        } catch (const OrvaError& error) {
            QCOMPARE(error.number(), 99);
            QCOMPARE(error.description(), QStringLiteral("SetFileTime error"));
        }
        // Setting times on a missing file must fail without making the file on the way.
        QVERIFY(!QFile::exists(missing));
    }

    // ------------------------------------------------------------ shell open

    void shellOpenLetsThroughOnlySafeTargets_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("trusted");
        // Three outcomes are told apart: opened, refused with code 5 and a message box, and not
        // found with code 2 and no box.
        QTest::addColumn<int>("code"); // 0: any success code
        QTest::addColumn<bool>("refusalShown");

        const QString dir = m_dir.filePath(QStringLiteral("open"));
        touch(dir + QStringLiteral("/report.html"));
        // The upper-case extension and the lower-case name asked for in the row below check two
        // things at once: the resolver finds the file, and the test of its type ignores case.
        touch(dir + QStringLiteral("/Book.OVX"));
        touch(dir + QStringLiteral("/run.sh"));

        QTest::newRow("https") << "https://example.org/a?b=c" << false << 0 << false;
        QTest::newRow("http upper case") << "HTTP://EXAMPLE.ORG" << false << 0 << false;
        QTest::newRow("mailto") << "mailto:someone@example.org" << false << 0 << false;
        QTest::newRow("script scheme") << "javascript:alert(1)" << false << 5 << true;
        QTest::newRow("other scheme") << "smb://host/share" << false << 5 << true;
        QTest::newRow("file URL of a system file") << "file:///etc/passwd" << false << 5 << true;
        QTest::newRow("own HTML page") << dir + "/report.html" << false << 0 << false;
        QTest::newRow("own book found ignoring case") << dir + "/book.ovx" << false << 0 << false;
        QTest::newRow("program from a book") << dir + "/run.sh" << false << 5 << true;
        // The same script is refused in the row above. The flag alone makes the difference, and
        // the two folder rows form a similar pair.
        QTest::newRow("file the author chose") << dir + "/run.sh" << true << 0 << false;
        QTest::newRow("folder the program made") << dir << true << 0 << false;
        QTest::newRow("folder from a book") << dir << false << 5 << true;
        QTest::newRow("missing file") << dir + "/gone.html" << false << 2 << false;
        // A single letter before the colon has to be read as a drive. If it counted as a scheme,
        // the result would be 5 with a box instead of the plain "not found".
        QTest::newRow("Windows path is not a scheme") << "C:\\gone.ovx" << false << 2 << false;
    }

    void shellOpenLetsThroughOnlySafeTargets() {
        QFETCH(QString, target);
        QFETCH(bool, trusted);
        QFETCH(int, code);
        QFETCH(bool, refusalShown);
        QList<QUrl> opened;
        // Stands in for the desktop's opener, so no browser or mail program starts. Returning true
        // reports success, and the addresses are collected for the checks.
        const WinAPI::UrlOpener previous = WinAPI::SetUrlOpener([&](const QUrl& url) {
            opened << url;
            return true;
        });
        WinAPI::ScriptedBoxes boxes;
        const int result = WinAPI::ShellOpen(target, 1, trusted);
        WinAPI::SetUrlOpener(previous);
        if (code == 0) {
            // Success codes are those above 32, as with the Windows shell call, so the test does
            // not insist on one value. The opener must also have been called exactly once.
            QVERIFY(result > 32);
            QCOMPARE(opened.size(), 1);
        } else {
            QCOMPARE(result, code);
            QVERIFY(opened.isEmpty());
        }
        QCOMPARE(!boxes.shown().isEmpty(), refusalShown);
    }

    // -------------------------------------------------------- process runner

    void runnerPassesArgumentsUnchanged() {
        // The shell takes the first argument after the script as $0, here the output file, and
        // "for a" walks through the rest, writing one per line. Quotes, percent signs, dollar
        // signs, backquotes and redirections have to arrive as plain text, with no shell or
        // quoting step between the runner and the program.
        const QString out = m_dir.filePath(QStringLiteral("args.txt"));
        const QStringList arguments = {
            QStringLiteral("-c"),
            QStringLiteral("for a; do printf '%s\\n' \"$a\"; done > \"$0\""),
            out,
            QStringLiteral("C:\\My Media\\clip one.wav"),
            QStringLiteral("say \"hi\" & del *.*"),
            QStringLiteral("100% %PATH% $HOME `id` $(id)"),
            QStringLiteral("a|b;c>d<e"),
            QStringLiteral("'single'"),
            QString(),
        };
        const WinAPI::RunResult result =
            WinAPI::RunBatchAndWait(QStringLiteral("/bin/sh"), arguments, 1, 30);
        QVERIFY(result.started);
        QVERIFY(result.ok());
        // The first three arguments are "-c", the script and the output file, so the list from the
        // fourth on is what must come back. The empty last argument appears as a blank last line,
        // which readLines keeps.
        QCOMPARE(readLines(out), arguments.mid(3));
    }

    // Two kinds of failure are kept apart. A program that ran and exited with 3 has started set
    // and its exit code filled in, while one that could not be run has started false and an error
    // text. ok() is false for both.
    void runnerReportsNonZeroExitAndMissingProgram() {
        WinAPI::RunResult result = WinAPI::RunBatchAndWait(
            QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 3")}, 1, 30);
        QVERIFY(result.started);
        QVERIFY(!result.timedOut);
        QCOMPARE(result.exitCode, 3);
        QVERIFY(!result.ok());

        result =
            WinAPI::RunBatchAndWait(m_dir.filePath(QStringLiteral("no-such-program")), {}, 1, 30);
        QVERIFY(!result.started);
        QVERIFY(!result.errorText.isEmpty());
        QVERIFY(!result.ok());
    }

    // The limit is 1 second and the script sleeps for 2, so a run that ends normally would take
    // longer than the test allows. The file named as the last argument must be gone after the
    // stop, since a half-written result could be taken for a finished one.
    void runnerStopsAtTheTimeLimitAndRemovesPartialOutput() {
        const QString partial = m_dir.filePath(QStringLiteral("partial.mp3"));
        const QString late = partial + QStringLiteral(".late");
        QFile::remove(late);
        // The program writes its output, then would go on past the limit.
        const QStringList arguments = {
            QStringLiteral("-c"),
            QStringLiteral("echo partial > \"$0\"; sleep 2; echo late > \"$0.late\""), partial};
        int ticks = 0;
        QTimer ticker;
        // Counts timer events while the runner waits. At 100 ms a tick, a 1 second wait gives
        // about 10, and the 5 asked for below leave room for a busy machine. A runner that blocked
        // the event loop would give none.
        connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
        ticker.start(100);
        QElapsedTimer clock;
        clock.start();
        const WinAPI::RunResult result =
            WinAPI::RunBatchAndWait(QStringLiteral("/bin/sh"), arguments, 1, 1, partial);
        // Below the script's own 2 seconds, so returning in time proves that the limit ended the
        // wait and not the end of the script.
        QVERIFY(clock.elapsed() < 1900);
        QVERIFY(result.started);
        QVERIFY(result.timedOut);
        QVERIFY(!result.ok());
        QVERIFY(!QFile::exists(partial));
        QVERIFY2(ticks >= 5, "the program's events did not run while it waited");
        // Had the program not been stopped, it would write its late file now.
        QTest::qWait(1800);
        // At least 1000 ms of running and 1800 ms of waiting have gone by, more than the 2000 ms
        // of the sleep. A script still alive would have made the file by now.
        QVERIFY(!QFile::exists(late));
    }

    // ------------------------------------------------ placement and figures

    void restoresPlacementInTwips_data() {
        // The text holds left, top, width and height in twips, 15 to the pixel:
        // "1500,750,4500,3000" becomes position 100,50 and size 300 by 200.
        QTest::addColumn<QString>("placement");
        QTest::addColumn<QRect>("expected"); // frame position and inner size, in pixels
        const QRect start(50, 60, 300, 200);
        QTest::newRow("ordinary") << "1500,750,4500,3000" << QRect(100, 50, 300, 200);
        // -300 twips is 20 pixels off the screen, and then both coordinates go to 0, though the
        // top of 200 twips was in range. The size is still restored: 4000 / 15 = 266.67, rounded
        // to 267.
        QTest::newRow("left of the screen") << "-300,200,4000,3000" << QRect(0, 0, 267, 200);
        QTest::newRow("above the screen") << "300,-15,4500,3000" << QRect(0, 0, 300, 200);
        QTest::newRow("beyond the right edge") << "999999,300,4500,3000" << QRect(0, 0, 300, 200);
        QTest::newRow("empty") << "" << start;
        // One bad number makes the whole text void. The form keeps the place and size it had, and
        // the three good numbers are not applied.
        QTest::newRow("not four numbers") << "10,20,abc,40" << start;
    }

    void restoresPlacementInTwips() {
        QFETCH(QString, placement);
        QFETCH(QRect, expected);
        // The form is not shown here, so its position and size are simply those last set on it,
        // and the starting values match the rows that expect no change.
        QWidget form;
        form.move(50, 60);
        form.resize(300, 200);
        WinAPI::RestoreFormPlacement(&form, placement);
        QCOMPARE(QRect(form.pos(), form.size()), expected);
    }

    void placementRoundTripsWithoutDriftOrGrowth() {
        QWidget form;
        form.move(123, 77);
        form.resize(321, 211);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QString first = WinAPI::FormPlacement(&form);
        // In twips: 123 * 15 = 1845, 77 * 15 = 1155, 321 * 15 = 4815 and 211 * 15 = 3165. The
        // position is that of the frame and the size that of the inside. Mixing the two up would
        // move or enlarge a window by its borders at each save and restore.
        QCOMPARE(first, QStringLiteral("1845,1155,4815,3165"));
        for (int i = 0; i < 3; ++i) {
            QWidget next;
            WinAPI::RestoreFormPlacement(&next, first);
            next.show();
            QVERIFY(QTest::qWaitForWindowExposed(&next));
            QCOMPARE(WinAPI::FormPlacement(&next), first);
        }
    }

    void movesAndCentresControls() {
        QWidget form;
        form.resize(400, 300);
        QWidget* control = new QWidget(&form);
        control->setGeometry(10, 10, 100, 50);
        // The four numbers are left, top, right and bottom, not a width and height. Here 130 - 30
        // gives a height of 100, while the width of 23 - 20 = 3 is too small to be used and stays
        // 100.
        WinAPI::MoveToRect(control, 20, 30, 23, 130); // 3 pixels wide: width kept
        QCOMPARE(control->geometry(), QRect(20, 30, 100, 100));
        WinAPI::MoveToRect(control, 0, 0, 60, 2); // 2 pixels high: height kept
        QCOMPARE(control->geometry(), QRect(0, 0, 60, 100));
        WinAPI::CenterInForm(control, &form);
        // The control is now 60 by 100, so in a form of 400 by 300 it lands at (400 - 60) / 2 =
        // 170 and (300 - 100) / 2 = 100.
        QCOMPARE(control->pos(), QPoint(170, 100));

        QWidget owner;
        owner.setGeometry(100, 100, 600, 400);
        QWidget dialog;
        dialog.resize(200, 100);
        WinAPI::CenterForm(&dialog, &owner);
        // The spare width of 600 - 200 = 400 is halved, giving 200. Of the spare height, 400 - 100
        // = 300, the dialog gets 100 above it, a third, so it sits higher than the exact middle.
        QCOMPARE(dialog.pos(), QPoint(100 + 200, 100 + 100));
    }

    // Qt hides a window when its flags are changed. SetTopmost therefore has to show a visible
    // form again and keep its geometry, both when setting the flag and when taking it away.
    void topmostKeepsPlaceAndVisibility() {
        QWidget form;
        form.setGeometry(40, 50, 200, 100);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        WinAPI::SetTopmost(&form, true);
        QVERIFY(form.isVisible());
        QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(form.geometry(), QRect(40, 50, 200, 100));
        WinAPI::SetTopmost(&form, false);
        QVERIFY(!(form.windowFlags() & Qt::WindowStaysOnTopHint));
        QVERIFY(form.isVisible());
    }

    void fitScale_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("minScale");
        QTest::addColumn<double>("maxScale");
        QTest::addColumn<double>("expected");
        // The picture is fitted into 100 by 100, and the smaller of the two ratios counts: 200 by
        // 100 gives 0.5 and 1, so 0.5. A minimum or maximum of 0 means no limit.
        QTest::newRow("shrinks") << 200.0 << 100.0 << 0.0 << 0.0 << 0.5;
        QTest::newRow("enlarges") << 50.0 << 25.0 << 0.0 << 0.0 << 2.0;
        QTest::newRow("enlarging capped") << 50.0 << 25.0 << 0.0 << 1.0 << 1.0;
        // The width asks for 100 / 1000 = 0.1, which the minimum lifts to 0.25, so the result may
        // be larger than the space it was fitted to.
        QTest::newRow("shrinking floored") << 1000.0 << 100.0 << 0.25 << 0.0 << 0.25;
        QTest::newRow("exact fit") << 100.0 << 100.0 << 0.0 << 0.0 << 1.0;
        QTest::newRow("zero width leaves scale") << 0.0 << 100.0 << 0.0 << 0.0 << -7.0;
    }

    void fitScale() {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, minScale);
        QFETCH(double, maxScale);
        QFETCH(double, expected);
        // An impossible scale as the starting value: the row with zero width expects it back,
        // which shows that FitScale leaves the variable alone when it cannot divide.
        double scale = -7;
        WinAPI::FitScale(width, height, 100, 100, scale, minScale, maxScale);
        QCOMPARE(scale, expected);
    }

    void blendsEachColourByte() {
        // BGR longs: red 255 over white at one half; 127.5 rounds to even.
        QCOMPARE(WinAPI::BlendColor(0x0000FF, 0xFFFFFF, 0.5), qint32(0x8080FF));
        // The weight belongs to the first colour: 1.0 gives it back whole and 0.0 gives the
        // second. The three bytes differ within a colour, so a blend that swapped them would be
        // noticed.
        QCOMPARE(WinAPI::BlendColor(0x123456, 0x000000, 1.0), qint32(0x123456));
        QCOMPARE(WinAPI::BlendColor(0x123456, 0xABCDEF, 0.0), qint32(0xABCDEF));
    }

    // Trailing zeros are dropped from the minor number and the revision, so 4.20.10 reads the same
    // as 4.2.1. A part that is 0 keeps its one digit, and a zero inside a number, as in 105,
    // stays.
    void versionText_data() {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("revision");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ordinary") << 4 << 2 << 1 << "4.2.1";
        QTest::newRow("trailing zeros dropped") << 4 << 20 << 10 << "4.2.1";
        QTest::newRow("zeros keep one digit") << 4 << 0 << 0 << "4.0.0";
        QTest::newRow("inner zero kept") << 5 << 105 << 300 << "5.105.3";
    }

    void versionText() {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(int, revision);
        QFETCH(QString, expected);
        QCOMPARE(WinAPI::VersionText(major, minor, revision), expected);
    }

    void memoryFiguresComeFromProc() {
        // Lines in the form of /proc/meminfo, with differing runs of spaces. The figures are in kB
        // and come back multiplied by 1024. 8000000 kB is 8192000000 bytes, more than 32 bits
        // hold. A name that is not listed gives 0.
        const QByteArray sample("MemTotal:       16314396 kB\n"
                                "MemAvailable:    8000000 kB\n"
                                "Committed_AS:    4096 kB\n");
        QCOMPARE(WinAPI::MemInfoBytes(sample, "MemAvailable"), 8000000LL * 1024);
        QCOMPARE(WinAPI::MemInfoBytes(sample, "Committed_AS"), 4096LL * 1024);
        QCOMPARE(WinAPI::MemInfoBytes(sample, "Missing"), 0LL);
        // These two read the running system, where no exact value can be expected, so they are
        // just checked to be above 0.
        QVERIFY(WinAPI::FreePhysicalMemory() > 0);
        QVERIFY(WinAPI::MemoryInUse() > 0);
    }

    void preciseSecondsAdvance() {
        const double before = WinAPI::PreciseSeconds();
        QTest::qWait(20);
        const double elapsed = WinAPI::PreciseSeconds() - before;
        // The lower bound is under the 20 ms waited because a timer may fire slightly early. The
        // wide upper bound allows for a loaded machine and still catches a result in milliseconds,
        // which would be around 20.
        QVERIFY(elapsed >= 0.015 && elapsed < 5);
    }

    // ----------------------------------------------------- exception names

    void exceptionName_data() {
        // The codes are unsigned, as those with the top bit set do not fit a signed 32-bit int.
        // One without a name is shown in hexadecimal, filled up with zeros to eight digits.
        QTest::addColumn<quint32>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("access violation") << 0xC0000005u << "Access Violation";
        QTest::newRow("guard page") << 0x80000001u << "Guard Page Violation";
        QTest::newRow("integer divide") << 0xC0000094u << "Integer Divide By Zero";
        QTest::newRow("stack overflow") << 0xC00000FDu << "Stack Overflow";
        QTest::newRow("control-c") << 0xC000013Au << "Control-C Exit";
        QTest::newRow("C++ exception") << 0xE06D7363u << "Unknown (&HE06D7363)";
        QTest::newRow("small code padded") << 0x1Au << "Unknown (&H0000001A)";
    }

    void exceptionName() {
        QFETCH(quint32, code);
        QFETCH(QString, name);
        QCOMPARE(ExceptionHandlerModule::ExceptionName(code), name);
    }

    // A write past the process's file-size limit fails as a full disk's does, with its
    // reason, once start-up has installed the filter; it does not end the program with the
    // book unsaved. (Without the filter this test's process would be ended.)
    void fileSizeLimitFailsTheWriteInsteadOfEndingTheProgram() {
        // Passing the limit raises the signal SIGXFSZ, which ends a process by default. Once it no
        // longer does so, the write call itself fails with EFBIG, and AtomicFile can report that.
        ExceptionHandlerModule::InstallExceptionFilter();
        const QString path = m_dir.filePath(QStringLiteral("limited.txt"));
        QVERIFY(AtomicFile::Write(path, "old"));
        QString why;
        bool written = true;
        {
            // The limit of 1024 bytes lies below the 4096 to be written, so the write breaks off
            // part of the way. The inner block keeps the limit away from the checks that follow
            // it.
            const FileSizeLimit disk(1024, FileSizeLimit::Signal::AsItIs);
            written = AtomicFile::Write(path, QByteArray(4096, 'n'), &why);
        }
        QVERIFY(!written);
        QCOMPARE(why, QString::fromLocal8Bit(std::strerror(EFBIG)));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The earlier content must be whole. A write that emptied the file before the new content
        // was complete would have lost it.
        QCOMPARE(file.readAll(), QByteArray("old"));
    }

    void escapingExceptionsBecomeNumberedErrors() {
        // Throws a value of the given type and hands it on from inside the handler, where
        // std::current_exception still refers to it. That is how the filter meets an exception of
        // unknown type.
        auto filtered = [](auto thrown) {
            try {
                throw thrown;
            } catch (...) {
                return ExceptionHandlerModule::MyExceptionFilter(std::current_exception());
            }
        };
        // The program's own error passes through with its number and text. A standard exception
        // becomes number 10000 with its what() text inside the description, and a thrown int,
        // which has no text to offer, gets the same number.
        const OrvaError own = filtered(OrvaError(53, QStringLiteral("gone")));
        QCOMPARE(own.number(), 53);
        QCOMPARE(own.description(), QStringLiteral("gone"));
        const OrvaError other = filtered(std::runtime_error("vector index"));
        QCOMPARE(other.number(), 10000);
        QVERIFY(other.description().contains(QStringLiteral("MyExceptionFilter")));
        QVERIFY(other.description().contains(QStringLiteral("vector index")));
        QCOMPARE(filtered(42).number(), 10000);
    }

    // ------------------------------------------------------ program folders

    void appPathAndDataFolder_data() {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("appPath");
        QTest::addColumn<QString>("dataFolder");
        // Backslashes become slashes and one final separator is removed, so "/opt/orva//" keeps
        // one of its two. The data folder then adds a separator and "OADATA/", which is why two
        // slashes stand before it in that row.
        QTest::newRow("Windows form") << "C:\\Prog\\"
                                      << "C:/Prog"
                                      << "C:/Prog/OADATA/";
        QTest::newRow("one separator dropped") << "/opt/orva//"
                                               << "/opt/orva/"
                                               << "/opt/orva//OADATA/";
        QTest::newRow("no separator") << "/opt/orva"
                                      << "/opt/orva"
                                      << "/opt/orva/OADATA/";
    }

    void appPathAndDataFolder() {
        QFETCH(QString, given);
        QFETCH(QString, appPath);
        QFETCH(QString, dataFolder);
        // Sets a value for the whole program that outlasts this test. The later tests that depend
        // on the program folder set their own first.
        FileNameModule::SetAppPath(given);
        QCOMPARE(FileNameModule::AppPath(), appPath);
        QCOMPARE(FileNameModule::DataFolder(), dataFolder);
        QCOMPARE(FileNameModule::IconFolder(), dataFolder);
        QCOMPARE(FileNameModule::HelpFolder(), dataFolder + QStringLiteral("HELP/"));
    }

    void resolvesPathsIgnoringCase_data() {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("found"); // relative to the test folder; "" = unchanged
        const QString root = m_dir.filePath(QStringLiteral("tree"));
        touch(root + QStringLiteral("/Books/Lesson One/Media/Pic.GIF"));
        // Two names that differ in case alone, which takes a case-sensitive file system. They
        // decide the two rows below on which of several matches is chosen.
        touch(root + QStringLiteral("/Books/a.txt"));
        touch(root + QStringLiteral("/Books/A.txt"));
        QTest::newRow("exact") << "tree/Books/Lesson One/Media/Pic.GIF"
                               << "tree/Books/Lesson One/Media/Pic.GIF";
        QTest::newRow("every component") << "TREE/books/LESSON ONE/media/pic.gif"
                                         << "tree/Books/Lesson One/Media/Pic.GIF";
        QTest::newRow("backslashes") << "tree\\BOOKS\\lesson one\\Media\\PIC.gif"
                                     << "tree/Books/Lesson One/Media/Pic.GIF";
        QTest::newRow("exact spelling wins") << "tree/books/A.txt"
                                             << "tree/Books/A.txt";
        // "A.TXT" is spelt like neither file, so the first by name is taken, and "A.txt" sorts
        // before "a.txt". The choice therefore does not depend on the order in which the disk
        // lists the names.
        QTest::newRow("first in name order otherwise") << "tree/books/A.TXT"
                                                       << "tree/Books/A.txt";
        QTest::newRow("folder with final separator") << "tree/books/lesson one/"
                                                     << "tree/Books/Lesson One/";
        // When a part is missing, the path comes back as asked, apart from its separators. Even
        // "books", which does exist as "Books", is not corrected, so the caller gets no
        // half-changed path.
        QTest::newRow("missing part") << "tree/books/nothere/pic.gif"
                                      << "";
    }

    void resolvesPathsIgnoringCase() {
        QFETCH(QString, asked);
        QFETCH(QString, found);
        // The temporary folder keeps its true spelling, so the rows exercise the part of the path
        // below it.
        const QString prefix = m_dir.path() + QLatin1Char('/');
        const QString path = prefix + asked;
        const QString expected = found.isEmpty() ? FileNameModule::ToSlashes(path) : prefix + found;
        QCOMPARE(FileNameModule::ResolvePath(path), expected);
    }

    // The resolver keeps a folder's listing while the folder stays as it was: a file made
    // or removed afterwards is found or missed at once.
    void resolvingFollowsAFolderThatChanges() {
        const QString folder = m_dir.filePath(QStringLiteral("changing"));
        touch(folder + QStringLiteral("/Alpha.txt"));
        QTest::qWait(2100); // a folder still for two seconds has its listing kept
        QCOMPARE(FileNameModule::ResolvePath(folder + QStringLiteral("/ALPHA.TXT")),
                 folder + QStringLiteral("/Alpha.txt"));
        // A second lookup in the unchanged folder with another spelling, which the kept listing
        // can answer.
        QCOMPARE(FileNameModule::ResolvePath(folder + QStringLiteral("/alpha.txt")),
                 folder + QStringLiteral("/Alpha.txt"));
        // touch writes through QFile and tells the resolver nothing, so the resolver has to notice
        // by itself that the folder has changed.
        touch(folder + QStringLiteral("/Beta.TXT"));
        QCOMPARE(FileNameModule::ResolvePath(folder + QStringLiteral("/beta.txt")),
                 folder + QStringLiteral("/Beta.TXT"));
        // A rename that changes case alone. An old listing would still offer "Alpha.txt", a name
        // that no longer exists on a case-sensitive disk.
        QVERIFY(QFile::rename(folder + QStringLiteral("/Alpha.txt"),
                              folder + QStringLiteral("/ALPHA.txt")));
        QCOMPARE(FileNameModule::ResolvePath(folder + QStringLiteral("/alpha.txt")),
                 folder + QStringLiteral("/ALPHA.txt"));
    }

    // A folder a task fills is listed once: what the program writes into it is found
    // ignoring case at once (in a batch as soon as it is written), and so is a new spelling.
    void pinnedFolderLearnsTheFilesWrittenIntoIt() {
        const QString folder = m_dir.filePath(QStringLiteral("pinned"));
        touch(folder + QStringLiteral("/Old.txt"));
        // Holds the folder's listing for as long as this object lives. It is made after the first
        // file exists, so "Old.txt" is in the listing from the start.
        const FileNameModule::PinnedFolder pinned(folder);
        QCOMPARE(FileNameModule::ResolvePath(folder + QStringLiteral("/OLD.TXT")),
                 folder + QStringLiteral("/Old.txt"));
        // No call tells the resolver about this file: the write through AtomicFile is enough for
        // the pinned listing to learn the name.
        QVERIFY(AtomicFile::Write(folder + QStringLiteral("/New.Txt"), "x"));
        QCOMPARE(FileNameModule::ResolvePath(folder + QStringLiteral("/new.txt")),
                 folder + QStringLiteral("/New.Txt"));
        {
            AtomicFile::Batch batch;
            QVERIFY(AtomicFile::Write(folder + QStringLiteral("/Later.txt"), "y"));
            // Asked before commit(), so the resolver must already know a name whose batch is still
            // open.
            QCOMPARE(FileNameModule::ResolvePath(folder + QStringLiteral("/LATER.TXT")),
                     folder + QStringLiteral("/Later.txt"));
            QVERIFY(batch.commit());
        }
        QVERIFY(QFile::rename(folder + QStringLiteral("/New.Txt"),
                              folder + QStringLiteral("/NEW.txt")));
        // QFile::rename goes past AtomicFile, so the new spelling has to be reported by hand. The
        // report must replace the old "New.Txt", since both spellings match the name asked for
        // next.
        FileNameModule::NoteFileWritten(folder + QStringLiteral("/NEW.txt"));
        QCOMPARE(FileNameModule::ResolvePath(folder + QStringLiteral("/new.txt")),
                 folder + QStringLiteral("/NEW.txt"));
    }

    // Candidates are tried in order and the first one that holds a data folder is taken. The first
    // folder here exists without one, so the second wins, and its "oadata" is found in its own
    // spelling. The program folder itself stays where it was.
    void settlesTheDataFolderOnly() {
        const QString first = m_dir.filePath(QStringLiteral("progA"));
        const QString second = m_dir.filePath(QStringLiteral("progB"));
        const QString exe = m_dir.filePath(QStringLiteral("exe"));
        QDir().mkpath(first);
        QDir().mkpath(second + QStringLiteral("/oadata/Templates"));
        touch(second + QStringLiteral("/oadata/Templates/Page.HTM"));
        QDir().mkpath(exe);
        FileNameModule::SetAppPath(exe + QStringLiteral("/"));

        QCOMPARE(FileNameModule::SettleDataPath({first, second}), second);
        QCOMPARE(FileNameModule::DataFolder(), second + QStringLiteral("/oadata/"));
        QCOMPARE(FileNameModule::DataFile(QStringLiteral("templates/page.htm")),
                 second + QStringLiteral("/oadata/Templates/Page.HTM"));
        // The settings stay with the program.
        QCOMPARE(FileNameModule::AppPath(), exe);
        QCOMPARE(FileNameModule::PrefsIniPath(), exe + QStringLiteral("/OAPREF.INI"));
        // With no candidate that has a data folder, or no candidates at all, the data path goes
        // back to the program folder, undoing the earlier choice.
        QCOMPARE(FileNameModule::SettleDataPath({first}), exe);
        QCOMPARE(FileNameModule::SettleDataPath({}), exe);
        // A program folder set anew has its own data folder again.
        FileNameModule::SettleDataPath({second});
        FileNameModule::SetAppPath(first);
        QCOMPARE(FileNameModule::DataPath(), first);
    }

    void preferencesLiveBesideAWritableProgram() {
        const QString folder = m_dir.filePath(QStringLiteral("writable"));
        QDir().mkpath(folder);
        FileNameModule::SetAppPath(folder);
        QCOMPARE(FileNameModule::PrefsIniPath(), folder + QStringLiteral("/OAPREF.INI"));
        QCOMPARE(FileNameModule::IniFilePath(), FileNameModule::PrefsIniPath());
    }

    // The program folder named here does not exist, so the settings cannot live beside it. The
    // path has to lead out of the test folder, and writing to it must work straight away.
    void preferencesGoToTheUserFolderWithoutAProgramFolder() {
        FileNameModule::SetAppPath(m_dir.filePath(QStringLiteral("never-made")));
        const QString ini = FileNameModule::PrefsIniPath();
        QVERIFY(!ini.startsWith(m_dir.path()));
        QVERIFY(ini.endsWith(QStringLiteral("/OAPREF.INI")));
        QVERIFY(WinAPI::WriteIni(ini, "Prefs", "Language", "German"));
        QCOMPARE(WinAPI::ReadIni(ini, "Prefs", "Language", ""), QStringLiteral("German"));
        // This file lies outside the temporary folder, so it is not cleaned up with it. Left
        // behind, it would be found by the next run.
        QFile::remove(ini);
    }

    // An installed program folder cannot be written: the settings move to the author's own
    // settings folder, starting from the copy beside the program, which stays as it was.
    void preferencesMoveToTheUserFolderWhenProgramFolderIsReadOnly() {
        const QString folder = m_dir.filePath(QStringLiteral("readonly"));
        QDir().mkpath(folder);
        const QByteArray installed("[Prefs]\r\nLanguage=Dutch\r\n");
        touch(folder + QStringLiteral("/OAPREF.INI"), installed);
        const QString userIni =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
            QStringLiteral("/orva-author/OAPREF.INI");
        // A copy left by an earlier run that failed would hide whether the settings were really
        // taken over from the program folder.
        QFile::remove(userIni);
        QString ini;
        bool written = false;
        {
            // The folder is closed for the length of this block, and the path is asked for, read
            // and written inside it. If the folder cannot be closed, for which the helper gives a
            // reason, the test stops here.
            const ReadOnlyFolder closed(folder);
            QVERIFY2(closed.ok(), closed.why());
            FileNameModule::SetAppPath(folder);
            ini = FileNameModule::PrefsIniPath();
            // This is read through the new path before anything has been written by the test, so
            // "Dutch" can have come just from the copy beside the program.
            QCOMPARE(WinAPI::ReadIni(ini, "Prefs", "Language", ""), QStringLiteral("Dutch"));
            written = WinAPI::WriteIni(ini, "Prefs", "Language", "German");
        }
        QCOMPARE(ini, userIni);
        QVERIFY(written);
        QCOMPARE(WinAPI::ReadIni(ini, "Prefs", "Language", ""), QStringLiteral("German"));
        QFile beside(folder + QStringLiteral("/OAPREF.INI"));
        QVERIFY(beside.open(QIODevice::ReadOnly));
        // Compared byte for byte, line ends included: the change to German went to the user's copy
        // and left the installed one alone.
        QCOMPARE(beside.readAll(), installed);
        QFile::remove(userIni);
    }
};

// Supplies main() with a QApplication, which the widgets and real boxes need. The class is
// declared in a source file, so the moc output has to be included after it for its slots to be
// known.
QTEST_MAIN(TestWinAPI)
#include "tst_winapi.moc"
