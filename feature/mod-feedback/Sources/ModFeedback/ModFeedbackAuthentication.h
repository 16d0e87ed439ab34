#pragma once

#include <ModAccountAPI/ModAccountTypes.h>

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <memory>

class ModAccountLoginCoordinator;

// What the feedback page knows of the account: the state and the sign-in provider it last read from the login
// coordinator, at the moments the page asks (it does not follow the account by itself). Main thread only.
class ModFeedbackAuthentication
{
public:
    // The history's sign-in banner.
    enum class Banner {
        hidden, // not read yet, or signed in
        signInOffered, // "history.sign_in_required" with "action.sign_in"
        signInImpossible, // "error.login_unavailable", no action
    };

    explicit ModFeedbackAuthentication(std::shared_ptr<ModAccountLoginCoordinator> coordinator);
    // A sign-in may outlive the page: its end then tells no one.
    ~ModFeedbackAuthentication();
    ModFeedbackAuthentication(const ModFeedbackAuthentication &) = delete;
    ModFeedbackAuthentication &operator=(const ModFeedbackAuthentication &) = delete;

    // Told after each reading, so that the page renders the banner again.
    void setOnChange(std::function<void()> onChange);
    // Told when the sign-in flow opens and when it has signed in. The flow runs on the page's own window, so the
    // page steps aside for it (the user must be able to sign in, register or cancel) and comes back once it is done.
    struct SignInFlowHooks
    {
        std::function<void()> opens;
        std::function<void()> signedIn;
    };
    void setSignInFlowHooks(SignInFlowHooks hooks);

    // Makes sure of a session, running the sign-in flow when there is none; the flow's failure reaches the caller
    // with nothing stored. A flow that ends without a session is not an error here: the request that follows fails.
    // Answers whether the sign-in flow ran.
    QCoro::Task<bool> authenticateIfNeeded() const;
    // Reads the account state and the provider again.
    QCoro::Task<void> refresh() const;

    bool isResolved() const;
    bool isSignedIn() const;
    Banner banner() const;

    // Whether the failure is the user closing the sign-in without signing in, which the page does not show.
    static bool isSignInCancellation(std::exception_ptr failure);
    // Whether the failure says the account has no session (any more): the server ended it, so its recovery dropped it.
    static bool isSignInRequired(std::exception_ptr failure);

private:
    struct State;
    static QCoro::Task<bool> authenticate(std::shared_ptr<State> state);
    static QCoro::Task<void> refreshing(std::shared_ptr<State> state);

    std::shared_ptr<State> m_state;
};
