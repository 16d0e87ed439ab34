/*
 * Installs a file sink that writes the analytics file in a state directory as the process-wide
 * analytics sink. It keeps the sink it replaced and puts it back on destruction. Callers can wait
 * until the records queued so far are written or dropped.
 */
#include "QZAnalyticsApplicationRuntime.h"

#include "QZAnalyticsFileSink.h"
#include "QZAnalyticsRuntime.h"

#include <QDir>

QZAnalyticsApplicationRuntime::QZAnalyticsApplicationRuntime(
    std::shared_ptr<const QZAnalyticsPreferenceStore> preference)
    : m_preference(std::move(preference))
{
}

QZAnalyticsApplicationRuntime::~QZAnalyticsApplicationRuntime()
{
    // Restores only when install() has run, so a runtime that was never installed leaves the
    // process-wide sink alone.
    if (m_sink)
        QZAnalyticsRuntime::installSink(std::move(m_previous));
}

void QZAnalyticsApplicationRuntime::install(const QString &stateDirectory)
{
    if (m_sink)
        return;
    m_sink = std::make_shared<QZAnalyticsFileSink>(QDir(stateDirectory).filePath(QZAnalyticsFileSink::defaultFileName),
                                                   m_preference);
    m_previous = QZAnalyticsRuntime::installSink(m_sink);
}

QZAnalyticsReporter QZAnalyticsApplicationRuntime::reporter() const
{
    return QZAnalyticsRuntime::reporter();
}

QCoro::Task<void> QZAnalyticsApplicationRuntime::flushAndWait()
{
    // Holds its own reference to the sink across the await; with no sink installed, the task
    // completes at once.
    if (const std::shared_ptr<QZAnalyticsFileSink> sink = m_sink)
        co_await sink->flush();
}
