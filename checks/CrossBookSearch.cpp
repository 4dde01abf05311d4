// The cross-book search without its window: the folder walk over quietly read books, the
// rows of each report style, the excerpt and its highlight, and the result page's HTML.
#include "checks/CrossBookSearch.h"

#include "book/BookManager.h"
#include "foundation/CDirScan.h"
#include "foundation/CSorter.h"
#include "foundation/ProgressModule.h"
#include "foundation/Strings.h"
#include "foundation/XMLModule.h"
#include "richtext/HtmlFragmentEntities.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QUrl>

#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace CrossBookSearch {
namespace {

const QLatin1String kInfoPage("<INFO>");
const QLatin1String kLessonPage("Lesson Page");
const QLatin1String kLinkScheme("page://row/");

struct StyleColumns {
    const char* title;
    QStringList columns;
};

const StyleColumns& styleColumns(int style) {
    static const QStringList noteColumns{"Page Name", "Tab", "Notes"};
    static const StyleColumns styles[ReportStyleCount] = {
        {"Search All Fields", noteColumns},
        {"Notes", noteColumns},
        {"Notes", noteColumns},
        {"Score Groups", {"Score Groups", "Scoring", "Page Name", "Page Type", "HotSpots"}},
        {"Version Info", {"Link", "Version", "Revisions"}},
        {"", {}},
        {"Page Type Index",
         {"Page Name", "Type", "ToDo Item", "Score Grades", "Score Groups", "TB Button", "Image",
          "Sound", "Video", "Slides", "HotSpot", "IMG", "TABLE", "TABLE IMG", "CHOICE IMG", "FONT",
          "LIST", "HR", "Tags"}},
    };
    return styles[style >= 0 && style < ReportStyleCount ? style : SearchAll];
}

QString escaped(const QString& text) {
    return Strings::EscapeHTMLText(text);
}

// Every run of blanks becomes one blank.
QString collapseBlanks(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == QLatin1Char(' ') && out.endsWith(QLatin1Char(' '))) continue;
        out += c;
    }
    return out;
}

// The character reference at text[at] (named or numeric) handed to put; answers how many
// characters it took. Anything else is a plain "&".
template <typename Put> qsizetype decodeReference(QStringView text, qsizetype at, Put&& put) {
    static thread_local QString decoded;
    decoded.clear();
    const qsizetype used = HtmlFragment::DecodeReference(text, at, decoded);
    if (used == 0) {
        put(QLatin1Char('&'));
        return 1;
    }
    for (QChar unit : decoded)
        put(unit);
    return used;
}

// A character's letter case folded away, the same for every language: the lower case of
// the upper case of its lower case. The upper case spells out what a letter stands for
// ("ß" and "ẞ" become "SS", "ﬁ" becomes "FI"), and the lower case on both sides makes the
// letters that have only one case, or two lower ones (final sigma), meet.
const QString& foldedCharacter(char32_t code) {
    static thread_local QHash<char32_t, QString> known;
    auto found = known.find(code);
    if (found == known.end()) {
        const QString one = QString::fromUcs4(&code, 1);
        // The capital I with a dot is the same letter as the i it lowers to; only its dot
        // would stand apart, as a mark of its own.
        found = known.insert(code, code == 0x130 ? QStringLiteral("i")
                                                 : one.toLower().toUpper().toLower());
    }
    return *found;
}

// A text with its letter case folded away, and where each of its units came from.
struct CaseFolded {
    QString text;
    // For each unit of text, the place in the original of the character it came from;
    // kept only once a character folded to more or fewer units than it had.
    QVector<qsizetype> from;
    bool mapped = false;
    QStringView original;

