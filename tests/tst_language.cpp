// The interface texts: the language-file loader, the language list and switch, the
// translation of loaded windows, and the value formatter of the format texts.
#include "foundation/FileNameModule.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"
#include "uitext/TranslateSelf.h"
#include "uitext/ValueFormat.h"

#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Tests the path from a language file to the screen: loading the texts, listing and choosing a
// language, retranslating open windows, and formatting numbers and dates. The fixture windows
// register through LanguageModule::TranslateForm, and their TranslateSelf methods append a name
// here, so a test can check who was asked and in what order. The application path, language name,
// language list and loaded texts are shared by the whole program, so init() resets them before a
// test. Tests that switch language call ListLanguages first, because SetLanguage accepts listed
// names only.
QStringList gCalls; // the order in which TranslateSelf ran

// Used as the application path. The language files are expected in its OADATA subfolder.
const QString kFixtureApp = QStringLiteral(ORVA_FIXTURES "/language");

QString Txt(TextKey key) {
    return LanguageOA::Text(key);
}

// Creates the parent folder when it is missing and replaces an existing file. The file closes as f
// goes out of scope, so the bytes are on disk when the caller goes on.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // QVERIFY returns from the function it stands in, here this helper. The test is marked as
    // failed, but the calling test function still runs on.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

namespace fixture {

// Stands for one of the user controls a window asks to translate.
class UC_Text : public QWidget, public ITranslatable {
    Q_OBJECT
public:
    explicit UC_Text(QWidget* parent) : QWidget(parent) {
        // The "(design)" captions used in these fixtures differ from the texts in the language
        // files, so a test can tell a translated control from an untouched one.
        cmdHelp = new QPushButton(QStringLiteral("Help (design)"), this);
    }
    void TranslateSelf() override {
        // window() climbs to the top-level window, so the entry reads "A/UC_Text" even though the
        // control sits in a frame inside A.
        gCalls << window()->objectName() + QStringLiteral("/UC_Text");
        LanguageModule::SetButtonCaption(cmdHelp, Txt(TextKey::ButtonHelp));
    }
    QPushButton* cmdHelp;
};

// A user control that is not on the list: its window translates what it shows.
class PlainControl : public QWidget, public ITranslatable {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Leaves a trace that no expected list contains. If the module ever asked this control, the
    // comparisons of gCalls would fail.
    void TranslateSelf() override { gCalls << QStringLiteral("plain control asked"); }
};

// Holds a label, a button, a tab page, a menu and a nested user control, so that one switch
// exercises each kind of setter and the search for user controls.
class SampleForm : public QWidget, public ITranslatable {
    Q_OBJECT
public:
    explicit SampleForm(const QString& id) {
        setObjectName(id);
        setWindowTitle(QStringLiteral("Sample (design)"));
        lblType = new QLabel(QStringLiteral("Type (design)"), this);
        cmdOK = new QPushButton(QStringLiteral("OK (design)"), this);
        tabs = new QTabWidget(this);
        pageQuestion = new QWidget;
        tabs->addTab(pageQuestion, QStringLiteral("Question (design)"));
        mnuFile = new QMenu(QStringLiteral("File (design)"), this);
        mnuFileOpen = mnuFile->addAction(QStringLiteral("Open (design)"));
        // The user control is a grandchild of the window, so a search that looked at direct
        // children alone would miss it.
        auto* frame = new QFrame(this);
        text = new UC_Text(frame);
        new PlainControl(this);
        // Has to come last. With a language loaded, TranslateForm translates the window at once,
        // and TranslateSelf then uses the object name and the control pointers set above. The
        // virtual call reaches this class because its constructor body is already running.
        LanguageModule::TranslateForm(this);
    }
    void TranslateSelf() override {
        gCalls << objectName();
        LanguageModule::SetCaption(this, Txt(TextKey::OptionsCaption));
        LanguageModule::SetCaption(lblType, Txt(TextKey::PageTypeCaption));
        LanguageModule::SetButtonCaption(cmdOK, Txt(TextKey::ButtonOK));
        LanguageModule::SetToolTipText(cmdOK, Txt(TextKey::ButtonEncryptTip));
        // A tab page shows no caption of its own, so the text has to end up on the tab that holds
        // the page.
        LanguageModule::SetCaption(pageQuestion, Txt(TextKey::TabQuestion));
        LanguageModule::SetMenuCaption(mnuFile, Txt(TextKey::MenuFile));
        LanguageModule::SetMenuCaption(mnuFileOpen, Txt(TextKey::MenuFileOpen));
    }
    QLabel* lblType;
    QPushButton* cmdOK;
    QTabWidget* tabs;
    QWidget* pageQuestion;
    QMenu* mnuFile;
    QAction* mnuFileOpen;
    UC_Text* text;
};

// A window without TranslateSelf (as the batch export window): keeps its own captions,
// while the user controls it holds still follow the language.
class UntranslatedForm : public QWidget {
    Q_OBJECT
public:
    UntranslatedForm() {
        setObjectName(QStringLiteral("B"));
        setWindowTitle(QStringLiteral("Batch (design)"));
        text = new UC_Text(this);
        // Registers the window although it cannot translate itself; this is how its UC_Text gets
        // reached at a switch.
        LanguageModule::TranslateForm(this);
    }
    UC_Text* text;
};

} // namespace fixture

