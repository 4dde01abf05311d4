// Writes a page record as its one-line PAGE element: the body of its type and style, then
// the common tail of toolbar, notes, script, picture and hot spots.
#include "book/BookManagerPage.h"

#include "foundation/Strings.h"
#include "foundation/XMLModule.h"
#include "uitext/LanguageOA.h"

#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The static inside the function is built on first use, so the hook can be set even while other
// globals are still being initialised.
BookManagerFormat2::ImageSizeHook& imageSizeHook() {
    static BookManagerFormat2::ImageSizeHook hook;
    return hook;
}

bool sameText(const QString& a, QLatin1String b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// ---- writing elements ---------------------------------------------------------------------
// A page is written thousands of times per save: elements are appended in place with
// XMLModule's appending forms instead of building and copying a string per element,
// attribute and escape.

using XMLModule::AppendElementWith;
using XMLModule::AppendNumber;
using XMLModule::Attribute;
using XMLModule::Body;

// An element without attributes: left out when its content is "".
void addPlain(QString& out, QLatin1String tag, QStringView content, Body body = Body::AsIs) {
    if (!content.isEmpty()) AppendElementWith(out, tag, content, {}, body);
}

// Zero is written too, as the digit 0, whereas addPlain would leave an empty element out.
void addNumber(QString& out, QLatin1String tag, qint64 n) {
    QString digits;
    AppendNumber(digits, n);
    AppendElementWith(out, tag, digits, {});
}

// An item of a list whose position carries meaning (a choice, a caption, a hint ...): it
// is written even when empty, so that the items after it keep their places on reload.
void addListItem(QString& out, QLatin1String tag, QStringView content, Body body = Body::AsIs) {
    AppendElementWith(out, tag, content, {}, body);
}

// Written even when the response has no text, since its next page or script may still matter.
void addResponse(QString& out, QLatin1String tag, const ResponseRecord& response) {
    AppendElementWith(out, tag, response.Text,
                      {{QLatin1String("NEXTPAGE"), response.NextPage},
                       {QLatin1String("SCRIPT"), response.Script}});
}

// Hints are stored from index 1. The count is capped at MaxHints so that a larger one in the
// record can't read past the array.
void addHints(QString& out, const PageRecord& page) {
    for (int i = 1; i <= qMin(page.HintCount, PageRecord::MaxHints); ++i)
        addListItem(out, QLatin1String("HINT"), page.Hints[i]);
}

// The body of a page, with room for most pages: it grows by appending, and each growth
// copies it.
QString newBody(const PageRecord& page) {
    QString body;
    body.reserve(page.Text.size() + 8192);
    return body;
}

// The name of an unnamed page: given once, and kept in the record.
QString ensureName(const QString& name, PageRecord& page) {
    // The result is a copy, so it stays valid whatever later happens to the record. Giving the
    // name here is the reason the serializers need a page they can change.
    if (!name.isEmpty()) return name;
    page.Name = LanguageOA::Text(TextKey::Page) + QLatin1Char(' ') + TypeDefsModule::NowStamp();
    return page.Name;
}

// Every line break becomes a blank, a lone CR or LF as well as a CR LF pair, so that a
// page is always one line of the book file.
QString toOneLine(QString text) {
    // Written in place: a blank never takes more room than the break it stands for.
    char16_t* const begin = reinterpret_cast<char16_t*>(text.data());
    const char16_t* const end = begin + text.size();
    // Both pointers start together and write never overtakes read, so no unread character is
    // overwritten. The call to data() has already detached the string from any copy that shared
    // its buffer.
    char16_t* write = begin;
    const char16_t* read = begin;
    while (read != end) {
#if defined(__SSE2__)
        // Runs without a break move eight characters at a time; the store never passes
        // what has been read.
        const __m128i cr = _mm_set1_epi16(u'\r');
        const __m128i lf = _mm_set1_epi16(u'\n');
        while (end - read >= 8) {
            const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(read));
            const __m128i breaks =
                _mm_or_si128(_mm_cmpeq_epi16(eight, cr), _mm_cmpeq_epi16(eight, lf));
            // A block holding a break is left to the single-character path below, which handles
            // one character before the block test is tried again. With a break at offset 3, three
            // characters move singly, then the break is replaced, and block moves can resume.
            if (_mm_movemask_epi8(breaks) != 0) break;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(write), eight);
            read += 8;
            write += 8;
        }
        // The block loop may have used up the text exactly, for instance with 16 characters and no
        // break; the read below would then go past the end.
        if (read == end) break;
#endif
        const char16_t c = *read++;
        if (c == u'\r' || c == u'\n') {
            *write++ = u' ';
            // The LF of a pair is skipped, so CR LF gives one blank: "a", CR, LF, "b" shrinks from
            // four characters to the three of "a b". LF followed by CR is no such pair and gives
            // two blanks. The test against the end comes first because a CR may be the last
            // character.
            if (c == u'\r' && read != end && *read == u'\n') ++read;
        } else {
            *write++ = c;
        }
    }
    // Each CR LF pair made the text one character shorter, so the leftover tail has to be cut off.
    text.truncate(write - begin);
    return text;
}

