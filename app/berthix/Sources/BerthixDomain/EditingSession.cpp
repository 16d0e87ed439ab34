/*
 * Keeps the draft of the dock strip during editing, together with sets of application bundle IDs
 * captured when editing began. The session constructor records every application in the draft and,
 * when non-running applications are hidden, narrows the visible set to those running at that
 * moment. Each edit hands the draft to an editor, runs the operation, takes the edited list back
 * and intersects both baselines with the applications that remain. The editing state wraps an
 * optional session: viewing holds none and ignores edits, editing holds one and forwards them to
 * it.
 */
#include "EditingSession.h"

namespace {

// Only items that are dock applications contribute, other layout items are skipped, and repeated
// bundle IDs collapse in the set.
BerthixDomain::TextSet applicationBundleIDs(const QList<BerthixDockLayoutItem> &items)
{
    BerthixDomain::TextSet bundleIDs;
    for (const BerthixDockLayoutItem &item : items) {
        if (const std::optional<BerthixDockApp> app = item.asDockApp())
            bundleIDs.insert(app->bundleID());
    }
    return bundleIDs;
}

} // namespace

// Relies on member order: the profile baseline is computed from m_draftItems after it has been
// moved in, and the visible baseline starts as a copy of the profile baseline.
BerthixDockEditSession::BerthixDockEditSession(QList<BerthixDockLayoutItem> draftItems,
                                               QList<BerthixDockApp> baselineRunningApps, bool hideNonRunning)
    : m_draftItems(std::move(draftItems))
    , m_baselineRunningApps(std::move(baselineRunningApps))
    , m_baselineProfileBundleIDs(applicationBundleIDs(m_draftItems))
    , m_baselineVisibleProfileBundleIDs(m_baselineProfileBundleIDs)
{
    // Example: the draft holds A and B and only A is running, so the visible baseline becomes {A}.
    // Without hiding it stays {A, B}.
    if (hideNonRunning) {
        BerthixDomain::TextSet running;
        for (const BerthixDockApp &app : std::as_const(m_baselineRunningApps))
            running.insert(app.bundleID());
        m_baselineVisibleProfileBundleIDs.intersect(running);
    }
}

BerthixDockLayoutEditResult BerthixDockEditSession::edit(const Operation &operation)
{
    // The operation sees the draft through the editor, and the editor's list is moved back into
    // the draft whether the result is changed or ignored.
    BerthixDockLayoutEditor editor{m_draftItems};
    const BerthixDockLayoutEditResult result = operation(editor);
    m_draftItems = std::move(editor.items);
    // The baselines only ever shrink: an application that leaves the draft loses its baseline for good, so when
    // it is added back it counts as added during the edit.
    const BerthixDomain::TextSet remaining = applicationBundleIDs(m_draftItems);
    m_baselineProfileBundleIDs.intersect(remaining);
    m_baselineVisibleProfileBundleIDs.intersect(remaining);
    return result;
}

BerthixEditingState::BerthixEditingState(std::optional<BerthixDockEditSession> session)
    : m_session(std::move(session))
{
}

BerthixEditingState BerthixEditingState::viewing()
{
    return BerthixEditingState(std::nullopt);
}

BerthixEditingState BerthixEditingState::editing(BerthixDockEditSession session)
{
    return BerthixEditingState(std::move(session));
}

BerthixEditingState BerthixEditingState::editing(QList<BerthixDockLayoutItem> draftItems)
{
    // With no running applications and hiding off, the visible baseline equals the whole profile
    // baseline.
    return editing(BerthixDockEditSession(std::move(draftItems), {}, false));
}

std::optional<QList<BerthixDockLayoutItem>> BerthixEditingState::draftItems() const
{
    if (!m_session)
        return std::nullopt;
    return m_session->draftItems();
}

std::optional<QList<BerthixDockApp>> BerthixEditingState::baselineRunningApps() const
{
    if (!m_session)
        return std::nullopt;
    return m_session->baselineRunningApps();
}

QList<BerthixDockLayoutItem> BerthixEditingState::items(const QList<BerthixDockLayoutItem> &fallback) const
{
    // Returns a list by value in both branches.
    return m_session ? m_session->draftItems() : fallback;
}

BerthixDockLayoutEditResult BerthixEditingState::edit(const BerthixDockEditSession::Operation &operation)
{
    if (!m_session)
        return BerthixDockLayoutEditResult::ignored();
    return m_session->edit(operation);
}
