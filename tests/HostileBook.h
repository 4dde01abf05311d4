// A book from a stranger: every plain field and the book information hold one text that
// must come out of the exports and reports as written, never as markup or script.
#pragma once

#include "book/TypeDefsModule.h"

#include <QString>
#include <QVector>
#include <QtTest>

#include <utility>

namespace HostileBook {

// The texts, by name, and last all of them in one text.
inline QVector<std::pair<const char*, QString>> values() {
    QVector<std::pair<const char*, QString>> values = {
        {"markup", QStringLiteral("\"><img src=x onerror=alert(1)>")},
        {"script end", QStringLiteral("</script><script>alert(2)</script>")},
        {"quotes", QStringLiteral("2.0 \"draft\" it's")},
        {"backslash", QStringLiteral("C:\\dir\\ a\\nb")},
        {"reference typed as text", QStringLiteral("&#10; &amp; &lt;")},
        {"beyond Windows-1252", QStringLiteral("\u0394\u4e2d\U0001F600")},
    };
    QStringList all;
    for (const auto& [name, value] : values)
        all << value;
    values.append({"all of them", all.join(QLatin1Char(' '))});
    return values;
}

// The texts as the rows of a test's data table (column "value").
inline void addValueRows() {
    QTest::addColumn<QString>("value");
    for (const auto& [name, value] : values())
        QTest::newRow(name) << value;
}

inline void fillInfo(BookInfoRecord& info, const QString& value) {
    info.Title = value;
    info.Version = value;
    info.Copyrights = value;
    info.Credits = value;
    info.CompletionTime = value;
    info.CreateDate = value;
    info.ModifyDate = value;
    info.Authors = {{value, value, value, value, value, value}};
}

// The rows of pages() and what each holds.
enum Row {
    Contents = 1, // a Topics page: the caption of its subtopic
    Picture,      // a picture's description, a sound's transcript, a hot spot, a toolbar button
    Buttons,      // a button caption and the grade of its response
    Boxes,        // a check-box column's caption
    Match,        // an item, a category and the items label
    Slider,       // a slider caption and a phrase
    ShortAnswer,  // an accepted phrase
    Cards,        // a flash card's question and answer
    Hangman,      // the topic and a phrase
    Tip,          // a pop-up page whose grade is the text
};

inline PageRecord page(const QString& name, const QString& type, const QString& style = {}) {
    PageRecord page;
    TypeDefsModule::ClearPageRecord(page);
    page.Name = name;
    page.Type = type;
    page.Style = style;
    page.Align = QStringLiteral("AUTO");
    page.Text = QStringLiteral("<P>Text of the page.</P>");
    return page;
}

// The name of the page in a row (other than Contents).
inline QString pageName(const QString& value, Row row) {
    static const char* const suffixes[] = {"",      "",        "picture", "buttons",
                                           "boxes", "match",   "slider",  "short",
                                           "cards", "hangman", "tip"};
    return value + QLatin1Char(' ') + QLatin1String(suffixes[row]);
}

// The pages in the order of Row; the book's folder should hold pic.png.
inline QVector<PageRecord> pages(const QString& value) {
    QVector<PageRecord> pages;
    PageRecord contents = page(QStringLiteral("Contents"), QString(PageTypes::Topics));
    contents.SubtopicCount = 1;
    contents.Subtopics[1] = {value, pageName(value, Picture)};
    pages << contents;

    PageRecord picture = page(pageName(value, Picture), QString(PageTypes::BookPage));
    picture.PictureFile = QStringLiteral("pic.png");
    picture.PictureDescription = value;
    picture.SoundFile = QStringLiteral("sound.mp3");
    picture.SoundTranscript = value;
    picture.ImageMap.AreaCount = 1;
    picture.ImageMap.Areas[1] = {1, 1, 5, 5, value, QStringLiteral("jump://Contents"), value};
    picture.Toolbar.Buttons.append({value, QStringLiteral("jump://Contents"), QString()});
    pages << picture;

    PageRecord buttons = page(pageName(value, Buttons), QString(PageTypes::MultipleChoice),
                              QString(PageStyles::ChooseButtons));
    buttons.ButtonCount = 2;
    buttons.Buttons[1] = value;
    buttons.Buttons[2] = QStringLiteral("No");
    buttons.Cell(1, 1) = {QStringLiteral("<P>Yes.</P>"), value, QStringLiteral("Contents"), {}};
    buttons.Cell(2, 1) = {QStringLiteral("<P>No.</P>"), QStringLiteral("WRONG"), {}, {}};
    pages << buttons;

    PageRecord boxes = page(pageName(value, Boxes), QString(PageTypes::MultipleChoice),
                            QString(PageStyles::CheckBoxes));
    boxes.ButtonCount = 2;
    boxes.Buttons[1] = value;
    boxes.Buttons[2] = QStringLiteral("B");
    boxes.DetailCount = 1;
    boxes.Details[1] = QStringLiteral("<P>A choice</P>");
    boxes.SetCheck(1, 1, true);
    pages << boxes;

    PageRecord match =
        page(pageName(value, Match), QString(PageTypes::Prioritize), QString(PageStyles::PMatch));
    match.CategoryCount = 1;
    match.Categories[0] = value;
    match.Categories[1] = value;
    match.ItemCount = 1;
    match.Items[1] = {value, 1};
    pages << match;

    PageRecord slider =
        page(pageName(value, Slider), QString(PageTypes::Slider), QString(PageStyles::Text));
    slider.SliderCount = 1;
    slider.Sliders[1] = value;
    slider.PhraseCount = 1;
    slider.Phrases[1] = value;
    slider.DivisionCount = 1;
    slider.Divisions[1] = {QStringLiteral("<P>Fine.</P>"), QStringLiteral("INFO"), {}, {}};
    pages << slider;

    PageRecord shortAnswer = page(pageName(value, ShortAnswer), QString(PageTypes::TextEntry),
                                  QString(PageStyles::TextShortAnswer));
    shortAnswer.AnswerCount = 1;
    shortAnswer.Answers[1].Matches = value;
    shortAnswer.Answers[1].Feedback = {
        QStringLiteral("<P>Right.</P>"), QStringLiteral("RIGHT"), {}, {}};
    pages << shortAnswer;

    PageRecord cards =
        page(pageName(value, Cards), QString(PageTypes::Game), QString(PageStyles::FlashCard));
    cards.FlashCards = {{value, value}};
    pages << cards;

    PageRecord hangman =
        page(pageName(value, Hangman), QString(PageTypes::Game), QString(PageStyles::Hangman));
    hangman.Hangman.Topic = value;
    hangman.Hangman.Phrases = {{value, QString()}};
    pages << hangman;

    pages << page(pageName(value, Tip), QString(PageTypes::PopupPage), value);
    return pages;
}

} // namespace HostileBook
