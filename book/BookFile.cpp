// The book file: header lines, page list, navigator outline, the INFO line and one PAGE
// line per page, read whole at every open and written whole, atomically, at every save.
#include "book/BookManager.h"

#include "book/BookFileParts.h"
#include "book/TreeNodeUtils.h"

#include "foundation/AtomicFile.h"
#include "foundation/CryptModule.h"
#include "foundation/FileNameModule.h"
#include "foundation/OADataClass.h"
#include "foundation/OrvaError.h"
#include "foundation/ProgressModule.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "foundation/XMLModule.h"
#include "uitext/LanguageOA.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QObject>
#include <QStringList>

#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <immintrin.h>
#endif

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QChar kTab = QLatin1Char('\t');
const QString kPageListHeader = QStringLiteral("Page list");
const QString kOutlineHeader = QStringLiteral("Navigator outline");
const QString kCryptHeader = QStringLiteral("Crypt");

// Run-time error numbers shown with the file messages.
constexpr int kErrFileNotFound = 53;
constexpr int kErrDeviceIO = 57;
constexpr int kErrPathFileAccess = 75;

BookManager::OutlineRebuilder& outlineRebuilder() {
    static BookManager::OutlineRebuilder hook;
    return hook;
}

QString text(TextKey key) {
    return LanguageOA::Text(key);
}

// The file's text is Windows-1252 (Strings' table codec); what the code page lacks is
// written as "?" in the header lines and as a numeric character reference in markup.
QString decodeAnsi(QByteArrayView bytes) {
    return Strings::DecodeAnsiView(bytes);
}

// A name or caption of the page list or outline: the numeric references the writer makes
// for what the code page lacks are read back as their characters. Only a whole reference
// ("&#" digits ";" naming a character) counts; anything else stays as it stands.
QString headerText(QByteArrayView bytes) {
    QString text = decodeAnsi(bytes);
    if (!bytes.contains("&#")) return text;
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(QLatin1String("&#")); at >= 0;
         at = text.indexOf(QLatin1String("&#"), at + 1)) {
        if (at < from) continue;
        qsizetype end = at + 2;
        char32_t code = 0;
        while (end < text.size() && end - at < 10 && text.at(end).isDigit() &&
               text.at(end).unicode() < 0x80)
            code = code * 10 + char32_t(text.at(end++).unicode() - u'0');
        if (end == at + 2 || end >= text.size() || text.at(end) != QLatin1Char(';') || code == 0 ||
            code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            continue;
        out += QStringView(text).sliced(from, at - from);
        out += QString::fromUcs4(&code, 1);
        from = end + 1;
    }
    out += QStringView(text).sliced(from);
    return out;
}

// ---------------------------------------------------------------------------------------
// Reading lines
// ---------------------------------------------------------------------------------------

bool isCommentLine(QByteArrayView line) {
    return line.startsWith('*') || line.startsWith("<?") || line.startsWith("<!");
}

bool isCommentLine(QStringView line) {
    return line.startsWith(QLatin1Char('*')) || line.startsWith(QLatin1String("<?")) ||
           line.startsWith(QLatin1String("<!"));
}

// The size of the parts the file is read and written in.
qsizetype& partBytes() {
    static qsizetype bytes = qsizetype(1) << 20;
    return bytes;
}

// The one buffer a thread reads book files through, kept from one book to the next: a fresh
// buffer the size of the file costs far more than the read itself.
QByteArray& readBuffer() {
    thread_local QByteArray buffer;
    return buffer;
}

// The lines of a book file as bytes, read a part at a time into one buffer and each decoded
// when it is taken, so the file is never held whole as bytes beside the pages' text. Lines
// end at CR LF only: a lone CR or LF is part of its line, so a stray line break inside a
// page never splits it. A line handed out stays valid until the next one is asked for.
class BookLines {
public:
    BookLines(QFile& file, QByteArray& buffer)
        : m_file(file), m_buffer(buffer), m_size(file.size()) {
        m_buffer.resize(std::max<qsizetype>(std::min(partBytes(), m_size + 1), 2));
    }
    // A line longer than a part made the buffer grow: the next book starts small again.
    ~BookLines() {
        if (m_buffer.size() > std::max<qsizetype>(partBytes(), 2)) m_buffer = QByteArray();
    }
    BookLines(const BookLines&) = delete;
    BookLines& operator=(const BookLines&) = delete;

    bool atEnd() { return m_pos == m_end && !readMore(); }
    qsizetype position() const { return m_taken + m_pos; }
    qsizetype size() const { return std::max(m_size, position()); }

    // The next line as it stands in the file, without its CR LF.
    QByteArrayView nextRaw() {
        qsizetype from = m_pos;
        for (;;) {
            const QByteArrayView held(m_buffer.constData() + m_pos, m_end - m_pos);
            const qsizetype end = BookManagerFormat2::FindLineEnd(held, from - m_pos);
            if (end >= 0) return take(end, 2);
            // A CR at the end of what is held may be followed by its LF in the next part.
            from = std::max(m_pos, m_end - 1);
            const qsizetype before = m_pos;
            if (!readMore()) return take(m_end - m_pos, 0);
            from -= before - m_pos;
        }
    }

    // Whether the line read last ended in CR LF; only the last line of a file may not.
    bool lastLineEnded() const { return m_lastEnded; }

    // The next line that is not a comment line, as it stands in the file; false at the end
    // of the file. A row of the page list may hold a page name that begins like a comment:
    // with keepRows such a line still counts when it has the TAB of a row.
    bool nextData(QByteArrayView& line, bool keepRows = false) {
        while (!atEnd()) {
            line = nextRaw();
            if (isCommentLine(line) && !(keepRows && line.contains('\t'))) continue;
            return true;
        }
        return false;
    }

private:
    QByteArrayView take(qsizetype length, qsizetype ending) {
        const QByteArrayView line(m_buffer.constData() + m_pos, length);
        m_pos += length + ending;
        m_lastEnded = ending > 0;
        return line;
    }