    explicit CaseFolded(QStringView source) : original(source) {
        text.reserve(source.size());
        for (qsizetype i = 0; i < source.size();) {
            const char16_t c = source.at(i).unicode();
            if (c < 0x80) {
                text += QChar(c >= u'A' && c <= u'Z' ? c + 32 : c);
                if (mapped) from.append(i);
                ++i;
                continue;
            }
            const bool pair = QChar::isHighSurrogate(c) && i + 1 < source.size() &&
                              source.at(i + 1).isLowSurrogate();
            const qsizetype units = pair ? 2 : 1;
            const char32_t code =
                pair ? QChar::surrogateToUcs4(c, source.at(i + 1).unicode()) : char32_t(c);
            const QString& folded = foldedCharacter(code);
            if (folded.size() != units && !mapped) {
                mapped = true;
                from.reserve(source.size() + 8);
                for (qsizetype k = 0; k < text.size(); ++k)
                    from.append(k);
            }
            text += folded;
            if (mapped)
                for (qsizetype k = 0; k < folded.size(); ++k)
                    from.append(i);
            i += units;
        }
    }

    // The first occurrence of the folded needle from the folded place given, as the place
    // and length it has in the original; the place is -1 when there is none.
    std::pair<qsizetype, qsizetype> find(const QString& foldedNeedle, qsizetype start) const {
        const qsizetype at = text.indexOf(foldedNeedle, start);
        if (at < 0) return {-1, 0};
        if (!mapped) return {at, foldedNeedle.size()};
        const qsizetype first = from.at(at);
        if (foldedNeedle.isEmpty()) return {first, 0};
        const qsizetype last = from.at(at + foldedNeedle.size() - 1);
        const bool pair = original.at(last).isHighSurrogate() && last + 1 < original.size();
        return {first, last + (pair ? 2 : 1) - first};
    }

    // The folded place just after the original's place given.
    qsizetype foldedEnd(qsizetype originalEnd) const {
        if (!mapped) return originalEnd;
        return std::lower_bound(from.begin(), from.end(), originalEnd) - from.begin();
    }
};

QString foldCase(const QString& text) {
    return CaseFolded(text).text;
}

// Whether a field can hold the search text only where its stored form holds it too: the
// text has nothing that markup, an entity or a line break can turn into, and the field has
// no character reference that could decode into it.
bool foundOnlyAsStored(const QString& searchText) {
    for (QChar c : searchText) {
        if (c.unicode() <= 32 || c == QLatin1Char('<') || c == QLatin1Char('>') ||
            c == QLatin1Char('&') || c == QLatin1Char('"'))
            return false;
    }
    return !searchText.isEmpty();
}

// The search text in lower case as bytes, when it is plain ASCII that the stored form of a
// book holds as it stands (a blank, markup or a run of stars can come from elsewhere).
QByteArray storedAsciiForm(const QString& searchText) {
    if (!foundOnlyAsStored(searchText)) return QByteArray();
    QByteArray lower;
    bool allStars = true;
    for (QChar c : searchText) {
        if (c.unicode() > 126) return QByteArray();
        lower += char(c.toLower().unicode());
        allStars = allStars && c == QLatin1Char('*');
    }
    return allStars ? QByteArray() : lower;
}

unsigned asciiLower(unsigned c) {
    return c >= 'A' && c <= 'Z' ? c + 32 : c;
}

template <typename Char> bool holdsAt(const Char* text, qsizetype at, const QByteArray& needle) {
    for (qsizetype k = 0; k < needle.size(); ++k)
        if (asciiLower(unsigned(text[at + k])) != uchar(needle.at(k))) return false;
    return true;
}

// Whether the text holds the lower-case ASCII needle, ignoring the case of ASCII letters.
template <typename Char>
bool holdsIgnoringCase(const Char* text, qsizetype size, const QByteArray& needle) {
    const qsizetype last = size - needle.size();
    const unsigned first = uchar(needle.at(0));
    const unsigned firstUpper = first >= 'a' && first <= 'z' ? first - 32 : first;
    qsizetype i = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time are checked for the needle's first letter in either case, as
    // a file search tool does; only those places are compared whole.
    if constexpr (sizeof(Char) == 1) {
        const __m128i lowerFirst = _mm_set1_epi8(char(first));
        const __m128i upperFirst = _mm_set1_epi8(char(firstUpper));
        for (; i + 16 <= last + 1; i += 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
            unsigned mask = unsigned(_mm_movemask_epi8(_mm_or_si128(
                _mm_cmpeq_epi8(block, lowerFirst), _mm_cmpeq_epi8(block, upperFirst))));
            while (mask) {
                if (holdsAt(text, i + __builtin_ctz(mask), needle)) return true;
                mask &= mask - 1;
            }
        }
    }
#endif
    for (; i <= last; ++i) {
        const unsigned c = unsigned(text[i]);
        if ((c == first || c == firstUpper) && holdsAt(text, i, needle)) return true;
    }
    return false;
}

