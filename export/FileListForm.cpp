// The list window of files to process, with its two list files beside the preferences.
#include "export/FileListForm.h"

#include "foundation/FileNameModule.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "shell/A_UtilsDialogs.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>

namespace {

constexpr int kWidth = 560;
constexpr int kHeight = 400;
constexpr int kMargin = 8;
constexpr int kButtonWidth = 130;
constexpr int kButtonHeight = 26;
const QString kCrLf = QStringLiteral("\r\n");

QString text(TextKey key) {
    return LanguageOA::Text(key);
}

bool isTicked(const QListWidgetItem* item) {
    return item->checkState() == Qt::Checked;
}

} // namespace

FileListForm::FileListForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FileListForm"));
    // Left only through OK or Cancel: no close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Must come first: TranslateSelf writes to the labels and buttons made here, and placeOnScreen
    // centres by the size fixed here.
    buildUi();
    LanguageModule::TranslateForm(this);
    placeOnScreen();
}

FileListForm::~FileListForm() {
    // Catches changes left in the list by Cancel; after OK the mark is already cleared and nothing
    // is written again.
    if (m_changed) Save();
}

void FileListForm::buildUi() {
    setFixedSize(kWidth, kHeight);
    lblPrompt = new QLabel(this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    lblPrompt->setWordWrap(true);
    lblPrompt->setGeometry(kMargin, kMargin, kWidth - 2 * kMargin, 40);
    lstFiles = new QListWidget(this);
    lstFiles->setObjectName(QStringLiteral("lstFiles"));
    const int listTop = kMargin + 44;
    lstFiles->setGeometry(kMargin, listTop, kWidth - 3 * kMargin - kButtonWidth,
                          kHeight - listTop - kMargin);
    lstFiles->setAcceptDrops(true);
    lstFiles->viewport()->setAcceptDrops(true);
    // Drag and drop events of a list widget arrive at its viewport, so the filter watches that and
    // not the list itself.
    lstFiles->viewport()->installEventFilter(this);

    int y = listTop;
    // Each call places one button at the running y and moves y down by 32. Starting at 52, OK and
    // Cancel stand at 52 and 84; the extra 12 then puts Add at 128, which sets the groups apart.
    auto button = [&](QPushButton*& member, const char* name, void (FileListForm::*slot)()) {
        member = new QPushButton(this);
        member->setObjectName(QLatin1String(name));
        member->setGeometry(kWidth - kMargin - kButtonWidth, y, kButtonWidth, kButtonHeight);
        y += kButtonHeight + 6;
        connect(member, &QPushButton::clicked, this, slot);
    };
    button(cmdOK, "cmdOK", &FileListForm::cmdOK_Click);
    button(cmdCancel, "cmdCancel", &FileListForm::cmdCancel_Click);
    y += 12;
    button(cmdAdd, "cmdAdd", &FileListForm::cmdAdd_Click);
    button(cmdRemove, "cmdRemove", &FileListForm::cmdRemove_Click);
    y += 12;
    button(cmdSelectAge, "cmdSelectAge", &FileListForm::cmdSelectAge_Click);
    button(cmdSelect, "cmdSelect", &FileListForm::cmdSelect_Click);
    button(cmdUnselect, "cmdUnselect", &FileListForm::cmdUnselect_Click);
    button(cmdUnselectAll, "cmdUnselectAll", &FileListForm::cmdUnselectAll_Click);
    cmdOK->setDefault(true);
    cmdRemove->setEnabled(false);

    connect(lstFiles, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* current) { cmdRemove->setEnabled(current != nullptr); });
    connect(lstFiles, &QListWidget::itemClicked, this, [this] { markChanged(); });
    // Changing an entry's text or tick in code raises this signal as well, so m_filling must be
    // true while entries are loaded or respelled, or that would count as an edit.
    connect(lstFiles, &QListWidget::itemChanged, this, [this] {
        if (!m_filling) markChanged();
    });
}

// Centred across the screen, a third of the way down.
void FileListForm::placeOnScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // On an available area of 1920 by 1040 at the origin, the 560 by 400 window goes to x 680 and
    // y 213.
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 3);
}

void FileListForm::TranslateSelf() {
    using LanguageModule::SetButtonCaption;
    setWindowTitle(text(TextKey::FileListCaption));
    lblPrompt->setText(text(TextKey::FileListPrompt));
    SetButtonCaption(cmdOK, text(TextKey::ButtonOK));
    SetButtonCaption(cmdCancel, text(TextKey::ButtonCancel));
    SetButtonCaption(cmdAdd, WithDots(text(TextKey::ButtonAdd)));
    SetButtonCaption(cmdRemove, WithDots(text(TextKey::ButtonRemove)));
    SetButtonCaption(cmdSelectAge, WithDots(text(TextKey::ButtonSelectAge)));
    SetButtonCaption(cmdSelect, WithDots(text(TextKey::ButtonSelect)));
    SetButtonCaption(cmdUnselect, WithDots(text(TextKey::ButtonUnselect)));
    SetButtonCaption(cmdUnselectAll, WithDots(text(TextKey::ButtonUnselectAll)));
}

