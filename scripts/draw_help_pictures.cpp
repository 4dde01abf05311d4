// Draws the page-type pictures of the help folder (OADATA/HELP/img): one simple picture
// of each kind of page, shown by the page-type window and the help pages.
// Built and run by scripts/draw_help_pictures.sh.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

// Paints small pictures from fixed pixel coordinates and saves each one as an image file. The main
// function walks a table that pairs a file name with a drawing function and hands that function a
// painter on a fresh image, so no picture inherits the pen, brush or font of another. Within a
// picture, the small helpers change the painter's pen and brush without restoring them, so a
// drawing function sets its own again after calling one. Later shapes cover earlier ones, which is
// why the background comes first.
constexpr int W = 160;
constexpr int H = 120;
const QColor kInk(0x33, 0x33, 0x33);
const QColor kBar(0xB8, 0xC4, 0xD6);
const QColor kAccent(0x2A, 0x6C, 0xC8);
const QColor kPaper(Qt::white);

// Leaves the painter without a pen, so a line or text drawn next stays invisible until the caller
// sets one.
void textBar(QPainter& p, int x, int y, int w, const QColor& colour = kBar) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(x, y, w, 5), 2, 2);
}

// The page frame every picture stands on: a window with a title strip and a question.
void pageFrame(QPainter& p, bool question = true) {
    // This fill covers the whole canvas, so a picture must call pageFrame before it draws anything
    // else.
    p.fillRect(0, 0, W, H, QColor(0xE8, 0xEE, 0xF6));
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    // The outline runs from 4 to 4 + 151 = 155 across and from 4 to 4 + 111 = 115 down; page
    // content has to stay within it.
    p.drawRect(4, 4, W - 9, H - 9);
    p.fillRect(5, 5, W - 10, 10, kAccent);
    if (question) {
        // lighter(250) multiplies the ink's brightness by 2.5, from 51 to about 127, a mid grey.
        // The second bar ends at y 36, so content under a question starts below that.
        textBar(p, 12, 22, 110, kInk.lighter(250));
        textBar(p, 12, 31, 80, kInk.lighter(250));
    }
}

void checkBox(QPainter& p, int x, int y, bool checked) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawRect(x, y, 9, 9);
    if (checked) {
        p.setPen(QPen(kAccent, 2));
        // The two strokes share the point (x + 4, y + 7), which makes the corner of the tick.
        p.drawLine(x + 2, y + 5, x + 4, y + 7);
        p.drawLine(x + 4, y + 7, x + 8, y + 1);
    }
}

void radio(QPainter& p, int x, int y, bool on) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawEllipse(x, y, 9, 9);
    if (on) {
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        // The dot is inset by 2 on each side: 2 + 5 + 2 = 9, the width of the ring.
        p.drawEllipse(x + 2, y + 2, 5, 5);
    }
}

void button(QPainter& p, const QRect& r, const QString& label, bool pressed = false) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(pressed ? kAccent.lighter(160) : QColor(0xEE, 0xEE, 0xEE));
    p.drawRoundedRect(r, 3, 3);
    // The font is set in pixels so that the label fits its button whatever the screen resolution.
    // It stays on the painter after the call.
    QFont f = p.font();
    f.setPixelSize(9);
    f.setBold(true);
    p.setFont(f);
    p.drawText(r, Qt::AlignCenter, label);
}

void bookPage(QPainter& p) {
    pageFrame(p, false);
    // Rows 2 and 5 are shorter, like the last lines of two paragraphs. The longest bars end at x
    // 82, clear of the illustration at 92.
    for (int i = 0; i < 6; ++i)
        textBar(p, 12, 24 + i * 11, i % 3 == 2 ? 50 : 70);
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(0xCF, 0xE8, 0xFF));
    p.drawRect(92, 22, 56, 44);
    QPainterPath hill;
    // The hill stands on the illustration's lower edge, y 22 + 44 = 66, and spans its full width,
    // from 92 to 92 + 56 = 148.
    hill.moveTo(92, 66);
    hill.lineTo(110, 42);
    hill.lineTo(122, 54);
    hill.lineTo(132, 46);
    hill.lineTo(148, 66);
    hill.closeSubpath();
    p.setBrush(QColor(0x5A, 0xA0, 0x5A));
    p.drawPath(hill);
    p.setBrush(QColor(0xF5, 0xC5, 0x30));
    p.setPen(Qt::NoPen);
    p.drawEllipse(134, 26, 9, 9);
    for (int i = 0; i < 2; ++i)
        textBar(p, 12, 92 + i * 11, 130);
}

