// The records that hold a book and its pages, the fixed vocabularies of page types,
// styles, grades and match rules, link addresses and the small value routines on them.
#pragma once

#include "foundation/OrvaError.h"

#include <QDateTime>
#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <memory>
#include <utility>

// A fixed list of slots First..Last, as the book format numbers them. Every index is
// checked: a slot outside the list raises error 9 ("Subscript out of range") instead of
// touching memory that is not there. A page record holds a dozen of these and a page
// uses few of them: the slots are made at the first write, so that records are cheap to
// make, move and drop; until then every slot reads as its empty value.
template <typename T, int First, int Last> class SlotArray {
public:
    static constexpr int first = First;
    static constexpr int last = Last;

    static constexpr bool contains(int i) { return i >= First && i <= Last; }

    SlotArray() = default;
    SlotArray(const SlotArray& other) : m_slots(copyOf(other)) {}
    SlotArray(SlotArray&&) noexcept = default;
    SlotArray& operator=(const SlotArray& other) {
        if (this != &other) m_slots = copyOf(other);
        return *this;
    }
    SlotArray& operator=(SlotArray&&) noexcept = default;
    ~SlotArray() = default;

    T& operator[](int i) {
        check(i);
        if (!m_slots) m_slots = std::make_unique<Slots>();
        return (*m_slots)[static_cast<size_t>(i - First)];
    }
    const T& operator[](int i) const {
        check(i);
        return m_slots ? (*m_slots)[static_cast<size_t>(i - First)] : emptySlot();
    }

    bool operator==(const SlotArray& other) const {
        if (!m_slots && !other.m_slots) return true;
        for (int i = First; i <= Last; ++i)
            if (!((*this)[i] == other[i])) return false;
        return true;
    }
    bool operator!=(const SlotArray& other) const { return !(*this == other); }

private:
    using Slots = std::array<T, static_cast<size_t>(Last - First + 1)>;

    static void check(int i) {
        if (!contains(i)) throw OrvaError(9, QStringLiteral("Subscript out of range"));
    }
    static const T& emptySlot() {
        static const T empty{};
        return empty;
    }
    static std::unique_ptr<Slots> copyOf(const SlotArray& other) {
        return other.m_slots ? std::make_unique<Slots>(*other.m_slots) : nullptr;
    }

    std::unique_ptr<Slots> m_slots;
};

class CPageLookup; // the address table for link completion, kept with the link table

// ---------------------------------------------------------------------------------------
// Book
// ---------------------------------------------------------------------------------------

struct AuthorRecord {
    QString Name;
    QString Title;
    QString School;
    QString Email;
    QString Phone;
    QString WebAddress;

    bool operator==(const AuthorRecord& o) const;
    bool operator!=(const AuthorRecord& o) const { return !(*this == o); }
};

struct VariableRecord {
    QString Name;
    QString Default;
    QString Comment;

    bool operator==(const VariableRecord& o) const;
    bool operator!=(const VariableRecord& o) const { return !(*this == o); }
};

// An element of the INFO block that the program does not know: kept in reading order and
// written back, so that a book made by a newer version loses nothing here.
struct ExtraTagRecord {
    QString Name;
    QString Content;

    bool operator==(const ExtraTagRecord& o) const;
    bool operator!=(const ExtraTagRecord& o) const { return !(*this == o); }
};

struct BookInfoRecord {
    QString Title;
    QString Category;
    QVector<AuthorRecord> Authors; // in file order
    QString Version;
    QString RequiredVersion;
    QString Copyrights;
    QString CreateDate;
    QString ModifyDate;
    QString Notes;
    QString Password; // plain in memory, scrambled in the file; never logged or shown
    QString Distribution;
    QString Credits;
    QString Description;
    QString CompletionTime;
    QVector<ExtraTagRecord> ExtraTags; // in reading order
    QString PageEncoding;              // "" or "ENCODE13"
    QVector<VariableRecord> Variables; // in file order

    bool operator==(const BookInfoRecord& o) const;
    bool operator!=(const BookInfoRecord& o) const { return !(*this == o); }
};

