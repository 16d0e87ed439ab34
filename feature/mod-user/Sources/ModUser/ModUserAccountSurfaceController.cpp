// The account section's page and its rendering of the account state; the operations the user starts there are in
// ModUserAccountOperations.cpp.
#include "ModUserAccountSurfaceController.h"

#include <QVBoxLayout>

#include <CoreUI/Components/ActionFooterView.h>
#include <CoreUI/Components/Button.h>
#include <CoreUI/Components/RootSurfaceView.h>
#include <CoreUI/Content/IdentitySummaryView.h>
#include <CoreUI/Content/InlineStatusBanner.h>
#include <CoreUI/Content/ProgressView.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/PageStack/Page.h>
#include <CoreUI/PageStack/PageStackWindowController.h>
#include <CoreUI/Pages/FormPageHeaderView.h>
#include <CoreUI/Pages/SecondaryPageView.h>
#include <ModUser/ModUserAccountErrorText.h>
#include <ModUser/ModUserAccountPresentation.h>
#include <ModUser/ModUserGraphemes.h>
#include <PlatformAsync/CancellationError.h>

namespace {

using Key = ModUserL10n::Key;

// Every account button starts without a title; refreshLocalization and render set their texts.
QZButton *accountButton(QZButtonRole role)
{
    return new QZButton(QString(), std::nullopt, role, QZButtonSize::prominent);
}

// The error as the user reads it: the backend's own message where it sent one.
// The first user-perceived character of the trimmed nickname; none without a session or for a blank nickname.
std::optional<QString> accountAvatarInitial(const ModAccountState &state)
{
    if (!state.session)
        return std::nullopt;
    const QString initial = ModUserGraphemes::first(state.session->nickname.trimmed());
    return initial.isEmpty() ? std::nullopt : std::optional<QString>(initial);
}

// A refresh the section starts on its own: its outcome, a failure or a cancellation included, reaches the section
// through the state stream, so the task that asked only needs to know that it ended.
QCoro::Task<void> refreshIgnoringOutcome(std::shared_ptr<ModAccountRefreshCoordinating> coordinator,
                                         ModAccountRefreshReason reason)
{
    // Both client failures and cancellations are swallowed; the outcome reaches the section
    // through the state stream.
    try {
        co_await coordinator->refreshAccount(reason);
    } catch (const ModAccountClientError &) {
    } catch (const PlatformAsync::CancellationError &) {
    }
}

} // namespace

// Builds the section's views up front, without a page. The page is only built by makePage.
ModUserAccountSurfaceController::ModUserAccountSurfaceController(
    std::shared_ptr<ModAccountClient> accountClient,
    std::shared_ptr<ModAccountRefreshCoordinating> accountRefreshCoordinator,
    std::shared_ptr<ModAccountStateObserving> accountStateObserver, ModUserAccountWindowConfiguration configuration,
    std::shared_ptr<ModAccountLoginCoordinator> loginCoordinator)
    : m_accountClient(std::move(accountClient))
    , m_accountRefreshCoordinator(std::move(accountRefreshCoordinator))
    , m_accountStateObserver(std::move(accountStateObserver))
    , m_loginCoordinator(std::move(loginCoordinator))
    , m_configuration(std::move(configuration))
    , m_accountHeader(new QZFormPageHeaderView(QString(), QString()))
    , m_logoutButton(accountButton(QZButtonRole::secondary))
    , m_deleteAccountButton(accountButton(QZButtonRole::destructive))
    , m_accountStatusBanner(
          new QZInlineStatusBanner({QZInlineStatusBannerStyle::info, std::nullopt, QString(), std::nullopt}))
    , m_accountProgress(new QZProgressView(QString(), QZProgressView::Indeterminate{}, std::nullopt))
    , m_accountIdentityView(new QZIdentitySummaryView)
    , m_accountSignInButton(accountButton(QZButtonRole::primary))
    , m_accountRetryButton(accountButton(QZButtonRole::secondary))
{
    // The banner's Retry, the Retry button and Sign In all go through run, so each one cancels
    // whatever operation is running.
    connect(m_accountSignInButton, &QAbstractButton::clicked, this, &ModUserAccountSurfaceController::signIn);
    connect(m_accountRetryButton, &QAbstractButton::clicked, this, &ModUserAccountSurfaceController::refresh);
    connect(m_logoutButton, &QAbstractButton::clicked, this, &ModUserAccountSurfaceController::requestLogout);
    connect(m_deleteAccountButton, &QAbstractButton::clicked, this,
            &ModUserAccountSurfaceController::requestAccountDeletion);
    m_accountProgress->hide();
    m_accountStatusBanner->hide();
    const QPointer<ModUserAccountSurfaceController> self(this);
    // The banner outlives nothing it does not own, but the QPointer guard stops a late click from
    // reaching a destroyed controller.
    m_accountStatusBanner->setOnAction([self] {
        if (self)
            self->refresh();
    });
    // Sets the texts and renders the initial, empty account state, so the views are filled before
    // any state arrives.
    refreshLocalization();
}

