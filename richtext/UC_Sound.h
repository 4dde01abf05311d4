// The sound field of the Question tabs: a sound (turned into MP3 when the author adds
// another kind) with its transcript, and a player to hear it.
#pragma once

#include "editors/PropertyTabForm.h"
#include "uitext/TranslateSelf.h"

#include <QWidget>

class MediaControl;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class UC_HelpContextButton;

class UC_Sound : public QWidget, public PropertyTabProtocol, public ITranslatable {
    Q_OBJECT

public:
    // The search id of the transcript.
    static constexpr int SearchId = 8;

    explicit UC_Sound(QWidget* parent = nullptr);

    void Handle(bool load) override;
    void TranslateSelf() override;
    void GetSearchControls() override;
    QWidget* GetSearchControl(int controlId, int index) override;

    // Sets the sound of a reference (as stored, or chosen by the author); a sound that is
    // not an MP3 is converted to one of the same name when it lies in the book's folder.
    void SetSoundFile(const QString& reference, bool chosen = false);
    // The file played: the MP3 once converted; "" for none.
    QString CurrentPath() const { return m_current; }
    bool IsMP3() const { return m_isMP3; }

    QLabel* LabelPrompt = nullptr;
    QLabel* LabelFile = nullptr;
    QLineEdit* txtFile = nullptr;
    QPushButton* cmdBrowse = nullptr;
    MediaControl* fPlayer = nullptr;
    QLabel* LabelTranscript = nullptr;
    QPlainTextEdit* txtTranscript = nullptr;
    UC_HelpContextButton* cmdHelp = nullptr;

public slots:
    void cmdBrowse_Click();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutControls();

    QString m_reference; // as stored, or as chosen
    QString m_current;
    bool m_isMP3 = false;
    bool m_changed = false; // chosen by the author or converted: written back
};
