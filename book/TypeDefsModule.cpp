// The book and page records' shared state, the vocabulary tables and the value routines.
#include "book/TypeDefsModule.h"

#include "foundation/Strings.h"
#include "uitext/LanguageOA.h"
#include "uitext/ValueFormat.h"

#include <tuple>

// ---------------------------------------------------------------------------------------
// Record equality
// ---------------------------------------------------------------------------------------

bool AuthorRecord::operator==(const AuthorRecord& o) const {
    // std::tie makes tuples of references, so nothing is copied for the comparison. Both sides
    // must list the same fields in the same order, here and in the operators below; a new field
    // has to be added to both or changes to it go unnoticed.
    return std::tie(Name, Title, School, Email, Phone, WebAddress) ==
           std::tie(o.Name, o.Title, o.School, o.Email, o.Phone, o.WebAddress);
}

bool VariableRecord::operator==(const VariableRecord& o) const {
    return std::tie(Name, Default, Comment) == std::tie(o.Name, o.Default, o.Comment);
}

bool ExtraTagRecord::operator==(const ExtraTagRecord& o) const {
    return std::tie(Name, Content) == std::tie(o.Name, o.Content);
}

bool BookInfoRecord::operator==(const BookInfoRecord& o) const {
    // The authors, extra tags and variables are lists, so their order counts: the same authors in
    // another order make the books unequal.
    return std::tie(Title, Category, Authors, Version, RequiredVersion, Copyrights, CreateDate,
                    ModifyDate, Notes, Password, Distribution, Credits, Description, CompletionTime,
                    ExtraTags, PageEncoding, Variables) ==
           std::tie(o.Title, o.Category, o.Authors, o.Version, o.RequiredVersion, o.Copyrights,
                    o.CreateDate, o.ModifyDate, o.Notes, o.Password, o.Distribution, o.Credits,
                    o.Description, o.CompletionTime, o.ExtraTags, o.PageEncoding, o.Variables);
}

bool PageEntry::operator==(const PageEntry& o) const {
    // Session state takes part too: two entries with the same content differ when only one has
    // been visited, answered or marked as modified.
    return std::tie(Name, Type, Style, NextPage, NextPageDisabled, Scoring, Text, Modified,
                    InOutline, Visited, AnswerGrade, AnswerText, Processed,
                    MapXML) == std::tie(o.Name, o.Type, o.Style, o.NextPage, o.NextPageDisabled,
                                        o.Scoring, o.Text, o.Modified, o.InOutline, o.Visited,
                                        o.AnswerGrade, o.AnswerText, o.Processed, o.MapXML);
}

bool OutlineEntry::operator==(const OutlineEntry& o) const {
    return std::tie(Level, Caption, PageIndex) == std::tie(o.Level, o.Caption, o.PageIndex);
}

bool LinkRecord::operator==(const LinkRecord& o) const {
    return std::tie(SourcePage, Kind, TargetScheme, Target) ==
           std::tie(o.SourcePage, o.Kind, o.TargetScheme, o.Target);
}

// Rows count from 1, so row 1 is Pages[0]. A row that HasPage refuses throws OrvaError 9 instead
// of reaching the container.
PageEntry& BookRecord::Page(int row) {
    if (!HasPage(row)) throw OrvaError(9, QStringLiteral("Subscript out of range"));
    return Pages[row - 1];
}

const PageEntry& BookRecord::Page(int row) const {
    if (!HasPage(row)) throw OrvaError(9, QStringLiteral("Subscript out of range"));
    return Pages[row - 1];
}

bool ResponseRecord::operator==(const ResponseRecord& o) const {
    return std::tie(Text, NextPage, Script) == std::tie(o.Text, o.NextPage, o.Script);
}

bool FeedbackRecord::operator==(const FeedbackRecord& o) const {
    return std::tie(Text, Grade, NextPage, Script) ==
           std::tie(o.Text, o.Grade, o.NextPage, o.Script);
}

