// The writer: walks the document's blocks and tables in order and writes each with the
// containers, paragraph element and inline elements the reader left on its formats.
#include "richtext/HtmlFragment.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <algorithm>

namespace HtmlFragment {

namespace {

// One container open around the blocks being written.
struct Open {
    enum Kind { Wrapper, Quote, List } kind;
    QString tag;
    QTextList* list = nullptr; // none for a list known only by its ListId
    bool itemOpen = false;
    int id = 0; // a container: which one of its tag; a list: its ListId
    // A list the path stands straight in, outside its items.
    bool straight = false;

    bool sameAs(const Open& other) const {
        if (kind != other.kind) return false;
        if (kind == Wrapper) return tag == other.tag && id == other.id;
        if (kind == List) return list && other.list ? list == other.list : id && id == other.id;
        return true;
    }
};

// The blocks of one frame (the document, or a table cell) as they are written.
struct Flow {
    QVector<Open> open;
    bool previousBare = false;
    Qt::Alignment defaultAlignment = Qt::AlignLeft;
};

Qt::Alignment horizontal(Qt::Alignment a) {
    a &= Qt::AlignHorizontal_Mask;
    if (a == Qt::AlignLeading || a == (Qt::AlignLeft | Qt::AlignAbsolute) || !a)
        return Qt::AlignLeft;
    if (a == Qt::AlignTrailing) return Qt::AlignRight;
    return a;
}

Qt::Alignment alignmentOfValue(const QString& value) {
    const QString v = value.trimmed().toUpper();
    if (v == QLatin1String("CENTER") || v == QLatin1String("MIDDLE")) return Qt::AlignHCenter;
    if (v == QLatin1String("RIGHT")) return Qt::AlignRight;
    if (v == QLatin1String("JUSTIFY")) return Qt::AlignJustify;
    return Qt::AlignLeft;
}

QString alignmentName(Qt::Alignment a) {
    switch (int(horizontal(a))) {
    case Qt::AlignHCenter:
        return QStringLiteral("CENTER");
    case Qt::AlignRight:
        return QStringLiteral("RIGHT");
    case Qt::AlignJustify:
        return QStringLiteral("JUSTIFY");
    default:
        return QStringLiteral("LEFT");
    }
}

QString listTag(const QTextList* list) {
    const QString tag = list->format().property(ListTag).toString();
    if (!tag.isEmpty()) return tag;
    switch (list->format().style()) {
    case QTextListFormat::ListDecimal:
    case QTextListFormat::ListLowerAlpha:
    case QTextListFormat::ListUpperAlpha:
    case QTextListFormat::ListLowerRoman:
    case QTextListFormat::ListUpperRoman:
        return QStringLiteral("<OL>");
    default:
        return QStringLiteral("<UL>");
    }
}

QString closing(const QString& tag) {
    return QLatin1String("</") + TagName(tag) + QLatin1Char('>');
}

bool isSpaceLike(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') ||
           c == QLatin1Char('\n') || c == QChar(QChar::LineSeparator);
}

class Writer {
public:
    QString out;

    void items(QTextFrame::iterator it, Flow& flow) {
        for (; !it.atEnd(); ++it) {
            if (QTextFrame* child = it.currentFrame()) {
                if (auto* table = qobject_cast<QTextTable*>(child))
                    this->table(table, flow);
                else
                    items(child->begin(), flow);
            } else if (it.currentBlock().isValid()) {
                // A caption right before its table is written into it, the lines an Enter
                // made in it too.
                const int kept = keptCaptionAt(it.currentBlock());
                if (kept >= 0) {
                    QTextFrame::iterator next = it;
                    ++next;
                    if (!next.atEnd() && qobject_cast<QTextTable*>(next.currentFrame())) {
                        // What was typed beside a caption kept as written stays before the
                        // table; the caption goes into it.
                        if (it.currentBlock().length() > 2) {
                            m_skip = kept;
                            block(it.currentBlock(), flow);
                            m_skip = -1;
                        }
                        m_keptCaption = captionSource(it.currentBlock(), kept);
                        it = next;
                        this->table(qobject_cast<QTextTable*>(next.currentFrame()), flow);
                        continue;
                    }
                }
                if (isCaption(it.currentBlock())) {
                    QTextFrame::iterator next = it;
                    QVector<QTextBlock> lines{it.currentBlock()};
                    for (++next; !next.atEnd() && !next.currentFrame() && isCaption(lines[0]) &&
                                 isCaption(next.currentBlock());
                         ++next)
                        lines.append(next.currentBlock());
                    if (!next.atEnd() && qobject_cast<QTextTable*>(next.currentFrame())) {
                        m_caption = lines;
                        it = next;
                        this->table(qobject_cast<QTextTable*>(next.currentFrame()), flow);
                        continue;
                    }
                }
                block(it.currentBlock(), flow);
            }
        }
    }