    // Moves what is not taken yet to the front and reads the next part behind it; false at
    // the end of the file. A read error ends the load.
    bool readMore() {
        if (m_eof) return false;
        const qsizetype kept = m_end - m_pos;
        if (m_pos > 0) {
            std::memmove(m_buffer.data(), m_buffer.constData() + m_pos, size_t(kept));
            m_taken += m_pos;
            m_pos = 0;
            m_end = kept;
        }
        // A line that fills the buffer makes it grow; a part is read at most at a time.
        if (m_buffer.size() - m_end < std::max<qsizetype>(1, partBytes() / 2))
            m_buffer.resize(std::max(m_buffer.size() * 2, m_end + partBytes()));
        const qint64 got =
            m_file.read(m_buffer.data() + m_end, std::min(partBytes(), m_buffer.size() - m_end));
        if (got < 0) failRead();
        m_eof = got == 0;
        m_end += got;
        return got > 0;
    }

    [[noreturn]] static void failRead();

    QFile& m_file;
    QByteArray& m_buffer;
    qsizetype m_size;      // the file's length when it was opened
    qsizetype m_taken = 0; // bytes of the file before the buffer's first
    qsizetype m_pos = 0;   // the first byte not taken yet
    qsizetype m_end = 0;   // the end of the bytes read
    bool m_eof = false;
    bool m_lastEnded = true;
};

// A field read as a whole number, else nothing.
std::optional<int> wholeNumber(const QString& field) {
    bool ok = false;
    const int n = field.trimmed().toInt(&ok);
    if (ok) return n;
    return std::nullopt;
}

// The same, read from the field's bytes: the outline has thousands of rows of two numbers,
// nearly always plain digits, which are read here directly; anything else is read as text.
std::optional<int> wholeNumber(QByteArrayView field) {
    if (field.isEmpty() || field.size() > 9) return wholeNumber(decodeAnsi(field));
    int n = 0;
    for (const char c : field) {
        if (c < '0' || c > '9') return wholeNumber(decodeAnsi(field));
        n = n * 10 + (c - '0');
    }
    return n;
}

QString fieldAt(const QStringList& fields, int i) {
    return i < fields.size() ? fields[i] : QString();
}

// Ends the load; the message the author sees names the file and adds this reason.
[[noreturn]] void failLoad(const QString& what, int errNumber = 0) {
    throw OrvaError(errNumber, what);
}

[[noreturn]] void failLoad(TextKey what, int count = -1) {
    failLoad(count < 0 ? text(what) : Strings::PrintF(text(what), QString::number(count)));
}

void BookLines::failRead() {
    failLoad(WinAPI::RunTimeErrorText(kErrDeviceIO), kErrDeviceIO);
}

[[noreturn]] void failTooManyPages(int count) {
    failLoad(Strings::PrintF(text(TextKey::BookTooManyPages), QString::number(count),
                             QString::number(BookManager::kMaxPages)));
}

// The next data line of a section that must go on; a file that ends there is not whole.
QByteArrayView requireData(BookLines& lines, TextKey endsHere, bool keepRows = false) {
    QByteArrayView line;
    if (!lines.nextData(line, keepRows)) failLoad(endsHere);
    return line;
}

// ---------------------------------------------------------------------------------------
// Reading the sections
// ---------------------------------------------------------------------------------------

// Fields of a page-list row; older files leave out the sixth.
constexpr int kRowFields = 5;

// Where the reading of the pages tells how far it is: the progress display, a window, which
// a reading on another thread reaches only through events posted to the thread that
// started it (they are dropped with the display's owner once the load is over).
struct LoadProgress {
    QObject* poster = nullptr; // null: the reading runs on the display's own thread

    template <typename Step> void tell(Step step) const {
        if (poster)
            QMetaObject::invokeMethod(poster, std::move(step), Qt::QueuedConnection);
        else
            step();
    }
    void retitle(const QString& status) const {
        tell([status] { ProgressModule::ProgressStart(status); });
    }
    void moved(qsizetype position, qsizetype size) const {
        tell([position, size] { ProgressModule::ProgressUpdate(double(position), double(size)); });
    }
};

struct LoadState {
    LoadProgress progress;
    bool hasPageList = false;
    int pageLines = 0;
    bool outlineUnusable = false;
    bool rowsAdded = false;
    std::optional<QString> pendingLine; // a line read ahead that belongs to a later section
};

// The first line: the signature, then the format number. A line that still holds a CR or
// an LF shows a file whose lines end otherwise than a book's (CR LF): read on, it would
// open as an empty book that the next save writes over the file.
void checkFirstLine(QByteArrayView raw) {
    qsizetype end = 0;
    while (end < raw.size() && raw[end] != '\r' && raw[end] != '\n')
        ++end;
    const QStringList fields = decodeAnsi(raw.first(end)).split(kTab);
    const QString signature = fieldAt(fields, 0);
    if (signature.compare(BookManagerFormat2::kSignature, Qt::CaseInsensitive) != 0 &&
        signature.compare(BookManagerFormat2::kSignature4, Qt::CaseInsensitive) != 0)
        failLoad(text(TextKey::BookInvalid));
    // The format number 1 marks the pre-release layout, which this reader cannot take.
    bool numeric = false;
    const double format = fieldAt(fields, 2).trimmed().toDouble(&numeric);
    if (numeric && format == 1) failLoad(text(TextKey::BookBetaFormat));
    if (end < raw.size()) failLoad(TextKey::BookLineEnds);
}

// Texts that repeat down a column of the page list (types, styles, scoring, the flag) are
// decoded once and shared by every row that has them: a book of thousands of pages then
// holds a few of each instead of one per page. Found again by a hash of their bytes, so a
// row costs one comparison whatever the column holds.
class RepeatedTexts {
public:
    QString text(QByteArrayView bytes) {
        // Most columns hold one text row after row: the text of the row before comes first.
        if (m_last >= 0 && QByteArrayView(m_known[size_t(m_last)].bytes) == bytes)
            return m_known[size_t(m_last)].text;
        const size_t hash = qHash(bytes);
        for (size_t slot = hash % kSlots;; slot = (slot + 1) % kSlots) {
            const int known = m_slots[slot];
            if (known == 0) break;
            const Entry& entry = m_known[size_t(known - 1)];
            if (entry.hash == hash && QByteArrayView(entry.bytes) == bytes) {
                m_last = known - 1;
                return entry.text;
            }
        }
        QString decoded = decodeAnsi(bytes);
        if (m_known.size() < kMaxKept) {
            m_known.push_back({hash, bytes.toByteArray(), decoded});
            m_last = int(m_known.size()) - 1;
            for (size_t slot = hash % kSlots;; slot = (slot + 1) % kSlots) {
                if (m_slots[slot] != 0) continue;
                m_slots[slot] = int(m_known.size());
                break;
            }
        }
        return decoded;
    }

private:
    struct Entry {
        size_t hash;
        QByteArray bytes;
        QString text;
    };
    static constexpr size_t kMaxKept = 64;
    static constexpr size_t kSlots = 2 * kMaxKept; // never more than half full
    std::vector<Entry> m_known;
    std::array<int, kSlots> m_slots{}; // 1 + the entry's index; 0 for a free slot
    int m_last = -1;                   // the entry found last
};

