// The picture field: fitting a picture into its box, hot spots made, dragged, edited from
// their menu and deleted, the path box, and a page whose picture field is only looked at
// keeping its picture, hot spots and description as written.
#include "book/BookManagerPage.h"
#include "book/TypeDefsModule.h"
#include "editors/PropertyManager.h"
#include "foundation/FileNameModule.h"
#include "foundation/PrefsModule.h"
#include "foundation/WinAPI.h"
#include "richtext/ADAHotSpotForm.h"
#include "richtext/PictureUtilsModule.h"
#include "richtext/RichTextHooks.h"
#include "richtext/UC_Picture.h"
#include "shell/PopupMenus.h"
#include "tests/TestProgramFolder.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Builds the event by hand and delivers it at once, so no real pointer takes part and positions
// may lie outside the widget, even at negative values. As in Qt's own events, a move names no
// button but reports the held one, and a release reports none held.
void sendMouse(QWidget* widget, QEvent::Type type, const QPoint& position,
               Qt::MouseButton button = Qt::LeftButton) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(position), QPointF(widget->mapToGlobal(position)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Presses at from, moves to to and releases there, in the label's own coordinates.
void drag(QWidget* label, const QPoint& from, const QPoint& to) {
    sendMouse(label, QEvent::MouseButtonPress, from);
    sendMouse(label, QEvent::MouseMove, to);
    sendMouse(label, QEvent::MouseButtonRelease, to);
}

// Two pixels in from the corner hits even a spot of 10 by 10. Press and release are both sent, so
// it does not matter which of them opens the menu.
void rightClick(QWidget* label) {
    sendMouse(label, QEvent::MouseButtonPress, QPoint(2, 2), Qt::RightButton);
    sendMouse(label, QEvent::MouseButtonRelease, QPoint(2, 2), Qt::RightButton);
}

HotSpotRecord spot(int left, int top, int right, int bottom, const QString& grade = "RIGHT",
                   const QString& link = QString()) {
    HotSpotRecord s;
    s.Left = left;
    s.Top = top;
    s.Right = right;
    s.Bottom = bottom;
    s.Grade = grade;
    s.Link = link;
    return s;
}

// Answers the modal window the next event opens.
template <typename Form, typename Answer> void whenShown(Answer answer) {
    // Has to be called before the action that opens the form: a modal form holds up that action
    // until it closes, and the timer then fires inside the form's own event loop. The answer has
    // to close the form so that the test can go on.
    QTimer::singleShot(0, [answer] {
        auto* form = qobject_cast<Form*>(QApplication::activeModalWidget());
        QVERIFY(form);
        answer(form);
    });
}

} // namespace

// Tests the field through the globals it shares with the program. field() fills gCurrentPage,
// Handle(true) loads the field from it, the test acts on the controls, and Handle(false) writes
// the result back to gCurrentPage. gPageChanged tells whether an action altered the page. Picture
// references are relative to the folder of gBook.Path, which is m_book.
class TestPicture : public QObject {
    Q_OBJECT

    QTemporaryDir m_program;
    QTemporaryDir m_book;
    QScopedPointer<UC_Picture> m_field;

    // A picture of that size in the book's media folder, by its reference.
    QString makePicture(int width, int height, const QString& name = "pic.png") {
        QDir(m_book.path()).mkpath(QStringLiteral("media"));
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        // Saved as PNG whatever the name says, so the map.gif made further down holds PNG data.
        picture.save(m_book.filePath(QStringLiteral("media/") + name), "PNG");
        return QStringLiteral("media\\") + name;
    }

    // The field filled from a page with the picture and hot spots.
    UC_Picture* field(const QString& reference, const QVector<HotSpotRecord>& spots = {}) {
        TypeDefsModule::ClearPageRecord(gCurrentPage);
        gCurrentPage.Name = QStringLiteral("P1");
        gCurrentPage.Type = QStringLiteral("Book Page");
        gCurrentPage.PictureFile = reference;
        gCurrentPage.ImageMap.AreaCount = int(spots.size());
        // Areas counts from 1 and the list from 0: the first spot of the list, at(0), becomes
        // Areas[1]. The field numbers its spots from 1 as well.
        for (int i = 1; i <= spots.size(); ++i)
            gCurrentPage.ImageMap.Areas[i] = spots.at(i - 1);
        m_field.reset(new UC_Picture);
        // Large enough to show a 200 by 100 picture at its own size, so screen and picture pixels
        // agree in the tests that use one.
        m_field->resize(600, 500);
        m_field->Handle(true);
        // Reset after the loading, so that a later true comes from what the test did.
        gPageChanged = false;
        return m_field.get();
    }

private slots:
    void initTestCase() {
        QVERIFY(UseProgramFolder(m_program));
        LanguageModule::InitLanguageModule();
        LanguageName = QStringLiteral("EnglishUS");
        QVERIFY(m_book.isValid());
    }

