// The streaming tag scanner under the book reader and the page parser: it walks the
// elements of a text one level at a time. Its rules are the book file's grammar.
#pragma once

#include <QString>
#include <QVector>
#include <utility>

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
    const QString& TagName() const { return m_tagName; }
    // Value of the first attribute named name (case-insensitive); "" when none.
    QString Attr(const QString& name) const;
    // Attribute i, counted from 1 up to NumAttributes; outside that range OrvaError 9.
    QString AttrName(int i) const;
    QString AttrVal(int i) const;
    const QString& Data() const { return m_data; }
    // Sets the markup and runs Reset.
    void Data(const QString& data);
    // Moves to the next element of this level; True when one with its closing tag was
    // found. At the end it answers False every time. Throws OrvaError 5 for a "<"
    // without ">" after it (damaged data).
    bool MoreTags(bool flag = false);
    // Raw text between the current element's opening and closing tags (not decoded).
    QString Content() const;
    // Appends to Data; the scan position does not move.
    void Add(const QString& text);

private:
    void readAttributes(int from, int to);
    void storeAttribute(QString name, QString value);

    QString m_data;
    int m_pos = 0; // index of the next search for "<" (0-based)
    QString m_tagName;
    QVector<std::pair<QString, QString>> m_attributes; // grows by 5 rows when full
    int m_numAttributes = 0;
    int m_contentStart = 0;
    int m_contentLength = 0;
};
