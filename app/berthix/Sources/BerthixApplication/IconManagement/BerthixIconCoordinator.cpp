/*
 * Runs icon changes for installed applications. Configuration writes go through the runtime on the
 * owner thread, bundle and alias work runs as jobs on the serial "icon-mutation" lane, and icon
 * decoding runs on the cpu lane. Jobs capture only the immutable IconMutationTools (and copied
 * arguments), never the coordinator itself. Each coroutine first takes shared_from_this() so the
 * object outlives its suspensions. A cancelled lane job becomes the operation's fallback value
 * rather than an error, except for styleSourceIconData's own wait, which rethrows. Style source
 * images are cached under styleSourceCacheKey(), and concurrent loads for one key share one
 * spawned task.
 */
#include "BerthixIconCoordinator.h"

#include <QDir>
#include <QThread>

#include <charconv>
#include <exception>

#include <sys/stat.h>

#include <BerthixApplication/IconManagement/BerthixIconManagementSessionStore.h>
#include <BerthixApplication/IconManagement/IconAdapterConformances.h>
#include <BerthixApplication/IconManagement/IconMutationTools.h>
#include <BerthixApplication/Reporting/BerthixErrorStatus.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>
#include <BerthixSystem/Icons/BerthixIconResolver.h>
#include <BerthixSystem/Icons/StandardizedPath.h>
#include <PlatformAsync/Clock.h>

using BerthixApplication::IconMutationTools;
using PlatformAsync::CancellationError;

std::shared_ptr<BerthixIconCoordinator> BerthixIconCoordinator::make(
    std::shared_ptr<BerthixRuntime> configStore, const QZAppSchedulers &schedulers,
    std::shared_ptr<BerthixIconPhysicalApplying> iconApplicator, std::shared_ptr<BerthixIconAliasManaging> aliasManager,
    std::shared_ptr<BerthixIconManagementSessionStore> managementSessionStore, IsSystemApp isSystemApp,
    std::shared_ptr<PlatformAsync::Clock> clock)
{
    // The Passkey is private, so only make() can construct the object. Because make() goes through
    // make_shared, the object is owned by a shared_ptr before any shared_from_this() call.
    return std::make_shared<BerthixIconCoordinator>(
        Passkey(), std::move(configStore), schedulers, std::move(iconApplicator), std::move(aliasManager),
        std::move(managementSessionStore), std::move(isSystemApp), std::move(clock));
}

BerthixIconCoordinator::BerthixIconCoordinator(
    Passkey, std::shared_ptr<BerthixRuntime> configStore, const QZAppSchedulers &schedulers,
    std::shared_ptr<BerthixIconPhysicalApplying> iconApplicator, std::shared_ptr<BerthixIconAliasManaging> aliasManager,
    std::shared_ptr<BerthixIconManagementSessionStore> managementSessionStore, IsSystemApp isSystemApp,
    std::shared_ptr<PlatformAsync::Clock> clock)
    : m_owner(QThread::currentThread())
    , m_configStore(std::move(configStore))
    , m_tools(std::make_shared<const IconMutationTools>(
          iconApplicator ? std::move(iconApplicator)
                         : std::make_shared<BerthixApplication::IconApplicatorConformance>(),
          std::move(aliasManager),
          isSystemApp ? std::move(isSystemApp) : IsSystemApp(&BerthixAliasAppManager::isSystemApp)))
    , m_iconLane(schedulers.makeSerial(QStringLiteral("icon-mutation"), QZAppWorkQuality::userInitiated))
    , m_cpuLane(schedulers.cpu())
    , m_managementSessionStore(
          managementSessionStore
              ? std::move(managementSessionStore)
              : std::make_shared<BerthixIconManagementSessionStore>(
                  QDir(m_configStore->configDirectory()).filePath(BerthixIconManagementSessionStore::fileName())))
    , m_clock(clock ? std::move(clock) : std::make_shared<PlatformAsync::SystemClock>())
{
}

// Only stale checks are cancelled. Style-source loads hold just a weak pointer and yield nothing
// if the coordinator is gone when they start.
BerthixIconCoordinator::~BerthixIconCoordinator()
{
    for (const PlatformAsync::TaskHandle<void> &check : m_staleIconChecks)
        check.cancel();
}

void BerthixIconCoordinator::assertOnOwnerThread() const
{
    // Q_ASSERT_X is compiled out in QT_NO_DEBUG builds, so release builds do not check this.
    Q_ASSERT_X(QThread::currentThread() == m_owner, "BerthixIconCoordinator", "used off the thread that owns it");
}

