#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUuid>

#include <CoreUI/PageStack/Page.h>
#include <CoreUI/PageStack/PageStackNavigation.h>
#include <CoreUI/WindowStack/WindowStackNode.h>

#include <BaseLocalization/QZLocalizationCenter.h>
#include <PlatformAsync/TaskHandle.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QListWidget;
class QVBoxLayout;
class QZButton;
class QZIconButton;
class QZResponsiveSplitViewController;
class QZTextLabel;
class QZWindowStackController;

namespace CorvaneCoreUI {
class PageStackHeaderView;
class PageStackWindow;
} // namespace CorvaneCoreUI

// One window that shows a stack of pages: the top page fills the content area under a header with a back button,
// the page's title and its subtitle. Pushing, replacing and popping pages ask the leaving pages' guards first and
// slide the new page in; while a guard is asked the controller is busy and drops further requests (nothing is
// queued). The window is a node of a window stack, shared with other windows or made for this window alone: closing
// the window never closes it but pops a page or asks the stack to dismiss the node, whose leave guard asks every
// page.
//
// The controller owns its window (window()) and the pages on its stack. Main thread only.
class QZPageStackWindowController final : public QObject
{
public:
    enum class TransitionDirection { forward, backward, none };
    using ReducesMotion = std::function<bool()>;

    // The kit's reduce-motion display option, read at every call.
    static ReducesMotion systemReducesMotion();

    // A window on a window stack of its own, installed as its root under `identifier`; an empty identifier stops
    // the program.
    QZPageStackWindowController(const QString &identifier, const QString &title,
                                ReducesMotion reducesMotion = systemReducesMotion());
    // A window registered on `windowStack`, which must outlive the controller, under `parentNodeID`.
    QZPageStackWindowController(const QString &identifier, const QString &title, QZWindowStackController &windowStack,
                                const QZWindowStackNodeID &nodeID, const QZWindowStackNodeID &parentNodeID,
                                ReducesMotion reducesMotion = systemReducesMotion());
    ~QZPageStackWindowController() override;

    QWidget *window() const;
    QZWindowStackController &windowStack() const { return m_windowStack; }
    const QZWindowStackNodeID &nodeID() const { return m_nodeID; }

    // Brings the window's node to the front through the window stack. A window that was neither visible nor
    // minimised starts a new presentation: a new session id and onAppear of the current page.
    void present();
    void focus() { present(); }
    // Reads the titles of the current page (and the sidebar) again.
    void updatePageInformation();

    // The page becomes the whole stack at once, without guards; a waiting operation is cancelled.
    void setRoot(std::shared_ptr<QZPage> page);
    // A new id goes on top; the current page's id only refocuses; a lower page's id returns to that page once every
    // page above it agrees to leave (the given page is then not used).
    void push(std::shared_ptr<QZPage> page);
    // Replaces the current page once its guard agrees; a lower page with the same id is returned to instead, and the
    // pages between go without being asked. On an empty stack: setRoot.
    void replaceTop(std::shared_ptr<QZPage> page);
    // Removes the current page once its guard agrees; the only page asks for the window's dismissal instead.
    void pop(QZPageLeaveReason reason = QZPageLeaveReason::programmatic);

    std::shared_ptr<QZPage> topPage() const;
    std::shared_ptr<QZPage> rootPage() const;
    QStringList pageIDs() const;
    int pageCount() const { return int(m_pages.size()); }
    // Gives the window its sidebar beside the pages and commits the initial item without asking anyone. Allowed
    // once: a second call stops the program.
    void configureNavigation(QZPageStackNavigationConfiguration configuration);
    // Chooses the item as a click would (asking the pages' guards) and brings the window forward once it is
    // committed; nothing without a sidebar or for an unknown item.
    void presentNavigationItem(const QString &id);
    // The configured items' identifiers in order; none without a sidebar.
    QStringList navigationItemIDs() const;
    // The committed item, never the one still waiting for guards.
    const std::optional<QString> &navigationSelectionID() const { return m_selectedNavigationItemID; }

    // A guarded operation or a sidebar selection waits for leave guards.
    bool isBusy() const { return m_transitionTask.has_value(); }
    TransitionDirection lastTransitionDirection() const { return m_lastTransitionDirection; }
    // Seconds; 0 under reduce motion.
    double lastTransitionDuration() const { return m_lastTransitionDuration; }
    // A new value each time the window is presented after being hidden.
    std::optional<QUuid> presentationSessionID() const { return m_presentationSessionID; }

private:
    using PageList = std::vector<std::shared_ptr<QZPage>>;

    QZPageStackWindowController(const QString &identifier, const QString &title,
                                std::unique_ptr<QZWindowStackController> ownedStack, ReducesMotion reducesMotion);
    QZPageStackWindowController(const QString &identifier, const QString &title, QZWindowStackController &windowStack,
                                const QZWindowStackNodeID &nodeID,
                                const std::optional<QZWindowStackNodeID> &parentNodeID, ReducesMotion reducesMotion);

