// Scaled pictures.
#include "richtext/PictureUtilsModule.h"

#include "foundation/WinAPI.h"

#include <QPainter>
#include <cmath>

// Draws a picture stretched over the label's whole area and works out what area that should be.
// The box keeps the unscaled picture; FitPicture reads its size, sets the geometry, and paintEvent
// does the scaling.
PictureBox::PictureBox(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("PictureBox"));
}

void PictureBox::SetPicture(const QImage& picture) {
    m_picture = picture;
    update();
}

void PictureBox::Clear() {
    m_picture = QImage();
    update();
}

void PictureBox::paintEvent(QPaintEvent* event) {
    if (m_picture.isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), m_picture);
}

namespace PictureUtilsModule {

void FitPicture(PictureBox* picture, int left, int top, int width, int height, double& scale,
                int& ownWidth, int& ownHeight) {
    if (!picture) return;
    ownWidth = picture->Picture().width();
    ownHeight = picture->Picture().height();
    // A 400 by 200 picture in a 100 by 100 box gets scale 0.25 and shows as 100 by 50, 25 below
    // the top. Held at a tenth, a very large picture overlaps the box equally on both sides.
    WinAPI::FitScale(ownWidth, ownHeight, width, height, scale, 0.1, 1);
    if (ownWidth <= 0 || ownHeight <= 0) {
        picture->setGeometry(left, top, 0, 0);
        return;
    }
    const int shownWidth = int(std::lrint(ownWidth * scale));
    const int shownHeight = int(std::lrint(ownHeight * scale));
    picture->setGeometry(left + (width - shownWidth) / 2, top + (height - shownHeight) / 2,
                         shownWidth, shownHeight);
}

} // namespace PictureUtilsModule
