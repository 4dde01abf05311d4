// Every page of a generated book of every page type and style, opened in authoring and
// shown on every editing tab and everything inside it, then committed without an edit:
// the book stays exactly as it was.
#include "bench/BookGenerator.cpp"
#include "book/BookManager.h"
#include "book/TypeDefsModule.h"
#include "editors/ChoicesEditor.h"
#include "editors/ChoicesTabEditors.h"
#include "editors/PageFrameEditors.h"
#include "editors/PropertyManager.h"
#include "editors/w_FeedbackChoice.h"
#include "editors/w_FlashCard.h"
#include "foundation/FileNameModule.h"
#include "foundation/PrefsModule.h"
#include "foundation/WinAPI.h"
#include "richtext/PositionPicker.h"
#include "shell/A_GlobalVars.h"
#include "shell/A_Utils.h"
#include "shell/A_UtilsNav.h"
#include "tests/EditingShell.h"
#include "tests/TestFiles.h"
#include "tests/TestProgramFolder.h"
#include "uitext/LanguageModule.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPointer>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

// Multiplied by the number of page kinds to size the book: with 20 kinds the test asks for 3 * 20
// + 1 = 61 pages.
constexpr int kRounds = 3;

// Shows every inner tab, feedback slot, media tab and slider tab of the form, every hang
// state and every flash card, as the author's clicks would, ending where it began.
void walkInside(QWidget* form) {
    // The list of bars is taken afresh at the start of each pass, so a tab bar that is first built
    // while the first pass switches tabs is walked in the second.
    for (int pass = 0; pass < 2; ++pass)
        for (const QPointer<QTabBar> bar : form->findChildren<QTabBar*>()) {
            if (!bar) continue;
            const int first = bar->currentIndex();
            // Switching a tab runs the form's own handlers, which may delete this very bar. The
            // QPointer then turns null and ends the loop, and count() is read again each turn in
            // case tabs come or go.
            for (int i = 0; bar && i < bar->count(); ++i)
                if (bar->isTabEnabled(i)) bar->setCurrentIndex(i);
            // An index of -1 means the bar had no current tab, so there is nothing to go back to.
            if (bar && first >= 0) bar->setCurrentIndex(first);
        }
    for (const QPointer<PositionPicker> picker : form->findChildren<PositionPicker*>()) {
        if (!picker || !picker->isEnabled()) continue;
        // Starts at 1 because one click fewer than there are positions is needed: with a Total()
        // of 4, three clicks lead from the first to the last.
        for (int i = 1; picker && i < picker->Total(); ++i)
            picker->NextButton->click();
        if (picker) picker->FirstButton->click();
    }
    if (auto* cards = qobject_cast<w_FlashCard*>(form)) {
        const int first = cards->lstCards->currentRow();
        for (int i = 0; i < cards->lstCards->count(); ++i)
            cards->lstCards->setCurrentRow(i);
        // currentRow() is -1 when no card was current; the list then stays on the last row
        // visited.
        if (first >= 0) cards->lstCards->setCurrentRow(first);
    }
}

QString kindOf(const PageEntry& row) {
    return row.Type + QLatin1Char('/') + row.Style;
}

// Where the two texts first part, with some text on each side.
QString firstDifference(const QString& before, const QString& after) {
    // Stops at the end of the shorter text when one is the beginning of the other, so "abc"
    // against "abcd" gives 3.
    qsizetype at = 0;
    while (at < before.size() && at < after.size() && before[at] == after[at])
        ++at;
    // Up to 40 characters before the difference are shown, and none are sought before the start: a
    // difference at 100 shows characters 60 to 179, one at 10 starts from 0.
    const qsizetype from = qMax<qsizetype>(0, at - 40);
    // Both excerpts go into a single arg() call, so a "%3" inside the page text is not taken for a
    // placeholder.
    return QStringLiteral("at %1: before \"%2\" after \"%3\"")
        .arg(at)
        .arg(before.mid(from, 120), after.mid(from, 120));
}

} // namespace

