// Reads a stored PAGE element into a page record and brings pages written by older
// versions up to date. Book files come from anywhere: nothing here fails, and no number
// read from a file reaches a slot that does not exist.
#include "book/BookManagerPage.h"

#include "foundation/OADataClass.h"
#include "foundation/XMLModule.h"
#include "uitext/LanguageOA.h"

#include <algorithm>
#include <string_view>

#include <cmath>
#include <limits>

namespace {

using XMLModule::XMLDecode;

// Turns the markup of one page into a PageRecord. The start tag's attributes are read first, the
// scanner is then set over the element's content, and each child element found there is looked up
// by name in a sorted table whose handler copies it into the record. Handlers share no state but
// the scanner, standing on the current element, and the record, whose list counts double as the
// fill position. Upgrades of older page forms run last, because they judge the type, style, counts
// and cells the handlers have filled in.
bool sameText(QStringView a, QLatin1String b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A whole number, or 0 when the text is none. A fraction is rounded half to even, as every
// whole number of the program is; a number beyond 64 bits stays outside every range below.
qint64 wholeNumber64(const QString& text) {
    // The integer reading comes first because a double cannot hold every 64-bit value exactly.
    // Only text that fails it goes through the floating-point path, where "2.5" gives 2, "3.5"
    // gives 4 and "abc" gives 0.
    const QString trimmed = text.trimmed();
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    if (ok) return value;
    const double real = trimmed.toDouble(&ok);
    if (!ok || std::isnan(real)) return 0;
    // The limit lies just under the largest qint64 (about 9.22e18), so the cast below is defined
    // even for "1e30" or an infinity. The clamped value is still far too large for a 16-bit or
    // 32-bit field, and wholeNumber then turns it into 0.
    constexpr double limit = 9.0e18;
    return static_cast<qint64>(std::nearbyint(qBound(-limit, real, limit)));
}

// A whole number in the range of T; a number outside it cannot be stored and leaves 0.
template <typename T> T wholeNumber(const QString& text) {
    // The range is tested on the 64-bit value before narrowing, so a number neither wraps nor
    // sticks at the limit: "70000" read as qint16 gives 0, not 4464 or 32767.
    const qint64 value = wholeNumber64(text);
    if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max()) return 0;
    return static_cast<T>(value);
}

// A 16-bit count or slot number, as the file format's Integer fields are.
int integer16(const QString& text) {
    return wholeNumber<qint16>(text);
}

// The next slot of a list, or 0 when the list is full.
int nextSlot(int& count, int limit) {
    // Slots are numbered from 1, which lets 0 mean "full" and serve directly as the false case of
    // the callers' if. The last slot handed out equals limit, so an array filled this way needs
    // limit + 1 entries. Once the list is full the count stays put, and further elements are
    // dropped while the earlier ones are kept.
    if (count < 0) count = 0;
    if (count >= limit) return 0;
    return ++count;
}

// Steps over the elements of one level. An element without its end tag, or damaged markup,
// ends the level there; what was read before stays.
bool nextElement(OADataClass& scanner) {
    // The catch covers the stepping alone. An OrvaError raised while a handler reads content or
    // attributes passes through to ParsePage, which stops reading the page there.
    try {
        return scanner.MoreTags(false);
    } catch (const OrvaError&) {
        return false;
    }
}

// ---- element handlers -------------------------------------------------------------------

using Handler = void (*)(OADataClass&, PageRecord&);

void readText(OADataClass& s, PageRecord& p) {
    // TEXT and QUESTION both come here and TOPIC writes the same field, so the last of them in the
    // page decides Text. The content is stored as markup, without XMLDecode, unlike captions and
    // labels that are plain text.
    p.Text = s.Content();
    p.Align = s.Attr(QStringLiteral("ALIGN"));
}

void readTopic(OADataClass& s, PageRecord& p) {
    // Align is left alone, so a value set by an earlier TEXT or QUESTION survives.
    p.Text = s.Content();
}
void readTopics(OADataClass& s, PageRecord& p) {
    p.TopicsText = s.Content();
}

void readSubtopic(OADataClass& s, PageRecord& p) {
    if (const int i = nextSlot(p.SubtopicCount, PageRecord::MaxSubtopics)) {
        p.Subtopics[i].Caption = XMLDecode(s.Content());
        p.Subtopics[i].Link = s.Attr(QStringLiteral("HREF"));
    }
}

void readNotes(OADataClass& s, PageRecord& p) {
    p.Notes = s.Content();
}
void readReviewerNotes(OADataClass& s, PageRecord& p) {
    p.ReviewerNotes = s.Content();
}

void readMacros(OADataClass& s, PageRecord& p) {
    // Nested elements are stepped through with a scanner of their own, which keeps their names
    // apart from the page's: a BUTTON in a TOOLBAR never reaches readButton. Of several CODEBLOCK
    // elements the last one's content becomes the script.
    OADataClass inner = s.ContentScanner();
    while (nextElement(inner))
        if (sameText(inner.TagNameView(), QLatin1String("CODEBLOCK"))) p.Script = inner.Content();
}

void readHint(OADataClass& s, PageRecord& p) {
    if (const int i = nextSlot(p.HintCount, PageRecord::MaxHints)) p.Hints[i] = s.Content();
}

void readResponse(OADataClass& s, ResponseRecord& response) {
    response.Text = s.Content();
    response.NextPage = s.Attr(QStringLiteral("NEXTPAGE"));
    response.Script = s.Attr(QStringLiteral("SCRIPT"));
}

void readRight(OADataClass& s, PageRecord& p) {
    readResponse(s, p.Right);
}
void readWrong(OADataClass& s, PageRecord& p) {
    readResponse(s, p.Wrong);
}

void readPicture(OADataClass& s, PageRecord& p) {
    p.PictureFile = s.Attr(QStringLiteral("SRC"));
    p.PictureDescription = XMLDecode(s.Content());
}

void readBounds(const QString& bounds, HotSpotRecord& spot) {
    // The parts are taken in the order left, top, right, bottom. "10,20,110" sets three sides and
    // leaves Bottom as it was, parts after the fourth are ignored, and a part that is no number
    // sets its side to 0.
    const QStringList parts = bounds.split(QLatin1Char(','));
    qint32* const coordinates[] = {&spot.Left, &spot.Top, &spot.Right, &spot.Bottom};
    for (int i = 0; i < 4 && i < parts.size(); ++i)
        *coordinates[i] = wholeNumber<qint32>(parts.at(i));
}

void readMap(OADataClass& s, PageRecord& p) {
    OADataClass inner = s.ContentScanner();
    while (nextElement(inner)) {
        if (!sameText(inner.TagNameView(), QLatin1String("AREA"))) continue;
        // Areas are numbered on from the current count, so a second MAP in the same page adds its
        // areas after those of the first.
        const int i = nextSlot(p.ImageMap.AreaCount, ImageMapRecord::MaxAreas);
        if (!i) continue;
        HotSpotRecord& spot = p.ImageMap.Areas[i];
        spot.AdaText = XMLDecode(inner.Content());
        spot.Grade = inner.Attr(QStringLiteral("GRADE"));
        spot.Link = inner.Attr(QStringLiteral("HREF"));
        readBounds(inner.Attr(QStringLiteral("BOUNDS")), spot);
    }
}

void readSound(OADataClass& s, PageRecord& p) {
    p.SoundFile = s.Attr(QStringLiteral("SRC"));
    p.SoundTranscript = XMLDecode(s.Content());
}

void readVideo(OADataClass& s, PageRecord& p) {
    p.VideoFile = s.Attr(QStringLiteral("SRC"));
    p.VideoEmbed = s.Attr(QStringLiteral("EMBED"));
    p.VideoAutoStart = BookManager::ParseBool(s.Attr(QStringLiteral("AUTOSTART")));
}

void readAnimations(OADataClass& s, PageRecord& p) {
    OADataClass inner = s.ContentScanner();
    while (nextElement(inner)) {
        if (!sameText(inner.TagNameView(), QLatin1String("SLIDE"))) continue;
        if (const int i = nextSlot(p.SlideCount, PageRecord::MaxSlides))
            p.Slides[i] = inner.Attr(QStringLiteral("SRC"));
    }
}

void readButton(OADataClass& s, PageRecord& p) {
    if (const int i = nextSlot(p.ButtonCount, PageRecord::MaxButtons))
        p.Buttons[i] = XMLDecode(s.Content());
}

void readDetail(OADataClass& s, PageRecord& p) {
    if (const int i = nextSlot(p.DetailCount, PageRecord::MaxDetails)) p.Details[i] = s.Content();
}

void readFeedback(OADataClass& s, PageRecord& p) {
    // Both numbers are read in 64 bits so that one too large for a slot stays recognisable. A
    // 16-bit reading would turn "70000" into 0, which here means "not given", and the feedback
    // would land in the cell of button 1.
    const qint64 button = wholeNumber64(s.Attr(QStringLiteral("BUTTON")));
    const qint64 detail = wholeNumber64(s.Attr(QStringLiteral("DETAIL")));
    // Feedback without a button and a detail belongs to the page as a whole, not to a cell.
    if (button == 0 && detail == 0) {
        p.Feedback = s.Content();
        return;
    }
    // When just one of the two is given, the other counts as 1: BUTTON="2" alone fills cell (2,
    // 1), and DETAIL="3" alone fills cell (1, 3).
    const qint64 b = button == 0 ? 1 : button;
    const qint64 d = detail == 0 ? 1 : detail;
    // A cell that the page cannot hold (a fourth button, an eighth detail) is dropped
    // rather than written over a neighbour.
    if (b > PageRecord::MaxFeedbackButtons || d > PageRecord::MaxDetails ||
        !PageRecord::HasCell(int(b), int(d)))
        return;
    FeedbackRecord& cell = p.Cell(int(b), int(d));
    cell.Text = s.Content();
    cell.Grade = s.Attr(QStringLiteral("GRADE"));
    cell.NextPage = s.Attr(QStringLiteral("NEXTPAGE"));
    cell.Script = s.Attr(QStringLiteral("SCRIPT"));
}

void readChecks(OADataClass& s, PageRecord& p) {
    // The grid is cleared over the details and buttons counted so far, so what is cleared depends
    // on the DETAIL and BUTTON elements that stand before CHECKS in the page. The bounds keep the
    // loops within the grid whatever the counts hold.
    const int details = qBound(0, p.DetailCount, PageRecord::MaxDetails);
    const int columns = qBound(0, p.ButtonCount, PageRecord::MaxCheckColumns);
    for (int d = 1; d <= details; ++d)
        for (int b = 1; b <= columns; ++b)
            p.SetCheck(b, d, false);
    // PopCheck works on this copy and returns one detail and button pair per call. The loop ends
    // when the list is empty, so it relies on every call taking some text off. A pair outside the
    // grid is skipped and the rest of the list is still read.
    QString list = s.Content();
    while (!list.isEmpty()) {
        int detail = 0;
        int button = 0;
        TypeDefsModule::PopCheck(list, detail, button);
        if (PageRecord::HasCheck(button, detail)) p.SetCheck(button, detail, true);
    }
}

void readItem(OADataClass& s, PageRecord& p) {
    if (const int i = nextSlot(p.ItemCount, PageRecord::MaxItems)) {
        p.Items[i].Text = XMLDecode(s.Content());
        p.Items[i].Category = integer16(s.Attr(QStringLiteral("CATEGORY")));
    }
}

void readItemsLabel(OADataClass& s, PageRecord& p) {
    // Slot 0 is reserved for the label of the items themselves. nextSlot never hands out 0, so no
    // CATEGORY element can overwrite it, and upgradeItemsLabel fills it on Prioritize pages that
    // leave it empty.
    p.Categories[0] = XMLDecode(s.Content());
}

void readCategory(OADataClass& s, PageRecord& p) {
    if (const int i = nextSlot(p.CategoryCount, PageRecord::MaxCategories))
        p.Categories[i] = XMLDecode(s.Content());
}

void readOrdered(OADataClass& s, PageRecord& p) {
    p.Ordered = BookManager::ParseBool(s.Content());
}
void readShuffle(OADataClass& s, PageRecord& p) {
    // A page without this element keeps the true that ParsePage sets beforehand.
    p.Shuffle = BookManager::ParseBool(s.Content());
}
void readMin(OADataClass& s, PageRecord& p) {
    p.Min = wholeNumber<qint32>(s.Content());
}
void readMax(OADataClass& s, PageRecord& p) {
    p.Max = wholeNumber<qint32>(s.Content());
}

void readPhrase(OADataClass& s, PageRecord& p) {
    if (const int i = nextSlot(p.PhraseCount, PageRecord::MaxPhrases))
        p.Phrases[i] = XMLDecode(s.Content());
}

void readSlider(OADataClass& s, PageRecord& p) {
    if (const int i = nextSlot(p.SliderCount, PageRecord::MaxSliders))
        p.Sliders[i] = XMLDecode(s.Content());
}

void readDivision(OADataClass& s, PageRecord& p) {
    if (const int i = nextSlot(p.DivisionCount, PageRecord::MaxDivisions)) {
        p.Divisions[i].Text = s.Content();
        p.Divisions[i].Grade = s.Attr(QStringLiteral("GRADE"));
        p.Divisions[i].NextPage = s.Attr(QStringLiteral("NEXTPAGE"));
        p.Divisions[i].Script = s.Attr(QStringLiteral("SCRIPT"));
    }
}

QString answerMatches(const OADataClass& s) {
    // Both forms end up as one phrase per line: MATCHES="red{tab}blue" becomes "red", a line break
    // and "blue". An empty MATCHES counts as absent and falls through to the older form.
    QString matches = s.Attr(QStringLiteral("MATCHES"));
    if (!matches.isEmpty()) {
        matches.replace(QLatin1String("{TAB}"), QLatin1String("\r\n"), Qt::CaseInsensitive);
        return matches;
    }
    // The older form: one MATCH attribute per phrase.
    QStringList lines;
    // The attributes are walked by position, counted from 1, because the same name may occur
    // several times and a lookup by name yields a single value.
    for (int i = 1; i <= s.NumAttributes(); ++i)
        if (sameText(s.AttrName(i), QLatin1String("MATCH"))) lines << s.AttrVal(i);
    return lines.join(QLatin1String("\r\n"));
}

void readAnswer(OADataClass& s, PageRecord& p) {
    const int i = nextSlot(p.AnswerCount, PageRecord::MaxAnswers);
    if (!i) return;
    AnswerRecord& answer = p.Answers[i];
    answer.Feedback.Text = s.Content();
    answer.Feedback.Grade = s.Attr(QStringLiteral("GRADE"));
    answer.Feedback.NextPage = s.Attr(QStringLiteral("NEXTPAGE"));
    answer.Feedback.Script = s.Attr(QStringLiteral("SCRIPT"));
    // A negative index is raised to 0, so the stored style is never below the first entry of the
    // list.
    answer.MatchStyle = qMax(0, TypeDefsModule::IndexInList(TypeDefsModule::MatchStyleNames(),
                                                            s.Attr(QStringLiteral("MATCHSTYLE"))));
    answer.Comment = s.Attr(QStringLiteral("COMMENT"));
    answer.Matches = answerMatches(s);
}

void readInitialText(OADataClass& s, PageRecord& p) {
    p.InitialText = s.Content();
}
void readCorrectText(OADataClass& s, PageRecord& p) {
    p.CorrectText = s.Content();
}
void readSlackBefore(OADataClass& s, PageRecord& p) {
    p.SlackWordsBefore = integer16(s.Content());
}
void readSlackAfter(OADataClass& s, PageRecord& p) {
    p.SlackWordsAfter = integer16(s.Content());
}

void readToolbar(OADataClass& s, PageRecord& p) {
    p.Toolbar.Mode = s.Attr(QStringLiteral("MODE"));
    OADataClass inner = s.ContentScanner();
    while (nextElement(inner)) {
        if (sameText(inner.TagNameView(), QLatin1String("BUTTON")))
            p.Toolbar.Buttons.append({inner.Attr(QStringLiteral("NAME")),
                                      inner.Attr(QStringLiteral("HREF")),
                                      inner.Attr(QStringLiteral("TARGET"))});
    }
}

void readHangman(OADataClass& s, PageRecord& p) {
    // Phrases and pictures start afresh, so a later HANGMAN element replaces those of an earlier
    // one instead of adding to them. Topic is not cleared and changes only when a TOPIC is met.
    p.Hangman.Phrases.clear();
    p.Hangman.Pictures.clear();
    OADataClass inner = s.ContentScanner();
    while (nextElement(inner)) {
        // This is a view without a copy of the name, so it must not be kept beyond this pass of
        // the loop.
        const QStringView tag = inner.TagNameView();
        if (sameText(tag, QLatin1String("TOPIC")))
            // Typed as plain text and stored as it stands, but for the characters the code
            // page lacks, which the book file holds as references.
            p.Hangman.Topic = XMLModule::DecodeCharRefs(inner.Content());
        else if (sameText(tag, QLatin1String("PHRASE")))
            p.Hangman.Phrases.append(
                {inner.Attr(QStringLiteral("ITEM")), inner.Attr(QStringLiteral("NOTES"))});
        else if (sameText(tag, QLatin1String("PICTURE")))
            p.Hangman.Pictures.append({inner.Attr(QStringLiteral("SRC")), inner.Content()});
    }
}

void readFlashCards(OADataClass& s, PageRecord& p) {
    // Cards are paired by order alone: a QUESTION opens a card and an ANSWER goes to the card
    // opened last. For question, question, answer, the first card keeps an empty answer. An ANSWER
    // before any QUESTION is dropped, and a second one for the same card replaces the first.
    OADataClass inner = s.ContentScanner();
    while (nextElement(inner)) {
        const QStringView tag = inner.TagNameView();
        if (sameText(tag, QLatin1String("QUESTION")))
            p.FlashCards.append({XMLDecode(inner.Content()), QString()});
        else if (sameText(tag, QLatin1String("ANSWER")) && !p.FlashCards.isEmpty())
            p.FlashCards.last().Answer = XMLDecode(inner.Content());
    }
}

// Element names in upper case and what each does to the record, in name order.
struct NamedHandler {
    // The view refers to a string literal, which lives as long as the program, so the table owns
    // no text and can be constexpr.
    std::string_view name;
    Handler handler;
};

// The table is searched by halving, so entries must stay in ascending byte order, a shorter name
// before a longer one that begins with it (ITEM, then ITEMS). An entry out of order may not be
// found, and its elements would then be skipped without any message.
constexpr NamedHandler kHandlers[] = {
    {"ANIMATIONS", readAnimations},
    {"ANSWER", readAnswer},
    {"BUTTON", readButton},
    {"CATEGORY", readCategory},
    {"CHECKS", readChecks},
    {"CORRECTTEXT", readCorrectText},
    {"DETAIL", readDetail},
    {"DIVISION", readDivision},
    {"FEEDBACK", readFeedback},
    {"FLASHCARD", readFlashCards},
    {"HANGMAN", readHangman},
    {"HINT", readHint},
    {"INITIALTEXT", readInitialText},
    {"ITEM", readItem},
    {"ITEMS", readItemsLabel},
    {"MACROS", readMacros},
    {"MAP", readMap},
    {"MAX", readMax},
    {"MIN", readMin},
    {"NOTES", readNotes},
    {"NOTESREVIEWER", readReviewerNotes},
    {"ORDERED", readOrdered},
    {"PHRASE", readPhrase},
    {"PICTURE", readPicture},
    {"QUESTION", readText},
    {"RIGHT", readRight},
    {"SHUFFLE", readShuffle},
    {"SLACKWORDSAFTER", readSlackAfter},
    {"SLACKWORDSBEFORE", readSlackBefore},
    {"SLIDER", readSlider},
    {"SOUND", readSound},
    {"SUBTOPIC", readSubtopic},
    {"TEXT", readText},
    {"TOOLBAR", readToolbar},
    {"TOPIC", readTopic},
    {"TOPICS", readTopics},
    {"VIDEO", readVideo},
    {"WRONG", readWrong},
};

Handler handlerNamed(std::string_view upperName) {
    // The search gives the first entry not below the name, which need not be equal: "ITEMX" lands
    // on MACROS. Hence the comparison afterwards, and the test for the end before it, since a name
    // above WRONG has no entry to look at.
    const auto* at = std::lower_bound(
        std::begin(kHandlers), std::end(kHandlers), upperName,
        [](const NamedHandler& entry, std::string_view name) { return entry.name < name; });
    return at != std::end(kHandlers) && at->name == upperName ? at->handler : nullptr;
}

// The handler of an element name in any case. Names are ASCII and short, and are matched
// without building a string; any other name takes the full Unicode upper case, in which
// a few letters (a ligature, a dotless i) become the ASCII of a known name.
Handler handlerOf(QStringView tag) {
    // The longest name in the table has 16 letters, so every plain spelling of a known name fits.
    // A longer name takes the slower path below instead of being cut.
    char upper[24];
    const qsizetype size = tag.size();
    if (size <= qsizetype(sizeof upper)) {
        bool ascii = true;
        for (qsizetype i = 0; i < size && ascii; ++i) {
            const char16_t c = tag.at(i).unicode();
            // The first character beyond ASCII ends the loop, and the partly filled buffer is then
            // not used.
            ascii = c < 0x80;
            upper[i] = c >= u'a' && c <= u'z' ? char(c - 0x20) : char(c);
        }
        if (ascii) return handlerNamed(std::string_view(upper, size_t(size)));
    }
    // The bytes are held in a local variable because the view passed on the next line points into
    // them.
    const QByteArray name = tag.toString().toUpper().toLatin1();
    return handlerNamed(std::string_view(name.constData(), size_t(name.size())));
}

// ---- upgrades of older page forms ------------------------------------------------------

bool isType(const PageRecord& p, QLatin1String type) {
    return sameText(p.Type, type);
}
bool isStyle(const PageRecord& p, QLatin1String style) {
    return sameText(p.Style, style);
}

// Once the style is changed the page no longer matches the test, so a page saved and read again is
// not converted twice. It stays a Prioritize page, so upgradeItemsLabel still applies to it.
void upgradeOrderStyle(PageRecord& p) {
    if (!isType(p, PageTypes::Prioritize) || !isStyle(p, PageStyles::POrder)) return;
    BookManager::LogPageMessage(
        p, MessageLevel::Info,
        QStringLiteral("Converting Order style to Drag Drop with Order flag"));
    if (p.CategoryCount <= 0) {
        p.CategoryCount = 1;
        p.Categories[1] = LanguageOA::Text(TextKey::DefaultCorrect);
    }
    p.Style = PageStyles::PDrag;
    p.Ordered = true;
}

int detailsOf(const PageRecord& p) {
    return qBound(0, p.DetailCount, PageRecord::MaxDetails);
}

// The checks are derived from the grades in the first button's cells: detail 3 is checked exactly
// when cell (1, 3) is graded right. This overrides what a CHECKS element said, and it has to wait
// until every FEEDBACK element is read.
void upgradeCheckBoxesSetChecks(PageRecord& p) {
    if (!isType(p, PageTypes::MultipleChoice) || !isStyle(p, PageStyles::CheckBoxesSet)) return;
    for (int d = 1; d <= detailsOf(p); ++d)
        p.SetCheck(1, d, sameText(p.Cell(1, d).Grade, Grades::Right));
}

void upgradeMultiButtonBranches(PageRecord& p) {
    if (!isType(p, PageTypes::MultipleChoice) || !isStyle(p, PageStyles::ChooseMultiButtons))
        return;
    // Only the branch target is removed; the cell's text, grade and script stay. Each cleared cell
    // adds its own line to the log, so a page with three such branches gets three warnings.
    for (int d = 1; d <= detailsOf(p); ++d) {
        for (int b = 1; b <= p.FeedbackButtonCount(); ++b) {
            FeedbackRecord& cell = p.Cell(b, d);
            if (cell.NextPage.isEmpty()) continue;
            cell.NextPage.clear();
            BookManager::LogPageMessage(p, MessageLevel::Warning,
                                        QStringLiteral("Cruft from MC to MCSet Branch"));
        }
    }
}

void upgradeItemsLabel(PageRecord& p) {
    if (!isType(p, PageTypes::Prioritize) || !p.Categories[0].isEmpty()) return;
    p.Categories[0] = QStringLiteral("Items");
    BookManager::LogPageMessage(
        p, MessageLevel::Info,
        QStringLiteral("Defining Items category name for older Prioritize version"));
}

void upgradeButtonDetails(PageRecord& p) {
    if (!isStyle(p, PageStyles::ChooseButtons) || p.DetailCount <= 0) return;
    // Setting the count to 0 hides the details without erasing their text, which is why Details[1]
    // can still be quoted in the message below.
    p.DetailCount = 0;
    BookManager::LogPageMessage(p, MessageLevel::Info,
                                QStringLiteral("Button type has >0 details, probably from page "
                                               "type conversion. Info: Detail(1)=") +
                                    p.Details[1]);
}

void upgradeCheckBoxesSetNextPage(PageRecord& p) {
    if (!isType(p, PageTypes::MultipleChoice) || !isStyle(p, PageStyles::CheckBoxesSet) ||
        !p.NextPageDisabled)
        return;
    p.NextPageDisabled = false;
    BookManager::LogPageMessage(p, MessageLevel::Warning,
                                QStringLiteral("Next page was disabled for Check Boxes Set. This "
                                               "is not allowed."));
}

// Each step tests type and style for itself and leaves other pages untouched. The order style
// comes first because it changes the style the later steps look at, and the order here is also the
// order of the lines in ConversionLog.
void applyUpgrades(PageRecord& p) {
    upgradeOrderStyle(p);
    upgradeCheckBoxesSetChecks(p);
    upgradeMultiButtonBranches(p);
    upgradeItemsLabel(p);
    upgradeButtonDetails(p);
    upgradeCheckBoxesSetNextPage(p);
}

// ---- the start tag -----------------------------------------------------------------------

struct PageHeader {
    QString name, type, style, nextPage, scoring, href;
    bool nextPageDisabled = false;
};

PageHeader headerOf(const OADataClass& scanner) {
    PageHeader h;
    // With no tag under the scanner every field keeps its default: empty strings and a next page
    // that is not disabled.
    if (scanner.TagNameView().isEmpty()) return h;
    h.name = scanner.Attr(QStringLiteral("ID"));
    h.type = scanner.Attr(QStringLiteral("TYPE"));
    h.style = scanner.Attr(QStringLiteral("STYLE"));
    h.nextPage = scanner.Attr(QStringLiteral("NEXTPAGE"));
    h.nextPageDisabled = BookManager::ParseBool(scanner.Attr(QStringLiteral("NEXTPAGEDISABLED")));
    h.scoring = scanner.Attr(QStringLiteral("SCORING"));
    h.href = scanner.Attr(QStringLiteral("HREF"));
    return h;
}

// Moves to the first element and leaves the scanner over its content.
PageHeader enterFirstElement(OADataClass& scanner) {
    scanner.Reset();
    // The header is read whether or not the element is closed, so a page cut off in the middle
    // still gives its name, type and style. The element's own name is not tested here;
    // ReadPageHeader is the one that looks for PAGE.
    const bool closed = nextElement(scanner);
    const PageHeader header = headerOf(scanner);
    // An element without its end has no content to rely on. Giving the scanner an empty text makes
    // the caller's loop over the children end at once.
    if (closed)
        scanner.EnterContent();
    else
        scanner.Data(QString());
    return header;
}

} // namespace