    void closeAll(Flow& flow) { transition(flow, {}); }

private:
    // The caption of the table written next: its lines, or one kept as written.
    QVector<QTextBlock> m_caption;

    static bool isCaption(const QTextBlock& block) {
        return block.blockFormat().property(BlockTag).toString() == QLatin1String("CAPTION") &&
               !block.textList();
    }

    // Where in the block a caption kept as written stands; -1 when none does.
    static int keptCaptionAt(const QTextBlock& block) {
        if (block.textList()) return -1;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.objectType() != MarkupObjectType ||
                !format.property(MarkupSource)
                     .toString()
                     .trimmed()
                     .startsWith(QLatin1String("<CAPTION"), Qt::CaseInsensitive))
                continue;
            const int at = int(fragment.text().indexOf(QChar::ObjectReplacementCharacter));
            if (at >= 0) return fragment.position() - block.position() + at;
        }
        return -1;
    }

    static QString captionSource(const QTextBlock& block, int at) {
        QTextCursor cursor(block);
        cursor.setPosition(block.position() + at + 1);
        return cursor.charFormat().property(MarkupSource).toString();
    }

    // A caption kept as written, for the table written next; a character of the block
    // being written that is left out (it went into the table).
    QString m_keptCaption;
    int m_skip = -1;
    // The block being written holds markup kept as written that ends a paragraph: what was
    // typed beside it is read back as a block of its own, so no inline element spans both.
    bool m_keptBlock = false;

    void transition(Flow& flow, const QVector<Open>& path) {
        qsizetype common = 0;
        // What stands straight in a list ends the item open in it.
        bool endsItem = false;
        while (!endsItem && common < flow.open.size() && common < path.size() &&
               flow.open[common].sameAs(path[common])) {
            Open& open = flow.open[common];
            if (!open.list) open.list = path[common].list;
            endsItem = path[common].straight && open.itemOpen;
            ++common;
        }
        if (!endsItem && common == flow.open.size() && common == path.size()) return;
        for (qsizetype k = flow.open.size() - 1; k >= common; --k) {
            const Open& item = flow.open[k];
            if (item.kind == Open::List) {
                if (item.itemOpen) out += QLatin1String("</LI>");
                out += closing(item.tag);
            } else if (item.kind == Open::Quote) {
                out += QLatin1String("</BLOCKQUOTE>");
            } else {
                out += closing(item.tag);
            }
        }
        flow.open.resize(common);
        if (endsItem) {
            out += QLatin1String("</LI>");
            flow.open.last().itemOpen = false;
        }
        for (qsizetype k = common; k < path.size(); ++k) {
            const Open& item = path[k];
            out += item.kind == Open::Quote ? QStringLiteral("<BLOCKQUOTE>") : item.tag;
            flow.open.append(item);
            flow.open.last().straight = false;
        }
        flow.previousBare = false;
    }

    static QVector<Open> containerPath(const QStringList& wrappers, const QList<int>& ids,
                                       int quote) {
        QVector<Open> path;
        for (qsizetype k = 0; k < wrappers.size(); ++k)
            path.append({Open::Wrapper, wrappers[k], nullptr, false, k < ids.size() ? ids[k] : 0});
        for (int q = 0; q < quote; ++q)
            path.append({Open::Quote, QString()});
        return path;
    }

    // The lists a format stands straight in, outermost first.
    static QVector<Open> outerLists(const QTextFormat& format) {
        const QStringList tags = format.property(ListOuterTags).toStringList();
        const QList<int> ids = format.property(ListOuterIds).value<QList<int>>();
        QVector<Open> lists;
        for (qsizetype k = 0; k < tags.size(); ++k)
            lists.append({Open::List, tags[k], nullptr, false, ids.value(k), true});
        return lists;
    }

