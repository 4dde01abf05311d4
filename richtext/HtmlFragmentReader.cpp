// The reader: an HTML fragment is first parsed into a small element tree with HTML's
// forgiving rules (paragraphs, list items and cells close themselves), then the tree is
// laid into the document through a text cursor.
#include "richtext/HtmlFragment.h"

#include <QAtomicInteger>
#include <QHash>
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
    // Markup kept as written: text holds its exact source.
    bool object = false;
    // Whether the element holds anything the field shows: text, a picture, a break, a
    // cell or an item.
    bool content = false;
    Tag tag;      // elements
    QString raw;  // elements: the opening tag as written
    QString text; // text: decoded; objects: the source
    qsizetype start = 0;
    qsizetype end = -1;  // elements: one past their last character in the fragment
    bool closed = false; // elements: ended by their own end tag, or void
    QString ending;      // markup kept as written: what was added to close it
    bool block = false;  // it is or holds an element that would end a paragraph
    bool kept = false;   // it stands inside markup kept as written
    // A formatting element opened again after an end tag closed it with the element it
    // stood in (<B><I>f</B>g</I>): it has no source of its own.
    bool reopened = false;
    // Elements ended by their own end tag: where it starts, and the end tags of the
    // formatting elements it closed though it did not name them, innermost first.
    qsizetype endTagAt = -1;
    QString closedWithin;
    // A formatting element whose end tag came while a block it holds was still open: it
    // formats nothing after that tag, though the block stays in it.
    bool ended = false;
    // The ended elements that end where this one does (they stand around it).
    std::vector<Node*> carries;
    // No element: the place where the formatting of that element ends.
    const Node* unformats = nullptr;
    bool caption = false; // the first caption of the table it stands in
    int tables = 0;       // the tables around it, itself included
    size_t depth = 0;     // the number of elements around it
    Node* parent = nullptr;
    std::vector<Node*> children;

    const QString& name() const { return tag.Name; }
    bool is(const char* n) const { return !isText && tag.Name == QLatin1String(n); }
};

// No element nests deeper than this in the field: one further in is kept as written, with
// all it holds, so that no nesting costs more than a fixed amount for each character.
constexpr size_t kMaxDepth = 100;
// Tables nest no deeper than this (their layout grows fast with the depth).
constexpr int kMaxTableDepth = 8;

// The nodes of one fragment. They are owned here, not by their parents, so that no depth
// of nesting recurses when they go.
struct Tree {
    std::vector<std::unique_ptr<Node>> nodes;
    Node* root = nullptr;

    Node* make() {
        nodes.push_back(std::make_unique<Node>());
        return nodes.back().get();
    }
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

// Elements whose content is raw text up to their own end tag, not text of the field.
bool isRawText(const QString& name) {
    return oneOf(name, {"HEAD", "TITLE", "STYLE", "SCRIPT", "XML", "TEMPLATE", "TEXTAREA"});
}

// Elements that stand for something embedded in the page, kept whole with all they hold.
bool isEmbedded(const QString& name) {
    return oneOf(name, {"OBJECT", "APPLET", "IFRAME", "MAP", "SELECT", "VIDEO", "AUDIO", "CANVAS",
                        "SVG", "MATH", "FRAMESET", "NOFRAMES", "NOEMBED"});
}

// Elements that stand for the page around the fragment, not for its content; outside a
// table, also the parts of one.
bool isTransparent(const QString& name) {
    return oneOf(name, {"HTML", "BODY", "TBODY", "THEAD", "TFOOT", "COLGROUP"});
}

// The groups of rows of a table.
bool isSection(const QString& name) {
    return oneOf(name, {"THEAD", "TBODY", "TFOOT"});
}

// Elements that are part of a structure even when they hold nothing: an empty cell is a
// cell, an empty item an item.
bool isStructural(const QString& name) {
    return oneOf(name, {"TR", "TD", "TH", "CAPTION", "LI", "DT", "DD", "THEAD", "TBODY", "TFOOT"});
}

// Elements that only format the text they hold: one closed by the end of an element it
// stood in goes on formatting the text after it, as in a browser.
bool isFormatting(const QString& name) {
    return oneOf(name, {"A", "B", "BIG", "CODE", "EM", "FONT", "I", "NOBR", "S", "SMALL", "STRIKE",
                        "STRONG", "TT", "U"});
}

// Whether a text shows anything: white space alone shows nothing.
bool showsText(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() > 32) return true;
    return false;
}

// Markup kept as written that describes a table's columns.
bool isColumnMarkup(const QString& source) {
    if (!source.startsWith(QLatin1String("<COL"), Qt::CaseInsensitive)) return false;
    QStringView rest = QStringView(source).sliced(4);
    if (rest.startsWith(QLatin1String("GROUP"), Qt::CaseInsensitive)) rest = rest.sliced(5);
    return rest.isEmpty() || rest.front() == QLatin1Char('>') || rest.front() == QLatin1Char('/') ||
           rest.front().unicode() <= 32;
}

// Elements that are something the field shows even with nothing inside.
bool showsItself(const QString& name) {
    return oneOf(name, {"BR", "IMG", "HR", "TD", "TH", "LI", "DT", "DD"});
}

// Where the first end tag of the element named name (upper case) starts at or after from:
// "</SCRIPTS>" is no end tag of a SCRIPT. -1 when there is none.
qsizetype EndTagAt(const QString& html, const QString& name, qsizetype from) {
    const QString close = QLatin1String("</") + name;
    for (qsizetype at = html.indexOf(close, from, Qt::CaseInsensitive); at >= 0;
         at = html.indexOf(close, at + 1, Qt::CaseInsensitive)) {
        const qsizetype after = at + close.size();
        if (after >= html.size()) return at;
        const QChar c = html.at(after);
        if (c == QLatin1Char('>') || c == QLatin1Char('/') || c.unicode() <= 32) return at;
    }
    return -1;
}

// The rows of a table, in document order, but for those of the tables it holds.
void collectRows(const Node& node, std::vector<const Node*>& rows) {
    std::vector<const Node*> work{&node};
    std::vector<const Node*> found;
    // Depth first, in document order.
    while (!work.empty()) {
        const Node* current = work.back();
        work.pop_back();
        if (current != &node) {
            if (current->is("TR")) {
                rows.push_back(current);
                continue;
            }
            if (current->is("TABLE") || current->is("TD") || current->is("TH")) continue;
        }
        for (auto it = current->children.rbegin(); it != current->children.rend(); ++it)
            if (!(*it)->isText && !(*it)->object) work.push_back(*it);
    }
}

// Whether a table has a cell of its own: one without cells shows nothing of itself.
bool hasCell(const Node& table) {
    std::vector<const Node*> rows;
    collectRows(table, rows);
    for (const Node* row : rows)
        for (const Node* child : row->children)
            if (!child->isText && !child->object && (child->is("TD") || child->is("TH")))
                return true;
    return false;
}

