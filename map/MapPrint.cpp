// The map on paper and on the clipboard: print colours, the print layer, the preview
// window and the copied picture.
#include "map/FlowChartPrintForm.h"
#include "map/UC_Mapper.h"

#include "book/BookManagerOps.h"
#include "book/TypeDefsModule.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "map/FlowDiagram.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"
#include "uitext/ValueFormat.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSvgGenerator>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Puts the map on paper or on the clipboard in print colours and gives it its screen colours back
// afterwards. PrintFlowChart fills the PrnFlow of a FlowChartPrintForm, then opens the preview or
// prints at once; both ways lead to PaintPages, which takes its page grid from layoutFor and
// renders the diagram's scene piece by piece. Preview and paper thus share one layout rule, each
// at its own printer's resolution. CopyMap knows no pages and renders the whole drawing, once as
// an image and once as SVG.
constexpr qint32 kWhite = 0xFFFFFF;
constexpr qint32 kBlack = 0x0;
constexpr qint32 kGrey = 0x808080;
// The drawing prints at screen size (96 pixels an inch) unless shrinking it down to this
// share makes it fit the width of one page.
constexpr double kScreenDpi = 96.0;
constexpr double kSmallestScale = 0.6;

bool systemPrintDialog(QPrinter& printer, QWidget* parent) {
    QPrintDialog chooser(&printer, parent);
    return chooser.exec() == QDialog::Accepted;
}

// The static is shared by every PrnFlow, so a dialog set through SetPrinterDialog also serves
// later prints until it is replaced.
PrnFlow::PrinterDialogFunction& printerDialog() {
    static PrnFlow::PrinterDialogFunction dialog = systemPrintDialog;
    return dialog;
}

// The largest picture put on the clipboard: a side and a count of pixels (about 100 MB
// in 32 bits) that every clipboard takes.
constexpr double kMostPictureSide = 8192;
constexpr double kMostPicturePixels = 24e6;

// The scale at which a drawing of that size makes a picture the clipboard takes.
double pictureScale(const QSizeF& drawing) {
    const double side = std::max(drawing.width(), drawing.height());
    const double pixels = drawing.width() * drawing.height();
    // The square root is there because the scale works on both sides. A drawing of 6000 by 5000
    // keeps within the side limit but has 30 million pixels, so it gets sqrt(24 / 30), about
    // 0.894, and becomes roughly 5367 by 4472. The 1.0 keeps small drawings from being enlarged.
    return std::min({1.0, kMostPictureSide / side, std::sqrt(kMostPicturePixels / pixels)});
}

// Whether anything shown on the scene reaches into the rectangle.
bool drawsOn(const QGraphicsScene* scene, const QRectF& rect) {
    const QList<QGraphicsItem*> items = scene->items(rect, Qt::IntersectsItemShape);
    return std::any_of(items.cbegin(), items.cend(),
                       [](const QGraphicsItem* item) { return item->isVisible(); });
}

// Left, centre and right of a header or footer: the text is cut at its last two "|", so
// that a bar in the book title stays in the left part.
QStringList bandParts(const QString& format) {
    // "A|B||May" gives "A|B", an empty centre and "May"; "|- Page 3 -|" gives a centre alone. A
    // single bar parts left from right, and text without a bar is all left.
    const int right = format.lastIndexOf(QLatin1Char('|'));
    if (right < 0) return {format, QString(), QString()};
    // lastIndexOf takes a start of -1 as the end of the text, so a bar at position 0 would be
    // found a second time without this test.
    const int centre = right > 0 ? format.lastIndexOf(QLatin1Char('|'), right - 1) : -1;
    if (centre < 0) return {format.left(right), QString(), format.mid(right + 1)};
    return {format.left(centre), format.mid(centre + 1, right - centre - 1), format.mid(right + 1)};
}

} // namespace

// ---------------------------------------------------------------------------------------
// The print layer
// ---------------------------------------------------------------------------------------

struct PrnFlow::Layout {
    QRectF header;  // device units
    QRectF footer;
    QRectF body;
    QRectF drawing; // scene pixels
    double scale = 1; // device units a scene pixel
    int columns = 1;
    int rows = 1;
};

