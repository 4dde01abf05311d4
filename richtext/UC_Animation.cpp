// The slide show field.
#include "richtext/UC_Animation.h"

#include "book/MediaPaths.h"
#include "book/TypeDefsModule.h"
#include "editors/PropertyManager.h"
#include "foundation/Strings.h"
#include "richtext/MediaFields.h"
#include "richtext/PictureUtilsModule.h"
#include "richtext/PositionPicker.h"
#include "shell/UC_HelpContextButton.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {
// Edits the current page's list of slides: how many there are and which picture file each one
// uses. Handle copies the list from gCurrentPage into m_slides on load and back on save; in
// between, browsing and the Delete key change m_slides only. The picker's position selects the
// entry being worked on, and ShowSlide displays it. Positions and gCurrentPage.Slides count from 1
// but m_slides from 0, hence the repeated subtraction of 1.
constexpr int kRow = 22;
} // namespace

UC_Animation::UC_Animation(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("UC_Animation"));
    // The list has its full length from the start, so changing the count never resizes it.
    for (int i = 0; i < MaxSlides; ++i)
        m_slides << QString();
    LabelPrompt = new QLabel(this);
    LabelPrompt->setObjectName(QStringLiteral("LabelPrompt"));
    cboSlides = new QComboBox(this);
    cboSlides->setObjectName(QStringLiteral("cboSlides"));
    // The entries run from 0 upwards, so an entry's index is also the count it stands for, and the
    // handler below passes it straight to SetCount.
    for (int n = 0; n <= MaxSlides; ++n)
        cboSlides->addItem(QString::number(n));
    LabelPrompt->setBuddy(cboSlides);
    connect(cboSlides, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_filling || index < 0) return;
        SetCount(index);
        fPosition->SetPosTotal(fPosition->Position(), m_count);
    });
    FrameSlide = new QGroupBox(this);
    FrameSlide->setObjectName(QStringLiteral("FrameSlide"));
    fPosition = new PositionPicker(FrameSlide);
    // While Handle is loading, the picker is set before m_slides is filled; showing a slide then
    // would use the previous content.
    connect(fPosition, &PositionPicker::PositionChanged, this, [this] {
        if (!m_filling) ShowSlide(Slide(fPosition->Position()));
    });
    txtFile = new QLineEdit(FrameSlide);
    txtFile->setObjectName(QStringLiteral("txtFile"));
    txtFile->setReadOnly(true);
    txtFile->installEventFilter(this);
    cmdBrowse = new QPushButton(FrameSlide);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    connect(cmdBrowse, &QPushButton::clicked, this, &UC_Animation::cmdBrowse_Click);
    fSlideFrame = new QWidget(FrameSlide);
    fSlideFrame->setObjectName(QStringLiteral("fSlideFrame"));
    fSlide = new PictureBox(fSlideFrame);
    fSlide->setObjectName(QStringLiteral("fSlide"));
    cmdHelp = new UC_HelpContextButton(this, 2040, QStringLiteral("animation/slide show"));
    // Needs all the controls above, because it ends by laying them out.
    TranslateSelf();
    SetCount(0);
}

void UC_Animation::TranslateSelf() {
    LanguageModule::SetCaption(LabelPrompt, LanguageOA::Text(TextKey::SlidesPrompt));
    LanguageModule::SetCaption(FrameSlide, LanguageOA::Text(TextKey::SlidesFrameSlide));
    QString browse = LanguageOA::Text(TextKey::ButtonBrowse);
    if (!browse.endsWith(QLatin1String("..."))) browse += QLatin1String("...");
    LanguageModule::SetCaption(cmdBrowse, browse);
    layoutControls();
}

// Lowering the count leaves the entries beyond it in m_slides: going from 5 to 3 and back to 5
// brings slides 4 and 5 back.
void UC_Animation::SetCount(int n) {
    m_count = qBound(0, n, MaxSlides);
    cmdBrowse->setEnabled(m_count > 0);
}

