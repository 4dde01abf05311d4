// The string builder. The buffer is kept as its content plus a length: the padding spaces
// past Offset are never stored, only answered by GetStr.
#include "foundation/CStringBuffer.h"

#include <algorithm>

void CStringBuffer::WriteLn(const QString& text) {
    AddLn(text);
}

QString CStringBuffer::GetStr(qsizetype startPos, qsizetype endPos) const {
    const qsizetype first = std::max<qsizetype>(startPos, 1);
    const qsizetype last = std::min(endPos, m_length);
    if (last < first) return QString();
    QString text = m_content.mid(first - 1, last - first + 1);
    return text.leftJustified(last - first + 1, QLatin1Char(' '));
}

void CStringBuffer::Clear() {
    m_content.resize(0);
    m_offset = 0;
    m_length = m_blockSize;
    m_content.reserve(m_length);
}

void CStringBuffer::AddLn(const QString& text) {
    Add(text);
    Add(QStringLiteral("\r\n"));
}

void CStringBuffer::Add(const QString& text) {
    if (text.isEmpty()) return;
    ensureRoom(text.size());
    m_content += text;
    m_offset += text.size();
}

QString CStringBuffer::Result() const {
    return m_content;
}

void CStringBuffer::BLOCKSIZE(qsizetype size) {
    m_blockSize = std::max<qsizetype>(size, 0);
}

void CStringBuffer::ensureRoom(qsizetype extra) {
    if (m_length >= m_offset + extra) return;
    m_length += extra + m_blockSize;
    m_content.reserve(m_length);
}
