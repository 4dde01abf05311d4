// A preview player for a video (".AVI") or a sound (".WAV"): Play, Pause and Back buttons,
// the video above them or a sound picture, and an error line when the file cannot be
// played. Opening a file takes a moment: the buttons come up once the player has read it.
#pragma once

#include "uitext/TranslateSelf.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QStringList>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

// What MediaControl plays through. Every command may come before the file is open; the
// answers come as signals.
class MediaBackend : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    // Opens the file; Opened or Failed follows.
    virtual void Open(const QString& file, bool video) = 0;
    virtual void Close() = 0;
    virtual void Pause() = 0;
    virtual void Play() = 0;
    // Back to the start.
    virtual void Rewind() = 0;
    // The widget a video is shown in (null for a sound), and the video's own size.
    virtual QWidget* VideoWidget() = 0;
    virtual QSize VideoSize() const = 0;

signals:
    void Opened();
    void Failed(const QString& errorText);
    // 1: played to the end; 2: superseded by another command.
    void Notice(int code);
};

class MediaControl : public QWidget, public ITranslatable {
    Q_OBJECT

public:
    // Makes the player of one file; the control owns it. Tests put a player of their own.
    using BackendFactory = std::function<MediaBackend*(QObject* parent)>;
    static void SetBackendFactory(BackendFactory factory);

    explicit MediaControl(QWidget* parent = nullptr);
    ~MediaControl() override;

    void TranslateSelf() override;

    QString FileName() const { return m_fileName; }
    void SetFileName(const QString& theFile);
    void SetBackColor(qint32 color);
    // The extensions (upper case, with the dot) played as sounds; ".WAV" unless set.
    void SetSoundKinds(const QStringList& extensions);

    bool Loaded() const { return m_loaded; }
    bool Playing() const { return m_playing; }
    bool Finished() const { return m_finished; }
    QString ErrorText() const;

    QPushButton* cmdPlay = nullptr;
    QPushButton* cmdPause = nullptr;
    QPushButton* cmdBack = nullptr;
    QLabel* lblError = nullptr;
    QLabel* imgSound = nullptr;

signals:
    void StateChange(qint32 oldState, qint32 newState);

public slots:
    void cmdPlay_Click();
    void cmdPause_Click();
    void cmdBack_Click();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void opened();
    void failed(const QString& errorText);
    void notice(int code);
    void showFailure(const QString& errorText);
    void setButtons(bool backEnabled);
    void layoutControls();
    void closeMedia();
    // The three buttons side by side with their gaps.
    int buttonsWidth() const;

    QString m_fileName;
    QStringList m_soundKinds;
    bool m_video = false;
    bool m_loaded = false;
    bool m_playing = false;
    bool m_finished = false;
    bool m_layingOut = false;
    QPointer<MediaBackend> m_media;
};
