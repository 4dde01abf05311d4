// PrettyText: the rich text (HTML) field of every formatted text in the program, editable
// (question texts, choices, feedback, hints, notes) or read-only (feedback windows, the
// HTML viewer, quick help, reports). Its stored form is always an HTML fragment, the text
// a page record holds.
//
// How a field is used:
//   - Fill it with SetHTML (the preferred font) or HTMLWithFont, read it back with HTML().
//     A field the author has not changed answers exactly the text it was given, so merely
//     showing a page never changes it; an undone edit counts as no change. After an edit
//     HTML() gives the field in the dialect of richtext/HtmlFragment.h, with the read-out
//     rules applied: no CR LF, no blanks at the ends, no trailing <P>, <BR>, &NBSP; or
//     blanks, no white space before </TD>.
//   - Set ReadOnly (true for a new field) before filling; a read-only field follows links
//     and reports picture clicks, an editable one opens the link picker on a link.
//   - Pictures keep the author's SRC and whole tag; they are shown from URLBase (for a
//     relative SRC) or the book's folder, else "missing.gif" of the data folder.
//   - Positions (selection, find) count the characters of PlainText() from 0.
//   - The field reports itself to the editing-focus tracker (HTMLEditModule) when it gets
//     the focus, on mouse up and after its paragraph commands; Ctrl+B, I, U, Z, X, C, V
//     and A go to the main window's text commands, which act on the focused field.
#pragma once

#include "uitext/TranslateSelf.h"

#include <QImage>
#include <QPoint>
#include <QTextEdit>
#include <functional>

class QPrinter;
class QTextTable;
class QTextTableCell;
namespace HtmlFragment {
struct ReadOptions;
}
using HtmlFragmentReadOptions = HtmlFragment::ReadOptions;

class PrettyText : public QTextEdit, public ITranslatable {
    Q_OBJECT
    Q_PROPERTY(QString HTML READ HTML WRITE SetHTML)

public:
    // The style codes of the style members (shared with the main window's commands).
    enum StyleCode {
        StyleSubscript = 14,
        StyleSuperscript = 15,
        StyleBold = 20,
        StyleItalic = 21,
        StyleUnderline = 22,
        StyleHorizontalRule = 37,
        StyleBulletList = 47,
    };
    // Paragraph alignments.
    enum { AlignmentLeft = 0, AlignmentCenter = 2 };

    explicit PrettyText(QWidget* parent = nullptr);
    ~PrettyText() override;

    // ---- content ----
    QString HTML() const;
    // Loads the text with the preferred font (PrefsRecord.UserFontName and UserFontSize).
    void SetHTML(const QString& html);
    // Loads the text with the font given: the whole document takes it.
    void HTMLWithFont(const QString& html, const QString& fontName, int fontSize);
    QString PlainText() const;
    int TextLength() const;
    // Inserts a fragment at the caret, over the selection.
    void InsertHTML(const QString& html);
    // Replaces the whole text with the fragment as an edit of the author's (undoable, and
    // read out through the writer from then on).
    void ReplaceHTML(const QString& html);
    // Inserts the character (as text, escaped) at the caret; the caret ends after it.
    void InsertChar(const QString& character, int charLength = 1);
    // Inserts <img src="src" ID="id"> (both escaped) at the caret.
    void InsertImage(const QString& src, const QString& id);
    void InsertHR();
    // Replaces the document with the file: RTF (by the extension ".RTF", any case) through
    // the unrtf program, anything else as HTML. False (after an error box naming the file)
    // when it cannot be read or converted.
    bool ImportFile(const QString& fileName);
    void Forget();
    // Prints the whole document with one-inch margins and a 6.5-inch text width; without a
    // printer the author chooses one. False when nothing was printed.
    bool PrintDoc(QPrinter* printer = nullptr);
    // The height of the formatted document plus 10 pixels, in twips.
    int DocHeight() const;

    // ---- selection ----
    void SetSelStart(int start);
    void SetSelLength(int length);
    void GetSelectRange(int& selStart, int& selLength) const;
    void SetSelectRange(int selStart, int selLength);
    void SelectAll();
    void SelectNone();
    QString SelText() const;
    // Replaces the selection with plain text.
    void SetSelText(const QString& text);

