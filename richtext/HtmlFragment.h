// The rich text fields' own HTML: a reader that turns an HTML fragment (the text a page
// record holds) into a QTextDocument, and a writer that gives the document back as a
// fragment in one fixed dialect. Qt's own HTML import and export are never used: they
// drop the author's tags and attributes and write a whole CSS document instead.
//
// The writer's dialect: upper-case tag and attribute names, attribute values in double
// quotes; <P>...</P> for paragraphs (a lone run of text outside any paragraph element is
// written bare, as it was read), <BR> for a line break inside a paragraph, <B> <I> <U>
// <SUB> <SUP> for the character styles, <UL><LI> (and <OL>) for lists, <TABLE><TR><TD>
// for tables, <A HREF="..."> for links, an indent level as that many nested <BLOCKQUOTE>,
// centred text as ALIGN="CENTER", U+00A0 as &nbsp;; every other character as itself.
// Elements the editor does not edit (FONT, SPAN, CODE, DIV, H1 ...) are kept with their
// attributes around the text they held; a picture is written as the very tag the author
// wrote. Markup that holds no text of the field (a comment, SCRIPT, STYLE, an embedded
// movie, an image map, INPUT, an empty named anchor, any element with nothing inside) is
// kept as one object character carrying its exact source, shown as a small marker, and
// written back as that source where it stood. Writing what the reader made of the
// writer's own text gives that text again.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <QTextFormat>
#include <QTextTable>
#include <QVector>
#include <functional>

class QFont;
class QTextBlock;
class QTextCharFormat;
class QTextCursor;
class QTextDocument;

