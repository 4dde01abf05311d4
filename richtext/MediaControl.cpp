// The preview player, on QMediaPlayer.
#include "richtext/MediaControl.h"

#include "foundation/Colors.h"
#include "foundation/Strings.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QAudioOutput>
#include <QDir>
#include <QLabel>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <QVideoWidget>

namespace {

// The player of the platform: the file opens in the background; its status says when it
// is read, could not be read, or has played to its end.
class QtMediaBackend : public MediaBackend {
public:
    // Wires the player so that exactly one answer follows an Open. A file that cannot be read may
    // be reported both as InvalidMedia and through errorOccurred; whichever comes first sets
    // m_opened, and the other is dropped.
    explicit QtMediaBackend(QObject* parent) : MediaBackend(parent) {
        m_player = new QMediaPlayer(this);
        m_audio = new QAudioOutput(this);
        m_audio->setVolume(1.0);
        m_player->setAudioOutput(m_audio);
        connect(m_player, &QMediaPlayer::mediaStatusChanged, this,
                [this](QMediaPlayer::MediaStatus status) {
                    if (status == QMediaPlayer::LoadedMedia && !m_opened) {
                        m_opened = true;
                        emit Opened();
                    } else if (status == QMediaPlayer::InvalidMedia && !m_opened) {
                        m_opened = true;
                        emit Failed(m_player->errorString());
                    } else if (status == QMediaPlayer::EndOfMedia) {
                        // The end of the file is passed on each time it is reached, whatever
                        // m_opened says, since a file can be played again.
                        emit Notice(1);
                    }
                });
        connect(m_player, &QMediaPlayer::errorOccurred, this,
                [this](QMediaPlayer::Error, const QString& text) {
                    // Once the open has been answered, later errors are not passed on, so a Failed
                    // cannot follow an Opened.
                    if (m_opened) return;
                    m_opened = true;
                    emit Failed(text);
                });
    }
    // The video widget is made without a parent and is no child of this object, so it is deleted
    // here. If the control it was put into has already destroyed it, the QPointer is null and the
    // delete does nothing.
    ~QtMediaBackend() override { delete m_video; }

    void Open(const QString& file, bool video) override {
        // A sound leaves m_video null, which is how VideoWidget() tells that there is nothing to
        // show. The output is set before the source, so it is in place when the file begins to
        // open.
        if (video) {
            m_video = new QVideoWidget;
            m_player->setVideoOutput(m_video);
        }
        // Returns before the file is read; the answer comes through the status and error signals
        // connected in the constructor.
        m_player->setSource(QUrl::fromLocalFile(file));
    }
    void Close() override {
        m_player->stop();
        // An empty source makes the player let go of the file, which stopping alone does not do.
        m_player->setSource(QUrl());
    }
    void Pause() override { m_player->pause(); }
    void Play() override { m_player->play(); }
    void Rewind() override { m_player->setPosition(0); }
    QWidget* VideoWidget() override { return m_video; }
    QSize VideoSize() const override {
        // Without a resolution in the metadata this gives an invalid QSize; layoutControls tests
        // for that and uses the free room instead.
        return m_player->metaData().value(QMediaMetaData::Resolution).toSize();
    }

private:
    QMediaPlayer* m_player = nullptr;
    QAudioOutput* m_audio = nullptr;
    QPointer<QVideoWidget> m_video;
    // True after the first answer of either kind, so also after a failed open.
    bool m_opened = false;
};

// Made on first use and shared by all controls. While the function is empty, SetFileName makes a
// QtMediaBackend.
MediaControl::BackendFactory& backendFactory() {
    static MediaControl::BackendFactory factory;
    return factory;
}

constexpr int kGap = 4;

} // namespace

// Takes effect at the next SetFileName; a control keeps the player it has until then. An empty
// factory brings back the platform's player.
void MediaControl::SetBackendFactory(BackendFactory factory) {
    backendFactory() = std::move(factory);
}

MediaControl::MediaControl(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MediaControl"));
    m_soundKinds = {QStringLiteral(".WAV")};
    cmdPlay = new QPushButton(this);
    cmdPlay->setObjectName(QStringLiteral("cmdPlay"));
    cmdPause = new QPushButton(this);
    cmdPause->setObjectName(QStringLiteral("cmdPause"));
    cmdBack = new QPushButton(this);
    cmdBack->setObjectName(QStringLiteral("cmdBack"));
    connect(cmdPlay, &QPushButton::clicked, this, &MediaControl::cmdPlay_Click);
    connect(cmdPause, &QPushButton::clicked, this, &MediaControl::cmdPause_Click);
    connect(cmdBack, &QPushButton::clicked, this, &MediaControl::cmdBack_Click);
    lblError = new QLabel(this);
    lblError->setObjectName(QStringLiteral("lblError"));
    lblError->setWordWrap(true);
    lblError->setAlignment(Qt::AlignCenter);
    lblError->hide();
    imgSound = new QLabel(this);
    imgSound->setObjectName(QStringLiteral("imgSound"));
    imgSound->setPixmap(style()->standardIcon(QStyle::SP_MediaVolume).pixmap(32, 32));
    imgSound->hide();
    // Must follow the making of all five widgets: it ends in layoutControls, which touches the
    // buttons, the error label and the sound picture.
    TranslateSelf();
    setButtons(false);
}