    // ---- formatting ----
    bool SelectionHasStyle(int style) const;
    void SelectionSetStyle(int style, bool turnOn);
    void SelectionToggleStyle(int style);
    // Clears subscript, superscript, bold, italic and underline from the selection.
    void RemoveFontStyles();
    // 0 left, 2 centre.
    int ParagraphAlignment() const;
    void SetParagraphAlignment(int alignment);
    // Indents (+1) or outdents (-1) the current paragraph.
    void ParagraphIndent(int direction);
    bool ParagraghCanOutdent() const;
    // The whole text takes the font and size; bold, italic and the other styles stay.
    void FontChange(const QString& fontName, int fontSize);
    // The background colour as a colour long (red + green*256 + blue*65536).
    qint32 bgColor() const { return m_bgColor; }
    void SetBgColor(qint32 rgb);

    // ---- tables ----
    // Asks for rows and columns (TableCreatorForm) and inserts the table.
    void InsertTable();
    void InsertTableRC(int rows, int cols);
    void TableInsertRow();
    void TableInsertCol();
    void TableDeleteRow();
    void TableDeleteCol();

    // ---- links ----
    // Asks the link picker for a target and makes the selection a link to it.
    void InsertLink();
    // The target of the link at that position, with URLBase before a relative one; "".
    QString GetHyperText(int position) const;
    // Selects the first link whose target equals href (ignoring case, references
    // decoded); 0 when found, -1 when not. The start is not used.
    int FindHREF(int startSearch, const QString& href);
    // Replaces the selection with a link to href; an empty target leaves plain text.
    void ReplaceSelectionWithLink(const QString& href);

    // ---- find ----
    // Searches the word after the selection; selects it and returns its position, or
    // returns -1 and keeps the selection. The start is not used.
    int FindWord(int startSearch, const QString& word);

    // ---- clipboard, undo, focus, look ----
    void Cut();
    void Copy();
    // Pastes through the field's own reader, then the text takes the preferred font.
    void Paste();
    void Undo();
    void SetFocus();
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly);

    void TranslateSelf() override {}

    // Put before every relative picture source and link target (the HTML viewer sets the
    // folder of the file it shows).
    QString URLBase;

signals:
    // A link was clicked in a read-only field; unless a handler sets cancel, the field
    // follows the link itself.
    void LinkClick(const QString& link, bool& cancel);
    void Click();
    // A picture whose tag has an ID was clicked in a read-only field; a picture handed
    // back in newPicture is shown in its place.
    void ImageClick(const QString& src, const QString& id, bool& cancel, QImage& newPicture);
    void MouseUp(int button, int shift, int x, int y);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void loadHTML(const QString& html, const QString& fontName, int fontSize);
    HtmlFragmentReadOptions readOptions() const;
    void applyLook();
    QImage resolvePicture(const QString& source, const QString& tag) const;
    QString withURLBase(const QString& reference) const;
    void onEditorClick(const QPoint& position);
    int documentPosition(const QPoint& viewportPoint, bool exact) const;
    // The character under a point of the viewport, or -1 over no character.
    int characterAt(const QPoint& viewportPoint) const;
    // Gives every run of the selection the inline elements change makes of its own.
    void retagSelection(const std::function<QStringList(const QStringList&)>& change);
    // The target of the link under a point of the viewport ("" over none).
    QString linkAt(const QPoint& viewportPoint, int* character = nullptr) const;
    void selectLinkAt(int position);
    void setStyleOnSelection(int style, bool turnOn);
    void setBulletList(bool on);
    void onCurrentCell(const std::function<void(QTextTable*, const QTextTableCell&)>& change);
    void keepCaretAndReport(int position);

    bool m_readOnly = true;
    qint32 m_bgColor = 0;
    QString m_source; // the text given, answered while the field is unchanged
    bool m_sourceValid = true;
    QPoint m_pressPosition;
    Qt::MouseButton m_pressButton = Qt::NoButton;
    QString m_hoverLink;
};
