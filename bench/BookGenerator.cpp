// Makes large books for the book-file benchmark (included as source by the programs that
// use it, as bench/ builds one program per bench_*.cpp).
#include "bench/BookGenerator.h"

#include "book/BookManager.h"
#include "foundation/FileNameModule.h"
#include "foundation/Strings.h"

#include <QImage>
#include <QSet>
#include <QStringList>

#include <random>

namespace BookGenerator {
namespace {

// One page type with one of its styles, spelled as makePage and the fill functions compare them.
// The style is empty where a type has none.
struct Kind {
    const char* type;
    const char* style;
};

// Every page type and style a book can hold.
const Kind kKinds[] = {
    {"Book Page", ""},
    {"Multiple Choice", "Choose List"},
    {"Multiple Choice", "Choose Buttons"},
    {"Multiple Choice", "Choose MultiButtons"},
    {"Multiple Choice", "Radio Buttons"},
    {"Multiple Choice", "Check Boxes"},
    {"Multiple Choice", "Check Boxes Set"},
    {"Prioritize", "PMatch"},
    {"Prioritize", "PDrag"},
    {"Prioritize", "POrder"},
    {"Slider", "Dollar"},
    {"Slider", "Percent"},
    {"Slider", "Number"},
    {"Slider", "Text"},
    {"Text Entry", "Text Short Answer"},
    {"Text Entry", "Text Select"},
    {"Text Entry", "Text Essay"},
    {"Pop-up page", "INFO"},
    {"GAME", "HANGMAN"},
    {"GAME", "FLASHCARD"},
    {"RealPlayer", ""},
    {"Topics", "0"},
};

// Accented letters, typographic quotes, the euro sign and markup characters are mixed in so that
// encoding and escaping have work to do. The strings are UTF-8 and go through fromUtf8 in words().
const char* const kWords[] = {
    "lesson", "river",   "delta",    "cell",     "membrane",     "energy",  "photosynthesis",
    "the",    "a",       "of",       "and",      "to",           "in",      "is",
    "that",   "with",    "for",      "as",       "on",           "by",      "water",
    "light",  "student", "question", "answer",   "example",      "chapter", "café",
    "naïve",  "résumé",  "€5",       "“quoted”", "fish & chips", "x < y",   "rôle",
    "Ærø",    "über",    "señor",    "100%",     "½ cup",
};

// grade() picks with an index from 0 to 3, so its range must change along with this list.
const char* const kGrades[] = {"RIGHT", "WRONG", "MAYBE", "INFO"};

// The source of all random choices in a book. Each draw advances the one engine, so adding,
// removing or reordering a draw changes everything generated after it, even for the same seed.
class Writer {
public:
    explicit Writer(quint32 seed) : m_random(seed) {}

    // Both ends are included, and low must not be above high.
    int number(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(m_random);
    }
    // chance(30) is true for the draws 1 to 30 out of 1 to 100, so 0 never succeeds and 100 always
    // does.
    bool chance(int percent) { return number(1, 100) <= percent; }

    // low and high count entries of kWords, not single words: "fish & chips" is one entry. The
    // result is plain text that callers must escape before putting it into markup.
    QString words(int low, int high) {
        QStringList out;
        const int n = number(low, high);
        for (int i = 0; i < n; ++i)
            out << QString::fromUtf8(kWords[number(0, int(std::size(kWords)) - 1)]);
        QString text = out.join(QLatin1Char(' '));
        // The first character can only be touched when there is one, as a low of 0 allows an empty
        // text.
        if (!text.isEmpty()) text[0] = text[0].toUpper();
        return text;
    }

