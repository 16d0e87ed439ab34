/*
 * Maps drag sources to their raw names and back, and encodes a dragged tile's payload as keyed
 * JSON and as compact JSON bytes. Decoding bytes first checks that they parse and form an object.
 * Then `fromJson` reads the item, a source name that must match exactly, and the two optional
 * keys, throwing `DecodingError` at the first failure.
 */
#include "DockDragPayload.h"

#include <QtCore/QJsonDocument>

#include <BerthixDomain/CanonicalText.h>
#include <BerthixDomain/KeyedForm.h>

using namespace BerthixDomain;
using namespace Qt::StringLiterals;

QString toRaw(BerthixDockDragSource source)
{
    switch (source) {
    case BerthixDockDragSource::appGrid:
        return u"appGrid"_s;
    case BerthixDockDragSource::dockPreview:
        return u"dockPreview"_s;
    case BerthixDockDragSource::hiddenDraftTray:
        return u"hiddenDraftTray"_s;
    }
    return {};
}

std::optional<BerthixDockDragSource> berthixDockDragSourceFromRaw(const QString &raw)
{
    // Tries each enumerator's raw name in turn, so a new source has to be listed here as well as
    // in `toRaw`.
    for (const auto source :
         {BerthixDockDragSource::appGrid, BerthixDockDragSource::dockPreview, BerthixDockDragSource::hiddenDraftTray}) {
        if (textEquals(raw, toRaw(source)))
            return source;
    }
    return std::nullopt;
}

BerthixDockDragPayload::BerthixDockDragPayload(BerthixDockLayoutItem item, BerthixDockDragSource source,
                                               std::optional<qint64> sourceIndex, std::optional<QString> traceID)
    : m_item(std::move(item))
    , m_source(source)
    , m_sourceIndex(sourceIndex)
    , m_traceID(std::move(traceID))
{
}

QJsonObject BerthixDockDragPayload::toJson() const
{
    QJsonObject object;
    object.insert(u"item", m_item.toJson());
    object.insert(u"source", toRaw(m_source));
    insertIfPresent(object, u"sourceIndex", m_sourceIndex);
    insertIfPresent(object, u"traceID", m_traceID);
    return object;
}

BerthixDockDragPayload BerthixDockDragPayload::fromJson(const QJsonObject &object)
{
    const KeyedReader reader(object);
    const QJsonObject itemObject = reader.requiredObject(u"item");
    // The item is decoded nested under "item".
    BerthixDockLayoutItem item =
        KeyedReader::nested(u"item"_s, [&] { return BerthixDockLayoutItem::fromJson(itemObject); });
    const QString sourceText = reader.requiredText(u"source");
    const auto source = berthixDockDragSourceFromRaw(sourceText);
    // An unknown name such as "trash" fails with "data corrupted at source: not a drag source".
    if (!source) {
        throw DecodingError(DecodingError::Kind::dataCorrupted, {u"source"_s}, QStringLiteral("not a drag source"));
    }
    const std::optional<qint64> sourceIndex = reader.optionalInteger(u"sourceIndex");
    std::optional<QString> traceID = reader.optionalText(u"traceID");
    return BerthixDockDragPayload(std::move(item), *source, sourceIndex, std::move(traceID));
}

QByteArray BerthixDockDragPayload::toJsonData() const
{
    // Compact output has no whitespace, which keeps the pasteboard bytes short.
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
}

BerthixDockDragPayload BerthixDockDragPayload::fromJsonData(const QByteArray &data)
{
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    // Bytes that do not parse fail as corrupted data, with an empty path and Qt's parse message as
    // the detail.
    if (parseError.error != QJsonParseError::NoError)
        throw DecodingError(DecodingError::Kind::dataCorrupted, {}, parseError.errorString());
    // Valid JSON that is not an object, such as an array, is a type mismatch.
    if (!document.isObject())
        throw DecodingError(DecodingError::Kind::typeMismatch, {}, QStringLiteral("expected keyed container"));
    return fromJson(document.object());
}

bool BerthixDockDragPayload::operator==(const BerthixDockDragPayload &other) const
{
    // The source compares as an enumerator and the trace identifier as text.
    return m_item == other.m_item && m_source == other.m_source && m_sourceIndex == other.m_sourceIndex
           && textEquals(m_traceID, other.m_traceID);
}