QString FileListForm::WithDots(const QString& text) {
    // Captions that already end in dots are left alone, so applying this twice does no harm.
    return text.endsWith(QLatin1String("...")) ? text : text + QLatin1String("...");
}

QString FileListForm::ListFilePath(const QString& key, bool selected) {
    return FileNameModule::PrefsIniPath() + key + QStringLiteral("- FILES-File") +
           (selected ? QStringLiteral("-selected") : QStringLiteral("-unselected"));
}

// ---- the list ----

void FileListForm::Init(const QString& key, const QString& mask) {
    // Held until the last line is added, so loading does not mark the list as changed.
    m_filling = true;
    lstFiles->clear();
    m_key = key;
    m_mask = mask;
    // The ticked file is read first. addEntry keeps the tick of an entry it already has, so a path
    // found in both files ends up ticked.
    for (const bool ticked : {true, false}) {
        // A run of line-end characters counts as one separator, so files with either kind of line
        // end load alike.
        const QStringList lines = Strings::ReadTextFile(ListFilePath(key, ticked))
                                      .split(QRegularExpression(QStringLiteral("[\r\n]+")));
        for (const QString& line : lines)
            if (!line.trimmed().isEmpty()) addEntry(line.trimmed(), ticked);
    }
    m_filling = false;
    m_changed = false;
    cmdRemove->setEnabled(false);
}

QListWidgetItem* FileListForm::findEntry(const QString& path) const {
    for (int i = 0; i < lstFiles->count(); ++i)
        if (lstFiles->item(i)->text().compare(path, Qt::CaseInsensitive) == 0)
            return lstFiles->item(i);
    return nullptr;
}

// Kept in alphabetical order, letter case aside; a path listed twice stays one entry.
void FileListForm::addEntry(const QString& path, bool ticked) {
    // Only the spelling is renewed; tick and row stay. The two spellings differ at most in letter
    // case, which the sort order ignores, so the list remains sorted.
    if (QListWidgetItem* existing = findEntry(path)) {
        const bool filling = m_filling;
        m_filling = true;
        existing->setText(path);
        // The former value is put back, not false: during Init the flag has to stay true for the
        // lines still to come.
        m_filling = filling;
        return;
    }
    int row = 0;
    // Stops at the first entry that does not sort before the path: b.htm goes to row 1 between
    // a.htm and c.htm. This relies on the list being sorted already.
    while (row < lstFiles->count() &&
           lstFiles->item(row)->text().compare(path, Qt::CaseInsensitive) < 0)
        ++row;
    auto* item = new QListWidgetItem(path);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // Set explicitly, because an item without a check state shows no box to tick.
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    const bool filling = m_filling;
    m_filling = true;
    // From here the list widget owns the item.
    lstFiles->insertItem(row, item);
    m_filling = filling;
}

void FileListForm::AddPath(const QString& path) {
    if (path.isEmpty()) return;
    // Has to be asked before addEntry, after which the path is always found. New paths come in
    // unticked, and adding a known one does not mark the list as changed.
    const bool known = findEntry(path) != nullptr;
    addEntry(path, false);
    if (!known) markChanged();
}

// Returns one half of the list in its displayed order. Every entry belongs to exactly one half, so
// the two files Save writes together hold the whole list.
QStringList FileListForm::entries(bool ticked) const {
    QStringList list;
    for (int i = 0; i < lstFiles->count(); ++i)
        if (isTicked(lstFiles->item(i)) == ticked) list << lstFiles->item(i)->text();
    return list;
}

QString FileListForm::GetSelectedFiles() const {
    return entries(true).join(QLatin1Char('|'));
}

QString FileListForm::Summary() const {
    QStringList names;
    // Folders are dropped, so two ticked files of the same name in different folders both appear
    // under that name.
    for (const QString& path : entries(true))
        names << Strings::FileNameOf(path);
    return names.join(QStringLiteral(", "));
}

void FileListForm::Save() {
    QString error;
    for (const bool ticked : {true, false}) {
        const QString path = ListFilePath(m_key, ticked);
        // A false result without an error text passes silently; only a text brings up the box. The
        // second file is tried even when the first failed.
        if (!Strings::WriteTextFileIfChanged(path, entries(ticked).join(kCrLf), &error) &&
            !error.isEmpty())
            WinAPI::ErrorBox(error, 0, this);
    }
    m_changed = false;
}

// ---- the buttons ----

void FileListForm::cmdOK_Click() {
    if (m_changed) Save();
    QDialog::done(QDialog::Accepted);
}

// The changes stay in the list for this run; they are saved when the window is unloaded.
void FileListForm::cmdCancel_Click() {
    // Calls done directly, since reject leads back to this method and would recurse without end.
    QDialog::done(QDialog::Rejected);
}

// Escape in a dialog arrives here, so it acts as the Cancel button does.
void FileListForm::reject() {
    cmdCancel_Click();
}

