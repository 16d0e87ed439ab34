/*
 * Installs a test environment that puts shipped tables behind test tables, re-registering
 * BerthixUI resources through a callback.
 */
#include <TestSupport/ShippedTablesBehind.h>

#include <QtGlobal>

static void reregisterShippedTables()
{
    Q_CLEANUP_RESOURCE(BerthixUI);
    Q_INIT_RESOURCE(BerthixUI);
}

[[maybe_unused]] static ::testing::Environment *const shippedTablesBehind =
    BerthixTesting::putShippedTablesBehindTestTables(&reregisterShippedTables);