// The fields of a row split at its TABs; a row with fewer fields leaves the rest empty.
template <size_t N> int splitRow(QByteArrayView row, std::array<QByteArrayView, N>& fields) {
    fields.fill(QByteArrayView());
    size_t n = 0;
    qsizetype from = 0;
    // Fields are a few bytes long: a plain walk finds their TABs sooner than a search call.
    const char* const data = row.data();
    const qsizetype size = row.size();
    while (n < N) {
        qsizetype end = from;
        while (end < size && data[end] != '\t')
            ++end;
        fields[n++] = row.sliced(from, end - from);
        if (end == size) break;
        from = end + 1;
    }
    return int(n);
}

// Every row up to the count announced. A row has five or six fields; a line with fewer is
// the outline header or the INFO line, so the count was wrong.
void readPageRows(BookRecord& book, BookLines& lines, int count) {
    book.Pages.resize(count);
    RepeatedTexts types, styles, scorings, flags;
    std::array<QByteArrayView, 6> fields;
    for (int row = 1; row <= count; ++row) {
        const int n = splitRow(requireData(lines, TextKey::BookEndsInPageList, true), fields);
        if (n < kRowFields) failLoad(TextKey::BookPageCountWrong, count);
        PageEntry& page = book.Page(row);
        page.Name = headerText(fields[0]);
        page.Type = types.text(fields[1]);
        page.Style = styles.text(fields[2]);
        page.NextPage = headerText(fields[3]);
        page.Scoring = scorings.text(fields[4]);
        // Rows of older files have five fields.
        page.NextPageDisabled = n > kRowFields && BookManager::ParseBool(flags.text(fields[5]));
    }
}

bool isMarkupLine(QByteArrayView line) {
    return line.startsWith('<');
}

// The outline as stored. A row that names no page of the table makes the whole stored
// outline unusable: it is dropped and built again from the pages once they are read. The
// rows end at the line of markup that follows them (the INFO line); meeting it early, or
// not after the rows, means the count was wrong.
void readOutline(BookRecord& book, BookLines& lines, LoadState& state, int pageCount) {
    const QByteArrayView headerRaw = requireData(lines, TextKey::BookEndsInOutline);
    if (isMarkupLine(headerRaw)) {
        // No outline section: the line is the INFO line.
        state.pendingLine = decodeAnsi(headerRaw);
        return;
    }
    std::array<QByteArrayView, kRowFields> headerFields;
    if (splitRow(headerRaw, headerFields) >= kRowFields)
        failLoad(TextKey::BookPageCountWrong, pageCount); // one more page row
    const int announced = std::max(0, wholeNumber(decodeAnsi(headerFields[1])).value_or(0));
    const int count = std::min(announced, BookManagerFormat2::kMaxOutlineRows);
    book.Outline.clear();
    book.Outline.reserve(count);
    std::array<QByteArrayView, 3> fields;
    for (int i = 0; i < count; ++i) {
        const QByteArrayView row = requireData(lines, TextKey::BookEndsInOutline);
        if (isMarkupLine(row)) failLoad(TextKey::BookOutlineCountWrong, announced);
        splitRow(row, fields);
        OutlineEntry entry;
        entry.Level = wholeNumber(fields[0]).value_or(0);
        entry.Caption = headerText(fields[1]);
        entry.PageIndex = wholeNumber(fields[2]).value_or(0);
        if (entry.PageIndex < 0 || entry.PageIndex > book.PageCount()) state.outlineUnusable = true;
        book.Outline.append(entry);
    }
    // Rows beyond the ones taken are passed over up to the first line of markup.
    const TextKey endsHere =
        announced > count ? TextKey::BookEndsInOutline : TextKey::BookEndsBeforeInfo;
    for (;;) {
        const QByteArrayView line = requireData(lines, endsHere);
        if (isMarkupLine(line)) {
            state.pendingLine = decodeAnsi(line);
            break;
        }
        if (announced == count) failLoad(TextKey::BookOutlineCountWrong, announced);
    }
    if (state.outlineUnusable) {
        book.Outline.clear();
        return;
    }
    for (const OutlineEntry& entry : std::as_const(book.Outline))
        if (book.HasPage(entry.PageIndex)) book.Page(entry.PageIndex).InOutline = true;
}

void readPageList(BookRecord& book, BookLines& lines, LoadState& state) {
    const QString header = decodeAnsi(requireData(lines, TextKey::BookEndsBeforeInfo));
    const QStringList fields = header.split(kTab);
    const std::optional<int> count = wholeNumber(fieldAt(fields, 1));
    if (fieldAt(fields, 0).compare(kPageListHeader, Qt::CaseInsensitive) != 0 || !count) {
        // Without a page list the line belongs to what follows: the INFO line or a page.
        state.pendingLine = header;
        return;
    }
    if (*count < 0) failLoad(WinAPI::RunTimeErrorText(6), 6);
    if (*count > BookManager::kMaxPages) failTooManyPages(*count);
    state.hasPageList = true;
    readPageRows(book, lines, *count);
    readOutline(book, lines, state, *count);
}

// Whether the line's first element is INFO; nothing before its name is read, so a damaged
// page line is never scanned here.
bool isInfoLine(const QString& line) {
    const qsizetype open = line.indexOf(QLatin1Char('<'));
    if (open < 0) return false;
    const QStringView name = QStringView(line).sliced(open + 1);
    return name.startsWith(QLatin1String("INFO"), Qt::CaseInsensitive) &&
           (name.size() == 4 || name[4] == QLatin1Char(' ') || name[4] == QLatin1Char('>'));
}

