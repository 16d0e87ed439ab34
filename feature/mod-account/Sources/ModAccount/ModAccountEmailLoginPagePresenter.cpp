/*
 * Shows the e-mail login's prompts on a page-stack window. The first prompt of a flow opens or
 * focuses the window, then creates a page session and a login page and pushes the page. Later
 * prompts reuse both, and push the page again if it left the stack. Each prompt state is handed to
 * the session, whose task resolves with the user's answer. Leave requests turn a user's leaving
 * into a Cancel answer unless the provider is working. loginFlowDidFinish answers with Cancel,
 * drops the session, returns the stack to its root and closes it when the flow opened the window.
 */
#include "ModAccountEmailLoginPagePresenter.h"

#include <QWidget>

#include <CoreUI/Components/RootSurfaceView.h>
#include <CoreUI/PageStack/Page.h>
#include <CoreUI/PageStack/PageStackWindowController.h>
#include <ModAccount/ModAccountEmailLoginPageSession.h>
#include <ModAccount/ModAccountL10n.h>

namespace {

using Key = ModAccountL10n::Key;
using Reason = QZPageLeaveReason;

const QString loginPageID = QStringLiteral("account.login");

} // namespace

ModAccountEmailLoginPagePresenter::ModAccountEmailLoginPagePresenter(QZPageStackWindowController &pageStack,
                                                                     std::shared_ptr<PlatformAsync::Clock> clock)
    : m_pageStack(pageStack)
    , m_clock(std::move(clock))
{
}

ModAccountEmailLoginPagePresenter::~ModAccountEmailLoginPagePresenter() = default;

// The product name is ignored.
QCoro::Task<ModAccountEmailPromptResult> ModAccountEmailLoginPagePresenter::prompt(QString,
                                                                                   ModAccountEmailPromptState state)
{
    beginFlowIfNeeded();
    if (!m_pageSession) {
        m_pageSession = std::make_unique<ModAccountEmailLoginPageSession>(m_pageStack, m_clock);
        m_loginPage = makeLoginPage(*m_pageSession);
        m_pageSession->setPage(m_loginPage);
        m_pageStack.push(m_loginPage);
    } else if (!m_pageStack.pageIDs().contains(loginPageID)) {
        // The page left the stack while the provider worked (popped in code, a new root, the window stack reset):
        // without it the prompt would wait on a page nobody sees and the sign-in would never end.
        m_pageStack.push(m_loginPage);
    }
    return m_pageSession->prompt(std::move(state));
}

void ModAccountEmailLoginPagePresenter::beginFlowIfNeeded()
{
    QWidget *window = m_pageStack.window();
    // During a flow, this only presents the window again if it is missing or hidden.
    if (m_isFlowActive) {
        if (!window || !window->isVisible())
            m_pageStack.present();
        return;
    }
    // Set when the flow finds no window, or one that is hidden but not minimized. A minimized
    // window gives false, so it is not dismissed at the end.
    m_dismissRootWhenFinished = !window || (!window->isVisible() && !window->isMinimized());
    m_isFlowActive = true;
    if (window && window->isActiveWindow())
        m_pageStack.focus();
    else
        m_pageStack.present();
}

std::shared_ptr<QZPage> ModAccountEmailLoginPagePresenter::makeLoginPage(ModAccountEmailLoginPageSession &session)
{
    // Both callbacks hold a QPointer and do nothing once the session is gone.
    const QPointer<ModAccountEmailLoginPageSession> target(&session);
    QZSecondaryPageOptions options;
    options.preferredFirstResponder = session.preferredFirstResponder();
    options.onDisappear = [target] {
        if (target)
            target->completeOnDisappear();
    };
    options.requestLeave = [target](Reason reason) -> QCoro::Task<bool> {
        const bool waiting = target && target->isWaitingForProvider();
        switch (reason) {
        case Reason::backButton:
        case Reason::closeButton:
        case Reason::navigationSelection:
        case Reason::returnHome:
            // A user's leave is refused while the provider works. Otherwise it becomes a Cancel
            // answer, unless a result is already pending.
            if (waiting)
                co_return false;
            if (target && !target->pendingResult())
                target->setPendingResult({ModAccountEmailPromptResult::Cancel{}});
            co_return true;
        case Reason::replaceTop:
            co_return !waiting;
        case Reason::programmatic:
        case Reason::rootDismiss:
            co_return true;
        }
        // Reached only for a reason value outside the cases above.
        co_return true;
    };
    return QZSecondaryPage::make(
        loginPageID, [] { return ModAccountL10n::resolve(Key::titleAccountAccess); },
        [] { return std::optional<QString>(ModAccountL10n::resolve(Key::messageAccountAccess)); },
        session.contentView(), std::move(options));
}

void ModAccountEmailLoginPagePresenter::loginFlowDidFinish(bool)
{
    if (!m_isFlowActive)
        return;
    m_isFlowActive = false;
    if (m_pageSession) {
        // The pending prompt is answered with Cancel before the session is destroyed, so its
        // awaiting task is resumed.
        m_pageSession->cancelCountdown();
        m_pageSession->complete({ModAccountEmailPromptResult::Cancel{}});
        m_pageSession.reset();
    }
    const std::shared_ptr<QZPage> root = m_pageStack.rootPage();
    if (!root) {
        m_dismissRootWhenFinished = false;
        m_loginPage.reset();
        return;
    }
    const std::shared_ptr<QZPage> top = m_pageStack.topPage();
    // Returning to the root takes the login page off the stack.
    if (!top || top->id() != root->id())
        m_pageStack.setRoot(root);
    m_loginPage.reset();
    // The flag is reset here; the root dismissal that follows is always accepted by requestLeave.
    if (std::exchange(m_dismissRootWhenFinished, false))
        m_pageStack.pop(Reason::rootDismiss);
}
