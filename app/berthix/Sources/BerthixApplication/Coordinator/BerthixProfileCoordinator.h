#pragma once

#include <BaseTime/QZDate.h>
#include <BerthixDomain/DockLayoutItem.h>
#include <BerthixDomain/Profile.h>
#include <BerthixDomain/Status.h>

#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class BerthixRuntime;
struct BerthixConfig;

// What a profile operation asks of the application around it.
struct BerthixProfileOperationResult
{
    // The message to show; none when there is nothing to show.
    std::optional<BerthixStatus> status;
    // The active profile changed and the Dock should follow.
    bool shouldSyncDock = false;
    // An open layout editing session ends.
    bool clearsEditing = false;
    // The main window offers to undo the last deletion.
    bool undoAvailable = false;

    static BerthixProfileOperationResult noChange() { return {}; }

    bool operator==(const BerthixProfileOperationResult &) const = default;
};

// The rules of the profile operations over the runtime: nothing is left without an application in the Dock, and the
// last deletion can be undone for a short while. Every change goes to the runtime, which re-checks what it needs and
// may still refuse. Confined to the main thread.
class BerthixProfileCoordinator
{
public:
    using Now = std::function<QZDate()>;

    // How long a deletion can be undone, measured with `now` when the undo is asked for.
    static constexpr std::chrono::milliseconds undoWindow{8000};

    // Without `now`, the system's date.
    explicit BerthixProfileCoordinator(std::shared_ptr<BerthixRuntime> configStore, Now now = {});

    // A new active profile with the given tiles, after the active one's settings.
    BerthixProfileOperationResult createProfile(const QString &name, const QList<BerthixDockLayoutItem> &sourceItems);
    // Keeps the deletion for an undo, replacing any earlier one.
    BerthixProfileOperationResult deleteProfile(const QString &name);
    BerthixProfileOperationResult undoDeleteProfile();
    BerthixProfileOperationResult switchProfile(const QString &name);
    // Never syncs and never ends editing.
    BerthixProfileOperationResult renameProfile(const QString &name, const QString &newName);

    // The profile that becomes active when the active one is deleted: the next in the order, or the one before
    // when the active one is last; none with fewer than two profiles or an active name missing from the order.
    static std::optional<QString> profileNameAfterDeletingActive(const BerthixConfig &config);

private:
    struct KeptDeletion
    {
        BerthixDeletedProfileSnapshot snapshot;
        QZDate expiresAt;
    };

    std::shared_ptr<BerthixRuntime> m_configStore;
    Now m_now;
    std::optional<KeptDeletion> m_deletedProfile;
};
