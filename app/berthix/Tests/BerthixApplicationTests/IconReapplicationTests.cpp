#include <BerthixApplication/Coordinator/BerthixAppCoordinator.h>
#include <BerthixApplication/Coordinator/BerthixDockSyncPolicies.h>
#include <BerthixApplication/IconManagement/BerthixIconCoordinator.h>
#include <BerthixApplication/IconManagement/BerthixIconPhysicalApplying.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>

#include <BerthixDomain/IconStyle.h>
#include <HostPlatform/Workspace/CustomIcons.h>
#include <TestSupport/EventLoop.h>
#include <TestSupport/RunTask.h>

#include "AppCoordinatorFixture.h"
#include "ForwardingIconApplicator.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <semaphore>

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

// The live icon applicator, except that the change of one application waits on the icon lane until the test lets
// it go on: whatever the test does meanwhile happens while the icons are going on.
class HoldingIconApplicator final : public ForwardingIconApplicator
{
public:
    HoldingIconApplicator(std::shared_ptr<BerthixIconPhysicalApplying> live, QString heldBundleID)
        : ForwardingIconApplicator(std::move(live))
        , m_heldBundleID(std::move(heldBundleID))
    {
    }

    bool isHolding() const { return m_holding; }
    void release() { m_release.release(); }

    bool applyPrepared(const BerthixPreparedIcon &icon, const BerthixDockApp &app) override
    {
        if (app.bundleID() == m_heldBundleID && !m_held.exchange(true)) {
            m_holding = true;
            m_release.acquire();
            m_holding = false;
        }
        return ForwardingIconApplicator::applyPrepared(icon, app);
    }

private:
    const QString m_heldBundleID;
    std::atomic<bool> m_held = false;
    std::atomic<bool> m_holding = false;
    std::binary_semaphore m_release{0};
};

// Configured icons of many installed applications outside the profiles: they go on one by one once the catalog
// finds them, while the window takes input.
class CatalogIconsTest : public AppCoordinatorTest
{
protected:
    void SetUp() override
    {
        installMailAndNotes();
        QList<BerthixDockLayoutItem> dock{mail, notes};
        for (int number = 0; number < 24; ++number) {
            const QString name = QStringLiteral("Tool %1").arg(number, 2, 10, QLatin1Char('0'));
            const QString bundleID = QStringLiteral("com.example.tool%1").arg(number, 2, 10, QLatin1Char('0'));
            const BerthixDockLayoutItem tile = application(name, bundleID);
            tools.append(tile.asDockApp().value());
            if (toolsPinned)
                dock.append(tile);
        }
        writeDock(dock);
        runtime = makeRuntime();
        const QString green = iconFile(QStringLiteral("green.png"), Qt::green);
        for (const BerthixDockApp &tool : std::as_const(tools))
            runtime->setGlobalCustomIcon(tool.bundleID(), green, true);
        // The second icon waits until the test lets it go on.
        adaptAdapters = [this](BerthixAppAdapters &adapters) {
            holding = std::make_shared<HoldingIconApplicator>(adapters.iconApplicator, tools.at(1).bundleID());
            adapters.iconApplicator = holding;
        };
        makeCoordinator();
    }

    void TearDown() override
    {
        if (holding && holding->isHolding())
            holding->release();
        AppCoordinatorTest::TearDown();
    }

    static bool hasIcon(const BerthixDockApp &app) { return HostPlatform::CustomIcons::hasCustomIcon(app.path()); }
    qsizetype iconsOn() const { return std::count_if(tools.cbegin(), tools.cend(), hasIcon); }
    // Once a job of the icon lane's own, queued behind the change in hand, has answered: the change's answer came
    // first, and the road has taken its next turn.
    void afterTheChangeInHand()
    {
        runTask(coordinator->iconCoordinator()->usableAliasPath(tools.first().bundleID(), QString(), {}));
    }

    // The user quits with unsaved edits while the second icon goes on, and takes the quit back a while later.
    void quitWithUnsavedEditsAndTakeItBack()
    {
        runtime->applyRuntime(BerthixAppStateIntent::beginEditing({notes}, false));
        QCoro::Task<bool> quitting = coordinator->prepareForTermination();
        ASSERT_TRUE(dialogs->pendingQuestion.has_value());
        holding->release();
        afterTheChangeInHand();
        EXPECT_EQ(iconsOn(), 2) << "no icon goes on while the quit asks";
        dialogs->pendingQuestion->resume(BerthixUnsavedChangesResolution::returnToEditing);
        EXPECT_FALSE(runTask(std::move(quitting)));
    }

    // In the Dock, which the first start makes the profile: their icons go on at start.
    bool toolsPinned = false;
    // In the order they go on.
    QList<BerthixDockApp> tools;
    std::shared_ptr<HoldingIconApplicator> holding;
};

TEST_F(CatalogIconsTest, AQuitTakenBackWhileTheIconsGoOnLetsThemAllGoOn)
{
    dialogs->answersLater = true;
    runTask(coordinator->start());
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return holding->isHolding(); }));
    ASSERT_NO_FATAL_FAILURE(quitWithUnsavedEditsAndTakeItBack());

    EXPECT_TRUE(BerthixTesting::runUntil([&] { return iconsOn() == tools.size(); }));
    EXPECT_TRUE(runtime->runtimeState().editingState.isEditing());
    EXPECT_FALSE(coordinator->isTerminating());
}

class PinnedIconsTest : public CatalogIconsTest
{
protected:
    PinnedIconsTest() { toolsPinned = true; }
};

// The start's own road: its icons and the Dock sync after them wait for the answer, then run to their end.
TEST_F(PinnedIconsTest, AQuitTakenBackWhileTheStartPutsTheIconsOnLetsTheStartGoOnToItsEnd)
{
    dialogs->answersLater = true;
    QCoro::Task<void> starting = coordinator->start();
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return holding->isHolding(); }));
    ASSERT_NO_FATAL_FAILURE(quitWithUnsavedEditsAndTakeItBack());
    runTask(std::move(starting));

    EXPECT_EQ(iconsOn(), tools.size());
    const QList<QZDiagnosticEvent> activated =
        events->events(QStringLiteral("berthix.dock"), QStringLiteral("activation.completed"));
    ASSERT_EQ(activated.size(), 1);
    EXPECT_EQ(activated.first().fields.value(QStringLiteral("synchronized")), QZDiagnosticFieldValue::boolean(true))
        << "the start's Dock sync waited for the answer instead of giving up";
}

// The catalog's icons are put on as the configuration wants them when their turn comes, not as it was when they
// began: a reset meanwhile would otherwise be undone, leaving the bundle customised with no icon configured.
TEST_F(CatalogIconsTest, AnIconResetWhileTheIconsGoOnStaysOff)
{
    runTask(coordinator->start());
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return holding->isHolding(); }));
    const BerthixDockApp reset = tools.takeLast();

    // The reset's own change of the bundle queues behind the icon in hand; the configuration changes at once.
    QCoro::Task<void> resetting = coordinator->resetCustomIcon(reset.bundleID());
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return !runtime->globalCustomIcons().contains(reset.bundleID()); }));
    holding->release();
    runTask(std::move(resetting));

    ASSERT_TRUE(BerthixTesting::runUntil([&] { return iconsOn() == tools.size(); }));
    settle();
    EXPECT_FALSE(runtime->globalCustomIcons().contains(reset.bundleID()));
    EXPECT_FALSE(hasIcon(reset)) << "the bundle keeps its own icon";
}

} // namespace
