/*
 * Holds the shared helpers for dragging dock items. pasteboardItem() writes a payload as JSON
 * under the private type and marks the data object as this process's own. payload() and
 * acceptedDraftPayload() read that back, and acceptedDraftPayload() refuses foreign, malformed or
 * out-of-range drops. The image helpers render a tile or an icon onto a transparent canvas, and
 * dragWindowImage() cuts the result to one-bit alpha for the drag window. The trace helpers format
 * and record one line per drag event.
 */
#include "DockDragSupport.h"

#include <QtCore/QLineF>
#include <QtCore/QMimeData>
#include <QtCore/QStringDecoder>

#include <QtGui/QPainter>

#include <BerthixDomain/DecodingError.h>

#include "../InteractionTrace.h"
#include "DockStripTile.h"

const QString &BerthixDockDragSupport::pasteboardType()
{
    static const QString type = QStringLiteral("application/x-berthix-item");
    return type;
}

bool BerthixDockDragSupport::exceedsDragThreshold(QPointF pressPoint, QPointF currentPoint)
{
    // The test is "at least", so a travel of exactly 4 points already counts as a drag.
    return QLineF(pressPoint, currentPoint).length() >= dragThreshold;
}

namespace {

// A dynamic property set on the QMimeData object itself. It is not part of the data, so a copy of
// the data made elsewhere does not carry it.
const char *const madeByThisProcess = "berthix.madeByThisProcess";

// A drag picture's ground: clear, so that only what is drawn on it shows (a desktop without a compositor takes its
// shape from the alpha channel).
QImage transparentCanvas(QSizeF size, double devicePixelRatio)
{
    // A ratio of zero or less is treated as 1.
    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1;
    // The pixel size is at least 1 × 1, so a very small size still gives a valid image.
    QImage image((size * ratio).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

std::unique_ptr<QMimeData> BerthixDockDragSupport::pasteboardItem(const BerthixDockDragPayload &payload)
{
    auto mimeData = std::make_unique<QMimeData>();
    mimeData->setData(pasteboardType(), payload.toJsonData());
    mimeData->setProperty(madeByThisProcess, true);
    return mimeData;
}

bool BerthixDockDragSupport::isMadeByThisProcess(const QMimeData *mimeData)
{
    // A null pointer counts as not made by this process.
    return mimeData && mimeData->property(madeByThisProcess).toBool();
}

std::optional<BerthixDockDragPayload> BerthixDockDragSupport::payload(const QMimeData *mimeData)
{
    if (!mimeData || !mimeData->hasFormat(pasteboardType()))
        return std::nullopt;
    const QByteArray data = mimeData->data(pasteboardType());
    // The bytes must be valid UTF-8 before any JSON is parsed. A decoding error yields no payload.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(data);
    if (decoder.hasError())
        return std::nullopt;
    try {
        return BerthixDockDragPayload::fromJsonData(text.toUtf8());
    } catch (const BerthixDomain::DecodingError &) {
        return std::nullopt;
    }
}

std::optional<BerthixDockDragPayload> BerthixDockDragSupport::payloadFromThisProcess(const QMimeData *mimeData,
                                                                                     bool isFromThisProcess)
{
    if (!isFromThisProcess)
        return std::nullopt;
    return payload(mimeData);
}

std::optional<BerthixDockDragPayload> BerthixDockDragSupport::acceptedDraftPayload(const QMimeData *mimeData,
                                                                                   bool isFromThisProcess,
                                                                                   BerthixDockDragSource expectedSource,
                                                                                   qsizetype draftItemCount)
{
    std::optional<BerthixDockDragPayload> decoded = payloadFromThisProcess(mimeData, isFromThisProcess);
    // A payload with no source index is refused, as is one from the wrong source.
    if (!decoded || decoded->source() != expectedSource || !decoded->sourceIndex())
        return std::nullopt;
    const qint64 index = *decoded->sourceIndex();
    // The index must fall in [0, draftItemCount). With 5 draft items, 5 and -1 are refused.
    if (index < 0 || index >= draftItemCount)
        return std::nullopt;
    return decoded;
}

std::optional<QImage> BerthixDockDragSupport::snapshotImage(const BerthixDockStripTile &tile, double devicePixelRatio)
{
    const QSizeF size = tile.tileSize();
    // An empty or negative size means there is nothing to draw.
    if (size.width() <= 0 || size.height() <= 0)
        return std::nullopt;
    QImage image = transparentCanvas(size, devicePixelRatio);
    QPainter painter(&image);
    // The tile paints into the image with the current paint context, just as it does on screen.
    tile.paint(painter, BerthixDockPaintContext::current());
    painter.end();
    return image;
}

std::optional<QImage> BerthixDockDragSupport::iconImage(const QImage &icon, QSizeF size, double devicePixelRatio)
{
    if (icon.isNull() || size.width() <= 0 || size.height() <= 0)
        return std::nullopt;
    QImage image = transparentCanvas(size, devicePixelRatio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The icon keeps its aspect ratio and is centred. A 256 × 128 icon in a 64 × 64 size is drawn
    // 64 × 32 at y = 16.
    const QSizeF fitted = QSizeF(icon.size()).scaled(size, Qt::KeepAspectRatio);
    painter.drawImage(
        QRectF(QPointF((size.width() - fitted.width()) / 2, (size.height() - fitted.height()) / 2), fitted), icon);
    painter.end();
    return image;
}

QImage BerthixDockDragSupport::dragWindowImage(const QImage &picture)
{
    if (picture.isNull())
        return picture;
    // Half coverage decides, so an antialiased edge keeps the outline the icon is drawn with.
    constexpr int opaqueFrom = 128;
    // Non-premultiplied ARGB32 keeps each pixel's colour apart from its alpha. Forcing alpha to
    // 255 then leaves the stored colour unchanged.
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qAlpha(line[x]) >= opaqueFrom ? (line[x] | 0xff000000u) : 0u;
    }
    return image;
}

int BerthixDockDragSupport::rawDragOperation(Qt::DropAction action)
{
    switch (action) {
    case Qt::CopyAction:
        return 1;
    case Qt::MoveAction:
        return 16;
    default:
        return 0;
    }
}

QString BerthixDockDragSupport::traceLine(const QString &event, const BerthixDockDragPayload *payload,
                                          const QString &details)
{
    // An absent payload or field is written as the fixed words "none", "unknown" and "nil".
    const QString traceID = payload && payload->traceID() ? *payload->traceID() : QStringLiteral("none");
    const QString source = payload ? toRaw(payload->source()) : QStringLiteral("unknown");
    const QString sourceIndex =
        payload && payload->sourceIndex() ? QString::number(*payload->sourceIndex()) : QStringLiteral("nil");
    QString line = QStringLiteral("[BerthixDrag] trace=") + traceID + QStringLiteral(" event=") + event
                   + QStringLiteral(" source=") + source + QStringLiteral(" sourceIndex=") + sourceIndex;
    // Details are added after a single blank, and only when they are not empty.
    if (!details.isEmpty())
        line += u' ' + details;
    return line;
}

void BerthixDockDragSupport::trace(const QString &event, const BerthixDockDragPayload *payload, const QString &details)
{
    BerthixInteractionTrace::record(traceLine(event, payload, details));
}
