// Author markup made valid XHTML 1.1 for the e-book pages: the presentational elements
// and attributes of older pages become styles, and lists, quotes and tables hold only
// what they may.
#include "export/OVX2ePubModule.h"

#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>
#include <memory>
#include <vector>

namespace OVX2ePubModule {

namespace {

using Names = QSet<QString>;

// A small element tree of well-formed markup.
struct Node {
    // Set by parse for runs of characters. Such a node has no attributes or children, so the code
    // tests this flag before it reads name as a tag.
    bool text = false;
    QString name; // the tag, or the text of a text node
    // Kept in the order of the markup, with names as written until Mapper::fixAttributes puts them
    // in lower case.
    QVector<QPair<QString, QString>> attributes;
    // The parent owns its children: taking a node out without keeping the result destroys
    // everything below it.
    std::vector<std::unique_ptr<Node>> children;
    // Not owning; null for the root and for a node that has been taken out. insert and take keep
    // it in step with children.
    Node* parent = nullptr;

    bool hasAttribute(const QString& a) const {
        for (const auto& p : attributes)
            if (p.first == a) return true;
        return false;
    }
    // A missing attribute and an empty one both answer ""; hasAttribute tells them apart.
    QString attribute(const QString& a) const {
        for (const auto& p : attributes)
            if (p.first == a) return p.second;
        return {};
    }
    // An existing name keeps its place and gets the new value, so no name is added twice, which
    // well-formed XML forbids.
    void setAttribute(const QString& a, const QString& v) {
        for (auto& p : attributes)
            if (p.first == a) {
                p.second = v;
                return;
            }
        attributes.append({a, v});
    }
    void removeAttribute(const QString& a) {
        for (int i = 0; i < attributes.size(); ++i)
            if (attributes[i].first == a) {
                attributes.remove(i);
                return;
            }
    }
    // Answers -1 for a node that is no child here; take does not check for that, so callers pass
    // real children only.
    int indexOf(const Node* child) const {
        for (size_t i = 0; i < children.size(); ++i)
            if (children[i].get() == child) return int(i);
        return -1;
    }
    // Ownership passes to the caller, and the later siblings move down by one, which loops that
    // call this have to allow for.
    std::unique_ptr<Node> take(int i) {
        std::unique_ptr<Node> n = std::move(children[size_t(i)]);
        children.erase(children.begin() + i);
        n->parent = nullptr;
        return n;
    }
    // An index equal to the number of children appends. The returned pointer stays good while the
    // tree owns the node, since a growing vector moves the owning pointers and not the nodes.
    Node* insert(int i, std::unique_ptr<Node> n) {
        n->parent = this;
        Node* raw = n.get();
        children.insert(children.begin() + i, std::move(n));
        return raw;
    }
    Node* append(std::unique_ptr<Node> n) { return insert(int(children.size()), std::move(n)); }
    // The comparison heeds case, so it is reliable only for elements whose names fixElement has
    // already put in lower case.
    bool isElement(const char* tag) const { return !text && name == QLatin1String(tag); }
};

std::unique_ptr<Node> element(const QString& tag) {
    auto n = std::make_unique<Node>();
    n->name = tag;
    return n;
}

// An element is never blank, not even an empty one; only text made up of white space is.
bool isBlank(const Node& n) {
    return n.text && n.name.trimmed().isEmpty();
}

// Moves the children of n into its parent in its place and removes n.
void unwrap(Node* n) {
    // Each child is taken from the front while the insert position moves on, which keeps the
    // order: [x, n, y] with n holding [p, q] becomes [x, p, q, y]. The node n is destroyed on
    // return, so the caller's pointer to it is dead.
    Node* parent = n->parent;
    int at = parent->indexOf(n);
    std::unique_ptr<Node> self = parent->take(at);
    while (!self->children.empty())
        parent->insert(at++, self->take(0));
}

// The node's whole subtree goes with it, and the caller's pointer is dead afterwards.
void removeNode(Node* n) {
    Node* parent = n->parent;
    parent->take(parent->indexOf(n));
}

const Names& blockElements() {
    static const Names names = {"address", "blockquote", "div", "dl", "h1", "h2",  "h3",    "h4",
                                "h5",      "h6",         "hr",  "ol", "p",  "pre", "table", "ul"};
    return names;
}

// Together with textOnlyElements this tells fixContent which elements must not be left holding
// block content.
const Names& inlineElements() {
    static const Names names = {"a",    "abbr",   "acronym", "b",   "big", "cite", "code",
                                "dfn",  "em",     "i",       "kbd", "q",   "samp", "small",
                                "span", "strong", "sub",     "sup", "tt",  "var",  "br",
                                "img",  "map",    "del",     "ins"};
    return names;
}

// Elements that may hold only block content, and the text-only ones that may not hold it.
const Names& textOnlyElements() {
    static const Names names = {"p",  "h1",  "h2",      "h3", "h4",     "h5",
                                "h6", "pre", "address", "dt", "caption"};
    return names;
}

// These vanish together with their content, unlike an unknown element, which loses only its tags:
// the text of a script must not turn up on the page.
const Names& droppedElements() {
    static const Names names = {"script",   "style",  "object",   "embed",  "applet", "iframe",
                                "input",    "select", "textarea", "button", "param",  "noscript",
                                "head",     "title",  "meta",     "link",   "frame",  "frameset",
                                "basefont", "option", "bgsound"};
    return names;
}

// An element outside this set is unwrapped by fixElement; a "form", for instance, loses its tags
// while its content stays.
const Names& knownElements() {
    static const Names names = blockElements() + inlineElements() +
                               Names{"li",    "dd",    "dt", "caption", "col", "colgroup", "tbody",
                                     "thead", "tfoot", "tr", "td",      "th",  "area"};
    return names;
}

// Kept on every element, though fixAttributes deals with "id" and "style" itself before it looks
// here.
const Names& commonAttributes() {
    static const Names names = {"id", "class", "style", "title", "xml:lang", "dir"};
    return names;
}

// This decides more than what is kept: fixAttributes turns presentational attributes such as
// align, width and border into styles just where they are missing here. So width stays an
// attribute on an "img" but becomes a style on a "td".
Names allowedAttributes(const QString& tag) {
    static const Names cells = {"abbr",    "axis",  "headers", "scope", "rowspan",
                                "colspan", "align", "valign",  "char",  "charoff"};
    static const Names rows = {"align", "valign", "char", "charoff"};
    if (tag == QLatin1String("a"))
        return {"href", "hreflang", "type", "rel", "rev", "charset", "accesskey", "tabindex"};
    if (tag == QLatin1String("img"))
        return {"src", "alt", "longdesc", "height", "width", "usemap", "ismap"};
    if (tag == QLatin1String("area"))
        return {"href", "alt", "shape", "coords", "nohref", "accesskey", "tabindex"};
    if (tag == QLatin1String("table"))
        return {"summary", "width", "border", "frame", "rules", "cellspacing", "cellpadding"};
    if (tag == QLatin1String("td") || tag == QLatin1String("th")) return cells;
    if (tag == QLatin1String("tr") || tag == QLatin1String("tbody") ||
        tag == QLatin1String("thead") || tag == QLatin1String("tfoot"))
        return rows;
    if (tag == QLatin1String("col") || tag == QLatin1String("colgroup"))
        return rows + Names{"span", "width"};
    if (tag == QLatin1String("blockquote") || tag == QLatin1String("q")) return {"cite"};
    if (tag == QLatin1String("del") || tag == QLatin1String("ins")) return {"cite", "datetime"};
    return {};
}

bool isAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// A letter of [A-Za-z] matched ignoring case as our pattern matching always did: the long
// s and the Kelvin sign are the other forms of "s" and "k".
bool isLetterIgnoringCase(QChar c) {
    return isAsciiLetter(c) || c == QChar(0x17F) || c == QChar(0x212A);
}

// Whether text starts with the lower-case ASCII word, ignoring case as above.
bool startsWithIgnoringCase(QStringView text, QLatin1String word) {
    if (text.size() < word.size()) return false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        const char16_t c = text[i].unicode();
        const char w = word[i].toLatin1();
        if (c == char16_t(w)) continue;
        if (w >= 'a' && w <= 'z' && c == char16_t(w - 'a' + 'A')) continue;
        if ((w == 's' && c == 0x17F) || (w == 'k' && c == 0x212A)) continue;
        return false;
    }
    return true;
}

// An XML name without a colon; a single line end after it is let through, as before.
bool isNCName(QStringView id) {
    // Only the local view is shortened. "_a1" and "a.b" pass, while "1a", "a:b" and names with
    // letters outside ASCII do not.
    if (id.endsWith(u'\n')) id.chop(1);
    if (id.isEmpty() || !(isAsciiLetter(id[0]) || id[0] == u'_')) return false;
    for (const QChar c : id.sliced(1))
        if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != u'-' && c != u'_' && c != u'.')
            return false;
    return true;
}