// One row of the page table: the stored page and what the program notes about it.
struct PageEntry {
    // stored in the book file
    QString Name;
    QString Type;
    QString Style;
    QString NextPage;
    bool NextPageDisabled = false;
    QString Scoring;
    QString Text; // the one-line PAGE element, unscrambled

    // kept only while the program runs
    bool Modified = false;
    bool InOutline = false;
    bool Visited = false;
    QString AnswerGrade;
    QString AnswerText;
    bool Processed = false;
    QString MapXML;

    bool operator==(const PageEntry& o) const;
    bool operator!=(const PageEntry& o) const { return !(*this == o); }
};

struct OutlineEntry {
    int Level = 0; // 0 = root
    QString Caption;
    int PageIndex = 0; // row in the page table, counted from 1; 0 = a heading without a page

    bool operator==(const OutlineEntry& o) const;
    bool operator!=(const OutlineEntry& o) const { return !(*this == o); }
};

struct LinkRecord {
    QString SourcePage;
    QString Kind; // "popup" when the source page is a pop-up page, else "jump"
    QString TargetScheme;
    QString Target;

    bool operator==(const LinkRecord& o) const;
    bool operator!=(const LinkRecord& o) const { return !(*this == o); }
};

struct BookRecord {
    bool Loaded = false;
    bool Dirty = false;
    QDateTime SaveTime;
    bool EditAllowed = false;
    QString Path;
    BookInfoRecord Info;
    // Page rows 1..PageCount() are held at Pages[0..PageCount()-1]; Page(row) takes the
    // row number as the book counts it.
    QVector<PageEntry> Pages;
    // Outline rows 1..n are held at Outline[0..n-1].
    QVector<OutlineEntry> Outline;
    int LinkCount = 0;         // rows in use in Links; 0 = the link table must be built again
    QVector<LinkRecord> Links; // rows 1..LinkCount at Links[0..LinkCount-1]
    std::shared_ptr<CPageLookup> PageLookup;

    int PageCount() const { return static_cast<int>(Pages.size()); }
    bool HasPage(int row) const { return row >= 1 && row <= PageCount(); }
    // Row 1..PageCount(); any other row raises error 9.
    PageEntry& Page(int row);
    const PageEntry& Page(int row) const;
};

// ---------------------------------------------------------------------------------------
// Page
// ---------------------------------------------------------------------------------------

struct ResponseRecord {
    QString Text; // HTML
    QString NextPage;
    QString Script; // the script note: a SCRIPT attribute when not empty, never in player XML

    bool operator==(const ResponseRecord& o) const;
    bool operator!=(const ResponseRecord& o) const { return !(*this == o); }
};

struct FeedbackRecord {
    QString Text;  // HTML
    QString Grade; // a grade name or ""
    QString NextPage;
    QString Script; // the script note: a SCRIPT attribute when not empty, never in player XML

    bool operator==(const FeedbackRecord& o) const;
    bool operator!=(const FeedbackRecord& o) const { return !(*this == o); }
};

struct HotSpotRecord {
    qint32 Left = 0; // picture pixels; Right and Bottom are coordinates, not sizes
    qint32 Top = 0;
    qint32 Right = 0;
    qint32 Bottom = 0;
    QString Grade;
    QString Link;
    QString AdaText; // "NOADA" marks a spot that needs no description

    bool operator==(const HotSpotRecord& o) const;
    bool operator!=(const HotSpotRecord& o) const { return !(*this == o); }
};

struct ImageMapRecord {
    static constexpr int MaxAreas = 25;
    int AreaCount = 0;
    SlotArray<HotSpotRecord, 1, MaxAreas> Areas; // slots 1..25

    bool operator==(const ImageMapRecord& o) const;
    bool operator!=(const ImageMapRecord& o) const { return !(*this == o); }
};

struct SubtopicRecord {
    QString Caption;
    QString Link; // page name or link address

    bool operator==(const SubtopicRecord& o) const;
    bool operator!=(const SubtopicRecord& o) const { return !(*this == o); }
};

