// The operations that change a page stack: set a root, push, replace the top page, pop, the whole-stack
// replacement of the sidebar and the window's dismissal, each asking the leaving pages' guards first.

#include "PageStackWindowController.h"

#include <QVBoxLayout>

#include <CoreUI/Components/RootSurfaceView.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/PageStack/PageSlideView.h>
#include <CoreUI/WindowStack/WindowStackController.h>

#include <algorithm>

namespace {

// Maps a page's leave reason to the window stack's dismissal reason: back and return-home both go
// up to the parent, the close button stays a close, and every other reason counts as programmatic.
// The return after the switch covers a value outside the listed enumerators.
QZWindowStackDismissReason dismissReason(QZPageLeaveReason reason)
{
    switch (reason) {
    case QZPageLeaveReason::backButton:
    case QZPageLeaveReason::returnHome:
        return QZWindowStackDismissReason::returnToParent;
    case QZPageLeaveReason::closeButton:
        return QZWindowStackDismissReason::closeButton;
    case QZPageLeaveReason::navigationSelection:
    case QZPageLeaveReason::replaceTop:
    case QZPageLeaveReason::programmatic:
    case QZPageLeaveReason::rootDismiss:
        return QZWindowStackDismissReason::programmatic;
    }
    return QZWindowStackDismissReason::programmatic;
}

// Maps a window dismissal back to the reason the pages' guards hear. returnToParent depends on the
// sidebar. For example, pop(backButton) on a single page becomes returnToParent through
// dismissReason and reaches the guards as rootDismiss without a sidebar, or returnHome with one.
// branchReplacement is treated like programmatic.
QZPageLeaveReason leaveReason(QZWindowStackDismissReason reason, bool hasSidebar)
{
    switch (reason) {
    case QZWindowStackDismissReason::closeButton:
        return QZPageLeaveReason::closeButton;
    case QZWindowStackDismissReason::returnToParent:
        return hasSidebar ? QZPageLeaveReason::returnHome : QZPageLeaveReason::rootDismiss;
    case QZWindowStackDismissReason::branchReplacement:
    case QZWindowStackDismissReason::programmatic:
        return QZPageLeaveReason::programmatic;
    }
    return QZPageLeaveReason::programmatic;
}

} // namespace

void QZPageStackWindowController::startTransitionTask(TransitionBody body)
{
    // The number is taken before the spawn so the body carries its own ID, which
    // finishTransitionTask compares against the newest one.
    const quint64 taskID = ++m_transitionTaskID;
    m_transitionTask =
        PlatformAsync::spawn([self = QPointer(this), taskID, body = std::move(body)](std::stop_token token) {
            return body(self, taskID, std::move(token));
        });
}

// Called by each body on every path that still has a live controller, whether the guards agreed or
// not.
void QZPageStackWindowController::finishTransitionTask(quint64 taskID)
{
    // A task cancelled by setRoot or the window's dismissal may end after a newer task took the marker, which then
    // still keeps other requests out.
    if (taskID == m_transitionTaskID)
        m_transitionTask.reset();
}

void QZPageStackWindowController::cancelTransitionTask()
{
    // Cancelling raises the body's stop token. A body still waiting on a guard then skips its
    // change to the stack and later calls finishTransitionTask, which does nothing because the
    // handle is already gone or the ID has moved on.
    if (m_transitionTask) {
        m_transitionTask->cancel();
        m_transitionTask.reset();
    }
}

// Asks the pages in the order given, and every caller passes them top page first. It stops at the
// first refusal. A page without a guard counts as agreeing, and an empty list yields true. The
// stop token is checked only after a page has answered, so a cancellation while a guard is open
// still yields false, but a guard that already agreed is not told. The list is taken by value so
// it survives the suspension.
QCoro::Task<bool> QZPageStackWindowController::askGuards(PageList pages, QZPageLeaveReason reason,
                                                         std::stop_token token)
{
    for (const std::shared_ptr<QZPage> &page : pages) {
        // requestLeave gives either a guard or an empty one; only a non-empty one is awaited.
        if (const QZPage::LeaveGuard guard = page->requestLeave()) {
            QCoro::Task<bool> asked = guard(reason);
            if (!co_await std::move(asked))
                co_return false;
        }
        if (token.stop_requested())
            co_return false;
    }
    co_return true;
}

void QZPageStackWindowController::bind(const std::shared_ptr<QZPage> &page)
{
    // The handler holds the page weakly because it is stored in the page itself; a shared_ptr here
    // would make the page own itself. It refreshes the header only while the page is the top one,
    // passing false so the sidebar selection is restored rather than its rows being reloaded.
    page->m_changeHandler = [self = QPointer(this), weakPage = std::weak_ptr<QZPage>(page)] {
        if (self && self->topPage() && self->topPage() == weakPage.lock())
            self->refreshPageInformation(false);
    };
}

