// The video field of the Question tabs: a video file (an AVI also made into Flash video for
// the players) or an embed code, with a preview.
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

class UC_Video : public QWidget, public PropertyTabProtocol, public ITranslatable {
    Q_OBJECT

public:
    explicit UC_Video(QWidget* parent = nullptr);

    void Handle(bool load) override;
    void TranslateSelf() override;

    // Sets the video of a reference (as stored, or chosen by the author).
    void SetVideoFile(const QString& reference, bool chosen = false);
    QString Reference() const { return m_reference; }

    QLabel* LabelPrompt = nullptr;
    QLabel* LabelFile = nullptr;
    QLineEdit* txtFile = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QLabel* LabelEmbed = nullptr;
    QPlainTextEdit* txtEmbed = nullptr;
    MediaControl* fMedia = nullptr;
    UC_HelpContextButton* cmdHelp = nullptr;

public slots:
    void cmdBrowse_Click();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutControls();

    QString m_reference; // the file box's path: as stored, or as chosen
    bool m_chosen = false;
};
