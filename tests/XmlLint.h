// xmllint, the outside judge of the XML the exports write.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// xmllint's exit code on the arguments (-1 when it did not run to its end); output receives
// what it printed.
inline int XmlLint(const QStringList& arguments, QString* output = nullptr) {
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), arguments);
    lint.waitForFinished(30000);
    if (output)
        *output = QString::fromUtf8(lint.readAllStandardOutput() + lint.readAllStandardError());
    return lint.exitStatus() == QProcess::NormalExit ? lint.exitCode() : -1;
}