void QZPageStackWindowController::unbind(const std::shared_ptr<QZPage> &page)
{
    // A page leaving the stack must stop refreshing this controller, so every path that removes a
    // page calls this.
    page->m_changeHandler = nullptr;
}

void QZPageStackWindowController::setRoot(std::shared_ptr<QZPage> page)
{
    // Cancels any pending guard question first, so a new root is never turned away as busy and is
    // installed without asking the current pages' guards.
    cancelTransitionTask();
    replaceStack(std::move(page), TransitionDirection::none);
}

void QZPageStackWindowController::replaceStack(std::shared_ptr<QZPage> page, TransitionDirection direction)
{
    // The outgoing top page and the new page keep their views here: show detaches the outgoing
    // view only after its onDisappear hook has run, and a new page already in the container stays
    // where it is. Every other page is detached silently.
    const std::shared_ptr<QZPage> outgoing = topPage();
    for (const std::shared_ptr<QZPage> &old : m_pages) {
        unbind(old);
        if (old != outgoing && old != page)
            detachContentView(old);
    }
    m_pages = {page};
    bind(page);
    show(page, outgoing, direction);
}

void QZPageStackWindowController::push(std::shared_ptr<QZPage> page)
{
    // A request made while a transition is pending is dropped, not queued.
    if (isBusy())
        return;
    if (m_pages.empty()) {
        setRoot(std::move(page));
        return;
    }
    const std::shared_ptr<QZPage> outgoing = topPage();
    // Pages are matched by id(), not by object. Pushing a new object whose id matches a lower page
    // returns to that page and discards the object passed in. For example, with A, B, C on the
    // stack, push of another B leads to position 1, asks C's guard, and returns to B.
    const std::optional<std::size_t> found = positionOf(page->id());
    if (!found) {
        pushNew(std::move(page), outgoing);
        return;
    }
    const std::size_t position = *found;
    // The page is already on top, so only the focus is restored and no guard is asked.
    if (position + 1 == m_pages.size()) {
        focusCurrentPage();
        return;
    }
    // The outgoing page is held weakly so a pending task does not keep it alive.
    startTransitionTask([outgoing = std::weak_ptr<QZPage>(outgoing),
                         position](QPointer<QZPageStackWindowController> self, quint64 taskID, std::stop_token token) {
        return returnToLowerPage(self, taskID, outgoing, position, std::move(token));
    });
}

QCoro::Task<void> QZPageStackWindowController::returnToLowerPage(QPointer<QZPageStackWindowController> self,
                                                                 quint64 taskID, std::weak_ptr<QZPage> outgoing,
                                                                 std::size_t position, std::stop_token token)
{
    if (!self || outgoing.expired())
        co_return;
    // Collects the pages above position, top first: the reverse range stops before the element at
    // position. For example, with four pages and position 1, crend() minus 2 leaves pages 3 and 2.
    PageList above(self->m_pages.crbegin(), self->m_pages.crend() - std::ptrdiff_t(position) - 1);
    QCoro::Task<bool> asking = askGuards(std::move(above), QZPageLeaveReason::programmatic, token);
    const bool agreed = co_await std::move(asking);
    if (!self)
        co_return;
    const std::shared_ptr<QZPage> leaving = outgoing.lock();
    // While the guards were open the stack may have changed, so the top must still be the same
    // page and position must still be inside the stack before returning to it.
    if (agreed && !token.stop_requested() && leaving && position < self->m_pages.size() && self->topPage() == leaving) {
        self->returnTo(position, leaving);
    }
    self->finishTransitionTask(taskID);
}

void QZPageStackWindowController::replaceTop(std::shared_ptr<QZPage> page)
{
    // Unlike push, the empty check comes before the busy check, so on an empty stack setRoot
    // cancels any pending task instead of the request being dropped.
    if (m_pages.empty()) {
        setRoot(std::move(page));
        return;
    }
    if (isBusy())
        return;
    startTransitionTask([outgoing = std::weak_ptr<QZPage>(topPage()), page = std::move(page)](
                            QPointer<QZPageStackWindowController> self, quint64 taskID, std::stop_token token) {
        return replaceTopAfterGuard(self, taskID, outgoing, page, std::move(token));
    });
}

