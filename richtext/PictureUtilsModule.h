// A picture shown at a scale (the picture of the picture field, a slide of the slide
// show) and the fitting of a picture into a box.
#pragma once

#include <QImage>
#include <QLabel>

// A picture drawn stretched to the control's size; it keeps the picture at its own size.
class PictureBox : public QLabel {
    Q_OBJECT

public:
    explicit PictureBox(QWidget* parent = nullptr);

    void SetPicture(const QImage& picture);
    void Clear();
    const QImage& Picture() const { return m_picture; }
    bool HasPicture() const { return !m_picture.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
};

namespace PictureUtilsModule {

// Scales the picture into the box (left, top, width, height in pixels of the picture's
// parent): shrunk to fit when larger than the box either way, never enlarged, at least to
// a tenth, and centred. Gives the scale and the picture's own size in pixels. A picture
// of no size keeps the scale given and is placed at the box's corner with no size.
void FitPicture(PictureBox* picture, int left, int top, int width, int height, double& scale,
                int& ownWidth, int& ownHeight);

} // namespace PictureUtilsModule