void UC_Animation::ShowSlide(const QString& reference) {
    try {
        // A failed load must not escape into the event handlers that call this. The file box still
        // gets the reference, so the entry can be seen and replaced.
        fSlide->SetPicture(PictureCache::LoadBookPicture(reference));
    } catch (...) {
        // The picture shown before stays.
    }
    fitSlide();
    fSlide->show();
    txtFile->setText(reference);
}

void UC_Animation::fitSlide() {
    double scale = 0;
    int ownWidth = 0;
    int ownHeight = 0;
    // The picture area starts 10 pixels down and loses the same 10 in height, so a frame 200 high
    // offers 190. The three results are not needed here.
    PictureUtilsModule::FitPicture(fSlide, 0, 10, fSlideFrame->width(),
                                   qMax(0, fSlideFrame->height() - 10), scale, ownWidth, ownHeight);
}

void UC_Animation::cmdBrowse_Click() {
    const QString chosen = MediaFields::ChooseBookFile(
        TextKey::SelectImageFile, QStringLiteral("*.GIF"),
        QStringLiteral("GIF (*.GIF)|*.GIF|JPG (*.JPG)|*.JPG|BMP (*.BMP)|*.BMP"));
    // Without slides there is no entry to write to, so a chosen file is dropped.
    if (chosen.isEmpty() || m_count < 1) return;
    m_slides[fPosition->Position() - 1] = chosen;
    ShowSlide(chosen);
}

bool UC_Animation::eventFilter(QObject* watched, QEvent* event) {
    if (!MediaFields::IsDeleteKey(watched, txtFile, event))
        return QWidget::eventFilter(watched, event);
    // Empties the entry but keeps its place: the count and the later slides do not move. Returning
    // true below stops the key from going any further.
    if (m_count > 0) m_slides[fPosition->Position() - 1].clear();
    fSlide->Clear();
    txtFile->clear();
    return true;
}

void UC_Animation::Handle(bool load) {
    if (load) {
        m_filling = true;
        SetCount(gCurrentPage.SlideCount);
        {
            // Keeps the combo box from reporting the new index as a choice made by the author.
            const QSignalBlocker quiet(cboSlides);
            cboSlides->setCurrentIndex(m_count);
        }
        fPosition->SetPosTotal(1, m_count);
        for (int i = 1; i <= m_count; ++i)
            m_slides[i - 1] = gCurrentPage.Slides[i];
        m_filling = false;
        if (m_count > 0) ShowSlide(Slide(1));
        return;
    }
    // Saves the count and the slides within it; page entries beyond the count are not written.
    PropertyManager::SetProperty(gCurrentPage.SlideCount, m_count);
    for (int i = 1; i <= m_count; ++i)
        PropertyManager::SetProperty(gCurrentPage.Slides[i], m_slides[i - 1]);
}

void UC_Animation::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutControls();
}

void UC_Animation::layoutControls() {
    cmdHelp->move(width() - cmdHelp->width(), 2);
    // Keeps 80 pixels for the count box. With the help button at 300 the prompt gets at most 220,
    // and the box runs from 228 to 277.
    const int promptWidth = qMin(LabelPrompt->sizeHint().width(), qMax(0, cmdHelp->x() - 80));
    LabelPrompt->setGeometry(4, 4, promptWidth, kRow);
    cboSlides->setGeometry(promptWidth + 8, 4, 50, kRow);
    FrameSlide->setGeometry(4, 32, qMax(100, width() - 10), qMax(100, height() - 36));
    fPosition->setGeometry(8, 20, fPosition->sizeHint().width(), kRow + 4);
    const int browseWidth = qMax(80, cmdBrowse->sizeHint().width());
    cmdBrowse->setGeometry(FrameSlide->width() - 8 - browseWidth, 20, browseWidth, kRow + 2);
    const int fileLeft = fPosition->geometry().right() + 8;
    txtFile->setGeometry(fileLeft, 20, qMax(40, cmdBrowse->x() - 8 - fileLeft), kRow);
    fSlideFrame->setGeometry(4, 50, qMax(10, FrameSlide->width() - 8),
                             qMax(10, FrameSlide->height() - 54));
    // The picture is fitted to the slide frame, so this has to follow the frame's new size.
    fitSlide();
}
