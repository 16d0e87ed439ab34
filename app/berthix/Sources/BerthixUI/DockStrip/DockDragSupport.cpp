#include "DockDragSupport.h"

#include <QtCore/QLineF>
#include <QtCore/QMimeData>
#include <QtCore/QStringDecoder>

#include <BerthixDomain/DecodingError.h>

const QString &BerthixDockDragSupport::pasteboardType()
{
    static const QString type = QStringLiteral("application/x-berthix-item");
    return type;
}

bool BerthixDockDragSupport::exceedsDragThreshold(QPointF pressPoint, QPointF currentPoint)
{
    return QLineF(pressPoint, currentPoint).length() >= dragThreshold;
}

std::unique_ptr<QMimeData> BerthixDockDragSupport::pasteboardItem(const BerthixDockDragPayload &payload)
{
    auto mimeData = std::make_unique<QMimeData>();
    mimeData->setData(pasteboardType(), payload.toJsonData());
    return mimeData;
}

std::optional<BerthixDockDragPayload> BerthixDockDragSupport::payload(const QMimeData *mimeData)
{
    if (!mimeData || !mimeData->hasFormat(pasteboardType()))
        return std::nullopt;
    const QByteArray data = mimeData->data(pasteboardType());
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

std::optional<BerthixDockDragPayload> BerthixDockDragSupport::acceptedDraftPayload(const QMimeData *mimeData,
                                                                                   bool isFromThisProcess,
                                                                                   BerthixDockDragSource expectedSource,
                                                                                   qsizetype draftItemCount)
{
    if (!isFromThisProcess)
        return std::nullopt;
    std::optional<BerthixDockDragPayload> decoded = payload(mimeData);
    if (!decoded || decoded->source() != expectedSource || !decoded->sourceIndex())
        return std::nullopt;
    const qint64 index = *decoded->sourceIndex();
    if (index < 0 || index >= draftItemCount)
        return std::nullopt;
    return decoded;
}
