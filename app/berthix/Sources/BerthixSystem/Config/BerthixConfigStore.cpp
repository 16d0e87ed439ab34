#include "BerthixConfigStore.h"

#include <QDir>
#include <QFileInfo>

#include <BaseDatabase/QZSQLiteDatabaseFile.h>

#include <filesystem>

namespace {

QString databasePathFor(const std::optional<QString> &configURL, const QZAppEnvironment &environment)
{
    // The nominal configuration file of older builds only locates the folder; it is never read or written.
    const QString nominal =
        configURL.value_or(QDir(environment.stateDirectory()).filePath(QStringLiteral("config.json")));
    return QFileInfo(nominal).dir().filePath(BerthixConfigStore::databaseFileName());
}

QString describe(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const QZSQLiteDatabaseError &databaseError) {
        return databaseError.localizedDescription();
    } catch (const BerthixConfigStoreError &storeError) {
        return storeError.localizedDescription();
    } catch (const std::exception &other) {
        return QString::fromLocal8Bit(other.what());
    } catch (...) {
        return QStringLiteral("The operation couldn’t be completed.");
    }
}

QString openFailureReason(const std::exception_ptr &failure)
{
    return QStringLiteral("Berthix state database could not be opened without risking data loss: ") + describe(failure);
}

bool isObsoleteDevelopmentVersion(const BerthixConfigStoreError &error)
{
    const auto *incompatible = std::get_if<BerthixConfigStoreError::IncompatibleDatabaseSchema>(&error.errorCase());
    return incompatible && (incompatible->found == 1 || incompatible->found == 2);
}

} // namespace

BerthixConfigStore::BerthixConfigStore(const std::optional<QString> &configURL, const QZAppEnvironment &environment,
                                       const QString &defaultProfileName)
    : BerthixConfigStore(databasePathFor(configURL, environment), defaultProfileName,
                         bootstrap(databasePathFor(configURL, environment), defaultProfileName))
{
}

BerthixConfigStore::BerthixConfigStore(QString databaseURL, QString defaultProfileName, LoadResult result)
    : m_databaseURL(std::move(databaseURL))
    , m_defaultProfileName(std::move(defaultProfileName))
    , m_loadWarning(std::move(result.warning))
    , m_database(std::move(result.database))
    , m_loadedConfig(std::move(result.config))
    , m_persistenceBlockReason(std::move(result.persistenceBlockReason))
    , m_blockCause(result.blockCause)
{
}

void BerthixConfigStore::take(LoadResult result)
{
    m_loadWarning = std::move(result.warning);
    m_database = std::move(result.database);
    m_loadedConfig = std::move(result.config);
    m_persistenceBlockReason = std::move(result.persistenceBlockReason);
    m_blockCause = result.blockCause;
}

std::optional<BerthixConfig> BerthixConfigStore::reopen()
{
    if (m_blockCause != BlockCause::databaseBusy)
        return std::nullopt;
    LoadResult result = bootstrap(m_databaseURL, m_defaultProfileName);
    if (result.blockCause == BlockCause::databaseBusy)
        return std::nullopt;
    // Whatever the open finds now stands, as it would have at a start without the other process.
    take(std::move(result));
    return m_database ? std::optional<BerthixConfig>(m_loadedConfig) : std::nullopt;
}

BerthixConfigStore::~BerthixConfigStore() = default;

QCoro::Task<std::shared_ptr<BerthixConfigStore>> BerthixConfigStore::open(QZAppWorkLane lane, std::stop_token token,
                                                                          std::optional<QString> configURL,
                                                                          QZAppEnvironment environment,
                                                                          QString defaultProfileName)
{
    auto job = [configURL, environment, defaultProfileName] {
        return std::make_shared<BerthixConfigStore>(configURL, environment, defaultProfileName);
    };
    QCoro::Task<std::shared_ptr<BerthixConfigStore>> opening = lane.perform(std::move(job), std::move(token));
    std::shared_ptr<BerthixConfigStore> store = co_await std::move(opening);
    co_return store;
}

QCoro::Task<void> BerthixConfigStore::save(BerthixConfig config, QZAppWorkLane lane, std::stop_token token)
{
    // The job keeps the store alive on the lane; nothing of this object is touched after the suspension.
    auto job = [store = shared_from_this(), config = std::move(config)] { store->save(config); };
    QCoro::Task<void> saving = lane.perform(std::move(job), std::move(token));
    co_await std::move(saving);
}

QString BerthixConfigStore::configDirectory() const
{
    return QFileInfo(m_databaseURL).path();
}

void BerthixConfigStore::save(const BerthixConfig &config)
{
    if (m_persistenceBlockReason)
        throw BerthixConfigStoreError::persistenceBlocked(*m_persistenceBlockReason);
    if (!m_database)
        throw BerthixConfigStoreError::persistenceBlocked(QStringLiteral("Berthix state database is unavailable"));

    BerthixConfig normalized = config;
    normalized.ensureProfiles();
    normalized.scanPaths = normalizedScanPaths(normalized.scanPaths, true);
    try {
        m_database->write(QStringLiteral("transaction"), [&normalized](SQLite::Database &connection) {
            replaceConfiguration(normalized, connection);
        });
    } catch (const QZSQLiteDatabaseError &error) {
        throw BerthixConfigStoreError::saveFailed(error.code());
    }
    m_loadedConfig = std::move(normalized);
}

