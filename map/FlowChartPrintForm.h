// Printing the lesson map: a small print layer that tiles the whole diagram over as many
// pages as it needs, with a header and a footer on each, and the preview window.
#pragma once

#include "uitext/TranslateSelf.h"

#include <QDialog>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class FlowDiagram;
class QPainter;
class QPrinter;
class QPrintPreviewWidget;
class QPushButton;

class PrnFlow : public QObject {
    Q_OBJECT
public:
    explicit PrnFlow(QObject* parent = nullptr) : QObject(parent) {}

    // The diagram to print.
    FlowDiagram* hWndFlow = nullptr;
    // The name of the print job.
    QString DocName;
    // The width of a frame around the drawing on each page (0: none).
    int PageBorder = 0;
    // Header and footer: left, centre and right parts split at the last two "|"; "<PAGE>"
    // stands for the page number.
    QString Header;
    QString Footer;
    // The colour long (blue, green, red) of the header and footer.
    qint32 ForeColor = 0;
    bool Preview = false;
    // Ask for the printer and its settings before printing.
    bool PrinterSettings = false;

    // Prints the diagram on a printer; with PrinterSettings the author picks it first.
    // True when every page was printed; false when the author cancelled or it failed.
    bool PrintDoc();
    // Paints every page of the diagram onto an open printer. False when the printer
    // cannot be painted on.
    bool PaintPages(QPrinter* printer) const;
    // How many pages across and down the diagram takes on the printer.
    QSize PageGrid(QPrinter* printer) const;
    // Whether the last PrintDoc was cancelled by the author.
    bool Cancelled() const { return m_cancelled; }

    // The printer dialog: sets up the printer and answers whether to print. It is the
    // system's print dialog unless another is put here (tests choose a PDF file).
    using PrinterDialogFunction = std::function<bool(QPrinter& printer, QWidget* parent)>;
    // An empty function puts the system's dialog back.
    static void SetPrinterDialog(PrinterDialogFunction dialog);

private:
    struct Layout;
    Layout layoutFor(QPrinter* printer) const;
    void paintBand(QPainter& painter, const QRectF& band, const QString& format, int page) const;
    bool m_cancelled = false;
};

// The map's print preview: the pages as they will print, Print and Cancel.
class FlowChartPrintForm : public QDialog, public ITranslatable {
    Q_OBJECT
public:
    explicit FlowChartPrintForm(QWidget* owner = nullptr);
    ~FlowChartPrintForm() override;

    void TranslateSelf() override;
    // Whether Print printed the map.
    bool Printed() const { return m_printed; }

    PrnFlow* PrnFlow1;
    QPrintPreviewWidget* Preview = nullptr;
    QPushButton* cmdPrint;
    QPushButton* cmdCancel;

    // Makes the preview of the pages; called once the print layer is set up.
    void ShowPages();

private:
    void cmdPrint_Click();
    std::unique_ptr<QPrinter> m_previewPrinter;
    bool m_printed = false;
};
