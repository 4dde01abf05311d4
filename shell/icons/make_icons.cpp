// Draws the program's pictures into this folder. Build and run by hand when a picture
// changes:
//   g++ -std=c++17 -fPIC make_icons.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/make_icons
//   QT_QPA_PLATFORM=offscreen /tmp/make_icons shell/icons
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

namespace {

QString g_out;

QImage canvas(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

void save(const QImage& image, const QString& name) {
    const QString path = g_out + QLatin1Char('/') + name;
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    image.save(path);
}

void label(QPainter& p, const QRect& r, const QString& text, int px, const QColor& color) {
    QFont font(QStringLiteral("DejaVu Sans"));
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
    sheet.moveTo(2.5, 0.5);
    sheet.lineTo(10.5, 0.5);
    sheet.lineTo(13.5, 3.5);
    sheet.lineTo(13.5, 15.5);
    sheet.lineTo(2.5, 15.5);
    sheet.closeSubpath();
    p.setPen(QPen(tint.darker(160), 1));
    p.setBrush(tint.lighter(170));
    p.drawPath(sheet);
    p.setBrush(tint);
    p.setPen(Qt::NoPen);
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
    p.drawEllipse(QRectF(0.5, 0.5, size - 1, size - 1));
    label(p, QRect(0, 0, size, size), mark, size * 3 / 4, Qt::white);
    return image;
}

QImage checkState(bool radio, bool checked, bool enabled) {
    QImage image = canvas(13, 13);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor edge = enabled ? QColor(40, 40, 40) : QColor(150, 150, 150);
    p.setPen(QPen(edge, 1));
    p.setBrush(enabled ? Qt::white : QColor(230, 230, 230));
    const QRectF box(0.5, 0.5, 12, 12);
    if (radio)
        p.drawEllipse(box);
    else
        p.drawRect(box);
    if (!checked) return image;
    p.setBrush(edge);
    if (radio) {
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(3.5, 3.5, 6, 6));
    } else {
        p.setPen(QPen(edge, 2));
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
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    draw(p);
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
    p.drawPolygon(QPolygonF({QPointF(x + s, y + s * 0.15), QPointF(x + s * 0.52, y + s * 0.3),
                             QPointF(x + s * 0.52, y + s), QPointF(x + s, y + s * 0.85)}));
    label(p, QRect(int(x + s * 1.2), 0, int(w - x - s * 1.2), h), QStringLiteral("ORVA Author"),
          int(h * 0.42), Qt::white);
    return image;
}

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    g_out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");

    // The page icons in the numbers of the navigator's icon table.
    struct PageDef {
        QColor tint;
        const char* mark;
    };
    const QColor topic(60, 110, 190), question(200, 120, 30), text(120, 80, 170),
        other(110, 110, 110);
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

    int n = 1;
    for (bool radio : {false, true})
        for (bool enabled : {true, false})
            for (bool checked : {false, true})
                save(checkState(radio, checked, enabled),
                     QStringLiteral("checks/state%1.png").arg(n++));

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

    save(logo(434, 100), QStringLiteral("logo.png"));
    save(logo(150, 34), QStringLiteral("logo-small.png"));
    return 0;
}
