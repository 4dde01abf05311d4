// The shell's page commands on the book model: unique and valid names, renaming references
// in stored page lines, new pages in the reading order and deleting rows.
#include "book/BookManager.h"
#include "foundation/WinAPI.h"
#include "shell/A_UtilsPages.h"
#include "uitext/LanguageOA.h"

#include <QtTest>

namespace {

// Appends the row directly, without the checks of the book functions. A given text is stored as it
// is and need not match the name, so a test can store a mere fragment of a page.
void addPage(BookRecord& book, const QString& name, const QString& text = QString(),
             const QString& nextPage = QString()) {
    PageEntry row;
    row.Name = name;
    row.Type = QStringLiteral("Book Page");
    row.NextPage = nextPage;
    row.Text =
        text.isEmpty()
            ? QStringLiteral("<PAGE ID=\"%1\" TYPE=\"Book Page\"><TEXT></TEXT></PAGE>").arg(name)
            : text;
    book.Pages.append(row);
}

// A book apart from the global one, enough for UniquePageName, which is handed the book to look
// in.
BookRecord bookOf(const QStringList& names) {
    BookRecord book;
    for (const QString& name : names)
        addPage(book, name);
    return book;
}

// A book whose current page is row `current`, its pages built and stored by the writer.
void openBook(const QStringList& names, const QStringList& nextPages, int current) {
    // The next page goes both into the row and into the stored text, as the commands have to keep
    // the two in step. A list of next pages that is too short gives empty ones for the rest.
    TypeDefsModule::ClearBookRecord(gBook);
    gBook.Loaded = true;
    gBook.EditAllowed = true;
    for (int i = 0; i < names.size(); ++i) {
        PageRecord page;
        page.Name = names.at(i);
        page.Type = QStringLiteral("Book Page");
        page.NextPage = nextPages.value(i);
        page.Scoring = QStringLiteral("Totals");
        addPage(gBook, page.Name, BookManager::PageToText(page), page.NextPage);
    }
    // The flags are cleared once the pages are in, so that a mark found later comes from the
    // command under test.
    gBook.Dirty = false;
    // The index, counted from 1, and the parsed page must belong to the same row, because the
    // commands take the current page from these globals.
    gCurrentPageIndex = current;
    gCurrentPage = BookManager::ParsePage(QString(), gBook.Page(current).Text);
    gPageChanged = false;
}

QStringList pageNames() {
    QStringList names;
    for (const PageEntry& row : gBook.Pages)
        names << row.Name;
    return names;
}

} // namespace

class TestPageCmds : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void validatesPageNames_data();
    void validatesPageNames();
    void makesUniquePageNames_data();
    void makesUniquePageNames();
    void uniqueNameGivesUpAfterHundredCandidates();

    void renamesWholeNamesInStoredLines_data();
    void renamesWholeNamesInStoredLines();
    void renamesNextPageFieldIgnoringCaseAndKeepsStartTagInStep();
    void renameKeepsChapterCaptionsAndTellsHistory();

    void newPageGoesAfterCurrentPage_data();
    void newPageGoesAfterCurrentPage();
    void newPageAsksAgainForUnusableNames();
    void newPageCancelLeavesBookAlone();
    void pagesStopAtTheMostABookHolds_data();
    void pagesStopAtTheMostABookHolds();

    void deletePageShiftsRows();
    void deletePageWithRefreshGoesToContents();

    void fillsMultipleChoiceDefaults_data();
    void fillsMultipleChoiceDefaults();
    void chooseListTakesOverButtonsWithTheirFeedback();
};

void TestPageCmds::initTestCase() {
    // The texts are set here by key, so the tests can compare whole messages without depending on
    // a language file. {1} to {3} are places for values: a page name in one text, numbers in
    // another.
    const std::pair<const char*, const char*> texts[] = {
        {"PageNameUsed", "There is already a page named {1}."},
        {"BookPageLimit", "A book holds at most {1} pages; it has {2}, {3} more do not fit."},
        {"PageNameInvalid", "Please enter a name for the page."},
        {"ErrBadChars", "The text contains characters that are not allowed."},
        {"PageNewName", "Enter a name for the new page:"},
        {"PageDialogTitle", "Page Name"},
        {"DefaultYes", "Yes"},
        {"DefaultNo", "No"},
        {"DefaultSubQ", "Sub-question"},
        {"DefaultChoice1", "Choice 1"},
        {"DefaultChoice2", "Choice 2"},
        {"DefaultCategory", "Category"},
        {"DefaultTextItem", "Item"},
        {"DefaultCategory1", "Category 1"},
        {"DefaultCategory2", "Category 2"},
        {"DefaultCategoryTextItem", "Category item"},
    };
    for (const auto& [key, text] : texts)
        LanguageOA::SetLanguageVariable(QLatin1String(key), QLatin1String(text));
}