struct ItemRecord {
    QString Text;
    int Category = 0; // category slot, or the matching right-hand entry; 0 = none

    bool operator==(const ItemRecord& o) const;
    bool operator!=(const ItemRecord& o) const { return !(*this == o); }
};

struct AnswerRecord {
    FeedbackRecord Feedback;
    qint32 MatchStyle = 0; // index into MatchStyleNames()
    QString Matches;       // accepted phrases, one a line, joined by CR LF
    QString Comment;

    bool operator==(const AnswerRecord& o) const;
    bool operator!=(const AnswerRecord& o) const { return !(*this == o); }
};

struct ToolbarButtonRecord {
    QString Name;
    QString Href;
    QString Target;

    bool operator==(const ToolbarButtonRecord& o) const;
    bool operator!=(const ToolbarButtonRecord& o) const { return !(*this == o); }
};

struct ToolbarRecord {
    QString Mode; // "CLEAR" hides the standard buttons
    QVector<ToolbarButtonRecord> Buttons;

    bool operator==(const ToolbarRecord& o) const;
    bool operator!=(const ToolbarRecord& o) const { return !(*this == o); }
};

struct HangmanPhraseRecord {
    QString Item; // the phrase to guess
    QString Notes;

    bool operator==(const HangmanPhraseRecord& o) const;
    bool operator!=(const HangmanPhraseRecord& o) const { return !(*this == o); }
};

struct HangmanPictureRecord {
    QString File;
    QString Caption;

    bool operator==(const HangmanPictureRecord& o) const;
    bool operator!=(const HangmanPictureRecord& o) const { return !(*this == o); }
};

struct HangmanRecord {
    QString Topic;
    QVector<HangmanPhraseRecord> Phrases;
    QVector<HangmanPictureRecord> Pictures; // one per stage

    bool operator==(const HangmanRecord& o) const;
    bool operator!=(const HangmanRecord& o) const { return !(*this == o); }
};

struct FlashCardRecord {
    QString Question; // plain text
    QString Answer;   // plain text

    bool operator==(const FlashCardRecord& o) const;
    bool operator!=(const FlashCardRecord& o) const { return !(*this == o); }
};

// One page parsed into fields. Slot lists count from 1 as the book format does, and their
// count fields give the used part.
struct PageRecord {
    static constexpr int MaxHints = 3;
    static constexpr int MaxSlides = 6;
    static constexpr int MaxSubtopics = 18;
    static constexpr int MaxSliders = 4;
    static constexpr int MaxPhrases = 6;
    static constexpr int MaxDivisions = 6;
    static constexpr int MaxItems = 12;
    static constexpr int MaxCategories = 12;
    static constexpr int MaxButtons = 4;
    static constexpr int MaxDetails = 7;
    static constexpr int MaxAnswers = 18;
    // Feedback cells exist for buttons 1..3 only; check cells for columns 1..4.
    static constexpr int MaxFeedbackButtons = 3;
    static constexpr int MaxCheckColumns = 4;

    QString Name;
    QString Type;
    QString Style;
    QString NextPage;
    bool NextPageDisabled = false;
    QString Scoring;
    QString URL; // legacy page type "URL" only
    QString Notes;
    QString ReviewerNotes;
    QString Script; // held markup-escaped, line breaks as "<BR />"
    QString Text;

    int HintCount = 0;
    SlotArray<QString, 1, MaxHints> Hints;

    ResponseRecord Wrong;
    ResponseRecord Right;
    QString Align; // an align code

    QString PictureFile;
    ImageMapRecord ImageMap;
    QString SoundFile;
    QString VideoFile;
    QString VideoEmbed;
    bool VideoAutoStart = false;
    int SlideCount = 0;
    SlotArray<QString, 1, MaxSlides> Slides;
    QString SoundTranscript;
    QString PictureDescription;

    QString TopicsText;
    int SubtopicCount = 0;
    SlotArray<SubtopicRecord, 1, MaxSubtopics> Subtopics;