// The generated book stays untouched as the reference while a copy in gBook is walked through the
// real editors. Findings are gathered in lists during the walk and checked only at its end, so one
// run names every page and tab concerned.
class TestEveryPageWalk : public QObject {
    Q_OBJECT

    QTemporaryDir m_program;
    QTemporaryDir m_tools;
    EditingShell m_shell;

    QString ffmpegMark() const { return m_tools.filePath(QStringLiteral("ffmpeg-ran")); }

    // Keeps the book under $ORVA_TEST_OUTPUT when that is set.
    static void keep(const BookRecord& book, const QString& name) {
        const QString output = qEnvironmentVariable("ORVA_TEST_OUTPUT");
        if (output.isEmpty()) return;
        const QString folder = output + QStringLiteral("/everypagewalk");
        QDir().mkpath(folder);
        // Only the copy gets the new path, so the caller's book, which may be gBook itself, keeps
        // its own.
        BookRecord copy = book;
        copy.Path = folder + QLatin1Char('/') + name;
        // A failure here is recorded but leaves only this function; the calling test goes on.
        QVERIFY2(BookManagerFormat2::WriteBook(copy), qPrintable(copy.Path));
    }

private slots:
    void initTestCase() {
        QVERIFY(UseProgramFolder(m_program));
        PrefsModule::SetKeyringEnabled(false);
        LanguageModule::InitLanguageModule();
        // An ffmpeg first on the path that only leaves a mark that it ran.
        QVERIFY(m_tools.isValid());
        const QString fake = m_tools.filePath(QStringLiteral("ffmpeg"));
        TestFiles::writeBytes(fake, QStringLiteral("#!/bin/sh\ntouch '%1'\nexit 1\n")
                                        .arg(ffmpegMark())
                                        .toUtf8());
        // Without the execute bit a search along the path would pass over the script and could
        // find a real ffmpeg.
        QFile::setPermissions(fake, QFile::permissions(fake) | QFileDevice::ExeOwner);
        // Put in front of the old path, so the script is found before an installed ffmpeg by this
        // process and those it starts.
        qputenv("PATH", m_tools.path().toLocal8Bit() + ':' + qgetenv("PATH"));
    }

    void init() {
        m_shell.startWithPageEditors();
        // Every editor, as at start-up.
        ChoicesEditors::RegisterEditors();
        PageFrameEditors::RegisterEditors();
        ChoicesTabEditors::RegisterEditors();
        FeedbackEditors::RegisterEditors();
        QVERIFY(m_shell.showMainWindow());
    }
    void cleanup() { m_shell.stop(); }

    void everyPageShownAndCommittedStaysAsItWas() {
        QTemporaryDir bookFolder;
        QVERIFY(bookFolder.isValid());
        BookRecord generated;
        BookGenerator::Generate(generated, kRounds * int(BookGenerator::Kinds().size()) + 1);
        BookGenerator::WritePictures(generated, bookFolder.path());
        keep(generated, QStringLiteral("before.ovx"));

        TypeDefsModule::ClearBookRecord(gBook);
        // Commits write to this copy, so generated still holds the texts from before the walk.
        gBook = generated;
        // The path lies in the folder the pictures were written to, so references relative to the
        // book can be found there.
        gBook.Path = bookFolder.filePath(QStringLiteral("walk.ovx"));
        gBook.EditAllowed = true;
        gBook.Dirty = false;
        TypeDefsModule::ClearPageRecord(gCurrentPage);
        // Rows count from 1, so 0 stands for no page being open yet.
        gCurrentPageIndex = 0;
        A_Utils::ResetNavigationState();

        // Every box and every other modal window is noted and closed.
        WinAPI::ScriptedBoxes boxes;
        QStringList windows;
        QTimer watch;
        watch.setInterval(20);
        // A modal window opened by exec() runs its own event loop, in which this timer still
        // fires. Without it such a window would hold up the walk for good.
        connect(&watch, &QTimer::timeout, this, [&windows] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            windows << QString::fromLatin1(modal->metaObject()->className()) +
                           QLatin1Char(' ') + modal->windowTitle();
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        });
        watch.start();

