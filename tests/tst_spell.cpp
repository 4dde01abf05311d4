// The spell check: the engine on a tiny Hunspell dictionary (words, positions, doubled
// words, the author's answers and what lasts between fields), the word lists, every
// language's real dictionary, the spelling dialog and its dictionary editor, and the
// book-wide check over pages whose editors are stand-ins that register the fields a test
// gives them.
#include "checks/SearchAndSpellModule.h"
#include "checks/SpellCheckDialogForm.h"
#include "checks/SpellCheckEditDictionaryForm.h"
#include "checks/SpellEngine.h"
#include "checks/SpellWordList.h"
#include "checks/WSpellDictionaryModule.h"
#include "editors/PropertyManager.h"
#include "editors/PropertyTabForm.h"
#include "foundation/FileNameModule.h"
#include "foundation/WinAPI.h"
#include "richtext/PrettyText.h"
#include "shell/ORVAAuthorForm.h"
#include "shell/ShellHooks.h"
#include "tests/EditingShell.h"
#include "tests/FieldEditors.h"
#include "tests/ModalDialogs.h"
#include "tests/TestPages.h"
#include "tests/TestProgramFolder.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

const QString kTiny = QStringLiteral(ORVA_FIXTURES "/spell/tiny");

// What the engine raised, in order: the event's name, then the problem word and its
// position (problem events), the position and what replaced it (ReplaceWord, DeleteWord).
struct EventLog {
    QStringList events;

    void watch(SpellEngine& engine) {
        const auto problem = [this, &engine](const char* name) {
            return [this, &engine, name] {
                events << QStringLiteral("%1 %2@%3 -> %4")
                              .arg(QLatin1String(name), engine.ProblemWord())
                              .arg(engine.WordOffset())
                              .arg(engine.ReplacementWord());
            };
        };
        QObject::connect(&engine, &SpellEngine::MisspelledWord, problem("misspelled"));
        QObject::connect(&engine, &SpellEngine::DoubledWord, problem("doubled"));
        QObject::connect(&engine, &SpellEngine::MixedCaseWord, problem("mixed"));
        QObject::connect(&engine, &SpellEngine::Capitalization, problem("capitalization"));
        QObject::connect(&engine, &SpellEngine::WordWithDigits, problem("digits"));
        QObject::connect(&engine, &SpellEngine::ConditionallyChangeWord, problem("change"));
        QObject::connect(&engine, &SpellEngine::EndOfText, [this] { events << "end"; });
        QObject::connect(&engine, &SpellEngine::ReplaceWord,
                         [this](int position, int length, const QString& replacement) {
                             events << QStringLiteral("replace %1+%2 by %3")
                                           .arg(position)
                                           .arg(length)
                                           .arg(replacement);
                         });
        QObject::connect(&engine, &SpellEngine::DeleteWord, [this](int position, int length) {
            events << QStringLiteral("delete %1+%2").arg(position).arg(length);
        });
    }
    QString takeLast() { return events.isEmpty() ? QString() : events.takeLast(); }
};

// An engine on the tiny dictionary (the, cat, sat, mat, Paris) with its events logged.
struct TinyEngine {
    SpellEngine engine;
    EventLog log;
    TinyEngine() {
        engine.OpenMainDictionary(kTiny);
        log.watch(engine);
    }
    // Starts the check of the text; the first event.
    QString start(const QString& text) {
        log.events.clear();
        engine.SetText(text);
        engine.StartCheck();
        return log.events.join(QLatin1String(" | "));
    }
    // Resumes; the events up to the next stop.
    QString resume() {
        log.events.clear();
        engine.ResumeCheck();
        return log.events.join(QLatin1String(" | "));
    }
};

QString fileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// ---- the book-wide check ----

using FieldEditors::FieldsEditor;
using FieldEditors::FieldContent;
QHash<QString, QList<FieldContent>>& s_fields = FieldEditors::Fields;

const char* const kEditors[] = {"w_Common", "w_TopicsEditorPoplinkForm", "w_Script"};

FieldsEditor* loadedEditor(const QPointer<PropertyTabForm>& slot) {
    return dynamic_cast<FieldsEditor*>(slot.data());
}

