#include "TemporaryBackend.h"

#include <QDir>

#include <BackendStandIn/BackendFaults.h>

#include <stdexcept>

namespace BackendStandIn {

namespace {

// Throwing here keeps a server from being started on the path of a directory that could not be
// created.
QString validDirectory(const QTemporaryDir &directory)
{
    if (!directory.isValid())
        throw std::runtime_error("backend stand-in: no temporary root");
    return directory.path();
}

} // namespace

// The initializers rely on member declaration order: the directory, then the paths, then the
// server.
TemporaryBackend::TemporaryBackend()
    : m_paths(validDirectory(m_directory), QStringLiteral("tester"))
    , m_server(std::make_unique<BackendServer>(m_paths))
{
}

TemporaryBackend::~TemporaryBackend()
{
    // The server is stopped before members are destroyed in reverse order, so no request is served
    // while the temporary root is being removed.
    m_server->stop();
}

QZAppEnvironment TemporaryBackend::environment() const
{
    return QZAppEnvironment(m_paths.stateDirectory(), QZAppIdentity::product(),
                            QZBackendConfiguration::enabledAt(QUrl(m_server->baseURL())));
}

void TemporaryBackend::injectFault(const QString &endpoint, const QString &aspect, const QByteArray &content) const
{
    BackendFaults::inject(m_paths.controlDirectory(), endpoint, aspect, content);
}

void TemporaryBackend::clearFaults() const
{
    QDir control(m_paths.controlDirectory());
    // Only files whose names start with "backend" are removed, which matches the fault names
    // injectFault writes; other files in the directory stay.
    for (const QString &name : control.entryList({QStringLiteral("backend*")}, QDir::Files))
        control.remove(name);
}

} // namespace BackendStandIn
