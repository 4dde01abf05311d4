// The status log of a long task (exports, batch export, saved reports): topic lines with
// progress, a coloured log, error counting, the abort flag, and the logged file copies.
#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <memory>

class StatusLogForm;

// Create a log with CStatusLog::Create() and hand the shared pointer to the routines of
// the task. The log's window shares it, so a window left open after the task (to show
// the log) keeps it alive, and neither can outlive the other. A log made otherwise (on
// the stack) works too; its window then forgets it when it goes.
class CStatusLog : public std::enable_shared_from_this<CStatusLog> {
public:
    // Log colours, blue-green-red as the colour longs are stored.
    static constexpr qint32 ColorBlack = 0;
    static constexpr qint32 ColorRed = 0xFF;
    static constexpr qint32 ColorGreen = 0x8800;
    static constexpr qint32 ColorBlue = 0xFF0000;
    static constexpr qint32 ColorPurple = 0x800080;

    static std::shared_ptr<CStatusLog> Create();
    CStatusLog();
    ~CStatusLog();
    CStatusLog(const CStatusLog&) = delete;
    CStatusLog& operator=(const CStatusLog&) = delete;

    bool Abort = false; // set when the author confirms Cancel; the task polls it
    bool Done = false;  // set by Finished
    int LogErrCnt = 0;  // errors logged since the start

    void PushTopic(const QString& topic, bool logIt = false);
    void TopicProgress(const QString& curPartText, double curPart, double maxParts,
                       bool logIt = false);
    void Update(double val, double max, const QString& partName = QString());
    void PopTopic();
    void PopMessage(const QString& msg);
    void Message(const QString& msg, bool bold = false, qint32 color = ColorBlack,
                 bool overWriteCurrentLine = false);
    void WindowCaption(const QString& cap);
    // Writes the file; on failure logs the system's reason and answers false.
    bool LogFileSaved(const QString& fileName, const QString& data);

    // The logged copy. Copies only when the target is missing or its time differs from
    // the source's by more than 2 seconds (and, with compareContents, its contents
    // differ); a copy keeps the source's modification time, so copying again does
    // nothing. A target whose name differs from the source's only in letter case is
    // renamed first. True only when the file was copied. An invalid date means "no file".
    bool FileCopyLow(const QString& srcFilePath, const QDateTime& srcFileDate,
                     const QString& dstFilePath, const QDateTime& dstFileDate, bool logOnlyIfCopied,
                     bool backup, bool compareContents, int timeShift = 0);
    bool FileCopy(const QString& srcFilePath, const QString& dstFilePath, bool logOnlyIfCopied,
                  bool compareContents, int timeShift = 0);
    // Copies every file of the list into dstDir (created when missing) until Abort is set.
    void FilesCopy(const QString& fileList, const QString& del, const QString& dstDir,
                   bool logOnlyIfCopied, bool compareContents, int timeShift = 0);
    // Counts and logs an error in bold red as "<count>. <msg>"; answers that line.
    QString LogErr(const QString& msg);

    void Start(bool allowDoEvents, bool initiallyExpanded);
    void Initialize(const QString& logTopic, bool allowDoEvents, bool initiallyExpanded);
    void Finished(bool keepLogOnScreen);

    // The log's window while it is open.
    StatusLogForm* Form() const { return m_form; }
    int Level() const { return m_level; }
    // True while any log has been started and not finished: the shell keeps the book
    // open and the program running while a task reports into a log.
    static bool TaskRunning();

private:
    friend class StatusLogForm;
    struct LevelRow {
        QString text;
        double curPart = 0;
        double maxParts = 0;
    };
    static constexpr int kLevels = 5;

    void SetLevelText(const QString& text);
    void RequestRefresh();
    bool RefreshDue() const;
    void Refresh();
    void ShowProgress(int i, bool shown);
    void UpdateCaption();
    void SetRunning(bool running);
    void CopyFileTimes(const QString& from, const QString& to);
    QString MatchTargetCase(const QString& srcFilePath, const QString& dstFilePath,
                            const QString& target);
    bool MoveToVersions(const QString& target, const QDateTime& targetDate);
    bool CopyContents(const QString& from, const QString& to, QString& error);

    QPointer<StatusLogForm> m_form;
    LevelRow m_rows[kLevels];
    int m_level = 0;
    QString m_captionSuffix = QStringLiteral("Status");
    bool m_allowDoEvents = false;
    QElapsedTimer m_sinceRefresh;
    bool m_running = false;
};
