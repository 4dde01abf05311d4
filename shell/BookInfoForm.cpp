// The book information dialog.
#include "shell/BookInfoForm.h"

#include "book/TypeDefsModule.h"
#include "foundation/CryptModule.h"
#include "foundation/PrefsModule.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "foundation/XMLModule.h"
#include "shell/A_UtilsFields.h"
#include "shell/AuthorInfoForm.h"
#include "shell/ORVAAuthorForm.h"
#include "shell/PasswordEditForm.h"
#include "shell/UC_HelpContextButton.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Edits the open book's information on four tabs: general data, authors, revision history, and
// password and distribution. Form_Load copies gBook.Info into the boxes, and storeFields copies
// them back when OK is accepted. Authors and the password bypass that path: their handlers change
// gBook at once, and Cancel does not undo them. The tabs, their captions and the help numbers
// share one order, and list rows match positions in the book's authors. Resizes are saved through
// a delayed timer, which done flushes. ShowModal reports the outcome through the Cancel flag.
QPointer<BookInfoForm> s_bookInfo;

constexpr int kMinWidthTwips = 6000;
constexpr int kMinHeightTwips = 5805;
constexpr int kButtonMarginTwips = 100;
constexpr int kTabGapTwips = 200;
// Help context numbers of the four tabs.
constexpr int kHelpContexts[] = {1020, 1021, 1022, 1023};
// Entry 1 of the distribution list shows this in every language.
const QLatin1String kDistributionOrva("ORVA");

int px(int twips) {
    return WinAPI::TwipsToPixels(twips);
}

// With lines at 0 the height stays free, so that the layout can stretch the box; otherwise the box
// is fixed at that many text lines plus 12 pixels.
QPlainTextEdit* multiLineBox(QWidget* parent, int lines) {
    auto* box = new QPlainTextEdit(parent);
    box->setTabChangesFocus(true);
    if (lines > 0) box->setFixedHeight(box->fontMetrics().lineSpacing() * lines + 12);
    return box;
}

// The buddy link lets a shortcut letter in the label's caption move the focus to the box.
QLabel* labelFor(QWidget* box, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setBuddy(box);
    return label;
}

// The author's line in the list: name and affiliation as plain text on one line.
QString authorLine(const AuthorRecord& author) {
    // Both values may hold markup such as line breaks, which would spoil a one-line list entry.
    // The result reads like "Name | School".
    return Strings::HTMLToText(author.Name, true) + QStringLiteral(" | ") +
           Strings::HTMLToText(author.School, true);
}

void markBookChanged() {
    gBook.Dirty = true;
}

} // namespace

BookInfoForm::BookInfoForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("BookInfoForm"));
    setModal(true);
    // ShowModal keeps the form on the stack, so Qt must not delete it on closing.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Made before anything can resize or close the form, because resizeEvent and done both use it.
    m_placementSave = new QTimer(this);
    m_placementSave->setSingleShot(true);
    m_placementSave->setInterval(250);
    connect(m_placementSave, &QTimer::timeout, this,
            [this] { PrefsModule::SaveFormPosition(this); });
    buildUi();
    LanguageModule::TranslateForm(this);
    // Runs last: it fills the controls that buildUi made and matches the distribution against the
    // current language's text.
    Form_Load();
}

BookInfoForm* BookInfoForm::Loaded() {
    return s_bookInfo.data();
}

bool BookInfoForm::ShowModal(QWidget* owner) {
    BookInfoForm form(owner ? owner : ORVAAuthorForm::Loaded());
    // Lets Loaded find the form while it is open; the pointer clears itself when the form goes out
    // of scope.
    s_bookInfo = &form;
    form.exec();
    // False means only that the boxes were not stored. Authors or the password may have changed
    // all the same.
    return !form.Cancel;
}