void checkBoxes(QPainter& p) {
    pageFrame(p);
    for (int i = 0; i < 4; ++i) {
        checkBox(p, 16, 44 + i * 16, i == 0 || i == 2);
        // The bar starts 2 pixels lower than the box so that their middles meet: 46 + 2.5 and 44 +
        // 4.5 are both 48.5 in the first row.
        textBar(p, 32, 46 + i * 16, 70 + (i % 2) * 20);
    }
}

void radioButtons(QPainter& p) {
    pageFrame(p);
    for (int i = 0; i < 4; ++i) {
        radio(p, 16, 44 + i * 16, i == 1);
        textBar(p, 32, 46 + i * 16, 60 + (i % 3) * 15);
    }
}

void chooseButtons(QPainter& p) {
    pageFrame(p);
    const char* labels[] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i) {
        button(p, QRect(16, 44 + i * 22, 22, 16), QString::fromLatin1(labels[i]), i == 2);
        textBar(p, 46, 50 + i * 22, 70 + i * 10);
    }
}

void chooseList(QPainter& p) {
    pageFrame(p);
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawRect(16, 42, 120, 64);
    for (int i = 0; i < 4; ++i) {
        // The highlight goes in before the row's text bar, which it would otherwise hide.
        if (i == 1) p.fillRect(17, 44 + i * 15, 119, 14, kAccent.lighter(170));
        textBar(p, 22, 48 + i * 15, 60 + (i % 2) * 30);
    }
}

void chooseMultiButtons(QPainter& p) {
    pageFrame(p, false);
    for (int row = 0; row < 4; ++row) {
        const int y = 24 + row * 22;
        textBar(p, 12, y + 5, 56);
        // Exactly one button per row is pressed, because three successive values of b give each
        // remainder once: row 0 presses b = 0, row 1 presses b = 2, row 2 presses b = 1, and row 3
        // presses b = 0 again.
        for (int b = 0; b < 3; ++b)
            button(p, QRect(78 + b * 24, y, 20, 15), QString::number(b + 1), (row + b) % 3 == 0);
    }
}

void essay(QPainter& p) {
    pageFrame(p);
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawRect(14, 42, 132, 66);
    p.setPen(QPen(kBar, 1));
    // The rules lie at y 54, 65, 76, 87 and 98; the two bars of writing end at 52 and 63, just
    // above the first two.
    for (int i = 0; i < 5; ++i)
        p.drawLine(20, 54 + i * 11, 140, 54 + i * 11);
    textBar(p, 20, 47, 100, kInk.lighter(200));
    textBar(p, 20, 58, 80, kInk.lighter(200));
}

void shortAnswer(QPainter& p) {
    pageFrame(p);
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawRect(14, 52, 132, 18);
    textBar(p, 20, 59, 46, kInk.lighter(200));
    // textBar has removed the pen, so the text cursor needs a new one. It stands 4 pixels after
    // the bar, which ends at x 66.
    p.setPen(QPen(kInk, 1));
    p.drawLine(70, 55, 70, 67);
    button(p, QRect(100, 82, 46, 16), QStringLiteral("OK"));
}

void textSelect(QPainter& p) {
    pageFrame(p);
    for (int i = 0; i < 5; ++i) {
        const int y = 46 + i * 12;
        textBar(p, 12, y, 136);
        // The marked words are painted over the grey bar of the same row, so they must follow it.
        if (i == 1) textBar(p, 52, y, 34, QColor(0xF5, 0xC5, 0x30));
        if (i == 3) textBar(p, 92, y, 28, QColor(0xF5, 0xC5, 0x30));
    }
}

void dragOrder(QPainter& p) {
    pageFrame(p);
    for (int i = 0; i < 3; ++i) {
        // Each card is indented 8 more than the one above; the last ends at x 32 + 96 = 128, short
        // of the arrow, whose head starts at 131.
        const QRect r(16 + i * 8, 42 + i * 22, 96, 16);
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(0xEE, 0xF4, 0xFF));
        p.drawRect(r);
        textBar(p, r.left() + 16, r.top() + 6, 60);
        QFont f = p.font();
        f.setPixelSize(9);
        f.setBold(true);
        p.setFont(f);
        p.setPen(kAccent);
        p.drawText(QRect(r.left() + 2, r.top(), 12, r.height()), Qt::AlignCenter,
                   QString::number(i + 1));
    }
    p.setPen(QPen(kAccent, 2));
    p.drawLine(136, 48, 136, 100);
    p.drawLine(131, 94, 136, 100);
    p.drawLine(141, 94, 136, 100);
}