// The INFO line is taken only when it is one: a file that lacks it keeps its first page
// line as a page instead of losing it into the book information.
void readInfo(BookRecord& book, LoadState& state) {
    const QString line = *state.pendingLine;
    if (!isInfoLine(line)) return;
    state.pendingLine.reset();
    OADataClass scanner(line);
    if (scanner.MoreTags(false)) BookManagerFormat2::ParseBookInfo(book.Info, scanner.Content());
}

// A page line that the file ends in the middle of: the last line, without its CR LF, and
// without the end tag every page line ends in.
bool isCutShort(QStringView line) {
    while (!line.isEmpty() && line.back() == QLatin1Char(' '))
        line.chop(1);
    return !line.endsWith(QLatin1String("</PAGE>"), Qt::CaseInsensitive);
}

// The page list keeps names in Windows-1252, so a name holding a character the code page
// lacks was stored there with "?" in its place, while the PAGE start tag kept it whole as a
// reference. Such a row takes its name and next page from the start tag, so links that
// name the page still find it.
void takeNamesOutsideCodePage(PageEntry& row, const QString& line) {
    const QLatin1Char lost('?');
    if (!row.Name.contains(lost) && !row.NextPage.contains(lost)) return;
    QString name, type, style, nextPage, scoring;
    OADataClass scanner(line);
    BookManagerFormat2::ReadPageHeader(scanner, name, type, style, nextPage, scoring);
    const auto storedAs = [](const QString& whole) {
        return Strings::DecodeAnsi(Strings::EncodeAnsi(whole));
    };
    if (name != row.Name && storedAs(name) == row.Name) row.Name = name;
    if (nextPage != row.NextPage && storedAs(nextPage) == row.NextPage) row.NextPage = nextPage;
}

void storePageLine(BookRecord& book, QString line, bool lastUnended, LoadState& state) {
    CryptModule::Decrypt(line, book.Info.PageEncoding);
    if (lastUnended && isCutShort(line)) failLoad(TextKey::BookEndsInPages);
    const int index = ++state.pageLines;
    if (state.hasPageList && index <= book.PageCount()) {
        // The row keeps its name, type and links from the page list.
        PageEntry& row = book.Page(index);
        takeNamesOutsideCodePage(row, line);
        row.Text = std::move(line);
    } else {
        if (!BookManager::AddPageFromText(book, line)) failTooManyPages(index);
        state.rowsAdded = true;
    }
}

void readPages(BookRecord& book, BookLines& lines, LoadState& state) {
    if (state.pendingLine) {
        QString line = *state.pendingLine;
        state.pendingLine.reset();
        if (!line.isEmpty())
            storePageLine(book, std::move(line), lines.atEnd() && !lines.lastLineEnded(), state);
    }
    // The bar moves by whole percents of the bytes read, however the pages differ in size.
    int shown = -1;
    while (!lines.atEnd()) {
        const QByteArrayView raw = lines.nextRaw();
        if (!raw.isEmpty() && !isCommentLine(raw))
            storePageLine(book, decodeAnsi(raw), !lines.lastLineEnded(), state);
        const int percent = int(100 * lines.position() / std::max<qsizetype>(1, lines.size()));
        if (percent != shown) {
            state.progress.moved(lines.position(), lines.size());
            shown = percent;
        }
    }
    // Every row of the page list has its page line; fewer lines mean the file was cut.
    if (state.hasPageList && state.pageLines < book.PageCount()) failLoad(TextKey::BookEndsInPages);
}

void readBook(BookRecord& book, BookLines& lines, bool fullLoad, LoadState& state) {
    QByteArrayView first;
    if (!lines.nextData(first)) {
        book.Loaded = true; // an empty file is an empty book
        return;
    }
    checkFirstLine(first);
    book.Info.PageEncoding =
        fieldAt(decodeAnsi(requireData(lines, TextKey::BookEndsBeforeInfo)).split(kTab), 1);
    readPageList(book, lines, state);
    if (!state.pendingLine)
        state.pendingLine = decodeAnsi(requireData(lines, TextKey::BookEndsBeforeInfo));
    readInfo(book, state);
    if (fullLoad) {
        state.progress.retitle(Strings::PrintF(text(TextKey::WaitLoadBook), book.Info.Title));
        readPages(book, lines, state);
    }
    book.Loaded = true;
}

QString loadFailMessage(const QString& path, const QString& what) {
    QString message = Strings::PrintF(text(TextKey::BookLoadFail), path);
    if (!what.isEmpty()) message += kCrLf + what;
    return message;
}

// Nothing of a file that could not be read whole stays in the record: a part of a book
// that counted as the book would be saved over the whole one.
void refuseLoad(BookRecord& book, bool fullLoad, const QString& message) {
    const QString path = book.Path;
    BookManager::ClearBook(book);
    book.Path = path;
    if (fullLoad) ProgressModule::ProgressEnd();
    WinAPI::ErrorBox(message);
}

// The author hears about it when the stored outline had to be dropped and is built again
// from the pages; the book itself is whole.
void tellOutlineRebuilt(const QString& path) {
    WinAPI::InfoBox(path + kCrLf + text(TextKey::WaitOutline));
}

// ---------------------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------------------

bool isLineBreak(char16_t c) {
    return c == u'\r' || c == u'\n';
}

// Whether a character is written as the byte of its own value: printable ASCII and the
// upper half of Latin-1, which Windows-1252 shares.
bool isPlainByte(char16_t c) {
    return (c >= 0x20 && c < 0x80) || (c >= 0xA0 && c <= 0xFF);
}

