// The reader: an HTML fragment is first parsed into a small element tree with HTML's
// forgiving rules (paragraphs, list items and cells close themselves), then the tree is
// laid into the document through a text cursor.
#include "richtext/HtmlFragment.h"

#include <QAtomicInteger>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <memory>
#include <vector>

namespace HtmlFragment {

namespace {

// ------------------------------------------------------------------------ element tree

struct Node {
    bool isText = false;
    Tag tag;      // elements
    QString raw;  // elements: the opening tag as written
    QString text; // text: decoded
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;

    const QString& name() const { return tag.Name; }
    bool is(const char* n) const { return !isText && tag.Name == QLatin1String(n); }
};

bool oneOf(const QString& name, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (name == QLatin1String(n)) return true;
    return false;
}

bool isVoid(const QString& name) {
    return oneOf(name,
                 {"AREA", "BASE", "BASEFONT", "BR", "COL", "EMBED", "FRAME", "HR", "IMG", "INPUT",
                  "ISINDEX", "KEYGEN", "LINK", "META", "PARAM", "SOURCE", "TRACK", "WBR"});
}

bool closesParagraph(const QString& name) {
    return oneOf(name, {"ADDRESS",  "ARTICLE", "ASIDE",  "BLOCKQUOTE", "CENTER", "DIR", "DIV", "DL",
                        "FIELDSET", "FIGURE",  "FOOTER", "FORM",       "H1",     "H2",  "H3",  "H4",
                        "H5",       "H6",      "HEADER", "HR",         "MENU",   "NAV", "OL",  "P",
                        "PRE",      "SECTION", "TABLE",  "UL",         "DD",     "DT"});
}

bool isListElement(const QString& name) {
    return oneOf(name, {"UL", "OL", "DIR", "MENU"});
}

// Elements whose content is not text of the field.
bool isSkipped(const QString& name) {
    return oneOf(name, {"HEAD", "TITLE", "STYLE", "SCRIPT", "XML", "TEMPLATE"});
}

// Elements that stand for the page around the fragment, not for its content.
bool isTransparent(const QString& name) {
    return oneOf(name, {"HTML", "BODY", "TBODY", "THEAD", "TFOOT", "COLGROUP"});
}

class TreeBuilder {
public:
    std::unique_ptr<Node> parse(const QString& html) {
        auto root = std::make_unique<Node>();
        m_stack = {root.get()};
        const qsizetype n = html.size();
        qsizetype i = 0;
        QString pendingText;
        auto flushText = [&] {
            if (pendingText.isEmpty()) return;
            auto node = std::make_unique<Node>();
            node->isText = true;
            node->text = DecodeEntities(pendingText);
            append(std::move(node));
            pendingText.clear();
        };
        while (i < n) {
            const QChar c = html.at(i);
            if (c != QLatin1Char('<')) {
                const qsizetype next = html.indexOf(QLatin1Char('<'), i);
                const qsizetype stop = next < 0 ? n : next;
                pendingText += QStringView(html).sliced(i, stop - i);
                i = stop;
                continue;
            }
            if (html.mid(i, 4) == QLatin1String("<!--")) {
                flushText();
                const qsizetype close = html.indexOf(QLatin1String("-->"), i + 4);
                i = close < 0 ? n : close + 3;
                continue;
            }
            if (i + 1 < n &&
                (html.at(i + 1) == QLatin1Char('!') || html.at(i + 1) == QLatin1Char('?'))) {
                flushText();
                const qsizetype close = html.indexOf(QLatin1Char('>'), i);
                i = close < 0 ? n : close + 1;
                continue;
            }
            Tag tag;
            qsizetype end = 0;
            if (!ReadTag(html, i, tag, end)) {
                pendingText += c;
                ++i;
                continue;
            }
            flushText();
            const QString raw = html.mid(i, end - i);
            i = end;
            if (tag.Closing) {
                endTag(tag.Name);
                continue;
            }
            if (isSkipped(tag.Name)) {
                // Their content runs to their own end tag.
                const QString close = QLatin1String("</") + tag.Name;
                const qsizetype at = html.indexOf(close, i, Qt::CaseInsensitive);
                if (at < 0) {
                    i = n;
                } else {
                    const qsizetype gt = html.indexOf(QLatin1Char('>'), at);
                    i = gt < 0 ? n : gt + 1;
                }
                continue;
            }
            if (isTransparent(tag.Name)) continue;
            startTag(tag, raw);
        }
        flushText();
        return root;
    }

private:
    std::vector<Node*> m_stack;