void TestPageCmds::init() {
    // The hooks outlast a test, and many of them hold references to local variables of the test
    // that set them. Clearing them first keeps a later command from calling into variables that
    // are gone.
    A_Utils::SetPageCommandHooks({});
    TypeDefsModule::ClearBookRecord(gBook);
    TypeDefsModule::ClearPageRecord(gCurrentPage);
    // Rows count from 1, so 0 means that no page is current.
    gCurrentPageIndex = 0;
    gPageChanged = false;
}

void TestPageCmds::validatesPageNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << "Intro 2" << true;
    QTest::newRow("ampersand and apostrophe") << "A&B's <b>" << true;
    // A star is refused at the start of a name, as in "*Intro" below, and is allowed anywhere
    // else.
    QTest::newRow("star inside") << "Rate 5*" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("tab") << "A\tB" << false;
    QTest::newRow("line break") << "A\r\nB" << false;
    QTest::newRow("line feed") << "A\nB" << false;
    QTest::newRow("leading star") << "*Intro" << false;
    // "<?" and "<!" are refused at the start of a name, while the "<b>" inside a name above
    // passes.
    QTest::newRow("processing instruction") << "<?xml" << false;
    QTest::newRow("declaration") << "<!-- x" << false;
    QTest::newRow("link address") << "jump://Intro" << false;
    QTest::newRow("letters of the code page") << QStringLiteral("Caf\u00e9 \u20ac5") << true;
    QTest::newRow("Greek letter") << QStringLiteral("\u03a9 page") << false;
    QTest::newRow("CJK character") << QStringLiteral("Page \u4e2d") << false;
    // The emoji lies beyond the range of a single QChar and is stored as two of them, so the check
    // must refuse it in that form too.
    QTest::newRow("emoji") << QString::fromUcs4(U"Smile \U0001F600") << false;
}

void TestPageCmds::validatesPageNames() {
    QFETCH(QString, name);
    QFETCH(bool, valid);
    QCOMPARE(A_Utils::IsValidPageName(name), valid);
    // A name that cannot be stored is never proposed either.
    if (!valid) QCOMPARE(A_Utils::UniquePageName(BookRecord(), name), QString());
}

// The order of the names tried: the name itself, then a number, then "-1", then "-1-1" and
// upwards. Each row takes away the earlier ones to show the next.
void TestPageCmds::makesUniquePageNames_data() {
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("free") << QStringList{"Contents"} << "Intro"
                          << "Intro";
    // Names that differ only in case count as the same page, so "intro" blocks "Intro".
    QTest::newRow("free in no case") << QStringList{"intro"} << "Intro"
                                     << "Intro 2";
    QTest::newRow("numbered on") << QStringList{"Intro", "Intro 2"} << "Intro"
                                 << "Intro-1";
    QTest::newRow("dash series") << QStringList{"Intro", "Intro 2", "Intro-1", "Intro-1-1"}
                                 << "Intro"
                                 << "Intro-1-2";
    // A name that ends in digits is counted on from its own number and gets no " 2" added.
    QTest::newRow("trailing digits") << QStringList{"Page 3"} << "Page 3"
                                     << "Page 4";
    // When the next number is taken as well, the series goes on from the name that was asked for:
    // "Page 3-1", not "Page 4-1" and not "Page 5".
    QTest::newRow("trailing digits taken") << QStringList{"Page 3", "Page 4"} << "Page 3"
                                           << "Page 3-1";
    // The digits are read as a number, so 007 becomes 8 and the zeros are lost.
    QTest::newRow("leading zeros") << QStringList{"Page 007"} << "Page 007"
                                   << "Page 8";
    // With nothing in front of the digits the name is treated like a word: it becomes "12 2" and
    // not "13".
    QTest::newRow("all digits") << QStringList{"12"} << "12"
                                << "12 2";
    QTest::newRow("nines carry") << QStringList{"Q99"} << "Q99"
                                 << "Q100";
    // The number is too large for a 64-bit integer and must still be counted on exactly, with the
    // carry adding a digit.
    QTest::newRow("digit run past 64 bits")
        << QStringList{"P 99999999999999999999999"} << "P 99999999999999999999999"
        << "P 100000000000000000000000";
    QTest::newRow("ampersand name") << QStringList{"A&B"} << "A&B"
                                    << "A&B 2";
}

