// The e-book tree: one XHTML page per book page and per flattened part of it, the about
// page, the table of contents and the package file.
#include "export/OVX2ePubModule.h"

#include "book/BookManager.h"
#include "book/BookManagerPage.h"
#include "book/BookTexts.h"
#include "book/MediaPaths.h"
#include "export/BookManagerExportHTML.h"
#include "foundation/AtomicFile.h"
#include "foundation/CStatusLog.h"
#include "foundation/FileNameModule.h"
#include "foundation/ParallelWork.h"
#include "foundation/StatusLogForm.h"
#include "foundation/Strings.h"
#include "foundation/XMLModule.h"
#include "uitext/LanguageOA.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <vector>

namespace OVX2ePubModule {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// One entry of the package file. The manifest lists the items in the order they were made; the
// spine sorts a copy of them by rank, then key, then order.
struct SpineItem {
    // Serves as the manifest id, as the spine's idref and, with ".xhtml" added, as the file name.
    // It must therefore be unique and start with a letter, as XML ids do.
    QString id;
    int rank = 2; // 0 the about page, 1 Contents, 2 every other item
    // The sort form of the title. It stays empty for the about page and the Contents page, which
    // their rank alone puts in place.
    QString key;
    // The item's index in BuildState::items when it was added. It settles the order of items whose
    // keys compare equal.
    int order = 0;
};

// A page whose building has had every effect in order (its items, links, pictures and
// warnings), waiting for the passes that need nothing but its own text, its file's write
// among them.
struct PendingPage {
    QString path;
    QString title;
    QString xhtml;      // well-formed, pictures in place; "" when it could not be made so
    bool empty = false; // the page could not be made valid: it keeps only its heading
    QString writeError; // why its file could not be written
};

// What one build keeps while it runs.
struct BuildState {
    // Borrowed from the caller of BuildEPubFolder and not deleted here. It may be null, so code
    // that writes to it tests it first.
    CStatusLog* log = nullptr;
    // Ends with "/", which BuildEPubFolder sees to, so that relative names can be appended
    // directly.
    QString templateFolder;
    // In the order the pages were claimed. The manifest, the spine and the removal of old files
    // are all drawn from this list.
    QVector<SpineItem> items;
    // Ids already taken. WriteXHTMLPage enters an id before it rewrites the page's links, which
    // drops repeats and also ends the chain when popups link to each other in a circle.
    QSet<QString> ids;
    QHash<QString, QString> pictureNames;  // case-folded source path -> name in the e-book
    QMap<QString, QString> pictureSources; // name in the e-book -> source path
    QStringList outside;                   // picture references that lead outside the book's folder
    // Set by writeBookPage and read by writeAbout, so the about page has to be made after the
    // pages of the book.
    bool audioVisual = false;
    // Begins anew with each build, because the whole state is replaced. The order in which pages
    // draw from it is part of the result: one more draw on an early page changes the shuffles of
    // the pages after it.
    FixedRandom random;
    // Pages made up to their pictures, whose last passes run together on every core.
    std::vector<PendingPage> pending;
    // True while the pages of the book are made. When it is false, WriteXHTMLPage finishes and
    // writes its page before it returns.
    bool roundsOfPages = false;
    // The round of pages whose last passes run on the other cores while the next is made.
    std::vector<PendingPage> finishing;
    // Valid from the start of a round until collectRoundOfPages takes its result. In between the
    // workers hold a reference to finishing, so that vector must not be resized, moved or cleared.
    std::future<void> finished;
};

// Pages waiting at most for their last passes: enough to keep every core busy, few enough
// to keep little in memory.
constexpr size_t kPagesPerRound = 256;

// Declared ahead because lessonPicture and WriteXHTMLPage call these two, while the passes they
// run are defined further down.
void writePendingPages();
void startRoundOfPages();

// There is one state for the whole process, so two builds must not overlap, not even one started
// by an event that the page loop handles. The thread that builds is the one that changes it; a
// page's last passes are handed a PendingPage and leave the state alone.
BuildState& state() {
    static BuildState s;
    return s;
}

QString enc(const QString& text) {
    return Strings::HTMLEncode(text);
}

// The characters XML can hold: control characters other than tab and line ends, lone
// surrogate halves and U+FFFE/U+FFFF are left out.
QString xmlCharacters(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // The pair has to be tested first, since the other branch drops every surrogate half. Both
        // halves are copied and the index moves past the low one. A high half at the very end
        // fails the size test and is left out.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += text[i];
            out += text[++i];
        } else if ((c >= 0x20 || c == u'\t' || c == u'\r' || c == u'\n') &&
                   !QChar::isSurrogate(c) && c != 0xFFFE && c != 0xFFFF) {
            out += text[i];
        }
    }
    return out;
}

// A value of the book in heads, the NCX and the OPF, as element text or as an attribute in
// either quotes: markup characters and both quotes escaped and every character beyond ASCII
// as a numeric reference, so that the files are plain ASCII.
QString titleText(const QString& text) {
    // Characters XML cannot hold go first, because escaping one as a numeric reference would not
    // make it valid.
    return Strings::HTMLAttributeValue(xmlCharacters(text));
}

// Whether text holds word at at, ASCII letters in either case.
bool hasWordAt(QStringView text, qsizetype at, QLatin1String word) {
    // Keeps text[at + i] in range near the end of the text, so callers need not check the length
    // themselves.
    if (at + word.size() > text.size()) return false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        const char16_t c = text[at + i].unicode();
        const char w = word[i].toLatin1();
        // Only lower-case letters of word match in both cases, so word must be given in lower
        // case: "<p>" finds "<P>", but a word "<P>" would not find "<p>".
        if (c != char16_t(w) && !(w >= 'a' && w <= 'z' && c == char16_t(w - 'a' + 'A')))
            return false;
    }
    return true;
}

