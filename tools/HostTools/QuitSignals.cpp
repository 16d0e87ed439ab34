/*
 * Blocks the three quit signals in the constructing thread and later takes one of them
 * synchronously with sigwait.
 */
#include "QuitSignals.h"

#include <pthread.h>

namespace HostTools {

QuitSignals::QuitSignals()
{
    sigemptyset(&m_signals);
    sigaddset(&m_signals, SIGTERM);
    sigaddset(&m_signals, SIGINT);
    sigaddset(&m_signals, SIGHUP);
    ::pthread_sigmask(SIG_BLOCK, &m_signals, nullptr);
}

void QuitSignals::wait() const
{
    int signal = 0;
    ::sigwait(&m_signals, &signal);
}

} // namespace HostTools
