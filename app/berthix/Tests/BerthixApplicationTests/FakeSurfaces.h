/*
 * A test double that implements the main window, menu bar, icon settings and window stack surfaces
 * in one object, so a single instance can stand in for all of them. Each call appends a short text
 * such as "window.update <profile> <a,b>" to calls, so a test can read the order of everything the
 * coordinator did. Public fields choose what the queries return, and onUpdate hooks work after
 * each window update. setIntentSink keeps the sink so a test can send intents as if they came from
 * the window.
 */
#pragma once

#include <BerthixApplication/Coordinator/BerthixAppSurfaces.h>

#include <ModUser/ModUserIdentityPresentation.h>

#include <QStringList>

#include <functional>

namespace BerthixApplicationTesting {

// Every surface the coordinator and the lifecycle reach, each logging its calls into one shared list in order.
class FakeSurfaces final
    : public BerthixMainWindowSurface
    , public BerthixMenuBarSurface
    , public BerthixIconSettingsSurface
    , public BerthixWindowStackSurface
{
public:
    QWidget *window() const override { return widget; }
    void setIntentSink(IntentSink sink) override { intentSink = std::move(sink); }
    void updateIdentity(const ModUserIdentityPresentation &presentation) override
    {
        calls.append(QStringLiteral("window.identity ") + presentation.title);
    }
    void update(const BerthixMainSnapshot &, const QStringList &profiles, const QString &activeProfile,
                const BerthixDockPresentationSettings &) override
    {
        // Logs the active profile, then the profile list joined by commas, for example
        // "window.update Work Home,Work". The snapshot and settings are not logged.
        calls.append(QStringLiteral("window.update ") + activeProfile + QLatin1Char(' ') + profiles.join(u','));
        // The hook runs after logging, so it already sees this update in calls.
        if (onUpdate)
            onUpdate();
    }
    void prepareForStackPresentation() override { calls.append(QStringLiteral("window.prepare")); }
    BerthixCommandAvailability commandAvailability() const override { return availability; }
    void createProfileCommand() override { calls.append(QStringLiteral("command.createProfile")); }
    void deleteProfileCommand() override { calls.append(QStringLiteral("command.deleteProfile")); }
    void renameProfileCommand() override { calls.append(QStringLiteral("command.renameProfile")); }
    void toggleEditingCommand() override { calls.append(QStringLiteral("command.toggleEditing")); }
    void cancelEditingCommand() override { calls.append(QStringLiteral("command.cancelEditing")); }
    void focusSearchCommand() override { calls.append(QStringLiteral("command.focusSearch")); }
    void openIconSettingsCommand() override { calls.append(QStringLiteral("command.openIconSettings")); }
    void openScanPathsCommand() override { calls.append(QStringLiteral("command.openScanPaths")); }
    // The three surfaces share the name: one entry per surface re-texted.
    void refreshLocalization() override { calls.append(QStringLiteral("refreshLocalization")); }

    void update(const BerthixDockSyncState &) override { calls.append(QStringLiteral("menuBar.update")); }

    bool isVisible() const override { return iconSettingsVisible; }
    // Logs and finishes at once, so awaiting this never suspends.
    QCoro::Task<void> refresh() override
    {
        calls.append(QStringLiteral("iconSettings.refresh"));
        co_return;
    }

    void reopenRoot(bool force) override
    {
        // Forced reopening logs a distinct entry, so tests can tell the two kinds of call apart.
        calls.append(force ? QStringLiteral("stack.reopenRoot forced") : QStringLiteral("stack.reopenRoot"));
    }
    void hideAll() override { calls.append(QStringLiteral("stack.hideAll")); }

    QStringList calls;
    // The main window's widget, and what runs after each picture is drawn.
    QWidget *widget = nullptr;
    std::function<void()> onUpdate;
    IntentSink intentSink;
    // Every command is available by default. A test clears fields to check how the coordinator
    // treats disabled commands.
    BerthixCommandAvailability availability{true, true, true, true, true, true};
    bool iconSettingsVisible = false;
};

} // namespace BerthixApplicationTesting
