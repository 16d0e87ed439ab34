#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <CoreUI/WindowStack/WindowLayoutMetrics.h>
#include <CoreUI/WindowStack/WindowStackNode.h>

#include <PlatformAsync/TaskHandle.h>

#include <functional>
#include <optional>

class QWidget;

namespace CorvaneCoreUI {
class WindowSystem;
}

// Keeps the application's windows in one tree and shows one branch of it, the active path, from the root down to
// its leaf: the root furthest back, the leaf in front with the keyboard, every other window ordered out. Moving to
// another node is a transition: the nodes that leave are asked, leaf first, through their leave guards, and only
// when all agree are they ordered out and the new path shown. All windows share one frame, so walking the tree
// never moves the window on screen, and minimising, full screen and closing the root act on the whole path.
//
// The stack never owns or closes a window: owners keep their windows alive, turn close requests into dismiss(),
// and unregister before their window goes away. Main thread only.
class QZWindowStackController final : public QObject
{
public:
    // Asked before the node leaves the active path; may take its time (to ask the user). False stops the whole
    // transition. A guard that must react to the transition being abandoned watches the stop token.
    using LeaveGuard = std::function<QCoro::Task<bool>(QZWindowStackDismissReason, std::stop_token)>;
    // Called after the node's window was ordered out because the node left the active path.
    using DismissalHook = std::function<void()>;
    using Completion = std::function<void(bool)>;

    explicit QZWindowStackController(QZWindowLayoutMetrics layoutMetrics);
    // A stack whose window operations go through `windows`, which must outlive it.
    QZWindowStackController(QZWindowLayoutMetrics layoutMetrics, CorvaneCoreUI::WindowSystem &windows);
    ~QZWindowStackController() override;

    const QZWindowLayoutMetrics &layoutMetrics() const { return m_layoutMetrics; }

    // Makes the node the root and the whole active path; the root window seeds the shared frame. Installing the
    // same root with the same live window again does nothing; any other second root stops the program. The window
    // is not shown here.
    void installRoot(const QZWindowStackNodeID &id, QWidget *window, LeaveGuard leaveGuard = {},
                     DismissalHook didDismiss = {});
    // Adds a child node, not shown, with the shared frame. An identifier already registered or equal to its parent
    // stops the program; the parent need not be registered yet.
    void registerNode(const QZWindowStackNodeID &id, const QZWindowStackNodeID &parentID, QWidget *window,
                      LeaveGuard leaveGuard = {}, DismissalHook didDismiss = {});
    // Removes a node other than the root; the active path is cut there without ordering anything out.
    void unregister(const QZWindowStackNodeID &id);

    // Makes the path from the root to the node the active path. `willPresent` runs just before the windows are
    // ordered in. Refused (completion false) while a transition runs, or when the path is broken or has a window
    // that is gone. A transition that needs no node to leave completes before the call returns.
    void present(const QZWindowStackNodeID &id, std::function<void()> willPresent = {}, Completion completion = {});
    // Cuts the active path just above the node (the node leaves too). Refused while a transition runs or for a node
    // off the active path. Dismissing the root leaves nothing shown until the root is reopened.
    void dismiss(const QZWindowStackNodeID &id, QZWindowStackDismissReason reason, Completion completion = {});
    // Orders every window of the active path out at once, without asking, and leaves the root as the path.
    void hideAll();
    // Brings the root window back as the only presented window. Without force the windows above it are asked and
    // stay if one refuses; a request while a transition runs is refused rather than starting a second one.
    void reopenRoot(bool force = false);
    // Makes the leaf window key again.
    void restoreActiveFocus();

    // Puts the window into full screen through the stack, which hides the rest of the path meanwhile. Qt reports
    // no failed entry: a window still not in full screen on the next turn is taken as one.
    void enterFullScreen(QWidget *window);
    // The window's owner reports that it failed to enter full screen: the path is shown again.
    void handleFullScreenEntryFailure(QWidget *window);

    // Registered with a live window.
    bool contains(const QZWindowStackNodeID &id) const;
    // On the active path with a live, visible window.
    bool isPresented(const QZWindowStackNodeID &id) const;
    // The frame all windows share.
    std::optional<QRect> currentFrame() const { return m_canonicalNormalFrame; }
    const QList<QZWindowStackNodeID> &activePath() const { return m_activePath; }
    bool isTransitioning() const { return m_transitionTask.has_value(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Node
    {
        std::optional<QZWindowStackNodeID> parentID;
        QPointer<QWidget> window;
        LeaveGuard leaveGuard;
        DismissalHook didDismiss;
    };

    static QCoro::Task<void> runTransition(QPointer<QZWindowStackController> self, quint64 transitionID,
                                           QList<QZWindowStackNodeID> target, QList<QZWindowStackNodeID> leaving,
                                           QZWindowStackDismissReason reason, std::function<void()> willPresent,
                                           Completion completion, std::stop_token token);

    std::optional<QList<QZWindowStackNodeID>> path(const QZWindowStackNodeID &id) const;
    void requestTransition(QList<QZWindowStackNodeID> target, QZWindowStackDismissReason reason,
                           std::function<void()> willPresent, Completion completion);
    void finishTransition(quint64 transitionID);
    void presentPath(const QList<QZWindowStackNodeID> &path, const std::function<void()> &willPresent);
    QWidget *liveWindow(const QZWindowStackNodeID &id) const;
    void setSizeLimits(QWidget *window) const;

    // Frame sharing and window states.
    void observe(QWidget *window);
    void stopObserving(QWidget *window);
    void applyCanonicalFrame(std::optional<QRect> frame, const QWidget *excluding);
    void recoverCanonicalFrame(QWidget *window);
    void windowFrameChanged(QWidget *window);
    void windowScreenChanged(QWidget *window);
    void windowMiniaturized(QWidget *window);
    void windowDeminiaturized();
    void windowWillEnterFullScreen(QWidget *window);
    void windowDidExitFullScreen(QWidget *window);
    void windowWillClose(QWidget *window);
    bool isRememberedFullScreenWindow(const QWidget *window) const;

    const QZWindowLayoutMetrics m_layoutMetrics;
    CorvaneCoreUI::WindowSystem &m_windows;
    QHash<QZWindowStackNodeID, Node> m_nodes;
    std::optional<QZWindowStackNodeID> m_rootID;
    QList<QZWindowStackNodeID> m_activePath;
    std::optional<QRect> m_canonicalNormalFrame;
    QPointer<QWidget> m_fullscreenWindow;
    std::optional<PlatformAsync::TaskHandle<void>> m_transitionTask;
    // Tells a finishing transition whether the marker is still its own.
    quint64 m_transitionID = 0;
    bool m_isApplyingFrame = false;
    bool m_isApplyingWindowState = false;
};