ModUserAccountSurfaceController::~ModUserAccountSurfaceController()
{
    // Each task handle is cancelled here. Their frames hold a QPointer, which turns null once this
    // destructor finishes.
    for (auto *task : {&m_activeTask, &m_activationReconciliationTask, &m_accountStateUpdatesTask, &m_confirmationTask})
        if (*task)
            (*task)->cancel();
    for (const auto &[id, task] : m_accountSurfaceRefreshTasks)
        task.cancel();
    // Until a page holds them, the section's views are this controller's own.
    if (!m_accountPage)
        for (QWidget *view : std::initializer_list<QWidget *>{
                 m_accountHeader, m_accountStatusBanner, m_accountIdentityView, m_accountProgress,
                 m_accountSignInButton, m_accountRetryButton, m_logoutButton, m_deleteAccountButton})
            delete view;
}

QWidget *ModUserAccountSurfaceController::accountPageView() const
{
    return m_accountPageView;
}

// Builds the page view once. Later calls return the first view and ignore their metrics.
QWidget *ModUserAccountSurfaceController::makeAccountView(const QZFormPageMetrics &metrics)
{
    if (m_accountPageView)
        return m_accountPageView;
    const QZUIDesignTokens tokens = QZUIDesign::current();

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("ModUser.AccountSettingsContent"));
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(int(tokens.component().form.contentSpacing));
    stack->addWidget(m_accountIdentityView);
    stack->addWidget(m_accountProgress);
    // The four buttons share one footer; render decides which of them are visible.
    stack->addWidget(
        new QZActionFooterView({m_accountSignInButton, m_accountRetryButton, m_logoutButton, m_deleteAccountButton}));

    m_accountPageView =
        new QZSecondaryPageView(nullptr, {m_accountHeader, m_accountStatusBanner, content}, nullptr, metrics);
    m_accountPageView->setObjectName(QStringLiteral("ModUser.AccountPage"));
    return m_accountPageView;
}

std::shared_ptr<QZPage> ModUserAccountSurfaceController::makePage(QZPageStackWindowController *pageStack,
                                                                  const QZFormPageMetrics &metrics)
{
    // A null page stack keeps the one given earlier.
    if (pageStack)
        m_pageStack = pageStack;
    // Observation starts on the first makePage. It starts again after cancelPendingOperations has
    // cleared its handle.
    if (!m_accountStateUpdatesTask)
        startStateObservation();
    if (m_accountPage)
        return m_accountPage;
    makeAccountView(metrics);
    const QPointer<ModUserAccountSurfaceController> self(this);
    QZSecondaryPageOptions options;
    // On each appearance, a refresh may start once per presentation session. Then availability is
    // reloaded, unless a login or blocking mutation is running, which loadCurrentState would
    // cancel through run.
    options.onAppear = [self] {
        if (!self)
            return;
        self->refreshAccountOnFirstSurfaceEntryIfNeeded();
        if (!self->m_activeOperationPresentation
            || *self->m_activeOperationPresentation == OperationPresentation::inlineProgress)
            self->loadCurrentState();
    };
    options.requestLeave = [self](QZPageLeaveReason reason) -> QCoro::Task<bool> {
        // A destroyed controller never blocks leaving.
        co_return !self || self->mayLeave(reason);
    };
    // The title and subtitle are read through closures, so the page shows the configuration
    // current at the time it asks.
    m_accountPage = QZSecondaryPage::make(
        pageID, [self] { return self ? self->m_configuration.windowTitle : QString(); },
        [self] { return self ? std::optional<QString>(self->m_configuration.entitlementDescription) : std::nullopt; },
        m_accountPageView, std::move(options));
    return m_accountPage;
}

