// Draws the program's pictures into this folder, and the pictures of the data folder that
// the program draws itself ("missing.gif"). Build and run by hand when a picture changes:
//   g++ -std=c++17 -fPIC make_icons.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/make_icons
//   QT_QPA_PLATFORM=offscreen /tmp/make_icons shell/icons OADATA
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

namespace {

// Paints the pictures in code and writes them out as PNG files, and some more as GIF files when a
// second folder is given. main sets g_out, the root of the PNG files, before the first call of
// save. Helpers prepare a canvas with a common ground, pen and brush, and a lambda or a mark adds
// what differs from picture to picture. PNG files are written by Qt; saveGif builds its file byte
// by byte, and main ends with exit code 1 when one cannot be written.
QString g_out;

QImage canvas(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so without this fill the places nobody paints would
    // show random colours instead of being transparent.
    image.fill(Qt::transparent);
    return image;
}

void save(const QImage& image, const QString& name) {
    const QString path = g_out + QLatin1Char('/') + name;
    // Cuts off the last part of the path to get the folder: "icons/pages/page01.png" gives
    // "icons/pages". mkpath makes missing parents too and accepts a folder that is already there.
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    image.save(path);
}

void label(QPainter& p, const QRect& r, const QString& text, int px, const QColor& color) {
    QFont font(QStringLiteral("DejaVu Sans"));
    // Set in pixels, not points, so the text does not change with the screen resolution. The font
    // and pen stay set on the painter after the call.
    font.setPixelSize(px);
    font.setBold(true);
    p.setFont(font);
    p.setPen(color);
    p.drawText(r, Qt::AlignCenter, text);
}

// A page: a sheet with a folded corner, tinted, with a short mark.
QImage pageIcon(const QColor& tint, const QString& mark) {
    QImage image = canvas(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath sheet;
    // Half coordinates keep a 1-pixel line sharp under antialiasing: a line at x 2.5 covers
    // exactly the pixel from 2 to 3, while one at x 2 would smear over two pixels.
    sheet.moveTo(2.5, 0.5);
    sheet.lineTo(10.5, 0.5);
    sheet.lineTo(13.5, 3.5);
    sheet.lineTo(13.5, 15.5);
    sheet.lineTo(2.5, 15.5);
    sheet.closeSubpath();
    // Outline and sheet both follow from the one tint: darker(160) divides its brightness by 1.6,
    // and lighter(170) multiplies it by 1.7, turning paler once full brightness is reached.
    p.setPen(QPen(tint.darker(160), 1));
    p.setBrush(tint.lighter(170));
    p.drawPath(sheet);
    p.setBrush(tint);
    p.setPen(Qt::NoPen);
    // Fills x 3 to 13 and y 9 to 15, just inside the outline, as a coloured ground on which the
    // white mark can be read.
    p.drawRect(QRectF(3, 9, 10, 6));
    label(p, QRect(2, 8, 12, 8), mark, 7, Qt::white);
    return image;
}

QImage gradeIcon(const QColor& color, const QString& mark, int size) {
    QImage image = canvas(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color.darker(150), 1));
    p.setBrush(color);
    // Half a pixel is left on each side for the outline. At size 16 the circle runs from 0.5 to
    // 15.5, so its 1-pixel line covers 0 to 16 and is not cut off.
    p.drawEllipse(QRectF(0.5, 0.5, size - 1, size - 1));
    label(p, QRect(0, 0, size, size), mark, size * 3 / 4, Qt::white);
    return image;
}

// A check box or radio button: state 0 unchecked, 1 checked, 2 checked and correct (a
// green mark on a green face), 3 checked and wrong (a red mark on a red face).
QImage checkState(bool radio, int state) {
    QImage image = canvas(13, 13);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    static const QColor inks[] = {QColor(40, 40, 40), QColor(40, 40, 40), QColor(20, 130, 40),
                                  QColor(200, 30, 30)};
    static const QColor faces[] = {Qt::white, Qt::white, QColor(220, 245, 220),
                                   QColor(250, 220, 220)};
    // state is the index into both tables of four colours, so it must be 0 to 3.
    const QColor ink = inks[state];
    p.setPen(QPen(state >= 2 ? ink : QColor(40, 40, 40), 1));
    p.setBrush(faces[state]);
    const QRectF box(0.5, 0.5, 12, 12);
    if (radio)
        p.drawEllipse(box);
    else
        p.drawRect(box);
    // An unchecked box is finished with its frame and face; what follows draws the mark.
    if (state == 0) return image;
    p.setBrush(ink);
    if (radio) {
        p.setPen(Qt::NoPen);
        // A dot 6 pixels wide from 3.5 has its centre at 6.5, the middle of the 13-pixel picture.
        p.drawEllipse(QRectF(3.5, 3.5, 6, 6));
    } else if (state == 3) {
        p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3.5, 3.5), QPointF(9.5, 9.5));
        p.drawLine(QPointF(9.5, 3.5), QPointF(3.5, 9.5));
    } else {
        p.setPen(QPen(ink, 2));
        // A polyline is neither closed nor filled, so the ink brush set above does not turn the
        // tick into a solid triangle.
        p.drawPolyline(QPolygonF({QPointF(3, 6.5), QPointF(5.5, 9), QPointF(10, 3.5)}));
    }
    return image;
}

