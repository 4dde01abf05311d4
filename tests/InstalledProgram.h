// A program folder of its own for the tests that start the whole program: a copy of the data
// folder, a preferences file and a books folder, in a temporary folder, and the start and
// end of the program there as the author starts and ends it.
#pragma once

#include "book/TypeDefsModule.h"
#include "foundation/PrefsModule.h"
#include "foundation/WinAPI.h"
#include "shell/A_UtilsMain.h"
#include "shell/A_UtilsNav.h"
#include "shell/MainModule.h"
#include "shell/ORVAAuthorForm.h"
#include "shell/ShellHooks.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

namespace TestSupport {

inline void CopyFolder(const QString& from, const QString& to) {
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(path);
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else
            QFile::copy(path, target);
    }
}

// Lets the windows released with deleteLater go.
inline void FlushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

class InstalledProgram {
public:
    InstalledProgram() : m_dir(std::make_unique<QTemporaryDir>()) {
        CopyFolder(QStringLiteral(ORVA_SOURCE_DIR "/OADATA"),
                   Program() + QStringLiteral("/OADATA"));
        // The lesson player's files and its engine, which the build puts into the data folder.
        for (const char* folder : {"/OADATA/jq/", "/OADATA/FLASH/F82/"}) {
            const QDir built(QStringLiteral(ORVA_BUILD_DIR) + QLatin1String(folder));
            for (const QString& file : built.entryList(QDir::Files))
                QFile::copy(built.filePath(file), Program() + QLatin1String(folder) + file);
        }
        QDir().mkpath(Books());
    }

    QString Root() const { return m_dir->path(); }
    // The folder the program is installed in, with OADATA and OAPREF.INI.
    QString Program() const { return Root() + QStringLiteral("/program"); }
    QString Ini() const { return Program() + QStringLiteral("/OAPREF.INI"); }
    // A folder for the author's books.
    QString Books() const { return Root() + QStringLiteral("/books"); }
    QString Book(const QString& name) const { return Books() + QLatin1Char('/') + name; }

    // A copy of the sample book of the fixtures.
    QString CopySampleBook(const QString& name) const {
        const QString path = Book(name);
        QFile::copy(QStringLiteral(ORVA_FIXTURES "/books/sample.ovx"), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }

    // The preferences of the fixture: the last book (first) and an older one (second)
    // remembered, AutoReopenBook and BookToOpen on.
    bool WritePrefs(const QString& first, const QString& second) const {
        QFile fixture(QStringLiteral(ORVA_FIXTURES "/startup/OAPREF.INI"));
        if (!fixture.open(QIODevice::ReadOnly)) return false;
        QByteArray text = fixture.readAll();
        text.replace("@FIRST@", first.toUtf8()).replace("@SECOND@", second.toUtf8());
        QFile out(Ini());
        return out.open(QIODevice::WriteOnly) && out.write(text) == text.size();
    }

    QString Pref(const QString& key) const {
        return WinAPI::ReadIni(Ini(), QStringLiteral("Prefs"), key, QStringLiteral("(none)"));
    }

    // The shared state as a fresh start finds it: no hooks installed, no book, no history,
    // the display mode every start begins in.
    static void ResetState() {
        ShellHooks::ResetAll();
        TypeDefsModule::ClearBookRecord(gBook);
        A_Utils::ResetNavigationState();
        DisplayMode = 3;
    }

    bool Start(const QStringList& arguments = {}) const {
        MainModule::SetProgramFolder(Program());
        return MainModule::Main(arguments);
    }

    // Ends the program (discarding changes) and puts every shared state back.
    static void End() {
        WinAPI::ScriptedBoxes boxes(
            [](const WinAPI::BoxRequest&) { return WinAPI::BoxAnswer::No; });
        gBook.Dirty = false;
        if (ORVAAuthorForm* main = ORVAAuthorForm::Loaded()) main->close();
        for (QWidget* w : QApplication::topLevelWidgets())
            w->deleteLater();
        FlushDeletes();
        while (A_Utils::IsBusy())
            A_Utils::EndBusy(QString());
        MainModule::SetFlashCheck({});
        MainModule::SetProgramFolder(QString());
        ShellHooks::ResetAll();
        TypeDefsModule::ClearBookRecord(gBook);
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

} // namespace TestSupport