    Node* top() const { return m_stack.back(); }

    void append(std::unique_ptr<Node> node) {
        node->parent = top();
        top()->children.push_back(std::move(node));
    }

    // The depth of the nearest open element named name, searching no further than an
    // element of the boundary; -1 when none.
    int findOpen(const char* name, std::initializer_list<const char*> boundary) const {
        for (int k = int(m_stack.size()) - 1; k > 0; --k) {
            const QString& open = m_stack[size_t(k)]->name();
            if (open == QLatin1String(name)) return k;
            if (oneOf(open, boundary)) return -1;
        }
        return -1;
    }

    void popTo(int depth) {
        if (depth > 0) m_stack.resize(size_t(depth));
    }

    void startTag(const Tag& tag, const QString& raw) {
        const QString& name = tag.Name;
        if (closesParagraph(name)) popTo(findOpen("P", {"TD", "TH", "TABLE", "CAPTION", "BUTTON"}));
        if (name == QLatin1String("LI"))
            popTo(findOpen("LI", {"UL", "OL", "DIR", "MENU", "TD", "TH", "TABLE"}));
        if (name == QLatin1String("DT") || name == QLatin1String("DD")) {
            popTo(findOpen("DT", {"DL", "TD", "TH", "TABLE"}));
            popTo(findOpen("DD", {"DL", "TD", "TH", "TABLE"}));
        }
        if (name == QLatin1String("TR")) popTo(findOpen("TR", {"TABLE"}));
        if (name == QLatin1String("TD") || name == QLatin1String("TH")) {
            popTo(findOpen("TD", {"TR", "TABLE"}));
            popTo(findOpen("TH", {"TR", "TABLE"}));
            // A cell straight inside the table stands in a row of its own.
            if (findOpen("TR", {"TABLE"}) < 0 && findOpen("TABLE", {}) > 0) {
                Tag row;
                row.Name = QStringLiteral("TR");
                startTag(row, QStringLiteral("<TR>"));
            }
        }
        auto node = std::make_unique<Node>();
        node->tag = tag;
        node->raw = raw;
        Node* element = node.get();
        append(std::move(node));
        if (!isVoid(name) && !tag.SelfClosing) m_stack.push_back(element);
    }

    void endTag(const QString& name) {
        const bool structural = oneOf(name, {"TD", "TH", "TR", "TABLE", "CAPTION"});
        for (int k = int(m_stack.size()) - 1; k > 0; --k) {
            const QString& open = m_stack[size_t(k)]->name();
            if (open == name) {
                popTo(k);
                return;
            }
            // An end tag never closes a cell or a table it does not name.
            if (!structural && oneOf(open, {"TD", "TH", "TABLE", "CAPTION"})) return;
            if (name == QLatin1String("LI") && isListElement(open)) return;
            if (structural && name != QLatin1String("TABLE") && open == QLatin1String("TABLE"))
                return;
        }
    }
};

// ------------------------------------------------------------------------ document builder

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') ||
           c == QLatin1Char('\n') || c == QLatin1Char('\f');
}

// A name no other picture of any document has, under which its pixels are added.
QUrl newPictureName() {
    static QAtomicInteger<quint64> counter;
    return QUrl(QStringLiteral("orva-picture:%1").arg(++counter));
}

Qt::Alignment alignmentOf(const QString& value) {
    const QString v = value.trimmed().toUpper();
    if (v == QLatin1String("CENTER") || v == QLatin1String("MIDDLE")) return Qt::AlignHCenter;
    if (v == QLatin1String("RIGHT")) return Qt::AlignRight;
    if (v == QLatin1String("JUSTIFY")) return Qt::AlignJustify;
    if (v == QLatin1String("LEFT")) return Qt::AlignLeft;
    return {};
}

QVector<TagAttribute> attributesWithout(const Tag& tag, std::initializer_list<const char*> names) {
    QVector<TagAttribute> kept;
    for (const TagAttribute& a : tag.Attributes) {
        bool drop = false;
        for (const char* n : names)
            drop = drop || a.Name == QLatin1String(n);
        if (!drop) kept.append(a);
    }
    return kept;
}

QString attributeText(const QVector<TagAttribute>& attributes) {
    const QString tag = NormalizedTag(QStringLiteral("X"), attributes);
    return tag.mid(2, tag.size() - 3); // " A=\"1\"" without "<X" and ">"
}

int spanOf(const Node& cell, const char* name) {
    bool ok = false;
    const int n = cell.tag.valueOf(name).trimmed().toInt(&ok);
    return ok ? std::clamp(n, 1, 64) : 1;
}

class DocumentBuilder {
public:
    DocumentBuilder(QTextCursor cursor, const ReadOptions& options, bool inserting)
        : m_cursor(cursor), m_options(options), m_baseFont(cursor.document()->defaultFont()) {
        m_inserting = inserting;
        if (inserting) {
            // Inserted text does not become part of a link around the caret.
            m_baseInline = InlineTagsOf(m_cursor.charFormat());
            m_baseInline.removeIf(
                [](const QString& tag) { return TagName(tag) == QLatin1String("A"); });
            m_blockOpen = true;
            m_blockFresh = m_cursor.block().length() <= 1;
            m_ctx.quote = m_cursor.blockFormat().indent();
            m_ctx.wrappers = m_cursor.blockFormat().property(BlockWrappers).toStringList();
            m_blockTag = m_cursor.blockFormat().property(BlockTag).toString();
            const QString before = m_cursor.block().text().left(m_cursor.positionInBlock());
            m_lineStart = before.isEmpty() || before.endsWith(QChar(QChar::LineSeparator));
        } else {
            m_blockOpen = false;
            m_blockFresh = true;
        }
    }