// Bare digits are pixels in old markup but need a unit in a style: "12" gives "12px", while "50%",
// "2em" and "" come back as they are, only trimmed.
QString length(const QString& value) {
    const QString v = value.trimmed();
    const bool number = !v.isEmpty() && std::all_of(v.cbegin(), v.cend(), isAsciiDigit);
    return number ? v + QStringLiteral("px") : v;
}

// The sizes 1 to 7 index the list, so "3" gives "medium"; numbers outside are clamped, "0" to
// "x-small" and "9" to "xx-large". Signs are tested first, since toInt would read "+1" as a plain
// 1. Anything else answers "", for which addStyle adds nothing.
QString fontSize(const QString& value) {
    static const QStringList sizes = {"x-small", "small",    "medium",  "large",
                                      "x-large", "xx-large", "xx-large"};
    const QString v = value.trimmed();
    if (v.startsWith(QLatin1Char('+'))) return QStringLiteral("larger");
    if (v.startsWith(QLatin1Char('-'))) return QStringLiteral("smaller");
    bool ok = false;
    const int n = v.toInt(&ok);
    if (!ok) return {};
    return sizes[std::clamp(n, 1, 7) - 1];
}

// Single letters are compared as written because "a" and "A" ask for different numbering; the
// bullet words match in any case. An unknown type answers "", which leaves the list without the
// style.
QString listStyle(const QString& type) {
    if (type == QLatin1String("1")) return QStringLiteral("decimal");
    if (type == QLatin1String("a")) return QStringLiteral("lower-alpha");
    if (type == QLatin1String("A")) return QStringLiteral("upper-alpha");
    if (type == QLatin1String("i")) return QStringLiteral("lower-roman");
    if (type == QLatin1String("I")) return QStringLiteral("upper-roman");
    const QString t = type.toLower();
    if (t == QLatin1String("disc") || t == QLatin1String("circle") || t == QLatin1String("square"))
        return t;
    return {};
}

