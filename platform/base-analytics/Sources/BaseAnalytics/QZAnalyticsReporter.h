#pragma once

#include <BaseAnalytics/QZAnalyticsRecord.h>

#include <QCoro/QCoroTask>

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

class QZAnalyticsSink;

// One operation begun through a reporter. Copies share the operation: it is finished at most once, by whichever copy
// finishes it first, and later finishes change nothing. Released without a finish, it reports nothing.
class QZAnalyticsOperation
{
public:
    // An operation that reports nothing, as the disabled reporter begins.
    QZAnalyticsOperation() = default;

    // Hands the outcome to the sink without waiting for it to be stored.
    void finish(QZAnalyticsOperationOutcome outcome) const;
    // Finishes and waits until the sink has stored the outcome; for quitting, when the process may end next.
    QCoro::Task<void> finishAndWait(QZAnalyticsOperationOutcome outcome) const;

    bool isFinished() const;

private:
    friend class QZAnalyticsReporter;
    struct State;
    explicit QZAnalyticsOperation(std::shared_ptr<State> state)
        : m_state(std::move(state))
    {
    }

    // The sink to deliver to, or null when this call does not finish the operation.
    std::shared_ptr<QZAnalyticsSink> take(QZAnalyticsOperationOutcome &&outcome) const;

    std::shared_ptr<State> m_state;
};

// Begins named operations and hands their outcomes to one sink. A cheap copyable handle; the reporter without a
// sink (disabled()) begins operations that report nothing. Recording never fails and never changes what the
// recorded work returns or throws.
class QZAnalyticsReporter
{
public:
    QZAnalyticsReporter() = default;
    explicit QZAnalyticsReporter(std::shared_ptr<QZAnalyticsSink> sink)
        : m_sink(std::move(sink))
    {
    }

    static QZAnalyticsReporter disabled() { return QZAnalyticsReporter(); }

    QZAnalyticsOperation beginOperation(QString name, QString screen, QString flowName,
                                        QZAnalyticsAttributes attributes) const;

    // Runs operation() -> QCoro::Task<T> inside one analytics operation: finishes it with success() when the work
    // returns and with failure(std::exception_ptr) when it throws (cancellation included: the caller's failure
    // closure names it), then hands back the work's result or rethrows its exception unchanged. A closure that
    // throws costs the outcome, never the result.
    template<typename Success, typename Failure, typename Operation>
    auto recordingOperation(QString name, QString screen, QString flowName, QZAnalyticsAttributes attributes,
                            Success success, Failure failure, Operation operation) const
        -> std::invoke_result_t<Operation &>;

private:
    static void finishSafely(const QZAnalyticsOperation &operation, const auto &makeOutcome, auto &&...arguments)
    {
        try {
            operation.finish(makeOutcome(std::forward<decltype(arguments)>(arguments)...));
        } catch (...) {
            reportOutcomeLost(operation);
        }
    }
    static void reportOutcomeLost(const QZAnalyticsOperation &operation);

    template<typename T, typename Success, typename Failure, typename Operation>
    static QCoro::Task<T> record(QZAnalyticsOperation analytics, Success success, Failure failure, Operation operation);

    std::shared_ptr<QZAnalyticsSink> m_sink;
};

template<typename T, typename Success, typename Failure, typename Operation>
QCoro::Task<T> QZAnalyticsReporter::record(QZAnalyticsOperation analytics, Success success, Failure failure,
                                           Operation operation)
{
    std::exception_ptr error;
    try {
        QCoro::Task<T> task = operation();
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            finishSafely(analytics, success);
            co_return;
        } else {
            T value = co_await std::move(task);
            finishSafely(analytics, success);
            co_return value;
        }
    } catch (...) {
        error = std::current_exception();
    }
    finishSafely(analytics, failure, error);
    std::rethrow_exception(error);
}

template<typename Success, typename Failure, typename Operation>
auto QZAnalyticsReporter::recordingOperation(QString name, QString screen, QString flowName,
                                             QZAnalyticsAttributes attributes, Success success, Failure failure,
                                             Operation operation) const -> std::invoke_result_t<Operation &>
{
    using T = typename std::invoke_result_t<Operation &>::value_type;
    QZAnalyticsOperation analytics =
        beginOperation(std::move(name), std::move(screen), std::move(flowName), std::move(attributes));
    return record<T>(std::move(analytics), std::move(success), std::move(failure), std::move(operation));
}
