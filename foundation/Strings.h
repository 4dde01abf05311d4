// The small text routines everything else stands on: message formatting, field lists,
// search and replace, trimming, HTML and URL escaping, whole-file text, paths and collections.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>
#include <QVariantList>
#include <optional>

namespace Strings {

// Comparison mode taken by many routines: exact (by character code) or as text
// (case-insensitive). Plain ints 0 and 1 are accepted wherever a mode is asked for.
enum CompareMode : int { CompareExact = 0, CompareText = 1 };

// ---- Message formatting ----

// Fills "{1}", "{2}", ... in ascending order and turns "{n}" into CRLF. An argument that is
// an invalid QVariant (or an empty std::optional through the variadic form) removes its
// placeholder.
QString PrintFList(const QString& text, const QVariantList& args);

namespace detail {
inline QVariant printfArg(const std::optional<QString>& v) {
    return v ? QVariant(*v) : QVariant();
}
inline QVariant printfArg(const QString& v) {
    return QVariant(v);
}
inline QVariant printfArg(const char* v) {
    return QVariant(QString::fromUtf8(v));
}
inline QVariant printfArg(QLatin1String v) {
    return QVariant(QString(v));
}
inline QVariant printfArg(QStringView v) {
    return QVariant(v.toString());
}
inline QVariant printfArg(const QVariant& v) {
    return v;
}
template <typename T> QVariant printfArg(const T& v) {
    return QVariant::fromValue(v);
}
} // namespace detail

template <typename... Args> QString PrintF(const QString& text, const Args&... args) {
    return PrintFList(text, QVariantList{detail::printfArg(args)...});
}

// ---- Field lists (fields count from 1) ----

void PopField(QString& list, QString& field, const QString& separator);
void PopField(std::optional<QString>& list, QString& field, const QString& separator);
QString GetField(const QString& text, const QString& separator, int n, int mode = CompareExact);
int CountFields(const QString& text, const QString& separator);
// Raises OrvaError 900 "<item> not in <list>." when no field equals the item.
int FieldIndex(const QString& list, const QString& item, const QString& separator);
bool InDelimitedList(const QString& list, const QString& separator, const QString& item);
void AppendDelimited(QString& list, const QString& separator, const QString& item);
void PrependDelimited(QString& list, const QString& separator, const QString& item);
// The fields in order. With base 1 an empty text gives no field; with any other base it
// gives the one empty field (the original's element 0).
QStringList SplitFields(const QString& text, const QString& separator, int base);
QString JoinArray(const QStringList& array, const QString& separator);
QString JoinCollection(const QStringList& collection, const QString& separator);
QString ListToPhrase(const QString& list, const QString& separator, const QString& conjunction);
bool MatchesAnyPattern(const QString& patterns, const QString& separator, const QString& name,
                       int mode = CompareExact);
// The like-operator: "*" any run, "?" one character, "#" one digit, "[abc]", "[a-z]", "[!..]".
// Compares exactly; upper-case both sides first for a case-insensitive match.
bool Like(const QString& text, const QString& pattern);

// ---- Search, replace and marker blocks (positions count from 1) ----

// Where needle (ASCII characters, as markup names are) first stands in text at or after from
// (counted from 0), ignoring the case of ASCII letters; -1 when nowhere. Much quicker than a
// search that ignores case for all of Unicode, for markup in long texts.
qsizetype IndexOfAscii(QStringView text, QStringView needle, qsizetype from = 0);

// With repeat, a replacement that contains find would never settle: such a call raises
// OrvaError 5 and leaves the text unchanged.
void ReplaceAll(QString& text, const QString& find, const QString& replacement,
                int mode = CompareExact, bool repeat = false);
int ReplaceCounted(QString& text, const QString& find, const std::optional<QString>& replacement,
                   int mode = CompareExact);
bool ReplaceBetween(QString& text, const QString& startMarker, const QString& endMarker,
                    const QString& content, bool keepMarkers, int mode = CompareExact);
bool ReplaceTagContent(QString& text, const QString& tag, const QString& content, bool keepMarkers);
void RenameMarkerPairs(QString& text, const QString& start, const QString& end,
                       const QString& newStart, const QString& newEnd, int mode = CompareExact);
QString TextBetween(const QString& text, const QString& start, const QString& end,
                    int mode = CompareExact);
// Iterator: begin with position 1; after the last block it answers false and sets position 0.
bool NextBetween(int& position, const QString& text, const QString& start, const QString& end,
                 QString& content, int mode = CompareExact);
void ReplaceSpans(QString& text, const QString& open, const QString& close, const QString& fill,
                  int mode = CompareExact);
void ReplaceEvery(QString& text, const QString& find, const std::optional<QString>& replacement,
                  int mode = CompareExact);

// ---- Trimming and shortening ----

QString TrimWhite(const QString& text, bool leading, bool trailing);
QString TrimEnd(const QString& text);
QString TrimTrailingBreaks(const QString& text);
QString Ellipsize(const QString& text, int maxLength);
QString ShortTitle(const QString& title, int maxLength);
QString CapitalizeFirst(const QString& text);
QString NaturalSortKey(const QString& text, int width);

// ---- HTML, XML and URL text ----

QString HTMLEncode(const QString& text);
QString EncodeNonASCII(const QString& text);
QString NumericCharRef(uint code);
QString DecodeNumericCharRefs(const QString& text);
QString EscapeHTMLText(const QString& text);
QString EscapeAmp(const QString& text);
QString EscapeAngles(const QString& text);
QString EscapeAmpersands(const QString& text);
QString NewlinesToBreaks(const QString& text);
QString BreaksToNewlines(const QString& text);
QString HTMLToText(const QString& html, bool breaksToSpaces);
QString URLEncode(const QString& text);
// Raises OrvaError 13 for a "%" followed neither by "%" nor by hexadecimal digits.
QString URLDecode(const QString& text);
// Raises OrvaError 13 for a text that is not hexadecimal, 5 for a code above 255.
QString HexToChar(const QString& hex);
// Plain text (a title, a name, a field the author typed) as HTML text, or as the value of
// an attribute in double or single quotes: "&", "<", ">" and both quotes as entities, every
// character from code 128 as a numeric reference. As text, line breaks written "<BR>" or
// "<BR />" and line ends stay line breaks ("<BR />"); in an attribute, tabs and line ends
// are references, so that a reader of XML keeps them.
QString HTMLTextWithBreaks(const QString& text);
QString HTMLAttributeValue(const QString& text);

// ---- Script string literals ----

// The text inside a script string literal, reading back as the same text in single or
// double quotes: backslashes, quotes, line breaks and the two line separators escaped, and
// "</" and "<!--" broken up so that the string can neither end nor hide the script element
// that holds it.
QString JSStringBody(QStringView text);
// JSStringBody in double quotes.
QString JSStringLiteral(QStringView text);

// ---- Windows-1252 (the "ANSI" of the file formats) ----

// Characters that Windows-1252 lacks become "?", as Windows writes them.
QByteArray EncodeAnsi(const QString& text);
QString DecodeAnsi(const QByteArray& bytes);
// The same conversions on views, and appending to bytes already there, for the readers and
// writers of large files that convert piece by piece.
QByteArray EncodeAnsiView(QStringView text);
void AppendAnsi(QByteArray& out, QStringView text);
QString DecodeAnsiView(QByteArrayView bytes);
// The byte of a character in Windows-1252, or nothing when the code page lacks it.
std::optional<char> AnsiByte(char32_t code);
// Whether Windows-1252 holds every character of the text.
bool FitsAnsi(QStringView text);
// The text with every character Windows-1252 lacks written as a numeric character
// reference (one per character, never one per surrogate half), as markup keeps them.
QString AnsiCharRefs(const QString& text);

// ---- Files and paths ----

bool FileExists(const QString& path);
QString ReadTextFile(const QString& path);
// Writes the text and CRLF in Windows-1252, atomically: a failed write leaves the old file
// whole. Answers false on failure and, when error is given, says why.
bool WriteTextFile(const QString& path, const QString& text, QString* error = nullptr);
// Answers true only when the file was written. False means unchanged (error left empty)
// or a failed write (error says why).
bool WriteTextFileIfChanged(const QString& path, const QString& text, QString* error = nullptr);
void DeleteFileIfPresent(const QString& path);
bool SameFileContents(const QString& pathA, const QString& pathB, bool requireB);
void MakeFolderPath(const QString& path);
QString FolderOf(const QString& path);
QString FileNameOf(const QString& path);
QString BaseNameOf(const QString& path);
QString ExtensionOf(const QString& path);
QString AddTrailingSeparator(const QString& text, const QString& separator);
QString RemoveTrailingSeparator(const QString& text, const QString& separator);
QString ListFiles(const QString& folder, const QString& patterns, const QString& exclude,
                  const QString& separator);
// Defined with the folder scanner (foundation/StringsListFiles.cpp).
QString ListFilesRecursive(const QString& roots, const QString& include, const QString& exclude);
int FileKindFromExtension(const QString& extension);

// ---- Numbers, values and collections ----

QVariant Min(const QVariant& a, const QVariant& b);
QVariant Max(const QVariant& a, const QVariant& b);
// Raises OrvaError 11 when whole is 0.
QString Percent(double part, double whole);
QString FormatByteSize(double bytes);
// Defined with the interface texts (uitext/StringsFormat.cpp).
QString FormatCount(qint64 n);
bool NonZero(double n);
QString AsString(const QVariant& value);
QString VariantToString(const QVariant& value);
bool IsAlphaNumeric(QChar character);
// The index (from 0) of the first occurrence of word in text at or after from, letter case
// ignored; -1 when there is none. With wholeWord an occurrence counts only when neither
// the character just before it nor the one just after it is a letter or digit
// (IsAlphaNumeric); the start and end of the text count as blanks.
int FindText(const QString& text, const QString& word, int from, bool wholeWord);
// Whether the length characters at index stand as a whole word in text (as FindText).
bool IsWholeWordAt(const QString& text, int index, int length);
// Callers pass the value that means "not found" (such as -1); indexes count from 0.
int IndexInArray(const QStringList& array, const QString& text, int notFound);
void ClearCollection(QStringList& collection);
void AddUnique(QStringList& collection, const QString& item);
void RemoveFromCollection(QStringList& collection, const QString& text);
void SortCollection(QStringList& collection);

} // namespace Strings
