#pragma once

#include <ModAccountAPI/ModAccountTypes.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <stop_token>

// One subscriber's stream of account states. It keeps at most one undelivered state: a newer one replaces it, so a
// subscriber that falls behind sees the latest state and never slows the publisher. The subscriber ends it by dropping
// it (the publisher's side then finds it terminated and is told once); the publisher ends it by finishing it, so that a
// subscriber's waiting task ends when the publisher goes away instead of keeping what it holds alive.
class ModAccountStateStream
{
public:
    // The publisher's side of one stream.
    class Sink
    {
    public:
        // Hands the state to a waiting subscriber or keeps it as the one undelivered state; false once terminated.
        bool yield(ModAccountState state) const;
        bool isTerminated() const;
        // Ends the stream: the subscriber gets the undelivered state, if any, then std::nullopt.
        void finish() const;
        // Called once, on the thread that drops the stream, when the subscriber ends it.
        void setOnTermination(std::function<void()> onTermination) const;

    private:
        friend class ModAccountStateStream;
        struct State;
        explicit Sink(std::shared_ptr<State> state)
            : m_state(std::move(state))
        {
        }
        std::shared_ptr<State> m_state;
    };

    // A new stream and the sink that feeds it.
    static std::pair<ModAccountStateStream, Sink> make();

    ModAccountStateStream(ModAccountStateStream &&) noexcept = default;
    ModAccountStateStream &operator=(ModAccountStateStream &&other) noexcept;
    ModAccountStateStream(const ModAccountStateStream &) = delete;
    ModAccountStateStream &operator=(const ModAccountStateStream &) = delete;
    ~ModAccountStateStream();

    // The next state, waiting for one when none is undelivered; std::nullopt once the publisher has finished the
    // stream; PlatformAsync::CancellationError when `token` stops. One waiter at a time.
    QCoro::Task<std::optional<ModAccountState>> next(std::stop_token token = {});

private:
    explicit ModAccountStateStream(std::shared_ptr<Sink::State> state)
        : m_state(std::move(state))
    {
    }
    void terminate();

    std::shared_ptr<Sink::State> m_state;
};
