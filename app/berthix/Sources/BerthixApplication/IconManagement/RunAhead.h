#pragma once

#include <QList>
#include <QThread>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <functional>
#include <stop_token>

#include <PlatformAsync/CancellationError.h>
#include <PlatformAsync/TaskHandle.h>

namespace BerthixApplication {

// As many ahead as the machine has processors.
inline qsizetype defaultLookAhead()
{
    return std::max(1, QThread::idealThreadCount());
}

// Runs the work for the positions of a list ahead of their turn, several at once, so that a loop that handles the
// positions strictly one after another (icon changes on their serial lane) waits only for work still running. The
// lanes the work runs on bound how many run at a time; the look-ahead bounds how many are started before they are
// needed. Work never taken is cancelled when the object goes. Confined to the main thread. `Value` is what the
// work yields, and its default value the answer of a wait that was cancelled.
template<typename Value>
class RunAhead
{
public:
    using Start = std::function<QCoro::Task<Value>(qsizetype index, std::stop_token token)>;

    RunAhead(qsizetype count, qsizetype lookAhead, Start start)
        : m_count(count)
        , m_lookAhead(std::max<qsizetype>(1, lookAhead))
        , m_start(std::move(start))
    {
    }

    ~RunAhead()
    {
        for (const PlatformAsync::TaskHandle<Value> &work : std::as_const(m_started)) {
            if (!work.isFinished())
                work.cancel();
        }
    }

    RunAhead(const RunAhead &) = delete;
    RunAhead &operator=(const RunAhead &) = delete;

    // The work of the position at `index`, starting the following ones up to the look-ahead.
    QCoro::Task<Value> take(qsizetype index, std::stop_token token)
    {
        startThrough(index + m_lookAhead - 1);
        const PlatformAsync::TaskHandle<Value> work = m_started.at(index);
        try {
            QCoro::Task<Value> waiting = work.value(std::move(token));
            co_return co_await std::move(waiting);
        } catch (const PlatformAsync::CancellationError &) {
            work.cancel();
            co_return Value();
        }
    }

private:
    void startThrough(qsizetype index)
    {
        const qsizetype last = std::min(index, m_count - 1);
        while (m_started.size() <= last) {
            m_started.append(PlatformAsync::spawn(
                [start = m_start, index = m_started.size()](std::stop_token token) { return start(index, token); }));
        }
    }

    qsizetype m_count;
    qsizetype m_lookAhead;
    Start m_start;
    QList<PlatformAsync::TaskHandle<Value>> m_started;
};

} // namespace BerthixApplication
