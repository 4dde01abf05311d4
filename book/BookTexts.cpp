// The about-book blocks, the citation and the small page texts built for reports, exports
// and the student view. Everything taken from the book is encoded before it enters HTML.
#include "book/BookTexts.h"

#include "foundation/Strings.h"
#include "uitext/LanguageOA.h"
#include "uitext/ValueFormat.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUrl>

#include <cmath>

namespace BookManager {

namespace {

// Builds the HTML and plain text that describe a book and its parts. Small helpers in the unnamed
// namespace each return one finished piece, and BookAboutHTML and BookAboutHTMLDiv join the same
// pieces in different orders, so a change to a helper shows in both. The citation, answer and
// slider functions stand apart and return a single line of text. The one piece of state kept
// between calls is the description hook, which descriptionLine consults each time it runs.
const QString kCrLf = QStringLiteral("\r\n");

// Holds the hook in a function-local static, built on first use, so it can be set or read at any
// point of start-up. It comes back by reference because SetDescriptionXHTMLHook assigns through
// it; an empty hook means none is installed.
DescriptionXHTMLHook& descriptionHook() {
    static DescriptionXHTMLHook hook;
    return hook;
}

QString text(TextKey key) {
    return LanguageOA::Text(key);
}

QString converted(const QString& value) {
    return Strings::HTMLTextWithBreaks(value);
}

// Only addresses that open a web page or a mail program become links: a "javascript:" or
// "file:" address from a shared book must not run in a reader's browser. A web address is
// linked as a valid address (blanks and quotes escaped); a mail address only when it is
// one, so that no reader rejects the page for it. "" when the address is not linked.
QString webLink(const QString& address) {
    const QUrl url(address.trimmed(), QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QString();
    return url.toString(QUrl::FullyEncoded);
}

QString mailLink(const QString& address) {
    static const QRegularExpression mail(
        QStringLiteral("^[A-Za-z0-9!#$*+\\-./=?^_{|}~]+@[A-Za-z0-9.\\-]+$"));
    const QString trimmed = address.trimmed();
    return mail.match(trimmed).hasMatch() ? QStringLiteral("mailto:") + trimmed : QString();
}

// Encodes the address but puts the shown text in as it is, so callers must pass text that is
// already encoded; encoding it here again would show entities to the reader.
QString anchor(const QString& href, const QString& shown) {
    return QStringLiteral("<A HREF=\"") + Strings::HTMLEncode(href) + QStringLiteral("\">") +
           shown + QStringLiteral("</A>");
}

QString authorParagraph(const AuthorRecord& author, int number, bool linkMode) {
    QString html = QStringLiteral("<P>");
    const QString name = Strings::HTMLEncode(author.Name);
    html += linkMode ? name : anchor(QStringLiteral("about://author/%1").arg(number), name);
    for (const QString* field : {&author.Title, &author.School})
        if (!field->isEmpty()) html += QStringLiteral("<BR />") + converted(*field);
    if (linkMode && (!author.Email.isEmpty() || !author.WebAddress.isEmpty())) {
        html += QStringLiteral("<BR />");
        for (const auto& [address, link] : {std::pair{&author.Email, mailLink(author.Email)},
                                            {&author.WebAddress, webLink(author.WebAddress)}}) {
            // An empty address is skipped, but one that was refused as a link is still shown, as
            // encoded text, so nothing the author entered disappears.
            if (address->isEmpty()) continue;
            const QString shown = Strings::HTMLEncode(*address);
            html += (link.isEmpty() ? shown : anchor(link, shown)) + QLatin1Char(' ');
        }
    }
    return html + QStringLiteral("</P>");
}

QString authorParagraphs(const BookInfoRecord& info, bool linkMode) {
    QString html;
    for (int i = 0; i < info.Authors.size(); ++i)
        html += authorParagraph(info.Authors.at(i), i + 1, linkMode) + kCrLf;
    return html;
}

QString copyrightParagraph(const BookInfoRecord& info) {
    return QStringLiteral("<P>") + converted(info.Copyrights) + QStringLiteral("<BR />") +
           text(TextKey::ORVAAuthorCopyright) + QStringLiteral("</P>") + kCrLf;
}

QString creditsParagraph(const BookInfoRecord& info) {
    if (info.Credits.isEmpty()) return QString();
    return QStringLiteral("<P>") + converted(info.Credits) + QStringLiteral("</P>") + kCrLf;
}

// The comparison is exact and respects case: only "Personal" drops the licence text, and an empty
// distribution, as a new book has, keeps it.
QString licenceParagraph(const BookInfoRecord& info) {
    if (info.Distribution == QLatin1String("Personal")) return QString();
    return QStringLiteral("<P>") + text(TextKey::ORVALicense) + QStringLiteral("</P>") + kCrLf;
}

QString descriptionLine(CStatusLog* log, const BookInfoRecord& info) {
    const QString description =
        descriptionHook() ? descriptionHook()(log, info.Description) : info.Description;
    return description + QStringLiteral("<BR />") + kCrLf;
}

QString completionParagraph(const BookInfoRecord& info) {
    const QString time =
        info.CompletionTime.isEmpty()
            ? QStringLiteral("<i>") + text(TextKey::NoneSpecified) + QStringLiteral("</i>")
            : Strings::HTMLEncode(info.CompletionTime);
    return QStringLiteral("<P>") + text(TextKey::ApproximateCompletionTime) + QLatin1Char(' ') +
           time + QStringLiteral("</P>") + kCrLf;
}

} // namespace

// Replaces any earlier hook; passing an empty one goes back to using the description as written.
void SetDescriptionXHTMLHook(DescriptionXHTMLHook hook) {
    descriptionHook() = std::move(hook);
}

QString BookAboutHTML(CStatusLog* log, const BookInfoRecord& info, bool linkMode) {
    QString html = QStringLiteral("<CENTER>") + kCrLf;
    html += QStringLiteral("<B>") + Strings::HTMLEncode(info.Title) + QStringLiteral("</B><BR />") +
            text(TextKey::By) + kCrLf;
    html += authorParagraphs(info, linkMode);
    html += copyrightParagraph(info);
    html += creditsParagraph(info);
    html += QStringLiteral("</CENTER>") + kCrLf;
    html += licenceParagraph(info);
    html += descriptionLine(log, info);
    html += completionParagraph(info);
    return html;
}

// Puts the description and completion time first at normal size, then the rest in a smaller font,
// with a version line that BookAboutHTML does not have.
QString BookAboutHTMLDiv(CStatusLog* log, const BookInfoRecord& info, bool linkMode) {
    QString html = descriptionLine(log, info);
    html += completionParagraph(info);
    html += QStringLiteral("<BR /><BR /><BR />") + kCrLf;
    html += QStringLiteral("<div style='font-size: .8em'>");
    html += Strings::HTMLEncode(info.Title) + QStringLiteral("<BR />") + text(TextKey::By) + kCrLf;
    html += authorParagraphs(info, linkMode);
    html += copyrightParagraph(info);
    html += creditsParagraph(info);
    html += licenceParagraph(info);
    html += QStringLiteral("<P>") +
            Strings::PrintF(text(TextKey::VersionInfo), Strings::HTMLEncode(info.Version)) +
            QStringLiteral("</P>") + kCrLf;
    html += QStringLiteral("</div>") + kCrLf;
    return html;
}

QString BookCitation(const BookInfoRecord& info) {
    // A tab cannot be typed into a name field, so it cannot split one name in two.
    const QString separator = QStringLiteral("\t");
    QStringList names;
    for (const AuthorRecord& author : info.Authors)
        names << author.Name;
    // The date is read from the system clock directly, so a clock installed with SetClock does not
    // change the citation.
    return Strings::PrintF(
        QStringLiteral("{1} {2} {3} {4}"), Strings::HTMLToText(info.Title, true), text(TextKey::By),
        Strings::ListToPhrase(names.join(separator), separator, text(TextKey::And)),
        ValueFormat::FormatDateTime(QDateTime::currentDateTime(), text(TextKey::DateFormatNormal)));
}

// For the comment "Good<BR>Try more" and the phrases "yes" and "yeah" the result is "Good; yes,
// yeah". With an empty comment the phrases stand alone, without the "; ".
QString AnswerSummary(const AnswerRecord& answer) {
    const QString phrases =
        Strings::SplitFields(answer.Matches, kCrLf, 1).join(QStringLiteral(", "));
    if (answer.Comment.isEmpty()) return phrases;
    QString firstPart = answer.Comment;
    const qsizetype cut = firstPart.indexOf(QLatin1String("<BR>"), 0, Qt::CaseInsensitive);
    if (cut >= 0) firstPart.truncate(cut);
    return Strings::HTMLToText(firstPart, true).trimmed() + QStringLiteral("; ") + phrases;
}

QString FormatSliderValue(const QString& format, qint32 value) {
    if (format == QLatin1String("Dollar"))
        return ValueFormat::FormatNumber(value, text(TextKey::CurrencyFormat));
    // The value is already a percentage and is not scaled: 50 gives "50%".
    if (format == QLatin1String("Percent")) return QString::number(value) + QLatin1Char('%');
    if (format == QLatin1String("Number"))
        return ValueFormat::FormatNumber(value, text(TextKey::NumberFormat));
    return QString();
}

QString SliderDivisionLabel(const QString& format, int i, int n, const QStringList& phrases,
                            qint32 min, qint32 max) {
    // Phrases are counted from 1 but the list from 0; a division without a phrase gets an empty
    // label instead of reading past the list.
    if (format == QLatin1String("Text"))
        return i >= 1 && i <= phrases.size() ? phrases.at(i - 1) : QString();
    if (n <= 0) return QString();
    // Widened to double before subtracting, since max - min can overflow 32 bits when the limits
    // lie far apart.
    const double span = double(max) - double(min);
    // Bound k is the upper end of division k and the lower end of division k + 1, cut toward zero.
    // With min 0, max 100 and n 3 the bounds are 0, 33, 66 and 100, so division 2 in "Percent"
    // reads "33% - 66%".
    const auto bound = [&](int k) {
        return qint32(std::trunc(double(min) + double(k) / double(n) * span));
    };
    return FormatSliderValue(format, bound(i - 1)) + QStringLiteral(" - ") +
           FormatSliderValue(format, bound(i));
}

int FlashCardCount(const PageRecord& page) {
    return int(page.FlashCards.size());
}

} // namespace BookManager