// The range runs from tab (9) to carriage return (13) and so takes in line feed, vertical tab and
// form feed.
bool isBlankOfMarkup(QChar c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// A link start "<A", blanks, "HREF=" and a quoted value, in any letter case, at text[at]:
// the value's first character and its closing quote; valueEnd -1 when there is none.
struct LinkStart {
    // Means something only when valueEnd is not -1.
    qsizetype valueStart = 0;
    qsizetype valueEnd = -1;
};

// Traced on <a href="x">: the blank is at 2, href=" begins at 3 and is six characters long, so
// valueStart is 9 and valueEnd 10. The value itself may be empty, in which case both are equal.
LinkStart linkStartAt(QStringView text, qsizetype at) {
    LinkStart link;
    if (!hasWordAt(text, at, QLatin1String("<a"))) return link;
    qsizetype i = at + 2;
    const qsizetype blanks = i;
    while (i < text.size() && isBlankOfMarkup(text[i]))
        ++i;
    // At least one blank is required, which keeps out tags such as <area> and <abbr>. HREF must
    // also be the first attribute and use double quotes; an anchor such as <a id=TOP> is not a
    // link start and passes unchanged.
    if (i == blanks || !hasWordAt(text, i, QLatin1String("href=\""))) return link;
    link.valueStart = i + 6;
    // When the closing quote is missing, indexOf gives -1, which is also the sign for "no link".
    link.valueEnd = text.indexOf(QLatin1Char('"'), link.valueStart);
    return link;
}

// A line end in front of every paragraph and line break, so that the file has lines.
QString withLineBreaks(const QString& body) {
    QString out;
    // Room for one sixteenth more than the text; the string still grows by itself if there are
    // more line ends than that.
    out.reserve(body.size() + body.size() / 16);
    qsizetype last = 0;
    for (qsizetype at = body.indexOf(QLatin1Char('<')); at >= 0;
         at = body.indexOf(QLatin1Char('<'), at + 1)) {
        // The blank or ">" after "<p" keeps out tags such as <pre> and <param>. A line break
        // counts only when written as <br />, in either letter case.
        if (hasWordAt(body, at, QLatin1String("<p ")) ||
            hasWordAt(body, at, QLatin1String("<p>")) ||
            hasWordAt(body, at, QLatin1String("<br />"))) {
            out += QStringView(body).sliced(last, at - last);
            out += QLatin1String("\r\n");
            // The copied part stops in front of the tag and the tag goes out with the next part,
            // so "a<p>b" becomes "a", a line end and "<p>b".
            last = at;
        }
    }
    out += QStringView(body).sliced(last);
    return out;
}

// The file name of an item this exporter makes: "about" or "Q", digits, "_" and "F".
bool isItemFile(QStringView address) {
    // It accepts the shapes ItemID makes, such as "Q005.xhtml", "QF005_02.xhtml" and
    // "Q012_005.xhtml", in exact letter case. If ItemID gets a new shape, this test must learn it,
    // or LinkTarget will turn the exporter's own links into plain text.
    const QLatin1String extension(".xhtml");
    if (!address.endsWith(extension)) return false;
    const QStringView stem = address.chopped(extension.size());
    if (stem == QLatin1String("about")) return true;
    if (stem.size() < 2 || stem[0] != u'Q') return false;
    // isDigit is also true for digits of other scripts, hence the limit to ASCII.
    for (const QChar c : stem.sliced(1))
        if (!(c.isDigit() && c.unicode() < 128) && c != u'_' && c != u'F') return false;
    return true;
}

// Page types, styles and grades are compared through this, so their letter case in the book does
// not matter.
bool same(const QString& a, QLatin1String b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString itemFile(const QString& id) {
    return id + QStringLiteral(".xhtml");
}

QString textFolder(const QString& workFolder) {
    return workFolder + QStringLiteral("OEBPS/Text/");
}

// An href as an attribute value: a web or mail address comes from the book as written.
QString hrefValue(const QString& href) {
    return Strings::HTMLAttributeValue(href);
}

// The caption is plain text and is escaped here. Without an href the caption still appears, as
// text that leads nowhere, so a page with no target keeps its shape.
QString navLink(const QString& caption, const QString& href) {
    if (href.isEmpty())
        return QStringLiteral("<p class=\"gtxt_nav\">") + enc(caption) + QStringLiteral(" </p>");
    return QStringLiteral("<p class=\"gtxt_nav\"><a href=\"") + hrefValue(href) +
           QStringLiteral("\">") + enc(caption) + QStringLiteral("</a> </p>");
}

// Takes finished markup and does not escape it, like para, essayBox, row and orderedList below; a
// caller with plain text passes it through enc first.
QString note(const QString& text) {
    return QStringLiteral("<p class=\"note\">") + text + QStringLiteral("</p>");
}

QString para(const QString& text) {
    return QStringLiteral("<p>") + text + QStringLiteral("</p>");
}

// The mark is an empty div whose class is the grade in lower case, set in front of the text. Popup
// pages pass their style as the grade.
QString gradeMark(const QString& grade, const QString& text) {
    return QStringLiteral("<div class=\"grade ") + enc(grade.toLower()) +
           QStringLiteral("\"></div>") + text;
}

QString essayBox(const QString& text) {
    return QStringLiteral("<div class=\"essaybox\">") + text + QStringLiteral("</div>");
}

QString table(const QString& cls, const QString& rows) {
    return (cls.isEmpty() ? QStringLiteral("<table>")
                          : QStringLiteral("<table class=\"") + cls + QStringLiteral("\">")) +
           rows + QStringLiteral("</table>");
}

// Cells are markup, so a whole table can be nested in one, as the multi-button page does.
QString row(const QStringList& cells) {
    QString out = QStringLiteral("<tr>");
    for (const QString& cell : cells)
        out += QStringLiteral("<td>") + cell + QStringLiteral("</td>");
    return out + QStringLiteral("</tr>");
}

// Unlike navLink, the text is taken as markup and is not escaped. With an empty href the bare text
// comes back.
QString link(const QString& href, const QString& text) {
    if (href.isEmpty()) return text;
    return QStringLiteral("<a href=\"") + hrefValue(href) + QStringLiteral("\">") + text +
           QStringLiteral("</a>");
}

// Adds the feedback that belongs to the page as a whole below the feedback of one answer, with a
// rule between them. If the specific feedback is empty, the rule still stands in front.
QString withGeneral(const QString& feedback, const PageRecord& page) {
    if (page.Feedback.isEmpty()) return feedback;
    return feedback + QStringLiteral("<HR>") + page.Feedback;
}

// Counts come from the page's record. Clamping keeps every loop within the record's maximum and
// makes a negative count an empty loop: upTo(-1, 8) is 0 and upTo(12, 8) is 8.
int upTo(int count, int most) {
    return std::clamp(count, 0, most);
}

// HasPage is asked first, so that Page is not called for a row the book does not have, such as the
// row 0 of the about page.
bool isPopup(int pageRow) {
    return gBook.HasPage(pageRow) && same(gBook.Page(pageRow).Type, PageTypes::PopupPage);
}

// Parses the page's text anew at each call and returns a record of its own, so a caller that needs
// it more than once should keep it.
PageRecord pageAt(int pageRow) {
    const PageEntry& entry = gBook.Page(pageRow);
    return BookManager::ParsePage(entry.Name, entry.Text);
}

// The row of a page name as links write it ("&amp;" read as "&"); 0 when none.
int rowOfName(const QString& name) {
    QString plain = name;
    plain.replace(QStringLiteral("&amp;"), QStringLiteral("&"), Qt::CaseInsensitive);
    return BookManagerExportHTML::FindPageRow(plain.trimmed());
}

// The href of a page named by a next-page field, from the page in callingRow.
QString pageHref(const QString& workFolder, int callingRow, const QString& name) {
    // A blank name gives "", which callers read as "no next page". Otherwise the name goes through
    // LinkTarget as a jump link, so asking for the href of a popup can write a popup copy on the
    // way.
    if (name.trimmed().isEmpty()) return {};
    return LinkTarget(workFolder, callingRow, QStringLiteral("jump://") + name);
}

// When the next page is missing or unknown, the link leads back to the page that asked the
// question, so the reader is not stranded on a feedback page.
QString continueLink(const QString& workFolder, int pageRow, const QString& nextPage) {
    const QString href = pageHref(workFolder, pageRow, nextPage);
    if (!href.isEmpty()) return navLink(QStringLiteral("Continue"), href);
    return navLink(QStringLiteral("Return to question"), itemFile(ItemID(pageRow)));
}

// An extra page of the page in row pageRow: fb its feedback number.
QString extraPage(const QString& workFolder, int pageRow, int fb, const QString& title,
                  const QString& content) {
    // The number fb must be unique within the page, since a second page with the same id is
    // dropped by WriteXHTMLPage. Question pages use 1 for right, 2 for wrong and 99 for the
    // answer.
    const QString id = ItemID(pageRow, fb);
    WriteXHTMLPage(pageRow, workFolder, id, title, content);
    return itemFile(id);
}

QString feedbackPage(const QString& workFolder, int pageRow, int fb, const QString& title,
                     const FeedbackRecord& cell, const PageRecord& page) {
    return extraPage(workFolder, pageRow, fb, title,
                     gradeMark(cell.Grade, withGeneral(cell.Text, page)) +
                         continueLink(workFolder, pageRow, cell.NextPage));
}

// A choice's or button's link: to its feedback page when the cell has text, else straight
// to the cell's next page.
QString cellHref(const QString& workFolder, int pageRow, int fb, const QString& title,
                 const FeedbackRecord& cell, const PageRecord& page, bool always) {
    // The feedback page is written here as a side effect of asking for its link. With always set,
    // a cell without text gets a page too; otherwise it links onward directly, or gives "" when it
    // names no next page.
    if (always || !cell.Text.isEmpty())
        return feedbackPage(workFolder, pageRow, fb, title, cell, page);
    return pageHref(workFolder, pageRow, cell.NextPage);
}

// Returns a reference, so the record for a cell out of range is static and outlives the call. A
// reference to a real cell depends on page staying alive.
const FeedbackRecord& cellOf(const PageRecord& page, int button, int detail) {
    static const FeedbackRecord none;
    return PageRecord::HasCell(button, detail) ? page.Cell(button, detail) : none;
}

QString letterOf(int n) {
    return TypeDefsModule::ChoiceLetter(n);
}

// A set check box has the class "cr bc1", an empty one "cr bc0"; radio buttons use "br" in the
// same way.
QString box(const QString& kind, bool set) {
    return QStringLiteral("<div class=\"cr ") + kind + (set ? QLatin1Char('1') : QLatin1Char('0')) +
           QStringLiteral("\"></div>");
}

// The choice tables of a radio-button or check-box page; withAnswer fills the set boxes.
QString checkTables(const PageRecord& page, const QString& kind, bool withAnswer) {
    // There is at least one column of boxes, so a page that states no button count still shows a
    // box for each choice.
    const int buttons = std::max(1, upTo(page.ButtonCount, PageRecord::MaxCheckColumns));
    const int choices = upTo(page.DetailCount, PageRecord::MaxDetails);
    QString rows;
    // With two or more columns each column is headed by a letter, and the two "-" cells stand over
    // the choice's letter and its text. Two columns thus give rows of four cells.
    if (buttons >= 2) {
        QStringList head;
        for (int b = 1; b <= buttons; ++b)
            head << letterOf(b);
        head << QStringLiteral("-") << QStringLiteral("-");
        rows += row(head);
    }
    for (int j = 1; j <= choices; ++j) {
        QStringList cells;
        for (int b = 1; b <= buttons; ++b)
            cells << box(kind, withAnswer && page.Check(b, j));
        // The choice text goes in as markup, as the book holds it, while the button captions below
        // are plain text and are escaped.
        cells << letterOf(j) + QLatin1Char('.') << page.Details[j];
        rows += row(cells);
    }
    QString out = table(QStringLiteral("choicerow"), rows);
    // The letters at the head of the columns are explained here, one row for each button.
    if (buttons >= 2) {
        QString captions;
        for (int b = 1; b <= buttons; ++b)
            captions += row({letterOf(b) + QLatin1Char('.'), enc(page.Buttons[b])});
        out += table(QStringLiteral("choicerow"), captions);
    }
    return out;
}

// The style's name doubles as the name of a language text. If there is no such text, or it is
// empty, the name itself is shown; an index out of range gives "".
QString matchStyleText(int style) {
    const QStringList& names = TypeDefsModule::MatchStyleNames();
    if (style < 0 || style >= names.size()) return {};
    if (const auto key = LanguageOA::KeyFromName(names[style])) {
        const QString& text = LanguageOA::Text(*key);
        if (!text.isEmpty()) return enc(text);
    }
    return enc(names[style]);
}

QString orderedList(const QStringList& items) {
    QString out = QStringLiteral("<ol>");
    for (const QString& item : items)
        out += QStringLiteral("<li>") + item + QStringLiteral("</li>");
    return out + QStringLiteral("</ol>");
}

// What the builders below hand to writeBookPage, which puts content under the TOP anchor and
// question under the ASK anchor after it.
struct Built {
    QString content;
    // Empty on pages that ask nothing; the ASK anchor is then left out as well.
    QString question;
    // Set for a type or style without a form in the e-book. contentOf adds a notice, and
    // writeBookPage offers a Next link even if the page disables it.
    bool unsupported = false;
};

QString consider() {
    return note(QStringLiteral(
        "Consider the answer you would provide for this question and then press Answer. "));
}

// Builds the question by style. The links are made by cellHref or QuestionPages, so the feedback
// pages are written before the page that links to them.
Built multipleChoice(const QString& work, int n, const PageRecord& page) {
    Built b;
    b.content = PageBody(work, n, page);
    const int choices = upTo(page.DetailCount, PageRecord::MaxDetails);
    const int buttons = upTo(page.ButtonCount, PageRecord::MaxButtons);
    const QString& style = page.Style;
    if (same(style, PageStyles::ChooseList)) {
        QString rows;
        for (int j = 1; j <= choices; ++j) {
            // A list has one button, so the cells are (1, j) and the choice number j serves as the
            // feedback number.
            const QString href = cellHref(work, n, j, page.Name + QStringLiteral("-") + letterOf(j),
                                          cellOf(page, 1, j), page, false);
            rows += row({link(href, letterOf(j) + QLatin1Char('.')), page.Details[j]});
        }
        b.question = table(QStringLiteral("choicerow"), rows);
    } else if (same(style, PageStyles::ChooseButtons)) {
        QStringList cells;
        for (int k = 1; k <= buttons; ++k) {
            // A row of buttons is the reverse case: the cells are (k, 1) and the button number k
            // is the feedback number.
            const QString href =
                cellHref(work, n, k, page.Name + QStringLiteral("-") + page.Buttons[k],
                         cellOf(page, k, 1), page, false);
            cells << link(href, enc(page.Buttons[k]));
        }
        b.question = table(QStringLiteral("buttonrow"), row(cells));
    } else if (same(style, PageStyles::ChooseMultiButtons)) {
        QString rows;
        for (int j = 1; j <= choices; ++j) {
            QStringList cells;
            for (int k = 1; k <= buttons; ++k) {
                const QString title =
                    page.Name + QLatin1Char('-') + letterOf(j) + QLatin1Char('-') + page.Buttons[k];
                // Each pair of choice and button needs its own feedback number. With up to four
                // buttons to a choice the numbers do not meet: choice 1 takes 5 to 8 and choice 2
                // begins at 9. The last argument asks for a page even where the cell has no text.
                cells << link(cellHref(work, n, 4 * j + k, title, cellOf(page, k, j), page, true),
                              enc(page.Buttons[k]));
            }
            rows += row({letterOf(j) + QLatin1Char('.'),
                         page.Details[j] + QStringLiteral("<BR />") +
                             table(QStringLiteral("buttonrow"), row(cells))});
        }
        b.question = table(QStringLiteral("choicerow"), rows);
    } else if (same(style, PageStyles::CheckBoxes) || same(style, PageStyles::RadioButtons)) {
        // With the 0 or 1 that box adds, these give the same names as the fixed pictures br0.gif,
        // br1.gif, bc0.gif and bc1.gif.
        const QString kind =
            same(style, PageStyles::RadioButtons) ? QStringLiteral("br") : QStringLiteral("bc");
        // The same tables are drawn twice, first with all boxes empty for the question, then with
        // the set boxes filled for the answer page.
        b.question = QuestionPages(work, checkTables(page, kind, false),
                                   QStringLiteral("The correct answer is:"),
                                   checkTables(page, kind, true), QString(), n, page);
    } else if (same(style, PageStyles::CheckBoxesSet)) {
        QString rows;
        for (int j = 1; j <= choices; ++j) {
            // Cell (1, j) holds the text for a checked box and cell (2, j) the text for an
            // unchecked one. The text that agrees with the key is marked right and the other
            // wrong. If choice 2 must stay empty, its unchecked text gets the right mark and its
            // checked text the wrong one.
            const bool must = page.Check(1, j);
            const QString checked = cellOf(page, 1, j).Text;
            const QString unchecked = cellOf(page, 2, j).Text;
            const QString brk = QStringLiteral("<br clear=all>");
            rows += row({box(QStringLiteral("bc"), must), letterOf(j) + QLatin1Char('.'),
                         page.Details[j],
                         gradeMark(Grades::Right, must ? checked : unchecked) + brk +
                             gradeMark(Grades::Wrong, must ? unchecked : checked) + brk});
        }
        // The chart goes in as extra feedback, so it appears on both the right page and the wrong
        // page.
        b.question = QuestionPages(work, checkTables(page, QStringLiteral("bc"), false),
                                   QStringLiteral("The correct answer is:"),
                                   checkTables(page, QStringLiteral("bc"), true),
                                   table(QStringLiteral("chart"), rows), n, page);
    } else {
        b.unsupported = true;
    }
    return b;
}

// A book cannot read typed text, so each style shows the reader what the answer should have been,
// on an answer page with the number 99.
Built textEntry(const QString& work, int n, const PageRecord& page) {
    Built b;
    b.content = PageBody(work, n, page);
    const QString answerTitle = page.Name + QStringLiteral("-Answer");
    if (same(page.Style, PageStyles::TextEssay)) {
        // The text the entry field would start with is shown below the page's own text, in a box
        // of its own.
        if (!page.InitialText.isEmpty())
            b.content += QStringLiteral("<HR>") + essayBox(page.InitialText);
        const QString href =
            extraPage(work, n, 99, answerTitle,
                      gradeMark(Grades::Info, withGeneral(essayBox(page.CorrectText), page)) +
                          continueLink(work, n, page.Right.NextPage));
        b.question = consider() + navLink(QStringLiteral("Answer"), href);
    } else if (same(page.Style, PageStyles::TextShortAnswer)) {
        QString rows;
        // The page's own next page is the default for the Continue link, used when no answer is
        // graded right.
        QString next = page.NextPage;
        static const QRegularExpression lineBreak(QStringLiteral("\r?\n"));
        // Answers are counted from 1, as are the choices, buttons, items, sliders and divisions of
        // a page record.
        for (int i = 1; i <= upTo(page.AnswerCount, PageRecord::MaxAnswers); ++i) {
            const AnswerRecord& answer = page.Answers[i];
            QString matches = matchStyleText(answer.MatchStyle) + QStringLiteral("<BR />");
            // Matches holds one pattern to a line. Empty lines are skipped, so that they do not
            // show up as a pair of quotes with nothing between them.
            for (const QString& line : answer.Matches.split(lineBreak, Qt::SkipEmptyParts))
                matches +=
                    QLatin1Char('"') + enc(line) + QLatin1Char('"') + QStringLiteral("<BR />");
            rows += row({matches, gradeMark(answer.Feedback.Grade, answer.Feedback.Text)});
            // If several answers are graded right, the last one decides where Continue leads.
            // Should that one name no next page, continueLink falls back to the question.
            if (same(answer.Feedback.Grade, Grades::Right)) next = answer.Feedback.NextPage;
        }
        // Closes the chart with the feedback for input that none of the rows above would take.
        rows += row({QStringLiteral("No match"), gradeMark(Grades::Wrong, page.Wrong.Text)});
        QString answerPage =
            note(QStringLiteral(
                "Your typed answer would have been processed in the following way:")) +
            table(QStringLiteral("chart"), rows);
        if (!page.Feedback.isEmpty()) answerPage += page.Feedback;
        const QString href =
            extraPage(work, n, 99, answerTitle, answerPage + continueLink(work, n, next));
        b.question = consider() + navLink(QStringLiteral("Answer"), href);
    } else if (same(page.Style, PageStyles::TextSelect)) {
        const QString passage = page.InitialText;
        const QString correct = page.CorrectText;
        const QString question = passage.isEmpty() ? QString() : essayBox(passage);
        QString answer;
        // An empty text would be found at position 0, so it is ruled out first and treated as not
        // found.
        const int at = correct.isEmpty() ? -1 : passage.indexOf(correct, 0, Qt::CaseInsensitive);
        if (at >= 0) {
            // The search ignores letter case, so the marked words are cut from the passage and not
            // taken from the key. For the passage "The Cat sat" and the key "cat", at is 4 and the
            // page shows "The ", a marked "Cat" and " sat".
            answer = essayBox(passage.left(at) + QStringLiteral("<span class=\"hilite\">") +
                              passage.mid(at, correct.size()) + QStringLiteral("</span>") +
                              passage.mid(at + correct.size()));
        } else {
            // When the key does not occur in the passage, the passage is shown whole and the key
            // follows in a box of its own.
            answer = question + essayBox(QStringLiteral("<span class=\"hilite\">") + enc(correct) +
                                         QStringLiteral("</span>"));
        }
        b.question = QuestionPages(work, question, QStringLiteral("The correct answer is:"), answer,
                                   QString(), n, page);
    } else {
        b.unsupported = true;
    }
    return b;
}

// Shows the items and the categories as two lists in the question, and on the answer page the
// items sorted into their categories.
Built prioritize(const QString& work, int n, const PageRecord& page) {
    Built b;
    b.content = PageBody(work, n, page);
    const int items = upTo(page.ItemCount, PageRecord::MaxItems);
    const int categories = upTo(page.CategoryCount, PageRecord::MaxCategories);
    QVector<int> order;
    // The items keep the book's order only for a PMatch page that does not ask for shuffling;
    // other pages are shuffled even if their Shuffle is off.
    if (same(page.Style, PageStyles::PMatch) && !page.Shuffle) {
        for (int i = 0; i < items; ++i)
            order << i;
    } else {
        order = state().random.Shuffled(items);
    }
    QStringList itemTexts, categoryTexts;
    // order holds numbers from 0, while the items of the page begin at 1.
    for (int i : order)
        itemTexts << enc(page.Items[i + 1].Text);
    for (int c = 1; c <= categories; ++c)
        categoryTexts << enc(page.Categories[c]);
    // Category 0 is not a choice: its text heads the list of unsorted items, and the real
    // categories begin at 1.
    const QString question = QStringLiteral("<ul><li>") + enc(page.Categories[0]) +
                             orderedList(itemTexts) + QStringLiteral("</li><li>") +
                             enc(LanguageOA::Text(TextKey::CategoriesChoose)) +
                             orderedList(categoryTexts) + QStringLiteral("</li></ul>");
    QString answer = QStringLiteral("<ul>");
    for (int c = 0; c <= categories; ++c) {
        QStringList members;
        // The answer goes through the items in the book's order and not in the shuffled one.
        for (int i = 1; i <= items; ++i)
            if (page.Items[i].Category == c) members << enc(page.Items[i].Text);
        // Items of category 0 belong to none of the real ones. Their heading is left out when
        // there are none, while a real category without items is still listed.
        if (c == 0 && members.isEmpty()) continue;
        answer += QStringLiteral("<li>") + enc(page.Categories[c]) + orderedList(members) +
                  QStringLiteral("</li>");
    }
    answer += QStringLiteral("</ul>");
    b.question = QuestionPages(work, question, QStringLiteral("The correct answer is:"), answer,
                               QString(), n, page);
    return b;
}

// Shows captions and possible values in a chart, since nothing can be moved in a book, and
// explains the divisions on the answer page.
Built slider(const QString& work, int n, const PageRecord& page) {
    Built b;
    b.content = PageBody(work, n, page);
    const int sliders = upTo(page.SliderCount, PageRecord::MaxSliders);
    // Counted from 0 here although the page counts phrases from 1; SliderDivisionLabel is given
    // this list.
    QStringList phrases;
    for (int i = 1; i <= upTo(page.PhraseCount, PageRecord::MaxPhrases); ++i)
        phrases << page.Phrases[i];
    QString captions;
    for (int i = 1; i <= sliders; ++i)
        captions += QStringLiteral("<div class=\"slider\">") + enc(page.Sliders[i]) +
                    QStringLiteral("</div>");
    QString values;
    // A Text slider runs through phrases, so each is listed. Other styles run over numbers and
    // show the range from Min to Max, formatted for the style.
    if (same(page.Style, PageStyles::Text)) {
        for (const QString& phrase : phrases)
            values += enc(phrase) + QStringLiteral("<BR />");
    } else {
        values = enc(Strings::PrintF(LanguageOA::Text(TextKey::RangeFromTo),
                                     BookManager::FormatSliderValue(page.Style, page.Min),
                                     BookManager::FormatSliderValue(page.Style, page.Max)));
    }
    const QString chart =
        table(QStringLiteral("chart"), row({enc(LanguageOA::Text(TextKey::SliderCaptions)),
                                            enc(LanguageOA::Text(TextKey::SliderValues))}) +
                                           row({captions, values}));
    QString answer;
    const int divisions = upTo(page.DivisionCount, PageRecord::MaxDivisions);
    // Without divisions there is nothing to grade, so the page's general feedback is shown with
    // the info mark.
    if (divisions == 0) {
        answer = para(enc(LanguageOA::Text(TextKey::DefaultFeedback))) +
                 gradeMark(Grades::Info, page.Feedback);
    } else {
        QString rows;
        // Each division is labelled with the first slider's caption, even if the page has several;
        // with no slider the caption is empty.
        const QString caption = sliders > 0 ? enc(page.Sliders[1]) : QString();
        for (int d = 1; d <= divisions; ++d) {
            const FeedbackRecord& division = page.Divisions[d];
            rows += row({caption + QStringLiteral("<BR />") +
                             enc(BookManager::SliderDivisionLabel(page.Style, d, divisions, phrases,
                                                                  page.Min, page.Max)),
                         gradeMark(division.Grade, division.Text)});
        }
        answer = table(QStringLiteral("chart"), rows);
    }
    const QString href = extraPage(work, n, 99, page.Name + QStringLiteral("-Answer"),
                                   answer + continueLink(work, n, page.Right.NextPage));
    b.question = consider() + chart + navLink(QStringLiteral("Answer"), href);
    return b;
}

// Flash cards become a chain of question and answer pages, while Hangman is reduced to its topic
// and a list of its phrases.
Built game(const QString& work, int n, const PageRecord& page) {
    Built b;
    b.content = PageBody(work, n, page);
    if (same(page.Style, PageStyles::FlashCard)) {
        const int cards = int(page.FlashCards.size());
        const QString title = page.Name + QLatin1Char('-');
        for (int i = 1; i <= cards; ++i) {
            // Card i takes the feedback numbers 2i - 1 for its question and 2i for its answer:
            // card 1 has pages 1 and 2, card 2 has pages 3 and 4.
            const FlashCardRecord& card = page.FlashCards[i - 1];
            const QString cardTitle = title + QString::number(i);
            QString answer = QStringLiteral("<div class=\"flashcard\">") + enc(card.Answer) +
                             QStringLiteral("</div>");
            // Leads on to the question of the next card, from card 1 to number 3. That page is not
            // made yet, but its name follows from the numbering, and RewriteLinks lets names of
            // this form pass.
            if (i < cards)
                answer += navLink(QStringLiteral("Question"), itemFile(ItemID(n, 2 * i + 1)));
            else
                answer += note(QStringLiteral("You've completed the Flash Cards.")) +
                          navLink(QStringLiteral("Next"), pageHref(work, n, page.NextPage));
            // The answer page is made before the question page, which needs its href.
            const QString answerHref = extraPage(work, n, 2 * i, cardTitle, answer);
            extraPage(work, n, 2 * i - 1, cardTitle,
                      QStringLiteral("<div class=\"flashcard\">") + enc(card.Question) +
                          QStringLiteral("</div>") + navLink(QStringLiteral("Answer"), answerHref));
        }
        // The question on the page itself is just the prompt and a link to the first card; without
        // cards the start caption appears unlinked.
        b.question = note(enc(LanguageOA::Text(TextKey::FlashCardPrompt))) +
                     navLink(LanguageOA::Text(TextKey::FlashCardStart),
                             cards > 0 ? itemFile(ItemID(n, 1)) : QString());
    } else if (same(page.Style, PageStyles::Hangman)) {
        QString list = QStringLiteral("<ul>");
        for (const HangmanPhraseRecord& phrase : page.Hangman.Phrases)
            list += QStringLiteral("<li>") + enc(phrase.Item) + QStringLiteral("</li>");
        b.content += para(enc(page.Hangman.Topic)) + list + QStringLiteral("</ul>");
    } else {
        b.unsupported = true;
    }
    return b;
}

// The content is the list of subtopics after a rule. A subtopic whose link leads nowhere stays in
// the list as plain text.
Built topics(const QString& work, int n, const PageRecord& page) {
    Built b;
    QString list = QStringLiteral("<HR><ul>");
    for (int i = 1; i <= upTo(page.SubtopicCount, PageRecord::MaxSubtopics); ++i) {
        const SubtopicRecord& topic = page.Subtopics[i];
        // A link with "://" is resolved as it stands; anything else is taken as the name of a
        // page.
        const QString target = topic.Link.contains(QStringLiteral("://"))
                                   ? LinkTarget(work, n, topic.Link)
                                   : pageHref(work, n, topic.Link);
        list += QStringLiteral("<li>") + navLink(topic.Caption, target) + QStringLiteral("</li>");
    }
    b.content = list + QStringLiteral("</ul>");
    return b;
}

// Picks the builder for the page's type. Topics, book pages and popups return early, so the notice
// for unsupported pages cannot be added to them.
Built contentOf(const QString& work, int n, const PageRecord& page) {
    const QString& type = page.Type;
    if (same(type, PageTypes::Topics)) return topics(work, n, page);
    if (same(type, PageTypes::BookPage)) return {PageBody(work, n, page), {}, false};
    // This is the popup's own page, reached from other popups or by paging through the book. Links
    // from ordinary pages lead to copies made by WritePopupCopy, which can name the page to return
    // to.
    if (same(type, PageTypes::PopupPage))
        return {gradeMark(page.Style, PageBody(work, n, page)) +
                    note(QStringLiteral("End of popup. Use your reader's Back button to return.")),
                {},
                false};
    Built b;
    if (same(type, PageTypes::MultipleChoice))
        b = multipleChoice(work, n, page);
    else if (same(type, PageTypes::TextEntry))
        b = textEntry(work, n, page);
    else if (same(type, PageTypes::Prioritize))
        b = prioritize(work, n, page);
    else if (same(type, PageTypes::Slider))
        b = slider(work, n, page);
    else if (same(type, PageTypes::Game))
        b = game(work, n, page);
    else
        b = {PageBody(work, n, page), {}, true};
    // The content the builder made is kept, and the notice with type and style is added below it.
    if (b.unsupported)
        b.content += para(QStringLiteral("Page type not yet supported: ") + enc(type) +
                          QLatin1Char('/') + enc(page.Style));
    return b;
}

QString pageTitle(const PageRecord& page) {
    if (same(page.Type, PageTypes::PopupPage)) return page.Name + QStringLiteral(" (popup)");
    return page.Name;
}

// Makes one page of the book. contentOf comes first and writes the feedback pages and popup copies
// the page needs; the page itself follows as the last step.
void writeBookPage(const QString& work, int n) {
    const PageRecord page = pageAt(n);
    if (!page.VideoFile.isEmpty() || !page.VideoEmbed.isEmpty() || !page.SoundFile.isEmpty())
        state().audioVisual = true;
    const Built b = contentOf(work, n, page);
    // The unquoted attribute values are loose HTML; WriteXHTMLPage turns the whole content into
    // XHTML later. Having no HREF, the two anchors pass through RewriteLinks unchanged.
    QString content = QStringLiteral("<a id=TOP></a>") + b.content;
    if (!b.question.isEmpty()) content += QStringLiteral("<a id=ASK></a>") + b.question;
    const bool topicsOrPopup =
        same(page.Type, PageTypes::Topics) || same(page.Type, PageTypes::PopupPage);
    // Topics and popup pages get no Next link. An unsupported page gets one even where the book
    // disables it, since it has no question that could lead on.
    if (!topicsOrPopup && (b.unsupported || !page.NextPageDisabled)) {
        const QString next = pageHref(work, n, page.NextPage);
        if (!next.isEmpty()) content += navLink(QStringLiteral("Next"), next);
    }
    WriteXHTMLPage(n, work, ItemID(n), pageTitle(page), content);
}

// The NCX and the OPF must carry the same identifier, so both take it from here. completeBaseName
// drops just the last suffix: a book file "a.b.c" gives "A.B".
QString bookIdentifier() {
    const QString base = QFileInfo(gBook.Path).completeBaseName().toUpper();
    return titleText(QString(kMakerWeb)) + QStringLiteral(" - ") + titleText(base) +
           QStringLiteral(" - ") + titleText(gBook.Info.Version) + QStringLiteral(" - ") +
           titleText(QString(kVersionStamp));
}

// Callers test the result for more than 0, as a book need not have a page named "Contents".
int contentsRow() {
    return BookManagerExportHTML::FindPageRow(QStringLiteral("Contents"));
}

// Runs after the pages of the book, since the note on audio and video depends on what they
// contained.
void writeAbout(const QString& work) {
    const QString web = QString(kMakerWeb);
    QString shown = web;
    // The address is shown without its leading scheme and "://", while the link keeps them.
    static const QRegularExpression scheme(QStringLiteral("^[a-z]+://"));
    shown.remove(scheme);
    QString content =
        QStringLiteral("<div class=aboutlogo></div><div class=\"about\">") +
        BookManager::BookAboutHTML(state().log, gBook.Info, true) +
        QStringLiteral("</div><div class=\"warn\"><p>") +
        QStringLiteral("This book is the result of an automated conversion of a ORVA lesson. "
                       "ORVA lessons contain interactive elements which have been simplified "
                       "for this book. Scoring is not implemented. The interactive version of "
                       "this lesson is available at ") +
        link(web, enc(shown)) + QStringLiteral(".</p>");
    if (state().audioVisual)
        content += para(QStringLiteral(
            "There are audio/visual elements in this lesson which will not work in the e-book "
            "format. For the full experience consider using the interactive version."));
    content += QStringLiteral("</div>");
    const int contents = contentsRow();
    if (contents > 0) content += navLink(QStringLiteral("Continue"), itemFile(ItemID(contents)));
    // Row 0 stands for "no page of the book". It makes LinkTarget link to a popup's own page
    // instead of making a copy with a Return link to a page that does not exist.
    WriteXHTMLPage(0, work, QStringLiteral("about"), QStringLiteral("About"), content);
}

// Whether the file at path holds bytes already. The work tree's names are exact, so a file
// is compared and written by its own name, without the letter-case lookup of the book's
// files.
bool holdsBytes(const QString& path, const QByteArray& bytes) {
    // The size is compared before anything is read, so a changed file is mostly told apart without
    // reading it. A file that cannot be opened counts as different and gets written.
    QFile old(path);
    return old.open(QIODevice::ReadOnly) && old.size() == bytes.size() && old.readAll() == bytes;
}

void logWriteFailure(const QString& path, const QString& error) {
    if (state().log)
        state().log->LogErr(QStringLiteral("Could not write ") + path + QStringLiteral(": ") +
                            error);
}

// Leaves a file alone when its content is already right. A failure is logged and not returned; the
// build learns of it from its batch.
void writeIfChanged(const QString& path, const QString& text) {
    // The final line end is added before the comparison, because the file on disk ends with it
    // too.
    const QByteArray bytes = Strings::EncodeAnsi(text) + "\r\n";
    QString error;
    if (!holdsBytes(path, bytes) && !AtomicFile::Write(path, bytes, &error))
        logWriteFailure(path, error);
}

// The table of contents has at most two entries, the about page and the lesson's Contents page.
void writeNCX(const QString& work) {
    // arg is applied to the literal before the label is joined on, so a "%1" in the label stays as
    // it is. The number fills both the id and the playOrder.
    const auto navPoint = [](int i, const QString& label, const QString& id) {
        return QStringLiteral("<navPoint id=\"navpoint-%1\" playOrder=\"%1\"><navLabel><text>")
                   .arg(i) +
               titleText(label) + QStringLiteral("</text></navLabel><content src=\"Text/") +
               itemFile(id) + QStringLiteral("\"/> </navPoint>");
    };
    QString ncx =
        QStringLiteral("<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" "
                       "version=\"2005-1\">") +
        kCrLf + QStringLiteral("<head><meta name=\"dtb:uid\" content=\"") + bookIdentifier() +
        QStringLiteral("\"/><meta name=\"dtb:depth\" content=\"1\"/>"
                       "<meta name=\"dtb:totalPageCount\" content=\"4\"/>"
                       "<meta name=\"dtb:maxPageNumber\" content=\"3\"/></head>") +
        kCrLf + QStringLiteral("<docTitle><text>") + titleText(gBook.Info.Title) +
        QStringLiteral("</text></docTitle>") + kCrLf + QStringLiteral("<navMap>") + kCrLf +
        navPoint(1, LanguageOA::Text(TextKey::AboutLesson), QStringLiteral("about")) + kCrLf;
    const int contents = contentsRow();
    if (contents > 0) ncx += navPoint(2, QStringLiteral("Lesson Topics"), ItemID(contents)) + kCrLf;
    ncx += QStringLiteral("</navMap></ncx>");
    writeIfChanged(work + QStringLiteral("OEBPS/toc.ncx"), ncx);
}

// JPEG is the fallback, which fits the "jpg" and "jpeg" files that lessonPicture lets in.
QString mediaType(const QString& file) {
    const QString ext = QFileInfo(file).suffix().toLower();
    if (ext == QLatin1String("png")) return QStringLiteral("image/png");
    if (ext == QLatin1String("gif")) return QStringLiteral("image/gif");
    if (ext == QLatin1String("svg")) return QStringLiteral("image/svg+xml");
    return QStringLiteral("image/jpeg");
}

// The one list behind the copying, the manifest and the removal of old files. A name added here
// must also exist in the template's OEBPS/Images folder.
const QStringList& fixedImages() {
    static const QStringList names = {QStringLiteral("BlankPageMarker.png"),
                                      QStringLiteral("button_gradient.png"),
                                      QStringLiteral("grade-info.png"),
                                      QStringLiteral("grade-right.png"),
                                      QStringLiteral("grade-maybe.png"),
                                      QStringLiteral("grade-wrong.png"),
                                      QStringLiteral("bc0.gif"),
                                      QStringLiteral("bc1.gif"),
                                      QStringLiteral("br0.gif"),
                                      QStringLiteral("br1.gif"),
                                      QStringLiteral("Lessons_Logo_Color_128.png")};
    return names;
}

// Lists everything the e-book holds, so it must run after the last page is made and the last
// picture is named. The about page counts among those pages.
void writeOPF(const QString& work) {
    BuildState& s = state();
    // A copy is sorted, so that the manifest below keeps the order in which the items were made.
    QVector<SpineItem> spine = s.items;
    // The about page comes first, then Contents, then the rest by key. "pump" and "Pump" compare
    // equal, so of these two the one made earlier comes first.
    std::stable_sort(spine.begin(), spine.end(), [](const SpineItem& a, const SpineItem& b) {
        if (a.rank != b.rank) return a.rank < b.rank;
        const int c = a.key.compare(b.key, Qt::CaseInsensitive);
        if (c != 0) return c < 0;
        return a.order < b.order;
    });
    QString manifest = QStringLiteral("<manifest><item id=\"ncx\" href=\"toc.ncx\" "
                                      "media-type=\"application/x-dtbncx+xml\"/>") +
                       kCrLf +
                       QStringLiteral("<item id=\"css\" href=\"Text/styles.css\" "
                                      "media-type=\"text/css\"/>") +
                       kCrLf;
    // One counter runs through both kinds of pictures. The eleven fixed ones take img1 to img11,
    // so the first picture of the lesson is img12.
    int image = 0;
    const auto imageItem = [&](const QString& href) {
        manifest += QStringLiteral("<item id=\"img%1\" href=\"").arg(++image) + href +
                    QStringLiteral("\" media-type=\"") + mediaType(href) + QStringLiteral("\"/>") +
                    kCrLf;
    };
    for (const QString& name : fixedImages())
        imageItem(QStringLiteral("Images/") + name);
    // The map is ordered by name, so the same set of pictures gives the same manifest on every
    // run.
    for (auto it = s.pictureSources.cbegin(); it != s.pictureSources.cend(); ++it)
        imageItem(QStringLiteral("ImagesLesson/") + it.key());
    for (const SpineItem& item : s.items)
        manifest += QStringLiteral("<item id=\"") + item.id + QStringLiteral("\" href=\"Text/") +
                    itemFile(item.id) +
                    QStringLiteral("\" media-type=\"application/xhtml+xml\"/>") + kCrLf;
    manifest += QStringLiteral("</manifest><spine toc=\"ncx\">");
    QStringList refs;
    // The spine gives the reading order, so here the sorted copy is used.
    for (const SpineItem& item : spine)
        refs << QStringLiteral("<itemref idref=\"") + item.id + QStringLiteral("\"/>");
    manifest += refs.join(kCrLf) + QStringLiteral("</spine>");
    const QString web = titleText(QString(kMakerWeb));
    const QString opf =
        QStringLiteral("<package xmlns=\"http://www.idpf.org/2007/opf\" "
                       "unique-identifier=\"BookID\" version=\"2.0\">") +
        kCrLf +
        QStringLiteral("<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                       "xmlns:opf=\"http://www.idpf.org/2007/opf\"><dc:title>") +
        titleText(gBook.Info.Title) + QStringLiteral("</dc:title><dc:subject>") +
        titleText(QString(kSubject)) + QStringLiteral("</dc:subject><dc:rights>") +
        titleText(QString(kCopyrightLine)) +
        QStringLiteral("</dc:rights><dc:creator opf:file-as=\"") + titleText(QString(kMakerName)) +
        QStringLiteral("\" opf:role=\"aut\">") + web +
        QStringLiteral("</dc:creator><dc:publisher>") + web +
        QStringLiteral("</dc:publisher><dc:language>en</dc:language>"
                       "<dc:identifier id=\"BookID\">") +
        bookIdentifier() +
        QStringLiteral("</dc:identifier><dc:rights>Copyright</dc:rights></metadata>") + kCrLf +
        manifest + kCrLf + QStringLiteral("</package>");
    writeIfChanged(work + QStringLiteral("OEBPS/content.opf"), opf);
}

// Removes every entry of folder that the build did not make; a link is removed, never
// followed.
void removeOthers(const QString& folder, const QSet<QString>& keep) {
    QDir dir(folder);
    // Hidden entries and system entries are listed too; on Unix the latter include links whose
    // target is missing.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        // A link goes even if its name is on the list, because the build makes real files and
        // folders under these names.
        if (keep.contains(entry.fileName()) && !entry.isSymLink()) continue;
        // isDir follows a link, so the second test is what keeps a linked folder's own content
        // from being deleted.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

// Works level by level, since removeOthers does not look inside the folders it keeps. It relies on
// complete lists of items and pictures and so must not run after a build that broke off.
void removeStale(const QString& work) {
    const BuildState& s = state();
    removeOthers(work,
                 {QStringLiteral("mimetype"), QStringLiteral("META-INF"), QStringLiteral("OEBPS")});
    removeOthers(work + QStringLiteral("META-INF"), {QStringLiteral("container.xml")});
    removeOthers(work + QStringLiteral("OEBPS"),
                 {QStringLiteral("content.opf"), QStringLiteral("toc.ncx"), QStringLiteral("Text"),
                  QStringLiteral("Images"), QStringLiteral("ImagesLesson")});
    QSet<QString> texts{QStringLiteral("styles.css")};
    for (const SpineItem& item : s.items)
        texts << itemFile(item.id);
    removeOthers(work + QStringLiteral("OEBPS/Text"), texts);
    const QStringList& images = fixedImages();
    removeOthers(work + QStringLiteral("OEBPS/Images"),
                 QSet<QString>(images.begin(), images.end()));
    const QStringList lesson = s.pictureSources.keys();
    removeOthers(work + QStringLiteral("OEBPS/ImagesLesson"),
                 QSet<QString>(lesson.begin(), lesson.end()));
}

// Copies the template's fixed files and then the lesson's pictures under the names that
// pictureName gave them.
void copyFiles(const QString& work) {
    BuildState& s = state();
    CStatusLog* log = s.log;
    const QString from = s.templateFolder;
    // Each folder that receives copies is listed once, not again after every copy into it.
    std::vector<std::unique_ptr<FileNameModule::PinnedFolder>> pinned;
    for (const char* folder : {"", "META-INF", "OEBPS/Text", "OEBPS/Images", "OEBPS/ImagesLesson"})
        pinned.push_back(
            std::make_unique<FileNameModule::PinnedFolder>(work + QLatin1String(folder)));
    const auto copy = [&](const QString& source, const QString& target) {
        QFileInfo existing(target);
        // A link in the target's place is removed first, so that the copy becomes a file in the
        // tree and is not written to wherever the link points.
        if (existing.isSymLink()) QFile::remove(target);
        // With a log, the copy goes through its FileCopy; without one, the files are compared here
        // and copied only if they differ.
        if (log) {
            log->FileCopy(source, target, true, true);
        } else if (!Strings::SameFileContents(source, target, true)) {
            AtomicFile::Copy(source, target, nullptr, true);
        }
    };
    copy(from + QStringLiteral("mimetype"), work + QStringLiteral("mimetype"));
    copy(from + QStringLiteral("META-INF/container.xml"),
         work + QStringLiteral("META-INF/container.xml"));
    copy(from + QStringLiteral("OEBPS/Text/styles.css"),
         work + QStringLiteral("OEBPS/Text/styles.css"));
    for (const QString& name : fixedImages())
        copy(from + QStringLiteral("OEBPS/Images/") + name,
             work + QStringLiteral("OEBPS/Images/") + name);
    for (auto it = s.pictureSources.cbegin(); it != s.pictureSources.cend(); ++it)
        copy(it.value(), work + QStringLiteral("OEBPS/ImagesLesson/") + it.key());
}

// The name of a picture in the e-book: its path in the book's folder with every character
// but letters, digits, ".", "-" and "_" as "_", made unique.
QString pictureName(const QString& relative, const QString& source) {
    BuildState& s = state();
    // The key ignores letter case, so "Pump.png" and "pump.png" in two references lead to one name
    // and one copy in the e-book.
    const QString key = source.toCaseFolded();
    if (s.pictureNames.contains(key)) return s.pictureNames.value(key);
    QString name = relative;
    // Folder separators are replaced as well, since ImagesLesson has no subfolders: "pics/My
    // photo.png" becomes "pics_My_photo.png".
    for (QChar& c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('.') &&
            c != QLatin1Char('-') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    const QFileInfo info(name);
    const QString stem = info.completeBaseName();
    const QString ext = info.suffix();
    QString unique = name;
    // Two different files can end up with the same name. If "a b.png" has taken "a_b.png", a real
    // "a_b.png" becomes "a_b_2.png".
    for (int i = 2; s.pictureSources.contains(unique); ++i)
        unique = stem + QStringLiteral("_%1.").arg(i) + ext;
    // Both maps are filled together: the first finds the name again for a later reference, the
    // second tells copyFiles, the manifest and removeStale what the folder holds.
    s.pictureNames.insert(key, unique);
    s.pictureSources.insert(unique, source);
    return unique;
}

// The name in ImagesLesson of the picture a reference names, remembered for copying; ""
// for a reference the e-book cannot hold: no picture, no file, or a file that is not
// inside the book's folder (its bytes never enter the e-book).
QString lessonPicture(const QString& reference) {
    using BookManager::MediaPlace;
    static const QStringList pictures = {QStringLiteral("gif"), QStringLiteral("png"),
                                         QStringLiteral("jpg"), QStringLiteral("jpeg")};
    BuildState& s = state();
    const MediaPlace place = BookManager::LocateMedia(gBook, reference);
    // The suffix decides, not the content of the file. Passing this test also means that the name
    // has a suffix, which pictureName needs for its numbered names.
    if (place.kind == MediaPlace::Inside &&
        pictures.contains(QFileInfo(place.relative).suffix().toLower()))
        return pictureName(place.relative, place.source);
    if (place.kind == MediaPlace::Outside) {
        // Nothing is logged yet; reportOutside does so once for each reference at the end of the
        // build.
        if (!s.outside.contains(reference)) s.outside << reference;
    } else if (s.log) {
        // A picture of the book in a form the e-book does not carry (SVG may hold script),
        // or one that is not there at all. The pages before it are written first, so
        // that the log keeps the order of the pages.
        writePendingPages();
        // The page that holds this picture is not among the pending ones yet, so a warning about
        // that page itself comes after this line.
        s.log->Message(QStringLiteral("Warning: picture ") + reference +
                           (place.kind == MediaPlace::Inside
                                ? QStringLiteral(" is not a GIF, PNG or JPEG picture; left out.")
                                : QStringLiteral(" is not in the book's folder; left out.")),
                       false, CStatusLog::ColorPurple);
    }
    // The empty name makes FixImages leave out the whole picture tag.
    return {};
}

// One line for each reference that leads outside the book's folder, whether the page
// normaliser or the picture step met it.
void reportOutside() {
    BuildState& s = state();
    if (!s.log) return;
    // The normaliser's references come first, and the picture step's are added if they are not
    // among them.
    QStringList outside = BookManagerExportHTML::OutsideReferences();
    for (const QString& reference : std::as_const(s.outside))
        if (!outside.contains(reference)) outside << reference;
    for (const QString& reference : std::as_const(outside))
        s.log->LogErr(Strings::PrintF(LanguageOA::Text(TextKey::ExportMediaOutside), reference));
}

} // namespace

quint32 FixedRandom::Next() {
    // xorshift32: the same sequence everywhere.
    quint32 x = m_state;
    // A state of 0 would stay 0 for good, so the generator has to start from another value. From 1
    // the three steps give 8193, 8193 and 270369.
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    m_state = x;
    return x;
}

// Gives a number from 0 to bound - 1. A bound of 1 or less gives 0 without drawing, so the
// sequence does not move on.
int FixedRandom::Below(int bound) {
    return bound <= 1 ? 0 : int(Next() % quint32(bound));
}

// Returns the numbers from 0 to count - 1 in mixed order; a count of 0 or less gives an empty
// list.
QVector<int> FixedRandom::Shuffled(int count) {
    QVector<int> order(std::max(0, count));
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    // Goes from the last place down and swaps each with a place at or before it. For three items
    // it draws Below(3) and then Below(2), so a list of n items takes n - 1 draws.
    for (int i = int(order.size()) - 1; i > 0; --i)
        std::swap(order[i], order[Below(i + 1)]);
    return order;
}

// Names an item in one of three forms: ItemID(5) is "Q005", ItemID(5, 2) is "QF005_02" and
// ItemID(5, 0, 12) is "Q012_005". The letter F keeps feedback pages apart from popup copies. The
// widths are minimums, so row 1234 gives "Q1234".
QString ItemID(int pageRow, int feedback, int popupRow) {
    // Tested first, so a popup row wins over a feedback number. The popup's row stands in front
    // and the calling page's row behind.
    if (popupRow > 0)
        return QStringLiteral("Q%1_%2")
            .arg(popupRow, 3, 10, QLatin1Char('0'))
            .arg(pageRow, 3, 10, QLatin1Char('0'));
    if (feedback > 0)
        return QStringLiteral("QF%1_%2")
            .arg(pageRow, 3, 10, QLatin1Char('0'))
            .arg(feedback, 2, 10, QLatin1Char('0'));
    return QStringLiteral("Q%1").arg(pageRow, 3, 10, QLatin1Char('0'));
}

// Joins the page's text, picture, descriptions and hot spots as HTML. The result is not normalised
// yet; WriteXHTMLPage does that and also resolves the links in the text.
QString PageBody(const QString& workFolder, int pageRow, const PageRecord& page) {
    QString body = page.Text;
    const int spots = upTo(page.ImageMap.AreaCount, ImageMapRecord::MaxAreas);
    if (!page.PictureFile.isEmpty()) {
        // The picture is written with the name the book uses. FixImages later decodes it, finds
        // the file and puts the e-book's path in its place, or drops the tag.
        body += QStringLiteral("<img") +
                (spots > 0 ? QStringLiteral(" usemap=\"#hotmap\"") : QString()) +
                QStringLiteral(" src=\"") + enc(page.PictureFile) + QStringLiteral("\" alt=\"") +
                enc(page.PictureDescription) + QStringLiteral("\" />");
    }
    if (!page.PictureDescription.isEmpty())
        body += QStringLiteral("<div class=\"ADAVisualDescription\">") +
                enc(page.PictureDescription) + QStringLiteral("</div>");
    if (!page.SoundTranscript.isEmpty())
        body += QStringLiteral("<div class=\"ADAAudioDescription\">") + enc(page.SoundTranscript) +
                QStringLiteral("</div>");
    if (spots > 0 && !page.PictureFile.isEmpty()) {
        // The fixed id is enough because a page has at most one map, and it must match the usemap
        // value above.
        QString map = QStringLiteral("<map id=\"hotmap\">");
        QString list = QStringLiteral("<ol>") + enc(LanguageOA::Text(TextKey::HotSpots));
        for (int i = 1; i <= spots; ++i) {
            const HotSpotRecord& spot = page.ImageMap.Areas[i];
            // Resolved here because RewriteLinks passes over <area> tags. The same href serves the
            // list, where RewriteLinks meets it again and leaves it as it is.
            const QString href = LinkTarget(workFolder, pageRow, spot.Link);
            const QString alt = enc(TypeDefsModule::HotSpotDescription(spot));
            // coords takes left, top, right and bottom in that order. A spot whose link leads
            // nowhere keeps its area and description but gets no href.
            map +=
                QStringLiteral("<area alt=\"") + alt +
                QStringLiteral("\" shape=\"rect\" coords=\"") +
                QStringLiteral("%1,%2,%3,%4")
                    .arg(spot.Left)
                    .arg(spot.Top)
                    .arg(spot.Right)
                    .arg(spot.Bottom) +
                QLatin1Char('"') +
                (href.isEmpty() ? QString()
                                : QStringLiteral(" href=\"") + hrefValue(href) + QLatin1Char('"')) +
                QStringLiteral("></area>");
            // The same spots as a numbered list, so that they can be reached without tapping on
            // the picture.
            list += QStringLiteral("<li>") + link(href, alt) + QStringLiteral(" (") +
                    enc(spot.Link) + QStringLiteral(")</li>");
        }
        body += map + QStringLiteral("</map>") + list + QStringLiteral("</ol>");
    }
    return body;
}

// Writes the right page, the wrong page and the answer page, and returns the question with its
// Answer link. The reader compares the answer and picks Yes or No, which stands in for the
// scoring.
QString QuestionPages(const QString& workFolder, const QString& question,
                      const QString& answerIntro, const QString& answer,
                      const QString& extraFeedback, int pageRow, const PageRecord& page) {
    const QString right =
        extraPage(workFolder, pageRow, 1, page.Name + QStringLiteral("-Right"),
                  gradeMark(Grades::Right, withGeneral(page.Right.Text, page) + extraFeedback) +
                      continueLink(workFolder, pageRow, page.Right.NextPage));
    const QString wrong =
        extraPage(workFolder, pageRow, 2, page.Name + QStringLiteral("-Wrong"),
                  gradeMark(Grades::Wrong, withGeneral(page.Wrong.Text, page) + extraFeedback) +
                      continueLink(workFolder, pageRow, page.Wrong.NextPage));
    // Made last, since its Yes and No buttons need the hrefs of the other two pages.
    const QString answerHref =
        extraPage(workFolder, pageRow, 99, page.Name + QStringLiteral("-Answer"),
                  note(answerIntro) + answer + note(QStringLiteral("Did you answer correctly?")) +
                      table(QStringLiteral("buttonrow"),
                            row({link(right, enc(LanguageOA::Text(TextKey::DefaultYes))),
                                 link(wrong, enc(LanguageOA::Text(TextKey::DefaultNo)))})));
    // Only this part belongs on the page itself; the answer is one link away.
    return consider() + question + navLink(QStringLiteral("Answer"), answerHref);
}

// Turns a link of the book into an href of the e-book. An empty result means that there is no
// target, and callers then show the text without a link. A link to a popup may write a page on the
// way.
QString LinkTarget(const QString& workFolder, int pageRow, const QString& link) {
    const QString address = link.trimmed();
    // An item of this e-book, made by the exporter itself, or a place on the same page.
    if (isItemFile(address) || address.startsWith(QLatin1Char('#'))) return address;
    // With "://" at the very start sep is 0 and the link has no kind, so it ends in the empty
    // result below.
    const int sep = address.indexOf(QStringLiteral("://"));
    const QString kind = sep > 0 ? address.left(sep).toLower() : QString();
    if (kind == QLatin1String("http") || kind == QLatin1String("https") ||
        kind == QLatin1String("ftp"))
        return address;
    // Mail addresses have no "://", so the kind above is empty for them and they need a test of
    // their own.
    if (address.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive)) return address;
    // Other schemes and bare file names have no place in the e-book and lose their link.
    if (kind != QLatin1String("jump") && kind != QLatin1String("popup")) return {};
    const int target = rowOfName(address.mid(sep + 3));
    if (target <= 0) return {};
    // A popup called from an ordinary page gets a copy for that page, whose Return link leads back
    // there. From another popup, or from the about page with its row 0, the link goes to the
    // popup's own page.
    if (isPopup(target) && !isPopup(pageRow) && pageRow > 0) {
        WritePopupCopy(workFolder, pageRow, target);
        return itemFile(ItemID(pageRow, 0, target));
    }
    return itemFile(ItemID(target));
}

QString RewriteLinks(const QString& workFolder, int pageRow, const QString& html) {
    QString out;
    qsizetype last = 0;
    for (qsizetype at = html.indexOf(QLatin1Char('<')); at >= 0;
         at = html.indexOf(QLatin1Char('<'), at + 1)) {
        const LinkStart link = linkStartAt(html, at);
        if (link.valueEnd < 0) continue;
        out += QStringView(html).sliced(last, at - last);
        const QString target = LinkTarget(
            workFolder, pageRow, html.sliced(link.valueStart, link.valueEnd - link.valueStart));
        // Without a target the tag stays, with no HREF, so that its closing tag still has a
        // partner. The target is not escaped again, because the value was read from an attribute
        // and is already in that form.
        out += target.isEmpty() ? QStringLiteral("<A")
                                : QStringLiteral("<A HREF=\"") + target + QLatin1Char('"');
        last = link.valueEnd + 1;
        // Continues behind the value, so a "<" inside an address is not taken for a tag.
        at = link.valueEnd;
    }
    // Each rewritten link moves last past 0, so 0 means that there was none and the text can go
    // back unchanged.
    if (last == 0) return html;
    out += QStringView(html).sliced(last);
    return out;
}

void WritePopupCopy(const QString& workFolder, int callingRow, int popupRow) {
    const QString id = ItemID(callingRow, 0, popupRow);
    // Saves parsing the popup and building its body when several links on a page lead to the same
    // popup.
    if (state().ids.contains(id)) return;
    const PageRecord popup = pageAt(popupRow);
    // The body is built with the popup's own row, so its hot spots link straight to other popups'
    // pages. Links in its text are resolved with the calling row and can make further copies; the
    // id that WriteXHTMLPage claims beforehand ends a circle of them.
    WriteXHTMLPage(callingRow, workFolder, id, popup.Name + QStringLiteral(" (popup)"),
                   gradeMark(popup.Style, PageBody(workFolder, popupRow, popup)) +
                       navLink(QStringLiteral("Return"), itemFile(ItemID(callingRow))));
}

// Points each picture at its copy in ImagesLesson and removes tags whose picture the e-book does
// not take. For a picture that is found, <img alt="x" src="a b.png" /> becomes <img
// src="../ImagesLesson/a_b.png" alt="x" />.
QString FixImages(const QString& xhtml) {
    if (!xhtml.contains(QLatin1String("<img"), Qt::CaseInsensitive)) return xhtml;
    // The attributes are matched as briefly as possible, which leaves a closing "/" out of the
    // captured part.
    static const QRegularExpression img(QStringLiteral("<img\\b([^>]*?)/?>"),
                                        QRegularExpression::CaseInsensitiveOption);
    // The value lands in group 3 when in double quotes, in group 4 when in single quotes and in
    // group 5 when it has none.
    static const QRegularExpression attr(QStringLiteral(
        "([A-Za-z_:][-A-Za-z0-9_:.]*)\\s*=\\s*(\"([^\"]*)\"|'([^']*)'|([^\\s\"'>/]+))"));
    QString out;
    int last = 0;
    auto it = img.globalMatch(xhtml);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += xhtml.mid(last, m.capturedStart() - last);
        last = m.capturedEnd();
        QStringList parts;
        QString src;
        auto attrs = attr.globalMatch(m.captured(1));
        while (attrs.hasNext()) {
            const QRegularExpressionMatch a = attrs.next();
            const QString name = a.captured(1).toLower();
            // The groups that took no part are empty, so the first one with text is the value. An
            // attribute that really is empty stays empty after all three.
            QString value = a.captured(3);
            if (value.isEmpty()) value = a.captured(4);
            if (value.isEmpty()) value = a.captured(5);
            if (name == QLatin1String("src")) {
                src = value;
                continue;
            }
            parts << name + QStringLiteral("=\"") + value + QLatin1Char('"');
        }
        // The attribute is in escaped form, while the file is looked up by its real name, so
        // "&amp;" has to become "&" first.
        const QString name = lessonPicture(XMLModule::XMLDecode(src));
        // last already stands behind the tag, so moving on here leaves the tag out of the result.
        if (name.isEmpty()) continue;
        // The pages lie in OEBPS/Text, so the path goes up one level first.
        parts.prepend(QStringLiteral("src=\"../ImagesLesson/") + XMLModule::XMLEncode(name) +
                      QLatin1Char('"'));
        out += QStringLiteral("<img ") + parts.join(QLatin1Char(' ')) + QStringLiteral(" />");
    }
    return out + xhtml.mid(last);
}

// Every page of the e-book passes through here. On the building thread its id is claimed, its
// links resolved, its markup normalised and its pictures named, all of which touch shared state or
// the log. What remains needs only the page and waits in pending.
void WriteXHTMLPage(int pageRow, const QString& workFolder, const QString& itemID,
                    const QString& title, const QString& content) {
    BuildState& s = state();
    // The first page with an id stays; a later call with the same id does nothing, whatever its
    // content.
    if (s.ids.contains(itemID)) return;
    // Must come before RewriteLinks, which can call back into this function for popup copies. Two
    // popups that link to each other would otherwise call each other without end.
    s.ids.insert(itemID);
    SpineItem item;
    item.id = itemID;
    item.order = int(s.items.size());
    if (itemID == QLatin1String("about")) {
        item.rank = 0;
    } else if (pageRow > 0 && pageRow == contentsRow() && itemID == ItemID(pageRow)) {
        // Comparing the id keeps the Contents page's own extra pages and popup copies out of this
        // rank, though they come with the same row.
        item.rank = 1;
    } else {
        item.key = BookManager::SortName(title);
    }
    // Added before the links are rewritten, so a page stands ahead of the popup copies made for
    // the links in its content.
    s.items.append(item);

    QString body =
        QStringLiteral("<div class=\"flow\"><h1>") + titleText(title) + QStringLiteral("</h1>") +
        RewriteLinks(workFolder, pageRow, content) +
        QStringLiteral(
            "<p class=\"gtxt_break\">&nbsp;</p><p class=\"gtxt_break\">&nbsp;</p></div>");
    PendingPage page;
    page.path = textFolder(workFolder) + itemFile(itemID);
    page.title = title;
    // No log is passed. A failure shows as an empty result, which collectRoundOfPages reports in
    // the order of the pages.
    page.xhtml = XMLModule::HTMLToXHTML(nullptr, title, withLineBreaks(body), false, false);
    // Done here and not in the last passes, because naming pictures changes the shared maps and
    // may write to the log.
    if (!page.xhtml.isEmpty()) page.xhtml = FixImages(page.xhtml);
    // From here on the page can be flushed by any call to writePendingPages.
    s.pending.push_back(std::move(page));
    // Outside the page loop, as for the about page, the page is written at once. Inside it, a full
    // round is handed to the other cores.
    if (!s.roundsOfPages)
        writePendingPages();
    else if (s.pending.size() >= kPagesPerRound)
        startRoundOfPages();
}

namespace {

// The passes of a page that touch nothing but the page: valid XHTML 1.1, and its file made
// and written.
void finishPage(PendingPage& page) {
    // Runs on a worker thread, so the outcome is kept in the page's own fields for the building
    // thread to log.
    QString xhtml = page.xhtml.isEmpty() ? QString() : MapToXHTML11(page.xhtml);
    page.empty = xhtml.isEmpty();
    // A page that cannot be made valid keeps its heading, so that the reader sees which
    // page it is.
    if (page.empty)
        xhtml = QStringLiteral("<div class=\"flow\"><h1>") + titleText(page.title) +
                QStringLiteral("</h1></div>");
    const QString file =
        QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" "
                       "\"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">"
                       "<!-- ORVA Author (") +
        QString(kMakerWeb) +
        QStringLiteral(
            ") ePub Export --><html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>") +
        titleText(page.title) +
        QStringLiteral("</title><link href=\"styles.css\" rel=\"stylesheet\" type=\"text/css\" />"
                       "</head><body>") +
        xhtml + QStringLiteral("</body></html>");
    // The final line end is part of the bytes, so that the comparison with the old file covers it.
    const QByteArray bytes = Strings::EncodeAnsi(file) + "\r\n";
    // One look tells whether there is a file of the same size to compare with (none in a new
    // tree). A link in the tree's place is replaced, never written through.
    const QByteArray native = QFile::encodeName(page.path);
    struct stat there {};
    // lstat looks at the entry itself; stat would follow a link and hide that it is one.
    const bool found = ::lstat(native.constData(), &there) == 0;
    if (found && S_ISLNK(there.st_mode)) ::unlink(native.constData());
    // The size from lstat is compared first, so the old file is opened only when it could be
    // equal. After a link was removed this is false and the page is written.
    const bool same = found && S_ISREG(there.st_mode) && there.st_size == bytes.size() &&
                      holdsBytes(page.path, bytes);
    // Once the disk has refused a file of the build, no more are written: the build is
    // dropped whole.
    if (!same && !AtomicFile::Batch::OpenFailed())
        AtomicFile::Write(page.path, bytes, &page.writeError);
}

// Finishes and writes pages on every core. Each file takes its page's place in the open
// batch's order, so that the batch renames them in the order the pages were made.
std::function<void()> finishingOf(std::vector<PendingPage>& pages) {
    // Fetched on the thread that calls this and carried into the task. It is null when no batch is
    // open.
    AtomicFile::Batch* batch = AtomicFile::Batch::Open();
    // Places are reserved before any work starts, so files written later by the building thread
    // come after the whole round. If the first place is 40, the page with index 3 takes place 43,
    // whenever its worker gets to it.
    const qint64 firstPlace = batch ? batch->reservePlaces(qint64(pages.size())) : 0;
    // The task holds a reference to the vector and a plain pointer to the batch. Both must stay
    // where they are until it has ended.
    return [&pages, batch, firstPlace] {
        ParallelWork::ForEachIndex(pages.size(), [&](size_t i) {
            const AtomicFile::Batch::Place joined(batch, firstPlace + qint64(i));
            finishPage(pages[i]);
        });
    };
}

// Waits for the round finishing on the other cores and logs what its pages tell, in the order
// they were made.
void collectRoundOfPages() {
    BuildState& s = state();
    // There is nothing to collect before the first round or after one was already collected.
    if (!s.finished.valid()) return;
    // Waits, passes on an exception thrown in the round and leaves the future invalid, so a round
    // is collected once.
    s.finished.get();
    for (const PendingPage& page : s.finishing) {
        if (page.empty && s.log)
            s.log->Message(Strings::PrintF(QStringLiteral("Warning: page {1} could not be made "
                                                          "well-formed; its e-book page is empty."),
                                           page.title),
                           false, CStatusLog::ColorPurple);
        if (!page.writeError.isEmpty()) logWriteFailure(page.path, page.writeError);
    }
    // The workers are done with the vector at this point, so it may be emptied for the next round.
    s.finishing.clear();
}

// The pages waiting become the round that finishes on the other cores while the next round
// is made.
void startRoundOfPages() {
    BuildState& s = state();
    // The round before must end first, since its workers still use finishing. So one round at most
    // runs in the background, while pages of one more gather in memory.
    collectRoundOfPages();
    s.finishing = std::move(s.pending);
    // A vector that was moved from is in no particular state; clearing makes it surely empty for
    // the next pages.
    s.pending.clear();
    // finishingOf runs here, before the new thread starts, so the places in the batch are reserved
    // in the order of the rounds.
    s.finished = std::async(std::launch::async, finishingOf(s.finishing));
}

// Finishes and writes every page made so far, and logs what they tell: before the build logs
// anything itself, so that the log keeps the order of the pages.
void writePendingPages() {
    BuildState& s = state();
    // The round in the background holds earlier pages, so its messages must be logged before those
    // of the pages still waiting.
    collectRoundOfPages();
    if (s.pending.empty()) return;
    s.finishing = std::move(s.pending);
    s.pending.clear();
    // The task runs on the calling thread, which shares the pages out itself. Wrapping it gives a
    // future like that of a background round, so collectRoundOfPages handles results and
    // exceptions of both alike.
    std::packaged_task<void()> finishing(finishingOf(s.finishing));
    s.finished = finishing.get_future();
    finishing();
    collectRoundOfPages();
}

} // namespace

