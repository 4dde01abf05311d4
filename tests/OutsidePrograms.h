// The outside programs the tests run on what the exports write: any program with its exit
// code and output, xmllint on XML files and epubcheck on an e-book.
#pragma once

#include <QProcess>
#include <QStringList>

struct ProgramRun {
    int exitCode = -1; // -1 when the program did not start, crashed or did not end
    QString output;    // standard output and error together
};

// Runs the program with its arguments, without a shell.
inline ProgramRun RunProgram(const QString& program, const QStringList& arguments,
                             int timeout = 120000) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(timeout)) return {-1, program + QStringLiteral(" did not end")};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

inline ProgramRun Epubcheck(const QString& file) {
    return RunProgram(
        QStringLiteral("java"),
        {QStringLiteral("-jar"), QStringLiteral("/usr/share/java/epubcheck.jar"), file});
}

// "file: what xmllint said" for each file that is not well-formed XML (a warning counts).
inline QStringList NotWellFormed(const QStringList& files) {
    QStringList found;
    for (const QString& file : files) {
        const ProgramRun lint =
            RunProgram(QStringLiteral("xmllint"),
                       {QStringLiteral("--noout"), QStringLiteral("--nonet"), file});
        if (lint.exitCode != 0 || !lint.output.trimmed().isEmpty())
            found << file + QStringLiteral(": ") + lint.output.trimmed();
    }
    return found;
}