// Whether an element holds an element that would end a paragraph.
bool holdsBlock(const Node& node) {
    for (const Node* child : node.children)
        if (!child->isText && child->block) return true;
    return false;
}

// A table's caption holding paragraphs, lists or tables, which the field cannot show inside
// a caption: it stays as written, in its table.
bool isKeptCaption(const Node& node) {
    return node.caption && (node.block || node.object);
}

class TreeBuilder {
public:
    explicit TreeBuilder(const QString& html) : m_html(html) {}

    Tree parse() {
        Tree tree;
        m_tree = &tree;
        tree.root = tree.make();
        tree.root->end = m_html.size();
        m_stack = {tree.root};
        const QString& html = m_html;
        const qsizetype n = html.size();
        qsizetype i = 0;
        QString pendingText;
        qsizetype pendingFrom = 0;
        auto flushText = [&] {
            if (pendingText.isEmpty()) return;
            Node* node = tree.make();
            node->isText = true;
            node->text = DecodeEntities(pendingText);
            // A column group holds no text: the text stands after it.
            if (m_stack.back()->is("COLGROUP") && showsText(node->text)) pop(pendingFrom);
            append(node);
            pendingText.clear();
        };
        // Markup kept as written; what it leaves open at the end of the text is closed, so
        // that it reads back the same wherever it is written.
        auto object = [&](qsizetype from, qsizetype to, const QString& ending) {
            flushText();
            // A column group holds nothing but columns and comments.
            if (m_stack.back()->is("COLGROUP") &&
                !QStringView(html).sliced(from).startsWith(QLatin1String("<!--")) &&
                !isColumnMarkup(html.mid(from, std::min<qsizetype>(to - from, 10))))
                pop(from);
            Node* node = tree.make();
            node->object = true;
            node->content = false;
            node->text = html.mid(from, to - from) + ending;
            node->ending = ending;
            node->start = from;
            node->end = to;
            append(node);
        };
        while (i < n) {
            const QChar c = html.at(i);
            if (c != QLatin1Char('<')) {
                const qsizetype next = html.indexOf(QLatin1Char('<'), i);
                const qsizetype stop = next < 0 ? n : next;
                if (pendingText.isEmpty()) pendingFrom = i;
                pendingText += QStringView(html).sliced(i, stop - i);
                i = stop;
                continue;
            }
            if (QStringView(html).sliced(i).startsWith(QLatin1String("<!--"))) {
                const qsizetype close = html.indexOf(QLatin1String("-->"), i + 4);
                const qsizetype to = close < 0 ? n : close + 3;
                object(i, to, close < 0 ? QStringLiteral("-->") : QString());
                i = to;
                continue;
            }
            if (i + 1 < n &&
                (html.at(i + 1) == QLatin1Char('!') || html.at(i + 1) == QLatin1Char('?'))) {
                const qsizetype close = html.indexOf(QLatin1Char('>'), i);
                const qsizetype to = close < 0 ? n : close + 1;
                object(i, to, close < 0 ? QStringLiteral(">") : QString());
                i = to;
                continue;
            }
            Tag tag;
            qsizetype end = 0;
            if (!ReadTag(html, i, tag, end)) {
                if (pendingText.isEmpty()) pendingFrom = i;
                pendingText += c;
                ++i;
                continue;
            }
            flushText();
            const qsizetype tagStart = i;
            i = end;
            if (tag.Closing) {
                endTag(tag.Name, tagStart, end);
                continue;
            }
            if (isTransparent(tag.Name) &&
                !((isSection(tag.Name) || tag.Name == QLatin1String("COLGROUP")) &&
                  m_openCount.value(QStringLiteral("TABLE")) > 0))
                continue;
            if (isRawText(tag.Name) && !tag.SelfClosing) {
                // Its content runs to its own end tag.
                const QString close = QLatin1String("</") + tag.Name;
                const qsizetype at = EndTagAt(html, tag.Name, i);
                qsizetype to = n;
                QString ending = close + QLatin1Char('>');
                if (at >= 0) {
                    const qsizetype gt = html.indexOf(QLatin1Char('>'), at);
                    to = gt < 0 ? n : gt + 1;
                    ending = gt < 0 ? QStringLiteral(">") : QString();
                }
                object(tagStart, to, ending);
                i = to;
                continue;
            }
            if (isEmbedded(tag.Name) && !tag.SelfClosing) {
                const qsizetype to = closeOf(tag.Name, tagStart, end);
                object(tagStart, to, QString());
                i = to;
                continue;
            }
            if (isVoid(tag.Name) && !showsItself(tag.Name)) {
                object(tagStart, end, QString());
                continue;
            }
            Node* element = startTag(tag, tagStart, end);
            if (!isVoid(tag.Name) && !tag.SelfClosing)
                push(element);
            else {
                element->end = end;
                element->closed = true;
            }
        }
        flushText();
        while (m_stack.size() > 1)
            pop(n);
        settleContent(tree);
        return tree;
    }

private:
    const QString& m_html;
    Tree* m_tree = nullptr;
    std::vector<Node*> m_stack;
    // How many elements of each name are open, so that looking for one that is not open
    // costs nothing however deep the nesting.
    QHash<QString, int> m_openCount;
    // Per embedded element name: where each of its opening tags is closed.
    QHash<QString, QHash<qsizetype, qsizetype>> m_closes;
    // Where the end tags that closed nothing stand, in order.
    std::vector<std::pair<qsizetype, qsizetype>> m_stray;
    // The places where an end tag ended an element's formatting, in order.
    std::vector<const Node*> m_ended;

    void append(Node* node) {
        node->parent = m_stack.back();
        node->depth = node->parent->depth + 1;
        m_stack.back()->children.push_back(node);
    }

    void push(Node* element) {
        m_stack.push_back(element);
        ++m_openCount[element->name()];
    }

    void pop(qsizetype end) {
        Node* element = m_stack.back();
        if (element->end < 0) element->end = end;
        for (Node* around : element->carries)
            if (around->end < 0) around->end = element->end;
        if (!element->ended) --m_openCount[element->name()];
        m_stack.pop_back();
    }