void FileListForm::closeEvent(QCloseEvent* event) {
    // Turns down close requests from the window system, such as Alt+F4, leaving the buttons and
    // Escape as the ways out.
    event->ignore();
}

void FileListForm::cmdAdd_Click() {
    // The mask stands on both sides of the bar in the filter, for example "*.htm|*.htm".
    const QString path = A_Utils::ShowOpenDialog(text(TextKey::FileListCaption), QString(), m_mask,
                                                 m_mask + QLatin1Char('|') + m_mask);
    if (!path.isEmpty()) AddPath(path);
}

void FileListForm::cmdRemove_Click() {
    if (!WinAPI::AskYesNo(text(TextKey::FileListRemove), true, this)) return;
    // Takes out the ticked entries, not the current one, and leaves the files on disk alone. It
    // runs from the bottom because each removal moves the later rows up by one, and a rising index
    // would skip entries.
    for (int i = lstFiles->count() - 1; i >= 0; --i)
        if (isTicked(lstFiles->item(i))) delete lstFiles->takeItem(i);
    markChanged();
    cmdRemove->setEnabled(lstFiles->currentItem() != nullptr);
}

// Shared by Select and Unselect. Entries that do not match keep their ticks, so several patterns
// can be applied one after another. A cancelled or empty answer changes nothing.
void FileListForm::tickByPattern(bool tick) {
    QString pattern;
    if (!A_Utils::InputString(text(TextKey::FileListMatch), text(TextKey::FileListCaption),
                              m_lastPattern, pattern) ||
        pattern.isEmpty())
        return;
    // Stored as typed, before stars and capitals are added, so the next prompt offers the author's
    // own wording.
    m_lastPattern = pattern;
    // A plain word matches anywhere in the path: "unit" becomes "*unit*". A pattern with a star of
    // its own is used as given, so "*.htm" matches only at the end.
    if (!pattern.contains(QLatin1Char('*')))
        pattern = QLatin1Char('*') + pattern + QLatin1Char('*');
    // Paths keep the letters they were added with; a pattern matches them in any case.
    pattern = pattern.toUpper();
    for (int i = 0; i < lstFiles->count(); ++i) {
        QListWidgetItem* item = lstFiles->item(i);
        if (Strings::Like(item->text().toUpper(), pattern))
            item->setCheckState(tick ? Qt::Checked : Qt::Unchecked);
    }
    markChanged();
}

void FileListForm::cmdSelect_Click() {
    tickByPattern(true);
}

void FileListForm::cmdUnselect_Click() {
    tickByPattern(false);
}

void FileListForm::cmdSelectAge_Click() {
    QString answer;
    const bool given = A_Utils::InputString(text(TextKey::FileListMatchAge),
                                            text(TextKey::FileListCaption), m_lastAge, answer);
    if (given && !answer.trimmed().isEmpty() && A_Utils::IsNumericText(answer)) {
        m_lastAge = answer.trimmed();
        // Days are turned into minutes: 2 gives 2880, and fractions such as 1.5, giving 2160, work
        // too.
        const double limit = answer.trimmed().toDouble() * 24 * 60;
        // Read once, so all files are measured against the same moment.
        const QDateTime now = QDateTime::currentDateTime();
        for (int i = 0; i < lstFiles->count(); ++i) {
            QListWidgetItem* item = lstFiles->item(i);
            const QFileInfo file(FileNameModule::ResolvePath(item->text()));
            // The age is in whole minutes, cut down, and must be below the limit: with 2 days,
            // 2879 minutes is ticked and 2880 is not. An entry whose file is missing counts as not
            // recent.
            const bool recent =
                file.isFile() && double(file.lastModified().secsTo(now) / 60) < limit;
            // Unlike a pattern, the age sets every entry, so older files lose a tick they had
            // before.
            item->setCheckState(recent ? Qt::Checked : Qt::Unchecked);
        }
    }
    markChanged();
}

void FileListForm::cmdUnselectAll_Click() {
    for (int i = 0; i < lstFiles->count(); ++i)
        lstFiles->item(i)->setCheckState(Qt::Unchecked);
    markChanged();
}

// ---- files dropped from the file manager ----

bool FileListForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched != lstFiles->viewport()) return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    // Both events must be accepted when files are carried, or no drop follows. Returning true
    // keeps the list's own handling from refusing them; other drags are passed on to it.
    case QEvent::DragMove: {
        // The enter and move events both derive from the drop event, so this one cast serves for
        // the two.
        auto* drag = static_cast<QDropEvent*>(event);
        if (drag->mimeData() && drag->mimeData()->hasUrls()) {
            drag->acceptProposedAction();
            return true;
        }
        return false;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!drop->mimeData() || !drop->mimeData()->hasUrls()) return false;
        // Links that are not local files are skipped. AddPath adds the rest unticked and keeps a
        // path already listed as one entry.
        for (const QUrl& url : drop->mimeData()->urls())
            if (url.isLocalFile()) AddPath(url.toLocalFile());
        drop->acceptProposedAction();
        return true;
    }
    default:
        return QDialog::eventFilter(watched, event);
    }
}