// A safe value for a style property: no characters that end the declaration.
QString styleValue(const QString& value) {
    // The characters are taken out, not escaped: "red;color:blue" becomes "redcolor:blue", a
    // meaningless value but still a single declaration.
    QString v = value.trimmed();
    v.removeIf([](QChar c) {
        return c == u';' || c == u'{' || c == u'}' || c == u'"' || c == u'<' || c == u'>' ||
               c == u'\\';
    });
    return v;
}

// The author's own style, declaration by declaration: each kept whole but for characters
// that could leave the attribute or the declaration, and none that would fetch anything
// (an e-book names no remote resource and loads nothing outside itself).
QString authorStyle(const QString& value) {
    // Pages are mapped on several threads at once: each has its own pattern.
    static thread_local const QRegularExpression fetches(
        QStringLiteral("url\\s*\\(|image-set|image\\s*\\(|@import|expression|script:"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList kept;
    for (const QString& declaration : value.split(QLatin1Char(';'))) {
        // This must come before styleValue, which would strip the backslash. CSS reads a backslash
        // as an escape, so a spelling such as "u\72l(" means "url(" without matching the pattern;
        // the whole declaration is dropped.
        if (declaration.contains(QLatin1Char('\\')) || fetches.match(declaration).hasMatch())
            continue;
        const QString v = styleValue(declaration);
        // Pieces without a colon are no declarations; this also drops the empty ones, so
        // "color:red;;" comes out as "color:red".
        if (v.contains(QLatin1Char(':'))) kept << v;
    }
    return kept.join(QLatin1Char(';'));
}

// Reworks the tree in place, from the inside out: an element is renamed and its attributes
// rebuilt, then its children are fixed, and last its content is checked against what the element
// may hold. One Mapper serves one piece of markup, and the ids it has handed out are its only
// state.
class Mapper {
public:
    void fixChildren(Node* parent) {
        // Children may be replaced while they are fixed: walk by index over a snapshot.
        std::vector<Node*> snapshot;
        // Fixing a child may remove or unwrap that child but never a sibling, so the remaining
        // pointers stay good. Nodes lifted into this parent by an unwrap are not in the snapshot
        // and have been fixed already.
        for (const auto& c : parent->children)
            snapshot.push_back(c.get());
        for (Node* child : snapshot)
            if (!child->text) fixElement(child);
    }

    // Filled in document order: the first element to claim an id keeps it, and a later one with
    // the same id loses its own.
    QSet<QString> ids;

private:
    // A value that is empty once cleaned adds nothing, so callers can pass on the "" of fontSize
    // or listStyle without testing it.
    static void addStyle(QStringList& styles, const QString& property, const QString& value) {
        const QString v = styleValue(value);
        if (!v.isEmpty()) styles << property + QLatin1Char(':') + v;
    }

    // Looks at direct children only. "li" is added because it is missing from blockElements, yet
    // cannot stand in inline or text-only elements either.
    static bool hasBlockChild(const Node* e) {
        for (const auto& c : e->children)
            if (!c->text && (blockElements().contains(c->name) || c->name == QLatin1String("li")))
                return true;
        return false;
    }

    // Wraps every run of children for which wrap answers true in a new element.
    template <typename Pred> static void wrapRuns(Node* parent, const QString& tag, Pred wrap) {
        // The wrapper of the current run, null between runs. With X not to be wrapped, [a, b, X,
        // c] becomes [W(a, b), X, W(c)].
        Node* holder = nullptr;
        for (int i = 0; i < int(parent->children.size());) {
            Node* child = parent->children[size_t(i)].get();
            if (child == holder) {
                ++i;
                continue;
            }
            if (wrap(*child)) {
                // The wrapper goes in before the child and i steps past it, back onto the child.
                // Taking the child out then brings the next sibling to i, so i is not advanced.
                if (!holder) holder = parent->insert(i++, element(tag));
                holder->append(parent->take(i));
            } else {
                // Whatever is not wrapped ends the run, blank text too where the test refuses it:
                // two stray "b" elements in a list with a space between them become two items.
                holder = nullptr;
                ++i;
            }
        }
    }

    static void removeBlankText(Node* e) {
        // Walked from the end, so that taking a child out does not shift those still to be looked
        // at.
        for (int i = int(e->children.size()) - 1; i >= 0; --i)
            if (isBlank(*e->children[size_t(i)])) e->take(i);
    }

    void fixAttributes(Node* e, const QString& tag) {
        const Names allowed = allowedAttributes(tag);
        QStringList styles;
        // Read before the list is cleared below; the loop then skips "style", and the cleaned text
        // is put back at the end.
        const QString existingStyle = authorStyle(e->attribute(QStringLiteral("style")));
        // The attributes are rebuilt from this copy, so whatever no branch below puts back is
        // gone.
        const QVector<QPair<QString, QString>> list = e->attributes;
        e->attributes.clear();
        QString id;
        for (const auto& [rawName, value] : list) {
            const QString name = rawName.toLower();
            if (name == QLatin1String("style")) continue;
            if (name == QLatin1String("id") ||
                ((tag == QLatin1String("a") || tag == QLatin1String("map")) &&
                 name == QLatin1String("name"))) {
                // The first usable value wins, whether it came as "id" or as the old "name" of an
                // anchor or map. A value that is no XML name or is already taken is dropped.
                if (id.isEmpty() && isNCName(value) && !ids.contains(value)) id = value;
                continue;
            }
            if (name == QLatin1String("lang")) {
                // XHTML 1.1 knows only "xml:lang". Where both are given, setAttribute lets the
                // later one replace the earlier.
                e->setAttribute(QStringLiteral("xml:lang"), value);
                continue;
            }
            // Cells and rows keep align as an attribute. Elsewhere its meaning depends on the
            // element: an image floats or lines up with the text, a table is placed, and other
            // elements align their text.
            if (name == QLatin1String("align") && !allowed.contains(name)) {
                const QString v = value.toLower();
                if (tag == QLatin1String("img")) {
                    if (v == QLatin1String("left") || v == QLatin1String("right"))
                        addStyle(styles, "float", v);
                    else if (v == QLatin1String("middle") || v == QLatin1String("absmiddle"))
                        addStyle(styles, "vertical-align", "middle");
                    else
                        addStyle(styles, "vertical-align", v);
                } else if (tag == QLatin1String("table")) {
                    // A float has no centre, so a centred table gets automatic margins on both
                    // sides instead.
                    if (v == QLatin1String("center"))
                        styles << QStringLiteral("margin-left:auto")
                               << QStringLiteral("margin-right:auto");
                    else
                        addStyle(styles, "float", v);
                } else {
                    addStyle(styles, "text-align", v);
                }
                continue;
            }
            if (name == QLatin1String("bgcolor")) {
                addStyle(styles, "background-color", value);
                continue;
            }
            if (name == QLatin1String("nowrap")) {
                styles << QStringLiteral("white-space:nowrap");
                continue;
            }
            if (name == QLatin1String("clear")) {
                const QString v = value.toLower();
                // The old "all" is called "both" in CSS; other values, such as "left", carry over
                // in lower case.
                addStyle(styles, "clear", v == QLatin1String("all") ? QStringLiteral("both") : v);
                continue;
            }
            if (name == QLatin1String("border") && !allowed.contains(name)) {
                // Only elements other than a table get here. On an image "0" gives "border:none"
                // and "2" gives "border:2px solid"; the line style is needed because a CSS border
                // without one is not drawn.
                const QString w = length(value);
                styles << (w == QLatin1String("0px") || w.isEmpty()
                               ? QStringLiteral("border:none")
                               : QStringLiteral("border:") + styleValue(w) +
                                     QStringLiteral(" solid"));
                continue;
            }
            if ((name == QLatin1String("width") || name == QLatin1String("height")) &&
                !allowed.contains(name)) {
                // On a cell width="120" becomes "width:120px" and "50%" stays "50%".
                addStyle(styles, name, length(value));
                continue;
            }
            if (name == QLatin1String("valign") && !allowed.contains(name)) {
                addStyle(styles, "vertical-align", value.toLower());
                continue;
            }
            if (name == QLatin1String("hspace")) {
                // One old attribute stands for the space on two sides: hspace="5" gives
                // "margin-left:5px" and "margin-right:5px", and vspace does the same above and
                // below.
                addStyle(styles, "margin-left", length(value));
                addStyle(styles, "margin-right", length(value));
                continue;
            }
            if (name == QLatin1String("vspace")) {
                addStyle(styles, "margin-top", length(value));
                addStyle(styles, "margin-bottom", length(value));
                continue;
            }
            // Limited to lists, because "type" on an anchor is a real attribute and has to reach
            // the general test below.
            if (name == QLatin1String("type") &&
                (tag == QLatin1String("ul") || tag == QLatin1String("ol"))) {
                addStyle(styles, "list-style-type", listStyle(value));
                continue;
            }
            if (name == QLatin1String("shape")) {
                QString v = value.toLower();
                // Older pages use long or short names for the shapes; XHTML accepts only "rect",
                // "circle", "poly" and "default".
                if (v == QLatin1String("rectangle")) v = QStringLiteral("rect");
                if (v == QLatin1String("circ")) v = QStringLiteral("circle");
                if (v == QLatin1String("polygon")) v = QStringLiteral("poly");
                e->setAttribute(name, v);
                continue;
            }
            if (name == QLatin1String("href")) {
                // An address that fails the test costs the element only its link; the element and
                // its text stay.
                if (isFollowable(value)) e->setAttribute(name, value);
                continue;
            }
            if (name == QLatin1String("usemap")) {
                e->setAttribute(name, value);
                continue;
            }
            // The last gate, reached only by names no branch above has handled. Attributes such as
            // "onclick" or "target" are in neither set and so disappear.
            if (commonAttributes().contains(name) || allowed.contains(name))
                e->setAttribute(name, value);
        }
        // A map must have an id in XHTML 1.1, so one without a usable name gets "map1", "map2" and
        // so on.
        if (tag == QLatin1String("map") && id.isEmpty()) id = freshId(QStringLiteral("map"));
        if (!id.isEmpty()) {
            // Recorded only now that the id is really used, so that later elements and freshId see
            // it as taken.
            ids.insert(id);
            e->attributes.prepend({QStringLiteral("id"), id});
        }
        // XHTML requires alt on both elements; an empty one marks the picture as having no text of
        // its own.
        if ((tag == QLatin1String("img") || tag == QLatin1String("area")) &&
            !e->hasAttribute(QStringLiteral("alt")))
            e->setAttribute(QStringLiteral("alt"), QString());
        // The author's style goes in front of those made from attributes. Of two declarations for
        // the same property CSS takes the later one, so the order of this list matters.
        if (!existingStyle.isEmpty()) styles.prepend(existingStyle);
        if (!styles.isEmpty())
            e->setAttribute(QStringLiteral("style"), styles.join(QLatin1Char(';')));
    }

    // A link the reader can follow: a web or mail address or a place in the e-book, written
    // as an address may be (no blanks, quotes, angle brackets, backslashes or stray "%").
    static bool isFollowable(const QString& href) {
        if (!hasFollowableStart(href)) return false;
        for (qsizetype i = 0; i < href.size(); ++i)
            if (isNotInAddress(href, i)) return false;
        return true;
    }

    static bool hasFollowableStart(QStringView href) {
        // Other schemes, relative paths and bare file names do not pass here and must match one of
        // the two forms below.
        for (const char* start : {"http://", "https://", "ftp://", "mailto:"})
            if (startsWithIgnoringCase(href, QLatin1String(start))) return true;
        // A "#" alone names no place and is refused, as is "#1"; "#s1" passes.
        if (href.startsWith(u'#'))
            return href.size() > 1 && (isLetterIgnoringCase(href[1]) || href[1] == u'_');
        // An item of the e-book: a name, ".xhtml", then the end or a place in it.
        qsizetype i = 0;
        while (i < href.size() &&
               (isLetterIgnoringCase(href[i]) || isAsciiDigit(href[i]) || href[i] == u'_'))
            ++i;
        const QLatin1String extension(".xhtml");
        // The name must not be empty and only the extension may follow it: "page3.xhtml#a" passes,
        // while ".xhtml" and "dir/page.xhtml" do not, as the slash ends the name too early.
        if (i == 0 || !startsWithIgnoringCase(href.sliced(i), extension)) return false;
        const QStringView rest = href.sliced(i + extension.size());
        return rest.isEmpty() || rest.startsWith(u'#') || rest == u"\n";
    }

    // A character an address may not hold as written, or a "%" that escapes nothing.
    static bool isNotInAddress(QStringView href, qsizetype at) {
        const char16_t c = href[at].unicode();
        // Blanks and control characters, including the line end that hasFollowableStart lets
        // through. Characters outside ASCII pass.
        if (c <= 0x20 || c == 0x7F) return true;
        if (QStringView(u"\"<>\\^`{|}").contains(QChar(c))) return true;
        if (c != u'%') return false;
        // The range is checked first, so a "%" among the last two characters is read without
        // running past the end: "a%20b" passes, "100%" does not.
        const auto isHex = [&](qsizetype k) {
            return k < href.size() &&
                   (isAsciiDigit(href[k]) || (href[k] >= u'a' && href[k] <= u'f') ||
                    (href[k] >= u'A' && href[k] <= u'F'));
        };
        return !(isHex(at + 1) && isHex(at + 2));
    }

    QString freshId(const QString& stem) {
        // Ends because ids is finite. The id is not recorded here; the caller must insert it
        // before asking for another.
        for (int i = 1;; ++i) {
            const QString id = stem + QString::number(i);
            if (!ids.contains(id)) return id;
        }
    }

    void fixElement(Node* e) {
        QString tag = e->name.toLower();
        // Tested before all else, so that nothing inside a dropped element is fixed or claims an
        // id. The node is gone after removeNode, hence the return.
        if (droppedElements().contains(tag)) {
            removeNode(e);
            return;
        }
        QStringList styles;
        // Old presentational elements become a plain "span" or "div" plus styles: a font with
        // color "red" and size "5" turns into a span styled "color:red;font-size:x-large".
        if (tag == QLatin1String("font")) {
            if (e->hasAttribute(QStringLiteral("color")))
                addStyle(styles, "color", e->attribute(QStringLiteral("color")));
            if (e->hasAttribute(QStringLiteral("face")))
                addStyle(styles, "font-family", e->attribute(QStringLiteral("face")));
            if (e->hasAttribute(QStringLiteral("size")))
                addStyle(styles, "font-size", fontSize(e->attribute(QStringLiteral("size"))));
            for (const char* gone : {"color", "face", "size"})
                e->removeAttribute(QLatin1String(gone));
            tag = QStringLiteral("span");
        } else if (tag == QLatin1String("u")) {
            styles << QStringLiteral("text-decoration:underline");
            tag = QStringLiteral("span");
        } else if (tag == QLatin1String("s") || tag == QLatin1String("strike")) {
            styles << QStringLiteral("text-decoration:line-through");
            tag = QStringLiteral("span");
        } else if (tag == QLatin1String("center")) {
            styles << QStringLiteral("text-align:center");
            tag = QStringLiteral("div");
        } else if (tag == QLatin1String("nobr")) {
            styles << QStringLiteral("white-space:nowrap");
            tag = QStringLiteral("span");
        }
        // Stored before anything else runs, since the checks on the parent's content compare the
        // children's names in lower case.
        e->name = tag;
        if (!knownElements().contains(tag)) {
            // The children are fixed while they are still below e: once lifted into the parent
            // they are missing from its snapshot and would never be visited. After unwrap e no
            // longer exists.
            fixChildren(e);
            unwrap(e);
            return;
        }
        fixAttributes(e, tag);
        if (!styles.isEmpty()) {
            // Added after fixAttributes, which rebuilds the list and would lose them. A "center"
            // with the style "color:red" ends up with "color:red;text-align:center".
            const QString old = e->attribute(QStringLiteral("style"));
            e->setAttribute(QStringLiteral("style"),
                            (old.isEmpty() ? QString() : old + QLatin1Char(';')) +
                                styles.join(QLatin1Char(';')));
        }
        // The children come first because fixing them can remove, rename or lift nodes, and
        // fixContent has to judge the result. It may also destroy e, so nothing may use e after
        // it.
        fixChildren(e);
        fixContent(e, tag);
    }

    // May remove or unwrap e itself. The caller must not touch e afterwards, and a parent is
    // checked only after its children, so it sees what they left behind.
    void fixContent(Node* e, const QString& tag) {
        if (tag == QLatin1String("ul") || tag == QLatin1String("ol")) {
            // Stray content becomes items: a list holding "text" and then an item ends up with two
            // items, the first around "text".
            wrapRuns(e, QStringLiteral("li"),
                     [](const Node& n) { return !n.isElement("li") && !isBlank(n); });
            removeBlankText(e);
            // XHTML allows no list without an item, so an empty one gets an empty item rather than
            // being removed.
            if (e->children.empty()) e->append(element(QStringLiteral("li")));
        } else if (tag == QLatin1String("blockquote")) {
            // A quote may hold only block elements, so runs of text and inline elements are put in
            // a "div". Blank text between blocks is allowed and stays.
            wrapRuns(e, QStringLiteral("div"), [](const Node& n) {
                return !(!n.text && blockElements().contains(n.name)) && !isBlank(n);
            });
        } else if (tag == QLatin1String("table") || tag == QLatin1String("tbody") ||
                   tag == QLatin1String("thead") || tag == QLatin1String("tfoot")) {
            static const Names rowsOnly = {"tr"};
            static const Names tableParts = {"caption", "col",   "colgroup", "thead",
                                             "tfoot",   "tbody", "tr"};
            // A table may hold its caption, columns and sections besides rows; a section holds
            // rows only. Everything else, a stray cell included, is wrapped in a row.
            const Names& keep = tag == QLatin1String("table") ? tableParts : rowsOnly;
            wrapRuns(e, QStringLiteral("tr"), [&keep](const Node& n) {
                return !(!n.text && keep.contains(n.name)) && !isBlank(n);
            });
            removeBlankText(e);
            // Rows made by wrapRuns have not been through fixElement, so their cells are made
            // here: a table holding just "text" ends as table, row, cell, text. Rows that were
            // already fixed come through unchanged.
            for (const auto& r : e->children)
                if (r->isElement("tr")) fixContent(r.get(), QStringLiteral("tr"));
            // A table or section with nothing in it is invalid and shows nothing. An emptied
            // section goes first, which can leave its table empty and remove that as well.
            if (e->children.empty()) removeNode(e);
        } else if (tag == QLatin1String("tr")) {
            wrapRuns(e, QStringLiteral("td"), [](const Node& n) {
                return !n.isElement("td") && !n.isElement("th") && !isBlank(n);
            });
            removeBlankText(e);
            // A row must have a cell; an empty one is added so that the row itself stays.
            if (e->children.empty()) e->append(element(QStringLiteral("td")));
        } else if (tag == QLatin1String("map")) {
            removeBlankText(e);
            // A map without content is invalid, so it is removed with its id and name.
            if (e->children.empty()) removeNode(e);
        } else if ((inlineElements().contains(tag) || textOnlyElements().contains(tag)) &&
                   hasBlockChild(e)) {
            // A span or a text-only element becomes a "div", keeping its attributes and so its
            // look. Other inline elements have no block counterpart and lose their tags: a "b"
            // around a paragraph leaves just the paragraph. As children come first, nested ones
            // such as "b" around "i" around a paragraph dissolve one by one.
            if (tag == QLatin1String("span") || textOnlyElements().contains(tag))
                e->name = QStringLiteral("div");
            else
                unwrap(e);
        }
    }
};

const Names& voidElements() {
    static const Names names = {"br", "hr", "img", "col", "area"};
    return names;
}

std::unique_ptr<Node> parse(const QString& xhtml) {
    // The added root lets markup with several top elements, or bare text, be read as one document.
    QXmlStreamReader reader(QStringLiteral("<root>") + xhtml + QStringLiteral("</root>"));
    // Prefixes are then plain parts of the names, so a prefix declared nowhere in the fragment is
    // no error and "xml:lang" arrives as written.
    reader.setNamespaceProcessing(false);
    auto root = element(QStringLiteral("root"));
    Node* current = nullptr;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // The first start tag is the added root itself, which already has its node.
            if (!current) {
                current = root.get();
                continue;
            }
            auto n = element(reader.qualifiedName().toString());
            for (const QXmlStreamAttribute& a : reader.attributes())
                n->attributes.append({a.qualifiedName().toString(), a.value().toString()});
            current = current->append(std::move(n));
        } else if (token == QXmlStreamReader::EndElement) {
            // Steps back up; at the end tag of the added root current becomes null again.
            current = current ? current->parent : nullptr;
        } else if (token == QXmlStreamReader::Characters && current) {
            auto t = std::make_unique<Node>();
            t->text = true;
            // The reader has already resolved the references, so the tree holds plain characters
            // and write has to escape them again. Comments and processing instructions get no node
            // and are left out.
            t->name = reader.text().toString();
            current->append(std::move(t));
        }
    }
    // Checked after the loop, since a reader in error also reports its end; the half-built tree is
    // thrown away.
    if (reader.hasError()) return nullptr;
    return root;
}