QString fieldText(QWidget* field) {
    if (auto* rich = qobject_cast<PrettyText*>(field)) return rich->PlainText();
    if (auto* box = qobject_cast<QPlainTextEdit*>(field)) return box->toPlainText();
    return QString();
}

QString selectedText(QWidget* field) {
    if (auto* rich = qobject_cast<PrettyText*>(field)) return rich->SelText();
    if (auto* box = qobject_cast<QPlainTextEdit*>(field)) return box->textCursor().selectedText();
    return QString();
}

// A problem the dialog showed: the page and tab, the word with the reason and the text
// selected in the field, the list, and whether the idle timer saw the check running.
struct ShownProblem {
    QString page;
    int tab = 0;
    QString word;
    QString reason;
    QString selected;
    QStringList suggestions;
    bool running = false;
};

// The author at the spelling dialog: each time it shows a problem the next action is
// taken (Ignore when none is left), after what was shown is recorded.
class ScriptedAuthor : public QObject {
public:
    using Action = std::function<void(SpellCheckDialogForm*)>;
    QList<Action> actions;
    QList<ShownProblem> shown;

    ScriptedAuthor() {
        m_poll.setInterval(5);
        connect(&m_poll, &QTimer::timeout, this, &ScriptedAuthor::tick);
        m_poll.start();
    }
    QStringList pages() const {
        QStringList names;
        for (const ShownProblem& problem : shown)
            if (names.isEmpty() || names.last() != problem.page) names << problem.page;
        return names;
    }

private:
    void tick() {
        auto* form = qobject_cast<SpellCheckDialogForm*>(QApplication::activeModalWidget());
        if (!form || !form->isVisible() || form->BeginTimer->isActive() ||
            form->txtWord->text().isEmpty())
            return;
        auto* editor = dynamic_cast<PropertyTabProtocol*>(gShownTabForm.data());
        QWidget* field =
            editor ? editor->GetSearchControl(gSearchControlID, gSearchControlIndex) : nullptr;
        ShownProblem problem{
            gCurrentPageName,    gSearchTab, form->txtWord->text(),          form->Reason(),
            selectedText(field), {},         ShellHooks::SpellCheckRunning()};
        for (int i = 0; i < form->lstSuggestions->count(); ++i)
            problem.suggestions << form->lstSuggestions->item(i)->text();
        shown << problem;
        const Action action =
            actions.isEmpty() ? press(&SpellCheckDialogForm::cmdIgnore) : actions.takeFirst();
        action(form);
    }

public:
    static Action press(QPushButton* SpellCheckDialogForm::*button) {
        return [button](SpellCheckDialogForm* form) { TestSupport::Press(form->*button); };
    }

private:
    QTimer m_poll;
};

QStringList boxTexts(const WinAPI::ScriptedBoxes& boxes) {
    QStringList texts;
    for (const WinAPI::BoxRequest& box : boxes.shown())
        texts << box.text;
    return texts;
}

QString text(TextKey key) {
    return LanguageOA::Text(key);
}

} // namespace

class TestSpell : public QObject {
    Q_OBJECT

    QTemporaryDir m_program;
    QTemporaryDir m_home;
    EditingShell m_shell;
    bool m_shellStarted = false;

    // The main window with the editor stand-ins and a book of the pages, the page of that
    // name shown, in English.
    void openBook(const QVector<PageEntry>& rows, const QString& current) {
        m_shell.start();
        m_shellStarted = true;
        for (const char* name : kEditors)
            PropertyManager::RegisterEditor(QLatin1String(name), [name](QWidget* parent) {
                return new FieldsEditor(QLatin1String(name), parent);
            });
        EditingShell::openBook(rows);
        A_Utils::GotoPage(current, false);
    }

