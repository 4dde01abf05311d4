// The jQuery export.
#include "export/OVX2XMLModule.h"

#include "book/TypeDefsModule.h"
#include "export/BookManagerExportHTML.h"
#include "export/FlashMX_Export.h"
#include "foundation/AtomicFile.h"
#include "foundation/CStatusLog.h"
#include "foundation/FileNameModule.h"
#include "foundation/StatusLogForm.h"
#include "foundation/Strings.h"
#include "uitext/LanguageOA.h"

#include <QDir>
#include <QDirIterator>

namespace OVX2XMLModule {

namespace {

// Files of an image browser and of the desktop that never belong to a player.
bool isLeftOut(const QString& name) {
    // Upper-casing the name makes the match ignore case, and the leading "*" lets anything stand
    // in front: "Thumbs.db" and "old_thumbs.db" are both left out.
    const QString upper = name.toUpper();
    return Strings::Like(upper, QStringLiteral("*PSPBRWSE.JBF")) ||
           Strings::Like(upper, QStringLiteral("*THUMBS.DB"));
}

} // namespace

QString PlayerFolder() {
    return FileNameModule::DataFile(QStringLiteral("jq")) + QLatin1Char('/');
}

QString PlayerPageTemplate() {
    return PlayerFolder() + QStringLiteral("template_export.html");
}

QString PreviewPage() {
    return PlayerFolder() + QStringLiteral("lesson.html");
}

void CopyPlayerShared(CStatusLog* log, const QString& folder) {
    log->Message(LanguageOA::Text(TextKey::CopyShared));
    // Slashes are unified and the closing one ensured before the fixed part is added: "C:\lessons"
    // gives "C:/lessons/share/jq/".
    const QString share =
        Strings::AddTrailingSeparator(FileNameModule::ToSlashes(folder), QStringLiteral("/")) +
        QStringLiteral("share/jq/");
    Strings::MakeFolderPath(share);
    // Taken only after MakeFolderPath has made the folder, and held to the end of the function, so
    // that it covers every copy below.
    const FileNameModule::PinnedFolder pinned(share);
    const QDir player(PlayerFolder());
    QDirIterator walk(player.path(), QDir::Files, QDirIterator::Subdirectories);
    // Abort is looked at before each file, so a stop takes effect between two files and keeps what
    // was already handed to FileCopy.
    while (walk.hasNext() && !log->Abort) {
        const QString source = walk.next();
        if (isLeftOut(walk.fileName())) continue;
        // The path below the player folder is kept, so "css/a.css" lands in "share/jq/css/a.css".
        // The walk yields files only, which is why each target's folder is made here.
        const QString target = share + player.relativeFilePath(source);
        Strings::MakeFolderPath(Strings::FolderOf(target));
        log->FileCopy(source, target, true, true);
    }
}

void ExportJQuery(CStatusLog* log, bool copyShared, const QString& destination,
                  const QString& playerPageName, int kind, const QString& contact, bool inPlace,
                  bool dataOnly) {
    const QString folder =
        Strings::AddTrailingSeparator(FileNameModule::ToSlashes(destination), QStringLiteral("/"));
    Strings::MakeFolderPath(folder);
    log->PushTopic(Strings::PrintF(QStringLiteral("Exporting {1} to {2} as HTML jQuery."),
                                   Strings::FileNameOf(gBook.Path), folder),
                   true);
    // The run's files reach the disk together, each in place only once all are there.
    AtomicFile::Batch batch;
    // Opened before the book XML is built and kept until the function ends, because CopyNamedMedia
    // works from the media lookups made while this scope is alive.
    const BookManagerExportHTML::MediaLookupScope named;
    BookManagerExportHTML::MediaCopier media(log, folder);
    // Once the disk has refused a file the run is dropped whole: the steps after it are not
    // taken.
    const auto refused = &AtomicFile::Batch::OpenFailed;
    if (!dataOnly) {
        FlashMX_Export::WritePlayerPage(log, PlayerPageTemplate(), folder, playerPageName,
                                        FlashMX_Export::TitlePlace::ViewerName);
        // The "../" puts the shared files beside the lesson, not in it: for "C:/out/algebra/" they
        // go to "C:/out/share/jq/", where other lessons in "C:/out" find them too.
        if (copyShared && !refused()) CopyPlayerShared(log, folder + QStringLiteral("../"));
        if (!refused())
            FlashMX_Export::CopyFolderMedia(log, media,
                                            QStringLiteral("*.gif|*.png|*.mp3|*.swf|*.jpg"));
    }
    // Even a refused run passes through CommitFiles, and PopTopic has to match the PushTopic above
    // on this way out as well.
    if (refused()) {
        BookManagerExportHTML::CommitFiles(log, batch, folder);
        log->PopTopic();
        return;
    }
    QString info;
    QStringList book;
    {
        // The player mode holds for this block alone; info and book are declared outside it so
        // that the pieces outlive it.
        PlayerXMLModeScope playerMode;
        FlashMX_Export::BookXMLPieces(log, Strings::BaseNameOf(gBook.Path).toUpper(), QString(),
                                      info, book, QStringLiteral("jqBookData.xml"),
                                      FlashMX_Export::JQueryPlayer);
    }
    // Has to follow BookXMLPieces, which makes the lookups that tell which media the pages name.
    if (!dataOnly && !refused()) FlashMX_Export::CopyNamedMedia(media);
    // After an abort the pieces are incomplete, so no jqBookData.xml is written from them.
    if (!log->Abort && !refused()) {
        FlashMX_Export::RewriteLessonLinks(book, inPlace, true);
        // These are views into the strings of book, which saves joining them. The links are
        // therefore rewritten first, and book must stay untouched until the file is written.
        QList<QStringView> data{u"<?xml version=\"1.0\" ?>\r\n"};
        data.append(QList<QStringView>(book.cbegin(), book.cend()));
        BookManagerExportHTML::WriteFileIfChanged(log, folder, QStringLiteral("jqBookData.xml"),
                                                  data, false, true);
    }
    BookManagerExportHTML::CommitFiles(log, batch, folder);
    log->PopTopic();
}

} // namespace OVX2XMLModule
