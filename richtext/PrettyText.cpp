// The rich text field: loading and reading out through the field's own HTML, the style,
// paragraph, table and link commands, clipboard, pictures, printing and the mouse and keys.
#include "richtext/PrettyText.h"

#include "book/MediaPaths.h"
#include "book/TypeDefsModule.h"
#include "foundation/Colors.h"
#include "foundation/FileNameModule.h"
#include "foundation/OrvaError.h"
#include "foundation/PrefsModule.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "richtext/HTMLEditModule.h"
#include "richtext/HtmlFragment.h"
#include "richtext/PrettyTextMenuForm.h"
#include "richtext/RichTextHooks.h"
#include "richtext/TableCreatorForm.h"
#include "shell/A_UtilsMain.h"
#include "shell/ShellHooks.h"
#include "uitext/LanguageOA.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPageLayout>
#include <QPageSize>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>

#include <memory>

using HtmlFragment::InlineTagsOf;

namespace {

// Colours keep red in the lowest byte: here blue is 0xC8, 200, in the highest of the three.
constexpr qint32 kFirstBackground = 0xC8FFFF; // RGB(255, 255, 200)
constexpr qint32 kWhite = 0xFFFFFF;
constexpr int kDocHeightExtraPixels = 10;
// The farthest the pointer may move between press and release, across plus down, for it to count
// as a click.
constexpr int kClickSlopPixels = 4;
// ImportFile waits this long at most for the converter to end, and the program's window does not
// respond meanwhile.
constexpr int kUnrtfTimeoutMs = 30000;

// The inline elements each style code stands for: the first is the one the command sets.
QStringList styleTagNames(int style) {
    switch (style) {
    case PrettyText::StyleBold:
        return {QStringLiteral("B"), QStringLiteral("STRONG")};
    case PrettyText::StyleItalic:
        return {QStringLiteral("I"), QStringLiteral("EM")};
    case PrettyText::StyleUnderline:
        return {QStringLiteral("U"), QStringLiteral("INS")};
    case PrettyText::StyleSubscript:
        return {QStringLiteral("SUB")};
    case PrettyText::StyleSuperscript:
        return {QStringLiteral("SUP")};
    default:
        return {};
    }
}

// Removes every spelling of the style, then adds the one the command sets. Turning bold off thus
// drops both <B> and <STRONG>; turning superscript on makes <B>, <SUB> into <B>, <SUP>. An unknown
// style leaves the tags as they are.
QStringList withStyle(QStringList tags, int style, bool on) {
    QStringList names = styleTagNames(style);
    if (names.isEmpty()) return tags;
    const QString setTag = QLatin1Char('<') + names.first() + QLatin1Char('>');
    // Subscript and superscript exclude each other.
    if (on && style == PrettyText::StyleSubscript) names << QStringLiteral("SUP");
    if (on && style == PrettyText::StyleSuperscript) names << QStringLiteral("SUB");
    tags.removeIf([&](const QString& tag) { return names.contains(HtmlFragment::TagName(tag)); });
    if (on) tags.append(setTag);
    return tags;
}

bool hasStyle(const QStringList& tags, int style) {
    const QStringList names = styleTagNames(style);
    for (const QString& tag : tags)
        if (names.contains(HtmlFragment::TagName(tag))) return true;
    return false;
}

// A reference that names its own place: a full path, a web address, a page anchor.
bool isAbsoluteReference(const QString& reference) {
    // Empty counts as absolute, so that withURLBase does not turn a missing reference into the
    // bare base.
    if (reference.isEmpty()) return true;
    if (reference.startsWith(QLatin1Char('/')) || reference.startsWith(QLatin1Char('\\')) ||
        reference.startsWith(QLatin1Char('#')))
        return true;
    // A drive letter, as in "C:\a.gif".
    if (reference.size() >= 2 && reference.at(1) == QLatin1Char(':') && reference.at(0).isLetter())
        return true;
    if (reference.contains(QLatin1String("://"))) return true;
    return reference.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive) ||
           reference.startsWith(QLatin1String("data:"), Qt::CaseInsensitive) ||
           reference.startsWith(QLatin1String("javascript:"), Qt::CaseInsensitive);
}

QString fontNameOr(const QString& name) {
    return name.isEmpty() ? QApplication::font().family() : name;
}

int fontSizeOr(int size) {
    if (size > 0) return size;
    const int application = QApplication::font().pointSize();
    // A font set in pixels has a point size of -1; 10 stands in for it.
    return application > 0 ? application : 10;
}

// The text of an HTML file: its byte-order mark or declared character set, else
// Windows-1252 as the program's own files are written.
QString decodeHtmlFile(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // The decoder reads the byte order from the mark and drops the mark from the text.
        QStringDecoder decoder(QStringDecoder::Utf16);
        return decoder(bytes);
    }
    const QByteArray head = bytes.left(2048).toLower();
    if (head.contains("charset=utf-8") || head.contains("charset=\"utf-8\"")) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder(bytes);
        // A file that declares UTF-8 but holds bytes that are not valid in it is read as
        // Windows-1252 after all.
        if (!decoder.hasError()) return text;
    }
    return Strings::DecodeAnsi(bytes);
}