        QStringList notApplicable;
        QStringList heldChanged;
        const int rows = gBook.PageCount();
        for (int row = 1; row <= rows; ++row) {
            A_Utils::GotoPageRow(row, false);
            QCOMPARE(gCurrentPageIndex, row);
            const PageEntry& stored = generated.Page(row);
            PageRecord read = BookManager::ParsePage(stored.Name, stored.Text);
            // The comparison needs the page after one reading and writing, since stored.Text may
            // be in an older form that reading converts.
            const QString asRead = BookManager::PageToText(read);
            for (int tab = PropertyTab::Info; tab <= PropertyTab::Scripts; ++tab) {
                PropertyManager::ShowTab(tab);
                QWidget* form = gShownTabForm.data();
                QVERIFY2(form, qPrintable(QStringLiteral("row %1 tab %2").arg(row).arg(tab)));
                const QString named =
                    PropertyManager::EditorNameFor(tab, gCurrentPage.Type, gCurrentPage.Style);
                // Notes a tab for which a real editor is named but the "not applicable" form came
                // up instead. Tabs where that form is the named one are in order.
                if (tab >= PropertyTab::Question && tab <= PropertyTab::Hint &&
                    named != QLatin1String("w_NotApplicable") &&
                    QLatin1String(form->metaObject()->className()) ==
                        QLatin1String("w_NotApplicable"))
                    notApplicable << QStringLiteral("%1 tab %2 (%3)")
                                         .arg(kindOf(gBook.Page(row)))
                                         .arg(tab)
                                         .arg(named);
                walkInside(form);
                // What the editor holds is the page as read, even where nothing raised the
                // page's change flag: the next edit would store it all. (Reading converts
                // an older page form, such as "POrder", by itself.)
                PropertyManager::FlushEditor();
                const QString held = BookManager::PageToText(gCurrentPage);
                // Every tab is compared with the same text from before the walk, so a change that
                // stays in the page is reported again on later tabs; the first line for a row
                // names the tab that caused it.
                if (held != asRead)
                    heldChanged << QStringLiteral("row %1 %2 tab %3 %4")
                                       .arg(row)
                                       .arg(kindOf(generated.Page(row)))
                                       .arg(tab)
                                       .arg(firstDifference(asRead, held));
                PropertyManager::CommitCurrentPage();
            }
        }
        // Moves off the last row, so that leaving a page is exercised for that one too.
        A_Utils::GotoPageRow(1, false);
        PropertyManager::CommitCurrentPage();
        watch.stop();
        // Written before the checks, because the first one that fails leaves the test.
        keep(gBook, QStringLiteral("after.ovx"));

        QStringList changed;
        for (int row = 1; row <= rows; ++row) {
            const PageEntry& before = generated.Page(row);
            const PageEntry& after = gBook.Page(row);
            if (after.Text != before.Text)
                changed << QStringLiteral("row %1 %2 %3")
                               .arg(row)
                               .arg(kindOf(before), firstDifference(before.Text, after.Text));
            else if (after.Modified)
                changed << QStringLiteral("row %1 %2 marked modified").arg(row).arg(kindOf(before));
        }
        QVERIFY2(changed.isEmpty(), qPrintable(changed.join(QLatin1Char('\n'))));
        QVERIFY(!gBook.Dirty);
        QVERIFY2(heldChanged.isEmpty(), qPrintable(heldChanged.join(QLatin1Char('\n'))));
        QVERIFY2(notApplicable.isEmpty(), qPrintable(notApplicable.join(QLatin1Char('\n'))));
        QStringList shown;
        for (const WinAPI::BoxRequest& box : boxes.shown())
            shown << box.text;
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join(QLatin1Char('\n'))));
        QVERIFY2(windows.isEmpty(), qPrintable(windows.join(QLatin1Char('\n'))));
        // Showing the media tabs must not have started ffmpeg by way of the path.
        QVERIFY(!QFile::exists(ffmpegMark()));
    }
};

QTEST_MAIN(TestEveryPageWalk)
#include "tst_everypagewalk.moc"