void addToolbar(QString& out, const ToolbarRecord& toolbar) {
    // A mode without buttons is still worth writing, and gives a TOOLBAR element with no content.
    if (toolbar.Buttons.isEmpty() && toolbar.Mode.isEmpty()) return;
    QString buttons;
    for (const ToolbarButtonRecord& button : toolbar.Buttons)
        AppendElementWith(buttons, QLatin1String("BUTTON"), QStringView(),
                          {{QLatin1String("NAME"), button.Name},
                           {QLatin1String("HREF"), button.Href},
                           {QLatin1String("TARGET"), button.Target}});
    AppendElementWith(out, QLatin1String("TOOLBAR"), buttons,
                      {{QLatin1String("MODE"), toolbar.Mode}});
}

// Writes the general feedback first, without attributes, then one element per cell of the grid,
// detail by detail. With 2 details and 3 buttons, the cells of detail 1 for buttons 1, 2 and 3
// come before those of detail 2, six in all. Empty cells are written as well.
void addMultipleChoiceCells(QString& out, const PageRecord& page) {
    addPlain(out, QLatin1String("FEEDBACK"), page.Feedback);
    // At least one row and one column are written, so a page with no details or feedback buttons
    // still keeps the feedback of cell 1, 1.
    const int details = qBound(1, page.DetailCount, PageRecord::MaxDetails);
    const int buttons = qMax(1, page.FeedbackButtonCount());
    for (int d = 1; d <= details; ++d) {
        for (int b = 1; b <= buttons; ++b) {
            const FeedbackRecord& cell = page.Cell(b, d);
            AppendElementWith(out, QLatin1String("FEEDBACK"), cell.Text,
                              {{QLatin1String("BUTTON"), b},
                               {QLatin1String("DETAIL"), d},
                               {QLatin1String("GRADE"), cell.Grade},
                               {QLatin1String("NEXTPAGE"), cell.NextPage},
                               {QLatin1String("SCRIPT"), cell.Script}});
        }
    }
}

// Only ticked cells are recorded, and without any the CHECKS element is left out. Mind the
// argument order: Check takes the button first, AddCheck the detail first.
void addChecks(QString& out, const PageRecord& page) {
    QString checks;
    const int details = qMin(page.DetailCount, PageRecord::MaxDetails);
    const int columns = qMin(page.ButtonCount, PageRecord::MaxCheckColumns);
    for (int d = 1; d <= details; ++d)
        for (int b = 1; b <= columns; ++b)
            if (page.Check(b, d)) TypeDefsModule::AddCheck(checks, d, b);
    addPlain(out, QLatin1String("CHECKS"), checks);
}

