// A saved book for the interactive lesson tests: one page of every kind the lesson writes
// (and one it cannot), each with answers the tests know, in a folder that also holds the
// media its pages name (a picture, a picture in a subfolder, a sound, a video and slides)
// and files that must stay behind (a backup, a workbook, other exports' outputs).
#pragma once

#include "ExportProgram.h"
#include "TestFiles.h"

#include "book/BookManager.h"
#include "book/BookManagerOutlineVersion1.h"
#include "book/MediaPaths.h"
#include "export/BookManagerExportHTML.h"
#include "export/BookManagerExportHTMLLesson.h"
#include "export/FlashMX_Export.h"
#include "foundation/CStatusLog.h"
#include "foundation/FileNameModule.h"
#include "foundation/StatusLogForm.h"
#include "uitext/LanguageOA.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

// Makes a saved book on disk and leaves it loaded, so lesson tests can export it and compare the
// result with answers written here in plain sight. Calling build() fills the path members, writes
// the media, collects the pages in a local record, saves that record and then reads the file back
// through load(). Then aim() points the shared gExport at that book, so it needs the paths build()
// has set. The loaded book and the export parameters are globals, which means two fixtures in one
// process replace each other's state. The files live in a temporary folder owned by the object and
// vanish with it.
class LessonFixture {
public:
    // The program's folders, texts and hooks as start-up leaves them.
    static void setUpProgram() { SetUpExportProgram(); }

    // Writes the book and its media and loads the book into gBook.
    bool build(bool withVideo = false) {
        // The folder name has a space in it, so each path and address made from it has to cope
        // with one.
        bookFolder = root.filePath(QStringLiteral("Lesson book"));
        bookPath = bookFolder + QStringLiteral("/lesson.ovx");
        // The export root is a sibling of the book folder, so exported files do not mix with the
        // book's own media. It is only named here, not created.
        exportRoot = root.filePath(QStringLiteral("web"));
        // Making the media subfolder also makes the book folder above it, which writeMedia() needs
        // before it can save anything.
        if (!QDir().mkpath(bookFolder + QStringLiteral("/media"))) return false;
        writeMedia(withVideo);
        BookRecord book;
        TypeDefsModule::ClearBookRecord(book);
        // The ampersand has to be escaped in HTML. The dash and the accented letters exist in
        // windows-1252, but the Greek alpha does not, so the title also tries a character outside
        // that code page.
        book.Info.Title = QStringLiteral("Rivers & Deltas \u2013 \u00c9t\u00e9 \u03b1");
        book.Info.Category = QStringLiteral("Geography");
        book.Info.Version = QStringLiteral("2.1");
        book.Info.Copyrights = QStringLiteral("Copyright 2024 R&D");
        book.Info.Distribution = QStringLiteral("ORVA");
        book.Info.CompletionTime = QStringLiteral("20 minutes");
        book.Info.Authors.append({QStringLiteral("Ann Author"), QStringLiteral("Teacher"),
                                  QStringLiteral("School & Co"), QStringLiteral("ann@example.org"),
                                  QString(), QString()});
        // The pages go in before the outline is built, because BuildOutline gets nothing but this
        // record to work from.
        addPages(book);
        book.Path = bookPath;
        BookManagerOutlineVersion1::BuildOutline(book);
        book.Loaded = true;
        if (!BookManagerFormat2::WriteBook(book)) return false;
        // Reading the file back means the tests work on what was really saved, not on the record
        // in memory. The local book is dropped when build() returns.
        return load();
    }

    // Can be called again after a test has changed gBook, to return to the book as saved. It needs
    // the bookPath that build() sets.
    bool load() { return LoadSavedBook(bookPath); }

    // The export parameters as the HTML wizard sets them, into exportRoot/lesson/.
    void aim(const QString& rootFolder = QString()) const {
        gExport.TemplateFolder = BookManagerExportHTML::TemplateFolder();
        gExport.BookPath = bookPath;
        // The trailing slash belongs to the value. With no argument the destination equals
        // lessonFolder(); with a root of its own a test must work out the path itself, since
        // lessonFolder() keeps pointing below exportRoot.
        gExport.DestinationFolder =
            (rootFolder.isEmpty() ? exportRoot : rootFolder) + QStringLiteral("/lesson/");
        gExport.PageNamePattern = QStringLiteral("*");
        gExport.PageTypePattern = QStringLiteral("*");
        gExport.HomePage = QStringLiteral("index.html");
        gExport.ContactEmail = QStringLiteral("teacher@example.org");
        gExport.ContactInReport = false;
    }

