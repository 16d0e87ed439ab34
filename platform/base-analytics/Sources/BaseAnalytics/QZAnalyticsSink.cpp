/*
 * Stores received records in a list guarded by a mutex, for tests to read back; flush completes at
 * once because nothing is ever pending.
 */
#include "QZAnalyticsSink.h"

void QZRecordingAnalyticsSink::receive(QZAnalyticsRecord record)
{
    std::lock_guard lock(m_mutex);
    m_records.append(std::move(record));
}

QCoro::Task<void> QZRecordingAnalyticsSink::flush()
{
    co_return;
}

QList<QZAnalyticsRecord> QZRecordingAnalyticsSink::records() const
{
    std::lock_guard lock(m_mutex);
    return m_records;
}
