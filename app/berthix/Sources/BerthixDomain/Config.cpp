/*
 * Builds, repairs, encodes and decodes the persisted configuration. The defaults, decoding and the
 * plain constructor all end in `ensureProfiles()`, which rebuilds the profile order and checks the
 * active and last-applied names against the profile map. Restoring a deleted profile puts it back
 * at its clamped old position and then runs the same repair. Decoding takes a default for each
 * absent key except "version". The only fallback that differs from a fresh value is the alias
 * format, which reads as 1 when absent while fresh configurations get 3.
 */
#include "Config.h"

#include <QtCore/QtGlobal>

#include <BerthixDomain/KeyedForm.h>

using namespace BerthixDomain;
using namespace Qt::StringLiterals;

namespace {

// The alias adapter writes this format; a configuration decoded without the key predates it.
constexpr qint64 freshAliasFormatVersion = 3;
constexpr qint64 legacyAliasFormatVersion = 1;

// A function-local static, so the returned reference stays valid. It is both the fresh value and
// the decoding fallback for "grid_sort_mode".
const QString &freshGridSortMode()
{
    static const QString mode = u"recent"_s;
    return mode;
}

// One empty profile under the default name, used when decoding finds no "profiles" key and when
// the repair meets an empty map.
BerthixConfig::ProfileMap defaultProfiles()
{
    return {{BerthixConfig::defaultProfileName(), BerthixProfile::empty()}};
}

} // namespace

BerthixConfig::BerthixConfig(qint64 version, qint64 aliasFormatVersion, qint64 dockPersistenceFormatVersion,
                             QStringList appOrder, QString gridSortMode, QStringList scanPaths, QString activeProfile,
                             QStringList profileOrder, ProfileMap profiles, BerthixGlobalIconConfig globalIcons,
                             std::optional<QString> lastSuccessfullyAppliedProfileName)
    : version(version)
    , aliasFormatVersion(aliasFormatVersion)
    , dockPersistenceFormatVersion(dockPersistenceFormatVersion)
    , appOrder(std::move(appOrder))
    , gridSortMode(std::move(gridSortMode))
    , scanPaths(std::move(scanPaths))
    , activeProfile(std::move(activeProfile))
    , profileOrder(std::move(profileOrder))
    , profiles(std::move(profiles))
    , globalIcons(std::move(globalIcons))
    , lastSuccessfullyAppliedProfileName(std::move(lastSuccessfullyAppliedProfileName))
{
    // Runs after every field is set, so the profile invariants hold whatever the arguments were,
    // for example an order that names profiles that do not exist.
    ensureProfiles();
}

const QString &BerthixConfig::defaultProfileName()
{
    static const QString name = u"Current Dock"_s;
    return name;
}

const QStringList &BerthixConfig::defaultScanPaths()
{
    static const QStringList paths{u"/Applications"_s, u"/System/Applications"_s, u"~/Applications"_s};
    return paths;
}

const BerthixConfig &BerthixConfig::defaults()
{
    // Initialised once, on the first call, through the overload whose creation date defaults to
    // `BaseTime::now()` at that moment.
    static const BerthixConfig value = defaults(defaultProfileName());
    return value;
}

BerthixConfig BerthixConfig::defaults(const QString &profileName, QZDate createdAt)
{
    BerthixProfile profile;
    profile.createdAt = createdAt;
    // The single profile is named in the order, in the map and as active, so the constructor's
    // repair changes nothing. `defaults("Work")` gives order ["Work"] and active "Work".
    return BerthixConfig(currentSchemaVersion, freshAliasFormatVersion, currentDockPersistenceFormatVersion, {},
                         freshGridSortMode(), defaultScanPaths(), profileName, {profileName}, {{profileName, profile}},
                         BerthixGlobalIconConfig::empty(), std::nullopt);
}

void BerthixConfig::ensureProfiles()
{
    if (profiles.isEmpty())
        profiles = defaultProfiles();

    TextSet listed;
    QStringList order;
    // The first pass keeps the stored order but drops unknown names and repeats. Profiles {A, B,
    // C} with order [C, X, C, A] give [C, A] here, then the second pass appends B, for [C, A, B].
    for (const QString &name : std::as_const(profileOrder)) {
        if (profiles.contains(name) && !listed.contains(name)) {
            listed.insert(name);
            order.append(name);
        }
    }
    // The map iterates in code-point order, which is the order unlisted profiles are appended in.
    for (auto it = profiles.cbegin(); it != profiles.cend(); ++it) {
        if (!listed.contains(it.key()))
            order.append(it.key().text());
    }
    profileOrder = std::move(order);

    // An active name that is not a profile falls back to the first profile in the repaired order.
    if (!profiles.contains(activeProfile))
        activeProfile = profileOrder.isEmpty() ? defaultProfileName() : profileOrder.first();
    if (lastSuccessfullyAppliedProfileName && !profiles.contains(*lastSuccessfullyAppliedProfileName))
        lastSuccessfullyAppliedProfileName.reset();
}

