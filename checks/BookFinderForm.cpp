// The book finder dialog: the folder walk one folder a tick (depth first, the folders found
// last walked first), the name and title tests, the backup filter, the description pane
// and opening the chosen book.
#include "checks/BookFinderForm.h"

#include "book/BookManager.h"
#include "foundation/FileNameModule.h"
#include "foundation/PrefsModule.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "richtext/PrettyText.h"
#include "shell/A_Utils.h"
#include "shell/ORVAAuthorForm.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Set by the constructor and nulled by QPointer itself when the dialog is destroyed, so Loaded()
// gives null after that and needs no clearing in the destructor.
QPointer<BookFinderForm> s_finder;

const QLatin1String kSection("FIND");
const QLatin1String kPathKey("PATH");
constexpr int kTickMs = 50;

// A backup name pattern of the language: its placeholders stand for any text, the rest
// for itself.
QRegularExpression namePattern(const QString& text) {
    // Only {1} and {2} count as placeholders. The split keeps empty parts, so one at the start or
    // end still becomes ".*": "Copy of {1}" splits into "Copy of " and "", which join to "Copy of
    // .*" once the blanks are escaped.
    static const QRegularExpression placeholder(QStringLiteral("\\{[12]\\}"));
    QStringList parts;
    for (const QString& part : text.split(placeholder))
        parts << QRegularExpression::escape(part);
    // Anchored at both ends, so the whole file name has to fit. A text without placeholders
    // matches only that very name, letter case aside.
    return QRegularExpression(QLatin1Char('^') + parts.join(QStringLiteral(".*")) +
                                  QLatin1Char('$'),
                              QRegularExpression::CaseInsensitiveOption);
}

QString escaped(const QString& text) {
    return Strings::EscapeHTMLText(text);
}

// Hidden and system entries are listed too, so books in hidden folders are found. Without
// NoDotAndDotDot a folder would list itself and its parent, and the walk would never end.
QFileInfoList listedAsTheFileSystemListsThem(const QString& folder) {
    return QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
}

} // namespace

BookFinderForm::BookFinderForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("BookFinderForm"));
    s_finder = this;
    ListFolder = listedAsTheFileSystemListsThem;
    // The widgets have to exist before the two calls that follow: one sets their captions, the
    // other fills fDir and disables cmdOpen.
    buildUi();
    LanguageModule::TranslateForm(this);
    Form_Load();
}

BookFinderForm::~BookFinderForm() {
    // Covers a dialog deleted without passing through done(). The child widgets still live at this
    // point, so fDir can still be read.
    Form_Unload();
}

BookFinderForm* BookFinderForm::Loaded() {
    return s_finder.data();
}

void BookFinderForm::ShowDialog() {
    QPointer<BookFinderForm> dialog = new BookFinderForm(ORVAAuthorForm::Loaded());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The path is copied out while the accepted signal runs, because with WA_DeleteOnClose the
    // dialog no longer exists when exec() returns.
    QString chosen;
    connect(dialog, &QDialog::accepted, dialog,
            [&chosen, dialog] { chosen = dialog->ChosenBook(); });
    dialog->exec();
    // The book opens once the dialog has gone, so the main window's own questions (saving
    // the open book) stand alone.
    if (!chosen.isEmpty()) A_Utils::OpenFile(chosen);
}

