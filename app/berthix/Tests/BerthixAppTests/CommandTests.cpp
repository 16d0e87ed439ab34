/*
 * Checks the command center over a fake host. It covers the catalog's order, shortcuts, roles,
 * titles and categories, and which commands are enabled for each availability and update state. It
 * also checks that a command reaches the host only when enabled and otherwise beeps, and that both
 * palette commands open one palette that survives a reconfigure. Finally it checks menu validation
 * for the items that act through the host. Each Commands fixture owns a fake target, configures
 * the center over it and counts beeps through a scoped hook.
 */
#include "CommandTestSupport.h"

#include <BerthixApp/Commands/BerthixCommandCenter.h>
#include <BerthixApp/Localization/BerthixAppL10n.h>

#include <CoreUI/Commands/CommandCatalog.h>
#include <CoreUI/Commands/CommandPaletteController.h>
#include <CoreUI/SystemBeep.h>

#include <TestSupport/PrivateHostRoot.h>

#include <gtest/gtest.h>

#include <set>

namespace {

using HostTesting::FakeCommandTarget;
using HostTesting::texts;
using Action = BerthixMenuAction;

// The raw ids in the catalog's order.
QStringList ids(const QZCommandCatalog &catalog)
{
    QStringList ids;
    for (const QZCommandDefinition &definition : catalog.definitions())
        ids.append(definition.id.rawValue());
    return ids;
}

// Members are built in declaration order, and the constructor body runs after all of them, so the
// target and the beep hook exist before configure runs.
struct Commands
{
    std::shared_ptr<FakeCommandTarget> target = std::make_shared<FakeCommandTarget>();
    BerthixCommandCenter center;
    int beeps = 0;
    // The hook counts beeps instead of sounding them, and only while the fixture lives.
    CorvaneCoreUI::ScopedBeepHook hook{[this] { ++beeps; }};