void TestPageCmds::makesUniquePageNames() {
    QFETCH(QStringList, taken);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(A_Utils::UniquePageName(bookOf(taken), name), expected);
}

void TestPageCmds::uniqueNameGivesUpAfterHundredCandidates() {
    // Together with the loop this takes every name of the series: the name itself, " 2", "-1", and
    // "-1-1" to "-1-99". After the last of them the answer is empty.
    QStringList taken{"Intro", "Intro 2", "Intro-1"};
    for (int i = 1; i < 100; ++i)
        taken << QStringLiteral("Intro-1-%1").arg(i);
    QCOMPARE(A_Utils::UniquePageName(bookOf(taken), QStringLiteral("Intro")), QString());

    // NewPage reports the taken name and opens the name dialog empty.
    gBook = bookOf(taken);
    // The start value tells a dialog that opened with an empty proposal from one that did not open
    // at all.
    QString shownDefault = QStringLiteral("not asked");
    A_Utils::PageCommandHooks hooks;
    // Returning false stands for Cancel, so NewPage gives back an empty name.
    hooks.InputString = [&](const QString&, const QString&, const QString& def, QString&, bool) {
        shownDefault = def;
        return false;
    };
    A_Utils::SetPageCommandHooks(hooks);
    WinAPI::ScriptedBoxes boxes;
    QCOMPARE(A_Utils::NewPage(QStringLiteral("Intro"), QStringLiteral("Book Page"), QString()),
             QString());
    QCOMPARE(shownDefault, QString());
    QCOMPARE(boxes.shown().size(), 1);
    QVERIFY(boxes.shown().at(0).text.contains(QLatin1String("\"Intro\"")));
}