// A toolbar picture: a rounded tile with a symbol drawn by the caller.
template <typename Draw> QImage tile(const QColor& color, Draw draw) {
    QImage image = canvas(32, 32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color.darker(140), 1));
    p.setBrush(color);
    p.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 6, 6);
    // The symbol starts with a thick white pen and a white brush, which suits solid shapes. A
    // lambda that wants an outline, such as the ring of a clock, must switch the brush off itself.
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    draw(p);
    return image;
}

// A format-toolbar picture: a 16 by 16 glyph in dark ink.
template <typename Draw> QImage glyph(Draw draw) {
    QImage image = canvas(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Unlike in tile, shapes start unfilled here, and a lambda sets a brush where it wants a solid
    // part.
    p.setBrush(Qt::NoBrush);
    draw(p);
    return image;
}

void letter(QPainter& p, const QString& text, bool bold, bool italic, bool underline) {
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(13);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    p.setFont(font);
    p.setPen(QColor(30, 30, 30));
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, text);
}

void lines(QPainter& p, std::initializer_list<std::pair<int, int>> spans, int top = 3) {
    int y = top;
    // Each pair is the left and right end of one line, and the lines lie 3 pixels apart. Four
    // pairs with top 3 are drawn at y 3.5, 6.5, 9.5 and 12.5, which stays inside the 16 pixels.
    for (const auto& [from, to] : spans) {
        p.drawLine(QPointF(from + 0.5, y + 0.5), QPointF(to + 0.5, y + 0.5));
        y += 3;
    }
}