    int SliderCount = 0;
    SlotArray<QString, 1, MaxSliders> Sliders;
    qint32 Min = 0;
    qint32 Max = 0;
    int PhraseCount = 0;
    SlotArray<QString, 1, MaxPhrases> Phrases;
    int DivisionCount = 0; // 0 = one general response (Feedback)
    SlotArray<FeedbackRecord, 1, MaxDivisions> Divisions;
    QString Feedback;

    int ItemCount = 0;
    SlotArray<ItemRecord, 1, MaxItems> Items;
    int CategoryCount = 0;
    SlotArray<QString, 0, MaxCategories> Categories; // slot 0 = the items label
    bool Ordered = false;
    bool Shuffle = false;

    int ButtonCount = 0;
    SlotArray<QString, 1, MaxButtons> Buttons;
    int DetailCount = 0;
    SlotArray<QString, 1, MaxDetails> Details;
    // Cell b × 8 + d: the response of button b to detail d (buttons 1..3).
    SlotArray<FeedbackRecord, 0, 31> FeedbackCells;
    // Cell b × 8 + d: the box of column b for detail d (columns 1..4).
    SlotArray<bool, 0, 39> Checks;

    int AnswerCount = 0;
    SlotArray<AnswerRecord, 1, MaxAnswers> Answers;
    QString InitialText;
    QString CorrectText;
    int SlackWordsBefore = 0;
    int SlackWordsAfter = 0;

    ToolbarRecord Toolbar;
    HangmanRecord Hangman;
    QVector<FlashCardRecord> FlashCards;

    QString ConversionLog; // lines written while the page was read; never stored

    // The cell of button 1..3 and detail 1..7; anything else raises error 9.
    static bool HasCell(int button, int detail);
    static int CellIndex(int button, int detail);
    FeedbackRecord& Cell(int button, int detail);
    const FeedbackRecord& Cell(int button, int detail) const;

    // The check of column 1..4 and detail 1..7; anything else raises error 9.
    static bool HasCheck(int column, int detail);
    bool Check(int column, int detail) const;
    void SetCheck(int column, int detail, bool on);

    // Loops over buttons that have feedback cells stop here: a fourth button has none.
    int FeedbackButtonCount() const;

    bool operator==(const PageRecord& o) const;
    bool operator!=(const PageRecord& o) const { return !(*this == o); }
};

// ---------------------------------------------------------------------------------------
// Shared state
// ---------------------------------------------------------------------------------------

extern BookRecord gBook;
extern PageRecord gCurrentPage;
extern int gCurrentPageIndex; // row of gCurrentPage in the page table; 0 = none
extern bool gPageChanged;

// True only while player XML is built: the page writers then add SORTNAME and the size of
// a picture with hot spots. It is read here and set only through PlayerXMLModeScope, so an
// exception cannot leave ordinary saves writing player attributes.
extern const bool& gPlayerXMLMode;

class PlayerXMLModeScope {
public:
    PlayerXMLModeScope();
    ~PlayerXMLModeScope();
    PlayerXMLModeScope(const PlayerXMLModeScope&) = delete;
    PlayerXMLModeScope& operator=(const PlayerXMLModeScope&) = delete;

private:
    bool m_previous;
};

// ---------------------------------------------------------------------------------------
// Vocabularies
// ---------------------------------------------------------------------------------------

namespace PageTypes {
inline constexpr QLatin1String Topics("Topics");
inline constexpr QLatin1String BookPage("Book Page");
inline constexpr QLatin1String MultipleChoice("Multiple Choice");
inline constexpr QLatin1String Prioritize("Prioritize");
inline constexpr QLatin1String Slider("Slider");
inline constexpr QLatin1String TextEntry("Text Entry");
inline constexpr QLatin1String PopupPage("Pop-up page");
inline constexpr QLatin1String Game("GAME");
inline constexpr QLatin1String RealPlayer("RealPlayer");
inline constexpr QLatin1String URL("URL"); // legacy: still written, offered nowhere
} // namespace PageTypes