bool HotSpotRecord::operator==(const HotSpotRecord& o) const {
    return std::tie(Left, Top, Right, Bottom, Grade, Link, AdaText) ==
           std::tie(o.Left, o.Top, o.Right, o.Bottom, o.Grade, o.Link, o.AdaText);
}

// Areas is compared as a whole, not just up to AreaCount, so leftovers in slots past the count
// make two maps unequal.
bool ImageMapRecord::operator==(const ImageMapRecord& o) const {
    return std::tie(AreaCount, Areas) == std::tie(o.AreaCount, o.Areas);
}

bool SubtopicRecord::operator==(const SubtopicRecord& o) const {
    return std::tie(Caption, Link) == std::tie(o.Caption, o.Link);
}

bool ItemRecord::operator==(const ItemRecord& o) const {
    return std::tie(Text, Category) == std::tie(o.Text, o.Category);
}

// Feedback is compared through FeedbackRecord's own operator, so a change in its grade or script
// shows up here as well.
bool AnswerRecord::operator==(const AnswerRecord& o) const {
    return std::tie(Feedback, MatchStyle, Matches, Comment) ==
           std::tie(o.Feedback, o.MatchStyle, o.Matches, o.Comment);
}

bool ToolbarButtonRecord::operator==(const ToolbarButtonRecord& o) const {
    return std::tie(Name, Href, Target) == std::tie(o.Name, o.Href, o.Target);
}

bool ToolbarRecord::operator==(const ToolbarRecord& o) const {
    return std::tie(Mode, Buttons) == std::tie(o.Mode, o.Buttons);
}

bool HangmanPhraseRecord::operator==(const HangmanPhraseRecord& o) const {
    return std::tie(Item, Notes) == std::tie(o.Item, o.Notes);
}

bool HangmanPictureRecord::operator==(const HangmanPictureRecord& o) const {
    return std::tie(File, Caption) == std::tie(o.File, o.Caption);
}

// Phrases and pictures are compared element by element through the operators of their records
// above.
bool HangmanRecord::operator==(const HangmanRecord& o) const {
    return std::tie(Topic, Phrases, Pictures) == std::tie(o.Topic, o.Phrases, o.Pictures);
}

bool FlashCardRecord::operator==(const FlashCardRecord& o) const {
    return std::tie(Question, Answer) == std::tie(o.Question, o.Answer);
}

// ---------------------------------------------------------------------------------------
// Page record cells
// ---------------------------------------------------------------------------------------

bool PageRecord::HasCell(int button, int detail) {
    // Both numbers start at 1, so 0 is refused along with anything past the limits.
    return button >= 1 && button <= MaxFeedbackButtons && detail >= 1 && detail <= MaxDetails;
}

// Maps a button and a detail to one slot in rows of 8: button 2, detail 3 is 2 * 8 + 3 = 19.
// Details start at 1, so slots stay distinct while MaxDetails is at most 8; raising it further
// needs a wider row here and in checkIndex.
int PageRecord::CellIndex(int button, int detail) {
    if (!HasCell(button, detail)) throw OrvaError(9, QStringLiteral("Subscript out of range"));
    return button * 8 + detail;
}

// Throws through CellIndex for a pair outside the grid, so loops over stored counts must clamp
// them first, as FeedbackButtonCount does for the buttons.
FeedbackRecord& PageRecord::Cell(int button, int detail) {
    return FeedbackCells[CellIndex(button, detail)];
}

const FeedbackRecord& PageRecord::Cell(int button, int detail) const {
    return FeedbackCells[CellIndex(button, detail)];
}

bool PageRecord::HasCheck(int column, int detail) {
    return column >= 1 && column <= MaxCheckColumns && detail >= 1 && detail <= MaxDetails;
}

