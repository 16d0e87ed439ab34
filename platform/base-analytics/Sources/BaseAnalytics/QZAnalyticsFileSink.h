#pragma once

#include <BaseAnalytics/QZAnalyticsSink.h>

#include <memory>

class QThreadPool;
class QZAnalyticsPreferenceStore;

// Keeps finished operations in a local file, one JSON object per line, and only while the user's switch is on at
// the moment a record is written; nothing leaves the machine. Writes run in order on a thread of the sink's own, so
// receive() never blocks the caller; a write that fails loses that record and is reported, never thrown.
class QZAnalyticsFileSink final : public QZAnalyticsSink
{
public:
    static constexpr QLatin1String defaultFileName{"analytics.jsonl"};

    QZAnalyticsFileSink(QString filePath, std::shared_ptr<const QZAnalyticsPreferenceStore> preference);
    // Waits for the writes already received.
    ~QZAnalyticsFileSink() override;
    QZAnalyticsFileSink(const QZAnalyticsFileSink &) = delete;
    QZAnalyticsFileSink &operator=(const QZAnalyticsFileSink &) = delete;

    void receive(QZAnalyticsRecord record) override;
    QCoro::Task<void> flush() override;

private:
    struct Target;
    std::shared_ptr<const Target> m_target;
    std::unique_ptr<QThreadPool> m_writer;
};
