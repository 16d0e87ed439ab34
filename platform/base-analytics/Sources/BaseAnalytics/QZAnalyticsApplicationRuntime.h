#pragma once

#include <BaseAnalytics/QZAnalyticsReporter.h>

#include <QCoro/QCoroTask>

#include <memory>

class QZAnalyticsFileSink;
class QZAnalyticsPreferenceStore;
class QZAnalyticsSink;

// The application's analytics: once installed, the process-wide reporter keeps finished operations in the state
// folder's analytics file while the user's switch is on. Main thread only.
class QZAnalyticsApplicationRuntime final
{
public:
    explicit QZAnalyticsApplicationRuntime(std::shared_ptr<const QZAnalyticsPreferenceStore> preference);
    // Puts back the sink found at installation.
    ~QZAnalyticsApplicationRuntime();

    QZAnalyticsApplicationRuntime(const QZAnalyticsApplicationRuntime &) = delete;
    QZAnalyticsApplicationRuntime &operator=(const QZAnalyticsApplicationRuntime &) = delete;

    // Installs the file sink under `stateDirectory`; a second call changes nothing.
    void install(const QString &stateDirectory);
    // The process-wide reporter, usable before installation (its operations are then dropped).
    QZAnalyticsReporter reporter() const;
    // Completes once everything reported so far is stored or dropped.
    QCoro::Task<void> flushAndWait();

private:
    std::shared_ptr<const QZAnalyticsPreferenceStore> m_preference;
    std::shared_ptr<QZAnalyticsFileSink> m_sink;
    std::shared_ptr<QZAnalyticsSink> m_previous;
};
