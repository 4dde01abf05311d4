// The tag scanner: one level of elements, positions into the text, and a string built only
// for what a caller asks for. A page is scanned element by element for every load of a
// book, so names, attributes and contents are not copied out on the way.
#include "OADataClass.h"

#include "OrvaError.h"
#include "XMLModule.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstring>
#include <string>

namespace {

// The original fails here with "Invalid procedure call or argument"; callers of the book
// reader already handle that error.
constexpr int kDamagedMarkupError = 5;
constexpr int kSubscriptOutOfRange = 9;

const char16_t* charsOf(const QString& text) {
    return reinterpret_cast<const char16_t*>(text.constData());
}

// Where "</name>" first starts in chars[from, to), or -1; name is chars[nameStart, +length).
// Each "<" is looked at in place, instead of searching for a string built for the tag:
// contents are mostly text and markup, with a "<" every few characters.
int findClosingTag(const char16_t* chars, int from, int to, int nameStart, int nameLength) {
    // A "<" after this cannot start a whole closing tag.
    const int last = to - nameLength - 3;
    const size_t nameBytes = size_t(nameLength) * sizeof(char16_t);
    const auto closesAt = [&](int at) {
        return chars[at + 1] == u'/' && chars[at + 2 + nameLength] == u'>' &&
               std::memcmp(chars + at + 2, chars + nameStart, nameBytes) == 0;
    };
    int at = from;
#if defined(__SSE2__)
    const __m128i lt = _mm_set1_epi16(u'<');
    for (; at + 8 <= last + 1; at += 8) {
        const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + at));
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(eight, lt)));
        while (mask != 0) {
            const int candidate = at + __builtin_ctz(mask) / 2;
            if (closesAt(candidate)) return candidate;
            mask &= mask - 1;
            mask &= mask - 1; // both bytes of the character
        }
    }
#endif
    for (; at <= last; ++at)
        if (chars[at] == u'<' && closesAt(at)) return at;
    return -1;
}

} // namespace

OADataClass::OADataClass(const QString& data) : m_text(data), m_end(int(data.size())) {}

void OADataClass::Reset() {
    m_tagName.clear();
    m_tagNameBuilt = true;
    m_tagLength = 0;
    m_pos = m_begin;
}

void OADataClass::Clear() {
    Data(QString());
}

const QString& OADataClass::TagName() const {
    if (!m_tagNameBuilt) {
        m_tagName = m_text.mid(m_tagStart, m_tagLength);
        m_tagNameBuilt = true;
    }
    return m_tagName;
}

QStringView OADataClass::TagNameView() const {
    if (m_tagNameBuilt) return m_tagName;
    return QStringView(m_text).sliced(m_tagStart, m_tagLength);
}

QString OADataClass::attributeValue(const Attribute& a) const {
    const QString value = attributeSource().mid(a.valueStart, a.valueLength);
    return a.encoded ? XMLModule::XMLDecode(value) : value;
}

QString OADataClass::Attr(const QString& name) const {
    const QStringView source(attributeSource());
    for (int i = 0; i < m_numAttributes; ++i) {
        const Attribute& a = m_attributes.at(i);
        if (source.sliced(a.nameStart, a.nameLength).compare(name, Qt::CaseInsensitive) == 0)
            return attributeValue(a);
    }
    return QString();
}