bool ModUserAccountSurfaceController::mayLeave(QZPageLeaveReason reason) const
{
    // With no task, or only an inline load or refresh running, the page may always be left.
    if (!m_activeTask || m_activeOperationPresentation == OperationPresentation::inlineProgress)
        return true;
    // While the sign-in shows its own page on top, the window may still be closed or left for another section.
    const bool leavesWindow = reason == QZPageLeaveReason::closeButton
                              || reason == QZPageLeaveReason::navigationSelection
                              || reason == QZPageLeaveReason::returnHome;
    const std::shared_ptr<QZPage> top = m_pageStack ? m_pageStack->topPage() : nullptr;
    // Otherwise leaving is allowed only while the login page is on top and the reason leaves the
    // window. For example, a close during a blocking logout, with the account page on top, returns
    // false.
    return leavesWindow && top && top->id() == QStringLiteral("account.login");
}

// A new configuration takes effect at once; it can change the delete button and both
// confirmations.
void ModUserAccountSurfaceController::update(ModUserAccountWindowConfiguration configuration)
{
    m_configuration = std::move(configuration);
    refreshLocalization();
}

void ModUserAccountSurfaceController::refreshLocalization()
{
    m_accountHeader->update(m_configuration.windowTitle, m_configuration.entitlementDescription);
    m_accountRetryButton->update(ModUserL10n::resolve(Key::retry));
    m_logoutButton->update(ModUserL10n::resolve(Key::logout));
    m_deleteAccountButton->update(ModUserL10n::resolve(Key::deleteAccount));
    if (m_accountPage) {
        const QPointer<ModUserAccountSurfaceController> self(this);
        m_accountPage->update([self] { return self ? self->m_configuration.windowTitle : QString(); },
                              [self] {
                                  return self ? std::optional<QString>(self->m_configuration.entitlementDescription)
                                              : std::nullopt;
                              });
    }
    // Rendering without an availability keeps the last known one, so a language change does not
    // touch the provider.
    render(m_lastAccountState, std::nullopt);
    // The running operation's progress text is resolved again in the new language.
    refreshActiveOperationPresentation();
}

bool ModUserAccountSurfaceController::providerAvailable() const
{
    // Any availability other than unavailable counts as available.
    return m_lastProviderAvailability != ModAccountLoginProviderAvailability::unavailable();
}

// Every render stores the state, so later re-renders, such as after a language change or an
// availability fetch, start from the latest state.
void ModUserAccountSurfaceController::render(const ModAccountState &state,
                                             std::optional<ModAccountLoginProviderAvailability> availability)
{
    m_lastAccountState = state;
    if (availability)
        m_lastProviderAvailability = *availability;
    const ModUserAccountPresentation presentation(state, providerAvailable());
    m_accountSignInButton->update(ModUserL10n::resolve(Key::accountAccess));
    m_accountIdentityView->update(presentation.account, presentation.identityStatus, accountAvatarInitial(state),
                                  std::nullopt, presentation.identityStatusTone);
    m_accountSignInButton->setVisible(presentation.canSignIn);
    // Without a failure there is nothing to mend, so the value is true and only the status decides
    // the Retry button.
    const bool refreshMends =
        !state.failure || ModUserAccountErrorText::refreshMends(*state.failure, state.session.has_value());
    // Retry appears only for an offline state or a failure that a refresh can mend. For example, a
    // secureStorage failure without a session hides both this button and the banner's action.
    m_accountRetryButton->setVisible(presentation.canRefresh && refreshMends
                                     && (state.status == ModAccountStatus::offline || state.failure.has_value()));
    m_logoutButton->setVisible(presentation.canLogout);
    // The delete button is shown only when confirmation texts exist, since requestAccountDeletion
    // refuses to proceed without them.
    m_deleteAccountButton->setVisible(presentation.canLogout && m_configuration.accountDeletionConfirmation);
    if (!state.failure) {
        m_accountStatusBanner->hide();
        return;
    }
    // A failure carried by the state is shown as a warning, while a failed operation is shown
    // through show as an error.
    showBanner(QZInlineStatusBannerStyle::warning, ModUserAccountErrorText::message(*state.failure), refreshMends);
}

// The banner's action is the Retry text only when a refresh can mend the failure. Its click always
// runs refresh, through the action set in the constructor.
void ModUserAccountSurfaceController::showBanner(QZInlineStatusBannerStyle style, const QString &message,
                                                 bool offersRefresh)
{
    const std::optional<QString> action =
        offersRefresh ? std::optional<QString>(ModUserL10n::resolve(Key::retry)) : std::nullopt;
    m_accountStatusBanner->update({style, std::nullopt, message, action});
    m_accountStatusBanner->show();
}

