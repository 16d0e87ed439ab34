#include <BackendStandIn/BackendAccounts.h>
#include <BackendStandIn/BackendRouter.h>

namespace BackendStandIn {

void createTables(QZSQLiteDatabase &database)
{
    BackendAccounts::createTables(database);
}

void installRoutes(BackendRouter &router, BackendServices services)
{
    installAccountRoutes(router, services);
}

} // namespace BackendStandIn
