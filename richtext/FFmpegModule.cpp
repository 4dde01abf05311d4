// Media conversion through ffmpeg, run with an argument list: a path from a book never
// becomes part of a command line.
#include "richtext/FFmpegModule.h"

#include "book/TypeDefsModule.h"
#include "foundation/AtomicFile.h"
#include "foundation/FileNameModule.h"
#include "foundation/ProgressModule.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "shell/MainModule.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace FFmpegModule {

namespace {

constexpr int kWaitSeconds = 900;

// Holds the author's mouse and keys off the program while it waits, so that nothing the
// waiting caller relies on (its page, its control) goes away meanwhile.
class InputHold : public QObject {
public:
    InputHold() { qApp->installEventFilter(this); }
    ~InputHold() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::Close:
            return true;
        default:
            return false;
        }
    }
};

QString realFolder(const QString& folder) {
    const QString real = QFileInfo(folder).canonicalFilePath();
    return real.isEmpty() ? QString() : real + QLatin1Char('/');
}

// The real path of a file that may not exist yet (its folder must).
QString realPath(const QString& path) {
    const QFileInfo file(path);
    const QString folder = realFolder(file.absolutePath());
    return folder.isEmpty() ? QString() : folder + file.fileName();
}

bool olderThan(const QString& path, const QString& other) {
    return QFileInfo(path).lastModified() < QFileInfo(other).lastModified();
}

bool syncFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// Puts the finished conversion in the target's place. The file the author has stays under
// its own name until then, and is kept as the backup as it was: a second name for it where
// the file system allows one, else a copy.
bool replaceTarget(const QString& made, const QString& target, const QString& backup) {
    if (QFileInfo(made).size() <= 0 || !syncFile(made)) return false;
    if (QFileInfo(target).isFile()) {
        // The new backup takes the old one's place only once it is whole; without one the
        // author's file is not replaced.
        const QString fresh = made + QStringLiteral(".backup");
        QFile::remove(fresh);
        bool kept = ::link(QFile::encodeName(target).constData(),
                           QFile::encodeName(fresh).constData()) == 0 &&
                    std::rename(QFile::encodeName(fresh), QFile::encodeName(backup)) == 0;
        QFile::remove(fresh);
        if (!kept) kept = AtomicFile::Copy(target, backup, nullptr, true);
        if (!kept) return false;
    }
    return std::rename(QFile::encodeName(made), QFile::encodeName(target)) == 0;
}

} // namespace

QString ProgramPath() {
    const QString bundled = FileNameModule::DataFile(QStringLiteral("FFmpeg/ffmpeg"));
    const QFileInfo program(bundled);
    if (program.isFile() && program.isExecutable()) return program.absoluteFilePath();
    return QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
}

bool InBookFolder(const QString& path) {
    if (gBook.Path.isEmpty()) return false;
    const QString book = realFolder(Strings::FolderOf(FileNameModule::ToSlashes(gBook.Path)));
    const QString file = realPath(FileNameModule::ToSlashes(path));
    return !book.isEmpty() && !file.isEmpty() && file.startsWith(book);
}

bool ConvertMedia(const QString& progressText, const QString& failureText, const QString& source,
                  const QString& target, const QString& options) {
    // A page shown to a student converts nothing, and a book's reference never decides
    // where the program writes outside the book's own folder.
    if (StudentMode) return false;
    const QString from = FileNameModule::ToSlashes(source);
    const QString to = FileNameModule::ToSlashes(target);
    if (!QFileInfo(from).isFile()) return false;
    if (!InBookFolder(from) || !InBookFolder(to)) return false;
    if (QFileInfo(to).isFile() && !olderThan(to, from)) return true;

    const QString program = ProgramPath();
    const QString backup = Strings::FolderOf(from) + QStringLiteral("Copy of ") +
                           Strings::BaseNameOf(from) + Strings::ExtensionOf(to);
    // ffmpeg writes beside the target under a name of its own; the target appears only
    // when the conversion has ended well.
    const QString partial =
        Strings::FolderOf(to) + QStringLiteral("~converting ") + Strings::FileNameOf(to);
    QStringList arguments = {QStringLiteral("-nostdin"), QStringLiteral("-y"), QStringLiteral("-i"),
                             from};
    arguments << QProcess::splitCommand(options) << partial;

    ProgressModule::ProgressStart(progressText);
    QCoreApplication::processEvents();
    bool made = false;
    if (!program.isEmpty()) {
        InputHold hold;
        const WinAPI::RunResult run =
            WinAPI::RunBatchAndWait(program, arguments, 1, kWaitSeconds, partial);
        made = run.ok() && replaceTarget(partial, to, backup);
    }
    QFile::remove(partial);
    ProgressModule::ProgressEnd(false);
    if (!made || !QFileInfo(to).isFile()) {
        WinAPI::ErrorBox(failureText);
        return false;
    }
    return true;
}

} // namespace FFmpegModule
