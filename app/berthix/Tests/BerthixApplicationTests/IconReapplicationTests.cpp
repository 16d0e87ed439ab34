#include <BerthixApplication/Coordinator/BerthixAppCoordinator.h>
#include <BerthixApplication/Coordinator/BerthixDockSyncPolicies.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>

#include <HostPlatform/Workspace/CustomIcons.h>
#include <TestSupport/RunTask.h>

#include "AppCoordinatorFixture.h"

#include <gtest/gtest.h>

using namespace BerthixApplicationTesting;
using BerthixTesting::runTask;

namespace {

using IconReapplicationTest = AppCoordinatorTest;

TEST_F(IconReapplicationTest, TheConfiguredIconsGoBackOnTheirApplicationsAtStart)
{
    installMailAndNotes();
    const QString calculatorPath = generator.createApplication(
        host.systemApplicationsDirectory(), {QStringLiteral("Calculator"), QStringLiteral("com.apple.calculator")});
    const BerthixDockLayoutItem calculator = BerthixDockLayoutItem::fromApp(
        BerthixDockApp(QStringLiteral("com.apple.calculator"), calculatorPath, QStringLiteral("Calculator"),
                       std::nullopt, std::nullopt, 0, std::nullopt));
    writeDock({mail, notes, calculator});
    runtime = makeRuntime();
    const QString green = iconFile(QStringLiteral("green.png"), Qt::green);
    runtime->setGlobalCustomIcon(QStringLiteral("com.apple.mail"), green, true);
    runtime->setGlobalCustomIcon(QStringLiteral("com.apple.calculator"), green, true);
    runtime->setGlobalCustomIcon(QStringLiteral("com.apple.Notes"), temp.filePath(QStringLiteral("gone.png")), true);
    makeCoordinator();

    runTask(coordinator->start());

    EXPECT_TRUE(HostPlatform::CustomIcons::hasCustomIcon(mail.asDockApp()->path())) << "put on the bundle itself";
    EXPECT_FALSE(HostPlatform::CustomIcons::hasCustomIcon(notes.asDockApp()->path())) << "its icon file is gone";
    EXPECT_FALSE(HostPlatform::CustomIcons::hasCustomIcon(calculatorPath)) << "a system bundle is never written";
    const std::optional<QString> alias = runtime->globalAliasMappings().value(QStringLiteral("com.apple.calculator"));
    ASSERT_TRUE(alias);
    // The Dock shows the alias application under the original's identifier, and the sync verified it.
    const BerthixDockLayoutItem aliasTile = BerthixDockLayoutItem::fromApp(
        BerthixDockApp(QStringLiteral("com.apple.calculator"), *alias, QStringLiteral("Calculator"), std::nullopt,
                       std::nullopt, 0, std::nullopt));
    EXPECT_EQ(BerthixDockVerification::identities(pinnedDock()),
              BerthixDockVerification::identities({mail, notes, aliasTile}));
    EXPECT_EQ(runtime->runtimeState().dockSyncState, BerthixDockSyncState::applied(true));
}

} // namespace
