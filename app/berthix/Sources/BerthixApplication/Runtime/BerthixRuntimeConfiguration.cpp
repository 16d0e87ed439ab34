/*
 * Reads and edits the configuration held in the runtime's state. The readers return copies of
 * fields of m_state.config after the owner-thread check, made directly or through activeProfile().
 * Each editor first checks its input against the current configuration, then makes its change
 * inside a changeConfig lambda that receives the configuration to edit. Several editors compare
 * with the present value and return early, so an unchanged value writes nothing. Profile edits
 * keep the profile map and profileOrder in step, and names in the order are matched with the
 * domain's textEquals.
 */
#include "BerthixRuntime.h"

#include <BerthixSystem/Config/BerthixConfigStore.h>

namespace {

// Falls back to the shared empty profile when the active name has no entry. The result refers into
// `config`, so the callers copy it before editing `config`.
const BerthixProfile &activeRecord(const BerthixConfig &config)
{
    const auto found = config.profiles.constFind(config.activeProfile);
    return found == config.profiles.cend() ? BerthixProfile::empty() : found.value();
}

QString trimmedName(const QString &name)
{
    return name.trimmed();
}

// Where the name stands in the profile order, compared as the configuration keys its profiles; -1 when absent.
qsizetype indexOfName(const QStringList &order, const QString &name)
{
    for (qsizetype i = 0; i < order.size(); ++i) {
        if (BerthixDomain::textEquals(order.at(i), name))
            return i;
    }
    return -1;
}

} // namespace

BerthixConfig BerthixRuntime::snapshot() const
{
    assertOnOwnerThread();
    return m_state.config;
}

QStringList BerthixRuntime::appOrder() const
{
    assertOnOwnerThread();
    return m_state.config.appOrder;
}

QStringList BerthixRuntime::profileOrder() const
{
    assertOnOwnerThread();
    return m_state.config.profileOrder;
}

QString BerthixRuntime::activeProfileName() const
{
    assertOnOwnerThread();
    return m_state.config.activeProfile;
}

BerthixProfile BerthixRuntime::activeProfile() const
{
    assertOnOwnerThread();
    return activeRecord(m_state.config);
}

std::optional<BerthixProfile> BerthixRuntime::profile(const QString &name) const
{
    assertOnOwnerThread();
    const auto found = m_state.config.profiles.constFind(name);
    if (found == m_state.config.profiles.cend())
        return std::nullopt;
    return found.value();
}

// The owner-thread check runs inside activeProfile().
bool BerthixRuntime::hasActiveDockLayout() const
{
    return !activeProfile().dockLayout.isEmpty();
}

QStringList BerthixRuntime::scanPaths() const
{
    assertOnOwnerThread();
    return m_state.config.scanPaths;
}

bool BerthixRuntime::hideNonRunning() const
{
    return activeProfile().hideNonRunning;
}

BerthixSortMode BerthixRuntime::gridSortMode() const
{
    assertOnOwnerThread();
    return berthixSortModeFromStored(m_state.config.gridSortMode, BerthixSortMode::recent);
}

qint64 BerthixRuntime::aliasFormatVersion() const
{
    assertOnOwnerThread();
    return m_state.config.aliasFormatVersion;
}

qint64 BerthixRuntime::dockPersistenceFormatVersion() const
{
    assertOnOwnerThread();
    return m_state.config.dockPersistenceFormatVersion;
}

std::optional<QString> BerthixRuntime::lastSuccessfullyAppliedProfileName() const
{
    assertOnOwnerThread();
    return m_state.config.lastSuccessfullyAppliedProfileName;
}

void BerthixRuntime::setScanPaths(const QStringList &paths)
{
    assertOnOwnerThread();
    // Normalising before comparing makes a call with the already stored list a no-op, even when it
    // is written differently.
    const QStringList normalized = normalizedScanPaths(paths, true);
    if (normalized == m_state.config.scanPaths)
        return;
    changeConfig([&](BerthixConfig &config) { config.scanPaths = normalized; });
}

void BerthixRuntime::storeActiveProfile(const std::function<void(BerthixProfile &)> &change)
{
    changeConfig([&](BerthixConfig &config) {
        // A missing active entry starts from the empty profile, so this inserts the entry instead
        // of failing.
        BerthixProfile profile = activeRecord(config);
        change(profile);
        config.profiles.insert(config.activeProfile, std::move(profile));
    });
}

void BerthixRuntime::setHideNonRunning(bool hide)
{
    storeActiveProfile([hide](BerthixProfile &profile) { profile.hideNonRunning = hide; });
}

void BerthixRuntime::setGridSortMode(BerthixSortMode mode)
{
    changeConfig([mode](BerthixConfig &config) { config.gridSortMode = toRaw(mode); });
}

void BerthixRuntime::setAliasFormatVersion(qint64 version)
{
    changeConfig([version](BerthixConfig &config) { config.aliasFormatVersion = version; });
}

void BerthixRuntime::setDockPersistenceFormatVersion(qint64 version)
{
    assertOnOwnerThread();
    // Returns early, so setting the same version schedules no save.
    if (m_state.config.dockPersistenceFormatVersion == version)
        return;
    changeConfig([version](BerthixConfig &config) { config.dockPersistenceFormatVersion = version; });
}

void BerthixRuntime::markActiveProfileSuccessfullyApplied()
{
    assertOnOwnerThread();
    // Copied rather than referenced, since the lambda runs while the configuration it came from is
    // being edited.
    const QString active = m_state.config.activeProfile;
    // An unset last-applied name never equals the active one, so the first call always writes.
    if (m_state.config.lastSuccessfullyAppliedProfileName == active)
        return;
    changeConfig([&active](BerthixConfig &config) { config.lastSuccessfullyAppliedProfileName = active; });
}

