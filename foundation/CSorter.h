// Key and item pairs sorted by key: page lists by name, report rows, ePub spine entries.
// A key is a number, a text, or a QVariantList of such values (a compound key).
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class QCollator;

class CSorter {
public:
    CSorter() = default;

    void Clear();
    int Count() const { return int(m_keys.size()); }
    // Index counts from 1; outside 1..Count raises OrvaError 9.
    QVariant Item(int index) const;
    QVariant key(int index) const;
    void AddKeyAndItem(const QVariant& ItemSortKey, const QVariant& ItemReference);
    // Ascending by key; not stable (equal keys, texts equal but for case included, come out
    // in any order).
    void Sort();
    QStringList StringCollection() const;
    QString GetDelList(const QString& Del) const;

    // Whether a <= b by the sorter's rule; texts compare through the collator, which must
    // ignore case.
    static bool KeyLessOrEqual(const QVariant& a, const QVariant& b, const QCollator& collator);

private:
    QVector<QVariant> m_keys;
    QVector<QVariant> m_items;
};
