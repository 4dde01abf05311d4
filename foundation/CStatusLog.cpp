// The status log of a long task and its logged file copies.
#include "foundation/CStatusLog.h"

#include "foundation/AtomicFile.h"
#include "foundation/FileNameModule.h"
#include "foundation/OrvaError.h"
#include "foundation/StatusLogForm.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"
#include "uitext/ValueFormat.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

int s_runningTasks = 0;

constexpr qint64 kRefreshIntervalMs = 250;
constexpr qint64 kTimeToleranceMs = 2000; // file systems that keep times to 2 seconds

QString Indent(int level) {
    return QString(std::max(0, level - 1) * 3, QLatin1Char(' '));
}

// Long paths wrap when a blank stands before each separator.
QString Wrappable(QString text) {
    text.replace(QLatin1Char('/'), QLatin1String(" /"));
    text.replace(QLatin1Char('\\'), QLatin1String(" \\"));
    return text;
}

int WholeNumber(double value) {
    const double clamped =
        std::clamp(value, 0.0, static_cast<double>(std::numeric_limits<int>::max()));
    return static_cast<int>(std::lrint(clamped));
}

QDateTime ModifiedTime(const QString& path) {
    const QFileInfo info(path);
    return info.exists() ? info.lastModified() : QDateTime();
}

// The file on disk that `path` names, its name matched ignoring case; empty when none.
QString ExistingFile(const QString& path) {
    if (QFileInfo(path).isFile()) return path;
    const QString resolved = FileNameModule::ResolvePath(path);
    return QFileInfo(resolved).isFile() ? resolved : QString();
}

bool SameSecond(const QDateTime& a, const QDateTime& b) {
    if (!a.isValid() || !b.isValid()) return a.isValid() == b.isValid();
    return a.toSecsSinceEpoch() == b.toSecsSinceEpoch();
}

bool Renamed(const QString& from, const QString& to) {
    return QFile::rename(from, to);
}

} // namespace

std::shared_ptr<CStatusLog> CStatusLog::Create() {
    return std::make_shared<CStatusLog>();
}

CStatusLog::CStatusLog() {
    m_sinceRefresh.start();
}

CStatusLog::~CStatusLog() {
    SetRunning(false);
    if (m_form && m_form->m_log == this) m_form->m_log = nullptr;
}

bool CStatusLog::TaskRunning() {
    return s_runningTasks > 0;
}

void CStatusLog::SetRunning(bool running) {
    if (running == m_running) return;
    m_running = running;
    s_runningTasks += running ? 1 : -1;
}

// ---- topics and messages ----

void CStatusLog::PushTopic(const QString& topic, bool logIt) {
    if (logIt)
        Message(topic);
    else
        SetLevelText(topic);
    if (m_level < kLevels - 1) ++m_level;
    RequestRefresh();
}

void CStatusLog::TopicProgress(const QString& curPartText, double curPart, double maxParts,
                               bool logIt) {
    // The part is stored first, so that a refresh the log line brings about shows it.
    LevelRow& row = m_rows[m_level];
    row.curPart = curPart;
    row.maxParts = maxParts;
    if (logIt && !curPartText.isEmpty()) Message(curPartText);
    SetLevelText(curPartText);
}

void CStatusLog::Update(double val, double max, const QString& partName) {
    TopicProgress(partName, val, max, false);
}

void CStatusLog::PopTopic() {
    if (m_level > 0) --m_level;
    RequestRefresh();
}

void CStatusLog::PopMessage(const QString& msg) {
    // The line was logged indented by the level it was logged at.
    if (m_form) m_form->PopMessage(Indent(m_level) + msg);
    SetLevelText(msg);
}

void CStatusLog::Message(const QString& msg, bool bold, qint32 color, bool overWriteCurrentLine) {
    if (m_form) m_form->Add(Indent(m_level) + msg, bold, color, overWriteCurrentLine);
    SetLevelText(msg);
}

void CStatusLog::WindowCaption(const QString& cap) {
    m_captionSuffix = cap.isEmpty() ? QStringLiteral("Status") : cap;
    UpdateCaption();
}