// Each row pairs a stored line with the line expected after the rename. Where the two are equal,
// the old name occurs as part of something else and has to stay.
void TestPageCmds::renamesWholeNamesInStoredLines_data() {
    QTest::addColumn<QString>("oldName");
    QTest::addColumn<QString>("newName");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected");
    const QString head = QStringLiteral("<PAGE ID=\"X\" TYPE=\"Book Page\"><TEXT>");
    const QString tail = QStringLiteral("</TEXT></PAGE>");
    QTest::newRow("feedback next page") << "Intro"
                                        << "Start"
                                        << R"(<FEEDBACK BUTTON="1" NEXTPAGE="Intro">a</FEEDBACK>)"
                                        << R"(<FEEDBACK BUTTON="1" NEXTPAGE="Start">a</FEEDBACK>)";
    QTest::newRow("bare href") << "Intro"
                               << "Start" << head + R"(<A HREF="Intro">x</A>)" + tail
                               << head + R"(<A HREF="Start">x</A>)" + tail;
    QTest::newRow("jump and popup")
        << "Intro"
        << "Start" << head + R"(<A HREF="jump://Intro">a</A><A HREF="popup://Intro">b</A>)" + tail
        << head + R"(<A HREF="jump://Start">a</A><A HREF="popup://Start">b</A>)" + tail;
    // "Intro" begins both of these names, but a reference counts as one only when the name fills
    // the whole value after the address prefix.
    QTest::newRow("longer names stay")
        << "Intro"
        << "Start"
        << head + R"(<A HREF="jump://Intro 2">a</A><A HREF="popup://Introduction">b</A>)" + tail
        << head + R"(<A HREF="jump://Intro 2">a</A><A HREF="popup://Introduction">b</A>)" + tail;
    // Links are compared with their letter case, unlike the next-page field of a page, which is
    // tested on its own further down.
    QTest::newRow("other case stays")
        << "Intro"
        << "Start" << head + R"(<A HREF="jump://intro">a</A><A HREF="intro">b</A>)" + tail
        << head + R"(<A HREF="jump://intro">a</A><A HREF="intro">b</A>)" + tail;
    // The caption reads the same as the old page name and is left alone; the link alone changes.
    QTest::newRow("subtopic link") << "Intro"
                                   << "Start"
                                   << R"(<SUBTOPIC HREF="Intro">Intro</SUBTOPIC>)"
                                   << R"(<SUBTOPIC HREF="Start">Intro</SUBTOPIC>)";
    // The stored line holds "A&amp;B" for the page "A&B". The old name has to be looked for in
    // that form, and the new one written in it.
    QTest::newRow("ampersand stored escaped")
        << "A&B"
        << "C&D" << head + R"(<A HREF="jump://A&amp;B">a</A><AREA HREF="A&amp;B"></AREA>)" + tail
        << head + R"(<A HREF="jump://C&amp;D">a</A><AREA HREF="C&amp;D"></AREA>)" + tail;
    // In its stored form the other name goes on with an ampersand after the A. That sign belongs
    // to the name and must not be taken for its end.
    QTest::newRow("name is prefix of escaped name")
        << "A"
        << "Z" << head + R"(<A HREF="jump://A&amp;B">a</A><A HREF="jump://A">b</A>)" + tail
        << head + R"(<A HREF="jump://A&amp;B">a</A><A HREF="jump://Z">b</A>)" + tail;
    // Inside double quotes an apostrophe is an ordinary letter, so "Bob's page" is not a link to
    // "Bob".
    QTest::newRow("apostrophe belongs to the name")
        << "Bob"
        << "Ann" << head + R"(<A HREF="jump://Bob's page">a</A>)" + tail
        << head + R"(<A HREF="jump://Bob's page">a</A>)" + tail;
    // Here the apostrophe is the quote around the value and does end the name.
    QTest::newRow("single-quoted value") << "Bob"
                                         << "Ann" << head + R"(<A HREF='jump://Bob'>a</A>)" + tail
                                         << head + R"(<A HREF='jump://Ann'>a</A>)" + tail;
    // Quotes in a stored script are escaped, so the name ends at "&quot;" and not at a plain
    // quote.
    QTest::newRow("address in escaped script")
        << "Intro"
        << "Start"
        << R"(<MACROS><CODEBLOCK>Go &quot;jump://Intro&quot;</CODEBLOCK></MACROS>)"
        << R"(<MACROS><CODEBLOCK>Go &quot;jump://Start&quot;</CODEBLOCK></MACROS>)";
}

void TestPageCmds::renamesWholeNamesInStoredLines() {
    QFETCH(QString, oldName);
    QFETCH(QString, newName);
    QFETCH(QString, line);
    QFETCH(QString, expected);
    addPage(gBook, QStringLiteral("X"), line);
    A_Utils::RenamePageReferences(oldName, newName, false);
    QCOMPARE(gBook.Page(1).Text, expected);
    // The stored text has changed, yet the row is not marked as modified: the rename leaves that
    // mark as it found it.
    QVERIFY(!gBook.Page(1).Modified);
}

void TestPageCmds::renamesNextPageFieldIgnoringCaseAndKeepsStartTagInStep() {
    // P, in row 2, names the next page in another case than Q in row 3. Both mean the page Alpha
    // and both have to follow the rename.
    openBook({"Contents", "P", "Q", "Alpha"}, {"P", "alpha", "Alpha", ""}, 1);
    // The link has the same lower-case spelling as the next-page field of this row, so one page
    // shows both ways of comparing.
    gBook.Page(2).Text.replace(QLatin1String("</TEXT>"),
                               QLatin1String("<A HREF=\"jump://alpha\">a</A></TEXT>"));
    A_Utils::RenamePageReferences(QStringLiteral("Alpha"), QStringLiteral("Beta"), false);

    for (int row : {2, 3}) {
        QCOMPARE(gBook.Page(row).NextPage, QStringLiteral("Beta"));
        // The stored page agrees with its row, so the rename survives a reopen.
        const PageRecord stored = BookManager::ParsePage(QString(), gBook.Page(row).Text);
        QCOMPARE(stored.NextPage, QStringLiteral("Beta"));
    }
    // Attribute values keep their letter case: only the next-page field compares loosely.
    QVERIFY(gBook.Page(2).Text.contains(QLatin1String("jump://alpha")));
}

