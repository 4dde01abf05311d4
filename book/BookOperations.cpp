// The book's life cycle: new, open, save with backups, close and page revert. The file
// work itself is the reader's and writer's (BookFile.cpp); this is what surrounds it.
#include "book/BookManagerOps.h"

#include "book/BookManager.h"
#include "book/BookManagerOutline.h"
#include "book/BookManagerOutlineVersion1.h"
#include "foundation/AtomicFile.h"
#include "foundation/CryptModule.h"
#include "foundation/FileNameModule.h"
#include "foundation/OADataClass.h"
#include "foundation/PrefsModule.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "uitext/LanguageOA.h"
#include "uitext/ValueFormat.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kNewBookSection = QStringLiteral("New Book");
const QString kContents = QStringLiteral("Contents");

// Run-time error numbers shown with a failed revert.
constexpr int kErrFileNotFound = 53;
constexpr int kErrDeviceIO = 57;
constexpr int kErrPathFileAccess = 75;

// Used when a translated backup name is not a plain file name of its own: a bad
// translation must never make a backup overwrite or delete the book.
const QString kBuiltinRollingBackup = QStringLiteral("Backup of {1}.ovx");
const QString kBuiltinDatedBackup = QStringLiteral("Backup of {1} {2}.ovx");
const QString kBuiltinStampFormat = QStringLiteral("yyyy-mm-dd hh.nn.ss");

BookManager::BookOpsHooks& hooks() {
    static BookManager::BookOpsHooks installed;
    return installed;
}

BookManager::Clock& installedClock() {
    static BookManager::Clock installed;
    return installed;
}

const QString& text(TextKey key) {
    return LanguageOA::Text(key);
}

// The present date and time as the book information keeps it.
QString dateText(const QDateTime& when) {
    return ValueFormat::FormatDateTime(when, text(TextKey::DateFormatNormalTime));
}

// ---------------------------------------------------------------------------------------
// New book
// ---------------------------------------------------------------------------------------

QString newBookPref(const QString& key, const QString& defaultValue) {
    return PrefsModule::GetPref(kNewBookSection, key, defaultValue);
}

void fillNewBookInfo(BookInfoRecord& info, const QDateTime& now) {
    info.PageEncoding.clear();
    info.Password.clear();
    info.Copyrights =
        Strings::PrintF(text(TextKey::BookDefCopyright), QString::number(now.date().year()));
    info.Version = ValueFormat::FormatDateTime(now, text(TextKey::DateFormatVersion));
    info.RequiredVersion = WinAPI::VersionString();
    info.CreateDate = dateText(now);
    info.ModifyDate = info.CreateDate;
    info.Category = newBookPref(QStringLiteral("LESSON CATEGORY"), text(TextKey::BookDefCategory));
    info.Title = text(TextKey::BookDefTitle);
    info.Distribution.clear();
    info.Credits.clear();
    info.Description = text(TextKey::BookDefDec);

    AuthorRecord author;
    author.Name = newBookPref(QStringLiteral("AUTHOR NAME"), text(TextKey::BookDefAuthorName));
    author.Title = newBookPref(QStringLiteral("AUTHOR TITLE"), text(TextKey::BookDefAuthorTitle));
    author.School =
        newBookPref(QStringLiteral("AUTHOR SCHOOL"), text(TextKey::BookDefAuthorSchool));
    author.Email = newBookPref(QStringLiteral("AUTHOR EMAIL"), QString());
    author.Phone = newBookPref(QStringLiteral("AUTHOR PHONE"), QString());
    author.WebAddress = newBookPref(QStringLiteral("AUTHOR WEB"), QString());
    info.Authors = {author};

    info.Notes = Strings::PrintF(text(TextKey::BookDefNotes), info.CreateDate);
}

void appendPage(BookRecord& book, PageRecord& page) {
    BookManager::AddPageFromText(book, BookManager::PageToText(page));
}