QString CStatusLog::LogErr(const QString& msg) {
    ++LogErrCnt;
    const QString numbered = QString::number(LogErrCnt) + QStringLiteral(". ") + msg;
    Message(numbered, true, ColorRed);
    return numbered;
}

bool CStatusLog::LogFileSaved(const QString& fileName, const QString& data) {
    QString error;
    if (Strings::WriteTextFile(fileName, data, &error)) return true;
    LogErr(Strings::PrintF(LanguageOA::Text(TextKey::FileSaveFailed), fileName, error));
    return false;
}

// ---- refreshing the window ----

void CStatusLog::SetLevelText(const QString& text) {
    m_rows[m_level].text = text;
    RequestRefresh();
}

bool CStatusLog::RefreshDue() const {
    for (int i = 0; i <= m_level; ++i) {
        const LevelRow& row = m_rows[i];
        if (row.maxParts > 0 && (row.curPart == 0 || row.curPart == row.maxParts)) return true;
    }
    return m_sinceRefresh.elapsed() > kRefreshIntervalMs;
}

void CStatusLog::RequestRefresh() {
    if (RefreshDue()) Refresh();
}

void CStatusLog::ShowProgress(int i, bool shown) {
    if (i >= m_form->StatusProgressBar.size()) return;
    QProgressBar* bar = m_form->StatusProgressBar[i];
    QLabel* count = m_form->StatusProgressBarText[i];
    bar->setVisible(shown);
    count->setVisible(shown);
    if (!shown) return;
    const LevelRow& row = m_rows[i];
    bar->setMaximum(WholeNumber(row.maxParts));
    bar->setValue(std::min(WholeNumber(row.curPart), bar->maximum()));
    count->setText(Strings::FormatByteSize(row.curPart) + QStringLiteral(" / ") +
                   Strings::FormatByteSize(row.maxParts) + QStringLiteral(" (") +
                   Strings::Percent(row.curPart, row.maxParts) + QStringLiteral(")"));
}

void CStatusLog::UpdateCaption() {
    if (!m_form) return;
    QString caption = m_captionSuffix;
    for (int i = 0; i <= m_level && i < m_form->StatusProgressBar.size(); ++i) {
        if (m_rows[i].maxParts > 0) {
            caption += QStringLiteral(" (") +
                       Strings::Percent(m_rows[i].curPart, m_rows[i].maxParts) +
                       QStringLiteral(")");
            break;
        }
    }
    if (m_form->windowTitle() != caption) m_form->setWindowTitle(caption);
}

void CStatusLog::Refresh() {
    if (m_form) {
        for (int i = 0; i < kLevels; ++i) {
            QLabel* topic = m_form->StatusProgressTopic.value(i);
            if (topic) {
                topic->setVisible(i <= m_level + 1);
                topic->setText(Wrappable(m_rows[i].text));
            }
            ShowProgress(i, i <= m_level && m_rows[i].maxParts > 0);
        }
        UpdateCaption();
        if (m_allowDoEvents)
            QCoreApplication::processEvents();
        else if (m_form)
            m_form->repaint();
    }
    m_sinceRefresh.restart();
}

// ---- task life ----

void CStatusLog::Start(bool allowDoEvents, bool initiallyExpanded) {
    StatusLogForm* form = StatusLogForm::Instance();
    const bool reused = form != nullptr;
    if (!form) form = new StatusLogForm;
    form->Link(this, weak_from_this().lock());
    m_form = form;
    Abort = false;
    Done = false;
    LogErrCnt = 0;
    m_captionSuffix = QStringLiteral("Status");
    m_allowDoEvents = allowDoEvents;
    for (LevelRow& row : m_rows)
        row = LevelRow();
    m_level = 0;
    // A window still open from the previous task begins a fresh log.
    form->txtLog->clear();
    if (reused) LanguageModule::TranslateForm(form); // Cancel again, not Close
    form->show();
    if (reused) form->raise();
    if (initiallyExpanded) form->Expand(true);
    SetRunning(true);
    Refresh();
}

