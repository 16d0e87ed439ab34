/*
 * Hands putShippedTablesBehindTestTables a callback that unloads and reloads the Berthix Qt
 * resource, and keeps the environment it returns in a static.
 */
#include <TestSupport/ShippedTablesBehind.h>

#include <QtGlobal>

static void reregisterShippedTables()
{
    Q_CLEANUP_RESOURCE(Berthix);
    Q_INIT_RESOURCE(Berthix);
}

[[maybe_unused]] static ::testing::Environment *const shippedTablesBehind =
    BerthixTesting::putShippedTablesBehindTestTables(&reregisterShippedTables);