void BookFinderForm::buildUi() {
    LabelSearchName = new QLabel(this);
    fName = new QLineEdit(this);
    fName->setObjectName(QStringLiteral("fName"));
    LabelSearchName->setBuddy(fName);
    LabelSearchFolder = new QLabel(this);
    fDir = new QLineEdit(this);
    fDir->setObjectName(QStringLiteral("fDir"));
    LabelSearchFolder->setBuddy(fDir);
    CheckExcludeBackups = new QCheckBox(this);
    CheckExcludeBackups->setObjectName(QStringLiteral("CheckExcludeBackups"));
    cmdScan = new QPushButton(this);
    cmdScan->setObjectName(QStringLiteral("cmdScan"));
    // Enter in either text field presses this button, so it starts a search and, during one, stops
    // it. cmdOpen gives up autoDefault so that it does not take Enter over when it has the focus.
    cmdScan->setDefault(true);
    cmdScan->setAutoDefault(true);
    cmdOpen = new QPushButton(this);
    cmdOpen->setObjectName(QStringLiteral("cmdOpen"));
    cmdOpen->setAutoDefault(false);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    // The walk finds books in no useful order; the list puts each one in its sorted place as it is
    // added.
    List1->setSortingEnabled(true);
    desc = new PrettyText(this);
    desc->setObjectName(QStringLiteral("desc"));
    desc->SetReadOnly(true);
    // A link of the description belongs to the book found, not to the open one: it is
    // shown, not followed.
    connect(desc, &PrettyText::LinkClick, this,
            [](const QString&, bool& cancel) { cancel = true; });
    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    StatusPanel = new QLabel(status);
    StatusPanel->setObjectName(QStringLiteral("StatusPanel"));
    status->addWidget(StatusPanel, 1);
    Timer1 = new QTimer(this);
    Timer1->setInterval(kTickMs);

    auto* boxes = new QGridLayout;
    boxes->addWidget(LabelSearchName, 0, 0);
    boxes->addWidget(fName, 0, 1);
    boxes->addWidget(cmdScan, 0, 2);
    boxes->addWidget(LabelSearchFolder, 1, 0);
    boxes->addWidget(fDir, 1, 1);
    boxes->addWidget(cmdOpen, 1, 2);
    boxes->addWidget(CheckExcludeBackups, 2, 1);
    auto* panes = new QHBoxLayout;
    panes->addWidget(List1, 3);
    panes->addWidget(desc, 2);
    auto* column = new QVBoxLayout(this);
    column->addLayout(boxes);
    column->addLayout(panes, 1);
    column->addWidget(status);
    setTabOrder(fName, fDir);
    setTabOrder(fDir, CheckExcludeBackups);
    setTabOrder(CheckExcludeBackups, cmdScan);
    setTabOrder(cmdScan, List1);
    setTabOrder(List1, cmdOpen);

    connect(cmdScan, &QPushButton::clicked, this, &BookFinderForm::cmdScan_Click);
    connect(cmdOpen, &QPushButton::clicked, this, &BookFinderForm::cmdOpen_Click);
    connect(Timer1, &QTimer::timeout, this, &BookFinderForm::Timer1_Timer);
    // Selection changes, not clicks, fill the description pane, so moving through the list with
    // the keyboard works as well.
    connect(List1, &QListWidget::itemSelectionChanged, this, &BookFinderForm::List1_Click);
    connect(List1, &QListWidget::itemDoubleClicked, this, &BookFinderForm::cmdOpen_Click);
}

void BookFinderForm::TranslateSelf() {
    using LanguageModule::SetCaption;
    using LanguageModule::SetToolTipText;
    using LanguageOA::Text;
    SetCaption(this, Text(TextKey::BookFinderCaption));
    SetCaption(LabelSearchName, Text(TextKey::BookFinderLabelSearchName));
    SetCaption(LabelSearchFolder, Text(TextKey::BookFinderLabelSearchFolder));
    SetToolTipText(fName, Text(TextKey::BookFinderFileTip));
    SetToolTipText(fDir, Text(TextKey::BookFinderFolderTip));
    SetCaption(CheckExcludeBackups, Text(TextKey::BookFinderExcludeBackups));
    // The caption follows the state of the search, so translating the form during a search keeps
    // the Stop caption.
    SetCaption(cmdScan, Text(searching() ? TextKey::ButtonStop : TextKey::ButtonFind));
    SetCaption(cmdOpen, Text(TextKey::ButtonOpen));
}

void BookFinderForm::Form_Load() {
    resize(720, 420);
    WinAPI::CenterForm(this, parentWidget());
    cmdOpen->setEnabled(false);
    fDir->setText(PrefsModule::GetPref(kSection, kPathKey, QDir::homePath()));
}

void BookFinderForm::Form_Unload() {
    // A normal close comes here twice, from done() and from the destructor; the flag lets the
    // folder be saved only once.
    if (m_unloaded) return;
    m_unloaded = true;
    Timer1->stop();
    PrefsModule::SetPref(kSection, kPathKey, fDir->text());
}

void BookFinderForm::done(int result) {
    // Accepting, rejecting and closing the window all pass through done(), so the timer is stopped
    // before the dialog reports its result.
    Form_Unload();
    QDialog::done(result);
}

bool BookFinderForm::IsBackupName(const QString& fileName) {
    // The patterns are built on each call from the current texts. An empty text is skipped, as it
    // names no backup.
    for (TextKey key : {TextKey::BookBackup1, TextKey::BookBackupDate}) {
        const QString text = LanguageOA::Text(key);
        if (!text.isEmpty() && namePattern(text).match(fileName).hasMatch()) return true;
    }
    return false;
}

bool BookFinderForm::searching() const {
    // The timer is stopped while a tick runs, so folders still queued count as a search too.
    // Timer1 is tested because it is null until buildUi() makes it.
    return Timer1 && (Timer1->isActive() || !m_queue.isEmpty());
}

