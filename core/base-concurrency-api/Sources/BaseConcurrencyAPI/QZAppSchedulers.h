#pragma once

#include <QString>

#include <BaseConcurrencyAPI/QZAppWorkLane.h>
#include <BaseConcurrencyAPI/QZAppWorkQuality.h>

#include <functional>

// The lanes a component needs, handed to it as one value: the shared io lane (files, databases, processes; runs
// several jobs at once), the shared cpu lane (computation; a bounded number at once) and a maker of serial lanes for
// work that must run one job at a time in order. Safe to copy and to pass between threads.
class QZAppSchedulers
{
public:
    // Safe to call from any thread. Whether two calls with one label share a queue is the factory's business.
    using SerialFactory = std::function<QZAppWorkLane(const QString &label, QZAppWorkQuality quality)>;

    QZAppSchedulers(QZAppWorkLane io, QZAppWorkLane cpu, SerialFactory makeSerial);

    const QZAppWorkLane &io() const { return m_io; }
    const QZAppWorkLane &cpu() const { return m_cpu; }
    const SerialFactory &serialFactory() const { return m_serialFactory; }

    // A lane that runs its jobs one at a time in enqueue order; `label` names it for diagnostics.
    QZAppWorkLane makeSerial(const QString &label, QZAppWorkQuality quality = QZAppWorkQuality::utility) const;

private:
    QZAppWorkLane m_io;
    QZAppWorkLane m_cpu;
    SerialFactory m_serialFactory;
};
