// Scenes of the account section for the screenshot program: signed out, and signed in.

#include <QtCore/QCoreApplication>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include <CoreUIScreenshots/ScreenshotScenes.h>

#include <CoreUI/PageStack/Page.h>
#include <CoreUI/PageStack/PageStackWindowController.h>
#include <ModUser/ModUserAccountSurfaceController.h>

namespace {

// An account client that only ever shows one state.
class StillAccount final
    : public ModAccountClient
    , public ModAccountStateObserving
{
public:
    explicit StillAccount(ModAccountState state)
        : m_state(std::move(state))
    {
    }
    QCoro::Task<ModAccountState> currentState() override { co_return m_state; }
    QCoro::Task<ModAccountLoginProviderAvailability> loginProviderAvailability() override
    {
        co_return ModAccountLoginProviderAvailability::available(QStringLiteral("E-mail"));
    }
    QCoro::Task<ModAccountState> login() override { co_return m_state; }
    QCoro::Task<ModAccountState> refreshEntitlement() override { co_return m_state; }
    QCoro::Task<ModAccountState> refreshEntitlement(ModAccountRefreshPresentation, std::stop_token) override
    {
        co_return m_state;
    }
    QCoro::Task<ModAccountState> recoverUnauthorizedSession() override { co_return m_state; }
    QCoro::Task<void> invalidateUnauthorizedSession() override { co_return; }
    QCoro::Task<void> logout() override { co_return; }
    QCoro::Task<void> deleteAccount() override { co_return; }
    QCoro::Task<ModAccountStateStream> stateUpdates() override
    {
        auto [stream, sink] = ModAccountStateStream::make();
        sink.yield(m_state);
        m_sinks.push_back(sink);
        co_return std::move(stream);
    }

private:
    ModAccountState m_state;
    std::vector<ModAccountStateStream::Sink> m_sinks;
};

// The support window's account page, taken into the scene's widget.
class AccountSectionScene final : public QWidget
{
public:
    explicit AccountSectionScene(ModAccountState state)
        : m_account(std::make_shared<StillAccount>(std::move(state)))
        , m_controller(m_account, nullptr, m_account,
                       {QStringLiteral("Account"), QStringLiteral("Sign in to send feedback and keep your settings."),
                        ModUserAccountLogoutConfirmationConfiguration::standard(QStringLiteral("Berthix"),
                                                                                QStringLiteral("Profiles stay.")),
                        ModUserAccountDeletionConfirmationConfiguration::standard(QStringLiteral("Berthix"),
                                                                                  QStringLiteral("Profiles stay."))},
                       std::make_shared<ModAccountLoginCoordinator>(m_account, [](bool) {}))
    {
        m_window.setRoot(m_controller.makePage(&m_window));
        // What showing the page does in the window: the section learns that sign-in is offered.
        m_controller.loadCurrentState();
        QWidget *window = m_window.window();
        window->setParent(this);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(window);
        window->show();
        // About the width of the account window; the page scrolls inside it, so the scene is tall enough for all of it.
        setMinimumSize(640, 480);
    }
    ~AccountSectionScene() override
    {
        m_controller.cancelPendingOperations();
        // The cancelled tasks end on a later turn: let them end now, as nothing turns the loop afterwards.
        QCoreApplication::sendPostedEvents();
    }

private:
    QZPageStackWindowController m_window{QStringLiteral("support"), QStringLiteral("Support"), [] { return true; }};
    std::shared_ptr<StillAccount> m_account;
    ModUserAccountSurfaceController m_controller;
};

const QZScreenshotSceneRegistration scenes{{
    {QStringLiteral("account-section-signed-out"),
     [] { return std::make_unique<AccountSectionScene>(ModAccountState::signedOut()); }},
    {QStringLiteral("account-section-signed-in"),
     [] {
         return std::make_unique<AccountSectionScene>(ModAccountState{
             ModAccountStatus::ready,
             ModAccountSession{QStringLiteral("berthix"), QStringLiteral("80012345678"), QStringLiteral("token"),
                               QStringLiteral("EMAIL"), QStringLiteral("Ada Lovelace"), std::nullopt},
             std::nullopt, std::nullopt});
     }},
}};

} // namespace