MediaControl::~MediaControl() {
    // Done here, not left to the base class's deletion of children, so that the player is closed
    // while this control's members still exist.
    closeMedia();
}

void MediaControl::TranslateSelf() {
    LanguageModule::SetCaption(cmdPlay, LanguageOA::Text(TextKey::ButtonPlay));
    LanguageModule::SetCaption(cmdPause, LanguageOA::Text(TextKey::ButtonPause));
    LanguageModule::SetCaption(cmdBack, LanguageOA::Text(TextKey::ButtonRestart));
    // A failure on show keeps its text when the language changes; the general caption goes in only
    // while the label is hidden.
    if (lblError->isHidden()) lblError->setText(LanguageOA::Text(TextKey::CaptionlabelErr));
    layoutControls();
}

// Compared when a file is set, so a file already loaded is not judged again. ".AVI" is a video
// whether or not it is in the list.
void MediaControl::SetSoundKinds(const QStringList& extensions) {
    m_soundKinds = extensions;
}

void MediaControl::SetBackColor(qint32 color) {
    QPalette look = palette();
    look.setColor(QPalette::Window, Colors::ToQColor(color));
    setPalette(look);
    setAutoFillBackground(true);
}

QString MediaControl::ErrorText() const {
    // isHidden() asks whether the label itself was hidden, so the text can be had even while the
    // control's window is not on screen.
    return !lblError->isHidden() ? lblError->text() : QString();
}

void MediaControl::closeMedia() {
    if (!m_media) return;
    m_media->Close();
    if (QWidget* video = m_media->VideoWidget()) video->hide();
    // Deleted at once, not later, so it can send no more signals; the QPointer turns null, which
    // the other methods test for.
    delete m_media.data();
}

void MediaControl::SetFileName(const QString& theFile) {
    imgSound->hide();
    lblError->hide();
    // Cleared before closeMedia, so that an end notice sent while closing finds m_playing false
    // and is ignored.
    m_loaded = m_playing = m_finished = false;
    closeMedia();
    m_fileName = theFile;
    const QString extension = Strings::ExtensionOf(theFile).toUpper();
    setButtons(false);
    // An empty name just empties the control: no player, no error and disabled buttons.
    if (theFile.isEmpty()) return;
    const bool video = extension == QLatin1String(".AVI");
    // With the first list, "a.wav" becomes ".WAV" and goes on as a sound, while ".MP3" shows the
    // failure without a player being made.
    if (!video && !m_soundKinds.contains(extension)) {
        showFailure(LanguageOA::Text(TextKey::FileLoadFail));
        return;
    }
    m_video = video;
    // A player of its own for each file, so that no late answer about an earlier file is
    // taken for this one.
    const BackendFactory& factory = backendFactory();
    m_media = factory ? factory(this) : new QtMediaBackend(this);
    // Connected before Open, since a backend may answer from within that call.
    connect(m_media, &MediaBackend::Opened, this, &MediaControl::opened);
    connect(m_media, &MediaBackend::Failed, this, &MediaControl::failed);
    connect(m_media, &MediaBackend::Notice, this, &MediaControl::notice);
    m_media->Open(QDir::fromNativeSeparators(theFile), video);
}

void MediaControl::opened() {
    m_loaded = true;
    if (m_video) {
        if (QWidget* shown = m_media->VideoWidget()) {
            // Reparenting hides a widget, hence the show() below once the room has been made.
            shown->setParent(this);
            const QSize video = m_media->VideoSize();
            // Grown to the video (which is at least as wide as the buttons), never shrunk;
            // the field holding it lays it out no smaller.
            const QSize needed(qMax(video.width(), buttonsWidth()) + kGap,
                               video.height() + cmdPlay->sizeHint().height() + 10);
            // With a 320 by 240 video and buttons of 80 by 24, buttonsWidth() is 3 * 80 + 2 * 4 =
            // 248, so 324 by 274 is needed. A control already wider or higher keeps that measure.
            setMinimumSize(minimumSize().expandedTo(needed));
            resize(size().expandedTo(needed));
            shown->show();
        }
    } else {
        imgSound->show();
    }
    // Play becomes enabled, while Back stays disabled because the file stands at its start.
    setButtons(false);
    layoutControls();
}