void appendContentsPage(BookRecord& book) {
    PageRecord page;
    page.Name = kContents;
    page.Type = PageTypes::Topics;
    page.Text = book.Info.Title;
    const std::pair<TextKey, TextKey> subtopics[] = {
        {TextKey::BookNewIntroduction, TextKey::BookNewIntroduction},
        {TextKey::BookNewQuestions, TextKey::BookNewQuestions1},
        {TextKey::BookNewConclusion, TextKey::BookNewConclusion},
    };
    for (const auto& [caption, link] : subtopics) {
        ++page.SubtopicCount;
        page.Subtopics[page.SubtopicCount] = SubtopicRecord{text(caption), text(link)};
    }
    appendPage(book, page);
}

void appendBookPage(BookRecord& book, TextKey name, TextKey body) {
    PageRecord page;
    page.Name = text(name);
    page.Type = PageTypes::BookPage;
    page.NextPage = kContents;
    page.Text = text(body);
    appendPage(book, page);
}

void appendQuestionPage(BookRecord& book) {
    PageRecord page;
    page.Name = text(TextKey::BookNewQuestions1);
    page.Type = PageTypes::MultipleChoice;
    page.Style = PageStyles::ChooseButtons;
    page.NextPage = kContents;
    page.Text = text(TextKey::BookNewQuestions1Text);
    page.ButtonCount = 2;
    page.Buttons[1] = text(TextKey::DefaultYes);
    page.Buttons[2] = text(TextKey::DefaultNo);
    page.Cell(1, 1).Text = Strings::PrintF(text(TextKey::BookNewResponse), page.Buttons[1]);
    page.Cell(2, 1).Text = Strings::PrintF(text(TextKey::BookNewResponse), page.Buttons[2]);
    appendPage(book, page);
}

// ---------------------------------------------------------------------------------------
// Backups
// ---------------------------------------------------------------------------------------

// A name that stays a single entry of the folder it is put in, on this system and on
// Windows, where books travel.
bool isPlainFileName(const QString& name) {
    if (name.trimmed().isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c.unicode() < 0x20) return false;
        if (QStringView(u"/\\:*?\"<>|").contains(c)) return false;
    }
    return true;
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString bookFileName(const BookRecord& book) {
    return QFileInfo(FileNameModule::ToSlashes(book.Path)).fileName();
}

QString bookBaseName(const BookRecord& book) {
    return QFileInfo(FileNameModule::ToSlashes(book.Path)).completeBaseName();
}

// The translated name when it is a plain file name that differs from the book's own and
// from the one to keep apart from; else the built-in one.
QString acceptedName(const QString& translated, const QString& builtin, const BookRecord& book,
                     const QString& keepApartFrom = QString()) {
    if (isPlainFileName(translated) && !sameName(translated, bookFileName(book)) &&
        !sameName(translated, keepApartFrom))
        return translated;
    return builtin;
}

QString dateStamp(const QDateTime& when) {
    const QString stamp = ValueFormat::FormatDateTime(when, text(TextKey::DateFormatEmbedFileName));
    if (isPlainFileName(stamp)) return stamp;
    return ValueFormat::FormatDateTime(when, kBuiltinStampFormat);
}

// A copy that keeps the source's modification time, so a backup shows when its content
// was saved rather than when it was copied. The copy replaces an older backup of the same
// name only once it is whole, so a failed copy keeps the previous backup.
bool copyKeepingTime(const QString& from, const QString& to) {
    if (!AtomicFile::Copy(from, to)) return false;
    QFile copy(to);
    if (copy.open(QIODevice::ReadWrite))
        copy.setFileTime(QFileInfo(from).lastModified(), QFileDevice::FileModificationTime);
    return true;
}

// The dated copy (one per time stamp) and the rolling copy of the file as it is before the
// save. The book file itself stays in place: the write replaces it only once the new one
// is whole, so a failed write still leaves the last good book where the author keeps it.
void makeBackups(const BookRecord& book, const QDateTime& now) {
    const QString bookPath = FileNameModule::ToSlashes(book.Path);
    if (!QFileInfo(bookPath).isFile()) return;
    const QString folder = BookManager::BackupFolderPath(book);
    if (folder.isEmpty()) return;

    const QString dated = folder + BookManager::DatedBackupName(book, now);
    if (!QFileInfo::exists(dated)) copyKeepingTime(bookPath, dated);

    copyKeepingTime(bookPath, folder + BookManager::RollingBackupName(book));
}

