// How a field shows markup kept as written: a small grey box naming the element, which
// the author selects, cuts, copies and deletes as one character.
#include "richtext/HtmlFragment.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextDocument>
#include <QTextObjectInterface>

namespace HtmlFragment {

namespace {

// Measures and paints the inline object that stands for kept markup. Qt's layout asks
// intrinsicSize for the room and later calls drawObject with the rectangle; both derive font and
// label from the same format, so the text fits its box. ShowMarkupMarkers registers one instance
// with each document layout.
class MarkupMarker : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    using QObject::QObject;

    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat& format) override {
        const QFontMetricsF metrics(font(format));
        return {metrics.horizontalAdvance(label(format)) + 6, metrics.height() + 2};
    }

    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                    const QTextFormat& format) override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QColor(0x80, 0x80, 0x80));
        painter->setBrush(QColor(0xE8, 0xE8, 0xE8));
        // Moved in by half a unit so that the outline stays inside the rectangle.
        painter->drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        painter->setFont(font(format));
        painter->setPen(QColor(0x40, 0x40, 0x40));
        painter->drawText(rect, Qt::AlignCenter, label(format));
        painter->restore();
    }

private:
    static QFont font(const QTextFormat& format) {
        QFont f = format.toCharFormat().font();
        f.setBold(false);
        f.setItalic(false);
        f.setUnderline(false);
        // Seventy percent of the run's size, but at least 6: a 10 point run gives 7, an 8 point
        // run 6 instead of 5.6.
        f.setPointSizeF(std::max(6.0, (f.pointSizeF() > 0 ? f.pointSizeF() : 10.0) * 0.7));
        return f;
    }

    static QString label(const QTextFormat& format) {
        return MarkupLabel(format.property(MarkupSource).toString());
    }
};

} // namespace

void ShowMarkupMarkers(QTextDocument* document) {
    static const char* const kInstalled = "orvaMarkupMarkers";
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    // The flag sits on the layout because handlers belong to it: repeated calls add nothing, and a
    // replaced layout gets its own marker.
    if (layout->property(kInstalled).toBool()) return;
    // The layout is the marker's parent and deletes it.
    layout->registerHandler(MarkupObjectType, new MarkupMarker(layout));
    layout->setProperty(kInstalled, true);
}

} // namespace HtmlFragment

#include "HtmlFragmentMarker.moc"
