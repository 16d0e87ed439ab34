/*
 * Starts `sleep 300` as a child process and kills it in end() or on destruction; end() does
 * nothing once the process has stopped, so a second call has no effect.
 */
#include "SleepingProcess.h"

namespace BerthixTesting {

SleepingProcess::SleepingProcess()
{
    m_process.start(QStringLiteral("sleep"), {QStringLiteral("300")});
    m_process.waitForStarted();
}

SleepingProcess::~SleepingProcess()
{
    end();
}

pid_t SleepingProcess::pid() const
{
    return static_cast<pid_t>(m_process.processId());
}

void SleepingProcess::end()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

} // namespace BerthixTesting
