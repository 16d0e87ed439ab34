#include "BerthixAppCoordinator.h"

#include <PlatformAsync/CancellationError.h>

#include <exception>
#include <utility>

QCoro::Task<bool> BerthixAppCoordinator::untilQuitAnswered()
{
    assertOnOwnerThread();
    if (!m_terminating)
        co_return true;
    if (!m_quitAsking)
        co_return false;
    // The continuation is kept by the coordinator alone: a coordinator that goes ends the wait with false.
    QCoro::Task<bool> answering = PlatformAsync::withContinuation<bool>(
        QStringLiteral("quit answer"), false, [this](PlatformAsync::Continuation<bool> continuation) {
            m_quitAnswerWaiters.append(std::move(continuation));
        });
    co_return co_await std::move(answering);
}

QCoro::Task<void> BerthixAppCoordinator::throwUnlessQuitTakenBack()
{
    QCoro::Task<bool> answering = untilQuitAnswered();
    if (!co_await std::move(answering))
        throw PlatformAsync::CancellationError();
}

QCoro::Task<bool> BerthixAppCoordinator::askBeforeQuitting(QCoro::Task<bool> question)
{
    const auto self = shared_from_this();
    m_quitAsking = true;
    bool quitting = true;
    std::exception_ptr failure;
    try {
        quitting = co_await std::move(question);
    } catch (...) {
        failure = std::current_exception();
    }
    m_quitAsking = false;
    // A quit taken back leaves the program as it was: the work held back goes on to its end. One that goes on ends
    // it instead, before the originals go back.
    for (const PlatformAsync::Continuation<bool> &waiter : std::exchange(m_quitAnswerWaiters, {}))
        waiter.resume(!quitting);
    if (failure)
        std::rethrow_exception(failure);
    co_return quitting;
}
