#include <QtGlobal>

#include <gtest/gtest.h>

// The resource macros declare the library's registration functions where they are used, which must be outside any
// namespace.
static void registerTheShippedTablesBehindTheTestTables()
{
    Q_CLEANUP_RESOURCE(Berthix);
    Q_INIT_RESOURCE(Berthix);
}

namespace {

// This program's tables (Tables/) stand in for languages that the application ships as well: a pseudo-language that
// shows every key it is asked for, and broken tables. Qt answers a resource path from the resource registered first,
// and the library, loaded before this program, registers its tables first; registering them again before the tests
// puts them behind the program's own.
class TestTablesFirst final : public ::testing::Environment
{
public:
    void SetUp() override { registerTheShippedTablesBehindTheTestTables(); }
};

[[maybe_unused]] ::testing::Environment *const testTablesFirst =
    ::testing::AddGlobalTestEnvironment(new TestTablesFirst);

} // namespace
