// The streaming tag scanner under the book reader and the page parser: it walks the
// elements of a text one level at a time. Its rules are the book file's grammar.
#pragma once

#include <QString>
#include <QStringView>
#include <QVarLengthArray>

class OADataClass {
public:
    OADataClass() = default;
    explicit OADataClass(const QString& data);

    int NumAttributes() const { return m_numAttributes; }
    // TagName becomes "" and the scan starts again at the beginning; attributes and
    // content stay as they are until the next MoreTags.
    void Reset();
    // Data becomes "" (with Reset).
    void Clear();
    const QString& TagName() const;
    // The same name without building a string; valid until the scanner changes.
    QStringView TagNameView() const;
    // Value of the first attribute named name (case-insensitive); "" when none.
    QString Attr(const QString& name) const;
    // Attribute i, counted from 1 up to NumAttributes; outside that range OrvaError 9.
    QString AttrName(int i) const;
    QString AttrVal(int i) const;
    const QString& Data() const;
    // Sets the markup and runs Reset.
    void Data(const QString& data);
    // Moves to the next element of this level; True when one with its closing tag was
    // found. At the end it answers False every time. Throws OrvaError 5 for a "<"
    // without ">" after it (damaged data).
    bool MoreTags(bool flag = false);
    // Raw text between the current element's opening and closing tags (not decoded).
    QString Content() const;
    // The same text without a copy; valid until the scanner changes.
    QStringView ContentView() const;
    // Appends to Data; the scan position does not move.
    void Add(const QString& text);

    // Data(Content()) without copying the content: the scan goes on inside the current
    // element, from its start.
    void EnterContent();
    // A new scanner over the current element's content, sharing this one's text.
    OADataClass ContentScanner() const;

private:
    // Positions into the text that attributes were read from.
    struct Attribute {
        int nameStart;
        int nameLength;
        int valueStart;
        int valueLength;
        bool encoded; // holds "&": decoded when asked for
    };

    void readAttributes(int from, int to);
    void storeAttribute(int nameStart, int nameLength, int valueStart, int valueLength);
    const QString& attributeSource() const { return m_attributesKept ? m_keptText : m_text; }
    QString attributeValue(const Attribute& a) const;
    // Keeps the text the attributes point into before the scanner's text changes.
    void keepAttributes() const;
    // Makes the held range the whole text, so that Data can answer it.
    void settle() const;

    // The scanner's data is m_text[m_begin, m_end): a scanner over an element's content
    // shares the text it came from instead of copying the content out.
    mutable QString m_text;
    mutable int m_begin = 0;
    mutable int m_end = 0;
    mutable int m_pos = 0; // index of the next search for "<"
    mutable int m_tagStart = 0;
    mutable int m_tagLength = 0;
    mutable QString m_tagName; // built when asked for
    mutable bool m_tagNameBuilt = true;
    mutable int m_contentStart = 0;
    int m_contentLength = 0;

    QVarLengthArray<Attribute, 16> m_attributes;
    int m_numAttributes = 0;
    mutable QString m_keptText;
    mutable bool m_attributesKept = false;
};