// Uses the same rows of 8 as CellIndex, but with the limit for check columns instead of feedback
// buttons. Check and SetCheck both go through it, so they agree on the slot and both throw for a
// pair out of range.
static int checkIndex(int column, int detail) {
    if (!PageRecord::HasCheck(column, detail))
        throw OrvaError(9, QStringLiteral("Subscript out of range"));
    return column * 8 + detail;
}

bool PageRecord::Check(int column, int detail) const {
    return Checks[checkIndex(column, detail)];
}

void PageRecord::SetCheck(int column, int detail, bool on) {
    Checks[checkIndex(column, detail)] = on;
}

// The stored ButtonCount stays as it is; only the result is held between 0 and MaxFeedbackButtons,
// which makes it fit as a loop bound for Cell.
int PageRecord::FeedbackButtonCount() const {
    return qBound(0, ButtonCount, MaxFeedbackButtons);
}

// Each field belongs to one of five groups, and the page is equal only if all five are. A new
// field must join one group on both sides. Counts and their lists are compared separately, so
// entries beyond a count still matter.
bool PageRecord::operator==(const PageRecord& o) const {
    // Split in groups: one std::tie of every field would exceed what reads well.
    const bool head =
        std::tie(Name, Type, Style, NextPage, NextPageDisabled, Scoring, URL, Notes, ReviewerNotes,
                 Script, Text, HintCount, Hints, Wrong, Right,
                 Align) == std::tie(o.Name, o.Type, o.Style, o.NextPage, o.NextPageDisabled,
                                    o.Scoring, o.URL, o.Notes, o.ReviewerNotes, o.Script, o.Text,
                                    o.HintCount, o.Hints, o.Wrong, o.Right, o.Align);
    const bool media =
        std::tie(PictureFile, ImageMap, SoundFile, VideoFile, VideoEmbed, VideoAutoStart,
                 SlideCount, Slides, SoundTranscript, PictureDescription) ==
        std::tie(o.PictureFile, o.ImageMap, o.SoundFile, o.VideoFile, o.VideoEmbed,
                 o.VideoAutoStart, o.SlideCount, o.Slides, o.SoundTranscript, o.PictureDescription);
    const bool lists =
        std::tie(TopicsText, SubtopicCount, Subtopics, SliderCount, Sliders, Min, Max, PhraseCount,
                 Phrases, DivisionCount, Divisions, Feedback, ItemCount, Items, CategoryCount,
                 Categories, Ordered, Shuffle) ==
        std::tie(o.TopicsText, o.SubtopicCount, o.Subtopics, o.SliderCount, o.Sliders, o.Min, o.Max,
                 o.PhraseCount, o.Phrases, o.DivisionCount, o.Divisions, o.Feedback, o.ItemCount,
                 o.Items, o.CategoryCount, o.Categories, o.Ordered, o.Shuffle);
    const bool choices =
        std::tie(ButtonCount, Buttons, DetailCount, Details, FeedbackCells, Checks, AnswerCount,
                 Answers, InitialText, CorrectText, SlackWordsBefore, SlackWordsAfter) ==
        std::tie(o.ButtonCount, o.Buttons, o.DetailCount, o.Details, o.FeedbackCells, o.Checks,
                 o.AnswerCount, o.Answers, o.InitialText, o.CorrectText, o.SlackWordsBefore,
                 o.SlackWordsAfter);
    const bool rest = std::tie(Toolbar, Hangman, FlashCards, ConversionLog) ==
                      std::tie(o.Toolbar, o.Hangman, o.FlashCards, o.ConversionLog);
    return head && media && lists && choices && rest;
}

// ---------------------------------------------------------------------------------------
// Shared state
// ---------------------------------------------------------------------------------------

BookRecord gBook;
PageRecord gCurrentPage;
// Rows start at 1, so 0 stands for no row.
int gCurrentPageIndex = 0;
bool gPageChanged = false;

// The writable flag is visible in this file only. Other code reads it through the const reference
// below and can change it only by creating a PlayerXMLModeScope.
static bool sPlayerXMLMode = false;
const bool& gPlayerXMLMode = sPlayerXMLMode;