namespace HtmlFragment {

// The properties the reader leaves on the document's formats, read back by the writer.
enum Property : int {
    // Character format: the inline elements around the run, outermost first, each as its
    // normalised opening tag ("<B>", "<FONT COLOR=\"#880000\">", "<A HREF=\"x\">").
    InlineTags = QTextFormat::UserProperty + 0x4F00,
    // Block format: the element the block was read from ("P", "H1" ...); none for text
    // that stood outside any paragraph element.
    BlockTag,
    // Block format: the block element's attributes other than ALIGN, normalised
    // (" CLASS=\"x\"").
    BlockAttributes,
    // Block format: the containers around the block that only group it (DIV, FORM ...),
    // outermost first, as normalised opening tags.
    BlockWrappers,
    // Block format: the tag of a horizontal rule as written.
    RuleTag,
    // Image format: the author's SRC, and the whole tag as written.
    PictureSource,
    PictureTag,
    // List format: the normalised opening tag, and the indent level the list stands in.
    ListTag,
    ListQuoteLevel,
    // Table format: the normalised opening tag, and the indent level and containers the
    // table stands in.
    TableTag,
    TableQuoteLevel,
    TableWrappers,
    // Table cell format: the cell's normalised opening tag without its spans; on the first
    // cell that starts in a row (FirstCellOfRow) also the row's opening tag.
    CellTag,
    RowTag,
    // Markup object: the exact source of the markup it stands for.
    MarkupSource,
    // Block and table formats: one number per container of BlockWrappers and
    // TableWrappers, telling two containers of one tag apart.
    BlockWrapperIds,
    TableWrapperIds,
    // Block format: the block holds kept markup that stands outside any paragraph.
    KeptBlock,
    // Table format: the table's COLGROUP and COL markup as written.
    TableColumns,
    // Table cell format: the opening tag of the group of rows (THEAD, TBODY, TFOOT) the
    // cell's row stands in, and a number telling two groups of one tag apart.
    RowSection,
    RowSectionId,
    // Block format of a list item: the attributes of its LI as written.
    ItemAttributes,
    // List, block and table formats: the lists it stands straight in, outside any of their
    // items (as in <UL><UL><LI> or <OL><LI>a</LI><P>b</P>), their opening tags outermost
    // first and their ListId numbers.
    ListOuterTags,
    ListOuterIds,
    // Block, table and list formats: what stands in a list item after its first paragraph;
    // the object index of the list whose item holds it.
    ItemOfList,
    // List format: a number telling the list apart from every other list, even before it
    // has an item of its own.
    ListId,
    // Block and table formats standing straight in lists: how many of their containers
    // (BlockWrappers or TableWrappers) and indent levels stand around the outermost of
    // those lists.
    ListOuterPlace,
    // Table cell format: a cell Qt's table needs where the author's row had none; written
    // only once it holds something.
    FillerCell,
    // Block format of a list item holding containers around its text (<LI><DIV>x): how
    // many of its containers (BlockWrappers) and indent levels stand outside its LI; the
    // others stand in the item, around the text.
    ItemPlace,
};

// The object type of a character that stands for markup kept as written.
constexpr int MarkupObjectType = QTextFormat::UserObject + 0x4F;

// The name a marker shows for its markup ("SCRIPT", "!--" for a comment).
QString MarkupLabel(const QString& source);
// Makes the document's layout draw markup objects as markers. Load and Insert do it.
void ShowMarkupMarkers(QTextDocument* document);

// A picture met while reading: its SRC as written and its whole tag.
struct PictureRequest {
    QString Source;
    QString Tag;
};

struct ReadOptions {
    // The picture shown for a tag; a null image leaves an empty frame.
    std::function<QImage(const PictureRequest&)> ResolvePicture;
    // Tables whose border is 0 show faint grid lines, so that their cells can be edited.
    bool ShowGridLines = false;
};

// Replaces the whole document with the fragment. The undo history is left alone.
void Load(QTextDocument* document, const QString& html, const ReadOptions& options);
// Inserts the fragment at the cursor, over its selection, as one undoable edit; the
// cursor ends after the inserted text. Text takes the inline elements of the text
// around the cursor.
void Insert(QTextCursor& cursor, const QString& html, const ReadOptions& options);
// The document in the dialect above.
QString Write(const QTextDocument* document);
// The selection of a cursor in the dialect above (for the clipboard).
QString WriteSelection(const QTextCursor& cursor);

// The read-out rules every text taken out of a rich text field follows: no CR LF, no
// blanks at either end, no trailing blanks, CR LF, <P>, <BR> or &NBSP;, no white space
// directly before </TD>.
QString ApplyReadOutRules(const QString& html);

// The part of a clipboard or file text that is the fragment: between the start and end
// fragment markers when it has them, else the body's content when it is a whole page,
// else the text itself.
QString FragmentOf(const QString& html);

// Text with its character references decoded: named ones in any letter case ("&NBSP;"),
// decimal and hexadecimal ones. An unknown name stays as written.
QString DecodeEntities(const QString& text);
// "&", "<", ">" and double quotes as references, for text placed into markup.
QString EscapeText(const QString& text);

// Whether following an address would run a script (javascript:, vbscript:, data:), read
// as a browser reads it.
bool RunsScript(const QString& address);
// Markup from a book, safe to open in a browser: script, frames and embedded objects
// gone, event handlers and script addresses taken from the tags; all else as written.
QString WithoutScript(const QString& html);

// The first cell, from the left, that starts in the row: the one that carries the row's
// tag. Invalid when every cell of the row spans into it from above.
QTextTableCell FirstCellOfRow(const QTextTable* table, int row);

// ---- tags ----

struct TagAttribute {
    QString Name; // upper case
    QString Value;
    bool HasValue = true;
};
struct Tag {
    QString Name; // upper case; "/P" style names are not produced, see Closing
    bool Closing = false;
    bool SelfClosing = false;
    QVector<TagAttribute> Attributes; // values decoded
    QString valueOf(const char* name) const;
    bool has(const char* name) const;
};
// Reads the tag that starts at text[from] ("<"); on success end is one past its ">".
bool ReadTag(const QString& text, qsizetype from, Tag& tag, qsizetype& end);
// A tag in the writer's spelling: "<NAME ATTR=\"value\" FLAG>".
QString NormalizedTag(const QString& name, const QVector<TagAttribute>& attributes);
// The element name of a normalised tag ("FONT" for "<FONT SIZE=\"-1\">").
QString TagName(const QString& tag);
// An attribute of a tag text, decoded; "" when absent.
QString TagAttributeValue(const QString& tag, const char* name);

// ---- inline elements of a run ----

QStringList InlineTagsOf(const QTextCharFormat& format);
// The format showing the elements: the character look follows the tags alone, the
// block's element (a heading) adds its own. Properties other than the look are kept.
QTextCharFormat FormatForTags(const QTextCharFormat& format, const QStringList& tags,
                              const QString& blockTag, const QFont& baseFont,
                              const QStringList& blockWrappers = {});
// The same for a run of that block: its element and the containers around it count.
QTextCharFormat FormatInBlock(const QTextCharFormat& format, const QStringList& tags,
                              const QTextBlock& block, const QFont& baseFont);

} // namespace HtmlFragment
