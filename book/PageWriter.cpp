// Writes a page record as its one-line PAGE element: the body of its type and style, then
// the common tail of toolbar, notes, script, picture and hot spots.
#include "book/BookManagerPage.h"

#include "foundation/Strings.h"
#include "foundation/XMLModule.h"
#include "uitext/LanguageOA.h"

#include <utility>

namespace {

using XMLModule::XMLElement;
using XMLModule::XMLEncode;

BookManagerFormat2::ImageSizeHook& imageSizeHook() {
    static BookManagerFormat2::ImageSizeHook hook;
    return hook;
}

bool sameText(const QString& a, QLatin1String b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString number(qint64 n) {
    return QString::number(n);
}

// An element without attributes: left out when its content is "".
void addPlain(QString& out, const QString& tag, const QString& content) {
    out += XMLElement(tag, content);
}

// An element with an attribute list: always written, empty values left out.
void addWithAttributes(QString& out, const QString& tag, const QString& content,
                       const QStringList& attributes) {
    out += XMLElement(tag, content, attributes);
}

// An item of a list whose position carries meaning (a choice, a caption, a hint ...): it
// is written even when empty, so that the items after it keep their places on reload.
void addListItem(QString& out, const QString& tag, const QString& content) {
    out += XMLElement(tag, content, QStringList());
}

void addResponse(QString& out, const QString& tag, const ResponseRecord& response) {
    addWithAttributes(out, tag, response.Text, {QStringLiteral("NEXTPAGE"), response.NextPage});
}

void addHints(QString& out, const PageRecord& page) {
    for (int i = 1; i <= qMin(page.HintCount, PageRecord::MaxHints); ++i)
        addListItem(out, QStringLiteral("HINT"), page.Hints[i]);
}

// The name of an unnamed page: given once, and kept in the record.
QString ensureName(const QString& name, PageRecord& page) {
    if (!name.isEmpty()) return name;
    page.Name = LanguageOA::Text(TextKey::Page) + QLatin1Char(' ') + TypeDefsModule::NowStamp();
    return page.Name;
}

// Every line break becomes a blank, a lone CR or LF as well as a CR LF pair, so that a
// page is always one line of the book file.
QString toOneLine(QString text) {
    // Written in place: a blank never takes more room than the break it stands for.
    QChar* const begin = text.data();
    const QChar* const end = begin + text.size();
    QChar* write = begin;
    for (const QChar* read = begin; read != end; ++read) {
        const char16_t c = read->unicode();
        if (c == u'\r' || c == u'\n') {
            *write++ = QLatin1Char(' ');
            if (c == u'\r' && read + 1 != end && read[1].unicode() == u'\n') ++read;
        } else {
            *write++ = *read;
        }
    }
    text.truncate(static_cast<int>(write - begin));
    return text;
}

void addToolbar(QString& out, const ToolbarRecord& toolbar) {
    if (toolbar.Buttons.isEmpty() && toolbar.Mode.isEmpty()) return;
    QString buttons;
    for (const ToolbarButtonRecord& button : toolbar.Buttons)
        addWithAttributes(buttons, QStringLiteral("BUTTON"), QString(),
                          {QStringLiteral("NAME"), button.Name, QStringLiteral("HREF"), button.Href,
                           QStringLiteral("TARGET"), button.Target});
    addWithAttributes(out, QStringLiteral("TOOLBAR"), buttons,
                      {QStringLiteral("MODE"), toolbar.Mode});
}

void addMultipleChoiceCells(QString& out, const PageRecord& page) {
    addPlain(out, QStringLiteral("FEEDBACK"), page.Feedback);
    const int details = qBound(1, page.DetailCount, PageRecord::MaxDetails);
    const int buttons = qMax(1, page.FeedbackButtonCount());
    for (int d = 1; d <= details; ++d) {
        for (int b = 1; b <= buttons; ++b) {
            const FeedbackRecord& cell = page.Cell(b, d);
            addWithAttributes(out, QStringLiteral("FEEDBACK"), cell.Text,
                              {QStringLiteral("BUTTON"), number(b), QStringLiteral("DETAIL"),
                               number(d), QStringLiteral("GRADE"), cell.Grade,
                               QStringLiteral("NEXTPAGE"), cell.NextPage});
        }
    }
}

void addChecks(QString& out, const PageRecord& page) {
    QString checks;
    const int details = qMin(page.DetailCount, PageRecord::MaxDetails);
    const int columns = qMin(page.ButtonCount, PageRecord::MaxCheckColumns);
    for (int d = 1; d <= details; ++d)
        for (int b = 1; b <= columns; ++b)
            if (page.Check(b, d)) TypeDefsModule::AddCheck(checks, d, b);
    addPlain(out, QStringLiteral("CHECKS"), checks);
}

void addCheckBoxesSetCells(QString& out, const PageRecord& page) {
    const int details = qMin(page.DetailCount, PageRecord::MaxDetails);
    for (int d = 1; d <= details; ++d) {
        for (int b = 1; b <= 2; ++b) {
            const FeedbackRecord& cell = page.Cell(b, d);
            addWithAttributes(out, QStringLiteral("FEEDBACK"), cell.Text,
                              {QStringLiteral("BUTTON"), number(b), QStringLiteral("DETAIL"),
                               number(d), QStringLiteral("GRADE"), cell.Grade});
        }
    }
}

QString matchStyleName(qint32 index) {
    const QStringList& names = TypeDefsModule::MatchStyleNames();
    return names.at(index >= 0 && index < names.size() ? index : 0);
}

void addShortAnswers(QString& out, const PageRecord& page) {
    for (int i = 1; i <= qMin(page.AnswerCount, PageRecord::MaxAnswers); ++i) {
        const AnswerRecord& answer = page.Answers[i];
        QString matches = answer.Matches;
        matches.replace(QLatin1String("\r\n"), QLatin1String("{TAB}"));
        addWithAttributes(out, QStringLiteral("ANSWER"), answer.Feedback.Text,
                          {QStringLiteral("GRADE"), answer.Feedback.Grade,
                           QStringLiteral("NEXTPAGE"), answer.Feedback.NextPage,
                           QStringLiteral("MATCHSTYLE"), matchStyleName(answer.MatchStyle),
                           QStringLiteral("COMMENT"), answer.Comment, QStringLiteral("MATCHES"),
                           matches});
    }
}

void addHangman(QString& out, const HangmanRecord& hangman) {
    QString inner;
    for (const HangmanPhraseRecord& phrase : hangman.Phrases)
        addWithAttributes(
            inner, QStringLiteral("PHRASE"), QString(),
            {QStringLiteral("ITEM"), phrase.Item, QStringLiteral("NOTES"), phrase.Notes});
    for (const HangmanPictureRecord& picture : hangman.Pictures)
        addWithAttributes(inner, QStringLiteral("PICTURE"), picture.Caption,
                          {QStringLiteral("SRC"), picture.File});
    addPlain(inner, QStringLiteral("TOPIC"), hangman.Topic);
    addPlain(out, QStringLiteral("HANGMAN"), inner);
}

void addFlashCards(QString& out, const QVector<FlashCardRecord>& cards) {
    QString inner;
    for (const FlashCardRecord& card : cards) {
        addListItem(inner, QStringLiteral("QUESTION"), XMLEncode(card.Question));
        addListItem(inner, QStringLiteral("ANSWER"), XMLEncode(card.Answer));
    }
    addPlain(out, QStringLiteral("FLASHCARD"), inner);
}

} // namespace

namespace BookManager {

QString PageToText(PageRecord& page) {
    return BookManagerFormat2::SerializePage(page);
}

QString SortName(const QString& name) {
    return Strings::NaturalSortKey(name, 4);
}

} // namespace BookManager

namespace BookManagerFormat2 {

void SetImageSizeHook(ImageSizeHook hook) {
    imageSizeHook() = std::move(hook);
}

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

QString SerializeURLPage(PageRecord& page) {
    const QString name = ensureName(page.Name, page);
    const QString element =
        XMLElement(QStringLiteral("PAGE"), QString(),
                   QStringList{QStringLiteral("TYPE"), PageTypes::URL, QStringLiteral("ID"), name,
                               QStringLiteral("STYLE"), page.Style, QStringLiteral("NEXTPAGE"),
                               page.NextPage, QStringLiteral("HREF"), page.URL});
    return toOneLine(element);
}

QString SerializeTextPage(PageRecord& page, const QString& pageType) {
    QString body;
    addWithAttributes(body, QStringLiteral("TEXT"), page.Text,
                      {QStringLiteral("ALIGN"), page.Align});
    if (!page.SoundFile.isEmpty())
        addWithAttributes(body, QStringLiteral("SOUND"), XMLEncode(page.SoundTranscript),
                          {QStringLiteral("SRC"), page.SoundFile});
    if (!page.VideoFile.isEmpty() || !page.VideoEmbed.isEmpty())
        addWithAttributes(
            body, QStringLiteral("VIDEO"), QString(),
            {QStringLiteral("SRC"), page.VideoFile, QStringLiteral("EMBED"), page.VideoEmbed});
    if (page.SlideCount > 0) {
        QString slides;
        for (int i = 1; i <= qMin(page.SlideCount, PageRecord::MaxSlides); ++i)
            addWithAttributes(slides, QStringLiteral("SLIDE"), QString(),
                              {QStringLiteral("SRC"), page.Slides[i]});
        addPlain(body, QStringLiteral("ANIMATIONS"), slides);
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

QString SerializeTopicsPage(PageRecord& page) {
    QString body;
    addPlain(body, QStringLiteral("TOPIC"), page.Text);
    addPlain(body, QStringLiteral("TOPICS"), page.TopicsText);
    for (int i = 1; i <= qMin(page.SubtopicCount, PageRecord::MaxSubtopics); ++i) {
        const SubtopicRecord& subtopic = page.Subtopics[i];
        addWithAttributes(body, QStringLiteral("SUBTOPIC"), XMLEncode(subtopic.Caption),
                          {QStringLiteral("HREF"), subtopic.Link});
    }
    // A Topics page never has a next page of its own.
    return FinishPage(page.Name, PageTypes::Topics, PageStyles::TopicsStyle, QString(), true,
                      page.Scoring, body, page);
}

QString SerializeMultipleChoicePage(PageRecord& page) {
    QString body;
    WriteQuestion(body, page);
    for (int i = 1; i <= qMin(page.ButtonCount, PageRecord::MaxButtons); ++i)
        addListItem(body, QStringLiteral("BUTTON"), XMLEncode(page.Buttons[i]));
    for (int i = 1; i <= qMin(page.DetailCount, PageRecord::MaxDetails); ++i)
        addListItem(body, QStringLiteral("DETAIL"), page.Details[i]);

    const QString& style = page.Style;
    if (sameText(style, PageStyles::ChooseList) || sameText(style, PageStyles::ChooseButtons) ||
        sameText(style, PageStyles::ChooseMultiButtons)) {
        addMultipleChoiceCells(body, page);
    } else if (sameText(style, PageStyles::RadioButtons) ||
               sameText(style, PageStyles::CheckBoxes)) {
        addChecks(body, page);
        addResponse(body, QStringLiteral("RIGHT"), page.Right);
        addResponse(body, QStringLiteral("WRONG"), page.Wrong);
        addHints(body, page);
    } else if (sameText(style, PageStyles::CheckBoxesSet)) {
        addResponse(body, QStringLiteral("RIGHT"), page.Right);
        addCheckBoxesSetCells(body, page);
    }
    return FinishPage(page.Name, PageTypes::MultipleChoice, page.Style, page.NextPage,
                      page.NextPageDisabled, page.Scoring, body, page);
}

QString SerializePrioritizePage(PageRecord& page) {
    QString body;
    WriteQuestion(body, page);
    const bool order = sameText(page.Style, PageStyles::POrder);
    const int items = qMin(page.ItemCount, PageRecord::MaxItems);
    for (int i = 1; i <= items; ++i) {
        const ItemRecord& item = page.Items[i];
        QStringList attributes{QStringLiteral("CATEGORY"), number(item.Category)};
        if (order && item.Category != 0) attributes << QStringLiteral("ORDER") << number(i);
        addWithAttributes(body, QStringLiteral("ITEM"), XMLEncode(item.Text), attributes);
    }
    addPlain(body, QStringLiteral("ITEMS"), XMLEncode(page.Categories[0]));
    for (int i = 1; i <= qMin(page.CategoryCount, PageRecord::MaxCategories); ++i)
        addListItem(body, QStringLiteral("CATEGORY"), XMLEncode(page.Categories[i]));
    addResponse(body, QStringLiteral("RIGHT"), page.Right);
    addResponse(body, QStringLiteral("WRONG"), page.Wrong);
    addPlain(body, QStringLiteral("ORDERED"), BookManager::BoolText(page.Ordered));
    addPlain(body, QStringLiteral("SHUFFLE"), BookManager::BoolText(page.Shuffle));
    addHints(body, page);
    return FinishPage(page.Name, PageTypes::Prioritize, page.Style, page.NextPage,
                      page.NextPageDisabled, page.Scoring, body, page);
}

QString SerializeTextEntryPage(PageRecord& page) {
    QString body;
    WriteQuestion(body, page);
    if (sameText(page.Style, PageStyles::TextSelect)) {
        addPlain(body, QStringLiteral("INITIALTEXT"), page.InitialText);
        addPlain(body, QStringLiteral("CORRECTTEXT"), page.CorrectText);
        addPlain(body, QStringLiteral("SLACKWORDSBEFORE"), number(page.SlackWordsBefore));
        addPlain(body, QStringLiteral("SLACKWORDSAFTER"), number(page.SlackWordsAfter));
        addResponse(body, QStringLiteral("RIGHT"), page.Right);
        addResponse(body, QStringLiteral("WRONG"), page.Wrong);
    } else if (sameText(page.Style, PageStyles::TextEssay)) {
        addPlain(body, QStringLiteral("INITIALTEXT"), page.InitialText);
        addPlain(body, QStringLiteral("CORRECTTEXT"), page.CorrectText);
        addPlain(body, QStringLiteral("FEEDBACK"), page.Feedback);
    } else {
        addShortAnswers(body, page);
        addResponse(body, QStringLiteral("WRONG"), page.Wrong);
    }
    addHints(body, page);
    return FinishPage(page.Name, PageTypes::TextEntry, page.Style, page.NextPage,
                      page.NextPageDisabled, page.Scoring, body, page);
}

QString SerializeSliderPage(PageRecord& page) {
    QString body;
    WriteQuestion(body, page);
    if (sameText(page.Style, PageStyles::Text)) {
        for (int i = 1; i <= qMin(page.PhraseCount, PageRecord::MaxPhrases); ++i)
            addListItem(body, QStringLiteral("PHRASE"), XMLEncode(page.Phrases[i]));
    } else {
        addPlain(body, QStringLiteral("MIN"), number(page.Min));
        addPlain(body, QStringLiteral("MAX"), number(page.Max));
    }
    for (int i = 1; i <= qMin(page.SliderCount, PageRecord::MaxSliders); ++i)
        addListItem(body, QStringLiteral("SLIDER"), XMLEncode(page.Sliders[i]));
    if (page.DivisionCount <= 0) {
        addPlain(body, QStringLiteral("FEEDBACK"), page.Feedback);
    } else {
        for (int i = 1; i <= qMin(page.DivisionCount, PageRecord::MaxDivisions); ++i) {
            const FeedbackRecord& division = page.Divisions[i];
            addWithAttributes(body, QStringLiteral("DIVISION"), division.Text,
                              {QStringLiteral("GRADE"), division.Grade, QStringLiteral("NEXTPAGE"),
                               division.NextPage});
        }
    }
    return FinishPage(page.Name, PageTypes::Slider, page.Style, page.NextPage,
                      page.NextPageDisabled, page.Scoring, body, page);
}

QString SerializeGamePage(PageRecord& page) {
    QString body;
    addPlain(body, QStringLiteral("TEXT"), page.Text);
    if (sameText(page.Style, PageStyles::Hangman))
        addHangman(body, page.Hangman);
    else if (sameText(page.Style, PageStyles::FlashCard))
        addFlashCards(body, page.FlashCards);
    return FinishPage(page.Name, page.Type, page.Style, page.NextPage, page.NextPageDisabled,
                      page.Scoring, body, page);
}

QString SerializeRealPlayerPage(PageRecord& page) {
    QString body;
    addWithAttributes(body, QStringLiteral("TEXT"), page.Text,
                      {QStringLiteral("ALIGN"), page.Align});
    addWithAttributes(body, QStringLiteral("VIDEO"), QString(),
                      {QStringLiteral("SRC"), page.VideoFile, QStringLiteral("EMBED"),
                       page.VideoEmbed, QStringLiteral("AUTOSTART"),
                       BookManager::BoolText(page.VideoAutoStart)});
    return FinishPage(page.Name, page.Type, page.Style, page.NextPage, page.NextPageDisabled,
                      page.Scoring, body, page);
}

void WriteQuestion(QString& buffer, const PageRecord& page) {
    addWithAttributes(buffer, QStringLiteral("QUESTION"), page.Text,
                      {QStringLiteral("ALIGN"), page.Align});
}

void WritePictureAndMap(QString& buffer, const PageRecord& page) {
    const int areas = qMin(page.ImageMap.AreaCount, ImageMapRecord::MaxAreas);
    if (!page.PictureFile.isEmpty()) {
        QStringList attributes;
        if (gPlayerXMLMode && areas > 0) {
            int width = 0;
            int height = 0;
            QString substitute = page.PictureFile;
            if (imageSizeHook()) imageSizeHook()(page.PictureFile, width, height, substitute);
            substitute.replace(QLatin1Char(' '), QLatin1String("%20"));
            attributes = {QStringLiteral("SRC"),    substitute,
                          QStringLiteral("WIDTH"),  number(width),
                          QStringLiteral("HEIGHT"), number(height)};
        } else {
            attributes = {QStringLiteral("SRC"), page.PictureFile};
        }
        addWithAttributes(buffer, QStringLiteral("PICTURE"), XMLEncode(page.PictureDescription),
                          attributes);
    }
    if (areas > 0) {
        QString map;
        for (int i = 1; i <= areas; ++i) {
            const HotSpotRecord& spot = page.ImageMap.Areas[i];
            const QString bounds = number(spot.Left) + QLatin1Char(',') + number(spot.Top) +
                                   QLatin1Char(',') + number(spot.Right) + QLatin1Char(',') +
                                   number(spot.Bottom);
            addWithAttributes(map, QStringLiteral("AREA"), XMLEncode(spot.AdaText),
                              {QStringLiteral("TYPE"), QStringLiteral("RECT"),
                               QStringLiteral("BOUNDS"), bounds, QStringLiteral("GRADE"),
                               spot.Grade, QStringLiteral("HREF"), spot.Link});
        }
        addPlain(buffer, QStringLiteral("MAP"), map);
    }
}

QString FinishPage(const QString& name, const QString& type, const QString& style,
                   const QString& nextPage, bool nextPageDisabled, const QString& scoring,
                   QString& body, PageRecord& page) {
    const QString pageName = ensureName(name, page);
    addToolbar(body, page.Toolbar);
    addPlain(body, QStringLiteral("NOTES"), page.Notes);
    addPlain(body, QStringLiteral("NOTESREVIEWER"), page.ReviewerNotes);
    if (!page.Script.isEmpty())
        addPlain(body, QStringLiteral("MACROS"),
                 XMLElement(QStringLiteral("CODEBLOCK"), page.Script));
    WritePictureAndMap(body, page);

    QStringList attributes{QStringLiteral("ID"),
                           pageName,
                           QStringLiteral("TYPE"),
                           type,
                           QStringLiteral("STYLE"),
                           style,
                           QStringLiteral("NEXTPAGE"),
                           nextPage,
                           QStringLiteral("NEXTPAGEDISABLED"),
                           BookManager::BoolText(nextPageDisabled),
                           QStringLiteral("SCORING"),
                           scoring};
    if (gPlayerXMLMode) attributes << QStringLiteral("SORTNAME") << BookManager::SortName(pageName);
    return toOneLine(XMLElement(QStringLiteral("PAGE"), body, attributes));
}

} // namespace BookManagerFormat2