QCoro::Task<BerthixIconApplyResult> BerthixIconCoordinator::applyCustomIcon(QString iconPath, BerthixDockApp app,
                                                                            bool manual, std::stop_token token)
{
    // Holds a strong reference across the co_await, even if the caller drops its own.
    const auto self = shared_from_this();
    QCoro::Task<BerthixIconApplyResult> applying =
        applyPreparedIcon(BerthixPreparedIcon::unprepared(iconPath), std::move(app), manual, std::move(token));
    co_return co_await std::move(applying);
}

QCoro::Task<BerthixIconApplyResult> BerthixIconCoordinator::reapplyConfiguredIcon(QString iconPath, BerthixDockApp app,
                                                                                  std::stop_token token)
{
    const auto self = shared_from_this();
    QCoro::Task<BerthixIconApplyResult> applying =
        reapplyPreparedIcon(BerthixPreparedIcon::unprepared(iconPath), std::move(app), std::move(token));
    co_return co_await std::move(applying);
}

QCoro::Task<BerthixPreparedIcon> BerthixIconCoordinator::prepareIconChange(QString iconPath, BerthixDockApp app,
                                                                           std::stop_token token)
{
    const auto self = shared_from_this();
    try {
        QCoro::Task<BerthixPreparedIcon> preparing = m_cpuLane.perform(
            [tools = m_tools, iconPath, app] { return tools->iconApplicator().prepareIcon(iconPath, app); }, token);
        co_return co_await std::move(preparing);
    } catch (const CancellationError &) {
        // A cancelled preparation falls back to an unprepared icon, and the change prepares it in
        // its turn.
        co_return BerthixPreparedIcon::unprepared(iconPath);
    }
}

QCoro::Task<BerthixIconApplyResult> BerthixIconCoordinator::applyPreparedIcon(BerthixPreparedIcon icon,
                                                                              BerthixDockApp app, bool manual,
                                                                              std::stop_token token)
{
    const auto self = shared_from_this();
    // Taken before the new icon is configured. Both rollbacks below return to this snapshot.
    const BerthixGlobalIconConfig previous = m_configStore->globalIconConfig();
    // Configured before the change is made, as a failure is taken back in both.
    m_configStore->setGlobalCustomIcon(app.bundleID(), icon.iconPath, manual);
    QCoro::Task<IconChangeOutcome> changing = changeIcon(icon, app, token);
    const IconChangeOutcome outcome = co_await std::move(changing);
    // A status alone means nothing was changed on disk, so only the configuration is put back.
    if (const auto *refusal = std::get_if<BerthixStatus>(&outcome)) {
        m_configStore->restoreGlobalIconConfig(previous);
        co_return BerthixIconApplyResult::failed(*refusal);
    }
    const BerthixIconApplyResult result = std::get<BerthixIconApplyResult>(outcome);
    if (result.isFailed()) {
        // The bundle is returned to what `previous` describes before the configuration is. The
        // default std::stop_token has no stop state, so the caller cannot cancel this restore. Its
        // result is ignored.
        QCoro::Task<BerthixIconPhysicalMutationResult> restoring = restorePhysicalState(app, previous, {});
        co_await std::move(restoring);
        m_configStore->restoreGlobalIconConfig(previous);
    }
    co_return result;
}

QCoro::Task<BerthixIconApplyResult> BerthixIconCoordinator::reapplyPreparedIcon(BerthixPreparedIcon icon,
                                                                                BerthixDockApp app,
                                                                                std::stop_token token)
{
    const auto self = shared_from_this();
    QCoro::Task<IconChangeOutcome> changing = changeIcon(std::move(icon), std::move(app), std::move(token));
    const IconChangeOutcome outcome = co_await std::move(changing);
    // No rollback: reapplying never touched the configuration.
    if (const auto *refusal = std::get_if<BerthixStatus>(&outcome))
        co_return BerthixIconApplyResult::failed(*refusal);
    co_return std::get<BerthixIconApplyResult>(outcome);
}