    void init() {
        TypeDefsModule::ClearBookRecord(gBook);
        gBook.Loaded = true;
        gBook.Path = m_book.filePath(QStringLiteral("book.ovx"));
        // Some tests replace these hooks with lambdas of their own, which must not live on into
        // the next test.
        RichTextHooks::ResetAll();
    }

    void cleanup() {
        m_field.reset();
        TypeDefsModule::ClearPageRecord(gCurrentPage);
        gPageChanged = false;
    }

    // The box is 100 by 100 at (10, 20) and the picture is centred in it. 200 by 100 halves to 100
    // by 50, so its top is 20 + 50 / 2 = 45. 50 by 25 keeps its size, with its left at 10 + 25 =
    // 35 and its top at 20 + 37.5, cut to 57.
    void fitsAPictureIntoItsBoxWithoutEnlargingIt_data() {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QRect>("placed");
        QTest::newRow("larger") << QSize(200, 100) << 0.5 << QRect(10, 45, 100, 50);
        QTest::newRow("smaller") << QSize(50, 25) << 1.0 << QRect(35, 57, 50, 25);
        // Fitting 4000 into 100 would need a scale of 0.025, but 0.1 is the least. At 400 pixels
        // the picture is wider than the box and still centred: 10 + (100 - 400) / 2 = -140.
        QTest::newRow("at most a tenth") << QSize(4000, 10) << 0.1 << QRect(-140, 69, 400, 1);
    }

    void fitsAPictureIntoItsBoxWithoutEnlargingIt() {
        QFETCH(QSize, picture);
        QFETCH(double, scale);
        QFETCH(QRect, placed);
        PictureBox box;
        QImage image(picture, QImage::Format_RGB32);
        image.fill(Qt::red);
        box.SetPicture(image);
        double fitted = 0;
        int ownWidth = 0;
        int ownHeight = 0;
        PictureUtilsModule::FitPicture(&box, 10, 20, 100, 100, fitted, ownWidth, ownHeight);
        QCOMPARE(fitted, scale);
        QCOMPARE(QSize(ownWidth, ownHeight), picture);
        QCOMPARE(box.geometry(), placed);
    }

    void aNewHotSpotIsASquareAtThePicturesCentre() {
        UC_Picture* f = field(makePicture(200, 100));
        QCOMPARE(f->Scale(), 1.0);
        QVERIFY(f->cmdNewHotlink->isEnabled());
        QTest::mouseClick(f->cmdNewHotlink, Qt::LeftButton);
        QCOMPARE(f->HotSpotCount(), 1);
        // The centre of 200 by 100 is (100, 50); 20 pixels each way give 80 to 120 and 30 to 70.
        QCOMPARE(f->HotSpot(1), spot(80, 30, 120, 70, "INFO"));
        QVERIFY(gPageChanged);
        QVERIFY(f->HotSpotLabelOf(1)->text().startsWith(QStringLiteral("#1\n")));
        QCOMPARE(f->HotSpotLabelOf(1)->geometry().size(), QSize(40, 40));
        f->Handle(false);
        QCOMPARE(gCurrentPage.ImageMap.AreaCount, 1);
        QCOMPARE(gCurrentPage.ImageMap.Areas[1], spot(80, 30, 120, 70, "INFO"));
    }