void BookInfoForm::buildUi() {
    setMinimumSize(px(kMinWidthTwips), px(kMinHeightTwips));
    IndexTab = new QTabWidget(this);
    IndexTab->setObjectName(QStringLiteral("IndexTab"));
    // The captions stay empty until TranslateSelf sets them by index, so the order of these four
    // calls must match its table of keys.
    IndexTab->addTab(buildLessonTab(), QString());
    IndexTab->addTab(buildAuthorsTab(), QString());
    IndexTab->addTab(buildHistoryTab(), QString());
    IndexTab->addTab(buildCodesTab(), QString());

    cmdOK = new QPushButton(this);
    cmdCancel = new QPushButton(this);
    cmdOK->setDefault(true);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(px(120), px(120), px(kButtonMarginTwips), px(120));
    layout->setSpacing(px(kTabGapTwips));
    layout->addWidget(IndexTab, 1);
    layout->addLayout(buttons);

    // The connections come after the tab builders because those create the author buttons and the
    // list.
    connect(cmdOK, &QPushButton::clicked, this, &BookInfoForm::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &BookInfoForm::cmdCancel_Click);
    connect(cmdNew, &QPushButton::clicked, this, &BookInfoForm::cmdNew_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &BookInfoForm::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &BookInfoForm::cmdDelete_Click);
    // A double click does what the Edit button does; the clicked item is already the current row
    // that cmdEdit_Click reads.
    connect(lstAuthors, &QListWidget::itemDoubleClicked, this, &BookInfoForm::cmdEdit_Click);
    connect(lstAuthors, &QListWidget::currentRowChanged, this, &BookInfoForm::setButtonStates);
}

QWidget* BookInfoForm::buildLessonTab() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabLessonInfo"));
    fLessonTitle = new QLineEdit(page);
    fLessonCategory = new QLineEdit(page);
    fCopyrights = multiLineBox(page, 2);
    fCredits = multiLineBox(page, 2);
    fORVADescription = multiLineBox(page, 0);
    fCompletionTime = new QLineEdit(page);
    lblLessonTitle = labelFor(fLessonTitle, page);
    lblLessonCategory = labelFor(fLessonCategory, page);
    lblCopyrights = labelFor(fCopyrights, page);
    lblCredits = labelFor(fCredits, page);
    lblDescription = labelFor(fORVADescription, page);
    lblCompletionTime = labelFor(fCompletionTime, page);
    fLessonTitle->setObjectName(QStringLiteral("fLessonTitle"));
    fLessonCategory->setObjectName(QStringLiteral("fLessonCategory"));
    fCopyrights->setObjectName(QStringLiteral("fCopyrights"));
    fCredits->setObjectName(QStringLiteral("fCredits"));
    fORVADescription->setObjectName(QStringLiteral("fORVADescription"));
    fCompletionTime->setObjectName(QStringLiteral("fCompletionTime"));

    auto* help = new UC_HelpContextButton(page, kHelpContexts[0]);
    // The tabs are built in order, so entry 0 of this list belongs to the first tab, as in
    // kHelpContexts.
    HelpContextButton.append(help);
    // Each box stands beside its label; the description takes the height left over and
    // the completion time sits at the bottom.
    auto* grid = new QGridLayout(page);
    grid->addWidget(lblLessonTitle, 0, 0);
    grid->addWidget(fLessonTitle, 0, 1);
    grid->addWidget(help, 0, 2, Qt::AlignTop | Qt::AlignRight);
    grid->addWidget(lblLessonCategory, 1, 0);
    grid->addWidget(fLessonCategory, 1, 1, 1, 2);
    grid->addWidget(lblCopyrights, 2, 0, Qt::AlignTop);
    grid->addWidget(fCopyrights, 2, 1, 1, 2);
    grid->addWidget(lblCredits, 3, 0, Qt::AlignTop);
    grid->addWidget(fCredits, 3, 1, 1, 2);
    grid->addWidget(lblDescription, 4, 0, Qt::AlignTop);
    grid->addWidget(fORVADescription, 4, 1, 1, 2);
    // A row of its own: its long label would widen the label column of the rows above.
    auto* completion = new QHBoxLayout;
    completion->addWidget(lblCompletionTime);
    completion->addWidget(fCompletionTime, 1);
    grid->addLayout(completion, 5, 0, 1, 3);
    // Only the description's row stretches; the other rows keep their natural height when the
    // dialog grows.
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