    // Text as the rich text control writes it: paragraphs with emphasis, links, lists and
    // now and then a table, markup characters escaped.
    QString richText(int paragraphs, const QString& linkTarget) {
        QString html;
        for (int p = 0; p < paragraphs; ++p) {
            // Of the ten values, 0 makes a list, 1 a table and the other eight a paragraph, so
            // about 80 percent are paragraphs.
            const int form = number(0, 9);
            if (form == 0) {
                html += QStringLiteral("<UL>");
                // The number of list items is drawn once, when the loop starts, and counted down.
                for (int i = number(2, 4); i > 0; --i)
                    html += QStringLiteral("<LI>") + escaped(words(3, 8)) + QStringLiteral("</LI>");
                html += QStringLiteral("</UL>");
            } else if (form == 1) {
                html += QStringLiteral("<TABLE BORDER=\"1\"><TR><TD>") + escaped(words(1, 3)) +
                        QStringLiteral("</TD><TD>") + escaped(words(1, 3)) +
                        QStringLiteral("</TD></TR></TABLE>");
            } else {
                html += QStringLiteral("<P>") + escaped(words(8, 30)) + QStringLiteral(" <B>") +
                        escaped(words(1, 3)) + QStringLiteral("</B> ") + escaped(words(5, 20));
                // Without a link target the chance is not drawn at all, so an empty target also
                // shifts the draws that follow. Links occur in paragraphs only, never in lists or
                // tables.
                if (!linkTarget.isEmpty() && chance(40))
                    html += QStringLiteral(" <A HREF=\"jump://") + linkTarget +
                            QStringLiteral("\">") + escaped(words(1, 3)) + QStringLiteral("</A>");
                html += QStringLiteral(" <I>") + escaped(words(1, 4)) + QStringLiteral("</I>.</P>");
            }
        }
        return html;
    }