QCoro::Task<bool> BerthixIconCoordinator::clearCustomIcon(QString bundleID, std::optional<BerthixDockApp> app,
                                                          std::stop_token token)
{
    const auto self = shared_from_this();
    // The configuration entries go first, so they are cleared even if the alias removal or the
    // bundle clear below fails or is cancelled.
    m_configStore->clearGlobalCustomIcon(bundleID);
    m_configStore->clearGlobalAliasMapping(bundleID);
    m_configStore->clearGlobalPendingIconApplication(bundleID);
    QCoro::Task<void> removing = removeAliasApp(bundleID, token);
    co_await std::move(removing);
    if (!app) {
        // Without an application, only the configuration and the alias are cleared. The resolver
        // is invalidated so later lookups see the change.
        BerthixIconResolver::invalidate();
        co_return false;
    }
    QCoro::Task<bool> clearing = clearPhysicalIcon(*app, token);
    const bool cleared = co_await std::move(clearing);
    QCoro::Task<void> recording =
        recordManagedState(*app, BerthixManagedIconMutationRoute::direct, std::nullopt, token);
    co_await std::move(recording);
    BerthixIconResolver::invalidate();
    co_return cleared;
}

void BerthixIconCoordinator::relinquishExternalIcon(const QString &bundleID, bool excludesGlobalStyle)
{
    // Unlike clearCustomIcon, no lane job runs: the bundle and its alias application are left as
    // they are.
    m_configStore->clearGlobalCustomIcon(bundleID);
    m_configStore->clearGlobalAliasMapping(bundleID);
    m_configStore->clearGlobalPendingIconApplication(bundleID);
    m_configStore->setGlobalStyleExcluded(bundleID, excludesGlobalStyle);
    try {
        m_managementSessionStore->remove(bundleID);
    } catch (const std::exception &) {
        // A record left behind only means its icon is compared again at the next restore.
    }
    BerthixIconResolver::invalidate();
}

QCoro::Task<std::optional<QString>> BerthixIconCoordinator::usableAliasPath(QString bundleID, QString expectedIconPath,
                                                                            std::stop_token token)
{
    const auto self = shared_from_this();
    try {
        QCoro::Task<std::optional<QString>> finding = m_iconLane.perform(
            [tools = m_tools, bundleID, expectedIconPath] {
                // Synchronous on the icon lane, so it waits behind any icon change already queued.
                return tools->aliasManager().usableAliasPath(bundleID, expectedIconPath);
            },
            token);
        co_return co_await std::move(finding);
    } catch (const CancellationError &) {
        // A cancelled lookup reports that no usable alias exists.
        co_return std::nullopt;
    }
}

QCoro::Task<BerthixDomain::TextSet> BerthixIconCoordinator::externallyModifiedBundleIDs(std::stop_token token)
{
    const auto self = shared_from_this();
    QList<BerthixManagedIconRecord> records;
    try {
        records = m_managementSessionStore->records();
    } catch (const std::exception &) {
        // An unreadable journal reports nothing as changed. A record whose check was cancelled, by
        // contrast, counts as changed.
        co_return {};
    }
    BerthixDomain::TextSet modified;
    for (const BerthixManagedIconRecord &record : std::as_const(records)) {
        // A record without a route is never tested and never reported.
        if (!record.route)
            continue;
        bool changed = true;
        try {
            // One lane job per record, each awaited before the next is queued. Once one job is
            // cancelled, the same token will likely cancel the rest, marking them all changed.
            QCoro::Task<bool> testing = m_iconLane.perform(
                [tools = m_tools, record, route = *record.route] { return tools->isChangedExternally(record, route); },
                token);
            changed = co_await std::move(testing);
        } catch (const CancellationError &) {
            // Untested counts as changed: the page then offers to hand the icon back rather than overwrite it.
        }
        if (changed)
            modified.insert(record.bundleID);
    }
    co_return modified;
}