bool holdsReference(QStringView content) {
    return content.contains(QLatin1String("&#"));
}

// Whether a folded text reads as any character of the lower-case ASCII needle.
bool readsAnyOf(const QString& folded, const QByteArray& needle) {
    for (QChar c : folded)
        if (c.unicode() < 0x80 && needle.contains(char(c.unicode()))) return true;
    return false;
}

// What a book file holds that reads, with its case folded away, as plain ASCII other than
// itself: "ß" and "&szlig;" read "ss", "&apos;" reads "'". A word written with it is found
// where the file does not hold the word as it was typed.
struct StandIn {
    QByteArray stored; // as a book file holds it, a reference in lower case
    QString reads;     // folded
};

const QVector<StandIn>& standIns() {
    static const QVector<StandIn> all = [] {
        QVector<StandIn> list;
        const auto add = [&](const QByteArray& stored, const QString& character) {
            const QString reads = foldCase(character);
            if (std::any_of(reads.begin(), reads.end(), [](QChar c) { return c.unicode() < 0x80; }))
                list.append({stored, reads});
        };
        for (int byte = 0x80; byte <= 0xFF; ++byte) {
            const QByteArray stored(1, char(byte));
            add(stored, Strings::DecodeAnsi(stored));
        }
        for (const QString& name : HtmlFragment::EntityNames()) {
            QString character;
            HtmlFragment::DecodeReference(QLatin1Char('&') + name + QLatin1Char(';'), 0, character);
            add((QLatin1Char('&') + name + QLatin1Char(';')).toLatin1().toLower(), character);
        }
        return list;
    }();
    return all;
}

// Whether the stored text holds a stand-in for a character of the needle.
template <typename Char>
bool holdsStandIn(const Char* text, qsizetype size, const QByteArray& needle) {
    for (const StandIn& standIn : standIns()) {
        if (!readsAnyOf(standIn.reads, needle)) continue;
        if (standIn.stored.size() > 1) {
            if (holdsIgnoringCase(text, size, standIn.stored)) return true;
        } else if (sizeof(Char) == 1) {
            // Characters of a field are looked at one by one below.
            if (std::char_traits<Char>::find(text, size_t(size), Char(standIn.stored.at(0))))
                return true;
        }
    }
    if constexpr (sizeof(Char) == 2) {
        for (qsizetype i = 0; i < size; ++i)
            if (text[i] >= 0x80 && readsAnyOf(foldedCharacter(text[i]), needle)) return true;
    }
    return false;
}

bool cannotMatch(const QString& content, const QByteArray& storedForm) {
    if (storedForm.isEmpty()) return false;
    const auto* chars = reinterpret_cast<const char16_t*>(content.constData());
    return !holdsIgnoringCase(chars, content.size(), storedForm) && !holdsReference(content) &&
           !holdsStandIn(chars, content.size(), storedForm);
}

QString authorsText(const BookInfoRecord& info) {
    const QString joint = QStringLiteral(" * ");
    QStringList authors;
    for (const AuthorRecord& a : info.Authors)
        authors << QStringList{a.Name, a.Title, a.School, a.Email, a.WebAddress, a.Phone}.join(
            joint);
    return authors.join(joint);
}

QString countCell(int n) {
    return n < 1 ? QString() : QString::number(n);
}

QString tableRow(const QString& attributes, const QStringList& cells, const char* cellTag) {
    QString row = QStringLiteral("<tr ") + attributes + QLatin1Char('>');
    for (const QString& cell : cells)
        row += QStringLiteral("<%1>%2</%1>")
                   .arg(QLatin1String(cellTag), cell.isEmpty() ? QStringLiteral("&nbsp;") : cell);
    return row + QStringLiteral("</tr>");
}