void drawFormatIcons() {
    const QColor ink(40, 40, 40);
    // The name of each picture replaces %1, so "cut" is saved as format/cut.png below the output
    // folder.
    const QString f = QStringLiteral("format/%1.png");
    save(glyph([](QPainter& p) {
             p.drawEllipse(QRectF(2.5, 10.5, 4, 4));
             p.drawEllipse(QRectF(9.5, 10.5, 4, 4));
             // Each line starts at one ring and leans to the other side, so the two cross like
             // blades.
             p.drawLine(QPointF(5.5, 10.5), QPointF(11, 1.5));
             p.drawLine(QPointF(10.5, 10.5), QPointF(5, 1.5));
         }),
         f.arg(QStringLiteral("cut")));
    save(glyph([](QPainter& p) {
             p.drawRect(QRectF(2.5, 1.5, 7, 9));
             // The white fill lets the front sheet hide the part of the rear one that lies under
             // it; without it both outlines would show through.
             p.setBrush(Qt::white);
             p.drawRect(QRectF(6.5, 5.5, 7, 9));
         }),
         f.arg(QStringLiteral("copy")));
    save(glyph([](QPainter& p) {
             p.setBrush(QColor(200, 160, 90));
             p.drawRect(QRectF(2.5, 2.5, 9, 12));
             // The order of drawing is the stacking: the white sheet covers part of the brown
             // board, and the small clip comes last, on top.
             p.setBrush(Qt::white);
             p.drawRect(QRectF(6.5, 6.5, 7, 8));
             p.drawRect(QRectF(5.5, 1, 3, 2.5));
         }),
         f.arg(QStringLiteral("paste")));
    save(glyph([](QPainter& p) {
             QPainterPath arc;
             arc.moveTo(4, 6);
             arc.cubicTo(7, 2, 14, 3, 13, 9);
             arc.cubicTo(12.5, 12, 9, 13.5, 6, 12.5);
             // Drawn while there is still no brush. With the dark brush of the arrow head already
             // set, the path would be filled as a solid patch instead of a curve.
             p.drawPath(arc);
             p.setBrush(QColor(40, 40, 40));
             p.drawPolygon(QPolygonF({QPointF(1.5, 3), QPointF(6, 8.5), QPointF(1.5, 8.5)}));
         }),
         f.arg(QStringLiteral("undo")));
    save(glyph([](QPainter& p) { letter(p, QStringLiteral("B"), true, false, false); }),
         f.arg(QStringLiteral("bold")));
    save(glyph([](QPainter& p) { letter(p, QStringLiteral("I"), false, true, false); }),
         f.arg(QStringLiteral("italic")));
    save(glyph([](QPainter& p) { letter(p, QStringLiteral("U"), false, false, true); }),
         f.arg(QStringLiteral("underline")));
    save(glyph([](QPainter& p) {
             lines(p, {{2, 13}, {2, 9}, {2, 13}, {2, 8}});
         }),
         f.arg(QStringLiteral("justleft")));
    save(glyph([](QPainter& p) {
             // The two ends of each line add up to 15, as in 2 and 13 or 4 and 11, which centres
             // them all on the same column.
             lines(p, {{2, 13}, {4, 11}, {2, 13}, {5, 10}});
         }),
         f.arg(QStringLiteral("justcenter")));
    save(glyph([](QPainter& p) {
             lines(p, {{7, 14}, {7, 14}, {7, 14}, {7, 14}});
             p.setBrush(QColor(40, 40, 40));
             p.drawPolygon(QPolygonF({QPointF(1.5, 5.5), QPointF(5, 8), QPointF(1.5, 10.5)}));
         }),
         f.arg(QStringLiteral("indent")));
    save(glyph([](QPainter& p) {
             lines(p, {{7, 14}, {7, 14}, {7, 14}, {7, 14}});
             p.setBrush(QColor(40, 40, 40));
             // The tip is at x 1.5, pointing away from the lines; in the indent picture it is at x
             // 5, pointing towards them.
             p.drawPolygon(QPolygonF({QPointF(5, 5.5), QPointF(1.5, 8), QPointF(5, 10.5)}));
         }),
         f.arg(QStringLiteral("outdent")));
    save(glyph([](QPainter& p) {
             lines(p, {{6, 14}, {6, 14}, {6, 14}}, 3);
             p.setBrush(QColor(40, 40, 40));
             // These are the heights at which lines draws three lines from top 3, so the dots must
             // change along with that spacing.
             for (int y : {3, 6, 9})
                 p.drawEllipse(QRectF(1.5, y - 0.5, 2.5, 2.5));
         }),
         f.arg(QStringLiteral("bullet")));
    save(glyph([](QPainter& p) {
             p.setPen(QPen(QColor(30, 80, 190), 1.6, Qt::SolidLine, Qt::RoundCap));
             p.drawRoundedRect(QRectF(1.5, 5.5, 7, 5), 2.5, 2.5);
             p.drawRoundedRect(QRectF(7.5, 5.5, 7, 5), 2.5, 2.5);
         }),
         f.arg(QStringLiteral("link")));
    save(glyph([](QPainter& p) {
             p.setBrush(QColor(210, 230, 250));
             p.drawRect(QRectF(1.5, 2.5, 13, 11));
             p.setBrush(QColor(60, 150, 70));
             p.setPen(Qt::NoPen);
             p.drawPolygon(QPolygonF(
                 {QPointF(2, 13), QPointF(6, 7), QPointF(9, 11), QPointF(11, 9), QPointF(14, 13)}));
             p.setBrush(QColor(240, 200, 40));
             p.drawEllipse(QRectF(10, 4, 3, 3));
         }),
         f.arg(QStringLiteral("image")));
    save(glyph([](QPainter& p) {
             p.drawRect(QRectF(1.5, 2.5, 13, 11));
             p.drawLine(QPointF(1.5, 6.5), QPointF(14.5, 6.5));
             p.drawLine(QPointF(1.5, 10), QPointF(14.5, 10));
             p.drawLine(QPointF(6, 2.5), QPointF(6, 13.5));
             p.drawLine(QPointF(10.5, 2.5), QPointF(10.5, 13.5));
         }),
         f.arg(QStringLiteral("table")));
    save(glyph([](QPainter& p) {
             QFont font(QStringLiteral("DejaVu Sans"));
             font.setPixelSize(8);
             font.setBold(true);
             p.setFont(font);
             // The text keeps to the upper 9 pixels and leaves the space below for the tick.
             p.drawText(QRect(0, 0, 16, 9), Qt::AlignCenter, QStringLiteral("abc"));
             p.setPen(QPen(QColor(30, 150, 50), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             p.drawPolyline(QPolygonF({QPointF(4, 12), QPointF(7, 15), QPointF(13, 9)}));
         }),
         f.arg(QStringLiteral("spellcheck")));
    // The sign is written as an escape, so it does not depend on the encoding in which this source
    // is saved.
    save(glyph([](QPainter& p) { letter(p, QStringLiteral("\u00A7"), true, false, false); }),
         f.arg(QStringLiteral("section")));
    save(glyph([](QPainter& p) { letter(p, QStringLiteral("\u20AC"), true, false, false); }),
         f.arg(QStringLiteral("euro")));
    save(glyph([](QPainter& p) {
             p.setBrush(QColor(40, 40, 40));
             p.drawPolygon(QPolygonF({QPointF(1.5, 1.5), QPointF(1.5, 12), QPointF(4.5, 9.5),
                                      QPointF(6.5, 13.5), QPointF(8, 12.5), QPointF(6, 8.5),
                                      QPointF(9.5, 8.5)}));
             QFont font(QStringLiteral("DejaVu Sans"));
             font.setPixelSize(10);
             font.setBold(true);
             p.setFont(font);
             p.setPen(QColor(30, 80, 190));
             p.drawText(QRect(8, 0, 8, 12), Qt::AlignCenter, QStringLiteral("?"));
         }),
         f.arg(QStringLiteral("whatsthis")));
    Q_UNUSED(ink)
}

// ---- GIF, which Qt reads but does not write ----

// The picture as a GIF file: at most 256 colours, no transparency. The codes are written
// without compression (a clear code before the table would widen them), which every
// reader accepts.
bool saveGif(const QImage& source, const QString& path) {
    // Turns each pixel into an index into a table of at most 256 colours. ThresholdDither takes
    // the nearest colour and scatters no dots, which keeps flat areas flat.
    const QImage image = source.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    QVector<QRgb> palette = image.colorTable();
    // The header announces 256 entries whatever the picture uses, so a shorter table is filled up
    // with black; otherwise a reader would take picture data for colours.
    palette.resize(256, qRgb(0, 0, 0));
    QByteArray out("GIF89a");
    auto word = [&](int v) {
        // GIF stores numbers of two bytes with the low byte first: a width of 300, 0x012C, is
        // written as 2C and then 01.
        out.append(char(v & 0xFF));
        out.append(char((v >> 8) & 0xFF));
    };
    word(image.width());
    word(image.height());
    out.append(char(0xF7)); // global colour table of 256 entries
    // Background colour index 0, followed by no statement about the shape of the pixels.
    out.append(char(0));
    out.append(char(0));
    for (QRgb c : palette) {
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    // The comma opens the picture's own block. It starts at 0, 0 and covers the full size; the
    // zero byte after the size means no colour table of its own and no interlacing.
    out.append(',');
    word(0);
    word(0);
    word(image.width());
    word(image.height());
    out.append(char(0));
    out.append(char(8)); // minimum code size
    QByteArray codes;
    quint32 bits = 0;
    int bitCount = 0;
    auto put = [&](int code) {
        // Codes of 9 bits are packed from the lowest bit up. The first code, 256, gives the byte
        // 00 and leaves one bit over, a 1; a following pixel 5 is shifted by one and joined to it,
        // which gives the byte 0B and leaves two bits.
        bits |= quint32(code) << bitCount;
        bitCount += 9;
        while (bitCount >= 8) {
            codes.append(char(bits & 0xFF));
            bits >>= 8;
            bitCount -= 8;
        }
    };
    // With 8-bit colours the values 0 to 255 stand for themselves, and the next two are the
    // control codes that empty the reader's table and end the data.
    const int clear = 256;
    const int end = 257;
    int sinceClear = 0;
    put(clear);
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            // A reader adds a table entry, from 258 on, for each code after the first since a
            // clear. After 253 pixels the last entry is 509, still below 511, the entry at which
            // it would start to expect 10-bit codes. Clearing here keeps the fixed width of 9
            // right.
            if (sinceClear == 253) {
                put(clear);
                sinceClear = 0;
            }
            put(row[x]);
            ++sinceClear;
        }
    }
    put(end);
    // Fewer than 8 bits can be left over; they go out as one last byte with zeros above them, or
    // the end code would be cut short.
    if (bitCount > 0) codes.append(char(bits & 0xFF));
    // The data is cut into blocks that each begin with their length in one byte, hence the limit
    // of 255. For example, 600 bytes become blocks of 255, 255 and 90.
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        out.append(char(block.size()));
        out.append(block);
    }
    // A block of length zero ends the picture's data, and the semicolon ends the file.
    out.append(char(0));
    out.append(';');
    QFile file(path);
    // A file written only in part counts as a failure. No folder is made here, so the target
    // folder must already exist or the open fails.
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
}

