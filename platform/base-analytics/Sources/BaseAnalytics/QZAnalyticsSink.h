#pragma once

#include <BaseAnalytics/QZAnalyticsRecord.h>

#include <QCoro/QCoroTask>
#include <QList>

#include <mutex>

// Where finished operations go: the local file in the application, a recording sink in tests.
class QZAnalyticsSink
{
public:
    virtual ~QZAnalyticsSink() = default;
    // Takes one finished operation. Called from the main thread; returns at once and never throws.
    virtual void receive(QZAnalyticsRecord record) = 0;
    // Completes once everything received before the call is stored or dropped; never throws.
    virtual QCoro::Task<void> flush() = 0;
};

// Keeps every record it receives; for tests.
class QZRecordingAnalyticsSink final : public QZAnalyticsSink
{
public:
    void receive(QZAnalyticsRecord record) override;
    QCoro::Task<void> flush() override;

    QList<QZAnalyticsRecord> records() const;

private:
    mutable std::mutex m_mutex;
    QList<QZAnalyticsRecord> m_records;
};