QCoro::Task<std::optional<QByteArray>> BerthixIconCoordinator::styleSourceIconData(BerthixDockApp app,
                                                                                   std::stop_token token)
{
    const auto self = shared_from_this();
    assertOnOwnerThread();
    // The key includes file identities, so an edited Info.plist or icon file gives a new key and a
    // fresh lookup. Entries under old keys stay in the cache.
    const QString key = styleSourceCacheKey(app);
    if (const auto cached = m_styleSourceIconDataCache.constFind(key); cached != m_styleSourceIconDataCache.constEnd())
        co_return *cached;

    QList<BerthixManagedIconRecord> records;
    try {
        records = m_managementSessionStore->records();
    } catch (const std::exception &) {
        // Without the journal, the icon the bundle shows now is the best source there is.
    }
    for (const BerthixManagedIconRecord &record : std::as_const(records)) {
        // A journalled original is preferred over a capture. The bundle IDs are compared with
        // QString ==, not textEquals.
        if (record.bundleID == app.bundleID() && record.original.iconData) {
            m_styleSourceIconDataCache.insert(key, *record.original.iconData);
            co_return record.original.iconData;
        }
    }

    // A load already running for this key is joined; this caller waits on it with its own token.
    const auto running = m_styleSourceIconDataLoads.constFind(key);
    if (running != m_styleSourceIconDataLoads.constEnd()) {
        QCoro::Task<std::optional<QByteArray>> joined = running->value(token);
        co_return co_await std::move(joined);
    }
    const std::weak_ptr<BerthixIconCoordinator> weakSelf = weak_from_this();
    // The spawned load holds only a weak pointer and gets its own stop token, so one caller's
    // cancellation does not stop the load for others.
    const auto load = PlatformAsync::spawn([weakSelf, app](std::stop_token loadToken) {
        return loadStyleSourceIconData(weakSelf, app, std::move(loadToken));
    });
    // Registered before the first suspension, so a caller arriving during the load finds it and
    // joins.
    m_styleSourceIconDataLoads.insert(key, load);
    std::optional<QByteArray> data;
    try {
        QCoro::Task<std::optional<QByteArray>> loading = load.value(token);
        data = co_await std::move(loading);
    } catch (const CancellationError &) {
        // Only this caller's wait was cancelled, but the entry is removed anyway, so the next
        // request spawns a new load even if this one still runs.
        m_styleSourceIconDataLoads.remove(key);
        throw;
    }
    m_styleSourceIconDataLoads.remove(key);
    // An absent result is not cached, so the next request tries the capture again.
    if (data)
        m_styleSourceIconDataCache.insert(key, *data);
    co_return data;
}

QCoro::Task<std::optional<QByteArray>> BerthixIconCoordinator::loadStyleSourceIconData(
    std::weak_ptr<BerthixIconCoordinator> weakSelf, BerthixDockApp app, std::stop_token token)
{
    // The coordinator may be gone by the time the spawned task starts. Once locked, it stays alive
    // until the capture ends.
    const std::shared_ptr<BerthixIconCoordinator> self = weakSelf.lock();
    if (!self)
        co_return std::nullopt;
    try {
        QCoro::Task<std::optional<QByteArray>> capturing = self->m_iconLane.perform(
            [tools = self->m_tools, app] { return tools->iconApplicator().captureIcon(app).iconData; }, token);
        co_return co_await std::move(capturing);
    } catch (const CancellationError &) {
        co_return std::nullopt;
    }
}

void BerthixIconCoordinator::bindManagementSession(const QUuid &sessionID)
{
    m_managementSessionStore->bind(sessionID);
}

QString BerthixIconCoordinator::styleSourceCacheKey(const BerthixDockApp &app)
{
    const QString bundlePath = BerthixSystem::standardizedPath(app.path());
    // E.g. "com.x|/Applications/X.app|1700000000.5|2048|/p/i.icns|1700000001.0|4096"; without an
    // icon path, the join ends in "||".
    QStringList parts{app.bundleID(), bundlePath, fileIdentity(bundlePath + QStringLiteral("/Contents/Info.plist"))};
    if (app.iconPath()) {
        const QString iconPath = BerthixSystem::standardizedPath(*app.iconPath());
        parts << iconPath << fileIdentity(iconPath);
    } else {
        parts << QString() << QString();
    }
    return parts.join(QLatin1Char('|'));
}

QString BerthixIconCoordinator::fileIdentity(const QString &path)
{
    struct stat attributes = {};
    // Every unreadable or missing file yields the same "0.0|0".
    if (::stat(QFile::encodeName(path).constData(), &attributes) != 0)
        return QStringLiteral("0.0|0");
    // Whole seconds plus nanoseconds as one double: tv_sec 1700000000 and tv_nsec 500000000 give
    // 1700000000.5.
    const double seconds = double(attributes.st_mtim.tv_sec) + double(attributes.st_mtim.tv_nsec) / 1e9;
    char buffer[64];
    // The shortest decimal form that reads back as the same number, never in exponent form.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed);
    QString time = QString::fromLatin1(buffer, written.ptr - buffer);
    // Fixed form of a whole number has no point: 1700000000 becomes "1700000000.0".
    if (!time.contains(QLatin1Char('.')))
        time += QStringLiteral(".0");
    // E.g. "1700000000.5|2048", with the size written as an unsigned decimal.
    return time + QLatin1Char('|') + QString::number(quint64(attributes.st_size));
}