    QTextCursor cursor() const { return m_cursor; }

    void build(const Node& root) {
        children(root);
        endBlock();
    }

    // The last block when nothing used it: it is left as text outside any paragraph.
    void settleTrailingBlock() {
        QTextBlock last = m_cursor.document()->lastBlock();
        if (!m_blockFresh || last.length() > 1 || last.textList()) return;
        QTextCursor c(last);
        QTextBlockFormat format = c.blockFormat();
        format.clearProperty(BlockTag);
        format.clearProperty(BlockAttributes);
        c.setBlockFormat(format);
    }

private:
    struct ListContext {
        QTextListFormat format;
        QPointer<QTextList> list; // Qt drops a list that loses its last block
    };
    struct Context {
        QStringList wrappers;
        int quote = 0;
        Qt::Alignment alignment;
        std::vector<ListContext> lists;
        bool pre = false;
    };

    QTextCursor m_cursor;
    const ReadOptions& m_options;
    QFont m_baseFont;
    Context m_ctx;
    QStringList m_baseInline;
    QStringList m_inline;
    QString m_blockTag;
    bool m_blockOpen = false;
    bool m_blockFresh = false;
    QTextBlock m_cellFirstBlock; // the first block of the cell being filled
    bool m_inserting = false;
    bool m_tailSplit = false;
    bool m_pendingSpace = false;
    QTextCharFormat m_spaceFormat; // the format the pending blank was met in
    bool m_lineStart = true;

    QTextCharFormat charFormat() const {
        return FormatForTags(QTextCharFormat(), m_baseInline + m_inline, m_blockTag, m_baseFont,
                             m_ctx.wrappers);
    }

    void children(const Node& node) {
        for (const auto& child : node.children)
            visit(*child);
    }

    void visit(const Node& node) {
        if (node.isText) return text(node.text);
        const QString& name = node.name();
        if (name == QLatin1String("BR")) return lineBreak();
        if (name == QLatin1String("IMG")) return picture(node);
        if (name == QLatin1String("HR")) return rule(node);
        if (name == QLatin1String("TABLE")) return table(node);
        if (isListElement(name)) return list(node);
        if (name == QLatin1String("LI")) return listItem(node);
        if (oneOf(name, {"P", "H1", "H2", "H3", "H4", "H5", "H6", "PRE", "ADDRESS", "DT", "DD"}))
            return paragraph(node);
        if (oneOf(name, {"TR", "TD", "TH", "CAPTION"})) return children(node); // outside a table
        if (name == QLatin1String("BLOCKQUOTE")) return quote(node);
        if (name == QLatin1String("CENTER")) return center(node);
        if (oneOf(name, {"DIV", "FORM", "FIELDSET", "SECTION", "ARTICLE", "ASIDE", "HEADER",
                         "FOOTER", "NAV", "FIGURE", "DL", "NOSCRIPT"}))
            return wrapper(node);
        inlineElement(node);
    }

