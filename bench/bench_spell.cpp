// Times the spell-check engine against Hunspell's own command line: the plain text of every
// text field of a book's pages (as the spell check's walk hands them over, the scripts
// left out) is checked word by word through the engine's interface, every problem answered
// Ignore, beside `hunspell -l -d en_US` listing the misspelled words of the same text in a
// file. Both sides load the American English dictionary in their time.
//   bench_spell [--pages N | --book FILE] [--repeat R] [--keep]
#include "bench/BenchCommon.cpp"
#include "bench/BookGenerator.cpp"

#include "book/BookManager.h"
#include "book/BookManagerPage.h"
#include "checks/SpellEngine.h"
#include "checks/WSpellDictionaryModule.h"
#include "foundation/AtomicFile.h"
#include "foundation/FileNameModule.h"
#include "foundation/WinAPI.h"
#include "richtext/HtmlFragment.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextDocument>

#include <cstdio>

namespace {

struct Options {
    BenchCommon::BookOptions book;
    bool keep = false;
};

[[noreturn]] void usage(const char* why) {
    std::fprintf(stderr, "%s\nusage: bench_spell [--pages N | --book FILE] [--repeat R] [--keep]\n",
                 why);
    std::exit(2);
}

Options parseArguments(const QStringList& args) {
    Options o;
    for (int i = 1; i < args.size(); ++i) {
        if (BenchCommon::TakeBookOption(args, i, o.book, usage)) continue;
        if (args[i] == QLatin1String("--keep"))
            o.keep = true;
        else
            usage("unknown argument");
    }
    return o;
}

// The text fields of a page as its editors register them with the walk, tab by tab:
// notes, the question, choices, responses, feedback, hints and the reviewer's notes.
QStringList pageFields(const PageRecord& page) {
    QStringList rich{page.Notes, page.Text, page.TopicsText};
    for (int i = 1; i <= page.ItemCount; ++i)
        rich << page.Items[i].Text;
    for (int i = 1; i <= page.ButtonCount; ++i)
        rich << page.Buttons[i];
    for (int i = 1; i <= page.DetailCount; ++i)
        rich << page.Details[i];
    rich << page.Right.Text << page.Wrong.Text << page.Feedback;
    for (int i = 1; i <= page.DivisionCount; ++i)
        rich << page.Divisions[i].Text;
    for (int b = 1; b <= PageRecord::MaxFeedbackButtons; ++b)
        for (int d = 1; d <= page.DetailCount; ++d)
            rich << page.Cell(b, d).Text;
    for (int i = 1; i <= page.HintCount; ++i)
        rich << page.Hints[i];
    rich << page.ReviewerNotes << page.SoundTranscript << page.PictureDescription;
    QStringList fields;
    for (const QString& field : rich)
        if (!field.trimmed().isEmpty()) fields << field;
    return fields;
}

// A rich text field's plain text, as the field shows it (one character a picture).
QString plainText(const QString& html) {
    QTextDocument document;
    HtmlFragment::Load(&document, html, HtmlFragment::ReadOptions{});
    return document.toPlainText();
}

QStringList bookFields(const BookRecord& book) {
    QStringList fields;
    for (const PageEntry& entry : book.Pages)
        for (const QString& field : pageFields(BookManager::ParsePage(entry.Name, entry.Text)))
            fields << plainText(field);
    return fields;
}

// The words as the engine takes them apart.
void countWords(const QStringList& fields, qint64& words, qint64& distinct) {
    static const QRegularExpression word(QStringLiteral(
        "[\\p{L}\\p{M}\\p{N}]+(?:['\\x{2019}\\x{02BC}\\-\\x{2010}][\\p{L}\\p{M}\\p{N}]+)*"));
    QSet<QString> seen;
    words = 0;
    for (const QString& field : fields) {
        auto it = word.globalMatch(field);
        while (it.hasNext()) {
            seen.insert(it.next().captured());
            ++words;
        }
    }
    distinct = seen.size();
}

struct EngineRun {
    qint64 problems = 0;
    qint64 doubled = 0;
};

EngineRun checkWithEngine(const QStringList& fields) {
    EngineRun run;
    SpellEngine engine;
    WSpellDictionaryModule::LoadLanguageDictionaries(engine, QStringLiteral("EnglishUS"),
                                                     FileNameModule::DataFolder());
    for (const QString& field : fields) {
        engine.SetText(field);
        if (engine.StartCheck() != SpellEngine::Ok) {
            std::fprintf(stderr, "the engine has no dictionary\n");
            std::exit(1);
        }
        while (engine.CurrentProblem() != SpellEngine::Problem::None) {
            ++run.problems;
            if (engine.CurrentProblem() == SpellEngine::Problem::Doubled) ++run.doubled;
            engine.Ignore();
            engine.ResumeCheck();
        }
    }
    return run;
}

qint64 checkWithHunspell(const QString& path) {
    QProcess hunspell;
    hunspell.start(QStringLiteral("hunspell"),
                   {QStringLiteral("-l"), QStringLiteral("-i"), QStringLiteral("UTF-8"),
                    QStringLiteral("-d"), QStringLiteral("en_US"), path});
    if (!hunspell.waitForFinished(-1) || hunspell.exitStatus() != QProcess::NormalExit) {
        std::fprintf(stderr, "hunspell did not run: %s (Debian package hunspell)\n",
                     qPrintable(hunspell.errorString()));
        std::exit(1);
    }
    return hunspell.readAllStandardOutput().count('\n');
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The author's own dictionary of whoever runs this stays out of the figures.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    QGuiApplication app(argc, argv);
    const Options options = parseArguments(app.arguments());
    WinAPI::ScriptedBoxes boxes([](const WinAPI::BoxRequest& box) {
        std::fprintf(stderr, "box: %s\n", qPrintable(box.text));
        return WinAPI::BoxAnswer::Cancel;
    });
    BenchCommon::SettleProgramFolder();

    BookRecord book;
    if (options.book.book.isEmpty()) {
        BookGenerator::Generate(book, options.book.pages);
    } else {
        book.Path = options.book.book;
        BookManagerFormat2::LoadBook(book, true);
        if (!book.Loaded) {
            std::fprintf(stderr, "the book %s could not be loaded\n", qPrintable(book.Path));
            return 1;
        }
    }
    const QStringList fields = bookFields(book);

    QTemporaryDir work;
    work.setAutoRemove(!options.keep);
    const QString textPath = work.filePath(QStringLiteral("fields.txt"));
    const QByteArray text = fields.join(QLatin1String("\n\n")).toUtf8() + '\n';
    if (!AtomicFile::Write(textPath, text)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(textPath));
        return 1;
    }
    qint64 words = 0;
    qint64 distinct = 0;
    countWords(fields, words, distinct);
    std::printf("%d pages, %lld fields, %.2f MB of text%s\n", book.PageCount(),
                qint64(fields.size()), text.size() / 1e6,
                options.keep ? qPrintable(QStringLiteral(" (kept in ") + textPath + ')') : "");
    std::printf("%lld words, %lld distinct\n", words, distinct);