void PrnFlow::SetPrinterDialog(PrinterDialogFunction dialog) {
    if (dialog)
        printerDialog() = std::move(dialog);
    else
        printerDialog() = systemPrintDialog;
}

PrnFlow::Layout PrnFlow::layoutFor(QPrinter* printer) const {
    Layout layout;
    const QRectF page = printer->pageLayout().paintRectPixels(printer->resolution());
    // A painter on the printer has its origin at the corner of the printable area, so the areas
    // are counted from 0, 0 and not from the offset of the margins.
    const QRectF area(0, 0, page.width(), page.height());
    QFont font(QStringLiteral("Arial"), 9);
    const double band = QFontMetricsF(font, printer).height() * 1.6;
    layout.header = QRectF(area.left(), area.top(), area.width(), band);
    layout.footer = QRectF(area.left(), area.bottom() - band, area.width(), band);
    layout.body = QRectF(area.left(), area.top() + band, area.width(),
                         std::max(1.0, area.height() - 2 * band));
    layout.drawing = hWndFlow ? hWndFlow->DrawingRect() : QRectF(0, 0, 1, 1);
    const double screenScale = printer->resolution() / kScreenDpi;
    // Only the width can shrink the drawing. At 1200 dots an inch screenScale is 12.5; on a body
    // 9600 wide, a drawing of 1000 pixels gets a share of 0.768 and fills one column. One of 2000
    // would need 0.384, is held at 0.6, and at scale 7.5 its 15000 units take two columns.
    double share = std::min(1.0, layout.body.width() / (layout.drawing.width() * screenScale));
    share = std::max(share, kSmallestScale);
    layout.scale = screenScale * share;
    // Taking off 1e-9 keeps a drawing that just fits, whose ratio may come out a hair above 1,
    // from getting a further column. Rows are counted the same way.
    layout.columns = std::max(
        1, int(std::ceil(layout.drawing.width() * layout.scale / layout.body.width() - 1e-9)));
    layout.rows = std::max(
        1, int(std::ceil(layout.drawing.height() * layout.scale / layout.body.height() - 1e-9)));
    return layout;
}

QSize PrnFlow::PageGrid(QPrinter* printer) const {
    const Layout layout = layoutFor(printer);
    return QSize(layout.columns, layout.rows);
}

