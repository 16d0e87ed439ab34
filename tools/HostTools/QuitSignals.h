#pragma once

#include <csignal>

namespace HostTools {

// How the long-running stand-ins (the Dock, applications) learn to quit: the quit signals are blocked from the
// moment this is made, so that one arriving during start-up is not lost, and taken when the program waits.
class QuitSignals
{
public:
    QuitSignals();

    // Returns when SIGTERM, SIGINT or SIGHUP arrives (or has arrived).
    void wait() const;

private:
    sigset_t m_signals;
};

} // namespace HostTools