namespace PageStyles {
inline constexpr QLatin1String ChooseList("Choose List");
inline constexpr QLatin1String ChooseButtons("Choose Buttons");
inline constexpr QLatin1String ChooseMultiButtons("Choose MultiButtons");
inline constexpr QLatin1String RadioButtons("Radio Buttons");
inline constexpr QLatin1String CheckBoxes("Check Boxes");
inline constexpr QLatin1String CheckBoxesSet("Check Boxes Set");
inline constexpr QLatin1String Hangman("HANGMAN");
inline constexpr QLatin1String FlashCard("FLASHCARD");
inline constexpr QLatin1String TextShortAnswer("Text Short Answer");
inline constexpr QLatin1String TextSelect("Text Select");
inline constexpr QLatin1String TextEssay("Text Essay");
inline constexpr QLatin1String PMatch("PMatch");
inline constexpr QLatin1String PDrag("PDrag");
inline constexpr QLatin1String POrder("POrder");
inline constexpr QLatin1String Dollar("Dollar");
inline constexpr QLatin1String Percent("Percent");
inline constexpr QLatin1String Number("Number");
inline constexpr QLatin1String Text("Text");
inline constexpr QLatin1String TopicsStyle("0"); // the style every Topics page is written with
} // namespace PageStyles

namespace Grades {
inline constexpr QLatin1String Right("RIGHT");
inline constexpr QLatin1String Wrong("WRONG");
inline constexpr QLatin1String Maybe("MAYBE");
inline constexpr QLatin1String Info("INFO");
} // namespace Grades

// Indices into the vocabulary lists below.
enum class PageType {
    Topics,
    BookPage,
    MultipleChoice,
    Prioritize,
    Slider,
    TextEntry,
    PopupPage,
    Game,
    RealPlayer
};
enum class TextEntryStyle { TextShortAnswer, TextSelect, TextEssay };
enum class SliderFormat { Dollar, Percent, Number, Text };
enum class PrioritizeStyle { PMatch, PDrag, POrder };
enum class Grade { Right, Wrong, Maybe, Info };
enum class MatchStyle {
    MatchExact,
    MatchContainsAny,
    MatchContainsAll,
    MatchContainsAllInOrder,
    MatchContainsNone
};

// Conversion-log levels.
enum class MessageLevel { Error = 1, Warning = 2, Info = 4 };

namespace TypeDefsModule {

// The six vocabulary lists, in their fixed order.
const QStringList& PageTypeNames();
const QStringList& TextEntryStyles();
const QStringList& SliderFormats();
const QStringList& PrioritizeStyles();
const QStringList& GradeNames();
const QStringList& MatchStyleNames();

// The lists are fixed tables; kept as the start-up step that readies them.
void InitGlobalArrays();

// The index of a name in one of the lists, compared with case; -1 when absent.
int IndexInList(const QStringList& list, const QString& name);

// Align codes and their interface texts.
inline constexpr QLatin1String AlignAuto("AUTO");
inline constexpr QLatin1String AlignTop("TOP");
inline constexpr QLatin1String AlignBottom("BOTTOM");
inline constexpr QLatin1String AlignLeft("LEFT");
inline constexpr QLatin1String AlignRight("RIGHT");
QString AlignLabel(const QString& code);
QString AlignCode(const QString& label);

// Link addresses: kind "://" target.
struct LinkTarget {
    QString Kind;
    QString Target;
};
LinkTarget ParseLinkTarget(const QString& address);
QString MakeLinkTarget(const QString& kind, const QString& name);
QString LinkKindOfPageType(const QString& pageType);

// Value routines.
QString ChoiceLetter(int n);
QString NowStamp();
void AddCheck(QString& list, int detail, int button);
// Removes the first pair of a CHECKS list; both numbers 0 when the pair is not readable.
void PopCheck(QString& list, int& detail, int& button);
bool CanDisableNextPage(const QString& type, const QString& style);
QString HotSpotDescription(const HotSpotRecord& spot);
void ClearBookRecord(BookRecord& book);
void ClearPageRecord(PageRecord& page);

} // namespace TypeDefsModule

namespace BookManager {
QString BoolText(bool flag);
bool ParseBool(const QString& text);
const QStringList& KnownTagNames();
} // namespace BookManager