void CStatusLog::Initialize(const QString& logTopic, bool allowDoEvents, bool initiallyExpanded) {
    Start(allowDoEvents, initiallyExpanded);
    PushTopic(logTopic, true);
    Refresh(); // the task's title shows at once, not only at the next due refresh
}

void CStatusLog::Finished(bool keepLogOnScreen) {
    Done = true;
    SetRunning(false);
    Message(LanguageOA::Text(Abort ? TextKey::TaskAborted : TextKey::TaskCompleted));
    if (!m_form) return;
    m_form->cmdCancel->setText(LanguageOA::Text(TextKey::ButtonClose));
    Refresh();
    if (!m_form) return;
    m_form->setWindowTitle(LanguageOA::Text(TextKey::ButtonStatus));
    if (!keepLogOnScreen) m_form->close();
}

// ---- logged copies ----

bool CStatusLog::FileCopy(const QString& srcFilePath, const QString& dstFilePath,
                          bool logOnlyIfCopied, bool compareContents, int timeShift) {
    // The source is a reference from a book: found with either separator and in the letter
    // case a book made on Windows may give it. One that is not there is an error; taken as
    // it stands it would have no date and read as a file left unchanged.
    const QString source = ExistingFile(FileNameModule::ToSlashes(srcFilePath));
    if (source.isEmpty()) {
        LogErr(Strings::PrintF(LanguageOA::Text(TextKey::FileCopyFailed), srcFilePath,
                               QString::fromLocal8Bit(std::strerror(ENOENT))));
        return false;
    }
    const QString target = ExistingFile(dstFilePath);
    return FileCopyLow(source, ModifiedTime(source), dstFilePath,
                       target.isEmpty() ? QDateTime() : ModifiedTime(target), logOnlyIfCopied,
                       false, compareContents, timeShift);
}

void CStatusLog::FilesCopy(const QString& fileList, const QString& del, const QString& dstDir,
                           bool logOnlyIfCopied, bool compareContents, int timeShift) {
    const QString folder =
        Strings::AddTrailingSeparator(FileNameModule::ToSlashes(dstDir), QStringLiteral("/"));
    Strings::MakeFolderPath(folder);
    QString rest = fileList;
    while (!rest.isEmpty() && !Abort) {
        QString path;
        Strings::PopField(rest, path, del);
        if (path.isEmpty()) continue;
        const QString name = Strings::FileNameOf(path);
        if (name.compare(QLatin1String("thumbs.db"), Qt::CaseInsensitive) == 0) continue;
        if (path.endsWith(QLatin1String("pspbrwse.jbf"), Qt::CaseInsensitive)) continue;
        FileCopy(path, folder + name, logOnlyIfCopied, compareContents, timeShift);
    }
}

bool CStatusLog::FileCopyLow(const QString& srcFilePath, const QDateTime& srcFileDate,
                             const QString& dstFilePath, const QDateTime& dstFileDate,
                             bool logOnlyIfCopied, bool backup, bool compareContents,
                             int timeShift) {
    if (FileNameModule::ToSlashes(srcFilePath)
            .compare(FileNameModule::ToSlashes(dstFilePath), Qt::CaseInsensitive) == 0)
        return false;
    // The tasks that write in a batch keep all of it or none: once the disk has refused one of
    // its files, a copy would only be dropped with the rest, and its line tell of a file that
    // never arrives.
    if (AtomicFile::Batch::OpenFailed()) return false;

    // On a file system that minds case, the target may exist under another spelling.
    QString target = FileNameModule::ToSlashes(dstFilePath);
    QDateTime targetDate = dstFileDate;
    if (const QString existing = ExistingFile(target); !existing.isEmpty()) {
        target = existing;
        if (!targetDate.isValid()) targetDate = ModifiedTime(existing);
    }
    const bool targetExists = targetDate.isValid();
    if (targetExists) target = MatchTargetCase(srcFilePath, dstFilePath, target);

    if (SameSecond(srcFileDate, targetDate)) {
        if (!logOnlyIfCopied)
            Message(Strings::PrintF(LanguageOA::Text(TextKey::FileNotCopiedOlder), srcFilePath));
        return false;
    }
    if (targetExists && srcFileDate.isValid() &&
        std::abs(srcFileDate.msecsTo(targetDate)) <= kTimeToleranceMs)
        return false;

    const bool same =
        targetExists && compareContents && Strings::SameFileContents(srcFilePath, target, true);
    if (targetExists && !same && backup && !MoveToVersions(target, targetDate)) return false;

    if (same) {
        Message(Strings::PrintF(QStringLiteral("Contents identical: {1}"), srcFilePath), false,
                ColorGreen);
        CopyFileTimes(srcFilePath, target);
        return false;
    }

    const bool overwriting = QFileInfo::exists(target);
    Message(Strings::PrintF(
                LanguageOA::Text(overwriting ? TextKey::FileOverwriting : TextKey::FileCopying),
                target),
            true, ColorBlue);
    QString error;
    if (!CopyContents(srcFilePath, target, error)) {
        LogErr(Strings::PrintF(LanguageOA::Text(TextKey::FileCopyFailed), srcFilePath, error));
        return false;
    }
    Message(Strings::PrintF(LanguageOA::Text(TextKey::FileCopied), target), false, ColorPurple,
            true);
    return true;
}