QString headerRow(const QStringList& titles) {
    return tableRow(QStringLiteral("valign=bottom bgcolor=#cccccc"), titles, "th");
}

} // namespace

const QStringList& ReportStyleNames() {
    static const QStringList names{"Search all",     "Search notes",   "Show all notes",
                                   "Scoring Report", "Version Report", "WebLinkURL",
                                   "Page Type Index"};
    return names;
}

const QStringList& ListModeNames() {
    static const QStringList names{"Per lesson", "Mixed lessons"};
    return names;
}

QString FilePatterns(const QString& typed) {
    QStringList patterns = typed.trimmed().split(QLatin1Char(';'));
    for (QString& pattern : patterns) {
        pattern = pattern.trimmed();
        if (!pattern.isEmpty() && !pattern.contains(QLatin1Char('*')))
            pattern = QLatin1Char('*') + pattern + QLatin1Char('*');
    }
    return patterns.join(QLatin1Char(';'));
}

QString SearchableText(const QString& content) {
    // No reference is shorter than what it stands for, so the text never outgrows the
    // content and its two blanks.
    QString text(content.size() + 2, Qt::Uninitialized);
    char16_t* const out = reinterpret_cast<char16_t*>(text.data());
    qsizetype used = 0;
    const auto put = [out, &used](QChar c) {
        if (c.unicode() > 32 && c.unicode() != 0xA0)
            out[used++] = c.unicode();
        else if (used == 0 || out[used - 1] != u' ')
            out[used++] = u' ';
    };
    put(QLatin1Char(' '));
    const QStringView all(content);
    for (qsizetype i = 0; i < all.size();) {
        const QChar c = all.at(i);
        if (c == QLatin1Char('<')) {
            // A tag reads as a blank; a "<" that opens no tag ends the text.
            const qsizetype close = all.indexOf(QLatin1Char('>'), i + 1);
            if (close < 0) break;
            put(QLatin1Char(' '));
            i = close + 1;
        } else if (c == QLatin1Char('&')) {
            i += decodeReference(all, i, put);
        } else {
            put(c);
            ++i;
        }
    }
    put(QLatin1Char(' '));
    text.truncate(used);
    return text;
}

QString MakeExcerpt(const QString& text, qsizetype position, qsizetype length) {
    if (text.isEmpty()) return QString();
    const qsizetype last = text.size() - 1;
    qsizetype start = std::clamp<qsizetype>(position - ExcerptReach, 0, last);
    qsizetype end = std::clamp<qsizetype>(position + length + ExcerptReach, 0, last);
    while (start > 0 && text.at(start).unicode() > 32)
        --start;
    while (end < last && text.at(end).unicode() > 32)
        ++end;
    QString excerpt = text.mid(start, end - start + 1);
    for (QChar& c : excerpt)
        if (c.unicode() < 32) c = QLatin1Char(' ');
    return collapseBlanks(excerpt);
}

QString Highlight(const QString& excerpt, const QString& searchText) {
    if (searchText.isEmpty()) return escaped(excerpt);
    const QString mark = QStringLiteral("<span  style=\"background-color:#FFFF00\">") +
                         escaped(searchText) + QStringLiteral("</span>");
    const CaseFolded folded(excerpt);
    const QString needle = foldCase(searchText);
    QString out;
    qsizetype from = 0;
    qsizetype next = 0;
    for (;;) {
        const auto [at, length] = folded.find(needle, next);
        if (at < 0) break;
        out += escaped(excerpt.mid(from, at - from)) + mark;
        from = at + length;
        // A character that folds to several letters is marked once.
        next = folded.foldedEnd(from);
    }
    return out + escaped(excerpt.mid(from));
}

QString PageLinkURL(int row) {
    return kLinkScheme + QString::number(row);
}

