/*
 * Registers a global test environment whose SetUp runs the given function once, before any test;
 * gtest takes ownership of the environment it is handed.
 */
#include "ShippedTablesBehind.h"

namespace BerthixTesting {

namespace {

class ShippedTablesBehind final : public ::testing::Environment
{
public:
    explicit ShippedTablesBehind(void (*reregisterLibraryResource)())
        : m_reregisterLibraryResource(reregisterLibraryResource)
    {
    }
    void SetUp() override { m_reregisterLibraryResource(); }

private:
    void (*m_reregisterLibraryResource)();
};

} // namespace

::testing::Environment *putShippedTablesBehindTestTables(void (*reregisterLibraryResource)())
{
    return ::testing::AddGlobalTestEnvironment(new ShippedTablesBehind(reregisterLibraryResource));
}

} // namespace BerthixTesting