QWidget* BookInfoForm::buildAuthorsTab() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabLessonAuthors"));
    lstAuthors = new QListWidget(page);
    lstAuthors->setObjectName(QStringLiteral("lstAuthors"));
    // The label needs the list as its buddy, so the list is created first although it stands
    // below.
    lblAuthors = labelFor(lstAuthors, page);
    cmdNew = new QPushButton(page);
    cmdEdit = new QPushButton(page);
    cmdDelete = new QPushButton(page);
    cmdNew->setObjectName(QStringLiteral("cmdNew"));
    cmdEdit->setObjectName(QStringLiteral("cmdEdit"));
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    auto* help = new UC_HelpContextButton(page, kHelpContexts[1]);
    HelpContextButton.append(help);
    auto* top = new QHBoxLayout;
    top->addWidget(lblAuthors, 1);
    top->addWidget(help, 0, Qt::AlignTop);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdNew);
    buttons->addWidget(cmdEdit);
    buttons->addWidget(cmdDelete);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    // The list takes the spare height between the label row and the buttons.
    layout->addWidget(lstAuthors, 1);
    layout->addLayout(buttons);
    return page;
}

QWidget* BookInfoForm::buildHistoryTab() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabLessonRevisionHistory"));
    fVersion = new QLineEdit(page);
    fRevisions = multiLineBox(page, 0);
    fOAVersionRequired = new QLineEdit(page);
    lblVersion = labelFor(fVersion, page);
    lblRevisions = labelFor(fRevisions, page);
    lblOAVersionRequired = labelFor(fOAVersionRequired, page);
    fVersion->setObjectName(QStringLiteral("fVersion"));
    fRevisions->setObjectName(QStringLiteral("fRevisions"));
    fOAVersionRequired->setObjectName(QStringLiteral("fOAVersionRequired"));
    auto* help = new UC_HelpContextButton(page, kHelpContexts[2]);
    HelpContextButton.append(help);
    auto* grid = new QGridLayout(page);
    grid->addWidget(lblVersion, 0, 0);
    grid->addWidget(fVersion, 0, 1);
    grid->addWidget(help, 0, 2, Qt::AlignTop | Qt::AlignRight);
    grid->addWidget(lblRevisions, 1, 0, 1, 2);
    grid->addWidget(fRevisions, 2, 0, 1, 3);
    grid->addWidget(lblOAVersionRequired, 3, 0);
    grid->addWidget(fOAVersionRequired, 3, 1);
    // The revision notes take the height left over.
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

QWidget* BookInfoForm::buildCodesTab() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabLessonCodes"));
    fPassword = new QLineEdit(page);
    fPassword->setObjectName(QStringLiteral("fPassword"));
    fPassword->setEchoMode(QLineEdit::Password);
    // The box only displays the password. Typing goes through PasswordEditForm, which
    // fPassword_Click opens.
    fPassword->setReadOnly(true);
    fPassword->setCursor(Qt::PointingHandCursor);
    // A read-only line edit sends no click signal, so eventFilter watches for clicks and keys.
    fPassword->installEventFilter(this);
    lblPassword = labelFor(fPassword, page);
    crypt = new QCheckBox(page);
    crypt->setObjectName(QStringLiteral("crypt"));
    fORVACode = new QComboBox(page);
    fORVACode->setObjectName(QStringLiteral("fORVACode"));
    // Holds place 0 until TranslateSelf puts the text of the current language there.
    fORVACode->addItem(QStringLiteral("Personal"));
    fORVACode->addItem(kDistributionOrva);
    auto* help = new UC_HelpContextButton(page, kHelpContexts[3]);
    HelpContextButton.append(help);
    auto* grid = new QGridLayout(page);
    grid->addWidget(lblPassword, 0, 0);
    grid->addWidget(fPassword, 0, 1);
    grid->addWidget(help, 0, 2, Qt::AlignTop | Qt::AlignRight);
    grid->addWidget(crypt, 1, 0, 1, 2);
    grid->addWidget(fORVACode, 2, 0, 1, 2, Qt::AlignLeft);
    // Row 3 is empty and takes the spare height, which keeps the controls at the top of the page.
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