int RowOfLink(const QUrl& url, int rowCount) {
    static const QRegularExpression link(QStringLiteral("^page://row/([0-9]{1,9})/?$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = link.match(url.toString(QUrl::FullyEncoded));
    if (!match.hasMatch()) return 0;
    const int row = match.captured(1).toInt();
    return row >= 1 && row <= rowCount ? row : 0;
}

bool BookFileMayHold(const QByteArray& bytes, const QString& searchText) {
    const QByteArray needle = storedAsciiForm(searchText);
    if (needle.isEmpty()) return true;
    // Scrambled pages show their text only once read.
    const qsizetype secondLine = bytes.indexOf("\r\n");
    if (secondLine >= 0 && bytes.mid(secondLine + 2, 6) == "Crypt\t" &&
        bytes.mid(secondLine + 8, 2) != "\r\n")
        return true;
    return holdsIgnoringCase(bytes.constData(), bytes.size(), needle) ||
           std::string_view(bytes.constData(), size_t(bytes.size())).find("&#") !=
               std::string_view::npos ||
           holdsStandIn(bytes.constData(), bytes.size(), needle);
}

QString ResetBody() {
    return QStringLiteral("<div id=\"MYBODY\">Search results:<ol id=\"MYLIST\"></ol></div>");
}

QString Document(const QString& body) {
    // Nothing in the page may run or load: book text is escaped, and this says so again.
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                          "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src "
                          "'none'; style-src 'unsafe-inline'\">"
                          "<title>Search results</title></head><body>") +
           body + QStringLiteral("</body></html>");
}

// ------------------------------------------------------------------------------ Search

void Search::begin(const Request& request) {
    Cancel = false;
    m_style = request.Style >= 0 && request.Style < ReportStyleCount ? request.Style : SearchAll;
    m_searchText = request.SearchText.toUpper().trimmed();
    m_foldedSearchText = foldCase(m_searchText);
    m_storedForm = storedAsciiForm(m_searchText);
    m_title.clear();
    m_titled = false;
    m_rows.clear();
    m_books = 0;
}

void Search::Run(const Request& request) {
    begin(request);
    CDirScan scan;
    scan.Scan(request.Location, FilePatterns(request.FileInclude), request.FileExclude.trimmed(),
              request.FolderInclude.trimmed(), request.FolderExclude.trimmed());
    BookRecord book;
    CDirScanItem item;
    while (!Cancel && scan.FileFound(item)) {
        if (OnEntry) OnEntry(item);
        if (LetEventsRun) LetEventsRun();
        if (item.IsFolder() || Cancel) continue;
        const QString path = item.Parent + item.Name;
        if (m_style == SearchAll && !fileMayHold(path)) continue;
        try {
            BatchRunningScope batch;
            BookManager::OpenBook(path, book, true, BookManager::OpenMode::Quiet);
        } catch (...) {
            // A book that broke off is searched as far as it was read.
        }
        // A file that held nothing of a book (not a book at all) gives no rows.
        if (book.Loaded || book.PageCount() > 0) searchBook(book);
    }
    sortRows();
}

// A book whose file cannot hold the search text gives no rows in "Search all": it need not
// be read at all. Most books of a folder do not hold a rarer word.
bool Search::fileMayHold(const QString& path) const {
    if (m_storedForm.isEmpty()) return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return true;
    return BookFileMayHold(file.readAll(), m_searchText);
}

void Search::searchBook(const BookRecord& book) {
    if (!m_titled) {
        m_title = QLatin1String(styleColumns(m_style).title);
        m_titled = true;
    }
    switch (m_style) {
    case SearchAll:
        searchInformation(book);
        searchPages(book);
        break;
    case VersionReport: {
        SearchResultRecord row;
        row.BookPath = book.Path;
        row.BookTitle = book.Info.Title;
        row.PageName = kInfoPage;
        row.SortKey = {book.Path};
        addLinkedRow(
            std::move(row),
            {escaped(book.Info.Version), escaped(SearchableText(book.Info.Notes).trimmed())}, 0);
        break;
    }
    case WebLinkURL:
        break;
    default:
        searchPages(book);
        break;
    }
}

void Search::searchInformation(const BookRecord& book) {
    const BookInfoRecord& info = book.Info;
    const std::pair<const char*, QString> fields[] = {
        {"Title", info.Title},
        {"Category", info.Category},
        {"Version", info.Version},
        {"Copyrights", info.Copyrights},
        {"Credits", info.Credits},
        {"ORVADescription", info.Description},
        {"CompletionTime", info.CompletionTime},
        {"Distribution", info.Distribution},
        {"Notes", info.Notes},
        {"Authors", authorsText(info)},
    };
    for (const auto& [name, content] : fields) {
        if (Cancel) return;
        MatchField(false, QStringLiteral("Lesson Information ") + QLatin1String(name), kInfoPage,
                   content, book.Path, info.Title);
    }
}

void Search::searchPages(const BookRecord& book) {
    for (const PageEntry& entry : book.Pages) {
        if (Cancel) return;
        addPageRows(book, entry);
    }
}

void Search::addPageRows(const BookRecord& book, const PageEntry& entry) {
    const QString& title = book.Info.Title;
    if (m_style == SearchAll) {
        MatchField(false, kLessonPage, entry.Name, entry.Text, book.Path, title);
        return;
    }
    const PageRecord page = BookManager::ParsePage(entry.Name, entry.Text);
    if (m_style == SearchNotes || m_style == ShowAllNotes) {
        const bool showAll = m_style == ShowAllNotes;
        MatchField(showAll, QStringLiteral("Notes"), entry.Name, page.Notes, book.Path, title);
        MatchField(showAll, QStringLiteral("Reviewer"), entry.Name, page.ReviewerNotes, book.Path,
                   title);
        return;
    }
    const QString sortName = BookManager::SortName(entry.Name);
    if (m_style == ScoringReport) {
        PageAnalysis::Parts parts;
        parts.Scoring = true;
        SearchResultRecord row = PageAnalysis::AnalyzePage(page, entry, title, book.Path, parts);
        row.SortKey = {book.Path, row.Scoring.Scoring, row.Scoring.Status, sortName};
        const QStringList cells{
            escaped(row.Scoring.Scoring), escaped(row.Scoring.TextLabel), escaped(row.TypeName),
            row.Counters[FeatureHotSpot] > 0 ? QStringLiteral("Yes") : QString()};
        addLinkedRow(std::move(row), cells, 2);
    } else if (m_style == PageTypeIndex) {
        SearchResultRecord row =
            PageAnalysis::AnalyzePage(page, entry, title, book.Path, PageAnalysis::AllParts);
        row.SortKey = {book.Path, sortName};
        QStringList cells{escaped(row.TypeName), escaped(row.ToDo), escaped(row.Scoring.TextLabel),
                          escaped(row.Scoring.Scoring)};
        for (int c = FeatureToolbarButton; c <= FeatureHR; ++c)
            cells << countCell(row.Counters[c]);
        cells << escaped(row.Tags);
        addLinkedRow(std::move(row), cells, 0);
    }
}

bool Search::MatchField(bool showAll, const QString& tabName, const QString& pageName,
                        const QString& content, const QString& bookPath, const QString& bookTitle) {
    QString excerpt;
    if (showAll) {
        // Notes are kept as markup: they are shown as the text they read as.
        excerpt = SearchableText(content);
        if (excerpt.trimmed().isEmpty()) return false;
    } else {
        if (cannotMatch(content, m_storedForm)) return false;
        const QString text = SearchableText(content);
        const auto [at, length] = CaseFolded(text).find(m_foldedSearchText, 0);
        if (at < 0) return false;
        excerpt = MakeExcerpt(text, at, length);
    }
    SearchResultRecord row;
    row.BookPath = bookPath;
    row.BookTitle = bookTitle;
    row.PageName = pageName;
    row.TabName = tabName;
    row.Excerpt = Highlight(excerpt, m_searchText);
    row.SortKey = {bookPath, BookManager::SortName(pageName)};
    const QString cell = row.Excerpt;
    addLinkedRow(std::move(row), {escaped(tabName), cell}, 0);
    return true;
}

void Search::addLinkedRow(SearchResultRecord row, const QStringList& otherColumns, int linkAt) {
    row.Columns = otherColumns;
    row.Columns.insert(linkAt, QString());
    row.LinkColumn = linkAt;
    AddResultRow(std::move(row));
}

void Search::AddResultRow(SearchResultRecord row) {
    const bool newBook =
        m_rows.isEmpty() || m_rows.last().BookPath.compare(row.BookPath, Qt::CaseInsensitive) != 0;
    m_rows.append(std::move(row));
    if (newBook) ++m_books;
    if (LetEventsRun) LetEventsRun();
    if (m_rows.size() >= MaxRows) Cancel = true;
}

void Search::sortRows() {
    CSorter sorter;
    for (int i = 0; i < m_rows.size(); ++i) {
        // The place the row was found in settles equal keys, so a result is always the same.
        QVariantList key = m_rows.at(i).SortKey;
        key << i;
        sorter.AddKeyAndItem(key, i);
    }
    sorter.Sort();
    QVector<SearchResultRecord> sorted;
    sorted.reserve(m_rows.size());
    for (int i = 1; i <= sorter.Count(); ++i)
        sorted.append(std::move(m_rows[sorter.Item(i).toInt()]));
    m_rows = std::move(sorted);
}

QStringList Search::ColumnTitles() const {
    return styleColumns(m_style).columns;
}

QString Search::cellHTML(int row, int column) const {
    const SearchResultRecord& record = m_rows.at(row);
    if (column != record.LinkColumn) return record.Columns.value(column);
    return QStringLiteral("<a href=\"") + PageLinkURL(row + 1) + QStringLiteral("\">") +
           XMLModule::XMLEncode(record.PageName) + QStringLiteral("</a>");
}

QString Search::ResultHTML(int listMode) const {
    const QStringList titles = ColumnTitles();
    QString html = QStringLiteral("<h1>") + escaped(m_title) + QStringLiteral("</h1>") +
                   QStringLiteral("<table border=1 cellpadding=3 cellspacing=0>");
    if (listMode == MixedLessons) html += headerRow(QStringList{"Lesson"} + titles);
    QString previousBook;
    bool grey = true;
    for (int r = 0; r < m_rows.size(); ++r) {
        const SearchResultRecord& row = m_rows.at(r);
        const bool newBook = r == 0 || row.BookPath.compare(previousBook, Qt::CaseInsensitive) != 0;
        previousBook = row.BookPath;
        QStringList cells;
        for (int c = 0; c < titles.size(); ++c)
            cells << cellHTML(r, c);
        if (listMode == MixedLessons) {
            if (newBook) grey = !grey;
            cells.prepend(escaped(Strings::FileNameOf(row.BookPath)));
            const QString colour = grey ? QStringLiteral("#f0f0f0") : QStringLiteral("ffffff");
            html += tableRow(QStringLiteral("valign=top bgcolor=") + colour, cells, "td");
            continue;
        }
        if (newBook) {
            html += QStringLiteral("<tr><Td colspan=") + QString::number(titles.size()) +
                    QStringLiteral(" bgcolor=#FFCC99><h2>") + escaped(row.BookTitle) +
                    QStringLiteral("</h2><BR />") + escaped(row.BookPath) +
                    QStringLiteral("</td></tr>") + headerRow(titles);
        }
        html += tableRow(QStringLiteral("valign=top bgcolor=#FFFFFF"), cells, "td");
    }
    return html + QStringLiteral("</table>");
}

QString Search::ResultBody(int listMode, const QString& statusText) const {
    QString body = ResetBody();
    body.chop(int(QStringLiteral("</div>").size()));
    return body + QStringLiteral("<div>") + ResultHTML(listMode) + QStringLiteral("</div><p>") +
           QString::number(m_books) + QStringLiteral(" books with ") + QString::number(RowCount()) +
           QStringLiteral(" matches: ") + escaped(statusText) + QStringLiteral("</p></div>");
}

} // namespace CrossBookSearch
