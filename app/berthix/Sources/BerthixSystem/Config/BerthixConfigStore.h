#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>

#include <BaseConcurrencyAPI/QZAppWorkLane.h>
#include <BaseDatabase/QZSQLiteDatabase.h>
#include <BaseInject/QZAppEnvironment.h>
#include <BerthixDomain/Config.h>
#include <BerthixSystem/Config/BerthixConfigStoreError.h>
#include <BerthixSystem/Config/BerthixConfigStoreWarning.h>

namespace SQLite {
class Database;
}

// Keeps the whole configuration in the state database "berthix-state.sqlite3" and serves it from memory.
//
// When an existing file cannot be used safely the store is blocked for the life of the process: it serves the
// defaults, refuses every save and writes nothing more to the file. A database that another process held when the
// store opened blocks it too, but only until reopen() finds it free. It has no lock of its own: construction, saves
// and reopen() run one at a time on the caller's serial lane.
class BerthixConfigStore final : public std::enable_shared_from_this<BerthixConfigStore>
{
public:
    // Why a blocked store refuses saves.
    enum class BlockCause {
        // Another process held the database past the busy timeout: the file may be whole, and reopen() tries again.
        databaseBusy,
        // The file could not be used without risking its data, or could not be made: blocked for good.
        unsafe,
    };

    static constexpr std::int32_t schemaVersion = 6;
    static QString databaseFileName();
    // "/Applications", "/System/Applications", "~/Applications".
    static const QStringList &defaultScanPaths();

    // Opens, creates, migrates, resets or refuses the database; never throws. Blocking: run it on a work lane.
    // Without a configuration path the database lies in the environment's state directory.
    explicit BerthixConfigStore(const std::optional<QString> &configURL = std::nullopt,
                                const QZAppEnvironment &environment = QZAppEnvironment::live(),
                                const QString &defaultProfileName = BerthixConfig::defaultProfileName());
    ~BerthixConfigStore();
    // Constructs the store on the lane. Throws only the lane's cancellation error.
    static QCoro::Task<std::shared_ptr<BerthixConfigStore>> open(
        QZAppWorkLane lane, std::stop_token token, std::optional<QString> configURL = std::nullopt,
        QZAppEnvironment environment = QZAppEnvironment::live(),
        QString defaultProfileName = BerthixConfig::defaultProfileName());
    BerthixConfigStore(const BerthixConfigStore &) = delete;
    BerthixConfigStore &operator=(const BerthixConfigStore &) = delete;

    // The configuration last read or last saved; no input or output.
    BerthixConfig load() const { return m_loadedConfig; }
    // Replaces the stored configuration whole in one transaction, after normalising a copy of it. Throws
    // BerthixConfigStoreError::persistenceBlocked while blocked, or saveFailed with the database's code, in which case
    // memory and file keep the previous configuration. Blocking.
    void save(const BerthixConfig &config);
    // The blocking save run on the lane; its error or the lane's cancellation error is passed on (after a
    // cancellation the save may have happened). The store must be owned by a shared pointer, as open() gives it.
    QCoro::Task<void> save(BerthixConfig config, QZAppWorkLane lane, std::stop_token token);

    const QString &databaseURL() const { return m_databaseURL; }
    // The folder of the database, where every other state file of the system lies.
    QString configDirectory() const;
    const std::optional<BerthixConfigStoreWarning> &loadWarning() const { return m_loadWarning; }
    // Set exactly while the store is blocked.
    std::optional<BlockCause> blockCause() const { return m_blockCause; }

    // Opens a store blocked by a busy database as a start would, the file untouched until then. Answers the stored
    // configuration when this call opened it: load() then gives it, the warning is gone and saves write again. None
    // while the database is still busy, when the file turned out unsafe (blocked for good from then on), or when the
    // store was not blocked by a busy database. It changes what load(), loadWarning() and blockCause() answer, so
    // after the first call read them on the lane only. Blocking.
    std::optional<BerthixConfig> reopen();

    // Opens, checks and migrates the state database at the path (creating an empty one when none exists). On
    // success the database is at the current schema version with all six tables. Throws BerthixConfigStoreError
    // for a damaged, foreign or unsupported file, and passes the database's own errors on.
    static std::unique_ptr<QZSQLiteDatabase> openValidatedDatabase(const QString &path);
    // The name the state database goes by in the database layer's errors and diagnostics.
    static const QString databaseLogicalName;
    // Reads the whole configuration in one read transaction.
    static BerthixConfig loadConfiguration(QZSQLiteDatabase &database);
    // Replaces everything stored, on the connection of a write transaction that the caller runs.
    static void replaceConfiguration(const BerthixConfig &config, SQLite::Database &connection);
    // Trims, expands "~" (to the host's home folder) and standardises the paths, drops empty entries and later
    // duplicates; with defaults, the default scan paths come first in their written form.
    static QStringList normalizedScanPaths(const QStringList &paths, bool includingDefaults);

private:
    struct LoadResult
    {
        std::unique_ptr<QZSQLiteDatabase> database;
        BerthixConfig config;
        std::optional<BerthixConfigStoreWarning> warning;
        std::optional<QString> persistenceBlockReason;
        std::optional<BlockCause> blockCause;
    };

    static LoadResult bootstrap(const QString &databaseURL, const QString &defaultProfileName);
    static LoadResult replaceDevelopmentDatabase(const QString &databaseURL, const QString &defaultProfileName);
    static void removeDevelopmentDatabase(const QString &databaseURL);
    static LoadResult createFreshDatabase(const QString &databaseURL, std::optional<BerthixConfigStoreWarning> warning,
                                          const BerthixConfig &initialConfig);
    static LoadResult blocked(QString reason);
    static LoadResult blockedByBusyDatabase(QString reason);

    static void runSchemaStep(SQLite::Database &connection);
    static void createAppSettingsTable(SQLite::Database &connection);
    static void createSchema(SQLite::Database &connection);
    static void migrateV3ToV4(SQLite::Database &connection);
    static void migrateV4ToV5(SQLite::Database &connection);
    static void migrateV5ToV6(SQLite::Database &connection);

    BerthixConfigStore(QString databaseURL, QString defaultProfileName, LoadResult result);
    void take(LoadResult result);

    QString m_databaseURL;
    // For a reopen that finds no file any more and so creates one, as a start would.
    QString m_defaultProfileName;
    std::optional<BerthixConfigStoreWarning> m_loadWarning;
    std::unique_ptr<QZSQLiteDatabase> m_database;
    BerthixConfig m_loadedConfig;
    std::optional<QString> m_persistenceBlockReason;
    std::optional<BlockCause> m_blockCause;
};