    // The containers of a block or table, the lists it stands straight in among them.
    static QVector<Open> placedPath(const QStringList& wrappers, const QList<int>& ids, int quote,
                                    const QTextFormat& format) {
        const QVector<Open> lists = outerLists(format);
        if (lists.isEmpty()) return containerPath(wrappers, ids, quote);
        const QList<int> place = format.property(ListOuterPlace).value<QList<int>>();
        const int outsideWrappers = std::clamp(place.value(0), 0, int(wrappers.size()));
        const int outsideQuote = std::clamp(place.value(1), 0, quote);
        return containerPath(wrappers.mid(0, outsideWrappers), ids.mid(0, outsideWrappers),
                             outsideQuote) +
               lists +
               containerPath(wrappers.mid(outsideWrappers), ids.mid(outsideWrappers),
                             quote - outsideQuote);
    }

    static bool isRule(const QTextBlockFormat& format) {
        return format.hasProperty(RuleTag) ||
               format.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
    }

    static QVector<Open> pathFor(const QTextBlock& block, const Flow& flow) {
        const QTextBlockFormat format = block.blockFormat();
        QStringList wrappers = format.property(BlockWrappers).toStringList();
        QList<int> ids = format.property(BlockWrapperIds).value<QList<int>>();
        QTextList* list = isRule(format) ? nullptr : block.textList();
        if (!list) return inItem(placedPath(wrappers, ids, format.indent(), format), format, flow);
        // The containers in the item come after its list, around the item's text.
        QVector<Open> inside;
        if (format.hasProperty(ItemPlace)) {
            const QList<int> place = format.property(ItemPlace).value<QList<int>>();
            const int outside = std::clamp(place.value(0), 0, int(wrappers.size()));
            inside = containerPath(wrappers.mid(outside), ids.mid(outside),
                                   std::max(0, format.indent() - place.value(1)));
            wrappers = wrappers.mid(0, outside);
            ids = ids.mid(0, outside);
        }
        return listPath(list, wrappers, ids, flow) + inside;
    }

    // The path of a list whose item stands in the containers given: the lists and items
    // open here that hold it, and itself.
    static QVector<Open> listPath(QTextList* list, const QStringList& wrappers,
                                  const QList<int>& ids, const Flow& flow) {
        const int quote = list->format().property(ListQuoteLevel).toInt();
        QVector<Open> path = inItem(containerPath(wrappers, ids, quote), list->format(), flow);
        const qsizetype outer = path.size();
        // The lists already open at this place that hold this one.
        bool sameContainers = flow.open.size() >= outer;
        for (qsizetype k = 0; sameContainers && k < outer; ++k)
            sameContainers = flow.open[k].sameAs(path[k]);
        const int indent = list->format().indent();
        const int id = list->format().property(ListId).toInt();
        const QList<int> outerIds = list->format().property(ListOuterIds).value<QList<int>>();
        for (qsizetype k = outer; sameContainers && k < flow.open.size(); ++k) {
            const Open& item = flow.open[k];
            if (item.kind != Open::List) break;
            // Itself, perhaps opened before its first item by what stands straight in it.
            if (item.list == list || (!item.list && id && item.id == id)) {
                path.append(item);
                path.last().list = list;
                return path;
            }
            if (outerIds.contains(item.id) || !holds(flow, k, indent)) break;
            path.append(item);
        }
        path += outerLists(list->format());
        path.append({Open::List, listTag(list), list, false, id});
        return path;
    }

    // Whether the list open at k holds a list of that indent: a list known only by its
    // ListId holds what the first list open in it holds.
    static bool holds(const Flow& flow, qsizetype k, int indent) {
        for (; k < flow.open.size() && flow.open[k].kind == Open::List; ++k)
            if (const QTextList* list = flow.open[k].list) return list->format().indent() < indent;
        return false;
    }

    // The path of what stands in a list item after its first paragraph: in the item, when
    // it is still open here and the containers around the list are its containers too.
    // The format keeps its containers apart from its indent levels, so the levels opened
    // outside the item are taken from its levels whatever containers stood between.
    static QVector<Open> inItem(const QVector<Open>& containers, const QTextFormat& format,
                                const Flow& flow) {
        if (!format.hasProperty(ItemOfList)) return containers;
        const int list = format.property(ItemOfList).toInt();
        for (qsizetype k = flow.open.size() - 1; k >= 0; --k) {
            const Open& item = flow.open[k];
            if (item.kind != Open::List || !item.list || item.list->objectIndex() != list) continue;
            if (!item.itemOpen) return containers;
            QVector<Open> path = flow.open.mid(0, k + 1);
            QVector<Open> rest = containers;
            for (const Open& open : path) {
                if (open.kind == Open::List) continue;
                qsizetype at = 0;
                while (at < rest.size() && rest[at].kind != open.kind &&
                       rest[at].kind != Open::List)
                    ++at;
                if (at == rest.size() || !rest[at].sameAs(open)) return containers;
                rest.removeAt(at);
            }
            return path + rest;
        }
        return containers;
    }