void match(QPainter& p) {
    pageFrame(p);
    for (int i = 0; i < 3; ++i) {
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(0xEE, 0xF4, 0xFF));
        p.drawRect(14, 44 + i * 22, 44, 14);
        p.drawRect(102, 44 + i * 22, 44, 14);
        textBar(p, 18, 49 + i * 22, 34);
        textBar(p, 106, 49 + i * 22, 34);
    }
    p.setPen(QPen(kAccent, 2));
    // The lines join the facing box edges, x 58 and 102, at the row middles 51, 73 and 95. Left
    // rows 1, 2 and 3 go to right rows 3, 1 and 2, so each box is used once.
    p.drawLine(58, 51, 102, 95);
    p.drawLine(58, 73, 102, 51);
    p.drawLine(58, 95, 102, 73);
}

void topics(QPainter& p) {
    pageFrame(p, false);
    textBar(p, 12, 22, 90, kInk.lighter(250));
    for (int i = 0; i < 5; ++i) {
        const int y = 38 + i * 14;
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawEllipse(18, y - 1, 6, 6);
        textBar(p, 30, y, 60 + (i % 3) * 20, kAccent.lighter(150));
    }
}

void slider(QPainter& p) {
    pageFrame(p);
    for (int i = 0; i < 3; ++i) {
        const int y = 50 + i * 20;
        p.setPen(QPen(kInk, 2));
        p.drawLine(18, y, 140, y);
        // The knobs stand at x 40, 75 and 110, inside the track from 18 to 140, and are drawn
        // after it to cover the line.
        const int knob = 40 + i * 35;
        p.setPen(QPen(kInk, 1));
        p.setBrush(kAccent);
        p.drawRect(knob - 4, y - 7, 8, 14);
    }
}

void popup(QPainter& p, const QColor& colour, const QString& mark) {
    pageFrame(p);
    for (int i = 0; i < 3; ++i)
        textBar(p, 12, 44 + i * 11, 120);
    // The box hides most of the second and third text bars and leaves the first, which ends at y
    // 49, in view; it therefore has to be drawn after them.
    const QRect box(40, 52, 100, 56);
    p.setPen(QPen(colour.darker(130), 2));
    p.setBrush(kPaper);
    p.drawRect(box);
    p.fillRect(box.left() + 1, box.top() + 1, box.width() - 1, 9, colour);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(box.left() + 8, box.top() + 16, 22, 22);
    QFont f = p.font();
    f.setPixelSize(15);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    // The mark is centred in the same 22 by 22 square as the disc, so the two must be moved
    // together.
    p.drawText(QRect(box.left() + 8, box.top() + 16, 22, 22), Qt::AlignCenter, mark);
    textBar(p, box.left() + 38, box.top() + 20, 52);
    textBar(p, box.left() + 38, box.top() + 30, 40);
}

void flashCard(QPainter& p) {
    p.fillRect(0, 0, W, H, QColor(0xE8, 0xEE, 0xF6));
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(0xFF, 0xF6, 0xD8));
    p.drawRoundedRect(QRect(14, 18, 92, 60), 5, 5);
    // The answer card overlaps the question card's lower right part and comes second to lie on
    // top. The Q's square ends at x 50, before this card's left edge, so the letter can be drawn
    // later without touching it.
    p.setBrush(kPaper);
    p.drawRoundedRect(QRect(52, 44, 94, 62), 5, 5);
    QFont f = p.font();
    f.setPixelSize(18);
    f.setBold(true);
    p.setFont(f);
    p.setPen(kAccent);
    p.drawText(QRect(14, 18, 36, 26), Qt::AlignCenter, QStringLiteral("Q"));
    p.drawText(QRect(52, 44, 36, 26), Qt::AlignCenter, QStringLiteral("A"));
    textBar(p, 62, 76, 70);
    textBar(p, 62, 88, 50);
}

