// The author reports, built one line at a time into one buffer (one report at a time).
#include "export/BookManagerReport.h"

#include "richtext/HtmlFragment.h"

#include "book/BookManager.h"
#include "book/BookManagerPage.h"
#include "book/BookTexts.h"
#include "book/MediaPaths.h"
#include "book/ScoringModule.h"
#include "export/BookManagerExportHTML.h"
#include "foundation/CSorter.h"
#include "foundation/Colors.h"
#include "foundation/FileNameModule.h"
#include "foundation/OrvaError.h"
#include "foundation/ProgressModule.h"
#include "foundation/Strings.h"
#include "shell/HelpModule.h"
#include "shell/ShellHooks.h"
#include "uitext/LanguageOA.h"
#include "uitext/ValueFormat.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <cmath>

namespace BookManagerReport {

namespace {

// Ends the lines that emitLine writes and the list markup that OutlineList builds by itself, so
// the pieces join into one report with the same line ending.
const QString kCrLf = QStringLiteral("\r\n");
// This is an opening tag alone. Code that writes it must also write the closing font tag, as
// responseRow does for the label and again for the jump text.
const QString kMaroon = QStringLiteral("<font color=#800000>");

// What the writing helpers share during one report, so that it need not pass through their
// parameters. BeginReport sets it, emitLine extends the buffer, and TakeReport hands the text out.
struct ReportState {
    QString buffer;
    // True for the view inside the program, where links keep their own address. False for the
    // lesson report, where a link to a page becomes a jump to an anchor in the same document.
    bool linksRaw = true;
    // Prefix handed to the icon helpers. LessonTextReport also puts it straight before its style
    // sheet's name, so the value for that report must end in a slash.
    QString iconFolder;
};

// One instance serves the whole program and is created on first use. Because every helper writes
// to it, starting a second report before TakeReport has been called discards the first one's text.
ReportState& state() {
    static ReportState s;
    return s;
}

QString text(TextKey key) {
    return LanguageOA::Text(key);
}

bool same(const QString& a, QLatin1String b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Limits a count read from a page to what its array can hold, and turns a negative count into 0.
// With most = 10, a count of 12 gives 10 and -1 gives 0. The loops index from 1 up to this result,
// so skipping it could read past the array.
int upTo(int count, int most) {
    return qBound(0, count, most);
}

// Text that must show as written: "&", "<", ">" and '"' as entities.
QString esc(const QString& value) {
    // Each character is handled once, so an ampersand that this function writes is not escaped
    // again. Calling it twice on one text does escape twice: "a&b" becomes "a&amp;b", then
    // "a&amp;amp;b". Pass it raw text, not finished HTML. Quotes are covered because results also
    // go inside quoted attributes.
    QString out;
    out.reserve(value.size() + 8);
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Adds to the end of the shared buffer, so the order of calls is the order of the report. The text
// goes in as it is, so the caller must have escaped or formatted it already.
void emitLine(const QString& line) {
    state().buffer += line;
    state().buffer += kCrLf;
}

// Takes plain text and escapes it itself, so callers must not pass a title already escaped. An
// empty title becomes a non-breaking space, which keeps the heading's line.
QString heading(const QString& title) {
    return QStringLiteral("<h3>") + (title.isEmpty() ? QStringLiteral("&nbsp;") : esc(title)) +
           QStringLiteral("</h3>");
}

// Turns rich text from a page into report HTML, for values that may hold tags. Plain fields go
// through esc, plainText or plainBlock instead. An empty value gives a non-breaking space, so a
// table cell or section is not left blank. The mode set in BeginReport decides how links and
// pictures are treated.
QString formatted(const QString& value) {
    if (value.isEmpty()) return QStringLiteral("&nbsp;");
    if (!state().linksRaw) return BookManagerExportHTML::ReportHTML(value);
    // The view keeps the links for the program to follow; its pictures are named as the
    // book's folder spells them, and a picture outside that folder is not shown.
    QString html = value;
    BookManagerExportHTML::FixImageTags(html, true);
    return html;
}

// Writes a heading with its body below. With rich set, the body is page text and goes through
// formatted. Without it, the body is taken as finished HTML, and the caller must have escaped
// whatever came from the book.
void section(const QString& title, const QString& body, bool rich, bool spaced) {
    emitLine(heading(title));
    if (spaced) emitLine(QStringLiteral("<BR>"));
    emitLine(rich ? formatted(body) : body);
    if (spaced) {
        emitLine(QStringLiteral("<BR>"));
        emitLine(QStringLiteral("<BR><P>"));
    } else {
        emitLine(QStringLiteral("<BR>"));
    }
}

// Shorthand for a section titled by a program text. It is rich unless told otherwise, so a caller
// that passes HTML it has built must give false, or formatted would process that HTML a second
// time.
void section(TextKey key, const QString& body, bool rich = true) {
    section(text(key), body, rich, false);
}

QString tableStart(int border = 1) {
    return QStringLiteral("<table border=") + QString::number(border) +
           QStringLiteral(" width=100% cellspacing=0 cellpadding=2>");
}

QString icon(const QString& name) {
    return FileNameModule::IconTag(name, state().iconFolder);
}

bool runsScript(const QString& link) {
    return HtmlFragment::RunsScript(link);
}

QString gradeIcon(const QString& grade) {
    return FileNameModule::GradeIconTag(grade, state().iconFolder);
}

// A link to a page (or any other address) captioned by caption, or by the target page's
// name in double quotes.
QString linkHTML(const QString& link, const QString& caption = QString()) {
    // A link can be absent, as when a page names no next page. The text for that case is returned
    // bare, with no anchor around it.
    if (link.isEmpty()) return text(TextKey::NoneSpecified);
    const TypeDefsModule::LinkTarget target = TypeDefsModule::ParseLinkTarget(link);
    QString shown = caption;
    if (shown.isEmpty())
        shown = target.Target.isEmpty() ? text(TextKey::MsgPageNotSpecified)
                                        : QLatin1Char('"') + target.Target + QLatin1Char('"');
    // A link that would run script is shown by its caption alone, with no address to follow. This
    // test comes before the address is built, so it holds for both link modes.
    if (runsScript(link)) return esc(shown);
    QString href;
    if (state().linksRaw)
        href = link.contains(QLatin1String("://")) ? link : QStringLiteral("jump://") + link;
    else if (same(target.Kind, QLatin1String("jump")) || same(target.Kind, QLatin1String("popup")))
        href = QLatin1Char('#') + BookManagerExportHTML::PageFileID(target.Target);
    else
        href = target.Kind + QStringLiteral("://") + target.Target;
    return QStringLiteral("<A HREF=\"") + esc(href) + QStringLiteral("\">") + esc(shown) +
           QStringLiteral("</A>");
}

// Topics and popup pages have no next page of their own, and another page can have it switched
// off. For these the report says "not applicable", which differs from an empty link, where
// linkHTML says that none was specified.
bool nextNotApplicable(const PageRecord& page) {
    return same(page.Type, PageTypes::Topics) || same(page.Type, PageTypes::PopupPage) ||
           page.NextPageDisabled;
}

QString nextPageText(const PageRecord& page) {
    return text(TextKey::NextPage) + QStringLiteral(": ") +
           (nextNotApplicable(page) ? text(TextKey::NotApplicable) : linkHTML(page.NextPage));
}

// The four cells are taken as finished HTML, so callers escape names first. A caller with nothing
// for a cell passes a non-breaking space, as LessonTextReport does, so the table keeps its four
// columns.
void headerTable(const QString& titleCell, const QString& typeCell, const QString& scoreCell,
                 const QString& nextCell) {
    emitLine(QStringLiteral("<table class=pageheader border=1 width=100% cellspacing=0 "
                            "cellpadding=2><TR>"));
    emitLine(QStringLiteral("<td align=center width=40%><h2>") + titleCell +
             QStringLiteral("</h2></td>"));
    emitLine(QStringLiteral("<td align=center width=20%>") + typeCell + QStringLiteral("</td>"));
    emitLine(QStringLiteral("<td align=center width=20%>") + scoreCell + QStringLiteral("</td>"));
    emitLine(QStringLiteral("<td align=right width=20%>") + nextCell + QStringLiteral("</td>"));
    emitLine(QStringLiteral("</TR></table>"));
}

void pageHeader(const PageRecord& page) {
    QString picture, displayName, helpKey;
    // Only the display name is used here. The picture and help key are filled because the call
    // returns the three together.
    HelpModule::GetPageTypeInfo(page, page.Type, page.Style, picture, displayName, helpKey);
    headerTable(esc(page.Name), text(TextKey::PageType) + QStringLiteral(": ") + esc(displayName),
                ScoringModule::PageScoringSummary(page).HtmlLabel + QStringLiteral("&nbsp;"),
                nextPageText(page));
}

// One table row: the label in bold maroon, the grade icon, the formatted text and, when a
// next page is given, where the response leads.
void responseRow(const QString& labelHTML, const QString& grade, const QString& body,
                 const QString& nextPage, int width) {
    emitLine(QStringLiteral("<tr valign=top><td width=") + QString::number(width) +
             QStringLiteral("><b>") + kMaroon + labelHTML + QStringLiteral("</font></b></td>"));
    emitLine(QStringLiteral("<td width=50>") + gradeIcon(grade) + QStringLiteral("</td>"));
    QString cell = QStringLiteral("<td>") + formatted(body);
    // The jump wording depends on whether there is feedback to read first: an empty body uses the
    // text for a direct jump, otherwise the one for a jump after the feedback. The finished link
    // is put in by PrintF, so the program text decides where it stands in the sentence.
    if (!nextPage.isEmpty())
        cell += QStringLiteral("<BR>") + kMaroon +
                Strings::PrintF(
                    text(body.isEmpty() ? TextKey::ReportJumpDirect : TextKey::ReportJumpFeedback),
                    QStringLiteral("<small>") + linkHTML(nextPage) + QStringLiteral("</small>")) +
                QStringLiteral("</font>");
    emitLine(cell + QStringLiteral("</td>"));
    emitLine(QStringLiteral("</tr>"));
}

void responseRow(const QString& labelHTML, const FeedbackRecord& cell, int width = 75) {
    responseRow(labelHTML, cell.Grade, cell.Text, cell.NextPage, width);
}

// Writes rows only, so the caller must have opened a table. The grades are fixed by the row's
// meaning and are not read from the page.
void rightWrongRows(const PageRecord& page) {
    responseRow(esc(text(TextKey::ReportIfCorrect)), QString(Grades::Right), page.Right.Text,
                page.Right.NextPage, 75);
    responseRow(esc(text(TextKey::ReportIfWrong)), QString(Grades::Wrong), page.Wrong.Text,
                page.Wrong.NextPage, 75);
}

void responseTable(const PageRecord& page) {
    emitLine(heading(text(TextKey::TabResponse)));
    emitLine(tableStart());
    rightWrongRows(page);
    emitLine(QStringLiteral("</table>"));
}

void hints(const PageRecord& page) {
    emitLine(heading(text(TextKey::Hints)));
    emitLine(QStringLiteral("<BR>"));
    // Hints are numbered from 1 both in the array and in the printed label. With none to show, a
    // sentence replaces the table and the function returns before opening it, so no empty table is
    // left behind.
    const int count = upTo(page.HintCount, PageRecord::MaxHints);
    if (count == 0) {
        emitLine(text(TextKey::ReportNoHints));
        return;
    }
    emitLine(tableStart());
    for (int i = 1; i <= count; ++i)
        emitLine(QStringLiteral("<tr valign=top><td width=75>") + esc(text(TextKey::Hint)) +
                 QLatin1Char(' ') + QString::number(i) + QStringLiteral("</td><td>") +
                 formatted(page.Hints[i]) + QStringLiteral("</td></tr>"));
    emitLine(QStringLiteral("</table>"));
}

// Body goes in as HTML without escaping. The callers here pass program texts, in textSelect with
// two numbers filled in.
void comment(const QString& body) {
    section(text(TextKey::Comment),
            QStringLiteral("<div class=comment>") + body + QStringLiteral("</div>"), false, false);
}

// A field the author typed as plain text, shown as written with its line breaks.
QString plainText(const QString& value) {
    return Strings::HTMLTextWithBreaks(value);
}

// The medium's name where the report finds it; a reference the report may not show (a file
// outside the book's folder) is named as the page writes it.
QString fileName(const QString& reference) {
    const QString name = BookManagerExportHTML::MediaFileName(reference, false);
    return esc(name.isEmpty() ? reference : name);
}

// The picture fitted into 800 x 800 (never enlarged; halves to the even pixel), linked to
// the full picture when it was made smaller.
QString imageTag(const QString& reference) {
    // Both sizes start at 0, which stands for "unknown". If GetImageSize leaves them so, the tag
    // is written without width and height, and the picture is neither scaled nor linked.
    int width = 0;
    int height = 0;
    QString substitute;
    BookManagerExportHTML::GetImageSize(reference, width, height, substitute);
    // When GetImageSize names a substitute, that file is shown in place of the one the page refers
    // to. If no address can be found for it, the result is empty, and callers still print the file
    // name beside it.
    const QString src = esc(
        BookManagerExportHTML::MediaFileName(substitute.isEmpty() ? reference : substitute, true));
    if (src.isEmpty()) return QString();
    QString tag = QStringLiteral("<img border=3 src=\"") + src + QLatin1Char('"');
    bool scaled = false;
    if (width > 0 && height > 0) {
        double w = width;
        double h = height;
        // The smaller ratio wins, so both sides fit and the proportions stay. For 1600 x 1200 the
        // ratios are 0.5 and 0.667, so the factor is 0.5 and the result 800 x 600. For 400 x 300
        // they are 2 and 2.667, and the cap of 1.0 leaves the size alone.
        const double factor = std::min(1.0, std::min(800.0 / w, 800.0 / h));
        if (factor < 1.0) {
            scaled = true;
            w = std::nearbyint(w * factor);
            h = std::nearbyint(h * factor);
        }
        tag += QStringLiteral(" width=") + QString::number(qint64(w)) + QStringLiteral(" height=") +
               QString::number(qint64(h));
    }
    tag += QLatin1Char('>');
    if (scaled)
        tag = QStringLiteral("<a href=\"") + src + QStringLiteral("\" target=_blank>") + tag +
              QStringLiteral("</a>");
    return tag;
}

// Writes the media a page carries, and a page may have several kinds at once. Descriptions and hot
// spots depend on the picture and are left out when there is none, as a transcript is without its
// sound. Most question writers reach this through questionAndMedia.
void media(const PageRecord& page) {
    if (!page.PictureFile.isEmpty()) {
        section(TextKey::Picture,
                fileName(page.PictureFile) + QStringLiteral("<BR>") + imageTag(page.PictureFile),
                false);
        if (!page.PictureDescription.isEmpty())
            section(TextKey::ADAVisualDescription, plainText(page.PictureDescription), false);
        const int spots = upTo(page.ImageMap.AreaCount, ImageMapRecord::MaxAreas);
        if (spots > 0) {
            section(TextKey::HotSpots, QString(), false);
            emitLine(tableStart());
            for (int i = 1; i <= spots; ++i) {
                // Hot spots are stored from index 1, so the label "#1" belongs to Areas[1]. The
                // section heading above has an empty body, and the table that follows supplies the
                // content.
                const HotSpotRecord& spot = page.ImageMap.Areas[i];
                responseRow(QStringLiteral("#") + QString::number(i), spot.Grade, esc(spot.AdaText),
                            spot.Link, 75);
            }
            emitLine(QStringLiteral("</table>"));
        }
    }
    if (!page.SoundFile.isEmpty()) {
        section(TextKey::Sound, fileName(page.SoundFile), false);
        if (!page.SoundTranscript.isEmpty())
            section(TextKey::ADAAuralDescription, plainText(page.SoundTranscript), false);
    }
    if (!page.VideoFile.isEmpty()) section(TextKey::Video, fileName(page.VideoFile), false);
    // The embed code is escaped, so the report shows its source as text and the browser does not
    // act on it.
    if (!page.VideoEmbed.isEmpty()) section(TextKey::Video, esc(page.VideoEmbed), false);
    const int slides = upTo(page.SlideCount, PageRecord::MaxSlides);
    if (slides > 0) {
        section(TextKey::Slides, QString(), false);
        for (int i = 1; i <= slides; ++i) {
            section(QStringLiteral("Slide ") + QString::number(i),
                    fileName(page.Slides[i]) + QStringLiteral("<center>") +
                        imageTag(page.Slides[i]) + QStringLiteral("</center>"),
                    false, false);
            emitLine(QStringLiteral("<BR>"));
        }
    }
}

void questionAndMedia(const PageRecord& page) {
    section(TextKey::Question, page.Text);
    media(page);
}

// "a, b or c".
QString phrase(const QStringList& items) {
    if (items.size() <= 1) return items.join(QString());
    return QStringList(items.mid(0, items.size() - 1)).join(QStringLiteral(", ")) +
           QLatin1Char(' ') + text(TextKey::Or) + QLatin1Char(' ') + items.last();
}

// Adds a row to the open response table for feedback that belongs to no single choice. Without
// such feedback it writes nothing, so callers need not test first.
void sharedResponseRow(const PageRecord& page) {
    if (!page.Feedback.isEmpty())
        responseRow(esc(text(TextKey::SharedResponse)), QString(), page.Feedback, QString(), 75);
}

QString letter(int n) {
    return TypeDefsModule::ChoiceLetter(n);
}

// Choices come from the full button count, but the response rows run to FeedbackButtonCount, so
// the two lists need not be equally long. Feedback is read from Cell(button, 1), since this style
// has no details to tell rows apart.
void chooseButtons(const PageRecord& page) {
    questionAndMedia(page);
    QStringList captions;
    for (int b = 1; b <= upTo(page.ButtonCount, PageRecord::MaxButtons); ++b)
        captions << esc(page.Buttons[b]);
    section(TextKey::TabChoices, phrase(captions), false);
    emitLine(heading(text(TextKey::TabResponse)));
    emitLine(tableStart());
    for (int b = 1; b <= page.FeedbackButtonCount(); ++b)
        responseRow(esc(page.Buttons[b]), page.Cell(b, 1));
    sharedResponseRow(page);
    emitLine(QStringLiteral("</table>"));
}

// The choices are the details, lettered in order, and the response table uses the same letters so
// a reader can match the two. Feedback lies in Cell(1, detail), the other way round from
// chooseButtons.
void chooseList(const PageRecord& page) {
    questionAndMedia(page);
    const int details = upTo(page.DetailCount, PageRecord::MaxDetails);
    emitLine(heading(text(TextKey::TabChoices)));
    emitLine(tableStart());
    for (int d = 1; d <= details; ++d)
        emitLine(QStringLiteral("<tr valign=top><td width=30><b>") + letter(d) +
                 QStringLiteral("</b></td><td>") + formatted(page.Details[d]) +
                 QStringLiteral("</td></tr>"));
    emitLine(QStringLiteral("</table>"));
    emitLine(heading(text(TextKey::TabResponse)));
    emitLine(tableStart());
    for (int d = 1; d <= details; ++d)
        responseRow(letter(d), page.Cell(1, d));
    sharedResponseRow(page);
    emitLine(QStringLiteral("</table>"));
}

// Here every detail has its own answer for every button, so feedback is read from Cell(button,
// detail). The first table gives an overview of the grades, one row per detail. After it comes one
// response table per detail: 3 details with 2 buttons give 3 tables of 2 rows.
void chooseMultiButtons(const PageRecord& page) {
    questionAndMedia(page);
    const int details = upTo(page.DetailCount, PageRecord::MaxDetails);
    const int buttons = page.FeedbackButtonCount();
    emitLine(heading(text(TextKey::TabChoices)));
    emitLine(tableStart());
    for (int d = 1; d <= details; ++d) {
        QString row = QStringLiteral("<tr valign=top>");
        for (int b = 1; b <= buttons; ++b)
            row += QStringLiteral("<td>") + gradeIcon(page.Cell(b, d).Grade) + QLatin1Char(' ') +
                   esc(page.Buttons[b]) + QStringLiteral("</td>");
        row += QStringLiteral("<td><b>") + letter(d) + QStringLiteral("</b></td><td>") +
               formatted(page.Details[d]) + QStringLiteral("</td></tr>");
        emitLine(row);
    }
    emitLine(QStringLiteral("</table>"));
    emitLine(heading(text(TextKey::TabResponse)));
    for (int d = 1; d <= details; ++d) {
        // The detail has already been through formatted, so the section is told that its body is
        // not rich. Passing true would format the text twice.
        section(letter(d), formatted(page.Details[d]), false, false);
        emitLine(tableStart());
        for (int b = 1; b <= buttons; ++b)
            responseRow(esc(page.Buttons[b]), page.Cell(b, d));
        emitLine(QStringLiteral("</table>"));
    }
}

// Serves check boxes and radio buttons, which differ here only in the icons. The icons show which
// boxes count as set for each detail, Check(column, detail), and one shared pair of right and
// wrong responses follows.
void checkBoxes(const PageRecord& page) {
    questionAndMedia(page);
    const bool radio = same(page.Style, PageStyles::RadioButtons);
    const int details = upTo(page.DetailCount, PageRecord::MaxDetails);
    const int columns = upTo(page.ButtonCount, PageRecord::MaxCheckColumns);
    emitLine(heading(text(TextKey::TabChoices)));
    emitLine(tableStart());
    // With two or more columns a header row of letters is needed, and the column key after the
    // table explains them by the button captions. A single column needs neither. The last header
    // cell stays blank above the detail texts.
    if (columns >= 2) {
        QString row = QStringLiteral("<tr>");
        for (int b = 1; b <= columns; ++b)
            row +=
                QStringLiteral("<td align=center width=30>") + letter(b) + QStringLiteral("</td>");
        emitLine(row + QStringLiteral("<td>&nbsp;</td></tr>"));
    }
    for (int d = 1; d <= details; ++d) {
        QString row = QStringLiteral("<tr valign=top>");
        for (int b = 1; b <= columns; ++b) {
            const bool set = page.Check(b, d);
            row += QStringLiteral("<td align=center width=30>") +
                   icon(radio ? (set ? QStringLiteral("br1") : QStringLiteral("br0"))
                              : (set ? QStringLiteral("bc1") : QStringLiteral("bc0"))) +
                   QStringLiteral("</td>");
        }
        emitLine(row + QStringLiteral("<td>") + formatted(page.Details[d]) +
                 QStringLiteral("</td></tr>"));
    }
    emitLine(QStringLiteral("</table>"));
    if (columns >= 2) {
        emitLine(heading(QStringLiteral("Column key")));
        emitLine(tableStart());
        for (int b = 1; b <= columns; ++b)
            emitLine(QStringLiteral("<tr><td width=30>") + letter(b) + QStringLiteral("</td><td>") +
                     esc(page.Buttons[b]) + QStringLiteral("</td></tr>"));
        emitLine(QStringLiteral("</table>"));
    }
    responseTable(page);
    hints(page);
}

// In this style each box has its own feedback for being left clear and for being checked, so the
// responses form a grid with one row per detail. A separate table then gives the response for the
// whole set being correct.
void checkBoxesSet(const PageRecord& page) {
    questionAndMedia(page);
    const int details = upTo(page.DetailCount, PageRecord::MaxDetails);
    emitLine(heading(text(TextKey::TabChoices)));
    emitLine(tableStart());
    for (int d = 1; d <= details; ++d)
        emitLine(QStringLiteral("<tr valign=top><td width=30>") +
                 icon(page.Check(1, d) ? QStringLiteral("bc1") : QStringLiteral("bc0")) +
                 QStringLiteral("</td><td>") + formatted(page.Details[d]) +
                 QStringLiteral("</td></tr>"));
    emitLine(QStringLiteral("</table>"));
    emitLine(heading(text(TextKey::TabResponse)));
    emitLine(tableStart());
    // The header shows the clear box first and the checked box second. The rows below must keep
    // that order: Cell(2, d) is the text for a clear box, Cell(1, d) for a checked one. The first
    // cell is blank above the letters.
    emitLine(QStringLiteral("<tr><td>&nbsp;</td><td>") + icon(QStringLiteral("bc0")) +
             QStringLiteral("</td><td>") + icon(QStringLiteral("bc1")) +
             QStringLiteral("</td></tr>"));
    for (int d = 1; d <= details; ++d)
        emitLine(QStringLiteral("<tr valign=top><td width=30>") + letter(d) +
                 QStringLiteral("</td><td>") + formatted(page.Cell(2, d).Text) +
                 QStringLiteral("</td><td>") + formatted(page.Cell(1, d).Text) +
                 QStringLiteral("</td></tr>"));
    emitLine(QStringLiteral("</table>"));
    emitLine(tableStart());
    responseRow(esc(text(TextKey::ReportIfCorrect)), QString(Grades::Right), page.Right.Text,
                page.Right.NextPage, 75);
    emitLine(QStringLiteral("</table>"));
}

void shortAnswer(const PageRecord& page) {
    questionAndMedia(page);
    emitLine(heading(text(TextKey::TabResponse)));
    emitLine(heading(text(TextKey::ReportShortPhrases)));
    emitLine(tableStart());
    for (int i = 1; i <= upTo(page.AnswerCount, PageRecord::MaxAnswers); ++i) {
        const AnswerRecord& answer = page.Answers[i];
        QString label = esc(gMatchStyleTexts.value(answer.MatchStyle)) + QStringLiteral("<BR>");
        // Matches holds one phrase per line. Line ends are reduced to one form first, so no stray
        // carriage return stays in a phrase, and empty lines are dropped. "yes", CR LF, CR LF,
        // "yep" gives two phrases. QString(...) makes a copy, because replace changes the text in
        // place.
        const QStringList lines = QString(answer.Matches)
                                      .replace(QLatin1String("\r\n"), QLatin1String("\n"))
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& line : lines)
            label += QStringLiteral("\"<code>") + esc(line) + QStringLiteral("</code>\"<BR>");
        responseRow(label, answer.Feedback, 250);
    }
    // The last row is for answers that match none of the phrases above. It uses the page's wrong
    // response and the same label width of 250 as the other rows.
    responseRow(esc(text(TextKey::ReportIfUnrecognized)), QString(Grades::Wrong), page.Wrong.Text,
                page.Wrong.NextPage, 250);
    emitLine(QStringLiteral("</table>"));
    hints(page);
}

QString plainBlock(const QString& value) {
    // Escapes first and adds the breaks afterwards. In the other order the break tags would
    // themselves be escaped and appear as text.
    return Strings::NewlinesToBreaks(esc(value));
}

// An essay has one response whatever is typed, so the table holds a single row with the
// information grade and no jump. The starting text and the model answer are left out when empty.
void essay(const PageRecord& page) {
    questionAndMedia(page);
    if (!page.InitialText.isEmpty())
        section(TextKey::ReportInitialText, plainBlock(page.InitialText), false);
    if (!page.CorrectText.isEmpty())
        section(TextKey::ReportModel, plainBlock(page.CorrectText), false);
    emitLine(heading(text(TextKey::TabResponse)));
    emitLine(tableStart());
    responseRow(esc(text(TextKey::FBResponseAnyAnswer)), QString(Grades::Info), page.Feedback,
                QString(), 75);
    emitLine(QStringLiteral("</table>"));
    comment(text(TextKey::ReportEssayNote));
}

void textSelect(const PageRecord& page) {
    questionAndMedia(page);
    const QString& passage = page.InitialText;
    const QString& correct = page.CorrectText;
    qsizetype at = passage.indexOf(correct, 0, Qt::CaseSensitive);
    if (at < 0 || correct.isEmpty()) at = 0;
    // The length is cut to what remains of the passage after the starting point. An empty correct
    // text gives length 0, so nothing is marked and the passage appears whole.
    const qsizetype length = std::min<qsizetype>(correct.size(), passage.size() - at);
    // The passage is cut into three while still raw, and each part is escaped on its own. Escaping
    // first would shift the positions, since one "&" grows to five characters, and the cuts could
    // fall inside an entity.
    const QString marked = plainBlock(passage.left(at)) + QStringLiteral("<b><u><font color=red>") +
                           plainBlock(passage.mid(at, length)) + QStringLiteral("</font></u></b>") +
                           plainBlock(passage.mid(at + length));
    section(TextKey::ReportTextSelect, marked, false);
    comment(Strings::PrintF(text(TextKey::ReportTextSelectNote), page.SlackWordsBefore,
                            page.SlackWordsAfter));
    responseTable(page);
    hints(page);
}

// Lists the items of one category in page order. The title is HTML, so the caller escapes it. When
// no item belongs to the category, one row says so, which keeps an empty category visible.
void categoryTable(const PageRecord& page, int category, const QString& titleHTML) {
    emitLine(tableStart(4));
    emitLine(QStringLiteral("<tr><th>") + titleHTML + QStringLiteral("</th></tr>"));
    bool any = false;
    for (int i = 1; i <= upTo(page.ItemCount, PageRecord::MaxItems); ++i) {
        if (page.Items[i].Category != category) continue;
        any = true;
        emitLine(QStringLiteral("<tr><td>") + esc(page.Items[i].Text) +
                 QStringLiteral("</td></tr>"));
    }
    if (!any)
        emitLine(QStringLiteral("<tr><td><i>") + esc(text(TextKey::NoneProvided)) +
                 QStringLiteral("</i></td></tr>"));
    emitLine(QStringLiteral("</table>"));
}

void prioritize(const PageRecord& page) {
    questionAndMedia(page);
    comment(text(page.Ordered ? TextKey::ReportMatchInOrder : TextKey::ReportMatch));
    emitLine(heading(text(TextKey::TabChoices)));
    const int categories = upTo(page.CategoryCount, PageRecord::MaxCategories);
    for (int c = 1; c <= categories; ++c)
        categoryTable(page, c, esc(page.Categories[c]));
    // Category 0 gathers the items that belong to none of the numbered categories, so it is
    // written after them. Its title carries a remark saying so, worded for matching or for
    // dragging according to the style.
    categoryTable(page, 0,
                  esc(page.Categories[0]) + QStringLiteral("<BR>(") +
                      esc(text(same(page.Style, PageStyles::PMatch) ? TextKey::ReportMatchNot
                                                                    : TextKey::ReportDragNot)) +
                      QLatin1Char(')'));
    responseTable(page);
    hints(page);
}

void game(const PageRecord& page) {
    section(TextKey::Text, page.Text);
    // Games of other styles show their text and nothing more. Flash cards continue with their
    // questions and answers.
    if (!same(page.Style, PageStyles::FlashCard)) return;
    for (const FlashCardRecord& card : page.FlashCards) {
        emitLine(QStringLiteral("<p><b>") + esc(text(TextKey::QuestionAbbrev)) +
                 QStringLiteral("</b> ") + plainText(card.Question) + QStringLiteral("</p>"));
        emitLine(QStringLiteral("<p><b>") + esc(text(TextKey::AnswerAbbrev)) +
                 QStringLiteral("</b> ") + plainText(card.Answer) + QStringLiteral("</p>"));
    }
}

void slider(const PageRecord& page) {
    questionAndMedia(page);
    const bool textStyle = same(page.Style, PageStyles::Text);
    emitLine(tableStart());
    emitLine(QStringLiteral("<tr><th>") + esc(text(TextKey::SliderCaptions)) +
             QStringLiteral("</th><th>") + esc(text(TextKey::SliderValues)) +
             QStringLiteral("</th></tr>"));
    QString captions;
    for (int i = 1; i <= upTo(page.SliderCount, PageRecord::MaxSliders); ++i)
        captions += QStringLiteral("<BR>") + esc(page.Sliders[i]);
    QString values;
    // The phrases are collected for any style, because SliderDivisionLabel below takes them as
    // well. Only the text style prints them as values; the other styles print the range from Min
    // to Max.
    QStringList phrases;
    for (int i = 1; i <= upTo(page.PhraseCount, PageRecord::MaxPhrases); ++i)
        phrases << page.Phrases[i];
    if (textStyle) {
        for (const QString& p : phrases)
            values += QStringLiteral("<BR>") + esc(p);
    } else {
        values = esc(Strings::PrintF(text(TextKey::RangeFromTo),
                                     BookManager::FormatSliderValue(page.Style, page.Min),
                                     BookManager::FormatSliderValue(page.Style, page.Max)));
    }
    emitLine(QStringLiteral("<tr valign=top><td>") + captions + QStringLiteral("</td><td>") +
             values + QStringLiteral("</td></tr>"));
    emitLine(QStringLiteral("</table>"));
    emitLine(heading(text(TextKey::TabResponse)));
    emitLine(tableStart());
    const int divisions = upTo(page.DivisionCount, PageRecord::MaxDivisions);
    // Without divisions the slider has one general feedback, shown as a single row. Otherwise
    // there is a row for each division, labelled with the first slider's caption and the part of
    // the scale that SliderDivisionLabel describes.
    if (divisions == 0) {
        responseRow(esc(text(TextKey::DefaultFeedback)), QString(Grades::Info), page.Feedback,
                    QString(), 75);
    } else {
        for (int i = 1; i <= divisions; ++i) {
            const FeedbackRecord& division = page.Divisions[i];
            responseRow(esc(page.Sliders[1]) + QStringLiteral("<BR>") +
                            esc(BookManager::SliderDivisionLabel(page.Style, i, divisions, phrases,
                                                                 page.Min, page.Max)),
                        division.Grade, division.Text, QString(), 75);
        }
    }
    emitLine(QStringLiteral("</table>"));
}

void topics(const PageRecord& page) {
    emitLine(heading(text(TextKey::Topic)));
    emitLine(QStringLiteral("<UL>"));
    for (int i = 1; i <= upTo(page.SubtopicCount, PageRecord::MaxSubtopics); ++i) {
        const SubtopicRecord& topic = page.Subtopics[i];
        // The link is shown twice: once as a working link under its caption, and once in brackets
        // as written on the page, so an author can check the target.
        emitLine(QStringLiteral("<LI>") + linkHTML(topic.Link, topic.Caption) +
                 QStringLiteral(" (") + esc(topic.Link) + QLatin1Char(')'));
    }
    emitLine(QStringLiteral("</UL>"));
}

void urlPage(const PageRecord& page) {
    section(TextKey::OriginalFile, esc(page.URL), false);
    bool refused = false;
    const QString contents = URLPageContents(gBook, page.URL, &refused);
    // URLPageContents returns text already escaped, so it goes straight into the preformatted
    // block. Escaping it again would show the entities themselves.
    section(TextKey::PageContents, QStringLiteral("<pre>") + contents + QStringLiteral("</pre>"),
            false);
}

// Picks the writer by page type and, for the question types, by style. Each case returns as soon
// as it has written. A known type with an unknown style drops out of the chain and reaches the
// last line, which says the page is not supported, so a new style needs a case here.
void content(const PageRecord& page) {
    const QString& type = page.Type;
    const QString& style = page.Style;
    if (same(type, PageTypes::URL)) return urlPage(page);
    if (same(type, PageTypes::BookPage)) {
        if (!page.Text.isEmpty()) section(TextKey::Text, page.Text);
        return media(page);
    }
    if (same(type, PageTypes::RealPlayer))
        return section(TextKey::RealPlayer, fileName(page.VideoFile), false);
    if (same(type, PageTypes::PopupPage)) {
        // For a popup page the style field holds the grade, which is why it is passed to
        // gradeIcon.
        emitLine(gradeIcon(style));
        section(TextKey::PopupText, page.Text);
        return media(page);
    }
    if (same(type, PageTypes::Topics)) return topics(page);
    if (same(type, PageTypes::MultipleChoice)) {
        if (same(style, PageStyles::ChooseButtons)) return chooseButtons(page);
        if (same(style, PageStyles::ChooseList)) return chooseList(page);
        if (same(style, PageStyles::ChooseMultiButtons)) return chooseMultiButtons(page);
        if (same(style, PageStyles::CheckBoxes) || same(style, PageStyles::RadioButtons))
            return checkBoxes(page);
        if (same(style, PageStyles::CheckBoxesSet)) return checkBoxesSet(page);
    } else if (same(type, PageTypes::TextEntry)) {
        if (same(style, PageStyles::TextShortAnswer)) return shortAnswer(page);
        if (same(style, PageStyles::TextEssay)) return essay(page);
        if (same(style, PageStyles::TextSelect)) return textSelect(page);
    } else if (same(type, PageTypes::Prioritize)) {
        if (same(style, PageStyles::PMatch) || same(style, PageStyles::PDrag) ||
            same(style, PageStyles::POrder))
            return prioritize(page);
    } else if (same(type, PageTypes::Game)) {
        return game(page);
    } else if (same(type, PageTypes::Slider)) {
        return slider(page);
    }
    section(TextKey::ReportNotSupported, QString(), false);
}

QString bookFolder(const BookRecord& book) {
    return QFileInfo(book.Path).absolutePath();
}

} // namespace

QString PageDetails(const PageRecord& page, const QString& rightText, bool withHeader) {
    // Remembers where this page begins, so its own part can be cut out at the end. If the buffer
    // already holds 1000 characters, the result is everything from position 1000 on. The page is
    // both written to the report and returned, so a caller must not add the result to the report
    // again.
    const qsizetype start = state().buffer.size();
    if (withHeader) pageHeader(page);
    emitLine(QStringLiteral("<div class=page>"));
    if (!page.Toolbar.Buttons.isEmpty()) {
        QStringList buttons;
        // A button whose address would run script is listed by name without a link, the same rule
        // linkHTML applies to page links.
        for (const ToolbarButtonRecord& button : page.Toolbar.Buttons)
            buttons << (runsScript(button.Href) ? esc(button.Name)
                                                : QStringLiteral("<A HREF=\"") + esc(button.Href) +
                                                      QStringLiteral("\">") + esc(button.Name) +
                                                      QStringLiteral("</A>"));
        section(TextKey::ToolbarButtons,
                esc(text(TextKey::ReportToolbarButtons)) + QStringLiteral("<BR>") +
                    buttons.join(QStringLiteral(" | ")),
                false);
    }
    content(page);
    if (!page.Notes.trimmed().isEmpty())
        section(TextKey::ReportAuthorNotes,
                QStringLiteral("<div class=notes>") + formatted(page.Notes) +
                    QStringLiteral("</div>"),
                false);
    if (!page.ReviewerNotes.trimmed().isEmpty())
        section(TextKey::ReportReviewerNotes, page.ReviewerNotes);
    // The closing line with the next page is tied to rightText. PageReport passes an empty text
    // and so gets none, while PageSection passes the link back to the outline.
    if (!rightText.isEmpty())
        emitLine(QStringLiteral("<table border=0 width=100%><tr><td>") + nextPageText(page) +
                 QStringLiteral("</td><td align=right>") + rightText +
                 QStringLiteral("</td></tr></table>"));
    emitLine(QStringLiteral("</div>"));
    return state().buffer.mid(start);
}

void BeginReport(bool linksRaw, const QString& iconFolder) {
    ReportState& s = state();
    // The whole state is replaced, not just the buffer. Text left by a report that was broken off
    // before TakeReport therefore cannot turn up in the next one.
    s = ReportState();
    s.linksRaw = linksRaw;
    s.iconFolder = iconFolder;
}

QString TakeReport() {
    QString report;
    // Swapping moves the text out without a copy and leaves the buffer empty. The link mode and
    // icon folder stay until the next BeginReport.
    report.swap(state().buffer);
    return report;
}

void PageSection(int row, CSorter* sorter) {
    PageEntry& entry = gBook.Page(row);
    // The page is parsed from its stored text, while entry stays a reference into the book, so
    // that the mark set at the end reaches the book itself.
    const PageRecord page = BookManager::ParsePage(entry.Name, entry.Text);
    // Two anchors are written because two kinds of link lead here: page links and the outline use
    // the file ID, and the table of external links uses the URL-encoded page name. Changing either
    // name means changing the code that builds those links.
    emitLine(QStringLiteral("<a name=\"") + BookManagerExportHTML::PageFileID(page.Name) +
             QStringLiteral("\"></a>"));
    emitLine(QStringLiteral("<a name=\"") + esc(Strings::URLEncode(page.Name)) +
             QStringLiteral("\"></a>"));
    const QString details =
        PageDetails(page,
                    QStringLiteral("<a href=#TOPOUTLINE>") + esc(text(TextKey::LinkToTopOfPage)) +
                        QStringLiteral("</a>"),
                    true);
    // The sorter receives a copy of what PageDetails has just written, keyed by page name. A null
    // sorter means the caller wants no such copy.
    if (sorter) sorter->AddKeyAndItem(page.Name, details);
    emitLine(QStringLiteral("<p>"));
    emitLine(QStringLiteral("&nbsp;"));
    emitLine(QStringLiteral("</p>"));
    // Tells sectionUnlessWritten that the page is done, so a page listed twice in the outline is
    // written once.
    entry.Processed = true;
}

namespace {

QString anchorLink(const BookRecord& book, int row, const QString& caption) {
    return QStringLiteral("<A  HREF=\"#") + BookManagerExportHTML::PageFileID(book.Page(row).Name) +
           QStringLiteral("\">") + esc(caption) + QStringLiteral("</a>");
}

bool isPopup(const PageEntry& entry) {
    return same(entry.Type, PageTypes::PopupPage);
}

} // namespace

void OutlineList(const BookRecord& book, const QVector<OutlineEntry>& outline, QString& outlineList,
                 QString& popupList, QString& notInOutlineList) {
    outlineList.clear();
    popupList.clear();
    notInOutlineList.clear();
    // One element more than there are pages, so that a row number equal to the page count is still
    // a valid index.
    QVector<bool> listed(book.PageCount() + 1, false);
    int level = 0; // lists open
    for (int i = 0; i < outline.size(); ++i) {
        const OutlineEntry& row = outline.at(i);
        const int rowLevel = std::max(1, row.Level);
        // Taken before the loops below, because they bring level up to rowLevel and the difference
        // would be lost.
        const bool changed = rowLevel != level || i == 0;
        // Opens or closes lists until the depth matches. For rows A, B, C, D at levels 1, 2, 2, 1:
        // A opens one list, B opens a second, C stays in it, and D closes it. A jump from 1 to 3
        // opens two lists at once. Levels below 1 count as 1, so a row is never outside a list.
        while (level < rowLevel) {
            outlineList += QStringLiteral("<UL>") + kCrLf;
            ++level;
        }
        while (level > rowLevel) {
            outlineList += QStringLiteral("</UL>") + kCrLf;
            --level;
        }
        // A row without a valid page still appears, as plain text, so headings in the outline are
        // kept. Only rows with a page are marked as listed.
        QString entryText = book.HasPage(row.PageIndex)
                                ? anchorLink(book, row.PageIndex, row.Caption)
                                : esc(row.Caption);
        if (book.HasPage(row.PageIndex)) listed[row.PageIndex] = true;
        if (changed) entryText.prepend(QStringLiteral("<LI>"));
        // Neighbours on the same level share one list item, separated by bars. Only a change of
        // level starts a new item, so B and C in the example above stand on one line as "B | C".
        if (i + 1 < outline.size() && std::max(1, outline.at(i + 1).Level) == rowLevel)
            entryText += QStringLiteral(" | ");
        outlineList += entryText + kCrLf;
    }
    // Closes the lists still open after the last row. Without this, whatever follows the outline
    // in the report would be nested inside them.
    while (level > 0) {
        outlineList += QStringLiteral("</UL>") + kCrLf;
        --level;
    }
    // Popups go to their own list even when the outline names them. Other pages are added here
    // only if no outline row led to them, so the two lists have no page in common.
    for (const int row : BookManager::PagesSortedByName(book)) {
        const PageEntry& entry = book.Page(row);
        if (isPopup(entry))
            popupList += anchorLink(book, row, entry.Name) + QStringLiteral(" | ") + kCrLf;
        else if (!listed[row])
            notInOutlineList += anchorLink(book, row, entry.Name) + QStringLiteral(" | ") + kCrLf;
    }
}

QString PageReport(const PageRecord& page, bool withTitleTable, bool withHeader) {
    // As a file URL, so that any letter of the folder's path stays part of the address.
    BeginReport(true,
                QUrl::fromLocalFile(FileNameModule::DataFolder()).toString(QUrl::FullyEncoded));
    if (withTitleTable) {
        emitLine(tableStart());
        emitLine(QStringLiteral("<tr><th>") + esc(text(TextKey::LessonTitle)) +
                 QStringLiteral("</th><th>") + esc(text(TextKey::Version)) +
                 QStringLiteral("</th></tr>"));
        emitLine(QStringLiteral("<tr><td align=center>") + esc(gBook.Info.Title) +
                 QStringLiteral("</td><td align=center>") +
                 esc(ValueFormat::FormatDateTime(QDateTime::currentDateTime(),
                                                 text(TextKey::DateFormatNormalTime))) +
                 QStringLiteral("</td></tr>"));
        emitLine(QStringLiteral("</table>"));
    }
    // The returned text is ignored, because PageDetails has also written it to the buffer, and
    // TakeReport returns that together with the title table.
    PageDetails(page, QString(), withHeader);
    return TakeReport();
}

QString DomainSortKey(const QString& host) {
    const QStringList labels = host.split(QLatin1Char('.'));
    QString key;
    for (auto it = labels.crbegin(); it != labels.crend(); ++it)
        key += *it + QLatin1Char('.');
    const QString top = labels.isEmpty() ? QString() : labels.last().toLower();
    if (top == QLatin1String("com") || top == QLatin1String("biz")) key.prepend(QLatin1Char('z'));
    return key;
}

void CollectExternalLinks(CSorter& sorter, const QString& pageText, const QString& pageName) {
    QString body = pageText;
    // The page element's own start tag carries no link; notes are the author's own.
    static const QRegularExpression pageTag(QStringLiteral("^\\s*<PAGE\\b[^>]*>"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression notes(QStringLiteral("<notes\\b[^>]*>.*?</notes\\s*>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    // Both removals work on a copy, so the page's own text is unchanged. The page tag matches only
    // at the very start, and the notes pattern is non-greedy, so two notes elements are removed
    // separately and the text between them stays.
    body.remove(pageTag);
    body.remove(notes);
    static const QString hrefMark = QStringLiteral("HREF=\"");
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = body.indexOf(hrefMark, from, Qt::CaseInsensitive);
        if (at < 0) return;
        const qsizetype start = at + hrefMark.size();
        const qsizetype close = body.indexOf(QLatin1Char('"'), start);
        // A link without its closing quote ends the search, since its end cannot be known.
        // Otherwise the search position moves past the quote before any test, so a skipped link
        // cannot be found again.
        if (close < 0) return;
        from = close + 1;
        // The address stands in the page as escaped HTML and is decoded here, so that the scheme
        // and host are read from the real characters. It is escaped again when the row is built.
        const QString address = Strings::DecodeNumericCharRefs(
            Strings::HTMLToText(body.mid(start, close - start), false));
        const qsizetype schemeEnd = address.indexOf(QLatin1String("://"));
        if (schemeEnd < 0) continue;
        const QString scheme = address.left(schemeEnd).toLower();
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
            scheme != QLatin1String("lesson"))
            continue;
        const QString rest = address.mid(schemeEnd + 3);
        qsizetype slash = rest.indexOf(QRegularExpression(QStringLiteral("[/\\\\]")));
        if (slash < 0) slash = rest.size();
        const QString host = rest.left(slash);
        const QString path = rest.mid(slash);
        const qsizetype tagEnd = body.indexOf(QLatin1Char('>'), close);
        QString linkText;
        if (tagEnd >= 0) {
            // The caption runs to the closing tag. If that is missing, the length of -1 takes the
            // rest of the page. Tags inside the caption are dropped and white space is reduced to
            // single blanks.
            const qsizetype end = body.indexOf(QLatin1String("</A>"), tagEnd, Qt::CaseInsensitive);
            linkText =
                Strings::HTMLToText(body.mid(tagEnd + 1, end < 0 ? -1 : end - tagEnd - 1), true)
                    .simplified();
        }
        const bool lesson = scheme == QLatin1String("lesson");
        // Web links sort by domain and then path. The leading dot gives lesson links a common
        // start that sets them apart from the hosts, and their full address follows to order them.
        const QString key = lesson ? QStringLiteral(".") + DomainSortKey(host) + address
                                   : DomainSortKey(host) + path;
        const QString row = QStringLiteral("<tr><td>") + esc(host) +
                            QStringLiteral("</td><td class=wrap><a href=\"") + esc(address) +
                            QStringLiteral("\" target=_blank>") + esc(linkText) +
                            QStringLiteral("</a></td><td class=nowrap><a href=\"#") +
                            esc(Strings::URLEncode(pageName)) + QStringLiteral("\">") +
                            esc(pageName) + QStringLiteral("</a></td></tr>");
        sorter.AddKeyAndItem(key, row);
    }
}

QString URLPageContents(const BookRecord& book, const QString& address, bool* refused) {
    // Set to true at the start, so every early return reports a refusal. It becomes false only
    // once the file has been read, which lets a caller tell an empty file from a refused one, as
    // both give an empty text. The pointer may be null.
    if (refused) *refused = true;
    if (address.isEmpty() || book.Path.isEmpty()) return QString();
    const QString suffix = QFileInfo(address).suffix().toLower();
    if (suffix != QLatin1String("htm") && suffix != QLatin1String("html") &&
        suffix != QLatin1String("txt"))
        return QString();
    // The canonical path has symbolic links and ".." resolved. The file's path is resolved the
    // same way below, so the two can be compared as text. A folder that does not exist gives an
    // empty path and ends the attempt.
    const QString folder = QFileInfo(bookFolder(book)).canonicalFilePath();
    if (folder.isEmpty()) return QString();
    const QString resolved = BookManager::ResolveMediaPath(book, address);
    const QFileInfo info(resolved);
    const QString real = info.canonicalFilePath();
    // The slash after the folder matters: with the folder "/books/a", the file "/books/ab/x.txt"
    // would otherwise pass as lying inside. Comparing resolved paths also catches an address that
    // leaves the folder by ".." or through a symbolic link.
    if (real.isEmpty() || !info.isFile() || !real.startsWith(folder + QLatin1Char('/')))
        return QString();
    // The ending is tested again on the resolved file, because a symbolic link named "x.txt" may
    // lead to a file of another type.
    const QString realSuffix = QFileInfo(real).suffix().toLower();
    if (realSuffix != QLatin1String("htm") && realSuffix != QLatin1String("html") &&
        realSuffix != QLatin1String("txt"))
        return QString();
    QFile file(real);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    // At most kMaxURLPageBytes are read, so a longer file is shown cut off at that point.
    const QByteArray bytes = file.read(kMaxURLPageBytes);
    if (refused) *refused = false;
    return esc(Strings::DecodeAnsi(bytes));
}

// Writes plain text so that an RTF reader shows it literally. Backslash and braces control RTF and
// get a backslash in front, other ASCII passes through, and the rest becomes a hex byte or a
// Unicode escape, so the result is pure ASCII.
QString RTFText(const QString& value) {
    QString out;
    out.reserve(value.size() + 8);
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += QLatin1Char('\\');
            out += c;
        } else if (u < 0x80) {
            out += c;
        } else if (const std::optional<char> byte = Strings::AnsiByte(u)) {
            // The form is a backslash, a quote and two hex digits. A character whose byte is 0xE9
            // is written as \'e9.
            out += QStringLiteral("\\'") +
                   QString::number(uchar(*byte), 16).rightJustified(2, QLatin1Char('0'));
        } else {
            out += QStringLiteral("\\u") + QString::number(qint16(u)) + QLatin1Char('?');
        }
    }
    return out;
}

namespace {

// LESSONTITLE and LESSONVERSION of a piece of the review template replaced by the book's
// title and version.
QString withBookMarkers(const QString& part) {
    static const QRegularExpression markers(QStringLiteral("LESSONTITLE|LESSONVERSION"));
    QString out;
    qsizetype from = 0;
    for (auto it = markers.globalMatch(part); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Copies the text between the previous marker and this one unchanged. The inserted title
        // or version goes through RTFText, but the template's own text must not, since it already
        // is RTF.
        out += QStringView(part).sliced(from, m.capturedStart() - from);
        out += RTFText(m.capturedView() == QLatin1String("LESSONTITLE") ? gBook.Info.Title
                                                                        : gBook.Info.Version);
        from = m.capturedEnd();
    }
    return out + part.mid(from);
}

} // namespace

QString ReviewTemplateFrom(const QString& templateText) {
    static const QString marker = QStringLiteral("LESSONPAGE");
    if (!templateText.contains(marker))
        throw OrvaError(5, QStringLiteral("The review template holds no LESSONPAGE."));
    // The template is cut at its page markers and its other markers are filled in one pass
    // before the page names go in, so that nothing the book holds is taken for a marker.
    QStringList parts = templateText.split(marker);
    for (QString& part : parts)
        part = withBookMarkers(part);
    // The text between the first and second page marker is repeated after each page name. A
    // template "A LESSONPAGE B LESSONPAGE C" with pages P1 and P2 gives A, P1, B, P2, B, C. The
    // check above ensures that a part with index 1 exists.
    const QString& block = parts.at(1);
    QString pages;
    QString popups;
    // Two texts are filled in one pass over the sorted names, so popups come after the other pages
    // while both groups stay in order of name.
    for (const int row : BookManager::PagesSortedByName(gBook)) {
        const PageEntry& entry = gBook.Page(row);
        (same(entry.Type, PageTypes::PopupPage) ? popups : pages) += RTFText(entry.Name) + block;
    }
    return parts.at(0) + pages + popups + QStringList(parts.mid(2)).join(QString());
}

QString ReviewTemplate() {
    const QString path = FileNameModule::DataFile(QStringLiteral("LessonReviewTemplate.rtf"));
    // Run-time error "File not found".
    if (!QFileInfo(path).isFile()) throw OrvaError(53, path);
    try {
        return ReviewTemplateFrom(Strings::ReadTextFile(path));
    } catch (const OrvaError& error) {
        // The error keeps its number and gains the file's path in front of the text, so the user
        // can see which template failed.
        throw OrvaError(error.number(), path + QStringLiteral(": ") + error.description());
    }
}

namespace {

// The maker's site, named in the lesson report's title.
const QLatin1String kMakerSiteName("www.orva-author.example");

// A text inside an HTML comment: "--" would end the comment early.
QString commentText(QString value) {
    // Repeats until no pair is left, because one pass can leave a new one: "---" becomes "- --"
    // and then "- - -". Each pass puts a blank into a pair, so the loop ends.
    while (value.contains(QLatin1String("--")))
        value.replace(QLatin1String("--"), QLatin1String("- -"));
    return value;
}

// PageSection sets these marks and sectionUnlessWritten reads them. They live in the book and
// outlast a report, so a mark left from an earlier run would drop its page from the next one.
void clearWalkMarks() {
    for (PageEntry& entry : gBook.Pages)
        entry.Processed = false;
}

void externalLinksTable() {
    CSorter links;
    for (const PageEntry& entry : std::as_const(gBook.Pages))
        CollectExternalLinks(links, entry.Text, entry.Name);
    if (links.Count() == 0) {
        emitLine(QStringLiteral("None."));
        return;
    }
    // Sorting must come after the links of all pages are collected and before the rows are read.
    // Items are counted from 1.
    links.Sort();
    emitLine(QStringLiteral("<table class=external_links border=1 width=100% cellspacing=0 "
                            "cellpadding=2>"));
    emitLine(QStringLiteral("<tr><th>website</th><th>link</th><th>Used in this page</th></tr>"));
    for (int i = 1; i <= links.Count(); ++i)
        emitLine(links.Item(i).toString());
    emitLine(QStringLiteral("</table>"));
}

void sectionUnlessWritten(int row, CSorter* sorter) {
    // An outline row may have no page, so its number is checked before it is used.
    if (!gBook.HasPage(row) || gBook.Page(row).Processed) return;
    // Popups are written to the report but kept out of the sorter by passing null.
    PageSection(row, isPopup(gBook.Page(row)) ? nullptr : sorter);
}

} // namespace

QString LessonReportIconFolder() {
    // A batch run uses a relative folder. Otherwise the folder is a full file address, encoded so
    // that special characters in the path stay valid. Both forms end in a slash.
    if (gBatchRunning) return QStringLiteral("../share/");
    return QUrl::fromLocalFile(FileNameModule::DataFile(QStringLiteral("share")))
               .toString(QUrl::FullyEncoded) +
           QLatin1Char('/');
}

QString LessonTextReport(CSorter* sorter, const QString& mapperFileName) {
    // Every page is named by its links many times over, and pictures come back on page
    // after page: each is looked up once.
    const BookManagerExportHTML::PageIndexScope pageIndex;
    const BookManagerExportHTML::MediaLookupScope media;
    BeginReport(false, LessonReportIconFolder());
    clearWalkMarks();
    const BookInfoRecord& info = gBook.Info;
    const QString folder = state().iconFolder;

    emitLine(QStringLiteral(" <!--") + commentText(text(TextKey::ORVAAuthorCopyright)) +
             QStringLiteral("-->"));
    emitLine(QStringLiteral("<!--") +
             commentText(Strings::PrintF(text(TextKey::ReportVersionDate), info.CreateDate,
                                         info.ModifyDate)) +
             QStringLiteral("-->"));

    emitLine(QStringLiteral("<html><head><title>LessonText for ") + esc(info.Title) +
             QStringLiteral(" | ") + kMakerSiteName + QStringLiteral("</title>"));
    // Saved in Windows-1252, every other character as a numeric reference.
    emitLine(QStringLiteral(
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"));
    emitLine(QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"") + esc(folder) +
             QStringLiteral("LessonText.css\">"));
    emitLine(QStringLiteral("</head>"));
    emitLine(QStringLiteral("<BODY>"));

    emitLine(QStringLiteral("<table  border=0 width=100% cellspacing=0><TR>"));
    emitLine(QStringLiteral("<td align=center>") + icon(QStringLiteral("ORVALessonsLogo")) +
             QStringLiteral("</td>"));
    emitLine(QStringLiteral("<td align=center><h1>LessonText for <b><i>") + esc(info.Title) +
             QStringLiteral("</i></b></h1></td>"));
    emitLine(QStringLiteral("<td align=center>") + esc(text(TextKey::Version)) + QLatin1Char(' ') +
             esc(info.Version) + QStringLiteral("</td>"));
    emitLine(QStringLiteral("</tr></table>"));

    emitLine(QStringLiteral("<div class=page>"));
    emitLine(text(TextKey::ReportIntroduction));
    emitLine(QStringLiteral("<HR>"));
    emitLine(QStringLiteral("</div>"));

    const QString blank = QStringLiteral("&nbsp;");
    headerTable(esc(text(TextKey::TreeAboutBook)), esc(text(TextKey::ReportAboutScreen)), blank,
                blank);
    emitLine(QStringLiteral("<div class=page>"));
    emitLine(QStringLiteral("<a name=BOOKINFO></a>"));
    emitLine(BookManager::BookAboutHTML(nullptr, info, true));
    emitLine(QStringLiteral("</div>"));

    QString outlineList, popupList, notInOutlineList;
    OutlineList(gBook, gBook.Outline, outlineList, popupList, notInOutlineList);
    headerTable(esc(text(TextKey::Outline)), blank, blank, blank);
    emitLine(QStringLiteral("<div class=page>"));
    emitLine(text(TextKey::ReportOutlineStudent));
    // The target of the link that PageSection places at the foot of each page.
    emitLine(QStringLiteral("<a name=TOPOUTLINE></a>"));
    // The outline list opens and closes its own list levels.
    state().buffer += outlineList;
    const QString mapName = esc(text(TextKey::LessonMapper));
    // The mapper's name is shown in either case and becomes a link only when a file name was
    // given.
    emitLine(QStringLiteral("<p>") +
             (mapperFileName.isEmpty()
                  ? mapName
                  : QStringLiteral("<a href=\"") + esc(mapperFileName) + QStringLiteral("\">") +
                        mapName + QStringLiteral("</a>")) +
             QStringLiteral("</p>"));
    if (!notInOutlineList.isEmpty()) {
        emitLine(text(TextKey::ReportPagesNotInOutline));
        emitLine(QStringLiteral("<UL>"));
        state().buffer += notInOutlineList;
        emitLine(QStringLiteral("</UL>"));
    }
    if (!popupList.isEmpty()) {
        emitLine(text(TextKey::Popups));
        emitLine(QStringLiteral("<UL>"));
        state().buffer += popupList;
        emitLine(QStringLiteral("</UL>"));
    }
    emitLine(QStringLiteral("</div>"));
    // The marks must be clear at this point, since the walk below skips a page already marked as
    // written.
    clearWalkMarks();

    headerTable(QStringLiteral("Links to websites"), blank, blank, blank);
    emitLine(QStringLiteral("<div class=page>"));
    externalLinksTable();
    emitLine(QStringLiteral("</div>"));

    // The order is the outline first, then the remaining pages by name, then the remaining popups.
    // The last loop runs over all rows again, but by then only popups can still be unwritten. A
    // popup named in the outline appears at its place there.
    for (const OutlineEntry& row : std::as_const(gBook.Outline))
        sectionUnlessWritten(row.PageIndex, sorter);
    const QVector<int> byName = BookManager::PagesSortedByName(gBook);
    for (const int row : byName)
        if (!isPopup(gBook.Page(row))) sectionUnlessWritten(row, sorter);
    for (const int row : byName)
        sectionUnlessWritten(row, sorter);

    if (info.Distribution.compare(QLatin1String("ORVA"), Qt::CaseInsensitive) == 0) {
        emitLine(QStringLiteral("<HR>"));
        emitLine(text(TextKey::ORVACopyright));
    }
    emitLine(QStringLiteral("</body></html>"));
    // The report is opened in a browser: nothing of the book runs there.
    return HtmlFragment::WithoutScript(TakeReport());
}

// Gives the shell a way to ask for a page report through ShellHooks, without calling this module
// directly. Until this has run, the hook does not lead here.
void InstallHooks() {
    ShellHooks::PageReport = [](const PageRecord& page, bool withTitleTable, bool withHeader) {
        return PageReport(page, withTitleTable, withHeader);
    };
}

} // namespace BookManagerReport