bool BerthixRuntime::switchProfile(const QString &name)
{
    assertOnOwnerThread();
    const auto found = m_state.config.profiles.constFind(name);
    if (found == m_state.config.profiles.cend())
        return false;
    // The stored key, so the active name is spelt as the profile's own.
    const QString key = found.key().text();
    changeConfig([&key](BerthixConfig &config) { config.activeProfile = key; });
    return true;
}

bool BerthixRuntime::createProfile(const QString &name, const QList<BerthixDockLayoutItem> &dockItems, QZDate createdAt)
{
    assertOnOwnerThread();
    const QString trimmed = trimmedName(name);
    // The name is trimmed before both checks: "  Work " is tested and stored as "Work", and a name
    // of spaces only is refused.
    if (trimmed.isEmpty() || m_state.config.profiles.contains(trimmed))
        return false;
    changeConfig([&](BerthixConfig &config) {
        // The new profile starts as a copy of the active record, so every field other than the
        // layout and creation date carries over.
        BerthixProfile profile = activeRecord(config);
        profile.dockLayout = dockItems;
        profile.createdAt = createdAt;
        config.profiles.insert(trimmed, std::move(profile));
        // The new profile goes to the end of the order and becomes active at once.
        config.profileOrder.append(trimmed);
        config.activeProfile = trimmed;
    });
    return true;
}

std::optional<BerthixDeletedProfileSnapshot> BerthixRuntime::deleteProfile(const QString &name)
{
    assertOnOwnerThread();
    const BerthixConfig &current = m_state.config;
    // At least one profile must remain.
    if (current.profiles.size() < 2)
        return std::nullopt;
    const auto found = current.profiles.constFind(name);
    const qsizetype index = indexOfName(current.profileOrder, name);
    // The name must be found both in the profile map and in the order; otherwise nothing is
    // deleted.
    if (found == current.profiles.cend() || index < 0)
        return std::nullopt;

    // The spelling stored in the order is used for the removal and the snapshot, not the caller's.
    const QString storedName = current.profileOrder.at(index);
    BerthixDeletedProfileSnapshot deleted{
        storedName, found.value(), index, current.activeProfile,
        BerthixDomain::textEquals(current.lastSuccessfullyAppliedProfileName, std::optional<QString>(storedName))};
    changeConfig([&](BerthixConfig &config) {
        config.profiles.remove(storedName);
        config.profileOrder.removeAt(index);
        if (deleted.wasLastSuccessfullyAppliedProfile)
            config.lastSuccessfullyAppliedProfileName.reset();
        if (BerthixDomain::textEquals(config.activeProfile, storedName) && !config.profileOrder.isEmpty())
            config.activeProfile = config.profileOrder.at(std::min(index, config.profileOrder.size() - 1));
        config.ensureProfiles();
    });
    return deleted;
}

std::optional<BerthixDeletedProfileSnapshot> BerthixRuntime::deleteActiveProfile()
{
    return deleteProfile(activeProfileName());
}

bool BerthixRuntime::restoreDeletedProfile(const BerthixDeletedProfileSnapshot &snapshot, bool makeActive)
{
    assertOnOwnerThread();
    // Refused before any change, so a restore never overwrites a profile that now holds the name.
    if (m_state.config.profiles.contains(snapshot.name))
        return false;
    changeConfig([&](BerthixConfig &config) { config.restoreDeletedProfile(snapshot, makeActive); });
    return true;
}

bool BerthixRuntime::renameProfile(const QString &name, const QString &newName)
{
    assertOnOwnerThread();
    const QString trimmed = trimmedName(newName);
    const BerthixConfig &current = m_state.config;
    // Refused for an empty name, a name matching the old one by textEquals, a taken name or an
    // unknown source, each before anything is written.
    if (trimmed.isEmpty() || BerthixDomain::textEquals(trimmed, name) || current.profiles.contains(trimmed)
        || !current.profiles.contains(name))
        return false;
    changeConfig([&](BerthixConfig &config) {
        // take() removes the entry and returns it, so the profile is moved under the new key
        // rather than copied beside the old one.
        const BerthixProfile profile = config.profiles.take(name);
        config.profiles.insert(trimmed, profile);
        const qsizetype index = indexOfName(config.profileOrder, name);
        if (index >= 0)
            config.profileOrder[index] = trimmed;
        if (BerthixDomain::textEquals(config.activeProfile, name))
            config.activeProfile = trimmed;
        if (BerthixDomain::textEquals(config.lastSuccessfullyAppliedProfileName, std::optional<QString>(name)))
            config.lastSuccessfullyAppliedProfileName = trimmed;
    });
    return true;
}

void BerthixRuntime::setActiveDockItems(const QList<BerthixDockLayoutItem> &items)
{
    storeActiveProfile([&items](BerthixProfile &profile) { profile.dockLayout = items; });
}

void BerthixRuntime::setActiveDockApps(const QList<BerthixDockApp> &apps)
{
    QList<BerthixDockLayoutItem> items;
    items.reserve(apps.size());
    // Each app becomes one layout item, in the same order, replacing the whole active layout.
    for (const BerthixDockApp &app : apps)
        items.append(BerthixDockLayoutItem::fromApp(app));
    setActiveDockItems(items);
}

QStringList BerthixRuntime::normalizedScanPaths(const QStringList &paths, bool includingDefaults)
{
    return BerthixConfigStore::normalizedScanPaths(paths, includingDefaults);
}

const QStringList &BerthixRuntime::defaultScanPaths()
{
    return BerthixConfig::defaultScanPaths();
}
