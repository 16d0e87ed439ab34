#include "QZDiagnosticRecorder.h"

#include <QMutexLocker>

void QZDiagnosticRecorder::record(const QZDiagnosticEvent &event) const
{
    if (m_sink)
        m_sink->receive(event);
}

namespace {

// Forwards to the currently installed sink; reads take a copy under the lock so a sink can be replaced while
// another thread records.
class ForwardingSink final : public QZDiagnosticSink
{
public:
    void receive(const QZDiagnosticEvent &event) override
    {
        std::shared_ptr<QZDiagnosticSink> target;
        {
            QMutexLocker lock(&m_mutex);
            target = m_target;
        }
        if (target)
            target->receive(event);
    }

    std::shared_ptr<QZDiagnosticSink> install(std::shared_ptr<QZDiagnosticSink> sink)
    {
        QMutexLocker lock(&m_mutex);
        std::swap(m_target, sink);
        return sink;
    }

private:
    QMutex m_mutex;
    std::shared_ptr<QZDiagnosticSink> m_target;
};

std::shared_ptr<ForwardingSink> processSink()
{
    static const auto sink = std::make_shared<ForwardingSink>();
    return sink;
}

} // namespace

QZDiagnosticRecorder QZDiagnosticRuntime::recorder()
{
    return QZDiagnosticRecorder(processSink());
}

std::shared_ptr<QZDiagnosticSink> QZDiagnosticRuntime::installSink(std::shared_ptr<QZDiagnosticSink> sink)
{
    return processSink()->install(std::move(sink));
}

void QZRecordingDiagnosticSink::receive(const QZDiagnosticEvent &event)
{
    QMutexLocker lock(&m_mutex);
    m_events.append(event);
}

QList<QZDiagnosticEvent> QZRecordingDiagnosticSink::events() const
{
    QMutexLocker lock(&m_mutex);
    return m_events;
}

QList<QZDiagnosticEvent> QZRecordingDiagnosticSink::events(const QString &category, const QString &name) const
{
    QList<QZDiagnosticEvent> matching;
    for (const QZDiagnosticEvent &event : events()) {
        if (event.category == category && event.name == name)
            matching.append(event);
    }
    return matching;
}

void QZRecordingDiagnosticSink::clear()
{
    QMutexLocker lock(&m_mutex);
    m_events.clear();
}