// Gives the existing target the letter case wanted: the source's name when the target is
// named after it, else the name asked for. Answers the target's path afterwards.
QString CStatusLog::MatchTargetCase(const QString& srcFilePath, const QString& dstFilePath,
                                    const QString& target) {
    const QString srcName = Strings::FileNameOf(srcFilePath);
    const QString askedName = Strings::FileNameOf(dstFilePath);
    const QString wanted =
        askedName.compare(srcName, Qt::CaseInsensitive) == 0 ? srcName : askedName;
    const QString current = Strings::FileNameOf(target);
    if (current == wanted || current.compare(wanted, Qt::CaseInsensitive) != 0) return target;

    const QString folder = QFileInfo(target).absolutePath();
    const QString renamed = QDir(folder).filePath(wanted);
    const QString between = target + QStringLiteral("-RENAME");
    if (!Renamed(target, between)) return target;
    if (!Renamed(between, renamed)) {
        Renamed(between, target);
        return target;
    }
    FileNameModule::NoteFileWritten(renamed);
    Message(
        Strings::PrintF(QStringLiteral("Changed file name case from {1} to {2}."), current, wanted),
        false, ColorPurple);
    return renamed;
}

// Keeps the target's old contents in the "Versions" folder beside it before it is
// replaced. False (with the error logged) when it could not be kept: the target is then
// left alone rather than lost.
bool CStatusLog::MoveToVersions(const QString& target, const QDateTime& targetDate) {
    const QString folder = QFileInfo(target).absolutePath() + QStringLiteral("/Versions");
    const QString kept =
        folder + QStringLiteral("/Copy_") +
        ValueFormat::FormatDateTime(targetDate, QStringLiteral("yyyy_mm_dd_hh_nn_ss")) +
        QStringLiteral("_") + Strings::FileNameOf(target);
    if (Renamed(target, kept)) return true;
    Message(QStringLiteral("Making 'Versions' folder"));
    QDir().mkpath(folder);
    QFile old(target);
    if (old.rename(kept)) return true;
    LogErr(Strings::PrintF(LanguageOA::Text(TextKey::FileCopyFailed), target, old.errorString()));
    return false;
}

// Copies through a temporary file beside the target, so that a failed copy leaves the old
// target whole.
bool CStatusLog::CopyContents(const QString& from, const QString& to, QString& error) {
    // The copy keeps the source's modification time, so that the next export finds the two
    // equal; it is set before the copy takes the target's place.
    return AtomicFile::Copy(from, to, &error, true);
}

// The copy keeps the source's times, so that the next export finds them equal. A failure
// here is logged and the task goes on: the file itself is in place.
void CStatusLog::CopyFileTimes(const QString& from, const QString& to) {
    try {
        QDateTime created, accessed, written;
        WinAPI::GetFileTimes(from, created, accessed, written);
        WinAPI::SetFileTimes(to, created, accessed, written);
    } catch (const OrvaError& e) {
        LogErr(e.description() + QStringLiteral(": ") + to);
    }
}
