// The shared visual routines of the page and viewer windows: the two margins, the drag
// board's marks and the match editor's lines, in twips as the windows keep them.
#include "foundation/Colors.h"
#include "richtext/FormShared.h"

#include <QtTest>

// Works on bare widgets without a book or main window. Values go in as twips and geometry comes
// out in pixels, at 15 twips to a pixel.
class TestFormShared : public QObject {
    Q_OBJECT

private slots:
    void placesTheMargins_data() {
        QTest::addColumn<double>("margin");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("rightLeft");
        QTest::addColumn<int>("between");
        // A window 600 pixels (9000 twips) wide.
        QTest::newRow("a whole number is twips") << 300.0 << 300 << 8700 << 8400;
        // 0.05 x 9000 = 450; the right margin then starts at 9000 - 450 = 8550, and 8550 - 450 =
        // 8100 lies between the two.
        QTest::newRow("a fraction is of the width") << 0.05 << 450 << 8550 << 8100;
    }

    void placesTheMargins() {
        QFETCH(double, margin);
        QFETCH(int, left);
        QFETCH(int, rightLeft);
        QFETCH(int, between);
        QWidget window;
        window.resize(600, 400);
        auto* border0 = new FXLabel(&window);
        // PlaceBorders is given only the window, so it has to find the two labels among its
        // children by these names.
        border0->setObjectName(QStringLiteral("fxBorder0"));
        auto* border1 = new FXLabel(&window);
        border1->setObjectName(QStringLiteral("fxBorder1"));
        border0->hide();
        border1->hide();
        int outLeft = 0;
        int outRightLeft = 0;
        int outBetween = 0;
        FormShared::PlaceBorders(&window, margin, &outLeft, &outRightLeft, &outBetween);
        QCOMPARE(outLeft, left);
        QCOMPARE(outRightLeft, rightLeft);
        QCOMPARE(outBetween, between);
        // Each margin runs past the window's top and bottom by 500 twips.
        QCOMPARE(border0->geometry(), QRect(0, -33, left / 15, 400 + 67));
        // 500 twips are 33 whole pixels above the window, and the 1000 for both ends round to 67.
        // For a margin of 300 the label starts at 8700 / 15 = 580 and is 20 wide.
        QCOMPARE(border1->geometry(), QRect(rightLeft / 15, -33, left / 15, 400 + 67));
        // Placing leaves hidden margins hidden; showing them is a step of its own.
        QVERIFY(border0->isHidden());
        FormShared::ShowBorders(&window);
        QVERIFY(!border0->isHidden() && !border1->isHidden());
    }

    void movesAControlOnlyWhenItsPlaceChanges() {
        QWidget window;
        QWidget control(&window);
        int moves = 0;
        struct Counter : QObject {
            int* count;
            explicit Counter(int* c) : count(c) {}
            bool eventFilter(QObject*, QEvent* event) override {
                if (event->type() == QEvent::Move || event->type() == QEvent::Resize) ++*count;
                // False lets the event go on to the control, so counting does not change its
                // behaviour.
                return false;
            }
        } counter(&moves);
        control.installEventFilter(&counter);
        // Qt holds back move and resize events for hidden widgets, so without this nothing would
        // be counted.
        window.show();
        FormShared::MoveIfChanged(&control, 150, 300, 1500, 450);
        QCOMPARE(control.geometry(), QRect(10, 20, 100, 30));
        QCoreApplication::processEvents();
        const int after = moves;
        FormShared::MoveIfChanged(&control, 150, 300, 1500, 450);
        QCoreApplication::processEvents();
        QCOMPARE(moves, after);
    }

    void marksDragItems_data() {
        QTest::addColumn<bool>("flag");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QColor>("colour");
        // Being selected outranks the flag: with both set the item is white, not magenta.
        QTest::newRow("selected") << true << true << QColor(255, 255, 255);
        QTest::newRow("the first category") << true << false << QColor(255, 0, 255);
        QTest::newRow("any other") << false << false << QColor(255, 224, 192);
    }

    void marksDragItems() {
        QFETCH(bool, flag);
        QFETCH(bool, selected);
        QFETCH(QColor, colour);
        QWidget box;
        FormShared::MarkDragItem(&box, flag, selected);
        QCOMPARE(box.palette().color(box.backgroundRole()), colour);
        // Without this a child widget would not paint the background colour of its palette.
        QVERIFY(box.autoFillBackground());
    }

    void drawsMatchLines() {
        QWidget window;
        window.resize(600, 400);
        QVector<QWidget*> left{new QWidget(&window), new QWidget(&window)};
        // Right boxes count from 1, since 0 means no match, so the first place stays null.
        QVector<QWidget*> right{nullptr, new QWidget(&window), new QWidget(&window)};
        QVector<LineControl*> lines{new LineControl(&window), new LineControl(&window)};
        left[0]->setGeometry(10, 10, 100, 20);
        left[1]->setGeometry(10, 50, 100, 20);
        right[1]->setGeometry(300, 100, 100, 40);
        right[2]->setGeometry(300, 10, 100, 40);
        FormShared::DrawMatchLine(lines, left, right, 0, 1, 0xFF0000);
        // The line leaves the left box at its right edge, 10 + 100, at half its height, 10 + 10,
        // and ends at the left edge of the right box, at 100 + 20.
        QCOMPARE(lines[0]->From(), QPoint(110, 20));
        QCOMPARE(lines[0]->To(), QPoint(300, 120));
        // The colour number holds red in its lowest byte, so 0xFF0000 is blue.
        QCOMPARE(Colors::ToQColor(lines[0]->BorderColor()), QColor(0, 0, 255));
        QVERIFY(!lines[0]->isHidden());
        // Without a match: a stub of 150 twips to the right.
        FormShared::DrawMatchLine(lines, left, right, 1, 0, 0xFF0000);
        QCOMPARE(lines[1]->From(), QPoint(110, 60));
        QCOMPARE(lines[1]->To(), QPoint(120, 60));
        // A line that is not there changes nothing; a match past the right boxes is a stub.
        FormShared::DrawMatchLine(lines, left, right, 2, 1, 0);
        FormShared::DrawMatchLine(lines, left, right, 0, 7, 0);
        // The stub is 150 / 15 = 10 pixels long, so the end moves back from 300 to 110 + 10.
        QCOMPARE(lines[0]->To(), QPoint(120, 20));
    }
};

QTEST_MAIN(TestFormShared)

#include "tst_formshared.moc"
