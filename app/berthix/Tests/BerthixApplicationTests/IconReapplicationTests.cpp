#include <BerthixApplication/Coordinator/BerthixAppCoordinator.h>
#include <BerthixApplication/Coordinator/BerthixDockSyncPolicies.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>

#include <BerthixDomain/IconStyle.h>
#include <HostPlatform/Workspace/CustomIcons.h>
#include <TestSupport/EventLoop.h>
#include <TestSupport/RunTask.h>

#include "AppCoordinatorFixture.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace BerthixApplicationTesting;
using BerthixTesting::runTask;

namespace {

using IconReapplicationTest = AppCoordinatorTest;

TEST_F(IconReapplicationTest, TheConfiguredIconsGoBackOnTheirApplicationsAtStart)
{
    installMailAndNotes();
    const BerthixDockLayoutItem calculator =
        systemApplication(QStringLiteral("Calculator"), QStringLiteral("com.apple.calculator"));
    const QString calculatorPath = *calculator.appPath();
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
    const QString alias = runtime->globalAliasMappings().value(QStringLiteral("com.apple.calculator"));
    ASSERT_FALSE(alias.isEmpty());
    // The Dock shows the alias application under the original's identifier, and the sync verified it.
    const BerthixDockLayoutItem aliasTile = BerthixDockLayoutItem::fromApp(
        BerthixDockApp(QStringLiteral("com.apple.calculator"), alias, QStringLiteral("Calculator"), std::nullopt,
                       std::nullopt, 0, std::nullopt));
    EXPECT_EQ(BerthixDockVerification::identities(pinnedDock()),
              BerthixDockVerification::identities({mail, notes, aliasTile}));
    EXPECT_EQ(runtime->runtimeState().dockSyncState, BerthixDockSyncState::applied(true));
}

TEST_F(IconReapplicationTest, AnOutdatedStyledIconIsRenderedAgainAndOneThatCannotBeAppliedIsRolledBackAlone)
{
    installMailAndNotes();
    // A bundle that takes no custom icon (a folder stands where its icon file would go) and whose identifier no
    // alias application may carry: no road leads a new icon onto it.
    const BerthixDockLayoutItem odd = application(QStringLiteral("Odd"), QStringLiteral("com.example.odd_tool"));
    ASSERT_TRUE(QDir().mkpath(HostPlatform::CustomIcons::iconFilePath(*odd.appPath())));
    writeDock({mail, odd});
    runtime = makeRuntime();
    // Styled icons of an earlier renderer: both must be rendered again; Mail's comes first by its identifier.
    const QString cache = runtime->configDirectory() + QStringLiteral("/style_cache/renderer-v1/sakura");
    const QString oldMail = cache + QStringLiteral("/com-apple-mail.png");
    const QString oldOdd = cache + QStringLiteral("/com-example-odd_tool.png");
    for (const QString &old : {oldMail, oldOdd}) {
        ASSERT_TRUE(QDir().mkpath(cache));
        ASSERT_TRUE(QFile::copy(iconFile(QFileInfo(old).fileName(), Qt::gray), old));
    }
    runtime->setGlobalStyle(toRaw(BerthixIconStyleID::sakura));
    runtime->setGlobalCustomIcon(QStringLiteral("com.apple.mail"), oldMail, false);
    runtime->setGlobalCustomIcon(QStringLiteral("com.example.odd_tool"), oldOdd, false);
    makeCoordinator();

    runTask(coordinator->start());

    const BerthixGlobalIconConfig icons = runtime->globalIconConfig();
    const QString newMail = icons.customIcons.value(QStringLiteral("com.apple.mail"));
    EXPECT_NE(newMail, oldMail) << "rendered again";
    EXPECT_TRUE(newMail.startsWith(runtime->configDirectory() + QStringLiteral("/style_cache/")))
        << newMail.toStdString();
    EXPECT_TRUE(QFile::exists(newMail));
    EXPECT_TRUE(HostPlatform::CustomIcons::hasCustomIcon(*mail.appPath()));
    EXPECT_EQ(storedConfig().globalIcons.customIcons.value(QStringLiteral("com.apple.mail")), newMail);

    EXPECT_EQ(icons.customIcons.value(QStringLiteral("com.example.odd_tool")), oldOdd) << "rolled back";
    EXPECT_FALSE(icons.aliasAppMappings.contains(QStringLiteral("com.example.odd_tool")));
    EXPECT_FALSE(icons.pendingIconApplications.contains(QStringLiteral("com.example.odd_tool")));
    EXPECT_TRUE(icons.manualCustomIcons.isEmpty());
    EXPECT_EQ(icons.activeStyle, toRaw(BerthixIconStyleID::sakura));
    EXPECT_FALSE(HostPlatform::CustomIcons::hasCustomIcon(*odd.appPath()));
    EXPECT_TRUE(dialogs->errors.isEmpty()) << "a start-up re-application shows no failure";
}

// The start-up re-applies before the catalog is loaded and knows only the applications of the Dock and the
// profiles; a configured icon of any other installed application goes on once the catalog finds it, instead of
// staying off until someone changes it again.
TEST_F(IconReapplicationTest, AConfiguredIconOutsideTheProfilesGoesOnOnceTheCatalogFindsItsApplication)
{
    installMailAndNotes();
    const BerthixDockApp maps =
        application(QStringLiteral("Maps"), QStringLiteral("com.apple.Maps")).asDockApp().value();
    writeDock({mail, notes});
    runtime = makeRuntime();
    const QString green = iconFile(QStringLiteral("green.png"), Qt::green);
    runtime->setGlobalCustomIcon(QStringLiteral("com.apple.mail"), green, true);
    runtime->setGlobalCustomIcon(maps.bundleID(), green, true);
    makeCoordinator();

    runTask(coordinator->start());

    EXPECT_TRUE(HostPlatform::CustomIcons::hasCustomIcon(mail.asDockApp()->path()));
    EXPECT_TRUE(BerthixTesting::runUntil([&] { return HostPlatform::CustomIcons::hasCustomIcon(maps.path()); }));
    EXPECT_EQ(runtime->globalCustomIcons().value(maps.bundleID()), green);
}

} // namespace