    // With icon settings offered, the catalog gains the icon.style command.
    explicit Commands(bool offersIconSettings = false) { center.configure(target, offersIconSettings); }
};

TEST(BerthixCommandCenterTest, TheCatalogHoldsTheCommandsInOrderWithTheirShortcutsAndRoles)
{
    const QStringList withoutIconStyle =
        texts({"settings", "profile.new", "profile.rename", "profile.delete", "layout.edit", "layout.save",
               "layout.cancel", "scan-folders.open", "search.focus", "commands.search", "guide.show",
               "commands.reference", "feedback.send", "diagnostics.export"});
    EXPECT_EQ(ids(Commands().center.catalog()), withoutIconStyle);
    QStringList withIconStyle = withoutIconStyle;
    // Index 8 puts icon.style right after scan-folders.open and before search.focus.
    withIconStyle.insert(8, QStringLiteral("icon.style"));
    EXPECT_EQ(ids(Commands(true).center.catalog()), withIconStyle);

    const Commands commands;
    QStringList shortcuts;
    // Each row is the id, then the shortcut's display text if there is one, then destructive for
    // that role; only profile.delete carries it.
    for (const QZCommandDefinition &definition : commands.center.catalog().definitions()) {
        QString row = definition.id.rawValue();
        if (definition.shortcut)
            row += u' ' + definition.shortcut->displayText();
        if (definition.role == QZCommandRole::destructive)
            row += QStringLiteral(" destructive");
        shortcuts.append(row);
    }
    const QStringList expected{QStringLiteral("settings ⌘,"),     QStringLiteral("profile.new ⌘N"),
                               QStringLiteral("profile.rename"),  QStringLiteral("profile.delete destructive"),
                               QStringLiteral("layout.edit ⌘E"),  QStringLiteral("layout.save ⌘S"),
                               QStringLiteral("layout.cancel ⎋"), QStringLiteral("scan-folders.open"),
                               QStringLiteral("search.focus ⌘F"), QStringLiteral("commands.search ⌘K"),
                               QStringLiteral("guide.show ⌘?"),   QStringLiteral("commands.reference ⌘/"),
                               QStringLiteral("feedback.send"),   QStringLiteral("diagnostics.export")};
    EXPECT_EQ(shortcuts, expected);
    // No two commands share a shortcut.
    EXPECT_TRUE(commands.center.catalog().shortcutConflicts().isEmpty());

    const QZCommandDefinition settings = *commands.center.catalog().definition("settings");
    EXPECT_EQ(settings.title, QStringLiteral("Settings…"));
    EXPECT_EQ(settings.category, settings.title) << "the settings command is its own category";
    EXPECT_EQ(commands.center.catalog().definition("profile.new")->category, QStringLiteral("File"));
    EXPECT_EQ(commands.center.catalog().definition("scan-folders.open")->title, QStringLiteral("Scan Folders…"));
    EXPECT_EQ(commands.center.catalog().definition("scan-folders.open")->category, QStringLiteral("File"));
    EXPECT_EQ(commands.center.catalog().definition("search.focus")->category, QStringLiteral("View"));
    EXPECT_EQ(commands.center.catalog().definition("feedback.send")->category, QStringLiteral("Help"));
}

TEST(BerthixCommandCenterTest, StatesFollowTheLifecycleEditingAndARequiredUpdate)
{
    // These are enabled in every case except a required update, which disables all of them.
    const QStringList alwaysList = texts({"settings", "scan-folders.open", "search.focus", "commands.search",
                                          "guide.show", "commands.reference", "feedback.send", "diagnostics.export"});
    const std::set<QString> always(alwaysList.begin(), alwaysList.end());
    const auto with = [&always](std::initializer_list<const char *> more) {
        std::set<QString> enabled = always;
        for (const char *id : more)
            enabled.insert(QString::fromLatin1(id));
        return enabled;
    };
    BerthixCommandAvailability idle;
    // idle allows the profile commands and layout editing. editing allows saving and cancelling.
    // everything adds cancelling and the icon style on top of idle.
    idle.canCreateProfile = idle.canRenameProfile = idle.canDeleteProfile = idle.canEditLayout = true;
    BerthixCommandAvailability editing;
    editing.canEditLayout = editing.canCancelEditing = true;
    BerthixCommandAvailability everything = idle;
    everything.canCancelEditing = everything.canOpenIconStyle = true;
    // Each case names the exact set of enabled ids. An update checker that blocks nothing leaves
    // idle unchanged. A required update empties the set even with everything available.
    const struct
    {
        const char *name;
        std::optional<BerthixCommandAvailability> availability;
        std::optional<BerthixUpdateFlags> updates;
        std::set<QString> enabled;
    } cases[] = {
        {"before the lifecycle exists", std::nullopt, std::nullopt, always},
        {"a failed start: nothing available", BerthixCommandAvailability(), std::nullopt, always},
        {"a profile to edit", idle, std::nullopt,
         with({"profile.new", "profile.rename", "profile.delete", "layout.edit"})},
        {"while editing", editing, std::nullopt, with({"layout.save", "layout.cancel"})},
        {"an update checker that blocks nothing", idle, BerthixUpdateFlags{true, false},
         with({"profile.new", "profile.rename", "profile.delete", "layout.edit"})},
        {"a required update", everything, BerthixUpdateFlags{true, true}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Commands commands(true);
        commands.target->availability = c.availability;
        commands.target->updates = c.updates;
        for (const QZCommandDefinition &definition : commands.center.catalog().definitions()) {
            const QZCommandState state = commands.center.catalog().state(definition.id);
            const bool enabled = c.enabled.count(definition.id.rawValue()) > 0;
            // A disabled state must carry this exact reason to compare equal.
            EXPECT_EQ(state, enabled ? QZCommandState::enabled()
                                     : QZCommandState::disabled(QStringLiteral("Not available right now")))
                << definition.id.rawValue().toStdString();
        }
    }
}

TEST(BerthixCommandCenterTest, ACommandReachesTheTargetOnlyWhenEnabledAndARefusalOnlyBeeps)
{
    Commands commands;
    QZCommandCatalog &catalog = commands.center.catalog();
    // The fixture has no availability, so profile.new is refused with a beep; an unknown id also
    // beeps, which gives two.
    catalog.perform("profile.new", QZCommandInvocationSource::keyboard);
    catalog.perform("no.such.command", QZCommandInvocationSource::keyboard);
    EXPECT_EQ(commands.beeps, 2);

    BerthixCommandAvailability editing;
    editing.canEditLayout = editing.canCancelEditing = true;
    commands.target->availability = editing;
    // Each id is enabled either by editing or in every case, so each reaches the target in this
    // order and the beep count stays at two.
    for (const char *id :
         {"layout.save", "layout.cancel", "scan-folders.open", "feedback.send", "diagnostics.export", "guide.show"})
        catalog.perform(QZCommandID(QString::fromLatin1(id)), QZCommandInvocationSource::menu);
    EXPECT_EQ(commands.target->performed,
              (QList<Action>{Action::toggleEditing, Action::cancelEditing, Action::openScanPaths, Action::sendFeedback,
                             Action::exportDiagnostics, Action::showProductGuide}));
    EXPECT_EQ(commands.beeps, 2);

    // The catalog holds its host weakly: with the host gone, nothing is available.
    commands.target.reset();
    // settings stays enabled without a host, since it is in the always-enabled set, yet performing
    // it reaches nothing.
    EXPECT_FALSE(catalog.state("layout.save").isEnabled());
    EXPECT_TRUE(catalog.state("settings").isEnabled());
    catalog.perform("settings", QZCommandInvocationSource::menu);
    EXPECT_EQ(commands.beeps, 2) << "an enabled command whose host is gone does nothing, without a beep";
}

// Neither palette command goes to the host: performed stays empty at the end.
TEST(BerthixCommandCenterTest, BothPaletteCommandsOpenTheOnePaletteWhichARebuildKeeps)
{
    Commands commands;
    QZCommandPaletteController *palette = commands.center.palette();
    ASSERT_NE(palette, nullptr);
    for (const char *id : {"commands.search", "commands.reference"}) {
        commands.center.catalog().perform(QZCommandID(QString::fromLatin1(id)), QZCommandInvocationSource::menu);
        ASSERT_NE(palette->panel(), nullptr);
        EXPECT_TRUE(palette->panel()->isVisible()) << id;
        // Dismissing between runs makes the second command prove that it opens the panel itself.
        palette->dismiss();
    }
    commands.center.configure(commands.target, false);
    // Configuring again over the same target keeps the same palette object.
    EXPECT_EQ(commands.center.palette(), palette);
    EXPECT_EQ(commands.target->performed, QList<Action>());
}

TEST(BerthixMenuValidationTest, HostItemsFollowTheUpdateCheckerAndTheLifecycle)
{
    // Quit is enabled in every case. Settings is disabled only by a required update. Check for
    // updates follows the first update flag whether or not the lifecycle exists.
    const struct
    {
        const char *name;
        bool lifecycle;
        std::optional<BerthixUpdateFlags> updates;
        // Check for updates, Quit, Settings, New profile (as an item acting through the host).
        std::array<bool, 4> enabled;
    } cases[] = {
        {"nothing started", false, std::nullopt, {false, true, true, false}},
        {"a checker before the lifecycle", false, BerthixUpdateFlags{true, false}, {true, true, true, false}},
        {"a checker that cannot check now", true, BerthixUpdateFlags{false, false}, {false, true, true, true}},
        {"started", true, BerthixUpdateFlags{true, false}, {true, true, true, true}},
        {"a required update", true, BerthixUpdateFlags{true, true}, {true, true, false, false}},
        {"a required update, checking", true, BerthixUpdateFlags{false, true}, {false, true, false, false}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeCommandTarget target;
        // The lifecycle is modelled as the presence of an availability. A default one is enough
        // for New profile, which is enabled whenever the lifecycle exists and no update is
        // required.
        if (c.lifecycle)
            target.availability = BerthixCommandAvailability();
        target.updates = c.updates;
        const std::array<bool, 4> enabled{
            BerthixMenuValidation::isEnabled(Action::checkForUpdates, target),
            BerthixMenuValidation::isEnabled(Action::quit, target),
            BerthixMenuValidation::isEnabled(Action::openSettings, target),
            BerthixMenuValidation::isEnabled(Action::createProfile, target),
        };
        EXPECT_EQ(enabled, c.enabled);
    }
}

} // namespace