// ---------------------------------------------------------------------------------------
// Revert
// ---------------------------------------------------------------------------------------

struct SavedPage {
    bool found = false;
    QString name, type, style, nextPage, scoring, text;
    bool nextPageDisabled = false;
};

// The page's attributes read from the start tag alone: attribute values hold no ">" (it is
// written escaped), and the page body is not needed to know which page a line is.
bool readStartTag(const QString& line, SavedPage& page) {
    const qsizetype end = line.indexOf(QLatin1Char('>'));
    if (end < 0) return false;
    OADataClass scanner(line.left(end + 1) + QStringLiteral("</PAGE>"));
    BookManagerFormat2::ParsePageHeader(scanner, page.name, page.type, page.style, page.nextPage,
                                        page.nextPageDisabled, page.scoring);
    return true;
}

// The first PAGE line of the file whose ID, decoded, names the page. Throws OrvaError when
// the file cannot be read.
SavedPage findSavedPage(const QString& path, const QString& encoding, const QString& name) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw OrvaError(QFileInfo::exists(path) ? kErrPathFileAccess : kErrFileNotFound,
                        file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) throw OrvaError(kErrDeviceIO, file.errorString());

    SavedPage page;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = BookManagerFormat2::FindLineEnd(bytes, start);
        if (end < 0) end = bytes.size();
        QString line = Strings::DecodeAnsiView(QByteArrayView(bytes).sliced(start, end - start));
        start = end + 2;
        CryptModule::Decrypt(line, encoding);
        if (!line.startsWith(QLatin1String("<PAGE "), Qt::CaseInsensitive)) continue;
        if (!readStartTag(line, page)) continue;
        if (page.name.size() != name.size() || !sameName(page.name, name)) continue;
        page.found = true;
        page.text = line;
        return page;
    }
    return SavedPage();
}

// ---------------------------------------------------------------------------------------
// Close
// ---------------------------------------------------------------------------------------

void resetOpenBook() {
    if (hooks().ResetBook) {
        hooks().ResetBook();
        return;
    }
    BookManager::ClearBook(gBook);
    TypeDefsModule::ClearPageRecord(gCurrentPage);
    gCurrentPageIndex = 0;
    gPageChanged = false;
}

QString currentPageName() {
    if (gBook.HasPage(gCurrentPageIndex)) return gBook.Page(gCurrentPageIndex).Name;
    return gCurrentPage.Name;
}

// Yes saves, No goes on; false when the author cancelled or the save failed.
bool settleUnsavedChanges() {
    if (!gBook.Dirty) return true;
    switch (WinAPI::AskYesNoCancel(text(TextKey::BookSave))) {
    case WinAPI::BoxAnswer::Yes:
        if (hooks().SaveBookFromShell) return hooks().SaveBookFromShell();
        return BookManager::SaveBook(gBook, true);
    case WinAPI::BoxAnswer::No:
        return true;
    default:
        return false;
    }
}

} // namespace

