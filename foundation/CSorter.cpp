// The key and item sorter. The comparison is the original's "a <= b"; std::sort takes its
// strict form, which keeps sorted input (folder listings, page lists) fast.
#include "foundation/CSorter.h"

#include "foundation/OrvaError.h"
#include "foundation/Strings.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <numeric>

namespace {

bool isTextKey(const QVariant& v) {
    const int type = v.typeId();
    return type == QMetaType::QString || type == QMetaType::QChar || type == QMetaType::QByteArray;
}

bool isListKey(const QVariant& v) {
    return v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QStringList;
}

// Absent values first, then numbers, then texts.
int rankOf(const QVariant& v) {
    if (!v.isValid()) return 0;
    return isTextKey(v) ? 2 : 1;
}

int compareKeys(const QVariant& a, const QVariant& b, const QCollator& collator);

int compareScalars(const QVariant& a, const QVariant& b, const QCollator& collator) {
    const int ra = rankOf(a);
    const int rb = rankOf(b);
    if (ra != rb) return ra < rb ? -1 : 1;
    if (ra == 2) return collator.compare(a.toString(), b.toString());
    if (ra == 1) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return 0;
}

// Compound keys compare element by element; when one runs out first it is the smaller, so
// keys of different lengths never read past either end. A plain key against a compound one
// counts as a compound key of one element.
int compareKeys(const QVariant& a, const QVariant& b, const QCollator& collator) {
    if (!isListKey(a) && !isListKey(b)) return compareScalars(a, b, collator);
    const QVariantList la = isListKey(a) ? a.toList() : QVariantList{a};
    const QVariantList lb = isListKey(b) ? b.toList() : QVariantList{b};
    const qsizetype common = std::min(la.size(), lb.size());
    for (qsizetype i = 0; i < common; ++i) {
        const int c = compareKeys(la.at(i), lb.at(i), collator);
        if (c != 0) return c;
    }
    if (la.size() == lb.size()) return 0;
    return la.size() < lb.size() ? -1 : 1;
}

QCollator textCollator() {
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(false);
    return collator;
}

OrvaError outOfRange() {
    return OrvaError(9, QStringLiteral("Subscript out of range"));
}

} // namespace

void CSorter::Clear() {
    m_keys.clear();
    m_items.clear();
}

QVariant CSorter::Item(int index) const {
    if (index < 1 || index > Count()) throw outOfRange();
    return m_items.at(index - 1);
}

QVariant CSorter::key(int index) const {
    if (index < 1 || index > Count()) throw outOfRange();
    return m_keys.at(index - 1);
}

void CSorter::AddKeyAndItem(const QVariant& ItemSortKey, const QVariant& ItemReference) {
    m_keys.append(ItemSortKey);
    m_items.append(ItemReference);
}

void CSorter::Sort() {
    if (m_keys.size() < 2) return;
    const QCollator collator = textCollator();
    QVector<int> order(m_keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return compareKeys(m_keys.at(a), m_keys.at(b), collator) < 0; });
    QVector<QVariant> keys;
    QVector<QVariant> items;
    keys.reserve(order.size());
    items.reserve(order.size());
    for (int i : order) {
        keys.append(m_keys.at(i));
        items.append(m_items.at(i));
    }
    m_keys = keys;
    m_items = items;
}

QStringList CSorter::StringCollection() const {
    QStringList collection;
    collection.reserve(m_items.size());
    for (const QVariant& item : m_items)
        collection.append(Strings::AsString(item));
    return collection;
}

QString CSorter::GetDelList(const QString& Del) const {
    QString list;
    for (const QVariant& item : m_items)
        Strings::AppendDelimited(list, Del, Strings::AsString(item));
    return list;
}

bool CSorter::KeyLessOrEqual(const QVariant& a, const QVariant& b, const QCollator& collator) {
    return compareKeys(a, b, collator) <= 0;
}
