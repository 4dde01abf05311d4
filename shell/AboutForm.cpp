// The about box.
#include "shell/AboutForm.h"

#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "shell/ORVAAuthorForm.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <cmath>

namespace {

// Shows a modal about box and runs a picture over it when the program's icon is clicked. buildUi
// makes the controls and must run before TranslateSelf, which sets captions on them. A click
// reaches picIcon_Click through eventFilter and starts a clock and a timer; each tick turns the
// elapsed time into a place through AnimationPosition and moves the picture there. The run ends at
// its time limit, on a click on either picture, or when the box closes. s_about is null again once
// the box is destroyed.
QPointer<AboutForm> s_about;

constexpr double kRiseEnd = 3.0;
constexpr double kWobbleEnd = 6.0;
// The design moved the picture sideways by 10 twips x sin(57.29 x (seconds / 10 - 0.3)) on
// each tick of its timer, which ticked 64 times a second however short its interval. The
// position is that motion summed in closed form, so the wobble keeps its width on a timer
// that really ticks every millisecond.
constexpr double kTicksPerSecond = 64.0;
constexpr double kStepTwips = 10.0;
// The phase is zero at 3 seconds, where the wobble starts, and grows by 5.729 radians a second, so
// one swing takes about 1.1 seconds.
constexpr double kAngularRate = 57.29 / 10.0; // radians a second

const char* const kRightsNotice = "Copyright \u00A9 ORVA. All rights reserved.";
const char* const kTrademarkNotice = "ORVA and ORVA Author are trademarks of ORVA.";
const char* const kImagingNotice =
    "This product contains imaging code of the Qt toolkit, \u00A9 The Qt Company Ltd., used "
    "under the GNU Lesser General Public License version 3.";

// Cuts a square as wide as the logo is high from its left end and scales that down or up to 48
// pixels.
QPixmap programIcon() {
    const QPixmap logo(QStringLiteral(":/icons/logo.png"));
    return logo.copy(0, 0, logo.height(), logo.height())
        .scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

AboutForm::AboutForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("AboutForm"));
    setModal(true);
    buildUi();
    LanguageModule::TranslateForm(this);
}

AboutForm* AboutForm::Loaded() {
    return s_about.data();
}

void AboutForm::ShowModal(QWidget* owner) {
    QWidget* main = ORVAAuthorForm::Loaded();
    AboutForm form(owner ? owner : main);
    s_about = &form;
    form.adjustSize();
    // Centred after adjustSize, so that the box already has the size its contents ask for.
    WinAPI::CenterForm(&form, main);
    form.exec();
}

