#pragma once

#include <BackendStandIn/BackendAccounts.h>
#include <BackendStandIn/BackendServer.h>
#include <BaseInject/QZAppEnvironment.h>

#include <QTemporaryDir>

#include <memory>

namespace BackendStandIn {

// A stand-in backend on a fresh host root of its own, removed afterwards: what each test starts.
class TemporaryBackend
{
public:
    TemporaryBackend();
    ~TemporaryBackend();

    const HostPaths &paths() const { return m_paths; }
    BackendServer &server() { return *m_server; }
    BackendAccounts &accounts() { return m_server->accounts(); }
    // The product's identity and this backend; the state folder in the root.
    QZAppEnvironment environment() const;
    // Writes "<root>/var/control/backend[-<endpoint>].<aspect>".
    void injectFault(const QString &endpoint, const QString &aspect, const QByteArray &content = {}) const;
    void clearFaults() const;

private:
    QTemporaryDir m_directory;
    HostPaths m_paths;
    std::unique_ptr<BackendServer> m_server;
};

} // namespace BackendStandIn