void BookInfoForm::TranslateSelf() {
    using LanguageModule::SetCaption;
    using LanguageModule::SetToolTipText;
    using LanguageOA::Text;
    SetCaption(this, Text(TextKey::BookInfoCaption));
    const TextKey tabs[] = {TextKey::TabLessonInfo, TextKey::TabLessonAuthors,
                            TextKey::TabLessonRevisionHistory, TextKey::TabLessonCodes};
    // Tab i takes key i, so a new tab needs a key at the same place in the table.
    for (int i = 0; i < IndexTab->count(); ++i)
        IndexTab->setTabText(i, Text(tabs[i]));
    SetCaption(lblLessonTitle, Text(TextKey::CaptionLabelLessonTitle));
    SetCaption(lblLessonCategory, Text(TextKey::CaptionLabelLessonCategory));
    SetCaption(lblCopyrights, Text(TextKey::CaptionLabelCopyrights));
    SetCaption(lblCredits, Text(TextKey::CaptionLabelCredits));
    SetCaption(lblDescription, Text(TextKey::CaptionLabelDescription));
    SetCaption(lblCompletionTime, Text(TextKey::ApproximateCompletionTime));
    SetCaption(lblAuthors, Text(TextKey::BookLabelAuthors));
    SetCaption(lblVersion, Text(TextKey::BookLabelVersion));
    SetCaption(lblRevisions, Text(TextKey::BookLabelRevisionHistory));
    SetCaption(lblOAVersionRequired, Text(TextKey::BookLabelOAVersionRequired));
    SetCaption(lblPassword, Text(TextKey::BookPassword));
    SetCaption(crypt, Text(TextKey::ButtonEncrypt));
    SetCaption(cmdNew, Text(TextKey::ButtonNew) + QStringLiteral("..."));
    SetCaption(cmdEdit, Text(TextKey::ButtonEdit));
    SetCaption(cmdDelete, Text(TextKey::ButtonDelete));
    SetCaption(cmdOK, Text(TextKey::ButtonOK));
    SetCaption(cmdCancel, Text(TextKey::ButtonCancel));
    // Replaces the text in place, so the selected entry stays selected. Entry 1 is the same in
    // every language and is left alone.
    fORVACode->setItemText(0, Text(TextKey::LessonIsPersonalType));

    SetToolTipText(fORVACode, Text(TextKey::ORVACodeTip));
    SetToolTipText(crypt, Text(TextKey::ButtonEncryptTip));
    SetToolTipText(fPassword, Text(TextKey::BookPasswordTip));
    SetToolTipText(fOAVersionRequired, Text(TextKey::OAVersionRequiredTip));
    SetToolTipText(fRevisions, Text(TextKey::RevisionsTip));
    SetToolTipText(fVersion, Text(TextKey::VersionTip));
    SetToolTipText(lstAuthors, Text(TextKey::BookAuthorsTip));
    SetToolTipText(cmdNew, Text(TextKey::AddAuthorTip));
    SetToolTipText(cmdDelete, Text(TextKey::DeleteAuthorTip));
    SetToolTipText(cmdEdit, Text(TextKey::EditAuthorTip));
    SetToolTipText(fCompletionTime, Text(TextKey::CompletionTimeTip));
}

// Turns the stored distribution text into a list index. The personal text is stored in the
// language in use at the time, so text saved under another language matches neither test and falls
// back to 0, as does an empty value.
int BookInfoForm::DistributionEntry(const QString& stored) {
    if (stored == LanguageOA::Text(TextKey::LessonIsPersonalType)) return 0;
    return stored == kDistributionOrva ? 1 : 0;
}