void ModUserAccountSurfaceController::show(const std::exception_ptr &error)
{
    // Whether a refresh can mend the error is judged against the session of the last rendered
    // state.
    showBanner(QZInlineStatusBannerStyle::error, ModUserAccountErrorText::message(error),
               ModUserAccountErrorText::refreshMends(error, m_lastAccountState.session.has_value()));
}

void ModUserAccountSurfaceController::startStateObservation()
{
    // The task holds the observer weakly: while it waits for the next state it must not keep the client alive, or
    // the client and the task's frame would keep each other for as long as the process lives.
    m_accountStateUpdatesTask =
        PlatformAsync::spawn([self = QPointer<ModUserAccountSurfaceController>(this),
                              observer = std::weak_ptr<ModAccountStateObserving>(m_accountStateObserver)](
                                 std::stop_token token) { return observeStates(self, observer, std::move(token)); });
}

QCoro::Task<void> ModUserAccountSurfaceController::observeStates(QPointer<ModUserAccountSurfaceController> self,
                                                                 std::weak_ptr<ModAccountStateObserving> observer,
                                                                 std::stop_token token)
{
    // The strong reference lives only inside this block, so it is released before the loop starts
    // waiting.
    std::optional<ModAccountStateStream> stream;
    {
        const std::shared_ptr<ModAccountStateObserving> alive = observer.lock();
        if (!alive)
            co_return;
        QCoro::Task<ModAccountStateStream> subscribing = alive->stateUpdates();
        stream.emplace(co_await std::move(subscribing));
    }
    while (true) {
        std::optional<ModAccountState> state;
        try {
            // A cancellation while waiting ends the observation quietly.
            state = co_await stream->next(token);
        } catch (const PlatformAsync::CancellationError &) {
            co_return;
        }
        // An empty result means the stream has ended.
        if (!state || token.stop_requested() || !self)
            co_return;
        // States from the stream carry no availability, so the last known availability is kept.
        self->render(*state, std::nullopt);
    }
}

// Starts a background refresh the first time the section appears in each presentation session of
// the page stack. For example, reopening the page within session A does nothing, while a new
// session B refreshes again.
void ModUserAccountSurfaceController::refreshAccountOnFirstSurfaceEntryIfNeeded()
{
    if (!m_accountRefreshCoordinator || !m_pageStack)
        return;
    const std::optional<QUuid> session = m_pageStack->presentationSessionID();
    // Neither a missing session ID nor a repeat of the last one starts a refresh.
    if (!session || session == m_lastAccountSurfaceRefreshSessionID)
        return;
    m_lastAccountSurfaceRefreshSessionID = session;
    const QUuid id = QUuid::createUuid();
    // Each refresh task is kept under its own ID and removes itself when it ends. Refreshes from
    // different sessions may overlap.
    m_accountSurfaceRefreshTasks.emplace(
        id, PlatformAsync::spawn([self = QPointer<ModUserAccountSurfaceController>(this),
                                  coordinator = m_accountRefreshCoordinator, id](std::stop_token) -> QCoro::Task<void> {
            co_await refreshIgnoringOutcome(coordinator, ModAccountRefreshReason::accountSurfaceEntry);
            if (self)
                self->m_accountSurfaceRefreshTasks.erase(id);
        }));
}

void ModUserAccountSurfaceController::applicationDidBecomeActive()
{
    // At most one activation refresh runs at a time; activations during it are dropped.
    if (m_activationReconciliationTask)
        return;
    m_activationReconciliationTask =
        PlatformAsync::spawn([self = QPointer<ModUserAccountSurfaceController>(this),
                              coordinator = m_accountRefreshCoordinator](std::stop_token token) -> QCoro::Task<void> {
            if (coordinator && !token.stop_requested())
                co_await refreshIgnoringOutcome(coordinator, ModAccountRefreshReason::appActivation);
            // Clearing the handle lets the next activation start a new refresh. Without a
            // coordinator, the task only does this.
            if (self)
                self->m_activationReconciliationTask.reset();
        });
}

// Cancels and clears the operation, the activation refresh, the state observation and every entry
// refresh. The confirmation task is left alone. Because the handles are cleared, makePage restarts
// observation and a later activation can refresh again.
void ModUserAccountSurfaceController::cancelPendingOperations()
{
    for (auto *task : {&m_activeTask, &m_activationReconciliationTask, &m_accountStateUpdatesTask})
        if (*task)
            std::exchange(*task, std::nullopt)->cancel();
    for (const auto &[id, task] : m_accountSurfaceRefreshTasks)
        task.cancel();
    m_accountSurfaceRefreshTasks.clear();
}