// Builds the unpacked e-book of the open book in workFolder. True means that every step ran, the
// files were committed and old ones removed. It returns false when the user aborts or the disk
// refuses a file; the work folder then should not be packed.
bool BuildEPubFolder(CStatusLog* log, const QString& templateFolder, const QString& workFolder,
                     const QString& contactAddress) {
    Q_UNUSED(contactAddress);
    BuildState& s = state();
    // Clears what an earlier build may have left and starts the random sequence anew, so that the
    // same book is shuffled the same way.
    s = BuildState();
    s.log = log;
    s.templateFolder = templateFolder.endsWith(QLatin1Char('/'))
                           ? templateFolder
                           : templateFolder + QLatin1Char('/');
    const QString work =
        workFolder.endsWith(QLatin1Char('/')) ? workFolder : workFolder + QLatin1Char('/');
    // Declared ahead of the scopes, the batch and waitForRound, and so destroyed after them: the
    // state is cleared once no worker uses its pages any more. This holds for each way out of the
    // function.
    struct Reset {
        ~Reset() { state() = BuildState(); }
    } reset;
    // Every medium is looked up once, and the references that lead outside the book's
    // folder are kept to be reported.
    const BookManagerExportHTML::MediaLookupScope media;
    const BookManagerExportHTML::PageIndexScope pageIndex;
    if (log)
        log->PushTopic(Strings::PrintF(QStringLiteral("Exporting {1} to {2} as ePub."),
                                       QFileInfo(gBook.Path).fileName(), work),
                       true);
    // The folders must exist before the listing of OEBPS/Text is taken below.
    for (const char* sub : {"META-INF", "OEBPS/Text", "OEBPS/Images", "OEBPS/ImagesLesson"})
        QDir().mkpath(work + QLatin1String(sub));
    // The pages' folder and the book's are listed once for the build: a page is not looked for
    // where the listing says there is none, and a picture named in another letter case does
    // not list the book's folder again (which a save of the book has just changed).
    const FileNameModule::PinnedFolder textFolder(work + QStringLiteral("OEBPS/Text"));
    std::optional<FileNameModule::PinnedFolder> bookFolder;
    if (!gBook.Path.isEmpty()) bookFolder.emplace(QFileInfo(gBook.Path).absolutePath());
    // The pages and copies are synced to disk together, once, rather than once a file.
    AtomicFile::Batch batch;
    // A round of pages still finishing when the build ends early writes for this batch.
    struct WaitForRound {
        // Declared after the batch, this runs before the batch is destroyed. It calls wait and not
        // get, as get could throw out of a destructor.
        ~WaitForRound() {
            if (state().finished.valid()) state().finished.wait();
        }
    } waitForRound;
    const int pages = gBook.PageCount();
    bool stopped = false;
    // From here to the end of the page loop, pages are gathered into rounds.
    s.roundsOfPages = true;
    for (int n = 1; n <= pages; ++n) {
        if (log) log->Update(n, pages);
        // Lets the user interface react, which is how an abort can arrive during the loop.
        QCoreApplication::processEvents();
        writeBookPage(work, n);
        // Tested after the page is made, so an abort takes effect between pages and leaves none
        // half built.
        if (log && log->Abort) {
            stopped = true;
            break;
        }
        // A page the disk refused ends the build: nothing after it could be kept.
        if (batch.writeFailed()) break;
    }
    // Needed on each way out of the loop: it ends the background round, writes the pages still
    // waiting and logs their messages. A write refused in this call shows up in the tests below.
    writePendingPages();
    s.roundsOfPages = false;
    if (!stopped) {
        // A file the disk refuses ends the build there: nothing after it could be kept.
        const std::initializer_list<std::function<void()>> steps = {
            [&] { writeAbout(work); }, [&] { writeNCX(work); }, [&] { writeOPF(work); },
            [&] {
                if (log) log->Message(LanguageOA::Text(TextKey::CopyMediaFiles));
                copyFiles(work);
            },
            [&] { reportOutside(); }};
        // The order matters. The about page adds itself to the items and perhaps to the pictures,
        // the package file then lists both, and the copying uses the same list of pictures. The
        // report on outside references comes last, when every page has been through the picture
        // step.
        for (const std::function<void()>& step : steps) {
            if (batch.writeFailed()) break;
            step();
        }
    }
    QStringList failed;
    QString why;
    // After a write the disk refused (each logged where it failed) the tree is not whole:
    // nothing of this run takes an old file's place, and no e-book is made of it.
    if (batch.writeFailed()) {
        // This also covers the page loop's own exit after a refused write, which does not set
        // stopped itself.
        stopped = true;
    } else if (!batch.commit(&failed, &why)) {
        if (log) log->LogErr(failed.join(QStringLiteral(", ")) + QStringLiteral(": ") + why);
        stopped = true;
    }
    // Deleting cannot be undone, so it waits until the new files are in place. After an abort or a
    // failure the lists would be incomplete, and good files of an earlier build would go.
    if (!stopped) removeStale(work);
    // Closes the topic opened at the start, after a failed build as well.
    if (log) log->PopTopic();
    return !stopped;
}

} // namespace OVX2ePubModule