// unrtf's HTML for an RTF file, or why it could not be had.
bool convertRtf(const QString& path, QString& html, QString& why) {
    QProcess unrtf;
    unrtf.setProgram(QStringLiteral("unrtf"));
    // Passed as a list, with no shell between, so a path with spaces stays one argument.
    unrtf.setArguments({QStringLiteral("--html"), path});
    unrtf.start(QIODevice::ReadOnly);
    if (!unrtf.waitForStarted()) {
        why = unrtf.errorString();
        return false;
    }
    if (!unrtf.waitForFinished(kUnrtfTimeoutMs)) {
        // The process is waited for after the kill, so that the QProcess is not destroyed while it
        // still runs.
        unrtf.kill();
        unrtf.waitForFinished();
        why = QStringLiteral("unrtf did not finish");
        return false;
    }
    if (unrtf.exitStatus() != QProcess::NormalExit || unrtf.exitCode() != 0) {
        // This may be empty; ImportFile then shows its message without a second line.
        why = QString::fromLocal8Bit(unrtf.readAllStandardError()).trimmed();
        return false;
    }
    html = decodeHtmlFile(unrtf.readAllStandardOutput());
    // The converter's own remarks are none of the text.
    static const QRegularExpression remarks(QStringLiteral("<!--.*?-->"),
                                            QRegularExpression::DotMatchesEverythingOption);
    html.remove(remarks);
    // Nor are the empty elements it leaves where a font or style began and ended.
    static const QRegularExpression empty(QStringLiteral("<(\\w+)(\\s[^<>]*)?>\\s*</\\1\\s*>"),
                                          QRegularExpression::CaseInsensitiveOption);
    // Taking out an inner element can leave its parent empty, so passes repeat until one removes
    // nothing: "<font><b></b></font>" becomes "<font></font>", then nothing. The -1 lets the first
    // pass run.
    for (qsizetype before = -1; before != html.size();) {
        before = html.size();
        html.remove(empty);
    }
    return true;
}

} // namespace

PrettyText::PrettyText(QWidget* parent) : QTextEdit(parent) {
    setObjectName(QStringLiteral("PrettyText"));
    m_bgColor = kFirstBackground;
    // Tab moves on to the next control instead of putting a tab into the text.
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setLineWrapMode(QTextEdit::WidgetWidth);
    // Without tracking, moves come only while a button is held, and mouseMoveEvent could not show
    // the link under the pointer.
    viewport()->setMouseTracking(true);
    document()->setDefaultFont(
        QFont(fontNameOr(gPrefs.UserFontName), fontSizeOr(gPrefs.UserFontSize)));
    applyLook();
}

PrettyText::~PrettyText() = default;

// ---------------------------------------------------------------------------- content

QString PrettyText::HTML() const {
    // An unedited text is given back exactly as it was set, not rewritten from the document, so
    // loading and saving a field does not alter its HTML. Any edit sets the document's modified
    // flag and switches to writing it out.
    if (m_sourceValid && !document()->isModified()) return m_source;
    return HtmlFragment::ApplyReadOutRules(HtmlFragment::Write(document()));
}

void PrettyText::SetHTML(const QString& html) {
    HTMLWithFont(html, gPrefs.UserFontName, gPrefs.UserFontSize);
}

void PrettyText::HTMLWithFont(const QString& html, const QString& fontName, int fontSize) {
    loadHTML(html, fontName, fontSize);
}

void PrettyText::loadHTML(const QString& html, const QString& fontName, int fontSize) {
    QTextDocument* doc = document();
    // Turning undo off clears the history, so the user cannot undo back to the text before this
    // one, nor undo the loading itself.
    doc->setUndoRedoEnabled(false);
    doc->clear();
    // Done while the document is empty: there are no runs to alter, and the text is loaded with
    // the default font already in place.
    FontChange(fontName, fontSize);
    try {
        HtmlFragment::Load(doc, html, readOptions());
    } catch (const std::exception& e) {
        // Text that cannot be laid out shows why instead.
        doc->clear();
        QTextCursor(doc).insertText(QString::fromLocal8Bit(e.what()));
    }
    doc->setUndoRedoEnabled(true);
    // Loading has marked the document modified; the flag must be cleared for HTML() to return
    // m_source. That holds after a failed load too: the reason is on show, but HTML() still gives
    // the text that was set.
    doc->setModified(false);
    m_source = html;
    m_sourceValid = true;
    QTextCursor start(doc);
    setTextCursor(start);
}

QString PrettyText::PlainText() const {
    return document()->toPlainText();
}

int PrettyText::TextLength() const {
    // The count includes the paragraph end that even an empty document has: "ab" counts 3 and
    // gives 2, an empty text gives 0.
    return document()->characterCount() - 1;
}

HtmlFragment::ReadOptions PrettyText::readOptions() const {
    HtmlFragment::ReadOptions options;
    // The function holds a plain pointer to this field, so the options must not be kept longer
    // than the field lives.
    options.ResolvePicture = [this](const HtmlFragment::PictureRequest& request) {
        return resolvePicture(request.Source, request.Tag);
    };
    options.ShowGridLines = !m_readOnly;
    return options;
}

void PrettyText::InsertHTML(const QString& html) {
    // textCursor() is a copy; it is set back after the insertion so that the field's caret follows
    // the new text.
    QTextCursor cursor = textCursor();
    HtmlFragment::Insert(cursor, html, readOptions());
    setTextCursor(cursor);
}

// Unlike SetHTML, this is an edit: it can be undone, in one step, and HTML() reads the document
// afterwards.
void PrettyText::ReplaceHTML(const QString& html) {
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    // Removing the text leaves one paragraph that still has its old formats; they are reset so
    // that the new text does not take them over.
    cursor.setBlockFormat(QTextBlockFormat());
    cursor.setBlockCharFormat(QTextCharFormat());
    cursor.setCharFormat(QTextCharFormat());
    HtmlFragment::Insert(cursor, html, readOptions());
    cursor.endEditBlock();
    setTextCursor(cursor);
}

void PrettyText::InsertChar(const QString& character, int charLength) {
    // The text is escaped because InsertHTML reads markup: "<" goes in as a character, not as the
    // start of a tag.
    Q_UNUSED(charLength) // the insertion already leaves the caret after the character
    InsertHTML(HtmlFragment::EscapeText(character));
}

void PrettyText::InsertImage(const QString& src, const QString& id) {
    InsertHTML(QLatin1String("<img src=\"") + HtmlFragment::EscapeText(src) +
               QLatin1String("\" ID=\"") + HtmlFragment::EscapeText(id) + QLatin1String("\">"));
}