void AboutForm::buildUi() {
    picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setPixmap(programIcon());
    picIcon->setCursor(Qt::PointingHandCursor);
    // QLabel has no click signal, so clicks on both pictures are caught in eventFilter.
    picIcon->installEventFilter(this);
    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = lblTitle->font();
    titleFont.setPointSize(titleFont.pointSize() + 6);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    txtDescription = new QPlainTextEdit(this);
    txtDescription->setObjectName(QStringLiteral("txtDescription"));
    txtDescription->setReadOnly(true);
    txtDescription->setMinimumSize(WinAPI::TwipsToPixels(5400), WinAPI::TwipsToPixels(2400));
    cmdClose = new QPushButton(this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setDefault(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(picIcon, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(lblTitle, 0, 1);
    grid->addWidget(lblVersion, 1, 1);
    grid->addWidget(txtDescription, 2, 0, 1, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(cmdClose);
    grid->addLayout(bottom, 3, 0, 1, 2);
    grid->setColumnStretch(1, 1);

    // Drawn over the other controls, outside the layout.
    picAnimation = new QLabel(this);
    picAnimation->setObjectName(QStringLiteral("picAnimation"));
    picAnimation->setPixmap(QPixmap(QStringLiteral(":/icons/logo-small.png")));
    // Outside the layout nothing else sizes the label, and AnimationPosition works from its size.
    picAnimation->adjustSize();
    picAnimation->installEventFilter(this);
    picAnimation->hide();
    tmrAnimation = new QTimer(this);
    tmrAnimation->setTimerType(Qt::PreciseTimer);
    // The interval sets only how often the picture moves; its place comes from the clock, so late
    // ticks do not slow the motion.
    tmrAnimation->setInterval(1);
    connect(tmrAnimation, &QTimer::timeout, this, &AboutForm::tmrAnimation_Timer);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);

    lblTitle->setText(WinAPI::ProgramTitle());
    txtDescription->setPlainText(DescriptionText());
}

void AboutForm::TranslateSelf() {
    using LanguageOA::Text;
    LanguageModule::SetCaption(this, Text(TextKey::AboutORVAAuthor));
    LanguageModule::SetCaption(
        lblVersion, Strings::PrintF(Text(TextKey::VersionInfo), WinAPI::VersionString()));
    LanguageModule::SetCaption(cmdClose, Text(TextKey::ButtonClose));
    // Set again because the support line follows the program's language; the notices above it are
    // fixed English text.
    if (txtDescription) txtDescription->setPlainText(DescriptionText());
}

QString AboutForm::DescriptionText() {
    using LanguageOA::Text;
    const QString support =
        Text(TextKey::Email) + QStringLiteral(": ") + Text(TextKey::TechSupportORVAEmail);
    const QString gap = QStringLiteral("\n\n");
    return QString::fromUtf8(kRightsNotice) + QLatin1Char('\n') +
           QString::fromUtf8(kTrademarkNotice) + gap + QString::fromUtf8(kImagingNotice) + gap +
           support;
}

QPoint AboutForm::AnimationPosition(double seconds, const QSize& window, const QSize& picture) {
    const int startX = (window.width() - picture.width()) / 2;
    const int bottom = window.height();
    // For a window 300 high and a picture 100 high this is 100: the top goes from 300 at 0 seconds
    // through 200 at 1.5 to 100 at 3.
    const int risen = (window.height() - picture.height()) / 2;
    if (seconds < kRiseEnd)
        return {startX, bottom - int(std::lrint((bottom - risen) * seconds / kRiseEnd))};
    // Held at 3 seconds from the sixth second on, so the picture sinks at the sideways offset
    // where the wobble left it.
    const double wobbleSeconds = std::min(seconds, kWobbleEnd) - kRiseEnd;
    // 64 x 10 / 5.729 is about 111.7 twips. The offset swings between 0 and twice that, to the
    // right of startX, and stands at about 122 twips when the wobble ends.
    const double amplitudeTwips = kTicksPerSecond * kStepTwips / kAngularRate;
    const double dx = amplitudeTwips * (1.0 - std::cos(kAngularRate * wobbleSeconds));
    const int x = startX + WinAPI::TwipsToPixels(int(std::lrint(dx)));
    if (seconds < kWobbleEnd) return {x, risen};
    // Runs from 0 at 6 seconds to 1 at 10; at 8 seconds it is 0.5, half-way down.
    const double sunk = std::min(1.0, (seconds - kWobbleEnd) / (kAnimationSeconds - kWobbleEnd));
    return {x, risen + int(std::lrint((bottom - risen) * sunk))};
}

bool AboutForm::AnimationRunning() const {
    return tmrAnimation->isActive();
}

void AboutForm::picIcon_Click() {
    if (AnimationRunning()) {
        stopAnimation();
        return;
    }
    m_clock.start();
    // Placed before it is shown, with its top at the window's bottom edge, so that it does not
    // flash where the last run left it.
    ShowAnimationAt(0);
    picAnimation->raise();
    picAnimation->show();
    tmrAnimation->start();
}

void AboutForm::ShowAnimationAt(double seconds) {
    if (seconds >= kAnimationSeconds) {
        stopAnimation();
        return;
    }
    picAnimation->move(AnimationPosition(seconds, size(), picAnimation->size()));
}

void AboutForm::tmrAnimation_Timer() {
    ShowAnimationAt(m_clock.elapsed() / 1000.0);
}

void AboutForm::stopAnimation() {
    tmrAnimation->stop();
    picAnimation->hide();
}

bool AboutForm::eventFilter(QObject* watched, QEvent* event) {
    // The type is tested first because the cast holds only for a mouse event.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == picIcon) {
            picIcon_Click();
            return true;
        }
        if (watched == picAnimation) {
            stopAnimation();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void AboutForm::done(int result) {
    // The close button, Escape and the close box all end here, so the timer stops whichever way
    // the box is left.
    stopAnimation();
    QDialog::done(result);
}