// The picture shown for a picture that cannot be found: a frame with a red cross.
QImage missingPicture() {
    // An opaque format on white, since saveGif keeps no transparency.
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(QPen(QColor(128, 128, 128), 1));
    // An outline drawn from whole numbers reaches one pixel beyond the given size, so 31 here
    // touches all four edges of the 32-pixel picture.
    p.drawRect(0, 0, 31, 31);
    p.setPen(QPen(QColor(200, 0, 0), 3));
    p.drawLine(9, 9, 22, 22);
    p.drawLine(22, 9, 9, 22);
    return image;
}

// The report's check box (bc0 empty, bc1 set) and radio button (br0, br1), 13 pixels.
QImage reportBox(bool radio, bool set) {
    QImage image(13, 13, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // Smoothing is for the round button alone; the square box and its tick are drawn with hard
    // pixel edges.
    p.setRenderHint(QPainter::Antialiasing, radio);
    p.setPen(QPen(QColor(64, 64, 64), 1));
    if (radio)
        p.drawEllipse(QRectF(0.5, 0.5, 12, 12));
    else
        p.drawRect(0, 0, 12, 12);
    if (!set) return image;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    if (radio) {
        p.drawEllipse(QRectF(3.5, 3.5, 6, 6));
    } else {
        p.setPen(QPen(Qt::black, 2));
        p.drawPolyline(QPolygonF({QPointF(3, 6), QPointF(5.5, 9), QPointF(10, 3)}));
    }
    return image;
}

QImage logo(int w, int h) {
    QImage image = canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, w, 0);
    gradient.setColorAt(0, QColor(20, 70, 140));
    gradient.setColorAt(1, QColor(40, 150, 200));
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawRoundedRect(QRectF(0, 0, w, h), h / 5.0, h / 5.0);
    // An open book.
    const double s = h * 0.7;
    const double x = h * 0.2;
    const double y = h * 0.15;
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(x, y + s * 0.15), QPointF(x + s * 0.5, y + s * 0.3),
                             QPointF(x + s * 0.5, y + s), QPointF(x, y + s * 0.85)}));
    p.setBrush(QColor(220, 235, 250));
    // The right page begins at 0.52 of the width, the left one ends at 0.5. The gap, 1.4 pixels
    // for a book 70 wide, lets the ground show through as the fold.
    p.drawPolygon(QPolygonF({QPointF(x + s, y + s * 0.15), QPointF(x + s * 0.52, y + s * 0.3),
                             QPointF(x + s * 0.52, y + s), QPointF(x + s, y + s * 0.85)}));
    label(p, QRect(int(x + s * 1.2), 0, int(w - x - s * 1.2), h), QStringLiteral("ORVA Author"),
          int(h * 0.42), Qt::white);
    return image;
}

} // namespace

