/*
 * Checks that QZDesktopDisplayOptions and QZDesktopColorScheme read the desktop's contrast, motion
 * and colour-scheme settings through QZSettingsPortal. Each reader talks to a FakeSettingsPortal
 * on a private bus. Values are read when the reader is built and then followed through
 * SettingChanged signals. Both the freedesktop appearance group and the GNOME interface and
 * accessibility groups are checked. QZDisplayOptions is a shared instance that outlives each test,
 * so the fixture sets both options to false before and after each test; each start case then sets
 * its own values before reading.
 */
#include <CoreUI/Design/DesktopColorScheme.h>
#include <CoreUI/Design/SettingsPortal.h>
#include <CoreUI/Style/DesktopDisplayOptions.h>
#include <CoreUI/Style/DisplayOptions.h>

#include <QTest>

#include <TestSupport/Patience.h>

#include "FakeSettingsPortal.h"

#include <gtest/gtest.h>

using CoreUITesting::FakeSettingsPortal;
using CorvaneCoreUI::Appearance;

namespace {

// These are the three setting groups a reader consults; a key in any other group must be ignored.
const QString portalAppearance = QStringLiteral("org.freedesktop.appearance");
const QString gnomeInterface = QStringLiteral("org.gnome.desktop.interface");
const QString gnomeAccessibility = QStringLiteral("org.gnome.desktop.a11y.interface");

// One stored portal setting: the group and key it is read under, and the value answered.
struct Setting
{
    QString group;
    QString key;
    QVariant value;
};

// The desktop's settings, told by a portal of the test's own; the display options start as the application set them.
class DesktopSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without a running private bus no reader can be built, so the test stops here rather than
        // failing on every expectation.
        ASSERT_TRUE(portal.isRunning()) << "the private bus or its settings portal did not start";
        setOptions(false, false);
    }
    void TearDown() override { setOptions(false, false); }

    void setOptions(bool contrast, bool motion)
    {
        options.setIncreaseContrast(contrast);
        options.setReduceMotion(motion);
    }

    std::unique_ptr<QZSettingsPortal> readPortal()
    {
        return std::make_unique<QZSettingsPortal>(portal.clientBus(), nullptr);
    }

    // The portal's change signal is delivered asynchronously, so each check spins the event loop
    // until the condition holds. The wait gives up after the scaled five-second patience and
    // returns false, which the caller's EXPECT_TRUE reports.
    static bool waitFor(const std::function<bool()> &condition)
    {
        return QTest::qWaitFor(condition, int(BerthixTesting::patience(std::chrono::seconds(5)).count()));
    }

    // This is a reference to the process-wide options, so what one test sets is still seen by the
    // next unless it is reset.
    QZDisplayOptions &options = QZDisplayOptions::shared();
    FakeSettingsPortal portal;
};

// One start case: the portal's settings, the option values the application had set, and the values
// expected once the desktop has been read.
struct StartCase
{
    const char *name;
    std::vector<Setting> settings;
    // What the application had set before the desktop was read.
    bool contrastBefore;
    bool motionBefore;
    bool increaseContrast;
    bool reduceMotion;
};