namespace {

// Every caption, tool tip and menu text of the loaded windows, in a fixed order.
QStringList Snapshot() {
    QStringList all;
    for (QWidget* form : LoadedForms::All()) {
        all << form->objectName() + QStringLiteral(" title: ") + form->windowTitle();
        // findChildren searches the whole tree below the window, so the controls inside UC_Text
        // are included, as are buttons that Qt creates for its own widgets.
        for (auto* l : form->findChildren<QLabel*>())
            all << l->text();
        for (auto* b : form->findChildren<QAbstractButton*>())
            all << b->text() << b->toolTip();
        for (auto* t : form->findChildren<QTabWidget*>())
            for (int i = 0; i < t->count(); ++i)
                all << t->tabText(i);
        for (auto* m : form->findChildren<QMenu*>()) {
            all << m->title();
            for (QAction* a : m->actions())
                all << a->text();
        }
    }
    return all;
}

} // namespace

// QtTest runs the private slots in the order of declaration. Slots ending in _data supply the rows
// for their namesakes, and init() is a name QtTest knows, not a test.
class tst_language : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function and again before every data row. Afterwards no language is
    // chosen and all texts are empty, which the test of windows created before any language relies
    // on.
    void init() {
        FileNameModule::SetAppPath(kFixtureApp);
        LanguageName.clear();
        gLanguageList.clear();
        LanguageOA::ClearLanguageVariables();
        gCalls.clear();
    }

    // ---- the loader ----

    void loaderReadsEachLineByTheRules_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        QTest::newRow("comment line") << QByteArray("'### MenuFile=File\r\n") << "MenuFile"
                                      << "";
        // The mark makes the whole line a comment, not just what follows it, so the text "File" is
        // lost too.
        QTest::newRow("comment after a text")
            << QByteArray("MenuFile=File '### note\r\n") << "MenuFile"
            << "";
        QTest::newRow("line without =") << QByteArray("MenuFile File\r\n") << "MenuFile"
                                        << "";
        // Blanks and tabs go from both sides of the key, but the text is taken exactly from the
        // character after the equals sign.
        QTest::newRow("key trimmed, text keeps its blanks")
            << QByteArray(" \tMenuFile \t=  File  \r\n") << "MenuFile"
            << "  File  ";
        // The line is split at the first equals sign: the key is MenuFile and the rest, "a=b==",
        // is the text.
        QTest::newRow("second = belongs to the text")
            << QByteArray("MenuFile=a=b==\r\n") << "MenuFile"
            << "a=b==";
        QTest::newRow("nothing after =") << QByteArray("MenuFile=\r\n") << "MenuFile"
                                         << "";
        QTest::newRow("last line wins")
            << QByteArray("MenuFile=First\r\nMenuFile=\r\nMenuFile=Last\r\n") << "MenuFile"
            << "Last";
        // An empty text is a value like any other and replaces "First"; it is not skipped as if
        // nothing had been given.
        QTest::newRow("last line wins, even empty")
            << QByteArray("MenuFile=First\r\nMenuFile=\r\n") << "MenuFile"
            << "";
        QTest::newRow("unknown key ignored")
            << QByteArray("NoSuchKeyAnywhere=X\r\nMenuFile=File\r\n") << "MenuFile"
            << "File";
        QTest::newRow("key in another case") << QByteArray("mENUfILE=File\r\n") << "MenuFile"
                                             << "File";
        QTest::newRow("Windows-1252") << QByteArray("MenuFile=\x80 \xA7 \xAE \xEB\r\n")
                                      << "MenuFile" << QString::fromUtf8("€ § ® ë");
        // The mark must be removed before the line is split. Left in place it would become part of
        // the first key, and MenuFile would not be recognised.
        QTest::newRow("UTF-8 byte-order mark")
            << QByteArray("\xEF\xBB\xBFMenuFile=\xE2\x82\xAC \xC3\xAB\r\n") << "MenuFile"
            << QString::fromUtf8("€ ë");
        // Asks for the first of the two lines. A loader that split at CRLF alone would return
        // "Open" with the second line still attached.
        QTest::newRow("LF-only lines")
            << QByteArray("MenuFileOpen=Open\nMenuFile=File\n") << "MenuFileOpen"
            << "Open";
        QTest::newRow("last line without line end")
            << QByteArray("MenuFileOpen=Open\r\nMenuFile=File") << "MenuFile"
            << "File";
        // The loader stores the text raw. Placeholders, {n} and ampersands are left for the code
        // that later uses the text.
        QTest::newRow("braces and access marks kept")
            << QByteArray("MenuFile=&File {1}{n}&&\r\n") << "MenuFile"
            << "&File {1}{n}&&";
    }

    void loaderReadsEachLineByTheRules() {
        QFETCH(QByteArray, file);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Language-Test.txt"));
        WriteBytes(path, file);
        // Records the message boxes raised while it is in scope, so the test can count and inspect
        // them.
        WinAPI::ScriptedBoxes boxes;
        QVERIFY(LanguageOA::LoadLanguageFile(path));
        // The result of KeyFromName is dereferenced unchecked, so the key column must name a text
        // the program knows. The unknown key therefore appears in the file bytes and not in that
        // column.
        QCOMPARE(LanguageOA::Text(*LanguageOA::KeyFromName(key)), expected);
        QVERIFY(boxes.shown().isEmpty());
    }

    // A load starts from empty texts and does not merge. Otherwise "Open" from the first file
    // would remain beside the second file's "Bestand", and the user would see a mix of languages.
    void loadEmptiesTheTextsTheNewFileLacks() {
        QTemporaryDir dir;
        const QString full = dir.filePath(QStringLiteral("Language-Full.txt"));
        const QString half = dir.filePath(QStringLiteral("Language-Half.txt"));
        WriteBytes(full, "MenuFile=File\r\nMenuFileOpen=Open\r\n");
        WriteBytes(half, "MenuFile=Bestand\r\n");
        LanguageOA::LoadLanguageFile(full);
        LanguageOA::LoadLanguageFile(half);
        QCOMPARE(Txt(TextKey::MenuFile), QStringLiteral("Bestand"));
        QCOMPARE(Txt(TextKey::MenuFileOpen), QString());
    }

    void unreadableFileFallsBackToEnglish_data() {
        QTest::addColumn<bool>("folderInItsPlace");
        QTest::newRow("missing file") << false;
        QTest::newRow("a folder of that name") << true;
    }

    void unreadableFileFallsBackToEnglish() {
        QFETCH(bool, folderInItsPlace);
        QTemporaryDir dir;
        // The fallback is looked for in the folder of the requested file, so the English file has
        // to stand beside it.
        WriteBytes(dir.filePath(QStringLiteral("Language-EnglishUS.txt")),
                   "MenuFile=File\r\nMatchExact=Exact\r\n");
        const QString dutch = dir.filePath(QStringLiteral("Language-Nederlands.txt"));
        // A folder passes a check for existence but cannot be read as a file, so both rows must
        // end in the same message and the same fallback.
        if (folderInItsPlace) QVERIFY(QDir().mkpath(dutch));
        WinAPI::ScriptedBoxes boxes;
        // False means that the requested file was not loaded. The texts are filled all the same,
        // from the English file.
        QVERIFY(!LanguageOA::LoadLanguageFile(dutch));
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown().at(0).kind, WinAPI::BoxKind::Plain);
        QCOMPARE(boxes.shown().at(0).text, QStringLiteral("File %1 is missing.").arg(dutch));
        QCOMPARE(Txt(TextKey::MenuFile), QStringLiteral("File"));
    }

    void fallbackFindsTheEnglishFileIgnoringCase() {
        QTemporaryDir dir;
        // Matters on a case-sensitive file system, where opening Language-EnglishUS.txt by its
        // usual name would not find this file.
        WriteBytes(dir.filePath(QStringLiteral("language-englishus.TXT")), "MenuFile=File\r\n");
        WinAPI::ScriptedBoxes boxes;
        LanguageOA::LoadLanguageFile(dir.filePath(QStringLiteral("Language-Gone.txt")));
        QCOMPARE(Txt(TextKey::MenuFile), QStringLiteral("File"));
    }

    void missingEnglishFileLeavesTheTextsEmpty() {
        QTemporaryDir dir;
        const QString english = dir.filePath(QStringLiteral("Language-EnglishUS.txt"));
        // Sets a text beforehand, so that the empty result at the end proves it was cleared and
        // not merely never filled.
        LanguageOA::SetLanguageVariable(QStringLiteral("MenuFile"), QStringLiteral("Old"));
        WinAPI::ScriptedBoxes boxes;
        QVERIFY(!LanguageOA::LoadLanguageFile(english));
        // The requested file is also the fallback. It must be reported once, not a second time
        // when the fallback fails as well.
        QCOMPARE(boxes.shown().size(), 1);
        QVERIFY(boxes.shown().at(0).text.contains(english));
        QCOMPARE(Txt(TextKey::MenuFile), QString());
    }

    void matchListFollowsTheLoadedTexts() {
        LanguageModule::ListLanguages();
        LanguageModule::SetLanguage(QStringLiteral("Nederlands"));
        QCOMPARE(gMatchStyleTexts,
                 QStringList({"Precies", QString::fromUtf8("Bevat één van"), "Bevat alle",
                              "Bevat alle in volgorde", "Bevat geen"}));
        LanguageModule::SetLanguage(QStringLiteral("EnglishUS"));
        // Still five entries after the second switch: the list is rebuilt, not extended to ten.
        QCOMPARE(gMatchStyleTexts.size(), 5);
        QCOMPARE(gMatchStyleTexts.at(0), QStringLiteral("Exact"));
    }

    // ---- the language list and the switch ----

    void listLanguages_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("English and Dutch")
            << QStringList{"Language-Nederlands.txt", "Language-EnglishUS.txt"}
            << QStringList{"EnglishUS", "Nederlands"};
        // Names are compared with regard to case here, so the file's "englishus" does not merge
        // with the built-in EnglishUS entry.
        QTest::newRow("English in lower case is another entry")
            << QStringList{"language-englishus.txt"} << QStringList{"EnglishUS", "englishus"};
        // Prefix and extension match in any case, while the part between them keeps its spelling.
        // A file without the prefix is passed over.
        QTest::newRow("prefix and extension in any case")
            << QStringList{"LANGUAGE-Deutsch.TXT", "Readme.txt"}
            << QStringList{"EnglishUS", "Deutsch"};
        // EnglishUS is on the list even when there is no file for it, so there is a language to
        // fall back to.
        QTest::newRow("no language files") << QStringList{} << QStringList{"EnglishUS"};
    }

    void listLanguages() {
        QFETCH(QStringList, files);
        QFETCH(QStringList, expected);
        QTemporaryDir app;
        // Created separately because the row without files never reaches WriteBytes, which would
        // otherwise make the folder.
        QDir().mkpath(app.filePath(QStringLiteral("OADATA")));
        for (const QString& f : files)
            WriteBytes(app.filePath(QStringLiteral("OADATA/") + f), "MenuFile=x\r\n");
        FileNameModule::SetAppPath(app.path());
        LanguageModule::InitLanguageModule();
        QCOMPARE(gLanguageList, expected);
    }

    void setLanguageTakesOnlyListedNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("menuFile");
        QTest::addColumn<int>("boxes");
        QTest::newRow("Dutch means Nederlands") << "Dutch"
                                                << "Nederlands"
                                                << "&Bestand" << 0;
        QTest::newRow("empty means EnglishUS") << ""
                                               << "EnglishUS"
                                               << "&File" << 0;
        // The name that is kept is the listed spelling, not the one passed in.
        QTest::newRow("listed name in another case") << "nederlands"
                                                     << "Nederlands"
                                                     << "&Bestand" << 0;
        // Anything not on the list ends in English with one message, in contrast to the rows
        // above, which switch silently.
        QTest::newRow("unlisted name") << "Klingon"
                                       << "EnglishUS"
                                       << "&File" << 1;
        QTest::newRow("path out of the data folder") << "/../../Secret"
                                                     << "EnglishUS"
                                                     << "&File" << 1;
    }

    void setLanguageTakesOnlyListedNames() {
        QFETCH(QString, name);
        QFETCH(QString, language);
        QFETCH(QString, menuFile);
        QFETCH(int, boxes);
        // A file that an unchecked name would reach: OADATA/Language-/../../Secret.txt.
        QTemporaryDir app;
        // The subfolder named Language- has to exist. Without it the system could not resolve
        // OADATA/Language-/../../Secret.txt, and the row would pass even if the name were used
        // unchecked.
        QDir().mkpath(app.filePath(QStringLiteral("OADATA/Language-")));
        for (const QString f : {"Language-EnglishUS.txt", "Language-Nederlands.txt"})
            QFile::copy(kFixtureApp + QStringLiteral("/OADATA/") + f,
                        app.filePath(QStringLiteral("OADATA/") + f));
        WriteBytes(app.filePath(QStringLiteral("Secret.txt")), "MenuFile=Secret\r\n");
        FileNameModule::SetAppPath(app.path());
        LanguageModule::ListLanguages();

        // Created after the listing, so the count covers the boxes of SetLanguage alone.
        WinAPI::ScriptedBoxes scripted;
        LanguageModule::SetLanguage(name);
        QCOMPARE(LanguageName, language);
        QCOMPARE(Txt(TextKey::MenuFile), menuFile);
        QCOMPARE(scripted.shown().size(), boxes);
    }

    void missingLanguageFileSwitchesToEnglish() {
        QTemporaryDir app;
        QDir().mkpath(app.filePath(QStringLiteral("OADATA")));
        QFile::copy(kFixtureApp + QStringLiteral("/OADATA/Language-EnglishUS.txt"),
                    app.filePath(QStringLiteral("OADATA/Language-EnglishUS.txt")));
        // The file must be there while the languages are listed and gone before the switch. That
        // way the name passes the check against the list and the failure comes from loading.
        WriteBytes(app.filePath(QStringLiteral("OADATA/Language-Nederlands.txt")), "x=y\r\n");
        FileNameModule::SetAppPath(app.path());
        LanguageModule::ListLanguages();
        QVERIFY(QFile::remove(app.filePath(QStringLiteral("OADATA/Language-Nederlands.txt"))));

        QLabel panel;
        WinAPI::ScriptedBoxes boxes;
        LanguageModule::SetLanguage(QStringLiteral("Nederlands"), &panel);
        QCOMPARE(boxes.shown().size(), 1);
        QVERIFY(boxes.shown().at(0).text.contains(QStringLiteral("Language-Nederlands.txt")));
        QCOMPARE(LanguageName, QStringLiteral("EnglishUS"));
        QCOMPARE(Txt(TextKey::MenuFile), QStringLiteral("&File"));
        // The label handed to the switch must be empty once it is over, also when the load falls
        // back to English.
        QCOMPARE(panel.text(), QString());
    }

    // ---- translating the loaded windows ----

    void switchRetranslatesEveryWindowAlike() {
        LanguageModule::ListLanguages();
        LanguageModule::SetLanguage(QStringLiteral("EnglishUS"));
        // Created while English is loaded, so the windows are translated in their constructors, as
        // the title "Options" confirms below.
        fixture::SampleForm a(QStringLiteral("A"));
        fixture::UntranslatedForm b;
        fixture::SampleForm c(QStringLiteral("C"));
        const QStringList english = Snapshot();
        QCOMPARE(a.windowTitle(), QStringLiteral("Options"));
        QCOMPARE(b.windowTitle(), QStringLiteral("Batch (design)"));

        // The constructors have already added entries; without this the order check would see them
        // too.
        gCalls.clear();
        LanguageModule::SetLanguage(QStringLiteral("Nederlands"));
        const QStringList dutch = Snapshot();
        const QStringList order = gCalls;
        // Windows follow in the order of their creation, each ahead of its user control. B has no
        // entry of its own because it cannot translate itself, and PlainControl does not appear.
        QCOMPARE(order, QStringList({"A", "A/UC_Text", "B/UC_Text", "C", "C/UC_Text"}));
        QCOMPARE(a.windowTitle(), QStringLiteral("Opties"));
        QCOMPARE(a.lblType->text(), QStringLiteral("Paginatype"));
        QCOMPARE(a.cmdOK->toolTip(), QStringLiteral("Verhaspel de tekst van het boek"));
        QCOMPARE(a.tabs->tabText(0), QStringLiteral("Vraag"));
        QCOMPARE(a.mnuFile->title(), QStringLiteral("&Bestand"));
        QCOMPARE(a.mnuFileOpen->text(), QStringLiteral("&Openen..."));
        QCOMPARE(c.text->cmdHelp->text(), QStringLiteral("Hulp"));
        QCOMPARE(b.windowTitle(), QStringLiteral("Batch (design)"));
        QCOMPARE(b.text->cmdHelp->text(), QStringLiteral("Hulp"));

        gCalls.clear();
        LanguageModule::SetLanguage(QStringLiteral("EnglishUS"));
        // Going back must restore every caption exactly. A text that one language sets and the
        // other leaves alone would show up as a difference here or in the Dutch comparison below.
        QCOMPARE(Snapshot(), english);
        QCOMPARE(gCalls, order);
        LanguageModule::SetLanguage(QStringLiteral("Nederlands"));
        QCOMPARE(Snapshot(), dutch);
    }

    void windowCreatedBeforeAnyLanguageKeepsItsDesignCaptions() {
        LanguageModule::ListLanguages();
        fixture::SampleForm a(QStringLiteral("A"));
        QCOMPARE(a.windowTitle(), QStringLiteral("Sample (design)"));
        QCOMPARE(a.lblType->text(), QStringLiteral("Type (design)"));
        // TranslateForm registers the window but does not call TranslateSelf while no language is
        // loaded; empty texts would wipe the design captions. The switch below then reaches the
        // window through the list.
        QVERIFY(gCalls.isEmpty());
        LanguageModule::SetLanguage(QStringLiteral("Nederlands"));
        QCOMPARE(a.windowTitle(), QStringLiteral("Opties"));
    }

    void closedWindowsLeaveTheList() {
        LanguageModule::ListLanguages();
        auto* gone = new fixture::SampleForm(QStringLiteral("Gone"));
        fixture::SampleForm kept(QStringLiteral("Kept"));
        // Deleting the window must take it off the list, or the next switch would follow a
        // dangling pointer.
        delete gone;
        QCOMPARE(LoadedForms::All(), QList<QWidget*>{&kept});
        gCalls.clear();
        LanguageModule::SetLanguage(QStringLiteral("Nederlands"));
        QCOMPARE(gCalls, QStringList({"Kept", "Kept/UC_Text"}));
    }

    void settersReachEachKindOfControl() {
        QWidget window;
        auto* label = new QLabel(&window);
        auto* labelWithBuddy = new QLabel(&window);
        auto* edit = new QLineEdit(&window);
        // With a buddy, QLabel treats an ampersand as an access-key mark; without one it draws the
        // character. SetCaption therefore has to treat the two labels differently.
        labelWithBuddy->setBuddy(edit);
        auto* group = new QGroupBox(&window);
        auto* tabs = new QTabWidget(&window);
        auto* page = new QWidget;
        tabs->addTab(page, QStringLiteral("design"));
        QAction action(&window);

        LanguageModule::SetCaption(&window, QStringLiteral("Title"));
        // For the label without a buddy the single mark is dropped and the doubled one becomes a
        // real ampersand: "&File && more" turns into "File & more".
        LanguageModule::SetCaption(label, QStringLiteral("&File && more"));
        LanguageModule::SetCaption(labelWithBuddy, QStringLiteral("&Name"));
        LanguageModule::SetCaption(group, QStringLiteral("Group"));
        LanguageModule::SetCaption(page, QStringLiteral("Tab"));
        LanguageModule::SetMenuCaption(&action, QStringLiteral("&Save"));
        LanguageModule::SetToolTipText(&action, QStringLiteral("Saves"));
        LanguageModule::SetText(edit, QStringLiteral("Explains"));
        // A null control must be skipped without a crash.
        LanguageModule::SetCaption(nullptr, QStringLiteral("ignored"));

        QCOMPARE(window.windowTitle(), QStringLiteral("Title"));
        // A label without a buddy would show the marks as they stand.
        QCOMPARE(label->text(), QStringLiteral("File & more"));
        QCOMPARE(labelWithBuddy->text(), QStringLiteral("&Name"));
        QCOMPARE(group->title(), QStringLiteral("Group"));
        QCOMPARE(tabs->tabText(0), QStringLiteral("Tab"));
        QCOMPARE(action.text(), QStringLiteral("&Save"));
        QCOMPARE(action.toolTip(), QStringLiteral("Saves"));
        QCOMPARE(edit->text(), QStringLiteral("Explains"));
    }

    // ---- the value formatter ----

    void formatNumber_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("grouping, optional decimals") << "#,##0.##" << 1234.5 << "1,234.5";
        // With no decimals left to show, the decimal point goes as well: "1,234" and not "1,234.".
        QTest::newRow("no decimals to show") << "#,##0.##" << 1234.0 << "1,234";
        QTest::newRow("millions") << "#,##0" << 1234567.0 << "1,234,567";
        // Rounding has to come before grouping: 999.5 becomes 1000, and only then is the separator
        // placed.
        QTest::newRow("rounding carries into a group") << "#,##0" << 999.5 << "1,000";
        // 0.125 is exact in binary, so this is a true tie. Rounding half to even would give 0.12.
        QTest::newRow("half away from zero") << "0.00" << 0.125 << "0.13";
        // The double nearest to 1.005 lies slightly below it, so rounding the stored value would
        // give 1.00. The formatter has to round the decimal digits as they are written.
        QTest::newRow("as written, not as stored") << "0.00" << 1.005 << "1.01";
        QTest::newRow("negative half") << "0" << -2.5 << "-3";
        // The sign is decided after rounding: -0.001 becomes 0.00, which must not appear as
        // "-0.00".
        QTest::newRow("no minus for a rounded zero") << "0.00" << -0.001 << "0.00";
        QTest::newRow("leading zeros") << "000" << 7.0 << "007";
        QTest::newRow("currency, positive") << "$#,##0.00;($#,##0.00)" << 1234.5 << "$1,234.50";
        // The second section brings its own sign, here the parentheses, so the number is put in
        // without a minus.
        QTest::newRow("currency, negative section")
            << "$#,##0.00;($#,##0.00)" << -1234.5 << "($1,234.50)";
        // With a single section the minus goes before the whole result, ahead of the currency
        // sign.
        QTest::newRow("one section, negative") << "$#,##0.00" << -3.0 << "-$3.00";
        QTest::newRow("zero section") << "0;-0;\"none\"" << 0.0 << "none";
        // The [nl] prefix swaps the separators in the output. The pattern itself keeps the comma
        // for grouping and the point for decimals.
        QTest::newRow("Dutch separators")
            << QString::fromUtf8("[nl]€ #,##0.00") << 1234.5 << QString::fromUtf8("€ 1.234,50");
        // A backslash makes the next character literal, so \# prints a # and is not a digit place.
        QTest::newRow("quoted and escaped text") << "\"Total: \"0\\#" << 5.0 << "Total: 5#";
        QTest::newRow("text after the number") << "0 pts" << 5.0 << "5 pts";
        QTest::newRow("empty pattern") << "" << 1234.5 << "1234.5";
    }

    void formatNumber() {
        QFETCH(QString, pattern);
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(ValueFormat::FormatNumber(value, pattern), expected);
    }

    void formatDateTime_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("expected");
        const QDateTime evening(QDate(2026, 12, 16), QTime(23, 5, 9)); // a Wednesday
        // AM/PM switches h to the 12-hour clock, so hour 23 is printed as 11. nn stands for the
        // minutes.
        QTest::newRow("long US date, 12-hour clock")
            << "mmmm d, yyyy h:nn AM/PM" << evening << "December 16, 2026 11:05 PM";
        QTest::newRow("Dutch names")
            << "[nl]dddd d mmmm yyyy HH:nn" << evening << "woensdag 16 december 2026 23:05";
        // After yyyy, mm is the month, 12; the minutes have to be written nn.
        QTest::newRow("file-name safe")
            << "yyyy-mm-dd_hh-nn-ss" << evening << "2026-12-16_23-05-09";
        // The same letter has two meanings within one pattern: between hh and ss it gives the
        // minute 05, beside d it gives the month 12.
        QTest::newRow("m beside hours and seconds is the minute")
            << "hh:mm:ss m/d" << evening << "23:05:09 12/16";
        QTest::newRow("short names, two-digit year")
            << "ddd dd/mmm/yy" << evening << "Wed 16/Dec/26";
        QTest::newRow("quoted word") << "d \"de\" mmmm" << evening << "16 de December";
        // Hour 0 is written as 12 on this clock, and a/p gives a single letter.
        QTest::newRow("midnight on a 12-hour clock")
            << "h:nn a/p" << QDateTime(QDate(2026, 1, 1), QTime(0, 30)) << "12:30 a";
        // 1 January 2028 is a Saturday: the next day begins week 2.
        QTest::newRow("week holding 1 January")
            << "ww w" << QDateTime(QDate(2028, 1, 1), QTime(12, 0)) << "1 7";
        // w numbers the days from Sunday as 1 to Saturday as 7. The week number goes up on 2
        // January because that Sunday opens a new week.
        QTest::newRow("weeks begin on Sunday")
            << "ww w" << QDateTime(QDate(2028, 1, 2), QTime(12, 0)) << "2 1";
        QTest::newRow("empty pattern") << "" << evening << "2026-12-16 23:05:09";
        // An invalid QDateTime gives an empty text, not a made-up date.
        QTest::newRow("invalid date") << "yyyy" << QDateTime() << "";
    }

    void formatDateTime() {
        QFETCH(QString, pattern);
        QFETCH(QDateTime, when);
        QFETCH(QString, expected);
        QCOMPARE(ValueFormat::FormatDateTime(when, pattern), expected);
    }

    // FormatCount takes its separator from the current language, so the same number changes with
    // the switch and without a pattern.
    void formatCountFollowsTheLanguage() {
        LanguageModule::ListLanguages();
        LanguageModule::SetLanguage(QStringLiteral("EnglishUS"));
        QCOMPARE(Strings::FormatCount(1234567), QStringLiteral("1,234,567"));
        LanguageModule::SetLanguage(QStringLiteral("Nederlands"));
        QCOMPARE(Strings::FormatCount(1234567), QStringLiteral("1.234.567"));
    }
};

// Builds a full QApplication, which the tests need because they create widgets.
QTEST_MAIN(tst_language)
#include "tst_language.moc"
