/*
 * Reads back the texts a widget paints. lines() renders the widget and its children through a
 * QPainter onto a device whose engine ignores pictures, paths and images and keeps only text runs.
 * Each run's start and end are mapped to device coordinates, and a run that begins where the
 * previous one ended is joined onto that line. lines() then trims every line and drops the ones
 * left empty.
 */
#include "PaintedTexts.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTransform>
#include <QWidget>

#include <cmath>

namespace {

class TextRecordingEngine final : public QPaintEngine
{
public:
    TextRecordingEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {
    }

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    // Only texts are kept.
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    Type type() const override { return QPaintEngine::User; }

    void drawTextItem(const QPointF &position, const QTextItem &item) override
    {
        // Mapped through the painter's transform because children are rendered with their own
        // offset, so all runs are compared in one coordinate space.
        const QPointF start = painter()->transform().map(position);
        const QPointF end = painter()->transform().map(position + QPointF(item.width(), 0));
        // A run that starts where the last one ended, on its baseline, continues its line.
        const bool continues = !m_lines.isEmpty() && std::abs(start.y() - m_lineEnd.y()) < 0.5
                               && std::abs(start.x() - m_lineEnd.x()) < 1.5;
        // Example: a run ending at x 40.2, y 12 followed by one starting at x 41, y 12 is joined
        // to it; a run starting at y 30 begins a new line.
        if (continues)
            m_lines.last() += item.text();
        else
            m_lines.append(item.text());
        // Updated for every run, joined or not, so each run is compared with the end of the one
        // drawn just before it.
        m_lineEnd = end;
    }

    QStringList lines() const
    {
        QStringList trimmed;
        for (const QString &line : m_lines)
            if (const QString text = line.trimmed(); !text.isEmpty())
                trimmed.append(text);
        return trimmed;
    }

private:
    QStringList m_lines;
    QPointF m_lineEnd;
};

class TextRecordingDevice final : public QPaintDevice
{
public:
    explicit TextRecordingDevice(QSize size)
        : m_size(size)
    {
    }

    QPaintEngine *paintEngine() const override { return &m_engine; }
    QStringList lines() const { return m_engine.lines(); }

protected:
    // Describes a 96 dpi, 32-bit device of the widget's size; the millimetre sizes follow from 96
    // dpi as pixels × 25.4 / 96, so 960 pixels give 254 mm.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return m_size.width() * 254 / 960;
        case PdmHeightMM:
            return m_size.height() * 254 / 960;
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize m_size;
    // Mutable because paintEngine() is const yet must hand out a non-const engine pointer.
    mutable TextRecordingEngine m_engine;
};

} // namespace

QStringList BerthixPaintedTexts::lines(QWidget *widget)
{
    TextRecordingDevice device(widget->size());
    {
        // Scoped so the painter ends, and with it all drawing, before the recorded lines are read.
        QPainter painter(&device);
        widget->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    return device.lines();
}
