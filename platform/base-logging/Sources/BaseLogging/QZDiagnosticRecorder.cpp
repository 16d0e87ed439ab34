#include "QZDiagnosticRecorder.h"

#include <QMutexLocker>

#include <optional>
#include <utility>

void QZDiagnosticRecorder::record(const QZDiagnosticEvent &event) const
{
    if (m_sink)
        m_sink->receive(event);
}

namespace {

// The events recorded while no sink was there to take them, up to a count; those past it are only counted.
class HeldEvents
{
public:
    explicit HeldEvents(qsizetype capacity)
        : m_capacity(capacity)
    {
    }

    void keep(const QZDiagnosticEvent &event)
    {
        if (m_events.size() < m_capacity)
            m_events.append(event);
        else
            ++m_dropped;
    }

    // What is held, then one event with the count of those dropped, if any; nothing is held afterwards.
    QList<QZDiagnosticEvent> take()
    {
        QList<QZDiagnosticEvent> taken = std::exchange(m_events, {});
        if (const qint64 dropped = std::exchange(m_dropped, 0); dropped > 0) {
            QZDiagnosticEvent event;
            event.level = QZDiagnosticLevel::degraded;
            event.category = QStringLiteral("base.logging");
            event.name = QStringLiteral("held_events.dropped");
            event.fields = {{QStringLiteral("count"), QZDiagnosticFieldValue::integer(dropped)}};
            taken.append(event);
        }
        return taken;
    }

private:
    qsizetype m_capacity;
    QList<QZDiagnosticEvent> m_events;
    qint64 m_dropped = 0;
};

// Forwards to the currently installed sink; reads take a copy under the lock so a sink can be replaced while
// another thread records. While events are held, what is recorded joins them, also while the first sink installed
// after them is being handed them, so that it receives everything in the order recorded.
class ForwardingSink final : public QZDiagnosticSink
{
public:
    void receive(const QZDiagnosticEvent &event) override
    {
        std::shared_ptr<QZDiagnosticSink> target;
        {
            QMutexLocker lock(&m_mutex);
            if (m_held) {
                m_held->keep(event);
                return;
            }
            target = m_target;
        }
        if (target)
            target->receive(event);
    }

    std::shared_ptr<QZDiagnosticSink> install(std::shared_ptr<QZDiagnosticSink> sink)
    {
        std::shared_ptr<QZDiagnosticSink> receiver = sink;
        {
            QMutexLocker lock(&m_mutex);
            std::swap(m_target, sink);
            if (!m_held || !receiver || m_handingOver)
                return sink;
            m_handingOver = true;
        }
        handOverHeld(*receiver);
        return sink;
    }

    void hold(qsizetype capacity)
    {
        QMutexLocker lock(&m_mutex);
        if (!m_target && !m_held)
            m_held.emplace(capacity);
    }

private:
    // Outside the lock, so that a sink may record while it receives: that joins the held events and follows them.
    void handOverHeld(QZDiagnosticSink &receiver)
    {
        for (;;) {
            QList<QZDiagnosticEvent> batch;
            {
                QMutexLocker lock(&m_mutex);
                batch = m_held->take();
                if (batch.isEmpty()) {
                    m_held.reset();
                    m_handingOver = false;
                    return;
                }
            }
            for (const QZDiagnosticEvent &event : std::as_const(batch))
                receiver.receive(event);
        }
    }

    QMutex m_mutex;
    std::shared_ptr<QZDiagnosticSink> m_target;
    std::optional<HeldEvents> m_held;
    bool m_handingOver = false;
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

void QZDiagnosticRuntime::holdUntilSinkInstalled(qsizetype capacity)
{
    processSink()->hold(capacity);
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
