// The shared file dialogs: the common dialog's filters as the file dialog lists them, and
// the real dialog answering the chosen file or nothing.
#include "shell/A_UtilsDialogs.h"

#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// Runs the action on the file dialog once it is up (the dialog runs its own loop).
void whenDialogShows(std::function<void(QFileDialog*)> action) {
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, action] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        poll->stop();
        poll->deleteLater();
        action(dialog);
    });
    poll->start();
}

void touch(const QString& path) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

class TestSharedDialogs : public QObject {
    Q_OBJECT

private slots:
    void listsFiltersInBothLetterCases_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("listed");
        // The open-book filter as the language file fills it, with its trailing "|".
        QTest::newRow("open a book")
            << "ORVA Author books (*.OVX)|*.OVX|Pictures (*.jpg;*.gif)|*.jpg;*.gif|"
               "All files (*.*)|*.*|"
            << QStringList{"ORVA Author books (*.OVX *.ovx)", "Pictures (*.jpg *.JPG *.gif *.GIF)",
                           "All files (*)"};
        QTest::newRow("description without patterns of its own")
            << "MP3|*.MP3|WAV (*.WAV)|*.WAV"
            << QStringList{"MP3 (*.MP3 *.mp3)", "WAV (*.WAV *.wav)"};
        QTest::newRow("patterns alone") << "*.OVX" << QStringList{"*.OVX *.ovx"};
        QTest::newRow("mixed case pattern")
            << "Books|*.Ovx" << QStringList{"Books (*.Ovx *.OVX *.ovx)"};
        QTest::newRow("empty entries dropped")
            << "||Text|*.txt||" << QStringList{"Text (*.txt *.TXT)"};
        QTest::newRow("no filter") << "" << QStringList();
    }

    void listsFiltersInBothLetterCases() {
        QFETCH(QString, filter);
        QFETCH(QStringList, listed);
        QCOMPARE(A_Utils::DialogNameFilters(filter), listed);
    }

    // The dialog itself, not its scripted stand-in: set up from the arguments, it answers
    // the file the author chose, and nothing when the author cancels.
    void openDialogAnswersTheChosenFile_data() {
        QTest::addColumn<bool>("choose");
        QTest::newRow("chosen") << true;
        QTest::newRow("cancelled") << false;
    }

    void openDialogAnswersTheChosenFile() {
        QFETCH(bool, choose);
        QTemporaryDir dir;
        const QString book = dir.filePath(QStringLiteral("lower case.ovx"));
        touch(book);
        QString shownFolder;
        QStringList shownFilters;
        QString shownTitle;
        QString typed;
        whenDialogShows([&](QFileDialog* dialog) {
            shownTitle = dialog->windowTitle();
            shownFolder = dialog->directory().absolutePath();
            shownFilters = dialog->nameFilters();
            // A wildcard name only says what the dialog lists.
            typed = dialog->selectedFiles().value(0);
            if (!choose) {
                dialog->reject();
                return;
            }
            dialog->selectFile(book);
            static_cast<QDialog*>(dialog)->accept();
        });
        const QString chosen =
            A_Utils::ShowOpenDialog(QStringLiteral("Open"), dir.path(), QStringLiteral("*.OVX"),
                                    QStringLiteral("Books (*.OVX)|*.OVX|All files (*.*)|*.*|"));
        QCOMPARE(chosen, choose ? book : QString());
        QCOMPARE(shownTitle, QStringLiteral("Open"));
        QCOMPARE(shownFolder, dir.path());
        QCOMPARE(shownFilters, (QStringList{"Books (*.OVX *.ovx)", "All files (*)"}));
        QVERIFY(!typed.contains(QLatin1Char('*')));
    }

    void saveDialogStartsAtTheProposedFile() {
        QTemporaryDir dir;
        QString shownFolder;
        QString typed;
        whenDialogShows([&](QFileDialog* dialog) {
            shownFolder = dialog->directory().absolutePath();
            typed = dialog->selectedFiles().value(0);
            dialog->selectFile(dir.filePath(QStringLiteral("new name")));
            static_cast<QDialog*>(dialog)->accept();
        });
        const QString chosen = A_Utils::ShowSaveDialog(QStringLiteral("Save as"),
                                                       dir.filePath(QStringLiteral("My Book.OVX")),
                                                       QStringLiteral("*.OVX"));
        QCOMPARE(shownFolder, dir.path());
        QCOMPARE(QFileInfo(typed).fileName(), QStringLiteral("My Book.OVX"));
        // No extension is added here; the caller decides.
        QCOMPARE(chosen, dir.filePath(QStringLiteral("new name")));
    }

    void scriptedDialogsRecordWhatWouldShow() {
        QTemporaryDir dir;
        A_Utils::ScriptedFileDialogs outer;
        {
            A_Utils::ScriptedFileDialogs script;
            script.queue(dir.filePath(QStringLiteral("a.ovx")));
            QCOMPARE(A_Utils::ShowOpenDialog(QStringLiteral("Open"), dir.path(),
                                             QStringLiteral("a.ovx"), QStringLiteral("*.OVX")),
                     dir.filePath(QStringLiteral("a.ovx")));
            // Answers run out: Cancel.
            QCOMPARE(A_Utils::ShowSaveDialog(QStringLiteral("Save"), QString(), QString()),
                     QString());
            QCOMPARE(script.shown().size(), 2);
            const A_Utils::FileDialogRequest& open = script.shown().at(0);
            QCOMPARE(open.kind, A_Utils::FileDialogKind::Open);
            QCOMPARE(open.folder, dir.path());
            QCOMPARE(open.fileName, QStringLiteral("a.ovx"));
            QCOMPARE(open.nameFilters, QStringList{"*.OVX *.ovx"});
            QCOMPARE(script.shown().at(1).kind, A_Utils::FileDialogKind::Save);
        }
        // The script that was there before answers again.
        A_Utils::ShowOpenDialog(QStringLiteral("Again"), QString(), QString(), QString());
        QCOMPARE(outer.shown().size(), 1);
        QCOMPARE(outer.shown().at(0).title, QStringLiteral("Again"));
    }
};

QTEST_MAIN(TestSharedDialogs)
#include "tst_shareddialogs.moc"