bool BerthixConfig::restoreDeletedProfile(const BerthixDeletedProfileSnapshot &snapshot, bool makeActive)
{
    if (profiles.contains(snapshot.name))
        return false;
    profiles.insert(snapshot.name, snapshot.profile);
    // Clamped into [0, size], so a stale index still lands in the list: index 7 with 3 names
    // appends, and index -2 puts the profile first.
    const qint64 position = qBound<qint64>(0, snapshot.index, profileOrder.size());
    profileOrder.insert(position, snapshot.name);
    // The active profile goes back to the one active before the deletion, which need not be the
    // restored profile. The repair below replaces it if that profile no longer exists.
    if (makeActive)
        activeProfile = snapshot.activeProfileBeforeDeletion;
    if (snapshot.wasLastSuccessfullyAppliedProfile)
        lastSuccessfullyAppliedProfileName = snapshot.name;
    ensureProfiles();
    return true;
}

QJsonObject BerthixConfig::toJson() const
{
    QJsonObject profilesObject;
    // Profiles go out as one object keyed by name; their order is kept only in "profile_order".
    for (auto it = profiles.cbegin(); it != profiles.cend(); ++it)
        profilesObject.insert(it.key().text(), it.value().toJson());

    QJsonObject object;
    object.insert(u"version", version);
    object.insert(u"alias_format_version", aliasFormatVersion);
    object.insert(u"dock_persistence_format_version", dockPersistenceFormatVersion);
    object.insert(u"app_order", textListToJson(appOrder));
    object.insert(u"grid_sort_mode", gridSortMode);
    object.insert(u"scan_paths", textListToJson(scanPaths));
    object.insert(u"active_profile", activeProfile);
    object.insert(u"profile_order", textListToJson(profileOrder));
    object.insert(u"profiles", profilesObject);
    object.insert(u"global_icons", globalIcons.toJson());
    // The key is left out when there is no name, which `fromJson` reads back as absent.
    insertIfPresent(object, u"last_successfully_applied_profile_name", lastSuccessfullyAppliedProfileName);
    return object;
}

BerthixConfig BerthixConfig::fromJson(const QJsonObject &object)
{
    const KeyedReader reader(object);
    // The only key without a default; the required read fails the decoding when the key is absent.
    const qint64 version = reader.requiredInteger(u"version");
    // An absent key means a configuration from before the alias format, so it reads as 1, not the
    // fresh 3. An absent dock persistence version, by contrast, reads as current.
    const qint64 aliasFormatVersion =
        reader.optionalInteger(u"alias_format_version").value_or(legacyAliasFormatVersion);
    const qint64 dockPersistenceFormatVersion =
        reader.optionalInteger(u"dock_persistence_format_version").value_or(currentDockPersistenceFormatVersion);
    QStringList appOrder = reader.optionalTextList(u"app_order").value_or(QStringList());
    QString gridSortMode = reader.optionalText(u"grid_sort_mode").value_or(freshGridSortMode());
    QStringList scanPaths = reader.optionalTextList(u"scan_paths").value_or(defaultScanPaths());
    QString activeProfile = reader.optionalText(u"active_profile").value_or(defaultProfileName());
    QStringList profileOrder = reader.optionalTextList(u"profile_order").value_or(QStringList());

    ProfileMap profiles;
    if (const auto profilesObject = reader.optionalObject(u"profiles")) {
        for (auto it = profilesObject->constBegin(); it != profilesObject->constEnd(); ++it) {
            const QString name = it.key();
            // Each profile is decoded nested under "profiles" and then under its own name.
            profiles.insert(name, KeyedReader::nested(u"profiles"_s, [&] {
                                return KeyedReader::nested(name, [&] {
                                    return BerthixProfile::fromJson(KeyedReader::elementObject(it.value()));
                                });
                            }));
        }
    } else {
        // A missing "profiles" key gives the default profile. A present but empty object leaves
        // the map empty, and the constructor's repair fills it the same way.
        profiles = defaultProfiles();
    }

    BerthixGlobalIconConfig globalIcons;
    if (const auto iconsObject = reader.optionalObject(u"global_icons")) {
        globalIcons =
            KeyedReader::nested(u"global_icons"_s, [&] { return BerthixGlobalIconConfig::fromJson(*iconsObject); });
    }
    std::optional<QString> lastApplied = reader.optionalText(u"last_successfully_applied_profile_name");

    return BerthixConfig(version, aliasFormatVersion, dockPersistenceFormatVersion, std::move(appOrder),
                         std::move(gridSortMode), std::move(scanPaths), std::move(activeProfile),
                         std::move(profileOrder), std::move(profiles), std::move(globalIcons), std::move(lastApplied));
}

bool BerthixConfig::operator==(const BerthixConfig &other) const
{
    return version == other.version && aliasFormatVersion == other.aliasFormatVersion
           && dockPersistenceFormatVersion == other.dockPersistenceFormatVersion
           && textListsEqual(appOrder, other.appOrder) && textEquals(gridSortMode, other.gridSortMode)
           && textListsEqual(scanPaths, other.scanPaths) && textEquals(activeProfile, other.activeProfile)
           && textListsEqual(profileOrder, other.profileOrder) && profiles == other.profiles
           && globalIcons == other.globalIcons
           && textEquals(lastSuccessfullyAppliedProfileName, other.lastSuccessfullyAppliedProfileName);
}