void TestPageCmds::renameKeepsChapterCaptionsAndTellsHistory() {
    openBook({"Contents", "Intro"}, {"", ""}, 1);
    // The fields are level, caption and page row. The first Intro entry has the page name as its
    // caption, the second points to the same page under a caption of its own, and the last merely
    // begins with the old name.
    gBook.Outline = {
        {0, "Contents", 1}, {1, "Intro", 2}, {1, "Getting started", 2}, {1, "Intro 2", 0}};
    gBook.LinkCount = 3;
    QStringList history;
    A_Utils::PageCommandHooks hooks;
    hooks.RenamePageInHistory = [&](const QString& o, const QString& n) { history << o << n; };
    hooks.NavigatorRenamePage = [&](const QString& o, const QString& n) {
        history << "nav:" + o + n;
    };
    A_Utils::SetPageCommandHooks(hooks);

    gBook.Page(2).Name = QStringLiteral("Start"); // the caller stores the page first
    A_Utils::RenamePageReferences(QStringLiteral("Intro"), QStringLiteral("Start"), true);

    // A caption equal to the old page name follows the rename. Captions of other wording stay,
    // even where the entry leads to the renamed page.
    QCOMPARE(gBook.Outline.at(1).Caption, QStringLiteral("Start"));
    QCOMPARE(gBook.Outline.at(2).Caption, QStringLiteral("Getting started"));
    QCOMPARE(gBook.Outline.at(3).Caption, QStringLiteral("Intro 2"));
    // The history hears of the rename first and the navigator after it, each with the old name and
    // then the new one.
    QCOMPARE(history, (QStringList{"Intro", "Start", "nav:IntroStart"}));
    // The three links recorded before the rename no longer count.
    QCOMPARE(gBook.LinkCount, 0);
}

// The second column is the next page of the current page afterwards. A book page is put into the
// reading order; a pop-up or Topics page is not, so A still leads to B.
void TestPageCmds::newPageGoesAfterCurrentPage_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("currentNext");
    QTest::newRow("book page") << "Book Page"
                               << "New";
    QTest::newRow("pop-up page") << "Pop-up page"
                                 << "B";
    QTest::newRow("topics page") << "Topics"
                                 << "B";
}

void TestPageCmds::newPageGoesAfterCurrentPage() {
    QFETCH(QString, type);
    QFETCH(QString, currentNext);
    openBook({"Contents", "A", "B"}, {"A", "B", ""}, 2);
    QString shown;
    A_Utils::PageCommandHooks hooks;
    hooks.InputString = [](const QString&, const QString&, const QString&, QString& result, bool) {
        // The blanks around the name are cut off before it is used, as the results below show.
        result = QStringLiteral("  New  ");
        return true;
    };
    hooks.GotoPage = [&](const QString& name, bool addToHistory) {
        QVERIFY(addToHistory);
        shown = name;
    };
    A_Utils::SetPageCommandHooks(hooks);

    QCOMPARE(A_Utils::NewPage(QStringLiteral("Page"), type, QString()), QStringLiteral("New"));
    // The row goes to the end of the table for every type. The place in the reading order comes
    // from the next-page fields, A to New to B, and not from the row.
    QCOMPARE(pageNames(), (QStringList{"Contents", "A", "B", "New"}));
    QCOMPARE(gBook.Page(2).NextPage, currentNext);
    // The row and the stored text are checked separately, since a change to the row alone would be
    // lost when the page is parsed again.
    QCOMPARE(BookManager::ParsePage(QString(), gBook.Page(2).Text).NextPage, currentNext);
    // The new page takes over the next page of the current one for every type, including those
    // that nothing in the reading order leads to.
    QCOMPARE(gBook.Page(4).NextPage, QStringLiteral("B"));
    QCOMPARE(gBook.Page(4).Type, type);
    QCOMPARE(gBook.Page(4).Scoring, QStringLiteral("Totals"));
    QVERIFY(gBook.Dirty);
    QCOMPARE(shown, QStringLiteral("New"));
}

