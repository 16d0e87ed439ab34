/*
 * Converts screen edges between the enum and their raw text, both directly and from JSON, and
 * builds the presentation settings record, including the shared default used before the Dock's
 * preferences are read. The lookup from raw text reuses toRaw, so each edge's text is written only
 * there.
 */
#include "DockPresentationSettings.h"

#include <BerthixDomain/CanonicalText.h>
#include <BerthixDomain/RawValueForm.h>

using namespace Qt::StringLiterals;

QString toRaw(BerthixDockScreenEdge edge)
{
    switch (edge) {
    case BerthixDockScreenEdge::bottom:
        return u"bottom"_s;
    case BerthixDockScreenEdge::left:
        return u"left"_s;
    case BerthixDockScreenEdge::right:
        return u"right"_s;
    }
    // Reached only for a value outside the three named edges; the empty text it gives maps back to
    // no edge.
    return {};
}

std::optional<BerthixDockScreenEdge> berthixDockScreenEdgeFromRaw(const QString &raw)
{
    // Tries each edge's own raw text in turn; any other text, empty text included, falls through
    // to nullopt.
    for (const auto edge : {BerthixDockScreenEdge::bottom, BerthixDockScreenEdge::left, BerthixDockScreenEdge::right}) {
        if (BerthixDomain::textEquals(raw, toRaw(edge)))
            return edge;
    }
    return std::nullopt;
}

BerthixDockScreenEdge berthixDockScreenEdgeFromJson(const QJsonValue &value)
{
    return BerthixDomain::decodeRawValue(value, &berthixDockScreenEdgeFromRaw);
}

BerthixDockPresentationSettings::BerthixDockPresentationSettings(double tileSize, BerthixDockScreenEdge screenEdge,
                                                                 bool magnificationEnabled, double magnifiedTileSize,
                                                                 QList<BerthixDockPreviewAccessory> leadingAccessories,
                                                                 QList<BerthixDockPreviewAccessory> trailingAccessories)
    : tileSize(tileSize)
    , screenEdge(screenEdge)
    , magnificationEnabled(magnificationEnabled)
    , magnifiedTileSize(magnifiedTileSize)
    , leadingAccessories(std::move(leadingAccessories))
    , trailingAccessories(std::move(trailingAccessories))
{
}

const BerthixDockPresentationSettings &BerthixDockPresentationSettings::systemDefault()
{
    // The function-local static is initialised once, even when the first calls come at the same
    // time; the omitted arguments take the constructor's default accessory lists.
    static const BerthixDockPresentationSettings settings(48, BerthixDockScreenEdge::bottom, false, 64);
    return settings;
}