QString OADataClass::AttrName(int i) const {
    if (i < 1 || i > m_numAttributes)
        throw OrvaError(kSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    const Attribute& a = m_attributes.at(i - 1);
    return attributeSource().mid(a.nameStart, a.nameLength);
}

QString OADataClass::AttrVal(int i) const {
    if (i < 1 || i > m_numAttributes)
        throw OrvaError(kSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    return attributeValue(m_attributes.at(i - 1));
}

void OADataClass::keepAttributes() const {
    if (m_attributesKept || m_numAttributes == 0) return;
    m_keptText = m_text; // shared, not copied
    m_attributesKept = true;
}

void OADataClass::settle() const {
    if (m_begin == 0 && m_end == m_text.size()) return;
    keepAttributes();
    m_text = m_text.mid(m_begin, m_end - m_begin);
    m_pos -= m_begin;
    m_tagStart -= m_begin;
    m_contentStart -= m_begin;
    m_end -= m_begin;
    m_begin = 0;
}

const QString& OADataClass::Data() const {
    settle();
    return m_text;
}

void OADataClass::Data(const QString& data) {
    keepAttributes();
    // Content keeps its place as a position into the new data.
    m_contentStart -= m_begin;
    m_text = data;
    m_begin = 0;
    m_end = int(m_text.size());
    Reset();
}

void OADataClass::Add(const QString& text) {
    // Appending leaves every position before the end where it was.
    settle();
    m_text += text;
    m_end = int(m_text.size());
}

void OADataClass::EnterContent() {
    const int start = m_contentLength > 0 ? m_contentStart : 0;
    m_begin = start;
    m_end = start + qMax(0, m_contentLength);
    m_contentStart = m_contentLength = 0;
    Reset();
}

OADataClass OADataClass::ContentScanner() const {
    OADataClass inner;
    if (m_contentLength <= 0) return inner;
    inner.m_text = m_text;
    inner.m_begin = inner.m_pos = m_contentStart;
    inner.m_end = m_contentStart + m_contentLength;
    return inner;
}

bool OADataClass::MoreTags(bool /*flag: no other mode is used*/) {
    const QStringView text = QStringView(m_text).first(m_end);
    // Past the end for good: a text ending in "<" must not be found again.
    const int lt = m_pos < m_end ? int(text.indexOf(QLatin1Char('<'), m_pos)) : -1;
    if (lt < 0) {
        m_pos = m_end;
        return false;
    }

    const int nameStart = lt + 1;
    const int gt = int(text.indexOf(QLatin1Char('>'), nameStart));
    if (gt < 0) {
        m_pos = m_end;
        m_tagName.clear();
        m_tagNameBuilt = true;
        m_tagLength = 0;
        m_numAttributes = 0;
        m_attributes.clear();
        m_contentStart = m_contentLength = 0;
        throw OrvaError(kDamagedMarkupError,
                        QStringLiteral("Damaged markup: \"<\" without \">\" at character %1")
                            .arg(lt - m_begin + 1));
    }

    const char16_t* const chars = charsOf(m_text);
    // The blank is looked for only inside the tag, so that a long text without blanks
    // is not searched to its end at every tag.
    int nameEnd = nameStart;
    while (nameEnd < gt && chars[nameEnd] != u' ')
        ++nameEnd;
    m_tagStart = nameStart;
    m_tagLength = nameEnd - nameStart;
    m_tagNameBuilt = false;
    if (m_attributesKept) {
        m_keptText.clear();
        m_attributesKept = false;
    }
    readAttributes(nameEnd, gt);

    const int nameLength = m_tagLength;
    const int end = findClosingTag(chars, gt + 1, m_end, nameStart, nameLength);
    if (end < 0) {
        // The unclosed element's name and attributes stay readable.
        m_contentStart = m_contentLength = 0;
        m_pos = m_end;
        return false;
    }
    m_contentStart = gt + 1;
    m_contentLength = end - m_contentStart;
    m_pos = end + nameLength + 3;
    return true;
}

// Reads name="value" pairs from the attribute text [from, to). The first name starts at
// the first character of the trimmed text; each later name starts two characters after
// the previous closing quote, so that one separating blank is skipped and a second one
// stays part of the name, as books in the field were written and read.
void OADataClass::readAttributes(int from, int to) {
    m_numAttributes = 0;
    m_attributes.clear();
    const char16_t* const chars = charsOf(m_text);
    while (from < to && chars[from] == u' ')
        ++from;
    while (to > from && chars[to - 1] == u' ')
        --to;

    int nameStart = from;
    int readPoint = from;
    while (readPoint < to) {
        int quote = -1;
        int equals = -1;
        for (int i = readPoint; i < to; ++i) {
            const char16_t c = chars[i];
            if (c == u'=' && equals < 0)
                equals = i;
            else if (c == u'"') {
                quote = i;
                break;
            }
        }
        if (quote < 0 || equals < 0) return;

        int close = -1;
        for (int i = quote + 1; i < to; ++i) {
            if (chars[i] == u'"') {
                close = i;
                break;
            }
        }
        if (close < 0) return;

        storeAttribute(nameStart, qMax(0, equals - nameStart), quote + 1, close - quote - 1);
        readPoint = close + 1;
        nameStart = close + 2;
    }
}

void OADataClass::storeAttribute(int nameStart, int nameLength, int valueStart, int valueLength) {
    const char16_t* const value = charsOf(m_text) + valueStart;
    const bool encoded = std::char_traits<char16_t>::find(value, size_t(valueLength), u'&');
    m_attributes.append({nameStart, nameLength, valueStart, valueLength, encoded});
    ++m_numAttributes;
}

QString OADataClass::Content() const {
    if (m_contentLength <= 0) return QString();
    return m_text.mid(m_contentStart, m_contentLength);
}

QStringView OADataClass::ContentView() const {
    if (m_contentLength <= 0) return {};
    const int start = qBound(0, m_contentStart, int(m_text.size()));
    const int length = qMin(m_contentLength, int(m_text.size()) - start);
    return QStringView(m_text).sliced(start, length);
}