void BookInfoForm::Form_Load() {
    // Takes the larger of the two in each direction, so long captions can widen the form but short
    // ones do not shrink it below 9000 by 6600 twips.
    const QSize wanted = sizeHint().expandedTo(QSize(px(9000), px(6600)));
    resize(wanted);
    WinAPI::CenterForm(this, parentWidget());
    // Comes after the default size and centring, so that a restored placement wins over them.
    PrefsModule::RestoreFormPosition(this);
    const BookInfoRecord& info = gBook.Info;
    fLessonTitle->setText(info.Title);
    fLessonCategory->setText(info.Category);
    // Stored line breaks become real ones for editing; storeFields turns them back.
    fCopyrights->setPlainText(A_Utils::StoredBreaksToBox(info.Copyrights));
    fCredits->setPlainText(A_Utils::StoredBreaksToBox(info.Credits));
    // The book file keeps characters its code page lacks as references: the box shows them
    // as the characters the author typed.
    fORVADescription->setPlainText(
        A_Utils::StoredBreaksToBox(XMLModule::DecodeCharRefs(info.Description)));
    fCompletionTime->setText(info.CompletionTime);
    fVersion->setText(info.Version);
    fRevisions->setPlainText(A_Utils::StoredBreaksToBox(XMLModule::DecodeCharRefs(info.Notes)));
    fOAVersionRequired->setText(info.RequiredVersion);
    fPassword->setText(info.Password);
    // Any encoding name ticks the box.
    crypt->setChecked(!info.PageEncoding.isEmpty());
    fORVACode->setCurrentIndex(DistributionEntry(info.Distribution));
    listAuthors(0);
    IndexTab->setCurrentIndex(0);
    // From here on a resize counts as the user's; those made while loading are not saved by
    // resizeEvent.
    m_loaded = true;
}

int BookInfoForm::AuthorCount() const {
    return int(gBook.Info.Authors.size());
}

// Rebuilds the whole list from the book, so row i is author i again, and then selects the row
// asked for, or the nearest one there is.
void BookInfoForm::listAuthors(int select) {
    lstAuthors->clear();
    for (const AuthorRecord& author : gBook.Info.Authors)
        lstAuthors->addItem(authorLine(author));
    // With no authors the upper limit would be -1, below the lower one, which std::clamp does not
    // allow. Otherwise a row past the end moves back: after the last of three authors is deleted,
    // 2 becomes 1.
    if (lstAuthors->count() > 0)
        lstAuthors->setCurrentRow(std::clamp(select, 0, lstAuthors->count() - 1));
    // Called directly because an empty list need not report a row change, and the Delete button
    // also depends on the number of authors.
    setButtonStates();
}

void BookInfoForm::setButtonStates() {
    // The current row is -1 when nothing is selected.
    const bool selected = lstAuthors->currentRow() >= 0;
    cmdEdit->setEnabled(selected);
    // A book keeps at least one author.
    cmdDelete->setEnabled(selected && AuthorCount() > 1);
}

// Authors and the password go into the book at once, whatever button ends the dialog,
// so the book counts as changed from that moment: closing it then asks about saving.
void BookInfoForm::cmdNew_Click() {
    AuthorRecord author;
    // The dialog fills a local record, so Cancel leaves the book as it was.
    if (!AuthorInfoForm::EditAuthor(author.Name, author.Title, author.School, author.Email,
                                    author.Phone, author.WebAddress, this))
        return;
    gBook.Info.Authors.append(author);
    markBookChanged();
    // The new author was appended, so it is the last row, and it becomes the selected one.
    listAuthors(AuthorCount() - 1);
}

void BookInfoForm::cmdEdit_Click() {
    const int row = lstAuthors->currentRow();
    // A double click or a button may arrive with no current row.
    if (row < 0 || row >= AuthorCount()) return;
    // Refers to the record inside the book, so EditAuthor writes its results there directly. The
    // list of authors must not grow or shrink while that dialog is open.
    AuthorRecord& author = gBook.Info.Authors[row];
    const AuthorRecord before = author;
    if (!AuthorInfoForm::EditAuthor(author.Name, author.Title, author.School, author.Email,
                                    author.Phone, author.WebAddress, this))
        return;
    // OK without a real change does not mark the book. An author whose title was empty does count
    // as changed, because the dialog offers a default title and stores it.
    if (author != before) markBookChanged();
    listAuthors(row);
}