namespace BookManager {

PageRecord ParsePage(const QString& /*name*/, const QString& pageText) {
    OADataClass scanner(pageText);
    PageRecord page;
    BookManagerFormat2::ParsePage(scanner, page);
    return page;
}

void LogPageMessage(PageRecord& page, MessageLevel level, const QString& text) {
    QLatin1String word("Info");
    if (level == MessageLevel::Error)
        word = QLatin1String("Error");
    else if (level == MessageLevel::Warning)
        word = QLatin1String("Warning");
    // The separator goes before an entry and not after it, so the log has neither a leading nor a
    // trailing line break.
    if (!page.ConversionLog.isEmpty()) page.ConversionLog += QLatin1String("\r\n");
    page.ConversionLog += word + QLatin1String(": ") + text;
}

} // namespace BookManager

namespace BookManagerFormat2 {

// The scanner is left over the element's content, ready for reading the children. All outputs are
// overwritten, with defaults when there is no element.
void ParsePageHeader(OADataClass& scanner, QString& name, QString& type, QString& style,
                     QString& nextPage, bool& nextPageDisabled, QString& scoring) {
    const PageHeader h = enterFirstElement(scanner);
    name = h.name;
    type = h.type;
    style = h.style;
    nextPage = h.nextPage;
    nextPageDisabled = h.nextPageDisabled;
    scoring = h.scoring;
}

void ReadPageHeader(OADataClass& scanner, QString& name, QString& type, QString& style,
                    QString& nextPage, QString& scoring) {
    scanner.Reset();
    PageHeader h;
    for (;;) {
        // Elements before the PAGE are passed over. The name is tested before the result of the
        // step, so a PAGE lacking its end tag still yields its header. If none is found the
        // outputs become empty, and unlike ParsePageHeader this does not enter the content.
        const bool closed = nextElement(scanner);
        if (sameText(scanner.TagNameView(), QLatin1String("PAGE"))) {
            h = headerOf(scanner);
            break;
        }
        if (!closed) break;
    }
    name = h.name;
    type = h.type;
    style = h.style;
    nextPage = h.nextPage;
    scoring = h.scoring;
}

void ParsePage(OADataClass& scanner, PageRecord& page) {
    const PageHeader h = enterFirstElement(scanner);
    page.Name = h.name;
    page.Type = h.type;
    page.Style = h.style;
    page.NextPage = h.nextPage;
    page.NextPageDisabled = h.nextPageDisabled;
    page.Scoring = h.scoring;
    // The other header fields are overwritten even by empty values, but a URL already in the
    // record survives when the tag has no HREF.
    if (!h.href.isEmpty()) page.URL = h.href;

    // The handlers append from the current count, so these lists must go back to 0 before the
    // first child is read; otherwise a reused record would keep its old entries in front of the
    // new ones. The log is emptied here because the upgrades at the end add to it.
    page.ConversionLog.clear();
    page.ImageMap.AreaCount = 0;
    page.SlideCount = 0;
    page.ButtonCount = 0;
    page.DetailCount = 0;
    page.HintCount = 0;
    page.ItemCount = 0;
    page.CategoryCount = 0;
    page.SubtopicCount = 0;
    page.Shuffle = true;

    try {
        while (nextElement(scanner)) {
            // An element with no handler is stepped over silently, so an unknown name does not
            // keep the elements after it from being read.
            const Handler handler = handlerOf(scanner.TagNameView());
            if (handler) handler(scanner, page);
        }
    } catch (const OrvaError&) {
        // Reading ends here; the fields read so far stay and the upgrades still run.
    }
    applyUpgrades(page);
}

} // namespace BookManagerFormat2