void video(QPainter& p) {
    pageFrame(p, false);
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(0x22, 0x22, 0x22));
    p.drawRect(22, 24, 116, 70);
    QPainterPath play;
    play.moveTo(70, 44);
    play.lineTo(96, 59);
    play.lineTo(70, 74);
    play.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(play);
    p.fillRect(22, 100, 116, 4, kBar);
    p.fillRect(22, 100, 40, 4, kAccent);
}

void hangman(QPainter& p) {
    pageFrame(p, false);
    p.setPen(QPen(QColor(0x7A, 0x4A, 0x20), 3));
    p.drawLine(20, 96, 70, 96);
    p.drawLine(34, 96, 34, 24);
    p.drawLine(34, 24, 62, 24);
    p.setPen(QPen(kInk, 1));
    p.drawLine(62, 24, 62, 34);
    p.setPen(QPen(kInk, 2));
    p.setBrush(Qt::NoBrush);
    // The head, rope and body share the middle line x 62: the circle spans 56 to 68 and starts at
    // y 34, where the rope ends.
    p.drawEllipse(56, 34, 12, 12);
    p.drawLine(62, 46, 62, 66);
    p.drawLine(62, 52, 54, 60);
    p.drawLine(62, 52, 70, 60);
    QFont f = p.font();
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    const char* letters = "A_E_";
    // The loop count must match the length of letters. Every slot gets a line, and an underscore
    // leaves it empty, so "A_E_" shows letters in slots 0 and 2.
    for (int i = 0; i < 4; ++i) {
        const int x = 86 + i * 15;
        p.setPen(QPen(kInk, 2));
        p.drawLine(x, 92, x + 10, 92);
        if (letters[i] != '_')
            p.drawText(QRect(x, 76, 10, 14), Qt::AlignCenter,
                       QString(QChar::fromLatin1(letters[i])));
    }
}

struct Picture {
    const char* file;
    // A std::function holds both the plain drawing functions and the lambdas that supply popup's
    // colour and mark.
    std::function<void(QPainter&)> draw;
};

} // namespace

int main(int argc, char* argv[]) {
    // Qt needs the application object before text can be drawn, even on an image.
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // Missing parent folders are made too. If the folder cannot be made, the first save fails and
    // the program returns 1.
    QDir().mkpath(folder);
    const Picture pictures[] = {
        {"wizBOOKPAGE.jpg", bookPage},
        {"wizCHECKBOX.jpg", checkBoxes},
        {"wizRADIO.jpg", radioButtons},
        {"wizBUTTON.jpg", chooseButtons},
        {"wizCHOICE.jpg", chooseList},
        {"wizCHOICESET.jpg", chooseMultiButtons},
        {"wizESSAY.jpg", essay},
        {"wizSHORT.jpg", shortAnswer},
        {"wizSELECT.jpg", textSelect},
        {"wizDRAG.jpg", dragOrder},
        {"wizMATCH.jpg", match},
        {"wizTOPICS.jpg", topics},
        {"wizSLIDER.jpg", slider},
        {"wizPOPINFO.jpg",
         [](QPainter& p) { popup(p, QColor(0x2A, 0x6C, 0xC8), QStringLiteral("i")); }},
        {"wizPOPRIGHT.jpg",
         [](QPainter& p) { popup(p, QColor(0x2E, 0x9E, 0x44), QStringLiteral("\u2713")); }},
        {"wizPOPWRONG.jpg",
         [](QPainter& p) { popup(p, QColor(0xC8, 0x32, 0x32), QStringLiteral("\u2717")); }},
        {"wizPOPMAYBE.jpg",
         [](QPainter& p) { popup(p, QColor(0xE0, 0x9A, 0x10), QStringLiteral("?")); }},
        {"wizFLASHCARD.jpg", flashCard},
        // The two GIF pictures are written as PNG here and converted by the script, since
        // Qt reads GIF but does not write it.
        {"wizRP.png", video},
        {"wizHANGMAN.png", hangman},
    };
    for (const Picture& picture : pictures) {
        QImage image(W, H, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        picture.draw(painter);
        // Painting has to be finished before save reads the image.
        painter.end();
        const QString path = folder + QLatin1Char('/') + QString::fromLatin1(picture.file);
        // With no format given, Qt picks it from the file name's suffix. The first failure ends
        // the run with exit code 1, leaving the pictures already written in place.
        if (!image.save(path, nullptr, 92)) return 1;
    }
    return 0;
}