    // The end of the embedded element whose opening tag spans from..tagEnd: one past its
    // matching end tag, the elements of its name counted in pairs; the opening tag alone
    // when it is never closed.
    qsizetype closeOf(const QString& name, qsizetype from, qsizetype tagEnd) {
        auto found = m_closes.find(name);
        if (found == m_closes.end()) {
            QHash<qsizetype, qsizetype> pairs;
            std::vector<qsizetype> open;
            const QString& html = m_html;
            for (qsizetype at = html.indexOf(QLatin1Char('<')); at >= 0;
                 at = html.indexOf(QLatin1Char('<'), at + 1)) {
                // Tags inside a comment or a script are none.
                if (QStringView(html).sliced(at).startsWith(QLatin1String("<!--"))) {
                    const qsizetype close = html.indexOf(QLatin1String("-->"), at + 4);
                    if (close < 0) break;
                    at = close + 2;
                    continue;
                }
                Tag inner;
                qsizetype innerEnd = 0;
                if (ReadTag(html, at, inner, innerEnd) && !inner.Closing && !inner.SelfClosing &&
                    isRawText(inner.Name)) {
                    const qsizetype close = EndTagAt(html, inner.Name, innerEnd);
                    if (close < 0) break;
                    at = close + 1;
                    continue;
                }
                const bool closing = at + 1 < html.size() && html.at(at + 1) == QLatin1Char('/');
                const qsizetype nameAt = at + (closing ? 2 : 1);
                if (QStringView(html)
                        .sliced(nameAt)
                        .left(name.size())
                        .compare(name, Qt::CaseInsensitive) != 0)
                    continue;
                const qsizetype after = nameAt + name.size();
                if (after < html.size() &&
                    (html.at(after).isLetterOrNumber() || html.at(after) == QLatin1Char('-') ||
                     html.at(after) == QLatin1Char(':')))
                    continue;
                if (!closing) {
                    open.push_back(at);
                } else if (!open.empty()) {
                    const qsizetype gt = html.indexOf(QLatin1Char('>'), after);
                    pairs.insert(open.back(), gt < 0 ? html.size() : gt + 1);
                    open.pop_back();
                }
            }
            found = m_closes.insert(name, pairs);
        }
        return found->value(from, tagEnd);
    }

    // The depth of the nearest open element named name, searching no further than an
    // element of the boundary; -1 when none.
    int findOpen(const char* name, std::initializer_list<const char*> boundary) const {
        if (m_openCount.value(QLatin1String(name)) <= 0) return -1;
        for (int k = int(m_stack.size()) - 1; k > 0; --k) {
            const QString& open = m_stack[size_t(k)]->name();
            if (open == QLatin1String(name)) return k;
            if (oneOf(open, boundary)) return -1;
        }
        return -1;
    }

    // The depth of the innermost open table or group of rows, where a row goes; -1 when
    // no table is open.
    int rowHolder() const {
        if (m_openCount.value(QStringLiteral("TABLE")) <= 0) return -1;
        for (int k = int(m_stack.size()) - 1; k > 0; --k) {
            const QString& open = m_stack[size_t(k)]->name();
            if (open == QLatin1String("TABLE") || isSection(open)) return k;
        }
        return -1;
    }

    // Closes the elements from depth on; they end where the tag that closes them starts.
    void popTo(int depth, qsizetype at) {
        if (depth <= 0) return;
        while (int(m_stack.size()) > depth)
            pop(at);
    }

    // Closes the element at depth and those in it, where the tag that closes them starts;
    // the formatting elements among those in it open again after it.
    void closeImplied(int depth, qsizetype at) {
        if (depth <= 0) return;
        const std::vector<Node*> closed = formattingAbove(depth);
        popTo(depth, at);
        reopen(closed, at);
    }

    // Whether an element that makes a block of its own is open inside the one at depth.
    bool holdsOpenBlock(int depth) const {
        for (size_t k = size_t(depth) + 1; k < m_stack.size(); ++k) {
            const QString& open = m_stack[k]->name();
            if (closesParagraph(open) || isStructural(open)) return true;
        }
        return false;
    }

    // The formatting elements open inside the element at depth, outermost first.
    std::vector<Node*> formattingAbove(int depth) const {
        std::vector<Node*> found;
        for (size_t k = size_t(depth) + 1; k < m_stack.size(); ++k)
            if (isFormatting(m_stack[k]->name()) && !m_stack[k]->ended) found.push_back(m_stack[k]);
        return found;
    }