void PrettyText::InsertHR() {
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    if (cursor.hasSelection()) cursor.removeSelectedText();
    // Read before the rule goes in, so that the text after it can get its own format back.
    const QTextBlockFormat around = cursor.blockFormat();
    const QTextCharFormat aroundChar = cursor.blockCharFormat();
    QTextBlockFormat rule;
    rule.setProperty(HtmlFragment::RuleTag, QStringLiteral("<HR>"));
    rule.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                     QTextLength(QTextLength::PercentageLength, 100));
    // The rule stands between the text before and after the caret.
    cursor.insertBlock(rule, aroundChar);
    // With the caret in "ab|cd", the first insertion moves "cd" into the rule's paragraph. This
    // one moves it on into a paragraph with the old format and leaves the rule's paragraph empty.
    cursor.insertBlock(around, aroundChar);
    cursor.endEditBlock();
    setTextCursor(cursor);
}

bool PrettyText::ImportFile(const QString& fileName) {
    QString html;
    QString why;
    bool read = false;
    if (Strings::ExtensionOf(fileName).compare(QLatin1String(".RTF"), Qt::CaseInsensitive) == 0) {
        read = convertRtf(fileName, html, why);
    } else {
        QFile file(fileName);
        read = file.open(QIODevice::ReadOnly);
        if (read)
            html = decodeHtmlFile(file.readAll());
        else
            why = file.errorString();
    }
    // On failure the field keeps its old text, since nothing has been loaded yet.
    if (!read) {
        WinAPI::ErrorBox(Strings::PrintF(LanguageOA::Text(TextKey::FileImportFail),
                                         QLatin1Char('"') + fileName + QLatin1Char('"')) +
                         (why.isEmpty() ? QString() : QLatin1Char('\n') + why));
        return false;
    }
    loadHTML(HtmlFragment::FragmentOf(html), gPrefs.UserFontName, gPrefs.UserFontSize);
    // The field now holds the file, not the text its owner gave.
    m_sourceValid = false;
    return true;
}

// Empties the field along with its undo history. The empty source counts as valid, so HTML() gives
// "" until something is typed.
void PrettyText::Forget() {
    document()->setUndoRedoEnabled(false);
    document()->clear();
    document()->setUndoRedoEnabled(true);
    document()->setModified(false);
    m_source.clear();
    m_sourceValid = true;
}

// Prints on the printer given, or asks for one when it is null; cancelling that dialog returns
// false. The chosen printer is owned by the local pointer and lives until the printing is over.
bool PrettyText::PrintDoc(QPrinter* printer) {
    std::unique_ptr<QPrinter> chosen;
    if (!printer) {
        chosen = std::make_unique<QPrinter>(QPrinter::HighResolution);
        QPrintDialog dialog(chosen.get(), this);
        if (dialog.exec() != QDialog::Accepted) return false;
        printer = chosen.get();
    }
    printer->setPageSize(QPageSize(QPageSize::Letter));
    printer->setPageMargins(QMarginsF(1, 1, 1, 1), QPageLayout::Inch);
    // A copy is laid out for paper, so the field's own margins and line breaks on screen stay as
    // they are.
    std::unique_ptr<QTextDocument> copy(document()->clone());
    // Pages laid out at the layout's 96 dots an inch: 6.5 inches of text a line.
    const QRectF paint = printer->pageLayout().paintRectPixels(96);
    QTextFrameFormat frame = copy->rootFrame()->frameFormat();
    frame.setMargin(0);
    copy->rootFrame()->setFrameFormat(frame);
    // Letter paper less an inch on each side leaves 6.5 by 9 inches, 624 by 864 at 96 dots. With a
    // page size set, print() keeps these pages and scales them to the printer.
    copy->setPageSize(paint.size());
    copy->print(printer);
    return printer->printerState() != QPrinter::Error;
}

int PrettyText::DocHeight() const {
    const double height = document()->documentLayout()->documentSize().height();
    // The fraction of a pixel is dropped before the extra is added: 100.6 gives 110 pixels, which
    // are then converted.
    return WinAPI::PixelsToTwips(int(height) + kDocHeightExtraPixels);
}

// -------------------------------------------------------------------------- selection

void PrettyText::SetSelStart(int start) {
    QTextCursor cursor = textCursor();
    // Positions outside the text move to its nearest end. Moving without an anchor also drops any
    // selection.
    cursor.setPosition(std::clamp(start, 0, TextLength()));
    setTextCursor(cursor);
}