void TestPageCmds::newPageAsksAgainForUnusableNames() {
    openBook({"Contents", "A"}, {"A", ""}, 1);
    // In turn: blanks alone, a leading star, a tab, a letter that cannot be stored, a name taken
    // by "A" when case is ignored, and one that is fine.
    const QStringList answers{"   ", "*Note", "Tab\there", QStringLiteral("\u03a9"), "a", "Fine"};
    QStringList defaults;
    A_Utils::PageCommandHooks hooks;
    hooks.InputString = [&](const QString&, const QString&, const QString& def, QString& result,
                            bool) {
        // The number of proposals noted so far is also the index of the next answer, so the answer
        // must be read before the proposal is added.
        result = answers.at(defaults.size());
        defaults << def;
        return true;
    };
    A_Utils::SetPageCommandHooks(hooks);
    WinAPI::ScriptedBoxes boxes;

    QCOMPARE(A_Utils::NewPage(QStringLiteral("A"), QStringLiteral("Book Page"), QString()),
             QStringLiteral("Fine"));
    // "A" is taken, so the dialog opens with a free name made from it.
    QCOMPARE(defaults.first(), QStringLiteral("A 2"));
    // Each of the five unusable answers gets one message, after which the dialog comes again. The
    // sixth answer ends the loop, and one page is added.
    QCOMPARE(boxes.shown().size(), 5);
    QCOMPARE(boxes.shown().at(0).text, QStringLiteral("Please enter a name for the page."));
    QVERIFY(boxes.shown().at(1).text.contains(QLatin1String("not allowed")));
    QVERIFY(boxes.shown().at(2).text.contains(QLatin1String("not allowed")));
    QVERIFY(boxes.shown().at(3).text.contains(QLatin1String("not allowed")));
    QCOMPARE(boxes.shown().at(4).text, QStringLiteral("There is already a page named \"a\"."));
    QCOMPARE(gBook.PageCount(), 3);
}

void TestPageCmds::newPageCancelLeavesBookAlone() {
    openBook({"Contents", "A"}, {"A", ""}, 1);
    const QVector<PageEntry> before = gBook.Pages;
    A_Utils::PageCommandHooks hooks;
    // The third argument is the way out: once it is set, NewPage ends with an empty name before
    // anything in the book has changed.
    hooks.GetPageType = [](QString&, QString&, bool& cancel, bool&) { cancel = true; };
    A_Utils::SetPageCommandHooks(hooks);
    QCOMPARE(A_Utils::NewPage(QStringLiteral("B"), QStringLiteral("Book Page"), QString()),
             QString());
    QCOMPARE(gBook.Pages, before);
    QVERIFY(!gBook.Dirty);
}

// A book takes pages up to the most its page list can count, and no further: a command
// that would pass it adds nothing at all and says so, naming the limit.
void TestPageCmds::pagesStopAtTheMostABookHolds_data() {
    QTest::addColumn<int>("pagesLeft");
    QTest::addColumn<int>("adding");
    QTest::newRow("one left, one page") << 1 << 1;
    QTest::newRow("none left, one page") << 0 << 1;
    QTest::newRow("three left, a copy of five") << 3 << 5;
}

void TestPageCmds::pagesStopAtTheMostABookHolds() {
    QFETCH(int, pagesLeft);
    QFETCH(int, adding);
    openBook({"Contents", "A"}, {"A", ""}, 1);
    const int start = BookManager::kMaxPages - pagesLeft;
    // The rows are filled up directly with one short text, which spares building thousands of real
    // pages. What counts here is the number of rows, so it does not matter that the stored lines
    // all have the same ID.
    for (int row = gBook.PageCount() + 1; row <= start; ++row)
        addPage(gBook, QStringLiteral("P%1").arg(row), QStringLiteral("<PAGE ID=\"P\"></PAGE>"));
    QCOMPARE(BookManager::PagesLeft(gBook), pagesLeft);
    const bool fits = adding <= pagesLeft;
    WinAPI::ScriptedBoxes boxes;

    // A refusal is not silent: the call itself shows the message, which is counted below.
    QCOMPARE(BookManager::CanAddPages(gBook, adding), fits);
    if (adding == 1) {
        // The page command itself, through its own wiring.
        QCOMPARE(A_Utils::NewPage(QStringLiteral("New"), QStringLiteral("Book Page"), QString()),
                 fits ? QStringLiteral("New") : QString());
    }

    // CanAddPages adds nothing, so the count grows only where NewPage ran and had room. With one
    // page left it ends at the limit; with three left and five wanted it stays at the start.
    QCOMPARE(gBook.PageCount(), fits && adding == 1 ? start + 1 : start);
    // With no room for a single page the message comes twice, once from the check above and once
    // from NewPage. For the five pages only the check was called, so it comes once.
    const int told = fits ? 0 : (adding == 1 ? 2 : 1);
    QCOMPARE(boxes.shown().size(), told);
    for (const WinAPI::BoxRequest& box : boxes.shown()) {
        QCOMPARE(box.kind, WinAPI::BoxKind::Error);
        QVERIFY2(box.text.contains(QLatin1String("32767")), qPrintable(box.text));
    }
    // The table itself takes no row past the limit either.
    if (BookManager::PagesLeft(gBook) == 0) {
        // This part runs for the first two cases, as the new page of the first has just filled the
        // book. Both ways of adding a row answer false, and the count stays at the limit.
        QVERIFY(!BookManager::PageAddToBook(gBook, 0, QStringLiteral("Over"),
                                            QStringLiteral("Book Page"), QString(), QString(),
                                            false, QString(), QString()));
        QVERIFY(!BookManager::AddPageFromText(gBook, QStringLiteral("<PAGE ID=\"Over\"></PAGE>")));
        QCOMPARE(gBook.PageCount(), BookManager::kMaxPages);
    }
}

