/*
 * Keeps a tree of windows keyed by node ID under one installed root and an active path from the
 * root to the window in front. present and dismiss turn a request into a target path;
 * requestTransition finds the nodes of the active path not shared with it and, when any leave,
 * spawns a coroutine that asks their guards deepest first, hides them, calls their dismissal hooks
 * and then shows the target. present and dismiss refuse while a transition runs; m_transitionTask
 * holds the running one and m_transitionID keeps a stale one from clearing a newer one's task. The
 * root's geometry becomes a canonical frame that registered windows are set to.
 */
#include "WindowStackController.h"

#include <QScopedValueRollback>
#include <QWidget>

#include <CoreUI/Precondition.h>
#include <CoreUI/WindowStack/WindowSystem.h>

using CorvaneCoreUI::precondition;

QZWindowStackController::QZWindowStackController(QZWindowLayoutMetrics layoutMetrics)
    : QZWindowStackController(std::move(layoutMetrics), CorvaneCoreUI::WindowSystem::qt())
{
}

QZWindowStackController::QZWindowStackController(QZWindowLayoutMetrics layoutMetrics,
                                                 CorvaneCoreUI::WindowSystem &windows)
    : m_layoutMetrics(std::move(layoutMetrics))
    , m_windows(windows)
{
}

// Cancels a running transition and undoes the observe() done for each window still present.
QZWindowStackController::~QZWindowStackController()
{
    if (m_transitionTask)
        m_transitionTask->cancel();
    for (const Node &node : std::as_const(m_nodes))
        if (node.window)
            stopObserving(node.window);
}

QWidget *QZWindowStackController::liveWindow(const QZWindowStackNodeID &id) const
{
    const auto node = m_nodes.constFind(id);
    // An unknown ID gives null, which callers treat as no live window.
    return node == m_nodes.cend() ? nullptr : node->window.data();
}

