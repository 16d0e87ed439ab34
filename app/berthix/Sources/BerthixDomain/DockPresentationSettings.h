#pragma once

#include <QtCore/QHashFunctions>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

#include <BerthixDomain/DockPreviewAccessory.h>

// The screen edge the Dock sits on; the raw values are those of the Dock's "orientation" preference.
enum class BerthixDockScreenEdge { bottom, left, right };

QString toRaw(BerthixDockScreenEdge edge);
// Only the exact raw values give an edge.
std::optional<BerthixDockScreenEdge> berthixDockScreenEdgeFromRaw(const QString &raw);
// The keyed form is the raw value alone; any other value fails to decode.
BerthixDockScreenEdge berthixDockScreenEdgeFromJson(const QJsonValue &value);

inline size_t qHash(BerthixDockScreenEdge edge, size_t seed = 0)
{
    return qHash(static_cast<int>(edge), seed);
}

// How the user's Dock looks, so that the dock strip can draw a faithful picture of it. The Dock's preferences give
// it; until they have been read, `systemDefault` stands in.
struct BerthixDockPresentationSettings
{
    BerthixDockPresentationSettings(
        double tileSize, BerthixDockScreenEdge screenEdge, bool magnificationEnabled, double magnifiedTileSize,
        QList<BerthixDockPreviewAccessory> leadingAccessories = {BerthixDockPreviewAccessory::finder()},
        QList<BerthixDockPreviewAccessory> trailingAccessories = {BerthixDockPreviewAccessory::sectionDivider(),
                                                                  BerthixDockPreviewAccessory::trash()});

    // Tile size 48 at the bottom, no magnification (magnified size 64), the Finder first, the divider and the
    // Trash last. Made once, on first use.
    static const BerthixDockPresentationSettings &systemDefault();

    bool operator==(const BerthixDockPresentationSettings &) const = default;

    // Points.
    double tileSize;
    BerthixDockScreenEdge screenEdge;
    bool magnificationEnabled;
    double magnifiedTileSize;
    // Before the applications, in Dock order.
    QList<BerthixDockPreviewAccessory> leadingAccessories;
    // After the applications, in Dock order.
    QList<BerthixDockPreviewAccessory> trailingAccessories;
};
