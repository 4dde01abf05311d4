// The grade colours and pictures, small labelled pictures for automatic images, and the
// one conversion between the stored blue-green-red colour longs and QColor.
#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QString>

class QWidget;

namespace Colors {

// A colour long as the files and records keep it: red + green*256 + blue*65536.
QColor ToQColor(qint32 bgr);
qint32 FromQColor(const QColor& color);

// "RIGHT" green, "WRONG" red, "MAYBE" yellow, "INFO" blue (letter case ignored); any
// other text gives the button-face colour of the application's palette.
qint32 GradeColor(const QString& grade);

// The picture of a grade (letter case ignored), drawn from the grade pictures of the
// data folder. Any other grade gives the "MAYBE" picture and sets grade to "MAYBE".
QPixmap GradePicture(QString& grade);
// GradePicture of the path's base name: ".../right.gif" gives the "RIGHT" picture.
QPixmap GradePictureFromFile(const QString& path);

// The base name of the tag's SRC drawn on the colour of its GRADE.
QImage AutoImagePicture(const QString& tagText);
// The text centred at the top of a picture as large as the text plus 4 pixels each way,
// on backColor.
QImage RenderTextPicture(const QString& text, qint32 backColor);

// On displays of 8 bits per pixel or fewer, makes the form's two gradient borders
// (children named "fxBorder0" and "fxBorder1" with the properties "Color1" and "Color2")
// one flat colour. Failures are ignored.
void FlattenBorderGradients(QWidget* form);

} // namespace Colors

namespace FileNameModule {

// <img border=0 src="folder + name + .gif">
QString IconTag(const QString& name, const QString& folder);
// IconTag of the grade in lower case; an empty grade counts as "INFO".
QString GradeIconTag(const QString& grade, const QString& folder);

} // namespace FileNameModule
