#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHashFunctions>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <optional>

#include <BerthixDomain/DockLayoutItem.h>

// Where a drag of a tile began.
enum class BerthixDockDragSource {
    appGrid,
    dockPreview,
    hiddenDraftTray,
};

QString toRaw(BerthixDockDragSource source);
// Only the exact raw values "appGrid", "dockPreview" and "hiddenDraftTray" give a source.
std::optional<BerthixDockDragSource> berthixDockDragSourceFromRaw(const QString &raw);

inline size_t qHash(BerthixDockDragSource source, size_t seed = 0)
{
    return qHash(static_cast<int>(source), seed);
}

// A dragged tile as it travels on the drag pasteboard. Any process can write the pasteboard, so decoding is
// validation: it yields a complete payload or fails, and reads nothing beyond the four documented keys.
class BerthixDockDragPayload
{
public:
    // Nothing is validated: any index, a negative one included, is kept as given.
    BerthixDockDragPayload(BerthixDockLayoutItem item, BerthixDockDragSource source, std::optional<qint64> sourceIndex,
                           std::optional<QString> traceID);

    const BerthixDockLayoutItem &item() const { return m_item; }
    BerthixDockDragSource source() const { return m_source; }
    // The tile's index in the draft; a drag from the app grid has none.
    const std::optional<qint64> &sourceIndex() const { return m_sourceIndex; }
    // Copied into the dock editor's drag traces.
    const std::optional<QString> &traceID() const { return m_traceID; }
    void setTraceID(std::optional<QString> traceID) { m_traceID = std::move(traceID); }

    QJsonObject toJson() const;
    static BerthixDockDragPayload fromJson(const QJsonObject &object);

    // The pasteboard's bytes: JSON text of the keyed form. Bytes that are not a JSON object fail to decode.
    QByteArray toJsonData() const;
    static BerthixDockDragPayload fromJsonData(const QByteArray &data);

    bool operator==(const BerthixDockDragPayload &other) const;

private:
    BerthixDockLayoutItem m_item;
    BerthixDockDragSource m_source;
    std::optional<qint64> m_sourceIndex;
    std::optional<QString> m_traceID;
};
