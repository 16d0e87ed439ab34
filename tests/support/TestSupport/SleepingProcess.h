#pragma once

#include <QProcess>

#include <sys/types.h>

namespace BerthixTesting {

// A process of the test's own that runs until the test ends it (or the object goes away); it stands in for a
// launched application wherever a real, living process identifier is needed.
class SleepingProcess
{
public:
    SleepingProcess();
    ~SleepingProcess();
    SleepingProcess(const SleepingProcess &) = delete;
    SleepingProcess &operator=(const SleepingProcess &) = delete;

    pid_t pid() const;
    // Kills the process and waits until it is gone.
    void end();

private:
    QProcess m_process;
};

} // namespace BerthixTesting