void BookInfoForm::cmdDelete_Click() {
    const int row = lstAuthors->currentRow();
    // Repeats the rule of setButtonStates, so that the last author stays even if this is called
    // while the button is disabled.
    if (row < 0 || row >= AuthorCount() || AuthorCount() <= 1) return;
    gBook.Info.Authors.remove(row);
    markBookChanged();
    // The same row now holds the author that followed the deleted one; listAuthors steps back if
    // the last was removed.
    listAuthors(row);
}

void BookInfoForm::fPassword_Click() {
    // A reference to the book's own field: an accepted edit is in the book before OK is pressed
    // here.
    QString& password = gBook.Info.Password;
    const QString before = password;
    if (!PasswordEditForm::EditPassword(password, this)) return;
    fPassword->setText(password);
    // Confirming the same password again leaves the book unmarked.
    if (password != before) markBookChanged();
}

bool BookInfoForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == fPassword) {
        // Any mouse button opens the password dialog, on release.
        if (event->type() == QEvent::MouseButtonRelease) {
            fPassword_Click();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Enter is taken here because it would otherwise go on to the dialog and press the
            // default OK button. Other keys pass through, so Tab still moves the focus.
            if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
                fPassword_Click();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Copies the boxes into the book, overwriting each field whether or not it was edited. Authors and
// the password are left out because their handlers have already stored them.
void BookInfoForm::storeFields() {
    BookInfoRecord& info = gBook.Info;
    info.Title = fLessonTitle->text().trimmed();
    info.Category = fLessonCategory->text().trimmed();
    info.Copyrights = A_Utils::BoxToStoredBreaks(fCopyrights->toPlainText());
    info.Credits = A_Utils::BoxToStoredBreaks(fCredits->toPlainText());
    info.Description = A_Utils::BoxToStoredBreaks(fORVADescription->toPlainText());
    info.CompletionTime = fCompletionTime->text().trimmed();
    info.Version = fVersion->text().trimmed();
    info.Notes = A_Utils::BoxToStoredBreaks(fRevisions->toPlainText());
    info.RequiredVersion = fOAVersionRequired->text().trimmed();
    // A ticked box writes this one encoding name, whatever name the book had before; an unticked
    // one clears it.
    info.PageEncoding = crypt->isChecked() ? QLatin1String(CryptModule::kEncode13) : QString();
    // Stores the visible text, not an index, so the personal entry is saved in the current
    // language; DistributionEntry reads it back.
    info.Distribution = fORVACode->currentText();
}

void BookInfoForm::cmdOK_Click() {
    // Tested after trimming: a title of blanks would be stored as no title.
    if (fLessonTitle->text().trimmed().isEmpty()) {
        WinAPI::InfoBox(LanguageOA::Text(TextKey::BookNeedTitle), this);
        // The title is on the first tab, which must be in front before its box can take the focus.
        IndexTab->setCurrentIndex(0);
        fLessonTitle->setFocus(Qt::OtherFocusReason);
        return;
    }
    // OK marks the book as changed even when no box was edited.
    markBookChanged();
    storeFields();
    // Must be cleared here: done sets the flag on every other way out but leaves it alone on
    // acceptance, and ShowModal reads it afterwards.
    Cancel = false;
    accept();
    // Comes after storeFields, when the new values are already in the book.
    A_Utils::RefreshViewerVariables();
}

void BookInfoForm::cmdCancel_Click() {
    // Nothing needs restoring, since the boxes were not copied to the book; changes to authors and
    // the password stay.
    Cancel = true;
    reject();
}

// Every resize stores the placement; a drag's many steps are written once it rests.
void BookInfoForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Each start restarts the 250 millisecond wait: resizes at 0, 100 and 200 milliseconds lead to
    // one save at about 450.
    if (m_loaded && isVisible()) m_placementSave->start();
}

void BookInfoForm::done(int result) {
    // Escape and the close box leave as Cancel does.
    if (result != QDialog::Accepted) Cancel = true;
    // A resize just before closing may still be waiting. The timer dies with the form, so the
    // placement is saved now or it would be lost.
    if (m_placementSave->isActive()) {
        m_placementSave->stop();
        PrefsModule::SaveFormPosition(this);
    }
    QDialog::done(result);
}
