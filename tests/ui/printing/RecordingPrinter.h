#pragma once

// A printer that keeps what a job draws instead of sending it anywhere: each
// text with its baseline point and font, page by page, and the page set-up the
// job asked for. Its page is A4 with the margins the PDF queue reports.

#include <QFont>
#include <QList>
#include <QPageLayout>
#include <QPaintEngine>
#include <QPointF>
#include <QPrintEngine>
#include <QPrinter>
#include <QString>

// What the printers of a test drew; it outlives each printer.
struct PrintRecord {
    struct Drawn {
        QPointF baseline;
        QString text;
        QFont font;
        int ascent = 0; // of the font on this printer: the text's top is baseline - ascent
    };
    // Printers made, and the title of the last job.
    int printers = 0;
    QString docName;
    // Pages of the last job, each with its texts in drawing order.
    QList<QList<Drawn>> pages;
    // Jobs begun and ended.
    int begun = 0;
    int ended = 0;
    bool aborted = false;
    // The orientation the last job was drawn in.
    QPageLayout::Orientation drawnIn = QPageLayout::Portrait;
    // Failures to act out.
    bool refuseBegin = false;
    bool refuseNewPage = false;
};

class RecordingPrinter : public QPrinter {
public:
    explicit RecordingPrinter(PrintRecord& record);

private:
    class Engine : public QPaintEngine, public QPrintEngine {
    public:
        explicit Engine(PrintRecord& record);
        // QPaintEngine
        bool begin(QPaintDevice*) override;
        bool end() override;
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawTextItem(const QPointF& p, const QTextItem& textItem) override;
        // Underlines and other shapes are not recorded (the base class would
        // turn each polygon kind into the other for ever).
        using QPaintEngine::drawPolygon;
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath&) override {}
        Type type() const override { return User; }
        // QPrintEngine
        void setProperty(PrintEnginePropertyKey key, const QVariant& value) override;
        QVariant property(PrintEnginePropertyKey key) const override;
        bool newPage() override;
        bool abort() override;
        int metric(QPaintDevice::PaintDeviceMetric id) const override;
        QPrinter::PrinterState printerState() const override { return state_; }

    private:
        PrintRecord& record_;
        QPageLayout layout_;
        QString docName_;
        QPrinter::PrinterState state_ = QPrinter::Idle;
    };
    Engine engine_;
};
