// Small file helpers of the tests: whole files read and written as bytes, the files of a
// folder tree, a tree copied.
#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

namespace TestFiles {

inline QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Every file under folder, by path, sorted.
inline QStringList filesUnder(const QString& folder) {
    QStringList files;
    QDirIterator walk(folder, QDir::Files, QDirIterator::Subdirectories);
    while (walk.hasNext())
        files << walk.next();
    files.sort();
    return files;
}

// Copies every file under from to the same place under to, replacing what is there.
inline void copyTree(const QString& from, const QString& to) {
    for (const QString& file : filesUnder(from)) {
        const QString copy = to + QLatin1Char('/') + QDir(from).relativeFilePath(file);
        QDir().mkpath(QFileInfo(copy).path());
        QFile::remove(copy);
        QFile::copy(file, copy);
    }
}

} // namespace TestFiles
