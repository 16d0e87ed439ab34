/*
 * Tests drive the standard update checker with backend configurations around an installed version
 * code of 7, and read what it shows through the notice's object name. A Checker bundles a window,
 * a count of the window provider's calls, and a controller whose provider answers that window.
 * dismiss closes the current notice so that a later step can show another. The cases cover which
 * configuration blocks use and which notice appears, that a newer version is announced once while
 * a required one returns on each activation, and that a check the user asks for shows a notice.
 */
#include <ModUpdate/ModUpdateStandardController.h>

#include <TestSupport/PrivateHostRoot.h>

#include <QMessageBox>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using Configuration = ModAccountServerAppUpdateConfiguration;

const ModUpdateClientIdentity identity{QStringLiteral("Berthix"), QStringLiteral("berthix"), QStringLiteral("LINUX")};

struct Checker
{
    QWidget window;
    int windowRequests = 0;
    // The installed version code is 7, so the configurations that name 8 or 9 are newer and those
    // that name 6 or 7 are not.
    ModUpdateStandardController controller{identity, 7,
                                           [this] {
                                               ++windowRequests;
                                               return &window;
                                           },
                                           QZDiagnosticRecorder()};

    // With no notice this answers a null QString, which compares equal to the empty expected
    // strings in the case tables.
    QString notice() const { return controller.notice() ? controller.notice()->objectName() : QString(); }
    void dismiss() const
    {
        // Does nothing when no notice is shown, so a test can dismiss after a configuration that
        // showed none.
        if (QMessageBox *box = controller.notice())
            box->done(QMessageBox::Ok);
    }
};

TEST(ModUpdateStandardControllerTest, TheBackendsConfigurationDecidesWhatTheUserIsToldAndWhetherUseIsBlocked)
{
    const struct
    {
        const char *name;
        std::optional<Configuration> configuration;
        bool blocked;
        const char *notice;
    } cases[] = {
        {"no configuration", std::nullopt, false, ""},
        {"the installed version", Configuration{7, QStringLiteral("true")}, false, ""},
        {"an older version, required", Configuration{6, QStringLiteral("1")}, false, ""},
        {"a newer version", Configuration{8, QString()}, false, "ModUpdate.available"},
        {"a newer version, not required", Configuration{8, QStringLiteral("false")}, false, "ModUpdate.available"},
        {"a newer version, required", Configuration{8, QStringLiteral(" Force\n")}, true, "ModUpdate.required"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Checker checker;
        checker.controller.applyServerConfiguration(c.configuration);
        EXPECT_EQ(checker.controller.isUsageBlocked(), c.blocked);
        EXPECT_EQ(checker.notice(), QString::fromLatin1(c.notice));
        if (checker.controller.notice()) {
            EXPECT_EQ(checker.controller.notice()->parentWidget(), &checker.window);
            EXPECT_EQ(checker.controller.notice()->windowModality(), Qt::WindowModal);
            // While a notice is on screen, canCheckForUpdates answers false.
            EXPECT_FALSE(checker.controller.canCheckForUpdates()) << "one notice at a time";
        }
    }
}

TEST(ModUpdateStandardControllerTest, ANewerVersionIsAnnouncedOnceAndARequiredOneAgainOnEveryActivation)
{
    Checker checker;
    checker.controller.applyServerConfiguration(Configuration{8, QString()});
    checker.dismiss();
    checker.controller.applyServerConfiguration(Configuration{8, QString()});
    EXPECT_EQ(checker.notice(), QString()) << "the same version again";
    checker.controller.applicationDidBecomeActive();
    EXPECT_EQ(checker.notice(), QString()) << "an optional update is not repeated";

    checker.controller.applyServerConfiguration(Configuration{9, QStringLiteral("required")});
    EXPECT_EQ(checker.notice(), QStringLiteral("ModUpdate.required"));
    checker.dismiss();
    EXPECT_TRUE(checker.controller.canCheckForUpdates());
    // The required version 9 is still newer than 7, so activation shows its notice again even
    // though it was dismissed.
    checker.controller.applicationDidBecomeActive();
    EXPECT_EQ(checker.notice(), QStringLiteral("ModUpdate.required"));

    checker.dismiss();
    checker.controller.applyServerConfiguration(std::nullopt);
    EXPECT_FALSE(checker.controller.isUsageBlocked()) << "a configuration of none lifts the block";
}

TEST(ModUpdateStandardControllerTest, ACheckTheUserAsksForTellsWhatIsKnown)
{
    const struct
    {
        std::optional<Configuration> configuration;
        const char *notice;
    } cases[] = {
        {std::nullopt, "ModUpdate.current"},
        {Configuration{7, QString()}, "ModUpdate.current"},
        {Configuration{8, QString()}, "ModUpdate.available"},
        {Configuration{8, QStringLiteral("yes")}, "ModUpdate.required"},
    };
    for (const auto &c : cases) {
        Checker checker;
        checker.controller.applyServerConfiguration(c.configuration);
        // Closing any notice the configuration showed leaves the screen free, so the notice read
        // next is the one the check shows.
        checker.dismiss();
        checker.controller.checkForUpdatesNow();
        EXPECT_EQ(checker.notice(), QString::fromLatin1(c.notice));
        QMessageBox *shown = checker.controller.notice();
        checker.controller.checkForUpdatesNow();
        EXPECT_EQ(checker.controller.notice(), shown) << "a second check while one is shown starts nothing";
    }
}

} // namespace
