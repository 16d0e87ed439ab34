/*
 * Each operation is a shared state holding the sink and the record being built, plus an atomic
 * flag. Across all copies, only one finish fills in the outcome and hands the record over.
 * beginOperation sets the name, screen, flow and attributes up front, and take stamps the outcome
 * and the finish time. finish and finishAndWait differ only in whether they then await the sink's
 * flush.
 */
#include "QZAnalyticsReporter.h"

#include <BaseAnalytics/QZAnalyticsSink.h>

#include <QLoggingCategory>

#include <atomic>

namespace {

Q_LOGGING_CATEGORY(analyticsCategory, "corvane.analytics")

} // namespace

struct QZAnalyticsOperation::State
{
    std::shared_ptr<QZAnalyticsSink> sink;
    QZAnalyticsRecord record;
    std::atomic<bool> finished = false;
};

std::shared_ptr<QZAnalyticsSink> QZAnalyticsOperation::take(QZAnalyticsOperationOutcome &&outcome) const
{
    // exchange sets the flag and returns its old value, so only the first caller, on any thread or
    // copy, gets past this check. An operation built by default has no state and never finishes.
    if (!m_state || m_state->finished.exchange(true))
        return nullptr;
    m_state->record.outcome = std::move(outcome);
    // Only the caller that won the exchange writes the record, so later finishes cannot overwrite
    // the outcome.
    m_state->record.finishedAt = BaseTime::now();
    return m_state->sink;
}

void QZAnalyticsOperation::finish(QZAnalyticsOperationOutcome outcome) const
{
    if (const std::shared_ptr<QZAnalyticsSink> sink = take(std::move(outcome)))
        sink->receive(m_state->record);
}

QCoro::Task<void> QZAnalyticsOperation::finishAndWait(QZAnalyticsOperationOutcome outcome) const
{
    const std::shared_ptr<QZAnalyticsSink> sink = take(std::move(outcome));
    if (!sink)
        co_return;
    // receive comes before flush, so the flush covers this record.
    sink->receive(m_state->record);
    QCoro::Task<void> flushed = sink->flush();
    co_await std::move(flushed);
}

bool QZAnalyticsOperation::isFinished() const
{
    return m_state && m_state->finished.load();
}

QZAnalyticsOperation QZAnalyticsReporter::beginOperation(QString name, QString screen, QString flowName,
                                                         QZAnalyticsAttributes attributes) const
{
    // Without a sink, the operation has no state, so each later finish does nothing and isFinished
    // stays false.
    if (!m_sink)
        return QZAnalyticsOperation();
    auto state = std::make_shared<QZAnalyticsOperation::State>();
    state->sink = m_sink;
    state->record.name = std::move(name);
    state->record.screen = std::move(screen);
    state->record.flowName = std::move(flowName);
    state->record.attributes = std::move(attributes);
    return QZAnalyticsOperation(std::move(state));
}

void QZAnalyticsReporter::reportOutcomeLost(const QZAnalyticsOperation &operation)
{
    // An operation without state has no name, so the warning prints an empty one.
    const QString name = operation.m_state ? operation.m_state->record.name : QString();
    qCWarning(analyticsCategory) << "the outcome of" << name << "could not be built and was not reported";
}
