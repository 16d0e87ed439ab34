#pragma once

#include <QCoro/QCoroTask>

#include <PlatformAsync/CancellationError.h>
#include <PlatformAsync/Waiter.h>

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <utility>

namespace PlatformAsync {

// An unbounded stream of values from producers to consumers: the way to publish a sequence of events or states to
// coroutines. Eager: send() never waits; a value sent while nobody receives is kept until someone does. Values come
// out in the order they were sent, each to one receiver; receivers are served in the order they started waiting.
// close() ends the stream: receivers get the values still buffered, then std::nullopt. send() and close() are safe
// from any thread; receivers resume on their own threads. Copies share the channel.
template<typename T>
class Channel
{
public:
    Channel()
        : m_state(std::make_shared<State>())
    {
    }

    // Returns false, dropping the value, once the channel is closed.
    bool send(T value) const
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->closed)
            return false;
        std::optional<T> item(std::move(value));
        while (!m_state->receivers.empty()) {
            std::shared_ptr<Receiver> receiver = std::move(m_state->receivers.front());
            m_state->receivers.pop_front();
            if (receiver->resolve(std::move(item))) // a cancelled receiver refuses, leaving `item` in place
                return true;
        }
        m_state->buffer.push_back(std::move(*item));
        return true;
    }

    void close() const
    {
        std::deque<std::shared_ptr<Receiver>> receivers;
        {
            std::lock_guard lock(m_state->mutex);
            m_state->closed = true;
            receivers.swap(m_state->receivers);
        }
        for (const auto &receiver : receivers)
            receiver->resolve(std::nullopt);
    }

    bool isClosed() const
    {
        std::lock_guard lock(m_state->mutex);
        return m_state->closed;
    }

    // The next value, or std::nullopt once the channel is closed and drained; CancellationError when `token` stops
    // first (a value sent meanwhile goes to the next receiver or the buffer, never lost).
    QCoro::Task<std::optional<T>> receive(std::stop_token token = {}) const
    {
        return receiveFrom(m_state, std::move(token));
    }

private:
    using Receiver = detail::Waiter<std::optional<T>>;

    struct State
    {
        std::mutex mutex;
        bool closed = false;
        std::deque<T> buffer;
        std::deque<std::shared_ptr<Receiver>> receivers; // only while the buffer is empty
    };

    static QCoro::Task<std::optional<T>> receiveFrom(std::shared_ptr<State> state, std::stop_token token)
    {
        throwIfCancelled(token);
        auto receiver = std::make_shared<Receiver>();
        {
            std::lock_guard lock(state->mutex);
            if (!state->buffer.empty()) {
                receiver->resolve(std::optional<T>(std::move(state->buffer.front())));
                state->buffer.pop_front();
            } else if (state->closed) {
                receiver->resolve(std::nullopt);
            } else {
                state->receivers.push_back(receiver);
            }
        }
        co_return co_await detail::waitFor(std::move(receiver), std::move(token));
    }

    std::shared_ptr<State> m_state;
};

} // namespace PlatformAsync