    // ---- blocks ----

    void startBlock(const QString& tag, const QString& attributes, Qt::Alignment alignment) {
        QTextBlockFormat format;
        if (!tag.isEmpty()) format.setProperty(BlockTag, tag);
        if (!attributes.isEmpty()) format.setProperty(BlockAttributes, attributes);
        if (!m_ctx.wrappers.isEmpty()) format.setProperty(BlockWrappers, m_ctx.wrappers);
        format.setIndent(m_ctx.quote);
        const Qt::Alignment align = alignment ? alignment : m_ctx.alignment;
        if (align) format.setAlignment(align);
        m_blockTag = tag;
        if (m_inserting && !m_tailSplit) splitTail();
        if (m_blockFresh) {
            // A list item's block stays in its list.
            format.setObjectIndex(m_cursor.blockFormat().objectIndex());
            m_cursor.setBlockFormat(format);
            // A cell keeps its own format in its first block's character format.
            if (m_cursor.block() != m_cellFirstBlock) m_cursor.setBlockCharFormat(charFormat());
        } else {
            m_cursor.insertBlock(format, charFormat());
        }
        m_blockOpen = true;
        m_blockFresh = true;
        m_pendingSpace = false;
        m_lineStart = true;
    }

    // Inserting blocks in the middle of a paragraph: the text after the caret keeps its
    // paragraph, and the inserted blocks go between.
    void splitTail() {
        m_tailSplit = true;
        if (m_cursor.positionInBlock() >= m_cursor.block().length() - 1) return;
        const bool atStart = m_cursor.positionInBlock() == 0;
        m_cursor.insertBlock(m_cursor.blockFormat(), m_cursor.blockCharFormat());
        m_cursor.movePosition(QTextCursor::PreviousBlock);
        m_cursor.movePosition(QTextCursor::EndOfBlock);
        // Before text the block left in front is empty and takes the first inserted one.
        m_blockFresh = atStart;
    }

    void endBlock() {
        if (!m_blockOpen) return;
        m_blockOpen = false;
        // An element that held nothing takes no room: the next block may use it.
        m_blockFresh =
            m_cursor.block().length() <= 1 && !m_cursor.blockFormat().hasProperty(RuleTag);
        m_pendingSpace = false;
        m_blockTag.clear();
    }

    void ensureBlock() {
        if (!m_blockOpen) startBlock(QString(), QString(), {});
    }

    void paragraph(const Node& node) {
        endBlock();
        const bool pre = node.is("PRE");
        const bool wasPre = m_ctx.pre;
        startBlock(node.name(), attributeText(attributesWithout(node.tag, {"ALIGN"})),
                   alignmentOf(node.tag.valueOf("ALIGN")));
        m_ctx.pre = wasPre || pre;
        children(node);
        m_ctx.pre = wasPre;
        endBlock();
    }

    template <typename Change> void container(const Node& node, Change change) {
        endBlock();
        const Context saved = m_ctx;
        change();
        children(node);
        endBlock();
        m_ctx.wrappers = saved.wrappers;
        m_ctx.quote = saved.quote;
        m_ctx.alignment = saved.alignment;
    }

    void quote(const Node& node) {
        container(node, [this] { ++m_ctx.quote; });
    }

    void center(const Node& node) {
        container(node, [this] { m_ctx.alignment = Qt::AlignHCenter; });
    }

    void wrapper(const Node& node) {
        container(node, [&] {
            m_ctx.wrappers.append(NormalizedTag(node.name(), node.tag.Attributes));
            if (const Qt::Alignment a = alignmentOf(node.tag.valueOf("ALIGN"))) m_ctx.alignment = a;
        });
    }

    void rule(const Node& node) {
        endBlock();
        startBlock(QString(), QString(), {});
        QTextBlockFormat format = m_cursor.blockFormat();
        format.setProperty(RuleTag, node.raw);
        format.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                           QTextLength(QTextLength::PercentageLength, 100));
        // A rule is no list item, even in the place of one.
        format.setObjectIndex(-1);
        m_cursor.setBlockFormat(format);
        if (QTextList* list = m_cursor.currentList()) list->remove(m_cursor.block());
        m_blockOpen = false;
        m_blockFresh = false;
        m_blockTag.clear();
    }

    // ---- lists ----

