/*
 * Appends each analytics record to a file as one compact JSON line. The writes run on a
 * single-thread pool, off the caller's thread and in arrival order. Each job shares the immutable
 * Target, which holds the path and preference store, and the preference is checked at write time,
 * so records are dropped while it is off. flush() queues a job behind the pending writes and
 * completes when it runs; the destructor waits for every queued job.
 */
#include "QZAnalyticsFileSink.h"

#include <BaseAnalytics/QZAnalyticsPreferenceStore.h>

#include <PlatformAsync/Continuation.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QThreadPool>

namespace {

Q_LOGGING_CATEGORY(fileSinkCategory, "corvane.analytics")

QJsonObject attributesObject(const QZAnalyticsAttributes &attributes)
{
    QJsonObject object;
    // Copies each attribute as a JSON field; a repeated key would replace the earlier field.
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

QByteArray line(const QZAnalyticsRecord &record)
{
    const QZAnalyticsOperationOutcome &outcome = record.outcome;
    const QJsonObject object{
        {QStringLiteral("name"), record.name},
        {QStringLiteral("screen"), record.screen},
        {QStringLiteral("flow"), record.flowName},
        {QStringLiteral("attributes"), attributesObject(record.attributes)},
        {QStringLiteral("success"), outcome.success},
        {QStringLiteral("result"), outcome.result},
        {QStringLiteral("error_code"), outcome.errorCode},
        {QStringLiteral("final"), outcome.isFinal},
        {QStringLiteral("outcome_attributes"), attributesObject(outcome.attributes)},
        {QStringLiteral("finished_at"), BaseTime::toSecondsSince1970(record.finishedAt)},
    };
    // The trailing newline keeps each record on its own line, so the file holds one JSON object
    // per line.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

} // namespace

struct QZAnalyticsFileSink::Target
{
    QString filePath;
    std::shared_ptr<const QZAnalyticsPreferenceStore> preference;

    void write(const QZAnalyticsRecord &record) const
    {
        // A missing preference store counts as switched off, so nothing is written.
        if (!preference || !preference->isEnabled())
            return;
        // Creates the folder before every write, so a folder removed while running is made again.
        QDir().mkpath(QFileInfo(filePath).absolutePath());
        QFile file(filePath);
        const QByteArray bytes = line(record);
        // The file is opened for each record and closed when `file` goes out of scope; a failed
        // open, short write or failed flush logs a warning and drops only that record.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size() || !file.flush())
            qCWarning(fileSinkCategory) << "an analytics record could not be written:" << file.errorString();
    }
};

// Target is const and shared into each queued job, so the jobs never touch the sink's own members.
QZAnalyticsFileSink::QZAnalyticsFileSink(QString filePath, std::shared_ptr<const QZAnalyticsPreferenceStore> preference)
    : m_target(std::make_shared<const Target>(Target{std::move(filePath), std::move(preference)}))
    , m_writer(std::make_unique<QThreadPool>())
{
    // One thread keeps the records in the order they were received.
    m_writer->setMaxThreadCount(1);
}

QZAnalyticsFileSink::~QZAnalyticsFileSink()
{
    // Blocks until every queued job has run, so none runs after the pool and sink are gone.
    m_writer->waitForDone();
}

void QZAnalyticsFileSink::receive(QZAnalyticsRecord record)
{
    // The record is moved into the job, and the call returns without waiting for the write.
    m_writer->start([target = m_target, record = std::move(record)] { target->write(record); });
}

QCoro::Task<void> QZAnalyticsFileSink::flush()
{
    // With one thread, the marker job starts only after every write queued before it has finished.
    QThreadPool *writer = m_writer.get();
    // The continuation's waiter outlives this sink if it must: the pool is drained before the sink goes.
    QCoro::Task<bool> drained = PlatformAsync::withContinuation<bool>(
        QStringLiteral("analytics flush"), true,
        [writer](PlatformAsync::Continuation<bool> done) { writer->start([done] { done.resume(true); }); });
    // The bool only signals completion; true is also the fallback for a dropped continuation, so
    // the flush ends either way.
    co_await std::move(drained);
}
