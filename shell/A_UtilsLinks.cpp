// Following links: the dispatcher, pop-up pages, feedback windows and their placement, the
// about windows, HTML files and installed lessons.
#include "shell/A_UtilsLinks.h"

#include "book/BookManager.h"
#include "book/BookTexts.h"
#include "book/LessonInfoModule.h"
#include "book/MediaPaths.h"
#include "export/FlashMX_Export.h"
#include "foundation/FileNameModule.h"
#include "foundation/PrefsModule.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "richtext/PrettyText.h"
#include "richtext/v_Feedback.h"
#include "richtext/v_HTML.h"
#include "richtext/v_HTML_Viewer.h"
#include "shell/A_UtilsMain.h"
#include "shell/A_UtilsNav.h"
#include "shell/ORVAAuthorForm.h"
#include "shell/ShellHooks.h"
#include "uitext/LanguageOA.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <algorithm>
#include <cmath>

namespace A_Utils {

namespace {

// FeedbackRect uses both: the first is the distance from the top of the main window's frame, the
// second is added to title and document when the height is worked out.
constexpr int kFeedbackTopPixels = 90;
constexpr int kFeedbackMarginPixels = 45;

// Link kinds, page types and alignments are compared through this, so "JUMP" and "jump" lead the
// same way.
bool sameText(const QString& a, QLatin1String b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Rounds to the nearest whole pixel instead of cutting off; an exact half goes to the even
// neighbour in the default rounding mode, so 2.5 gives 2.
int nearest(double value) {
    return int(std::lrint(value));
}

bool isPopupPage(const PageEntry& entry) {
    return sameText(entry.Type, PageTypes::PopupPage);
}

// The kinds of address the system may open: a book cannot make the desktop run anything.
bool opensOutside(const QString& kind) {
    // A closed list: a kind that neither FollowLink nor this test knows ends in the
    // LinkNotFollowed message. Adding one here lets every book use it.
    return sameText(kind, QLatin1String("http")) || sameText(kind, QLatin1String("https")) ||
           sameText(kind, QLatin1String("mailto"));
}

void openOutside(const QString& kind, const QString& target) {
    // The status line shows this form for mail links too; what is opened differs for them.
    const QString shown = kind + QStringLiteral("://") + target;
    SetStatusText(Strings::PrintF(LanguageOA::Text(TextKey::MsgJumpPage), shown));
    // A mail address takes no "//".
    WinAPI::ShellOpen(sameText(kind, QLatin1String("mailto")) ? kind + QLatin1Char(':') + target
                                                              : shown);
}

// Ends a BeginBusy section however the work inside it ends.
struct BusyScope {
    // Declare it right after BeginBusy. Early returns and exceptions then end the busy state too;
    // left on, it would make navigationRunning queue the links that follow.
    ~BusyScope() { EndBusy(QString()); }
};

// A page change running now would have this link start a second one inside it.
bool navigationRunning() {
    // Without a main window the answer is false, and the link is followed at once instead of being
    // queued.
    return (IsBusy() || gSelectingPage) && ORVAAuthorForm::Loaded();
}

QString popupXML(PageRecord& page) {
    // The mode holds while PageXML runs and ends when the function returns, so an exception cannot
    // leave it switched on.
    PlayerXMLModeScope playerMode;
    return FlashMX_Export::PageXML(page, QString(), FlashMX_Export::JQueryPlayer);
}

// The outer geometry that the author last gave a feedback window, in pixels.
QRect rememberedFeedbackRect() {
    // The remembered values are kept in twips, while window geometry is in pixels.
    return QRect(WinAPI::TwipsToPixels(gFeedbackLeft), WinAPI::TwipsToPixels(gFeedbackTop),
                 WinAPI::TwipsToPixels(gFeedbackWidth), WinAPI::TwipsToPixels(gFeedbackHeight));
}

// Call it once the window has its text: the computed height comes from DocHeightForWidth, which
// would otherwise measure an empty document.
void placeFeedback(v_Feedback* window) {
    // A place the author chose wins over the computed one, whatever the length of the text.
    if (gFeedbackPlaced) {
        window->SetOuterGeometry(rememberedFeedbackRect());
        return;
    }
    ORVAAuthorForm* main = ORVAAuthorForm::Loaded();
    // Without a main window there is nothing to measure against, and the window keeps its own
    // geometry.
    if (!main) return;
    // A measuring function is passed and not a height, because FeedbackRect may change the width,
    // and the same text then needs another height.
    const QRect outer =
        FeedbackRect(main->frameGeometry(), main->size(), window->ChromeHeight(),
                     [window](int width) { return window->DocHeightForWidth(width); });
    window->SetOuterGeometry(outer);
}

// A path of a link or the lesson list as a file: a relative one in the book's folder.
QString bookRelativePath(const QString& path) {
    // With the book "/b/x.ovx", "y.ovx" becomes "/b/y.ovx"; an absolute path is kept. A book that
    // has no path yet offers no folder, so the path stays relative.
    const QString slashed = FileNameModule::ToSlashes(path.trimmed());
    if (QDir::isAbsolutePath(slashed) || gBook.Path.isEmpty()) return slashed;
    return QFileInfo(FileNameModule::ToSlashes(gBook.Path)).absolutePath() + QLatin1Char('/') +
           slashed;
}

void start(const QString& program, const QStringList& arguments) {
    QString error;
    if (!WinAPI::StartProgram(program, arguments, &error))
        WinAPI::ErrorBox(program + (error.isEmpty() ? QString() : QStringLiteral(": ") + error));
}

// A second instance of this program opens the book: only an existing book file, and only
// ever as the file argument, never as an option.
void startBookInstance(const QString& bookPath) {
    const QString path = FileNameModule::ResolvePath(bookRelativePath(bookPath));
    const QFileInfo book(path);
    // The suffix is what follows the last dot, so "a.ovx.sh" is refused, and so is a folder named
    // "a.ovx". The message shows the path as the link gave it.
    if (!book.isFile() || book.suffix().compare(QLatin1String("ovx"), Qt::CaseInsensitive) != 0) {
        TellLessonMissing(bookPath);
        return;
    }
    // "--" ends the options by convention. The path is made absolute so that it means the same
    // file whatever folder the new process works in.
    start(QCoreApplication::applicationFilePath(), {QStringLiteral("--"), book.absoluteFilePath()});
}

} // namespace

void TellLessonMissing(const QString& lesson) {
    WinAPI::InfoBox(Strings::PrintF(LanguageOA::Text(TextKey::MsgLessonMissing), lesson));
}

// ------------------------------------------------------------------------------ links

void FollowLink(const QString& link) {
    // The same text is queued and followed once the program is idle, so nothing below has run yet
    // when this returns.
    if (navigationRunning()) {
        QueueIdleAction(link);
        return;
    }
    // This text is compared as a whole before parsing; it is no address and is ignored without a
    // message.
    if (sameText(link, QLatin1String("About this lesson"))) return;
    const TypeDefsModule::LinkTarget address = TypeDefsModule::ParseLinkTarget(link);
    const QString& kind = address.Kind;
    if (sameText(kind, QLatin1String("jump")) || sameText(kind, QLatin1String("popup"))) {
        // The page decides, not the kind: a pop-up page pops up wherever the link came from.
        const int row = BookManager::FindPage(gBook, address.Target);
        // The row is tested before the page is read, since row 0 is no page. A name that is not
        // found goes on to GotoPage, which gets the whole link and not just the target.
        if (row > 0 && isPopupPage(gBook.Page(row)))
            ShowPopupPage(gBook.Page(row).Name);
        else
            GotoPage(link, true);
    } else if (sameText(kind, QLatin1String("frame"))) {
        WinAPI::PlainBox(QStringLiteral("Goto frame ") + address.Target);
    } else if (sameText(kind, QLatin1String("about"))) {
        ShowAbout(address.Target);
    } else if (sameText(kind, QLatin1String("file"))) {
        ShowFileInViewer(address.Target);
    } else if (sameText(kind, QLatin1String("lesson"))) {
        RunLesson(address.Target);
    } else if (opensOutside(kind)) {
        openOutside(kind, address.Target);
    } else {
        // Kinds that no branch takes are reported with the full link, so that the author can find
        // it in the page.
        WinAPI::ErrorBox(Strings::PrintF(LanguageOA::Text(TextKey::LinkNotFollowed), link));
    }
}

void ShowPopupPage(const QString& name) {
    const int row = BookManager::FindPage(gBook, name);
    if (row == 0) {
        WinAPI::ErrorBox(Strings::PrintF(LanguageOA::Text(TextKey::PageMissing),
                                         BookManager::QuotedPageName(name)));
        return;
    }
    const PageEntry& entry = gBook.Page(row);
    // A record of its own, parsed from the row: gCurrentPage is not touched, so showing a pop-up
    // does not change which page is open.
    PageRecord page = BookManager::ParsePage(entry.Name, entry.Text);
    // The two modes shown here have their own windows; in any other display mode the call ends
    // without showing anything.
    if (DisplayMode == 3) {
        v_HTML_Viewer::Instance()->PopupPage(popupXML(page));
    } else if (DisplayMode == 0) {
        // The page's name becomes the title, by which ShowFeedback finds a window that is already
        // open, and its style serves as the grade. The destination is empty, as a pop-up leads
        // nowhere.
        ShowFeedback(page.Name, QString(), page.Style, WrapWithImage(page, page.Text), QString(),
                     false);
    }
}

// ---------------------------------------------------------------------- feedback windows

void ShowFeedback(const QString& caption, const QString& suffix, const QString& grade,
                  const QString& markup, const QString& destination, bool centre) {
    // The title is also the window's identity: caption "Page 3" with suffix "A" gives "Page 3-A",
    // and two calls with the same title share one window.
    const QString title = suffix.isEmpty() ? caption : caption + QLatin1Char('-') + suffix;
    // An open window with this title is brought forward as it is; the new markup and destination
    // are not put into it.
    for (v_Feedback* open : v_Feedback::OpenWindows()) {
        if (open->windowTitle().compare(title, Qt::CaseInsensitive) != 0) continue;
        if (open->isMinimized()) open->showNormal();
        open->raise();
        open->activateWindow();
        return;
    }
    // With a destination but no text there is nothing to read, so no window appears. The jump is
    // queued and not made here, where a page's own handler may still be running.
    if (markup.isEmpty() && !destination.isEmpty()) {
        QueueIdleAction(destination);
        return;
    }
    // Created with the main window as parent, which deletes it at the latest when it goes itself.
    auto* window = new v_Feedback(ORVAAuthorForm::Loaded());
    window->SetGrade(grade);
    // Empty markup at this point means that the destination is empty too, since the case with a
    // destination has returned above. The author then sees that no feedback was specified.
    const QString body = markup.isEmpty() && destination.isEmpty()
                             ? QStringLiteral("<b><font color=#CC0000>") +
                                   LanguageOA::Text(TextKey::MsgNoFeedbackSpecified) +
                                   QStringLiteral("</font></b>")
                             : markup;
    // The text must be in before placeFeedback, which measures it to find the height.
    window->txt->SetHTML(body);
    placeFeedback(window);
    window->setWindowTitle(title);
    window->URLDest = destination;
    // After placing, so that the size is final and the centred position replaces the one just
    // given.
    if (centre) WinAPI::CenterForm(window, ORVAAuthorForm::Loaded());
    window->ShowMe();
}

void CloseFeedbackWindows() {
    for (v_Feedback* window : v_Feedback::OpenWindows())
        window->Unload();
}

// With an inner size of 1000 by 800, chrome 30 and a text 300 high, the window is 400 wide and 45
// + 30 + 300 = 375 high, within the limits 264 and 528. It stands 50 right of the frame's left
// edge and 90 below its top.
QRect FeedbackRect(const QRect& mainFrame, const QSize& mainInner, int chromeHeight,
                   const std::function<int(int)>& docHeight) {
    const int innerWidth = mainInner.width();
    const int innerHeight = mainInner.height();
    const int left = mainFrame.left() + nearest(0.05 * innerWidth);
    const int top = mainFrame.top() + kFeedbackTopPixels;
    int width = nearest(0.4 * innerWidth);
    auto wanted = [&](int w) { return kFeedbackMarginPixels + chromeHeight + docHeight(w); };
    const int highest = nearest(0.66 * innerHeight);
    const int document = docHeight(width);
    // std::clamp needs a lower limit no greater than the upper one. The min sees to that even for
    // an unset size of -1, where the limits would round to 0 and -1.
    int height = std::clamp(wanted(width), std::min(nearest(0.33 * innerHeight), highest), highest);
    // A text far taller than the window gets a wide window instead of a long scroll.
    if (height == highest && 2 * (height - kFeedbackMarginPixels) < document) {
        // In the example above, a text 1200 high is cut to 528, and 2 * (528 - 45) = 966 is less
        // than 1200, so the width becomes 900. The height is measured again at that width and may
        // now reach 720, beyond the earlier limit.
        width = nearest(0.9 * innerWidth);
        height = std::min(wanted(width), nearest(0.9 * innerHeight));
    }
    return QRect(left, top, width, height);
}

QString WrapWithImage(const PageRecord& page, const QString& text) {
    if (page.PictureFile.isEmpty()) return text;
    const QString picture = BookManager::ResolveMediaPath(gBook, page.PictureFile);
    // The path is encoded because it stands inside an attribute of the markup; a "&" in a file
    // name would otherwise be read as the start of an entity.
    const QString image =
        QStringLiteral("<img src=\"") + Strings::HTMLEncode(picture) + QStringLiteral("\">");
    // The alignment names the side of the text, not of the picture: left puts the text in the
    // first cell and the picture in the second, top puts the text above the picture.
    const QString align = page.Align.trimmed();
    if (sameText(align, TypeDefsModule::AlignLeft))
        return QStringLiteral("<table><tr><td>") + text + QStringLiteral("</td><td>") + image +
               QStringLiteral("</td></tr></table>");
    if (sameText(align, TypeDefsModule::AlignRight))
        return QStringLiteral("<table><tr><td>") + image + QStringLiteral("</td><td>") + text +
               QStringLiteral("</td></tr></table>");
    if (sameText(align, TypeDefsModule::AlignTop))
        return text + QStringLiteral("<center>") + image + QStringLiteral("</center>");
    // "AUTO", "BOTTOM", none, and any alignment the tables do not know: the text stays.
    return QStringLiteral("<center>") + image + QStringLiteral("</center>") + text;
}

// ------------------------------------------------------------------ about, files, lessons

void ShowAbout(const QString& target) {
    if (target.isEmpty()) {
        ShellHooks::ShowAboutLesson(BookManager::BookAboutHTML(nullptr, gBook.Info, false));
        return;
    }
    // Fields count from 1: "author/2" has "author" in the first and "2" in the second, and shows
    // Authors.at(1). Any other first field is ignored.
    if (!sameText(Strings::GetField(target, QStringLiteral("/"), 1), QLatin1String("author")))
        return;
    bool ok = false;
    const int n = Strings::GetField(target, QStringLiteral("/"), 2).trimmed().toInt(&ok);
    // The number comes from a link: one outside the book's authors shows nothing.
    if (!ok || n < 1 || n > gBook.Info.Authors.size()) return;
    const AuthorRecord& author = gBook.Info.Authors.at(n - 1);
    // Encoded for the markup below, while the title takes the plain name: a window title is not
    // markup and would show the entities.
    const QString name = Strings::HTMLEncode(author.Name);
    ShowFeedback(Strings::PrintF(LanguageOA::Text(TextKey::AboutAuthorName), author.Name),
                 QString(), QStringLiteral("INFO"),
                 Strings::PrintF(LanguageOA::Text(TextKey::AboutAuthorDetail), name,
                                 Strings::HTMLEncode(author.School),
                                 Strings::HTMLEncode(author.Email),
                                 Strings::HTMLEncode(author.WebAddress)),
                 QString(), false);
}

void ShowFileInViewer(const QString& path) {
    // Cuts off a place within the file: "a.htm#part" opens "a.htm".
    const QString file = path.section(QLatin1Char('#'), 0, 0);
    // Relative references in the file resolve against its own folder (the viewer's
    // URLBase), never the process's current folder.
    const QString resolved = BookManager::ResolveMediaPath(gBook, file);
    BeginBusy(Strings::PrintF(LanguageOA::Text(TextKey::WaitGetting), file));
    const BusyScope busy;
    gCurrentPageName = resolved;
    ShellHooks::NoEditorFocused();
    // The open page is committed before the editors are unloaded and before gCurrentPage is
    // cleared; in another order, edits not yet written back would be lost.
    ShellHooks::CommitCurrentPage();
    ShellHooks::UnloadEditors();
    CloseFeedbackWindows();
    // Rows count from 1, so 0 says that no page of the book is open. UpdateNavButtons runs at the
    // end, when both indexes and the viewer are in place.
    gCurrentPageIndex = 0;
    gNextPageIndex = 0;
    TypeDefsModule::ClearPageRecord(gCurrentPage);
    v_HTML* viewer = v_HTML::Instance();
    viewer->Stuff(resolved);
    ShellHooks::ShowViewWindow(viewer);
    UpdateNavButtons();
}

QString FindProgramFile(const QString& subfolder, const QString& file) {
    const QString sub = FileNameModule::ToSlashes(subfolder);
    // The program folder is searched before the home folder, and in each the folder itself before
    // its subfolder. With "L" and "a.clz" the order is program/a.clz, program/L/a.clz, home/a.clz,
    // home/L/a.clz; the first that is a file wins.
    for (const QString& folder : {FileNameModule::AppPath(), QDir::homePath()}) {
        QStringList candidates{folder + QLatin1Char('/') + file};
        if (!sub.isEmpty()) candidates << folder + QLatin1Char('/') + sub + QLatin1Char('/') + file;
        for (const QString& candidate : candidates) {
            const QString found = FileNameModule::ResolvePath(candidate);
            if (QFileInfo(found).isFile()) return found;
        }
    }
    return QString();
}

bool LoadLessonInfo() {
    const QString list =
        FileNameModule::ResolvePath(FileNameModule::DataPath() + QStringLiteral("/lessoninfo.txt"));
    // Emptied before anything can fail, so that lessons from an earlier load are not found after a
    // failed one.
    gLessons.clear();
    // The program is installed without a list: no lesson is installed yet.
    if (!QFileInfo::exists(list) && !QFileInfo(list).isSymLink()) return true;
    QFile file(list);
    // Opened just to learn whether it can be read, and closed again because LoadLessonLists takes
    // the path. A link whose target is gone gets past the test above and ends here as a failure,
    // not as a missing list.
    if (!QFileInfo(list).isFile() || !file.open(QIODevice::ReadOnly)) return false;
    file.close();
    try {
        LessonInfoModule::LoadLessonLists(list, QStringLiteral(";"));
    } catch (...) {
        // Loading may have stopped halfway; a partly filled list is dropped.
        gLessons.clear();
        return false;
    }
    return true;
}

void RunLesson(const QString& target) {
    const QString lesson = target.section(QLatin1Char('#'), 0, 0);
    // A slash, a backslash or ".ovx" anywhere marks a path to a book; anything else is looked up
    // in the lesson list.
    if (lesson.contains(QLatin1Char('\\')) || lesson.contains(QLatin1Char('/')) ||
        lesson.contains(QLatin1String(".ovx"), Qt::CaseInsensitive)) {
        startBookInstance(lesson);
        return;
    }
    // The list is read afresh for each lesson link, so a lesson installed while the program runs
    // is found.
    const bool haveList = LoadLessonInfo();
    if (!haveList) WinAPI::InfoBox(LanguageOA::Text(TextKey::ErrMissingLessonInfo));
    // FindLesson counts from 1, so 0 serves for "not listed" and for "no list" alike. When the
    // list cannot be read the author therefore gets two messages, the second naming the lesson.
    const int row = haveList ? LessonInfoModule::FindLesson(lesson) : 0;
    if (row == 0) {
        TellLessonMissing(lesson);
        return;
    }
    const LessonInfoRecord& listed = gLessons.at(row - 1);
    // Folder "L" and code "B1" give "L/B1", where "B1.clz" is looked for, and later "B1.ovx".
    const QString folder = listed.Folder + QLatin1Char('/') + listed.Code;
    const QString compiled = FindProgramFile(folder, listed.Code + QStringLiteral(".clz"));
    // The compiled lesson must be there in both cases, even when the book itself is opened further
    // down.
    if (compiled.isEmpty()) {
        TellLessonMissing(lesson);
        return;
    }
    // A lesson made with another tool is handed to the runner program in its compiled form; one
    // made with this program goes on to open its book.
    if (!sameText(listed.AuthoringTool, QLatin1String("ORVA Author"))) {
        const QString runner = FindProgramFile(QString(), QLatin1String(LessonRunner));
        if (runner.isEmpty())
            WinAPI::InfoBox(LanguageOA::Text(TextKey::MsgORVARunNeeded));
        else
            start(runner, {compiled});
        return;
    }
    const QString book = FindProgramFile(folder, listed.Code + QStringLiteral(".ovx"));
    if (book.isEmpty()) {
        TellLessonMissing(lesson);
        return;
    }
    // Goes through the same checks as a book named in a link, and opens in a second instance, so
    // the open book stays as it is.
    startBookInstance(book);
}

// ----------------------------------------------------------------------------- hooks

void InstallLinkHooks() {
    // Modules below the shell call these through ShellHooks and need not include this one; until
    // this has run, the hooks do not lead here.
    ShellHooks::FollowLink = FollowLink;
    ShellHooks::CloseFeedbackWindows = CloseFeedbackWindows;
    ShellHooks::ShowAbout = ShowAbout;
}

} // namespace A_Utils