// Each detail has exactly two cells here, whatever the page's button count. Unlike the multiple
// choice grid, these cells carry no NEXTPAGE, and a page without details writes none.
void addCheckBoxesSetCells(QString& out, const PageRecord& page) {
    const int details = qMin(page.DetailCount, PageRecord::MaxDetails);
    for (int d = 1; d <= details; ++d) {
        for (int b = 1; b <= 2; ++b) {
            const FeedbackRecord& cell = page.Cell(b, d);
            AppendElementWith(out, QLatin1String("FEEDBACK"), cell.Text,
                              {{QLatin1String("BUTTON"), b},
                               {QLatin1String("DETAIL"), d},
                               {QLatin1String("GRADE"), cell.Grade},
                               {QLatin1String("SCRIPT"), cell.Script}});
        }
    }
}

const QString& matchStyleName(qint32 index) {
    const QStringList& names = TypeDefsModule::MatchStyleNames();
    // An index outside the list falls back to the first style, so a bad value in the record still
    // gives a valid name. The list must therefore never be empty.
    return names.at(index >= 0 && index < names.size() ? index : 0);
}

void addShortAnswers(QString& out, const PageRecord& page) {
    for (int i = 1; i <= qMin(page.AnswerCount, PageRecord::MaxAnswers); ++i) {
        const AnswerRecord& answer = page.Answers[i];
        QString matches = answer.Matches;
        // The matches are kept one per line, but toOneLine later turns line breaks into blanks,
        // which would blur where one match ends. The marker keeps the border: "yes" and "yep" on
        // two lines become "yes{TAB}yep". The replacement is made on a copy, so the record keeps
        // its lines.
        matches.replace(QLatin1String("\r\n"), QLatin1String("{TAB}"));
        AppendElementWith(out, QLatin1String("ANSWER"), answer.Feedback.Text,
                          {{QLatin1String("GRADE"), answer.Feedback.Grade},
                           {QLatin1String("NEXTPAGE"), answer.Feedback.NextPage},
                           {QLatin1String("MATCHSTYLE"), matchStyleName(answer.MatchStyle)},
                           {QLatin1String("COMMENT"), answer.Comment},
                           {QLatin1String("MATCHES"), matches},
                           {QLatin1String("SCRIPT"), answer.Feedback.Script}});
    }
}

// Phrases come first, then pictures, then the topic, all gathered in one string so that the outer
// element can be dropped when there is nothing inside it.
void addHangman(QString& out, const HangmanRecord& hangman) {
    QString inner;
    for (const HangmanPhraseRecord& phrase : hangman.Phrases)
        AppendElementWith(
            inner, QLatin1String("PHRASE"), QStringView(),
            {{QLatin1String("ITEM"), phrase.Item}, {QLatin1String("NOTES"), phrase.Notes}});
    for (const HangmanPictureRecord& picture : hangman.Pictures)
        AppendElementWith(inner, QLatin1String("PICTURE"), picture.Caption,
                          {{QLatin1String("SRC"), picture.File}});
    addPlain(inner, QLatin1String("TOPIC"), hangman.Topic);
    addPlain(out, QLatin1String("HANGMAN"), inner);
}

void addFlashCards(QString& out, const QVector<FlashCardRecord>& cards) {
    QString inner;
    for (const FlashCardRecord& card : cards) {
        // Question and answer are told apart by tag and paired by position: two cards give
        // QUESTION, ANSWER, QUESTION, ANSWER. Skipping an empty one would upset the pairs that
        // follow.
        addListItem(inner, QLatin1String("QUESTION"), card.Question, Body::Encode);
        addListItem(inner, QLatin1String("ANSWER"), card.Answer, Body::Encode);
    }
    addPlain(out, QLatin1String("FLASHCARD"), inner);
}

} // namespace

