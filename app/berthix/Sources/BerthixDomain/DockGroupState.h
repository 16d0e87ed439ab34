#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>
#include <optional>

#include <BerthixDomain/CanonicalText.h>
#include <BerthixDomain/DockApp.h>
#include <BerthixDomain/DockLayoutItem.h>
#include <BerthixDomain/EditingSession.h>
#include <BerthixDomain/GlobalIconConfig.h>
#include <BerthixDomain/Profile.h>
#include <BerthixDomain/SortMode.h>

// The dominant-hue cache that the application layer fills and the app state reads. Both sides key and read it
// through these functions only.
namespace BerthixDomain {

// What the application layer stores under a key when it found no hue for the icon.
inline constexpr double iconHueNotFound = -1.0;

// Bundle identifier, "|", application path, "|", and the icon path in effect: the custom icon when there is one,
// else the application's own icon, else nothing. A changed icon therefore never reuses the old icon's hue.
QString iconHueKey(const BerthixDockApp &app, const std::optional<QString> &customIconPath);

// The cached hue under `key`. An entry below 0 or not a number (a search that found nothing) counts as absent.
std::optional<double> cachedIconHue(const TextMap<double> &cache, const QString &key);

} // namespace BerthixDomain

// How one application's icon stands in a profile's group.
struct BerthixAppIconState
{
    // The installed record when the application is installed, else the record of its tile.
    BerthixDockApp app;
    bool isRunning = false;
    // It has a tile in the profile's layout.
    bool isPinned = false;
    // The custom icon in effect: none for an application excluded from the style unless the user chose one.
    std::optional<QString> customIconPath;
    std::optional<QString> manualCustomIconPath;
    std::optional<QString> aliasPath;
    std::optional<QString> pendingIconPath;
    // From the hue cache, else the record's own.
    std::optional<double> colorHue;

    bool hasCustomIcon() const { return customIconPath.has_value(); }
    bool hasPendingIconApplication() const { return pendingIconPath.has_value(); }
    // The custom icon in effect, else the application's own.
    const std::optional<QString> &shownIconPath() const { return customIconPath ? customIconPath : app.iconPath(); }
    // The record as the grid shows it: the shown icon and the hue of this state.
    BerthixDockApp presentationApp() const;
    // The application's key in the hue cache.
    QString hueKey() const { return BerthixDomain::iconHueKey(app, customIconPath); }

    bool operator==(const BerthixAppIconState &other) const;
};

size_t qHash(const BerthixAppIconState &state, size_t seed = 0);

// One profile resolved against the installed applications, with the global icon configuration applied. The tiles
// are resolved at once; the icon states of every application are built the first time they are read, because a
// publish reads them for the active profile only. Copies share them, and reading them is safe from any thread.
class BerthixDockGroupState
{
public:
    BerthixDockGroupState(QString profileName, BerthixProfile profile, BerthixGlobalIconConfig globalIcons,
                          const QList<BerthixDockApp> &installedApps, const BerthixDomain::TextSet &runningBundleIDs,
                          const BerthixDomain::TextMap<double> &iconHueCache = {});

    const QString &profileName() const { return m_profileName; }
    const BerthixProfile &profile() const { return m_profile; }
    const BerthixGlobalIconConfig &globalIcons() const { return m_globalIcons; }
    // The profile's tiles completed from the installed applications (what cannot be completed is dropped), with
    // the global icons applied.
    const QList<BerthixDockLayoutItem> &configuredItems() const { return m_configuredItems; }
    // The application records of those tiles, in tile order, repeats kept.
    const QList<BerthixDockApp> &configuredApps() const { return m_configuredApps; }
    // Every installed application in catalog order, then every configured one that is not installed, in tile
    // order; each bundle identifier once.
    const QList<BerthixAppIconState> &appIcons() const;
    const BerthixDomain::TextSet &installedBundleIDs() const;
    // The first installed record of a bundle identifier.
    std::optional<BerthixDockApp> installedApp(const QString &bundleID) const;

    bool hideNonRunning() const { return m_profile.hideNonRunning; }
    // Every application of the icon configuration that shows a custom icon, not only this group's.
    BerthixDomain::TextSet customIconBundleIDs() const;
    // The draft while editing, else the configured tiles; with the global icons applied.
    QList<BerthixDockLayoutItem> configuredItems(const BerthixEditingState &editingState) const;
    // The presentation records of the installed applications, in `appIcons` order; without hues unless asked.
    QList<BerthixDockApp> installedPresentationApps(bool includeHue) const;
    // Those records in the grid's order for `mode`, with hues for the colour order. Sorted once for the group and
    // the mode last asked for: a search only filters them, and a stable sort keeps any subset in the same order.
    QList<BerthixDockApp> sortedPresentationApps(BerthixSortMode mode) const;

    // Whether this group was built from exactly these; its icon states then serve a group built from them anew.
    bool isBuiltFrom(const QString &profileName, const BerthixProfile &profile,
                     const BerthixGlobalIconConfig &globalIcons, const QList<BerthixDockApp> &installedApps,
                     const BerthixDomain::TextSet &runningBundleIDs,
                     const BerthixDomain::TextMap<double> &iconHueCache) const;

    // Keeps the first record of each bundle identifier, in order.
    static QList<BerthixDockApp> uniqueApps(const QList<BerthixDockApp> &apps);

    bool operator==(const BerthixDockGroupState &other) const;

private:
    struct IconStates;

    const IconStates &iconStates() const;

    QString m_profileName;
    BerthixProfile m_profile;
    BerthixGlobalIconConfig m_globalIcons;
    QList<BerthixDockLayoutItem> m_configuredItems;
    QList<BerthixDockApp> m_configuredApps;
    std::shared_ptr<IconStates> m_iconStates;
};
