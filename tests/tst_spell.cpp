// The spell check: the engine on a tiny Hunspell dictionary (words, positions, doubled
// words, the author's answers and what lasts between fields), the word lists, and every
// language's real dictionary.
#include "checks/SpellEngine.h"
#include "checks/SpellWordList.h"
#include "checks/WSpellDictionaryModule.h"
#include "foundation/FileNameModule.h"
#include "tests/TestProgramFolder.h"

#include <QFile>
#include <QTemporaryDir>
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

} // namespace

class TestSpell : public QObject {
    Q_OBJECT

    QTemporaryDir m_program;
    QTemporaryDir m_home;

private slots:
    void initTestCase() {
        // The author's dictionary lives in the user's configuration folder.
        qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8());
        QVERIFY(UseProgramFolder(m_program));
    }

    void cleanup() { QFile::remove(WSpellDictionaryModule::UserDictionaryPath()); }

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
};

QTEST_MAIN(TestSpell)
#include "tst_spell.moc"
