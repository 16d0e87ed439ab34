#pragma once

#include <BaseLogging/QZDiagnosticEvent.h>

#include <QList>
#include <QMutex>

#include <memory>

// Where recorded events go: the log store in the application, a recording sink in tests.
class QZDiagnosticSink
{
public:
    virtual ~QZDiagnosticSink() = default;
    // Called synchronously from any thread; must not throw.
    virtual void receive(const QZDiagnosticEvent &event) = 0;
};

// A cheap copyable handle that records events synchronously; recording returns nothing and cannot fail.
// A recorder without a sink drops what it is given.
class QZDiagnosticRecorder
{
public:
    QZDiagnosticRecorder() = default;
    explicit QZDiagnosticRecorder(std::shared_ptr<QZDiagnosticSink> sink)
        : m_sink(std::move(sink))
    {
    }

    void record(const QZDiagnosticEvent &event) const;

private:
    std::shared_ptr<QZDiagnosticSink> m_sink;
};

// The process-wide recorder. It forwards to whichever sink is installed at the moment of recording, so a
// recorder taken early still reaches the log store installed later.
namespace QZDiagnosticRuntime {

QZDiagnosticRecorder recorder();
// Installs the sink that the process-wide recorder forwards to; returns the one it replaces.
std::shared_ptr<QZDiagnosticSink> installSink(std::shared_ptr<QZDiagnosticSink> sink);
// Until a sink is installed, the process-wide recorder keeps the first `capacity` events instead of dropping them and
// hands them to that sink, in the order recorded, before anything recorded later: what a program does before its log
// exists (such as reading its settings) is logged all the same. Those past the capacity are dropped and counted in one
// event of their own. Nothing is kept while a sink is installed.
void holdUntilSinkInstalled(qsizetype capacity = 256);

} // namespace QZDiagnosticRuntime

// Keeps every event it receives; for tests.
class QZRecordingDiagnosticSink final : public QZDiagnosticSink
{
public:
    void receive(const QZDiagnosticEvent &event) override;
    QList<QZDiagnosticEvent> events() const;
    QList<QZDiagnosticEvent> events(const QString &category, const QString &name) const;
    void clear();

private:
    mutable QMutex m_mutex;
    QList<QZDiagnosticEvent> m_events;
};

// Installs a sink on the process-wide recorder for its lifetime, then puts the previous one back.
class QZScopedDiagnosticSink
{
public:
    explicit QZScopedDiagnosticSink(std::shared_ptr<QZDiagnosticSink> sink)
        : m_previous(QZDiagnosticRuntime::installSink(std::move(sink)))
    {
    }
    ~QZScopedDiagnosticSink() { QZDiagnosticRuntime::installSink(std::move(m_previous)); }
    QZScopedDiagnosticSink(const QZScopedDiagnosticSink &) = delete;
    QZScopedDiagnosticSink &operator=(const QZScopedDiagnosticSink &) = delete;

private:
    std::shared_ptr<QZDiagnosticSink> m_previous;
};