BerthixConfigStore::LoadResult BerthixConfigStore::bootstrap(const QString &databaseURL,
                                                             const QString &defaultProfileName)
{
    if (!QFileInfo(databaseURL).exists() && !QFileInfo(databaseURL).isSymLink())
        return createFreshDatabase(databaseURL, std::nullopt, BerthixConfig::defaults(defaultProfileName));

    std::exception_ptr failure;
    try {
        auto database = openValidatedDatabase(databaseURL);
        BerthixConfig config = loadConfiguration(*database);
        return LoadResult{std::move(database), std::move(config), std::nullopt, std::nullopt, std::nullopt};
    } catch (const BerthixConfigStoreError &error) {
        // Only the known development versions are thrown away. Any other version, a newer one above all (the
        // user went back to an older release), holds the user's configuration: keep it untouched and block.
        if (isObsoleteDevelopmentVersion(error))
            return replaceDevelopmentDatabase(databaseURL, defaultProfileName);
        failure = std::current_exception();
    } catch (const QZSQLiteDatabaseError &error) {
        failure = std::current_exception();
        // Held by another process (a backup, a copy): nothing is known about the file, so it is neither refused nor
        // touched, and a later open may find it free.
        if (error.isBusy())
            return blockedByBusyDatabase(openFailureReason(failure));
    } catch (...) {
        failure = std::current_exception();
    }
    return blocked(openFailureReason(failure));
}

BerthixConfigStore::LoadResult BerthixConfigStore::replaceDevelopmentDatabase(const QString &databaseURL,
                                                                              const QString &defaultProfileName)
{
    try {
        removeDevelopmentDatabase(databaseURL);
    } catch (...) {
        return blocked(QStringLiteral("Berthix development database could not be cleared safely: ")
                       + describe(std::current_exception()));
    }
    BerthixConfig initialConfig = BerthixConfig::defaults(defaultProfileName);
    // Format 0 is older than any current one, so the application also cleans the development artifacts.
    initialConfig.dockPersistenceFormatVersion = 0;
    return createFreshDatabase(databaseURL, BerthixConfigStoreWarning::developmentDatabaseReset(), initialConfig);
}

void BerthixConfigStore::removeDevelopmentDatabase(const QString &databaseURL)
{
    // Plain removals: a folder squatting on one of these names is not ours to delete, and stops the reset.
    for (const QString &suffix : {QStringLiteral("-shm"), QStringLiteral("-wal")}) {
        const std::filesystem::path companion(QString(databaseURL + suffix).toStdU16String());
        if (std::filesystem::exists(std::filesystem::symlink_status(companion)))
            std::filesystem::remove(companion);
    }
    std::filesystem::remove(std::filesystem::path(databaseURL.toStdU16String()));
}

BerthixConfigStore::LoadResult BerthixConfigStore::createFreshDatabase(const QString &databaseURL,
                                                                       std::optional<BerthixConfigStoreWarning> warning,
                                                                       const BerthixConfig &initialConfig)
{
    // Built under a name of its own and moved into place only once it holds its first configuration: a file at the
    // database's path always holds a configuration, and a creation killed half-way leaves only this file, which the
    // next creation clears.
    const QString creating = databaseURL + QStringLiteral(".creating");
    try {
        QZSQLiteDatabaseFile::remove(creating, databaseLogicalName);
        {
            const std::unique_ptr<QZSQLiteDatabase> database = openValidatedDatabase(creating);
            database->write(QStringLiteral("migration"), [&initialConfig](SQLite::Database &connection) {
                replaceConfiguration(initialConfig, connection);
            });
        }
        QZSQLiteDatabaseFile::moveIntoPlace(creating, databaseURL, databaseLogicalName);
        return LoadResult{openValidatedDatabase(databaseURL), initialConfig, std::move(warning), std::nullopt,
                          std::nullopt};
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        try {
            QZSQLiteDatabaseFile::remove(creating, databaseLogicalName);
        } catch (const QZSQLiteDatabaseError &) {
            // What stays is cleared by the next creation; the failure to report is the first one.
        }
        return blocked(QStringLiteral("Berthix state database could not be created: ") + describe(failure));
    }
}

BerthixConfigStore::LoadResult BerthixConfigStore::blocked(QString reason)
{
    // The static defaults, not the caller's first-profile name: a blocked store serves "Current Dock".
    return LoadResult{nullptr, BerthixConfig::defaults(), BerthixConfigStoreWarning::persistenceBlocked(reason), reason,
                      BlockCause::unsafe};
}

BerthixConfigStore::LoadResult BerthixConfigStore::blockedByBusyDatabase(QString reason)
{
    LoadResult result = blocked(std::move(reason));
    result.blockCause = BlockCause::databaseBusy;
    return result;
}