    static PageEntry bookPage(const QString& name) {
        return TestPages::row(TestPages::page(name, QStringLiteral("Book Page")));
    }
    static PageEntry topicsPage(const QString& name) {
        return TestPages::row(TestPages::page(name, QStringLiteral("Topics")));
    }

private slots:
    void initTestCase() {
        // The author's dictionary lives in the user's configuration folder.
        qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8());
        QVERIFY(UseProgramFolder(m_program));
        LanguageModule::InitLanguageModule();
    }

    void init() {
        LanguageName = QStringLiteral("EnglishUS");
        s_fields.clear();
        FieldEditors::TocUpdates = 0;
    }

    void cleanup() {
        SpellCheckDialogForm::Unload();
        if (m_shellStarted) {
            m_shell.stop();
            m_shellStarted = false;
            for (const char* name : kEditors)
                PropertyManager::UnregisterEditor(QLatin1String(name));
        }
        QFile::remove(WSpellDictionaryModule::UserDictionaryPath());
    }

    // A misspelling stops the check with suggestions; after Ignore the doubled word
    // follows, and deleting it takes the blank before it along.
    void findsMisspellingThenDoubledWord() {
        TinyEngine tiny;
        QCOMPARE(tiny.start(QStringLiteral("teh cat sat sat")),
                 QStringLiteral("misspelled teh@0 -> teh"));
        QVERIFY(tiny.engine.Suggest() > 0);
        QCOMPARE(tiny.engine.Suggestion(0), QStringLiteral("the"));
        tiny.engine.Ignore();
        QCOMPARE(tiny.resume(), QStringLiteral("doubled sat@12 -> "));
        tiny.log.events.clear();
        tiny.engine.Replace();
        QCOMPARE(tiny.log.takeLast(), QStringLiteral("delete 11+4"));
        QCOMPARE(tiny.engine.Text(), QStringLiteral("teh cat sat"));
        QCOMPARE(tiny.resume(), QStringLiteral("end"));
    }

    // After a replacement of another length the next problem is found where it now is.
    void replaceShiftsLaterPositions_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("next");
        QTest::newRow("longer") << "ct sat mta"
                                << "cat"
                                << "cat sat mta"
                                << "misspelled mta@8 -> mta";
        QTest::newRow("shorter") << "catt mta"
                                 << "cat"
                                 << "cat mta"
                                 << "misspelled mta@4 -> mta";
        QTest::newRow("two words") << "thecat mta"
                                   << "the cat"
                                   << "the cat mta"
                                   << "misspelled mta@8 -> mta";
        QTest::newRow("deleted") << "the qq cat mta"
                                 << ""
                                 << "the cat mta"
                                 << "misspelled mta@8 -> mta";
    }

    void replaceShiftsLaterPositions() {
        QFETCH(QString, text);
        QFETCH(QString, replacement);
        QFETCH(QString, after);
        QFETCH(QString, next);
        TinyEngine tiny;
        tiny.start(text);
        tiny.engine.SetReplacementWord(replacement);
        tiny.engine.Replace();
        QCOMPARE(tiny.engine.Text(), after);
        QCOMPARE(tiny.resume(), next);
    }

    // Ignore all and Replace all reach the next text the same engine checks; a doubled
    // word's deletion is never repeated elsewhere.
    void ignoreAllAndReplaceAllReachTheNextField() {
        TinyEngine tiny;
        tiny.start(QStringLiteral("teh cat blah mat mat"));
        tiny.engine.SetReplacementWord(QStringLiteral("the"));
        tiny.engine.ReplaceAll();
        QCOMPARE(tiny.resume(), QStringLiteral("misspelled blah@8 -> blah"));
        tiny.engine.IgnoreAll();
        QCOMPARE(tiny.resume(), QStringLiteral("doubled mat@17 -> "));
        tiny.engine.ReplaceAll();
        QCOMPARE(tiny.resume(), QStringLiteral("end"));
        QCOMPARE(tiny.engine.Text(), QStringLiteral("the cat blah mat"));

        QCOMPARE(tiny.start(QStringLiteral("BLAH teh mat")),
                 QStringLiteral("replace 5+3 by the | end"));
        QCOMPARE(tiny.engine.Text(), QStringLiteral("BLAH the mat"));
        QCOMPARE(tiny.start(QStringLiteral("cat cat")), QStringLiteral("doubled cat@4 -> "));
    }

    // The words the check passes over or judges by letter case.
    void judgesWordsByTheirForm_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("events");
        QTest::newRow("digits passed over") << "mp3 cat 12th 2024"
                                            << "end";
        QTest::newRow("numbers are no doubled words") << "cat 5 5 mat"
                                                      << "end";
        QTest::newRow("doubled only within a line") << "cat\ncat"
                                                    << "end";
        QTest::newRow("doubled in another case") << "The the cat"
                                                 << "doubled the@4 -> ";
        QTest::newRow("capital at the start") << "The Cat SAT"
                                              << "end";
        QTest::newRow("name in small letters") << "paris"
                                               << "capitalization paris@0 -> Paris";
        QTest::newRow("mixed case") << "cAt"
                                    << "mixed cAt@0 -> cat";
        QTest::newRow("compound of known words") << "cat-mat"
                                                 << "end";
        QTest::newRow("compound with an unknown part") << "cat-mta"
                                                       << "misspelled cat-mta@0 -> cat-mta";
        QTest::newRow("picture and quote marks") << QStringLiteral("\"cat\" \uFFFC 'mat'") << "end";
    }

    void judgesWordsByTheirForm() {
        QFETCH(QString, text);
        QFETCH(QString, events);
        TinyEngine tiny;
        QCOMPARE(tiny.start(text), events);
    }

    void cannotStartWithoutAMainDictionary() {
        SpellEngine engine;
        QVERIFY(!engine.OpenMainDictionary(QStringLiteral(ORVA_FIXTURES "/spell/none")));
        engine.SetText(QStringLiteral("cat"));
        QCOMPARE(engine.StartCheck(), int(SpellEngine::CannotStart));
    }

    // The change list of a word list asks before changing, in the word's letter case.
    void changeListAsksInTheWordsCase() {
        TinyEngine tiny;
        QVERIFY(tiny.engine.OpenUserDictionary(
            FileNameModule::DataFolder() + QStringLiteral("correct.tlx"), false));
        QCOMPARE(tiny.start(QStringLiteral("Teh cat")), QStringLiteral("change Teh@0 -> The"));
        tiny.engine.Suggest();
        QCOMPARE(tiny.engine.Suggestion(0), QStringLiteral("The"));
        tiny.engine.Replace();
        QCOMPARE(tiny.resume(), QStringLiteral("end"));
        QCOMPARE(tiny.engine.Text(), QStringLiteral("The cat"));
    }

    // A word added to the author's dictionary passes, in the file and after a new start;
    // removed, it is reported again.
    void addThenRemoveAWord() {
        TinyEngine tiny;
        const QString name = WSpellDictionaryModule::UserDictionaryName;
        QCOMPARE(tiny.engine.AddWordToUserDictionary(name, QStringLiteral("zorbleflux")),
                 int(SpellEngine::DictionaryNotOpen));
        QCOMPARE(WSpellDictionaryModule::AddUserWord(tiny.engine, QStringLiteral("zorbleflux")),
                 int(SpellEngine::Ok));
        QCOMPARE(tiny.start(QStringLiteral("zorbleflux, Zorbleflux. ZORBLEFLUX")),
                 QStringLiteral("end"));
        QCOMPARE(fileText(WSpellDictionaryModule::UserDictionaryPath()),
                 QStringLiteral("zorbleflux\r\n"));

        SpellEngine again;
        WSpellDictionaryModule::LoadLanguageDictionaries(again, QStringLiteral("EnglishUS"),
                                                         FileNameModule::DataFolder());
        QCOMPARE(again.UserDictionaryWordCount(name), 1);
        QCOMPARE(again.UserDictionaryWord(name, 0), QStringLiteral("zorbleflux"));
        QVERIFY(again.IsCorrect(QStringLiteral("zorbleflux")));
        QCOMPARE(again.DeleteWordFromUserDictionary(name, QStringLiteral("zorbleflux")),
                 int(SpellEngine::Ok));
        QVERIFY(!again.IsCorrect(QStringLiteral("zorbleflux")));
        QCOMPARE(fileText(WSpellDictionaryModule::UserDictionaryPath()), QString());
    }

    // A word list that cannot be written keeps the word for the run and says why.
    void failedWriteIsReported() {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("userdic.tlx"));
        SpellEngine engine;
        QVERIFY(engine.OpenUserDictionary(path, true));
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("userdic.tlx")));
        QCOMPARE(
            engine.AddWordToUserDictionary(QStringLiteral("userdic.tlx"), QStringLiteral("blah")),
            int(SpellEngine::WriteFailed));
        QVERIFY(!engine.LastError().isEmpty());
        QVERIFY(engine.IsCorrect(QStringLiteral("blah")));
    }

    // Each language opens its own dictionary, which passes a common word and fails a
    // garbled one; the English ones also take the program's words.
    void eachLanguageChecksWithItsDictionary_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("dictionary");
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("english");
        QTest::newRow("EnglishUS") << "EnglishUS"
                                   << "en_US"
                                   << "color" << true;
        QTest::newRow("EnglishUK") << "EnglishUK"
                                   << "en_GB"
                                   << "colour" << true;
        QTest::newRow("EnglishCanadian") << "EnglishCanadian"
                                         << "en_CA"
                                         << "colour" << true;
        QTest::newRow("Nederlands") << "Nederlands"
                                    << "nl"
                                    << "fiets" << false;
        QTest::newRow("French") << "French"
                                << "fr_FR" << QStringLiteral("château") << false;
        QTest::newRow("FrenchCanadian") << "frenchcanadian"
                                        << "fr_CA" << QStringLiteral("l'école") << false;
        QTest::newRow("German") << "German"
                                << "de_DE" << QStringLiteral("Straße") << false;
        QTest::newRow("Italian") << "Italian"
                                 << "it_IT"
                                 << "gatto" << false;
        QTest::newRow("Spanish") << "Spanish"
                                 << "es_ES" << QStringLiteral("niño") << false;
        QTest::newRow("any other") << "Klingon"
                                   << "en_US"
                                   << "house" << false;
    }

    void eachLanguageChecksWithItsDictionary() {
        QFETCH(QString, language);
        QFETCH(QString, dictionary);
        QFETCH(QString, word);
        QFETCH(bool, english);
        SpellEngine engine;
        WSpellDictionaryModule::LoadLanguageDictionaries(engine, language,
                                                         FileNameModule::DataFolder());
        QCOMPARE(engine.MainDictionaries(),
                 QStringList{WSpellDictionaryModule::SystemDictionaryFolder + dictionary});
        QVERIFY2(engine.IsCorrect(word), qPrintable(word));
        QVERIFY(!engine.IsCorrect(QStringLiteral("xqzvbtw")));
        QCOMPARE(engine.IsCorrect(QStringLiteral("PDrag")), english);
        QCOMPARE(engine.Switches(), WSpellDictionaryModule::LanguageSwitchesOf(language));
    }

    // Apostrophes of both kinds and hyphens stay inside an English word.
    void englishWordsWithApostrophesAndHyphens() {
        SpellEngine engine;
        WSpellDictionaryModule::LoadLanguageDictionaries(engine, QStringLiteral("EnglishUS"),
                                                         FileNameModule::DataFolder());
        EventLog log;
        log.watch(engine);
        engine.SetText(QStringLiteral("Don't stop, it\u2019s a well-known pop-up for students' "
                                      "work."));
        QCOMPARE(engine.StartCheck(), int(SpellEngine::Ok));
        QCOMPARE(log.events, QStringList{"end"});
    }

    // A dictionary in the data folder is taken before the system's.
    void dataFolderDictionaryComesFirst() {
        QTemporaryDir data;
        QVERIFY(QFile::copy(kTiny + ".aff", data.filePath(QStringLiteral("en_US.aff"))));
        QVERIFY(QFile::copy(kTiny + ".dic", data.filePath(QStringLiteral("en_US.dic"))));
        const QString folder = data.path() + QLatin1Char('/');
        QCOMPARE(WSpellDictionaryModule::DictionaryBase(QStringLiteral("en_US"), folder),
                 folder + QStringLiteral("en_US"));
        QCOMPARE(WSpellDictionaryModule::DictionaryBase(QStringLiteral("nl"), folder),
                 WSpellDictionaryModule::SystemDictionaryFolder + QStringLiteral("nl"));
    }

    // ---- the dialog and the book-wide check ----

    // The problem word is selected in the field, a text box or a rich text field (where
    // a picture counts as one character), and corrections are written into the field.
    void correctsTheFieldsOfThePage() {
        s_fields["w_Common"] = {
            {false, QStringLiteral("teh cat sat sat")},
            {true, QStringLiteral("<P>a</P><P>teh</P><IMG SRC=\"x.gif\"><P>dog</P>")}};
        openBook({bookPage("Intro")}, QStringLiteral("Intro"));
        ScriptedAuthor author;
        const auto replace = ScriptedAuthor::press(&SpellCheckDialogForm::cmdReplace);
        author.actions = {replace, replace, replace};
        WinAPI::ScriptedBoxes boxes;
        boxes.queue(WinAPI::BoxAnswer::No);
        SearchAndSpellModule::SpellCheckBook();

        QCOMPARE(author.shown.size(), 3);
        QCOMPARE(author.shown[0].word, QStringLiteral("teh"));
        QCOMPARE(author.shown[0].selected, QStringLiteral("teh"));
        QCOMPARE(author.shown[0].suggestions, QStringList{"the"});
        QCOMPARE(author.shown[1].reason, QStringLiteral("Doubled word"));
        QCOMPARE(author.shown[1].selected, QStringLiteral("sat"));
        QCOMPARE(author.shown[2].selected, QStringLiteral("teh"));
        QVERIFY(author.shown[0].running);
        FieldsEditor* info = loadedEditor(gPageInfoCurrent);
        QVERIFY(info);
        QCOMPARE(fieldText(info->fields[0]), QStringLiteral("the cat sat"));
        QCOMPARE(fieldText(info->fields[1]), QStringLiteral("a\nthe\n\uFFFC\ndog"));
        QCOMPARE(selectedText(info->fields[1]), QString());
        QCOMPARE(boxTexts(boxes), QStringList{text(TextKey::SpellRestOfBook)});
        QVERIFY(!gSpellCheckRunning);
        QVERIFY(!SpellCheckDialogForm::Loaded());
    }

    // Stop, by its button or by Escape, in the middle of the second page ends the whole
    // check: no finished message, no question about the contents.
    void stopOnTheSecondPageEndsTheCheck_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Stop button") << false;
        QTest::newRow("Escape") << true;
    }

    void stopOnTheSecondPageEndsTheCheck() {
        QFETCH(bool, escape);
        s_fields["w_Common"] = {{false, QStringLiteral("xqzvbt cat")},
                                {false, QStringLiteral("wqpfk")}};
        openBook({topicsPage("Contents"), bookPage("One"), bookPage("Two"), bookPage("Three")},
                 QStringLiteral("One"));
        ScriptedAuthor author;
        const auto ignore = ScriptedAuthor::press(&SpellCheckDialogForm::cmdIgnore);
        author.actions = {ignore, ignore, [escape](SpellCheckDialogForm* form) {
                              if (escape)
                                  QTest::keyClick(form, Qt::Key_Escape);
                              else
                                  TestSupport::Press(form->cmdStop);
                          }};
        WinAPI::ScriptedBoxes boxes;
        boxes.queue(WinAPI::BoxAnswer::Yes);
        SearchAndSpellModule::SpellCheckBook();

        QCOMPARE(author.pages(), (QStringList{"One", "Two"}));
        QCOMPARE(author.shown.size(), 3);
        QCOMPARE(boxTexts(boxes), QStringList{text(TextKey::SpellRestOfBook)});
        QCOMPARE(gCurrentPageName, QStringLiteral("Two"));
        QVERIFY(!gSpellCheckRunning);
        QVERIFY(!SpellCheckDialogForm::Loaded());
    }

    // From the page shown the check goes round the book to the page before it, passing
    // over topic pages, and ends with the contents, whose editor applies the corrected
    // names. The scripts are never offered; "Ignore all" holds for the whole book.
    void walksTheBookFromTheCurrentPageAndEndsWithTheContents() {
        s_fields["w_Common"] = {{false, QStringLiteral("xqzvbt")}, {true, "<P>wqpfk</P>"}};
        s_fields["w_TopicsEditorPoplinkForm"] = {{false, QStringLiteral("Introductoin")}};
        s_fields["w_Script"] = {{false, QStringLiteral("varx = zzqq")}};
        openBook({topicsPage("Contents"), topicsPage("Sub"), bookPage("One"), bookPage("Two")},
                 QStringLiteral("Two"));
        ScriptedAuthor author;
        const auto ignoreAll = ScriptedAuthor::press(&SpellCheckDialogForm::cmdIgnoreAll);
        const auto ignore = ScriptedAuthor::press(&SpellCheckDialogForm::cmdIgnore);
        author.actions = {ignore, ignoreAll, ignore};
        WinAPI::ScriptedBoxes boxes;
        boxes.queue(WinAPI::BoxAnswer::Yes);
        boxes.queue(WinAPI::BoxAnswer::Yes);
        SearchAndSpellModule::SpellCheckBook();

        QCOMPARE(author.pages(), (QStringList{"Two", "One", "Contents"}));
        for (const ShownProblem& problem : author.shown)
            QVERIFY(problem.tab != PropertyTab::Scripts);
        QCOMPARE(author.shown.size(), 5);
        QCOMPARE(author.shown.last().word, QStringLiteral("Introductoin"));
        QCOMPARE(boxTexts(boxes),
                 (QStringList{text(TextKey::SpellRestOfBook), text(TextKey::SpellCheckFinished),
                              text(TextKey::SpellCheckTOC), text(TextKey::SpellCheckTOCFinished)}));
        QCOMPARE(boxes.shown().at(0).defaultAnswer, WinAPI::BoxAnswer::No);
        QCOMPARE(boxes.shown().at(2).defaultAnswer, WinAPI::BoxAnswer::Yes);
        QCOMPARE(FieldEditors::TocUpdates, 1);
        QVERIFY(!gSpellCheckRunning);
    }

    // A book of one page is done at once; without a contents page none is offered.
    void oneBookPageFinishesAtOnce() {
        s_fields["w_Common"] = {{false, QStringLiteral("the cat")}};
        openBook({bookPage("Only")}, QStringLiteral("Only"));
        WinAPI::ScriptedBoxes boxes;
        boxes.queue(WinAPI::BoxAnswer::Yes);
        SearchAndSpellModule::SpellCheckBook();
        QCOMPARE(boxTexts(boxes),
                 (QStringList{text(TextKey::SpellRestOfBook), text(TextKey::SpellCheckFinished)}));
    }

    // The Edit menu's command (and the tab toolbar's button with it) runs the check
    // through the installed wiring, only in a book that may be edited.
    void editCommandRunsTheCheckInAnEditableBook_data() {
        QTest::addColumn<bool>("editAllowed");
        QTest::newRow("editable") << true;
        QTest::newRow("read only") << false;
    }

    void editCommandRunsTheCheckInAnEditableBook() {
        QFETCH(bool, editAllowed);
        s_fields["w_Common"] = {{false, QStringLiteral("xqzvbt")}};
        openBook({bookPage("Only")}, QStringLiteral("Only"));
        gBook.EditAllowed = editAllowed;
        ScriptedAuthor author;
        WinAPI::ScriptedBoxes boxes;
        boxes.queue(WinAPI::BoxAnswer::No);
        QAction* command = ORVAAuthorForm::Loaded()->mnuEditSpellCheck;
        command->setEnabled(true);
        command->trigger();
        QCOMPARE(author.shown.size(), editAllowed ? 1 : 0);
        QCOMPARE(boxes.shown().size(), editAllowed ? 1 : 0);
        QVERIFY(!gSpellCheckRunning);
    }

    // However the check ends, the running flag goes down and the dialog goes away.
    void runningFlagDropsAfterAnError() {
        s_fields["w_Common"] = {{false, QStringLiteral("the cat")}};
        openBook({bookPage("One"), bookPage("Two")}, QStringLiteral("One"));
        WinAPI::ScriptedBoxes boxes([](const WinAPI::BoxRequest&) -> WinAPI::BoxAnswer {
            throw std::runtime_error("no answer");
        });
        bool thrown = false;
        try {
            SearchAndSpellModule::SpellCheckBook();
        } catch (const std::runtime_error&) {
            thrown = true;
        }
        QVERIFY(thrown);
        QVERIFY(!gSpellCheckRunning);
        QVERIFY(!ShellHooks::SpellCheckRunning());
        QVERIFY(!SpellCheckDialogForm::Loaded());
    }

    // The dialog opens on the interface language's dictionaries; a language it does not
    // list selects none and checks in American English.
    void dialogOpensTheInterfaceLanguagesDictionaries_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("dictionary");
        QTest::newRow("Nederlands") << "Nederlands"
                                    << "Nederlands"
                                    << "nl";
        QTest::newRow("not listed") << "Klingon"
                                    << ""
                                    << "en_US";
        QTest::newRow("other case") << "german"
                                    << ""
                                    << "en_US";
    }

    void dialogOpensTheInterfaceLanguagesDictionaries() {
        QFETCH(QString, language);
        QFETCH(QString, shown);
        QFETCH(QString, dictionary);
        LanguageName = language;
        SpellCheckDialogForm* form = SpellCheckDialogForm::Instance();
        QCOMPARE(form->cboLanguage->count(), 9);
        QCOMPARE(form->cboLanguage->currentText(), shown);
        QCOMPARE(form->Engine().MainDictionaries(),
                 QStringList{WSpellDictionaryModule::SystemDictionaryFolder + dictionary});
    }

    // Choosing another language judges the word shown again in that language.
    void languageChangeJudgesTheWordAgain() {
        QLineEdit field(QStringLiteral("fiets xqzvbt"));
        ScriptedAuthor author;
        author.actions = {[](SpellCheckDialogForm* form) {
            form->cboLanguage->setCurrentText(QStringLiteral("Nederlands"));
        }};
        QVERIFY(!SpellCheckDialogForm::SpellCheck(&field));
        QCOMPARE(author.shown.size(), 2);
        QCOMPARE(author.shown[0].word, QStringLiteral("fiets"));
        QCOMPARE(author.shown[1].word, QStringLiteral("xqzvbt"));
    }

    // A word added with Add passes and is listed in the dictionary editor; removed there,
    // it is reported again. Words typed into the editor are added as well.
    void addedWordIsListedAndRemovingItBringsItBack() {
        QLineEdit field(QStringLiteral("zorbleflux qwzxt"));
        ScriptedAuthor author;
        author.actions = {
            ScriptedAuthor::press(&SpellCheckDialogForm::cmdAdd), [](SpellCheckDialogForm* form) {
                TestSupport::WhenModalShows<SpellCheckEditDictionaryForm>(
                    [](SpellCheckEditDictionaryForm* editor) {
                        QCOMPARE(editor->lstWords->count(), 1);
                        QVERIFY(!editor->cmdRemoveWord->isEnabled());
                        editor->lstWords->setCurrentRow(0);
                        TestSupport::Press(editor->cmdRemoveWord);
                        QVERIFY(!editor->cmdAddWord->isEnabled());
                        QTest::keyClicks(editor->txtNewWord, QStringLiteral("qwzxt"));
                        TestSupport::Press(editor->cmdAddWord);
                        QCOMPARE(editor->lstWords->count(), 1);
                        QCOMPARE(editor->lstWords->item(0)->text(), QStringLiteral("qwzxt"));
                        QVERIFY(editor->txtNewWord->text().isEmpty());
                        TestSupport::Press(editor->cmdOK);
                    });
                TestSupport::Press(form->cmdEditDictionary);
                TestSupport::Press(form->cmdStop);
            }};
        QVERIFY(SpellCheckDialogForm::SpellCheck(&field));
        QCOMPARE(author.shown.size(), 2);
        QCOMPARE(author.shown[1].word, QStringLiteral("qwzxt"));
        QCOMPARE(fileText(WSpellDictionaryModule::UserDictionaryPath()),
                 QStringLiteral("qwzxt\r\n"));

        SpellCheckDialogForm::Unload();
        QVERIFY(!SpellCheckDialogForm::SpellCheck(&field));
        QCOMPARE(author.shown.size(), 3);
        QCOMPARE(author.shown[2].word, QStringLiteral("zorbleflux"));
    }
};

QTEST_MAIN(TestSpell)
#include "tst_spell.moc"
