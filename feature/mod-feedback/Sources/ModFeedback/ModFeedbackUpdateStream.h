#pragma once

#include <PlatformAsync/Channel.h>

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>
#include <stop_token>
#include <utility>
#include <variant>

// A stream of updates that ends normally or with one error. Unbounded: what the producer delivers before the
// consumer reads it is kept. The producer is never told that the consumer stopped reading; what it delivers then is
// dropped with the stream. Copies share the stream.
template<typename T>
class ModFeedbackUpdateStream
{
public:
    // The next update; std::nullopt after the normal end; the stream's error after a failed end.
    QCoro::Task<std::optional<T>> next(std::stop_token token = {}) const { return nextOf(m_channel, std::move(token)); }

    // The producer's side.
    void deliver(T update) const { m_channel.send(Delivery(std::move(update))); }
    void finish() const { m_channel.close(); }
    void fail(std::exception_ptr error) const
    {
        m_channel.send(Delivery(std::move(error)));
        m_channel.close();
    }

private:
    using Delivery = std::variant<T, std::exception_ptr>;

    static QCoro::Task<std::optional<T>> nextOf(PlatformAsync::Channel<Delivery> channel, std::stop_token token)
    {
        std::optional<Delivery> delivery = co_await channel.receive(std::move(token));
        if (!delivery)
            co_return std::nullopt;
        if (auto *error = std::get_if<std::exception_ptr>(&*delivery))
            std::rethrow_exception(*error);
        co_return std::get<T>(std::move(*delivery));
    }

    PlatformAsync::Channel<Delivery> m_channel;
};