    QString grade() { return QLatin1String(kGrades[number(0, 3)]); }

private:
    // Needed for entries such as "x < y", whose sign would otherwise be read as the start of a
    // tag.
    static QString escaped(const QString& text) { return text.toHtmlEscaped(); }
    std::mt19937 m_random;
};

// Page names follow from the row alone, so a page can link to rows that have not been made yet.
// Every link must be built here to match the name its page gets.
QString pageName(int row) {
    return row == 1 ? QStringLiteral("Contents") : QStringLiteral("Page %1").arg(row);
}

// Runs for every page type, after the fields of the type itself are filled. Each extra is drawn on
// its own, so a page may have several of them or none.
void fillMedia(PageRecord& page, Writer& w, const QString& link) {
    if (w.chance(30)) {
        // With only 500 numbers to draw from, pages of a large book share pictures, and
        // WritePictures makes each one once.
        page.PictureFile = QStringLiteral("media/picture %1.jpg").arg(w.number(1, 500));
        page.PictureDescription = w.words(4, 12);
        page.ImageMap.AreaCount = w.number(0, 4);
        // Areas are numbered from 1, like the other counted slots of a page record.
        for (int i = 1; i <= page.ImageMap.AreaCount; ++i) {
            HotSpotRecord& spot = page.ImageMap.Areas[i];
            spot.Left = w.number(0, 300);
            spot.Top = w.number(0, 200);
            // Right and bottom are built from left and top, so an area is at least 10 wide and 10
            // high and never turned inside out.
            spot.Right = spot.Left + w.number(10, 100);
            spot.Bottom = spot.Top + w.number(10, 100);
            spot.Grade = w.grade();
            spot.Link = QStringLiteral("popup://") + link;
            spot.AdaText = w.words(2, 6);
        }
    }
    if (w.chance(15)) page.Notes = w.richText(1, QString());
    if (w.chance(10)) page.ReviewerNotes = w.richText(1, QString());
    // The script is stored as markup, so its line break and quotes are written in escaped form
    // here rather than passed through escaped().
    if (w.chance(3)) page.Script = QStringLiteral("score = score + 1<BR />show &quot;done&quot;");
    if (w.chance(5)) {
        page.Toolbar.Mode = w.chance(50) ? QStringLiteral("CLEAR") : QString();
        page.Toolbar.Buttons.append({w.words(1, 2), QStringLiteral("jump://") + link, QString()});
    }
}

void fillHints(PageRecord& page, Writer& w) {
    // The count can be 0, which leaves the page without hints; otherwise the slots from 1 to the
    // count are filled.
    page.HintCount = w.number(0, PageRecord::MaxHints);
    for (int i = 1; i <= page.HintCount; ++i)
        page.Hints[i] = w.richText(1, QString());
}

// The counts of buttons and details are settled first because they set the size of the response
// grid. The grid comes next, and the check marks last, since one style derives them from the
// grades in the grid.
void fillMultipleChoice(PageRecord& page, Writer& w, const QString& link) {
    const QString style = page.Style;
    const bool buttonsOnly = style == QLatin1String("Choose Buttons");
    // Only "Choose List" falls through to a single button; the other five styles get 2 or 3.
    page.ButtonCount = buttonsOnly || style == QLatin1String("Choose MultiButtons") ||
                               style.startsWith(QLatin1String("Check Boxes")) ||
                               style == QLatin1String("Radio Buttons")
                           ? w.number(2, 3)
                           : 1;
    for (int b = 1; b <= page.ButtonCount; ++b)
        page.Buttons[b] = w.words(1, 2);
    page.DetailCount = buttonsOnly ? 0 : w.number(2, 6);
    for (int d = 1; d <= page.DetailCount; ++d)
        page.Details[d] = w.richText(1, QString());
    // "Choose Buttons" has no details but still needs one response for each button, so its grid
    // keeps row 1.
    const int details = std::max(1, page.DetailCount);
    for (int d = 1; d <= details; ++d)
        for (int b = 1; b <= page.FeedbackButtonCount(); ++b) {
            // The button comes first and the detail second, the same order SetCheck takes. The
            // reference writes straight into the page.
            FeedbackRecord& cell = page.Cell(b, d);
            cell.Text = w.richText(1, link);
            cell.Grade = w.grade();
            // Responses in these two styles carry no next page. The chance stands last in the
            // test, so no number is drawn for them.
            if (style != QLatin1String("Choose MultiButtons") &&
                style != QLatin1String("Check Boxes Set") && w.chance(20))
                cell.NextPage = link;
            // An item's response to checking it and to leaving it unchecked: one right, the
            // other wrong, as the editor stores them.
            if (style == QLatin1String("Check Boxes Set") && b == 1)
                cell.Grade = w.chance(50) ? QStringLiteral("RIGHT") : QStringLiteral("WRONG");
            else if (style == QLatin1String("Check Boxes Set") && b == 2)
                cell.Grade = page.Cell(1, d).Grade == QLatin1String("RIGHT")
                                 ? QStringLiteral("WRONG")
                                 : QStringLiteral("RIGHT");
        }
    // The marks follow the grades: an item is to be checked when checking it is graded RIGHT. If
    // item 2 has RIGHT in its first cell, its second cell says WRONG and its mark is set. This has
    // to run after the grid is filled.
    if (style == QLatin1String("Check Boxes Set"))
        for (int d = 1; d <= page.DetailCount; ++d)
            page.SetCheck(1, d, page.Cell(1, d).Grade == QLatin1String("RIGHT"));
    // In these styles a mark is independent of the grades: each pairing of button and detail is
    // set with a chance of 40 percent.
    if (style == QLatin1String("Radio Buttons") || style == QLatin1String("Check Boxes"))
        for (int d = 1; d <= page.DetailCount; ++d)
            for (int b = 1; b <= page.ButtonCount; ++b)
                page.SetCheck(b, d, w.chance(40));
    page.Feedback = w.chance(50) ? w.richText(1, QString()) : QString();
    // A set of check boxes is right or wrong item by item: its right response has no
    // next page of its own.
    const bool rightBranches = style != QLatin1String("Check Boxes Set") && w.chance(30);
    // The values inside braces are evaluated from left to right, which keeps the order of the
    // draws fixed.
    page.Right = {w.richText(1, QString()), rightBranches ? link : QString(), QString()};
    page.Wrong = {w.richText(1, QString()), QString(), QString()};
    fillHints(page, w);
}

void fillPrioritize(PageRecord& page, Writer& w) {
    // Matching pairs two columns of 2 to 6 rows; the drag boards store their items grouped
    // by category, in category order, keeping the order within each category.
    const bool match = page.Style == QLatin1String("PMatch");
    page.CategoryCount = match ? w.number(2, 6) : w.number(2, 4);
    // Category 0 is the heading "Items", and the named categories start at 1. An item may be drawn
    // into category 0 as well.
    page.Categories[0] = QStringLiteral("Items");
    for (int c = 1; c <= page.CategoryCount; ++c)
        page.Categories[c] = w.words(1, 3);
    page.ItemCount = match ? w.number(2, 6) : w.number(3, 10);
    QVector<ItemRecord> items;
    // The items are gathered in a list counted from 0 so that they can be sorted before they go
    // into the page's slots.
    for (int i = 1; i <= page.ItemCount; ++i)
        items.append({w.words(1, 5), w.number(0, page.CategoryCount)});
    // Items drawn with categories 2, 0, 2, 1 end up as 0, 1, 2, 2, the two of category 2 still in
    // the order they were drawn. A plain sort could swap those two. "PMatch" keeps its items as
    // drawn.
    if (!match)
        std::stable_sort(items.begin(), items.end(), [](const ItemRecord& a, const ItemRecord& b) {
            return a.Category < b.Category;
        });
    // Slot i takes list entry i - 1, since the slots count from 1.
    for (int i = 1; i <= page.ItemCount; ++i)
        page.Items[i] = items[i - 1];
    page.Ordered = w.chance(50);
    page.Shuffle = w.chance(70);
    page.Right = {w.richText(1, QString()), QString(), QString()};
    page.Wrong = {w.richText(1, QString()), QString(), QString()};
    fillHints(page, w);
}

void fillSlider(PageRecord& page, Writer& w, const QString& link) {
    page.Min = w.number(0, 10);
    // Max is built on Min, so the range is never empty: a Min of 10 gives a Max from 20 to 1010.
    page.Max = page.Min + w.number(10, 1000);
    // The phrases must be counted before the divisions, which take over their number for this
    // style.
    if (page.Style == QLatin1String("Text")) {
        page.PhraseCount = w.number(2, PageRecord::MaxPhrases);
        for (int i = 1; i <= page.PhraseCount; ++i)
            page.Phrases[i] = w.words(1, 3);
    }
    page.SliderCount = w.number(1, PageRecord::MaxSliders);
    for (int i = 1; i <= page.SliderCount; ++i)
        page.Sliders[i] = w.words(1, 4);
    // Ranges of responses belong to one slider; a "Text" slider has one range per phrase.
    page.DivisionCount = w.chance(30) ? 0 : w.number(2, PageRecord::MaxDivisions);
    // The number just drawn is overruled here. With two sliders it becomes 0; with one "Text"
    // slider of 4 phrases, any number above 0 becomes 4, while 0 stays 0.
    if (page.SliderCount != 1)
        page.DivisionCount = 0;
    else if (page.Style == QLatin1String("Text") && page.DivisionCount > 0)
        page.DivisionCount = page.PhraseCount;
    // Without ranges there is nowhere else for a response, so the page gets one general feedback.
    if (page.DivisionCount == 0) page.Feedback = w.richText(1, QString());
    for (int i = 1; i <= page.DivisionCount; ++i)
        page.Divisions[i] = {w.richText(1, QString()), w.grade(), w.chance(20) ? link : QString(),
                             QString()};
}

void fillTextEntry(PageRecord& page, Writer& w, const QString& link) {
    if (page.Style == QLatin1String("Text Short Answer")) {
        page.AnswerCount = w.number(1, 5);
        for (int i = 1; i <= page.AnswerCount; ++i) {
            AnswerRecord& a = page.Answers[i];
            a.Feedback = {w.richText(1, QString()), w.grade(), w.chance(20) ? link : QString(),
                          QString()};
            a.MatchStyle = w.number(0, 4);
            // The accepted answers are stored as one text, one to a line, parted by CR LF.
            a.Matches = w.words(1, 3) + QStringLiteral("\r\n") + w.words(1, 3);
            a.Comment = w.chance(30) ? w.words(2, 6) : QString();
        }
        page.Wrong = {w.richText(1, QString()), QString(), QString()};
    } else {
        page.InitialText = w.richText(2, QString());
        // Drawn before the passage is extended, because the same words are then set into the
        // passage for "Text Select".
        page.CorrectText = w.words(2, 5);
        // The text to select is part of the passage.
        if (page.Style == QLatin1String("Text Select"))
            page.InitialText += QStringLiteral("<P>") + (w.words(3, 8) + QLatin1Char(' ') +
                                                         page.CorrectText + QLatin1Char(' ') +
                                                         w.words(3, 8) + QLatin1Char('.'))
                                                            .toHtmlEscaped() +
                                QStringLiteral("</P>");
        // A selection can be right or wrong and so gets both responses; an essay gets only a
        // general feedback.
        if (page.Style == QLatin1String("Text Select")) {
            page.SlackWordsBefore = w.number(0, 3);
            page.SlackWordsAfter = w.number(0, 3);
            page.Right = {w.richText(1, QString()), QString(), QString()};
            page.Wrong = {w.richText(1, QString()), QString(), QString()};
        } else {
            page.Feedback = w.richText(1, QString());
        }
    }
    fillHints(page, w);
}

// The only styles of this type are the two in kKinds, so anything but "HANGMAN" is filled as flash
// cards.
void fillGame(PageRecord& page, Writer& w) {
    if (page.Style == QLatin1String("HANGMAN")) {
        page.Hangman.Topic = w.words(1, 3);
        for (int i = w.number(3, 8); i > 0; --i)
            page.Hangman.Phrases.append({w.words(1, 2), w.words(3, 8)});
        // Always eight pictures, hang0 to hang7, whatever the number of phrases.
        for (int i = 0; i < 8; ++i)
            page.Hangman.Pictures.append(
                {QStringLiteral("OADATA\\hang\\hang%1.gif").arg(i), w.words(1, 3)});
    } else {
        for (int i = w.number(4, 15); i > 0; --i)
            page.FlashCards.append({w.words(2, 8), w.words(1, 6)});
    }
}

// The page is cleared first, then the fields common to all types are set, then those of its type,
// then the media. Later steps rely on this: the fill functions read page.Style, and Topics takes
// back the next page set for all.
PageRecord makePage(int row, int pageCount, const Kind& kind, Writer& w) {
    PageRecord page;
    TypeDefsModule::ClearPageRecord(page);
    // The last row leads back to row 1, so with 3 pages, 2 leads to 3 and 3 to "Contents".
    const QString next = pageName(row < pageCount ? row + 1 : 1);
    // Any row can be the target, the page itself included. One target is drawn per page and shared
    // by all its links.
    const QString link = pageName(w.number(1, pageCount));
    page.Name = pageName(row);
    page.Type = QLatin1String(kind.type);
    page.Style = QLatin1String(kind.style);
    page.NextPage = next;
    // Rows 1 to 49 belong to chapter 1, rows 50 to 99 to chapter 2, and so on.
    page.Scoring = w.chance(60) ? QStringLiteral("Totals")
                                : QStringLiteral("Totals;Chapter %1").arg(row / 50 + 1);
    page.Align = QStringLiteral("AUTO");
    page.Text = w.richText(w.number(1, 5), link);

    const QString type = page.Type;
    if (type == QLatin1String("Topics")) {
        // Topics pages are written without a next page; the row says the same.
        page.NextPage.clear();
        page.NextPageDisabled = true;
        page.TopicsText = w.richText(1, QString());
        // The page itself is left out of the count, so a book of one page has no subtopics. The
        // loop below then does not run, and its division by the count is never reached with 0.
        page.SubtopicCount = std::min(PageRecord::MaxSubtopics, std::max(0, pageCount - 1));
        for (int i = 1; i <= page.SubtopicCount; ++i)
            page.Subtopics[i] = {
                w.words(1, 4),
                pageName(2 + (i - 1) * std::max(1, (pageCount - 1) / page.SubtopicCount))};
    } else if (type == QLatin1String("Multiple Choice")) {
        fillMultipleChoice(page, w, link);
    } else if (type == QLatin1String("Prioritize")) {
        fillPrioritize(page, w);
    } else if (type == QLatin1String("Slider")) {
        fillSlider(page, w, link);
    } else if (type == QLatin1String("Text Entry")) {
        fillTextEntry(page, w, link);
    } else if (type == QLatin1String("GAME")) {
        fillGame(page, w);
    } else if (type == QLatin1String("RealPlayer")) {
        page.VideoFile = QStringLiteral("media/clip %1.mp4").arg(row);
        page.VideoAutoStart = w.chance(50);
    } else {
        // What remains here are "Book Page" and "Pop-up page", the types with no questions of
        // their own.
        if (w.chance(20)) {
            page.SoundFile = QStringLiteral("media/sound %1.mp3").arg(row);
            page.SoundTranscript = w.words(10, 40);
        }
        if (w.chance(10)) page.VideoFile = QStringLiteral("media/clip %1.mp4").arg(row);
        if (w.chance(5)) {
            page.SlideCount = w.number(1, PageRecord::MaxSlides);
            for (int i = 1; i <= page.SlideCount; ++i)
                page.Slides[i] = QStringLiteral("media/slide%1.png").arg(i);
        }
    }
    fillMedia(page, w, link);
    return page;
}

// Everything here is fixed but the page count in the title, and no number is drawn. The ampersands
// and quotes give the writing of the header something to escape, and the extra tag stands for one
// the program does not know.
void fillInfo(BookInfoRecord& info, int pageCount) {
    info.Title = QStringLiteral("Generated book of %1 pages & more").arg(pageCount);
    info.Category = QStringLiteral("Science");
    info.Version = QStringLiteral("2024-01-01");
    info.RequiredVersion = QStringLiteral("4.2.1");
    info.CreateDate = QStringLiteral("2024-01-01 09:00");
    info.ModifyDate = QStringLiteral("2024-01-02 10:00");
    info.Copyrights = QStringLiteral("Copyright 2024");
    info.Description = QStringLiteral("<P>A book made to measure the book file.</P>");
    info.Notes = QStringLiteral("<P>Revision 1</P>");
    info.CompletionTime = QStringLiteral("2 hours");
    info.Authors.append({QStringLiteral("Ann \"A\" Author"), QStringLiteral("Teacher"),
                         QStringLiteral("School & Co"), QStringLiteral("ann@example.org"),
                         QString(), QStringLiteral("https://example.org")});
    info.Variables.append(
        {QStringLiteral("score"), QStringLiteral("0"), QStringLiteral("running score")});
    info.ExtraTags.append({QStringLiteral("FUTURE"), QStringLiteral("kept as read")});
}

} // namespace

QStringList Kinds() {
    QStringList kinds;
    for (const Kind& kind : kKinds)
        kinds << QLatin1String(kind.type) + QLatin1Char('/') + QLatin1String(kind.style);
    // A type without a style keeps its slash, as in "Book Page/".
    return kinds;
}

void Generate(BookRecord& book, int pageCount, quint32 seed) {
    pageCount = std::clamp(pageCount, 1, BookManager::kMaxPages);
    // The book must be cleared before fillInfo, which appends to its lists of authors, variables
    // and tags.
    TypeDefsModule::ClearBookRecord(book);
    fillInfo(book.Info, pageCount);
    Writer w(seed);
    const Kind contents{"Topics", "0"};
    const int kindCount = int(std::size(kKinds));
    for (int row = 1; row <= pageCount; ++row) {
        // Row 1 is always "Contents". The 22 kinds then follow in turn: row 2 takes the first, row
        // 23 the last and row 24 the first again, so a book needs at least 23 pages to show them
        // all.
        const Kind& kind = row == 1 ? contents : kKinds[(row - 2) % kindCount];
        PageRecord page = makePage(row, pageCount, kind, w);
        // The book keeps a page as its text plus a few fields of its row; the record itself is
        // dropped after each turn, which keeps memory low for large books.
        const QString text = BookManager::PageToText(page);
        BookManager::PageAddToBook(book, row, page.Name, page.Type, page.Style, page.NextPage,
                                   page.NextPageDisabled, page.Scoring, text);
    }
    book.Outline.append({0, QStringLiteral("Contents"), 1});
    for (int row = 2; row <= pageCount; ++row) {
        // The first value is 1 for rows divisible by 7 and 2 for the others: rows 2 to 6 get 2,
        // row 7 gets 1, rows 8 to 13 get 2 again.
        book.Outline.append({1 + (row % 7 == 0 ? 0 : 1), book.Page(row).Name, row});
        book.Page(row).InOutline = true;
    }
    // Nothing was read from disk, so the flag that tells a loaded book has to be set by hand.
    book.Loaded = true;
}

void WritePictures(const BookRecord& book, const QString& folder) {
    QSet<QString> made;
    for (const PageEntry& entry : book.Pages) {
        // The picture's name is held only inside the page text, so every page is parsed again to
        // find it.
        const PageRecord page = BookManager::ParsePage(entry.Name, entry.Text);
        const QString name = Strings::FileNameOf(FileNameModule::ToSlashes(page.PictureFile));
        // Skips pages without a picture and names already written. Only the file name counts, so
        // equal names from different folders become one file.
        if (name.isEmpty() || made.contains(name)) continue;
        QImage picture(320, 240, QImage::Format_RGB32);
        // The remainder keeps the hue between 0 and 359, the range fromHsv takes, and ties the
        // color to the file name.
        picture.fill(QColor::fromHsv(int(qHash(name) % 360), 60, 230));
        // save picks the image format by the name's suffix and does not create the folder, which
        // must exist already.
        picture.save(folder + QLatin1Char('/') + name);
        made.insert(name);
    }
}

} // namespace BookGenerator