QCoro::Task<void> QZPageStackWindowController::replaceTopAfterGuard(QPointer<QZPageStackWindowController> self,
                                                                    quint64 taskID, std::weak_ptr<QZPage> outgoing,
                                                                    std::shared_ptr<QZPage> page, std::stop_token token)
{
    std::shared_ptr<QZPage> leaving = outgoing.lock();
    if (!self || !leaving)
        co_return;
    // Only the top page is asked, with replaceTop as its reason.
    QCoro::Task<bool> asking = askGuards({leaving}, QZPageLeaveReason::replaceTop, token);
    const bool agreed = co_await std::move(asking);
    if (!self)
        co_return;
    if (agreed && !token.stop_requested() && self->topPage() == leaving)
        self->performReplaceTop(std::move(page), std::move(leaving));
    self->finishTransitionTask(taskID);
}

void QZPageStackWindowController::performReplaceTop(std::shared_ptr<QZPage> page, std::shared_ptr<QZPage> outgoing)
{
    // The top is removed before the lookup. A replacement with the same id as the old top is
    // therefore not found and is pushed fresh going forward. One matching a lower page returns
    // there going backward; for example, A, B, C with a replacement of id A returns to A, detaches
    // B silently and lets C hear onDisappear.
    unbind(m_pages.back());
    m_pages.pop_back();
    if (const std::optional<std::size_t> found = positionOf(page->id()))
        returnTo(*found, outgoing);
    else
        pushNew(std::move(page), outgoing);
}

std::optional<std::size_t> QZPageStackWindowController::positionOf(const QString &id) const
{
    // A linear search that yields the first match if ids repeat.
    const auto found =
        std::find_if(m_pages.cbegin(), m_pages.cend(), [&id](const auto &onStack) { return onStack->id() == id; });
    if (found == m_pages.cend())
        return std::nullopt;
    return std::size_t(found - m_pages.cbegin());
}

// It does no id check of its own, so callers must have ruled out a page with the same id.
void QZPageStackWindowController::pushNew(std::shared_ptr<QZPage> page, const std::shared_ptr<QZPage> &outgoing)
{
    m_pages.push_back(page);
    bind(page);
    show(page, outgoing, TransitionDirection::forward);
}

// position must be inside the stack. The pages above it are dropped by the resize after their
// handlers are cleared.
void QZPageStackWindowController::returnTo(std::size_t position, const std::shared_ptr<QZPage> &outgoing)
{
    // Only the outgoing page hears that it disappears; the pages between go silently.
    for (std::size_t i = position + 1; i < m_pages.size(); ++i) {
        unbind(m_pages[i]);
        if (m_pages[i] != outgoing)
            detachContentView(m_pages[i]);
    }
    m_pages.resize(position + 1);
    show(m_pages.back(), outgoing, TransitionDirection::backward);
}

void QZPageStackWindowController::pop(QZPageLeaveReason reason)
{
    if (isBusy() || m_pages.empty())
        return;
    // The last page is never popped: closing it becomes a request to dismiss the whole window,
    // handed to the window stack.
    if (m_pages.size() == 1) {
        requestWindowDismissal(reason);
        return;
    }
    startTransitionTask([top = std::weak_ptr<QZPage>(topPage()), reason](QPointer<QZPageStackWindowController> self,
                                                                         quint64 taskID, std::stop_token token) {
        return popAfterGuard(self, taskID, top, reason, std::move(token));
    });
}

QCoro::Task<void> QZPageStackWindowController::popAfterGuard(QPointer<QZPageStackWindowController> self, quint64 taskID,
                                                             std::weak_ptr<QZPage> top, QZPageLeaveReason reason,
                                                             std::stop_token token)
{
    std::shared_ptr<QZPage> leaving = top.lock();
    if (!self || !leaving)
        co_return;
    QCoro::Task<bool> asking = askGuards({leaving}, reason, token);
    const bool agreed = co_await std::move(asking);
    if (!self)
        co_return;
    // The size check keeps a stack that shrank to one page while the guard was open from being
    // emptied.
    if (agreed && !token.stop_requested() && self->topPage() == leaving && self->m_pages.size() > 1) {
        unbind(leaving);
        self->m_pages.pop_back();
        self->show(self->m_pages.back(), leaving, TransitionDirection::backward);
    }
    self->finishTransitionTask(taskID);
}

void QZPageStackWindowController::detachContentView(const std::shared_ptr<QZPage> &page)
{
    QWidget *view = page->contentView();
    // Acts only on a view inside this container, so a second call, or a call on a view placed
    // elsewhere, does nothing. Clearing the parent takes the view out of the window's widget tree,
    // so the window's deletion does not delete it.
    if (view && view->parentWidget() == m_contentContainer) {
        m_contentLayout->removeWidget(view);
        view->hide();
        view->setParent(nullptr);
    }
}

