/*
 * Keeps one process-wide slot for the installed sink behind a mutex. The reporters it hands out
 * share one forwarding sink, which looks the slot up whenever a record or a flush arrives.
 * Installing swaps the slot and returns the old sink, which is what lets a scoped installer put it
 * back.
 */
#include "QZAnalyticsRuntime.h"

#include <BaseAnalytics/QZAnalyticsSink.h>

#include <mutex>

namespace {

class InstalledSink
{
public:
    std::shared_ptr<QZAnalyticsSink> get() const
    {
        std::lock_guard lock(m_mutex);
        return m_sink;
    }
    std::shared_ptr<QZAnalyticsSink> exchange(std::shared_ptr<QZAnalyticsSink> sink)
    {
        std::lock_guard lock(m_mutex);
        // The swap under the lock installs the new sink and hands the previous one back in a
        // single step.
        std::swap(m_sink, sink);
        return sink;
    }

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<QZAnalyticsSink> m_sink;
};

InstalledSink &installed()
{
    static InstalledSink sink;
    return sink;
}

// Looks the installed sink up at every call instead of holding one.
class ForwardingSink final : public QZAnalyticsSink
{
public:
    void receive(QZAnalyticsRecord record) override
    {
        // Holding a shared copy keeps the sink alive for this call, even if another thread
        // replaces it in the slot meanwhile.
        if (const std::shared_ptr<QZAnalyticsSink> sink = installed().get())
            sink->receive(std::move(record));
    }
    QCoro::Task<void> flush() override
    {
        const std::shared_ptr<QZAnalyticsSink> sink = installed().get();
        if (!sink)
            co_return;
        QCoro::Task<void> flushed = sink->flush();
        co_await std::move(flushed);
    }
};

} // namespace

namespace QZAnalyticsRuntime {

QZAnalyticsReporter reporter()
{
    // One forwarding sink, built on first use, serves every reporter handed out.
    static const auto forwarding = std::make_shared<ForwardingSink>();
    return QZAnalyticsReporter(forwarding);
}

std::shared_ptr<QZAnalyticsSink> installSink(std::shared_ptr<QZAnalyticsSink> sink)
{
    return installed().exchange(std::move(sink));
}

} // namespace QZAnalyticsRuntime
