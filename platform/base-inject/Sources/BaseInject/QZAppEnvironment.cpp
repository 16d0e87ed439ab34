#include "QZAppEnvironment.h"

#include <HostPaths/HostPaths.h>

QZAppEnvironment::QZAppEnvironment(QString stateDirectory)
    : m_stateDirectory(std::move(stateDirectory))
{
}

QZAppEnvironment QZAppEnvironment::live()
{
    return QZAppEnvironment(HostPaths::processDefault().stateDirectory());
}