void BookFinderForm::cmdScan_Click() {
    if (searching()) {
        // The next tick finds nothing left to walk and ends the search.
        m_queue.clear();
        return;
    }
    cmdOpen->setEnabled(false);
    List1->clear();
    desc->HTMLWithFont(QString(), QStringLiteral("Arial"), 8);
    m_queue.clear();
    const QString start = FileNameModule::ToSlashes(fDir->text().trimmed());
    // An empty folder field leaves the queue empty; the first tick then ends the search with
    // nothing found.
    if (!start.isEmpty()) m_queue << Strings::AddTrailingSeparator(start, QStringLiteral("/"));
    StatusPanel->setText(m_queue.value(0));
    // The text and the tick box are copied, so editing them during a search does not change that
    // search. The text is not trimmed: blanks in it count.
    m_searchText = fName->text();
    m_excludeBackups = CheckExcludeBackups->isChecked();
    Timer1->start();
    LanguageModule::SetCaption(cmdScan, LanguageOA::Text(TextKey::ButtonStop));
}

void BookFinderForm::Timer1_Timer() {
    // A step that waited on something must not find the next tick running inside it.
    Timer1->stop();
    if (!m_queue.isEmpty()) {
        // Taking from the front while searchFolder() prepends makes the queue a stack. If a folder
        // lists b and then c, the queue becomes c, b: c and everything below it are walked before
        // b.
        const QString folder = m_queue.takeFirst();
        StatusPanel->setText(folder);
        try {
            searchFolder(folder);
        } catch (...) {
            // An unreadable folder is passed over.
        }
    }
    // The tick that walks the last folder also ends the search, without waiting for another.
    if (m_queue.isEmpty())
        finish();
    else
        Timer1->start();
}

void BookFinderForm::searchFolder(const QString& folder) {
    for (const QFileInfo& entry : ListFolder(folder)) {
        try {
            // Drops links whose target is gone, which the listing can include.
            if (!entry.exists()) continue;
            // A folder is only queued, never tested as a book, even if its name ends in ".ovx".
            if (entry.isDir()) {
                // A link to a folder may lead back up the tree: it is not entered.
                if (!entry.isSymLink())
                    m_queue.prepend(
                        Strings::AddTrailingSeparator(entry.filePath(), QStringLiteral("/")));
                continue;
            }
            if (!Strings::Like(entry.fileName().toUpper(), QStringLiteral("*.OVX"))) continue;
            if (!matches(entry)) continue;
            if (m_excludeBackups && IsBackupName(entry.fileName())) continue;
            // The item's text is the book's path: List1_Click() and cmdOpen_Click() read it back
            // to open the file.
            List1->addItem(entry.filePath());
        } catch (...) {
            // An entry that cannot be read is passed over.
        }
    }
}

bool BookFinderForm::matches(const QFileInfo& file) {
    // The name is tested first because it spares opening the file. It includes the extension, so
    // "ovx" finds every book file, and so does an empty text.
    if (file.fileName().contains(m_searchText, Qt::CaseInsensitive)) return true;
    // The title counts only when OpenBook() reports success, as m_header is reused from one file
    // to the next.
    return BookManager::OpenBook(file.filePath(), m_header, false, BookManager::OpenMode::Quiet) &&
           m_header.Info.Title.contains(m_searchText, Qt::CaseInsensitive);
}

// Reached when the last folder is done, after a stop and when no folder was given; each time the
// button returns to Find.
void BookFinderForm::finish() {
    Timer1->stop();
    m_queue.clear();
    LanguageModule::SetCaption(cmdScan, LanguageOA::Text(TextKey::ButtonFind));
    StatusPanel->setText(LanguageOA::Text(TextKey::WaitDone));
}

void BookFinderForm::List1_Click() {
    QListWidgetItem* item = List1->currentItem();
    // The signal also comes when a selection is taken away, and the current item may then be
    // unselected; the pane stays as it was.
    if (!item || !item->isSelected()) return;
    BookRecord book;
    BookManager::OpenBook(item->text(), book, false, BookManager::OpenMode::Quiet);
    const QString br = QStringLiteral("<BR />");
    QString html = escaped(book.Info.Title) + br;
    // Each author takes one line, and empty fields keep their commas: a name "Ann" alone gives
    // "Ann, , ".
    for (const AuthorRecord& author : book.Info.Authors)
        html += escaped(author.Name) + QStringLiteral(", ") + escaped(author.Title) +
                QStringLiteral(", ") + escaped(author.School) + br;
    // The description goes in as markup so that its formatting shows, while the other fields are
    // plain text and are escaped.
    html += escaped(book.Info.Copyrights) + br + book.Info.Description + br;
    desc->HTMLWithFont(html, QStringLiteral("Arial"), 8);
    cmdOpen->setEnabled(true);
}

void BookFinderForm::cmdOpen_Click() {
    QListWidgetItem* item = List1->currentItem();
    if (!item) return;
    // Has to be set before accept(), since the accepted signal makes ShowDialog() read it through
    // ChosenBook().
    m_chosen = item->text();
    accept();
}