namespace BookManager {

// The record may change: a page without a name receives one while it is written.
QString PageToText(PageRecord& page) {
    return BookManagerFormat2::SerializePage(page);
}

// PagesSortedByName and the SORTNAME attribute share this key; the former also folds its case
// before comparing.
QString SortName(const QString& name) {
    return Strings::NaturalSortKey(name, 4);
}

} // namespace BookManager

namespace BookManagerFormat2 {

// Replaces any earlier hook. An empty one turns the size lookup off, since WritePictureAndMap
// tests the hook before calling it.
void SetImageSizeHook(ImageSizeHook hook) {
    imageSizeHook() = std::move(hook);
}

// The type is compared without regard to case and the first match writes the page. An unknown type
// gives an empty string and leaves the record untouched, so a new page type needs an entry in this
// table.
QString SerializePage(PageRecord& page) {
    using Writer = QString (*)(PageRecord&);
    static const std::pair<QLatin1String, Writer> kWriters[] = {
        {PageTypes::URL, SerializeURLPage},
        {PageTypes::BookPage, SerializeBookPage},
        {PageTypes::PopupPage, SerializePopupPage},
        {PageTypes::Topics, SerializeTopicsPage},
        {PageTypes::MultipleChoice, SerializeMultipleChoicePage},
        {PageTypes::Prioritize, SerializePrioritizePage},
        {PageTypes::TextEntry, SerializeTextEntryPage},
        {PageTypes::Slider, SerializeSliderPage},
        {PageTypes::Game, SerializeGamePage},
        {PageTypes::RealPlayer, SerializeRealPlayerPage},
    };
    for (const auto& [type, writer] : kWriters)
        if (sameText(page.Type, type)) return writer(page);
    return QString();
}

// The one serializer that bypasses FinishPage: its element has no content, so toolbar, notes,
// script, picture and hot spots are not written. It must therefore name the page and join the
// lines itself.
QString SerializeURLPage(PageRecord& page) {
    const QString name = ensureName(page.Name, page);
    QString element;
    AppendElementWith(element, QLatin1String("PAGE"), QStringView(),
                      {{QLatin1String("TYPE"), QString(PageTypes::URL)},
                       {QLatin1String("ID"), name},
                       {QLatin1String("STYLE"), page.Style},
                       {QLatin1String("NEXTPAGE"), page.NextPage},
                       {QLatin1String("HREF"), page.URL}});
    return toOneLine(std::move(element));
}

// Book and popup pages share this body and differ only in the type passed in. TEXT is written even
// when empty; the sound, video and slide elements depend on the record.
QString SerializeTextPage(PageRecord& page, const QString& pageType) {
    QString body = newBody(page);
    AppendElementWith(body, QLatin1String("TEXT"), page.Text,
                      {{QLatin1String("ALIGN"), page.Align}});
    // The file decides: a transcript without a sound file is not written.
    if (!page.SoundFile.isEmpty())
        AppendElementWith(body, QLatin1String("SOUND"), page.SoundTranscript,
                          {{QLatin1String("SRC"), page.SoundFile}}, Body::Encode);
    // Either a file or an embed text is enough for the element, and both attributes are passed
    // along.
    if (!page.VideoFile.isEmpty() || !page.VideoEmbed.isEmpty())
        AppendElementWith(
            body, QLatin1String("VIDEO"), QStringView(),
            {{QLatin1String("SRC"), page.VideoFile}, {QLatin1String("EMBED"), page.VideoEmbed}});
    if (page.SlideCount > 0) {
        QString slides;
        for (int i = 1; i <= qMin(page.SlideCount, PageRecord::MaxSlides); ++i)
            AppendElementWith(slides, QLatin1String("SLIDE"), QStringView(),
                              {{QLatin1String("SRC"), page.Slides[i]}});
        addPlain(body, QLatin1String("ANIMATIONS"), slides);
    }
    return FinishPage(page.Name, pageType, page.Style, page.NextPage, page.NextPageDisabled,
                      page.Scoring, body, page);
}

QString SerializeBookPage(PageRecord& page) {
    return SerializeTextPage(page, PageTypes::BookPage);
}

QString SerializePopupPage(PageRecord& page) {
    return SerializeTextPage(page, PageTypes::PopupPage);
}

// The style written is fixed, whatever page.Style holds. TOPIC and TOPICS are left out when empty,
// but a subtopic is written even without a caption.
QString SerializeTopicsPage(PageRecord& page) {
    QString body = newBody(page);
    addPlain(body, QLatin1String("TOPIC"), page.Text);
    addPlain(body, QLatin1String("TOPICS"), page.TopicsText);
    for (int i = 1; i <= qMin(page.SubtopicCount, PageRecord::MaxSubtopics); ++i) {
        const SubtopicRecord& subtopic = page.Subtopics[i];
        AppendElementWith(body, QLatin1String("SUBTOPIC"), subtopic.Caption,
                          {{QLatin1String("HREF"), subtopic.Link}}, Body::Encode);
    }
    // A Topics page never has a next page of its own.
    return FinishPage(page.Name, PageTypes::Topics, PageStyles::TopicsStyle, QString(), true,
                      page.Scoring, body, page);
}

// Question, buttons and details are common to all styles; the style then decides which feedback
// follows. A style matching none of the branches writes only the common part.
QString SerializeMultipleChoicePage(PageRecord& page) {
    QString body = newBody(page);
    WriteQuestion(body, page);
    // Button captions are encoded, while the details below go in as they are, so markup in a
    // detail stays markup.
    for (int i = 1; i <= qMin(page.ButtonCount, PageRecord::MaxButtons); ++i)
        addListItem(body, QLatin1String("BUTTON"), page.Buttons[i], Body::Encode);
    for (int i = 1; i <= qMin(page.DetailCount, PageRecord::MaxDetails); ++i)
        addListItem(body, QLatin1String("DETAIL"), page.Details[i]);

    const QString& style = page.Style;
    if (sameText(style, PageStyles::ChooseList) || sameText(style, PageStyles::ChooseButtons) ||
        sameText(style, PageStyles::ChooseMultiButtons)) {
        // In these styles feedback belongs to each pairing of button and detail, so there is no
        // overall right or wrong response.
        addMultipleChoiceCells(body, page);
    } else if (sameText(style, PageStyles::RadioButtons) ||
               sameText(style, PageStyles::CheckBoxes)) {
        // Here the ticks describe the answer, and a single pair of responses serves the whole
        // page.
        addChecks(body, page);
        addResponse(body, QLatin1String("RIGHT"), page.Right);
        addResponse(body, QLatin1String("WRONG"), page.Wrong);
        addHints(body, page);
    } else if (sameText(style, PageStyles::CheckBoxesSet)) {
        // This style has a response for RIGHT only; the rest of its feedback sits in the two cells
        // of each detail.
        addResponse(body, QLatin1String("RIGHT"), page.Right);
        addCheckBoxesSetCells(body, page);
    }
    return FinishPage(page.Name, PageTypes::MultipleChoice, page.Style, page.NextPage,
                      page.NextPageDisabled, page.Scoring, body, page);
}

QString SerializePrioritizePage(PageRecord& page) {
    QString body = newBody(page);
    WriteQuestion(body, page);
    const bool order = sameText(page.Style, PageStyles::POrder);
    const int items = qMin(page.ItemCount, PageRecord::MaxItems);
    for (int i = 1; i <= items; ++i) {
        const ItemRecord& item = page.Items[i];
        // ORDER must stay last, because it is dropped by passing a shorter range of this array.
        const Attribute attributes[] = {{QLatin1String("CATEGORY"), qint64(item.Category)},
                                        {QLatin1String("ORDER"), i}};
        // ORDER is the item's own position, given only in the POrder style and only to items that
        // have a category. There, item 3 in category 2 gets CATEGORY 2 and ORDER 3; with category
        // 0, or in another style, it gets CATEGORY alone.
        const int count = order && item.Category != 0 ? 2 : 1;
        AppendElementWith(body, QLatin1String("ITEM"), item.Text, attributes, attributes + count,
                          Body::Encode);
    }
    // Slot 0 of the categories holds the text of the ITEMS element rather than a category, so the
    // numbered categories start at 1.
    addPlain(body, QLatin1String("ITEMS"), page.Categories[0], Body::Encode);
    for (int i = 1; i <= qMin(page.CategoryCount, PageRecord::MaxCategories); ++i)
        addListItem(body, QLatin1String("CATEGORY"), page.Categories[i], Body::Encode);
    addResponse(body, QLatin1String("RIGHT"), page.Right);
    addResponse(body, QLatin1String("WRONG"), page.Wrong);
    addPlain(body, QLatin1String("ORDERED"), BookManager::BoolText(page.Ordered));
    addPlain(body, QLatin1String("SHUFFLE"), BookManager::BoolText(page.Shuffle));
    addHints(body, page);
    return FinishPage(page.Name, PageTypes::Prioritize, page.Style, page.NextPage,
                      page.NextPageDisabled, page.Scoring, body, page);
}

// TextSelect and TextEssay have their own layouts, and any other style is written as a list of
// short answers. Hints follow in all three cases.
QString SerializeTextEntryPage(PageRecord& page) {
    QString body = newBody(page);
    WriteQuestion(body, page);
    if (sameText(page.Style, PageStyles::TextSelect)) {
        addPlain(body, QLatin1String("INITIALTEXT"), page.InitialText);
        addPlain(body, QLatin1String("CORRECTTEXT"), page.CorrectText);
        // The slack counts are written even when 0.
        addNumber(body, QLatin1String("SLACKWORDSBEFORE"), page.SlackWordsBefore);
        addNumber(body, QLatin1String("SLACKWORDSAFTER"), page.SlackWordsAfter);
        addResponse(body, QLatin1String("RIGHT"), page.Right);
        addResponse(body, QLatin1String("WRONG"), page.Wrong);
    } else if (sameText(page.Style, PageStyles::TextEssay)) {
        addPlain(body, QLatin1String("INITIALTEXT"), page.InitialText);
        addPlain(body, QLatin1String("CORRECTTEXT"), page.CorrectText);
        addPlain(body, QLatin1String("FEEDBACK"), page.Feedback);
    } else {
        addShortAnswers(body, page);
        addResponse(body, QLatin1String("WRONG"), page.Wrong);
    }
    addHints(body, page);
    return FinishPage(page.Name, PageTypes::TextEntry, page.Style, page.NextPage,
                      page.NextPageDisabled, page.Scoring, body, page);
}

QString SerializeSliderPage(PageRecord& page) {
    QString body = newBody(page);
    WriteQuestion(body, page);
    // The Text style describes the scale with phrases; every other style gives a numeric range,
    // whose ends are written even when 0.
    if (sameText(page.Style, PageStyles::Text)) {
        for (int i = 1; i <= qMin(page.PhraseCount, PageRecord::MaxPhrases); ++i)
            addListItem(body, QLatin1String("PHRASE"), page.Phrases[i], Body::Encode);
    } else {
        addNumber(body, QLatin1String("MIN"), page.Min);
        addNumber(body, QLatin1String("MAX"), page.Max);
    }
    for (int i = 1; i <= qMin(page.SliderCount, PageRecord::MaxSliders); ++i)
        addListItem(body, QLatin1String("SLIDER"), page.Sliders[i], Body::Encode);
    // Without divisions one feedback covers the whole slider. Once there are divisions, each
    // brings its own text, grade and next page, and page.Feedback is not written.
    if (page.DivisionCount <= 0) {
        addPlain(body, QLatin1String("FEEDBACK"), page.Feedback);
    } else {
        for (int i = 1; i <= qMin(page.DivisionCount, PageRecord::MaxDivisions); ++i) {
            const FeedbackRecord& division = page.Divisions[i];
            AppendElementWith(body, QLatin1String("DIVISION"), division.Text,
                              {{QLatin1String("GRADE"), division.Grade},
                               {QLatin1String("NEXTPAGE"), division.NextPage},
                               {QLatin1String("SCRIPT"), division.Script}});
        }
    }
    return FinishPage(page.Name, PageTypes::Slider, page.Style, page.NextPage,
                      page.NextPageDisabled, page.Scoring, body, page);
}

// A style other than Hangman or FlashCard writes just the text and the common tail. The type is
// taken from the record, so its spelling is kept as it was, unlike in the serializers that pass a
// PageTypes constant.
QString SerializeGamePage(PageRecord& page) {
    QString body = newBody(page);
    addPlain(body, QLatin1String("TEXT"), page.Text);
    if (sameText(page.Style, PageStyles::Hangman))
        addHangman(body, page.Hangman);
    else if (sameText(page.Style, PageStyles::FlashCard))
        addFlashCards(body, page.FlashCards);
    return FinishPage(page.Name, page.Type, page.Style, page.NextPage, page.NextPageDisabled,
                      page.Scoring, body, page);
}

QString SerializeRealPlayerPage(PageRecord& page) {
    QString body = newBody(page);
    AppendElementWith(body, QLatin1String("TEXT"), page.Text,
                      {{QLatin1String("ALIGN"), page.Align}});
    // VIDEO is written even when file and embed text are both empty, whereas SerializeTextPage
    // leaves it out.
    AppendElementWith(body, QLatin1String("VIDEO"), QStringView(),
                      {{QLatin1String("SRC"), page.VideoFile},
                       {QLatin1String("EMBED"), page.VideoEmbed},
                       {QLatin1String("AUTOSTART"), BookManager::BoolText(page.VideoAutoStart)}});
    return FinishPage(page.Name, page.Type, page.Style, page.NextPage, page.NextPageDisabled,
                      page.Scoring, body, page);
}

// Shared by the multiple choice, prioritize, text entry and slider pages. An empty question is
// still written, so its alignment is not lost.
void WriteQuestion(QString& buffer, const PageRecord& page) {
    AppendElementWith(buffer, QLatin1String("QUESTION"), page.Text,
                      {{QLatin1String("ALIGN"), page.Align}});
}

// Picture and map are written independently: hot spots are kept even when the page has no picture
// file.
void WritePictureAndMap(QString& buffer, const PageRecord& page) {
    const int areas = qMin(page.ImageMap.AreaCount, ImageMapRecord::MaxAreas);
    if (!page.PictureFile.isEmpty()) {
        // Only a picture with hot spots in player mode gets a size; in the other cases SRC is the
        // file name as stored.
        if (gPlayerXMLMode && areas > 0) {
            int width = 0;
            int height = 0;
            QString substitute = page.PictureFile;
            // The hook can set the size and name another file to show. Without a hook the size
            // stays 0 by 0 and the page's own file is used.
            if (imageSizeHook()) imageSizeHook()(page.PictureFile, width, height, substitute);
            // Done after the hook so that blanks in a substituted name are covered too: "my
            // map.png" becomes "my%20map.png". The record keeps its blanks.
            substitute.replace(QLatin1Char(' '), QLatin1String("%20"));
            AppendElementWith(buffer, QLatin1String("PICTURE"), page.PictureDescription,
                              {{QLatin1String("SRC"), substitute},
                               {QLatin1String("WIDTH"), width},
                               {QLatin1String("HEIGHT"), height}},
                              Body::Encode);
        } else {
            AppendElementWith(buffer, QLatin1String("PICTURE"), page.PictureDescription,
                              {{QLatin1String("SRC"), page.PictureFile}}, Body::Encode);
        }
    }
    if (areas > 0) {
        QString map;
        QString bounds;
        for (int i = 1; i <= areas; ++i) {
            const HotSpotRecord& spot = page.ImageMap.Areas[i];
            // The string is reused for each spot and has to be emptied, or the numbers of earlier
            // spots would run into this one.
            bounds.clear();
            // The order is left, top, right, bottom, so a spot from 10,20 to 110,70 gives
            // "10,20,110,70". These are two corners, not a corner and a size.
            AppendNumber(bounds, spot.Left);
            bounds.append(QLatin1Char(','));
            AppendNumber(bounds, spot.Top);
            bounds.append(QLatin1Char(','));
            AppendNumber(bounds, spot.Right);
            bounds.append(QLatin1Char(','));
            AppendNumber(bounds, spot.Bottom);
            AppendElementWith(map, QLatin1String("AREA"), spot.AdaText,
                              {{QLatin1String("TYPE"), QStringView(u"RECT")},
                               {QLatin1String("BOUNDS"), bounds},
                               {QLatin1String("GRADE"), spot.Grade},
                               {QLatin1String("HREF"), spot.Link}},
                              Body::Encode);
        }
        addPlain(buffer, QLatin1String("MAP"), map);
    }
}

// The last step of every serializer but the URL one. It appends the common tail to the caller's
// body, so it must be called once, after the type's own elements, and the body is not reusable
// afterwards.
QString FinishPage(const QString& name, const QString& type, const QString& style,
                   const QString& nextPage, bool nextPageDisabled, const QString& scoring,
                   QString& body, PageRecord& page) {
    // Settled before the attributes are built, since both ID and SORTNAME come from it. The name
    // passed in may be page.Name itself, which ensureName can change, so the code below uses this
    // copy.
    const QString pageName = ensureName(name, page);
    addToolbar(body, page.Toolbar);
    addPlain(body, QLatin1String("NOTES"), page.Notes);
    addPlain(body, QLatin1String("NOTESREVIEWER"), page.ReviewerNotes);
    // The script sits two levels deep, as CODEBLOCK inside MACROS; without a script neither is
    // written.
    if (!page.Script.isEmpty()) {
        QString codeBlock;
        addPlain(codeBlock, QLatin1String("CODEBLOCK"), page.Script);
        addPlain(body, QLatin1String("MACROS"), codeBlock);
    }
    WritePictureAndMap(body, page);

    // The key is worked out only in player mode, the only mode in which it is written.
    const QString sortName = gPlayerXMLMode ? BookManager::SortName(pageName) : QString();
    const QString disabled = BookManager::BoolText(nextPageDisabled);
    // SORTNAME has to remain the last entry, because it is left out by ending the range one short.
    // A new attribute belongs before it.
    const Attribute attributes[] = {
        {QLatin1String("ID"), pageName},
        {QLatin1String("TYPE"), type},
        {QLatin1String("STYLE"), style},
        {QLatin1String("NEXTPAGE"), nextPage},
        {QLatin1String("NEXTPAGEDISABLED"), disabled},
        {QLatin1String("SCORING"), scoring},
        {QLatin1String("SORTNAME"), sortName},
    };
    QString element;
    // Only an estimate to avoid repeated growth: if the element turns out longer, the string still
    // grows as needed.
    element.reserve(body.size() + 8 * 24 + pageName.size() + type.size() + style.size() +
                    nextPage.size() + scoring.size() + sortName.size());
    // Seven attributes are passed in player mode and six otherwise. The body goes in as it is
    // because its elements are already written; encoding it again would spoil their tags.
    AppendElementWith(element, QLatin1String("PAGE"), body, std::begin(attributes),
                      std::end(attributes) - (gPlayerXMLMode ? 0 : 1), Body::AsIs);
    // Run over the finished element, so that breaks in the attributes are caught as well as those
    // in the body. The string is moved in to spare a copy of the whole page.
    return toOneLine(std::move(element));
}

} // namespace BookManagerFormat2