void PrettyText::SetSelLength(int length) {
    QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    // The anchor goes to the lower end of the old selection, whichever end the caret was on, and
    // the caret to the new end, kept within the text.
    cursor.setPosition(start);
    cursor.setPosition(std::clamp(start + length, 0, TextLength()), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void PrettyText::GetSelectRange(int& selStart, int& selLength) const {
    const QTextCursor cursor = textCursor();
    selStart = cursor.selectionStart();
    selLength = cursor.selectionEnd() - cursor.selectionStart();
}

void PrettyText::SetSelectRange(int selStart, int selLength) {
    SetSelLength(0);
    // The start must come before the length: setting it drops the selection, and SetSelLength
    // measures from the start it finds.
    SetSelStart(selStart);
    SetSelLength(selLength);
}

void PrettyText::SelectAll() {
    SetSelectRange(0, TextLength());
}

void PrettyText::SelectNone() {
    SetSelectRange(0, 0);
}

QString PrettyText::SelText() const {
    QString text = textCursor().selectedText();
    // Qt gives paragraph ends and line breaks in a selection as characters of their own; callers
    // get a plain newline for both.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

void PrettyText::SetSelText(const QString& text) {
    QTextCursor cursor = textCursor();
    // Replaces the selection if there is one; otherwise the text goes in at the caret.
    cursor.insertText(text);
    setTextCursor(cursor);
}

// ------------------------------------------------------------------------- formatting

bool PrettyText::SelectionHasStyle(int style) const {
    const QTextCursor cursor = textCursor();
    if (style == StyleBulletList) return cursor.currentList() != nullptr;
    if (style == StyleHorizontalRule)
        return cursor.blockFormat().hasProperty(HtmlFragment::RuleTag);
    // Without a selection this is the format the next typed character will get, so a style just
    // switched on is reported although no text has it yet.
    QTextCharFormat format = currentCharFormat();
    if (cursor.hasSelection()) {
        QTextCursor first(document());
        // A cursor's format is that of the character before it, so one past the start gives the
        // first selected character. That character alone decides for a mixed selection.
        first.setPosition(cursor.selectionStart() + 1);
        format = first.charFormat();
    }
    return hasStyle(InlineTagsOf(format), style);
}

void PrettyText::SelectionSetStyle(int style, bool turnOn) {
    if (style == StyleBulletList) return setBulletList(turnOn);
    if (style == StyleHorizontalRule) {
        // A rule can only be put in by this command; turning it off does nothing.
        if (turnOn) InsertHR();
        return;
    }
    setStyleOnSelection(style, turnOn);
}

void PrettyText::SelectionToggleStyle(int style) {
    SelectionSetStyle(style, !SelectionHasStyle(style));
}

void PrettyText::setStyleOnSelection(int style, bool turnOn) {
    QTextCursor cursor = textCursor();
    const QFont base = document()->defaultFont();
    // With nothing selected the text stays as it is; the style applies to what is typed next at
    // the caret.
    if (!cursor.hasSelection()) {
        const QTextCharFormat current = currentCharFormat();
        setCurrentCharFormat(HtmlFragment::FormatInBlock(
            current, withStyle(InlineTagsOf(current), style, turnOn), cursor.block(), base));
        return;
    }
    retagSelection([&](const QStringList& tags) { return withStyle(tags, style, turnOn); });
}

// Passes the tag list of each selected run through change and gives the run the format made from
// the result. Styles and links both go through here, so text, pictures and other tags in the
// selection stay.
void PrettyText::retagSelection(const std::function<QStringList(const QStringList&)>& change) {
    const QTextCursor cursor = textCursor();
    const QFont base = document()->defaultFont();
    struct Range {
        int start, end;
        QTextCharFormat format;
    };
    QVector<Range> ranges;
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Cuts the run to the selection: with 3 to 8 selected over runs 0 to 5 and 5 to 10,
            // the ranges are 3 to 5 and 5 to 8.
            const int from = std::max(fragment.position(), start);
            const int to = std::min(fragment.position() + fragment.length(), end);
            if (from >= to) continue;
            const QTextCharFormat format = fragment.charFormat();
            ranges.append(
                {from, to,
                 HtmlFragment::FormatInBlock(format, change(InlineTagsOf(format)), block, base)});
        }
    }
    // Applied after the collecting, since a new format can split or join runs and upset the walk
    // over them. A separate cursor leaves the user's selection alone, and the edit block makes it
    // one undo step.
    QTextCursor edit(document());
    edit.beginEditBlock();
    for (const Range& range : ranges) {
        edit.setPosition(range.start);
        edit.setPosition(range.end, QTextCursor::KeepAnchor);
        edit.setCharFormat(range.format);
    }
    edit.endEditBlock();
}

void PrettyText::setBulletList(bool on) {
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    if (on && !cursor.currentList()) {
        // The paragraph's indent is remembered in the list: at indent 1 the list gets 2 and keeps
        // 1 as its quote level, to which turning the list off returns.
        const int quote = cursor.blockFormat().indent();
        QTextListFormat format;
        format.setStyle(QTextListFormat::ListDisc);
        format.setIndent(quote + 1);
        format.setProperty(HtmlFragment::ListTag, QStringLiteral("<UL>"));
        format.setProperty(HtmlFragment::ListQuoteLevel, quote);
        cursor.createList(format);
    } else if (!on) {
        const int start = cursor.selectionStart();
        const int end = cursor.selectionEnd();
        for (QTextBlock block = document()->findBlock(start);
             block.isValid() && block.position() <= end; block = block.next()) {
            QTextList* list = block.textList();
            if (!list) continue;
            // Read before the removal, because a list goes away with its last item.
            const int quote = list->format().property(HtmlFragment::ListQuoteLevel).toInt();
            list->remove(block);
            QTextCursor item(block);
            QTextBlockFormat format = item.blockFormat();
            // Leaving the list changes the paragraph's indent, so it is set outright to the level
            // from before the list.
            format.setIndent(quote);
            item.setBlockFormat(format);
        }
    }
    cursor.endEditBlock();
}

void PrettyText::RemoveFontStyles() {
    QTextCursor cursor = textCursor();
    // The edits made for each style nest in this block, so a single undo brings all of them back.
    cursor.beginEditBlock();
    for (int style : {StyleSubscript, StyleSuperscript, StyleBold, StyleItalic, StyleUnderline})
        setStyleOnSelection(style, false);
    cursor.endEditBlock();
}

int PrettyText::ParagraphAlignment() const {
    // Any alignment other than centred, such as right, is reported as left.
    return (textCursor().blockFormat().alignment() & Qt::AlignHCenter) ? AlignmentCenter
                                                                       : AlignmentLeft;
}

void PrettyText::SetParagraphAlignment(int alignment) {
    QTextCursor cursor = textCursor();
    const int caret = cursor.position();
    QTextBlockFormat format;
    format.setAlignment(alignment == AlignmentCenter ? Qt::AlignHCenter : Qt::AlignLeft);
    // Merging changes the alignment alone, in every selected paragraph; indent and other
    // properties stay.
    cursor.mergeBlockFormat(format);
    keepCaretAndReport(caret);
}

void PrettyText::ParagraphIndent(int direction) {
    QTextCursor cursor = textCursor();
    const int caret = cursor.position();
    QTextBlockFormat format = cursor.blockFormat();
    // Outdenting stops at 0, where ParagraghCanOutdent also turns false.
    format.setIndent(std::max(0, format.indent() + direction));
    cursor.setBlockFormat(format);
    keepCaretAndReport(caret);
}

bool PrettyText::ParagraghCanOutdent() const {
    return textCursor().blockFormat().indent() > 0;
}

void PrettyText::keepCaretAndReport(int position) {
    SetFocus();
    QTextCursor cursor = textCursor();
    // The selection is dropped here, as the position is set without keeping the anchor.
    cursor.setPosition(position);
    setTextCursor(cursor);
    HTMLEditModule::PrettyTextFocused(this);
}

void PrettyText::FontChange(const QString& fontName, int fontSize) {
    QTextDocument* doc = document();
    doc->setDefaultFont(QFont(fontNameOr(fontName), fontSizeOr(fontSize)));
    // Runs with a font of their own take the document's; their styles stay.
    struct Range {
        int from, length;
        QTextCharFormat format;
    };
    QVector<Range> ranges;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            QTextCharFormat format = it.fragment().charFormat();
            // A run with neither a family nor a size of its own already follows the default font
            // and is left out.
            if (!format.hasProperty(QTextFormat::FontFamilies) &&
                !format.hasProperty(QTextFormat::FontFamily) &&
                !format.hasProperty(QTextFormat::FontPointSize))
                continue;
            format.clearProperty(QTextFormat::FontFamilies);
            format.clearProperty(QTextFormat::FontFamily);
            format.clearProperty(QTextFormat::FontPointSize);
            ranges.append({it.fragment().position(), it.fragment().length(), format});
        }
    // No edit block is opened when there is nothing to change, so nothing is joined to the last
    // undo step.
    if (ranges.isEmpty()) return;
    QTextCursor edit(doc);
    // Joined to the edit before it, so that after a Paste one undo takes back both the pasted text
    // and its change of font.
    edit.joinPreviousEditBlock();
    for (const Range& range : ranges) {
        edit.setPosition(range.from);
        edit.setPosition(range.from + range.length, QTextCursor::KeepAnchor);
        edit.setCharFormat(range.format);
    }
    edit.endEditBlock();
}

