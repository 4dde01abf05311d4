// The lesson's page writers: for each kind of page the script variables its template reads,
// and the page's template filled with them.
#include "export/BookManagerExportHTMLLesson.h"

#include "book/BookManager.h"
#include "export/BookManagerExportHTML.h"
#include "foundation/FileNameModule.h"
#include "foundation/OrvaError.h"
#include "foundation/Strings.h"

#include <algorithm>

namespace BookManagerExportHTML {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// This is the text of the error PageHTML raises when a template is there but Filled gives nothing
// back.
const QString kNoMarkers = QStringLiteral("Couldn't find //VAR  - ///VAR markers in file.");

bool same(const QString& a, QLatin1String b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The author's own page HTML (texts, questions, details, feedback, hints) as a script string
// made ready for the lesson; every other field of the book is plain text, written exactly.
QString html(const QString& text) {
    return JSHTMLString(text);
}

QString plain(const QString& text) {
    return JSPlainString(text);
}

// Counts come from the book file: a count beyond its slots reads as the slots there are.
int upTo(int count, int most) {
    // A negative count reads as 0, so the loops built on it do not run: -3 of 5 gives 0 and 9 of 5
    // gives 5.
    return std::clamp(count, 0, most);
}

// The book's slot arrays are read from 1, so slot 0 is left out and slot 1 becomes element 0 of
// the list. With a last slot of 5, a count of 9 gives slots 1 to 5 and a count of 0 gives an empty
// list.
template <typename Slots> QStringList listOf(const Slots& array, int count) {
    QStringList texts;
    for (int i = 1; i <= upTo(count, Slots::last); ++i)
        texts << array[i];
    return texts;
}

// The bounds passed are the first and last index, so an empty list goes in as the empty range 0 to
// -1.
QString htmlListVar(const QString& name, const QStringList& texts) {
    return JSListVar(name, 0, int(texts.size()) - 1, texts);
}

// Each text becomes its own script string before the join, so a comma inside a text cannot split
// it into two elements.
QString plainListVar(const QString& name, const QStringList& texts) {
    QStringList literals;
    for (const QString& text : texts)
        literals << plain(text);
    return JSArray(name, literals.join(QLatin1Char(',')));
}

// A grade is written as a bare name the templates define; book text is never written as
// code, so any other grade reads as INFO.
QString bareGrade(const QString& grade) {
    // The listed spelling is returned and not the book's, because names in the page's script are
    // case sensitive.
    for (const QString& known : TypeDefsModule::GradeNames())
        if (grade.compare(known, Qt::CaseInsensitive) == 0) return known;
    return Grades::Info;
}

// The style is written without quotes, so only these four names may come out. "percent" gives
// STYLE_PERCENT; an empty or unknown style gives STYLE_DOLLAR, which must therefore stay first in
// the list.
QString sliderStyle(const QString& style) {
    static const QStringList known = {QStringLiteral("STYLE_DOLLAR"),
                                      QStringLiteral("STYLE_PERCENT"),
                                      QStringLiteral("STYLE_NUMBER"), QStringLiteral("STYLE_TEXT")};
    const QString name = QStringLiteral("STYLE_") + style.toUpper();
    return known.contains(name) ? name : known.first();
}

// The page text with its picture after it, as a script string.
QString questionHTML(const PageRecord& page) {
    QString text = page.Text;
    // The picture is added before the conversion, so the text and its tag go through html()
    // together as one script string. Without a picture no tag is added.
    if (!page.PictureFile.isEmpty())
        text += QStringLiteral("<P><img src=") + ImageAttributes(page.PictureFile) +
                QStringLiteral("></P>");
    return html(text);
}

// The variable is written even when the next page is disabled; its value is then an empty script
// string.
QString nextVar(const PageRecord& page) {
    return JSVar(QStringLiteral("next"),
                 page.NextPageDisabled ? QStringLiteral("\"\"") : QuotedPageURL(page.NextPage));
}

// A link that names no page may name a file of the book, which then goes with the lesson.
TypeDefsModule::LinkTarget parsedLink(const QString& link) {
    const TypeDefsModule::LinkTarget target = TypeDefsModule::ParseLinkTarget(link);
    // Both tests are needed: a link counts as a page link only when it is written with "://" and
    // its kind is jump or popup. Everything else is handed to NoteLinkedFile, so calling this has
    // an effect beyond the value it returns.
    const bool pageLink =
        link.contains(QLatin1String("://")) &&
        (same(target.Kind, QLatin1String("jump")) || same(target.Kind, QLatin1String("popup")));
    if (!pageLink) NoteLinkedFile(link);
    return target;
}

// A link's call in the lesson: jumphtml or pophtml of the quoted page URL; any other link
// is only the quoted page URL of its whole text.
QString linkAction(const QString& link) {
    const TypeDefsModule::LinkTarget target = parsedLink(link);
    // The single quotes make the whole call one script string with the quoted URL inside it, so
    // the quotes QuotedPageURL puts around the URL must be of the other sort.
    if (same(target.Kind, QLatin1String("jump")))
        return QStringLiteral("'javascript:jumphtml(") + QuotedPageURL(target.Target) +
               QStringLiteral(")'");
    if (same(target.Kind, QLatin1String("popup")))
        return QStringLiteral("'javascript:pophtml(") + QuotedPageURL(target.Target) +
               QStringLiteral(")'");
    return QuotedPageURL(link);
}

// The array is flat: the mode comes first, then a name and an action for each button, so button k,
// counted from 0, sits at 1 + 2k and 2 + 2k. A button that wrote only one of the two would shift
// all that follow.
QString toolbarVar(const PageRecord& page) {
    QStringList elements{plain(page.Toolbar.Mode)};
    for (const ToolbarButtonRecord& button : page.Toolbar.Buttons)
        elements << plain(button.Name) << linkAction(button.Href);
    return JSArray(QStringLiteral("toolbar"), elements.join(QLatin1Char(',')));
}

// The text and the page are script strings, while the grade is a bare name. It passes through
// bareGrade here, so callers may hand over the grade just as the book holds it.
QString feedbackItem(const QString& text, const QString& grade, const QString& nextPage) {
    return QStringLiteral("new FEEDBACK(") + html(text) + QLatin1Char(',') + bareGrade(grade) +
           QLatin1Char(',') + QuotedPageURL(nextPage) + QLatin1Char(')');
}

// The grade comes from the caller, which fixes it as RIGHT or WRONG; only the text and the next
// page are read from the record.
QString responseVar(const QString& name, const ResponseRecord& response, const char* grade) {
    return JSVar(name, feedbackItem(response.Text, QLatin1String(grade), response.NextPage));
}

QString hintsVar(const PageRecord& page) {
    return htmlListVar(QStringLiteral("hints"), listOf(page.Hints, page.HintCount));
}

QString number(int value) {
    return QString::number(value);
}

QString mediaName(const QString& reference) {
    return plain(MediaFileName(reference, true));
}

// Each spot is written as left, top, right, bottom, page URL, whether it opens as a popup, and
// grade. The grade is a quoted string here, unlike the bare name in feedbackItem.
QString hotspotsVar(const PageRecord& page) {
    QStringList spots;
    for (int i = 1; i <= upTo(page.ImageMap.AreaCount, ImageMapRecord::MaxAreas); ++i) {
        const HotSpotRecord& spot = page.ImageMap.Areas[i];
        const TypeDefsModule::LinkTarget target = parsedLink(spot.Link);
        // The link has been through parsedLink by now, so a file it names is noted even when the
        // spot itself is left out for want of a target.
        if (target.Target.isEmpty()) continue;
        spots << QStringLiteral("new hotspot(") + number(spot.Left) + QLatin1Char(',') +
                     number(spot.Top) + QLatin1Char(',') + number(spot.Right) + QLatin1Char(',') +
                     number(spot.Bottom) + QLatin1Char(',') + QuotedPageURL(target.Target) +
                     QLatin1Char(',') + JSBoolean(same(target.Kind, QLatin1String("popup"))) +
                     QLatin1Char(',') + plain(spot.Grade) + QLatin1Char(')');
    }
    // With no spot to write, the variable is an empty string and not an empty array; slidesVar
    // does the same.
    if (spots.isEmpty()) return JSVar(QStringLiteral("hotspots"), QStringLiteral("\"\""));
    return JSArray(QStringLiteral("hotspots"), spots.join(QLatin1Char(',')));
}

QString slidesVar(const PageRecord& page) {
    QStringList slides;
    for (const QString& slide : listOf(page.Slides, page.SlideCount))
        slides << mediaName(slide);
    if (slides.isEmpty()) return JSVar(QStringLiteral("slides"), QStringLiteral("\"\""));
    return JSArray(QStringLiteral("slides"), slides.join(QLatin1Char(',')));
}

// The loops over details take this bound and not the raw count, so a damaged count cannot lead
// them past the last detail.
int detailCount(const PageRecord& page) {
    return upTo(page.DetailCount, PageRecord::MaxDetails);
}

int buttonCount(const PageRecord& page) {
    return upTo(page.ButtonCount, PageRecord::MaxButtons);
}

// The topic fills a first row across both columns, then each phrase gives one row with its notes
// on the left and its item on the right. HangManScript turns the finished markup into a script
// string.
QString hangmanTable(const PageRecord& page) {
    // The phrases are plain text: written as text of the table, never as its markup.
    const auto cell = [](const QString& text) { return Strings::EscapeHTMLText(text); };
    QString table = QStringLiteral("<table border=1><tr><td colspan=2>") +
                    cell(page.Hangman.Topic) + QStringLiteral("</td></tr>");
    for (const HangmanPhraseRecord& phrase : page.Hangman.Phrases)
        table += QStringLiteral("<tr><td>") + cell(phrase.Notes) + QStringLiteral("</td><td>") +
                 cell(phrase.Item) + QStringLiteral("</td></tr>");
    return table + QStringLiteral("</table>");
}

// The accepted phrases of an answer, one a line, each trimmed and joined by TAB.
QString matchTexts(const QString& matches) {
    // Both kinds of line end split the text, since CR LF is first reduced to LF; the replacement
    // works on a copy because it changes the string in place. A blank line stays as an empty
    // phrase.
    QStringList phrases;
    for (const QString& line :
         QString(matches).replace(kCrLf, QStringLiteral("\n")).split(QLatin1Char('\n')))
        phrases << line.trimmed();
    // The TABs are turned into the two characters \t only after plain() has run, because a
    // backslash put in earlier would itself be taken as text to escape. The lines "cat " and "
    // dog" come out as "cat\tdog" inside one script string.
    return plain(phrases.join(QLatin1Char('\t'))).replace(QLatin1Char('\t'), QLatin1String("\\t"));
}

// right, wrong and hints, the grading that several question pages share.
QString gradingVars(const PageRecord& page) {
    return responseVar(QStringLiteral("right"), page.Right, "RIGHT") +
           responseVar(QStringLiteral("wrong"), page.Wrong, "WRONG") + hintsVar(page);
}

// toolbar, next, ques and the grading: the head of the board pages.
QString boardHead(const PageRecord& page) {
    // The match and drag writers both start with this and then add their own lists, so a change
    // here reaches both templates.
    return toolbarVar(page) + nextVar(page) + JSVar(QStringLiteral("ques"), questionHTML(page)) +
           gradingVars(page);
}

} // namespace

// ---- writers ----

PageScript BookPageScript(const PageRecord& page) {
    // The text goes in without the picture, unlike the pages that use questionHTML, because this
    // template gets the picture in a variable of its own.
    QString s = toolbarVar(page) + nextVar(page) + JSVar(QStringLiteral("text"), html(page.Text));
    // The variable holds the tag's attributes and not just a file name; it is an empty string when
    // the page has no picture.
    s += JSVar(QStringLiteral("picture"),
               plain(page.PictureFile.isEmpty() ? QString() : ImageAttributes(page.PictureFile)));
    s += JSVar(QStringLiteral("adadescription"), plain(page.PictureDescription));
    s += JSVar(QStringLiteral("video"), mediaName(page.VideoFile));
    s += JSVar(QStringLiteral("sound"), mediaName(page.SoundFile));
    s += JSVar(QStringLiteral("transcript"), plain(page.SoundTranscript));
    s += hotspotsVar(page) + slidesVar(page);
    s += JSVar(QStringLiteral("orientation"), plain(page.Align));
    return {s, QStringLiteral("BookPage")};
}

// A popup's style is read as a grade and written as a bare name, so a style that is no known grade
// becomes INFO. A popup gets neither toolbar nor next.
PageScript PopupScript(const PageRecord& page) {
    return {JSVar(QStringLiteral("text"), questionHTML(page)) +
                JSVar(QStringLiteral("style"), bareGrade(page.Style)),
            QStringLiteral("popup")};
}

PageScript TopicsScript(const PageRecord& page) {
    // The contents page draws its list from the lesson page's tree.
    return {toolbarVar(page) + JSVar(QStringLiteral("caption"), QStringLiteral("\"\"")) +
                JSArray(QStringLiteral("topics"), QString()),
            QStringLiteral("topics")};
}

// One template serves three styles, told apart by the two flags: buttons alone set justbuttons,
// several buttons set multiplebuttons, and a list leaves both false.
PageScript MultipleChoiceScript(const PageRecord& page) {
    const bool justButtons = same(page.Style, PageStyles::ChooseButtons);
    const bool list = same(page.Style, PageStyles::ChooseList);
    const bool multipleButtons = same(page.Style, PageStyles::ChooseMultiButtons);
    QString s = toolbarVar(page) + JSVar(QStringLiteral("justbuttons"), JSBoolean(justButtons)) +
                JSVar(QStringLiteral("multiplebuttons"), JSBoolean(multipleButtons)) +
                nextVar(page) + JSVar(QStringLiteral("ques"), questionHTML(page));
    s += plainListVar(QStringLiteral("buttons"), listOf(page.Buttons, page.ButtonCount));
    s += htmlListVar(QStringLiteral("details"), listOf(page.Details, page.DetailCount));
    // The feedback cells detail by detail, and within a detail button by button.
    const int details = justButtons ? 1 : detailCount(page);
    // A buttons page has a single row of cells and a list page a single column, so a list with 3
    // details writes 3 cells and a buttons page with 4 feedback buttons writes 4.
    const int buttons = list ? 1 : page.FeedbackButtonCount();
    QStringList feedback;
    // The cells go into one flat array, where the cell of detail d and button b stands at (d - 1)
    // * buttons + (b - 1). With 3 buttons, the first button of detail 2 is element 3.
    for (int d = 1; d <= details; ++d)
        for (int b = 1; b <= buttons; ++b) {
            const FeedbackRecord& cell = page.Cell(b, d);
            // The page's general feedback is appended to the text of each cell, so the template
            // needs no separate variable for it.
            feedback << feedbackItem(cell.Text + page.Feedback, cell.Grade, cell.NextPage);
        }
    s += JSArray(QStringLiteral("feedback"), feedback.join(QLatin1Char(',')));
    return {s, QStringLiteral("mc")};
}

// Check boxes and radio buttons share this writer and its template; only radiostyle tells them
// apart.
PageScript CheckBoxesScript(const PageRecord& page) {
    QString s =
        toolbarVar(page) + nextVar(page) + JSVar(QStringLiteral("text"), questionHTML(page)) +
        JSVar(QStringLiteral("radiostyle"), JSBoolean(same(page.Style, PageStyles::RadioButtons)));
    s += plainListVar(QStringLiteral("caption"), listOf(page.Buttons, page.ButtonCount));
    s += htmlListVar(QStringLiteral("question"), listOf(page.Details, page.DetailCount));
    s += gradingVars(page);
    QStringList grade;
    // The answer key is a flat array of 1 and 0, row by row in the order of the questions. With 3
    // buttons, button 2 of detail 2 is element 3 + 1 = 4, so swapping the two loops would mix up
    // the answers.
    for (int d = 1; d <= detailCount(page); ++d)
        for (int b = 1; b <= buttonCount(page); ++b)
            grade << (page.Check(b, d) ? QStringLiteral("1") : QStringLiteral("0"));
    s += JSArray(QStringLiteral("grade"), grade.join(QLatin1Char(',')));
    return {s, QStringLiteral("cb")};
}

PageScript CheckBoxesSetScript(const PageRecord& page) {
    QString s =
        toolbarVar(page) + nextVar(page) + JSVar(QStringLiteral("text"), questionHTML(page));
    s += htmlListVar(QStringLiteral("question"), listOf(page.Details, page.DetailCount));
    // Only the text of the right response is written here, as a plain script string and not as a
    // FEEDBACK object, so its next page does not reach this template.
    s += JSVar(QStringLiteral("right"), html(page.Right.Text));
    QStringList ifChecked;
    QStringList ifUnchecked;
    QStringList mustCheck;
    // This style uses the button slots in its own way: cell 1 holds the feedback for a checked
    // box, cell 2 that for an unchecked one, and check 1 says whether the box must be checked. The
    // three lists grow together, so element d - 1 of each belongs to question d.
    for (int d = 1; d <= detailCount(page); ++d) {
        ifChecked << page.Cell(1, d).Text;
        ifUnchecked << page.Cell(2, d).Text;
        mustCheck << (page.Check(1, d) ? QStringLiteral("1") : QStringLiteral("0"));
    }
    s += htmlListVar(QStringLiteral("feedbackIfChecked"), ifChecked) +
         htmlListVar(QStringLiteral("feedbackIfUnchecked"), ifUnchecked) +
         JSArray(QStringLiteral("mustcheck"), mustCheck.join(QLatin1Char(',')));
    return {s, QStringLiteral("cbset")};
}

PageScript MatchScript(const PageRecord& page) {
    QString s = boardHead(page);
    QStringList lefts;
    for (int i = 1; i <= upTo(page.ItemCount, PageRecord::MaxItems); ++i)
        lefts << QStringLiteral("new Item(") + plain(page.Items[i].Text) + QLatin1Char(',') +
                     number(page.Items[i].Category - 1) + QLatin1Char(')');
    s += JSArray(QStringLiteral("lefts"), lefts.join(QLatin1Char(',')));
    QStringList rights;
    // Slot 0 is left out here, which is what makes the subtraction in the items right; the drag
    // page writes slot 0 and does not subtract.
    for (int c = 1; c <= upTo(page.CategoryCount, PageRecord::MaxCategories); ++c)
        rights << page.Categories[c];
    s += plainListVar(QStringLiteral("rights"), rights) +
         JSVar(QStringLiteral("shuffleleft"), JSBoolean(page.Shuffle));
    return {s, QStringLiteral("mp")};
}

PageScript DragScript(const PageRecord& page) {
    QString s = boardHead(page);
    // Only the drag style can be unordered; an order page keeps its sequence whatever the Ordered
    // setting says.
    const bool unordered = same(page.Style, PageStyles::PDrag) && !page.Ordered;
    QStringList items;
    int order = 0;
    for (int i = 1; i <= upTo(page.ItemCount, PageRecord::MaxItems); ++i) {
        const ItemRecord& item = page.Items[i];
        // The place counts only the items that belong in a box, and -1 means the item has no
        // place. Items of categories 1, 0 and 2 get places 0, -1 and 1; on an unordered page all
        // get -1.
        const int place = unordered || item.Category == 0 ? -1 : order++;
        items << QStringLiteral("new Item(") + plain(item.Text) + QLatin1Char(',') + number(place) +
                     QLatin1Char(',') + number(item.Category) + QLatin1Char(')');
    }
    s += JSArray(QStringLiteral("items"), items.join(QLatin1Char(',')));
    QStringList boxes;
    const int categories = upTo(page.CategoryCount, PageRecord::MaxCategories);
    // The boxes start with slot 0, so an item's category is directly the index of its box.
    for (int c = 0; c <= categories; ++c)
        boxes << QStringLiteral("new Box(") + plain(page.Categories[c]) + QLatin1Char(')');
    // Without categories there would be only box 0, so a fixed box is added as box 1 for the items
    // of category 1.
    if (categories == 0)
        boxes << QStringLiteral("new Box(") + plain(QStringLiteral("Items in order")) +
                     QLatin1Char(')');
    s += JSArray(QStringLiteral("boxes"), boxes.join(QLatin1Char(',')));
    return {s, QStringLiteral("drag")};
}

PageScript ShortAnswerScript(const PageRecord& page) {
    // There is no "right" variable for this template, because each accepted answer carries its own
    // feedback, grade and next page.
    QString s =
        toolbarVar(page) + nextVar(page) + JSVar(QStringLiteral("ques"), questionHTML(page));
    const QStringList& styles = TypeDefsModule::MatchStyleNames();
    QStringList responses;
    for (int i = 1; i <= upTo(page.AnswerCount, PageRecord::MaxAnswers); ++i) {
        const AnswerRecord& answer = page.Answers[i];
        // The match style is an index read from the book, so one outside the list of names falls
        // back to the first name.
        const QString style = answer.MatchStyle >= 0 && answer.MatchStyle < styles.size()
                                  ? styles.at(answer.MatchStyle)
                                  : styles.first();
        // The order of the arguments is match style, accepted phrases, feedback text, grade and
        // next page. The style is quoted, the grade is a bare name.
        responses << QStringLiteral("new MATCH(") + plain(style) + QLatin1Char(',') +
                         matchTexts(answer.Matches) + QLatin1Char(',') +
                         html(answer.Feedback.Text) + QLatin1Char(',') +
                         bareGrade(answer.Feedback.Grade) + QLatin1Char(',') +
                         QuotedPageURL(answer.Feedback.NextPage) + QLatin1Char(')');
    }
    s += JSArray(QStringLiteral("response"), responses.join(QLatin1Char(',')));
    s += responseVar(QStringLiteral("wrong"), page.Wrong, "WRONG") + hintsVar(page);
    return {s, QStringLiteral("sa")};
}

// The initial and the correct text go through JSTextString, while the question and the feedback
// are page HTML. The feedback is a plain string here, with no grade or next page.
PageScript EssayScript(const PageRecord& page) {
    return {toolbarVar(page) + nextVar(page) +
                JSVar(QStringLiteral("initialtext"), JSTextString(page.InitialText)) +
                JSVar(QStringLiteral("correcttext"), JSTextString(page.CorrectText)) +
                JSVar(QStringLiteral("feedback"), html(page.Feedback)) +
                JSVar(QStringLiteral("ques"), questionHTML(page)),
            QStringLiteral("essay")};
}

// The two slack values are written as bare numbers, so the script can count with them without
// converting.
PageScript TextSelectScript(const PageRecord& page) {
    return {toolbarVar(page) + nextVar(page) +
                JSVar(QStringLiteral("initialtext"), JSTextString(page.InitialText)) +
                JSVar(QStringLiteral("correcttext"), JSTextString(page.CorrectText)) +
                gradingVars(page) + JSVar(QStringLiteral("ques"), questionHTML(page)) +
                JSVar(QStringLiteral("slackafter"), number(page.SlackWordsAfter)) +
                JSVar(QStringLiteral("slackbefore"), number(page.SlackWordsBefore)),
            QStringLiteral("teselect")};
}

PageScript SlidersScript(const PageRecord& page) {
    QString s = toolbarVar(page) +
                plainListVar(QStringLiteral("captions"), listOf(page.Sliders, page.SliderCount));
    QStringList divisions;
    // The divisions are written in book order, each as a full feedback with its own grade and next
    // page.
    for (int i = 1; i <= upTo(page.DivisionCount, PageRecord::MaxDivisions); ++i) {
        const FeedbackRecord& division = page.Divisions[i];
        divisions << feedbackItem(division.Text, division.Grade, division.NextPage);
    }
    s += JSArray(QStringLiteral("feedback"), divisions.join(QLatin1Char(',')));
    // The default feedback is the page's general one, with the grade INFO and an empty page name,
    // since the page holds no grade or target for it.
    s += nextVar(page) + JSVar(QStringLiteral("ques"), questionHTML(page)) +
         JSVar(QStringLiteral("style"), sliderStyle(page.Style)) +
         JSVar(QStringLiteral("defaultfeedback"),
               feedbackItem(page.Feedback, QStringLiteral("INFO"), QString())) +
         hintsVar(page) +
         plainListVar(QStringLiteral("phrases"), listOf(page.Phrases, page.PhraseCount)) +
         JSVar(QStringLiteral("MIN"), number(page.Min)) +
         JSVar(QStringLiteral("MAX"), number(page.Max));
    return {s, QStringLiteral("sliders")};
}

PageScript RealPlayerScript(const PageRecord& page) {
    return {toolbarVar(page) + nextVar(page) + JSVar(QStringLiteral("text"), questionHTML(page)) +
                JSVar(QStringLiteral("video"), mediaName(page.VideoFile)) +
                JSVar(QStringLiteral("orientation"), plain(page.Align)),
            QStringLiteral("rp")};
}

PageScript FlashCardScript(const PageRecord& page) {
    QStringList questions;
    QStringList answers;
    // Both arrays are filled in the same pass, so question n and answer n belong to one card;
    // leaving out an empty question alone would pair the later ones wrongly.
    for (const FlashCardRecord& card : page.FlashCards) {
        questions << plain(card.Question);
        answers << plain(card.Answer);
    }
    return {toolbarVar(page) + nextVar(page) + JSVar(QStringLiteral("text"), questionHTML(page)) +
                JSArray(QStringLiteral("questions"), questions.join(QLatin1Char(','))) +
                JSArray(QStringLiteral("answers"), answers.join(QLatin1Char(','))),
            QStringLiteral("flashcrd")};
}

// The table is finished markup with its cells already escaped, so it is written exactly with
// plain() and does not go through html().
PageScript HangManScript(const PageRecord& page) {
    return {toolbarVar(page) + nextVar(page) +
                JSVar(QStringLiteral("text"), plain(hangmanTable(page))),
            QStringLiteral("hangman")};
}

// The page type variable names what could not be shown, as type and style joined by a slash; the
// text is written without the page's picture.
PageScript UnsupportedScript(const PageRecord& page) {
    return {toolbarVar(page) + JSVar(QStringLiteral("ques"), html(page.Text)) + nextVar(page) +
                JSVar(QStringLiteral("pagetype"), plain(page.Type + QLatin1Char('/') + page.Style)),
            QStringLiteral("unsup")};
}

// ---- choosing the writer ----

PageScript PageScriptOf(const PageRecord& page, bool& hasFile) {
    // Set before any choice is made, so the one branch for pages without a file is the only place
    // that has to clear it.
    hasFile = true;
    const QString& type = page.Type;
    const QString& style = page.Style;
    if (same(type, PageTypes::Topics)) {
        if (page.Name.compare(QLatin1String("Contents"), Qt::CaseInsensitive) == 0)
            return TopicsScript(page);
        hasFile = false;
        return {};
    }
    if (same(type, PageTypes::BookPage)) return BookPageScript(page);
    if (same(type, PageTypes::PopupPage)) return PopupScript(page);
    if (same(type, PageTypes::Slider)) return SlidersScript(page);
    if (same(type, PageTypes::RealPlayer)) return RealPlayerScript(page);
    // From here on the style decides too. A known type with a style not listed matches no inner
    // test and drops through to the unsupported writer at the end, so a new style must be added
    // here to get its own template.
    if (same(type, PageTypes::MultipleChoice)) {
        if (same(style, PageStyles::ChooseButtons) || same(style, PageStyles::ChooseList) ||
            same(style, PageStyles::ChooseMultiButtons))
            return MultipleChoiceScript(page);
        if (same(style, PageStyles::CheckBoxes) || same(style, PageStyles::RadioButtons))
            return CheckBoxesScript(page);
        if (same(style, PageStyles::CheckBoxesSet)) return CheckBoxesSetScript(page);
    } else if (same(type, PageTypes::Prioritize)) {
        if (same(style, PageStyles::PMatch)) return MatchScript(page);
        if (same(style, PageStyles::PDrag) || same(style, PageStyles::POrder))
            return DragScript(page);
    } else if (same(type, PageTypes::TextEntry)) {
        if (same(style, PageStyles::TextShortAnswer)) return ShortAnswerScript(page);
        if (same(style, PageStyles::TextEssay)) return EssayScript(page);
        if (same(style, PageStyles::TextSelect)) return TextSelectScript(page);
    } else if (same(type, PageTypes::Game)) {
        if (same(style, PageStyles::FlashCard)) return FlashCardScript(page);
        if (same(style, PageStyles::Hangman)) return HangManScript(page);
    }
    return UnsupportedScript(page);
}

// ---- the page ----

LessonTemplates::LessonTemplates(const QString& folder)
    : m_folder(folder.isEmpty() ? TemplateFolder() : folder) {}

// The folder and the name are joined as they are, so the folder must end with its separator. An
// empty result is kept like any other, so a template that turns up later is not noticed by the
// same object.
LessonTemplates::Pieces LessonTemplates::pieces(const QString& name) {
    // The lock is held through reading and cutting, so two threads asking for the same template do
    // not both read it. The pieces are returned by value, because a later insert may move the
    // entries of the table.
    const std::lock_guard<std::mutex> locked(m_lock);
    auto found = m_templates.constFind(name);
    if (found != m_templates.constEnd()) return *found;
    // A template is read and cut once; each page is then its pieces joined by its block.
    QString text = Strings::ReadTextFile(
        FileNameModule::ResolvePath(m_folder + name + QStringLiteral(".htm")));
    Pieces cut;
    cut.empty = text.isEmpty();
    const QString mark(QChar(0xFFFF)); // a noncharacter: never in a template
    // A text with one block gives two pieces, one with two blocks gives three. If no block is
    // found, or the mark is already in the text, the pieces stay empty while the template still
    // counts as there; PageHTML turns that case into its error.
    if (!text.contains(mark) &&
        Strings::ReplaceBetween(text, QStringLiteral("//VAR"), QStringLiteral("///VAR"), mark,
                                false, Strings::CompareText))
        cut.parts = text.split(mark);
    return *m_templates.insert(name, cut);
}

bool LessonTemplates::Has(const QString& name) {
    return !pieces(name).empty;
}

// Joining no pieces gives "", which is how a caller learns that the template has no block.
QString LessonTemplates::Filled(const QString& name, const QString& block) {
    return pieces(name).parts.join(block);
}

QString ScriptCharRefs(const QString& text) {
    // Most of the work is avoided here: a text that fits the code page is returned as it is.
    if (Strings::FitsAnsi(text)) return text;
    QString out;
    out.reserve(text.size() + 16);
    for (const QChar c : text) {
        if (c.unicode() >= 0x80 && !Strings::AnsiByte(c.unicode()))
            out += QStringLiteral("\\u") +
                   QString::number(c.unicode(), 16).rightJustified(4, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

// The templates live only for this call, so the file is read anew each time; for many pages, pass
// one shared LessonTemplates to the other overload.
QString PageHTML(const PageRecord& page) {
    LessonTemplates templates;
    return PageHTML(page, templates);
}

QString PageHTML(const PageRecord& page, LessonTemplates& templates, bool* noTemplate) {
    // Cleared first, so that after an empty result the flag alone tells a missing template from a
    // page that has no file.
    if (noTemplate) *noTemplate = false;
    bool hasFile = true;
    const PageScript script = PageScriptOf(page, hasFile);
    if (!hasFile) return QString();
    QString name = script.Template;
    if (!templates.Has(name)) name = QStringLiteral("unsup");
    if (!templates.Has(name)) {
        if (noTemplate) *noTemplate = true;
        return QString();
    }
    // The title and the variables are escaped together once the block is complete, so the writers
    // need not care about the code page. The template's own text is not touched.
    const QString html = templates.Filled(
        name, ScriptCharRefs(JSVar(QStringLiteral("title"), plain(page.Name)) + script.Text));
    // Has was true for this name, so an empty result can only mean that there was no block to
    // fill.
    if (html.isEmpty()) throw OrvaError(1, kNoMarkers);
    return html;
}

} // namespace BookManagerExportHTML
