// Markup building and the HTML fragment tokenizers.
#include "XMLModule.h"

namespace XMLModule {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr int kMaxCountedTags = 99;

bool isControlOrBlank(QChar c) {
    return c.unicode() <= 32;
}

// Trim spaces (not other white space) at both ends, as the original's Trim does.
QString trimSpaces(const QString& text) {
    int first = 0;
    int last = text.size() - 1;
    while (first <= last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last >= first && text.at(last) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first + 1);
}

// Appends the attribute text of name, value pairs; pairs with an empty value are left out.
void appendNonEmptyAttributes(QString& out, const std::optional<QStringList>& pairs) {
    if (!pairs) return;
    for (int i = 0; i + 1 < pairs->size(); i += 2) {
        if (!pairs->at(i + 1).isEmpty()) out += XMLAttribute(pairs->at(i), pairs->at(i + 1));
    }
}

} // namespace

QString XMLEncode(const QString& text) {
    if (text.isEmpty()) return text;
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString XMLDecode(const QString& text) {
    if (text.isEmpty() || !text.contains(QLatin1Char('&'))) return text;
    // "&amp;" goes last, so "&amp;lt;" reads back as the text "&lt;".
    QString out = text;
    out.replace(QLatin1String("&quot;"), QLatin1String("\""));
    out.replace(QLatin1String("&lt;"), QLatin1String("<"));
    out.replace(QLatin1String("&gt;"), QLatin1String(">"));
    out.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return out;
}

QString XMLAttribute(const QString& name, const QString& value) {
    return QLatin1Char(' ') + name + QLatin1String("=\"") + XMLEncode(value) + QLatin1Char('"');
}

QString XMLAttributes(const QStringList& pairs, bool upperNames) {
    QString out;
    for (int i = 0; i + 1 < pairs.size(); i += 2)
        out += XMLAttribute(upperNames ? pairs.at(i).toUpper() : pairs.at(i), pairs.at(i + 1));
    return out;
}

QString XMLElement(const QString& tag, const QString& content,
                   const std::optional<QStringList>& attributes,
                   const std::optional<QStringList>& moreAttributes, bool closeTag, bool newLine,
                   bool selfCloseWhenEmpty) {
    if (content.isEmpty() && !attributes) return QString();

    QString attributeText;
    appendNonEmptyAttributes(attributeText, attributes);
    appendNonEmptyAttributes(attributeText, moreAttributes);

    QString out;
    out.reserve(2 * tag.size() + attributeText.size() + content.size() + 8);
    out += QLatin1Char('<') + tag + attributeText;
    if (!content.isEmpty() || !selfCloseWhenEmpty) {
        out += QLatin1Char('>');
        out += content;
        if (closeTag) out += QLatin1String("</") + tag + QLatin1Char('>');
    } else {
        out += QLatin1String(" />");
    }
    if (newLine) out += kCrLf;
    return out;
}

QString XMLTagList(const QStringList& pairs) {
    QString out;
    for (int i = 0; i + 1 < pairs.size(); i += 2) {
        const QString name = pairs.at(i).toUpper();
        out += QLatin1Char('<') + name + QLatin1Char('>') + pairs.at(i + 1) + QLatin1String("</") +
               name + QLatin1Char('>') + kCrLf;
    }
    return out;
}

bool NextHTMLToken(QString& text, QString& token, bool trimLeading) {
    if (trimLeading && text.startsWith(QLatin1Char(' '))) text = trimSpaces(text);

    const int lt = text.indexOf(QLatin1Char('<'));
    if (lt < 0) {
        token = text;
        text.clear();
        return false;
    }
    if (lt > 0) {
        token = text.left(lt);
        text.remove(0, lt); // cutting at the front moves the start, the rest is not copied
        return false;
    }
    const int gt = text.indexOf(QLatin1Char('>'));
    if (gt < 0) {
        token = text;
        text.clear();
        return true;
    }
    token = text.left(gt + 1);
    text.remove(0, gt + 1);
    return true;
}

void NextTagAttribute(QString& tagText, QString& name, QString& value) {
    if (tagText.endsWith(QLatin1Char('/'))) tagText.chop(1);
    name.clear();
    value.clear();
    if (tagText.isEmpty()) return;

    int start = 0;
    while (start < tagText.size() &&
           (isControlOrBlank(tagText.at(start)) || tagText.at(start) == QLatin1Char('<')))
        ++start;

    const int size = tagText.size();
    int i = start;
    while (i < size) {
        const QChar c = tagText.at(i);
        if (c == QLatin1Char('=')) break;
        if (c == QLatin1Char(' ') || c == QLatin1Char('>')) {
            name = tagText.mid(start, i - start);
            tagText.remove(0, i + 1);
            return;
        }
        ++i;
    }
    if (i >= size) {
        name = tagText.mid(start);
        tagText.clear();
        return;
    }

    name = tagText.mid(start, i - start);
    const int valueStart = i + 1;
    if (valueStart < size && tagText.at(valueStart) == QLatin1Char('"')) {
        const int close = tagText.indexOf(QLatin1Char('"'), valueStart + 1);
        if (close < 0) {
            value = tagText.mid(valueStart + 1);
            tagText.clear();
            return;
        }
        value = XMLDecode(tagText.mid(valueStart + 1, close - valueStart - 1));
        tagText.remove(0, close + 1);
        return;
    }
    for (int j = valueStart; j < size; ++j) {
        const QChar c = tagText.at(j);
        if (isControlOrBlank(c) || c == QLatin1Char('>')) {
            value = tagText.mid(valueStart, j - valueStart);
            tagText.remove(0, j + 1);
            return;
        }
    }
    value = tagText.mid(valueStart);
    tagText.clear();
}

void CountTags(const QString& html, QStringList& names, QList<int>& counts,
               const QStringList& ignoreList) {
    if (names.size() > kMaxCountedTags) names.resize(kMaxCountedTags);
    counts.fill(0, names.size());

    int from = 0;
    while (true) {
        const int lt = html.indexOf(QLatin1Char('<'), from);
        if (lt < 0) break;
        const int gt = html.indexOf(QLatin1Char('>'), lt + 1);
        if (gt < 0) break;
        from = gt + 1;

        QString span = html.mid(lt, gt - lt + 1);
        QString name;
        QString value;
        NextTagAttribute(span, name, value);
        if (name.startsWith(QLatin1Char('/')))
            name.remove(0, 1);
        else if (name.endsWith(QLatin1Char('/')))
            name.chop(1);
        name = name.toUpper();

        if (ignoreList.contains(name, Qt::CaseInsensitive)) continue;
        int found = -1;
        for (int r = 0; r < names.size() && found < 0; ++r) {
            if (names.at(r).compare(name, Qt::CaseInsensitive) == 0) found = r;
        }
        if (found >= 0)
            ++counts[found];
        else if (names.size() < kMaxCountedTags) {
            names.append(name);
            counts.append(1);
        }
    }
}

} // namespace XMLModule
