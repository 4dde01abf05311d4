// The video field.
#include "richtext/UC_Video.h"

#include "book/MediaPaths.h"
#include "book/TypeDefsModule.h"
#include "editors/PropertyManager.h"
#include "foundation/Strings.h"
#include "richtext/HTMLEditModule.h"
#include "richtext/MediaControl.h"
#include "richtext/MediaFields.h"
#include "shell/UC_HelpContextButton.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

namespace {
constexpr int kMargin = 10;
constexpr int kRow = 22;
} // namespace

// Builds the file row, the embed box and the preview. Loading, browsing and the delete key then
// all go through SetVideoFile, which keeps the reference, the preview and the box in step.
UC_Video::UC_Video(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("UC_Video"));
    LabelPrompt = new QLabel(this);
    LabelPrompt->setObjectName(QStringLiteral("LabelPrompt"));
    const MediaFields::FileRow row = MediaFields::MakeFileRow(this, true);
    LabelFile = row.label;
    txtFile = row.box;
    cmdBrowse = row.browse;
    connect(cmdBrowse, &QPushButton::clicked, this, &UC_Video::cmdBrowse_Click);
    LabelEmbed = new QLabel(this);
    LabelEmbed->setObjectName(QStringLiteral("LabelEmbed"));
    txtEmbed = new QPlainTextEdit(this);
    txtEmbed->setObjectName(QStringLiteral("txtEmbed"));
    LabelEmbed->setBuddy(txtEmbed);
    HTMLEditModule::WatchTextBox(txtEmbed);
    fMedia = new MediaControl(this);
    fMedia->setObjectName(QStringLiteral("fMedia"));
    cmdHelp = new UC_HelpContextButton(this, 2015);
    // Runs after the last control is made, since it sets captions and then lays out the whole
    // field.
    TranslateSelf();
}

void UC_Video::TranslateSelf() {
    LanguageModule::SetCaption(LabelPrompt, LanguageOA::Text(TextKey::VideoLabelPrompt));
    LanguageModule::SetCaption(LabelFile, LanguageOA::Text(TextKey::VideoLabelFile));
    LanguageModule::SetCaption(LabelEmbed, LanguageOA::Text(TextKey::VideoLabelEmbed));
    LanguageModule::SetCaption(cmdBrowse, LanguageOA::Text(TextKey::ButtonBrowse));
    layoutControls();
}

// The reference is stored and shown as given; the resolved path serves only the preview and the
// conversion.
void UC_Video::SetVideoFile(const QString& reference, bool chosen) {
    // Guards against this widget being destroyed while Convert runs; the check after that call
    // returns before txtFile is touched.
    QPointer<UC_Video> self(this);
    m_reference = reference;
    // Once set, the mark survives later calls with chosen false. Only Handle(true) clears it, so a
    // choice is not lost before the page is saved.
    m_chosen = m_chosen || chosen;
    const QString file = BookManager::ResolveMediaPath(gBook, reference);
    // With an embed code the preview keeps what it shows.
    if (txtEmbed->toPlainText().isEmpty()) fMedia->SetFileName(file);
    // Only an AVI is made into Flash video; the other kinds the players take as they are.
    if (Strings::ExtensionOf(file).compare(QLatin1String(".avi"), Qt::CaseInsensitive) == 0) {
        // The result goes beside the source under the same base name: clip.avi gives clip.flv in
        // the same folder.
        const QString flash =
            Strings::FolderOf(file) + Strings::BaseNameOf(file) + QStringLiteral(".flv");
        // Flash video takes sound at 44.1, 22.05 or 11.025 kHz only.
        MediaFields::Convert(file, chosen, TextKey::ConvertFlashProgress, Strings::FileNameOf(file),
                             TextKey::ConvertFlashFailed, flash, QStringLiteral("-ar 22050"));
        if (!self) return;
    }
    txtFile->setText(reference);
}

void UC_Video::cmdBrowse_Click() {
    const QString chosen = MediaFields::ChooseBookFile(
        TextKey::SelectVideoFile, QStringLiteral("*.AVI"),
        QStringLiteral("AVI (*.AVI)|*.AVI|FLV (*.FLV)|*.FLV|SWF (*.SWF)|*.SWF"));
    // An empty result means no file was chosen, and the present video stays.
    if (!chosen.isEmpty()) SetVideoFile(chosen, true);
}

// The delete key in the file box clears the video. It counts as the author's choice, so the next
// save writes the empty path to the page; returning true keeps the box from handling the key
// itself.
bool UC_Video::eventFilter(QObject* watched, QEvent* event) {
    if (!MediaFields::IsDeleteKey(watched, txtFile, event))
        return QWidget::eventFilter(watched, event);
    SetVideoFile(QString(), true);
    return true;
}

void UC_Video::Handle(bool load) {
    if (load) {
        // Cleared before SetVideoFile, which can only add to the mark: a freshly loaded file must
        // not count as chosen.
        m_chosen = false;
        // The embed code goes in before the file, because SetVideoFile looks at this box to decide
        // whether the preview takes the file.
        txtEmbed->setPlainText(MediaFields::ForBox(gCurrentPage.VideoEmbed));
        SetVideoFile(gCurrentPage.VideoFile);
        return;
    }
    // The embed code is written on each save, after ForPage turns the box's text back into the
    // page's form; loading uses ForBox for the opposite direction.
    PropertyManager::SetProperty(gCurrentPage.VideoEmbed,
                                 MediaFields::ForPage(txtEmbed->toPlainText()));
    // The file box's path, so that a file chosen beside an embed code is kept; one the
    // author did not change stays as written.
    if (m_chosen) PropertyManager::SetProperty(gCurrentPage.VideoFile, m_reference.trimmed());
}

void UC_Video::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutControls();
}

void UC_Video::layoutControls() {
    cmdHelp->move(width() - cmdHelp->width(), 2);
    LabelPrompt->setGeometry(kMargin, 4, qMax(0, cmdHelp->x() - kMargin - 4), 20);
    // The wider caption sets the width for both rows, so their boxes can line up: captions of 40
    // and 55 both get 55, and the embed box starts at 10 + 55 + 4 = 69.
    const int labelWidth = qMax(LabelFile->sizeHint().width(), LabelEmbed->sizeHint().width());
    MediaFields::LayoutFileRow(LabelFile, txtFile, cmdBrowse, kMargin, 30, width() - kMargin,
                               labelWidth);
    LabelEmbed->setGeometry(kMargin, 58, labelWidth, kRow);
    txtEmbed->setGeometry(kMargin + labelWidth + 4, 58,
                          qMax(40, width() - labelWidth - kMargin - 4), 50);
    // The embed box ends at 58 + 50 = 108; the preview starts 6 pixels below it. Move this along
    // with that row.
    const int top = 114;
    // The preview does not stretch with the window's width, only with its height: at height 300 it
    // gets 300 - 114 - 10 = 176, and never less than 60 or its own minimum.
    fMedia->setGeometry(kMargin, top, qMax(fMedia->minimumWidth(), 200),
                        qMax(fMedia->minimumHeight(), qMax(60, height() - top - kMargin)));
}