#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#define ORVA_COPY_SIXTEEN 1
// copyPlainBytes sixteen characters at a time, on processors with AVX2.
__attribute__((target("avx2"))) qsizetype copySixteenPlain(const char16_t* chars, qsizetype size,
                                                           char* to) {
    const __m256i belowBlank = _mm256_set1_epi16(0x1F);
    const __m256i pastAscii = _mm256_set1_epi16(0x80);
    const __m256i belowLatin = _mm256_set1_epi16(0x9F);
    const __m256i pastLatin = _mm256_set1_epi16(0x100);
    qsizetype i = 0;
    for (; i + 16 <= size; i += 16) {
        const __m256i sixteen = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(chars + i));
        // Signed compares: a character from 0x8000 up is negative and fails both ranges.
        const __m256i plain =
            _mm256_or_si256(_mm256_and_si256(_mm256_cmpgt_epi16(sixteen, belowBlank),
                                             _mm256_cmpgt_epi16(pastAscii, sixteen)),
                            _mm256_and_si256(_mm256_cmpgt_epi16(sixteen, belowLatin),
                                             _mm256_cmpgt_epi16(pastLatin, sixteen)));
        if (_mm256_movemask_epi8(plain) != -1) break;
        // The packing works within each half of the register: take the two packed halves.
        const __m256i packed =
            _mm256_permute4x64_epi64(_mm256_packus_epi16(sixteen, sixteen), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm256_castsi256_si128(packed));
    }
    return i;
}

bool hasSixteenWide() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

// Copies the characters at the front of chars that are plain bytes, eight or sixteen at a
// time where the processor allows; returns how many characters it took.
qsizetype copyPlainBytes(const char16_t* chars, qsizetype size, char* to) {
    qsizetype i = 0;
#if defined(ORVA_COPY_SIXTEEN)
    if (hasSixteenWide()) i = copySixteenPlain(chars, size, to);
#endif
#if defined(__SSE2__)
    const __m128i belowBlank = _mm_set1_epi16(0x1F);
    const __m128i pastAscii = _mm_set1_epi16(0x80);
    const __m128i belowLatin = _mm_set1_epi16(0x9F);
    const __m128i pastLatin = _mm_set1_epi16(0x100);
    for (; i + 8 <= size; i += 8) {
        const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + i));
        // Signed compares: a character from 0x8000 up is negative and fails both ranges.
        const __m128i plain = _mm_or_si128(
            _mm_and_si128(_mm_cmpgt_epi16(eight, belowBlank), _mm_cmplt_epi16(eight, pastAscii)),
            _mm_and_si128(_mm_cmpgt_epi16(eight, belowLatin), _mm_cmplt_epi16(eight, pastLatin)));
        if (_mm_movemask_epi8(plain) != 0xFFFF) break;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to + i), _mm_packus_epi16(eight, eight));
    }
#endif
    for (; i < size && isPlainByte(chars[i]); ++i)
        to[i] = char(chars[i]);
    return i;
}

// A markup line as written: every line break left inside the element becomes a blank,
// lone CR and LF included, so an element is always exactly one line; what Windows-1252
// lacks becomes a numeric character reference rather than a lost "?". Written straight
// into the file's bytes in one pass: a book is megabytes of it.
void appendMarkup(QByteArray& out, QStringView element) {
    const char16_t* const chars = element.utf16();
    const qsizetype size = element.size();
    const qsizetype start = out.size();
    // One byte per character and the CR LF; only references need more.
    out.resize(start + size + 2);
    char* to = out.data() + start;
    for (qsizetype i = 0; i < size;) {
        const qsizetype copied = copyPlainBytes(chars + i, size - i, to);
        i += copied;
        to += copied;
        if (i == size) break;
        const char16_t c = chars[i++];
        if (isLineBreak(c)) {
            *to++ = ' ';
            // CR LF is one break and gives one blank.
            if (c == u'\r' && i < size && chars[i] == u'\n') ++i;
            continue;
        }
        if (c < 0x80) {
            *to++ = char(c);
            continue;
        }
        if (const std::optional<char> byte = Strings::AnsiByte(c)) {
            *to++ = *byte;
            continue;
        }
        uint code = c;
        if (QChar::isHighSurrogate(c) && i < size && QChar::isLowSurrogate(chars[i]))
            code = QChar::surrogateToUcs4(c, chars[i++]);
        const QByteArray reference = Strings::NumericCharRef(code).toLatin1();
        const qsizetype used = to - out.data();
        out.resize(out.size() + reference.size());
        to = out.data() + used;
        std::memcpy(to, reference.constData(), size_t(reference.size()));
        to += reference.size();
    }
    *to++ = '\r';
    *to++ = '\n';
    out.truncate(to - out.data());
}

// A header, page-list or outline line, field by field: a TAB or line break inside a field
// would shift every line after it, so it becomes a blank. A character Windows-1252 lacks
// is written as a numeric character reference, as in markup, and a "&#" of the text itself
// as "&#38;#", so that every name and caption reads back as it was. Thousands of such
// lines are written, so the bytes go straight onto the end of the file's buffer.
class HeaderLine {
public:
    explicit HeaderLine(QByteArray& out) : m_out(out) {}
    ~HeaderLine() { m_out.append("\r\n", 2); }

    HeaderLine& operator<<(QStringView field) {
        separate();
        const qsizetype start = m_out.size();
        m_out.resize(start + field.size());
        char* to = m_out.data() + start;
        for (qsizetype i = 0; i < field.size(); ++i) {
            const char16_t code = field[i].unicode();
            if (code == u'\t' || code == u'\r' || code == u'\n') {
                *to++ = ' ';
            } else if (code == u'&' && i + 1 < field.size() && field[i + 1] == u'#') {
                to = appendReference(to, u'&');
            } else if (code < 0x80) {
                *to++ = char(code);
            } else if (const std::optional<char> byte = Strings::AnsiByte(code)) {
                *to++ = *byte;
            } else {
                uint whole = code;
                if (QChar::isHighSurrogate(code) && i + 1 < field.size() &&
                    field[i + 1].isLowSurrogate())
                    whole = QChar::surrogateToUcs4(code, field[++i].unicode());
                to = appendReference(to, whole);
            }
        }
        m_out.truncate(to - m_out.data());
        return *this;
    }

