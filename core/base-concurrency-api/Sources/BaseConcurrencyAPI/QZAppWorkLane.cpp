/*
 * Keeps the enqueue callable; enqueue() passes each job to it unchanged.
 */
#include "QZAppWorkLane.h"

QZAppWorkLane::QZAppWorkLane(Enqueue enqueue)
    : m_enqueue(std::move(enqueue))
{
}

void QZAppWorkLane::enqueue(Job job) const
{
    m_enqueue(std::move(job));
}