TEST_F(DesktopSettingsTest, TheDesktopsContrastAndMotionSettingsAreReadAtStart)
{
    // An explicit "no preference" clears a value the application had set: contrast 0 after
    // contrast true gives false. A missing setting or a value of the wrong type leaves the value
    // as it was. With both sources present, either one asking is enough.
    const StartCase cases[] = {
        {"nothing stated leaves the options as set", {}, true, true, true, true},
        {"the portal asks for more contrast",
         {{portalAppearance, QStringLiteral("contrast"), 1u}},
         false,
         false,
         true,
         false},
        {"the portal states no contrast preference",
         {{portalAppearance, QStringLiteral("contrast"), 0u}},
         true,
         false,
         false,
         false},
        {"GNOME's high contrast",
         {{gnomeAccessibility, QStringLiteral("high-contrast"), true}},
         false,
         false,
         true,
         false},
        {"either source asking is enough",
         {{portalAppearance, QStringLiteral("contrast"), 0u},
          {gnomeAccessibility, QStringLiteral("high-contrast"), true}},
         false,
         false,
         true,
         false},
        {"the portal asks for reduced motion",
         {{portalAppearance, QStringLiteral("reduced-motion"), 1u}},
         false,
         false,
         false,
         true},
        {"GNOME's animations off",
         {{gnomeInterface, QStringLiteral("enable-animations"), false}},
         false,
         false,
         false,
         true},
        {"GNOME's animations on",
         {{gnomeInterface, QStringLiteral("enable-animations"), true}},
         false,
         true,
         false,
         false},
        {"a value of another type states nothing",
         {{gnomeInterface, QStringLiteral("enable-animations"), QStringLiteral("no")}},
         false,
         true,
         false,
         true},
    };
    for (const StartCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh portal per case keeps the settings of one case from being read in the next.
        FakeSettingsPortal desktop;
        ASSERT_TRUE(desktop.isRunning());
        for (const Setting &setting : c.settings)
            desktop.set(setting.group, setting.key, setting.value);
        setOptions(c.contrastBefore, c.motionBefore);
        QZSettingsPortal reader(desktop.clientBus(), nullptr);
        // The expectations follow at once with no wait, so the reader must do its first reading
        // inside its constructor.
        QZDesktopDisplayOptions desktopOptions(reader, options, nullptr);
        EXPECT_EQ(options.increaseContrast(), c.increaseContrast);
        EXPECT_EQ(options.reduceMotion(), c.reduceMotion);
    }
}

TEST_F(DesktopSettingsTest, TheOptionsFollowTheDesktopsChanges)
{
    const std::unique_ptr<QZSettingsPortal> reader = readPortal();
    QZDesktopDisplayOptions desktopOptions(*reader, options, nullptr);
    int changes = 0;
    // The reader is the connection's context, so the counter stops being reached once the reader
    // is destroyed at the end of the test.
    QObject::connect(&options, &QZDisplayOptions::changed, reader.get(), [&changes] { ++changes; });

    portal.change(gnomeInterface, QStringLiteral("enable-animations"), false);
    EXPECT_TRUE(waitFor([this] { return options.reduceMotion(); }));
    portal.change(portalAppearance, QStringLiteral("contrast"), 1u);
    EXPECT_TRUE(waitFor([this] { return options.increaseContrast(); }));
    portal.change(gnomeInterface, QStringLiteral("enable-animations"), true);
    EXPECT_TRUE(waitFor([this] { return !options.reduceMotion(); }));
    // Turning animations back on must not touch the contrast set by the earlier change.
    EXPECT_TRUE(options.increaseContrast());
    // Three settings changed, so the test expects exactly three changed signals: one per change,
    // and none at start.
    EXPECT_EQ(changes, 3);
}

TEST_F(DesktopSettingsTest, TheColourSchemeIsReadAndFollowedThroughTheSamePortal)
{
    // The value is stored before the reader is built, so the scheme's first reading already sees
    // dark.
    portal.set(portalAppearance, QStringLiteral("color-scheme"), 1u);
    const std::unique_ptr<QZSettingsPortal> reader = readPortal();
    int calls = 0;
    // The callback counts how often the scheme reports a change after construction.
    QZDesktopColorScheme scheme(*reader, nullptr, [&calls] { ++calls; });
    EXPECT_EQ(scheme.preferred(), Appearance::dark);

    portal.change(portalAppearance, QStringLiteral("color-scheme"), 2u);
    EXPECT_TRUE(waitFor([&] { return scheme.preferred() == Appearance::light; }));
    // A setting of another group changes nothing.
    portal.change(gnomeInterface, QStringLiteral("color-scheme"), QStringLiteral("prefer-dark"));
    // The value 0 means no preference, so preferred() becomes empty.
    portal.change(portalAppearance, QStringLiteral("color-scheme"), 0u);
    EXPECT_TRUE(waitFor([&] { return !scheme.preferred(); }));
    // The test expects one call for each of the two changes to the appearance group's key, and
    // none for the GNOME key.
    EXPECT_EQ(calls, 2);
}

} // namespace
