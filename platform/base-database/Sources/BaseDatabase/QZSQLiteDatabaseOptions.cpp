/*
 * The two presets differ in journal mode and sync level, and both share a 5000 ms busy timeout.
 */
#include "QZSQLiteDatabaseOptions.h"

QZSQLiteDatabaseOptions QZSQLiteDatabaseOptions::durableState()
{
    return QZSQLiteDatabaseOptions{JournalMode::keepExisting, true, 5000};
}

QZSQLiteDatabaseOptions QZSQLiteDatabaseOptions::cache()
{
    return QZSQLiteDatabaseOptions{JournalMode::writeAheadLog, false, 5000};
}