    void list(const Node& node) {
        endBlock();
        // A list inside an item that has no text of its own keeps that item.
        if (m_cursor.currentList()) m_blockFresh = false;
        QTextListFormat format;
        const bool ordered = node.is("OL");
        format.setStyle(ordered ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc);
        const QString type = node.tag.valueOf("TYPE");
        if (ordered && type == QLatin1String("a")) format.setStyle(QTextListFormat::ListLowerAlpha);
        if (ordered && type == QLatin1String("A")) format.setStyle(QTextListFormat::ListUpperAlpha);
        if (ordered && type == QLatin1String("i")) format.setStyle(QTextListFormat::ListLowerRoman);
        if (ordered && type == QLatin1String("I")) format.setStyle(QTextListFormat::ListUpperRoman);
        if (!ordered && type.compare(QLatin1String("circle"), Qt::CaseInsensitive) == 0)
            format.setStyle(QTextListFormat::ListCircle);
        if (!ordered && type.compare(QLatin1String("square"), Qt::CaseInsensitive) == 0)
            format.setStyle(QTextListFormat::ListSquare);
        format.setIndent(m_ctx.quote + int(m_ctx.lists.size()) + 1);
        format.setProperty(ListTag, NormalizedTag(node.name(), node.tag.Attributes));
        format.setProperty(ListQuoteLevel, m_ctx.quote);
        m_ctx.lists.push_back({format, nullptr});
        children(node);
        endBlock();
        m_ctx.lists.pop_back();
    }

    void listItem(const Node& node) {
        if (m_ctx.lists.empty()) {
            // A list item outside a list stands in a list of its own.
            QTextListFormat format;
            format.setStyle(QTextListFormat::ListDisc);
            format.setIndent(m_ctx.quote + 1);
            format.setProperty(ListTag, QStringLiteral("<UL>"));
            format.setProperty(ListQuoteLevel, m_ctx.quote);
            m_ctx.lists.push_back({format, nullptr});
            listItem(node);
            endBlock();
            m_ctx.lists.pop_back();
            return;
        }
        endBlock();
        startBlock(QString(), QString(), {});
        ListContext& context = m_ctx.lists.back();
        if (!context.list)
            context.list = m_cursor.createList(context.format);
        else
            context.list->add(m_cursor.block());
        children(node);
        endBlock();
        // An empty item is still an item: the next one does not take its place.
        m_blockFresh = false;
    }

    // ---- tables ----

    struct CellSource {
        const Node* node;
        int row, column, rowSpan, columnSpan;
    };

    void collectRows(const Node& node, std::vector<const Node*>& rows) {
        for (const auto& child : node.children) {
            if (child->isText) continue;
            if (child->is("TR"))
                rows.push_back(child.get());
            else if (!child->is("TABLE") && !child->is("TD") && !child->is("TH"))
                collectRows(*child, rows);
        }
    }

