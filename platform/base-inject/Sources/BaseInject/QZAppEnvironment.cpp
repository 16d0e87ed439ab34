#include "QZAppEnvironment.h"

QZAppEnvironment::QZAppEnvironment(QString stateDirectory)
    : m_stateDirectory(std::move(stateDirectory))
{
}
