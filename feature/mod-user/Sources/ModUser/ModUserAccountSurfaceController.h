/*
 * Declares the controller behind the account section. Each public action and the window's
 * lifecycle calls are meant to go through the private helpers. run() takes a localized progress
 * key, an OperationPresentation and an Operation. runOperation() receives a fresh operation ID, so
 * a finished task can be compared with m_activeOperationID. State observation is a separate
 * long-lived task started by startStateObservation() and held in m_accountStateUpdatesTask. Every
 * static coroutine takes a QPointer to the controller rather than this, so a task that resumes
 * after the controller is gone finds a null pointer instead of a dangling one.
 */
#pragma once

#include <CoreUI/Pages/PageMetrics.h>
#include <ModAccountAPI/ModAccountInterfaces.h>
#include <ModAccountAPI/ModAccountLoginCoordinator.h>
#include <ModUser/ModUserAccountWindowConfiguration.h>
#include <ModUser/ModUserL10n.h>
#include <PlatformAsync/TaskHandle.h>

#include <QObject>
#include <QPointer>
#include <QUuid>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QZButton;
class QZFormPageHeaderView;
class QZIdentitySummaryView;
class QZInlineStatusBanner;
class QZModalPresenter;
class QZPage;
class QZPageStackWindowController;
class QZPageSurfaceView;
class QZProgressView;
class QWidget;
enum class QZPageLeaveReason;
enum class QZInlineStatusBannerStyle;

// The account section of the account window: its page, kept in step with the account state the client publishes,
// and the account operations the user starts there (sign in, refresh, logout, account deletion), one at a time: a
// new one replaces the running one, and a finished one changes what is shown only while it is still the current one.
// The host builds one for the life of the process. Main thread only.
class ModUserAccountSurfaceController final : public QObject
{
public:
    // The three ways a running operation can be shown. presentOperation() and dismissOperation()
    // take one of them, and activeOperationPresentation() reports the current one.
    enum class OperationPresentation { inlineProgress, loginFlow, blockingMutation };

    static inline const QString pageID = QStringLiteral("account.profile");
    static inline const QString blockingOperationID = QStringLiteral("mod.account.blocking-operation");

    ModUserAccountSurfaceController(std::shared_ptr<ModAccountClient> accountClient,
                                    std::shared_ptr<ModAccountRefreshCoordinating> accountRefreshCoordinator,
                                    std::shared_ptr<ModAccountStateObserving> accountStateObserver,
                                    ModUserAccountWindowConfiguration configuration,
                                    std::shared_ptr<ModAccountLoginCoordinator> loginCoordinator);
    ~ModUserAccountSurfaceController() override;

    // The account page, made on the first call and laid out with the metrics of that call; a page stack given
    // replaces the one before.
    std::shared_ptr<QZPage> makePage(QZPageStackWindowController *pageStack = nullptr,
                                     const QZFormPageMetrics &metrics = QZFormPageMetrics());
    void update(ModUserAccountWindowConfiguration configuration);
    void refreshLocalization();
    void applicationDidBecomeActive();
    void cancelPendingOperations();

    // The section's actions.
    void signIn();
    void refresh();
    void requestLogout();
    void requestAccountDeletion();
    void loadCurrentState();

    const ModAccountState &lastAccountState() const { return m_lastAccountState; }
    std::optional<OperationPresentation> activeOperationPresentation() const { return m_activeOperationPresentation; }
    // Follows the stored operation ID rather than any task handle, so it is true exactly while
    // m_activeOperationID holds a value.
    bool isOperationRunning() const { return m_activeOperationID.has_value(); }
    // None before the first makePage().
    QWidget *accountPageView() const;
    QZInlineStatusBanner *statusBanner() const { return m_accountStatusBanner; }
    QZProgressView *progressView() const { return m_accountProgress; }

private:
    using Operation = std::function<QCoro::Task<void>(QPointer<ModUserAccountSurfaceController>, std::stop_token)>;

    // Building and rendering.
    QWidget *makeAccountView(const QZFormPageMetrics &metrics);
    void render(const ModAccountState &state, std::optional<ModAccountLoginProviderAvailability> availability);
    void showBanner(QZInlineStatusBannerStyle style, const QString &message, bool offersRefresh);
    void show(const std::exception_ptr &error);
    bool providerAvailable() const;
    bool mayLeave(QZPageLeaveReason reason) const;
    void startStateObservation();
    void refreshAccountOnFirstSurfaceEntryIfNeeded();
    // Static, with a weak_ptr to the observer, so the observation task keeps neither the
    // controller nor the observer alive.
    static QCoro::Task<void> observeStates(QPointer<ModUserAccountSurfaceController> self,
                                           std::weak_ptr<ModAccountStateObserving> observer, std::stop_token token);

