#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace BackendStandIn {

// What a test asked the stand-in to do with requests to one endpoint (fault files, see WIRE.md of BaseNetwork).
struct BackendFault
{
    std::optional<int> status;
    std::optional<QByteArray> body;
    // The Content-Encoding the injected body claims, which its bytes need not honour.
    std::optional<QByteArray> contentEncoding;
    bool closeConnection = false;
    std::chrono::milliseconds hold{0};
};

class BackendFaults
{
public:
    explicit BackendFaults(QString controlDirectory);

    // The fault for the endpoint (the last component of the path); empty when there is none.
    BackendFault faultFor(const QString &endpoint) const;

    // Writes a fault file (tests and the demo root use it); an empty endpoint names every request.
    static void inject(const QString &controlDirectory, const QString &endpoint, const QString &aspect,
                       const QByteArray &content = {});

    // The longest hold a fault file can ask for.
    static constexpr std::chrono::seconds longestHold{30};

private:
    std::optional<QByteArray> aspect(const QString &endpoint, const QString &name) const;

    QString m_controlDirectory;
};

} // namespace BackendStandIn
