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

    // Calls `onSignal` now for every signal that arrived and the event loop has not yet brought in, for a caller whose
    // answer depends on whether one came.
    void deliverPending() { drain(); }

private:
    void drain();

    std::function<void(int)> m_onSignal;
    QSocketNotifier *m_notifier = nullptr;
};
