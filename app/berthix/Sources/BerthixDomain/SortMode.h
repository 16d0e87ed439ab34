#pragma once

#include <QtCore/QHashFunctions>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

#include <BerthixDomain/DockApp.h>
#include <BerthixDomain/DockLayoutItem.h>

// How the app grid and a draft layout are ordered. Wherever a mode is stored or put into a snapshot, its raw value
// is stored as text.
enum class BerthixSortMode {
    none, // the order given
    recent, // most recently used first
    nameAZ, // by name, A to Z
    useCount, // most used first
    color, // by the hue of the icon's colour, lowest first
};

QString toRaw(BerthixSortMode mode);
// Only the exact raw values give a mode.
std::optional<BerthixSortMode> berthixSortModeFromRaw(const QString &raw);
// A stored mode text: besides the raw values, the labels that older versions stored are read (and never
// written); any other text gives `fallback`.
BerthixSortMode berthixSortModeFromStored(const QString &stored, BerthixSortMode fallback);
// The five modes in declaration order.
const QList<BerthixSortMode> &allSortModes();

inline size_t qHash(BerthixSortMode mode, size_t seed = 0)
{
    return qHash(static_cast<int>(mode), seed);
}

// Orders the app grid and the draft of the dock strip. Every order is stable, and names are compared in the user's
// locale, case-insensitively.
class BerthixAppListPresenter
{
public:
    BerthixAppListPresenter() = delete;

    // Two hues closer than this count as one colour, and their names decide.
    static constexpr double hueTolerance = 0.015;

    static QList<BerthixDockApp> sortedApps(const QList<BerthixDockApp> &apps, BerthixSortMode mode);

    // Sorts the tiles between each pair of separators among themselves; every separator keeps its index. A tile
    // takes its last-used date, use count and hue from the installed application of its bundle identifier (the
    // first record of that identifier), and its name from its own title.
    static QList<BerthixDockLayoutItem> sortedDockItems(const QList<BerthixDockLayoutItem> &draft,
                                                        const QList<BerthixDockApp> &installedApps,
                                                        BerthixSortMode mode);
};