void PrettyText::SetBgColor(qint32 rgb) {
    m_bgColor = rgb;
    QPalette palette = viewport()->palette();
    // Set on the viewport, which is the widget the text is painted on.
    palette.setColor(QPalette::Base, Colors::ToQColor(rgb));
    viewport()->setPalette(palette);
    viewport()->setAutoFillBackground(true);
}

// ----------------------------------------------------------------------------- tables

void PrettyText::InsertTable() {
    TableCreatorForm::Instance()->exec();
}

void PrettyText::InsertTableRC(int rows, int cols) {
    // A table needs at least one row and one column; other requests are ignored.
    if (rows < 1 || cols < 1) return;
    QTextCursor cursor = textCursor();
    QTextTableFormat format;
    format.setBorder(1);
    format.setCellPadding(2);
    format.setCellSpacing(2);
    format.setProperty(HtmlFragment::TableTag, QStringLiteral("<TABLE BORDER=\"1\">"));
    // The quote level and the enclosing elements come from the paragraph at the caret. They must
    // be read before insertTable moves the cursor into the first cell.
    format.setProperty(HtmlFragment::TableQuoteLevel, cursor.blockFormat().indent());
    const QStringList wrappers =
        cursor.blockFormat().property(HtmlFragment::BlockWrappers).toStringList();
    if (!wrappers.isEmpty()) {
        format.setProperty(HtmlFragment::TableWrappers, wrappers);
        format.setProperty(HtmlFragment::TableWrapperIds,
                           cursor.blockFormat().property(HtmlFragment::BlockWrapperIds));
    }
    cursor.insertTable(rows, cols, format);
    setTextCursor(cursor);
}

void PrettyText::TableInsertRow() {
    onCurrentCell([](QTextTable* table, const QTextTableCell& cell) {
        // Below the whole cell: one that starts in row 2 and spans two rows puts the new row at 4.
        const int row = cell.row() + cell.rowSpan();
        table->insertRows(row, 1);
        // The new row is one of the group of rows of the one it follows, with its row and
        // cell tags; Qt gives it the formats of the row after it.
        using namespace HtmlFragment;
        const QTextCharFormat from = cell.format();
        for (int c = 0; c < table->columns(); ++c) {
            QTextTableCell added = table->cellAt(row, c);
            // Where a cell from above spans into the new row, cellAt returns that cell; it is not
            // new and keeps its format.
            if (added.row() != row || added.column() != c) continue;
            const QTextTableCell above = table->cellAt(cell.row(), c);
            QTextCharFormat format = added.format();
            // A row the author adds is whole.
            format.clearProperty(FillerCell);
            for (const int property : {int(RowSection), int(RowSectionId), int(CellTag)}) {
                // The row group comes from the cell at the caret, for the whole row alike; the
                // cell tag comes from the cell above in the same column.
                const QTextCharFormat& source = property == CellTag ? above.format() : from;
                if (source.hasProperty(property))
                    format.setProperty(property, source.property(property));
                else
                    format.clearProperty(property);
            }
            const QTextTableCell rowStart = FirstCellOfRow(table, cell.row());
            // A row's tag is held by the first cell of the row, so only that cell gets it; the
            // others are cleared of any copy.
            if (rowStart.isValid() && added == FirstCellOfRow(table, row) &&
                rowStart.format().hasProperty(RowTag))
                format.setProperty(RowTag, rowStart.format().property(RowTag));
            else
                format.clearProperty(RowTag);
            added.setFormat(format);
            // Its text is aligned as the cell's above (a head cell's centred).
            QTextCursor first = added.firstCursorPosition();
            QTextBlockFormat block = first.blockFormat();
            block.setAlignment(above.firstCursorPosition().blockFormat().alignment());
            first.setBlockFormat(block);
        }
    });
}

void PrettyText::TableInsertCol() {
    onCurrentCell([](QTextTable* table, const QTextTableCell& cell) {
        // To the right of the whole cell, past all the columns it spans.
        const int column = cell.column() + cell.columnSpan();
        table->insertColumns(column, 1);
        // A cell added past the end of a short row leaves the row short; any other is the
        // author's.
        for (int r = 0; r < table->rows(); ++r) {
            QTextTableCell added = table->cellAt(r, column);
            // A cell spanning across the new column has merely grown and is left as it is.
            if (added.row() != r || added.column() != column) continue;
            const QTextTableCell before = column > 0 ? table->cellAt(r, column - 1) : added;
            QTextCharFormat format = added.format();
            if (before != added && before.format().boolProperty(HtmlFragment::FillerCell))
                format.setProperty(HtmlFragment::FillerCell, true);
            else
                format.clearProperty(HtmlFragment::FillerCell);
            added.setFormat(format);
        }
    });
}

