// Scenes of the account section for the screenshot program, in the support window as the host shows it: signed out,
// signed out on a desktop without a keyring, and signed in.

#include <QtCore/QCoreApplication>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include <CoreUIScreenshots/ScreenshotScenes.h>

#include <CoreUI/PageStack/Page.h>
#include <ModSupport/ModSupportPresenter.h>
#include <ModSupportScenes/SectionPlaceholder.h>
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

// The support window opened on its account section, taken into the scene's widget. The section is the root of the
// window's sidebar, where the window shows no header of its own: the page's form header is its only title.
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
        ModSupportPageFactories pages{[this](QZPageStackWindowController &pageStack, const QZFormPageMetrics &metrics) {
                                          return m_controller.makePage(&pageStack, metrics);
                                      },
                                      ModSupportScenes::placeholder(ModSupportSection::settings),
                                      ModSupportScenes::placeholder(ModSupportSection::feedback),
                                      ModSupportScenes::placeholder(ModSupportSection::about)};
        m_presenter.configure(QStringLiteral("Berthix"), std::move(pages), [] {});
        QWidget *window = m_presenter.window();
        window->setParent(this);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(window);
        window->show();
        m_presenter.present(ModSupportSection::account);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // The support window's size in its other scenes.
        setMinimumSize(960, 640);
    }
    ~AccountSectionScene() override
    {
        m_controller.cancelPendingOperations();
        // The cancelled tasks end on a later turn: let them end now, as nothing turns the loop afterwards.
        QCoreApplication::sendPostedEvents();
    }

private:
    std::shared_ptr<StillAccount> m_account;
    ModUserAccountSurfaceController m_controller;
    ModSupportPresenter m_presenter{QStringLiteral("berthix.support"), {}, std::nullopt, [] { return true; }};
};

const QZScreenshotSceneRegistration scenes{{
    {QStringLiteral("account-section-signed-out"),
     [] { return std::make_unique<AccountSectionScene>(ModAccountState::signedOut()); }},
    {QStringLiteral("account-section-without-keyring"),
     [] {
         return std::make_unique<AccountSectionScene>(
             ModAccountState{ModAccountStatus::signedOut, std::nullopt, std::nullopt,
                             ModAccountClientError(ModAccountClientError::Kind::secureStorage)});
     }},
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
