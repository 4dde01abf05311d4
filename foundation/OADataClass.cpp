// The tag scanner: one level of elements, positions into Data, never a copy of the rest.
#include "OADataClass.h"

#include "OrvaError.h"
#include "XMLModule.h"

namespace {

// The original fails here with "Invalid procedure call or argument"; callers of the book
// reader already handle that error.
constexpr int kDamagedMarkupError = 5;
constexpr int kSubscriptOutOfRange = 9;

} // namespace

OADataClass::OADataClass(const QString& data) : m_data(data) {}

void OADataClass::Reset() {
    m_tagName.clear();
    m_pos = 0;
}

void OADataClass::Clear() {
    m_data.clear();
    Reset();
}

QString OADataClass::Attr(const QString& name) const {
    for (int i = 0; i < m_numAttributes; ++i) {
        if (m_attributes.at(i).first.compare(name, Qt::CaseInsensitive) == 0)
            return m_attributes.at(i).second;
    }
    return QString();
}

QString OADataClass::AttrName(int i) const {
    if (i < 1 || i > m_numAttributes)
        throw OrvaError(kSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    return m_attributes.at(i - 1).first;
}

QString OADataClass::AttrVal(int i) const {
    if (i < 1 || i > m_numAttributes)
        throw OrvaError(kSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    return m_attributes.at(i - 1).second;
}

void OADataClass::Data(const QString& data) {
    m_data = data;
    Reset();
}

bool OADataClass::MoreTags(bool /*flag: no other mode is used*/) {
    const int size = m_data.size();
    // Past the end for good: a text ending in "<" must not be found again.
    const int lt = m_pos < size ? m_data.indexOf(QLatin1Char('<'), m_pos) : -1;
    if (lt < 0) {
        m_pos = size;
        return false;
    }

    const int nameStart = lt + 1;
    const int gt = m_data.indexOf(QLatin1Char('>'), nameStart);
    if (gt < 0) {
        m_pos = size;
        m_tagName.clear();
        m_numAttributes = 0;
        m_contentStart = m_contentLength = 0;
        throw OrvaError(
            kDamagedMarkupError,
            QStringLiteral("Damaged markup: \"<\" without \">\" at character %1").arg(lt + 1));
    }

    // The blank is looked for only inside the tag, so that a long text without blanks
    // is not searched to its end at every tag.
    int nameEnd = nameStart;
    while (nameEnd < gt && m_data.at(nameEnd) != QLatin1Char(' '))
        ++nameEnd;
    m_tagName = m_data.mid(nameStart, nameEnd - nameStart);
    readAttributes(nameEnd, gt);

    const QString closing = QLatin1String("</") + m_tagName + QLatin1Char('>');
    const int end = m_data.indexOf(closing, gt + 1, Qt::CaseSensitive);
    if (end < 0) {
        // The unclosed element's name and attributes stay readable.
        m_contentStart = m_contentLength = 0;
        m_pos = size;
        return false;
    }
    m_contentStart = gt + 1;
    m_contentLength = end - m_contentStart;
    m_pos = end + closing.size();
    return true;
}

// Reads name="value" pairs from the attribute text [from, to). The first name starts at
// the first character of the trimmed text; each later name starts two characters after
// the previous closing quote, so that one separating blank is skipped and a second one
// stays part of the name, as books in the field were written and read.
void OADataClass::readAttributes(int from, int to) {
    m_numAttributes = 0;
    while (from < to && m_data.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && m_data.at(to - 1) == QLatin1Char(' '))
        --to;

    int nameStart = from;
    int readPoint = from;
    while (readPoint < to) {
        int quote = -1;
        int equals = -1;
        for (int i = readPoint; i < to; ++i) {
            const QChar c = m_data.at(i);
            if (c == QLatin1Char('=') && equals < 0)
                equals = i;
            else if (c == QLatin1Char('"')) {
                quote = i;
                break;
            }
        }
        if (quote < 0 || equals < 0) return;

        int close = -1;
        for (int i = quote + 1; i < to; ++i) {
            if (m_data.at(i) == QLatin1Char('"')) {
                close = i;
                break;
            }
        }
        if (close < 0) return;

        const int nameLength = qMax(0, equals - nameStart);
        storeAttribute(m_data.mid(nameStart, nameLength),
                       XMLModule::XMLDecode(m_data.mid(quote + 1, close - quote - 1)));
        readPoint = close + 1;
        nameStart = close + 2;
    }
}

void OADataClass::storeAttribute(QString name, QString value) {
    if (m_numAttributes == m_attributes.size()) m_attributes.resize(m_numAttributes + 5);
    m_attributes[m_numAttributes] = {std::move(name), std::move(value)};
    ++m_numAttributes;
}

QString OADataClass::Content() const {
    if (m_contentLength <= 0) return QString();
    return m_data.mid(m_contentStart, m_contentLength);
}

void OADataClass::Add(const QString& text) {
    m_data += text;
}