int main(int argc, char* argv[]) {
    // Fonts need the application object, so it must exist before any picture with text is drawn.
    QGuiApplication app(argc, argv);
    g_out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");

    // The page icons in the numbers of the navigator's icon table.
    struct PageDef {
        QColor tint;
        const char* mark;
    };
    const QColor topic(60, 110, 190), question(200, 120, 30), text(120, 80, 170),
        other(110, 110, 110);
    // The place in this table decides the file name, so rows must keep their order. A further row
    // also needs the size here and the limit of the loop below raised.
    const PageDef pages[34] = {
        {QColor(90, 150, 90), "P"},   // 1 pop-up page
        {topic, "T"},                 // 2 topics
        {other, "B"},                 // 3 book page
        {question, "?"},              // 4 a question page of another style
        {QColor(30, 60, 120), "H"},   // 5 heading
        {other, "G"},                 // 6 game
        {other, "F"},                 // 7 flash card
        {other, "M"},                 // 8 media
        {other, "S"},                 // 9 sound
        {QColor(20, 60, 140), "C"},   // 10 contents
        {QColor(150, 150, 170), "="}, // 11 repeats its parent's page
        {question, "O"},              // 12 order and drag
        {text, "A"},                  // 13 short answer
        {text, "E"},                  // 14 essay
        {QColor(40, 150, 150), "S"},  // 15 slider
        {question, "X"},              // 16 check boxes
        {question, "MB"},             // 17 several buttons
        {question, "PM"},             // 18 match
        {text, "SL"},                 // 19 select text
        {question, "L"},              // 20 choose from a list
        {QColor(170, 40, 40), "R"},   // 21 real player
        {question, "B"},              // 22 choose buttons
        {question, "o"},              // 23 radio buttons
        {QColor(40, 90, 200), "i"},   // 24 pop-up INFO
        {QColor(30, 150, 50), "+"},   // 25 pop-up RIGHT
        {QColor(200, 40, 40), "-"},   // 26 pop-up WRONG
        {QColor(210, 170, 20), "~"},  // 27 pop-up MAYBE
        {other, "W"},                 // 28 web page
        {other, "D"},                 // 29 document
        {other, "V"},                 // 30 video
        {other, "I"},                 // 31 picture
        {other, "N"},                 // 32 note
        {other, "K"},                 // 33 link
        {other, "*"},                 // 34 other
    };
    // The number is one more than the index and padded to two digits: index 0 gives page01.png,
    // index 33 gives page34.png.
    for (int i = 0; i < 34; ++i)
        save(pageIcon(pages[i].tint, QString::fromLatin1(pages[i].mark)),
             QStringLiteral("pages/page%1.png").arg(i + 1, 2, 10, QLatin1Char('0')));

    save(gradeIcon(QColor(30, 150, 50), QStringLiteral("\u2713"), 16),
         QStringLiteral("grades/right.png"));
    save(gradeIcon(QColor(200, 40, 40), QStringLiteral("\u2717"), 16),
         QStringLiteral("grades/wrong.png"));
    save(gradeIcon(QColor(210, 170, 20), QStringLiteral("?"), 16),
         QStringLiteral("grades/maybe.png"));
    save(gradeIcon(QColor(40, 90, 200), QStringLiteral("i"), 16),
         QStringLiteral("grades/info.png"));

    // The count runs on through both loops, so the check boxes become state1.png to state4.png and
    // the radio buttons state5.png to state8.png. Swapping the loops or the order of false and
    // true would exchange the pictures.
    int n = 1;
    for (bool radio : {false, true})
        for (int state = 0; state < 4; ++state)
            save(checkState(radio, state), QStringLiteral("checks/state%1.png").arg(n++));

    const QColor nav(50, 100, 170);
    save(tile(nav,
              [](QPainter& p) {
                  for (int y : {10, 16, 22})
                      p.drawLine(9, y, 23, y);
              }),
         QStringLiteral("toolbar/contentsIcon.png"));
    save(tile(nav,
              [](QPainter& p) {
                  p.drawPolygon(QPolygonF({QPointF(20, 8), QPointF(10, 16), QPointF(20, 24)}));
              }),
         QStringLiteral("toolbar/backIcon.png"));
    save(tile(nav,
              [](QPainter& p) {
                  p.drawPolygon(QPolygonF({QPointF(12, 8), QPointF(22, 16), QPointF(12, 24)}));
              }),
         QStringLiteral("toolbar/nextIcon.png"));
    save(tile(QColor(30, 140, 60),
              [](QPainter& p) {
                  p.setBrush(Qt::NoBrush);
                  p.drawPolyline(QPolygonF({QPointF(9, 16), QPointF(14, 22), QPointF(23, 10)}));
              }),
         QStringLiteral("toolbar/gradeIcon.png"));
    save(tile(QColor(200, 130, 30),
              [](QPainter& p) {
                  p.setBrush(Qt::NoBrush);
                  // The outline is drawn with the brush off, then the brush comes back for the
                  // solid pupil in its middle.
                  p.drawEllipse(QRectF(8, 11, 16, 10));
                  p.setBrush(Qt::white);
                  p.drawEllipse(QRectF(14, 14, 4, 4));
              }),
         QStringLiteral("toolbar/answerIcon.png"));
    save(tile(QColor(120, 80, 170),
              [](QPainter& p) {
                  label(p, QRect(0, 0, 32, 32), QStringLiteral("?"), 22, Qt::white);
              }),
         QStringLiteral("toolbar/helpIcon.png"));
    save(tile(QColor(40, 140, 150),
              [](QPainter& p) {
                  // The tile's thick pen would widen the bars and close the gaps between them. All
                  // three end at y 24, so they stand on one line.
                  p.setPen(Qt::NoPen);
                  p.drawRect(QRectF(8, 18, 4, 6));
                  p.drawRect(QRectF(14, 13, 4, 11));
                  p.drawRect(QRectF(20, 8, 4, 16));
              }),
         QStringLiteral("toolbar/scoreIcon.png"));
    save(tile(QColor(210, 180, 40),
              [](QPainter& p) {
                  p.setBrush(Qt::NoBrush);
                  p.drawRect(QRectF(9, 8, 14, 16));
                  p.setPen(QPen(Qt::white, 2));
                  for (int y : {13, 17, 21})
                      p.drawLine(12, y, 20, y);
              }),
         QStringLiteral("toolbar/noteIcon.png"));
    save(tile(nav,
              [](QPainter& p) {
                  p.drawPolygon(QPolygonF({QPointF(21, 9), QPointF(11, 16), QPointF(21, 23)}));
                  // The upright bar at the left edge tells this picture apart from the plain back
                  // arrow.
                  p.drawLine(9, 9, 9, 23);
              }),
         QStringLiteral("toolbar/lt.png"));

    save(tile(QColor(30, 140, 60),
              [](QPainter& p) {
                  p.drawLine(16, 9, 16, 23);
                  p.drawLine(9, 16, 23, 16);
              }),
         QStringLiteral("welcome/create.png"));
    save(tile(QColor(200, 150, 40),
              [](QPainter& p) {
                  p.setPen(Qt::NoPen);
                  p.drawPolygon(QPolygonF({QPointF(7, 11), QPointF(13, 11), QPointF(15, 13),
                                           QPointF(25, 13), QPointF(25, 23), QPointF(7, 23)}));
              }),
         QStringLiteral("welcome/open.png"));
    save(tile(QColor(50, 100, 170),
              [](QPainter& p) {
                  p.setBrush(Qt::NoBrush);
                  p.drawEllipse(QRectF(8, 8, 16, 16));
                  p.drawPolyline(QPolygonF({QPointF(16, 11), QPointF(16, 16), QPointF(20, 18)}));
              }),
         QStringLiteral("welcome/recent.png"));

    drawFormatIcons();

    save(logo(434, 100), QStringLiteral("logo.png"));
    save(logo(150, 34), QStringLiteral("logo-small.png"));

    // Without a second argument the run ends here with the PNG files alone.
    if (argc > 2) {
        const QString data = QString::fromLocal8Bit(argv[2]);
        if (!saveGif(missingPicture(), data + QStringLiteral("/missing.gif"))) return 1;
        // The author reports' pictures: the boxes beside the page report's grade icons in
        // the data folder, and all of them with the logo in its share folder.
        for (const QString& folder : {data, data + QStringLiteral("/share")}) {
            for (const bool radio : {false, true})
                for (const bool set : {false, true})
                    if (!saveGif(reportBox(radio, set),
                                 folder + QLatin1String(radio ? "/br" : "/bc") +
                                     QString::number(set ? 1 : 0) + QStringLiteral(".gif")))
                        return 1;
        }
        // The logo has round corners on a transparent ground, which the GIF could not keep, so it
        // is laid on white first.
        QImage banner(300, 70, QImage::Format_RGB32);
        banner.fill(Qt::white);
        {
            // The braces around these lines end the painter before saveGif reads the banner.
            QPainter p(&banner);
            p.drawImage(0, 0, logo(300, 70));
        }
        if (!saveGif(banner, data + QStringLiteral("/share/ORVALessonsLogo.gif"))) return 1;
    }
    return 0;
}