    const double loadSeconds = BenchCommon::Best(options.book.repeat, [] {
        SpellEngine engine;
        WSpellDictionaryModule::LoadLanguageDictionaries(engine, QStringLiteral("EnglishUS"),
                                                         FileNameModule::DataFolder());
    });
    EngineRun engine;
    const double engineSeconds =
        BenchCommon::Best(options.book.repeat, [&] { engine = checkWithEngine(fields); });
    qint64 hunspellProblems = 0;
    const double hunspellSeconds = BenchCommon::Best(
        options.book.repeat, [&] { hunspellProblems = checkWithHunspell(textPath); });

    std::printf("%-20s %10s %10s %12s\n", "", "ms", "problems", "words/s");
    std::printf("%-20s %10.1f %10lld %12.0f   (%lld doubled words; %.1f ms loading)\n", "engine",
                engineSeconds * 1000, engine.problems, words / engineSeconds, engine.doubled,
                loadSeconds * 1000);
    std::printf("%-20s %10.1f %10lld %12.0f\n", "hunspell -l", hunspellSeconds * 1000,
                hunspellProblems, words / hunspellSeconds);
    const double ratio = engineSeconds / hunspellSeconds;
    std::printf("ratio %.2fx (target: within 2x of hunspell -l) %s\n", ratio,
                ratio <= 2 ? "met" : "NOT met");
    return 0;
}