    void table(const Node& node) {
        endBlock();
        std::vector<const Node*> rows;
        collectRows(node, rows);
        // Text standing in the table outside its cells goes before the table.
        for (const auto& child : node.children)
            if (child->isText ? !child->text.trimmed().isEmpty() : child->is("CAPTION"))
                visit(*child);
        endBlock();

        std::vector<CellSource> cells;
        std::vector<std::vector<bool>> taken;
        int columns = 0;
        for (int r = 0; r < int(rows.size()); ++r) {
            if (int(taken.size()) <= r) taken.resize(size_t(r) + 1);
            int c = 0;
            for (const auto& child : rows[size_t(r)]->children) {
                if (child->isText || !(child->is("TD") || child->is("TH"))) continue;
                auto& line = taken[size_t(r)];
                while (c < int(line.size()) && line[size_t(c)])
                    ++c;
                const int rowSpan = spanOf(*child, "ROWSPAN");
                const int columnSpan = spanOf(*child, "COLSPAN");
                cells.push_back({child.get(), r, c, rowSpan, columnSpan});
                for (int rr = r; rr < r + rowSpan; ++rr) {
                    if (int(taken.size()) <= rr) taken.resize(size_t(rr) + 1);
                    auto& covered = taken[size_t(rr)];
                    if (int(covered.size()) < c + columnSpan)
                        covered.resize(size_t(c + columnSpan));
                    for (int cc = c; cc < c + columnSpan; ++cc)
                        covered[size_t(cc)] = true;
                }
                c += columnSpan;
                columns = std::max(columns, c);
            }
        }
        // As in HTML, a cell spans no further down than the table's last row.
        const int rowCount = int(rows.size());
        if (rowCount == 0 || columns == 0) return;

        QTextTableFormat format;
        bool ok = false;
        const int border = node.tag.valueOf("BORDER").trimmed().toInt(&ok);
        const bool hasBorder = node.tag.has("BORDER") ? (!ok || border > 0) : false;
        format.setBorder(hasBorder ? std::max(border, 1) : (m_options.ShowGridLines ? 0.5 : 0));
        format.setBorderStyle(hasBorder || !m_options.ShowGridLines
                                  ? QTextFrameFormat::BorderStyle_Solid
                                  : QTextFrameFormat::BorderStyle_Dotted);
        format.setCellSpacing(node.tag.has("CELLSPACING") ? node.tag.valueOf("CELLSPACING").toInt()
                                                          : 2);
        format.setCellPadding(node.tag.has("CELLPADDING") ? node.tag.valueOf("CELLPADDING").toInt()
                                                          : 2);
        const QString width = node.tag.valueOf("WIDTH").trimmed();
        if (width.endsWith(QLatin1Char('%')))
            format.setWidth(
                QTextLength(QTextLength::PercentageLength, width.chopped(1).toDouble()));
        else if (!width.isEmpty() && width.toDouble() > 0)
            format.setWidth(QTextLength(QTextLength::FixedLength, width.toDouble()));
        if (const Qt::Alignment a = alignmentOf(node.tag.valueOf("ALIGN"))) format.setAlignment(a);
        format.setProperty(TableTag, NormalizedTag(node.name(), node.tag.Attributes));
        format.setProperty(TableQuoteLevel, m_ctx.quote);
        if (!m_ctx.wrappers.isEmpty()) format.setProperty(TableWrappers, m_ctx.wrappers);
        format.setLeftMargin(m_ctx.quote * m_cursor.document()->indentWidth());

        QTextTable* table = m_cursor.insertTable(rowCount, columns, format);
        for (const CellSource& cell : cells) {
            const int rowSpan = std::min(cell.rowSpan, rowCount - cell.row);
            const int columnSpan = std::min(cell.columnSpan, columns - cell.column);
            if (rowSpan > 1 || columnSpan > 1)
                table->mergeCells(cell.row, cell.column, rowSpan, columnSpan);
        }
        for (const CellSource& cell : cells)
            fillCell(table, cell);
        // The cell and row tags go on last: a cell's format is its first block's.
        for (const CellSource& cell : cells)
            tagCell(table, cell);
        for (int r = 0; r < int(rows.size()); ++r) {
            const Node& row = *rows[size_t(r)];
            if (row.tag.Attributes.isEmpty()) continue;
            QTextTableCell first = table->cellAt(r, 0);
            QTextCharFormat f = first.format();
            f.setProperty(RowTag, NormalizedTag(row.name(), row.tag.Attributes));
            first.setFormat(f);
        }
        m_cursor = table->lastCursorPosition();
        m_cursor.movePosition(QTextCursor::NextBlock);
        m_blockOpen = false;
        m_blockFresh = m_cursor.block().length() <= 1;
    }

    void tagCell(QTextTable* table, const CellSource& source) {
        QTextTableCell cell = table->cellAt(source.row, source.column);
        QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
        cellFormat.setProperty(
            CellTag, NormalizedTag(source.node->name(),
                                   attributesWithout(source.node->tag, {"COLSPAN", "ROWSPAN"})));
        const QString valign = source.node->tag.valueOf("VALIGN").trimmed().toUpper();
        if (valign == QLatin1String("TOP"))
            cellFormat.setVerticalAlignment(QTextCharFormat::AlignTop);
        if (valign == QLatin1String("BOTTOM"))
            cellFormat.setVerticalAlignment(QTextCharFormat::AlignBottom);
        cell.setFormat(cellFormat);
    }

    void fillCell(QTextTable* table, const CellSource& source) {
        QTextTableCell cell = table->cellAt(source.row, source.column);
        const Context savedContext = m_ctx;
        const QStringList savedInline = m_inline;
        const QTextCursor savedCursor = m_cursor;
        const QTextBlock savedCellFirst = m_cellFirstBlock;
        m_ctx = Context();
        Qt::Alignment alignment = alignmentOf(source.node->tag.valueOf("ALIGN"));
        if (!alignment && source.node->is("TH")) alignment = Qt::AlignHCenter;
        m_ctx.alignment = alignment;
        m_inline.clear();
        m_cursor = cell.firstCursorPosition();
        m_blockOpen = false;
        m_blockFresh = true;
        m_cellFirstBlock = m_cursor.block();
        // The cell's first block takes the cell's alignment even when it stays empty.
        startBlock(QString(), QString(), {});
        children(*source.node);
        endBlock();
        m_ctx = savedContext;
        m_inline = savedInline;
        m_cursor = savedCursor;
        m_cellFirstBlock = savedCellFirst;
    }