    void theTwentySixthHotSpotIsRefused() {
        UC_Picture* f =
            field(makePicture(200, 100), QVector<HotSpotRecord>(25, spot(0, 0, 10, 10)));
        WinAPI::ScriptedBoxes boxes;
        QTest::mouseClick(f->cmdNewHotlink, Qt::LeftButton);
        QCOMPARE(f->HotSpotCount(), 25);
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown().first().text, LanguageOA::Text(TextKey::HotlinkLimitReached));
        QVERIFY(!gPageChanged);
    }

    // Without a picture there is nothing to place a hot spot on.
    void noNewHotSpotWithoutAPicture() {
        // The picture file does not exist, yet the spot is loaded and has its label, so the page's
        // hot spots outlast a lost picture.
        UC_Picture* f = field(QStringLiteral("media\\gone.gif"), {spot(10, 10, 50, 40)});
        QVERIFY(!f->cmdNewHotlink->isEnabled());
        QTest::mouseClick(f->cmdNewHotlink, Qt::LeftButton);
        QCOMPARE(f->HotSpotCount(), 1);
        // A drag over the empty frame changes nothing on the picture.
        drag(f->HotSpotLabelOf(1), QPoint(0, 0), QPoint(30, 30));
        QCOMPARE(f->HotSpot(1), spot(10, 10, 50, 40));
    }

    // The spot covers 80 to 120 and 30 to 70 at full size, so its label is 40 by 40; a point near
    // the rim takes hold of an edge, one in the middle the whole spot. Right edge: 38 to -10 is
    // -48, which would give 72 and is held at 80 + 5 = 85. Left edge: 1 to 38 is +37, which would
    // give 117, only 3 from the right, and the edge stays at 80. Moved: +7 and -5 shift all four
    // sides.
    void draggingEdgesKeepsTheSpotAtLeastFivePixels_data() {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QRect>("stored"); // left, top, right, bottom as a rectangle's points
        QTest::newRow("left edge past the right")
            << QPoint(1, 20) << QPoint(38, 20) << QRect(QPoint(80, 30), QPoint(120, 70));
        QTest::newRow("left edge inwards")
            << QPoint(1, 20) << QPoint(11, 20) << QRect(QPoint(90, 30), QPoint(120, 70));
        QTest::newRow("right edge past the left")
            << QPoint(38, 20) << QPoint(-10, 20) << QRect(QPoint(80, 30), QPoint(85, 70));
        QTest::newRow("bottom edge up")
            << QPoint(20, 38) << QPoint(20, -20) << QRect(QPoint(80, 30), QPoint(120, 35));
        QTest::newRow("top edge down")
            << QPoint(20, 1) << QPoint(20, 21) << QRect(QPoint(80, 50), QPoint(120, 70));
        QTest::newRow("moved") << QPoint(20, 20) << QPoint(27, 15)
                               << QRect(QPoint(87, 25), QPoint(127, 65));
    }

    void draggingEdgesKeepsTheSpotAtLeastFivePixels() {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(QRect, stored);
        UC_Picture* f = field(makePicture(200, 100), {spot(80, 30, 120, 70)});
        drag(f->HotSpotLabelOf(1), from, to);
        const HotSpotRecord& s = f->HotSpot(1);
        QCOMPARE(QRect(QPoint(s.Left, s.Top), QPoint(s.Right, s.Bottom)), stored);
    }

    // At half size a move of 10 screen pixels is 20 picture pixels; a click that does not
    // move the spot leaves it exactly where it was, at any scale.
    void aDragIsMeasuredOnThePictureAndAClickMovesNothing() {
        UC_Picture* f = field(makePicture(10, 10), {spot(100, 50, 150, 96)});
        // Measured on the live field, since the scale depends on the room inside the frame: a
        // picture twice that size both ways is shown at exactly half.
        const QRect inner = f->fFrame->contentsRect();
        makePicture(inner.width() * 2, inner.height() * 2, "big.png");
        f->SetImage(QStringLiteral("media\\big.png"));
        QCOMPARE(f->Scale(), 0.5);
        // At half size 10 and 5 screen pixels are 20 and 10 picture pixels: 100 becomes 120, 50
        // becomes 60, and the far corner moves along.
        drag(f->HotSpotLabelOf(1), QPoint(10, 10), QPoint(20, 15));
        QCOMPARE(f->HotSpot(1), spot(120, 60, 170, 106));
        makePicture(inner.width() * 3, inner.height() * 3, "odd.png");
        f->SetImage(QStringLiteral("media\\odd.png"));
        QVERIFY(f->Scale() < 0.34);
        // At a third, whole screen pixels cannot hold every picture position: 170 / 3 is about 57,
        // and 57 * 3 is 171. A field that worked its position back from the label on each click
        // would shift the spot.
        drag(f->HotSpotLabelOf(1), QPoint(10, 10), QPoint(10, 10));
        QCOMPARE(f->HotSpot(1), spot(120, 60, 170, 106));
    }

    void theMenuChangesGradeLinkAndDescription() {
        UC_Picture* f = field(makePicture(200, 100), {spot(10, 10, 50, 40, "WRONG", "jump://Two")});
        RichTextHooks::GetURL = [](QString& address, int mode, bool newLink) {
            if (mode != 2 || !newLink || address != QLatin1String("jump://Two")) return false;
            address = QStringLiteral("jump://Three");
            return true;
        };
        {
            PopupMenus::ScriptedMenus menus;
            // Queued entries are used up one per menu: 7 answers the first right click and sets
            // the grade, 2 answers the second and asks for a link.
            menus.queue(7);
            menus.queue(2);
            rightClick(f->HotSpotLabelOf(1));
            QCOMPARE(menus.shown().first().first().caption, QStringLiteral("\"jump://Two\""));
            QList<int> ticked;
            for (const PopupMenus::ShownItem& item : menus.shown().first())
                if (item.checked) ticked << item.index;
            // The ticks are those the menu was shown with, before the choice took effect: entry 6
            // is the old grade, WRONG.
            QCOMPARE(ticked, QList<int>{6});
            QCOMPARE(f->HotSpot(1).Grade, QStringLiteral("MAYBE"));
            QVERIFY(gPageChanged);
            rightClick(f->HotSpotLabelOf(1));
            QCOMPARE(f->HotSpot(1).Link, QStringLiteral("jump://Three"));
        }
        QVERIFY(f->HotSpotLabelOf(1)->text().contains(QStringLiteral("jump Three")));
        // The description: Cancel keeps it, OK with "no description needed" stores NOADA.
        PopupMenus::ScriptedMenus menus;
        menus.queue(10);
        whenShown<ADAHotSpotForm>([](ADAHotSpotForm* form) {
            form->txtADA->setText(QStringLiteral("ignored"));
            QTest::mouseClick(form->cmdCancel, Qt::LeftButton);
        });
        rightClick(f->HotSpotLabelOf(1));
        QCOMPARE(f->HotSpot(1).AdaText, QString());
        menus.queue(10);
        whenShown<ADAHotSpotForm>([](ADAHotSpotForm* form) {
            QCOMPARE(form->windowTitle(), LanguageOA::Text(TextKey::ADAHotSpotCaption));
            form->cboADA->setCurrentIndex(1);
            QTest::mouseClick(form->cmdOK, Qt::LeftButton);
        });
        rightClick(f->HotSpotLabelOf(1));
        QCOMPARE(f->HotSpot(1).AdaText, QStringLiteral("NOADA"));
    }

    void deletingASpotRenumbersTheOnesAfterIt() {
        UC_Picture* f = field(makePicture(200, 100), {spot(0, 0, 10, 10, "RIGHT", "jump://A"),
                                                      spot(20, 0, 30, 10, "RIGHT", "jump://B"),
                                                      spot(40, 0, 50, 10, "INFO", "jump://C")});
        PopupMenus::ScriptedMenus menus;
        menus.queue(12);
        rightClick(f->HotSpotLabelOf(2));
        QCOMPARE(f->HotSpotCount(), 2);
        QCOMPARE(f->HotSpot(2).Link, QStringLiteral("jump://C"));
        QVERIFY(f->HotSpotLabelOf(2)->text().startsWith(QStringLiteral("#2\njump C")));
        // The label has to take over the place of the third spot as well as its caption. Measured
        // from the picture's own left edge, that is 40 at full size.
        QCOMPARE(f->HotSpotLabelOf(2)->geometry().left() - f->fPicture->x(), 40);
        QVERIFY(gPageChanged);
        // Without captions the boxes are empty and the tool tip tells them apart.
        f->chkCaption->setChecked(false);
        QCOMPARE(f->HotSpotLabelOf(2)->text(), QString());
        QVERIFY(f->HotSpotLabelOf(2)->toolTip().startsWith(QStringLiteral("2 jump C")));
        f->Handle(false);
        QCOMPARE(gCurrentPage.ImageMap.AreaCount, 2);
        QCOMPARE(gCurrentPage.ImageMap.Areas[2].Link, QStringLiteral("jump://C"));
    }

    void thePathBoxSetsAndRemovesThePicture() {
        makePicture(200, 100, "typed.png");
        UC_Picture* f = field(QString());
        QVERIFY(!f->cmdNewHotlink->isEnabled());
        QVERIFY(!f->cboADA->isEnabled());
        f->txtFile->setText(QStringLiteral("media\\typed.png"));
        QTest::keyClick(f->txtFile, Qt::Key_Return);
        QVERIFY(f->fPicture->HasPicture());
        QVERIFY(f->cmdNewHotlink->isEnabled());
        f->txtFile->selectAll();
        // Removing needs no Enter, unlike the typed reference above, which Enter applied.
        QTest::keyClick(f->txtFile, Qt::Key_Delete);
        QVERIFY(!f->fPicture->HasPicture());
        QVERIFY(!f->cmdNewHotlink->isEnabled());
        f->Handle(false);
        QCOMPARE(gCurrentPage.PictureFile, QString());
    }

    // A full path typed into the box is stored as Browse stores it: relative to the book's
    // folder when it lies inside it, as typed when it does not.
    void aTypedFullPathIsStoredRelativeToTheBook() {
        makePicture(200, 100, "typed.png");
        UC_Picture* f = field(QString());
        f->txtFile->setFocus();
        // The detour through .. checks that the stored path is a cleaned one, here with forward
        // slashes.
        QTest::keyClicks(f->txtFile, m_book.filePath(QStringLiteral("media/../media/typed.png")));
        QTest::keyClick(f->txtFile, Qt::Key_Return);
        QVERIFY(f->fPicture->HasPicture());
        QCOMPARE(f->txtFile->text(), QStringLiteral("media/typed.png"));
        f->Handle(false);
        QCOMPARE(gCurrentPage.PictureFile, QStringLiteral("media/typed.png"));

        // Lies beside the book's folder, so no relative form is stored; the path is kept whole
        // though the test makes no file there.
        const QString outside = QDir::cleanPath(m_book.filePath(QStringLiteral("../else.png")));
        f->txtFile->selectAll();
        QTest::keyClicks(f->txtFile, outside);
        QTest::keyClick(f->txtFile, Qt::Key_Return);
        f->Handle(false);
        QCOMPARE(gCurrentPage.PictureFile, outside);
    }

    void browsingStoresThePictureRelativeToTheBook() {
        makePicture(20, 20, "chosen.png");
        UC_Picture* f = field(QString());
        // Takes the place of the file dialog and gives a full path, which the field has to
        // shorten.
        RichTextHooks::PickImageFile = [this](const QString&) {
            return m_book.filePath(QStringLiteral("media/chosen.png"));
        };
        QTest::mouseClick(f->cmdBrowse, Qt::LeftButton);
        QVERIFY(f->fPicture->HasPicture());
        f->Handle(false);
        QCOMPARE(gCurrentPage.PictureFile, QStringLiteral("media/chosen.png"));
        QVERIFY(gPageChanged);
    }

    // Looking at the field writes nothing back: not a reference the program folder holds,
    // nor one whose file is missing.
    void aPageLookedAtKeepsItsPictureAsWritten_data() {
        QTest::addColumn<QString>("source");
        QTest::newRow("picture there") << "media\\map.gif";
        QTest::newRow("picture missing") << "media\\nothere.gif";
        QTest::newRow("in the data folder") << "OADATA\\pics\\x.gif";
    }

    void aPageLookedAtKeepsItsPictureAsWritten() {
        QFETCH(QString, source);
        makePicture(120, 80, "map.gif");
        const QString stored =
            QStringLiteral("<PAGE ID=\"P1\" TYPE=\"Book Page\" NEXTPAGEDISABLED=\"False\"><TEXT>"
                           "</TEXT><PICTURE SRC=\"%1\">A map</PICTURE><MAP><AREA TYPE=\"RECT\" "
                           "BOUNDS=\"10,10,50,40\" GRADE=\"RIGHT\" HREF=\"jump://Two\">NOADA</AREA>"
                           "</MAP></PAGE>")
                .arg(source);
        gCurrentPage = BookManager::ParsePage(QStringLiteral("P1"), stored);
        // Taken from the parsed page and not from the stored text, so that the comparison shows
        // only what the field did, not how the writer orders or spells things.
        const QString before = BookManager::PageToText(gCurrentPage);
        // Built here because field() would replace the page just parsed with its own.
        UC_Picture f;
        f.resize(640, 480);
        f.Handle(true);
        QCOMPARE(f.txtADA->text(), QStringLiteral("A map"));
        gPageChanged = false;
        f.Handle(false);
        QVERIFY(!gPageChanged);
        QCOMPARE(BookManager::PageToText(gCurrentPage), before);
        // Makes sure the reference was in the text at all; two texts that both lack it would match
        // as well.
        QVERIFY(before.contains(source));
    }
};

QTEST_MAIN(TestPicture)
#include "tst_picture.moc"