    QString lessonFolder() const { return exportRoot + QStringLiteral("/lesson/"); }
    // The file the page of that name is written to.
    static QString fileOf(const QString& pageName) {
        return BookManagerExportHTML::PageFileName(pageName);
    }

    static void keepOutput(const QString& folder, const QString& name) {
        KeepTestOutput(folder, name);
    }

    // A page of the given kind and text, every other field empty.
    static PageRecord page(const QString& name, const QString& type, const QString& style,
                           const QString& text) {
        PageRecord page;
        // Clearing first gives each page the same known start, so addPages() sets only the fields
        // that matter to a kind.
        TypeDefsModule::ClearPageRecord(page);
        page.Name = name;
        page.Type = type;
        page.Style = style;
        page.Text = text;
        return page;
    }

    QTemporaryDir root;
    QString bookFolder;
    QString bookPath;
    QString exportRoot;
    // True only when ffmpeg ran and ended with code 0. Tests that need a film that plays must look
    // here, because clip.webm exists either way.
    bool hasVideo = false;

private:
    // A short tone as a PCM WAV file.
    static QByteArray wav() {
        const int rate = 8000;
        // A fifth of a second: 8000 / 5 = 1600 samples, which at two bytes each make 3200 bytes of
        // sound.
        const int samples = rate / 5;
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // WAV numbers are little-endian, while QDataStream writes big-endian unless told
        // otherwise.
        out.setByteOrder(QDataStream::LittleEndian);
        // The tags go out with writeRawData because the stream operator for a C string would put a
        // length in front and add a closing zero byte.
        out.writeRawData("RIFF", 4);
        // The RIFF size counts everything after its own eight bytes: 36 bytes of header plus the
        // samples, here 36 + 3200 = 3236, for a file of 3244 bytes.
        out << quint32(36 + samples * 2);
        out.writeRawData("WAVEfmt ", 8);
        // The format block in its fixed order: block size 16, PCM, one channel, sample rate, bytes
        // per second (8000 * 2 = 16000), bytes per sample frame and bits per sample. A change to
        // the rate or the sample width must be carried through all of these.
        out << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2)
            << quint16(2) << quint16(16);
        out.writeRawData("data", 4);
        out << quint32(samples * 2);
        // A square wave that changes sign every 10 samples. One full swing takes 20 samples, so
        // the tone is 8000 / 20 = 400 Hz.
        for (int i = 0; i < samples; ++i)
            out << qint16((i / 10) % 2 ? 3000 : -3000);
        return bytes;
    }

    void writeMedia(bool withVideo) {
        // The size matters to the image map of the Intro page, whose areas are given in pixels and
        // must fit inside 200 by 100.
        QImage picture(200, 100, QImage::Format_RGB32);
        picture.fill(QColor(120, 170, 210));
        picture.save(bookFolder + QStringLiteral("/pic.png"));
        picture.fill(QColor(210, 170, 120));
        picture.save(bookFolder + QStringLiteral("/media/a.png"));
        picture.save(bookFolder + QStringLiteral("/slide1.png"));
        picture.fill(QColor(170, 210, 120));
        picture.save(bookFolder + QStringLiteral("/slide2.png"));
        // Differs from pic.png only in its extension, which is in capitals, and no page names it.
        // Code that compares base names alone would confuse the two.
        QFile::copy(FileNameModule::DataFile(QStringLiteral("right.gif")),
                    bookFolder + QStringLiteral("/pic.GIF"));
        TestFiles::writeBytes(bookFolder + QStringLiteral("/sound.wav"), wav());
        // A short film, made by the converter the program uses for media.
        if (withVideo)
            hasVideo = QProcess::execute(
                           QStringLiteral("ffmpeg"),
                           {QStringLiteral("-loglevel"), QStringLiteral("error"),
                            QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                            QStringLiteral("color=c=blue:s=64x48:d=0.4"), QStringLiteral("-c:v"),
                            QStringLiteral("libvpx"), QStringLiteral("-y"),
                            bookFolder + QStringLiteral("/clip.webm")}) == 0;
        if (!hasVideo) TestFiles::writeBytes(bookFolder + QStringLiteral("/clip.webm"), "film");
        // What stays behind: backups, a workbook, other exports' outputs, private files.
        for (const char* name : {"x.BAK", "notes.wbk", "Backup of lesson.ovx", "report.html",
                                 "Thumbs.db", "private.txt", "bookdata.xml"})
            TestFiles::writeBytes(bookFolder + QLatin1Char('/') + QLatin1String(name), "keep out");
        // Unlike the files above, this one is linked from the text of the Intro page, so it is a
        // file the book refers to. It must not join the list of files left behind.
        TestFiles::writeBytes(bookFolder + QStringLiteral("/extra.html"),
                              "<!DOCTYPE html><title>Extra</title><p>The author's own page.</p>");
    }

    // The page comes by value, so filling in the alignment leaves the caller's record alone. Its
    // fields are turned into text here and now, so anything set on a page after add() does not
    // reach the book.
    static void add(BookRecord& book, PageRecord page) {
        if (page.Align.isEmpty()) page.Align = QStringLiteral("AUTO");
        const QString text = BookManager::PageToText(page);
        BookManager::PageAddToBook(book, 0, page.Name, page.Type, page.Style, page.NextPage,
                                   page.NextPageDisabled, page.Scoring, text);
    }

    static FeedbackRecord feedback(const QString& text, const QString& grade,
                                   const QString& next = QString()) {
        return {text, grade, next, QString()};
    }

    // Lists in the page records count from 1 here, and each count has to be set beside its
    // entries. Pages refer to each other by name, so renaming one means changing the subtopics,
    // links and next pages that point to it.
    static void addPages(BookRecord& book) {
        PageRecord contents = page("Contents", "Topics", "0", "<P>Welcome.</P>");
        contents.NextPageDisabled = true;
        contents.SubtopicCount = 2;
        // The label comes first and the target page second: the entry reads Start and leads to the
        // page Intro.
        contents.Subtopics[1] = {QStringLiteral("Start"), QStringLiteral("Intro")};
        contents.Subtopics[2] = {QStringLiteral("Questions"), QStringLiteral("Chapter")};
        add(book, contents);

        // The text carries an escaped and a raw closing script tag. The raw one would end a script
        // element early if an export put the text into one unescaped.
        PageRecord intro =
            page("Intro", "Book Page", "",
                 "<P>Rivers run to the sea. See <A HREF=\"jump://Q&amp;A\">questions</A>, a "
                 "<A HREF=\"popup://Tip\">tip</A> and <A HREF=\"extra.html\">more</A>.</P>"
                 "<P>Code shows as text: &lt;/script&gt; and </script> stay inside.</P>"
                 "<P><IMG SRC=\"media/a.png\"></P>");
        // A plain page name, so the ampersand stands as it is. The link in the text above is HTML
        // and writes the same name with the entity.
        intro.NextPage = "Q&A";
        intro.PictureFile = "pic.png";
        intro.PictureDescription = "A blue field";
        // Two areas that do not overlap, 50 by 30 pixels each. The first opens the Tip page; the
        // second has an empty target, so both cases occur.
        intro.ImageMap.AreaCount = 2;
        intro.ImageMap.Areas[1] = {10, 10, 60, 40, "INFO", "popup://Tip", "a spot"};
        intro.ImageMap.Areas[2] = {100, 10, 150, 40, "RIGHT", "", "no target"};
        intro.SoundFile = "sound.wav";
        intro.SoundTranscript = "A short tone.";
        intro.VideoFile = "clip.webm";
        intro.SlideCount = 2;
        intro.Slides[1] = "slide1.png";
        intro.Slides[2] = "slide2.png";
        intro.Toolbar.Buttons.append({"Tip button", "popup://Tip", QString()});
        add(book, intro);

        PageRecord qa = page("Q&A", "Book Page", "", "<P>Questions and answers.</P>");
        add(book, qa);

        PageRecord chapter = page("Chapter", "Topics", "0", "<P>The questions.</P>");
        chapter.NextPageDisabled = true;
        // Each entry serves as both label and page name, so it must match the name of a page added
        // below exactly.
        const char* const questions[] = {"Choose", "Buttons", "Multi",  "Checks",       "Radio",
                                         "Set",    "Match",   "Drag",   "Order",        "Short",
                                         "Essay",  "Select",  "Slider", "Slider words", "Movie",
                                         "Cards",  "Hang",    "Odd"};
        chapter.SubtopicCount = int(std::size(questions));
        // The array counts from 0 and the subtopics from 1: Choose goes from index 0 to subtopic
        // 1, and Odd from 17 to 18.
        for (int i = 0; i < chapter.SubtopicCount; ++i)
            chapter.Subtopics[i + 1] = {QLatin1String(questions[i]), QLatin1String(questions[i])};
        add(book, chapter);

        PageRecord choose =
            page("Choose", "Multiple Choice", "Choose List", "<P>Which river is longest?</P>");
        choose.ButtonCount = 1;
        choose.Buttons[1] = "Answer";
        choose.DetailCount = 3;
        choose.Details[1] = "The Thames";
        choose.Details[2] = "The Nile";
        choose.Details[3] = "The Rhine";
        // Cells are addressed by button, then detail. The one button has a cell for each of the
        // three details; only the right one names a next page, and the last grade is in small
        // letters where other pages write MAYBE.
        choose.Cell(1, 1) = feedback("<P>Too short.</P>", "WRONG");
        choose.Cell(1, 2) = feedback("<P>Yes, the Nile.</P>", "RIGHT", "Done");
        choose.Cell(1, 3) = feedback("<P>Close.</P>", "maybe");
        choose.Feedback = "<P>Rivers vary.</P>";
        choose.Scoring = "Totals";
        add(book, choose);

        PageRecord buttons =
            page("Buttons", "Multiple Choice", "Choose Buttons", "<P>Is water wet?</P>");
        buttons.ButtonCount = 2;
        buttons.Buttons[1] = "Yes";
        buttons.Buttons[2] = "No";
        // With no details on the page, each button keeps its feedback in row 1.
        buttons.Cell(1, 1) = feedback("<P>Right.</P>", "RIGHT");
        buttons.Cell(2, 1) = feedback("<P>Wrong.</P>", "WRONG");
        buttons.Scoring = "Quiz;Totals";
        add(book, buttons);

        PageRecord multi =
            page("Multi", "Multiple Choice", "Choose MultiButtons", "<P>True or false?</P>");
        multi.ButtonCount = 2;
        multi.Buttons[1] = "True";
        multi.Buttons[2] = "False";
        multi.DetailCount = 2;
        multi.Details[1] = "Ice floats";
        multi.Details[2] = "Stones float";
        // All four pairs of button and detail are filled, and the right button differs by row:
        // True for the ice, False for the stones.
        multi.Cell(1, 1) = feedback("<P>It does.</P>", "RIGHT");
        multi.Cell(2, 1) = feedback("<P>It does float.</P>", "WRONG");
        multi.Cell(1, 2) = feedback("<P>They sink.</P>", "WRONG");
        multi.Cell(2, 2) = feedback("<P>They sink indeed.</P>", "RIGHT");
        add(book, multi);

        PageRecord checks = page("Checks", "Multiple Choice", "Check Boxes", "<P>Tick.</P>");
        checks.ButtonCount = 2;
        checks.Buttons[1] = "Wet";
        checks.Buttons[2] = "Cold";
        checks.DetailCount = 2;
        checks.Details[1] = "Rain";
        checks.Details[2] = "Snow";
        // The key uses the same order, button then detail: Rain is wet, Snow is wet and cold. The
        // pair left out, cold Rain, is the box that must stay empty.
        checks.SetCheck(1, 1, true);
        checks.SetCheck(1, 2, true);
        checks.SetCheck(2, 2, true);
        checks.Right = {"<P>All right.</P>", QString(), QString()};
        checks.Wrong = {"<P>Not yet.</P>", QString(), QString()};
        checks.HintCount = 2;
        checks.Hints[1] = "<P>Snow is cold.</P>";
        checks.Hints[2] = "<P>Both are wet.</P>";
        add(book, checks);

        PageRecord radio = page("Radio", "Multiple Choice", "Radio Buttons", "<P>One.</P>");
        radio.ButtonCount = 1;
        radio.Buttons[1] = "Yes";
        radio.DetailCount = 1;
        radio.Details[1] = "Only one";
        radio.SetCheck(1, 1, true);
        radio.Right = {"<P>Yes.</P>", QString(), QString()};
        radio.Wrong = {"<P>No.</P>", QString(), QString()};
        add(book, radio);

        PageRecord set = page("Set", "Multiple Choice", "Check Boxes Set", "<P>Check.</P>");
        // Two buttons are counted but get no captions, so the kind is tried with empty ones. Wrong
        // also stays empty, while the cells and the check both mark button 1.
        set.ButtonCount = 2;
        set.DetailCount = 1;
        set.Details[1] = "Fish swim";
        set.Cell(1, 1) = feedback("<P>They do.</P>", "RIGHT");
        set.Cell(2, 1) = feedback("<P>They do swim.</P>", "WRONG");
        set.SetCheck(1, 1, true);
        set.Right = {"<P>Well done.</P>", QString(), QString()};
        add(book, set);

        PageRecord match = page("Match", "Prioritize", "PMatch", "<P>Match.</P>");
        match.CategoryCount = 2;
        match.Categories[1] = "Africa";
        match.Categories[2] = "Europe";
        match.ItemCount = 3;
        match.Items[1] = {"Nile", 1};
        match.Items[2] = {"Rhine", 2};
        // The number is the item's category. Amazon has 0 and so belongs to neither Africa nor
        // Europe.
        match.Items[3] = {"Amazon", 0};
        match.Right = {"<P>Matched.</P>", QString(), QString()};
        match.Wrong = {"<P>Mismatched.</P>", QString(), QString()};
        add(book, match);

        PageRecord drag = page("Drag", "Prioritize", "PDrag", "<P>Sort.</P>");
        drag.CategoryCount = 2;
        // Entry 0 holds a heading and is not part of CategoryCount, which counts the two real
        // categories only. Nile and Congo share category 1, so one category takes two items.
        drag.Categories[0] = "Rivers";
        drag.Categories[1] = "Africa";
        drag.Categories[2] = "Europe";
        drag.ItemCount = 3;
        drag.Items[1] = {"Nile", 1};
        drag.Items[2] = {"Rhine", 2};
        drag.Items[3] = {"Congo", 1};
        drag.Right = {"<P>Sorted.</P>", QString(), QString()};
        drag.Wrong = {"<P>Unsorted.</P>", QString(), QString()};
        add(book, drag);

        PageRecord order = page("Order", "Prioritize", "POrder", "<P>Order.</P>");
        order.Categories[0] = "Steps";
        order.ItemCount = 3;
        // No item has a category here, so the order is carried by the position in the list alone:
        // Rain, River, Sea.
        order.Items[1] = {"Rain", 0};
        order.Items[2] = {"River", 0};
        order.Items[3] = {"Sea", 0};
        order.Right = {"<P>In order.</P>", QString(), QString()};
        order.Wrong = {"<P>Out of order.</P>", QString(), QString()};
        add(book, order);

        PageRecord shortAnswer =
            page("Short", "Text Entry", "Text Short Answer", "<P>Where does a river end?</P>");
        shortAnswer.AnswerCount = 2;
        shortAnswer.Answers[1].Feedback = feedback("<P>At the sea.</P>", "RIGHT", "Done");
        shortAnswer.Answers[1].MatchStyle = 1; // contains any
        // Two phrases, one to a line, the first with spaces around it, so stray blanks and a
        // Windows line break are both part of the data.
        shortAnswer.Answers[1].Matches = " delta \r\nsea";
        shortAnswer.Answers[2].Feedback = feedback("<P>Exactly.</P>", "MAYBE");
        shortAnswer.Answers[2].MatchStyle = 0;
        shortAnswer.Answers[2].Matches = "ocean";
        shortAnswer.Wrong = {"<P>Think again.</P>", QString(), QString()};
        add(book, shortAnswer);

        PageRecord essay = page("Essay", "Text Entry", "Text Essay", "<P>Write.</P>");
        // The starting text has markup and quotation marks, which would break an HTML attribute or
        // a script string if written there unescaped.
        essay.InitialText = "<P>Rivers \"flow\"</P>";
        essay.CorrectText = "Downhill to the sea.";
        essay.Feedback = "<P>Compare yours.</P>";
        add(book, essay);

        PageRecord select = page("Select", "Text Entry", "Text Select", "<P>Find the sea.</P>");
        select.InitialText = "The river runs into the sea at last.";
        // The phrase occurs once in the starting text. The slack differs on the two sides: "into
        // the sea" has one word too many in front, "the sea at" one too many behind, so mixing up
        // the sides would show.
        select.CorrectText = "the sea";
        select.SlackWordsBefore = 1;
        select.SlackWordsAfter = 0;
        select.Right = {"<P>Found.</P>", QString(), QString()};
        select.Wrong = {"<P>Not there.</P>", QString(), QString()};
        add(book, select);

        PageRecord slider = page("Slider", "Slider", "Number", "<P>How long?</P>");
        slider.Min = 0;
        slider.Max = 90;
        slider.SliderCount = 1;
        slider.Sliders[1] = "Kilometres";
        // One feedback for each division, from low to high, with the right one in the middle, so
        // an error at either end of the scale gives a wrong grade.
        slider.DivisionCount = 3;
        slider.Divisions[1] = feedback("<P>Short.</P>", "WRONG");
        slider.Divisions[2] = feedback("<P>Middle.</P>", "RIGHT", "Done");
        slider.Divisions[3] = feedback("<P>Long.</P>", "MAYBE");
        slider.Feedback = "<P>General.</P>";
        add(book, slider);

        PageRecord words = page("Slider words", "Slider", "Text", "<P>How wet?</P>");
        words.SliderCount = 1;
        words.Sliders[1] = "Wetness";
        words.PhraseCount = 3;
        words.Phrases[1] = "Dry";
        words.Phrases[2] = "Damp";
        words.Phrases[3] = "Wet";
        // No divisions means no graded answer, which leaves the general feedback as the only reply
        // on this page.
        words.DivisionCount = 0;
        words.Feedback = "<P>Any answer.</P>";
        add(book, words);

        PageRecord movie = page("Movie", "RealPlayer", "", "<P>Watch.</P>");
        movie.VideoFile = "clip.webm";
        add(book, movie);

        PageRecord cards = page("Cards", "GAME", "FLASHCARD", "<P>Learn.</P>");
        cards.FlashCards.append(FlashCardRecord{"Longest river?", "The Nile"});
        cards.FlashCards.append(FlashCardRecord{"Widest river?", "The Amazon"});
        add(book, cards);

        PageRecord hang = page("Hang", "GAME", "HANGMAN", "<P>Guess.</P>");
        hang.Hangman.Topic = "Rivers";
        hang.Hangman.Phrases.append(HangmanPhraseRecord{"NILE", "In Africa"});
        // The phrase and its hint hold characters that are special in HTML, and the phrase mixes
        // letters with spaces and a sign.
        hang.Hangman.Phrases.append(HangmanPhraseRecord{"x < y", "Not a river & a test"});
        add(book, hang);

        // Listed in Chapter like the other questions, so the link to it has to lead somewhere even
        // though the lesson cannot show the game.
        PageRecord odd = page("Odd", "GAME", "Puzzle", "<P>A game this lesson cannot show.</P>");
        add(book, odd);

        // Reached from Intro in three ways: a link in the text, the first image area and the
        // toolbar button. No subtopic lists it.
        PageRecord tip = page("Tip", "Pop-up page", "", "<P>A tip.</P>");
        add(book, tip);

        // The next page named by the right answers of Choose, Short and Slider. It is the last
        // page added, so going on from it is turned off.
        PageRecord done = page("Done", "Book Page", "", "<P>The end.</P>");
        done.NextPageDisabled = true;
        add(book, done);
    }
};