    // ---- inline content ----

    void text(const QString& content) {
        if (m_ctx.pre) {
            QString t = content;
            t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            const QStringList lines = t.split(QLatin1Char('\n'));
            for (int i = 0; i < lines.size(); ++i) {
                if (i > 0) lineBreak();
                if (!lines[i].isEmpty()) {
                    ensureBlock();
                    m_cursor.insertText(lines[i], charFormat());
                    m_lineStart = false;
                }
            }
            return;
        }
        QString run;
        auto flush = [&] {
            if (run.isEmpty()) return;
            ensureBlock();
            insertPendingSpace();
            m_cursor.insertText(run, charFormat());
            m_lineStart = false;
            run.clear();
        };
        for (QChar c : content) {
            if (isBlank(c)) {
                flush();
                if (!m_pendingSpace) m_spaceFormat = charFormat();
                m_pendingSpace = true;
            } else {
                run += c;
            }
        }
        flush();
    }

    // A run of white space between words is one blank, in the format it was met in.
    void insertPendingSpace() {
        if (m_pendingSpace && !m_lineStart) m_cursor.insertText(QStringLiteral(" "), m_spaceFormat);
        m_pendingSpace = false;
    }

    void lineBreak() {
        ensureBlock();
        m_pendingSpace = false;
        m_cursor.insertText(QString(QChar::LineSeparator), charFormat());
        m_lineStart = true;
    }

    void picture(const Node& node) {
        ensureBlock();
        insertPendingSpace();
        QTextImageFormat format;
        static_cast<QTextCharFormat&>(format) = charFormat();
        format.setObjectType(QTextFormat::ImageObject);
        const QString source = node.tag.valueOf("SRC");
        format.setProperty(PictureSource, source);
        format.setProperty(PictureTag, node.raw);
        const QImage image =
            m_options.ResolvePicture ? m_options.ResolvePicture({source, node.raw}) : QImage();
        const QUrl name = newPictureName();
        format.setName(name.toString());
        if (!image.isNull()) {
            m_cursor.document()->addResource(QTextDocument::ImageResource, name, image);
            auto sized = [&](const char* attribute, int own) {
                bool ok = false;
                const int n = node.tag.valueOf(attribute).trimmed().toInt(&ok);
                return ok && n >= 0 && n <= own ? n : own;
            };
            format.setWidth(sized("WIDTH", image.width()));
            format.setHeight(sized("HEIGHT", image.height()));
        } else {
            format.setWidth(16);
            format.setHeight(16);
        }
        const QString align = node.tag.valueOf("ALIGN").trimmed().toUpper();
        if (align == QLatin1String("TOP"))
            format.setVerticalAlignment(QTextCharFormat::AlignTop);
        else if (align == QLatin1String("MIDDLE"))
            format.setVerticalAlignment(QTextCharFormat::AlignMiddle);
        m_cursor.insertImage(format);
        m_lineStart = false;
    }

    void inlineElement(const Node& node) {
        m_inline.append(NormalizedTag(node.name(), node.tag.Attributes));
        children(node);
        m_inline.removeLast();
    }
};

std::unique_ptr<Node> parseTree(const QString& html) {
    return TreeBuilder().parse(html);
}

} // namespace

void Load(QTextDocument* document, const QString& html, const ReadOptions& options) {
    document->clear();
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    DocumentBuilder builder(cursor, options, false);
    builder.build(*parseTree(html));
    builder.settleTrailingBlock();
    cursor.endEditBlock();
}

void Insert(QTextCursor& cursor, const QString& html, const ReadOptions& options) {
    cursor.beginEditBlock();
    if (cursor.hasSelection()) cursor.removeSelectedText();
    DocumentBuilder builder(cursor, options, true);
    builder.build(*parseTree(html));
    cursor.endEditBlock();
    cursor = builder.cursor();
}

} // namespace HtmlFragment
