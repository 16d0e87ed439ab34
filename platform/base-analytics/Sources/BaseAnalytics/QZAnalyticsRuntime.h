#pragma once

#include <BaseAnalytics/QZAnalyticsReporter.h>

#include <memory>

class QZAnalyticsSink;

// The process-wide reporter. Its operations go to whichever sink is installed at the moment they finish, so a
// reporter taken before the application installs its sink still reaches it; with no sink installed they report
// nothing.
namespace QZAnalyticsRuntime {

QZAnalyticsReporter reporter();
// Installs the sink that the process-wide reporter forwards to; returns the one it replaces.
std::shared_ptr<QZAnalyticsSink> installSink(std::shared_ptr<QZAnalyticsSink> sink);

} // namespace QZAnalyticsRuntime

// Installs a sink on the process-wide reporter for its lifetime, then puts the previous one back.
class QZScopedAnalyticsSink
{
public:
    explicit QZScopedAnalyticsSink(std::shared_ptr<QZAnalyticsSink> sink)
        : m_previous(QZAnalyticsRuntime::installSink(std::move(sink)))
    {
    }
    ~QZScopedAnalyticsSink() { QZAnalyticsRuntime::installSink(std::move(m_previous)); }
    QZScopedAnalyticsSink(const QZScopedAnalyticsSink &) = delete;
    QZScopedAnalyticsSink &operator=(const QZScopedAnalyticsSink &) = delete;

private:
    std::shared_ptr<QZAnalyticsSink> m_previous;
};
