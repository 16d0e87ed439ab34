/*
 * Keeps what the feedback page last learned of the account: the state and the login-provider
 * availability read from the login coordinator, plus a flag that some reading has completed. The
 * page asks through authenticateIfNeeded() or refresh(), each of which runs a static coroutine
 * over a State held by shared_ptr, so a reading that ends after this object is gone still has
 * somewhere to write. Each completed reading sets the flag and calls the change callback, and
 * banner() is derived from what was stored. Exceptions are classified by static helpers that
 * rethrow and match the error types.
 */
#include "ModFeedbackAuthentication.h"

#include <ModAccountAPI/ModAccountErrors.h>
#include <ModAccountAPI/ModAccountLoginCoordinator.h>
#include <ModFeedback/ModFeedbackClientError.h>

// Shared by the object and every coroutine it starts; isResolved turns true at the first completed
// reading and never turns back.
struct ModFeedbackAuthentication::State
{
    std::shared_ptr<ModAccountLoginCoordinator> coordinator;
    std::function<void()> onChange;
    SignInFlowHooks signInFlowHooks;
    ModAccountState accountState = ModAccountState::signedOut();
    ModAccountLoginProviderAvailability providerAvailability = ModAccountLoginProviderAvailability::unavailable();
    bool isResolved = false;

    // Called at the end of each successful reading; onChange may be empty, for example after the
    // destructor cleared it.
    void resolved()
    {
        isResolved = true;
        if (onChange)
            onChange();
    }
};

ModFeedbackAuthentication::ModFeedbackAuthentication(std::shared_ptr<ModAccountLoginCoordinator> coordinator)
    : m_state(std::make_shared<State>())
{
    m_state->coordinator = std::move(coordinator);
}

// A coroutine still holding State then finds empty callbacks and calls nothing when it ends.
ModFeedbackAuthentication::~ModFeedbackAuthentication()
{
    m_state->onChange = nullptr;
    m_state->signInFlowHooks = {};
}

void ModFeedbackAuthentication::setOnChange(std::function<void()> onChange)
{
    m_state->onChange = std::move(onChange);
}

void ModFeedbackAuthentication::setSignInFlowHooks(SignInFlowHooks hooks)
{
    m_state->signInFlowHooks = std::move(hooks);
}

QCoro::Task<bool> ModFeedbackAuthentication::authenticateIfNeeded() const
{
    return authenticate(m_state);
}

QCoro::Task<void> ModFeedbackAuthentication::refresh() const
{
    return refreshing(m_state);
}

// The state is shared with the coroutine, so what it learns is kept even when the page's operation was superseded.
QCoro::Task<bool> ModFeedbackAuthentication::authenticate(std::shared_ptr<State> state)
{
    // When a session already exists, the state is stored and false is returned without any sign-in
    // flow or provider reading, so providerAvailability keeps its earlier value.
    QCoro::Task<ModAccountState> reading = state->coordinator->currentState();
    ModAccountState current = co_await std::move(reading);
    if (current.session) {
        state->accountState = std::move(current);
        state->resolved();
        co_return false;
    }
    // Each hook is optional and is called only when set.
    if (state->signInFlowHooks.opens)
        state->signInFlowHooks.opens();
    // If login() throws, the exception leaves the coroutine here: no signedIn hook runs, nothing
    // is stored, and resolved() is not called.
    QCoro::Task<ModAccountState> signingIn = state->coordinator->login();
    ModAccountState signedIn = co_await std::move(signingIn);
    if (state->signInFlowHooks.signedIn)
        state->signInFlowHooks.signedIn();
    // Whatever login() answers is stored, even a state without a session, so the banner can
    // reflect it.
    state->accountState = std::move(signedIn);
    QCoro::Task<ModAccountLoginProviderAvailability> asking = state->coordinator->providerAvailability();
    state->providerAvailability = co_await std::move(asking);
    state->resolved();
    co_return true;
}

QCoro::Task<void> ModFeedbackAuthentication::refreshing(std::shared_ptr<State> state)
{
    // Unlike authenticate(), this always reads both values and never signs in; if the provider
    // read fails, the account state read just before stays stored and resolved() is skipped.
    QCoro::Task<ModAccountState> reading = state->coordinator->currentState();
    state->accountState = co_await std::move(reading);
    QCoro::Task<ModAccountLoginProviderAvailability> asking = state->coordinator->providerAvailability();
    state->providerAvailability = co_await std::move(asking);
    state->resolved();
}

bool ModFeedbackAuthentication::isResolved() const
{
    return m_state->isResolved;
}

bool ModFeedbackAuthentication::isSignedIn() const
{
    return m_state->accountState.session.has_value();
}

// Before any reading the banner is hidden even when signed out; once resolved and signed out, an
// unavailable provider gives signInImpossible.
ModFeedbackAuthentication::Banner ModFeedbackAuthentication::banner() const
{
    if (!m_state->isResolved || isSignedIn())
        return Banner::hidden;
    return m_state->providerAvailability.isAvailable() ? Banner::signInOffered : Banner::signInImpossible;
}

// Rethrows to match by type: only a ModAccountClientError of kind cancelled counts, and a
// ModFeedbackClientError wrapping a cancellation answers false.
bool ModFeedbackAuthentication::isSignInCancellation(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ModAccountClientError &error) {
        return error.kind() == ModAccountClientError::Kind::cancelled;
    } catch (...) {
        return false;
    }
}

// Also looks inside ModFeedbackClientError: an account kind whose stored account error is
// authenticationRequired or invalidProviderSession counts, as does its own authenticationRequired
// kind; an account kind without a stored error answers false.
bool ModFeedbackAuthentication::isSignInRequired(std::exception_ptr failure)
{
    const auto accountAsks = [](const ModAccountClientError &error) {
        return error.kind() == ModAccountClientError::Kind::authenticationRequired
               || error.kind() == ModAccountClientError::Kind::invalidProviderSession;
    };
    try {
        std::rethrow_exception(failure);
    } catch (const ModAccountClientError &error) {
        return accountAsks(error);
    } catch (const ModFeedbackClientError &error) {
        if (error.kind() == ModFeedbackClientError::Kind::account)
            return error.accountError() && accountAsks(*error.accountError());
        return error.kind() == ModFeedbackClientError::Kind::authenticationRequired;
    } catch (...) {
        return false;
    }
}
