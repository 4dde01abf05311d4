// Grade colours and pictures, text pictures for automatic images, and the colour-long
// conversion every window uses.
#include "foundation/Colors.h"

#include "foundation/FileNameModule.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "foundation/XMLModule.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmapCache>
#include <QWidget>

namespace {

// Maps grade words to colours and pictures, and paints small text pictures on a grade's colour.
// Lookups go through one table that ignores letter case, so colour and picture agree on what
// counts as a grade; they differ for an unknown word, where the colour falls back to the button
// face and the picture to "MAYBE". An automatic image takes its text and grade from a tag, then
// passes through the colour lookup to the text painter. Colours travel as blue-green-red longs and
// become QColor only at the Qt calls.
struct GradeEntry {
    const char* grade;
    qint32 color; // blue-green-red
};

const GradeEntry kGrades[] = {
    {"RIGHT", 0x44FF44},
    {"WRONG", 0x4444FF},
    {"MAYBE", 0x44FFFF},
    {"INFO", 0xFF4444},
};

const GradeEntry* findGrade(const QString& grade) {
    for (const GradeEntry& e : kGrades) {
        if (grade.compare(QLatin1String(e.grade), Qt::CaseInsensitive) == 0) return &e;
    }
    return nullptr;
}

// Windows' button face, for a program that has no palette yet.
constexpr qint32 kFallbackButtonFace = 0xF0F0F0;

} // namespace

namespace Colors {

// Red sits in the lowest byte: 0x4444FF gives red 255, green 68, blue 68. Bits above the lowest 24
// are dropped.
QColor ToQColor(qint32 bgr) {
    const quint32 v = static_cast<quint32>(bgr);
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

qint32 FromQColor(const QColor& color) {
    return static_cast<qint32>(color.red() | (color.green() << 8) | (color.blue() << 16));
}

qint32 GradeColor(const QString& grade) {
    if (const GradeEntry* e = findGrade(grade)) return e->color;
    // The palette needs a running GUI application; without one the fixed grey is returned.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return kFallbackButtonFace;
    return FromQColor(QGuiApplication::palette().color(QPalette::Button));
}

QPixmap GradePicture(QString& grade) {
    const GradeEntry* e = findGrade(grade);
    if (!e) {
        // The caller's text changes only on this path; a known grade keeps its own letter case.
        // The second lookup cannot fail, since "MAYBE" is in the table.
        grade = QStringLiteral("MAYBE");
        e = findGrade(grade);
    }
    const QString path =
        FileNameModule::DataFile(QString::fromLatin1(e->grade).toLower() + QStringLiteral(".gif"));
    QPixmap picture;
    if (!QPixmapCache::find(path, &picture)) {
        picture.load(path);
        // A failed load is not cached, so the next call tries the file again; the caller gets a
        // null pixmap.
        if (!picture.isNull()) QPixmapCache::insert(path, picture);
    }
    return picture;
}

QPixmap GradePictureFromFile(const QString& path) {
    QString grade = Strings::BaseNameOf(path);
    return GradePicture(grade);
}

QImage AutoImagePicture(const QString& tagText) {
    QString rest = tagText;
    QString src, grade;
    // The first cut yields the tag's name; a few attributes at most follow.
    for (int guard = 0; guard < 1000 && !rest.trimmed().isEmpty(); ++guard) {
        QString name, value;
        XMLModule::NextTagAttribute(rest, name, value);
        // With neither name nor value there is nothing more to read. A repeated attribute
        // overwrites the earlier one, and a missing GRADE leads to the button-face colour.
        if (name.isEmpty() && value.isEmpty()) break;
        if (name.compare(QLatin1String("SRC"), Qt::CaseInsensitive) == 0)
            src = value;
        else if (name.compare(QLatin1String("GRADE"), Qt::CaseInsensitive) == 0)
            grade = value;
    }
    return RenderTextPicture(Strings::BaseNameOf(src), GradeColor(grade));
}

QImage RenderTextPicture(const QString& text, qint32 backColor) {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(13.5);
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int textWidth = metrics.horizontalAdvance(text);
    const int textHeight = metrics.height();
    QImage image(textWidth + 4, textHeight + 4, QImage::Format_RGB32);
    image.fill(ToQColor(backColor));
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The rectangle is only as high as the text, so the 4 spare rows stay below it, while the
    // spare width is split between the sides: text of 60 by 20 gives a 64 by 24 picture.
    painter.drawText(QRect(0, 0, image.width(), textHeight), Qt::AlignHCenter | Qt::AlignTop, text);
    painter.end();
    return image;
}

void FlattenBorderGradients(QWidget* form) {
    if (!form || WinAPI::ColorDepth(form) > 8) return;
    for (const char* name : {"fxBorder0", "fxBorder1"}) {
        QObject* border = form->findChild<QObject*>(QLatin1String(name));
        if (!border) continue;
        const QVariant first = border->property("Color1");
        // Equal end colours make the gradient flat. A border without "Color1" is left alone.
        if (first.isValid()) border->setProperty("Color2", first);
    }
}

} // namespace Colors

namespace FileNameModule {

QString IconTag(const QString& name, const QString& folder) {
    return QStringLiteral("<img border=0 src=\"") + folder + name + QStringLiteral(".gif\">");
}

QString GradeIconTag(const QString& grade, const QString& folder) {
    // A grade names one of the four icons; whatever else a book stores there shows as
    // "info" rather than entering the page's markup.
    static const QStringList known = {QStringLiteral("right"), QStringLiteral("wrong"),
                                      QStringLiteral("maybe"), QStringLiteral("info")};
    const QString name = grade.toLower();
    return IconTag(known.contains(name) ? name : QStringLiteral("info"), folder);
}

} // namespace FileNameModule