    static QCoro::Task<bool> askGuards(PageList pages, QZPageLeaveReason reason, std::stop_token token);
    static QCoro::Task<void> returnToLowerPage(QPointer<QZPageStackWindowController> self, quint64 taskID,
                                               std::weak_ptr<QZPage> outgoing, std::size_t position,
                                               std::stop_token token);
    static QCoro::Task<void> replaceTopAfterGuard(QPointer<QZPageStackWindowController> self, quint64 taskID,
                                                  std::weak_ptr<QZPage> outgoing, std::shared_ptr<QZPage> page,
                                                  std::stop_token token);
    static QCoro::Task<void> popAfterGuard(QPointer<QZPageStackWindowController> self, quint64 taskID,
                                           std::weak_ptr<QZPage> top, QZPageLeaveReason reason, std::stop_token token);
    static QCoro::Task<bool> mayDismissWindow(QPointer<QZPageStackWindowController> self,
                                              QZWindowStackDismissReason reason, std::stop_token token);

    void buildUI();
    using TransitionBody =
        std::function<QCoro::Task<void>(QPointer<QZPageStackWindowController>, quint64, std::stop_token)>;
    void startTransitionTask(TransitionBody body);
    void finishTransitionTask(quint64 taskID);
    void cancelTransitionTask();

    void bind(const std::shared_ptr<QZPage> &page);
    static void unbind(const std::shared_ptr<QZPage> &page);
    void replaceStack(std::shared_ptr<QZPage> page, TransitionDirection direction);
    void performReplaceTop(std::shared_ptr<QZPage> page, std::shared_ptr<QZPage> outgoing);
    std::optional<std::size_t> positionOf(const QString &id) const;
    void pushNew(std::shared_ptr<QZPage> page, const std::shared_ptr<QZPage> &outgoing);
    // Takes the pages above `position` off the stack and shows the page there.
    void returnTo(std::size_t position, const std::shared_ptr<QZPage> &outgoing);
    void show(const std::shared_ptr<QZPage> &page, const std::shared_ptr<QZPage> &outgoing,
              TransitionDirection direction);
    void detachContentView(const std::shared_ptr<QZPage> &page);
    void animateTransition(const std::shared_ptr<QZPage> &page, TransitionDirection direction);
    void stopSlide();
    void requestWindowDismissal(QZPageLeaveReason reason);
    void windowStackDidDismiss();
    void closeRequested();

    static QCoro::Task<void> selectAfterGuards(QPointer<QZPageStackWindowController> self, quint64 taskID, QString id,
                                               PageList snapshot, std::function<void()> completion,
                                               std::stop_token token);
    void buildNavigationUI();
    void selectNavigationItemImmediately(const QString &id);
    const QZPageStackNavigationItem *navigationItem(const std::optional<QString> &id) const;
    void requestNavigationSelection(const QString &id, std::function<void()> completion);
    void commitNavigationSelection(const QString &id, const QZPageStackNavigationItem &item,
                                   const std::function<void()> &completion);
    void restoreNavigationSelection();
    void reloadNavigationRows();
    void navigationSelectionChanged();
    void navigationRowClicked(int row);
    bool isAtSidebarRoot() const;

    void refreshPageInformation(bool reloadNavigationItems);
    void focusCurrentPage();
    void prepareCurrentPageForFirstPresentation();
    void layoutCurrentPage();
    bool isWindowVisible() const;

    // Declared first so that it goes last: the window is unregistered from it on the way.
    std::unique_ptr<QZWindowStackController> m_ownedWindowStack;
    QZWindowStackController &m_windowStack;
    const QZWindowStackNodeID m_nodeID;
    const ReducesMotion m_reducesMotion;

    std::unique_ptr<CorvaneCoreUI::PageStackWindow> m_window;
    QPointer<QWidget> m_rootView;
    QPointer<CorvaneCoreUI::PageStackHeaderView> m_headerView;
    QPointer<QZIconButton> m_backButton;
    QPointer<QZTextLabel> m_titleLabel;
    QPointer<QZTextLabel> m_subtitleLabel;
    QPointer<QWidget> m_contentContainer;
    QVBoxLayout *m_contentLayout = nullptr;

    PageList m_pages;
    std::optional<PlatformAsync::TaskHandle<void>> m_transitionTask;
    // Tells a finishing task whether the busy marker is still its own.
    quint64 m_transitionTaskID = 0;
    std::unique_ptr<QZLocalizationObservation> m_localizationObservation;
    TransitionDirection m_lastTransitionDirection = TransitionDirection::none;
    double m_lastTransitionDuration = 0;
    std::optional<QUuid> m_presentationSessionID;
    // The current page's content sliding in, while it does.
    QPointer<QWidget> m_slide;

    std::optional<QZPageStackNavigationConfiguration> m_navigationConfiguration;
    QPointer<QZResponsiveSplitViewController> m_splitViewController;
    QPointer<QListWidget> m_navigationList;
    QPointer<QZButton> m_returnHomeButton;
    std::optional<QString> m_selectedNavigationItemID;
    std::optional<QString> m_pendingNavigationItemID;
    // Set while the controller itself changes or reloads the list, whose selection signals it then ignores.
    bool m_isUpdatingNavigationSelection = false;
};