void PrettyText::TableDeleteRow() {
    onCurrentCell(
        [](QTextTable* table, const QTextTableCell& cell) { table->removeRows(cell.row(), 1); });
}

void PrettyText::TableDeleteCol() {
    onCurrentCell([](QTextTable* table, const QTextTableCell& cell) {
        // Each row's tag stays with the row: it moves to the cell that starts the row now.
        QVector<QVariant> rowTags;
        // Read before the removal, because a tag held by a cell in the deleted column would go
        // with it.
        for (int r = 0; r < table->rows(); ++r) {
            const QTextTableCell first = HtmlFragment::FirstCellOfRow(table, r);
            rowTags << (first.isValid() ? first.format().property(HtmlFragment::RowTag)
                                        : QVariant());
        }
        table->removeColumns(cell.column(), 1);
        for (int r = 0; r < table->rows(); ++r) {
            QTextTableCell first = HtmlFragment::FirstCellOfRow(table, r);
            if (!first.isValid() || !rowTags.at(r).isValid()) continue;
            QTextCharFormat format = first.format();
            format.setProperty(HtmlFragment::RowTag, rowTags.at(r));
            first.setFormat(format);
        }
    });
}

void PrettyText::onCurrentCell(
    const std::function<void(QTextTable*, const QTextTableCell&)>& change) {
    const QTextCursor cursor = textCursor();
    QTextTable* table = cursor.currentTable();
    // With the caret outside a table the command does nothing; in nested tables it acts on the
    // innermost.
    if (table) change(table, table->cellAt(cursor));
}

// ------------------------------------------------------------------------------ links

void PrettyText::InsertLink() {
    QString address;
    // Nothing is inserted when no address dialog is installed or the dialog returns false.
    if (!RichTextHooks::GetURL || !RichTextHooks::GetURL(address, 3, true)) return;
    ReplaceSelectionWithLink(address);
}

QString PrettyText::withURLBase(const QString& reference) const {
    // The two are simply joined, so URLBase must end in its own separator: "b/" and "a.htm" give
    // "b/a.htm".
    return isAbsoluteReference(reference) ? reference : URLBase + reference;
}

QString PrettyText::GetHyperText(int position) const {
    QTextCursor cursor(document());
    if (position < 0 || position >= TextLength()) return QString();
    // The cursor's format describes the character before it, so the character at position is read
    // from position + 1. The range check above keeps that within the text.
    cursor.setPosition(position + 1);
    const QTextCharFormat format = cursor.charFormat();
    if (!format.isAnchor() || format.anchorHref().isEmpty()) return QString();
    return withURLBase(format.anchorHref());
}

// Selects the whole link around the character at position, which must lie on a link, even when
// styles have split it into several runs.
void PrettyText::selectLinkAt(int position) {
    QTextCursor probe(document());
    probe.setPosition(position + 1);
    const QString href = probe.charFormat().anchorHref();
    const QTextBlock block = probe.block();
    // The link is the run of touching fragments with its target around the position.
    int start = position;
    int end = position + 1;
    // A pass goes left to right, so a run may touch the link only after a later one has moved its
    // start. With runs 0 to 3, 3 to 6 and 6 to 9 and position 7, the start goes to 6, then 3, then
    // 0. Runs already covered are skipped, which ends the loop.
    for (bool grown = true; grown;) {
        grown = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!format.isAnchor() || format.anchorHref() != href) continue;
            const int from = fragment.position();
            const int to = from + fragment.length();
            if (to < start || from > end || (from >= start && to <= end)) continue;
            start = std::min(start, from);
            end = std::max(end, to);
            grown = true;
        }
    }
    QTextCursor cursor(document());
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

// Selects the first link with this target, ignoring case, and searches from the top whatever
// startSearch says. Returns 0 when found, not the place, and -1 when not.
int PrettyText::FindHREF(int startSearch, const QString& href) {
    Q_UNUSED(startSearch)
    const QString wanted = HtmlFragment::DecodeEntities(href);
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isAnchor() &&
                format.anchorHref().compare(wanted, Qt::CaseInsensitive) == 0) {
                selectLinkAt(it.fragment().position());
                return 0;
            }
        }
    return -1;
}

void PrettyText::ReplaceSelectionWithLink(const QString& href) {
    const TypeDefsModule::LinkTarget target = TypeDefsModule::ParseLinkTarget(href);
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection()) {
        // Without a selection the link's text is its target, so an empty target leaves nothing to
        // insert.
        if (target.Target.isEmpty()) return;
        const QString escaped = HtmlFragment::EscapeText(target.Target);
        InsertHTML(QLatin1String("<A HREF=\"") + HtmlFragment::EscapeText(href) +
                   QLatin1String("\">") + escaped + QLatin1String("</A>"));
    } else {
        // The selection keeps all it holds, its markup too: only its link changes.
        const QString link =
            HtmlFragment::NormalizedTag(QStringLiteral("A"), {{QStringLiteral("HREF"), href}});
        // Takes out links that have a target and keeps anchors without one, such as a named place.
        // With an empty target no new link goes in, so the selection is simply unlinked.
        retagSelection([&](const QStringList& tags) {
            QStringList changed;
            for (const QString& tag : tags)
                if (HtmlFragment::TagName(tag) != QLatin1String("A") ||
                    HtmlFragment::TagAttributeValue(tag, "HREF").isEmpty())
                    changed << tag;
            // Put first, which keeps the link ahead of the style tags in the run's list.
            if (!target.Target.isEmpty()) changed.prepend(link);
            return changed;
        });
    }
    // Fetched again, since the field's cursor may have moved. Dropping the selection keeps the
    // next key from replacing the linked text.
    cursor = textCursor();
    cursor.clearSelection();
    setTextCursor(cursor);
}

// ------------------------------------------------------------------------------- find

