/*
 * Tests how the update check is wired into the host. The client identity is built from the
 * application environment. The installed build number is read from a property list. The shipped
 * bundle names its version and build. A required update disables every catalog command and leaves
 * only Hide and Quit in the application menu while its notice is open; "Check for Updates…"
 * returns once the notice is dismissed.
 */
#include "HostTestSupport.h"

#include <BerthixApp/Commands/BerthixCommandCenter.h>
#include <BerthixApp/Host/BerthixBundleInformation.h>
#include <BerthixApp/Menu/BerthixApplicationMenu.h>
#include <BerthixApp/Updates/BerthixUpdateIdentity.h>

#include <BaseInject/QZAppEnvironment.h>
#include <CoreUI/Commands/CommandCatalog.h>
#include <ModUpdate/ModUpdateStandardController.h>

#include <TestSupport/PrivateHostRoot.h>
#include <TestSupport/RunTask.h>

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace {

TEST(BerthixUpdateIdentityTest, TheCheckerKnowsTheProductThisPlatformAndTheInstalledBuild)
{
    const QZAppEnvironment environment(QStringLiteral("/state"));
    const ModUpdateClientIdentity identity = BerthixUpdateIdentity::clientIdentity(environment);
    EXPECT_EQ(identity.productName, environment.identity().productName);
    EXPECT_EQ(identity.applicationID, environment.identity().backendAppID);
    // The platform is the fixed string "LINUX", not one derived from the environment.
    EXPECT_EQ(identity.platform, QStringLiteral("LINUX"));

    // Wraps a fragment in a property-list document with one dict, so each case varies only the
    // version entry.
    const auto list = [](const QByteArray &version) -> QByteArray {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>" + version + "</dict></plist>";
    };
    // Only a CFBundleVersion string holding a whole number counts, and surrounding spaces are
    // accepted (" 7 " gives 7). A dotted "1.2", an integer element, a missing key and text that is
    // not a property list all give 0.
    const struct
    {
        QByteArray list;
        std::int64_t code;
    } cases[] = {
        {list("<key>CFBundleVersion</key><string>42</string>"), 42},
        {list("<key>CFBundleVersion</key><string> 7 </string>"), 7},
        {list("<key>CFBundleVersion</key><string>1.2</string>"), 0},
        {list("<key>CFBundleVersion</key><integer>42</integer>"), 0},
        {list(""), 0},
        {"not a property list", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BerthixUpdateIdentity::installedVersionCode(c.list), c.code) << c.list.toStdString();
}

// The feedback's device text and the update check read the same bundle: the one the program ships names a build.
TEST(BerthixBundleInformationTest, TheShippedBundleGivesItsVersionAndBuild)
{
    // Reads the Info.plist from the program's own Qt resource, the same bytes the running
    // application sees.
    QFile shipped(QStringLiteral(":/Berthix/Info.plist"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QByteArray list = shipped.readAll();
    EXPECT_EQ(BerthixBundleInformation::bundleVersion(list),
              (QZBundleVersion{QStringLiteral("0.1.0"), QStringLiteral("1")}));
    // Unreadable input gives a default-constructed version rather than an error.
    EXPECT_EQ(BerthixBundleInformation::bundleVersion("not a property list"), QZBundleVersion{});
}

TEST(UpdateWiringTest, ARequiredUpdateLeavesOnlyQuitAndCheckingToTheUser)
{
    HostTesting::HostHarness harness;
    BerthixApplicationHost host(HostTesting::crashRuntime(), harness.seams());
    host.installApplicationMenu();
    // The update controller exists only after bootstrap, so it is checked as null first and
    // non-null afterwards.
    EXPECT_EQ(host.updateController(), nullptr);
    BerthixTesting::runTask(host.bootstrap({}));
    ASSERT_NE(host.updateController(), nullptr);

    // The configuration passed here is expected to block usage, and the next line asserts that it
    // does.
    host.updateController()->applyServerConfiguration(
        ModAccountServerAppUpdateConfiguration{1'000'000, QStringLiteral("true")});
    ASSERT_TRUE(host.updateController()->isUsageBlocked());
    // Every command the catalog defines must be disabled while usage is blocked. A failure names
    // the command's ID.
    for (const QZCommandDefinition &definition : host.commandCenter()->catalog().definitions())
        EXPECT_FALSE(host.commandCenter()->catalog().state(definition.id).isEnabled())
            << definition.id.rawValue().toStdString();

    QMenu *application = host.applicationMenu()->menus().at(0);
    QStringList enabled;
    // What the open menu offers: its command items asked of the catalog, the others of the host.
    const auto enabledItems = [&] {
        enabled.clear();
        Q_EMIT application->aboutToShow();
        for (const QAction *item : application->actions()) {
            if (!item->isSeparator() && item->isEnabled())
                enabled.append(item->text());
        }
        Q_EMIT application->aboutToHide();
        return enabled;
    };
    // The notice of the required update is on screen: no second check meanwhile.
    EXPECT_EQ(enabledItems(), (QStringList{QStringLiteral("Hide Berthix"), QStringLiteral("Quit Berthix")}));
    // The cast relies on the host's controller being the standard one. Closing its notice with Ok
    // ends the required-update notice.
    static_cast<ModUpdateStandardController *>(host.updateController())->notice()->done(QMessageBox::Ok);
    EXPECT_EQ(enabledItems(), (QStringList{QStringLiteral("Check for Updates…"), QStringLiteral("Hide Berthix"),
                                           QStringLiteral("Quit Berthix")}));
}

} // namespace
