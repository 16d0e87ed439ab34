#pragma once

// How a database file is opened. The presets are the only forms callers use.
struct QZSQLiteDatabaseOptions
{
    enum class JournalMode {
        // The mode the file already has; opening writes nothing, so a file that is then refused keeps its bytes.
        keepExisting,
        // Write-ahead log: concurrent readers, cheaper commits; switching a file to it rewrites its header.
        writeAheadLog,
    };

    JournalMode journalMode = JournalMode::keepExisting;
    // FULL syncs the journal and the file at every commit; NORMAL may lose the last commits on power loss.
    bool fullSynchronous = true;
    int busyTimeoutMilliseconds = 5000;

    // Data that cannot be rebuilt: nothing is written at open, every commit reaches the disk.
    static QZSQLiteDatabaseOptions durableState();
    // Rebuildable caches: speed over durability.
    static QZSQLiteDatabaseOptions cache();

    bool operator==(const QZSQLiteDatabaseOptions &) const = default;
};
