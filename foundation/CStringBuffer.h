// A string builder: appends into a buffer that grows in large steps, so building a long
// export or report text does not copy the whole text at every piece.
#pragma once

#include <QString>

class CStringBuffer {
public:
    CStringBuffer() = default;

    void WriteLn(const QString& text);
    // The number of characters used.
    qsizetype Offset() const { return m_offset; }
    // Characters startPos..endPos (from 1) of the buffer; positions past Offset read the
    // buffer's padding spaces.
    QString GetStr(qsizetype startPos, qsizetype endPos) const;
    void Clear();
    void AddLn(const QString& text);
    void Add(const QString& text);
    QString Result() const;
    // The growth step; callers that rebuild one text set it to that text's length.
    void BLOCKSIZE(qsizetype size);

private:
    void ensureRoom(qsizetype extra);

    QString m_content; // the first Offset characters of the buffer
    qsizetype m_offset = 0;
    qsizetype m_length = 0; // the buffer's length, padding spaces included
    qsizetype m_blockSize = 10000;
};
