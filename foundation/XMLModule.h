// Markup building (escaping, attributes, elements) for the book file and the XML
// exports, and two small tokenizers for HTML fragments.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <initializer_list>
#include <optional>

class CStatusLog;

namespace XMLModule {

// "&" first, then the double quote, "<" and ">"; apostrophes and non-ASCII stay.
QString XMLEncode(const QString& text);
// Numeric character references ("&#937;", "&#x3A9;") first, then "&quot;", "&lt;",
// "&gt;", and "&amp;" last; entity names in lower case only. A text written escaped keeps
// what Windows-1252 lacks as references, so they are part of what it reads back.
QString XMLDecode(const QString& text);
// Only the numeric character references; one that is not well formed, or names no
// character, stays as it stands.
QString DecodeCharRefs(const QString& text);
// A blank, name, "=" and the encoded value in double quotes.
QString XMLAttribute(const QString& name, const QString& value);
// pairs holds name, value, name, value ...; a trailing name without value is left out.
// Empty values are written too.
QString XMLAttributes(const QStringList& pairs, bool upperNames);
// attributes / moreAttributes: name, value pairs; std::nullopt means "no array given",
// which differs from an array whose values are all "" (such an element is still written).
// Pairs with an empty value are skipped; content is inserted unchanged.
QString XMLElement(const QString& tag, const QString& content,
                   const std::optional<QStringList>& attributes = std::nullopt,
                   const std::optional<QStringList>& moreAttributes = std::nullopt,
                   bool closeTag = true, bool newLine = true, bool selfCloseWhenEmpty = false);

// The appending forms: the same rules, written onto the end of out. Files of thousands of
// elements are built with these without a string per element, attribute or escape.
void AppendEncoded(QString& out, QStringView text);
void AppendAttribute(QString& out, QStringView name, QStringView value);
void AppendAttribute(QString& out, QLatin1String name, QStringView value);
void AppendElement(QString& out, QStringView tag, QStringView content,
                   const std::optional<QStringList>& attributes = std::nullopt,
                   const std::optional<QStringList>& moreAttributes = std::nullopt,
                   bool closeTag = true, bool newLine = true, bool selfCloseWhenEmpty = false);

// An attribute of AppendElementWith: a text, left out when "", or a whole number, which is
// always written.
struct Attribute {
    Attribute(QLatin1String n, QStringView v) : name(n), value(v) {}
    Attribute(QLatin1String n, const QString& v) : name(n), value(v) {}
    Attribute(QLatin1String n, qint64 v) : name(n), number(v), isNumber(true) {}
    Attribute(QLatin1String n, int v) : Attribute(n, qint64(v)) {}

    QLatin1String name;
    QStringView value;
    qint64 number = 0;
    bool isNumber = false;
};

// Whether content goes in as it stands or encoded as an attribute value is.
enum class Body { AsIs, Encode };

// XMLElement with an attribute array given (so written even when empty), closed, with its
// CR LF; the attributes come from [first, last).
void AppendElementWith(QString& out, QLatin1String tag, QStringView content, const Attribute* first,
                       const Attribute* last, Body body = Body::AsIs);
void AppendElementWith(QString& out, QLatin1String tag, QStringView content,
                       std::initializer_list<Attribute> attributes, Body body = Body::AsIs);
// The decimal digits of n, with "-" when negative.
void AppendNumber(QString& out, qint64 n);

// "<NAME>value</NAME>" + CRLF per pair, names upper-cased, values NOT encoded: not for
// well-formed XML output.
QString XMLTagList(const QStringList& pairs);

// Cuts the next tag or text run off the front of text; True when the token is a tag.
bool NextHTMLToken(QString& text, QString& token, bool trimLeading);
// Cuts the next name (and value, quoted or bare) off a tag's inner text. The first call
// on a tag yields its name.
void NextTagAttribute(QString& tagText, QString& name, QString& value);
// ---- The HTML-to-XHTML normaliser (XMLModuleTidy.cpp) ----

// How the normaliser finds a book's media; the book layer installs them. Until then a
// SRC keeps its value and no medium has a location.
struct TidyMediaHooks {
    std::function<QString()> BookPath;                        // the open book's file
    std::function<QString(const QString& src)> MediaFileName; // as the book folder spells it
    std::function<QString(const QString& src)> MediaLocation; // the medium's full path
};
void SetTidyMediaHooks(TidyMediaHooks hooks);

// The deepest nesting of open elements a fragment may have.
inline constexpr int kMaxTidyDepth = 99;

// Makes one loose HTML fragment well-formed markup: every tag rewritten in one form
// (names in upper or lower case, values quoted and escaped, empty elements closed),
// paragraphs, cells and list items closed where the next one starts, a bold run that
// ends inside an italic or a link split in two, and every character beyond ASCII and
// every entity other than XML's own as a numeric reference. Comments and declarations
// are dropped. With addLocation an IMG (or any tag with SRC) gets LOCATION, the full
// path of its medium, for viewers inside this program; exported files never carry it.
// Returns false with result "", the error's message and its position (from 1) when the
// fragment cannot be made well-formed; a logger then gets the error as a numbered line
// naming sourceName (the book) and contextName (the page or field).
bool TidyHTML(CStatusLog* logger, const QString& sourceName, const QString& contextName,
              const QString& html, bool upperCaseTags, int& errPos, QString& errMsg,
              QString& result, bool addLocation = false);
// TidyHTML with the open book's path as sourceName: the normalised text, or "".
QString HTMLToXHTML(CStatusLog* logger, const QString& contextName, const QString& html,
                    bool upperCaseTags, bool addLocation = false);
// Keeps a section sign and what follows it on one line: every section sign (also
// "&sect;" and "&#167;") becomes "&#167;", and the last of a run gets "&nbsp;" after it
// (a following blank or "&nbsp;" in any case becomes that "&nbsp;").
QString FixSectionSigns(const QString& text);

// Counts the tags of html by upper-cased name (closing tags count under the same name).
// names/counts are parallel lists (row 1 is index 0); rows from a previous call keep
// their names and restart at 0. At most 99 distinct names; names in ignoreList
// (case-insensitive) are not counted.
void CountTags(const QString& html, QStringList& names, QList<int>& counts,
               const QStringList& ignoreList);

} // namespace XMLModule
