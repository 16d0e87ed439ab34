/*
 * Converts the icon mutation route to and from its stored spelling, and rebuilds an application
 * value from a record's identity fields.
 */
#include "BerthixManagedIconRecord.h"

QString toRaw(BerthixManagedIconMutationRoute route)
{
    switch (route) {
    case BerthixManagedIconMutationRoute::direct:
        return QStringLiteral("direct");
    case BerthixManagedIconMutationRoute::alias:
        return QStringLiteral("alias");
    }
    return {};
}

std::optional<BerthixManagedIconMutationRoute> berthixManagedIconMutationRouteFromRaw(const QString &raw)
{
    // Parsing goes through toRaw, so each spelling is defined once and matched exactly against the
    // input.
    for (const auto route : {BerthixManagedIconMutationRoute::direct, BerthixManagedIconMutationRoute::alias}) {
        if (raw == toRaw(route))
            return route;
    }
    return std::nullopt;
}

BerthixDockApp BerthixManagedIconRecord::app() const
{
    return BerthixDockApp(bundleID, appPath, appName, std::nullopt, std::nullopt, 0, std::nullopt);
}