void TestPageCmds::deletePageShiftsRows() {
    // C in row 4 is the current page, behind the row to be deleted, so its index has to move
    // along.
    openBook({"Contents", "A", "B", "C"}, {"A", "B", "C", ""}, 4);
    gBook.Outline = {{0, "Contents", 1}, {1, "A", 2}, {1, "B", 3}, {1, "C", 4}};
    QString dropped;
    int droppedRow = 0;
    A_Utils::PageCommandHooks hooks;
    hooks.DropPageFromHistory = [&](const QString& name, int row) {
        dropped = name;
        droppedRow = row;
    };
    A_Utils::SetPageCommandHooks(hooks);

    A_Utils::DeletePage(2, false);
    QCOMPARE(pageNames(), (QStringList{"Contents", "B", "C"}));
    QCOMPARE(gCurrentPageIndex, 3); // still "C", so the next commit lands in its own row
    // The entry of the deleted page stays in the outline with row 0, which leads to no page.
    // Entries behind it move down by one: B from 3 to 2, C from 4 to 3.
    QCOMPARE(gBook.Outline.at(1).PageIndex, 0);
    QCOMPARE(gBook.Outline.at(2).PageIndex, 2);
    QCOMPARE(gBook.Outline.at(3).PageIndex, 3);
    QCOMPARE(dropped, QStringLiteral("A"));
    // The history is told the row the page had before it was removed.
    QCOMPARE(droppedRow, 2);
    QVERIFY(gBook.Dirty);

    A_Utils::DeletePage(3, false); // the current page itself
    // With its own row gone there is no current page, and the index must not point at whatever has
    // moved into that place.
    QCOMPARE(gCurrentPageIndex, 0);
    // There is no row 9, and the call changes nothing.
    A_Utils::DeletePage(9, false);
    QCOMPARE(pageNames(), (QStringList{"Contents", "B"}));
}

void TestPageCmds::deletePageWithRefreshGoesToContents() {
    // The page to be deleted is B in row 3, while A in row 2 is current and stays in the book.
    openBook({"Contents", "A", "B"}, {"A", "B", ""}, 2);
    gBook.LinkCount = 2;
    QStringList calls;
    A_Utils::PageCommandHooks hooks;
    hooks.GotoPage = [&](const QString& name, bool history) {
        // The sign after the name shows whether the jump goes into the history: plus for yes,
        // minus for no.
        calls << name + (history ? "+" : "-");
    };
    hooks.ClearReviewTree = [&] { calls << "review"; };
    A_Utils::SetPageCommandHooks(hooks);
    A_Utils::DeletePage(3, true);
    QCOMPARE(pageNames(), (QStringList{"Contents", "A"}));
    QCOMPARE(gBook.LinkCount, 0);
    // The index is 0 although A still exists: with a refresh the current page is let go, and
    // Contents is then opened. The hook above merely notes the jump, so the index is not set
    // again.
    QCOMPARE(gCurrentPageIndex, 0);
    // The review tree is cleared before the jump, and the jump to Contents leaves no entry in the
    // history.
    QCOMPARE(calls, (QStringList{"review", "Contents-"}));
}