namespace BookManager {

void SetBookOpsHooks(BookOpsHooks installed) {
    hooks() = std::move(installed);
}

const BookOpsHooks& CurrentBookOpsHooks() {
    return hooks();
}

void SetClock(Clock installed) {
    installedClock() = std::move(installed);
}

QDateTime Now() {
    return installedClock() ? installedClock()() : QDateTime::currentDateTime();
}

void ClearBook(BookRecord& book) {
    TypeDefsModule::ClearBookRecord(book);
    book.EditAllowed = false;
    book.SaveTime = Now();
    book.Info.PageEncoding.clear();
    book.Info.Authors.clear();
    book.Info.Variables.clear();
    book.Info.ExtraTags.clear();
    book.Pages.clear();
}

bool OpenBook(const QString& path, BookRecord& book, bool fullLoad, OpenMode mode, QString* error) {
    ClearBook(book);
    book.Path = path;
    if (mode == OpenMode::ShowErrors) {
        BookManagerFormat2::LoadBook(book, fullLoad);
        return book.Loaded;
    }

    // The reader tells the author through boxes; here its messages are taken instead of
    // shown, and the first error goes to the caller.
    QString firstError;
    WinAPI::BoxResponder previous =
        WinAPI::SetBoxResponder([&firstError](const WinAPI::BoxRequest& request) {
            if (request.kind == WinAPI::BoxKind::Error && firstError.isEmpty())
                firstError = request.text;
            return request.buttons == WinAPI::BoxButtons::RetryCancel ? WinAPI::BoxAnswer::Cancel
                                                                      : request.defaultAnswer;
        });
    struct Restore {
        WinAPI::BoxResponder& previous;
        ~Restore() { WinAPI::SetBoxResponder(std::move(previous)); }
    } restore{previous};

    BookManagerFormat2::LoadBook(book, fullLoad);
    if (!book.Loaded && error)
        *error =
            firstError.isEmpty() ? Strings::PrintF(text(TextKey::BookLoadFail), path) : firstError;
    return book.Loaded;
}

void NewBookTemplate(BookRecord& book) {
    ClearBook(book);
    fillNewBookInfo(book.Info, Now());
    book.Dirty = true;
    book.EditAllowed = true;
    book.Path.clear();
    book.Pages.clear();
    book.Loaded = true;

    appendContentsPage(book);
    appendBookPage(book, TextKey::BookNewIntroduction, TextKey::BookNewIntroductionText);
    appendQuestionPage(book);
    appendBookPage(book, TextKey::BookNewConclusion, TextKey::BookNewConclusionText);
}

void NewBook() {
    if (!CloseBook()) return;
    NewBookTemplate(gBook);
    const bool accepted = !hooks().ShowBookInfoDialog || hooks().ShowBookInfoDialog();
    if (accepted) {
        SaveNewBookDefaults(gBook);
        BookManagerOutlineVersion1::BuildOutline(gBook);
        if (hooks().ShowOpenedBook) hooks().ShowOpenedBook(kContents);
        if (hooks().ShowAuthoringTools) hooks().ShowAuthoringTools(false);
    } else {
        // The previous book is closed already; an unseen template left loaded would be
        // saved, closed and counted as an open book.
        ClearBook(gBook);
    }
    PrefsModule::MaybeShowTips(true, false);
}

void SaveNewBookDefaults(const BookRecord& book) {
    PrefsModule::SetPref(kNewBookSection, QStringLiteral("LESSON CATEGORY"), book.Info.Category);
    if (book.Info.Authors.isEmpty()) return;
    const AuthorRecord& author = book.Info.Authors.first();
    const std::pair<const char*, const QString*> fields[] = {
        {"AUTHOR NAME", &author.Name},     {"AUTHOR TITLE", &author.Title},
        {"AUTHOR SCHOOL", &author.School}, {"AUTHOR EMAIL", &author.Email},
        {"AUTHOR PHONE", &author.Phone},   {"AUTHOR WEB", &author.WebAddress},
    };
    for (const auto& [key, value] : fields)
        PrefsModule::SetPref(kNewBookSection, QString::fromLatin1(key), *value);
}

bool CloseBook() {
    if (!gBook.Loaded) return true;
    if (hooks().CommitCurrentPage) hooks().CommitCurrentPage();
    if (!settleUnsavedChanges()) return false;

    if (hooks().UnloadEditors) hooks().UnloadEditors();
    PrefsModule::AddRecentFile(gBook.Path, gBook.Info.Title, currentPageName());
    if (const auto& setStatus = CurrentNavigatorHooks().SetStatusText) setStatus(QString());
    if (hooks().ShowAuthoringTools) hooks().ShowAuthoringTools(false);
    resetOpenBook();
    PrefsModule::UpdateRecentFilesMenu();
    QCoreApplication::processEvents();
    return true;
}

bool SaveBook(BookRecord& book, bool makeBackup) {
    if (book.Path.isEmpty()) return hooks().SaveBookAs && hooks().SaveBookAs(QString());
    const QDateTime now = Now();
    if (makeBackup) {
        try {
            makeBackups(book, now);
        } catch (...) {
            // A backup that cannot be made never stops the save.
        }
    }
    book.SaveTime = now;
    book.Info.ModifyDate = dateText(now);
    return BookManagerFormat2::WriteBook(book);
}

QString BackupFolderPath(const BookRecord& book) {
    const QFileInfo bookFile(FileNameModule::ToSlashes(book.Path));
    if (gPrefs.BackupFolder.isEmpty()) {
        if (book.Path.isEmpty()) return QString();
        return Strings::AddTrailingSeparator(bookFile.absolutePath(), QStringLiteral("/"));
    }
    QString folder = Strings::AddTrailingSeparator(FileNameModule::ToSlashes(gPrefs.BackupFolder),
                                                   QStringLiteral("/"));
    if (gPrefs.BackupFolderUnique) {
        const QString holder = bookFile.absoluteDir().dirName();
        if (!holder.isEmpty()) folder += holder + QLatin1Char('/');
    }
    if (!QDir().mkpath(folder)) return QString();
    return folder;
}

QString RollingBackupName(const BookRecord& book) {
    const QString base = bookBaseName(book);
    return acceptedName(Strings::PrintF(text(TextKey::BookBackup1), base),
                        Strings::PrintF(kBuiltinRollingBackup, base), book);
}

QString DatedBackupName(const BookRecord& book, const QDateTime& when) {
    const QString base = bookBaseName(book);
    const QString stamp = dateStamp(when);
    return acceptedName(Strings::PrintF(text(TextKey::BookBackupDate), base, stamp),
                        Strings::PrintF(kBuiltinDatedBackup, base, stamp), book,
                        RollingBackupName(book));
}

void RevertPage(BookRecord& book, int row) {
    PageEntry& entry = book.Page(row);
    const QString name = entry.Name;
    SavedPage saved;
    try {
        saved = findSavedPage(FileNameModule::ToSlashes(book.Path), book.Info.PageEncoding, name);
    } catch (const OrvaError& e) {
        WinAPI::ErrorBox(text(TextKey::PageRevertedFail), e.number());
        return;
    }
    if (saved.found) {
        entry.Name = saved.name;
        entry.Type = saved.type;
        entry.Style = saved.style;
        entry.NextPage = saved.nextPage;
        entry.NextPageDisabled = saved.nextPageDisabled;
        entry.Scoring = saved.scoring;
        entry.Text = saved.text;
    } else {
        WinAPI::InfoBox(Strings::PrintF(text(TextKey::PageMissing), QuotedPageName(name)));
    }
    gCurrentPageIndex = 0;
    if (hooks().GotoPage) hooks().GotoPage(entry.Name);
    if (saved.found) WinAPI::InfoBox(text(TextKey::PageRevertedOK));
}

void ShowOpenDialog() {
    const QString ovx = QStringLiteral("(*.OVX)|*.OVX");
    const QString filter =
        Strings::PrintF(text(TextKey::FileMask1), ovx, ovx,
                        QStringLiteral("(*.jpg;*.gif;*.png;*.bmp)|*.jpg;*.gif;*.png;*.bmp"),
                        QStringLiteral("(*.*)|*.*|"), QStringLiteral("(*.txt)|*.txt"));
    const QString folder = gBook.Path.isEmpty()
                               ? FileNameModule::AppPath()
                               : QFileInfo(FileNameModule::ToSlashes(gBook.Path)).absolutePath();
    if (!hooks().ShowOpenDialog) return;
    const QString chosen =
        hooks().ShowOpenDialog(text(TextKey::BookOpen), folder, QStringLiteral("*.OVX"), filter);
    if (!chosen.isEmpty() && hooks().OpenFile) hooks().OpenFile(chosen);
}

} // namespace BookManager
