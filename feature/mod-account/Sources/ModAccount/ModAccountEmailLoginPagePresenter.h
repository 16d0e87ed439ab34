#pragma once

#include <ModAccount/ModAccountEmailLoginPrompt.h>
#include <PlatformAsync/Clock.h>

#include <QCoro/QCoroTask>
#include <QPointer>

#include <memory>

class ModAccountEmailLoginPageSession;
class QZPage;
class QZPageStackWindowController;

// Puts the e-mail login on a page-stack window: one page session per login flow, its page pushed above the window's
// pages, every prompt state rendered there and the user's answer handed back. At the end of a flow the window goes
// back to its root page, and closes again when the flow opened it. Main thread only; the window must outlive it.
class ModAccountEmailLoginPagePresenter final
{
public:
    explicit ModAccountEmailLoginPagePresenter(
        QZPageStackWindowController &pageStack,
        std::shared_ptr<PlatformAsync::Clock> clock = std::make_shared<PlatformAsync::SystemClock>());
    ~ModAccountEmailLoginPagePresenter();
    ModAccountEmailLoginPagePresenter(const ModAccountEmailLoginPagePresenter &) = delete;
    ModAccountEmailLoginPagePresenter &operator=(const ModAccountEmailLoginPagePresenter &) = delete;

    // The provider's prompt: shows the window and the login page and renders the state there. The product name is
    // not shown.
    QCoro::Task<ModAccountEmailPromptResult> prompt(QString productName, ModAccountEmailPromptState state);
    // The login coordinator's flow completion; a call with no flow active is ignored.
    void loginFlowDidFinish(bool succeeded);

    bool isFlowActive() const { return m_isFlowActive; }
    ModAccountEmailLoginPageSession *pageSession() const { return m_pageSession.get(); }

private:
    void beginFlowIfNeeded();
    std::shared_ptr<QZPage> makeLoginPage(ModAccountEmailLoginPageSession &session);

    QZPageStackWindowController &m_pageStack;
    const std::shared_ptr<PlatformAsync::Clock> m_clock;
    bool m_dismissRootWhenFinished = false;
    bool m_isFlowActive = false;
    std::unique_ptr<ModAccountEmailLoginPageSession> m_pageSession;
    // Kept for the flow, so that a page that left the stack can be shown again at the next prompt.
    std::shared_ptr<QZPage> m_loginPage;
};