void escapeInto(QString& out, const QString& text, bool attribute) {
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case '&':
            out += QStringLiteral("&amp;");
            break;
        case '<':
            out += QStringLiteral("&lt;");
            break;
        case '>':
            out += QStringLiteral("&gt;");
            break;
        case '"':
            // A quote would end an attribute's value but is harmless in text, where it stays as it
            // is.
            if (attribute)
                out += QStringLiteral("&quot;");
            else
                out += c;
            break;
        default:
            if (c.unicode() < 128) {
                out += c;
            } else {
                uint code = c.unicode();
                // Two halves of one character are joined into a single reference and the second is
                // skipped: "é" becomes "&#233;", and U+1F600, stored as two units, becomes
                // "&#128512;".
                if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                    code = QChar::surrogateToUcs4(c, text.at(++i));
                out += QStringLiteral("&#%1;").arg(code);
            }
        }
    }
}

// Written with an end tag for every element but the void ones.
void write(QString& out, const Node& n) {
    if (n.text) {
        escapeInto(out, n.name, false);
        return;
    }
    out += QLatin1Char('<') + n.name;
    for (const auto& [name, value] : n.attributes) {
        out += QLatin1Char(' ') + name + QStringLiteral("=\"");
        escapeInto(out, value, true);
        out += QLatin1Char('"');
    }
    // The short form is for void elements only. An empty "td" or "a" gets a start and an end tag,
    // since readers that treat the page as HTML take "<a />" as left open.
    if (voidElements().contains(n.name) && n.children.empty()) {
        out += QStringLiteral(" />");
        return;
    }
    out += QLatin1Char('>');
    for (const auto& c : n.children)
        write(out, *c);
    out += QStringLiteral("</") + n.name + QLatin1Char('>');
}

} // namespace

// Parses the markup into a tree, lets one Mapper rework it and writes it out again. Markup that is
// not well-formed answers "", the same as markup from which nothing is left, so callers cannot
// tell the two apart by the result.
QString MapToXHTML11(const QString& xhtml) {
    const std::unique_ptr<Node> root = parse(xhtml);
    if (!root) return {};
    Mapper mapper;
    mapper.fixChildren(root.get());
    QString out;
    // Room for an eighth more than the input, as escapes and styles tend to lengthen it; the text
    // grows further if that is not enough.
    out.reserve(xhtml.size() + xhtml.size() / 8);
    // Only the root's children are written, which leaves out the root that parse added.
    for (const auto& c : root->children)
        write(out, *c);
    return out;
}

} // namespace OVX2ePubModule
