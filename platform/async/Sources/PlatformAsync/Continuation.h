#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <PlatformAsync/Reporting.h>
#include <PlatformAsync/Waiter.h>

#include <exception>
#include <memory>
#include <utility>

namespace PlatformAsync {

namespace detail {

template<typename T>
class ContinuationKeeper
{
public:
    ContinuationKeeper(QString label, T fallback)
        : waiter(std::make_shared<Waiter<T>>())
        , label(std::move(label))
        , fallback(std::move(fallback))
    {
    }
    ContinuationKeeper(const ContinuationKeeper &) = delete;
    ContinuationKeeper &operator=(const ContinuationKeeper &) = delete;

    ~ContinuationKeeper()
    {
        if (waiter->resolve(std::move(fallback)))
            reportContinuationMisuse(label, "was dropped without being resumed; its waiter gets the fallback value");
    }

    const std::shared_ptr<Waiter<T>> waiter;
    const QString label;
    T fallback;
};

} // namespace detail

// Bridges callback-style work into a coroutine: withContinuation() hands a Continuation to the code that starts the
// work and suspends until someone resumes it. Use it to await a callback, a signal, or work that finishes on another
// thread. Resume it from any thread; the waiter always continues on its own thread's event loop.
// It resumes its waiter at most once: a second resume is reported and ignored. If every copy is dropped without a
// resume, the waiter gets the fallback value instead of hanging forever (also reported: it is usually a bug).
template<typename T>
class Continuation
{
public:
    explicit Continuation(std::shared_ptr<detail::ContinuationKeeper<T>> keeper)
        : m_keeper(std::move(keeper))
    {
    }

    void resume(T value) const
    {
        if (!m_keeper->waiter->resolve(std::move(value)))
            detail::reportContinuationMisuse(m_keeper->label, "was resumed more than once");
    }

    void resumeThrowing(std::exception_ptr error) const
    {
        if (!m_keeper->waiter->fail(std::move(error)))
            detail::reportContinuationMisuse(m_keeper->label, "was resumed more than once");
    }

private:
    std::shared_ptr<detail::ContinuationKeeper<T>> m_keeper;
};

// Calls start(continuation) at once, then suspends until the continuation is resumed (or dropped: see above).
// `label` names the continuation in misuse reports.
template<typename T, typename Start>
QCoro::Task<T> withContinuation(QString label, T fallback, Start start)
{
    auto keeper = std::make_shared<detail::ContinuationKeeper<T>>(std::move(label), std::move(fallback));
    std::shared_ptr<detail::Waiter<T>> waiter = keeper->waiter;
    start(Continuation<T>(std::move(keeper)));
    co_return co_await detail::waitFor(std::move(waiter), std::stop_token());
}

} // namespace PlatformAsync