    static Qt::Alignment wrapperAlignment(const QStringList& wrappers, Qt::Alignment fallback) {
        for (qsizetype k = wrappers.size() - 1; k >= 0; --k) {
            if (TagName(wrappers[k]) == QLatin1String("CENTER")) return Qt::AlignHCenter;
            const QString align = TagAttributeValue(wrappers[k], "ALIGN");
            if (!align.isEmpty()) return alignmentOfValue(align);
        }
        return fallback;
    }

    static bool samePath(const QVector<Open>& a, const QVector<Open>& b) {
        if (a.size() != b.size()) return false;
        for (qsizetype k = 0; k < a.size(); ++k)
            if (!a[k].sameAs(b[k])) return false;
        return true;
    }

    // An empty block of text outside any paragraph writes nothing: neither do the
    // containers around it, which the reader would not make again.
    bool writesNothing(const QTextBlock& block, const QVector<Open>& path, const Flow& flow) const {
        const QTextBlockFormat format = block.blockFormat();
        if (block.length() > 1 || block.textList() || isRule(format) ||
            !format.property(BlockTag).toString().isEmpty())
            return false;
        const Qt::Alignment around =
            wrapperAlignment(format.property(BlockWrappers).toStringList(), flow.defaultAlignment);
        if (horizontal(format.alignment()) != horizontal(around)) return false;
        return !samePath(path, flow.open) || !flow.previousBare;
    }

    void block(const QTextBlock& block, Flow& flow) {
        const QTextBlockFormat format = block.blockFormat();
        QVector<Open> path = pathFor(block, flow);
        if (writesNothing(block, path, flow)) return;
        // An item's own containers open inside its LI: up to its list first.
        qsizetype outsideItem = path.size();
        if (block.textList() && !isRule(format))
            while (outsideItem > 0 && path[outsideItem - 1].list != block.textList())
                --outsideItem;
        transition(flow, path.mid(0, outsideItem));
        if (isRule(format)) {
            // Text typed on a rule's line shows above the rule: it is written before it.
            if (!block.text().isEmpty()) content(block);
            const QString tag = format.property(RuleTag).toString();
            out += tag.isEmpty() ? QStringLiteral("<HR>") : tag;
            flow.previousBare = false;
            return;
        }
        if (format.boolProperty(KeptBlock) && !block.textList()) {
            m_keptBlock = true;
            content(block);
            m_keptBlock = false;
            flow.previousBare = false;
            return;
        }
        QString tag = format.property(BlockTag).toString();
        const Qt::Alignment defaultAlignment =
            wrapperAlignment(format.property(BlockWrappers).toStringList(), flow.defaultAlignment);
        const Qt::Alignment alignment = horizontal(format.alignment());
        const bool alignedAsAround = alignment == horizontal(defaultAlignment);
        // A caption whose table has gone is a paragraph; its attributes were the caption's.
        const bool caption = tag == QLatin1String("CAPTION");
        if (block.textList()) {
            Open& item = flow.open.last();
            if (item.itemOpen) out += QLatin1String("</LI>");
            out += QLatin1String("<LI") + format.property(ItemAttributes).toString() +
                   QLatin1Char('>');
            item.itemOpen = true;
            transition(flow, path);
            // The paragraph the item holds, or an item aligned apart from its list.
            if (caption) tag.clear();
            if (tag.isEmpty() && !alignedAsAround) tag = QStringLiteral("P");
            if (tag.isEmpty()) {
                m_keptBlock = format.boolProperty(KeptBlock);
                content(block);
                m_keptBlock = false;
            } else
                paragraph(block, tag, alignedAsAround ? Qt::Alignment() : alignment, true);
            flow.previousBare = false;
            return;
        }
        if (tag.isEmpty() && alignedAsAround && !flow.previousBare) {
            if (block.length() > 1) {
                content(block);
                flow.previousBare = true;
            }
            return;
        }
        if (tag.isEmpty() || caption) tag = QStringLiteral("P");
        paragraph(block, tag, alignedAsAround ? Qt::Alignment() : alignment, !caption);
        flow.previousBare = false;
    }

