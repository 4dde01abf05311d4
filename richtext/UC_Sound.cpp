// The sound field.
#include "richtext/UC_Sound.h"

#include "book/MediaPaths.h"
#include "book/TypeDefsModule.h"
#include "editors/PropertyManager.h"
#include "editors/SearchControlList.h"
#include "foundation/FileNameModule.h"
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
constexpr int kMargin = 10; // 150 twips
constexpr int kRow = 22;
} // namespace

UC_Sound::UC_Sound(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("UC_Sound"));
    LabelPrompt = new QLabel(this);
    LabelPrompt->setObjectName(QStringLiteral("LabelPrompt"));
    // The row's label, box and button are made together and then kept in this control's own
    // fields, so the rest of the code reaches them there.
    const MediaFields::FileRow row = MediaFields::MakeFileRow(this, true);
    LabelFile = row.label;
    txtFile = row.box;
    cmdBrowse = row.browse;
    connect(cmdBrowse, &QPushButton::clicked, this, &UC_Sound::cmdBrowse_Click);
    fPlayer = new MediaControl(this);
    fPlayer->setObjectName(QStringLiteral("fPlayer"));
    fPlayer->SetSoundKinds(
        {QStringLiteral(".MP3"), QStringLiteral(".WAV"), QStringLiteral(".WMA")});
    LabelTranscript = new QLabel(this);
    LabelTranscript->setObjectName(QStringLiteral("LabelTranscript"));
    txtTranscript = new QPlainTextEdit(this);
    txtTranscript->setObjectName(QStringLiteral("txtTranscript"));
    // Stays disabled until SetSoundFile is given a reference: a transcript goes with a sound.
    txtTranscript->setEnabled(false);
    LabelTranscript->setBuddy(txtTranscript);
    HTMLEditModule::WatchTextBox(txtTranscript);
    cmdHelp = new UC_HelpContextButton(this, 2030, QStringLiteral("adding sound"));
    TranslateSelf();
}

void UC_Sound::TranslateSelf() {
    LanguageModule::SetCaption(LabelPrompt, LanguageOA::Text(TextKey::SoundLabelOptional));
    LanguageModule::SetCaption(LabelFile, LanguageOA::Text(TextKey::SoundLabelSoundFile));
    LanguageModule::SetCaption(LabelTranscript, LanguageOA::Text(TextKey::SoundLabelTranscript));
    LanguageModule::SetCaption(cmdBrowse, LanguageOA::Text(TextKey::ButtonBrowse));
    // Comes last because the file row is laid out from the width of the newly translated label.
    layoutControls();
}

void UC_Sound::SetSoundFile(const QString& reference, bool chosen) {
    QPointer<UC_Sound> self(this);
    m_reference = reference;
    // Starts from the caller's word: false when a page is loaded, true when the author chose or
    // removed the sound. A conversion below can still turn it to true.
    m_changed = chosen;
    m_isMP3 =
        Strings::ExtensionOf(reference).compare(QLatin1String(".MP3"), Qt::CaseInsensitive) == 0;
    m_current = BookManager::ResolveMediaPath(gBook, reference);
    if (!m_isMP3 && !reference.isEmpty()) {
        // The MP3 lies beside the original under the same base name: bell.wav gives bell.mp3 in
        // the same folder.
        const QString target =
            Strings::FolderOf(m_current) + Strings::BaseNameOf(m_current) + QStringLiteral(".mp3");
        // MP3 at 32 kbit/s, as the players were given.
        const bool converted =
            MediaFields::Convert(m_current, chosen, TextKey::ConvertMP3Progress, m_current,
                                 TextKey::ConvertMP3Failed, target, QStringLiteral("-b:a 32k"));
        // The page may have changed while the conversion ran.
        if (!self) return;
        if (converted) {
            // From here on the MP3 is the sound: the player gets it, and m_changed makes Handle
            // write it to the page even if the sound was only loaded. Without a conversion
            // m_current still names the original file.
            m_current = target;
            m_isMP3 = true;
            m_changed = true;
        }
    }
    fPlayer->SetFileName(m_current);
    txtTranscript->setEnabled(!reference.isEmpty());
    // The box shows the reference as it was given, also after a conversion; the file in use is
    // m_current.
    txtFile->setText(reference);
}

void UC_Sound::cmdBrowse_Click() {
    const QString chosen = MediaFields::ChooseBookFile(
        TextKey::SelectSoundFile, QStringLiteral("*.MP3"),
        QStringLiteral("MP3 (*.MP3)|*.MP3|WAV (*.WAV)|*.WAV|WMA (*.WMA)|*.WMA"));
    // An empty answer leaves the present sound alone.
    if (!chosen.isEmpty()) SetSoundFile(chosen, true);
}

bool UC_Sound::eventFilter(QObject* watched, QEvent* event) {
    // Everything but the delete key in the file box goes on to the base class.
    if (!MediaFields::IsDeleteKey(watched, txtFile, event))
        return QWidget::eventFilter(watched, event);
    // Passed as the author's choice, so that saving writes the empty reference to the page instead
    // of keeping the old one.
    SetSoundFile(QString(), true);
    return true;
}

void UC_Sound::Handle(bool load) {
    if (load) {
        // Called without the chosen flag, so a sound that needs no conversion is not written back.
        SetSoundFile(gCurrentPage.SoundFile);
        txtTranscript->setPlainText(MediaFields::ForBox(gCurrentPage.SoundTranscript));
        return;
    }
    // ForPage is the counterpart of the ForBox used on loading; the transcript is saved whether or
    // not the sound changed.
    PropertyManager::SetProperty(gCurrentPage.SoundTranscript,
                                 MediaFields::ForPage(txtTranscript->toPlainText()));
    // A sound the author did not change keeps its reference as written.
    if (m_changed)
        PropertyManager::SetProperty(
            gCurrentPage.SoundFile,
            m_current.trimmed().isEmpty()
                ? QString()
                : BookManager::RelativeToBookFolder(gBook, m_current.trimmed()));
}

void UC_Sound::GetSearchControls() {
    // The transcript is the one searchable text here. It is registered under SearchId, and
    // GetSearchControl turns that id back into the box and answers null for others.
    SearchAndSpellModule::AddSearchControl(SearchId, 0);
}

QWidget* UC_Sound::GetSearchControl(int controlId, int) {
    return controlId == SearchId ? txtTranscript : nullptr;
}

void UC_Sound::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutControls();
}

void UC_Sound::layoutControls() {
    cmdHelp->move(width() - cmdHelp->width(), 2);
    LabelPrompt->setGeometry(kMargin, 4, qMax(0, cmdHelp->x() - kMargin - 4), 20);
    // The label's own width is passed on, so the file box begins after the caption in whatever
    // language it is.
    MediaFields::LayoutFileRow(LabelFile, txtFile, cmdBrowse, kMargin, 30, width() - kMargin,
                               LabelFile->sizeHint().width());
    // The rows are fixed down to the transcript box: the player ends at 128, the transcript label
    // runs from 132 to 152 and the box starts at 154.
    fPlayer->setGeometry(kMargin, 58, qMax(200, width() - 2 * kMargin), 70);
    LabelTranscript->setGeometry(kMargin, 132, qMax(0, width() - 2 * kMargin), 20);
    const int top = 154;
    // The transcript takes the remaining height above the margin: at a height of 300 it is 136
    // high and ends at 290. It does not get lower than 20, even if the control is too small for
    // it.
    txtTranscript->setGeometry(kMargin, top, qMax(20, width() - 2 * kMargin),
                               qMax(20, height() - top - kMargin));
}
