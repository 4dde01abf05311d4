// The program's about box: title, version, the legal notices and where to find support,
// and a small animation behind the program's icon.
#pragma once

#include "uitext/TranslateSelf.h"

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

class AboutForm : public QDialog, public ITranslatable {
    Q_OBJECT

public:
    // Shows the box modally over the main window.
    static void ShowModal(QWidget* owner = nullptr);
    static AboutForm* Loaded();

    void TranslateSelf() override;

    // The animation lasts this long; the picture rises for the first 3 seconds, wobbles
    // sideways for the next 3 and sinks for the rest.
    static constexpr double kAnimationSeconds = 10.0;
    // Where the picture of that size stands (its top left, in pixels of a window of that
    // size) at that many seconds after the icon was clicked.
    static QPoint AnimationPosition(double seconds, const QSize& window, const QSize& picture);

    // The legal notices, the notice of the imaging code, and the support lines, separated
    // by empty lines.
    static QString DescriptionText();

    QLabel* picIcon = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QPlainTextEdit* txtDescription = nullptr;
    QPushButton* cmdClose = nullptr;
    // The picture that rises; hidden but while the animation runs.
    QLabel* picAnimation = nullptr;
    QTimer* tmrAnimation = nullptr;

    bool AnimationRunning() const;
    // A click on the icon: starts the animation, or stops it when it runs.
    void picIcon_Click();
    // Moves the picture to where it stands after that many seconds (hidden from the end on).
    void ShowAnimationAt(double seconds);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private slots:
    void tmrAnimation_Timer();

private:
    explicit AboutForm(QWidget* owner);
    void buildUi();
    void stopAnimation();

    QElapsedTimer m_clock;
};
