/*
 * Records a print job through one engine that acts as both paint engine and print engine. begin()
 * opens a job with one empty page, drawTextItem() adds to the last page, newPage() appends
 * another, and end() or abort() sets the closing state. Page set-up arrives through setProperty()
 * and is kept in the layout, from which metric() works out the sizes the painter sees.
 */
#include "RecordingPrinter.h"

#include <QMarginsF>
#include <QPageSize>
#include <QPainter>
#include <QTextItem>

namespace {
// Reported as the resolution and used for pixel sizes, so the two agree: a margin of 9.75 points
// is 9.75 * 96 / 72 = 13 pixels.
constexpr int Resolution = 96;
} // namespace

RecordingPrinter::RecordingPrinter(PrintRecord& record) : QPrinter(QPrinter::ScreenResolution), engine_(record)
{
    // Done in the body because engine_ is built after the QPrinter base. QPrinter does not take
    // ownership, so the engine can be a plain member.
    setEngines(&engine_, &engine_);
    ++record.printers;
}

RecordingPrinter::Engine::Engine(PrintRecord& record)
    : QPaintEngine(QPaintEngine::AllFeatures), record_(record),
      layout_(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(9.75, 9.75, 9.75, 9.75), QPageLayout::Point)
{
}

bool RecordingPrinter::Engine::begin(QPaintDevice*)
{
    // A refused job returns before touching the rest of the record, so the previous job's pages
    // stay.
    if (record_.refuseBegin)
        return false;
    ++record_.begun;
    // One empty page, not an empty list: drawTextItem() writes to the last page and needs one to
    // exist.
    record_.pages = {{}};
    record_.drawnIn = layout_.orientation();
    state_ = QPrinter::Active;
    return true;
}

bool RecordingPrinter::Engine::end()
{
    ++record_.ended;
    state_ = QPrinter::Idle;
    return true;
}

void RecordingPrinter::Engine::drawTextItem(const QPointF& p, const QTextItem& textItem)
{
    // The ascent comes from the active painter, so it is measured for this device's resolution.
    record_.pages.back() << PrintRecord::Drawn{p, textItem.text(), textItem.font(), painter()->fontMetrics().ascent()};
}

bool RecordingPrinter::Engine::newPage()
{
    if (record_.refuseNewPage)
        return false;
    record_.pages << QList<PrintRecord::Drawn>{};
    return true;
}

bool RecordingPrinter::Engine::abort()
{
    // Pages recorded so far are kept.
    record_.aborted = true;
    state_ = QPrinter::Aborted;
    return true;
}

void RecordingPrinter::Engine::setProperty(PrintEnginePropertyKey key, const QVariant& value)
{
    switch (key) {
    case PPK_DocumentName:
        docName_ = value.toString();
        record_.docName = docName_;
        break;
    case PPK_Orientation: layout_.setOrientation(QPageLayout::Orientation(value.toInt())); break;
    // Replaces the whole layout, margins and orientation included.
    case PPK_QPageLayout: layout_ = value.value<QPageLayout>(); break;
    default: break;
    }
}

QVariant RecordingPrinter::Engine::property(PrintEnginePropertyKey key) const
{
    switch (key) {
    case PPK_DocumentName: return docName_;
    case PPK_PrinterName: return QStringLiteral("Recorder");
    case PPK_Resolution: return Resolution;
    case PPK_Orientation: return int(layout_.orientation());
    case PPK_QPageLayout: return QVariant::fromValue(layout_);
    case PPK_QPageSize: return QVariant::fromValue(layout_.pageSize());
    case PPK_FullPage: return false;
    default: return {};
    }
}

int RecordingPrinter::Engine::metric(QPaintDevice::PaintDeviceMetric id) const
{
    // The area inside the margins, in line with PPK_FullPage being false.
    const QRect paint = layout_.paintRectPixels(Resolution);
    switch (id) {
    case QPaintDevice::PdmWidth: return paint.width();
    case QPaintDevice::PdmHeight: return paint.height();
    case QPaintDevice::PdmWidthMM: return qRound(layout_.paintRect(QPageLayout::Millimeter).width());
    case QPaintDevice::PdmHeightMM: return qRound(layout_.paintRect(QPageLayout::Millimeter).height());
    case QPaintDevice::PdmDpiX:
    case QPaintDevice::PdmDpiY:
    case QPaintDevice::PdmPhysicalDpiX:
    case QPaintDevice::PdmPhysicalDpiY: return Resolution;
    case QPaintDevice::PdmNumColors: return INT_MAX;
    case QPaintDevice::PdmDepth: return 32;
    case QPaintDevice::PdmDevicePixelRatio: return 1;
    // Qt expects this ratio multiplied by its fixed scale; the scale itself therefore means a
    // ratio of 1.
    case QPaintDevice::PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
    }
    return 0;
}