// Remembers the earlier value instead of assuming false, so scopes can nest: an inner scope saves
// true and puts true back, and only the outermost one returns the flag to false.
PlayerXMLModeScope::PlayerXMLModeScope() : m_previous(sPlayerXMLMode) {
    sPlayerXMLMode = true;
}

// Runs on each way out of the block, an exception included. Scopes have to end in the reverse
// order of their creation, or an older value would overwrite a newer one.
PlayerXMLModeScope::~PlayerXMLModeScope() {
    sPlayerXMLMode = m_previous;
}

// ---------------------------------------------------------------------------------------
// Vocabularies
// ---------------------------------------------------------------------------------------

namespace TypeDefsModule {

// The list is built on the first call and kept until the program ends, so callers may hold on to
// the reference. The other vocabulary functions work the same way.
const QStringList& PageTypeNames() {
    static const QStringList names{
        PageTypes::Topics,     PageTypes::BookPage, PageTypes::MultipleChoice,
        PageTypes::Prioritize, PageTypes::Slider,   PageTypes::TextEntry,
        PageTypes::PopupPage,  PageTypes::Game,     PageTypes::RealPlayer};
    return names;
}

const QStringList& TextEntryStyles() {
    static const QStringList names{PageStyles::TextShortAnswer, PageStyles::TextSelect,
                                   PageStyles::TextEssay};
    return names;
}

const QStringList& SliderFormats() {
    static const QStringList names{PageStyles::Dollar, PageStyles::Percent, PageStyles::Number,
                                   PageStyles::Text};
    return names;
}

const QStringList& PrioritizeStyles() {
    static const QStringList names{PageStyles::PMatch, PageStyles::PDrag, PageStyles::POrder};
    return names;
}

const QStringList& GradeNames() {
    static const QStringList names{Grades::Right, Grades::Wrong, Grades::Maybe, Grades::Info};
    return names;
}

const QStringList& MatchStyleNames() {
    static const QStringList names{QStringLiteral("MatchExact"), QStringLiteral("MatchContainsAny"),
                                   QStringLiteral("MatchContainsAll"),
                                   QStringLiteral("MatchContainsAllInOrder"),
                                   QStringLiteral("MatchContainsNone")};
    return names;
}

// Calls each function for its side effect alone: the static lists get built now and not at first
// use. Calling it again changes nothing.
void InitGlobalArrays() {
    PageTypeNames();
    TextEntryStyles();
    SliderFormats();
    PrioritizeStyles();
    GradeNames();
    MatchStyleNames();
}

int IndexInList(const QStringList& list, const QString& name) {
    return Strings::IndexInArray(list, name, -1);
}

namespace {
// Holds the text key and not the text, so a label is looked up at each call in whatever language
// is then set.
struct AlignPair {
    QLatin1String code;
    TextKey label;
};
// AlignLabel and AlignCode both walk this one table, which keeps the two directions in step. A new
// alignment needs a row here and no other change in them.
const AlignPair kAlignLabels[] = {
    {AlignAuto, TextKey::AlignTextAutomatic}, {AlignTop, TextKey::AlignTextAbove},
    {AlignBottom, TextKey::AlignTextBelow},   {AlignLeft, TextKey::AlignTextLeft},
    {AlignRight, TextKey::AlignTextRight},
};
} // namespace

// Codes are compared with case. An empty or unknown code gets the automatic label, so the caller
// has a text to show in each case.
QString AlignLabel(const QString& code) {
    for (const AlignPair& pair : kAlignLabels)
        if (code == pair.code) return LanguageOA::Text(pair.label);
    return LanguageOA::Text(TextKey::AlignTextAutomatic);
}

// Finds the code by comparing with the labels of the current language, so a label fetched before a
// language change may no longer match and then yields AlignAuto. If two labels read alike, the
// earlier row wins.
QString AlignCode(const QString& label) {
    for (const AlignPair& pair : kAlignLabels)
        if (label == LanguageOA::Text(pair.label)) return pair.code;
    return AlignAuto;
}

// ---------------------------------------------------------------------------------------
// Link addresses
// ---------------------------------------------------------------------------------------

LinkTarget ParseLinkTarget(const QString& address) {
    static const QLatin1String separator("://");
    const int at = address.indexOf(separator);
    if (at >= 0) {
        QString kind = address.left(at);
        // An address such as "://Intro" has a separator but no kind; it is treated like a bare
        // page name.
        if (kind.isEmpty()) kind = QStringLiteral("jump");
        return {kind, address.mid(at + separator.size())};
    }
    // A bare address names a page unless it is an HTML file; the test is with case.
    const bool isFile = address.contains(QLatin1String(".htm"));
    // "notes.html" becomes a file, while "NOTES.HTM" becomes a jump to a page of that name. The
    // address itself is passed on unchanged.
    return {isFile ? QStringLiteral("file") : QStringLiteral("jump"), address};
}

// Joins what ParseLinkTarget takes apart. An empty kind gives "://name", which reads back as a
// jump.
QString MakeLinkTarget(const QString& kind, const QString& name) {
    return kind + QLatin1String("://") + name;
}

// Page types are compared without case here. Any type other than the pop-up page, an empty one
// included, gives "jump".
QString LinkKindOfPageType(const QString& pageType) {
    return pageType.compare(PageTypes::PopupPage, Qt::CaseInsensitive) == 0
               ? QStringLiteral("popup")
               : QStringLiteral("jump");
}

// ---------------------------------------------------------------------------------------
// Value routines
// ---------------------------------------------------------------------------------------

QString ChoiceLetter(int n) {
    // 64 is the character code just before "A", so 1 gives "A" and 26 gives "Z". The range is not
    // checked: 0 gives "@" and 27 gives "[".
    return QString(QChar(64 + n));
}

// Local time, laid out by a format that is itself a text of the interface language, so the same
// moment can read differently after a language change.
QString NowStamp() {
    return ValueFormat::FormatDateTime(QDateTime::currentDateTime(),
                                       LanguageOA::Text(TextKey::DateFormatNormalTime));
}

// Appends one "detail-button" pair, with the detail first: adding detail 3, button 2 to "1-1"
// gives "1-1,3-2". The comma goes in only when something precedes it, so the list never starts
// with one. PopCheck reads this form back.
void AddCheck(QString& list, int detail, int button) {
    if (!list.isEmpty()) list += QLatin1Char(',');
    list += QString::number(detail) + QLatin1Char('-') + QString::number(button);
}

// A whole decimal number, or 0 when the text is none.
static int wholeNumber(QStringView text) {
    bool ok = false;
    // Blanks around the number are accepted. Empty text, stray characters and values too large for
    // an int clear ok and end up as 0, which is not a valid detail or button.
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// Takes the first pair off the front: "1-2,3-4" sets detail 1 and button 2 and leaves "3-4". An
// empty list sets both to 0 and stays empty, so a loop should test the list before each call.
void PopCheck(QString& list, int& detail, int& button) {
    const int comma = list.indexOf(QLatin1Char(','));
    // The view points into the list's own characters, so the list may be shortened only after both
    // numbers have been read.
    const QStringView pair = comma >= 0 ? QStringView(list).left(comma) : QStringView(list);
    const int dash = pair.indexOf(QLatin1Char('-'));
    if (dash >= 0) {
        detail = wholeNumber(pair.left(dash));
        button = wholeNumber(pair.mid(dash + 1));
    } else {
        // A pair without a dash is taken as a detail alone: "5" gives detail 5 and button 0.
        detail = wholeNumber(pair);
        button = 0;
    }
    if (comma >= 0)
        list.remove(0, comma + 1);
    else
        list.clear();
}

// Names the exceptions and allows the rest: book pages of any style and two multiple-choice styles
// answer false. The comparisons ignore case, and an unknown type answers true.
bool CanDisableNextPage(const QString& type, const QString& style) {
    if (type.compare(PageTypes::BookPage, Qt::CaseInsensitive) == 0) return false;
    if (type.compare(PageTypes::MultipleChoice, Qt::CaseInsensitive) == 0 &&
        (style.compare(PageStyles::CheckBoxesSet, Qt::CaseInsensitive) == 0 ||
         style.compare(PageStyles::ChooseMultiButtons, Qt::CaseInsensitive) == 0))
        return false;
    return true;
}

QString HotSpotDescription(const HotSpotRecord& spot) {
    QString text = spot.Link;
    text.replace(QLatin1String("://"), QLatin1String(" "));
    if (spot.AdaText.isEmpty())
        text += QLatin1String("; ") + LanguageOA::Text(TextKey::ADADescriptionMissing);
    else if (spot.AdaText != QLatin1String("NOADA"))
        text += QLatin1String("; ") + Strings::Ellipsize(spot.AdaText, 30);
    return text;
}

// Assigning a fresh record resets every field to its default, including fields added later.
// References into the old pages must not be used afterwards.
void ClearBookRecord(BookRecord& book) {
    book = BookRecord();
    // Has to follow the assignment, which would otherwise overwrite the time with the default.
    book.SaveTime = QDateTime::currentDateTime();
}

// Replaces the whole record, cells and checks included, so nothing of the page before shows
// through.
void ClearPageRecord(PageRecord& page) {
    page = PageRecord();
}

} // namespace TypeDefsModule

// ---------------------------------------------------------------------------------------
// Book file values
// ---------------------------------------------------------------------------------------

namespace BookManager {

// Writes the spelling that ParseBool reads back, independent of the interface language.
QString BoolText(bool flag) {
    return flag ? QStringLiteral("True") : QStringLiteral("False");
}

// "True" and "Yes" count in any case. Everything else is false, including empty text, "1" and a
// word with blanks around it, since the text is not trimmed.
bool ParseBool(const QString& text) {
    return text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
           text.compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0;
}

// Holds HTML names such as "BLOCKQUOTE" next to book names such as "HANGMAN", all in capitals; a
// lookup with case needs the name in capitals first.
const QStringList& KnownTagNames() {
    static const QStringList names{"BR",
                                   "P",
                                   "B",
                                   "STRONG",
                                   "I",
                                   "U",
                                   "EM",
                                   "A",
                                   "CENTER",
                                   "H1",
                                   "H2",
                                   "H3",
                                   "H4",
                                   "H5",
                                   "ADDRESS",
                                   "TR",
                                   "TD",
                                   "HR",
                                   "UL",
                                   "LI",
                                   "BLOCKQUOTE",
                                   "PAGE",
                                   "QUESTION",
                                   "FEEDBACK",
                                   "DETAIL",
                                   "BUTTON",
                                   "TEXT",
                                   "RIGHT",
                                   "WRONG",
                                   "NOTE",
                                   "MAP",
                                   "AREA",
                                   "CATEGORY",
                                   "ORDERED",
                                   "SHUFFLE",
                                   "NOTES",
                                   "HINT",
                                   "PICTURE",
                                   "CHECKS",
                                   "ITEM",
                                   "INITIALTEXT",
                                   "CORRECTTEXT",
                                   "SLACKWORDSBEFORE",
                                   "SLACKWORDSAFTER",
                                   "ITEMS",
                                   "TOC",
                                   "PHRASE",
                                   "SLIDER",
                                   "HANGMAN",
                                   "NOTESREVIEWER",
                                   "DIVISION",
                                   "ANSWER",
                                   "SLIDE",
                                   "MIN",
                                   "MAX",
                                   "SOUND",
                                   "VIDEO",
                                   "FLASHCARD",
                                   "ANIMATIONS",
                                   "TOOLBAR",
                                   "TOPIC",
                                   "SUBTOPIC"};
    return names;
}

} // namespace BookManager