void QZWindowStackController::setSizeLimits(QWidget *window) const
{
    // Each window of the stack gets the same minimum content size and no maximum, so sharing one
    // frame among them meets no window-specific limit.
    window->setMinimumSize(m_layoutMetrics.minimumContentSize().toSize());
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void QZWindowStackController::installRoot(const QZWindowStackNodeID &id, QWidget *window, LeaveGuard leaveGuard,
                                          DismissalHook didDismiss)
{
    // A second call is accepted only as a repeat of the first with the same ID and live window,
    // and then does nothing; anything else fails the precondition.
    if (m_rootID) {
        precondition(*m_rootID == id && liveWindow(id) == window && window,
                     "a window stack has one root, installed once");
        return;
    }
    precondition(!m_nodes.contains(id), "a window stack node is registered once");
    m_rootID = id;
    // The root's current geometry becomes the canonical frame that registered windows are later
    // set to.
    m_canonicalNormalFrame = m_windows.geometry(window);
    m_nodes.insert(id, Node{std::nullopt, window, std::move(leaveGuard), std::move(didDismiss)});
    m_activePath = {id};
    observe(window);
    // Runs over every registered node, including the root, which registerNode never saw.
    for (const Node &node : std::as_const(m_nodes))
        if (node.window)
            setSizeLimits(node.window);
    applyCanonicalFrame(m_canonicalNormalFrame, window);
}

void QZWindowStackController::registerNode(const QZWindowStackNodeID &id, const QZWindowStackNodeID &parentID,
                                           QWidget *window, LeaveGuard leaveGuard, DismissalHook didDismiss)
{
    // The parent need not be registered yet; path() later rejects a chain that does not reach the
    // root.
    precondition(id != parentID, "a window stack node cannot be its own parent");
    precondition(!m_nodes.contains(id), "a window stack node is registered once");
    m_nodes.insert(id, Node{parentID, window, std::move(leaveGuard), std::move(didDismiss)});
    observe(window);
    setSizeLimits(window);
    // Before the root is installed there is no canonical frame and the window keeps its own
    // geometry; m_isApplyingFrame is true only while this setGeometry runs.
    if (m_canonicalNormalFrame && m_windows.geometry(window) != *m_canonicalNormalFrame) {
        const QScopedValueRollback applying(m_isApplyingFrame, true);
        m_windows.setGeometry(window, *m_canonicalNormalFrame);
    }
}

void QZWindowStackController::unregister(const QZWindowStackNodeID &id)
{
    // The root cannot be unregistered, and an unknown ID is ignored.
    if (id == m_rootID || !m_nodes.contains(id))
        return;
    const Node node = m_nodes.take(id);
    if (node.window)
        stopObserving(node.window);
    // Cuts the active path just above the removed node, dropping the nodes after it too: [R, A, B]
    // without A becomes [R]; B stays registered.
    if (const qsizetype at = m_activePath.indexOf(id); at >= 0)
        m_activePath = m_activePath.first(at);
}

std::optional<QList<QZWindowStackNodeID>> QZWindowStackController::path(const QZWindowStackNodeID &id) const
{
    // Walks parent links up from id, collecting the chain deepest first.
    if (!m_rootID || !m_nodes.contains(id))
        return std::nullopt;
    QList<QZWindowStackNodeID> reversed;
    std::optional<QZWindowStackNodeID> current = id;
    while (current) {
        const auto node = m_nodes.constFind(*current);
        // A missing parent or a node met twice, as in a cycle, makes the whole path invalid.
        if (node == m_nodes.cend() || reversed.contains(*current))
            return std::nullopt;
        reversed.append(*current);
        current = node->parentID;
    }
    // The chain ends at a node with no parent, which must be the root; B→A→R gives [B, A, R],
    // returned as [R, A, B].
    if (reversed.last() != *m_rootID)
        return std::nullopt;
    return QList<QZWindowStackNodeID>(reversed.crbegin(), reversed.crend());
}

void QZWindowStackController::present(const QZWindowStackNodeID &id, std::function<void()> willPresent,
                                      Completion completion)
{
    // An empty completion is replaced so that every later call may invoke it unchecked.
    if (!completion)
        completion = [](bool) {};
    // Refused during a transition, for an invalid path, and when any node from the root to id has
    // no live window.
    const std::optional<QList<QZWindowStackNodeID>> target = isTransitioning() ? std::nullopt : path(id);
    if (!target || !std::all_of(target->cbegin(), target->cend(), [this](const auto &n) { return liveWindow(n); })) {
        completion(false);
        return;
    }
    requestTransition(*target, QZWindowStackDismissReason::branchReplacement, std::move(willPresent),
                      std::move(completion));
}

void QZWindowStackController::dismiss(const QZWindowStackNodeID &id, QZWindowStackDismissReason reason,
                                      Completion completion)
{
    if (!completion)
        completion = [](bool) {};
    // Dismissing a node cuts the path just before it, so it and every node after it leave;
    // dismissing the root gives an empty target. Only nodes on the active path can be dismissed.
    const qsizetype at = m_activePath.indexOf(id);
    if (isTransitioning() || at < 0) {
        completion(false);
        return;
    }
    requestTransition(m_activePath.first(at), reason, {}, std::move(completion));
}

void QZWindowStackController::requestTransition(QList<QZWindowStackNodeID> target, QZWindowStackDismissReason reason,
                                                std::function<void()> willPresent, Completion completion)
{
    qsizetype shared = 0;
    // Length of the prefix that the active and target paths share.
    while (shared < m_activePath.size() && shared < target.size() && m_activePath[shared] == target[shared])
        ++shared;
    // The non-shared tail of the active path, deepest first. Example: active [R, A, B], target [R,
    // C]: shared is 1, leaving is [B, A].
    const QList<QZWindowStackNodeID> leaving(m_activePath.crbegin(), m_activePath.crend() - shared);
    // When nothing leaves, the target only extends or equals the active path, so it is shown at
    // once without any guard, and the completion runs before this returns.
    if (leaving.isEmpty()) {
        m_activePath = target;
        presentPath(target, willPresent);
        completion(true);
        return;
    }
    // Each transition takes a new ID; the stored task is what the destructor and hideAll cancel.
    const quint64 transitionID = ++m_transitionID;
    // The controller is captured as a QPointer so that the coroutine can tell, after each wait,
    // whether the controller was destroyed.
    m_transitionTask = PlatformAsync::spawn([self = QPointer(this), transitionID, target = std::move(target), leaving,
                                             reason, willPresent = std::move(willPresent),
                                             completion = std::move(completion)](std::stop_token token) {
        return runTransition(self, transitionID, target, leaving, reason, willPresent, completion, std::move(token));
    });
}

QCoro::Task<void> QZWindowStackController::runTransition(QPointer<QZWindowStackController> self, quint64 transitionID,
                                                         QList<QZWindowStackNodeID> target,
                                                         QList<QZWindowStackNodeID> leaving,
                                                         QZWindowStackDismissReason reason,
                                                         std::function<void()> willPresent, Completion completion,
                                                         std::stop_token token)
{
    // If the controller is gone before the coroutine starts, it returns without calling anything,
    // the completion included.
    if (!self)
        co_return;
    // Guards are asked one at a time, deepest window first, and the first refusal stops the
    // transition before any window is hidden; a node unregistered meanwhile is skipped.
    for (const QZWindowStackNodeID &id : leaving) {
        const auto node = self->m_nodes.constFind(id);
        if (node == self->m_nodes.cend())
            continue;
        bool agreed = true;
        // The guard is copied out of the node because the map may change while the coroutine
        // waits.
        if (const LeaveGuard guard = node->leaveGuard) {
            QCoro::Task<bool> asked = guard(reason, token);
            agreed = co_await std::move(asked);
        }
        // A refusal, a cancel or a destroyed controller ends with completion(false) and leaves the
        // active path as it was.
        if (!agreed || token.stop_requested() || !self) {
            if (self)
                self->finishTransition(transitionID);
            completion(false);
            co_return;
        }
    }
    // Checked again because the loop skips unregistered nodes without looking at the token.
    if (token.stop_requested()) {
        self->finishTransition(transitionID);
        completion(false);
        co_return;
    }
    // Hides the windows deepest first, the guards' order; the hook is copied out first because
    // calling it may unregister nodes or destroy the controller, which the check below catches.
    for (const QZWindowStackNodeID &id : std::as_const(leaving)) {
        const auto node = self->m_nodes.constFind(id);
        if (node == self->m_nodes.cend())
            continue;
        const DismissalHook didDismiss = node->didDismiss;
        if (node->window)
            self->m_windows.orderOut(node->window);
        if (didDismiss)
            didDismiss();
        if (!self)
            break;
    }
    if (self) {
        self->m_activePath = target;
        self->presentPath(target, willPresent);
        self->finishTransition(transitionID);
    }
    // Reported as done even if the controller vanished during the hooks, since the leaving windows
    // were already hidden.
    completion(true);
}

void QZWindowStackController::finishTransition(quint64 transitionID)
{
    // A transition cancelled by hideAll() may end after a newer one took the marker: it leaves that one's marker.
    if (transitionID == m_transitionID)
        m_transitionTask.reset();
}

void QZWindowStackController::presentPath(const QList<QZWindowStackNodeID> &path,
                                          const std::function<void()> &willPresent)
{
    // An empty path, left by dismissing the root, shows nothing.
    if (path.isEmpty())
        return;
    if (m_canonicalNormalFrame)
        applyCanonicalFrame(m_canonicalNormalFrame, nullptr);
    // willPresent runs after the canonical frame is applied and before any window is restored or
    // raised.
    if (willPresent)
        willPresent();
    m_windows.activateApplication();
    {
        // m_isApplyingWindowState is true only while these restores run.
        const QScopedValueRollback applying(m_isApplyingWindowState, true);
        for (const QZWindowStackNodeID &id : path)
            if (QWidget *window = liveWindow(id); window && m_windows.isMinimized(window))
                m_windows.restore(window);
    }
    // Raises the ancestors root first, so each ends above its parent, then makes the leaf key and
    // frontmost.
    for (qsizetype i = 0; i + 1 < path.size(); ++i)
        if (QWidget *window = liveWindow(path[i]))
            m_windows.orderFront(window);
    if (QWidget *leaf = liveWindow(path.last()))
        m_windows.makeKeyAndOrderFront(leaf);
}

void QZWindowStackController::hideAll()
{
    // Clearing the task at once lets a new transition start; the cancelled one sees the stop
    // request and, through its stale ID, leaves the newer one's task alone.
    if (m_transitionTask) {
        m_transitionTask->cancel();
        m_transitionTask.reset();
    }
    // A copy, because dismissal hooks may unregister nodes and so shorten m_activePath.
    const QList<QZWindowStackNodeID> path = m_activePath;
    for (auto id = path.crbegin(); id != path.crend(); ++id) {
        const auto node = m_nodes.constFind(*id);
        if (node == m_nodes.cend())
            continue;
        // Hides every window of the path deepest first, root included, without asking any guard;
        // the root's dismissal hook is not called here.
        const DismissalHook didDismiss = *id == m_rootID ? DismissalHook() : node->didDismiss;
        if (node->window)
            m_windows.orderOut(node->window);
        if (didDismiss)
            didDismiss();
    }
    // The root stays on the active path although its window was ordered out.
    m_activePath = m_rootID ? QList<QZWindowStackNodeID>{*m_rootID} : QList<QZWindowStackNodeID>{};
}

void QZWindowStackController::reopenRoot(bool force)
{
    // Nothing happens until a live root exists.
    QWidget *root = m_rootID ? liveWindow(*m_rootID) : nullptr;
    if (!root)
        return;
    // Asking the windows above the root again while they are being asked would start a second transition.
    if (!force && isTransitioning())
        return;
    recoverCanonicalFrame(root);
    // Forced: hides everything without asking guards, then shows the root alone.
    if (force) {
        hideAll();
        m_activePath = {*m_rootID};
        presentPath(m_activePath, {});
        return;
    }
    // Otherwise the windows above the root are asked with the returnToParent reason; if one
    // refuses, they all stay.
    requestTransition({*m_rootID}, QZWindowStackDismissReason::returnToParent, {}, [](bool) {});
}

void QZWindowStackController::restoreActiveFocus()
{
    // Brings back the front window of the active path, restoring it first when minimized.
    QWidget *leaf = m_activePath.isEmpty() ? nullptr : liveWindow(m_activePath.last());
    if (!leaf)
        return;
    if (m_windows.isMinimized(leaf)) {
        const QScopedValueRollback applying(m_isApplyingWindowState, true);
        m_windows.restore(leaf);
    }
    m_windows.activateApplication();
    m_windows.makeKeyAndOrderFront(leaf);
}

bool QZWindowStackController::contains(const QZWindowStackNodeID &id) const
{
    // A registered ID whose window is gone counts as not contained.
    return liveWindow(id) != nullptr;
}

bool QZWindowStackController::isPresented(const QZWindowStackNodeID &id) const
{
    const QWidget *window = liveWindow(id);
    // Presented needs a live window, on the active path and visible; a root hidden by hideAll
    // stays on the path yet is not visible.
    return window && m_activePath.contains(id) && m_windows.isVisible(window);
}
