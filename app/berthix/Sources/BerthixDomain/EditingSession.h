#pragma once

#include <QtCore/QList>

#include <functional>
#include <optional>

#include <BerthixDomain/CanonicalText.h>
#include <BerthixDomain/DockApp.h>
#include <BerthixDomain/DockLayoutEditor.h>
#include <BerthixDomain/DockLayoutItem.h>

// The draft of the dock strip while the user edits, and what the layout looked like when editing began: the
// applications that were already in the profile keep the visibility they had then.
class BerthixDockEditSession
{
public:
    using Operation = std::function<BerthixDockLayoutEditResult(BerthixDockLayoutEditor &)>;

    BerthixDockEditSession(QList<BerthixDockLayoutItem> draftItems, QList<BerthixDockApp> baselineRunningApps,
                           bool hideNonRunning = false);

    const QList<BerthixDockLayoutItem> &draftItems() const { return m_draftItems; }
    const QList<BerthixDockApp> &baselineRunningApps() const { return m_baselineRunningApps; }
    // Applications that were in the layout when editing began and have stayed in the draft through every edit.
    const BerthixDomain::TextSet &baselineProfileBundleIDs() const { return m_baselineProfileBundleIDs; }
    // Those of them that the Dock showed when editing began.
    const BerthixDomain::TextSet &baselineVisibleProfileBundleIDs() const { return m_baselineVisibleProfileBundleIDs; }

    // Runs one edit over the draft and narrows the baselines to what the draft still holds.
    BerthixDockLayoutEditResult edit(const Operation &operation);

    bool operator==(const BerthixDockEditSession &) const = default;

private:
    QList<BerthixDockLayoutItem> m_draftItems;
    QList<BerthixDockApp> m_baselineRunningApps;
    BerthixDomain::TextSet m_baselineProfileBundleIDs;
    BerthixDomain::TextSet m_baselineVisibleProfileBundleIDs;
};

// Whether the dock strip is being edited, and the session while it is.
class BerthixEditingState
{
public:
    static BerthixEditingState viewing();
    static BerthixEditingState editing(BerthixDockEditSession session);
    // A session with no baseline running applications, so every application of the draft counts as shown.
    static BerthixEditingState editing(QList<BerthixDockLayoutItem> draftItems);

    bool isEditing() const { return m_session.has_value(); }
    std::optional<QList<BerthixDockLayoutItem>> draftItems() const;
    std::optional<QList<BerthixDockApp>> baselineRunningApps() const;
    const std::optional<BerthixDockEditSession> &editingSession() const { return m_session; }
    // The draft while editing, else `fallback`.
    QList<BerthixDockLayoutItem> items(const QList<BerthixDockLayoutItem> &fallback) const;

    // Domain-internal: the runtime state runs draft edits through it. While viewing nothing runs and the
    // answer is `ignored`.
    BerthixDockLayoutEditResult edit(const BerthixDockEditSession::Operation &operation);

    bool operator==(const BerthixEditingState &) const = default;

private:
    explicit BerthixEditingState(std::optional<BerthixDockEditSession> session);

    std::optional<BerthixDockEditSession> m_session;
};