// The style decides which of the two lists a new question starts with. "Choose Buttons" gets
// answers as buttons, "Choose List" gets them as details, and the types with a grid get some of
// each.
void TestPageCmds::fillsMultipleChoiceDefaults_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QStringList>("details");
    QTest::newRow("buttons") << "Multiple Choice"
                             << "Choose Buttons" << QStringList{"Yes", "No"} << QStringList{};
    QTest::newRow("multi buttons")
        << "Multiple Choice"
        << "Choose MultiButtons" << QStringList{"Yes", "No"} << QStringList{"Sub-question"};
    QTest::newRow("list") << "Multiple Choice"
                          << "Choose List" << QStringList{} << QStringList{"Choice 1", "Choice 2"};
    QTest::newRow("check boxes") << "Multiple Choice"
                                 << "Check Boxes" << QStringList{"Category"} << QStringList{"Item"};
    QTest::newRow("radio buttons") << "Multiple Choice"
                                   << "Radio Buttons" << QStringList{"Category 1", "Category 2"}
                                   << QStringList{"Category item"};
    // This style gets neither list, although it is a question too and its name begins like the one
    // above.
    QTest::newRow("check boxes set") << "Multiple Choice"
                                     << "Check Boxes Set" << QStringList{} << QStringList{};
    QTest::newRow("other type") << "Book Page"
                                << "" << QStringList{} << QStringList{};
}

void TestPageCmds::fillsMultipleChoiceDefaults() {
    QFETCH(QString, type);
    QFETCH(QString, style);
    QFETCH(QStringList, buttons);
    QFETCH(QStringList, details);
    // Differs from the default, so a default written to the page on show would be noticed.
    gCurrentPage.Scoring = QStringLiteral("Mine");
    PageRecord page;
    page.Type = type;
    page.Style = style;
    // The empty type and style say that the page had none before, so there is nothing to take over
    // and the defaults are used.
    A_Utils::FillNewPageDefaults(page, QString(), QString());
    QStringList gotButtons, gotDetails;
    // Buttons and details count from 1 up to and including their count.
    for (int i = 1; i <= page.ButtonCount; ++i)
        gotButtons << page.Buttons[i];
    for (int i = 1; i <= page.DetailCount; ++i)
        gotDetails << page.Details[i];
    QCOMPARE(gotButtons, buttons);
    QCOMPARE(gotDetails, details);
    // The scoring default goes to the new page, not to the page being shown.
    QCOMPARE(page.Scoring, QStringLiteral("Totals"));
    QCOMPARE(gCurrentPage.Scoring, QStringLiteral("Mine"));
}

void TestPageCmds::chooseListTakesOverButtonsWithTheirFeedback() {
    PageRecord page;
    // The page already has its new style, and the style it comes from is passed to the call below.
    // Three buttons are set, so the answers taken over cannot be confused with the two default
    // choices.
    page.Type = QStringLiteral("Multiple Choice");
    page.Style = QStringLiteral("Choose List");
    page.ButtonCount = 3;
    for (int b = 1; b <= 3; ++b) {
        page.Buttons[b] = QStringLiteral("B%1").arg(b);
        // Feedback is kept by button and detail. A page with buttons alone has it in the first
        // detail of each button.
        page.Cell(b, 1).Text = QStringLiteral("F%1").arg(b);
        page.Cell(b, 1).Grade = b == 1 ? QStringLiteral("RIGHT") : QStringLiteral("WRONG");
    }
    // Buttons become list entries and their feedback turns with them: what was at button b, detail
    // 1 goes to button 1, detail b. "F2" moves from cell (2, 1) to cell (1, 2).
    A_Utils::FillNewPageDefaults(page, QStringLiteral("Multiple Choice"),
                                 QStringLiteral("Choose Buttons"));
    QCOMPARE(page.ButtonCount, 0);
    QCOMPARE(page.DetailCount, 3);
    for (int i = 1; i <= 3; ++i) {
        QCOMPARE(page.Details[i], QStringLiteral("B%1").arg(i));
        QCOMPARE(page.Cell(1, i).Text, QStringLiteral("F%1").arg(i));
    }
    // The grade moves with the text of its cell: the second answer was wrong and still is.
    QCOMPARE(page.Cell(1, 2).Grade, QStringLiteral("WRONG"));
    // The old place is emptied, so no feedback is left behind for a button that no longer exists.
    QCOMPARE(page.Cell(2, 1).Text, QString());
}

QTEST_MAIN(TestPageCmds)
#include "tst_pagecmds.moc"