int PrettyText::FindWord(int startSearch, const QString& word) {
    Q_UNUSED(startSearch)
    if (word.isEmpty()) return -1;
    // Searches from the end of the selection, not from startSearch, so repeated calls go from one
    // match to the next. It does not wrap: after the last match the answer is -1 and the selection
    // stays.
    const QTextCursor found = document()->find(word, textCursor().selectionEnd());
    if (found.isNull()) return -1;
    setTextCursor(found);
    return found.selectionStart();
}

// ----------------------------------------------------- clipboard, undo, focus and look

void PrettyText::Cut() {
    cut();
}

void PrettyText::Copy() {
    copy();
}

void PrettyText::Paste() {
    paste();
    // Pasted text brings its own fonts; this returns the whole document to the user's font and
    // keeps the styles.
    FontChange(gPrefs.UserFontName, gPrefs.UserFontSize);
}

void PrettyText::Undo() {
    undo();
}

void PrettyText::SetFocus() {
    setFocus(Qt::OtherFocusReason);
}

void PrettyText::SetReadOnly(bool readOnly) {
    // Changes look and input at once, but pictures and grid lines were settled when the text was
    // loaded; the new state reaches them at the next load.
    m_readOnly = readOnly;
    applyLook();
}

void PrettyText::applyLook() {
    if (m_readOnly) {
        setFrameShape(QFrame::NoFrame);
        setReadOnly(true);
        // Must follow setReadOnly, which sets interaction flags of its own. Link handling is left
        // out of them because onEditorClick follows links itself.
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        SetBgColor(kWhite);
    } else {
        setFrameShape(QFrame::StyledPanel);
        setReadOnly(false);
        setTextInteractionFlags(Qt::TextEditorInteraction);
        SetBgColor(Colors::FromQColor(QApplication::palette().color(QPalette::Base)));
    }
}

// Turns a picture's source into an image. Sources with the two special names are handled first;
// the rest are loaded relative to URLBase.
QImage PrettyText::resolvePicture(const QString& source, const QString& tag) const {
    QImage picture;
    if (source.contains(QLatin1String(".autoimage"), Qt::CaseInsensitive)) {
        picture = Colors::AutoImagePicture(tag);
    } else if (source.contains(QLatin1String(".internalimage"), Qt::CaseInsensitive)) {
        picture = Colors::GradePictureFromFile(source).toImage();
    } else if (!source.isEmpty()) {
        try {
            picture = PictureCache::LoadBookPicture(withURLBase(source));
        } catch (const OrvaError&) {
            picture = QImage();
        }
    }
    if (picture.isNull()) picture = QImage(FileNameModule::DataFile(QStringLiteral("missing.gif")));
    return picture;
}

// ------------------------------------------------------------------ mouse and keyboard

bool PrettyText::event(QEvent* event) {
    // The editing keys belong to the main window's commands, not to the editor's own
    // shortcuts, so that each acts once and on the field that has the focus.
    if (event->type() == QEvent::ShortcutOverride &&
        !HTMLEditModule::KeyCommand(static_cast<QKeyEvent*>(event)).isEmpty()) {
        // Accepting the override makes Qt send the key to keyPressEvent as an ordinary press
        // instead of firing a shortcut; the command is run there.
        event->accept();
        return true;
    }
    return QTextEdit::event(event);
}

void PrettyText::keyPressEvent(QKeyEvent* event) {
    const QString command = HTMLEditModule::KeyCommand(event);
    if (!command.isEmpty()) {
        // The field is reported as the focused one before the command runs, so that the command
        // finds the right field.
        HTMLEditModule::PrettyTextFocused(this);
        HTMLEditModule::RunKeyCommand(command);
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & Qt::ControlModifier)) {
        // Ctrl+Enter breaks the line within the paragraph. In a read-only field the key is still
        // used up, but does nothing.
        if (!m_readOnly) {
            QTextCursor cursor = textCursor();
            cursor.insertText(QString(QChar::LineSeparator));
            setTextCursor(cursor);
        }
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void PrettyText::mousePressEvent(QMouseEvent* event) {
    SetFocus();
    // Kept for mouseReleaseEvent, which compares the release with it to tell a click from a drag.
    m_pressPosition = event->position().toPoint();
    m_pressButton = event->button();
    // The editor's own press handling is skipped here, so the selection is still there for the
    // menu's commands.
    if (event->button() == Qt::RightButton && !m_readOnly) {
        event->accept();
        if (QMenu* menu = PrettyTextMenuForm::Instance()->mnuPrettyText)
            menu->exec(event->globalPosition().toPoint());
        return;
    }
    QTextEdit::mousePressEvent(event);
}

void PrettyText::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    // Pressed at 10, 10 and released at 12, 12 is 4 pixels and a click; released at 13, 12 it is 5
    // and a drag.
    const bool click = event->button() == Qt::LeftButton && m_pressButton == Qt::LeftButton &&
                       (position - m_pressPosition).manhattanLength() <= kClickSlopPixels;
    // A click can run listeners that delete this field, for instance by opening another page. The
    // guarded pointer tells whether anything may still be touched afterwards.
    QPointer<PrettyText> alive(this);
    // The editor handles the release first, so that caret and selection are settled before the
    // click is acted on.
    if (event->button() != Qt::RightButton) QTextEdit::mouseReleaseEvent(event);
    if (click) onEditorClick(position);
    if (!alive) return;
    HTMLEditModule::PrettyTextFocused(this);
    emit MouseUp(int(event->button()), int(event->modifiers()), position.x(), position.y());
}

