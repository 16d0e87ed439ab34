/*
 * Gathers every interface's table setup and route installation into two entry points; the server
 * calls createTables once and then installRoutes.
 */
#include <BackendStandIn/BackendAccounts.h>
#include <BackendStandIn/BackendEmailCodes.h>
#include <BackendStandIn/BackendFeedback.h>
#include <BackendStandIn/BackendRouter.h>

namespace BackendStandIn {

void createTables(QZSQLiteDatabase &database)
{
    BackendAccounts::createTables(database);
    BackendEmailCodes::createTables(database);
    BackendFeedback::createTables(database);
}

void installRoutes(BackendRouter &router, BackendServices services)
{
    // Each install function gets the same services by value; the references inside point to the
    // server's single store instances.
    installAccountRoutes(router, services);
    installEmailLoginRoutes(router, services);
    installAvatarRoutes(router, services);
    installFeedbackRoutes(router, services);
    installDiagnosticsRoutes(router, services);
}

} // namespace BackendStandIn
