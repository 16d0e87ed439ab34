#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP brought onto the main thread: the handler only writes one byte into a pipe, and the pipe's
// notifier calls `onSignal` from the event loop. One instance per process; the previous handlers come back when it
// goes away.
class QZTerminationSignals final : public QObject
{
public:
    explicit QZTerminationSignals(std::function<void(int signal)> onSignal);
    ~QZTerminationSignals() override;

    QZTerminationSignals(const QZTerminationSignals &) = delete;
    QZTerminationSignals &operator=(const QZTerminationSignals &) = delete;

private:
    void drain();

    std::function<void(int)> m_onSignal;
    QSocketNotifier *m_notifier = nullptr;
};