void PrettyText::mouseMoveEvent(QMouseEvent* event) {
    QTextEdit::mouseMoveEvent(event);
    const QString href = linkAt(event->position().toPoint());
    if (m_readOnly)
        viewport()->setCursor(href.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    // The status text is set only when the pointer comes onto another link, not at every move.
    // Leaving a link empties m_hoverLink, so coming back shows it again.
    if (href == m_hoverLink) return;
    m_hoverLink = href;
    if (!href.isEmpty()) A_Utils::SetStatusText(withURLBase(href));
}

void PrettyText::focusInEvent(QFocusEvent* event) {
    QTextEdit::focusInEvent(event);
    HTMLEditModule::PrettyTextFocused(this);
}

void PrettyText::contextMenuEvent(QContextMenuEvent* event) {
    // The field's own menu comes up on the button press.
    event->accept();
}

// Finds the character under the pointer, or -1 when the pointer is beside the text. A fuzzy hit
// names the nearest position even from far off, so line and ends are checked afterwards.
int PrettyText::characterAt(const QPoint& viewportPoint) const {
    const QPointF point =
        viewportPoint + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    const int hit = layout->hitTest(point, Qt::FuzzyHit);
    if (hit < 0) return -1;
    const QTextBlock block = document()->findBlock(hit);
    if (!block.isValid() || !block.layout()) return -1;
    const int inBlock = hit - block.position();
    const QTextLine line = block.layout()->lineForTextPosition(inBlock);
    if (!line.isValid()) return -1;
    const QRectF box = layout->blockBoundingRect(block);
    if (point.y() < box.top() + line.y() || point.y() >= box.top() + line.y() + line.height())
        return -1;
    // The position nearest the pointer lies between two characters: the pointer is over
    // the one on its side.
    const qreal x = point.x() - box.left();
    // If position 5 lies at x 40, a pointer at 37 is over character 4 and one at 43 over character
    // 5.
    const int character = x < line.cursorToX(inBlock) ? hit - 1 : hit;
    const int lineStart = block.position() + line.textStart();
    // Left of a line's first character or right of its last there is nothing under the pointer, so
    // a click in the empty part of a line does not follow a link at its end.
    if (character < lineStart || character >= lineStart + line.textLength()) return -1;
    return character;
}

QString PrettyText::linkAt(const QPoint& viewportPoint, int* character) const {
    const int at = characterAt(viewportPoint);
    // Filled in even when there is no link; it is -1 when no character is hit.
    if (character) *character = at;
    if (at < 0) return QString();
    QTextCursor probe(document());
    probe.setPosition(at + 1);
    const QTextCharFormat format = probe.charFormat();
    return format.isAnchor() ? format.anchorHref() : QString();
}

int PrettyText::documentPosition(const QPoint& viewportPoint, bool exact) const {
    const QPoint point =
        viewportPoint + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // An exact hit gives -1 when the point is not on the content; a fuzzy one gives the nearest
    // position.
    return document()->documentLayout()->hitTest(point, exact ? Qt::ExactHit : Qt::FuzzyHit);
}

// Handles a click in order: the Click signal, then a link, then a picture. Each step that runs
// outside code is followed by a check that the field still exists.
void PrettyText::onEditorClick(const QPoint& position) {
    QPointer<PrettyText> alive(this);
    emit Click();
    if (!alive) return;
    int character = -1;
    const QString href = linkAt(position, &character);
    if (!href.isEmpty()) {
        const QString link = withURLBase(href);
        if (m_readOnly) {
            bool cancel = false;
            emit LinkClick(link, cancel);
            if (!alive) return;
            // A listener that sets cancel has dealt with the link itself; otherwise the shell
            // follows it, if its hook is installed.
            if (!cancel && ShellHooks::FollowLink) ShellHooks::FollowLink(link);
            return;
        }
        // The dialog gets the address as stored, without URLBase, so that a relative link stays
        // relative when it is written back.
        QString address = href;
        if (RichTextHooks::GetURL && RichTextHooks::GetURL(address, 3, false) && alive) {
            // The whole link is selected first, because ReplaceSelectionWithLink changes just what
            // is selected.
            selectLinkAt(character);
            ReplaceSelectionWithLink(address);
        }
        return;
    }
    // A picture: the object at the click.
    const int at = documentPosition(position, true);
    // The hit may be the position before or after the picture. For a picture at 5, a click on its
    // right half can give 6, and the second try finds it.
    for (int candidate : {at, at - 1}) {
        if (candidate < 0 || candidate >= TextLength()) continue;
        QTextCursor probe(document());
        probe.setPosition(candidate + 1);
        const QTextCharFormat format = probe.charFormat();
        if (!format.isImageFormat() ||
            document()->characterAt(candidate) != QChar::ObjectReplacementCharacter)
            continue;
        const QTextImageFormat image = format.toImageFormat();
        const QString tag = image.property(HtmlFragment::PictureTag).toString();
        const QString id = Strings::TextBetween(tag, QStringLiteral("ID=\""), QStringLiteral("\""),
                                                Strings::CompareText);
        // Only a picture with an ID, in a read-only field, answers to clicks.
        if (!m_readOnly || id.isEmpty()) return;
        bool cancel = false;
        QImage newPicture;
        emit ImageClick(image.property(HtmlFragment::PictureSource).toString(), id, cancel,
                        newPicture);
        if (alive && !newPicture.isNull()) {
            // The new image takes the place of the old under the same name, so the text itself is
            // not edited. Marking the character dirty has it laid out again, as the size may
            // differ.
            document()->addResource(QTextDocument::ImageResource, QUrl(image.name()), newPicture);
            document()->markContentsDirty(candidate, 1);
            viewport()->update();
        }
        return;
    }
}

// -------------------------------------------------------------------------- clipboard

QMimeData* PrettyText::createMimeDataFromSelection() const {
    auto* data = new QMimeData;
    const QTextCursor cursor = textCursor();
    // Written by the field's own HTML writer, so that its tags survive a copy from one field to
    // another; the plain text is for other programs.
    data->setHtml(HtmlFragment::WriteSelection(cursor));
    data->setText(SelText());
    return data;
}

bool PrettyText::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasHtml() || source->hasText();
}

void PrettyText::insertFromMimeData(const QMimeData* source) {
    if (m_readOnly) return;
    // HTML is preferred when both kinds are there, as it keeps the styles; plain text takes the
    // format at the caret.
    if (source->hasHtml()) {
        InsertHTML(HtmlFragment::FragmentOf(source->html()));
    } else if (source->hasText()) {
        QTextCursor cursor = textCursor();
        cursor.insertText(source->text());
        setTextCursor(cursor);
    }
    ensureCursorVisible();
}