    // A paragraph element: its alignment when it differs from what is around it.
    void paragraph(const QTextBlock& block, const QString& tag, Qt::Alignment alignment,
                   bool withAttributes) {
        out += QLatin1Char('<') + tag;
        if (alignment)
            out += QLatin1String(" ALIGN=\"") + alignmentName(alignment) + QLatin1Char('"');
        if (withAttributes) out += block.blockFormat().property(BlockAttributes).toString();
        out += QLatin1Char('>');
        if (block.length() <= 1)
            out += QLatin1String("&nbsp;");
        else
            content(block);
        out += QLatin1String("</") + tag + QLatin1Char('>');
    }

    void table(QTextTable* table, Flow& flow) {
        const QTextTableFormat format = table->format();
        transition(flow, inItem(placedPath(format.property(TableWrappers).toStringList(),
                                           format.property(TableWrapperIds).value<QList<int>>(),
                                           format.property(TableQuoteLevel).toInt(), format),
                                format, flow));
        const QString tableTag = format.property(TableTag).toString();
        out += tableTag.isEmpty() ? QStringLiteral("<TABLE>") : tableTag;
        if (!m_keptCaption.isEmpty()) {
            // As written: the formatting around the table does not reach into it.
            out += m_keptCaption;
            m_keptCaption.clear();
        } else if (!m_caption.isEmpty()) {
            out += QLatin1String("<CAPTION") +
                   m_caption[0].blockFormat().property(BlockAttributes).toString() +
                   QLatin1Char('>');
            for (qsizetype k = 0; k < m_caption.size(); ++k) {
                if (k > 0) out += QLatin1String("<BR>");
                content(m_caption[k]);
            }
            out += QLatin1String("</CAPTION>");
        }
        m_caption.clear();
        out += format.property(TableColumns).toString();
        // The groups of rows, by the cells that start in each row; a row where none starts
        // stays in the group before it.
        QString section;
        int sectionId = 0;
        for (int r = 0; r < table->rows(); ++r) {
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                if (!cell.isValid() || cell.row() != r) continue;
                const QTextCharFormat f = cell.format();
                const int id = f.property(RowSectionId).toInt();
                if (id != sectionId) {
                    if (sectionId) out += closing(section);
                    section = f.property(RowSection).toString();
                    sectionId = section.isEmpty() ? 0 : id;
                    out += section;
                }
                break;
            }
            const QTextTableCell first = FirstCellOfRow(table, r);
            const QString rowTag =
                first.isValid() ? first.format().property(RowTag).toString() : QString();
            out += rowTag.isEmpty() ? QStringLiteral("<TR>") : rowTag;
            const int written = writtenColumns(table, r);
            for (int c = 0; c < written; ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                if (!cell.isValid() || cell.row() != r || cell.column() != c) continue;
                cellContent(cell);
            }
            out += QLatin1String("</TR>");
        }
        if (sectionId) out += closing(section);
        out += closing(tableTag.isEmpty() ? QStringLiteral("<TABLE>") : tableTag);
        flow.previousBare = false;
    }

    // The columns of a row up to its last cell that is the author's or holds something: the
    // cells Qt added to a short row stay out while empty.
    static int writtenColumns(const QTextTable* table, int row) {
        for (int c = table->columns(); c-- > 0;) {
            const QTextTableCell cell = table->cellAt(row, c);
            if (!cell.isValid() || cell.row() != row || cell.column() != c) continue;
            if (!cell.format().boolProperty(FillerCell) ||
                cell.firstCursorPosition() != cell.lastCursorPosition())
                return c + 1;
        }
        return 0;
    }

    void cellContent(const QTextTableCell& cell) {
        QString tag = cell.format().property(CellTag).toString();
        if (tag.isEmpty()) tag = QStringLiteral("<TD>");
        QString spans;
        if (cell.rowSpan() > 1) spans += QStringLiteral(" ROWSPAN=\"%1\"").arg(cell.rowSpan());
        if (cell.columnSpan() > 1)
            spans += QStringLiteral(" COLSPAN=\"%1\"").arg(cell.columnSpan());
        out += tag.left(tag.size() - 1) + spans + QLatin1Char('>');
        Flow inner;
        const QString align = TagAttributeValue(tag, "ALIGN");
        if (!align.isEmpty())
            inner.defaultAlignment = alignmentOfValue(align);
        else if (TagName(tag) == QLatin1String("TH"))
            inner.defaultAlignment = Qt::AlignHCenter;
        items(cell.begin(), inner);
        closeAll(inner);
        out += closing(tag);
    }

    void inlineTransition(QStringList& open, const QStringList& tags) {
        qsizetype common = 0;
        while (common < open.size() && common < tags.size() && open[common] == tags[common])
            ++common;
        for (qsizetype k = open.size() - 1; k >= common; --k)
            out += closing(open[k]);
        for (qsizetype k = common; k < tags.size(); ++k)
            out += tags[k];
        open = tags;
    }

    // A blank at either end of a line, or after another, would vanish when the text is
    // read again: it is written as a non-breaking space. So is one among the blanks that
    // end the paragraph, which the read-out rules may trim down to it.
    void character(const QString& text, qsizetype i, qsizetype lastSolid) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case ' ':
        case '\t':
        case '\r':
        case '\n': {
            const bool edge = i == 0 || i > lastSolid || isSpaceLike(text.at(i - 1)) ||
                              text.at(i + 1) == QChar(QChar::LineSeparator);
            out += edge ? QStringLiteral("&nbsp;") : QStringLiteral(" ");
            return;
        }
        case 0xA0:
            out += QLatin1String("&nbsp;");
            return;
        case QChar::LineSeparator:
        case QChar::ParagraphSeparator:
            out += QLatin1String("<BR>");
            return;
        case '&':
            out += QLatin1String("&amp;");
            return;
        case '<':
            out += QLatin1String("&lt;");
            return;
        case '>':
            out += QLatin1String("&gt;");
            return;
        default:
            if (c.unicode() < 0x20) return;
            out += c;
        }
    }

    void content(const QTextBlock& block) {
        const QString text = block.text();
        qsizetype lastSolid = text.size() - 1;
        while (lastSolid >= 0 &&
               (isSpaceLike(text.at(lastSolid)) || text.at(lastSolid) == QChar(0xA0)))
            --lastSolid;
        QStringList open;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid()) continue;
            const QTextCharFormat format = fragment.charFormat();
            const QStringList tags = InlineTagsOf(format);
            const qsizetype start = fragment.position() - block.position();
            for (qsizetype i = start; i < start + fragment.length() && i < text.size(); ++i) {
                if (text.at(i) == QChar::ObjectReplacementCharacter) {
                    if (i == m_skip) continue;
                    const bool apart = m_keptBlock && format.objectType() == MarkupObjectType;
                    if (apart) inlineTransition(open, {});
                    inlineTransition(open, tags);
                    if (format.isImageFormat())
                        out += pictureTag(format.toImageFormat());
                    else if (format.objectType() == MarkupObjectType)
                        out += format.property(MarkupSource).toString();
                    if (apart) inlineTransition(open, {});
                    continue;
                }
                inlineTransition(open, tags);
                character(text, i, lastSolid);
            }
        }
        inlineTransition(open, {});
    }

    static QString pictureTag(const QTextImageFormat& format) {
        const QString tag = format.property(PictureTag).toString();
        if (!tag.isEmpty()) return tag;
        return QLatin1String("<IMG SRC=\"") +
               EscapeText(format.property(PictureSource).toString()) + QLatin1String("\">");
    }
};

} // namespace

QTextTableCell FirstCellOfRow(const QTextTable* table, int row) {
    for (int c = 0; c < table->columns(); ++c) {
        const QTextTableCell cell = table->cellAt(row, c);
        if (cell.isValid() && cell.row() == row) return cell;
    }
    return {};
}

QString Write(const QTextDocument* document) {
    Writer writer;
    Flow flow;
    writer.items(document->rootFrame()->begin(), flow);
    writer.closeAll(flow);
    return writer.out;
}

QString WriteSelection(const QTextCursor& cursor) {
    QTextDocument copy;
    copy.setDefaultFont(cursor.document()->defaultFont());
    QTextCursor(&copy).insertFragment(cursor.selection());
    return Write(&copy);
}

} // namespace HtmlFragment