    // Operations.
    void run(ModUserL10n::Key progressKey, OperationPresentation presentation, Operation operation);
    void presentOperation(ModUserL10n::Key progressKey, OperationPresentation presentation);
    void dismissOperation(OperationPresentation presentation);
    void refreshActiveOperationPresentation();
    void setAccountButtonsEnabled(bool enabled);
    QWidget *confirmationWindow() const;
    // The ID passed in is what lets a finished operation tell whether it is still the current one
    // before it touches the page.
    static QCoro::Task<void> runOperation(QPointer<ModUserAccountSurfaceController> self, QUuid operationID,
                                          OperationPresentation presentation, Operation operation,
                                          std::stop_token token);
    // Yields the refreshed state to its caller, unlike the other helpers, which only act on the
    // page.
    static QCoro::Task<ModAccountState> refreshAccount(QPointer<ModUserAccountSurfaceController> self,
                                                       ModAccountRefreshReason reason);
    static QCoro::Task<void> renderWithAvailability(QPointer<ModUserAccountSurfaceController> self);
    static QCoro::Task<void> reconcileClearedSession(QPointer<ModUserAccountSurfaceController> self,
                                                     ModAccountRefreshReason reason);
    static QCoro::Task<void> endSession(QPointer<ModUserAccountSurfaceController> self, bool deletes);
    static QCoro::Task<void> confirmThen(QPointer<ModUserAccountSurfaceController> self,
                                         ModUserAccountConfirmationTexts texts, bool deletes);

    const std::shared_ptr<ModAccountClient> m_accountClient;
    const std::shared_ptr<ModAccountRefreshCoordinating> m_accountRefreshCoordinator;
    const std::shared_ptr<ModAccountStateObserving> m_accountStateObserver;
    const std::shared_ptr<ModAccountLoginCoordinator> m_loginCoordinator;
    ModUserAccountWindowConfiguration m_configuration;
    // The task of the current operation; replaced when a new operation starts.
    std::optional<PlatformAsync::TaskHandle<void>> m_activeTask;
    std::optional<PlatformAsync::TaskHandle<void>> m_activationReconciliationTask;
    // Refresh tasks kept by ID, so several can be in flight at once and each can be found again by
    // its key.
    std::map<QUuid, PlatformAsync::TaskHandle<void>> m_accountSurfaceRefreshTasks;
    std::optional<PlatformAsync::TaskHandle<void>> m_accountStateUpdatesTask;
    std::optional<PlatformAsync::TaskHandle<void>> m_confirmationTask;
    // The ID of the latest refresh started on entering the surface; empty until the first one.
    std::optional<QUuid> m_lastAccountSurfaceRefreshSessionID;
    std::optional<QUuid> m_activeOperationID;
    std::optional<ModUserL10n::Key> m_activeProgressKey;
    std::optional<OperationPresentation> m_activeOperationPresentation;
    // Starts signed out, so lastAccountState() has a value before any state has been published.
    ModAccountState m_lastAccountState = ModAccountState::signedOut();
    // Starts unavailable, so sign-in is not treated as offered until an availability has been
    // received.
    ModAccountLoginProviderAvailability m_lastProviderAvailability = ModAccountLoginProviderAvailability::unavailable();
    std::shared_ptr<QZPage> m_accountPage;
    // QPointer members read as null once their object is destroyed. The plain widget pointers
    // below get no such clearing from the language.
    QPointer<QZPageSurfaceView> m_accountPageView;
    QPointer<QZPageStackWindowController> m_pageStack;
    // These pointers are not initialized in the declaration, so they have no defined value until
    // makeAccountView() or the constructor sets them.
    QZFormPageHeaderView *m_accountHeader;
    QZButton *m_logoutButton;
    QZButton *m_deleteAccountButton;
    QZInlineStatusBanner *m_accountStatusBanner;
    QZProgressView *m_accountProgress;
    QPointer<QZModalPresenter> m_blockingModalPresenter;
    QZIdentitySummaryView *m_accountIdentityView;
    QZButton *m_accountSignInButton;
    QZButton *m_accountRetryButton;
};
