/*
 * Holds the io lane, the cpu lane and the serial factory by value; makeSerial passes label and
 * quality straight to the factory.
 */
#include "QZAppSchedulers.h"

#include <utility>

QZAppSchedulers::QZAppSchedulers(QZAppWorkLane io, QZAppWorkLane cpu, SerialFactory makeSerial)
    : m_io(std::move(io))
    , m_cpu(std::move(cpu))
    , m_serialFactory(std::move(makeSerial))
{
}

QZAppWorkLane QZAppSchedulers::makeSerial(const QString &label, QZAppWorkQuality quality) const
{
    return m_serialFactory(label, quality);
}