void PrnFlow::paintBand(QPainter& painter, const QRectF& band, const QString& format,
                        int page) const {
    if (format.isEmpty()) return;
    QString filled = format;
    filled.replace(QLatin1String("<PAGE>"), QString::number(page));
    const QStringList parts = bandParts(filled);
    const Qt::Alignment alignments[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    for (int i = 0; i < 3; ++i)
        if (!parts.at(i).isEmpty())
            painter.drawText(band, int(alignments[i] | Qt::AlignVCenter | Qt::TextSingleLine),
                             parts.at(i));
}

bool PrnFlow::PaintPages(QPrinter* printer) const {
    if (!printer || !hWndFlow) return false;
    const Layout layout = layoutFor(printer);
    QPainter painter;
    if (!painter.begin(printer)) return false;
    painter.setFont(QFont(QStringLiteral("Arial"), 9));
    QGraphicsScene* scene = hWndFlow->scene();
    // The piece of scene one page holds, in scene pixels: 9600 / 7.5 = 1280 across in the example
    // of layoutFor. It has the proportions of the body, so ignoring the aspect ratio in render
    // distorts nothing.
    const double sceneW = layout.body.width() / layout.scale;
    const double sceneH = layout.body.height() / layout.scale;
    int page = 0;
    for (int row = 0; row < layout.rows; ++row)
        for (int column = 0; column < layout.columns; ++column) {
            const QRectF source(layout.drawing.left() + column * sceneW,
                                layout.drawing.top() + row * sceneH, sceneW, sceneH);
            // A piece of the tiling that the drawing does not reach is no page.
            if (!drawsOn(scene, source)) continue;
            // begin has already opened the first page, so newPage is called only from the second
            // printed piece on. page counts printed pieces, so skipped ones leave no gap in the
            // page numbers.
            if (page > 0 && !printer->newPage()) {
                painter.end();
                return false;
            }
            ++page;
            painter.setPen(MapperModule::Color(ForeColor));
            paintBand(painter, layout.header, Header, page);
            paintBand(painter, layout.footer, Footer, page);
            if (PageBorder > 0) {
                painter.save();
                painter.setPen(QPen(Qt::black, PageBorder));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(layout.body);
                painter.restore();
            }
            // The clip has to end with restore, because the next page's header and footer lie
            // outside the body and would be cut away.
            painter.save();
            painter.setClipRect(layout.body);
            scene->render(&painter, layout.body, source, Qt::IgnoreAspectRatio);
            painter.restore();
        }
    return painter.end();
}

// A false result alone does not tell a cancelled dialog from a failed print; m_cancelled does. It
// is reset first so that an earlier run does not count.
bool PrnFlow::PrintDoc() {
    m_cancelled = false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(DocName);
    QWidget* parent = qobject_cast<QWidget*>(this->parent());
    if (PrinterSettings && !printerDialog()(printer, parent)) {
        m_cancelled = true;
        return false;
    }
    return PaintPages(&printer);
}

// ---------------------------------------------------------------------------------------
// The preview window
// ---------------------------------------------------------------------------------------

FlowChartPrintForm::FlowChartPrintForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::WindowMaximizeButtonHint) {
    setObjectName(QStringLiteral("FlowChartPrintForm"));
    setModal(true);
    PrnFlow1 = new PrnFlow(this);
    PrnFlow1->setObjectName(QStringLiteral("PrnFlow1"));
    cmdPrint = new QPushButton(this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdPrint->setDefault(true);
    cmdPrint->setAutoDefault(true);
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // The preview widget does not take ownership of its printer, so the form holds it and makes it
    // first.
    m_previewPrinter = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
    Preview = new QPrintPreviewWidget(m_previewPrinter.get(), this);
    Preview->setObjectName(QStringLiteral("PreviewPages"));
    // Runs whenever the preview asks for its pages, and paints with what PrnFlow1 holds at that
    // moment.
    connect(Preview, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* printer) { PrnFlow1->PaintPages(printer); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(Preview, 1);
    resize(WinAPI::TwipsToPixels(10800), WinAPI::TwipsToPixels(9000));
    connect(cmdPrint, &QPushButton::clicked, this, &FlowChartPrintForm::cmdPrint_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    LanguageModule::TranslateForm(this);
}

FlowChartPrintForm::~FlowChartPrintForm() = default;

void FlowChartPrintForm::TranslateSelf() {
    using LanguageModule::SetCaption;
    SetCaption(this, LanguageOA::Text(TextKey::MapperPreviewCaption));
    SetCaption(cmdPrint, LanguageOA::Text(TextKey::ButtonPrint));
    SetCaption(cmdCancel, LanguageOA::Text(TextKey::ButtonCancel));
}

// PrnFlow1 must be filled before this call, because updatePreview has the pages painted anew from
// it.
void FlowChartPrintForm::ShowPages() {
    m_previewPrinter->setDocName(PrnFlow1->DocName);
    Preview->updatePreview();
}

// A cancelled printer dialog leaves the preview open for another try. A failed print closes it
// with m_failed set, which lets PrintFlowChart tell a failure from a window that was simply
// closed.
void FlowChartPrintForm::cmdPrint_Click() {
    m_printed = PrnFlow1->PrintDoc();
    if (!m_printed && PrnFlow1->Cancelled()) return;
    m_failed = !m_printed;
    QCoreApplication::processEvents();
    if (m_printed)
        accept();
    else
        reject();
}

// ---------------------------------------------------------------------------------------
// The map control's printing and copying
// ---------------------------------------------------------------------------------------

void UC_Mapper::SetPrintColors(bool printing) {
    using MapperModule::Color;
    // Nothing is saved when printing starts: the colours are read from the page and its branches
    // in either direction, so a call with false brings the screen colours back.
    const bool blackAndWhite = printing && BWMode;
    for (FlowChartPage* page : MapPages()) {
        DiagramNode* node = page->ChartNode;
        if (!node) continue;
        node->SetFillColor(Color(blackAndWhite ? kWhite : page->BackgroundColor()));
        node->LineWidth = 1;
        node->update();
        for (const auto& branch : std::as_const(page->Branches)) {
            DiagramNode* box = branch->ChartNode;
            if (!box) continue;
            // When printing, right answers get a line width of 2, in colour too; in black and
            // white their links are also black where the others are grey.
            const bool right = branch->kind == MapKind::AnswerRight;
            const int width = printing && right ? 2 : 1;
            const qint32 fill = blackAndWhite ? kWhite : branch->BackgroundColor();
            const qint32 linkColor =
                blackAndWhite ? (right ? kBlack : kGrey) : branch->LinkColor();
            box->LineWidth = width;
            box->SetFillColor(Color(fill));
            // The link from its page and the first link out; links to pages the box's
            // text links to keep their colour.
            for (DiagramLink* link : {box->InLinks().value(0), box->OutLinks().value(0)}) {
                if (!link) continue;
                link->SetLineWidth(width);
                link->SetColor(Color(linkColor));
            }
        }
    }
}

bool UC_Mapper::PrintFlowChart(bool showPreview) {
    SetPrintColors(true);
    // Turns the colours back however the method ends. It is declared before the form, so the form
    // is gone by then.
    struct ScreenColours {
        UC_Mapper* map;
        ~ScreenColours() { map->SetPrintColors(false); }
    } screenColours{this};

    FlowChartPrintForm form(window());
    PrnFlow* prn = form.PrnFlow1;
    prn->hWndFlow = FC;
    prn->DocName = gBook.Info.Title;
    prn->PageBorder = 0;
    const QDateTime today(BookManager::Now().date(), QTime(0, 0));
    // The two bars leave the centre empty and keep the date on the right even when the title has a
    // bar of its own.
    prn->Header = gBook.Info.Title + QStringLiteral("||") +
                  ValueFormat::FormatDateTime(today, text(TextKey::DateFormatNormalTime));
    prn->Footer = QStringLiteral("|- Page <PAGE> -|");
    prn->ForeColor = 0xFF0000;
    prn->Preview = showPreview;
    prn->PrinterSettings = true;

    bool printed = false;
    bool cancelled = false;
    if (showPreview) {
        form.ShowPages();
        WinAPI::CenterForm(&form, window());
        form.exec();
        printed = form.Printed();
        // Closing the preview without printing counts as cancelling, so the error box below
        // appears only after a print that failed.
        cancelled = !printed && !form.PrintFailed();
    } else {
        printed = prn->PrintDoc();
        cancelled = prn->Cancelled();
    }
    if (!printed && !cancelled) WinAPI::ErrorBox(text(TextKey::MapperPrintFailed), 0, this);
    return printed;
}

void UC_Mapper::CopyMap() {
    if (FC->Nodes().isEmpty()) {
        WinAPI::InfoBox(text(TextKey::MapperCopyEmpty), this);
        return;
    }
    const QRectF drawing = FC->DrawingRect();
    const double scale = pictureScale(drawing.size());
    // Both pictures are drawn between this call and the one with false. There is no guard object
    // here, so a return placed in between would leave the map in print colours.
    SetPrintColors(true);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    auto* data = new QMimeData;
    data->setImageData(FC->Picture(scale));
    QBuffer svg;
    svg.open(QIODevice::WriteOnly);
    {
        // The SVG text is complete only once the painter has ended, which happens at the close of
        // this block; svg is read after that.
        const QSizeF size = drawing.size() * scale;
        QSvgGenerator generator;
        generator.setOutputDevice(&svg);
        generator.setTitle(gBook.Info.Title);
        generator.setSize(size.toSize());
        generator.setViewBox(QRectF(QPointF(0, 0), size));
        QPainter painter(&generator);
        FC->scene()->render(&painter, QRectF(QPointF(0, 0), size), drawing);
    }
    data->setData(QStringLiteral("image/svg+xml"), svg.data());
    // The clipboard owns data from here on, so it is not deleted here.
    clipboard->setMimeData(data);
    SetPrintColors(false);
    // A scale of 0.894 is reported as 89, and the figure is kept from falling below 1. A picture
    // at full size brings no message.
    if (scale < 1)
        WinAPI::InfoBox(Strings::PrintF(text(TextKey::MapperCopyScaled),
                                        QString::number(std::max(1L, std::lrint(scale * 100)))),
                        this);
}