    HeaderLine& operator<<(int number) {
        separate();
        char digits[12];
        char* const end = digits + sizeof digits;
        char* at = end;
        unsigned magnitude = number < 0 ? 0u - unsigned(number) : unsigned(number);
        do {
            *--at = char('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (number < 0) *--at = '-';
        m_out.append(at, end - at);
        return *this;
    }

private:
    void separate() {
        if (!m_first) m_out.append('\t');
        m_first = false;
    }

    // Writes the reference at to, in place of the one byte the character was given.
    char* appendReference(char* to, uint code) {
        const QByteArray reference = Strings::NumericCharRef(code).toLatin1();
        const qsizetype used = to - m_out.data();
        m_out.resize(m_out.size() + reference.size() - 1);
        to = m_out.data() + used;
        std::memcpy(to, reference.constData(), size_t(reference.size()));
        return to + reference.size();
    }

    QByteArray& m_out;
    bool m_first = true;
};

// The line of one page. A page without text (a row read without its page, or a page of
// no known type) is written as an empty element of its row, and a line that would read as
// a comment is shifted by a blank: the reader skips both kinds of line, which would move
// every later page onto the wrong row.
void appendPage(QByteArray& out, const PageEntry& page, const QString& encoding) {
    QString scrambled;
    QStringView line(page.Text);
    if (line.isEmpty()) {
        scrambled = XMLModule::XMLElement(
            QStringLiteral("PAGE"), QString(),
            QStringList{QStringLiteral("ID"), page.Name, QStringLiteral("TYPE"), page.Type,
                        QStringLiteral("STYLE"), page.Style, QStringLiteral("NEXTPAGE"),
                        page.NextPage, QStringLiteral("NEXTPAGEDISABLED"),
                        BookManager::BoolText(page.NextPageDisabled), QStringLiteral("SCORING"),
                        page.Scoring});
        line = scrambled;
    }
    if (encoding == QLatin1String(CryptModule::kEncode13)) {
        // References first: made after scrambling, they would read back scrambled.
        scrambled = Strings::AnsiCharRefs(line.toString());
        CryptModule::Encrypt(scrambled, encoding);
        line = scrambled;
    }
    if (isCommentLine(line)) out.append(' ');
    appendMarkup(out, line);
}

// The book's bytes go to the file a part at a time: a worker thread encodes the next part
// while the thread that saves hands the last one to the disk, and no buffer the size of the
// whole book is made. The file is written on the saving thread only, where an open
// AtomicFile::Batch joins the write.
class PartPipe {
public:
    PartPipe() { m_filling.reserve(2 * partBytes()); }

    // The encoder's side: the part being made, handed over once it is full. False once the
    // writing side has stopped.
    QByteArray& out() { return m_filling; }
    bool pass() { return m_filling.size() < partBytes() || handOver(); }
    // The last part, and whether the whole book was encoded (else why not).
    void finish(bool encoded, const QString& failure = QString()) {
        if (encoded && !m_filling.isEmpty()) encoded = handOver();
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_done = true;
        m_encoded = encoded;
        m_failure = failure;
        m_changed.notify_all();
    }

    // The writing side: every part into the file in turn. False when a write failed or the
    // book could not be encoded; the encoder then stops at its next part.
    bool writeAll(AtomicFile::Writer& file) {
        for (;;) {
            QByteArray part;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_changed.wait(lock, [this] { return !m_full.empty() || m_done; });
                if (m_full.empty()) return m_encoded;
                part = std::move(m_full.front());
                m_full.pop_front();
            }
            const bool written = file.append(part);
            part.truncate(0); // the buffer keeps its room for another part
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_free.push_back(std::move(part));
            m_stopped = !written;
            m_changed.notify_all();
            if (!written) return false;
        }
    }

    // Why the book could not be encoded ("" when it was).
    QString failure() const { return m_failure; }

private:
    bool handOver() {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Two parts waiting are enough to keep the disk busy.
        m_changed.wait(lock, [this] { return m_full.size() < 2 || m_stopped; });
        if (m_stopped) return false;
        m_full.push_back(std::move(m_filling));
        m_filling = QByteArray();
        if (!m_free.empty()) {
            m_filling = std::move(m_free.back());
            m_free.pop_back();
        } else {
            m_filling.reserve(2 * partBytes());
        }
        m_changed.notify_all();
        return true;
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<QByteArray> m_full;
    std::vector<QByteArray> m_free;
    QByteArray m_filling;
    bool m_done = false;
    bool m_encoded = false;
    bool m_stopped = false;
    QString m_failure;
};

bool encodeBook(const BookRecord& book, const QString& signature, const QString& version,
                PartPipe& pipe) {
    QByteArray& out = pipe.out();
    HeaderLine(out) << signature << version << QString(BookManagerFormat2::kFormatNumber);
    HeaderLine(out) << kCryptHeader << book.Info.PageEncoding;
    HeaderLine(out) << kPageListHeader << book.PageCount();
    const QString trueText = BookManager::BoolText(true);
    const QString falseText = BookManager::BoolText(false);
    for (const PageEntry& page : book.Pages) {
        HeaderLine(out) << page.Name << page.Type << page.Style << page.NextPage << page.Scoring
                        << (page.NextPageDisabled ? trueText : falseText);
        if (!pipe.pass()) return false;
    }
    HeaderLine(out) << kOutlineHeader << int(book.Outline.size());
    for (const OutlineEntry& entry : book.Outline) {
        HeaderLine(out) << entry.Level << entry.Caption << entry.PageIndex;
        if (!pipe.pass()) return false;
    }
    appendMarkup(out, BookManagerFormat2::SerializeBookInfo(book.Info));
    for (const PageEntry& page : book.Pages) {
        appendPage(out, page, book.Info.PageEncoding);
        if (!pipe.pass()) return false;
    }
    return true;
}

// Encodes on a worker thread and writes here. The book is only read meanwhile: the saving
// thread waits for the parts and changes nothing.
bool writeBookTo(const BookRecord& book, const QString& signature, AtomicFile::Writer& file,
                 QString& failure) {
    PartPipe pipe;
    const QString version = WinAPI::VersionString();
    std::thread encoder([&] {
        try {
            pipe.finish(encodeBook(book, signature, version, pipe));
        } catch (const std::exception& e) {
            pipe.finish(false, QString::fromLocal8Bit(e.what()));
        } catch (...) {
            pipe.finish(false);
        }
    });
    const bool written = pipe.writeAll(file);
    encoder.join();
    failure = pipe.failure();
    return written;
}

// Writes the whole file through a temporary file that replaces the old one only once
// every byte is on disk. Returns "" or the reason of the failure.
QString saveBook(const BookRecord& book, const QString& signature) {
    // The rename would replace a book that a plain write is refused; the author made it
    // read-only to keep it as it is. No write bit at all counts too, since the superuser
    // may write any file.
    const QByteArray native = QFile::encodeName(FileNameModule::ToSlashes(book.Path));
    struct stat st {};
    if (::stat(native.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
        ((st.st_mode & 0222) == 0 || ::access(native.constData(), W_OK) != 0))
        return QString::fromLocal8Bit(std::strerror(EACCES));
    // What saves killed before their end left beside the book: a whole copy each.
    AtomicFile::RemoveStaleTemporaries(book.Path);
    AtomicFile::Writer file(book.Path);
    QString failure;
    if (file.open() && writeBookTo(book, signature, file, failure) && file.commit())
        return QString();
    if (!file.errorString().isEmpty()) return file.errorString();
    return failure.isEmpty() ? QString::fromLocal8Bit(std::strerror(ENOMEM)) : failure;
}

// The book information's plain fields are stored as they stand, so a character the code
// page lacks becomes a reference there and reads back as the character. A "&" that
// already begins a reference in the text itself is written as one ("&#38;"), so such text
// reads back as it was typed. The description and the notes are HTML, which keeps its
// references as HTML.
bool isHtmlInfoField(const char* tag) {
    return std::strcmp(tag, "ORVADESCRIPTION") == 0 || std::strcmp(tag, "NOTES") == 0;
}

QString keepingReferences(const QString& plain) {
    if (!plain.contains(QLatin1String("&#"))) return plain;
    QString out = plain;
    out.replace(QLatin1String("&#"), QLatin1String("&#38;#"));
    return out;
}

// Whether a page text holds a MACROS start tag and how many DETAIL start tags (any case):
// a cheap bound that keeps the version check from parsing pages that cannot need the
// later signature.
struct TagBound {
    bool macros = false;
    int details = 0;
};

TagBound tagBound(const QString& pageText) {
    TagBound bound;
    const QStringView text(pageText);
    for (qsizetype at = text.indexOf(QLatin1Char('<')); at >= 0;
         at = text.indexOf(QLatin1Char('<'), at + 1)) {
        const QStringView name = text.sliced(at + 1);
        if (name.startsWith(QLatin1String("MACROS"), Qt::CaseInsensitive))
            bound.macros = true;
        else if (name.startsWith(QLatin1String("DETAIL"), Qt::CaseInsensitive))
            ++bound.details;
    }
    return bound;
}

} // namespace

namespace BookManagerFormat2 {

// memchr finds the CR far faster than a search for the pair.
qsizetype FindLineEnd(QByteArrayView bytes, qsizetype from) {
    const char* const data = bytes.data();
    const qsizetype size = bytes.size();
    while (from < size) {
        const void* cr = std::memchr(data + from, '\r', size_t(size - from));
        if (!cr) return -1;
        const qsizetype at = static_cast<const char*>(cr) - data;
        if (at + 1 < size && data[at + 1] == '\n') return at;
        from = at + 1;
    }
    return -1;
}

void LoadBook(BookRecord& book, bool fullLoad) {
    LoadBook(book, fullLoad, ReadRunner());
}

void LoadBook(BookRecord& book, bool fullLoad, const ReadRunner& runRead) {
    const QString path = book.Path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        const int err = QFileInfo::exists(path) ? kErrPathFileAccess : kErrFileNotFound;
        WinAPI::ErrorBox(Strings::PrintF(text(TextKey::BookLoadFail), path), err);
        return;
    }
    if (fullLoad)
        ProgressModule::ProgressStart(
            Strings::PrintF(text(TextKey::WaitLoadBook), Strings::FileNameOf(path)));

    QObject poster;
    LoadState state;
    if (runRead) state.progress.poster = &poster;
    // The reading tells of a failure only through these, so that it may run on any thread.
    std::optional<QString> failure;
    const auto read = [&] {
        try {
            BookLines lines(file, readBuffer());
            readBook(book, lines, fullLoad, state);
        } catch (const OrvaError& e) {
            failure = e.description();
        } catch (const std::exception& e) {
            failure = QString::fromLocal8Bit(e.what());
        } catch (...) {
            failure = QString();
        }
    };
    if (runRead) {
        runRead(read);
        // A step it posted and the display has not taken yet would come after the end.
        QCoreApplication::removePostedEvents(&poster);
    } else {
        read();
    }
    if (failure) {
        refuseLoad(book, fullLoad, loadFailMessage(path, *failure));
        return;
    }
    if (!fullLoad) return; // the tools that read book information only show no outline
    ProgressModule::ProgressEnd();
    if ((state.rowsAdded || state.outlineUnusable) && outlineRebuilder()) outlineRebuilder()(book);
    if (state.outlineUnusable) tellOutlineRebuilt(path);
}

bool WriteBook(BookRecord& book) {
    if (book.PageCount() > BookManager::kMaxPages) {
        WinAPI::ErrorBox(Strings::PrintF(text(TextKey::BookSaveFail), book.Path) + kCrLf +
                         Strings::PrintF(text(TextKey::BookTooManyPages),
                                         QString::number(book.PageCount()),
                                         QString::number(BookManager::kMaxPages)));
        return false;
    }
    ProgressModule::ProgressStart(text(TextKey::WaitSaving));
    const QString signature(NeedsVersion4(book) ? kSignature4 : kSignature);
    for (;;) {
        const QString why = saveBook(book, signature);
        if (why.isEmpty()) break;
        const QString message =
            Strings::PrintF(text(TextKey::BookSaveFail), book.Path) + kCrLf + why;
        // The splash stays on top of everything: it goes, so that the reason can be read.
        ProgressModule::ProgressEnd();
        if (!WinAPI::ErrorRetryCancel(message)) return false;
        ProgressModule::ProgressStart(text(TextKey::WaitSaving));
    }
    ProgressModule::ProgressUpdate(1, 1);
    book.Dirty = false;
    // The navigator shows the open book only.
    if (&book == &gBook) TreeNodeUtils::ClearHighlights();
    ProgressModule::ProgressEnd();
    return true;
}

qsizetype SetPartBytes(qsizetype bytes) {
    return std::exchange(partBytes(), std::max<qsizetype>(1, bytes));
}

bool NeedsVersion4(const BookRecord& book) {
    for (const PageEntry& page : book.Pages) {
        const TagBound bound = tagBound(page.Text);
        if (!bound.macros && bound.details <= 6) continue;
        const PageRecord record = BookManager::ParsePage(page.Name, page.Text);
        if (!record.Script.isEmpty() || record.DetailCount > 6) return true;
    }
    return false;
}

QString SerializeBookInfo(const BookInfoRecord& info) {
    using XMLModule::XMLElement;
    QString content;
    const std::pair<const char*, const QString*> fields[] = {
        {"TITLE", &info.Title},
        {"VERSION", &info.Version},
        {"OAVERSIONREQUIRED", &info.RequiredVersion},
        {"CATEGORY", &info.Category},
        {"DISTRIBUTION", &info.Distribution},
        {"CREATEDATE", &info.CreateDate},
        {"MODIFYDATE", &info.ModifyDate},
        {"COPYRIGHTS", &info.Copyrights},
        {"CREDITS", &info.Credits},
        {"ORVADESCRIPTION", &info.Description},
        {"NOTES", &info.Notes},
        {"COMPLETIONTIME", &info.CompletionTime},
    };
    for (const auto& [tag, value] : fields)
        content += XMLElement(QLatin1String(tag),
                              isHtmlInfoField(tag) ? *value : keepingReferences(*value));
    if (!info.Password.isEmpty())
        // References before scrambling, so the password reads back whatever it holds; the
        // scrambled text can hold "<", ">", "&" and quotes: escape it so the INFO line stays
        // well formed.
        content += XMLElement(QStringLiteral("PASSWORD"),
                              XMLModule::XMLEncode(CryptModule::EncodeText(
                                  Strings::AnsiCharRefs(keepingReferences(info.Password)))));
    for (const ExtraTagRecord& extra : info.ExtraTags)
        content += XMLElement(extra.Name, extra.Content);
    for (const AuthorRecord& a : info.Authors)
        content += XMLElement(QStringLiteral("AUTHOR"), QString(),
                              QStringList{QStringLiteral("NAME"), a.Name, QStringLiteral("TITLE"),
                                          a.Title, QStringLiteral("SCHOOL"), a.School,
                                          QStringLiteral("EMAIL"), a.Email, QStringLiteral("PHONE"),
                                          a.Phone, QStringLiteral("WEBADDRESS"), a.WebAddress});
    if (!info.Variables.isEmpty()) {
        QString variables;
        for (const VariableRecord& v : info.Variables)
            variables += XMLElement(
                QStringLiteral("VARIABLE"), XMLElement(QStringLiteral("COMMENT"), v.Comment),
                QStringList{QStringLiteral("NAME"), v.Name, QStringLiteral("DEFAULT"), v.Default});
        content += XMLElement(QStringLiteral("VARIABLES"), variables);
    }
    QString element = XMLElement(QStringLiteral("INFO"), content);
    element.replace(kCrLf, QStringLiteral(" "));
    return element;
}

void ParseBookInfo(BookInfoRecord& info, const QString& content) {
    const std::pair<const char*, QString BookInfoRecord::*> fields[] = {
        {"TITLE", &BookInfoRecord::Title},
        {"VERSION", &BookInfoRecord::Version},
        {"OAVERSIONREQUIRED", &BookInfoRecord::RequiredVersion},
        {"CATEGORY", &BookInfoRecord::Category},
        {"DISTRIBUTION", &BookInfoRecord::Distribution},
        {"CREATEDATE", &BookInfoRecord::CreateDate},
        {"MODIFYDATE", &BookInfoRecord::ModifyDate},
        {"COPYRIGHTS", &BookInfoRecord::Copyrights},
        {"CREDITS", &BookInfoRecord::Credits},
        {"ORVADESCRIPTION", &BookInfoRecord::Description},
        {"NOTES", &BookInfoRecord::Notes},
        {"COMPLETIONTIME", &BookInfoRecord::CompletionTime},
    };
    OADataClass scanner(content);
    while (scanner.MoreTags(false)) {
        const QString& tag = scanner.TagName();
        const auto is = [&tag](const char* name) {
            return tag.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
        };
        if (is("AUTHOR")) {
            info.Authors.append(
                {scanner.Attr(QStringLiteral("NAME")), scanner.Attr(QStringLiteral("TITLE")),
                 scanner.Attr(QStringLiteral("SCHOOL")), scanner.Attr(QStringLiteral("EMAIL")),
                 scanner.Attr(QStringLiteral("PHONE")),
                 scanner.Attr(QStringLiteral("WEBADDRESS"))});
            continue;
        }
        if (is("VARIABLES")) {
            ParseVariables(info, scanner.Content());
            continue;
        }
        if (is("PASSWORD")) {
            info.Password = XMLModule::DecodeCharRefs(
                CryptModule::DecodeText(XMLModule::XMLDecode(scanner.Content())));
            continue;
        }
        const auto known = std::find_if(std::begin(fields), std::end(fields),
                                        [&is](const auto& field) { return is(field.first); });
        if (known != std::end(fields))
            info.*(known->second) = isHtmlInfoField(known->first)
                                        ? scanner.Content()
                                        : XMLModule::DecodeCharRefs(scanner.Content());
        else
            info.ExtraTags.append({tag, scanner.Content()});
    }
}

void ParseVariables(BookInfoRecord& info, const QString& content) {
    OADataClass scanner(content);
    while (scanner.MoreTags(false)) {
        if (scanner.TagName().compare(QLatin1String("VARIABLE"), Qt::CaseInsensitive) != 0)
            continue;
        VariableRecord variable{scanner.Attr(QStringLiteral("NAME")),
                                scanner.Attr(QStringLiteral("DEFAULT")), QString()};
        OADataClass inner = scanner.ContentScanner();
        while (inner.MoreTags(false))
            if (inner.TagName().compare(QLatin1String("COMMENT"), Qt::CaseInsensitive) == 0)
                variable.Comment = inner.Content();
        info.Variables.append(variable);
    }
}

} // namespace BookManagerFormat2

namespace BookManager {

void SetOutlineRebuilder(OutlineRebuilder rebuilder) {
    outlineRebuilder() = std::move(rebuilder);
}

} // namespace BookManager
