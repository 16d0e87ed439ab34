/*
 * Carries SIGTERM, SIGINT and SIGHUP from signal context into the event loop through a pipe. The
 * handler writes the signal number as one byte to the non-blocking write end, a socket notifier on
 * the read end calls drain, and drain hands each byte to the callback. The pipe ends live at file
 * scope, which is why a second instance is refused; the destructor restores the saved handlers
 * before closing the pipe.
 */
#include "QZTerminationSignals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> handledSignals{SIGTERM, SIGINT, SIGHUP};

// Written before the handlers are installed and cleared after they are removed, so the handler never sees a
// half-made pipe.
volatile sig_atomic_t writeEnd = -1;
int readEnd = -1;
std::array<struct sigaction, handledSignals.size()> previousActions{};

void onTerminationSignal(int signal)
{
    // The handler's write may change errno; restoring it leaves the interrupted code's errno
    // intact.
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signal);
    // A full pipe already holds a pending request; losing this byte loses nothing.
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
    errno = savedErrno;
}

} // namespace

QZTerminationSignals::QZTerminationSignals(std::function<void(int signal)> onSignal)
    : m_onSignal(std::move(onSignal))
{
    if (readEnd >= 0)
        throw std::logic_error("QZTerminationSignals: already installed in this process");
    int fds[2];
    // O_NONBLOCK keeps the handler from blocking on a full pipe, and lets drain's read loop end
    // once the pipe is empty.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("QZTerminationSignals: no pipe for the signal handler");
    readEnd = fds[0];
    writeEnd = fds[1];
    m_notifier = new QSocketNotifier(readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QZTerminationSignals::drain);

    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // System calls that these signals interrupt resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (std::size_t index = 0; index < handledSignals.size(); ++index)
        ::sigaction(handledSignals[index], &action, &previousActions[index]);
}

QZTerminationSignals::~QZTerminationSignals()
{
    // Handlers go back first, so no handler of this file runs while the descriptors are being
    // closed.
    for (std::size_t index = 0; index < handledSignals.size(); ++index)
        ::sigaction(handledSignals[index], &previousActions[index], nullptr);
    const int write = writeEnd;
    writeEnd = -1;
    ::close(write);
    ::close(readEnd);
    readEnd = -1;
}

void QZTerminationSignals::drain()
{
    unsigned char byte = 0;
    // Each byte read is one signal number.
    while (::read(readEnd, &byte, 1) == 1)
        m_onSignal(byte);
}