void QZPageStackWindowController::show(const std::shared_ptr<QZPage> &page, const std::shared_ptr<QZPage> &outgoing,
                                       TransitionDirection direction)
{
    // The outgoing page hears onDisappear before its view leaves the container. Nothing happens
    // when the page is shown over itself.
    if (outgoing && outgoing != page) {
        if (const QZPage::Hook onDisappear = outgoing->onDisappear())
            onDisappear();
        detachContentView(outgoing);
    }
    QWidget *view = page->contentView();
    // The page's content view is dereferenced here, so every page put on the stack must have one.
    if (view->parentWidget() != m_contentContainer) {
        m_contentLayout->addWidget(view);
        view->show();
    }
    refreshPageInformation(false);
    // onAppear runs only in a visible, unminimized window; otherwise
    // prepareCurrentPageForFirstPresentation calls it when the window is presented.
    if (isWindowVisible())
        if (const QZPage::Hook onAppear = page->onAppear())
            onAppear();
    // The layout is settled before the slide starts, so the animation works on final geometry, and
    // focus is moved last.
    layoutCurrentPage();
    animateTransition(page, direction);
    focusCurrentPage();
}

void QZPageStackWindowController::stopSlide()
{
    // Ends a running slide by deleting it; when no slide is held, this deletes a null pointer,
    // which does nothing.
    delete m_slide.data();
}

void QZPageStackWindowController::animateTransition(const std::shared_ptr<QZPage> &page, TransitionDirection direction)
{
    // The direction and duration are recorded even when nothing slides. Reduced motion records a
    // duration of 0.
    m_lastTransitionDirection = direction;
    stopSlide();
    auto *surface = dynamic_cast<QZPageSurfaceView *>(page->contentView());
    QWidget *moving = surface ? surface->transitionContentView() : nullptr;
    const QZComponentTokens::PageStack tokens = QZUIDesign::current().component().pageStack;
    const double duration = m_reducesMotion() ? 0.0 : tokens.transitionDuration;
    m_lastTransitionDuration = duration;
    // Only a surface view with transition content can slide; other pages change with no animation.
    if (direction == TransitionDirection::none || duration <= 0 || !moving)
        return;

    // Forward moves by the positive offset and backward by the negative one. The duration is
    // multiplied by 1000 for start, so 0.25 becomes 250.
    const qreal offset = direction == TransitionDirection::forward ? tokens.transitionOffset : -tokens.transitionOffset;
    auto *slide = new CorvaneCoreUI::PageSlideView(surface, moving, offset);
    slide->start(int(duration * 1000));
    m_slide = slide;
}

void QZPageStackWindowController::requestWindowDismissal(QZPageLeaveReason reason)
{
    // Like the other requests, a dismissal is dropped while a transition is pending.
    if (isBusy())
        return;
    m_windowStack.dismiss(m_nodeID, dismissReason(reason));
}

QCoro::Task<bool> QZPageStackWindowController::mayDismissWindow(QPointer<QZPageStackWindowController> self,
                                                                QZWindowStackDismissReason reason,
                                                                std::stop_token token)
{
    // A controller that is already gone has nothing to guard, so the dismissal goes ahead.
    if (!self)
        co_return true;
    if (self->isBusy())
        co_return false;
    // Every page is asked, top first, with the reason leaveReason derives from whether a sidebar
    // is configured.
    PageList snapshot(self->m_pages.crbegin(), self->m_pages.crend());
    QCoro::Task<bool> asking =
        askGuards(snapshot, leaveReason(reason, self->m_navigationConfiguration.has_value()), token);
    const bool agreed = co_await std::move(asking);
    if (!self)
        co_return true;
    // If a page was pushed, popped or replaced while the guards were open, the stack no longer
    // equals the snapshot (compared page by page as pointers), and the dismissal is refused.
    co_return agreed &&PageList(self->m_pages.crbegin(), self->m_pages.crend()) == snapshot;
}

void QZPageStackWindowController::windowStackDidDismiss()
{
    cancelTransitionTask();
    m_pendingNavigationItemID.reset();
    // A window with a sidebar comes back at its item's root page, built afresh.
    if (const QZPageStackNavigationItem *item = navigationItem(m_selectedNavigationItemID)) {
        // This rebuild goes through replaceStack, so the old pages' guards are not asked again.
        replaceStack(item->makeRootPage(*this), TransitionDirection::none);
        return;
    }
    // Without a sidebar the stack stays as it was; only its top page hears that it disappeared.
    if (const std::shared_ptr<QZPage> page = topPage())
        if (const QZPage::Hook onDisappear = page->onDisappear())
            onDisappear();
}