    // Opens again, at at, the formatting elements an end tag closed though it named
    // another: the innermost, sixteen at most, and none of a name three of which are open
    // already (as a browser does), so that no markup makes this cost more than a fixed
    // amount for each tag, nor the nesting grow with the text.
    void reopen(const std::vector<Node*>& closed, qsizetype at) {
        std::vector<const Node*> chosen;
        QHash<QString, int> alike;
        for (auto it = closed.rbegin(); it != closed.rend() && chosen.size() < 16; ++it)
            if (m_openCount.value((*it)->name()) + alike[(*it)->name()]++ < 3)
                chosen.push_back(*it);
        for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
            Node* again = m_tree->make();
            again->tag = (*it)->tag;
            again->raw = (*it)->raw;
            again->start = at;
            again->reopened = true;
            append(again);
            push(again);
        }
    }

    Node* startTag(const Tag& tag, qsizetype tagStart, qsizetype tagEnd) {
        const QString& name = tag.Name;
        // A column group holds nothing but columns; the groups of rows and the column
        // groups of a table stand in the table itself.
        if (name != QLatin1String("COL") && m_stack.back()->is("COLGROUP")) pop(tagStart);
        if (isSection(name) || name == QLatin1String("COLGROUP") ||
            name == QLatin1String("CAPTION"))
            popTo(findOpen("TABLE", {}) + 1, tagStart);
        if (closesParagraph(name))
            closeImplied(findOpen("P", {"TD", "TH", "TABLE", "CAPTION", "BUTTON"}), tagStart);
        if (name == QLatin1String("LI"))
            closeImplied(findOpen("LI", {"UL", "OL", "DIR", "MENU", "TD", "TH", "TABLE"}),
                         tagStart);
        if (name == QLatin1String("DT") || name == QLatin1String("DD")) {
            closeImplied(findOpen("DT", {"DL", "TD", "TH", "TABLE"}), tagStart);
            closeImplied(findOpen("DD", {"DL", "TD", "TH", "TABLE"}), tagStart);
        }
        // A row stands in its table or group of rows, a cell in its row: what is open
        // between them ends there.
        if (name == QLatin1String("TR")) {
            const int row = findOpen("TR", {"TABLE"});
            popTo(row > 0 ? row : rowHolder() + 1, tagStart);
        }
        if (name == QLatin1String("TD") || name == QLatin1String("TH")) {
            popTo(findOpen("TD", {"TR", "TABLE"}), tagStart);
            popTo(findOpen("TH", {"TR", "TABLE"}), tagStart);
            const int row = findOpen("TR", {"TABLE"});
            popTo(row > 0 ? row + 1 : rowHolder() + 1, tagStart);
            // A cell straight inside the table stands in a row of its own.
            if (findOpen("TR", {"TABLE"}) < 0 && findOpen("TABLE", {}) > 0) {
                Node* row = m_tree->make();
                row->tag.Name = QStringLiteral("TR");
                row->raw = QStringLiteral("<TR>");
                row->start = tagStart;
                append(row);
                push(row);
            }
        }
        Node* node = m_tree->make();
        node->tag = tag;
        node->raw = m_html.mid(tagStart, tagEnd - tagStart);
        node->start = tagStart;
        append(node);
        return node;
    }

    void endTag(const QString& name, qsizetype tagStart, qsizetype tagEnd) {
        if (!closeElement(name, tagStart, tagEnd)) m_stray.push_back({tagStart, tagEnd});
    }

    // Closes the open element an end tag names; false when the tag closes nothing.
    bool closeElement(const QString& name, qsizetype tagStart, qsizetype tagEnd) {
        const bool structural =
            oneOf(name, {"TD", "TH", "TR", "TABLE", "CAPTION", "THEAD", "TBODY", "TFOOT"});
        if (!structural && m_openCount.value(name) <= 0 && name != QLatin1String("LI"))
            return false;
        for (int k = int(m_stack.size()) - 1; k > 0; --k) {
            const QString& open = m_stack[size_t(k)]->name();
            if (open == name && m_stack[size_t(k)]->ended) continue;
            if (open == name && isFormatting(name) && holdsOpenBlock(k)) {
                // The block goes on with its text, which is no longer formatted by it.
                Node* element = m_stack[size_t(k)];
                element->ended = true;
                --m_openCount[name];
                // What follows the block stands after the element, not in it.
                m_stack.erase(m_stack.begin() + k);
                Node* carrier = m_stack[size_t(k)];
                carrier->carries.push_back(element);
                carrier->carries.insert(carrier->carries.end(), element->carries.begin(),
                                        element->carries.end());
                element->carries.clear();
                Node* end = m_tree->make();
                end->unformats = element;
                end->start = tagStart;
                end->end = tagEnd;
                append(end);
                m_ended.push_back(end);
                return true;
            }
            if (open == name) {
                // The end of a cell or table ends all formatting in it.
                const std::vector<Node*> closed =
                    structural ? std::vector<Node*>() : formattingAbove(k);
                popTo(k + 1, tagStart);
                Node* element = m_stack.back();
                element->closed = true;
                element->endTagAt = tagStart;
                for (auto it = closed.rbegin(); it != closed.rend(); ++it)
                    element->closedWithin += QLatin1String("</") + (*it)->name() + QLatin1Char('>');
                pop(tagEnd);
                reopen(closed, tagEnd);
                return true;
            }
            // An end tag never closes a cell or a table it does not name.
            if (!structural && oneOf(open, {"TD", "TH", "TABLE", "CAPTION"})) return false;
            if (name == QLatin1String("LI") && isListElement(open)) return false;
            if (structural && name != QLatin1String("TABLE") && open == QLatin1String("TABLE"))
                return false;
        }
        return false;
    }

    // An element's source as written, kept whole: without the end tags in it that closed
    // nothing (elsewhere they might), and with the element and those inside it that are
    // still open where it ends closed there, as the reader closed them, so that the kept
    // markup reads back the same wherever it is written.
    QString keptSource(const Node& node) const {
        QString closes;
        for (const Node* open = &node; open && !open->closed;) {
            // An element whose formatting an end tag ended takes no other.
            if (!open->ended) closes.prepend(QLatin1String("</") + open->name() + QLatin1Char('>'));
            const Node* last = nullptr;
            for (auto it = open->children.rbegin(); it != open->children.rend() && !last; ++it)
                if (!(*it)->isText && !(*it)->unformats) last = *it;
            if (!last || last->end != open->end) break;
            if (last->name().isEmpty()) {
                // Markup the reader kept whole: it was closed where it ends.
                closes.prepend(last->ending);
                break;
            }
            open = last;
        }
        // The formatting its own end tag closed is closed before it, so that, written
        // elsewhere, it goes on formatting nothing after it.
        if (node.endTagAt >= 0 && !node.closedWithin.isEmpty())
            return sourceBetween(node, node.start, node.endTagAt) + node.closedWithin +
                   sourceBetween(node, node.endTagAt, node.end) + closes;
        return sourceBetween(node, node.start, node.end) + closes;
    }

    // The fragment from..to of the element kept as written, without the end tags in it that
    // closed nothing, nor those that ended the formatting of an element around it.
    QString sourceBetween(const Node& kept, qsizetype from, qsizetype to) const {
        std::vector<std::pair<qsizetype, qsizetype>> left;
        auto stray = std::lower_bound(m_stray.begin(), m_stray.end(),
                                      std::pair<qsizetype, qsizetype>{from, 0});
        for (; stray != m_stray.end() && stray->second <= to; ++stray)
            left.push_back(*stray);
        auto ended =
            std::lower_bound(m_ended.begin(), m_ended.end(), from,
                             [](const Node* marker, qsizetype at) { return marker->start < at; });
        for (; ended != m_ended.end() && (*ended)->end <= to; ++ended)
            if ((*ended)->unformats->depth < kept.depth)
                left.push_back({(*ended)->start, (*ended)->end});
        std::sort(left.begin(), left.end());
        QString source;
        qsizetype at = from;
        for (const auto& [tagStart, tagEnd] : left) {
            source += QStringView(m_html).sliced(at, tagStart - at);
            at = tagEnd;
        }
        source += QStringView(m_html).sliced(at, to - at);
        return source;
    }

    // Which elements hold something the field shows; the others, but for the parts of a
    // structure, are kept as written. Nodes were made parents first, so walking them
    // backwards sees every child before its parent.
    void settleContent(Tree& tree) {
        for (auto it = tree.nodes.rbegin(); it != tree.nodes.rend(); ++it) {
            Node* node = it->get();
            if (node == tree.root || node->unformats) continue;
            if (node->isText) {
                node->content = showsText(node->text);
            } else if (!node->object) {
                if (showsItself(node->name())) node->content = true;
                // An element opened again that holds nothing is nothing.
                if (!node->content && !isStructural(node->name()) && !node->reopened) {
                    node->object = true;
                    node->text = keptSource(*node);
                }
            }
            if (node->content && node->parent) node->parent->content = true;
            if (!node->isText && closesParagraph(node->name())) node->block = true;
            if (node->block && node->parent) node->parent->block = true;
        }
        // An element nested deeper than the field goes is kept as written with all it holds
        // (a table past the tables the field nests too), but for the parts of a structure,
        // which stay its parts. Nodes come parents first.
        for (const auto& owned : tree.nodes) {
            Node* node = owned.get();
            const Node* parent = node->parent;
            node->kept = parent && (parent->object || parent->kept);
            node->tables = (parent ? parent->tables : 0) + (node->is("TABLE") ? 1 : 0);
            if (node->is("TABLE"))
                for (Node* child : node->children)
                    if (child->is("CAPTION")) {
                        child->caption = true;
                        break;
                    }
            if (node->kept || node->isText || node->object || node->unformats || node == tree.root)
                continue;
            if ((node->depth >= kMaxDepth && !isStructural(node->name()) && !node->reopened) ||
                node->tables > kMaxTableDepth || (node->is("TABLE") && !hasCell(*node)) ||
                isKeptCaption(*node)) {
                node->object = true;
                node->text = keptSource(*node);
            }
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

QVariant idList(const QList<int>& ids) {
    return QVariant::fromValue(ids);
}

QList<int> idsOf(const QTextFormat& format, int property) {
    return format.property(property).value<QList<int>>();
}

// A number no other container of any document has.
int newContainerId() {
    static QAtomicInteger<int> counter;
    return ++counter;
}

class DocumentBuilder {
public:
    DocumentBuilder(QTextCursor cursor, const ReadOptions& options, bool inserting,
                    const QString& html)
        : m_cursor(cursor), m_options(options), m_baseFont(cursor.document()->defaultFont()),
          m_html(html) {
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
            m_ctx.wrapperIds = idsOf(m_cursor.blockFormat(), BlockWrapperIds);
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
        pushFrame(root, Frame::Children);
        run();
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
        bool inItem = false;      // an item of it is open
        int id = 0;               // its ListId
        // The containers and indent levels around it, and around its open item's LI.
        int wrappers = 0;
        int quote = 0;
        int itemWrappers = 0;
        int itemQuote = 0;
    };
    struct Context {
        QStringList wrappers;
        QList<int> wrapperIds;
        int quote = 0;
        Qt::Alignment alignment;
        std::vector<ListContext> lists;
        bool pre = false;
    };

    struct CellSource {
        const Node* node;
        int row, column, rowSpan, columnSpan;
    };

    struct TableWork {
        const Node* node = nullptr;
        std::vector<const Node*> rows;
        // Per row: the group of rows it stands in, or none.
        std::vector<const Node*> sections;
        // The table's column markup, as written.
        QString columns;
        std::vector<CellSource> cells;
        QTextTable* table = nullptr;
        size_t nextCell = 0;
    };

    // One element being read: the walk keeps its own stack, so no nesting of the markup
    // nests calls.
    struct Frame {
        enum Kind {
            Children,
            Paragraph,
            Container,
            List,
            ListItem,
            Inline,
            TablePrelude,
            TableCells,
            Cell
        };
        Kind kind = Children;
        const Node* node = nullptr;
        std::vector<const Node*> items;
        size_t next = 0;
        // What the element changed, put back when it ends.
        bool wasPre = false;
        bool ownList = false;
        QStringList wrappers;
        QList<int> wrapperIds;
        int quote = 0;
        Qt::Alignment alignment;
        std::shared_ptr<TableWork> table;
        // A cell: the state around the table.
        std::shared_ptr<Context> savedContext;
        QStringList savedInline;
        std::vector<const Node*> savedInlineNodes;
        QTextCursor savedCursor;
        QTextBlock savedCellFirst;
    };

    QTextCursor m_cursor;
    const ReadOptions& m_options;
    QFont m_baseFont;
    const QString& m_html;
    Context m_ctx;
    QStringList m_baseInline;
    QStringList m_inline;
    // The element of each entry of m_inline.
    std::vector<const Node*> m_inlineNodes;
    QString m_blockTag;
    bool m_blockOpen = false;
    bool m_blockFresh = false;
    QTextBlock m_cellFirstBlock; // the first block of the cell being filled
    bool m_inserting = false;
    bool m_tailSplit = false;
    bool m_pendingSpace = false;
    QTextCharFormat m_spaceFormat; // the format the pending blank was met in
    bool m_lineStart = true;
    std::vector<Frame> m_frames;

    QTextCharFormat charFormat() const {
        return FormatForTags(QTextCharFormat(), m_baseInline + m_inline, m_blockTag, m_baseFont,
                             m_ctx.wrappers);
    }

    Frame& pushFrame(const Node& node, Frame::Kind kind) {
        Frame frame;
        frame.kind = kind;
        frame.node = &node;
        frame.items.assign(node.children.begin(), node.children.end());
        m_frames.push_back(std::move(frame));
        return m_frames.back();
    }

    void run() {
        while (!m_frames.empty()) {
            const size_t top = m_frames.size() - 1;
            if (m_frames[top].kind == Frame::TableCells) {
                if (!nextCell(top)) {
                    Frame done = std::move(m_frames[top]);
                    m_frames.pop_back();
                    finishTable(done);
                }
                continue;
            }
            Frame& frame = m_frames[top];
            if (frame.next < frame.items.size()) {
                const Node* child = frame.items[frame.next++];
                visit(*child); // may push frames: frame is not used after
                continue;
            }
            Frame done = std::move(frame);
            m_frames.pop_back();
            leave(done);
        }
    }

    void visit(const Node& node) {
        if (node.unformats) return endFormatting(*node.unformats);
        if (node.isText) return text(node.text);
        if (node.object) return object(node);
        const QString& name = node.name();
        if (name == QLatin1String("BR")) return lineBreak();
        if (name == QLatin1String("IMG")) return picture(node);
        if (name == QLatin1String("HR")) return rule(node);
        if (name == QLatin1String("TABLE")) return table(node);
        if (isListElement(name)) return list(node);
        if (name == QLatin1String("LI")) return listItem(node);
        // A definition holding paragraphs is their container.
        if (oneOf(name, {"DT", "DD"}) && holdsBlock(node))
            return container(node, [&] {
                m_ctx.wrappers.append(NormalizedTag(node.name(), node.tag.Attributes));
                m_ctx.wrapperIds.append(newContainerId());
            });
        if (oneOf(name, {"P", "H1", "H2", "H3", "H4", "H5", "H6", "PRE", "ADDRESS", "DT", "DD"}))
            return paragraph(node);
        if (name == QLatin1String("CAPTION") && node.parent && node.parent->is("TABLE"))
            return caption(node);
        if (oneOf(name, {"TR", "TD", "TH", "CAPTION"})) {
            pushFrame(node, Frame::Children); // outside a table
            return;
        }
        if (name == QLatin1String("BLOCKQUOTE")) return container(node, [this] { ++m_ctx.quote; });
        if (name == QLatin1String("CENTER"))
            return container(node, [&] {
                // Kept as the container it is, its blocks centred.
                m_ctx.wrappers.append(NormalizedTag(node.name(), node.tag.Attributes));
                m_ctx.wrapperIds.append(newContainerId());
                m_ctx.alignment = Qt::AlignHCenter;
            });
        if (oneOf(name, {"DIV", "FORM", "FIELDSET", "SECTION", "ARTICLE", "ASIDE", "HEADER",
                         "FOOTER", "NAV", "FIGURE", "DL", "NOSCRIPT"}))
            return container(node, [&] {
                m_ctx.wrappers.append(NormalizedTag(node.name(), node.tag.Attributes));
                m_ctx.wrapperIds.append(newContainerId());
                if (const Qt::Alignment a = alignmentOf(node.tag.valueOf("ALIGN")))
                    m_ctx.alignment = a;
            });
        inlineElement(node);
    }

    void leave(Frame& frame) {
        switch (frame.kind) {
        case Frame::Children:
            return;
        case Frame::Paragraph:
            m_ctx.pre = frame.wasPre;
            endBlock();
            return;
        case Frame::Container:
            endBlock();
            m_ctx.wrappers = frame.wrappers;
            m_ctx.wrapperIds = frame.wrapperIds;
            m_ctx.quote = frame.quote;
            m_ctx.alignment = frame.alignment;
            return;
        case Frame::List:
            endBlock();
            m_ctx.lists.pop_back();
            return;
        case Frame::ListItem:
            endBlock();
            if (!m_ctx.lists.empty()) m_ctx.lists.back().inItem = false;
            // An empty item is still an item: the next one does not take its place.
            m_blockFresh = false;
            if (frame.ownList) m_ctx.lists.pop_back();
            return;
        case Frame::Inline:
            endFormatting(*frame.node);
            return;
        case Frame::TablePrelude:
            endBlock();
            startTable(*frame.table);
            return;
        case Frame::Cell:
            endBlock();
            m_ctx = std::move(*frame.savedContext);
            m_inline = frame.savedInline;
            m_inlineNodes = frame.savedInlineNodes;
            m_cursor = frame.savedCursor;
            m_cellFirstBlock = frame.savedCellFirst;
            return;
        case Frame::TableCells:
            return;
        }
    }

    // ---- blocks ----

    void startBlock(const QString& tag, const QString& attributes, Qt::Alignment alignment) {
        QTextBlockFormat format;
        if (!tag.isEmpty()) format.setProperty(BlockTag, tag);
        if (!attributes.isEmpty()) format.setProperty(BlockAttributes, attributes);
        if (!m_ctx.wrappers.isEmpty()) {
            format.setProperty(BlockWrappers, m_ctx.wrappers);
            format.setProperty(BlockWrapperIds, idList(m_ctx.wrapperIds));
        }
        format.setIndent(m_ctx.quote);
        const Qt::Alignment align = alignment ? alignment : m_ctx.alignment;
        if (align) format.setAlignment(align);
        m_blockTag = tag;
        if (m_inserting && !m_tailSplit) splitTail();
        if (m_blockFresh) {
            // A list item's block stays in its list, its item's attributes with it.
            const QTextBlockFormat item = m_cursor.blockFormat();
            format.setObjectIndex(item.objectIndex());
            if (item.hasProperty(ItemAttributes))
                format.setProperty(ItemAttributes, item.property(ItemAttributes));
            if (!m_cursor.currentList())
                inOpenList(format);
            else
                placeInItem(format);
            m_cursor.setBlockFormat(format);
            // A cell keeps its own format in its first block's character format.
            if (m_cursor.block() != m_cellFirstBlock) m_cursor.setBlockCharFormat(charFormat());
        } else {
            inOpenList(format);
            m_cursor.insertBlock(format, charFormat());
        }
        m_blockOpen = true;
        m_blockFresh = true;
        m_pendingSpace = false;
        m_lineStart = true;
    }

    // What follows the first paragraph of a list item stays in the item, what stands straight
    // in a list between its items stays in the list (and in the lists that one stands
    // straight in), indented as the items.
    void inOpenList(QTextFormat& format) const {
        if (m_ctx.lists.empty()) return;
        auto holder = m_ctx.lists.rbegin();
        while (holder != m_ctx.lists.rend() && !holder->inItem)
            ++holder;
        if (holder != m_ctx.lists.rbegin()) straightIn(format, holder);
        if (holder != m_ctx.lists.rend() && holder->list)
            format.setProperty(ItemOfList, holder->list->objectIndex());
        else if (holder == m_ctx.lists.rbegin())
            return;
        const qreal margin =
            m_ctx.lists.back().format.indent() * m_cursor.document()->indentWidth();
        if (format.isBlockFormat())
            format.setProperty(QTextFormat::BlockLeftMargin, margin);
        else
            format.setProperty(QTextFormat::FrameLeftMargin, margin);
    }

    // The containers opened in a list item before its text stand in the item, around the
    // item's first block.
    void placeInItem(QTextBlockFormat& format) const {
        if (m_ctx.lists.empty()) return;
        const ListContext& open = m_ctx.lists.back();
        if (!open.inItem || !open.list || m_cursor.currentList() != open.list) return;
        if (m_ctx.wrappers.size() > open.itemWrappers || m_ctx.quote > open.itemQuote)
            format.setProperty(ItemPlace, idList({open.itemWrappers, open.itemQuote}));
    }

    // The lists from the innermost one out to holder (not included): the format stands
    // straight in them.
    template <typename Iterator> void straightIn(QTextFormat& format, Iterator holder) const {
        QStringList tags;
        QList<int> ids;
        for (auto it = m_ctx.lists.rbegin(); it != holder; ++it) {
            tags.prepend(it->format.property(ListTag).toString());
            ids.prepend(it->id);
        }
        const ListContext& outermost = *std::prev(holder);
        format.setProperty(ListOuterTags, tags);
        format.setProperty(ListOuterIds, idList(ids));
        format.setProperty(ListOuterPlace, idList({outermost.wrappers, outermost.quote}));
    }

    // A list of this place, with nothing in it yet.
    void openList(QTextListFormat format) {
        const int id = newContainerId();
        format.setProperty(ListId, id);
        m_ctx.lists.push_back(
            {format, nullptr, false, id, int(m_ctx.wrappers.size()), m_ctx.quote});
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
        const bool wasPre = m_ctx.pre;
        startBlock(node.name(), attributeText(attributesWithout(node.tag, {"ALIGN"})),
                   alignmentOf(node.tag.valueOf("ALIGN")));
        Frame& frame = pushFrame(node, Frame::Paragraph);
        frame.wasPre = wasPre;
        m_ctx.pre = wasPre || node.is("PRE");
    }

    template <typename Change> void container(const Node& node, Change change) {
        endBlock();
        Frame& frame = pushFrame(node, Frame::Container);
        frame.wrappers = m_ctx.wrappers;
        frame.wrapperIds = m_ctx.wrapperIds;
        frame.quote = m_ctx.quote;
        frame.alignment = m_ctx.alignment;
        change();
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
        // The lists it stands straight in, outside their items, are written around it.
        auto holder = m_ctx.lists.rbegin();
        while (holder != m_ctx.lists.rend() && !holder->inItem)
            ++holder;
        if (holder != m_ctx.lists.rbegin()) {
            straightIn(format, holder);
            format.clearProperty(ListOuterPlace);
        }
        // A list in an item stays there, though containers of the item stand around it.
        if (holder != m_ctx.lists.rend() && holder->list)
            format.setProperty(ItemOfList, holder->list->objectIndex());
        openList(format);
        pushFrame(node, Frame::List);
    }

    void listItem(const Node& node) {
        bool ownList = false;
        if (m_ctx.lists.empty()) {
            // A list item outside a list stands in a list of its own.
            QTextListFormat format;
            format.setStyle(QTextListFormat::ListDisc);
            format.setIndent(m_ctx.quote + 1);
            format.setProperty(ListTag, QStringLiteral("<UL>"));
            format.setProperty(ListQuoteLevel, m_ctx.quote);
            openList(format);
            ownList = true;
        }
        endBlock();
        startBlock(QString(), QString(), {});
        ListContext& context = m_ctx.lists.back();
        if (!context.list)
            context.list = m_cursor.createList(context.format);
        else
            context.list->add(m_cursor.block());
        context.inItem = true;
        context.itemWrappers = int(m_ctx.wrappers.size());
        context.itemQuote = m_ctx.quote;
        // An item stands in its list, not beside its items.
        QTextBlockFormat format = m_cursor.blockFormat();
        for (const int property : {int(ItemOfList), int(ListOuterTags), int(ListOuterIds),
                                   int(ListOuterPlace), int(QTextFormat::BlockLeftMargin)})
            format.clearProperty(property);
        const QString attributes = attributeText(node.tag.Attributes);
        if (!attributes.isEmpty()) format.setProperty(ItemAttributes, attributes);
        m_cursor.setBlockFormat(format);
        Frame& frame = pushFrame(node, Frame::ListItem);
        frame.ownList = ownList;
    }

    // ---- tables ----

    // Whether an element holds a row of the table it stands in.
    static bool holdsRow(const Node& node) {
        std::vector<const Node*> work{&node};
        while (!work.empty()) {
            const Node* current = work.back();
            work.pop_back();
            if (current->is("TR")) return true;
            if (current->is("TABLE") && current != &node) continue;
            for (const Node* child : current->children)
                if (!child->isText && !child->object) work.push_back(child);
        }
        return false;
    }

    void table(const Node& node) {
        endBlock();
        auto work = std::make_shared<TableWork>();
        work->node = &node;
        collectRows(node, work->rows);
        for (const Node* row : work->rows) {
            const Node* section = nullptr;
            for (const Node* p = row->parent; p && p != &node && !section; p = p->parent)
                if (isSection(p->name())) section = p;
            work->sections.push_back(section);
        }
        // What stands in the table outside its cells goes before the table (its text,
        // markup kept as written, elements that hold no row), the caption last, next to
        // the table it is written back into; the column markup goes with the table.
        Frame& frame = pushFrame(node, Frame::TablePrelude);
        frame.table = work;
        frame.items.clear();
        std::vector<const Node*> holders{&node};
        for (const Node* child : node.children)
            if (!child->isText && isSection(child->name())) holders.push_back(child);
        holders.insert(holders.end(), work->rows.begin(), work->rows.end());
        const Node* caption = nullptr;
        for (const Node* holder : holders)
            for (const Node* child : holder->children) {
                if (child->isText) {
                    if (child->content) frame.items.push_back(child);
                } else if (child->is("CAPTION") && child->object && !caption && holder == &node) {
                    caption = child;
                } else if (child->object) {
                    if (holder != &node || !isColumnMarkup(child->text))
                        frame.items.push_back(child);
                    else
                        work->columns += child->text;
                } else if (child->is("CAPTION") && !caption && holder == &node) {
                    caption = child;
                } else if (!child->is("TR") && !child->is("TD") && !child->is("TH") &&
                           !isSection(child->name()) && !holdsRow(*child)) {
                    frame.items.push_back(child);
                }
            }
        if (caption) frame.items.push_back(caption);
    }

    // A table's caption: a block of its own before the table, centred as a browser shows
    // it, written back into the table.
    void caption(const Node& node) {
        endBlock();
        startBlock(node.name(), attributeText(node.tag.Attributes), Qt::AlignHCenter);
        Frame& frame = pushFrame(node, Frame::Paragraph);
        frame.wasPre = m_ctx.pre;
    }

    void startTable(TableWork& work) {
        const Node& node = *work.node;
        std::vector<std::vector<bool>> taken;
        int columns = 0;
        const auto& rows = work.rows;
        for (int r = 0; r < int(rows.size()); ++r) {
            if (int(taken.size()) <= r) taken.resize(size_t(r) + 1);
            int c = 0;
            for (const Node* child : rows[size_t(r)]->children) {
                if (child->isText || child->object || !(child->is("TD") || child->is("TH")))
                    continue;
                auto& line = taken[size_t(r)];
                while (c < int(line.size()) && line[size_t(c)])
                    ++c;
                const int rowSpan = spanOf(*child, "ROWSPAN");
                const int columnSpan = spanOf(*child, "COLSPAN");
                work.cells.push_back({child, r, c, rowSpan, columnSpan});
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
        if (rowCount == 0 || columns == 0) {
            return;
        }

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
        if (!m_ctx.wrappers.isEmpty()) {
            format.setProperty(TableWrappers, m_ctx.wrappers);
            format.setProperty(TableWrapperIds, idList(m_ctx.wrapperIds));
        }
        format.setLeftMargin(m_ctx.quote * m_cursor.document()->indentWidth());
        inOpenList(format);
        if (!work.columns.isEmpty()) format.setProperty(TableColumns, work.columns);

        QTextTable* table = m_cursor.insertTable(rowCount, columns, format);
        for (const CellSource& cell : work.cells) {
            const int rowSpan = std::min(cell.rowSpan, rowCount - cell.row);
            const int columnSpan = std::min(cell.columnSpan, columns - cell.column);
            if (rowSpan > 1 || columnSpan > 1)
                table->mergeCells(cell.row, cell.column, rowSpan, columnSpan);
        }
        work.table = table;
        Frame frame;
        frame.kind = Frame::TableCells;
        frame.node = &node;
        frame.table = std::make_shared<TableWork>(std::move(work));
        m_frames.push_back(std::move(frame));
    }

    // Starts filling the next cell of the table frame at index; false when all are filled.
    bool nextCell(size_t index) {
        TableWork& work = *m_frames[index].table;
        if (work.nextCell >= work.cells.size()) return false;
        const CellSource& source = work.cells[work.nextCell++];
        QTextTableCell cell = work.table->cellAt(source.row, source.column);
        Frame frame;
        frame.kind = Frame::Cell;
        frame.node = source.node;
        frame.items.assign(source.node->children.begin(), source.node->children.end());
        frame.savedContext = std::make_shared<Context>(std::move(m_ctx));
        frame.savedInline = m_inline;
        frame.savedInlineNodes = m_inlineNodes;
        frame.savedCursor = m_cursor;
        frame.savedCellFirst = m_cellFirstBlock;
        m_ctx = Context();
        Qt::Alignment alignment = alignmentOf(source.node->tag.valueOf("ALIGN"));
        if (!alignment && source.node->is("TH")) alignment = Qt::AlignHCenter;
        m_ctx.alignment = alignment;
        m_inline.clear();
        m_inlineNodes.clear();
        m_cursor = cell.firstCursorPosition();
        m_blockOpen = false;
        m_blockFresh = true;
        m_cellFirstBlock = m_cursor.block();
        // The cell's first block takes the cell's alignment even when it stays empty.
        startBlock(QString(), QString(), {});
        m_frames.push_back(std::move(frame));
        return true;
    }

    void finishTable(Frame& frame) {
        TableWork& work = *frame.table;
        QTextTable* table = work.table;
        // The cell and row tags go on last: a cell's format is its first block's.
        QHash<const Node*, int> sectionIds;
        for (const Node* section : work.sections)
            if (section && !sectionIds.contains(section))
                sectionIds.insert(section, newContainerId());
        for (const CellSource& cell : work.cells)
            tagCell(table, cell);
        markFillerCells(table);
        // Every cell that starts in a row carries the row's group, the cells Qt added too, so
        // that a row with no cell of its own stays in its group.
        for (int r = 0; r < table->rows() && r < int(work.sections.size()); ++r) {
            const Node* section = work.sections[size_t(r)];
            if (!section) continue;
            for (int c = 0; c < table->columns(); ++c) {
                QTextTableCell tableCell = table->cellAt(r, c);
                if (tableCell.row() != r || tableCell.column() != c) continue;
                QTextCharFormat f = tableCell.format();
                f.setProperty(RowSection, NormalizedTag(section->name(), section->tag.Attributes));
                f.setProperty(RowSectionId, sectionIds.value(section));
                tableCell.setFormat(f);
            }
        }
        for (int r = 0; r < int(work.rows.size()); ++r) {
            const Node& row = *work.rows[size_t(r)];
            if (row.tag.Attributes.isEmpty()) continue;
            QTextTableCell first = FirstCellOfRow(table, r);
            if (!first.isValid()) continue;
            QTextCharFormat f = first.format();
            f.setProperty(RowTag, NormalizedTag(row.name(), row.tag.Attributes));
            first.setFormat(f);
        }
        m_cursor = table->lastCursorPosition();
        m_cursor.movePosition(QTextCursor::NextBlock);
        m_blockOpen = false;
        m_blockFresh = m_cursor.block().length() <= 1;
        // The block Qt keeps after a table is of the place the table stands in, so that,
        // left empty, it adds nothing there.
        if (m_blockFresh && !m_inserting) {
            QTextBlockFormat format;
            if (!m_ctx.wrappers.isEmpty()) {
                format.setProperty(BlockWrappers, m_ctx.wrappers);
                format.setProperty(BlockWrapperIds, idList(m_ctx.wrapperIds));
            }
            format.setIndent(m_ctx.quote);
            if (m_ctx.alignment) format.setAlignment(m_ctx.alignment);
            inOpenList(format);
            if (QTextList* list = m_cursor.currentList()) list->remove(m_cursor.block());
            m_cursor.setBlockFormat(format);
        }
    }

    // The cells Qt's table needs where a row of the author's has none.
    static void markFillerCells(QTextTable* table) {
        for (int r = 0; r < table->rows(); ++r)
            for (int c = 0; c < table->columns(); ++c) {
                QTextTableCell cell = table->cellAt(r, c);
                QTextCharFormat format = cell.format();
                if (cell.row() != r || cell.column() != c || format.hasProperty(CellTag)) continue;
                format.setProperty(FillerCell, true);
                cell.setFormat(format);
            }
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

    // ---- inline content ----

    void text(const QString& content) {
        if (m_ctx.pre) {
            QString t = content;
            t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            t.removeIf([](QChar c) {
                return c.unicode() < 0x20 && c != QLatin1Char('\n') && c != QLatin1Char('\t');
            });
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
            } else if (c.unicode() >= 0x20) {
                // Other control characters are no text of a page: HTML has no way to
                // write them.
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

    // Markup kept as written: one character carrying its source.
    void object(const Node& node) {
        // Kept markup that would end a paragraph stands in a block of its own, outside any
        // paragraph, as the reader saw it.
        // A caption stays next to its table, after the paragraph of the list item the
        // table stands in.
        const bool caption = isKeptCaption(node);
        if (caption || node.block) {
            endBlock();
            if (caption && m_cursor.currentList()) m_blockFresh = false;
            startBlock(QString(), QString(), {});
            QTextBlockFormat format = m_cursor.blockFormat();
            format.setProperty(KeptBlock, true);
            m_cursor.setBlockFormat(format);
            insertObject(node);
            endBlock();
            return;
        }
        ensureBlock();
        insertPendingSpace();
        insertObject(node);
    }

    void insertObject(const Node& node) {
        QTextCharFormat format = charFormat();
        format.setObjectType(MarkupObjectType);
        format.setProperty(MarkupSource, node.text);
        m_cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
        m_lineStart = false;
    }

    void inlineElement(const Node& node) {
        m_inline.append(NormalizedTag(node.name(), node.tag.Attributes));
        m_inlineNodes.push_back(&node);
        pushFrame(node, Frame::Inline);
    }

    // The text from here on is no longer formatted by the element (when it still was).
    void endFormatting(const Node& element) {
        for (size_t k = m_inlineNodes.size(); k-- > 0;)
            if (m_inlineNodes[k] == &element) {
                m_inlineNodes.erase(m_inlineNodes.begin() + qsizetype(k));
                m_inline.removeAt(qsizetype(k));
                return;
            }
    }
};

Tree parseTree(const QString& html) {
    return TreeBuilder(html).parse();
}

} // namespace

void Load(QTextDocument* document, const QString& html, const ReadOptions& options) {
    ShowMarkupMarkers(document);
    document->clear();
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    const Tree tree = parseTree(html);
    DocumentBuilder builder(cursor, options, false, html);
    builder.build(*tree.root);
    builder.settleTrailingBlock();
    cursor.endEditBlock();
}

void Insert(QTextCursor& cursor, const QString& html, const ReadOptions& options) {
    ShowMarkupMarkers(cursor.document());
    cursor.beginEditBlock();
    if (cursor.hasSelection()) cursor.removeSelectedText();
    const Tree tree = parseTree(html);
    DocumentBuilder builder(cursor, options, true, html);
    builder.build(*tree.root);
    cursor.endEditBlock();
    cursor = builder.cursor();
}

} // namespace HtmlFragment