void MediaControl::failed(const QString& errorText) {
    showFailure(errorText);
}

void MediaControl::showFailure(const QString& errorText) {
    const QString path = QDir::fromNativeSeparators(m_fileName);
    lblError->setText(errorText + QStringLiteral("\n'") + Strings::FolderOf(path) +
                      QLatin1Char('\n') + Strings::FileNameOf(path) + QLatin1Char('\''));
    // Shown before layoutControls, which gives the label its place only when it is not hidden.
    lblError->show();
    m_loaded = false;
    setButtons(false);
    layoutControls();
}

void MediaControl::notice(int code) {
    // Once Pause or Back has cleared m_playing, a late end notice changes nothing. Otherwise
    // m_finished is set, which makes the next Play start over.
    if (code == 2 || !m_playing) return;
    m_playing = false;
    m_finished = true;
    setButtons(false);
}

// Play and Pause share one place: the one that can be pressed shows.
void MediaControl::setButtons(bool backEnabled) {
    // Without a loaded file the disabled Play holds the shared place, so it does not stand empty.
    if (!m_loaded) {
        cmdPlay->show();
        cmdPlay->setEnabled(false);
        cmdPause->hide();
        cmdBack->setEnabled(false);
        return;
    }
    cmdPlay->setVisible(!m_playing);
    cmdPlay->setEnabled(!m_playing);
    cmdPause->setVisible(m_playing);
    cmdBack->setEnabled(backEnabled);
}

void MediaControl::cmdPlay_Click() {
    if (!m_loaded || !m_media) return;
    emit StateChange(0, 0);
    // After a Pause both flags are false and play goes on from where it stood. After the end, or
    // when the slot is called during play, it starts from the beginning.
    if (m_playing || m_finished) m_media->Rewind();
    m_playing = true;
    m_finished = false;
    setButtons(true);
    m_media->Play();
}

void MediaControl::cmdPause_Click() {
    if (!m_media) return;
    // Cleared before the player is told, so an end notice arriving meanwhile does not mark the
    // file finished.
    m_playing = false;
    setButtons(true);
    m_media->Pause();
}

void MediaControl::cmdBack_Click() {
    if (!m_media) return;
    m_playing = false;
    setButtons(false);
    m_media->Rewind();
}

void MediaControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutControls();
}

int MediaControl::buttonsWidth() const {
    const QSize button = cmdPlay->sizeHint().expandedTo(cmdBack->sizeHint());
    return 3 * button.width() + 2 * kGap;
}

void MediaControl::layoutControls() {
    // A nested call returns at once and leaves the work to the one under way.
    if (m_layingOut) return;
    m_layingOut = true;
    const QSize button = cmdPlay->sizeHint().expandedTo(cmdBack->sizeHint());
    const int buttonsTop = height() - button.height();
    const int centre = width() / 2;
    // In a control 300 wide and 200 high with buttons of 80 by 24, Play covers 68 to 148 and Back
    // starts at 152, both at height 176.
    cmdPlay->setGeometry(centre - button.width() - kGap / 2, buttonsTop, button.width(),
                         button.height());
    cmdPause->setGeometry(cmdPlay->geometry());
    cmdBack->setGeometry(centre + kGap / 2, buttonsTop, button.width(), button.height());
    if (!lblError->isHidden()) lblError->setGeometry(0, 0, width(), qMax(20, buttonsTop - kGap));
    if (m_media && m_video) {
        if (QWidget* video = m_media->VideoWidget()) {
            const QSize size = m_media->VideoSize().isValid() ? m_media->VideoSize()
                                                              : QSize(width(), buttonsTop - kGap);
            // Widened to the buttons if narrower, cut to the room above them if higher. With those
            // same sizes a 100 by 50 video gets 248 by 50, placed at 26, 61.
            const int videoWidth = qMax(size.width(), buttonsWidth());
            const int videoHeight = qMin(size.height(), qMax(0, buttonsTop - kGap));
            video->setGeometry((width() - videoWidth) / 2, (buttonsTop - kGap - videoHeight) / 2,
                               videoWidth, videoHeight);
        }
    }
    const QSize picture = imgSound->sizeHint();
    imgSound->setGeometry((width() - picture.width()) / 2,
                          qMax(0, (buttonsTop - picture.height()) / 2), picture.width(),
                          picture.height());
    m_layingOut = false;
}
